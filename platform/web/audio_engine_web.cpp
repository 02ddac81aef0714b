// The browser host's audio engine: Web Audio plays the sound files. A file is read from the
// virtual file system once and decoded by the browser (which is asynchronous: a play asked for
// before its sound is decoded starts as soon as it is). Browsers keep audio silent until the
// page has been touched; the page script resumes the audio context on the first touch or key.

#include <emscripten.h>

#include <cstdio>
#include <vector>

#include "platform/log.h"
#include "platform/host/audio_engine.h"

namespace
{

float Clamp(float value, float low, float high)
{
    // NaN compares false both ways and must not reach the audio graph.
    if (!(value > low))
    {
        // A NaN pan therefore comes out as -1 and a NaN gain or volume as 0.
        return low;
    }
    return value < high ? value : high;
}

// Appends to out, so the caller passes it in empty. An empty file counts as a failure, just like
// one that cannot be opened or read.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        return false;
    }
    unsigned char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
    {
        out.insert(out.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end of the file and on an error; the error flag tells them apart
    // and has to be read before fclose ends the stream.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok && !out.empty();
}

} // namespace

// clang-format off
EM_JS(int, web_audio_open, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    if (!Module.webAudio) {
        var ctx = new Context();
        var master = ctx.createGain();
        master.connect(ctx.destination);
        // Kept on Module, so an engine created later shares this context with its sounds, keyed by
        // path, and its plays, keyed by id.
        Module.webAudio = {ctx: ctx, master: master, sounds: {}, plays: {}, started: 0};
        var resume = function() { if (ctx.state !== "running") ctx.resume(); };
        ["pointerdown", "touchstart", "keydown"].forEach(function(type) {
            window.addEventListener(type, resume, {capture: true, passive: true});
        });
    }
    return 1;
});

// Answers 1 for a sound that is still decoding or has failed as well, so PlayEffect does not read
// and decode the same file again.
EM_JS(int, web_audio_has_sound, (const char* path), {
    return Module.webAudio.sounds[UTF8ToString(path)] ? 1 : 0;
});

// The entry is stored before decoding ends, so that plays can queue in its waiting list. The bytes
// are copied out of the heap first, which lets the caller free them on return while the decoder
// takes over the copy.
EM_JS(void, web_audio_load, (const char* pathPtr, const unsigned char* bytes, int size), {
    var a = Module.webAudio, path = UTF8ToString(pathPtr);
    var sound = {buffer: null, failed: false, waiting: []};
    a.sounds[path] = sound;
    var data = HEAPU8.slice(bytes, bytes + size).buffer;
    a.ctx.decodeAudioData(data, function(buffer) {
        sound.buffer = buffer;
        sound.waiting.forEach(function(start) { start(); });
        sound.waiting = [];
    }, function() {
        sound.failed = true;
        // With no buffer set, the queued starts mark their plays as ended and remove them, so they
        // stop counting as playing.
        sound.waiting.forEach(function(start) { start(); });
        sound.waiting = [];
        console.warn("audio: cannot decode " + path);
    });
});

// Returns the id as soon as the play is registered, which may be before it is heard, or 0 if the
// sound is unknown or its decoding has failed.
EM_JS(int, web_audio_play, (const char* pathPtr, int id, int loop, float pan, float gain), {
    var a = Module.webAudio, sound = a.sounds[UTF8ToString(pathPtr)];
    if (!sound || sound.failed) return 0;
    var play = {source: null, gain: a.ctx.createGain(), paused: false, ended: false, offset: 0, startedAt: 0};
    play.gain.gain.value = gain;
    var tail = play.gain;
    if (a.ctx.createStereoPanner) {
        // Where the browser has no stereo panner, the gain node goes straight to the master and
        // pan has no effect.
        var panner = a.ctx.createStereoPanner();
        panner.pan.value = pan;
        play.gain.connect(panner);
        tail = panner;
    }
    tail.connect(a.master);
    play.start = function() {
        // A play can be stopped or paused while it waits for the decoder, and its queued start
        // must then do nothing.
        if (play.ended || play.paused) return;
        if (!sound.buffer) { play.ended = true; delete a.plays[id]; return; }
        // A buffer source can be started only once, so resuming after a pause needs a new one.
        var source = a.ctx.createBufferSource();
        source.buffer = sound.buffer;
        source.loop = !!loop;
        source.connect(play.gain);
        source.onended = function() {
            // The event also arrives after stop(). A pause has by then cleared play.source, and a
            // quick resume has replaced it, so the old source's event cannot end the play.
            if (play.source === source && !play.paused) { play.ended = true; delete a.plays[id]; }
        };
        play.source = source;
        // Moved back by the time already played: resumed at clock 10 with offset 3, startedAt is
        // 7, and a pause at clock 12 stores offset 5.
        play.startedAt = a.ctx.currentTime - play.offset;
        // A looping play's offset can exceed the sound's length: offset 7 in a 3 second sound
        // starts at second 1.
        source.start(0, play.offset % sound.buffer.duration);
        a.started++;
    };
    a.plays[id] = play;
    if (sound.buffer) play.start(); else sound.waiting.push(play.start);
    return id;
});

// The values of what are 0 for pause, 1 for resume and 2 for stop. Ids of finished plays are no
// longer in the table and are ignored.
EM_JS(void, web_audio_control, (int id, int what), {
    var a = Module.webAudio, play = a && a.plays[id];
    if (!play) return;
    if (what === 0 && !play.paused) {
        play.paused = true;
        if (play.source) {
            play.offset = a.ctx.currentTime - play.startedAt;
            play.source.stop();
            play.source = null;
        }
    } else if (what === 1 && play.paused) {
        play.paused = false;
        play.start();
    } else if (what === 2) {
        play.ended = true;
        if (play.source) play.source.stop();
        delete a.plays[id];
    }
});

EM_JS(void, web_audio_stop_all, (), {
    var a = Module.webAudio;
    if (!a) return;
    Object.keys(a.plays).forEach(function(id) {
        var play = a.plays[id];
        // Plays still waiting for the decoder have no source to stop; this flag makes their queued
        // start return at once.
        play.ended = true;
        if (play.source) play.source.stop();
    });
    a.plays = {};
});

// A play waiting for its sound to be decoded counts as playing, a paused one does not.
EM_JS(int, web_audio_is_playing, (int id), {
    var play = Module.webAudio && Module.webAudio.plays[id];
    return play && !play.paused && !play.ended ? 1 : 0;
});

EM_JS(void, web_audio_volume, (float volume), {
    if (Module.webAudio) Module.webAudio.master.gain.value = volume;
});
// clang-format on

namespace Host
{

AudioEngine::AudioEngine()
{
    m_bDevice = web_audio_open() != 0;
    m_strDriver = m_bDevice ? "webaudio" : "";
}

AudioEngine::~AudioEngine()
{
    if (m_bDevice)
    {
        // Only the plays end here; the context and the decoded sounds stay on the page.
        web_audio_stop_all();
    }
}

int AudioEngine::PlayEffect(const char* path, bool loop, float pitch, float pan, float gain)
{
    (void)pitch;
    if (!m_bDevice || !path || !*path)
    {
        return 0;
    }
    const std::string resolved = ResolvePath(path);
    if (!web_audio_has_sound(resolved.c_str()))
    {
        std::vector<unsigned char> bytes;
        if (!ReadWhole(resolved, bytes))
        {
            PlatformLog::Write("audio: cannot read %.200s", resolved.c_str());
            return 0;
        }
        web_audio_load(resolved.c_str(), bytes.data(), (int)bytes.size());
    }
    const int id = m_idNext++;
    if (m_idNext <= 0)
    {
        m_idNext = 1;
    }
    // Decoding fails later than this call, so the first play of an undecodable file can still get
    // an id, while plays after the failure get 0.
    return web_audio_play(resolved.c_str(), id, loop ? 1 : 0, Clamp(pan, -1.0f, 1.0f), Clamp(gain, 0.0f, 1.0f));
}

void AudioEngine::PauseEffect(int id)
{
    if (m_bDevice)
    {
        web_audio_control(id, 0);
    }
}

void AudioEngine::ResumeEffect(int id)
{
    if (m_bDevice)
    {
        web_audio_control(id, 1);
    }
}

void AudioEngine::StopEffect(int id)
{
    if (m_bDevice)
    {
        web_audio_control(id, 2);
    }
}

void AudioEngine::StopAllEffects()
{
    if (m_bDevice)
    {
        web_audio_stop_all();
    }
}

void AudioEngine::SetEffectsVolume(float volume)
{
    m_fEffectsVolume = Clamp(volume, 0.0f, 1.0f);
    if (m_bDevice)
    {
        web_audio_volume(m_fEffectsVolume);
    }
}

void AudioEngine::StopBackgroundMusic(bool releaseData)
{
    // The game has no background music; nothing is ever started.
    (void)releaseData;
}

bool AudioEngine::IsEffectPlaying(int id) const
{
    return m_bDevice && id > 0 && web_audio_is_playing(id) != 0;
}

} // namespace Host
