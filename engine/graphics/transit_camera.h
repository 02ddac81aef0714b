#pragma once
// Camera glides: Euler angles, orbit distance and a position (target or eye) blended along a
// transition curve; the view glide also blends viewport, field of view, near and far.

#include "engine/ui/transition.h"

namespace Vantor3D
{

class CCamera;

class CTransitCamera : public CTransitPosition
{
public:
    // by target: the targets and distances are blended and the camera orbits the blended
    // target; otherwise the eyes are blended and the camera turns about its eye.
    virtual void ResetCamera(const CCamera& from, const CCamera& to, float duration, bool byTarget);
    // Applies the current ratio to camera. Angles blend without wrapping.
    virtual void Lerp(CCamera& camera) const;
    using CTransitPosition::Lerp;

    float m_eulerFrom[3] = {0.0f, 0.0f, 0.0f};
    float m_eulerTo[3] = {0.0f, 0.0f, 0.0f};
    float m_fDistanceFrom = 0.0f;
    float m_fDistanceTo = 0.0f;
};

class CTransitCameraView : public CTransitCamera
{
public:
    void ResetCamera(const CCamera& from, const CCamera& to, float duration, bool byTarget) override;
    void Lerp(CCamera& camera) const override;
    using CTransitCamera::Lerp;

    float m_viewportFrom[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fFovyFrom = 0.0f;
    float m_fNearFrom = 0.0f;
    float m_fFarFrom = 0.0f;
    float m_viewportTo[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fFovyTo = 0.0f;
    float m_fNearTo = 0.0f;
    float m_fFarTo = 0.0f;
};

} // namespace Vantor3D
