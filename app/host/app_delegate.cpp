/*
 * Starts the app inside the host and passes the host's life-cycle events on to it. Launch makes
 * the window if there is none, then creates either the demo named in the options or the game, and
 * last runs the scene that drives it. The app is shared through g_pApp, which is tested before use
 * because an event can come while no app exists.
 */
#include "app/host/app_delegate.h"

#include <cstdio>
#include <cstring>

#include "app/app_dice.h"
#include "app/app_factory.h"
#include "app/host/app_host_layer.h"
#include "app/host/running_app.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/program.h"
#include "platform/host/application.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"

const char* const CAppDelegate::APP_NAME = "Dice Bowl";

void CAppDelegate::InitGLContextAttrs()
{
    Host::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    Host::GLView::SetGLContextAttrs(attrs);
}

bool CAppDelegate::ApplicationDidFinishLaunching()
{
    // A shader that does not build ends the process; its last line is ours like every failure's.
    Vantor3D::CProgram::m_szExitReportPrefix = "dicebowl";
    Host::Director* director = Host::Director::GetInstance();
    if (!director->GetOpenGLView())
    {
        Host::GLView* view = Host::GLView::Create(APP_NAME);
        if (!view)
        {
            return false;
        }
        director->SetOpenGLView(view);
    }
    director->SetDisplayStats(false);
    director->SetAnimationInterval(1.0 / 60.0);
    if (!g_pApp)
    {
        // Any text other than the bare word "Version" was set earlier, for example through
        // SetAppVersionText, and is kept.
        if (std::strcmp(Vantor3D::CAppEngine::m_strVersion, "Version") == 0)
        {
            std::snprintf(Vantor3D::CAppEngine::m_strVersion, sizeof(Vantor3D::CAppEngine::m_strVersion), "Version %s",
                          V3D_VERSION);
        }
        // The back key on the main screen ends the frame loop, so the teardown still runs.
        CAppDice::m_pfnQuit = []() { Host::Application::GetInstance()->Quit(); };
        const SDemoEntry* demo = FindDemo(Host::GetHostOptions().demo.c_str());
        // The results of both creators are ignored; whether g_pApp is set afterwards decides if
        // the launch succeeded.
        demo ? demo->m_pCreate(nullptr) : CreateApplication(nullptr);
    }
    if (!g_pApp)
    {
        return false;
    }
    director->RunWithScene(CAppHostLayer::CreateAppHostScene());
    return true;
}

void CAppDelegate::ApplicationDidEnterBackground()
{
    // The frame loop stops even when there is no running app to pause.
    Host::Director::GetInstance()->StopAnimation();
    if (Vantor3D::CAppEngine* app = RunningApp())
    {
        app->Pause(true);
    }
}

void CAppDelegate::ApplicationWillEnterForeground()
{
    Host::Director::GetInstance()->StartAnimation();
    if (Vantor3D::CAppEngine* app = RunningApp())
    {
        app->Pause(false);
    }
}

void CAppDelegate::ApplicationScreenSizeChanged(int width, int height)
{
    if (!g_pApp)
    {
        return;
    }
    // An unchanged size returns early, so the app does not lay itself out again for nothing.
    if (width == Vantor3D::CAppEngine::m_nCurrWidth && height == Vantor3D::CAppEngine::m_nCurrHeight)
    {
        return;
    }
    g_pApp->OnSize(width, height);
    Vantor3D::CAppEngine::SetHostFBO_OS();
}

void CAppDelegate::ApplicationWillTerminate()
{
    // The engine's teardown frees GL objects, so it runs while the context is still current.
    IAppEngine* app = g_pApp;
    // Cleared before the delete, so code that tests g_pApp while the destructor runs finds null
    // and not a half-destroyed app.
    g_pApp = nullptr;
    delete app;
}
