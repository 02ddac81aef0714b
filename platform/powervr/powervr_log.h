#pragma once
// One door from the PowerVR readers to the engine log. The readers also run inside tools and
// fuzzers that have no host, so the missing-host case is handled here and nowhere else.

void PVRTLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
