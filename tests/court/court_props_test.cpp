// The court's props: the serve-speed board, the scoreboard's animation
// choice, lens flares and glows, camera flashes, the crowd, the aim markers
// and the script lines that make them, on the null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "court/scoreboard.h"
#include "court/scoreboard_display.h"
#include "tests/court/court_props_fixture.h"

namespace courttest
{
namespace
{

// Each test puts the court into a known state, either from the arena TESTPROPS or from a short
// script loaded as T, then drives one prop and checks the court's own fields or the record of
// draws. Textures are recognised by comparing raster pointers, and the shape of a quad is read
// from the court's scratch vertices after drawing. Random choices are checked over many tries
// against loose limits or sets of allowed results. Most steps build on the state left by the step
// before, so their order within a test matters.
constexpr const char* WORLD = "BSPDIRECTORY TESTCOURT\nBSP TESTCOURT\n";

// The base SetUp starts the court on the null device and seeds the random numbers with 1, but
// loads no arena: each test must load its own before it touches a prop.
class CourtPropsTest : public CCourtPropsFixture
{
protected:
    // A prop changes its picture by taking over another texture's raster, so equal pointers tell
    // which picture is showing.
    static RwRaster* Raster(const char* name) { return RwTextureGetRaster(gc_Court.FindCourtTexture(name)); }
    static RwRaster* Digit(int d) { return RwTextureGetRaster(gc_Court.m_SpeedDigits[d]); }

    // The camera at `from` looking along -z, as drawing sets it.
    void Aim(RwV3d from, RwV3d to)
    {
        LookAt(Camera(), from, to);
        gc_Court.SetCamera(Camera());
    }

    // One call of the flare and glow drawing inside an update.
    void DrawFlares()
    {
        // Cleared first, so the record then holds this call's draws alone. Unlike Draw, the court
        // itself is not rendered here, which lets tests expect an exact count.
        kit::draw::ClearDrawRecord();
        gc_Camera.BeginUpdate(false);
        gc_Court.RenderLensFlares();
        gc_Camera.EndUpdate();
    }
};

TEST_F(CourtPropsTest, TheSpeedBoardShowsSpeedPlusTwentyInMilesOrKilometres)
{
    struct Case
    {
        bool m_Singles; // the doubles arena is metric
        int32_t m_Speed;
        // Hundreds, tens and units, matching SPEEDBA, SPEEDBB and SPEEDBC.
        int m_Digits[3];
    };
    // Singles 100 gives 100 + 20 = 120; metric 100 gives 120 x 1.6 = 192. Out of range, -50 gives
    // -30 and is held at 000, while 5000, and metric 700 with its 1152, are held at 999.
    const Case cases[] = {{true, 100, {1, 2, 0}},  {false, 100, {1, 9, 2}}, {true, -50, {0, 0, 0}},
                          {true, 5000, {9, 9, 9}}, {false, 700, {9, 9, 9}}, {true, 0, {0, 2, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Speed);
        // The arena is loaded again for each case within one test, so the archive is opened only
        // when a pass finds it closed.
        if (!gc_PakFile.IsOpen())
            OpenArchive();
        ASSERT_TRUE(gc_Court.Load("TESTPROPS", c.m_Singles ? 1 : 0));
        gc_Court.ShowServeSpeed(c.m_Speed);
        EXPECT_EQ(Raster("SPEEDBA"), Digit(c.m_Digits[0]));
        EXPECT_EQ(Raster("SPEEDBB"), Digit(c.m_Digits[1]));
        EXPECT_EQ(Raster("SPEEDBC"), Digit(c.m_Digits[2]));
    }
    // The board switched off shows nothing new.
    RwRaster* shown = Raster("SPEEDBA");
    gc_Court.m_ServeSpeedOn = 0;
    // The last case left 020 on the board and 300 would give 320, so a first digit that stays the
    // same proves the call was ignored.
    gc_Court.ShowServeSpeed(300);
    EXPECT_EQ(Raster("SPEEDBA"), shown);
}

TEST_F(CourtPropsTest, TheScoreboardsAnimationFollowsThePoint)
{
    LoadProps();
    SeatPlayers({"AL", "BO"});
    CScoreboard* board = gc_Court.m_Scoreboard.get();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetAnimCount(), 4);
    // The animation that runs, known by its end frame.
    auto started = [board]
    {
        for (int32_t i = 0; i < board->GetAnimCount(); ++i)
        {
            // The first match wins, so the animations must have different end frames to be told
            // apart.
            if (board->GetEndFrame() == board->GetAnimStart(i) + board->GetAnimLength(i))
                return i;
        }
        return -1;
    };
    auto choose = [&started]
    {
        gc_Court.StartScoreboardAnim();
        const int32_t anim = started();
        EXPECT_GE(anim, 0);
        // EXPECT_GE records a failure but lets the test run on, so -1 becomes 0 to keep the
        // callers' seen and intro arrays from being indexed out of bounds.
        return anim < 0 ? 0 : anim;
    };
    gc_GameState.SetShotsPlayed(0);
    EXPECT_EQ(choose(), 0) << "no return: an ace";
    // With shots played the point is no ace, so the last shot's flags now decide.
    gc_GameState.SetShotsPlayed(3);
    gc_GameState.SetLastShotFlags(0x80);
    EXPECT_EQ(choose(), 2) << "a smash";
    gc_GameState.SetLastShotFlags(0);
    bool seen[4] = {};
    // Forty tries make it all but certain that both allowed animations turn up if the pick is
    // random.
    for (int i = 0; i < 40; ++i)
        seen[choose()] = true;
    EXPECT_TRUE(seen[1] && seen[3] && !seen[0] && !seen[2]);

    // INTRO1 also picks 1 or 3, whatever the shots.
    gc_Camera.ChangeView("INTRO1", false, false, false);
    // No shots would mean animation 0 in the steps above, so its absence below shows that the view
    // is considered first.
    gc_GameState.SetShotsPlayed(0);
    bool intro[4] = {};
    for (int i = 0; i < 40; ++i)
        intro[choose()] = true;
    EXPECT_TRUE(intro[1] && intro[3] && !intro[0] && !intro[2]);
}

TEST_F(CourtPropsTest, FlaresBrightenInViewFadeOutOfItAndRestInTheDefaultViews)
{
    // One flare lies 20 m ahead of the camera at the origin and the other 20 m behind it. The
    // script is added before the archive is opened.
    AddScript(std::string(WORLD) + "LENSFLARE 0 0 -20\nLENSFLARE 0 0 20\n");
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    ASSERT_NE(gc_Court.m_FlareTexture, nullptr);
    Aim({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    // Intensity climbs by 0.2 a call, reaches 1.0 on the fifth and is held there on the sixth.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float intensity : expected)
    {
        DrawFlares();
        EXPECT_FLOAT_EQ(gc_Court.m_LensFlares[0].m_Intensity, intensity);
        EXPECT_EQ(gc_Court.m_LensFlares[1].m_Intensity, 0.0f) << "behind the camera";
    }
    // At the picture's edge (x = 1.05) it still brightens, at 1.2 it fades.
    for (float screenX : {1.05f, 1.2f})
    {
        SCOPED_TRACE(screenX);
        // Starting from 0.4, a single call tells the two cases apart: 0.6 if the flare brightens,
        // 0.2 if it fades.
        gc_Court.m_LensFlares[0].m_Intensity = 0.4f;
        // Screen x = 0.5 + offset / (2 x 0.6 x depth) toward the picture's right (+x).
        gc_Court.m_LensFlares[0].m_X = (screenX - 0.5f) * 2.0f * 0.6f * 20.0f;
        int x = 0;
        int y = 0;
        // Checks the formula against the real projection: 1.05 puts the flare at x = 13.2 and
        // pixel 672, 1.2 at x = 16.8 and pixel 768, both beyond the 640-pixel picture.
        ASSERT_TRUE(Project({gc_Court.m_LensFlares[0].m_X, 0.0f, -20.0f}, &x, &y));
        EXPECT_NEAR(x, screenX * 640.0f, 2.0f);
        DrawFlares();
        EXPECT_FLOAT_EQ(gc_Court.m_LensFlares[0].m_Intensity, screenX < 1.1f ? 0.6f : 0.2f);
    }

    // A flare is drawn as its 14 ghosts, one 2D batch.
    gc_Court.m_LensFlares[0].m_X = 0.0f;
    DrawFlares();
    int count = 0;
    const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
    // The flare behind the camera, still at zero intensity, must add no batch of its own.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].kind, kit::draw::DrawKind::Im2D);
    EXPECT_EQ(records[0].vertexCount, 14 * 4);

    // In the default match views nothing changes.
    gc_GameState.SetInMatch(true);
    CCameraBlock* view = gc_Camera.AddView();
    view->SetName("DEFAULTVIEW");
    view->SetPositionMode(CAMSRC_DEFAULT1);
    gc_Camera.ChangeView("DEFAULTVIEW", false, false, false);
    Aim({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    // The fade left 0.2 and the draw above raised it to 0.4, well short of 1.0, so any further
    // brightening or fading would show.
    const float before = gc_Court.m_LensFlares[0].m_Intensity;
    DrawFlares();
    EXPECT_EQ(gc_Court.m_LensFlares[0].m_Intensity, before);
    kit::draw::GetDrawRecord(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(CourtPropsTest, GlowsFaceTheCameraAndNeedTheFlareTexture)
{
    LoadProps();
    ASSERT_EQ(gc_Court.m_NumLightGlows, 4);
    Aim({0.0f, 10.0f, 30.0f}, {0.0f, 0.0f, 0.0f});
    DrawFlares();
    const std::vector<CIm3DDraw> draws = Im3DDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Four glows share one draw: 4 x 4 vertices and 4 x 6 indices.
    EXPECT_EQ(draws[0].m_Vertices, 16);
    EXPECT_EQ(draws[0].m_Indices, 24);
    EXPECT_EQ(draws[0].m_Raster, RwTextureGetRaster(gc_Court.m_FlareTexture));
    // The quad is 9 m square, across the camera's view.
    const RwIm3DVertex* v = gc_Court.m_Scratch;
    EXPECT_FLOAT_EQ(v[0].objVertex.y - v[3].objVertex.y, 9.0f);
    // The quad stays upright and its width along x shrinks as the camera looks down: here at.z is
    // -30 / 31.62, so the width is 9 x 0.949 = 8.54 m.
    EXPECT_NEAR(std::fabs(v[1].objVertex.x - v[0].objVertex.x),
                9.0f * std::fabs(RwFrameGetMatrix(RwCameraGetFrame(Camera()))->at.z), 1e-4f);
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(v[0].color, 0xFFC0C0C0u);
    const kit::draw::RenderStates& states = kit::draw::GetRenderStates();
    EXPECT_EQ(states.zTest, 1);
    EXPECT_EQ(states.srcBlend, rwBLENDSRCALPHA);

    // Im3DDraws also lists draws without a texture, so an empty list means the glows are skipped,
    // not drawn plain.
    gc_Court.m_FlareTexture = nullptr;
    DrawFlares();
    EXPECT_TRUE(Im3DDraws().empty());
}

TEST_F(CourtPropsTest, CameraFlashesGoOffOnlyWhileTheCrowdCheers)
{
    LoadProps();
    ASSERT_EQ(gc_Court.m_NumCameraFlashes, 10);
    auto flashes = [this](int frames)
    {
        int drawn = 0;
        for (int i = 0; i < frames; ++i)
        {
            // Draw clears the record each time, so a flash is counted only in its own frame.
            // Flashes come from the court's Render, not from RenderLensFlares.
            Draw();
            for (const CIm3DDraw& d : Im3DDraws())
                drawn += d.m_Raster == RwTextureGetRaster(gc_Court.m_CameraFlashTexture) ? 1 : 0;
        }
        return drawn;
    };
    EXPECT_EQ(flashes(50), 0) << "a quiet crowd";
    // Far longer than the frames drawn below, so the cheer cannot run out during the count.
    gc_Court.StartCrowdCheer(100000);
    rt::SeedRand(7);
    // The mean is 650 / 13 = 50 flashes; the limits allow about 20 either way, and the fixed seed
    // makes the count repeatable.
    const int drawn = flashes(650);
    EXPECT_GT(drawn, 30) << "about one frame in 13";
    EXPECT_LT(drawn, 70);
    // Each flash is a 1.2 m square from the stored centimetres.
    const RwIm3DVertex* v = gc_Court.m_Scratch;
    EXPECT_NEAR(v[0].objVertex.y - v[3].objVertex.y, 1.2f, 1e-5f);
    EXPECT_EQ(v[0].color, 0x80F0F0E6u);
    // The crowd is still cheering, so only the empty list can account for the lack of flashes.
    gc_Court.m_NumCameraFlashes = 0;
    EXPECT_EQ(flashes(100), 0);
}

TEST_F(CourtPropsTest, ACheersHalfMarkAndCalmingFollowItsLength)
{
    LoadProps();
    gc_Court.StartCrowdCheer(10);
    EXPECT_EQ(gc_Court.m_CrowdHalfMark, 5);
    EXPECT_EQ(gc_Court.m_CrowdState, 2);
    gc_Court.StartCrowdCheer(60);
    // A length of 10 has its mark at 5, but 60 has it at 20 and not 30, so the mark is not simply
    // half the length.
    EXPECT_EQ(gc_Court.m_CrowdHalfMark, 20);
    // In the first half calming jumps past the half mark; in the second it
    // does nothing.
    gc_Court.CalmCrowd();
    // The countdown drops from 60 to 19, one below the mark of 20; the second call finds it
    // already below and leaves it.
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 19);
    gc_Court.CalmCrowd();
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 19);
    for (int i = 0; i < 5; ++i)
        gc_Court.UpdateCrowd();
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 14);
    // A cheer outlives its court, whose groups go.
    gc_Court.Destroy();
    EXPECT_EQ(gc_Court.m_NumCrowdGroups, 0);
    // With no groups left the update must still count down, here from 14 to 13, without touching a
    // texture of the destroyed court.
    gc_Court.UpdateCrowd();
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 13);
}

TEST_F(CourtPropsTest, TheCrowdsFramesPlayForthAndBackAndTheRestFrameEndsTheCheer)
{
    LoadProps();
    ASSERT_EQ(gc_Court.m_NumCrowdGroups, 8);
    const CrowdGroup& group = gc_Court.m_CrowdGroups[0];
    ASSERT_NE(group.m_Target, nullptr);
    ASSERT_NE(group.m_Rest, nullptr);
    // Taken before the cheer starts, since playing swaps rasters into the target texture and these
    // pointers identify the frame it shows.
    RwRaster* frames[3] = {RwTextureGetRaster(group.m_Frames[0]), RwTextureGetRaster(group.m_Frames[1]),
                           RwTextureGetRaster(group.m_Frames[2])};
    gc_Court.StartCrowdCheer(300);
    EXPECT_GE(group.m_Delay, 12);
    EXPECT_LE(group.m_Delay, 17);
    std::vector<int> shown;
    int updates = 0;
    // The limit on updates keeps a cheer that never ends from hanging the test.
    while (gc_Court.m_CrowdState == 2 && updates < 2000)
    {
        gc_Court.UpdateCrowd();
        ++updates;
        RwRaster* raster = RwTextureGetRaster(group.m_Target);
        for (int f = 0; f < 3; ++f)
        {
            // Only changes are noted, so a frame held for many updates counts once, and a raster
            // that is none of the three is passed over.
            if (raster == frames[f] && (shown.empty() || shown.back() != f))
                shown.push_back(f);
        }
    }
    ASSERT_GE(shown.size(), 6u);
    const std::vector<int> start(shown.begin(), shown.begin() + 6);
    // The direction turns at either end without showing the end frame twice.
    EXPECT_EQ(start, (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(gc_Court.m_CrowdState, 0);
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 0);
    EXPECT_EQ(RwTextureGetRaster(group.m_Target), RwTextureGetRaster(group.m_Rest));
    // The cheer outlasts its length of 300, because it is over only once the rest frame is back on
    // the target.
    EXPECT_GT(updates, 300);
}

TEST_F(CourtPropsTest, ScriptLinesMakeCrowdGroupsBoardsAndOneFlag)
{
    std::string script = std::string(WORLD) + "TEXDIRECTORY \"ARENAS\\TESTPROPS\"\nDFFDIRECTORY TESTPROPS\n"
                                              "DFF BANNER 0 0 0 0\n"
                                              "LOADCROWDTEXTURE crowd1\n";
    // One line more than there is room for, to show that the extra group is refused with an error
    // while loading goes on.
    for (int i = 0; i < COURT_MAX_CROWD_GROUPS + 1; ++i)
        script += "CROWDSEQUENCE crowd1 nothing crowd1 crowd1 crowd1\n";
    // Each board's scale is its line number, so the scale of 32 at index 31 shows that the boards
    // kept are the first ones, in script order.
    for (int i = 0; i < SCOREBOARD_DISPLAY_MAX_BOARDS + 1; ++i)
        script += "ZUDADEBOARD 1 2 3 0 0 1 0 1 0 " + std::to_string(i + 1) + "\n";
    script += "FLAG 1 0 2 90 2 1 3\nFLAG 4 0 5 0 3 1.5 6\n";
    AddScript(script);
    OpenArchive();
    ASSERT_TRUE(gc_Court.Load("T", 1));
    const std::string log = m_Trace.Take();
    EXPECT_EQ(gc_Court.m_NumCrowdGroups, COURT_MAX_CROWD_GROUPS);
    EXPECT_NE(log.find("INF ERROR: no room for crowd group CROWD1"), std::string::npos);
    const CrowdGroup& group = gc_Court.m_CrowdGroups[0];
    EXPECT_EQ(group.m_Target, gc_Court.m_CrowdTextures[0]);
    EXPECT_EQ(group.m_Rest, nullptr) << "a missing texture is never swapped in";
    EXPECT_EQ(group.m_Step, 1);

    ASSERT_NE(gc_Court.m_Boards, nullptr);
    EXPECT_EQ(gc_Court.m_Boards->GetCount(), SCOREBOARD_DISPLAY_MAX_BOARDS) << "the 33rd is ignored";
    EXPECT_EQ(gc_Court.m_Boards->GetPosition(0).z, 3.0f);
    EXPECT_EQ(gc_Court.m_Boards->GetFacing(0).z, 1.0f);
    EXPECT_EQ(gc_Court.m_Boards->GetUp(0).y, 1.0f);
    EXPECT_EQ(gc_Court.m_Boards->GetScale(31), 32.0f);

    // The second flag replaced the first: placed by its line, built from the
    // banner's atlas.
    ASSERT_EQ(gc_Court.m_NumFlags, 1);
    const CFlagCloth& flag = gc_Court.m_Flags[0];
    // The first FLAG line has x = 1, so 4 can only come from the second.
    EXPECT_EQ(flag.m_Base.x, 4.0f);
    EXPECT_EQ(flag.m_HangPoint.y, 4.5f);
    EXPECT_FLOAT_EQ(flag.GetLengthAxis().x, -1.0f);
    EXPECT_EQ(flag.GetFlagVertexCount(), 627);
    EXPECT_NE(flag.GetAtlas(), nullptr);
}

TEST_F(CourtPropsTest, TheBallColourAndTheAimMarkers)
{
    LoadProps();
    const float* colour = gc_Court.GetBallColour();
    EXPECT_EQ(colour[0], 0.9f);
    EXPECT_EQ(colour[2], 0.35f);
    EXPECT_EQ(colour[3], 1.0f);
    gc_Court.SetMarkerPosition1(1.0f, 2.0f); // no marker: nothing
    RpClump* marker = RpClumpCreate();
    RpClumpSetFrame(marker, RwFrameCreate());
    gc_Court.m_MarkerModels[1] = marker;
    gc_Court.m_CourtCentre = {1.0f, 0.5f, -1.0f};
    // The position is relative to the court's centre: x is 3 + 1 = 4, z is 4 - 1 = 3, and y is the
    // centre's own 0.5.
    gc_Court.SetMarkerPosition2(3.0f, 4.0f);
    const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(marker));
    EXPECT_EQ(m->pos.x, 4.0f);
    EXPECT_EQ(m->pos.y, 0.5f);
    EXPECT_EQ(m->pos.z, 3.0f);
    // A quarter turn takes up from the y axis onto the z axis; the absolute value accepts a turn
    // either way.
    EXPECT_NEAR(std::fabs(m->up.z), 1.0f, 1e-6f) << "turned a quarter about its x axis";
}

} // namespace
} // namespace courttest
