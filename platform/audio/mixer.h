// Private to platform/audio: the mixer every device drives.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"

namespace audio
{

// Holds the live buffers and mixes the playing ones into interleaved signed
// 16-bit output. Its lock guards every buffer's state and the list itself.
class Mixer
{
public:
    Mixer(uint32_t rate, uint16_t channels) : m_Rate(rate), m_Channels(channels) {}

    static std::unique_ptr<Buffer> CreateBuffer(const std::shared_ptr<Mixer>& mixer, const PcmFormat& format,
                                                uint32_t bytes);
    // Mixes `frames` frames, advancing cursors and signalling notifications;
    // writes frames x channels samples to `out` unless it is null.
    void Mix(uint32_t frames, int16_t* out);

    std::mutex& Lock() { return m_Lock; }
    void Remove(Buffer* buffer);

private:
    void MixBuffer(Buffer& buffer, uint32_t frames);

    const uint32_t m_Rate;
    const uint16_t m_Channels;
    std::mutex m_Lock;
    std::vector<Buffer*> m_Buffers;
    std::vector<float> m_Accumulator; // stereo, frames x 2
};

} // namespace audio
