// The host application's run: launch, frames, background and foreground, quit, teardown, and
// the exit codes of a launch that fails or gets no GL view. Runs offscreen.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/host/application.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"
#include "platform/host/node.h"

namespace
{

// Drives the host application's Run from launch to teardown with a scripted delegate that logs its
// callbacks as words. The launch callback makes the view, puts one layer into a scene and hands
// that scene to the director; each visit of the layer calls back into the delegate, which counts
// the frame and pushes SDL events at chosen counts. The tests then compare the log, the exit code
// and what the director still holds. Host options and the director are shared by the whole
// process, so the fixture puts them back after each test.
class CScriptedDelegate;

// Counts frames and pushes the test's events at chosen frames.
class CFrameLayer : public Host::Layer
{
public:
    // The owner is borrowed, not owned: it has to outlive every visit, which holds because the
    // tests keep the delegate on the stack around Run.
    explicit CFrameLayer(CScriptedDelegate* owner) : m_pOwner(owner) {}
    void Visit(Host::Renderer* renderer, const Host::Mat4& transform, unsigned flags) override;
    CScriptedDelegate* m_pOwner;
};

class CScriptedDelegate : public Host::ApplicationDelegate
{
public:
    // The call is logged before anything can fail, so a failed launch still shows up. The scripted
    // result is returned only after the view and scene are in place, so a refused launch leaves
    // something real to tear down.
    bool ApplicationDidFinishLaunching() override
    {
        m_vCalls.push_back("launch");
        if (m_bMakeView)
        {
            Host::GLView* view = Host::GLView::Create("Application test");
            if (!view)
            {
                return false;
            }
            Host::Director::GetInstance()->SetOpenGLView(view);
        }
        Host::Scene* scene = Host::Scene::Create();
        scene->AddChild(new CFrameLayer(this));
        Host::Director::GetInstance()->RunWithScene(scene);
        return m_bLaunchOk;
    }
    void ApplicationDidEnterBackground() override
    {
        m_vCalls.push_back("background");
        Host::Director::GetInstance()->StopAnimation();
    }
    void ApplicationWillEnterForeground() override
    {
        m_vCalls.push_back("foreground");
        Host::Director::GetInstance()->StartAnimation();
    }
    void ApplicationWillTerminate() override
    {
        m_vCalls.push_back("terminate");
    }

    void OnFrame()
    {
        ++m_numFrames;
        m_vCalls.push_back("frame");
        // Both window events are queued while frame 2 is being drawn, so the log shows them after
        // the second "frame" and before the third.
        if (m_numFrames == 2)
        {
            Push(SDL_WINDOWEVENT_MINIMIZED);
            Push(SDL_WINDOWEVENT_RESTORED);
        }
        // With a frame budget of 0, this quit is what ends the run; it is pushed from inside frame
        // 4, which still completes and counts.
        if (m_numFrames == 4)
        {
            SDL_Event quit;
            // SDL_Event is a union, so it is zeroed first to keep stack garbage out of the fields
            // that are not set. SDL_PushEvent copies the event, so a local is enough.
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    static void Push(Uint8 what)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    bool m_bMakeView = true;
    bool m_bLaunchOk = true;
    int m_numFrames = 0;
    std::vector<std::string> m_vCalls;
};

// Defined down here because the call needs the complete delegate class, which is only
// forward-declared above the layer.
void CFrameLayer::Visit(Host::Renderer* renderer, const Host::Mat4& transform, unsigned flags)
{
    m_pOwner->OnFrame();
    Host::Layer::Visit(renderer, transform, flags);
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = Host::GetHostOptions();
        Host::GetHostOptions().headless = true;
        Host::GetHostOptions().frames = 0;
        Host::GetHostOptions().screenshot.clear();
        Host::GetHostOptions().width = 64;
        Host::GetHostOptions().height = 96;
    }
    // The options go back by value from the copy taken in SetUp. Animation is switched on again
    // because the background callback may have left the shared director stopped for the next test.
    void TearDown() override
    {
        Host::GetHostOptions() = m_saved;
        Host::Director::GetInstance()->End();
        Host::Director::GetInstance()->StartAnimation();
    }
    Host::HostOptions m_saved;
};

TEST_F(ApplicationTest, FramesRunUntilQuitWithBackgroundAndForegroundBetween)
{
    CScriptedDelegate delegate;
    const int status = Host::Application::GetInstance()->Run(&delegate);
    if (status == Host::Application::EXIT_NO_VIDEO || status == Host::Application::EXIT_NO_GL)
    {
        GTEST_SKIP() << Host::Application::GetInstance()->GetError();
    }
    ASSERT_EQ(status, Host::Application::EXIT_OK) << Host::Application::GetInstance()->GetError();
    const std::vector<std::string> expected = {"launch", "frame", "frame", "background", "foreground",
                                               "frame",  "frame", "terminate"};
    EXPECT_EQ(delegate.m_vCalls, expected);
    EXPECT_EQ(Host::Application::GetInstance()->GetFramesDrawn(), 4);
    // The run leaves no view or scene behind.
    EXPECT_EQ(Host::Director::GetInstance()->GetOpenGLView(), nullptr);
    EXPECT_EQ(Host::Director::GetInstance()->GetRunningScene(), nullptr);
}

TEST_F(ApplicationTest, TheFrameBudgetEndsTheRun)
{
    // Three frames end the run before the delegate's quit at frame 4 is pushed, so only the budget
    // can have stopped it.
    Host::GetHostOptions().frames = 3;
    CScriptedDelegate delegate;
    const int status = Host::Application::GetInstance()->Run(&delegate);
    if (status == Host::Application::EXIT_NO_VIDEO || status == Host::Application::EXIT_NO_GL)
    {
        GTEST_SKIP() << Host::Application::GetInstance()->GetError();
    }
    EXPECT_EQ(status, Host::Application::EXIT_OK);
    EXPECT_EQ(delegate.m_numFrames, 3);
    EXPECT_EQ(delegate.m_vCalls.back(), "terminate");
}

TEST_F(ApplicationTest, ALaunchThatFailsEndsWithItsCodeAndStillTearsDown)
{
    CScriptedDelegate delegate;
    delegate.m_bLaunchOk = false;
    const int status = Host::Application::GetInstance()->Run(&delegate);
    if (status == Host::Application::EXIT_NO_VIDEO || status == Host::Application::EXIT_NO_GL)
    {
        GTEST_SKIP() << Host::Application::GetInstance()->GetError();
    }
    EXPECT_EQ(status, Host::Application::EXIT_LAUNCH_FAILED);
    EXPECT_FALSE(Host::Application::GetInstance()->GetError().empty());
    // No "frame" appears although the scene was already given to the director: the launch result
    // is checked before the first draw.
    EXPECT_EQ(delegate.m_vCalls, std::vector<std::string>({"launch", "terminate"}));
}

TEST_F(ApplicationTest, NoViewMeansNoGL)
{
    CScriptedDelegate delegate;
    delegate.m_bMakeView = false;
    const int status = Host::Application::GetInstance()->Run(&delegate);
    // Only missing video skips here, since EXIT_NO_GL is the very result under test. The delegate
    // still reports a good launch, so the code must come from the absent view.
    if (status == Host::Application::EXIT_NO_VIDEO)
    {
        GTEST_SKIP() << Host::Application::GetInstance()->GetError();
    }
    EXPECT_EQ(status, Host::Application::EXIT_NO_GL);
    EXPECT_EQ(delegate.m_numFrames, 0);
    EXPECT_EQ(Host::Application::GetInstance()->Run(nullptr), Host::Application::EXIT_LAUNCH_FAILED);
}

} // namespace
