/*
 * Finds the format and sample data in a RIFF/WAVE source and hands the data out in sequence.
 * OpenFile and OpenMemory set the source and its size, then ReadHeader walks the chunks and
 * records where the data lies. SourceRead hides which source is in use and checks the bounds of
 * every access, so the header code and Read work alike for both. Read advances m_DataRead, and
 * Reset sets it back to 0.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cstring>

#include "platform/rt/rt.h"

namespace audio
{

namespace
{

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened first, since shifting a promoted int by 24 could reach its sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace

bool WaveFormat::IsPlayablePcm() const
{
    const PcmFormat pcm = ToPcm();
    return formatTag == 1 && pcm.IsSupported() && blockAlign == pcm.BlockAlign();
}

PcmFormat WaveFormat::ToPcm() const
{
    PcmFormat pcm;
    pcm.channels = channels;
    pcm.samplesPerSec = samplesPerSec;
    pcm.bitsPerSample = bitsPerSample;
    return pcm;
}

WaveFile::~WaveFile()
{
    Close();
}

WaveOpen WaveFile::OpenFile(const char* gamePath)
{
    // Closing first lets one reader be opened again without leaking the previous file.
    Close();
    if (gamePath == nullptr)
        return WaveOpen::CannotOpen;
    m_File = os::OpenFile(gamePath, "rb");
    if (m_File == nullptr)
        return WaveOpen::CannotOpen;
    if (std::fseek(m_File, 0, SEEK_END) != 0)
    {
        Close();
        return WaveOpen::CannotOpen;
    }
    const long size = std::ftell(m_File);
    // A failed ftell counts as size 0, so the first header read fails and the result is NotAWave.
    m_SourceSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    if (!ReadHeader())
    {
        rt::PlatformLog("audio: %s is not a usable wave file\n", gamePath);
        Close();
        return WaveOpen::NotAWave;
    }
    return WaveOpen::Ok;
}

WaveOpen WaveFile::OpenMemory(const void* data, size_t size)
{
    Close();
    if (data == nullptr)
        return WaveOpen::CannotOpen;
    m_Memory = static_cast<const uint8_t*>(data);
    m_SourceSize = size;
    if (!ReadHeader())
    {
        rt::PlatformLog("audio: a wave in memory (%zu bytes) is not usable\n", size);
        Close();
        return WaveOpen::NotAWave;
    }
    return WaveOpen::Ok;
}

void WaveFile::Close()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_Memory = nullptr;
    m_SourceSize = 0;
    m_DataOffset = 0;
    m_DataSize = 0;
    m_DataRead = 0;
}

bool WaveFile::SourceRead(uint64_t offset, void* out, size_t bytes)
{
    // Subtracting instead of adding offset and bytes keeps the test free of overflow.
    if (offset > m_SourceSize || bytes > m_SourceSize - offset)
        return false;
    if (m_Memory != nullptr)
    {
        std::memcpy(out, m_Memory + offset, bytes);
        return true;
    }
    if (m_File == nullptr || std::fseek(m_File, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, bytes, m_File) == bytes;
}

// The RIFF header, then the chunks inside the RIFF size (bounded by the
// source) walked one by one: the first "fmt " and the first "data" count.
bool WaveFile::ReadHeader()
{
    uint8_t header[12];
    if (!SourceRead(0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // The stored RIFF size leaves out the tag and the size field itself, hence the 8.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t{Get32(header + 4)} + 8, m_SourceSize);

    bool haveFormat = false;
    bool haveData = false;
    uint64_t offset = 12;
    // Stops once both chunks are found, in either order, so whatever follows them is not examined.
    while (offset + 8 <= riffEnd && !(haveFormat && haveData))
    {
        uint8_t chunk[8];
        if (!SourceRead(offset, chunk, sizeof chunk))
            return false;
        const uint32_t size = Get32(chunk + 4);
        const uint64_t body = offset + 8;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0)
        {
            uint8_t fmt[18];
            if (size < 16 || !SourceRead(body, fmt, 16))
                return false;
            m_Format = WaveFormat{};
            m_Format.formatTag = Get16(fmt);
            m_Format.channels = Get16(fmt + 2);
            m_Format.samplesPerSec = Get32(fmt + 4);
            m_Format.avgBytesPerSec = Get32(fmt + 8);
            m_Format.blockAlign = Get16(fmt + 12);
            m_Format.bitsPerSample = Get16(fmt + 14);
            if (m_Format.blockAlign == 0)
                return false;
            if (m_Format.formatTag != 1)
            {
                if (size < 18 || !SourceRead(body + 16, fmt + 16, 2))
                    return false;
                const uint16_t extra = Get16(fmt + 16);
                // The chunk holds 16 fixed bytes and the 2-byte extra size, so a 40-byte chunk has
                // room for at most 22 extra bytes. The check on size above keeps the subtraction
                // from wrapping.
                if (uint32_t{extra} > size - 18)
                    return false;
                m_Format.extra.resize(extra);
                if (extra > 0 && !SourceRead(body + 18, m_Format.extra.data(), extra))
                    return false;
            }
            haveFormat = true;
        }
        else if (!haveData && std::memcmp(chunk, "data", 4) == 0)
        {
            m_DataOffset = body;
            // A data chunk claiming 1000 bytes with only 600 present gets size 600. The inner min
            // keeps the subtraction from going below zero.
            m_DataSize =
                static_cast<uint32_t>(std::min<uint64_t>(size, m_SourceSize - std::min(body, m_SourceSize)));
            haveData = true;
        }
        // A 5-byte body is followed by one padding byte, so the next chunk starts 6 bytes on. The
        // 64-bit offset cannot wrap even for the largest stored size.
        offset = body + size + (size & 1u);
    }
    m_DataRead = 0;
    return haveFormat && haveData;
}

bool WaveFile::Reset()
{
    if (!IsOpen())
        return false;
    m_DataRead = 0;
    return true;
}

uint32_t WaveFile::Read(void* buffer, uint32_t bytes)
{
    if (buffer == nullptr || !IsOpen())
        return 0;
    // m_DataRead never exceeds m_DataSize, so this cannot wrap. With 10 bytes left, a request for
    // 64 returns 10 and the next one returns 0.
    const uint32_t count = std::min(bytes, m_DataSize - m_DataRead);
    if (count == 0 || !SourceRead(m_DataOffset + m_DataRead, buffer, count))
        return 0;
    // Advances only after a full read, so a failed one leaves the position where it was.
    m_DataRead += count;
    return count;
}

} // namespace audio
