// The screens' 2D animation set "ani.a2d.txt": every frame's key written out, since an image
// playing a clip blends only between neighbouring frames.

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/uigen/pictures.h"

namespace UiGen
{

namespace
{

const int kFps = 30;
const int kClipFrames = 60;

struct SClip
{
    const char* name;
    // The key at t in [0, 1] of a looping two-second clip.
    void (*key)(double t, std::string& out);
};

std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.4f", v);
    return buf;
}

// The title breathes: a slow swell of its size.
void Breathe(double t, std::string& out)
{
    const double s = std::sin(M_PI * t);
    const double k = 1.0 + 0.03 * s * s;
    out += "*SCALE " + Num(k) + " " + Num(k);
}

// The play button glows brighter and back.
void Glow(double t, std::string& out)
{
    const double s = std::sin(M_PI * t);
    const double c = 1.0 + 0.25 * s * s;
    out += "*RGB " + Num(c) + " " + Num(c) + " " + Num(c);
}

// A small bob up and down.
void Bob(double t, std::string& out)
{
    out += "*TM_XY 0 " + Num(-6.0 * std::sin(2.0 * M_PI * t));
}

const SClip kClips[] = {{"breathe", Breathe}, {"glow", Glow}, {"bob", Bob}};

} // namespace

bool WriteAnimSet(const std::string& path)
{
    const int clips = (int)(sizeof(kClips) / sizeof(kClips[0]));
    std::string text = "*A2D_FORMAT 100\n// The screens' looping 2D clips, two seconds each.\n";
    text += "*ANIM_FPS " + std::to_string(kFps) + "\n";
    text += "*ANIM_FRAMENUM " + std::to_string(clips * kClipFrames) + "\n*ANIM_KEYLIST\n{\n";
    for (int c = 0; c < clips; ++c)
    {
        for (int f = 0; f < kClipFrames; ++f)
        {
            std::string key;
            kClips[c].key((double)f / (kClipFrames - 1), key);
            text += "    *KEY " + std::to_string(c * kClipFrames + f) + " { " + key + " }\n";
        }
    }
    text += "}\n*ANIM_DATA\n{\n";
    for (int c = 0; c < clips; ++c)
    {
        text += "    *NODE_NAME \"" + std::string(kClips[c].name) + "\" " + std::to_string(c * kClipFrames) + " " +
                std::to_string(kClipFrames) + " 1\n";
    }
    text += "}\n";
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "uigen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        std::fprintf(stderr, "uigen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace UiGen
