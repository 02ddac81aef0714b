#pragma once
// The two host services the engine needs even where it runs without a host (tests, tools):
// the clock and the log. They are the one place that checks for a missing services object.

#include <cstdarg>

namespace Vantor3D
{

// The host clock in seconds, or 0 when no host services are installed.
double HostNow();

// One diagnostic line through the host services; dropped when none are installed.
void HostLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for the subsystems' own printf-like log functions, which hand on their arguments.
void HostLogV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Routes the platform readers' lines (POD, PVR, the host's audio and bridge) into HostLog.
// Done once at start-up, wherever the engine's statics are linked in.
void InstallPlatformLog();

} // namespace Vantor3D
