// Dice Bowl on the desktop: reads the options, points the host at the resource root and runs
// the app in a window, or offscreen when there is no display or --headless is given.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/app_factory.h"
#include "app/host/app_delegate.h"
#include "app/host/replay.h"
#include "app/host/resource_host.h"
#include "app/simulate.h"
#include "engine/core/app_engine.h"
#include "platform/host/application.h"
#include "platform/host/file_utils.h"
#include "platform/host/host_options.h"
#include "platform/host/input_script.h"

namespace
{

// EXIT_USAGE also covers an input script, recording or replay file that cannot be used, not only
// bad options.
enum
{
    EXIT_USAGE = 2,
    EXIT_NO_RESOURCES = 6,
};

// Printed to stdout by --help and to stderr after an option error. The limits here are typed by
// hand, while ParseSize and its message take theirs from HostOptions, so a changed limit has to be
// changed in both places.
const char* const USAGE =
    "Usage: dicebowl [options]\n"
    "\n"
    "Dice Bowl: pick the dice up with a finger (the mouse), drag, let go to throw.\n"
    "\n"
    "Options:\n"
    "  --headless          draw offscreen, with no window (also used when there is no display)\n"
    "  --size WxH          window size in pixels, each side 16 to 8192 (default 540x960, portrait)\n"
    "  --frames N          stop after N frames, N from 1 up (without it: until the window closes)\n"
    "  --screenshot FILE   write the last frame as a PNG file\n"
    "  --input FILE        play the timed events of FILE (scripted play, see docs/input-example.txt)\n"
    "  --record FILE       write the game as it is played to FILE (fingers, keys, seed, settings)\n"
    "  --replay FILE       play a recorded game again exactly: same seed, settings, results and\n"
    "                      last frame; in a window at the recorded pace, offscreen at full speed\n"
    "  --lang CODE         language instead of the locale (en, fr, de, ja, zh_CN, zh_TW, ...)\n"
    "  --resources DIR     resource folder (default: res beside the program)\n"
    "  --verbose           print the host log to stderr\n"
    "  --seed S            start the random generator at S (0 and up) instead of the clock: the\n"
    "                      same seed and the same gestures throw the same dice\n"
    "  --simulate N        throw N times headless on the dice world and report how fair the\n"
    "                      dice are; no window. Repeat it for several series in one report\n"
    "  --dice K            dice per throw of the --simulate before it, 1 to 4 (default 4)\n"
    "  --report FILE       write the --simulate report (Markdown) to FILE, not to stdout\n"
    "  --threads T         --simulate on T threads (default: one per core, at most 8);\n"
    "                      the numbers do not depend on it\n"
    "  --demo NAME         run a demo instead of the game; effects: shadow maps, cascades,\n"
    "                      planar stencil shadows and water, in turn (a click shows the next);\n"
    "                      ui: windows, a scrolling list, a message box and the HUD to try\n"
    "  --help              show this text\n"
    "\n"
    "Controls:\n"
    "  left mouse button        first finger\n"
    "  right mouse button       second finger, follows the mouse while held\n"
    "  Ctrl + left click        park a second finger at that point (click again to lift it)\n"
    "  Escape or Backspace      back\n"
    "\n"
    "Input scripts (--input FILE): the first line is \"dicebowl-input 1\", then one event a line,\n"
    "led by the frame it comes before (0 is the first frame; each frame is 1/60 s):\n"
    "  0   down 0 270 760       finger 0 (the left button; 1 is the second finger) down at x y\n"
    "  3   move 0 270 600       ... moved\n"
    "  4   up 0 270 420         ... lifted: the dice are thrown\n"
    "  90  screenshot out.png   write this frame as PNG\n"
    "  100 key back             the back key\n"
    "  110 pause / resume       the app goes to the background / comes back\n"
    "  120 quit                 end the run\n"
    "\"#\" starts a comment. Offscreen, a script plays as fast as frames are drawn.\n";

// Accepts a whole decimal number from 0 to INT_MAX and leaves out alone on failure. Null, which
// stands for a missing value, is refused like an empty text; "12x" fails because parsing stops at
// the x.
bool ParseInt(const char* text, int& out)
{
    if (!text || !*text)
    {
        return false;
    }
    // strtol reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > INT_MAX)
    {
        return false;
    }
    out = (int)value;
    return true;
}

// Splits at the first x, or at the first X if there is no small one, and writes w and h only when
// both sides pass. "540x960" gives 540 and 960; "540x960x2" fails because its second part is
// "960x2".
bool ParseSize(const char* text, int& w, int& h)
{
    if (!text)
    {
        return false;
    }
    const char* x = std::strchr(text, 'x');
    if (!x)
    {
        x = std::strchr(text, 'X');
    }
    if (!x)
    {
        return false;
    }
    const std::string ws(text, x - text);
    int pw = 0;
    int ph = 0;
    const int lo = Host::HostOptions::MIN_SIDE;
    const int hi = Host::HostOptions::MAX_SIDE;
    if (!ParseInt(ws.c_str(), pw) || !ParseInt(x + 1, ph) || pw < lo || ph < lo || pw > hi || ph > hi)
    {
        return false;
    }
    w = pw;
    h = ph;
    return true;
}

// Takes the folder from the running executable's own path, so the default resources are found from
// any working directory. argv0 is only the fallback.
std::string ProgramFolder(const char* argv0)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    std::string path;
    if (n > 0)
    {
        // readlink writes no terminator, so the length has to come from its result.
        path.assign(buffer, (size_t)n);
    }
    else if (argv0)
    {
        path = argv0;
    }
    const size_t slash = path.rfind('/');
    // "/opt/game/dicebowl" gives "/opt/game". A program directly in the root gives an empty
    // string, which still works once the caller appends "/res". A bare name gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Returns the exit code so that main can print and leave in one statement.
int Usage(const char* message)
{
    std::fprintf(stderr, "dicebowl: %s\n\n%s", message, USAGE);
    return EXIT_USAGE;
}

} // namespace

// Reads all options first, then checks the combinations that depend on more than one, then the
// input script and the resource folder. A simulation ends the program at that point; otherwise
// recording or replay is set up and the app runs. The order lets bad input be reported before a
// window opens.
int main(int argc, char** argv)
{
    // This is the host's shared object, so accepted values need no later hand-over.
    Host::HostOptions& options = Host::GetHostOptions();
    bool resourcesGiven = false;
    std::string inputScript;
    std::string recordFile;
    std::string replayFile;
    bool languageGiven = false;
    bool sizeGiven = false;
    SSimulateOptions simulate;
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Null when the option is the last argument. The next argument is taken as the value even
        // if it looks like an option: "--screenshot --headless" names a file "--headless". Each
        // option that uses it must also advance i, or the value would be read as an option itself.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h")
        {
            // Arguments are handled left to right, so an error before --help is reported instead
            // of the help.
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--headless")
        {
            options.headless = true;
        }
        else if (arg == "--verbose")
        {
            options.verbose = true;
        }
        else if (arg == "--size")
        {
            if (!ParseSize(value, options.width, options.height))
            {
                // At most 40 characters of the rejected value are quoted, which keeps the message
                // within its buffer.
                char message[200];
                std::snprintf(message, sizeof(message),
                              "--size needs WxH with each side from %d to %d pixels, for example 540x960%s%.40s%s",
                              Host::HostOptions::MIN_SIDE, Host::HostOptions::MAX_SIDE, value ? " (not '" : "",
                              value ? value : "", value ? "')" : "");
                return Usage(message);
            }
            // Remembered apart from the numbers because a replay uses the recorded size unless one
            // was given here.
            sizeGiven = true;
            ++i;
        }
        else if (arg == "--frames")
        {
            if (!ParseInt(value, options.frames) || options.frames < 1)
            {
                return Usage("--frames needs a whole number from 1 up (leave it out to run until the window closes)");
            }
            ++i;
        }
        else if (arg == "--screenshot")
        {
            if (!value || !*value)
            {
                return Usage("--screenshot needs a file name");
            }
            options.screenshot = value;
            ++i;
        }
        else if (arg == "--lang")
        {
            if (!value || !*value)
            {
                return Usage("--lang needs a language code");
            }
            options.language = value;
            languageGiven = true;
            ++i;
        }
        else if (arg == "--input")
        {
            if (!value || !*value)
            {
                return Usage("--input needs a file name");
            }
            inputScript = value;
            ++i;
        }
        else if (arg == "--demo")
        {
            // A missing name reaches FindDemo as null, so it has to accept that.
            if (!FindDemo(value))
            {
                // The joined string is a temporary that lives until the end of this statement,
                // long enough for Usage to print it.
                return Usage(("--demo needs one of: " + ListDemos()).c_str());
            }
            options.demo = value;
            ++i;
        }
        else if (arg == "--record" || arg == "--replay")
        {
            if (!value || !*value)
            {
                return Usage((arg + " needs a file name").c_str());
            }
            (arg == "--record" ? recordFile : replayFile) = value;
            ++i;
        }
        else if (arg == "--resources")
        {
            if (!value || !*value)
            {
                return Usage("--resources needs a folder");
            }
            options.resources = value;
            resourcesGiven = true;
            ++i;
        }
        else if (arg == "--seed")
        {
            int seed = 0;
            if (!ParseInt(value, seed))
            {
                return Usage("--seed needs a whole number, 0 or more");
            }
            // The seed goes both to the game and to the simulation, since a later option may still
            // decide which of them runs.
            Vantor3D::CAppEngine::m_nSeedFixed = seed;
            simulate.m_nSeed = seed;
            // A flag is needed because 0 is a valid seed.
            seedGiven = true;
            ++i;
        }
        else if (arg == "--simulate")
        {
            // Each --simulate adds a run, and --dice changes the latest one. "--simulate 100
            // --dice 2 --simulate 50" makes 100 throws with 2 dice, then 50 with the default
            // number.
            SSimulateRun run;
            if (!ParseInt(value, run.m_numThrows) || run.m_numThrows < 1)
            {
                return Usage("--simulate needs a number of throws, 1 or more");
            }
            simulate.m_vRun.push_back(run);
            ++i;
        }
        else if (arg == "--dice")
        {
            int dice = 0;
            if (!ParseInt(value, dice) || dice < 1 || dice > 4)
            {
                return Usage("--dice needs 1, 2, 3 or 4");
            }
            // Without a run there is no last element for back() to return.
            if (simulate.m_vRun.empty())
            {
                return Usage("--dice belongs to a --simulate before it");
            }
            simulate.m_vRun.back().m_numDice = dice;
            ++i;
        }
        else if (arg == "--report")
        {
            if (!value || !*value)
            {
                return Usage("--report needs a file name");
            }
            simulate.m_strReport = value;
            ++i;
        }
        else if (arg == "--threads")
        {
            if (!ParseInt(value, simulate.m_numThreads) || simulate.m_numThreads < 1 || simulate.m_numThreads > 64)
            {
                return Usage("--threads needs a number from 1 to 64");
            }
            ++i;
        }
        else
        {
            return Usage(("unknown option " + arg).c_str());
        }
    }
    // The size and language options stay allowed beside --replay; they override what the recording
    // holds. The check comes after the loop so that the order of the options does not matter.
    if (!replayFile.empty() && (!inputScript.empty() || !recordFile.empty() || seedGiven || !simulate.m_vRun.empty()))
    {
        return Usage("--replay plays a recording alone: it takes its seed from the file and goes with no "
                     "--input, --record, --seed or --simulate");
    }
    // Loaded ahead of the resource checks, so a script error is the first thing reported.
    if (!inputScript.empty())
    {
        Host::InputScript script;
        std::string error;
        if (!script.Load(inputScript, error))
        {
            std::fprintf(stderr, "dicebowl: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        Host::Application::GetInstance()->SetInputScript(script);
    }
    if (!resourcesGiven)
    {
        options.resources = ProgramFolder(argv[0]) + "/res";
    }
    if (!Host::FileUtils::IsDirectory(options.resources))
    {
        std::fprintf(stderr, "dicebowl: resource folder '%s' not found (build it, or give --resources DIR)\n",
                     options.resources.c_str());
        return EXIT_NO_RESOURCES;
    }
    // Simulation returns from this block, ahead of the shader check, so it also runs on a resource
    // folder without shader/.
    if (!simulate.m_vRun.empty())
    {
        if (!seedGiven)
        {
            // The remainder stays below 1000000000, which fits an int, so ParseInt accepts the
            // seed when the printed command is run again.
            simulate.m_nSeed = long(time(nullptr) % 1000000000);
        }
        // The report names the command that makes it again.
        std::string command = "./run";
        // The dice count is written out even when it is the default. Two runs could read "./run
        // --simulate 100 --dice 2 --simulate 50 --dice 4 --seed 7". The thread count is left out
        // because the numbers do not depend on it.
        for (const SSimulateRun& run : simulate.m_vRun)
        {
            command += " --simulate " + std::to_string(run.m_numThrows) + " --dice " + std::to_string(run.m_numDice);
        }
        command += " --seed " + std::to_string(simulate.m_nSeed);
        if (!simulate.m_strReport.empty())
        {
            command += " --report " + simulate.m_strReport;
        }
        simulate.m_strResources = options.resources;
        simulate.m_strCommand = command;
        simulate.m_bVerbose = options.verbose;
        simulate.m_bProgress = true;
        return RunSimulation(simulate);
    }
    // Checked only now because --report may stand before its --simulate on the command line.
    if (!simulate.m_strReport.empty())
    {
        return Usage("--report belongs to --simulate");
    }
    // The render engine cannot start without its shader sources; say so before any window opens.
    if (!Host::FileUtils::IsDirectory(options.resources + "/shader"))
    {
        std::fprintf(stderr, "dicebowl: resource folder '%s' has no shader/ folder (build it, or give --resources DIR)\n",
                     options.resources.c_str());
        return EXIT_NO_RESOURCES;
    }
    // Has to be set before the app runs: ResourceHost sends file reads through this object.
    Host::FileUtils::GetInstance()->SetResourceRoot(options.resources);
    ResourceHost::m_bVerbose = options.verbose;

    // Declared before the delegate, so it is destroyed after it: the scratch save folder of a
    // replay outlasts the run and the delegate. Its destructor also cleans up on the early returns
    // below.
    SReplaySession session;
    std::string replayError;
    std::string replayWarning;
    // Without --seed, -1 asks the session to draw one. Recording and replay never both start, as
    // the check above refuses the pair.
    if (!recordFile.empty() &&
        !session.StartRecording(recordFile, seedGiven ? Vantor3D::CAppEngine::m_nSeedFixed : -1, replayError))
    {
        std::fprintf(stderr, "dicebowl: %s\n", replayError.c_str());
        return EXIT_USAGE;
    }
    if (!replayFile.empty() && !session.StartReplay(replayFile, languageGiven, sizeGiven, replayError, replayWarning))
    {
        std::fprintf(stderr, "dicebowl: %s\n", replayError.c_str());
        return EXIT_USAGE;
    }
    // A warning does not stop the run; the part of the recording that could be read is still
    // played.
    if (!replayWarning.empty())
    {
        std::fprintf(stderr, "dicebowl: %s\n", replayWarning.c_str());
    }

    // Mesa would hand out a newer ES version than asked; the game is held to the 2.0 it targets.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    CAppDelegate delegate;
    Host::Application* app = Host::Application::GetInstance();
    const int status = app->Run(&delegate);
    // The host's own status becomes the exit code, and its error text is printed only when the run
    // failed.
    if (status != Host::Application::EXIT_OK)
    {
        std::fprintf(stderr, "dicebowl: %s\n", app->GetError().c_str());
    }
    else if (options.verbose)
    {
        std::fprintf(stderr, "dicebowl: %d frames\n", app->GetFramesDrawn());
    }
    return status;
}
