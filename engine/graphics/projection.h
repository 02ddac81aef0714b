#pragma once
// A camera's projection: perspective for a positive vertical field of view (degrees), else
// orthographic with m_fOrthoScale world units per viewport pixel, and the viewport it fills.

#include "engine/math/spatial.h"

namespace Vantor3D
{

class CProjection
{
public:
    CProjection();

    // Store and recompute the matrix.
    void SetViewport(int x, int y, int width, int height);
    // The two are swapped when near > far.
    void SetNearFar(float zNear, float zFar);
    void SetProjection();
    // Perspective only: moves the far plane to infinity, or back to m_fFar.
    void SetInfiniteFar(bool infinite);
    bool IsPerspective() const { return m_fFovy > 0.0f; }
    float GetAspect() const;

    // The window depth (0..1) of a point at view distance d (positive in front of the eye).
    static float ConvertDepthToFragCoordZ(const Matrix4& proj, float d);
    // The same for the perspective projection with these near and far planes.
    static float ConvertDepthToFragCoordZ(float zNear, float zFar, float d);

    Matrix4 m_matProjection;
    int m_viewport[4] = {0, 0, 800, 600};
    float m_fNear = 1.0f;
    float m_fFar = 1000.0f;
    float m_fFovy = 45.0f;
    float m_fOrthoScale = 1.0f;
};

} // namespace Vantor3D
