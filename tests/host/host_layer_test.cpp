// The host layer and the app delegate: touches scaled to drawable pixels, key releases,
// cancels, the frame call, and the size-change rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/app_delegate.h"
#include "app/host/app_host_layer.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/io/host_file.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/touch.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"

namespace
{

// Feeds touches, keys, frames and lifecycle events to the host layer and the app delegate, and
// checks what reaches the engine. Both forward to the app in g_pApp, here a recording subclass
// that logs each call with its arguments and passes most of them on to the real engine, so finger
// tracking and pausing can be checked too. The engine's resource, render engine and size are
// static members, and the director is a singleton, so setup and teardown order matters.
struct SCall
{
    std::string what;
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
};

// Init, Update, Render and OnKeyReleased stop here without calling the base, so no game content is
// needed. Size, pause and touch calls are logged first and then passed on, because the tests also
// look at the engine state they change.
class CRecordingApp : public Vantor3D::CAppEngine
{
public:
    bool Init() override
    {
        return true;
    }
    void Update(double dt) override
    {
        m_vCalls.push_back({"update", (float)dt});
    }
    void Render() const override
    {
        m_vCalls.push_back({"render"});
    }
    void OnSize(int w, int h) override
    {
        m_vCalls.push_back({"size", (float)w, (float)h});
        CAppEngine::OnSize(w, h);
    }
    void Pause(bool paused) override
    {
        m_vCalls.push_back({paused ? "pause" : "resume"});
        CAppEngine::Pause(paused);
    }
    void OnKeyReleased(int code) override
    {
        m_vCalls.push_back({"key", (float)code});
    }
    void OnTouchDown(float x, float y, int tap) override
    {
        m_vCalls.push_back({"down", x, y, (float)tap});
        CAppEngine::OnTouchDown(x, y, tap);
    }
    void OnTouchMove(float x, float y, float px, float py) override
    {
        m_vCalls.push_back({"move", x, y, px, py});
        CAppEngine::OnTouchMove(x, y, px, py);
    }
    void OnTouchUp(float x, float y, float px, float py) override
    {
        m_vCalls.push_back({"up", x, y, px, py});
        CAppEngine::OnTouchUp(x, y, px, py);
    }
    // Mutable because Render is const and still has to log its call.
    mutable std::vector<SCall> m_vCalls;
};

class HostLayerTest : public ::testing::Test
{
protected:
    // The resource is installed before any app is made. No app is created here, so that a test can
    // exercise the layer while g_pApp is still null.
    void SetUp() override
    {
        m_pRes = new CTestResource();
        Vantor3D::CAppEngine::m_pResource = m_pRes;
        // A 270 x 480 view drawn into a 540 x 960 framebuffer.
        Host::Director::GetInstance()->SetOpenGLView(new Host::GLView(Host::Size{270.0f, 480.0f}, 2.0f, 2.0f));
        m_pLayer = new CAppHostLayer();
        m_pLayer->Init();
    }
    // The layer goes first, then the global pointer is cleared before the app it names is deleted.
    // Deleting the app also disposes of the resource, so the fixture deletes the resource itself
    // only when no app was left to do it.
    void TearDown() override
    {
        delete m_pLayer;
        if (m_pApp)
        {
            g_pApp = nullptr;
            delete m_pApp;
        }
        else
        {
            delete m_pRes;
        }
        Vantor3D::CAppEngine::m_pResource = nullptr;
        Host::Director::GetInstance()->End();
    }
    void MakeApp()
    {
        m_pApp = new CRecordingApp();
        g_pApp = m_pApp;
    }

    CTestResource* m_pRes = nullptr;
    CRecordingApp* m_pApp = nullptr;
    CAppHostLayer* m_pLayer = nullptr;
};

TEST_F(HostLayerTest, InitTurnsTouchesAndTheKeypadOn)
{
    EXPECT_TRUE(m_pLayer->IsTouchEnabled());
    EXPECT_TRUE(m_pLayer->IsKeypadEnabled());
}

TEST_F(HostLayerTest, TouchesReachTheAppInDrawablePixels)
{
    MakeApp();
    Host::Touch a(0, Host::Vec2{100.0f, 200.0f}, Host::Vec2{100.0f, 200.0f});
    m_pLayer->OnTouchesBegan({&a});
    // A touch carries its present point and its previous one. Both are scaled by 2: (110, 190)
    // arrives as (220, 380), and the previous (100, 200) as (200, 400), which equals the point
    // sent with "down". Scaling only the present point would break the match that finds the
    // finger.
    Host::Touch b(0, Host::Vec2{110.0f, 190.0f}, Host::Vec2{100.0f, 200.0f});
    m_pLayer->OnTouchesMoved({&b});
    Host::Touch c(0, Host::Vec2{111.0f, 191.0f}, Host::Vec2{110.0f, 190.0f});
    m_pLayer->OnTouchesEnded({&c});

    ASSERT_EQ(m_pApp->m_vCalls.size(), 3u);
    const SCall& down = m_pApp->m_vCalls[0];
    EXPECT_EQ(down.what, "down");
    EXPECT_FLOAT_EQ(down.a, 200.0f);
    EXPECT_FLOAT_EQ(down.b, 400.0f);
    EXPECT_FLOAT_EQ(down.c, 0.0f);
    const SCall& move = m_pApp->m_vCalls[1];
    EXPECT_EQ(move.what, "move");
    EXPECT_FLOAT_EQ(move.a, 220.0f);
    EXPECT_FLOAT_EQ(move.b, 380.0f);
    EXPECT_FLOAT_EQ(move.c, 200.0f);
    EXPECT_FLOAT_EQ(move.d, 400.0f);
    const SCall& up = m_pApp->m_vCalls[2];
    EXPECT_EQ(up.what, "up");
    EXPECT_FLOAT_EQ(up.a, 222.0f);
    EXPECT_FLOAT_EQ(up.c, 220.0f);
    // The scaled previous point found the finger: it went through the slot's whole life.
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
    EXPECT_TRUE(m_pRes->HasLog("route(3), tap(1)"));
}

TEST_F(HostLayerTest, EveryTouchOfAnEventIsForwardedInOrder)
{
    MakeApp();
    Host::Touch a(0, Host::Vec2{1.0f, 2.0f}, Host::Vec2{1.0f, 2.0f});
    Host::Touch b(1, Host::Vec2{3.0f, 4.0f}, Host::Vec2{3.0f, 4.0f});
    m_pLayer->OnTouchesBegan({&a, &b});
    ASSERT_EQ(m_pApp->m_vCalls.size(), 2u);
    EXPECT_FLOAT_EQ(m_pApp->m_vCalls[0].a, 2.0f);
    EXPECT_FLOAT_EQ(m_pApp->m_vCalls[1].a, 6.0f);
    EXPECT_EQ(m_pApp->GetNumTouching(), 2);
    // A cancel has to free the finger slots just as a lift does; otherwise the count would stay at
    // 2.
    m_pLayer->OnTouchesCancelled({&a, &b});
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
}

TEST_F(HostLayerTest, NothingIsForwardedBeforeTheAppExists)
{
    Host::Touch a(0, Host::Vec2{1.0f, 2.0f}, Host::Vec2{1.0f, 2.0f});
    m_pLayer->OnTouchesBegan({&a});
    m_pLayer->OnTouchesMoved({&a});
    m_pLayer->OnTouchesEnded({&a});
    m_pLayer->OnTouchesCancelled({&a});
    // Keys and frames take the same null check as touches, so the visit below must also pass
    // without an app.
    m_pLayer->OnKeyReleased(6);
    Host::Renderer renderer;
    m_pLayer->Visit(&renderer, Host::Mat4(), 0);

    // Nothing was kept for later either: the app that comes next starts with no calls and no
    // finger down, and its first touch is a fresh one.
    MakeApp();
    EXPECT_TRUE(m_pApp->m_vCalls.empty());
    EXPECT_EQ(m_pApp->GetNumTouching(), 0);
    m_pLayer->OnTouchesBegan({&a});
    ASSERT_EQ(m_pApp->m_vCalls.size(), 1u);
    EXPECT_EQ(m_pApp->m_vCalls[0].what, "down");
    EXPECT_FLOAT_EQ(m_pApp->m_vCalls[0].a, 2.0f);
    EXPECT_EQ(m_pApp->GetNumTouching(), 1);
}

TEST_F(HostLayerTest, KeyReleasesGoOnWithTheHostCode)
{
    MakeApp();
    // The code goes through unchanged: unlike touch points, it is not scaled.
    m_pLayer->OnKeyReleased(6);
    ASSERT_EQ(m_pApp->m_vCalls.size(), 1u);
    EXPECT_EQ(m_pApp->m_vCalls[0].what, "key");
    EXPECT_FLOAT_EQ(m_pApp->m_vCalls[0].a, 6.0f);
}

TEST_F(HostLayerTest, EachFrameUpdatesWithTheLastDurationThenDraws)
{
    MakeApp();
    Host::Director::GetInstance()->SetDeltaTime(0.02f);
    Host::Renderer renderer;
    m_pLayer->Visit(&renderer, Host::Mat4(), 0);
    ASSERT_EQ(m_pApp->m_vCalls.size(), 2u);
    EXPECT_EQ(m_pApp->m_vCalls[0].what, "update");
    EXPECT_FLOAT_EQ(m_pApp->m_vCalls[0].a, 0.02f);
    EXPECT_EQ(m_pApp->m_vCalls[1].what, "render");

    m_pApp->m_vCalls.clear();
    // Hiding the layer stops the update as well as the drawing, so the app's time stands still
    // while it is invisible.
    m_pLayer->SetVisible(false);
    m_pLayer->Visit(&renderer, Host::Mat4(), 0);
    EXPECT_TRUE(m_pApp->m_vCalls.empty());
}

// The delegate has two things to keep in step, the director's animation and the engine's static
// pause flag, and both must flip in each direction. The app is told just once per change.
TEST_F(HostLayerTest, BackgroundAndForegroundStopTheFramesAndPauseTheApp)
{
    MakeApp();
    CAppDelegate delegate;
    delegate.ApplicationDidEnterBackground();
    EXPECT_FALSE(Host::Director::GetInstance()->IsAnimating());
    EXPECT_TRUE(Vantor3D::CAppEngine::m_bPause);
    delegate.ApplicationWillEnterForeground();
    EXPECT_TRUE(Host::Director::GetInstance()->IsAnimating());
    EXPECT_FALSE(Vantor3D::CAppEngine::m_bPause);
    ASSERT_EQ(m_pApp->m_vCalls.size(), 2u);
    EXPECT_EQ(m_pApp->m_vCalls[0].what, "pause");
    EXPECT_EQ(m_pApp->m_vCalls[1].what, "resume");
}

// Reads shader sources below the build's resource root for the real render engine.
bool ReadResource(const char* path, std::vector<unsigned char>& out)
{
    // Engine paths are relative, so the build's resource root is put in front; the signature is
    // the one the engine's file reader hook takes.
    return Vantor3D::DefaultReadFile((std::string(V3D_RES_DIR) + "/" + path).c_str(), out);
}

TEST_F(HostLayerTest, ASizeChangeRefitsTheAppBeforeTheNewSurfaceIsHandedOver)
{
    CTestGLContext gl(64, 64);
    if (!gl.ok())
    {
        GTEST_SKIP() << gl.error();
    }
    // The render engine ends the process when a shader source is missing.
    std::vector<unsigned char> probe;
    if (!ReadResource("shader/Simple.es2.vert", probe))
    {
        GTEST_SKIP() << "no shader sources below " V3D_RES_DIR;
    }
    // The reader hook is shared by the process, so the old one is kept and put back at the end.
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(ReadResource);
    MakeApp();
    Vantor3D::CAppEngine::m_pRenderEngine = CreateRenderEngineES2();
    ASSERT_NE(Vantor3D::CAppEngine::m_pRenderEngine, nullptr);
    // Sets the current size directly, without an OnSize call, so the first size change below has
    // 540 x 960 to compare with.
    Vantor3D::CAppEngine::InitAppSize(540, 960);
    CAppDelegate delegate;

    m_pRes->m_vLog.clear();
    // The same size again must do nothing at all: no call to the app and no line in the resource
    // log, which was emptied just before.
    delegate.ApplicationScreenSizeChanged(540, 960);
    EXPECT_TRUE(m_pApp->m_vCalls.empty());
    EXPECT_TRUE(m_pRes->m_vLog.empty());

    delegate.ApplicationScreenSizeChanged(600, 800);
    ASSERT_EQ(m_pApp->m_vCalls.size(), 1u);
    EXPECT_EQ(m_pApp->m_vCalls[0].what, "size");
    int sizeLine = -1;
    int surfaceLine = -1;
    // The log is in call order, so a line's index serves as its time. Starting from -1 lets the
    // asserts below tell a missing line from one at index 0.
    for (int i = 0; i < (int)m_pRes->m_vLog.size(); ++i)
    {
        if (m_pRes->m_vLog[i].find("OnSize(int, int): (600x800)") != std::string::npos)
        {
            sizeLine = i;
        }
        if (m_pRes->m_vLog[i].find("SetFBO_OS: frame(0), render(0), (600x800)") != std::string::npos)
        {
            surfaceLine = i;
        }
    }
    ASSERT_GE(sizeLine, 0);
    ASSERT_GE(surfaceLine, 0);
    // The app must have taken in 600 x 800 before the new surface is set.
    EXPECT_LT(sizeLine, surfaceLine);
    EXPECT_EQ(Vantor3D::CAppEngine::m_nCurrWidth, 600);

    // Only the height changed: still a change.
    m_pApp->m_vCalls.clear();
    delegate.ApplicationScreenSizeChanged(600, 801);
    EXPECT_EQ(m_pApp->m_vCalls.size(), 1u);
    // The engine's teardown frees GL objects: it runs while this context is current.
    g_pApp = nullptr;
    // The GL context is local to this test body and is gone by the time TearDown runs, so the app
    // is deleted here. Both pointers are then nulled: TearDown takes its no-app branch and deletes
    // a null resource, which does nothing, instead of freeing either object twice.
    delete m_pApp;
    m_pApp = nullptr;
    m_pRes = nullptr;
    Vantor3D::SetHostFileReader(previous);
}

} // namespace
