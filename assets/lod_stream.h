// The level-of-detail sub-chunk (rwID_LODATOMIC) of an atomic's EXTENSION:
// a STRUCT holding the 64-byte record (16 little-endian words: hooked,
// render callback, selection callback, float32 far range, float32 scale,
// int32 current level, then one word per level 0..9, non-zero when the level
// has a geometry), then a GEOMETRY chunk for each level with a non-zero word
// other than the current level, whose geometry is the atomic's own.
#pragma once

#include "platform/kit/rp_lod.h"

struct RwStream;

// Bytes of the record.
inline constexpr RwUInt32 rpLODATOMICRECORDSIZE = 64;

// Reads the record into the atomic's level-of-detail cache (words a shorter
// STRUCT lacks keep their defaults, a longer one has its rest skipped), reads
// the levels' geometries, gives the current level the atomic's geometry and
// routes the atomic's drawing through the selection. Far range and scale are
// taken as stored. Fails for a missing STRUCT, a current level outside -1..9,
// a level's geometry chunk that is missing or cannot be read, or a short
// read.
RwStream* LODAtomicCallBackReadChunk(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset,
                                     RwInt32 size);
// Writes the record (words 1 and 2 as 0; as the current level the level
// whose geometry is the atomic's own, -1 for none) and the other levels'
// geometries.
RwStream* LODAtomicCallBackWriteChunk(RwStream* stream, RwInt32 length, const void* atomic, RwInt32 offset,
                                      RwInt32 size);
// 12 + 64 + the stored geometries with their headers; 0 without a record.
RwInt32 LODAtomicCallBackGetChunkSize(const void* atomic, RwInt32 offset, RwInt32 size);

// Registers the callbacks with atomics when RpLODAtomicPluginAttach has run;
// false when the registration fails.
RwBool AttachLODStream();
