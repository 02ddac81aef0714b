/*
 * Turns the text of a scripted or recorded game into a list of input events and hands them out
 * frame by frame. Load reads a file and passes its text to Parse, which runs ParseLines and then
 * decides whether a bad event line fails the script or just ends it early. ParseLines checks the
 * header, then the setup lines, then the events, and keeps enough state to refuse frames that go
 * backwards and fingers that move without being down. Afterwards TakeDue walks the parsed events
 * through m_nNext, and GetNextTime looks at that same position without moving it.
 */
#include "platform/host/input_script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/file_utils.h"
#include "platform/host/host_options.h"
#include "platform/host/node.h"

namespace Host
{

const char* const InputScript::HEADER = "dicebowl-input";

namespace
{

// A hand-written file of a reasonable game stays far below these; anything larger is a
// mistake (or not a script at all) and is refused instead of being fed for hours.
const size_t MAX_SCRIPT_BYTES = 16u << 20;
// Small enough that a checked frame number fits an int, which is what ScriptEvent stores.
const long MAX_FRAME = 100000000L;
const float MAX_COORD = 1.0e6f;

// Accepts a word only when strtol uses all of it, so "12" gives 12 while "12x" and "1.5" are
// refused. out is left untouched on failure.
bool ParseWhole(const std::string& word, long& out)
{
    if (word.empty())
    {
        return false;
    }
    // strtol reports overflow through errno alone and never resets it, so an old value has to be
    // cleared before the call.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
    {
        return false;
    }
    out = v;
    return true;
}

// Works like ParseWhole for a float, and also refuses "nan", "inf" and anything beyond MAX_COORD
// on either side of zero. Negative values pass, so callers that need a narrower range check it
// themselves, as the sound volume does.
bool ParseCoord(const std::string& word, float& out)
{
    if (word.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > MAX_COORD)
    {
        return false;
    }
    out = v;
    return true;
}

// Cuts at the first "#" wherever it stands, even inside a word: "shot#1.png" becomes "shot". A
// file name in a script can therefore not contain one.
std::string StripComment(const std::string& line)
{
    const size_t hash = line.find('#');
    std::string s = hash == std::string::npos ? line : line.substr(0, hash);
    if (!s.empty() && s.back() == '\r')
    {
        s.pop_back();
    }
    return s;
}

std::string At(int line)
{
    return "line " + std::to_string(line) + ": ";
}

// Window sides as the --size option takes them.
bool IsSide(long side)
{
    return side >= HostOptions::MIN_SIDE && side <= HostOptions::MAX_SIDE;
}

// Shared by the messages for "window" and "size", so both quote the limits IsSide really checks.
const std::string SIDES =
    " (" + std::to_string(HostOptions::MIN_SIDE) + " to " + std::to_string(HostOptions::MAX_SIDE) + " each)";

// Negative times are refused because a time below 0 is how ScriptEvent marks an event without one.
bool ParseSeconds(const std::string& word, double& out)
{
    if (word.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // A recording of a year is far more than anyone plays in one go.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0 || v > 3.2e7)
    {
        return false;
    }
    out = v;
    return true;
}

// A setup line of a recording (window, language, seed, setting). setupLine becomes its line
// number when w is one; false with error when it is one but wrong.
bool ParseSetupLine(const std::vector<std::string>& w, int lineNo, bool beforeEvents, ScriptSetup& setup,
                    int& setupLine, std::string& error)
{
    // The caller has already skipped blank lines, so w has at least one word.
    const std::string& key = w[0];
    if (key != "window" && key != "language" && key != "seed" && key != "setting")
    {
        // Not a setup line: setupLine stays 0, which tells ParseLines to go on and read the words
        // as an event.
        return true;
    }
    setupLine = lineNo;
    if (!beforeEvents)
    {
        error = At(lineNo) + "\"" + key + "\" belongs before the first event";
        return false;
    }
    long a = 0;
    long b = 0;
    if (key == "window")
    {
        // The stored width doubles as the mark that a window line was already read; language and
        // dice serve the same way for their lines.
        if (setup.width)
        {
            error = At(lineNo) + "a second window line";
            return false;
        }
        // The word count is tested first, so w[1] and w[2] are not touched on a short line.
        if (w.size() != 3 || !ParseWhole(w[1], a) || !ParseWhole(w[2], b) || !IsSide(a) || !IsSide(b))
        {
            error = At(lineNo) + "\"window\" takes the window size: WIDTH HEIGHT" + SIDES;
            return false;
        }
        setup.width = int(a);
        setup.height = int(b);
    }
    else if (key == "language")
    {
        if (!setup.language.empty())
        {
            error = At(lineNo) + "a second language line";
            return false;
        }
        // plain also ends the loop below at the first character that is not a letter, digit, "-"
        // or "_". "zh-Hant" passes; "en.UTF-8" stops at the dot.
        bool plain = w.size() == 2 && w[1].size() <= 16;
        for (size_t i = 0; plain && i < w[1].size(); ++i)
        {
            const char c = w[1][i];
            plain = std::isalnum((unsigned char)c) || c == '-' || c == '_';
        }
        if (!plain)
        {
            error = At(lineNo) + "\"language\" takes a language code such as en, fr or zh-Hant";
            return false;
        }
        setup.language = w[1];
    }
    else if (key == "seed")
    {
        // Seed 0 is a valid seed, so the line number, which starts at 1, shows whether one was
        // given.
        if (setup.seedLine)
        {
            error = At(lineNo) + "a second seed line";
            return false;
        }
        if (w.size() != 2 || !ParseWhole(w[1], a) || a < 0 || a > InputScript::MAX_SEED)
        {
            error = At(lineNo) + "\"seed\" takes a whole number from 0 to " + std::to_string(InputScript::MAX_SEED);
            return false;
        }
        setup.seed = a;
        setup.seedLine = lineNo;
    }
    else
    {
        float sound = 0.0f;
        if (setup.dice)
        {
            error = At(lineNo) + "a second setting line";
            return false;
        }
        // The two fixed words must stand in this order: "setting dice 3 sound 0.5" gives dice 3
        // and sound 0.5, while "setting sound 0.5 dice 3" is refused.
        if (w.size() != 5 || w[1] != "dice" || w[3] != "sound" || !ParseWhole(w[2], a) || a < 1 || a > 4 ||
            !ParseCoord(w[4], sound) || sound < 0.0f || sound > 1.0f)
        {
            error = At(lineNo) + "\"setting\" takes dice 1 to 4 and a sound volume 0 to 1: dice N sound V";
            return false;
        }
        setup.dice = int(a);
        setup.sound = sound;
    }
    return true;
}

} // namespace

// Without problem, a bad line anywhere makes this false and drops all events. With problem, an
// error after the setup moves from error to problem and the result is true: if the fourth event
// line is bad, the first three stay playable.
bool InputScript::Parse(const std::string& text, std::string& error, std::string* problem)
{
    bool setupFailed = false;
    const bool ok = ParseLines(text, error, setupFailed);
    if (problem)
    {
        problem->clear();
    }
    if (!ok && problem && !setupFailed)
    {
        *problem = error;
        // The call now counts as a success, so the message must not remain in error as well.
        error.clear();
        return true;
    }
    if (!ok)
    {
        // A script that fails is not half played.
        m_vEvents.clear();
    }
    return ok;
}

// Stops at the first bad line and leaves the events before it in m_vEvents; Parse decides whether
// they are kept. Everything from an earlier parse is reset first, including the play position, so
// one object can be used again.
bool InputScript::ParseLines(const std::string& text, std::string& error, bool& setupFailed)
{
    m_vEvents.clear();
    m_setup = ScriptSetup();
    m_nVersion = 0;
    m_nNext = 0;
    error.clear();
    // Stays true until the first line that is neither header nor setup, so an empty script or a
    // wrong header counts as a setup failure.
    setupFailed = true;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool haveHeader = false;
    long lastFrame = 0;
    // Which fingers are down at this point of the script, indexed by finger number.
    bool down[MAX_FINGERS] = {};
    while (std::getline(in, raw))
    {
        ++lineNo;
        // Splitting on white space lets the columns be aligned with any number of blanks or tabs.
        std::istringstream words(StripComment(raw));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
        {
            w.push_back(word);
        }
        if (w.empty())
        {
            continue;
        }
        if (!haveHeader)
        {
            long version = 0;
            if (w[0] != HEADER || w.size() != 2 || !ParseWhole(w[1], version))
            {
                error = At(lineNo) + "an input script begins with the line \"" + HEADER + " " +
                        std::to_string(VERSION) + "\"";
                return false;
            }
            if (version < OLDEST_VERSION || version > VERSION)
            {
                error = At(lineNo) + "version " + w[1] + " is not known (this program reads versions " +
                        std::to_string(OLDEST_VERSION) + " to " + std::to_string(VERSION) + ")";
                return false;
            }
            m_nVersion = int(version);
            haveHeader = true;
            continue;
        }
        int setupLine = 0;
        if (!ParseSetupLine(w, lineNo, m_vEvents.empty(), m_setup, setupLine, error))
        {
            return false;
        }
        if (setupLine)
        {
            continue;
        }
        setupFailed = false;
        double time = -1.0;
        // More than two words are required so that the frame and the event name are never taken
        // for a time. "5 pause @1.25" loses its last word here, but in "5 @1.25" the word stays
        // and is refused as an unknown event.
        if (w.size() > 2 && w.back()[0] == '@')
        {
            if (!ParseSeconds(w.back().substr(1), time))
            {
                error = At(lineNo) + "\"" + w.back() + "\" is not a time (@ and seconds, for example @1.250)";
                return false;
            }
            // The time has to go before the arguments are counted, otherwise "5 pause @1.25" would
            // seem to have one argument.
            w.pop_back();
        }
        long frame = 0;
        if (!ParseWhole(w[0], frame) || frame < 0 || frame > MAX_FRAME)
        {
            error = At(lineNo) + "\"" + w[0] + "\" is not a frame number (0 to " + std::to_string(MAX_FRAME) + ")";
            return false;
        }
        // Equal frames are allowed, so several events can come before the same frame; they keep
        // their file order. TakeDue relies on frames never decreasing, because it stops at the
        // first event that is not due.
        if (frame < lastFrame)
        {
            error = At(lineNo) + "frame " + w[0] + " comes before frame " + std::to_string(lastFrame) +
                    " of an earlier line";
            return false;
        }
        if (w.size() < 2)
        {
            error = At(lineNo) + "an event name is missing after the frame number";
            return false;
        }
        lastFrame = frame;
        ScriptEvent e;
        e.frame = (int)frame;
        e.line = lineNo;
        e.time = time;
        const std::string& verb = w[1];
        const size_t args = w.size() - 2;
        // Always returns false, so a branch can set the message and leave ParseLines in one
        // statement.
        auto wrongArgs = [&](const char* usage) {
            error = At(lineNo) + "\"" + verb + "\" takes " + usage;
            return false;
        };
        if (verb == "down" || verb == "move" || verb == "up")
        {
            if (args != 3)
            {
                return wrongArgs("a finger and a point: FINGER X Y");
            }
            long finger = 0;
            if (!ParseWhole(w[2], finger) || finger < 0 || finger >= MAX_FINGERS)
            {
                error = At(lineNo) + "finger \"" + w[2] + "\" is not 0 to " + std::to_string(MAX_FINGERS - 1);
                return false;
            }
            if (!ParseCoord(w[3], e.at.x) || !ParseCoord(w[4], e.at.y))
            {
                error = At(lineNo) + "\"" + w[3] + " " + w[4] + "\" is not a point";
                return false;
            }
            e.finger = (int)finger;
            e.kind = verb == "down" ? ScriptEvent::DOWN : (verb == "move" ? ScriptEvent::MOVE : ScriptEvent::UP);
            // Each finger must go down, move any number of times and go up, in that order. A
            // second "down" without an "up" between is refused, as is a "move" or "up" for a
            // finger that is not down.
            if (e.kind == ScriptEvent::DOWN && down[finger])
            {
                error = At(lineNo) + "finger " + w[2] + " is already down";
                return false;
            }
            if (e.kind != ScriptEvent::DOWN && !down[finger])
            {
                error = At(lineNo) + "finger " + w[2] + " is not down";
                return false;
            }
            // After "down" and "move" the finger counts as down; after "up" it is free for a new
            // "down".
            down[finger] = e.kind != ScriptEvent::UP;
        }
        else if (verb == "key")
        {
            if (args != 1)
            {
                return wrongArgs("a key name: back");
            }
            if (w[2] != "back")
            {
                error = At(lineNo) + "key \"" + w[2] + "\" is not known (the game has the back key: back)";
                return false;
            }
            e.kind = ScriptEvent::KEY;
            e.key = Layer::KEY_BACK;
        }
        else if (verb == "pause" || verb == "resume" || verb == "quit" || verb == "cancel")
        {
            if (args != 0)
            {
                return wrongArgs("no arguments");
            }
            e.kind = verb == "pause"    ? ScriptEvent::PAUSE
                     : verb == "resume" ? ScriptEvent::RESUME
                     : verb == "cancel" ? ScriptEvent::CANCEL
                                        : ScriptEvent::QUIT;
            // A later "up" for a finger that was down before the pause is therefore an error; it
            // needs a new "down" first.
            if (e.kind == ScriptEvent::PAUSE || e.kind == ScriptEvent::CANCEL)
            {
                // Going to the background lifts every finger.
                for (bool& d : down)
                {
                    d = false;
                }
            }
        }
        else if (verb == "size")
        {
            long width = 0;
            long height = 0;
            if (args != 2 || !ParseWhole(w[2], width) || !ParseWhole(w[3], height) || !IsSide(width) || !IsSide(height))
            {
                return wrongArgs(("the window's new size: WIDTH HEIGHT" + SIDES).c_str());
            }
            e.kind = ScriptEvent::SIZE;
            e.width = int(width);
            e.height = int(height);
        }
        else if (verb == "screenshot")
        {
            if (args != 1)
            {
                return wrongArgs("a file name (no spaces)");
            }
            e.kind = ScriptEvent::SCREENSHOT;
            e.file = w[2];
        }
        else
        {
            error = At(lineNo) + "\"" + verb + "\" is not an event (down, move, up, cancel, key, pause, resume, size, screenshot, quit)";
            return false;
        }
        m_vEvents.push_back(e);
    }
    // Reached when the text holds nothing but blank lines and comments. A header with no events
    // after it is accepted and gives an empty script.
    if (!haveHeader)
    {
        error = "the script is empty (it begins with the line \"" + std::string(HEADER) + " " +
                std::to_string(VERSION) + "\")";
        return false;
    }
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error, std::string* problem)
{
    // Read from where the user stands, not below the resource root.
    FILE* f = FileUtils::IsDirectory(path) ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char chunk[65536];
    size_t n = 0;
    // Reading ends soon after the limit is passed, so a huge file is not loaded whole. The text
    // may overshoot by up to one chunk, which is how the size test below can tell that the file is
    // too large.
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && text.size() <= MAX_SCRIPT_BYTES)
    {
        text.append(chunk, n);
    }
    // Has to be asked before fclose, after which f may no longer be used.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        error = path + ": cannot be read";
        return false;
    }
    if (text.size() > MAX_SCRIPT_BYTES)
    {
        error = path + ": larger than an input script can be";
        return false;
    }
    if (!Parse(text, error, problem))
    {
        error = path + ": " + error;
        return false;
    }
    if (problem && !problem->empty())
    {
        *problem = path + ": " + *problem;
    }
    return true;
}

// False when no event is left, when the next one lies after frame, or when it carries no time;
// seconds is then unchanged. It doesn't consume the event, so it can be asked repeatedly before
// TakeDue.
bool InputScript::GetNextTime(int frame, double& seconds) const
{
    if (m_nNext >= m_vEvents.size() || m_vEvents[m_nNext].frame > frame || m_vEvents[m_nNext].time < 0.0)
    {
        return false;
    }
    seconds = m_vEvents[m_nNext].time;
    return true;
}

std::vector<ScriptEvent> InputScript::TakeDue(int frame)
{
    std::vector<ScriptEvent> due;
    // Takes events of earlier frames too, so none is lost if frames are skipped. With events at
    // frames 0, 3 and 4, a first call for frame 3 returns two and leaves the third.
    while (m_nNext < m_vEvents.size() && m_vEvents[m_nNext].frame <= frame)
    {
        due.push_back(m_vEvents[m_nNext++]);
    }
    return due;
}

} // namespace Host
