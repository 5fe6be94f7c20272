// The test arena TESTPROPS of the sample data drawn headless on the GL
// device: its lights, marks, props, flag, scoreboard and display board.
// Each test saves its pictures (PNG) beside the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_gl_device.h"

#include "court/flag_cloth.h"
#include "court/scoreboard.h"
#include "court/scoreboard_display.h"
#include "match/ball.h"
#include "support/raster_picture.h"
#include "tests/court/court_props_fixture.h"
#include "tools/arena/arena_parts.h"

namespace courttest
{
namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 448;

using Pixel = testsupport::CPixel;

int Brightness(Pixel p)
{
    return p.r + p.g + p.b;
}

class CourtPropsGlTest : public CCourtPropsFixture
{
protected:
    static void SetUpTestSuite() { s_Device = kit::CreateGlDevice(); }
    static void TearDownTestSuite() { s_Device.reset(); }

    void SetUp() override
    {
        StartCourtOnData(s_Device.get(), WIDTH, HEIGHT);
        rt::SeedRand(1);
        gc_Court.LoadOfficials();
        // The overlay's images (slot 5 is "star", the ground marker) and
        // fonts, as the game loads them, into a dictionary of the test's.
        m_Dictionary = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Dictionary);
        SetImagePath("FRONTEND");
        const char* images[6][2] = {{"pows", nullptr},        {"ighud1", "ighud1m"}, {"ighud2", "ighud2m"},
                                    {"footprin", "footprin"}, {"captions", nullptr}, {"star", "starm"}};
        for (const auto& image : images)
            ASSERT_GE(gc_2DRender.LoadImage(image[0], image[1]), 0) << image[0];
        gc_2DRender.CreateFonts();
        RwTexDictionarySetCurrent(nullptr);
    }

    void TearDown() override
    {
        gc_Court.RemoveCamera();
        gc_Court.Reset();
        DestroyTexDictionary(m_Dictionary);
        CCourtPropsFixture::TearDown();
    }

    // Clears to the backdrop and draws the court as a match frame does
    // (court, camera lights, court lights, flares) from `from` toward `to`;
    // `between` draws under the camera lights. The picture is kept and saved
    // as <name>.png.
    void Shoot(RwV3d from, RwV3d to, const std::string& name, void (*between)() = nullptr)
    {
        Aim(from, to);
        RwCameraClear(Camera(), &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, 0);
        gc_Court.SetCameraLights();
        if (between)
            between();
        gc_Court.AddCourtLights();
        gc_Court.RenderLensFlares();
        gc_Camera.EndUpdate();
        Keep(name);
    }

    void Aim(RwV3d from, RwV3d to)
    {
        LookAt(Camera(), from, to);
        gc_Court.SetCamera(Camera());
    }

    void Keep(const std::string& name)
    {
        ASSERT_TRUE(m_Picture.Read(m_Colour));
        EXPECT_TRUE(m_Picture.WritePng(name + ".png"));
    }

    Pixel At(int x, int y) const
    {
        return m_Picture.At(std::clamp(x, 0, WIDTH - 1), std::clamp(y, 0, HEIGHT - 1));
    }

    // Where an arena point shows; (-1, -1) behind the camera.
    std::pair<int, int> Where(RwV3d point) const
    {
        int x = -1;
        int y = -1;
        if (!Project(point, &x, &y))
            return {-1, -1};
        return {x, y};
    }

    // The mean colour of the (2r + 1)^2 pixels around where a point shows.
    Pixel MeanAt(RwV3d point, int r = 3) const
    {
        const auto [x, y] = Where(point);
        EXPECT_TRUE(x >= r && x < WIDTH - r && y >= r && y < HEIGHT - r) << x << ", " << y;
        Pixel sum = {0, 0, 0};
        const int n = (2 * r + 1) * (2 * r + 1);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                const Pixel p = At(x + dx, y + dy);
                sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
            }
        return {sum.r / n, sum.g / n, sum.b / n};
    }

    // How many pixels of the box around a point pass the test.
    template <typename Test> int Count(RwV3d point, int r, Test test) const
    {
        const auto [x, y] = Where(point);
        int count = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                count += test(At(x + dx, y + dy)) ? 1 : 0;
        return count;
    }

    static std::unique_ptr<kit::Device> s_Device;
    RwTexDictionary* m_Dictionary = nullptr;
    testsupport::CRasterPicture m_Picture;
};

std::unique_ptr<kit::Device> CourtPropsGlTest::s_Device;

bool IsYellow(Pixel p)
{
    return p.r > 150 && p.g > 150 && p.b < 90;
}

TEST_F(CourtPropsGlTest, TheArenaLoadsEveryPropOfItsScript)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    const std::string log = m_Trace.Take();
    EXPECT_EQ(log.find("INF ERROR"), std::string::npos) << log;
    // Only the end of the file, which every script reaches.
    EXPECT_EQ(log.find("UNHANDLED INF COMMAND"), log.find("UNHANDLED INF COMMAND -2")) << log;
    EXPECT_EQ(log.find("*** INF COMMAND"), std::string::npos) << log;
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(gc_Court.GetNumLights(), 2);
    EXPECT_NE(gc_Court.m_Scoreboard, nullptr);
    EXPECT_EQ(gc_Court.m_Scoreboard->GetAnimCount(), 4);
    EXPECT_EQ(gc_Court.m_NumCrowdGroups, 8);
    EXPECT_EQ(gc_Court.m_NumDustTextures, 2);
    EXPECT_EQ(gc_Court.m_NumLensFlares, 4);
    EXPECT_EQ(gc_Court.m_NumCameraFlashes, 10);
    EXPECT_EQ(gc_Court.m_NumFlags, 1);
    EXPECT_EQ(gc_Court.m_Flags[0].GetFlagVertexCount(), 627);
    ASSERT_NE(gc_Court.m_Boards, nullptr);
    EXPECT_EQ(gc_Court.m_Boards->GetCount(), 1);
    for (RwTexture* texture :
         {gc_Court.m_FlareTexture, gc_Court.m_CameraFlashTexture, gc_Court.m_BallSplatTexture,
          gc_Court.m_ScuffTexture, gc_Court.m_SpeedDigits[9]})
        EXPECT_NE(texture, nullptr);
}

TEST_F(CourtPropsGlTest, PreLightingBrightensTheMiddleDarkensTheOutskirtsAndTheCameraLightsLightTheBall)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    static CBall s_Ball(false, false);
    gc_GameState.AddBall(&s_Ball);
    gc_GameState.GetBall()->m_Position = {0.0f, 1.0f, 0.0f};
    // A white box lit by the world's lights, round the ball.
    static RpClump* s_Box = nullptr;
    std::string error;
    s_Box = arena::BuildModel(arena::BoxModel(1.2f, 1.2f, 1.2f, {255, 255, 255, 255}), &error, true);
    ASSERT_NE(s_Box, nullptr) << error;
    ClumpSetPosition(s_Box, 0.0f, 0.4f, 0.0f);
    Shoot({0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f}, "props_lights", [] { RpClumpRender(s_Box); });

    // The far wall's middle at full brightness, its end near 140 / 255.
    const int middle = Brightness(MeanAt({0.0f, 1.0f, -18.9f}));
    const int end = Brightness(MeanAt({-8.6f, 1.0f, -18.9f}));
    EXPECT_GT(middle * 10, end * 14) << middle << " " << end;
    // The clay outside the doubles court keeps half its brightness.
    const int inside = Brightness(MeanAt({2.0f, 0.0f, -3.0f}, 4));
    const int outside = Brightness(MeanAt({7.8f, 0.0f, -3.0f}, 4));
    EXPECT_NEAR(outside * 2, inside, inside / 5) << inside << " " << outside;
    // The box's face toward the camera in the ball's yellow-green light.
    const Pixel lit = MeanAt({0.0f, 1.0f, 0.62f}, 2);
    EXPECT_GT(lit.g, lit.b + 80) << lit.r << " " << lit.g << " " << lit.b;

    // Under the court's own lights the same face is grey.
    Aim({0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f});
    RwCameraClear(Camera(), &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    gc_Camera.BeginUpdate(false);
    gc_Court.Render(0, 0);
    RpClumpRender(s_Box);
    gc_Camera.EndUpdate();
    Keep("props_lights_court");
    const Pixel grey = MeanAt({0.0f, 1.0f, 0.62f}, 2);
    EXPECT_LT(std::abs(grey.g - grey.b), 60) << grey.r << " " << grey.g << " " << grey.b;
    RpClumpDestroy(s_Box);
}

TEST_F(CourtPropsGlTest, ScuffsDustBallMarksAndTheGroundMarkerShowOnTheClay)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    SeatPlayers({"ALBA", "VERA"});
    // Scuffs of several ages, a puff of dust, two ball marks.
    for (int i = 0; i < 4; ++i)
        gc_Court.AddScuffMark({-2.0f + 0.25f * static_cast<float>(i), 0.0f, 3.0f}, 0);
    for (int i = 0; i < 250; ++i)
        gc_Court.UpdateScuffMarks();
    for (int i = 0; i < 4; ++i)
        gc_Court.AddScuffMark({-2.0f + 0.25f * static_cast<float>(i), 0.0f, 2.2f}, 0);
    for (int i = 0; i < 8; ++i)
        gc_Court.UpdateScuffMarks();
    gc_Court.AddDust(0.0f, 0.0f, 2.5f, 1.4f);
    for (int i = 0; i < 6; ++i)
        gc_Court.UpdateDust();
    gc_Court.AddBallSplat(1.5f, 3.0f);
    gc_Court.AddBallSplat(2.5f, 2.2f);
    for (int i = 0; i < 5; ++i)
        gc_Court.UpdateBallSplats();
    gc_Court.SetGroundMarker(-1.0f, 4.2f, 0);
    const RwV3d from = {0.0f, 4.5f, 4.0f};
    const RwV3d to = {0.0f, 0.0f, 2.6f};
    Shoot(from, to, "props_marks_red");
    const Pixel clay = MeanAt({-0.8f, 0.0f, 1.0f}, 2);
    EXPECT_GT(Brightness(MeanAt({-1.5f, 0.0f, 2.2f}, 2)), Brightness(clay) + 30) << "new scuffs";
    EXPECT_GT(Brightness(MeanAt({-1.5f, 0.0f, 3.0f}, 2)), Brightness(clay) + 10) << "old scuffs";
    EXPECT_GT(Brightness(MeanAt({1.5f, 0.0f, 3.0f}, 2)), Brightness(clay) + 30) << "a ball mark";
    EXPECT_GT(Brightness(MeanAt({0.0f, 0.25f, 2.5f}, 2)), Brightness(clay) + 20) << "dust";
    const Pixel red = MeanAt({-1.0f, 0.0f, 4.2f}, 1);
    EXPECT_GT(red.r, red.g + 60);

    gc_Court.SetGroundMarker(-1.0f, 4.2f, 1);
    Shoot(from, to, "props_marks_white");
    const Pixel white = MeanAt({-1.0f, 0.0f, 4.2f}, 1);
    EXPECT_GT(white.g, red.g + 60);
}

TEST_F(CourtPropsGlTest, TheSpeedBoardTheCrowdFlashesGlowsAndFlares)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    SeatPlayers({"ALBA", "VERA"});
    gc_Court.ShowServeSpeed(100);
    Shoot({0.0f, 3.0f, -15.0f}, {0.0f, 3.0f, -23.0f}, "props_speed_board");
    auto orange = [](Pixel p) { return p.r > 180 && p.g > 90 && p.g < 190 && p.b < 90; };
    // "1": its right segments only; "2": top and middle; "0": left and
    // right but no middle.
    const float faceZ = -22.85f;
    EXPECT_GT(Count({-0.95f + 0.32f, 3.3f, faceZ}, 2, orange), 3) << "1, upper right";
    EXPECT_EQ(Count({-0.95f - 0.33f, 3.3f, faceZ}, 2, orange), 0) << "1, upper left";
    EXPECT_GT(Count({-0.05f, 2.96f, faceZ}, 2, orange), 3) << "2, middle";
    EXPECT_GT(Count({0.85f - 0.33f, 2.6f, faceZ}, 2, orange), 3) << "0, lower left";
    EXPECT_EQ(Count({0.85f, 2.96f, faceZ}, 2, orange), 0) << "0, no middle";

    // The crowd at rest, then cheering with its arms up, then a flash.
    const RwV3d from = {4.0f, 3.0f, 0.0f};
    const RwV3d to = {13.0f, 2.0f, 0.0f};
    Shoot(from, to, "props_crowd_rest");
    const testsupport::CRasterPicture rest = m_Picture;
    gc_Court.StartCrowdCheer(600);
    const CrowdGroup& group = gc_Court.m_CrowdGroups[2];
    for (int i = 0; i < 200 && RwTextureGetRaster(group.m_Target) != RwTextureGetRaster(group.m_Frames[2]);
         ++i)
        gc_Court.UpdateCrowd();
    ASSERT_EQ(RwTextureGetRaster(group.m_Target), RwTextureGetRaster(group.m_Frames[2]));
    // A seed whose next draws set two flashes off, the first in view.
    uint32_t seed = 1;
    for (;; ++seed)
    {
        rt::SeedRand(seed);
        const bool now = rt::Rand() % 13 == 0;
        const int where = rt::Rand() % gc_Court.m_NumCameraFlashes;
        if (now && (where == 4 || where == 6))
            break;
    }
    rt::SeedRand(seed);
    Shoot(from, to, "props_crowd_cheer_flash");
    int changed = 0;
    int flash = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
        {
            const Pixel a = rest.At(x, y);
            const Pixel b = m_Picture.At(x, y);
            changed += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ? 1 : 0;
            flash += Brightness(b) > 720 && Brightness(a) < 600 ? 1 : 0;
        }
    EXPECT_GT(changed, 2000) << "arms up all along the stand";
    EXPECT_GT(flash, 20) << "the flashes";

    // The floodlights from the court: five frames bring the flares up.
    const RwV3d eye = {0.0f, 3.0f, 8.0f};
    const RwV3d lamp = {-17.0f, 17.8f, -27.0f};
    const RwV3d aim = {-9.0f, 12.0f, -27.0f};
    for (int i = 0; i < 4; ++i)
    {
        Aim(eye, aim);
        gc_Camera.BeginUpdate(false);
        gc_Court.RenderLensFlares();
        gc_Camera.EndUpdate();
    }
    Shoot(eye, aim, "props_floodlights");
    EXPECT_FLOAT_EQ(gc_Court.m_LensFlares[0].m_Intensity, 1.0f);
    // The glow on the lamp, and the far ghost beyond the picture's centre
    // (t = -0.65 from the centre, away from the light).
    const auto [lx, ly] = Where(lamp);
    EXPECT_GT(Brightness(At(lx, ly - 30)), 500) << "the glow around the lamp at " << lx << ", " << ly;
    const int gx = static_cast<int>((0.5f - 0.65f * (lx / static_cast<float>(WIDTH) - 0.5f)) * WIDTH);
    const int gy = static_cast<int>((0.5f - 0.65f * (ly / static_cast<float>(HEIGHT) - 0.5f)) * HEIGHT);
    EXPECT_GT(Brightness(At(gx, gy)), 200) << "the starburst ghost at " << gx << ", " << gy;
}

TEST_F(CourtPropsGlTest, TheFlagWavesOnItsPoleAndShowsWithoutItInTheOverlay)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    os::FakeClock clock;
    clock.Advance(0.7);
    os::SetClock(&clock);
    const RwV3d from = {-9.0f, 6.0f, -16.0f};
    const RwV3d cloth = {-11.9f, 6.9f, -21.0f};
    Shoot(from, cloth, "props_flag");
    auto blue = [](Pixel p) { return p.b > 100 && p.b > p.r + 50; };
    auto yellow = [](Pixel p) { return IsYellow(p); };
    EXPECT_GT(Count(cloth, 25, blue), 100) << "the blue field";
    EXPECT_GT(Count(cloth, 25, yellow), 20) << "the ball";
    auto pole = [](Pixel p) { return p.r > 120 && std::abs(p.r - p.b) < 30; };
    EXPECT_GT(Count({-11.0f, 3.0f, -21.0f}, 3, pole), 10) << "the pole";

    // In the overlay only the cloth is drawn.
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(Camera(), &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    gc_Camera.BeginUpdate(false);
    gc_2DRender.Begin2D();
    gc_Court.m_Flags[0].Render(1);
    gc_2DRender.End2D();
    gc_Camera.EndUpdate();
    Keep("props_flag_overlay");
    EXPECT_GT(Count(cloth, 25, blue), 100);
    EXPECT_EQ(Count({-11.0f, 3.0f, -21.0f}, 3, pole), 0);
}

TEST_F(CourtPropsGlTest, TheScoreboardShowsItsDotsOnTheBoard)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    SeatPlayers({"ALBA", "VERA"});
    gc_GameState.TeamWonPoint(0);
    CScoreboard* board = gc_Court.m_Scoreboard.get();
    ASSERT_NE(board, nullptr);
    board->DrawScores();
    gc_Court.UpdateScoreboard();
    gc_Court.UpdateScoreboard();
    const RwV3d from = {0.0f, 6.3f, -13.0f};
    const RwV3d to = {0.0f, 6.3f, -23.0f};
    Shoot(from, to, "props_scoreboard");
    // The face is 8 m wide for 256 texels, 3 a dot: dot x is at
    // -4 + (3x + 1) / 32 m, dot y at 8.237 - (3y + 1) / 32 m.
    auto dot = [](int x, int y) {
        return RwV3d{-4.0f + (3.0f * x + 1.0f) / 32.0f, 8.237f - (3.0f * y + 1.0f) / 32.0f, -22.85f};
    };
    EXPECT_TRUE(IsYellow(MeanAt(dot(77, 1), 0))) << "the 5 of 15";
    EXPECT_TRUE(IsYellow(MeanAt(dot(4, 2), 0))) << "A of ALBA";
    const Pixel dark = MeanAt(dot(40, 10), 0);
    EXPECT_TRUE(dark.r > 20 && dark.r < 120 && dark.g < 30) << "an unlit dot " << dark.r << " " << dark.g;

    // Both pictures as the board made them.
    for (int side = 0; side < 2; ++side)
    {
        const RwImage* image = board->GetImage(side);
        datamake::Canvas canvas(SCOREBOARD_IMAGE_SIZE, SCOREBOARD_IMAGE_SIZE);
        for (int y = 0; y < SCOREBOARD_IMAGE_SIZE; ++y)
            for (int x = 0; x < SCOREBOARD_IMAGE_SIZE; ++x)
            {
                const uint8_t* p = RwImageGetPixels(image) + y * SCOREBOARD_IMAGE_STRIDE + x * 4;
                canvas.Set(x, y, {p[0], p[1], p[2], p[3]});
            }
        EXPECT_TRUE(canvas.WritePng(side == 0 ? "props_scoreboard_left.png" : "props_scoreboard_right.png"));
    }

    // An animation frame: the applause's rings.
    board->StartAnim(3);
    for (int i = 0; i < 6; ++i)
        gc_Court.UpdateScoreboard();
    Shoot(from, to, "props_scoreboard_animation");
}

TEST_F(CourtPropsGlTest, TheDisplayBoardWritesNamesPointsAndGamesInYellow)
{
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    SeatPlayers({"ALBA", "VERA"});
    gc_GameState.TeamWonPoint(0);
    gc_GameState.TeamWonPoint(0);
    Shoot({9.5f, 6.8f, -15.0f}, {9.5f, 6.8f, -23.0f}, "props_display_board");
    auto yellow = [](Pixel p) { return IsYellow(p); };
    // Board at (7.5, 7.5), scale 3: names round x 9.3, points round x 5.6 to
    // 6.2 (team 0 above team 1), sets and games round x 12.3 and 13.5.
    EXPECT_GT(Count({9.3f, 7.4f, -22.85f}, 6, yellow), 5) << "ALBA";
    EXPECT_GT(Count({9.3f, 6.0f, -22.85f}, 6, yellow), 5) << "VERA";
    EXPECT_GT(Count({5.61f, 7.1f, -22.85f}, 6, yellow), 5) << "3 of 30";
    EXPECT_GT(Count({6.24f, 7.1f, -22.85f}, 6, yellow), 5) << "0 of 30";
    EXPECT_GT(Count({13.5f, 6.1f, -22.85f}, 6, yellow), 5) << "team 1's games";
    EXPECT_EQ(Count({10.8f, 7.1f, -22.85f}, 4, yellow), 0) << "between the panels";
}

} // namespace
} // namespace courttest
