#pragma once
// The engine's way to the host's audio engine. The engine never includes the host framework;
// the host glue installs an implementation at start-up. Until then every operation is a
// silent no-op, so the engine runs the same with or without sound.

namespace Vantor3D
{

class IAudioHost
{
public:
    virtual ~IAudioHost() = default;
    // Plays a sound file (a path below the resource root) as an effect; the id of this play,
    // 0 when nothing plays.
    virtual int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void PauseEffect(int id) = 0;
    virtual void StopEffect(int id) = 0;
    virtual void StopAllEffects() = 0;
    // 0..1, applied to every effect, those already playing included.
    virtual void SetEffectsVolume(float volume) = 0;
    virtual void StopBackgroundMusic() = 0;
    virtual bool IsEffectPlaying(int id) = 0;
};

// Installs the host's audio engine (not owned); null removes it. Returns the previous one.
IAudioHost* SetAudioHost(IAudioHost* host);
IAudioHost* GetAudioHost();

} // namespace Vantor3D
