/*
 * Describes a pixel buffer and tracks through ownsBuffer whether it must be freed here. InitBuffer
 * allocates an owned one; a buffer filled in by someone else is borrowed until ReserveBuffer
 * replaces it with a copy. DeInitBuffer frees owned memory and leaves a borrowed description
 * untouched.
 */
#include "engine/graphics/texture_description.h"

#include <cstdlib>
#include <cstring>

namespace Vantor3D
{

int TextureDescription::BytesPerPixel(ENUM_PixelFormat format)
{
    switch (format)
    {
    case PF_LUMINANCE:
        return 1;
    case PF_LUMINANCE_ALPHA:
        return 2;
    case PF_RGB:
        return 3;
    default:
        return 4;
    }
}

void TextureDescription::ResetDescription()
{
    *this = TextureDescription();
}

bool TextureDescription::InitBuffer(int w, int h, ENUM_PixelFormat fmt)
{
    DeInitBuffer();
    const int bytes = BytesPerPixel(fmt);
    // Image sizes come from files; refuse anything whose byte count would overflow.
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) * uint64_t(bytes) > (uint64_t(1) << 31))
    {
        ResetDescription();
        return false;
    }
    format = fmt;
    bitsPerComponent = 8;
    bitsPerPixel = int16_t(bytes * 8);
    width = w;
    height = h;
    mipLevels = 1;
    ownsBuffer = true;
    buffer = static_cast<uint8_t*>(malloc(size_t(w) * size_t(h) * size_t(bytes)));
    if (!buffer)
    {
        ResetDescription();
        return false;
    }
    ClearBuffer(255);
    return true;
}

void TextureDescription::DeInitBuffer()
{
    if (ownsBuffer && buffer)
    {
        free(buffer);
        ResetDescription();
    }
}

uint64_t TextureDescription::GetBufferSize() const
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
    {
        return 0;
    }
    // Multiplies before dividing so formats under 8 bits per pixel work: 8 x 8 at 2 bits is 16
    // bytes. Further mip levels are not counted.
    return uint64_t(width) * uint64_t(height) * uint64_t(bitsPerPixel) / 8;
}

void TextureDescription::ClearBuffer(uint8_t value)
{
    if (buffer)
    {
        memset(buffer, value, size_t(GetBufferSize()));
    }
}

void TextureDescription::ReserveBuffer()
{
    if (ownsBuffer || !buffer)
    {
        return;
    }
    const size_t size = size_t(GetBufferSize());
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (!copy)
    {
        // On failure the buffer stays borrowed, and ownsBuffer remains false to show it.
        return;
    }
    memcpy(copy, buffer, size);
    buffer = copy;
    ownsBuffer = true;
}

// Returns how many pixels were not opaque. Run it once per image, as a second pass would darken
// the colours again.
int TextureDescription::PreMultiplyAlpha()
{
    if (format != PF_RGBA || !buffer || bitsPerPixel != 32)
    {
        return 0;
    }
    int changed = 0;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    for (uint64_t i = 0; i < count; ++i)
    {
        uint8_t* p = buffer + i * 4;
        const uint8_t alpha = p[3];
        if (alpha == 255)
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            // Truncates: colour 200 with alpha 128 gives 100.39, stored as 100. Alpha 0 turns the
            // colour black.
            p[c] = uint8_t(float(p[c]) * float(alpha) / 255.0f);
        }
        ++changed;
    }
    return changed;
}

} // namespace Vantor3D
