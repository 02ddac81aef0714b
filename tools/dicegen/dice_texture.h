#pragma once
// The two dice textures: 512 x 256 pictures in 128-pixel cells, one die face per cell, each
// face's picture the 100 x 100 square set 14 pixels into its cell (the app cuts faces for its
// 2D history rows out of exactly that square).

#include "tools/dicegen/image.h"

namespace DiceGen
{

constexpr int kDiceTexWidth = 512;
constexpr int kDiceTexHeight = 256;
constexpr int kDiceCell = 128;
constexpr int kDiceFaceInset = 14;
constexpr int kDiceFaceSize = 100;

// Top-left corner of the cell of a face, x from the left and y from the top of the picture:
// 0 and 1 share the first cell; anything outside 0..6 gets the blank cell at (384, 0).
void DiceFaceCell(int face, int& x, int& y);

enum ENUM_DICE_STYLE
{
    // Ivory with black pips, the one and the four red, as the traditional dice are.
    DICE_STYLE_IVORY = 0,
    // Lacquered blue with white pips and a gold one and four.
    DICE_STYLE_BLUE = 1,
};

SImage MakeDiceTexture(ENUM_DICE_STYLE style);

// Pip centres of a face in the 100 x 100 square's own pixels, and their radius.
struct SPip
{
    float x;
    float y;
    float radius;
};
int DicePips(int face, SPip out[6]);

} // namespace DiceGen
