// The score display drawn over a match frame on the GL device with the
// sample data's fonts and overlay images: the panel, a score message with its
// point caption, the court map with the ball and the players, and the
// cut-scene caption; and the court-lines debug view. The pictures are saved
// beside the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "tests/app/app_boot_fixture.h"
#include "tests/support/raster_picture.h"

namespace
{
constexpr float MAP_SCALE = 3.3890646f;

class AppHudGlTest : public CBootedGameTest
{
protected:
    std::unique_ptr<kit::Device> MakeDevice() override { return kit::CreateGlDevice(); }

    void SetUp() override
    {
        CBootedGameTest::SetUp();
        m_App->LoadSharedGameAssets();
    }

    // A match on the test arena at 30 - 15 in the second game, with the
    // players at the baselines and a message of the score.
    void StartMatch(std::initializer_list<int16_t> lineUp)
    {
        int16_t pairs[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::copy(lineUp.begin(), lineUp.end(), pairs);
        m_App->SetGamePlayers(pairs[0], pairs[1], pairs[2], pairs[3], pairs[4], pairs[5], pairs[6], pairs[7]);
        for (int32_t i = 0; i < 4; ++i)
            m_App->SetSelectedPlayer(i, static_cast<int16_t>(3 + 5 * i));
        gc_Frontend.SetVariableString("COURTNAME", "TESTCOURT");
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        gc_GameState.SetMenuUp(false);
        m_App->StartGame();
        for (int32_t point : {0, 0, 0, 0, 0, 0, 1})
            gc_GameState.TeamWonPoint(point);
        const RwV3d places[4] = {
            {1.5f, 0.0f, 11.0f}, {-1.0f, 0.0f, -11.0f}, {-2.5f, 0.0f, 9.0f}, {3.0f, 0.0f, -8.0f}};
        for (int32_t i = 0; i < 4; ++i)
        {
            if (m_App->m_Players[i])
                m_App->m_Players[i]->m_Position = places[i];
        }
        m_App->ClearScoreMessages();
        m_App->AddScoreMessage(0, 30, 15, 0.0f, SCORE_BREAK_POINT, -1, 1.5f);
        for (int i = 0; i < 12; ++i)
            m_App->UpdateScoreMessages(1.0f / 60.0f);
    }

    // The match frame as the game draws it: the match, then the display
    // through the front end's camera.
    void DrawFrame(bool shown, const std::string& picture)
    {
        m_App->RenderGame(0);
        gc_Camera.Select(1);
        gc_Camera.Clear(2);
        gc_Camera.BeginUpdate(false);
        m_App->RenderHud(shown);
        gc_Camera.EndUpdate();
        ASSERT_TRUE(m_Picture.Read(m_App->m_pRasterB));
        if (!picture.empty())
        {
            EXPECT_TRUE(m_Picture.WritePng(std::string(m_Previous) + "/" + picture + ".png"));
        }
    }

    // The pixel at a virtual-screen point.
    testsupport::CPixel At(float x, float y) const
    {
        return m_Picture.At(static_cast<int>(x * static_cast<float>(m_Picture.Width()) / 640.0f),
                            static_cast<int>(y * static_cast<float>(m_Picture.Height()) / 448.0f));
    }

    // Pixels of the virtual box [x0, x1) x [y0, y1) that pass the test.
    template <typename Test> int Count(float x0, float y0, float x1, float y1, Test test) const
    {
        int count = 0;
        const float sx = static_cast<float>(m_Picture.Width()) / 640.0f;
        const float sy = static_cast<float>(m_Picture.Height()) / 448.0f;
        for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy); ++y)
            for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx); ++x)
                count += test(m_Picture.At(x, y)) ? 1 : 0;
        return count;
    }

    static bool LineBlue(testsupport::CPixel p)
    {
        return std::abs(p.r - 127) < 40 && std::abs(p.g - 166) < 40 && p.b > 190;
    }
    static bool White(testsupport::CPixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool Yellow(testsupport::CPixel p) { return p.r > 150 && p.g > 150 && p.b < 100; }
    // Inside a box (black at alpha 224 or 128, over anything).
    static bool Dark(testsupport::CPixel p) { return p.r + p.g + p.b < 200; }

    // The ball's square on the map: (x, z) in court metres, the map's sign.
    int BallSquarePixels(float x, float z, float sign) const
    {
        const float mx = 580.0f + sign * MAP_SCALE * x;
        const float my = 196.0f + sign * MAP_SCALE * z;
        return Count(mx - 4.0f, my - 4.0f, mx + 8.0f, my + 8.0f, Yellow);
    }

    // The map's sign: the camera at the far end turns it over.
    float MapSign() const
    {
        RwCamera* camera = gc_Camera.GetCamera(0);
        return RwMatrixGetPos(RwFrameGetMatrix(RwCameraGetFrame(camera)))->z < 0.0f ? -1.0f : 1.0f;
    }

    testsupport::CRasterPicture m_Picture;
};
} // namespace

TEST_F(AppHudGlTest, TheSinglesPanelMessageAndMapShowOverTheMatch)
{
    StartMatch({0, 0, -1, 3});
    CBall* ball = m_App->m_pBall;
    ball->m_InPlay = true;
    ball->m_LineCall = LINE_CALL_IN;
    ball->m_Position = {2.0f, 1.5f, -5.0f};
    DrawFrame(true, "hud_singles");
    ASSERT_EQ(m_Picture.Width(), 640);

    // The panel: 106 wide in the first set, its borders in the line blue.
    EXPECT_GT(Count(30, 30, 136, 31, LineBlue), 90);
    EXPECT_TRUE(LineBlue(At(135, 40))) << "right border";
    EXPECT_TRUE(Dark(At(133, 40)));
    EXPECT_FALSE(Dark(At(138, 40))) << "the sky beside the panel";
    EXPECT_GT(Count(94, 31, 136, 64, [](testsupport::CPixel p) { return p.r > 200 && p.g > 200; }), 10)
        << "games and points";
    // The message: "30 - 15" at y 236.25 with its caption below.
    EXPECT_GT(Count(260, 240, 380, 272, White), 30) << "the score";
    EXPECT_GT(Count(250, 266, 390, 290, Yellow), 20) << "the break-point caption";
    // The map with its border, lines and the ball's square (3 units at 1.5 m).
    EXPECT_TRUE(LineBlue(At(550, 200)));
    EXPECT_TRUE(LineBlue(At(610, 200)));
    EXPECT_GT(Count(551, 137, 610, 256, White), 100) << "the court lines";
    const float sign = MapSign();
    EXPECT_EQ(BallSquarePixels(2.0f, -5.0f, sign), 9);

    // The ball's square grows with its height.
    const struct
    {
        float m_Height;
        int m_Pixels;
    } heights[] = {{0.0f, 4}, {1.2f, 4}, {2.0f, 9}, {3.0f, 16}, {4.0f, 25}};
    for (const auto& h : heights)
    {
        ball->m_Position.y = h.m_Height;
        DrawFrame(true, "");
        EXPECT_EQ(BallSquarePixels(2.0f, -5.0f, sign), h.m_Pixels) << h.m_Height;
    }

    // With the camera at the other end the map turns over.
    RwFrame* frame = RwCameraGetFrame(gc_Camera.GetCamera(0));
    const RwV3d across = {0.0f, 0.0f, -2.0f * RwMatrixGetPos(RwFrameGetMatrix(frame))->z};
    RwFrameTranslate(frame, &across, rwCOMBINEPOSTCONCAT);
    ball->m_Position.y = 1.5f;
    DrawFrame(true, "hud_singles_far_end");
    ASSERT_EQ(MapSign(), -sign);
    EXPECT_EQ(BallSquarePixels(2.0f, -5.0f, -sign), 9);
    EXPECT_EQ(BallSquarePixels(2.0f, -5.0f, sign), 0);
}

TEST_F(AppHudGlTest, TheDoublesPanelShowsTheNumbersAndIsWider)
{
    StartMatch({0, 0, -1, 1, -1, 2, -1, 3});
    DrawFrame(true, "hud_doubles");
    EXPECT_TRUE(LineBlue(At(145, 40))) << "116 wide";
    EXPECT_TRUE(Dark(At(143, 40)));
    EXPECT_FALSE(Dark(At(148, 40)));
    EXPECT_GT(Count(46, 31, 100, 64, White), 20) << "the players' numbers";
}

TEST_F(AppHudGlTest, ACutSceneShowsTheFeaturedPlayersPlateAndName)
{
    StartMatch({0, 0, -1, 3});
    m_App->m_CutSceneRunning = true;
    m_App->SetViewPlayer(0, m_App->m_Players[0]);
    DrawFrame(false, "hud_caption");
    m_App->m_CutSceneRunning = false;
    // The number plate and the name in yellow; no panel or map.
    EXPECT_GT(Count(514, 30, 610, 62, [](testsupport::CPixel p) { return p.r + p.g + p.b > 150; }), 200);
    EXPECT_GT(Count(430, 66, 640, 90, Yellow), 20);
    EXPECT_FALSE(Dark(At(100, 45))) << "no panel";
    EXPECT_FALSE(Dark(At(560, 150))) << "no map";
}

TEST_F(AppHudGlTest, TheCourtLinesViewDrawsTheLinesOfTheCallsInBlack)
{
    StartMatch({0, 0, -1, 3});
    // The game camera high over the near end, looking down the court.
    const RwV3d& centre = gc_Court.GetCourtCentre();
    RwCamera* camera = gc_Camera.GetCamera(0);
    FrameLookAlong(RwCameraGetFrame(camera), {centre.x, centre.y + 30.0f, centre.z + 18.0f},
                   {0.0f, -30.0f, -18.0f});
    m_App->RenderGame(0);
    testsupport::CRasterPicture plain;
    ASSERT_TRUE(plain.Read(m_App->m_pRasterB));
    m_App->SetCourtLines(true);
    m_App->RenderGame(0);
    m_App->SetCourtLines(false);
    ASSERT_TRUE(m_Picture.Read(m_App->m_pRasterB));
    EXPECT_TRUE(m_Picture.WritePng(std::string(m_Previous) + "/court_lines.png"));

    // A point on each of the nine lines (court metres), seen through the
    // game camera: black there with the view on, not without it.
    const RwV3d points[] = {
        {-2.5f, 0.0f, -11.98f}, {2.5f, 0.0f, 11.98f},  {-5.5325f, 0.0f, 4.0f},
        {5.5325f, 0.0f, -4.0f}, {-4.192f, 0.0f, 9.0f}, {4.192f, 0.0f, -9.0f},
        {-2.0f, 0.0f, -6.54f},  {2.0f, 0.0f, 6.54f},   {0.0f, 0.0f, 3.3f},
    };
    const RwMatrix* view = RwCameraGetViewMatrix(camera);
    const auto black = [](testsupport::CPixel p) { return p.r + p.g + p.b < 40; };
    for (const RwV3d& point : points)
    {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.z);
        const RwV3d world = {point.x + centre.x, centre.y, point.z + centre.z};
        RwV3d seen;
        RwV3dTransformPoint(&seen, &world, view);
        ASSERT_GT(seen.z, 0.0f);
        const int x = static_cast<int>(seen.x / seen.z * static_cast<float>(m_Picture.Width()));
        const int y = static_cast<int>(seen.y / seen.z * static_cast<float>(m_Picture.Height()));
        int withLines = 0;
        int without = 0;
        for (int dy = -2; dy <= 2; ++dy)
        {
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int px = std::clamp(x + dx, 0, m_Picture.Width() - 1);
                const int py = std::clamp(y + dy, 0, m_Picture.Height() - 1);
                withLines += black(m_Picture.At(px, py)) ? 1 : 0;
                without += black(plain.At(px, py)) ? 1 : 0;
            }
        }
        EXPECT_GT(withLines, 0);
        EXPECT_EQ(without, 0);
    }
}
