/*
 * Turns the sound held in buffers into output frames and guards all buffer state with the mixer's
 * one mutex. Device::CreateBuffer leads to Mixer::CreateBuffer, which checks the request and
 * registers a raw pointer to the new buffer; the buffer's destructor takes it off the list again.
 * Mix holds the lock for its whole run, sums the playing buffers into a stereo float accumulator
 * through MixBuffer, then clips and converts the sums. Setters therefore take effect between two
 * Mix calls, and not halfway through one.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rt/rt.h"

namespace audio
{

namespace
{

constexpr uint32_t kMaxBufferBytes = 64u * 1024u * 1024u;

// Every 2000 units down divides the amplitude by ten: -600 gives 10^-0.3, about 0.501, and -2000
// gives 0.1.
float DecibelGain(int32_t hundredthsOfDb)
{
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

// The frame at `index` of a buffer as left and right in -1..1.
void ReadFrame(const Buffer& buffer, const std::vector<uint8_t>& data, uint32_t index, float* left,
               float* right)
{
    // The index must be below the buffer's frame count, since nothing is checked here. 8-bit
    // samples are unsigned around 128, so 0 becomes -1 and 255 about 0.992. Mono frames come back
    // equal on both sides, so MixBuffer needs no channel cases.
    const PcmFormat& format = buffer.GetFormat();
    const size_t at = size_t{index} * format.BlockAlign();
    if (format.bitsPerSample == 8)
    {
        *left = (static_cast<float>(data[at]) - 128.0f) / 128.0f;
        *right = format.channels == 2 ? (static_cast<float>(data[at + 1]) - 128.0f) / 128.0f : *left;
        return;
    }
    auto sample = [&](size_t offset)
    {
        // Bytes 0x00 0x80 join to 0x8000, which the cast turns into -32768 and the division into
        // -1.0.
        const int16_t value = static_cast<int16_t>(data[offset] | (data[offset + 1] << 8));
        return static_cast<float>(value) / 32768.0f;
    };
    *left = sample(at);
    *right = format.channels == 2 ? sample(at + 2) : *left;
}

} // namespace

bool PcmFormat::IsSupported() const
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSec >= 1000 && samplesPerSec <= 192000;
}

// ---- Buffer -------------------------------------------------------------------

Buffer::Buffer(std::shared_ptr<Mixer> mixer, const PcmFormat& format, uint32_t size)
    : m_Mixer(std::move(mixer)), m_Format(format), m_Size(size), m_Frames(size / format.BlockAlign()),
      m_Data(size, SilenceByte(format))
{
}

Buffer::~Buffer()
{
    // Remove waits for a running Mix to finish, so the mixing thread is done with this buffer
    // before its members are destroyed.
    m_Mixer->Remove(this);
}

void Buffer::Play(bool looping)
{
    // The cursor and fraction are left alone, so a buffer stopped midway resumes exactly where it
    // was.
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    m_Playing = true;
    m_Looping = looping;
}

void Buffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    m_Playing = false;
}

uint32_t Buffer::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    // The looping flag outlives a stop, but it is reported only while the buffer plays.
    if (!m_Playing)
        return 0;
    return kStatusPlaying | (m_Looping ? kStatusLooping : 0);
}

uint32_t Buffer::GetCurrentPosition() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    return m_Cursor * m_Format.BlockAlign();
}

bool Buffer::SetCurrentPosition(uint32_t offset)
{
    // m_Size is const, so it can be checked before the lock is taken.
    if (offset >= m_Size)
        return false;
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    // With 4-byte frames, offset 7 selects frame 1, and the position then reads back as 4.
    m_Cursor = offset / m_Format.BlockAlign();
    m_Fraction = 0.0;
    return true;
}

bool Buffer::Lock(uint32_t offset, uint32_t bytes, LockedRegion* first, LockedRegion* second)
{
    if (first == nullptr || second == nullptr || offset >= m_Size || bytes == 0 || bytes > m_Size)
        return false;
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    if (m_Locked)
        return false;
    // In a 100-byte buffer, 50 bytes from offset 80 split into 20 at the end and 30 from the
    // start.
    const uint32_t firstBytes = std::min(bytes, m_Size - offset);
    // The caller gets a copy, so mixing goes on with the old contents while the regions are being
    // written. Both regions lie back to back in m_LockCopy, which must not be resized before
    // Unlock or the pointers handed out would dangle.
    m_LockCopy.assign(m_Data.begin() + offset, m_Data.begin() + offset + firstBytes);
    m_LockCopy.insert(m_LockCopy.end(), m_Data.begin(), m_Data.begin() + (bytes - firstBytes));
    m_Locked = true;
    m_LockOffset = offset;
    first->data = m_LockCopy.data();
    first->bytes = firstBytes;
    second->data = bytes > firstBytes ? m_LockCopy.data() + firstBytes : nullptr;
    second->bytes = bytes - firstBytes;
    return true;
}

bool Buffer::Unlock()
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    if (!m_Locked)
        return false;
    const uint32_t bytes = static_cast<uint32_t>(m_LockCopy.size());
    // Repeats the split made in Lock from the stored offset and the copy's size, so the whole copy
    // goes back even if the caller wrote only part of it.
    const uint32_t firstBytes = std::min(bytes, m_Size - m_LockOffset);
    std::memcpy(m_Data.data() + m_LockOffset, m_LockCopy.data(), firstBytes);
    std::memcpy(m_Data.data(), m_LockCopy.data() + firstBytes, bytes - firstBytes);
    m_Locked = false;
    m_LockCopy.clear();
    return true;
}

bool Buffer::SetFrequency(uint32_t hz)
{
    if (hz != 0 && (hz < kFrequencyMin || hz > kFrequencyMax))
        return false;
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    m_Frequency = hz;
    return true;
}

uint32_t Buffer::GetFrequency() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    return m_Frequency;
}

void Buffer::SetVolume(int32_t hundredthsOfDb)
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    m_Volume = std::clamp(hundredthsOfDb, kVolumeMin, kVolumeMax);
    const float gain = DecibelGain(m_Volume);
    // A pan of 600 multiplies the left gain by about 0.501 and leaves the right at the volume's
    // gain; a negative pan does the reverse. Caching both gains keeps pow out of the mixing loop.
    m_GainLeft = gain * (m_Pan > 0 ? DecibelGain(-m_Pan) : 1.0f);
    m_GainRight = gain * (m_Pan < 0 ? DecibelGain(m_Pan) : 1.0f);
}

int32_t Buffer::GetVolume() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    return m_Volume;
}

void Buffer::SetPan(int32_t hundredthsOfDb)
{
    {
        std::lock_guard<std::mutex> lock(m_Mixer->Lock());
        m_Pan = std::clamp(hundredthsOfDb, kPanLeft, kPanRight);
    }
    // Recomputes the gains with the new pan. The block above has to release the lock first,
    // because GetVolume and SetVolume each take this non-recursive mutex.
    SetVolume(GetVolume());
}

int32_t Buffer::GetPan() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    return m_Pan;
}

bool Buffer::SetNotificationPositions(const Notification* positions, size_t count)
{
    if (count > 0 && positions == nullptr)
        return false;
    // All entries are checked before the list is touched, so one bad entry leaves the old list
    // whole. A count of 0 clears it. Only the event pointers are stored, so the events must
    // outlive their use here.
    for (size_t i = 0; i < count; ++i)
    {
        if (positions[i].offset >= m_Size || positions[i].event == nullptr)
            return false;
    }
    std::lock_guard<std::mutex> lock(m_Mixer->Lock());
    m_Notifications.assign(positions, positions + count);
    return true;
}

// ---- Mixer --------------------------------------------------------------------

std::unique_ptr<Buffer> Mixer::CreateBuffer(const std::shared_ptr<Mixer>& mixer, const PcmFormat& format,
                                            uint32_t bytes)
{
    if (!format.IsSupported())
    {
        rt::PlatformLog("audio: unsupported buffer format (%u channels, %u Hz, %u bits)\n",
                        unsigned{format.channels}, format.samplesPerSec, unsigned{format.bitsPerSample});
        return nullptr;
    }
    // The modulo relies on the format check above: a supported format has a block align of 1, 2 or
    // 4, never 0.
    if (bytes == 0 || bytes > kMaxBufferBytes || bytes % format.BlockAlign() != 0)
    {
        rt::PlatformLog("audio: bad buffer size %u for block align %u\n", bytes, format.BlockAlign());
        return nullptr;
    }
    std::unique_ptr<Buffer> buffer(new Buffer(mixer, format, bytes));
    // Registration comes last, so the mixing thread only ever sees a fully constructed buffer.
    std::lock_guard<std::mutex> lock(mixer->m_Lock);
    mixer->m_Buffers.push_back(buffer.get());
    return buffer;
}

void Mixer::Remove(Buffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::erase(m_Buffers, buffer);
}

void Mixer::Mix(uint32_t frames, int16_t* out)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Zeroed on every call, so with no buffer playing the output is silence. It is stereo even for
    // mono output.
    m_Accumulator.assign(size_t{frames} * 2, 0.0f);
    for (Buffer* buffer : m_Buffers)
    {
        if (buffer->m_Playing)
            MixBuffer(*buffer, frames);
    }
    // Without an output the cursors have still moved and the events have been signalled.
    if (out == nullptr)
        return;
    // Loud buffers can sum beyond full scale; clamping before the conversion makes them clip
    // instead of wrapping round to the opposite sign.
    auto toSample = [](float value)
    { return static_cast<int16_t>(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); };
    for (uint32_t i = 0; i < frames; ++i)
    {
        const float left = m_Accumulator[size_t{i} * 2];
        const float right = m_Accumulator[size_t{i} * 2 + 1];
        if (m_Channels == 1)
        {
            // Averaging keeps a centred sound at its own level in mono.
            out[i] = toSample((left + right) * 0.5f);
        }
        else
        {
            out[size_t{i} * 2] = toSample(left);
            out[size_t{i} * 2 + 1] = toSample(right);
        }
    }
}

// Linear interpolation between neighbouring frames; the cursor moves by the
// ratio of the buffer's playback frequency (its format's rate unless set) to
// the output rate per output frame. A frame counts as played when the cursor
// leaves it, which is when notifications at any of its bytes fire.
void Mixer::MixBuffer(Buffer& buffer, uint32_t frames)
{
    const uint32_t frequency = buffer.m_Frequency != 0 ? buffer.m_Frequency : buffer.m_Format.samplesPerSec;
    // A 44100 Hz buffer on a 22050 Hz output steps 2 frames per output frame; an 11025 Hz one
    // steps 0.5, so each source frame spans two output frames.
    const double step = static_cast<double>(frequency) / m_Rate;
    const uint32_t align = buffer.m_Format.BlockAlign();
    for (uint32_t i = 0; i < frames && buffer.m_Playing; ++i)
    {
        float left0, right0, left1, right1;
        ReadFrame(buffer, buffer.m_Data, buffer.m_Cursor, &left0, &right0);
        uint32_t next = buffer.m_Cursor + 1;
        // The last frame blends into frame 0 when looping; otherwise it blends with itself, which
        // holds its level and avoids reading past the data.
        if (next == buffer.m_Frames)
            next = buffer.m_Looping ? 0 : buffer.m_Cursor;
        ReadFrame(buffer, buffer.m_Data, next, &left1, &right1);
        const float t = static_cast<float>(buffer.m_Fraction);
        m_Accumulator[size_t{i} * 2] += buffer.m_GainLeft * (left0 + (left1 - left0) * t);
        m_Accumulator[size_t{i} * 2 + 1] += buffer.m_GainRight * (right0 + (right1 - right0) * t);

        buffer.m_Fraction += step;
        // A step above 1 leaves several frames in one go. Walking them singly makes notifications
        // on skipped frames fire too.
        while (buffer.m_Fraction >= 1.0 && buffer.m_Playing)
        {
            buffer.m_Fraction -= 1.0;
            for (const Notification& notification : buffer.m_Notifications)
            {
                // Offset 6 with 4-byte frames belongs to frame 1, so it fires as the cursor goes
                // from 1 to 2. The test precedes the increment, so the last frame's events fire
                // before the wrap or stop.
                if (notification.offset / align == buffer.m_Cursor)
                    notification.event->Signal();
            }
            if (++buffer.m_Cursor == buffer.m_Frames)
            {
                buffer.m_Cursor = 0;
                if (!buffer.m_Looping)
                {
                    // Ends both loops; the remaining output frames get nothing from this buffer. A
                    // looping buffer instead keeps its fraction, so the wrap causes no timing
                    // jump.
                    buffer.m_Playing = false;
                    buffer.m_Fraction = 0.0;
                }
            }
        }
    }
}

// ---- Device -------------------------------------------------------------------

Device::Device(uint32_t rate, uint16_t channels)
    : m_Mixer(std::make_shared<Mixer>(rate, channels)), m_Rate(rate), m_Channels(channels)
{
}

Device::~Device() = default;

std::unique_ptr<Buffer> Device::CreateBuffer(const PcmFormat& format, uint32_t bytes)
{
    return Mixer::CreateBuffer(m_Mixer, format, bytes);
}

} // namespace audio
