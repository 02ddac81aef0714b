// The input-script reader on arbitrary text: a script either fails with a line-numbered message
// and no events, or gives events in frame order with fingers 0..9 and finite points.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host::InputScript script;
    std::string error;
    const bool ok = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!ok)
    {
        if (error.empty() || !script.GetEvents().empty())
        {
            std::abort();
        }
        return 0;
    }
    int last = 0;
    for (const Host::ScriptEvent& e : script.GetEvents())
    {
        if (e.frame < last || e.finger < 0 || e.finger >= Host::InputScript::MAX_FINGERS || !std::isfinite(e.at.x) ||
            !std::isfinite(e.at.y))
        {
            std::abort();
        }
        last = e.frame;
    }
    return 0;
}
