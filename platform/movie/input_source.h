// Private to the movie layer: the bytes of a movie for FFmpeg's reader, from
// a file or from a memory block, behind one AVIOContext. Reads past the end
// give end of file; seeks outside the data fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct AVIOContext;

namespace movie
{

class InputSource
{
public:
    InputSource() = default;
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // False when the file cannot be opened or its size read.
    bool OpenFile(const char* gamePath);
    // The caller keeps the block alive while the source is open. False for
    // no data.
    bool OpenMemory(const void* data, size_t size);
    void Close();

    // The reader FFmpeg takes its bytes from; null when closed.
    AVIOContext* Context() const { return m_Context; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    bool MakeContext();

    FILE* m_File = nullptr;
    const uint8_t* m_Memory = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
    AVIOContext* m_Context = nullptr;
};

} // namespace movie
