// Speech through espeak-ng's C library, made repeatable: one synchronous
// engine for the whole process (it cannot be started twice, so it stays
// up until the process ends), every voice setting given explicitly, the
// library's random draws reseeded before each text, and every result
// trimmed of its silence and brought to one peak level. So the same texts
// voiced in the same order give the same samples on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/speech/speech_sources.h"

namespace speech
{

class CSpeaker
{
public:
    CSpeaker() = default;
    CSpeaker(const CSpeaker&) = delete;
    CSpeaker& operator=(const CSpeaker&) = delete;

    // Starts the engine; false with a reason when espeak-ng cannot start
    // (its data missing) or does not speak at the synthesiser's rate.
    bool Start(std::string* error);

    // `text` spoken in `voice` as mono 16-bit samples at 22050 Hz: a short
    // lead-in, the speech, a short tail, at least `minimum` seconds. With
    // `fit` above 0 the rate rises until the speech lasts at most `fit`
    // seconds. False with a reason when the voice is missing, the text makes
    // no sound or cannot be made short enough.
    bool Say(const std::string& text, const CVoice& voice, double fit, double minimum,
             std::vector<int16_t>* out, std::string* error);

private:
    bool SayOnce(const std::string& text, const CVoice& voice, int rate, std::vector<int16_t>* out,
                 std::string* error);

    bool m_Started = false;
};

// The span of `samples` louder than -40 dBFS, as [first, end); an empty
// span (first == end) for silence.
void SpeechSpan(const std::vector<int16_t>& samples, size_t* first, size_t* end);

} // namespace speech
