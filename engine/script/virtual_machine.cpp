/*
 * Runs script code, a flat array of 32-bit words, on a stack machine. LoadCode or AppendWord fills
 * the array; Execute then pushes a return record, has PrepareFused translate the words into
 * handler ids and enters Run<false>, which jumps from handler to handler, while Interpreter enters
 * Run<true> for a single operation decoded from the raw word. Data slots pair a word with a float
 * flag; globals are addressed from the bottom of the data stack, locals from m_nLocalBase. The
 * call stack holds frame starts, saved bases and return positions side by side. The first fault is
 * kept and halts the machine until an outermost run clears it.
 */
#include "engine/script/virtual_machine.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/script/fused_code.h"
#include "engine/script/script_log.h"

#if !defined(__GNUC__)
#error "the script machine's decode loop uses computed goto (GCC and clang)"
#endif

namespace Vantor3D
{

// The position in this table is the number CallAPI switches on, so an entry inserted in the middle
// would send the ones after it to the wrong case.
const CMvirtualMachine::SFuncAPI CMvirtualMachine::s_funcAPIs[NUM_BUILTIN_API] = {
    {"rand", 0},
    {"clock", 0},
    {"printf", -1},
    {"sin_rad", 1},
    {"sin_deg", 1},
};

namespace
{

// Code words never grow past this; it keeps every position and offset far from int overflow.
const int MAX_CODE_WORDS = 1 << 24;

// Takes no default case, so the compiler's switch warning can point at a fault kind that has no
// text yet; a value outside the enum falls through to the plain word at the end.
const char* FaultMessage(ENUM_SCRIPT_FAULT fault)
{
    switch (fault)
    {
    case SCRIPT_FAULT_NONE:
        return "";
    case SCRIPT_FAULT_DATA_OVERFLOW:
        return "data stack overflow";
    case SCRIPT_FAULT_DATA_UNDERFLOW:
        return "data stack underflow";
    case SCRIPT_FAULT_CALL_OVERFLOW:
        return "call stack overflow (recursion too deep)";
    case SCRIPT_FAULT_CALL_FRAME:
        return "call without a frame";
    case SCRIPT_FAULT_DIVIDE_BY_ZERO:
        return "integer division by zero";
    case SCRIPT_FAULT_MODULO_BY_ZERO:
        return "integer modulo by zero";
    case SCRIPT_FAULT_FLOAT_INDEX:
        return "float used as an array index";
    case SCRIPT_FAULT_INDEX_RANGE:
        return "array index out of range";
    case SCRIPT_FAULT_GLOBAL_RANGE:
        return "global slot out of range";
    case SCRIPT_FAULT_LOCAL_RANGE:
        return "local slot not on the stack";
    case SCRIPT_FAULT_JUMP_RANGE:
        return "jump outside the code";
    case SCRIPT_FAULT_CALL_RANGE:
        return "call outside the code";
    case SCRIPT_FAULT_RETURN_RANGE:
        return "return outside the code";
    case SCRIPT_FAULT_CODE_END:
        return "ran past the end of the code";
    case SCRIPT_FAULT_API_UNANSWERED:
        return "API function not answered";
    case SCRIPT_FAULT_STEP_LIMIT:
        return "step limit reached";
    case SCRIPT_FAULT_HOST_NESTING:
        return "calls nested too deeply through the host";
    }
    return "fault";
}

// One int operation with a constant, as the plain operations do it (wrapping; the divisor is
// neither 0 nor -1).
template <int kOp>
inline int32_t ConstOp(int32_t x, int32_t k)
{
    // Add, subtract and multiply go through uint32_t because signed overflow is undefined in C++:
    // 2147483647 + 1 has to give -2147483648. Division and modulo truncate toward zero, so -7 and
    // 2 give -3 and -1. Whatever is not one of the first four operations ends up as modulo.
    if constexpr (kOp == CMvirtualMachine::K_ADD)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(k));
    }
    else if constexpr (kOp == CMvirtualMachine::K_SUB)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(k));
    }
    else if constexpr (kOp == CMvirtualMachine::K_MUL)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(k));
    }
    else if constexpr (kOp == CMvirtualMachine::K_DIV)
    {
        return x / k;
    }
    else
    {
        return x % k;
    }
}

// Reads a slot as float whatever its type. Ints beyond 2^24 are rounded on the way: 16777217
// becomes 16777216.0.
inline float SlotAsFloat(const int32_t* val, const uint8_t* flg, int index)
{
    return flg[index] ? WordToFloat(val[index]) : static_cast<float>(val[index]);
}

inline float WordAsFloat(int32_t word, uint8_t isFloat)
{
    return isFloat ? WordToFloat(word) : static_cast<float>(word);
}

// The word a value of the slot at index becomes when stored into a slot of type toFloat.
inline int32_t ConvertWord(int32_t word, uint8_t isFloat, uint8_t toFloat)
{
    // Equal types must return the word untouched; for two floats this keeps the exact bits instead
    // of sending them through a conversion.
    if (isFloat == toFloat)
    {
        return word;
    }
    // The types differ here, so a float target means the word is an int: 3 becomes the bit pattern
    // of 3.0f. The remaining case, float into int, goes through TruncateToInt.
    if (toFloat)
    {
        return FloatToWord(static_cast<float>(word));
    }
    return TruncateToInt(WordToFloat(word));
}

} // namespace

// A failed allocation does not throw; it leaves m_pCode null, which ReserveCode and Run both test
// for. Zeroed array lengths mean that indexing a global faults until SetArrayLength has given it a
// length.
CMvirtualMachine::CMvirtualMachine()
{
    memset(m_localName, 0, sizeof(m_localName));
    memset(m_nArrayLength, 0, sizeof(m_nArrayLength));
    m_strFault[0] = 0;
    m_pCode = new (std::nothrow) int32_t[CODE_GROWTH];
    if (m_pCode)
    {
        m_nCodeCapacity = CODE_GROWTH;
        memset(m_pCode, 0, sizeof(int32_t) * CODE_GROWTH);
    }
}

CMvirtualMachine::~CMvirtualMachine()
{
    delete[] m_pCode;
}

// Drops the code but keeps the buffer and its capacity for the next program. Array lengths and
// stacks are left as they are.
void CMvirtualMachine::Init()
{
    m_nCodeSize = 0;
    CodeChanged();
}

// Makes room for the given number of code words plus the guards, growing in steps of CODE_GROWTH.
// On failure the old buffer and its contents stay in place. The new buffer is zeroed and receives
// just m_nCodeSize words, so guards written earlier are not carried over; Run writes them again.
bool CMvirtualMachine::ReserveCode(int words)
{
    // Two words beyond the code always exist: the decode loop parks end guards there.
    if (words < 0 || words > MAX_CODE_WORDS)
    {
        return false;
    }
    int needed = words + 2;
    if (m_pCode && needed <= m_nCodeCapacity)
    {
        return true;
    }
    int capacity = m_nCodeCapacity > 0 ? m_nCodeCapacity : CODE_GROWTH;
    while (capacity < needed)
    {
        capacity += CODE_GROWTH;
    }
    int32_t* grown = new (std::nothrow) int32_t[capacity];
    if (!grown)
    {
        return false;
    }
    memset(grown, 0, sizeof(int32_t) * capacity);
    if (m_pCode && m_nCodeSize > 0)
    {
        memcpy(grown, m_pCode, sizeof(int32_t) * m_nCodeSize);
    }
    delete[] m_pCode;
    m_pCode = grown;
    m_nCodeCapacity = capacity;
    return true;
}

// Bad arguments are refused before anything changes, but once those pass the old program is gone,
// even if the reservation then fails.
bool CMvirtualMachine::LoadCode(const int32_t* words, int count)
{
    if (count < 0 || (count > 0 && !words))
    {
        return false;
    }
    // Set to zero before reserving so that ReserveCode does not copy words that are about to be
    // overwritten.
    m_nCodeSize = 0;
    if (!ReserveCode(count))
    {
        return false;
    }
    if (count > 0)
    {
        memcpy(m_pCode, words, sizeof(int32_t) * count);
    }
    m_nCodeSize = count;
    CodeChanged();
    return true;
}

// Adds one word at the end. The buffer may move when it grows, so a pointer to the code taken
// earlier must not be used afterwards.
bool CMvirtualMachine::AppendWord(int32_t word)
{
    if (!ReserveCode(m_nCodeSize + 1))
    {
        return false;
    }
    m_pCode[m_nCodeSize] = word;
    ++m_nCodeSize;
    CodeChanged();
    return true;
}

void CMvirtualMachine::SetArrayLength(int global, int length)
{
    if (global >= 0 && global < CStackBuffer::SIZE)
    {
        // Negative lengths must become 0: the index tests in Run compare as unsigned, where a
        // length of -1 would read as 4294967295 and let almost any index pass.
        m_nArrayLength[global] = length > 0 ? length : 0;
    }
}

int CMvirtualMachine::GetArrayLength(int global) const
{
    if (global < 0 || global >= CStackBuffer::SIZE)
    {
        return 0;
    }
    return m_nArrayLength[global];
}

// Adds the words modulo 2^32, leaving out the end guards. The order does not count: two programs
// with the same words in a different order give the same sum.
int CMvirtualMachine::CheckSumCode() const
{
    uint32_t sum = 0;
    for (int i = 0; i < m_nCodeSize; ++i)
    {
        sum += static_cast<uint32_t>(m_pCode[i]);
    }
    return static_cast<int>(sum);
}

void CMvirtualMachine::ClearFault()
{
    m_eFault = SCRIPT_FAULT_NONE;
    m_nFaultIP = -1;
    m_strFault[0] = 0;
}

// Halts the machine and records the cause. The position is set to -1 even when an earlier fault is
// kept, so the machine stops either way. The detail value appears in the text just for the four
// kinds where it names a slot, an index or an API number.
void CMvirtualMachine::Fault(ENUM_SCRIPT_FAULT fault, int ip, int detail)
{
    m_nIP = -1;
    // The first fault is the cause; anything after it is a consequence.
    if (m_eFault != SCRIPT_FAULT_NONE)
    {
        return;
    }
    m_eFault = fault;
    m_nFaultIP = ip;
    switch (fault)
    {
    case SCRIPT_FAULT_INDEX_RANGE:
    case SCRIPT_FAULT_GLOBAL_RANGE:
    case SCRIPT_FAULT_LOCAL_RANGE:
    case SCRIPT_FAULT_API_UNANSWERED:
        snprintf(m_strFault, sizeof(m_strFault), "%s (%d) at %d", FaultMessage(fault), detail, ip);
        break;
    default:
        snprintf(m_strFault, sizeof(m_strFault), "%s at %d", FaultMessage(fault), ip);
        break;
    }
    ScriptLog("script fault: %s", m_strFault);
}

// A double holds any 32-bit int exactly, so nothing is lost for int slots; an index outside the
// stack reads as 0.
double CMvirtualMachine::GetSlotNumber(int index) const
{
    if (index < 0 || index >= CStackBuffer::SIZE)
    {
        return 0.0;
    }
    if (m_stackData.m_bFloat[index])
    {
        return WordToFloat(m_stackData.m_nValue[index]);
    }
    return m_stackData.m_nValue[index];
}

// Puts the result of an API call where its first argument was and cuts the stack just above it,
// which drops the arguments. With a base of 20 and two arguments in slots 20 and 21, the result
// lands in 20 and the count becomes 21.
void CMvirtualMachine::ReturnAPI(int value)
{
    // A base equal to SIZE can occur when a call without arguments is made on a full stack; there
    // is then no slot for the result.
    if (m_nLocalBase < 0 || m_nLocalBase >= CStackBuffer::SIZE)
    {
        Fault(SCRIPT_FAULT_DATA_OVERFLOW, m_nIP, 0);
        return;
    }
    m_stackData.m_nValue[m_nLocalBase] = value;
    m_stackData.m_bFloat[m_nLocalBase] = 0;
    m_stackData.m_nCount = m_nLocalBase + 1;
}

void CMvirtualMachine::ReturnAPI(float value)
{
    if (m_nLocalBase < 0 || m_nLocalBase >= CStackBuffer::SIZE)
    {
        Fault(SCRIPT_FAULT_DATA_OVERFLOW, m_nIP, 0);
        return;
    }
    m_stackData.m_nValue[m_nLocalBase] = FloatToWord(value);
    m_stackData.m_bFloat[m_nLocalBase] = 1;
    m_stackData.m_nCount = m_nLocalBase + 1;
}

// Answers the built-in functions through ReturnAPI. Returning false means the number is unknown,
// which Run turns into a fault.
bool CMvirtualMachine::CallAPI(int number)
{
    switch (number)
    {
    case 0:
        // lrand48 yields values from 0 to 2^31 - 1, so the cast to int loses nothing.
        ReturnAPI(static_cast<int>(lrand48()));
        return true;
    case 1:
        ReturnAPI(static_cast<int>(clock()));
        return true;
    case 2:
        ReturnAPI(0);
        return true;
    case 3:
    case 4:
    {
        // The argument goes through float first, as every script number does.
        double x = 0.0;
        // Without an argument above the base x stays 0, and the sine returned is 0.
        if (m_stackData.m_nCount > m_nLocalBase && m_nLocalBase >= 0)
        {
            x = static_cast<float>(GetSlotNumber(m_nLocalBase));
        }
        if (number == 4)
        {
            // Degrees to radians: 90 * 3.1415926535 / 180 is about 1.5708, whose sine rounds to 1.
            x = x * 3.1415926535 / 180.0;
        }
        ReturnAPI(static_cast<float>(sin(x)));
        return true;
    }
    default:
        return false;
    }
}

// Rebuilds the handler ids and loop tables when the code has moved or changed length, and returns
// at once otherwise. Words rewritten in place with the same length look unchanged to this test, so
// whoever writes code has to call CodeChanged.
void CMvirtualMachine::PrepareFused()
{
    if (m_pFusedFor == m_pCode && m_nFusedSize == m_nCodeSize)
    {
        return;
    }
    BuildFusedCode(m_pCode, m_pCode ? m_nCodeSize : 0, m_bFusion, m_vFused, m_vLoop, m_vLoopAt);
    // The new number tells Run that the handler addresses in m_vThreaded belong to older ids and
    // must be made again.
    ++m_nFusedGeneration;
    m_pFusedFor = m_pCode;
    m_nFusedSize = m_nCodeSize;
}

// Turns the handler id of each code word into the address of its label, so that dispatch is a
// single indexed jump. The label addresses exist only inside Run, which is why it passes its table
// in; Run<false> alone does so, since Run<true> has labels of its own.
void CMvirtualMachine::Thread(void* const* handlers)
{
    m_vThreaded.resize(m_vFused.size());
    for (size_t i = 0; i < m_vFused.size(); ++i)
    {
        m_vThreaded[i] = handlers[m_vFused[i]];
    }
    m_nThreadedGeneration = m_nFusedGeneration;
}

// Performs one operation at m_nIP. It reads raw words and needs no PrepareFused. After a fault the
// position is -1, so further calls return here and leave the fault readable.
void CMvirtualMachine::Interpreter()
{
    if (m_nIP < 0)
    {
        return;
    }
    // Stepping by hand from the host: each step starts with the full budget.
    if (m_nHostNesting == 0)
    {
        ClearFault();
        // A negative limit means no limit. A limit of 3 lets three charged operations through and
        // faults on the fourth.
        m_nStepsLeft = m_nStepLimit < 0 ? LLONG_MAX : m_nStepLimit;
    }
    Run<true>();
}

// Calls the script function at the given address and returns its result word; a float result comes
// back as its bit pattern. The caller places the arguments from m_nLocalBase up first; they are
// gone afterwards. A fault also returns 0, so only the fault state tells it from a result of 0.
int CMvirtualMachine::Execute(int address)
{
    // Only the outermost call clears the fault and refills the budget. A call made from inside an
    // API answer goes on spending what the enclosing run has left.
    if (m_nHostNesting == 0)
    {
        ClearFault();
        m_nStepsLeft = m_nStepLimit < 0 ? LLONG_MAX : m_nStepLimit;
    }
    int entryBase = m_nLocalBase;
    int entryCall = m_stackCall.m_nCount;
    if (entryBase < 0 || entryBase > m_stackData.m_nCount)
    {
        Fault(SCRIPT_FAULT_CALL_FRAME, address, 0);
        return 0;
    }
    // Each level adds another Run to the native stack, which the script's own call stack limit
    // does not bound.
    if (m_nHostNesting >= MAX_HOST_NESTING)
    {
        Fault(SCRIPT_FAULT_HOST_NESTING, address, 0);
        m_stackData.m_nCount = entryBase;
        return 0;
    }
    // The two pushes below need two free entries, hence SIZE - 2 as the largest height allowed.
    if (entryCall < 0 || entryCall > CStackBuffer::SIZE - 2)
    {
        Fault(SCRIPT_FAULT_CALL_OVERFLOW, address, 0);
        m_stackData.m_nCount = entryBase;
        return 0;
    }
    // The same pair that a script call leaves: the base to restore, then the return position. The
    // -1 is no code position, so the return operation that pops it ends the run.
    m_stackCall.push(entryBase);
    m_stackCall.push(-1);
    m_nIP = address;
    PrepareFused();
    ++m_nHostNesting;
    Run<false>();
    --m_nHostNesting;
    // Both stacks go back to their heights at entry. m_eFault stays set, so when this call came
    // from an API answer the enclosing Run sees it and stops as well.
    if (m_eFault != SCRIPT_FAULT_NONE)
    {
        m_stackData.m_nCount = entryBase;
        m_stackCall.m_nCount = entryCall;
        m_nLocalBase = entryBase;
        m_nIP = -1;
        return 0;
    }
    // Compiled code returns with exactly its result above the entry height; other code may
    // not, and the host still gets its stacks back as they were.
    int32_t word = m_stackData.m_nCount > 0 ? m_stackData.m_nValue[m_stackData.m_nCount - 1] : 0;
    // Cutting back to entryBase also removes the arguments and the result slot, so the word has to
    // be read before this.
    m_stackData.m_nCount = entryBase;
    m_stackCall.m_nCount = entryCall;
    m_nLocalBase = entryBase;
    return word;
}

// The decode loop in two forms: with kSingleStep it leaves after one operation, otherwise it runs
// until a return to the host or a fault. Here sp and cc are the first free entries of the data and
// call stacks, base is the slot of local 0, and ip is the position of the current operation.
template <bool kSingleStep>
void CMvirtualMachine::Run()
{
    // Everything the loop touches per operation lives in locals; the members are brought up
    // to date only where someone else can look (API calls, the end, a fault).
    int32_t* code = m_pCode;
    int codeSize = m_nCodeSize;
    int32_t* const val = m_stackData.m_nValue;
    uint8_t* const flg = m_stackData.m_bFloat;
    int32_t* const cs = m_stackCall.m_nValue;
    uint8_t* const csFloat = m_stackCall.m_bFloat;
    int32_t* const arr = m_stackArray.m_nValue;
    uint8_t* const arrFloat = m_stackArray.m_bFloat;
    // Pointer-wide so that indexing needs no sign extension; every value stays in int range.
    long sp = m_stackData.m_nCount;
    long cc = m_stackCall.m_nCount;
    long base = m_nLocalBase;
    long ip = m_nIP;
    int p = ip;
    long long steps = m_nStepsLeft;
    ENUM_SCRIPT_FAULT fault = SCRIPT_FAULT_NONE;
    int detail = 0;
    const int SIZE = CStackBuffer::SIZE;

    // Plain operations first, in code order, then the fused handlers in ENUM_FUSED_OP order.
    static void* const s_dispatch[] = {
#define V3D_SCRIPT_LABEL(name, value, operands) &&op_##name,
        V3D_SCRIPT_WORD_CODES(V3D_SCRIPT_LABEL)
#undef V3D_SCRIPT_LABEL
        &&op_other,
        &&fused_load2,
        &&fused_local_add,
        &&fused_local_sub,
        &&fused_local_mul,
        &&fused_const_add,
        &&fused_const_sub,
        &&fused_const_mul,
        &&fused_const_div,
        &&fused_const_mod,
        &&fused_const_add_store,
        &&fused_const_sub_store,
        &&fused_const_mul_store,
        &&fused_const_div_store,
        &&fused_const_mod_store,
        &&fused_step_const,
        &&fused_step_local,
        &&fused_local_index,
        &&fused_add_store,
        &&fused_sub_store,
        &&fused_mul_store,
        &&fused_store_const_at_local,
        &&fused_add_element,
        &&fused_multiply_add,
        &&fused_fconst_add,
        &&fused_fconst_sub,
        &&fused_fconst_mul,
        &&fused_fconst_div,
#define V3D_FUSED_LABEL(a, b) &&fused_const2_##a##_##b,
        V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_LABEL)
#undef V3D_FUSED_LABEL
#define V3D_FUSED_LABEL(a, b) &&fused_const2_store_##a##_##b,
        V3D_SCRIPT_CONST_PAIRS(V3D_FUSED_LABEL)
#undef V3D_FUSED_LABEL
#define V3D_FUSED_LABEL(name, op) &&fused_test_local_##name,
        V3D_SCRIPT_COMPARES(V3D_FUSED_LABEL)
#undef V3D_FUSED_LABEL
#define V3D_FUSED_LABEL(name, op) &&fused_test_const_##name,
        V3D_SCRIPT_COMPARES(V3D_FUSED_LABEL)
#undef V3D_FUSED_LABEL
#define V3D_FUSED_LABEL(name, op) &&fused_for_cc_##name, &&fused_for_cl_##name, &&fused_for_lc_##name, &&fused_for_ll_##name,
        V3D_SCRIPT_COMPARES(V3D_FUSED_LABEL)
#undef V3D_FUSED_LABEL
    };
    // This checks the number of entries but not their order, which has to be kept in step with the
    // enum by hand.
    static_assert(sizeof(s_dispatch) / sizeof(s_dispatch[0]) == FUSED_COUNT, "one handler per fused id");
    // A plain operation finds its handler by subtracting the first word code, which works only if
    // the codes have no gaps.
    static_assert(FUSED_PLAIN_COUNT == V3D_SCRIPT_LAST_WORD_CODE - V3D_SCRIPT_FIRST_WORD_CODE + 1,
                  "the word codes must be contiguous");
    // Declared up here, before they hold their final values, because C++ forbids a goto past an
    // initialised variable and the fault jumps below go to the end of the function. They are set
    // again once the tables are known to be current.
    const void* const* threaded = m_vThreaded.data();
    // The loop tables in locals too: stores to the stacks could alias the vectors' members and
    // would make the compiler reload them in every handler.
    const SLoopEdge* loops = m_vLoop.data();
    const int32_t* loopAt = m_vLoopAt.data();

#define V3D_SAVE()                   \
    do                               \
    {                                \
        m_stackData.m_nCount = sp;   \
        m_stackCall.m_nCount = cc;   \
        m_nLocalBase = base;         \
        m_nIP = ip;                  \
        m_nStepsLeft = steps;        \
    } while (0)

// Faults name the position of the operation that stopped: ip, which every handler moves only
// once it can no longer fault (or names with V3D_FAULT_AT).
#define V3D_FAULT_AT(kind, what, at) \
    do                               \
    {                                \
        fault = (kind);              \
        detail = (what);             \
        p = (at);                    \
        goto faulted;                \
    } while (0)
#define V3D_FAULT(kind, what) V3D_FAULT_AT(kind, what, ip)

// Single steps decode the plain operation; runs go through the fused handler ids.
#define V3D_DISPATCH()                                                                     \
    do                                                                                     \
    {                                                                                      \
        if (kSingleStep)                                                                   \
        {                                                                                  \
            goto leave;                                                                    \
        }                                                                                  \
        goto* threaded[ip];                                                                \
    } while (0)

// The bound is the bottom of the whole data stack, not the start of the current frame.
#define V3D_NEED(n)                                       \
    do                                                    \
    {                                                     \
        if (sp < (n))                                     \
        {                                                 \
            V3D_FAULT(SCRIPT_FAULT_DATA_UNDERFLOW, 0);    \
        }                                                 \
    } while (0)

#define V3D_ROOM()                                        \
    do                                                    \
    {                                                     \
        if (sp >= SIZE)                                   \
        {                                                 \
            V3D_FAULT(SCRIPT_FAULT_DATA_OVERFLOW, 0);     \
        }                                                 \
    } while (0)

// A jump to ip + offset; backward jumps spend the step budget so that a host can bound loops.
#define V3D_JUMP_TO(offset)                                                   \
    do                                                                        \
    {                                                                         \
        int32_t d_ = (offset);                                                \
        if (d_ <= 0 && --steps < 0)                                           \
        {                                                                     \
            V3D_FAULT(SCRIPT_FAULT_STEP_LIMIT, 0);                            \
        }                                                                     \
        uint32_t t_ = static_cast<uint32_t>(ip) + static_cast<uint32_t>(d_);  \
        if (t_ >= static_cast<uint32_t>(codeSize))                            \
        {                                                                     \
            V3D_FAULT(SCRIPT_FAULT_JUMP_RANGE, 0);                            \
        }                                                                     \
        ip = static_cast<int>(t_);                                            \
    } while (0)

    if (ip < 0)
    {
        return;
    }
    // Needs a buffer with space for both guards, since the next lines write past the last code
    // word.
    if (!code || ip >= codeSize || m_nCodeCapacity < codeSize + 2)
    {
        V3D_FAULT(SCRIPT_FAULT_JUMP_RANGE, 0);
    }
    // Whatever runs off the last operation lands on these.
    code[codeSize] = K_END;
    // Two guards are needed because the last word may be an operation that takes an operand. With
    // 10 words and such an operation at 9, its operand is read from 10 and execution goes on at
    // 11.
    code[codeSize + 1] = K_END;

    if (kSingleStep)
    {
        // Unsigned on purpose: a word below the first code wraps to a huge number, so one
        // comparison rejects both ends of the range.
        unsigned slot = static_cast<unsigned>(code[ip]) - V3D_SCRIPT_FIRST_WORD_CODE;
        if (slot < FUSED_PLAIN_COUNT)
        {
            goto* s_dispatch[slot];
        }
        goto op_other;
    }
    // The fused ids must cover this code, its guards included.
    if (m_pFusedFor != code || m_nFusedSize != codeSize || m_vFused.size() != static_cast<size_t>(codeSize) + 2)
    {
        V3D_FAULT(SCRIPT_FAULT_CODE_END, 0);
    }
    if (m_nThreadedGeneration != m_nFusedGeneration)
    {
        Thread(s_dispatch);
    }
    threaded = m_vThreaded.data();
    loops = m_vLoop.data();
    loopAt = m_vLoopAt.data();
    V3D_DISPATCH();

op_K_PUSH_INT:
    V3D_ROOM();
    val[sp] = code[ip + 1];
    flg[sp] = 0;
    ++sp;
    ip += 2;
    V3D_DISPATCH();

op_K_PUSH_FLOAT:
    V3D_ROOM();
    // The operand is already the float's bit pattern; it is copied as it is and the flag alone
    // makes it a float.
    val[sp] = code[ip + 1];
    flg[sp] = 1;
    ++sp;
    ip += 2;
    V3D_DISPATCH();

op_K_POP:
    V3D_NEED(1);
    --sp;
    ++ip;
    V3D_DISPATCH();

op_K_API:
{
    int number = code[ip + 1];
    // API calls spend the budget too: a host that runs the machine from inside its answers
    // could otherwise multiply the work of one run without bound.
    if (--steps < 0)
    {
        V3D_FAULT(SCRIPT_FAULT_STEP_LIMIT, 0);
    }
    // The entry on top of the call stack must be the frame start that K_LOCAL_PRE left there.
    if (cc < 1)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    int frame = cs[cc - 1];
    if (frame < 0 || frame > sp)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    // Swaps the frame start for the caller's base, so a single call stack entry serves both before
    // and during the call.
    cs[cc - 1] = base;
    base = frame;
    int at = ip;
    // Moved on before the call, so that the saved position is the one to continue from; at keeps
    // the position of the call for fault messages.
    ip += 2;
    // CallAPI and ReturnAPI work on the members, and a nested Execute starts from them, so they
    // must be current here.
    V3D_SAVE();
    bool answered = CallAPI(number);
    // The host may have run the machine again from inside its answer.
    code = m_pCode;
    codeSize = m_nCodeSize;
    // The stack heights and the budget are read back, but not ip: a nested Execute leaves m_nIP at
    // -1, while the local still marks the operation after this call.
    sp = m_stackData.m_nCount;
    cc = m_stackCall.m_nCount;
    steps = m_nStepsLeft;
    // A nested run or ReturnAPI has already recorded this fault, so the loop ends without raising
    // another.
    if (m_eFault != SCRIPT_FAULT_NONE)
    {
        goto stopped;
    }
    if (!answered)
    {
        V3D_FAULT_AT(SCRIPT_FAULT_API_UNANSWERED, number, at);
    }
    // The answer may have changed the stacks or loaded a shorter program. A position equal to
    // codeSize is let through, since it lands on the first guard.
    if (sp < 0 || sp > SIZE || cc < 1 || cc > SIZE || !code || ip > codeSize)
    {
        V3D_FAULT_AT(SCRIPT_FAULT_CALL_FRAME, 0, at);
    }
    // The answer may have put a different buffer or length in place, so the guards are written
    // again.
    code[codeSize] = K_END;
    code[codeSize + 1] = K_END;
    if (!kSingleStep)
    {
        // Costs two comparisons if the program is unchanged; otherwise the three table pointers
        // would refer to the old program.
        PrepareFused();
        if (m_nThreadedGeneration != m_nFusedGeneration)
        {
            Thread(s_dispatch);
        }
        threaded = m_vThreaded.data();
        loops = m_vLoop.data();
        loopAt = m_vLoopAt.data();
    }
    // An answer that did not go through ReturnAPI still leaves exactly one result.
    if (sp != frame + 1)
    {
        if (frame >= SIZE)
        {
            V3D_FAULT_AT(SCRIPT_FAULT_DATA_OVERFLOW, 0, at);
        }
        // Nothing above the frame start gives int 0 as the result. If there are several values,
        // the one in the frame slot is kept, which is the first argument when the answer left the
        // stack alone.
        if (sp <= frame)
        {
            val[frame] = 0;
            flg[frame] = 0;
        }
        sp = frame + 1;
    }
    int saved = cs[--cc];
    // Checked before use because bases and return positions share this stack with whatever else
    // the code has pushed.
    if (saved < 0 || saved > SIZE)
    {
        V3D_FAULT_AT(SCRIPT_FAULT_CALL_FRAME, 0, at);
    }
    base = saved;
    V3D_DISPATCH();
}

op_K_CALL:
{
    int target = code[ip + 1];
    if (--steps < 0)
    {
        V3D_FAULT(SCRIPT_FAULT_STEP_LIMIT, 0);
    }
    if (cc < 1)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    if (cc >= SIZE)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_OVERFLOW, 0);
    }
    // The unsigned comparison also catches negative targets.
    if (static_cast<unsigned>(target) >= static_cast<unsigned>(codeSize))
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_RANGE, 0);
    }
    int frame = cs[cc - 1];
    // If a function entered from Execute calls without K_LOCAL_PRE, the top entry is the -1 that
    // Execute pushed, and the call faults here.
    if (frame < 0 || frame > sp)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    // The frame entry now holds the caller's base, and the return position, past the operand, goes
    // on top. A return pops the two in the opposite order.
    cs[cc - 1] = base;
    cs[cc] = ip + 2;
    csFloat[cc] = 0;
    ++cc;
    base = frame;
    ip = target;
    V3D_DISPATCH();
}

op_K_LOCAL_PRE:
    // Marks where the arguments of the coming call begin. With base 10 and sp 20 it pushes 20; two
    // arguments fill slots 20 and 21; K_CALL puts 10 in place of the 20, pushes its return
    // position and sets base to 20. The return writes its result to slot 20, sets sp to 21 and
    // base back to 10.
    if (cc >= SIZE)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_OVERFLOW, 0);
    }
    cs[cc] = sp;
    csFloat[cc] = 0;
    ++cc;
    ++ip;
    V3D_DISPATCH();

op_K_PARAM_INT:
    V3D_NEED(1);
    // Converts the top value where it lies, so the called function finds an int in that slot; an
    // int passes unchanged.
    if (flg[sp - 1])
    {
        val[sp - 1] = TruncateToInt(WordToFloat(val[sp - 1]));
        flg[sp - 1] = 0;
    }
    ++ip;
    V3D_DISPATCH();

op_K_PARAM_FLOAT:
    V3D_NEED(1);
    if (!flg[sp - 1])
    {
        val[sp - 1] = FloatToWord(static_cast<float>(val[sp - 1]));
        flg[sp - 1] = 1;
    }
    ++ip;
    V3D_DISPATCH();

op_RET_INT:
op_RET_FLOAT:
{
    V3D_NEED(1);
    if (base >= SIZE)
    {
        V3D_FAULT(SCRIPT_FAULT_DATA_OVERFLOW, 0);
    }
    if (cc < 2)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    // Both return operations share this handler, so the word itself is read again to learn the
    // result type.
    uint8_t toFloat = code[ip] == RET_FLOAT ? 1 : 0;
    // The value must be copied down before sp is cut, and it takes the type of the return
    // operation, not the type it had on the stack.
    val[base] = ConvertWord(val[sp - 1], flg[sp - 1], toFloat);
    flg[base] = toFloat;
    sp = base + 1;
    int back = cs[cc - 1];
    int saved = cs[cc - 2];
    cc -= 2;
    if (saved < 0 || saved > SIZE)
    {
        V3D_FAULT(SCRIPT_FAULT_CALL_FRAME, 0);
    }
    base = saved;
    // A negative position is the mark pushed by Execute. The run ends here before the budget is
    // charged, so this last return is free.
    if (back < 0)
    {
        ip = -1;
        goto stopped;
    }
    if (back >= codeSize)
    {
        V3D_FAULT(SCRIPT_FAULT_RETURN_RANGE, 0);
    }
    // Code that is not compiled can return to where it came from over and over, pushing the
    // addresses itself; returns spend the budget like calls.
    if (--steps < 0)
    {
        V3D_FAULT(SCRIPT_FAULT_STEP_LIMIT, 0);
    }
    ip = back;
    V3D_DISPATCH();
}

op_G_PTR_SET:
{
    V3D_NEED(2);
    int global = code[ip + 1];
    // The slot must lie below the index and the value on top of the stack, so the operands
    // themselves cannot be addressed as a global.
    if (static_cast<unsigned>(global) >= static_cast<unsigned>(sp - 2))
    {
        V3D_FAULT(SCRIPT_FAULT_GLOBAL_RANGE, global);
    }
    if (flg[sp - 2])
    {
        V3D_FAULT(SCRIPT_FAULT_FLOAT_INDEX, 0);
    }
    int32_t index = val[sp - 2];
    // The global's own value is the start of its array in the array store. With start 40 and
    // length 10, index 3 gives 43; index 10 fails the length test, and so does -1, which reads as
    // 4294967295. The second test covers a start value that would lead outside the store.
    uint32_t at = static_cast<uint32_t>(val[global]) + static_cast<uint32_t>(index);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nArrayLength[global]) ||
        at >= static_cast<uint32_t>(SIZE))
    {
        V3D_FAULT(SCRIPT_FAULT_INDEX_RANGE, index);
    }
    // The global's flag is the element type of its array, so the value is converted to it before
    // it is stored.
    uint8_t toFloat = flg[global];
    arr[at] = ConvertWord(val[sp - 1], flg[sp - 1], toFloat);
    arrFloat[at] = toFloat;
    sp -= 2;
    ip += 2;
    V3D_DISPATCH();
}

op_G_PTR_GET:
{
    V3D_NEED(1);
    int global = code[ip + 1];
    if (static_cast<unsigned>(global) >= static_cast<unsigned>(sp - 1))
    {
        V3D_FAULT(SCRIPT_FAULT_GLOBAL_RANGE, global);
    }
    if (flg[sp - 1])
    {
        V3D_FAULT(SCRIPT_FAULT_FLOAT_INDEX, 0);
    }
    int32_t index = val[sp - 1];
    uint32_t at = static_cast<uint32_t>(val[global]) + static_cast<uint32_t>(index);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nArrayLength[global]) ||
        at >= static_cast<uint32_t>(SIZE))
    {
        V3D_FAULT(SCRIPT_FAULT_INDEX_RANGE, index);
    }
    val[sp - 1] = arr[at];
    // The type comes from the global, not from the flag kept beside the element.
    flg[sp - 1] = flg[global];
    ip += 2;
    V3D_DISPATCH();
}

op_G_ID_SET:
{
    V3D_NEED(1);
    int global = code[ip + 1];
    // The value is taken off first so that the range test compares against the slots below it.
    --sp;
    if (static_cast<unsigned>(global) >= static_cast<unsigned>(sp))
    {
        V3D_FAULT(SCRIPT_FAULT_GLOBAL_RANGE, global);
    }
    // The slot keeps its type and the value adapts: storing int 3 in a float global stores 3.0.
    val[global] = ConvertWord(val[sp], flg[sp], flg[global]);
    ip += 2;
    V3D_DISPATCH();
}

op_G_ID_GET:
{
    int global = code[ip + 1];
    if (static_cast<unsigned>(global) >= static_cast<unsigned>(sp))
    {
        V3D_FAULT(SCRIPT_FAULT_GLOBAL_RANGE, global);
    }
    V3D_ROOM();
    val[sp] = val[global];
    flg[sp] = flg[global];
    ++sp;
    ip += 2;
    V3D_DISPATCH();
}

op_L_ID_SET:
{
    V3D_NEED(1);
    int local = code[ip + 1];
    --sp;
    int slot = base + local;
    // Two tests, because the sum alone is not enough: with base 10 a local of -3 would give slot
    // 7, which is on the stack but below the frame.
    if (static_cast<unsigned>(local) >= static_cast<unsigned>(SIZE) ||
        static_cast<unsigned>(slot) >= static_cast<unsigned>(sp))
    {
        V3D_FAULT(SCRIPT_FAULT_LOCAL_RANGE, local);
    }
    val[slot] = ConvertWord(val[sp], flg[sp], flg[slot]);
    ip += 2;
    V3D_DISPATCH();
}

op_L_ID_GET:
{
    int local = code[ip + 1];
    int slot = base + local;
    if (static_cast<unsigned>(local) >= static_cast<unsigned>(SIZE) ||
        static_cast<unsigned>(slot) >= static_cast<unsigned>(sp))
    {
        V3D_FAULT(SCRIPT_FAULT_LOCAL_RANGE, local);
    }
    V3D_ROOM();
    val[sp] = val[slot];
    flg[sp] = flg[slot];
    ++sp;
    ip += 2;
    V3D_DISPATCH();
}

// Two ints are computed as uint32_t so that overflow wraps. If either is a float, both are read as
// floats and the result is a float: int 1 plus 0.5 gives 1.5. The result replaces the lower
// operand, so the stack shrinks by one.
#define V3D_ARITHMETIC(label, intExpr, floatOp)                                  \
    label:                                                                       \
    {                                                                            \
        V3D_NEED(2);                                                             \
        int a = sp - 2;                                                          \
        if ((flg[a] | flg[a + 1]) == 0)                                          \
        {                                                                        \
            uint32_t x = static_cast<uint32_t>(val[a]);                          \
            uint32_t y = static_cast<uint32_t>(val[a + 1]);                      \
            val[a] = static_cast<int32_t>(intExpr);                              \
        }                                                                        \
        else                                                                     \
        {                                                                        \
            float x = SlotAsFloat(val, flg, a);                                  \
            float y = SlotAsFloat(val, flg, a + 1);                              \
            val[a] = FloatToWord(x floatOp y);                                   \
            flg[a] = 1;                                                          \
        }                                                                        \
        --sp;                                                                    \
        ++ip;                                                                    \
        V3D_DISPATCH();                                                          \
    }

    // The integer expressions see unsigned operands; the low 32 bits of a sum, difference or
    // product are the same for signed and unsigned numbers.
    V3D_ARITHMETIC(op_K_ADD, x + y, +)
    V3D_ARITHMETIC(op_K_SUB, x - y, -)
    V3D_ARITHMETIC(op_K_MUL, x * y, *)
#undef V3D_ARITHMETIC

op_K_DIV:
{
    V3D_NEED(2);
    int a = sp - 2;
    // Only the int branch faults on a zero divisor; a float quotient is stored as it comes out.
    if ((flg[a] | flg[a + 1]) == 0)
    {
        int32_t x = val[a];
        int32_t y = val[a + 1];
        if (y == 0)
        {
            V3D_FAULT(SCRIPT_FAULT_DIVIDE_BY_ZERO, 0);
        }
        // The one quotient that does not fit wraps, as it would in the machine's registers.
        val[a] = (y == -1) ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x / y;
    }
    else
    {
        val[a] = FloatToWord(SlotAsFloat(val, flg, a) / SlotAsFloat(val, flg, a + 1));
        flg[a] = 1;
    }
    --sp;
    ++ip;
    V3D_DISPATCH();
}

op_K_MOD:
{
    V3D_NEED(2);
    int a = sp - 2;
    int32_t x = val[a];
    int32_t y = val[a + 1];
    if (y == 0)
    {
        V3D_FAULT(SCRIPT_FAULT_MODULO_BY_ZERO, 0);
    }
    // Dividing by -1 leaves no remainder, and answering 0 directly avoids the lowest int % -1,
    // which is undefined in C++.
    val[a] = (y == -1) ? 0 : x % y;
    flg[a] = 0;
    --sp;
    ++ip;
    V3D_DISPATCH();
}

// Two ints compare exactly; with a float involved both go through float, so int 16777217 equals
// 16777216.0. The result is an int 0 or 1 even for float operands.
#define V3D_COMPARE(label, op)                                                    \
    label:                                                                        \
    {                                                                             \
        V3D_NEED(2);                                                              \
        int a = sp - 2;                                                           \
        bool r;                                                                   \
        if ((flg[a] | flg[a + 1]) == 0)                                           \
        {                                                                         \
            r = val[a] op val[a + 1];                                             \
        }                                                                         \
        else                                                                      \
        {                                                                         \
            r = SlotAsFloat(val, flg, a) op SlotAsFloat(val, flg, a + 1);         \
        }                                                                         \
        val[a] = r ? 1 : 0;                                                       \
        flg[a] = 0;                                                               \
        --sp;                                                                     \
        ++ip;                                                                     \
        V3D_DISPATCH();                                                           \
    }

    V3D_COMPARE(op_K_EQ, ==)
    V3D_COMPARE(op_K_NE, !=)
    V3D_COMPARE(op_K_LT, <)
    V3D_COMPARE(op_K_LE, <=)
    V3D_COMPARE(op_K_GT, >)
    V3D_COMPARE(op_K_GE, >=)
#undef V3D_COMPARE

#define V3D_WORDWISE(label, expr)                                                 \
    label:                                                                        \
    {                                                                             \
        V3D_NEED(2);                                                              \
        int a = sp - 2;                                                           \
        uint32_t x = static_cast<uint32_t>(val[a]);                               \
        uint32_t y = static_cast<uint32_t>(val[a + 1]);                           \
        val[a] = static_cast<int32_t>(expr);                                      \
        flg[a] = 0;                                                               \
        --sp;                                                                     \
        ++ip;                                                                     \
        V3D_DISPATCH();                                                           \
    }

    V3D_WORDWISE(op_K_AND, (x != 0 && y != 0) ? 1u : 0u)
    V3D_WORDWISE(op_K_OR, (x != 0 || y != 0) ? 1u : 0u)
    V3D_WORDWISE(op_K_BITAND, x & y)
    V3D_WORDWISE(op_K_BITXOR, x ^ y)
    V3D_WORDWISE(op_K_BITOR, x | y)
#undef V3D_WORDWISE

op_K_NOT:
    V3D_NEED(1);
    // Tests the raw word without looking at the flag: 0.0 has all bits clear and counts as zero,
    // like int 0.
    val[sp - 1] = val[sp - 1] == 0 ? 1 : 0;
    flg[sp - 1] = 0;
    ++ip;
    V3D_DISPATCH();

op_K_BITNOT:
    V3D_NEED(1);
    val[sp - 1] = ~val[sp - 1];
    flg[sp - 1] = 0;
    ++ip;
    V3D_DISPATCH();

op_K_NEG:
    V3D_NEED(1);
    if (flg[sp - 1])
    {
        // Flipping the sign bit negates a float without arithmetic, so 0.0 becomes -0.0.
        val[sp - 1] = static_cast<int32_t>(static_cast<uint32_t>(val[sp - 1]) ^ 0x80000000u);
    }
    else
    {
        // Subtracting as unsigned lets the lowest int wrap to itself instead of overflowing.
        val[sp - 1] = static_cast<int32_t>(0u - static_cast<uint32_t>(val[sp - 1]));
    }
    ++ip;
    V3D_DISPATCH();

op_K_JUMP:
    // Offsets count from the jump operation itself, not from the one after it: at position 20 an
    // offset of -5 leads to 15. An offset of 0 repeats the jump and is charged like a backward
    // one.
    V3D_JUMP_TO(code[ip + 1]);
    V3D_DISPATCH();

op_K_JZ:
    V3D_NEED(1);
    --sp;
    // The condition is popped whether or not the jump is taken, so both paths continue with the
    // same stack height.
    if (val[sp] == 0)
    {
        V3D_JUMP_TO(code[ip + 1]);
    }
    else
    {
        ip += 2;
    }
    V3D_DISPATCH();

op_K_JNZ:
    V3D_NEED(1);
    --sp;
    if (val[sp] != 0)
    {
        V3D_JUMP_TO(code[ip + 1]);
    }
    else
    {
        ip += 2;
    }
    V3D_DISPATCH();

#include "engine/script/fused_handlers.inl"

// Tokens without a meaning as operations are skipped like any unknown word.
op_K_FUNCTION:
// The dispatch table takes the address of a label for each word code, so these labels must exist
// even though they share one handler.
op_K_RETURN:
op_K_ARRAY:
op_K_GLOBAL:
op_K_LOCAL:
op_K_ASSIGN:
op_K_INT:
op_K_FLOAT:
op_K_STRING:
op_K_IF:
op_K_ELSE:
op_K_DO:
op_K_WHILE:
op_K_FOR:
op_K_BREAK:
op_K_CONTINUE:
op_other:
    // The position tells an end guard from an unknown word: inside the code the word is skipped,
    // past the last one the run faults.
    if (ip >= codeSize)
    {
        V3D_FAULT(SCRIPT_FAULT_CODE_END, 0);
    }
    ++ip;
    V3D_DISPATCH();

leave:
stopped:
    V3D_SAVE();
    return;

faulted:
    // Saving must come first: it writes ip into m_nIP, and Fault then sets that to -1. The other
    // way round the machine would look ready to go on.
    V3D_SAVE();
    Fault(fault, p, detail);

#undef V3D_SAVE
#undef V3D_FAULT
#undef V3D_FAULT_AT
#undef V3D_DISPATCH
#undef V3D_NEED
#undef V3D_ROOM
#undef V3D_JUMP_TO
}

// Emits both forms here, where the body and the handlers it includes are visible.
template void CMvirtualMachine::Run<true>();
template void CMvirtualMachine::Run<false>();

} // namespace Vantor3D
