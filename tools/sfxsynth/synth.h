// Sounds made from numbers: short menu effects (clicks, swooshes, chimes),
// spoken-call stand-ins (pitched vowel-like buzzes) and a looping music bed,
// written as 16-bit PCM RIFF/WAVE. The same recipe always gives the same
// bytes: noise comes from a fixed-seed generator and no clock is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfxsynth
{

inline constexpr int kSampleRate = 22050; // samples per second of every sound

// One line of a recipe table: the output path (relative to the output
// folder), the recipe's name and its numbers.
struct Recipe
{
    std::string m_Path;
    std::string m_Kind;
    std::vector<double> m_Args;
};

// Parses a recipe table: one recipe a line, "<path> <kind> <numbers>...";
// blank lines and lines starting with '#' are skipped. False with a reason
// for a malformed line.
bool ParseRecipes(const std::string& text, std::vector<Recipe>* recipes, std::string* error);

// The sound of a recipe as interleaved samples (channels 1 or 2). Kinds and
// their numbers:
//   click  <frequency Hz> <seconds>                a short decaying tick
//   sweep  <from Hz> <to Hz> <seconds>             a swoosh: noise and a gliding tone
//   chime  <first Hz> <second Hz> <seconds>        two bell-like notes
//   call   <pitch Hz> <seconds> <vowel 0..4>       a voiced stand-in for a spoken call
//   noise  <seconds> <level 0..1>                  soft filtered noise
//   crowd  <seconds> <level 0..1> <swell> <seed>   a crowd: an even murmur (swell 0)
//                                                  or a cheer rising by swell
//   music  <seconds> <beats per minute>            a stereo chord progression, loopable
// Lengths are cut to 600 seconds. False with a reason for an unknown kind,
// wrong numbers or an empty sound.
bool Synthesise(const Recipe& recipe, std::vector<int16_t>* samples, int* channels, std::string* error);

// A complete RIFF/WAVE file of 16-bit PCM at kSampleRate.
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels);

} // namespace sfxsynth
