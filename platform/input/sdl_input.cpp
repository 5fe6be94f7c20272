/*
 * Implements the input interface on SDL2. The system starts the SDL subsystems and shares one
 * Focus record with the devices it creates; losing the focus only advances the epoch in that
 * record, and a device finds the mismatch at its next read, reports the loss and must be acquired
 * again. Event watches note key presses and controller changes as they enter SDL's queue, without
 * taking them from the window's owner. Axis values pass through per-axis maps on their way to the
 * game. The devices hold handles of subsystems that the system stops in its destructor, so destroy
 * the devices first.
 */
#include "platform/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/input/axis_map.h"
#include "platform/input/key_latch.h"
#include "platform/rt/rt.h"

namespace input
{
namespace
{

// The window's focus as the devices see it: every loss starts a new epoch,
// and a device acquired in an older epoch has lost its input.
struct Focus
{
    // Starts true, so devices can be acquired before the first SetForeground call.
    bool foreground = true;
    // A counter rather than a flag, so that a focus lost and regained between two reads is still
    // noticed: a device acquired in epoch 0 finds 1 here although foreground is true again.
    uint32_t epoch = 0;
};

class SdlKeyboard final : public Keyboard
{
public:
    explicit SdlKeyboard(std::shared_ptr<Focus> focus) : m_Focus(std::move(focus))
    {
        // SDL keeps the raw this pointer, so the object must stay at its address and the
        // destructor must remove the watch with the same pair of arguments.
        SDL_AddEventWatch(NoteKeyDown, this);
    }
    ~SdlKeyboard() override { SDL_DelEventWatch(NoteKeyDown, this); }
    SdlKeyboard(const SdlKeyboard&) = delete;
    SdlKeyboard& operator=(const SdlKeyboard&) = delete;

    Result Acquire() override
    {
        if (!m_Focus->foreground)
            return Result::Failed;
        m_Acquired = true;
        // Taking over the current epoch is what makes the keyboard readable again after a loss;
        // calling this when it is already acquired does no harm.
        m_Epoch = m_Focus->epoch;
        return Result::Ok;
    }

    void Unacquire() override { m_Acquired = false; }

    Result Read(uint8_t (&keys)[kKeyCount]) override
    {
        if (!m_Acquired)
            return Result::NotAcquired;
        // SetForeground does not touch the devices, so the loss is found here by comparing epochs.
        // Clearing m_Acquired makes later reads give NotAcquired until the next acquire.
        if (m_Epoch != m_Focus->epoch)
        {
            m_Acquired = false;
            // Otherwise keys tapped before the loss would read as down after the next acquire.
            m_Latch.Clear();
            return Result::InputLost;
        }
        // Pumping brings SDL's key state up to date and runs NoteKeyDown for new events, so it
        // must come before both the state and the latch are used.
        SDL_PumpEvents();
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        // The loop only ever sets keys, so those that are up have to be cleared beforehand. This
        // also lets several SDL scancodes share one code: any of them being down is enough.
        std::memset(keys, 0, sizeof keys);
        for (int scancode = 0; state && scancode < count; ++scancode)
        {
            if (!state[scancode])
                continue;
            // Code 0 stands for a key without a scan code; skipping it keeps keys[0] from
            // collecting all such keys.
            if (const uint8_t code = KeyCodeFromSdlScancode(scancode))
                keys[code] = kDown;
        }
        // Adds the keys that went down and up again since the last read, which SDL's current state
        // no longer shows. A key still held is simply set twice.
        m_Latch.Apply(keys);
        return Result::Ok;
    }

private:
    // SDL calls this for every event as it enters the queue, whoever takes
    // it out later.
    static int NoteKeyDown(void* user, SDL_Event* event)
    {
        auto* keyboard = static_cast<SdlKeyboard*>(user);
        // Presses made while the window is inactive are left out, so they cannot surface once the
        // focus is back.
        if (event->type == SDL_KEYDOWN && keyboard->m_Focus->foreground)
        {
            if (const uint8_t code = KeyCodeFromSdlScancode(event->key.keysym.scancode))
                keyboard->m_Latch.Press(code);
        }
        // SDL ignores what a watch returns; the value matters only for event filters.
        return 1;
    }

    std::shared_ptr<Focus> m_Focus;
    detail::KeyLatch m_Latch;
    bool m_Acquired = false;
    uint32_t m_Epoch = 0;
};

// The buttons of a game controller in the order the game reads them: the
// face buttons as the pad labels them, then the rest.
constexpr SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
// SDL reports triggers as axes, so they get button numbers of their own, right after the eleven
// entries of kControllerButtons (0 to 10).
constexpr int kLeftTriggerButton = 11;
constexpr int kRightTriggerButton = 12;
// These follow the triggers, from 13 for MISC1 to 18 for the touchpad. Reordering or inserting an
// entry in either table renumbers buttons for the game.
constexpr SDL_GameControllerButton kControllerExtraButtons[] = {
    SDL_CONTROLLER_BUTTON_MISC1,   SDL_CONTROLLER_BUTTON_PADDLE1, SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3, SDL_CONTROLLER_BUTTON_PADDLE4, SDL_CONTROLLER_BUTTON_TOUCHPAD,
};
// A trigger past half way counts as a pressed button.
constexpr Sint16 kTriggerPressed = 16384;

// A stick axis that a D-pad's two buttons push fully one way or the other.
int32_t StickWithPad(Sint16 stick, bool minus, bool plus)
{
    // One pressed direction overrides the stick: left with the stick at 1200 gives -32768.
    // Opposite directions cancel out and the stick's own value counts.
    if (minus != plus)
        return minus ? -32768 : 32767;
    return stick;
}

// An opened controller: a game controller of SDL's database (with its
// joystick) or a plain joystick.
struct OpenedDevice
{
    // When controller is set, this handle belongs to it and must not be closed separately.
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;
};

// Tries the controller database first and falls back to a plain joystick when that fails, so a
// device can come back with a joystick and no controller. The joystick is null only when both ways
// fail. The index is SDL's current device index, which can shift as devices come and go.
OpenedDevice OpenDevice(int index)
{
    OpenedDevice device;
    if (SDL_IsGameController(index))
    {
        device.controller = SDL_GameControllerOpen(index);
        if (device.controller)
            device.joystick = SDL_GameControllerGetJoystick(device.controller);
        else
            rt::PlatformLog("input: game controller %d failed to open as one: %s\n", index, SDL_GetError());
    }
    if (!device.joystick)
        device.joystick = SDL_JoystickOpen(index);
    return device;
}

// Owns the SDL handles of one controller and outlives its unplugging: the GUID, name, ranges and
// dead zones stay here while the handles are closed, so Acquire can find the device again through
// Reopen and carry on with the same settings. The caller must pass an opened joystick, since the
// constructor reads the GUID from it.
class SdlJoystick final : public Joystick
{
public:
    SdlJoystick(std::shared_ptr<Focus> focus, OpenedDevice device, bool haptics)
        : m_Focus(std::move(focus)), m_Joystick(device.joystick), m_Controller(device.controller),
          m_Guid(SDL_JoystickGetGUID(device.joystick)), m_Haptics(haptics)
    {
        TakeName();
        OpenHaptic();
    }

    ~SdlJoystick() override { Close(); }

    Result Acquire() override
    {
        if (!m_Focus->foreground)
            return Result::Failed;
        // The handle may be null after an earlier failed Reopen, or still be open on a device that
        // is gone. Both lead to a new search, so the game can keep calling Acquire until the
        // controller returns.
        if (!m_Joystick || !SDL_JoystickGetAttached(m_Joystick))
        {
            if (!Reopen())
                return Result::Failed;
        }
        if (!m_Acquired || m_Epoch != m_Focus->epoch)
        {
            m_Acquired = true;
            m_Epoch = m_Focus->epoch;
        }
        return Result::Ok;
    }

    void Unacquire() override { m_Acquired = false; }

    Result Read(JoystickState* state) override
    {
        if (!m_Acquired)
            return Result::NotAcquired;
        // Refreshes the attached state as well as the values, so an unplugging is seen in this
        // read and not one read later.
        SDL_JoystickUpdate();
        if (m_Epoch != m_Focus->epoch || !m_Joystick || !SDL_JoystickGetAttached(m_Joystick))
        {
            m_Acquired = false;
            return Result::InputLost;
        }
        // Listed in the order of the Axis enum, which also indexes m_Maps.
        int32_t* const axes[kAxisCount] = {&state->x,  &state->y,  &state->z,          &state->rx,
                                           &state->ry, &state->rz, &state->sliders[0], &state->sliders[1]};
        if (m_Controller)
        {
            ReadController(axes, state);
            return Result::Ok;
        }
        const int axisCount = SDL_JoystickNumAxes(m_Joystick);
        // An axis the device lacks reads 0 whatever its range, while a present axis at rest reads
        // its centre, 32768 with the default range.
        for (int i = 0; i < kAxisCount; ++i)
            *axes[i] = i < axisCount ? detail::MapAxis(m_Maps[i], SDL_JoystickGetAxis(m_Joystick, i)) : 0;
        const int hatCount = SDL_JoystickNumHats(m_Joystick);
        for (int i = 0; i < 4; ++i)
            state->hats[i] =
                i < hatCount ? detail::HatFromSdlBits(SDL_JoystickGetHat(m_Joystick, i)) : kHatCentred;
        const int buttonCount = SDL_JoystickNumButtons(m_Joystick);
        for (int i = 0; i < kJoystickButtonCount; ++i)
            state->buttons[i] = (i < buttonCount && SDL_JoystickGetButton(m_Joystick, i)) ? kDown : 0;
        return Result::Ok;
    }

    bool SetRange(Axis axis, int32_t min, int32_t max) override
    {
        if (min >= max)
            return false;
        // The range is applied in software by MapAxis and never sent to the device, so it holds
        // for the new handle after a reopen too.
        m_Maps[static_cast<int>(axis)].min = min;
        m_Maps[static_cast<int>(axis)].max = max;
        return true;
    }

    bool SetDeadZone(Axis axis, uint32_t zone) override
    {
        if (zone > 10000)
            return false;
        m_Maps[static_cast<int>(axis)].deadZone = zone;
        return true;
    }

    int GetForceFeedbackAxes() override
    {
        if (!m_Haptic || !(SDL_HapticQuery(m_Haptic) & SDL_HAPTIC_CONSTANT))
            return 0;
        // SDL returns a negative number on error, which counts as no axes here.
        return std::max(0, SDL_HapticNumAxes(m_Haptic));
    }

    bool CreateConstantForce(int axes) override
    {
        // Only one effect exists at a time. Releasing it first also means that a failure below
        // leaves none, and StartConstantForce then returns false.
        ReleaseConstantForce();
        if (!m_Haptic || axes < 1)
            return false;
        // The effect is uploaded at level 0 and not run, so nothing is felt until
        // StartConstantForce.
        SDL_HapticEffect effect = MakeEffect(0, 0, 0);
        m_Effect = SDL_HapticNewEffect(m_Haptic, &effect);
        // A negative id is SDL's error value and also this class's mark for no effect, so m_Effect
        // needs no reset here.
        if (m_Effect < 0)
        {
            rt::PlatformLog("input: no constant-force effect: %s\n", SDL_GetError());
            return false;
        }
        // SDL's gain runs from 0 to 100; it is set only on devices that report support for it.
        if (SDL_HapticQuery(m_Haptic) & SDL_HAPTIC_GAIN)
            SDL_HapticSetGain(m_Haptic, 100);
        // Above zero only while an effect exists; Reopen reads it to decide whether to make one on
        // the new handle.
        m_EffectAxes = axes;
        return true;
    }

    bool StartConstantForce(int32_t magnitude, int32_t directionX, int32_t directionY) override
    {
        if (!m_Haptic || m_Effect < 0)
            return false;
        SDL_HapticEffect effect = MakeEffect(magnitude, directionX, directionY);
        // The effect runs only if the update succeeded, so a refused update does not start it with
        // the old force. One iteration is enough because its length is infinite.
        return SDL_HapticUpdateEffect(m_Haptic, m_Effect, &effect) == 0 &&
               SDL_HapticRunEffect(m_Haptic, m_Effect, 1) == 0;
    }

    void StopConstantForce() override
    {
        if (m_Haptic && m_Effect >= 0)
            SDL_HapticStopEffect(m_Haptic, m_Effect);
    }

    void ReleaseConstantForce() override
    {
        // Destroying an effect also stops it. This needs the haptic handle still open, which is
        // why Close calls this method before anything else.
        if (m_Haptic && m_Effect >= 0)
            SDL_HapticDestroyEffect(m_Haptic, m_Effect);
        m_Effect = -1;
        m_EffectAxes = 0;
    }

    const char* GetName() const override { return m_Name.c_str(); }

    bool IsAttached() const override { return m_Joystick && SDL_JoystickGetAttached(m_Joystick); }

private:
    // The pad through its mapping: the left stick or the D-pad on x and y,
    // the triggers on z, the right stick on rx and ry; the buttons in face
    // order (kControllerButtons).
    void ReadController(int32_t* const (&axes)[kAxisCount], JoystickState* state)
    {
        auto axis = [this](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(m_Controller, a); };
        auto button = [this](SDL_GameControllerButton b)
        { return SDL_GameControllerGetButton(m_Controller, b) != 0; };
        const bool up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        const bool down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        const bool left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        const bool right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        const Sint16 leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        const Sint16 rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        // SDL's y axis grows downwards, so up is the minus side. Equal triggers cancel out on z:
        // right full and left released gives 32767, both full gives 0. The three entries not
        // listed are zero, so rz and the sliders read the centre of their ranges.
        const int32_t raw[kAxisCount] = {
            StickWithPad(axis(SDL_CONTROLLER_AXIS_LEFTX), left, right),
            StickWithPad(axis(SDL_CONTROLLER_AXIS_LEFTY), up, down),
            std::clamp(int32_t{rightTrigger} - int32_t{leftTrigger}, -32768, 32767),
            axis(SDL_CONTROLLER_AXIS_RIGHTX),
            axis(SDL_CONTROLLER_AXIS_RIGHTY),
        };
        for (int i = 0; i < kAxisCount; ++i)
            *axes[i] = detail::MapAxis(m_Maps[i], raw[i]);
        // The D-pad feeds the first hat besides x and y: up and right together make 1 | 2 = 3,
        // which reads as 4500.
        state->hats[0] = detail::HatFromSdlBits(
            static_cast<uint8_t>((up ? 1 : 0) | (right ? 2 : 0) | (down ? 4 : 0) | (left ? 8 : 0)));
        state->hats[1] = state->hats[2] = state->hats[3] = kHatCentred;
        // The tables below fill only buttons 0 to 18; the rest must read as up.
        std::memset(state->buttons, 0, sizeof state->buttons);
        int next = 0;
        for (SDL_GameControllerButton b : kControllerButtons)
            state->buttons[next++] = button(b) ? kDown : 0;
        state->buttons[kLeftTriggerButton] = leftTrigger > kTriggerPressed ? kDown : 0;
        state->buttons[kRightTriggerButton] = rightTrigger > kTriggerPressed ? kDown : 0;
        // Skips the two trigger slots just written, so the extra buttons start at 13.
        next = kRightTriggerButton + 1;
        for (SDL_GameControllerButton b : kControllerExtraButtons)
            state->buttons[next++] = button(b) ? kDown : 0;
    }

    void TakeName()
    {
        const char* name = m_Controller ? SDL_GameControllerName(m_Controller) : SDL_JoystickName(m_Joystick);
        // The name is copied because SDL's string goes with the handle, and GetName must still
        // work after Close. Reopen assigns it anew, so a pointer from GetName should not be kept
        // across an acquire.
        m_Name = name ? name : "";
    }

    // An endless constant force; SDL's level is -32767..32767 where ours is
    // -10000..10000. A zero direction points along +x.
    static SDL_HapticEffect MakeEffect(int32_t magnitude, int32_t directionX, int32_t directionY)
    {
        SDL_HapticEffect effect;
        // SDL_HapticEffect is a union with many fields; zeroing it leaves no delay, no envelope
        // and no third direction component.
        std::memset(&effect, 0, sizeof effect);
        effect.type = SDL_HAPTIC_CONSTANT;
        effect.constant.type = SDL_HAPTIC_CONSTANT;
        effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        // A zero vector has no direction, so one is supplied.
        effect.constant.direction.dir[0] = (directionX == 0 && directionY == 0) ? 1 : directionX;
        effect.constant.direction.dir[1] = directionY;
        effect.constant.length = SDL_HAPTIC_INFINITY;
        // Clamping first keeps the product within 32 bits (at most 327,670,000) and the level
        // within Sint16. A magnitude of 5000 gives 16383 and -10000 gives -32767.
        const int32_t clamped = std::clamp(magnitude, -kMaxForce, kMaxForce);
        effect.constant.level = static_cast<Sint16>(clamped * 32767 / kMaxForce);
        return effect;
    }

    void OpenHaptic()
    {
        // SDL_JoystickIsHaptic returns -1 on error, so the result is compared with 1 and not just
        // tested. Without a haptic handle the joystick still works and the force methods report no
        // force feedback.
        if (m_Haptics && m_Joystick && SDL_JoystickIsHaptic(m_Joystick) == 1)
            m_Haptic = SDL_HapticOpenFromJoystick(m_Joystick);
    }

    void Close()
    {
        // The order runs from the inside out: the effect belongs to the haptic handle, and that
        // was opened from the joystick.
        ReleaseConstantForce();
        if (m_Haptic)
            SDL_HapticClose(m_Haptic);
        m_Haptic = nullptr;
        // A game controller closes its joystick with it.
        if (m_Controller)
            SDL_GameControllerClose(m_Controller);
        else if (m_Joystick)
            SDL_JoystickClose(m_Joystick);
        // Null handles make a second Close harmless, as happens when Reopen fails and is tried
        // again or the object is then destroyed.
        m_Controller = nullptr;
        m_Joystick = nullptr;
    }

    // Finds the controller again by its GUID after it was unplugged; the
    // rumble effect is made again on the new handle.
    bool Reopen()
    {
        // Saved now because Close resets m_EffectAxes through ReleaseConstantForce.
        const int axes = m_EffectAxes;
        Close();
        // Lets SDL notice controllers that have arrived, so the list searched below is current.
        SDL_JoystickUpdate();
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
        {
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
            if (std::memcmp(guid.data, m_Guid.data, sizeof guid.data) != 0)
                continue;
            const OpenedDevice device = OpenDevice(i);
            m_Joystick = device.joystick;
            m_Controller = device.controller;
            // A match that will not open does not end the search; a later device with the same
            // GUID is tried too.
            if (!m_Joystick)
                continue;
            TakeName();
            OpenHaptic();
            // The new effect is silent whatever the old one was doing; the game has to call
            // StartConstantForce again.
            if (axes > 0)
                CreateConstantForce(axes);
            rt::PlatformLog("input: joystick \"%s\" is back\n", m_Name.c_str());
            return true;
        }
        return false;
    }

    std::shared_ptr<Focus> m_Focus;
    SDL_Joystick* m_Joystick = nullptr;
    SDL_GameController* m_Controller = nullptr; // null for a plain joystick
    SDL_JoystickGUID m_Guid;
    std::string m_Name;
    bool m_Haptics = false; // the haptic subsystem is up
    SDL_Haptic* m_Haptic = nullptr;
    int m_Effect = -1;
    int m_EffectAxes = 0;
    bool m_Acquired = false;
    uint32_t m_Epoch = 0;
    detail::AxisMap m_Maps[kAxisCount];
};

// Starts the SDL subsystems, creates the devices and keeps the focus they share. Construction
// cannot report an SDL failure, so Start does that work and sets a flag for each part that came
// up; the destructor undoes just those parts.
class SdlSystem final : public System
{
public:
    SdlSystem() : m_Focus(std::make_shared<Focus>()) {}

    ~SdlSystem() override
    {
        // The watch goes first because SDL holds a raw pointer to this object; the subsystems then
        // stop in the reverse order of Start. SDL counts the starts of each subsystem, so one that
        // other code also started stays up.
        if (m_Watching)
            SDL_DelEventWatch(NoteDeviceChange, this);
        if (m_Haptics)
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        if (m_Joysticks)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (m_Events)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    bool Start()
    {
        // Events are the one part that must start. Without controllers or haptics the system still
        // runs, with no joysticks or no rumble.
        m_Events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        if (!m_Events)
        {
            rt::PlatformLog("input: SDL events failed to start: %s\n", SDL_GetError());
            return false;
        }
        // The game controllers bring the joysticks with them.
        m_Joysticks = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!m_Joysticks)
            rt::PlatformLog("input: no joysticks: %s\n", SDL_GetError());
        m_Haptics = m_Joysticks && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (m_Joysticks && !m_Haptics)
            rt::PlatformLog("input: no force feedback: %s\n", SDL_GetError());
        if (m_Joysticks)
        {
            SDL_AddEventWatch(NoteDeviceChange, this);
            m_Watching = true;
            // Those attached now are news to the game too.
            m_DevicesChanged = true;
        }
        return true;
    }

    std::unique_ptr<Keyboard> CreateKeyboard() override { return std::make_unique<SdlKeyboard>(m_Focus); }

    // SDL_NumJoysticks is negative on error, which is treated as no joysticks.
    int GetJoystickCount() override { return m_Joysticks ? std::max(0, SDL_NumJoysticks()) : 0; }

    std::unique_ptr<Joystick> CreateJoystick(int index) override
    {
        if (!m_Joysticks || index < 0 || index >= GetJoystickCount())
            return nullptr;
        const OpenedDevice device = OpenDevice(index);
        if (!device.joystick)
        {
            rt::PlatformLog("input: joystick %d failed to open: %s\n", index, SDL_GetError());
            return nullptr;
        }
        return std::make_unique<SdlJoystick>(m_Focus, device, m_Haptics);
    }

    // The devices' events come in as SDL pumps its events (the keyboard's
    // read and the window's event pump do).
    bool TakeDevicesChanged() override { return m_DevicesChanged.exchange(false, std::memory_order_relaxed); }

    void SetForeground(bool active) override
    {
        // Only a real loss advances the epoch, so repeated calls with false count once. Regaining
        // the focus leaves the epoch alone, and devices therefore stay lost until they are
        // acquired again.
        if (!active && m_Focus->foreground)
            ++m_Focus->epoch;
        m_Focus->foreground = active;
    }

private:
    // SDL calls this for every event as it enters the queue, whoever takes
    // it out later.
    static int NoteDeviceChange(void* user, SDL_Event* event)
    {
        // Several changes between two calls of TakeDevicesChanged merge into one report.
        if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED)
            static_cast<SdlSystem*>(user)->m_DevicesChanged.store(true, std::memory_order_relaxed);
        return 1;
    }

    std::shared_ptr<Focus> m_Focus;
    // These flags record what Start brought up and the destructor has to take down.
    bool m_Events = false;
    bool m_Joysticks = false;
    bool m_Haptics = false;
    bool m_Watching = false;
    // Atomic because SDL can run an event watch on whichever thread adds the event.
    std::atomic<bool> m_DevicesChanged{false};
};

} // namespace

std::unique_ptr<System> CreateSdlSystem()
{
    // When Start fails, destroying the object on return cleans up whatever had started.
    auto system = std::make_unique<SdlSystem>();
    if (!system->Start())
        return nullptr;
    return system;
}

} // namespace input
