// Placeholder until windows are built.
#include "engine/ui/window.h"

#include <algorithm>

#include "engine/ui/touch.h"

namespace Vantor3D
{

CWinUI* CWinUI::m_pTopmostUI = nullptr;
CWinUI* CWinUI::m_pDrawingUI = nullptr;
std::vector<CWinUI*> CWinUI::m_vDeleteUI;

CWinUI::CWinUI(const char* layoutName)
{
    m_style = WIDGET_STYLE_WINDOW;
}

CWinUI::~CWinUI()
{
    RemoveUI();
    m_vDeleteUI.erase(std::remove(m_vDeleteUI.begin(), m_vDeleteUI.end(), this), m_vDeleteUI.end());
}

void CWinUI::PopupUI(bool modal, bool updateBelow, bool drawBelow)
{
    m_flag = updateBelow ? (m_flag | FLAG_UPDATE_BELOW) : (m_flag & ~(uint32_t)FLAG_UPDATE_BELOW);
    m_flag = drawBelow ? (m_flag | FLAG_DRAW_BELOW) : (m_flag & ~(uint32_t)FLAG_DRAW_BELOW);
    RemoveUI();
    m_modeUI = modal ? UI_MODE_MODAL : UI_MODE_MODELESS;
    m_pBelongUI = m_pTopmostUI;
    m_pTopmostUI = this;
    OnSize();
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
    for (CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        w->Update(seconds);
        ++count;
        if (!(w->m_flag & FLAG_UPDATE_BELOW))
        {
            break;
        }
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
    std::vector<CWinUI*> drawn;
    for (CWinUI* w = m_pTopmostUI; w; w = w->m_pBelongUI)
    {
        drawn.push_back(w);
        if (!(w->m_flag & FLAG_DRAW_BELOW))
        {
            break;
        }
    }
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    {
        if ((*it)->IsShow())
        {
            (*it)->Draw();
        }
    }
    return (int)drawn.size();
}

int CWinUI::AllOnTouch(CTouch& touch)
{
    int count = 0;
    for (CWinUI* w = m_pTopmostUI; w;)
    {
        // The handler may close the window; read the link first.
        CWinUI* below = w->m_pBelongUI;
        w->OnTouch(touch);
        ++count;
        if ((touch.m_pWidget && touch.m_pWidget->m_pBelongUI == w) || w->m_modeUI == UI_MODE_MODAL)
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
