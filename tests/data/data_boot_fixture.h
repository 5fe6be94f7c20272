// The game library started on the sample data in its own folder on the GL
// device and driven frame by frame with fixed steps and the fake keyboard,
// as the main loop drives it; pictures of the frames saved beside the test
// program.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "controls/input_devices.h"
#include "frontend/face_select_screen.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "sound/sound_manager.h"
#include "tests/data/data_fixture.h"
#include "tests/support/boot_platform.h"
#include "tools/datamake/canvas.h"

namespace datatest
{

constexpr float STEP = 1.0f / 60.0f;
constexpr uint8_t KEY_ESCAPE = 0x01;
constexpr uint8_t KEY_ENTER = 0x1C;
constexpr uint8_t KEY_UP = 0xC8;
constexpr uint8_t KEY_RIGHT = 0xCD;
constexpr uint8_t KEY_DOWN = 0xD0;
constexpr uint8_t KEY_SPACE = 0x39;
constexpr uint8_t KEY_F1 = 0x3B;
constexpr uint8_t KEY_Q = 0x10;

// A match's log holds no unknown command, missing file, missing sample or
// failed load; each fault is shown with the lines before it.
inline void ExpectNoMatchLogFaults(const std::string& log)
{
    for (const char* fault : {"UNKNOWN", "Unknown sequence", "Failed", "FAILED", "not found", "NOT FOUND",
                              "MISSING", "Cannot find", "ERROR"})
    {
        const size_t at = log.find(fault);
        EXPECT_EQ(at, std::string::npos)
            << fault << " in:\n"
            << (at == std::string::npos ? "" : log.substr(at > 400 ? at - 400 : 0, 600));
    }
}

class DataBootGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
        ASSERT_EQ(chdir(DataFolder().c_str()), 0);
        SetInputSystem(&m_Input);
        ASSERT_TRUE(InitializeKeyboard());
        m_Device = MakeDevice();
        ASSERT_NE(m_Device, nullptr);
        kit::SetDevice(m_Device.get());
        NewApp();
    }

    void TearDown() override
    {
        EndApp();
        kit::SetDevice(nullptr);
        m_Device.reset();
        ShutdownInput();
        SetInputSystem(nullptr);
        SetInputWindowActive(true);
        EXPECT_EQ(chdir(m_Previous), 0);
    }

    // The device the game draws on: the GL device unless a test asks for
    // another.
    virtual std::unique_ptr<kit::Device> MakeDevice() { return kit::CreateGlDevice(); }

    // The folder the game runs in.
    virtual std::filesystem::path DataFolder() { return DataDir(); }

    // A fresh application object, not started yet.
    void NewApp()
    {
        DeleteTennisApp();
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_Platform = &m_Platform;
        GetMainLoop().SetWindowActive(true);
    }

    // The application and everything it started, gone, and the overlay as a
    // new process has it (its fonts name textures of the front end's
    // dictionaries, which went with the application).
    void EndApp()
    {
        testsupport::EndBootedGame();
        gc_GameState.SetInMatch(false);
        gc_GameState.SetMenuUp(true);
    }

    // One frame as the main loop runs it: input polled, then the frame.
    bool Frame(std::initializer_list<uint8_t> keys = {}, float seconds = STEP)
    {
        m_Input.ReleaseAllKeys();
        for (uint8_t key : keys)
            m_Input.SetKey(key, true);
        PollInput();
        const bool ran = m_App->Update(seconds);
        GetMainLoop().CountFrame();
        return ran;
    }

    // The game started as WinMain starts it and led to the main page, with
    // the first pad on the keyboard.
    void BootToTheMainPage()
    {
        ASSERT_TRUE(m_App->RwInitialise(nullptr));
        gc_Sound.Initialize();
        InitPads();
        m_App->m_Pads[0].SetDefaultBindings(0, false);
        m_App->m_Pads[0].Enable();
        RunUntilPage("TITLESCREEN", 10, 30);
        Frame({KEY_ENTER});
        RunUntilPage("LANGUAGESELECTIONMENU", 600, 30);
        Frame({KEY_ENTER});
        RunUntilPage("MAINMENUPC", 600, 30);
    }

    // A single match of two computer players (roster entries 0 and 20) on
    // the court, handed over as the menus hand one over.
    void HandOverComputerMatch(const char* court)
    {
        gc_Frontend.SetVariableString("COURTNAME", court);
        m_App->SetGamePlayers(-1, 0, -1, 3, -1, -1, -1, -1);
        m_App->SetSelectedPlayer(0, 0);
        m_App->SetSelectedPlayer(1, 20);
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        gc_GameState.SetGameMode(2);
        gc_Frontend.EndMenu(0);
    }

    std::string CurrentPage() const
    {
        const char* name = gc_Frontend.GetCurrentMenuName();
        return name ? name : "";
    }

    // Frames until the page is current (at most `limit`), then `settle`
    // more for its transitions.
    void RunUntilPage(const char* page, int limit, int settle)
    {
        for (int i = 0; i < limit && CurrentPage() != page; ++i)
            Frame();
        ASSERT_EQ(CurrentPage(), page);
        for (int i = 0; i < settle; ++i)
            Frame();
    }

    // The picture of the last frame, saved as <name>.png.
    void Screenshot(const std::string& name)
    {
        RwRaster* raster = m_App->m_pRasterB;
        ASSERT_NE(raster, nullptr);
        m_Width = RwRasterGetWidth(raster);
        m_Height = RwRasterGetHeight(raster);
        const RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        ASSERT_NE(pixels, nullptr);
        const int stride = RwRasterGetStride(raster);
        datamake::Canvas shot(m_Width, m_Height);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const RwUInt8* p = pixels + static_cast<ptrdiff_t>(y) * stride + x * 4;
                shot.Set(x, y, {p[2], p[1], p[0], 255});
            }
        RwRasterUnlock(raster);
        EXPECT_TRUE(shot.WritePng(std::string(m_Previous) + "/" + name + ".png"));
        m_Shot = std::make_unique<datamake::Canvas>(std::move(shot));
    }

    // Pixels of the box (virtual 640 x 448 units) that pass the test.
    template <typename Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0 * m_Height / 448; y < y1 * m_Height / 448; ++y)
            for (int x = x0 * m_Width / 640; x < x1 * m_Width / 640; ++x)
                count += test(m_Shot->Get(x, y)) ? 1 : 0;
        return count;
    }

    static bool White(datamake::Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; }
    static bool Gold(datamake::Rgba p) { return p.r > 200 && p.g > 150 && p.b < 110; }
    // The score panel's player names.
    static bool Orange(datamake::Rgba p) { return p.r > 200 && p.g > 100 && p.g < 160 && p.b < 60; }

    char m_Previous[4096] = {};
    input::FakeSystem m_Input;
    std::unique_ptr<kit::Device> m_Device;
    testsupport::CBootPlatform m_Platform;
    CTennisApp* m_App = nullptr;
    std::unique_ptr<datamake::Canvas> m_Shot;
    int m_Width = 0;
    int m_Height = 0;
};

// The match set-up from the main page to the hand-over: the rules page,
// the places, the faces (each chooser confirms once its figure shows) and
// the head-to-head card; then the match. A picture of every page.
class DataSetUpGlTest : public DataBootGlTest
{
protected:
    void Press(uint8_t key)
    {
        Frame({key});
        Frame();
    }

    CMenuPlayer* Figure(const char* name)
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? AsMenuPlayer(page->FindChild(name)) : nullptr;
    }

    // Each chooser confirms once its figure has its model; the page then
    // leaves for the next. A sample data set without the players' move set
    // shows no figure: then a confirm is refused and the walk ends on the
    // faces (false).
    bool ChooseFaces(const std::string& shot, std::initializer_list<const char*> figures, const char* next)
    {
        CMenuCustom* faces = static_cast<CMenuCustom*>(gc_Frontend.GetCurrentPage()->FindChild("FACES"));
        EXPECT_NE(faces, nullptr);
        if (!m_App->m_MoveSetFile)
        {
            for (int i = 0; i < 60; ++i)
                Frame();
            Press(KEY_ENTER);
            Frame();
            const auto* screen = faces ? static_cast<CFaceSelectScreen*>(faces->GetScreen()) : nullptr;
            EXPECT_TRUE(screen && screen->GetState().confirmed[0] == 0)
                << "a face was confirmed without its figure";
            EXPECT_NE(CurrentPage(), next);
            std::printf("The sample data has no players' move set: the faces take no confirm yet.\n");
            return false;
        }
        for (const char* name : figures)
        {
            CMenuPlayer* figure = Figure(name);
            EXPECT_NE(figure, nullptr) << name;
            if (!figure)
                return false;
            for (int i = 0; i < 600 && !figure->HasModel(); ++i)
                Frame();
            EXPECT_TRUE(figure->HasModel()) << name << " shows no figure";
            Frame();
            Screenshot(shot + "_" + name);
            Press(KEY_ENTER);
        }
        RunUntilPage(next, 120, 30);
        return CurrentPage() == next;
    }

    // The main page's fourth item, the tour's own page.
    void BootToTheTourPage()
    {
        BootToTheMainPage();
        for (int row = 0; row < 3; ++row)
            Press(KEY_DOWN);
        Press(KEY_ENTER);
        RunUntilPage("VANTORMAINMENU", 120, 30);
    }

    // The log of the walk holds no fault of the data.
    static void ExpectCleanLog(const std::string& log)
    {
        for (const char* fault :
             {"UNKNOWN", "FAILED to load menu texture", "FAILED to get menu texture",
              "Failed to load font texture", "Failed to open text script", "Failed to load DFF file FRONTEND",
              "FAILED TO LOAD SPLINE", "not found", "MISSING", "is not a 3D model", "No human players"})
            EXPECT_EQ(log.find(fault), std::string::npos) << fault;
    }

    // At the hand-over: the front end has ended, with the mode and line-up.
    void ExpectHandOver(int32_t mode)
    {
        EXPECT_TRUE(gc_Frontend.IsMenuFinished(true));
        EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), mode);
        EXPECT_EQ(m_App->GetGamePlayerPad(0), 0);
        EXPECT_EQ(m_App->GetGamePlayerSlot(0), 0);
        EXPECT_EQ(m_App->GetGamePlayerPad(1), -1);
        EXPECT_EQ(m_App->GetGamePlayerSlot(1), 3);
        EXPECT_TRUE(m_App->m_Singles);
    }
};

} // namespace datatest
