/*
 * Converts a skin between its stream payload and the RpSkin attached to a geometry, through
 * callbacks that AttachSkinStream registers with the geometry and atomic classes. Both plain read
 * paths take the bone count first and pass the rest to ReadSkin, which checks the sizes, creates
 * the skin and has ReadSkinArrays fill it; the caller attaches it once everything succeeded.
 * Geometries flagged native take a separate path that carries just a platform and a bone count.
 * Skins are written through the geometry callbacks alone. Sizes reported and bytes written come
 * from separate code, so the two must change together.
 */
#include "assets/skin_stream.h"

#include <cstdint>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

const char* const kGeometryFunction = "SkinGeometryRead";
const char* const kAtomicFunction = "SkinAtomicRead";

// Four rows of three floats and one 32-bit word: 4 * (12 + 4) = 64.
constexpr RwUInt32 kMatrixSize = 64;
// Bytes in front of each matrix. A bone takes 4 + 64 = 68 bytes in a geometry payload and 12 + 64
// = 76 in an atomic one.
constexpr RwUInt32 kGeometryBoneGap = 4;
constexpr RwUInt32 kAtomicBoneGap = 12;
// Follows the bone count in the atomic form, so its fixed part is 8 bytes where the geometry's is
// 4.
constexpr RwUInt32 kAtomicHeadGap = 4;
// Fills the gap before each written matrix. The reader skips the gap without looking at it, so
// other values there load as well.
constexpr RwUInt32 kBoneMarker = 0xDEADDEADu;
constexpr RwUInt32 kNativeRecordSize = 8;

// Takes each field from a fixed byte offset, so the stored layout does not hang on how RwMatrix is
// laid out in memory. PackMatrix is the inverse: an offset changed in one must change in the
// other.
void UnpackMatrix(const RwUInt8* bytes, RwMatrix* matrix)
{
    matrix->right = RwV3d{ChunkGetReal(bytes), ChunkGetReal(bytes + 4), ChunkGetReal(bytes + 8)};
    matrix->flags = ChunkGetU32(bytes + 12);
    matrix->up = RwV3d{ChunkGetReal(bytes + 16), ChunkGetReal(bytes + 20), ChunkGetReal(bytes + 24)};
    matrix->pad1 = ChunkGetU32(bytes + 28);
    matrix->at = RwV3d{ChunkGetReal(bytes + 32), ChunkGetReal(bytes + 36), ChunkGetReal(bytes + 40)};
    matrix->pad2 = ChunkGetU32(bytes + 44);
    matrix->pos = RwV3d{ChunkGetReal(bytes + 48), ChunkGetReal(bytes + 52), ChunkGetReal(bytes + 56)};
    matrix->pad3 = ChunkGetU32(bytes + 60);
}

void PackMatrix(const RwMatrix* matrix, RwUInt8* bytes)
{
    // The two tables run in step: rows[i] and words[i] share the 16 bytes at 16 * i. Position, for
    // example, is row 3, with its floats at 48, 52 and 56 and pad3 at 60.
    const RwV3d* rows[4] = {&matrix->right, &matrix->up, &matrix->at, &matrix->pos};
    const RwUInt32 words[4] = {matrix->flags, matrix->pad1, matrix->pad2, matrix->pad3};
    for (int i = 0; i < 4; ++i)
    {
        ChunkPutReal(bytes + 16 * i, rows[i]->x);
        ChunkPutReal(bytes + 16 * i + 4, rows[i]->y);
        ChunkPutReal(bytes + 16 * i + 8, rows[i]->z);
        ChunkPutU32(bytes + 16 * i + 12, words[i]);
    }
}

// Reads the vertex maps and bone matrices of a skin made for numVertices and
// numBones; boneGap bytes before each matrix are skipped.
bool ReadSkinArrays(const char* function, RwStream* stream, RpSkin* skin, RwUInt32 boneGap)
{
    const RwUInt32 v = static_cast<RwUInt32>(skin->numVertices);
    const RwUInt32 bones = skin->boneData.numBones;
    if (v > 0)
    {
        // All indices come before all weights, 4v and then 16v bytes. Together they are the 20
        // bytes per vertex that ReadSkin counts.
        if (RwStreamReadUInt32(stream, skin->vertexMaps.matrixIndices, sizeof(RwUInt32) * v) == nullptr ||
            RwStreamReadReal(stream, reinterpret_cast<RwReal*>(skin->vertexMaps.matrixWeights),
                             sizeof(RwMatrixWeights) * v) == nullptr)
            return false;
        // An index beyond the bones binds the vertex to nothing; with weight
        // 0 it moves nothing either (exporters leave unused slots so), and
        // the kit's skinning passes such a slot by.
        for (RwUInt32 i = 0; i < v; ++i)
        {
            const RwUInt32 word = skin->vertexMaps.matrixIndices[i];
            const RwMatrixWeights& w = skin->vertexMaps.matrixWeights[i];
            const RwReal weights[4] = {w.w0, w.w1, w.w2, w.w3};
            for (int k = 0; k < 4; ++k)
            {
                // Slot k takes byte k from the low end: the word 0x00000201 gives bone 1 in slot
                // 0, bone 2 in slot 1 and bone 0 in the other two.
                const RwUInt32 bone = (word >> (8 * k)) & 0xFF;
                // With 2 bones, index 5 passes at weight 0 but fails the whole read at weight 0.5.
                if (bone >= bones && weights[k] != 0.0f)
                {
                    _rwErrorReport(function, rwID_SKIN, E_RW_READ, "vertex %u names bone %u of %u",
                                   static_cast<unsigned>(i), static_cast<unsigned>(bone),
                                   static_cast<unsigned>(bones));
                    return false;
                }
            }
        }
    }
    for (RwUInt32 b = 0; b < bones; ++b)
    {
        RwUInt8 bytes[kMatrixSize];
        if (RwStreamSkip(stream, boneGap) == nullptr ||
            ChunkReadBytes(function, stream, bytes, kMatrixSize) == nullptr)
            return false;
        UnpackMatrix(bytes, &skin->boneData.invBoneToSkinMat[b]);
    }
    return true;
}

// Makes and reads a skin of numBones bones for the geometry from a payload
// of length bytes whose fixed part takes head bytes and each bone
// boneGap + 64.
RpSkin* ReadSkin(const char* function, RwStream* stream, RwInt32 length, const RpGeometry* geometry,
                 RwInt32 numBones, RwUInt32 head, RwUInt32 boneGap)
{
    const RwInt32 numVertices = geometry->numVertices;
    // Worked in 64 bits because counts from the stream could overflow 32. A geometry payload with
    // 100 vertices and 10 bones needs 4 + 2000 + 680 = 2684 bytes.
    const int64_t needed =
        int64_t{head} + int64_t{20} * numVertices + int64_t{boneGap + kMatrixSize} * numBones;
    // The fixed part may have been read already; the arrays must still be
    // in the stream before they are reserved.
    if (numBones < 0 || needed > length || !_rwStreamHolds(stream, static_cast<RwUInt32>(needed - head)))
    {
        _rwErrorReport(function, rwID_SKIN, E_RW_READ, "%d bones and %d vertices need %lld bytes, %d given",
                       static_cast<int>(numBones), static_cast<int>(numVertices),
                       static_cast<long long>(needed), static_cast<int>(length));
        return nullptr;
    }
    // The null arrays leave the contents to ReadSkinArrays, which reads the vertex maps straight
    // into the skin's own storage.
    RpSkin* skin = SkinCreateSkinData(numVertices, numBones, nullptr, nullptr, nullptr);
    if (skin == nullptr)
        return nullptr;
    if (!ReadSkinArrays(function, stream, skin, boneGap))
    {
        // The skin is not attached to the geometry yet, so it has to be destroyed here or it would
        // leak.
        RpSkinDestroy(skin);
        return nullptr;
    }
    return skin;
}

} // namespace

// Reads the native form, which holds no vertex maps or matrices: the skin is created from the bone
// count alone. The geometry is touched only in the last step, so a failure leaves it as it was.
RwStream* _rpSkinGeometryNativeRead(RwStream* stream, RpGeometry* geometry)
{
    RwUInt32 structSize = 0;
    if (!RwStreamFindChunk(stream, rwID_STRUCT, &structSize, nullptr))
        return nullptr;
    RwUInt8 record[kNativeRecordSize];
    if (structSize < sizeof record)
    {
        _rwErrorReport("_rpSkinGeometryNativeRead", rwID_SKIN, E_RW_READ, "record of %u bytes",
                       static_cast<unsigned>(structSize));
        return nullptr;
    }
    if (ChunkReadBytes("_rpSkinGeometryNativeRead", stream, record, sizeof record) == nullptr)
        return nullptr;
    const RwUInt32 platform = ChunkGetU32(record);
    const RwInt32 numBones = static_cast<RwInt32>(ChunkGetU32(record + 4));
    if (platform != rwID_PCD3D8 || numBones < 0)
    {
        _rwErrorReport("_rpSkinGeometryNativeRead", rwID_SKIN, E_RW_READ, "platform %u, %d bones",
                       static_cast<unsigned>(platform), static_cast<int>(numBones));
        return nullptr;
    }
    // Moves to the end of a longer STRUCT; one of 12 bytes has its last 4 skipped.
    if (structSize > sizeof record &&
        RwStreamSkip(stream, structSize - static_cast<RwUInt32>(sizeof record)) == nullptr)
        return nullptr;
    RpSkin* skin = SkinCreateNativeSkinData(numBones);
    if (skin == nullptr)
    {
        _rwErrorReport("_rpSkinGeometryNativeRead", rwID_SKIN, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    RpSkinGeometrySetSkin(geometry, skin);
    return stream;
}

// The native flag on the geometry, not the payload, picks the form, so the flags must be set
// before this callback runs. The native path ignores length and goes by the STRUCT chunk's own
// size.
RwStream* SkinGeometryRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32)
{
    auto* geometry = static_cast<RpGeometry*>(object);
    if (geometry->flags & rpGEOMETRYNATIVE)
        return _rpSkinGeometryNativeRead(stream, geometry);
    RwInt32 numBones = 0;
    // The length is tested before the read, so a payload too short for the count leaves the stream
    // where it was.
    if (length < static_cast<RwInt32>(sizeof numBones) ||
        RwStreamReadInt32(stream, &numBones, sizeof numBones) == nullptr)
        return nullptr;
    RpSkin* skin =
        ReadSkin(kGeometryFunction, stream, length, geometry, numBones, sizeof numBones, kGeometryBoneGap);
    if (skin == nullptr)
        return nullptr;
    RpSkinGeometrySetSkin(geometry, skin);
    return stream;
}

// The STRUCT header is nested in the payload and therefore counts: 12 + 8 = 20.
RwInt32 _rpSkinGeometryNativeSize(const RpGeometry*)
{
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE + kNativeRecordSize);
}

RwStream* _rpSkinGeometryNativeWrite(RwStream* stream, const RpGeometry* geometry)
{
    // Platform first, then bone count, the order in which _rpSkinGeometryNativeRead takes them.
    const RwInt32 record[2] = {static_cast<RwInt32>(rwID_PCD3D8),
                               static_cast<RwInt32>(RpSkinGetNumBones(RpSkinGeometryGetSkin(geometry)))};
    if (RwStreamWriteChunkHeader(stream, rwID_STRUCT, kNativeRecordSize) == nullptr ||
        RwStreamWriteInt32(stream, record, sizeof record) == nullptr)
        return nullptr;
    return stream;
}

// Must give exactly the bytes SkinGeometryWrite puts out. Without a skin it gives 0, whatever the
// native flag says.
RwInt32 SkinGeometrySize(const void* object, RwInt32, RwInt32)
{
    const auto* geometry = static_cast<const RpGeometry*>(object);
    const RpSkin* skin = RpSkinGeometryGetSkin(geometry);
    if (skin == nullptr)
        return 0;
    if (geometry->flags & rpGEOMETRYNATIVE)
        return _rpSkinGeometryNativeSize(geometry);
    return 4 + 20 * skin->numVertices +
           static_cast<RwInt32>(kGeometryBoneGap + kMatrixSize) *
               static_cast<RwInt32>(skin->boneData.numBones);
}

// Needs a geometry that has a skin; SkinGeometrySize returns 0 for one that has none.
RwStream* SkinGeometryWrite(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    const auto* geometry = static_cast<const RpGeometry*>(object);
    if (geometry->flags & rpGEOMETRYNATIVE)
        return _rpSkinGeometryNativeWrite(stream, geometry);
    const RpSkin* skin = RpSkinGeometryGetSkin(geometry);
    const RwInt32 numBones = static_cast<RwInt32>(skin->boneData.numBones);
    const RwUInt32 v = static_cast<RwUInt32>(skin->numVertices);
    if (RwStreamWriteInt32(stream, &numBones, sizeof numBones) == nullptr)
        return nullptr;
    if (v > 0 &&
        (RwStreamWriteUInt32(stream, skin->vertexMaps.matrixIndices, sizeof(RwUInt32) * v) == nullptr ||
         RwStreamWriteReal(stream, reinterpret_cast<const RwReal*>(skin->vertexMaps.matrixWeights),
                           sizeof(RwMatrixWeights) * v) == nullptr))
        return nullptr;
    for (RwInt32 b = 0; b < numBones; ++b)
    {
        // Marker and matrix go out as one 68-byte write, the per-bone term of SkinGeometrySize.
        RwUInt8 bytes[kGeometryBoneGap + kMatrixSize];
        ChunkPutU32(bytes, kBoneMarker);
        PackMatrix(&skin->boneData.invBoneToSkinMat[b], bytes + kGeometryBoneGap);
        if (RwStreamWrite(stream, bytes, sizeof bytes) == nullptr)
            return nullptr;
    }
    return stream;
}

RwStream* SkinAtomicRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32)
{
    RpGeometry* geometry = RpAtomicGetGeometry(static_cast<RpAtomic*>(object));
    // Skin data already on the geometry wins over the atomic's. The payload is passed over whole
    // so that the stream still ends up behind it; a length of 0 or less moves nothing.
    if (geometry == nullptr || RpSkinGeometryGetSkin(geometry) != nullptr)
        return length > 0 ? RwStreamSkip(stream, static_cast<RwUInt32>(length)) : stream;
    RwInt32 numBones = 0;
    if (length < static_cast<RwInt32>(sizeof numBones + kAtomicHeadGap) ||
        RwStreamReadInt32(stream, &numBones, sizeof numBones) == nullptr ||
        RwStreamSkip(stream, kAtomicHeadGap) == nullptr)
        return nullptr;
    // The fixed part is 4 + 4 = 8 bytes here, so 100 vertices and 10 bones need 8 + 2000 + 760 =
    // 2768.
    RpSkin* skin = ReadSkin(kAtomicFunction, stream, length, geometry, numBones,
                            sizeof numBones + kAtomicHeadGap, kAtomicBoneGap);
    if (skin == nullptr)
        return nullptr;
    RpSkinGeometrySetSkin(geometry, skin);
    return stream;
}

RwStream* SkinAtomicWrite(RwStream* stream, RwInt32, const void*, RwInt32, RwInt32)
{
    return stream;
}

RwInt32 SkinAtomicGetSize(const void*, RwInt32, RwInt32)
{
    return 0;
}

RwBool AttachSkinStream()
{
    // A negative offset means the skin plug-in is not registered with geometries. That counts as
    // success, so AttachStreamPlugins carries on without skins.
    if (RpGeometryGetPluginOffset(rwID_SKIN) < 0)
        return 1;
    return RpGeometryRegisterPluginStream(rwID_SKIN, SkinGeometryRead, SkinGeometryWrite, SkinGeometrySize) >=
               0 &&
           RpAtomicRegisterPluginStream(rwID_SKIN, SkinAtomicRead, SkinAtomicWrite, SkinAtomicGetSize) >= 0;
}
