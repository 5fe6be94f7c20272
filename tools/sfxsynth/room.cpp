// The indoor room treatment: a few early reflections off the walls and a
// small reverberator (damped parallel combs into two all-passes).
#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/generators.h"
#include "tools/sfxsynth/synth.h"

namespace sfxsynth
{

namespace
{

// Delays in milliseconds; the second channel's are a little longer so a
// stereo room is wide.
constexpr double kReflections[] = {7.3, 11.9, 17.1, 23.3};
// Each gain belongs to the reflection with the same index above, so the two tables must stay
// equally long. The loop in RoomChannel counts to a literal 4.
constexpr double kReflectionGain[] = {0.5, 0.38, 0.3, 0.22};
constexpr double kCombs[] = {29.7, 37.1, 41.1, 43.7};
constexpr double kAllPasses[] = {5.0, 1.7};

// A ring buffer in which one index marks both the oldest value and the next slot to overwrite.
// Read must come before Write in each frame: it then gives the value written exactly one buffer
// length ago, and zeros until the buffer has gone round once.
class CDelayLine
{
public:
    // At least one slot, because a delay that rounds down to 0 frames would leave nothing to read
    // and a modulo by zero in Write.
    explicit CDelayLine(size_t length) : m_Buffer(std::max<size_t>(1, length), 0.0) {}
    double Read() const { return m_Buffer[m_Index]; }
    void Write(double value)
    {
        m_Buffer[m_Index] = value;
        m_Index = (m_Index + 1) % m_Buffer.size();
    }

private:
    std::vector<double> m_Buffer;
    size_t m_Index = 0;
};

size_t Frames(double milliseconds)
{
    // Rounds down to whole frames: 29.7 ms is 654.885 frames at 22050 Hz, so 654.
    return static_cast<size_t>(milliseconds * kSampleRate / 1000.0);
}

std::vector<double> RoomChannel(const std::vector<double>& dry, double mix, double seconds, double spread)
{
    // The output outlasts the input by the reverberation time, so the tail can die away after the
    // dry sound ends.
    const size_t count = dry.size() + FrameCount(seconds);
    std::vector<double> out(count, 0.0);
    std::vector<CDelayLine> combs;
    std::vector<double> feedback;
    // One low-pass state per comb; the size must match kCombs.
    std::vector<double> damped(4, 0.0);
    for (double ms : kCombs)
    {
        combs.emplace_back(Frames(ms * spread));
        // A comb's loop gain is chosen so that its echoes fall by 60 dB in `seconds`. With 1
        // second and 29.7 ms it is 10^-0.0891, about 0.81 a pass. Longer combs get a smaller gain,
        // so they all decay at the same pace. The floor of 0.05 prevents a division by zero.
        feedback.push_back(std::pow(10.0, -3.0 * ms * spread / 1000.0 / std::max(0.05, seconds)));
    }
    std::vector<CDelayLine> allPasses;
    for (double ms : kAllPasses)
        allPasses.emplace_back(Frames(ms * spread));
    for (size_t i = 0; i < count; ++i)
    {
        const double x = i < dry.size() ? dry[i] : 0.0;
        double early = 0.0;
        for (int r = 0; r < 4; ++r)
        {
            const size_t back = Frames(kReflections[r] * spread);
            // The first test must precede the subtraction, which would wrap round in size_t. The
            // second ends the reflection once the dry sound has run out.
            if (i >= back && i - back < dry.size())
                early += dry[i - back] * kReflectionGain[r];
        }
        double late = 0.0;
        for (size_t c = 0; c < combs.size(); ++c)
        {
            const double y = combs[c].Read();
            // A one-pole low-pass inside the loop. The weights add up to 1, so low tones decay at
            // the rate set by the feedback while high ones fade sooner, as they do off real walls.
            damped[c] = y * 0.7 + damped[c] * 0.3;
            combs[c].Write(x + damped[c] * feedback[c]);
            late += y;
        }
        late *= 0.25;
        for (CDelayLine& ap : allPasses)
        {
            // A Schroeder all-pass: it smears the echoes in time but leaves the level of every
            // frequency alone. That holds only while both 0.7 factors are equal. A single 1 comes
            // out as -0.7 at once, then 0.51 one delay later.
            const double delayed = ap.Read();
            const double v = late + 0.7 * delayed;
            ap.Write(v);
            late = delayed - 0.7 * v;
        }
        out[i] = x + mix * (0.6 * early + late);
    }
    return out;
}

double Peak(const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

// The result keeps the dry sound's peak, so a room makes a sound neither
// louder nor softer.
std::vector<double> Room(const std::vector<double>& dry, int channels, double mix, double seconds)
{
    if (channels != 2)
    {
        std::vector<double> out = RoomChannel(dry, mix, seconds, 1.0);
        Normalise(&out, Peak(dry));
        return out;
    }
    std::vector<double> left;
    std::vector<double> right;
    // Stops before an unpaired last sample, so dry[i + 1] stays in range.
    for (size_t i = 0; i + 1 < dry.size(); i += 2)
    {
        left.push_back(dry[i]);
        right.push_back(dry[i + 1]);
    }
    left = RoomChannel(left, mix, seconds, 1.0);
    // The wider spread changes only the delays. Both channels come out equally long, which lets
    // the loop below index them together.
    right = RoomChannel(right, mix, seconds, 1.09);
    std::vector<double> out;
    for (size_t i = 0; i < left.size(); ++i)
    {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    Normalise(&out, Peak(dry));
    return out;
}

} // namespace sfxsynth
