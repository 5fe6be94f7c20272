// The drawing of the net and the ball on the null device, which records its
// draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/net.h"
#include "tests/match/match_draw_fixture.h"

namespace
{

using kit::draw::DrawKind;

const char* RasterName(const CNet& net, float detail)
{
    RwTexture* texture = net.GetMeshTexture(detail);
    return texture ? RwTextureGetName(texture) : "";
}

bool Finite(const RwV3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class MatchDrawTest : public CMatchDrawFixture
{
protected:
    static void SetUpTestSuite() { StartKit(false); }
    static void TearDownTestSuite() { StopKit(); }

    CCapturedTrace m_Trace;
};

} // namespace

TEST_F(MatchDrawTest, TheMeshTextureFollowsTheViewsLevelOfDetail)
{
    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    struct Case
    {
        float m_Detail;
        const char* m_Texture;
    };
    const Case cases[] = {{4.9f, "netnew1"},  {5.0f, "netnew2"},  {9.9f, "netnew2"},
                          {10.0f, "netnew3"}, {49.9f, "netnew3"}, {50.0f, "netnew4"}};
    for (const Case& c : cases)
        EXPECT_STREQ(RasterName(m_Net, c.m_Detail), c.m_Texture) << c.m_Detail;

    // The camera stands at (0, 3, 9) with a field of view of 0.4: 90 x 0.16.
    EXPECT_NEAR(CNet::GetDetailLevel(), 14.4f, 1e-4f);
    gc_Camera.SetFOV(2.0f, 0);
    EXPECT_EQ(CNet::GetDetailLevel(), 80.0f);
    gc_Camera.SetFOV(0.4f, 0);

    m_Net.Render();
    const auto draws = TakeDraws(DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 4u) << "mesh, strap, top band and tape";
    EXPECT_EQ(draws[0].vertexCount, 60);
    EXPECT_EQ(draws[0].primitive, rwPRIMTYPETRISTRIP);
    EXPECT_EQ(draws[0].textureRaster, RwTextureGetRaster(m_Net.GetMeshTexture(14.4f)));
    EXPECT_EQ(draws[1].vertexCount, NET_STRAP_VERTICES);
    EXPECT_EQ(draws[2].vertexCount, NET_TOP_BAND_VERTICES);
    EXPECT_EQ(draws[3].vertexCount, NET_TAPE_VERTICES);
    EXPECT_EQ(draws[3].textureRaster, nullptr);
    // The mesh fades with the level of detail: 255 - 3 x 14.
    EXPECT_EQ(m_Net.GetMeshVertices()[0].color >> 24, 213u);
}

TEST_F(MatchDrawTest, MissingTexturesLeaveTheirPartsUndrawnAndModeFiveDrawsNothing)
{
    RwImageSetPath("");
    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    const std::string log = m_Trace.Take();
    for (const char* line : {"Failed To load net Texture Net_midNew1a\n",
                             "Failed To load net Texture NetTop\n", "Failed To load net Texture NetTop2\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    m_Net.Render();
    const auto draws = TakeDraws(DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 1u) << "only the tape, which needs no texture";
    EXPECT_EQ(draws[0].vertexCount, NET_TAPE_VERTICES);

    gc_Clumps.LoadClump("NETPOSTS.DFF", 0, false, 0, false);
    m_Net.LoadPosts();
    AddLight({0.3f, -1.0f, 0.2f});
    gc_GameState.SetGameMode(5);
    m_Net.Render();
    int count = 0;
    kit::draw::GetDrawRecord(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(MatchDrawTest, PostsStandAtTheEndsAndMoveOnlyWhenLoaded)
{
    m_Net.DestroyPosts(); // none yet: nothing happens
    m_Net.LoadPosts();
    EXPECT_NE(m_Trace.Take().find("No NETPOSTS.DFF\n"), std::string::npos);
    EXPECT_EQ(m_Net.GetPost(0), nullptr);

    ASSERT_NE(gc_Clumps.LoadClump("NETPOSTS.DFF", 0, false, 0, false), nullptr);
    m_Net.SetPosition(1.0f, 0.5f, 2.0f);
    m_Net.LoadPosts();
    const auto postX = [this](int32_t i) { return RwFrameGetLTM(RpClumpGetFrame(m_Net.GetPost(i)))->pos; };
    EXPECT_FLOAT_EQ(postX(0).x, 1.0f + 5.029f);
    EXPECT_FLOAT_EQ(postX(1).x, 1.0f - 5.029f);
    EXPECT_FLOAT_EQ(postX(0).y, 0.501f);
    EXPECT_FLOAT_EQ(postX(1).z, 2.0f);

    // Doubles rebuild the mesh at once; the posts wait for the next load.
    m_Net.SetDoubles(true);
    EXPECT_FLOAT_EQ(m_Net.GetRestVertices()[1].objVertex.x, -6.401f);
    EXPECT_FLOAT_EQ(postX(0).x, 1.0f + 5.029f);
    m_Net.LoadPosts();
    EXPECT_FLOAT_EQ(postX(0).x, 1.0f + 6.401f);

    LookAt({0.0f, 3.0f, 25.0f}, {0.0f, 0.5f, 0.0f}); // both posts in view
    m_Net.Render();
    EXPECT_EQ(TakeDraws(DrawKind::Mesh).size(), 2u);
    m_Net.DestroyPosts();
    m_Net.DestroyPosts();
    EXPECT_EQ(m_Net.GetPost(1), nullptr);
}

TEST_F(MatchDrawTest, TheNetsShadowNeedsExactlyOneLight)
{
    m_Net.LoadTextures(0.0f, 0.0f, 0.0f);
    const auto shadowDraws = [this]
    {
        m_Net.RenderShadow();
        return TakeDraws(DrawKind::Im3D);
    };
    EXPECT_TRUE(shadowDraws().empty()) << "no light";

    // A light falling at 45 degrees towards -z throws the top 1.067 m away.
    AddLight({0.0f, -1.0f, -1.0f}, 0.5f);
    // The cloud band's near edge half across the net: half shade.
    gc_Court.m_CloudSpeed = 0.025f;
    gc_Court.m_CloudPosition = 46.5f;
    ASSERT_FLOAT_EQ(gc_Court.GetShadeFactor(0.0f, 0), 0.5f);
    auto draws = shadowDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, NET_SHADOW_VERTICES);
    EXPECT_EQ(draws[0].indexCount, NET_SHADOW_INDICES);
    EXPECT_EQ(draws[0].textureRaster, gc_2DRender.GetImageRaster(6));
    const RwIm3DVertex* shadow = m_Net.GetShadowVertices();
    EXPECT_NEAR(shadow[1].objVertex.z, -1.067f, 1e-5f);
    EXPECT_FLOAT_EQ(shadow[2].objVertex.x, 5.15f);
    EXPECT_FLOAT_EQ(shadow[5].objVertex.z, 0.0f);
    // 148 x the light's brightness 0.5 x (1 - 0.65 x 0.5).
    EXPECT_EQ(m_Net.GetShadowAlpha(), 49);

    // A light that barely falls lays the shadow at the net's foot.
    gc_Court.Reset();
    AddLight({1.0f, -0.005f, 0.0f});
    ASSERT_EQ(shadowDraws().size(), 1u);
    EXPECT_TRUE(Finite(shadow[0].objVertex));
    EXPECT_LT(std::fabs(shadow[1].objVertex.x), 0.01f);

    AddLight({0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(shadowDraws().empty()) << "two lights";
}

TEST_F(MatchDrawTest, TheBallsFrameCarriesSquashSpinAndHeading)
{
    CBall ball(false, false);
    PrepareBall(ball, {0.0f, 1.0f, 0.0f});
    ball.SetCourtCentre(10.0f, 1.0f, -5.0f);
    ball.m_Scale = 0.9f;
    ball.m_RotationAngle = 0.0f;
    ball.m_Direction = {0.0f, 0.0f, 1.0f};
    struct Case
    {
        float m_Y;
        float m_Right; // lengths of the matrix's axes
        float m_Up;
        float m_At;
    };
    const Case cases[] = {{0.1f, 0.9f, 0.81f, 0.99f}, {0.2f, 0.9f, 0.9f, 0.9f}, {1.5f, 0.9f, 0.9f, 0.9f}};
    for (const Case& c : cases)
    {
        ball.m_Position = {2.0f, c.m_Y, 3.0f};
        ball.UpdateModel();
        const RwMatrix* m = RwFrameGetLTM(RpClumpGetFrame(ball.GetClump(2)));
        const auto length = [](const RwV3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
        EXPECT_NEAR(length(m->right), c.m_Right, 1e-5f) << c.m_Y;
        EXPECT_NEAR(length(m->up), c.m_Up, 1e-5f) << c.m_Y;
        EXPECT_NEAR(length(m->at), c.m_At, 1e-5f) << c.m_Y;
        EXPECT_FLOAT_EQ(m->pos.x, 12.0f);
        EXPECT_FLOAT_EQ(m->pos.y, c.m_Y + 1.0f);
        EXPECT_FLOAT_EQ(m->pos.z, -2.0f);
    }

    // The heading turns the model about the vertical: flying along +x.
    ball.m_Position.y = 1.0f;
    ball.m_Direction = {1.0f, 0.0f, 0.0f};
    ball.UpdateModel();
    const RwMatrix* m = RwFrameGetLTM(RpClumpGetFrame(ball.GetClump(2)));
    EXPECT_NEAR(m->at.x, 0.9f, 1e-5f);

    // Placing the ball moves its frame to position + centre.
    ball.SetPosition(-1.0f, 0.5f, 4.0f);
    EXPECT_FLOAT_EQ(RwFrameGetLTM(RpClumpGetFrame(ball.GetClump(2)))->pos.x, 9.0f);
    EXPECT_FLOAT_EQ(RwFrameGetLTM(RpClumpGetFrame(ball.GetClump(2)))->pos.z, -1.0f);
}

TEST_F(MatchDrawTest, ModelSlotsTakeWhatLoadsAndTheShadowSizeFollowsTheSlotDrawn)
{
    CBall ball(false, false);
    ball.SetModels("", "missing.dff", "ballm.dff", nullptr, nullptr);
    EXPECT_EQ(ball.GetClump(0), nullptr);
    EXPECT_EQ(ball.GetClump(1), nullptr);
    EXPECT_NE(ball.GetClump(2), nullptr);
    EXPECT_EQ(ball.GetClump(-1), nullptr);
    EXPECT_EQ(ball.GetClump(4), nullptr);

    CBall replay(false, true);
    PrepareBall(ball, {0.0f, 1.0f, 0.0f});
    replay.LoadDefaultModels(&ball);
    EXPECT_EQ(replay.GetShadowTexture(), ball.GetShadowTexture());
    EXPECT_NE(replay.GetClump(2), ball.GetClump(2)) << "a copy of its own";

    ball.Render(0);
    EXPECT_EQ(CBall::GetShadowSize(), 1.0f) << "slot 0 has no model";
    EXPECT_EQ(CBall::GetLastDrawnSlot(), -1);
    EXPECT_TRUE(TakeDraws(DrawKind::Mesh).empty());
    ball.Render(2);
    EXPECT_FLOAT_EQ(CBall::GetShadowSize(), 0.06043f);
    EXPECT_EQ(CBall::GetLastDrawnSlot(), 2);
    EXPECT_EQ(TakeDraws(DrawKind::Mesh).size(), 1u);
    // Behind the camera nothing is drawn; an invisible ball draws nothing.
    ball.SetPosition(0.0f, 1.0f, 20.0f);
    ball.UpdateModel();
    ball.Render(2);
    EXPECT_TRUE(TakeDraws(DrawKind::Mesh).empty());
    ball.SetPosition(0.0f, 1.0f, 0.0f);
    ball.UpdateModel();
    ball.m_Visible = false;
    ball.Render(2);
    EXPECT_TRUE(TakeDraws(DrawKind::Mesh).empty());
}

TEST_F(MatchDrawTest, TheScreenPositionIsTheVirtualScreensPoint)
{
    CBall ball(false, false);
    // The camera looks from (0, 3, 9) at (0, 0.6, 0): that point is the
    // picture's centre.
    ball.m_Position = {0.0f, 0.6f, 0.0f};
    RwV3d screen = ball.GetScreenPosition();
    EXPECT_NEAR(screen.x, 320.0f, 0.5f);
    EXPECT_NEAR(screen.y, 224.0f, 0.5f);
    EXPECT_NEAR(screen.z, std::sqrt(2.4f * 2.4f + 81.0f), 1e-3f);
    // Looking along -z, +x lies on the picture's right (the camera's right
    // axis points to its left).
    ball.m_Position = {1.0f, 0.6f, 0.0f};
    EXPECT_GT(ball.GetScreenPosition().x, 320.0f);
    // The court centre moves the ball with the court.
    ball.SetCourtCentre(0.0f, 1.0f, 0.0f);
    ball.m_Position = {0.0f, -0.4f, 0.0f};
    EXPECT_NEAR(ball.GetScreenPosition().y, 224.0f, 0.5f);
}

TEST_F(MatchDrawTest, BallShadowsAreABlobAndOneQuadForEachOfFourLights)
{
    CBall ball(false, false);
    PrepareBall(ball, {1.0f, 0.5f, 2.0f});
    ball.Render(2); // the shadow size of a model
    TakeDraws(DrawKind::Mesh);
    ball.RenderShadow();
    auto draws = TakeDraws(DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 4) << "the blob alone without lights";
    EXPECT_EQ(draws[0].indexCount, 6);

    // A light from straight above casts a square, one along x a long one,
    // one that grazes the court none; a fifth light is never asked.
    AddLight({0.0f, -1.0f, 0.0f});
    AddLight({1.0f, -1.0f, 0.0f});
    AddLight({0.0f, 0.0f, 1.0f});
    AddLight({0.0f, -1.0f, 1.0f}, 1.0f, rpLIGHTSPOT, {1.0f, 5.0f, 0.0f});
    AddLight({0.0f, -1.0f, 0.0f});
    ball.RenderShadow();
    draws = TakeDraws(DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 16) << "blob, above, along x and the spot";
    EXPECT_EQ(draws[0].indexCount, 24);
    const RwIm3DVertex* quads = ball.m_ShadowQuads;
    for (int32_t corner = 0; corner < 12; ++corner)
        EXPECT_TRUE(Finite(quads[corner].objVertex)) << corner;
    // From above: a square of half side 0.06043 x 0.985 under the ball.
    EXPECT_NEAR(quads[4].objVertex.x, 1.0f - 0.06043f * 0.985f, 1e-5f);
    EXPECT_NEAR(quads[4].objVertex.z, 2.0f + 0.06043f * 0.985f, 1e-5f);
    EXPECT_NEAR(quads[7].objVertex.x, 1.0f + 0.06043f * 0.985f, 1e-5f);
    EXPECT_NEAR(quads[4].objVertex.y, 0.003f, 1e-6f);
    // At 45 degrees along x: 0.5 m further along, and sqrt 2 times longer.
    const float along = quads[10].objVertex.x - quads[8].objVertex.x;
    EXPECT_NEAR((quads[8].objVertex.x + quads[10].objVertex.x) / 2.0f, 1.5f, 1e-4f);
    EXPECT_NEAR(along, 2.0f * 0.06043f * 0.985f * std::sqrt(2.0f), 1e-4f);

    // While a replay is shown the blob is left out.
    GetTennisApp()->m_ReplayPlaying = true;
    ball.RenderShadow();
    draws = TakeDraws(DrawKind::Im3D);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 12);
    GetTennisApp()->m_ReplayPlaying = false;
    // No shadow in a cut-scene.
    GetTennisApp()->m_CutSceneRunning = true;
    ball.RenderShadow();
    EXPECT_TRUE(TakeDraws(DrawKind::Im3D).empty());
}

TEST_F(MatchDrawTest, TheTrailReachesBackBySpeedAndNeverBeyondItsStep)
{
    CBall ball(false, false);
    PrepareBall(ball, {0.0f, 1.0f, 0.0f});
    CFlightTable& table = CBall::GetFlightTable();
    table.m_StepCount = 100;
    for (int32_t step = 0; step < 100; ++step)
        table.m_Steps[step].m_Position = {0.0f, 1.0f, -0.5f * static_cast<float>(step)};

    struct Case
    {
        int32_t m_Step;     // k
        float m_Speed;      // m/s
        int32_t m_Diamonds; // 0: nothing drawn
    };
    const Case cases[] = {
        {0, 30.0f, 0}, {20, 30.0f, 5}, {20, 60.0f, 10}, {4, 60.0f, 4},
        {2, 60.0f, 0}, {20, 0.0f, 0},  {100, 30.0f, 0}, {99, 30.0f, 5},
    };
    for (const Case& c : cases)
    {
        ball.m_TimeSinceLaunch = static_cast<float>(c.m_Step) / 60.0f;
        ball.m_Velocity = {0.0f, 0.0f, -c.m_Speed};
        ball.RenderTrail();
        const auto draws = TakeDraws(DrawKind::Im3D);
        if (c.m_Diamonds == 0)
        {
            EXPECT_TRUE(draws.empty()) << "k " << c.m_Step << " speed " << c.m_Speed;
            continue;
        }
        ASSERT_EQ(draws.size(), 1u) << "k " << c.m_Step << " speed " << c.m_Speed;
        EXPECT_EQ(draws[0].vertexCount, 4 * c.m_Diamonds) << "k " << c.m_Step << " speed " << c.m_Speed;
        EXPECT_EQ(draws[0].indexCount, 24 * (c.m_Diamonds - 1));
        EXPECT_EQ(draws[0].textureRaster, nullptr);
    }

    // The replay ball and a hidden ball draw no trail.
    ball.m_TimeSinceLaunch = 20.0f / 60.0f;
    ball.m_Visible = false;
    ball.RenderTrail();
    CBall replay(false, true);
    replay.m_Visible = true;
    replay.m_TimeSinceLaunch = 20.0f / 60.0f;
    replay.m_Velocity = {0.0f, 0.0f, -30.0f};
    replay.RenderTrail();
    EXPECT_TRUE(TakeDraws(DrawKind::Im3D).empty());
}
