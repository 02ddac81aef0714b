// The app engine's touch-slot table and key table: finding slots and resetting fingers. Kept
// apart from the frame loop so that windows can use the slots without pulling in the engine's
// host.
#include <cmath>

#include "engine/core/app_engine.h"
#include "engine/ui/widget.h"
#include "engine/ui/window.h"

// The sanitiser's type check on these would need CAppEngine's type information, which lives
// with the frame loop; windows reach the slots from programs that have no frame loop.
#define V3D_SLOTS __attribute__((no_sanitize("vptr")))

namespace Vantor3D
{

namespace
{

// Slot matching only considers fingers closer than this to the reported point.
const float TOUCH_SEARCH_DISTANCE = 1000000.0f;

} // namespace

V3D_SLOTS float CAppEngine::GetKeyValue(ENUM_KEYCODE code) const
{
    if (code < KEYCODE_UP || code > KEYCODE_LAST)
    {
        return 0.0f;
    }
    return m_keyValue[code - KEYCODE_UP];
}

V3D_SLOTS int CAppEngine::GetNumTouching(const CWidget* widget) const
{
    int count = 0;
    for (const CTouch& touch : m_touch)
    {
        if (touch.m_eventTouch == EVENT_TOUCH_NONE)
        {
            continue;
        }
        if (!widget || touch.m_pWidget == widget)
        {
            ++count;
        }
    }
    return count;
}

V3D_SLOTS CTouch* CAppEngine::FindTouchAtWidget(const CWidget* widget)
{
    for (CTouch& touch : m_touch)
    {
        if (touch.m_pWidget == widget)
        {
            return &touch;
        }
    }
    return nullptr;
}

V3D_SLOTS CTouch* CAppEngine::FindAvailableTouch()
{
    for (CTouch& touch : m_touch)
    {
        if (touch.m_eventTouch == EVENT_TOUCH_NONE)
        {
            return &touch;
        }
    }
    return nullptr;
}

V3D_SLOTS CTouch* CAppEngine::FindTouchAtPos(float x, float y)
{
    for (CTouch& touch : m_touch)
    {
        if (touch.m_eventTouch != EVENT_TOUCH_NONE && touch.m_dataCurr.x == x && touch.m_dataCurr.y == y)
        {
            return &touch;
        }
    }
    CTouch* best = nullptr;
    float bestDistance = TOUCH_SEARCH_DISTANCE;
    for (CTouch& touch : m_touch)
    {
        if (touch.m_eventTouch == EVENT_TOUCH_NONE)
        {
            continue;
        }
        const float distance = std::fabs(touch.m_dataCurr.x - x) + std::fabs(touch.m_dataCurr.y - y);
        // Strictly closer, so that on a tie the lower slot keeps it.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &touch;
        }
    }
    return best;
}

V3D_SLOTS void CAppEngine::ResetAllTouch(const CWinUI* window)
{
    for (CTouch& touch : m_touch)
    {
        if (window && !(touch.m_pWidget && touch.m_pWidget->GetBelongUI() == window))
        {
            continue;
        }
        touch.ResetTouch();
        touch.ResetRoute();
    }
    for (float& key : m_keyValue)
    {
        key = 0.0f;
    }
}

} // namespace Vantor3D
