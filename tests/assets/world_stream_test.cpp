/*
 * Builds world payloads byte by byte, reads them through the stream loader and checks the
 * resulting tree, the error messages and the bytes written back. WorldBuilder makes sector and
 * plane chunks from the leaves up and counts totals as it goes, so World must be called last to
 * store those totals in the record. The fixture supplies the material list, the read and write
 * calls and a three-sector payload. Good payloads are mostly checked by a byte-for-byte round
 * trip; bad ones must return null, and the live allocation count must end where it began.
 */
#include "assets/world_stream.h"

#include <array>
#include <vector>

#include "assets/chunk_stream.h"
#include "assets/material_stream.h"
#include "assets/mesh_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

using Polygon = std::array<uint16_t, 4>; // material, vertex 0, 1, 2

// The tests fill this with positional braces, so the order of the fields is part of how it is
// used. Positions, normals, colours and texture coordinates are not given here; Sector generates
// them from the vertex number.
struct SectorSpec
{
    uint32_t vertices = 0;
    std::vector<Polygon> polygons;
    // Added to a polygon's material index to reach the world's list: base 1 with polygon material
    // 0 means material 1. Indices in a BINMESH chunk are not shifted this way.
    uint32_t windowBase = 0;
    bool collision = false;
    // The payload of the sector's EXTENSION chunk, so it holds whole sub-chunks one after another,
    // or nothing.
    Bytes extension;
};

// Builds the chunks of a world whose flags are fixed per test.
class WorldBuilder
{
public:
    // The flags and the set count are not checked against each other. The count decides how many
    // arrays are written and the flags tell the loader how many to expect, so a caller has to pass
    // a matching pair.
    WorldBuilder(uint32_t flags, int texCoordSets) : m_Flags(flags), m_Sets(texCoordSets) {}

    // Returns a whole WORLDSECTOR chunk and adds its counts to the totals. The number of earlier
    // calls shapes the bounding box and the y coordinate, so the order of calls changes the bytes.
    Bytes Sector(const SectorSpec& spec)
    {
        Bytes body;
        // Polygons come before vertices in the record. BadWorldsFailAndReleaseEverything patches
        // these words at offsets 0, 4 and 8, so the two must stay in step.
        body.U32(spec.windowBase).U32(static_cast<uint32_t>(spec.polygons.size())).U32(spec.vertices);
        // The box grows with the sector number: the first spans -1 to 1 in x and the third -3 to
        // 3. That lets a test tell the sectors apart and check the world's box as their union.
        body.F32(-1.0f - m_Sectors).F32(-2.0f).F32(-3.0f).F32(1.0f + m_Sectors).F32(2.0f).F32(3.0f);
        body.U32(spec.collision ? 1 : 0).U32(0);
        // With this flag the record keeps its counts but no vertex or polygon arrays follow it.
        // The collision block below is still written.
        if (!(m_Flags & 0x01000000u))
        {
            for (uint32_t i = 0; i < spec.vertices; ++i)
                body.F32(static_cast<float>(i)).F32(0.5f * m_Sectors).F32(-static_cast<float>(i));
            if (m_Flags & 0x10)
            {
                // The extremes 127 and -128 show whether the components are read as signed bytes.
                // The fourth byte is padding that brings a normal to 4 bytes.
                for (uint32_t i = 0; i < spec.vertices; ++i)
                    body.U8(127).U8(0).U8(static_cast<uint8_t>(-128)).U8(0);
            }
            if (m_Flags & 0x08)
            {
                for (uint32_t i = 0; i < spec.vertices; ++i)
                    body.U8(static_cast<uint8_t>(i)).U8(2).U8(3).U8(255);
            }
            // The sets are stored one after another, not interleaved by vertex. Set 1, vertex 2
            // gets u = 0.25 * 1 and v = 2 / 8, both 0.25, which the first test looks up.
            for (int set = 0; set < m_Sets; ++set)
            {
                for (uint32_t i = 0; i < spec.vertices; ++i)
                    body.F32(0.25f * static_cast<float>(set)).F32(static_cast<float>(i) / 8.0f);
            }
            for (const Polygon& p : spec.polygons)
                body.U16(p[0]).U16(p[1]).U16(p[2]).U16(p[3]);
        }
        if (spec.collision)
        {
            // Root node 1 with children 2 and 3, which have none: 4 nodes
            // kept, 12 bytes.
            body.Zeros(3).U8(0x80).U8(7).U8(9);
            // The block takes 384 bytes in the stream however few nodes are in use, so the six
            // bytes above are padded out. The world's total counts the 12 bytes kept after
            // loading, not the 384.
            body.Zeros(384 - 6);
            m_CollisionBytes += 12;
        }
        ++m_Sectors;
        m_Vertices += spec.vertices;
        m_Polygons += static_cast<uint32_t>(spec.polygons.size());
        // The totals count what the spec claims even when native flags leave the arrays out,
        // because the world record is compared with the sector records.
        Bytes payload;
        payload.Chunk(rwID_STRUCT, body).Chunk(rwID_EXTENSION, spec.extension);
        return Bytes().Chunk(rwID_WORLDSECTOR, payload);
    }

    // Both children must be finished, non-empty chunks: their first word is the chunk id, from
    // which the record's two child flags are set. Building them first also means their counts are
    // in before World runs.
    Bytes Plane(uint32_t axis, float value, const Bytes& left, const Bytes& right, float leftValue,
                float rightValue)
    {
        ++m_Planes;
        Bytes record;
        // The record is 24 bytes: axis, value, left flag, right flag, left value, right value. The
        // left flag sits at offset 8, where one of the bad worlds overwrites it.
        record.U32(axis).F32(value).U32(GetU32(left.Data(), 0) == rwID_WORLDSECTOR ? 1 : 0);
        record.U32(GetU32(right.Data(), 0) == rwID_WORLDSECTOR ? 1 : 0).F32(leftValue).F32(rightValue);
        Bytes payload;
        payload.Chunk(rwID_STRUCT, record).Append(left).Append(right);
        return Bytes().Chunk(rwID_PLANESECTOR, payload);
    }

    // The WORLD payload around the root, with the totals counted so far
    // unless overridden.
    Bytes World(const Bytes& root, const Bytes& materials, const Bytes& extension = Bytes())
    {
        Bytes record;
        // This flag tells the loader whether the root is a lone sector or a plane. The record is
        // 52 bytes long, and the k constants below index into it.
        record.U32(GetU32(root.Data(), 0) == rwID_WORLDSECTOR ? 1 : 0);
        // The first three floats are the origin negated, so -3 here comes back as an origin z of
        // 3. The next three are surface properties, with the specular value second.
        record.F32(-1.0f).F32(-2.0f).F32(-3.0f).F32(0.5f).F32(0.25f).F32(0.75f);
        record.U32(m_Polygons)
            .U32(m_Vertices)
            .U32(m_Planes)
            .U32(m_Sectors)
            .U32(m_CollisionBytes)
            .U32(m_Flags);
        Bytes payload;
        // The order is fixed: record, material list, root, extension. The offsets computed for the
        // bad worlds depend on it.
        payload.Chunk(rwID_STRUCT, record).Append(materials).Append(root).Chunk(rwID_EXTENSION, extension);
        return payload;
    }

    uint32_t m_Flags;
    int m_Sets;
    // These counters are public so that a test which assembles a sector or plane by hand can set
    // the totals that Sector or Plane would have counted.
    uint32_t m_Sectors = 0;
    uint32_t m_Planes = 0;
    uint32_t m_Vertices = 0;
    uint32_t m_Polygons = 0;
    uint32_t m_CollisionBytes = 0;
};

// A BINMESH sub-chunk: the header flags, then each mesh's material index and
// indices (their count alone for a native owner).
using StoredMesh = std::pair<uint32_t, std::vector<uint32_t>>;
Bytes BinMesh(uint32_t flags, const std::vector<StoredMesh>& meshes, bool native = false)
{
    // The header's total is derived from the lists, so it agrees with the meshes. A test that
    // needs a wrong total has to write the chunk by hand.
    uint32_t total = 0;
    for (const auto& mesh : meshes)
        total += static_cast<uint32_t>(mesh.second.size());
    Bytes payload;
    payload.U32(flags).U32(static_cast<uint32_t>(meshes.size())).U32(total);
    for (const auto& [material, indices] : meshes)
    {
        // The count comes before the material, the reverse of StoredMesh. A list of four indices
        // takes 8 bytes here plus 16 for the indices, or just the 8 when native is set.
        payload.U32(static_cast<uint32_t>(indices.size())).U32(material);
        if (!native)
            for (uint32_t index : indices)
                payload.U32(index);
    }
    return Bytes().Chunk(rwID_BINMESH, payload);
}

// Offsets of the world record's fields inside a WORLD payload.
constexpr size_t kRecord = 12;
// The 28 bytes before this are the root flag, three origin floats and three surface floats.
// kRecord itself skips the 12-byte header of the STRUCT chunk.
constexpr size_t kTotalPolygons = kRecord + 28;
constexpr size_t kTotalVertices = kRecord + 32;
constexpr size_t kFlags = kRecord + 48;

// Payloads here start after the WORLD chunk's own header. Read takes them in that form and Write
// strips the header again, so the output of one can be compared with the input of the other.
class WorldStreamTest : public AssetEngineTest
{
protected:
    // A MATERIALLIST chunk of count materials.
    static Bytes Materials(int count)
    {
        // The list is written by the engine's own code rather than spelled out in bytes, so its
        // length is not a constant. Tests that need an offset behind it read the size from its
        // chunk header.
        RpMaterialList list;
        _rpMaterialListInitialize(&list);
        for (int i = 0; i < count; ++i)
        {
            RpMaterial* material = RpMaterialCreate();
            _rpMaterialListAppendMaterial(&list, material);
            // Drops the creator's reference. The list's own hold keeps the material alive for the
            // write and is released when the list is deinitialized.
            RpMaterialDestroy(material);
        }
        WriteStream out;
        _rpMaterialListStreamWrite(&list, out);
        _rpMaterialListDeinitialize(&list);
        std::vector<uint8_t> bytes = out.Finish();
        return Bytes().Raw(bytes.data(), bytes.size());
    }

    static RpWorld* Read(const std::vector<uint8_t>& payload)
    {
        ReadStream in(payload);
        return RpWorldStreamRead(in);
    }

    // Checks the chunk id and that the size in the header equals what RpWorldStreamGetSize
    // announces, so each round trip also tests the size calculation. EXPECT is used because ASSERT
    // cannot appear in a function that returns a value.
    static std::vector<uint8_t> Write(const RpWorld* world)
    {
        WriteStream out;
        EXPECT_NE(RpWorldStreamWrite(world, out), nullptr);
        std::vector<uint8_t> bytes = out.Finish();
        EXPECT_EQ(GetU32(bytes, 0), rwID_WORLD);
        EXPECT_EQ(GetU32(bytes, 4), static_cast<uint32_t>(RpWorldStreamGetSize(world)));
        return std::vector<uint8_t>(bytes.begin() + 12, bytes.end());
    }

    // Overwrites four bytes in place, low byte first, without growing the vector. Over a polygon,
    // a value of 4 << 16 clears the 16-bit material and sets the first vertex to 4.
    static void Put(std::vector<uint8_t>* bytes, size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    // Three sectors under two planes (x, then z on the right), normals,
    // pre-lit colours and two texture-coordinate sets, a collision block in
    // the last sector; each sector with the meshes of its polygons.
    static std::vector<uint8_t> ThreeSectorWorld()
    {
        // 0x00020000 announces two texture-coordinate sets and has to match the 2 passed beside
        // it. 0x40000000 makes the loader keep the separate left and right plane values.
        WorldBuilder b(0x40000000u | 0x00020000u | 0x10 | 0x08 | 0x04, 2);
        // The three calls are separate statements because their order fixes the boxes. Together
        // they count 12 vertices, 6 polygons and 12 collision bytes, and the two planes follow;
        // the bad-world cases are set just off these totals.
        const Bytes a = b.Sector(
            {4, {{0, 0, 1, 2}, {1, 2, 1, 3}}, 0, false, BinMesh(0, {{0, {0, 1, 2}}, {1, {2, 1, 3}}})});
        // Polygon material 0 with window base 1 is world material 1, which is the index its
        // BINMESH uses.
        const Bytes c = b.Sector({3, {{0, 0, 1, 2}}, 1, false, BinMesh(0, {{1, {0, 1, 2}}})});
        const Bytes d = b.Sector({5,
                                  {{0, 0, 1, 2}, {0, 2, 3, 4}, {0, 4, 3, 0}},
                                  0,
                                  true,
                                  BinMesh(0, {{0, {0, 1, 2, 2, 3, 4, 4, 3, 0}}})});
        const Bytes right = b.Plane(8, 4.0f, c, d, 4.5f, 3.5f);
        const Bytes root = b.Plane(0, 1.0f, a, right, 1.25f, 0.75f);
        return b.World(root, Materials(2)).Data();
    }
};

// Callback for RpWorldForAllWorldSectors; data must point to a vector of sector pointers.
// Returning the sector lets the walk go on. The tests count on the left child being visited before
// the right.
RpWorldSector* CollectSector(RpWorldSector* sector, void* data)
{
    static_cast<std::vector<RpWorldSector*>*>(data)->push_back(sector);
    return sector;
}

TEST_F(WorldStreamTest, SeveralSectorsReadWithTheirTotalsAndWriteBackTheSameBytes)
{
    const std::vector<uint8_t> payload = ThreeSectorWorld();
    RpWorld* world = Read(payload);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(RpWorldGetNumWorldSectors(world), 3);
    EXPECT_EQ(RpWorldGetNumMaterials(world), 2);
    EXPECT_EQ(world->numTexCoordSets, 2);
    EXPECT_EQ(RpWorldGetRenderOrder(world), rpWORLDRENDERBACK2FRONT);
    EXPECT_FLOAT_EQ(RpWorldGetOrigin(world)->z, 3.0f);
    EXPECT_FLOAT_EQ(_rpWorldGetSurfaceProperties(world)->specular, 0.25f);
    EXPECT_EQ(RpWorldGetSectorRenderCallBack(world), _rpWorldSectorDefaultRenderCallBack);

    // The common sector type only carries the type tag, so the root is cast by what the payload is
    // known to hold: a plane here, a world sector in the tests with a lone root.
    const auto* root = reinterpret_cast<const RpPlaneSector*>(world->rootSector);
    EXPECT_EQ(root->type, rpSECTORSPLITX);
    EXPECT_FLOAT_EQ(root->leftValue, 1.25f);
    EXPECT_FLOAT_EQ(root->rightValue, 0.75f);

    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(world, CollectSector, &sectors);
    ASSERT_EQ(sectors.size(), 3u);
    EXPECT_EQ(sectors[0]->numVertices, 4);
    EXPECT_EQ(sectors[0]->polygons[1].matIndex, 1);
    EXPECT_EQ(sectors[0]->polygons[1].vertIndex[2], 3);
    EXPECT_EQ(sectors[0]->normals[0].x, 127);
    EXPECT_EQ(sectors[0]->normals[0].z, -128);
    EXPECT_EQ(sectors[0]->preLitLum[3].red, 3);
    EXPECT_FLOAT_EQ(sectors[0]->texCoords[1][2].u, 0.25f);
    EXPECT_FLOAT_EQ(sectors[0]->texCoords[1][2].v, 0.25f);
    EXPECT_EQ(sectors[1]->matListWindowBase, 1);
    EXPECT_FLOAT_EQ(sectors[1]->vertices[2].x, 2.0f);
    EXPECT_FLOAT_EQ(sectors[1]->tightBoundingBox.sup.x, 2.0f);
    EXPECT_EQ(sectors[1]->collisionNodes, nullptr);
    ASSERT_NE(sectors[2]->collisionNodes, nullptr);
    EXPECT_EQ(sectors[2]->collisionSize, 12u);
    EXPECT_EQ(sectors[2]->collisionNodes[3], 0x80);
    for (RpWorldSector* sector : sectors)
        EXPECT_NE(sector->mesh, nullptr);
    // The widest tight box, that of the third sector, reaches 3 in x and sets the world's box. The
    // first sector's full box ends at 1.25, the root plane's left value, although its tight box
    // ends at 1.
    EXPECT_FLOAT_EQ(RpWorldGetBBox(world)->sup.x, 3.0f);
    EXPECT_FLOAT_EQ(RpWorldGetBBox(world)->inf.x, -3.0f);
    EXPECT_FLOAT_EQ(RpWorldSectorGetBBox(sectors[0])->sup.x, 1.25f);

    EXPECT_EQ(Write(world), payload);
    RpWorldDestroy(world);
}

TEST_F(WorldStreamTest, ARootWorldSectorStandsAlone)
{
    // With no planes the totals are one sector and zero planes, the smallest tree that keeps
    // planes one fewer than sectors.
    WorldBuilder b(0x40000000u, 0);
    const Bytes root = b.Sector({3, {{0, 0, 1, 2}}, 0, false, BinMesh(0, {{0, {0, 1, 2}}})});
    const std::vector<uint8_t> payload = b.World(root, Materials(1)).Data();
    RpWorld* world = Read(payload);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->rootSector->type, rpSECTORATOMIC);
    EXPECT_EQ(RpWorldGetNumWorldSectors(world), 1);
    EXPECT_EQ(Write(world), payload);
    RpWorldDestroy(world);
}

TEST_F(WorldStreamTest, TextureCoordinateSetsFollowTheFlags)
{
    struct Case
    {
        uint32_t flags;
        int sets;
    };
    // A count in the bits from 0x00010000 up decides when it is not zero, so 0x00080000 means
    // eight sets. Otherwise 0x80 gives two sets and 0x04 one, as the 0x84 and 0x04 cases show.
    const Case cases[] = {{0x00020084u, 2}, {0x00020000u, 2}, {0x84, 2},
                          {0x04, 1},        {0x00, 0},        {0x00080000u, 8}};
    for (const Case& c : cases)
    {
        WorldBuilder b(c.flags, c.sets);
        const Bytes root = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
        RpWorld* world = Read(b.World(root, Materials(1)).Data());
        ASSERT_NE(world, nullptr) << c.flags;
        EXPECT_EQ(world->numTexCoordSets, c.sets) << c.flags;
        std::vector<RpWorldSector*> sectors;
        RpWorldForAllWorldSectors(world, CollectSector, &sectors);
        // Looks at the last set the flags announce, slot 7 for eight sets. With no sets it looks
        // at slot 0, which must be null.
        EXPECT_EQ(sectors[0]->texCoords[c.sets > 0 ? c.sets - 1 : 0] != nullptr, c.sets > 0) << c.flags;
        RpWorldDestroy(world);
    }
}

TEST_F(WorldStreamTest, PlanesWithoutOverlapFlagTakeTheirValueOnBothSides)
{
    // Without 0x40000000 the stored 7 and -7 must be ignored and the split value 2 used for both
    // sides. The two odd values would show up at once if they were taken.
    WorldBuilder b(0x00, 0);
    const Bytes left = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
    const Bytes right = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
    const Bytes root = b.Plane(4, 2.0f, left, right, 7.0f, -7.0f);
    RpWorld* world = Read(b.World(root, Materials(1)).Data());
    ASSERT_NE(world, nullptr);
    const auto* plane = reinterpret_cast<const RpPlaneSector*>(world->rootSector);
    EXPECT_FLOAT_EQ(plane->leftValue, 2.0f);
    EXPECT_FLOAT_EQ(plane->rightValue, 2.0f);
    RpWorldDestroy(world);
}

TEST_F(WorldStreamTest, NativeWorldSectorsHoldOnlyTheirRecordAndCollisionBlock)
{
    WorldBuilder b(0x01000000u | 0x40000000u, 0);
    // The record says 30 vertices and one polygon, yet its STRUCT holds just 44 bytes plus the
    // 384-byte collision block. The counts must survive while the array pointers stay null.
    const Bytes root = b.Sector({30, {{0, 0, 1, 2}}, 0, true, Bytes()});
    const std::vector<uint8_t> payload = b.World(root, Materials(1)).Data();
    RpWorld* world = Read(payload);
    ASSERT_NE(world, nullptr);
    const auto* sector = reinterpret_cast<const RpWorldSector*>(world->rootSector);
    EXPECT_EQ(sector->numVertices, 30);
    EXPECT_EQ(sector->vertices, nullptr);
    EXPECT_EQ(sector->polygons, nullptr);
    EXPECT_EQ(sector->collisionSize, 12u);
    EXPECT_EQ(Write(world), payload);
    RpWorldDestroy(world);
}

// A NATIVEDATA sub-chunk of two meshes using the materials given.
Bytes SectorNativeData(uint32_t platform, uint32_t firstMaterial, uint32_t secondMaterial)
{
    Bytes block;
    // The block is 4 bytes here plus 11 words for each of two meshes: 4 + 2 * 44 = 92 bytes.
    block.U16(1).U16(2);
    const uint32_t meshes[2][4] = {{12, 2, 3, firstMaterial}, {16, 4, 6, secondMaterial}};
    for (const auto& m : meshes)
        block.U32(0).U32(m[0]).U32(m[1]).U32(m[2]).U32(m[3]).U32(0x112).U32(4).U32(0).U32(0).U32(0).U32(0);
    Bytes raw;
    // Each mesh needs its first number times its second, plus twice its third: 12 * 2 + 2 * 3 = 30
    // and 16 * 4 + 2 * 6 = 76, so 106 bytes. Changing the table above means changing this sum.
    for (int i = 0; i < 2 * 3 + 12 * 2 + 2 * 6 + 16 * 4; ++i)
        raw.U8(static_cast<uint8_t>(i * 5));
    Bytes payload;
    payload.Chunk(rwID_STRUCT, Bytes().U32(platform).U32(block.Size()).Append(block).Append(raw));
    return Bytes().Chunk(rwID_NATIVEDATA, payload);
}

TEST_F(WorldStreamTest, NativeWorldSectorsKeepTheirNativeDataAndWriteItBack)
{
    WorldBuilder b(0x01000000u | 0x40000000u, 0);
    // Just the left sector carries native data. The right one shows that a native sector without
    // it loads with a null pointer and a native size of 0.
    const Bytes left = b.Sector({30, {}, 0, false, SectorNativeData(8, 0, 1)});
    const Bytes right = b.Sector({30, {}, 0, false, Bytes()});
    const Bytes root = b.Plane(0, 1.0f, left, right, 1.0f, 1.0f);
    const std::vector<uint8_t> payload = b.World(root, Materials(2)).Data();
    RpWorld* world = Read(payload);
    ASSERT_NE(world, nullptr);
    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(world, CollectSector, &sectors);
    ASSERT_EQ(sectors.size(), 2u);
    ASSERT_NE(sectors[0]->nativeData, nullptr);
    // The instance block's size word, the block and the raw buffers.
    EXPECT_EQ(sectors[0]->nativeData->size, 4u + 4 + 2 * 44 + 106);
    EXPECT_EQ(sectors[1]->nativeData, nullptr);
    // The written size adds the inner STRUCT header of 12 bytes and the platform word of 4 to the
    // stored data, here 12 + 4 + 202 = 218.
    EXPECT_EQ(_rpWorldSectorNativeSize(sectors[0]),
              static_cast<RwInt32>(12 + 4 + sectors[0]->nativeData->size));
    EXPECT_EQ(_rpWorldSectorNativeSize(sectors[1]), 0);
    EXPECT_EQ(Write(world), payload);
    RpWorldDestroy(world);

    // Native data that names a material beyond the world's list, or is for
    // another platform, fails the world and leaves nothing.
    for (const Bytes& bad : {SectorNativeData(8, 0, 2), SectorNativeData(9, 0, 1)})
    {
        WorldBuilder c(0x01000000u | 0x40000000u, 0);
        const Bytes sector = c.Sector({30, {}, 0, false, bad});
        const size_t before = LiveAllocations();
        EXPECT_EQ(Read(c.World(sector, Materials(2)).Data()), nullptr);
        EXPECT_EQ(LiveAllocations(), before);
    }
}

// A sector's stored meshes are its meshes: kept as read (a strip here,
// where the world's unlock would build a list) and written back; a sector
// without them gets the meshes of its polygons. A native world's sector
// stores no index lists.
TEST_F(WorldStreamTest, SectorBinMeshesAreKeptAndWrittenBack)
{
    WorldBuilder b(0x40000000u, 0);
    // Both polygons use material 1 with window base 1, hence world material 2, the same one the
    // strip names directly. Flag 1 and the index order 3, 0, 2, 1 tell the stored strip from a
    // list built out of the polygons.
    const Bytes left = b.Sector({4, {{1, 0, 1, 2}, {1, 2, 1, 3}}, 1, false, BinMesh(1, {{2, {3, 0, 2, 1}}})});
    const Bytes right = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
    const Bytes root = b.Plane(0, 1.0f, left, right, 1.0f, 1.0f);
    RpWorld* world = Read(b.World(root, Materials(3)).Data());
    ASSERT_NE(world, nullptr);
    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(world, CollectSector, &sectors);
    ASSERT_EQ(sectors.size(), 2u);
    const RpMeshHeader* mesh = sectors[0]->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->flags, 1u);
    ASSERT_EQ(mesh->numMeshes, 1);
    const RpMesh& strip = RpMeshHeaderGetMeshes(mesh)[0];
    EXPECT_EQ(strip.material, RpWorldGetMaterial(world, 2));
    ASSERT_EQ(strip.numIndices, 4u);
    EXPECT_EQ(strip.indices[0], 3);
    EXPECT_EQ(strip.indices[3], 1);
    // 12 bytes of header, 8 for the mesh's count and material, and four 4-byte indices make 36.
    EXPECT_EQ(sizeSectorMesh(sectors[0], 0, 0), 12 + 8 + 4 * 4);
    ASSERT_NE(sectors[1]->mesh, nullptr);
    // This sector had no BINMESH, so its mesh was built from its one polygon, whose material is 0.
    EXPECT_EQ(RpMeshHeaderGetMeshes(sectors[1]->mesh)[0].material, RpWorldGetMaterial(world, 0));
    // Written and read again, both sectors keep their meshes.
    RpWorld* again = Read(Write(world));
    ASSERT_NE(again, nullptr);
    std::vector<RpWorldSector*> copies;
    RpWorldForAllWorldSectors(again, CollectSector, &copies);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // The original payload cannot serve as the reference, since the right sector gained a mesh
        // after it was read. The meshes of the two worlds are written out and compared instead,
        // which covers flags, materials and indices together.
        WriteStream want;
        WriteStream got;
        ASSERT_NE(writeSectorMesh(want, 0, sectors[i], 0, 0), nullptr);
        ASSERT_NE(writeSectorMesh(got, 0, copies[i], 0, 0), nullptr);
        EXPECT_EQ(got.Finish(), want.Finish()) << "sector " << i;
    }
    RpWorldDestroy(again);
    RpWorldDestroy(world);

    WorldBuilder n(0x01000000u | 0x40000000u, 0);
    // The trailing true leaves the indices out and keeps their counts. The loader must still add
    // up 3 + 6 = 9 while the index pointers stay null.
    const Bytes native =
        n.Sector({30, {}, 0, false, BinMesh(0, {{0, {0, 1, 2}}, {1, {0, 1, 2, 3, 4, 5}}}, true)});
    const std::vector<uint8_t> payload = n.World(native, Materials(2)).Data();
    RpWorld* nativeWorld = Read(payload);
    ASSERT_NE(nativeWorld, nullptr);
    const RpMeshHeader* nativeMesh = reinterpret_cast<RpWorldSector*>(nativeWorld->rootSector)->mesh;
    ASSERT_NE(nativeMesh, nullptr);
    EXPECT_EQ(nativeMesh->totalIndicesInMesh, 9u);
    EXPECT_EQ(RpMeshHeaderGetMeshes(nativeMesh)[1].numIndices, 6u);
    EXPECT_EQ(RpMeshHeaderGetMeshes(nativeMesh)[1].indices, nullptr);
    EXPECT_EQ(Write(nativeWorld), payload);
    RpWorldDestroy(nativeWorld);
}

TEST_F(WorldStreamTest, BadSectorBinMeshesFailTheWorld)
{
    // Each case is tried on a sector of 3 vertices in a world of 2 materials, so the first invalid
    // vertex is 3 and the first invalid material is 2. In the third case the header claims 4
    // indices and four index words are there, but the mesh counts just 3. The fourth claims 1000
    // meshes in 12 bytes.
    const struct
    {
        const char* what;
        Bytes mesh;
        const char* message;
    } cases[] = {
        {"index beyond the sector's vertices", BinMesh(0, {{0, {0, 1, 3}}}),
         "mesh index beyond the vertices"},
        {"material beyond the world's list", BinMesh(0, {{2, {0, 1, 2}}}), "material beyond the list"},
        {"total unlike its meshes",
         Bytes().Chunk(rwID_BINMESH, Bytes().U32(0).U32(1).U32(4).U32(3).U32(0).U32(0).U32(1).U32(2).U32(0)),
         "fewer indices than the header's total"},
        {"meshes beyond the payload", Bytes().Chunk(rwID_BINMESH, Bytes().U32(0).U32(1000).U32(0)),
         "do not fit"},
    };
    for (const auto& c : cases)
    {
        WorldBuilder b(0x40000000u, 0);
        const Bytes root = b.Sector({3, {{0, 0, 1, 2}}, 0, false, c.mesh});
        const size_t before = LiveAllocations();
        // Messages pile up over the loop, so the search starts at the count taken before the read.
        // Otherwise a message from an earlier case could satisfy this one.
        const size_t seen = Messages().size();
        EXPECT_EQ(Read(b.World(root, Materials(2)).Data()), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        bool reported = false;
        for (size_t i = seen; i < Messages().size(); ++i)
            reported |= Messages()[i].find(c.message) != std::string::npos;
        EXPECT_TRUE(reported) << c.what;
    }
}

TEST_F(WorldStreamTest, ACollisionRootWithoutChildrenKeepsEightBytes)
{
    WorldBuilder b(0x40000000u, 0);
    Bytes body;
    // Written by hand because Sector gives its collision root two children. Zero counts and a zero
    // box fill the 44-byte record, with the collision flag set to 1, and the 384 zero bytes leave
    // the root childless.
    body.U32(0).U32(0).U32(0).Zeros(24).U32(1).U32(0).Zeros(384);
    Bytes sector;
    sector.Chunk(rwID_STRUCT, body).Chunk(rwID_EXTENSION, Bytes());
    // Sector was not called, so the totals are set here: one sector and the 8 bytes expected to be
    // kept. The builder would have counted 12.
    b.m_Sectors = 1;
    b.m_CollisionBytes = 8;
    RpWorld* world = Read(b.World(Bytes().Chunk(rwID_WORLDSECTOR, sector), Materials(1)).Data());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(reinterpret_cast<const RpWorldSector*>(world->rootSector)->collisionSize, 8u);
    RpWorldDestroy(world);
}

TEST_F(WorldStreamTest, OverlappingMaterialRangesWarnButLoad)
{
    struct Case
    {
        uint16_t secondLow;
        int materials;
        uint16_t secondMaterial;
        bool warns;
    };
    // Material 0 uses vertices 0..9; the second polygon's material uses
    // secondLow..14.
    const Case cases[] = {{5, 2, 1, true}, {10, 2, 1, false}, {5, 3, 0, false}, {5, 1, 0, false}};
    for (const Case& c : cases)
    {
        WorldBuilder b(0x40000000u, 0);
        const Bytes root =
            b.Sector({15, {{0, 0, 9, 4}, {c.secondMaterial, c.secondLow, 14, 12}}, 0, false, Bytes()});
        const size_t before = Messages().size();
        RpWorld* world = Read(b.World(root, Materials(c.materials)).Data());
        // The overlap is reported but is not an error, so the world must load in the warning case
        // too.
        ASSERT_NE(world, nullptr);
        bool warned = false;
        for (size_t i = before; i < Messages().size(); ++i)
            warned |= Messages()[i].find("invalid format for RxPipeline rendering") != std::string::npos;
        EXPECT_EQ(warned, c.warns) << c.secondLow << " " << c.materials;
        RpWorldDestroy(world);
    }
}

TEST_F(WorldStreamTest, RightToRenderOfFourBytesLeavesTheExtraDataZero)
{
    WorldBuilder b(0x40000000u, 0);
    Bytes sectorExtension;
    // The sector gets the full 8 bytes and the world just 4, so one read covers both lengths. The
    // missing second word of the world's data must come out as 0.
    sectorExtension.Chunk(rwID_RIGHTTORENDER, Bytes().U32(0x116).U32(3));
    const Bytes root = b.Sector({3, {{0, 0, 1, 2}}, 0, false, sectorExtension});
    Bytes worldExtension;
    worldExtension.Chunk(rwID_RIGHTTORENDER, Bytes().U32(0x120));
    RpWorld* world = Read(b.World(root, Materials(1), worldExtension).Data());
    ASSERT_NE(world, nullptr);
    const RwInt32 worldOffset = RpWorldGetPluginOffset(rwID_RIGHTTORENDER);
    // A negative offset would mean the plugin is not attached to worlds, and the reads below would
    // then land outside its data.
    ASSERT_GE(worldOffset, 0);
    EXPECT_EQ(RWPLUGINOFFSET(RwUInt32, world, worldOffset)[0], 0x120u);
    EXPECT_EQ(RWPLUGINOFFSET(RwUInt32, world, worldOffset)[1], 0u);
    const RwInt32 sectorOffset = RpWorldSectorGetPluginOffset(rwID_RIGHTTORENDER);
    EXPECT_EQ(RWPLUGINOFFSET(RwUInt32, world->rootSector, sectorOffset)[1], 3u);
    // Both are written back as 8 bytes.
    const std::vector<uint8_t> rewritten = Write(world);
    // The world's chunk grows from 4 to 8 bytes on writing, so the output cannot equal the input.
    // Reading it again checks that the value survived.
    RpWorld* again = Read(rewritten);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RWPLUGINOFFSET(RwUInt32, again, worldOffset)[0], 0x120u);
    RpWorldDestroy(again);
    RpWorldDestroy(world);
}

TEST_F(WorldStreamTest, BadWorldsFailAndReleaseEverything)
{
    const std::vector<uint8_t> good = ThreeSectorWorld();
    // The root plane's record follows the world STRUCT and the material
    // list; the first sector (the root's left child) follows it.
    const size_t materials = GetU32(good, 12 + 52 + 4) + 12;
    // The 24 skips two chunk headers, PLANESECTOR and its STRUCT. The next line adds the 24-byte
    // plane record and then two more headers, WORLDSECTOR and STRUCT.
    const size_t rootRecord = 12 + 52 + materials + 24;
    const size_t sectorRecord = rootRecord + 24 + 24;
    // Behind the 44-byte record come 4 vertices with a position of 12 bytes, a normal of 4, a
    // colour of 4 and two texture coordinates of 8 each, so the polygons start 44 + 144 = 188
    // bytes in.
    const size_t firstPolygon = sectorRecord + 44 + 4 * (12 + 4 + 4 + 16);
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* message;
    };
    // Each case changes one word of a good payload and names part of the message expected, so a
    // failure for another reason does not pass. The limits are tried one step beyond: 11 and 13
    // around the true 12 vertices, nine sets where eight load, and 3 * 65535 + 1 vertices for
    // three sectors. The last case patches the STRUCT's size word, 8 bytes before the record.
    const Case cases[] = {
        {"fewer vertices in the record", kTotalVertices, 11, "beyond the world record"},
        {"more vertices in the record", kTotalVertices, 13, "fewer than the record says"},
        {"more polygons in the record", kTotalPolygons, 7, "fewer than the record says"},
        {"nine texture-coordinate sets", kFlags, 0x40090000u | 0x18, "9 texture-coordinate sets"},
        {"no world sectors", kRecord + 40, 0, "0 world sectors"},
        {"plane sectors not one fewer than world sectors", kRecord + 36, 3, "3 plane and 3 world sectors"},
        {"more vertices than three sectors hold", kTotalVertices, 3 * 65535 + 1, "196606 vertices"},
        {"root split axis 2", rootRecord, 2, "split axis 2"},
        {"left child said to be a plane", rootRecord + 8, 0, "E_RW_READ"},
        {"sector of 70000 vertices", sectorRecord + 8, 70000, "70000 vertices"},
        {"sector of 65536 polygons", sectorRecord + 4, 65536, "65536 polygons"},
        {"window base past the materials", sectorRecord, 2, "material 2 of 2"},
        {"material index past the list", firstPolygon, 2, "material 2 of 2"},
        {"vertex index past the sector", firstPolygon, 4u << 16, "vertices 4 1 2 of 4"},
        {"STRUCT shorter than the arrays", sectorRecord - 8, 44 + 10, "54 given"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        Put(&bytes, c.offset, c.value);
        const size_t before = LiveAllocations();
        const size_t seen = Messages().size();
        EXPECT_EQ(Read(bytes), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        bool reported = false;
        for (size_t i = seen; i < Messages().size(); ++i)
            reported |= Messages()[i].find(c.message) != std::string::npos;
        EXPECT_TRUE(reported) << c.what;
    }
    std::vector<uint8_t> cut = good;
    // The last 12 bytes are the header of the empty world extension and the 8 before them the
    // final two indices of the last sector's mesh. The stream therefore ends inside the deepest
    // chunk, after most of the world has been built.
    cut.resize(cut.size() - 20);
    const size_t before = LiveAllocations();
    EXPECT_EQ(Read(cut), nullptr);
    EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(WorldStreamTest, LongRecordsHaveTheirRestSkipped)
{
    WorldBuilder b(0x40000000u, 0);
    const Bytes left = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
    const Bytes right = b.Sector({3, {{0, 0, 1, 2}}, 0, false, Bytes()});
    Bytes record;
    // The seventh word makes the record 28 bytes instead of 24. It has to be skipped, or the
    // loader would take it for the start of the left child's chunk.
    record.U32(8).F32(2.0f).U32(1).U32(1).F32(2.5f).F32(1.5f).U32(0xDEAD);
    Bytes plane;
    plane.Chunk(rwID_STRUCT, record).Append(left).Append(right);
    // The plane was not made by Plane, so it is counted by hand; one plane must go with two
    // sectors.
    b.m_Planes = 1;
    std::vector<uint8_t> payload = b.World(Bytes().Chunk(rwID_PLANESECTOR, plane), Materials(1)).Data();
    RpWorld* world = Read(payload);
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(reinterpret_cast<const RpPlaneSector*>(world->rootSector)->leftValue, 2.5f);
    RpWorldDestroy(world);
}

} // namespace

namespace
{

TEST_F(WorldStreamTest, SectorCollisionTreesAreCheckedAgainstTheSectorsPolygons)
{
    // The sector has a single polygon, number 0. An entry of 0 is valid and one of 1 points past
    // the end, so the same chunk once loads and once fails the whole world.
    for (int32_t entry : {0, 1})
    {
        WorldBuilder b(0x40000000u, 0);
        Bytes extension;
        extension.Chunk(rwID_COLLISION, Bytes().I32(1).I32(1).U32(1u << 16).I32(entry));
        // The BINMESH is included, and placed after the collision chunk, because the payload must
        // come back byte for byte. Without it the sector would gain a built mesh and the written
        // bytes would differ.
        extension.Append(BinMesh(0, {{0, {0, 1, 2}}}));
        const Bytes root = b.Sector({3, {{0, 0, 1, 2}}, 0, false, extension});
        const std::vector<uint8_t> payload = b.World(root, Materials(1)).Data();
        const size_t before = LiveAllocations();
        RpWorld* world = Read(payload);
        if (entry == 1)
        {
            EXPECT_EQ(world, nullptr);
            EXPECT_EQ(LiveAllocations(), before);
            continue;
        }
        ASSERT_NE(world, nullptr);
        auto* sector = reinterpret_cast<RpWorldSector*>(world->rootSector);
        const RpCollisionData* data = _rpCollisionWorldSectorGetData(sector);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->numTriangles, 1);
        EXPECT_EQ(Write(world), payload);
        RpWorldDestroy(world);
    }
}

} // namespace

namespace
{

// Walks one stream with the record readers alone, without building a world. Each step starts where
// the last one stopped, so the calls must follow the payload's order.
TEST_F(WorldStreamTest, RecordsReadOnTheirOwn)
{
    const std::vector<uint8_t> payload = ThreeSectorWorld();
    ReadStream in(payload);
    RpWorldChunkInfo world;
    RwInt32 bytes = 0;
    ASSERT_NE(_rpWorldChunkInfoRead(in, &world, &bytes), nullptr);
    // The count includes the STRUCT header: 12 + 52.
    EXPECT_EQ(bytes, 64);
    EXPECT_EQ(world.numWorldSectors, 3);
    EXPECT_EQ(world.numPlaneSectors, 2);
    EXPECT_EQ(world.numVertices, 12);
    EXPECT_EQ(world.colSectorSize, 12);
    // The record keeps the stored, negated origin; RpWorldGetOrigin on a loaded world returns it
    // with the sign turned.
    EXPECT_FLOAT_EQ(world.invWorldOrigin.y, -2.0f);
    RwUInt32 length = 0;
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_MATERIALLIST, &length, nullptr));
    // Finding a chunk consumes just its header, so the material list's payload is skipped by its
    // length to reach the root plane.
    ASSERT_NE(RwStreamSkip(in, length), nullptr);
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_PLANESECTOR, nullptr, nullptr));
    RpPlaneSectorChunkInfo plane;
    ASSERT_NE(_rpPlaneSectorChunkInfoRead(in, &plane, nullptr), nullptr);
    EXPECT_EQ(plane.type, 0);
    EXPECT_TRUE(plane.leftIsWorldSector);
    EXPECT_FALSE(plane.rightIsWorldSector);
    EXPECT_FLOAT_EQ(plane.rightValue, 0.75f);
    // After the plane's record the stream stands at the left child, so this finds the first
    // sector, the one with 4 vertices and 2 polygons.
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_WORLDSECTOR, nullptr, nullptr));
    RpWorldSectorChunkInfo sector;
    ASSERT_NE(_rpWorldSectorChunkInfoRead(in, &sector, &bytes), nullptr);
    EXPECT_EQ(sector.numVertices, 4);
    EXPECT_EQ(sector.numPolygons, 2);
    EXPECT_FLOAT_EQ(sector.inf.x, -1.0f);
    EXPECT_FALSE(sector.collSectorPresent);
    // The count covers the whole STRUCT, not just the record: header 12, record 44, 4 vertices of
    // 36 bytes and 2 polygons of 8, together 216.
    EXPECT_EQ(bytes, 12 + 44 + 4 * (12 + 4 + 4 + 16) + 2 * 8);
}

} // namespace
