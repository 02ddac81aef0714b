#include "tools/dicegen/die_mesh.h"

#include <cmath>

#include "tools/dicegen/dice_texture.h"

namespace DiceGen
{

int DieFaceOnModelSide(int axis, int sign)
{
    static const int faces[3][2] = {{4, 3}, {6, 1}, {5, 2}};
    return faces[axis][sign > 0 ? 1 : 0];
}

namespace
{

struct SSide
{
    int axis;
    int sign;
    // Picture right and picture up on this side, seen from outside.
    float right[3];
    float up[3];
};

// right x up = outward normal, so no face picture is mirrored.
const SSide kSides[6] = {
    {0, 1, {0, 0, -1}, {0, 1, 0}},
    {0, -1, {0, 0, 1}, {0, 1, 0}},
    {1, 1, {1, 0, 0}, {0, 0, -1}},
    {1, -1, {1, 0, 0}, {0, 0, 1}},
    {2, 1, {1, 0, 0}, {0, 1, 0}},
    {2, -1, {-1, 0, 0}, {0, 1, 0}},
};

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

SMeshData MakeDieMesh(float edge, float radius, int steps)
{
    SMeshData mesh;
    const float half = edge * 0.5f;
    const float inner = half - radius;
    // Grid coordinates across one side: the rounded band spaced by equal angles, so the
    // rounding is even, then the flat middle in equal steps.
    std::vector<float> grid;
    const float quarter = 3.14159265358979f / 4.0f;
    for (int i = 0; i < steps; ++i)
    {
        const float a = quarter * float(steps - i) / float(steps);
        grid.push_back(-(inner + radius * std::tan(a)));
    }
    for (int i = 0; i <= steps; ++i)
    {
        grid.push_back(-inner + 2.0f * inner * float(i) / float(steps));
    }
    for (int i = steps - 1; i >= 0; --i)
    {
        grid.push_back(-grid[size_t(i)]);
    }
    const int n = int(grid.size());
    for (const SSide& side : kSides)
    {
        int cellX = 0;
        int cellY = 0;
        DiceFaceCell(DieFaceOnModelSide(side.axis, side.sign), cellX, cellY);
        const uint16_t base = uint16_t(mesh.VertexCount());
        float normal[3] = {0, 0, 0};
        normal[side.axis] = float(side.sign);
        for (int j = 0; j < n; ++j)
        {
            for (int i = 0; i < n; ++i)
            {
                const float s = grid[size_t(i)];
                const float t = grid[size_t(j)];
                float p[3];
                for (int k = 0; k < 3; ++k)
                {
                    p[k] = normal[k] * half + side.right[k] * s + side.up[k] * t;
                }
                // The rounded cube: the nearest point of the inner cube plus the radius along
                // the way out to the flat cube's point.
                float q[3];
                float d[3];
                float len = 0.0f;
                for (int k = 0; k < 3; ++k)
                {
                    q[k] = Clamp(p[k], -inner, inner);
                    d[k] = p[k] - q[k];
                    len += d[k] * d[k];
                }
                len = std::sqrt(len);
                for (int k = 0; k < 3; ++k)
                {
                    d[k] /= len;
                    mesh.positions.push_back(q[k] + radius * d[k]);
                    mesh.normals.push_back(d[k]);
                }
                // The whole side spans its 128-pixel cell; the 100-pixel face picture sits in the
                // middle of the flat part. v points up the picture.
                const float px = float(cellX) + (s / edge + 0.5f) * float(kDiceCell);
                const float py = float(cellY) + (0.5f - t / edge) * float(kDiceCell);
                mesh.uvs.push_back(px / float(kDiceTexWidth));
                mesh.uvs.push_back(1.0f - py / float(kDiceTexHeight));
            }
        }
        for (int j = 0; j + 1 < n; ++j)
        {
            for (int i = 0; i + 1 < n; ++i)
            {
                const uint16_t a = uint16_t(base + j * n + i);
                const uint16_t b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + n);
                const uint16_t d = uint16_t(c + 1);
                // Counter-clockwise seen from outside: right then up.
                mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
            }
        }
    }
    return mesh;
}

} // namespace DiceGen
