/*
 * Reads and writes texts as string chunks. The reader passes over other chunks until it meets a
 * text, picks the caller's buffer or a new one through TakeBuffer, fills it and has Terminate make
 * sure of the NUL. 16-bit texts are narrowed to one byte per unit on the way. Failures after the
 * buffer is chosen go through Fail, which frees only what was allocated here.
 */
#include "assets/string_stream.h"

#include <cstring>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr const char* kFunction = "_rwStringStreamFindAndRead";

// The buffer for a text of textBytes bytes (terminator not counted when the
// text carries none): the caller's when it is large enough, else a new one.
RwChar* TakeBuffer(RwChar* buffer, RwUInt32 bufferSize, RwUInt32 textBytes, bool* allocated)
{
    *allocated = false;
    // A text that exactly fills the buffer passes here: 128 bytes in a buffer of 128 are fine if
    // they carry their NUL. Terminate decides that once the bytes are read.
    if (buffer)
    {
        if (textBytes > bufferSize)
        {
            _rwErrorReport(kFunction, 0, E_RW_READ, "string of %u bytes does not fit in %u",
                           static_cast<unsigned>(textBytes), static_cast<unsigned>(bufferSize));
            return nullptr;
        }
        return buffer;
    }
    // The extra byte gives Terminate room for a NUL when the text brings none.
    auto* fresh = static_cast<RwChar*>(RwMalloc(size_t{textBytes} + 1));
    if (fresh == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%u bytes", static_cast<unsigned>(textBytes) + 1);
        return nullptr;
    }
    *allocated = true;
    return fresh;
}

// Terminates a text of length bytes read into a buffer of capacity bytes:
// inside the text when it carries a NUL, else after it if there is room.
bool Terminate(RwChar* text, RwUInt32 length, RwUInt32 capacity)
{
    // An empty text has no NUL to find and goes on to the room test.
    if (memchr(text, 0, length) != nullptr)
        return true;
    if (length >= capacity)
    {
        _rwErrorReport(kFunction, 0, E_RW_READ, "unterminated string of %u bytes fills its buffer",
                       static_cast<unsigned>(length));
        return false;
    }
    text[length] = '\0';
    return true;
}

RwChar* Fail(RwChar* text, bool allocated)
{
    if (allocated)
        RwFree(text);
    return nullptr;
}

} // namespace

RwChar* _rwStringStreamFindAndRead(RwChar* buffer, RwUInt32 bufferSize, RwStream* stream)
{
    RwUInt32 type = 0;
    RwUInt32 length = 0;
    RwUInt32 version = 0;
    for (;;)
    {
        if (!_rwStreamReadChunkHeader(stream, &type, &length, &version, nullptr))
            return nullptr;
        // Checked before the type, so a chunk that would be skipped also ends the search when its
        // version is refused.
        if (!ChunkCheckVersion(kFunction, version))
            return nullptr;
        if (type == rwID_STRING || type == rwID_UNICODESTRING)
            break;
        if (RwStreamSkip(stream, length) == nullptr)
            return nullptr;
    }

    bool allocated = false;
    if (type == rwID_STRING)
    {
        RwChar* text = TakeBuffer(buffer, bufferSize, length, &allocated);
        if (text == nullptr)
            return nullptr;
        RwUInt32 capacity = allocated ? length + 1 : bufferSize;
        if (ChunkReadBytes(kFunction, stream, text, length) == nullptr || !Terminate(text, length, capacity))
            return Fail(text, allocated);
        return text;
    }

    // One byte is kept per 16-bit unit, so the buffer is measured in units: a chunk of 10 bytes
    // needs 5.
    RwUInt32 units = length / 2;
    RwChar* text = TakeBuffer(buffer, bufferSize, units, &allocated);
    if (text == nullptr)
        return nullptr;
    RwUInt32 capacity = allocated ? units + 1 : bufferSize;
    RwUInt8 piece[128];
    RwUInt32 done = 0;
    while (done < units)
    {
        // At most 64 units fit in piece, so 150 units are read as 64, 64 and 22.
        RwUInt32 count =
            units - done < sizeof piece / 2 ? units - done : static_cast<RwUInt32>(sizeof piece / 2);
        if (ChunkReadBytes(kFunction, stream, piece, count * 2) == nullptr)
            return Fail(text, allocated);
        // Keeps the first byte of each pair: 41 01 in the stream becomes 0x41.
        for (RwUInt32 i = 0; i < count; ++i)
            text[done + i] = static_cast<RwChar>(piece[i * 2]);
        done += count;
    }
    // An odd length leaves one byte after the last unit; skipping it puts the stream at the end of
    // the chunk.
    if ((length & 1) != 0 && RwStreamSkip(stream, 1) == nullptr)
        return Fail(text, allocated);
    if (!Terminate(text, units, capacity))
        return Fail(text, allocated);
    return text;
}

RwInt32 _rwStringStreamGetSize(const RwChar* text)
{
    size_t length = text ? strlen(text) : 0;
    // Leaves room for at least one zero byte: lengths 0 and 3 give 4, while 4 and 5 give 8.
    return static_cast<RwInt32>((length + 4) & ~size_t{3});
}

const RwChar* _rwStringStreamWrite(const RwChar* text, RwStream* stream)
{
    // Null becomes the empty text, which is also what is returned, so a null result always means
    // failure.
    const RwChar* written = text ? text : "";
    RwUInt32 length = static_cast<RwUInt32>(strlen(written));
    RwUInt32 size = static_cast<RwUInt32>(_rwStringStreamGetSize(written));
    // The padding, size - length, is 1 to 4 bytes, so four zeros cover each case.
    static const RwUInt8 kZeros[4] = {0, 0, 0, 0};
    if (RwStreamWriteChunkHeader(stream, rwID_STRING, size) == nullptr ||
        RwStreamWrite(stream, written, length) == nullptr ||
        RwStreamWrite(stream, kZeros, size - length) == nullptr)
        return nullptr;
    return written;
}

// Pairs with the RwMalloc in TakeBuffer. Do not pass a buffer the caller supplied to the reader.
RwBool _rwStringDestroy(RwChar* text)
{
    RwFree(text);
    return 1;
}
