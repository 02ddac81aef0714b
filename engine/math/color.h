#pragma once
// Colour types shared by images, text, widgets and geometry: Color4f (four floats, nominally
// 0..1), ColorRGBA (the four bytes of a 32-bit pixel, red first in memory) and the 2D point
// Vert2 of the user interface.

#include <cstdint>

#include "platform/vectormath/vectormath_aos.h"

namespace Vantor3D
{

struct Color4f;

struct ColorRGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorRGBA() = default;
    constexpr ColorRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit ColorRGBA(const Color4f& color);

    // Each component rounded to the nearest byte and clamped to 0..255.
    ColorRGBA& operator=(const Color4f& color);
    // Red in the lowest byte, alpha in the highest: the same bytes as this record on a
    // little-endian machine.
    uint32_t ToPacked() const;
};

struct Color4f
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color4f() = default;
    constexpr Color4f(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // A packed colour: red in the lowest byte, alpha in the highest.
    explicit Color4f(uint32_t packed);
    explicit Color4f(const Vectormath::Aos::Vector4& v);

    Color4f& operator=(uint32_t packed);
    // x, y, z, w become red, green, blue, alpha unchanged.
    Color4f& operator=(const Vectormath::Aos::Vector4& v);
    bool operator==(const Color4f& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color4f& c) const { return !(*this == c); }

    // Clamps all four components into [lo, hi]; the bounds may come in either order.
    void ClampColor(float lo, float hi);
    Vectormath::Aos::Vector4 ToVector4() const { return Vectormath::Aos::Vector4(r, g, b, a); }

    static const Color4f m_white;
    static const Color4f m_lightgray;
    static const Color4f m_gray;
    static const Color4f m_darkgray;
    static const Color4f m_black;
    static const Color4f m_red;
    static const Color4f m_green;
    static const Color4f m_blue;
    static const Color4f m_yellow;
    static const Color4f m_skyblue;
    static const Color4f m_purple;
};

struct Vert2
{
    float x = 0.0f;
    float y = 0.0f;

    Vert2() = default;
    constexpr Vert2(float px, float py) : x(px), y(py) {}

    float Length() const;
};

} // namespace Vantor3D
