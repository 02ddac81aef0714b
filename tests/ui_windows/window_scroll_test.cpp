// Scrolling inside the scissor rectangle: limits, the rubber band, the hand-over of a drag from a
// widget to the window, the glide after a flick, the spring back past the bounds, and zoom.

#include <cmath>

#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

struct SLimitCase
{
    float value;
    float low;
    float high;
    float factor;
    float expected;
};

TEST(WindowLimitInside, InsideStaysOutsideIsPulledBackByTheFactor)
{
    const SLimitCase cases[] = {
        {50, 0, 100, 0.3f, 50},    {-100, 0, 100, 0.3f, -30}, {200, 0, 100, 0.3f, 130},
        {-100, 0, 100, 0.0f, 0},   {200, 0, 100, -1.0f, 100}, {100, 0, 100, 0.5f, 100},
        {0, 0, 100, 0.3f, 0},      {-10, 0, 0, 1.0f, -10},    {10, 0, 0, 0.3f, 3},
    };
    for (const SLimitCase& c : cases)
    {
        EXPECT_FLOAT_EQ(CWinUI::LimitInside(c.value, c.low, c.high, c.factor), c.expected)
            << c.value << " in [" << c.low << ", " << c.high << ") factor " << c.factor;
    }
}

// An 800 x 600 view over content 2000 x 1500 with the defaults (elastic 0.3, glide 0.7 s).
class ScrollTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_win.SetScissor(0, 0, 800, 600, true);
        m_pButton = AddBox(m_win, "btn", 100, 100, 200, 100);
        m_win.PopupUI(true, false, false);
    }
    void TearDown() override
    {
        m_win.RemoveUI();
        WindowTest::TearDown();
    }
    // A drag on empty space in steps of (dx, dy) each 1/60 s, released with a last step.
    void Drag(float x, float y, float dx, float dy, int moves)
    {
        Down(x, y);
        for (int i = 1; i <= moves; ++i)
        {
            Move(x + dx * i, y + dy * i);
        }
        Up(x + dx * (moves + 1), y + dy * (moves + 1));
    }
    CRecordingWindow m_win;
    CWidget* m_pButton = nullptr;
};

TEST_F(ScrollTest, LimitsAreMeasuredFromTheRestingPositionAndContentThatFitsIsNeverInside)
{
    Vantor3D::Vert2 p(-100.0f, -50.0f);
    EXPECT_TRUE(m_win.LimitPosInScissor(p, 0.0f));
    p = Vantor3D::Vert2(-1300.0f, -50.0f);
    EXPECT_FALSE(m_win.LimitPosInScissor(p, 0.0f));
    EXPECT_FLOAT_EQ(p.x, -1200.0f);
    m_win.SetScrollBoundary(0, 0, 800, 600, 0.3f, 0.7f);
    p = Vantor3D::Vert2(0.0f, 0.0f);
    EXPECT_FALSE(m_win.LimitPosInScissor(p, 0.0f));
    // No bounds on an axis: that axis counts as inside and is not limited.
    m_win.SetScrollBoundary(0, 0, 0, 0, 0.3f, 0.7f);
    p = Vantor3D::Vert2(5000.0f, -5000.0f);
    EXPECT_TRUE(m_win.LimitPosInScissor(p, 0.0f));
    EXPECT_FLOAT_EQ(p.x, 5000.0f);
}

TEST_F(ScrollTest, DraggingAHundredUnitsPastTheTopMovesTheWindowThirty)
{
    Down(400, 400);
    for (int i = 1; i <= 10; ++i)
    {
        Move(400, 400 + 10.0f * i);
    }
    EXPECT_NEAR(m_win.m_fY, 30.0f, 1e-4);
    EXPECT_NEAR(m_win.m_posScroll.y, 100.0f, 1e-4);
    Up(400, 500, 0.1);
}

TEST_F(ScrollTest, AReleasePastTheBoundsSpringsBackInAFifthOfASecond)
{
    Down(400, 400);
    Move(400, 500, 0.5);
    EXPECT_NEAR(m_win.m_fY, 30.0f, 1e-4);
    // A slow release: a short last step, so no speed.
    Up(400, 501, 0.5);
    EXPECT_FALSE(m_win.m_bInertia);
    ASSERT_TRUE(m_win.IsTransitRunning());
    Frame(0.1);
    // Curve 2t - t^2 at t = 0.5 is 0.75 of the way from 30 to 0.
    EXPECT_NEAR(m_win.m_fY, 7.5f, 1e-3);
    Frame(0.11);
    EXPECT_NEAR(m_win.m_fY, 0.0f, 1e-4);
    EXPECT_FALSE(m_win.IsTransitRunning());
}

TEST_F(ScrollTest, AFlickInsideTheBoundsGlidesForPointSevenSecondsAndCoversSpeedTimesPointThreeFive)
{
    // Two moves of -20 each, then the release: the last step spans the last move and the release
    // (-40 over 2/60 s, 1200 units a second).
    Drag(400, 400, 0, -20, 2);
    EXPECT_TRUE(m_win.m_bInertia);
    EXPECT_NEAR(m_win.m_fY, -40.0f, 1e-4);
    ASSERT_TRUE(m_win.IsTransitRunning());
    EXPECT_FLOAT_EQ(m_win.m_pTransitUI->m_fDuration, 0.7f);
    // -40 + (-1200 x 0.35), truncated (the step time is a float, so it may land a unit short).
    EXPECT_NEAR(m_win.m_pTransitUI->m_posTo.getY(), -460.0f, 1.0f);
    Frame(0.35);
    EXPECT_NEAR(m_win.m_fY, -40.0f - 420.0f * 0.75f, 1.0f);
    Frame(0.35);
    EXPECT_NEAR(m_win.m_fY, -460.0f, 1.0f);
    Frame(0.1);
    EXPECT_FALSE(m_win.m_bInertia);
}

TEST_F(ScrollTest, AGlideRunsPastTheBoundsOnlyOnARubberBandThatHardensToAClamp)
{
    m_win.SetScrollBoundary(0, 0, 2000, 700, 0.3f, 0.7f);
    Drag(400, 400, 0, -20, 2);
    // Target -460, bound -100: the band lets it past early and not at all at the end.
    Frame(0.35);
    EXPECT_LT(m_win.m_fY, -100.0f);
    EXPECT_GT(m_win.m_fY, -355.0f);
    Frame(0.35);
    EXPECT_NEAR(m_win.m_fY, -100.0f, 0.01);
}

TEST_F(ScrollTest, ContentThatFitsSpringsBackInsteadOfGliding)
{
    m_win.SetScrollBoundary(0, 0, 800, 600, 0.3f, 0.7f);
    Drag(400, 400, 0, -20, 2);
    EXPECT_FALSE(m_win.m_bInertia);
    EXPECT_FLOAT_EQ(m_win.m_pTransitUI->m_fDuration, 0.2f);
    Frame(0.2);
    Frame(0.01);
    EXPECT_NEAR(m_win.m_fY, 0.0f, 1e-4);
}

TEST_F(ScrollTest, NoGlideWhenInertiaIsOff)
{
    m_win.SetScrollBoundary(0, 0, 2000, 1500, 0.3f, 0.0f);
    Drag(400, 400, 0, -20, 2);
    EXPECT_FALSE(m_win.m_bInertia);
    EXPECT_FALSE(m_win.IsTransitRunning());
    // The window stays where the last move put it.
    EXPECT_NEAR(m_win.m_fY, -40.0f, 1e-4);
}

struct SHandoverCase
{
    const char* name;
    float step;
    double hold;
    bool scrolls;
};

void PrintTo(const SHandoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandoverTest : public ScrollTest, public ::testing::WithParamInterface<SHandoverCase>
{
};

TEST_P(HandoverTest, APressTurnsIntoAScrollOnALongStepOrALongHold)
{
    const SHandoverCase& c = GetParam();
    Down(200, 150);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, m_pButton);
    Advance(c.hold);
    Move(200, 150 + c.step);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget == &m_win, c.scrolls);
    EXPECT_EQ(m_pButton->GetState(), c.scrolls ? Vantor3D::WIDGET_STATE_STANDARD : Vantor3D::WIDGET_STATE_DOWN);
    Up(200, 150 + c.step);
    EXPECT_EQ(m_win.Heard(), c.scrolls ? "" : "cmd:btn");
}

INSTANTIATE_TEST_SUITE_P(Cases, HandoverTest,
                         ::testing::Values(SHandoverCase{"ShortStep", 11.0f, 0.0, false},
                                           SHandoverCase{"StepOfThirteen", 13.0f, 0.0, true},
                                           SHandoverCase{"HeldSevenSeconds", 1.0f, 7.0, true},
                                           SHandoverCase{"HeldFiveSeconds", 1.0f, 5.0, false}),
                         [](const ::testing::TestParamInfo<SHandoverCase>& info) { return info.param.name; });

TEST_F(ScrollTest, TheHandOverScalesWithTheDeviceScale)
{
    Vantor3D::CDevice::m_fScaleForRetina = 2.0f;
    Down(200, 150);
    Move(200, 170);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, m_pButton) << "20 < 24 scaled pixels";
    Move(200, 195);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, &m_win);
    Up(200, 195, 0.5);
}

TEST_F(ScrollTest, ASecondFingerStopsTheScroll)
{
    Down(400, 400);
    Move(400, 380);
    EXPECT_NEAR(m_win.m_fY, -20.0f, 1e-4);
    m_pApp->OnTouchDown(100, 100, 0);
    Move(400, 360);
    EXPECT_NEAR(m_win.m_fY, -20.0f, 1e-4);
}

TEST_F(ScrollTest, TheScrolledContentIsHitWhereItIsDrawnAndOnlyInsideTheScissor)
{
    m_win.SetPosUI(0, -60, 0);
    // The button (100..300, 100..200) now shows at 40..140 on the screen.
    Tap(200, 50);
    EXPECT_EQ(m_win.Heard(), "cmd:btn");
    m_win.SetScissor(0, 0, 800, 100, true);
    m_win.SetPosUI(0, 0, 0);
    Tap(200, 150);
    EXPECT_EQ(m_win.Heard(), "cmd:btn outside");
}

TEST_F(WindowTest, AModelessListThatTookTheFingerKeepsItFromTheWindowBelow)
{
    CRecordingWindow below;
    CWidget* under = AddBox(below, "undr", 0, 0, 800, 600);
    below.PopupUI(false, false, false);
    CRecordingWindow list;
    list.SetScissor(0, 0, 800, 600, true);
    list.PopupUI(false, true, true);
    // Down on the list's empty space: the list takes the finger itself.
    Down(400, 300);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, &list);
    for (int i = 1; i <= 5; ++i)
    {
        Move(400, 300 - 20.0f * i);
        EXPECT_NE(under->GetState(), Vantor3D::WIDGET_STATE_DOWN) << i;
    }
    Up(400, 200);
    EXPECT_EQ(below.Heard(), "");
    EXPECT_NEAR(list.m_fY, -100.0f, 1e-3);
}

TEST_F(ScrollTest, ZoomKeepsTheLayoutPointUnderTheCentreAndStaysInItsRange)
{
    m_win.SetScaleRange(0.5f, 2.0f);
    EXPECT_TRUE(m_win.m_flag & CWinUI::FLAG_ZOOM);
    m_win.SetScaleScissor(8.0f);
    EXPECT_FLOAT_EQ(m_win.m_fScale, 2.0f);
    EXPECT_EQ(m_win.m_nW, 400);
    EXPECT_EQ(m_win.m_nH, 300);
    float w = 0;
    float h = 0;
    m_win.GetOrthoWH(w, h);
    EXPECT_FLOAT_EQ(w, 400.0f);
    EXPECT_FLOAT_EQ(h, 300.0f);
    m_win.SetScaleScissor(1.0f);
    m_win.SetPosUI(-100, -100, 0);
    m_win.SetScaleScissor(2.0f, Vantor3D::Vert2(300.0f, 200.0f));
    // q = (300 - 100, 200 - 100) x 1; p = q / 2 - centre.
    EXPECT_FLOAT_EQ(m_win.m_fX, 100.0f - 300.0f);
    EXPECT_FLOAT_EQ(m_win.m_fY, 50.0f - 200.0f);
}

TEST_F(ScrollTest, TwoFingersSpreadingApartZoomIn)
{
    m_win.SetScaleRange(0.25f, 4.0f);
    m_pApp->OnTouchDown(300, 300, 0);
    m_pApp->OnTouchDown(500, 300, 0);
    Advance(1.0 / 60.0);
    m_pApp->OnTouchMove(250, 300, 300, 300);
    m_pApp->OnTouchMove(550, 300, 500, 300);
    EXPECT_GT(m_win.m_fScale, 1.2f);
    EXPECT_LE(m_win.m_fScale, 4.0f);
}

} // namespace
} // namespace winui_test
