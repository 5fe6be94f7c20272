// The game's music: short pieces written as chord progressions, drum
// patterns and melodies made from a seeded motif, played by a handful of
// small instruments into a stereo loop. Every note's tail wraps round to
// the loop's start, so the piece repeats without a seam.
#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/generators.h"
#include "tools/sfxsynth/synth.h"

namespace sfxsynth
{

namespace
{

enum class EInstrument
{
    Pad,
    Bass,
    Pluck,
    Bell,
    Lead,
    Brass,
    Kick,
    Snare,
    Hat,
    Cymbal,
};

struct CNote
{
    double m_Start;  // beats from the piece's start
    double m_Length; // beats
    double m_Pitch;  // MIDI note number
    double m_Velocity;
    EInstrument m_Instrument;
    double m_Pan; // -1 left .. +1 right
};

// How each piece is made: its scale, chords (scale degrees, one a bar,
// repeated over the bars), drum pattern and the parts that play.
struct CStyle
{
    bool m_Minor;
    int m_Chords[8];
    int m_ChordCount;
    // Sixteenth steps of one bar: 1 kick, 2 snare, 4 hat (sums play both).
    int m_Drums[16];
    bool m_Arpeggio;    // plucked sixteenths over the chord
    EInstrument m_Tune; // the melody's instrument
    bool m_Fanfare;     // the tune plays in dotted fanfare rhythms
    bool m_FinalChord;  // the last two bars hold the tonic
    bool m_Cymbals;     // a crash every four bars
};

constexpr CStyle kStyles[] = {
    // 0: the menus' theme: bright pop, I-V-vi-IV.
    {false,
     {0, 4, 5, 3, 5, 3, 0, 4},
     8,
     {1, 0, 4, 0, 2, 0, 4, 1, 1, 0, 4, 0, 2, 0, 4, 4},
     true,
     EInstrument::Lead,
     false,
     false,
     true},
    // 1: a match won: a brass fanfare, I-IV-V-I.
    {false,
     {0, 3, 4, 0, 5, 3, 4, 0},
     8,
     {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 2, 0, 4, 4},
     false,
     EInstrument::Brass,
     true,
     true,
     true},
    // 2: an arcade round won: a quick bright jingle.
    {false,
     {0, 5, 3, 4, 0, 0, 0, 0},
     4,
     {1, 0, 4, 0, 2, 0, 4, 0, 1, 0, 4, 0, 2, 0, 4, 0},
     true,
     EInstrument::Bell,
     false,
     true,
     true},
    // 3: an arcade match lost: slow, in a minor key, i-iv-V-i.
    {true,
     {0, 3, 4, 0, 5, 3, 4, 4},
     8,
     {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
     false,
     EInstrument::Lead,
     false,
     true,
     false},
    // 4: a tournament won: broad and grand.
    {false,
     {0, 5, 3, 4, 0, 3, 1, 4},
     8,
     {1, 0, 0, 4, 2, 0, 4, 0, 1, 0, 1, 4, 2, 0, 4, 2},
     true,
     EInstrument::Brass,
     true,
     true,
     true},
};

constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 11}; // harmonic minor: the V chord is major

// Rhythms of one melody bar in eighths: 1 starts a note, 2 holds it.
constexpr int kRhythms[][8] = {
    {1, 2, 1, 1, 1, 2, 2, 0}, {1, 1, 1, 2, 1, 2, 1, 0}, {1, 2, 2, 1, 1, 1, 1, 2},
    {1, 0, 1, 1, 1, 2, 2, 2}, {1, 2, 1, 2, 1, 1, 1, 0}, {1, 1, 2, 1, 1, 2, 2, 0},
};
constexpr int kFanfareRhythms[][8] = {
    {1, 2, 2, 1, 1, 2, 2, 2},
    {1, 2, 1, 1, 1, 2, 2, 2},
    {1, 1, 1, 2, 1, 2, 2, 2},
};

// The MIDI note of scale degree `degree` (may pass an octave) above `root`.
double Degree(int root, bool minor, int degree)
{
    const int* scale = minor ? kMinor : kMajor;
    const int octave = static_cast<int>(std::floor(degree / 7.0));
    const int step = degree - octave * 7;
    return root + 12 * octave + scale[step];
}

// The melody: a two-bar motif of scale steps, replayed on each pair of
// bars shifted to the bar's chord, landing on chord tones at bar starts.
void AddMelody(const CStyle& style, int bars, int root, CNoise* noise, std::vector<CNote>* notes)
{
    int motif[16];
    int step = 0;
    for (int& m : motif)
    {
        step += noise->Pick(5) - 2;
        step = std::clamp(step, -3, 4);
        m = step;
    }
    const int rhythmA = style.m_Fanfare ? noise->Pick(3) : noise->Pick(6);
    const int rhythmB = style.m_Fanfare ? noise->Pick(3) : noise->Pick(6);
    const int lastTuneBar = style.m_FinalChord ? bars - 2 : bars;
    for (int bar = 0; bar < lastTuneBar; ++bar)
    {
        // The theme's first pass leaves the tune out so the groove can come in.
        if (style.m_Arpeggio && !style.m_FinalChord && bar < 4)
            continue;
        const int chord = style.m_Chords[bar % style.m_ChordCount];
        const int* rhythm = style.m_Fanfare ? kFanfareRhythms[bar % 2 ? rhythmB : rhythmA]
                                            : kRhythms[bar % 2 ? rhythmB : rhythmA];
        for (int e = 0; e < 8; ++e)
        {
            if (rhythm[e] != 1)
                continue;
            int length = 1;
            while (e + length < 8 && rhythm[e + length] == 2)
                ++length;
            int degree = chord + motif[(bar % 2) * 8 + e];
            // Strong beats take the nearest chord tone.
            if (e % 4 == 0)
            {
                const int rel = ((degree - chord) % 7 + 7) % 7;
                if (rel != 0 && rel != 2 && rel != 4)
                    degree -= 1;
            }
            notes->push_back({bar * 4.0 + e * 0.5, length * 0.5 * 0.92,
                              Degree(root + 12, style.m_Minor, degree), e % 4 == 0 ? 0.95 : 0.8, style.m_Tune,
                              0.15});
        }
    }
    if (style.m_FinalChord)
        notes->push_back(
            {(bars - 2) * 4.0, 6.0, Degree(root + 12, style.m_Minor, 0), 1.0, style.m_Tune, 0.15});
}

std::vector<CNote> Compose(const CStyle& style, int bars, int key, uint32_t seed)
{
    CNoise noise(seed);
    std::vector<CNote> notes;
    const int root = 48 + key; // C3 plus the key
    for (int bar = 0; bar < bars; ++bar)
    {
        const bool final = style.m_FinalChord && bar >= bars - 2;
        const int chord = final ? 0 : style.m_Chords[bar % style.m_ChordCount];
        const double start = bar * 4.0;
        if (final && bar == bars - 1)
            continue;
        const double hold = final ? 8.0 : 4.0;
        // Pad: the triad, spread a little across the stereo field.
        for (int v = 0; v < 3; ++v)
            notes.push_back({start, hold, Degree(root + 12, style.m_Minor, chord + 2 * v), 0.5,
                             EInstrument::Pad, -0.5 + 0.5 * v});
        // Bass: root eighths, the fifth on the last off-beats.
        if (final)
        {
            notes.push_back(
                {start, 8.0, Degree(root - 12, style.m_Minor, chord), 1.0, EInstrument::Bass, 0.0});
            if (style.m_Cymbals)
                notes.push_back({start, 2.0, 0.0, 1.0, EInstrument::Cymbal, 0.3});
            notes.push_back({start, 1.0, 0.0, 1.0, EInstrument::Kick, 0.0});
            continue;
        }
        for (int e = 0; e < 8; ++e)
        {
            const int degree = (e == 5 || e == 7) ? chord + 4 : chord;
            const double octave = (e % 4 == 2) ? 12.0 : 0.0;
            notes.push_back({start + e * 0.5, 0.45, Degree(root - 12, style.m_Minor, degree) + octave,
                             e % 2 == 0 ? 0.9 : 0.7, EInstrument::Bass, 0.0});
        }
        if (style.m_Arpeggio)
        {
            constexpr int kArp[] = {0, 2, 4, 7, 4, 2, 4, 7};
            for (int s = 0; s < 16; ++s)
                notes.push_back({start + s * 0.25, 0.3, Degree(root + 24, style.m_Minor, chord + kArp[s % 8]),
                                 s % 4 == 0 ? 0.7 : 0.5, EInstrument::Pluck, s % 2 ? 0.5 : -0.5});
        }
        for (int s = 0; s < 16; ++s)
        {
            const int hit = style.m_Drums[s];
            if (hit & 1)
                notes.push_back({start + s * 0.25, 0.5, 0.0, 1.0, EInstrument::Kick, 0.0});
            if (hit & 2)
                notes.push_back({start + s * 0.25, 0.5, 0.0, 0.9, EInstrument::Snare, 0.1});
            if (hit & 4)
                notes.push_back(
                    {start + s * 0.25, 0.1, 0.0, s % 4 == 2 ? 0.7 : 0.45, EInstrument::Hat, -0.3});
        }
        if (style.m_Cymbals && bar % 4 == 0)
            notes.push_back({start, 2.0, 0.0, 0.5, EInstrument::Cymbal, 0.3});
    }
    AddMelody(style, bars, root, &noise, &notes);
    return notes;
}

// One sample of an instrument `t` seconds into a note of `length` seconds
// at frequency `f`; `state` keeps what an instrument carries from sample to
// sample (a plucked string's delay line, a filter).
struct CVoiceState
{
    std::vector<double> m_String;
    size_t m_Index = 0;
    CBiquad m_Filter;
    CNoise m_Noise{1};
    double m_Phase[3] = {0.0, 0.0, 0.0};
};

double Saw(double phase)
{
    return 2.0 * (phase - std::floor(phase)) - 1.0;
}

double Play(EInstrument instrument, double t, double length, double f, CVoiceState* s)
{
    const double release = std::max(0.0, t - length);
    switch (instrument)
    {
    case EInstrument::Pad:
    {
        const double env = std::min(1.0, t / 0.35) * std::exp(-release / 0.4);
        double v = 0.0;
        const double detune[3] = {1.0, 1.004, 0.996};
        for (int k = 0; k < 3; ++k)
        {
            s->m_Phase[k] += f * detune[k] / kSampleRate;
            v += Saw(s->m_Phase[k]);
        }
        return s->m_Filter.Step(v / 3.0) * env * 0.55;
    }
    case EInstrument::Bass:
    {
        const double env = std::min(1.0, t / 0.005) * std::exp(-t / 0.6) * std::exp(-release / 0.04);
        s->m_Phase[0] += f / kSampleRate;
        const double p = kTwoPi * s->m_Phase[0];
        return (std::sin(p) + 0.3 * std::sin(2.0 * p) + 0.12 * std::sin(3.0 * p)) * env * 0.6;
    }
    case EInstrument::Pluck:
    {
        // A plucked string: a noise burst circulating in a damped delay line.
        if (s->m_String.empty())
        {
            s->m_String.resize(std::max<size_t>(2, static_cast<size_t>(kSampleRate / f)));
            for (double& v : s->m_String)
                v = s->m_Noise.Next();
        }
        const size_t next = (s->m_Index + 1) % s->m_String.size();
        const double v = s->m_String[s->m_Index];
        s->m_String[s->m_Index] = 0.497 * (v + s->m_String[next]);
        s->m_Index = next;
        return v * std::exp(-release / 0.05) * 0.5;
    }
    case EInstrument::Bell:
    {
        // Two-operator FM: a bright strike mellowing as the index falls.
        const double index = 2.5 * std::exp(-t / 0.25);
        const double mod = std::sin(kTwoPi * f * 3.5 * t) * index;
        return std::sin(kTwoPi * f * t + mod) * std::exp(-t / 0.9) * std::exp(-release / 0.3) * 0.5;
    }
    case EInstrument::Lead:
    {
        const double vibrato = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        s->m_Phase[0] += f * vibrato / kSampleRate;
        const double phase = s->m_Phase[0] - std::floor(s->m_Phase[0]);
        const double pulse = phase < 0.35 ? 1.0 : -0.55;
        const double env =
            std::min(1.0, t / 0.02) * (0.75 + 0.25 * std::exp(-t / 0.2)) * std::exp(-release / 0.08);
        return s->m_Filter.Step(pulse) * env * 0.4;
    }
    case EInstrument::Brass:
    {
        // A saw whose brightness swells at the attack, like a lip buzz.
        const double vibrato = 1.0 + 0.005 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.4);
        s->m_Phase[0] += f * vibrato / kSampleRate;
        s->m_Phase[1] += f * 1.003 * vibrato / kSampleRate;
        const double swell = std::min(1.0, t / 0.05);
        if (static_cast<int>(t * kSampleRate) % 32 == 0)
            s->m_Filter.LowPass(f * (1.5 + 5.0 * swell * std::exp(-t / 0.5) + 2.0), 1.2);
        const double env = swell * std::exp(-release / 0.12);
        return s->m_Filter.Step(0.5 * (Saw(s->m_Phase[0]) + Saw(s->m_Phase[1]))) * env * 0.55;
    }
    case EInstrument::Kick:
    {
        s->m_Phase[0] += (50.0 + 110.0 * std::exp(-t / 0.03)) / kSampleRate;
        return std::sin(kTwoPi * s->m_Phase[0]) * std::exp(-t / 0.16) * 0.9;
    }
    case EInstrument::Snare:
    {
        const double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.05);
        return (0.5 * tone + s->m_Filter.Step(s->m_Noise.Next()) * std::exp(-t / 0.09)) * 0.6;
    }
    case EInstrument::Hat:
        return s->m_Filter.Step(s->m_Noise.Next()) * std::exp(-t / 0.025) * 0.35;
    case EInstrument::Cymbal:
        return s->m_Filter.Step(s->m_Noise.Next()) * std::min(1.0, t / 0.003) * std::exp(-t / 0.8) * 0.25;
    }
    return 0.0;
}

// Seconds a note sounds on after its length (its release and ring).
double Tail(EInstrument instrument)
{
    switch (instrument)
    {
    case EInstrument::Pad:
        return 1.6;
    case EInstrument::Bell:
    case EInstrument::Cymbal:
        return 3.0;
    case EInstrument::Kick:
    case EInstrument::Snare:
        return 0.6;
    default:
        return 0.5;
    }
}

void Prepare(EInstrument instrument, double f, CVoiceState* s)
{
    switch (instrument)
    {
    case EInstrument::Pad:
        s->m_Filter.LowPass(std::min(2400.0, f * 4.0), 0.8);
        break;
    case EInstrument::Lead:
        s->m_Filter.LowPass(f * 6.0, 0.9);
        break;
    case EInstrument::Brass:
        s->m_Filter.LowPass(f * 2.0, 1.2);
        break;
    case EInstrument::Snare:
        s->m_Filter.BandPass(2000.0, 0.8);
        break;
    case EInstrument::Hat:
        s->m_Filter.HighPass(7000.0, 0.9);
        break;
    case EInstrument::Cymbal:
        s->m_Filter.HighPass(5000.0, 0.7);
        break;
    default:
        break;
    }
}

} // namespace

std::vector<double> Song(int style, int bars, double bpm, int key, uint32_t seed)
{
    const CStyle& s = kStyles[std::clamp(style, 0, static_cast<int>(std::size(kStyles)) - 1)];
    bars = std::clamp(bars, 2, 256);
    const double beat = 60.0 / std::clamp(bpm, 30.0, 300.0);
    const size_t frames = FrameCount(bars * 4.0 * beat);
    std::vector<double> left(frames, 0.0);
    std::vector<double> right(frames, 0.0);
    uint32_t voiceSeed = seed;
    for (const CNote& note : Compose(s, bars, key, seed))
    {
        const double f = NoteFrequency(note.m_Pitch);
        const double length = note.m_Length * beat;
        const size_t first = static_cast<size_t>(note.m_Start * beat * kSampleRate);
        const size_t count = FrameCount(length + Tail(note.m_Instrument));
        CVoiceState state;
        state.m_Noise = CNoise(++voiceSeed);
        Prepare(note.m_Instrument, f, &state);
        const double gainL = std::sqrt(0.5 * (1.0 - note.m_Pan)) * note.m_Velocity;
        const double gainR = std::sqrt(0.5 * (1.0 + note.m_Pan)) * note.m_Velocity;
        for (size_t k = 0; k < count; ++k)
        {
            // A loop wraps the tails round to its start; a piece that ends
            // lets them go.
            if (s.m_FinalChord && first + k >= frames)
                break;
            const double v = Play(note.m_Instrument, static_cast<double>(k) / kSampleRate, length, f, &state);
            const size_t at = (first + k) % frames;
            left[at] += v * gainL;
            right[at] += v * gainR;
        }
    }
    // A piece that ends fades over its last bar.
    const size_t fadeFrom = s.m_FinalChord ? FrameCount((bars - 1) * 4.0 * beat) : frames;
    std::vector<double> out;
    out.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        const double fade =
            i < fadeFrom ? 1.0
                         : std::cos(0.5 * kPi * static_cast<double>(i - fadeFrom) / (frames - fadeFrom));
        // A gentle limiter keeps the loudest chords round.
        out.push_back(std::tanh(left[i] * 0.3) * fade);
        out.push_back(std::tanh(right[i] * 0.3) * fade);
    }
    Normalise(&out, 0.85);
    return out;
}

} // namespace sfxsynth
