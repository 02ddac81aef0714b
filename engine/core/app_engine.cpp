/*
 * Drives the application: it sets up the shared services, passes host events to the windows, and
 * updates and draws each frame. Windows update before the scene, but the scene is drawn first so
 * that the 2D layer lands on top. A touch event is matched to a slot, the slot takes the change,
 * and only then do the windows see it. The resource manager, controller, render engine, drawable
 * size and pause flag are static, so they exist apart from the application object, yet its
 * destructor deletes the three services.
 */
#include "engine/core/app_engine.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/controller.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "engine/io/localize.h"
#include "engine/ui/anim_set.h"
#include "engine/ui/hud.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_progress.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// Takes the pointer by reference so the owner's own copy becomes null. Deleting null does nothing,
// so members that were never created need no test.
template <typename T> void DeleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

} // namespace

CAppEngine::CAppEngine()
{
    m_timeStamp = 0.0;
    m_pScene = nullptr;
    // The flag is static, so a value left by an earlier application object would otherwise carry
    // over.
    m_bPause = false;
    CTexture::InitDefaultWhite();
    CWidget::InitDefaultStateKey(true, 1.0f);
    // Starts the clock now; from the 0.0 above, the first elapsed time would be the host's whole
    // clock reading.
    RefreshTimestamp();
}

// Windows, scene, textures and caches go first, while the render engine and resource manager still
// exist for any cleanup that reaches them through the statics.
CAppEngine::~CAppEngine()
{
    ResetAllTouch(nullptr);
    DeleteAndClear(m_pScene);
    CWinHUD::DeleteHUD();
    CWinUI::ResetTopmostUI();
    // Windows queued by the reset are freed here: no frame will come to do it.
    CWinUI::AllUpdate(0.0);
    DeleteAndClear(CTexture::m_pTexDefaultWhite);
    DeleteAndClear(CTexture::m_pTexDefaultImage);
    DeleteAndClear(CTexture::m_pCubemapNormalisation);
    CWinUI::FreeDebugTexture();
    DeleteAndClear(CLocalizeFile::m_pLocalizable);
    CWidgetProgress::FreeSharedShapes();
    CCache::DeleteAllCache(false);
    CAnimSet2D::DeleteAllAnimSet();
    DeleteAndClear(m_pRenderEngine);
    DeleteAndClear(m_pResource);
    DeleteAndClear(m_pController);
    for (CTouch& touch : m_touch)
    {
        touch.FreeRoute();
    }
    // Another application object may have been installed meanwhile; its pointer must stay.
    if (g_pApp == this)
    {
        g_pApp = nullptr;
    }
}

// Can be called again: existing services are kept and only the size is worked out anew. The size
// must be set before SetHostFBO_OS, which hands it to the render engine.
void CAppEngine::CreateResourceAndRender()
{
    if (!m_pResource)
    {
        m_pResource = CreateResourceManager();
    }
    // The casts drop the fraction: 375 at a scale of 1.5 is 562.5 and becomes 562.
    InitAppSize((int)((float)CDevice::m_nDevWidth * CDevice::m_fScaleForRetina),
                (int)((float)CDevice::m_nDevHeight * CDevice::m_fScaleForRetina));
    if (!m_pRenderEngine)
    {
        m_pRenderEngine = CreateRenderEngineES2();
        SetHostFBO_OS();
    }
}

void CAppEngine::InitAppSize(int width, int height)
{
    m_nCurrWidth = width;
    m_nCurrHeight = height;
}

// Reads whatever framebuffer and renderbuffer are bound at this moment, so the host must have its
// GL context current and its own buffers bound when this runs.
void CAppEngine::SetHostFBO_OS()
{
    if (!m_pRenderEngine)
    {
        return;
    }
    GLint framebuffer = 0;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    m_pRenderEngine->SetFBO_OS((unsigned)framebuffer, (unsigned)renderbuffer, m_nCurrWidth, m_nCurrHeight, 3);
}

// A fixed seed of 0 or more wins over the clock. Otherwise modulus limits the seed, and 0 means no
// limit: at 1000.7, a modulus of 300 gives 100 and a modulus of 0 gives 1000. The seed used is
// returned.
int CAppEngine::InitRandomSeed(int modulus)
{
    if (m_nSeedFixed >= 0)
    {
        srand48(m_nSeedFixed);
        return int(m_nSeedFixed);
    }
    const double now = HostNow();
    const int seed = modulus != 0 ? (int)std::fmod(now, (double)modulus) : (int)now;
    srand48(seed);
    return seed;
}

// Each call restarts the interval, so two callers would each see only part of the elapsed time.
double CAppEngine::RefreshTimestamp()
{
    const double now = HostNow();
    const double elapsed = now - m_timeStamp;
    m_timeStamp = now;
    return elapsed;
}

void CAppEngine::Update(double seconds)
{
    if (m_bPause)
    {
        return;
    }
    CWinUI::AllUpdate(seconds);
    if (m_pScene)
    {
        m_pScene->Update(seconds);
    }
}

void CAppEngine::Render() const
{
    if (!m_pRenderEngine)
    {
        return;
    }
    if (m_pScene)
    {
        m_pRenderEngine->RenderScene(*m_pScene);
    }
    m_pRenderEngine->Render2D();
}

void CAppEngine::OnSize(int width, int height)
{
    HostLog("%s: (%dx%d)\n", "virtual void Vantor3D::CAppEngine::OnSize(int, int)", width, height);
    m_nCurrWidth = width;
    m_nCurrHeight = height;
    CWinUI::AllOnSize();
}

void CAppEngine::Pause(bool paused)
{
    m_bPause = paused;
    ResetAllTouch(nullptr);
    // On resuming, this keeps the paused time out of what the next RefreshTimestamp returns.
    RefreshTimestamp();
}

void CAppEngine::CommandSound(CWidget* widget)
{
    if (!widget)
    {
        return;
    }
    switch (widget->m_style)
    {
    case WIDGET_STYLE_CHECKBOX:
        ClickSound(m_idSoundCheckbox);
        break;
    case WIDGET_STYLE_BUTTON:
        ClickSound(m_idSoundButton);
        break;
    case WIDGET_STYLE_SLIDER:
        // A slider clicks only in its down state, so commands it sends in other states stay
        // silent.
        if (widget->GetState() == WIDGET_STATE_DOWN)
        {
            ClickSound(m_idSoundSlider);
        }
        break;
    default:
        break;
    }
}

void CAppEngine::OnKeyPressed(int code)
{
    // The range check also guards the array: codes 256 to 262 become indexes 0 to 6. The key value
    // is recorded even when no modal window is there to be told.
    if (code < KEYCODE_UP || code > KEYCODE_LAST)
    {
        return;
    }
    m_keyValue[code - KEYCODE_UP] = 1.0f;
    if (CWinUI* modal = CWinUI::GetModalUI())
    {
        modal->OnKeyClick(code, false);
    }
}

void CAppEngine::OnKeyReleased(int code)
{
    if (code < KEYCODE_UP || code > KEYCODE_LAST)
    {
        return;
    }
    m_keyValue[code - KEYCODE_UP] = 0.0f;
    if (CWinUI* modal = CWinUI::GetModalUI())
    {
        modal->OnKeyClick(code, true);
    }
}

void CAppEngine::OnTouchDown(float x, float y, int tapCount)
{
    CTouch* touch = FindAvailableTouch();
    if (!touch || !touch->TouchDown(x, y, tapCount))
    {
        return;
    }
    CWinUI::AllOnTouch(*touch);
}

void CAppEngine::OnTouchMove(float x, float y, float prevX, float prevY)
{
    // The host gives no touch id, so the slot is found by the touch's previous position; an event
    // that matches no slot is dropped.
    CTouch* touch = FindTouchAtPos(prevX, prevY);
    if (!touch || !touch->TouchMove(x, y))
    {
        return;
    }
    CWinUI::AllOnTouch(*touch);
}

void CAppEngine::OnTouchUp(float x, float y, float prevX, float prevY)
{
    CTouch* touch = FindTouchAtPos(prevX, prevY);
    if (!touch || !touch->TouchUp(x, y))
    {
        return;
    }
    HostLog("OnTouchUp(%5.3f sec): route(%d), tap(%d)", touch->GetElapsedTime(false), touch->GetNumRoute(),
            touch->m_numTap);
    CWinUI::AllOnTouch(*touch);
    // Reset comes last, because the log line and the windows still read the finished touch.
    touch->ResetTouch();
}

} // namespace Vantor3D
