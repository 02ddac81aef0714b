#pragma once
// The script language's stack machine: word code, three typed stacks, calls between script
// functions and API functions answered by the host, and the five built-in API functions.
//
// The machine is meant to run untrusted code: every stack access, array index, division, jump
// and call target is checked, and anything out of bounds stops the machine with a fault the
// host reads through GetFault() / GetFaultText(), never with a write outside a buffer.

#include <cstdint>
#include <vector>

#include "engine/script/fused_code.h"
#include "engine/script/opcodes.h"
#include "engine/script/stack_buffer.h"

namespace Vantor3D
{

enum ENUM_SCRIPT_FAULT
{
    SCRIPT_FAULT_NONE = 0,
    SCRIPT_FAULT_DATA_OVERFLOW,
    SCRIPT_FAULT_DATA_UNDERFLOW,
    SCRIPT_FAULT_CALL_OVERFLOW,
    SCRIPT_FAULT_CALL_FRAME,
    SCRIPT_FAULT_DIVIDE_BY_ZERO,
    SCRIPT_FAULT_MODULO_BY_ZERO,
    SCRIPT_FAULT_FLOAT_INDEX,
    SCRIPT_FAULT_INDEX_RANGE,
    SCRIPT_FAULT_GLOBAL_RANGE,
    SCRIPT_FAULT_LOCAL_RANGE,
    SCRIPT_FAULT_JUMP_RANGE,
    SCRIPT_FAULT_CALL_RANGE,
    SCRIPT_FAULT_RETURN_RANGE,
    SCRIPT_FAULT_CODE_END,
    SCRIPT_FAULT_API_UNANSWERED,
    SCRIPT_FAULT_STEP_LIMIT,
    SCRIPT_FAULT_HOST_NESTING,
};

class CMvirtualMachine
{
public:
    enum SCRIPT_TOKEN
    {
#define V3D_SCRIPT_ENUM(name, code, operands) name = code,
        V3D_SCRIPT_TOKENS(V3D_SCRIPT_ENUM)
#undef V3D_SCRIPT_ENUM
    };

    enum
    {
        CODE_GROWTH = 1024,
        LOCAL_NAME_SIZE = 1024,
        NUM_BUILTIN_API = 5,
        // Hosts may call back into the machine from CallAPI; this bounds that recursion.
        MAX_HOST_NESTING = 32,
        FAULT_TEXT_SIZE = 128,
    };

    // One built-in API function: its name and parameter count (-1: any number).
    struct SFuncAPI
    {
        const char* m_strName;
        int m_numParam;
    };
    static const SFuncAPI s_funcAPIs[NUM_BUILTIN_API];

    CMvirtualMachine();
    virtual ~CMvirtualMachine();
    CMvirtualMachine(const CMvirtualMachine&) = delete;
    CMvirtualMachine& operator=(const CMvirtualMachine&) = delete;

    // Empties the code; stacks and globals are left as they are.
    virtual void Init();
    // Answers API function number; the arguments are the data slots from m_nLocalBase to the
    // top, and the answer is given with ReturnAPI. False (stack untouched) for a number this
    // machine does not know.
    virtual bool CallAPI(int number);

    // Runs the one operation at m_nIP.
    void Interpreter();
    // Runs the function at address with a new frame (the caller has set m_nLocalBase and
    // pushed the arguments) until it returns; the word of its result, or 0 after a fault.
    // Either way the stacks are back where they were before the arguments were pushed.
    int Execute(int address);

    // The argument slots are replaced by value.
    void ReturnAPI(int value);
    void ReturnAPI(float value);

    // The sum of the code words, wrapping at 32 bits.
    int CheckSumCode() const;

    // Replaces the code with count words (hosts that build code themselves, tests, fuzzers).
    bool LoadCode(const int32_t* words, int count);
    // Appends one word, growing the code as needed; false when the code cannot grow.
    bool AppendWord(int32_t word);
    // Global slot global holds an array of length elements (0: not an array). Element accesses
    // outside it fault.
    void SetArrayLength(int global, int length);
    int GetArrayLength(int global) const;

    // The machine runs fused handlers for common runs of operations (see fused_code.h); they
    // are worked out again whenever the code's size or buffer changes. A host that rewrites
    // words of the code in place calls CodeChanged() before the next run.
    void CodeChanged() { m_nFusedSize = -1; }
    // Plain operations only (for comparing the two, and for tests); on by default.
    void SetFusion(bool on)
    {
        m_bFusion = on;
        CodeChanged();
    }

    // Backward jumps, calls, returns into the code and API calls a run may take before it
    // faults (host calls back into the machine share the budget of the outermost run);
    // negative for no limit.
    void SetStepLimit(long long steps) { m_nStepLimit = steps; }

    ENUM_SCRIPT_FAULT GetFault() const { return m_eFault; }
    // A readable description of the last fault ("" when there is none).
    const char* GetFaultText() const { return m_strFault; }
    // The code position of the operation that faulted, -1 when none did.
    int GetFaultIP() const { return m_nFaultIP; }
    void ClearFault();

    // The data slot at index as a number of its own type; float slots are widened.
    double GetSlotNumber(int index) const;

    int m_nCodeSize = 0;
    int m_nCodeCapacity = 0;
    int32_t* m_pCode = nullptr;
    int m_nIP = -1;
    int m_nLocalBase = 0;
    int m_nLocalNameUsed = 0;
    char m_localName[LOCAL_NAME_SIZE];
    CStackBuffer m_stackArray;
    CStackBuffer m_stackData;
    CStackBuffer m_stackCall;

protected:
    // Grows the code so that it holds at least words words and two more for the end guards.
    bool ReserveCode(int words);
    // Stops the machine with a fault at code position ip.
    void Fault(ENUM_SCRIPT_FAULT fault, int ip, int detail);

private:
    // The decode loop. A single step runs one operation; otherwise it runs until m_nIP turns
    // negative or a fault stops it.
    template <bool kSingleStep>
    void Run();

    // The fused handler ids are brought up to date with the code.
    void PrepareFused();
    // The handler addresses for the fused ids, from the decode loop's table.
    void Thread(void* const* handlers);

    int m_nArrayLength[CStackBuffer::SIZE];
    std::vector<uint8_t> m_vFused;
    std::vector<SLoopEdge> m_vLoop;
    std::vector<int32_t> m_vLoopAt;
    // The handlers' addresses for m_vFused, filled by the decode loop (only it knows them).
    std::vector<const void*> m_vThreaded;
    unsigned m_nFusedGeneration = 0;
    unsigned m_nThreadedGeneration = ~0u;
    const int32_t* m_pFusedFor = nullptr;
    int m_nFusedSize = -1;
    bool m_bFusion = true;
    long long m_nStepLimit = -1;
    long long m_nStepsLeft = -1;
    int m_nHostNesting = 0;
    ENUM_SCRIPT_FAULT m_eFault = SCRIPT_FAULT_NONE;
    int m_nFaultIP = -1;
    char m_strFault[FAULT_TEXT_SIZE];
};

} // namespace Vantor3D
