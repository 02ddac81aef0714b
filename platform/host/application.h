#pragma once
// The host application: starts SDL (a window, or the offscreen driver without a display),
// tells the delegate about launch, background, foreground and size changes, and runs the
// frames until the window closes or the frame budget of the options is spent.

#include <string>

#include "platform/host/input.h"
#include "platform/host/language.h"

namespace Host
{

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual void InitGLContextAttrs() {}
    // False stops the program (exit status 1).
    virtual bool ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidEnterBackground() = 0;
    virtual void ApplicationWillEnterForeground() = 0;
    // Framebuffer pixels.
    virtual void ApplicationScreenSizeChanged(int width, int height) {}
    // Last call of a run, while the GL context is still current.
    virtual void ApplicationWillTerminate() {}
};

class Application
{
public:
    enum ExitCode
    {
        EXIT_OK = 0,
        EXIT_LAUNCH_FAILED = 1,
        EXIT_BAD_OPTION = 2,
        EXIT_NO_VIDEO = 3,
        EXIT_NO_GL = 4,
        EXIT_SCREENSHOT_FAILED = 5,
    };

    static Application* GetInstance();

    // Runs the program with delegate; returns the process exit status.
    int Run(ApplicationDelegate* delegate);
    // Ends the run after the current frame.
    void Quit() { m_bQuit = true; }
    LanguageType GetCurrentLanguage() const { return Host::GetCurrentLanguage(); }
    // Why the last run failed (empty on success).
    const std::string& GetError() const { return m_strError; }
    int GetFramesDrawn() const { return m_nFrames; }
    Input& GetInput() { return m_input; }

private:
    // The browser host drives this object from the page's own callbacks.
    friend struct WebApplication;

    Application() = default;
    bool StartVideo();
    void HandleWindowEvent(ApplicationDelegate* delegate, int event);
    bool SaveScreenshot();

    Input m_input;
    std::string m_strError;
    int m_nFrames = 0;
    bool m_bQuit = false;
    bool m_bBackground = false;
};

} // namespace Host
