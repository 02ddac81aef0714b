#include "tools/dicegen/wood_texture.h"

#include <cmath>

namespace DiceGen
{

namespace
{

constexpr float kPi = 3.14159265358979f;

struct SWoodTone
{
    SColor light;
    SColor dark;
    float rings;
    float warp;
};

// Grain at (u, v) in [0, 1) with the grain along u; every term repeats over the unit square.
SColor Grain(float u, float v, const SWoodTone& tone, uint32_t seed)
{
    const float warp = TileFbm2(u * 3.0f, v * 2.0f, 3, 2, 4, seed) - 0.5f;
    // Growth rings cut lengthwise: bands across v, bent by the warp.
    const float phase = (v * tone.rings + warp * tone.warp) * 2.0f * kPi;
    const float ring = 0.5f + 0.5f * std::sin(phase);
    const float late = std::pow(ring, 3.0f);
    // Fine pores stretched along the grain.
    const float pores = TileFbm2(u * 6.0f, v * 220.0f, 6, 220, 2, seed + 11u);
    const float streak = TileFbm2(u * 2.0f, v * 24.0f, 2, 24, 3, seed + 23u);
    float t = 0.55f * late + 0.25f * (pores - 0.5f) + 0.45f * (streak - 0.5f);
    t = Clamp01(0.35f + t);
    SColor c = Mix(tone.light, tone.dark, t);
    c.a = 1.0f;
    return c;
}

} // namespace

SImage MakeTableWood(int size)
{
    const SWoodTone tone = {{0.70f, 0.47f, 0.27f, 1.0f}, {0.44f, 0.26f, 0.13f, 1.0f}, 5.0f, 2.5f};
    SImage image(size, size, tone.light);
    const int planks = 4;
    const int plankHeight = size / planks;
    for (int y = 0; y < size; ++y)
    {
        const int plank = y / plankHeight;
        const int inPlank = y - plank * plankHeight;
        // Each plank is its own board: another piece of grain, a slightly different tone and a
        // butt joint somewhere along it.
        const uint32_t seed = 0x57A3u + uint32_t(plank) * 131u;
        const float tint = 0.92f + 0.04f * float((plank * 5) % 4);
        const int joint = (size / 5 + plank * (size * 3 / 8)) % size;
        for (int x = 0; x < size; ++x)
        {
            const float u = float(x) / float(size);
            const float v = float(inPlank) / float(plankHeight);
            SColor c = Scale(Grain(u, v, tone, seed), tint);
            const int seamY = inPlank < plankHeight - inPlank ? inPlank : plankHeight - 1 - inPlank;
            int dx = x - joint;
            if (dx < 0)
            {
                dx = -dx;
            }
            if (dx > size / 2)
            {
                dx = size - dx;
            }
            const int seam = seamY < dx ? seamY : dx;
            if (seam < 3)
            {
                const float k = seam == 0 ? 0.45f : (seam == 1 ? 0.7f : 0.9f);
                c = Scale(c, k);
            }
            image.At(x, y) = c;
        }
    }
    return image;
}

SImage MakeBowlWood(int size)
{
    const SWoodTone tone = {{0.56f, 0.33f, 0.18f, 1.0f}, {0.30f, 0.16f, 0.08f, 1.0f}, 9.0f, 3.5f};
    SImage image(size, size, tone.light);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            image.At(x, y) = Grain(float(x) / float(size), float(y) / float(size), tone, 0xB0B1u);
        }
    }
    return image;
}

} // namespace DiceGen
