// toneplay [frequency Hz] [seconds]: plays a sine tone through the audio
// output, panned from left to right, to check the device by ear. Defaults:
// 440 Hz for 2 s.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

int main(int argc, char** argv)
{
    float frequency = 440.0f;
    float seconds = 2.0f;
    // Bad arguments exit with 2, a missing device or buffer with 1.
    if (argc > 1 && (!rt::ParseFloat(argv[1], &frequency) || frequency <= 0.0f || frequency > 20000.0f))
    {
        std::fprintf(stderr, "usage: toneplay [frequency Hz] [seconds]\n");
        return 2;
    }
    if (argc > 2 && (!rt::ParseFloat(argv[2], &seconds) || seconds <= 0.0f || seconds > 60.0f))
    {
        std::fprintf(stderr, "usage: toneplay [frequency Hz] [seconds]\n");
        return 2;
    }

    auto device = audio::OpenDevice(44100, 2);
    if (device->IsNull())
    {
        std::fprintf(stderr, "toneplay: no audio output\n");
        return 1;
    }

    // One second of tone, looped.
    const audio::PcmFormat format{1, 22050, 16};
    const uint32_t frames = format.samplesPerSec;
    auto buffer = device->CreateBuffer(format, frames * format.BlockAlign());
    audio::LockedRegion first, second;
    // The lock starts at 0 and covers the whole buffer, so the samples all go into the first
    // region.
    if (!buffer || !buffer->Lock(0, buffer->GetSize(), &first, &second))
        return 1;
    auto* samples = static_cast<int16_t*>(first.data);
    // Rounding to whole hertz puts a whole number of cycles into the one-second buffer, so the
    // loop joins without a click: 440.4 plays as 440.
    const double step = 2.0 * 3.14159265358979323846 * std::round(frequency) / format.samplesPerSec;
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(std::lrint(12000.0 * std::sin(step * i)));
    buffer->Unlock();

    buffer->SetVolume(-300);
    buffer->Play(true);
    // Twenty pan steps a second, 50 ms each: 2 s gives 40 steps, and the loop runs 41 times to
    // include both ends.
    const uint32_t steps = static_cast<uint32_t>(seconds * 20.0f);
    for (uint32_t i = 0; i <= steps; ++i)
    {
        // Under 0.05 s there are no steps; the loop still runs once, and the divisor 1 avoids a
        // division by zero.
        buffer->SetPan(audio::kPanLeft / 4 +
                       static_cast<int32_t>(i * (audio::kPanRight / 2) / (steps ? steps : 1)));
        os::GetClock().Sleep(50);
    }
    buffer->Stop();
    return 0;
}
