/*
 * Converts colours between floats, four separate bytes and one packed 32-bit value, and defines
 * the named colour constants. The constructors delegate to the assignment operators, so each
 * conversion rule exists once. ToByte and FromByte hold the scaling by 255 that both directions
 * rely on.
 */
#include "engine/math/color.h"

#include <cmath>

namespace Vantor3D
{

// Constant-initialised, so they hold their values before any other static constructor runs.
const Color4f Color4f::m_white(1.0f, 1.0f, 1.0f, 1.0f);
const Color4f Color4f::m_lightgray(0.75f, 0.75f, 0.75f, 1.0f);
const Color4f Color4f::m_gray(0.5f, 0.5f, 0.5f, 1.0f);
const Color4f Color4f::m_darkgray(0.25f, 0.25f, 0.25f, 1.0f);
const Color4f Color4f::m_black(0.0f, 0.0f, 0.0f, 1.0f);
const Color4f Color4f::m_red(1.0f, 0.0f, 0.0f, 1.0f);
const Color4f Color4f::m_green(0.0f, 1.0f, 0.0f, 1.0f);
const Color4f Color4f::m_blue(0.0f, 0.0f, 1.0f, 1.0f);
const Color4f Color4f::m_yellow(1.0f, 1.0f, 0.0f, 1.0f);
const Color4f Color4f::m_skyblue(0.0f, 1.0f, 1.0f, 1.0f);
const Color4f Color4f::m_purple(1.0f, 0.0f, 1.0f, 1.0f);

namespace
{

// Adding a half before truncation rounds to nearest: 0.25 gives 64.25 and becomes 64. The range
// tests come before the cast because converting an out-of-range float to an integer is undefined.
uint8_t ToByte(float v)
{
    const float t = v * 255.0f + 0.5f;
    if (t > 255.0f)
    {
        return 255;
    }
    // A NaN fails this test as well and becomes 0.
    if (t > 0.0f)
    {
        return static_cast<uint8_t>(t);
    }
    return 0;
}

float FromByte(uint32_t packed, int index)
{
    return static_cast<float>((packed >> (8 * index)) & 0xFFu) / 255.0f;
}

} // namespace

ColorRGBA::ColorRGBA(const Color4f& color)
{
    *this = color;
}

ColorRGBA& ColorRGBA::operator=(const Color4f& color)
{
    r = ToByte(color.r);
    g = ToByte(color.g);
    b = ToByte(color.b);
    a = ToByte(color.a);
    return *this;
}

uint32_t ColorRGBA::ToPacked() const
{
    // Each byte is widened first; otherwise it would promote to signed int, and an alpha of 128 or
    // more would be shifted into the sign bit.
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

Color4f::Color4f(uint32_t packed)
{
    *this = packed;
}

Color4f::Color4f(const Vectormath::Aos::Vector4& v)
{
    *this = v;
}

Color4f& Color4f::operator=(uint32_t packed)
{
    r = FromByte(packed, 0);
    g = FromByte(packed, 1);
    b = FromByte(packed, 2);
    a = FromByte(packed, 3);
    return *this;
}

Color4f& Color4f::operator=(const Vectormath::Aos::Vector4& v)
{
    r = v.getX();
    g = v.getY();
    b = v.getZ();
    a = v.getW();
    return *this;
}

void Color4f::ClampColor(float lo, float hi)
{
    if (lo > hi)
    {
        const float t = lo;
        lo = hi;
        hi = t;
    }
    float* parts[4] = {&r, &g, &b, &a};
    // A NaN component fails both comparisons and passes through unchanged.
    for (float* p : parts)
    {
        if (*p < lo)
        {
            *p = lo;
        }
        else if (*p > hi)
        {
            *p = hi;
        }
    }
}

float Vert2::Length() const
{
    return std::sqrt(x * x + y * y);
}

} // namespace Vantor3D
