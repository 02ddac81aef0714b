// Widget states and what they drive: the image's key transitions, the release blink, state
// images, long-press repeats, hit boxes, parents and the shared state keys.

#include <cmath>

#include "engine/ui/transition.h"
#include "tests/ui_widgets/widget_fixture.h"

using namespace Vantor3D;

namespace
{

// Drives single widgets through state changes, presses, timed updates and show or hide calls, and
// checks the keys, images, commands and positions that come out. The animation tests give a widget
// an image with WithImage, change its state, step Update by chosen seconds and compare the image's
// current key with a shared CWidget key through SameKey. Those shared keys are static and
// InitDefaultStateKey rewrites them, so a comparison depends on the last call to it. Tests of long
// presses and parents put their widgets into a CCommandWindow, which records commands and lets a
// parent be looked up by id.
bool SameKey(const CAnimKey2D& a, const CAnimKey2D& b, float eps = 1e-5f)
{
    // The differences are absolute and must be strictly below eps, so an eps of 0 would reject
    // even equal keys, and a NaN in either key counts as a mismatch. Rotation is compared as a
    // plain number: two angles a full turn apart are different keys.
    return std::fabs(a.m_xy.x - b.m_xy.x) < eps && std::fabs(a.m_xy.y - b.m_xy.y) < eps &&
           std::fabs(a.m_scale.x - b.m_scale.x) < eps && std::fabs(a.m_scale.y - b.m_scale.y) < eps &&
           std::fabs(a.m_color.r - b.m_color.r) < eps && std::fabs(a.m_color.g - b.m_color.g) < eps &&
           std::fabs(a.m_color.b - b.m_color.b) < eps && std::fabs(a.m_color.a - b.m_color.a) < eps &&
           std::fabs(a.m_fRotate - b.m_fRotate) < eps;
}

// A widget of kind T with a texture-less standard image at its position.
template <typename T>
T* WithImage(T* widget)
{
    widget->m_nW = 100;
    widget->m_nH = 40;
    // This overwrites the pointer without freeing what it held, so the helper is meant for a
    // widget that has no image yet. The null texture is enough because the tests read keys,
    // transitions and links and draw nothing.
    widget->m_pImage = new CBodyImage(nullptr);
    return widget;
}

} // namespace

// Each row rewrites the shared keys and then samples them. A different colour channel is read from
// each key: red for over, green for down, blue for the release key. With colour changes off both
// expected factors are 1, so a state then shows by scale alone. After the loop the static keys
// hold the last row's values until they are initialised again.
TEST_F(WidgetTest, SharedStateKeysFollowColourAndDownScale)
{
    struct
    {
        bool changeColor;
        float downScale;
        float overColor;
        float downColor;
        float scale;
    } cases[] = {
        {true, 1.0f, 1.5f, 0.5f, 1.0f},
        {true, 0.8f, 1.5f, 0.5f, 0.8f},
        // Below one half the press would nearly vanish; it is held there.
        {false, 0.2f, 1.0f, 1.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        CWidget::InitDefaultStateKey(c.changeColor, c.downScale);
        SCOPED_TRACE(c.downScale);
        EXPECT_FLOAT_EQ(CWidget::m_keyStateOver.m_color.r, c.overColor);
        // The over scale and the disabled and checked colours are the same in all rows: neither
        // argument reaches them.
        EXPECT_FLOAT_EQ(CWidget::m_keyStateOver.m_scale.x, 1.2f);
        EXPECT_FLOAT_EQ(CWidget::m_keyStateDown.m_color.g, c.downColor);
        EXPECT_FLOAT_EQ(CWidget::m_keyClickTouchUp.m_color.b, c.downColor);
        EXPECT_FLOAT_EQ(CWidget::m_keyStateDown.m_scale.y, c.scale);
        EXPECT_FLOAT_EQ(CWidget::m_keyClickTouchUp.m_scale.x, c.scale);
        EXPECT_FLOAT_EQ(CWidget::m_keyStateDisable.m_color.a, 0.45f);
        EXPECT_FLOAT_EQ(CWidget::m_colorStateChecked.g, 0.36f);
        EXPECT_TRUE(SameKey(CWidget::m_keyStateStandard, CAnimKey2D()));
    }
}

// The duration belongs to the state being entered, not to the one being left: standard to down
// takes 0.1 s, and the way back takes 0.25 s.
TEST_F(WidgetTest, ButtonStateChangesAnimateTheImageToThatStatesKey)
{
    struct
    {
        ENUM_WIDGET_STATE from;
        ENUM_WIDGET_STATE to;
        const CAnimKey2D* key;
        float seconds;
    } cases[] = {
        {WIDGET_STATE_STANDARD, WIDGET_STATE_DOWN, &CWidget::m_keyStateDown, 0.1f},
        {WIDGET_STATE_STANDARD, WIDGET_STATE_OVER, &CWidget::m_keyStateOver, 0.1f},
        {WIDGET_STATE_STANDARD, WIDGET_STATE_DISABLE, &CWidget::m_keyStateDisable, 0.25f},
        {WIDGET_STATE_DOWN, WIDGET_STATE_STANDARD, &CWidget::m_keyStateStandard, 0.25f},
        {WIDGET_STATE_DISABLE, WIDGET_STATE_STANDARD, &CWidget::m_keyStateStandard, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        CWidgetButton button;
        WithImage(&button);
        button.SetState(c.from);
        // One second outlasts the longest transition here, 0.25 s, so the image rests on the key
        // of the starting state before that key is copied as the start of the next move.
        button.Update(1.0);
        const CAnimKey2D before = button.m_pImage->m_key;
        ASSERT_TRUE(button.SetState(c.to));
        // Assertions are used here because the transition is dereferenced on the next lines.
        ASSERT_NE(button.m_pImage->m_pTransit, nullptr);
        EXPECT_FLOAT_EQ(button.m_pImage->m_pTransit->m_fDuration, c.seconds);
        EXPECT_TRUE(SameKey(button.m_pImage->m_pTransit->m_keyTo, *c.key));
        // Half way along the ease-in-out curve the look is half way between the two keys.
        button.Update(c.seconds / 2);
        CAnimKey2D half;
        // A symmetric curve meets the straight line at half time, so a plain Lerp at 0.5 gives the
        // expected key. From standard to disabled, alpha runs from 1 to 0.45 and stands at 0.725
        // after 0.125 s. The comparison is looser than the default to leave room for rounding in
        // the curve.
        half.Lerp(before, *c.key, 0.5f);
        EXPECT_TRUE(SameKey(button.m_pImage->m_key, half, 1e-4f));
        button.Update(c.seconds / 2);
        EXPECT_TRUE(SameKey(button.m_pImage->m_key, *c.key));
        // The same state again changes nothing and starts nothing.
        EXPECT_FALSE(button.SetState(c.to));
    }
}

// The two halves separate the state from its look. The picture does enter the down state, yet its
// image stays on the standard key. The hidden button also accepts the new state and returns true,
// but no transition is started on its image.
TEST_F(WidgetTest, APressedPictureKeepsItsLookAndAHiddenOneAnimatesNothing)
{
    CWidgetPicture picture;
    WithImage(&picture);
    picture.OnMouseDown(5, 5);
    EXPECT_EQ(picture.GetState(), WIDGET_STATE_DOWN);
    // Long enough for a press animation of 0.1 s to have finished, had one been started.
    picture.Update(1.0);
    EXPECT_TRUE(SameKey(picture.m_pImage->m_key, CWidget::m_keyStateStandard));

    CWidgetButton hidden;
    WithImage(&hidden);
    hidden.SetShow(false);
    EXPECT_TRUE(hidden.SetState(WIDGET_STATE_DOWN));
    EXPECT_FALSE(hidden.m_pImage->IsTransitKey());
}

TEST_F(WidgetTest, AReleasedButtonBlinksOnceWithinAQuarterSecond)
{
    CWidgetButton button;
    WithImage(&button);
    button.OnMouseDown(10, 10);
    // The 0.1 s press animation has to be over first, so that the jump to the release key at
    // OnMouseUp can be told from a press still under way.
    button.Update(0.5);
    ASSERT_TRUE(SameKey(button.m_pImage->m_key, CWidget::m_keyStateDown));
    EXPECT_TRUE(button.OnMouseUp(WIDGET_STATE_STANDARD));
    // The release key is set inside OnMouseUp itself, before any Update. The blink then starts
    // from it and ends on the standard key.
    EXPECT_TRUE(SameKey(button.m_pImage->m_key, CWidget::m_keyClickTouchUp));
    struct
    {
        double at;
        const CAnimKey2D* key;
    } samples[] = {
        {0.0625, &CWidget::m_keyStateStandard},
        {0.1875, &CWidget::m_keyClickTouchUp},
        {0.25, &CWidget::m_keyStateStandard},
    };
    double now = 0.0;
    for (const auto& s : samples)
    {
        // The samples are absolute times since the release, while Update takes a step, so the
        // previous time is subtracted: the steps are 0.0625, 0.125 and 0.0625 s. All of these are
        // exact in binary, so the last one lands on the end of the blink at 0.25 s.
        button.Update(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_TRUE(SameKey(button.m_pImage->m_key, *s.key, 1e-4f));
    }
    EXPECT_FALSE(button.m_pImage->IsTransitKey());
}

TEST_F(WidgetTest, AButtonWithAStateImageShowsItAndAnimatesNothing)
{
    CWidgetButton button;
    WithImage(&button);
    button.m_pImageDown = new CBodyImage(nullptr);
    button.m_pImageDisable = new CBodyImage(nullptr);
    struct
    {
        ENUM_WIDGET_STATE state;
        CBodyImage* shown;
    } cases[] = {
        {WIDGET_STATE_DOWN, button.m_pImageDown},
        {WIDGET_STATE_DISABLE, button.m_pImageDisable},
        // No over image: the standard one, animated to the over key.
        {WIDGET_STATE_OVER, button.m_pImage},
        {WIDGET_STATE_STANDARD, button.m_pImage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        button.SetState(c.state);
        EXPECT_EQ(button.GetImage(), c.shown);
        // The transition is looked for on the standard image in every row, whichever image is
        // shown. While a state has its own image, the standard one must stay still.
        EXPECT_EQ(button.m_pImage->IsTransitKey(), c.shown == button.m_pImage);
        // Lets a transition started by this row run out. Otherwise the one begun for the over
        // state could still be running in the next row and make its check pass by itself.
        button.Update(1.0);
    }
}

// GetStateKey answers with a key and, through the pointer, a duration. A plain widget has no look
// for a press and falls back to the standard key with its 0.25 s, but it does have one for over.
TEST_F(WidgetTest, StateKeysByKindIncludingTheNoneStateOfButtons)
{
    CWidget plain;
    CWidgetButton button;
    CWidgetText text;
    float seconds = -1.0f;
    plain.SetState(WIDGET_STATE_DOWN);
    EXPECT_EQ(plain.GetStateKey(&seconds), &CWidget::m_keyStateStandard);
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    plain.SetState(WIDGET_STATE_OVER);
    EXPECT_EQ(plain.GetStateKey(&seconds), &CWidget::m_keyStateOver);
    EXPECT_FLOAT_EQ(seconds, 0.1f);
    button.SetState(WIDGET_STATE_NONE);
    // Reset to a value that is no duration, so the 0.25 read below proves that the time is written
    // even when the returned key is null.
    seconds = -1.0f;
    EXPECT_EQ(button.GetStateKey(&seconds), nullptr);
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    text.SetState(WIDGET_STATE_DOWN);
    // A null pointer for the duration is allowed when the caller wants the key alone.
    EXPECT_EQ(text.GetStateKey(nullptr), &CWidget::m_keyStateDown);
}

// The counts follow from the step size. With start and repeat, the first command comes at about 1
// s and the others 20 steps, or 0.15625 s, apart: the seventh falls near 1.94 s and an eighth
// would fall past 2 s. With repeat only, the twelfth falls at 240 steps, or 1.875 s.
TEST_F(WidgetTest, LongPressCommandsComeAtTheirTimes)
{
    struct
    {
        const char* name;
        uint32_t bits;
        double first;
        int count;
    } cases[] = {
        {"start only", CWidget::FLAG_LONG_PRESS_START, 1.0, 1},
        {"start and repeat", CWidget::FLAG_LONG_PRESS_START | CWidget::FLAG_LONG_PRESS_REPEAT, 1.0, 7},
        // Each repeat reloads the timer, so a repeat comes on the first step past 0.15 s:
        // 20 steps of 1/128 s here, twelve of them within 2 s.
        {"repeat only", CWidget::FLAG_LONG_PRESS_REPEAT, 0.15, 12},
        {"neither", 0, -1.0, 0},
    };
    // Steps of 1/128 s are exact in binary, so the times below are found to within a step.
    const double step = 1.0 / 128.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCommandWindow window;
        CWidgetButton* button = window.Add(WithImage(new CWidgetButton(&window)));
        button->m_flag |= c.bits;
        button->OnMouseDown(1, 1);
        std::vector<double> times;
        for (double t = step; t <= 2.0 + 1e-9; t += step)
        {
            // Growth of the window's list marks the step in which a command arrived; the time
            // noted is the end of that step.
            size_t before = window.m_vCommand.size();
            button->Update(step);
            if (window.m_vCommand.size() > before)
            {
                times.push_back(t);
                EXPECT_EQ(window.m_vCommand.back(), button);
                // Every repeat shows as a fresh press.
                EXPECT_EQ(button->GetState(), WIDGET_STATE_DOWN);
                EXPECT_TRUE(button->m_pImage->IsTransitKey());
            }
        }
        // This must stop the test on a mismatch, since times[0] is read next. In the row without
        // commands the list is empty and its first time of -1 is never compared.
        ASSERT_EQ((int)times.size(), c.count);
        if (c.count > 0)
        {
            EXPECT_NEAR(times[0], c.first, step);
        }
        for (size_t i = 1; i < times.size(); ++i)
        {
            // A repeat comes at 0.15625 s, which is 0.00625 s late and within the step of
            // 0.0078125 s. The gap between the start command and the first repeat is held to the
            // same limit.
            EXPECT_NEAR(times[i] - times[i - 1], 0.15, step);
        }
    }
}

TEST_F(WidgetTest, LongPressStopsOnReleaseAndAWindowCommandsItself)
{
    CCommandWindow window;
    CWidgetButton* button = window.Add(new CWidgetButton(&window));
    button->m_flag |= CWidget::FLAG_LONG_PRESS_REPEAT;
    button->OnMouseDown(0, 0);
    // Shorter than the 0.15 s repeat time, so no command is due before the release. The full
    // second afterwards would be enough for one if the timer still ran.
    button->Update(0.1);
    button->OnMouseUp(WIDGET_STATE_STANDARD);
    button->Update(1.0);
    EXPECT_TRUE(window.m_vCommand.empty());

    CCommandWindow held;
    held.m_flag |= CWidget::FLAG_LONG_PRESS_REPEAT;
    held.OnMouseDown(0, 0);
    // The qualified call runs the widget's own timing on the window, past any override of Update.
    // A window without an owner receives its own command, and 0.2 s yields one command.
    held.CWidget::Update(0.2);
    ASSERT_EQ(held.m_vCommand.size(), 1u);
    EXPECT_EQ(held.m_vCommand[0], &held);
}

// The box includes its left and top edges and excludes its right and bottom ones: x from 10 to 39
// and y from 50 to 69. A margin of 20 widens this to -10 to 59 and 30 to 89, so 59 is inside and
// 60 is outside.
TEST_F(WidgetTest, HitBoxGrowsByTheMarginOnEverySide)
{
    CWidget w;
    w.m_fX = 10;
    w.m_fY = 50;
    w.m_nW = 30;
    w.m_nH = 20;
    struct
    {
        int x;
        int y;
        int margin;
        bool inside;
    } cases[] = {
        {10, 50, 0, true},  {39, 69, 0, true},  {40, 60, 0, false}, {9, 60, 0, false},
        {20, 70, 0, false}, {20, 49, 0, false}, {-10, 30, 20, true}, {59, 89, 20, true},
        {60, 60, 20, false}, {20, 90, 20, false}, {-11, 60, 20, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(w.IsPosInside(c.x, c.y, c.margin), c.inside) << c.x << "," << c.y << " margin " << c.margin;
    }
}

TEST_F(WidgetTest, ParentsLinkImagesAndRefuseCyclesAndAbsentIds)
{
    CCommandWindow window;
    CWidgetPicture* a = window.Add(WithImage(new CWidgetPicture(&window)));
    CWidgetPicture* b = window.Add(WithImage(new CWidgetPicture(&window)));
    CWidgetPicture* c = window.Add(WithImage(new CWidgetPicture(&window)));
    a->m_id = MakeFourCC('a', 'a', 'a', 'a');
    b->m_id = MakeFourCC('b', 'b', 'b', 'b');
    c->m_id = MakeFourCC('c', 0, 0, 0);

    // Ids are matched whole, not by prefix: 'c' padded with zeros is a different id from 'cc'.
    EXPECT_EQ(b->SetParent("cc"), 0) << "no widget 'cc'";
    EXPECT_EQ(b->m_idParent, 0u);
    EXPECT_EQ(b->SetParent("c"), 1);
    EXPECT_EQ(b->m_pImage->m_pParent, c->m_pImage);
    // The result matches the number of ancestors: a now hangs under b, which hangs under c. A
    // result of 0 means the widget has no parent.
    EXPECT_EQ(a->SetParent("bbbb"), 2);
    EXPECT_EQ(a->m_pImage->m_pParent, b->m_pImage);
    // c under a would close the ring a -> b -> c -> a.
    EXPECT_EQ(c->SetParent("aaaa"), 0);
    EXPECT_EQ(c->m_idParent, 0u);
    EXPECT_EQ(c->m_pImage->m_pParent, nullptr);
    // Null text detaches the widget: a had b as its parent until here, and both the result and the
    // image link show that it is gone.
    EXPECT_EQ(a->SetParent((const char*)nullptr), 0);
    EXPECT_EQ(a->m_pImage->m_pParent, nullptr);

    // B's parent is A, then A asks for B: A is left without a parent.
    CCommandWindow pair;
    CWidgetPicture* pa = pair.Add(WithImage(new CWidgetPicture(&pair)));
    CWidgetPicture* pb = pair.Add(WithImage(new CWidgetPicture(&pair)));
    pa->m_id = MakeFourCC('A', 0, 0, 0);
    pb->m_id = MakeFourCC('B', 0, 0, 0);
    EXPECT_EQ(pb->SetParent("A"), 1);
    EXPECT_EQ(pa->SetParent("B"), 0);
    EXPECT_EQ(pa->m_idParent, 0u);
    EXPECT_EQ(pa->m_pImage->m_pParent, nullptr);
}

// Each axis uses the space left in the owner: 800 - 100 = 700 and 600 - 50 = 550. Value 0 gives
// none of it, 2 gives half (350 and 275) and 4 gives all. The unknown value 7 acts as 0; the row
// before left x at 350, so the 0 has really been written.
TEST_F(WidgetTest, LayoutAlignmentPlacesByTheOwnersBox)
{
    CCommandWindow window;
    window.m_nW = 800;
    window.m_nH = 600;
    CWidget* w = window.Add(new CWidget(&window));
    w->m_nW = 100;
    w->m_nH = 50;
    struct
    {
        int h;
        int v;
        float x;
        float y;
    } cases[] = {{0, 0, 0, 0}, {2, 2, 350, 275}, {4, 4, 700, 550}, {2, 4, 350, 550}, {7, 2, 0, 275}};
    for (const auto& c : cases)
    {
        w->SetLayoutAlignment(c.h, c.v);
        EXPECT_FLOAT_EQ(w->m_fX, c.x) << c.h;
        EXPECT_FLOAT_EQ(w->m_fY, c.y) << c.v;
    }
}

TEST_F(WidgetTest, FocusNeedsShownTouchableAndEnabled)
{
    CWidgetButton button;
    EXPECT_TRUE(button.IsFocusable());
    button.SetEnable(false);
    EXPECT_FALSE(button.IsFocusable());
    // Enabled again before hiding, so that being hidden is the sole reason for the next refusal.
    button.SetEnable(true);
    button.SetShow(false);
    EXPECT_FALSE(button.IsFocusable());
    CWidgetText text;
    EXPECT_FALSE(text.IsFocusable()) << "text is not touchable by default";
    CWidget plain;
    // The whole flag word is compared, so a change to any default bit shows up here.
    EXPECT_EQ(plain.m_flag, 0x81u);
    EXPECT_EQ(plain.m_id, MakeFourCC('-', '-', '-', '-'));
}

TEST_F(WidgetTest, ShowAndHideFadeTheImageLinearlyOverTheFadeTime)
{
    CWidgetCheckbox box;
    WithImage(&box);
    box.m_pImageCheck = new CBodyImage(nullptr);
    box.SetChecked(true);
    // Lets the mark reach full alpha first; the fade below is measured from 1.
    box.Update(1.0);
    ASSERT_FLOAT_EQ(box.m_pImageCheck->m_key.m_color.a, 1.0f);

    box.SetShow(false, 0.5f);
    // The flag flips at once, while the two images still have their fade ahead of them.
    EXPECT_FALSE(box.IsShow());
    box.Update(0.25);
    // Linear: half way, half the colour.
    EXPECT_NEAR(box.m_pImage->m_key.m_color.a, 0.5f, 1e-5);
    EXPECT_NEAR(box.m_pImageCheck->m_key.m_color.a, 0.5f, 1e-5);
    box.Update(0.25);
    // The fade takes the colour channels to zero as well as alpha, which is why red is read here.
    EXPECT_FLOAT_EQ(box.m_pImage->m_key.m_color.r, 0.0f);
    EXPECT_FLOAT_EQ(box.m_pImageCheck->m_key.m_color.a, 0.0f);

    // Shown again, the image returns to its state's look, the mark because the box is checked.
    box.SetShow(true, 0.5f);
    box.Update(0.5);
    EXPECT_TRUE(SameKey(box.m_pImage->m_key, CWidget::m_keyStateStandard));
    EXPECT_FLOAT_EQ(box.m_pImageCheck->m_key.m_color.a, 1.0f);

    // Without a fade time nothing animates: the flag alone changes.
    box.SetShow(false, 0.0f);
    EXPECT_FALSE(box.m_pImage->IsTransitKey());
    EXPECT_FALSE(box.IsShow());
}
