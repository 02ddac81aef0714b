#include "tools/dicegen/sky_texture.h"

#include <cmath>

namespace DiceGen
{

void CubeTexelDirection(int face, float x, float y, int size, float dir[3])
{
    const float sc = 2.0f * (x + 0.5f) / float(size) - 1.0f;
    const float tc = 2.0f * (y + 0.5f) / float(size) - 1.0f;
    float d[3] = {0, 0, 0};
    switch (face)
    {
    case 0:
        d[0] = 1.0f;
        d[1] = -tc;
        d[2] = -sc;
        break;
    case 1:
        d[0] = -1.0f;
        d[1] = -tc;
        d[2] = sc;
        break;
    case 2:
        d[0] = sc;
        d[1] = 1.0f;
        d[2] = tc;
        break;
    case 3:
        d[0] = sc;
        d[1] = -1.0f;
        d[2] = -tc;
        break;
    case 4:
        d[0] = sc;
        d[1] = -tc;
        d[2] = 1.0f;
        break;
    default:
        d[0] = -sc;
        d[1] = -tc;
        d[2] = -1.0f;
        break;
    }
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i)
    {
        dir[i] = d[i] / len;
    }
}

SColor SkyColor(float x, float y, float z)
{
    const SColor zenith = {0.24f, 0.47f, 0.84f, 1.0f};
    const SColor horizon = {0.80f, 0.87f, 0.94f, 1.0f};
    const SColor haze = {0.62f, 0.66f, 0.68f, 1.0f};
    SColor c;
    if (z >= 0.0f)
    {
        c = Mix(horizon, zenith, std::pow(z, 0.55f));
        // A few soft fair-weather clouds, thinning out towards the zenith and the horizon.
        const float k = 1.0f / (0.35f + z);
        // The noise is bent by a coarser noise first, so the clouds billow instead of showing
        // the lattice they are made on.
        const float px = x * k * 2.2f;
        const float py = y * k * 2.2f;
        const float wx = Fbm3(px * 0.5f, py * 0.5f, 3.0f, 3, 0x51A7u) - 0.5f;
        const float wy = Fbm3(px * 0.5f, py * 0.5f, 7.0f, 3, 0x51A8u) - 0.5f;
        const float n = Fbm3(px + 1.5f * wx, py + 1.5f * wy, 11.0f, 6, 0xC10Du);
        const float cloud = SmoothStep(0.5f, 0.78f, n) * SmoothStep(0.02f, 0.2f, z) * (1.0f - 0.6f * z);
        c = Mix(c, {0.97f, 0.97f, 0.98f, 1.0f}, 0.85f * cloud);
    }
    else
    {
        c = Mix(horizon, haze, std::pow(-z, 0.4f));
    }
    // A gentle glow around the sun, in the direction of the scene's light.
    const float sun[3] = {0.2182f, -0.4364f, 0.8729f};
    const float dot = x * sun[0] + y * sun[1] + z * sun[2];
    const float glow = std::pow(Clamp01(dot), 48.0f) * 0.5f + std::pow(Clamp01(dot), 6.0f) * 0.12f;
    c.r += glow;
    c.g += glow * 0.95f;
    c.b += glow * 0.8f;
    c.a = 1.0f;
    return c;
}

std::array<SImage, 6> MakeSkyFaces(int size)
{
    std::array<SImage, 6> faces;
    for (int face = 0; face < 6; ++face)
    {
        SImage image(size, size, {});
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                float d[3];
                CubeTexelDirection(face, float(x), float(y), size, d);
                // Cube space to world: x stays, world y = cube z, world z = -cube y.
                image.At(x, y) = SkyColor(d[0], d[2], -d[1]);
            }
        }
        faces[size_t(face)] = image;
    }
    return faces;
}

} // namespace DiceGen
