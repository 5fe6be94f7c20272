/*
 * Stores an atomic's detail levels as plug-in data: a fixed record of words, then a geometry chunk
 * for each filled level except the current one. The current level's geometry is the atomic's own,
 * so it is recorded by number and linked again on reading. The size and write callbacks choose the
 * levels through the same two helpers, which keeps the announced size in step with what is
 * written.
 */
#include "assets/lod_stream.h"

#include <cstring>

#include "assets/chunk_stream.h"
#include "assets/geometry_stream.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

const char* const kReadFunction = "LODAtomicCallBackReadChunk";

constexpr RwUInt32 kWords = rpLODATOMICRECORDSIZE / 4;
// These are word indexes, multiplied by 4 for the byte offset: the current level sits at byte 20,
// the presence word of level 0 at byte 24.
constexpr RwUInt32 kFarRangeWord = 3;
constexpr RwUInt32 kScaleWord = 4;
constexpr RwUInt32 kCurrentWord = 5;
constexpr RwUInt32 kFirstLevelWord = 6;

using LODCacheRef = RpLODAtomicCache*;

const RpLODAtomicCache* CacheOf(const void* atomic, RwInt32 offset)
{
    return *RWPLUGINOFFSETCONST(LODCacheRef, atomic, offset);
}

// The current level as stored: the level whose geometry is the atomic's own
// (the cache's current level when it is one), -1 when none is.
RwInt32 StoredCurrentLevel(const void* atomic, const RpLODAtomicCache* cache)
{
    const RpGeometry* own = RpAtomicGetGeometry(static_cast<const RpAtomic*>(atomic));
    if (own == nullptr)
        return -1;
    // The cache's number is tried first because levels may share a geometry: if 1 and 3 both hold
    // the atomic's and currentLOD is 3, the answer is 3, where the search below would give 1. The
    // range tests must precede the array access.
    if (cache->currentLOD >= 0 && cache->currentLOD < RPLODATOMICMAXLOD &&
        cache->lodGeometry[cache->currentLOD] == own)
        return cache->currentLOD;
    for (RwInt32 level = 0; level < RPLODATOMICMAXLOD; ++level)
    {
        if (cache->lodGeometry[level] == own)
            return level;
    }
    return -1;
}

// Whether a level's geometry is stored after the record.
bool Stored(const RpLODAtomicCache* cache, RwInt32 level, RwInt32 current)
{
    // With levels 0, 1 and 2 filled and 1 current, geometries 0 and 2 are stored, in that order.
    return cache->lodGeometry[level] != nullptr && level != current;
}

} // namespace

RwStream* LODAtomicCallBackReadChunk(RwStream* stream, RwInt32, void* object, RwInt32, RwInt32)
{
    auto* atomic = static_cast<RpAtomic*>(object);
    RwUInt32 structSize = 0;
    if (ChunkFindStruct(stream, &structSize, nullptr) == nullptr)
        return nullptr;
    RwUInt8 record[rpLODATOMICRECORDSIZE] = {};
    // Defaults go in before the read, which overwrites only as many bytes as the STRUCT has. A
    // 16-byte STRUCT supplies the far range but leaves scale -1, no current level and no stored
    // levels.
    ChunkPutReal(record + 4 * kFarRangeWord, -1.0f);
    ChunkPutReal(record + 4 * kScaleWord, -1.0f);
    ChunkPutU32(record + 4 * kCurrentWord, 0xFFFFFFFFu);
    const RwUInt32 take = structSize < sizeof record ? structSize : static_cast<RwUInt32>(sizeof record);
    if (ChunkReadBytes(kReadFunction, stream, record, take) == nullptr ||
        (structSize > take && RwStreamSkip(stream, structSize - take) == nullptr))
        return nullptr;
    const RwInt32 current = static_cast<RwInt32>(ChunkGetU32(record + 4 * kCurrentWord));
    // Checked before the number is used as a level; -1 is valid and means no level is the atomic's
    // own.
    if (current < -1 || current >= RPLODATOMICMAXLOD)
    {
        _rwErrorReport(kReadFunction, rwID_LODATOMIC, E_RW_READ, "current level %d",
                       static_cast<int>(current));
        return nullptr;
    }
    RpLODAtomicCache* cache = RpLODAtomicGetCache(atomic);
    if (cache == nullptr)
        return nullptr;
    for (RwInt32 level = 0; level < RPLODATOMICMAXLOD; ++level)
    {
        // The current level is marked present too, but no geometry follows for it, so looking for
        // one would take the next level's chunk.
        if (ChunkGetU32(record + 4 * (kFirstLevelWord + static_cast<RwUInt32>(level))) == 0 ||
            level == current)
            continue;
        if (!RwStreamFindChunk(stream, rwID_GEOMETRY, nullptr, nullptr))
            return nullptr;
        RpGeometry* geometry = RpGeometryStreamRead(stream);
        if (geometry == nullptr)
            return nullptr;
        RpLODAtomicSetGeometry(atomic, level, geometry);
        // Gives up the reference that came with the newly read geometry, now that the level has
        // been set.
        RpGeometryDestroy(geometry);
    }
    // Relies on the atomic already having its geometry when this plug-in data is read.
    if (current >= 0)
        RpLODAtomicSetGeometry(atomic, current, RpAtomicGetGeometry(atomic));
    cache->farRange = ChunkGetReal(record + 4 * kFarRangeWord);
    cache->scale = ChunkGetReal(record + 4 * kScaleWord);
    cache->currentLOD = current;
    RpLODAtomicSetLODCallBack(atomic, nullptr);
    // Reached only after every stored level has loaded. The record's first word, the hooked state,
    // is not consulted.
    LODAtomicHookRender(atomic);
    return stream;
}

RwInt32 LODAtomicCallBackGetChunkSize(const void* atomic, RwInt32 offset, RwInt32)
{
    const RpLODAtomicCache* cache = CacheOf(atomic, offset);
    // An atomic without a cache has nothing to store.
    if (cache == nullptr)
        return 0;
    const RwInt32 current = StoredCurrentLevel(atomic, cache);
    RwInt32 size = static_cast<RwInt32>(rwCHUNKHEADERSIZE + rpLODATOMICRECORDSIZE);
    for (RwInt32 level = 0; level < RPLODATOMICMAXLOD; ++level)
    {
        // The extra header is the GEOMETRY chunk's own, which RpGeometryStreamGetSize leaves out.
        if (Stored(cache, level, current))
            size +=
                static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RpGeometryStreamGetSize(cache->lodGeometry[level]);
    }
    return size;
}

RwStream* LODAtomicCallBackWriteChunk(RwStream* stream, RwInt32, const void* atomic, RwInt32 offset, RwInt32)
{
    const RpLODAtomicCache* cache = CacheOf(atomic, offset);
    const RwInt32 current = StoredCurrentLevel(atomic, cache);
    RwUInt8 record[rpLODATOMICRECORDSIZE] = {};
    ChunkPutU32(record, static_cast<RwUInt32>(cache->hooked));
    ChunkPutReal(record + 4 * kFarRangeWord, cache->farRange);
    ChunkPutReal(record + 4 * kScaleWord, cache->scale);
    ChunkPutU32(record + 4 * kCurrentWord, static_cast<RwUInt32>(current));
    // Marks every filled level, the current one included; the reader tells that one apart by its
    // number.
    for (RwUInt32 level = 0; level < kWords - kFirstLevelWord; ++level)
        ChunkPutU32(record + 4 * (kFirstLevelWord + level), cache->lodGeometry[level] ? 1 : 0);
    if (RwStreamWriteChunkHeader(stream, rwID_STRUCT, rpLODATOMICRECORDSIZE) == nullptr ||
        RwStreamWrite(stream, record, sizeof record) == nullptr)
        return nullptr;
    for (RwInt32 level = 0; level < RPLODATOMICMAXLOD; ++level)
    {
        if (Stored(cache, level, current) &&
            RpGeometryStreamWrite(cache->lodGeometry[level], stream) == nullptr)
            return nullptr;
    }
    return stream;
}

RwBool AttachLODStream()
{
    // Without the plug-in on atomics there is nothing to attach to, and that counts as success.
    // The plug-in must therefore be registered before this call for levels to be streamed.
    if (RpAtomicGetPluginOffset(rwID_LODATOMIC) < 0)
        return 1;
    return RpAtomicRegisterPluginStream(rwID_LODATOMIC, LODAtomicCallBackReadChunk,
                                        LODAtomicCallBackWriteChunk, LODAtomicCallBackGetChunkSize) >= 0;
}
