/*
 * Reads and writes the mesh lists of geometries and world sectors, and the Direct3D 8 instance
 * data of native ones. The callbacks unpack their object and pass its parts to shared routines,
 * which check the stream's numbers against the material count and, for meshes, the vertex count.
 * Materials and vertex counts must therefore be in place before the read callbacks run, and a
 * sector must already point to its world. An object's old mesh header or native data is destroyed
 * only after its replacement has been read in full.
 */
#include "assets/mesh_stream.h"

#include <cstdint>

#include "assets/chunk_stream.h"
#include "platform/kit/geometry.h"
#include "platform/kit/world.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr const char* kMeshFunction = "_rpMeshRead";
constexpr const char* kNativeFunction = "_rpGeometryNativeRead";
constexpr const char* kSectorNativeFunction = "_rpWorldSectorNativeRead";
// Indices are 32 bits wide in the stream but 16 in memory, so a larger one cannot be stored. The
// same limit bounds the number of meshes.
constexpr RwUInt32 kMaxIndex = 0xFFFF;
// Bytes per mesh in the instance block, after its first 4 bytes.
constexpr RwUInt32 kInstanceRecordSize = 44;
// Indices converted at a time between the two widths, through a buffer of 1024 bytes on the stack.
constexpr RwUInt32 kIndexPiece = 256;

// Failure exit once the header exists: destroys it and returns null. what is null after a failed
// stream read, where no message is added here.
RpMeshHeader* FailMesh(RpMeshHeader* header, const char* what)
{
    if (what)
        _rwErrorReport(kMeshFunction, 0, E_RW_READ, "%s", what);
    _rpMeshHeaderDestroy(header);
    return nullptr;
}

// Native geometries store only counts and materials in their mesh list; the indices belong to the
// instance data.
bool IsNative(const RpGeometry* geometry)
{
    return (RpGeometryGetFlags(geometry) & rpGEOMETRYNATIVE) != 0;
}

// Sectors carry no native flag of their own here; the world's flag decides for them.
bool IsNativeWorld(const RpWorld* world)
{
    return (RpWorldGetFlags(world) & rpWORLDNATIVE) != 0;
}

} // namespace

RpMeshHeader* _rpMeshRead(RwStream* stream, RwInt32 length, bool native, const RpMaterialList* materials,
                          RwInt32 numVertices)
{
    // Three words: flags, number of meshes, total number of indices.
    RwUInt32 head[3];
    if (RwStreamReadUInt32(stream, head, sizeof head) == nullptr)
        return nullptr;
    const RwUInt32 numMeshes = head[1];
    const RwUInt32 total = head[2];
    // Computed in 64 bits so that huge counts cannot wrap past the test. Two meshes with 300
    // indices need 12 + 16 + 1200 = 1228 bytes, or 28 when native. The test comes before the
    // allocation, so the counts are bounded by the chunk's length first.
    uint64_t needed = 12 + 8 * uint64_t{numMeshes} + (native ? 0 : 4 * uint64_t{total});
    if (numMeshes > kMaxIndex || length < 0 || needed > static_cast<uint64_t>(length))
    {
        _rwErrorReport(kMeshFunction, 0, E_RW_READ, "%u meshes of %u indices do not fit in %d bytes",
                       static_cast<unsigned>(numMeshes), static_cast<unsigned>(total),
                       static_cast<int>(length));
        return nullptr;
    }
    // A native list reserves no room for indices, though its total is still kept in the header
    // below.
    RpMeshHeader* header = _rpMeshHeaderCreate(numMeshes, native ? 0 : total);
    if (header == nullptr)
    {
        _rwErrorReport(kMeshFunction, 0, E_RW_NOMEM, "%u meshes", static_cast<unsigned>(numMeshes));
        return nullptr;
    }
    header->flags = head[0];
    header->totalIndicesInMesh = total;
    RpMesh* meshes = RpMeshHeaderGetMeshes(header);
    // The indices lie directly behind the mesh array in the same allocation, and the meshes take
    // consecutive runs of it.
    auto* indices = reinterpret_cast<RwUInt16*>(meshes + numMeshes);
    RwUInt32 used = 0;
    const RwInt32 numMaterials = _rpMaterialListGetNumMaterials(materials);
    for (RwUInt32 m = 0; m < numMeshes; ++m)
    {
        RwUInt32 record[2];
        if (RwStreamReadUInt32(stream, record, sizeof record) == nullptr)
            return FailMesh(header, nullptr);
        // used never exceeds total, so the subtraction cannot wrap. This keeps a mesh's run of
        // indices within the space reserved above.
        if (record[0] > total - used)
            return FailMesh(header, "meshes hold more indices than the header's total");
        if (record[1] >= static_cast<RwUInt32>(numMaterials))
            return FailMesh(header, "mesh names a material beyond the list");
        meshes[m].numIndices = record[0];
        // No reference is added here; the pointer comes straight from the list.
        meshes[m].material = _rpMaterialListGetMaterial(materials, static_cast<RwInt32>(record[1]));
        // Each mesh starts where the one before ended: meshes of 100 and 200 indices start at 0
        // and 100.
        meshes[m].indices = native ? nullptr : indices + used;
        used += record[0];
        if (native)
            continue;
        RwUInt32 piece[kIndexPiece];
        for (RwUInt32 done = 0; done < record[0];)
        {
            // A mesh of 600 indices is read in pieces of 256, 256 and 88.
            RwUInt32 count = record[0] - done < kIndexPiece ? record[0] - done : kIndexPiece;
            if (RwStreamReadUInt32(stream, piece, count * 4) == nullptr)
                return FailMesh(header, nullptr);
            for (RwUInt32 i = 0; i < count; ++i)
            {
                // Checked before the narrowing below, which would otherwise turn 65536 into 0 and
                // hide the error.
                if (piece[i] > kMaxIndex || piece[i] >= static_cast<RwUInt32>(numVertices))
                    return FailMesh(header, "mesh index beyond the vertices");
                meshes[m].indices[done + i] = static_cast<RwUInt16>(piece[i]);
            }
            done += count;
        }
    }
    // More indices than the total were refused in the loop, so a difference here means fewer,
    // which would leave the end of the index space unset.
    if (used != total)
        return FailMesh(header, "meshes hold fewer indices than the header's total");
    return header;
}

// Must match what _rpMeshWrite produces: 12 for the header words, 8 per mesh and, unless native, 4
// per index. Two meshes with 300 indices give 1228; no mesh header gives 0.
RwInt32 _rpMeshSize(const RpMeshHeader* mesh, bool native)
{
    if (mesh == nullptr)
        return 0;
    RwInt32 size = 12 + 8 * mesh->numMeshes;
    if (!native)
        size += 4 * static_cast<RwInt32>(mesh->totalIndicesInMesh);
    return size;
}

// Writes the three header words, then for each mesh its index count and material number, followed
// at once by its indices unless native. The order is the one _rpMeshRead expects.
RwStream* _rpMeshWrite(const RpMeshHeader* mesh, bool native, const RpMaterialList* materials,
                       RwStream* stream)
{
    RwUInt32 head[3] = {mesh->flags, mesh->numMeshes, mesh->totalIndicesInMesh};
    if (RwStreamWriteUInt32(stream, head, sizeof head) == nullptr)
        return nullptr;
    const RpMesh* meshes = RpMeshHeaderGetMeshes(mesh);
    for (RwUInt32 m = 0; m < mesh->numMeshes; ++m)
    {
        // Materials are stored by position in the list. One that the list does not hold is written
        // as number 0.
        RwInt32 index = _rpMaterialListFindMaterialIndex(materials, meshes[m].material);
        RwUInt32 record[2] = {meshes[m].numIndices, static_cast<RwUInt32>(index < 0 ? 0 : index)};
        if (RwStreamWriteUInt32(stream, record, sizeof record) == nullptr)
            return nullptr;
        if (native)
            continue;
        RwUInt32 piece[kIndexPiece];
        for (RwUInt32 done = 0; done < meshes[m].numIndices;)
        {
            RwUInt32 count =
                meshes[m].numIndices - done < kIndexPiece ? meshes[m].numIndices - done : kIndexPiece;
            // Widens the 16-bit indices to the 32 bits they take in the stream.
            for (RwUInt32 i = 0; i < count; ++i)
                piece[i] = meshes[m].indices[done + i];
            if (RwStreamWriteUInt32(stream, piece, count * 4) == nullptr)
                return nullptr;
            done += count;
        }
    }
    return stream;
}

// Installs the stored meshes in the geometry. The vertex count and material list are used as
// limits, so they have to be set already; on failure the geometry keeps its former meshes.
RwStream* readGeometryMesh(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32)
{
    auto* geometry = static_cast<RpGeometry*>(object);
    RpMeshHeader* header = _rpMeshRead(stream, length, IsNative(geometry), &geometry->matList,
                                       RpGeometryGetNumVertices(geometry));
    if (header == nullptr)
        return nullptr;
    _rpMeshHeaderDestroy(geometry->mesh);
    geometry->mesh = header;
    // The stored meshes stand: the unlock that ends the read keeps them.
    geometry->locked &= ~rpGEOMETRYLOCKPOLYGONS;
    // The polygons still count as changed since the last instancing, although their lock bit has
    // just been cleared.
    geometry->lockedSinceLastInst |= rpGEOMETRYLOCKPOLYGONS;
    return stream;
}

// Passes the geometry's own material list, the one the reader will look the stored numbers up in.
RwStream* writeGeometryMesh(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    const auto* geometry = static_cast<const RpGeometry*>(object);
    return _rpMeshWrite(geometry->mesh, IsNative(geometry), &geometry->matList, stream);
}

RwInt32 sizeGeometryMesh(const void* object, RwInt32, RwInt32)
{
    const auto* geometry = static_cast<const RpGeometry*>(object);
    return _rpMeshSize(geometry->mesh, IsNative(geometry));
}

// Like readGeometryMesh, but the materials and the native flag come from the world, so the sector
// must have been linked to it first.
RwStream* readSectorMesh(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32)
{
    auto* sector = static_cast<RpWorldSector*>(object);
    const RpWorld* world = sector->world;
    // Tested first because the flag and the material list below are read through this pointer.
    if (world == nullptr)
    {
        _rwErrorReport(kMeshFunction, 0, E_RW_READ, "world sector without its world");
        return nullptr;
    }
    RpMeshHeader* header =
        _rpMeshRead(stream, length, IsNativeWorld(world), &world->matList, sector->numVertices);
    if (header == nullptr)
        return nullptr;
    // The stored meshes stand: the world's unlock builds meshes only for the
    // sectors that have none.
    _rpMeshHeaderDestroy(sector->mesh);
    sector->mesh = header;
    return stream;
}

// Numbers the materials by the world's list, since a sector has none of its own; the sector must
// be linked to its world.
RwStream* writeSectorMesh(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    const auto* sector = static_cast<const RpWorldSector*>(object);
    return _rpMeshWrite(sector->mesh, IsNativeWorld(sector->world), &sector->world->matList, stream);
}

// A sector without a world has size 0, which also avoids looking up the native flag through a null
// pointer.
RwInt32 sizeSectorMesh(const void* object, RwInt32, RwInt32)
{
    const auto* sector = static_cast<const RpWorldSector*>(object);
    return sector->world ? _rpMeshSize(sector->mesh, IsNativeWorld(sector->world)) : 0;
}

namespace
{
// Reads a native-data STRUCT for an object whose material list holds
// numMaterials; on success the object's kept native data (*slot) is
// replaced.
RwStream* ReadNativeData(const char* function, RwStream* stream, RwInt32 numMaterials, RpNativeData** slot)
{
    RwUInt32 structSize = 0;
    if (ChunkFindCheckedStruct(function, stream, 0, &structSize) == nullptr)
        return nullptr;
    RwUInt32 head[2];
    // The size test comes first so that a STRUCT too short for the platform and block size words
    // is refused before reading.
    if (structSize < sizeof head || ChunkReadBytes(function, stream, head, sizeof head) == nullptr)
        return nullptr;
    RwUInt32 platform = ChunkGetU32(reinterpret_cast<const RwUInt8*>(&head[0]));
    RwUInt32 blockSize = ChunkGetU32(reinterpret_cast<const RwUInt8*>(&head[1]));
    // The instance layout is platform-specific, so other data is refused before any of it is
    // interpreted.
    if (platform != rwID_PCD3D8)
    {
        RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, function, "Native data is not for Direct3D 8.");
        return nullptr;
    }
    // What the STRUCT holds after its two leading words: the instance block, the meshes' index and
    // vertex data and possibly a surplus.
    RwUInt32 available = structSize - static_cast<RwUInt32>(sizeof head);
    // At least 4 bytes are needed because the mesh count is read from bytes 2 and 3 of the block.
    if (blockSize < 4 || blockSize > available)
    {
        _rwErrorReport(function, 0, E_RW_READ, "instance block of %u bytes in %u",
                       static_cast<unsigned>(blockSize), static_cast<unsigned>(available));
        return nullptr;
    }
    // The 4 extra bytes hold the block size in front of the block. The buffer is sized for the
    // whole remainder, as the exact amount is known only after the mesh records are read.
    RpNativeData* data = _rpNativeDataCreate(4 + available);
    if (data == nullptr)
        return nullptr;
    RwUInt8* bytes = _rpNativeDataGetBytes(data);
    ChunkPutU32(bytes, blockSize);
    RwUInt8* block = bytes + 4;
    // From here on the buffer must be destroyed on each early exit. A null what adds no message,
    // as in FailMesh.
    auto fail = [&](const char* what) -> RwStream*
    {
        if (what)
            _rwErrorReport(function, 0, E_RW_READ, "%s", what);
        _rpNativeDataDestroy(data);
        return nullptr;
    };
    if (ChunkReadBytes(function, stream, block, blockSize) == nullptr)
        return fail(nullptr);
    RwUInt32 numMeshes = ChunkGetU16(block + 2);
    // Guards the record reads in the loop: 3 meshes need 4 + 3 * 44 = 136 bytes.
    if (4 + uint64_t{numMeshes} * kInstanceRecordSize > blockSize)
        return fail("instance block too short for its meshes");
    uint64_t raw = 0;
    for (RwUInt32 m = 0; m < numMeshes; ++m)
    {
        const RwUInt8* record = block + 4 + m * kInstanceRecordSize;
        RwUInt32 stride = ChunkGetU32(record + 4);
        RwUInt32 vertices = ChunkGetU32(record + 8);
        RwUInt32 indices = ChunkGetU32(record + 12);
        if (ChunkGetU32(record + 16) >= static_cast<RwUInt32>(numMaterials))
            return fail("native mesh names a material beyond the list");
        // Two bytes per index and stride bytes per vertex: 36 indices and 24 vertices of 32 bytes
        // add 72 + 768 = 840.
        raw += 2 * uint64_t{indices} + uint64_t{stride} * vertices;
    }
    // blockSize was found to be at most available, so the right side cannot wrap.
    if (raw > available - blockSize)
        return fail("native meshes overrun their chunk");
    // The index and vertex data go directly behind the instance block, as they stand in the
    // stream.
    if (ChunkReadBytes(function, stream, block + blockSize, static_cast<RwUInt32>(raw)) == nullptr)
        return fail(nullptr);
    // Skipping the surplus leaves the stream at the end of the STRUCT.
    RwUInt32 rest = available - blockSize - static_cast<RwUInt32>(raw);
    if (rest > 0 && RwStreamSkip(stream, rest) == nullptr)
        return fail(nullptr);
    // Only the used part is recorded, without the skipped surplus, so writing the data back leaves
    // it out. A block of 48 and 840 raw bytes give 892.
    data->size = 4 + blockSize + static_cast<RwUInt32>(raw);
    // The old data is given up last, so the failures above leave the object as it was.
    _rpNativeDataDestroy(*slot);
    *slot = data;
    return stream;
}

// The sub-chunk's payload for kept native data: STRUCT header, platform ID
// and the data; 0 when there is none.
RwInt32 NativeDataSize(const RpNativeData* data)
{
    return data ? static_cast<RwInt32>(rwCHUNKHEADERSIZE + 4 + data->size) : 0;
}

// Writes the STRUCT that ReadNativeData takes apart. The kept bytes already begin with the block
// size, so only the platform word is put in front: data of 892 bytes makes a STRUCT of 896.
// Missing data counts as failure.
RwStream* WriteNativeData(RwStream* stream, const RpNativeData* data)
{
    RwUInt32 platform = rwID_PCD3D8;
    if (data == nullptr || RwStreamWriteChunkHeader(stream, rwID_STRUCT, 4 + data->size) == nullptr ||
        RwStreamWriteUInt32(stream, &platform, 4) == nullptr ||
        RwStreamWrite(stream, _rpNativeDataGetBytes(data), data->size) == nullptr)
        return nullptr;
    return stream;
}

// A world sector is native when its world is.
const RpNativeData* SectorNativeData(const RpWorldSector* sector)
{
    return sector->world && IsNativeWorld(sector->world) ? sector->nativeData : nullptr;
}
} // namespace

// Checks against the geometry's own material list, which has to be read before this; the new data
// lands in geometry->nativeData.
RwStream* _rpGeometryNativeRead(RwStream* stream, RpGeometry* geometry)
{
    return ReadNativeData(kNativeFunction, stream, _rpMaterialListGetNumMaterials(&geometry->matList),
                          &geometry->nativeData);
}

// 0 for a geometry without the native flag, even if it still keeps native data.
RwInt32 _rpGeometryNativeSize(const RpGeometry* geometry)
{
    return IsNative(geometry) ? NativeDataSize(geometry->nativeData) : 0;
}

RwStream* _rpGeometryNativeWrite(RwStream* stream, const RpGeometry* geometry)
{
    return WriteNativeData(stream, geometry->nativeData);
}

RwStream* readGeometryNative(RwStream* stream, RwInt32, void* object, RwInt32, RwInt32)
{
    return _rpGeometryNativeRead(stream, static_cast<RpGeometry*>(object));
}

RwInt32 sizeGeometryNative(const void* object, RwInt32, RwInt32)
{
    return _rpGeometryNativeSize(static_cast<const RpGeometry*>(object));
}

RwStream* writeGeometryNative(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    return _rpGeometryNativeWrite(stream, static_cast<const RpGeometry*>(object));
}

// Takes the material count from the world, hence the failure when there is none. The data itself
// is kept by the sector.
RwStream* _rpWorldSectorNativeRead(RwStream* stream, RpWorldSector* sector)
{
    if (sector->world == nullptr)
    {
        _rwErrorReport(kSectorNativeFunction, 0, E_RW_READ, "world sector without its world");
        return nullptr;
    }
    return ReadNativeData(kSectorNativeFunction, stream,
                          _rpMaterialListGetNumMaterials(&sector->world->matList), &sector->nativeData);
}

// 0 when the sector has no world, the world is not native or no data is kept.
RwInt32 _rpWorldSectorNativeSize(const RpWorldSector* sector)
{
    return NativeDataSize(SectorNativeData(sector));
}

// Uses the same selection as the size function, so the write fails in exactly the cases where that
// returns 0.
RwStream* _rpWorldSectorNativeWrite(RwStream* stream, const RpWorldSector* sector)
{
    return WriteNativeData(stream, SectorNativeData(sector));
}

RwStream* readWorldSectorNative(RwStream* stream, RwInt32, void* object, RwInt32, RwInt32)
{
    return _rpWorldSectorNativeRead(stream, static_cast<RpWorldSector*>(object));
}

RwInt32 sizeWorldSectorNative(const void* object, RwInt32, RwInt32)
{
    return _rpWorldSectorNativeSize(static_cast<const RpWorldSector*>(object));
}

RwStream* writeWorldSectorNative(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    return _rpWorldSectorNativeWrite(stream, static_cast<const RpWorldSector*>(object));
}
