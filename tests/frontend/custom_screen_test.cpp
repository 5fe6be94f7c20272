// The custom screen object's common parts, the pause information (CUSTOM
// PAUSEINFO) and the head-to-head card (CUSTOM12), on pages of a test
// archive with recording services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "controls/psx_pad.h"
#include "frontend/head_to_head_screen.h"
#include "frontend/pause_info_screen.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

using CustomScreenTest = CCustomScreenTest;

// Screens without code of their own accept every event and do nothing;
// their ONACTIVATE block runs, their other blocks never.
TEST_F(CustomScreenTest, ScreensWithoutCodeRunOnlyTheirActivateBlock)
{
    Enter("INT LOG\nMENU MAIN\nOBJECT CUSTOM2 A\nONACTIVATE\nADD LOG, 1\nEND\nONSELECT\nADD LOG, 10\nEND\n"
          "ONDEACTIVATE\nADD LOG, 100\nEND\nONUP\nADD LOG, 1000\nEND\nEND\n"
          "OBJECT CUSTOM8 B\nEND\nOBJECT CUSTOM11 C\nEND\nOBJECT CUSTOMPAUSEINFO D\nEND\nEND\n",
          "MAIN");
    for (const char* name : {"A", "B", "C"})
    {
        CMenuCustom* custom = Custom(name);
        ASSERT_EQ(custom->GetType(), MenuNodeType::Custom) << name;
        EXPECT_EQ(custom->GetScreen(), nullptr) << name;
    }
    EXPECT_EQ(Custom("D")->GetScreenId(), 19);
    CMenuCustom* a = Custom("A");
    a->OnActivate();
    EXPECT_EQ(a->isActive, 1);
    for (auto event : {&CMenuObject::OnSelect, &CMenuObject::OnUp, &CMenuObject::OnDown, &CMenuObject::OnLeft,
                       &CMenuObject::OnRight, &CMenuObject::OnCircle, &CMenuObject::OnSquare,
                       &CMenuObject::OnSpareEvent, &CMenuObject::OnDeactivate})
        (a->*event)();
    a->Call(3);
    EXPECT_EQ(Int("LOG"), 1);
    EXPECT_EQ(a->isActive, 0);
    // The countdown goes back to 35 on activation and on a new transition.
    a->leaveCountdown = 3;
    a->StartEffectOn();
    EXPECT_EQ(a->leaveCountdown, CUSTOM_LEAVE_FRAMES);
    a->leaveCountdown = 3;
    a->OnActivate();
    EXPECT_EQ(a->leaveCountdown, CUSTOM_LEAVE_FRAMES);
    // An id from 20 to 999 makes a custom object with no screen.
    auto high = std::make_unique<CMenuCustom>(999);
    EXPECT_EQ(high->GetScreenId(), 999);
    EXPECT_EQ(high->GetScreen(), nullptr);
}

// The pause page's information view and pad check.
class PauseInfoTest : public CCustomScreenTest
{
protected:
    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        std::string script =
            "INT COURTID\nINT ARCADEROUND\nINT RESUMED\n"
            "SDEFINE DCCOUNTRY3, \"Canada\"\nSDEFINE CROUND2, \"Third round \"\nSDEFINE ARCRND3, "
            "\"Belgium\"\n"
            "SDEFINE DIFFICULTY, \"Difficulty\"\nSDEFINE EASY, \"Easy\"\nSDEFINE MEDIUM, \"Medium\"\n"
            "SDEFINE HARD, \"Hard\"\nSDEFINE PADERROR, \"A controller is missing\"\nSDEFINE PAD1, \"Pad "
            "one\"\n"
            "SDEFINE PAD2, \"Pad two\"\nSDEFINE MWINNER, \"Winner\"\nSDEFINE MSCORE, \"Score\"\n"
            "SDEFINE PADRETURN, \"Plug it in or press Enter\"\n"
            "MENU PAUSE\n"
            // The page's resume item, as the pause page has it.
            "OBJECT TEXT CONTINUE\nONSELECT\nSET RESUMED, 1\nEND\nEND\n";
        for (const char* name : {"COUNTRYFLAG", "BOTTOMTITLETEXT", "BOTTOMTITLETEXT2", "RESULTTEXT"})
            script += std::string("OBJECT TEXT ") + name + "\nEND\n";
        for (int p = 1; p <= 4; ++p)
        {
            const std::string n = std::to_string(p);
            for (const char* prefix : {"CAPTION", "CONTROLLER", "MISSING", "STARTICON", "STARTTEXT"})
                script += std::string("OBJECT TEXT ") + prefix + n + "P\nEND\n";
            script += "OBJECT TEXT PADNAME" + n + "\nEND\n";
        }
        script += "OBJECT CUSTOMPAUSEINFO INFO\nEND\nEND\n";
        Enter(script, "PAUSE");
        m_Info = Custom("INFO");
        m_Screen = static_cast<CPauseInfoScreen*>(m_Info->GetScreen());
        ASSERT_NE(m_Screen, nullptr);
        m_Players[0].SetController(0);
        m_Players[1].SetController(-1);
        m_Players[2].SetController(1);
        m_Players[3].SetController(-2);
        gc_GameState.SetTeamPlayer(0, &m_Players[0]);
        gc_GameState.SetTeamPlayer(0, &m_Players[1]);
        gc_GameState.SetTeamPlayer(1, &m_Players[2]);
        gc_GameState.SetTeamPlayer(1, &m_Players[3]);
    }
    void TearDown() override
    {
        gc_GameState.ClearTeams();
        gc_GameState.SetGameMode(2);
        gc_GameState.SetDifficultyLevel(2, false);
        pauseInfoRefresh = 0;
        CCustomScreenTest::TearDown();
    }

    CMenuCustom* m_Info = nullptr;
    CPauseInfoScreen* m_Screen = nullptr;
    CPlayer m_Players[4] = {CPlayer(nullptr, 0, nullptr, nullptr), CPlayer(nullptr, 1, nullptr, nullptr),
                            CPlayer(nullptr, 2, nullptr, nullptr), CPlayer(nullptr, 3, nullptr, nullptr)};
};

TEST_F(PauseInfoTest, TheInformationViewTitlesTheCourtTheRoundAndTheDifficulty)
{
    gc_Frontend.SetVariableInt("COURTID", 2);
    gc_Frontend.SetVariableInt("ARCADEROUND", 3);
    GetSeasonScreenState().ownerPage = nullptr;
    rt::CopyBounded(GetSeasonScreenState().roundCaption, SEASON_ROUND_CAPTION_SIZE, "Semi-final");
    struct CCase
    {
        int32_t m_Mode;
        int32_t m_Difficulty;
        const char* m_Title;
        const char* m_Level;
    };
    for (const CCase& row :
         {CCase{2, 1, "Canada", "Difficulty: Easy"}, CCase{3, 2, "Third round Belgium", "Difficulty: Medium"},
          CCase{4, 3, "Semi-final   Canada", "Difficulty: Hard"}, CCase{1, 7, "Canada", "Difficulty: Hard"}})
    {
        SCOPED_TRACE(row.m_Mode);
        gc_GameState.SetGameMode(row.m_Mode);
        gc_GameState.SetDifficultyLevel(row.m_Difficulty, false);
        m_Info->Call(0);
        EXPECT_EQ(m_Info->layoutDirty, 0);
        EXPECT_EQ(TextOf("BOTTOMTITLETEXT"), row.m_Title);
        EXPECT_EQ(TextOf("BOTTOMTITLETEXT2"), row.m_Level);
        EXPECT_TRUE(Visible("COUNTRYFLAG"));
        EXPECT_STREQ(Object("COUNTRYFLAG")->GetImageName(), "2");
        EXPECT_FALSE(Visible("PADNAME1"));
        EXPECT_FALSE(Visible("CAPTION1P"));
    }
}

// The pad check lists the humans (players without a controller are left
// out), shows each pad's name, and blinks the first whose pad is missing
// until it works again; then the information view comes back.
TEST_F(PauseInfoTest, ThePadCheckBlinksTheFirstMissingPadUntilItIsBack)
{
    m_Services.m_PadStatus = {99, 0};
    m_Info->Call(1);
    EXPECT_EQ(m_Info->layoutDirty, 1);
    EXPECT_EQ(TextOf("BOTTOMTITLETEXT"), "A controller is missing");
    EXPECT_FALSE(Visible("COUNTRYFLAG"));
    // Listed: player 0 (pad 0), player 2 (pad 1), player 3 (controller -2).
    for (const char* name : {"CAPTION1P", "CAPTION2P", "CAPTION3P", "CONTROLLER3P", "PADNAME1"})
        EXPECT_TRUE(Visible(name)) << name;
    EXPECT_FALSE(Visible("CAPTION4P"));
    EXPECT_EQ(TextOf("PADNAME1"), "Pad one");
    EXPECT_FALSE(Visible("MISSING1P"));
    EXPECT_TRUE(Visible("MISSING2P"));
    EXPECT_EQ(TextOf("MISSING2P"), "Pad two");
    EXPECT_EQ(TextOf("BOTTOMTITLETEXT2"), "Plug it in or press Enter");
    EXPECT_FALSE(Visible("PADNAME2"));
    EXPECT_TRUE(Visible("MISSING3P")); // a controller outside 0..1 stays missing
    EXPECT_EQ(m_Screen->missingPlayer, 1);
    EXPECT_EQ(m_Screen->missingPad, 1);
    EXPECT_EQ(m_Screen->missingPlayerObject, &m_Players[2]);

    m_Services.m_Pulse = 0.5f;
    Frame();
    EXPECT_EQ(Object("CAPTION2P")->m_Alpha[0], 191);
    EXPECT_TRUE(Visible("STARTTEXT2P"));
    EXPECT_EQ(Object("STARTICON2P")->m_Alpha[0], 191);

    // Pad 1 works again: the next missing player is the one on -2.
    m_Services.m_PadStatus = {99, 99};
    Frame();
    EXPECT_EQ(m_Screen->missingPlayer, 2);
    EXPECT_EQ(m_Screen->missingPad, -2);
    // Its controller is no pad: it stays missing however long it blinks.
    Frame(5);
    EXPECT_EQ(m_Screen->missingPlayer, 2);
    // Without it every listed pad works: the information view and CONTINUE,
    // which waits for the player (the check was not the application's).
    m_Players[3].SetController(-1);
    m_Info->Call(1);
    EXPECT_EQ(m_Screen->missingPlayer, -1);
    EXPECT_EQ(m_Info->layoutDirty, 0);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), Object("CONTINUE"));
    EXPECT_EQ(Int("RESUMED"), 0);
}

// The application's check after a joystick went: the missing pad is named
// by its number and its joystick, and the match resumes once it is back,
// or at once when Enter puts the pad on its keyboard keys. Enter does
// nothing outside the check.
TEST_F(PauseInfoTest, AfterTheApplicationsCheckThePadsReturnOrTheKeyboardResumesTheMatch)
{
    m_Players[3].SetController(-1);
    m_Services.m_PadDevices[1] = "Gamepad X";
    // (A long name shows its first 32 letters.)
    m_Services.m_PadDevices[0] = "Gamepad with a name longer than the title holds";
    for (const bool keyboard : {false, true})
    {
        SCOPED_TRACE(keyboard ? "the keyboard" : "plugged back in");
        gc_Frontend.SetVariableInt("RESUMED", 0);
        m_Services.m_PadStatus = {99, PAD_STATUS_NO_JOYSTICK};
        pauseInfoRefresh = 1;
        Frame();
        EXPECT_EQ(m_Screen->missingPad, 1);
        EXPECT_EQ(TextOf("MISSING2P"), "Pad two");
        EXPECT_EQ(TextOf("BOTTOMTITLETEXT"), "A controller is missing (Gamepad X)");
        EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), m_Info);
        Frame(3);
        EXPECT_EQ(Int("RESUMED"), 0);
        if (keyboard)
            m_Info->OnSelect();
        else
            m_Services.m_PadStatus = {99, 99};
        Frame();
        EXPECT_EQ(m_Screen->missingPlayer, -1);
        EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), Object("CONTINUE"));
        EXPECT_EQ(Int("RESUMED"), 1);
    }
    EXPECT_EQ(m_Services.m_KeyboardPads, std::vector<int32_t>{1});
    m_Services.m_PadStatus = {PAD_STATUS_NO_JOYSTICK, 99};
    m_Info->Call(1);
    EXPECT_EQ(TextOf("BOTTOMTITLETEXT"), "A controller is missing (Gamepad with a name longer than )");
    m_Info->Call(0);
    m_Info->OnSelect();
    EXPECT_EQ(m_Services.m_KeyboardPads.size(), 1u);
}

// The result view, once per match the game hands over: the winner (both
// names in doubles) and the games of each set, the winner's first; a match
// left undecided shows its score so far; with no match handed over the
// panel and the line stay hidden.
TEST_F(PauseInfoTest, TheResultViewNamesTheWinnerAndTheScoreBySets)
{
    struct CCase
    {
        bool m_Singles;
        int32_t m_Winner;
        int32_t m_Sets;
        int32_t m_Games[3][2];
        const char* m_Line;
    };
    for (const CCase& row : {
             CCase{true, 0, 3, {{6, 4}, {3, 6}, {7, 5}}, "Winner: Ann Ash   6-4 3-6 7-5"},
             CCase{true, 1, 2, {{4, 6}, {6, 7}, {}}, "Winner: Bea Birch   6-4 7-6"},
             CCase{false, 1, 1, {{2, 6}, {}, {}}, "Winner: Bea Birch / Dee Dale   6-2"},
             CCase{true, -1, 2, {{6, 4}, {2, 1}, {}}, "Score: 6-4 2-1"},
         })
    {
        SCOPED_TRACE(row.m_Line);
        CScorePanel& panel = m_Services.m_Result;
        panel = CScorePanel{};
        panel.m_Singles = row.m_Singles;
        panel.m_SetsPerMatch = 3;
        panel.m_SetsShown = row.m_Sets;
        panel.m_Winner = row.m_Winner;
        for (int32_t set = 0; set < row.m_Sets; ++set)
            for (int32_t team = 0; team < 2; ++team)
                panel.m_Games[set][team] = row.m_Games[set][team];
        const char* names[2][2] = {{"Ann Ash", "Cal Cole"}, {"Bea Birch", "Dee Dale"}};
        for (int32_t team = 0; team < 2; ++team)
            for (int32_t i = 0; i < (row.m_Singles ? 1 : 2); ++i)
            {
                rt::CopyBounded(panel.m_Labels[team][i], sizeof panel.m_Labels[team][i], "1P");
                rt::CopyBounded(panel.m_Names[team][i], sizeof panel.m_Names[team][i], names[team][i]);
            }
        m_Services.m_ResultWaiting = true;
        m_Info->Call(2);
        EXPECT_FALSE(m_Services.m_ResultWaiting);
        EXPECT_EQ(m_Info->layoutDirty, 0);
        EXPECT_TRUE(Visible("RESULTTEXT"));
        EXPECT_EQ(TextOf("RESULTTEXT"), row.m_Line);
        EXPECT_TRUE(Visible("BOTTOMTITLETEXT2"));
    }
    // Taken once: the page entered again without a new match shows none.
    m_Info->Call(2);
    EXPECT_EQ(m_Info->layoutDirty, 1);
    EXPECT_FALSE(Visible("RESULTTEXT"));
}

TEST_F(PauseInfoTest, TheApplicationsRequestRunsThePadCheckOnce)
{
    m_Services.m_PadStatus = {0, 99};
    pauseInfoRefresh = 1;
    Frame();
    EXPECT_EQ(pauseInfoRefresh, 0);
    EXPECT_EQ(m_Screen->missingPlayer, 0);
    EXPECT_EQ(gc_Frontend.GetCurrentPage()->GetCurrentObject(), m_Info);
    EXPECT_EQ(m_Info->isActive, 1);
}

// The head-to-head card: heads, speeds and specialties of the selected
// players, two in singles and four in doubles.
class HeadToHeadTest : public CCustomScreenTest
{
protected:
    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        std::string script =
            "SDEFINE CSERVEVOLLEY, \"Serve and volley\"\nSDEFINE CALLROUNDER, \"All-rounder\"\n"
            "SDEFINE CFOREHAND, \"Forehand\"\nSDEFINE CDOUBLES, \"Doubles\"\nMENU VERSUS\n";
        for (int n = 0; n < 4; ++n)
        {
            const std::string i = std::to_string(n);
            for (const std::string& name : {"HEAD" + i, "SPEED" + i, "STRENGTH" + i, "STRENGTH" + i + i})
                script += "OBJECT TEXT " + name + "\nEND\n";
        }
        script += "OBJECT CUSTOM12 CARD\nEND\nEND\n";
        Enter(script, "VERSUS");
    }
};

TEST_F(HeadToHeadTest, EachHeadShowsItsPictureCellSpeedAndSpecialties)
{
    m_Services.m_Slots = {0, 3, -1, -1};
    m_Services.m_Selected = {5, 6, 9, 10};
    m_Services.m_Roster[5].m_Strength = 0x80 | 0x1 | 0x10; // the first two in the card's order
    m_Services.m_Roster[6].m_Strength = 0x40;              // one specialty: the second line is blank
    Frame();
    EXPECT_STREQ(Object("HEAD0")->GetImageName(), "HEADS2");
    EXPECT_EQ(Object("HEAD0")->m_TexLeft, 64);
    EXPECT_EQ(Object("HEAD0")->m_TexTop, 0);
    EXPECT_EQ(Object("HEAD0")->m_TexRight, 127);
    EXPECT_STREQ(Object("HEAD1")->GetImageName(), "HEADS2");
    EXPECT_EQ(Object("HEAD1")->m_TexLeft, 0);
    EXPECT_EQ(Object("HEAD1")->m_TexTop, 64);
    EXPECT_EQ(TextOf("SPEED0"), "105");
    EXPECT_EQ(TextOf("STRENGTH0"), "Serve and volley");
    EXPECT_EQ(TextOf("STRENGTH00"), "All-rounder");
    EXPECT_EQ(TextOf("STRENGTH1"), "Doubles");
    EXPECT_EQ(TextOf("STRENGTH11"), " ");
    // Singles leaves the other heads alone.
    EXPECT_EQ(Object("HEAD2")->GetImageName(), nullptr);
    EXPECT_EQ(GetSeasonScreenState().ownerPage, gc_Frontend.GetCurrentPage());

    // In doubles all four are shown; a selection outside the roster is
    // passed over.
    m_Services.m_Slots = {0, 1, 2, 3};
    m_Services.m_Selected = {5, 6, 9, -1};
    Frame();
    EXPECT_STREQ(Object("HEAD2")->GetImageName(), "HEADS3");
    EXPECT_EQ(TextOf("SPEED2"), "109");
    EXPECT_EQ(Object("HEAD3")->GetImageName(), nullptr);
    EXPECT_EQ(TextOf("SPEED3"), "");
}

TEST_F(HeadToHeadTest, ThePageGoingForgetsItAsTheSeasonsPage)
{
    Frame();
    ASSERT_NE(GetSeasonScreenState().ownerPage, nullptr);
    gc_Frontend.Free();
    EXPECT_EQ(GetSeasonScreenState().ownerPage, nullptr);
}

} // namespace
