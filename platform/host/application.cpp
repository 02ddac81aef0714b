#include "platform/host/application.h"

#include "platform/log.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"
#include "platform/host/input_record.h"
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
            if (m_pRecorder)
            {
                m_pRecorder->Resize(int(view->GetFrameSize().width), int(view->GetFrameSize().height));
            }
            delegate->ApplicationScreenSizeChanged(view->GetFramebufferWidth(), view->GetFramebufferHeight());
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!m_bBackground)
        {
            m_bBackground = true;
            m_input.CancelAll();
            if (m_pRecorder)
            {
                m_pRecorder->Pause();
            }
            delegate->ApplicationDidEnterBackground();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        if (m_bBackground)
        {
            m_bBackground = false;
            if (m_pRecorder)
            {
                m_pRecorder->Resume();
            }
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
    if (options.screenshot.empty())
    {
        return true;
    }
    return SaveScreenshotTo(options.screenshot);
}

bool Application::SaveScreenshotTo(const std::string& path)
{
    GLView* view = Director::GetInstance()->GetOpenGLView();
    if (!view)
    {
        return true;
    }
    std::vector<uint8_t> pixels = view->ReadPixels();
    // The window's alpha channel is whatever the last draw left; a screenshot is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
    }
    if (pixels.empty() || !SavePNG(path, pixels.data(), view->GetFramebufferWidth(), view->GetFramebufferHeight()))
    {
        m_strError = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

void Application::PlayScriptEvent(ApplicationDelegate* delegate, const ScriptEvent& event, bool& quit,
                                  std::vector<std::string>& shots)
{
    switch (event.kind)
    {
    case ScriptEvent::DOWN:
        m_input.ScriptTouch(Input::PHASE_BEGAN, event.finger, event.at);
        break;
    case ScriptEvent::MOVE:
        m_input.ScriptTouch(Input::PHASE_MOVED, event.finger, event.at);
        break;
    case ScriptEvent::UP:
        m_input.ScriptTouch(Input::PHASE_ENDED, event.finger, event.at);
        break;
    case ScriptEvent::KEY:
        m_input.ScriptKeyReleased(event.key);
        break;
    case ScriptEvent::PAUSE:
        // The same road as the window being minimised and shown again.
        HandleWindowEvent(delegate, SDL_WINDOWEVENT_MINIMIZED);
        break;
    case ScriptEvent::RESUME:
        HandleWindowEvent(delegate, SDL_WINDOWEVENT_RESTORED);
        break;
    case ScriptEvent::SCREENSHOT:
        shots.push_back(event.file);
        break;
    case ScriptEvent::QUIT:
        quit = true;
        break;
    case ScriptEvent::CANCEL:
        m_input.CancelAll();
        break;
    case ScriptEvent::SIZE:
        // The same road as the window being resized; a window manager may take a moment, and
        // then the window's own size event carries it on.
        if (GLView* view = Director::GetInstance()->GetOpenGLView())
        {
            if (view->GetWindow())
            {
                SDL_SetWindowSize(view->GetWindow(), event.width, event.height);
            }
        }
        HandleWindowEvent(delegate, SDL_WINDOWEVENT_SIZE_CHANGED);
        break;
    }
}

void Application::SetRecorder(InputRecorder* recorder)
{
    m_pRecorder = recorder;
    m_input.SetObserver(recorder);
    if (recorder && !m_bScripted)
    {
        SetInputScript(InputScript());
    }
}

namespace
{

// What a replay takes from the window: closing it and its size; the rest is in the recording.
bool ReplayTakesEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        return true;
    }
    return event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                             event.window.event == SDL_WINDOWEVENT_RESIZED);
}

} // namespace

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
    // Offscreen nobody watches: a script then runs as fast as the frames can be drawn.
    const bool unpaced = m_bScripted && options.headless;
    // An offscreen surface's swap does not wait for the frame: without a finish the driver
    // queues frame after frame (hundreds of megabytes in a few seconds unpaced, and still tens
    // of megabytes paced, whenever a frame takes longer to rasterise than its interval).
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    const bool offscreen = options.headless || (videoDriver && std::strcmp(videoDriver, "offscreen") == 0);
    int tick = 0;
    // The screenshot of a run ended by its frame budget or its script is that frame's own.
    bool endedInFrame = false;
    if (m_pRecorder)
    {
        m_pRecorder->Start();
    }
    while (!m_bQuit)
    {
        if (m_pRecorder)
        {
            m_pRecorder->SetFrame(tick, (double)(SDL_GetPerformanceCounter() - start) / (double)frequency);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (m_bReplay && !ReplayTakesEvent(event))
            {
                continue;
            }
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
        if (!unpaced && now < nextFrame)
        {
            const double wait = nextFrame - now;
            SDL_Delay((Uint32)(wait * 1000.0) > 0 ? (Uint32)(wait * 1000.0) : 0);
            continue;
        }
        double due = 0.0;
        if (m_bReplay && !unpaced && m_script.GetNextTime(tick, due) && now < due)
        {
            // At the recorded pace: the frame waits for its first event's time.
            SDL_Delay((Uint32)((due - now) * 1000.0) < 100 ? (Uint32)((due - now) * 1000.0) : 100);
            continue;
        }
        nextFrame = now + director->GetAnimationInterval();
        bool scriptQuit = false;
        std::vector<std::string> shots;
        if (m_bScripted)
        {
            for (const ScriptEvent& e : m_script.TakeDue(tick))
            {
                PlayScriptEvent(delegate, e, scriptQuit, shots);
            }
            m_fScriptClock = tick * director->GetAnimationInterval();
            ++tick;
        }
        if (!director->DrawScene(m_bScripted ? m_fScriptClock : now))
        {
            if (!shots.empty())
            {
                std::fprintf(stderr, "dicebowl: frame %d was not drawn (paused): no screenshot %s\n", tick - 1,
                             shots.front().c_str());
            }
            if (scriptQuit)
            {
                break;
            }
            // Stopped (in the background): wait for events without spinning.
            if (!unpaced)
            {
                SDL_WaitEventTimeout(nullptr, 100);
            }
            continue;
        }
        ++m_nFrames;
        if (m_nFrames == 1)
        {
            // Start-up timing: what a player waits for before the first picture.
            PlatformLog::Write("--- first frame drawn");
        }
        // The frame is read back before the swap, while the back buffer still holds it.
        for (const std::string& shot : shots)
        {
            if (!SaveScreenshotTo(shot))
            {
                std::fprintf(stderr, "dicebowl: %s\n", m_strError.c_str());
                status = EXIT_SCREENSHOT_FAILED;
            }
        }
        if ((options.frames > 0 && m_nFrames >= options.frames) || scriptQuit)
        {
            if (!SaveScreenshot())
            {
                status = EXIT_SCREENSHOT_FAILED;
            }
            m_bQuit = true;
            endedInFrame = true;
        }
        director->GetOpenGLView()->SwapBuffers();
        if (offscreen)
        {
            glFinish();
        }
    }
    if (status == EXIT_OK && !endedInFrame && !options.screenshot.empty())
    {
        // A run ended by closing the window still leaves its screenshot: the last frame drawn
        // is in the front buffer, which SDL cannot read; the next frame would be the same.
        // On the frame clock it is the next frame's, which is what a replay ends on.
        if (m_bScripted)
        {
            m_fScriptClock = tick * director->GetAnimationInterval();
        }
        director->DrawScene(m_bScripted ? m_fScriptClock
                                        : (double)(SDL_GetPerformanceCounter() - start) / (double)frequency);
        if (!SaveScreenshot())
        {
            status = EXIT_SCREENSHOT_FAILED;
        }
    }
    if (m_pRecorder)
    {
        if (!m_pRecorder->Finish(endedInFrame ? tick - 1 : tick))
        {
            std::fprintf(stderr, "dicebowl: %s: the recording could not be written whole\n",
                         m_pRecorder->GetPath().c_str());
            if (status == EXIT_OK)
            {
                status = EXIT_RECORD_FAILED;
            }
        }
        else
        {
            std::fprintf(stderr, "dicebowl: recorded %d events and %d frames into %s\n", m_pRecorder->GetNumEvents(),
                         endedInFrame ? tick : tick + 1, m_pRecorder->GetPath().c_str());
        }
    }
    delegate->ApplicationWillTerminate();
    ShaderCache::GetInstance()->Reset();
    director->End();
    SDL_Quit();
    return status;
}

} // namespace Host
