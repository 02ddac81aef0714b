#pragma once
// The dice app as the host starts it, in a headless GL context: a test clock the tests move,
// the generated game data of the resource root, a save folder of its own. Fingers go through
// the engine's touch entry points, frames through Update and Render.

#include <gtest/gtest.h>

#include <unistd.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>

#include "app/app_dice.h"
#include "app/host/dice_controller.h"
#include "app/host/resource_host.h"
#include "app/ui_dice.h"
#include "app/ui_help.h"
#include "app/ui_main.h"
#include "app/world_dice.h"
#include "engine/core/device.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/ui/window.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"
#include "platform/host/file_utils.h"
#include "tests/support/test_resource.h"

// The desktop host's services (real text rendering, localised strings) on the test's clock and
// language, for frames that show text as a player sees it.
class CTestHostServices : public ResourceHost
{
public:
    double GetCurrentTime() const override { return m_fNow; }
    double GetAbsoluteTime() const override { return m_fNow; }
    std::string GetLanguageCode() const override { return m_strCode; }

    double m_fNow = 1000.0;
    std::string m_strCode = "en";
};

// kRealHost: the desktop host's services instead of the test double (text is then drawn).
template <int kWidth, int kHeight, bool kRealHost = false> class GameTestT : public ::testing::Test
{
protected:

    void SetUp() override
    {
        if (!m_gl.ok())
        {
            GTEST_SKIP() << "no headless ES 2.0 context: " << m_gl.error();
        }
        if (access((std::string(V3D_RES_DIR) + "/data_dice/pack/model_ui.tar").c_str(), R_OK) != 0)
        {
            FAIL() << "the generated game data is not in " << V3D_RES_DIR;
        }
        char pattern[] = "/tmp/dicegame-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_strSaveDir = pattern;
        char cwd[4096];
        m_strCwd = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        ASSERT_EQ(0, chdir(V3D_RES_DIR));
        m_strPathPrev = Vantor3D::CDirectory::m_strPathCurrent;
        Vantor3D::CDirectory::m_strPathCurrent = ".";
        m_pReader = new CResourceRootReader();
        m_quits = 0;
        CAppDice::m_pfnQuit = []() { ++m_quits; };
        StartApp();
    }

    void TearDown() override
    {
        StopApp();
        delete m_pReader;
        m_pReader = nullptr;
        Vantor3D::CDirectory::m_strPathCurrent = m_strPathPrev;
        if (!m_strCwd.empty())
        {
            (void)chdir(m_strCwd.c_str());
        }
        if (!m_strSaveDir.empty())
        {
            std::system(("rm -rf '" + m_strSaveDir + "'").c_str());
        }
    }

    // What CAppDice::CreateApp does, with the test's host services and GL context.
    void StartApp()
    {
        using Vantor3D::CAppEngine;
        if (kRealHost)
        {
            Host::FileUtils::GetInstance()->SetResourceRoot(V3D_RES_DIR);
            m_pHost = new CTestHostServices();
            m_pHost->m_strCode = m_strLanguage;
            m_pHost->m_strDocumentsPath = m_strSaveDir;
            m_pRes = nullptr;
            CAppEngine::m_pResource = m_pHost;
        }
        else
        {
            m_pRes = new CTestResource();
            m_pRes->m_strDocumentsPath = m_strSaveDir;
            m_pRes->m_fNow = 1000.0;
            CAppEngine::m_pResource = m_pRes;
        }
        Vantor3D::CDevice::m_nDevWidth = kWidth;
        Vantor3D::CDevice::m_nDevHeight = kHeight;
        Vantor3D::CDevice::m_fScaleForRetina = 1.0f;
        CAppEngine::InitAppSize(kWidth, kHeight);
        Vantor3D::CRenderEngineGL::m_flagGL = 0;
        Vantor3D::CTexture::InitDefaultWhite();
        CAppEngine::m_pRenderEngine = CreateRenderEngineES2();
        GLint frame = 0;
        GLint render = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &render);
        CAppEngine::m_pRenderEngine->SetFBO_OS((unsigned)frame, (unsigned)render, kWidth, kHeight, 3);
        CAppEngine::m_pController = CreateDiceController();
        CAppDice::ApplyLargeScreenRule();
        m_pApp = new CAppDice();
        g_pApp = m_pApp;
        m_pApp->Init();
    }

    // The app's teardown takes the host services, render engine and controller with it.
    void StopApp()
    {
        delete m_pApp;
        m_pApp = nullptr;
        m_pRes = nullptr;
        m_pHost = nullptr;
    }

    void RestartApp()
    {
        StopApp();
        StartApp();
    }

    void AdvanceClock(double dt)
    {
        if (m_pRes)
        {
            m_pRes->m_fNow += dt;
        }
        if (m_pHost)
        {
            m_pHost->m_fNow += dt;
        }
    }
    // One frame of dt seconds on the test clock; drawn only when the test looks at it.
    void Frame(double dt = 1.0 / 60.0, bool draw = false)
    {
        AdvanceClock(dt);
        m_pApp->Update(dt);
        if (draw)
        {
            m_pApp->Render();
        }
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
        }
    }
    // Frames until the dice screen has its result, at most limit frames; whether it came.
    bool RollToRest(int limit = 1800)
    {
        for (int i = 0; i < limit; ++i)
        {
            Frame();
            if (g_pWorldDice->m_stateDice == CWorldDice::STATE_REST)
            {
                return true;
            }
        }
        return false;
    }

    // Drawable pixels of a point in a window's layout units.
    static void LayoutToScreen(const Vantor3D::CWinUI* window, float lx, float ly, float& sx, float& sy)
    {
        sx = lx;
        sy = ly;
        window->ConvertCursorToWindow(sx, sy);
    }
    // Where a table point at the held height is on the screen.
    static void TableToScreen(float x, float y, float& sx, float& sy)
    {
        const Vantor3D::Vector3 s = g_pWorldDice->m_camera.GetPositionAtScreenFromWorld(x, y, 6.0f);
        sx = s.getX();
        sy = s.getY();
    }
    // A tap in the middle of a widget of the topmost window.
    void Tap(const Vantor3D::CWinUI* window, uint32_t id)
    {
        const Vantor3D::CWidget* w = window->FindWidget(id);
        ASSERT_NE(w, nullptr);
        float x = 0.0f;
        float y = 0.0f;
        LayoutToScreen(window, w->m_fX + w->m_nW * 0.5f, w->m_fY + w->m_nH * 0.5f, x, y);
        m_pApp->OnTouchDown(x, y, 1);
        AdvanceClock(0.05);
        m_pApp->OnTouchUp(x, y, x, y);
    }

    CTestGLContext m_gl{kWidth, kHeight};
    CTestResource* m_pRes = nullptr;
    CTestHostServices* m_pHost = nullptr;
    std::string m_strLanguage = "en";
    CAppDice* m_pApp = nullptr;
    CResourceRootReader* m_pReader = nullptr;
    std::string m_strSaveDir;
    std::string m_strCwd;
    std::string m_strPathPrev;
    static inline int m_quits = 0;
};

using GameTest = GameTestT<540, 960>;
