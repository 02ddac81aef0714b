// The window demo as a person uses it: the program started with --demo ui in a real window
// under Xvfb, clicked and dragged with xdotool.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/xvfb_script.h"

namespace
{

const std::string PROGRAM = std::string(V3D_BINARY_DIR) + "/dicebowl";
const std::string OUT = std::string(V3D_BINARY_DIR) + "/tests/ui_windows";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DemoUIProgram, UnderXvfbTheListTheMessageBoxAndTheHudAnswerTheMouse)
{
    struct stat st;
    if (stat(PROGRAM.c_str(), &st) != 0)
    {
        GTEST_SKIP() << "dicebowl is not built";
    }
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool"))
    {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    const std::string script = OUT + "/demo_ui_xvfb.sh";
    const std::string log = OUT + "/demo_ui_xvfb.log";
    {
        // The window is 540 x 960 at scale 1: its pixels are the screen layout's units.
        std::ofstream s(script);
        s << "#!/bin/bash\n"
             "set -u\n"
          << XvfbScriptStart("800x1000x24")
          << "DISPLAY=$disp \"$1\" --demo ui --verbose --frames 3000 --resources \"$2\" 2>\"$3\" &\n"
             "app=$!\n"
             "win=$(DISPLAY=$disp timeout 10 xdotool search --sync --name 'Dice Bowl' | head -1)\n"
             "[ -n \"$win\" ] || { echo 'no window' >&2; exit 4; }\n"
             "wait_for() { for i in $(seq 1 60); do grep -q \"$1\" \"$3\" && return 0; sleep 0.1; done; echo \"never: $1\" >&2; return 1; }\n"
             "wait_for 'ui demo ready' x \"$3\" || exit 5\n"
             "x() { DISPLAY=$disp xdotool \"$@\"; }\n"
             // Row 3, then a drag up the list.
             "x mousemove --window \"$win\" 270 268 click 1\n"
             "wait_for 'ui demo: Row 3' x \"$3\" || exit 6\n"
             "x mousemove --window \"$win\" 270 650 mousedown 1\n"
             "for y in 620 590 560 530 500 470 440; do x mousemove --window \"$win\" 270 $y; sleep 0.03; done\n"
             "x mouseup 1\n"
             "sleep 1.2\n"
             // The message box, then its second button.
             "x mousemove --window \"$win\" 100 812 click 1\n"
             "wait_for 'ui demo: The box waits' x \"$3\" || exit 7\n"
             "sleep 0.3\n"
             "x mousemove --window \"$win\" 346 598 click 1\n"
             "wait_for 'ui demo: Answer: Cancel' x \"$3\" || exit 8\n"
             // The HUD, which closes by itself.
             "x mousemove --window \"$win\" 270 812 click 1\n"
             "wait_for 'ui demo: The HUD closes' x \"$3\" || exit 9\n"
             "sleep 0.3\n"
             "kill $app 2>/dev/null; wait $app 2>/dev/null\n"
             "exit 0\n";
    }
    std::remove(log.c_str());
    const std::string err = OUT + "/demo_ui_xvfb.stderr";
    const int raw = std::system(("bash " + script + " " + PROGRAM + " " V3D_RES_DIR " " + log + " 2>" + err).c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string appLog = ReadAll(log);
    ASSERT_EQ(status, 0) << ReadAll(err) << appLog;
    // The drag went to the list, not to the row under the finger: no second row was named.
    const size_t firstRow = appLog.find("ui demo: Row");
    ASSERT_NE(firstRow, std::string::npos);
    EXPECT_EQ(appLog.find("ui demo: Row", firstRow + 1), std::string::npos) << appLog;
    // The drag moved the list up from its resting place (100) and let it glide on.
    const size_t letGo = appLog.find("ui demo: list let go at ");
    ASSERT_NE(letGo, std::string::npos) << appLog;
    const int y = std::atoi(appLog.c_str() + letGo + std::strlen("ui demo: list let go at "));
    EXPECT_LT(y, 0) << appLog;
    EXPECT_NE(appLog.find("gliding", letGo), std::string::npos) << appLog;
}

} // namespace
