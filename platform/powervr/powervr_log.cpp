/*
 * Formats a printf-style message on the stack and passes it to the engine host.
 */
#include "platform/powervr/powervr_log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"

void PVRTLog(const char* format, ...)
{
    IResourceManager* host = Vantor3D::CAppEngine::m_pResource;
    if (!host)
    {
        return;
    }
    // The host log takes lines of at most 259 characters.
    char line[260];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // Passed through %s so percent signs in the finished text stay literal.
    host->Log("%s", line);
}
