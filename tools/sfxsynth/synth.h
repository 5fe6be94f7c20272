// Sounds made from numbers: the menu's effects, the sounds of play (ball,
// racket, shoes, the players' efforts), the crowd and the music, written as
// 16-bit PCM RIFF/WAVE. The same recipe always gives the same bytes: noise
// comes from fixed-seed generators and no clock is read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sfxsynth
{

inline constexpr int kSampleRate = 22050; // samples per second of every sound

// One line of a recipe table: the output path (relative to the output
// folder), the recipe's name, the path of an earlier recipe's sound it
// works on (room only) and its numbers.
struct Recipe
{
    std::string m_Path;
    std::string m_Kind;
    std::string m_Source;
    std::vector<double> m_Args;
};

// A made sound: interleaved samples of 1 or 2 channels at m_Rate.
struct Sound
{
    std::vector<int16_t> m_Samples;
    int m_Channels = 1;
    int m_Rate = kSampleRate;
};

// Parses a recipe table: one recipe a line, "<path> <kind> <numbers>..."
// ("<path> room <source path> <numbers>..." for a room); blank lines and
// lines starting with '#' are skipped. False with a reason for a malformed
// line.
bool ParseRecipes(const std::string& text, std::vector<Recipe>* recipes, std::string* error);

// The sound of a recipe. Kinds and their numbers (Hz, seconds, 0..1 unless
// said otherwise; seeds pick the noise):
//   click    <frequency> <seconds>                  a short decaying tick
//   sweep    <from> <to> <seconds>                  a swoosh: noise and a gliding tone
//   chime    <first> <second> <seconds>             two bell-like notes
//   bounce   <body> <brightness> <decay> <grit> <seed>
//            a ball on the court: a thump at `body`, the shell's pock in a band at
//            `brightness`, ringing for `decay`; `grit` scatters a loose top dressing
//   stroke   <pock> <ping> <brush> <decay> <seed>
//            a racket on the ball: the strings at `pock`, the frame at `ping`;
//            `brush` scrapes the strings across the ball (topspin)
//   squeak   <from> <to> <seconds> <seed>           a shoe skidding on a hard court
//   effort   <size> <pitch> <seconds> <breath> <vowel 0..6> <whoosh> <seed>
//            a swing's whoosh and a player's grunt (breath 0) or exhale (breath near
//            1); size 1 a man's voice, about 1.2 a woman's; vowels ah, eh, ee, oh, oo,
//            uh, a
//   ambient  <seconds> <level> <seed>               a stand's murmur that loops
//   reaction <seconds> <level 0..10> <kind> <seed>  applause and cheers growing with
//            the level (kind 0), or a groan and polite applause (kind 1)
//   song     <style 0..4> <bars> <beats a minute> <key> <seed>
//            a stereo piece of whole bars that loops: 0 the menus' theme, 1 a match
//            won, 2 an arcade round won, 3 an arcade match lost, 4 a tournament
//            won; key in semitones above C
//   room     <source> <mix> <seconds>               the indoor treatment of an earlier
//            recipe's sound (at kSampleRate): reflections and a reverberation
//            `seconds` long
//   rate     <source> <samples a second> <loop>     an earlier recipe's sound at
//            another rate (1000 up to kSampleRate); loop 1 for a sound the game
//            loops, so that its end runs on into its start
// `made` holds the sounds of earlier recipes by path. Lengths are cut to 600
// seconds. False with a reason for an unknown kind, wrong numbers, an
// unknown source or an empty sound.
bool Synthesise(const Recipe& recipe, const std::map<std::string, Sound>& made, Sound* sound,
                std::string* error);

// The room treatment on its own, for sounds made elsewhere (speech).
Sound Room(const Sound& dry, double mix, double seconds);

// `sound` at `rate` samples a second: band-limited to the lower rate's
// half and interpolated (a windowed sinc), as long in seconds as before.
// With `loop` the sound is taken as repeating, so a loop stays seamless;
// otherwise it is silent before and after. The sound itself when the rates
// agree or `rate` is below 1.
Sound Resample(const Sound& sound, int rate, bool loop = false);

// A complete RIFF/WAVE file of 16-bit PCM at `rate`.
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int rate = kSampleRate);

} // namespace sfxsynth
