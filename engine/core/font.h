#pragma once
// How a text is drawn (SModeText) and which font draws it (SFont). Shared by the host's text
// renderer, CPU-side textures and the text widgets.

#include "engine/math/color.h"

namespace Vantor3D
{
class CIObasic;
}

struct SModeText
{
    enum
    {
        MODE_CENTER = 0x2,
        MODE_RIGHT = 0x4,
        MODE_SHRINK = 0x100,
        MODE_SHADOW = 0x1000,
        MODE_OUTLINE = 0x2000,
    };

    // Bits 16..23: the character of the first cell of a bitmap font.
    uint32_t m_nMode = 0;
    Vantor3D::Color4f m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Vantor3D::Color4f m_color2{0.25f, 0.25f, 0.25f, 1.0f};
    float m_fShadowX = 0.0f;
    float m_fShadowY = 0.0f;

    // Reads one layout keyword; false leaves it to the caller.
    bool ReadData(Vantor3D::CIObasic& stream, const char* keyword);
};

struct SFont : SModeText
{
    char m_strFont[32] = "Helvetica";
    float m_fSize = 16.0f;
    int m_numLine = 1;
};
