#include "engine/core/host_services.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "platform/log.h"

namespace Vantor3D
{

double HostNow()
{
    IResourceManager* res = CAppEngine::m_pResource;
    return res ? res->GetCurrentTime() : 0.0;
}

void HostLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HostLogV(format, args);
    va_end(args);
}

void HostLogV(const char* format, va_list args)
{
    IResourceManager* res = CAppEngine::m_pResource;
    if (!res)
    {
        return;
    }
    // Formatted here so the host sees one finished line; the host's own bound is 259 characters.
    char line[260];
    vsnprintf(line, sizeof(line), format, args);
    res->Log("%s", line);
}

namespace
{

void ForwardPlatformLine(const char* line)
{
    HostLog("%s", line);
}

} // namespace

void InstallPlatformLog()
{
    PlatformLog::SetSink(&ForwardPlatformLine);
}

} // namespace Vantor3D
