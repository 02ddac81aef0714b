// Recording and replaying with the real program: a scripted game recorded and replayed headless
// gives the same throws and the same last frame, byte for byte; a moved release point throws
// differently and still plays; damaged recordings are played as far as they go or refused,
// naming the line, never a crash; a game played with a real mouse in a window under Xvfb
// replays headless to the same throws. The five-throw game of the README runs from
// tests/replay/five_throws.sh (too long for the suite).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{

const std::string PROGRAM = std::string(V3D_BINARY_DIR) + "/dicebowl";
const std::string OUT = std::string(V3D_BINARY_DIR) + "/tests/replay";
// Every file of this process begins with it: ctest runs the tests of this file side by side.
const std::string P = "p" + std::to_string(getpid()) + "_";

struct SRun
{
    // -1 when the program did not exit by itself (a signal: a crash).
    int status = -1;
    std::string log;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The program's own save folder is kept out of the way: every run saves into a test folder,
// an empty one unless data names the folder of an earlier run.
SRun Dicebowl(const std::string& args, const std::string& tag, const std::string& data_ = "")
{
    const std::string log = OUT + "/" + P + tag + ".log";
    const std::string data = OUT + "/" + P + "data_" + (data_.empty() ? tag : data_);
    const std::string cmd = "cd " + OUT + " && " + (data_.empty() ? "rm -rf " + data + " && " : "") +
                            "XDG_DATA_HOME=" + data + " LP_NUM_THREADS=1 " + PROGRAM +
                            " --resources " V3D_RES_DIR " --verbose " + args + " >" + log + " 2>&1";
    const int raw = std::system(cmd.c_str());
    SRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.log = ReadAll(log);
    return r;
}

// The "throw N: faces (count) text" lines of a log, in order.
std::vector<std::string> Throws(const std::string& log)
{
    std::vector<std::string> lines;
    const std::regex line("throw [0-9]+: [^\n]*");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        lines.push_back(it->str());
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
    {
        text += l + "\n";
    }
    return text;
}

// Two throws in a 90 x 160 window: one with four dice, then one die less and the other colour,
// and a throw with three; the window is resized at the end.
const char* const GAME = "dicebowl-input 1\n"
                         "30 down 0 45 80\n"
                         "34 up 0 45 80\n"
                         "90 down 0 45 127\n"
                         "98 move 0 45 120\n"
                         "102 move 0 45.3 107\n"
                         "104 move 0 45.6 93\n"
                         "105 up 0 46 83\n"
                         "700 down 0 47 148\n"
                         "703 up 0 47 148\n"
                         "710 down 0 80 148\n"
                         "713 up 0 80 148\n"
                         "740 down 0 45 127\n"
                         "748 move 0 46 120\n"
                         "752 move 0 46.5 107\n"
                         "754 move 0 47 93\n"
                         "755 up 0 47.5 83\n"
                         "1200 size 100 150\n"
                         "1300 quit\n";

// The game as a recording would hold it, written by hand (no times): the tests that damage or
// edit a recording need no recorded run first. first: only up to the first throw's rest.
std::string HandRecording(bool first, const std::string& setting = "")
{
    std::string events = std::string(GAME).substr(std::string(GAME).find('\n') + 1);
    if (first)
    {
        events = events.substr(0, events.find("700 ")) + "620 quit\n";
    }
    return "dicebowl-input 2\nwindow 90 160\nlanguage en\nseed 4242\n" + setting + events;
}

class ReplayProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { mkdir(OUT.c_str(), 0755); }
    static void TearDownTestSuite() { std::system(("rm -rf " + OUT + "/" + P + "*").c_str()); }

    void SetUp() override
    {
        struct stat st;
        if (stat(PROGRAM.c_str(), &st) != 0)
        {
            GTEST_SKIP() << "dicebowl is not built";
        }
    }
};

TEST_F(ReplayProgram, ARecordedGameReplaysToTheSameThrowsAndTheSameLastFrameEveryTime)
{
    WriteAll(OUT + "/" + P + "game.txt", GAME);
    // A fixed seed, so that the test sees the same throws every time it runs.
    const SRun record = Dicebowl("--headless --size 90x160 --seed 4242 --input " + P + "game.txt --record " + P +
                                     "rec.txt --screenshot " + P + "rec.png",
                                 "record");
    ASSERT_EQ(0, record.status) << record.log;
    ASSERT_EQ(2u, Throws(record.log).size()) << record.log;
    const std::string recording = ReadAll(OUT + "/" + P + "rec.txt");
    EXPECT_EQ(0u, recording.find("dicebowl-input 2\n")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\nwindow 90 160\n")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\nseed 4242\n")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\nlanguage ")) << recording;
    // The test's save folder was empty: the game started from its defaults, without a file.
    EXPECT_EQ(std::string::npos, recording.find("\nsetting ")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\n755 up 0 47.5 83 @")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\n1200 size 100 150 @")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\n1300 quit @")) << recording;

    const std::string recorded = ReadAll(OUT + "/" + P + "rec.png");
    ASSERT_FALSE(recorded.empty());
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE(i);
        const std::string shot = P + "replay" + std::to_string(i) + ".png";
        std::remove((OUT + "/" + shot).c_str());
        const SRun r = Dicebowl("--headless --replay " + P + "rec.txt --screenshot " + shot, "replay" + std::to_string(i));
        ASSERT_EQ(0, r.status) << r.log;
        EXPECT_EQ(Join(Throws(record.log)), Join(Throws(r.log)));
        EXPECT_TRUE(ReadAll(OUT + "/" + shot) == recorded) << "the last frame differs from the recording's";
    }
}

TEST_F(ReplayProgram, TheSameSeedAndFingersThrowTheSameWithOrWithoutASaveFile)
{
    // The first throw of the game as a plain script, looked at while the dice tumble (their
    // spin and the camera's glide are drawn from the seed); the first run writes the save file,
    // the second starts from it. The save's key draws once shifted the throws of one of them.
    const std::string game = std::string(GAME);
    WriteAll(OUT + "/" + P + "first.txt", game.substr(0, game.find("700 ")) + "200 quit\n");
    const SRun fresh =
        Dicebowl("--headless --size 90x160 --seed 777 --input " + P + "first.txt --screenshot " + P + "fresh.png", "fresh");
    ASSERT_EQ(0, fresh.status) << fresh.log;
    struct stat st;
    ASSERT_EQ(0, stat((OUT + "/" + P + "data_fresh/dicebowl/dice.sav").c_str(), &st)) << fresh.log;
    const SRun again = Dicebowl(
        "--headless --size 90x160 --seed 777 --input " + P + "first.txt --screenshot " + P + "again.png", "again", "fresh");
    ASSERT_EQ(0, again.status) << again.log;
    const std::string a = ReadAll(OUT + "/" + P + "fresh.png");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadAll(OUT + "/" + P + "again.png")) << "the dice tumble differently after a start with a save file";
}

TEST_F(ReplayProgram, AReplayTakesTheRecordedLanguageUnlessOneIsGiven)
{
    const SRun record = Dicebowl("--headless --lang zh_TW --frames 3 --record " + P + "lang.txt", "lang");
    ASSERT_EQ(0, record.status) << record.log;
    const std::string recording = ReadAll(OUT + "/" + P + "lang.txt");
    EXPECT_NE(std::string::npos, recording.find("\nlanguage zh-Hant\n")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\nwindow 540 960\n")) << recording;
    EXPECT_NE(std::string::npos, recording.find("\n2 quit @")) << recording;
    const SRun replay = Dicebowl("--headless --replay " + P + "lang.txt", "lang_replay");
    ASSERT_EQ(0, replay.status) << replay.log;
    EXPECT_NE(std::string::npos, replay.log.find(">>> language(zh-Hant)")) << replay.log;
    const SRun other = Dicebowl("--headless --lang fr --replay " + P + "lang.txt", "lang_other");
    ASSERT_EQ(0, other.status) << other.log;
    EXPECT_NE(std::string::npos, other.log.find(">>> language(fr)")) << other.log;
    // A replay takes its seed from the recording: a --seed beside it is a mistake.
    const SRun seeded = Dicebowl("--headless --seed 5 --replay " + P + "lang.txt", "lang_seeded");
    EXPECT_EQ(2, seeded.status) << seeded.log;
}

TEST_F(ReplayProgram, AReplayStartsFromTheRecordedSettingsAndLeavesTheSaveFileAlone)
{
    // One die, sound off: the first throw of the game then throws one die.
    WriteAll(OUT + "/" + P + "one_die.txt", HandRecording(true, "setting dice 1 sound 0\n"));
    // The folder the replay would save into if it used the player's own file.
    const std::string save = OUT + "/" + P + "data_one_die/dicebowl/dice.sav";
    std::remove(save.c_str());
    const SRun r = Dicebowl("--headless --replay " + P + "one_die.txt", "one_die");
    ASSERT_EQ(0, r.status) << r.log;
    const std::vector<std::string> throws = Throws(r.log);
    ASSERT_FALSE(throws.empty()) << r.log;
    EXPECT_NE(std::string::npos, throws[0].find("(1 dice)")) << throws[0];
    struct stat st;
    EXPECT_NE(0, stat(save.c_str(), &st)) << "the replay wrote the player's save file";
}

TEST_F(ReplayProgram, AMovedReleasePointThrowsDifferentlyAndStillPlays)
{
    const std::string original = HandRecording(true);
    std::string edited = original;
    // The throw's speed comes from the last two finger samples before the lift: the last move
    // and the release, put further to the side, send the dice another way.
    const size_t move = edited.find("\n104 move 0 45.6 93\n");
    ASSERT_NE(std::string::npos, move) << edited;
    edited.replace(move, 20, "\n104 move 0 60 93\n");
    const size_t up = edited.find("\n105 up 0 46 83\n");
    ASSERT_NE(std::string::npos, up) << edited;
    edited.replace(up, 16, "\n105 up 0 66 83\n");
    WriteAll(OUT + "/" + P + "original.txt", original);
    WriteAll(OUT + "/" + P + "moved.txt", edited);
    // The original's throw is all that is wanted of it: its first 120 frames.
    const SRun base = Dicebowl("--headless --frames 120 --replay " + P + "original.txt", "original");
    ASSERT_EQ(0, base.status) << base.log;
    const SRun r = Dicebowl("--headless --replay " + P + "moved.txt", "moved");
    ASSERT_EQ(0, r.status) << r.log;
    const std::vector<std::string> throws = Throws(r.log);
    ASSERT_EQ(1u, throws.size()) << r.log;
    // The throw's velocity (logged by the game as it throws) is what the release point moves;
    // the faces may by chance agree.
    const std::regex velocity("throw Dice: \\([^)]*\\)");
    std::smatch a;
    std::smatch b;
    ASSERT_TRUE(std::regex_search(base.log, a, velocity)) << base.log;
    ASSERT_TRUE(std::regex_search(r.log, b, velocity)) << r.log;
    EXPECT_NE(a.str(), b.str());
}

TEST_F(ReplayProgram, DamagedRecordingsPlayAsFarAsTheyGoOrAreRefusedNamingTheLine)
{
    const std::string recording = HandRecording(false);
    const size_t secondThrow = recording.find("\n700 down");
    // Damage right after the tap that opens the dice screen: nothing is thrown before it.
    const size_t afterTap = recording.find("\n90 down");
    const size_t header = recording.find('\n');
    ASSERT_NE(std::string::npos, secondThrow);
    ASSERT_NE(std::string::npos, afterTap);
    struct Case
    {
        const char* tag;
        std::string text;
        int status;
        // In the message; and the throws the replay still makes.
        const char* message;
        size_t throws;
    };
    const std::vector<Case> cases = {
        // Cut inside the line after the first throw: the throw plays and settles.
        {"cut", recording.substr(0, secondThrow + 7), 0, "line 12: \"do\" is not an event", 1},
        {"junk", recording.substr(0, afterTap + 1) + "%%%% junk %%%%\n" + recording.substr(afterTap + 1), 0,
         "line 7: \"%%%%\" is not a frame number", 0},
        {"order", recording.substr(0, afterTap + 1) + "3 move 0 1 1\n" + recording.substr(afterTap + 1), 0,
         "line 7: frame 3 comes before frame 34", 0},
        {"no_header", recording.substr(header + 1), 2, "line 1: an input script begins with the line", 0},
        {"not_recording", GAME, 2, "no seed line", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        const std::string file = P + "damaged_" + c.tag + ".txt";
        WriteAll(OUT + "/" + file, c.text);
        // Where nothing is thrown, the first frames show that it plays.
        const SRun r = Dicebowl(std::string("--headless ") + (c.throws ? "" : "--frames 30 ") + "--replay " + file,
                                std::string("damaged_") + c.tag);
        ASSERT_EQ(c.status, r.status) << r.log;
        EXPECT_NE(std::string::npos, r.log.find(c.message)) << r.log;
        EXPECT_NE(std::string::npos, r.log.find(file + ": ")) << r.log;
        EXPECT_EQ(c.throws, Throws(r.log).size()) << r.log;
        if (c.status == 0)
        {
            // Named by its line, and the replay says where it stops.
            EXPECT_TRUE(std::regex_search(r.log, std::regex(": line [0-9]+: "))) << r.log;
            EXPECT_NE(std::string::npos, r.log.find("no quit line")) << r.log;
        }
    }
}

bool HaveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(ReplayProgram, AGamePlayedInAWindowUnderXvfbReplaysHeadlessToTheSameThrows)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
    {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    const std::string script = OUT + "/" + P + "xvfb_record.sh";
    WriteAll(script,
             "#!/bin/bash\n"
             "set -u\n"
             // Xvfb takes a free display itself and names it: no race with other tests.
             "rm -f \"$4/$5.display\"\n"
             "Xvfb -displayfd 3 -screen 0 600x800x24 -nolisten tcp 3>\"$4/$5.display\" >/dev/null 2>&1 &\n"
             "xvfb=$!\n"
             "app=''\n"
             "trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null' EXIT\n"
             "for i in $(seq 1 100); do [ -s \"$4/$5.display\" ] && break; sleep 0.1; done\n"
             "disp=:$(head -1 \"$4/$5.display\")\n"
             "[ \"$disp\" != : ] || { echo 'Xvfb did not start' >&2; exit 3; }\n"
             "for i in $(seq 1 100); do DISPLAY=$disp xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done\n"
             "cd \"$4\"\n"
             "DISPLAY=$disp XDG_DATA_HOME=\"$4/$5.data\" LP_NUM_THREADS=1 \"$1\" --verbose --size 90x160 "
             "--record \"$5\" --resources \"$2\" 2>\"$3\" &\n"
             "app=$!\n"
             "win=$(DISPLAY=$disp timeout 10 xdotool search --sync --name 'Dice Bowl' | head -1)\n"
             "[ -n \"$win\" ] || { echo 'no window' >&2; exit 4; }\n"
             "x() { DISPLAY=$disp xdotool \"$@\"; }\n"
             "sleep 1\n"
             "x mousemove --window \"$win\" 45 80 click 1\n"
             "sleep 1.5\n"
             "x mousemove --window \"$win\" 45 127 mousedown 1\n"
             "for y in 120 107 93 83; do sleep 0.04; x mousemove --window \"$win\" 46 $y; done\n"
             "x mouseup 1\n"
             "for i in $(seq 1 300); do grep -q 'throw 1:' \"$3\" && break; sleep 0.1; done\n"
             "grep -q 'throw 1:' \"$3\" || { echo 'the throw did not settle' >&2; exit 5; }\n"
             "sleep 0.3\n"
             // Back to the main screen, and the back key there saves and ends the game.
             "x key --window \"$win\" Escape\n"
             "sleep 1\n"
             "x key --window \"$win\" Escape\n"
             "for i in $(seq 1 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done\n"
             "wait $app; status=$?; app=''\n"
             "exit $status\n");
    const std::string log = OUT + "/" + P + "xvfb_app.log";
    const int raw = std::system(("bash " + script + " " + PROGRAM + " " V3D_RES_DIR " " + log + " " + OUT + " " + P + "xvfb.txt").c_str());
    const std::string recordLog = ReadAll(log);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << recordLog;
    const std::vector<std::string> recorded = Throws(recordLog);
    ASSERT_EQ(1u, recorded.size()) << recordLog;
    const std::string recording = ReadAll(OUT + "/" + P + "xvfb.txt");
    EXPECT_NE(std::string::npos, recording.find(" key back @")) << recording;
    EXPECT_NE(std::string::npos, recording.find(" quit @")) << recording;

    const SRun r = Dicebowl("--headless --replay " + P + "xvfb.txt", "xvfb_replay");
    ASSERT_EQ(0, r.status) << r.log;
    EXPECT_EQ(Join(recorded), Join(Throws(r.log))) << recording;
}

} // namespace
