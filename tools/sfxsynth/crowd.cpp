// The crowd: the murmur of a full stand that loops, and its reactions:
// applause, cheers with whistles, and groans, sized by a level 0..10.
#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/generators.h"
#include "tools/sfxsynth/synth.h"

namespace sfxsynth
{

namespace
{

constexpr EVowel kTalk[] = {EVowel::A, EVowel::E, EVowel::I, EVowel::O, EVowel::U, EVowel::Uh, EVowel::Ae};

// Adds `voices` people talking among themselves to `out` from `start` to
// its end: syllables of random vowels at 3 to 6 a second with pauses
// between phrases, far enough away that only a murmur is left.
void AddChatter(std::vector<double>* out, int voices, double level, uint32_t seed)
{
    CNoise noise(seed);
    const size_t count = out->size();
    std::vector<double> mix(count, 0.0);
    for (int v = 0; v < voices; ++v)
    {
        CFormantVoice voice(noise.Range(0.95, 1.3), seed + 31u * static_cast<uint32_t>(v) + 5u);
        voice.SetGlide(0.003);
        const double pitch = noise.Range(95.0, 230.0);
        double syllableLeft = 0.0;
        double syllableLength = 0.2;
        double pause = noise.Range(0.0, 1.5);
        double inflection = 1.0;
        for (size_t i = 0; i < count; ++i)
        {
            if (pause > 0.0)
            {
                pause -= 1.0 / kSampleRate;
                continue;
            }
            if (syllableLeft <= 0.0)
            {
                syllableLength = noise.Range(0.14, 0.3);
                syllableLeft = syllableLength;
                voice.SetVowel(kTalk[noise.Pick(7)]);
                inflection = noise.Range(0.85, 1.2);
                if (noise.Unit() < 0.12)
                    pause = noise.Range(0.3, 1.6);
            }
            syllableLeft -= 1.0 / kSampleRate;
            const double x = 1.0 - syllableLeft / syllableLength;
            mix[i] += voice.Step(pitch * inflection, 0.1) * std::sin(kPi * x);
        }
    }
    // Distance takes the top off.
    CBiquad far;
    far.LowPass(2200.0, 0.7);
    for (size_t i = 0; i < count; ++i)
        (*out)[i] += far.Step(mix[i]) * level / std::sqrt(static_cast<double>(std::max(1, voices)));
}

// A soft bed under the voices: the rustle of a stand, mostly low.
void AddRustle(std::vector<double>* out, double level, uint32_t seed)
{
    CNoise noise(seed);
    CBiquad band;
    band.BandPass(500.0, 0.7);
    CBiquad soft;
    soft.LowPass(1800.0, 0.7);
    for (double& s : *out)
        s += soft.Step(band.Step(noise.Next())) * level;
}

// Applause of `clappers` hands between `start` and `stop` seconds: each
// clapper joins within `join` seconds, claps 4 to 6 times a second and
// leaves at a time spread over the fade from `stop` - `fade` to `stop`.
void AddApplause(std::vector<double>* out, int clappers, double start, double stop, double join, double fade,
                 double level, uint32_t seed)
{
    CNoise noise(seed);
    const double end = static_cast<double>(out->size()) / kSampleRate;
    for (int c = 0; c < clappers; ++c)
    {
        const double period = noise.Range(0.16, 0.25);
        const double centre = noise.Range(700.0, 2800.0);
        const double loudness = noise.Range(0.4, 1.0);
        const double leave = std::min(end, stop - fade * std::pow(noise.Unit(), 0.7));
        CBiquad band;
        band.BandPass(centre, noise.Range(1.0, 2.2));
        for (double t = start + noise.Range(0.0, join); t < leave; t += period * noise.Range(0.9, 1.1))
        {
            const size_t first = static_cast<size_t>(t * kSampleRate);
            const size_t length = static_cast<size_t>(noise.Range(0.006, 0.014) * kSampleRate);
            band.Reset();
            for (size_t k = 0; k < length * 3 && first + k < out->size(); ++k)
            {
                const double env = k < length ? std::exp(-static_cast<double>(k) / (length * 0.35)) : 0.0;
                (*out)[first + k] += band.Step(noise.Next() * env) * loudness * level;
            }
        }
    }
}

// People shouting "yeah" or "woo" (a vowel glide on a rising then falling
// pitch), each once or twice, starting within `spread` seconds of `start`.
void AddShouts(std::vector<double>* out, int voices, double start, double spread, double level, uint32_t seed)
{
    CNoise noise(seed);
    for (int v = 0; v < voices; ++v)
    {
        CFormantVoice voice(noise.Range(0.95, 1.35), seed + 17u * static_cast<uint32_t>(v) + 3u);
        const bool woo = noise.Unit() < 0.5;
        const double pitch = noise.Range(170.0, 380.0);
        const double length = noise.Range(0.45, 1.2);
        const double begin = start + noise.Range(0.0, spread);
        const size_t first = static_cast<size_t>(begin * kSampleRate);
        const size_t frames = static_cast<size_t>(length * kSampleRate);
        voice.SetVowel(woo ? EVowel::U : EVowel::E);
        voice.SetGlide(1.0);
        voice.Step(0.0, 0.0);
        voice.SetGlide(0.0009);
        voice.SetVowel(woo ? EVowel::O : EVowel::A);
        const double loudness = noise.Range(0.5, 1.0);
        for (size_t k = 0; k < frames && first + k < out->size(); ++k)
        {
            const double x = static_cast<double>(k) / static_cast<double>(frames);
            const double contour = 1.0 + 0.25 * std::sin(kPi * std::min(1.0, x * 1.4)) - 0.15 * x;
            const double env = std::min(1.0, x * 10.0) * std::pow(1.0 - x, 1.2);
            (*out)[first + k] += voice.Step(pitch * contour, 0.15) * env * loudness * level;
        }
    }
}

// Two-finger whistles: a pure tone near 2 to 3 kHz with a wide glide.
void AddWhistles(std::vector<double>* out, int whistles, double start, double spread, double level,
                 uint32_t seed)
{
    CNoise noise(seed);
    for (int w = 0; w < whistles; ++w)
    {
        const double base = noise.Range(1900.0, 3000.0);
        const double length = noise.Range(0.35, 0.9);
        const bool rising = noise.Unit() < 0.5;
        const size_t first = static_cast<size_t>((start + noise.Range(0.0, spread)) * kSampleRate);
        const size_t frames = static_cast<size_t>(length * kSampleRate);
        double phase = 0.0;
        for (size_t k = 0; k < frames && first + k < out->size(); ++k)
        {
            const double x = static_cast<double>(k) / static_cast<double>(frames);
            const double glide = rising ? 0.8 + 0.3 * x : 1.1 - 0.25 * x * x;
            phase += base * glide * (1.0 + 0.01 * std::sin(kTwoPi * 6.0 * x * length)) / kSampleRate;
            const double env = std::min(1.0, x * 20.0) * std::min(1.0, (1.0 - x) * 6.0);
            (*out)[first + k] += std::sin(kTwoPi * phase) * env * level * 0.5;
        }
    }
}

// The disappointed "oh" of a stand: falling voices on an "oh" opening to
// "ah", all starting together.
void AddGroan(std::vector<double>* out, int voices, double level, uint32_t seed)
{
    CNoise noise(seed);
    for (int v = 0; v < voices; ++v)
    {
        CFormantVoice voice(noise.Range(0.95, 1.35), seed + 13u * static_cast<uint32_t>(v) + 9u);
        voice.SetVowel(EVowel::O);
        voice.SetGlide(1.0);
        voice.Step(0.0, 0.0);
        voice.SetGlide(0.0004);
        voice.SetVowel(EVowel::A);
        const double pitch = noise.Range(120.0, 300.0);
        const double length = noise.Range(0.8, 1.4);
        const size_t first = static_cast<size_t>(noise.Range(0.0, 0.15) * kSampleRate);
        const size_t frames = static_cast<size_t>(length * kSampleRate);
        for (size_t k = 0; k < frames && first + k < out->size(); ++k)
        {
            const double x = static_cast<double>(k) / static_cast<double>(frames);
            const double contour = 1.15 - 0.45 * x;
            const double env = std::min(1.0, x * 8.0) * std::pow(1.0 - x, 1.5);
            (*out)[first + k] += voice.Step(pitch * contour, 0.2) * env * level;
        }
    }
}

} // namespace

std::vector<double> Ambient(double seconds, double level, uint32_t seed)
{
    // One second more is made and laid over the start, so the loop's end
    // runs into its beginning without a seam.
    const double overlap = 1.0;
    std::vector<double> made(FrameCount(seconds + overlap), 0.0);
    AddChatter(&made, 28, 1.0, seed);
    AddRustle(&made, 0.02, seed + 1u);
    Normalise(&made, std::clamp(level, 0.05, 1.0));
    const size_t count = FrameCount(seconds);
    const size_t tail = made.size() - count;
    std::vector<double> out(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t k = 0; k < tail && k < count; ++k)
    {
        const double x = static_cast<double>(k) / static_cast<double>(tail);
        out[k] = out[k] * std::sin(0.5 * kPi * x) + made[count + k] * std::cos(0.5 * kPi * x);
    }
    return out;
}

// kind 0: applause that grows with the level, shouts from level 4 and
// whistles from level 7; kind 1: a groan, then polite applause.
std::vector<double> Reaction(double seconds, double level, int kind, uint32_t seed)
{
    const size_t count = FrameCount(seconds);
    std::vector<double> out(count, 0.0);
    const double l = std::clamp(level, 0.0, 10.0);
    AddChatter(&out, 12, 0.25, seed + 101u);
    if (kind == 1)
    {
        AddGroan(&out, 10 + static_cast<int>(l * 3.0), 0.7, seed + 2u);
        AddApplause(&out, 8 + static_cast<int>(l * 5.0), 1.1, seconds, 0.8, seconds * 0.6, 0.45, seed + 3u);
    }
    else
    {
        const int clappers = 6 + static_cast<int>(l * 14.0);
        AddApplause(&out, clappers, 0.05, seconds, 0.9 - 0.06 * l, seconds * 0.65, 1.0, seed + 4u);
        if (l >= 4.0)
            AddShouts(&out, static_cast<int>((l - 3.0) * 5.0), 0.1, 1.8, 0.9, seed + 5u);
        if (l >= 7.0)
            AddWhistles(&out, static_cast<int>(l - 5.0), 0.3, 2.5, 0.5, seed + 6u);
    }
    for (size_t i = 0; i < count; ++i)
        out[i] *= EdgeFade(i, count);
    Normalise(&out, kind == 1 ? 0.6 : 0.35 + 0.06 * l);
    return out;
}

} // namespace sfxsynth
