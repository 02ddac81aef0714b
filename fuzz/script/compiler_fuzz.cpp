#include "fuzz/script/script_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vantor3D::CMscript* s_pScript = new Vantor3D::CMscript("fuzz.vs");
    if (!ScriptFuzz::RunCompilerInput(*s_pScript, data, size))
    {
        __builtin_trap();
    }
    return 0;
}
