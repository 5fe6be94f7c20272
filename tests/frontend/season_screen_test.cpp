// The tournament season page (CUSTOM6) with its start (CUSTOM15) on a test
// page that holds every object the season displays drive: a real tournament
// under recording services, played from the globe's flight through ten
// tournaments to the money list, and the displays' edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_tables.h"
#include "frontend/season_displays.h"
#include "frontend/season_screen.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "match/tournament.h"
#include "tests/frontend/custom_screen_fixture.h"

namespace
{

std::string SeasonScript()
{
    std::string script = "INT LOG\n";
    for (const char* name : {"CONTINUE", "DOIT", "MAYQUIT", "MENUON", "OFFSET", "MOFFSET", "POINTSBUT",
                             "SEASONOVER", "SETUPTOURNAMENT", "COURTID", "GLOBESETUP", "INITTOURN", "INTOURN",
                             "NEXTTEAMTOSERVE", "PLAYIMAGE", "WHICHTEAMSERVING", "GAMEMODE"})
        script += std::string("INT ") + name + "\n";
    script += "STRING COURTNAME\nSTRING COURTCOUNTRY\n";
    for (int i = 1; i <= 14; ++i)
        script += "SDEFINE DCCOUNTRY" + std::to_string(i) + ", \"Country " + std::to_string(i) + "\"\n";
    script +=
        "SDEFINE CROUND0, \"First round \"\nSDEFINE CROUND1, \"Second round \"\nSDEFINE CQUARTER, "
        "\"Quarter-final \"\nSDEFINE CSEMI, \"Semi-final \"\nSDEFINE CFINAL, \"Final\"\nSDEFINE MATCH, "
        "\"Match\"\nSDEFINE PRIZEMONEY, \"Prize money\"\nSDEFINE CPRIZE, \"First prize\"\nSDEFINE SEATING, "
        "\"Seats\"\nSDEFINE CSURFACE2, \"Hard court\"\nSDEFINE CDECIDE, \"To be decided\"\n"
        "SDEFINE CALLROUNDER, \"All-rounder\"\nSDEFINE CFOREHAND, \"Forehand\"\nSDEFINE CSERVE, \"Serve\"\n"
        "SDEFINE CBACKHAND, \"Backhand\"\n";
    script += "MENU TOUR\nOBJECT CUSTOM6 SEASON\nEND\nOBJECT CUSTOM15 START\nEND\n"
              "OBJECT TEXT POINTSBUTTONEND\nONACTIVATE\nADD LOG, 1\nEND\nEND\n";
    std::vector<std::string> names;
    for (int i = 0; i < 31; ++i)
        names.push_back("TBar" + std::to_string(i));
    const int counts[5] = {32, 16, 8, 4, 2};
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < counts[r]; ++i)
            names.push_back("R" + std::to_string(r) + "_" + std::to_string(i));
    for (int i = 0; i < SEASON_MONEY_ROWS; ++i)
        for (const char* prefix : {"POS", "PHEAD", "PNAME", "POINTS"})
            names.push_back(prefix + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        names.push_back("CLIPLINE" + std::to_string(i));
    for (const char* name : {"AIINFO",
                             "AIHEAD0",
                             "AIPLAYER0NAME",
                             "AISSPEED0",
                             "AISPEED0",
                             "AISTRENGTHTEXT0",
                             "AISTRENGTH0",
                             "AISTRENGTH00",
                             "AIHEAD1",
                             "AIPLAYER1NAME",
                             "AISSPEED1",
                             "AISPEED1",
                             "AISTRENGTHTEXT1",
                             "AISTRENGTH1",
                             "AISTRENGTH11",
                             "WHOSERVING",
                             "AIFRAME",
                             "THEWINNER",
                             "TOURNPICD",
                             "PRIZETEXTD",
                             "PLAY",
                             "MAINMENU",
                             "POINTSBUTTON",
                             "DUMMY",
                             "COIN",
                             "CUP",
                             "1P",
                             "PLAYX",
                             "MAINMENUX",
                             "POINTSX",
                             "CONT",
                             "XXX",
                             "SEA",
                             "VERSUS",
                             "INFO",
                             "2P",
                             "HUPLAYER0NAME",
                             "HUPLAYER1NAME",
                             "LINE1",
                             "LINE2",
                             "CURSOR",
                             "ROUND",
                             "GLOBE",
                             "CLOUDS",
                             "SELECTOR",
                             "SELECTOR2",
                             "BIGPIC",
                             "BIGPICFRAME",
                             "SeatingTextD",
                             "SeatingNumD",
                             "CountryTextD",
                             "PlaceTextD",
                             "GroundTextD",
                             "WINNERFRAME",
                             "WINNERNAME",
                             "POINTSREC",
                             "POINTSFRAME",
                             "POINTSHEADING",
                             "CLIPSCORE",
                             "POINTSCLIP"})
        names.push_back(name);
    for (const std::string& name : names)
        script += "OBJECT TEXT " + name + "\nEND\n";
    script += "END\nMENU MAINMENU\nEND\n";
    return script;
}

class SeasonScreenTest : public CCustomScreenTest
{
protected:
    void SetUp() override
    {
        CCustomScreenTest::SetUp();
        gc_GameState.SetSetsPerMatch(3, false);
        gc_GameState.SetGamesPerSet(6, false);
        gc_GameState.SetGameMode(0);
        GetSeasonScreenState() = SeasonScreenState{};
        // The application's roster: the entrants' names and ratings.
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_PlayerRecords = new CPlayerProfile[TOURNAMENT_ENTRANTS];
        m_App->m_NumPlayerRecords = TOURNAMENT_ENTRANTS;
        for (int i = 0; i < TOURNAMENT_ENTRANTS; ++i)
        {
            CPlayerProfile& record = m_App->m_PlayerRecords[i];
            rt::FormatBounded(record.m_Name, sizeof record.m_Name, "Player %d", i);
            record.m_Stamina = static_cast<float>(i % 7);
        }
        Enter(SeasonScript(), "TOUR");
    }
    void TearDown() override
    {
        delete[] m_App->m_PlayerRecords;
        m_App->m_PlayerRecords = nullptr;
        m_App->m_NumPlayerRecords = 0;
        DeleteTennisApp();
        GetSeasonScreenState() = SeasonScreenState{};
        gc_GameState.SetGameMode(0);
        CCustomScreenTest::TearDown();
    }

    CSeasonScreen* Screen() { return static_cast<CSeasonScreen*>(Custom("SEASON")->GetScreen()); }
    SeasonScreenState& Season() { return GetSeasonScreenState(); }
    int32_t Code() const { return m_Services.m_ReturnCode; }
    void Set(const char* name, int32_t value) { gc_Frontend.SetVariableInt(name, value); }
    static CTournamentState& State() { return CTournament::GetState(); }
    // The page entered again, as the application opens it after a match.
    void Reenter()
    {
        ASSERT_TRUE(gc_Frontend.GotoMenu("MAINMENU", 0, false));
        ASSERT_TRUE(gc_Frontend.GotoMenu("TOUR", 0, false));
    }

    CTennisApp* m_App = nullptr;

    // What the new-season item does: the season starts and the page opens
    // with the tournament to be set up and CONTINUE clear; the page's first
    // frame is the entering one.
    void StartSeason()
    {
        Custom("START")->Call(0);
        Set("SETUPTOURNAMENT", 1);
        Set("CONTINUE", 0);
        Set("MENUON", 0);
        Custom("SEASON")->Call(1);
        Frame();
        Set("MENUON", 1);
    }

    // The application after the human's match: the page again, the result
    // booked (Call 6) and the screen let go on (Call 1).
    void BackFromMatch(bool humanWon)
    {
        gc_GameState.SetGameMode(humanWon ? 0 : 4);
        m_Services.m_ReturnCode = 2;
        Reenter();
        Set("MENUON", 0);
        Frame();
        Set("MENUON", 1);
        Custom("SEASON")->Call(6);
        Custom("SEASON")->Call(1);
    }

    // Frames until the human's match is handed over or the season is over
    // (at most `limit`); CONT is pressed whenever it waits and PLAY once the
    // coin has landed.
    bool RunToHandOver(int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (Season().continueState == 1 && Int("CONTINUE") == 0)
                Set("CONTINUE", 1);
            if (Visible("PLAY") && Code() == 0 && Season().coinHalfTurns == 0)
                Set("DOIT", 1);
            Frame();
            if (Code() == 1 || Season().seasonOver == 1)
                return true;
        }
        return false;
    }
};

// The first tournament from the globe's flight to the human's match: the
// flight lands exactly in 120 frames, CONT opens the draw, a computer match
// shows its result for 30 frames, the coin decides who serves and PLAY hands
// the match over.
TEST_F(SeasonScreenTest, TheFirstTournamentRunsFromTheFlightToTheHandOver)
{
    gc_GameState.SetSetsPerMatch(5, false);
    StartSeason();
    EXPECT_EQ(Int("INTOURN"), 1);
    EXPECT_EQ(Season().tournamentNumber, 1);
    EXPECT_EQ(Code(), -1);

    Frame(); // set up and aimed
    EXPECT_EQ(Int("SETUPTOURNAMENT"), 2);
    EXPECT_EQ(Int("GLOBESETUP"), 1);
    EXPECT_EQ(Int("COURTID"), 0);
    EXPECT_EQ(Season().prizeMoney, 770000);
    EXPECT_EQ(TextOf("LINE1"), "COUNTRY 1");
    EXPECT_EQ(TextOf("LINE2"), "Prize money $770000");
    EXPECT_EQ(TextOf("PRIZETEXTD"), "First prize $385000");
    EXPECT_EQ(TextOf("PlaceTextD"), "Melbourne");
    EXPECT_EQ(TextOf("GroundTextD"), "Hard court");
    EXPECT_EQ(TextOf("SeatingTextD"), "Seats 16000");
    const GlobeState& globe = Screen()->GetGlobe();
    EXPECT_FLOAT_EQ(globe.targetX, MENU_GLOBE_ITEMS[0].restX + 3.0f);
    EXPECT_FLOAT_EQ(globe.targetY, MENU_GLOBE_ITEMS[0].restY - 20.0f);

    // 120 steps of a 120th, give or take the last step's rounding.
    Frame(119);
    EXPECT_NE(globe.currentY, globe.targetY);
    EXPECT_EQ(m_Services.m_Blur, 164);
    for (int i = 0; i < 2 && Season().continueState == 0; ++i)
        Frame();
    EXPECT_EQ(globe.currentX, globe.targetX);
    EXPECT_EQ(globe.currentY, globe.targetY);
    EXPECT_EQ(Season().continueState, 1);
    EXPECT_TRUE(Visible("CONT"));
    Frame(5); // waits for CONT
    EXPECT_EQ(Code(), -1);
    EXPECT_EQ(Season().tickerHeld, 0);

    Set("CONTINUE", 1);
    Frame();
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Season().globeX, globe.targetX);
    EXPECT_EQ(m_Services.m_Blur, 1);
    EXPECT_TRUE(Visible("TBar0"));
    EXPECT_EQ(TextOf("AIINFO"), "First round Match 1");

    // Match 0 of this draw is between two computer players: it goes on by
    // itself, and its result stays 30 frames.
    ASSERT_TRUE(IsComputerMatch(State().m_Matches[0][0].m_SideA, State().m_Matches[0][0].m_SideB));
    Frame(); // DOIT
    EXPECT_EQ(Code(), 3);
    Frame(); // the result
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Season().countdown, 30 - 1);
    const uint8_t side =
        CTournament::GetWinnerSide() ? State().m_Matches[0][0].m_SideB : State().m_Matches[0][0].m_SideA;
    EXPECT_NE(side & TOURNAMENT_WON, 0);
    EXPECT_EQ(Season().shownEntrant, side & TOURNAMENT_ENTRANT_BITS);
    EXPECT_EQ(State().m_PrizeMoney[side & TOURNAMENT_ENTRANT_BITS], 7700);
    Frame(28);
    EXPECT_EQ(State().m_Match, 0);
    Frame();
    EXPECT_EQ(State().m_Match, 1);

    // On to the human's match: the coin lands on the parity of its turns.
    int halfTurns = -1;
    for (int i = 0; i < 2000 && !(Season().coinRunning && Code() == 0); ++i)
        Frame();
    ASSERT_TRUE(Season().coinRunning);
    halfTurns = Season().coinHalfTurns;
    EXPECT_GE(halfTurns, 5);
    EXPECT_LE(halfTurns, 12);
    const CTournamentMatch match = CTournament::GetCurrentMatchRecord();
    const bool humanOnA = match.m_SideA == TOURNAMENT_HUMAN;
    for (int i = 0; i < 200 && !Visible("PLAY"); ++i)
        Frame();
    EXPECT_EQ(Season().coinSide, halfTurns & 1);
    EXPECT_EQ(Object("WHOSERVING")->m_X, Season().coinSide == 0 ? 70.0f : 175.0f);
    Frame(10); // PLAY waits
    EXPECT_EQ(Code(), 0);

    // Left for the tour's menu and entered again while PLAY waits: the draw
    // comes back as it was, its names and menu items, PLAY again, and no
    // court facts over it.
    Reenter();
    Set("MENUON", 0);
    Frame();
    EXPECT_FALSE(Visible("BIGPIC"));
    Set("MENUON", 1);
    Frame(2);
    EXPECT_TRUE(Visible("R0_0"));
    EXPECT_TRUE(Visible("MAINMENU"));
    EXPECT_TRUE(Visible("POINTSBUTTON"));
    EXPECT_FALSE(Visible("BIGPIC"));
    EXPECT_TRUE(Visible("PLAY"));
    EXPECT_EQ(Code(), 0);
    Set("DOIT", 1);
    Frame();
    EXPECT_EQ(Code(), 1);
    EXPECT_EQ(Int("GAMEMODE"), 4);
    EXPECT_EQ(Text("COURTNAME"), "AUSIE");
    EXPECT_EQ(Text("COURTCOUNTRY"), "Country 1");
    EXPECT_EQ(m_Services.m_Selected[0], 31);
    EXPECT_EQ(m_Services.m_Selected[1], (humanOnA ? match.m_SideB : match.m_SideA) & TOURNAMENT_ENTRANT_BITS);
    EXPECT_EQ(m_Services.m_Pads[0], 0);
    EXPECT_EQ(m_Services.m_Slots[0], 0);
    EXPECT_EQ(m_Services.m_Pads[1], -1);
    EXPECT_EQ(m_Services.m_Slots[1], 3);
    // With the human on side A an odd toss lets the computer serve; on side
    // B the sides turn round.
    const int serving = humanOnA ? (halfTurns & 1) : 1 - (halfTurns & 1);
    EXPECT_EQ(Int("WHICHTEAMSERVING"), serving);
    EXPECT_EQ(Int("NEXTTEAMTOSERVE"), 1 - serving);
    EXPECT_NE(m_Trace.Take().find(humanOnA ? "vantor on the left" : "vantor on the right"),
              std::string::npos);
    EXPECT_TRUE(gc_Frontend.IsMenuFinished(true));

    // Back from it, won: booked by Call 6, shown once Call 1 lets it.
    BackFromMatch(true);
    EXPECT_EQ(CTournament::GetResultPending(), 0);
    EXPECT_EQ(State().m_MatchCounter, 1);
    EXPECT_NE(CTournament::GetCurrentMatchRecord().m_SideA == TOURNAMENT_HUMAN
                  ? CTournament::GetCurrentMatchRecord().m_SideA & TOURNAMENT_WON
                  : CTournament::GetCurrentMatchRecord().m_SideB & TOURNAMENT_WON,
              0);
    Frame();
    EXPECT_EQ(Season().shownEntrant, 31);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Screen()->GetGlobe().currentX, Season().globeX);
    const int32_t before = State().m_Match;
    Frame(30);
    EXPECT_EQ(State().m_Match, before + 1);
    // Leaving the tour puts back the rules in force at the season's start.
    gc_GameState.SetSetsPerMatch(1, false);
    Custom("START")->Call(1);
    EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 5);
    EXPECT_EQ(Int("INTOURN"), 0);
}

// A whole season: every final shows its winner 300 frames, the next
// tournament is set up on the next court, and after the tenth the money
// list stays; POINTSBUT shows only the list; SEASONOVER starts again.
TEST_F(SeasonScreenTest, TenTournamentsEndInTheMoneyList)
{
    StartSeason();
    int handOvers = 0;
    int doneAt = -1;
    std::vector<int> winnerFrames;
    std::vector<int32_t> courts = {Int("COURTID")};
    for (int f = 0; f < 100000 && Season().seasonOver == 0; ++f)
    {
        if (Season().continueState == 1 && Int("CONTINUE") == 0)
            Set("CONTINUE", 1);
        if (Visible("PLAY") && Code() == 0 && Season().coinHalfTurns == 0)
            Set("DOIT", 1);
        const int32_t number = Season().tournamentNumber;
        Frame();
        if (Season().tournamentDone && doneAt < 0)
        {
            doneAt = f;
            EXPECT_TRUE(Visible("WINNERNAME"));
        }
        if (Season().tournamentNumber != number)
        {
            winnerFrames.push_back(f - doneAt + 1);
            doneAt = -1;
            courts.push_back(Int("COURTID"));
        }
        if (Code() == 1)
        {
            ++handOvers;
            // The human wins every other match.
            BackFromMatch(handOvers % 2 == 1);
        }
    }
    EXPECT_EQ(winnerFrames, std::vector<int>(10, 300));
    // Each tournament's court; the last entry is the eleventh number's.
    EXPECT_EQ(courts, (std::vector<int32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(Season().seasonOver, 1);
    EXPECT_EQ(Season().tournamentNumber, 11);
    EXPECT_EQ(Int("LOG"), 1) << "POINTSBUTTONEND";
    EXPECT_GE(handOvers, 10);
    int64_t total = 0;
    for (int32_t money : State().m_SeasonMoney)
        total += money;
    EXPECT_GT(total, 0);
    Frame(10);
    EXPECT_EQ(Season().tournamentNumber, 11) << "no eleventh tournament";
    EXPECT_EQ(Object("POINTSCLIP")->m_Width, 640.0f);

    // POINTSBUT: the list and nothing else of the frame.
    Set("POINTSBUT", 1);
    const int32_t spin = GetCourtGlobeShared().selectorSpin;
    Frame(3);
    EXPECT_EQ(GetCourtGlobeShared().selectorSpin, spin);
    Set("POINTSBUT", 0);

    // SEASONOVER from the scripts: tournament 1 again, on the main page.
    Set("SEASONOVER", 1);
    Frame();
    EXPECT_EQ(Season().tournamentNumber, 1);
    EXPECT_EQ(Int("SEASONOVER"), 0);
    EXPECT_EQ(std::string(gc_Frontend.GetCurrentMenuName()), "MAINMENU");
}

// The displays' edge cases: the view holds still near its aim, the money
// list's places outside 0..31 stay blank, the sort puts equal sums in
// descending ids, entrants, courts and matches outside the tables are
// skipped, and long texts are cut.
TEST_F(SeasonScreenTest, TheDisplaysSkipWhatLiesOutsideTheirTables)
{
    Custom("START")->Call(0);
    BindSeasonObjects(Custom("SEASON"));

    // Match 0 at (15, 0): the view scrolls until within 8 units of (360, 150).
    State().m_Match = 0;
    for (int i = 0; i < 100; ++i)
        DrawBracket(true);
    const int32_t x = Season().scrollX;
    const int32_t y = Season().scrollY;
    EXPECT_LE(std::abs(15 + x - 360), 8);
    EXPECT_LE(std::abs(0 + y - 150), 8);
    DrawBracket(true);
    EXPECT_EQ(Season().scrollX, x);
    EXPECT_EQ(Season().scrollY, y);
    EXPECT_EQ(Object("TBar0")->m_X, 15.0f + x);
    EXPECT_EQ(Object("R0_1")->m_Y, 0.0f + 15 + 10 + y);
    EXPECT_EQ(Object("R1_2")->m_Y, 35.0f + 96 + y);
    EXPECT_EQ(Object("R3_2")->m_Y, 180.0f + 382 + y);

    // Equal sums: descending ids, the human first; MOFFSET 28 shows places
    // 29 to 32 and five blank rows; a negative one blanks the rows before 1.
    const struct
    {
        int32_t placeOffset;
        std::vector<std::string> places;
    } lists[] = {
        {0, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {28, {"29", "30", "31", "32", " ", " ", " ", " ", " "}},
        {-3, {" ", " ", " ", "1", "2", "3", "4", "5", "6"}},
        {2147483647, {" ", " ", " ", " ", " ", " ", " ", " ", " "}},
    };
    for (const auto& list : lists)
    {
        Set("MOFFSET", list.placeOffset);
        ShowMoneyList(60, 60, 0, true);
        for (int i = 0; i < SEASON_MONEY_ROWS; ++i)
            EXPECT_EQ(TextOf(("POS" + std::to_string(i)).c_str()), list.places[i])
                << list.placeOffset << " row " << i;
    }
    Set("MOFFSET", 0);
    ShowMoneyList(60, 60, 0, true);
    EXPECT_EQ(TextOf("PNAME0"), "Player 31");
    EXPECT_EQ(TextOf("PNAME1"), "Player 30");
    EXPECT_EQ(TextOf("POINTS0"), "$0");
    EXPECT_EQ(Object("POS1")->m_Y, 60.0f + 30 + 32);
    State().m_SeasonMoney[5] = 2147483647;
    State().m_PrizeMoney[5] = 10; // wraps as the game's sums do
    State().m_SeasonMoney[7] = 900;
    ShowMoneyList(60, 60, 0, true);
    EXPECT_EQ(TextOf("PNAME0"), "Player 7");
    EXPECT_EQ(TextOf("POINTS0"), "$900");
    ShowMoneyList(60, 60, 0, false);
    EXPECT_EQ(Object("POINTSCLIP")->m_Width, 0.0f);

    // Each player's two specialties on its own two strength objects.
    m_Services.m_Roster[3].m_Strength = 0x4 | 0x20;
    ShowMatchPlayers(2, 3, true);
    EXPECT_EQ(TextOf("AISTRENGTH0"), "All-rounder");
    EXPECT_EQ(TextOf("AISTRENGTH00"), "Forehand");
    EXPECT_EQ(TextOf("AISTRENGTH1"), "Serve");
    EXPECT_EQ(TextOf("AISTRENGTH11"), "Backhand");

    // Entrant ids outside 0..31 show nothing.
    EXPECT_EQ(TextOf("AISPEED0"), "102");
    for (const auto& [a, b] : {std::pair{255, 40}, std::pair{32, -1}})
    {
        ShowMatchPlayers(a, b, true);
        EXPECT_EQ(TextOf("AISPEED0"), "102") << a;
        EXPECT_EQ(TextOf("AISPEED1"), "103") << b;
    }
    Season().shownEntrant = 255;
    ShowWinner(true);
    EXPECT_TRUE(m_Services.m_CrowdStreams.empty());

    // Courts outside the picture table: the facts hidden, nothing read.
    for (int32_t court : {14, 15, -1, 1000})
    {
        Set("COURTID", court);
        Season().prizeMoney = 5;
        ShowCourtInfo(true);
        EXPECT_FALSE(Visible("BIGPIC")) << court;
        EXPECT_FALSE(Visible("PlaceTextD")) << court;
        EXPECT_EQ(Season().prizeMoney, 5);
    }
    Set("COURTID", 13);
    ShowCourtInfo(true);
    EXPECT_TRUE(Visible("BIGPIC"));
    EXPECT_EQ(TextOf("PlaceTextD"), "Nassau");
    EXPECT_EQ(Object("BIGPIC")->GetImageName(), std::string("clay"));

    // A specialty mask without bits leaves " ".
    EXPECT_EQ(SetSpecialtyCaption(Object("AISTRENGTH1"), 0), 0u);
    EXPECT_EQ(TextOf("AISTRENGTH1"), " ");
}

// The round caption: the final's has no match number; long define texts
// are cut to the caption's and the tickers' buffers.
TEST_F(SeasonScreenTest, CaptionsAreBoundedAndTheFinalHasNoMatchNumber)
{
    StartSeason();
    const struct
    {
        int match, round;
        const char* caption;
    } cases[] = {{0, 0, "First round Match 1"},
                 {17, 1, "Second round Match 2"},
                 {27, 2, "Quarter-final Match 4"},
                 {29, 3, "Semi-final Match 2"},
                 {30, 4, "Final"},
                 {12, 5, ""},
                 {31, 4, ""},
                 {255, 255, ""}};
    for (const auto& c : cases)
    {
        State().m_Match = static_cast<uint8_t>(c.match);
        State().m_Round = static_cast<uint8_t>(c.round);
        Frame();
        EXPECT_EQ(TextOf("AIINFO"), c.caption);
        EXPECT_EQ(std::string(Season().roundCaption), c.caption);
    }
    // Entrant bytes and a tournament number outside the tables: the frames
    // and displays skip them.
    State().m_Match = 3;
    State().m_Round = 0;
    State().m_Matches[0][3] = {0x3F, 0xFF, 0xBF, 0xFF};
    Frame(3);
    State().m_Tournament = 12;
    Frame(3);
    DrawBracket(true);
    Season().tournamentNumber = 40;
    Frame(3);
    EXPECT_EQ(TextOf("ROUND"), "");
    State().m_Tournament = 0;
    Season().tournamentNumber = 1;
    State().m_Match = 0;

    const std::string longText(600, 'x');
    FindStringDefine("CROUND0")->SetValue(longText.c_str());
    FindStringDefine("PRIZEMONEY")->SetValue(longText.c_str());
    FindStringDefine("DCCOUNTRY1")->SetValue(longText.c_str());
    LookupSeasonTexts();
    Set("MENUON", 0);
    Frame();
    EXPECT_EQ(TextOf("AIINFO").size(), size_t{SEASON_ROUND_CAPTION_SIZE - 1});
    EXPECT_LT(TextOf("LINE1").size(), 128u);
    EXPECT_LT(TextOf("LINE2").size(), 128u);
}

// Call 6 books the human's match even while a loaded save is pending; other
// calls wait for it. A season saved mid-draw comes back at its match with
// the globe flown again; one saved after a final goes on to the next
// tournament.
TEST_F(SeasonScreenTest, ASavedSeasonIsEnteredAgain)
{
    StartSeason();
    ASSERT_TRUE(RunToHandOver(5000));
    const int32_t match = State().m_Match;
    const bool humanOnA = CTournament::GetCurrentMatchRecord().m_SideA == TOURNAMENT_HUMAN;
    // Back from the match (won) the player saves: the booked match is not
    // booked again.
    BackFromMatch(true);
    std::vector<uint8_t> block(TOURNAMENT_BLOCK_SIZE);
    char text[TOURNAMENT_DESCRIPTION_SIZE];
    CTournament::GetSaveDescription(text, block.data());
    const int32_t money = State().m_PrizeMoney[TOURNAMENT_HUMAN];
    EXPECT_EQ(money, 7700);
    Frame(200);
    ASSERT_NE(State().m_Match, match);

    ASSERT_TRUE(tournamentLoaded(block.data()));
    EXPECT_EQ(Code(), -1);
    EXPECT_EQ(State().m_Match, match + 1) << "the loader moves past the booked match";
    const CTournamentMatch& booked = State().m_Matches[0][match];
    EXPECT_EQ(humanOnA ? booked.m_SideA : booked.m_SideB, TOURNAMENT_HUMAN | TOURNAMENT_WON);
    EXPECT_EQ(State().m_PrizeMoney[TOURNAMENT_HUMAN], money);
    Reenter();
    Set("CONTINUE", 0);
    Frame(); // MENUON is 0
    Set("MENUON", 1);
    Frame(); // aimed again
    EXPECT_EQ(Int("GLOBESETUP"), 1);
    EXPECT_EQ(Int("COURTID"), 0);
    ASSERT_TRUE(RunToHandOver(5000));
    EXPECT_EQ(Code(), 1);
    EXPECT_GE(State().m_Match, 16) << "the human's second-round match";

    // Saved after the final: the next tournament is set up.
    State().m_Match = TOURNAMENT_FINAL;
    State().m_Round = TOURNAMENT_LAST_ROUND;
    CTournament::WriteBlock(State(), block.data());
    ASSERT_TRUE(tournamentLoaded(block.data()));
    EXPECT_EQ(Season().loadedPending, 1);
    Reenter();
    Custom("SEASON")->Call(0);
    EXPECT_EQ(Season().lastCall, 1) << "ignored while the save is pending";
    State().m_SetsPerMatch = 0;
    Custom("SEASON")->Call(6);
    EXPECT_EQ(State().m_SetsPerMatch, gc_GameState.GetSetsPerMatch()) << "the result step ran";
    Frame(2);
    EXPECT_EQ(Season().tournamentNumber, 2);
    EXPECT_EQ(Season().loadedPending, 0);
    EXPECT_EQ(Int("SETUPTOURNAMENT"), 2);
    EXPECT_EQ(Int("COURTID"), 1);
    EXPECT_EQ(State().m_Tournament, 1);
}

} // namespace
