/*
 * Simulates the input system in memory, with no hardware or window behind it. Tests change keys,
 * focus and controllers on FakeSystem, and the keyboard and joysticks it creates read that same
 * state through references. What the game sets on a joystick is written back to the shared device
 * record, where a test can inspect it. Losing the focus or unplugging a controller marks the loss,
 * the next read reports it once, and the device must then be acquired again.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/input/axis_map.h"
#include "platform/input/key_latch.h"

namespace input
{

class FakeSystem::FakeKeyboard final : public Keyboard
{
public:
    explicit FakeKeyboard(FakeSystem& system) : m_System(system) {}
    // The acquired flag lives in the system, so it has to be cleared here or it would outlast the
    // keyboard.
    ~FakeKeyboard() override { m_System.m_KeyboardAcquired = false; }

    Result Acquire() override
    {
        if (!m_System.m_Foreground)
            return Result::Failed;
        m_System.m_KeyboardAcquired = true;
        m_System.m_KeyboardLost = false;
        return Result::Ok;
    }

    void Unacquire() override { m_System.m_KeyboardAcquired = false; }

    Result Read(uint8_t (&keys)[kKeyCount]) override
    {
        // The loss is tested before the acquired flag because SetForeground clears that flag at
        // the same moment; the other order would answer NotAcquired and hide the loss. A second
        // read without an acquire then gets NotAcquired.
        if (m_System.m_KeyboardLost)
        {
            m_System.m_KeyboardLost = false;
            return Result::InputLost;
        }
        if (!m_System.m_KeyboardAcquired)
            return Result::NotAcquired;
        // The copy must come before the latch, which only adds keys; copying afterwards would wipe
        // out a key tapped between two reads.
        std::memcpy(keys, m_System.m_Keys, sizeof keys);
        m_System.m_Latch->Apply(keys);
        return Result::Ok;
    }

private:
    FakeSystem& m_System;
};

class FakeSystem::FakeJoystick final : public Joystick
{
public:
    FakeJoystick(FakeSystem& system, FakeJoystickDevice& device) : m_System(system), m_Device(device)
    {
        // Publishes the default maps, so the device record shows 0..65535 and no dead zone even
        // before the game sets anything.
        for (int i = 0; i < kAxisCount; ++i)
        {
            m_Device.rangeMin[i] = m_Maps[i].min;
            m_Device.rangeMax[i] = m_Maps[i].max;
            m_Device.deadZone[i] = m_Maps[i].deadZone;
        }
    }

    ~FakeJoystick() override
    {
        // The device record outlives this object, so the effect and the acquired flag are reset in
        // it for the next joystick opened on the same device.
        ReleaseConstantForce();
        m_Device.acquired = false;
    }

    Result Acquire() override
    {
        if (!m_System.m_Foreground || !m_Device.attached)
            return Result::Failed;
        m_Device.acquired = true;
        m_Device.inputLost = false;
        return Result::Ok;
    }

    void Unacquire() override { m_Device.acquired = false; }

    Result Read(JoystickState* state) override
    {
        // Unplug only clears the attached flag. The loss is worked out here, and only for a device
        // that was acquired; one that was not gives NotAcquired.
        if (!m_Device.attached && m_Device.acquired)
        {
            m_Device.acquired = false;
            m_Device.inputLost = true;
        }
        if (m_Device.inputLost)
        {
            m_Device.inputLost = false;
            return Result::InputLost;
        }
        if (!m_Device.acquired)
            return Result::NotAcquired;
        // The order is that of the Axis enum, so one index serves this table, the maps and the raw
        // axes.
        int32_t* const axes[kAxisCount] = {&state->x,  &state->y,  &state->z,          &state->rx,
                                           &state->ry, &state->rz, &state->sliders[0], &state->sliders[1]};
        for (int i = 0; i < kAxisCount; ++i)
            *axes[i] = detail::MapAxis(m_Maps[i], m_Device.rawAxes[i]);
        std::copy(std::begin(m_Device.hats), std::end(m_Device.hats), state->hats);
        for (int i = 0; i < kJoystickButtonCount; ++i)
            state->buttons[i] = m_Device.buttons[i] ? kDown : 0;
        return Result::Ok;
    }

    bool SetRange(Axis axis, int32_t min, int32_t max) override
    {
        if (m_Device.failSetRange || min >= max)
            return false;
        const int i = static_cast<int>(axis);
        // The map drives Read while the device copy is for tests to look at, so both must change
        // together.
        m_Maps[i].min = m_Device.rangeMin[i] = min;
        m_Maps[i].max = m_Device.rangeMax[i] = max;
        return true;
    }

    bool SetDeadZone(Axis axis, uint32_t zone) override
    {
        if (m_Device.failSetDeadZone || zone > 10000)
            return false;
        const int i = static_cast<int>(axis);
        m_Maps[i].deadZone = m_Device.deadZone[i] = zone;
        return true;
    }

    int GetForceFeedbackAxes() override { return m_Device.forceFeedbackAxes; }

    bool CreateConstantForce(int axes) override
    {
        // The old effect goes first, so a refused request leaves the device with no effect at all.
        ReleaseConstantForce();
        if (m_Device.forceFeedbackAxes < 1 || axes < 1 || axes > m_Device.forceFeedbackAxes)
            return false;
        m_Device.effectCreated = true;
        m_Device.effectAxes = axes;
        m_Device.effectMagnitude = 0;
        m_Device.effectDirection[0] = m_Device.effectDirection[1] = 0;
        return true;
    }

    bool StartConstantForce(int32_t magnitude, int32_t directionX, int32_t directionY) override
    {
        if (!m_Device.effectCreated || !m_Device.attached)
            return false;
        // A magnitude of 12000 is recorded as 10000.
        m_Device.effectMagnitude = std::clamp(magnitude, -kMaxForce, kMaxForce);
        m_Device.effectDirection[0] = directionX;
        m_Device.effectDirection[1] = directionY;
        m_Device.effectRunning = true;
        // Counts restarts of an effect that is already running as well as first starts.
        ++m_Device.effectStarts;
        return true;
    }

    void StopConstantForce() override { m_Device.effectRunning = false; }

    const char* GetName() const override { return m_Device.name.c_str(); }
    bool IsAttached() const override { return m_Device.attached; }

    void ReleaseConstantForce() override
    {
        m_Device.effectCreated = false;
        m_Device.effectRunning = false;
        m_Device.effectAxes = 0;
    }

private:
    FakeSystem& m_System;
    FakeJoystickDevice& m_Device;
    detail::AxisMap m_Maps[kAxisCount];
};

FakeSystem::FakeSystem() : m_Latch(std::make_unique<detail::KeyLatch>()) {}
FakeSystem::~FakeSystem() = default;

void FakeSystem::SetKey(uint8_t code, bool down)
{
    m_Keys[code] = down ? kDown : 0;
    // A press while the window is inactive is not latched, but the key stays down in m_Keys and
    // shows once the keyboard is acquired again, if it is still held.
    if (down && m_Foreground)
        m_Latch->Press(code);
}

std::unique_ptr<Keyboard> FakeSystem::CreateKeyboard()
{
    if (m_FailKeyboard)
        return nullptr;
    return std::make_unique<FakeKeyboard>(*this);
}

int FakeSystem::GetJoystickCount()
{
    return static_cast<int>(std::count_if(m_Joysticks.begin(), m_Joysticks.end(),
                                          [](const auto& device) { return device->attached; }));
}

std::unique_ptr<Joystick> FakeSystem::CreateJoystick(int index)
{
    // Index among the attached controllers, as an enumeration sees them.
    for (auto& device : m_Joysticks)
    {
        // Unplugged devices do not use up an index: with the second of three unplugged, index 1
        // opens the third.
        if (!device->attached)
            continue;
        if (index-- == 0)
            return device->failCreate ? nullptr : std::make_unique<FakeJoystick>(*this, *device);
    }
    return nullptr;
}

void FakeSystem::SetForeground(bool active)
{
    // Only the step from active to inactive counts as a loss; repeating false changes nothing.
    if (!active && m_Foreground)
    {
        // Taps from before the loss must not show up in the first read after the focus returns.
        m_Latch->Clear();
        if (m_KeyboardAcquired)
            m_KeyboardLost = true;
        m_KeyboardAcquired = false;
        for (auto& device : m_Joysticks)
        {
            if (device->acquired)
                device->inputLost = true;
            device->acquired = false;
        }
    }
    m_Foreground = active;
}

void FakeSystem::ReleaseAllKeys()
{
    // Latched presses stay, so a key pressed since the last read still reads as down once.
    std::memset(m_Keys, 0, sizeof m_Keys);
}

FakeSystem::FakeJoystickDevice& FakeSystem::AddJoystick(const char* name)
{
    // Each device has its own allocation, so references to it stay valid when the vector grows.
    m_Joysticks.push_back(std::make_unique<FakeJoystickDevice>());
    m_Joysticks.back()->name = name ? name : "";
    m_DevicesChanged = true;
    return *m_Joysticks.back();
}

void FakeSystem::Unplug(int index)
{
    // This index counts the unplugged devices too, unlike the one CreateJoystick takes.
    m_Joysticks[index]->attached = false;
    m_DevicesChanged = true;
}

void FakeSystem::Replug(int index)
{
    m_Joysticks[index]->attached = true;
    m_DevicesChanged = true;
}

bool FakeSystem::TakeDevicesChanged()
{
    return std::exchange(m_DevicesChanged, false);
}

} // namespace input
