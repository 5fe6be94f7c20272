// A reader of RIFF/WAVE data from a plain file or from a memory block, for
// the PC sound buffers.
#pragma once

#include <cstdint>

#include "platform/audio/audio.h"
#include "sound/hresult.h"

class CPCWaveReader
{
public:
    // E_FAIL when the file cannot be opened. A file that opens but is not a
    // usable wave gives S_OK with no format and a data size of 0, which
    // callers treat as an invalid wave.
    HRESULT Open(const char* fileName);
    // The same over a block the caller keeps alive; it is read in place.
    HRESULT OpenFromMemory(const uint8_t* data, uint32_t size);
    // Bytes of the data chunk (0 for an invalid wave).
    uint32_t GetSize() const { return m_DataSize; }
    // The format as read; null until a header has been read. It stays after
    // Close.
    const audio::WaveFormat* GetFormat() const { return m_HaveFormat ? &m_File.GetFormat() : nullptr; }
    // Back to the start of the data.
    HRESULT Reset();
    // Up to `bytes` bytes into `buffer`; *bytesRead is 0 at the end of the
    // data. E_INVALIDARG for a null buffer or counter, CO_E_NOTINITIALIZED
    // when nothing is open.
    HRESULT Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead);
    HRESULT Close();

private:
    HRESULT Opened(audio::WaveOpen result);

    audio::WaveFile m_File;
    bool m_HaveFormat = false;
    uint32_t m_DataSize = 0;
};
