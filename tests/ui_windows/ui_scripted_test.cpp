// Scripted touches through the host's input path (SDL mouse events, the host layer, the app
// engine's touch slots) on the window demo read from the test's own layouts: a tap on a row, a
// slow drag, a flick that glides, a pull past the end that springs back, a long press that
// repeats, a modal message box answered, the HUD. Frames are drawn on a headless context and
// kept as reference images.

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "app/demo_ui.h"
#include "app/host/app_host_layer.h"
#include "app/host/resource_host.h"
#include "engine/core/device.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/ui/hud.h"
#include "engine/ui/message_box.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/input.h"
#include "tests/render/golden_image.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

// Half the game's window: the 540 x 960 layouts at two units a pixel.
constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr double kFrame = 1.0 / 60.0;

const std::string kLayouts = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_windows/scripted";

// The test clock, and text drawn by the host's real text renderer.
class CTextTestResource : public CTestResource
{
public:
    int OutputTextLabel(const char* text, TextureDescription& desc, const SFont& font) override
    {
        return m_host.OutputTextLabel(text, desc, font);
    }
    ResourceHost m_host;
};

SDL_Event Mouse(Uint32 type, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.x = x;
        e.motion.y = y;
    }
    else
    {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

} // namespace

class ScriptedUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_gl.ok())
        {
            GTEST_SKIP() << "no headless ES 2.0 context: " << m_gl.error();
        }
        Host::Director* director = Host::Director::GetInstance();
        director->SetOpenGLView(new Host::GLView(Host::Size{(float)kWidth, (float)kHeight}, 1.0f, 1.0f));
        director->RunWithScene(CAppHostLayer::CreateAppHostScene());

        m_pRes = new CTextTestResource();
        // The host services object points file reads at its resource root; these tests read
        // shaders from the build's resource root and layouts by absolute path.
        m_pReader = new CResourceRootReader();
        CDirectory::m_strPathCurrent.clear();
        CAppEngine::m_pResource = m_pRes;
        CDevice::m_fScaleForRetina = 1.0f;
        CDevice::m_nDevWidth = kWidth;
        CDevice::m_nDevHeight = kHeight;
        CAppEngine::InitAppSize(kWidth, kHeight);
        CRenderEngineGL::m_flagGL = 0;
        CAppEngine::m_pRenderEngine = CreateRenderEngineES2();
        ASSERT_NE(CAppEngine::m_pRenderEngine, nullptr);
        CAppEngine::m_pRenderEngine->SetFBO_OS(0, 0, kWidth, kHeight, 3);
        m_pApp = new CDemoUI(kLayouts);
        g_pApp = m_pApp;
        ASSERT_TRUE(m_pApp->Init()) << Log();
        Frame();
    }
    void TearDown() override
    {
        if (m_pApp)
        {
            // The engine's teardown deletes the render engine and the host services.
            delete m_pApp;
            m_pApp = nullptr;
            g_pApp = nullptr;
        }
        else if (CAppEngine::m_pResource == m_pRes)
        {
            delete m_pRes;
        }
        CAppEngine::m_pResource = nullptr;
        delete m_pReader;
        m_pReader = nullptr;
        Host::Director::GetInstance()->End();
    }

    std::string Log() const
    {
        std::string all;
        for (const std::string& line : m_pRes->m_vLog)
        {
            all += line + "\n";
        }
        return all;
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            m_pRes->m_fNow += kFrame;
            m_pApp->Update(kFrame);
        }
        m_pApp->Render();
    }
    void Seconds(double seconds) { Frame((int)(seconds / kFrame + 0.5)); }

    // The finger: each event is one frame apart, like a real pointer.
    void Down(int x, int y)
    {
        m_input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        m_nX = x;
        m_nY = y;
        Frame();
    }
    void MoveTo(int x, int y, int steps)
    {
        for (int i = 1; i <= steps; ++i)
        {
            m_input.HandleEvent(Mouse(SDL_MOUSEMOTION, m_nX + (x - m_nX) * i / steps, m_nY + (y - m_nY) * i / steps));
            Frame();
        }
        m_nX = x;
        m_nY = y;
    }
    void Up()
    {
        m_input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, m_nX, m_nY));
        Frame();
    }
    void Tap(int x, int y)
    {
        Down(x, y);
        Up();
        Seconds(0.5);
    }

    void ExpectFrame(const std::string& name)
    {
        TextureDescription desc;
        ASSERT_TRUE(CAppEngine::m_pRenderEngine->DumpScreenshot(desc, 0, 0, 0, 0));
        const SImageRGBA image = ImageFromGLRows(desc.buffer, desc.width, desc.height);
        desc.DeInitBuffer();
        const SGoldenResult result = CompareWithGolden(image, "ui/windows/" + name, 8);
        EXPECT_TRUE(result.m_bMatch) << name << ": " << result.m_strMessage;
    }

    float ListY() const { return m_pApp->m_pList->m_fY; }

    CTestGLContext m_gl{kWidth, kHeight};
    CTextTestResource* m_pRes = nullptr;
    CResourceRootReader* m_pReader = nullptr;
    CDemoUI* m_pApp = nullptr;
    Host::Input m_input;
    int m_nX = 0;
    int m_nY = 0;
};

TEST_F(ScriptedUITest, ATapOnARowNamesItAndTheFirstFrameShowsTheList)
{
    ExpectFrame("start.png");
    // Row 3 is at 100 + 6 + 2 x 66 .. + 60 in layout units: y 119 .. 149 on the screen.
    Tap(135, 134);
    EXPECT_EQ(m_pApp->m_strStatus, "Row 3") << Log();
    Tap(135, 134 + 33);
    EXPECT_EQ(m_pApp->m_strStatus, "Row 4");
}

TEST_F(ScriptedUITest, ASlowDragScrollsTheListWithoutPressingTheRowAndStaysWhereItIsLeft)
{
    Down(135, 300);
    // Steps of 20 pixels: the first, longer than 12, hands the finger from the row to the list.
    MoveTo(135, 200, 5);
    // 100 pixels are 200 layout units.
    EXPECT_NEAR(ListY(), 100.0f - 200.0f, 0.01f);
    // Held still, then a last pixel and the release: no speed, no glide.
    Frame(10);
    MoveTo(135, 201, 1);
    Up();
    Seconds(1.0);
    EXPECT_NEAR(ListY(), -98.0f, 0.01f);
    EXPECT_EQ(m_pApp->m_strStatus, "");
    ExpectFrame("dragged.png");
}

TEST_F(ScriptedUITest, AFlickGlidesOnAfterTheReleaseForPointSevenSeconds)
{
    Down(135, 350);
    MoveTo(135, 290, 4);
    const float atRelease = ListY();
    Up();

    ASSERT_TRUE(m_pApp->m_pList->m_bInertia);
    Seconds(0.3);
    const float during = ListY();
    EXPECT_LT(during, atRelease - 50.0f);
    Seconds(0.5);
    const float after = ListY();
    EXPECT_LT(after, during);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(ListY(), after) << "the glide has ended";
    EXPECT_FALSE(m_pApp->m_pList->m_bInertia);
    ExpectFrame("glided.png");
}

TEST_F(ScriptedUITest, APullPastTheTopStretchesAndSpringsBack)
{
    Down(135, 150);
    MoveTo(135, 250, 5);
    // 200 units past the top: the band lets it go 60.
    EXPECT_NEAR(ListY(), 100.0f + 60.0f, 1.0f);
    ExpectFrame("pulled.png");
    Frame(10);
    Up();
    Seconds(0.1);
    EXPECT_GT(ListY(), 100.0f);
    Seconds(0.2);
    EXPECT_NEAR(ListY(), 100.0f, 0.01f);
}

TEST_F(ScriptedUITest, HoldingPlusRepeatsAfterASecondAndTheReleaseCountsOnce)
{
    // "+" is at (360 .. 520, 780 .. 844) in layout units.
    Down(220, 406);
    Seconds(0.9);
    EXPECT_EQ(m_pApp->m_numPlus, 0);
    // Repeats at 1.0, 1.15, 1.3 and 1.45 s.
    Seconds(0.6);
    EXPECT_EQ(m_pApp->m_numPlus, 4);
    ExpectFrame("held.png");
    Up();
    EXPECT_EQ(m_pApp->m_numPlus, 5);
}

TEST_F(ScriptedUITest, AModalMessageBoxTakesEveryTouchUntilItIsAnswered)
{
    Tap(50, 406);
    ASSERT_EQ(CWinUI::GetModalUI(), m_pApp->m_pBox);
    ExpectFrame("message_box.png");
    // A row under the box and a button beside it hear nothing while the box is open.
    Tap(135, 134);
    Tap(220, 406);
    EXPECT_EQ(m_pApp->m_numPlus, 0);
    EXPECT_EQ(m_pApp->m_strStatus, "The box waits for an answer");
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_pBox);
    // Its second button, in screen pixels.
    const CWidget* cancel = m_pApp->m_pBox->FindWidget(CWinMessageBox::ID_BUTTON1);
    ASSERT_NE(cancel, nullptr);
    float x = cancel->m_fX + (float)cancel->m_nW / 2.0f;
    float y = cancel->m_fY + (float)cancel->m_nH / 2.0f;
    m_pApp->m_pBox->ConvertCursorToWindow(x, y);
    Tap((int)x, (int)y);
    EXPECT_EQ(m_pApp->m_strStatus, "Answer: Cancel");
    EXPECT_EQ(CWinUI::GetModalUI(), nullptr);
    Tap(135, 134);
    EXPECT_EQ(m_pApp->m_strStatus, "Row 3");
}

TEST_F(ScriptedUITest, TheHudSpinsOverTheScreenAndClosesItself)
{
    Tap(135, 406);
    ASSERT_NE(CWinHUD::m_puiHUD, nullptr);
    EXPECT_EQ(CWinUI::GetModalUI(), CWinHUD::m_puiHUD);
    ExpectFrame("hud.png");
    Seconds(2.5);
    EXPECT_EQ(CWinUI::GetModalUI(), nullptr);
    EXPECT_FALSE(CWinHUD::m_puiHUD->IsActive(true));
}

TEST_F(ScriptedUITest, TheDebugOverlayOutlinesWindowsAndWidgetsAndNamesTheHeldOne)
{
    // A finger held on row 2 of the list: its id, place and size are written beside it.
    Down(135, 101);
    Frame(5);
    CRenderEngineGL::m_flagGL |= GLF_UI_SECOND;
    Frame();
    CRenderEngineGL::m_flagGL &= ~(uint32_t)GLF_UI_SECOND;
    ASSERT_NE(CWinUI::m_pTexDebug, nullptr);
    ExpectFrame("debug_overlay.png");
    Up();
}
