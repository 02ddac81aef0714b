#pragma once
// Helpers of the ".ui2" layout reader that tests and tools share: the section keywords and the
// "file:line:" prefix of the reader's complaints.

#include <string>

namespace Vantor3D
{

class CIObasic;

// The widget kind a section keyword creates ("*WIDGET_BUTTON" ...), 0 for none.
uint32_t LayoutSectionStyle(const char* keyword);
// True for "*WIN_UI" and every widget section keyword.
bool IsLayoutSection(const char* keyword);
// The 1-based line of the stream's current position (the stream is left where it was).
int LayoutLineOf(CIObasic& stream);
// Logs "file:line: message" through the host log; file is the layout being read.
void LayoutLog(CIObasic& stream, const char* file, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace Vantor3D
