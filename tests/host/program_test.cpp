// The dicebowl program as a user runs it: headless frames with a screenshot, bad options and
// a missing resource root, and a real window under Xvfb that takes a synthetic click.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/host_options.h"
#include "tests/support/gl_context.h"
#include "tests/support/xvfb_script.h"

namespace
{

const std::string PROGRAM = std::string(V3D_BINARY_DIR) + "/dicebowl";
const std::string OUT = std::string(V3D_BINARY_DIR) + "/tests/host";

struct SRun
{
    int status = -1;
    std::string err;
};

// Runs a shell command line with stderr (and stdout when asked) captured to a file.
SRun RunShell(const std::string& args, const std::string& tag, bool withStdout = false)
{
    const std::string errFile = OUT + "/" + tag + ".stderr";
    const std::string cmd = args + (withStdout ? " 2>" + errFile + " 1>&2" : " >/dev/null 2>" + errFile);
    SRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return r;
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st;
        if (stat(PROGRAM.c_str(), &st) != 0)
        {
            GTEST_SKIP() << "dicebowl is not built";
        }
    }
};

TEST_F(ProgramTest, HeadlessRunWritesTheLastFrame)
{
    const std::string png = OUT + "/headless.png";
    std::remove(png.c_str());
    const SRun r = RunShell(PROGRAM + " --headless --frames 30 --screenshot " + png + " --resources " V3D_RES_DIR,
                       "headless");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPNG(png, rgba, w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Opaque, and not the black of an undrawn frame.
    const uint8_t* centre = &rgba[((size_t)(h / 2) * w + w / 2) * 4];
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 30);
}

TEST_F(ProgramTest, SizeOptionAndVerboseLog)
{
    const std::string png = OUT + "/small.png";
    const SRun r = RunShell(PROGRAM + " --headless --size 300x200 --frames 2 --verbose --screenshot " + png +
                           " --resources " V3D_RES_DIR,
                       "small");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPNG(png, rgba, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_NE(r.err.find("SetFBO_OS: frame(0), render(0), (300x200)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 frames"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, HelpListsTheOptions)
{
    const SRun r = RunShell(PROGRAM + " --help", "help", true);
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--size", "--frames", "--screenshot", "--lang", "--resources",
                               "--verbose", "--help"})
    {
        EXPECT_NE(r.err.find(option), std::string::npos) << option;
    }
    // The limits the parser holds the options to.
    const std::string sides = std::to_string(Host::HostOptions::MIN_SIDE) + " to " +
                              std::to_string(Host::HostOptions::MAX_SIDE);
    EXPECT_NE(r.err.find("each side " + sides), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("N from 1 up"), std::string::npos) << r.err;
}

// A free X display number: nothing listens there, so a window cannot be opened on it.
std::string UnusedDisplay()
{
    for (int n = 180; n < 260; ++n)
    {
        struct stat st;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0)
        {
            return ":" + std::to_string(n);
        }
    }
    return ":259";
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        ++count;
    }
    return count;
}

TEST_F(ProgramTest, AnUnreachableDisplayIsNamedOnceAndTheFramesAreDrawnOffscreen)
{
    const std::string display = UnusedDisplay();
    const std::string png = OUT + "/unreachable.png";
    std::remove(png.c_str());
    const SRun r = RunShell("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display + " " + PROGRAM +
                                " --frames 2 --screenshot " + png + " --resources " V3D_RES_DIR,
                            "unreachable", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountOf(r.err, "dicebowl: the display '" + display + "' cannot be reached"), 1u) << r.err;
    EXPECT_NE(r.err.find("drawing offscreen"), std::string::npos) << r.err;
    // SDL is not left to try the other video drivers, whose complaints would follow ours.
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(ReadPNG(png, rgba, w, h));
}

TEST_F(ProgramTest, WithoutASoundDeviceOneLineOfOursAndNoneOfTheLibrarys)
{
    // A PCM that no ALSA configuration has: libasound complains about it on any machine.
    const SRun r = RunShell("SDL_AUDIODRIVER=alsa AUDIODEV=no-such-pcm " + PROGRAM +
                                " --headless --frames 1 --resources " V3D_RES_DIR,
                            "nosound", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountOf(r.err, "dicebowl: no sound device"), 1u) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, AShaderThatDoesNotCompileIsNamedWithItsFilesAndLine)
{
    struct
    {
        const char* file;  // broken at its third line
        const char* report;
    } cases[] = {
        {"Simple.es2.frag",
         "dicebowl: shader program \"simple\": the fragment shader (shader/Simple.es2.frag) does not compile: 0:3("},
        // Two files joined: the GL's line is the joined text's, the report gives the file's.
        {"TexturedLighting.es2.vert", "dicebowl: shader program \"lighting\": the vertex shader "
                                      "(shader/Skinning.es2.vert, shader/TexturedLighting.es2.vert) does not compile: "},
    };
    for (const auto& c : cases)
    {
        // The resource root again, with one shader broken.
        const std::string res = OUT + "/broken-res";
        const std::string file = res + "/shader/" + c.file;
        ASSERT_EQ(std::system(("rm -rf '" + res + "' && mkdir -p '" + res + "/shader' && ln -s " V3D_RES_DIR
                               "/data_dice '" + res + "/data_dice' && cp " V3D_RES_DIR "/shader/* '" + res +
                               "/shader/' && sed -i '3i void broken() { not glsl }' '" + file + "'")
                                  .c_str()),
                  0);
        const SRun r = RunShell(PROGRAM + " --headless --frames 1 --resources " + res, "broken_shader", true);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find("(at shader/" + std::string(c.file) + ":3)\n"), std::string::npos) << r.err;
        // The GL's whole log is still printed (to standard output, captured with stderr here).
        EXPECT_NE(r.err.find(" shader: 0:"), std::string::npos) << r.err;
    }
}

// ./run as a player calls it from another folder: relative paths are that folder's.
TEST_F(ProgramTest, RunFromAnotherFolderTakesRelativePathsThere)
{
    if (std::string(V3D_BINARY_DIR) != std::string(V3D_SOURCE_DIR) + "/build")
    {
        GTEST_SKIP() << "./run drives build/, and this is another build folder";
    }
    const std::string here = OUT + "/elsewhere";
    ASSERT_EQ(std::system(("rm -rf '" + here + "' && mkdir -p '" + here + "' && ln -s " V3D_RES_DIR " '" + here +
                           "/myres'")
                              .c_str()),
              0);
    const std::string run = "cd '" + here + "' && " V3D_SOURCE_DIR "/run --headless --frames 1 ";
    SRun r = RunShell(run + "--screenshot rel.png", "run_elsewhere");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(ReadPNG(here + "/rel.png", rgba, w, h)) << r.err;
    EXPECT_EQ(w, 540);

    r = RunShell(run + "--screenshot rel2.png --resources myres", "run_elsewhere_res");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadPNG(here + "/rel2.png", rgba, w, h)) << r.err;
    // build/res is beside ./run, not here: from here that name finds nothing.
    r = RunShell(run + "--resources build/res", "run_elsewhere_repo_res");
    EXPECT_EQ(r.status, 6) << r.err;
    EXPECT_NE(r.err.find("resource folder 'build/res' not found"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, TestScriptNamesTheFoldersWhenGivenAWordThatIsNone)
{
    const SRun r = RunShell(V3D_SOURCE_DIR "/test hots", "test_hots", true);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("'hots' is not a folder of tests/"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" host "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("script"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, BadInputEndsWithAMessageAndANonZeroStatus)
{
    struct
    {
        const char* args;
        const char* message;
    } cases[] = {
        {"--resources /nonexistent/res --headless --frames 1", "resource folder"},
        {"--resources /proc/self --headless --frames 1", "no shader/ folder"},
        {"--size big --headless", "--size"},
        {"--size 10x", "--size"},
        {"--frames -3", "--frames"},
        {"--frames", "--frames"},
        {"--frames 0", "from 1 up"},
        {"--size 16384x16384 --headless --frames 1", "each side from 16 to 8192"},
        {"--size 8193x100 --headless --frames 1", "each side from 16 to 8192"},
        {"--size 15x100 --headless --frames 1", "each side from 16 to 8192"},
        {"--bogus", "unknown option"},
        {"--headless --frames 1 --screenshot /nonexistent/dir/x.png --resources " V3D_RES_DIR, "screenshot"},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        const SRun r = RunShell(PROGRAM + " " + c.args, "bad" + std::to_string(i++));
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_LT(r.status, 128) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(ProgramTest, NoGLAtAllIsReportedNotCrashed)
{
    // An EGL vendor list that names no driver leaves no GL to be had.
    const std::string vendors = OUT + "/no-egl-vendors";
    mkdir(vendors.c_str(), 0755);
    const SRun r = RunShell("__EGL_VENDOR_LIBRARY_DIRS=" + vendors + " LIBGL_ALWAYS_SOFTWARE=1 " + PROGRAM +
                           " --headless --frames 1 --resources " V3D_RES_DIR,
                       "nogl");
    if (r.status == 0)
    {
        GTEST_SKIP() << "GL was still found through another road";
    }
    EXPECT_LT(r.status, 128) << r.err;
    EXPECT_NE(r.err.find("dicebowl:"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, UnderXvfbAWindowOpensAndAClickReachesTheApp)
{
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
    {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    const std::string script = OUT + "/xvfb_click.sh";
    {
        std::ofstream s(script);
        s << "#!/bin/bash\n"
             "set -u\n"
          << XvfbScriptStart("800x1000x24")
          << "DISPLAY=$disp \"$1\" --verbose --frames 900 --resources \"$2\" 2>\"$3\" &\n"
             "app=$!\n"
             "win=$(DISPLAY=$disp timeout 10 xdotool search --sync --name 'Dice Bowl' | head -1)\n"
             "[ -n \"$win\" ] || { echo 'no window' >&2; exit 4; }\n"
             // A click before the first frame can reach a window that is not mapped yet; on a
             // loaded machine the start-up takes seconds.
             "for i in $(seq 1 200); do grep -q 'first frame drawn' \"$3\" && break; sleep 0.1; done\n"
             "sleep 0.3\n"
             "DISPLAY=$disp xdotool mousemove --window \"$win\" 100 200 click 1\n"
             "for i in $(seq 1 50); do grep -q 'OnTouchUp' \"$3\" && break; sleep 0.1; done\n"
             "DISPLAY=$disp xdotool mousemove --window \"$win\" 300 400 mousedown 3 mousemove --window \"$win\" 310 420 mouseup 3\n"
             "sleep 0.3\n"
             "DISPLAY=$disp xdotool windowsize \"$win\" 600 700\n"
             "for i in $(seq 1 50); do grep -q '(600x700)' \"$3\" && break; sleep 0.1; done\n"
             "DISPLAY=$disp xdotool key --window \"$win\" Escape\n"
             "sleep 0.3\n"
             "kill $app 2>/dev/null; wait $app 2>/dev/null\n"
             "exit 0\n";
    }
    const std::string log = OUT + "/xvfb_app.stderr";
    std::remove(log.c_str());
    const SRun r = RunShell("bash " + script + " " + PROGRAM + " " V3D_RES_DIR " " + log, "xvfb");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(log);
    const std::string appLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The window is 540 x 960 at scale 1: the click lands at (100, 200) in drawable pixels.
    EXPECT_NE(appLog.find("OnTouchDown(100.0, 200.0)"), std::string::npos) << appLog;
    EXPECT_NE(appLog.find("OnTouchUp("), std::string::npos) << appLog;
    EXPECT_NE(appLog.find("tap(1)"), std::string::npos) << appLog;
    EXPECT_NE(appLog.find("OnKeyReleased(6)"), std::string::npos) << appLog;
    // The right button is a second finger that moved with the mouse before it lifted.
    EXPECT_NE(appLog.find("OnTouchDown(300.0, 400.0)"), std::string::npos) << appLog;
    EXPECT_NE(appLog.find("route(3)"), std::string::npos) << appLog;
    // A resized window refits the app and then hands the new surface over.
    const size_t size = appLog.find("OnSize(int, int): (600x700)");
    const size_t surface = appLog.find("SetFBO_OS: frame(0), render(0), (600x700)");
    ASSERT_NE(size, std::string::npos) << appLog;
    ASSERT_NE(surface, std::string::npos) << appLog;
    EXPECT_LT(size, surface);
}

} // namespace
