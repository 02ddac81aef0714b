#pragma once
// The host application: starts SDL (a window, or the offscreen driver without a display),
// tells the delegate about launch, background, foreground and size changes, and runs the
// frames until the window closes or the frame budget of the options is spent.

#include <string>

#include "platform/host/input.h"
#include "platform/host/input_script.h"
#include "platform/host/language.h"

namespace Host
{

class InputRecorder;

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
        EXIT_RECORD_FAILED = 7,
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
    // Plays script during the next run. While it plays, frames are exactly one frame interval
    // apart and, offscreen, are drawn as fast as they can be.
    void SetInputScript(const InputScript& script)
    {
        m_script = script;
        m_bScripted = true;
        m_fScriptClock = 0.0;
    }
    void ClearInputScript() { SetInputScript(InputScript()), m_bScripted = false; }
    // Records the next run into recorder, which must outlive it. A recorded run lives on the
    // frame clock of a scripted one, so that its replay gives the fingers the same times.
    void SetRecorder(InputRecorder* recorder);
    // A replay plays its script alone: the mouse, the keys and the window's focus and
    // minimising do not reach the game, and in a window each event waits for its recorded time.
    void SetReplay(bool replay) { m_bReplay = replay; }
    // Seconds of the scripted run's frame clock; false when no script plays.
    bool GetScriptClock(double& seconds) const
    {
        seconds = m_fScriptClock;
        return m_bScripted;
    }

private:
    // The browser host drives this object from the page's own callbacks.
    friend struct WebApplication;

    Application() = default;
    bool StartVideo();
    void HandleWindowEvent(ApplicationDelegate* delegate, int event);
    bool SaveScreenshot();
    bool SaveScreenshotTo(const std::string& path);
    // Feeds one script event in; quit is set by the quit event, shots collects screenshot files.
    void PlayScriptEvent(ApplicationDelegate* delegate, const ScriptEvent& event, bool& quit,
                         std::vector<std::string>& shots);

    Input m_input;
    std::string m_strError;
    int m_nFrames = 0;
    bool m_bQuit = false;
    bool m_bBackground = false;
    InputScript m_script;
    bool m_bScripted = false;
    double m_fScriptClock = 0.0;
    InputRecorder* m_pRecorder = nullptr;
    bool m_bReplay = false;
};

} // namespace Host
