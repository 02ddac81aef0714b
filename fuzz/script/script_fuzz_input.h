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
// a step budget so that endless loops end. One compiler serves every input, as a host would
// reuse it: recompiling must start clean.
inline bool RunCompilerInput(Vantor3D::CMscript& script, const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
    {
        return true;
    }
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(NoFiles);
    bool kept = true;
    script.SetStepLimit(20000);
    if (!script.CompileSource(reinterpret_cast<const char*>(data), static_cast<int>(size)))
    {
        kept = script.m_nCodeSize == 0 && script.FindFunction("rand") == 0;
        Vantor3D::SetHostFileReader(previous);
        return kept;
    }
    int before = script.m_stackData.m_nCount;
    for (int number = Vantor3D::CMvirtualMachine::NUM_BUILTIN_API; number < script.GetNumFunctions() && kept; ++number)
    {
        const Vantor3D::CFuncEntry* entry = script.GetFuncEntry(number);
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
        int32_t result = 0;
        kept = script.CallFunctionArgs(&result, script.GetFunctionName(number), args.data(),
                                       static_cast<int>(args.size())) == number;
        // Every run, faulted or not, gives the stacks back.
        kept = kept && script.m_stackData.m_nCount == before && script.m_stackCall.m_nCount == 0;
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

// The machine on arbitrary code. Most input bytes become real operation codes with small
// operands, so that the fuzzer spends its time in plausible programs; raw words still appear.
// The machine starts with a few globals and two arrays, as compiled code would find them.
inline bool RunMachineInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 16 * 1024)
    {
        return true;
    }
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
    if (code.empty())
    {
        return true;
    }
    CFuzzHost vm;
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
        return false;
    }
    int address = data[0] % static_cast<int>(code.size());
    vm.m_nLocalBase = vm.m_stackData.m_nCount;
    vm.m_stackData.push(3);
    vm.m_stackData.push(-2.0f);
    vm.Execute(address);
    if (vm.m_stackData.m_nCount != 4 || vm.m_stackCall.m_nCount != 0 || vm.m_nLocalBase != 4)
    {
        return false;
    }
    // And single steps from wherever the host points.
    vm.m_nIP = address;
    for (int i = 0; i < 64 && vm.m_nIP >= 0; ++i)
    {
        vm.Interpreter();
    }
    return vm.m_stackData.m_nCount >= 0 && vm.m_stackData.m_nCount <= Vantor3D::CStackBuffer::SIZE &&
           vm.m_stackCall.m_nCount >= 0 && vm.m_stackCall.m_nCount <= Vantor3D::CStackBuffer::SIZE;
}

} // namespace ScriptFuzz
