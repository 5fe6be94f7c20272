/*
 * Reads, writes and sizes the WORLD chunk: a record of totals, a material list, a binary tree of
 * plane sectors ending in world sectors, then plugin data. The reader turns the totals into the
 * size of one memory block, takes each sector and array from it, and charges each sector against
 * the totals as it descends the tree. The materials must be in place before the tree, as polygons
 * are checked against them. Rights found in plugin chunks wait in two file-wide variables until
 * those chunks are done. The writer walks the same tree, and its size functions must mirror its
 * output byte for byte.
 */
#include "assets/world_stream.h"

#include <cstdint>
#include <cstring>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "assets/material_stream.h"
#include "platform/kit/collision.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

// These three names go into error reports, so a failure tells which level of the tree it came
// from.
const char* const kWorldFunction = "RpWorldStreamRead";
const char* const kPlaneFunction = "PlaneSectorStreamRead";
const char* const kSectorFunction = "WorldSectorStreamRead";

// Sectors keep their material window base and their vertex and polygon counts in 16-bit fields.
// Larger stored values must be refused before the cast: 65536 would become 0.
constexpr RwInt32 kMaxSectorCount = 0xFFFF;
// ReadSector and ReadPlaneSector call each other once per level, so this bounds the call stack a
// deeply nested stream can use. The root is level 0.
constexpr RwInt32 kMaxTreeDepth = 1024;
// Array pieces a sector may take from the block (positions, normals,
// colours, texture-coordinate sets, polygons, collision block), each of
// which may waste up to rpWORLDBLOCKALIGN - 1 bytes on alignment.
constexpr RwUInt32 kFixedPiecesPerSector = 5;

// Filled by the plugin stream callbacks while an object's plugin chunks are read, then used by the
// function that started that read. A pluginID of 0 means no right was found. Both are shared by
// the whole file, so two worlds must not be read at the same time.
RwRightsPending s_WorldRights = {0, 0};
RwRightsPending s_SectorRights = {0, 0};

// The reader's cursor in the block and what the record's totals still allow.
struct CWorldReadState
{
    // Owns the block every sector and array is taken from. Its material list is already loaded
    // when the state is built.
    RpWorld* m_World;
    // The format word of the world record; it decides which arrays each sector's STRUCT holds.
    RwUInt32 m_Flags;
    RwInt32 m_NumTexCoordSets;
    // The five counters start at the record's totals and only Consume lowers them. They are 64-bit
    // like the counts passed to Consume, and all must stand at 0 once the tree is read.
    int64_t m_Vertices;
    int64_t m_Polygons;
    int64_t m_PlaneSectors;
    int64_t m_WorldSectors;
    // Counts the bytes kept of each collision block after trimming, not the full block size found
    // in the stream.
    int64_t m_CollisionBytes;
};

// Three encodings are tried in order. A count stored from bit 16 upwards wins; without one, the
// two-set flag is tested before the one-set flag, so a word with both gives 2. A format word
// holding 3 at bit 16 gives 3 whatever the flags say.
RwInt32 TexCoordSetsOf(RwUInt32 flags)
{
    const RwUInt32 sets = (flags & rpWORLDTEXCOORDSETSMASK) >> 16;
    if (sets != 0)
        return static_cast<RwInt32>(sets);
    if (flags & rpWORLDTEXTURED2)
        return 2;
    if (flags & rpWORLDTEXTURED)
        return 1;
    return 0;
}

// Native worlds have no vertex or polygon arrays in their sectors' STRUCTs. The reader, the writer
// and the size functions all branch on this, and must agree.
bool IsNative(RwUInt32 flags)
{
    return (flags & rpWORLDNATIVE) != 0;
}

// Bytes one vertex takes in a sector's arrays.
RwUInt32 VertexBytes(RwUInt32 flags, RwInt32 numTexCoordSets)
{
    // Positions are there for every vertex. With 12-byte positions, 4-byte colours and 8-byte
    // coordinates, a prelit world with two sets and no normals takes 12 + 4 + 16 = 32 bytes a
    // vertex. Block sizing, the STRUCT length check and the writer's size all rest on this sum, so
    // a new array has to be added here too.
    RwUInt32 bytes = sizeof(RwV3d);
    if (flags & rpWORLDNORMALS)
        bytes += sizeof(RpVertexNormal);
    if (flags & rpWORLDPRELIT)
        bytes += sizeof(RwRGBA);
    return bytes + sizeof(RwTexCoords) * static_cast<RwUInt32>(numTexCoordSets);
}

// The offsets must stay in step with those in RpWorldStreamWrite. The record holds the negated
// world origin, and the surface values come in the order ambient, specular, diffuse. Counts are
// taken as signed, so a stored value above 0x7FFFFFFF turns negative and is refused by the range
// check in RpWorldStreamRead.
void UnpackWorldInfo(const RwUInt8* record, RpWorldChunkInfo* info)
{
    info->rootIsWorldSector = static_cast<RwInt32>(ChunkGetU32(record));
    info->invWorldOrigin =
        RwV3d{ChunkGetReal(record + 4), ChunkGetReal(record + 8), ChunkGetReal(record + 12)};
    info->surfaceProps =
        RwSurfaceProperties{ChunkGetReal(record + 16), ChunkGetReal(record + 20), ChunkGetReal(record + 24)};
    info->numPolygons = static_cast<RwInt32>(ChunkGetU32(record + 28));
    info->numVertices = static_cast<RwInt32>(ChunkGetU32(record + 32));
    info->numPlaneSectors = static_cast<RwInt32>(ChunkGetU32(record + 36));
    info->numWorldSectors = static_cast<RwInt32>(ChunkGetU32(record + 40));
    info->colSectorSize = static_cast<RwInt32>(ChunkGetU32(record + 44));
    info->format = ChunkGetU32(record + 48);
}

// The child flags tell the reader which chunk type to look for next, and any nonzero word counts
// as true. leftValue and rightValue are unpacked as stored; whether they are used depends on the
// world's flags, which ReadPlaneSector looks at.
void UnpackPlaneInfo(const RwUInt8* record, RpPlaneSectorChunkInfo* info)
{
    info->type = static_cast<RwInt32>(ChunkGetU32(record));
    info->value = ChunkGetReal(record + 4);
    info->leftIsWorldSector = ChunkGetU32(record + 8) != 0;
    info->rightIsWorldSector = ChunkGetU32(record + 12) != 0;
    info->leftValue = ChunkGetReal(record + 16);
    info->rightValue = ChunkGetReal(record + 20);
}

// Only unpacks: the counts may still be negative or too large for the sector's fields, and
// ReadWorldSector checks them before use.
void UnpackSectorInfo(const RwUInt8* record, RpWorldSectorChunkInfo* info)
{
    info->matListWindowBase = static_cast<RwInt32>(ChunkGetU32(record));
    info->numPolygons = static_cast<RwInt32>(ChunkGetU32(record + 4));
    info->numVertices = static_cast<RwInt32>(ChunkGetU32(record + 8));
    info->inf = RwV3d{ChunkGetReal(record + 12), ChunkGetReal(record + 16), ChunkGetReal(record + 20)};
    info->sup = RwV3d{ChunkGetReal(record + 24), ChunkGetReal(record + 28), ChunkGetReal(record + 32)};
    info->collSectorPresent = ChunkGetU32(record + 36) != 0;
    info->unused = ChunkGetU32(record + 40) != 0;
}

// Reads the STRUCT record of RecordSize bytes that opens a chunk (one shorter
// than minSize fails) into info; bytesRead, when given, gets the STRUCT's
// size with its header.
template <RwUInt32 RecordSize, typename Info>
Info* ReadChunkInfo(const RwChar* function, RwStream* stream, RwUInt32 minSize,
                    void (*unpack)(const RwUInt8*, Info*), Info* info, RwInt32* bytesRead)
{
    // The record buffer has the fixed size RecordSize while structSize is what the stream claims,
    // so both go to the read. On failure neither info nor bytesRead is touched.
    RwUInt32 structSize = 0;
    RwUInt8 record[RecordSize];
    if (ChunkFindCheckedStruct(function, stream, minSize, &structSize) == nullptr ||
        ChunkReadStructRecord(function, stream, record, RecordSize, structSize) == nullptr)
        return nullptr;
    unpack(record, info);
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

// Takes a piece of the block; fails with E_RW_NOMEM when it would pass the
// block's end.
void* Take(const RwChar* function, CWorldReadState* state, RwUInt32 bytes)
{
    // Pieces belong to the world's block, so the readers free nothing when they fail halfway;
    // destroying the world is enough.
    void* memory = _rpWorldBlockTake(state->m_World, bytes);
    if (memory == nullptr)
        _rwErrorReport(function, 0, E_RW_NOMEM, "%u bytes beyond the world's block",
                       static_cast<unsigned>(bytes));
    return memory;
}

// Takes count from what the record's total allows.
bool Consume(const RwChar* function, int64_t* remaining, int64_t count, const char* what)
{
    // The counter is left unchanged on failure and so never drops below 0. The count must not be
    // negative, as that would raise the allowance. With 100 vertices left, a sector of 60 passes
    // and leaves 40; a second one of 60 is refused.
    if (count > *remaining)
    {
        _rwErrorReport(function, 0, E_RW_READ, "%lld %s beyond the world record's totals (%lld left)",
                       static_cast<long long>(count), what, static_cast<long long>(*remaining));
        return false;
    }
    *remaining -= count;
    return true;
}

// Sent as a debug message rather than an error, because a badly sorted sector still loads.
void SendSortingWarning()
{
    RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, nullptr,
                       "Warning: World sector is in an invalid format for RxPipeline rendering. There may be "
                       "visible artifacts and/or decreased performance.");
}

// Warns when the vertex ranges of the sector's materials together span more
// than the sector's vertices. False only when the table cannot be had.
bool CheckSorting(const RpWorldSector* sector, RwInt32 numMaterials)
{
    // With a single material there is nothing to sort, and without polygons there are no ranges to
    // measure.
    if (sector->polygons == nullptr || numMaterials <= 1)
        return true;
    // The lowest and highest vertex index used by one material's polygons. Both stay at -1 for a
    // material the sector does not use.
    struct CMaterialRange
    {
        RwInt32 m_Lowest;
        RwInt32 m_Highest;
    };
    // Indexed by matIndex without the window base. ReadSectorArrays has checked that base +
    // matIndex is below numMaterials, and the base is not negative, so each index falls inside the
    // table.
    auto* ranges =
        static_cast<CMaterialRange*>(RwMalloc(sizeof(CMaterialRange) * static_cast<size_t>(numMaterials)));
    if (ranges == nullptr)
    {
        _rwErrorReport(kSectorFunction, 0, E_RW_NOMEM, "sorting table of %d materials",
                       static_cast<int>(numMaterials));
        return false;
    }
    for (RwInt32 i = 0; i < numMaterials; ++i)
        ranges[i] = CMaterialRange{-1, -1};
    for (RwInt32 p = 0; p < sector->numPolygons; ++p)
    {
        const RpPolygon& polygon = sector->polygons[p];
        CMaterialRange& range = ranges[polygon.matIndex];
        for (RwUInt16 vertex : polygon.vertIndex)
        {
            // A negative lowest means that no vertex has been seen yet. The highest needs no such
            // test, since every index is above -1.
            if (range.m_Lowest < 0 || vertex < range.m_Lowest)
                range.m_Lowest = vertex;
            if (vertex > range.m_Highest)
                range.m_Highest = vertex;
        }
    }
    // Well-sorted vertices give each material its own run, so the spans add up to at most the
    // vertex count. With 100 vertices, runs 0..49 and 50..99 span 100 and pass; 0..59 and 40..99
    // span 120 and bring the warning.
    int64_t spanned = 0;
    for (RwInt32 i = 0; i < numMaterials; ++i)
    {
        if (ranges[i].m_Lowest >= 0)
            spanned += ranges[i].m_Highest - ranges[i].m_Lowest + 1;
    }
    RwFree(ranges);
    if (spanned > sector->numVertices)
        SendSortingWarning();
    return true;
}

// Reads the arrays in the fixed order of the STRUCT: positions, normals, colours, coordinate sets,
// polygons. Nothing in the stream marks where one array ends, so flags and counts alone decide the
// layout, and WorldSectorStreamWrite must emit the same order. The caller has already checked that
// the STRUCT is long enough and that the totals allow the counts.
bool ReadSectorArrays(RwStream* stream, CWorldReadState* state, RpWorldSector* sector)
{
    const RwUInt32 v = sector->numVertices;
    const RwUInt32 p = sector->numPolygons;
    if (v > 0)
    {
        // With at most 65535 elements of a few bytes each, these products fit in 32 bits.
        sector->vertices = static_cast<RwV3d*>(Take(kSectorFunction, state, sizeof(RwV3d) * v));
        if (sector->vertices == nullptr ||
            RwStreamReadReal(stream, reinterpret_cast<RwReal*>(sector->vertices), sizeof(RwV3d) * v) ==
                nullptr)
            return false;
        if (state->m_Flags & rpWORLDNORMALS)
        {
            sector->normals =
                static_cast<RpVertexNormal*>(Take(kSectorFunction, state, sizeof(RpVertexNormal) * v));
            // Normals and colours are read as plain bytes, while positions and coordinates go
            // through the kit's reader for real numbers. The writer makes the same split.
            if (sector->normals == nullptr || ChunkReadBytes(kSectorFunction, stream, sector->normals,
                                                             sizeof(RpVertexNormal) * v) == nullptr)
                return false;
        }
        if (state->m_Flags & rpWORLDPRELIT)
        {
            sector->preLitLum = static_cast<RwRGBA*>(Take(kSectorFunction, state, sizeof(RwRGBA) * v));
            if (sector->preLitLum == nullptr ||
                ChunkReadBytes(kSectorFunction, stream, sector->preLitLum, sizeof(RwRGBA) * v) == nullptr)
                return false;
        }
        // m_NumTexCoordSets was checked against rwMAXTEXTURECOORDS in RpWorldStreamRead, which
        // keeps this index inside the sector's array.
        for (RwInt32 set = 0; set < state->m_NumTexCoordSets; ++set)
        {
            auto* coords = static_cast<RwTexCoords*>(Take(kSectorFunction, state, sizeof(RwTexCoords) * v));
            sector->texCoords[set] = coords;
            if (coords == nullptr || RwStreamReadReal(stream, reinterpret_cast<RwReal*>(coords),
                                                      sizeof(RwTexCoords) * v) == nullptr)
                return false;
        }
    }
    if (p > 0)
    {
        sector->polygons = static_cast<RpPolygon*>(Take(kSectorFunction, state, sizeof(RpPolygon) * p));
        if (sector->polygons == nullptr)
            return false;
        const RwInt32 numMaterials = state->m_World->matList.numMaterials;
        for (RwUInt32 i = 0; i < p; ++i)
        {
            // Each polygon is stored as four 16-bit values, material first and then three
            // vertices, and decoded field by field so that the layout in memory does not matter.
            RwUInt8 record[8];
            if (ChunkReadBytes(kSectorFunction, stream, record, sizeof record) == nullptr)
                return false;
            RpPolygon& polygon = sector->polygons[i];
            polygon.matIndex = ChunkGetU16(record);
            for (int k = 0; k < 3; ++k)
                polygon.vertIndex[k] = ChunkGetU16(record + 2 + 2 * k);
            // matIndex counts from the sector's window into the world's material list: base 10 and
            // index 3 mean material 13, which needs a list of at least 14. A sector with polygons
            // but no vertices always fails here, since no index is below 0.
            const RwInt32 material = RwInt32{sector->matListWindowBase} + polygon.matIndex;
            if (material >= numMaterials || polygon.vertIndex[0] >= v || polygon.vertIndex[1] >= v ||
                polygon.vertIndex[2] >= v)
            {
                _rwErrorReport(kSectorFunction, 0, E_RW_READ,
                               "polygon %u (material %d of %d, vertices %u %u %u of %u) is out of range",
                               static_cast<unsigned>(i), static_cast<int>(material),
                               static_cast<int>(numMaterials), static_cast<unsigned>(polygon.vertIndex[0]),
                               static_cast<unsigned>(polygon.vertIndex[1]),
                               static_cast<unsigned>(polygon.vertIndex[2]), static_cast<unsigned>(v));
                return false;
            }
        }
    }
    return true;
}

// The stream holds a block of fixed size, of which only the part in use is kept. The full block is
// read to the stack first, because the size to keep is found from its contents; the world's block
// then gives up no more than that.
bool ReadCollisionBlock(RwStream* stream, CWorldReadState* state, RpWorldSector* sector)
{
    RwUInt8 block[rpWORLDSECTORCOLLISIONBLOCKSIZE];
    if (ChunkReadBytes(kSectorFunction, stream, block, sizeof block) == nullptr)
        return false;
    const RwInt32 kept = _rpCollSectorFindSize(block);
    // The totals are charged before the memory is taken, because the block was sized from the
    // record's sum of kept bytes.
    if (!Consume(kSectorFunction, &state->m_CollisionBytes, kept, "collision bytes"))
        return false;
    auto* nodes = static_cast<RwUInt8*>(Take(kSectorFunction, state, static_cast<RwUInt32>(kept)));
    if (nodes == nullptr)
        return false;
    memcpy(nodes, block, static_cast<size_t>(kept));
    sector->collisionNodes = nodes;
    sector->collisionSize = static_cast<RwUInt32>(kept);
    return true;
}

// Reads the payload of one leaf: the STRUCT with record, arrays and collision block, then the
// plugin data. All length and total checks come before the sector is taken, so the later steps can
// rely on the counts.
RpWorldSector* ReadWorldSector(RwStream* stream, CWorldReadState* state)
{
    RwUInt32 structSize = 0;
    RwUInt8 record[rpWORLDSECTORCHUNKINFOSIZE];
    // Only the record is read here, so that the stream is left at the arrays, which follow it in
    // the same STRUCT.
    if (ChunkFindCheckedStruct(kSectorFunction, stream, sizeof record, &structSize) == nullptr ||
        ChunkReadBytes(kSectorFunction, stream, record, sizeof record) == nullptr)
        return nullptr;
    RpWorldSectorChunkInfo info;
    UnpackSectorInfo(record, &info);
    const RwInt32 base = info.matListWindowBase;
    const RwInt32 numPolygons = info.numPolygons;
    const RwInt32 numVertices = info.numVertices;
    const bool collision = info.collSectorPresent;
    // These values are narrowed to 16 bits further down, and the size sums below need them to be
    // non-negative.
    if (base < 0 || base > kMaxSectorCount || numPolygons < 0 || numPolygons > kMaxSectorCount ||
        numVertices < 0 || numVertices > kMaxSectorCount)
    {
        _rwErrorReport(kSectorFunction, 0, E_RW_READ, "window base %d, %d polygons, %d vertices",
                       static_cast<int>(base), static_cast<int>(numPolygons), static_cast<int>(numVertices));
        return nullptr;
    }
    const bool native = IsNative(state->m_Flags);
    // Computed in 64 bits from counts that are already bounded, so it cannot overflow.
    const int64_t arrays =
        native ? 0
               : int64_t{numVertices} * VertexBytes(state->m_Flags, state->m_NumTexCoordSets) +
                     int64_t{numPolygons} * static_cast<int64_t>(sizeof(RpPolygon));
    // With a 44-byte record, 24-byte vertices, 8-byte polygons and a 384-byte collision block, 100
    // vertices and 50 polygons need 44 + 2400 + 400 + 384 = 3228 bytes. A shorter STRUCT is
    // refused; otherwise the arrays would be read out of the chunks that follow it.
    const int64_t needed = int64_t{rpWORLDSECTORCHUNKINFOSIZE} + arrays +
                           (collision ? int64_t{rpWORLDSECTORCOLLISIONBLOCKSIZE} : 0);
    if (needed > structSize)
    {
        _rwErrorReport(kSectorFunction, 0, E_RW_READ, "%d vertices and %d polygons need %lld bytes, %u given",
                       static_cast<int>(numVertices), static_cast<int>(numPolygons),
                       static_cast<long long>(needed), static_cast<unsigned>(structSize));
        return nullptr;
    }
    // The sector itself is charged along with its contents, which holds the tree to the number of
    // leaves the block was sized for.
    if (!Consume(kSectorFunction, &state->m_WorldSectors, 1, "world sectors") ||
        !Consume(kSectorFunction, &state->m_Vertices, numVertices, "vertices") ||
        !Consume(kSectorFunction, &state->m_Polygons, numPolygons, "polygons"))
        return nullptr;
    RpWorldSector* sector = _rpWorldTakeWorldSector(state->m_World);
    if (sector == nullptr)
    {
        _rwErrorReport(kSectorFunction, 0, E_RW_NOMEM, "no world sector left in the block");
        return nullptr;
    }
    sector->tightBoundingBox.inf = info.inf;
    sector->tightBoundingBox.sup = info.sup;
    sector->matListWindowBase = static_cast<RwUInt16>(base);
    sector->numVertices = static_cast<RwUInt16>(numVertices);
    sector->numPolygons = static_cast<RwUInt16>(numPolygons);
    if (!native && !ReadSectorArrays(stream, state, sector))
        return nullptr;
    // Comes after the arrays, since it needs checked polygon indices. Unsorted vertices only bring
    // a warning; this fails when the table cannot be allocated.
    if (!CheckSorting(sector, state->m_World->matList.numMaterials))
        return nullptr;
    if (collision && !ReadCollisionBlock(stream, state, sector))
        return nullptr;
    // Steps over spare bytes at the end of a longer STRUCT, so that the plugin data is looked for
    // at the right place.
    if (needed < structSize && RwStreamSkip(stream, structSize - static_cast<RwUInt32>(needed)) == nullptr)
        return nullptr;

    // Cleared for each sector; otherwise one without a right would take over that of the sector
    // read before it.
    s_SectorRights = {0, 0};
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSWORLDSECTOR), stream, sector) ==
        nullptr)
        return nullptr;
    // The callback only noted the right. It is invoked here, after all the sector's plugin chunks
    // have been read.
    if (s_SectorRights.pluginID != 0)
        _rwPluginRegistryInvokeRights(_rwPluginRegistryGet(rwPLUGINCLASSWORLDSECTOR), s_SectorRights.pluginID,
                                      sector, s_SectorRights.extraData);
    return sector;
}

// Declared ahead because a plane sector reads its children through ReadSector, which in turn calls
// ReadPlaneSector.
RpSector* ReadSector(RwStream* stream, CWorldReadState* state, bool worldSector, RwInt32 depth);

// Reads the split, then the whole left subtree, then the right one, which is the order they have
// in the stream. A failure anywhere below comes back as null and ends the read; the part of the
// tree built so far stays in the world's block.
RpPlaneSector* ReadPlaneSector(RwStream* stream, CWorldReadState* state, RwInt32 depth)
{
    RpPlaneSectorChunkInfo info;
    if (_rpPlaneSectorChunkInfoRead(stream, &info, nullptr) == nullptr)
        return nullptr;
    // The type field also tells planes from leaves when the tree is walked later, so a plane must
    // not be let in with any value but the three axes.
    if (info.type != rpSECTORSPLITX && info.type != rpSECTORSPLITY && info.type != rpSECTORSPLITZ)
    {
        _rwErrorReport(kPlaneFunction, 0, E_RW_READ, "split axis %d", static_cast<int>(info.type));
        return nullptr;
    }
    // Besides guarding the block, this ends the read when a tree has more planes than the record
    // stated.
    if (!Consume(kPlaneFunction, &state->m_PlaneSectors, 1, "plane sectors"))
        return nullptr;
    auto* plane = static_cast<RpPlaneSector*>(_rpWorldTakePlaneSector(state->m_World));
    if (plane == nullptr)
    {
        _rwErrorReport(kPlaneFunction, 0, E_RW_NOMEM, "no plane sector left in the block");
        return nullptr;
    }
    plane->type = info.type;
    plane->value = info.value;
    // The two child bounds are used only when the world says its sectors overlap. With value 10,
    // left 12 and right 8, an overlapping world keeps 12 and 8; any other gets 10 for both.
    const bool overlap = (state->m_Flags & rpWORLDSECTORSOVERLAP) != 0;
    plane->leftValue = overlap ? info.leftValue : info.value;
    plane->rightValue = overlap ? info.rightValue : info.value;
    plane->leftSubTree = ReadSector(stream, state, info.leftIsWorldSector, depth + 1);
    if (plane->leftSubTree == nullptr)
        return nullptr;
    plane->rightSubTree = ReadSector(stream, state, info.rightIsWorldSector, depth + 1);
    if (plane->rightSubTree == nullptr)
        return nullptr;
    return plane;
}

RpSector* ReadSector(RwStream* stream, CWorldReadState* state, bool worldSector, RwInt32 depth)
{
    // Tested before anything is read at this level. Levels 0 to 1024 are accepted.
    if (depth > kMaxTreeDepth)
    {
        _rwErrorReport(kPlaneFunction, 0, E_RW_READ, "sector tree deeper than %d levels",
                       static_cast<int>(kMaxTreeDepth));
        return nullptr;
    }
    const RwChar* function = worldSector ? kSectorFunction : kPlaneFunction;
    // The parent's flag, not the stream, decides which chunk is expected, so a flag that disagrees
    // with the data fails at this search.
    if (!ChunkFindVersioned(function, stream, worldSector ? rwID_WORLDSECTOR : rwID_PLANESECTOR, nullptr))
        return nullptr;
    if (worldSector)
        return reinterpret_cast<RpSector*>(ReadWorldSector(stream, state));
    return reinterpret_cast<RpSector*>(ReadPlaneSector(stream, state, depth));
}

// Once the block exists, every failure in RpWorldStreamRead has to leave through here, or the
// world would leak.
RpWorld* FailWorld(RpWorld* world)
{
    RpWorldDestroy(world);
    return nullptr;
}

// The totals of the tree below a sector.
struct CTreeTotals
{
    // Kept in the same units as the counters of CWorldReadState, as the reader compares the two.
    RwInt32 m_Polygons = 0;
    RwInt32 m_Vertices = 0;
    RwInt32 m_PlaneSectors = 0;
    RwInt32 m_WorldSectors = 0;
    RwInt32 m_CollisionBytes = 0;
};

// Leaves add their contents and planes only themselves, so a root plane with two leaves gives 1
// plane and 2 world sectors. Both children of a plane must be set, as there is no null test.
void AddTotals(const RpSector* sector, CTreeTotals* totals)
{
    if (sector->type == rpSECTORATOMIC)
    {
        const auto* leaf = reinterpret_cast<const RpWorldSector*>(sector);
        totals->m_Polygons += leaf->numPolygons;
        totals->m_Vertices += leaf->numVertices;
        // Adds the kept size, although the writer emits a full block for the sector, because the
        // reader charges kept bytes against this total.
        totals->m_CollisionBytes += leaf->collisionNodes ? static_cast<RwInt32>(leaf->collisionSize) : 0;
        ++totals->m_WorldSectors;
        return;
    }
    const auto* plane = reinterpret_cast<const RpPlaneSector*>(sector);
    ++totals->m_PlaneSectors;
    AddTotals(plane->leftSubTree, totals);
    AddTotals(plane->rightSubTree, totals);
}

// The overlap flag is always set, because PlaneSectorStreamWrite stores the left and right values
// and the reader ignores them without it. A world read without overlap has both equal to the split
// value, so nothing changes for it. The set count is written in its explicit form: two sets put 2
// at bit 16.
RwUInt32 WrittenFlags(const RpWorld* world)
{
    return (world->flags & ~rpWORLDTEXCOORDSETSMASK) | rpWORLDSECTORSOVERLAP |
           (static_cast<RwUInt32>(world->numTexCoordSets) << 16 & rpWORLDTEXCOORDSETSMASK);
}

// Gives the payload without the chunk's own header; callers add that themselves.
RwInt32 SectorChunkSize(const RpSector* sector, const RpWorld* world)
{
    if (sector->type == rpSECTORATOMIC)
        return WorldSectorStreamGetSize(reinterpret_cast<const RpWorldSector*>(sector), world);
    return PlaneSectorStreamGetSize(reinterpret_cast<const RpPlaneSector*>(sector), world);
}

bool WriteSectorChunk(const RpSector* sector, const RpWorld* world, RwStream* stream)
{
    if (sector->type == rpSECTORATOMIC)
        return WorldSectorStreamWrite(reinterpret_cast<const RpWorldSector*>(sector), world, stream) !=
               nullptr;
    return PlaneSectorStreamWrite(reinterpret_cast<const RpPlaneSector*>(sector), world, stream) != nullptr;
}

// Shared by the world and sector callbacks. The right goes to pending for the reader to invoke,
// and into the object's plugin data when there is room for both words, so that it can be written
// out again.
RwStream* ReadRights(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32 size,
                     RwRightsPending* pending)
{
    RwUInt32 words[2] = {0, 0};
    // Too short for even a plugin ID: nothing is read and pending keeps its cleared value.
    if (length < 4)
        return stream;
    // Payloads of 4 to 7 bytes carry only the plugin ID; the second word then stays 0.
    const RwUInt32 bytes = length >= 8 ? 8 : 4;
    if (RwStreamReadUInt32(stream, words, bytes) == nullptr)
        return nullptr;
    *pending = RwRightsPending{words[0], words[1]};
    // Too small a slot does not lose the right, as pending has already been set.
    if (size >= static_cast<RwInt32>(sizeof words))
    {
        RwUInt32* data = RWPLUGINOFFSET(RwUInt32, object, offset);
        data[0] = words[0];
        data[1] = words[1];
    }
    return stream;
}

// Writes both words straight from the object. The slot must hold 8 bytes, since its size is not
// looked at here.
RwStream* WriteRights(RwStream* stream, const void* object, RwInt32 offset)
{
    return RwStreamWriteUInt32(stream, RWPLUGINOFFSETCONST(RwUInt32, object, offset), 8);
}

RwInt32 SizeRights(const void* object, RwInt32 offset, RwInt32 size)
{
    // Without room for both words the slot was never filled by ReadRights, so it counts as empty.
    // A first word of 0 means the object has no right and also gives 0.
    if (size < 8)
        return 0;
    return RWPLUGINOFFSETCONST(RwUInt32, object, offset)[0] != 0 ? 8 : 0;
}

} // namespace

// Reads the record alone, without the materials or the tree, and leaves the range checks to the
// caller. RpWorldStreamRead uses it for its first step.
RpWorldChunkInfo* _rpWorldChunkInfoRead(RwStream* stream, RpWorldChunkInfo* info, RwInt32* bytesRead)
{
    return ReadChunkInfo<rpWORLDCHUNKINFOSIZE>(kWorldFunction, stream, 0, UnpackWorldInfo, info, bytesRead);
}

RpPlaneSectorChunkInfo* _rpPlaneSectorChunkInfoRead(RwStream* stream, RpPlaneSectorChunkInfo* info,
                                                    RwInt32* bytesRead)
{
    return ReadChunkInfo<rpPLANESECTORCHUNKINFOSIZE>(kPlaneFunction, stream, 0, UnpackPlaneInfo, info,
                                                     bytesRead);
}

// Gives a sector's record on its own. ReadWorldSector does not go through here, since it still
// needs the arrays behind the record.
RpWorldSectorChunkInfo* _rpWorldSectorChunkInfoRead(RwStream* stream, RpWorldSectorChunkInfo* info,
                                                    RwInt32* bytesRead)
{
    return ReadChunkInfo<rpWORLDSECTORCHUNKINFOSIZE>(kSectorFunction, stream, rpWORLDSECTORCHUNKINFOSIZE,
                                                     UnpackSectorInfo, info, bytesRead);
}

// Works in four stages: check the record, size and create the block, read materials and tree into
// it, then finish the world and its plugin data. Before the block exists a failure just returns
// null; after that it destroys the world as well.
RpWorld* RpWorldStreamRead(RwStream* stream)
{
    RpWorldChunkInfo info;
    if (_rpWorldChunkInfoRead(stream, &info, nullptr) == nullptr)
        return nullptr;
    const RwInt32 numTexCoordSets = TexCoordSetsOf(info.format);
    // Every plane sector splits in two, so a tree of S world sectors has S - 1
    // plane sectors; no sector holds more than 65535 vertices or polygons or
    // keeps more than its 384-byte collision block.
    const int64_t sectorCount = info.numWorldSectors;
    // The order of tests matters: numWorldSectors is known to be at least 1 before 1 is subtracted
    // from it. The products are 64-bit, so they cannot wrap. A world with a leaf as its root must
    // have exactly one sector; a plane root with one sector passes here but fails in Consume, as
    // no plane is allowed.
    if (numTexCoordSets > rwMAXTEXTURECOORDS || info.numPolygons < 0 || info.numVertices < 0 ||
        info.numWorldSectors < 1 || info.numPlaneSectors != info.numWorldSectors - 1 ||
        info.colSectorSize < 0 || info.numVertices > sectorCount * kMaxSectorCount ||
        info.numPolygons > sectorCount * kMaxSectorCount ||
        info.colSectorSize > sectorCount * rpWORLDSECTORCOLLISIONBLOCKSIZE ||
        (info.rootIsWorldSector != 0 && info.numWorldSectors != 1))
    {
        _rwErrorReport(kWorldFunction, 0, E_RW_READ,
                       "%d texture-coordinate sets, %d polygons, %d vertices, %d plane and %d world sectors, "
                       "%d collision bytes, root %s",
                       static_cast<int>(numTexCoordSets), static_cast<int>(info.numPolygons),
                       static_cast<int>(info.numVertices), static_cast<int>(info.numPlaneSectors),
                       static_cast<int>(info.numWorldSectors), static_cast<int>(info.colSectorSize),
                       info.rootIsWorldSector ? "world sector" : "plane sector");
        return nullptr;
    }

    const int64_t sectors = info.numWorldSectors;
    const RwUInt32 align = rpWORLDBLOCKALIGN - 1;
    // Each sector is given one alignment allowance here for its collision block, which native
    // sectors may have too. The array allowances are added below only when there are arrays.
    int64_t blockSize = int64_t{_rpWorldBlockWorldSize()} + sectors * _rpWorldBlockSectorSize() +
                        int64_t{info.numPlaneSectors} * _rpWorldBlockPlaneSize() + info.colSectorSize +
                        sectors * align;
    if (!IsNative(info.format))
    {
        // Four of the five fixed pieces remain, plus one for each coordinate set: a world with 10
        // sectors and 2 sets adds 10 * (4 + 2) = 60 allowances. The count is the worst case, so
        // pieces that are not taken merely leave spare room.
        blockSize += int64_t{info.numVertices} * VertexBytes(info.format, numTexCoordSets) +
                     int64_t{info.numPolygons} * static_cast<int64_t>(sizeof(RpPolygon)) +
                     sectors * (kFixedPiecesPerSector - 1 + static_cast<RwUInt32>(numTexCoordSets)) * align;
    }
    // The size is passed on as 32 bits; a larger sum would be cut down to a block too small for
    // the sectors.
    if (blockSize > UINT32_MAX)
    {
        _rwErrorReport(kWorldFunction, 0, E_RW_NOMEM, "block of %lld bytes",
                       static_cast<long long>(blockSize));
        return nullptr;
    }
    RpWorld* world = _rpWorldCreateBlock(static_cast<RwUInt32>(blockSize));
    if (world == nullptr)
    {
        _rwErrorReport(kWorldFunction, 0, E_RW_NOMEM, "block of %lld bytes",
                       static_cast<long long>(blockSize));
        return nullptr;
    }
    _rpWorldRegisterWorld(world);
    RpWorldSetFlags(world, info.format);
    RpWorldSetRenderOrder(world, rpWORLDRENDERBACK2FRONT);
    _rpWorldSetSurfaceProperties(world, &info.surfaceProps);
    // The record holds the inverse, so a stored x of -100 gives an origin x of 100.
    // RpWorldStreamWrite negates it back.
    world->worldOrigin = RwV3d{-info.invWorldOrigin.x, -info.invWorldOrigin.y, -info.invWorldOrigin.z};
    world->numTexCoordSets = numTexCoordSets;

    // Must come before the tree, because each polygon's material is checked against the length of
    // this list.
    if (!ChunkFindVersioned(kWorldFunction, stream, rwID_MATERIALLIST, nullptr) ||
        _rpMaterialListStreamRead(stream, &world->matList) == nullptr)
        return FailWorld(world);

    // From here the totals act as allowances that the tree uses up.
    CWorldReadState state{world,
                          info.format,
                          numTexCoordSets,
                          info.numVertices,
                          info.numPolygons,
                          info.numPlaneSectors,
                          info.numWorldSectors,
                          info.colSectorSize};
    world->rootSector = ReadSector(stream, &state, info.rootIsWorldSector != 0, 0);
    if (world->rootSector == nullptr)
        return FailWorld(world);
    // Consume has already stopped any excess, so a nonzero counter can only mean that the tree
    // holds less than the record claims.
    if (state.m_Vertices != 0 || state.m_Polygons != 0 || state.m_PlaneSectors != 0 ||
        state.m_WorldSectors != 0 || state.m_CollisionBytes != 0)
    {
        _rwErrorReport(
            kWorldFunction, 0, E_RW_READ,
            "the sectors hold %lld vertices, %lld polygons, %lld plane and %lld world sectors and %lld "
            "collision bytes fewer than the record says",
            static_cast<long long>(state.m_Vertices), static_cast<long long>(state.m_Polygons),
            static_cast<long long>(state.m_PlaneSectors), static_cast<long long>(state.m_WorldSectors),
            static_cast<long long>(state.m_CollisionBytes));
        return FailWorld(world);
    }

    // The bounding boxes need the complete tree, so they wait until its totals have been
    // confirmed.
    _rpWorldFindBBox(world);
    _rpWorldSetupSectorBoundingBoxes(world);
    RpWorldSetSectorRenderCallBack(world, nullptr);

    // Same steps as for a sector: clear the pending right, read the plugin chunks, then invoke
    // what was noted.
    s_WorldRights = {0, 0};
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSWORLD), stream, world) == nullptr)
        return FailWorld(world);
    if (s_WorldRights.pluginID != 0)
        _rwPluginRegistryInvokeRights(_rwPluginRegistryGet(rwPLUGINCLASSWORLD), s_WorldRights.pluginID, world,
                                      s_WorldRights.extraData);
    if (RpWorldUnlock(world) == nullptr)
        return FailWorld(world);
    return world;
}

// The size of the STRUCT's payload alone. It must match what WorldSectorStreamWrite puts there,
// including a collision block at full size however few bytes the sector keeps.
RwInt32 WorldSectorStreamGetSizeActual(const RpWorldSector* sector, const RpWorld* world)
{
    RwInt32 size = static_cast<RwInt32>(rpWORLDSECTORCHUNKINFOSIZE);
    if (!IsNative(world->flags))
    {
        size +=
            static_cast<RwInt32>(VertexBytes(world->flags, world->numTexCoordSets)) * sector->numVertices +
            static_cast<RwInt32>(sizeof(RpPolygon)) * sector->numPolygons;
    }
    if (sector->collisionNodes)
        size += static_cast<RwInt32>(rpWORLDSECTORCOLLISIONBLOCKSIZE);
    return size;
}

// The two headers are those of the STRUCT and of the EXTENSION holding the plugin data. The
// sector's own header is left out, as the value goes into that header.
RwInt32 WorldSectorStreamGetSize(const RpWorldSector* sector, const RpWorld* world)
{
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE) + WorldSectorStreamGetSizeActual(sector, world) +
           static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSWORLDSECTOR), sector);
}

// Sizes come first because a chunk header precedes its payload and states its length. A failed
// write returns null and leaves what was already written in the stream.
const RpWorldSector* WorldSectorStreamWrite(const RpWorldSector* sector, const RpWorld* world,
                                            RwStream* stream)
{
    const RwInt32 structSize = WorldSectorStreamGetSizeActual(sector, world);
    if (RwStreamWriteChunkHeader(stream, rwID_WORLDSECTOR,
                                 static_cast<RwUInt32>(WorldSectorStreamGetSize(sector, world))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(structSize)) == nullptr)
        return nullptr;
    // Zeroed first because the last word, which the reader unpacks as unused, is not filled in
    // below.
    RwUInt8 record[rpWORLDSECTORCHUNKINFOSIZE] = {};
    ChunkPutU32(record, sector->matListWindowBase);
    ChunkPutU32(record + 4, sector->numPolygons);
    ChunkPutU32(record + 8, sector->numVertices);
    const RwBBox& box = sector->tightBoundingBox;
    const RwReal corners[6] = {box.inf.x, box.inf.y, box.inf.z, box.sup.x, box.sup.y, box.sup.z};
    for (int i = 0; i < 6; ++i)
        ChunkPutReal(record + 12 + 4 * i, corners[i]);
    ChunkPutU32(record + 36, sector->collisionNodes ? 1 : 0);
    if (RwStreamWrite(stream, record, sizeof record) == nullptr)
        return nullptr;
    const RwUInt32 v = sector->numVertices;
    if (!IsNative(world->flags))
    {
        if (v > 0)
        {
            if (RwStreamWriteReal(stream, reinterpret_cast<const RwReal*>(sector->vertices),
                                  sizeof(RwV3d) * v) == nullptr)
                return nullptr;
            if ((world->flags & rpWORLDNORMALS) &&
                RwStreamWrite(stream, sector->normals, sizeof(RpVertexNormal) * v) == nullptr)
                return nullptr;
            if ((world->flags & rpWORLDPRELIT) &&
                RwStreamWrite(stream, sector->preLitLum, sizeof(RwRGBA) * v) == nullptr)
                return nullptr;
            for (RwInt32 set = 0; set < world->numTexCoordSets; ++set)
            {
                if (RwStreamWriteReal(stream, reinterpret_cast<const RwReal*>(sector->texCoords[set]),
                                      sizeof(RwTexCoords) * v) == nullptr)
                    return nullptr;
            }
        }
        for (RwUInt32 i = 0; i < sector->numPolygons; ++i)
        {
            const RpPolygon& polygon = sector->polygons[i];
            RwUInt8 bytes[8];
            // matIndex is written relative to the window base stored in the record, just as the
            // reader expects it.
            ChunkPutU16(bytes, polygon.matIndex);
            for (int k = 0; k < 3; ++k)
                ChunkPutU16(bytes + 2 + 2 * k, polygon.vertIndex[k]);
            if (RwStreamWrite(stream, bytes, sizeof bytes) == nullptr)
                return nullptr;
        }
    }
    if (sector->collisionNodes)
    {
        // The kept bytes are padded with zeros to the fixed size that ReadCollisionBlock reads.
        // The copy is limited to the smaller of the two sizes, so it cannot run past this buffer.
        RwUInt8 block[rpWORLDSECTORCOLLISIONBLOCKSIZE] = {};
        memcpy(block, sector->collisionNodes,
               sector->collisionSize < sizeof block ? sector->collisionSize : sizeof block);
        if (RwStreamWrite(stream, block, sizeof block) == nullptr)
            return nullptr;
    }
    if (_rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSWORLDSECTOR), stream, sector) ==
        nullptr)
        return nullptr;
    return sector;
}

// Counts the STRUCT with its header, the headers of both children and their payloads. With a
// 24-byte record, 12-byte headers and two leaves of 1000 bytes each, that gives 12 + 24 + 24 +
// 2000 = 2060. Plane sectors have no plugin data, so no EXTENSION is counted.
RwInt32 PlaneSectorStreamGetSize(const RpPlaneSector* sector, const RpWorld* world)
{
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE + rpPLANESECTORCHUNKINFOSIZE + 2 * rwCHUNKHEADERSIZE) +
           SectorChunkSize(sector->leftSubTree, world) + SectorChunkSize(sector->rightSubTree, world);
}

// The header needs the size of the whole subtree, so that is computed before anything is written
// and again for each plane further down.
const RpPlaneSector* PlaneSectorStreamWrite(const RpPlaneSector* sector, const RpWorld* world,
                                            RwStream* stream)
{
    if (RwStreamWriteChunkHeader(stream, rwID_PLANESECTOR,
                                 static_cast<RwUInt32>(PlaneSectorStreamGetSize(sector, world))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, rpPLANESECTORCHUNKINFOSIZE) == nullptr)
        return nullptr;
    RwUInt8 record[rpPLANESECTORCHUNKINFOSIZE];
    ChunkPutU32(record, static_cast<RwUInt32>(sector->type));
    ChunkPutReal(record + 4, sector->value);
    // These flags are taken from the children's types, and the reader relies on them to pick the
    // chunk it looks for.
    ChunkPutU32(record + 8, sector->leftSubTree->type == rpSECTORATOMIC ? 1 : 0);
    ChunkPutU32(record + 12, sector->rightSubTree->type == rpSECTORATOMIC ? 1 : 0);
    ChunkPutReal(record + 16, sector->leftValue);
    ChunkPutReal(record + 20, sector->rightValue);
    if (RwStreamWrite(stream, record, sizeof record) == nullptr ||
        !WriteSectorChunk(sector->leftSubTree, world, stream) ||
        !WriteSectorChunk(sector->rightSubTree, world, stream))
        return nullptr;
    return sector;
}

// Adds the parts in stream order, each with its header: record, material list, root sector, plugin
// data. Like the other size functions it leaves out the chunk's own header.
RwInt32 RpWorldStreamGetSize(const RpWorld* world)
{
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE + rpWORLDCHUNKINFOSIZE + rwCHUNKHEADERSIZE) +
           _rpMaterialListStreamGetSize(&world->matList) + static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
           SectorChunkSize(world->rootSector, world) + static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSWORLD), world);
}

const RpWorld* RpWorldStreamWrite(const RpWorld* world, RwStream* stream)
{
    // The totals are counted anew from the tree, so the record agrees with the sectors that are
    // written and passes the reader's exact comparison.
    CTreeTotals totals;
    AddTotals(world->rootSector, &totals);
    RwUInt8 record[rpWORLDCHUNKINFOSIZE];
    ChunkPutU32(record, world->rootSector->type == rpSECTORATOMIC ? 1 : 0);
    ChunkPutReal(record + 4, -world->worldOrigin.x);
    ChunkPutReal(record + 8, -world->worldOrigin.y);
    ChunkPutReal(record + 12, -world->worldOrigin.z);
    ChunkPutReal(record + 16, world->surfaceProps.ambient);
    ChunkPutReal(record + 20, world->surfaceProps.specular);
    ChunkPutReal(record + 24, world->surfaceProps.diffuse);
    ChunkPutU32(record + 28, static_cast<RwUInt32>(totals.m_Polygons));
    ChunkPutU32(record + 32, static_cast<RwUInt32>(totals.m_Vertices));
    ChunkPutU32(record + 36, static_cast<RwUInt32>(totals.m_PlaneSectors));
    ChunkPutU32(record + 40, static_cast<RwUInt32>(totals.m_WorldSectors));
    ChunkPutU32(record + 44, static_cast<RwUInt32>(totals.m_CollisionBytes));
    ChunkPutU32(record + 48, WrittenFlags(world));
    // The order is fixed by RpWorldStreamRead. The first failure stops the chain, so nothing more
    // is written after it.
    if (RwStreamWriteChunkHeader(stream, rwID_WORLD, static_cast<RwUInt32>(RpWorldStreamGetSize(world))) ==
            nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, rpWORLDCHUNKINFOSIZE) == nullptr ||
        RwStreamWrite(stream, record, sizeof record) == nullptr ||
        _rpMaterialListStreamWrite(&world->matList, stream) == nullptr ||
        !WriteSectorChunk(world->rootSector, world, stream) ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSWORLD), stream, world) == nullptr)
        return nullptr;
    return world;
}

// The world and sector callbacks differ only in the variable that receives the right. A sector's
// right must not land in the world's variable, since each is invoked with its own plugin registry.
RwStream* _rpReadWorldRights(RwStream* stream, RwInt32 length, void* world, RwInt32 offset, RwInt32 size)
{
    return ReadRights(stream, length, world, offset, size, &s_WorldRights);
}

RwStream* _rpWriteWorldRights(RwStream* stream, RwInt32, const void* world, RwInt32 offset, RwInt32)
{
    return WriteRights(stream, world, offset);
}

RwInt32 _rpSizeWorldRights(const void* world, RwInt32 offset, RwInt32 size)
{
    return SizeRights(world, offset, size);
}

RwStream* _rpReadSectRights(RwStream* stream, RwInt32 length, void* sector, RwInt32 offset, RwInt32 size)
{
    return ReadRights(stream, length, sector, offset, size, &s_SectorRights);
}

RwStream* _rpWriteSectRights(RwStream* stream, RwInt32, const void* sector, RwInt32 offset, RwInt32)
{
    return WriteRights(stream, sector, offset);
}

RwInt32 _rpSizeSectRights(const void* sector, RwInt32 offset, RwInt32 size)
{
    return SizeRights(sector, offset, size);
}

// Returns 0 as soon as one registration fails, without undoing the earlier ones.
RwBool AttachWorldStream()
{
    constexpr RwInt32 kRightsSize = 2 * sizeof(RwUInt32);
    // The slot is made only if it is not there yet, so one registered earlier is kept with its own
    // size. That is why ReadRights and SizeRights check for room. No constructor is given, so this
    // code does not set a new object's slot.
    if ((RpWorldGetPluginOffset(rwID_RIGHTTORENDER) < 0 &&
         RpWorldRegisterPlugin(kRightsSize, rwID_RIGHTTORENDER, nullptr, nullptr, nullptr) < 0) ||
        (RpWorldSectorGetPluginOffset(rwID_RIGHTTORENDER) < 0 &&
         RpWorldSectorRegisterPlugin(kRightsSize, rwID_RIGHTTORENDER, nullptr, nullptr, nullptr) < 0))
        return 0;
    // The callbacks attach to the slots found or made above, so this step has to come second.
    if (RpWorldRegisterPluginStream(rwID_RIGHTTORENDER, _rpReadWorldRights, _rpWriteWorldRights,
                                    _rpSizeWorldRights) < 0 ||
        RpWorldSectorRegisterPluginStream(rwID_RIGHTTORENDER, _rpReadSectRights, _rpWriteSectRights,
                                          _rpSizeSectRights) < 0)
        return 0;
    return 1;
}
