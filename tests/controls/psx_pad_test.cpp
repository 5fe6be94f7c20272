/*
 * Checks the pad: how bound keys and joystick inputs become pressures and one-frame buttons, how
 * vibration reaches the device, and how the bindings are stored in "Bindings.DAT". Input goes
 * through the fake devices, a poll and then the pad's Read, and that order makes one frame. The
 * file tests compare whole byte arrays, built from two records of ten bindings each. The current
 * folder, the input system and the file calls belong to the whole process, so whatever a test
 * changes there is put back.
 */
#include "controls/psx_pad.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "tests/controls/input_fixture.h"
#include "tests/core/log_capture.h"

namespace
{

constexpr CPadBinding K(int32_t code)
{
    return {PAD_DEVICE_KEYBOARD, code};
}
constexpr CPadBinding J(int32_t code)
{
    return {PAD_DEVICE_JOYSTICK, code};
}
constexpr CPadBinding kNone = {PAD_DEVICE_NONE, PAD_CODE_NONE};

// A record as the file holds it: device and code, little-endian.
std::vector<uint8_t> Record(std::initializer_list<CPadBinding> bindings)
{
    // A binding takes two words of four bytes, so a record of ten is 80 bytes and a file of two
    // records 160. The lowest byte comes first: code 203 is stored as CB 00 00 00. A negative code
    // keeps its bit pattern, so -7 becomes F9 FF FF FF.
    std::vector<uint8_t> bytes;
    for (const CPadBinding& b : bindings)
        for (uint32_t word : {b.m_Device, static_cast<uint32_t>(b.m_Code)})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

// The first array is taken by value, so appending to it leaves the shared record constants as they
// were.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The order is the pad's binding order: left, right, up, down, then the inputs for pressures 0200,
// 0040, 0080, 0100 and 0400, and last the pause binding, number 9.
const std::vector<uint8_t> kPlayer1Record =
    Record({K(203), K(205), K(200), K(208), K(28), K(44), K(45), K(46), K(211), K(1)});
const std::vector<uint8_t> kPlayer2Record =
    Record({K(30), K(32), K(17), K(31), K(20), K(21), K(34), K(35), K(2), K(3)});
// Directions are codes 32 to 35 and buttons start at 0. The last two bindings stay on the keyboard
// even for a joystick pad.
const std::vector<uint8_t> kJoystickRecord =
    Record({J(32), J(33), J(34), J(35), J(0), J(1), J(2), J(3), K(211), K(1)});

// An ordinary user's rights for the file system while it lives, when the
// test runs as root (whom permission bits do not stop).
class CUnprivileged
{
public:
    CUnprivileged() : m_Root(geteuid() == 0)
    {
        // The group is changed first, while the process still has root's rights; once the user is
        // changed, changing the group would be refused.
        if (m_Root)
        {
            EXPECT_EQ(setegid(kNobody), 0);
            EXPECT_EQ(seteuid(kNobody), 0);
        }
    }
    ~CUnprivileged()
    {
        if (m_Root)
        {
            // The reverse order applies here: root's user id has to come back before the group may
            // be set.
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }
    // A copy would restore root's rights when it is destroyed, while the first object still counts
    // on them being dropped.
    CUnprivileged(const CUnprivileged&) = delete;
    CUnprivileged& operator=(const CUnprivileged&) = delete;

private:
    static constexpr uid_t kNobody = 65534; // user and group "nobody"
    // Remembered from construction, since the effective user is no longer root by the time the
    // destructor asks.
    bool m_Root;
};

// Runs in a folder of its own, so "Bindings.DAT" is the test's.
class CPSXPadTest : public CFakeInputFixture
{
protected:
    void SetUp() override
    {
        CFakeInputFixture::SetUp();
        m_OldFolder = std::filesystem::current_path();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/vantor_pad_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        std::filesystem::current_path(m_Folder);
    }

    void TearDown() override
    {
        // The old folder becomes current again before the test's own is deleted, so that the
        // process is not left in a folder that is gone.
        std::filesystem::current_path(m_OldFolder);
        std::filesystem::remove_all(m_Folder);
        CFakeInputFixture::TearDown();
    }

    // One frame: poll with these keys down, then read the pad.
    void Frame(std::initializer_list<uint8_t> keys)
    {
        Poll(keys);
        m_Pad.Read();
    }

    // A file that cannot be read gives an empty array, which no expected pair of records equals.
    static std::vector<uint8_t> ReadFile()
    {
        std::string contents;
        if (!os::ReadWholeFile("Bindings.DAT", &contents))
            return {};
        return std::vector<uint8_t>(contents.begin(), contents.end());
    }

    // A failed assertion in here ends this helper but not the calling test, which goes on with the
    // failure recorded.
    static void WriteFile(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(os::WriteFileAtomic("Bindings.DAT", bytes.data(), bytes.size()), os::WriteResult::Written);
    }

    // Compares from binding 0 upwards, as many as are listed. Mismatches do not stop the loop, so
    // one run shows each wrong entry.
    void ExpectBindings(std::initializer_list<CPadBinding> expected)
    {
        int i = 0;
        for (const CPadBinding& b : expected)
        {
            EXPECT_EQ(m_Pad.GetBinding(i).m_Device, b.m_Device) << "binding " << i;
            EXPECT_EQ(m_Pad.GetBinding(i).m_Code, b.m_Code) << "binding " << i;
            ++i;
        }
    }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    CPSXPad m_Pad;
};

TEST_F(CPSXPadTest, HeldKeyRaisesItsPressureBy16AndReleasedFallsBy32)
{
    m_Pad.SetDefaultBindings(0, false); // binding 2 (up) is the up arrow
    for (int frame = 0; frame < 10; ++frame)
        Frame({input::kKeyUp});
    EXPECT_EQ(m_Pad.GetPressureUp(), 160);
    EXPECT_EQ(m_Pad.GetPressureDown(), 0);
    // From 160 the pressure falls by 32 a frame and reaches 0 after five. The sixth frame shows
    // that it stays there; the value is unsigned, so going below zero would wrap to a large
    // number.
    for (int expected : {128, 96, 64, 32, 0, 0})
    {
        Frame({});
        EXPECT_EQ(m_Pad.GetPressureUp(), expected);
    }
    for (int frame = 0; frame < 17; ++frame)
        Frame({input::kKeyUp});
    EXPECT_EQ(m_Pad.GetPressureUp(), 255); // 16 frames reach 256, held at 255
}

TEST_F(CPSXPadTest, EachBindingDrivesItsOwnPressure)
{
    m_Pad.SetDefaultBindings(1, false); // A D W S T Y G H
    const struct
    {
        uint8_t key;
        uint16_t (CPSXPad::*pressure)() const;
    } cases[] = {
        {input::kKeyA, &CPSXPad::GetPressureLeft}, {input::kKeyD, &CPSXPad::GetPressureRight},
        {input::kKeyW, &CPSXPad::GetPressureUp},   {input::kKeyS, &CPSXPad::GetPressureDown},
        {input::kKeyT, &CPSXPad::GetPressure0200}, {input::kKeyY, &CPSXPad::GetPressure0040},
        {input::kKeyG, &CPSXPad::GetPressure0080}, {input::kKeyH, &CPSXPad::GetPressure0100},
        {input::kKey1, &CPSXPad::GetPressure0400},
    };
    for (const auto& c : cases)
    {
        // A new pad for each key starts with all pressures at zero, which the sum below relies on.
        CPSXPad pad;
        pad.SetDefaultBindings(1, false);
        Poll({c.key});
        pad.Read();
        EXPECT_EQ((pad.*c.pressure)(), 16) << "key " << int{c.key};
        // One frame gives 16 to the bound pressure. A sum of 16 over the twelve pressures proves
        // that the key moved no other one.
        int total = pad.GetPressureUp() + pad.GetPressureDown() + pad.GetPressureLeft() +
                    pad.GetPressureRight() + pad.GetPressure0040() + pad.GetPressure0080() +
                    pad.GetPressure0100() + pad.GetPressure0200() + pad.GetPressure0400() +
                    pad.GetPressure0800() + pad.GetPressure1000() + pad.GetPressure2000();
        EXPECT_EQ(total, 16) << "key " << int{c.key};
    }
}

// The argument says whether the caller consumes the press. A call with false just looks and keeps
// seeing it for the whole frame, while a call with true sees it once. The next Read replaces the
// buttons, so an unconsumed press does not last into a second frame.
TEST_F(CPSXPadTest, EnterSetsButton0010ForExactlyOneRead)
{
    Frame({});
    Frame({input::kKeyReturn});
    EXPECT_TRUE(m_Pad.GetButton0010(false));
    EXPECT_TRUE(m_Pad.GetButton0010(true));
    EXPECT_FALSE(m_Pad.GetButton0010(true)); // seen once
    EXPECT_TRUE(m_Pad.GetButton0010(false));
    Frame({input::kKeyReturn}); // still held: no new press
    EXPECT_FALSE(m_Pad.GetButton0010(false));
    // Letting go for one frame makes the next Enter a new press, and the earlier consumption no
    // longer counts.
    Frame({});
    Frame({input::kKeyReturn});
    EXPECT_TRUE(m_Pad.GetButton0010(true));
}

// The pad has no bindings here, so these buttons come from the fixed front-end keys and work
// whatever the player has bound.
TEST_F(CPSXPadTest, FrontEndKeysSetTheirButtons)
{
    const struct
    {
        uint8_t key;
        bool (CPSXPad::*button)(bool);
    } cases[] = {
        {input::kKeyEscape, &CPSXPad::GetButton0020}, {input::kKeySpace, &CPSXPad::GetButton0080},
        {input::kKeyTab, &CPSXPad::GetButton0040},    {input::kKeyUp, &CPSXPad::GetButtonUp},
        {input::kKeyDown, &CPSXPad::GetButtonDown},   {input::kKeyLeft, &CPSXPad::GetButtonLeft},
        {input::kKeyRight, &CPSXPad::GetButtonRight}, {input::kKeyF1, &CPSXPad::GetButton0100},
    };
    for (const auto& c : cases)
    {
        Frame({});
        Frame({c.key});
        EXPECT_TRUE((m_Pad.*c.button)(true)) << "key " << int{c.key};
        // Button 0010 belongs to Enter and must stay clear for the other keys.
        EXPECT_FALSE(m_Pad.GetButton0010(false)) << "key " << int{c.key};
    }
}

TEST_F(CPSXPadTest, AnyButtonPressedSkipsTheSelectButtonsAndSeesThePauseBinding)
{
    m_Pad.SetDefaultBindings(1, false); // pause is the key 2
    Frame({});
    Frame({input::kKeyReturn}); // 0x10 is not looked at
    EXPECT_FALSE(m_Pad.AnyButtonPressed(false));
    Frame({});
    Frame({input::kKeyLeft});
    EXPECT_TRUE(m_Pad.AnyButtonPressed(false));
    // With true the call consumes what it found, so a second such call and the left button's own
    // query both come up empty in this frame.
    EXPECT_TRUE(m_Pad.AnyButtonPressed(true));
    EXPECT_FALSE(m_Pad.AnyButtonPressed(true)); // consumed
    EXPECT_FALSE(m_Pad.GetButtonLeft(true));
    // The key 2 is no front-end key, so this press can reach AnyButtonPressed only through binding
    // 9. That binding reports just the first frame of a hold, as the next frame shows.
    Frame({input::kKey2});
    EXPECT_TRUE(m_Pad.IsBinding9Pressed());
    EXPECT_TRUE(m_Pad.AnyButtonPressed(true));
    Frame({input::kKey2});
    EXPECT_FALSE(m_Pad.IsBinding9Pressed());
}

// Binding 4 on a joystick button counts only in the poll where the button goes down. In the second
// frame it is treated as released, so 16 falls by 32 and stops at 0, while binding 5 goes on
// rising from 16 to 32.
TEST_F(CPSXPadTest, HeldJoystickShotButtonRaisesItsPressureOnlyOnTheFirstFrame)
{
    auto& device = m_System.AddJoystick();
    ASSERT_TRUE(InitializeJoystick());
    m_Pad.SetDefaultBindings(0, true); // binding 4 is button 0, binding 5 button 1
    device.buttons[0] = device.buttons[1] = true;
    Frame({});
    EXPECT_EQ(m_Pad.GetPressure0200(), 16);
    EXPECT_EQ(m_Pad.GetPressure0040(), 16);
    Frame({});
    EXPECT_EQ(m_Pad.GetPressure0200(), 0);
    EXPECT_EQ(m_Pad.GetPressure0040(), 32);
}

TEST_F(CPSXPadTest, StickDirectionsCountBeyond50FromTheCalibratedCentre)
{
    auto& device = m_System.AddJoystick();
    ASSERT_TRUE(InitializeJoystick());
    m_Pad.SetDefaultBindings(0, true);
    // Calibration takes the position of the last poll as the centre, so the stick has to be polled
    // at rest first.
    Poll({});
    m_Pad.CalibrateJoystick(); // x 127, y 128
    const struct
    {
        int32_t rawX, rawY;
        int16_t x, y;
    } cases[] = {
        {0, 0, 0, 0},       {-32768, 0, -1, 0}, // x 0
        {32767, 0, 1, 0},                       // x 254
        {0, -32768, 0, -1},                     // y 0
        {0, 32767, 0, 1},                       // y 255
        {16875, 0, 0, 0},                       // x 177: 50 from the centre
        {17100, 0, 1, 0},                       // x 178
    };
    // The distance has to exceed 50: x 177 is 177 - 127 = 50 from the centre and gives no
    // direction, x 178 is 51 away and gives 1. The direction codes must agree with the signs, left
    // and up being negative.
    for (const auto& c : cases)
    {
        device.rawAxes[0] = c.rawX;
        device.rawAxes[1] = c.rawY;
        Poll({});
        // The outputs not needed here still get valid storage, except the last, for which null is
        // accepted.
        int16_t x = 0, y = 0, z = 0, buttons[32];
        m_Pad.GetJoystickDirections(&x, &y, &z, buttons, nullptr);
        EXPECT_EQ(x, c.x) << c.rawX << "," << c.rawY;
        EXPECT_EQ(y, c.y) << c.rawX << "," << c.rawY;
        EXPECT_EQ(m_Pad.IsJoystickCodeDown(PAD_JOYSTICK_LEFT), c.x < 0);
        EXPECT_EQ(m_Pad.IsJoystickCodeDown(PAD_JOYSTICK_RIGHT), c.x > 0);
        EXPECT_EQ(m_Pad.IsJoystickCodeDown(PAD_JOYSTICK_UP), c.y < 0);
        EXPECT_EQ(m_Pad.IsJoystickCodeDown(PAD_JOYSTICK_DOWN), c.y > 0);
    }
    // The left direction is bound to binding 0, so pushing the stick far left raises a pressure
    // just as a held key does, by 16 in one frame.
    device.rawAxes[0] = -32768;
    Frame({});
    EXPECT_EQ(m_Pad.GetPressureLeft(), 16);
    EXPECT_FALSE(m_Pad.IsJoystickCodeDown(36));
    EXPECT_FALSE(m_Pad.IsJoystickCodeDown(-1));
}

TEST_F(CPSXPadTest, VibrationDrivesTheRumbleOfAJoystickPadWithTheSettingOn)
{
    auto& device = m_System.AddJoystick();
    device.forceFeedbackAxes = 2;
    ASSERT_TRUE(InitializeJoystick());

    CPSXPad keyboardPad; // a pad without joystick bindings never rumbles
    keyboardPad.SetDefaultBindings(0, false);
    keyboardPad.SetVibration(true);
    keyboardPad.Read();
    // Vibration is switched on for this pad, so its missing joystick bindings are the only thing
    // that keeps the device still.
    keyboardPad.Vibrate(1, 255, 15);
    EXPECT_FALSE(device.effectRunning);

    m_Pad.SetDefaultBindings(0, true);
    Frame({});
    m_Pad.Vibrate(1, 255, 15); // setting off
    EXPECT_FALSE(device.effectRunning);

    m_Pad.SetVibration(true);
    // The strength is multiplied by 39, so 200 gives a magnitude of 7800 and the largest value,
    // 255, gives 9945.
    m_Pad.Vibrate(1, 200, 2);
    EXPECT_TRUE(device.effectRunning);
    EXPECT_EQ(device.effectMagnitude, 200 * 39);
    // A length of 2 lasts four reads: after three the effect is still running, and the fourth
    // stops it.
    for (int frame = 0; frame < 3; ++frame)
        Frame({});
    EXPECT_TRUE(device.effectRunning);
    Frame({}); // 2 x 2 frames
    EXPECT_FALSE(device.effectRunning);

    // The largest length is not counted down, so the rumble outlasts the 100 frames and ends with
    // StopAllVibration.
    m_Pad.Vibrate(0, 100, 0xFFFFFFFFu); // endless
    for (int frame = 0; frame < 100; ++frame)
        Frame({});
    EXPECT_TRUE(device.effectRunning);
    m_Pad.StopAllVibration();
    EXPECT_FALSE(device.effectRunning);
}

TEST_F(CPSXPadTest, MissingBindingsFileIsWrittenWithTheDefaults)
{
    m_Pad.CheckBindingsFile();
    // A new file gets player 1's keys as its first record and the joystick bindings as its second.
    EXPECT_EQ(ReadFile(), Concat(kPlayer1Record, kJoystickRecord));
    ASSERT_TRUE(m_Pad.LoadBindings(0));
    ExpectBindings({K(203), K(205), K(200), K(208), K(28), K(44), K(45), K(46), K(211), K(1)});

    // An existing file is left alone.
    WriteFile(Concat(kPlayer2Record, kPlayer1Record));
    m_Pad.CheckBindingsFile();
    EXPECT_EQ(ReadFile(), Concat(kPlayer2Record, kPlayer1Record));
}

TEST_F(CPSXPadTest, SavingOneRecordKeepsTheOther)
{
    WriteFile(Concat(kPlayer1Record, kJoystickRecord));
    m_Pad.SetDefaultBindings(1, false);
    // A keyboard binding without a code is a valid state, different from having no device, and
    // must come back from the file unchanged.
    m_Pad.SetBinding(9, {PAD_DEVICE_KEYBOARD, PAD_CODE_NONE});
    ASSERT_TRUE(m_Pad.SaveBindings(1));
    const std::vector<uint8_t> saved =
        Record({K(30), K(32), K(17), K(31), K(20), K(21), K(34), K(35), K(2), K(PAD_CODE_NONE)});
    EXPECT_EQ(ReadFile(), Concat(kPlayer1Record, saved));

    m_Pad.SetDefaultBindings(0, true);
    // Now the first record is replaced, and the second must still hold what the earlier save put
    // there.
    ASSERT_TRUE(m_Pad.SaveBindings(0));
    EXPECT_EQ(ReadFile(), Concat(kJoystickRecord, saved));

    CPSXPad other;
    ASSERT_TRUE(other.LoadBindings(1));
    EXPECT_EQ(other.GetBinding(0).m_Code, 30);
    EXPECT_EQ(other.GetBinding(9).m_Device, PAD_DEVICE_KEYBOARD);
    EXPECT_EQ(other.GetBinding(9).m_Code, PAD_CODE_NONE);
    // There are two records, 0 and 1. Other numbers are refused for saving and loading alike.
    EXPECT_FALSE(m_Pad.SaveBindings(2));
    EXPECT_FALSE(m_Pad.LoadBindings(-1));
}

TEST_F(CPSXPadTest, SavingWithoutAFileGivesTheOtherRecordItsDefaults)
{
    m_Pad.SetDefaultBindings(1, false);
    // A save writes the complete file, so with nothing to read the other record has to be filled
    // in: record 0 gets player 1's keys.
    ASSERT_TRUE(m_Pad.SaveBindings(1));
    EXPECT_EQ(ReadFile(), Concat(kPlayer1Record, kPlayer2Record));
}

// The largest valid codes are 255 for a key and 35 for the joystick. Key 256, joystick code 36,
// the unknown device 2 and the key codes -7 and 0x7FFFFFFF load as no binding, without making the
// load fail. Joystick code -1 keeps its device but has no code.
TEST_F(CPSXPadTest, BadCodesLoadUnbound)
{
    WriteFile(Concat(Record({K(255), K(256), J(35), J(36), {2, 5}, kNone, K(-7), J(-1), K(0x7FFFFFFF), J(0)}),
                     kJoystickRecord));
    ASSERT_TRUE(m_Pad.LoadBindings(0));
    ExpectBindings({K(255), kNone, J(35), kNone, kNone, kNone, kNone, J(PAD_CODE_NONE), kNone, J(0)});
    Frame({}); // unbound bindings read nothing
    EXPECT_EQ(m_Pad.GetPressure0200(), 0);
}

TEST_F(CPSXPadTest, FileOfTheWrongSizeIsRefusedForTheDefaults)
{
    // Two records of 80 bytes make 160 the one accepted size. The cases are an empty file, a
    // single record, and one byte too few or too many.
    for (size_t size : {size_t{0}, size_t{80}, size_t{159}, size_t{161}})
    {
        std::vector<uint8_t> bytes = Concat(kPlayer2Record, kPlayer2Record);
        bytes.resize(size, 0);
        WriteFile(bytes);
        // The pad first gets bindings that differ from the expected ones. Otherwise a load that
        // failed without touching the pad could pass.
        m_Pad.SetDefaultBindings(1, false);
        // The result is false although the pad has changed: the caller learns that the file was
        // refused, and the pad is still playable with the record's defaults.
        EXPECT_FALSE(m_Pad.LoadBindings(1)) << size;
        ExpectBindings({J(32), J(33), J(34), J(35), J(0), J(1), J(2), J(3), K(211), K(1)});
        EXPECT_FALSE(m_Pad.LoadBindings(0)) << size;
        ExpectBindings({K(203), K(205), K(200), K(208), K(28), K(44), K(45), K(46), K(211), K(1)});
    }
}

// A file that cannot be read at all (missing in a folder where it cannot be
// made, a folder in its place, no read permission) gives each record its
// defaults, as a file of the wrong size does, with a log line saying why;
// the check leaves such a file alone.
TEST_F(CPSXPadTest, AnUnreadableFileGivesTheDefaultsAndSaysWhy)
{
    namespace fs = std::filesystem;
    struct CCase
    {
        const char* m_Name;
        // Puts the test folder into the case's state. It has no captures and uses relative paths,
        // so the current folder must be the test's.
        void (*m_Make)();
        const char* m_Why;
    };
    const CCase cases[] = {
        {"missing", [] { fs::permissions(".", fs::perms::all & ~fs::perms::others_write); },
         "No such file or directory"},
        {"a folder", [] { fs::create_directory("Bindings.DAT"); }, "Is a directory"},
        {"no read permission",
         []
         {
             WriteFile(Concat(kPlayer2Record, kPlayer2Record));
             fs::permissions("Bindings.DAT", fs::perms::none);
         },
         "Permission denied"},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // The folder lets others in (and write), so an unprivileged reader
        // meets the file's own permission.
        fs::permissions(m_Folder, fs::perms::all);
        // The previous case may have left a file or a folder under this name, and remove_all takes
        // either.
        fs::remove_all("Bindings.DAT");
        // The state is made before the rights are dropped, since the ordinary user could not
        // change permissions on what root owns.
        c.m_Make();
        CLogCapture log;
        // Root reads whatever the permissions say: the reads are made with an
        // ordinary user's rights.
        CUnprivileged user;
        m_Pad.CheckBindingsFile();
        // Player 2's keys differ from the defaults of both records, so the expected bindings can
        // only come from the failed load.
        m_Pad.SetDefaultBindings(1, false);
        EXPECT_FALSE(m_Pad.LoadBindings(0));
        ExpectBindings({K(203), K(205), K(200), K(208), K(28), K(44), K(45), K(46), K(211), K(1)});
        m_Pad.SetDefaultBindings(1, false);
        EXPECT_FALSE(m_Pad.LoadBindings(1));
        ExpectBindings({J(32), J(33), J(34), J(35), J(0), J(1), J(2), J(3), K(211), K(1)});
        EXPECT_TRUE(log.Contains(c.m_Why)) << log.Text();
        EXPECT_TRUE(log.Contains("- using the defaults\n"));
    }
    // The unreadable file was not written over by the check.
    fs::permissions("Bindings.DAT", fs::perms::owner_read);
    EXPECT_EQ(ReadFile(), Concat(kPlayer2Record, kPlayer2Record));
}

// A pad bound to the joystick is missing while none is connected; on the
// keyboard in its place it plays the player's keys until it takes its own
// bindings back; bindings set meanwhile become the pad's own.
TEST_F(CPSXPadTest, APadBoundToTheJoystickWaitsForItOrPlaysOnTheKeyboard)
{
    EXPECT_EQ(m_Pad.GetStatus(), 0);
    // Status stays 0 until the pad is assigned, so the joystick checks below need this first.
    ASSERT_TRUE(m_Pad.Assign(0, 1));
    m_Pad.SetDefaultBindings(1, true);
    ASSERT_TRUE(InitializeJoystick());
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_NO_JOYSTICK);

    m_Pad.PlayOnKeyboard(1);
    EXPECT_TRUE(m_Pad.IsOnKeyboard());
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_CONNECTED);
    ExpectBindings({K(30), K(32), K(17), K(31), K(20), K(21), K(34), K(35), K(2), K(3)});
    Frame({input::kKeyA});
    EXPECT_EQ(m_Pad.GetPressureLeft(), 16);
    // A second call that stored the current bindings would store the keyboard's, and
    // TakeBackJoystick would then have no joystick bindings to return.
    m_Pad.PlayOnKeyboard(1); // twice keeps the joystick's bindings

    m_System.AddJoystick();
    // The poll in this frame takes up the new joystick, so the pad reads as connected once it has
    // its own bindings back.
    Frame({});
    m_Pad.TakeBackJoystick();
    EXPECT_FALSE(m_Pad.IsOnKeyboard());
    ExpectBindings({J(32), J(33), J(34), J(35), J(0), J(1), J(2), J(3), K(211), K(1)});
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_CONNECTED);
    m_System.Unplug(0);
    Frame({});
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_NO_JOYSTICK);

    m_Pad.PlayOnKeyboard(1);
    m_Pad.SetBinding(0, K(44));
    EXPECT_FALSE(m_Pad.IsOnKeyboard());
    m_Pad.TakeBackJoystick();
    EXPECT_EQ(m_Pad.GetBinding(0).m_Code, 44);
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_CONNECTED);
    // A joystick entry left unbound by a capture needs no joystick.
    m_Pad.SetBinding(3, J(PAD_CODE_NONE));
    EXPECT_EQ(m_Pad.GetStatus(), PAD_STATUS_CONNECTED);
}

TEST_F(CPSXPadTest, FailedSaveKeepsTheOldFile)
{
    WriteFile(Concat(kPlayer1Record, kJoystickRecord));
    // The new file is written but cannot take the old one's place.
    os::FileWriteCalls calls = os::GetSystemFileWriteCalls();
    // The remaining calls are the system's own, so the failure comes at the very last step, the
    // renaming.
    calls.m_Rename = [](const char*, const char*) { return -1; };
    os::SetFileWriteCalls(&calls);
    m_Pad.SetDefaultBindings(1, false);
    EXPECT_FALSE(m_Pad.SaveBindings(0));
    // The replacement applies to the whole process, so the system's calls are put back before
    // anything else is written.
    os::SetFileWriteCalls(nullptr);
    EXPECT_EQ(ReadFile(), Concat(kPlayer1Record, kJoystickRecord));
    EXPECT_EQ(m_Pad.GetBinding(0).m_Code, 30); // the new bindings stay in memory
}

TEST_F(CPSXPadTest, ConstructedPadIsEnabledUnboundAndStill)
{
    CPSXPad pad;
    EXPECT_TRUE(pad.IsEnabled());
    EXPECT_EQ(pad.GetStatus(), 0);
    for (int i = 0; i < PAD_BINDING_COUNT; ++i)
        EXPECT_EQ(pad.GetBinding(i).m_Device, PAD_DEVICE_NONE);
    EXPECT_EQ(pad.GetLeftStickX(), 0.0f);
    EXPECT_EQ(pad.GetLeftStickY(), 0.0f);
    EXPECT_EQ(pad.GetRightStickX(), 0.0f);
    EXPECT_FALSE(pad.UsesPadSlots());
    // The second argument becomes the pad's slot.
    EXPECT_TRUE(pad.Assign(0, 1));
    EXPECT_EQ(pad.GetSlot(), 1);
    pad.SetControlLayout(2);
    EXPECT_EQ(pad.GetControlLayout(), 2);
    // Escape is the default key for binding 9, but a new pad has no bindings, so pressing it must
    // not register.
    Poll({input::kKeyEscape});
    EXPECT_FALSE(pad.IsBinding9Pressed());
}

} // namespace
