#pragma once
// The die as drawn: a cube of edge 1 with rounded edges and corners, in Y-up model space.
//
// The engine draws a die with a quarter turn about X after the body's rotation (model y is the
// body's z), and reads the face of a die from which body axis points up: +Z 1, -Z 6, +X 3,
// -X 4, +Y 5, -Y 2. In model space that puts 1 on +y, 6 on -y, 3 on +x, 4 on -x, 5 on -z and
// 2 on +z; each side's texture coordinates lie in the cell of its face in the dice texture.

#include "tools/dicegen/mesh_data.h"

namespace DiceGen
{

// The face shown by the model side whose outward normal is the model axis (axis 0..2 for x, y,
// z; sign +1 or -1).
int DieFaceOnModelSide(int axis, int sign);

// edge: the cube's edge; radius: the rounding of edges and corners; steps: segments across each
// rounded edge (the flat part takes as many again).
SMeshData MakeDieMesh(float edge, float radius, int steps);

} // namespace DiceGen
