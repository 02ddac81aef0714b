#pragma once
// The script subsystem's one way to the host log. The compiler and the machine also run in
// command-line tools and fuzzers where no host services are installed: the lines then go
// nowhere (HostLog checks for that).

namespace Vantor3D
{

void ScriptLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Vantor3D
