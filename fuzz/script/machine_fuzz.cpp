/*
 * Traps when RunMachineInput finds the fused and plain runs disagreeing.
 */
#include "fuzz/script/script_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptFuzz::RunMachineInput(data, size))
    {
        __builtin_trap();
    }
    return 0;
}
