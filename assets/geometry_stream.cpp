/*
 * Loads a geometry from a stream, measures it and writes it back. Reading takes the fixed head,
 * checks its counts against the record's size, creates the geometry, then fills colours, texture
 * coordinates, triangles, morph targets, materials and plug-in data in stream order; a failure
 * after creation goes through one helper that destroys the half-built geometry. Writing emits the
 * same parts in the same order. Chunk headers go out before their payload and take their sizes
 * from the size functions, so sizer, writer and reader must agree on which arrays are present.
 */
#include "assets/geometry_stream.h"

#include <cstdint>
#include <cstdio>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "assets/material_stream.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr const char* kReadFunction = "RpGeometryStreamRead";
constexpr RwUInt32 kHeadSize = 28;
constexpr RwUInt32 kMorphRecordSize = 24;
// The value does not fit a signed 32-bit integer, so the cast makes it negative; it is cast back
// to unsigned where the message prints it in hex.
constexpr RwInt32 E_RX_MESHES_RANGES_OVERLAP = static_cast<RwInt32>(0x8000001D);

// The number of texture-coordinate sets a format word asks for.
RwInt32 TexCoordSets(RwUInt32 format)
{
    // An explicit count in the bits from 16 up wins over the texture flags: a field of 3 gives 3
    // whatever they say. The result is not bounded here; the reader compares it with
    // rwMAXTEXTURECOORDS.
    RwInt32 sets = static_cast<RwInt32>((format & rpGEOMETRYTEXCOORDSETSMASK) >> 16);
    if (sets != 0)
        return sets;
    // With no explicit count, the two-set flag is tested first, so a word carrying both texture
    // flags gives 2, not 1.
    if (format & rpGEOMETRYTEXTURED2)
        return 2;
    return (format & rpGEOMETRYTEXTURED) ? 1 : 0;
}

// Serves the overlap message; a stream type without a case still yields printable text, so the %s
// there never gets null.
const char* StreamKindName(RwStreamType type)
{
    switch (type)
    {
    case rwNASTREAM:
        return "rwNASTREAM";
    case rwSTREAMFILE:
        return "rwSTREAMFILE";
    case rwSTREAMFILENAME:
        return "rwSTREAMFILENAME";
    case rwSTREAMMEMORY:
        return "rwSTREAMMEMORY";
    default:
        return "Unknown";
    }
}

// On success the stream stands just after the 28-byte head and structSize holds the whole STRUCT
// payload, so the caller still has structSize - 28 bytes to read or skip. On failure info is left
// as it was.
bool ReadHead(const RwChar* function, RwStream* stream, RpGeometryChunkInfo* info, RwUInt32* structSize)
{
    if (ChunkFindCheckedStruct(function, stream, 0, structSize) == nullptr)
        return false;
    // Tested before the read, since in a smaller record the head read would run into the chunk
    // that follows.
    if (*structSize < kHeadSize)
    {
        _rwErrorReport(function, 0, E_RW_READ, "geometry record of %u bytes",
                       static_cast<unsigned>(*structSize));
        return false;
    }
    RwUInt8 head[kHeadSize];
    if (ChunkReadBytes(function, stream, head, kHeadSize) == nullptr)
        return false;
    // Counts are stored unsigned but kept signed: 0xFFFFFFFF becomes -1, which the range check in
    // RpGeometryStreamRead turns away.
    info->format = ChunkGetU32(head);
    info->numTriangles = static_cast<RwInt32>(ChunkGetU32(head + 4));
    info->numVertices = static_cast<RwInt32>(ChunkGetU32(head + 8));
    info->numMorphTargets = static_cast<RwInt32>(ChunkGetU32(head + 12));
    // The braces fill the members in declaration order, which must match the writer: ambient,
    // specular, diffuse.
    info->surfaceProps = {ChunkGetReal(head + 16), ChunkGetReal(head + 20), ChunkGetReal(head + 24)};
    return true;
}

// Lets a failing step clean up and return in one statement. It reports nothing itself; FailWith is
// for checks that need their own message.
RpGeometry* Fail(RpGeometry* geometry)
{
    RpGeometryDestroy(geometry);
    return nullptr;
}

RpGeometry* FailWith(RpGeometry* geometry, const char* what)
{
    _rwErrorReport(kReadFunction, 0, E_RW_READ, "%s", what);
    return Fail(geometry);
}

// Counterpart, for the size and write functions, of the reader's vertexData test. The two must
// agree, or the reader would expect arrays that were not written.
bool HasVertexData(const RpGeometry* geometry)
{
    return (geometry->flags & rpGEOMETRYNATIVE) == 0 && geometry->numVertices > 0;
}

} // namespace

RpGeometryChunkInfo* _rpGeometryChunkInfoRead(RwStream* stream, RpGeometryChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 structSize = 0;
    if (!ReadHead("_rpGeometryChunkInfoRead", stream, info, &structSize))
        return nullptr;
    // Leaves the stream at the end of the STRUCT, so the caller can go on with the chunk after it.
    if (structSize > kHeadSize && RwStreamSkip(stream, structSize - kHeadSize) == nullptr)
        return nullptr;
    // Counts the STRUCT's header as well as its payload: a 100-byte payload gives 100 +
    // rwCHUNKHEADERSIZE. Callers that do not need the count may pass null.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RpGeometry* RpGeometryStreamRead(RwStream* stream)
{
    RpGeometryChunkInfo info{};
    RwUInt32 structSize = 0;
    if (!ReadHead(kReadFunction, stream, &info, &structSize))
        return nullptr;
    const RwInt32 nv = info.numVertices;
    const RwInt32 nt = info.numTriangles;
    const RwInt32 sets = TexCoordSets(info.format);
    const bool native = (info.format & rpGEOMETRYNATIVE) != 0;
    // These limits come first because later code casts the counts to unsigned and uses them as
    // sizes.
    if (nv < 0 || nv >= rpGEOMETRYMAXVERTICES || nt < 0 || info.numMorphTargets < 1 ||
        info.numMorphTargets > 0x7FFF || sets > rwMAXTEXTURECOORDS)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ,
                       "geometry of %d vertices, %d triangles, %d morph targets, %d uv sets",
                       static_cast<int>(nv), static_cast<int>(nt), static_cast<int>(info.numMorphTargets),
                       static_cast<int>(sets));
        return nullptr;
    }
    const bool vertexData = !native && nv > 0;
    // Sums the parts that must be present, in 64 bits because 8 * nt alone can exceed 32. For 100
    // prelit vertices, 50 triangles, one set and one morph target it is 28 + 24 + 400 + 8 * (100 +
    // 50) = 1652 bytes. Morph arrays are left out, since the presence words that decide whether
    // they are stored have not been read yet.
    uint64_t needed = kHeadSize + uint64_t{kMorphRecordSize} * static_cast<uint64_t>(info.numMorphTargets);
    if (vertexData)
    {
        if (info.format & rpGEOMETRYPRELIT)
            needed += 4 * uint64_t(nv);
        needed += 8 * (uint64_t(sets) * uint64_t(nv) + uint64_t(nt));
    }
    if (needed > structSize)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "geometry needs %llu bytes, its record holds %u",
                       static_cast<unsigned long long>(needed), static_cast<unsigned>(structSize));
        return nullptr;
    }
    // The kit gives every morph target its arrays, stored or not: what the
    // record cannot hold is bounded, so a short file cannot ask for a huge
    // geometry.
    if (vertexData)
    {
        // Twelve bytes per position and as many per normal. 1000 vertices with normals and two
        // targets take 12 * 1000 * 2 * 2 = 48000 bytes; if the record has 24000 beyond the
        // required parts, the shortfall is 24000, well under the limit.
        const uint64_t arrays = 12 * uint64_t(nv) * ((info.format & rpGEOMETRYNORMALS) ? 2 : 1) *
                                static_cast<uint64_t>(info.numMorphTargets);
        // Cannot wrap, because a record smaller than needed has already been refused.
        const uint64_t stored = structSize - needed;
        if (arrays > stored && arrays - stored > rpGEOMETRYMAXUNSTOREDMORPHBYTES)
        {
            _rwErrorReport(kReadFunction, 0, E_RW_READ,
                           "%d morph targets of %d vertices need %llu bytes, the record holds %llu",
                           static_cast<int>(info.numMorphTargets), static_cast<int>(nv),
                           static_cast<unsigned long long>(arrays), static_cast<unsigned long long>(stored));
            return nullptr;
        }
    }
    // Payload bytes not yet consumed; what is left after the last morph target is skipped to reach
    // the material list.
    RwUInt32 remaining = structSize - kHeadSize;

    // Triangles are stored only with vertices: a geometry without vertices
    // gets none (their every index would be out of range), whatever count
    // its head claims.
    RpGeometry* geometry = RpGeometryCreate(nv, vertexData ? nt : 0, info.format);
    if (geometry == nullptr)
        return nullptr;
    RpGeometrySetSurfaceProperties(geometry, &info.surfaceProps);
    // The new geometry already has one morph target, so a count of 3 adds 2.
    if (info.numMorphTargets > 1 && RpGeometryAddMorphTargets(geometry, info.numMorphTargets - 1) < 0)
        return Fail(geometry);

    if (vertexData)
    {
        if (info.format & rpGEOMETRYPRELIT)
        {
            // Colours are read as plain bytes, four per vertex, while coordinates and vectors go
            // through the stream's real-number reader.
            if (ChunkReadBytes(kReadFunction, stream, RpGeometryGetPreLightColors(geometry),
                               4 * RwUInt32(nv)) == nullptr)
                return Fail(geometry);
            remaining -= 4 * RwUInt32(nv);
        }
        for (RwInt32 set = 1; set <= sets; ++set)
        {
            // Sets are numbered from 1 in this call. Each vertex has two reals in a set, hence 8
            // bytes.
            auto* coords = reinterpret_cast<RwReal*>(RpGeometryGetVertexTexCoords(geometry, set));
            if (RwStreamReadReal(stream, coords, 8 * RwUInt32(nv)) == nullptr)
                return Fail(geometry);
            remaining -= 8 * RwUInt32(nv);
        }
        RpTriangle* triangles = RpGeometryGetTriangles(geometry);
        for (RwInt32 i = 0; i < nt; ++i)
        {
            RwUInt32 words[2];
            if (RwStreamReadUInt32(stream, words, sizeof words) == nullptr)
                return Fail(geometry);
            RpTriangle& triangle = triangles[i];
            // Two words hold four 16-bit values, high half first: vertices 1, 2, 3 with material 4
            // are 0x00010002 and 0x00030004.
            triangle.vertIndex[0] = static_cast<RwUInt16>(words[0] >> 16);
            triangle.vertIndex[1] = static_cast<RwUInt16>(words[0]);
            triangle.vertIndex[2] = static_cast<RwUInt16>(words[1] >> 16);
            triangle.matIndex = static_cast<RwUInt16>(words[1]);
            for (RwUInt16 index : triangle.vertIndex)
            {
                // Refused at once, before anything can use the index. The material slot has to
                // wait until the material list has been read.
                if (index >= nv)
                    return FailWith(geometry, "triangle names a vertex beyond the geometry's");
            }
        }
        remaining -= 8 * RwUInt32(nt);
    }

    for (RwInt32 m = 0; m < info.numMorphTargets; ++m)
    {
        RwUInt8 record[kMorphRecordSize];
        if (ChunkReadBytes(kReadFunction, stream, record, sizeof record) == nullptr)
            return Fail(geometry);
        remaining -= kMorphRecordSize;
        RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, m);
        RwSphere sphere = {{ChunkGetReal(record), ChunkGetReal(record + 4), ChunkGetReal(record + 8)},
                           ChunkGetReal(record + 12)};
        RpMorphTargetSetBoundingSphere(target, &sphere);
        bool positions = ChunkGetU32(record + 16) != 0;
        bool normals = ChunkGetU32(record + 20) != 0;
        // With no vertices there is nothing to read, so the presence words are ignored rather than
        // refused.
        if ((positions || normals) && nv > 0)
        {
            // A native geometry has no arrays in this record, and normals can be read only where
            // the target has an array for them; otherwise the read below would write through a
            // null pointer.
            if (native || (normals && RpMorphTargetGetVertexNormals(target) == nullptr))
                return FailWith(geometry, "morph target holds arrays the geometry does not have");
            RwUInt32 bytes = 12 * RwUInt32(nv) * ((positions ? 1 : 0) + (normals ? 1 : 0));
            if (bytes > remaining)
                return FailWith(geometry, "morph target arrays overrun the record");
            // Positions come before normals, as in the writer, and the || stops at the first read
            // that fails.
            if ((positions && RwStreamReadReal(stream, &RpMorphTargetGetVertices(target)->x,
                                               12 * RwUInt32(nv)) == nullptr) ||
                (normals && RwStreamReadReal(stream, &RpMorphTargetGetVertexNormals(target)->x,
                                             12 * RwUInt32(nv)) == nullptr))
                return Fail(geometry);
            remaining -= bytes;
        }
    }
    if (remaining > 0 && RwStreamSkip(stream, remaining) == nullptr)
        return Fail(geometry);

    if (!ChunkFindVersioned(kReadFunction, stream, rwID_MATERIALLIST, nullptr))
        return Fail(geometry);
    // The geometry's coefficients act as defaults while its materials are read. They are cleared
    // before the result is tested, so a failed list does not leave them in force for the next
    // material read.
    _rpMaterialSetDefaultSurfaceProperties(&info.surfaceProps);
    RpMaterialList* list = _rpMaterialListStreamRead(stream, &geometry->matList);
    _rpMaterialSetDefaultSurfaceProperties(nullptr);
    if (list == nullptr)
        return Fail(geometry);
    if (vertexData)
    {
        const RpTriangle* triangles = RpGeometryGetTriangles(geometry);
        // The slots kept from the triangle records can be checked only now that the list's length
        // is known.
        RwInt32 materials = _rpMaterialListGetNumMaterials(&geometry->matList);
        for (RwInt32 i = 0; i < nt; ++i)
        {
            if (triangles[i].matIndex >= materials)
                return FailWith(geometry, "triangle names a material slot beyond the list");
        }
    }

    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSGEOMETRY), stream, geometry) ==
        nullptr)
        return Fail(geometry);
    // Comes after triangles, materials and plug-in data are all in place; a failure here still
    // destroys the geometry.
    if (RpGeometryUnlock(geometry) == nullptr)
        return Fail(geometry);
    // Starts as true so that a geometry without vertex data, which skips the check, produces no
    // message.
    RwBool sorted = 1;
    // The check's work space not given means memory ran out: the read fails
    // as any other allocation's failure fails it.
    if (vertexData && RpGeometryIsCorrectlySorted(geometry, &sorted) == nullptr)
        return Fail(geometry);
    if (!sorted)
    {
        char text[160];
        snprintf(text, sizeof text, "E_RX_MESHES_RANGES_OVERLAP (0x%08x): stream %p (%s)",
                 static_cast<unsigned>(E_RX_MESHES_RANGES_OVERLAP), static_cast<void*>(stream),
                 StreamKindName(_rwStreamGetType(stream)));
        RwDebugMessageSend(rwDEBUGERROR, nullptr, 0, kReadFunction, text);
    }
    return geometry;
}

// Must count exactly what RpGeometryStreamWrite puts into the STRUCT. Four vertices, two
// triangles, one set, no colours and one target with positions only give 28 + 8 * (4 + 2) + 24 +
// 48 = 148.
RwInt32 GeometryStreamGetSizeActual(const RpGeometry* geometry)
{
    RwInt32 size = static_cast<RwInt32>(kHeadSize);
    const RwInt32 nv = geometry->numVertices;
    if (HasVertexData(geometry))
    {
        if (geometry->flags & rpGEOMETRYPRELIT)
            size += 4 * nv;
        size += 8 * (geometry->numTexCoordSets * nv + geometry->numTriangles);
    }
    for (RwInt32 m = 0; m < geometry->numMorphTargets; ++m)
    {
        size += static_cast<RwInt32>(kMorphRecordSize);
        // Without vertex data a target is just its 24-byte record, matching the null array
        // pointers in the writer.
        if (!HasVertexData(geometry))
            continue;
        const RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, m);
        if (RpMorphTargetGetVertices(target))
            size += 12 * nv;
        if (RpMorphTargetGetVertexNormals(target))
            size += 12 * nv;
    }
    return size;
}

// Payload of the GEOMETRY chunk without its own header, which an enclosing chunk must add. The
// three headers counted belong to the STRUCT, the material list and the extension.
RwInt32 RpGeometryStreamGetSize(const RpGeometry* geometry)
{
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE) + GeometryStreamGetSizeActual(geometry) +
           static_cast<RwInt32>(rwCHUNKHEADERSIZE) + _rpMaterialListStreamGetSize(&geometry->matList) +
           static_cast<RwInt32>(rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSGEOMETRY), geometry);
}

const RpGeometry* RpGeometryStreamWrite(const RpGeometry* geometry, RwStream* stream)
{
    const RwInt32 nv = geometry->numVertices;
    // The set count replaces whatever the flags hold in that field: 2 sets put 0x00020000 there.
    // The shift binds tighter than the &, so the count is moved first and then masked.
    const RwUInt32 format =
        (geometry->flags & ~rpGEOMETRYTEXCOORDSETSMASK) |
        (static_cast<RwUInt32>(geometry->numTexCoordSets) << 16 & rpGEOMETRYTEXCOORDSETSMASK);
    RwUInt8 head[kHeadSize];
    ChunkPutU32(head, format);
    // Written even when no triangles follow; the reader ignores the count for a native or empty
    // geometry.
    ChunkPutU32(head + 4, static_cast<RwUInt32>(geometry->numTriangles));
    ChunkPutU32(head + 8, static_cast<RwUInt32>(nv));
    ChunkPutU32(head + 12, static_cast<RwUInt32>(geometry->numMorphTargets));
    ChunkPutReal(head + 16, geometry->surfaceProps.ambient);
    ChunkPutReal(head + 20, geometry->surfaceProps.specular);
    ChunkPutReal(head + 24, geometry->surfaceProps.diffuse);
    // Both sizes are worked out before the first byte goes out, so no header has to be patched
    // later. A failure stops the writing and leaves in the stream what was already written.
    if (RwStreamWriteChunkHeader(stream, rwID_GEOMETRY,
                                 static_cast<RwUInt32>(RpGeometryStreamGetSize(geometry))) == nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT,
                                 static_cast<RwUInt32>(GeometryStreamGetSizeActual(geometry))) == nullptr ||
        RwStreamWrite(stream, head, kHeadSize) == nullptr)
        return nullptr;
    if (HasVertexData(geometry))
    {
        if ((geometry->flags & rpGEOMETRYPRELIT) &&
            RwStreamWrite(stream, RpGeometryGetPreLightColors(geometry), 4 * RwUInt32(nv)) == nullptr)
            return nullptr;
        for (RwInt32 set = 1; set <= geometry->numTexCoordSets; ++set)
        {
            const auto* coords = reinterpret_cast<const RwReal*>(RpGeometryGetVertexTexCoords(geometry, set));
            if (RwStreamWriteReal(stream, coords, 8 * RwUInt32(nv)) == nullptr)
                return nullptr;
        }
        const RpTriangle* triangles = RpGeometryGetTriangles(geometry);
        for (RwInt32 i = 0; i < geometry->numTriangles; ++i)
        {
            const RpTriangle& t = triangles[i];
            // Packs in the order the reader unpacks. Each high half is widened to unsigned 32 bits
            // before the shift, so an index of 0x8000 or more does not reach a sign bit.
            RwUInt32 words[2] = {RwUInt32{t.vertIndex[0]} << 16 | t.vertIndex[1],
                                 RwUInt32{t.vertIndex[2]} << 16 | t.matIndex};
            if (RwStreamWriteUInt32(stream, words, sizeof words) == nullptr)
                return nullptr;
        }
    }
    for (RwInt32 m = 0; m < geometry->numMorphTargets; ++m)
    {
        const RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, m);
        const RwSphere* sphere = RpMorphTargetGetBoundingSphere(target);
        // Null for a native or empty geometry, which makes both presence words 0. The reader
        // refuses a native geometry with vertices whose presence words are set.
        const RwV3d* positions = HasVertexData(geometry) ? RpMorphTargetGetVertices(target) : nullptr;
        const RwV3d* normals = HasVertexData(geometry) ? RpMorphTargetGetVertexNormals(target) : nullptr;
        RwUInt8 record[kMorphRecordSize];
        ChunkPutReal(record, sphere->center.x);
        ChunkPutReal(record + 4, sphere->center.y);
        ChunkPutReal(record + 8, sphere->center.z);
        ChunkPutReal(record + 12, sphere->radius);
        ChunkPutU32(record + 16, positions ? 1 : 0);
        ChunkPutU32(record + 20, normals ? 1 : 0);
        if (RwStreamWrite(stream, record, sizeof record) == nullptr ||
            (positions && RwStreamWriteReal(stream, &positions->x, 12 * RwUInt32(nv)) == nullptr) ||
            (normals && RwStreamWriteReal(stream, &normals->x, 12 * RwUInt32(nv)) == nullptr))
            return nullptr;
    }
    if (_rpMaterialListStreamWrite(&geometry->matList, stream) == nullptr ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSGEOMETRY), stream, geometry) ==
            nullptr)
        return nullptr;
    return geometry;
}
