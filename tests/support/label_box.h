#pragma once
// What the text-label tests, benchmark and fuzzer hand the host: the box a label is rendered
// into (a view of the caller's w x h RGBA bytes, 8 bits a channel) and a font of a size, mode
// and line count.

#include <cstdint>

#include "engine/core/font.h"
#include "engine/graphics/texture_description.h"

inline Vantor3D::TextureDescription LabelBox(uint8_t* buffer, int w, int h)
{
    Vantor3D::TextureDescription desc;
    desc.format = Vantor3D::PF_RGBA;
    desc.bitsPerComponent = 8;
    desc.bitsPerPixel = 32;
    desc.width = w;
    desc.height = h;
    desc.buffer = buffer;
    return desc;
}

inline SFont LabelFont(uint32_t mode, float size, int lines)
{
    SFont font;
    font.m_nMode = mode;
    font.m_fSize = size;
    font.m_numLine = lines;
    return font;
}
