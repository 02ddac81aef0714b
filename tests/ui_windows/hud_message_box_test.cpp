// The busy overlay's timings, the message box's buttons and the code it reports, and the line
// ring.

#include <cmath>

#include "engine/core/controller.h"
#include "engine/graphics/texture_dc.h"
#include "engine/ui/combo_text.h"
#include "engine/ui/hud.h"
#include "engine/ui/message_box.h"
#include "engine/ui/widget_text.h"
#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

using namespace Vantor3D;

// ---- HUD ----------------------------------------------------------------------------------

TEST_F(WindowTest, ShowTextHudFadesInStaysTwoSecondsThenFadesOutAndLeavesTheStack)
{
    IController controller;
    controller.ShowTextHUD("No connection!", 2.0f, 0.0f, 0.0f);
    // The overlay is a single shared object reached through this static pointer, so the test never
    // owns or deletes it.
    CWinHUD* hud = CWinHUD::m_puiHUD;
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(CWinUI::m_pTopmostUI, hud);
    EXPECT_EQ(CWinUI::GetModalUI(), hud);
    // The overlay is modal, yet these two flags let the windows under it go on updating and being
    // drawn.
    EXPECT_TRUE(hud->m_flag & CWinUI::FLAG_UPDATE_BELOW);
    EXPECT_TRUE(hud->m_flag & CWinUI::FLAG_DRAW_BELOW);
    // Frames of 1/16 s add up exactly, so "more than 2 s" is checked at its edge.
    double t = 0.0;
    // The lambda shares t by reference, so the targets are absolute times and each call carries on
    // from the last. They are multiples of 1/16 s; any other target would be overshot by part of a
    // frame.
    auto run = [&](double until) {
        while (t < until)
        {
            Frame(0.0625);
            t += 0.0625;
        }
    };
    run(0.25);
    // The fade-in lasts 0.5 s, so a quarter of a second gives 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(hud->m_fAlpha, 0.5f);
    run(0.5);
    EXPECT_FLOAT_EQ(hud->m_fAlpha, 1.0f);
    run(2.0);
    EXPECT_FALSE(hud->IsClosing());
    run(2.0625);
    // Exactly 2 s is not yet enough; the next frame starts the close. The fade-out is counted from
    // there: alpha is 0.5 at 2.3125 s and the fade ends at 2.5625 s.
    EXPECT_TRUE(hud->IsClosing());
    run(2.3125);
    EXPECT_FLOAT_EQ(hud->m_fAlpha, 0.5f);
    run(2.5625);
    // The overlay is still on the stack in the frame that completes the fade and leaves it in the
    // following one.
    EXPECT_EQ(CWinUI::m_pTopmostUI, hud);
    run(2.625);
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    EXPECT_EQ(hud->m_modeUI, UI_RETURN_OK);
    // Kept for the next time.
    EXPECT_EQ(CWinHUD::m_puiHUD, hud);
}

TEST_F(WindowTest, TwoPopupsLeaveOneHudAndCloseHudZeroClosesOnTheNextUpdate)
{
    CWinUI below;
    below.PopupUI(false, false, false);
    CWinHUD::CloseHUD(0.0f, "ignored");
    // Closing when no overlay has been made is a no-op: it does not create one.
    EXPECT_EQ(CWinHUD::m_puiHUD, nullptr);
    CWinHUD::PopupHUD("Loading... ", 0.0f, 0.0f);
    // Leaves the first fade-in unfinished, at about 0.6, so that a restart can be seen.
    Frame(0.3);
    CWinHUD::PopupHUD("Loading... ", 0.0f, 0.0f);
    int count = 0;
    // Walks from the top window down through the links. The overlay and the window below make two;
    // a second overlay would make three.
    for (CWinUI* w = CWinUI::m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        ++count;
    }
    EXPECT_EQ(count, 2);
    // The second popup restarted the clocks and the fade-in.
    EXPECT_DOUBLE_EQ(CWinHUD::m_puiHUD->m_timeShown, 0.0);
    Frame(0.1);
    // 0.1 s of the 0.5 s fade gives 0.2. Had the first popup's clock gone on, alpha would be about
    // 0.8.
    EXPECT_NEAR(CWinHUD::m_puiHUD->m_fAlpha, 0.2f, 1e-4);
    CWinHUD::CloseHUD(0.0f, "Download Failure!");
    // A delay of zero still waits for the next Update: the call leaves the overlay open and the
    // frame that follows starts the close.
    EXPECT_FALSE(CWinHUD::m_puiHUD->IsClosing());
    Frame(0.016);
    EXPECT_TRUE(CWinHUD::m_puiHUD->IsClosing());
    // The window below kept updating under the HUD and is still there.
    Frame(0.6);
    // The frame before this one finishes the fade, and this one takes the overlay off the stack.
    Frame(0.016);
    EXPECT_EQ(CWinUI::m_pTopmostUI, &below);
}

TEST_F(WindowTest, TheHudCentresItsOriginAndTakesTheTouchesOfTheScreensBelow)
{
    CRecordingWindow screen;
    // This box fills the screen, so a tap at its middle would be heard if the overlay let it
    // through.
    AddBox(screen, "play", 0, 0, 800, 600);
    screen.PopupUI(false, false, false);
    CWinHUD::PopupHUD("Wait", 10.0f, 20.0f);
    CWinHUD* hud = CWinHUD::m_puiHUD;
    // The overlay has no size of its own. Its position is the centre of the layout, and its
    // widgets are placed around that origin, hence the negative x of the title.
    EXPECT_EQ(hud->m_nW, 0);
    EXPECT_EQ(hud->m_nH, 0);
    // 800 x 600 at scale 1 is fitted to 853 x 640.
    EXPECT_EQ(hud->m_nLayoutW, 853);
    EXPECT_EQ(hud->m_nLayoutH, 640);
    EXPECT_FLOAT_EQ(hud->m_fX, 853.0f / 2.0f);
    EXPECT_FLOAT_EQ(hud->m_fY, 320.0f);
    // The offset passed to PopupHUD is kept apart from the position: the base holds 10 while m_fX
    // is 426.5.
    EXPECT_FLOAT_EQ(hud->m_fBaseX, 10.0f);
    Tap(400, 300);
    EXPECT_EQ(screen.Heard(), "");
    EXPECT_EQ(hud->m_pTitle->m_id, (uint32_t)CWinHUD::ID_TITLE);
    EXPECT_FLOAT_EQ(hud->m_pTitle->m_fX, -150.0f);
    EXPECT_FLOAT_EQ(hud->m_pTitle->m_fY, 60.0f);
    const SFont& font = hud->m_pTitle->GetFont();
    // All bits of the mask must be set; other mode bits are free to differ.
    EXPECT_EQ(font.m_nMode & 0x2102u, 0x2102u);
    EXPECT_FLOAT_EQ(font.m_fSize, 24.0f);
}

TEST_F(WindowTest, TheEngineTeardownDeletesTheHudAndTheDebugTexture)
{
    CWinHUD::PopupHUD("Loading... ", 0.0f, 0.0f);
    CWinUI::m_pTexDebug = new CTextureDC(8, 8);
    CRecordingWindow below;
    // This window lives on the test's stack, so the teardown may unlink it but must not delete it.
    below.PopupUI(false, false, false);
    delete m_pApp;
    // The pointer would dangle after the delete. The other two are cleared with it, so later code
    // finds null in all three.
    m_pApp = nullptr;
    g_pApp = nullptr;
    m_pRes = nullptr;
    EXPECT_EQ(CWinHUD::m_puiHUD, nullptr);
    EXPECT_EQ(CWinUI::m_pTexDebug, nullptr);
    // The stack was emptied; the window the test owns is still whole.
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    EXPECT_FALSE(below.IsActive(true));
}

// Twelve dots make a full turn of 360 degrees, so one dot is 30 degrees, and twelve steps of a
// sixth of a second bring the brightest dot back to where it began after 2 s.
TEST(HudSpinner, TheBrightestDotStepsThirtyDegreesEverySixthOfASecond)
{
    auto brightest = [](double t) {
        int best = 0;
        for (int k = 1; k < 12; ++k)
        {
            // The strict comparison keeps the lowest index when two dots are equally bright.
            if (CWinHUD::SpinnerGrey(k, t) > CWinHUD::SpinnerGrey(best, t))
            {
                best = k;
            }
        }
        return best;
    };
    // The small offset keeps the samples away from the instants at which the brightest dot
    // changes, where rounding could pick either neighbour.
    const int first = brightest(0.01);
    for (int step = 1; step <= 12; ++step)
    {
        // The index falls as time goes on. The remainder of a negative number is negative in C++,
        // so 12 is added before the second one: from dot 0, one step gives -1, then 11.
        EXPECT_EQ(brightest(0.01 + step / 6.0), ((first - step) % 12 + 12) % 12) << step;
    }
    for (int k = 0; k < 12; ++k)
    {
        // 0.37 s lies between two steps, so the range is also checked away from a step's edge.
        const float g = CWinHUD::SpinnerGrey(k, 0.37);
        EXPECT_GE(g, 0.0f);
        EXPECT_LE(g, 1.0f);
    }
}

// ---- message box --------------------------------------------------------------------------

class MessageBoxTest : public WindowTest
{
protected:
    // The screen point of a point of the box.
    void TapOnBox(const CWinUI& box, float x, float y)
    {
        // The call changes x and y in place, from box to screen coordinates. They are this
        // helper's own copies, so the caller's values are untouched.
        box.ConvertCursorToWindow(x, y);
        Tap(x, y);
    }
    void TapWidget(const CWinUI& box, uint32_t id)
    {
        const CWidget* w = box.FindWidget(id);
        // A failed assertion leaves this helper alone; the calling test carries on without the
        // tap.
        ASSERT_NE(w, nullptr);
        TapOnBox(box, w->m_fX + (float)w->m_nW / 2.0f, w->m_fY + (float)w->m_nH / 2.0f);
    }
};

TEST_F(MessageBoxTest, TheDefaultBoxHasItsFiveWidgetsButtonsInFront)
{
    CWinMessageBox box;
    // The expected order of the widget list, with both buttons at the head and the background
    // last.
    const char* order[] = {"1btn", "0btn", "B_tt", "A_tt", "_bg_"};
    ASSERT_EQ(box.m_vWidget.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(CRecordingWindow::IdOf(box.m_vWidget[i]), order[i]);
    }
    CWidgetText* ok = box.FindWidgetText(CWinMessageBox::ID_BUTTON0);
    ASSERT_NE(ok, nullptr);
    // Text widgets are not touchable by default, so the box has to switch this on for its buttons.
    // The title keeps the default.
    EXPECT_TRUE(ok->IsTouchable());
    EXPECT_FLOAT_EQ(ok->m_fX, 40.0f);
    EXPECT_FLOAT_EQ(ok->m_fY, 300.0f);
    EXPECT_STREQ(ok->m_szText, "Ok");
    EXPECT_STREQ(box.FindWidgetText(CWinMessageBox::ID_BUTTON1)->m_szText, "Cancel");
    EXPECT_FALSE(box.FindWidget(CWinMessageBox::ID_TITLE)->IsTouchable());
    EXPECT_FLOAT_EQ(box.FindWidgetText(CWinMessageBox::ID_TITLE)->GetFont().m_fSize, 40.0f);
    EXPECT_NE(box.FindWidgetPicture(CWinMessageBox::ID_BACKGROUND)->m_pImage, nullptr);
}

// One answer to the box. A null label means that button is hidden, and a tapped id of 0 means the
// box is left with the back key instead of a tap.
struct SAnswerCase
{
    const char* name;
    const char* button0;
    const char* button1;
    uint32_t tapped;
    int code;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const SAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class MessageBoxAnswerTest : public MessageBoxTest, public ::testing::WithParamInterface<SAnswerCase>
{
};

TEST_P(MessageBoxAnswerTest, TheButtonPressedIsReportedOnceAfterTheQuarterSecondClose)
{
    const SAnswerCase& c = GetParam();
    CRecordingWindow owner;
    owner.PopupUI(false, false, false);
    CWinMessageBox box;
    int callbackCode = -1;
    // The callback is a plain function pointer, so its lambda cannot capture the local result and
    // goes through this static pointer. It is set again in each run because the local has a new
    // life each time.
    static int* s_code = nullptr;
    s_code = &callbackCode;
    box.m_pfnDidCloseUI = [](int code, CWinUI*) { *s_code = code; };
    box.PopupMessageBox("Title", "Text", c.button0, c.button1, &owner);
    EXPECT_EQ(box.FindWidget(CWinMessageBox::ID_BUTTON0)->IsShow(), c.button0 != nullptr);
    EXPECT_EQ(box.FindWidget(CWinMessageBox::ID_BUTTON1)->IsShow(), c.button1 != nullptr);
    if (c.tapped)
    {
        TapWidget(box, c.tapped);
    }
    else
    {
        m_pApp->OnKeyReleased(KEYCODE_BACK);
    }
    EXPECT_TRUE(box.IsClosing());
    // The press starts the close but reports nothing yet; the owner hears of it when the close is
    // complete.
    EXPECT_EQ(owner.Heard(), "");
    // Runs past the quarter-second close; the short frame after it gives the box its turn to leave
    // the stack and report.
    Frame(0.26);
    Frame(0.01);
    EXPECT_EQ(owner.Heard(), "notify:" + std::to_string(c.code));
    EXPECT_EQ(callbackCode, c.code);
    EXPECT_EQ(CWinUI::m_pTopmostUI, &owner);
    // A further second with no second entry in the owner's record shows that the code is delivered
    // once.
    Frame(1.0);
    EXPECT_EQ(owner.Heard(), "notify:" + std::to_string(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxAnswerTest,
    ::testing::Values(SAnswerCase{"OkOnly", "Yes", nullptr, CWinMessageBox::ID_BUTTON0, UI_RETURN_OK},
                      SAnswerCase{"TwoButtonsFirst", "Ok", "Cancel", CWinMessageBox::ID_BUTTON0, UI_RETURN_OK},
                      SAnswerCase{"TwoButtonsSecond", "Ok", "Cancel", CWinMessageBox::ID_BUTTON1, UI_RETURN_CANCEL},
                      SAnswerCase{"BackKey", nullptr, nullptr, 0, UI_RETURN_BACK}),
    [](const ::testing::TestParamInfo<SAnswerCase>& info) { return info.param.name; });

TEST_F(MessageBoxTest, TapsOnTheBoxItselfOrOutsideItOrOnAHiddenButtonCloseNothing)
{
    CRecordingWindow owner;
    // This box covers the whole screen, so the owner would record a tap that fell through the
    // message box, including the one outside its edges.
    AddBox(owner, "undr", 0, 0, 800, 600);
    owner.PopupUI(false, false, false);
    CWinMessageBox box;
    box.PopupMessageBox("Title", "Text", "Ok", nullptr, &owner);
    TapOnBox(box, 200, 150);
    // This point belongs to the second button, which is hidden here because its label is null.
    TapOnBox(box, 290, 340);
    TapOnBox(box, -50, -50);
    Frame(1.0);
    EXPECT_TRUE(box.IsActive(false));
    EXPECT_EQ(owner.Heard(), "");
}

// The default widgets are a fallback: once the layout supplies widgets of its own, the standard
// first button is absent and the layout's btn1 is found.
TEST_F(MessageBoxTest, ALayoutWithWidgetsReplacesTheDefaultBox)
{
    const std::string layout = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_windows/keywords.ui2";
    CWinMessageBox box(layout.c_str());
    EXPECT_EQ(box.FindWidget(CWinMessageBox::ID_BUTTON0), nullptr);
    EXPECT_NE(box.FindWidget(CWidget::MakeIdFromText("btn1")), nullptr);
}

TEST_F(MessageBoxTest, ABoxFreedWhileOpenLeavesTheStackWhole)
{
    CRecordingWindow owner;
    owner.PopupUI(false, false, false);
    CWinMessageBox* box = new CWinMessageBox();
    box->PopupMessageBox("T", "X", "Ok", "No", &owner);
    // Deleting an open box unlinks it and puts the owner back on top. No answer was given, so the
    // owner is not notified, even after more frames.
    delete box;
    EXPECT_EQ(CWinUI::m_pTopmostUI, &owner);
    Frame(0.5);
    EXPECT_EQ(owner.Heard(), "");
}

// ---- line ring ----------------------------------------------------------------------------

TEST(ComboText, ARingOfThreeKeepsTheTwoNewestLines)
{
    CComboText ring;
    // The capacity includes the open line that is still to be filled, so three slots hold two
    // finished lines. Age 0 is the open line, 1 the newest finished one and 2 the one before it.
    ring.InitLine(3);
    ring.AddLine("A", 1);
    ring.AddLine("B", 2);
    ring.AddLine("C", 3);
    EXPECT_EQ(ring.GetHistoryNum(), 2);
    EXPECT_EQ(ring.GetLine(1)->m_strText, "C");
    EXPECT_EQ(ring.GetLine(1)->m_nValue, 3u);
    EXPECT_EQ(ring.GetLine(2)->m_strText, "B");
    EXPECT_EQ(ring.GetLine(0)->m_strText, "");
    // Ages past the ring wrap round it rather than reading outside it.
    EXPECT_EQ(ring.GetLine(3)->m_strText, "");
    // With three slots, age -2 becomes -2 + 3 = 1, the newest line; age 3 becomes 0, the open one.
    EXPECT_EQ(ring.GetLine(-2)->m_strText, "C");
}

TEST(ComboText, CapacityIsAtLeastTwoAndLinesCarryTheirValue)
{
    struct
    {
        int asked;
        int capacity;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {16, 16}};
    for (const auto& c : cases)
    {
        CComboText ring;
        ring.InitLine(c.asked);
        EXPECT_EQ(ring.m_numLine, c.capacity);
        // Forty lines overrun all of these rings. The history stops at one less than the capacity,
        // 15 for a ring of 16, and the newest line is still at age 1.
        for (int i = 0; i < 40; ++i)
        {
            ring.AddLine(std::to_string(i).c_str(), (uint32_t)i);
        }
        EXPECT_EQ(ring.GetHistoryNum(), c.capacity - 1);
        EXPECT_EQ(ring.GetLine(1)->m_strText, "39");
    }
    CComboText ring;
    ring.InitLine(4);
    EXPECT_EQ(ring.GetLine(0)->m_nValue, (uint32_t)CComboText::DEFAULT_VALUE);
    // No text: the ring moves on and the open line's value is kept.
    ring.AddLine(nullptr, 7);
    EXPECT_EQ(ring.GetHistoryNum(), 1);
    EXPECT_EQ(ring.GetLine(1)->m_strText, "");
    EXPECT_EQ(ring.GetLine(1)->m_nValue, (uint32_t)CComboText::DEFAULT_VALUE);
}

// Before InitLine and after FreeBuffer there is no ring: lines come back as null, the history is 0
// and added text is dropped. Reset differs from FreeBuffer in that it empties the lines but keeps
// the capacity.
TEST(ComboText, ResetEmptiesTheHistoryAndAMissingRingIsSafe)
{
    CComboText ring;
    EXPECT_EQ(ring.GetLine(0), nullptr);
    EXPECT_EQ(ring.GetHistoryNum(), 0);
    ring.AddLine("lost", 1);
    ring.Reset();
    // The line added before this call does not turn up later; the ring starts empty.
    ring.InitLine(5);
    ring.AddLine("x", 1);
    ring.AddLine("y", 1);
    ring.Reset();
    EXPECT_EQ(ring.GetHistoryNum(), 0);
    EXPECT_EQ(ring.m_numLine, 5);
    EXPECT_EQ(ring.GetLine(0)->m_strText, "");
    ring.FreeBuffer();
    EXPECT_EQ(ring.GetLine(1), nullptr);
    ring.AddLine("after free", 1);
    EXPECT_EQ(ring.GetHistoryNum(), 0);
}

} // namespace
} // namespace winui_test
