/*
 * Checks the global keyboard and joystick queries against the fake back end. A test changes the
 * state of the fake devices, calls a poll, and then asks what the poll has seen; "just pressed"
 * answers come from comparing that poll with the one before. The fixture opens the keyboard before
 * each test, while joysticks are added by the test and opened either by InitializeJoystick or by a
 * later poll. Because the input state is global, the fixture shuts it down again after each test.
 */
#include "controls/input_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/psx_pad.h"
#include "tests/controls/input_fixture.h"
#include "tests/core/log_capture.h"

namespace
{

using CInputDevicesTest = CFakeInputFixture;

TEST_F(CInputDevicesTest, KeyHeldOverTwoPollsIsJustPressedOnlyInTheFirst)
{
    EXPECT_FALSE(m_System.IsKeyboardAcquired()); // the first poll acquires it
    Poll({input::kKeyW, input::kKeyA});
    EXPECT_TRUE(m_System.IsKeyboardAcquired());
    EXPECT_TRUE(IsKeyDown(input::kKeyW));
    EXPECT_EQ(IsKeyHeld(input::kKeyW), 1);
    EXPECT_TRUE(IsKeyJustPressed(input::kKeyW));
    EXPECT_EQ(GetFirstNewKey(), input::kKeyW); // the lowest of W (0x11) and A (0x1E)

    // Both keys were down in the previous poll too, so neither counts as new and the search for a
    // new key gives -1.
    Poll({input::kKeyW, input::kKeyA});
    EXPECT_TRUE(IsKeyDown(input::kKeyW));
    EXPECT_FALSE(IsKeyJustPressed(input::kKeyW));
    EXPECT_EQ(GetFirstNewKey(), -1);

    Poll({});
    EXPECT_FALSE(IsKeyDown(input::kKeyW));
    EXPECT_EQ(IsKeyHeld(input::kKeyW), 0);
    // Codes run from 0 to 255; -1 and 256 lie just outside and must read as up instead of indexing
    // past the key table.
    for (int32_t code : {-1, 256, 100000})
        EXPECT_FALSE(IsKeyDown(code));
}

TEST_F(CInputDevicesTest, FrontEndKeysGivePadBitsOnTheirFirstPoll)
{
    const struct
    {
        uint8_t key;
        uint32_t bits;
    } cases[] = {
        {input::kKeyEscape, 0x20},   {input::kKeyReturn, 0x10}, {input::kKeySpace, 0x80},
        {input::kKeyTab, 0x40},      {input::kKeyDown, 0x8},    {input::kKeyUp, 0x4},
        {input::kKeyLeft, 0x1},      {input::kKeyRight, 0x2},   {input::kKeyF1, 0x100},
        {input::kKeyNumPadEnter, 0},
    };
    for (const auto& c : cases)
    {
        // The empty poll makes sure the key was up in the previous poll, so the next one sees a
        // fresh press.
        Poll({});
        Poll({c.key});
        EXPECT_EQ(GetFrontEndPadBits(), c.bits) << "key " << int{c.key};
        Poll({c.key});
        EXPECT_EQ(GetFrontEndPadBits(), 0u) << "key " << int{c.key};
    }
    Poll({});
    // Keys pressed in the same poll are combined: 0x20 for Escape and 0x10 for Enter give 0x30.
    Poll({input::kKeyEscape, input::kKeyReturn});
    EXPECT_EQ(GetFrontEndPadBits(), 0x30u);
}

TEST_F(CInputDevicesTest, AKeyPressedAndReleasedWithinOneFrameIsDownForThatFrame)
{
    Poll({});
    m_System.SetKey(input::kKeyReturn, true);
    m_System.SetKey(input::kKeyReturn, false);
    // PollInput is called directly here, because the fixture's Poll would first set the keys anew.
    // The press is kept until this poll although the key is already up, so a tap shorter than a
    // frame is not lost.
    PollInput();
    EXPECT_TRUE(IsKeyDown(input::kKeyReturn));
    EXPECT_TRUE(IsKeyJustPressed(input::kKeyReturn));
    EXPECT_EQ(GetFrontEndPadBits(), 0x10u);
    PollInput();
    EXPECT_FALSE(IsKeyDown(input::kKeyReturn));
    EXPECT_EQ(GetFrontEndPadBits(), 0u);
}

TEST_F(CInputDevicesTest, FocusLossClearsTheKeyboardAndTheQueriesReportNothing)
{
    Poll({input::kKeyReturn});
    ASSERT_TRUE(IsKeyDown(input::kKeyReturn));

    // The tables are cleared by this call itself: Enter reads as up at once, without a poll in
    // between.
    SetInputWindowActive(false);
    EXPECT_FALSE(m_System.IsForeground());
    EXPECT_FALSE(IsKeyDown(input::kKeyReturn));
    EXPECT_FALSE(IsAnyInputDown(0));
    Poll({input::kKeyReturn, input::kKeySpace}); // reads nothing while inactive
    EXPECT_EQ(GetFirstNewKey(), -1);
    EXPECT_EQ(GetFrontEndPadBits(), 0u);
    EXPECT_FALSE(IsKeyDown(input::kKeySpace));

    // Back in front, the keyboard is acquired again; a key held meanwhile is
    // new, since the tables were cleared.
    SetInputWindowActive(true);
    Poll({input::kKeyReturn});
    EXPECT_TRUE(IsKeyJustPressed(input::kKeyReturn));
    EXPECT_EQ(GetFrontEndPadBits(), 0x10u);
}

TEST_F(CInputDevicesTest, KeyboardThatCannotBeOpenedFailsAndReleasesEverything)
{
    // SetUp has already opened the keyboard, so it is shut down first to make the next
    // InitializeKeyboard open it again and meet the failure.
    ShutdownInput();
    m_System.SetFailKeyboard(true);
    EXPECT_FALSE(InitializeKeyboard());
    // The joystick cannot be opened either once the keyboard has failed, and a poll with nothing
    // open must still be harmless.
    EXPECT_FALSE(InitializeJoystick());
    PollInput();
    EXPECT_EQ(GetFirstNewKey(), -1);
}

TEST_F(CInputDevicesTest, WithoutAJoystickEveryJoystickQueryIsFalse)
{
    // Having no joystick is not an error, so the call succeeds and the queries below answer for an
    // absent device.
    EXPECT_TRUE(InitializeJoystick());
    Poll({});
    CPSXPad pad;
    // Codes 0 to 31 are buttons and 32 to 35 the four directions, so the loop covers the whole
    // range.
    for (int32_t code = 0; code <= 35; ++code)
    {
        EXPECT_FALSE(pad.IsJoystickCodeDown(code)) << code;
        EXPECT_FALSE(pad.IsJoystickCodePressed(code)) << code;
    }
    EXPECT_EQ(GetJoystickButton(0), 0);
    EXPECT_FALSE(HasForceFeedbackEffect());
    ForceFeedback(FORCEFEEDBACK_START, 5000);
    EXPECT_FALSE(IsAnyInputDown(0));
}

// Joysticks are tried in the order they were added. The first is opened, the broken one is passed
// over, the second replaces the first, and the one refusing its dead zone stops the search, which
// leaves the second in use.
TEST_F(CInputDevicesTest, LastJoystickThatTakesItsRangesIsUsed)
{
    auto& first = m_System.AddJoystick();
    auto& broken = m_System.AddJoystick();
    broken.failCreate = true; // skipped, the enumeration goes on
    auto& second = m_System.AddJoystick();
    auto& refusing = m_System.AddJoystick();
    refusing.failSetDeadZone = true; // ends the enumeration
    auto& never = m_System.AddJoystick();
    ASSERT_TRUE(InitializeJoystick());

    EXPECT_FALSE(first.acquired); // released when the second replaced it
    // The x axis runs from 0 to 254 and y from 0 to 255, so x at rest reads 127, the exact middle.
    EXPECT_EQ(second.rangeMin[0], 0);
    EXPECT_EQ(second.rangeMax[0], 254);
    EXPECT_EQ(second.rangeMax[1], 255);
    EXPECT_EQ(second.deadZone[0], 2000u);
    EXPECT_EQ(second.deadZone[1], 2000u);
    EXPECT_EQ(never.rangeMax[0], 0); // never opened

    second.buttons[5] = true;
    // Opening alone does not give the button state; the poll acquires the device and reads it.
    Poll({});
    EXPECT_TRUE(second.acquired);
    EXPECT_EQ(GetJoystickState().buttons[5], input::kDown);
    EXPECT_EQ(GetJoystickState().x, 127);
    EXPECT_EQ(GetJoystickState().hats[0], input::kHatCentred);
}

TEST_F(CInputDevicesTest, JoystickButtonHeldOverTwoPollsIsNewOnlyInTheFirst)
{
    auto& device = m_System.AddJoystick();
    device.hats[0] = 9000;
    ASSERT_TRUE(InitializeJoystick());
    CPSXPad pad;
    device.buttons[7] = true;
    Poll({});
    EXPECT_EQ(GetJoystickState().hats[0], input::kHatCentred); // the hat is not used
    EXPECT_TRUE(pad.IsJoystickCodeDown(7));
    EXPECT_TRUE(pad.IsJoystickCodePressed(7));
    // GetJoystickButton lags one poll behind IsJoystickCodeDown: it gives 0 after the first poll
    // with the button held and kDown after the second.
    EXPECT_EQ(GetJoystickButton(7), 0); // the previous poll's state
    EXPECT_TRUE(IsAnyInputDown(0));
    Poll({});
    EXPECT_TRUE(pad.IsJoystickCodeDown(7));
    EXPECT_FALSE(pad.IsJoystickCodePressed(7));
    EXPECT_EQ(GetJoystickButton(7), input::kDown);
    // Buttons are numbered 0 to 31, so 32 and -1 read as up.
    EXPECT_EQ(GetJoystickButton(32), 0);
    EXPECT_EQ(GetJoystickButton(-1), 0);
}

TEST_F(CInputDevicesTest, RumbleOnTwoAxesIsDiagonalAndOnOneAxisTakesTheMagnitude)
{
    auto& device = m_System.AddJoystick();
    device.forceFeedbackAxes = 3; // at most two are used
    ASSERT_TRUE(InitializeJoystick());
    ASSERT_TRUE(HasForceFeedbackEffect());
    EXPECT_EQ(device.effectAxes, 2);
    // Opening the joystick creates the effect but does not start it, so nothing rumbles before the
    // first FORCEFEEDBACK_START.
    EXPECT_FALSE(device.effectRunning);
    ForceFeedback(FORCEFEEDBACK_START, 5000);
    EXPECT_TRUE(device.effectRunning);
    EXPECT_EQ(device.effectMagnitude, 5000);
    EXPECT_EQ(device.effectDirection[0], 10000);
    EXPECT_EQ(device.effectDirection[1], 10000);
    ForceFeedback(FORCEFEEDBACK_STOP, 0);
    EXPECT_FALSE(device.effectRunning);

    // The number of axes is taken when the joystick is opened, so going from two axes to one needs
    // a full shutdown. The keyboard has to be opened again before the joystick.
    ShutdownInput();
    EXPECT_FALSE(device.effectCreated);
    ASSERT_TRUE(InitializeKeyboard());
    device.forceFeedbackAxes = 1;
    ASSERT_TRUE(InitializeJoystick());
    EXPECT_EQ(device.effectAxes, 1);
    ForceFeedback(FORCEFEEDBACK_START, 3000);
    EXPECT_EQ(device.effectMagnitude, 3000);
    ForceFeedback(FORCEFEEDBACK_START, 0);
    EXPECT_EQ(device.effectMagnitude, 0); // silent, not full force
    // Stopping halts the effect, while releasing destroys it, after which HasForceFeedbackEffect
    // is false.
    ForceFeedback(FORCEFEEDBACK_RELEASE, 0);
    EXPECT_FALSE(device.effectCreated);
    EXPECT_FALSE(HasForceFeedbackEffect());
}

TEST_F(CInputDevicesTest, UnpluggedJoystickRestartsItsEffectSilentlyAndComesBack)
{
    auto& device = m_System.AddJoystick();
    device.forceFeedbackAxes = 1;
    ASSERT_TRUE(InitializeJoystick());
    ForceFeedback(FORCEFEEDBACK_START, 8000);
    device.buttons[0] = true;
    Poll({});
    ASSERT_EQ(GetJoystickState().buttons[0], input::kDown);

    m_System.Unplug(0);
    // The count is taken after the unplugging, so a start attempted by either of the next two
    // polls would show.
    const int starts = device.effectStarts;
    // The held button must drop to 0 in this poll, or a pulled joystick would leave it stuck down.
    Poll({});
    EXPECT_EQ(GetJoystickState().buttons[0], 0);
    Poll({});
    EXPECT_EQ(device.effectStarts, starts); // an unplugged device takes nothing

    m_System.Replug(0);
    device.buttons[0] = false;
    // A different button is pressed now, so the result can only come from a fresh read of the
    // returned device. No new InitializeJoystick call is needed.
    device.buttons[1] = true;
    Poll({});
    EXPECT_EQ(GetJoystickState().buttons[1], input::kDown);
}

// A joystick plugged in while the game runs is taken up at the next poll;
// one pulled out reads as disconnected (its name kept) until it or another
// comes; each change is logged once. A second one plugged in beside a
// connected joystick is left alone.
TEST_F(CInputDevicesTest, AJoystickPluggedInWhileRunningIsTakenUpAndAPulledOneIsDisconnected)
{
    // The capture starts before the joystick is set up, so it holds the connection messages from
    // the first one on.
    CLogCapture log;
    ASSERT_TRUE(InitializeJoystick());
    Poll({});
    EXPECT_FALSE(IsJoystickConnected());
    EXPECT_STREQ(GetJoystickName(), "");

    auto& first = m_System.AddJoystick("Gamepad One");
    first.buttons[2] = true;
    Poll({});
    EXPECT_TRUE(IsJoystickConnected());
    EXPECT_STREQ(GetJoystickName(), "Gamepad One");
    EXPECT_EQ(first.rangeMax[0], 254); // opened as at start
    Poll({});
    EXPECT_EQ(GetJoystickState().buttons[2], input::kDown);

    m_System.Unplug(0);
    Poll({});
    EXPECT_FALSE(IsJoystickConnected());
    EXPECT_STREQ(GetJoystickName(), "Gamepad One");
    Poll({});

    auto& second = m_System.AddJoystick("Gamepad Two");
    Poll({});
    EXPECT_TRUE(IsJoystickConnected());
    EXPECT_STREQ(GetJoystickName(), "Gamepad Two");
    // The first joystick returns while the second is in use, and must not take its place.
    m_System.Replug(0);
    Poll({});
    EXPECT_STREQ(GetJoystickName(), "Gamepad Two");
    EXPECT_TRUE(second.acquired);
    EXPECT_TRUE(InOrder(log.Text(), {"Joystick \"Gamepad One\" is connected\n",
                                     "Joystick \"Gamepad One\" is disconnected\n",
                                     "Joystick \"Gamepad Two\" is connected\n"}));
    // The search starts at the first mention of the second joystick, whose presence the check
    // above has established. No disconnection may follow it, so the return of the first one did
    // not drop the second.
    EXPECT_EQ(log.Text().find("is disconnected", log.Text().find("Gamepad Two")), std::string::npos);
}

} // namespace
