// The screen effects, the split and inset cut-scenes and the copy of the
// last frame drawn for real over the test scene. Pictures are saved beside
// the test program: camera_split_*.png, camera_inset.png,
// camera_effect_*.png, camera_front_buffer.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera/cinematic.h"
#include "overlay/onscreen.h"
#include "tests/camera/camera_scene.h"

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

class CameraEffectsGlTest : public CCameraScene
{
protected:
    void SetUp() override
    {
        CCameraScene::SetUp();
        m_Services.m_MatchRunning = true;
        m_Services.m_RenderGame = [this](int32_t slot) { RenderGame(slot, false); };
    }

    void MakeEffect()
    {
        ASSERT_TRUE(m_Camera->CreateScreenEffect());
        m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
        ASSERT_NE(m_Camera->GetFrontBufferRaster(true), nullptr);
    }

    // The current picture as a copy.
    testsupport::CRasterPicture Picture()
    {
        ReadPicture();
        return m_Picture;
    }

    // The mean difference (0..255) of the picture from another within the
    // rectangle.
    float MeanDifference(const testsupport::CRasterPicture& other, int x0 = 0, int y0 = 0, int x1 = WIDTH,
                         int y1 = HEIGHT) const
    {
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                const testsupport::CPixel a = At(x, y);
                const testsupport::CPixel b = other.At(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        }
        return static_cast<float>(sum / (3.0 * (x1 - x0) * (y1 - y0)));
    }

    bool IsBlack(int x, int y) const
    {
        const testsupport::CPixel p = At(x, y);
        return p.r + p.g + p.b < 6;
    }

    // The marker lies within `tolerance` pixels of the rectangle's centre.
    void ExpectMarkerIn(const RwRect& r, float tolerance, const std::string& what) const
    {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(MarkerCentre(&x, &y, r.x, r.y, r.x + r.w, r.y + r.h)) << what;
        EXPECT_NEAR(x, r.x + r.w / 2.0f, tolerance) << what;
        EXPECT_NEAR(y, r.y + r.h / 2.0f, tolerance) << what;
    }

    // Draws the start view's picture and presents it.
    testsupport::CRasterPicture DrawAndPresent(const char* view)
    {
        m_Camera->ChangeView(view, false, false, false);
        RenderGame(0, false);
        RwCameraShowRaster(m_Camera->GetCurrentCamera(), nullptr, 0);
        return Picture();
    }
};

TEST_F(CameraEffectsGlTest, EachHalfOfASplitSceneHoldsItsSideAndTheGapsStayBlack)
{
    struct Case
    {
        bool singles;
        RwRect halves[2];
        std::vector<std::pair<int, int>> gaps;
    } cases[] = {
        {true,
         {{8, 8, 304, 432}, {328, 8, 304, 432}},
         {{3, 200}, {318, 224}, {320, 3}, {636, 444}, {160, 443}}},
        {false, {{0, 0, 640, 222}, {0, 226, 640, 222}}, {{10, 223}, {320, 224}, {630, 225}}},
    };
    for (const Case& c : cases)
    {
        const std::string name = c.singles ? "singles" : "doubles";
        SCOPED_TRACE(name);
        m_Services.m_Singles = c.singles;
        // The singles line-up: players 0 and 2.
        for (const int32_t i : {1, 3})
            m_Services.m_Players[i] = c.singles ? nullptr : m_Services.m_PlayerObjects[i].get();
        Make2View();
        m_Camera->Select(0);
        m_Camera->ChangeView("FIXEDCAM", false, false, false);
        CCinematic scene(m_Camera.get());
        scene.SetFlags(CINEMATIC_SPLIT | CINEMATIC_SIDE0 | CINEMATIC_SIDE1);
        scene.SetDuration(3.5f);
        scene.Start();
        for (int frame = 0; frame < 60; ++frame)
            scene.Process(FRAME);
        scene.Render();
        ReadPicture();
        SavePicture("camera_split_" + name);
        for (const auto& [x, y] : c.gaps)
            EXPECT_TRUE(IsBlack(x, y)) << x << ", " << y;
        int red = 0;
        int blue = 0;
        for (int32_t half = 0; half < 2; ++half)
        {
            const RwRect& r = c.halves[half];
            ExpectMarkerIn(r, 8.0f, "half " + std::to_string(half));
            EXPECT_FALSE(IsBlack(r.x + 2, r.y + 2));
            // Each half shows its own side's player at the follow point.
            CountPlayers(&red, &blue, r.x, r.y, r.x + r.w, r.y + r.h);
            EXPECT_GT(half == 0 ? red : blue, 500) << half;
        }
        scene.EndScene();
        m_Camera->Destroy2View();
        m_TwoView = false;
    }
}

TEST_F(CameraEffectsGlTest, TheInsetShowsTheScoreCameraOverTheGameView)
{
    Make2View();
    m_Camera->Select(0);
    m_Camera->ChangeView("FIXEDCAM", false, false, false);
    CCinematic scene(m_Camera.get());
    // 95 in 100 a cinematic view, and the inset.
    m_Services.m_Draws = {0, 90};
    scene.SetFlags(CINEMATIC_RUNNING | CINEMATIC_SIDE0);
    scene.SetDuration(3.5f);
    scene.Start();
    ASSERT_TRUE(scene.GetFlags() & CINEMATIC_INSET);
    for (int frame = 0; frame < 60; ++frame)
        scene.Process(FRAME);
    scene.Render();
    const testsupport::CRasterPicture withInset = Picture();
    SavePicture("camera_inset");
    ExpectMarkerIn({0, 0, WIDTH, HEIGHT}, 4.0f, "game view");

    // The same frame without the inset: only the inset's rectangle changed.
    RenderGame(0, false);
    ReadPicture();
    const RwRect inset = {16, 16, 256, 179};
    EXPECT_GT(MeanDifference(withInset, inset.x, inset.y, inset.x + inset.w, inset.y + inset.h), 5.0f);
    EXPECT_LT(MeanDifference(withInset, inset.x + inset.w + 2, 0, WIDTH, HEIGHT), 0.5f);
    EXPECT_LT(MeanDifference(withInset, 0, inset.y + inset.h + 2, WIDTH, HEIGHT), 0.5f);
    scene.EndScene();
}

// A cut from A to B under the flying picture of A: frame 0 shows A, the
// picture fades as it flies, the last frame shows B.
TEST_F(CameraEffectsGlTest, AFlyingPictureHidesTheCutAndLeavesTheNewView)
{
    MakeEffect();
    for (const int32_t style : {5, 6})
    {
        SCOPED_TRACE(style);
        const testsupport::CRasterPicture a = DrawAndPresent("FIXEDCAM");
        m_Services.m_Rand = style == 5 ? 1 : 0;
        m_Camera->ChangeView("ENDCAM", false, true, false);
        ASSERT_EQ(m_Camera->GetScreenEffect().m_Style, style);
        RenderGame(0, false);
        const testsupport::CRasterPicture b = Picture();
        ASSERT_GT(MeanDifference(a), 20.0f) << "the two views differ";
        float last = 1e9f;
        for (int frame = 0; frame <= 135; ++frame)
        {
            RenderGame(0, true);
            if (frame == 0 || frame == 34 || frame == 68 || frame == 135)
            {
                ReadPicture();
                SavePicture("camera_effect_style" + std::to_string(style) + "_" + std::to_string(frame));
                const float fromB = MeanDifference(b);
                if (frame == 0)
                {
                    EXPECT_LT(MeanDifference(a), 8.0f);
                }
                EXPECT_LT(fromB, last) << frame;
                last = fromB;
            }
            m_Camera->UpdateScreenEffect(FRAME);
            m_Camera->Process(FRAME);
        }
        EXPECT_LT(last, 0.5f);
        EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running);
    }
}

TEST_F(CameraEffectsGlTest, TheFlashFadesTheOldPictureInSixteenFrames)
{
    MakeEffect();
    const testsupport::CRasterPicture a = DrawAndPresent("FIXEDCAM");
    m_Camera->StartScreenEffect(true, 1, 0.75f);
    m_Camera->ChangeView("ENDCAM", false, false, false);
    RenderGame(0, false);
    const testsupport::CRasterPicture b = Picture();
    RenderGame(0, true);
    ReadPicture();
    const float full = MeanDifference(b);
    EXPECT_LT(MeanDifference(a), 8.0f);
    // The old picture's share of every pixel follows the alpha.
    int alpha = 255;
    for (int frame = 1; frame <= 16; ++frame)
    {
        m_Camera->UpdateScreenEffect(FRAME);
        alpha = (3 * alpha) >> 2;
        if (frame == 16)
            break;
        RenderGame(0, true);
        ReadPicture();
        if (frame == 2)
            SavePicture("camera_effect_style1_2");
        EXPECT_NEAR(MeanDifference(b), full * alpha / 255.0f, full * 0.05f + 0.5f) << frame;
    }
    EXPECT_FALSE(m_Camera->GetScreenEffect().m_Running);
    RenderGame(0, true);
    ReadPicture();
    EXPECT_LT(MeanDifference(b), 0.01f);
}

TEST_F(CameraEffectsGlTest, EveryFlightHalfWay)
{
    MakeEffect();
    for (int32_t style = 2; style <= 7; ++style)
    {
        SCOPED_TRACE(style);
        const testsupport::CRasterPicture a = DrawAndPresent("FIXEDCAM");
        m_Camera->StartScreenEffect(true, style, 1.0f);
        m_Camera->ChangeView("ENDCAM", false, false, false);
        RenderGame(0, false);
        const testsupport::CRasterPicture b = Picture();
        // 1.25 s in all. Early on, part of the old picture shows, though
        // no longer all of it.
        m_Camera->UpdateScreenEffect(0.0625f);
        RenderGame(0, true);
        ReadPicture();
        EXPECT_GT(MeanDifference(b), 0.5f);
        EXPECT_GT(MeanDifference(a), 2.0f);
        // Half way (the fastest flights have left the picture by then).
        m_Camera->UpdateScreenEffect(0.5625f);
        ASSERT_NEAR(m_Camera->GetScreenEffect().m_Progress, 0.5f, 1e-6f);
        RenderGame(0, true);
        ReadPicture();
        SavePicture("camera_effect_style" + std::to_string(style));
        EXPECT_GT(MeanDifference(a), 2.0f);
    }
}

// The menus draw the copy of the last frame in the front end's camera,
// which draws into the same raster.
TEST_F(CameraEffectsGlTest, TheLastFrameDrawnIntoItsOwnRasterShowsThatFrame)
{
    m_Camera->CreateFrontAndBackBufferTextureRasters(m_Colour);
    const testsupport::CRasterPicture frame = DrawAndPresent("FIXEDCAM");
    gc_Camera.m_FrontBufferRaster = m_Camera->GetFrontBufferRaster(true);
    m_Camera->Select(1);
    m_Camera->BeginUpdate(false);
    gc_2DRender.Begin2D();
    gc_2DRender.SetQuad(0.0f, 0.0f, 320.0f, 224.0f);
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        RwIm2DVertexSetIntRGBA(corner, 255, 255, 255, 255);
    gc_2DRender.SetImage(-1);
    gc_2DRender.AddTexturedQuad();
    gc_2DRender.End2D();
    m_Camera->EndUpdate();
    gc_Camera.m_FrontBufferRaster = nullptr;
    gc_2DRender.ClearTexture();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    ReadPicture();
    SavePicture("camera_front_buffer");
    // The top-left quarter is the whole frame at half size; the rest is
    // the frame itself.
    double sum = 0.0;
    for (int y = 0; y < 224; ++y)
    {
        for (int x = 0; x < 320; ++x)
        {
            const testsupport::CPixel p = At(x, y);
            const testsupport::CPixel q = frame.At(2 * x + 1, 2 * y + 1);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    EXPECT_LT(sum / (3.0 * 320 * 224), 6.0);
    EXPECT_LT(MeanDifference(frame, 320, 0, WIDTH, HEIGHT), 0.01f);
    EXPECT_LT(MeanDifference(frame, 0, 224, WIDTH, HEIGHT), 0.01f);
}

} // namespace
