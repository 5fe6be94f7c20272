/*
 * Turns one player's key and joystick bindings into ramped pressures and button states, and keeps
 * the bindings in a two-record file. Read belongs after PollInput: it latches the front-end key
 * presses as buttons, runs down the rumble timers and calls Update, which raises or lowers the
 * pressures by their bindings. The button getters share GetButton, while the binding queries go
 * straight to the input tables. PlayOnKeyboard swaps in keyboard keys and TakeBackJoystick
 * restores the earlier set; loading, setting or defaulting bindings cancels that restore.
 */
#include "controls/psx_pad.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "controls/input_devices.h"
#include "core/trace.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

namespace
{

// The button masks, in the order of the button states.
constexpr uint32_t kButtonMasks[PAD_BUTTON_COUNT] = {
    0x10,  0x20, 0x4 /* up */, 0x8 /* down */, 0x1 /* left */, 0x2 /* right */, 0x400,
    0x800, 0x40, 0x100,        0x200,          0x80,           0x1000,          0x2000,
};
// Indexes m_ButtonStates and kButtonMasks alike, so the enumerators must stay in the order of the
// masks: BUTTON_UP is 2, and kButtonMasks[2] is 0x4.
enum EButton
{
    BUTTON_0010,
    BUTTON_0020,
    BUTTON_UP,
    BUTTON_DOWN,
    BUTTON_LEFT,
    BUTTON_RIGHT,
    BUTTON_0400,
    BUTTON_0800,
    BUTTON_0040,
    BUTTON_0100,
    BUTTON_0200,
    BUTTON_0080,
    BUTTON_1000,
    BUTTON_2000,
};
// AnyButtonPressed looks at these, in this order.
constexpr EButton kAnyButtonOrder[] = {
    BUTTON_UP,   BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_0400, BUTTON_0800,
    BUTTON_0040, BUTTON_0080, BUTTON_0100, BUTTON_0200,  BUTTON_1000, BUTTON_2000,
};

constexpr uint8_t kStateDown = 0x01;
constexpr uint8_t kStateReported = 0x80;

// Steps per Update. From 0 a held binding reaches 255 in 16 updates, the last step held back from
// 256; released at 255 it takes 8 updates to fall to 0.
constexpr int kPressureRise = 16;
constexpr int kPressureFall = 32;
constexpr int kPressureMax = 255;
// Binding 4 on a joystick raises its pressure only on the frame it is pressed.
constexpr int kEdgeBinding = 4;
constexpr int kChangeCameraBinding = 8;
constexpr int kPauseBinding = 9;
// A joystick axis counts as pushed this far from the pad's centre.
constexpr int64_t kJoystickThreshold = 50;
constexpr int32_t kJoystickMaxCode = 35;
// Vibrate's strength 0..255 to a force 0..9945.
constexpr int32_t kStrengthToForce = 39;
constexpr uint32_t kEndless = 0xFFFFFFFFu;

constexpr CPadBinding Key(int32_t code)
{
    return {PAD_DEVICE_KEYBOARD, code};
}
constexpr CPadBinding Joy(int32_t code)
{
    return {PAD_DEVICE_JOYSTICK, code};
}

// Binding order: left, right, up, down, normal shot, lob, slice, top spin,
// change camera, pause.
constexpr CPadBinding kPlayer1Keys[PAD_BINDING_COUNT] = {
    Key(input::kKeyLeft),   Key(input::kKeyRight),  Key(input::kKeyUp), Key(input::kKeyDown),
    Key(input::kKeyReturn), Key(input::kKeyZ),      Key(input::kKeyX),  Key(input::kKeyC),
    Key(input::kKeyDelete), Key(input::kKeyEscape),
};
constexpr CPadBinding kPlayer2Keys[PAD_BINDING_COUNT] = {
    Key(input::kKeyA), Key(input::kKeyD), Key(input::kKeyW), Key(input::kKeyS), Key(input::kKeyT),
    Key(input::kKeyY), Key(input::kKeyG), Key(input::kKeyH), Key(input::kKey1), Key(input::kKey2),
};
// Change camera and pause stay on the keyboard even in the joystick set.
constexpr CPadBinding kJoystickDefaults[PAD_BINDING_COUNT] = {
    Joy(PAD_JOYSTICK_LEFT),
    Joy(PAD_JOYSTICK_RIGHT),
    Joy(PAD_JOYSTICK_UP),
    Joy(PAD_JOYSTICK_DOWN),
    Joy(0),
    Joy(1),
    Joy(2),
    Joy(3),
    Key(input::kKeyDelete),
    Key(input::kKeyEscape),
};

constexpr CPadBinding kUnbound = {PAD_DEVICE_NONE, PAD_CODE_NONE};

// The bindings file of the current folder, its path kept in place: the
// bindings are read and written without an allocation, so memory running
// out cannot break them half way.
struct CBindingsPath
{
    char m_Text[4096] = {};
    const char* c_str() const { return m_Text; }
};

CBindingsPath BindingsPath()
{
    CBindingsPath path;
    char folder[sizeof path.m_Text];
    if (getcwd(folder, sizeof folder))
        rt::FormatBounded(path.m_Text, sizeof path.m_Text, "%s/Bindings.DAT", folder);
    else
        rt::CopyBounded(path.m_Text, sizeof path.m_Text, "Bindings.DAT");
    return path;
}

// Reads the bindings file into `out` (room for one byte more than a sound
// file, so a longer one shows): its size, or -1 when it cannot be read, with
// the reason in `error` (ENOENT when there is none, EISDIR for a folder in
// its place, EACCES without read permission).
long ReadBindingsFile(const CBindingsPath& path, uint8_t (&out)[PAD_BINDINGS_FILE_SIZE + 1], int* error)
{
    *error = 0;
    FILE* file = os::OpenFile(path.c_str(), "rb");
    if (!file)
    {
        *error = errno;
        return -1;
    }
    const size_t got = fread(out, 1, sizeof out, file);
    // A read error with errno at 0 is reported as EIO, because an error of 0 would pass for
    // success below.
    if (ferror(file))
        *error = errno != 0 ? errno : EIO;
    fclose(file);
    return *error != 0 ? -1 : static_cast<long>(got);
}

// Stores the low byte first whatever the machine's own order, so 0x01020304 becomes 04 03 02 01;
// GetU32 reverses it.
void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in)
{
    return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

// Eight bytes per binding, device then code: binding 3 has its device at offset 24 and its code at
// 28. LoadBindings reads the same layout.
void WriteRecord(const CPadBinding* bindings, uint8_t* out)
{
    for (int i = 0; i < PAD_BINDING_COUNT; ++i)
    {
        PutU32(out + 8 * i, bindings[i].m_Device);
        PutU32(out + 8 * i + 4, static_cast<uint32_t>(bindings[i].m_Code));
    }
}

// A code beyond its device's range would index past the key or button
// tables, so such a binding, like one of an unknown device, loads unbound.
CPadBinding CheckedBinding(uint32_t device, int32_t code)
{
    if (code == PAD_CODE_NONE && (device == PAD_DEVICE_KEYBOARD || device == PAD_DEVICE_JOYSTICK))
        return {device, code};
    if (device == PAD_DEVICE_KEYBOARD && code >= 0 && code <= 255)
        return {device, code};
    if (device == PAD_DEVICE_JOYSTICK && code >= 0 && code <= kJoystickMaxCode)
        return {device, code};
    return kUnbound;
}

// Record 0 defaults to the first player's keys and record 1 to the joystick, the same pair
// CheckBindingsFile writes into a new file.
const CPadBinding* DefaultRecord(int32_t record)
{
    return record == 0 ? kPlayer1Keys : kJoystickDefaults;
}

bool IsValidRecord(int32_t record)
{
    return record == 0 || record == 1;
}

} // namespace

CPSXPad::CPSXPad()
{
    std::fill(std::begin(m_Bindings), std::end(m_Bindings), kUnbound);
}

bool CPSXPad::Assign(int32_t port, int32_t slot)
{
    m_Port = port;
    m_Slot = slot;
    // The keyboard is always there, so an assigned pad works unless it waits
    // for its joystick.
    m_Status = PAD_STATUS_CONNECTED;
    return true;
}

int32_t CPSXPad::GetStatus() const
{
    // The joystick's absence is worked out on each call and not stored, so the status is connected
    // again as soon as the joystick is.
    if (m_Status == PAD_STATUS_CONNECTED && UsesJoystick() && !IsJoystickConnected())
        return PAD_STATUS_NO_JOYSTICK;
    return m_Status;
}

void CPSXPad::Read()
{
    // Worked out afresh each Read because the joystick or the bindings may have changed; the
    // vibration methods do nothing while it is 0.
    m_ForceFeedback = (HasForceFeedbackEffect() && UsesJoystick()) ? 1 : 0;

    // The front-end bits are fresh presses, so a button is down for one frame
    // per key press. The sticks have no source here and stay 0.
    const uint32_t bits = GetFrontEndPadBits();
    // Only changes reach the states: a bit set now but not last time is a press, the opposite a
    // release. With 0x30 after 0x10, 0x20 is pressed and 0x10 left alone, keeping its reported
    // flag.
    PressButtons(bits & ~m_PreviousBits);
    ReleaseButtons(m_PreviousBits & ~bits);
    m_PreviousBits = bits;

    if (m_Vibration)
    {
        for (uint32_t& timer : m_VibrationTimers)
        {
            if (timer == 0)
                continue;
            // A timer counts down even without force feedback, and its step from 1 to 0 stops the
            // effect. 0 means not running, so the skip above keeps it from wrapping.
            if (--timer == 0 && m_ForceFeedback)
                ForceFeedback(FORCEFEEDBACK_STOP_ALL, 0);
        }
    }

    Update();
}

void CPSXPad::Update()
{
    // The pressure each of bindings 0..8 drives; binding 9 drives none.
    static constexpr EPressure kBindingPressures[] = {
        PRESSURE_LEFT, PRESSURE_RIGHT, PRESSURE_UP,   PRESSURE_DOWN, PRESSURE_0200,
        PRESSURE_0040, PRESSURE_0080,  PRESSURE_0100, PRESSURE_0400,
    };
    for (int binding = 0; binding < static_cast<int>(std::size(kBindingPressures)); ++binding)
    {
        uint16_t& pressure = m_Pressures[kBindingPressures[binding]];
        // Binding 4 on a joystick is active for the press frame alone, so from 0 its pressure goes
        // to 16 and then straight back to 0.
        if (IsBindingActive(binding))
            pressure = static_cast<uint16_t>(std::min(pressure + kPressureRise, kPressureMax));
        else
            pressure = static_cast<uint16_t>(std::max(pressure - kPressureFall, 0));
    }
    // No binding drives these three, so here they can only fall.
    for (int unbound : {PRESSURE_0800, PRESSURE_1000, PRESSURE_2000})
        m_Pressures[unbound] = static_cast<uint16_t>(std::max(m_Pressures[unbound] - kPressureFall, 0));
}

// Without consume it tells whether the button is down, as often as asked. With consume it answers
// true once per press: the first call turns 0x01 into 0x81, and later ones return false until
// SetButtons writes the byte anew.
bool CPSXPad::GetButton(int index, bool consume)
{
    uint8_t& state = m_ButtonStates[index];
    if (!consume)
        return (state & kStateDown) != 0;
    const bool fresh = (state & kStateDown) && !(state & kStateReported);
    state |= kStateReported;
    return fresh;
}

bool CPSXPad::GetButton0010(bool consume)
{
    return GetButton(BUTTON_0010, consume);
}
bool CPSXPad::GetButton0020(bool consume)
{
    return GetButton(BUTTON_0020, consume);
}
bool CPSXPad::GetButtonUp(bool consume)
{
    return GetButton(BUTTON_UP, consume);
}
bool CPSXPad::GetButtonDown(bool consume)
{
    return GetButton(BUTTON_DOWN, consume);
}
bool CPSXPad::GetButtonLeft(bool consume)
{
    return GetButton(BUTTON_LEFT, consume);
}
bool CPSXPad::GetButtonRight(bool consume)
{
    return GetButton(BUTTON_RIGHT, consume);
}
bool CPSXPad::GetButton0400(bool consume)
{
    return GetButton(BUTTON_0400, consume);
}
bool CPSXPad::GetButton0800(bool consume)
{
    return GetButton(BUTTON_0800, consume);
}
bool CPSXPad::GetButton0040(bool consume)
{
    return GetButton(BUTTON_0040, consume);
}
bool CPSXPad::GetButton0080(bool consume)
{
    return GetButton(BUTTON_0080, consume);
}
bool CPSXPad::GetButton0100(bool consume)
{
    return GetButton(BUTTON_0100, consume);
}
bool CPSXPad::GetButton0200(bool consume)
{
    return GetButton(BUTTON_0200, consume);
}
bool CPSXPad::GetButton1000(bool consume)
{
    return GetButton(BUTTON_1000, consume);
}
bool CPSXPad::GetButton2000(bool consume)
{
    return GetButton(BUTTON_2000, consume);
}

bool CPSXPad::AnyButtonPressed(bool consume)
{
    // Stops at the first button that answers, so with consume the buttons after it keep their
    // press for a later call.
    for (EButton button : kAnyButtonOrder)
        if (GetButton(button, consume))
            return true;
    // The pause binding is read from the input tables, so consume does not use it up and it stays
    // true for the whole poll.
    return IsBindingJustPressed(kPauseBinding);
}

void CPSXPad::PressButtons(uint32_t mask)
{
    SetButtons(mask, true);
}

void CPSXPad::ReleaseButtons(uint32_t mask)
{
    SetButtons(mask, false);
}

// Writes the whole byte, which also clears the reported flag, so each new press can be consumed
// again. Mask bits without a button are ignored.
void CPSXPad::SetButtons(uint32_t mask, bool down)
{
    for (int i = 0; i < PAD_BUTTON_COUNT; ++i)
        if (mask & kButtonMasks[i])
            m_ButtonStates[i] = down ? kStateDown : 0;
}

float CPSXPad::GetLeftStickX()
{
    m_Sticks[0] = std::clamp(m_Sticks[0], -1.0f, 1.0f);
    return m_Sticks[0];
}

float CPSXPad::GetLeftStickY()
{
    m_Sticks[1] = std::clamp(m_Sticks[1], -1.0f, 1.0f);
    return m_Sticks[1];
}

// Tells whether the binding is held, except for kEdgeBinding on a joystick, which counts only when
// freshly pressed. The index is not checked and must be below PAD_BINDING_COUNT.
bool CPSXPad::IsBindingActive(int binding) const
{
    const CPadBinding& b = m_Bindings[binding];
    if (b.m_Device == PAD_DEVICE_KEYBOARD)
        return IsKeyHeld(b.m_Code) != 0;
    if (b.m_Device == PAD_DEVICE_JOYSTICK)
        return binding == kEdgeBinding ? IsJoystickCodePressed(b.m_Code) : IsJoystickCodeDown(b.m_Code);
    return false;
}

bool CPSXPad::IsBindingJustPressed(int binding) const
{
    const CPadBinding& b = m_Bindings[binding];
    if (b.m_Device == PAD_DEVICE_KEYBOARD)
        return IsKeyJustPressed(b.m_Code);
    if (b.m_Device == PAD_DEVICE_JOYSTICK)
        return IsJoystickCodePressed(b.m_Code);
    return false;
}

// One joystick binding with a code is enough; GetStatus and Read use this to decide whether the
// joystick matters to this pad.
bool CPSXPad::UsesJoystick() const
{
    return std::any_of(std::begin(m_Bindings), std::end(m_Bindings),
                       [](const CPadBinding& b)
                       { return b.m_Device == PAD_DEVICE_JOYSTICK && b.m_Code != PAD_CODE_NONE; });
}

bool CPSXPad::IsBinding8Pressed() const
{
    return IsBindingJustPressed(kChangeCameraBinding);
}

bool CPSXPad::IsBinding9Pressed() const
{
    return IsBindingJustPressed(kPauseBinding);
}

bool CPSXPad::IsJoystickCodeDown(int32_t code) const
{
    if (code < 0 || code > kJoystickMaxCode)
        return false;
    // The axes must start at 0, because GetJoystickDirections writes one only when it is past the
    // threshold.
    int16_t x = 0, y = 0, z = 0;
    int16_t buttons[32];
    GetJoystickDirections(&x, &y, &z, buttons, nullptr);
    switch (code)
    {
    case PAD_JOYSTICK_LEFT:
        return x < 0;
    case PAD_JOYSTICK_RIGHT:
        return x > 0;
    case PAD_JOYSTICK_UP:
        return y < 0;
    case PAD_JOYSTICK_DOWN:
        return y > 0;
    default:
        return buttons[code] != 0;
    }
}

bool CPSXPad::IsJoystickCodePressed(int32_t code) const
{
    // Directions have no previous sample here, so for them pressed means the same as pushed, for
    // as long as the stick is held over.
    if (code < 0 || code >= 32)
        return IsJoystickCodeDown(code);
    int16_t x = 0, y = 0, z = 0;
    int16_t buttons[32];
    int16_t previous[32];
    GetJoystickDirections(&x, &y, &z, buttons, previous);
    return buttons[code] != 0 && previous[code] == 0;
}

void CPSXPad::GetJoystickDirections(int16_t* x, int16_t* y, int16_t* z, int16_t* buttons,
                                    int16_t* previous) const
{
    const input::JoystickState& state = GetJoystickState();
    const int32_t values[3] = {state.x, state.y, state.z};
    int16_t* const outs[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Subtracted in 64 bits so that extreme axis values cannot overflow. With a centre of 127,
        // a reading of 180 is 53 off and gives 1, while 170 is 43 off and leaves the output as it
        // was.
        const int64_t offset = int64_t{values[axis]} - m_JoystickCentre[axis];
        if (offset > kJoystickThreshold)
            *outs[axis] = 1;
        else if (offset < -kJoystickThreshold)
            *outs[axis] = -1;
    }
    const uint8_t* before = GetPreviousJoystickButtons();
    for (int i = 0; i < input::kJoystickButtonCount; ++i)
    {
        buttons[i] = state.buttons[i] & input::kDown;
        if (previous)
            previous[i] = before[i] & input::kDown;
    }
}

// Takes the present axis readings as the centre that GetJoystickDirections measures from, so the
// stick must be at rest when this is called.
void CPSXPad::CalibrateJoystick()
{
    const input::JoystickState& state = GetJoystickState();
    m_JoystickCentre[0] = state.x;
    m_JoystickCentre[1] = state.y;
    m_JoystickCentre[2] = state.z;
}

void CPSXPad::Vibrate(int32_t motor, uint32_t strength, uint32_t duration)
{
    if (!m_ForceFeedback || !m_Vibration)
        return;
    // Strengths above 255 are capped before scaling, which keeps the force within 255 * 39 = 9945,
    // under the 10000 that ForceFeedback takes.
    ForceFeedback(FORCEFEEDBACK_START, static_cast<int32_t>(std::min(strength, 255u)) * kStrengthToForce);
    // Timers count Reads, two for each unit of duration: 30 sets 60. A duration whose double would
    // overflow gets the largest count instead.
    if (duration != kEndless && (motor == 0 || motor == 1))
        m_VibrationTimers[motor] = duration > kEndless / 2 ? kEndless : duration * 2;
}

// Both motors share one effect, so this stops the rumble whichever is named, and clears only that
// motor's timer.
void CPSXPad::StopVibration(int32_t motor)
{
    if (!m_ForceFeedback || !m_Vibration)
        return;
    ForceFeedback(FORCEFEEDBACK_STOP, 0);
    if (motor == 0 || motor == 1)
        m_VibrationTimers[motor] = 0;
}

void CPSXPad::StopAllVibration()
{
    if (!m_ForceFeedback || !m_Vibration)
        return;
    ForceFeedback(FORCEFEEDBACK_STOP_ALL, 0);
    m_VibrationTimers[0] = m_VibrationTimers[1] = 0;
}

// Creates the bindings file when there is none, and does not look into an existing one. The pad's
// own m_Bindings serve as scratch space, so after an attempt to create the file the pad holds the
// joystick defaults until its bindings are loaded or set again.
void CPSXPad::CheckBindingsFile()
{
    const CBindingsPath path = BindingsPath();
    if (FILE* file = os::OpenFile(path.c_str(), "rb"))
    {
        fclose(file);
        Trace(-1, TRACE_GENERAL, "CPSXPad::CheckBindingsFile() - %s exists.\n", path.c_str());
        return;
    }
    if (errno != ENOENT)
    {
        // Whatever it holds, a file that is there is not written over.
        Trace(-1, TRACE_GENERAL,
              "CPSXPad::CheckBindingsFile() - %s cannot be read (%s) - it is left alone.\n", path.c_str(),
              std::strerror(errno));
        return;
    }
    Trace(-1, TRACE_GENERAL,
          "CPSXPad::CheckBindingsFile() - %s does not exist - going to try and create it.\n", path.c_str());
    uint8_t data[PAD_BINDINGS_FILE_SIZE];
    SetDefaultBindings(0, false);
    WriteRecord(m_Bindings, data);
    SetDefaultBindings(0, true);
    WriteRecord(m_Bindings, data + PAD_BINDINGS_RECORD_SIZE);
    if (os::WriteFileAtomic(path.c_str(), data, sizeof data) != os::WriteResult::Written)
    {
        Trace(-1, TRACE_GENERAL, "CPSXPad::CheckBindingsFile() - couldn't create %s!\n", path.c_str());
        return;
    }
    Trace(-1, TRACE_GENERAL, "CPSXPad::CheckBindingsFile() - successful.\n");
}

// On a missing, unreadable or wrongly sized file the pad gets the record's defaults and false is
// returned, so it has bindings either way. A record other than 0 or 1 changes nothing.
bool CPSXPad::LoadBindings(int32_t record)
{
    if (!IsValidRecord(record))
        return false;
    // Bindings kept by PlayOnKeyboard are given up here, or TakeBackJoystick would later write
    // them over the loaded ones.
    m_OnKeyboard = false;
    const CBindingsPath path = BindingsPath();
    uint8_t contents[PAD_BINDINGS_FILE_SIZE + 1];
    int error = 0;
    const long size = ReadBindingsFile(path, contents, &error);
    if (size != PAD_BINDINGS_FILE_SIZE)
    {
        if (size < 0)
        {
            Trace(-1, TRACE_GENERAL, "CPSXPad::LoadBindings() - Couldn't open bindings.dat\n");
            Trace(-1, TRACE_GENERAL,
                  "CPSXPad::LoadBindings() - %s cannot be read (%s) - using the defaults\n", path.c_str(),
                  std::strerror(error));
        }
        else
        {
            // A size one past the expected is only where the buffer ended, so the message says
            // "more than" size - 1.
            Trace(-1, TRACE_GENERAL,
                  "CPSXPad::LoadBindings() - %s has %s%ld bytes, not %d - using the defaults\n", path.c_str(),
                  size > PAD_BINDINGS_FILE_SIZE ? "more than " : "",
                  size > PAD_BINDINGS_FILE_SIZE ? size - 1 : size, PAD_BINDINGS_FILE_SIZE);
        }
        std::copy_n(DefaultRecord(record), PAD_BINDING_COUNT, m_Bindings);
        return false;
    }
    const uint8_t* data = contents + record * PAD_BINDINGS_RECORD_SIZE;
    for (int i = 0; i < PAD_BINDING_COUNT; ++i)
        m_Bindings[i] = CheckedBinding(GetU32(data + 8 * i), static_cast<int32_t>(GetU32(data + 8 * i + 4)));
    Trace(-1, TRACE_GENERAL, "CPSXPad::LoadBindings() - successful.\n");
    return true;
}

// Replaces one record but rewrites the file whole, so the other record has to be read first or it
// would be lost.
bool CPSXPad::SaveBindings(int32_t record)
{
    if (!IsValidRecord(record))
        return false;
    const CBindingsPath path = BindingsPath();
    // The other record is kept from a sound file, else it gets its defaults.
    uint8_t data[PAD_BINDINGS_FILE_SIZE];
    uint8_t contents[PAD_BINDINGS_FILE_SIZE + 1];
    int error = 0;
    const long size = ReadBindingsFile(path, contents, &error);
    if (size < 0 && error != ENOENT)
    {
        // A file that is there but cannot be read now keeps both records.
        Trace(-1, TRACE_GENERAL, "CPSXPad::SaveBindings() - Couldn't read bindings.dat\n");
        return false;
    }
    if (size == PAD_BINDINGS_FILE_SIZE)
    {
        std::copy_n(contents, PAD_BINDINGS_FILE_SIZE, data);
    }
    else
    {
        WriteRecord(DefaultRecord(0), data);
        WriteRecord(DefaultRecord(1), data + PAD_BINDINGS_RECORD_SIZE);
    }
    WriteRecord(m_Bindings, data + record * PAD_BINDINGS_RECORD_SIZE);
    if (os::WriteFileAtomic(path.c_str(), data, sizeof data) != os::WriteResult::Written)
    {
        Trace(-1, TRACE_GENERAL, "CPSXPad::SaveBindings() - Couldn't open bindings.dat\n");
        return false;
    }
    Trace(-1, TRACE_GENERAL, "CPSXPad::SaveBindings() - successful.\n");
    return true;
}

// The player matters only without joystick: 0 gets the first set of keys, any other value the
// second.
void CPSXPad::SetDefaultBindings(int32_t player, bool joystick)
{
    const CPadBinding* defaults = joystick ? kJoystickDefaults : (player == 0 ? kPlayer1Keys : kPlayer2Keys);
    std::copy_n(defaults, PAD_BINDING_COUNT, m_Bindings);
    m_OnKeyboard = false;
}

void CPSXPad::SetBinding(int32_t index, const CPadBinding& binding)
{
    m_Bindings[index] = binding;
    m_OnKeyboard = false;
}

void CPSXPad::PlayOnKeyboard(int32_t player)
{
    // A second call in a row must not store the keyboard keys over the kept set. The flag is set
    // last because SetDefaultBindings clears it.
    if (!m_OnKeyboard)
        std::copy_n(m_Bindings, PAD_BINDING_COUNT, m_KeptBindings);
    SetDefaultBindings(player, false);
    m_OnKeyboard = true;
}

void CPSXPad::TakeBackJoystick()
{
    if (!m_OnKeyboard)
        return;
    std::copy_n(m_KeptBindings, PAD_BINDING_COUNT, m_Bindings);
    m_OnKeyboard = false;
}

int32_t CPSXPad::GetFirstNewKey() const
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::GetFirstNewKey();
}
