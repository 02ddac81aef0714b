#include "platform/host/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/host/host_options.h"

namespace Host
{

namespace
{

float Clamp01(float value)
{
    // NaN compares false both ways and would reach the mixer as garbage.
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// libasound writes its own errors to stderr, eight lines on a machine without a sound card on
// every start; the one line of ours says what they mean.
void DropAlsaError(const char* file, int line, const char* function, int err, const char* format, ...)
{
}

void QuietAlsa()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // SDL loads libasound itself when audio starts; this handle is never closed, so the library
    // SDL gets is this one, with the handler in place.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
    {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
    {
        set(&DropAlsaError);
    }
}

// True when nothing could play sound here: no driver chosen by the user, no sound server to
// reach (PulseAudio, PipeWire) and no ALSA playback device.
bool NoSoundOutput()
{
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER"))
    {
        return false;
    }
    struct stat info;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    {
        const std::string dir = runtime;
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
        {
            if (stat((dir + socket).c_str(), &info) == 0)
            {
                return false;
            }
        }
    }
    if (stat("/run/pulse/native", &info) == 0)
    {
        return false;
    }
    DIR* snd = opendir("/dev/snd");
    if (!snd)
    {
        return true;
    }
    bool playback = false;
    while (dirent* entry = readdir(snd))
    {
        playback = playback || std::strncmp(entry->d_name, "pcm", 3) == 0;
    }
    closedir(snd);
    return !playback;
}

} // namespace

AudioEngine::AudioEngine()
{
    // SDL frees its per-thread error text only for threads it made itself: this one gives it
    // back before it ends.
    m_threadOpen = std::thread([this]() {
        m_bDevice = OpenDevice();
        SDL_TLSCleanup();
    });
}

void AudioEngine::WaitForDevice()
{
    if (!m_threadOpen.joinable())
    {
        return;
    }
    m_threadOpen.join();
    for (const std::string& line : m_vOpenLog)
    {
        PlatformLog::Write("%s", line.c_str());
    }
    m_vOpenLog.clear();
    if (!m_strOpenNote.empty())
    {
        std::fprintf(stderr, "%s\n", m_strOpenNote.c_str());
        m_strOpenNote.clear();
    }
    if (m_bDevice)
    {
        int channels = Mix_AllocateChannels(NUM_CHANNELS);
        m_vChannelId.assign(channels, 0);
        m_vChannelGain.assign(channels, 1.0f);
        SetEffectsVolume(m_fEffectsVolume);
    }
}

AudioEngine::~AudioEngine()
{
    WaitForDevice();
    if (m_bDevice)
    {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Channels are halted first: a chunk must not be freed while the mixer still reads it.
    for (auto& entry : m_mapChunk)
    {
        if (entry.second)
        {
            Mix_FreeChunk(entry.second);
        }
    }
    m_mapChunk.clear();
    if (m_bDevice)
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_bForcedDummy)
    {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
}

bool AudioEngine::OpenDevice()
{
    QuietAlsa();
    // SDL's closing of a device sleeps out one buffer and then two more for the drain. A real
    // card keeps the 1024-sample buffer (23 ms) it needs against drop-outs; the dummy driver
    // feeds no one, and with a quarter of that the process no longer waits about 70 ms at exit.
    const auto samplesFor = [](bool dummy) { return dummy ? 256 : 1024; };
    auto tryOpen = [this](int samples) -> bool
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, samples) != 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        m_strDriver = driver ? driver : "";
        // The mixer marks a paused channel with the tick count of the pause, so a pause in the
        // first millisecond after SDL started would not take.
        while (SDL_GetTicks() == 0)
        {
            SDL_Delay(1);
        }
        return true;
    };
    // Without a sound card or a sound server the probe can only fail, and it sleeps on the way;
    // the dummy driver is then taken at once.
    std::string reason = NoSoundOutput() ? "no sound card or sound server found" : "";
    if (reason.empty())
    {
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        if (tryOpen(samplesFor(asked && SDL_strcasecmp(asked, "dummy") == 0)))
        {
            m_vOpenLog.push_back("audio: driver " + m_strDriver);
            return true;
        }
        reason = SDL_GetError();
    }
    // A server or a CI machine has no sound card: the dummy driver consumes the mix in real time,
    // so plays still start, last as long as their sound and end.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    m_bForcedDummy = true;
    if (tryOpen(samplesFor(true)))
    {
        m_vOpenLog.push_back("audio: no sound device (" + reason + "); effects play silently");
        if (!GetHostOptions().verbose)
        {
            m_strOpenNote = "dicebowl: no sound device (" + reason + "); effects play silently";
        }
        return true;
    }
    m_vOpenLog.push_back(std::string("audio: no sound output at all (") + SDL_GetError() + "); effects are not played");
    return false;
}

Mix_Chunk* AudioEngine::LoadChunk(const char* path)
{
    std::string full = ResolvePath(path);
    auto found = m_mapChunk.find(full);
    if (found != m_mapChunk.end())
    {
        return found->second;
    }
    // Mix_LoadWAV reads every format the mixer was built with (WAV and OGG among them).
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk)
    {
        PlatformLog::Write("audio: cannot load %s (%s)", full.c_str(), Mix_GetError());
    }
    m_mapChunk[full] = chunk;
    return chunk;
}

int AudioEngine::FindChannel(int id) const
{
    // The id carries its channel in its low bits (see PlayEffect): the knock rule asks this
    // for every fresh contact point, so it must not walk the channels.
    if (id <= 0)
    {
        return -1;
    }
    const size_t channel = static_cast<size_t>(id) % CHANNEL_ID_SPAN;
    if (channel < m_vChannelId.size() && m_vChannelId[channel] == id)
    {
        return static_cast<int>(channel);
    }
    return -1;
}

void AudioEngine::ApplyVolume(int channel)
{
    float level = m_fEffectsVolume * m_vChannelGain[channel] * MIX_MAX_VOLUME;
    Mix_Volume(channel, static_cast<int>(std::lround(level)));
}

int AudioEngine::PlayEffect(const char* path, bool loop, float pitch, float pan, float gain)
{
    WaitForDevice();
    if (!m_bDevice || !path || !*path)
    {
        return 0;
    }
    Mix_Chunk* chunk = LoadChunk(path);
    if (!chunk)
    {
        return 0;
    }
    // The chosen channel must be silent before the play starts, or its first samples would go
    // out at the previous occupant's volume.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= static_cast<int>(m_vChannelId.size()))
    {
        PlatformLog::Write("audio: every channel is busy, %s not played", path);
        return 0;
    }
    m_vChannelGain[channel] = Clamp01(gain);
    ApplyVolume(channel);
    float side = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
    Uint8 left = static_cast<Uint8>(std::lround(255.0f * (side > 0.0f ? 1.0f - side : 1.0f)));
    Uint8 right = static_cast<Uint8>(std::lround(255.0f * (side < 0.0f ? 1.0f + side : 1.0f)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
    {
        PlatformLog::Write("audio: cannot play %s (%s)", path, Mix_GetError());
        return 0;
    }
    // A play's id is its serial number and its channel; a channel's id changes with every
    // play, so an id of a finished play never finds a later one.
    int id = m_idNext * CHANNEL_ID_SPAN + channel;
    m_idNext = m_idNext >= 0x7FFFFFFF / CHANNEL_ID_SPAN - 1 ? 1 : m_idNext + 1;
    m_vChannelId[channel] = id;
    return id;
}

void AudioEngine::PauseEffect(int id)
{
    WaitForDevice();
    int channel = FindChannel(id);
    if (channel >= 0)
    {
        Mix_Pause(channel);
    }
}

void AudioEngine::ResumeEffect(int id)
{
    WaitForDevice();
    int channel = FindChannel(id);
    if (channel >= 0)
    {
        Mix_Resume(channel);
    }
}

void AudioEngine::StopEffect(int id)
{
    WaitForDevice();
    int channel = FindChannel(id);
    if (channel >= 0)
    {
        Mix_HaltChannel(channel);
        m_vChannelId[channel] = 0;
    }
}

void AudioEngine::StopAllEffects()
{
    // Nothing can be playing before the device is open.
    if (IsOpening() || !m_bDevice)
    {
        return;
    }
    Mix_HaltChannel(-1);
    for (int& id : m_vChannelId)
    {
        id = 0;
    }
}

void AudioEngine::SetEffectsVolume(float volume)
{
    m_fEffectsVolume = Clamp01(volume);
    // Before the device is open the volume is only kept; the open applies it.
    if (IsOpening())
    {
        return;
    }
    for (size_t channel = 0; channel < m_vChannelId.size(); ++channel)
    {
        ApplyVolume(static_cast<int>(channel));
    }
}

void AudioEngine::StopBackgroundMusic(bool releaseData)
{
    if (IsOpening() || !m_bDevice)
    {
        return;
    }
    // This host never loads music of its own, so there is no data to release either way.
    Mix_HaltMusic();
}

bool AudioEngine::IsEffectPlaying(int id) const
{
    int channel = FindChannel(id);
    if (channel < 0)
    {
        return false;
    }
    return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

} // namespace Host
