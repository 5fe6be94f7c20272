/*
 * Moves the stored triangle tree and index map of a geometry or world sector between a stream and
 * memory. The callbacks registered by AttachCollisionStream find the collision data pointer inside
 * an object's plug-in data and pass it to the CollisionDataStream functions, which handle the two
 * counts and the map and leave the tree to the _rpCollBSPTree functions. Reading checks the
 * counts, child links, leaf ranges and map entries before the object receives the data. Reading,
 * writing and sizing share one record layout, so a change to it must be made in all three.
 */
#include "assets/collision_stream.h"

#include <cstdint>

#include "assets/chunk_stream.h"
#include "platform/kit/collision.h"
#include "platform/kit/geometry.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/world.h"

namespace
{

// Record sizes in the stream. Fields are packed and unpacked one by one, so the memory layout of
// RpCollTreeBranch and RpCollTreeLeaf has no effect on the format.
constexpr RwUInt32 kBranchBytes = 16;
constexpr RwUInt32 kLeafBytes = 4;
// Node numbers, leaf ranges and map entries are stored in 16 bits, which sets this limit on both
// counts.
constexpr RwInt32 kMaxCount = 0xFFFF;

// The plug-in data of an object: its collision data reference.
using CollisionDataRef = RpCollisionData*;

// A tree of L leaves has L - 1 branches, so the limit depends on the child's kind. With 5 leaves,
// a leaf child may be 0 to 4 and a branch child 0 to 3. A kind that is neither leaf nor branch is
// refused.
bool ValidChild(RwUInt8 type, RwUInt16 node, RwInt32 numLeaves)
{
    if (type == rpCOLLTREELEAF)
        return node < numLeaves;
    if (type == rpCOLLTREEBRANCH)
        return node < numLeaves - 1;
    return false;
}

bool ValidAxis(RwUInt16 type)
{
    return type == rpSECTORSPLITX || type == rpSECTORSPLITY || type == rpSECTORSPLITZ;
}

// Reads into a local first and replaces the object's data after success, so a failed read leaves
// the object with what it had. An empty payload counts as success: the former data is destroyed
// and the reference becomes null.
RwStream* ReadForObject(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32 numTriangles)
{
    RpCollisionData* data = nullptr;
    if (CollisionDataStreamRead(stream, length, numTriangles, &data) == nullptr)
        return nullptr;
    RpCollisionData*& slot = *RWPLUGINOFFSET(CollisionDataRef, object, offset);
    _rpCollisionDataDestroy(slot);
    slot = data;
    return stream;
}

RwStream* GeometryRead(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32)
{
    // The triangle count limits the map entries, so the geometry must already hold it when its
    // extension is read.
    return ReadForObject(stream, length, object, offset, static_cast<RpGeometry*>(object)->numTriangles);
}

RwStream* SectorRead(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32)
{
    return ReadForObject(stream, length, object, offset, static_cast<RpWorldSector*>(object)->numPolygons);
}

// Serves geometries and sectors alike, since the plug-in offset is enough to find the reference
// whatever the object's type.
RwStream* ObjectWrite(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32)
{
    return CollisionDataStreamWrite(stream, *RWPLUGINOFFSETCONST(CollisionDataRef, object, offset));
}

RwInt32 ObjectSize(const void* object, RwInt32 offset, RwInt32)
{
    return CollisionDataStreamGetSize(*RWPLUGINOFFSETCONST(CollisionDataRef, object, offset));
}

} // namespace

// Fills the node arrays in place, branches first and then leaves, so the tree must already have
// its leaf count and room for that many nodes. On failure the tree is left partly filled, and the
// caller has to destroy it.
RpCollTree* _rpCollBSPTreeStreamRead(RpCollTree* tree, RwStream* stream, RwInt32 numTriangles)
{
    static const char* const kFunction = "_rpCollBSPTreeStreamRead";
    const RwInt32 numLeaves = tree->numLeafNodes;
    // A tree of one leaf has no branch records, and the loop is passed over.
    for (RwInt32 i = 0; i < numLeaves - 1; ++i)
    {
        RwUInt8 record[kBranchBytes];
        if (ChunkReadBytes(kFunction, stream, record, sizeof record) == nullptr)
            return nullptr;
        RpCollTreeBranch& branch = tree->branchNodes[i];
        const RwUInt32 types = ChunkGetU32(record);
        const RwUInt32 nodes = ChunkGetU32(record + 4);
        // The first word holds three fields: 0x00040102 gives split type 4, left kind 1 and right
        // kind 2. The second holds two: 0x00030001 gives left node 3 and right node 1.
        branch.type = static_cast<RwUInt16>(types >> 16);
        branch.leftType = static_cast<RwUInt8>(types >> 8);
        branch.rightType = static_cast<RwUInt8>(types);
        branch.leftNode = static_cast<RwUInt16>(nodes >> 16);
        branch.rightNode = static_cast<RwUInt16>(nodes);
        branch.leftValue = ChunkGetReal(record + 8);
        branch.rightValue = ChunkGetReal(record + 12);
        if (!ValidAxis(branch.type) || !ValidChild(branch.leftType, branch.leftNode, numLeaves) ||
            !ValidChild(branch.rightType, branch.rightNode, numLeaves))
        {
            _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ,
                           "branch %d (axis %u, children %u:%u and %u:%u) is not part of a tree of %d leaves",
                           static_cast<int>(i), static_cast<unsigned>(branch.type),
                           static_cast<unsigned>(branch.leftType), static_cast<unsigned>(branch.leftNode),
                           static_cast<unsigned>(branch.rightType), static_cast<unsigned>(branch.rightNode),
                           static_cast<int>(numLeaves));
            return nullptr;
        }
    }
    for (RwInt32 i = 0; i < numLeaves; ++i)
    {
        RwUInt8 word[kLeafBytes];
        if (ChunkReadBytes(kFunction, stream, word, sizeof word) == nullptr)
            return nullptr;
        RpCollTreeLeaf& leaf = tree->leafNodes[i];
        const RwUInt32 packed = ChunkGetU32(word);
        // 0x00020005 means 2 triangles starting at map entry 5, which needs a map of at least 7
        // entries.
        leaf.numTriangles = static_cast<RwUInt16>(packed >> 16);
        leaf.firstTriangle = static_cast<RwUInt16>(packed);
        // The sum is taken in 32 bits: 65535 + 1 gives 65536 and fails against the map size, where
        // a 16-bit sum would wrap to 0 and pass.
        if (RwInt32{leaf.firstTriangle} + RwInt32{leaf.numTriangles} > numTriangles)
        {
            _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ, "leaf %d (%u from %u) runs past a map of %d",
                           static_cast<int>(i), static_cast<unsigned>(leaf.numTriangles),
                           static_cast<unsigned>(leaf.firstTriangle), static_cast<int>(numTriangles));
            return nullptr;
        }
    }
    return tree;
}

const RpCollTree* _rpCollBSPTreeStreamWrite(const RpCollTree* tree, RwStream* stream)
{
    for (RwInt32 i = 0; i < tree->numLeafNodes - 1; ++i)
    {
        const RpCollTreeBranch& branch = tree->branchNodes[i];
        RwUInt8 record[kBranchBytes];
        // The shifts mirror those of the reader, with the fields widened to 32 bits first so that
        // the upper half is not lost.
        ChunkPutU32(record, RwUInt32{branch.type} << 16 | RwUInt32{branch.leftType} << 8 | branch.rightType);
        ChunkPutU32(record + 4, RwUInt32{branch.leftNode} << 16 | branch.rightNode);
        ChunkPutReal(record + 8, branch.leftValue);
        ChunkPutReal(record + 12, branch.rightValue);
        if (RwStreamWrite(stream, record, sizeof record) == nullptr)
            return nullptr;
    }
    for (RwInt32 i = 0; i < tree->numLeafNodes; ++i)
    {
        const RpCollTreeLeaf& leaf = tree->leafNodes[i];
        RwUInt8 word[kLeafBytes];
        ChunkPutU32(word, RwUInt32{leaf.numTriangles} << 16 | leaf.firstTriangle);
        if (RwStreamWrite(stream, word, sizeof word) == nullptr)
            return nullptr;
    }
    return tree;
}

// There is one branch fewer than there are leaves, so one branch record is taken off: 3 leaves
// give 20 * 3 - 16 = 44 bytes, that is 2 * 16 + 3 * 4.
RwInt32 _rpCollBSPTreeStreamGetSize(const RpCollTree* tree)
{
    return static_cast<RwInt32>(kBranchBytes + kLeafBytes) * tree->numLeafNodes -
           static_cast<RwInt32>(kBranchBytes);
}

RwStream* CollisionDataStreamRead(RwStream* stream, RwInt32 length, RwInt32 numObjectTriangles,
                                  RpCollisionData** data)
{
    static const char* const kFunction = "CollisionDataStreamRead";
    *data = nullptr;
    if (length == 0)
        return stream;
    RwInt32 counts[2] = {0, 0};
    // The length is tested before the read, so a short payload does not make the reader take bytes
    // of the next chunk.
    if (length < static_cast<RwInt32>(sizeof counts) ||
        RwStreamReadInt32(stream, counts, sizeof counts) == nullptr)
    {
        _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ, "payload of %d bytes holds no counts",
                       static_cast<int>(length));
        return nullptr;
    }
    const RwInt32 numLeaves = counts[0];
    const RwInt32 numTriangles = counts[1];
    if (numLeaves < 1 || numTriangles < 1 || numLeaves > kMaxCount || numTriangles > kMaxCount)
    {
        _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ, "%d leaves and %d triangles",
                       static_cast<int>(numLeaves), static_cast<int>(numTriangles));
        return nullptr;
    }
    // For 3 leaves and 10 triangles this is 8 + 60 - 16 + 40 = 92 bytes. A longer payload is
    // accepted and its tail stays unread in the stream. The test comes before the allocation, so
    // counts the payload cannot back reserve no memory.
    const int64_t needed = 8 + int64_t{20} * numLeaves - 16 + int64_t{4} * numTriangles;
    if (needed > length)
    {
        _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ,
                       "%d leaves and %d triangles need %lld bytes, %d given", static_cast<int>(numLeaves),
                       static_cast<int>(numTriangles), static_cast<long long>(needed),
                       static_cast<int>(length));
        return nullptr;
    }
    RpCollisionData* made = _rpCollisionDataCreate(numLeaves, numTriangles);
    if (made == nullptr)
        return nullptr;
    // From here on a failure must destroy the new data, because the caller gets the pointer only
    // at the end.
    if (_rpCollBSPTreeStreamRead(made->tree, stream, numTriangles) == nullptr)
    {
        _rpCollisionDataDestroy(made);
        return nullptr;
    }
    for (RwInt32 i = 0; i < numTriangles; ++i)
    {
        RwInt32 entry = 0;
        if (RwStreamReadInt32(stream, &entry, sizeof entry) == nullptr)
        {
            _rpCollisionDataDestroy(made);
            return nullptr;
        }
        // The test uses the full 32-bit entry, before the cast below. For an object of 100
        // triangles, entry 65541 is refused here, while after narrowing it would look like
        // triangle 5.
        if (entry < 0 || entry >= numObjectTriangles)
        {
            _rwErrorReport(kFunction, rwID_COLLISION, E_RW_READ, "map entry %d names triangle %d of %d",
                           static_cast<int>(i), static_cast<int>(entry),
                           static_cast<int>(numObjectTriangles));
            _rpCollisionDataDestroy(made);
            return nullptr;
        }
        made->triangleMap[i] = static_cast<RwUInt16>(entry);
    }
    *data = made;
    return stream;
}

RwStream* CollisionDataStreamWrite(RwStream* stream, const RpCollisionData* data)
{
    if (data == nullptr)
        return stream;
    const RwInt32 counts[2] = {data->tree->numLeafNodes, data->numTriangles};
    if (RwStreamWriteInt32(stream, counts, sizeof counts) == nullptr ||
        _rpCollBSPTreeStreamWrite(data->tree, stream) == nullptr)
        return nullptr;
    // The map is 16 bits wide in memory but takes 32 bits per entry in the stream, hence the copy
    // into a wider local.
    for (RwInt32 i = 0; i < data->numTriangles; ++i)
    {
        const RwInt32 entry = data->triangleMap[i];
        if (RwStreamWriteInt32(stream, &entry, sizeof entry) == nullptr)
            return nullptr;
    }
    return stream;
}

RwInt32 CollisionDataStreamGetSize(const RpCollisionData* data)
{
    if (data == nullptr)
        return 0;
    return 8 + _rpCollBSPTreeStreamGetSize(data->tree) + 4 * data->numTriangles;
}

RwBool AttachCollisionStream()
{
    // A negative offset marks an object class without collision plug-in data. With neither class
    // attached there is nothing to register, and that counts as success.
    if (_rpCollisionGeometryDataOffset() < 0 && _rpCollisionWorldSectorDataOffset() < 0)
        return 1;
    if (RpGeometryRegisterPluginStream(rwID_COLLISION, GeometryRead, ObjectWrite, ObjectSize) < 0 ||
        RpWorldSectorRegisterPluginStream(rwID_COLLISION, SectorRead, ObjectWrite, ObjectSize) < 0)
        return 0;
    return 1;
}
