// Scripted play: what the script reader accepts and refuses (with the line it names), and a
// scripted run that feeds fingers, the back key, pause and resume, screenshots and quit through
// the host's input road on an exact frame clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/application.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"
#include "platform/host/input_script.h"
#include "platform/host/node.h"

namespace
{

using Host::InputScript;
using Host::ScriptEvent;

// Checks the script reader on its own, then plays a script through the real application loop. The
// first three tests parse text or files and look at the events, their hand-out by frame, and the
// error texts. The run at the end gives a parsed script to the Application singleton, whose
// delegate builds a scene with a recording layer. Layer and delegate write into one log owned by
// the delegate, so the order of input, frames, background and foreground can be compared as one
// list. The log pointers must be set before the scene runs, and the script before Run.
TEST(InputScript, ReadsEveryEventWithItsFrameAndArguments)
{
    // The header ends in CRLF and the other lines in LF, so both endings must be accepted. A
    // comment may fill a line or follow an event.
    const std::string text = "dicebowl-input 1\r\n"
                             "# a throw\n"
                             "\n"
                             "0 down 0 270 760   # finger down\n"
                             "3 move 0 270.5 600\n"
                             "3 down 1 100 100\n"
                             "4 up 1 100 90\n"
                             "4 up 0 -20 420\n"
                             "90 screenshot shot.png\n"
                             "100 key back\n"
                             "120 pause\n"
                             "130 resume\n"
                             "7000 down 9 1 2\n"
                             "7001 quit\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    const std::vector<ScriptEvent>& e = script.GetEvents();
    // Eleven event lines remain once the header, the comment line and the blank line are left out.
    ASSERT_EQ(11u, e.size());
    EXPECT_EQ(ScriptEvent::DOWN, e[0].kind);
    EXPECT_EQ(0, e[0].frame);
    EXPECT_EQ(270.0f, e[0].at.x);
    EXPECT_EQ(760.0f, e[0].at.y);
    EXPECT_EQ(4, e[0].line);
    EXPECT_EQ(ScriptEvent::MOVE, e[1].kind);
    EXPECT_EQ(270.5f, e[1].at.x);
    EXPECT_EQ(1, e[2].finger);
    EXPECT_EQ(ScriptEvent::UP, e[4].kind);
    // A point may lie outside the view, since a finger can slide off the edge; it is kept and not
    // clamped.
    EXPECT_EQ(-20.0f, e[4].at.x);
    EXPECT_EQ(ScriptEvent::SCREENSHOT, e[5].kind);
    EXPECT_EQ("shot.png", e[5].file);
    EXPECT_EQ(ScriptEvent::KEY, e[6].kind);
    EXPECT_EQ(Host::Layer::KEY_BACK, e[6].key);
    EXPECT_EQ(ScriptEvent::PAUSE, e[7].kind);
    EXPECT_EQ(ScriptEvent::RESUME, e[8].kind);
    EXPECT_EQ(9, e[9].finger);
    EXPECT_EQ(ScriptEvent::QUIT, e[10].kind);

    // Each frame's events are handed out once, in file order.
    EXPECT_EQ(1u, script.TakeDue(2).size());
    // TakeDue takes what is due up to and including the given frame, not just on it: asking for
    // frame 2 gave the event of frame 0. Here the two events of frame 3 follow.
    const std::vector<ScriptEvent> due = script.TakeDue(3);
    ASSERT_EQ(2u, due.size());
    EXPECT_EQ(ScriptEvent::MOVE, due[0].kind);
    EXPECT_TRUE(script.TakeDue(3).empty());
    // Of the 11 events, 1 and then 2 were taken, so 8 are left; one late call hands out all of
    // them.
    EXPECT_EQ(8u, script.TakeDue(100000).size());
    EXPECT_TRUE(script.IsFinished());
}

TEST(InputScript, RefusesBadLinesNamingTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the script is empty"},
        {"# nothing\n\n", "the script is empty"},
        {"0 down 0 1 1\n", "line 1: an input script begins with the line \"dicebowl-input 2\""},
        {"dicebowl-input\n", "line 1: an input script begins"},
        {"dicebowl-input 3\n", "line 1: version 3 is not known"},
        {"dicebowl-input 1\nx down 0 1 1\n", "line 2: \"x\" is not a frame number"},
        {"dicebowl-input 1\n-1 quit\n", "line 2: \"-1\" is not a frame number"},
        {"dicebowl-input 1\n99999999999 quit\n", "line 2: \"99999999999\" is not a frame number"},
        {"dicebowl-input 1\n5 quit\n4 quit\n", "line 3: frame 4 comes before frame 5"},
        {"dicebowl-input 1\n5\n", "line 2: an event name is missing"},
        {"dicebowl-input 1\n5 jump\n", "line 2: \"jump\" is not an event"},
        {"dicebowl-input 1\n0 down 0 1\n", "line 2: \"down\" takes a finger and a point"},
        {"dicebowl-input 1\n0 down 10 1 1\n", "line 2: finger \"10\" is not 0 to 9"},
        {"dicebowl-input 1\n0 down -1 1 1\n", "line 2: finger \"-1\" is not 0 to 9"},
        {"dicebowl-input 1\n0 down 0 nan 1\n", "line 2: \"nan 1\" is not a point"},
        {"dicebowl-input 1\n0 down 0 1 1e30\n", "line 2: \"1 1e30\" is not a point"},
        {"dicebowl-input 1\n0 down 0 1px 1\n", "line 2: \"1px 1\" is not a point"},
        {"dicebowl-input 1\n0 move 0 1 1\n", "line 2: finger 0 is not down"},
        {"dicebowl-input 1\n0 down 0 1 1\n1 down 0 2 2\n", "line 3: finger 0 is already down"},
        {"dicebowl-input 1\n0 down 0 1 1\n1 pause\n2 up 0 1 1\n", "line 4: finger 0 is not down"},
        {"dicebowl-input 1\n0 key home\n", "line 2: key \"home\" is not known"},
        {"dicebowl-input 1\n0 key\n", "line 2: \"key\" takes a key name"},
        {"dicebowl-input 1\n0 quit now\n", "line 2: \"quit\" takes no arguments"},
        {"dicebowl-input 1\n0 screenshot\n", "line 2: \"screenshot\" takes a file name"},
        {"dicebowl-input 1\n0 screenshot a b\n", "line 2: \"screenshot\" takes a file name"},
    };
    for (const Case& c : cases)
    {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error)) << c.text;
        // A substring is enough here, since some cases give just the start of the message.
        EXPECT_NE(std::string::npos, error.find(c.error)) << "script:\n" << c.text << "\nerror: " << error;
        // Good lines ahead of the bad one leave nothing behind either: in the case with frames 5
        // and 4, the valid quit at frame 5 is dropped too.
        EXPECT_TRUE(script.GetEvents().empty());
    }
}

TEST(InputScript, LoadNamesTheFileInItsErrors)
{
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/nonexistent/in.txt", error));
    EXPECT_EQ("/nonexistent/in.txt: cannot be read", error);
    // A directory exists and may even be opened on Linux, but it has no bytes to read, so this is
    // a different failure from the missing file above.
    EXPECT_FALSE(script.Load("/tmp", error));
    EXPECT_EQ("/tmp: cannot be read", error);
    // The process id keeps test processes that run at the same time from writing each other's
    // file.
    const std::string path = "/tmp/dicebowl-input-test-" + std::to_string(getpid()) + ".txt";
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(path) << "dicebowl-input 1\n3 fly\n";
    }
    EXPECT_FALSE(script.Load(path, error));
    // Compared in full, so adding or renaming an event in the reader means changing this list as
    // well.
    EXPECT_EQ(path + ": line 2: \"fly\" is not an event (down, move, up, cancel, key, pause, resume, size, screenshot, quit)", error);
    {
        std::ofstream(path) << "dicebowl-input 1\n3 quit\n";
    }
    // The same object has failed three times by now; a refused load must not spoil a later good
    // one.
    EXPECT_TRUE(script.Load(path, error)) << error;
    std::remove(path.c_str());
}

// Records what reaches a touch- and key-enabled layer, frame by frame.
class CRecordingLayer : public Host::Layer
{
public:
    // Both switches are needed: a layer with touches or keypad off hears nothing, and the log
    // would hold frames alone.
    bool Init() override
    {
        SetTouchEnabled(true);
        SetKeypadEnabled(true);
        return Host::Layer::Init();
    }
    // Runs once for each frame drawn, so m_numFrames counts drawn frames and falls behind the
    // script's frame numbers after a pause. The note is made before the base class visits the
    // children.
    void Visit(Host::Renderer* renderer, const Host::Mat4& transform, unsigned flags) override
    {
        // The duration is written as a whole number of 1/6000 s so that it can be compared as
        // text. Adding 0.5 rounds: 1/60 s as a float may come out as 99.9999, which the cast alone
        // would cut to 99.
        Note("frame " + std::to_string(m_numFrames++) + " dt " +
             std::to_string((int)(Host::Director::GetInstance()->GetDeltaTime() * 6000.0f + 0.5f)));
        // No frame has a negative clock, so a call that left this value alone would show up in the
        // comparison at the end of the run.
        double clock = -1.0;
        Host::Application::GetInstance()->GetScriptClock(clock);
        m_pClock->push_back(clock);
        Host::Layer::Visit(renderer, transform, flags);
    }
    void OnTouchesBegan(const Host::TouchList& t) override { Touch("began", t); }
    void OnTouchesMoved(const Host::TouchList& t) override { Touch("moved", t); }
    void OnTouchesEnded(const Host::TouchList& t) override { Touch("ended", t); }
    void OnTouchesCancelled(const Host::TouchList& t) override { Touch("cancelled", t); }
    void OnKeyReleased(int code) override { Note("key " + std::to_string(code)); }

    // Writes one entry per touch, so two fingers cancelled in one call still give two lines. The
    // cast drops fractions, which loses nothing for the whole-number points of the script.
    void Touch(const char* what, const Host::TouchList& touches)
    {
        for (const Host::Touch* t : touches)
        {
            Note(std::string(what) + " " + std::to_string(t->GetId()) + " " +
                 std::to_string((int)t->GetLocationInView().x) + "," + std::to_string((int)t->GetLocationInView().y));
        }
    }
    void Note(const std::string& s) { m_pLog->push_back(s); }

    // Both vectors belong to the delegate. They are used without a null check, so they must be set
    // before the layer is first visited or touched.
    std::vector<std::string>* m_pLog = nullptr;
    std::vector<double>* m_pClock = nullptr;
    int m_numFrames = 0;
};

// Stands in for the game: it opens the view, runs a scene with the recording layer and logs the
// two background calls. The test reads its vectors after Run returns, so they live here and not in
// the layer.
class CScriptDelegate : public Host::ApplicationDelegate
{
public:
    bool ApplicationDidFinishLaunching() override
    {
        Host::GLView* view = Host::GLView::Create("Input script test");
        if (!view)
        {
            return false;
        }
        Host::Director::GetInstance()->SetOpenGLView(view);
        Host::Scene* scene = Host::Scene::Create();
        m_pLayer = new CRecordingLayer();
        // Set before Init and RunWithScene, so that no event or frame can find the pointers null.
        m_pLayer->m_pLog = &m_vLog;
        m_pLayer->m_pClock = &m_vClock;
        m_pLayer->Init();
        scene->AddChild(m_pLayer);
        Host::Director::GetInstance()->RunWithScene(scene);
        return true;
    }
    void ApplicationDidEnterBackground() override
    {
        m_vLog.push_back("background");
        // A stopped director draws nothing, which is why script frames 4 and 5 leave no frame
        // lines in the log.
        Host::Director::GetInstance()->StopAnimation();
    }
    void ApplicationWillEnterForeground() override
    {
        m_vLog.push_back("foreground");
        // The first frame after a start counts as one interval. That keeps the dt of the next
        // drawn frame at 100, although the script clock has moved on by three frames.
        Host::Director::GetInstance()->StartAnimation();
    }

    CRecordingLayer* m_pLayer = nullptr;
    std::vector<std::string> m_vLog;
    std::vector<double> m_vClock;
};

TEST(InputScriptRun, EventsTakeTheInputRoadOnAnExactFrameClock)
{
    // The options are global to the process, so a copy is kept to put back after the run.
    Host::HostOptions saved = Host::GetHostOptions();
    Host::GetHostOptions().headless = true;
    // With 0 the frame count does not end the run; the script's quit does.
    Host::GetHostOptions().frames = 0;
    Host::GetHostOptions().screenshot.clear();
    Host::GetHostOptions().width = 64;
    Host::GetHostOptions().height = 96;
    const std::string shot = "/tmp/dicebowl-script-shot-" + std::to_string(getpid()) + ".png";
    // With any earlier file gone, one found at the end must come from this run.
    std::remove(shot.c_str());
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("dicebowl-input 1\n"
                             "1 down 0 10 20\n"
                             "1 down 1 30 40\n"
                             "2 move 0 11 21\n"
                             "2 move 0 11 21\n"
                             "2 down 4 5 5\n"
                             "3 up 0 12 22\n"
                             "3 key back\n"
                             "4 pause\n"
                             "6 resume\n"
                             "7 screenshot " + shot + "\n"
                             "7 quit\n",
                             error))
        << error;
    Host::Application* app = Host::Application::GetInstance();
    app->SetInputScript(script);
    CScriptDelegate delegate;
    const int status = app->Run(&delegate);
    app->ClearInputScript();
    // Put back before the checks below, since the skip and the ASSERT lines leave the test at
    // once.
    Host::GetHostOptions() = saved;
    if (status == Host::Application::EXIT_NO_VIDEO || status == Host::Application::EXIT_NO_GL)
    {
        GTEST_SKIP() << app->GetError();
    }
    ASSERT_EQ(Host::Application::EXIT_OK, status) << app->GetError();
    // Frames 4 and 5 are not drawn (in the background); the cancel lifts fingers 1 and 4. An
    // unchanged move reaches nobody, as with the mouse. dt is in 1/6000 s: 100 is 1/60 s.
    const std::vector<std::string> expected = {
        "frame 0 dt 100", "began 0 10,20", "began 1 30,40", "frame 1 dt 100", "moved 0 11,21", "began 10 5,5",
        "frame 2 dt 100", "ended 0 12,22", "key 6", "frame 3 dt 100", "cancelled 1 30,40", "cancelled 10 5,5",
        "background", "foreground", "frame 4 dt 100", "frame 5 dt 100"};
    // Input comes before the drawing of its frame: the presses of script frame 1 stand between
    // "frame 0" and "frame 1". On pause the fingers are cancelled first and the delegate is told
    // after. Script finger 4 reaches the layer with id 10.
    EXPECT_EQ(expected, delegate.m_vLog);
    // Script frames 0 to 3, 6 and 7 are drawn. The frame that holds the quit still counts.
    EXPECT_EQ(6, app->GetFramesDrawn());
    // The frame clock counts the frames spent in the background too.
    const std::vector<double> clock = {0.0, 1.0 / 60, 2.0 / 60, 3.0 / 60, 6.0 / 60, 7.0 / 60};
    ASSERT_EQ(clock.size(), delegate.m_vClock.size());
    for (size_t i = 0; i < clock.size(); ++i)
    {
        // The index is the drawn frame: entry 4 is script frame 6, so its clock is 6/60.
        EXPECT_DOUBLE_EQ(clock[i], delegate.m_vClock[i]) << "frame " << i;
    }
    std::FILE* f = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(nullptr, f) << "the screenshot of frame 7 was not written";
    unsigned char sig[8] = {};
    EXPECT_EQ(8u, std::fread(sig, 1, 8, f));
    std::fclose(f);
    // A PNG file starts with the byte 0x89 followed by the letters PNG.
    EXPECT_EQ(0x89, sig[0]);
    EXPECT_EQ('P', sig[1]);
    std::remove(shot.c_str());
}

} // namespace
