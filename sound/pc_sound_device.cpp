/*
 * Opens the output and builds sounds on it. Both factories need a successful Open first. They read
 * the wave's header, check its format and create the device buffers, and set `*out` only after
 * that, so an error return leaves the caller's pointer as it was.
 */
#include "sound/pc_sound_device.h"

#include <vector>

#include "sound/sound_context.h"

namespace
{

constexpr uint32_t kMaxStreamBufferBytes = 16u * 1024u * 1024u;

} // namespace

HRESULT CPCSoundDevice::Open(uint16_t channels, uint32_t samplesPerSec, uint16_t)
{
    // The old output is destroyed before the new one is asked for, so this object never holds two
    // at once.
    m_Device.reset();
    m_Device = GetSoundContext().OpenDevice(samplesPerSec, channels);
    return S_OK;
}

HRESULT CPCSoundDevice::CreateFromMemory(std::unique_ptr<CPCSoundBuffer>* out, uint8_t* data, uint32_t size,
                                         uint32_t count)
{
    if (!m_Device)
        return CO_E_NOTINITIALIZED;
    if (data == nullptr || out == nullptr || count == 0)
        return E_INVALIDARG;
    auto reader = std::make_unique<CPCWaveReader>();
    reader->OpenFromMemory(data, size);
    const audio::WaveFormat* format = reader->GetFormat();
    if (reader->GetSize() == 0 || format == nullptr)
        return E_FAIL;
    if (!format->IsPlayablePcm())
        return DSERR_BADFORMAT;
    // A trailing part of a frame is not played.
    const uint32_t bufferSize = reader->GetSize() - reader->GetSize() % format->blockAlign;
    // A wave shorter than one frame rounds down to nothing: with a blockAlign of 4, 1003 bytes
    // give 1000 and 3 bytes give 0.
    if (bufferSize == 0)
        return E_FAIL;

    std::vector<std::unique_ptr<audio::Buffer>> buffers;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto buffer = m_Device->CreateBuffer(format->ToPcm(), bufferSize);
        // Returning here leaves `data` with the caller, since no CPCSoundBuffer has taken it yet.
        if (!buffer)
            return DSERR_BADFORMAT;
        buffers.push_back(std::move(buffer));
    }
    *out = std::make_unique<CPCSoundBuffer>(std::move(buffers), bufferSize, std::move(reader), data);
    // The copies hold the same wave as the first.
    for (uint32_t i = 1; i < count; ++i)
        (*out)->Fill((*out)->GetBuffer(i), false);
    return S_OK;
}

HRESULT CPCSoundDevice::CreateStreaming(std::unique_ptr<CPCStreamBuffer>* out, const char* name,
                                        uint32_t notifyCount, uint32_t notifySize, os::AutoResetEvent* event)
{
    if (!m_Device)
        return CO_E_NOTINITIALIZED;
    // The product is taken in 64 bits so that it cannot wrap before the limit check; once past it,
    // the 32-bit product below is exact.
    if (name == nullptr || out == nullptr || event == nullptr || notifyCount == 0 || notifySize == 0 ||
        uint64_t{notifyCount} * notifySize > kMaxStreamBufferBytes)
        return E_INVALIDARG;
    auto reader = std::make_unique<CPCWaveReader>();
    if (Failed(reader->Open(name)) || reader->GetFormat() == nullptr || reader->GetSize() == 0)
        return E_FAIL;
    const audio::WaveFormat& format = *reader->GetFormat();
    if (!format.IsPlayablePcm())
        return DSERR_BADFORMAT;
    // Blocks of whole frames keep the refills starting on a frame boundary.
    if (notifySize % format.blockAlign != 0)
        return E_INVALIDARG;

    const uint32_t bufferSize = notifyCount * notifySize;
    auto buffer = m_Device->CreateBuffer(format.ToPcm(), bufferSize);
    if (!buffer)
        return DSERR_BADFORMAT;
    std::vector<audio::Notification> positions(notifyCount);
    // For 16 blocks of 8268 bytes the marks are 8267, 16535 and so on to 132287. One event for all
    // of them is enough, because the refill works from the play cursor and not from a count of
    // signals.
    for (uint32_t i = 0; i < notifyCount; ++i)
        positions[i] = audio::Notification{(i + 1) * notifySize - 1, event};
    if (!buffer->SetNotificationPositions(positions.data(), positions.size()))
        return E_FAIL;
    *out = std::make_unique<CPCStreamBuffer>(std::move(buffer), bufferSize, std::move(reader), notifySize);
    return S_OK;
}
