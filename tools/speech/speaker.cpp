/*
 * Voices text through one engine shared by the whole process and shapes the result into a clip.
 * Start has to come before Say. Say repeats the whole synthesis at a rising rate until the speech
 * fits, then trims, levels and fades the samples. Each attempt gives its output vector to the
 * engine, which hands it back to the callback that fills it. Engine settings outlive a call, so
 * every attempt sets them again.
 */
#include "tools/speech/speaker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/sfxsynth/synth.h"

namespace speech
{

namespace
{

constexpr int kFastestRate = 450;       // espeak-ng's top rate, words a minute
constexpr double kLeadIn = 0.02;        // seconds kept before the speech
constexpr double kTail = 0.06;          // and after it
constexpr int kSpeechThreshold = 328;   // -40 dBFS
constexpr double kPeak = 0.9 * 32767.0; // every call peaks here

// The engine calls this several times for one text, so each block is appended. The vector arrives
// through the pointer given to espeak_Synth, and a null `wave` marks the end of synthesis.
// Returning 0 lets the engine carry on.
int Collect(short* wave, int count, espeak_EVENT* events)
{
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (wave != nullptr && out != nullptr)
        out->insert(out->end(), wave, wave + count);
    return 0;
}

} // namespace

void SpeechSpan(const std::vector<int16_t>& samples, size_t* first, size_t* end)
{
    *first = 0;
    *end = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        if (std::abs(static_cast<int>(samples[i])) > kSpeechThreshold)
        {
            // `end` is at least 1 once a loud sample has been seen, so 0 means this is the first.
            // Quiet gaps between loud samples stay inside the span.
            if (*end == 0)
                *first = i;
            *end = i + 1;
        }
    }
}

// The static is set on the first call only; later calls, from any speaker, reuse its result, a
// failure included.
bool CSpeaker::Start(std::string* error)
{
    // espeak-ng cannot start again once stopped, so it starts once and
    // serves every speaker until the process ends.
    static const int s_Rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    const int rate = s_Rate;
    if (rate <= 0)
    {
        *error = "espeak-ng did not start (is its data, the package espeak-ng-data, installed?)";
        return false;
    }
    m_Started = true;
    if (rate != sfxsynth::kSampleRate)
    {
        *error = "espeak-ng speaks at " + std::to_string(rate) + " Hz, not " +
                 std::to_string(sfxsynth::kSampleRate);
        return false;
    }
    espeak_SetSynthCallback(Collect);
    return true;
}

bool CSpeaker::SayOnce(const std::string& text, const CVoice& voice, int rate, std::vector<int16_t>* out,
                       std::string* error)
{
    // Collect only appends, so what a slower attempt left behind must go first.
    out->clear();
    if (espeak_SetVoiceByName(voice.m_Name.c_str()) != EE_OK)
    {
        *error = "no espeak-ng voice \"" + voice.m_Name + "\" on this machine";
        return false;
    }
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, voice.m_Pitch, 0);
    espeak_SetParameter(espeakRANGE, voice.m_Range, 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    espeak_SetParameter(espeakWORDGAP, 0, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
    espeak_SetParameter(espeakCAPITALS, 0, 0);
    // espeak-ng draws from the C library's generator (its breath noise);
    // the same seed before every text keeps its sound the same.
    std::srand(1);
    // The size counts the terminating zero. The last argument is the user data that Collect finds
    // in its events.
    const espeak_ERROR said =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, out);
    espeak_Synchronize();
    if (said != EE_OK)
    {
        *error = "espeak-ng refused the text";
        return false;
    }
    return true;
}

bool CSpeaker::Say(const std::string& text, const CVoice& voice, double fit, double minimum,
                   std::vector<int16_t>* out, std::string* error)
{
    if (!m_Started)
    {
        *error = "espeak-ng is not started";
        return false;
    }
    std::vector<int16_t> raw;
    size_t first = 0;
    size_t end = 0;
    int rate = voice.m_Rate;
    // Ends because a positive rate grows at least 4 percent a round until it fits or reaches the
    // cap, where one last attempt is made before giving up. At 175 words a minute, 2.0 s of speech
    // with a `fit` of 1.6 s gives a factor of 1.275 and so a next rate of 224.
    for (;;)
    {
        if (!SayOnce(text, voice, rate, &raw, error))
            return false;
        SpeechSpan(raw, &first, &end);
        if (end == first)
        {
            *error = "espeak-ng made no sound of it";
            return false;
        }
        // Only the span from first to last loud sample is measured; the lead-in and tail added
        // later do not count towards `fit`.
        const double seconds = static_cast<double>(end - first) / sfxsynth::kSampleRate;
        if (fit <= 0.0 || seconds <= fit)
            break;
        if (rate >= kFastestRate)
        {
            *error = "it lasts " + std::to_string(seconds) + " s even at the fastest rate; it must fit in " +
                     std::to_string(fit) + " s";
            return false;
        }
        // Speed up by what is missing, and a little more.
        rate =
            std::min(kFastestRate, static_cast<int>(std::ceil(rate * std::max(1.04, seconds / fit * 1.02))));
    }

    const size_t lead = static_cast<size_t>(kLeadIn * sfxsynth::kSampleRate);
    const size_t tail = static_cast<size_t>(kTail * sfxsynth::kSampleRate);
    // Tested before subtracting, as speech starting within the first 441 samples would make the
    // unsigned difference wrap.
    const size_t from = first > lead ? first - lead : 0;
    const size_t to = std::min(raw.size(), end + tail);
    // Taken over the kept part only. Starting at 1 keeps the division below defined.
    int peak = 1;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(raw[i])));
    const double gain = kPeak / peak;
    const size_t count = to - from;
    const size_t fade = static_cast<size_t>(0.005 * sfxsynth::kSampleRate);
    // Filled with zeros, so a clip shorter than `minimum` ends in silence.
    out->assign(std::max(count, static_cast<size_t>(minimum * sfxsynth::kSampleRate)), 0);
    for (size_t i = 0; i < count; ++i)
    {
        // Ramps over 110 samples at both ends to avoid clicks: the first sample is 0, the 56th
        // half level. As the factor never exceeds 1 and the gain brings the peak to about 29490,
        // the product fits in 16 bits.
        const double edge =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
        (*out)[i] = static_cast<int16_t>(std::lround(raw[from + i] * gain * edge));
    }
    return true;
}

} // namespace speech
