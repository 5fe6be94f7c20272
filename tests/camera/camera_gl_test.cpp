// The test arena's views drawn for real: each view kind places and aims the
// game camera at its look-at point, transitions run frame by frame, and the
// clear modes leave what they should. Each picture is saved beside the test
// program as camera_<VIEW>.png.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/camera/camera_scene.h"

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

class CameraGlTest : public CCameraScene
{
};

// The views whose framing is the television director's: until it places
// the camera they look wherever the camera last looked.
bool IsDirectorsFraming(const CCameraBlock* view)
{
    const int32_t s = view->m_PositionSource;
    return (s >= CAMSRC_DEFAULT1 && s <= CAMSRC_DEFAULTPRAC) || s == CAMSRC_CINEMATICWINNER;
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
        Render(file);
        if (IsDirectorsFraming(view) || view->m_DestinationIsDirection)
            continue;
        ExpectMarkerCentred(name);
        ++checked;
    }
    EXPECT_GE(checked, 35);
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
