#include "match/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/match/tournament_fixture.h"

namespace
{

using Block = std::vector<uint8_t>;

Block WriteState()
{
    Block block(TOURNAMENT_BLOCK_SIZE);
    CTournament::WriteBlock(CTournament::GetState(), block.data());
    return block;
}

// The first seed from `from` on whose first draw is even (overall rating)
// or odd (surface rating).
uint32_t SeedWhoseFirstDrawIs(bool odd, uint32_t from = 1)
{
    for (uint32_t seed = from;; ++seed)
    {
        rt::Random random(seed);
        if (((random.Next() & 1) != 0) == odd)
            return seed;
    }
}

} // namespace

TEST_F(CTournamentTest, DrawPlacesTheHumanOnceNeverFirstAndEveryComputerEntrantOnce)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        rt::SeedRand(seed);
        InitTournament(3, false);
        EXPECT_EQ(State().m_Tournament, 3);
        std::vector<int> seen(TOURNAMENT_ENTRANTS, 0);
        for (int m = 0; m < TOURNAMENT_MATCHES; ++m)
        {
            const CTournamentMatch& match = Match(m);
            EXPECT_EQ(match.m_PartnerA, TOURNAMENT_EMPTY);
            EXPECT_EQ(match.m_PartnerB, TOURNAMENT_EMPTY);
            if (m >= 16)
            {
                EXPECT_EQ(match.m_SideA, TOURNAMENT_EMPTY) << m;
                EXPECT_EQ(match.m_SideB, TOURNAMENT_EMPTY) << m;
                continue;
            }
            for (uint8_t side : {match.m_SideA, match.m_SideB})
            {
                const int entrant = side & TOURNAMENT_ENTRANT_BITS;
                ASSERT_LT(entrant, TOURNAMENT_ENTRANTS);
                ++seen[entrant];
                EXPECT_EQ((side & TOURNAMENT_COMPUTER) != 0, entrant != TOURNAMENT_HUMAN) << seed;
                EXPECT_EQ(side & TOURNAMENT_WON, 0);
            }
        }
        EXPECT_EQ(seen, std::vector<int>(TOURNAMENT_ENTRANTS, 1)) << seed;
        EXPECT_NE(Match(0).m_SideA, TOURNAMENT_HUMAN) << seed;
        EXPECT_STREQ(State().m_BracketNames[20][1], "To be decided");
    }
}

TEST_F(CTournamentTest, AnotherTournamentNumberIsRefused)
{
    const Block before = WriteState();
    InitTournament(10, false);
    InitTournament(-1, false);
    EXPECT_EQ(WriteState(), before);
}

// Playing every match for side A: winners move up pair by pair, the round
// rises at matches 16, 24, 28 and 30, and the prizes follow the rounds won.
TEST_F(CTournamentTest, ATournamentPlayedThroughMovesWinnersUpAndPaysByRound)
{
    std::vector<int> roundAt(TOURNAMENT_MATCHES);
    for (int m = 0; m < TOURNAMENT_FINAL; ++m)
    {
        ASSERT_EQ(CTournament::GetCurrentMatch(), m);
        roundAt[m] = CTournament::GetCurrentRound();
        Decide(0);
        if (m == 1)
        {
            EXPECT_EQ(Match(16).m_SideA, Match(0).m_SideA & ~TOURNAMENT_WON);
            EXPECT_EQ(Match(16).m_SideB, Match(1).m_SideA & ~TOURNAMENT_WON);
            EXPECT_EQ(Match(17).m_SideA, TOURNAMENT_EMPTY);
        }
    }
    roundAt[TOURNAMENT_FINAL] = CTournament::GetCurrentRound();
    for (int m = 0; m < TOURNAMENT_MATCHES; ++m)
        EXPECT_EQ(roundAt[m], m < 16 ? 0 : m < 24 ? 1 : m < 28 ? 2 : m < 30 ? 3 : 4) << m;

    const int champion = Match(TOURNAMENT_FINAL).m_SideA & TOURNAMENT_ENTRANT_BITS;
    EXPECT_EQ(State().m_PrizeMoney[champion], 20000); // the semi-final won so far
    EXPECT_FALSE(CTournament::IsFinished());
    CTournament::SetWinnerSide(0);
    CTournament::CalculatePrizeMoney();
    EXPECT_TRUE(CTournament::IsFinished());

    // Each prize is set, not added: the last round an entrant won pays.
    std::vector<int32_t> season(State().m_SeasonMoney, State().m_SeasonMoney + TOURNAMENT_ENTRANTS);
    std::sort(season.rbegin(), season.rend());
    std::vector<int32_t> expected = {50000, 20000, 7500, 7500};
    expected.insert(expected.end(), 4, 1750);
    expected.insert(expected.end(), 8, 1000);
    expected.insert(expected.end(), 16, 0);
    EXPECT_EQ(season, expected);
    EXPECT_EQ(State().m_SeasonMoney[champion], 50000);
    for (int32_t prize : State().m_PrizeMoney)
        EXPECT_EQ(prize, 0);

    CTournament::NextMatch();
    EXPECT_EQ(CTournament::GetCurrentMatch(), TOURNAMENT_FINAL);
    EXPECT_NE(m_Trace.Take().find("NextMatch: the final is the current match already"), std::string::npos);
}

TEST_F(CTournamentTest, PrizesAreSharesOfTheFundByRound)
{
    const struct
    {
        int round;
        int32_t fund;
        int32_t prize;
    } cases[] = {{0, 100000, 1000},  {1, 100000, 1750}, {2, 100000, 7500}, {3, 100000, 20000},
                 {4, 100000, 50000}, {1, 99999, 1749},  {2, 33, 2},        {3, 2000000000, 400000000}};
    for (const auto& c : cases)
    {
        InitTournament(0, false);
        State().m_Round = static_cast<uint8_t>(c.round);
        GetSeasonScreenState().prizeMoney = c.fund;
        CTournament::SetWinnerSide(1);
        CTournament::CalculatePrizeMoney();
        const uint8_t winner = Match(0).m_SideB;
        EXPECT_NE(winner & TOURNAMENT_WON, 0);
        EXPECT_EQ(State().m_PrizeMoney[winner & TOURNAMENT_ENTRANT_BITS], c.prize)
            << c.round << " " << c.fund;
    }
}

// A match of two computer entrants is decided when it becomes current:
// the lower rating loses (the overall one, or on an odd draw the one for the
// court's surface), a tie goes by the next draw.
TEST_F(CTournamentTest, ComputerMatchesAreDecidedByRatingOrByLot)
{
    Record(3).m_Stamina = 5.0f; // the better player overall
    Record(3).m_Grass = 0.0f;
    Record(4).m_Grass = 9.0f; // the better player on grass
    const struct
    {
        int court; // COURTID
        bool surfaceDraw;
        int winner;
    } cases[] = {
        {1, false, 0}, // grass court, the overall rating decides
        {1, true, 1},  // grass court, the grass rating decides
        {0, true, 0},  // hard court: both hard ratings 0, a tie, drawn below
        {14, true, 0}, // the indoor court has no surface rating: overall
        {99, true, 0}, // no such court: overall
        {-1, true, 0},
    };
    for (const auto& c : cases)
    {
        InitTournament(0, true);
        Match(1) = {0x80 | 3, TOURNAMENT_EMPTY, 0x80 | 4, TOURNAMENT_EMPTY};
        gc_Frontend.SetVariableInt("COURTID", c.court);
        const uint32_t seed = SeedWhoseFirstDrawIs(c.surfaceDraw);
        rt::Random random(seed);
        random.Next();
        const int lot = random.Next() & 1;
        rt::SeedRand(seed);
        CTournament::SetWinnerSide(1 - c.winner);
        CTournament::NextMatch();
        const int expected = c.court == 0 ? lot : c.winner;
        EXPECT_EQ(CTournament::GetWinnerSide(), expected) << c.court << " " << c.surfaceDraw;
    }
}

TEST_F(CTournamentTest, EqualRatingsAreDecidedByTheNextDraw)
{
    int wins[2] = {};
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        InitTournament(0, true);
        Match(1) = {0x80 | 7, TOURNAMENT_EMPTY, 0x80 | 8, TOURNAMENT_EMPTY};
        rt::Random random(seed);
        random.Next();
        const int lot = random.Next() & 1;
        rt::SeedRand(seed);
        CTournament::NextMatch();
        EXPECT_EQ(CTournament::GetWinnerSide(), lot) << seed;
        ++wins[lot];
    }
    EXPECT_GT(wins[0], 0);
    EXPECT_GT(wins[1], 0);
}

TEST_F(CTournamentTest, AFinalOfTwoComputerEntrantsIsDecidedToo)
{
    InitTournament(0, true);
    State().m_Match = 29;
    State().m_Round = 3;
    Match(TOURNAMENT_FINAL) = {0x80 | 1, TOURNAMENT_EMPTY, 0x80 | 2, TOURNAMENT_EMPTY};
    Record(2).m_Stamina = 5.0f;
    Record(2).m_Hard = 5.0f;
    CTournament::SetWinnerSide(0);
    CTournament::NextMatch();
    EXPECT_EQ(CTournament::GetCurrentRound(), 4);
    EXPECT_EQ(CTournament::GetWinnerSide(), 1);
}

TEST_F(CTournamentTest, TheHumansMatchIsLeftToBePlayed)
{
    InitTournament(0, true);
    Match(1) = {TOURNAMENT_HUMAN, TOURNAMENT_EMPTY, 0x80 | 8, TOURNAMENT_EMPTY};
    CTournament::SetWinnerSide(1);
    const uint32_t before = rt::GetRandState();
    CTournament::NextMatch();
    EXPECT_EQ(CTournament::GetWinnerSide(), 1);
    EXPECT_EQ(rt::GetRandState(), before);
}

// The winner side of the human's match, by who won (game mode 0: the human's
// team; 4 before the match is over: the other team) and the human's side.
TEST_F(CTournamentTest, TheHumansMatchWinnerIsShownWithItsSide)
{
    const struct
    {
        bool humanOnA;
        int gameMode;
        int shown;
        bool sideB;
    } cases[] = {{true, 0, 31, false}, {false, 0, 31, true}, {true, 4, 5, true}, {false, 4, 5, false}};
    for (const auto& c : cases)
    {
        Match(0) =
            c.humanOnA ? CTournamentMatch{31, 0xFF, 0x85, 0xFF} : CTournamentMatch{0x85, 0xFF, 31, 0xFF};
        State().m_Match = 0;
        gc_GameState.SetGameMode(c.gameMode);
        EXPECT_EQ(GetTournamentMatchWinner(), c.sideB) << c.humanOnA << c.gameMode;
        EXPECT_EQ(GetSeasonScreenState().shownEntrant, c.shown);
    }
}

// The human's match is booked once, by the first description after its
// hand-over, and counted; a description at any other time books nothing, so a
// match not played yet never takes the last match's result.
TEST_F(CTournamentTest, TheSaveDescriptionBooksAPendingResultOnceAndNamesTheRound)
{
    char text[TOURNAMENT_DESCRIPTION_SIZE];
    Block block(TOURNAMENT_BLOCK_SIZE);
    Match(0) = {0x85, 0xFF, TOURNAMENT_HUMAN, 0xFF};
    gc_GameState.SetGameMode(0); // the human's team won
    EXPECT_EQ(CTournament::GetResultPending(), 0);
    CTournament::GetSaveDescription(text, block.data());
    EXPECT_STREQ(text, "Country 1, First round MATCH 0, $0");
    EXPECT_EQ(Match(0).m_SideB, TOURNAMENT_HUMAN) << "a match not handed over was booked";
    EXPECT_EQ(block, WriteState());
    EXPECT_EQ(State().m_SetsPerMatch, 3);
    EXPECT_EQ(State().m_GamesPerSet, 6);

    // After the hand-over the human's match (won on side B) is booked.
    CTournament::SetResultPending(1);
    CTournament::GetSaveDescription(text, nullptr);
    EXPECT_STREQ(text, "Country 1, First round MATCH 1, $1000");
    EXPECT_EQ(CTournament::GetResultPending(), 0);
    EXPECT_EQ(Match(0).m_SideB, TOURNAMENT_HUMAN | TOURNAMENT_WON);
    EXPECT_EQ(State().m_LastResult, 1);
    EXPECT_STREQ(State().m_BracketNames[0][1], "Entrant 31");
    EXPECT_EQ(State().m_WinnerFlags[0][1], 1);
    CTournament::GetSaveDescription(text, nullptr);
    EXPECT_STREQ(text, "Country 1, First round MATCH 1, $1000") << "booked twice";

    // After the final: no match number.
    State().m_Match = TOURNAMENT_FINAL;
    State().m_Round = 4;
    State().m_Tournament = 9;
    CTournament::SetResultPending(0);
    CTournament::GetSaveDescription(text, nullptr);
    EXPECT_STREQ(text, "Country 10, Final, $1000");

    // Neither output is needed (the season screen's result step).
    CTournament::GetSaveDescription(nullptr, nullptr);

    // A long tournament name is cut to 63 characters.
    FindStringDefine("DCCOUNTRY10")->SetValue(std::string(80, 'x').c_str());
    CTournament::GetSaveDescription(text, nullptr);
    EXPECT_EQ(strlen(text), 63u);
}

TEST_F(CTournamentTest, BracketNamesAreCutTo39Characters)
{
    rt::CopyBounded(CTournament::GetEntrant(Match(0).m_SideA & TOURNAMENT_ENTRANT_BITS).m_Name,
                    TOURNAMENT_ENTRANT_NAME_SIZE, std::string(47, 'n').c_str());
    CTournament::UpdateBracketNames();
    EXPECT_EQ(std::string(State().m_BracketNames[0][0]), std::string(39, 'n'));
}

TEST_F(CTournamentTest, TheSeasonTakesItsEntrantsFromTheRoster)
{
    EXPECT_STREQ(CTournament::GetEntrant(12).m_Name, "Entrant 12");
    EXPECT_EQ(CTournament::GetEntrant(12).m_Rank, 13);
    EXPECT_EQ(GetSeasonScreenState().tournamentNumber, 1);
    EXPECT_EQ(m_App->m_MenuReturnCode, -1);

    // A roster under 32 gives the missing entrants its default record.
    m_App->m_NumPlayerRecords = 20;
    State().m_SeasonMoney[25] = 500;
    InitSeason();
    EXPECT_STREQ(CTournament::GetEntrant(19).m_Name, "Entrant 19");
    EXPECT_STREQ(CTournament::GetEntrant(25).m_Name, "");
    EXPECT_EQ(State().m_SeasonMoney[25], 0);
}

TEST_F(CTournamentTest, ABlockReadBackWritesTheSameBytes)
{
    Decide(1);
    Decide(0);
    State().m_Unused0[3] = 0x5A;
    State().m_Unused2[7] = 0xA5;
    State().m_SetsPerMatch = 5;
    State().m_GamesPerSet = 20;
    const Block block = WriteState();
    CTournamentState read;
    ASSERT_TRUE(CTournament::ReadBlock(block.data(), &read));
    Block again(TOURNAMENT_BLOCK_SIZE);
    CTournament::WriteBlock(read, again.data());
    EXPECT_EQ(again, block);
}

// Every field out of what the game writes refuses the whole block and
// leaves the tournament as it was.
TEST_F(CTournamentTest, ADamagedBlockIsRefusedAndChangesNothing)
{
    State().m_SetsPerMatch = 3;
    State().m_GamesPerSet = 6;
    const Block good = WriteState();
    const struct
    {
        size_t offset;
        uint8_t value;
        const char* field;
    } cases[] = {
        {1, 10, "tournament"},
        {2, 5, "round"},
        {2, 1, "round"},
        {2, 4, "round"},
        {3, 31, "match"},
        {3, 16, "round"},
        {3, 30, "round"},
        {2920, 0xBF, "draw"},
        {2921, 0x60, "draw"},
        {2920 + 4 * 31 * 9 + 4 * 30 + 2, 0x20, "draw"},
        {4172, 0, "sets per match"},
        {4172, 6, "sets per match"},
        {4176, 0, "games per set"},
        {4176, 21, "games per set"},
        {4180, 2, "last result"},
        {4183, 0x80, "last result"},
    };
    InitTournament(5, false);
    const Block before = WriteState();
    for (const auto& c : cases)
    {
        Block bad = good;
        bad[c.offset] = c.value;
        EXPECT_FALSE(tournamentLoaded(bad.data())) << c.offset;
        EXPECT_EQ(WriteState(), before) << c.offset;
        EXPECT_NE(m_Trace.Take().find(std::string("tournament's ") + c.field + " is out of range"),
                  std::string::npos)
            << c.offset;
    }
    // Names without their NUL are cut, not refused (a place of the second
    // round, still empty, keeps its saved name).
    Block unterminated = good;
    memset(unterminated.data() + 260 + 20 * 2 * TOURNAMENT_NAME_SIZE, 'a', 2 * TOURNAMENT_NAME_SIZE);
    ASSERT_TRUE(tournamentLoaded(unterminated.data()));
    EXPECT_EQ(std::string(State().m_BracketNames[20][1]), std::string(39, 'a'));
}

TEST_F(CTournamentTest, LoadingABookedMatchMovesOnAndSetsTheScreensUpToReEnter)
{
    InitTournament(4, false);
    CTournament::UpdateBracketNames();
    for (int m = 0; m < 5; ++m)
        Decide(0);
    CTournament::SetWinnerSide(1);
    CTournament::CalculatePrizeMoney(); // match 5 booked, then saved
    gc_GameState.SetSetsPerMatch(5, false);
    gc_GameState.SetGamesPerSet(4, false);
    Block block(TOURNAMENT_BLOCK_SIZE);
    CTournament::SetResultPending(0);
    CTournament::GetSaveDescription(nullptr, block.data());

    InitSeason();
    gc_GameState.SetSetsPerMatch(1, false);
    m_App->m_MenuReturnCode = 2;
    ASSERT_TRUE(tournamentLoaded(block.data()));
    EXPECT_EQ(CTournament::GetCurrentMatch(), 6);
    EXPECT_EQ(State().m_Tournament, 4);
    EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 5);
    EXPECT_EQ(Int("SETSPERMATCH"), 5);
    EXPECT_EQ(Int("GAMESPERSET"), 4);
    for (const char* name : {"CONTINUE", "MENUON", "INITTOURN", "SETUPTOURNAMENT"})
        EXPECT_EQ(Int(name), 0) << name;
    EXPECT_EQ(Int("COURTID"), 4);
    const SeasonScreenState& screens = GetSeasonScreenState();
    EXPECT_EQ(screens.tournamentNumber, 5);
    EXPECT_EQ(screens.lastCall, 1);
    EXPECT_EQ(screens.globePending, 1);
    EXPECT_EQ(screens.setupState, 0);
    EXPECT_EQ(screens.tournamentDone, 0);
    EXPECT_EQ(screens.loadedPending, 0);
    EXPECT_EQ(CTournament::GetResultPending(), 0) << "a loaded season awaits no result";
    EXPECT_EQ(m_App->m_MenuReturnCode, -1);
    EXPECT_NE(m_Trace.Take().find("tournamentLoaded called\n"), std::string::npos);
}

TEST_F(CTournamentTest, LoadingATournamentPastItsFinalMarksItFinished)
{
    while (CTournament::GetCurrentMatch() < TOURNAMENT_FINAL)
        Decide(0);
    Decide(1);
    Block block(TOURNAMENT_BLOCK_SIZE);
    CTournament::GetSaveDescription(nullptr, block.data());
    InitSeason();
    ASSERT_TRUE(tournamentLoaded(block.data()));
    EXPECT_EQ(CTournament::GetCurrentMatch(), TOURNAMENT_FINAL);
    EXPECT_TRUE(CTournament::IsFinished());
    EXPECT_EQ(GetSeasonScreenState().tournamentDone, 1);
    EXPECT_EQ(GetSeasonScreenState().loadedPending, 1);
    EXPECT_EQ(GetSeasonScreenState().countdown, 1);
}
