#pragma once
// A small ustar writer: regular files only, every header field fixed (mode 0644, owner 0,
// time 0), entries in the order given, so a package is the same bytes on every build.

#include <cstdint>
#include <string>
#include <vector>

namespace DiceGen
{

struct STarEntry
{
    // Path inside the archive, '/' separated, without a leading "./"; at most 100 bytes,
    // because the engine's reader looks at the name field only.
    std::string name;
    std::vector<uint8_t> data;
};

// The archive, ending in the two zero blocks. False (and out untouched) when a name is empty,
// too long for the name field or holds a zero byte, or a file is too large for the size field.
bool WriteTar(const std::vector<STarEntry>& entries, std::vector<uint8_t>& out, std::string* error = nullptr);

} // namespace DiceGen
