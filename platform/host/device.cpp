/*
 * Answers both requests through the Director's current view. When that view is missing, has no
 * window or is offscreen, it falls back to a fixed density or to stderr.
 */
#include "platform/host/device.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/host/director.h"
#include "platform/host/gl_view.h"

namespace Host
{

int Device::GetDPI()
{
    const GLView* view = Director::GetInstance()->GetOpenGLView();
    if (!view || !view->GetWindow() || view->IsOffscreen())
    {
        return 96;
    }
    const int display = SDL_GetWindowDisplayIndex(view->GetWindow());
    float ddpi = 0.0f;
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f)
    {
        return 96;
    }
    // Adding a half rounds to the nearest whole number, as the value is positive here: 95.6
    // becomes 96.
    return (int)(ddpi + 0.5f);
}

void Device::MessageBox(const std::string& message, const std::string& title)
{
    const GLView* view = Director::GetInstance()->GetOpenGLView();
    // The box is tried last in this chain, so a box that SDL fails to show also ends up on stderr.
    if (view && view->GetWindow() && !view->IsOffscreen() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), view->GetWindow()) == 0)
    {
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
}

} // namespace Host
