// The start screen (CUSTOM1): players join and choose their places, the
// computers fill the layout, and the line-up goes to the game.
#include <gtest/gtest.h>

#include <string>

#include "frontend/join_screen.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

std::string JoinPage()
{
    std::string script;
    for (const char* define : {"STARTNO", "STARTSING1P", "STARTSING2P", "STARTDOUB1P", "STARTDOUB2PT",
                               "STARTDOUB2P", "STARTDOUB3P", "STARTDOUB4P"})
        script += std::string("SDEFINE ") + define + ", \"" + define + " text\"\n";
    script += "MENU STARTSCREEN\n";
    for (const char* name : {"CAPTION1P", "CAPTION2P", "CAPTION3P", "CAPTION4P", "CAPTIONCOM1", "CAPTIONCOM2",
                             "CAPTIONCOM3", "STARTTEXT"})
        script += std::string("OBJECT TEXT ") + name + "\nEND\n";
    for (int place = 1; place <= 4; ++place)
    {
        const std::string n = std::to_string(place);
        script += "OBJECT TEXT FRAME" + n + "A\nEND\nOBJECT TEXT FRAME" + n + "B\nEND\n";
        script += "OBJECT TEXT SELECT" + n + "\nEND\nOBJECT TEXT SELTEXT" + n + "\nEND\n";
    }
    script += "OBJECT CUSTOM1 JOIN\nEND\nONMENUENTER\nACTIVATE JOIN\nEND\nEND\n"
              "MENU PLAYERSELECTSINGLES\nEND\nMENU PLAYERSELECTDOUBLES\nEND\nMENU MAINMENU\nEND\n";
    return script;
}

class JoinScreenTest : public CCustomScreenTest
{
protected:
    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        Enter(JoinPage(), "STARTSCREEN");
        m_Screen = static_cast<CJoinScreen*>(Custom("JOIN")->GetScreen());
        ASSERT_NE(m_Screen, nullptr);
        Frame();
    }
    JoinToken* Token(int32_t i) { return m_Screen->Token(i); }
    // The places of the seven tokens.
    std::array<int32_t, 7> Places()
    {
        std::array<int32_t, 7> places = {};
        for (int32_t i = 0; i < 7; ++i)
            places[static_cast<size_t>(i)] = Token(i) ? Token(i)->place : 0;
        return places;
    }
    CMenuCustom* Join() { return Custom("JOIN"); }

    CJoinScreen* m_Screen = nullptr;
};

using PlaceList = std::array<int32_t, 7>;
using Pads = std::array<int16_t, 4>;

TEST_F(JoinScreenTest, OnePadPlacesTheFirstHumanOnPlaceOneAgainstAComputerOnFour)
{
    EXPECT_EQ(Places(), (PlaceList{1, -2, -3, -4, 4, -10, -10}));
    EXPECT_EQ(Token(0)->pad, 0);
    EXPECT_EQ(TextOf("STARTTEXT"), "STARTSING1P text");
    EXPECT_EQ(m_Screen->teamMode, 1);
    EXPECT_EQ(m_Services.m_Pads, (Pads{0, -1, -1, -1}));
    EXPECT_EQ(m_Services.m_Slots, (Pads{0, 3, -11, -11}));
    // Only the first human caption shows with one pad; the computer's shows.
    EXPECT_TRUE(Visible("CAPTION1P"));
    EXPECT_FALSE(Visible("CAPTION2P"));
    EXPECT_TRUE(Visible("CAPTIONCOM1"));
    // The unlocked human's place is highlighted with the pulse.
    EXPECT_TRUE(Visible("SELECT1"));
    EXPECT_FALSE(Visible("SELECT4"));
    EXPECT_EQ(Object("SELTEXT1")->m_Alpha[0], 255);
    // The caption eases toward its place: an eighth across, a tenth down.
    JoinToken* human = Token(0);
    human->x = 446.0f;
    human->y = 472.0f;
    Frame();
    EXPECT_FLOAT_EQ(human->x, 446.0f - 160.0f / 8.0f);
    EXPECT_FLOAT_EQ(human->y, 472.0f - 100.0f / 10.0f);
    EXPECT_FLOAT_EQ(Object("CAPTION1P")->m_X, human->x);
}

TEST_F(JoinScreenTest, MovingToPlaceTwoGivesAComputerPartnerAndTwoComputerOpponents)
{
    Join()->OnLeft();
    EXPECT_EQ(m_Services.m_Samples, (std::vector<int32_t>{CLICK_UP_LEFT}));
    Frame();
    EXPECT_EQ(Places(), (PlaceList{2, -2, -3, -4, 1, 4, 3}));
    EXPECT_EQ(TextOf("STARTTEXT"), "STARTDOUB1P text");
    EXPECT_EQ(m_Screen->teamMode, 2);
    EXPECT_EQ(m_Services.m_Pads, (Pads{0, -1, -1, -1}));
    EXPECT_EQ(m_Services.m_Slots, (Pads{1, 0, 3, 2}));
    // Up from 2 tries 4 first; the computer there takes place 2.
    Join()->OnUp();
    Frame();
    EXPECT_EQ(Token(0)->place, 4);
    EXPECT_EQ(TextOf("STARTTEXT"), "STARTSING1P text");
    EXPECT_EQ(Places(), (PlaceList{4, -2, -3, -4, 1, -10, -10}));
}

TEST_F(JoinScreenTest, LockedTokensBlockAMoveWhichTriesItsNextTarget)
{
    m_Services.m_TotalPads = 2;
    Join()->OnActivate();
    Frame();
    EXPECT_TRUE(Visible("CAPTION2P"));
    // Up from 1 to 4 (the computer there takes 1), then lock it.
    Join()->OnUp();
    Frame();
    Join()->OnSelect();
    ASSERT_EQ(Token(0)->place, 4);
    EXPECT_TRUE(Token(0)->locked);
    EXPECT_FALSE(Visible("FRAME4A"));
    // A second pad joins on the first free place of 1, 4, 2, 3.
    gc_Frontend.SetEventPad(1);
    Join()->OnSpareEvent();
    Frame();
    ASSERT_EQ(Token(1)->place, 2);
    EXPECT_EQ(Token(1)->pad, 1);
    // Its partner and the other side's: place 3 for human 1, 1 for human 2.
    EXPECT_EQ(Token(4)->place, 3);
    EXPECT_EQ(Token(5)->place, 1);
    EXPECT_EQ(TextOf("STARTTEXT"), "STARTDOUB2P text");
    // Up from 2 tries 4 (locked), then 3, where the computer gives way.
    Join()->OnUp();
    EXPECT_EQ(Token(1)->place, 3);
    EXPECT_EQ(Token(4)->place, 2);
    // Down from 3 tries 1 (a computer: free) first.
    Join()->OnDown();
    EXPECT_EQ(Token(1)->place, 1);
    // The locked human neither moves nor goes back.
    gc_Frontend.SetEventPad(0);
    Join()->OnLeft();
    Join()->OnCircle();
    EXPECT_EQ(Token(0)->place, 4);
    EXPECT_EQ(Token(0)->pad, 0);
}

TEST_F(JoinScreenTest, BackFromAnUnlockedTokenSendsItHome)
{
    Join()->OnCircle();
    Frame();
    EXPECT_EQ(Token(0)->place, -1);
    EXPECT_EQ(Token(0)->pad, -1);
    EXPECT_EQ(Places(), (PlaceList{-1, -2, -3, -4, -10, -10, -10}));
    EXPECT_EQ(TextOf("STARTTEXT"), "STARTNO text");
    EXPECT_EQ(m_Screen->teamMode, 0);
    EXPECT_EQ(m_Services.m_Samples.back(), CLICK_CONFIRM);
    // No token answers the pad any more.
    Join()->OnUp();
    EXPECT_EQ(Token(0)->place, -1);
}

TEST_F(JoinScreenTest, ConfirmingLocksTheComputersAndLeavesAfterThirtyFiveFrames)
{
    Join()->OnSelect();
    Frame();
    EXPECT_TRUE(Token(4)->locked);
    EXPECT_FLOAT_EQ(Token(4)->targetX, 182.0f); // place 4's locked position
    EXPECT_FALSE(Visible("FRAME1A"));
    EXPECT_FALSE(Visible("SELECT1"));
    EXPECT_EQ(Join()->leaveCountdown, 34);
    Frame(33);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "STARTSCREEN");
    Frame();
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "PLAYERSELECTSINGLES");
    // Singles swaps nothing.
    EXPECT_EQ(m_Services.m_Slots, (Pads{0, 3, -11, -11}));
}

// A side with one human and a human on place 2 or 3 swaps its two places
// when its own random bit is odd (side A draws first, then side B); the
// handed-over slots follow: whichever game players stand on the side's two
// slots exchange them.
TEST_F(JoinScreenTest, PartnersSwapByTheirSidesRandomBit)
{
    const struct
    {
        const char* m_Moves; // from place 1: L left, R right
        int m_Draw;          // the side's bit: the first or the second draw
        int32_t m_Place;     // the human's place, and after a swap
        int32_t m_Swapped;
        int m_Partner;   // the token beside the human
        int m_Others[2]; // the other side's tokens, which never move
        int32_t m_OtherPlaces[2];
        Pads m_Kept;
        Pads m_SwappedSlots;
    } cases[] = {
        // Human on 2: computers on 1 (its partner), 4 and 3.
        {"L", 0, 2, 1, 4, {5, 6}, {4, 3}, {1, 0, 3, 2}, {0, 1, 3, 2}},
        // Human on 3: computers on 4 (its partner), 1 and 2.
        {"LR", 1, 3, 4, 4, {5, 6}, {1, 2}, {2, 3, 0, 1}, {3, 2, 0, 1}},
    };
    for (const auto& c : cases)
    {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
        {
            SCOPED_TRACE(std::string(c.m_Moves) + " seed " + std::to_string(seed));
            Join()->OnActivate();
            Frame();
            for (const char* move = c.m_Moves; *move; ++move)
            {
                if (*move == 'L')
                    Join()->OnLeft();
                else
                    Join()->OnRight();
                Frame();
            }
            ASSERT_EQ(Token(0)->place, c.m_Place);
            Join()->OnSelect();
            // The confirming frame draws the two bits before anything else.
            rt::SeedRand(seed);
            const bool bits[2] = {(rt::Rand() & 1) != 0, (rt::Rand() & 1) != 0};
            const bool swap = bits[c.m_Draw];
            rt::SeedRand(seed);
            Frame();
            EXPECT_EQ(Token(0)->place, swap ? c.m_Swapped : c.m_Place);
            EXPECT_EQ(Token(c.m_Partner)->place, swap ? c.m_Place : c.m_Swapped);
            EXPECT_EQ(Token(c.m_Others[0])->place, c.m_OtherPlaces[0]);
            EXPECT_EQ(Token(c.m_Others[1])->place, c.m_OtherPlaces[1]);
            EXPECT_EQ(m_Services.m_Pads, (Pads{0, -1, -1, -1}));
            EXPECT_EQ(m_Services.m_Slots, swap ? c.m_SwappedSlots : c.m_Kept);
        }
    }
}

TEST_F(JoinScreenTest, NoPadOpensTheMainMenu)
{
    m_Services.m_TotalPads = 0;
    Frame();
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "MAINMENU");
}

} // namespace
