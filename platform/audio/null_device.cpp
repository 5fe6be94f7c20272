/*
 * Clamps the requested rate and channel count, then mixes on the calling thread whenever Mix is
 * called.
 */
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

#include <algorithm>

namespace audio
{

NullDevice::NullDevice(uint32_t rate, uint16_t channels)
    : Device(std::clamp<uint32_t>(rate, 1000, 192000), static_cast<uint16_t>(channels == 1 ? 1 : 2))
{
}

void NullDevice::Mix(uint32_t frames, int16_t* out)
{
    m_Mixer->Mix(frames, out);
}

} // namespace audio
