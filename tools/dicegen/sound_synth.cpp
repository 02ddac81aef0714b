#include "tools/dicegen/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace DiceGen
{

namespace
{

constexpr float kTwoPi = 6.28318530717959f;

// A small deterministic noise source, so the build makes the same files every time.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_nState(seed * 2654435761u + 1u) {}
    float Next()
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        return float(m_nState >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t m_nState;
};

struct SMode
{
    float freq;
    float gain;
    // Seconds for the mode to fall to 1/e.
    float decay;
};

std::vector<float> Silence(float seconds)
{
    return std::vector<float>(size_t(seconds * float(kSampleRate)), 0.0f);
}

void AddModes(std::vector<float>& out, size_t start, const std::vector<SMode>& modes)
{
    for (const SMode& m : modes)
    {
        for (size_t i = start; i < out.size(); ++i)
        {
            const float t = float(i - start) / float(kSampleRate);
            const float env = std::exp(-t / m.decay);
            if (env < 1e-4f)
            {
                break;
            }
            // A 1 ms rise keeps the start free of a click of its own.
            const float attack = std::min(1.0f, t * 1000.0f);
            out[i] += m.gain * env * attack * std::sin(kTwoPi * m.freq * t);
        }
    }
}

// A short burst of noise through a one-pole low-pass: the contact itself.
void AddBurst(std::vector<float>& out, size_t start, float gain, float seconds, float smooth, uint32_t seed)
{
    CNoise noise(seed);
    float state = 0.0f;
    const size_t len = size_t(seconds * float(kSampleRate));
    for (size_t i = 0; i < len && start + i < out.size(); ++i)
    {
        state += (noise.Next() - state) * smooth;
        const float t = float(i) / float(len);
        // Half a millisecond of rise: a file that starts at full level clicks by itself.
        const float attack = std::min(1.0f, float(i) / (0.0005f * float(kSampleRate)));
        out[start + i] += gain * attack * state * (1.0f - t) * (1.0f - t);
    }
}

// Scales to the given peak and fades the last 5 ms out.
SSound Finish(std::vector<float> samples, float peak)
{
    float top = 0.0f;
    for (float s : samples)
    {
        top = std::max(top, std::fabs(s));
    }
    if (top > 0.0f)
    {
        for (float& s : samples)
        {
            s *= peak / top;
        }
    }
    const size_t fade = std::min(samples.size(), size_t(kSampleRate / 200));
    for (size_t i = 0; i < fade; ++i)
    {
        samples[samples.size() - 1 - i] *= float(i) / float(fade);
    }
    return {samples};
}

// A bell-like note: a few harmonics, the higher ones dying sooner.
void AddNote(std::vector<float>& out, float at, float freq, float gain, float decay, float brightness)
{
    const size_t start = size_t(at * float(kSampleRate));
    AddModes(out, start,
             {{freq, gain, decay},
              {freq * 2.0f, gain * 0.35f * brightness, decay * 0.5f},
              {freq * 3.0f, gain * 0.12f * brightness, decay * 0.3f},
              {freq * 4.2f, gain * 0.06f * brightness, decay * 0.2f}});
}

float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

} // namespace

SSound MakeClick()
{
    std::vector<float> s = Silence(0.04f);
    AddBurst(s, 0, 0.5f, 0.004f, 0.5f, 7);
    AddModes(s, 0, {{1800.0f, 0.6f, 0.006f}, {3100.0f, 0.25f, 0.004f}});
    return Finish(s, 0.45f);
}

SSound MakeKnock(int die, bool hard, int variant)
{
    // Each die a little higher than the one before, each variant a few percent apart.
    static const float base[4] = {410.0f, 470.0f, 540.0f, 620.0f};
    const float f = base[die & 3] * (1.0f + 0.035f * float(variant - 1));
    std::vector<float> s = Silence(hard ? 0.22f : 0.14f);
    const uint32_t seed = uint32_t(die * 16 + variant * 4 + (hard ? 1 : 0));
    if (hard)
    {
        AddBurst(s, 0, 0.9f, 0.006f, 0.6f, seed);
        AddModes(s, 0, {{f, 1.0f, 0.045f}, {f * 2.41f, 0.55f, 0.022f}, {f * 4.1f, 0.3f, 0.011f}, {f * 6.7f, 0.15f, 0.006f}});
    }
    else
    {
        AddBurst(s, 0, 0.4f, 0.004f, 0.25f, seed);
        AddModes(s, 0, {{f, 1.0f, 0.028f}, {f * 2.41f, 0.3f, 0.012f}, {f * 4.1f, 0.08f, 0.006f}});
    }
    return Finish(s, hard ? 0.95f : 0.45f);
}

SSound MakeDiceClack(int variant)
{
    const float f = 2300.0f * (1.0f + 0.06f * float(variant) - 0.09f);
    std::vector<float> s = Silence(0.08f);
    AddBurst(s, 0, 0.7f, 0.002f, 0.8f, uint32_t(100 + variant));
    AddModes(s, 0, {{f, 1.0f, 0.012f}, {f * 1.63f, 0.6f, 0.008f}, {f * 2.37f, 0.3f, 0.005f}});
    return Finish(s, 0.7f);
}

SSound MakeResultJingle(const std::string& id)
{
    std::vector<float> s;
    if (id == "comm")
    {
        // An ordinary result: two quiet rising notes.
        s = Silence(0.7f);
        AddNote(s, 0.0f, Note(10), 0.6f, 0.18f, 0.6f);
        AddNote(s, 0.12f, Note(15), 0.7f, 0.25f, 0.6f);
        return Finish(s, 0.55f);
    }
    if (id == "none")
    {
        // No point: a low falling pair, dull.
        s = Silence(0.8f);
        AddNote(s, 0.0f, Note(-5), 0.7f, 0.2f, 0.3f);
        AddNote(s, 0.18f, Note(-9), 0.7f, 0.3f, 0.3f);
        return Finish(s, 0.55f);
    }
    if (id == "week")
    {
        // The weakest score: three notes sinking in a minor shape.
        s = Silence(0.9f);
        AddNote(s, 0.0f, Note(3), 0.6f, 0.15f, 0.5f);
        AddNote(s, 0.12f, Note(0), 0.6f, 0.15f, 0.5f);
        AddNote(s, 0.24f, Note(-4), 0.7f, 0.35f, 0.5f);
        return Finish(s, 0.6f);
    }
    if (id == "good")
    {
        // A fine score: a major arpeggio going up.
        s = Silence(1.1f);
        const int notes[4] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i)
        {
            AddNote(s, 0.1f * float(i), Note(notes[i]), 0.6f, i == 3 ? 0.45f : 0.2f, 0.8f);
        }
        return Finish(s, 0.7f);
    }
    if (id == "best")
    {
        // Four of a kind: the brightest, an octave higher, with a shimmer on top.
        s = Silence(1.6f);
        const int notes[5] = {15, 19, 22, 27, 31};
        for (int i = 0; i < 5; ++i)
        {
            AddNote(s, 0.08f * float(i), Note(notes[i]), 0.6f, i == 4 ? 0.6f : 0.25f, 1.0f);
        }
        for (int i = 0; i < 6; ++i)
        {
            AddNote(s, 0.45f + 0.06f * float(i), Note(34 + (i % 3) * 4), 0.18f, 0.2f, 1.0f);
        }
        return Finish(s, 0.8f);
    }
    return {};
}

std::vector<uint8_t> EncodeWav(const SSound& sound)
{
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : sound.samples)
    {
        const float c = std::max(-1.0f, std::min(1.0f, s));
        u16(uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    return out;
}

} // namespace DiceGen
