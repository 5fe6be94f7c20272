/*
 * Runs CClumps, the registry that loads DFF models into slots, and the free helpers that place,
 * morph and colour a clump, against small models built in code. The registry tests share one path:
 * SetUp writes a model to a temporary folder, LoadClump reads it back from there, and TearDown
 * empties the slots. The helper tests skip the disk and work directly on the result of MakeClump.
 * Ownership matters throughout: a model held in a slot goes back through DestroyClump, while an
 * unregistered one is freed by the test itself.
 */
#include "assets/clumps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/kit/rw_draw.h"

#include "assets/clump_helpers.h"
#include "assets/clump_stream.h"
#include "tests/core/pak_fixture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// A clump of one atomic whose geometry of three pre-lit vertices has the
// given number of morph targets.
RpClump* MakeClump(int32_t morphTargets = 1)
{
    // The geometry is created locked. Its material and triangle must be in place before
    // RpGeometryUnlock, because unlocking builds the meshes from the material index in each
    // triangle, here 0.
    RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
    RpMaterial* material = RpMaterialCreate();
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    // The material list holds its own reference, so this gives up the one from creation and the
    // material then lives as long as the geometry.
    RpMaterialDestroy(material);
    RpGeometryGetTriangles(geometry)[0] = {{0, 1, 2}, 0};
    for (RwInt32 v = 0; v < 3; ++v)
        RpGeometryGetPreLightColors(geometry)[v] = {10, 20, 30, 255};
    RpGeometryUnlock(geometry);
    // A new geometry already has one morph target, so a request for 4 adds 3.
    if (morphTargets > 1)
        RpGeometryAddMorphTargets(geometry, morphTargets - 1);
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpClumpSetFrame(clump, frame);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, frame);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // The atomic now holds a reference, so destroying the clump later frees the geometry too.
    RpGeometryDestroy(geometry);
    RpClumpAddAtomic(clump, atomic);
    return clump;
}

// Gives each test a registry whose folder contains one model, ballm.dff. m_Models is a member so
// that the pointer handed to SetPath stays valid for the whole test.
class AssetsClumpsTest : public AssetEngineTest
{
protected:
    void SetUp() override
    {
        AssetEngineTest::SetUp();
        std::filesystem::create_directory(m_Temp.Path() / "MODELS");
        RpClump* ball = MakeClump();
        RwStream* stream =
            RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, (m_Temp.Path() / "MODELS" / "ballm.dff").c_str());
        ASSERT_NE(stream, nullptr);
        RpClumpStreamWrite(ball, stream);
        RwStreamClose(stream, nullptr);
        // Just the file is needed from here on; the tests load their own copies of it.
        RpClumpDestroy(ball);
        m_Models = (m_Temp.Path() / "MODELS").string();
        m_Clumps.SetPath(m_Models.c_str());
    }
    void TearDown() override
    {
        // The slots are emptied before the base fixture shuts down, since destroying a clump needs
        // a running engine. The loop also passes in the content of empty slots, so DestroyClump
        // has to cope with those.
        for (int32_t slot = CLUMPS_MAX_CLUMPS - 1; slot >= 0; --slot)
            m_Clumps.DestroyClump(m_Clumps.m_Clumps[slot]);
        AssetEngineTest::TearDown();
    }

    CTempFolder m_Temp;
    std::string m_Models;
    CClumps m_Clumps;
    CCapturedTrace m_Trace;
};

// The clone flag separates the two loads: slot 0 holds the first copy with flag 0, slot 1 the
// second with flag 1. A lookup by name returns the first match and respects case.
TEST_F(AssetsClumpsTest, EveryLoadOfANameRegistersANewCopy)
{
    EXPECT_STREQ(CClumps().m_Folder, "MODELS");
    RpClump* first = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    ASSERT_NE(first, nullptr);
    RpClump* second = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_Clumps.m_CloneFlags[0], 0);
    EXPECT_EQ(m_Clumps.m_CloneFlags[1], 1);
    EXPECT_EQ(m_Clumps.m_FirstAtomics[1], CClumps::GetFirstAtomic(second));
    EXPECT_EQ(m_Clumps.FindClump("ballm.dff"), first);
    EXPECT_EQ(m_Clumps.FindClump("BALLM.DFF"), nullptr);
    // Without forceCopy the registered model itself comes back.
    EXPECT_EQ(m_Clumps.LoadClump("ballm.dff", 0, false, 0, false), first);

    // Both slots were registered under the same name. With the second renamed, destroying the
    // first leaves no entry for "ballm.dff", which is why the lookup below gives null.
    m_Clumps.RenameClump(second, "ball2");
    EXPECT_EQ(m_Clumps.FindClump("ball2"), second);
    m_Clumps.DestroyClump(first);
    EXPECT_EQ(m_Clumps.FindClump("ballm.dff"), nullptr);
    EXPECT_EQ(m_Clumps.m_Names[0], nullptr);
    // A model in no slot is left alone.
    RpClump* stray = MakeClump();
    m_Clumps.DestroyClump(stray);
    EXPECT_EQ(RpClumpGetNumAtomics(stray), 1);
    RpClumpDestroy(stray);
}

// The logged path shows how a name is built: the last three characters are replaced by DFF, so
// "ballm.dff" gives "ballm.DFF". "ab" is too short for that and gets DFF appended without a dot.
// An empty folder adds no separator, and an empty name yields an empty path even when a folder is
// set.
TEST_F(AssetsClumpsTest, PathsTakeTheFolderAndTheModelExtension)
{
    struct CCase
    {
        const char* m_Folder;
        const char* m_Name;
        std::string m_Logged; // empty: it loads
    };
    const CCase cases[] = {
        {"", "ballm.dff", "Failed to load DFF file ballm.DFF\n"},
        {"MISSING", "ballm.dff", "Failed to load DFF file MISSING\\ballm.DFF\n"},
        {"MISSING", "ab", "Failed to load DFF file MISSING\\abDFF\n"},
        {"MISSING", "", "Failed to load DFF file \n"},
        {m_Models.c_str(), "ballm.xyz", ""},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        m_Clumps.SetPath(c.m_Folder);
        // Dropping the text captured so far keeps a message from an earlier case from satisfying
        // the search below.
        m_Trace.Take();
        RpClump* clump = m_Clumps.LoadClump(c.m_Name, 0, false, 0, true);
        EXPECT_EQ(clump == nullptr, !c.m_Logged.empty());
        if (!c.m_Logged.empty())
        {
            EXPECT_NE(m_Trace.Take().find(c.m_Logged), std::string::npos);
        }
    }
    // The slot keeps the name as the caller gave it, although the file opened had the DFF
    // extension.
    EXPECT_NE(m_Clumps.FindClump("ballm.xyz"), nullptr);
}

// Running out of slots is no load failure: the model is returned but not stored, so the caller has
// to free it.
TEST_F(AssetsClumpsTest, AFullRegistryStillReturnsTheModel)
{
    for (int32_t i = 0; i < CLUMPS_MAX_CLUMPS; ++i)
        ASSERT_NE(m_Clumps.LoadClump("ballm.dff", 0, false, 0, true), nullptr) << i;
    RpClump* extra = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    ASSERT_NE(extra, nullptr);
    for (int32_t slot = 0; slot < CLUMPS_MAX_CLUMPS; ++slot)
        EXPECT_NE(m_Clumps.m_Clumps[slot], extra);
    RpClumpDestroy(extra);
    // A freed slot is taken again, the lowest first.
    RpClump* tenth = m_Clumps.m_Clumps[10];
    m_Clumps.DestroyClump(tenth);
    // A failed load must not use up the one free slot; the next successful load still lands in
    // slot 10.
    RpClump* again = m_Clumps.LoadClump("other.dff", 0, false, 0, true);
    EXPECT_EQ(again, nullptr);
    again = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    EXPECT_EQ(m_Clumps.m_Clumps[10], again);
}

TEST_F(AssetsClumpsTest, WorldTakesAddedModelsAndClearEmptiesIt)
{
    // RwBBox holds the upper corner first, then the lower one.
    RwBBox box = {{100, 100, 100}, {-100, -100, -100}};
    m_Clumps.m_World = RpWorldCreate(&box);
    ASSERT_NE(m_Clumps.m_World, nullptr);
    RpClump* inWorld = m_Clumps.LoadClump("ballm.dff", 0, true, 0, true);
    ASSERT_NE(inWorld, nullptr);
    EXPECT_EQ(RpClumpGetWorld(inWorld), m_Clumps.m_World);
    // With the world flag set, a failed load has to return null without trying to add a clump to
    // the world.
    EXPECT_EQ(m_Clumps.LoadClump("missing.dff", 0, true, 0, true), nullptr);
    RpClump* outside = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    // Both models were registered, yet the name is unknown afterwards, so Clear also forgets the
    // slot of the model that is outside the world.
    m_Clumps.Clear();
    EXPECT_EQ(m_Clumps.FindClump("ballm.dff"), nullptr);
    // Models outside the world are the caller's to free.
    RpClumpDestroy(outside);
    RpWorldDestroy(m_Clumps.m_World);
    // TearDown still uses the registry, which must not keep a pointer to the destroyed world.
    m_Clumps.m_World = nullptr;
}

// Reads the position from the world matrix, which RenderWare brings up to date on request, so a
// changed frame is seen at once.
RwV3d Position(RpClump* clump)
{
    return RwFrameGetLTM(RpClumpGetFrame(clump))->pos;
}

TEST_F(AssetsClumpsTest, HelpersPlaceTurnAndScaleTheFrame)
{
    RpClump* clump = MakeClump();
    ClumpSetPosition(clump, 1, 0, 2);
    ClumpRotateY(clump, 30, 1);
    // A last argument of 1 replaces the rotation and keeps the position. Had the two turns added
    // up, the heading would be 120 and at.x about 0.87 instead of 1.
    ClumpRotateY(clump, 90, 1);
    // This points into the frame itself, so the checks further down see the effect of later helper
    // calls without fetching it again.
    const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(clump));
    EXPECT_NEAR(m->pos.x, 1, 1e-5f);
    EXPECT_NEAR(m->pos.z, 2, 1e-5f);
    EXPECT_NEAR(m->at.x, 1, 1e-5f); // heading 90: at = (sin 90, 0, cos 90)
    EXPECT_NEAR(m->at.z, 0, 1e-5f);
    ClumpRotateY(clump, 90, 0); // adds: now heading 180
    EXPECT_NEAR(m->at.z, -1, 1e-5f);
    EXPECT_NEAR(m->pos.x, 1, 1e-5f);

    ClumpMove(clump, 0, 3, 0);
    EXPECT_NEAR(ClumpGetPosition(clump)->y, 3, 1e-5f);
    // The scale reaches the axes but not the position: at.z goes from -1 to -2, while y stays 3
    // rather than becoming 6.
    ClumpScale(clump, 2, 2, 2);
    EXPECT_NEAR(m->at.z, -2, 1e-5f);
    EXPECT_NEAR(m->pos.y, 3, 1e-5f);
    // Drops the heading and the scale together, leaving the position as it was.
    ClumpResetRotation(clump);
    EXPECT_NEAR(m->at.z, 1, 1e-5f);
    EXPECT_NEAR(m->pos.y, 3, 1e-5f);
    ClumpRotateX(clump, 90, 1);
    EXPECT_NEAR(m->up.z, 1, 1e-5f);
    // A turn of 0 that replaces the old one clears the rotation about x, so up.y is back at 1
    // below.
    ClumpRotateZ(clump, 0, 1);
    const RwV3d to = {4, 5, 6};
    ClumpSetPositionV(clump, &to);
    // A null vector leaves the position unchanged, so z is still 6.
    ClumpSetPositionV(clump, nullptr);
    EXPECT_NEAR(Position(clump).z, 6, 1e-5f);
    EXPECT_NEAR(m->up.y, 1, 1e-5f);

    // Looking straight down the right axis comes from x.
    RwFrame* frame = RpClumpGetFrame(clump);
    // The direction has length 3 and comes out normalised. It is parallel to the y axis, whose
    // cross product with it is zero, so right needs another axis to start from.
    FrameLookAlong(frame, {0, 2, 0}, {0, -3, 0});
    EXPECT_NEAR(m->at.y, -1, 1e-5f);
    EXPECT_NEAR(m->right.z, -1, 1e-5f); // (1, 0, 0) x (0, -1, 0)
    EXPECT_NEAR(m->up.x, 1, 1e-5f);

    // The words follow the RwMatrix layout of right, up, at and pos, with a fourth word after each
    // vector for flags or padding. Words 12 to 14 are therefore the position.
    float words[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 0};
    ClumpSetMatrix(clump, words);
    EXPECT_NEAR(Position(clump).x, 7, 1e-5f);
    EXPECT_EQ(ClumpGetPosition(nullptr), nullptr);
    ClumpMove(nullptr, 1, 1, 1);
    RpClumpDestroy(clump);
}

// The interpolator runs from a start to an end target, and both wrap at the target count, here 4.
// The advance adds the product of its two arguments to the value.
TEST_F(AssetsClumpsTest, MorphTargetsStepAndWrap)
{
    RpClump* clump = MakeClump(4);
    RpAtomic* atomic = CClumps::GetFirstAtomic(clump);
    RpInterpolator* interpolator = RpAtomicGetInterpolator(atomic);
    ClumpResetMorph(clump);
    EXPECT_EQ(RpInterpolatorGetStartMorphTarget(interpolator), 0);
    EXPECT_EQ(RpInterpolatorGetEndMorphTarget(interpolator), 1);

    RpInterpolatorSetStartMorphTarget(interpolator, 3, atomic);
    RpInterpolatorSetEndMorphTarget(interpolator, 0, atomic);
    RpInterpolatorSetValue(interpolator, 0.9f);
    RpInterpolatorSetScale(interpolator, 1.0f);
    // 0.9 + 0.3 = 1.2 passes the scale of 1, so 0.2 remains and the pair moves from (3, 0) to (0,
    // 1).
    ClumpAdvanceMorph(clump, 0.3f, 1.0f);
    EXPECT_EQ(RpInterpolatorGetStartMorphTarget(interpolator), 0);
    EXPECT_EQ(RpInterpolatorGetEndMorphTarget(interpolator), 1);
    EXPECT_NEAR(RpInterpolatorGetValue(interpolator), 0.2f, 1e-5f);
    // Backwards past the first target, and many scales at once.
    ClumpAdvanceMorph(clump, -0.5f, 1.0f);
    EXPECT_EQ(RpInterpolatorGetStartMorphTarget(interpolator), 3);
    EXPECT_EQ(RpInterpolatorGetEndMorphTarget(interpolator), 0);
    EXPECT_NEAR(RpInterpolatorGetValue(interpolator), 0.7f, 1e-5f);
    // 0.7 + 1.5 * 2.0 = 3.7 is three whole steps with 0.7 left over: start (3 + 3) % 4 = 2.
    ClumpAdvanceMorph(clump, 1.5f, 2.0f);
    EXPECT_EQ(RpInterpolatorGetStartMorphTarget(interpolator), 2);
    EXPECT_EQ(RpInterpolatorGetEndMorphTarget(interpolator), 3);
    EXPECT_NEAR(RpInterpolatorGetValue(interpolator), 0.7f, 1e-5f);
    RpClumpDestroy(clump);
}

TEST_F(AssetsClumpsTest, ColourHelpersSetMaterialsAndPrelitVertices)
{
    RpClump* clump = MakeClump();
    RpGeometry* geometry = RpAtomicGetGeometry(CClumps::GetFirstAtomic(clump));
    ClumpSetPrelightColour(clump, 255, 0, 0);
    // Points at the geometry's own colour array, so it also shows the alpha change made below.
    const RwRGBA* colour = RpGeometryGetPreLightColors(geometry);
    EXPECT_EQ(colour[2].red, 255);
    EXPECT_EQ(colour[2].green, 0);
    EXPECT_EQ(colour[2].blue, 0);
    EXPECT_EQ(colour[2].alpha, 10); // the old red
    ClumpSetPrelightAlpha(clump, 77);
    EXPECT_EQ(colour[0].alpha, 77);
    EXPECT_EQ(colour[0].red, 255);

    ClumpSetMaterialColour(clump, {1, 2, 3, 4});
    EXPECT_EQ(RpMaterialGetColor(RpGeometryGetMaterial(geometry, 0))->blue, 3);
    // MakeClump does not set this flag, so the helper must have. Without it RenderWare ignores the
    // material colour when drawing.
    EXPECT_TRUE(RpGeometryGetFlags(geometry) & rpGEOMETRYMODULATEMATERIALCOLOR);
    RpClumpDestroy(clump);
}

// Counts the recorded draws of kind Mesh, leaving out other kinds of record.
int MeshDraws()
{
    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    int meshes = 0;
    for (int i = 0; i < count; ++i)
        meshes += records[i].kind == kit::draw::DrawKind::Mesh;
    return meshes;
}

// The camera sits at the origin looking along +z, so z = 5 is in view and z = -5 is behind it. The
// stray model also stands at z = 5, which leaves its missing registration as the reason it is not
// drawn.
TEST_F(AssetsClumpsTest, RegisteredModelsAreDrawnWhenTheCameraSeesThem)
{
    RwRaster* raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwFrame* eye = RwFrameCreate();
    RwCamera* camera = RwCameraCreate();
    RwCameraSetRaster(camera, raster);
    RwCameraSetFrame(camera, eye);
    RwCameraSetFarClipPlane(camera, 100.0f);
    RpClump* ball = m_Clumps.LoadClump("ballm.dff", 0, false, 0, true);
    ASSERT_NE(ball, nullptr);
    RpClump* stray = MakeClump();
    ClumpSetPosition(stray, 0, 0, 5);
    // Starts from a different cull mode, so that finding CULLNONE at the end proves the render
    // call set it.
    RwRenderStateSet(rwRENDERSTATECULLMODE,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(rwCULLMODECULLBACK)));

    struct CCase
    {
        float m_Z;
        int m_Draws;
    };
    for (const CCase& c : {CCase{5, 1}, CCase{-5, 0}})
    {
        SCOPED_TRACE(c.m_Z);
        ClumpSetPosition(ball, 0, 0, c.m_Z);
        // The record would otherwise carry the first case's draw over into the second.
        kit::draw::ClearDrawRecord();
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        m_Clumps.RenderClumpIfVisible(ball);
        m_Clumps.RenderClumpIfVisible(stray); // not registered: never drawn
        RwCameraEndUpdate(camera);
        EXPECT_EQ(MeshDraws(), c.m_Draws);
    }
    void* cull = nullptr;
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cull);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cull), static_cast<uintptr_t>(rwCULLMODECULLNONE));
    RpClumpDestroy(stray);
    // The camera owns neither its frame nor its raster, so both are freed separately after it.
    RwCameraDestroy(camera);
    RwFrameDestroy(eye);
    RwRasterDestroy(raster);
}

} // namespace
