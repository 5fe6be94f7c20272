// The net, its posts, the ball, their shadows and the ball's trail drawn
// headless on the GL device over a grey court; the picture is kept as
// "match_net_ball.png" in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/net.h"
#include "tests/match/match_draw_fixture.h"
#include "tests/support/raster_picture.h"

namespace
{

using Pixel = testsupport::CPixel;

int Luma(const Pixel& p)
{
    return (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
}

constexpr RwUInt8 kGround = 110;

class MatchGlTest : public CMatchDrawFixture
{
protected:
    static void SetUpTestSuite() { StartKit(true); }
    static void TearDownTestSuite() { StopKit(); }

    // A flat grey court of 20 x 30 m.
    static void DrawGround()
    {
        RwIm3DVertex corners[4] = {};
        const float xs[4] = {-10.0f, -10.0f, 10.0f, 10.0f};
        const float zs[4] = {-15.0f, 15.0f, -15.0f, 15.0f};
        for (int i = 0; i < 4; ++i)
        {
            RwIm3DVertexSetPos(&corners[i], xs[i], 0.0f, zs[i]);
            RwIm3DVertexSetRGBA(&corners[i], kGround, kGround, kGround, 255);
        }
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATECULLMODE, DrawState(rwCULLMODECULLNONE));
        ASSERT_NE(
            RwIm3DTransform(corners, 4, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_ALLOPAQUE),
            nullptr);
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }

    // Ends the update and reads the picture back, keeping it as a PNG of
    // the name in the build folder.
    void ReadPicture(const std::string& name)
    {
        RwCameraEndUpdate(m_Camera);
        ASSERT_TRUE(m_Picture.Read(m_Colour));
        const char* build = std::getenv("VANTOR_BUILD_DIR");
        EXPECT_TRUE(m_Picture.WritePng(std::string(build ? build : ".") + "/" + name));
    }

    Pixel At(int x, int y) const { return m_Picture.At(x, y); }

    // Starts a fresh picture seen from `from` towards `to` through the field
    // of view given.
    void View(RwV3d from, RwV3d to, float fov)
    {
        RwCameraEndUpdate(m_Camera);
        LookAt(from, to);
        gc_Camera.SetFOV(fov, 0);
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    }

    // The pixel a court point falls on.
    Pixel AtPoint(RwV3d point, int* px = nullptr, int* py = nullptr) const
    {
        RwV3d view;
        RwV3dTransformPoint(&view, &point, RwCameraGetViewMatrix(m_Camera));
        const int x = static_cast<int>(view.x / view.z * kWidth);
        const int y = static_cast<int>(view.y / view.z * kHeight);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << ", " << y;
        if (px)
            *px = x;
        if (py)
            *py = y;
        return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }

    // The mean brightness of the box of the given half size around a court
    // point.
    int MeanLuma(RwV3d point, int half) const
    {
        int cx = 0, cy = 0;
        AtPoint(point, &cx, &cy);
        int sum = 0, count = 0;
        for (int y = cy - half; y <= cy + half; ++y)
        {
            for (int x = cx - half; x <= cx + half; ++x)
            {
                sum += Luma(At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)));
                ++count;
            }
        }
        return sum / count;
    }

    // The court, then the ball, its shadows, the net and, with `trail`, the
    // ball's trail.
    void DrawScene(CBall& ball, bool trail)
    {
        DrawGround();
        ball.Render(2);
        ball.RenderShadow();
        m_Net.Render();
        if (trail)
            ball.RenderTrail();
    }

    testsupport::CRasterPicture m_Picture;
};

} // namespace

TEST_F(MatchGlTest, NetPostsBallShadowsAndTrailOverTheCourt)
{
    View({3.5f, 3.6f, 12.0f}, {0.0f, 0.5f, 0.0f}, 0.5f);
    // One light from behind the far posts, high up: the net's shadow falls
    // towards the camera.
    AddLight({-0.3f, -1.0f, 0.9f}, 0.9f);

    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    ASSERT_NE(gc_Clumps.LoadClump("NETPOSTS.DFF", 0, false, 0, false), nullptr);
    m_Net.LoadPosts();

    // A ball 1.6 m up, 2 m this side of the net, flying towards the camera
    // from the far court: its trail reaches back over the net. (Making a
    // ball empties the flight table.)
    CBall ball(false, false);
    CFlightTable& table = CBall::GetFlightTable();
    table.m_StepCount = 60;
    for (int32_t step = 0; step < 60; ++step)
    {
        const float t = static_cast<float>(step) / 60.0f;
        table.m_Steps[step].m_Position = {
            -1.0f + 0.6f * t, 1.1f + 2.5f * t - 4.9f * t * t + 0.5f * (1.0f - t), -6.0f + 20.0f * t};
    }
    const int32_t k = 24;
    PrepareBall(ball, table.m_Steps[k].m_Position);
    ball.m_Velocity = {0.6f, 0.0f, 20.0f};
    ball.m_TimeSinceLaunch = static_cast<float>(k) / 60.0f;

    DrawScene(ball, true);
    ReadPicture("match_net_ball.png");

    // The court, away from everything.
    const Pixel ground = AtPoint({4.0f, 0.0f, 5.0f});
    EXPECT_NEAR(ground.r, kGround, 6);
    EXPECT_NEAR(ground.b, kGround, 6);
    // The near post, grey, and the white band over the cord.
    const Pixel post = AtPoint({5.029f, 0.5f, 0.075f});
    EXPECT_NEAR(post.r, 200, 20);
    EXPECT_NEAR(post.g, post.b, 6);
    const Pixel band = AtPoint({2.0f, 1.03f - 0.156f * (1.0f - 2.0f / 5.029f), 0.0375f});
    EXPECT_GT(Luma(band), 215);
    // The ball: yellow.
    const RwV3d at = ball.m_Position;
    const Pixel yellow = AtPoint(at);
    EXPECT_GT(yellow.r, 150);
    EXPECT_GT(yellow.g, 150);
    EXPECT_LT(yellow.b, 100);
    // Its blob darkens the court below it; the net's mesh darkens the court
    // seen through it; the net's shadow darkens the court before the net.
    EXPECT_LT(Luma(AtPoint({at.x, 0.0f, at.z})), kGround - 25);
    EXPECT_LT(MeanLuma({-2.5f, 0.45f, 0.0f}, 6), kGround - 10);
    EXPECT_LT(MeanLuma({-2.5f, 0.0f, 0.9f}, 2), kGround - 10);
    // The trail brightens the court seen behind the ball.
    const RwV3d behind = table.m_Steps[k - 2].m_Position;
    EXPECT_GT(Luma(AtPoint(behind)), Luma(AtPoint({behind.x + 0.3f, behind.y, behind.z})) + 3);
}

TEST_F(MatchGlTest, ACloseViewShowsTheFineMeshTheStrapAndTheShadedBall)
{
    View({0.8f, 1.3f, 2.2f}, {0.0f, 0.8f, 0.0f}, 0.4f);
    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    ASSERT_LT(CNet::GetDetailLevel(), 5.0f) << "the nearest mesh";
    CBall ball(false, false);
    PrepareBall(ball, {0.3f, 0.9f, 0.8f});

    DrawScene(ball, false);
    ReadPicture("match_net_close.png");

    const Pixel middle = AtPoint(ball.m_Position);
    EXPECT_GT(middle.g, 150);
    EXPECT_LT(middle.b, 100);
    // Felt lit from above: the top of the ball is brighter than its foot.
    EXPECT_GT(Luma(AtPoint({0.3f, 0.94f, 0.8f})), Luma(AtPoint({0.3f, 0.86f, 0.8f})) + 20);
    EXPECT_GT(Luma(AtPoint({0.0f, 0.3f, 0.02f})), 200) << "the strap";
    EXPECT_LT(MeanLuma({-1.0f, 0.5f, 0.0f}, 8), kGround - 5) << "the mesh's cords";
}
