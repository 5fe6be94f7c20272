// The credits roll (CUSTOM10), the season calendar (CUSTOM5) and the quick
// match's line-up (CUSTOM14) on pages of a test archive.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "app/credits.h"
#include "frontend/other_screens.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

using OtherScreensTest = CCustomScreenTest;

// A row fades in over the top 128 units and out from 350 down.
TEST(CreditsRollTest, RowsFadeInAtTheTopAndOutAtTheBottom)
{
    const struct
    {
        float y;
        int alpha;
    } cases[] = {{-22.0f, 0},   {0.0f, 0},     {0.5f, 1},     {10.0f, 20}, {127.9f, 255}, {128.0f, 255},
                 {350.0f, 255}, {351.0f, 254}, {414.0f, 128}, {477.0f, 2}, {478.0f, 0},   {600.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CreditsRowAlpha(c.y), c.alpha) << c.y;
}

// The roll moves half a unit a frame, a row every 44 frames, and starts
// again once its first line passes the line count plus 25; activation
// restarts it; every button leaves for the main page.
TEST_F(OtherScreensTest, TheCreditsRollWrapsAfterTheLastLineAndAnyButtonLeaves)
{
    Enter("MENU CREDITS\nOBJECT CUSTOM10 ROLL\nEND\nOBJECT TEXT DUMMY\nEND\nEND\nMENU MAINMENU\nEND\n",
          "CREDITS");
    CMenuCustom* roll = Custom("ROLL");
    roll->OnActivate();
    EXPECT_EQ(GetCreditsFirstLine(), 0);
    for (int i = 0; i < 44; ++i)
        roll->Render();
    EXPECT_EQ(GetCreditsFirstLine(), 1);
    EXPECT_EQ(GetCreditsScroll(), 0.0f);
    const int32_t count = GetCreditsLineCount();
    ASSERT_EQ(count, 328);
    for (int i = 0; i < 44 * (count + 25 - 1); ++i)
        roll->Render();
    EXPECT_EQ(GetCreditsFirstLine(), count + 25);
    for (int i = 0; i < 44; ++i)
        roll->Render();
    EXPECT_EQ(GetCreditsFirstLine(), 0) << "after the first line passed 353";
    roll->OnActivate();
    EXPECT_EQ(GetCreditsFirstLine(), 0);

    for (auto event :
         {&CMenuObject::OnSelect, &CMenuObject::OnCircle, &CMenuObject::OnSquare, &CMenuObject::OnSpareEvent})
    {
        ASSERT_TRUE(gc_Frontend.GotoMenu("CREDITS", 0, false));
        (Custom("ROLL")->*event)();
        Frame();
        EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "MAINMENU");
    }
}

// Over many seeds: one tournament week in every row, an exhibition in
// exactly four rows and never in the tournament's week; the rows' corners
// carry each week's kind less one as a byte.
TEST_F(OtherScreensTest, EveryCalendarHasATournamentInEachRowAndFourExhibitions)
{
    std::string script = "MENU CAL\nOBJECT CUSTOM5 CALENDAR\nEND\n";
    for (int r = 0; r < CALENDAR_ROWS; ++r)
        script += "OBJECT TEXT CALENDER" + std::to_string(r) + "\nEND\n";
    script += "END\n";
    Enter(script, "CAL");
    std::set<std::string> layouts;
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        rt::SeedRand(seed);
        Custom("CALENDAR")->Call(0);
        int exhibitions = 0;
        std::string layout;
        for (int r = 0; r < CALENDAR_ROWS; ++r)
        {
            int tournaments = 0;
            int rowExhibitions = 0;
            CMenuObject* row = Object(("CALENDER" + std::to_string(r)).c_str());
            for (int w = 0; w < CALENDAR_WEEKS; ++w)
            {
                const uint8_t kind = GetCalendarWeek(r, w);
                tournaments += kind == CALENDAR_TOURNAMENT;
                rowExhibitions += kind == CALENDAR_EXHIBITION;
                const uint8_t corner = kind == CALENDAR_TOURNAMENT   ? 2
                                       : kind == CALENDAR_EXHIBITION ? 1
                                                                     : 255;
                EXPECT_EQ(row->m_Red[w], corner);
                EXPECT_EQ(row->m_Green[w], corner);
                EXPECT_EQ(row->m_Blue[w], corner);
                EXPECT_EQ(row->m_Alpha[w], corner);
                layout += static_cast<char>('0' + kind);
            }
            EXPECT_EQ(tournaments, 1) << seed << " row " << r;
            EXPECT_LE(rowExhibitions, 1);
            exhibitions += rowExhibitions;
        }
        EXPECT_EQ(exhibitions, 4) << seed;
        layouts.insert(layout);
    }
    EXPECT_GT(layouts.size(), 150u) << "the calendars hardly differ";
    EXPECT_EQ(GetCalendarWeek(10, 0), CALENDAR_NOTHING);
    EXPECT_EQ(GetCalendarWeek(0, -1), CALENDAR_NOTHING);
}

// The line-up from INUMPLAYERS, IMATCHTYPE and IPLAYTYPE: pad 0 always in
// slot 0, pad 1 beside it, opposite or absent, computers in the rest.
TEST_F(OtherScreensTest, TheQuickMatchLinesUpPadsZeroAndOne)
{
    Enter("INT INUMPLAYERS\nINT IMATCHTYPE\nINT IPLAYTYPE\nMENU QUICK\nOBJECT CUSTOM14 LINEUP\nEND\nEND\n",
          "QUICK");
    const struct
    {
        int players, type, play;
        std::array<int16_t, 4> pads, slots;
    } cases[] = {
        {1, 1, 0, {0, -1, -1, -1}, {0, 3, -1, -1}}, {2, 1, 1, {0, 1, -1, -1}, {0, 3, -1, -1}},
        {1, 2, 1, {0, -1, -1, -1}, {0, 1, 2, 3}},   {2, 0, 1, {0, 1, -1, -1}, {0, 1, 2, 3}},
        {2, 2, 0, {0, 1, -1, -1}, {0, 2, 1, 3}},    {0, 2, 7, {0, 1, -1, -1}, {0, 2, 1, 3}},
    };
    for (const auto& c : cases)
    {
        gc_Frontend.SetVariableInt("INUMPLAYERS", c.players);
        gc_Frontend.SetVariableInt("IMATCHTYPE", c.type);
        gc_Frontend.SetVariableInt("IPLAYTYPE", c.play);
        Custom("LINEUP")->OnActivate();
        EXPECT_EQ(m_Services.m_Pads, c.pads) << c.players << c.type << c.play;
        EXPECT_EQ(m_Services.m_Slots, c.slots) << c.players << c.type << c.play;
    }
}

} // namespace
