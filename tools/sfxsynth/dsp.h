// The building blocks the synthesiser's sounds share: a seeded noise source,
// filters, a formant voice, envelopes and the conversion to 16-bit PCM. All
// of it is plain arithmetic on doubles: the same numbers always give the
// same samples. Times are seconds, frequencies Hz, at kSampleRate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfxsynth
{

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// The game's own 15-bit generator, seeded per sound so sounds do not depend
// on each other.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_State(seed) {}
    // -1..1
    double Next();
    // 0..1
    double Unit();
    // lo..hi
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // 0..count-1
    int Pick(int count);

private:
    uint32_t m_State;
};

// A second-order filter (the usual biquad forms).
class CBiquad
{
public:
    void LowPass(double frequency, double q);
    void HighPass(double frequency, double q);
    // Unit gain at the centre.
    void BandPass(double frequency, double q);
    double Step(double x);
    void Reset() { m_X1 = m_X2 = m_Y1 = m_Y2 = 0.0; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    double m_B0 = 1.0, m_B1 = 0.0, m_B2 = 0.0, m_A1 = 0.0, m_A2 = 0.0;
    double m_X1 = 0.0, m_X2 = 0.0, m_Y1 = 0.0, m_Y2 = 0.0;
};

// Vowels of the formant voice.
enum class EVowel
{
    A,  // "ah"
    E,  // "eh"
    I,  // "ee"
    O,  // "oh"
    U,  // "oo"
    Uh, // the neutral "uh"
    Ae, // "a" of "cat"
};

// A human voice by formant synthesis: a glottal pulse train (and breath
// noise) through three formant resonators. SetVowel glides the formants
// toward a vowel; Step gives one sample at the current pitch.
class CFormantVoice
{
public:
    // size scales the formants (1 an adult man, about 1.18 a woman, 1.3 a
    // child); seed picks the breath noise.
    CFormantVoice(double size, uint32_t seed);
    void SetVowel(EVowel vowel) { m_Target = vowel; }
    // glide: the fraction of the way to the target vowel covered per sample
    // (0.0005 a slow glide, 1 at once).
    void SetGlide(double glide) { m_Glide = glide; }
    // pitch Hz (0 for breath alone), breath 0..1 of noise in the source.
    double Step(double pitch, double breath);

private:
    CNoise m_Noise;
    CBiquad m_Formants[3];
    double m_Size;
    double m_Current[3];
    EVowel m_Target = EVowel::Uh;
    double m_Glide = 0.002;
    double m_Phase = 0.0;
    double m_Flow = 0.0;
    int m_Retune = 0;
};

// Frames of a length in seconds, at most ten minutes.
size_t FrameCount(double seconds);
// A fade of a few milliseconds at both ends of a sound of `count` frames
// so no sound starts or stops with a click of its own.
double EdgeFade(size_t i, size_t count);
// An attack-decay envelope: rises linearly over `attack` seconds, then
// falls exponentially with time constant `decay`.
double AttackDecay(double t, double attack, double decay);
// A MIDI note number as a frequency (69 = 440 Hz).
double NoteFrequency(double note);

int16_t ToPcm(double value);
// Scales a sound so its largest magnitude is `peak` (0..1); silence stays.
void Normalise(std::vector<double>* samples, double peak);
std::vector<int16_t> ToPcm(const std::vector<double>& samples);

} // namespace sfxsynth
