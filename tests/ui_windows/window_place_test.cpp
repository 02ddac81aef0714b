// Placement and fit: the layout space, offset, pivot and rotation, cursor conversions, the fit
// operations; and the widget list: lookups, widgets made by code, radio groups, clones.

#include <cmath>

#include "engine/ui/body_image.h"
#include "engine/ui/widget_kinds.h"
#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

using namespace Vantor3D;

// One screen with the layout expected for it: its size in pixels, the device scale, then the
// layout width and height that FitFullscreen(640) has to produce.
struct SFitCase
{
    int screenW;
    int screenH;
    float scale;
    int layoutW;
    int layoutH;
};

TEST_F(WindowTest, FitFullscreenKeepsTheShorterSideBetweenOnceAndTwiceTheMinimum)
{
    // The results are those of dividing the screen by the device scale, then bringing the shorter
    // side into 640 up to but not including 1280, with the other side in proportion. 1080 at scale
    // 3 gives 360, which is raised to 640, and 1920 x 640 / 1080 = 1137.8 is cut to 1137. 1440 is
    // halved to 720. 1280 is halved too while 1279 is kept, which pins the upper end.
    const SFitCase cases[] = {
        {1080, 1920, 3.0f, 640, 1137}, {1080, 1920, 1.0f, 1080, 1920}, {1440, 2560, 1.0f, 720, 1280},
        {800, 600, 1.0f, 853, 640},    {640, 960, 1.0f, 640, 960},     {1280, 1280, 1.0f, 640, 640},
        {1279, 2000, 1.0f, 1279, 2000},
    };
    for (const SFitCase& c : cases)
    {
        // Screen size and device scale are static engine state, so they are set before the fit
        // reads them. A new window for each case keeps one layout from feeding into the next.
        CAppEngine::m_nCurrWidth = c.screenW;
        CAppEngine::m_nCurrHeight = c.screenH;
        CDevice::m_fScaleForRetina = c.scale;
        CWinUI w;
        w.FitFullscreen(640);
        EXPECT_EQ(w.m_nLayoutW, c.layoutW) << c.screenW << "x" << c.screenH << " @" << c.scale;
        EXPECT_EQ(w.m_nLayoutH, c.layoutH) << c.screenW << "x" << c.screenH << " @" << c.scale;
    }
}

// A new window has an 800 x 600 layout. FitByWidth keeps the width and stretches the height to the
// screen's shape, FitByHeight does the reverse, and the argument decides whether half of the added
// length becomes the window's offset.
TEST_F(WindowTest, FitByWidthOrHeightStretchesOneSideAndCentresTheOffset)
{
    CAppEngine::m_nCurrWidth = 800;
    CAppEngine::m_nCurrHeight = 1200;
    CWinUI tall;
    tall.FitByWidth(true);
    EXPECT_EQ(tall.m_nLayoutW, 800);
    EXPECT_EQ(tall.m_nLayoutH, 1200);
    // (1200 - 600) / 2 = 300, so the original 600 units of content sit in the middle of the new
    // height. The base position has to move with the current one.
    EXPECT_FLOAT_EQ(tall.m_fY, 300.0f);
    EXPECT_FLOAT_EQ(tall.m_fBaseY, 300.0f);

    CAppEngine::m_nCurrWidth = 1200;
    CAppEngine::m_nCurrHeight = 600;
    CWinUI wide;
    // With false the layout still widens, to 600 x 1200 / 600 = 1200, but the window stays at 0
    // and its content keeps to the left edge.
    wide.FitByHeight(false);
    EXPECT_EQ(wide.m_nLayoutW, 1200);
    EXPECT_EQ(wide.m_nLayoutH, 600);
    EXPECT_FLOAT_EQ(wide.m_fX, 0.0f);
    // Wider than the layout: fitted by height, centred across.
    CWinUI best;
    // The screen is 2:1 and the layout 4:3, so the fit by height is chosen, and the offset is
    // (1200 - 800) / 2 = 200.
    best.FitBySizeBest();
    EXPECT_EQ(best.m_nLayoutW, 1200);
    EXPECT_FLOAT_EQ(best.m_fX, 200.0f);

    // A screen of the layout's own size changes nothing.
    CAppEngine::m_nCurrWidth = 800;
    CAppEngine::m_nCurrHeight = 600;
    CWinUI same;
    same.FitByWidth(true);
    EXPECT_EQ(same.m_nLayoutH, 600);
    EXPECT_FLOAT_EQ(same.m_fY, 0.0f);
}

// ConvertCursorToWindow takes a point in the window's own units to screen pixels and
// ConvertCursorToUI takes it back. Both overwrite their arguments, so x and y are set again
// wherever a new point is wanted.
TEST_F(WindowTest, CursorConversionsGoThroughOffsetPivotAndRotation)
{
    CAppEngine::m_nCurrWidth = 400;
    CAppEngine::m_nCurrHeight = 300;
    CWinUI w;
    // 800 x 600 layout on a 400 x 300 screen: two layout units a pixel.
    w.m_fPivotX = 50.0f;
    w.m_fPivotY = 20.0f;
    // SetPosUI sets the offset itself, whatever the pivot. Without rotation the pivot drops out:
    // local (0, 0) lands on (100, 60) in layout units, which is (50, 30) in pixels.
    w.SetPosUI(100.0f, 60.0f, 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    w.ConvertCursorToWindow(x, y);
    EXPECT_NEAR(x, 50.0f, 1e-3);
    EXPECT_NEAR(y, 30.0f, 1e-3);

    // SetPosByPivot places the pivot instead, so the stored offset is the target less the pivot:
    // 400 - 50 = 350 and 300 - 20 = 280.
    w.SetPosByPivot(400.0f, 300.0f, 3.14159265f / 2.0f);
    EXPECT_FLOAT_EQ(w.m_fX, 350.0f);
    EXPECT_FLOAT_EQ(w.m_fY, 280.0f);
    // The pivot lands on (400, 300) in layout units, the screen's centre, whatever the angle.
    x = 50.0f;
    y = 20.0f;
    w.ConvertCursorToWindow(x, y);
    EXPECT_NEAR(x, 200.0f, 1e-3);
    EXPECT_NEAR(y, 150.0f, 1e-3);
    // A quarter turn (y down: clockwise on the screen) takes the point right of the pivot below it.
    x = 60.0f;
    y = 20.0f;
    // The point is 10 units to the right of the pivot. Turned, it is 10 units below, which is 5
    // pixels: 150 + 5 = 155.
    w.ConvertCursorToWindow(x, y);
    EXPECT_NEAR(x, 200.0f, 1e-3);
    EXPECT_NEAR(y, 155.0f, 1e-3);
    // And back.
    w.ConvertCursorToUI(x, y);
    EXPECT_NEAR(x, 60.0f, 1e-3);
    EXPECT_NEAR(y, 20.0f, 1e-3);
    // A full turn is no turn.
    w.SetPosUI(0.0f, 0.0f, 2.0f * 3.14159265358979f);
    x = 10.0f;
    y = 10.0f;
    w.ConvertCursorToWindow(x, y);
    EXPECT_NEAR(x, 5.0f, 1e-3);
    EXPECT_NEAR(y, 5.0f, 1e-3);
}

TEST_F(WindowTest, TheViewportOfALocalRectangleIsInGlPixelsFromTheBottom)
{
    CAppEngine::m_nCurrWidth = 400;
    CAppEngine::m_nCurrHeight = 300;
    CWinUI w;
    w.SetPosUI(0.0f, 0.0f, 0.0f);
    float x = 100.0f;
    float y = 100.0f;
    float wd = 200.0f;
    float ht = 100.0f;
    // The four values are converted in place. At two units a pixel the rectangle at (100, 100),
    // 200 x 100, becomes (50, 50), 100 x 50, before y is flipped.
    w.ConvertToViewport(x, y, wd, ht);
    EXPECT_NEAR(x, 50.0f, 1e-3);
    EXPECT_NEAR(wd, 100.0f, 1e-3);
    EXPECT_NEAR(ht, 50.0f, 1e-3);
    // GL counts y upwards from the bottom, so the result is the height of the rectangle's lower
    // edge: 300 - 100 = 200.
    EXPECT_NEAR(y, 300.0f - (50.0f + 50.0f), 1e-3);
}

TEST_F(WindowTest, ALayoutSizeBelowOneMeansTheScreenAndZoomDividesIt)
{
    CWinUI w;
    // Zero is tried on one side and a negative value on the other; GetOrthoWH answers both with
    // the 800 x 600 screen.
    w.m_nLayoutW = 0;
    w.m_nLayoutH = -1;
    float lw = 0;
    float lh = 0;
    w.GetOrthoWH(lw, lh);
    EXPECT_FLOAT_EQ(lw, 800.0f);
    EXPECT_FLOAT_EQ(lh, 600.0f);
    w.SetScissor(0, 0, 800, 600, true);
    w.SetScaleRange(0.5f, 2.0f);
    // The range comes first because the zoom is held to it. At zoom 2 half as much layout is
    // visible: 800 / 2 = 400.
    w.SetScaleScissor(2.0f);
    w.GetOrthoWH(lw, lh);
    EXPECT_FLOAT_EQ(lw, 400.0f);
}

TEST_F(WindowTest, TransitionsMoveFadeAndStopWhereTheyStand)
{
    CWinUI w;
    w.PopupUI(false, false, false);
    // The arguments are the target position, the duration, the curve, then the alpha and rotation
    // to reach. Halfway along a straight line x is 100 and y 50, alpha is midway between 1 and
    // 0.5, and rotation is 0.5.
    w.SetTransitUI(200, 100, 1.0f, INTERPOLATION_LINEAR, 0.5f, 1.0f);
    Frame(0.5);
    EXPECT_NEAR(w.m_fX, 100.0f, 1e-3);
    EXPECT_NEAR(w.m_fY, 50.0f, 1e-3);
    EXPECT_NEAR(w.m_fAlpha, 0.75f, 1e-4);
    EXPECT_NEAR(w.m_fRotate, 0.5f, 1e-4);
    w.StopTransit();
    // This frame would have finished the slide. Staying at 100 shows that a stop neither jumps to
    // the target nor rewinds.
    Frame(0.5);
    EXPECT_NEAR(w.m_fX, 100.0f, 1e-3);
    // A pulse reaches its second value at half time and is back at the first by the end: alpha is
    // 1 at 0.2 s and 0 at 0.4 s. A fade leaves the position alone.
    w.SetTransitUI_Fade(0.0f, 1.0f, 0.4f, INTERPOLATION_PULSE);
    Frame(0.2);
    EXPECT_NEAR(w.m_fAlpha, 1.0f, 1e-4);
    EXPECT_NEAR(w.m_fX, 100.0f, 1e-3);
    Frame(0.2);
    EXPECT_NEAR(w.m_fAlpha, 0.0f, 1e-4);
}

// ---- the widget list ----------------------------------------------------------------------

TEST_F(WindowTest, RadioGroupsOfSpacedIds)
{
    CWinUI w;
    const uint32_t first = 100;
    for (int i = 0; i < 4; ++i)
    {
        CWidget* box = AddBox(w, "", 0, 0, 10, 10);
        // The ids are 100, 110, 120 and 130. A radio group has no object of its own: it is
        // described by its first id, its count and the spacing.
        box->m_id = first + 10 * i;
    }
    EXPECT_EQ(w.GetWidgetRadio(first, 3, 10), -1);
    // The order matters: index 7 follows 3, so an index outside the group has to clear a box that
    // is checked, not just leave an empty group empty.
    struct
    {
        int selected;
        int expected;
    } cases[] = {{2, 2}, {0, 0}, {3, 3}, {7, -1}, {-1, -1}};
    for (const auto& c : cases)
    {
        w.SetWidgetRadio(first, 4, c.selected, 10);
        EXPECT_EQ(w.GetWidgetRadio(first, 4, 10), c.expected) << c.selected;
        int checked = 0;
        for (CWidget* widget : w.m_vWidget)
        {
            checked += widget->IsChecked();
        }
        EXPECT_EQ(checked, c.expected < 0 ? 0 : 1);
    }
    // The index is (130 - 100) / 10 = 3. Next, 135 falls between two ids, 140 would be index 4 in
    // a group of 4, and a group of 0 has no index.
    EXPECT_EQ(CWinUI::GetIndexRadio(130, 4, 100, 10), 3);
    EXPECT_EQ(CWinUI::GetIndexRadio(135, 4, 100, 10), -1);
    EXPECT_EQ(CWinUI::GetIndexRadio(140, 4, 100, 10), -1);
    EXPECT_EQ(CWinUI::GetIndexRadio(100, 0, 100, 10), -1);
}

TEST_F(WindowTest, ClonesSkipIdsThatAreTakenAndGoToTheBackAtTheirOffset)
{
    CWinUI w;
    CWidget* a = AddBox(w, "", 10, 20, 30, 40);
    a->m_id = 1;
    // Without a text here, the check for an empty text on the copy would prove nothing.
    a->m_strText = "not copied";
    CWidget* b = AddBox(w, "", 50, 60, 30, 40);
    b->m_id = 2;
    CWidget* taken = AddBox(w, "", 0, 0, 1, 1);
    taken->m_id = 12;
    // A copy's id is the original's plus 10. 1 becomes 11; 2 would become 12, which is in use, so
    // b is skipped, and so is the null entry. The result counts the copies made, not the entries
    // passed.
    const int made = w.CloneWidgets({a, b, nullptr}, 10, Vert2(100.0f, 5.0f));
    EXPECT_EQ(made, 1);
    ASSERT_EQ(w.m_vWidget.size(), 4u);
    CWidget* copy = w.m_vWidget.back();
    EXPECT_EQ(copy->m_id, 11u);
    EXPECT_FLOAT_EQ(copy->m_fX, 110.0f);
    EXPECT_FLOAT_EQ(copy->m_fY, 25.0f);
    EXPECT_EQ(copy->m_nW, 30);
    EXPECT_EQ(copy->m_pBelongUI, &w);
    EXPECT_TRUE(copy->IsTouchable());
    EXPECT_EQ(copy->m_strText, "");
    EXPECT_EQ(w.FindWidget(12), taken);
}

TEST_F(WindowTest, WidgetsMadeByCodeRefuseTakenIdsAndUnknownKinds)
{
    CWinUI w;
    CWidgetText* line = w.AddWidgetText(1003, 200, 20, "line three");
    ASSERT_NE(line, nullptr);
    // No position is passed in, yet the line sits at 60, three times its height of 20.
    EXPECT_FLOAT_EQ(line->m_fY, 60.0f);
    EXPECT_EQ(w.AddWidgetText(1003, 10, 10, nullptr), nullptr);
    // Id 7 is free, so it is the kind that is refused here.
    EXPECT_EQ(w.AddWidgetWithImage(WIDGET_STYLE_SLIDER, 7, 10, 10, nullptr), nullptr);
    // The kind is accepted in the loop below; what fails is the id, held by a text widget. Ids are
    // shared across kinds.
    EXPECT_EQ(w.AddWidgetWithImage(WIDGET_STYLE_PICTURE, 1003, 10, 10, nullptr), nullptr);
    const ENUM_WIDGET_STYLE kinds[] = {WIDGET_STYLE_PICTURE, WIDGET_STYLE_CHECKBOX, WIDGET_STYLE_BUTTON,
                                       WIDGET_STYLE_PROGRESS};
    uint32_t id = 1;
    for (ENUM_WIDGET_STYLE kind : kinds)
    {
        CWidget* made = w.AddWidgetWithImage(kind, id, 10, 10, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_style, kind);
        EXPECT_EQ(w.m_vWidget.front(), made) << "added at the front";
        ++id;
    }
    CWidgetPicture* fill = w.AddWidgetWithColor(50, Vert2(5.0f, 6.0f), 20, 30, Color4f::m_red);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->m_fX, 5.0f);
    EXPECT_TRUE(fill->IsTouchable());
    // The mask picks the draw mode out of a word that holds other flags too.
    EXPECT_EQ(fill->m_flag & CWidget::FLAG_DRAW_MASK, (uint32_t)CWidget::FLAG_DRAW_FILL);
    // A texture that cannot be found does not stop the button from being made; its image is left
    // null.
    EXPECT_EQ(w.AddWidgetButton(51, 10, 10, "no_such_texture.png")->m_pImage, nullptr);
    EXPECT_EQ(w.FindWidgetButton(51)->m_style, WIDGET_STYLE_BUTTON);
    EXPECT_EQ(w.FindWidgetPicture(51), nullptr) << "typed lookups check the kind";
}

TEST_F(WindowTest, DeleteOrderAndSettersByIdDoNothingForAbsentIds)
{
    CWinUI w;
    AddBox(w, "a", 0, 0, 10, 10);
    AddBox(w, "b", 0, 0, 10, 10);
    AddBox(w, "c", 0, 0, 10, 10);
    // The list starts as a b c. True moves c to the front, giving c a b, and false then moves a to
    // the back, giving c b a.
    EXPECT_TRUE(w.OrderWidgetToTop(CWidget::MakeIdFromText("c"), true));
    EXPECT_TRUE(w.OrderWidgetToTop(CWidget::MakeIdFromText("a"), false));
    std::string ids;
    for (const CWidget* widget : w.m_vWidget)
    {
        ids += CRecordingWindow::IdOf(widget);
    }
    EXPECT_EQ(ids, "cba");
    EXPECT_FALSE(w.OrderWidgetToTop(7777, true));
    EXPECT_TRUE(w.DeleteWidget(CWidget::MakeIdFromText("b")));
    EXPECT_FALSE(w.DeleteWidget(CWidget::MakeIdFromText("b")));
    EXPECT_EQ(w.FindIndexWidget(CWidget::MakeIdFromText("a")), 1);

    // Id 0 addresses the whole list at once rather than one widget.
    w.SetWidgetTouchable(0, false);
    for (const CWidget* widget : w.m_vWidget)
    {
        EXPECT_FALSE(widget->IsTouchable());
    }
    w.SetWidgetTouchable(CWidget::MakeIdFromText("a"), true);
    EXPECT_TRUE(w.FindWidget(CWidget::MakeIdFromText("a"))->IsTouchable());
    w.SetWidgetEnable(CWidget::MakeIdFromText("a"), false);
    EXPECT_EQ(w.FindWidget(CWidget::MakeIdFromText("a"))->GetState(), WIDGET_STATE_DISABLE);
    w.SetWidgetShow(CWidget::MakeIdFromText("c"), false, 0.0f);
    EXPECT_FALSE(w.FindWidget(CWidget::MakeIdFromText("c"))->IsShow());
    w.SetWidgetCheck(CWidget::MakeIdFromText("c"), true);
    EXPECT_TRUE(w.FindWidget(CWidget::MakeIdFromText("c"))->IsChecked());
    // Absent ids: nothing happens, nothing breaks.
    w.SetWidgetShow(77, true, 0.0f);
    w.SetWidgetText(77, "x");
    w.SetWidgetProgress(77, 0.5f, 1.0f);
    w.SetWidgetAsciiOrigin(77, 'A');
    w.SetWidgetDefaultDraw(77, CWidget::FLAG_DRAW_FILL);
    EXPECT_EQ(w.FindImageInWidget(77), nullptr);
    EXPECT_EQ(w.m_vWidget.size(), 2u);
}

TEST_F(WindowTest, TextAndAsciiWidgetsTakeTheirTextByIdAndProgressItsValue)
{
    CWinUI w;
    CWidgetAscii* ascii = new CWidgetAscii(&w);
    ascii->m_id = 5;
    w.m_vWidget.push_back(ascii);
    w.SetWidgetText(5, "SCORE 12");
    EXPECT_EQ(ascii->m_strText, "SCORE 12");
    w.SetWidgetAsciiOrigin(5, '0');
    EXPECT_EQ(ascii->GetAsciiOrigin(), '0');
    CWidget* bar = w.AddWidgetWithImage(WIDGET_STYLE_PROGRESS, 6, 100, 10, nullptr);
    // The value is limited to 1, and with 0 as the last argument the bar holds it at once, without
    // a frame.
    w.SetWidgetProgress(6, 1.5f, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<CWidgetProgress*>(bar)->m_transitBar.m_fValue, 1.0f);
}

TEST_F(WindowTest, DeletingAWindowReleasesFingersHeldOnItsWidgets)
{
    // The window is on the heap so that it can go away while the finger is still down.
    CWinUI* w = new CWinUI();
    CWidget* box = AddBox(*w, "box", 0, 0, 800, 600);
    w->PopupUI(false, false, false);
    Down(10, 10);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, box);
    delete w;
    // The touch keeps a bare pointer to the pressed widget. If deleting the window did not clear
    // it, the Up below would work on freed memory.
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, nullptr);
    EXPECT_EQ(CWinUI::m_pTopmostUI, nullptr);
    Up(10, 10);
}

} // namespace
} // namespace winui_test
