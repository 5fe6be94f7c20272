/*
 * Checks that geometries and materials survive being written to and read from chunk streams, and
 * that damaged input is refused without leaking. The helpers build a small triangle geometry,
 * write it to bytes and read it back, while other tests assemble chunks by hand to reach forms the
 * writer is not asked for here. Offsets into written bytes count from the GEOMETRY header: 12
 * bytes for it, 12 for the STRUCT header, so the record starts at 24. Readers are called with the
 * stream already past the outer header, which is why a find call comes first or the hand-built
 * bytes begin at STRUCT. Failure tests compare the live allocation count around the read.
 */
#include "assets/geometry_stream.h"

#include <cstring>

#include "assets/chunk_stream.h"
#include "assets/material_stream.h"
#include "assets/mesh_stream.h"
#include "platform/kit/rw_draw.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// The caller owns the returned material and must destroy it, also after appending it to a list.
// The three coefficients differ for the ambient values used here, so swapped fields would show up
// in a comparison.
RpMaterial* MakeMaterial(RwUInt8 red, RwReal ambient)
{
    RpMaterial* material = RpMaterialCreate();
    RwRGBA color = {red, 0, 0, 128};
    RpMaterialSetColor(material, &color);
    RwSurfaceProperties props = {ambient, 0.25f, 0.75f};
    RpMaterialSetSurfaceProperties(material, &props);
    return material;
}

// Three vertices, one triangle (vertices 2, 1, 0 in material slot 1), two
// materials, with the arrays the flags ask for filled with distinct values.
RpGeometry* MakeTriangle(RwUInt32 flags, RwInt32 morphTargets = 1)
{
    // The new geometry starts locked with one morph target, so only the extra targets are added
    // below, and the arrays can be filled before the unlock.
    RpGeometry* geometry = RpGeometryCreate(3, 1, flags);
    if (morphTargets > 1)
        RpGeometryAddMorphTargets(geometry, morphTargets - 1);
    RwSurfaceProperties props = {0.5f, 0.0f, 0.8f};
    RpGeometrySetSurfaceProperties(geometry, &props);
    for (RwInt32 m = 0; m < morphTargets; ++m)
    {
        RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, m);
        for (int v = 0; v < 3; ++v)
        {
            // The x coordinate carries the vertex number and y the target number, so vertex 2 of
            // target 1 is (2, 1, 1.5). Data landing in the wrong vertex or target changes the
            // bytes.
            RpMorphTargetGetVertices(target)[v] = {float(v), float(m), 1.5f};
            if (RwV3d* normals = RpMorphTargetGetVertexNormals(target))
                normals[v] = {0, 1, float(v)};
        }
        // The radius grows with the target, 4 for the first and 5 for the second, which tells the
        // spheres apart.
        RwSphere sphere = {{1, 2, 3}, 4.0f + m};
        RpMorphTargetSetBoundingSphere(target, &sphere);
    }
    // Texture coordinate sets are numbered from 1 in this API, so the loop runs up to and
    // including the count.
    for (RwInt32 set = 1; set <= RpGeometryGetNumTexCoordSets(geometry); ++set)
    {
        for (int v = 0; v < 3; ++v)
            RpGeometryGetVertexTexCoords(geometry, set)[v] = {0.25f * v, float(set)};
    }
    if (RwRGBA* colors = RpGeometryGetPreLightColors(geometry))
    {
        for (int v = 0; v < 3; ++v)
            colors[v] = {RwUInt8(10 * v), 20, 30, 255};
    }
    RpTriangle& triangle = RpGeometryGetTriangles(geometry)[0];
    // The descending order 2, 1, 0 makes the place of each index in the stored words visible,
    // which three equal or symmetric values would not.
    triangle.vertIndex[0] = 2;
    triangle.vertIndex[1] = 1;
    triangle.vertIndex[2] = 0;
    triangle.matIndex = 1;
    // Slot 0 gets red 100 and slot 1 red 101. Both must be in the list before the unlock, because
    // building the meshes turns the triangle's slot 1 into a material.
    for (RwUInt8 i = 0; i < 2; ++i)
    {
        RpMaterial* material = MakeMaterial(static_cast<RwUInt8>(100 + i), 0.1f * (i + 1));
        _rpMaterialListAppendMaterial(&geometry->matList, material);
        // The list holds its own reference after the append, so this drops just the one from
        // MakeMaterial.
        RpMaterialDestroy(material);
    }
    // Unlocking builds the mesh header from the triangles. The writer's bin mesh and the mesh
    // comparison in ExpectSameGeometry both depend on it.
    RpGeometryUnlock(geometry);
    return geometry;
}

// Returns the whole chunk, header included. The check is an EXPECT because the ASSERT macros
// return without a value and cannot be used in a function that returns one.
std::vector<uint8_t> WriteGeometry(const RpGeometry* geometry)
{
    WriteStream out;
    EXPECT_NE(RpGeometryStreamWrite(geometry, out), nullptr);
    return out.Finish();
}

// Gives null both when no GEOMETRY chunk is found and when its content is refused, so a caller
// cannot tell the two apart. A non-null result belongs to the caller.
RpGeometry* ReadGeometry(const std::vector<uint8_t>& bytes)
{
    ReadStream in(bytes);
    if (!RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr))
        return nullptr;
    return RpGeometryStreamRead(in);
}

// Compares contents, not pointers, and needs a want that has been unlocked, since its mesh header
// is read unchecked. A failed ASSERT leaves this function but not the calling test, which goes on
// to its cleanup.
void ExpectSameGeometry(const RpGeometry* want, const RpGeometry* got)
{
    const RwInt32 nv = want->numVertices;
    EXPECT_EQ(RpGeometryGetFlags(got), RpGeometryGetFlags(want));
    EXPECT_EQ(got->numTexCoordSets, want->numTexCoordSets);
    // The counts are asserted before the arrays are compared, because the memcmp lengths come from
    // want and would run past shorter arrays in got.
    ASSERT_EQ(got->numVertices, nv);
    ASSERT_EQ(got->numTriangles, want->numTriangles);
    ASSERT_EQ(got->numMorphTargets, want->numMorphTargets);
    EXPECT_EQ(memcmp(&got->surfaceProps, &want->surfaceProps, sizeof got->surfaceProps), 0);
    if (want->preLitLum)
    {
        // Four bytes per vertex, one RwRGBA. The texture coordinates below take 8 bytes per
        // vertex, and positions and normals 12.
        EXPECT_EQ(memcmp(got->preLitLum, want->preLitLum, 4 * nv), 0);
    }
    for (RwInt32 set = 1; set <= want->numTexCoordSets; ++set)
        EXPECT_EQ(
            memcmp(RpGeometryGetVertexTexCoords(got, set), RpGeometryGetVertexTexCoords(want, set), 8 * nv),
            0);
    EXPECT_EQ(memcmp(got->triangles, want->triangles, sizeof(RpTriangle) * want->numTriangles), 0);
    for (RwInt32 m = 0; m < want->numMorphTargets; ++m)
    {
        const RpMorphTarget* a = RpGeometryGetMorphTarget(want, m);
        const RpMorphTarget* b = RpGeometryGetMorphTarget(got, m);
        EXPECT_EQ(
            memcmp(RpMorphTargetGetBoundingSphere(a), RpMorphTargetGetBoundingSphere(b), sizeof(RwSphere)),
            0);
        EXPECT_EQ(memcmp(RpMorphTargetGetVertices(a), RpMorphTargetGetVertices(b), 12 * nv), 0);
        if (RpMorphTargetGetVertexNormals(a))
        {
            EXPECT_EQ(memcmp(RpMorphTargetGetVertexNormals(a), RpMorphTargetGetVertexNormals(b), 12 * nv), 0);
        }
    }
    ASSERT_EQ(RpGeometryGetNumMaterials(got), RpGeometryGetNumMaterials(want));
    for (RwInt32 i = 0; i < RpGeometryGetNumMaterials(want); ++i)
    {
        const RpMaterial* a = RpGeometryGetMaterial(want, i);
        const RpMaterial* b = RpGeometryGetMaterial(got, i);
        EXPECT_EQ(memcmp(RpMaterialGetColor(a), RpMaterialGetColor(b), sizeof(RwRGBA)), 0);
        EXPECT_EQ(memcmp(RpMaterialGetSurfaceProperties(a), RpMaterialGetSurfaceProperties(b),
                         sizeof(RwSurfaceProperties)),
                  0);
    }
    const RpMeshHeader* ma = RpGeometryGetMesh(want);
    const RpMeshHeader* mb = RpGeometryGetMesh(got);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->flags, ma->flags);
    ASSERT_EQ(mb->numMeshes, ma->numMeshes);
    EXPECT_EQ(mb->totalIndicesInMesh, ma->totalIndicesInMesh);
    for (RwUInt32 m = 0; m < ma->numMeshes; ++m)
    {
        const RpMesh& a = RpMeshHeaderGetMeshes(ma)[m];
        const RpMesh& b = RpMeshHeaderGetMeshes(mb)[m];
        // Equal index counts are required first, since the next comparison takes its length from
        // a, at 2 bytes per index.
        ASSERT_EQ(b.numIndices, a.numIndices);
        EXPECT_EQ(memcmp(b.indices, a.indices, 2 * a.numIndices), 0);
        // The two geometries own different material objects, so the meshes are matched by the slot
        // their material has in its own list.
        EXPECT_EQ(_rpMaterialListFindMaterialIndex(&got->matList, b.material),
                  _rpMaterialListFindMaterialIndex(&want->matList, a.material));
    }
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class AssetsGeometryStreamTest : public AssetEngineTest
{
};

TEST_F(AssetsGeometryStreamTest, GeometriesRoundTripFieldByField)
{
    const RwUInt32 kPositions = rpGEOMETRYPOSITIONS;
    // Each row turns on different optional arrays. The number of texture coordinate sets can be
    // given by the textured flags or directly in the bits from 16 up, as the row with eight sets
    // does.
    const struct
    {
        const char* name;
        RwUInt32 flags;
        RwInt32 morphTargets;
    } cases[] = {
        {"plain", kPositions, 1},
        {"lit", kPositions | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT, 1},
        {"prelit textured",
         kPositions | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED | rpGEOMETRYMODULATEMATERIALCOLOR, 1},
        {"two sets, three targets", kPositions | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED2, 3},
        {"eight sets", kPositions | (8u << 16), 1},
        {"strips", kPositions | rpGEOMETRYTRISTRIP | rpGEOMETRYTEXTURED, 1},
    };
    for (const auto& c : cases)
    {
        // Adds the row's name to failures inside the helpers, whose own messages do not say which
        // case was running.
        SCOPED_TRACE(c.name);
        RpGeometry* geometry = MakeTriangle(c.flags, c.morphTargets);
        ASSERT_NE(geometry, nullptr);
        std::vector<uint8_t> bytes = WriteGeometry(geometry);
        // The reported stream size leaves out the geometry's own 12-byte header, so the file is
        // that much longer.
        EXPECT_EQ(bytes.size(), 12u + RpGeometryStreamGetSize(geometry));
        RpGeometry* back = ReadGeometry(bytes);
        ASSERT_NE(back, nullptr);
        ExpectSameGeometry(geometry, back);
        RpGeometryDestroy(back);
        RpGeometryDestroy(geometry);
    }
}

TEST_F(AssetsGeometryStreamTest, SmallGeometryBytesMatchTheLayout)
{
    RpGeometry* geometry =
        MakeTriangle(rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
    // Record: head 28, colours 4 x 3, one uv set 8 x 3, one triangle 8, one
    // morph target 24 + positions 36 + normals 36.
    const int record = 28 + 12 + 24 + 8 + 24 + 36 + 36;
    // This size is the STRUCT payload alone: 28 + 12 + 24 + 8 + 24 + 36 + 36 = 168 bytes, without
    // a chunk header.
    EXPECT_EQ(GeometryStreamGetSizeActual(geometry), record);
    // Material list: STRUCT 16 + 2 entries, two MATERIAL chunks of 40 + 12.
    const int materials = 16 + 8 + 2 * (12 + 52);
    // Extension: one bin mesh of one mesh with three indices.
    const int extension = 12 + 12 + 8 + 12;
    // Three 12-byte headers for the STRUCT, the material list and the extension, plus payloads of
    // 168, 152 and 44, give 400 bytes. With the outer header the file has 412.
    EXPECT_EQ(RpGeometryStreamGetSize(geometry), 12 + record + 12 + materials + 12 + extension);
    std::vector<uint8_t> bytes = WriteGeometry(geometry);
    ASSERT_EQ(bytes.size(), 12u + 12 + record + 12 + materials + 12 + extension);
    // The writer puts the number of texture coordinate sets into the format word: one set appears
    // as 1 << 16 beside the flags passed to MakeTriangle.
    EXPECT_EQ(GetU32(bytes, 24),
              (rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED) | 1u << 16);
    EXPECT_EQ(GetU32(bytes, 28), 1u); // triangles
    EXPECT_EQ(GetU32(bytes, 32), 3u); // vertices
    // The triangle follows the head, 12 bytes of colours and 24 of texture coordinates, which puts
    // it at 88.
    const size_t triangle = 24 + 28 + 12 + 24;
    // A triangle is two words. The first holds vertex 0 in its high half and vertex 1 in its low
    // half, here 2 and 1; the second holds vertex 2 and the material slot, here 0 and 1.
    EXPECT_EQ(GetU32(bytes, triangle), 0x00020001u);
    EXPECT_EQ(GetU32(bytes, triangle + 4), 0x00000001u);
    const size_t list = 24 + record;
    EXPECT_EQ(GetU32(bytes, list), rwID_MATERIALLIST);
    // The count sits after two headers, the list's and its STRUCT's. The slot after it is -1,
    // which means that this slot has a MATERIAL chunk of its own.
    EXPECT_EQ(GetU32(bytes, list + 24), 2u);
    EXPECT_EQ(GetU32(bytes, list + 28), 0xFFFFFFFFu);
    const size_t ext = list + 12 + materials;
    EXPECT_EQ(GetU32(bytes, ext), rwID_EXTENSION);
    EXPECT_EQ(GetU32(bytes, ext + 12), rwID_BINMESH);
    // The bin mesh payload: three words of head (flags, mesh count, index total), two words for
    // the mesh (index count, material slot) and three 32-bit indices, 12 + 8 + 12 = 32.
    EXPECT_EQ(GetU32(bytes, ext + 16), 32u);
    RpGeometryDestroy(geometry);
}

// Patches one little-endian word of a written geometry.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value)
{
    // The vector is taken by value, so the source stays intact and calls can be nested to change
    // several words. An offset outside the file throws from at() instead of writing past the end.
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

TEST_F(AssetsGeometryStreamTest, BadGeometriesFailWithNothingLeftBehind)
{
    RpGeometry* geometry = MakeTriangle(rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
    std::vector<uint8_t> good = WriteGeometry(geometry);
    RpGeometryDestroy(geometry);
    // Offsets in the written file: head at 24, triangle at 52, material list after the 28 + 8 + 24 + 72 byte
    // record.
    const size_t triangle = 52;
    const size_t list = 24 + 132;
    // Start of the bin mesh payload: past the list header, its 152-byte payload, the extension
    // header and the bin mesh header. The mesh count is at +4, the total at +8, the first mesh's
    // slot at +16 and its first index at +20.
    const size_t mesh = list + 12 + 16 + 8 + 2 * 64 + 12 + 12;
    // Guards the arithmetic above: if the layout moved, the patches would hit other fields and the
    // cases could fail for the wrong reason.
    ASSERT_EQ(GetU32(good, mesh - 12), rwID_BINMESH);
    // Ends right after the bin mesh header, so a payload is announced but none of it is there.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(mesh));
    // Most rows sit just past a limit: vertex 3 of 3, slot 2 of 2, nine sets where eight are
    // accepted. The slot entry ahead is slot 1 holding 1, which names itself and not an earlier
    // slot. Dropping the normals flag leaves a morph target that still says it stores normals.
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"vertex index beyond the vertices", Patched(good, triangle, 0x00030001)},
        {"material slot beyond the list", Patched(good, triangle + 4, 0x00000002)},
        {"65536 vertices", Patched(good, 32, 65536)},
        {"negative triangles", Patched(good, 28, 0xFFFFFFFF)},
        {"no morph target", Patched(good, 36, 0)},
        {"morph targets beyond the record", Patched(good, 36, 1000)},
        {"nine uv sets", Patched(good, 24, rpGEOMETRYPOSITIONS | 9u << 16)},
        {"counts beyond the record", Patched(good, 28, 1000)},
        {"normals the format lacks", Patched(good, 24, rpGEOMETRYPOSITIONS)},
        {"material list entry ahead", Patched(good, list + 32, 1)},
        {"mesh count beyond 16 bits", Patched(good, mesh + 4, 0x10000)},
        {"mesh total unlike its meshes", Patched(good, mesh + 8, 4)},
        {"mesh material beyond the list", Patched(good, mesh + 16, 2)},
        {"mesh index beyond the vertices", Patched(good, mesh + 20, 3)},
        {"cut in the extension", cut},
    };
    for (const auto& c : cases)
    {
        ReadStream in(c.file);
        // Counted after the stream is open, so whatever the stream itself holds is on both sides
        // of the comparison.
        size_t before = LiveAllocations();
        ASSERT_TRUE(RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr));
        EXPECT_EQ(RpGeometryStreamRead(in), nullptr) << c.name;
        EXPECT_EQ(LiveAllocations(), before) << c.name;
    }
}

// Counts that a record claims room for but the stream does not hold fail,
// before anything the size of the counts is reserved.
TEST_F(AssetsGeometryStreamTest, CountsBeyondTheStreamReserveNothingForThem)
{
    RpGeometry* geometry = MakeTriangle(rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
    std::vector<uint8_t> good = WriteGeometry(geometry);
    RpGeometryDestroy(geometry);
    const size_t list = 24 + 132;
    ASSERT_EQ(GetU32(good, list), rwID_MATERIALLIST);
    // The first and last rows also raise the STRUCT length, so the counts fit what the record
    // claims: 0x1FFF0000 triangles of 8 bytes are 0xFFF80000, below 0xFFFFFFF0. A check against
    // the record alone would let them pass; just the stream's real end shows that they are false.
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"triangles", Patched(Patched(good, 16, 0xFFFFFFF0u), 28, 0x1FFF0000u)},
        {"triangles of no vertices", Patched(Patched(good, 32, 0), 28, 0x1FFF0000u)},
        {"material slots", Patched(Patched(good, list + 16, 0xFFFFFFF0u), list + 24, 0x3FFFFFF0u)},
    };
    for (const auto& c : cases)
    {
        ReadStream in(c.file);
        size_t before = LiveAllocations();
        ASSERT_TRUE(RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr));
        EXPECT_EQ(RpGeometryStreamRead(in), nullptr) << c.name;
        EXPECT_EQ(LiveAllocations(), before) << c.name;
        // One MiB is far above what this small file needs and far below the gigabytes the counts
        // ask for.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20) << c.name;
        EXPECT_NE(LastError(), 0) << c.name;
    }
}

// A slot table longer than a stream of unknown size fails on the short read
// before the slots are reserved.
TEST_F(AssetsGeometryStreamTest, MaterialSlotsAreReservedOnlyOnceTheirTableIsRead)
{
    // The struct claims room for all slots; two follow.
    const std::vector<uint8_t> bytes =
        Bytes().Header(rwID_STRUCT, 0xFFFFFFF0u).I32(0x3FFFFFF0).I32(-1).I32(-1).Data();
    // The read position lives outside the callback, which gets at it through the source struct
    // because a captureless lambda is needed to convert to a plain function pointer.
    size_t offset = 0;
    RwStreamCustom custom = {};
    struct CSource
    {
        const std::vector<uint8_t>* bytes;
        size_t* offset;
    } source = {&bytes, &offset};
    custom.data = &source;
    custom.sfnclose = [](void*) -> RwBool { return true; };
    custom.sfnread = [](void* data, void* buffer, RwUInt32 length) -> RwUInt32
    {
        auto* src = static_cast<CSource*>(data);
        // Hands out what is left when more is asked for, so the end of the data shows up as a
        // short count and not as an error. After the STRUCT header the reader can get 12 bytes:
        // the count and two slots.
        const size_t left = src->bytes->size() - *src->offset;
        const size_t n = length < left ? length : left;
        memcpy(buffer, src->bytes->data() + *src->offset, n);
        *src->offset += n;
        return static_cast<RwUInt32>(n);
    };
    size_t before = LiveAllocations();
    RwStream* stream = RwStreamOpen(rwSTREAMCUSTOM, rwSTREAMREAD, &custom);
    ASSERT_NE(stream, nullptr);
    RpMaterialList list;
    // The list reader starts at the list's STRUCT, so no MATERIALLIST header is in the bytes.
    EXPECT_EQ(_rpMaterialListStreamRead(stream, &list), nullptr);
    RwStreamClose(stream, nullptr);
    EXPECT_EQ(LiveAllocations(), before);
    // A table of 0x3FFFFFF0 slots would take almost 4 GiB at 4 bytes each, so an early reservation
    // would break this limit.
    EXPECT_LT(LargestAllocation(), size_t{1} << 20);
    EXPECT_NE(LastError(), 0);
}

TEST_F(AssetsGeometryStreamTest, MaterialListSharesSlotsAndDefaultsCoefficients)
{
    // Slots -1, 0, -1: two MATERIAL chunks, slot 1 shares slot 0's material.
    // The first material has a 16-byte STRUCT and takes the defaults.
    Bytes first;
    // This STRUCT stops after flags, colour and two words, with no room for the three surface
    // coefficients that the second material stores.
    first.Chunk(rwID_STRUCT, Bytes().U32(0).U8(255).U8(0).U8(0).U8(128).U32(0).U32(0))
        .Header(rwID_EXTENSION, 0);
    Bytes second;
    second.Chunk(rwID_STRUCT, Bytes().U32(0).U32(0xFFFFFFFF).U32(0).U32(0).F32(0.3f).F32(0.2f).F32(0.1f))
        .Header(rwID_EXTENSION, 0);
    Bytes file;
    file.Chunk(rwID_STRUCT, Bytes().I32(3).I32(-1).I32(0).I32(-1))
        .Chunk(rwID_MATERIAL, first)
        .Chunk(rwID_MATERIAL, second);
    ReadStream in(file.Data());
    RpMaterialList list;
    RwSurfaceProperties geometryProps = {0.2f, 0.0f, 0.8f};
    // Stands in for a geometry read, whose surface properties become the fallback for materials
    // without their own. It must be set before the list is read.
    _rpMaterialSetDefaultSurfaceProperties(&geometryProps);
    ASSERT_NE(_rpMaterialListStreamRead(in, &list), nullptr);
    // Clears the fallback so that the separate read at the end sees the built-in values, where
    // ambient is 1 and not 0.2.
    _rpMaterialSetDefaultSurfaceProperties(nullptr);
    ASSERT_EQ(_rpMaterialListGetNumMaterials(&list), 3);
    RpMaterial* shared = _rpMaterialListGetMaterial(&list, 0);
    EXPECT_EQ(_rpMaterialListGetMaterial(&list, 1), shared);
    // One reference for each of the two slots that name the material.
    EXPECT_EQ(shared->refCount, 2);
    EXPECT_EQ(RpMaterialGetColor(shared)->red, 255);
    EXPECT_EQ(RpMaterialGetColor(shared)->alpha, 128);
    EXPECT_EQ(RpMaterialGetSurfaceProperties(shared)->ambient, 0.2f);
    EXPECT_EQ(RpMaterialGetSurfaceProperties(shared)->diffuse, 0.8f);
    // Slot 2 takes the second MATERIAL chunk, since slot 1 used none; its stored coefficients win
    // over the fallback.
    EXPECT_EQ(RpMaterialGetSurfaceProperties(_rpMaterialListGetMaterial(&list, 2))->ambient, 0.3f);
    _rpMaterialListDeinitialize(&list);

    ReadStream alone(first.Data());
    RpMaterial* material = RpMaterialStreamRead(alone);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(RpMaterialGetSurfaceProperties(material)->ambient, 1.0f);
    RpMaterialDestroy(material);
}

TEST_F(AssetsGeometryStreamTest, MissingTextureLeavesTheMaterialUntextured)
{
    Bytes texture;
    texture.Chunk(rwID_STRUCT, Bytes().U32(0x1102))
        .Chunk(rwID_STRING, Bytes().Text("gone").Zeros(4))
        .Chunk(rwID_STRING, Bytes().Zeros(4))
        .Header(rwID_EXTENSION, 0);
    Bytes material;
    // The 1 after the unused word says that a TEXTURE chunk follows the STRUCT.
    material.Chunk(rwID_STRUCT, Bytes().U32(0).U32(0xFFFFFFFF).U32(0).U32(1).F32(1).F32(1).F32(1))
        .Chunk(rwID_TEXTURE, texture)
        .Header(rwID_EXTENSION, 0);
    ReadStream in(material.Data());
    RpMaterial* read = RpMaterialStreamRead(in);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RpMaterialGetTexture(read), nullptr);
    // The TEXTURE chunk must be consumed in full even though its texture is not found, or whatever
    // follows the material would be read from the wrong place.
    EXPECT_EQ(_rwStreamGetPosition(in), material.Size());
    RpMaterialDestroy(read);
}

TEST_F(AssetsGeometryStreamTest, TexturedMaterialRoundTripsThroughTheCurrentDictionary)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexture* texture = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(texture, "court");
    RwTexDictionaryAddTexture(dict, texture);
    // The reader looks textures up by name in the current dictionary, so this has to be done
    // before the material is read.
    RwTexDictionarySetCurrent(dict);
    RpMaterial* material = MakeMaterial(7, 0.5f);
    RpMaterialSetTexture(material, texture);
    // STRUCT 40, then the texture: header 12, STRUCT 16, name 20, mask 16, extension 12; then the
    // material's extension 12. The name takes 20 because "court" and its terminator are padded
    // from 6 to 8 bytes after a 12-byte header. The total is 128.
    EXPECT_EQ(RpMaterialStreamGetSize(material), 40 + (12 + 16 + 20 + 16 + 12) + 12);
    WriteStream out;
    ASSERT_NE(RpMaterialStreamWrite(material, out), nullptr);
    std::vector<uint8_t> bytes = out.Finish();
    ReadStream in(bytes);
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_MATERIAL, nullptr, nullptr));
    RpMaterial* back = RpMaterialStreamRead(in);
    ASSERT_NE(back, nullptr);
    // The same pointer, not an equal copy: the read shares the dictionary's texture.
    EXPECT_EQ(RpMaterialGetTexture(back), texture);
    EXPECT_EQ(RpMaterialGetColor(back)->red, 7);
    RpMaterialDestroy(back);
    RpMaterialDestroy(material);
    // The dictionary stops being current before it is destroyed, so no later lookup reaches freed
    // memory. Both materials have let go of the texture by then.
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(dict);
}

// A native geometry of six vertices with two meshes: 3 indices and 2
// vertices of stride 12, then 6 indices and 4 vertices of stride 16; its
// extension ends with a sub-chunk nobody reads.
struct NativeFile
{
    Bytes file;
    uint32_t dataSize; // the native data the reader keeps
    size_t platform;   // offset of the native STRUCT's platform ID
};

NativeFile NativeGeometryFile()
{
    Bytes block;
    block.U16(1).U16(2);
    // Stride, vertex count and index count of each mesh. The counts add up to the 6 vertices and 9
    // indices given in the geometry record and the bin mesh.
    const uint32_t meshes[2][3] = {{12, 2, 3}, {16, 4, 6}};
    for (const auto& m : meshes)
        block.U32(0)
            .U32(m[0])
            .U32(m[1])
            .U32(m[2])
            .U32(0)
            .U32(0x112)
            .U32(4)
            .U32(0)
            .U32(0)
            .U32(0)
            .U8(0)
            .U8(0)
            .U8(0)
            .U8(0);
    Bytes raw;
    // For each mesh 2 bytes per index, then its vertices: 6 + 24 = 30 bytes, then 12 + 64 = 76,
    // together 106.
    raw.Zeros(2 * 3 + 12 * 2).Zeros(2 * 6 + 16 * 4);
    Bytes native;
    native.Chunk(rwID_STRUCT, Bytes().U32(8).U32(block.Size()).Append(block).Append(raw));
    Bytes mesh;
    // Flags, two meshes, nine indices in total, then an index count and a slot for each mesh. No
    // indices follow, since a native geometry keeps them in its native data.
    mesh.U32(0).U32(2).U32(9).U32(3).U32(0).U32(6).U32(0);
    Bytes extension;
    extension.Chunk(rwID_BINMESH, mesh).Chunk(rwID_NATIVEDATA, native).Chunk(0x0ABCDE, Bytes().U32(1));
    Bytes material;
    material.Chunk(rwID_STRUCT, Bytes().U32(0).U32(0xFFFFFFFF).U32(0).U32(0).F32(1).F32(1).F32(1))
        .Header(rwID_EXTENSION, 0);
    Bytes geometryStruct;
    // Three triangles, six vertices, one morph target. The target below has a sphere and two zero
    // flags, so the record is 28 + 24 = 52 bytes.
    geometryStruct.U32(rpGEOMETRYNATIVE | rpGEOMETRYPOSITIONS).U32(3).U32(6).U32(1).F32(1).F32(0).F32(1);
    geometryStruct.F32(0).F32(0).F32(0).F32(1).U32(0).U32(0);
    Bytes file;
    file.Chunk(rwID_STRUCT, geometryStruct)
        .Chunk(rwID_MATERIALLIST,
               Bytes().Chunk(rwID_STRUCT, Bytes().U32(1).I32(-1)).Chunk(rwID_MATERIAL, material))
        .Chunk(rwID_EXTENSION, extension);
    // The kept data is the size word, the 92-byte block and 106 raw bytes, 202 in all, without the
    // platform word. For the platform offset, the last sub-chunk takes 16 bytes after the native
    // payload and the platform word is 12 bytes into it, hence 16 - 12 = 4.
    return {file, 4 + block.Size() + raw.Size(), file.Size() - native.Size() - 4};
}

TEST_F(AssetsGeometryStreamTest, NativeGeometryKeepsItsNativeData)
{
    NativeFile native = NativeGeometryFile();
    const Bytes& file = native.file;
    {
        ReadStream in(file.Data());
        RpGeometry* geometry = RpGeometryStreamRead(in);
        ASSERT_NE(geometry, nullptr);
        // Reaching the end shows that the unknown last sub-chunk was skipped.
        EXPECT_EQ(_rwStreamGetPosition(in), file.Size());
        ASSERT_NE(geometry->nativeData, nullptr);
        EXPECT_EQ(geometry->nativeData->size, native.dataSize);
        EXPECT_EQ(RpGeometryGetMesh(geometry)->numMeshes, 2);
        EXPECT_EQ(RpMeshHeaderGetMeshes(RpGeometryGetMesh(geometry))[1].indices, nullptr);
        EXPECT_EQ(GeometryStreamGetSizeActual(geometry), 52);

        std::vector<uint8_t> bytes = WriteGeometry(geometry);
        RpGeometry* back = ReadGeometry(bytes);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->nativeData, nullptr);
        EXPECT_EQ(back->nativeData->size, geometry->nativeData->size);
        // The native bytes lie directly behind their header, so one past the header pointer is
        // their start.
        EXPECT_EQ(memcmp(back->nativeData + 1, geometry->nativeData + 1, geometry->nativeData->size), 0);
        RpGeometryDestroy(back);
        RpGeometryDestroy(geometry);
    }
    // Platform 9 fails the geometry.
    std::vector<uint8_t> wrong = file.Data();
    ASSERT_EQ(GetU32(wrong, native.platform), 8u);
    // Changing the low byte is enough, because the word is little-endian and holds 8.
    wrong[native.platform] = 9;
    ReadStream in(wrong);
    size_t before = LiveAllocations();
    EXPECT_EQ(RpGeometryStreamRead(in), nullptr);
    EXPECT_EQ(LiveAllocations(), before);
}

// Each stored mesh of a native geometry is a draw of its own (the null
// device records them; the GL device draws them, native_draw_gl_test).
TEST_F(AssetsGeometryStreamTest, NativeGeometryDrawsItsStoredMeshes)
{
    NativeFile native = NativeGeometryFile();
    ReadStream in(native.file.Data());
    RpGeometry* geometry = RpGeometryStreamRead(in);
    ASSERT_NE(geometry, nullptr);
    RwRaster* raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwFrame* eye = RwFrameCreate();
    RwCamera* camera = RwCameraCreate();
    RwCameraSetRaster(camera, raster);
    RwCameraSetFrame(camera, eye);
    RwCameraSetFarClipPlane(camera, 100.0f);
    RwFrame* place = RwFrameCreate();
    // Places the atomic 5 units along the camera's view axis, well inside the far plane at 100, so
    // its sphere of radius 1 is in view.
    RwV3d ahead = {0, 0, 5};
    RwFrameTranslate(place, &ahead, rwCOMBINEREPLACE);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, place);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // The atomic keeps its own reference, so the geometry lives until the atomic is destroyed.
    RpGeometryDestroy(geometry);

    kit::draw::ClearDrawRecord();
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(RpAtomicRender(atomic), atomic);
    RwCameraEndUpdate(camera);
    int count = -1;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    // Two renders of two meshes. Even records come from the first mesh with 2 vertices and 3
    // indices, odd ones from the second with 4 and 6.
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(records[i].kind, kit::draw::DrawKind::Mesh);
        EXPECT_EQ(records[i].primitive, rwPRIMTYPETRILIST);
        EXPECT_EQ(records[i].vertexCount, i % 2 == 0 ? 2 : 4);
        EXPECT_EQ(records[i].indexCount, i % 2 == 0 ? 3 : 6);
    }

    RpAtomicDestroy(atomic);
    RwFrameDestroy(place);
    RwCameraDestroy(camera);
    RwFrameDestroy(eye);
    RwRasterDestroy(raster);
}

TEST_F(AssetsGeometryStreamTest, GeometryWithoutVerticesReadsOnlyItsMorphTargets)
{
    Bytes file;
    // Two triangles are announced with zero vertices, yet no triangles, colours or texture
    // coordinates are stored: two 24-byte morph targets follow the head at once. The reader then
    // reports no triangles.
    file.Chunk(rwID_STRUCT, Bytes()
                                .U32(rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED)
                                .U32(2)
                                .U32(0)
                                .U32(2)
                                .F32(1)
                                .F32(1)
                                .F32(1)
                                .Zeros(2 * 24))
        .Chunk(rwID_MATERIALLIST, Bytes().Chunk(rwID_STRUCT, Bytes().U32(0)))
        .Header(rwID_EXTENSION, 0);
    ReadStream in(file.Data());
    RpGeometry* geometry = RpGeometryStreamRead(in);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->numMorphTargets, 2);
    EXPECT_EQ(RpGeometryGetNumTriangles(geometry), 0);
    EXPECT_EQ(_rwStreamGetPosition(in), file.Size());
    RpGeometryDestroy(geometry);
}

// A morph target stores the arrays its present flags name, or none: its
// positions and normals are then those of a new morph target. What the kit
// must give the targets beyond what the record stores is bounded.
TEST_F(AssetsGeometryStreamTest, MorphTargetsMayStoreNoArrays)
{
    const RwUInt32 format = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS;
    RpGeometry* model = MakeTriangle(format);
    const std::vector<uint8_t> written = WriteGeometry(model);
    RpGeometryDestroy(model);
    // The material list and the extension (its bin mesh of the 3 vertices).
    const size_t tail = 24 + GetU32(written, 16);
    Bytes record;
    record.U32(format).U32(1).U32(3).U32(3).F32(1).F32(1).F32(1);
    record.U32(0x00000001).U32(0x00020000); // vertices 0, 1, 2, slot 0
    // Appends one morph target: sphere, two presence flags, then the arrays they name. The value
    // goes into x and the vertex number into y, so a stored vector 2 reads (value, 2, 1).
    auto target = [&](bool positions, bool normals, float value)
    {
        record.F32(0).F32(0).F32(0).F32(2).U32(positions).U32(normals);
        for (int array = 0; array < int{positions} + int{normals}; ++array)
            for (int v = 0; v < 3; ++v)
                record.F32(value).F32(float(v)).F32(1);
    };
    target(true, false, 4.0f);
    target(false, false, 0.0f);
    target(false, true, 5.0f);
    const Bytes file = Bytes().Chunk(
        rwID_GEOMETRY, Bytes().Chunk(rwID_STRUCT, record).Raw(written.data() + tail, written.size() - tail));
    ReadStream in(file.Data());
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr));
    RpGeometry* geometry = RpGeometryStreamRead(in);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->numMorphTargets, 3);
    EXPECT_FLOAT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0))[2].x, 4.0f);
    EXPECT_FLOAT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 1))[2].y, 0.0f);
    EXPECT_FLOAT_EQ(RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(geometry, 2))[2].x, 5.0f);
    // Expects the zero of a new target. Had the stored normals been taken for positions, y would
    // be 2 here.
    EXPECT_FLOAT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 2))[2].y, 0.0f);
    EXPECT_EQ(_rwStreamGetPosition(in), file.Size());
    RpGeometryDestroy(geometry);

    // 100 targets of 60000 vertices, none stored: 72 MB from 2.4 KB of file.
    Bytes bare;
    // A position array for each target would need 100 x 60000 x 12 bytes, while the targets store
    // 24 bytes apiece.
    bare.U32(rpGEOMETRYPOSITIONS).U32(0).U32(60000).U32(100).F32(1).F32(1).F32(1).Zeros(100 * 24);
    const Bytes huge = Bytes().Chunk(
        rwID_GEOMETRY, Bytes().Chunk(rwID_STRUCT, bare).Raw(written.data() + tail, written.size() - tail));
    ReadStream hugeIn(huge.Data());
    ASSERT_TRUE(RwStreamFindChunk(hugeIn, rwID_GEOMETRY, nullptr, nullptr));
    const size_t before = LiveAllocations();
    EXPECT_EQ(RpGeometryStreamRead(hugeIn), nullptr);
    EXPECT_EQ(LiveAllocations(), before);
    EXPECT_LT(LargestAllocation(), size_t{1} << 20);
}

TEST_F(AssetsGeometryStreamTest, OverlappingMeshRangesOnlyWarn)
{
    // Two triangles over the same vertices in two material slots.
    RpGeometry* wide = RpGeometryCreate(3, 2, rpGEOMETRYPOSITIONS);
    // Both triangles cover vertices 0 to 2 but use different slots, so they end up in two meshes
    // with the same vertex range.
    RpTriangle* triangles = RpGeometryGetTriangles(wide);
    triangles[0] = {{0, 1, 2}, 0};
    triangles[1] = {{2, 1, 0}, 1};
    for (RwUInt8 i = 0; i < 2; ++i)
    {
        RpMaterial* material = MakeMaterial(i, 1);
        _rpMaterialListAppendMaterial(&wide->matList, material);
        RpMaterialDestroy(material);
    }
    RpGeometryUnlock(wide);
    std::vector<uint8_t> bytes = WriteGeometry(wide);
    RpGeometryDestroy(wide);
    RpGeometry* back = ReadGeometry(bytes);
    // The overlap must not fail the read: the geometry comes back and the finding shows up as
    // messages alone.
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(HasMessage("E_RX_MESHES_RANGES_OVERLAP (0x8000001d): stream"));
    EXPECT_TRUE(HasMessage("(rwSTREAMMEMORY)"));
    RpGeometryDestroy(back);
}

} // namespace
