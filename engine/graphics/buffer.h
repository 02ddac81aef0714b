#pragma once
// Stateless pixel-block operations on tightly packed images: clipped rectangle copies, row
// flips and red/blue swaps.

#include "engine/math/color.h"

namespace Vantor3D
{

class CBuffer
{
public:
    CBuffer() = delete;

    // Copies [srcX0, srcX1) x [srcY0, srcY1) of src so that its corner lands at (dstX, dstY),
    // clipped to both images. Null images or non-positive sizes copy nothing.
    static void CopyBlockEx(void* dst, int dstWidth, int dstHeight, int dstX, int dstY, const void* src, int srcWidth,
                            int srcHeight, int srcX0, int srcY0, int srcX1, int srcY1, int bytesPerPixel);
    // Row i trades places with row height - 1 - i.
    static void FlipY(void* buffer, int width, int height, int bytesPerPixel);
    static void SwapR_B(ColorRGBA* pixels, int width, int height);
};

} // namespace Vantor3D
