#pragma once
// Scripted play: a small text file of timed input events that the host feeds through the same
// road as the mouse and the keyboard (Input → layers → app). Tests, bug reports and demos drive
// the real game with it; recorded games are written in the same form.
//
//   dicebowl-input 1
//   # frame  event       arguments
//   0        down        0 270 760      finger 0 down at window point (270, 760)
//   3        move        0 270 600
//   4        up          0 270 420
//   90       screenshot  thrown.png
//   100      key         back
//   120      pause
//   130      resume
//   140      quit
//
// The first line names the format and its version. Every other line is blank, a comment
// ("#" to the end of the line), or one event: the frame it happens before (0 is the first frame
// drawn; frames keep counting while the app is paused), the event's name and its arguments.
// Frames never go backwards. Fingers are 0 to 9: 0 is the mouse's first finger (left button),
// 1 its second (right button), the others touch-screen fingers. Points are window points, as
// the mouse gives them. While a script runs every frame lasts exactly one frame interval
// (1/60 s), so a script plays the same game on every machine.
//
// Version 2 (what --record writes) adds what a game needs to start again exactly, as setup
// lines before the first event:
//
//   dicebowl-input 2
//   window   540 960        window size in points
//   language en             the language the game ran in
//   seed     4711           the random seed the game started from
//   setting  dice 3 sound 1 the saved settings it started from (dice count, sound volume)
//   0        down 0 270 760 @0.000
//   12       cancel         @0.520   every finger lifted at once (the window lost the pointer)
//   40       size 600 900   the window was resized to 600 x 900 points
//
// and lets any event end with "@SECONDS", the wall-clock time since the start of the
// recording at which it happened (a replay in a window waits for it).

#include <string>
#include <vector>

#include "platform/host/geometry.h"

namespace Host
{

struct ScriptEvent
{
    enum Kind
    {
        DOWN,
        MOVE,
        UP,
        KEY,
        PAUSE,
        RESUME,
        SCREENSHOT,
        QUIT,
        CANCEL,
        SIZE,
    };

    int frame = 0;
    Kind kind = QUIT;
    int finger = 0;
    Vec2 at;
    // KEY: the host key code.
    int key = 0;
    // SIZE: the window's new size in points.
    int width = 0;
    int height = 0;
    // SCREENSHOT: the PNG file to write after the frame is drawn.
    std::string file;
    // Line in the script, for messages.
    int line = 0;
    // Seconds since the start of the recording ("@SECONDS"); below 0 when not given.
    double time = -1.0;
};

// The setup lines of a recording; each field keeps its "not given" value when its line is absent.
struct ScriptSetup
{
    int width = 0;
    int height = 0;
    std::string language;
    long seed = -1;
    int dice = 0;
    float sound = -1.0f;
    // Lines of each, for messages (0: absent).
    int seedLine = 0;
};

class InputScript
{
public:
    static const char* const HEADER;
    enum
    {
        VERSION = 2,
        OLDEST_VERSION = 1,
        MAX_FINGERS = 10,
        MAX_SEED = 2147483647,
    };

    // False with error set to "line N: what is wrong" on the first bad line.
    //
    // With problem given, the reading is forgiving where a damaged recording can still be
    // played: a bad event line (a file cut short, a junk line, a frame out of order) ends the
    // events there, its message goes to problem and the events before it are kept. The header
    // and the setup lines must still be right (false and error otherwise).
    bool Parse(const std::string& text, std::string& error, std::string* problem = nullptr);
    // Reads and parses a file; the error names the file.
    bool Load(const std::string& path, std::string& error, std::string* problem = nullptr);

    const ScriptSetup& GetSetup() const { return m_setup; }
    int GetVersion() const { return m_nVersion; }
    // Adds an event after the last one (its frame must not be earlier).
    void Append(const ScriptEvent& event) { m_vEvents.push_back(event); }
    const std::vector<ScriptEvent>& GetEvents() const { return m_vEvents; }
    bool IsEmpty() const { return m_vEvents.empty(); }
    // The events due before frame, in file order; each event is handed out once.
    std::vector<ScriptEvent> TakeDue(int frame);
    bool IsFinished() const { return m_nNext >= m_vEvents.size(); }

    // The wall-clock time of the next event due at frame, if it has one.
    bool GetNextTime(int frame, double& seconds) const;

private:
    // setupFailed: the error lies in the header or the setup, where nothing can be played.
    bool ParseLines(const std::string& text, std::string& error, bool& setupFailed);

    std::vector<ScriptEvent> m_vEvents;
    ScriptSetup m_setup;
    int m_nVersion = 0;
    size_t m_nNext = 0;
};

} // namespace Host
