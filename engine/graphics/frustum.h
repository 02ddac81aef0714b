#pragma once
// Six planes (right, left, bottom, top, far, near) with unit normals pointing inwards, taken
// from a projection x modelview matrix, for culling points, spheres and cubes.

#include "engine/math/spatial.h"

namespace Vantor3D
{

class CFrustum
{
public:
    enum
    {
        PLANE_RIGHT = 0,
        PLANE_LEFT,
        PLANE_BOTTOM,
        PLANE_TOP,
        PLANE_FAR,
        PLANE_NEAR,
        NUM_PLANES,
    };

    // m: 16 floats, column-major.
    void CalculateFrustum(const float* m);
    void CalculateFrustum(const Matrix4& m);
    bool PointInFrustum(float x, float y, float z) const;
    bool SphereInFrustum(float x, float y, float z, float radius) const;
    bool CubeInFrustum(float x, float y, float z, float half) const;

    // Signed distance of a point from one plane (positive inside).
    float Distance(int plane, float x, float y, float z) const;

    float m_plane[NUM_PLANES][4] = {};

private:
    void NormalizePlane(int plane);
};

} // namespace Vantor3D
