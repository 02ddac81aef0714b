#pragma once
// Timed changes along a cubic curve f(t) = a*t + b*t^2 + c*t^3 over t = elapsed / duration in
// [0, 1]. Images, widgets, windows and camera glides all run on CTransition; the curve is chosen
// by ENUM_INTERPOLATION.

#include "engine/ui/anim_key.h"
#include "platform/vectormath/vectormath_aos.h"

namespace Vantor3D
{

enum ENUM_INTERPOLATION
{
    INTERPOLATION_LINEAR = 0,
    INTERPOLATION_EASE_IN = 1,
    INTERPOLATION_EASE_OUT = 2,
    INTERPOLATION_EASE_OUT_CUBIC = 3,
    INTERPOLATION_EASE_IN_OUT = 4,
    INTERPOLATION_FAST_IN_OUT = 5,
    INTERPOLATION_BLINK = 6,
    INTERPOLATION_SETTLE = 7,
    INTERPOLATION_WOBBLE = 8,
    INTERPOLATION_OVERSHOOT = 9,
    INTERPOLATION_PULSE = 10,
    INTERPOLATION_PULSE_LATE = 11,
    INTERPOLATION_PULSE_EARLY = 12,
    INTERPOLATION_COUNT = 13,
};

class CTransition
{
public:
    CTransition() = default;
    CTransition(const CTransition&) = default;
    CTransition& operator=(const CTransition&) = default;
    virtual ~CTransition() = default;

    // Advances the clock and recomputes m_fRatio.
    virtual void Update(double seconds);

    // Sets only the curve coefficients; an unknown value gives the linear curve.
    void SetParam(int interpolation);
    // Starts over: duration stored, elapsed time and ratio 0, the curve kept.
    void Restart(float duration);
    bool IsRunning() const { return m_timeElapsed < m_fDuration; }
    // The curve at t, clamped to the ends as Update does.
    float CurveAt(float t) const;

    // The coefficients of a curve (linear for an unknown value).
    static void GetCurveCoefficients(int interpolation, float& a, float& b, float& c);

    float m_fDuration = 0.0f;
    double m_timeElapsed = 0.0;
    float m_fCoefA = 1.0f;
    float m_fCoefB = 0.0f;
    float m_fCoefC = 0.0f;
    float m_fRatio = 0.0f;
};

// Four values (x, y, rotation, alpha for windows; a position for cameras) blended from start
// to end by the ratio.
class CTransitPosition : public CTransition
{
public:
    CTransitPosition() = default;
    CTransitPosition(const CTransitPosition&) = default;
    CTransitPosition& operator=(const CTransitPosition&) = default;

    void Lerp(Vectormath::Aos::Vector4& out) const;

    Vectormath::Aos::Vector4 m_posFrom{0.0f, 0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector4 m_posTo{0.0f, 0.0f, 0.0f, 0.0f};
};

// A key look blended from one key to another: images animate their state keys with it.
class CTransitKey2D : public CTransition
{
public:
    CTransitKey2D() = default;
    CTransitKey2D(const CTransitKey2D&) = default;
    CTransitKey2D& operator=(const CTransitKey2D&) = default;

    // Starts over from one key to another along a curve.
    void Reset(const CAnimKey2D& from, const CAnimKey2D& to, float duration, int interpolation);
    // out = the blend of the two keys at the current ratio.
    virtual void Lerp(CAnimKey2D& out) const;

    CAnimKey2D m_keyFrom;
    CAnimKey2D m_keyTo;
};

// One value (a progress bar's fill) moving from one value to another.
class CTransitScale : public CTransition
{
public:
    CTransitScale() = default;
    CTransitScale(const CTransitScale&) = default;
    CTransitScale& operator=(const CTransitScale&) = default;

    // from + (to - from) * ratio while running, m_fValue afterwards.
    float GetValue() const;

    float m_fValueFrom = 0.0f;
    float m_fValueTo = 0.0f;
    float m_fValue = 0.0f;
};

} // namespace Vantor3D
