// The camera manager's extra rasters and the screen effect's life, on the
// null device: the split and inset rectangles, the front-buffer raster, the
// effect's start, countdown and drawing calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "platform/kit/rw_draw.h"
#include "tests/camera/camera_fixture.h"

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

class CameraEffectsTest : public CCameraTest
{
protected:
    // The effect's objects and the front-buffer raster, as the application
    // makes them.
    void MakeEffect()
    {
        // An ASSERT in a helper leaves only the helper: after a failure the calling test carries
        // on with the failure recorded. The effect's objects and the front-buffer raster must both
        // exist before StartScreenEffect will start anything.
        ASSERT_TRUE(m_Camera->CreateScreenEffect());
        m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
        ASSERT_NE(m_Camera->GetFrontBufferRaster(true), nullptr);
    }

    // The slot's colour raster: its place in the picture.
    RwRect Rectangle(int32_t slot)
    {
        // The slot stays selected after the return. Callers rely on this when they read
        // GetCurrentCamera() straight afterwards, for the depth raster or the parent raster of the
        // same slot.
        m_Camera->Select(slot);
        const RwRaster* raster = RwCameraGetRaster(m_Camera->GetCurrentCamera());
        return {raster->nOffsetX, raster->nOffsetY, raster->width, raster->height};
    }

    // The draws of the kind recorded since the last clear.
    std::vector<kit::draw::DrawRecord> Draws(kit::draw::DrawKind kind)
    {
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        // The matches are copied by value, so a later ClearDrawRecord cannot change what a test
        // holds.
        std::vector<kit::draw::DrawRecord> found;
        for (int i = 0; i < count; ++i)
        {
            if (records[i].kind == kind)
                found.push_back(records[i]);
        }
        return found;
    }
};

bool SameRect(const RwRect& a, const RwRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST_F(CameraEffectsTest, TheSplitHalvesAndTheInsetAreRectanglesOfTheGameCamera)
{
    // The rectangles lie in the 640 x 448 picture. Singles puts the halves side by side: 8 + 304 =
    // 312, a gap of 16 columns up to 328, and 328 + 304 = 632 leaves 8 at the right. Doubles
    // stacks them: rows 0 to 221, a gap of 4 rows, then 226 + 222 = 448. The aspects are 4/3
    // halved and 4/3 doubled, not the quotient of a rectangle's sides (304 / 432 is about 0.70,
    // not 0.67).
    struct Case
    {
        bool singles;
        RwRect halves[2];
        float aspect;
    } cases[] = {
        {true, {{8, 8, 304, 432}, {328, 8, 304, 432}}, 2.0f / 3.0f},
        {false, {{0, 0, 640, 222}, {0, 226, 640, 222}}, 8.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.singles ? "singles" : "doubles");
        // Set before the views are made, because the layout that Make2View produces depends on it.
        m_Services.m_Singles = c.singles;
        // A second call frees the slots it finds first.
        Make2View();
        EXPECT_EQ(m_Camera->GetCurrentIndex(), 4);
        for (int32_t half = 0; half < 2; ++half)
        {
            EXPECT_TRUE(SameRect(Rectangle(2 + half), c.halves[half])) << half;
            EXPECT_FLOAT_EQ(m_Camera->GetAspect(2 + half), c.aspect);
            EXPECT_FLOAT_EQ(m_Camera->GetViewWindowScale(2 + half), 1.0f);
            // The depth raster is the same rectangle of the game camera's.
            const RwRaster* depth = RwCameraGetZRaster(m_Camera->GetCurrentCamera());
            // m_Depth is itself a sub-raster of m_DepthParent. The view's raster is expected to
            // name the raster that holds the pixels as its parent, not the one in between.
            EXPECT_EQ(depth->parent, m_DepthParent);
            EXPECT_EQ(depth->nOffsetY, c.halves[half].y);
        }
        // The inner parentheses keep the preprocessor from splitting the braces at their commas.
        // The inset measures 0.4 of the picture each way: 640 * 0.4 = 256, and 448 * 0.4 = 179.2,
        // held as 179.
        EXPECT_TRUE(SameRect(Rectangle(4), (RwRect{16, 16, 256, 179})));
        EXPECT_FLOAT_EQ(m_Camera->GetAspect(4), 1.0f);
        EXPECT_FLOAT_EQ(m_Camera->GetViewWindowScale(4), 0.9f);
        EXPECT_EQ(RwCameraGetRaster(m_Camera->GetCurrentCamera())->parent, m_ColourParent);
    }
}

TEST_F(CameraEffectsTest, DestroyingTheSplitViewsKeepsTheSplines)
{
    ASSERT_TRUE(LoadText(
        "SPLINE ORBIT CAMERA NAME A FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 END\n",
        {{"ARENAS\\TEST\\ORBIT.SPL", SplineFile({{0, 5, 10}, {5, 5, 0}, {0, 5, -10}, {-5, 5, 0}}, true)}}));
    ASSERT_EQ(m_Camera->GetSplineCount(), 1);
    Make2View();
    // m_TwoView stays true, so TearDown calls Destroy2View once more, and the call must cope with
    // slots that are already empty.
    m_Camera->Destroy2View();
    for (const int32_t slot : {2, 3, 4})
        EXPECT_EQ(m_Camera->Select(slot), -1) << slot;
    EXPECT_EQ(m_Camera->GetSplineCount(), 1);
    EXPECT_GE(m_Camera->Select(0), 0);
}

TEST_F(CameraEffectsTest, TheFrontBufferRasterSharesTheGamePicture)
{
    m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
    const RwRaster* front = m_Camera->GetFrontBufferRaster(true);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(m_Camera->GetFrontBufferRaster(false), nullptr);
    EXPECT_EQ(front->parent, m_ColourParent);
    EXPECT_EQ(front->width, 640);
    EXPECT_EQ(front->height, 448);
    EXPECT_EQ(RwRasterGetType(front), rwRASTERTYPECAMERATEXTURE);

    // Without a camera raster there is none, logged at any trace level.
    m_Trace.Take();
    // The null raster also takes the place of the one made above: afterwards the getter gives
    // null, not the earlier raster. The log was emptied just before, so the message found below
    // comes from this call.
    m_Camera->CreateFrontAndBackBufferTextureRasters(nullptr);
    EXPECT_EQ(m_Camera->GetFrontBufferRaster(true), nullptr);
    EXPECT_NE(m_Trace.Take().find("CCamera::CreateFrontAndBackBufferTextureRasters() - couldn't "
                                  "RwRasterSubRaster!\n"),
              std::string::npos);
}

TEST_F(CameraEffectsTest, AnEffectStartsOnlyWithCaptureAValidStyleAndItsRasters)
{
    // The conditions are met one at a time, so that each refusal has a single cause: first no
    // objects, then objects without the raster, then both with unsuitable arguments.
    m_Camera->StartScreenEffect(true, 5, 2.0f);
    EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running) << "no effect objects";
    ASSERT_TRUE(m_Camera->CreateScreenEffect());
    m_Camera->StartScreenEffect(true, 5, 2.0f);
    EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running) << "no front-buffer raster";
    m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
    // Capture off with a valid style comes first, then styles just outside the range 1 to 7 with
    // capture on. Style 0 is refused like 8 and -1.
    for (const auto& [capture, style] :
         {std::pair{false, 5}, std::pair{true, 8}, std::pair{true, -1}, std::pair{true, 0}})
    {
        m_Camera->StartScreenEffect(capture, style, 2.0f);
        EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running) << capture << " " << style;
    }
    m_Trace.Take();
    m_Camera->StartScreenEffect(true, 5, 2.0f);
    const CScreenEffect& effect = m_Camera->GetScreenEffect();
    EXPECT_TRUE(effect.m_Running);
    EXPECT_EQ(effect.m_Style, 5);
    EXPECT_EQ(effect.m_Alpha, 255);
    EXPECT_FLOAT_EQ(effect.m_Progress, 1.0f);
    // A quarter of a second is added to the duration asked for: 2.0 becomes 2.25.
    EXPECT_FLOAT_EQ(effect.m_Duration, 2.25f);
    EXPECT_NE(m_Trace.Take().find("Camera style = 5\n"), std::string::npos);
}

TEST_F(CameraEffectsTest, TheFadeCountsFramesAndTheFlightsCountSeconds)
{
    MakeEffect();
    // Style 1: three quarters a frame, 16 frames whatever the duration.
    m_Camera->StartScreenEffect(true, 1, 30.0f);
    // Each value is (3 * alpha) >> 2 of the one before, starting from 255: 765 >> 2 = 191, then
    // 573 >> 2 = 143. The last step gives 6 >> 2 = 1, and the effect stops there without reaching
    // 0. The duration of 30 s against 16 steps of half a second, 8 s in sum, shows that time plays
    // no part.
    const std::vector<int32_t> alphas = {191, 143, 107, 80, 60, 45, 33, 24, 18, 13, 9, 6, 4, 3, 2, 1};
    for (size_t frame = 0; frame < alphas.size(); ++frame)
    {
        // Tested before the step, so the effect still runs after 15 steps, at alpha 2, and is over
        // after the 16th.
        EXPECT_TRUE(m_Camera->GetScreenEffect().m_Running) << frame;
        m_Camera->UpdateScreenEffect(0.5f);
        EXPECT_EQ(m_Camera->GetScreenEffect().m_Alpha, alphas[frame]) << frame;
    }
    EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running);

    // A flight of 2.0 s runs 2.25 s (135 frames), ending transparent.
    m_Camera->StartScreenEffect(true, 5, 2.0f);
    // Progress falls from 1 towards 0 as the share of time left. After 134 frames one is left:
    // (1/60) / 2.25 = 1/135.
    for (int frame = 0; frame < 134; ++frame)
        m_Camera->UpdateScreenEffect(FRAME);
    EXPECT_TRUE(m_Camera->GetScreenEffect().m_Running);
    EXPECT_NEAR(m_Camera->GetScreenEffect().m_Progress, 1.0f / 135.0f, 1e-4f);
    // Repeated float steps of 1/60 can leave a tiny remainder after frame 135. So only the
    // resulting alpha is checked here, which has to be below half a level, and one more update
    // must end the effect for certain.
    m_Camera->UpdateScreenEffect(FRAME);
    EXPECT_LT(255.0f * m_Camera->GetScreenEffect().m_Progress, 0.5f);
    m_Camera->UpdateScreenEffect(FRAME);
    EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running);

    // The effect raster stays: a second effect runs as well.
    m_Camera->StartScreenEffect(true, 7, 1.0f);
    EXPECT_TRUE(m_Camera->GetScreenEffect().m_Running);
    EXPECT_EQ(m_Camera->GetScreenEffect().m_Style, 7);
}

TEST_F(CameraEffectsTest, AChangeOfViewFliesThePictureAwayByTheParityOfADraw)
{
    MakeEffect();
    ASSERT_TRUE(LoadText("CAMERA NAME A FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 FOV 0.4 0.4 1 END\n"));
    for (const auto& [draw, style] : {std::pair{3, 5}, std::pair{4, 6}})
    {
        // m_Draws is empty, so Rand answers m_Rand however often it is called: 3 is odd and gives
        // style 5, 4 is even and gives style 6. No update runs between the passes, so the second
        // change also replaces a flight still under way.
        m_Services.m_Rand = draw;
        m_Camera->ChangeView("A", false, true, false);
        EXPECT_EQ(m_Camera->GetScreenEffect().m_Style, style);
        EXPECT_FLOAT_EQ(m_Camera->GetScreenEffect().m_Duration, 2.25f);
    }
}

TEST_F(CameraEffectsTest, TheEffectDrawsIntoTheGameCameraOnly)
{
    MakeEffect();
    Make2View();
    ASSERT_TRUE(LoadText("CAMERA NAME A FIXED POSITION 0 5 10 DESTPOSITION 0 0 0 FOV 0.4 0.4 1 END\n"));
    m_Camera->Select(0);
    m_Camera->ChangeView("A", false, false, false);
    RwRaster* effectRaster = nullptr;
    for (const int32_t style : {1, 5})
    {
        SCOPED_TRACE(style);
        m_Camera->StartScreenEffect(true, style, 1.0f);
        // Inside the inset's update it draws nothing.
        m_Camera->Select(4);
        m_Camera->BeginUpdate(false);
        // Cleared after BeginUpdate, so that nothing drawn while opening the update is counted as
        // the effect's.
        kit::draw::ClearDrawRecord();
        m_Camera->RenderScreenEffect();
        EXPECT_TRUE(Draws(kit::draw::DrawKind::Im2D).empty());
        EXPECT_TRUE(Draws(kit::draw::DrawKind::Im3D).empty());
        m_Camera->EndUpdate();
        // Inside the game camera's it draws one textured quad.
        m_Camera->Select(0);
        m_Camera->BeginUpdate(false);
        kit::draw::ClearDrawRecord();
        m_Camera->RenderScreenEffect();
        m_Camera->EndUpdate();
        // The fade is drawn in screen space, the flight as geometry in the world, so each style is
        // looked for under its own kind.
        const auto draws = Draws(style == 1 ? kit::draw::DrawKind::Im2D : kit::draw::DrawKind::Im3D);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitive, rwPRIMTYPETRILIST);
        // Two triangles make the quad. An unindexed draw has six vertices and an index count of 0,
        // an indexed one six indices; either is accepted.
        EXPECT_EQ(draws[0].indexCount == 0 ? draws[0].vertexCount : draws[0].indexCount, 6);
        EXPECT_EQ(draws[0].camera, m_Camera->GetCurrentCamera());
        // Keeps the raster of the first pass, so that the second pass checks that both styles draw
        // from the same one.
        effectRaster = effectRaster ? effectRaster : draws[0].textureRaster;
        EXPECT_EQ(draws[0].textureRaster, effectRaster);
        EXPECT_NE(effectRaster, nullptr);
    }
    // Outside any update a flight selects the game camera and draws nothing.
    m_Camera->Select(4);
    kit::draw::ClearDrawRecord();
    // The style 5 effect has not been stepped and still runs, so the empty record is due to there
    // being no open update, not to a finished effect.
    m_Camera->RenderScreenEffect();
    EXPECT_EQ(m_Camera->GetCurrentIndex(), 0);
    EXPECT_TRUE(Draws(kit::draw::DrawKind::Im3D).empty());
}

} // namespace
