/*
 * Moves a camera's placement from one state to another as a ratio advances. ResetCamera copies
 * what it needs out of both cameras and then restarts the transition, so Lerp works only from
 * those stored endpoints and the ratio, and writes its result into the camera it is given. In the
 * view variant both methods run the base version first and then handle the viewport and lens
 * values.
 */
#include "engine/graphics/transit_camera.h"

#include "engine/graphics/camera.h"

namespace Vantor3D
{

namespace
{

float Blend(float from, float to, float r)
{
    // r is not clamped here, so a ratio outside 0 to 1 carries the result past the endpoints.
    return from + (to - from) * r;
}

} // namespace

void CTransitCamera::ResetCamera(const CCamera& from, const CCamera& to, float duration, bool byTarget)
{
    for (int k = 0; k < 3; ++k)
    {
        m_eulerFrom[k] = from.m_euler[k];
        m_eulerTo[k] = to.m_euler[k];
    }
    if (byTarget)
    {
        m_posFrom = Vector4(from.m_posTarget);
        m_posTo = Vector4(to.m_posTarget);
        m_fDistanceFrom = from.m_fDistance;
        m_fDistanceTo = to.m_fDistance;
    }
    else
    {
        m_posFrom = Vector4(from.m_posEye);
        m_posTo = Vector4(to.m_posEye);
        // Zero at both ends keeps the blended distance at zero, which is how Lerp knows to place
        // the eye instead of the target.
        m_fDistanceFrom = 0.0f;
        m_fDistanceTo = 0.0f;
    }
    Restart(duration);
}

void CTransitCamera::Lerp(CCamera& camera) const
{
    const float r = m_fRatio;
    Vector4 pos;
    CTransitPosition::Lerp(pos);
    const float dist = Blend(m_fDistanceFrom, m_fDistanceTo, r);
    if (dist <= 0.0f)
    {
        camera.m_posEye = Point3(pos.getXYZ());
    }
    else
    {
        camera.m_posTarget = Point3(pos.getXYZ());
    }
    camera.SetRotationByEuler(Blend(m_eulerFrom[0], m_eulerTo[0], r), Blend(m_eulerFrom[1], m_eulerTo[1], r),
                              Blend(m_eulerFrom[2], m_eulerTo[2], r), dist);
}

void CTransitCameraView::ResetCamera(const CCamera& from, const CCamera& to, float duration, bool byTarget)
{
    CTransitCamera::ResetCamera(from, to, duration, byTarget);
    for (int k = 0; k < 4; ++k)
    {
        m_viewportFrom[k] = static_cast<float>(from.m_viewport[k]);
        m_viewportTo[k] = static_cast<float>(to.m_viewport[k]);
    }
    m_fFovyFrom = from.m_fFovy;
    m_fNearFrom = from.m_fNear;
    m_fFarFrom = from.m_fFar;
    m_fFovyTo = to.m_fFovy;
    m_fNearTo = to.m_fNear;
    m_fFarTo = to.m_fFar;
}

void CTransitCameraView::Lerp(CCamera& camera) const
{
    CTransitCamera::Lerp(camera);
    const float r = m_fRatio;
    for (int k = 0; k < 4; ++k)
    {
        // Adding 0.5 before the cast rounds values that are not negative to the nearest pixel:
        // halfway from 100 to 201 is 150.5, which gives 151.
        camera.m_viewport[k] = static_cast<int>(Blend(m_viewportFrom[k], m_viewportTo[k], r) + 0.5f);
    }
    camera.m_fFovy = Blend(m_fFovyFrom, m_fFovyTo, r);
    camera.SetNearFar(Blend(m_fNearFrom, m_fNearTo, r), Blend(m_fFarFrom, m_fFarTo, r));
}

} // namespace Vantor3D
