/*
 * Supplies the building blocks of the sound generators: seeded noise, second-order filters, a
 * voice made of a pulse and three resonators, envelopes, and the conversion to 16-bit samples.
 * CNoise, CBiquad and CFormantVoice carry state from call to call, so a sound repeats only when
 * the same calls are made in the same order. Normalise scales a whole buffer to a chosen peak, and
 * ToPcm clips and rounds the result.
 */
#include "tools/sfxsynth/dsp.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/synth.h"

namespace sfxsynth
{

namespace
{

constexpr double kMaxSeconds = 600.0;

// F1, F2, F3 (Hz) and their bandwidths of the vowels of EVowel, for an adult
// male voice.
struct CVowelFormants
{
    double m_Frequency[3];
    double m_Bandwidth[3];
};
// Indexed by the value of EVowel, so the rows must keep that enum's order.
constexpr CVowelFormants kVowels[] = {
    {{730, 1090, 2440}, {90, 110, 170}}, // A
    {{530, 1840, 2480}, {70, 100, 160}}, // E
    {{270, 2290, 3010}, {50, 100, 170}}, // I
    {{570, 840, 2410}, {70, 90, 160}},   // O
    {{300, 870, 2240}, {50, 90, 150}},   // U
    {{500, 1500, 2500}, {80, 110, 170}}, // Uh
    {{660, 1720, 2410}, {80, 110, 170}}, // Ae
};

} // namespace

double CNoise::Next()
{
    m_State = m_State * 214013u + 2531011u;
    return static_cast<double>((m_State >> 16) & 0x7FFF) / 16383.5 - 1.0;
}

double CNoise::Unit()
{
    m_State = m_State * 214013u + 2531011u;
    return static_cast<double>((m_State >> 16) & 0x7FFF) / 32767.0;
}

int CNoise::Pick(int count)
{
    m_State = m_State * 214013u + 2531011u;
    return count > 0 ? static_cast<int>((m_State >> 16) & 0x7FFF) % count : 0;
}

// Dividing by a0 here spares Step a division. The past samples are left alone, so a filter can be
// retuned while it sounds.
void CBiquad::Set(double b0, double b1, double b2, double a0, double a1, double a2)
{
    m_B0 = b0 / a0;
    m_B1 = b1 / a0;
    m_B2 = b2 / a0;
    m_A1 = a1 / a0;
    m_A2 = a2 / a0;
}

void CBiquad::LowPass(double frequency, double q)
{
    // Below half the sample rate sin(w) stays above 0, which with a positive q keeps alpha
    // positive and the filter stable.
    const double w = kTwoPi * std::clamp(frequency, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    Set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void CBiquad::HighPass(double frequency, double q)
{
    const double w = kTwoPi * std::clamp(frequency, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    Set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void CBiquad::BandPass(double frequency, double q)
{
    const double w = kTwoPi * std::clamp(frequency, 10.0, kSampleRate * 0.45) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

double CBiquad::Step(double x)
{
    const double y = m_B0 * x + m_B1 * m_X1 + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
    m_X2 = m_X1;
    m_X1 = x;
    m_Y2 = m_Y1;
    m_Y1 = y;
    return y;
}

CFormantVoice::CFormantVoice(double size, uint32_t seed) : m_Noise(seed), m_Size(size)
{
    const CVowelFormants& start = kVowels[static_cast<int>(EVowel::Uh)];
    for (int k = 0; k < 3; ++k)
        m_Current[k] = start.m_Frequency[k] * m_Size;
}

double CFormantVoice::Step(double pitch, double breath)
{
    const CVowelFormants& target = kVowels[static_cast<int>(m_Target)];
    // Each call closes the fraction m_Glide of the gap that is left, so a glide of 1 lands on the
    // target at once.
    for (int k = 0; k < 3; ++k)
        m_Current[k] += (target.m_Frequency[k] * m_Size - m_Current[k]) * m_Glide;
    // The resonators follow the glide every few samples; that is smooth
    // enough to hear and keeps the cost down.
    if (m_Retune-- <= 0)
    {
        // The test reads the count before lowering it, so 16 gives one retune in 17 calls.
        m_Retune = 16;
        // Centre over bandwidth is the filter's q: a settled A at size 1 has 730 / 90, about 8.1,
        // for its first formant.
        for (int k = 0; k < 3; ++k)
            m_Formants[k].BandPass(m_Current[k], m_Current[k] / (target.m_Bandwidth[k] * m_Size));
    }
    double source = 0.0;
    if (pitch > 0.0)
    {
        // The glottal flow (a Rosenberg pulse: opening, then a quick
        // closing, then closed); its slope excites the vocal tract, the
        // sharp closure giving the voice its harmonics.
        m_Phase += pitch / kSampleRate;
        m_Phase -= std::floor(m_Phase);
        // The two curves meet at 1 when the phase is 0.4, and the second reaches 0 at 0.56, so the
        // flow never jumps.
        double flow = 0.0;
        if (m_Phase < 0.4)
            flow = 0.5 * (1.0 - std::cos(kPi * m_Phase / 0.4));
        else if (m_Phase < 0.56)
            flow = std::cos(kPi * (m_Phase - 0.4) / 0.32);
        // A higher pitch makes the slope steeper in proportion; dividing by pitch evens that out.
        source = (flow - m_Flow) * kSampleRate / (pitch * 8.0);
        m_Flow = flow;
    }
    source = source * (1.0 - breath) + m_Noise.Next() * breath * 0.8;
    return 1.0 * m_Formants[0].Step(source) + 0.6 * m_Formants[1].Step(source) +
           0.25 * m_Formants[2].Step(source);
}

size_t FrameCount(double seconds)
{
    return static_cast<size_t>(std::clamp(seconds, 0.0, kMaxSeconds) * kSampleRate);
}

// Ramps over 4 ms at either end. i must not exceed count, as the unsigned difference would wrap.
double EdgeFade(size_t i, size_t count)
{
    const double edge = 0.004 * kSampleRate;
    const double fromStart = static_cast<double>(i) / edge;
    const double toEnd = static_cast<double>(count - i) / edge;
    return std::min({1.0, fromStart, toEnd});
}

double AttackDecay(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    // With an attack of 0 this is never true, so nothing divides by 0.
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

double NoteFrequency(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

int16_t ToPcm(double value)
{
    value = std::clamp(value, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(value * 32000.0));
}

void Normalise(std::vector<double>* samples, double peak)
{
    double largest = 0.0;
    for (double s : *samples)
        largest = std::max(largest, std::fabs(s));
    // Silence has no peak to scale, and dividing by 0 would turn the samples into NaNs.
    if (largest <= 0.0)
        return;
    const double scale = peak / largest;
    for (double& s : *samples)
        s *= scale;
}

std::vector<int16_t> ToPcm(const std::vector<double>& samples)
{
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (double s : samples)
        out.push_back(ToPcm(s));
    return out;
}

} // namespace sfxsynth
