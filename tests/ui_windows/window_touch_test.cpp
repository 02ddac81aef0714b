// Touch routing inside a window: capture, the tap margin, commands on and off a widget, taps on
// nothing, disabled widgets, sub-windows; focus navigation by keys and swipes.

#include <cmath>

#include "engine/ui/widget_slider.h"
#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

// Where the finger comes up, in screen pixels, and whether the pressed button should still send
// its command.
struct SReleaseCase
{
    const char* name;
    float upX;
    float upY;
    bool command;
};

void PrintTo(const SReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the window fixture with a release point as the parameter.
class TapMarginTest : public WindowTest, public ::testing::WithParamInterface<SReleaseCase>
{
};

// A button 100 x 50 at (100, 100); the finger goes down in its middle and comes up elsewhere.
TEST_P(TapMarginTest, AReleaseWithinTwentyUnitsOfThePressedWidgetSendsItsCommand)
{
    const SReleaseCase& c = GetParam();
    CRecordingWindow w;
    CWidget* button = AddBox(w, "btn", 100, 100, 100, 50);
    w.PopupUI(true, false, false);
    Down(150, 125);
    EXPECT_EQ(button->GetState(), Vantor3D::WIDGET_STATE_DOWN);
    // The finger moves to the release point first, so the button sees it leave before it is
    // lifted.
    Move(c.upX, c.upY);
    Up(c.upX, c.upY);
    EXPECT_EQ(w.Heard(), c.command ? "cmd:btn" : "");
    // Either way the reset of the touch leaves the button standard.
    EXPECT_EQ(button->GetState(), Vantor3D::WIDGET_STATE_STANDARD);
}

// The button's right edge is at x = 200 and its lower edge at y = 150. 214 and 169 are within 20
// of those edges, while 225 is 25 beyond.
INSTANTIATE_TEST_SUITE_P(Cases, TapMarginTest,
                         ::testing::Values(SReleaseCase{"Inside", 150, 125, true},
                                           SReleaseCase{"FifteenOffTheRightEdge", 214, 125, true},
                                           SReleaseCase{"NineteenBelow", 150, 169, true},
                                           SReleaseCase{"TwentyFiveOffTheRightEdge", 225, 125, false},
                                           SReleaseCase{"FarAway", 600, 500, false}),
                         [](const ::testing::TestParamInfo<SReleaseCase>& info) { return info.param.name; });

TEST_F(WindowTest, TheMarginScalesWithTheDeviceScale)
{
    Vantor3D::CDevice::m_fScaleForRetina = 2.0f;
    CRecordingWindow w;
    AddBox(w, "btn", 100, 100, 100, 50);
    w.PopupUI(true, false, false);
    Down(150, 125);
    // 235 is 35 past the right edge at 200: too far for the plain margin of 20, but within 20 x 2
    // = 40 at this scale.
    Move(235, 125);
    Up(235, 125);
    EXPECT_EQ(w.Heard(), "cmd:btn");
}

TEST_F(WindowTest, ATapOnNothingCallsDoCommandOutside)
{
    CRecordingWindow w;
    AddBox(w, "btn", 100, 100, 100, 50);
    w.PopupUI(true, false, false);
    // The point is clear of the button and its margin. The window is modal, so it answers for the
    // empty space.
    Tap(500, 500);
    EXPECT_EQ(w.Heard(), "outside");
}

TEST_F(WindowTest, ADisabledWidgetGivesTheTouchToTheWindowAndKeepsItsState)
{
    CRecordingWindow w;
    // The window is a widget too. Given a size, it can be hit itself, and it then sends a command
    // under its own id.
    w.m_nW = 800;
    w.m_nH = 600;
    CWidget* button = AddBox(w, "btn", 100, 100, 100, 50);
    button->SetState(Vantor3D::WIDGET_STATE_DISABLE);
    w.PopupUI(true, false, false);
    Tap(150, 125);
    EXPECT_EQ(w.Heard(), "cmd:" + CRecordingWindow::IdOf(&w));
    // Ending a touch returns a pressed widget to standard; a disabled one must not be enabled that
    // way.
    EXPECT_EQ(button->GetState(), Vantor3D::WIDGET_STATE_DISABLE);
}

TEST_F(WindowTest, TheFrontWidgetIsHitFirstAndHiddenOrUntouchableOnesAreSkipped)
{
    CRecordingWindow w;
    CWidget* front = AddBox(w, "frnt", 0, 0, 200, 200);
    AddBox(w, "back", 0, 0, 400, 400);
    w.PopupUI(true, false, false);
    // The boxes overlap at (100, 100), and the one added first is in front. The later taps fall
    // through to the back one, first because the front is hidden, then because it is shown but not
    // touchable.
    Tap(100, 100);
    front->SetShow(false, 0.0f);
    Tap(100, 100);
    front->SetShow(true, 0.0f);
    front->SetFlag(CWidget::FLAG_TOUCHABLE, false);
    Tap(100, 100);
    EXPECT_EQ(w.Heard(), "cmd:frnt cmd:back cmd:back");
}

TEST_F(WindowTest, AClosingWindowIgnoresTouches)
{
    CRecordingWindow w;
    CWidget* button = AddBox(w, "btn", 0, 0, 800, 600);
    w.PopupUI(true, false, false);
    w.CloseUI(Vantor3D::UI_RETURN_OK, true);
    Down(100, 100);
    // The press itself is refused, so the button does not even change its look, and the release
    // sends neither a command nor "outside".
    EXPECT_EQ(button->GetState(), Vantor3D::WIDGET_STATE_STANDARD);
    Up(100, 100);
    EXPECT_EQ(w.Heard(), "");
}

TEST_F(WindowTest, TouchesReachASubWindowAtTheReplacedWidgetsPlaceAndItsParentHears)
{
    CRecordingWindow parent;
    AddBox(parent, "slot", 300, 200, 200, 200);
    CRecordingWindow* sub = new CRecordingWindow();
    sub->m_nW = 200;
    sub->m_nH = 200;
    AddBox(*sub, "in", 10, 10, 50, 50);
    // The sub-window takes over the slot's place and its id, so a lookup by that id now gives the
    // sub-window. Its m_pBelongUI is the parent, not the next window of the stack.
    ASSERT_TRUE(parent.ReplaceWidgetBySubUI(CWidget::MakeIdFromText("slot"), sub));
    EXPECT_EQ(sub->m_modeUI, Vantor3D::UI_MODE_SUB);
    EXPECT_EQ(sub->m_pBelongUI, &parent);
    EXPECT_EQ(parent.FindWidgetUI(CWidget::MakeIdFromText("slot")), sub);
    parent.PopupUI(true, false, false);
    // (320, 220) on the screen is (20, 20) inside the sub-window.
    Tap(320, 220);
    EXPECT_EQ(sub->Heard(), "cmd:in");
    // The command goes to the sub-window first, and the parent is told of it separately, with the
    // id of the inner widget.
    EXPECT_EQ(parent.Heard(), "sub:in");
}

TEST_F(WindowTest, FindWidgetOnTouchUsesTheLatestPointInWindowUnits)
{
    CRecordingWindow w;
    // A 400 x 300 layout on the 800 x 600 screen makes two pixels a unit. The touch at 220 is 110
    // in window units, inside the box from 100 to 120; taken as raw pixels it would miss.
    w.m_nLayoutW = 400;
    w.m_nLayoutH = 300;
    CWidget* box = AddBox(w, "box", 100, 100, 20, 20);
    w.PopupUI(true, false, false);
    Down(220, 220);
    EXPECT_EQ(w.FindWidgetOnTouch(m_pApp->m_touch[0]), box);
    Up(220, 220);
}

// ---- focus ---------------------------------------------------------------------------------

// Four focusable widgets on a square: a b on top, c d below.
class FocusTest : public WindowTest
{
protected:
    // The base fixture is set up first and torn down last, so the window leaves the stack while
    // the fixture still stands.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_pA = AddBox(m_win, "a", 100, 100, 50, 50);
        m_pB = AddBox(m_win, "b", 300, 100, 50, 50);
        m_pC = AddBox(m_win, "c", 100, 300, 50, 50);
        m_pD = AddBox(m_win, "d", 300, 300, 50, 50);
        m_win.PopupUI(true, false, false);
    }
    void TearDown() override
    {
        m_win.RemoveUI();
        WindowTest::TearDown();
    }
    CRecordingWindow m_win;
    CWidget* m_pA = nullptr;
    CWidget* m_pB = nullptr;
    CWidget* m_pC = nullptr;
    CWidget* m_pD = nullptr;
};

TEST_F(FocusTest, ArrowKeysMoveTheFocusOnReleaseAndTheOldFocusGoesBackToStandard)
{
    ASSERT_TRUE(m_win.SetFocusWidget(m_pA));
    EXPECT_EQ(m_pA->GetState(), Vantor3D::WIDGET_STATE_OVER);
    // The path goes once round the square. The second UP has nothing above a to go to, so the
    // focus stays where it is.
    struct
    {
        int key;
        CWidget* expected;
    } steps[] = {{KEYCODE_RIGHT, m_pB}, {KEYCODE_DOWN, m_pD}, {KEYCODE_LEFT, m_pC},
                 {KEYCODE_UP, m_pA}, {KEYCODE_UP, m_pA}};
    for (const auto& step : steps)
    {
        // The focus is noted before the key so that both the unchanged state on the press and the
        // old widget's reset on the release can be checked.
        CWidget* before = m_win.m_pFocusWidget;
        m_pApp->OnKeyPressed(step.key);
        EXPECT_EQ(m_win.m_pFocusWidget, before) << "press alone moves nothing";
        m_pApp->OnKeyReleased(step.key);
        EXPECT_EQ(m_win.m_pFocusWidget, step.expected) << step.key;
        EXPECT_EQ(step.expected->GetState(), Vantor3D::WIDGET_STATE_OVER);
        // On the last step old and new focus are the same widget, which must stay in the over
        // state.
        if (before != step.expected)
        {
            EXPECT_EQ(before->GetState(), Vantor3D::WIDGET_STATE_STANDARD);
        }
    }
}

TEST_F(FocusTest, TheSelectKeyPressesTheFocusAndItsReleaseSendsTheCommand)
{
    // Select works in two halves: the press puts the focused widget down, and the release sends
    // the command and returns it to over, since it keeps the focus.
    m_win.SetFocusWidget(m_pB);
    m_pApp->OnKeyPressed(KEYCODE_SELECT);
    EXPECT_EQ(m_pB->GetState(), Vantor3D::WIDGET_STATE_DOWN);
    EXPECT_EQ(m_win.Heard(), "");
    m_pApp->OnKeyReleased(KEYCODE_SELECT);
    EXPECT_EQ(m_pB->GetState(), Vantor3D::WIDGET_STATE_OVER);
    EXPECT_EQ(m_win.Heard(), "cmd:b");
    // A release without a press first sends nothing.
    m_pApp->OnKeyReleased(KEYCODE_SELECT);
    EXPECT_EQ(m_win.Heard(), "cmd:b");
}

TEST_F(FocusTest, TheBackKeyClosesTheModalWindowWithBack)
{
    m_pApp->OnKeyReleased(KEYCODE_BACK);
    EXPECT_TRUE(m_win.IsClosing());
    // While the window is closing, m_modeUI holds the return code in place of the window's mode.
    EXPECT_EQ(m_win.m_modeUI, Vantor3D::UI_RETURN_BACK);
}

TEST_F(FocusTest, UnfocusableWidgetsAreNeitherChosenNorTakenAsFocus)
{
    m_pB->SetState(Vantor3D::WIDGET_STATE_DISABLE);
    // A refused focus reports false, whereas the null further down is accepted: it clears the
    // focus and returns the old widget to standard.
    EXPECT_FALSE(m_win.SetFocusWidget(m_pB));
    m_win.SetFocusWidget(m_pA);
    // b is disabled: d, down to the right at 45 degrees, is the only one left that way.
    m_pApp->OnKeyReleased(KEYCODE_RIGHT);
    // From a at (100, 100), c is straight down and does not count as right. d at (300, 300) is as
    // far right as it is down, and that is still accepted.
    EXPECT_EQ(m_win.m_pFocusWidget, m_pD);
    EXPECT_TRUE(m_win.SetFocusWidget(nullptr));
    EXPECT_EQ(m_pD->GetState(), Vantor3D::WIDGET_STATE_STANDARD);
}

TEST_F(FocusTest, ASwipeLongerThanAnEighthOfTheScreenMovesTheFocusInsteadOfPressing)
{
    m_win.SetFocusWidget(m_pA);
    Down(400, 300);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, nullptr) << "focus mode presses nothing";
    // 80 px is below the 100 px threshold of an 800 px screen.
    Move(480, 300, 0.4);
    EXPECT_EQ(m_win.m_pFocusWidget, m_pA);
    // The finger is now 120 px from its start, over the threshold of 800 / 8 = 100, and has been
    // down for 0.5 s in all. Both distance and time are needed.
    Move(520, 300, 0.1);
    EXPECT_EQ(m_win.m_pFocusWidget, m_pB);
    EXPECT_TRUE(m_pRes->HasLog("swipe focus XY(120.00,  0.00)"));
    // The swipe starts over from where it was recognised.
    EXPECT_FLOAT_EQ(m_pApp->m_touch[0].m_dataStart.x, 520.0f);
    // The start was moved to 520, so the release measures no distance and makes no second step.
    Up(520, 300);
    EXPECT_EQ(m_win.Heard(), "");
}

TEST_F(FocusTest, AQuickFlickCountsWhenTheFingerLifts)
{
    m_win.SetFocusWidget(m_pA);
    Down(400, 300);
    // 120 px is far enough, but too little time has passed for a swipe to count during a move. The
    // release takes it instead, and the focus goes down from a to c.
    Move(400, 420, 0.05);
    EXPECT_EQ(m_win.m_pFocusWidget, m_pA) << "held only 0.05 s";
    Up(400, 420, 0.05);
    EXPECT_EQ(m_win.m_pFocusWidget, m_pC);
}

TEST_F(WindowTest, WithSelectHeldASwipeMovesAFocusedSliderBySquaredSteps)
{
    CRecordingWindow w;
    Vantor3D::CWidgetSlider* slider = new Vantor3D::CWidgetSlider(&w);
    slider->m_id = CWidget::MakeIdFromText("sld");
    slider->m_nW = 300;
    slider->m_nH = 40;
    // Nine positions along x and one along y, so the index runs from 0 to 8 and the four steps
    // below stay clear of the end.
    slider->SetSliderNumXY(9, 1, true);
    w.m_vWidget.push_back(slider);
    w.PopupUI(true, false, false);
    ASSERT_TRUE(w.SetFocusWidget(slider));
    // Holding select changes what a swipe does: it moves the slider's value rather than the focus.
    // The key must go down before the finger.
    m_pApp->OnKeyPressed(KEYCODE_SELECT);
    Down(100, 300);
    // Two thresholds (2 x 100 px) to the right, held long enough: 2 x |2| = 4 positions.
    Move(310, 300, 0.4);
    // 210 px hold two whole thresholds, and 2 x 2 = 4; a single threshold would give 1.
    // Multiplying by the absolute value keeps the direction. The command is sent on the move,
    // before the key or the finger is released.
    EXPECT_EQ(slider->m_indexX, 4);
    EXPECT_EQ(w.Heard(), "cmd:sld");
    // The clock of the swipe starts again: at once, no further step.
    Move(320, 300, 0.01);
    EXPECT_EQ(slider->m_indexX, 4);
    Up(320, 300);
    m_pApp->OnKeyReleased(KEYCODE_SELECT);
}

} // namespace
} // namespace winui_test
