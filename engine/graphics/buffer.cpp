/*
 * Copies, flips and recolours pixel blocks whose rows follow each other without padding.
 * CopyBlockEx first cuts the request down to a rectangle inside both images and only then touches
 * memory; FlipY and SwapR_B work in place. Sizes are taken on trust, so the caller's buffers must
 * be at least as large as stated.
 */
#include "engine/graphics/buffer.h"

#include <cstring>
#include <vector>

namespace Vantor3D
{

void CBuffer::CopyBlockEx(void* dst, int dstWidth, int dstHeight, int dstX, int dstY, const void* src, int srcWidth,
                          int srcHeight, int srcX0, int srcY0, int srcX1, int srcY1, int bytesPerPixel)
{
    if (!dst || !src || dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || bytesPerPixel <= 0)
    {
        return;
    }
    if (dstX >= dstWidth || dstY >= dstHeight || srcX0 >= srcWidth || srcY0 >= srcHeight)
    {
        return;
    }
    // Both corners move together, so each remaining pixel still lands where it was meant to: dstX
    // -3 with srcX0 0 becomes 0 and 3, which drops three columns.
    if (dstX < 0)
    {
        srcX0 -= dstX;
        dstX = 0;
    }
    // The reverse case: srcX0 -2 with dstX 4 becomes 0 and 6.
    if (srcX0 < 0)
    {
        dstX -= srcX0;
        srcX0 = 0;
    }
    if (dstY < 0)
    {
        srcY0 -= dstY;
        dstY = 0;
    }
    if (srcY0 < 0)
    {
        dstY -= srcY0;
        srcY0 = 0;
    }
    if (srcX1 > srcWidth)
    {
        srcX1 = srcWidth;
    }
    if (srcY1 > srcHeight)
    {
        srcY1 = srcHeight;
    }
    // Cut at the right edge of the destination: 10 columns at dstX 6 in a width of 12 leave 6.
    const int w = dstX + srcX1 - srcX0 > dstWidth ? dstWidth - dstX : srcX1 - srcX0;
    const int h = dstY + srcY1 - srcY0 > dstHeight ? dstHeight - dstY : srcY1 - srcY0;
    // The shifts above can push a corner past the far edge again; such a copy is empty.
    if (w <= 0 || h <= 0 || dstX >= dstWidth || dstY >= dstHeight || srcX0 >= srcWidth || srcY0 >= srcHeight)
    {
        return;
    }
    const size_t dstRow = size_t(dstWidth) * bytesPerPixel;
    const size_t srcRow = size_t(srcWidth) * bytesPerPixel;
    uint8_t* d = static_cast<uint8_t*>(dst) + size_t(dstY) * dstRow + size_t(dstX) * bytesPerPixel;
    const uint8_t* s = static_cast<const uint8_t*>(src) + size_t(srcY0) * srcRow + size_t(srcX0) * bytesPerPixel;
    for (int row = 0; row < h; ++row)
    {
        memcpy(d, s, size_t(w) * bytesPerPixel);
        d += dstRow;
        s += srcRow;
    }
}

void CBuffer::FlipY(void* buffer, int width, int height, int bytesPerPixel)
{
    if (!buffer || width <= 0 || height <= 1 || bytesPerPixel <= 0)
    {
        return;
    }
    const size_t row = size_t(width) * bytesPerPixel;
    std::vector<uint8_t> temp(row);
    uint8_t* p = static_cast<uint8_t*>(buffer);
    // Stops at half the height, or the rows would be swapped back. With height 5, rows 0 and 4 and
    // rows 1 and 3 trade places and row 2 stays.
    for (int i = 0; i < height / 2; ++i)
    {
        uint8_t* a = p + size_t(i) * row;
        uint8_t* b = p + size_t(height - 1 - i) * row;
        memcpy(temp.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, temp.data(), row);
    }
}

void CBuffer::SwapR_B(ColorRGBA* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
    {
        return;
    }
    // Widened before multiplying, so the product is not limited to the range of int.
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t r = pixels[i].r;
        pixels[i].r = pixels[i].b;
        pixels[i].b = r;
    }
}

} // namespace Vantor3D
