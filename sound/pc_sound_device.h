// The sound device of the PC back end, with its two sound factories.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio.h"
#include "sound/hresult.h"
#include "sound/pc_sound_buffer.h"
#include "sound/pc_stream_buffer.h"

class CPCSoundDevice
{
public:
    // Opens the output (through the sound context) at the rate and channel
    // count of the primary format; 16-bit output whatever `bitsPerSample`
    // says. Releases a previous output first. Always 0: a device that does
    // not open leaves the back end without sound.
    HRESULT Open(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);

    // A one-shot sound of the wave in `data` (from GameMalloc), with `count`
    // buffers (the rest copies of the first). On success the sound owns the
    // block and frees it; on failure the caller keeps it. CO_E_NOTINITIALIZED
    // without an output, E_INVALIDARG for no data, no out or count 0, E_FAIL
    // for a wave without data, DSERR_BADFORMAT for a format the device does
    // not play.
    HRESULT CreateFromMemory(std::unique_ptr<CPCSoundBuffer>* out, uint8_t* data, uint32_t size,
                             uint32_t count);

    // A streamed sound of the wave file `name`: one buffer of notifyCount x
    // notifySize bytes whose block ends (byte (i + 1) x notifySize - 1)
    // signal `event`. CO_E_NOTINITIALIZED without an output; E_INVALIDARG for
    // no name, out or event, or a notify count or size of 0 or a size that is
    // not whole frames; E_FAIL when the file cannot be read as a wave;
    // DSERR_BADFORMAT for a format the device does not play.
    HRESULT CreateStreaming(std::unique_ptr<CPCStreamBuffer>* out, const char* name, uint32_t notifyCount,
                            uint32_t notifySize, os::AutoResetEvent* event);

    audio::Device* GetDevice() const { return m_Device.get(); }

private:
    std::unique_ptr<audio::Device> m_Device;
};
