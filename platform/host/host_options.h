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
    // Window size in logical units (portrait by default).
    int width = 540;
    int height = 960;
    // Stop after this many frames; 0 runs until the window closes.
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
