// A match frame drawn on the GL device in a full-screen mode of 960 x 720
// (4:3) and of 1280 x 720 (16:9), with and without WIDESCREEN: seen from
// straight above, the service boxes keep their true width-to-length ratio
// in the 4:3 picture and, with WIDESCREEN, in the 16:9 one; without it the
// 16:9 picture stretches them sideways by a third. The television view of
// each with the score display is saved beside the test program
// (widescreen_<width>x<height>[_stretched].png).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"
#include "platform/kit/kit.h"
#include "player/player.h"
#include "tests/app/app_boot_fixture.h"
#include "tests/support/raster_picture.h"

namespace
{

// The singles service box: 4.192 m wide, 6.54 m long.
constexpr float BOX_RATIO = 4.192f / 6.54f;

struct CScreen
{
    int32_t width, height;
    bool widescreen;
    float ratioFactor; // what the picture does to the box's width-to-length ratio
};

// The GL device on a display whose one full-screen mode is the case's size.
// The device itself stays windowed (the game draws into its rasters, which
// take the mode's size); the modes are the display's.
class CDisplayOfSize : public kit::Device
{
public:
    CDisplayOfSize(int32_t width, int32_t height)
        : m_Modes{{width, height, 32, 0, 60, 0}, {width, height, 32, rwVIDEOMODEEXCLUSIVE, 60, 0}}
    {
    }
    bool Open(void* display) override { return m_Gl->Open(display); }
    void Close() override { m_Gl->Close(); }
    bool Start() override { return m_Gl->Start(); }
    void Stop() override { m_Gl->Stop(); }
    int GetNumSubSystems() override { return m_Gl->GetNumSubSystems(); }
    void GetSubSystemInfo(int index, RwSubSystemInfo* info) override { m_Gl->GetSubSystemInfo(index, info); }
    int GetCurrentSubSystem() override { return m_Gl->GetCurrentSubSystem(); }
    bool SetSubSystem(int index) override { return m_Gl->SetSubSystem(index); }
    int GetNumVideoModes() override { return 2; }
    void GetVideoModeInfo(int index, RwVideoMode* mode) override { *mode = m_Modes[index]; }
    int GetCurrentVideoMode() override { return m_Mode; }
    bool SetVideoMode(int index) override
    {
        m_Mode = index;
        return true;
    }
    bool EmptyResourceArena() override { return m_Gl->EmptyResourceArena(); }
    kit::DrawBackend* GetDrawBackend() override { return m_Gl->GetDrawBackend(); }

private:
    std::unique_ptr<kit::Device> m_Gl = kit::CreateGlDevice();
    RwVideoMode m_Modes[2];
    int m_Mode = 0;
};

class AppWidescreenGlTest : public CBootedGameTest, public ::testing::WithParamInterface<CScreen>
{
protected:
    std::unique_ptr<kit::Device> MakeDevice() override
    {
        return std::make_unique<CDisplayOfSize>(GetParam().width, GetParam().height);
    }

    void SetUp() override
    {
        CBootedGameTest::SetUp();
        // As WinMain hands the overlay the front-end scale.
        gc_2DRender.SetFrontendScale(static_cast<float>(m_App->m_Width) / 640.0f,
                                     static_cast<float>(m_App->m_Height) / 448.0f);
        m_App->LoadSharedGameAssets();
    }

    void TearDown() override
    {
        gc_Camera.SetWidescreen(0, 0, false);
        CBootedGameTest::TearDown();
    }

    // A singles match of two roster players on a sample arena, at its first
    // serve.
    void StartMatch()
    {
        m_App->SetGamePlayers(-1, 0, -1, 3, -1, -1, -1, -1);
        m_App->SetSelectedPlayer(0, 3);
        m_App->SetSelectedPlayer(1, 20);
        gc_Frontend.SetVariableString("COURTNAME", "USA");
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        gc_GameState.SetMenuUp(false);
        m_App->StartGame();
        for (int i = 0; i < 30; ++i)
            m_App->Update(1.0f / 60.0f);
        // Past the opening view to the first serve.
        gc_Camera.Select(0);
        gc_Camera.ReturnToGameView();
        gc_GameState.SkipToGame();
        for (int i = 0; i < 150; ++i)
            m_App->Update(1.0f / 60.0f);
    }

    // The match frame as the game draws it: the match, then the score
    // display through the front end's camera.
    void DrawFrame()
    {
        m_App->RenderGame(0);
        gc_Camera.Select(1);
        gc_Camera.Clear(2);
        gc_Camera.BeginUpdate(false);
        m_App->RenderHud(true);
        gc_Camera.EndUpdate();
        ASSERT_TRUE(m_Picture.Read(m_App->m_pRasterB));
    }

    static bool LinePixel(testsupport::CPixel p) { return p.r > 170 && p.g > 170 && p.b > 170; }

    // The centres of the runs of line pixels along a row (or a column).
    std::vector<float> Runs(bool row, int at) const
    {
        std::vector<float> centres;
        const int length = row ? m_Picture.Width() : m_Picture.Height();
        int start = -1;
        for (int i = 0; i <= length; ++i)
        {
            const bool line = i < length && LinePixel(row ? m_Picture.At(i, at) : m_Picture.At(at, i));
            if (line && start < 0)
                start = i;
            if (!line && start >= 0)
            {
                centres.push_back(0.5f * static_cast<float>(start + i - 1));
                start = -1;
            }
        }
        return centres;
    }

    testsupport::CRasterPicture m_Picture;
};

TEST_P(AppWidescreenGlTest, TheServiceBoxesKeepTheirProportions)
{
    const CScreen& screen = GetParam();
    ASSERT_EQ(m_App->m_Width, screen.width);
    ASSERT_EQ(m_App->m_Height, screen.height);
    gc_Camera.SetWidescreen(screen.widescreen ? 1 : 0, 0, true);
    StartMatch();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(gc_2DRender.IsCentredLayout(), screen.widescreen && screen.width * 3 > screen.height * 4);

    DrawFrame();
    const std::string name = "widescreen_" + std::to_string(screen.width) + "x" +
                             std::to_string(screen.height) +
                             (screen.widescreen || screen.width * 3 == screen.height * 4 ? "" : "_stretched");
    EXPECT_TRUE(m_Picture.WritePng(std::string(m_Previous) + "/" + name + ".png"));

    // Straight above the singles court, the players away at the ends: the
    // row 3 m before the net crosses the three lines along the court, the
    // column 2 m right of the centre line the service lines and the net.
    for (int i = 0; i < 4; ++i)
    {
        if (m_App->m_Players[i])
            m_App->m_Players[i]->m_Position = {8.0f, 0.0f, i == 0 ? 14.0f : -14.0f};
    }
    gc_Camera.Select(0);
    gc_Camera.SetFOV(0.4f, 0);
    const RwV3d above = {0.0f, 27.0f, 0.0f};
    const RwV3d down = {0.0f, -1.0f, 0.0001f};
    gc_Camera.SetFrameLookAlong(&above, &down, 0);
    m_App->RenderGame(0);
    ASSERT_TRUE(m_Picture.Read(m_App->m_pRasterB));
    EXPECT_TRUE(m_Picture.WritePng(std::string(m_Previous) + "/" + name + "_above.png"));

    // Where the court's points fall in the picture, from the camera's own
    // view matrix: 3 m before the net on the court's centre, and 2 m right.
    RwMatrix* view = RwCameraGetViewMatrix(gc_Camera.GetCamera(0));
    auto toPixel = [&](RwV3d point)
    {
        RwV3d p;
        RwV3dTransformPoints(&p, &point, 1, view);
        return std::pair<int, int>{static_cast<int>(p.x / p.z * static_cast<float>(m_Picture.Width())),
                                   static_cast<int>(p.y / p.z * static_cast<float>(m_Picture.Height()))};
    };
    const int row = toPixel({0.0f, 0.0f, 3.0f}).second;
    const int column = toPixel({2.0f, 0.0f, 0.0f}).first;
    const std::vector<float> across = Runs(true, row);
    const std::vector<float> along = Runs(false, column);
    ASSERT_EQ(across.size(), 3u) << "singles sideline, centre line, singles sideline";
    ASSERT_EQ(along.size(), 3u) << "service line, net, service line";
    const float width = across[2] - across[0];
    const float length = along[2] - along[0];
    EXPECT_NEAR(width / length, BOX_RATIO * screen.ratioFactor, 0.03f * BOX_RATIO);
}

INSTANTIATE_TEST_SUITE_P(Screens, AppWidescreenGlTest,
                         ::testing::Values(CScreen{960, 720, false, 1.0f}, CScreen{1280, 720, true, 1.0f},
                                           CScreen{1280, 720, false, 4.0f / 3.0f}),
                         [](const ::testing::TestParamInfo<CScreen>& info)
                         {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.widescreen ? "Widescreen" : "");
                         });

} // namespace
