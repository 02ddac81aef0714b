// The window stack: order, modality, update and draw below, moving a shown window to the top,
// closing with and without animation, the delete queue and its holder variable.

#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

// Counts updates and records the order windows are updated in.
class CCountingWindow : public CRecordingWindow
{
public:
    // Without an order string the window just counts. The string is shared by several windows and
    // not owned, so it has to outlive them; the tests declare it before the windows.
    explicit CCountingWindow(std::string* order = nullptr, const char* name = "") : m_pOrder(order), m_strName(name) {}
    // The name is noted before the base update runs, because that update may complete a close and
    // take the window off the stack.
    void Update(double seconds) override
    {
        ++m_numUpdate;
        if (m_pOrder)
        {
            *m_pOrder += m_strName;
        }
        CRecordingWindow::Update(seconds);
    }
    std::string* m_pOrder;
    std::string m_strName;
    int m_numUpdate = 0;
};

// Gives the stack as letters, top first, by walking from m_pTopmostUI down the m_pBelongUI links.
// For a stacked window that link is the next one below. A window missing from names is left out
// without a sign.
std::string StackNames(const std::vector<std::pair<CWinUI*, char>>& names)
{
    std::string s;
    for (CWinUI* w = CWinUI::m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        for (const auto& n : names)
        {
            if (n.first == w)
            {
                s += n.second;
            }
        }
    }
    return s;
}

TEST_F(WindowTest, PopupPutsWindowsOnTopAndAShownWindowMovesUpWithoutACopy)
{
    CWinUI a;
    CWinUI b;
    CWinUI c;
    const std::vector<std::pair<CWinUI*, char>> names = {{&a, 'a'}, {&b, 'b'}, {&c, 'c'}};
    a.PopupUI(false, false, false);
    b.PopupUI(true, false, false);
    c.PopupUI(false, true, true);
    EXPECT_EQ(StackNames(names), "cba");
    // The modal window is found although the modeless c lies above it.
    EXPECT_EQ(CWinUI::GetModalUI(), &b);
    // a is already at the bottom of the stack. It must be unlinked there before it goes on top;
    // linked in twice, the walk down would not end.
    a.PopupUI(false, false, false);
    EXPECT_EQ(StackNames(names), "acb");
    EXPECT_TRUE(b.RemoveUI());
    // The second removal finds the window off the stack and reports false.
    EXPECT_FALSE(b.RemoveUI());
    EXPECT_EQ(StackNames(names), "ac");
    EXPECT_EQ(CWinUI::GetModalUI(), nullptr);
    EXPECT_EQ(a.m_modeUI, Vantor3D::UI_MODE_MODELESS);
}

// The two flags given to the top window and what follows from them: the letters of the windows
// updated, in order, and the number that AllDraw counts.
struct SBelowCase
{
    bool updateBelow;
    bool drawBelow;
    const char* updated;
    int drawn;
};

// GoogleTest calls this to describe the parameter in its messages.
void PrintTo(const SBelowCase& c, std::ostream* os)
{
    *os << (c.updateBelow ? "update" : "no update") << ", " << (c.drawBelow ? "draw" : "no draw");
}

class StackBelowTest : public WindowTest, public ::testing::WithParamInterface<SBelowCase>
{
};

TEST_P(StackBelowTest, TheTopWindowDecidesWhetherTheOneBelowIsUpdatedAndDrawn)
{
    const SBelowCase& c = GetParam();
    std::string order;
    CCountingWindow low(&order, "L");
    CCountingWindow top(&order, "T");
    low.PopupUI(false, false, false);
    top.PopupUI(true, c.updateBelow, c.drawBelow);
    // AllUpdate returns how many windows it updated. Window names are one letter long here, so the
    // length of the expected string is that number.
    EXPECT_EQ(CWinUI::AllUpdate(0.016), (int)std::string(c.updated).size());
    EXPECT_EQ(order, c.updated);
    // No render engine here: AllDraw only walks and counts.
    EXPECT_EQ(CWinUI::AllDraw(0), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackBelowTest,
                         ::testing::Values(SBelowCase{false, false, "T", 1}, SBelowCase{true, false, "TL", 1},
                                           SBelowCase{false, true, "T", 2}, SBelowCase{true, true, "TL", 2}),
                         [](const ::testing::TestParamInfo<SBelowCase>& info) {
                             // PrintTo's text cannot serve as a test name, since GoogleTest
                             // accepts no spaces or commas there. The four combinations give four
                             // different names, as it also requires.
                             return std::string(info.param.updateBelow ? "Update" : "NoUpdate") +
                                    (info.param.drawBelow ? "Draw" : "NoDraw");
                         });

TEST_F(WindowTest, TouchesStopAtAModalWindowAndPassAModelessOneWithNothingUnderTheFinger)
{
    CRecordingWindow low;
    CWidget* lowButton = AddBox(low, "low", 0, 0, 800, 600);
    low.PopupUI(false, false, false);

    CRecordingWindow modal;
    // Both flags for the window below are true, so it is modality alone that stops the touch.
    modal.PopupUI(true, true, true);
    Tap(100, 100);
    EXPECT_EQ(modal.Heard(), "outside");
    EXPECT_EQ(low.Heard(), "");
    EXPECT_EQ(lowButton->GetState(), Vantor3D::WIDGET_STATE_STANDARD);

    modal.RemoveUI();
    CRecordingWindow modeless;
    modeless.PopupUI(false, false, false);
    Tap(100, 100);
    // A modeless window does not even hear "outside" for a tap that passes through it.
    EXPECT_EQ(modeless.Heard(), "");
    EXPECT_EQ(low.Heard(), "cmd:low");
}

TEST_F(WindowTest, ATouchTakenByTheTopWindowsWidgetDoesNotReachTheWindowBelow)
{
    CRecordingWindow low;
    AddBox(low, "low", 0, 0, 800, 600);
    low.PopupUI(false, false, false);
    CRecordingWindow top;
    AddBox(top, "top", 0, 0, 100, 100);
    top.PopupUI(false, false, false);
    // The point lies inside both buttons, so the order of the windows decides.
    Tap(50, 50);
    EXPECT_EQ(top.Heard(), "cmd:top");
    EXPECT_EQ(low.Heard(), "");
}

TEST_F(WindowTest, AnimatedCloseWaitsAQuarterSecondAndReportsTheCodeOnce)
{
    CRecordingWindow w;
    w.PopupUI(true, false, false);
    // The close only starts here. The window stays on the stack through the pause, and IsActive
    // counts it as active just when its argument says to include closing windows.
    w.CloseUI(Vantor3D::UI_RETURN_BACK, true);
    EXPECT_TRUE(w.IsClosing());
    EXPECT_FALSE(w.IsActive(false));
    EXPECT_TRUE(w.IsActive(true));
    // A second close while closing changes nothing.
    w.CloseUI(Vantor3D::UI_RETURN_OK, true);
    // Two frames reach 0.2 s, short of the 0.25 s pause. The next brings it to 0.26 s, but the
    // window leaves the stack and reports in the frame after that. The 4 is the code of the first
    // close, not of the ignored second one.
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(CWinUI::m_pTopmostUI, &w);
    EXPECT_EQ(w.Heard(), "");
    Frame(0.06);
    EXPECT_EQ(CWinUI::m_pTopmostUI, &w);
    Frame(0.01);
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    EXPECT_EQ(w.Heard(), "closed:4");
    EXPECT_FALSE(w.IsClosing());
    // A long further frame shows that the report is not repeated.
    Frame(1.0);
    EXPECT_EQ(w.Heard(), "closed:4");
}

TEST_F(WindowTest, CloseWithoutAnimationCompletesInTheSameCall)
{
    CRecordingWindow w;
    w.PopupUI(true, false, false);
    // A slide is under way when the close comes. No frame has run, so the window is still at 0,
    // and the close must not jump it to 100.
    w.SetTransitUI(100, 0, 1.0f, 0, 1.0f, 0.0f);
    w.CloseUI(Vantor3D::UI_RETURN_CANCEL, false);
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    EXPECT_EQ(w.Heard(), "closed:0");
    // The running slide was stopped where it stood.
    EXPECT_FLOAT_EQ(w.m_fX, 0.0f);
}

TEST_F(WindowTest, CloseOnAWindowThatIsNotOpenDoesNothing)
{
    CRecordingWindow w;
    w.CloseUI(Vantor3D::UI_RETURN_OK, false);
    EXPECT_EQ(w.Heard(), "");
    EXPECT_FALSE(w.IsClosing());
}

TEST_F(WindowTest, AutoDeleteWindowsAreFreedAtTheEndOfTheNextUpdateAndTheirHolderCleared)
{
    int deleted = 0;
    struct CGone : CWinUI
    {
        explicit CGone(int* n) : m_pCount(n) {}
        ~CGone() override { ++*m_pCount; }
        int* m_pCount;
    };
    // holder serves as the only pointer to the window and as the variable that the window clears
    // through m_ppHolder, so it must not be used after the close.
    CWinUI* holder = new CGone(&deleted);
    holder->m_flag |= CWinUI::FLAG_AUTO_DELETE;
    holder->m_ppHolder = &holder;
    holder->PopupUI(false, false, false);
    holder->CloseUI(Vantor3D::UI_RETURN_OK, false);
    // Clearing the holder and freeing the window are separate steps. The close queues the object,
    // which stays alive until CloseUI has returned; the next update deletes it.
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(CWinUI::m_vDeleteUI.size(), 1u);
    Frame(0.016);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(CWinUI::m_vDeleteUI.empty());
}

TEST_F(WindowTest, ResetTopmostQueuesOnlyAutoDeleteWindowsAndEmptiesTheStack)
{
    int deleted = 0;
    struct CGone : CWinUI
    {
        explicit CGone(int* n) : m_pCount(n) {}
        ~CGone() override { ++*m_pCount; }
        int* m_pCount;
    };
    // This one is a local without the auto-delete flag. Queueing it would delete an object that
    // the heap does not own, so both the direct request and the reset must leave it out.
    CGone kept(&deleted);
    CGone* owned = new CGone(&deleted);
    owned->m_flag |= CWinUI::FLAG_AUTO_DELETE;
    kept.PopupUI(false, false, false);
    owned->PopupUI(false, false, false);
    EXPECT_FALSE(CWinUI::QueueAutoDeleteUI(&kept));
    CWinUI::ResetTopmostUI();
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    EXPECT_EQ(CWinUI::m_vDeleteUI.size(), 1u);
    // The queue is emptied even when no time passes and the stack has no windows.
    CWinUI::AllUpdate(0.0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(WindowTest, ClosingTheWindowBelowDuringItsUpdateDoesNotCutTheWalk)
{
    std::string order;
    CCountingWindow low(&order, "L");
    CCountingWindow mid(&order, "M");
    CCountingWindow top(&order, "T");
    low.PopupUI(false, false, false);
    // mid and top let the window below update; without both flags the walk would not get down to
    // low.
    mid.PopupUI(false, true, false);
    top.PopupUI(false, true, false);
    mid.CloseUI(Vantor3D::UI_RETURN_OK, true);
    // The pause ends in the first frame; the close completes in the second, inside the walk.
    Frame(0.3);
    order.clear();
    // mid unlinks itself in its own Update. L still follows M, so the walk must not depend on
    // mid's link after updating it.
    Frame(0.01);
    EXPECT_EQ(order, "TML");
    EXPECT_FALSE(mid.IsActive(true));
}

TEST_F(WindowTest, PopupResetsEveryFingerAndClearsTheClosingBit)
{
    CRecordingWindow low;
    CWidget* box = AddBox(low, "box", 0, 0, 100, 100);
    low.PopupUI(false, false, false);
    Down(50, 50);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, box);
    CRecordingWindow top;
    top.PopupUI(true, false, false);
    // Showing a window lets go of a finger held on another one: its touch is emptied and the
    // pressed box goes back to standard, though the finger was not lifted.
    EXPECT_EQ(m_pApp->m_touch[0].m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, nullptr);
    EXPECT_EQ(box->GetState(), Vantor3D::WIDGET_STATE_STANDARD);
    top.CloseUI(Vantor3D::UI_RETURN_OK, true);
    top.PopupUI(true, false, false);
    EXPECT_FALSE(top.IsClosing());
    // Half a second is longer than the closing pause, so the earlier close was really dropped and
    // not just hidden.
    Frame(0.5);
    EXPECT_EQ(CWinUI::m_pTopmostUI, &top);
}

} // namespace
} // namespace winui_test
