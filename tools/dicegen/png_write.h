#pragma once
// 8-bit RGBA to PNG through libpng, for previews of generated pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace DiceGen
{

// rgba: width x height texels, rows top first.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);

} // namespace DiceGen
