// A sound device of our own: secondary buffers of PCM sound mixed into one
// output. Each buffer has a play cursor in its own bytes, plays once or
// looping, has a volume and a pan, and signals events as its cursor passes
// notification positions. Two backends: SDL's audio output, and a null
// device that mixes only when told to (tests step it exactly; it is also
// what OpenDevice gives when no audio output opens). Also a reader of
// RIFF/WAVE data from a file or a memory block.
//
// Every buffer call may come from any thread: buffer state is guarded
// against the mixing thread and against other callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/os/os.h"

namespace audio
{

// Volume in hundredths of a decibel: 0 is full level, -10000 silence
// (gain = 10^(volume / 2000)).
inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
// Pan in hundredths of a decibel taken off one side: +p attenuates the left
// side by p/100 dB, -p the right side; -10000 is hard left, +10000 hard right.
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanCenter = 0;
inline constexpr int32_t kPanRight = 10000;

// The playback frequencies a buffer accepts besides 0 (its own rate).
inline constexpr uint32_t kFrequencyMin = 100;
inline constexpr uint32_t kFrequencyMax = 200000;

// Buffer status bits.
inline constexpr uint32_t kStatusPlaying = 0x1;
inline constexpr uint32_t kStatusLooping = 0x4;

// A PCM layout: 8-bit unsigned or 16-bit signed little-endian samples, one
// or two channels interleaved, any rate from 1000 to 192000 Hz.
struct PcmFormat
{
    uint16_t channels = 2;
    uint32_t samplesPerSec = 22050;
    uint16_t bitsPerSample = 16;

    uint32_t BlockAlign() const { return uint32_t{channels} * (bitsPerSample / 8u); }
    bool IsSupported() const;
};

// Sound level of 16-bit silence is 0, of 8-bit silence 0x80.
inline uint8_t SilenceByte(const PcmFormat& format)
{
    return format.bitsPerSample == 8 ? 0x80 : 0x00;
}

// One position in a buffer: when the play cursor passes byte `offset` (the
// frame holding it has been played) the event is signalled.
struct Notification
{
    uint32_t offset = 0;
    os::AutoResetEvent* event = nullptr;
};

// A region handed out by Buffer::Lock.
struct LockedRegion
{
    void* data = nullptr;
    uint32_t bytes = 0;
};

class Mixer;

// One secondary buffer. Made by Device::CreateBuffer; it may outlive its
// device (it then plays nowhere). Silent (its format's silence) when made.
class Buffer
{
public:
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t GetSize() const { return m_Size; }
    const PcmFormat& GetFormat() const { return m_Format; }

    // Starts playing from the play cursor (once: it stops at the buffer's
    // end and the cursor returns to 0; looping: it wraps). Playing an
    // already playing buffer only changes the looping mode.
    void Play(bool looping);
    // Stops where it is; the cursor stays.
    void Stop();
    uint32_t GetStatus() const;
    // The play cursor, in bytes (a multiple of the block align).
    uint32_t GetCurrentPosition() const;
    // Moves the play cursor (rounded down to a block); false past the end.
    bool SetCurrentPosition(uint32_t offset);

    // Hands out `bytes` bytes from `offset`, wrapping at the buffer's end
    // into a second region (second->bytes is 0 when it does not wrap). The
    // regions hold the buffer's current contents; what the caller writes
    // there reaches the buffer at Unlock. One lock at a time; false when
    // already locked, offset is past the end or bytes is 0 or above the size.
    bool Lock(uint32_t offset, uint32_t bytes, LockedRegion* first, LockedRegion* second);
    // Writes the locked regions back; false when not locked.
    bool Unlock();

    // The rate, in frames a second, the buffer plays at: 0 for the rate of
    // its format. False (keeping the frequency) for a rate outside
    // kFrequencyMin..kFrequencyMax.
    bool SetFrequency(uint32_t hz);
    uint32_t GetFrequency() const;

    // Clamped to kVolumeMin..kVolumeMax.
    void SetVolume(int32_t hundredthsOfDb);
    int32_t GetVolume() const;
    // Clamped to kPanLeft..kPanRight.
    void SetPan(int32_t hundredthsOfDb);
    int32_t GetPan() const;

    // Replaces the notification positions; false (keeping the old ones)
    // when an offset is past the end or an event is null.
    bool SetNotificationPositions(const Notification* positions, size_t count);

private:
    friend class Mixer;
    Buffer(std::shared_ptr<Mixer> mixer, const PcmFormat& format, uint32_t size);

    std::shared_ptr<Mixer> m_Mixer;
    const PcmFormat m_Format;
    const uint32_t m_Size;
    const uint32_t m_Frames;
    // Guarded by the mixer's lock.
    std::vector<uint8_t> m_Data;
    bool m_Playing = false;
    bool m_Looping = false;
    uint32_t m_Cursor = 0;    // frame index
    double m_Fraction = 0.0;  // position between frame m_Cursor and the next, 0..1
    uint32_t m_Frequency = 0; // 0: the format's rate
    float m_GainLeft = 1.0f;
    float m_GainRight = 1.0f;
    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    std::vector<Notification> m_Notifications;
    bool m_Locked = false;
    uint32_t m_LockOffset = 0;
    std::vector<uint8_t> m_LockCopy;
};

// The output side. Buffers are made through any device; the backend only
// decides who calls the mixer.
class Device
{
public:
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Null for an unsupported format or a size that is 0, not a whole number
    // of blocks, or above 64 MB (a log line says which).
    std::unique_ptr<Buffer> CreateBuffer(const PcmFormat& format, uint32_t bytes);

    uint32_t GetOutputRate() const { return m_Rate; }
    uint16_t GetOutputChannels() const { return m_Channels; }
    // True for the null device, whose output goes nowhere.
    virtual bool IsNull() const = 0;

protected:
    Device(uint32_t rate, uint16_t channels);
    std::shared_ptr<Mixer> m_Mixer;

private:
    uint32_t m_Rate;
    uint16_t m_Channels;
};

// Mixes only inside Mix: cursors and notifications move exactly as far as
// the frames mixed.
class NullDevice final : public Device
{
public:
    explicit NullDevice(uint32_t rate = 22050, uint16_t channels = 2);
    bool IsNull() const override { return true; }
    // Mixes `frames` output frames; with `out`, writes them there
    // (interleaved signed 16-bit, frames x output channels samples).
    void Mix(uint32_t frames, int16_t* out = nullptr);
};

// Opens SDL's default audio output at the given rate and channel count
// (1 or 2); when it cannot be opened, logs why and returns a NullDevice.
std::unique_ptr<Device> OpenDevice(uint32_t rate, uint16_t channels);

// ---- RIFF/WAVE ----------------------------------------------------------------

// The "fmt " chunk as stored: the 16 bytes every wave has, then for
// formats other than PCM (tag 1) the extra bytes that follow their size.
struct WaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;

    // True for PCM that the device plays (8 or 16 bits, one or two channels,
    // block align matching).
    bool IsPlayablePcm() const;
    PcmFormat ToPcm() const;
};

enum class WaveOpen
{
    Ok,
    CannotOpen, // no such file, or no data given
    NotAWave,   // opened, but not RIFF/WAVE with a valid "fmt " and a "data" chunk
};

// A reader of RIFF/WAVE data from a file or from a memory block the caller
// keeps alive (read in place). Chunks are walked by their sizes with the
// even-byte padding; the "data" chunk's size is clamped to the bytes present.
class WaveFile
{
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Reads the header and positions at the start of the data. NotAWave
    // (with a log line) when the header is not RIFF/WAVE, the "fmt " chunk is
    // shorter than 16 bytes, has block align 0 or an extra size beyond the
    // chunk, or there is no "data" chunk; the reader is then closed.
    WaveOpen OpenFile(const char* gamePath);
    WaveOpen OpenMemory(const void* data, size_t size);
    void Close();
    bool IsOpen() const { return m_File != nullptr || m_Memory != nullptr; }

    const WaveFormat& GetFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    // Back to the start of the data; false when not open.
    bool Reset();
    // Up to `bytes` bytes of the data; 0 at its end, when not open or on a
    // read error.
    uint32_t Read(void* buffer, uint32_t bytes);

private:
    bool ReadHeader();
    bool SourceRead(uint64_t offset, void* out, size_t bytes);

    FILE* m_File = nullptr;
    const uint8_t* m_Memory = nullptr;
    uint64_t m_SourceSize = 0;
    WaveFormat m_Format;
    uint64_t m_DataOffset = 0;
    uint32_t m_DataSize = 0;
    uint32_t m_DataRead = 0;
};

} // namespace audio
