// The test arena's views drawn for real: each view kind places and aims the
// game camera at its look-at point, transitions run frame by frame, and the
// clear modes leave what they should. Each picture is saved beside the test
// program as camera_<VIEW>.png.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/camera/camera_scene.h"

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

class CameraGlTest : public CCameraScene
{
protected:
    // The players' closest approach (pixels) to the picture's frame inset by
    // 15 pixels, from their feet and a point 1.9 m up; negative outside.
    float ScreenMargin()
    {
        const RwMatrix* view = m_Camera->GetViewMatrix();
        float margin = 1e9f;
        for (int32_t i = 0; i < 4; ++i)
        {
            for (const float height : {0.0f, 1.9f})
            {
                const RwV3d point = {m_Services.m_Bones[i].x, height, m_Services.m_Bones[i].z};
                RwV3d s;
                RwV3dTransformPoint(&s, &point, view);
                const float x = s.x / s.z * WIDTH;
                const float y = s.y / s.z * HEIGHT;
                margin = std::min({margin, x - 15.0f, 625.0f - x, y - 15.0f, 433.0f - y});
            }
        }
        return margin;
    }
};

// The views the television director frames: their pictures come from the
// director's own test, over the rules' answers.
bool IsDirectorsView(const CCameraBlock* view)
{
    const int32_t s = view->m_PositionSource;
    const int32_t t = view->m_TargetSource;
    return (s >= CAMSRC_DEFAULT1 && s <= CAMSRC_DEFAULTSPLIT4) || s == CAMSRC_CINEMATICWINNER ||
           t == CAMSRC_TEAM1 || t == CAMSRC_TEAM2;
}

// The framings that aim the camera at points of their own, not at the
// view's look-at point.
bool AimsAtItsOwnPoint(const CCameraBlock* view)
{
    const int32_t s = view->m_PositionSource;
    return s >= CAMSRC_DEFAULT1 && s <= CAMSRC_DEFAULTPRAC;
}

TEST_F(CameraGlTest, EveryViewKindAimsAtItsLookAtPoint)
{
    m_Services.m_MatchRunning = true;
    int32_t checked = 0;
    for (const CCameraBlock* view = m_Camera->GetFirstView(); view; view = view->m_NextView.get())
    {
        const std::string name = view->GetName();
        SCOPED_TRACE(name);
        // Each view is entered from the same start, so the framings that
        // keep the camera keep this one.
        m_Camera->ChangeView("FIXEDCAM", false, false, false);
        m_Camera->ChangeView(name.c_str(), false, false, false);
        std::string file = "camera_" + name;
        std::replace(file.begin(), file.end(), ' ', '_');
        Render(IsDirectorsView(view) ? "" : file);
        if (AimsAtItsOwnPoint(view) || view->m_DestinationIsDirection)
            continue;
        ExpectMarkerCentred(name);
        ++checked;
    }
    EXPECT_GE(checked, 35);
}

// The director's framings over the rules' answers for the scene's players
// (team 0 at end 0) and ball, after two seconds of smoothing.
TEST_F(CameraGlTest, TheDirectorsFramingsShowThePlayers)
{
    // The arena's centre is the court's origin, as in the sample arenas.
    m_Services.m_CourtCentre = {};
    ASSERT_TRUE(m_Camera->LoadScript("ARENAS\\CAMTEST\\CAMERA.INF"));
    m_Services.m_MatchRunning = true;
    const std::array<float, 5> high = {0.25f, 12.6177f, 36.717f, 0.667f, 0.19377f};
    m_Services.m_Perfect = {{5, high},
                            {12, high},
                            {6, {-0.95f, 3.115f, 13.482f, 0.0f, 0.3048f}},
                            {13, {0.55f, 3.115f, 14.482f, 0.0f, 0.3048f}},
                            {14, {-2.45f, 3.115f, 12.482f, 0.0f, 0.3048f}},
                            {15, {-0.95f, 3.115f, 13.482f, 0.0f, 0.3048f}},
                            {16, {1.05f, 3.115f, -14.482f, 0.0f, 0.3048f}}};
    m_Services.m_MarginOf = [this](int32_t) { return ScreenMargin(); };
    CPlayer* const* players = m_Services.m_Players;
    struct Case
    {
        const char* view;
        CPlayer* viewPlayer; // of slot 0
        bool centred;        // the look-at marker in the middle of the picture
        int minRed, minBlue; // the players' pixels of each team at least
    } cases[] = {
        {"TVCAM", nullptr, false, 40, 40},
        // Behind team 0, looking at team 1.
        {"LOWCAM", nullptr, false, 0, 40},
        {"HIGHCAM", nullptr, false, 40, 40},
        {"PRACCAM", nullptr, false, 40, 40},
        {"SPLIT1", nullptr, true, 40, 0},
        {"SPLIT2", nullptr, true, 40, 0},
        {"SPLIT3", players[0], true, 40, 0},
        {"SPLIT4", players[2], true, 0, 40},
        {"WINNERCAM", players[0], true, 40, 0},
        {"PLAYER2_TO_TEAM1", players[0], true, 40, 0},
        {"PLAYER3_TO_TEAM2", players[3], true, 0, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        m_Camera->ChangeView("FIXEDCAM", false, false, false);
        m_Services.m_ViewPlayers[0] = c.viewPlayer;
        m_Camera->ChangeView(c.view, false, false, false);
        for (int frame = 0; frame < 120; ++frame)
            m_Camera->Process(FRAME);
        Render(std::string("camera_") + c.view);
        if (c.centred)
            ExpectMarkerCentred(c.view);
        int red = 0;
        int blue = 0;
        CountPlayers(&red, &blue);
        EXPECT_GE(red, c.minRed);
        EXPECT_GE(blue, c.minBlue);
        if (std::string(c.view) == "HIGHCAM")
        {
            // The players fit, not by much, unless a limit was reached.
            const float fov = m_Camera->GetFOV(0);
            const float margin = ScreenMargin();
            EXPECT_TRUE((margin >= 0.0f && margin <= 26.0f) || fov == 0.254f || fov == 0.394f)
                << margin << " " << fov;
        }
    }
}

TEST_F(CameraGlTest, TheFixedViewStandsOffTheCourtCentre)
{
    // FIXEDCAM: (0, 5, 10) looking at (0, 0, 0) on a court whose centre is
    // (1, 0, 0).
    m_Camera->ChangeView("FIXEDCAM", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{1, 5, 10}), 1e-5f);
    Render("camera_fixed_example");
    ExpectMarkerCentred("FIXEDCAM");
    // The court lies ahead and below: the middle of the lower half is court
    // blue, the far baseline's white is in the picture.
    const testsupport::CPixel court = At(200, 330);
    EXPECT_GT(court.b, court.r + 40);
    int white = 0;
    for (int y = 0; y < HEIGHT; ++y)
    {
        const testsupport::CPixel p = At(320 + 60, y);
        white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 0);
}

TEST_F(CameraGlTest, ZoomTravelAndLookRunFrameByFrameThenTheViewSwitches)
{
    m_Camera->ChangeView("ZOOMCAM", false, false, false);
    const CCameraBlock* zoom = View("ZOOMCAM");
    m_Services.Take();
    for (int frame = 0; frame <= 121; ++frame)
    {
        SCOPED_TRACE(frame);
        if (frame > 0)
            m_Camera->Process(FRAME);
        if (frame <= 120)
        {
            ASSERT_STREQ(m_Camera->GetViewName(), "ZOOMCAM");
            // The camera shows the value before this frame's step.
            EXPECT_NEAR(m_Camera->GetFOV(0), std::min(0.2f + 0.2f * frame / 60.0f, 0.4f), 1e-5f);
            const float k = std::min(frame + 1, 30) / 30.0f;
            EXPECT_NEAR(zoom->m_Position.x, 6.0f * k, 1e-4f);
            EXPECT_NEAR(zoom->m_Position.y, 6.0f - 3.0f * k, 1e-4f);
            EXPECT_NEAR(zoom->m_Position.z, 16.0f - 4.0f * k, 1e-4f);
            EXPECT_NEAR(zoom->m_Destination.x, -2.0f * k, 1e-4f);
            EXPECT_NEAR(zoom->m_Destination.y, 1.0f * k, 1e-4f);
            EXPECT_NEAR(zoom->m_Destination.z, -4.0f * k, 1e-4f);
            EXPECT_LE(zoom->GetFOV(), 0.4f);
        }
        else
        {
            // 121 frames: the start view, and leaving a point-over view
            // ends the point.
            EXPECT_STREQ(m_Camera->GetViewName(), "FIXEDCAM");
            const std::vector<std::string> calls = m_Services.Take();
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "SkipToGame"), 1);
        }
        if (frame == 0 || frame == 15 || frame == 30 || frame == 60 || frame == 121)
        {
            Render("camera_ZOOMCAM_" + std::to_string(frame));
            ExpectMarkerCentred("frame " + std::to_string(frame));
        }
    }
}

TEST_F(CameraGlTest, TheDollyOfLengthOneHundredEndsAtTwoSeconds)
{
    m_Camera->ChangeView("DOLLYCAM", false, false, false);
    const RwV3d start = Position();
    for (int frame = 1; frame <= 120; ++frame)
    {
        m_Camera->Process(FRAME);
        if (frame == 60)
        {
            EXPECT_STREQ(m_Camera->GetViewName(), "DOLLYCAM");
            // Half way along the dolly, nearer the court.
            EXPECT_LT(Position().z, start.z - 8.0f);
            Render("camera_DOLLYCAM_60");
            ExpectMarkerCentred("half way");
        }
        ASSERT_STREQ(m_Camera->GetViewName(), frame < 120 ? "DOLLYCAM" : "FIXEDCAM") << frame;
    }
}

TEST_F(CameraGlTest, ClearingDepthKeepsThePictureAndBeginningWithClearTakesTheBackdrop)
{
    m_Camera->ChangeView("FIXEDCAM", false, false, false);
    Render("");
    const testsupport::CPixel before = At(320, 330);
    // Depth only: the HUD and the pause page draw over the match.
    m_Camera->Clear(CAMERA_CLEAR_DEPTH);
    ReadPicture();
    const testsupport::CPixel after = At(320, 330);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.b, before.b);

    // Outside a match a clearing begin makes black; in a match, the
    // court's backdrop.
    m_Camera->BeginUpdate(true);
    m_Camera->EndUpdate();
    ReadPicture();
    EXPECT_LT(At(10, 10).r + At(10, 10).g + At(10, 10).b, 10);
    m_Services.m_MatchRunning = true;
    m_Camera->BeginUpdate(true);
    m_Camera->EndUpdate();
    ReadPicture();
    EXPECT_NEAR(At(10, 10).r, 70, 2);
    EXPECT_NEAR(At(10, 10).g, 110, 2);
    EXPECT_NEAR(At(10, 10).b, 160, 2);
    m_Camera->ClearToColour(200, 10, 20);
    ReadPicture();
    EXPECT_NEAR(At(600, 400).r, 200, 2);
    EXPECT_NEAR(At(600, 400).b, 20, 2);
}

} // namespace
