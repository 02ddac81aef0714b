/*
 * Paints the texture atlas of a die. MakeDiceTexture first fills all eight 128-pixel cells with
 * blank faces, then paints faces 1 to 6 over their own cells, so the second pass must follow the
 * first. PaintCell computes each pixel from the style's body colour, a noise grain and a soft
 * highlight, then lays on the pips that DicePips lists. Pip positions are relative to the inset
 * face square, while the grain follows whole-picture coordinates.
 */
#include "tools/dicegen/dice_texture.h"

#include <cmath>

namespace DiceGen
{

// MakeDieMesh takes its texture coordinates from this same table, so a cell moved here moves in
// the picture and on the model together.
void DiceFaceCell(int face, int& x, int& y)
{
    switch (face)
    {
    case 0:
    case 1:
        x = 0;
        y = 0;
        break;
    case 2:
        x = 0;
        y = 128;
        break;
    case 3:
        x = 128;
        y = 128;
        break;
    case 4:
        x = 384;
        y = 128;
        break;
    case 5:
        x = 256;
        y = 128;
        break;
    case 6:
        x = 256;
        y = 0;
        break;
    default:
        x = 384;
        y = 0;
        break;
    }
}

// Fills out from the front and returns how many entries were written; the rest stay untouched. A
// face outside 1..6 gives 0, which is how blank cells get no pips.
int DicePips(int face, SPip out[6])
{
    // Three columns and rows at a quarter, a half and three quarters of the square.
    const float lo = 25.0f;
    const float mid = 50.0f;
    const float hi = 75.0f;
    const float r = 10.5f;
    int n = 0;
    auto add = [&](float x, float y, float radius) { out[n++] = {x, y, radius}; };
    switch (face)
    {
    case 1:
        // The single pip is the big one.
        add(mid, mid, 19.0f);
        break;
    case 2:
        add(hi, lo, r);
        add(lo, hi, r);
        break;
    case 3:
        add(hi, lo, r);
        add(mid, mid, r);
        add(lo, hi, r);
        break;
    case 4:
        add(lo, lo, r);
        add(hi, lo, r);
        add(lo, hi, r);
        add(hi, hi, r);
        break;
    case 5:
        add(lo, lo, r);
        add(hi, lo, r);
        add(mid, mid, r);
        add(lo, hi, r);
        add(hi, hi, r);
        break;
    case 6:
        for (int i = 0; i < 3; ++i)
        {
            // Rows fall at 22, 50 and 78. With radius 10 that leaves 8 pixels between neighbouring
            // pips in a column.
            add(30.0f, 22.0f + 28.0f * float(i), r - 0.5f);
            add(70.0f, 22.0f + 28.0f * float(i), r - 0.5f);
        }
        break;
    default:
        break;
    }
    return n;
}

namespace
{

struct SStyle
{
    SColor body;
    SColor pip;
    // Used for faces 1 and 4 only.
    SColor pipRed;
    uint32_t seed;
};

// Any value other than DICE_STYLE_BLUE gets the ivory colours.
SStyle StyleOf(ENUM_DICE_STYLE style)
{
    if (style == DICE_STYLE_BLUE)
    {
        return {{0.10f, 0.22f, 0.58f, 1.0f}, {0.96f, 0.96f, 0.94f, 1.0f}, {0.98f, 0.78f, 0.22f, 1.0f}, 0xB10Eu};
    }
    return {{0.95f, 0.91f, 0.80f, 1.0f}, {0.06f, 0.05f, 0.05f, 1.0f}, {0.78f, 0.06f, 0.07f, 1.0f}, 0x1702u};
}

// Coverage of a disc over one pixel, from 4 x 4 samples: smooth edges at every mip level.
float DiscCoverage(float px, float py, float cx, float cy, float r)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
    {
        for (int sx = 0; sx < 4; ++sx)
        {
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, so coverage comes in steps of
            // 1/16.
            const float x = px + (float(sx) + 0.5f) / 4.0f - cx;
            const float y = py + (float(sy) + 0.5f) / 4.0f - cy;
            if (x * x + y * y <= r * r)
            {
                ++inside;
            }
        }
    }
    return float(inside) / 16.0f;
}

void PaintCell(SImage& image, int cellX, int cellY, int face, const SStyle& style)
{
    SPip pips[6];
    const int count = DicePips(face, pips);
    const bool red = face == 1 || face == 4;
    for (int y = 0; y < kDiceCell; ++y)
    {
        for (int x = 0; x < kDiceCell; ++x)
        {
            // Divided by 16 below, the 512 x 256 picture spans 32 x 16 lattice cells, the very
            // periods passed, so the grain runs on across cell borders and wraps at the picture's
            // edges.
            const float gx = float(cellX + x);
            const float gy = float(cellY + y);
            // A faint mottle keeps the surface from looking like flat plastic.
            const float grain = TileFbm2(gx / 16.0f, gy / 16.0f, 32, 16, 3, style.seed) - 0.5f;
            // Slightly lighter towards the middle of the face, as a soft highlight.
            const float dx = (float(x) - 64.0f) / 64.0f;
            const float dy = (float(y) - 64.0f) / 64.0f;
            // 1.05 at the cell's centre, falling to 1.0 at 64 pixels out and beyond.
            const float glow = 1.0f + 0.05f * (1.0f - Clamp01(dx * dx + dy * dy));
            SColor c = Scale(style.body, glow * (1.0f + 0.06f * grain));
            // Negative in the margin around the face square. A pip at 50 lands on cell pixel 64,
            // the middle.
            const float fx = float(x - kDiceFaceInset);
            const float fy = float(y - kDiceFaceInset);
            for (int i = 0; i < count; ++i)
            {
                const SPip& p = pips[i];
                const float cover = DiscCoverage(fx, fy, p.x, p.y, p.radius);
                if (cover <= 0.0f)
                {
                    continue;
                }
                // A drilled pip: darker at its upper-left rim, where the hollow is in shadow.
                const float ox = (fx + 0.5f - p.x) / p.radius;
                const float oy = (fy + 0.5f - p.y) / p.radius;
                // Runs from 0.8 at the upper left through 0.9 at the pip's centre to 1.0 at the
                // lower right.
                const float shade = 0.8f + 0.2f * Clamp01(0.5f + 0.5f * (ox + oy));
                const SColor ink = Scale(red ? style.pipRed : style.pip, shade);
                c = Mix(c, ink, cover);
            }
            c.a = 1.0f;
            image.At(cellX + x, cellY + y) = c;
        }
    }
}

} // namespace

SImage MakeDiceTexture(ENUM_DICE_STYLE styleKind)
{
    const SStyle style = StyleOf(styleKind);
    SImage image(kDiceTexWidth, kDiceTexHeight, style.body);
    // The unused cell at (128, 0) and the "no face" cell at (384, 0) stay plain faces.
    for (int cy = 0; cy < kDiceTexHeight; cy += kDiceCell)
    {
        for (int cx = 0; cx < kDiceTexWidth; cx += kDiceCell)
        {
            PaintCell(image, cx, cy, 0, style);
        }
    }
    // PaintCell overwrites every pixel of its cell, so nothing of the blank face shows through.
    for (int face = 1; face <= 6; ++face)
    {
        int x = 0;
        int y = 0;
        DiceFaceCell(face, x, y);
        PaintCell(image, x, y, face, style);
    }
    return image;
}

} // namespace DiceGen
