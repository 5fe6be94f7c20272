// The television director's framings, frame by frame, over the fake
// rules' perfect-camera answers and players.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "match/game_state.h"
#include "tests/camera/camera_fixture.h"

namespace
{

// The high camera's view direction and the point it aims at.
constexpr RwV3d HIGH_D = {0.0f, -0.33542839f, -0.935058f};
constexpr RwV3d HIGH_AIM = {0.0f, -13.417135f, -37.402320f};

class CameraDirectorTest : public CCameraTest
{
protected:
    // The perfect camera of a kind: x, y, z, dolly, fov.
    void Answer(int32_t kind, float x, float y, float z, float dolly, float fov)
    {
        m_Services.m_Perfect[kind] = {x, y, z, dolly, fov};
    }
};

TEST_F(CameraDirectorTest, TheHighCameraTakesUpItsAnswerOnEntryAndAimsAlongTheBroadcastLine)
{
    // The court centre plays no part in this framing.
    m_Services.m_CourtCentre = {3.0f, 0.0f, 0.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME TV DEFAULT1 POSITION 0 0.5 1 END\n"
                         "CAMERA NAME ZOOM DEFAULT1 POSITION 0 0 0 FOV 0.002 0.002 1 END\n"));
    Answer(5, 2.0f, 12.6177f, 36.717f, 0.0f, 0.19377f);
    m_Camera->ChangeView("TV", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{2.0f, 13.1177f, 37.717f}), 1e-4f);
    ExpectLooksAt(HIGH_AIM, "aim");
    EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.19377f);
    EXPECT_FALSE(m_Camera->IsSnap());

    // A dolly of 1 stands ten metres further along the view direction.
    Answer(5, 2.0f, 12.6177f, 36.717f, 1.0f, 0.19377f);
    m_Camera->ChangeView("TV", false, false, false);
    EXPECT_V3D_NEAR(Position(),
                    (RwV3d{2.0f + 10 * HIGH_D.x, 13.1177f + 10 * HIGH_D.y, 37.717f + 10 * HIGH_D.z}), 1e-4f);

    // FOV from zooms by that much a frame, the entry's frame included.
    m_Camera->ChangeView("ZOOM", false, false, false);
    EXPECT_NEAR(m_Camera->GetFOV(0), 0.19377f + 0.002f, 1e-6f);
    Step();
    EXPECT_NEAR(m_Camera->GetFOV(0), 0.19377f + 0.004f, 1e-6f);
}

TEST_F(CameraDirectorTest, TheHighCameraHoldsStillInsideItsDeadZone)
{
    ASSERT_TRUE(LoadText("CAMERA NAME TV DEFAULT1 POSITION 0 0 0 END\n"));
    Answer(5, 2.0f, 12.6177f, 36.717f, 0.0f, 0.19377f);
    m_Camera->ChangeView("TV", false, false, false);
    // 0.3 m off and not moving: the camera stays.
    Answer(5, 2.3f, 12.6177f, 36.717f, 0.0f, 0.19377f);
    Step();
    EXPECT_NEAR(Position().x, 2.0f, 1e-6f);
    // 0.6 m off: a twelfth of the way, then it keeps chasing.
    Answer(5, 2.6f, 12.6177f, 36.717f, 0.0f, 0.19377f);
    Step();
    EXPECT_NEAR(Position().x, 2.05f, 1e-5f);
    Step();
    EXPECT_NEAR(Position().x, 2.05f + 0.55f / 12.0f, 1e-5f);
    EXPECT_NEAR(m_Camera->GetDirectorState().m_XVelocity, 0.55f / 12.0f, 1e-5f);
}

TEST_F(CameraDirectorTest, TheLowCameraSmoothsAcrossAndAlongAndLooksAtTheFarServiceLine)
{
    ASSERT_TRUE(LoadText("CAMERA NAME LOW DEFAULT2 POSITION 0 0 0 FOV 0.05 0.05 1 END\n"));
    Answer(6, 1.0f, 3.115f, 20.0f, 0.0f, 0.3048f);
    m_Camera->ChangeView("LOW", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{1.0f, 3.115f, 20.0f}), 1e-5f);
    ExpectLooksAt({0.0f, -3.2086f, -6.3f}, "from z = 20");
    EXPECT_NEAR(m_Camera->GetFOV(0), 0.3048f + 0.05f, 1e-6f);

    // An eighth of the way across and a tenth along each frame.
    Answer(6, 9.0f, 3.115f, 30.0f, 0.0f, 0.3048f);
    Step();
    EXPECT_V3D_NEAR(Position(), (RwV3d{2.0f, 3.115f, 21.0f}), 1e-5f);

    // Behind the other baseline it looks the other way.
    Answer(6, 0.0f, 3.115f, -20.0f, 0.0f, 0.3048f);
    m_Camera->ChangeView("LOW", false, false, false);
    ExpectLooksAt({0.0f, 0.112f * -26.3f, 6.3f}, "from z = -20");
}

TEST_F(CameraDirectorTest, TheFixedHighViewWidensOrNarrowsToFitThePlayers)
{
    m_Services.m_CourtCentre = {2.0f, 0.0f, 0.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME HIGH DEFAULT3 POSITION 0 14.5 31 DESTPOSITION 0 0 1.5 END\n"));
    struct Case
    {
        float margin;
        float start;
        float perFrame; // the change a frame
        float limit;
    } cases[] = {
        {-40.0f, 0.3f, 0.0025f, 0.394f}, // not 40 / 200
        {-0.2f, 0.3f, 0.001f, 0.394f},   // a small overlap, a small step
        {30.0f, 0.3f, -0.0025f, 0.254f},
        {10.0f, 0.3f, 0.0f, 0.3f}, // inside the band: it stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.margin);
        m_Services.m_Margin = c.margin;
        m_Camera->SetFOV(c.start, 0);
        m_Camera->ChangeView("HIGH", false, false, false);
        // No court centre: the view's own place and point.
        EXPECT_V3D_NEAR(Position(), (RwV3d{0.0f, 14.5f, 31.0f}), 1e-5f);
        ExpectLooksAt({0.0f, 0.0f, 1.5f}, "aim");
        EXPECT_EQ(m_Services.m_MarginSide, -1);
        EXPECT_NEAR(m_Camera->GetFOV(0), c.start + c.perFrame, 1e-6f);
        for (int frame = 2; frame <= 60; ++frame)
            Step();
        const float expected = c.perFrame > 0 ? std::fmin(c.start + 60 * c.perFrame, c.limit)
                                              : std::fmax(c.start + 60 * c.perFrame, c.limit);
        EXPECT_NEAR(m_Camera->GetFOV(0), expected, 1e-5f);
    }
}

// The lateral chase of the practice and split framings: the camera's x a
// frame towards an answer far away, from rest.
TEST_F(CameraDirectorTest, ThePracticeAndSplitFramingsAccelerateTowardsTheirAnswer)
{
    struct Case
    {
        const char* view;
        int32_t kind;
        float target;
        std::vector<float> speeds; // metres a frame
    } cases[] = {
        // Up to 0.3 m a frame, the acceleration growing by a third and
        // 0.01 up to 0.1; past the speed it eases back by 2/3 and 0.01.
        {"PRAC", 12, 10.0f, {0.01f, 0.033333f, 0.074444f, 0.139259f, 0.235679f, 0.335679f, 0.259012f}},
        {"PRAC", 12, -10.0f, {-0.01f, -0.026667f, -0.047778f, -0.071852f, -0.097901f}},
        // Up to 0.03 m a frame with an acceleration of at most 0.01.
        {"S1", 13, 10.0f, {0.01f, 0.02f, 0.03f, 0.03f}},
        {"S1", 13, -10.0f, {-0.01f, -0.026667f, -0.03f, -0.03f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.view) + " to " + std::to_string(c.target));
        // A new camera manager: the chase's speed is shared by every view.
        DropCameras();
        MakeCameras(640, 448);
        ASSERT_TRUE(LoadText("CAMERA NAME PRAC DEFAULTPRAC POSITION 0 0 0 FOV 0.3 0.3 1 END\n"
                             "CAMERA NAME S1 DEFAULTSPLIT1 POSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
        Answer(c.kind, 0.0f, 3.115f, 14.482f, 0.0f, 0.3f);
        m_Camera->ChangeView(c.view, false, false, false);
        EXPECT_NEAR(Position().x, 0.0f, 1e-6f);
        Answer(c.kind, c.target, 3.115f, 14.482f, 0.0f, 0.3f);
        float x = 0.0f;
        for (const float speed : c.speeds)
        {
            Step();
            x += speed;
            EXPECT_NEAR(Position().x, x, 2e-5f);
        }
    }
}

TEST_F(CameraDirectorTest, TheHeldFieldOfViewRampsTowardsTheAnswer)
{
    ASSERT_TRUE(LoadText("CAMERA NAME PRAC DEFAULTPRAC POSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    const struct
    {
        float target;
        std::vector<float> fovs;
    } cases[] = {
        {0.21f,
         {0.201f, 0.203f, 0.206f, 0.2073333f, 0.2081111f, 0.2087037f, 0.2092346f, 0.2097449f, 0.21f, 0.21f}},
        {0.19f,
         {0.199f, 0.197f, 0.194f, 0.193f, 0.1923333f, 0.1917778f, 0.1912593f, 0.1907531f, 0.190251f, 0.19f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        Answer(12, 0.0f, 12.6177f, 36.717f, 0.0f, 0.2f);
        m_Camera->ChangeView("PRAC", false, false, false);
        EXPECT_NEAR(m_Camera->GetFOV(0), 0.2f, 1e-6f);
        Answer(12, 0.0f, 12.6177f, 36.717f, 0.0f, c.target);
        for (size_t frame = 0; frame < c.fovs.size(); ++frame)
        {
            Step();
            EXPECT_NEAR(m_Camera->GetFOV(0), c.fovs[frame], 2e-6f) << frame;
        }
    }
}

TEST_F(CameraDirectorTest, ThePracticeAndSplitFramingsAim)
{
    m_Services.m_CourtCentre = {1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME PRAC DEFAULTPRAC POSITION 0 1 2 FOV 0.3 0.3 1 END\n"
                         "CAMERA NAME S1 DEFAULTSPLIT1 POSITION 0 0 0 FOV 0.35 0.35 1 END\n"
                         "CAMERA NAME S3 DEFAULTSPLIT3 POSITION 0 0 0 FOV 0.35 0.35 1 END\n"));
    // Practice: the answer plus the offset and the court centre, looking at
    // a point far down the court at the held x.
    Answer(12, 2.0f, 12.6177f, 36.717f, 0.0f, 0.19377f);
    m_Camera->ChangeView("PRAC", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{3.0f, 13.6177f, 38.717f}), 1e-4f);
    ExpectLooksAt({2.0f, -14.5524f, -48.200520f}, "practice");
    EXPECT_NEAR(m_Camera->GetFOV(0), 0.19377f, 1e-6f);

    // Split: the answer as it stands, aimed at the view's player (PLAYER1)
    // with the view's own field of view.
    Answer(13, 0.5f, 3.115f, 14.482f, 0.0f, 0.3048f);
    m_Camera->ChangeView("S1", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{0.5f, 3.115f, 14.482f}), 1e-4f);
    const RwV3d b = m_Services.m_Bones[0];
    ExpectLooksAt({b.x + 1.0f, 1.4f, b.z}, "split");
    EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.35f);
    EXPECT_NEAR(m_Camera->GetDirectorState().m_HeldFOV, 0.3048f, 1e-6f);
    // DEFAULTSPLIT3 asks kind 15.
    m_Services.m_PerfectKinds.clear();
    m_Camera->ChangeView("S3", false, false, false);
    EXPECT_EQ(m_Services.m_PerfectKinds, (std::vector<int32_t>{15}));
}

TEST_F(CameraDirectorTest, AKindTheRulesLeaveUnansweredKeepsTheCamera)
{
    ASSERT_TRUE(LoadText("CAMERA NAME START FIXED POSITION 2 5 18 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
                         "CAMERA NAME TV DEFAULT1 POSITION 0 0 0 END\n"
                         "CAMERA NAME LOW DEFAULT2 POSITION 0 0 0 END\n"
                         "CAMERA NAME S2 DEFAULTSPLIT2 POSITION 0 0 0 FOV 0.3 0.3 1 END\n"));
    for (const char* name : {"TV", "LOW", "S2"})
    {
        SCOPED_TRACE(name);
        m_Camera->ChangeView("START", false, false, false);
        m_Camera->ChangeView(name, false, false, false);
        EXPECT_V3D_NEAR(Position(), (RwV3d{2, 5, 18}), 1e-5f);
        for (int frame = 0; frame < 10; ++frame)
            Step();
        EXPECT_V3D_NEAR(Position(), (RwV3d{2, 5, 18}), 1e-5f);
        EXPECT_TRUE(std::isfinite(m_Camera->GetFOV(0)));
    }
}

TEST_F(CameraDirectorTest, TheHighCameraTakesTheRulesFieldOfViewNotTheirDolly)
{
    // The game's own services: the rules answer kind 5 (no players, no
    // ball) with the high camera's field of view.
    SetCameraServices(nullptr);
    ASSERT_TRUE(LoadText("CAMERA NAME TV DEFAULT1 POSITION 0 0 0 END\n"));
    m_Camera->ChangeView("TV", false, false, false);
    EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.19377f);
    SetCameraServices(&m_Services);
}

TEST_F(CameraDirectorTest, TheFollowFramingChasesTheSlotsViewPlayer)
{
    ASSERT_TRUE(LoadText("CAMERA NAME T FIXEDOBJECT POSITION 0 6 20 DESTPOSITION TEAM1 FOV 0.3 0.3 1 END\n"));
    CCameraBlock* t = View("T");
    CPlayer* player = m_Services.m_Players[2];
    m_Services.m_ViewPlayers[0] = player;
    m_Services.m_Bones[2] = {-1.0f, 1.3f, -10.0f};
    // On entry (snap) the follow point jumps to the bone, 0.2 m lower, then
    // chases it: slot 0 takes a third in x, a seventh in y, a quarter in z.
    m_Camera->ChangeView("T", false, false, false);
    RwV3d expected = {-1.0f, 1.1f, -10.0f};
    expected = {expected.x, expected.y + (1.0f - expected.y) / 7.0f, expected.z};
    EXPECT_V3D_NEAR(t->m_FollowPoint, expected, 1e-5f);
    ExpectLooksAt(expected, "entry");
    EXPECT_EQ(m_Services.m_ViewPlayers[0], player);

    m_Services.m_Bones[2] = {2.0f, 1.3f, -6.0f};
    Step();
    expected = {expected.x + (2.0f - expected.x) / 3.0f, expected.y + (1.0f - expected.y) / 7.0f,
                expected.z + (-6.0f - expected.z) / 4.0f};
    EXPECT_V3D_NEAR(t->m_FollowPoint, expected, 1e-5f);
    // The clip planes hug the player: 50 m beyond it, 25 m before it.
    const float d = std::sqrt(2.0f * 2.0f + 4.7f * 4.7f + 26.0f * 26.0f);
    EXPECT_NEAR(m_Camera->GetFarClip(), d + 50.0f, 1e-4f);
    EXPECT_NEAR(m_Camera->GetNearClip(), d - 25.0f, 1e-4f);
    EXPECT_NEAR(RwCameraGetNearClipPlane(m_Camera->GetCurrentCamera()), d - 25.0f, 1e-4f);

    // Beyond the band of +-50 m the point freezes; without a view player it
    // stays where it was.
    const RwV3d frozen = t->m_FollowPoint;
    m_Services.m_Bones[2] = {60.0f, 1.3f, -6.0f};
    Step();
    EXPECT_V3D_NEAR(t->m_FollowPoint, frozen, 0.0f);
    m_Services.m_ViewPlayers[0] = nullptr;
    m_Services.m_Bones[2] = {2.0f, 1.3f, -6.0f};
    Step();
    EXPECT_V3D_NEAR(t->m_FollowPoint, frozen, 0.0f);
}

TEST_F(CameraDirectorTest, TheSlowSlotsOvershootAndTheInsetFollowsTheTeam)
{
    ASSERT_TRUE(LoadText("CAMERA NAME T FIXEDOBJECT POSITION 0 6 20 DESTPOSITION TEAM2 FOV 0.3 0.3 1 END\n"));
    Make2View();
    CCameraBlock* t = View("T");
    for (const int32_t slot : {3, 4})
    {
        SCOPED_TRACE(slot);
        ASSERT_GE(m_Camera->Select(slot), 0);
        // Slot 3 follows its view player, the inset team 1's first player.
        m_Services.m_ViewPlayers[3] = m_Services.m_Players[2];
        m_Services.m_Bones[2] = {0.0f, 1.3f, -10.0f};
        m_Camera->ChangeView("T", false, false, false);
        const RwV3d start = t->m_FollowPoint;
        m_Services.m_Bones[2] = {3.0f, 1.3f, -10.0f};
        Step();
        // k = 1/8: x moves by 4/3 of the gap.
        EXPECT_NEAR(t->m_FollowPoint.x, start.x + (3.0f - start.x) * 4.0f / 3.0f, 1e-5f);
    }
}

TEST_F(CameraDirectorTest, TheWinnersFramingStandsBeforeTheWinner)
{
    ASSERT_TRUE(LoadText("CAMERA NAME START FIXED POSITION 2 5 18 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
                         "CAMERA NAME WIN CINEMATICWINNER FOV 0.3 0.3 1 END\n"));
    // Team 1's first player at (-1, 0, -10) facing +z (heading 0).
    m_Services.m_Positions[2] = {-1.0f, 0.0f, -10.0f};
    m_Services.m_Headings[2] = 0.0f;
    m_Services.m_ViewPlayers[0] = m_Services.m_Players[2];
    View("WIN")->SetTargetMode(CAMSRC_TEAM2);
    m_Camera->ChangeView("WIN", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{-1.0f, 4.5f, -6.0f}), 1e-5f);
    const RwV3d b = m_Services.m_Bones[2];
    ExpectLooksAt({b.x, b.y - 0.2f + (b.y - 0.3f - (b.y - 0.2f)) / 7.0f, b.z}, "winner");

    // Without the side's player the camera stays.
    m_Camera->ChangeView("START", false, false, false);
    m_Services.m_Players[2] = nullptr;
    m_Camera->ChangeView("WIN", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{2, 5, 18}), 1e-5f);
}

} // namespace
