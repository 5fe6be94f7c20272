// A whole skinned model through the clump reader and writer: the hierarchy
// on the root frame, the skin on the geometry, the effects flag and the
// level-of-detail record on the atomic, and the skin pipeline chosen after
// the atomic's extension was read.
#include <vector>

#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "tests/assets/plugin_asset_test.h"

using namespace assets_test;

namespace
{

class SkinnedClumpTest : public PluginAssetTest
{
};

// Builds a clump of two frames and one atomic that has a skin, effects and a detail level. The
// caller owns the clump and frees it with RpClumpDestroy.
RpClump* MakeClump()
{
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RwFrame* bone = RwFrameCreate();
    RwFrameAddChild(root, bone);
    RpClumpSetFrame(clump, root);
    RpHAnimHierarchy* hierarchy = RpHAnimHierarchyCreate(2, nullptr, nullptr, 0, 36);
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);
    RpHAnimFrameSetID(root, 0);
    RpHAnimFrameSetID(bone, 1);

    RpGeometry* geometry = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
    // The third vertex is split between bones: 0x0100 is bone 0 in slot 0 and bone 1 in slot 1,
    // each with weight 0.5.
    const RwUInt32 indices[3] = {0, 1, 0x0100};
    const RwMatrixWeights weights[3] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    RpSkinGeometrySetSkin(geometry, SkinCreateSkinData(3, 2, weights, indices, nullptr));
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, geometry, 0);
    RpGeometryDestroy(geometry);
    RpAtomicSetFrame(atomic, root);
    RpMatFXAtomicEnableEffects(atomic);
    // Level 0 is the atomic's own geometry, so the reader has to restore a shared pointer and not
    // a second geometry.
    RpLODAtomicSetGeometry(atomic, 0, RpAtomicGetGeometry(atomic));
    RpLODAtomicSetRange(atomic, 40.0f);
    RpClumpAddAtomic(clump, atomic);
    return clump;
}

// Stores the atomic through data and returns null to end the walk at the first one.
RpAtomic* FirstAtomic(RpAtomic* atomic, void* data)
{
    *static_cast<RpAtomic**>(data) = atomic;
    return nullptr;
}

TEST_F(SkinnedClumpTest, ASkinnedModelReadsBackWithItsHierarchySkinEffectsAndLevels)
{
    RpClump* clump = MakeClump();
    WriteStream out;
    ASSERT_NE(RpClumpStreamWrite(clump, out), nullptr);
    // Destroyed before the read, so what is checked below can come only from the bytes.
    RpClumpDestroy(clump);
    const std::vector<uint8_t> bytes = out.Finish();

    ReadStream in(bytes);
    // The clump reader starts after the chunk header, which this call consumes.
    ASSERT_TRUE(RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr));
    RpClump* read = RpClumpStreamRead(in);
    ASSERT_NE(read, nullptr);
    RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(RpClumpGetFrame(read));
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(hierarchy->numNodes, 2);
    RpAtomic* atomic = nullptr;
    RpClumpForAllAtomics(read, FirstAtomic, &atomic);
    // Stays null if the clump came back without atomics, since the callback would not have run.
    ASSERT_NE(atomic, nullptr);
    const RpSkin* skin = RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->vertexMaps.matrixIndices[2], 0x0100u);
    EXPECT_FLOAT_EQ(skin->vertexMaps.matrixWeights[2].w1, 0.5f);
    EXPECT_TRUE(RpMatFXAtomicQueryEffects(atomic));
    EXPECT_EQ(RpSkinAtomicGetType(atomic), rpSKINTYPEMATFX);
    // Compares pointers: the level must be the very geometry the atomic draws.
    EXPECT_EQ(RpLODAtomicGetGeometry(atomic, 0), RpAtomicGetGeometry(atomic));
    EXPECT_FLOAT_EQ(RpLODAtomicGetRange(atomic), 40.0f);
    RpClumpDestroy(read);
}

} // namespace
