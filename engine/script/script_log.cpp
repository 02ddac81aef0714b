#include "engine/script/script_log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"

namespace Vantor3D
{

void ScriptLog(const char* format, ...)
{
    if (!CAppEngine::m_pResource)
    {
        return;
    }
    // The host's lines are at most 259 characters.
    char line[260];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    CAppEngine::m_pResource->Log("%s", line);
}

} // namespace Vantor3D
