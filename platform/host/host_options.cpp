/*
 * Keeps the process-wide host options, built on the first call.
 */
#include "platform/host/host_options.h"

namespace Host
{

HostOptions& GetHostOptions()
{
    static HostOptions options;
    return options;
}

} // namespace Host
