// CPSXPad: a console pad made of the PC's keyboard and joystick. 14 digital
// buttons (set for one frame by the front-end keys), 12 pressure values
// 0..255 that rise while the bound key or joystick input is held, and two
// analog sticks that read 0 here. Ten bindings say which key or joystick
// input drives which pad input; they are kept in "Bindings.DAT", one 80-byte
// record per pad.
#pragma once

#include <cstdint>

// One binding: a device and a code on it.
struct CPadBinding
{
    uint32_t m_Device; // PAD_DEVICE_*
    int32_t m_Code; // keyboard: scan code 0..255; joystick: 0..31 buttons, 32 left, 33 right, 34 up, 35 down
};

inline constexpr uint32_t PAD_DEVICE_KEYBOARD = 0;
inline constexpr uint32_t PAD_DEVICE_JOYSTICK = 1;
inline constexpr uint32_t PAD_DEVICE_NONE = 0xFFFFFFFFu;
inline constexpr int32_t PAD_CODE_NONE = -1;
inline constexpr int32_t PAD_JOYSTICK_LEFT = 32;
inline constexpr int32_t PAD_JOYSTICK_RIGHT = 33;
inline constexpr int32_t PAD_JOYSTICK_UP = 34;
inline constexpr int32_t PAD_JOYSTICK_DOWN = 35;

inline constexpr int PAD_BINDING_COUNT = 10;
// The status of a pad that works: assigned, and its joystick plugged in when
// it is bound to one; 0 before it is assigned.
inline constexpr int32_t PAD_STATUS_CONNECTED = 99;
// An assigned pad bound to the joystick while none is connected.
inline constexpr int32_t PAD_STATUS_NO_JOYSTICK = 1;
inline constexpr int PAD_BUTTON_COUNT = 14;
inline constexpr int PAD_PRESSURE_COUNT = 12;
// "Bindings.DAT": two records of ten bindings of 8 bytes (device, code;
// little-endian), pad 0 at offset 0 and pad 1 at offset 80.
inline constexpr int PAD_BINDINGS_RECORD_SIZE = PAD_BINDING_COUNT * 8;
inline constexpr int PAD_BINDINGS_FILE_SIZE = 2 * PAD_BINDINGS_RECORD_SIZE;

class CPSXPad
{
public:
    CPSXPad();
    CPSXPad(const CPSXPad&) = delete;
    CPSXPad& operator=(const CPSXPad&) = delete;

    bool Assign(int32_t port, int32_t slot);
    void Enable() { m_Enabled = 1; }
    void Disable() { m_Enabled = 0; }
    bool IsEnabled() const { return m_Enabled != 0; }
    int32_t GetPort() const { return m_Port; }
    int32_t GetSlot() const { return m_Slot; }
    // 0 after construction, PAD_STATUS_CONNECTED once assigned, and
    // PAD_STATUS_NO_JOYSTICK while it is bound to the joystick and none is
    // connected; the pause and controller screens take 99 as a connected pad.
    int32_t GetStatus() const;

    // Once per frame: front-end keys to buttons, the vibration timers, then
    // the pressure ramps (Update).
    void Read();
    // The pressure ramps: a bound input held raises its pressure by 16 up to
    // 255, else it falls by 32 down to 0. Binding 4 on a joystick counts only
    // on the frame its input is newly pressed.
    void Update();

    // Buttons. With consume, a press already reported reads false and every
    // read marks it reported, so each press is seen once.
    bool GetButton0010(bool consume);
    bool GetButton0020(bool consume);
    bool GetButtonUp(bool consume);
    bool GetButtonDown(bool consume);
    bool GetButtonLeft(bool consume);
    bool GetButtonRight(bool consume);
    bool GetButton0400(bool consume);
    bool GetButton0800(bool consume);
    bool GetButton0040(bool consume);
    bool GetButton0080(bool consume);
    bool GetButton0100(bool consume);
    bool GetButton0200(bool consume);
    bool GetButton1000(bool consume);
    bool GetButton2000(bool consume);
    // Any of Up, Down, Left, Right, 0x400, 0x800, 0x40, 0x80, 0x100, 0x200,
    // 0x1000, 0x2000 down (0x10 and 0x20 are not looked at), or else binding
    // 9 just pressed. With consume only unreported presses count, and every
    // button looked at up to the one found is marked reported.
    bool AnyButtonPressed(bool consume);
    // Set the state of every button whose mask is among the bits.
    void PressButtons(uint32_t mask);
    void ReleaseButtons(uint32_t mask);
    void SetButtons(uint32_t mask, bool down);

    // Pressures 0..255.
    uint16_t GetPressureUp() const { return m_Pressures[PRESSURE_UP]; }
    uint16_t GetPressureDown() const { return m_Pressures[PRESSURE_DOWN]; }
    uint16_t GetPressureLeft() const { return m_Pressures[PRESSURE_LEFT]; }
    uint16_t GetPressureRight() const { return m_Pressures[PRESSURE_RIGHT]; }
    uint16_t GetPressure0040() const { return m_Pressures[PRESSURE_0040]; }
    uint16_t GetPressure0080() const { return m_Pressures[PRESSURE_0080]; }
    uint16_t GetPressure0100() const { return m_Pressures[PRESSURE_0100]; }
    uint16_t GetPressure0200() const { return m_Pressures[PRESSURE_0200]; }
    uint16_t GetPressure0400() const { return m_Pressures[PRESSURE_0400]; }
    uint16_t GetPressure0800() const { return m_Pressures[PRESSURE_0800]; }
    uint16_t GetPressure1000() const { return m_Pressures[PRESSURE_1000]; }
    uint16_t GetPressure2000() const { return m_Pressures[PRESSURE_2000]; }

    // Sticks in [-1, 1] (the left stick's values are clamped and kept so);
    // the right stick reads 0.
    float GetLeftStickX();
    float GetLeftStickY();
    float GetRightStickX() const { return 0.0f; }
    float GetRightStickY() const { return 0.0f; }

    // The change-camera and pause bindings: just pressed (keyboard: down now,
    // up at the previous poll; joystick: IsJoystickCodePressed).
    bool IsBinding8Pressed() const;
    bool IsBinding9Pressed() const;
    // Joystick codes: 0..31 the button is down; 32..35 the stick is pushed
    // that way (GetJoystickDirections). Pressed: a button counts only when it
    // was up at the previous poll.
    bool IsJoystickCodeDown(int32_t code) const;
    bool IsJoystickCodePressed(int32_t code) const;
    // Each axis: +1 when the joystick's value is more than 50 above the pad's
    // joystick centre, -1 when more than 50 below, else the out value is left
    // as it was. The 32 button states (non-zero when down) and, when asked,
    // those of the previous poll are copied out.
    void GetJoystickDirections(int16_t* x, int16_t* y, int16_t* z, int16_t* buttons,
                               int16_t* previous = nullptr) const;
    // The joystick's current x, y and z become the pad's joystick centre.
    void CalibrateJoystick();

    void SetVibration(bool on) { m_Vibration = on ? 1 : 0; }
    uint8_t GetVibration() const { return m_Vibration; }
    void SetControlLayout(int32_t layout) { m_ControlLayout = layout; }
    // The layout last set (0..3 are the action map's layouts).
    int32_t GetControlLayout() const { return m_ControlLayout; }
    bool UsesPadSlots() const { return false; }

    // Rumble, only while the pad drives a force-feedback joystick and its
    // vibration setting is on. Strength 0..255; duration in frames/2, or
    // 0xFFFFFFFF for endless.
    void Vibrate(int32_t motor, uint32_t strength, uint32_t duration);
    void StopVibration(int32_t motor);
    void StopAllVibration();

    // The bindings file "Bindings.DAT" in the current folder. Check writes it
    // with the defaults (record 0 the player-1 keys, record 1 the joystick)
    // when there is none, and leaves a file it cannot read alone. Load takes
    // the defaults of that record, with a log line saying why, from a file
    // that cannot be used: missing, unreadable (a folder in its place, no
    // read permission) or not 160 bytes; a binding with an unknown device or
    // a code out of its device's range loads unbound. Save replaces the pad's
    // record and keeps the other, through a temporary file, so a failed write
    // leaves the old file. Records are 0 or 1.
    void CheckBindingsFile();
    bool LoadBindings(int32_t record);
    bool SaveBindings(int32_t record);
    // Joystick: the joystick column; else player 0 the player-1 keys and any
    // other player the player-2 keys.
    void SetDefaultBindings(int32_t player, bool joystick);
    const CPadBinding& GetBinding(int32_t index) const { return m_Bindings[index]; }
    void SetBinding(int32_t index, const CPadBinding& binding);
    // Any binding on a joystick input.
    bool UsesJoystick() const;

    // The keyboard in the joystick's place: the pad's bindings are kept aside
    // and the player's keyboard defaults (as SetDefaultBindings) play until
    // TakeBackJoystick puts them back. Setting or loading bindings makes the
    // new ones the pad's own and ends the stand-in.
    void PlayOnKeyboard(int32_t player);
    bool IsOnKeyboard() const { return m_OnKeyboard; }
    void TakeBackJoystick();

    // GetFirstNewKey of the input devices.
    int32_t GetFirstNewKey() const;

private:
    enum EPressure
    {
        PRESSURE_UP,
        PRESSURE_DOWN,
        PRESSURE_LEFT,
        PRESSURE_RIGHT,
        PRESSURE_0040,
        PRESSURE_0080,
        PRESSURE_0100,
        PRESSURE_0200,
        PRESSURE_0400,
        PRESSURE_0800,
        PRESSURE_1000,
        PRESSURE_2000,
    };

    bool GetButton(int index, bool consume);
    bool IsBindingActive(int binding) const;
    bool IsBindingJustPressed(int binding) const;

    CPadBinding m_Bindings[PAD_BINDING_COUNT];
    CPadBinding m_KeptBindings[PAD_BINDING_COUNT]; // while on the keyboard in the joystick's place
    bool m_OnKeyboard = false;
    int32_t m_Port = 0;
    int32_t m_Slot = 0;
    uint8_t m_Enabled = 1;
    uint8_t m_Vibration = 0;
    int32_t m_ControlLayout = 0;
    int32_t m_Status = 0;
    uint32_t m_PreviousBits = 0;
    uint32_t m_VibrationTimers[2] = {};            // frames left per motor
    uint8_t m_ForceFeedback = 0;                   // the pad drives a force-feedback joystick
    uint8_t m_ButtonStates[PAD_BUTTON_COUNT] = {}; // bit 0 down, bit 7 reported
    float m_Sticks[4] = {};                        // left x, left y, right x, right y
    uint16_t m_Pressures[PAD_PRESSURE_COUNT] = {};
    int32_t m_JoystickCentre[3] = {}; // x, y, z
};
