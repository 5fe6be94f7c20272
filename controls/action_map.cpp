/*
 * Turns pad pressures into action values. SetLayout fills the input table from a preset, and each
 * Update then moves every action's value to its previous value and sums its inputs afresh. It
 * should run once per input step, since a second run would overwrite the previous sample that
 * callers compare against.
 */
#include "controls/action_map.h"

#include <algorithm>

#include "controls/psx_pad.h"

namespace
{

// Up to three input codes; those not listed are 0, which UpdateAction skips.
struct CLayoutInputs
{
    int32_t m_Inputs[3];
};

// Inputs of actions 0..11 per layout; actions 12 and 13 have none.
constexpr CLayoutInputs kLayouts[4][12] = {
    {{1}, {2}, {3}, {4}, {5, 11}, {6}, {8}, {7}, {1}, {2}, {3}, {4}},
    {{1}, {2}, {3}, {4}, {7, 11, 9}, {8}, {6}, {5}, {1}, {2}, {3}, {4}},
    {{1}, {2}, {3}, {4}, {6}, {5}, {8, 11}, {7, 12}, {1}, {2}, {3}, {4}},
    {{1}, {2}, {3}, {4}, {11, 8, 7}, {9}, {12}, {10}, {1}, {2}, {3}, {4}},
};

} // namespace

CActionMap::CActionMap()
{
    SetLayout(0);
}

void CActionMap::SetLayout(int32_t layout)
{
    if (layout < 1 || layout > 3)
        layout = 0;
    for (int action = 0; action < 12; ++action)
    {
        const int32_t* inputs = kLayouts[layout][action].m_Inputs;
        SetInputs(action, inputs[0], inputs[1], inputs[2]);
    }
}

void CActionMap::SetInputs(int32_t action, int32_t a, int32_t b, int32_t c)
{
    if (!IsValid(action))
        return;
    m_Actions[action].m_Inputs[0] = a;
    m_Actions[action].m_Inputs[1] = b;
    m_Actions[action].m_Inputs[2] = c;
}

void CActionMap::Update(const CPSXPad* pad)
{
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
        UpdateAction(action, pad);
}

void CActionMap::UpdateAction(int32_t action, const CPSXPad* pad)
{
    if (!IsValid(action))
        return;
    CAction& a = m_Actions[action];
    a.m_PreviousValue = a.m_Value;
    int32_t sum = 0;
    for (int32_t input : a.m_Inputs)
        if (input != 0)
            sum += ReadInput(pad, input);
    // Capped before the cast: inputs of 200 and 100 give 255, where the bare sum of 300 would be
    // stored as 44.
    a.m_Value = static_cast<uint8_t>(std::min(sum, 255));
}

int32_t CActionMap::ReadInput(const CPSXPad* pad, int32_t code)
{
    if (!pad)
        return 0;
    switch (code)
    {
    case 1:
        return pad->GetPressureUp();
    case 2:
        return pad->GetPressureDown();
    case 3:
        return pad->GetPressureLeft();
    case 4:
        return pad->GetPressureRight();
    // Codes 5 and 6 run against the order of the masks, 0x80 before 0x40; kLayouts relies on this.
    case 5:
        return pad->GetPressure0080();
    case 6:
        return pad->GetPressure0040();
    case 7:
        return pad->GetPressure0100();
    case 8:
        return pad->GetPressure0200();
    case 9:
        return pad->GetPressure0400();
    case 10:
        return pad->GetPressure0800();
    case 11:
        return pad->GetPressure1000();
    case 12:
        return pad->GetPressure2000();
    default:
        return 0;
    }
}
