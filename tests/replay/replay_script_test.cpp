// Recordings as text: what the recorder writes reads back to the same events and setup, host
// fingers become script fingers, and a damaged recording is refused or kept up to its first
// bad line, with that line named.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/input.h"
#include "platform/host/input_record.h"
#include "platform/host/input_script.h"
#include "platform/host/node.h"

namespace
{

using Host::Input;
using Host::InputRecorder;
using Host::InputScript;
using Host::ScriptEvent;
using Host::ScriptSetup;

// The process id keeps two test runs that share one temporary folder from writing over each
// other's file. Nothing is created here, so the caller removes what it writes.
std::string TempPath(const char* name)
{
    return std::string(::testing::TempDir()) + "/" + name + "_" + std::to_string(getpid());
}

// Reads byte by byte through stream buffer iterators, so blanks and line ends survive. A file that
// cannot be opened gives an empty string, which suits its use in failure messages.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds one expected event. A negative time stands for "no recorded time", which is the default.
// A SIZE event gets no width or height here; the caller must fill them in.
ScriptEvent Event(int frame, ScriptEvent::Kind kind, int finger = 0, float x = 0, float y = 0, double time = -1.0)
{
    ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.finger = finger;
    e.at = Host::Vec2{x, y};
    e.time = time;
    if (kind == ScriptEvent::KEY)
    {
        e.key = Host::Layer::KEY_BACK;
    }
    return e;
}

// Formats a setup and one event of each kind listed below, parses the text and compares the
// fields, so a change to either the writer or the parser that the other does not follow fails
// here.
TEST(ReplayScript, EveryEventAndTheSetupReadBackAsWritten)
{
    ScriptSetup setup;
    setup.width = 540;
    setup.height = 960;
    setup.language = "zh-Hant";
    // The largest signed 32-bit value: a reader that went through float would give back
    // 2147483648, and one with too tight a range check would refuse it.
    setup.seed = 2147483647;
    setup.dice = 3;
    setup.sound = 0.0f;
    // Touch-screen points are fractions of the window: they need more than six digits.
    const std::vector<ScriptEvent> events = {
        Event(0, ScriptEvent::DOWN, 0, 270.0f, 760.0f, 0.0),
        Event(3, ScriptEvent::MOVE, 0, 270.123457f, 599.999939f, 0.05),
        Event(3, ScriptEvent::DOWN, 7, 1.0e-3f, -12.5f, 0.0501),
        Event(4, ScriptEvent::UP, 0, 271.0f, 420.25f, 1234.5),
        Event(4, ScriptEvent::CANCEL),
        Event(5, ScriptEvent::SIZE),
        Event(9, ScriptEvent::KEY, 0, 0, 0, 2.0),
        Event(10, ScriptEvent::PAUSE),
        Event(70, ScriptEvent::RESUME, 0, 0, 0, 9.999),
        Event(71, ScriptEvent::QUIT, 0, 0, 0, 10.0),
    };
    std::string text = "dicebowl-input 2\n" + Host::FormatScriptSetup(setup);
    // Each event is copied, so the size filled in below reaches the text but not the events list.
    // That is why the comparison later uses the literal 600 and 8192.
    for (ScriptEvent e : events)
    {
        if (e.kind == ScriptEvent::SIZE)
        {
            e.width = 600;
            // The upper edge of the accepted range: the damage cases further down refuse a window
            // of 8193, while 8192 has to read back.
            e.height = 8192;
        }
        text += Host::FormatScriptEvent(e) + "\n";
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error << "\n" << text;
    EXPECT_EQ(2, script.GetVersion());
    const ScriptSetup& read = script.GetSetup();
    EXPECT_EQ(540, read.width);
    EXPECT_EQ(960, read.height);
    EXPECT_EQ("zh-Hant", read.language);
    EXPECT_EQ(2147483647, read.seed);
    EXPECT_EQ(4, read.seedLine);
    EXPECT_EQ(3, read.dice);
    EXPECT_EQ(0.0f, read.sound);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(events.size(), script.GetEvents().size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        const ScriptEvent& a = events[i];
        const ScriptEvent& b = script.GetEvents()[i];
        SCOPED_TRACE(Host::FormatScriptEvent(a));
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.kind, b.kind);
        // Only the fields that belong to the event's kind are compared; a size has no finger or
        // point, for example.
        if (a.kind == ScriptEvent::SIZE)
        {
            EXPECT_EQ(600, b.width);
            EXPECT_EQ(8192, b.height);
        }
        if (a.kind == ScriptEvent::DOWN || a.kind == ScriptEvent::MOVE || a.kind == ScriptEvent::UP)
        {
            EXPECT_EQ(a.finger, b.finger);
            // Exact equality is meant. With six significant digits 599.999939 would come back as
            // 600 and 270.123457 as 270.123, and a replayed finger would land slightly elsewhere.
            EXPECT_EQ(a.at.x, b.at.x);
            EXPECT_EQ(a.at.y, b.at.y);
        }
        // Times are written to the millisecond.
        if (a.time < 0.0)
        {
            EXPECT_LT(b.time, 0.0);
        }
        else
        {
            // Half a millisecond is the largest rounding error of three decimals: 0.0501 is
            // written as 0.050 and is off by 0.0001.
            EXPECT_NEAR(a.time, b.time, 0.0005);
        }
    }
    // Whole numbers stay whole on the page.
    EXPECT_EQ("0 down 0 270 760 @0.000", Host::FormatScriptEvent(events[0]));
}

// Drives a recorder through the calls a running game would make, then loads the file with
// InputScript. Of the 13 input calls two are dropped, and Finish adds the quit line, which makes
// the 12 events expected below.
TEST(ReplayScript, TheRecorderWritesWhatTheLayersWereHandedWithItsFrameAndTime)
{
    const std::string path = TempPath("recorder.txt");
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    // The recorder asks for the setup through this callback, so it has to be in place before
    // Start. Dice and sound are left as the recorder hands them over.
    recorder.m_fnSetup = [](ScriptSetup& s) {
        s.width = 300;
        s.height = 400;
        s.language = "fr";
        s.seed = 77;
    };
    recorder.Start();
    // Frame and time set here apply to the events that follow, until the next SetFrame. The down
    // below is therefore expected at frame 5 and 0.25 seconds.
    recorder.SetFrame(5, 0.25);
    // The first mouse id becomes script finger 0, apart from the numbers given to touch-screen
    // fingers, which start at 2 in this test.
    recorder.Touch(Input::PHASE_BEGAN, Input::ID_MOUSE_FIRST, Host::Vec2{10, 20});
    // Two touch-screen fingers take script fingers 2 and 3; when the first lifts, a new one
    // takes 2 again.
    recorder.Touch(Input::PHASE_BEGAN, Input::ID_FINGER_BASE + 40, Host::Vec2{1.5f, 2.5f});
    recorder.SetFrame(6, 0.3);
    recorder.Touch(Input::PHASE_BEGAN, Input::ID_FINGER_BASE + 41, Host::Vec2{3, 4});
    recorder.Touch(Input::PHASE_MOVED, Input::ID_FINGER_BASE + 40, Host::Vec2{5, 6});
    recorder.Touch(Input::PHASE_ENDED, Input::ID_FINGER_BASE + 40, Host::Vec2{5, 6});
    recorder.Touch(Input::PHASE_BEGAN, Input::ID_FINGER_BASE + 42, Host::Vec2{7, 8});
    // A move of a finger it never saw go down is not written.
    recorder.Touch(Input::PHASE_MOVED, Input::ID_FINGER_BASE + 99, Host::Vec2{1, 1});
    recorder.SetFrame(8, 0.4);
    // Finger 0 and both touch-screen fingers are still down at this point; a single cancel line
    // covers them all.
    recorder.Cancel();
    recorder.Key(Host::Layer::KEY_BACK);
    // The game knows no other key; the format names none.
    recorder.Key(12345);
    recorder.Pause();
    recorder.SetFrame(30, 2.0);
    recorder.Resize(600, 900);
    recorder.Resume();
    // Finish writes the closing quit event with the frame it is given, so the last event must be
    // QUIT at frame 31.
    ASSERT_TRUE(recorder.Finish(31));

    InputScript script;
    ASSERT_TRUE(script.Load(path, error)) << error << "\n" << ReadAll(path);
    EXPECT_EQ(77, script.GetSetup().seed);
    EXPECT_EQ("fr", script.GetSetup().language);
    EXPECT_EQ(300, script.GetSetup().width);
    const std::vector<ScriptEvent>& e = script.GetEvents();
    ASSERT_EQ(12u, e.size()) << ReadAll(path);
    EXPECT_EQ(ScriptEvent::DOWN, e[0].kind);
    EXPECT_EQ(0, e[0].finger);
    EXPECT_EQ(5, e[0].frame);
    EXPECT_NEAR(0.25, e[0].time, 1e-9);
    EXPECT_EQ(2, e[1].finger);
    EXPECT_EQ(1.5f, e[1].at.x);
    EXPECT_EQ(3, e[2].finger);
    EXPECT_EQ(6, e[2].frame);
    EXPECT_EQ(ScriptEvent::MOVE, e[3].kind);
    EXPECT_EQ(2, e[3].finger);
    EXPECT_EQ(ScriptEvent::UP, e[4].kind);
    // This is the third touch-screen finger, reusing number 2 that the up just before it freed. If
    // numbers were not given back, it would be 4.
    EXPECT_EQ(2, e[5].finger);
    EXPECT_EQ(ScriptEvent::CANCEL, e[6].kind);
    EXPECT_EQ(8, e[6].frame);
    EXPECT_EQ(ScriptEvent::KEY, e[7].kind);
    EXPECT_EQ(ScriptEvent::PAUSE, e[8].kind);
    EXPECT_EQ(ScriptEvent::SIZE, e[9].kind);
    EXPECT_EQ(600, e[9].width);
    EXPECT_EQ(900, e[9].height);
    EXPECT_EQ(ScriptEvent::RESUME, e[10].kind);
    EXPECT_EQ(30, e[10].frame);
    EXPECT_EQ(ScriptEvent::QUIT, e[11].kind);
    EXPECT_EQ(31, e[11].frame);
    // A failed ASSERT returns before this line, so the recording then stays on disk for a look.
    std::remove(path.c_str());
}

// The folder does not exist, so the file cannot be created. Open has to report that by its result
// and the error text, before anything is recorded.
TEST(ReplayScript, ARecorderThatCannotWriteSaysSo)
{
    InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/x/rec.txt", error));
    EXPECT_NE(std::string::npos, error.find("cannot be written")) << error;
}

// A short recording to damage.
const char* const GOOD = "dicebowl-input 2\n"  // 1
                         "window 270 480\n"    // 2
                         "language en\n"       // 3
                         "seed 42\n"           // 4
                         "setting dice 2 sound 1\n"
                         "30 down 0 135 239 @0.5\n"  // 6
                         "34 up 0 135 239 @0.6\n"    // 7
                         "90 down 0 135 380\n"       // 8
                         "98 move 0 135 360\n"       // 9
                         "105 up 0 138 250\n"        // 10
                         "600 quit\n";               // 11

// Gives lines from to to of GOOD, counted from 1 and both included, each with its line end. A to
// past the last line stops there, and a from greater than to gives an empty string. from must be
// at least 1, since it indexes lines[i - 1].
std::string Lines(int from, int to)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = GOOD; *p; ++p)
    {
        if (*p == '\n')
        {
            lines.push_back(line + "\n");
            line.clear();
        }
        else
        {
            line += *p;
        }
    }
    std::string out;
    for (int i = from; i <= to && i <= (int)lines.size(); ++i)
    {
        out += lines[i - 1];
    }
    return out;
}

TEST(ReplayScript, ADamagedRecordingIsKeptUpToItsFirstBadLineOrRefused)
{
    // One damaged text and what both readings should make of it. An empty message means the text
    // is not damaged, so the strict reading must accept it too.
    struct Case
    {
        const char* what;
        std::string text;
        // Forgiving reading: whether it can be played, the events kept, the message's start.
        bool playable;
        // Checked only when the recording is playable.
        size_t kept;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"whole", GOOD, true, 6, ""},
        {"cut short inside a line", Lines(1, 8) + "98 mo", true, 3, "line 9: \"mo\" is not an event"},
        {"cut short after a frame number", Lines(1, 9) + "110", true, 4, "line 10: an event name is missing"},
        {"cut short inside the arguments", Lines(1, 9) + "105 up 0 13", true, 4, "line 10: \"up\" takes"},
        {"cut short: no quit line", Lines(1, 10), true, 5, ""},
        {"a junk line", Lines(1, 7) + "\x01\x02garbage here\n" + Lines(8, 11), true, 2,
         "line 8: \"\x01\x02garbage\" is not a frame number"},
        {"an event out of order", Lines(1, 8) + "40 move 0 1 1\n" + Lines(9, 11), true, 3,
         "line 9: frame 40 comes before frame 90"},
        {"a window size too small", Lines(1, 7) + "50 size 8 8\n" + Lines(8, 11), true, 2, "line 8: \"size\" takes"},
        {"a bad time", Lines(1, 6) + "33 move 0 135 239 @soon\n" + Lines(7, 11), true, 1,
         "line 7: \"@soon\" is not a time"},
        {"a finger lifted that is not down", Lines(1, 7) + "40 up 0 1 1\n", true, 2, "line 8: finger 0 is not down"},
        {"a setup line after the events", Lines(1, 6) + "seed 5\n" + Lines(7, 11), true, 1,
         "line 7: \"seed\" belongs before the first event"},
        {"the header missing", Lines(2, 11), false, 0, "line 1: an input script begins with the line"},
        {"an unknown version", "dicebowl-input 9\n" + Lines(2, 11), false, 0, "line 1: version 9 is not known"},
        {"a bad seed", Lines(1, 3) + "seed -4\n" + Lines(5, 11), false, 0, "line 4: \"seed\" takes a whole number"},
        {"a seed too large", Lines(1, 3) + "seed 99999999999\n" + Lines(5, 11), false, 0, "line 4: \"seed\" takes"},
        {"two seeds", Lines(1, 4) + "seed 5\n" + Lines(5, 11), false, 0, "line 5: a second seed line"},
        {"a bad window", "dicebowl-input 2\nwindow 0 480\n" + Lines(3, 11), false, 0, "line 2: \"window\" takes"},
        {"a window larger than a window can be", "dicebowl-input 2\nwindow 540 8193\n" + Lines(3, 11), false, 0,
         "line 2: \"window\" takes the window size: WIDTH HEIGHT (16 to 8192 each)"},
        {"a bad setting", Lines(1, 4) + "setting dice 7 sound 1\n" + Lines(6, 11), false, 0,
         "line 5: \"setting\" takes dice 1 to 4"},
        {"a language that is not a code", "dicebowl-input 2\nlanguage ../../etc\n" + Lines(3, 11), false, 0,
         "line 2: \"language\" takes a language code"},
        {"nothing at all", "", false, 0, "the script is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InputScript script;
        std::string error;
        std::string problem;
        // Passing the third argument selects the forgiving reading. A playable text reports its
        // bad line through problem, a refused one through error.
        const bool ok = script.Parse(c.text, error, &problem);
        ASSERT_EQ(c.playable, ok) << error << problem;
        const std::string& message = ok ? problem : error;
        // Position 0 means the message begins with the expected text, so the rest of the wording
        // may change freely.
        EXPECT_EQ(0u, message.find(c.message)) << message;
        if (ok)
        {
            EXPECT_EQ(c.kept, script.GetEvents().size());
            // Setup values survive any later damage. In the row with "seed 5" after the first
            // event, that line must not replace 42.
            EXPECT_EQ(42, script.GetSetup().seed);
            EXPECT_EQ(2, script.GetSetup().dice);
        }
        // The strict reading (--input) refuses every damaged file and keeps nothing.
        InputScript strict;
        std::string strictError;
        const bool strictOk = strict.Parse(c.text, strictError);
        // Without the third argument the same text is read strictly, so it passes exactly when the
        // row expects no message.
        EXPECT_EQ(c.message[0] == '\0', strictOk) << strictError;
        if (!strictOk)
        {
            EXPECT_TRUE(strict.GetEvents().empty());
        }
    }
}

TEST(ReplayScript, AWindowReplayWaitsForTheRecordedTimeOfTheNextDueEvent)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("dicebowl-input 2\nseed 1\n5 down 0 1 1 @0.25\n5 up 0 1 1 @0.5\n9 key back\n", error))
        << error;
    double seconds = 0.0;
    // Nothing is due before frame 5.
    EXPECT_FALSE(script.GetNextTime(4, seconds));
    // Two events are due at frame 5, timed 0.25 and 0.5; the time reported is that of the first
    // one still waiting.
    ASSERT_TRUE(script.GetNextTime(5, seconds));
    EXPECT_DOUBLE_EQ(0.25, seconds);
    // TakeDue hands out both events of the frame and removes them, which leaves the key at frame 9
    // as the next one.
    EXPECT_EQ(2u, script.TakeDue(5).size());
    // An event without a time does not wait.
    EXPECT_FALSE(script.GetNextTime(9, seconds));
    EXPECT_EQ(1u, script.TakeDue(9).size());
    // With every event taken, even a late frame has nothing to wait for.
    EXPECT_FALSE(script.GetNextTime(100, seconds));
}

// A version 1 text without setup lines still parses. The seed stays -1, meaning none was given,
// and events without an @ part get a negative time.
TEST(ReplayScript, VersionOneScriptsStillRead)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("dicebowl-input 1\n0 down 0 1 2\n1 up 0 1 2\n", error)) << error;
    EXPECT_EQ(1, script.GetVersion());
    EXPECT_EQ(-1, script.GetSetup().seed);
    EXPECT_LT(script.GetEvents()[0].time, 0.0);
}

} // namespace
