// One sound: one or more device buffers holding the same wave, with the
// reader that fills them (and, for a sound made from memory, the block the
// reader reads in place).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "sound/hresult.h"
#include "sound/pc_wave_reader.h"

// Play flag: the buffer wraps instead of stopping at its end.
inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;

class CPCSoundBuffer
{
public:
    // Takes the buffers and the reader; fills the first buffer from the start
    // of the wave (silence after its end) and puts every cursor at 0.
    // `memory` (from GameMalloc, or null) is freed with the sound.
    CPCSoundBuffer(std::vector<std::unique_ptr<audio::Buffer>> buffers, uint32_t bufferSize,
                   std::unique_ptr<CPCWaveReader> reader, void* memory);
    virtual ~CPCSoundBuffer();
    CPCSoundBuffer(const CPCSoundBuffer&) = delete;
    CPCSoundBuffer& operator=(const CPCSoundBuffer&) = delete;

    // The i-th buffer; null when i >= the count.
    audio::Buffer* GetBuffer(uint32_t i) const;
    uint32_t GetBufferSize() const { return m_BufferSize; }
    CPCWaveReader* GetReader() const { return m_Reader.get(); }
    // Fills the whole buffer from the start of the wave; after the wave's
    // end, `repeat` starts it again, otherwise the rest is silence.
    HRESULT Fill(audio::Buffer* buffer, bool repeat);
    // Plays the first buffer that is not playing (a random one when all
    // play); `flags` may hold DSBPLAY_LOOPING. The priority is not used.
    HRESULT Play(uint32_t priority, uint32_t flags);
    HRESULT Stop();

protected:
    std::vector<std::unique_ptr<audio::Buffer>> m_Buffers;
    uint32_t m_BufferSize;
    std::unique_ptr<CPCWaveReader> m_Reader;

private:
    void* m_Memory;
};

// Reads from the reader into `out` until `bytes` are written: with `repeat`
// rewinding at the wave's end, otherwise (or when a rewound wave yields
// nothing) filling the rest with `silence`. Returns the bytes that came from
// the wave.
uint32_t ReadWaveInto(CPCWaveReader& reader, uint8_t* out, uint32_t bytes, bool repeat, uint8_t silence);
