/*
 * Turns recipe text into sounds and sounds into wave file bytes. The parser checks only the form
 * of each line; the kind and the count of its numbers are checked when the recipe is made.
 * Generated kinds yield doubles that are converted to 16-bit samples in one place, while a room or
 * a rate looks up a finished sound by path. The caller must therefore make recipes in table order
 * and store each result before the next, as nothing is remembered here between calls.
 */
#include "tools/sfxsynth/synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/generators.h"

namespace sfxsynth
{

namespace
{

// Demands the exact count, which is what lets Synthesise index the numbers without further checks.
bool Need(const Recipe& recipe, size_t count, std::string* error)
{
    if (recipe.m_Args.size() == count)
        return true;
    *error = recipe.m_Path + ": " + recipe.m_Kind + " takes " + std::to_string(count) + " numbers";
    return false;
}

// Low byte first, as RIFF requires on any host: 22050 (0x5622) is written as 0x22, 0x56. Bits
// above the lowest 16 are dropped.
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

// Writes exactly four characters and no terminator, so the tag must have at least four.
void PutTag(std::vector<uint8_t>* out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(tag[i]));
}

// Negative numbers become 0, since converting a negative double to an unsigned type is undefined.
// Fractions are cut off, so 7.9 and 7 give the same seed.
uint32_t Seed(double value)
{
    return static_cast<uint32_t>(std::max(0.0, value));
}

// The divisor is 32000, not 32768, so a full-scale sample of 32767 becomes about 1.024 and values
// may slightly exceed 1.
std::vector<double> ToDoubles(const std::vector<int16_t>& samples)
{
    std::vector<double> out;
    out.reserve(samples.size());
    for (int16_t s : samples)
        out.push_back(s / 32000.0);
    return out;
}

// The numbers each kind takes.
struct CKind
{
    const char* m_Name;
    size_t m_Numbers;
};
// The counts leave out the source path, which is parsed as a word of its own. A new kind needs an
// entry here and a branch in Synthesise; with the entry alone it would fall into the branch for
// kinds that take a source.
constexpr CKind kKinds[] = {
    {"click", 2},  {"sweep", 3},   {"chime", 3},    {"bounce", 5}, {"stroke", 5}, {"squeak", 4},
    {"effort", 7}, {"ambient", 3}, {"reaction", 4}, {"song", 5},   {"room", 2},   {"rate", 2},
};

// The kinds that work on an earlier recipe's sound.
bool TakesSource(const std::string& kind)
{
    return kind == "room" || kind == "rate";
}

// The lowest rate a "rate" recipe makes.
constexpr int kLowestRate = 1000;

// Taps on each side of a resampled point, in zero crossings of its filter.
constexpr double kResampleCrossings = 16.0;

} // namespace

// Appends to `recipes` without clearing it, and on failure leaves the lines parsed so far in
// place. Unknown kinds and wrong counts pass here and are reported by Synthesise.
bool ParseRecipes(const std::string& text, std::vector<Recipe>* recipes, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so messages give the line's true
        // place in the table.
        ++number;
        std::istringstream words(line);
        Recipe recipe;
        // Extraction fails on a line of nothing but white space, a lone carriage return included.
        // Words end at white space, so a path cannot contain a space.
        if (!(words >> recipe.m_Path) || recipe.m_Path[0] == '#')
            continue;
        if (!(words >> recipe.m_Kind))
        {
            *error = "line " + std::to_string(number) + ": no recipe";
            return false;
        }
        if (TakesSource(recipe.m_Kind) && !(words >> recipe.m_Source))
        {
            *error =
                "line " + std::to_string(number) + ": a " + recipe.m_Kind + " names the sound it works on";
            return false;
        }
        std::string word;
        while (words >> word)
        {
            char* end = nullptr;
            const double value = std::strtod(word.c_str(), &end);
            // The first test catches a word with no number at its start, the second one with
            // something left over, such as "0.5s".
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

bool Synthesise(const Recipe& recipe, const std::map<std::string, Sound>& made, Sound* sound,
                std::string* error)
{
    // Resets whatever the caller's sound held, so mono at the standard rate is the default that
    // later branches change.
    sound->m_Samples.clear();
    sound->m_Channels = 1;
    sound->m_Rate = kSampleRate;
    const CKind* kind = nullptr;
    for (const CKind& k : kKinds)
    {
        if (recipe.m_Kind == k.m_Name)
            kind = &k;
    }
    if (kind == nullptr)
    {
        *error = recipe.m_Path + ": unknown recipe " + recipe.m_Kind;
        return false;
    }
    // Must come before any use of a[...], as the branches below do no range checks of their own.
    if (!Need(recipe, kind->m_Numbers, error))
        return false;
    const std::vector<double>& a = recipe.m_Args;
    std::vector<double> samples;
    if (recipe.m_Kind == "click")
        samples = Click(a[0], a[1]);
    else if (recipe.m_Kind == "sweep")
        samples = Sweep(a[0], a[1], a[2]);
    else if (recipe.m_Kind == "chime")
        samples = Chime(a[0], a[1], a[2]);
    else if (recipe.m_Kind == "bounce")
        samples = Bounce(a[0], a[1], a[2], a[3], Seed(a[4]));
    else if (recipe.m_Kind == "stroke")
        samples = Stroke(a[0], a[1], a[2], a[3], Seed(a[4]));
    else if (recipe.m_Kind == "squeak")
        samples = Squeak(a[0], a[1], a[2], Seed(a[3]));
    else if (recipe.m_Kind == "effort")
        samples = Effort(a[0], a[1], a[2], a[3], static_cast<int>(a[4]), a[5], Seed(a[6]));
    else if (recipe.m_Kind == "ambient")
        samples = Ambient(a[0], a[1], Seed(a[2]));
    else if (recipe.m_Kind == "reaction")
        samples = Reaction(a[0], a[1], static_cast<int>(a[2]), Seed(a[3]));
    else if (recipe.m_Kind == "song")
    {
        samples =
            Song(static_cast<int>(a[0]), static_cast<int>(a[1]), a[2], static_cast<int>(a[3]), Seed(a[4]));
        // The samples are interleaved in pairs; without this the piece would be written as mono at
        // half speed.
        sound->m_Channels = 2;
    }
    else
    {
        // Only room and rate get this far. The map holds just what the caller has stored, so a
        // source further down the table is not found.
        auto source = made.find(recipe.m_Source);
        if (source == made.end())
        {
            *error = recipe.m_Path + ": " + recipe.m_Kind + " of " + recipe.m_Source +
                     ", which no earlier recipe made";
            return false;
        }
        if (recipe.m_Kind == "rate")
        {
            // Written as a negated range so that a NaN, which strtod accepts and which fails every
            // comparison, is refused too.
            if (!(a[0] >= kLowestRate && a[0] <= kSampleRate))
            {
                *error = recipe.m_Path + ": a rate from " + std::to_string(kLowestRate) + " to " +
                         std::to_string(kSampleRate) + " samples a second";
                return false;
            }
            *sound = Resample(source->second, static_cast<int>(a[0]), a[1] != 0.0);
            return !sound->m_Samples.empty();
        }
        // The room's delays are counted in frames at kSampleRate, so at another rate the echoes
        // would fall at the wrong times.
        if (source->second.m_Rate != kSampleRate)
        {
            *error = recipe.m_Path + ": room of " + recipe.m_Source + ", which is not at " +
                     std::to_string(kSampleRate) + " samples a second";
            return false;
        }
        *sound = Room(source->second, a[0], a[1]);
        return !sound->m_Samples.empty();
    }
    sound->m_Samples = ToPcm(samples);
    if (sound->m_Samples.empty())
    {
        *error = recipe.m_Path + ": the sound is empty";
        return false;
    }
    return true;
}

// The result is labelled with the default rate whatever the input's was, so the caller must pass a
// sound at kSampleRate.
Sound Room(const Sound& dry, double mix, double seconds)
{
    Sound wet;
    wet.m_Channels = dry.m_Channels;
    wet.m_Samples = ToPcm(Room(ToDoubles(dry.m_Samples), dry.m_Channels, mix, seconds));
    return wet;
}

// Each output sample is a weighted sum of the source frames around its position, the weights being
// a windowed sinc centred on that position. The cost grows with the number of output frames times
// the filter's width.
Sound Resample(const Sound& sound, int rate, bool loop)
{
    // Besides the case with nothing to do, this turns away the rates and channel counts that would
    // lead to a division by zero below.
    if (rate < 1 || rate == sound.m_Rate || sound.m_Rate < 1 || sound.m_Channels < 1)
        return sound;
    const size_t channels = static_cast<size_t>(sound.m_Channels);
    const long frames = static_cast<long>(sound.m_Samples.size() / channels);
    const double ratio = static_cast<double>(sound.m_Rate) / rate; // source frames per output frame
    // The filter's cutoff in cycles per source frame: a little under half
    // the lower of the two rates.
    const double cutoff = 0.47 * std::min(1.0, 1.0 / ratio);
    // Lowering the rate widens the filter. From 22050 to 11025 the ratio is 2, the cutoff 0.235
    // and the reach about 34 frames a side; raising the rate keeps it at about 17.
    const double reach = kResampleCrossings / (2.0 * cutoff); // source frames on each side
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / ratio);
    Sound out;
    out.m_Channels = sound.m_Channels;
    out.m_Rate = rate;
    out.m_Samples.resize(outFrames * channels);
    for (size_t n = 0; n < outFrames; ++n)
    {
        const double at = static_cast<double>(n) * ratio;
        // Rounding inwards keeps every tap within `reach`, the span over which the window falls to
        // zero.
        const long first = static_cast<long>(std::ceil(at - reach));
        const long last = static_cast<long>(std::floor(at + reach));
        for (size_t c = 0; c < channels; ++c)
        {
            double sum = 0.0;
            for (long k = first; k <= last; ++k)
            {
                long source = k;
                // The remainder of a negative k is negative in C++, so the length is added and the
                // remainder taken again: with 100 frames, -1 becomes 99. An empty sound has no
                // output frames and never gets here.
                if (loop)
                    source = ((k % frames) + frames) % frames;
                else if (k < 0 || k >= frames)
                    continue;
                // Uses k, not the wrapped index, so distances stay right across the loop's seam.
                const double d = at - static_cast<double>(k);
                const double x = 2.0 * cutoff * d;
                // The sinc's limit at 0 is 1; the formula itself would give 0/0.
                const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
                // A Blackman window: 1 at the centre and 0.42 - 0.5 + 0.08 = 0 at the edges, so
                // taps come and go without a step.
                const double window =
                    0.42 + 0.5 * std::cos(kPi * d / reach) + 0.08 * std::cos(kTwoPi * d / reach);
                sum += sound.m_Samples[static_cast<size_t>(source) * channels + c] * 2.0 * cutoff * sinc *
                       window;
            }
            // The filter can overshoot near loud peaks, and without the clamp such values would
            // wrap to the opposite sign.
            out.m_Samples[n * channels + c] =
                static_cast<int16_t>(std::clamp(std::lround(sum), -32768L, 32767L));
        }
    }
    return out;
}

std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int rate)
{
    // The vector counts the samples of all channels together, so only the two bytes of each sample
    // are multiplied in.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(&out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36. One second of
    // mono at 22050 Hz has 44100 data bytes, so 44136 is written.
    Put32(&out, 36 + dataBytes);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    Put32(&out, 16);
    Put16(&out, 1); // PCM
    Put16(&out, static_cast<uint32_t>(channels));
    Put32(&out, static_cast<uint32_t>(rate));
    Put32(&out, static_cast<uint32_t>(rate) * blockAlign);
    Put16(&out, blockAlign);
    Put16(&out, 16);
    PutTag(&out, "data");
    Put32(&out, dataBytes);
    // The cast keeps the two's complement bits, so -2 is written as 0xFE, 0xFF.
    for (int16_t sample : samples)
        Put16(&out, static_cast<uint16_t>(sample));
    return out;
}

} // namespace sfxsynth
