// The fused handlers of CMvirtualMachine::Run, included in the middle of that function: they
// are labels of its decode loop and use its locals and macros (V3D_DISPATCH, V3D_FAULT,
// V3D_JUMP_TO, the stacks, ip, sp, base, steps). The ids they answer are in fused_code.h.
// Not a header: it is read only by virtual_machine.cpp.

// Fused handlers. Each first makes every check the plain operations would make; when one of
// them would fail, or a value is not of the kind the fast path handles, the plain operation
// at p runs instead, so that results and faults are exactly those of the plain machine. The
// temporaries the plain operations leave above the top are written too: code that is not
// compiled can lower the stack below its frame and bring them back into view.
//
// The local numbers the handlers name with V3D_SLOT_OK were found to be slot numbers (0 to
// SIZE - 1) when the ids were built (LocalsAreSlots), and the local base is never negative:
// base + local is on the stack when it lies below the top.
#define V3D_SLOT_OK(local, slot) ((void)(local), static_cast<long>(slot) < sp)

fused_load2:
{
    int32_t a = code[ip + 1];
    int32_t b = code[ip + 3];
    if (sp > SIZE - 2 || static_cast<uint32_t>(a) >= static_cast<uint32_t>(SIZE) ||
        static_cast<uint32_t>(b) >= static_cast<uint32_t>(SIZE))
    {
        goto op_L_ID_GET;
    }
    int sa = base + a;
    int sb = base + b;
    if (static_cast<unsigned>(sa) >= static_cast<unsigned>(sp) || static_cast<unsigned>(sb) >= static_cast<unsigned>(sp))
    {
        goto op_L_ID_GET;
    }
    val[sp] = val[sa];
    flg[sp] = flg[sa];
    val[sp + 1] = val[sb];
    flg[sp + 1] = flg[sb];
    sp += 2;
    ip += 4;
    V3D_DISPATCH();
}

#define V3D_FUSED_LOCAL_ARITH(label, intExpr, floatOp)                                      \
    label:                                                                                  \
    {                                                                                       \
        int32_t a = code[ip + 1];                                                           \
        if (sp < 1 || sp >= SIZE || static_cast<uint32_t>(a) >= static_cast<uint32_t>(SIZE)) \
        {                                                                                   \
            goto op_L_ID_GET;                                                               \
        }                                                                                   \
        int sa = base + a;                                                                  \
        if (static_cast<unsigned>(sa) >= static_cast<unsigned>(sp))                         \
        {                                                                                   \
            goto op_L_ID_GET;                                                               \
        }                                                                                   \
        int t = sp - 1;                                                                     \
        val[sp] = val[sa];                                                                  \
        flg[sp] = flg[sa];                                                                  \
        if ((flg[t] | flg[sp]) == 0)                                                        \
        {                                                                                   \
            uint32_t x = static_cast<uint32_t>(val[t]);                                     \
            uint32_t y = static_cast<uint32_t>(val[sp]);                                    \
            val[t] = static_cast<int32_t>(intExpr);                                         \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            float x = SlotAsFloat(val, flg, t);                                             \
            float y = SlotAsFloat(val, flg, sp);                                            \
            val[t] = FloatToWord(x floatOp y);                                              \
            flg[t] = 1;                                                                     \
        }                                                                                   \
        ip += 3;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_LOCAL_ARITH(fused_local_add, x + y, +)
    V3D_FUSED_LOCAL_ARITH(fused_local_sub, x - y, -)
    V3D_FUSED_LOCAL_ARITH(fused_local_mul, x * y, *)
#undef V3D_FUSED_LOCAL_ARITH

#define V3D_FUSED_CONST_ARITH(label, intExpr, floatOp)                                      \
    label:                                                                                  \
    {                                                                                       \
        if (sp < 1 || sp >= SIZE)                                                           \
        {                                                                                   \
            goto op_K_PUSH_INT;                                                             \
        }                                                                                   \
        int t = sp - 1;                                                                     \
        int32_t k = code[ip + 1];                                                           \
        val[sp] = k;                                                                        \
        flg[sp] = 0;                                                                        \
        if (flg[t] == 0)                                                                    \
        {                                                                                   \
            uint32_t x = static_cast<uint32_t>(val[t]);                                     \
            uint32_t y = static_cast<uint32_t>(k);                                          \
            val[t] = static_cast<int32_t>(intExpr);                                         \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            val[t] = FloatToWord(WordToFloat(val[t]) floatOp static_cast<float>(k));        \
        }                                                                                   \
        ip += 3;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_CONST_ARITH(fused_const_add, x + y, +)
    V3D_FUSED_CONST_ARITH(fused_const_sub, x - y, -)
    V3D_FUSED_CONST_ARITH(fused_const_mul, x * y, *)
#undef V3D_FUSED_CONST_ARITH

fused_const_div:
{
    int32_t k = code[ip + 1];
    if (sp < 1 || sp >= SIZE || k == 0 || k == -1)
    {
        goto op_K_PUSH_INT;
    }
    int t = sp - 1;
    val[sp] = k;
    flg[sp] = 0;
    if (flg[t] == 0)
    {
        val[t] = val[t] / k;
    }
    else
    {
        val[t] = FloatToWord(WordToFloat(val[t]) / static_cast<float>(k));
    }
    ip += 3;
    V3D_DISPATCH();
}

fused_const_mod:
{
    int32_t k = code[ip + 1];
    if (sp < 1 || sp >= SIZE || k == 0 || k == -1)
    {
        goto op_K_PUSH_INT;
    }
    int t = sp - 1;
    val[sp] = k;
    flg[sp] = 0;
    val[t] = val[t] % k;
    flg[t] = 0;
    ip += 3;
    V3D_DISPATCH();
}

// K_PUSH_INT k; an operation; L_ID_SET x: "x = ... op k;". The operation's result stays in
// the slot below the constant, as the plain operations leave it.
#define V3D_FUSED_CONST_STORE(label, checkDivisor, intExpr, floatExpr, intResult)            \
    label:                                                                                  \
    {                                                                                       \
        int32_t k = code[ip + 1];                                                           \
        int32_t local = code[ip + 4];                                                       \
        if (sp < 1 || sp >= SIZE || (checkDivisor && (k == 0 || k == -1)) ||                \
            !V3D_SLOT_OK(local, base + local) || base + local >= sp - 1)                    \
        {                                                                                   \
            goto op_K_PUSH_INT;                                                             \
        }                                                                                   \
        int t = sp - 1;                                                                     \
        val[sp] = k;                                                                        \
        flg[sp] = 0;                                                                        \
        if (flg[t] == 0 || intResult)                                                       \
        {                                                                                   \
            int32_t x = val[t];                                                             \
            val[t] = (intExpr);                                                             \
            flg[t] = 0;                                                                     \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            float x = WordToFloat(val[t]);                                                  \
            (void)x;                                                                        \
            val[t] = FloatToWord(floatExpr);                                                \
        }                                                                                   \
        int slot = base + local;                                                            \
        val[slot] = ConvertWord(val[t], flg[t], flg[slot]);                                 \
        --sp;                                                                               \
        ip += 5;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_CONST_STORE(fused_const_add_store, false,
                          static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(k)),
                          x + static_cast<float>(k), false)
    V3D_FUSED_CONST_STORE(fused_const_sub_store, false,
                          static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(k)),
                          x - static_cast<float>(k), false)
    V3D_FUSED_CONST_STORE(fused_const_mul_store, false,
                          static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(k)),
                          x * static_cast<float>(k), false)
    V3D_FUSED_CONST_STORE(fused_const_div_store, true, x / k, x / static_cast<float>(k), false)
    // mod works on the words as ints whatever their types.
    V3D_FUSED_CONST_STORE(fused_const_mod_store, true, x % k, 0.0f, true)
#undef V3D_FUSED_CONST_STORE

// L_ID_GET a; K_PUSH_INT k | L_ID_GET c; K_ADD; L_ID_SET b, on int slots.
#define V3D_FUSED_STEP(label, localStep)                                                    \
    label:                                                                                  \
    {                                                                                       \
        int32_t a = code[ip + 1];                                                           \
        int32_t b = code[ip + 6];                                                           \
        int32_t k = code[ip + 3];                                                           \
        if (sp > SIZE - 2 || !V3D_SLOT_OK(a, base + a) || !V3D_SLOT_OK(b, base + b))        \
        {                                                                                   \
            goto op_L_ID_GET;                                                               \
        }                                                                                   \
        int sa = base + a;                                                                  \
        int sb = base + b;                                                                  \
        uint8_t kinds = flg[sa] | flg[sb];                                                  \
        if (localStep)                                                                      \
        {                                                                                   \
            if (!V3D_SLOT_OK(k, base + k))                                                  \
            {                                                                               \
                goto op_L_ID_GET;                                                           \
            }                                                                               \
            kinds |= flg[base + k];                                                         \
            k = val[base + k];                                                              \
        }                                                                                   \
        if (kinds)                                                                          \
        {                                                                                   \
            goto op_L_ID_GET;                                                               \
        }                                                                                   \
        int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(val[sa]) + static_cast<uint32_t>(k)); \
        val[sp] = sum;                                                                      \
        flg[sp] = 0;                                                                        \
        val[sp + 1] = k;                                                                    \
        flg[sp + 1] = 0;                                                                    \
        val[sb] = sum;                                                                      \
        ip += 7;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_STEP(fused_step_const, false)
    V3D_FUSED_STEP(fused_step_local, true)
#undef V3D_FUSED_STEP

fused_local_index:
{
    int32_t i = code[ip + 1];
    int32_t global = code[ip + 3];
    if (sp >= SIZE || !V3D_SLOT_OK(i, base + i) || static_cast<unsigned>(global) >= static_cast<unsigned>(sp) ||
        flg[base + i])
    {
        goto op_L_ID_GET;
    }
    int32_t index = val[base + i];
    uint32_t at = static_cast<uint32_t>(val[global]) + static_cast<uint32_t>(index);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nArrayLength[global]) ||
        at >= static_cast<uint32_t>(SIZE))
    {
        goto op_L_ID_GET;
    }
    val[sp] = arr[at];
    flg[sp] = flg[global];
    ++sp;
    ip += 4;
    V3D_DISPATCH();
}

// K_ADD / K_SUB / K_MUL; L_ID_SET x: the result stays in the operand slot below, as the plain
// operation leaves it, and is stored into the local converted to its type.
#define V3D_FUSED_ARITH_STORE(label, plain, intExpr, floatOp)                               \
    label:                                                                                  \
    {                                                                                       \
        int32_t local = code[ip + 2];                                                       \
        if (sp < 2 || !V3D_SLOT_OK(local, base + local) || base + local >= sp - 2)          \
        {                                                                                   \
            goto plain;                                                                     \
        }                                                                                   \
        int a = sp - 2;                                                                     \
        if ((flg[a] | flg[a + 1]) == 0)                                                     \
        {                                                                                   \
            uint32_t x = static_cast<uint32_t>(val[a]);                                     \
            uint32_t y = static_cast<uint32_t>(val[a + 1]);                                 \
            val[a] = static_cast<int32_t>(intExpr);                                         \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            float x = SlotAsFloat(val, flg, a);                                             \
            float y = SlotAsFloat(val, flg, a + 1);                                         \
            val[a] = FloatToWord(x floatOp y);                                              \
            flg[a] = 1;                                                                     \
        }                                                                                   \
        int slot = base + local;                                                            \
        val[slot] = ConvertWord(val[a], flg[a], flg[slot]);                                 \
        sp -= 2;                                                                            \
        ip += 3;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_ARITH_STORE(fused_add_store, op_K_ADD, x + y, +)
    V3D_FUSED_ARITH_STORE(fused_sub_store, op_K_SUB, x - y, -)
    V3D_FUSED_ARITH_STORE(fused_mul_store, op_K_MUL, x * y, *)
#undef V3D_FUSED_ARITH_STORE

// L_ID_GET i; K_PUSH_INT k; G_PTR_SET g: an element set to a constant at a local index.
fused_store_const_at_local:
{
    int32_t i = code[ip + 1];
    int32_t k = code[ip + 3];
    int32_t global = code[ip + 5];
    if (sp > SIZE - 2 || !V3D_SLOT_OK(i, base + i) || static_cast<unsigned>(global) >= static_cast<unsigned>(sp) ||
        flg[base + i])
    {
        goto op_L_ID_GET;
    }
    int32_t index = val[base + i];
    uint32_t at = static_cast<uint32_t>(val[global]) + static_cast<uint32_t>(index);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nArrayLength[global]) ||
        at >= static_cast<uint32_t>(SIZE))
    {
        goto op_L_ID_GET;
    }
    val[sp] = index;
    flg[sp] = 0;
    val[sp + 1] = k;
    flg[sp + 1] = 0;
    uint8_t toFloat = flg[global];
    arr[at] = ConvertWord(k, 0, toFloat);
    arrFloat[at] = toFloat;
    ip += 6;
    V3D_DISPATCH();
}

// L_ID_GET a; L_ID_GET i; G_PTR_GET g; K_ADD; L_ID_SET b: an element added to a local, on
// ints.
fused_add_element:
{
    int32_t a = code[ip + 1];
    int32_t i = code[ip + 3];
    int32_t global = code[ip + 5];
    int32_t b = code[ip + 8];
    if (sp > SIZE - 2 || !V3D_SLOT_OK(a, base + a) || !V3D_SLOT_OK(i, base + i) || !V3D_SLOT_OK(b, base + b) ||
        static_cast<unsigned>(global) >= static_cast<unsigned>(sp))
    {
        goto op_L_ID_GET;
    }
    if ((flg[base + a] | flg[base + i] | flg[base + b] | flg[global]) != 0)
    {
        goto op_L_ID_GET;
    }
    int32_t index = val[base + i];
    uint32_t at = static_cast<uint32_t>(val[global]) + static_cast<uint32_t>(index);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nArrayLength[global]) ||
        at >= static_cast<uint32_t>(SIZE))
    {
        goto op_L_ID_GET;
    }
    int32_t element = arr[at];
    int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(val[base + a]) + static_cast<uint32_t>(element));
    val[sp] = sum;
    flg[sp] = 0;
    val[sp + 1] = element;
    flg[sp + 1] = 0;
    val[base + b] = sum;
    ip += 9;
    V3D_DISPATCH();
}

// L_ID_GET a; L_ID_GET b; L_ID_GET c; K_MUL; K_ADD: "a + b * c" of int locals.
fused_multiply_add:
{
    int32_t a = code[ip + 1];
    int32_t b = code[ip + 3];
    int32_t c = code[ip + 5];
    // The three were found to be slot numbers when the ids were built, and the local base is
    // never negative: only the stack top is left to check.
    if (sp > SIZE - 3 || base + a >= sp || base + b >= sp || base + c >= sp)
    {
        goto op_L_ID_GET;
    }
    if ((flg[base + a] | flg[base + b] | flg[base + c]) != 0)
    {
        goto op_L_ID_GET;
    }
    uint32_t product = static_cast<uint32_t>(val[base + b]) * static_cast<uint32_t>(val[base + c]);
    int32_t right = val[base + c];
    val[sp] = static_cast<int32_t>(static_cast<uint32_t>(val[base + a]) + product);
    flg[sp] = 0;
    val[sp + 1] = static_cast<int32_t>(product);
    flg[sp + 1] = 0;
    val[sp + 2] = right;
    flg[sp + 2] = 0;
    ++sp;
    ip += 8;
    V3D_DISPATCH();
}

// K_PUSH_FLOAT k; an operation: float arithmetic with a constant, the other operand converted
// when it is an int, as the plain operations do it.
#define V3D_FUSED_FCONST(label, floatOp)                                                    \
    label:                                                                                  \
    {                                                                                       \
        if (sp < 1 || sp >= SIZE)                                                           \
        {                                                                                   \
            goto op_K_PUSH_FLOAT;                                                           \
        }                                                                                   \
        int t = sp - 1;                                                                     \
        int32_t k = code[ip + 1];                                                           \
        val[sp] = k;                                                                        \
        flg[sp] = 1;                                                                        \
        val[t] = FloatToWord(SlotAsFloat(val, flg, t) floatOp WordToFloat(k));              \
        flg[t] = 1;                                                                         \
        ip += 3;                                                                            \
        V3D_DISPATCH();                                                                     \
    }

    V3D_FUSED_FCONST(fused_fconst_add, +)
    V3D_FUSED_FCONST(fused_fconst_sub, -)
    V3D_FUSED_FCONST(fused_fconst_mul, *)
    V3D_FUSED_FCONST(fused_fconst_div, /)
#undef V3D_FUSED_FCONST

// K_PUSH_INT k1; op1; K_PUSH_INT k2; op2 [; L_ID_SET x] on an int: the value stays in a
// register between the two operations instead of a round trip through the stack. A float, or
// a second divisor the fast path does not take (0, -1), goes to the plain operations. The
// stored local was found to be a slot number when the ids were built.
#define V3D_FUSED_CONST2(label, a, b, store)                                                \
    label:                                                                                  \
    {                                                                                       \
        int32_t k1 = code[ip + 1];                                                          \
        int32_t k2 = code[ip + 4];                                                          \
        int32_t local = store ? code[ip + 7] : 0;                                           \
        if (sp < 1 || sp >= SIZE || flg[sp - 1] != 0 ||                                     \
            ((K_##b == K_DIV || K_##b == K_MOD) && (k2 == 0 || k2 == -1)) ||                \
            (store && base + local >= sp - 1))                                              \
        {                                                                                   \
            goto op_K_PUSH_INT;                                                             \
        }                                                                                   \
        int t = sp - 1;                                                                     \
        const int32_t x = ConstOp<K_##b>(ConstOp<K_##a>(val[t], k1), k2);                   \
        val[t] = x;                                                                         \
        val[sp] = k2;                                                                       \
        flg[sp] = 0;                                                                        \
        if (store)                                                                          \
        {                                                                                   \
            int slot = base + local;                                                        \
            val[slot] = flg[slot] ? FloatToWord(static_cast<float>(x)) : x;                 \
            --sp;                                                                           \
            ip += 8;                                                                        \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            ip += 6;                                                                        \
        }                                                                                   \
        V3D_DISPATCH();                                                                     \
    }

#define V3D_FUSED_CONST2_PLAIN(a, b) V3D_FUSED_CONST2(fused_const2_##a##_##b, a, b, false)
#define V3D_FUSED_CONST2_STORE(a, b) V3D_FUSED_CONST2(fused_const2_store_##a##_##b, a, b, true)
    V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_CONST2_PLAIN)
    V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_CONST2_STORE)
#undef V3D_FUSED_CONST2_PLAIN
#undef V3D_FUSED_CONST2_STORE
#undef V3D_FUSED_CONST2

// L_ID_GET a; L_ID_GET b | K_PUSH_INT k; compare; K_JZ d. The jump, when taken, is the plain
// one from the K_JZ's position, with its budget and range checks.
#define V3D_FUSED_TEST(label, localSecond, op)                                              \
    label:                                                                                  \
    {                                                                                       \
        int32_t a = code[ip + 1];                                                           \
        int32_t b = code[ip + 3];                                                           \
        if (sp > SIZE - 2 || !V3D_SLOT_OK(a, base + a) || (localSecond && !V3D_SLOT_OK(b, base + b))) \
        {                                                                                   \
            goto op_L_ID_GET;                                                               \
        }                                                                                   \
        int32_t x = val[base + a];                                                          \
        uint8_t xf = flg[base + a];                                                         \
        int32_t y = localSecond ? val[base + b] : b;                                        \
        uint8_t yf = localSecond ? flg[base + b] : 0;                                       \
        bool r;                                                                             \
        if ((xf | yf) == 0)                                                                 \
        {                                                                                   \
            r = x op y;                                                                     \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            r = WordAsFloat(x, xf) op WordAsFloat(y, yf);                                   \
        }                                                                                   \
        val[sp] = r ? 1 : 0;                                                                \
        flg[sp] = 0;                                                                        \
        val[sp + 1] = y;                                                                    \
        flg[sp + 1] = yf;                                                                   \
        if (r)                                                                              \
        {                                                                                   \
            ip += 7;                                                                        \
            V3D_DISPATCH();                                                                 \
        }                                                                                   \
        ip += 5;                                                                            \
        V3D_JUMP_TO(code[ip + 1]);                                                          \
        V3D_DISPATCH();                                                                     \
    }

#define V3D_FUSED_TEST_LOCAL(name, op) V3D_FUSED_TEST(fused_test_local_##name, true, op)
#define V3D_FUSED_TEST_CONST(name, op) V3D_FUSED_TEST(fused_test_const_##name, false, op)
    V3D_SCRIPT_COMPARES(V3D_FUSED_TEST_LOCAL)
    V3D_SCRIPT_COMPARES(V3D_FUSED_TEST_CONST)
#undef V3D_FUSED_TEST_LOCAL
#undef V3D_FUSED_TEST_CONST
#undef V3D_FUSED_TEST

// The back edge of a "for" loop: K_JUMP to the step, the step, its K_JUMP to the test, the
// test, and the K_JUMP into the body, in one handler, on int slots. Where the jumps lead and
// which slots take part was worked out with the ids (SLoopEdge).
#define V3D_FUSED_FOR(label, localStep, localSecond, op)                                    \
    label:                                                                                  \
    {                                                                                       \
        const SLoopEdge& edge = loops[loopAt[ip]];                                          \
        if (steps < 3 || sp > SIZE - 2 || base + edge.m_nHigh >= sp)                        \
        {                                                                                   \
            goto op_K_JUMP;                                                                 \
        }                                                                                   \
        int sa = base + edge.m_nFrom;                                                       \
        int sb = base + edge.m_nTo;                                                         \
        int sx = base + edge.m_nTested;                                                     \
        int sk = base + (localStep ? edge.m_nStep : 0);                                     \
        int sy = base + (localSecond ? edge.m_nAgainst : 0);                                \
        if ((flg[sa] | flg[sb] | flg[sx] | (localStep ? flg[sk] : 0) | (localSecond ? flg[sy] : 0)) != 0) \
        {                                                                                   \
            goto op_K_JUMP;                                                                 \
        }                                                                                   \
        int32_t amount = localStep ? val[sk] : edge.m_nStep;                                \
        int32_t stepped = static_cast<int32_t>(static_cast<uint32_t>(val[sa]) + static_cast<uint32_t>(amount)); \
        val[sb] = stepped;                                                                  \
        int32_t right = localSecond ? val[sy] : edge.m_nAgainst;                            \
        /* The loop usually tests the counter it just stepped: the test then takes the new   \
           value from the register instead of reading back the store. */                    \
        int32_t tested = sx == sb ? stepped : val[sx];                                      \
        bool r = tested op right;                                                           \
        val[sp] = r ? 1 : 0;                                                                \
        flg[sp] = 0;                                                                        \
        val[sp + 1] = right;                                                                \
        flg[sp + 1] = 0;                                                                    \
        if (r)                                                                              \
        {                                                                                   \
            steps -= edge.m_nCostTaken;                                                     \
            ip = edge.m_nBody;                                                              \
        }                                                                                   \
        else                                                                                \
        {                                                                                   \
            steps -= edge.m_nCostLeave;                                                     \
            ip = edge.m_nExit;                                                              \
        }                                                                                   \
        V3D_DISPATCH();                                                                     \
    }

#define V3D_FUSED_FOR_ALL(name, op)                         \
    V3D_FUSED_FOR(fused_for_cc_##name, false, false, op)    \
    V3D_FUSED_FOR(fused_for_cl_##name, false, true, op)     \
    V3D_FUSED_FOR(fused_for_lc_##name, true, false, op)     \
    V3D_FUSED_FOR(fused_for_ll_##name, true, true, op)
    V3D_SCRIPT_COMPARES(V3D_FUSED_FOR_ALL)
#undef V3D_FUSED_FOR_ALL
#undef V3D_FUSED_FOR
#undef V3D_SLOT_OK

