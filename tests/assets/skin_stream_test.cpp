/*
 * Checks the skin data stored in geometry and atomic extensions by writing a small skin to memory,
 * reading it into a second geometry and comparing fields and bytes. The fixture builds one known
 * skin and wraps the write and read calls, so tests can patch single words of a good payload at
 * computed offsets. Bad payloads must return null, leave the geometry without a skin and free what
 * they allocated. The last tests cover the native form and the atomic form, which fills a geometry
 * only while it has no skin.
 */
#include "assets/skin_stream.h"

#include <string>

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "tests/assets/plugin_asset_test.h"

using namespace assets_test;

namespace
{

constexpr RwInt32 kVertices = 10;
// Valid bone indices are 0 to 2, so 3 is the first one out of range.
constexpr RwInt32 kBones = 3;

class SkinStreamTest : public PluginAssetTest
{
protected:
    // Vertex i: bones (i % 3, 2, 0, 0) with weights 0.5, 0.25, 0.25, 0.
    static RpSkin* MakeSkin()
    {
        RwUInt32 indices[kVertices];
        RwMatrixWeights weights[kVertices];
        for (RwInt32 i = 0; i < kVertices; ++i)
        {
            // Slot 0 is the low byte and slot 1 the next one: vertex 5 gets 5 % 3 = 2 and then 2,
            // giving 0x0202. Slots 2 and 3 stay at bone 0.
            indices[i] = static_cast<RwUInt32>(i % 3) | 2u << 8;
            // These weights are exact in binary, so their sum is exactly 1, and slot 3 is the one
            // with no weight.
            weights[i] = RwMatrixWeights{0.5f, 0.25f, 0.25f, 0.0f};
        }
        // Zeroed first, so fields the loop leaves alone have fixed values when the payloads are
        // compared byte by byte.
        RwMatrix matrices[kBones] = {};
        for (RwInt32 b = 0; b < kBones; ++b)
        {
            matrices[b].right.x = matrices[b].up.y = matrices[b].at.z = 1.0f;
            matrices[b].pos = RwV3d{0.0f, -static_cast<RwReal>(b), 0.0f};
            matrices[b].flags = 0x20003;
        }
        return SkinCreateSkinData(kVertices, kBones, weights, indices, matrices);
    }

    // Passes the computed size as the length to write. EXPECT is used because the ASSERT macros
    // return without a value, which a function returning a vector can't do.
    static std::vector<uint8_t> WriteGeometrySkin(const RpGeometry* geometry)
    {
        WriteStream out;
        EXPECT_NE(SkinGeometryWrite(out, SkinGeometrySize(geometry, 0, 0), geometry, 0, 0), nullptr);
        return out.Finish();
    }

    // The length is passed apart from the payload, so a test can claim more or fewer bytes than
    // the stream holds. The stream object ends with this call, so the result is only good for a
    // comparison with nullptr.
    static RwStream* ReadGeometrySkin(const std::vector<uint8_t>& payload, RpGeometry* geometry,
                                      RwInt32 length)
    {
        ReadStream in(payload);
        return SkinGeometryRead(in, length, geometry, 0, 0);
    }
};

TEST_F(SkinStreamTest, GeometrySkinRoundTripsWithWeightsSummingToOne)
{
    RpGeometry* geometry = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
    RpSkinGeometrySetSkin(geometry, MakeSkin());
    // 4 bytes of bone count, 10 index words (40), 10 weight sets of 16 bytes (160) and 3 bones of
    // 68 bytes (204) make 408.
    EXPECT_EQ(SkinGeometrySize(geometry, 0, 0), 408);
    const std::vector<uint8_t> payload = WriteGeometrySkin(geometry);
    ASSERT_EQ(payload.size(), 408u);
    // The maps end at 4 + 20 * 10 = 204, where the first bone starts with a filler word before its
    // 64-byte matrix.
    EXPECT_EQ(GetU32(payload, 4 + 20 * kVertices), 0xDEADDEADu);

    RpGeometry* copy = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
    ASSERT_NE(ReadGeometrySkin(payload, copy, 408), nullptr);
    const RpSkin* skin = RpSkinGeometryGetSkin(copy);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RpSkinGetNumBones(skin), 3u);
    EXPECT_EQ(skin->vertexMaps.matrixIndices[5], 0x00000202u);
    for (RwInt32 i = 0; i < kVertices; ++i)
    {
        const RwMatrixWeights& w = skin->vertexMaps.matrixWeights[i];
        EXPECT_FLOAT_EQ(w.w0 + w.w1 + w.w2 + w.w3, 1.0f);
    }
    EXPECT_FLOAT_EQ(skin->boneData.invBoneToSkinMat[2].pos.y, -2.0f);
    EXPECT_EQ(skin->boneData.invBoneToSkinMat[2].flags, 0x20003u);
    // Writing the copy again catches stored bytes that the field checks above don't look at.
    EXPECT_EQ(WriteGeometrySkin(copy), payload);
    RpGeometryDestroy(copy);
    RpGeometryDestroy(geometry);
}

// An unused slot (weight 0) may name any bone: it moves nothing, and is kept
// as stored.
TEST_F(SkinStreamTest, WeightlessSlotsMayNameBonesBeyondTheSkin)
{
    RpGeometry* geometry = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
    RpSkinGeometrySetSkin(geometry, MakeSkin());
    std::vector<uint8_t> payload = WriteGeometrySkin(geometry);
    RpGeometryDestroy(geometry);
    Put(&payload, 4, 0xFF000000u);         // vertex 0: bone 255 in its weightless slot
    Put(&payload, 4 + 4 * 9, 0x03000201u); // vertex 9: bone 3 of 3 there
    RpGeometry* copy = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
    // Slot 3 is the top byte of an index word and has weight 0 in MakeSkin, so neither 255 nor 3
    // may fail the read.
    ASSERT_NE(ReadGeometrySkin(payload, copy, 408), nullptr);
    EXPECT_EQ(RpSkinGeometryGetSkin(copy)->vertexMaps.matrixIndices[0], 0xFF000000u);
    EXPECT_EQ(WriteGeometrySkin(copy), payload);
    RpGeometryDestroy(copy);
}

TEST_F(SkinStreamTest, BadSkinsFailWithoutLeaks)
{
    RpGeometry* geometry = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
    RpSkinGeometrySetSkin(geometry, MakeSkin());
    const std::vector<uint8_t> good = WriteGeometrySkin(geometry);
    RpGeometryDestroy(geometry);
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        RwInt32 length;
    };
    // Each case overwrites one word of the good payload. Vertex 7 names bone 3 in a slot of weight
    // 0.5. Four bones need 204 + 4 * 68 = 476 bytes, more than 408. The 407 case writes the count
    // already there, so only the length differs. Ten million bones need about 680 MB, which fits
    // the claimed length but not the stream.
    const Case cases[] = {
        {"bone index 3 of 3", 4 + 4 * 7, 0x00000203u, 408},
        {"bone index 255 with weight 0.25", 4, 0x00FF0000u, 408},
        {"negative bone count", 0, 0xFFFFFFFFu, 408},
        {"more bones than the payload holds", 0, 4, 408},
        {"payload one byte short", 0, 3, 407},
        {"huge bone count", 0, 0x7FFFFFFFu, 408},
        {"bones a claimed length holds but the stream does not", 0, 10000000, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        Put(&bytes, c.offset, c.value);
        RpGeometry* target = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS);
        // Counted after the target exists, so a difference comes from the failed read alone.
        const size_t before = LiveAllocations();
        EXPECT_EQ(ReadGeometrySkin(bytes, target, c.length), nullptr) << c.what;
        EXPECT_EQ(RpSkinGeometryGetSkin(target), nullptr) << c.what;
        EXPECT_EQ(LiveAllocations(), before) << c.what;
        // A count taken from the data must be checked before memory is reserved for it, so no
        // allocation may reach 1 MiB.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20) << c.what;
        RpGeometryDestroy(target);
    }
}

TEST_F(SkinStreamTest, NativeSkinHoldsTheBoneCountOfDirect3D8DataOnly)
{
    RpGeometry* geometry = RpGeometryCreate(0, 0, rpGEOMETRYNATIVE);
    // A native skin is a STRUCT chunk with the platform word 8 and the bone count: 12 bytes of
    // header plus 8 make the 20 checked below.
    const Bytes d3d8 = Bytes().Chunk(rwID_STRUCT, Bytes().U32(8).U32(5));
    ASSERT_NE(ReadGeometrySkin(d3d8.Data(), geometry, static_cast<RwInt32>(d3d8.Size())), nullptr);
    ASSERT_NE(RpSkinGeometryGetSkin(geometry), nullptr);
    EXPECT_EQ(RpSkinGetNumBones(RpSkinGeometryGetSkin(geometry)), 5u);
    EXPECT_EQ(SkinGeometrySize(geometry, 0, 0), 20);
    EXPECT_EQ(WriteGeometrySkin(geometry), d3d8.Data());
    RpGeometryDestroy(geometry);

    RpGeometry* other = RpGeometryCreate(0, 0, rpGEOMETRYNATIVE);
    // Only the platform word differs from the chunk accepted above, so it must be the reason for
    // the refusal.
    const Bytes d3d9 = Bytes().Chunk(rwID_STRUCT, Bytes().U32(9).U32(5));
    EXPECT_EQ(ReadGeometrySkin(d3d9.Data(), other, static_cast<RwInt32>(d3d9.Size())), nullptr);
    EXPECT_EQ(RpSkinGeometryGetSkin(other), nullptr);
    RpGeometryDestroy(other);
}

// The older atomic form: bone count, 4 skipped bytes, maps, then per bone 12
// skipped bytes and the matrix.
Bytes AtomicSkin(RwInt32 vertices, RwInt32 bones)
{
    Bytes b;
    b.I32(bones).U32(0xDEADDEAD);
    // The remainder keeps each index below the bone count, which must not be 0 when there are
    // vertices. With 2 bones, vertex 3 gets bone 1.
    for (RwInt32 i = 0; i < vertices; ++i)
        b.U32(static_cast<uint32_t>(i % bones));
    for (RwInt32 i = 0; i < vertices; ++i)
        b.F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f);
    for (RwInt32 k = 0; k < bones; ++k)
    {
        b.Zeros(12);
        // Value 13 of the 16 is pos.y, after three rows of four and pos.x, so bone 1 can be told
        // apart by its 1.0.
        for (int w = 0; w < 16; ++w)
            b.F32(w == 13 ? static_cast<float>(k) : 0.0f);
    }
    return b;
}

TEST_F(SkinStreamTest, AtomicSkinFillsAGeometryWithoutSkinAndIsSkippedOtherwise)
{
    RpAtomic* atomic = RpAtomicCreate();
    RpGeometry* geometry = RpGeometryCreate(4, 0, rpGEOMETRYPOSITIONS);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // Gives up this test's own reference; from here the geometry is reached through the atomic.
    RpGeometryDestroy(geometry);

    // Skin sub-chunk, then the effects flag.
    Bytes extension;
    extension.Chunk(rwID_SKIN, AtomicSkin(4, 2)).Chunk(rwID_MATFX, Bytes().U32(1));
    const Bytes chunk = Bytes().Chunk(rwID_EXTENSION, extension);
    {
        ReadStream in(chunk.Data());
        ASSERT_NE(_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSATOMIC), in, atomic),
                  nullptr);
    }
    const RpSkin* skin = RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RpSkinGetNumBones(skin), 2u);
    EXPECT_EQ(skin->vertexMaps.matrixIndices[3], 1u);
    EXPECT_FLOAT_EQ(skin->boneData.invBoneToSkinMat[1].pos.y, 1.0f);
    EXPECT_TRUE(RpMatFXAtomicQueryEffects(atomic));
    EXPECT_EQ(RpSkinAtomicGetType(atomic), rpSKINTYPEMATFX);

    // Read again: the geometry has its skin, so the sub-chunk is passed over
    // whole and the one after it still read.
    Bytes again;
    // Three bones instead of two, and effects off, so a skin wrongly replaced would show in the
    // bone count.
    again.Chunk(rwID_SKIN, AtomicSkin(4, 3)).Chunk(rwID_MATFX, Bytes().U32(0));
    const Bytes chunk2 = Bytes().Chunk(rwID_EXTENSION, again);
    {
        ReadStream in(chunk2.Data());
        ASSERT_NE(_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSATOMIC), in, atomic),
                  nullptr);
    }
    EXPECT_EQ(RpSkinGetNumBones(RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic))), 2u);
    // The atomic adds no skin bytes of its own even though its geometry has a skin.
    EXPECT_EQ(SkinAtomicGetSize(atomic, 0, 0), 0);
    RpAtomicDestroy(atomic);
}

} // namespace
