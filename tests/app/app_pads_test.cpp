// Both players' pads in the game started as WinMain starts it (the bindings
// file, the joystick, the pads) on the sample data with the null device and
// the fake input, in a folder of the test's own for "Bindings.DAT": the
// second player on the keyboard without a joystick, a bindings file that
// cannot be read, and the PC control page's choice kept over a restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/app/app_pads_fixture.h"
#include "tests/core/log_capture.h"

namespace
{
using AppPadsTest = CPadsTest;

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

} // namespace
