#pragma once
// Recording a game: every finger, cancel, key, pause and resume that reaches the app is written
// as it happens, in the scripted-play format (version 2, see input_script.h), with the frame it
// came before and the wall-clock time since the start. The setup lines (window, language, seed,
// settings) come first; a final "quit" names the last frame. Lines are flushed at every frame,
// so a run that dies still leaves everything up to its last frame on disk.

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "platform/host/input.h"
#include "platform/host/input_script.h"

namespace Host
{

// The text of one event line and of the setup lines, as the script reader reads them back.
std::string FormatScriptEvent(const ScriptEvent& event);
std::string FormatScriptSetup(const ScriptSetup& setup);
// A coordinate or time with as few digits as read back to the same float.
std::string FormatScriptNumber(float value);

class InputRecorder : public Input::Observer
{
public:
    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or empties) the file; false with error when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_pFile != nullptr; }
    const std::string& GetPath() const { return m_strPath; }

    // Asked once, when the app has started, for the setup lines (the game knows its language,
    // seed and settings only then).
    std::function<void(ScriptSetup&)> m_fnSetup;
    // Writes the header and the setup lines; called by the host after the launch.
    void Start();
    // The frame the next events come before, and the wall-clock seconds since the start.
    void SetFrame(int frame, double seconds);
    // Host finger ids (Input::ID_*) become script fingers 0 to 9.
    void Touch(Input::Phase phase, int id, Vec2 at);
    void Cancel();
    void Key(int code);
    void Pause();
    void Resume();
    // The window's new size in points.
    void Resize(int width, int height);
    void OnInputTouch(Input::Phase phase, int id, Vec2 at) override { Touch(phase, id, at); }
    void OnInputCancel() override { Cancel(); }
    void OnInputKey(int code) override { Key(code); }
    // Writes "quit" at the last frame and closes the file; false when a write failed.
    bool Finish(int lastFrame);
    // Events written so far.
    int GetNumEvents() const { return m_numEvents; }

private:
    void Write(ScriptEvent& event);
    void WriteKind(ScriptEvent::Kind kind);
    int ScriptFinger(int id, bool begin);

    FILE* m_pFile = nullptr;
    std::string m_strPath;
    int m_nFrame = 0;
    double m_fSeconds = 0.0;
    int m_numEvents = 0;
    bool m_bFailed = false;
    bool m_bStarted = false;
    bool m_bWarnedFingers = false;
    // Touch-screen fingers (ids from Input::ID_FINGER_BASE) and the script finger each has.
    std::map<int, int> m_fingers;
};

} // namespace Host
