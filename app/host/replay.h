#pragma once
// Recording and replaying a game on the desktop (--record FILE, --replay FILE).
//
// A recording holds the fingers and keys as they reached the game and what the game started
// from: the window size, the language, the random seed and the saved settings. A replay
// starts the game from exactly that, on the same frame clock, feeds the events in at their
// frames and so ends on the same results, history and last frame. It never touches the
// player's own save file: it plays on a scratch copy made from the recorded settings.

#include <string>

#include "platform/host/input_record.h"
#include "platform/host/input_script.h"

struct SReplaySession
{
    SReplaySession() = default;
    ~SReplaySession() { End(); }
    SReplaySession(const SReplaySession&) = delete;
    SReplaySession& operator=(const SReplaySession&) = delete;

    // Opens file for recording and hooks it to the host. seed: the --seed given, or below 0
    // for one drawn from the clock; either way it becomes the game's seed and is written down.
    bool StartRecording(const std::string& file, long seed, std::string& error);

    // Reads a recording and sets the game up to play it: seed, language and window size (each
    // of the last two unless the options already name one), the scratch save folder with the
    // recorded settings, the script. A damaged file is played up to its first bad event line
    // and warning says which; a file that cannot be played gives false and error (the line).
    bool StartReplay(const std::string& file, bool languageGiven, bool sizeGiven, std::string& error,
                     std::string& warning);

    // Removes the scratch save folder of a replay.
    void End();

    // A seed from the wall clock, as the game draws one (below 10000).
    static long DrawSeed();

    Host::InputRecorder m_recorder;
    Host::InputScript m_script;
    std::string m_strScratch;
    // The save file existed when the recording began (its settings are written down then).
    bool m_bHadSave = false;
};
