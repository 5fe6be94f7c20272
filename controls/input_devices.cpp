/*
 * Owns the keyboard and joystick in one static state block and turns their readings into tables of
 * this poll and the previous one. InitializeKeyboard picks the back end and must succeed before
 * InitializeJoystick can look for a controller. After that PollInput shifts the tables, reads both
 * devices and looks for a joystick when none is connected, and the key queries only compare the
 * tables. ShutdownInput and a repeated InitializeKeyboard both go through ReleaseAll, which drops
 * the devices before the system that created them.
 */
#include "controls/input_devices.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/trace.h"

namespace
{

// A keyboard that keeps reporting lost input after a successful acquire is
// given up on for this poll after this many tries.
constexpr int kMaxKeyboardReacquires = 4;

// m_System is the pointer the code calls through; it equals either m_InstalledSystem, which is
// borrowed, or m_OwnedSystem, which ReleaseAll destroys. m_Effect is true only after the joystick
// has accepted a constant force, and ForceFeedback checks it before starting, stopping or
// releasing.
struct CInputState
{
    input::System* m_InstalledSystem = nullptr;
    std::unique_ptr<input::System> m_OwnedSystem;
    input::System* m_System = nullptr; // the one in use, installed or owned
    std::unique_ptr<input::Keyboard> m_Keyboard;
    std::unique_ptr<input::Joystick> m_Joystick;
    bool m_Effect = false;
    int m_EffectAxes = 0; // 0..2
    bool m_WindowActive = true;
    bool m_JoystickConnected = false; // as last logged
    uint8_t m_Keys[input::kKeyCount] = {};
    uint8_t m_PreviousKeys[input::kKeyCount] = {};
    input::JoystickState m_JoystickState;
    uint8_t m_PreviousButtons[input::kJoystickButtonCount] = {};
};

CInputState s_Input;

// Empties the buttons but leaves the axes as last read. With both key tables zero, a key still
// held at the next poll counts as just pressed.
void ClearTables()
{
    std::memset(s_Input.m_Keys, 0, sizeof s_Input.m_Keys);
    std::memset(s_Input.m_PreviousKeys, 0, sizeof s_Input.m_PreviousKeys);
    std::memset(s_Input.m_JoystickState.buttons, 0, sizeof s_Input.m_JoystickState.buttons);
    std::memset(s_Input.m_PreviousButtons, 0, sizeof s_Input.m_PreviousButtons);
}

void ReleaseJoystick()
{
    if (!s_Input.m_Joystick)
        return;
    // The effect goes first, because ForceFeedback works on m_Joystick and does nothing once that
    // is reset.
    ForceFeedback(FORCEFEEDBACK_RELEASE, 0);
    s_Input.m_Joystick->Unacquire();
    s_Input.m_Joystick.reset();
    s_Input.m_JoystickState = input::JoystickState{};
}

void ReleaseAll()
{
    ReleaseJoystick();
    if (s_Input.m_Keyboard)
        s_Input.m_Keyboard->Unacquire();
    s_Input.m_Keyboard.reset();
    s_Input.m_OwnedSystem.reset();
    s_Input.m_System = nullptr;
    // Forgotten so that a joystick found after reopening is logged as connected again.
    s_Input.m_JoystickConnected = false;
}

bool KeyDown(const uint8_t* keys, int32_t code)
{
    return code >= 0 && code < input::kKeyCount && (keys[code] & input::kDown) != 0;
}

// Takes controller `index` as the joystick when it accepts the game's ranges
// and dead zones. False ends the enumeration.
bool EnumJoysticksCallback(int index)
{
    std::unique_ptr<input::Joystick> joystick = s_Input.m_System->CreateJoystick(index);
    if (!joystick)
    {
        DebugPrintf("IDirectInput7::CreateDeviceEx FAILED\n");
        return true;
    }
    if (!joystick->SetRange(input::Axis::X, 0, 254) || !joystick->SetRange(input::Axis::Y, 0, 255))
    {
        DebugPrintf("IDirectInputDevice7::SetProperty(DIPH_RANGE) FAILED\n");
        // A controller that refuses a setting ends the search, while one that cannot be opened is
        // only skipped; a joystick taken earlier stays in use either way.
        return false;
    }
    if (!joystick->SetDeadZone(input::Axis::X, 2000) || !joystick->SetDeadZone(input::Axis::Y, 2000))
    {
        DebugPrintf("IDirectInputDevice7::SetProperty(DIPH_DEADZONE) FAILED\n");
        return false;
    }
    // The old joystick is let go only now that its successor is set up. The effect is created
    // after the move because ForceFeedback acts on m_Joystick.
    ReleaseJoystick();
    s_Input.m_Joystick = std::move(joystick);
    ForceFeedback(FORCEFEEDBACK_CREATE, 0);
    return true;
}

// Opens the attached controllers in turn; the last that takes the game's
// ranges becomes the joystick.
void EnumerateJoysticks()
{
    const int count = s_Input.m_System->GetJoystickCount();
    for (int i = 0; i < count; ++i)
        if (!EnumJoysticksCallback(i))
            break;
}

// Logs the joystick coming and going, once each time.
void NoteJoystickConnection()
{
    const bool connected = IsJoystickConnected();
    if (connected == s_Input.m_JoystickConnected)
        return;
    s_Input.m_JoystickConnected = connected;
    Trace(-1, TRACE_GENERAL,
          connected ? "Joystick \"%s\" is connected\n" : "Joystick \"%s\" is disconnected\n",
          GetJoystickName());
}

void ReadKeyboard()
{
    input::Result result = s_Input.m_Keyboard->Read(s_Input.m_Keys);
    // One read and at most four retries, each after a fresh acquire; a refused acquire ends the
    // attempt until the next poll.
    for (int tries = 0; tries < kMaxKeyboardReacquires &&
                        (result == input::Result::InputLost || result == input::Result::NotAcquired);
         ++tries)
    {
        if (s_Input.m_Keyboard->Acquire() != input::Result::Ok)
            break;
        result = s_Input.m_Keyboard->Read(s_Input.m_Keys);
    }
}

void ReadJoystick()
{
    s_Input.m_Joystick->Acquire();
    const input::Result result = s_Input.m_Joystick->Read(&s_Input.m_JoystickState);
    if (result == input::Result::Ok)
        s_Input.m_JoystickState.hats[0] = input::kHatCentred;
    else if (result == input::Result::InputLost)
        ForceFeedback(FORCEFEEDBACK_START, 0); // acquires it again; the effect restarts silent
}

} // namespace

void SetInputSystem(input::System* system)
{
    // Only remembered here; the system in use changes at the next InitializeKeyboard.
    s_Input.m_InstalledSystem = system;
}

void SetInputWindowActive(bool active)
{
    // Clears only on the change from active to inactive, so keys held when the focus was lost do
    // not stay down.
    if (!active && s_Input.m_WindowActive)
        ClearTables();
    s_Input.m_WindowActive = active;
    if (s_Input.m_System)
        s_Input.m_System->SetForeground(active);
}

bool InitializeKeyboard()
{
    ReleaseAll();
    if (s_Input.m_InstalledSystem)
    {
        s_Input.m_System = s_Input.m_InstalledSystem;
    }
    else
    {
        s_Input.m_OwnedSystem = input::CreateSdlSystem();
        s_Input.m_System = s_Input.m_OwnedSystem.get();
    }
    if (!s_Input.m_System)
        return false;
    // A new system has not heard of earlier focus changes, since SetInputWindowActive forwards
    // them only to the system open at the time.
    s_Input.m_System->SetForeground(s_Input.m_WindowActive);
    s_Input.m_Keyboard = s_Input.m_System->CreateKeyboard();
    if (!s_Input.m_Keyboard)
    {
        ReleaseAll();
        return false;
    }
    ClearTables();
    return true;
}

bool InitializeJoystick()
{
    if (!s_Input.m_System)
        return false;
    EnumerateJoysticks();
    NoteJoystickConnection();
    return true;
}

void ForceFeedback(int32_t operation, int32_t magnitude)
{
    input::Joystick* joystick = s_Input.m_Joystick.get();
    if (!joystick)
        return;
    joystick->Acquire();
    switch (operation)
    {
    case FORCEFEEDBACK_CREATE:
        // A device with three or more axes is driven on two; with none, no effect is created and
        // m_Effect becomes false.
        s_Input.m_EffectAxes = std::min(joystick->GetForceFeedbackAxes(), 2);
        s_Input.m_Effect = s_Input.m_EffectAxes > 0 && joystick->CreateConstantForce(s_Input.m_EffectAxes);
        break;
    case FORCEFEEDBACK_START:
        // One axis takes the force as it is; two take it diagonally.
        if (s_Input.m_Effect && s_Input.m_EffectAxes == 1)
            joystick->StartConstantForce(magnitude, 0, 0);
        else if (s_Input.m_Effect)
            joystick->StartConstantForce(magnitude, input::kMaxForce, input::kMaxForce);
        break;
    case FORCEFEEDBACK_STOP_ALL:
    case FORCEFEEDBACK_STOP:
        if (s_Input.m_Effect)
            joystick->StopConstantForce();
        break;
    case FORCEFEEDBACK_RELEASE:
        if (s_Input.m_Effect)
            joystick->ReleaseConstantForce();
        s_Input.m_Effect = false;
        s_Input.m_EffectAxes = 0;
        break;
    default:
        break;
    }
}

void PollInput()
{
    if (!s_Input.m_WindowActive)
        return;
    // The copies come before the clearing, since the devices are read into the same tables. A key
    // down in two polls running is then set in both tables, so it is held but not just pressed.
    std::memcpy(s_Input.m_PreviousKeys, s_Input.m_Keys, sizeof s_Input.m_Keys);
    std::memset(s_Input.m_Keys, 0, sizeof s_Input.m_Keys);
    std::memcpy(s_Input.m_PreviousButtons, s_Input.m_JoystickState.buttons, sizeof s_Input.m_PreviousButtons);
    std::memset(s_Input.m_JoystickState.buttons, 0, sizeof s_Input.m_JoystickState.buttons);
    if (s_Input.m_Keyboard)
        ReadKeyboard();
    if (s_Input.m_Joystick)
        ReadJoystick();
    // The change query runs on every poll with a system open, even while the joystick is
    // connected. A joystick opened here comes after the reads, so its first values arrive at the
    // next poll.
    if (s_Input.m_System && s_Input.m_System->TakeDevicesChanged() && !IsJoystickConnected())
        EnumerateJoysticks();
    NoteJoystickConnection();
}

void ShutdownInput()
{
    ReleaseAll();
    ClearTables();
}

bool IsKeyDown(int32_t code)
{
    return s_Input.m_WindowActive && KeyDown(s_Input.m_Keys, code);
}

int32_t IsKeyHeld(int32_t code)
{
    return IsKeyDown(code) ? 1 : 0;
}

bool IsKeyJustPressed(int32_t code)
{
    return s_Input.m_WindowActive && KeyDown(s_Input.m_Keys, code) && !KeyDown(s_Input.m_PreviousKeys, code);
}

int32_t GetFirstNewKey()
{
    for (int32_t code = 0; code < input::kKeyCount; ++code)
        if (IsKeyJustPressed(code))
            return code;
    return -1;
}

bool IsAnyInputDown(int32_t)
{
    if (s_Input.m_WindowActive)
        for (int32_t code = 0; code < input::kKeyCount; ++code)
            if (KeyDown(s_Input.m_Keys, code))
                return true;
    for (uint8_t button : s_Input.m_JoystickState.buttons)
        if (button & input::kDown)
            return true;
    return false;
}

uint8_t GetJoystickButton(int32_t i)
{
    if (i < 0 || i >= input::kJoystickButtonCount)
        return 0;
    // Reads the earlier table, so a press shows here one poll after it reaches GetJoystickState.
    return s_Input.m_PreviousButtons[i];
}

// Keys pressed in the same poll combine: Down with Return gives 0x8 | 0x10 = 0x18. A held key
// drops out at the next poll.
uint32_t GetFrontEndPadBits()
{
    struct CFrontEndKey
    {
        int32_t m_Code;
        uint32_t m_Bit;
    };
    static constexpr CFrontEndKey kKeys[] = {
        {input::kKeyEscape, 0x20}, {input::kKeyReturn, 0x10}, {input::kKeySpace, 0x80},
        {input::kKeyTab, 0x40},    {input::kKeyDown, 0x8},    {input::kKeyUp, 0x4},
        {input::kKeyLeft, 0x1},    {input::kKeyRight, 0x2},   {input::kKeyF1, 0x100},
    };
    uint32_t bits = 0;
    for (const CFrontEndKey& key : kKeys)
        if (IsKeyJustPressed(key.m_Code))
            bits |= key.m_Bit;
    return bits;
}

// The reference is to the live table, so its contents change with the next PollInput.
const input::JoystickState& GetJoystickState()
{
    return s_Input.m_JoystickState;
}

const uint8_t* GetPreviousJoystickButtons()
{
    return s_Input.m_PreviousButtons;
}

bool HasForceFeedbackEffect()
{
    return s_Input.m_Effect;
}

bool IsJoystickConnected()
{
    return s_Input.m_Joystick && s_Input.m_Joystick->IsAttached();
}

const char* GetJoystickName()
{
    return s_Input.m_Joystick ? s_Input.m_Joystick->GetName() : "";
}
