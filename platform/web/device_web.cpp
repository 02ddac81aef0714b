// The browser's device facts: a CSS pixel is 1/96 inch, so the dots per inch follow from the
// device pixel ratio; a message box is the page's own.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/host/device.h"

namespace Host
{

int Device::GetDPI()
{
    const double ratio = emscripten_get_device_pixel_ratio();
    return ratio > 0.0 && ratio <= 8.0 ? (int)(96.0 * ratio + 0.5) : 96;
}

void Device::MessageBox(const std::string& message, const std::string& title)
{
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
    EM_ASM({ if (Module.showMessage) Module.showMessage(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(),
           message.c_str());
}

} // namespace Host
