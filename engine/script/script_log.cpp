/*
 * Forwards printf-style messages to HostLogV, packing the variable arguments into a va_list.
 */
#include "engine/script/script_log.h"

#include <cstdarg>

#include "engine/core/host_services.h"

namespace Vantor3D
{

void ScriptLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    HostLogV(format, args);
    va_end(args);
}

} // namespace Vantor3D
