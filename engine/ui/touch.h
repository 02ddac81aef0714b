#pragma once
// One finger from touch-down to release: its samples, a ring of recent samples (the route),
// multi-tap counting and the widget that has taken it.

#include "engine/math/color.h"

namespace Vantor3D
{

class CWidget;

struct SDataTouch
{
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
};

enum ENUM_EVENT_TOUCH : int32_t
{
    EVENT_TOUCH_NONE = 0,
    EVENT_TOUCH_DOWN = 1,
    EVENT_TOUCH_MOVE = 2,
    EVENT_TOUCH_UP = 3,
};

class CTouch
{
public:
    CTouch();
    ~CTouch();
    CTouch(const CTouch&) = delete;
    CTouch& operator=(const CTouch&) = delete;

    bool TouchDown(float x, float y, int tapCount);
    bool TouchMove(float x, float y);
    bool TouchUp(float x, float y);
    void SetToXY(float x, float y);
    void AddRoute(const SDataTouch& sample);
    void ResetRoute();
    int GetNumRoute() const;
    const SDataTouch* GetRoute(int index) const;
    float GetElapsedTime(bool fromPrevious) const;
    Vert2 GetVelocity(int index) const;
    bool IsGestureTap() const;
    void ResetTouch();
    // Frees the ring (engine teardown).
    void FreeRoute();

    ENUM_EVENT_TOUCH m_eventTouch = EVENT_TOUCH_NONE;
    int m_numTap = 0;
    CWidget* m_pWidget = nullptr;
    SDataTouch m_dataStart;
    SDataTouch m_dataCurr;
    SDataTouch m_dataPrev;
    SDataTouch* m_pRoute = nullptr;
    int m_indexRoute = 0;
    bool m_bRouteFull = false;

    // Ring capacity read at construction; every touch made later uses the new value.
    static int m_numPoint;

private:
    // The capacity this touch's ring was made with, so a later change of m_numPoint cannot
    // make it index past its own ring.
    int m_nCapacity = 0;
};

} // namespace Vantor3D
