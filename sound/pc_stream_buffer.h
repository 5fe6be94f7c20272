// A streamed sound: one looping device buffer of 16 blocks, refilled block
// by block from a wave file by its channel's worker thread.
#pragma once

#include <cstdint>

#include "sound/pc_sound_buffer.h"

class CPCStreamBuffer final : public CPCSoundBuffer
{
public:
    // `buffer` holds bufferSize = blocks x notifySize bytes; filled here from
    // the start of the wave.
    CPCStreamBuffer(std::unique_ptr<audio::Buffer> buffer, uint32_t bufferSize,
                    std::unique_ptr<CPCWaveReader> reader, uint32_t notifySize);

    // Refills every block from the next write offset up to the block under
    // the play cursor. After the wave's end: with `loop` the wave starts
    // again, otherwise the blocks become silence and the buffer stops once
    // the wave's bytes have all been played. E_UNEXPECTED when a block lock
    // wraps, CO_E_NOTINITIALIZED without buffer or reader.
    HRESULT HandleNotification(bool loop);

    uint32_t GetNotifySize() const { return m_NotifySize; }
    uint32_t GetPlayProgress() const { return m_PlayProgress; }
    bool IsFillingWithSilence() const { return m_FillWithSilence; }

private:
    HRESULT RefillBlock(audio::Buffer& buffer, bool loop);

    uint32_t m_LastPlayPosition = 0;
    uint32_t m_PlayProgress = 0;
    uint32_t m_NotifySize;
    uint32_t m_NextWriteOffset = 0;
    bool m_FillWithSilence = false;
};
