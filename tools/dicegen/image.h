#pragma once
// Float RGBA pictures for the generators, and the noise they are painted with. Every function
// here is a pure function of its arguments, so the build makes the same bytes every time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DiceGen
{

struct SColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

SColor Mix(const SColor& a, const SColor& b, float t);
SColor Scale(const SColor& c, float k);

// Rows top first, as a person looks at the picture.
struct SImage
{
    int width = 0;
    int height = 0;
    std::vector<SColor> pixels;

    SImage() = default;
    SImage(int w, int h, const SColor& fill);
    SColor& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const SColor& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// 8-bit RGBA, clamped and rounded. With bottomFirst the rows are written bottom row first: the
// engine's textures have v pointing up, so a picture's bottom row is the first one in the file.
std::vector<uint8_t> ToRGBA8(const SImage& image, bool bottomFirst);

// Smooth value noise in [0, 1] that repeats every periodX by periodY lattice cells.
float TileNoise2(float x, float y, int periodX, int periodY, uint32_t seed);
// Sum of octaves of TileNoise2, each twice the frequency (and period) of the last, in [0, 1].
float TileFbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
// Smooth value noise in [0, 1] over all of space (no period).
float Noise3(float x, float y, float z, uint32_t seed);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed);

float Clamp01(float v);
float SmoothStep(float e0, float e1, float x);

} // namespace DiceGen
