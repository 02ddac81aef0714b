/*
 * Supplies colour arithmetic, conversion to bytes and repeatable value noise. The noise functions
 * hash whole-number lattice points into values and blend smoothly between the corners around a
 * position. The fractal versions add several such layers at doubling frequency and halving weight,
 * then divide by the total weight. No state is kept between calls.
 */
#include "tools/dicegen/image.h"

#include <algorithm>
#include <cmath>

namespace DiceGen
{

// Alpha is blended too, and t is not clamped.
SColor Mix(const SColor& a, const SColor& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Alpha is kept. Results may pass 1; ToRGBA8 clamps them.
SColor Scale(const SColor& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}

SImage::SImage(int w, int h, const SColor& fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill)
{
}

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

std::vector<uint8_t> ToRGBA8(const SImage& image, bool bottomFirst)
{
    std::vector<uint8_t> out(size_t(image.width) * size_t(image.height) * 4);
    size_t k = 0;
    for (int row = 0; row < image.height; ++row)
    {
        const int y = bottomFirst ? image.height - 1 - row : row;
        for (int x = 0; x < image.width; ++x)
        {
            const SColor& c = image.At(x, y);
            // Rounding, not truncating: 0.5 becomes 127.5 and is stored as 128.
            out[k++] = uint8_t(std::lround(Clamp01(c.r) * 255.0f));
            out[k++] = uint8_t(std::lround(Clamp01(c.g) * 255.0f));
            out[k++] = uint8_t(std::lround(Clamp01(c.b) * 255.0f));
            out[k++] = uint8_t(std::lround(Clamp01(c.a) * 255.0f));
        }
    }
    return out;
}

namespace
{

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Lattice(int x, int y, int z, uint32_t seed)
{
    // Nesting the hashes makes the order of coordinates count, so (x, y) and (y, x) differ.
    // Negative coordinates wrap to unsigned values.
    uint32_t h = Hash(uint32_t(x) * 0x8da6b343U ^ Hash(uint32_t(y) * 0xd8163841U ^ Hash(uint32_t(z) * 0xcb1ab31fU ^ seed)));
    // 24 bits fit a float exactly, so the result reaches both 0 and 1.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Slope and curvature are zero at 0 and 1, so no creases show at lattice lines.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int Wrap(int v, int period)
{
    // The remainder keeps the sign of v: for period 32, -1 gives -1 and is lifted to 31.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

} // namespace

float TileNoise2(float x, float y, int periodX, int periodY, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const float tx = Fade(x - fx);
    const float ty = Fade(y - fy);
    const int ax = Wrap(x0, periodX);
    // Wrapped after adding 1: with period 32, cell 31 takes its right corner from column 0, which
    // closes the seam.
    const int bx = Wrap(x0 + 1, periodX);
    const int ay = Wrap(y0, periodY);
    const int by = Wrap(y0 + 1, periodY);
    const float v00 = Lattice(ax, ay, 0, seed);
    const float v10 = Lattice(bx, ay, 0, seed);
    const float v01 = Lattice(ax, by, 0, seed);
    const float v11 = Lattice(bx, by, 0, seed);
    const float top = v00 + (v10 - v00) * tx;
    const float bottom = v01 + (v11 - v01) * tx;
    return top + (bottom - top) * ty;
}

float TileFbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        // A seed per octave keeps the layers from repeating one another's lattice values.
        sum += weight * TileNoise2(x, y, periodX, periodY, seed + uint32_t(i) * 977U);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // Periods double with the coordinates, so every octave repeats over the same original
        // distance.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    // Three octaves total 0.875, so dividing restores the 0 to 1 range; octaves must be at least
    // 1.
    return sum / total;
}

float Noise3(float x, float y, float z, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float fz = std::floor(z);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const int z0 = int(fz);
    const float tx = Fade(x - fx);
    const float ty = Fade(y - fy);
    const float tz = Fade(z - fz);
    float layer[2];
    // Blends the four corners on each of the two z planes, then between the planes.
    for (int k = 0; k < 2; ++k)
    {
        const float v00 = Lattice(x0, y0, z0 + k, seed);
        const float v10 = Lattice(x0 + 1, y0, z0 + k, seed);
        const float v01 = Lattice(x0, y0 + 1, z0 + k, seed);
        const float v11 = Lattice(x0 + 1, y0 + 1, z0 + k, seed);
        const float a = v00 + (v10 - v00) * tx;
        const float b = v01 + (v11 - v01) * tx;
        layer[k] = a + (b - a) * ty;
    }
    return layer[0] + (layer[1] - layer[0]) * tz;
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += weight * Noise3(x, y, z, seed + uint32_t(i) * 977U);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        weight *= 0.5f;
    }
    return sum / total;
}

} // namespace DiceGen
