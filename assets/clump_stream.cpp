/*
 * Reads CLUMP and ATOMIC chunk payloads into live objects, and sizes and writes the same chunks.
 * Reading follows the stream: counts, frame list, geometry list, atomics, lights, cameras, then
 * the clump's extension; the two lists are temporary tables that turn stored indices into
 * pointers. Writing builds the same tables from the clump and searches them to turn pointers back
 * into indices. A chunk header holds its size ahead of the payload, so the size functions have to
 * count exactly the bytes the writers put out, and a change to one needs the same change in the
 * other. An empty geometry list switches both directions to geometry embedded in the atomics.
 */
#include "assets/clump_stream.h"

#include <cstdint>

#include "assets/camera_stream.h"
#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "assets/frame_list_stream.h"
#include "assets/geometry_stream.h"
#include "assets/light_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr const char* kClumpFunction = "RpClumpStreamRead";
constexpr const char* kAtomicFunction = "ClumpAtomicStreamRead";
// Frame index, geometry index and flags take 12 bytes; the last 4 are written as zero and ignored
// on reading.
constexpr RwUInt32 kAtomicRecordSize = 16;
// Streams up to and including this version store the atomic count alone; later ones add the light
// and camera counts.
constexpr RwUInt32 kOldClumpVersion = 0x33000;

// Where the clump writer keeps what it has listed.
struct ClumpLists
{
    // An object's position in this table is the index stored for it.
    rwFrameList frames;
    // With numGeoms 0 the atomics are written with their geometry embedded.
    rpGeometryList geometries;
};

// Every failure after the atomic was made is reported as a read error.
RpAtomic* FailAtomic(RpAtomic* atomic, const char* what)
{
    // Reported after any error an inner reader raised, so E_RW_READ is the last one the caller
    // sees. A null `what` selects the general text.
    _rwErrorReport(kAtomicFunction, 0, E_RW_READ, "%s", what ? what : "atomic not read");
    RpAtomicDestroy(atomic);
    return nullptr;
}

// Reads a 4-byte STRUCT that holds a frame index of a light or camera.
bool ReadFrameIndex(RwStream* stream, const rwFrameList* frames, RwInt32* index)
{
    RwUInt32 structSize = 0;
    RwUInt8 record[4];
    if (ChunkReadStruct(kClumpFunction, stream, record, sizeof record, &structSize) == nullptr)
        return false;
    *index = static_cast<RwInt32>(ChunkGetU32(record));
    // The callers index the frame table with the result without a further test. With 5 frames, 4
    // passes and 5 fails.
    if (*index < 0 || *index >= frames->numFrames)
    {
        _rwErrorReport(kClumpFunction, 0, E_RW_READ, "frame index %d of %d frames", static_cast<int>(*index),
                       static_cast<int>(frames->numFrames));
        return false;
    }
    return true;
}

// On false the list may hold the geometries read so far, so the caller has to release it with
// GeometryListDeinitialize. On true it may be empty.
bool ReadGeometryList(RwStream* stream, RwUInt32 listLength, rpGeometryList* list)
{
    // Set before the first return, because the caller's failure path releases the list whatever
    // was reached here.
    list->geometries = nullptr;
    list->numGeoms = 0;
    RwUInt32 structSize = 0;
    RwUInt8 record[4];
    if (ChunkReadStruct(kClumpFunction, stream, record, sizeof record, &structSize) == nullptr)
        return false;
    RwInt32 count = static_cast<RwInt32>(ChunkGetU32(record));
    // No geometries is not an error: the empty list makes ClumpAtomicStreamRead look for a
    // GEOMETRY chunk inside each atomic.
    if (count < 1)
        return true;
    // Each geometry takes at least a chunk header.
    if (uint64_t(count) * rwCHUNKHEADERSIZE > listLength)
    {
        // Stops a damaged count before it sizes the table. With 12-byte headers and a list of 100
        // bytes, 8 geometries need at least 96 and pass, while 9 need 108 and fail. The product is
        // taken in 64 bits so that it cannot wrap.
        _rwErrorReport(kClumpFunction, 0, E_RW_READ, "%d geometries in %u bytes", static_cast<int>(count),
                       static_cast<unsigned>(listLength));
        return false;
    }
    list->geometries = static_cast<RpGeometry**>(RwMalloc(sizeof(RpGeometry*) * static_cast<size_t>(count)));
    if (list->geometries == nullptr)
    {
        _rwErrorReport(kClumpFunction, 0, E_RW_NOMEM, "%d geometries", static_cast<int>(count));
        return false;
    }
    for (RwInt32 i = 0; i < count; ++i)
    {
        RpGeometry* geometry = nullptr;
        if (ChunkFindVersioned(kClumpFunction, stream, rwID_GEOMETRY, nullptr))
            geometry = RpGeometryStreamRead(stream);
        if (geometry == nullptr)
            return false;
        // Counted only once read, so a failure releases just the filled entries. The reference
        // made by reading passes to the list.
        list->geometries[list->numGeoms++] = geometry;
    }
    return true;
}

// Every failure after the clump was made is reported as a read error.
RpClump* FailClump(RpClump* clump, rwFrameList* frames, rpGeometryList* geometries)
{
    _rwErrorReport(kClumpFunction, 0, E_RW_READ, "clump not read");
    // A null list means there is nothing to release: it was not read yet or is already gone.
    if (geometries)
        GeometryListDeinitialize(geometries);
    if (frames)
        _rwFrameListDeinitialize(frames);
    // Takes along the atomics, lights, cameras and frame hierarchy attached so far.
    RpClumpDestroy(clump);
    return nullptr;
}

// Payload of an ATOMIC chunk without its own header: STRUCT, optional GEOMETRY chunk and
// extension. With 20 bytes of plugin data and an embedded geometry of 500 bytes it is 12 + 16 + 12
// + 20 + 12 + 500 = 572.
RwInt32 AtomicChunkSize(RpAtomic* atomic, bool embedGeometry)
{
    RwInt32 size = static_cast<RwInt32>(rwCHUNKHEADERSIZE + kAtomicRecordSize + rwCHUNKHEADERSIZE) +
                   _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSATOMIC), atomic);
    if (embedGeometry && RpAtomicGetGeometry(atomic))
        size +=
            static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RpGeometryStreamGetSize(RpAtomicGetGeometry(atomic));
    return size;
}

// Writes an ATOMIC chunk; the indices come from the lists (an embedded
// geometry when the geometry list is empty).
RpAtomic* ClumpAtomicStreamWrite(RpAtomic* atomic, const ClumpLists& lists, RwStream* stream)
{
    // Stays 0 for an atomic without a frame; read back inside a clump, that atomic gets frame 0.
    RwInt32 frameIndex = 0;
    // Stays 0 for an embedded geometry, where the reader does not use it.
    RwInt32 geometryIndex = 0;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    bool embed = lists.geometries.numGeoms == 0;
    // Both lookups come before the first write, so an atomic that is turned down here leaves no
    // bytes in the stream.
    if ((frame && !_rwFrameListFindFrame(&lists.frames, frame, &frameIndex)) ||
        (!embed && !GeometryListFindGeometry(&lists.geometries, RpAtomicGetGeometry(atomic), &geometryIndex)))
    {
        _rwErrorReport("ClumpAtomicStreamWrite", 0, E_RW_BADPARAM,
                       "atomic's frame or geometry is not listed");
        return nullptr;
    }
    RwUInt8 record[kAtomicRecordSize] = {};
    ChunkPutU32(record, static_cast<RwUInt32>(frameIndex));
    ChunkPutU32(record + 4, static_cast<RwUInt32>(geometryIndex));
    ChunkPutU32(record + 8, RpAtomicGetFlags(atomic));
    if (RwStreamWriteChunkHeader(stream, rwID_ATOMIC,
                                 static_cast<RwUInt32>(AtomicChunkSize(atomic, embed))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, kAtomicRecordSize) == nullptr ||
        RwStreamWrite(stream, record, sizeof record) == nullptr)
        return nullptr;
    // The geometry goes between STRUCT and extension, since ClumpAtomicStreamRead looks for it
    // before it reads the plugin data.
    if (embed && RpAtomicGetGeometry(atomic) &&
        RpGeometryStreamWrite(RpAtomicGetGeometry(atomic), stream) == nullptr)
        return nullptr;
    if (_rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSATOMIC), stream, atomic) ==
        nullptr)
        return nullptr;
    return atomic;
}

// The clump owns its frames through frame 0. Any further frame without a
// parent goes under frame 0, with its matrix made relative to frame 0's so
// that it stands where the file puts it; it then moves with the clump.
void AdoptExtraRoots(const rwFrameList* frames)
{
    // Needs at least one frame; RpClumpStreamRead turns an empty list away before the call.
    RwFrame* root = frames->frames[0];
    RwMatrix inverse;
    // A frame 0 that is scaled flat has determinant 0 and no inverse. Further roots then keep
    // their matrix unchanged and are placed relative to frame 0.
    const bool invertible = _rwMatrixDeterminant(RwFrameGetMatrix(root)) != 0.0f &&
                            RwMatrixInvert(&inverse, RwFrameGetMatrix(root));
    for (RwInt32 i = 1; i < frames->numFrames; ++i)
    {
        RwFrame* frame = frames->frames[i];
        // Only roots are moved; a frame with a parent follows its own root.
        if (RwFrameGetParent(frame) != nullptr)
            continue;
        RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, kClumpFunction,
                           "a frame list with a second root: the root is kept under frame 0");
        // A child's world matrix is its own times its parent's, so frame x inverse(root) x root
        // gives the frame's old place again. With frame 0 at (10, 0, 0) and a second root at (12,
        // 0, 0), both unrotated, the second one gets the translation (2, 0, 0).
        if (invertible)
            RwFrameTransform(frame, &inverse, rwCOMBINEPOSTCONCAT);
        RwFrameAddChild(root, frame);
    }
}

// The RpClumpForAll callbacks receive a single data pointer, so the running total travels with the
// list that decides whether geometry is embedded.
struct SizeSum
{
    const rpGeometryList* geometries;
    RwInt32 size;
};

} // namespace

// Fills `info` only after the whole record was read; on null it is unchanged.
rpClumpChunkInfo* _rpClumpChunkInfoRead(RwStream* stream, rpClumpChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 structSize = 0;
    RwUInt32 version = 0;
    if (ChunkFindStruct(stream, &structSize, &version) == nullptr ||
        !ChunkCheckVersion(kClumpFunction, version))
        return nullptr;
    RwUInt8 record[12];
    // The record length follows from the version, not from the size stored in the chunk.
    RwUInt32 recordSize = version > kOldClumpVersion ? 12 : 4;
    if (ChunkReadStructRecord(kClumpFunction, stream, record, recordSize, structSize) == nullptr)
        return nullptr;
    info->numAtomics = static_cast<RwInt32>(ChunkGetU32(record));
    // With the short record both counts become 0, so RpClumpStreamRead looks for no lights or
    // cameras.
    info->numLights = recordSize == 12 ? static_cast<RwInt32>(ChunkGetU32(record + 4)) : 0;
    info->numCameras = recordSize == 12 ? static_cast<RwInt32>(ChunkGetU32(record + 8)) : 0;
    // Counts the stored size of the STRUCT rather than the part unpacked, plus its header: 12 + 12
    // = 24 for a plain long record.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RpAtomic* ClumpAtomicStreamRead(RwStream* stream, const rwFrameList* frameList,
                                const rpGeometryList* geometryList)
{
    RwUInt32 structSize = 0;
    RwUInt8 record[kAtomicRecordSize];
    if (ChunkReadStruct(kAtomicFunction, stream, record, kAtomicRecordSize, &structSize) == nullptr)
        return nullptr;
    RwInt32 frameIndex = static_cast<RwInt32>(ChunkGetU32(record));
    RwInt32 geometryIndex = static_cast<RwInt32>(ChunkGetU32(record + 4));
    // From here on a failure has to go through FailAtomic, which releases the atomic.
    RpAtomic* atomic = RpAtomicCreate();
    if (atomic == nullptr)
        return nullptr;
    RpAtomicSetFlags(atomic, ChunkGetU32(record + 8));
    // Without a frame list the stored frame index is neither checked nor used.
    if (frameList->numFrames > 0)
    {
        if (frameIndex < 0 || frameIndex >= frameList->numFrames)
            return FailAtomic(atomic, "atomic names a frame beyond the frame list");
        RpAtomicSetFrame(atomic, frameList->frames[frameIndex]);
    }
    if (geometryList->numGeoms == 0)
    {
        if (!ChunkFindVersioned(kAtomicFunction, stream, rwID_GEOMETRY, nullptr))
            return FailAtomic(atomic, nullptr);
        RpGeometry* geometry = RpGeometryStreamRead(stream);
        if (geometry == nullptr)
            return FailAtomic(atomic, nullptr);
        RpAtomicSetGeometry(atomic, geometry, 0);
        // RpAtomicSetGeometry took a reference of its own. This drops the one from reading, so the
        // geometry lives exactly as long as its users.
        RpGeometryDestroy(geometry);
    }
    else
    {
        if (geometryIndex < 0 || geometryIndex >= geometryList->numGeoms)
            return FailAtomic(atomic, "atomic names a geometry beyond the geometry list");
        // The atomic adds its own reference; the list keeps its one until the whole clump is read.
        RpAtomicSetGeometry(atomic, geometryList->geometries[geometryIndex], 0);
    }
    const RwPluginRegistry* registry = _rwPluginRegistryGet(rwPLUGINCLASSATOMIC);
    // The pending rights are state shared between atomics. Without this, rights left by an earlier
    // atomic would be applied to this one.
    _rpAtomicRightsClearPending();
    if (_rwPluginRegistryReadDataChunks(registry, stream, atomic) == nullptr)
        return FailAtomic(atomic, nullptr);
    // Rights are noted while the extension is read and applied after it, so the plugin finds all
    // of the atomic's extension data in place whatever the order of the chunks. Plugin ID 0 means
    // that none were noted.
    RwRightsPending pending = _rpAtomicRightsGetPending();
    if (pending.pluginID != 0)
        _rwPluginRegistryInvokeRights(registry, pending.pluginID, atomic, pending.extraData);
    return atomic;
}

RpAtomic* RpAtomicStreamRead(RwStream* stream)
{
    rwFrameList frames = {nullptr, 0};
    rpGeometryList geometries = {nullptr, 0};
    return ClumpAtomicStreamRead(stream, &frames, &geometries);
}

RpClump* RpClumpStreamRead(RwStream* stream)
{
    rpClumpChunkInfo info{};
    if (_rpClumpChunkInfoRead(stream, &info, nullptr) == nullptr)
        return nullptr;
    // The counts are stored unsigned, so 0xFFFFFFFF arrives as -1. Testing before the clump is
    // made leaves nothing to release.
    if (info.numAtomics < 0 || info.numLights < 0 || info.numCameras < 0)
    {
        _rwErrorReport(kClumpFunction, 0, E_RW_READ, "clump of %d atomics, %d lights, %d cameras",
                       static_cast<int>(info.numAtomics), static_cast<int>(info.numLights),
                       static_cast<int>(info.numCameras));
        return nullptr;
    }
    RpClump* clump = RpClumpCreate();
    if (clump == nullptr)
        return nullptr;

    rwFrameList frames = {nullptr, 0};
    if (!ChunkFindVersioned(kClumpFunction, stream, rwID_FRAMELIST, nullptr) ||
        _rwFrameListStreamRead(stream, &frames) == nullptr)
        return FailClump(clump, nullptr, nullptr);
    if (frames.numFrames == 0)
    {
        _rwErrorReport(kClumpFunction, 0, E_RW_READ, "clump without frames");
        return FailClump(clump, &frames, nullptr);
    }
    // Given to the clump at once, so that from here on destroying the clump in FailClump also
    // takes the frame hierarchy.
    RpClumpSetFrame(clump, frames.frames[0]);
    // Changes parents and matrices but not the table, so the stored frame indices still name the
    // same frames.
    AdoptExtraRoots(&frames);

    rpGeometryList geometries = {nullptr, 0};
    RwUInt32 listLength = 0;
    if (!ChunkFindVersioned(kClumpFunction, stream, rwID_GEOMETRYLIST, &listLength) ||
        !ReadGeometryList(stream, listLength, &geometries))
        return FailClump(clump, &frames, &geometries);

    // An atomic joins the clump only when fully read, and ClumpAtomicStreamRead releases its own
    // on failure. FailClump therefore deals with attached atomics alone.
    for (RwInt32 i = 0; i < info.numAtomics; ++i)
    {
        RpAtomic* atomic = nullptr;
        if (ChunkFindVersioned(kClumpFunction, stream, rwID_ATOMIC, nullptr))
            atomic = ClumpAtomicStreamRead(stream, &frames, &geometries);
        if (atomic == nullptr)
            return FailClump(clump, &frames, &geometries);
        RpClumpAddAtomic(clump, atomic);
    }
    for (RwInt32 i = 0; i < info.numLights; ++i)
    {
        // The index STRUCT stands in front of the LIGHT chunk, not inside it. It is checked before
        // the light is made, so a bad index leaves no light to release.
        RwInt32 frameIndex = 0;
        if (!ReadFrameIndex(stream, &frames, &frameIndex) ||
            !ChunkFindVersioned(kClumpFunction, stream, rwID_LIGHT, nullptr))
            return FailClump(clump, &frames, &geometries);
        RpLight* light = RpLightStreamRead(stream);
        if (light == nullptr)
            return FailClump(clump, &frames, &geometries);
        RpLightSetFrame(light, frames.frames[frameIndex]);
        RpClumpAddLight(clump, light);
    }
    for (RwInt32 i = 0; i < info.numCameras; ++i)
    {
        // Cameras are stored in the same pairs as lights: index STRUCT, then the object's chunk.
        RwInt32 frameIndex = 0;
        if (!ReadFrameIndex(stream, &frames, &frameIndex) ||
            !ChunkFindVersioned(kClumpFunction, stream, rwID_CAMERA, nullptr))
            return FailClump(clump, &frames, &geometries);
        RwCamera* camera = RwCameraStreamRead(stream);
        if (camera == nullptr)
            return FailClump(clump, &frames, &geometries);
        RwCameraSetFrame(camera, frames.frames[frameIndex]);
        RpClumpAddCamera(clump, camera);
    }
    // The indices are all resolved by now. Geometries in use survive through the references of
    // their atomics; one that no atomic named is freed here.
    GeometryListDeinitialize(&geometries);
    _rwFrameListDeinitialize(&frames);

    // The extension follows the last object, so plugins read their data into a clump that is
    // already filled. Both lists are released by then, hence the null arguments on failure.
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSCLUMP), stream, clump) == nullptr)
        return FailClump(clump, nullptr, nullptr);
    return clump;
}

// Collects the distinct geometries in the order the atomics are walked, which fixes the indices
// written. On null the list is empty and needs no release.
rpGeometryList* GeometryListInitialize(rpGeometryList* list, RpClump* clump)
{
    list->geometries = nullptr;
    list->numGeoms = 0;
    RwInt32 atomics = RpClumpGetNumAtomics(clump);
    if (atomics == 0)
        return list;
    // One entry per atomic is the most that can be needed. Three atomics of which two share a
    // geometry get room for 3 and fill 2.
    list->geometries =
        static_cast<RpGeometry**>(RwMalloc(sizeof(RpGeometry*) * static_cast<size_t>(atomics)));
    if (list->geometries == nullptr)
    {
        _rwErrorReport("GeometryListInitialize", 0, E_RW_NOMEM, "%d geometries", static_cast<int>(atomics));
        return nullptr;
    }
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data)
        {
            auto* geometries = static_cast<rpGeometryList*>(data);
            RpGeometry* geometry = RpAtomicGetGeometry(atomic);
            RwInt32 index = 0;
            // The search keeps a shared geometry from being listed twice, and the reference keeps
            // it alive until GeometryListDeinitialize. Atomics without geometry are passed over.
            if (geometry && !GeometryListFindGeometry(geometries, geometry, &index))
                geometries->geometries[geometries->numGeoms++] = RpGeometryAddRef(geometry);
            return atomic;
        },
        list);
    return list;
}

// Compares pointers, not contents: two equal geometries at different addresses are listed and
// written separately. `index` is set only on a match.
RwBool GeometryListFindGeometry(const rpGeometryList* list, const RpGeometry* geometry, RwInt32* index)
{
    for (RwInt32 i = 0; i < list->numGeoms; ++i)
    {
        if (list->geometries[i] == geometry)
        {
            *index = i;
            return 1;
        }
    }
    return 0;
}

RwInt32 GeometryListStreamGetSize(const rpGeometryList* list)
{
    // STRUCT header and 4-byte count; the GEOMETRYLIST header itself is left to the caller.
    // Geometries of 100 and 200 bytes give 16 + 112 + 212 = 340.
    RwInt32 size = static_cast<RwInt32>(rwCHUNKHEADERSIZE) + 4;
    for (RwInt32 i = 0; i < list->numGeoms; ++i)
        size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RpGeometryStreamGetSize(list->geometries[i]);
    return size;
}

rpGeometryList* GeometryListDeinitialize(rpGeometryList* list)
{
    // Drops one reference each, so a geometry that an atomic still uses stays alive.
    for (RwInt32 i = 0; i < list->numGeoms; ++i)
        RpGeometryDestroy(list->geometries[i]);
    RwFree(list->geometries);
    // The list reads as empty afterwards, so a later release finds no geometry to drop again.
    list->geometries = nullptr;
    list->numGeoms = 0;
    return list;
}

namespace
{
// The frame index a light or camera is written with: 0 without a frame;
// false (with E_RW_BADPARAM) when its frame is not in the list.
bool ObjectFrameIndex(const char* function, RwFrame* frame, const rwFrameList& frames, RwInt32* index)
{
    *index = 0;
    if (frame && !_rwFrameListFindFrame(&frames, frame, index))
    {
        _rwErrorReport(function, 0, E_RW_BADPARAM, "the frame is not listed");
        return false;
    }
    return true;
}
} // namespace

RwInt32 ClumpLightAddSize(const RpLight* light)
{
    // 16 is the 12-byte header and 4-byte index of the STRUCT. A light of 40 bytes gives 16 + 12 +
    // 40 = 68.
    return 16 + static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RpLightStreamGetSize(light);
}

RwStream* ClumpLightStreamWrite(RpLight* light, const rwFrameList& frames, RwStream* stream)
{
    RwInt32 frameIndex = 0;
    // The frame is looked up before the first write. RpLightStreamWrite adds the LIGHT header
    // itself, so only the STRUCT header is written here.
    if (!ObjectFrameIndex("ClumpLightStreamWrite", RpLightGetFrame(light), frames, &frameIndex) ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4) == nullptr ||
        RwStreamWriteInt32(stream, &frameIndex, 4) == nullptr || RpLightStreamWrite(light, stream) == nullptr)
        return nullptr;
    return stream;
}

RwInt32 ClumpCameraAddSize(const RwCamera* camera)
{
    // Counted as for a light: 16 bytes of index STRUCT, then the CAMERA header and its payload.
    return 16 + static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RwCameraStreamGetSize(camera);
}

RwStream* ClumpCameraStreamWrite(RwCamera* camera, const rwFrameList& frames, RwStream* stream)
{
    RwInt32 frameIndex = 0;
    if (!ObjectFrameIndex("ClumpCameraStreamWrite", RwCameraGetFrame(camera), frames, &frameIndex) ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4) == nullptr ||
        RwStreamWriteInt32(stream, &frameIndex, 4) == nullptr ||
        RwCameraStreamWrite(camera, stream) == nullptr)
        return nullptr;
    return stream;
}

// Size of the CLUMP payload without its own header. The lists are built just to measure and are
// released before returning; 0 stands for failure.
RwInt32 RpClumpStreamGetSize(RpClump* clump)
{
    if (RpClumpGetFrame(clump) == nullptr)
    {
        _rwErrorReport("RpClumpStreamGetSize", 0, E_RW_BADPARAM, "a clump without frame cannot be stored");
        return 0;
    }
    ClumpLists lists{};
    if (_rwFrameListInitialize(&lists.frames, RpClumpGetFrame(clump)) == nullptr)
        return 0;
    if (GeometryListInitialize(&lists.geometries, clump) == nullptr)
    {
        _rwFrameListDeinitialize(&lists.frames);
        return 0;
    }
    // Starts with the counts STRUCT: a 12-byte header and three 4-byte counts.
    SizeSum sum = {&lists.geometries, 24};
    sum.size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + _rwFrameListStreamGetSize(&lists.frames);
    sum.size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) + GeometryListStreamGetSize(&lists.geometries);
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data)
        {
            auto* total = static_cast<SizeSum*>(data);
            // AtomicChunkSize leaves out the ATOMIC header, so it is added here. Whether geometry
            // is embedded follows the same test as in ClumpAtomicStreamWrite.
            total->size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
                           AtomicChunkSize(atomic, total->geometries->numGeoms == 0);
            return atomic;
        },
        &sum);
    RpClumpForAllLights(
        clump,
        [](RpLight* light, void* data)
        {
            static_cast<SizeSum*>(data)->size += ClumpLightAddSize(light);
            return light;
        },
        &sum);
    RpClumpForAllCameras(
        clump,
        [](RwCamera* camera, void* data)
        {
            static_cast<SizeSum*>(data)->size += ClumpCameraAddSize(camera);
            return camera;
        },
        &sum);
    sum.size += static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
                _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSCLUMP), clump);
    GeometryListDeinitialize(&lists.geometries);
    _rwFrameListDeinitialize(&lists.frames);
    return sum.size;
}

RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream)
{
    // The CLUMP header needs the total before any payload is written. A clump without a frame
    // gives 0 and stops here with nothing written.
    RwInt32 size = RpClumpStreamGetSize(clump);
    ClumpLists lists{};
    if (size == 0 || _rwFrameListInitialize(&lists.frames, RpClumpGetFrame(clump)) == nullptr)
        return nullptr;
    if (GeometryListInitialize(&lists.geometries, clump) == nullptr)
    {
        _rwFrameListDeinitialize(&lists.frames);
        return nullptr;
    }
    // Carries the state through the callbacks' data pointer, as they are plain functions and
    // cannot capture locals.
    struct Writer
    {
        const ClumpLists* lists;
        RwStream* stream;
        bool ok;
    } writer = {&lists, stream, true};

    // The order has to match the offsets 0, 4 and 8 that _rpClumpChunkInfoRead unpacks.
    RwUInt32 counts[3] = {static_cast<RwUInt32>(RpClumpGetNumAtomics(clump)),
                          static_cast<RwUInt32>(RpClumpGetNumLights(clump)),
                          static_cast<RwUInt32>(RpClumpGetNumCameras(clump))};
    RwUInt32 numGeometries = static_cast<RwUInt32>(lists.geometries.numGeoms);
    // The chain ends at the first write that fails, and the steps below are then skipped.
    writer.ok = RwStreamWriteChunkHeader(stream, rwID_CLUMP, static_cast<RwUInt32>(size)) != nullptr &&
                RwStreamWriteChunkHeader(stream, rwID_STRUCT, sizeof counts) != nullptr &&
                RwStreamWriteUInt32(stream, counts, sizeof counts) != nullptr &&
                _rwFrameListStreamWrite(&lists.frames, stream) != nullptr &&
                RwStreamWriteChunkHeader(
                    stream, rwID_GEOMETRYLIST,
                    static_cast<RwUInt32>(GeometryListStreamGetSize(&lists.geometries))) != nullptr &&
                RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4) != nullptr &&
                RwStreamWriteUInt32(stream, &numGeometries, 4) != nullptr;
    for (RwInt32 i = 0; writer.ok && i < lists.geometries.numGeoms; ++i)
        writer.ok = RpGeometryStreamWrite(lists.geometries.geometries[i], stream) != nullptr;
    if (writer.ok)
    {
        RpClumpForAllAtomics(
            clump,
            [](RpAtomic* atomic, void* data) -> RpAtomic*
            {
                auto* w = static_cast<Writer*>(data);
                w->ok = ClumpAtomicStreamWrite(atomic, *w->lists, w->stream) != nullptr;
                // Null ends the walk, so nothing more is written after a failed atomic.
                return w->ok ? atomic : nullptr;
            },
            &writer);
    }
    if (writer.ok)
    {
        RpClumpForAllLights(
            clump,
            [](RpLight* light, void* data) -> RpLight*
            {
                auto* w = static_cast<Writer*>(data);
                w->ok = ClumpLightStreamWrite(light, w->lists->frames, w->stream) != nullptr;
                return w->ok ? light : nullptr;
            },
            &writer);
    }
    if (writer.ok)
    {
        RpClumpForAllCameras(
            clump,
            [](RwCamera* camera, void* data) -> RwCamera*
            {
                auto* w = static_cast<Writer*>(data);
                w->ok = ClumpCameraStreamWrite(camera, w->lists->frames, w->stream) != nullptr;
                return w->ok ? camera : nullptr;
            },
            &writer);
    }
    // Released on success and failure alike; the extension needs neither list. Bytes written
    // before a failure stay in the stream.
    GeometryListDeinitialize(&lists.geometries);
    _rwFrameListDeinitialize(&lists.frames);
    if (!writer.ok ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSCLUMP), stream, clump) == nullptr)
        return nullptr;
    return clump;
}

RwInt32 RpAtomicStreamGetSize(RpAtomic* atomic)
{
    // Sized with embedded geometry, because RpAtomicStreamWrite passes an empty geometry list. The
    // ATOMIC header is not counted.
    return AtomicChunkSize(atomic, true);
}

RpAtomic* RpAtomicStreamWrite(RpAtomic* atomic, RwStream* stream)
{
    // A stand-alone atomic stores frame index 0 and its own geometry.
    RwFrame* frame = RpAtomicGetFrame(atomic);
    ClumpLists lists{};
    // A one-entry list on the local variable, so the lookup finds the atomic's own frame at index
    // 0. Nothing is allocated and nothing has to be released.
    lists.frames = {frame ? &frame : nullptr, frame ? 1 : 0};
    lists.geometries = {nullptr, 0};
    return ClumpAtomicStreamWrite(atomic, lists, stream);
}
