// The synthesiser's sound generators, one per recipe kind. Each returns the
// sound's samples as doubles in -1..1: mono, or interleaved left and right
// for the stereo ones (Song). The numbers are the recipe's, in the order the
// recipe table documents (tools/sfxsynth/synth.h).
#pragma once

#include <cstdint>
#include <vector>

namespace sfxsynth
{

// Menu sounds.
std::vector<double> Click(double frequency, double seconds);
std::vector<double> Sweep(double from, double to, double seconds);
std::vector<double> Chime(double first, double second, double seconds);

// Match sounds.
std::vector<double> Bounce(double body, double bright, double decay, double grit, uint32_t seed);
std::vector<double> Stroke(double pock, double ping, double brush, double decay, uint32_t seed);
std::vector<double> Squeak(double from, double to, double seconds, uint32_t seed);
std::vector<double> Effort(double size, double pitch, double seconds, double breath, int vowel, double whoosh,
                           uint32_t seed);

// Crowds.
std::vector<double> Ambient(double seconds, double level, uint32_t seed);
std::vector<double> Reaction(double seconds, double level, int kind, uint32_t seed);

// Music: interleaved stereo.
std::vector<double> Song(int style, int bars, double bpm, int key, uint32_t seed);

// A short room: early reflections and a small reverberator. `channels` 1 or
// 2 (interleaved); the result is the dry sound with `mix` of the room's
// sound added, `seconds` of decay (to -60 dB) longer than the input.
std::vector<double> Room(const std::vector<double>& dry, int channels, double mix, double seconds);

} // namespace sfxsynth
