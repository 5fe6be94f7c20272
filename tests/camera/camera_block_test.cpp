/*
 * Drives single camera views through small scripts. Each test sets up the fake services, usually
 * loads a script with LoadText, enters a view with ChangeView and advances it with Step, then
 * compares the camera's place, aim and field of view with values worked out by hand. Scripts and
 * view blocks hold court space, and the court centre is added when the camera is placed. Entering
 * a view already takes one step of its moves, and a block runs one step ahead of the camera it has
 * just placed, so many expected values are offset by one frame.
 */
#include "camera/camera_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/camera/camera_fixture.h"

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

// Adds nothing to the shared fixture. It only gives these tests their own suite name.
class CameraBlockTest : public CCameraTest
{
};

TEST_F(CameraBlockTest, AFixedViewStandsAndLooksFromTheCourtCentre)
{
    // A centre away from the origin shows where the offset is applied: x 0 in the script becomes x
    // 1 for the camera.
    m_Services.m_CourtCentre = {1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME F FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 FOV 0.4 0.4 1 END\n"));
    m_Camera->ChangeView("F", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{1, 5, 10}), 1e-6f);
    ExpectLooksAt({1, 0, 0}, "centre");
    EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.4f);
    // The block keeps the look-at point as the script gave it. Storing the shifted point here
    // would add the centre again on the next frame.
    EXPECT_V3D_NEAR(View("F")->m_LookAt, (RwV3d{0, 0, 0}), 0.0f);
}

// The camera's field of view is compared here, which trails the block's own by one step.
TEST_F(CameraBlockTest, TheFieldOfViewRampsOneStepAFrameAndStays)
{
    // Runs up and then down, so that a clamp that works in one direction only is caught.
    for (const auto& [from, to] : {std::pair{0.2f, 0.4f}, std::pair{0.4f, 0.2f}})
    {
        ASSERT_TRUE(LoadText("CAMERA NAME Z FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 FOV " +
                             std::to_string(from) + " " + std::to_string(to) + " 60 END\n"));
        m_Camera->ChangeView("Z", false, false, false);
        // The entry has already moved the block on by a sixtieth of the way, but the camera was
        // given the value from before that step.
        EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), from);
        for (int frame = 1; frame <= 70; ++frame)
        {
            Step();
            // From 0.2 to 0.4 over 60 frames is 0.00333 a frame: 0.3 at frame 30 and 0.4 at frame
            // 60. The ten frames after that must hold the target.
            const float expected = frame < 60 ? from + (to - from) * frame / 60.0f : to;
            EXPECT_NEAR(m_Camera->GetFOV(0), expected, 1e-5f) << frame;
            // Never beyond the target.
            EXPECT_LE(std::fabs(m_Camera->GetFOV(0) - from), std::fabs(to - from) + 1e-7f) << frame;
        }
        EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), to);
    }
}

TEST_F(CameraBlockTest, TransitionsAreFramesWhateverTheStep)
{
    // The three ramps have their own lengths, 60 frames for the field of view and 30 each for the
    // place and the look-at point.
    ASSERT_TRUE(LoadText("CAMERA NAME Z FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.2 0.4 60\n"
                         "DESTXYZ 6 3 12 30 DESTAT -2 1 -4 30 END\n"));
    m_Camera->ChangeView("Z", false, false, false);
    // Steps of a quarter second count as frames.
    for (int frame = 1; frame <= 40; ++frame)
    {
        // Read as time at 60 frames a second, 30 frames would be over after two of these steps.
        Step(0.25f);
        // The entry took the first step, so frame 1 stands at 2/30 (x = 0.4) and frame 29 already
        // reaches the end. The min holds it there for the rest of the loop.
        const float k = std::min(frame + 1, 30) / 30.0f;
        const CCameraBlock* z = View("Z");
        EXPECT_NEAR(z->m_Position.x, 6.0f * k, 1e-4f) << frame;
        EXPECT_NEAR(z->m_Position.y, 6.0f - 3.0f * k, 1e-4f) << frame;
        EXPECT_NEAR(z->m_Position.z, 16.0f - 4.0f * k, 1e-4f) << frame;
        EXPECT_NEAR(z->m_Destination.x, -2.0f * k, 1e-4f) << frame;
        EXPECT_NEAR(z->m_Destination.z, -4.0f * k, 1e-4f) << frame;
    }
    // The moves ended well before frame 40, so the camera has caught up with its block and both
    // can be compared with the target.
    EXPECT_V3D_NEAR(Position(), (RwV3d{6, 3, 12}), 1e-5f);
    ExpectLooksAt({-2, 1, -4}, "destination");
}

TEST_F(CameraBlockTest, ATransitionTimeOfZeroOrLessReachesItsTargetAtOnce)
{
    // Zero would divide by zero and a negative time would ramp away from the target, so both must
    // act as a jump.
    for (const char* time : {"0", "-5"})
    {
        const std::string t = time;
        ASSERT_TRUE(LoadText("CAMERA NAME Z FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.2 0.4 " + t +
                             "\nDESTXYZ 6 3 12 " + t + " DESTAT -2 1 -4 " + t + " END\n"));
        m_Camera->ChangeView("Z", false, false, false);
        Step();
        const CCameraBlock* z = View("Z");
        EXPECT_FLOAT_EQ(z->GetFOV(), 0.4f) << time;
        EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.4f) << time;
        EXPECT_V3D_NEAR(z->m_Position, (RwV3d{6, 3, 12}), 1e-6f);
        EXPECT_V3D_NEAR(z->m_Destination, (RwV3d{-2, 1, -4}), 1e-6f);
        EXPECT_V3D_NEAR(Position(), (RwV3d{6, 3, 12}), 1e-5f);
        // A NaN rate would turn every later field of view it is added to into NaN.
        EXPECT_FALSE(std::isnan(z->m_FOVRate));
    }
    CCameraBlock* view = m_Camera->AddView();
    // With a time of 0 the rate is the whole difference, 0.3 - 0.5 = -0.2, as if the ramp took one
    // frame. The value itself stays at the start until a step is taken.
    view->SetFOV(0.5f, 0.3f, 0.0f, true);
    EXPECT_FLOAT_EQ(view->GetFOV(), 0.5f);
    EXPECT_FLOAT_EQ(view->m_FOVRate, -0.2f);
}

TEST_F(CameraBlockTest, ASwitchCountsFramesAndChangesAfterTheCountAndOne)
{
    // S checks the count itself. NEVER has a count of 0 for both its switch and its end of game,
    // which turns them off rather than firing them at once.
    ASSERT_TRUE(
        LoadText("CAMERA NAME S FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 SWITCH 120 T END\n"
                 "CAMERA NAME T FIXED POSITION 0 2 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n"
                 "CAMERA NAME NEVER FIXED POSITION 0 4 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 SWITCH 0 T\n"
                 "ENDGAME 0 END\n"));
    m_Camera->ChangeView("S", false, false, false);
    for (int frame = 1; frame <= 121; ++frame)
    {
        Step();
        // The count has to be exceeded, not just reached: after 120 steps the view is still S, and
        // step 121 changes it.
        EXPECT_STREQ(m_Camera->GetViewName(), frame < 121 ? "S" : "T") << frame;
    }
    m_Camera->ChangeView("NEVER", false, false, false);
    for (int frame = 0; frame < 2000; ++frame)
        Step();
    EXPECT_STREQ(m_Camera->GetViewName(), "NEVER");
    // The recorded service calls would show a fade even though the view's name had not changed.
    const std::vector<std::string> calls = m_Services.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartFadeOut"), 0);
}

TEST_F(CameraBlockTest, ASwitchToAMissingViewIsTriedAgainEachFrame)
{
    // No view called GONE is loaded, so each attempt to switch fails and leaves a line in the
    // trace.
    ASSERT_TRUE(
        LoadText("CAMERA NAME S FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 SWITCH 2 GONE END\n"));
    m_Camera->ChangeView("S", false, false, false);
    for (int frame = 0; frame < 5; ++frame)
        Step();
    EXPECT_STREQ(m_Camera->GetViewName(), "S");
    // The count of 2 is passed at frame 3 and a failed switch does not restart it, so frames 3, 4
    // and 5 each report the missing view.
    EXPECT_EQ(CountOf(m_Trace.Take(), "Camera not found GONE (Current = S)\n"), 3u);
}

TEST_F(CameraBlockTest, EndGameFadesOutAfterTheCountAndOne)
{
    ASSERT_TRUE(
        LoadText("CAMERA NAME E FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 ENDGAME 3 END\n"));
    m_Camera->ChangeView("E", false, false, false);
    // Drops the calls made while entering, so that the loop sees only those made by its own steps.
    m_Services.Take();
    for (int frame = 1; frame <= 4; ++frame)
    {
        Step();
        const std::vector<std::string> calls = m_Services.Take();
        // The list is taken anew each frame, so this checks both the frame of the fade, one past
        // the count of 3, and that it is asked for once in that frame.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartFadeOut"), frame == 4 ? 1 : 0) << frame;
    }
}

TEST_F(CameraBlockTest, ASplineOfLengthOneHundredRunsTwoSecondsThenSwitches)
{
    // Evenly spaced points on a straight line, so the place along the spline can be worked out as
    // a simple proportion of its 30 m.
    const std::vector<RwV3d> line = {{0, 3, 30}, {0, 3, 20}, {0, 3, 10}, {0, 3, 0}};
    // D rides the spline and P only looks along it, which covers the switch at the end of either
    // kind. The script names the spline with a backslash, and its points come from the file passed
    // beside the text.
    ASSERT_TRUE(
        LoadText("SPLINE DOLLY\n"
                 "CAMERA NAME D SPLINEFIXED POSITION \"\\DOLLY\" 100 DESTPOSITION 0 0 -20 FOV 0.3 0.3 1\n"
                 "SWITCH POSSPLINEEND AFTER END\n"
                 "CAMERA NAME P FIXEDSPLINE POSITION 0 10 40 DESTPOSITION \"\\DOLLY\" 50 FOV 0.3 0.3 1\n"
                 "SWITCH DESTSPLINEEND AFTER END\n"
                 "CAMERA NAME AFTER FIXED POSITION 0 2 16 DESTPOSITION 0 0 0 FOV 0.3 0.3 1 END\n",
                 {{"ARENAS\\TEST\\DOLLY.SPL", SplineFile(line, false)}}));
    m_Camera->ChangeView("D", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{0, 3, 30}), 1e-4f);
    for (int frame = 1; frame <= 120; ++frame)
    {
        Step();
        if (frame < 120)
        {
            EXPECT_STREQ(m_Camera->GetViewName(), "D") << frame;
            // Length 100 lasts 120 frames, so each step adds 1/120. That is 50 units of length a
            // second at 60 frames a second.
            EXPECT_NEAR(View("D")->m_PositionSplineTime, frame / 120.0f, 1e-4f) << frame;
            // The camera is placed before the time moves on, so it shows the previous frame's
            // point: z is still 30 at frame 1 and 15 at frame 61. The tolerance leaves room for
            // the curve not being exactly linear.
            EXPECT_NEAR(Position().z, 30.0f - 30.0f * (frame - 1) / 120.0f, 0.05f) << frame;
        }
    }
    EXPECT_STREQ(m_Camera->GetViewName(), "AFTER");

    // The look-at spline of length 50 ends after one second; this view
    // still aims the camera once after the switch.
    m_Camera->ChangeView("P", false, false, false);
    for (int frame = 1; frame <= 60; ++frame)
        Step();
    EXPECT_STREQ(m_Camera->GetViewName(), "AFTER");
    // The name has changed, but the camera still stands where P put it. The next step is the first
    // that AFTER places.
    EXPECT_V3D_NEAR(Position(), (RwV3d{0, 10, 40}), 1e-4f);
    Step();
    EXPECT_V3D_NEAR(Position(), (RwV3d{0, 2, 16}), 1e-4f);
}

TEST_F(CameraBlockTest, ASplineLengthOfZeroOrLessEndsAtTheFirstFrame)
{
    const std::vector<RwV3d> line = {{0, 3, 30}, {0, 3, 20}, {0, 3, 10}, {0, 3, 0}};
    for (const char* length : {"0", "-10"})
    {
        // Two views that switch to each other when their spline ends. If entering one could end
        // its spline, each would enter the other without a step in between.
        ASSERT_TRUE(LoadText(std::string("SPLINE DOLLY\nCAMERA NAME D SPLINEFIXED POSITION \"\\DOLLY\" ") +
                                 length +
                                 " DESTPOSITION 0 0 -20 FOV 0.3 0.3 1 SWITCH POSSPLINEEND D2 END\n"
                                 "CAMERA NAME D2 SPLINEFIXED POSITION \"\\DOLLY\" " +
                                 length + " DESTPOSITION 0 0 -20 FOV 0.3 0.3 1 SWITCH POSSPLINEEND D END\n",
                             {{"ARENAS\\TEST\\DOLLY.SPL", SplineFile(line, false)}}));
        // Entering takes no time: no switch yet, and no endless ping-pong.
        m_Camera->ChangeView("D", false, false, false);
        EXPECT_STREQ(m_Camera->GetViewName(), "D") << length;
        Step();
        // One step makes exactly one change, although the view just entered also has a spline with
        // no length.
        EXPECT_STREQ(m_Camera->GetViewName(), "D2") << length;
        Step();
        EXPECT_STREQ(m_Camera->GetViewName(), "D") << length;
    }
}

// Each source word doubles as the name of the view that uses it, so one table gives both the
// script and the expected places.
TEST_F(CameraBlockTest, ObjectSourcesPlaceTheCamera)
{
    // Offsets in both x and z, so that an axis left out of the shift is noticed.
    m_Services.m_CourtCentre = {1.0f, 0.0f, -2.0f};
    struct Case
    {
        const char* word;
        RwV3d expected; // court space
    };
    const RwV3d* b = m_Services.m_Bones;
    // The four role words give the court's origin here, not a player. A single player gives the
    // bone's x and z at a fixed height of 1.9. A team gives the middle of its two players, and the
    // height depends on the word: TEAM1 uses 1.5 for both, while the other three average 1.5 with
    // the second player's bone height less 0.25.
    const Case cases[] = {
        {"BALL", m_Services.m_Ball},
        {"ACTIVEPLAYER", {0, 0, 0}},
        {"SERVINGPLAYER", {0, 0, 0}},
        {"WINNINGPLAYER", {0, 0, 0}},
        {"LOOSINGPLAYER", {0, 0, 0}},
        {"PLAYER1", {b[0].x, 1.9f, b[0].z}},
        {"PLAYER4", {b[3].x, 1.9f, b[3].z}},
        {"UMPIRE", m_Services.m_Umpire},
        {"UMPIRECHAIR", {m_Services.m_Umpire.x, 1.0f, m_Services.m_Umpire.z}},
        {"TEAM1", {(b[0].x + b[1].x) / 2, 1.5f, (b[0].z + b[1].z) / 2}},
        {"TEAM2", {(b[2].x + b[3].x) / 2, (1.5f + b[3].y - 0.25f) / 2, (b[2].z + b[3].z) / 2}},
        {"WINNINGTEAM", {(b[0].x + b[1].x) / 2, (1.5f + b[1].y - 0.25f) / 2, (b[0].z + b[1].z) / 2}},
        {"LOSINGTEAM", {(b[2].x + b[3].x) / 2, (1.5f + b[3].y - 0.25f) / 2, (b[2].z + b[3].z) / 2}},
    };
    std::string text;
    for (const Case& c : cases)
        text += std::string("CAMERA NAME ") + c.word + " OBJECTFIXED POSITION " + c.word +
                " DESTPOSITION 30 40 50 FOV 0.3 0.3 1 END\n";
    ASSERT_TRUE(LoadText(text));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        m_Camera->ChangeView(c.word, false, false, false);
        const RwV3d& centre = m_Services.m_CourtCentre;
        EXPECT_V3D_NEAR(Position(),
                        (RwV3d{c.expected.x + centre.x, c.expected.y + centre.y, c.expected.z + centre.z}),
                        1e-5f);
    }
    // A missing team player leaves the other's point.
    m_Services.m_Players[1] = nullptr;
    // With the second player gone the point is the first player's alone, not half of it: his x and
    // z plus the centre, at height 1.5.
    m_Camera->ChangeView("TEAM1", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{b[0].x + 1.0f, 1.5f, b[0].z - 2.0f}), 1e-5f);
    // Without a ball, a player or an umpire the camera stands at the centre.
    m_Services.m_HasBall = false;
    m_Services.m_HasUmpire = false;
    m_Services.m_Players[0] = nullptr;
    for (const char* word : {"BALL", "UMPIRE", "PLAYER1"})
    {
        m_Camera->ChangeView(word, false, false, false);
        // The missing object counts as the court's origin, so what is left is the centre itself.
        EXPECT_V3D_NEAR(Position(), (RwV3d{1, 0, -2}), 1e-6f);
    }
}

TEST_F(CameraBlockTest, LookAtSourcesAimTheCameraAndChooseTheViewPlayer)
{
    m_Services.m_CourtCentre = {1.0f, 0.0f, -2.0f};
    const RwV3d* b = m_Services.m_Bones;
    struct Case
    {
        const char* word;
        RwV3d expected;     // court space
        int32_t viewPlayer; // -1 none
    };
    // Heights differ from those used for placing the camera: a player is looked at 1.4 up instead
    // of 1.9, and a team at 1.5 whatever its bones say. Only the single players also become the
    // slot's view player.
    const Case cases[] = {
        {"BALL", m_Services.m_Ball, -1},
        {"PLAYER2", {b[1].x, 1.4f, b[1].z}, 1},
        {"PLAYER3", {b[2].x, 1.4f, b[2].z}, 2},
        {"UMPIRE", m_Services.m_Umpire, -1},
        {"WINNINGTEAM", {(b[0].x + b[1].x) / 2, 1.5f, (b[0].z + b[1].z) / 2}, -1},
        {"LOSINGTEAM", {(b[2].x + b[3].x) / 2, 1.5f, (b[2].z + b[3].z) / 2}, -1},
    };
    std::string text;
    for (const Case& c : cases)
        text += std::string("CAMERA NAME ") + c.word + " FIXEDOBJECT POSITION 20 12 30 DESTPOSITION " +
                c.word + " FOV 0.3 0.3 1 END\n";
    ASSERT_TRUE(LoadText(text));
    for (const Case& c : cases)
    {
        // Starts from a player that no case expects, so both setting another player and clearing
        // to null can be seen.
        m_Services.m_ViewPlayers[0] = m_Services.m_Players[3];
        m_Camera->ChangeView(c.word, false, false, false);
        const RwV3d& centre = m_Services.m_CourtCentre;
        ExpectLooksAt({c.expected.x + centre.x, c.expected.y + centre.y, c.expected.z + centre.z}, c.word);
        EXPECT_EQ(m_Services.m_ViewPlayers[0],
                  c.viewPlayer < 0 ? nullptr : m_Services.m_Players[c.viewPlayer])
            << c.word;
    }
    // The trace numbers players from 1, so PLAYER3 is index 2 in the fake services.
    EXPECT_NE(m_Trace.Take().find("Camera: destination player is Player3\n"), std::string::npos);

    // During a replay the ball target follows the replay ball.
    m_Services.m_ReplayPlaying = true;
    m_Camera->ChangeView("BALL", false, false, false);
    const RwV3d& r = m_Services.m_ReplayBall;
    ExpectLooksAt({r.x + 1.0f, r.y, r.z - 2.0f}, "replay ball");
}

TEST_F(CameraBlockTest, LookAtSourcesThatGiveNoPointKeepTheLastOne)
{
    m_Services.m_CourtCentre = {3.0f, 0.0f, 0.0f};
    ASSERT_TRUE(
        LoadText("CAMERA NAME A FIXEDOBJECT POSITION 0 6 20 DESTPOSITION ACTIVEPLAYER FOV 0.3 0.3 1 END\n"));
    CCameraBlock* a = View("A");
    // Set by hand before entering, since ACTIVEPLAYER gives no look-at point. Entering must not
    // reset it either.
    a->m_LookAt = {0.0f, 1.0f, 0.0f};
    m_Camera->ChangeView("A", false, false, false);
    for (int frame = 0; frame < 10; ++frame)
        Step();
    // The kept point is still in court space, so the centre's x of 3 is added when aiming.
    ExpectLooksAt({3, 1, 0}, "kept");
    EXPECT_V3D_NEAR(a->m_LookAt, (RwV3d{0, 1, 0}), 0.0f);
}

TEST_F(CameraBlockTest, ADirectionIsNotMovedWithTheCourt)
{
    // Moves the place from z 14 to 19 but must leave the direction alone. Adding the centre to the
    // vector would turn the camera.
    m_Services.m_CourtCentre = {5.0f, 0.0f, 5.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME V FIXED POSITION 0 4 14 DESTVECTOR 0 -0.3 -1 FOV 0.3 0.3 1 END\n"));
    m_Camera->ChangeView("V", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{5, 4, 19}), 1e-6f);
    // The script's vector (0, -0.3, -1) is not of unit length: 0.09 + 1 = 1.09, and the camera's
    // own direction is normalised.
    const float length = std::sqrt(1.09f);
    EXPECT_V3D_NEAR(At(), (RwV3d{0, -0.3f / length, -1.0f / length}), 1e-5f);
}

TEST_F(CameraBlockTest, EnteringResetsTheViewButNotItsTransitionFlags)
{
    // The switch and end-of-game counts of 500 lie beyond the 40 frames run here, so the counters
    // climb without acting.
    ASSERT_TRUE(
        LoadText("CAMERA NAME Z FIXED POSITION 0 6 16 DESTPOSITION 0 0 0 FOV 0.2 0.4 60 DESTXYZ 6 3 12 30\n"
                 "SWITCH 500 Z ENDGAME 500 END\n"));
    m_Camera->ChangeView("Z", false, false, false);
    for (int frame = 0; frame < 40; ++frame)
        Step();
    CCameraBlock* z = View("Z");
    EXPECT_GT(z->m_SwitchCounter, 0.0f);
    m_Camera->ChangeView("Z", false, false, false);
    EXPECT_FLOAT_EQ(z->m_SwitchCounter, 0.0f);
    EXPECT_FLOAT_EQ(z->m_EndGameCounter, 0.0f);
    // The transition flag survives the second entry. The move then runs again from the start, as
    // the next checks show.
    EXPECT_EQ(z->m_PositionTransition, 1);
    // Back at the start, with the entry's one step taken.
    EXPECT_NEAR(z->m_Position.x, 0.2f, 1e-5f);
    // The block's own value includes the entry's step, 0.2 + 0.00333. The camera's would still
    // read 0.2 at this point.
    EXPECT_NEAR(z->GetFOV(), 0.2f + 0.2f / 60.0f, 1e-6f);
}

TEST_F(CameraBlockTest, SettersOfTheRuntimeViews)
{
    // A view made without a script, so its fields hold only what the setters put there.
    CCameraBlock* view = m_Camera->AddView();
    view->SetName("Replay Cam");
    // A second, longer name must replace the first in full, and null afterwards leaves the view
    // without a name.
    view->SetName("Replay Cam 2");
    EXPECT_STREQ(view->GetName(), "Replay Cam 2");
    view->SetName(nullptr);
    EXPECT_EQ(view->GetName(), nullptr);
    view->SetMode(CAMMODE_REPLAY);
    view->SetPositionMode(CAMSRC_FIXED);
    view->SetTargetMode(CAMSRC_BALL);
    view->SetPosition(-3.0f, 4.0f, 9.0f);
    // The place is stored as the start position, the one a view returns to when it is entered.
    EXPECT_V3D_NEAR(view->m_StartPosition, (RwV3d{-3, 4, 9}), 0.0f);
    view->SetClip(1.0f, 64.0f);
    // Each of the single setters replaces its half of the pair set just before, near from 1 to
    // 0.25 and far from 64 to 100.
    view->SetNearClip(0.25f);
    view->SetFarClip(100.0f);
    EXPECT_FLOAT_EQ(view->m_NearClip, 0.25f);
    EXPECT_FLOAT_EQ(view->m_FarClip, 100.0f);
    // The last argument decides whether the current value takes the start value at once. With
    // false it keeps the new view's 0, with true it becomes 0.2.
    view->SetFOV(0.2f, 0.2f, 1.0f, false);
    EXPECT_FLOAT_EQ(view->GetFOV(), 0.0f);
    view->SetFOV(0.2f, 0.2f, 1.0f, true);
    EXPECT_FLOAT_EQ(view->GetFOV(), 0.2f);
}

} // namespace
