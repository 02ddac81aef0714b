#pragma once
// The running app as the engine object the host glue forwards to; null before it exists
// (host events that come earlier are dropped).

#include "engine/core/app_engine.h"

inline Vantor3D::CAppEngine* RunningApp()
{
    return dynamic_cast<Vantor3D::CAppEngine*>(g_pApp);
}
