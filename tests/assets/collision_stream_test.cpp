/*
 * Checks the reading, writing and sizing of a collision tree, first as a bare payload and then
 * inside a geometry chunk. One hand-made payload serves most tests: it is read and compared field
 * by field, written back byte for byte, damaged one word at a time, and cut short. The last test
 * lets RenderWare build a real tree and sends it through the geometry stream. A refused payload
 * must leave the output pointer null and no allocation behind.
 */
#include "assets/collision_stream.h"

#include <vector>

#include "assets/chunk_stream.h"
#include "assets/geometry_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// Three leaves: branch 0 splits on y (leaf 0 left, branch 1 right), branch 1
// on z (leaves 1 and 2); the map covers 5 triangles.
Bytes TreePayload()
{
    // The payload is 72 bytes: two counts (0 to 7), two branches of 16 bytes (8 to 39), three leaf
    // words (40 to 51) and five map entries (52 to 71). The refusal cases below address words by
    // these offsets.
    Bytes b;
    b.I32(3).I32(5);
    // The first word packs the split axis, left kind and right kind, with 1 for a leaf and 2 for a
    // branch. The axis is a byte offset into RwV3d, so 4 is y and 8 is z. The second word packs
    // the left and right node indices, and the two split values follow.
    b.U32(4u << 16 | 1u << 8 | 2u).U32(0u << 16 | 1u).F32(1.5f).F32(1.0f);
    b.U32(8u << 16 | 1u << 8 | 1u).U32(1u << 16 | 2u).F32(-2.0f).F32(-3.0f);
    // A leaf word is the triangle count above the first map index: 2 from 0, 2 from 2 and 1 from
    // 4, which together cover the map of 5.
    b.U32(2u << 16 | 0u).U32(2u << 16 | 2u).U32(1u << 16 | 4u);
    b.I32(4).I32(0).I32(3).I32(1).I32(2);
    return b;
}

class CollisionStreamTest : public AssetEngineTest
{
};

// Passes the full payload size and the object's triangle count, against which the reader checks
// the map entries.
TEST_F(CollisionStreamTest, ReadsBranchesLeavesAndMapAndWritesThemBack)
{
    const Bytes payload = TreePayload();
    ReadStream in(payload.Data());
    RpCollisionData* data = nullptr;
    ASSERT_NE(CollisionDataStreamRead(in, static_cast<RwInt32>(payload.Size()), 5, &data), nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->tree->numLeafNodes, 3);
    const RpCollTreeBranch& root = data->tree->branchNodes[0];
    EXPECT_EQ(root.type, 4);
    EXPECT_EQ(root.leftType, rpCOLLTREELEAF);
    EXPECT_EQ(root.rightType, rpCOLLTREEBRANCH);
    EXPECT_EQ(root.leftNode, 0);
    EXPECT_EQ(root.rightNode, 1);
    EXPECT_FLOAT_EQ(root.leftValue, 1.5f);
    EXPECT_FLOAT_EQ(root.rightValue, 1.0f);
    EXPECT_EQ(data->tree->leafNodes[2].numTriangles, 1);
    EXPECT_EQ(data->tree->leafNodes[2].firstTriangle, 4);
    EXPECT_EQ(data->triangleMap[0], 4);
    EXPECT_EQ(data->triangleMap[4], 2);
    EXPECT_EQ(CollisionDataStreamGetSize(data), static_cast<RwInt32>(payload.Size()));

    WriteStream out;
    ASSERT_NE(CollisionDataStreamWrite(out, data), nullptr);
    EXPECT_EQ(out.Finish(), payload.Data());
    _rpCollisionDataDestroy(data);
}

// A tree has one branch fewer than it has leaves, so a single leaf has none and the payload is 8 +
// 4 + 12 = 24 bytes.
TEST_F(CollisionStreamTest, SingleLeafAndEmptyPayload)
{
    Bytes payload;
    payload.I32(1).I32(3).U32(3u << 16 | 0u).I32(0).I32(1).I32(2);
    EXPECT_EQ(payload.Size(), 24u);
    ReadStream in(payload.Data());
    RpCollisionData* data = nullptr;
    ASSERT_NE(CollisionDataStreamRead(in, 24, 3, &data), nullptr);
    EXPECT_EQ(data->tree->branchNodes, nullptr);
    EXPECT_EQ(data->tree->leafNodes[0].numTriangles, 3);
    _rpCollisionDataDestroy(data);

    ReadStream empty(payload.Data());
    // Starts from a non-null pointer, so that the null found below must have been written by the
    // reader. A length of 0 is a success that means no collision data.
    data = reinterpret_cast<RpCollisionData*>(&payload);
    ASSERT_NE(CollisionDataStreamRead(empty, 0, 3, &data), nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(CollisionDataStreamGetSize(nullptr), 0);
}

TEST_F(CollisionStreamTest, RefusesBadTreesAndReleasesEverything)
{
    struct Case
    {
        const char* what;
        size_t offset; // word to replace in the good payload
        uint32_t value;
        RwInt32 objectTriangles;
    };
    // Each index is set just past its limit. For example, the leaf at 48 claims 2 triangles from
    // entry 4, which needs 6 entries where the map has 5. The last case uses an object of 4
    // triangles, whose highest valid index is 3.
    const Case cases[] = {
        {"no leaves", 0, 0, 5},
        {"no triangles", 4, 0, 5},
        {"negative leaves", 0, 0xFFFFFFFFu, 5},
        {"too many leaves for the payload", 0, 4000, 5},
        {"split axis 2", 8, 2u << 16 | 1u << 8 | 2u, 5},
        {"child kind 3", 8, 4u << 16 | 3u << 8 | 2u, 5},
        {"left leaf past the leaves", 12, 3u << 16 | 1u, 5},
        {"right branch past the branches", 12, 0u << 16 | 2u, 5},
        {"leaf past the map", 48, 2u << 16 | 4u, 5},
        {"map entry past the object", 60, 5, 5},
        {"map entry negative", 60, 0xFFFFFFFFu, 5},
        {"object has fewer triangles", 60, 4, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = TreePayload().Data();
        // Overwrites one word, low byte first, as the stream stores it.
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        ReadStream in(bytes);
        // Taken after the stream exists, so a difference can come only from the read.
        const size_t before = LiveAllocations();
        RpCollisionData* data = nullptr;
        EXPECT_EQ(CollisionDataStreamRead(in, static_cast<RwInt32>(bytes.size()), c.objectTriangles, &data),
                  nullptr)
            << c.what;
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        EXPECT_EQ(LastError(), E_RW_READ) << c.what;
    }
}

// Covers both ways of being short: a stream that ends 2 bytes before the stated length, and a
// stated length of 68 where the counts need 72.
TEST_F(CollisionStreamTest, ShortPayloadFails)
{
    const Bytes payload = TreePayload();
    std::vector<uint8_t> bytes = payload.Data();
    bytes.resize(bytes.size() - 2);
    ReadStream cut(bytes);
    RpCollisionData* data = nullptr;
    EXPECT_EQ(CollisionDataStreamRead(cut, static_cast<RwInt32>(payload.Size()), 5, &data), nullptr);
    ReadStream whole(payload.Data());
    EXPECT_EQ(CollisionDataStreamRead(whole, static_cast<RwInt32>(payload.Size()) - 4, 5, &data), nullptr);
    EXPECT_EQ(data, nullptr);
}

} // namespace

namespace
{

TEST_F(CollisionStreamTest, AGeometrysBuiltTreeTravelsWithIt)
{
    RpGeometry* geometry = RpGeometryCreate(40, 20, rpGEOMETRYPOSITIONS);
    RpMaterial* material = RpMaterialCreate();
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    RpMaterialDestroy(material);
    RwV3d* vertices = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
    RpTriangle* triangles = RpGeometryGetTriangles(geometry);
    // Triangle t joins its own two vertices to the first vertex of the next pair, and the last one
    // wraps: (2 * 19 + 2) % 40 = 0. The varying x and z spread the triangles out, giving the
    // builder something to split.
    for (RwUInt16 t = 0; t < 20; ++t)
    {
        for (RwUInt16 k = 0; k < 2; ++k)
            vertices[2 * t + k] =
                RwV3d{static_cast<RwReal>(t), static_cast<RwReal>(k), static_cast<RwReal>(t % 3)};
        triangles[t] = RpTriangle{{static_cast<RwUInt16>(2 * t), static_cast<RwUInt16>(2 * t + 1),
                                   static_cast<RwUInt16>((2 * t + 2) % 40)},
                                  0};
    }
    ASSERT_NE(RpCollisionGeometryBuildData(geometry, nullptr), nullptr);
    const RpCollisionData* built = _rpCollisionGeometryGetData(geometry);
    // With a single leaf there would be no branches, and the branch comparison below would check
    // nothing.
    ASSERT_GT(built->tree->numLeafNodes, 1);
    WriteStream out;
    ASSERT_NE(RpGeometryStreamWrite(geometry, out), nullptr);
    const std::vector<uint8_t> bytes = out.Finish();

    ReadStream in(bytes);
    // Moves past the chunk header, because RpGeometryStreamRead starts at the chunk's content.
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_GEOMETRY, nullptr, nullptr));
    RpGeometry* read = RpGeometryStreamRead(in);
    ASSERT_NE(read, nullptr);
    const RpCollisionData* data = _rpCollisionGeometryGetData(read);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->tree->numLeafNodes, built->tree->numLeafNodes);
    for (RwInt32 i = 0; i < data->numTriangles; ++i)
        EXPECT_EQ(data->triangleMap[i], built->triangleMap[i]);
    for (RwInt32 i = 0; i < data->tree->numLeafNodes - 1; ++i)
    {
        EXPECT_EQ(data->tree->branchNodes[i].rightNode, built->tree->branchNodes[i].rightNode);
        EXPECT_FLOAT_EQ(data->tree->branchNodes[i].leftValue, built->tree->branchNodes[i].leftValue);
    }
    RpGeometryDestroy(read);
    // The built data belongs to this geometry, so it has to outlive the comparisons above.
    RpGeometryDestroy(geometry);
}

} // namespace
