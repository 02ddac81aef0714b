/*
 * Keeps one fused and one plain compiler alive across all inputs and traps when RunCompilerInput
 * reports a broken promise.
 */
#include "fuzz/script/script_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vantor3D::CMscript* s_pFused = new Vantor3D::CMscript("fuzz.vs");
    static Vantor3D::CMscript* s_pPlain = new Vantor3D::CMscript("fuzz.vs");
    if (!ScriptFuzz::RunCompilerInput(*s_pFused, *s_pPlain, data, size))
    {
        __builtin_trap();
    }
    return 0;
}
