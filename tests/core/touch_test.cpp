// One finger's samples, route ring, taps and owner.

#include <gtest/gtest.h>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget.h"
#include "tests/support/test_resource.h"

using Vantor3D::CTouch;
using Vantor3D::SDataTouch;

namespace
{

// Runs each test at scale 1 with a clock that moves only when the test adds to m_res->m_fNow, so
// durations are exact and no test sleeps. The scale is static and outlives the fixture, hence the
// save and restore around each test.
class TouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fScale = Vantor3D::CDevice::m_fScaleForRetina;
        Vantor3D::CDevice::m_fScaleForRetina = 1.0f;
    }
    void TearDown() override
    {
        Vantor3D::CDevice::m_fScaleForRetina = m_fScale;
    }

    // Down and up at one point with dt seconds between, then the slot is freed.
    void Tap(CTouch& t, float x, float y, double dt = 0.05)
    {
        // A failed ASSERT here returns from the helper only; the calling test goes on.
        ASSERT_TRUE(t.TouchDown(x, y, 0));
        m_res->m_fNow += dt;
        ASSERT_TRUE(t.TouchUp(x, y));
        t.ResetTouch();
    }

    CScopedTestResource m_res;
    float m_fScale = 1.0f;
};

TEST_F(TouchTest, PhasesAcceptOnlyTheirOrder)
{
    CTouch t;
    EXPECT_EQ(t.m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    EXPECT_FALSE(t.TouchMove(1.0f, 1.0f));
    EXPECT_FALSE(t.TouchUp(1.0f, 1.0f));
    EXPECT_EQ(t.GetNumRoute(), 0);

    EXPECT_TRUE(t.TouchDown(10.0f, 20.0f, 0));
    // A second down is refused while the touch is active; ResetTouch has to free the slot first.
    EXPECT_FALSE(t.TouchDown(30.0f, 40.0f, 0));
    EXPECT_EQ(t.m_eventTouch, Vantor3D::EVENT_TOUCH_DOWN);
    EXPECT_TRUE(t.TouchMove(11.0f, 21.0f));
    EXPECT_EQ(t.m_eventTouch, Vantor3D::EVENT_TOUCH_MOVE);
    EXPECT_TRUE(t.TouchUp(12.0f, 22.0f));
    EXPECT_EQ(t.m_eventTouch, Vantor3D::EVENT_TOUCH_UP);
    EXPECT_FALSE(t.TouchMove(13.0f, 23.0f));
    EXPECT_FALSE(t.TouchUp(13.0f, 23.0f));
    // The refused up at 13 must not have overwritten the sample of the accepted one at 12.
    EXPECT_FLOAT_EQ(t.m_dataCurr.x, 12.0f);
    t.ResetTouch();
    EXPECT_EQ(t.m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    // The last sample outlives the touch: the tap counter needs it.
    EXPECT_FLOAT_EQ(t.m_dataCurr.x, 12.0f);
}

TEST_F(TouchTest, UpKeepsThePreviousSampleOfTheLastMove)
{
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    m_res->m_fNow += 0.1;
    t.TouchMove(10.0f, 0.0f);
    m_res->m_fNow += 0.1;
    t.TouchMove(20.0f, 0.0f);
    EXPECT_FLOAT_EQ(t.m_dataPrev.x, 10.0f);
    m_res->m_fNow += 0.1;
    t.TouchUp(35.0f, 0.0f);
    EXPECT_FLOAT_EQ(t.m_dataPrev.x, 10.0f);
    EXPECT_FLOAT_EQ(t.m_dataCurr.x, 35.0f);
    // True measures from the previous sample, false from the start. The up at 0.3 s leaves the
    // previous sample at the first move, 0.1 s, which gives 0.2 and 0.3. Had the up shifted it to
    // the last move, the first value would be 0.1.
    EXPECT_NEAR(t.GetElapsedTime(true), 0.2, 1e-6);
    EXPECT_NEAR(t.GetElapsedTime(false), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(t.m_dataStart.x, 0.0f);
}

TEST_F(TouchTest, RouteIsNewestFirstAndTheRingHoldsNinety)
{
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    for (int i = 1; i < 5; ++i)
    {
        t.TouchMove((float)i, 0.0f);
    }
    // The down stores a sample too, so four moves make five.
    ASSERT_EQ(t.GetNumRoute(), 5);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE(t.GetRoute(i), nullptr);
        EXPECT_FLOAT_EQ(t.GetRoute(i)->x, 4.0f - i) << "age " << i;
    }
    // Index -1 asks for the oldest stored sample, whatever the count; an index equal to the count
    // gives null.
    EXPECT_FLOAT_EQ(t.GetRoute(-1)->x, 0.0f);
    EXPECT_EQ(t.GetRoute(5), nullptr);

    for (int i = 5; i < 200; ++i)
    {
        t.TouchMove((float)i, 0.0f);
        // Reading the newest sample after each move covers the steps where the ring wraps, not
        // just the final state.
        ASSERT_FLOAT_EQ(t.GetRoute(0)->x, (float)i);
    }
    EXPECT_EQ(t.GetNumRoute(), 90);
    // 200 samples with x from 0 to 199 went in and the newest 90 remain, so the oldest is 199 - 89
    // = 110.
    EXPECT_FLOAT_EQ(t.GetRoute(-1)->x, 199.0f - 89.0f);
    EXPECT_FLOAT_EQ(t.GetRoute(89)->x, 110.0f);
    EXPECT_EQ(t.GetRoute(90), nullptr);

    // A new touch starts a new route; the old samples are not read any more.
    t.TouchUp(0.0f, 0.0f);
    t.ResetTouch();
    t.TouchDown(7.0f, 7.0f, 0);
    EXPECT_EQ(t.GetNumRoute(), 1);
    EXPECT_FLOAT_EQ(t.GetRoute(0)->x, 7.0f);
    EXPECT_EQ(t.GetRoute(1), nullptr);
}

TEST_F(TouchTest, EmptyRouteHasNoSamples)
{
    CTouch t;
    EXPECT_EQ(t.GetRoute(0), nullptr);
    EXPECT_EQ(t.GetRoute(-1), nullptr);
    // With no samples there is nothing to subtract, and the result must be zero rather than a read
    // through a null sample.
    const Vantor3D::Vert2 v = t.GetVelocity(3);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
}

TEST_F(TouchTest, VelocityBetweenTheNewestAndAnOlderSample)
{
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    m_res->m_fNow += 0.5;
    t.TouchMove(10.0f, -20.0f);
    m_res->m_fNow += 0.5;
    t.TouchMove(30.0f, -40.0f);
    // The argument is the age of the older sample. Age 1 is the move at 0.5 s: (30 - 10) / 0.5 =
    // 40 and (-40 + 20) / 0.5 = -40.
    Vantor3D::Vert2 v = t.GetVelocity(1);
    EXPECT_NEAR(v.x, 40.0f, 1e-3);
    EXPECT_NEAR(v.y, -40.0f, 1e-3);
    // Beyond the oldest sample it is clamped to the oldest.
    v = t.GetVelocity(50);
    // Age 50 falls back to the down at time 0, so the whole path counts: 30 / 1.0 and -40 / 1.0.
    EXPECT_NEAR(v.x, 30.0f, 1e-3);
    EXPECT_NEAR(v.y, -40.0f, 1e-3);
    // Two samples at one time: no velocity rather than a division by zero.
    t.TouchMove(50.0f, 0.0f);
    v = t.GetVelocity(1);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
}

TEST_F(TouchTest, DownAndUpWithoutMovesIsATapHoweverLong)
{
    CTouch t;
    t.TouchDown(5.0f, 5.0f, 0);
    // Four seconds is far beyond the time limit that applies once a move has been seen; without a
    // move that limit is not used.
    m_res->m_fNow += 4.0;
    t.TouchUp(5.0f, 5.0f);
    EXPECT_TRUE(t.IsGestureTap());
}

TEST_F(TouchTest, WithAMoveATapMustBeShortAndNear)
{
    // The rows sit on both sides of each limit: 19 pixels pass and 20 do not, 0.32 s passes and
    // 0.34 s does not.
    struct
    {
        double duration;
        float dx;
        bool tap;
    } cases[] = {
        {0.2, 5.0f, true},
        {0.2, 19.0f, true},
        {0.2, 20.0f, false},
        {0.32, 0.0f, true},
        {0.34, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        CTouch t;
        t.TouchDown(100.0f, 100.0f, 0);
        m_res->m_fNow += c.duration / 2;
        // The move halfway is what brings the time and distance limits into play, even in the rows
        // where dx is 0.
        t.TouchMove(100.0f + c.dx / 2, 100.0f);
        m_res->m_fNow += c.duration / 2;
        t.TouchUp(100.0f + c.dx, 100.0f);
        EXPECT_EQ(t.IsGestureTap(), c.tap) << c.duration << " s, " << c.dx << " px";
        // Only the up phase can be a tap.
        t.m_eventTouch = Vantor3D::EVENT_TOUCH_MOVE;
        EXPECT_FALSE(t.IsGestureTap());
    }
}

TEST_F(TouchTest, TapDistanceScalesWithTheRetinaFactor)
{
    Vantor3D::CDevice::m_fScaleForRetina = 2.0f;
    CTouch t;
    t.TouchDown(100.0f, 100.0f, 0);
    m_res->m_fNow += 0.1;
    t.TouchMove(115.0f, 100.0f);
    // The 30 pixels travelled would fail the limit of 20 at scale 1 but pass at scale 2.
    t.TouchUp(130.0f, 100.0f);
    EXPECT_TRUE(t.IsGestureTap());
}

TEST_F(TouchTest, QuickNearTapsCountUpAndAGapStartsAgain)
{
    CTouch t;
    Tap(t, 100.0f, 100.0f);
    // After a tap is released the counter already holds the number the next quick, near touch will
    // have, so one tap leaves 2.
    EXPECT_EQ(t.m_numTap, 2);

    m_res->m_fNow += 0.4;
    ASSERT_TRUE(t.TouchDown(105.0f, 105.0f, 0));
    // The down comes 0.4 s after the release and 5 pixels off on each axis, so it keeps the 2; its
    // own release then moves the counter to 3.
    EXPECT_EQ(t.m_numTap, 2);
    m_res->m_fNow += 0.05;
    t.TouchUp(105.0f, 105.0f);
    t.ResetTouch();

    m_res->m_fNow += 0.4;
    ASSERT_TRUE(t.TouchDown(110.0f, 110.0f, 0));
    EXPECT_EQ(t.m_numTap, 3);
    t.TouchUp(110.0f, 110.0f);
    t.ResetTouch();

    // Too late.
    m_res->m_fNow += 0.6;
    // Same point as the last release, so only the 0.6 s gap can restart the count at 1.
    t.TouchDown(110.0f, 110.0f, 0);
    EXPECT_EQ(t.m_numTap, 1);
    t.TouchUp(110.0f, 110.0f);
    t.ResetTouch();

    // Too far at scale 1: 50 pixels.
    m_res->m_fNow += 0.1;
    // Only 0.1 s has passed, so here the distance alone restarts the count.
    t.TouchDown(160.0f, 110.0f, 0);
    EXPECT_EQ(t.m_numTap, 1);
}

TEST_F(TouchTest, AQuickTouchAfterADragCountsNoTaps)
{
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    m_res->m_fNow += 0.5;
    t.TouchMove(100.0f, 0.0f);
    t.TouchUp(200.0f, 0.0f);
    t.ResetTouch();
    // A touch that moved 200 pixels in 0.5 s is no tap and leaves 0, not the 2 a tap would leave.
    EXPECT_EQ(t.m_numTap, 0);
    m_res->m_fNow += 0.1;
    t.TouchDown(205.0f, 0.0f, 0);
    // The new touch is quick and near the drag's end, so it takes over the stored 0 instead of
    // restarting at 1 as a late or distant touch does.
    EXPECT_EQ(t.m_numTap, 0);
}

TEST_F(TouchTest, AForcedTapCountIsTaken)
{
    CTouch t;
    // A nonzero third argument sets the count directly; the 0 passed elsewhere lets the touch work
    // it out from the previous one.
    t.TouchDown(0.0f, 0.0f, 4);
    EXPECT_EQ(t.m_numTap, 4);
}

TEST_F(TouchTest, OwnerIsDroppedWhenItCanNoLongerHoldTheTouch)
{
    Vantor3D::CWidget w;
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    t.m_pWidget = &w;
    w.SetState(Vantor3D::WIDGET_STATE_DOWN);
    t.TouchMove(1.0f, 0.0f);
    EXPECT_EQ(t.m_pWidget, &w);

    w.SetState(Vantor3D::WIDGET_STATE_DISABLE);
    // The owner is checked again on a move: after the widget is disabled, the next sample clears
    // the pointer.
    t.TouchMove(2.0f, 0.0f);
    EXPECT_EQ(t.m_pWidget, nullptr);
    t.TouchUp(2.0f, 0.0f);
    t.ResetTouch();
    // The release did not touch the disabled widget's state.
    EXPECT_EQ(w.GetState(), Vantor3D::WIDGET_STATE_DISABLE);

    Vantor3D::CWidget hidden;
    t.TouchDown(0.0f, 0.0f, 0);
    t.m_pWidget = &hidden;
    hidden.SetShow(false);
    t.TouchMove(1.0f, 1.0f);
    EXPECT_EQ(t.m_pWidget, nullptr);
}

TEST_F(TouchTest, EndingATouchSetsItsOwnerBackToStandard)
{
    Vantor3D::CWidget w;
    CTouch t;
    t.TouchDown(0.0f, 0.0f, 0);
    t.m_pWidget = &w;
    w.SetState(Vantor3D::WIDGET_STATE_DOWN);
    t.TouchUp(0.0f, 0.0f);
    t.ResetTouch();
    // The state is read after both TouchUp and ResetTouch, so the test does not fix which of them
    // releases the widget.
    EXPECT_EQ(w.GetState(), Vantor3D::WIDGET_STATE_STANDARD);
    EXPECT_EQ(t.m_pWidget, nullptr);
}

TEST_F(TouchTest, ARingMadeBeforeTheCapacityChangedKeepsItsOwnSize)
{
    // The capacity is static and shared by all touches, but a ring takes its size when the touch
    // is constructed. Raising it to 1000 afterwards must not let the small ring index past its 4
    // slots.
    const int saved = CTouch::m_numPoint;
    CTouch::m_numPoint = 4;
    CTouch small;
    CTouch::m_numPoint = 1000;
    small.TouchDown(0.0f, 0.0f, 0);
    for (int i = 1; i < 20; ++i)
    {
        small.TouchMove((float)i, 0.0f);
    }
    EXPECT_EQ(small.GetNumRoute(), 4);
    // Samples 0 to 19 went through 4 slots, leaving 16 to 19.
    EXPECT_FLOAT_EQ(small.GetRoute(-1)->x, 16.0f);
    CTouch::m_numPoint = 0;
    CTouch none;
    // With capacity 0 there is no slot to write, so the down must store nothing and the route
    // stays empty.
    none.TouchDown(0.0f, 0.0f, 0);
    EXPECT_EQ(none.GetNumRoute(), 0);
    EXPECT_EQ(none.GetRoute(0), nullptr);
    // Later tests use the default capacity. The checks above are EXPECTs, which continue after a
    // failure, so this line is still reached; a failing ASSERT would skip it.
    CTouch::m_numPoint = saved;
}

} // namespace
