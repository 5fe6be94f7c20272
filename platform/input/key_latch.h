// Private to platform/input: the keys that went down since the keyboard was
// last read, so that a key pressed and released between two reads still
// reads as down once. Presses may be noted from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/input/input.h"

namespace input::detail
{

class KeyLatch
{
public:
    void Press(uint8_t code) { m_Pressed[code].store(true, std::memory_order_relaxed); }
    // Marks every key pressed since the last call down in `keys` and
    // forgets the presses.
    void Apply(uint8_t (&keys)[kKeyCount])
    {
        for (int code = 0; code < kKeyCount; ++code)
        {
            if (m_Pressed[code].exchange(false, std::memory_order_relaxed))
                keys[code] = kDown;
        }
    }
    void Clear()
    {
        for (std::atomic<bool>& pressed : m_Pressed)
            pressed.store(false, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> m_Pressed[kKeyCount] = {};
};

} // namespace input::detail
