#pragma once
// The render engine's one way to the host log. The engine can be driven without a host (tests,
// tools): the lines then go nowhere (HostLog checks for that).

namespace Vantor3D
{

void RenderLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Vantor3D
