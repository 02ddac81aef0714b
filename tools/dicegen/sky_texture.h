#pragma once
// The six faces of the calm sky box. Every texel is painted from its direction alone, so
// neighbouring faces agree along their shared edges.

#include <array>

#include "tools/dicegen/image.h"

namespace DiceGen
{

// The unit direction, in the cube map's own space, of the centre of texel (x, y) of a face
// (0..5: +X, -X, +Y, -Y, +Z, -Z), rows from the first stored row, as GL samples cube maps.
void CubeTexelDirection(int face, float x, float y, int size, float dir[3]);

// The sky's colour towards a world direction (z up).
SColor SkyColor(float x, float y, float z);

// Faces in the order +X, -X, +Y, -Y, +Z, -Z, rows in stored order. The render engine draws the
// cube turned a quarter about X (world z = -cube y), and the faces are painted for that.
std::array<SImage, 6> MakeSkyFaces(int size);

} // namespace DiceGen
