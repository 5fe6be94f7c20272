// The menu's sounds and the sounds of play: bounces, strokes, shoe squeaks
// and the players' efforts.
#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/generators.h"
#include "tools/sfxsynth/synth.h"

namespace sfxsynth
{

std::vector<double> Click(double frequency, double seconds)
{
    const size_t count = FrameCount(seconds);
    CNoise noise(7);
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const double decay = std::exp(-t / (seconds * 0.18));
        const double tone = std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * frequency * 2.01 * t);
        const double burst = t < 0.003 ? noise.Next() * 0.5 : 0.0;
        out.push_back((0.6 * tone + burst) * decay * EdgeFade(i, count));
    }
    return out;
}

std::vector<double> Sweep(double from, double to, double seconds)
{
    const size_t count = FrameCount(seconds);
    CNoise noise(11);
    double phase = 0.0;
    double low = 0.0;
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        const double frequency = from + (to - from) * x;
        phase += kTwoPi * frequency / kSampleRate;
        // A one-pole low-pass whose corner follows the glide.
        const double k = std::min(1.0, frequency * 4.0 / kSampleRate);
        low += k * (noise.Next() - low);
        const double envelope = std::sin(kPi * x);
        out.push_back((0.25 * std::sin(phase) + 0.9 * low) * envelope * EdgeFade(i, count));
    }
    return out;
}

std::vector<double> Chime(double first, double second, double seconds)
{
    const size_t count = FrameCount(seconds);
    const double split = seconds * 0.35;
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0.0;
        for (int note = 0; note < 2; ++note)
        {
            const double start = note == 0 ? 0.0 : split;
            if (t < start)
                continue;
            const double local = t - start;
            const double frequency = note == 0 ? first : second;
            const double decay = std::exp(-local * 5.0);
            value +=
                0.35 * decay *
                (std::sin(kTwoPi * frequency * local) + 0.4 * std::sin(kTwoPi * frequency * 2.76 * local) +
                 0.2 * std::sin(kTwoPi * frequency * 5.4 * local));
        }
        out.push_back(value * EdgeFade(i, count));
    }
    return out;
}

// A ball meeting the court: the thump of the ball's body (a damped tone
// whose pitch sags as the ball flattens), the "pock" of its shell (a noise
// burst through a band at `bright`) and, for loose surfaces, the grit of
// the top dressing scattered by it.
std::vector<double> Bounce(double body, double bright, double decay, double grit, uint32_t seed)
{
    const size_t count = FrameCount(std::max(0.12, decay * 6.0 + 0.05));
    CNoise noise(seed);
    CBiquad shell;
    shell.BandPass(bright, 1.4);
    CBiquad shellRing;
    shellRing.BandPass(bright * 0.55, 6.0);
    CBiquad sand;
    sand.HighPass(2500.0, 0.7);
    std::vector<double> out;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        phase += body * (1.0 + 0.35 * std::exp(-t / 0.006)) / kSampleRate;
        const double thump = std::sin(kTwoPi * phase) * AttackDecay(t, 0.0015, decay);
        const double burst = noise.Next() * AttackDecay(t, 0.0004, 0.0035);
        const double pock = shell.Step(burst) * 2.2 + shellRing.Step(burst) * 1.5;
        double scatter = 0.0;
        if (grit > 0.0)
        {
            // Grains: sparse clicks of falling density over 60 ms.
            const double density = std::exp(-t / 0.025);
            const double grain = noise.Unit() < density * 0.25 ? noise.Next() : 0.0;
            scatter = sand.Step(grain) * grit * 0.8;
        }
        out.push_back((0.8 * thump + pock + scatter) * EdgeFade(i, count));
    }
    Normalise(&out, 0.9);
    return out;
}

// A racket meeting the ball: a click, the strings' "pock" (a short tone at
// `pock` with an inharmonic partial), a brighter "ping" of the frame at
// `ping`, and for brushed (topspin) strokes a short scrape of the strings
// across the ball.
std::vector<double> Stroke(double pock, double ping, double brush, double decay, uint32_t seed)
{
    const size_t count = FrameCount(decay * 7.0 + 0.06);
    CNoise noise(seed);
    CBiquad clickBand;
    clickBand.BandPass(ping * 1.6, 0.9);
    CBiquad brushBand;
    brushBand.BandPass(3200.0, 1.2);
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const double body = AttackDecay(t, 0.0008, decay);
        const double strings = std::sin(kTwoPi * pock * t) +
                               0.45 * std::sin(kTwoPi * pock * 2.37 * t + 0.7) * std::exp(-t / 0.01);
        const double frame = std::sin(kTwoPi * ping * t) * AttackDecay(t, 0.0004, decay * 0.35);
        const double click = clickBand.Step(noise.Next() * AttackDecay(t, 0.0002, 0.0015)) * 2.5;
        const double scrape = brushBand.Step(noise.Next()) * brush * AttackDecay(t - 0.004, 0.006, 0.03);
        out.push_back((0.75 * strings * body + 0.35 * frame + click + 0.5 * scrape) * EdgeFade(i, count));
    }
    Normalise(&out, 0.92);
    return out;
}

// A rubber sole skidding on a hard court: a bright, rough tone gliding from
// `from` to `to`, its stick-slip heard as a fast flutter of the level.
std::vector<double> Squeak(double from, double to, double seconds, uint32_t seed)
{
    const size_t count = FrameCount(seconds);
    CNoise noise(seed);
    CBiquad band;
    band.BandPass((from + to) * 0.5, 0.8);
    std::vector<double> out;
    double phase = 0.0;
    double wobble = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        // The glide bends: quick at first, then settling.
        const double bend = 1.0 - (1.0 - x) * (1.0 - x);
        wobble += 0.02 * (noise.Next() - wobble);
        const double frequency = (from + (to - from) * bend) * (1.0 + 0.04 * wobble);
        phase += frequency / kSampleRate;
        phase -= std::floor(phase);
        const double tone = std::sin(kTwoPi * phase) + 0.55 * std::sin(2.0 * kTwoPi * phase) +
                            0.3 * std::sin(3.0 * kTwoPi * phase) + 0.15 * std::sin(5.0 * kTwoPi * phase);
        const double flutter = 0.6 + 0.4 * std::sin(kTwoPi * 70.0 * x * seconds + 3.0 * wobble);
        const double envelope = std::min(1.0, x * 14.0) * std::min(1.0, (1.0 - x) * 5.0);
        out.push_back((band.Step(tone + 0.25 * noise.Next()) * flutter * envelope) * EdgeFade(i, count));
    }
    Normalise(&out, 0.85);
    return out;
}

// A player's effort at the stroke: the swing's whoosh (air past the racket,
// a noise band sweeping up and back down) and the voice: a short aspirated
// onset, then a vowel of the voice's `size` at `pitch`, rising a little and
// falling away. `breath` 0 is a voiced grunt, near 1 an exhale.
std::vector<double> Effort(double size, double pitch, double seconds, double breath, int vowel, double whoosh,
                           uint32_t seed)
{
    const double swing = 0.16;
    const size_t count = FrameCount(seconds + swing);
    CNoise noise(seed);
    CFormantVoice voice(size, seed * 7u + 1u);
    voice.SetVowel(static_cast<EVowel>(std::clamp(vowel, 0, 6)));
    voice.SetGlide(0.004);
    CBiquad air;
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0.0;
        if (t < swing)
        {
            const double x = t / swing;
            if (i % 32 == 0)
                air.BandPass(500.0 + 1400.0 * std::sin(kPi * x), 1.8);
            value += air.Step(noise.Next()) * whoosh * std::sin(kPi * x) * 0.45;
        }
        const double local = t - swing * 0.6;
        if (local >= 0.0)
        {
            const double x = local / seconds;
            if (x < 1.0)
            {
                const double contour = 1.08 + 0.08 * std::sin(kPi * std::min(1.0, x * 3.0)) - 0.3 * x;
                const double onset = local < 0.03 ? 1.0 - local / 0.03 : 0.0;
                const double b = std::clamp(breath + onset * (1.0 - breath), 0.0, 1.0);
                const double envelope = std::min(1.0, local / 0.015) * std::pow(1.0 - x, 1.6);
                value += voice.Step(pitch * contour, b) * envelope * 0.9;
            }
        }
        out.push_back(value * EdgeFade(i, count));
    }
    Normalise(&out, 0.9);
    return out;
}

} // namespace sfxsynth
