#include "platform/host/input_script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/file_utils.h"
#include "platform/host/node.h"

namespace Host
{

const char* const InputScript::HEADER = "dicebowl-input";

namespace
{

// A hand-written file of a reasonable game stays far below these; anything larger is a
// mistake (or not a script at all) and is refused instead of being fed for hours.
const size_t MAX_SCRIPT_BYTES = 16u << 20;
const long MAX_FRAME = 100000000L;
const float MAX_COORD = 1.0e6f;

bool ParseWhole(const std::string& word, long& out)
{
    if (word.empty())
    {
        return false;
    }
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

} // namespace

bool InputScript::Parse(const std::string& text, std::string& error)
{
    // A script that fails is not half played.
    const bool ok = ParseLines(text, error);
    if (!ok)
    {
        m_vEvents.clear();
    }
    return ok;
}

bool InputScript::ParseLines(const std::string& text, std::string& error)
{
    m_vEvents.clear();
    m_nNext = 0;
    error.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool haveHeader = false;
    long lastFrame = 0;
    bool down[MAX_FINGERS] = {};
    while (std::getline(in, raw))
    {
        ++lineNo;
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
            if (version != VERSION)
            {
                error = At(lineNo) + "version " + w[1] + " is not known (this program reads version " +
                        std::to_string(VERSION) + ")";
                return false;
            }
            haveHeader = true;
            continue;
        }
        long frame = 0;
        if (!ParseWhole(w[0], frame) || frame < 0 || frame > MAX_FRAME)
        {
            error = At(lineNo) + "\"" + w[0] + "\" is not a frame number (0 to " + std::to_string(MAX_FRAME) + ")";
            return false;
        }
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
        const std::string& verb = w[1];
        const size_t args = w.size() - 2;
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
        else if (verb == "pause" || verb == "resume" || verb == "quit")
        {
            if (args != 0)
            {
                return wrongArgs("no arguments");
            }
            e.kind = verb == "pause" ? ScriptEvent::PAUSE : (verb == "resume" ? ScriptEvent::RESUME : ScriptEvent::QUIT);
            if (e.kind == ScriptEvent::PAUSE)
            {
                // Going to the background lifts every finger.
                for (bool& d : down)
                {
                    d = false;
                }
            }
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
            error = At(lineNo) + "\"" + verb + "\" is not an event (down, move, up, key, pause, resume, screenshot, quit)";
            return false;
        }
        m_vEvents.push_back(e);
    }
    if (!haveHeader)
    {
        error = "the script is empty (it begins with the line \"" + std::string(HEADER) + " " +
                std::to_string(VERSION) + "\")";
        return false;
    }
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error)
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
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && text.size() <= MAX_SCRIPT_BYTES)
    {
        text.append(chunk, n);
    }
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
    if (!Parse(text, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<ScriptEvent> InputScript::TakeDue(int frame)
{
    std::vector<ScriptEvent> due;
    while (m_nNext < m_vEvents.size() && m_vEvents[m_nNext].frame <= frame)
    {
        due.push_back(m_vEvents[m_nNext++]);
    }
    return due;
}

} // namespace Host
