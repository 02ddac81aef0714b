// Recordings on arbitrary text, read the forgiving way a replay reads them: either refused with
// a line-numbered message, or kept up to the first bad line with events in frame order, fingers
// 0..9, finite points, sizes a window can have; and whatever was kept, written out again by the
// recorder's writer, reads back strictly to the same events and setup.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/host_options.h"
#include "platform/host/input_record.h"
#include "platform/host/input_script.h"

namespace
{

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Host::ScriptEvent;
    Host::InputScript script;
    std::string error;
    std::string problem;
    const bool ok = script.Parse(std::string(reinterpret_cast<const char*>(data), size), error, &problem);
    if (!ok)
    {
        Check(!error.empty() && script.GetEvents().empty() && problem.empty());
        return 0;
    }
    Check(error.empty());
    Check(problem.empty() || problem.compare(0, 5, "line ") == 0);
    const Host::ScriptSetup& setup = script.GetSetup();
    std::string text = std::string(Host::InputScript::HEADER) + " " + std::to_string(Host::InputScript::VERSION) + "\n" +
                       Host::FormatScriptSetup(setup);
    int last = 0;
    for (const ScriptEvent& e : script.GetEvents())
    {
        Check(e.frame >= last && e.finger >= 0 && e.finger < Host::InputScript::MAX_FINGERS);
        Check(std::isfinite(e.at.x) && std::isfinite(e.at.y) && (e.time == -1.0 || e.time >= 0.0));
        if (e.kind == ScriptEvent::SIZE)
        {
            Check(e.width >= Host::HostOptions::MIN_SIDE && e.width <= Host::HostOptions::MAX_SIDE);
            Check(e.height >= Host::HostOptions::MIN_SIDE && e.height <= Host::HostOptions::MAX_SIDE);
        }
        last = e.frame;
        text += Host::FormatScriptEvent(e) + "\n";
    }
    Host::InputScript again;
    Check(again.Parse(text, error));
    Check(again.GetEvents().size() == script.GetEvents().size());
    Check(again.GetSetup().seed == setup.seed && again.GetSetup().width == setup.width &&
          again.GetSetup().language == setup.language && again.GetSetup().dice == setup.dice);
    for (size_t i = 0; i < script.GetEvents().size(); ++i)
    {
        const ScriptEvent& a = script.GetEvents()[i];
        const ScriptEvent& b = again.GetEvents()[i];
        Check(a.frame == b.frame && a.kind == b.kind && a.finger == b.finger && a.at.x == b.at.x && a.at.y == b.at.y);
        Check(a.width == b.width && a.height == b.height && a.file == b.file);
    }
    return 0;
}
