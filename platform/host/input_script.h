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
    };

    int frame = 0;
    Kind kind = QUIT;
    int finger = 0;
    Vec2 at;
    // KEY: the host key code.
    int key = 0;
    // SCREENSHOT: the PNG file to write after the frame is drawn.
    std::string file;
    // Line in the script, for messages.
    int line = 0;
};

class InputScript
{
public:
    static const char* const HEADER;
    enum
    {
        VERSION = 1,
        MAX_FINGERS = 10,
    };

    // False with error set to "line N: what is wrong" on the first bad line.
    bool Parse(const std::string& text, std::string& error);
    // Reads and parses a file; the error names the file.
    bool Load(const std::string& path, std::string& error);

    const std::vector<ScriptEvent>& GetEvents() const { return m_vEvents; }
    bool IsEmpty() const { return m_vEvents.empty(); }
    // The events due before frame, in file order; each event is handed out once.
    std::vector<ScriptEvent> TakeDue(int frame);
    bool IsFinished() const { return m_nNext >= m_vEvents.size(); }

private:
    bool ParseLines(const std::string& text, std::string& error);

    std::vector<ScriptEvent> m_vEvents;
    size_t m_nNext = 0;
};

} // namespace Host
