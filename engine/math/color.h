#pragma once
// Colour types shared by images, text, widgets and geometry.

#include <cstdint>

namespace Vantor3D
{

struct ColorRGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

struct Color4f
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color4f() = default;
    Color4f(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
};

struct Vert2
{
    float x = 0.0f;
    float y = 0.0f;

    Vert2() = default;
    Vert2(float px, float py) : x(px), y(py) {}
};

} // namespace Vantor3D
