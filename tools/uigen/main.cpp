// The screen-picture generator run by the build:
//   uigen OUTDIR      every button, check box, panel, title and help picture as PNG in OUTDIR,
//                    and the screens' 2D animation set ani.a2d.txt
// Exit status 0 on success; what failed goes to stderr.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tools/uigen/pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: uigen OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    if (mkdir(out.c_str(), 0755) != 0 && errno != EEXIST)
    {
        std::fprintf(stderr, "uigen: cannot make %s\n", out.c_str());
        return 1;
    }
    const bool screens = UiGen::MakeScreenPictures(out);
    const bool help = UiGen::MakeHelpPictures(out);
    const bool anim = UiGen::WriteAnimSet(out + "/ani.a2d.txt");
    return screens && help && anim ? 0 : 1;
}
