/*
 * Turns word code into a table of handler ids, one per position. BuildFusedCode visits each
 * position on its own, CCodeView matches the words there against known runs of operations, and a
 * match whose locals are no slot numbers falls back to the plain operation. A matched "for" back
 * edge also yields an SLoopEdge, which loopAt ties to its position. The code is only read, and the
 * outputs are rebuilt from nothing on each call.
 */
#include "engine/script/fused_code.h"

#include <cstddef>

#include "engine/script/virtual_machine.h"

namespace Vantor3D
{

namespace
{

using VM = CMvirtualMachine;

// A bounds-checked view that does not own the words. Patterns can look ahead freely, because the 0
// that At gives outside the code matches no operation.
class CCodeView
{
public:
    CCodeView(const int32_t* code, int size) : m_pCode(code), m_nSize(size) {}

    // The word at q, or 0 (no operation) outside the code.
    int32_t At(long long q) const { return q >= 0 && q < m_nSize ? m_pCode[q] : 0; }
    // Tells a real 0 operand from the 0 that At gives outside. A pattern ending in an operand
    // needs this check; one ending in an operation does not, as the match proves the word is
    // there.
    bool Inside(long long q) const { return q >= 0 && q < m_nSize; }

    // Works because the token table numbers K_EQ to K_GE without a gap, 283 to 288.
    static bool IsCompare(int32_t op) { return op >= VM::K_EQ && op <= VM::K_GE; }

    // L_ID_GET a; L_ID_GET b | K_PUSH_INT k; compare; K_JZ d: 7 words. 1 for a constant
    // second operand, 2 for a local, 0 for no match.
    int Test(long long q) const
    {
        if (At(q) != VM::L_ID_GET || !IsCompare(At(q + 4)) || At(q + 5) != VM::K_JZ || !Inside(q + 6))
        {
            return 0;
        }
        return At(q + 2) == VM::K_PUSH_INT ? 1 : At(q + 2) == VM::L_ID_GET ? 2 : 0;
    }
    // L_ID_GET a; K_PUSH_INT k | L_ID_GET c; K_ADD; L_ID_SET b: 7 words, the same kinds.
    int Step(long long q) const
    {
        if (At(q) != VM::L_ID_GET || At(q + 4) != VM::K_ADD || At(q + 5) != VM::L_ID_SET || !Inside(q + 6))
        {
            return 0;
        }
        return At(q + 2) == VM::K_PUSH_INT ? 1 : At(q + 2) == VM::L_ID_GET ? 2 : 0;
    }

    static bool IsSlot(int32_t local) { return local >= 0 && local < CStackBuffer::SIZE; }

    // The handlers of these ids take their local numbers for slot numbers (0 to SIZE - 1) and
    // check only that base + local is below the stack top; a run whose operands are not gets
    // the plain operation instead, which faults on them as it should.
    bool LocalsAreSlots(int id, int p) const
    {
        auto slot = [&](int offset) { return IsSlot(At(static_cast<long long>(p) + offset)); };
        switch (id)
        {
        case FUSED_CONST_ADD_STORE:
        case FUSED_CONST_SUB_STORE:
        case FUSED_CONST_MUL_STORE:
        case FUSED_CONST_DIV_STORE:
        case FUSED_CONST_MOD_STORE:
            // Offsets count from p. Here K_PUSH_INT is at 0, its constant at 1, the operation at
            // 2, L_ID_SET at 3 and its local at 4.
            return slot(4);
        case FUSED_STEP_CONST:
            return slot(1) && slot(6);
        case FUSED_STEP_LOCAL:
            return slot(1) && slot(3) && slot(6);
        case FUSED_LOCAL_INDEX:
        case FUSED_STORE_CONST_AT_LOCAL:
            return slot(1);
        case FUSED_ADD_STORE:
        case FUSED_SUB_STORE:
        case FUSED_MUL_STORE:
            return slot(2);
        case FUSED_ADD_ELEMENT:
            return slot(1) && slot(3) && slot(8);
        case FUSED_MULTIPLY_ADD:
            return slot(1) && slot(3) && slot(5);
        default:
            break;
        }
        // The range tests from here on rely on the enum order: constant pairs with a store, local
        // tests, constant tests, then loops.
        if (id >= FUSED_CONST2_STORE_ADD_ADD && id < FUSED_TEST_LOCAL_EQ)
        {
            return slot(7);
        }
        if (id >= FUSED_TEST_LOCAL_EQ && id < FUSED_TEST_CONST_EQ)
        {
            return slot(1) && slot(3);
        }
        if (id >= FUSED_TEST_CONST_EQ && id < FUSED_FOR_CC_EQ)
        {
            return slot(1);
        }
        // Loop ids pass here because Fuse has already checked their locals, which lie at the step
        // and the test, not next to p.
        return true;
    }

    // Returns the handler id for position p, trying longer runs before the shorter ones they begin
    // with. The word at p must be a word code, so that op minus K_PUSH_INT is a plain id from 0 to
    // 53. edge is meaningful only when the id is FUSED_FOR_CC_EQ or above; otherwise it may be
    // unset or partly filled.
    int Fuse(int p, SLoopEdge& edge) const
    {
        int32_t op = m_pCode[p];
        if (op == VM::K_JUMP && Inside(p + 1))
        {
            // The for-loop back edge: jump to the step, step, jump to the test, test, jump to the body.
            long long step = static_cast<long long>(p) + At(p + 1);
            int stepKind = Step(step);
            if (stepKind && At(step + 7) == VM::K_JUMP && Inside(step + 8))
            {
                // Offsets count from the jump's own position. With K_JUMP at 40 and offset -21 the
                // step is at 19; its jump at 26 with -16 reaches the test at 10; the K_JZ at 15
                // with 27 leaves to 42, and the K_JUMP at 17 with 11 enters the body at 28.
                long long test = step + 7 + At(step + 8);
                int testKind = Test(test);
                long long body = test + 7 + At(test + 8);
                long long exit = test + 5 + At(test + 6);
                edge.m_nFrom = At(step + 1);
                edge.m_nStep = At(step + 3);
                edge.m_nTo = At(step + 6);
                edge.m_nTested = At(test + 1);
                edge.m_nAgainst = At(test + 3);
                bool slots = IsSlot(edge.m_nFrom) && IsSlot(edge.m_nTo) && IsSlot(edge.m_nTested) &&
                             (stepKind == 1 || IsSlot(edge.m_nStep)) && (testKind == 1 || IsSlot(edge.m_nAgainst));
                if (testKind && slots && At(test + 7) == VM::K_JUMP && Inside(test + 8) && Inside(body) && Inside(exit))
                {
                    edge.m_nBody = static_cast<int32_t>(body);
                    edge.m_nExit = static_cast<int32_t>(exit);
                    // A jump costs budget when its offset is 0 or less. In the example above both
                    // edge jumps go back and the other two forward, so taken and leave each cost
                    // 2.
                    edge.m_nCostEdge = static_cast<uint8_t>((At(p + 1) <= 0) + (At(step + 8) <= 0));
                    edge.m_nCostBody = static_cast<uint8_t>(At(test + 8) <= 0);
                    edge.m_nCostExit = static_cast<uint8_t>(At(test + 6) <= 0);
                    edge.m_nCostTaken = static_cast<uint8_t>(edge.m_nCostEdge + edge.m_nCostBody);
                    edge.m_nCostLeave = static_cast<uint8_t>(edge.m_nCostEdge + edge.m_nCostExit);
                    int32_t high = edge.m_nFrom > edge.m_nTo ? edge.m_nFrom : edge.m_nTo;
                    high = edge.m_nTested > high ? edge.m_nTested : high;
                    // The step and the tested-against value count only when they are local
                    // numbers; a constant of 1000 must not pass for a slot.
                    if (stepKind == 2 && edge.m_nStep > high)
                    {
                        high = edge.m_nStep;
                    }
                    if (testKind == 2 && edge.m_nAgainst > high)
                    {
                        high = edge.m_nAgainst;
                    }
                    edge.m_nHigh = high;
                    int compare = At(test + 4) - VM::K_EQ;
                    // form follows the enum order CC, CL, LC, LL, step first and test second. A
                    // constant step with a K_LT test against a local has compare 2 and form 1, so
                    // the id is FUSED_FOR_CC_EQ + 9, which is FUSED_FOR_CL_LT.
                    int form = (stepKind == 2 ? 2 : 0) + (testKind == 2 ? 1 : 0);
                    return FUSED_FOR_CC_EQ + compare * 4 + form;
                }
            }
            return op - VM::K_PUSH_INT;
        }
        if (op == VM::L_ID_GET)
        {
            // Has to come before FUSED_LOAD2, which would also match the two loads of a local
            // test.
            if (int kind = Test(p))
            {
                int compare = At(p + 4) - VM::K_EQ;
                return (kind == 1 ? FUSED_TEST_CONST_EQ : FUSED_TEST_LOCAL_EQ) + compare;
            }
            if (int kind = Step(p))
            {
                return kind == 1 ? FUSED_STEP_CONST : FUSED_STEP_LOCAL;
            }
            int32_t next = At(p + 2);
            if (next == VM::L_ID_GET && At(p + 4) == VM::G_PTR_GET && At(p + 6) == VM::K_ADD &&
                At(p + 7) == VM::L_ID_SET && Inside(p + 8))
            {
                return FUSED_ADD_ELEMENT;
            }
            if (next == VM::L_ID_GET && At(p + 4) == VM::L_ID_GET && At(p + 6) == VM::K_MUL &&
                At(p + 7) == VM::K_ADD)
            {
                return FUSED_MULTIPLY_ADD;
            }
            if (next == VM::K_PUSH_INT && At(p + 4) == VM::G_PTR_SET && Inside(p + 5))
            {
                return FUSED_STORE_CONST_AT_LOCAL;
            }
            if (next == VM::G_PTR_GET && Inside(p + 3))
            {
                return FUSED_LOCAL_INDEX;
            }
            // A second load that indexes an array is better left to that fusion.
            if (next == VM::L_ID_GET && Inside(p + 3) && At(p + 4) != VM::G_PTR_GET)
            {
                return FUSED_LOAD2;
            }
            if (next == VM::K_ADD && Inside(p + 1))
            {
                return FUSED_LOCAL_ADD;
            }
            if (next == VM::K_SUB && Inside(p + 1))
            {
                return FUSED_LOCAL_SUB;
            }
            if (next == VM::K_MUL && Inside(p + 1))
            {
                return FUSED_LOCAL_MUL;
            }
            return op - VM::K_PUSH_INT;
        }
        if ((op == VM::K_ADD || op == VM::K_SUB || op == VM::K_MUL) && At(p + 1) == VM::L_ID_SET && Inside(p + 2))
        {
            return op == VM::K_ADD ? FUSED_ADD_STORE : op == VM::K_SUB ? FUSED_SUB_STORE : FUSED_MUL_STORE;
        }
        // The range stops at K_DIV because K_MOD has no float constant id.
        if (op == VM::K_PUSH_FLOAT && At(p + 2) >= VM::K_ADD && At(p + 2) <= VM::K_DIV && Inside(p + 2))
        {
            return FUSED_FCONST_ADD + (At(p + 2) - VM::K_ADD);
        }
        if (op == VM::K_PUSH_INT && At(p + 2) >= VM::K_ADD && At(p + 2) <= VM::K_MUL && At(p + 3) == VM::K_PUSH_INT &&
            At(p + 5) >= VM::K_ADD && At(p + 5) <= VM::K_MOD && Inside(p + 5))
        {
            // "x * 31 + 7" gives 2 * 5 + 0 = 10, the place of (MUL, ADD) in the pair list.
            const int pair = (At(p + 2) - VM::K_ADD) * 5 + (At(p + 5) - VM::K_ADD);
            if (At(p + 6) == VM::L_ID_SET && Inside(p + 7))
            {
                return FUSED_CONST2_STORE_ADD_ADD + pair;
            }
            return FUSED_CONST2_ADD_ADD + pair;
        }
        if (op == VM::K_PUSH_INT && At(p + 3) == VM::L_ID_SET && Inside(p + 4))
        {
            switch (At(p + 2))
            {
            case VM::K_ADD:
                return FUSED_CONST_ADD_STORE;
            case VM::K_SUB:
                return FUSED_CONST_SUB_STORE;
            case VM::K_MUL:
                return FUSED_CONST_MUL_STORE;
            case VM::K_DIV:
                return FUSED_CONST_DIV_STORE;
            case VM::K_MOD:
                return FUSED_CONST_MOD_STORE;
            default:
                break;
            }
        }
        if (op == VM::K_PUSH_INT && Inside(p + 2))
        {
            switch (At(p + 2))
            {
            case VM::K_ADD:
                return FUSED_CONST_ADD;
            case VM::K_SUB:
                return FUSED_CONST_SUB;
            case VM::K_MUL:
                return FUSED_CONST_MUL;
            case VM::K_DIV:
                return FUSED_CONST_DIV;
            case VM::K_MOD:
                return FUSED_CONST_MOD;
            default:
                break;
            }
        }
        return op - VM::K_PUSH_INT;
    }

private:
    const int32_t* m_pCode;
    int m_nSize;
};

} // namespace

void BuildFusedCode(const int32_t* code, int size, bool fuse, std::vector<uint8_t>& out,
                    std::vector<SLoopEdge>& loops, std::vector<int32_t>& loopAt)
{
    static_assert(FUSED_COUNT <= 256, "handler ids are bytes");
    // The two entries beyond the code stay FUSED_OTHER, as does any word outside 256 to 309. A
    // negative size counts as 0 and leaves just these two.
    size_t slots = static_cast<size_t>(size > 0 ? size : 0) + 2;
    out.assign(slots, static_cast<uint8_t>(FUSED_OTHER));
    loopAt.assign(slots, -1);
    loops.clear();
    CCodeView view(code, size);
    // Operand words are visited too: one that happens to be 278 gets the entry of a K_ADD, as if
    // execution started there.
    for (int p = 0; p < size; ++p)
    {
        int32_t op = code[p];
        if (op < V3D_SCRIPT_FIRST_WORD_CODE || op > V3D_SCRIPT_LAST_WORD_CODE)
        {
            continue;
        }
        if (!fuse)
        {
            out[static_cast<size_t>(p)] = static_cast<uint8_t>(op - V3D_SCRIPT_FIRST_WORD_CODE);
            continue;
        }
        SLoopEdge edge;
        int id = view.Fuse(p, edge);
        if (!view.LocalsAreSlots(id, p))
        {
            id = op - V3D_SCRIPT_FIRST_WORD_CODE;
        }
        // Loop ids come last in the enum, so one comparison finds them. The index is taken before
        // push_back, so the first loop gets 0.
        if (id >= FUSED_FOR_CC_EQ)
        {
            loopAt[static_cast<size_t>(p)] = static_cast<int32_t>(loops.size());
            loops.push_back(edge);
        }
        out[static_cast<size_t>(p)] = static_cast<uint8_t>(id);
    }
}

// Drops the loop tables, so with fuse on the ids may name loops whose edges the caller does not
// get.
void BuildFusedCode(const int32_t* code, int size, bool fuse, std::vector<uint8_t>& out)
{
    std::vector<SLoopEdge> loops;
    std::vector<int32_t> loopAt;
    BuildFusedCode(code, size, fuse, out, loops, loopAt);
}

} // namespace Vantor3D
