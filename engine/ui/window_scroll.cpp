// Scrolling and zoom inside a window's scissor rectangle: the hand-over of a drag from a widget
// to the window, the rubber band past the bounds, the glide after a flick, the spring back, and
// pinch zoom about the fingers' midpoint.
#include <algorithm>
#include <cmath>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/ui/touch.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// Scaled pixels of one move step beyond which a press turns into a scroll (20 x 0.6).
const float HANDOVER_STEP = 20.0f * 0.6f;
// A release step shorter than this (scaled pixels) adds no speed (20 x 0.5).
const float RELEASE_STEP = 20.0f * 0.5f;
// Spring-back time past the bounds, seconds.
const float SPRING_BACK_SECONDS = 0.2f;

} // namespace

// Stores the size twice: m_nScissorW/H stay as given, so that SetScaleScissor can derive m_nW/H
// from them afresh at each zoom.
void CWinUI::SetScissor(float x, float y, int w, int h, bool scrollable)
{
    m_fBaseX = x;
    m_fBaseY = y;
    m_nScissorW = m_nW = w;
    m_nScissorH = m_nH = h;
    SetFlag(FLAG_SCROLL, scrollable);
}

// A width or height that truncates below 1 leaves that axis unlimited, as LimitPosInScissor then
// skips it. The current position is not moved here.
void CWinUI::SetScrollBoundary(float left, float top, float width, float height, float elastic, float inertia)
{
    m_fBoundX = left;
    m_fBoundY = top;
    m_nBoundW = TruncUnit(width);
    m_nBoundH = TruncUnit(height);
    m_fElastic = elastic;
    m_fInertia = inertia;
}

// Scales the overshoot past either end by factor: 0 clamps hard and 1 leaves the value alone. With
// range 0 to 100 and factor 0.3, 140 gives 100 + 40 * 0.3 = 112. A negative factor counts as 0.
float CWinUI::LimitInside(float value, float low, float high, float factor)
{
    if (factor < 0.0f)
    {
        factor = 0.0f;
    }
    if (value < low)
    {
        return low - (low - value) * factor;
    }
    if (value >= high)
    {
        return high + (value - high) * factor;
    }
    return value;
}

// Limits position in place and returns whether it was inside on both axes beforehand. With bound 0
// to 2000, base 0 and width 800, the offset may run from 0 to 1200, so position -1300 at factor 0
// becomes -1200 and the result is false.
bool CWinUI::LimitPosInScissor(Vert2& position, float factor) const
{
    // One axis: the window's offset (the negated position) held to its bound, when it has one.
    auto limit = [factor](float& pos, int boundSize, float boundStart, float base, int size) {
        if (boundSize < 1)
        {
            return true;
        }
        const float low = boundStart - base;
        // Content smaller than the window gives high equal to low, which pins it to the start of
        // the bound.
        const float high = low + (float)std::max(boundSize - size, 0);
        const float v = -pos;
        pos = -LimitInside(v, low, high, factor);
        return low <= v && v < high;
    };
    // Both axes run before the results are combined, since a short-circuit would leave y unlimited
    // whenever x is outside.
    const bool insideX = limit(position.x, m_nBoundW, m_fBoundX, m_fBaseX, m_nW);
    const bool insideY = limit(position.y, m_nBoundH, m_fBoundY, m_fBaseY, m_nH);
    return insideX && insideY;
}

// Handles one-finger drags only. A press seeds m_posScroll and stops a running transition; later
// events scroll only once the window itself owns the touch.
V3D_NO_VPTR_CHECK bool CWinUI::OnScroll(CTouch& touch)
{
    CAppEngine* app = GetAppEngine();
    if (!(m_flag & FLAG_SCROLL) || !app || app->GetNumTouching(nullptr) != 1)
    {
        return false;
    }
    if (touch.m_eventTouch == EVENT_TOUCH_DOWN)
    {
        m_posScroll = Vert2(m_fX, m_fY);
        StopTransit();
        return true;
    }
    const float dx = touch.m_dataCurr.x - touch.m_dataPrev.x;
    const float dy = touch.m_dataCurr.y - touch.m_dataPrev.y;
    const float s = std::fabs(dx) + std::fabs(dy);
    const float t = (float)(touch.m_dataCurr.time - touch.m_dataPrev.time);
    CWidget* owner = touch.m_pWidget;
    // Sliders and nested windows keep their touch, as they use the drag themselves. Other widgets
    // lose it after a long enough hold or one large step; s is the step since the previous sample,
    // not the whole drag.
    if (owner && owner != this && owner->m_pBelongUI == this && owner->m_style != WIDGET_STYLE_WINDOW &&
        owner->m_style != WIDGET_STYLE_SLIDER)
    {
        if (touch.GetElapsedTime(false) > m_fDurationTapOrScroll ||
            s > HANDOVER_STEP * CDevice::m_fScaleForRetina)
        {
            // Resets the widget's state before its touch is taken away, so that it does not stay
            // pressed.
            owner->SetState(WIDGET_STATE_STANDARD);
            touch.m_pWidget = this;
        }
    }
    if (touch.m_pWidget != this)
    {
        return false;
    }
    float stepX = 0.0f;
    float stepY = 0.0f;
    // A release after a tiny step passes zero movement, so there is no flick, but DoScroll still
    // runs and can spring the window back.
    if (!(touch.m_eventTouch == EVENT_TOUCH_UP && s < RELEASE_STEP * CDevice::m_fScaleForRetina))
    {
        float sw = 0.0f;
        float sh = 0.0f;
        GetScreenWH(sw, sh);
        float lw = 0.0f;
        float lh = 0.0f;
        GetOrthoWH(lw, lh);
        // Pixels to layout units: 30 pixels on a 1600-pixel screen showing 800 units is 15 units.
        stepX = dx * lw / sw;
        stepY = dy * lh / sh;
    }
    DoScroll(stepX, stepY, t, touch.m_eventTouch);
    return true;
}

// m_posScroll gathers the raw finger movement while only the copy p is limited, so the rubber band
// is never applied twice to the same overshoot.
void CWinUI::DoScroll(float dx, float dy, float seconds, int phase)
{
    // The floor of one sixtieth of a second keeps the division by time below from blowing up.
    const float t = std::max(seconds, 1.0f / 60.0f);
    m_posScroll.x += dx;
    m_posScroll.y += dy;
    Vert2 p = m_posScroll;
    if (phase == EVENT_TOUCH_MOVE)
    {
        LimitPosInScissor(p, m_fElastic);
        SetPosUI(p.x, p.y, 0.0f);
    }
    else if (phase == EVENT_TOUCH_UP)
    {
        // Factor 0 turns p into the nearest allowed position, which is the spring-back target.
        const bool inside = LimitPosInScissor(p, 0.0f);
        m_bInertia = false;
        if (!inside)
        {
            SetTransitUI(TruncUnit(p.x), TruncUnit(p.y), SPRING_BACK_SECONDS, INTERPOLATION_EASE_OUT, 1.0f, 0.0f);
        }
        else if (m_fInertia > 0.0f)
        {
            m_bInertia = true;
            const double tt = (double)t;
            const double inertia = (double)m_fInertia;
            // Half the release speed times the glide time, as for an even slow-down to rest. A
            // step of 10 units in 1/60 s with inertia 0.7 travels 600 * 0.7 * 0.5 = 210 units.
            SetTransitUI(TruncUnit((double)dx / tt * inertia * 0.5 + (double)m_fX),
                         TruncUnit((double)dy / tt * inertia * 0.5 + (double)m_fY), m_fInertia, INTERPOLATION_EASE_OUT,
                         1.0f, 0.0f);
        }
    }
}

// Also switches on FLAG_ZOOM, without which OnPinch ignores touches. The current zoom is not
// clamped until the next SetScaleScissor.
void CWinUI::SetScaleRange(float minScale, float maxScale)
{
    m_fScaleMin = minScale;
    m_fScaleMax = maxScale;
    SetFlag(FLAG_ZOOM, true);
}

// Base and size shrink as zoom grows, so the rectangle keeps its place on screen: going from 1 to
// 2 turns base 100 into 50 and width 800 into 400. m_fScale is assigned last because the base is
// rescaled from the old value.
void CWinUI::SetScaleScissor(float zoom)
{
    const float z = std::min(std::max(zoom, m_fScaleMin), m_fScaleMax);
    // Written as a negation so that NaN is refused along with zero and negative zooms.
    if (!(z > 0.0f))
    {
        return;
    }
    m_fBaseX *= m_fScale / z;
    m_fBaseY *= m_fScale / z;
    m_nW = TruncUnit((double)m_nScissorW / z);
    m_nH = TruncUnit((double)m_nScissorH / z);
    m_fScale = z;
}

// Zooms while holding the content point centre still, as far as the bounds allow. From zoom 1 to 2
// with centre 400 and position 0, q is 400 and the new position is 400 / 2 - 400 = -200.
void CWinUI::SetScaleScissor(float zoom, const Vert2& centre)
{
    const float oldZoom = m_fScale;
    const Vert2 q((centre.x + m_fX) * oldZoom, (centre.y + m_fY) * oldZoom);
    SetScaleScissor(zoom);
    // Divides by m_fScale rather than zoom, because the request may have been clamped or refused.
    Vert2 p(q.x / m_fScale - centre.x, q.y / m_fScale - centre.y);
    LimitPosInScissor(p, 0.0f);
    SetPosUI(p.x, p.y, 0.0f);
}

// Works from m_posScroll, which OnScroll seeds on a press, and writes the limited result back to
// it.
V3D_NO_VPTR_CHECK bool CWinUI::OnPinch(CTouch& touch)
{
    CAppEngine* app = GetAppEngine();
    if (!(m_flag & FLAG_ZOOM) || !app || app->GetNumTouching(nullptr) != 2)
    {
        return false;
    }
    CTouch* other = nullptr;
    for (CTouch& slot : app->m_touch)
    {
        if (&slot != &touch && slot.m_eventTouch != EVENT_TOUCH_NONE)
        {
            other = &slot;
            break;
        }
    }
    if (!other)
    {
        return false;
    }
    const float dx = touch.m_dataCurr.x - touch.m_dataPrev.x;
    const float dy = touch.m_dataCurr.y - touch.m_dataPrev.y;
    const float ex = other->m_dataCurr.x - other->m_dataPrev.x;
    const float ey = other->m_dataCurr.y - other->m_dataPrev.y;
    float mx = (touch.m_dataPrev.x + other->m_dataPrev.x) * 0.5f;
    float my = (touch.m_dataPrev.y + other->m_dataPrev.y) * 0.5f;
    ConvertCursorToUI(mx, my);

    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    float lw = 0.0f;
    float lh = 0.0f;
    GetOrthoWH(lw, lh);
    // Screen place of the old midpoint, taken before the zoom changes, plus half of the midpoint's
    // own shift: two steps of 8 pixels add 4.
    const float ax = sw / lw * (m_posScroll.x + mx) + 0.25f * (dx + ex);
    const float ay = sh / lh * (m_posScroll.y + my) + 0.25f * (dy + ey);

    const float pdx = touch.m_dataPrev.x - other->m_dataPrev.x;
    const float pdy = touch.m_dataPrev.y - other->m_dataPrev.y;
    const float cdx = touch.m_dataCurr.x - other->m_dataCurr.x;
    const float cdy = touch.m_dataCurr.y - other->m_dataCurr.y;
    // The minimum of 1 avoids dividing by zero when the fingers coincide. Spreading from 200 to
    // 300 pixels multiplies the zoom by 1.5.
    const float oldLength = std::max(1.0f, std::sqrt(pdx * pdx + pdy * pdy));
    const float newLength = std::sqrt(cdx * cdx + cdy * cdy);
    SetScaleScissor(newLength * m_fScale / oldLength);

    // Read again after the zoom, so that the anchor is turned back into a position at the new
    // scale.
    GetOrthoWH(lw, lh);
    m_posScroll = Vert2(ax / (sw / lw) - mx, ay / (sh / lh) - my);
    LimitPosInScissor(m_posScroll, 0.0f);
    SetPosUI(m_posScroll.x, m_posScroll.y, 0.0f);
    return true;
}

} // namespace Vantor3D
