#pragma once
// Wood pictures that tile in both directions: the table's planks and the bowl's turned wood.

#include "tools/dicegen/image.h"

namespace DiceGen
{

// size x size table top of four planks with the grain along x, seams and butt joints included.
SImage MakeTableWood(int size);
// size x size darker, finer wood with the grain along x and no seams, for the bowl.
SImage MakeBowlWood(int size);

} // namespace DiceGen
