#pragma once
// A readable listing of word code, one operation a line: position, name, operand, and for
// jumps the position they continue at.

#include <cstdint>
#include <string>

namespace Vantor3D
{

std::string DisassembleCode(const int32_t* code, int size);

} // namespace Vantor3D
