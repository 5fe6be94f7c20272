// Both players' pads in the game started as WinMain starts it (the bindings
// file, the joystick, the pads) on the sample data with the null device and
// the fake input, in a folder of the test's own for "Bindings.DAT": the
// second player on the keyboard without a joystick, the PC control page's
// choice kept over a restart, and a joystick pulled out in a match.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "controls/action_map.h"
#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/pause_info_screen.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/rt/rt.h"
#include "tests/app/app_boot_fixture.h"
#include "tests/core/log_capture.h"
#include "tests/support/temp_path.h"

namespace
{
constexpr float STEP = 1.0f / 60.0f;
// The actions a player reads (the action map's order).
constexpr int32_t ACTION_RIGHT = 3;

class AppPadsTest : public CBootedGameTest
{
protected:
    // The game runs on in a folder of its own: the archive stays open, the
    // bindings file is the test's.
    void SetUp() override
    {
        CBootedGameTest::SetUp();
        m_Folder = testsupport::UniqueTempPath("pads", "");
        std::filesystem::remove(m_Folder);
        std::filesystem::create_directories(m_Folder);
        ASSERT_EQ(chdir(m_Folder.c_str()), 0);
        gc_Frontend.LoadScript("padpc");
        GetMainLoop().SetWindowActive(true);
        m_App->m_TitlePagePending = false; // as in a game past its title page
    }

    void TearDown() override
    {
        CBootedGameTest::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    // The pads as the game starts them: the bindings file, the joystick,
    // then the pads.
    void StartPads()
    {
        LoadPadBindings();
        ASSERT_TRUE(InitializeJoystick());
        InitPads();
        for (CPSXPad& pad : m_App->m_Pads)
            pad.Enable();
    }

    void Frames(int count, std::initializer_list<uint8_t> keys = {})
    {
        for (int i = 0; i < count; ++i)
        {
            Poll(keys);
            m_App->Update(STEP);
            GetMainLoop().CountFrame();
        }
    }

    // The match player a pad drives.
    CPlayer* PlayerOf(int32_t pad)
    {
        for (CPlayer* player : m_App->m_Players)
            if (player && player->GetController() == pad)
                return player;
        return nullptr;
    }

    std::string Page() const
    {
        const char* name = gc_Frontend.GetCurrentMenuName();
        return name ? name : "";
    }

    CMenuObject* PageObject(const char* name)
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? page->FindChild(name) : nullptr;
    }

    std::string PageText(const char* name)
    {
        const CMenuObject* object = PageObject(name);
        return object && object->GetText() ? object->GetText() : "";
    }

    std::filesystem::path m_Folder;
};

// Without a joystick at start the second pad, which the bindings file gives
// the joystick, plays on A D W S (T Y G H, 1 and 2): in a two-player match
// D runs its player right and the first player's arrows do not. A joystick
// plugged in later is taken up by it.
TEST_F(AppPadsTest, WithoutAJoystickTheSecondPlayerPlaysOnItsKeysUntilOneIsPluggedIn)
{
    CLogCapture log;
    StartPads();
    EXPECT_TRUE(
        log.Contains("pad 1 is bound to the joystick and none is connected: it plays on its keyboard keys"));
    EXPECT_FALSE(m_App->m_Pads[0].IsOnKeyboard());
    ASSERT_TRUE(m_App->m_Pads[1].IsOnKeyboard());
    EXPECT_EQ(m_App->m_Pads[1].GetBinding(0).m_Code, input::kKeyA);
    EXPECT_EQ(m_App->m_Pads[1].GetStatus(), PAD_STATUS_CONNECTED);

    StartMatch("TESTCOURT", 2, {0, 0, 1, 3});
    CPlayer* second = PlayerOf(1);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->IsComputerControlled());
    Frames(4, {input::kKeyD});
    EXPECT_GT(second->m_ActionMap.GetValue(ACTION_RIGHT), 0);
    EXPECT_EQ(PlayerOf(0)->m_ActionMap.GetValue(ACTION_RIGHT), 0);
    Frames(10);
    Frames(4, {input::kKeyRight});
    EXPECT_EQ(second->m_ActionMap.GetValue(ACTION_RIGHT), 0);
    EXPECT_GT(PlayerOf(0)->m_ActionMap.GetValue(ACTION_RIGHT), 0);
    EXPECT_FALSE(m_App->IsPaused());

    m_System.AddJoystick("Gamepad X");
    Frames(2);
    EXPECT_FALSE(m_App->m_Pads[1].IsOnKeyboard());
    EXPECT_EQ(m_App->m_Pads[1].GetBinding(0).m_Device, PAD_DEVICE_JOYSTICK);
    EXPECT_TRUE(log.Contains("Pad 1 plays on the joystick \"Gamepad X\" again\n"));
}

// A folder in the bindings file's place gives both players their keys (the
// second's in the place of the joystick the defaults give it), and the log
// says why.
TEST_F(AppPadsTest, ABindingsFileThatCannotBeReadLeavesBothPlayersTheirKeys)
{
    std::filesystem::create_directory(m_Folder / "Bindings.DAT");
    CLogCapture log;
    StartPads();
    EXPECT_TRUE(log.Contains("Bindings.DAT cannot be read (Is a directory) - using the defaults\n"));
    EXPECT_EQ(m_App->m_Pads[0].GetBinding(0).m_Code, input::kKeyLeft);
    EXPECT_EQ(m_App->m_Pads[0].GetBinding(4).m_Code, input::kKeyReturn);
    EXPECT_EQ(m_App->m_Pads[1].GetBinding(0).m_Code, input::kKeyA);
    EXPECT_EQ(m_App->m_Pads[1].GetBinding(4).m_Code, input::kKeyT);
    for (const CPSXPad& pad : m_App->m_Pads)
        EXPECT_EQ(pad.GetStatus(), PAD_STATUS_CONNECTED);
}

// The PC control page's choice of device is kept: chosen on the sample page,
// it is in the 160 bytes of "Bindings.DAT", and after a restart the pad is
// on that device (on the keyboard in the joystick's place while none is
// connected).
TEST_F(AppPadsTest, ThePcControlPagesChoiceIsKeptOverARestart)
{
    StartPads();
    ASSERT_TRUE(gc_Frontend.GotoMenu("PCDeviceMenu", 0, false));
    // The first player chooses the joystick, the second the keyboard.
    for (int32_t player : {0, 1})
    {
        gc_Frontend.SetVariableInt("PLAYER", player);
        ASSERT_TRUE(gc_Frontend.GotoMenu("PCDeviceMenu", 0, false));
        CMenuObject* row = PageObject(player == 0 ? "JOYSTICKROW" : "KEYBOARDROW");
        ASSERT_NE(row, nullptr);
        row->OnSelect();
        EXPECT_STRCASEEQ(Page().c_str(), "PCControlMenu");
    }
    EXPECT_EQ(std::filesystem::file_size(m_Folder / "Bindings.DAT"), uint64_t{PAD_BINDINGS_FILE_SIZE});

    for (const bool joystick : {true, false})
    {
        SCOPED_TRACE(joystick ? "with a joystick" : "without one");
        ShutdownInput();
        ASSERT_TRUE(InitializeKeyboard());
        if (joystick)
            m_System.AddJoystick();
        else
            m_System.Unplug(0);
        for (CPSXPad& pad : m_App->m_Pads)
            pad.SetDefaultBindings(0, false);
        StartPads();
        EXPECT_EQ(m_App->m_Pads[0].IsOnKeyboard(), !joystick);
        EXPECT_EQ(m_App->m_Pads[0].GetBinding(0).m_Device,
                  joystick ? PAD_DEVICE_JOYSTICK : PAD_DEVICE_KEYBOARD);
        EXPECT_EQ(m_App->m_Pads[1].GetBinding(0).m_Device, PAD_DEVICE_KEYBOARD);
        EXPECT_EQ(m_App->m_Pads[1].GetBinding(0).m_Code, input::kKeyA);
        EXPECT_FALSE(m_App->m_Pads[1].IsOnKeyboard());
    }
    EXPECT_EQ(std::filesystem::file_size(m_Folder / "Bindings.DAT"), uint64_t{PAD_BINDINGS_FILE_SIZE});
}

// A joystick pulled out in a two-player match stops it on the pause page,
// whose pad check names the pad and its joystick; plugged back in, the
// match goes on. Pulled out again, Enter puts the pad on its keyboard keys
// and the match goes on at once.
TEST_F(AppPadsTest, APulledJoystickStopsTheMatchOnThePadCheckUntilItIsBackOrTheKeysTakeOver)
{
    m_System.AddJoystick("Gamepad X");
    StartPads();
    ASSERT_FALSE(m_App->m_Pads[1].IsOnKeyboard());
    StartMatch("TESTCOURT", 2, {0, 0, 1, 3});
    Frames(10);
    ASSERT_FALSE(m_App->IsPaused());

    CLogCapture log;
    m_System.Unplug(0);
    Frames(3);
    ASSERT_TRUE(m_App->IsPaused());
    EXPECT_STRCASEEQ(Page().c_str(), "PCPauseMenu");
    EXPECT_TRUE(log.Contains("Pad 1 has lost its joystick - the match waits on the pause page\n"));
    auto* info = static_cast<CMenuCustom*>(PageObject("PAUSEINFO"));
    ASSERT_NE(info, nullptr);
    auto* screen = static_cast<CPauseInfoScreen*>(info->GetScreen());
    EXPECT_EQ(screen->missingPad, 1);
    EXPECT_EQ(PageText("BOTTOMTITLETEXT"), "A controller is missing");
    EXPECT_EQ(PageText("MISSING2P"), "Controller 2: Gamepad X");
    EXPECT_NE(PageObject("MISSING2P")->GetFlags() & MENU_FLAG_VISIBLE, 0);
    EXPECT_EQ(PageText("PADNAME1"), "Controller 1");
    Frames(30);
    EXPECT_TRUE(m_App->IsPaused());

    m_System.Replug(0);
    for (int i = 0; i < 120 && m_App->IsPaused(); ++i)
        Frames(1);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_FALSE(gc_GameState.IsMenuUp());

    m_System.Unplug(0);
    Frames(3);
    ASSERT_TRUE(m_App->IsPaused());
    Frames(1, {input::kKeyReturn});
    for (int i = 0; i < 120 && m_App->IsPaused(); ++i)
        Frames(1);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_TRUE(m_App->m_Pads[1].IsOnKeyboard());
    Frames(4, {input::kKeyD});
    EXPECT_GT(PlayerOf(1)->m_ActionMap.GetValue(ACTION_RIGHT), 0);
}
} // namespace
