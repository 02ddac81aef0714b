// Touch routing inside a window (hit test, capture, the tap margin, commands), keys, and focus
// navigation by keys and swipes.
#include <cmath>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/core/host_services.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget_slider.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// A finger may stray this many scaled units off the widget it pressed and still release on it.
const float TAP_MARGIN = 20.0f;
// A swipe step needs the finger held this long (or lifted).
const double SWIPE_MIN_SECONDS = 0.3;

} // namespace

// Takes window-local units and returns the widget there, this window for its bare background, or
// null. The list is searched from the front and the first hit wins, so a widget's place in
// m_vWidget decides which of two overlapping widgets gets the touch.
CWidget* CWinUI::FindWidgetAtPos(float x, float y) const
{
    if (!IsShow() || !IsTouchable())
    {
        return nullptr;
    }
    float bx = x + m_fX;
    float by = y + m_fY;
    const bool scroll = (m_flag & FLAG_SCROLL) != 0;
    if (scroll)
    {
        // The box test of a scrolling window adds the distance from its base position: with x 5,
        // m_fX 30 and m_fBaseX 10, bx goes from 35 to 55.
        bx += m_fX - m_fBaseX;
        by += m_fY - m_fBaseY;
    }
    const bool insideBox = IsPosInside(FloorUnit(bx), FloorUnit(by), 0);
    // A scrolling window cuts its widgets off at its box. Without FLAG_SCROLL a widget that sticks
    // out of the box can still be hit.
    if (scroll && !insideBox)
    {
        return nullptr;
    }
    const int ix = FloorUnit(x);
    const int iy = FloorUnit(y);
    for (CWidget* widget : m_vWidget)
    {
        if (widget->IsShow() && widget->IsTouchable() && widget->IsPosInside(ix, iy, 0))
        {
            // A disabled widget still covers what lies behind it. The window takes the touch
            // instead, so the loop does not go on to a widget further back.
            if (widget->GetState() == WIDGET_STATE_DISABLE)
            {
                return const_cast<CWinUI*>(this);
            }
            return widget;
        }
    }
    return insideBox ? const_cast<CWinUI*>(this) : nullptr;
}

CWidget* CWinUI::FindWidgetOnTouch(const CTouch& touch) const
{
    float x = touch.m_dataCurr.x;
    float y = touch.m_dataCurr.y;
    ConvertCursorToUI(x, y);
    return FindWidgetAtPos(x, y);
}

// A press stores its widget in touch.m_pWidget. Later events of that touch are tested against this
// owner alone, with a margin, so sliding onto a neighbour never activates the neighbour.
CWidget* CWinUI::OnTouch(CTouch& touch)
{
    if (!IsShow() || IsClosing())
    {
        return nullptr;
    }
    // While a widget has the focus, touches only steer the focus, and the press, move and release
    // handling below is not reached.
    if (m_pFocusWidget)
    {
        return NavigateFocusByTouch(touch);
    }
    float px = touch.m_dataCurr.x;
    float py = touch.m_dataCurr.y;
    ConvertCursorToUI(px, py);
    const int ix = TruncUnit(px);
    const int iy = TruncUnit(py);

    CWidget* hit = nullptr;
    CWidget* owner = touch.m_pWidget;
    if (owner && owner->GetBelongUI() == this)
    {
        // The margin grows with the screen scale: at a scale of 2 it is 40 units.
        const int margin = (int)(TAP_MARGIN * CDevice::m_fScaleForRetina);
        // The window's own box is in layout space, its widgets' boxes in window-local units.
        const int ox = owner == this ? TruncUnit((double)px + m_fX) : ix;
        const int oy = owner == this ? TruncUnit((double)py + m_fY) : iy;
        hit = owner->IsPosInside(ox, oy, margin) ? owner : nullptr;
    }
    else
    {
        hit = FindWidgetAtPos(px, py);
        if (hit && hit != this && hit->m_style == WIDGET_STYLE_WINDOW)
        {
            CWinUI* sub = static_cast<CWinUI*>(hit);
            // The sub-window gets the unconverted touch and does its own cursor conversion,
            // capture and commands.
            CWidget* taken = sub->OnTouch(touch);
            // The parent hears of its sub-window's commands too.
            if (touch.m_eventTouch == EVENT_TOUCH_UP && taken && taken == touch.m_pWidget)
            {
                DoCommandSubUI(sub, taken);
            }
            return taken;
        }
    }

    switch (touch.m_eventTouch)
    {
    case EVENT_TOUCH_DOWN:
        if (hit)
        {
            // OnScroll sees the press before the widget is captured.
            OnScroll(touch);
            touch.m_pWidget = hit;
            hit->OnMouseDown(ix, iy);
        }
        break;
    case EVENT_TOUCH_MOVE:
        if (touch.m_pWidget)
        {
            OnScroll(touch);
            OnPinch(touch);
            // The capture is read again after OnScroll and OnPinch, so one dropped meanwhile gets
            // no move.
            if (CWidget* now = touch.m_pWidget)
            {
                now->OnMouseMove(ix, iy, hit);
            }
        }
        break;
    case EVENT_TOUCH_UP:
        if (touch.m_pWidget)
        {
            // A release that OnScroll claims is not a tap: neither OnMouseUp nor a command
            // follows.
            if (OnScroll(touch))
            {
                break;
            }
            CWidget* taker = touch.m_pWidget;
            // Beyond the margin hit is null, so a finger that strayed too far releases without a
            // command.
            if (taker == hit)
            {
                hit->OnMouseUp(WIDGET_STATE_STANDARD);
                DoCommand(taker);
            }
        }
        else if (!hit)
        {
            DoCommandOutside();
        }
        break;
    default:
        break;
    }
    return hit;
}

// ---- keys and focus -----------------------------------------------------------------------

V3D_NO_VPTR_CHECK CWidget* CWinUI::NavigateFocusByTouch(CTouch& touch)
{
    // A swipe step is an eighth of the screen: 100 units on a device 800 wide. The caller must
    // make sure that m_pFocusWidget is set.
    const float thresholdX = (float)CDevice::m_nDevWidth / 8.0f;
    const float thresholdY = (float)CDevice::m_nDevHeight / 8.0f;
    const float dx = touch.m_dataCurr.x - touch.m_dataStart.x;
    const float dy = touch.m_dataCurr.y - touch.m_dataStart.y;
    const double t = touch.m_dataCurr.time - touch.m_dataStart.time;
    CAppEngine* app = GetAppEngine();
    if (app && app->GetKeyValue(KEYCODE_SELECT) > 0.0f && m_pFocusWidget->m_style == WIDGET_STYLE_SLIDER)
    {
        if (t > SWIPE_MIN_SECONDS && thresholdX > 0.0f && thresholdY > 0.0f)
        {
            CWidgetSlider* slider = static_cast<CWidgetSlider*>(m_pFocusWidget);
            // The step is squared with its sign kept, so long swipes move faster: dx 250 over a
            // threshold of 100 truncates to 2 and moves 4 places, dx -250 moves -4, and dx 90
            // moves none.
            const int kx = TruncUnit(dx / thresholdX);
            const int ky = TruncUnit(dy / thresholdY);
            if (slider->SetSliderXY(slider->m_indexX + kx * std::abs(kx), slider->m_indexY + ky * std::abs(ky)))
            {
                // Only the time restarts, so the next step waits another SWIPE_MIN_SECONDS while
                // the distance is still measured from the original start.
                touch.m_dataStart.time = touch.m_dataCurr.time;
                DoCommand(slider);
            }
        }
        return m_pFocusWidget;
    }
    const bool reached = std::fabs(dx) >= thresholdX || std::fabs(dy) >= thresholdY;
    if (reached && (t > SWIPE_MIN_SECONDS || touch.m_eventTouch == EVENT_TOUCH_UP))
    {
        // Moving the start here makes the next focus step need a new full swipe. dx, dy and t were
        // taken before and still describe this one.
        touch.m_dataStart = touch.m_dataCurr;
        touch.ResetRoute();
        const float length = std::sqrt(dx * dx + dy * dy);
        // A device size of 0 makes the thresholds 0, so a touch without movement can get here and
        // must not divide by zero.
        if (length > 0.0f)
        {
            SwipeFocusWidget(Vert2(dx / length, dy / length));
        }
        HostLog("swipe focus XY(%5.2f, %5.2f), %5.2f", dx, dy, (float)t);
    }
    return m_pFocusWidget;
}

// Returns true only when the focus really changes. A widget that is not focusable is refused and
// the old focus stays; null clears the focus. Setting the same widget again puts it back to
// WIDGET_STATE_OVER but returns false.
bool CWinUI::SetFocusWidget(CWidget* widget)
{
    CWidget* previous = m_pFocusWidget;
    if (widget)
    {
        if (!widget->IsFocusable())
        {
            return false;
        }
        m_pFocusWidget = widget;
        widget->SetState(WIDGET_STATE_OVER);
    }
    else
    {
        m_pFocusWidget = nullptr;
    }
    if (previous == m_pFocusWidget)
    {
        return false;
    }
    // A disabled widget must stay disabled when it loses the focus.
    if (previous && previous->GetState() != WIDGET_STATE_DISABLE)
    {
        previous->SetState(WIDGET_STATE_STANDARD);
    }
    return true;
}

bool CWinUI::RefreshFocusWidget()
{
    if (!m_pFocusWidget || !m_pFocusWidget->IsFocusable())
    {
        return false;
    }
    m_pFocusWidget->SetState(WIDGET_STATE_OVER);
    return true;
}

// Finds the nearest focusable widget whose direction from the focused one is close enough to the
// wanted direction, which must have length 1. An offset of (30, 40) against (1, 0) gives distance
// 50 and cosine 0.6, too wide for 0.707 but accepted for 0.02.
CWidget* CWinUI::FindSwipeFocusWidget(const Vert2& direction, float minCosine) const
{
    if (!m_pFocusWidget)
    {
        return nullptr;
    }
    CWidget* best = nullptr;
    float bestDistance = 0.0f;
    for (CWidget* widget : m_vWidget)
    {
        if (widget == m_pFocusWidget || !widget->IsFocusable())
        {
            continue;
        }
        const float vx = widget->m_fX - m_pFocusWidget->m_fX;
        const float vy = widget->m_fY - m_pFocusWidget->m_fY;
        const float distance = std::sqrt(vx * vx + vy * vy);
        // A widget at the same position has no direction, and its distance would be a zero
        // divisor.
        if (distance <= 0.0f)
        {
            continue;
        }
        const float cosine = (vx * direction.x + vy * direction.y) / distance;
        if (cosine > minCosine && (!best || distance < bestDistance))
        {
            best = widget;
            bestDistance = distance;
        }
    }
    return best;
}

// Tries a cone of about 45 degrees to each side first, then nearly the whole half-plane, so a well
// aligned widget beats a closer one far off the axis. With no candidate the focus stays.
CWidget* CWinUI::SwipeFocusWidget(const Vert2& direction)
{
    CWidget* next = FindSwipeFocusWidget(direction, 0.707f);
    if (!next)
    {
        next = FindSwipeFocusWidget(direction, 0.02f);
    }
    if (next)
    {
        SetFocusWidget(next);
    }
    return next;
}

// Arrows and back act on release. Select needs both halves: the press sets WIDGET_STATE_DOWN and
// the release counts only if the focused widget is still in that state.
V3D_NO_VPTR_CHECK void CWinUI::OnKeyClick(int key, bool released)
{
    Vert2 direction(0.0f, 0.0f);
    switch (key)
    {
    case KEYCODE_UP:
        direction = Vert2(0.0f, -1.0f);
        break;
    case KEYCODE_DOWN:
        direction = Vert2(0.0f, 1.0f);
        break;
    case KEYCODE_LEFT:
        direction = Vert2(-1.0f, 0.0f);
        break;
    case KEYCODE_RIGHT:
        direction = Vert2(1.0f, 0.0f);
        break;
    case KEYCODE_SELECT:
        if (!m_pFocusWidget)
        {
            return;
        }
        if (!released)
        {
            m_pFocusWidget->SetState(WIDGET_STATE_DOWN);
        }
        else if (m_pFocusWidget->GetState() == WIDGET_STATE_DOWN)
        {
            // The local copy keeps the command on the released widget even if the focus moves
            // during OnMouseUp.
            CWidget* focus = m_pFocusWidget;
            focus->OnMouseUp(WIDGET_STATE_OVER);
            DoCommand(focus);
            if (CAppEngine* app = GetAppEngine())
            {
                app->ResetAllTouch(nullptr);
            }
        }
        return;
    case KEYCODE_BACK:
        if (released)
        {
            OnKey_BackMenu();
        }
        return;
    default:
        return;
    }
    if (released)
    {
        SwipeFocusWidget(direction);
    }
}

// A repeated back key does no harm during the closing fade, since CloseUI returns early for a
// window already closing.
void CWinUI::OnKey_BackMenu()
{
    CloseUI(UI_RETURN_BACK, true);
}

} // namespace Vantor3D
