#pragma once
// The opening the Xvfb test scripts share (bash, after "set -u"): a virtual X server of the
// given screen ("800x1000x24") on a display it picks itself and names, so tests running side by
// side never race for one. Leaves the display in $disp; whatever pid the script puts in $app is
// killed with the server at the exit. Exits 3 when the server does not start; goes on once
// xdotool reaches it.

#include <cstdlib>
#include <string>

// Whether the shell finds the program (Xvfb, xdotool, ImageMagick's import), for a test to
// skip without it.
inline bool HaveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string XvfbScriptStart(const std::string& screen)
{
    return "dfile=$(mktemp)\n"
           "Xvfb -displayfd 3 -screen 0 " +
           screen +
           " -nolisten tcp 3>\"$dfile\" >/dev/null 2>&1 &\n"
           "xvfb=$!\n"
           "for i in $(seq 1 100); do [ -s \"$dfile\" ] && break; sleep 0.1; done\n"
           "disp=:$(head -1 \"$dfile\"); rm -f \"$dfile\"\n"
           "[ \"$disp\" != : ] || { echo 'Xvfb did not start' >&2; exit 3; }\n"
           "app=''\n"
           "trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null' EXIT\n"
           "for i in $(seq 1 100); do DISPLAY=$disp xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done\n";
}
