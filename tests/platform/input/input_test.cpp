/*
 * Checks the input layer at three levels: the tables between SDL scancodes and one-byte key codes,
 * a fake system whose keys, axes and plugs are set by hand, and the SDL-backed system fed with
 * pushed events and a virtual joystick. Devices of both systems go through one cycle: create,
 * Acquire, then Read. Losing the focus or the plug makes Read report InputLost, and Acquire has to
 * succeed again before a read does. SDL's event queue is shared by the whole process, so the tests
 * that push events or plug in a device flush it before they end.
 */
#include "platform/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

namespace
{

TEST(InputKeyTableTest, EveryNamedKeyHasAnSdlScancodeButThePc98Ones)
{
    // The keys the controls screen can name.
    const std::initializer_list<int> named = {
        1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
        19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,
        37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
        55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,
        73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  86,  87,  88,  100, 101, 102, 112,
        115, 121, 123, 125, 126, 141, 144, 145, 146, 147, 148, 149, 150, 151, 153, 156, 157, 160,
        161, 162, 164, 174, 176, 178, 179, 181, 183, 184, 197, 199, 200, 201, 203, 205, 207, 208,
        209, 210, 211, 219, 220, 221, 222, 223, 227, 229, 230, 231, 232, 233, 234, 235, 236, 237};
    // For these codes the reverse lookup has to come back empty.
    const std::initializer_list<int> noSdlKey = {input::kKeyAt,  input::kKeyColon,     input::kKeyUnderline,
                                                 input::kKeyAx,  input::kKeyUnlabeled, input::kKeyNumPadComma,
                                                 input::kKeyWake};
    for (int code : named)
    {
        // The comparison works both ways: a named key that lost its scancode fails, and so does a
        // listed exception that gained one.
        const bool expected = std::find(noSdlKey.begin(), noSdlKey.end(), code) == noSdlKey.end();
        EXPECT_EQ(!input::SdlScancodesOfKeyCode(static_cast<uint8_t>(code)).empty(), expected)
            << "code " << code;
    }
}

TEST(InputKeyTableTest, ScancodesMapByPosition)
{
    // Keys that come in pairs must stay apart: Return is 0x1C, while the keypad's Enter is the
    // same code with the top bit set, 0x9C. The last three rows are no keys at all: the unknown
    // scancode, one below zero and one just past SDL's table must give 0 and not index out of
    // range.
    const struct
    {
        int scancode;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_UNKNOWN, 0},
        {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(input::KeyCodeFromSdlScancode(c.scancode), c.code) << "scancode " << c.scancode;
}

// GoogleTest constructs the fixture anew for each test, so every test starts with a system that
// has no joysticks added yet.
struct InputFakeSystemTest : ::testing::Test
{
    input::FakeSystem system;
    input::JoystickState state;
};

TEST_F(InputFakeSystemTest, AxesFollowTheRangeAndDeadZone)
{
    // `device` is the hardware side of the joystick: what a test writes there shows up in the next
    // Read. It has to be added first, since CreateJoystick(0) refers to it by index.
    input::FakeSystem::FakeJoystickDevice& device = system.AddJoystick();
    auto joystick = system.CreateJoystick(0);
    ASSERT_TRUE(joystick);
    ASSERT_TRUE(joystick->SetRange(input::Axis::X, 0, 254));
    ASSERT_TRUE(joystick->SetDeadZone(input::Axis::X, 2000));
    // A range needs two different ends, and a dead zone is counted in ten-thousandths of the half
    // travel, so 2000 is 20% and 10001 is more than the whole.
    EXPECT_FALSE(joystick->SetRange(input::Axis::Y, 10, 10));
    EXPECT_FALSE(joystick->SetDeadZone(input::Axis::Y, 10001));
    ASSERT_EQ(joystick->Acquire(), input::Result::Ok);

    // The range 0 to 254 has its centre at 127. Outside the dead zone the remaining travel is
    // stretched over the full half range, so there is no jump at its edge: 16384 is about 0.5,
    // (0.5 - 0.2) / 0.8 = 0.375, and 127 + 0.375 * 127 = 174.6, read as 175. 6553 is 0.19999 of
    // the travel and falls just inside the zone.
    const struct
    {
        int32_t raw;
        int32_t x;
    } cases[] = {
        {0, 127},     // centre
        {6553, 127},  // inside the 20% dead zone
        {-6553, 127}, //
        {16384, 175}, // half way: (0.5 - 0.2) / 0.8 of the half range
        {32767, 254}, // full right
        {-32768, 0},  // full left
    };
    for (const auto& c : cases)
    {
        device.rawAxes[0] = c.raw;
        ASSERT_EQ(joystick->Read(&state), input::Result::Ok);
        EXPECT_EQ(state.x, c.x) << "raw " << c.raw;
    }
    device.rawAxes[2] = 32767; // z keeps the default range 0..65535
    ASSERT_EQ(joystick->Read(&state), input::Result::Ok);
    EXPECT_EQ(state.z, 65535);
}

TEST_F(InputFakeSystemTest, UnpluggedDeviceLosesItsInputUntilPluggedBackIn)
{
    input::FakeSystem::FakeJoystickDevice& device = system.AddJoystick();
    auto joystick = system.CreateJoystick(0);
    ASSERT_TRUE(joystick);
    // Reading before the first Acquire is a different answer from losing a device that was
    // acquired.
    EXPECT_EQ(joystick->Read(&state), input::Result::NotAcquired);
    ASSERT_EQ(joystick->Acquire(), input::Result::Ok);
    device.buttons[3] = true;
    ASSERT_EQ(joystick->Read(&state), input::Result::Ok);
    EXPECT_EQ(state.buttons[3], input::kDown);

    // InputLost is reported by the read after the loss. Once an Acquire has failed, reads answer
    // NotAcquired, and plugging the device back in is followed by an explicit Acquire before the
    // next read.
    system.Unplug(0);
    EXPECT_EQ(joystick->Read(&state), input::Result::InputLost);
    EXPECT_EQ(joystick->Acquire(), input::Result::Failed);
    EXPECT_EQ(joystick->Read(&state), input::Result::NotAcquired);
    system.Replug(0);
    EXPECT_EQ(joystick->Acquire(), input::Result::Ok);
    EXPECT_EQ(joystick->Read(&state), input::Result::Ok);
}

TEST_F(InputFakeSystemTest, FocusLossMakesEveryDeviceLoseItsInput)
{
    system.AddJoystick();
    auto joystick = system.CreateJoystick(0);
    auto keyboard = system.CreateKeyboard();
    ASSERT_TRUE(joystick && keyboard);
    uint8_t keys[input::kKeyCount];
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    ASSERT_EQ(joystick->Acquire(), input::Result::Ok);
    system.SetKey(input::kKeySpace, true);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeySpace], input::kDown);

    // One call affects both devices, though neither was unplugged; while the window is in the
    // background Acquire fails for both.
    system.SetForeground(false);
    EXPECT_EQ(keyboard->Read(keys), input::Result::InputLost);
    EXPECT_EQ(joystick->Read(&state), input::Result::InputLost);
    EXPECT_EQ(keyboard->Acquire(), input::Result::Failed);
    EXPECT_EQ(joystick->Acquire(), input::Result::Failed);

    system.SetForeground(true);
    EXPECT_EQ(keyboard->Acquire(), input::Result::Ok);
    EXPECT_EQ(keyboard->Read(keys), input::Result::Ok);
}

// The key is up again by the time of the first Read, so the press has to be latched when it
// happens. That Read reports the latch and clears it, which is why the second one sees the key up.
TEST_F(InputFakeSystemTest, AKeyTappedBetweenTwoReadsReadsAsDownOnce)
{
    auto keyboard = system.CreateKeyboard();
    ASSERT_TRUE(keyboard);
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    uint8_t keys[input::kKeyCount];
    system.SetKey(input::kKeyReturn, true);
    system.SetKey(input::kKeyReturn, false);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyReturn], input::kDown);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyReturn], 0);

    // A tap the window loses the focus after is forgotten.
    system.SetKey(input::kKeyReturn, true);
    system.SetKey(input::kKeyReturn, false);
    system.SetForeground(false);
    system.SetForeground(true);
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyReturn], 0);
}

// SDL_PushEvent only queues events and leaves SDL's own keyboard state alone, so the key can read
// as down only because the system takes the press from the event queue.
TEST(InputSdlSystemTest, AKeyTappedBetweenTwoReadsReadsAsDownOnce)
{
    auto system = input::CreateSdlSystem();
    ASSERT_TRUE(system);
    auto keyboard = system->CreateKeyboard();
    ASSERT_TRUE(keyboard);
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    auto tap = [](SDL_Scancode scancode)
    {
        // Down and then up, so that no key is held when the read comes.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event e = {};
            e.type = type;
            e.key.keysym.scancode = scancode;
            SDL_PushEvent(&e);
        }
    };
    uint8_t keys[input::kKeyCount];
    tap(SDL_SCANCODE_A);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyA], input::kDown);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyA], 0);

    // Without the focus nothing is latched.
    system->SetForeground(false);
    tap(SDL_SCANCODE_A);
    system->SetForeground(true);
    // The focus is already back here, yet the loss is still reported, and the device must be
    // acquired anew.
    EXPECT_EQ(keyboard->Read(keys), input::Result::InputLost);
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    EXPECT_EQ(keys[input::kKeyA], 0);
    // Leftover events would otherwise reach the tests that run later in this process.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A pad of SDL's game-controller database reads through its mapping. An SDL
// virtual joystick reads as the plain joystick it is until the database
// gets a mapping for it, one that wires its face buttons backwards (raw
// button 3 is A): then A reads as button 0 and Y as button 3, the stick and
// the D-pad drive x and y, a trigger z and a button. Plugging it in and
// pulling it out are reported as device changes.
TEST(InputSdlSystemTest, AGamePadReadsThroughItsMappingInFaceOrderAndItsPlugsAreReported)
{
    auto system = input::CreateSdlSystem();
    ASSERT_TRUE(system);
    SDL_PumpEvents();
    // Throws away changes noted while the system started, so that the next report can come only
    // from the virtual device.
    system->TakeDevicesChanged();
    // Six axes, fifteen buttons and no hats; the result is the device index that CreateJoystick
    // takes below.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_PumpEvents();
    EXPECT_TRUE(system->TakeDevicesChanged());
    // Taking the report clears it.
    EXPECT_FALSE(system->TakeDevicesChanged());
    SDL_Joystick* device = SDL_JoystickOpen(index); // the test's hand on the virtual device
    ASSERT_NE(device, nullptr);
    auto set = [&](int button, bool down) { SDL_JoystickSetVirtualButton(device, button, down ? 1 : 0); };
    // A mapped trigger uses the axis's whole travel, so an axis left at 0 would count as half
    // pulled.
    for (int axis : {4, 5})
        SDL_JoystickSetVirtualAxis(device, axis, -32768); // the triggers at rest
    input::JoystickState state;
    // Presses one raw button, checks every reported button and lets go again, so a press that
    // shows up in a second place fails too.
    auto onlyDown = [&](input::Joystick& joystick, int raw, int button)
    {
        set(raw, true);
        ASSERT_EQ(joystick.Read(&state), input::Result::Ok);
        for (int i = 0; i < input::kJoystickButtonCount; ++i)
            EXPECT_EQ(state.buttons[i], i == button ? input::kDown : 0) << "raw " << raw << " button " << i;
        set(raw, false);
    };

    std::unique_ptr<input::Joystick> plain = system->CreateJoystick(index);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->Acquire(), input::Result::Ok);
    onlyDown(*plain, 3, 3);
    // The plain joystick is closed first; the pad below is created with the mapping already in the
    // database.
    plain.reset();

    // The database keys its entries without the name's checksum (the GUID's
    // third and fourth bytes).
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // A GUID byte is two hex digits, so the third and fourth bytes are characters 4 to 7.
    std::fill(guid + 4, guid + 8, '0');
    const std::string mapping =
        std::string(guid) + ",Backwards Pad,a:b3,b:b2,x:b1,y:b0,leftshoulder:b4,start:b6,dpup:b11,dpdown:b12,"
                            "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,lefttrigger:a4,righttrigger:a5,";
    // SDL returns 1 for a new mapping, 0 for an updated one and -1 on failure.
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    std::unique_ptr<input::Joystick> pad = system->CreateJoystick(index);
    ASSERT_TRUE(pad);
    EXPECT_STREQ(pad->GetName(), "Backwards Pad");
    ASSERT_TRUE(pad->SetRange(input::Axis::X, 0, 254));
    ASSERT_TRUE(pad->SetRange(input::Axis::Y, 0, 255));
    ASSERT_EQ(pad->Acquire(), input::Result::Ok);
    // Raw 3 is wired to A and reads as 0, raw 0 to Y and reads as 3. Beyond the faces, the left
    // shoulder keeps 4 while Start moves from raw 6 to 7.
    const struct
    {
        int raw;
        int button;
    } faces[] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {4, 4}, {6, 7}};
    for (const auto& face : faces)
        onlyDown(*pad, face.raw, face.button);

    SDL_JoystickSetVirtualAxis(device, 0, -32768);
    ASSERT_EQ(pad->Read(&state), input::Result::Ok);
    EXPECT_EQ(state.x, 0);
    // The middle of 0 to 255 is 127.5, read as 128.
    EXPECT_EQ(state.y, 128);
    set(14, true); // the D-pad's right pushes the stick fully right
    set(12, true); // and its down fully down
    // The stick's x axis is still held fully left from the step before, so 254 shows that the
    // D-pad overrides it.
    ASSERT_EQ(pad->Read(&state), input::Result::Ok);
    EXPECT_EQ(state.x, 254);
    EXPECT_EQ(state.y, 255);
    SDL_JoystickSetVirtualAxis(device, 5, 32767); // the right trigger
    ASSERT_EQ(pad->Read(&state), input::Result::Ok);
    EXPECT_EQ(state.buttons[12], input::kDown);
    EXPECT_EQ(state.buttons[11], 0);
    // No range was set for z, so a full pull reaches the top of the default one.
    EXPECT_EQ(state.z, 65535);

    // The test closes its own handle before the device goes; `pad` still has its own and must
    // notice the loss by itself.
    SDL_JoystickClose(device);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    SDL_PumpEvents();
    EXPECT_TRUE(system->TakeDevicesChanged());
    EXPECT_EQ(pad->Read(&state), input::Result::InputLost);
    EXPECT_FALSE(pad->IsAttached());
    EXPECT_EQ(pad->Acquire(), input::Result::Failed);
    // The name outlives the device.
    EXPECT_STREQ(pad->GetName(), "Backwards Pad");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(InputSdlSystemTest, StartsWithoutAWindowAndReadsNoKeys)
{
    // SDL's events start without video; with no window no key is down.
    auto system = input::CreateSdlSystem();
    ASSERT_TRUE(system);
    auto keyboard = system->CreateKeyboard();
    ASSERT_TRUE(keyboard);
    uint8_t keys[input::kKeyCount];
    EXPECT_EQ(keyboard->Read(keys), input::Result::NotAcquired);
    ASSERT_EQ(keyboard->Acquire(), input::Result::Ok);
    ASSERT_EQ(keyboard->Read(keys), input::Result::Ok);
    for (uint8_t key : keys)
        EXPECT_EQ(key, 0);
    system->SetForeground(false);
    EXPECT_EQ(keyboard->Read(keys), input::Result::InputLost);
    EXPECT_EQ(keyboard->Acquire(), input::Result::Failed);
    // The count is one past the last valid index, whatever joysticks the machine has plugged in.
    EXPECT_EQ(system->CreateJoystick(system->GetJoystickCount()), nullptr);
}

} // namespace
