#include "platform/host/application.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"
#include "platform/host/shader_cache.h"

namespace Host
{

Application* Application::GetInstance()
{
    static Application app;
    return &app;
}

bool Application::StartVideo()
{
    const HostOptions& options = GetHostOptions();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool haveX = display && display[0];
    const bool haveWayland = wayland && wayland[0];
    const bool haveDisplay = haveX || haveWayland;
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool driverForced = forced && forced[0];
    const char* const untilStopped = options.frames > 0 ? "" : " until interrupted (--frames N stops it)";
    if ((options.headless || !haveDisplay) && !(driverForced && !options.headless))
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (options.headless)
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        else
        {
            // Otherwise a run without --frames would seem to hang with nothing on screen.
            std::fprintf(stderr, "dicebowl: no display, drawing offscreen%s\n", untilStopped);
        }
    }
    else if (haveX && !haveWayland && !driverForced)
    {
        // X is the only display named: left to itself SDL would go on to Wayland and the console
        // drivers, which print their own complaints, and end offscreen without a word.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // The program has no use for a screensaver block and must not grab the mouse from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const bool wantWindow = !options.headless && haveDisplay;
    const char* const displayName = haveWayland && !haveX ? wayland : display;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (wantWindow && !driverForced && driver && std::strcmp(driver, "offscreen") == 0)
        {
            std::fprintf(stderr, "dicebowl: the display '%s' cannot be reached; drawing offscreen%s\n", displayName,
                         untilStopped);
        }
        return true;
    }
    m_strError = std::string("cannot start video: ") + SDL_GetError();
    // A display that cannot be opened still leaves the offscreen road.
    if (!options.headless)
    {
        if (wantWindow)
        {
            std::fprintf(stderr, "dicebowl: the display '%s' cannot be reached (%s); drawing offscreen%s\n",
                         displayName, SDL_GetError(), untilStopped);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0)
        {
            m_strError.clear();
            return true;
        }
    }
    return false;
}

void Application::HandleWindowEvent(ApplicationDelegate* delegate, int event)
{
    Director* director = Director::GetInstance();
    GLView* view = director->GetOpenGLView();
    switch (event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        if (view && view->RefreshSize())
        {
            delegate->ApplicationScreenSizeChanged(view->GetFramebufferWidth(), view->GetFramebufferHeight());
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!m_bBackground)
        {
            m_bBackground = true;
            m_input.CancelAll();
            delegate->ApplicationDidEnterBackground();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        if (m_bBackground)
        {
            m_bBackground = false;
            delegate->ApplicationWillEnterForeground();
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Fingers cannot stay down while another program has the pointer.
        m_input.CancelAll();
        break;
    default:
        break;
    }
}

bool Application::SaveScreenshot()
{
    const HostOptions& options = GetHostOptions();
    GLView* view = Director::GetInstance()->GetOpenGLView();
    if (options.screenshot.empty() || !view)
    {
        return true;
    }
    std::vector<uint8_t> pixels = view->ReadPixels();
    // The window's alpha channel is whatever the last draw left; a screenshot is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
    }
    if (pixels.empty() || !SavePNG(options.screenshot, pixels.data(), view->GetFramebufferWidth(),
                                   view->GetFramebufferHeight()))
    {
        m_strError = "cannot write the screenshot " + options.screenshot;
        return false;
    }
    return true;
}

int Application::Run(ApplicationDelegate* delegate)
{
    m_strError.clear();
    m_nFrames = 0;
    m_bQuit = false;
    if (!delegate)
    {
        m_strError = "no application";
        return EXIT_LAUNCH_FAILED;
    }
    if (!StartVideo())
    {
        return EXIT_NO_VIDEO;
    }
    delegate->InitGLContextAttrs();
    Director* director = Director::GetInstance();
    const bool launched = delegate->ApplicationDidFinishLaunching();
    if (!director->GetOpenGLView())
    {
        m_strError = GLView::LastError().empty() ? "no OpenGL ES 2.0 view" : GLView::LastError();
        delegate->ApplicationWillTerminate();
        director->End();
        SDL_Quit();
        return GLView::LastErrorIsSize() ? EXIT_BAD_OPTION : EXIT_NO_GL;
    }
    if (!launched)
    {
        if (m_strError.empty())
        {
            m_strError = "the application did not start";
        }
        delegate->ApplicationWillTerminate();
        director->End();
        SDL_Quit();
        return EXIT_LAUNCH_FAILED;
    }

    const HostOptions& options = GetHostOptions();
    int status = EXIT_OK;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    double nextFrame = 0.0;
    while (!m_bQuit)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT)
            {
                m_bQuit = true;
            }
            else if (event.type == SDL_WINDOWEVENT)
            {
                HandleWindowEvent(delegate, event.window.event);
            }
            else
            {
                m_input.HandleEvent(event);
            }
        }
        if (m_bQuit)
        {
            break;
        }
        const double now = (double)(SDL_GetPerformanceCounter() - start) / (double)frequency;
        if (now < nextFrame)
        {
            const double wait = nextFrame - now;
            SDL_Delay((Uint32)(wait * 1000.0) > 0 ? (Uint32)(wait * 1000.0) : 0);
            continue;
        }
        nextFrame = now + director->GetAnimationInterval();
        if (!director->DrawScene(now))
        {
            // Stopped (in the background): wait for events without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        ++m_nFrames;
        if (options.frames > 0 && m_nFrames >= options.frames)
        {
            // The frame is read back before the swap, while the back buffer still holds it.
            if (!SaveScreenshot())
            {
                status = EXIT_SCREENSHOT_FAILED;
            }
            m_bQuit = true;
        }
        director->GetOpenGLView()->SwapBuffers();
    }
    if (status == EXIT_OK && options.frames <= 0 && !options.screenshot.empty())
    {
        // A run ended by closing the window still leaves its screenshot: the last frame drawn
        // is in the front buffer, which SDL cannot read; the next frame would be the same.
        director->DrawScene((double)(SDL_GetPerformanceCounter() - start) / (double)frequency);
        if (!SaveScreenshot())
        {
            status = EXIT_SCREENSHOT_FAILED;
        }
    }
    delegate->ApplicationWillTerminate();
    ShaderCache::GetInstance()->Reset();
    director->End();
    SDL_Quit();
    return status;
}

} // namespace Host
