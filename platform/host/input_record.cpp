/*
 * Writes touches, keys, pauses and size changes as lines of a text script that can be replayed.
 * Open comes first, SetFrame then sets the frame and time that Write stamps on each event, and
 * Finish adds the closing quit line and reports the outcome. The header waits until Start, which
 * Write and Finish also call if it has not run yet. Write errors collect in m_bFailed and surface
 * only in Finish's result.
 */
#include "platform/host/input_record.h"

#include <cmath>
#include <cstdlib>

#include "platform/host/node.h"

namespace Host
{

// Finds the shortest text, from 6 digits up, that reads back as the same float: 0.1f stops at once
// as "0.1", a third needs 8 digits as "0.33333334". Nine significant digits are enough for any
// finite float, so the loop ends there.
std::string FormatScriptNumber(float value)
{
    char text[48];
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof(text), "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value)
        {
            break;
        }
    }
    return text;
}

namespace
{

std::string FormatSeconds(double seconds)
{
    char text[48];
    std::snprintf(text, sizeof(text), "@%.3f", seconds);
    return text;
}

std::string FormatPoint(const ScriptEvent& e)
{
    return std::to_string(e.finger) + " " + FormatScriptNumber(e.at.x) + " " + FormatScriptNumber(e.at.y);
}

} // namespace

std::string FormatScriptEvent(const ScriptEvent& e)
{
    std::string line = std::to_string(e.frame) + " ";
    switch (e.kind)
    {
    case ScriptEvent::DOWN:
        line += "down " + FormatPoint(e);
        break;
    case ScriptEvent::MOVE:
        line += "move " + FormatPoint(e);
        break;
    case ScriptEvent::UP:
        line += "up " + FormatPoint(e);
        break;
    case ScriptEvent::CANCEL:
        line += "cancel";
        break;
    case ScriptEvent::SIZE:
        line += "size " + std::to_string(e.width) + " " + std::to_string(e.height);
        break;
    case ScriptEvent::KEY:
        line += "key back";
        break;
    case ScriptEvent::PAUSE:
        line += "pause";
        break;
    case ScriptEvent::RESUME:
        line += "resume";
        break;
    case ScriptEvent::SCREENSHOT:
        line += "screenshot " + e.file;
        break;
    case ScriptEvent::QUIT:
        line += "quit";
        break;
    }
    if (e.time >= 0.0)
    {
        line += " " + FormatSeconds(e.time);
    }
    return line;
}

// Leaves out the line of a field that is unset: zero is a real seed, but in width, height or dice
// it means no value.
std::string FormatScriptSetup(const ScriptSetup& setup)
{
    std::string text;
    if (setup.width > 0 && setup.height > 0)
    {
        text += "window " + std::to_string(setup.width) + " " + std::to_string(setup.height) + "\n";
    }
    if (!setup.language.empty())
    {
        text += "language " + setup.language + "\n";
    }
    if (setup.seed >= 0)
    {
        text += "seed " + std::to_string(setup.seed) + "\n";
    }
    if (setup.dice > 0)
    {
        text += "setting dice " + std::to_string(setup.dice) + " sound " +
                FormatScriptNumber(setup.sound < 0.0f ? 1.0f : setup.sound) + "\n";
    }
    return text;
}

InputRecorder::~InputRecorder()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
    }
}

// Reopening closes a file still open without a quit line, and a successful open starts the event
// count, failure flag and finger map afresh. Nothing is written yet.
bool InputRecorder::Open(const std::string& path, std::string& error)
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
    }
    m_pFile = std::fopen(path.c_str(), "w");
    if (!m_pFile)
    {
        error = path + ": cannot be written";
        return false;
    }
    m_strPath = path;
    m_numEvents = 0;
    m_bFailed = false;
    m_bStarted = false;
    m_fingers.clear();
    return true;
}

void InputRecorder::Start()
{
    if (!m_pFile || m_bStarted)
    {
        return;
    }
    m_bStarted = true;
    ScriptSetup setup;
    if (m_fnSetup)
    {
        m_fnSetup(setup);
    }
    std::string head = std::string(InputScript::HEADER) + " " + std::to_string(InputScript::VERSION) + "\n";
    head += "# Dice Bowl recording: ./run --replay FILE plays it again (--headless to play it offscreen).\n";
    head += FormatScriptSetup(setup);
    head += "# frame  event  arguments  @seconds since the start\n";
    m_bFailed |= std::fputs(head.c_str(), m_pFile) < 0;
    m_bFailed |= std::fflush(m_pFile) != 0;
}

void InputRecorder::SetFrame(int frame, double seconds)
{
    // Flushing at each new frame pushes out the lines of earlier frames, so a crash of the program
    // costs at most what was written since.
    if (m_pFile && frame != m_nFrame)
    {
        m_bFailed |= std::fflush(m_pFile) != 0;
    }
    m_nFrame = frame;
    m_fSeconds = seconds;
}

void InputRecorder::Write(ScriptEvent& e)
{
    if (!m_pFile)
    {
        return;
    }
    // Events before the launch finished (none are expected) still find their header first.
    Start();
    // Whatever frame and time the caller put in e is overwritten with the last SetFrame values.
    e.frame = m_nFrame;
    e.time = m_fSeconds;
    const std::string line = FormatScriptEvent(e) + "\n";
    m_bFailed |= std::fputs(line.c_str(), m_pFile) < 0;
    ++m_numEvents;
}

// Undoes the id mapping of Input::ScriptTouch, so id 8 becomes finger 2 again; ids outside that
// range go through m_fingers. Returns -1 for a finger that is not recorded, and Touch then skips
// the event.
int InputRecorder::ScriptFinger(int id, bool begin)
{
    if (id == Input::ID_MOUSE_FIRST || id == Input::ID_MOUSE_SECOND)
    {
        return id;
    }
    if (id >= Input::ID_SCRIPT_FINGERS && id < Input::ID_SCRIPT_FINGERS + InputScript::MAX_FINGERS - 2)
    {
        return id - Input::ID_SCRIPT_FINGERS + 2;
    }
    auto it = m_fingers.find(id);
    if (it != m_fingers.end())
    {
        return it->second;
    }
    if (!begin)
    {
        // No begin of this finger is on record, so its moves and end are left out as well.
        return -1;
    }
    // A touch screen's finger takes the lowest script finger from 2 up that no other holds.
    for (int f = 2; f < InputScript::MAX_FINGERS; ++f)
    {
        bool used = false;
        for (const auto& entry : m_fingers)
        {
            used |= entry.second == f;
        }
        // With 2 and 3 taken and 2 lifted, the next new finger gets 2 again.
        if (!used)
        {
            m_fingers[id] = f;
            return f;
        }
    }
    if (!m_bWarnedFingers)
    {
        m_bWarnedFingers = true;
        std::fprintf(stderr, "dicebowl: more than %d fingers at once: the extra ones are not recorded\n",
                     InputScript::MAX_FINGERS);
    }
    return -1;
}

void InputRecorder::Touch(Input::Phase phase, int id, Vec2 at)
{
    if (phase == Input::PHASE_CANCELLED)
    {
        return;
    }
    const int finger = ScriptFinger(id, phase == Input::PHASE_BEGAN);
    if (finger < 0)
    {
        return;
    }
    ScriptEvent e;
    e.kind = phase == Input::PHASE_BEGAN ? ScriptEvent::DOWN : (phase == Input::PHASE_MOVED ? ScriptEvent::MOVE : ScriptEvent::UP);
    e.finger = finger;
    e.at = at;
    Write(e);
    if (phase == Input::PHASE_ENDED)
    {
        // Freed only after the line is written, so the number can go to the next finger; mouse and
        // scripted ids have no entry here.
        m_fingers.erase(id);
    }
}

void InputRecorder::WriteKind(ScriptEvent::Kind kind)
{
    ScriptEvent e;
    e.kind = kind;
    Write(e);
}

void InputRecorder::Cancel()
{
    WriteKind(ScriptEvent::CANCEL);
    // Otherwise the numbers of cancelled fingers would stay taken, since Input sends no end for
    // them.
    m_fingers.clear();
}

void InputRecorder::Key(int code)
{
    // The game knows one key; the script format names no other.
    if (code != Layer::KEY_BACK)
    {
        return;
    }
    ScriptEvent e;
    e.kind = ScriptEvent::KEY;
    e.key = code;
    Write(e);
}

void InputRecorder::Pause()
{
    // Going to the background lifts every finger.
    WriteKind(ScriptEvent::PAUSE);
    m_fingers.clear();
}

void InputRecorder::Resize(int width, int height)
{
    ScriptEvent e;
    e.kind = ScriptEvent::SIZE;
    e.width = width;
    e.height = height;
    Write(e);
}

void InputRecorder::Resume()
{
    WriteKind(ScriptEvent::RESUME);
}

bool InputRecorder::Finish(int lastFrame)
{
    if (!m_pFile)
    {
        return !m_bFailed;
    }
    Start();
    m_nFrame = lastFrame;
    WriteKind(ScriptEvent::QUIT);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    m_bFailed |= std::fclose(m_pFile) != 0;
    // Keeps the destructor from closing the file twice and makes later writes do nothing.
    m_pFile = nullptr;
    return !m_bFailed;
}

} // namespace Host
