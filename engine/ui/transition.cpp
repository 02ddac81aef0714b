#include "engine/ui/transition.h"

namespace Vantor3D
{

namespace
{

struct SCurve
{
    float a;
    float b;
    float c;
};

const SCurve kCurves[INTERPOLATION_COUNT] = {
    {1.0f, 0.0f, 0.0f},      // linear
    {0.0f, 1.0f, 0.0f},      // ease in
    {2.0f, -1.0f, 0.0f},     // ease out
    {3.0f, -3.0f, 1.0f},     // ease out, cubic
    {0.0f, 3.0f, -2.0f},     // ease in and out
    {2.0f, -3.0f, 2.0f},     // fast in and out
    {9.0f, -24.0f, 16.0f},   // blink
    {5.0f, -8.0f, 4.0f},     // settle
    {9.6f, -27.6f, 19.0f},   // wobble
    {4.4f, -5.9f, 2.5f},     // overshoot
    {4.0f, -4.0f, 0.0f},     // pulse
    {0.0f, 6.75f, -6.75f},   // late pulse
    {6.75f, -13.5f, 6.75f},  // early pulse
};

} // namespace

void CTransition::GetCurveCoefficients(int interpolation, float& a, float& b, float& c)
{
    const SCurve& curve = (interpolation >= 0 && interpolation < INTERPOLATION_COUNT) ? kCurves[interpolation]
                                                                                    : kCurves[INTERPOLATION_LINEAR];
    a = curve.a;
    b = curve.b;
    c = curve.c;
}

void CTransition::SetParam(int interpolation)
{
    GetCurveCoefficients(interpolation, m_fCoefA, m_fCoefB, m_fCoefC);
}

void CTransition::Restart(float duration)
{
    m_fDuration = duration;
    m_timeElapsed = 0.0;
    m_fRatio = 0.0f;
}

float CTransition::CurveAt(float t) const
{
    if (t <= 0.0f)
    {
        return 0.0f;
    }
    if (t >= 1.0f)
    {
        return m_fCoefA + m_fCoefB + m_fCoefC;
    }
    return ((m_fCoefC * t + m_fCoefB) * t + m_fCoefA) * t;
}

void CTransition::Update(double seconds)
{
    m_timeElapsed += seconds;
    // A transition without length is at its end at once; dividing by its zero duration would
    // give no number at all on the first frame.
    if (!(m_fDuration > 0.0f))
    {
        m_fRatio = CurveAt(1.0f);
        return;
    }
    const float t = static_cast<float>(m_timeElapsed / m_fDuration);
    m_fRatio = CurveAt(t);
}

void CTransitPosition::Lerp(Vectormath::Aos::Vector4& out) const
{
    out = m_posFrom + (m_posTo - m_posFrom) * m_fRatio;
}

void CTransitKey2D::Reset(const CAnimKey2D& from, const CAnimKey2D& to, float duration, int interpolation)
{
    m_keyFrom = from;
    m_keyTo = to;
    SetParam(interpolation);
    Restart(duration);
}

void CTransitKey2D::Lerp(CAnimKey2D& out) const
{
    out.Lerp(m_keyFrom, m_keyTo, m_fRatio);
}

float CTransitScale::GetValue() const
{
    if (IsRunning())
    {
        return m_fValueFrom + (m_fValueTo - m_fValueFrom) * m_fRatio;
    }
    return m_fValue;
}

} // namespace Vantor3D
