// Marks on the court: scuffs, the worn floor, dust, ball marks and the
// ground marker, on the null device through the real court.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/clumps.h"
#include "tests/court/court_props_fixture.h"

namespace courttest
{
namespace
{

// Puts marks on a loaded court through gc_Court, ages them with explicit update calls and checks
// both their slots and the immediate-mode draws they cause. Each kind lives in a fixed table whose
// entries carry an active flag; a mark added to an empty table takes slot 0, which is why the
// tests can hold on to that slot. Drawing does not age marks, so a test can draw twice and still
// know their values. Draw(1) leaves out dust and ball marks but keeps scuffs and the ground
// marker, which lets those be checked alone.
int ActiveScuffs()
{
    return static_cast<int>(std::count_if(std::begin(gc_Court.m_ScuffMarks), std::end(gc_Court.m_ScuffMarks),
                                          [](const ScuffMark& s) { return s.m_Active != 0; }));
}

int ActiveDust()
{
    return static_cast<int>(std::count_if(std::begin(gc_Court.m_DustPuffs), std::end(gc_Court.m_DustPuffs),
                                          [](const DustPuff& d) { return d.m_Active != 0; }));
}

int ActiveSplats()
{
    return static_cast<int>(std::count_if(std::begin(gc_Court.m_BallSplats), std::end(gc_Court.m_BallSplats),
                                          [](const BallSplat& b) { return b.m_Active != 0; }));
}

class CourtMarksTest : public CCourtPropsFixture
{
};

TEST_F(CourtMarksTest, ScuffsMarkOnlyClayAndANearOneRestartsItsMark)
{
    AddScript("COURTSURFACE GRASS\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // Only clay takes scuffs, so on grass the call leaves the table empty.
    gc_Court.AddScuffMark({1.0f, 0.0f, 2.0f}, 1);
    EXPECT_EQ(ActiveScuffs(), 0);

    gc_Court.Destroy();
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    gc_Court.m_CourtCentre = {0.5f, 0.0f, -1.0f};
    // The position is relative to the court centre: x is 1.0 + 0.5 = 1.5 and z is 2.0 - 1.0 = 1.0,
    // and the corners lie 0.1 to each side.
    gc_Court.AddScuffMark({1.0f, 0.0f, 2.0f}, 1);
    const ScuffMark& first = gc_Court.m_ScuffMarks[0];
    ASSERT_EQ(first.m_Active, 1);
    // Corners clockwise from the -x, +z corner, in the arena (plus the
    // court centre).
    const float corners[4][3] = {
        {1.4f, 0.0f, 1.1f}, {1.6f, 0.0f, 1.1f}, {1.6f, 0.0f, 0.9f}, {1.4f, 0.0f, 0.9f}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(first.m_Corners[k][a], corners[k][a]) << k << ", " << a;
    // A new scuff starts invisible and gains 0.05 an update, so three updates give 0.15.
    for (int i = 0; i < 3; ++i)
        gc_Court.UpdateScuffMarks();
    EXPECT_FLOAT_EQ(first.m_Alpha, 0.15f);
    // 0.1 + 0.05 away: the same spot, restarted; 0.3 away: a new mark.
    gc_Court.AddScuffMark({1.1f, 0.0f, 2.05f}, 1);
    // A restart sets the old mark's alpha back to 0 and uses no second slot.
    EXPECT_EQ(first.m_Alpha, 0.0f);
    EXPECT_EQ(ActiveScuffs(), 1);
    gc_Court.AddScuffMark({1.3f, 0.0f, 2.0f}, 1);
    EXPECT_EQ(ActiveScuffs(), 2);
}

TEST_F(CourtMarksTest, AScuffShowsInSevenFramesAndFadesOverAbout390AndAFullTableDropsTheNext)
{
    LoadProps();
    gc_Court.AddScuffMark({0.0f, 0.0f, 5.0f}, 0);
    for (int i = 0; i < 7; ++i)
        gc_Court.UpdateScuffMarks();
    EXPECT_FLOAT_EQ(gc_Court.m_ScuffMarks[0].m_Alpha, 0.35f);
    int frames = 7;
    // The count goes on from the seven updates above, so the limits below are for the whole life
    // of the mark. The cap of 1000 ends the loop if a mark never fades.
    while (gc_Court.m_ScuffMarks[0].m_Active && frames < 1000)
    {
        gc_Court.UpdateScuffMarks();
        ++frames;
    }
    EXPECT_GT(frames, 420);
    EXPECT_LT(frames, 440);

    // Rows of 32 marks half a metre apart, wide enough that none restarts its neighbour: i = 33
    // lands at (-7.5, -9.5). The one mark too many must be dropped without replacing another.
    for (int i = 0; i < COURT_MAX_SCUFF_MARKS + 1; ++i)
        gc_Court.AddScuffMark(
            {-8.0f + 0.5f * static_cast<float>(i % 32), 0.0f, -10.0f + 0.5f * static_cast<float>(i / 32)}, 0);
    EXPECT_EQ(ActiveScuffs(), COURT_MAX_SCUFF_MARKS);
}

TEST_F(CourtMarksTest, ScuffsAreDrawnOnlyWithTheirSwitchTextureAndClay)
{
    LoadProps();
    gc_Court.AddScuffMark({0.0f, 0.0f, 5.0f}, 0);
    gc_Court.AddScuffMark({2.0f, 0.0f, 5.0f}, 0);
    // Scuffs start at alpha 0, so one update is needed before there is anything to see.
    gc_Court.UpdateScuffMarks();
    ASSERT_NE(gc_Court.m_ScuffTexture, nullptr);
    gc_Court.m_ScuffMarksOn = 0;
    Draw(1);
    EXPECT_TRUE(Im3DDraws().empty());
    gc_Court.m_ScuffMarksOn = 1;
    Draw(1);
    const std::vector<CIm3DDraw> draws = Im3DDraws();
    ASSERT_FALSE(draws.empty());
    // Both scuffs go out in one draw: two quads of four vertices, each made of two triangles with
    // three indices apiece.
    EXPECT_EQ(draws[0].m_Vertices, 8);
    EXPECT_EQ(draws[0].m_Indices, 12);
    EXPECT_EQ(draws[0].m_Raster, RwTextureGetRaster(gc_Court.m_ScuffTexture));
    // 0.05 x 255 = 12.75 is cut to 12, which is 0C in the top byte of the colour.
    EXPECT_EQ(gc_Court.m_Scratch[0].color, 0x0CFFFFFFu) << "alpha 0.05 x 255";
    EXPECT_EQ(kit::draw::GetRenderStates().zWrite, 1);
}

TEST_F(CourtMarksTest, TheFloorWearsInStepsOfFour)
{
    LoadProps();
    RpClump* floor = gc_Clumps.FindClump("FLOOR2.DFF");
    ASSERT_NE(floor, nullptr);
    RpGeometry* geometry = nullptr;
    RpClumpForAllAtomics(
        floor,
        [](RpAtomic* atomic, void* data) -> RpAtomic*
        {
            *static_cast<RpGeometry**>(data) = RpAtomicGetGeometry(atomic);
            return atomic;
        },
        &geometry);
    ASSERT_NE(geometry, nullptr);
    // Points at the geometry's own colours, so the loops below see the wear without fetching them
    // again.
    const RwRGBA* colours = RpGeometryGetPreLightColors(geometry);
    EXPECT_EQ(colours[0].alpha, 0);
    int frames = 0;
    // Wear builds up over many updates and reaches the vertices only in whole steps of 4, which is
    // about 135 updates a step.
    while (colours[0].alpha == 0 && frames < 1000)
    {
        gc_Court.UpdateScuffMarks();
        ++frames;
    }
    EXPECT_EQ(colours[0].alpha, 4);
    EXPECT_NEAR(frames, 135, 2);
    while (colours[0].alpha == 4 && frames < 1000)
    {
        gc_Court.UpdateScuffMarks();
        ++frames;
    }
    EXPECT_EQ(colours[0].alpha, 8);
    // The frame count was not reset, so this is the total for two steps.
    EXPECT_NEAR(frames, 270, 4);
}

TEST_F(CourtMarksTest, DustTakesASizeAndATextureFromTheGeneratorAndBillowsAway)
{
    LoadProps();
    ASSERT_EQ(gc_Court.m_NumDustTextures, 2);
    // The seed fixes the sequence that the size and texture are drawn from, so the order in which
    // AddDust takes its numbers is part of the test.
    rt::SeedRand(1); // 41, 18467, 6334, 26500, ...
    gc_Court.AddDust(1.0f, 0.0f, 2.0f, 0.0f);
    const DustPuff& puff = gc_Court.m_DustPuffs[0];
    // Size 0 asks for a random one: 41 / 32768 + 0.75 is about 0.751. The next number, 18467, is
    // odd and picks texture 1.
    EXPECT_FLOAT_EQ(puff.m_Size, 41.0f / 32768.0f + 0.75f);
    EXPECT_EQ(puff.m_Texture, 18467 % 2);
    EXPECT_EQ(puff.m_Alpha, 0.2f);
    // A given size takes no random number, so the third number, 6334, goes to the texture and
    // picks 0. The size 2.0 is held to the limit of 1.6.
    gc_Court.AddDust(1.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_EQ(gc_Court.m_DustPuffs[1].m_Size, 1.6f);
    EXPECT_EQ(gc_Court.m_DustPuffs[1].m_Texture, 6334 % 2);
    gc_Court.AddDust(1.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_EQ(gc_Court.m_DustPuffs[2].m_Size, 1.0f);

    int frames = 0;
    while (puff.m_Active && frames < 1000)
    {
        gc_Court.UpdateDust();
        ++frames;
        EXPECT_LE(puff.m_Alpha, 0.7f);
    }
    EXPECT_GT(frames, 40);
    EXPECT_LT(frames, 80);
    EXPECT_EQ(puff.m_Spread, 0.0f);

    // No dust textures: no dust.
    gc_Court.Destroy();
    AddScript("COURTSURFACE CLAY\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    // Clay alone is not enough: the script names no dust texture, so no puff is started.
    gc_Court.AddDust(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(ActiveDust(), 0);
}

TEST_F(CourtMarksTest, PuffsOnTheSecondTextureAreDrawnInOneBatch)
{
    LoadProps();
    for (int i = 0; i < 3; ++i)
    {
        gc_Court.AddDust(static_cast<float>(i), 0.0f, 4.0f, 1.0f);
        // AddDust picks a texture at random, so it is overwritten to put all three puffs in the
        // same batch.
        gc_Court.m_DustPuffs[i].m_Texture = 1;
    }
    // Two players make it singles; with four, dust is not drawn.
    SeatPlayers({"AL", "BO"});
    Draw();
    const std::vector<CIm3DDraw> draws = Im3DDraws();
    const auto dust = std::find_if(draws.begin(), draws.end(),
                                   [](const CIm3DDraw& d)
                                   { return d.m_Raster == RwTextureGetRaster(gc_Court.m_DustTextures[1]); });
    ASSERT_NE(dust, draws.end());
    // Three puffs of four vertices each in a single draw. The first texture has no puffs and must
    // cause no draw at all.
    EXPECT_EQ(dust->m_Vertices, 12);
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(),
                            [](const CIm3DDraw& d)
                            { return d.m_Raster == RwTextureGetRaster(gc_Court.m_DustTextures[0]); }),
              0);
    EXPECT_EQ(kit::draw::GetRenderStates().zWrite, 1) << "the court's drawing ends with Z writing on";
}

TEST_F(CourtMarksTest, ABallMarkGrowsForSevenFramesAndIsGoneAfterFifteen)
{
    LoadProps();
    gc_Court.AddBallSplat(1.0f, -3.0f);
    const BallSplat& splat = gc_Court.m_BallSplats[0];
    EXPECT_EQ(splat.m_Size, 0.25f);
    EXPECT_EQ(splat.m_Alpha, 0.5f);
    int frames = 0;
    while (splat.m_Active && frames < 100)
    {
        gc_Court.UpdateBallSplats();
        ++frames;
        // The mark grows by 0.125 an update, so after six it is 0.25 + 6 x 0.125 = 1.0.
        if (frames == 6)
        {
            EXPECT_EQ(splat.m_Size, 1.0f);
        }
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(splat.m_Alpha, 0.0f);
    // Ball marks at the same spot each take a slot of their own, unlike scuffs, and the one beyond
    // the table's size is dropped.
    for (int i = 0; i < COURT_MAX_BALL_SPLATS + 1; ++i)
        gc_Court.AddBallSplat(0.0f, 0.0f);
    EXPECT_EQ(ActiveSplats(), COURT_MAX_BALL_SPLATS);
}

TEST_F(CourtMarksTest, InDoublesDustAndBallMarksAgeButAreNotDrawn)
{
    LoadProps(false);
    SeatPlayers({"AL", "BO", "CY", "DI"});
    gc_Court.AddBallSplat(1.0f, -3.0f);
    gc_Court.AddDust(1.0f, 0.0f, -3.0f, 1.0f);
    Draw();
    EXPECT_TRUE(Im3DDraws().empty());
    gc_Court.UpdateBallSplats();
    gc_Court.UpdateDust();
    // One update from 0.25 gives 0.375, which also shows that the draw before it did not age the
    // mark.
    EXPECT_EQ(gc_Court.m_BallSplats[0].m_Size, 0.375f);
    EXPECT_GT(gc_Court.m_DustPuffs[0].m_Spread, 0.1f);

    // In singles both are drawn, unless the marks are left out (a replay).
    SeatPlayers({"AL", "BO"});
    Draw(1);
    EXPECT_TRUE(Im3DDraws().empty());
    Draw();
    const std::vector<CIm3DDraw> draws = Im3DDraws();
    // One draw for the ball mark and one for the dust, in that order.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].m_Raster, RwTextureGetRaster(gc_Court.m_BallSplatTexture));
    EXPECT_EQ(draws[0].m_Vertices, 4);

    gc_Court.SetGroundMarker(0.0f, 0.0f, 1);
    gc_Court.ClearMarks();
    EXPECT_EQ(ActiveSplats() + ActiveDust() + ActiveScuffs(), 0);
    EXPECT_EQ(gc_Court.m_GroundMarkerAlpha, 0.0f);
}

TEST_F(CourtMarksTest, TheGroundMarkerShowsWhiteOrRedAndFadesInFortyFrames)
{
    LoadProps();
    gc_Court.SetGroundMarker(2.0f, -5.0f, 0);
    EXPECT_EQ(gc_Court.GetGroundMarkerPosition()->x, 2.0f);
    EXPECT_EQ(gc_Court.GetGroundMarkerPosition()->y, 0.0f);
    EXPECT_EQ(gc_Court.GetGroundMarkerPosition()->z, -5.0f);
    Draw(1);
    std::vector<CIm3DDraw> draws = Im3DDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].m_Vertices, 4);
    // The last argument of SetGroundMarker picks the colour: 0 gives red and 1 white, both
    // starting opaque.
    EXPECT_EQ(gc_Court.m_Scratch[0].color, 0xFFFF0000u);
    // The marker reaches 0.15 from its centre: 2.0 - 0.15 = 1.85 here, and -5.0 + 0.15 = -4.85 at
    // the corner across.
    EXPECT_EQ(gc_Court.m_Scratch[0].objVertex.x, 1.85f);
    EXPECT_EQ(gc_Court.m_Scratch[2].objVertex.z, -4.85f);

    // Setting the marker again makes it opaque. Twenty of the forty fade steps then leave half,
    // and 127.5 is cut to 127, or 7F.
    gc_Court.SetGroundMarker(2.0f, -5.0f, 1);
    for (int i = 0; i < 20; ++i)
        gc_Court.FadeGroundMarker();
    Draw(1);
    EXPECT_EQ(gc_Court.m_Scratch[0].color, 0x7FFFFFFFu);
    int frames = 20;
    while (gc_Court.m_GroundMarkerAlpha > 0.0f && frames < 100)
    {
        gc_Court.FadeGroundMarker();
        ++frames;
    }
    // A tolerance of one frame, because repeated float steps may leave a small remainder after the
    // fortieth; the alpha itself must end at exactly 0.
    EXPECT_NEAR(frames, 40, 1);
    EXPECT_EQ(gc_Court.m_GroundMarkerAlpha, 0.0f);
    Draw(1);
    EXPECT_TRUE(Im3DDraws().empty());

    // Not in a cut-scene.
    gc_Court.SetGroundMarker(2.0f, -5.0f, 1);
    // The marker has just been set to full alpha, so only the cut-scene flag can keep it from
    // being drawn.
    GetTennisApp()->m_CutSceneRunning = true;
    Draw(1);
    EXPECT_TRUE(Im3DDraws().empty());
    GetTennisApp()->m_CutSceneRunning = false;
}

} // namespace
} // namespace courttest
