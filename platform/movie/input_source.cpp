/*
 * Serves the bytes of a file or a memory block to FFmpeg through an I/O context that calls Read
 * and Seek. The context holds this object's address, so the object must not move while open. Both
 * callbacks share m_Position and m_Size, and a set m_Memory selects memory over the file. Close
 * also cleans up an opening that failed halfway.
 */
#include "platform/movie/input_source.h"

#include <algorithm>
#include <cstring>

extern "C"
{
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "platform/os/os.h"

namespace movie
{
namespace
{
constexpr int kReadBufferBytes = 32 * 1024;
}

InputSource::~InputSource()
{
    Close();
}

bool InputSource::OpenFile(const char* gamePath)
{
    Close();
    m_File = os::OpenFile(gamePath, "rb");
    if (!m_File)
        return false;
    // The size comes from seeking to the end; the seek back puts the file where m_Position says it
    // is.
    if (fseeko(m_File, 0, SEEK_END) != 0)
    {
        Close();
        return false;
    }
    const off_t size = ftello(m_File);
    if (size < 0 || fseeko(m_File, 0, SEEK_SET) != 0)
    {
        Close();
        return false;
    }
    m_Size = static_cast<uint64_t>(size);
    if (!MakeContext())
    {
        Close();
        return false;
    }
    return true;
}

bool InputSource::OpenMemory(const void* data, size_t size)
{
    Close();
    if (!data || size == 0)
        return false;
    m_Memory = static_cast<const uint8_t*>(data);
    m_Size = size;
    if (!MakeContext())
    {
        Close();
        return false;
    }
    return true;
}

void InputSource::Close()
{
    // Freeing the context does not free its buffer, so the buffer goes first.
    if (m_Context)
    {
        // FFmpeg may have replaced the buffer it was given.
        av_freep(&m_Context->buffer);
        avio_context_free(&m_Context);
    }
    if (m_File)
        fclose(m_File);
    m_File = nullptr;
    m_Memory = nullptr;
    m_Size = 0;
    m_Position = 0;
}

// The context takes over the buffer on success, so only the failure path frees it.
bool InputSource::MakeContext()
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferBytes));
    if (!buffer)
        return false;
    m_Context = avio_alloc_context(buffer, kReadBufferBytes, 0, this, Read, nullptr, Seek);
    if (!m_Context)
    {
        av_free(buffer);
        return false;
    }
    return true;
}

int InputSource::Read(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<InputSource*>(opaque);
    if (size <= 0 || self->m_Position >= self->m_Size)
        return AVERROR_EOF;
    // At position 98304 of 100000, a request for 32768 bytes gives 1696.
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), self->m_Size - self->m_Position));
    size_t got = 0;
    if (self->m_Memory)
    {
        memcpy(buffer, self->m_Memory + self->m_Position, want);
        got = want;
    }
    else
    {
        got = fread(buffer, 1, want, self->m_File);
    }
    if (got == 0)
        return AVERROR_EOF;
    self->m_Position += got;
    return static_cast<int>(got);
}

int64_t InputSource::Seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<InputSource*>(opaque);
    // The force flag is a bit added to whence and would defeat the comparisons.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return static_cast<int64_t>(self->m_Size);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(self->m_Position);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(self->m_Size);
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    // Overflow is ruled out before the sum is formed. With 1000 bytes, -100 from the end gives
    // 900; the end itself is allowed, one past it is not.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 ||
        static_cast<uint64_t>(base + offset) > self->m_Size)
        return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (self->m_File && fseeko(self->m_File, static_cast<off_t>(target), SEEK_SET) != 0)
        return AVERROR(EIO);
    // Set only after the file has moved, so the two stay in step.
    self->m_Position = static_cast<uint64_t>(target);
    return target;
}

} // namespace movie
