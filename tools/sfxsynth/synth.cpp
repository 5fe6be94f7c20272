#include "tools/sfxsynth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace sfxsynth
{

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMaxSeconds = 600.0;

// The game's own 15-bit generator, seeded per sound so sounds do not depend
// on each other.
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_State(seed) {}
    // -1..1
    double Next()
    {
        m_State = m_State * 214013u + 2531011u;
        return static_cast<double>((m_State >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }

private:
    uint32_t m_State;
};

int16_t ToPcm(double value)
{
    value = std::clamp(value, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(value * 32000.0));
}

// Frames of a length in seconds, at most kMaxSeconds.
size_t FrameCount(double seconds)
{
    return static_cast<size_t>(std::clamp(seconds, 0.0, kMaxSeconds) * kSampleRate);
}

// A fade of a few milliseconds at both ends so no sound starts or stops with
// a click of its own.
double EdgeFade(size_t i, size_t count)
{
    const double edge = 0.004 * kSampleRate;
    const double fromStart = static_cast<double>(i) / edge;
    const double toEnd = static_cast<double>(count - i) / edge;
    return std::min({1.0, fromStart, toEnd});
}

void Click(double frequency, double seconds, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    Noise noise(7);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const double decay = std::exp(-t / (seconds * 0.18));
        const double tone = std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * frequency * 2.01 * t);
        const double burst = t < 0.003 ? noise.Next() * 0.5 : 0.0;
        out->push_back(ToPcm((0.6 * tone + burst) * decay * EdgeFade(i, count)));
    }
}

void Sweep(double from, double to, double seconds, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    Noise noise(11);
    double phase = 0.0;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        const double frequency = from + (to - from) * x;
        phase += kTwoPi * frequency / kSampleRate;
        // A one-pole low-pass whose corner follows the glide.
        const double k = std::min(1.0, frequency * 4.0 / kSampleRate);
        low += k * (noise.Next() - low);
        const double envelope = std::sin(std::numbers::pi * x);
        out->push_back(ToPcm((0.25 * std::sin(phase) + 0.9 * low) * envelope * EdgeFade(i, count)));
    }
}

void Chime(double first, double second, double seconds, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    const double split = seconds * 0.35;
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
        out->push_back(ToPcm(value * EdgeFade(i, count)));
    }
}

// Two formant frequencies (Hz) of five vowels.
constexpr double kFormants[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};

void Call(double pitch, double seconds, int vowel, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    const double* formant = kFormants[std::clamp(vowel, 0, 4)];
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        // The pitch falls a little, as a called word does.
        const double frequency = pitch * (1.15 - 0.3 * x);
        phase += frequency / kSampleRate;
        phase -= std::floor(phase);
        double value = 0.0;
        // Harmonics of the voice weighted by their nearness to the formants.
        for (int h = 1; h * frequency < 4000.0; ++h)
        {
            const double f = h * frequency;
            double weight = 0.0;
            for (int k = 0; k < 2; ++k)
            {
                const double d = (f - formant[k]) / 180.0;
                weight += std::exp(-d * d);
            }
            value += weight * std::sin(kTwoPi * h * phase) / std::sqrt(static_cast<double>(h));
        }
        const double envelope = std::min(1.0, x * 12.0) * std::min(1.0, (1.0 - x) * 5.0);
        out->push_back(ToPcm(0.3 * value * envelope * EdgeFade(i, count)));
    }
}

void SoftNoise(double seconds, double level, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    Noise noise(23);
    double low = 0.0;
    double lower = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        low += 0.2 * (noise.Next() - low);
        lower += 0.05 * (low - lower);
        out->push_back(ToPcm(level * 3.0 * (low - lower) * EdgeFade(i, count)));
    }
}

// A crowd: many voices as band-limited noise with a slow flutter. swell 0
// keeps an even murmur that loops; above 0 the crowd rises to a cheer that
// peaks at a third of the sound and dies away (swell is the peak's height
// over the murmur). seed picks the noise.
void Crowd(double seconds, double level, double swell, uint32_t seed, std::vector<int16_t>* out)
{
    const size_t count = FrameCount(seconds);
    Noise noise(seed);
    double low = 0.0, lower = 0.0, flutter = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(count);
        low += 0.3 * (noise.Next() - low);
        lower += 0.03 * (low - lower);
        flutter += 0.0008 * (noise.Next() - flutter);
        double shape = 1.0;
        if (swell > 0.0)
            shape = 1.0 + swell * (x < 1.0 / 3.0 ? x * 3.0 : std::exp(-(x - 1.0 / 3.0) * 6.0));
        const double voices = (low - lower) * (1.0 + 8.0 * flutter);
        out->push_back(ToPcm(level * 2.5 * shape * voices * EdgeFade(i, count)));
    }
}

// I - vi - IV - V in C, one chord a bar of four beats: a soft pad, a walking
// bass and an arpeggio, left and right slightly apart. The length is cut to
// whole bars so the loop closes.
void Music(double seconds, double bpm, std::vector<int16_t>* out)
{
    constexpr double kChords[4][3] = {{261.63, 329.63, 392.00},
                                      {220.00, 261.63, 329.63},
                                      {174.61, 220.00, 261.63},
                                      {196.00, 246.94, 293.66}};
    const double beat = 60.0 / std::max(30.0, bpm);
    const double bar = 4.0 * beat;
    const double bars = std::max(1.0, std::floor(seconds / bar));
    const size_t count = FrameCount(bars * bar);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const int chord = static_cast<int>(t / bar) % 4;
        const double inBeat = std::fmod(t, beat);
        const int beatIndex = static_cast<int>(t / beat) % 4;
        const double* notes = kChords[chord];
        double pad = 0.0;
        for (int n = 0; n < 3; ++n)
            pad += std::sin(kTwoPi * notes[n] * t) * 0.12;
        const double bassFrequency = notes[0] / (beatIndex % 2 == 0 ? 2.0 : 1.5);
        const double bass = 0.3 * std::sin(kTwoPi * bassFrequency * t) * std::exp(-inBeat * 4.0);
        const double half = beat / 2.0;
        const int step = static_cast<int>(t / half) % 6;
        const double arpFrequency = notes[step % 3] * (step < 3 ? 2.0 : 4.0);
        const double inStep = std::fmod(t, half);
        const double arp = 0.14 * std::sin(kTwoPi * arpFrequency * t) * std::exp(-inStep * 9.0);
        out->push_back(ToPcm(pad + bass + arp * 1.2));
        out->push_back(ToPcm(pad + bass + arp * 0.6));
    }
}

bool Need(const Recipe& recipe, size_t count, std::string* error)
{
    if (recipe.m_Args.size() == count)
        return true;
    *error = recipe.m_Path + ": " + recipe.m_Kind + " takes " + std::to_string(count) + " numbers";
    return false;
}

void Put16(std::vector<uint8_t>* out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>* out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

bool ParseRecipes(const std::string& text, std::vector<Recipe>* recipes, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream words(line);
        Recipe recipe;
        if (!(words >> recipe.m_Path) || recipe.m_Path[0] == '#')
            continue;
        if (!(words >> recipe.m_Kind))
        {
            *error = "line " + std::to_string(number) + ": no recipe";
            return false;
        }
        std::string word;
        while (words >> word)
        {
            char* end = nullptr;
            const double value = std::strtod(word.c_str(), &end);
            if (end == word.c_str() || *end != '\0')
            {
                *error = "line " + std::to_string(number) + ": " + word + " is not a number";
                return false;
            }
            recipe.m_Args.push_back(value);
        }
        recipes->push_back(std::move(recipe));
    }
    return true;
}

bool Synthesise(const Recipe& recipe, std::vector<int16_t>* samples, int* channels, std::string* error)
{
    samples->clear();
    *channels = 1;
    const std::vector<double>& a = recipe.m_Args;
    if (recipe.m_Kind == "click")
    {
        if (!Need(recipe, 2, error))
            return false;
        Click(a[0], a[1], samples);
    }
    else if (recipe.m_Kind == "sweep")
    {
        if (!Need(recipe, 3, error))
            return false;
        Sweep(a[0], a[1], a[2], samples);
    }
    else if (recipe.m_Kind == "chime")
    {
        if (!Need(recipe, 3, error))
            return false;
        Chime(a[0], a[1], a[2], samples);
    }
    else if (recipe.m_Kind == "call")
    {
        if (!Need(recipe, 3, error))
            return false;
        Call(a[0], a[1], static_cast<int>(a[2]), samples);
    }
    else if (recipe.m_Kind == "noise")
    {
        if (!Need(recipe, 2, error))
            return false;
        SoftNoise(a[0], a[1], samples);
    }
    else if (recipe.m_Kind == "crowd")
    {
        if (!Need(recipe, 4, error))
            return false;
        Crowd(a[0], a[1], a[2], static_cast<uint32_t>(a[3]), samples);
    }
    else if (recipe.m_Kind == "music")
    {
        if (!Need(recipe, 2, error))
            return false;
        Music(a[0], a[1], samples);
        *channels = 2;
    }
    else
    {
        *error = recipe.m_Path + ": unknown recipe " + recipe.m_Kind;
        return false;
    }
    if (samples->empty())
    {
        *error = recipe.m_Path + ": the sound is empty";
        return false;
    }
    return true;
}

std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(&out, "RIFF");
    Put32(&out, 36 + dataBytes);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    Put32(&out, 16);
    Put16(&out, 1); // PCM
    Put16(&out, static_cast<uint32_t>(channels));
    Put32(&out, kSampleRate);
    Put32(&out, kSampleRate * blockAlign);
    Put16(&out, blockAlign);
    Put16(&out, 16);
    PutTag(&out, "data");
    Put32(&out, dataBytes);
    for (int16_t sample : samples)
        Put16(&out, static_cast<uint16_t>(sample));
    return out;
}

} // namespace sfxsynth
