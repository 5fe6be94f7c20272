/*
 * Checks how CActionMap turns a pad's pressures into action values. Keys go into the fake
 * keyboard, a poll and a Read carry them into the pad, and Update then sums the pressures of the
 * inputs bound to an action. Results depend on how many Read calls came before, so the tests count
 * frames and expect exact numbers. The map keeps a current and a previous value per action.
 */
#include "controls/action_map.h"

#include <gtest/gtest.h>

#include "controls/psx_pad.h"
#include "tests/controls/input_fixture.h"

namespace
{

// Drives a pad's pressures through the fake keyboard: each binding's key held
// for n frames gives 16 n (at most 255).
class CActionMapTest : public CFakeInputFixture
{
protected:
    void SetUp() override
    {
        // The base call comes first: it installs the fake input system and opens the keyboard that
        // Poll feeds.
        CFakeInputFixture::SetUp();
        m_Pad.SetDefaultBindings(0, false);
    }

    // Polls and reads once per frame, since a pressure moves one step per Read. Poll lifts the
    // keys that are not listed, so a key held by an earlier call starts to fall.
    void Hold(std::initializer_list<uint8_t> keys, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Poll(keys);
            m_Pad.Read();
        }
    }

    CPSXPad m_Pad;
    CActionMap m_Map;
};

// Player-1 keys: up arrow drives Up, Z 0x40, X 0x80, C 0x100, Enter 0x200,
// Delete 0x400.
TEST_F(CActionMapTest, EachLayoutMapsItsInputs)
{
    const struct
    {
        int32_t layout;
        uint8_t key;
        int values[14]; // in units of the key's pressure
    } cases[] = {
        {0, input::kKeyUp, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {0, input::kKeyX, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},      // 0x80
        {0, input::kKeyZ, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},      // 0x40
        {0, input::kKeyReturn, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}}, // 0x200
        {0, input::kKeyC, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},      // 0x100
        {1, input::kKeyC, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, input::kKeyDelete, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, // 0x400
        {1, input::kKeyReturn, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, input::kKeyZ, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {1, input::kKeyX, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {2, input::kKeyZ, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, input::kKeyX, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, input::kKeyReturn, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {2, input::kKeyC, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {3, input::kKeyReturn, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {3, input::kKeyC, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {3, input::kKeyDelete, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {3, input::kKeyLeft, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {7, input::kKeyX, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, // any other layout is 0
        {-1, input::kKeyDown, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // A pad of its own starts from zero pressure, so nothing left from the previous case adds
        // to the values.
        CPSXPad pad;
        pad.SetDefaultBindings(0, false);
        // Five frames of 16 give 80, low enough that the limit of 255 cannot hide an input counted
        // twice.
        for (int frame = 0; frame < 5; ++frame)
        {
            Poll({c.key});
            pad.Read();
        }
        CActionMap map;
        map.SetLayout(c.layout);
        map.Update(&pad);
        for (int action = 0; action < ACTION_COUNT; ++action)
            EXPECT_EQ(map.GetValue(action), c.values[action] * 80)
                << "layout " << c.layout << " key " << int{c.key} << " action " << action;
    }
}

TEST_F(CActionMapTest, SummedPressuresHoldAt255)
{
    m_Map.SetLayout(1);                          // action 4 is 0x100 + 0x1000 + 0x400
    Hold({input::kKeyC, input::kKeyDelete}, 13); // 208 each
    // The two keys add up to 208 + 208 = 416, which is cut to 255.
    m_Map.Update(&m_Pad);
    EXPECT_EQ(m_Map.GetValue(4), 255);
    Hold({input::kKeyC}, 0);
    Hold({input::kKeyC, input::kKeyDelete}, 3); // 255 each
    m_Map.Update(&m_Pad);
    EXPECT_EQ(m_Map.GetValue(4), 255);
}

TEST_F(CActionMapTest, UpdateKeepsThePreviousValue)
{
    m_Map.Update(&m_Pad);
    Hold({input::kKeyUp}, 1);
    m_Map.Update(&m_Pad);
    EXPECT_EQ(m_Map.GetValue(0), 16);
    EXPECT_EQ(m_Map.GetPreviousValue(0), 0);
    Hold({input::kKeyUp}, 1);
    // Only action 0 moves on, from 16 to 32. Action 8 is fed by the same key but keeps the 16 of
    // the last full Update.
    m_Map.UpdateAction(0, &m_Pad);
    EXPECT_EQ(m_Map.GetValue(0), 32);
    EXPECT_EQ(m_Map.GetPreviousValue(0), 16);
    EXPECT_EQ(m_Map.GetValue(8), 16); // not updated by UpdateAction(0)
}

TEST_F(CActionMapTest, NoPadAndUnknownCodesReadZero)
{
    Hold({input::kKeyUp}, 3);
    m_Map.Update(&m_Pad);
    // A null pad reads as zero, yet the current value still moves to the previous one, so the 48
    // is kept there.
    m_Map.Update(nullptr);
    EXPECT_EQ(m_Map.GetValue(0), 0);
    EXPECT_EQ(m_Map.GetPreviousValue(0), 48);
    EXPECT_EQ(CActionMap::ReadInput(&m_Pad, 1), 48);
    for (int32_t code : {0, 13, -1})
        EXPECT_EQ(CActionMap::ReadInput(&m_Pad, code), 0);
    // An input named twice is added twice, 48 + 48 = 96, and code 0 adds nothing.
    m_Map.SetInputs(12, 1, 1, 0);
    m_Map.Update(&m_Pad);
    EXPECT_EQ(m_Map.GetValue(12), 96);
    EXPECT_EQ(m_Map.GetValue(14), 0);
    m_Map.SetInputs(14, 1, 1, 1); // ignored
}

} // namespace
