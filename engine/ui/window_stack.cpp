// The process-wide window stack: popping up, closing with and without animation, the delayed
// close report, the deletion queue, and the class functions the app engine calls each frame.
#include <algorithm>

#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/ui/touch.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

V3D_NO_VPTR_CHECK void CWinUI::PopupUI(bool modal, bool updateBelow, bool drawBelow)
{
    if (CAppEngine* app = GetAppEngine())
    {
        app->ResetAllTouch(nullptr);
    }
    SetFlag(FLAG_UPDATE_BELOW, updateBelow);
    SetFlag(FLAG_DRAW_BELOW, drawBelow);
    SetFlag(FLAG_CLOSING, false);
    RemoveUI();
    m_modeUI = modal ? UI_MODE_MODAL : UI_MODE_MODELESS;
    m_pBelongUI = m_pTopmostUI;
    m_pTopmostUI = this;
    OnSize();
}

V3D_NO_VPTR_CHECK void CWinUI::CloseUI(int code, bool animate)
{
    if (!IsActive(false))
    {
        return;
    }
    if (CAppEngine* app = GetAppEngine())
    {
        app->ResetAllTouch(this);
    }
    m_modeUI = code;
    SetFlag(FLAG_CLOSING, true);
    if (!animate)
    {
        StopTransit();
        Update(m_fDurationState);
        return;
    }
    if (!IsTransitRunning())
    {
        // A pause at the current alpha: the close completes when it ends.
        SetTransitUI_Fade(m_fAlpha, m_fAlpha, m_fDurationState, 0);
    }
}

void CWinUI::CompleteClose()
{
    SetFlag(FLAG_CLOSING, false);
    RemoveUI();
    DidCloseUI();
    QueueAutoDeleteUI(this);
}

void CWinUI::DidCloseUI()
{
    if (m_pfnDidCloseUI)
    {
        m_pfnDidCloseUI(m_modeUI, this);
    }
}

bool CWinUI::RemoveUI()
{
    CWinUI* prev = nullptr;
    for (CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        if (w == this)
        {
            if (prev)
            {
                prev->m_pBelongUI = m_pBelongUI;
            }
            else
            {
                m_pTopmostUI = m_pBelongUI;
            }
            m_pBelongUI = nullptr;
            return true;
        }
        prev = w;
    }
    return false;
}

bool CWinUI::IsActive(bool evenWhenClosing) const
{
    if (!evenWhenClosing && (m_flag & FLAG_CLOSING))
    {
        return false;
    }
    for (const CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        if (w == this)
        {
            return true;
        }
    }
    return false;
}

CWinUI* CWinUI::GetModalUI()
{
    for (CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        if (w->m_modeUI == UI_MODE_MODAL)
        {
            return w;
        }
    }
    return nullptr;
}

bool CWinUI::QueueAutoDeleteUI(CWinUI* window)
{
    if (!window || !(window->m_flag & FLAG_AUTO_DELETE))
    {
        return false;
    }
    if (std::find(m_vDeleteUI.begin(), m_vDeleteUI.end(), window) == m_vDeleteUI.end())
    {
        m_vDeleteUI.push_back(window);
    }
    if (window->m_ppHolder)
    {
        *window->m_ppHolder = nullptr;
    }
    return true;
}

void CWinUI::ResetTopmostUI()
{
    CWinUI* w = m_pTopmostUI;
    m_pTopmostUI = nullptr;
    while (w)
    {
        CWinUI* below = w->m_pBelongUI;
        w->m_pBelongUI = nullptr;
        QueueAutoDeleteUI(w);
        w = below;
    }
}

int CWinUI::AllUpdate(double seconds)
{
    int count = 0;
    for (CWinUI* w = m_pTopmostUI; w;)
    {
        // A window that completes its close leaves the stack (and forgets the link) in its
        // update; the window below is read first.
        CWinUI* below = w->m_pBelongUI;
        const bool updateBelow = (w->m_flag & FLAG_UPDATE_BELOW) != 0;
        w->Update(seconds);
        ++count;
        if (!updateBelow)
        {
            break;
        }
        w = below;
    }
    // Deleting unlinks each window from the list, so take them one at a time from a copy.
    std::vector<CWinUI*> doomed;
    doomed.swap(m_vDeleteUI);
    for (CWinUI* w : doomed)
    {
        delete w;
    }
    return count;
}

int CWinUI::AllDraw(int debug)
{
    // At most a few windows are stacked; a fixed list keeps the frame free of allocation.
    enum
    {
        MAX_DRAWN = 64,
    };
    CWinUI* drawn[MAX_DRAWN];
    int num = 0;
    for (CWinUI* w = m_pTopmostUI; w && num < MAX_DRAWN; w = w->m_pBelongUI)
    {
        drawn[num++] = w;
        if (!(w->m_flag & FLAG_DRAW_BELOW))
        {
            break;
        }
    }
    for (int i = num - 1; i >= 0; --i)
    {
        CWinUI* w = drawn[i];
        if (!w->IsShow())
        {
            continue;
        }
        m_pDrawingUI = w;
        if (debug)
        {
            w->DrawDebug();
        }
        else
        {
            w->Draw();
        }
    }
    m_pDrawingUI = nullptr;
    if (CAppEngine::m_pRenderEngine)
    {
        CAppEngine::m_pRenderEngine->EndGLSL();
    }
    return num;
}

int CWinUI::AllOnTouch(CTouch& touch)
{
    int count = 0;
    for (CWinUI* w = m_pTopmostUI; w;)
    {
        // The handler may close the window; read the link first.
        CWinUI* below = w->m_pBelongUI;
        const bool modal = w->m_modeUI == UI_MODE_MODAL;
        w->OnTouch(touch);
        ++count;
        if ((touch.m_pWidget && touch.m_pWidget->m_pBelongUI == w) || touch.m_pWidget == w || modal)
        {
            break;
        }
        w = below;
    }
    return count;
}

int CWinUI::AllOnSize()
{
    int count = 0;
    for (CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        w->OnSize();
        ++count;
    }
    return count;
}

} // namespace Vantor3D
