#pragma once
// Sound effects by id: the effect table ("*SOUND 'id' "file"" lines) read once at start-up into
// a list of effects, playback by id through the host's audio engine, and the one effects
// volume that is the app's sound switch.

#include <vector>

#include "engine/audio/sound.h"

namespace Vantor3D
{

class CIObasic;

class CMaudio
{
public:
    CMaudio() = delete;

    // Starts audio once; true when it started it, false when it was already started.
    static bool Init(const char* unused);
    // Stops the background music and every effect, and marks audio stopped.
    static void DeInit();
    // Reads the effect table and appends its effects; the number added. Sound files are read
    // by the host from the resource folder, so package and the last argument are not used.
    static int LoadEffectSounds(const char* tablePath, const char* package, int unused);
    // Scans an effect table from its current position to the end and appends its effects,
    // their file names taken relative to the current directory; the number added.
    static int ReadEffectTable(CIObasic& table);
    // Deletes every loaded effect (the app keeps them for its whole run; tests start afresh).
    static void UnloadEffectSounds();

    // The first effect with this id, or null.
    static CMsound* FindSound(int id);
    static void PlaySound(int id, bool loop, int unused);
    // The effects volume, 0..1 (clamped), for every effect, those playing included.
    static void SetVolumeSound(float volume);
    // One effect's own volume: this host has none, so nothing changes.
    static void SetVolumeSound(float volume, int id, int unused);
    // Whether the effect's last play still sounds; false for an unknown id.
    static bool IsSoundPlaying(int id, int unused);

    static bool m_bInit;
    static std::vector<CMsound*> m_vSound;
    static float m_fVolumeSound;
};

// Plays effect id (the empty id 0 is the click); an id the table does not define plays nothing.
void EffectSound(int id, bool loop, int unused);

} // namespace Vantor3D
