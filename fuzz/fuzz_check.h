#pragma once
// The fuzzers' own assertion: a broken promise ends the run with the input that broke it, where
// libFuzzer keeps it as a crash.

#include <cstdlib>

inline void Check(bool ok)
{
    if (!ok)
    {
        abort();
    }
}
