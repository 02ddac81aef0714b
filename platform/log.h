#pragma once
// The platform readers' one way to report: a line handed to whoever installed a sink. The
// platform layer sits below the engine and cannot call its log, so the engine (or a tool)
// installs a sink at start-up; with none installed the lines are dropped.

#include <cstdarg>
#include <cstdio>

namespace PlatformLog
{

using Sink = void (*)(const char* line);

inline Sink& SinkSlot()
{
    static Sink sink = nullptr;
    return sink;
}

// Replaces the sink; null drops every later line. Returns the one it replaced.
inline Sink SetSink(Sink sink)
{
    Sink previous = SinkSlot();
    SinkSlot() = sink;
    return previous;
}

// Formats one line (cut at 259 characters, the host log's own bound) and hands it on.
inline void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Write(const char* format, ...)
{
    Sink sink = SinkSlot();
    if (!sink)
    {
        return;
    }
    char line[260];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    sink(line);
}

} // namespace PlatformLog
