// The game through the real program, headless, driven by the input scripts of tests/game/scripts:
// a whole game and the start after it (dice count and sound switch restored from the save),
// pausing, broken save files and folders, a package without a layout or help picture; and the
// real window under Xvfb clicked and dragged with xdotool. Every step's frame is compared with
// its reference in tests/golden/game.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/render/golden_image.h"
#include "tests/support/gl_context.h"
#include "tests/support/xvfb_script.h"

namespace
{

// Run changes into the test's folder before it starts this path, so V3D_BINARY_DIR has to be
// absolute. The same goes for V3D_SOURCE_DIR in SCRIPTS.
const std::string PROGRAM = std::string(V3D_BINARY_DIR) + "/dicebowl";
const std::string SCRIPTS = std::string(V3D_SOURCE_DIR) + "/tests/game/scripts/";

// What one run of the program leaves for a test to check: how it ended, and what it printed on
// stdout and stderr together.
struct SRun
{
    // Stays -1 when the shell started by std::system did not exit normally. A program killed by a
    // signal below that shell usually shows up as 128 plus the signal number instead, so tests
    // compare with 0 rather than look for -1.
    int status = -1;
    std::string log;
};

// A file that cannot be opened reads as an empty string, so a missing log fails the later searches
// in it instead of stopping the test here.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string s = ReadText(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Copies with memcpy because the offset need not be aligned for T. When the value would reach past
// the end the result is zero, and a short file could then pass for a stored 0, which is why the
// tests assert the size first.
template <typename T> T At(const std::vector<uint8_t>& b, size_t offset)
{
    T v{};
    if (offset + sizeof(T) <= b.size())
    {
        std::memcpy(&v, b.data() + offset, sizeof(T));
    }
    return v;
}

// Gives each test its own folder and data home, so a save written by one test cannot be read by
// another. Runs within one test do share the home, and the restart test depends on that.
class GameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st;
        ASSERT_EQ(0, stat(PROGRAM.c_str(), &st)) << "dicebowl is not built";
        char pattern[] = "/tmp/dicebowl-e2e-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_strDir = pattern;
        m_strHome = m_strDir + "/home";
        mkdir(m_strHome.c_str(), 0755);
    }
    void TearDown() override
    {
        // After a failure the folder stays, with its log, frames and save to look at. This also
        // keeps the rm from running with an empty name when SetUp stopped before the folder was
        // made.
        if (!HasFailure())
        {
            std::system(("rm -rf '" + m_strDir + "'").c_str());
        }
    }

    // The program in the test's folder with its own data home (env replaces that setting);
    // extra options after the script.
    SRun Run(const std::string& script, const std::string& extra = "", const std::string& env = "")
    {
        const std::string log = m_strDir + "/run.log";
        // The text goes to the env command, so it can be an assignment or options such as -u HOME.
        // It replaces the default completely: such a run no longer uses m_strHome, and SavePath
        // does not point at its save.
        const std::string settings = env.empty() ? "XDG_DATA_HOME='" + m_strHome + "'" : env;
        // The cd matters because scripts name their screenshots without a folder, and ExpectFrame
        // looks for them in m_strDir. Paths are put in single quotes, so they must not contain one
        // themselves. The log is overwritten by each run.
        const std::string cmd = "cd '" + m_strDir + "' && env " + settings + " '" +
                                PROGRAM + "' --headless --verbose --size 180x320 --resources '" + V3D_RES_DIR +
                                "' --input '" + SCRIPTS + script + "' " + extra + " >'" + log + "' 2>&1";
        SRun r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.log = ReadText(log);
        return r;
    }

    // The assertion inside leaves this helper and not the test, so one missing picture is reported
    // and the caller goes on to the next step.
    void ExpectFrame(const std::string& shot, const std::string& golden)
    {
        SImageRGBA image;
        ASSERT_TRUE(ReadPNG(m_strDir + "/" + shot, image.m_vPixel, image.m_nWidth, image.m_nHeight))
            << shot << " was not written";
        const SGoldenResult result = CompareWithGolden(image, "game/" + golden, 10, 0.004);
        EXPECT_TRUE(result.m_bMatch) << golden << ": " << result.m_strMessage;
    }

    // Matches the default settings of Run, where XDG_DATA_HOME is m_strHome.
    std::string SavePath() const { return m_strHome + "/dicebowl/dice.sav"; }

    std::string m_strDir;
    std::string m_strHome;
};

TEST_F(GameProgramTest, AWholeGameAndTheStartAfterIt)
{
    const SRun play = Run("play.txt");
    ASSERT_EQ(0, play.status) << play.log;
    EXPECT_NE(std::string::npos, play.log.find(">>> language(en)")) << play.log;
    // The throw was flung from the finger's route and came to a result the world read.
    EXPECT_NE(std::string::npos, play.log.find("second, (")) << play.log;
    const size_t result = play.log.find("result: ");
    ASSERT_NE(std::string::npos, result) << play.log;
    EXPECT_NE(std::string::npos, play.log.find("back key: saved, leaving")) << play.log;
    for (const char* step : {"play_01_main", "play_02_dice", "play_03_held", "play_04_flung", "play_05_result",
                             "play_06_two_blue", "play_07_back_main", "play_08_sound_off"})
    {
        ExpectFrame(std::string(step) + ".png", std::string(step) + ".png");
    }
    const std::vector<uint8_t> save = ReadBytes(SavePath());
    // 192 bytes are one record of 160 and the settings block of 32 behind it.
    ASSERT_EQ(192u, save.size());
    // Offsets count from the settings block at 160: the dice count lies 4 bytes in, at 164, and
    // the sound volume 12 bytes in, at 172. A volume of 0 is the sound switched off in the last
    // step of the script.
    EXPECT_EQ(2, At<int32_t>(save, 164));
    EXPECT_EQ(0.0f, At<float>(save, 172));

    // Uses the same data home, so this start reads the save that was just checked. Its frames
    // therefore depend on the first run having finished and saved.
    const SRun restart = Run("restart.txt");
    ASSERT_EQ(0, restart.status) << restart.log;
    for (const char* step : {"restart_01_main", "restart_02_dice", "restart_03_help", "restart_04_main"})
    {
        ExpectFrame(std::string(step) + ".png", std::string(step) + ".png");
    }
}

TEST_F(GameProgramTest, GoingToTheBackgroundSavesTheSettingsOfThatMoment)
{
    const SRun run = Run("pause.txt");
    ASSERT_EQ(0, run.status) << run.log;
    const std::vector<uint8_t> save = ReadBytes(SavePath());
    ASSERT_EQ(192u, save.size());
    // Both expected values differ from the zero that At returns for data that is too short, so
    // they must have come from the file.
    EXPECT_EQ(2, At<int32_t>(save, 164));
    EXPECT_EQ(1.0f, At<float>(save, 172));
}

TEST_F(GameProgramTest, BrokenSaveFilesAndFoldersNeverStopTheGame)
{
    std::vector<uint8_t> junk(1 << 20);
    for (size_t i = 0; i < junk.size(); ++i)
    {
        // A fixed formula gives the same junk in every run. The product is shifted first and then
        // cut to its low byte: indexes 0, 1 and 2 give 0, 187 and 119 where size_t has 64 bits.
        // The first byte is 0, so the junk cannot start with the DICE tag.
        junk[i] = (uint8_t)(i * 2654435761u >> 13);
    }
    // Holds just the two tags and zeros. It is not tried itself but is the base from which the
    // broken variants are made.
    std::vector<uint8_t> good(192, 0);
    std::memcpy(good.data(), "DICE", 4);
    std::memcpy(good.data() + 160, "_set", 4);
    std::vector<uint8_t> wrongTag = good;
    std::memcpy(wrongTag.data(), "DICF", 4);
    // 170 bytes end inside the settings block: its tag (160 to 163) and dice count (164 to 167)
    // are complete, and two bytes of the following value remain.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 170);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"junk", junk}, {"wrong tag", wrongTag}, {"cut in the settings", cut}};
    for (const Case& c : cases)
    {
        // The first case needs the folder because the program has not run yet. In later cases it
        // already exists and the failing call does no harm.
        mkdir((m_strHome + "/dicebowl").c_str(), 0755);
        {
            // The block closes the stream, which puts the bytes in the file before the program
            // starts. Truncating removes the save that the previous case left behind.
            std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), (std::streamsize)c.bytes.size());
        }
        const SRun run = Run("bad_start.txt");
        EXPECT_EQ(0, run.status) << c.what << "\n" << run.log;
        // A handled touch in the log shows that the game got past loading and reacted to input,
        // which the exit status alone would not show.
        EXPECT_NE(std::string::npos, run.log.find("OnTouchUp(")) << c.what;
        // Whatever was there, the back key's save leaves a file the next start can read.
        const std::vector<uint8_t> after = ReadBytes(SavePath());
        // A lower bound, because the rule checked here is that a record stands first with the
        // settings right behind it. It has to be an assertion: the comparisons below read up to
        // byte 164.
        ASSERT_GE(after.size(), 192u) << c.what;
        EXPECT_EQ(0, std::memcmp(after.data(), "DICE", 4)) << c.what;
        EXPECT_EQ(0, std::memcmp(after.data() + 160, "_set", 4)) << c.what;
    }

    // No folder can be made for the save: the game plays without saving and says so once.
    const std::string blocker = m_strDir + "/not-a-folder";
    {
        // A regular file in the place of the data home makes creating a folder below it fail even
        // for root, which taking away permissions would not.
        std::ofstream(blocker) << "x";
    }
    SRun run = Run("bad_start.txt", "", "XDG_DATA_HOME='" + blocker + "'");
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("playing without saving")) << run.log;
    // Neither variable: the same, and nothing is written at the filesystem root.
    run = Run("bad_start.txt", "", "-u XDG_DATA_HOME -u HOME");
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("playing without saving")) << run.log;
    // An empty folder name joined with the file name would give exactly this path.
    EXPECT_NE(0, access("/dice.sav", F_OK));
}

TEST_F(GameProgramTest, APackageWithoutTheDiceLayoutOrHelpPictureStillPlays)
{
    // A resource root like the real one whose package lacks the dice screen's layout and the
    // English help picture.
    const std::string res = m_strDir + "/res";
    // Links everything except the pack folder to the real resources, unpacks the tar, removes two
    // files and packs the rest again. The sed calls turn each file into name=path, so ui/a.png
    // becomes ui/a.png= followed by its full path. The steps are joined with &&, and rm has no -f,
    // so the setup fails if the package ever stops containing either file.
    const std::string cmd = "mkdir -p '" + res + "/data_dice/pack' && ln -s '" V3D_RES_DIR "/shader' '" + res +
                            "/shader' && for f in '" V3D_RES_DIR "'/data_dice/*; do [ \"$(basename \"$f\")\" = pack ] || "
                            "ln -s \"$f\" '" + res + "/data_dice/'; done && mkdir '" + m_strDir + "/x' && tar xf '" V3D_RES_DIR
                            "/data_dice/pack/model_ui.tar' -C '" + m_strDir + "/x' && rm '" + m_strDir + "/x/ui/dice.ui2' '" +
                            m_strDir + "/x/ui/help_en.png' && cd '" + m_strDir + "/x' && find . -type f | sed 's|^\\./||' | "
                            "sort | sed \"s|.*|&=$PWD/&|\" | xargs '" V3D_BINARY_DIR "/tools/dicegen/dicegen' tar '" + res +
                            "/data_dice/pack/model_ui.tar'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    const std::string script = m_strDir + "/missing.txt";
    {
        // Run takes its scripts from SCRIPTS, so this one is written here and started by its own
        // command below. The tap at 90 159 is the spot the Xvfb test clicks for "Normal Dice", and
        // the upward drag from 225 to 200 follows on the dice screen.
        std::ofstream(script) << "dicebowl-input 1\n"
                                 "5 down 0 90 159\n6 up 0 90 159\n"
                                 "12 down 0 90 225\n13 move 0 90 213\n14 up 0 90 200\n"
                                 "16 screenshot missing_dice.png\n"
                                 "18 key back\n"
                                 "20 down 0 121 206\n21 up 0 121 206\n"
                                 "30 screenshot missing_help.png\n"
                                 "32 key back\n40 quit\n";
    }
    const std::string log = m_strDir + "/missing.log";
    const std::string run = "cd '" + m_strDir + "' && env XDG_DATA_HOME='" + m_strHome + "' '" + PROGRAM +
                            "' --headless --verbose --size 180x320 --resources '" + res + "' --input '" + script +
                            "' >'" + log + "' 2>&1";
    const int raw = std::system(run.c_str());
    const std::string text = ReadText(log);
    ASSERT_TRUE(WIFEXITED(raw)) << text;
    EXPECT_EQ(0, WEXITSTATUS(raw)) << text;
    // The log has to name each missing file, so leaving them out is noticed and not passed over in
    // silence.
    EXPECT_NE(std::string::npos, text.find("dice.ui2")) << text;
    EXPECT_NE(std::string::npos, text.find("help_en.png")) << text;
    SImageRGBA image;
    // These frames have no reference. The test asks just that both screens were drawn and written
    // as readable pictures.
    EXPECT_TRUE(ReadPNG(m_strDir + "/missing_dice.png", image.m_vPixel, image.m_nWidth, image.m_nHeight));
    EXPECT_TRUE(ReadPNG(m_strDir + "/missing_help.png", image.m_vPixel, image.m_nWidth, image.m_nHeight));
}

TEST_F(GameProgramTest, UnderXvfbADragOnTheTableThrowsAndTheBackKeyClosesTheDiceScreen)
{
    // A machine without these tools skips the test instead of failing it.
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("import"))
    {
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import missing";
    }
    const std::string script = m_strDir + "/xvfb_throw.sh";
    {
        std::ofstream s(script);
        // Arguments are the program, the resources, the log, the screenshot and the data home, in
        // that order. The display in $disp comes from XvfbScriptStart. Exit codes tell the
        // failures apart: 4 for no window, 5 for no result after 300 waits of 0.1 seconds, 6 for
        // no screenshot. The picture is taken before Escape, while the result is still showing.
        s << "#!/bin/bash\n"
             "set -u\n"
             "log=$3; shot=$4\n"
          << XvfbScriptStart("300x400x24")
          << "DISPLAY=$disp XDG_DATA_HOME=\"$5\" \"$1\" --verbose --size 180x320 --resources \"$2\" 2>\"$log\" &\n"
             "app=$!\n"
             "win=$(DISPLAY=$disp timeout 10 xdotool search --sync --name 'Dice Bowl' | head -1)\n"
             "[ -n \"$win\" ] || { echo 'no window' >&2; exit 4; }\n"
             "sleep 0.5\n"
             // "Normal Dice".
             "DISPLAY=$disp xdotool mousemove --window \"$win\" 90 159 click 1\n"
             "sleep 1.2\n"
             // Press on the table, drag up, release while moving.
             "DISPLAY=$disp xdotool mousemove --window \"$win\" 90 240 mousedown 1\n"
             "for y in 235 230 224 217 210; do DISPLAY=$disp xdotool mousemove --window \"$win\" 90 $y; sleep 0.02; done\n"
             "DISPLAY=$disp xdotool mouseup 1\n"
             "for i in $(seq 1 300); do grep -q 'result: ' \"$log\" && break; sleep 0.1; done\n"
             "grep -q 'result: ' \"$log\" || { echo 'no result' >&2; exit 5; }\n"
             "sleep 0.5\n"
             "DISPLAY=$disp import -window \"$win\" \"$shot\" || exit 6\n"
             "DISPLAY=$disp xdotool key --window \"$win\" Escape\n"
             "sleep 1.0\n"
             "kill $app 2>/dev/null; wait $app 2>/dev/null\n"
             "exit 0\n";
    }
    const std::string log = m_strDir + "/xvfb_app.log";
    const std::string shot = m_strDir + "/xvfb_result.png";
    const std::string cmd = "bash '" + script + "' '" + PROGRAM + "' '" V3D_RES_DIR "' '" + log + "' '" + shot + "' '" +
                            m_strHome + "' >'" + m_strDir + "/xvfb.out' 2>&1";
    const int raw = std::system(cmd.c_str());
    const std::string text = ReadText(log);
    // The script's own messages go to xvfb.out and the program's to the log, so both are printed
    // on failure.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadText(m_strDir + "/xvfb.out") << "\n" << text;
    EXPECT_NE(std::string::npos, text.find("second, (")) << text;
    // The back key closed the dice screen: the main screen came back.
    const size_t back = text.find("OnKeyReleased(6)");
    ASSERT_NE(std::string::npos, back) << text;
    // The search starts at the key release, so a line from the main screen shown at start-up does
    // not count.
    EXPECT_NE(std::string::npos, text.find("analytics screen: Main", back)) << text;
    // The result label is on the screen: bright yellow text in the upper middle.
    SImageRGBA image;
    ASSERT_TRUE(ReadPNG(shot, image.m_vPixel, image.m_nWidth, image.m_nHeight));
    int yellow = 0;
    // Integer bounds of the area searched: for a 180x320 picture, rows 40 to 92 and columns 45 to
    // 134.
    for (int y = image.m_nHeight * 6 / 48; y < image.m_nHeight * 14 / 48; ++y)
    {
        for (int x = image.m_nWidth / 4; x < image.m_nWidth * 3 / 4; ++x)
        {
            const uint8_t* p = &image.m_vPixel[((size_t)y * image.m_nWidth + x) * 4];
            // Each comparison adds 0 or 1. Yellow means strong red and green with little blue,
            // which leaves out white text, whose blue is high as well.
            yellow += p[0] > 200 && p[1] > 200 && p[2] < 80;
        }
    }
    EXPECT_GT(yellow, 50) << shot;
}

} // namespace
