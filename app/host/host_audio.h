#pragma once
// The engine's audio seam over the host's audio engine (SDL2_mixer).

#include "engine/audio/audio_host.h"

class CHostAudio : public Vantor3D::IAudioHost
{
public:
    int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) override;
    void PauseEffect(int id) override;
    void StopEffect(int id) override;
    void StopAllEffects() override;
    void SetEffectsVolume(float volume) override;
    void StopBackgroundMusic() override;
    bool IsEffectPlaying(int id) override;

    // Installs the process-wide instance as the engine's audio host, with resourceRoot the
    // folder sound files are read from (null or "": the host's file utilities' root). Called
    // once at start-up, before the effect table is loaded.
    static void Install(const char* resourceRoot);
    // Removes the seam and closes the host's audio device.
    static void Uninstall();
};
