#pragma once
// How the desktop host was started: the command-line options the program passes in before
// anything else runs.

#include <string>

namespace Host
{

struct HostOptions
{
    // Force SDL's offscreen driver even when a display is there.
    bool headless = false;
    // Window size in logical units (portrait by default), each side from MIN_SIDE to MAX_SIDE; the
    // GL is asked at start-up whether it can draw that many pixels.
    int width = 540;
    int height = 960;
    static constexpr int MIN_SIDE = 16;
    static constexpr int MAX_SIDE = 8192;
    // Stop after this many frames; 0 runs until the window closes (the command line asks for 1 or more).
    int frames = 0;
    // Write the last frame here as PNG when the run ends.
    std::string screenshot;
    // Language code in place of the locale environment ("fr", "zh_CN", "zh-Hant"...).
    std::string language;
    // Folder that relative resource names are read from.
    std::string resources = "res";
    // Host log lines go to stderr.
    bool verbose = false;
    // A demo to run in place of the game (--demo NAME); empty for the game.
    std::string demo;
};

// The options of the running program (defaults until the program sets them).
HostOptions& GetHostOptions();

} // namespace Host
