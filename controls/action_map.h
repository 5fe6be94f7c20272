// CActionMap: a player's 14 actions, each the summed pressure of up to three
// pad inputs, sampled once per input step with the value of the previous
// sample. A preset layout 0..3 chooses the inputs of actions 4 to 7.
#pragma once

#include <cstdint>

class CPSXPad;

inline constexpr int ACTION_COUNT = 14;

class CActionMap
{
public:
    // Input codes: 0 none; 1 up, 2 down, 3 left, 4 right, 5 pressure 0x80,
    // 6 0x40, 7 0x100, 8 0x200, 9 0x400, 10 0x800, 11 0x1000, 12 0x2000.
    CActionMap();

    // Sets the inputs of actions 0..11 (values stay); a layout other than 1, 2
    // or 3 is layout 0.
    void SetLayout(int32_t layout);
    void SetInputs(int32_t action, int32_t a, int32_t b, int32_t c);
    // Every action: previous value = value, value = the sum of its inputs'
    // pressures, held at 255 (two held inputs never wrap round to a release).
    // No pad reads 0.
    void Update(const CPSXPad* pad);
    void UpdateAction(int32_t action, const CPSXPad* pad);
    // The pressure of an input code; 0 for other codes or no pad.
    static int32_t ReadInput(const CPSXPad* pad, int32_t code);

    uint8_t GetValue(int32_t action) const { return IsValid(action) ? m_Actions[action].m_Value : 0; }
    uint8_t GetPreviousValue(int32_t action) const
    {
        return IsValid(action) ? m_Actions[action].m_PreviousValue : 0;
    }

private:
    struct CAction
    {
        int32_t m_Inputs[3] = {};
        uint8_t m_Value = 0;
        uint8_t m_PreviousValue = 0;
    };

    static bool IsValid(int32_t action) { return action >= 0 && action < ACTION_COUNT; }

    CAction m_Actions[ACTION_COUNT];
};
