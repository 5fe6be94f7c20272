/*
 * Drives the camera manager's slots through selection, creation, framing, mirroring and the screen
 * settings, and compares the outcome with what RenderWare itself reports for the slot's camera.
 * The fixture supplies the manager in m_Camera with slots 0 and 1 filled and slot 0 current, a
 * fake game in m_Services that records the requests made of it, and a log in m_Trace. Take() hands
 * over what was recorded and empties the record, so a test can call it once to drop earlier
 * entries and again to see its own. SetFOV and SetFrameLookAlong read slot -1 as the current one,
 * while Select refuses it.
 */
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/camera/camera_fixture.h"

namespace
{

// Adds nothing to the shared fixture. It gives these tests a suite name, and CameraFullScreenTest
// derives from it to start the kit on a device of its own.
class CameraCameraTest : public CCameraTest
{
};

TEST_F(CameraCameraTest, SelectRefusesSlotsOutsideTheRangeAndEmptySlots)
{
    // Select returns the slot that was current before. Moving to slot 1 first lets the loop tell a
    // refusal, which stays on 1, from a fall back to slot 0.
    EXPECT_EQ(m_Camera->Select(1), 0);
    // 5 is one past the last slot and the negatives lie below the first; 2 and 4 are in range but
    // hold no camera yet.
    for (const int32_t slot : {5, -2, -1, 2, 4})
    {
        EXPECT_EQ(m_Camera->Select(slot), -1) << slot;
        EXPECT_EQ(m_Camera->GetCurrentIndex(), 1) << slot;
    }
    EXPECT_EQ(m_Camera->Select(0), 1);
}

TEST_F(CameraCameraTest, CreateOnAnOccupiedSlotGivesUpOnlyThatSlot)
{
    // Slot 0 is about to be filled again, so the test needs something that belongs to the whole
    // manager (a spline and a view that uses it) and something that belongs to slot 1 (its
    // RwCamera).
    ASSERT_TRUE(
        LoadText("SPLINE A\nCAMERA NAME V SPLINEFIXED POSITION \"\\A\" 50 END\n",
                 {{"ARENAS\\TEST\\A.SPL", SplineFile({{0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}}, false)}}));
    ASSERT_EQ(m_Camera->GetSplineCount(), 1);
    m_Camera->Select(1);
    RwCamera* front = m_Camera->GetCurrentCamera();

    ASSERT_TRUE(m_Camera->Create(m_Colour, m_Depth, 0));
    // Slot 1 was current before the call, so index 0 shows that Create also selects the slot it
    // fills.
    EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
    EXPECT_EQ(RwCameraGetRaster(m_Camera->GetCurrentCamera()), m_Colour);
    EXPECT_EQ(RwCameraGetZRaster(m_Camera->GetCurrentCamera()), m_Depth);
    EXPECT_EQ(m_Camera->GetSplineCount(), 1);
    // The view must still point at its spline: replacing one slot's camera, unlike Destroy, leaves
    // the splines alone.
    EXPECT_NE(View("V")->m_PositionSpline, nullptr);
    m_Camera->Select(1);
    // The same pointer as before means that slot 1's camera was not rebuilt along with slot 0's.
    EXPECT_EQ(m_Camera->GetCurrentCamera(), front);

    EXPECT_FALSE(m_Camera->Create(m_Colour, m_Depth, 5));
    EXPECT_NE(m_Trace.Take().find("Failed to create camera 5\n"), std::string::npos);
}

TEST_F(CameraCameraTest, DestroyFreesTheSplinesAndTheViewsLetGoOfThem)
{
    // The view names the same spline for its position and its destination, so there are two
    // pointers that Destroy has to clear.
    ASSERT_TRUE(
        LoadText("SPLINE A\nCAMERA NAME V DUALSPLINE POSITION \"\\A\" 50 DESTPOSITION \"\\A\" 50 END\n",
                 {{"ARENAS\\TEST\\A.SPL", SplineFile({{0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}}, false)}}));
    CCameraBlock* view = View("V");
    ASSERT_NE(view->m_PositionSpline, nullptr);
    // Slot 0 stays in use here. The splines are shared by the views and not tied to a slot, yet
    // destroying slot 1 alone frees them, so a pointer left in a view would dangle.
    m_Camera->Destroy(1);
    EXPECT_EQ(m_Camera->GetSplineCount(), 0);
    EXPECT_EQ(view->m_PositionSpline, nullptr);
    EXPECT_EQ(view->m_DestinationSpline, nullptr);
    EXPECT_EQ(m_Camera->GetControlMode(1), CAMERA_SCRIPT_CONTROL);
    // A destroyed slot counts as empty again, and Select answers -1 as it does for a slot that was
    // never filled.
    EXPECT_EQ(m_Camera->Select(1), -1);
    // The view still runs: the spline source without a spline stays at the
    // court centre.
    m_Camera->ChangeView("V", false, false, false);
    EXPECT_V3D_NEAR(Position(), (RwV3d{0, 0, 0}), 1e-6f);
}

TEST_F(CameraCameraTest, BeginAndEndUpdateTwiceActAsOnePair)
{
    m_Camera->BeginUpdate(false);
    EXPECT_EQ(RwCameraGetCurrentCamera(), m_Camera->GetCurrentCamera());
    // The second begin is not counted: the single EndUpdate below closes the update, and the one
    // after that finds nothing to close.
    m_Camera->BeginUpdate(false);
    EXPECT_TRUE(m_Camera->IsUpdating());
    m_Camera->EndUpdate();
    EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
    EXPECT_FALSE(m_Camera->IsUpdating());
    m_Camera->EndUpdate();
    EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);

    // Each slot keeps its own flag.
    m_Camera->BeginUpdate(false);
    // Slot 0's update is still open when EndUpdate is called for slot 1, which never began one.
    // IsUpdating stays true even with slot 1 selected, and turns false only once slot 0 is
    // selected and ended.
    m_Camera->Select(1);
    m_Camera->EndUpdate();
    EXPECT_TRUE(m_Camera->IsUpdating());
    m_Camera->Select(0);
    m_Camera->EndUpdate();
    EXPECT_FALSE(m_Camera->IsUpdating());
}

TEST_F(CameraCameraTest, TheViewWindowIsTheFieldOfViewTimesTheScaleOverTheAspect)
{
    // The window is 0.3 wide and 0.3 x 0.75 = 0.225 high. Slot -1 writes the current slot, which
    // is why GetFOV(0) reads the same value back.
    m_Camera->SetFOV(0.3f, -1);
    const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCurrentCamera());
    EXPECT_FLOAT_EQ(window->x, 0.3f);
    EXPECT_FLOAT_EQ(window->y, 0.3f * 0.75f);
    EXPECT_FLOAT_EQ(m_Camera->GetFOV(0), 0.3f);
}

TEST_F(CameraCameraTest, AFieldOfViewOfZeroOrLessNeverReachesTheKit)
{
    // A good value goes in first, so that each refused one has a known window of 0.3 x 0.225 to
    // leave in place.
    m_Camera->SetFOV(0.3f, 0);
    // NaN compares false with everything, so a plain test for "zero or less" would let it through;
    // it needs its own place in the list.
    for (const float bad : {0.0f, -0.2f, std::nanf("")})
    {
        m_Camera->SetFOV(bad, 0);
        const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCurrentCamera());
        EXPECT_FLOAT_EQ(window->x, 0.3f) << bad;
        EXPECT_FLOAT_EQ(window->y, 0.225f) << bad;
    }
    // Logged once for the run of bad values.
    EXPECT_EQ(CountOf(m_Trace.Take(), "view window"), 1u);
}

// With WIDESCREEN the game's view keeps the height the 4:3 framing gives it
// and widens to the picture's own proportions (a taller picture grows in
// height instead), so nothing the framing shows is cut; without it the 4:3
// window is stretched over any picture.
TEST_F(CameraCameraTest, WidescreenGivesTheGameViewThePicturesOwnProportions)
{
    struct Case
    {
        int32_t width, height;
        float x, y; // the view window for a field of view of 0.4
    };
    // The 4:3 window for 0.4 is 0.4 x 0.3. At 1280 x 720 the height stays 0.3 and the width
    // becomes 0.3 x 16/9 = 0.533. 1280 x 1024 is narrower than 4:3 (1.25), so there the width
    // stays 0.4 and the height grows to 0.4 / 1.25 = 0.32.
    const Case cases[] = {
        {1280, 720, 0.4f * 16.0f / 9.0f * 0.75f, 0.3f},
        {1920, 1200, 0.4f * 1.6f * 0.75f, 0.3f},
        {1024, 768, 0.4f, 0.3f},
        {1280, 1024, 0.4f, 0.4f / 1.25f},
        {640, 448, 0.4f * 640.0f / 448.0f * 0.75f, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The picture's size comes from the rasters the cameras are made with, so each case needs
        // new cameras.
        DropCameras();
        MakeCameras(c.width, c.height);
        m_Camera->SetFOV(0.4f, 0);
        // With false as the last argument the setting is applied but not stored; true also sends a
        // SetVariableInt request to the game.
        m_Camera->SetWidescreen(1, 0, false);
        const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCamera(0));
        EXPECT_NEAR(window->x, c.x, 1e-5f);
        EXPECT_NEAR(window->y, c.y, 1e-5f);
        // Equal proportions of window and picture mean that nothing is stretched, whatever the two
        // lengths are.
        EXPECT_NEAR(window->x / window->y, static_cast<float>(c.width) / static_cast<float>(c.height), 1e-4f);
        m_Camera->SetWidescreen(0, 0, false);
        m_Camera->SetFOV(0.4f, 0);
        window = RwCameraGetViewWindow(m_Camera->GetCamera(0));
        EXPECT_FLOAT_EQ(window->x, 0.4f);
        EXPECT_FLOAT_EQ(window->y, 0.3f);
    }
}

TEST_F(CameraCameraTest, InAWindowTheFrontEndKeepsItsFramingAndTheRasterRuleStandsWithoutWidescreen)
{
    m_Camera->SetFOV(0.4f, 1);
    m_Camera->SetWidescreen(1, 0, false);
    // The menus' layout fills a window, so their models keep the 4:3 window.
    const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCamera(1));
    EXPECT_FLOAT_EQ(window->x, 0.4f);
    EXPECT_FLOAT_EQ(window->y, 0.3f);
    // The centred layout belongs to full screen. CameraFullScreenTest makes the same SetWidescreen
    // change on an exclusive mode and gets it.
    EXPECT_FALSE(gc_2DRender.IsCentredLayout());

    m_Camera->SetWidescreen(0, 0, false);
    DropCameras();
    // A picture taller than it is wide, without WIDESCREEN: the height takes the whole field of
    // view, 0.4, and the width is 0.4 x 448 / 640 = 0.28.
    MakeCameras(448, 640);
    m_Camera->SetFOV(0.4f, 0);
    m_Camera->UpdateViewWindow(0);
    window = RwCameraGetViewWindow(m_Camera->GetCurrentCamera());
    EXPECT_FLOAT_EQ(window->x, 0.28f);
    EXPECT_FLOAT_EQ(window->y, 0.4f);
}

// Runs the camera tests' setup on a null device whose single mode is an exclusive 1280 x 720, so
// that the code under test finds itself full screen at 16:9.
class CameraFullScreenTest : public CameraCameraTest
{
protected:
    void SetUp() override
    {
        // The flag and the running kit have to be in place before the base SetUp, which already
        // makes cameras on it.
        m_OwnKit = true;
        const RwVideoMode mode = {1280, 720, 32, rwVIDEOMODEEXCLUSIVE, 60, 0};
        m_Device = std::make_unique<kit::NullDevice>(&mode, 1);
        StartKit(m_Device.get());
        CameraCameraTest::SetUp();
        // The base SetUp made cameras of its own size; they are replaced so that the rasters match
        // the mode and the screen size given to the fake game.
        DropCameras();
        MakeCameras(1280, 720);
        m_Services.m_ScreenWidth = 1280;
        m_Services.m_ScreenHeight = 720;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base lets go of its RenderWare objects while the kit still
        // runs, and only then does the kit stop.
        CameraCameraTest::TearDown();
        StopKit();
    }
    // StartKit gets a plain pointer to the device, so the fixture owns it and keeps it until after
    // StopKit.
    std::unique_ptr<kit::NullDevice> m_Device;
};

// Full screen at 16:9 with WIDESCREEN: every slot keeps true proportions
// (the split halves and the inset as their rectangles are), and the
// overlay centres the menus' layout in a 960 x 720 box, which the front
// end's window fills as the 4:3 screen did.
TEST_F(CameraFullScreenTest, WidescreenKeepsEverySlotInProportionAndCentresTheLayout)
{
    m_Services.m_Singles = true;
    Make2View();
    // One field of view for all slots, so the different heights expected below come from the
    // slots' own framings.
    for (int32_t slot = 0; slot < CAMERA_MAX_CAMERAS; ++slot)
        m_Camera->SetFOV(0.4f, slot);
    m_Camera->SetWidescreen(1, 0, true);
    EXPECT_EQ(m_Camera->IsWidescreen(), 1);
    EXPECT_EQ(m_Services.Take(), std::vector<std::string>{"SetVariableInt WIDESCREEN 1"});
    ASSERT_TRUE(gc_2DRender.IsCentredLayout());
    struct Case
    {
        int32_t slot;
        float pictureAspect; // width / height of the slot's rectangle
        float height;        // the designed window's height, kept
    };
    // A half of 624 x 704 keeps its height of 0.6 and becomes 0.6 x 624 / 704 = 0.532 wide. The
    // inset of 512 x 288 has the screen's 16:9 again, and 0.36 high gives 0.64 wide.
    const Case cases[] = {
        {0, 1280.0f / 720.0f, 0.3f}, {1, 1280.0f / 720.0f, 0.3f}, {2, 624.0f / 704.0f, 0.6f},
        {3, 624.0f / 704.0f, 0.6f},  {4, 512.0f / 288.0f, 0.36f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCamera(c.slot));
        EXPECT_NEAR(window->y, c.height, 1e-5f);
        EXPECT_NEAR(window->x / window->y, c.pictureAspect, 1e-3f);
    }

    // Switching off recomputes the window at once: no SetFOV follows before slot 0 is back at 0.4
    // x 0.3.
    m_Camera->SetWidescreen(0, 0, false);
    EXPECT_FALSE(gc_2DRender.IsCentredLayout());
    const RwV2d* window = RwCameraGetViewWindow(m_Camera->GetCamera(0));
    EXPECT_FLOAT_EQ(window->x, 0.4f);
    EXPECT_FLOAT_EQ(window->y, 0.3f);
}

TEST_F(CameraCameraTest, LookingAlongADirectionBuildsAnUprightFrame)
{
    const RwV3d position = {1.0f, 5.0f, 10.0f};
    const RwV3d direction = {0.0f, -5.0f, -10.0f};
    // The direction need not be of unit length: (0, -5, -10) is sqrt(125) = 11.18 long and becomes
    // at = (0, -0.447, -0.894). Up is then at x right = (0, 0.894, -0.447), square to both.
    m_Camera->SetFrameLookAlong(&position, &direction, -1);
    const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));
    const float length = std::sqrt(125.0f);
    EXPECT_V3D_NEAR(m->at, (RwV3d{0.0f, -5.0f / length, -10.0f / length}), 1e-5f);
    // Right is world up x at: the picture's left, level with the ground.
    EXPECT_V3D_NEAR(m->right, (RwV3d{-1.0f, 0.0f, 0.0f}), 1e-5f);
    EXPECT_V3D_NEAR(m->up, (RwV3d{0.0f, 10.0f / length, -5.0f / length}), 1e-5f);
    EXPECT_V3D_NEAR(m->pos, position, 1e-6f);
    EXPECT_EQ(m_Camera->GetViewDirectionSign(0), -1);

    // The sign is that of the view's z: the first aim ran towards -z and gave -1, this one goes
    // from z = 10 to z = 30 and gives 1.
    const RwV3d target = {1.0f, 0.0f, 30.0f};
    m_Camera->LookAt(&position, &target, 0);
    EXPECT_EQ(m_Camera->GetViewDirectionSign(-1), 1);
}

TEST_F(CameraCameraTest, AZeroOrVerticalAimKeepsThePreviousPlacement)
{
    const RwV3d position = {0.0f, 3.0f, 12.0f};
    const RwV3d ahead = {0.0f, 0.0f, -1.0f};
    m_Camera->SetFrameLookAlong(&position, &ahead, 0);
    const RwMatrix before = *RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));
    // A position unlike the first one shows that a refused aim moves nothing: keeping the old axes
    // but taking the new position would fail the pos check.
    const RwV3d elsewhere = {4.0f, 4.0f, 4.0f};
    const RwV3d nan = {std::nanf(""), 0.0f, 1.0f};
    // A zero aim has no direction. A vertical one is parallel to world up, so their cross product
    // is zero and gives no right axis. NaN would spread into every axis.
    for (const RwV3d& aim : {RwV3d{0, 0, 0}, RwV3d{0, -2, 0}, RwV3d{0, 1e-9f, 0}, nan})
    {
        m_Camera->SetFrameLookAlong(&elsewhere, &aim, 0);
        const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));
        EXPECT_V3D_NEAR(m->at, before.at, 0.0f);
        EXPECT_V3D_NEAR(m->right, before.right, 0.0f);
        EXPECT_V3D_NEAR(m->pos, before.pos, 0.0f);
    }
    EXPECT_EQ(CountOf(m_Trace.Take(), "refused"), 1u);
}

TEST_F(CameraCameraTest, MirroringTwiceRestoresTheFrameAndTheCullMode)
{
    const RwV3d position = {2.0f, 6.0f, 20.0f};
    const RwV3d direction = {-2.0f, -6.0f, -20.0f};
    m_Camera->SetFrameLookAlong(&position, &direction, 0);
    // The cull mode is global render state, so the test sets a known one before it mirrors.
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLBACK));
    m_Camera->BeginUpdate(false);
    const RwMatrix before = *RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));

    m_Camera->ToggleMirror();
    const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));
    // The frame is reflected in the ground plane: height 6 becomes -6 and the aim's y changes
    // sign.
    EXPECT_FLOAT_EQ(m->pos.y, -6.0f);
    EXPECT_FLOAT_EQ(m->at.y, -before.at.y);
    RwInt32 cull = 0;
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cull);
    // A reflection reverses the winding of every triangle on screen, so culling has to swap sides
    // or the visible faces would vanish.
    EXPECT_EQ(cull, rwCULLMODECULLFRONT);
    // The toggle happens inside an open update, and the camera must still be RenderWare's current
    // one afterwards for drawing to go on.
    EXPECT_EQ(RwCameraGetCurrentCamera(), m_Camera->GetCurrentCamera());

    m_Camera->ToggleMirror();
    m = RwFrameGetMatrix(RwCameraGetFrame(m_Camera->GetCurrentCamera()));
    // The tolerance is zero: mirroring back has to give the exact values, or the frame would drift
    // with repeated use.
    EXPECT_V3D_NEAR(m->right, before.right, 0.0f);
    EXPECT_V3D_NEAR(m->up, before.up, 0.0f);
    EXPECT_V3D_NEAR(m->at, before.at, 0.0f);
    EXPECT_V3D_NEAR(m->pos, before.pos, 0.0f);
    RwRenderStateGet(rwRENDERSTATECULLMODE, &cull);
    EXPECT_EQ(cull, rwCULLMODECULLBACK);
    m_Camera->EndUpdate();
}

// The screen position and gamma reach the kit's presenting at once, within
// their ranges (a value beyond one is clamped and logged).
TEST_F(CameraCameraTest, ScreenSettingsMoveAndBrightenThePictureWithinTheirRanges)
{
    EXPECT_EQ(m_Camera->GetScreenX(), 96);
    EXPECT_EQ(m_Camera->GetScreenY(), 145);
    EXPECT_EQ(m_Camera->GetGamma(), 128);
    EXPECT_EQ(m_Camera->IsWidescreen(), 0);
    struct Case
    {
        int16_t x, y, gamma;
        int16_t keptX, keptY, keptGamma;
        size_t logged;
    };
    // The ranges are 64 to 128 for x, 113 to 177 for y and 64 to 192 for gamma. The second row
    // sits on limits and logs nothing; the last is one step beyond on all three, so each is
    // clamped and logged.
    const Case cases[] = {
        {96, 145, 128, 96, 145, 128, 0},
        {128, 113, 192, 128, 113, 192, 0},
        {-300, 900, 7, 64, 177, 64, 3},
        {129, 112, 193, 128, 113, 192, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.gamma));
        m_Camera->SetScreenPosition(c.x, c.y, false);
        m_Camera->SetGamma(c.gamma, false);
        EXPECT_TRUE(m_Services.Take().empty());
        EXPECT_EQ(m_Camera->GetScreenX(), c.keptX);
        EXPECT_EQ(m_Camera->GetScreenY(), c.keptY);
        EXPECT_EQ(m_Camera->GetGamma(), c.keptGamma);
        const kit::PresentAdjust& adjust = kit::GetPresentAdjust();
        // Shifts are fractions of a 640 x 448 picture, measured from the defaults: x = 128 gives
        // 32 / 640 = 0.05. Gamma is relative to 128, so 192 gives 1.5.
        EXPECT_FLOAT_EQ(adjust.shiftX, static_cast<float>(c.keptX - 96) / 640.0f);
        EXPECT_FLOAT_EQ(adjust.shiftY, static_cast<float>(c.keptY - 145) / 448.0f);
        EXPECT_FLOAT_EQ(adjust.gamma, static_cast<float>(c.keptGamma) / 128.0f);
        EXPECT_EQ(CountOf(m_Trace.Take(), "is outside"), c.logged);
    }

    // With true the settings are stored too, and what is stored is the value kept: gamma 200 goes
    // out as 192 and widescreen 2 as 1.
    m_Camera->SetScreenPosition(100, 141, true);
    m_Camera->SetGamma(200, true);
    m_Camera->SetWidescreen(2, 0, true);
    EXPECT_EQ(m_Camera->IsWidescreen(), 1);
    EXPECT_EQ(m_Services.Take(),
              (std::vector<std::string>{"SetVariableInt SCREENX 100", "SetVariableInt SCREENY 141",
                                        "SetVariableInt GAMMA 192", "SetVariableInt WIDESCREEN 1"}));
}

TEST_F(CameraCameraTest, ClipPlanesComeFromTheViewWhenOneIsCurrent)
{
    EXPECT_FLOAT_EQ(m_Camera->GetNearClip(), 0.75f);
    EXPECT_FLOAT_EQ(m_Camera->GetFarClip(), 200.0f);
    // Without a current view the value goes straight to the RwCamera.
    m_Camera->SetNearClip(0.5f);
    EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(m_Camera->GetCurrentCamera()), 0.5f);

    ASSERT_TRUE(LoadText("CAMERA NAME V FIXED POSITION 0 2 9 DESTPOSITION 0 0 0 CLIP 0.25 90 END\n"));
    m_Camera->ChangeView("V", false, false, false);
    EXPECT_FLOAT_EQ(m_Camera->GetNearClip(), 0.25f);
    EXPECT_FLOAT_EQ(m_Camera->GetFarClip(), 90.0f);
    // With a current view the setter writes both the view and the RwCamera, so the two agree.
    m_Camera->SetFarClip(150.0f);
    EXPECT_FLOAT_EQ(View("V")->m_FarClip, 150.0f);
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(m_Camera->GetCurrentCamera()), 150.0f);
}

TEST_F(CameraCameraTest, TheClipVolumeIsTheCurrentViewsAndFlipsBehindTheCourtCentre)
{
    // Starts as neither 0 nor 1, so the checks below cannot pass on a value that was never
    // written.
    uint8_t flipped = 9;
    EXPECT_EQ(m_Camera->HasClipBSP(), 0);
    EXPECT_FLOAT_EQ(m_Camera->GetClipBSP(&flipped), 0.0f);
    float box[4] = {1, 1, 1, 1};
    m_Camera->GetClipBSPFS(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_FLOAT_EQ(box[0] + box[1] + box[2] + box[3], 0.0f);

    // Set before the script is loaded, because a view takes the court centre when it is added.
    // Script positions are relative to it: FRONT's z of 10 stands at 12, beyond the centre.
    m_Services.m_CourtCentre = {0.0f, 0.0f, 2.0f};
    ASSERT_TRUE(LoadText("CAMERA NAME FRONT FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 CLIPBSP 6 "
                         "CLIPBSPFS -1 2 -3 4 END\n"
                         "CAMERA NAME BACK FIXED POSITION 0 5 -3 DESTPOSITION 0 0 0 CLIPBSP 6 END\n"));
    m_Camera->ChangeView("FRONT", false, false, false);
    EXPECT_EQ(m_Camera->HasClipBSP(), 1);
    EXPECT_FLOAT_EQ(m_Camera->GetClipBSP(&flipped), 6.0f);
    EXPECT_EQ(flipped, 0);
    EXPECT_EQ(m_Camera->HasClipBSPFS(), 1);
    m_Camera->GetClipBSPFS(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_FLOAT_EQ(box[0], -1.0f);
    EXPECT_FLOAT_EQ(box[3], 4.0f);

    // The camera stands at z = -1, below the centre's 2.
    m_Camera->ChangeView("BACK", false, false, false);
    EXPECT_FLOAT_EQ(m_Camera->GetClipBSP(&flipped), -6.0f);
    EXPECT_EQ(flipped, 1);
    EXPECT_EQ(m_Camera->HasClipBSPFS(), 0);
}

TEST_F(CameraCameraTest, ShowRasterPresentsTheCurrentCamera)
{
    // The argument makes no difference to the request: both calls present the camera once.
    m_Camera->ShowRaster(1);
    m_Camera->ShowRaster(0);
    EXPECT_EQ(m_Services.Take(), (std::vector<std::string>{"ShowCameraRaster", "ShowCameraRaster"}));
}

} // namespace
