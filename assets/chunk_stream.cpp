/*
 * Converts between raw stream bytes and chunk headers, typed arrays and fixed records. Header
 * reads go through _rwStreamReadChunkHeader; the sizes it returns let RwStreamFindChunk step from
 * one header to the next, and the STRUCT helpers build on that search before pulling the payload
 * in through ChunkReadBytes. Typed arrays share ReadConverted and WriteConverted, which are told
 * the element kind by the converter passed in. No state is kept between calls except the stream's
 * position, so a found payload must be consumed or skipped in full before the next search, or its
 * bytes are taken for a header.
 */
#include "assets/chunk_stream.h"

#include <cstring>

#include "platform/kit/rw_error.h"

namespace
{

// Reads exactly byteCount bytes into the caller's array (fewer fail as
// ChunkReadBytes does) and converts them from file order with convert.
RwStream* ReadConverted(const RwChar* function, RwStream* stream, void* data, RwUInt32 byteCount,
                        void* (*convert)(void*, RwUInt32))
{
    if (ChunkReadBytes(function, stream, data, byteCount) == nullptr)
        return nullptr;
    convert(data, byteCount);
    return stream;
}

// Writes byteCount bytes of the caller's array through a fixed buffer, converting
// each piece to file order with convert, so the array stays untouched.
RwStream* WriteConverted(RwStream* stream, const void* data, RwUInt32 byteCount,
                         void* (*convert)(void*, RwUInt32))
{
    RwUInt8 buffer[256];
    const auto* bytes = static_cast<const RwUInt8*>(data);
    while (byteCount > 0)
    {
        // The buffer's 256 bytes are a multiple of both element widths used here, 2 and 4, so no
        // element is split between pieces: 600 bytes go out as 256, 256 and 88.
        RwUInt32 piece = byteCount < sizeof buffer ? byteCount : static_cast<RwUInt32>(sizeof buffer);
        memcpy(buffer, bytes, piece);
        convert(buffer, piece);
        if (RwStreamWrite(stream, buffer, piece) == nullptr)
            return nullptr;
        bytes += piece;
        byteCount -= piece;
    }
    return stream;
}

} // namespace

// Version 0x33002 with build 0xFFFF: (0x3002 >> 8) << 22 gives 0x0C000000, the low bits 2 << 16
// give 0x20000, and the stamp is 0x0C02FFFF. Bits 6 and 7 of the version have no place in the
// stamp, and a version below 0x30000 wraps in the subtraction, so neither survives a round trip.
RwUInt32 ChunkStampPack(RwUInt32 version, RwUInt32 build)
{
    return (((version - 0x30000u) >> 8) << 22) | ((version & 0x3Fu) << 16) | (build & 0xFFFFu);
}

RwUInt32 ChunkStampVersion(RwUInt32 stamp)
{
    if (stamp <= 0xFFFFu)
        return stamp << 8;
    // Shifting by 14 instead of 22 puts the top ten bits straight back at bit 8, and the mask
    // drops the bits that come along below them: 0x0C02FFFF gives 0x3000 plus 2, so 0x33002.
    return 0x30000u + ((stamp >> 14) & 0x3FF00u) + ((stamp >> 16) & 0x3Fu);
}

RwUInt32 ChunkStampBuild(RwUInt32 stamp)
{
    return stamp <= 0xFFFFu ? 0 : stamp & 0xFFFFu;
}

// Same inclusive window as ChunkCheckVersion but with no error recorded; a change to the window
// has to be made in both.
bool ChunkVersionAccepted(RwUInt32 version)
{
    return version >= rwLIBRARYBASEVERSION && version <= rwLIBRARYCURRENTVERSION;
}

bool ChunkCheckVersion(const RwChar* function, RwUInt32 version)
{
    if (version < rwLIBRARYBASEVERSION)
    {
        _rwErrorReport(
            function, 0, E_RW_BADVERSION,
            "Old version 0x%x < rwLIBRARYBASEVERSION 0x%x, and should be converted with an older library",
            static_cast<unsigned>(version), static_cast<unsigned>(rwLIBRARYBASEVERSION));
        return false;
    }
    if (version > rwLIBRARYCURRENTVERSION)
    {
        _rwErrorReport(function, 0, E_RW_BADVERSION,
                       "Version 0x%x is newer than rwLIBRARYCURRENTVERSION 0x%x",
                       static_cast<unsigned>(version), static_cast<unsigned>(rwLIBRARYCURRENTVERSION));
        return false;
    }
    return true;
}

RwBool ChunkIsComplex(RwUInt32 type)
{
    switch (type)
    {
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x1A:
        return 1;
    default:
        return 0;
    }
}

RwBool _rwStreamReadChunkHeader(RwStream* stream, RwUInt32* type, RwUInt32* length, RwUInt32* version,
                                RwUInt32* build)
{
    RwUInt8 bytes[rwCHUNKHEADERSIZE];
    if (RwStreamRead(stream, bytes, sizeof bytes) != sizeof bytes)
    {
        _rwErrorReport("_rwStreamReadChunkHeader", 0, E_RW_READ, "chunk header cut short");
        return 0;
    }
    RwUInt32 stamp = ChunkGetU32(bytes + 8);
    if (type)
        *type = ChunkGetU32(bytes);
    if (length)
        *length = ChunkGetU32(bytes + 4);
    if (version)
        *version = ChunkStampVersion(stamp);
    if (build)
        *build = ChunkStampBuild(stamp);
    return 1;
}

RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut)
{
    RwUInt32 foundType = 0;
    RwUInt32 length = 0;
    RwUInt32 version = 0;
    if (!_rwStreamReadChunkHeader(stream, &foundType, &length, &version, nullptr))
        return 0;
    // Payloads are skipped whole, so a chunk nested inside another type is not found, and the
    // version of a skipped chunk is not checked. The loop ends without a match when a skip or the
    // next header read fails.
    while (foundType != type)
    {
        if (RwStreamSkip(stream, length) == nullptr)
            return 0;
        if (!_rwStreamReadChunkHeader(stream, &foundType, &length, &version, nullptr))
            return 0;
    }
    // Tested before the out pointers are written, so a refused chunk leaves the caller's variables
    // as they were.
    if (!ChunkCheckVersion("RwStreamFindChunk", version))
        return 0;
    if (lengthOut)
        *lengthOut = length;
    if (versionOut)
        *versionOut = version;
    return 1;
}

RwStream* RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info)
{
    // Filled locally so that a short header leaves info untouched; with a null info the call just
    // steps over the header.
    RwChunkHeaderInfo read{};
    if (!_rwStreamReadChunkHeader(stream, &read.type, &read.length, &read.version, &read.buildNum))
        return nullptr;
    read.isComplex = ChunkIsComplex(read.type);
    if (info)
        *info = read;
    return stream;
}

// The size goes out ahead of the payload and is not checked against it, so the caller must know it
// beforehand; RwStreamFindChunk later uses it to reach the next header.
RwStream* _rwStreamWriteVersionedChunkHeader(RwStream* stream, RwUInt32 type, RwUInt32 size, RwUInt32 version,
                                             RwUInt32 build)
{
    RwUInt8 bytes[rwCHUNKHEADERSIZE];
    ChunkPutU32(bytes, type);
    ChunkPutU32(bytes + 4, size);
    ChunkPutU32(bytes + 8, ChunkStampPack(version, build));
    return RwStreamWrite(stream, bytes, sizeof bytes);
}

RwStream* ChunkReadBytes(const RwChar* function, RwStream* stream, void* buffer, RwUInt32 length)
{
    // An empty payload succeeds without touching the stream or the buffer, so it is no error even
    // at the end of the stream.
    if (length == 0)
        return stream;
    RwUInt32 got = RwStreamRead(stream, buffer, length);
    if (got != length)
    {
        _rwErrorReport(function, 0, E_RW_READ, "%u of %u bytes", static_cast<unsigned>(got),
                       static_cast<unsigned>(length));
        return nullptr;
    }
    return stream;
}

RwStream* RwStreamReadInt32(RwStream* stream, RwInt32* ints, RwUInt32 byteCount)
{
    return ReadConverted("RwStreamReadInt32", stream, ints, byteCount, RwMemNative32);
}

RwStream* RwStreamReadUInt32(RwStream* stream, RwUInt32* ints, RwUInt32 byteCount)
{
    return ReadConverted("RwStreamReadUInt32", stream, ints, byteCount, RwMemNative32);
}

RwStream* RwStreamReadInt16(RwStream* stream, RwInt16* ints, RwUInt32 byteCount)
{
    return ReadConverted("RwStreamReadInt16", stream, ints, byteCount, RwMemNative16);
}

RwStream* RwStreamReadReal(RwStream* stream, RwReal* reals, RwUInt32 byteCount)
{
    if (ReadConverted("RwStreamReadReal", stream, reals, byteCount, RwMemNative32) == nullptr)
        return nullptr;
    // Byte order has to be right first: this step reads each value as a native 32-bit float before
    // turning it into an RwReal.
    RwMemFloat32ToReal(reals, byteCount);
    return stream;
}

RwStream* RwStreamWriteInt32(RwStream* stream, const RwInt32* ints, RwUInt32 byteCount)
{
    return WriteConverted(stream, ints, byteCount, RwMemLittleEndian32);
}

RwStream* RwStreamWriteUInt32(RwStream* stream, const RwUInt32* ints, RwUInt32 byteCount)
{
    return WriteConverted(stream, ints, byteCount, RwMemLittleEndian32);
}

RwStream* RwStreamWriteInt16(RwStream* stream, const RwInt16* ints, RwUInt32 byteCount)
{
    return WriteConverted(stream, ints, byteCount, RwMemLittleEndian16);
}

RwStream* RwStreamWriteReal(RwStream* stream, const RwReal* reals, RwUInt32 byteCount)
{
    return WriteConverted(stream, reals, byteCount,
                          [](void* mem, RwUInt32 size)
                          {
                              // The reverse of the order in RwStreamReadReal: the value becomes a
                              // 32-bit float first, and only then are its bytes put in file order.
                              RwMemRealToFloat32(mem, size);
                              return RwMemLittleEndian32(mem, size);
                          });
}

RwStream* ChunkReadStructRecord(const RwChar* function, RwStream* stream, void* record, RwUInt32 recordSize,
                                RwUInt32 structSize)
{
    memset(record, 0, recordSize);
    // For a 20-byte record, a STRUCT of 12 bytes reads 12 and leaves 8 zero, while one of 28 reads
    // 20 and has 8 skipped below, which leaves the stream just after the STRUCT.
    RwUInt32 take = structSize < recordSize ? structSize : recordSize;
    if (ChunkReadBytes(function, stream, record, take) == nullptr)
        return nullptr;
    if (structSize > take && RwStreamSkip(stream, structSize - take) == nullptr)
    {
        _rwErrorReport(function, 0, E_RW_READ, "record of %u bytes cut short",
                       static_cast<unsigned>(structSize));
        return nullptr;
    }
    return stream;
}

RwStream* ChunkFindStruct(RwStream* stream, RwUInt32* lengthOut, RwUInt32* versionOut)
{
    return RwStreamFindChunk(stream, rwID_STRUCT, lengthOut, versionOut) ? stream : nullptr;
}

bool ChunkFindVersioned(const RwChar* function, RwStream* stream, RwUInt32 type, RwUInt32* length)
{
    RwUInt32 version = 0;
    return RwStreamFindChunk(stream, type, length, &version) && ChunkCheckVersion(function, version);
}

RwStream* ChunkFindCheckedStruct(const RwChar* function, RwStream* stream, RwUInt32 minSize,
                                 RwUInt32* structSize)
{
    if (!ChunkFindVersioned(function, stream, rwID_STRUCT, structSize))
        return nullptr;
    // structSize is read back here, so it must not be null. It keeps the found size even when one
    // of the tests below fails.
    if (*structSize < minSize)
    {
        _rwErrorReport(function, 0, E_RW_READ, "record of %u bytes", static_cast<unsigned>(*structSize));
        return nullptr;
    }
    // Counts in the record are checked against its size, so that size must
    // be bytes the stream really holds.
    if (!_rwStreamHolds(stream, *structSize))
    {
        _rwErrorReport(function, 0, E_RW_READ, "record of %u bytes beyond the end of the stream",
                       static_cast<unsigned>(*structSize));
        return nullptr;
    }
    return stream;
}

RwStream* ChunkReadStruct(const RwChar* function, RwStream* stream, void* record, RwUInt32 recordSize,
                          RwUInt32* structSize)
{
    if (ChunkFindCheckedStruct(function, stream, 0, structSize) == nullptr)
        return nullptr;
    return ChunkReadStructRecord(function, stream, record, recordSize, *structSize);
}

RwUInt32 ChunkGetU32(const RwUInt8* bytes)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return RwUInt32{bytes[0]} | RwUInt32{bytes[1]} << 8 | RwUInt32{bytes[2]} << 16 | RwUInt32{bytes[3]} << 24;
}

RwUInt16 ChunkGetU16(const RwUInt8* bytes)
{
    return static_cast<RwUInt16>(bytes[0] | bytes[1] << 8);
}

RwReal ChunkGetReal(const RwUInt8* bytes)
{
    RwUInt32 bits = ChunkGetU32(bytes);
    RwReal value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow: 0x3F800000 comes out as 1.0.
    memcpy(&value, &bits, sizeof value);
    return value;
}

void ChunkPutU32(RwUInt8* bytes, RwUInt32 value)
{
    bytes[0] = static_cast<RwUInt8>(value);
    bytes[1] = static_cast<RwUInt8>(value >> 8);
    bytes[2] = static_cast<RwUInt8>(value >> 16);
    bytes[3] = static_cast<RwUInt8>(value >> 24);
}

void ChunkPutU16(RwUInt8* bytes, RwUInt16 value)
{
    bytes[0] = static_cast<RwUInt8>(value);
    bytes[1] = static_cast<RwUInt8>(value >> 8);
}

void ChunkPutReal(RwUInt8* bytes, RwReal value)
{
    RwUInt32 bits;
    memcpy(&bits, &value, sizeof bits);
    ChunkPutU32(bytes, bits);
}
