#pragma once
// The host's simple audio engine: short sound effects played by path, each play named by an id,
// with one effects volume for all of them. Built on SDL2_mixer. Sound files (WAV, OGG) are read
// relative to the resource root. With no sound device the engine falls back to SDL's dummy
// driver (or, failing that, to no output at all) so that callers never have to care.
//
// Opening the device can take a tenth of a second or more (the ALSA and PulseAudio probes
// sleep when there is no sound card), so it runs on a thread of its own while the game starts;
// the first call that needs the mixer waits for it. Volume settings made before then are kept
// and applied when it is open.

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace Host
{

class AudioEngine
{
public:
    // The single instance; the first call starts opening the audio device in the background.
    static AudioEngine* GetInstance();
    // Closes the device and frees every loaded sound; the next GetInstance opens it again.
    static void End();

    // Folder that relative sound paths are read from. Until one is set (or after an empty
    // one) they are read where the host's file utilities read every resource.
    static void SetResourceRoot(const std::string& root);
    static const std::string& GetResourceRoot();
    // Where a sound path is read from.
    static std::string ResolvePath(const char* path);

    // Plays a sound file once or looped. pan runs from -1 (left) to 1 (right), gain from 0 to 1.
    // Returns the id of this play, or 0 when nothing could be played (unreadable file, every
    // channel busy, no output at all). Pitch other than 1 is not supported by the mixer and is
    // ignored.
    int PlayEffect(const char* path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void PauseEffect(int id);
    void ResumeEffect(int id);
    void StopEffect(int id);
    void StopAllEffects();
    // 0..1 (clamped); applies to every effect, those already playing included.
    void SetEffectsVolume(float volume);
    float GetEffectsVolume() const { return m_fEffectsVolume; }
    // Halts the background music; the loaded music is kept unless releaseData.
    void StopBackgroundMusic(bool releaseData = false);
    // True while the play with this id is still sounding (a paused play is not).
    bool IsEffectPlaying(int id) const;

    // Whether a device (real or SDL's dummy or disk driver) is open.
    bool HasDevice()
    {
        WaitForDevice();
        return m_bDevice;
    }
    // The SDL driver in use, or "" when there is no output.
    const std::string& GetDriverName()
    {
        WaitForDevice();
        return m_strDriver;
    }

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    enum
    {
        NUM_CHANNELS = 32,
        // Play ids are serial * CHANNEL_ID_SPAN + channel.
        CHANNEL_ID_SPAN = 64,
    };

    AudioEngine();
    ~AudioEngine();

    bool OpenDevice();
    // Waits for the background open (once) and sets the channels up on the calling thread.
    void WaitForDevice();
    // True while the background open has not been waited for.
    bool IsOpening() const { return m_threadOpen.joinable(); }
    Mix_Chunk* LoadChunk(const char* path);
    int FindChannel(int id) const;
    void ApplyVolume(int channel);

    bool m_bDevice = false;
    // The dummy driver was forced because no device opened; undone when the engine ends.
    bool m_bForcedDummy = false;
    std::string m_strDriver;
    float m_fEffectsVolume = 1.0f;
    int m_idNext = 1;
    // Per channel: the id of the play it holds (0 for none) and that play's own gain.
    std::vector<int> m_vChannelId;
    std::vector<float> m_vChannelGain;
    // Loaded sounds by resolved path; a failed load is remembered as null so it is reported once.
    std::unordered_map<std::string, Mix_Chunk*> m_mapChunk;
    std::thread m_threadOpen;
    // What the open found, logged on the thread that waits for it (the log is not thread-safe).
    std::vector<std::string> m_vOpenLog;
    // The one line a player sees without --verbose when there is no sound card.
    std::string m_strOpenNote;

    static AudioEngine* m_pInstance;
    static std::string m_strResourceRoot;
};

} // namespace Host
