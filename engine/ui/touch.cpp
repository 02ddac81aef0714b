/*
 * Follows one touch through the states NONE, DOWN, MOVE and UP and answers questions about its
 * path, speed and whether it was a tap. Each accepted event passes through SetToXY, which stamps
 * the time, stores the sample in the ring and checks the widget holding the touch. ResetTouch must
 * close a finished touch before the next TouchDown is accepted, and it also carries the tap count
 * over to that next touch.
 */
#include "engine/ui/touch.h"

#include <cmath>

#include "engine/core/device.h"
#include "engine/core/host_services.h"
#include "engine/ui/widget.h"

namespace Vantor3D
{

int CTouch::m_numPoint = 90;

namespace
{

// Two touches closer in time than this, and close in space, continue one multi-tap sequence.
const double TAP_SEQUENCE_GAP = 0.5;
const float TAP_SEQUENCE_DISTANCE = 40.0f;
// The threshold is the single-precision constant widened, as the tap test always compared it.
const double TAP_MAX_DURATION = (double)0.33f;
const float TAP_MAX_DISTANCE = 20.0f;

float CityBlock(const SDataTouch& a, float x, float y)
{
    return std::fabs(a.x - x) + std::fabs(a.y - y);
}

bool CanHoldTouch(const CWidget* widget)
{
    return widget->GetState() != WIDGET_STATE_DISABLE && widget->IsShow();
}

} // namespace

CTouch::CTouch()
{
    ResetRoute();
    if (m_numPoint > 0)
    {
        m_pRoute = new SDataTouch[m_numPoint]();
        m_nCapacity = m_numPoint;
    }
}

CTouch::~CTouch()
{
    FreeRoute();
}

// With the capacity back at 0, AddRoute ignores later samples and GetRoute returns null, so the
// touch still works without its ring.
void CTouch::FreeRoute()
{
    delete[] m_pRoute;
    m_pRoute = nullptr;
    m_nCapacity = 0;
    ResetRoute();
}

bool CTouch::TouchDown(float x, float y, int tapCount)
{
    ResetRoute();
    if (m_eventTouch != EVENT_TOUCH_NONE)
    {
        return false;
    }
    m_eventTouch = EVENT_TOUCH_DOWN;
    if (tapCount > 0)
    {
        m_numTap = tapCount;
    }
    else
    {
        // m_dataCurr still holds where and when this slot's previous touch ended.
        const double gap = HostNow() - m_dataCurr.time;
        const float distance = CityBlock(m_dataCurr, x, y);
        // A close second touch keeps m_numTap, which ResetTouch raised after the first tap: 1 at
        // the first down, 2 at the second.
        if (gap > TAP_SEQUENCE_GAP || distance > TAP_SEQUENCE_DISTANCE * CDevice::m_fScaleForRetina)
        {
            m_numTap = 1;
        }
    }
    // This overwrites m_dataCurr, so the comparison with the previous touch has to come first.
    SetToXY(x, y);
    m_dataStart = m_dataCurr;
    m_dataPrev = m_dataCurr;
    return true;
}

bool CTouch::TouchMove(float x, float y)
{
    if (m_eventTouch != EVENT_TOUCH_DOWN && m_eventTouch != EVENT_TOUCH_MOVE)
    {
        return false;
    }
    m_eventTouch = EVENT_TOUCH_MOVE;
    m_dataPrev = m_dataCurr;
    SetToXY(x, y);
    return true;
}

bool CTouch::TouchUp(float x, float y)
{
    if (m_eventTouch != EVENT_TOUCH_DOWN && m_eventTouch != EVENT_TOUCH_MOVE)
    {
        return false;
    }
    m_eventTouch = EVENT_TOUCH_UP;
    SetToXY(x, y);
    return true;
}

void CTouch::SetToXY(float x, float y)
{
    m_dataCurr.x = x;
    m_dataCurr.y = y;
    m_dataCurr.time = HostNow();
    AddRoute(m_dataCurr);
    // A widget that was hidden or disabled during the touch is let go at the next sample, with its
    // state left as it is.
    if (m_pWidget && !CanHoldTouch(m_pWidget))
    {
        m_pWidget = nullptr;
    }
}

void CTouch::AddRoute(const SDataTouch& sample)
{
    if (!m_pRoute || m_nCapacity <= 0)
    {
        return;
    }
    m_pRoute[m_indexRoute] = sample;
    ++m_indexRoute;
    if (m_indexRoute >= m_nCapacity)
    {
        m_indexRoute = 0;
        m_bRouteFull = true;
    }
}

void CTouch::ResetRoute()
{
    m_indexRoute = 0;
    m_bRouteFull = false;
}

int CTouch::GetNumRoute() const
{
    return m_bRouteFull ? m_nCapacity : m_indexRoute;
}

const SDataTouch* CTouch::GetRoute(int index) const
{
    const int count = GetNumRoute();
    if (count <= 0 || !m_pRoute)
    {
        return nullptr;
    }
    if (index < 0)
    {
        index = count - 1;
    }
    if (index >= count)
    {
        return nullptr;
    }
    // m_indexRoute is the next slot to write, so the newest sample lies one behind it. With
    // capacity 4 and five samples written it is 1: index 0 gives slot 0, the fifth sample, and
    // index 3 gives slot 1, the oldest one kept. Adding the capacity keeps the left side of % from
    // going negative.
    const int pos = (m_indexRoute - 1 - index + m_nCapacity) % m_nCapacity;
    return &m_pRoute[pos];
}

float CTouch::GetElapsedTime(bool fromPrevious) const
{
    const double from = fromPrevious ? m_dataPrev.time : m_dataStart.time;
    return (float)(m_dataCurr.time - from);
}

// Average speed between the sample at index and the newest one. An index past the route is cut to
// the oldest sample; a negative index, an empty route or two samples with the same time give zero.
Vert2 CTouch::GetVelocity(int index) const
{
    const int count = GetNumRoute();
    if (index > count - 1)
    {
        index = count - 1;
    }
    const SDataTouch* newest = GetRoute(0);
    const SDataTouch* older = index >= 0 ? GetRoute(index) : nullptr;
    if (!newest || !older)
    {
        return Vert2(0.0f, 0.0f);
    }
    const double dt = newest->time - older->time;
    if (!(dt > 0.0))
    {
        return Vert2(0.0f, 0.0f);
    }
    return Vert2((float)((newest->x - older->x) / dt), (float)((newest->y - older->y) / dt));
}

bool CTouch::IsGestureTap() const
{
    if (m_eventTouch != EVENT_TOUCH_UP)
    {
        return false;
    }
    // A down and an up with at most one move between them count as a tap, whatever their time and
    // distance.
    if (GetNumRoute() < 3)
    {
        return true;
    }
    const double duration = m_dataCurr.time - m_dataStart.time;
    const float distance = CityBlock(m_dataStart, m_dataCurr.x, m_dataCurr.y);
    return duration < TAP_MAX_DURATION && distance < TAP_MAX_DISTANCE * CDevice::m_fScaleForRetina;
}

void CTouch::ResetTouch()
{
    // IsGestureTap accepts only EVENT_TOUCH_UP, so the count has to be settled before the event is
    // cleared.
    m_numTap = IsGestureTap() ? m_numTap + 1 : 0;
    m_eventTouch = EVENT_TOUCH_NONE;
    if (m_pWidget)
    {
        // Setting STANDARD on a disabled widget would enable it again.
        if (m_pWidget->GetState() != WIDGET_STATE_DISABLE)
        {
            m_pWidget->SetState(WIDGET_STATE_STANDARD);
        }
        m_pWidget = nullptr;
    }
}

} // namespace Vantor3D
