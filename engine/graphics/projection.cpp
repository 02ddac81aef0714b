/*
 * Builds the projection matrix from the viewport, the near and far distances and the field of
 * view. The viewport and near/far setters store their values and end in SetProjection, so the
 * matrix follows them; m_fFovy and m_fOrthoScale are plain public fields, and code that writes
 * them must call SetProjection itself. SetInfiniteFar patches one row of the finished matrix, so a
 * later SetProjection undoes it.
 */
#include "engine/graphics/projection.h"

#include <cmath>

namespace Vantor3D
{

namespace
{

// A zero viewport side or equal near and far would divide by zero; such a projection keeps a
// finite matrix instead (it is replaced as soon as a real size arrives).
float NonZero(float v)
{
    return (v == 0.0f) ? 1.0f : v;
}

} // namespace

CProjection::CProjection()
{
    SetProjection();
}

void CProjection::SetViewport(int x, int y, int width, int height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    SetProjection();
}

void CProjection::SetNearFar(float zNear, float zFar)
{
    if (zNear > zFar)
    {
        SWAP(zNear, zFar);
    }
    m_fNear = zNear;
    m_fFar = zFar;
    SetProjection();
}

float CProjection::GetAspect() const
{
    return static_cast<float>(m_viewport[2]) / NonZero(static_cast<float>(m_viewport[3]));
}

void CProjection::SetProjection()
{
    const float range = NonZero(m_fNear - m_fFar);
    if (m_fFovy > 0.0f)
    {
        // The cotangent of half the angle, as tan(90 - fovy / 2): 45 degrees give tan(67.5) =
        // 2.414, and an 800x600 viewport makes the x scale 2.414 / 1.333 = 1.811.
        const float f = std::tan(3.14159265f / 2.0f - m_fFovy * 3.14159265f / 180.0f / 2.0f);
        const float aspect = NonZero(GetAspect());
        m_matProjection = Matrix4(Vector4(f / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, f, 0.0f, 0.0f),
                                  Vector4(0.0f, 0.0f, (m_fNear + m_fFar) / range, -1.0f),
                                  Vector4(0.0f, 0.0f, 2.0f * m_fNear * m_fFar / range, 0.0f));
        return;
    }
    // The box is centred on the viewport origin, not on the viewport centre.
    const float w = static_cast<float>(m_viewport[2]) * m_fOrthoScale;
    const float h = static_cast<float>(m_viewport[3]) * m_fOrthoScale;
    // The default viewport at scale 1 gives x from -400 to 400 and y from -300 to 300.
    const float left = static_cast<float>(m_viewport[0]) - w / 2.0f;
    const float right = left + w;
    const float bottom = static_cast<float>(m_viewport[1]) - h / 2.0f;
    const float top = bottom + h;
    const float rl = NonZero(right - left);
    const float tb = NonZero(top - bottom);
    m_matProjection = Matrix4(Vector4(2.0f / rl, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / tb, 0.0f, 0.0f),
                              Vector4(0.0f, 0.0f, 2.0f / range, 0.0f),
                              Vector4(-(right + left) / rl, -(top + bottom) / tb, (m_fNear + m_fFar) / range, 1.0f));
}

void CProjection::SetInfiniteFar(bool infinite)
{
    if (!(m_fFovy > 0.0f))
    {
        return;
    }
    if (infinite)
    {
        // The limits of the finite row for a growing far plane are -1 and -2 * near; the tiny
        // offsets keep points at infinity just inside the clip volume.
        m_matProjection.setRow(2, Vector4(0.0f, 0.0f, -0.9999999f, 1.19e-7f - 2.0f * m_fNear));
        return;
    }
    const float range = NonZero(m_fNear - m_fFar);
    m_matProjection.setRow(2, Vector4(0.0f, 0.0f, (m_fNear + m_fFar) / range, 2.0f * m_fNear * m_fFar / range));
}

float CProjection::ConvertDepthToFragCoordZ(const Matrix4& proj, float d)
{
    // Clip z over clip w is c3 / d - c2, then -1..1 is mapped to 0..1. With near 1 and far 1000, d
    // = 1 gives 0 and d = 1000 gives 1.
    return (proj.getCol3().getZ() / NonZero(d) - proj.getCol2().getZ() + 1.0f) * 0.5f;
}

float CProjection::ConvertDepthToFragCoordZ(float zNear, float zFar, float d)
{
    const float range = NonZero(zNear - zFar);
    const float c2 = (zNear + zFar) / range;
    const float c3 = 2.0f * zNear * zFar / range;
    return (c3 / NonZero(d) - c2 + 1.0f) * 0.5f;
}

} // namespace Vantor3D
