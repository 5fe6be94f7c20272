/*
 * Offers one byte-stream interface over open files, named files, memory blocks and caller-supplied
 * callbacks. RwStreamOpen checks its arguments and prepares the source; read, write and skip then
 * branch on the stream's type and advance a common byte count. A memory stream opened for reading
 * borrows the caller's block, while one opened for writing or appending grows its own and hands it
 * over in RwStreamClose. Read, write and skip report their failures through _rwErrorReport as well
 * as in their return values.
 */
#include "platform/kit/rw_stream.h"

#include <cstdint>
#include <cstring>

#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

// A stream keeps no global state and calls the file functions through the
// table at each call, so code run from inside a read (the loading screen)
// may use other streams freely.
struct RwStream
{
    RwStreamType type;
    RwStreamAccessType access;
    RwUInt32 position; // bytes through since open

    // Memory streams.
    RwUInt8* memStart;
    RwUInt32 memLength;   // bytes of data
    RwUInt32 memCapacity; // bytes allocated (writing streams)
    // Never beyond memLength; the unsigned subtraction of the two in read, skip and _rwStreamHolds
    // depends on that.
    RwUInt32 memPosition;

    // File and file-name streams.
    void* fptr;
    bool sizeKnown; // reading streams whose size the file functions told
    int64_t fileSize;
    // Kept up to date by reads and skips, and compared with fileSize only when sizeKnown is set.
    int64_t filePosition;

    // Copied by value on opening, so the caller's table may go away, but whatever its data pointer
    // refers to must stay valid until the close.
    RwStreamCustom custom;
};

namespace
{

// Null for an unknown access type, which RwStreamOpen uses as its validity test. The modes are
// binary because text mode may alter bytes on some platforms.
const char* AccessMode(RwStreamAccessType access)
{
    switch (access)
    {
    case rwSTREAMREAD:
        return "rb";
    case rwSTREAMWRITE:
        return "wb";
    case rwSTREAMAPPEND:
        return "ab";
    default:
        return nullptr;
    }
}

// For a reading file stream: where it stands and how long the file is, so a
// skip past the end can be refused. Left unknown when the file functions
// cannot tell.
void LearnFileSize(RwStream* stream)
{
    RwFileFunctions* files = RwOsGetFileInterface();
    if (files->rwftell == nullptr || files->rwfseek == nullptr)
        return;
    // Not necessarily 0: a caller may hand over a file that has already been partly read.
    int start = files->rwftell(stream->fptr);
    if (start < 0 || files->rwfseek(stream->fptr, 0, 2) != 0)
        return;
    int end = files->rwftell(stream->fptr);
    // The file must be back where it stood before the first read. A failed tell at the end gives a
    // negative value, which the comparison with start also catches.
    if (files->rwfseek(stream->fptr, start, 0) != 0 || end < start)
        return;
    stream->sizeKnown = true;
    stream->fileSize = end;
    stream->filePosition = start;
}

// Makes room for extra bytes after memPosition, without moving the position or changing the
// length; callers do that once they have filled the space.
bool GrowMemory(RwStream* stream, RwUInt32 extra)
{
    // Summed in 64 bits, as two 32-bit values could wrap round to a small number and pass the
    // capacity test.
    uint64_t needed = uint64_t{stream->memPosition} + extra;
    if (needed > UINT32_MAX)
    {
        _rwErrorReport("RwStreamWrite", 0, E_RW_NOMEM, "memory stream would exceed 4 GB");
        return false;
    }
    if (needed <= stream->memCapacity)
        return true;
    // Doubling keeps many small writes from reallocating each time. From capacity 0, a need of 10
    // gives 256; from 256, a need of 300 gives 512 and a need of 2000 gives exactly 2000.
    uint64_t capacity = uint64_t{stream->memCapacity} * 2;
    if (capacity < 256)
        capacity = 256;
    if (capacity < needed)
        capacity = needed;
    if (capacity > UINT32_MAX)
        capacity = UINT32_MAX;
    // Kept apart from memStart until it is known to be good: when reallocation fails, the old
    // block is still valid and still belongs to the stream.
    auto* grown = static_cast<RwUInt8*>(RwRealloc(stream->memStart, static_cast<size_t>(capacity)));
    if (grown == nullptr)
    {
        _rwErrorReport("RwStreamWrite", 0, E_RW_NOMEM, "%llu bytes",
                       static_cast<unsigned long long>(capacity));
        return false;
    }
    stream->memStart = grown;
    stream->memCapacity = static_cast<RwUInt32>(capacity);
    return true;
}

bool OpenMemory(RwStream* stream, const RwMemory* memory)
{
    // Reading needs a descriptor, whereas writing and appending may start from nothing. A
    // descriptor that claims a length must also have a start.
    bool missing =
        memory == nullptr ? stream->access == rwSTREAMREAD : (memory->start == nullptr && memory->length > 0);
    if (missing)
    {
        _rwErrorReport("RwStreamOpen", 0, E_RW_BADPARAM, "memory stream without a block");
        return false;
    }
    if (stream->access == rwSTREAMREAD)
    {
        // Borrowed and not copied, so the caller must keep the block alive until the stream is
        // closed.
        stream->memStart = memory->start;
        stream->memLength = memory->length;
        return true;
    }
    // Writing ignores the descriptor's contents and starts empty; appending has nothing to copy if
    // there is no data.
    if (stream->access == rwSTREAMWRITE || memory == nullptr || memory->length == 0)
        return true;
    if (!GrowMemory(stream, memory->length))
        return false;
    // Appending works on a copy, so the caller's block is left as it was and remains the caller's
    // to free.
    memcpy(stream->memStart, memory->start, memory->length);
    stream->memLength = stream->memPosition = stream->position = memory->length;
    return true;
}

} // namespace

// The meaning of data depends on the type: an open file, a file name, an RwMemory or an
// RwStreamCustom.
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* data)
{
    static const char* const kFunction = "RwStreamOpen";
    if (type != rwSTREAMFILE && type != rwSTREAMFILENAME && type != rwSTREAMMEMORY && type != rwSTREAMCUSTOM)
    {
        _rwErrorReport(kFunction, 0, E_RW_INVSTREAMTYPE, "type %d", static_cast<int>(type));
        return nullptr;
    }
    if (AccessMode(accessType) == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_INVSTREAMACCESSTYPE, "access %d", static_cast<int>(accessType));
        return nullptr;
    }
    // Memory streams pass null on, since OpenMemory allows it unless the stream is for reading.
    if (data == nullptr && type != rwSTREAMMEMORY)
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "no data for a stream of type %d",
                       static_cast<int>(type));
        return nullptr;
    }

    // The zeroed block matters: a null memStart and zero capacity are the state from which
    // GrowMemory begins, and sizeKnown starts out false.
    auto* stream = static_cast<RwStream*>(RwCalloc(1, sizeof(RwStream)));
    if (stream == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_NOMEM, "%zu bytes", sizeof(RwStream));
        return nullptr;
    }
    stream->type = type;
    stream->access = accessType;

    bool opened = true;
    switch (type)
    {
    case rwSTREAMFILE:
        // The file stays the caller's; RwStreamClose does not close it.
        stream->fptr = const_cast<void*>(data);
        break;
    case rwSTREAMFILENAME:
    {
        auto open = RwOsGetFileInterface()->rwfopen;
        stream->fptr = open ? open(static_cast<const RwChar*>(data), AccessMode(accessType)) : nullptr;
        if (stream->fptr == nullptr)
        {
            _rwErrorReport(kFunction, 0, E_RW_BADOPEN, "cannot open %s", static_cast<const RwChar*>(data));
            opened = false;
        }
        break;
    }
    case rwSTREAMMEMORY:
        opened = OpenMemory(stream, static_cast<const RwMemory*>(data));
        break;
    case rwSTREAMCUSTOM:
        stream->custom = *static_cast<const RwStreamCustom*>(data);
        break;
    default:
        break;
    }
    if (!opened)
    {
        // A borrowed block is never freed here, because OpenMemory cannot fail once it has set
        // memStart for reading.
        RwFree(stream->memStart);
        RwFree(stream);
        return nullptr;
    }
    if ((type == rwSTREAMFILE || type == rwSTREAMFILENAME) && accessType == rwSTREAMREAD)
        LearnFileSize(stream);
    return stream;
}

// The stream itself is freed even when closing its source fails, so the pointer is dead after any
// result.
RwBool RwStreamClose(RwStream* stream, void* data)
{
    if (stream == nullptr)
        return false;
    bool ok = true;
    switch (stream->type)
    {
    case rwSTREAMFILENAME:
    {
        auto close = RwOsGetFileInterface()->rwfclose;
        // The file function signals success with 0, the custom callback further down with a
        // nonzero value.
        ok = close && close(stream->fptr) == 0;
        break;
    }
    case rwSTREAMMEMORY:
        // The written block passes to the caller, who must free it, or is freed here if no
        // descriptor is given. If nothing was written, start is null and length 0.
        if (stream->access != rwSTREAMREAD)
        {
            auto* out = static_cast<RwMemory*>(data);
            if (out)
            {
                out->start = stream->memStart;
                out->length = stream->memLength;
            }
            else
            {
                RwFree(stream->memStart);
            }
        }
        break;
    case rwSTREAMCUSTOM:
        if (stream->custom.sfnclose)
            ok = stream->custom.sfnclose(stream->custom.data) != 0;
        break;
    default:
        break;
    }
    RwFree(stream);
    return ok;
}

// Returns the bytes actually delivered. A short read reports end of stream, yet the delivered
// bytes are valid and the position moves past them.
RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length)
{
    static const char* const kFunction = "RwStreamRead";
    if (stream == nullptr || (buffer == nullptr && length > 0))
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "no stream or no buffer");
        return 0;
    }
    if (stream->access != rwSTREAMREAD)
    {
        _rwErrorReport(kFunction, 0, E_RW_INVSTREAMACCESSTYPE, "stream not open for reading");
        return 0;
    }
    if (length == 0)
        return 0;

    RwUInt32 delivered = 0;
    switch (stream->type)
    {
    case rwSTREAMMEMORY:
    {
        // With 10 bytes of data and the position at 8, a request for 5 delivers 2.
        RwUInt32 available = stream->memLength - stream->memPosition;
        delivered = length < available ? length : available;
        if (delivered > 0)
            memcpy(buffer, stream->memStart + stream->memPosition, delivered);
        stream->memPosition += delivered;
        break;
    }
    case rwSTREAMFILE:
    case rwSTREAMFILENAME:
    {
        auto read = RwOsGetFileInterface()->rwfread;
        // Element size 1 makes the returned count a number of bytes, so a partial read is counted
        // exactly.
        size_t got = read ? read(buffer, 1, length, stream->fptr) : 0;
        delivered = got > length ? length : static_cast<RwUInt32>(got);
        stream->filePosition += delivered;
        break;
    }
    case rwSTREAMCUSTOM:
    {
        RwUInt32 got =
            stream->custom.sfnread ? stream->custom.sfnread(stream->custom.data, buffer, length) : 0;
        // Keeps a callback that claims more than was asked for from pushing the position too far.
        delivered = got > length ? length : got;
        break;
    }
    default:
        break;
    }
    stream->position += delivered;
    if (delivered < length)
        _rwErrorReport(kFunction, 0, E_RW_ENDOFSTREAM, "%u of %u bytes", static_cast<unsigned>(delivered),
                       static_cast<unsigned>(length));
    return delivered;
}

// Returns the stream, or null if not everything was written; position then stays put, though a
// file may already have taken some of the bytes.
RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length)
{
    static const char* const kFunction = "RwStreamWrite";
    if (stream == nullptr || (buffer == nullptr && length > 0))
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "no stream or no buffer");
        return nullptr;
    }
    if (stream->access == rwSTREAMREAD)
    {
        _rwErrorReport(kFunction, 0, E_RW_INVSTREAMACCESSTYPE, "stream not open for writing");
        return nullptr;
    }
    if (length == 0)
        return stream;

    bool ok = false;
    switch (stream->type)
    {
    case rwSTREAMMEMORY:
        if (GrowMemory(stream, length))
        {
            memcpy(stream->memStart + stream->memPosition, buffer, length);
            stream->memPosition += length;
            // The length grows only when the write ends beyond the present data.
            if (stream->memPosition > stream->memLength)
                stream->memLength = stream->memPosition;
            ok = true;
        }
        break;
    case rwSTREAMFILE:
    case rwSTREAMFILENAME:
    {
        auto write = RwOsGetFileInterface()->rwfwrite;
        ok = write && write(buffer, 1, length, stream->fptr) == length;
        break;
    }
    case rwSTREAMCUSTOM:
        ok = stream->custom.sfnwrite && stream->custom.sfnwrite(stream->custom.data, buffer, length);
        break;
    default:
        break;
    }
    if (!ok)
    {
        _rwErrorReport(kFunction, 0, E_RW_WRITE, "%u bytes", static_cast<unsigned>(length));
        return nullptr;
    }
    stream->position += length;
    return stream;
}

// Skips all of offset or fails. On a writing memory stream it adds zero bytes instead of passing
// over existing ones.
RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset)
{
    static const char* const kFunction = "RwStreamSkip";
    if (stream == nullptr)
    {
        _rwErrorReport(kFunction, 0, E_RW_BADPARAM, "no stream");
        return nullptr;
    }
    if (offset == 0)
        return stream;

    bool ok = false;
    switch (stream->type)
    {
    case rwSTREAMMEMORY:
        if (stream->access == rwSTREAMREAD)
        {
            ok = offset <= stream->memLength - stream->memPosition;
            if (ok)
                stream->memPosition += offset;
        }
        else if (GrowMemory(stream, offset))
        {
            // Bytes gained by reallocation are undefined, so the gap is cleared before it becomes
            // part of the data.
            memset(stream->memStart + stream->memPosition, 0, offset);
            stream->memPosition += offset;
            if (stream->memPosition > stream->memLength)
                stream->memLength = stream->memPosition;
            ok = true;
        }
        break;
    case rwSTREAMFILE:
    case rwSTREAMFILENAME:
        // Seeking past the end of a file usually succeeds, so the size has to be checked first: at
        // 90 of 100 bytes a skip of 20 is refused. When the size is unknown, the seek's own result
        // decides.
        if (stream->sizeKnown && stream->filePosition + offset > stream->fileSize)
            break;
        {
            auto seek = RwOsGetFileInterface()->rwfseek;
            ok = seek && seek(stream->fptr, static_cast<long>(offset), 1) == 0;
            if (ok)
                stream->filePosition += offset;
            break;
        }
    case rwSTREAMCUSTOM:
        ok = stream->custom.sfnskip && stream->custom.sfnskip(stream->custom.data, offset);
        break;
    default:
        break;
    }
    if (!ok)
    {
        _rwErrorReport(kFunction, 0, E_RW_ENDOFSTREAM, "cannot skip %u bytes", static_cast<unsigned>(offset));
        return nullptr;
    }
    stream->position += offset;
    return stream;
}

// False means the bytes are certainly not there. True may only mean that it cannot be told, as for
// custom streams, files of unknown size or streams not open for reading.
RwBool _rwStreamHolds(const RwStream* stream, RwUInt32 bytes)
{
    if (stream == nullptr || stream->access != rwSTREAMREAD)
        return true;
    if (stream->type == rwSTREAMMEMORY)
        return bytes <= stream->memLength - stream->memPosition;
    if ((stream->type == rwSTREAMFILE || stream->type == rwSTREAMFILENAME) && stream->sizeKnown)
        return int64_t{bytes} <= stream->fileSize - stream->filePosition;
    return true;
}

// Counts from the opening, so a file handed over at offset 50 starts at 0, while an appending
// memory stream starts at the length it copied.
RwUInt32 _rwStreamGetPosition(const RwStream* stream)
{
    return stream ? stream->position : 0;
}

RwStreamType _rwStreamGetType(const RwStream* stream)
{
    return stream ? stream->type : rwNASTREAM;
}
