// Keyboard, joystick and rumble. The keyboard is a 256-byte state indexed by
// the classic DirectInput keyboard scan codes; the joystick is a state in the
// standard DirectInput joystick layout with per-axis ranges and dead zones;
// one constant-force effect drives a force-feedback joystick. Two back ends
// sit behind one interface: SDL (CreateSdlSystem) and a fake one for tests
// (FakeSystem). Devices are "foreground" devices: while the game window is
// inactive they cannot be acquired and read nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace input
{
namespace detail
{
class KeyLatch;
}

inline constexpr int kKeyCount = 256;
inline constexpr int kJoystickButtonCount = 32;
// Bit 7 of a key or button byte: down.
inline constexpr uint8_t kDown = 0x80;

// DirectInput keyboard scan codes. Codes of keys that only some keyboards have
// are listed too, so every key the game can name has its code.
enum KeyCode : uint8_t
{
    kKeyEscape = 0x01,
    kKey1 = 0x02,
    kKey2 = 0x03,
    kKey3 = 0x04,
    kKey4 = 0x05,
    kKey5 = 0x06,
    kKey6 = 0x07,
    kKey7 = 0x08,
    kKey8 = 0x09,
    kKey9 = 0x0A,
    kKey0 = 0x0B,
    kKeyMinus = 0x0C,
    kKeyEquals = 0x0D,
    kKeyBackspace = 0x0E,
    kKeyTab = 0x0F,
    kKeyQ = 0x10,
    kKeyW = 0x11,
    kKeyE = 0x12,
    kKeyR = 0x13,
    kKeyT = 0x14,
    kKeyY = 0x15,
    kKeyU = 0x16,
    kKeyI = 0x17,
    kKeyO = 0x18,
    kKeyP = 0x19,
    kKeyLeftBracket = 0x1A,
    kKeyRightBracket = 0x1B,
    kKeyReturn = 0x1C,
    kKeyLeftControl = 0x1D,
    kKeyA = 0x1E,
    kKeyS = 0x1F,
    kKeyD = 0x20,
    kKeyF = 0x21,
    kKeyG = 0x22,
    kKeyH = 0x23,
    kKeyJ = 0x24,
    kKeyK = 0x25,
    kKeyL = 0x26,
    kKeySemicolon = 0x27,
    kKeyApostrophe = 0x28,
    kKeyGrave = 0x29,
    kKeyLeftShift = 0x2A,
    kKeyBackslash = 0x2B,
    kKeyZ = 0x2C,
    kKeyX = 0x2D,
    kKeyC = 0x2E,
    kKeyV = 0x2F,
    kKeyB = 0x30,
    kKeyN = 0x31,
    kKeyM = 0x32,
    kKeyComma = 0x33,
    kKeyPeriod = 0x34,
    kKeySlash = 0x35,
    kKeyRightShift = 0x36,
    kKeyMultiply = 0x37, // keypad *
    kKeyLeftAlt = 0x38,
    kKeySpace = 0x39,
    kKeyCapital = 0x3A,
    kKeyF1 = 0x3B,
    kKeyF2 = 0x3C,
    kKeyF3 = 0x3D,
    kKeyF4 = 0x3E,
    kKeyF5 = 0x3F,
    kKeyF6 = 0x40,
    kKeyF7 = 0x41,
    kKeyF8 = 0x42,
    kKeyF9 = 0x43,
    kKeyF10 = 0x44,
    kKeyNumLock = 0x45,
    kKeyScrollLock = 0x46,
    kKeyNumPad7 = 0x47,
    kKeyNumPad8 = 0x48,
    kKeyNumPad9 = 0x49,
    kKeySubtract = 0x4A, // keypad -
    kKeyNumPad4 = 0x4B,
    kKeyNumPad5 = 0x4C,
    kKeyNumPad6 = 0x4D,
    kKeyAdd = 0x4E, // keypad +
    kKeyNumPad1 = 0x4F,
    kKeyNumPad2 = 0x50,
    kKeyNumPad3 = 0x51,
    kKeyNumPad0 = 0x52,
    kKeyDecimal = 0x53, // keypad .
    kKeyOem102 = 0x56,  // the extra key of ISO keyboards beside left Shift
    kKeyF11 = 0x57,
    kKeyF12 = 0x58,
    kKeyF13 = 0x64,
    kKeyF14 = 0x65,
    kKeyF15 = 0x66,
    kKeyKana = 0x70,
    kKeyAbntC1 = 0x73, // Japanese Ro, Brazilian /?
    kKeyConvert = 0x79,
    kKeyNoConvert = 0x7B,
    kKeyYen = 0x7D,
    kKeyAbntC2 = 0x7E, // Brazilian keypad .
    kKeyNumPadEquals = 0x8D,
    kKeyPrevTrack = 0x90,
    kKeyAt = 0x91,
    kKeyColon = 0x92,
    kKeyUnderline = 0x93,
    kKeyKanji = 0x94,
    kKeyStop = 0x95,
    kKeyAx = 0x96,
    kKeyUnlabeled = 0x97,
    kKeyNextTrack = 0x99,
    kKeyNumPadEnter = 0x9C,
    kKeyRightControl = 0x9D,
    kKeyMute = 0xA0,
    kKeyCalculator = 0xA1,
    kKeyPlayPause = 0xA2,
    kKeyMediaStop = 0xA4,
    kKeyVolumeDown = 0xAE,
    kKeyVolumeUp = 0xB0,
    kKeyWebHome = 0xB2,
    kKeyNumPadComma = 0xB3,
    kKeyDivide = 0xB5, // keypad /
    kKeySysRq = 0xB7,
    kKeyRightAlt = 0xB8,
    kKeyPause = 0xC5,
    kKeyHome = 0xC7,
    kKeyUp = 0xC8,
    kKeyPageUp = 0xC9,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyEnd = 0xCF,
    kKeyDown = 0xD0,
    kKeyPageDown = 0xD1,
    kKeyInsert = 0xD2,
    kKeyDelete = 0xD3,
    kKeyLeftWindows = 0xDB,
    kKeyRightWindows = 0xDC,
    kKeyApps = 0xDD,
    kKeyPower = 0xDE,
    kKeySleep = 0xDF,
    kKeyWake = 0xE3,
    kKeyWebSearch = 0xE5,
    kKeyWebFavorites = 0xE6,
    kKeyWebRefresh = 0xE7,
    kKeyWebStop = 0xE8,
    kKeyWebForward = 0xE9,
    kKeyWebBack = 0xEA,
    kKeyMyComputer = 0xEB,
    kKeyMail = 0xEC,
    kKeyMediaSelect = 0xED,
};

// The scan code of an SDL scancode (SDL_Scancode value); 0 when the key has
// no scan code. This is the one table the SDL keyboard reads through.
uint8_t KeyCodeFromSdlScancode(int sdlScancode);
// Every SDL scancode that gives `code`, for tests and diagnostics.
std::vector<int> SdlScancodesOfKeyCode(uint8_t code);

// What the game's own screens (the display chooser) take from one event of
// the window's event pump (os::AddEventHook hands it over as a pointer):
// a key press as a scan code, or a left-button press at client pixels.
struct UiEvent
{
    enum class Type
    {
        None,
        KeyDown,
        LeftClick,
    };
    Type m_Type = Type::None;
    uint8_t m_Key = 0; // KeyDown: the scan code (0 for keys without one)
    int32_t m_X = 0;   // LeftClick: client pixels
    int32_t m_Y = 0;
};
UiEvent DecodeUiEvent(const void* sdlEvent);

// The standard DirectInput joystick state (80 bytes).
struct JoystickState
{
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t sliders[2] = {};
    // Hat directions in hundredths of a degree clockwise from up; kHatCentred
    // when the hat is centred or absent.
    uint32_t hats[4] = {};
    uint8_t buttons[kJoystickButtonCount] = {}; // kDown when down
};
static_assert(sizeof(JoystickState) == 80);
inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

enum class Axis
{
    X,
    Y,
    Z,
    RotationX,
    RotationY,
    RotationZ,
    Slider0,
    Slider1,
};
inline constexpr int kAxisCount = 8;

enum class Result
{
    Ok,
    InputLost,   // the device went away or the window lost the focus; acquire again
    NotAcquired, // the device must be acquired before it is read
    Failed,      // acquiring failed: window inactive or device unplugged
};

// Force magnitudes and directions are in DirectInput units: magnitude
// -10000..10000, directions as Cartesian components (any scale).
inline constexpr int32_t kMaxForce = 10000;

class Keyboard
{
public:
    virtual ~Keyboard() = default;
    // Ok when acquired (also when it already was); Failed while the window is
    // inactive.
    virtual Result Acquire() = 0;
    virtual void Unacquire() = 0;
    // Fills the 256 key bytes (kDown for keys down now or pressed since the
    // last read); NotAcquired before an acquire, InputLost after the window
    // lost the focus.
    virtual Result Read(uint8_t (&keys)[kKeyCount]) = 0;
};

class Joystick
{
public:
    virtual ~Joystick() = default;
    virtual Result Acquire() = 0;
    virtual void Unacquire() = 0;
    // Polls the device and reads its state; InputLost when it was unplugged
    // or the window lost the focus (the state is then left alone).
    virtual Result Read(JoystickState* state) = 0;
    // The value range an axis reports (default 0..65535) and its dead zone
    // in 1/10000 of the half range around the centre (default 0): within the
    // dead zone the axis reads its centre; beyond it the rest of the travel is
    // spread over the half range. False when min >= max or the zone exceeds
    // 10000.
    virtual bool SetRange(Axis axis, int32_t min, int32_t max) = 0;
    virtual bool SetDeadZone(Axis axis, uint32_t zone) = 0;

    // Rumble: the number of force-feedback axes (0 when the device has no
    // constant-force effect).
    virtual int GetForceFeedbackAxes() = 0;
    // Creates the one constant-force effect on the first `axes` (1 or 2)
    // axes: endless, full gain, silent until started. False on failure.
    virtual bool CreateConstantForce(int axes) = 0;
    // Sets the effect's magnitude and direction (x, y components) and
    // (re)starts it. False when there is no effect or the device refuses.
    virtual bool StartConstantForce(int32_t magnitude, int32_t directionX, int32_t directionY) = 0;
    virtual void StopConstantForce() = 0;
    virtual void ReleaseConstantForce() = 0;

    // The device's name as it reports it ("" when it gives none); kept
    // after it is unplugged.
    virtual const char* GetName() const = 0;
    // False while the device is unplugged.
    virtual bool IsAttached() const = 0;
};

// The input system: makes devices and follows the window's focus.
class System
{
public:
    virtual ~System() = default;
    // Null when the keyboard cannot be opened.
    virtual std::unique_ptr<Keyboard> CreateKeyboard() = 0;
    // The attached game controllers, in enumeration order.
    virtual int GetJoystickCount() = 0;
    // Opens controller `index` (0..count-1); null on failure.
    virtual std::unique_ptr<Joystick> CreateJoystick(int index) = 0;
    // True once after a controller was plugged in or pulled out since the
    // last call (the first call also reports those attached at start).
    virtual bool TakeDevicesChanged() = 0;
    // The window's focus. Losing it makes every device lose its input; the
    // devices cannot be acquired again until the focus returns.
    virtual void SetForeground(bool active) = 0;
};

// The SDL back end. It starts SDL's event, game-controller and haptic
// subsystems (and stops them when destroyed), reads the keyboard state SDL
// keeps for the focused window (pumping SDL's events, which stay queued for
// the window owner) together with every key that went down since the last
// read (a key tapped between two reads reads as down once), notes SDL's
// device-added and device-removed events, and re-opens a joystick that was
// unplugged and plugged back in (matched by its GUID) when acquired. A pad
// that SDL's game-controller database knows is read through its mapping, so
// every such pad reads alike: the left stick (or the D-pad, which pushes it
// fully) on x and y, the right stick on rx and ry, the triggers together on
// z (right minus left), and the buttons in the order of the pad's face:
// 0 A, 1 B, 2 X, 3 Y as the pad labels them (bottom, right, left and top on
// an Xbox pad), 4 left and 5 right shoulder, 6 back, 7 start, 8 left and
// 9 right stick, 10 guide, 11 left and 12 right trigger (pressed past half
// way), 13 the extra button, 14 to 17 the paddles, 18 the touchpad. Any
// other controller reads as the plain joystick it is. Null when SDL's
// events cannot start.
std::unique_ptr<System> CreateSdlSystem();

// The fake back end for tests. Tests set keys, attach, unplug and feed
// joysticks (axes as raw SDL values -32768..32767, mapped through the ranges
// and dead zones the game sets), make steps fail, and look at the rumble.
// The system must outlive the devices it made.
class FakeSystem final : public System
{
public:
    struct FakeJoystickDevice
    {
        int32_t rawAxes[kAxisCount] = {}; // -32768..32767
        uint32_t hats[4] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
        bool buttons[kJoystickButtonCount] = {};
        bool attached = true;
        bool failCreate = false;
        bool failSetRange = false;
        bool failSetDeadZone = false;
        int forceFeedbackAxes = 0;
        // What the rumble does, as the device would show it.
        bool effectCreated = false;
        int effectAxes = 0;
        bool effectRunning = false;
        int32_t effectMagnitude = 0;
        int32_t effectDirection[2] = {};
        int effectStarts = 0;
        // Filled by the device the game opened.
        int32_t rangeMin[kAxisCount] = {};
        int32_t rangeMax[kAxisCount] = {};
        uint32_t deadZone[kAxisCount] = {};
        bool acquired = false;
        bool inputLost = false; // a loss not yet reported by a read
        std::string name;
    };

    FakeSystem();
    ~FakeSystem() override;

    std::unique_ptr<Keyboard> CreateKeyboard() override;
    int GetJoystickCount() override;
    std::unique_ptr<Joystick> CreateJoystick(int index) override;
    bool TakeDevicesChanged() override;
    void SetForeground(bool active) override;

    // A key that goes down reads as down at the next keyboard read even when
    // it is up again by then (while the window is active).
    void SetKey(uint8_t code, bool down);
    void ReleaseAllKeys();
    void SetFailKeyboard(bool fail) { m_FailKeyboard = fail; }
    bool IsForeground() const { return m_Foreground; }
    bool IsKeyboardAcquired() const { return m_KeyboardAcquired; }
    // Attaches a controller after the existing ones; the reference stays valid
    // for the system's life.
    FakeJoystickDevice& AddJoystick(const char* name = "Fake Joystick");
    FakeJoystickDevice& GetJoystick(int index) { return *m_Joysticks[index]; }
    // Unplugging makes the next read report InputLost; acquiring fails until
    // the device is plugged back in. Each is a device change.
    void Unplug(int index);
    void Replug(int index);

private:
    class FakeKeyboard;
    class FakeJoystick;

    uint8_t m_Keys[kKeyCount] = {};
    std::unique_ptr<detail::KeyLatch> m_Latch;
    bool m_Foreground = true;
    bool m_FailKeyboard = false;
    bool m_KeyboardAcquired = false;
    bool m_KeyboardLost = false; // focus lost since the last acquire
    bool m_DevicesChanged = false;
    std::vector<std::unique_ptr<FakeJoystickDevice>> m_Joysticks;
};

} // namespace input
