/*
 * Turns a projection x modelview matrix into six inward planes and tests points, spheres and cubes
 * against them. CalculateFrustum has to run before any test, because the tests read only m_plane.
 * Each test walks the planes and stops at the first one that rejects the shape.
 */
#include "engine/graphics/frustum.h"

#include <cmath>

namespace Vantor3D
{

void CFrustum::CalculateFrustum(const float* m)
{
    // Row r of the column-major matrix is m[r], m[4 + r], m[8 + r], m[12 + r].
    auto row = [m](int r, int k) { return m[4 * k + r]; };
    for (int k = 0; k < 4; ++k)
    {
        // Clip space keeps a point when -w <= x, y, z <= w. For the right plane, w - x >= 0 is
        // (row 3 - row 0) . p >= 0, so the row difference already is the plane.
        m_plane[PLANE_RIGHT][k] = row(3, k) - row(0, k);
        m_plane[PLANE_LEFT][k] = row(3, k) + row(0, k);
        m_plane[PLANE_BOTTOM][k] = row(3, k) + row(1, k);
        m_plane[PLANE_TOP][k] = row(3, k) - row(1, k);
        m_plane[PLANE_FAR][k] = row(3, k) - row(2, k);
        m_plane[PLANE_NEAR][k] = row(3, k) + row(2, k);
    }
    for (int p = 0; p < NUM_PLANES; ++p)
    {
        NormalizePlane(p);
    }
}

void CFrustum::CalculateFrustum(const Matrix4& m)
{
    float f[16];
    for (int col = 0; col < 4; ++col)
    {
        for (int r = 0; r < 4; ++r)
        {
            f[col * 4 + r] = m.getElem(col, r);
        }
    }
    CalculateFrustum(f);
}

void CFrustum::NormalizePlane(int plane)
{
    float* p = m_plane[plane];
    const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // A degenerate matrix gives a plane without a normal; it is kept unscaled.
    if (!(len > 0.0f))
    {
        return;
    }
    // The offset p[3] is divided too, so that Distance gives true lengths: (0, 0, 2, 4) becomes
    // (0, 0, 1, 2).
    for (int k = 0; k < 4; ++k)
    {
        p[k] /= len;
    }
}

float CFrustum::Distance(int plane, float x, float y, float z) const
{
    const float* p = m_plane[plane];
    return p[0] * x + p[1] * y + p[2] * z + p[3];
}

bool CFrustum::PointInFrustum(float x, float y, float z) const
{
    for (int p = 0; p < NUM_PLANES; ++p)
    {
        if (Distance(p, x, y, z) <= 0.0f)
        {
            return false;
        }
    }
    return true;
}

bool CFrustum::SphereInFrustum(float x, float y, float z, float radius) const
{
    for (int p = 0; p < NUM_PLANES; ++p)
    {
        // Rejects only a sphere wholly behind one plane; one just outside a corner of the volume
        // can still pass.
        if (Distance(p, x, y, z) <= -radius)
        {
            return false;
        }
    }
    return true;
}

bool CFrustum::CubeInFrustum(float x, float y, float z, float half) const
{
    for (int p = 0; p < NUM_PLANES; ++p)
    {
        bool anyInside = false;
        // One corner in front of the plane is enough, so a cube enclosing the whole volume passes.
        for (int corner = 0; corner < 8 && !anyInside; ++corner)
        {
            const float cx = x + ((corner & 1) ? half : -half);
            const float cy = y + ((corner & 2) ? half : -half);
            const float cz = z + ((corner & 4) ? half : -half);
            anyInside = Distance(p, cx, cy, cz) > 0.0f;
        }
        if (!anyInside)
        {
            return false;
        }
    }
    return true;
}

} // namespace Vantor3D
