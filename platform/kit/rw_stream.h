// Byte streams on memory, on open files and on file names, the replaceable
// table of file functions that serves every file the kit opens by name, and
// the in-place conversions between file byte order and host order.
//
// Streams are re-entrant: a read may run arbitrary code inside the file
// functions (the game redraws its loading screen from there) and that code
// may open, read and close other streams. Main thread only.
#pragma once

#include "platform/kit/rw_types.h"

enum RwStreamType : RwInt32
{
    rwNASTREAM = 0,
    rwSTREAMFILE = 1,     // data: a file pointer from the file functions (rwfopen); left open by close
    rwSTREAMFILENAME = 2, // data: a file name, opened and closed through the file functions
    rwSTREAMMEMORY = 3,   // data: an RwMemory
    rwSTREAMCUSTOM = 4,   // data: an RwStreamCustom
};

enum RwStreamAccessType : RwInt32
{
    rwNASTREAMACCESS = 0,
    rwSTREAMREAD = 1,
    rwSTREAMWRITE = 2,
    rwSTREAMAPPEND = 3,
};

// A block of memory. A memory stream opened for reading reads the caller's
// block in place (it must outlive the stream); one opened for writing starts
// empty, one opened for appending starts with a copy of the block. Closing a
// writing stream with an RwMemory hands its block over (free it with RwFree).
struct RwMemory
{
    RwUInt8* start;
    RwUInt32 length;
};

// A stream of the caller's own: read returns the bytes delivered.
struct RwStreamCustom
{
    RwBool (*sfnclose)(void* data);
    RwUInt32 (*sfnread)(void* data, void* buffer, RwUInt32 length);
    RwBool (*sfnwrite)(void* data, const void* buffer, RwUInt32 length);
    RwBool (*sfnskip)(void* data, RwUInt32 offset);
    void* data;
};

struct RwStream;

// Opens a stream; null (with E_RW_INVSTREAMTYPE, E_RW_INVSTREAMACCESSTYPE,
// E_RW_BADPARAM, E_RW_BADOPEN or E_RW_NOMEM) on failure.
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* data);
// Closes and frees the stream. For a writing memory stream, data (an RwMemory,
// may be null) receives the written block. False when the file functions
// report a failed close.
RwBool RwStreamClose(RwStream* stream, void* data);
// Reads up to length bytes; returns the bytes delivered. Fewer than asked
// (the end was reached) records E_RW_ENDOFSTREAM.
RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length);
// Writes all bytes or fails (null, E_RW_WRITE).
RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length);
// Moves forward without reading. A skip past the end fails (null,
// E_RW_ENDOFSTREAM) and leaves a memory stream where it was.
RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset);
// False when a reading stream is known to end fewer than `bytes` bytes past
// its position (memory streams, and file streams whose size the file
// functions told); true when it may hold them.
RwBool _rwStreamHolds(const RwStream* stream, RwUInt32 bytes);
// Bytes read, skipped or written since the stream was opened (for appending
// memory streams: from the block's start).
RwUInt32 _rwStreamGetPosition(const RwStream* stream);
// The kind of stream (rwNASTREAM for null).
RwStreamType _rwStreamGetType(const RwStream* stream);

// ---- File functions ------------------------------------------------------------

// The eleven file functions, in the kit's order. A file pointer is whatever
// rwfopen returns (null: failure); the kit never looks inside it.
struct RwFileFunctions
{
    RwBool (*rwfexist)(const RwChar* name);
    void* (*rwfopen)(const RwChar* name, const RwChar* access); // access as for fopen ("rb", "wb", "ab")
    int (*rwfclose)(void* fptr);                                // 0 on success
    size_t (*rwfread)(void* addr, size_t size, size_t count, void* fptr); // items read
    size_t (*rwfwrite)(const void* addr, size_t size, size_t count, void* fptr);
    RwChar* (*rwfgets)(RwChar* buffer, int maxLen, void* fptr);
    int (*rwfputs)(const RwChar* buffer, void* fptr);
    int (*rwfeof)(void* fptr);
    int (*rwfseek)(void* fptr, long offset, int origin); // origin 0 start, 1 current, 2 end; 0 on success
    int (*rwfflush)(void* fptr);
    int (*rwftell)(void* fptr); // position, -1 on failure
};

// The table every file opened by name goes through, looked up at each call.
// RwEngineInit fills it with the defaults: the C library's stdio on the
// platform's case-blind path resolver. Callers replace entries after
// RwEngineInit (the game points them at its archive). Never null.
RwFileFunctions* RwOsGetFileInterface();

// ---- Byte order ------------------------------------------------------------------

// In-place conversions of arrays between file order (little-endian, IEEE-754
// single floats) and host order. size is in bytes and must be a multiple of
// the element width. On a little-endian host they leave the bytes alone.
void* RwMemNative32(void* mem, RwUInt32 size);
void* RwMemNative16(void* mem, RwUInt32 size);
void* RwMemLittleEndian32(void* mem, RwUInt32 size);
void* RwMemLittleEndian16(void* mem, RwUInt32 size);
void* RwMemFloat32ToReal(void* mem, RwUInt32 size);
void* RwMemRealToFloat32(void* mem, RwUInt32 size);
