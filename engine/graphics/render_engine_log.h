#pragma once
// The render engine's one way to the host log. The engine can be driven without a host (tests,
// tools), so the missing-host check lives here and nowhere else.

namespace Vantor3D
{

void RenderLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Vantor3D
