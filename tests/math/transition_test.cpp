// The transition clock and the thirteen curves.

#include <gtest/gtest.h>

#include "engine/ui/transition.h"

using namespace Vantor3D;

// Drives the transition clock through SetParam, Restart and Update, then reads the blend factor
// from m_fRatio. Update takes a time step, not an absolute time. Curves from INTERPOLATION_PULSE
// onward finish back at 0 and the earlier ones at 1, so the order of the enumerators matters here.
TEST(Transition, CurvesEndWhereTheyShould)
{
    for (int curve = 0; curve < INTERPOLATION_COUNT; ++curve)
    {
        CTransition t;
        t.SetParam(curve);
        t.Restart(2.0f);
        t.Update(2.0);
        EXPECT_NEAR(t.m_fRatio, curve >= INTERPOLATION_PULSE ? 0.0f : 1.0f, 1e-5f) << curve;
        EXPECT_FALSE(t.IsRunning());
    }
}

// The duration is 1, so t is also the fraction elapsed. At 0.5 ease-in gives 0.5 squared, 0.25,
// and cubic ease-out gives 1 - 0.125 = 0.875. Overshoot passes 1, so users of the ratio must not
// assume it stays within 0 to 1.
TEST(Transition, CurveShapes)
{
    struct Case
    {
        int curve;
        float t;
        float value;
        float tol;
    };
    const Case cases[] = {
        {INTERPOLATION_LINEAR, 0.3f, 0.3f, 1e-6f},
        {INTERPOLATION_EASE_IN, 0.5f, 0.25f, 1e-6f},
        {INTERPOLATION_EASE_OUT, 0.5f, 0.75f, 1e-6f},
        {INTERPOLATION_EASE_OUT_CUBIC, 0.5f, 0.875f, 1e-6f},
        {INTERPOLATION_EASE_IN_OUT, 0.5f, 0.5f, 1e-6f},
        {INTERPOLATION_BLINK, 0.25f, 1.0f, 1e-5f},
        {INTERPOLATION_BLINK, 0.75f, 0.0f, 1e-5f},
        {INTERPOLATION_SETTLE, 0.5f, 1.0f, 1e-5f},
        {INTERPOLATION_SETTLE, 5.0f / 6.0f, 0.926f, 1e-3f},
        {INTERPOLATION_WOBBLE, 0.23f, 0.98f, 1e-2f},
        {INTERPOLATION_OVERSHOOT, 0.61f, 1.056f, 1e-3f},
        {INTERPOLATION_PULSE, 0.5f, 1.0f, 1e-6f},
        {INTERPOLATION_PULSE_LATE, 2.0f / 3.0f, 1.0f, 1e-5f},
        {INTERPOLATION_PULSE_EARLY, 1.0f / 3.0f, 1.0f, 1e-5f},
    };
    for (const Case& c : cases)
    {
        CTransition t;
        t.SetParam(c.curve);
        t.Restart(1.0f);
        t.Update(c.t);
        EXPECT_NEAR(t.m_fRatio, c.value, c.tol) << "curve " << c.curve << " at " << c.t;
    }
}

// Ease-in is set first so that leftover coefficients would show up in the fallback.
TEST(Transition, UnknownCurveIsLinear)
{
    CTransition t;
    t.SetParam(INTERPOLATION_EASE_IN);
    t.SetParam(99);
    EXPECT_EQ(t.m_fCoefA, 1.0f);
    EXPECT_EQ(t.m_fCoefB, 0.0f);
    EXPECT_EQ(t.m_fCoefC, 0.0f);
    t.SetParam(-1);
    EXPECT_EQ(t.m_fCoefA, 1.0f);
}

TEST(Transition, PulseReturnsToStart)
{
    CTransition t;
    t.SetParam(INTERPOLATION_PULSE);
    t.Restart(1.0f);
    t.Update(0.5);
    EXPECT_NEAR(t.m_fRatio, 1.0f, 1e-6f);
    EXPECT_TRUE(t.IsRunning());
    // The two half steps add up to the full duration.
    t.Update(0.5);
    EXPECT_NEAR(t.m_fRatio, 0.0f, 1e-6f);
}

// A zero duration must not divide 0 by 0; the ratio goes straight to its end value.
TEST(Transition, ZeroDurationIsFinishedAtOnce)
{
    CTransition t;
    t.SetParam(INTERPOLATION_EASE_OUT);
    t.Restart(0.0f);
    EXPECT_FALSE(t.IsRunning());
    t.Update(0.0);
    EXPECT_EQ(t.m_fRatio, 1.0f);
}

TEST(Transition, RestartKeepsTheCurve)
{
    CTransition t;
    t.SetParam(INTERPOLATION_BLINK);
    t.Restart(1.0f);
    t.Update(0.4);
    t.Restart(3.0f);
    // Restart itself clears the time and the ratio, before any Update.
    EXPECT_EQ(t.m_timeElapsed, 0.0);
    EXPECT_EQ(t.m_fRatio, 0.0f);
    EXPECT_EQ(t.m_fCoefA, 9.0f);
    EXPECT_EQ(t.m_fDuration, 3.0f);
}

// No curve is set, so the default is linear. At ratio 0.25, y is 10 + 0.25 * 10 = 12.5, and w is
// blended like the rest.
TEST(Transition, PositionBlend)
{
    CTransitPosition p;
    p.m_posFrom = Vectormath::Aos::Vector4(0.0f, 10.0f, 1.0f, 0.0f);
    p.m_posTo = Vectormath::Aos::Vector4(100.0f, 20.0f, -1.0f, 1.0f);
    p.Restart(1.0f);
    p.Update(0.25);
    Vectormath::Aos::Vector4 out;
    p.Lerp(out);
    EXPECT_FLOAT_EQ(out.getX(), 25.0f);
    EXPECT_FLOAT_EQ(out.getY(), 12.5f);
    EXPECT_FLOAT_EQ(out.getZ(), 0.5f);
    EXPECT_FLOAT_EQ(out.getW(), 0.25f);
    const CTransitPosition copy(p);
    EXPECT_EQ(copy.m_fRatio, p.m_fRatio);
    EXPECT_EQ(copy.m_posTo.getX(), 100.0f);
}
