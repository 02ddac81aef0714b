#pragma once
// What the two script fuzz targets do with one input, shared with the regression test that
// replays the inputs they once failed on (tests/fixtures/script). Each returns false when the
// machine broke a promise to its host; memory faults are for the sanitizers to catch.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/io/host_file.h"
#include "engine/script/script.h"
#include "engine/script/virtual_machine.h"

namespace ScriptFuzz
{

// Includes must not reach the file system from a fuzzer.
inline bool NoFiles(const char*, std::vector<unsigned char>&)
{
    return false;
}

// The compiler on arbitrary source; whatever compiles is then run, function by function, with
// a step budget so that endless loops end, once with fused handlers and once with plain
// operations only: both must give the same results, faults and globals. The two compilers
// serve every input, as a host would reuse them: recompiling must start clean.
inline bool RunCompilerInput(Vantor3D::CMscript& fused, Vantor3D::CMscript& plain, const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
    {
        return true;
    }
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(NoFiles);
    fused.SetFusion(true);
    plain.SetFusion(false);
    fused.SetStepLimit(20000);
    plain.SetStepLimit(20000);
    bool compiled = fused.CompileSource(reinterpret_cast<const char*>(data), static_cast<int>(size));
    bool kept = compiled == plain.CompileSource(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!compiled || !kept)
    {
        kept = kept && fused.m_nCodeSize == 0 && fused.FindFunction("rand") == 0;
        Vantor3D::SetHostFileReader(previous);
        return kept;
    }
    int before = fused.m_stackData.m_nCount;
    kept = fused.m_nCodeSize == plain.m_nCodeSize && before == plain.m_stackData.m_nCount;
    for (int number = Vantor3D::CMvirtualMachine::NUM_BUILTIN_API; number < fused.GetNumFunctions() && kept; ++number)
    {
        const Vantor3D::CFuncEntry* entry = fused.GetFuncEntry(number);
        if (!entry || entry->m_nAddress < 0)
        {
            continue;
        }
        std::vector<Vantor3D::SScriptArg> args(entry->m_vParamType.size());
        for (size_t i = 0; i < args.size(); ++i)
        {
            args[i].m_fValue = static_cast<double>(i) + 1.0;
            args[i].m_bFloat = entry->m_vParamType[i] != 0;
        }
        int32_t fusedResult = 0;
        int32_t plainResult = 0;
        const char* name = fused.GetFunctionName(number);
        int count = static_cast<int>(args.size());
        kept = fused.CallFunctionArgs(&fusedResult, name, args.data(), count) == number &&
               plain.CallFunctionArgs(&plainResult, name, args.data(), count) == number;
        kept = kept && fusedResult == plainResult && fused.GetFault() == plain.GetFault() &&
               fused.GetFaultIP() == plain.GetFaultIP();
        // Every run, faulted or not, gives the stacks back.
        kept = kept && fused.m_stackData.m_nCount == before && fused.m_stackCall.m_nCount == 0 &&
               plain.m_stackData.m_nCount == before && plain.m_stackCall.m_nCount == 0;
        for (int g = 0; g < before && kept; ++g)
        {
            kept = fused.m_stackData.m_nValue[g] == plain.m_stackData.m_nValue[g] &&
                   fused.m_stackData.m_bFloat[g] == plain.m_stackData.m_bFloat[g];
        }
        kept = kept && memcmp(fused.m_stackArray.m_nValue, plain.m_stackArray.m_nValue,
                              sizeof(int32_t) * static_cast<size_t>(fused.m_stackArray.m_nCount)) == 0;
    }
    Vantor3D::SetHostFileReader(previous);
    return kept;
}

// A host that answers one extra API function by calling back into the machine.
class CFuzzHost : public Vantor3D::CMvirtualMachine
{
public:
    bool CallAPI(int number) override
    {
        if (number == 5)
        {
            int base = m_nLocalBase;
            int count = m_stackData.m_nCount;
            int target = count > base ? m_stackData.m_nValue[base] : 0;
            m_nLocalBase = count;
            int inner = Execute(target);
            m_nLocalBase = base;
            ReturnAPI(inner);
            return true;
        }
        // rand and clock would make runs differ.
        if (number == 0 || number == 1)
        {
            ReturnAPI(4);
            return true;
        }
        return CMvirtualMachine::CallAPI(number);
    }
};

// What one run left behind, for comparing the fused and the plain machine.
struct SMachineOutcome
{
    int32_t m_nResult = 0;
    Vantor3D::ENUM_SCRIPT_FAULT m_eFault = Vantor3D::SCRIPT_FAULT_NONE;
    int m_nFaultIP = -1;
    std::vector<int32_t> m_vData;
    std::vector<int32_t> m_vArray;
    bool m_bKept = true;

    bool operator==(const SMachineOutcome& other) const
    {
        return m_nResult == other.m_nResult && m_eFault == other.m_eFault && m_nFaultIP == other.m_nFaultIP &&
               m_vData == other.m_vData && m_vArray == other.m_vArray && m_bKept == other.m_bKept;
    }
};

// Most input bytes become real operation codes with small operands, so that the fuzzer spends
// its time in plausible programs; raw words still appear.
inline std::vector<int32_t> DecodeMachineInput(const uint8_t* data, size_t size)
{
    const int first = Vantor3D::CMvirtualMachine::K_PUSH_INT;
    const int count = V3D_SCRIPT_LAST_WORD_CODE - V3D_SCRIPT_FIRST_WORD_CODE + 1;
    std::vector<int32_t> code;
    size_t at = 1;
    while (at < size)
    {
        uint8_t selector = data[at++];
        if (selector < 224)
        {
            int op = first + selector % count;
            code.push_back(op);
            if (Vantor3D::ScriptOperandCount(op) == 1 && at < size)
            {
                code.push_back(static_cast<int8_t>(data[at++]));
            }
        }
        else if (at + 4 <= size)
        {
            int32_t word;
            memcpy(&word, data + at, sizeof(word));
            at += 4;
            code.push_back(word);
        }
    }
    return code;
}

// One run of code from address on a machine that starts with a few globals and two arrays,
// as compiled code would find them.
inline SMachineOutcome RunMachineOnce(const std::vector<int32_t>& code, int address, bool fusion)
{
    SMachineOutcome outcome;
    CFuzzHost vm;
    vm.SetFusion(fusion);
    vm.SetStepLimit(5000);
    // Globals: an int, a float, and two arrays of 4 and 8 elements in slots 2 and 3.
    vm.m_stackData.push(7);
    vm.m_stackData.push(1.5f);
    vm.m_stackData.push(0);
    vm.m_stackData.push(4);
    vm.m_stackArray.m_nCount = 12;
    vm.SetArrayLength(2, 4);
    vm.SetArrayLength(3, 8);
    if (!vm.LoadCode(code.data(), static_cast<int>(code.size())))
    {
        outcome.m_bKept = false;
        return outcome;
    }
    vm.m_nLocalBase = vm.m_stackData.m_nCount;
    vm.m_stackData.push(3);
    vm.m_stackData.push(-2.0f);
    outcome.m_nResult = vm.Execute(address);
    outcome.m_eFault = vm.GetFault();
    outcome.m_nFaultIP = vm.GetFaultIP();
    outcome.m_bKept = vm.m_stackData.m_nCount == 4 && vm.m_stackCall.m_nCount == 0 && vm.m_nLocalBase == 4;
    for (int i = 0; i < vm.m_stackData.m_nCount; ++i)
    {
        outcome.m_vData.push_back(vm.m_stackData.m_nValue[i]);
        outcome.m_vData.push_back(vm.m_stackData.m_bFloat[i]);
    }
    outcome.m_vArray.assign(vm.m_stackArray.m_nValue, vm.m_stackArray.m_nValue + 12);
    // And single steps from wherever the host points.
    vm.m_nIP = address;
    for (int i = 0; i < 64 && vm.m_nIP >= 0; ++i)
    {
        vm.Interpreter();
    }
    outcome.m_bKept = outcome.m_bKept && vm.m_stackData.m_nCount >= 0 &&
                      vm.m_stackData.m_nCount <= Vantor3D::CStackBuffer::SIZE && vm.m_stackCall.m_nCount >= 0 &&
                      vm.m_stackCall.m_nCount <= Vantor3D::CStackBuffer::SIZE;
    return outcome;
}

// The machine on arbitrary code, with fused handlers and with plain operations only: both
// must keep the host's stacks and leave the same results behind.
inline bool RunMachineInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 16 * 1024)
    {
        return true;
    }
    std::vector<int32_t> code = DecodeMachineInput(data, size);
    if (code.empty())
    {
        return true;
    }
    int address = data[0] % static_cast<int>(code.size());
    SMachineOutcome fused = RunMachineOnce(code, address, true);
    SMachineOutcome plain = RunMachineOnce(code, address, false);
    return fused.m_bKept && fused == plain;
}

} // namespace ScriptFuzz
