#pragma once
// The game's sound effects, synthesised: wood knocks for the dice on the bowl, clacks for dice
// on dice, a soft click for the buttons and small jingles for the results. Mono, 44.1 kHz.

#include <cstdint>
#include <string>
#include <vector>

namespace DiceGen
{

constexpr int kSampleRate = 44100;

struct SSound
{
    // Samples in [-1, 1].
    std::vector<float> samples;
};

SSound MakeClick();
// die 0..3 (a..d); hard or soft; variant 0..2. Each die has its own pitch, each strength its
// own brightness and length.
SSound MakeKnock(int die, bool hard, int variant);
// variant 0..3.
SSound MakeDiceClack(int variant);
// "comm", "none", "week", "good" or "best"; an empty sound for anything else.
SSound MakeResultJingle(const std::string& id);

// A 16-bit PCM mono WAV file of the sound.
std::vector<uint8_t> EncodeWav(const SSound& sound);

} // namespace DiceGen
