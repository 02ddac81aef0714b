// The app engine's frame order, touch slots, key table, clock and sizing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/controller.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/texture.h"
#include "engine/io/localize.h"
#include "engine/graphics/scene.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget.h"
#include "engine/ui/window.h"
#include "tests/support/test_resource.h"

using Vantor3D::CAppEngine;
using Vantor3D::CTouch;
using Vantor3D::CWidget;
using Vantor3D::CWinUI;

namespace
{

// Drives an engine by hand through its touch, key, size, pause and update calls, then reads its
// slots, clock and static pointers. Time comes from m_fNow of the test resource, so a test moves
// the clock itself and durations are exact. Small app, scene and window subclasses record what the
// engine passes on to them. The engine deletes its resource and scene, so these are allocated on
// the heap, while windows and widgets are locals that touch slots may point to until the slots are
// reset.
class CTestApp : public CAppEngine
{
public:
    bool Init() override
    {
        return true;
    }
    void ClickSound(int id) override
    {
        m_vSounds.push_back(id);
    }
    std::vector<int> m_vSounds;
};

// Counts its updates and reports its own destruction through an int owned by the test, since the
// scene is gone by the time the test looks.
class CCountingScene : public Vantor3D::CScene
{
public:
    explicit CCountingScene(int* deleted) : m_pDeleted(deleted) {}
    ~CCountingScene() override
    {
        // A null pointer is allowed for a scene whose deletion nobody counts.
        if (m_pDeleted)
        {
            ++*m_pDeleted;
        }
    }
    void Update(double dt) override
    {
        ++m_numUpdate;
        m_fLastDt = dt;
    }
    int m_numUpdate = 0;
    double m_fLastDt = 0.0;
    int* m_pDeleted;
};

// A window that records what the window stack hands it and can capture touches.
class CRecordingWindow : public CWinUI
{
public:
    void Update(double) override
    {
        ++m_numUpdate;
    }
    void OnSize() override
    {
        ++m_numSize;
    }
    // Returning null lets the touch go on to the window below; returning the capture widget ends
    // the walk.
    CWidget* OnTouch(CTouch& touch) override
    {
        m_vPhases.push_back(touch.m_eventTouch);
        if (m_pCapture && touch.m_eventTouch == Vantor3D::EVENT_TOUCH_DOWN)
        {
            // The finger is tied to the widget on the down, as a real control would do it; later
            // phases do not write the slot.
            touch.m_pWidget = m_pCapture;
        }
        return m_pCapture;
    }
    void OnKeyClick(int key, bool released) override
    {
        // A release is stored as the negated code, so one list keeps presses and releases in
        // order: pressing and releasing BACK gives KEYCODE_BACK, -KEYCODE_BACK.
        m_vKeys.push_back(released ? -key : key);
    }
    int m_numUpdate = 0;
    int m_numSize = 0;
    std::vector<int> m_vPhases;
    std::vector<int> m_vKeys;
    CWidget* m_pCapture = nullptr;
};

// Builds a fresh engine and resource for a test. A test that deletes the engine itself must put a
// new one in m_pApp, because the shared teardown expects one.
class AppEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine deletes its host services at teardown, so they live on the heap.
        m_pRes = new CTestResource();
        CAppEngine::m_pResource = m_pRes;
        m_pApp = new CTestApp();
        g_pApp = m_pApp;
    }
    void TearDown() override
    {
        // The window stack is static and outlives the engine, so it is emptied first. The loop
        // ends only because RemoveUI takes the topmost window off the stack.
        while (CWinUI::m_pTopmostUI)
        {
            CWinUI::m_pTopmostUI->RemoveUI();
        }
        delete m_pApp;
        g_pApp = nullptr;
        // Deleting the engine must already have cleared this pointer; the assignment after it
        // keeps a failure here from spreading into the next test.
        EXPECT_EQ(CAppEngine::m_pResource, nullptr);
        CAppEngine::m_pResource = nullptr;
    }

    // Puts a finger down at (x, y) and returns the slot it took.
    CTouch* Down(float x, float y)
    {
        // Looked up before the down, which fills the slot; afterwards the same call would name the
        // next free one. With ten fingers down it is null.
        CTouch* slot = m_pApp->FindAvailableTouch();
        m_pApp->OnTouchDown(x, y, 0);
        return slot;
    }

    CTestResource* m_pRes = nullptr;
    CTestApp* m_pApp = nullptr;
};

TEST_F(AppEngineTest, TenSlotsTakenInOrderAndAnEleventhFingerIsIgnored)
{
    for (int i = 0; i < CAppEngine::TOUCH_SLOTS; ++i)
    {
        // The fingers land at x 10, 110 and so on up to 910, far enough apart that later lookups
        // by distance are unambiguous.
        EXPECT_EQ(Down(10.0f + 100.0f * i, 50.0f), &m_pApp->m_touch[i]);
    }
    EXPECT_EQ(m_pApp->GetNumTouching(), 10);
    EXPECT_EQ(m_pApp->FindAvailableTouch(), nullptr);

    m_pApp->OnTouchDown(5000.0f, 5000.0f, 0);
    EXPECT_EQ(m_pApp->GetNumTouching(), 10);
    for (int i = 0; i < CAppEngine::TOUCH_SLOTS; ++i)
    {
        // The ignored finger must not have overwritten a slot that was in use.
        EXPECT_FLOAT_EQ(m_pApp->m_touch[i].m_dataCurr.x, 10.0f + 100.0f * i) << "slot " << i;
    }

    // The eleventh finger's up ends the busy slot nearest its previous point: slot 9 at x 910.
    m_pApp->OnTouchUp(5000.0f, 5000.0f, 950.0f, 60.0f);
    EXPECT_EQ(m_pApp->m_touch[9].m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    EXPECT_EQ(m_pApp->GetNumTouching(), 9);
    EXPECT_TRUE(m_pRes->HasLog("OnTouchUp("));
}

TEST_F(AppEngineTest, EqualDistanceGoesToTheLowerSlot)
{
    Down(100.0f, 100.0f);
    Down(120.0f, 100.0f);
    // Both fingers are 10 away from x 110, so the slot number decides.
    EXPECT_EQ(m_pApp->FindTouchAtPos(110.0f, 100.0f), &m_pApp->m_touch[0]);
    // A tie in city-block distance made of different axes: 5 + 5 against 10 + 0.
    Down(300.0f, 300.0f);
    Down(310.0f, 290.0f);
    // Freed by writing the phase directly, which leaves slots 2 and 3 as the busy pair to choose
    // between.
    m_pApp->m_touch[0].m_eventTouch = Vantor3D::EVENT_TOUCH_NONE;
    m_pApp->m_touch[1].m_eventTouch = Vantor3D::EVENT_TOUCH_NONE;
    // From (305, 295) slots 2 and 3 are each 5 + 5 = 10 away, so again the lower one wins.
    EXPECT_EQ(m_pApp->FindTouchAtPos(305.0f, 295.0f), &m_pApp->m_touch[2]);
}

TEST_F(AppEngineTest, ExactMatchHitsItsSlotEvenWithAnotherAsNear)
{
    Down(100.0f, 100.0f);
    Down(100.5f, 100.0f);
    Down(101.0f, 100.0f);
    // Slots 0 and 2 are just 0.5 away on either side, but the exact match at distance 0 must win
    // although slot 0 is looked at first.
    EXPECT_EQ(m_pApp->FindTouchAtPos(100.5f, 100.0f), &m_pApp->m_touch[1]);
    EXPECT_EQ(m_pApp->FindTouchAtPos(101.0f, 100.0f), &m_pApp->m_touch[2]);
    // Between slots 1 and 2 but nearer 2.
    EXPECT_EQ(m_pApp->FindTouchAtPos(100.9f, 100.0f), &m_pApp->m_touch[2]);
    // Two fingers on one point: the lower slot.
    m_pApp->m_touch[2].m_dataCurr.x = 100.5f;
    EXPECT_EQ(m_pApp->FindTouchAtPos(100.5f, 100.0f), &m_pApp->m_touch[1]);
}

TEST_F(AppEngineTest, NoBusySlotMeansNoMatchAndMovesAndUpsDoNothing)
{
    EXPECT_EQ(m_pApp->FindTouchAtPos(0.0f, 0.0f), nullptr);
    m_pApp->OnTouchMove(1.0f, 1.0f, 0.0f, 0.0f);
    m_pApp->OnTouchUp(1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
    // With no slot to end, the up must not write its usual log line either.
    EXPECT_FALSE(m_pRes->HasLog("OnTouchUp("));
}

TEST_F(AppEngineTest, AFarAwayFingerBeyondTheSearchDistanceIsNotMatched)
{
    Down(0.0f, 0.0f);
    // The distance is the sum of both axes: 1,200,000 here is beyond the limit, while the 900,000
    // of the next check is still matched.
    EXPECT_EQ(m_pApp->FindTouchAtPos(600000.0f, 600000.0f), nullptr);
    EXPECT_EQ(m_pApp->FindTouchAtPos(400000.0f, 500000.0f), &m_pApp->m_touch[0]);
}

TEST_F(AppEngineTest, MoveAndUpFollowTheFingerByItsPreviousPoint)
{
    Down(10.0f, 10.0f);
    Down(300.0f, 300.0f);
    // The new point comes first and the previous one second. The slot is found by the previous
    // point, here an exact hit on slot 1, so finger 0 is left alone.
    m_pApp->OnTouchMove(305.0f, 310.0f, 300.0f, 300.0f);
    EXPECT_EQ(m_pApp->m_touch[1].m_eventTouch, Vantor3D::EVENT_TOUCH_MOVE);
    EXPECT_FLOAT_EQ(m_pApp->m_touch[1].m_dataCurr.y, 310.0f);
    EXPECT_EQ(m_pApp->m_touch[0].m_eventTouch, Vantor3D::EVENT_TOUCH_DOWN);

    m_pRes->m_fNow += 0.25;
    m_pApp->OnTouchUp(306.0f, 311.0f, 305.0f, 310.0f);
    EXPECT_EQ(m_pApp->m_touch[1].m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    // The quarter second added to the clock shows up as the duration, and down, move and up make
    // the three points of the route.
    EXPECT_TRUE(m_pRes->HasLog("OnTouchUp(0.250 sec): route(3), tap(1)"));
}

TEST_F(AppEngineTest, ResetAllTouchWithAWindowFreesOnlyThatWindowsFingers)
{
    CRecordingWindow a;
    CRecordingWindow b;
    CWidget onA;
    CWidget onB;
    // The reset finds a window's fingers through the owner of the widget each one holds, so the
    // widgets need their window set.
    onA.m_pBelongUI = &a;
    onB.m_pBelongUI = &b;
    Down(10.0f, 10.0f)->m_pWidget = &onA;
    Down(20.0f, 20.0f)->m_pWidget = &onB;
    // This finger holds no widget and so belongs to no window; resetting window a must leave it
    // down.
    Down(30.0f, 30.0f);
    m_pApp->OnKeyPressed(KEYCODE_LEFT);
    ASSERT_FLOAT_EQ(m_pApp->GetKeyValue(KEYCODE_LEFT), 1.0f);

    m_pApp->ResetAllTouch(&a);
    EXPECT_EQ(m_pApp->m_touch[0].m_eventTouch, Vantor3D::EVENT_TOUCH_NONE);
    EXPECT_EQ(m_pApp->m_touch[0].m_pWidget, nullptr);
    EXPECT_EQ(m_pApp->m_touch[0].GetNumRoute(), 0);
    EXPECT_EQ(m_pApp->m_touch[1].m_eventTouch, Vantor3D::EVENT_TOUCH_DOWN);
    EXPECT_EQ(m_pApp->m_touch[1].m_pWidget, &onB);
    EXPECT_EQ(m_pApp->m_touch[2].m_eventTouch, Vantor3D::EVENT_TOUCH_DOWN);
    // Either form clears the key table.
    EXPECT_FLOAT_EQ(m_pApp->GetKeyValue(KEYCODE_LEFT), 0.0f);

    // Null frees the slots whoever owns them. It also drops the slot's pointer to onB before that
    // local goes out of scope.
    m_pApp->ResetAllTouch(nullptr);
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
}

TEST_F(AppEngineTest, TouchCountsAndLookupsByWidget)
{
    CRecordingWindow w;
    CWidget button;
    button.m_pBelongUI = &w;
    Down(10.0f, 10.0f);
    Down(20.0f, 20.0f)->m_pWidget = &button;
    EXPECT_EQ(m_pApp->GetNumTouching(), 2);
    EXPECT_EQ(m_pApp->GetNumTouching(&button), 1);
    EXPECT_EQ(m_pApp->FindTouchAtWidget(&button), &m_pApp->m_touch[1]);
    // A null widget finds the first slot without an owner, busy or not.
    EXPECT_EQ(m_pApp->FindTouchAtWidget(nullptr), &m_pApp->m_touch[0]);
    // Fingers let go of the widget before it goes away.
    m_pApp->ResetAllTouch(nullptr);
}

TEST_F(AppEngineTest, WindowsSeeEveryPhaseTopmostFirstAndACaptureStopsTheWalk)
{
    CRecordingWindow below;
    CRecordingWindow top;
    CWidget onTop;
    onTop.m_pBelongUI = &top;
    // Popped up first, so it ends up beneath top.
    below.PopupUI(false, true, true);
    top.PopupUI(false, true, true);

    Down(50.0f, 50.0f);
    m_pApp->OnTouchMove(60.0f, 50.0f, 50.0f, 50.0f);
    m_pApp->OnTouchUp(60.0f, 50.0f, 60.0f, 50.0f);
    const std::vector<int> all = {Vantor3D::EVENT_TOUCH_DOWN, Vantor3D::EVENT_TOUCH_MOVE, Vantor3D::EVENT_TOUCH_UP};
    EXPECT_EQ(top.m_vPhases, all);
    // Neither window captures, so both get the down, the move and the up.
    EXPECT_EQ(below.m_vPhases, all);

    top.m_vPhases.clear();
    below.m_vPhases.clear();
    top.m_pCapture = &onTop;
    Down(50.0f, 50.0f);
    // Now top captures the down, and the window beneath must not hear of it.
    EXPECT_EQ(top.m_vPhases.size(), 1u);
    EXPECT_TRUE(below.m_vPhases.empty());
    // The slot still points to onTop, a local of this test.
    m_pApp->ResetAllTouch(nullptr);
}

TEST_F(AppEngineTest, UpdateWhilePausedChangesNothingAndPauseReleasesFingers)
{
    int deleted = 0;
    // Allocated on the heap because the engine takes ownership and deletes it.
    CCountingScene* scene = new CCountingScene(&deleted);
    m_pApp->m_pScene = scene;
    CRecordingWindow w;
    w.PopupUI(true, false, false);

    m_pApp->Update(0.016);
    EXPECT_EQ(scene->m_numUpdate, 1);
    EXPECT_DOUBLE_EQ(scene->m_fLastDt, 0.016);
    EXPECT_EQ(w.m_numUpdate, 1);

    Down(10.0f, 10.0f);
    // Moves the clock away from the last reading, so the check on m_timeStamp can tell a restarted
    // clock from an untouched one.
    m_pRes->m_fNow += 5.0;
    m_pApp->Pause(true);
    EXPECT_TRUE(CAppEngine::m_bPause);
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
    // The clock restarted: nothing of the pause is measured afterwards.
    EXPECT_DOUBLE_EQ(m_pApp->m_timeStamp, m_pRes->m_fNow);

    m_pApp->Update(0.016);
    // Still at one: neither the scene nor the modal window is updated during the pause.
    EXPECT_EQ(scene->m_numUpdate, 1);
    EXPECT_EQ(w.m_numUpdate, 1);

    m_pApp->Pause(false);
    m_pApp->Update(0.016);
    EXPECT_EQ(scene->m_numUpdate, 2);
    // Takes the window off the stack before the engine is deleted below.
    w.RemoveUI();

    // The scene is the app's: teardown deletes it through its virtual destructor.
    delete m_pApp;
    m_pApp = nullptr;
    EXPECT_EQ(deleted, 1);
    // Replaces the deleted engine so that TearDown has one to delete.
    m_pApp = new CTestApp();
}

TEST_F(AppEngineTest, OnSizeStoresTheSizeLogsItAndRefitsTheWindows)
{
    CRecordingWindow w;
    w.PopupUI(false, false, false);
    // Read after the popup, so any sizing the popup itself causes is not counted as part of
    // OnSize.
    const int before = w.m_numSize;
    m_pApp->OnSize(1080, 1920);
    EXPECT_EQ(CAppEngine::m_nCurrWidth, 1080);
    EXPECT_EQ(CAppEngine::m_nCurrHeight, 1920);
    EXPECT_EQ(w.m_numSize, before + 1);
    // The expected text holds the method's full signature, so a change to its name or parameters
    // has to be repeated here.
    EXPECT_TRUE(m_pRes->HasLog("virtual void Vantor3D::CAppEngine::OnSize(int, int): (1080x1920)"));
}

TEST_F(AppEngineTest, KeyTableCoversEngineCodesOnlyAndReachesTheModalWindow)
{
    CRecordingWindow modal;
    modal.PopupUI(true, false, false);
    m_pApp->OnKeyPressed(KEYCODE_BACK);
    EXPECT_FLOAT_EQ(m_pApp->GetKeyValue(KEYCODE_BACK), 1.0f);
    m_pApp->OnKeyReleased(KEYCODE_BACK);
    EXPECT_FLOAT_EQ(m_pApp->GetKeyValue(KEYCODE_BACK), 0.0f);
    // The last code of the table must still be accepted; 263 further down is the first one beyond
    // it.
    m_pApp->OnKeyPressed(KEYCODE_LAST);
    EXPECT_FLOAT_EQ(m_pApp->GetKeyValue(KEYCODE_LAST), 1.0f);

    // Codes outside 256..262 neither touch the table nor reach the window.
    m_pApp->OnKeyPressed(6);
    m_pApp->OnKeyPressed(263);
    m_pApp->OnKeyPressed(255);
    EXPECT_FLOAT_EQ(m_pApp->GetKeyValue((ENUM_KEYCODE)263), 0.0f);
    // KEYCODE_LAST was pressed but not released, so it has no negated partner, and the three codes
    // outside the range left no trace.
    const std::vector<int> keys = {KEYCODE_BACK, -KEYCODE_BACK, KEYCODE_LAST};
    EXPECT_EQ(modal.m_vKeys, keys);
}

TEST_F(AppEngineTest, ClickSoundsGoByWidgetKind)
{
    // Three different ids, so a click that plays the sound of another widget kind is noticed.
    CAppEngine::m_idSoundButton = 11;
    CAppEngine::m_idSoundCheckbox = 12;
    CAppEngine::m_idSoundSlider = 13;
    struct
    {
        Vantor3D::ENUM_WIDGET_STYLE style;
        Vantor3D::ENUM_WIDGET_STATE state;
        std::vector<int> expected;
    } cases[] = {
        {Vantor3D::WIDGET_STYLE_CHECKBOX, Vantor3D::WIDGET_STATE_STANDARD, {12}},
        {Vantor3D::WIDGET_STYLE_BUTTON, Vantor3D::WIDGET_STATE_STANDARD, {11}},
        {Vantor3D::WIDGET_STYLE_SLIDER, Vantor3D::WIDGET_STATE_DOWN, {13}},
        {Vantor3D::WIDGET_STYLE_SLIDER, Vantor3D::WIDGET_STATE_STANDARD, {}},
        {Vantor3D::WIDGET_STYLE_SLIDER, Vantor3D::WIDGET_STATE_OVER, {}},
        {Vantor3D::WIDGET_STYLE_PICTURE, Vantor3D::WIDGET_STATE_DOWN, {}},
        {Vantor3D::WIDGET_STYLE_TEXT, Vantor3D::WIDGET_STATE_STANDARD, {}},
    };
    for (const auto& c : cases)
    {
        CWidget widget;
        widget.m_style = c.style;
        widget.SetState(c.state);
        m_pApp->m_vSounds.clear();
        m_pApp->CommandSound(&widget);
        EXPECT_EQ(m_pApp->m_vSounds, c.expected) << "style " << std::hex << (unsigned)c.style;
    }
    m_pApp->m_vSounds.clear();
    // A command without a widget must be accepted and stay silent.
    m_pApp->CommandSound(nullptr);
    EXPECT_TRUE(m_pApp->m_vSounds.empty());
    // These are statics: the next test relies on them being 0.
    CAppEngine::m_idSoundButton = 0;
    CAppEngine::m_idSoundCheckbox = 0;
    CAppEngine::m_idSoundSlider = 0;
}

TEST_F(AppEngineTest, DefaultSoundIdsMakeEveryClickEffectZero)
{
    CWidget check;
    check.m_style = Vantor3D::WIDGET_STYLE_CHECKBOX;
    CWidget button;
    button.m_style = Vantor3D::WIDGET_STYLE_BUTTON;
    CWidget slider;
    slider.m_style = Vantor3D::WIDGET_STYLE_SLIDER;
    slider.SetState(Vantor3D::WIDGET_STATE_DOWN);
    m_pApp->CommandSound(&check);
    m_pApp->CommandSound(&button);
    m_pApp->CommandSound(&slider);
    // An id of 0 is still passed on as a sound to play, so the list holds three zeros rather than
    // being empty.
    EXPECT_EQ(m_pApp->m_vSounds, std::vector<int>({0, 0, 0}));
}

TEST_F(AppEngineTest, RandomSeedIsTheHostSecondsModuloTheArgument)
{
    m_pRes->m_fNow = 1700000123.75;
    // The fraction is dropped and 1700000123 modulo 10000 leaves 123.
    EXPECT_EQ(CAppEngine::InitRandomSeed(10000), 123);
    // Drawn straight after the seeding. Seeding by hand with 123 must give the same first number,
    // which shows that the returned value is the seed in use.
    const long first = lrand48();
    srand48(123);
    EXPECT_EQ(first, lrand48());
    m_pRes->m_fNow = 9999.999;
    // The seconds are cut, not rounded: rounding 9999.999 up to 10000 would give 0.
    EXPECT_EQ(CAppEngine::InitRandomSeed(10000), 9999);
}

TEST_F(AppEngineTest, RefreshTimestampReturnsTheTimeSinceTheLastReading)
{
    m_pRes->m_fNow = 2000.0;
    // Sets the starting point; its result depends on an earlier reading and is ignored.
    m_pApp->RefreshTimestamp();
    m_pRes->m_fNow = 2001.5;
    EXPECT_DOUBLE_EQ(m_pApp->RefreshTimestamp(), 1.5);
    // The clock has not moved since the call above, which also stored its reading.
    EXPECT_DOUBLE_EQ(m_pApp->RefreshTimestamp(), 0.0);
}

TEST_F(AppEngineTest, TeardownDeletesWhatTheEngineOwnsAndLeavesNoDanglingPointers)
{
    EXPECT_NE(Vantor3D::CTexture::m_pTexDefaultWhite, nullptr);
    // Filled in, like the controller and the scene below, so that finding null after the teardown
    // proves something was cleared.
    Vantor3D::CLocalizeFile::m_pLocalizable = new Vantor3D::CLocalizeFile("none.tar", "Localizable.strings");
    CAppEngine::m_pController = new IController();
    int deleted = 0;
    m_pApp->m_pScene = new CCountingScene(&deleted);
    // Left down on purpose: the second engine must start with no finger touching.
    Down(1.0f, 1.0f);

    delete m_pApp;
    m_pApp = nullptr;
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(CAppEngine::m_pResource, nullptr);
    EXPECT_EQ(CAppEngine::m_pController, nullptr);
    EXPECT_EQ(CAppEngine::m_pRenderEngine, nullptr);
    EXPECT_EQ(Vantor3D::CLocalizeFile::m_pLocalizable, nullptr);
    EXPECT_EQ(Vantor3D::CTexture::m_pTexDefaultWhite, nullptr);

    // A second engine starts again from a clean slate.
    m_pRes = new CTestResource();
    // The first resource was deleted along with the first engine. TearDown will delete this one
    // through the new engine.
    CAppEngine::m_pResource = m_pRes;
    m_pApp = new CTestApp();
    EXPECT_NE(Vantor3D::CTexture::m_pTexDefaultWhite, nullptr);
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
}

TEST_F(AppEngineTest, InitAppSizeSetsTheDrawableSize)
{
    // Called on the class rather than on the engine object, because the size is static state.
    CAppEngine::InitAppSize(640, 1136);
    EXPECT_EQ(CAppEngine::m_nCurrWidth, 640);
    EXPECT_EQ(CAppEngine::m_nCurrHeight, 1136);
}

} // namespace
