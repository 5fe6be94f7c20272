// The chunk stream layer under every binary data file (.DFF, .TXD, .ANM,
// .BSP, .SPL, .chr): 12-byte chunk headers (type, payload size, library-ID
// stamp packing version and build), the search for a chunk by type with the
// accepted version window, and typed reads and writes in file byte order
// (little-endian integers, IEEE-754 single floats).
//
// Every function takes the stream first and returns the stream (or TRUE) on
// success, null (or FALSE) on failure with the kit's last error set.
#pragma once

#include "platform/kit/rw_core.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_types.h"

// Bytes of a chunk header.
inline constexpr RwUInt32 rwCHUNKHEADERSIZE = 12;
// The build number every writer stamps.
inline constexpr RwUInt32 rwLIBRARYWRITEBUILD = 0xFFFF;

// An unpacked chunk header.
struct RwChunkHeaderInfo
{
    RwUInt32 type;
    RwUInt32 length; // payload bytes after the header
    RwUInt32 version;
    RwUInt32 buildNum;
    RwBool isComplex; // the type holds other chunks
};

// Library-ID stamps. New style (0x10000 and above): bits 31..22 hold
// (version - 0x30000) >> 8, bits 21..16 version & 0x3F, bits 15..0 the build.
// Old style (0xFFFF and below): version = stamp << 8, build 0.
RwUInt32 ChunkStampPack(RwUInt32 version, RwUInt32 build);
RwUInt32 ChunkStampVersion(RwUInt32 stamp);
RwUInt32 ChunkStampBuild(RwUInt32 stamp);
// True for versions rwLIBRARYBASEVERSION..rwLIBRARYCURRENTVERSION.
bool ChunkVersionAccepted(RwUInt32 version);
// Checks a version read from a header: outside the window records
// E_RW_BADVERSION for function with the search's message and returns false.
bool ChunkCheckVersion(const RwChar* function, RwUInt32 version);
// 1 for the chunk types that hold other chunks, else 0.
RwBool ChunkIsComplex(RwUInt32 type);

// Reads exactly 12 bytes and unpacks them; each out pointer may be null. A
// short read: E_RW_READ, FALSE, nothing stored. The version is not tested.
RwBool _rwStreamReadChunkHeader(RwStream* stream, RwUInt32* type, RwUInt32* length, RwUInt32* version,
                                RwUInt32* build);
// Searches forward at the current nesting level for a chunk of the type,
// skipping the payloads of others. On success the stream stands at the found
// chunk's payload and its size and version go to the out pointers (each may
// be null). A found chunk outside the version window is refused with
// E_RW_BADVERSION (the stream then stands at its payload); a type absent
// from the rest of the stream leaves the stream at its end with E_RW_READ.
RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut);
RwStream* RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info);
// Packs the stamp and writes the 12 bytes.
RwStream* _rwStreamWriteVersionedChunkHeader(RwStream* stream, RwUInt32 type, RwUInt32 size, RwUInt32 version,
                                             RwUInt32 build);
// A header with the stamp every writer uses (version 0x33002, build 0xFFFF).
inline RwStream* RwStreamWriteChunkHeader(RwStream* stream, RwUInt32 type, RwUInt32 size)
{
    return _rwStreamWriteVersionedChunkHeader(stream, type, size, rwLIBRARYCURRENTVERSION,
                                              rwLIBRARYWRITEBUILD);
}

// Typed reads of byteCount bytes (a multiple of the element width) into the
// caller's array, converted in place from file order. Fewer bytes than asked
// fail with E_RW_READ; the array's contents are then undefined.
RwStream* RwStreamReadInt32(RwStream* stream, RwInt32* ints, RwUInt32 byteCount);
RwStream* RwStreamReadInt16(RwStream* stream, RwInt16* ints, RwUInt32 byteCount);
RwStream* RwStreamReadReal(RwStream* stream, RwReal* reals, RwUInt32 byteCount);
RwStream* RwStreamReadUInt32(RwStream* stream, RwUInt32* ints, RwUInt32 byteCount);
// Typed writes; the caller's array is left untouched.
RwStream* RwStreamWriteInt32(RwStream* stream, const RwInt32* ints, RwUInt32 byteCount);
RwStream* RwStreamWriteInt16(RwStream* stream, const RwInt16* ints, RwUInt32 byteCount);
RwStream* RwStreamWriteReal(RwStream* stream, const RwReal* reals, RwUInt32 byteCount);
RwStream* RwStreamWriteUInt32(RwStream* stream, const RwUInt32* ints, RwUInt32 byteCount);

// Reads exactly length raw bytes; fewer fail with E_RW_READ for function.
RwStream* ChunkReadBytes(const RwChar* function, RwStream* stream, void* buffer, RwUInt32 length);
// Reads a STRUCT payload of structSize bytes into a record of recordSize
// bytes: the record is cleared first, a shorter STRUCT leaves the rest zero,
// a longer one has its rest skipped. The record is read as raw bytes; the
// caller converts its fields. A short read fails with E_RW_READ.
RwStream* ChunkReadStructRecord(const RwChar* function, RwStream* stream, void* record, RwUInt32 recordSize,
                                RwUInt32 structSize);
// Finds the STRUCT that opens a chunk (version checked as RwStreamFindChunk
// does); null when missing.
RwStream* ChunkFindStruct(RwStream* stream, RwUInt32* lengthOut, RwUInt32* versionOut);
// Finds the chunk of type (as RwStreamFindChunk does) and checks its version
// for function (ChunkCheckVersion); length, when given, gets its size.
bool ChunkFindVersioned(const RwChar* function, RwStream* stream, RwUInt32 type, RwUInt32* length);
// Finds the STRUCT that opens a chunk and checks its version for function
// (ChunkCheckVersion); a STRUCT shorter than minSize bytes fails with
// E_RW_READ. Its size goes to structSize. Null on any failure.
RwStream* ChunkFindCheckedStruct(const RwChar* function, RwStream* stream, RwUInt32 minSize,
                                 RwUInt32* structSize);
// ChunkFindCheckedStruct with no minimum, then ChunkReadStructRecord.
RwStream* ChunkReadStruct(const RwChar* function, RwStream* stream, void* record, RwUInt32 recordSize,
                          RwUInt32* structSize);

// Little-endian field access for records read as raw bytes.
RwUInt32 ChunkGetU32(const RwUInt8* bytes);
RwUInt16 ChunkGetU16(const RwUInt8* bytes);
RwReal ChunkGetReal(const RwUInt8* bytes);
void ChunkPutU32(RwUInt8* bytes, RwUInt32 value);
void ChunkPutU16(RwUInt8* bytes, RwUInt16 value);
void ChunkPutReal(RwUInt8* bytes, RwReal value);
