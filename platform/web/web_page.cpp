/*
 * Passes frame times and failure messages to callbacks on the page's Module object, doing nothing
 * where a callback is not defined.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace Host
{

void WebReportFrame(int frame, double milliseconds)
{
    EM_ASM({ if (Module.onFrame) Module.onFrame($0, $1); }, frame, milliseconds);
}

void WebShowFailure(const char* message)
{
    EM_ASM({ if (Module.showFailure) Module.showFailure(UTF8ToString($0)); }, message ? message : "");
}

} // namespace Host
