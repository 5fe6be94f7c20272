/*
 * Keeps a ring buffer supplied from a wave while it plays. The base constructor fills the whole
 * ring, so the first refill, at offset 0, reads on from where that fill ended. Each notification
 * then writes blocks in order and stops before the one the play cursor was found in.
 */
#include "sound/pc_stream_buffer.h"

#include <cstring>
#include <vector>

namespace
{

std::vector<std::unique_ptr<audio::Buffer>> One(std::unique_ptr<audio::Buffer> buffer)
{
    std::vector<std::unique_ptr<audio::Buffer>> buffers;
    buffers.push_back(std::move(buffer));
    return buffers;
}

} // namespace

CPCStreamBuffer::CPCStreamBuffer(std::unique_ptr<audio::Buffer> buffer, uint32_t bufferSize,
                                 std::unique_ptr<CPCWaveReader> reader, uint32_t notifySize)
    : CPCSoundBuffer(One(std::move(buffer)), bufferSize, std::move(reader), nullptr), m_NotifySize(notifySize)
{
}

HRESULT CPCStreamBuffer::RefillBlock(audio::Buffer& buffer, bool loop)
{
    audio::LockedRegion first, second;
    if (!buffer.Lock(m_NextWriteOffset, m_NotifySize, &first, &second))
        return E_FAIL;
    // Offsets advance by whole blocks, so a lock that wraps means that the block size does not fit
    // the ring.
    if (second.bytes != 0)
    {
        buffer.Unlock();
        return E_UNEXPECTED;
    }
    auto* out = static_cast<uint8_t*>(first.data);
    const uint8_t silence = audio::SilenceByte(buffer.GetFormat());
    // ReadWaveInto has already silenced the rest of the block in which the wave ends. A wave that
    // ends exactly with a block is noticed one refill later, when the read gives 0 bytes.
    if (m_FillWithSilence)
        std::memset(out, silence, first.bytes);
    else if (ReadWaveInto(*m_Reader, out, first.bytes, loop, silence) < first.bytes && !loop)
        m_FillWithSilence = true;
    buffer.Unlock();
    m_NextWriteOffset = (m_NextWriteOffset + first.bytes) % m_BufferSize;
    return S_OK;
}

HRESULT CPCStreamBuffer::HandleNotification(bool loop)
{
    audio::Buffer* buffer = GetBuffer(0);
    if (buffer == nullptr || !m_Reader || m_NotifySize == 0)
        return CO_E_NOTINITIALIZED;

    // With 8268-byte blocks and the cursor at 16600, playBlock is 2; if writing stood at offset 0,
    // blocks 0 and 1 are refilled.
    const uint32_t playBlock = buffer->GetCurrentPosition() / m_NotifySize;
    while (m_NextWriteOffset / m_NotifySize != playBlock)
    {
        const HRESULT result = RefillBlock(*buffer, loop);
        if (Failed(result))
            return result;
    }

    const uint32_t position = buffer->GetCurrentPosition();
    // In a ring of 132288 bytes, going from 130000 to 1000 adds 2288 + 1000. This holds only while
    // less than one lap passes between calls.
    m_PlayProgress += position >= m_LastPlayPosition ? position - m_LastPlayPosition
                                                     : m_BufferSize - m_LastPlayPosition + position;
    m_LastPlayPosition = position;
    // Silence is already being written while the wave's last bytes still wait in the ring, so the
    // progress must reach the wave's size as well.
    if (m_FillWithSilence && m_PlayProgress >= m_Reader->GetSize())
        buffer->Stop();
    return S_OK;
}
