// A tournament's first match through the real menus on a copy of the
// sample data: a new season, the human's match played on the keys, the
// result booked on the season page and the tournament saved and loaded back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/game_saves.h"
#include "frontend/menu_script_handler.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "match/tournament.h"
#include "tests/core/log_capture.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_game_fixture.h"

namespace
{
using namespace datatest;

// The tour in a copy of the sample data, so that its save stays with the
// test.
class DataTourGameGlTest : public DataGameGlTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(DataDir(), m_Copy.Path() / "data", std::filesystem::copy_options::recursive);
        std::filesystem::remove(m_Copy.Path() / "data" / "settings.cfg");
        DataGameGlTest::SetUp();
    }

    std::filesystem::path DataFolder() override { return m_Copy.Path() / "data"; }

    CTempFolder m_Copy;
};

// A new season through the tour's page to the human's first match, played
// on the keys in one set of one game; back on the season page the result is
// booked (the winner in the next round's place), and a save of the
// tournament loads back to the same state.
TEST_F(DataTourGameGlTest, ATournamentsFirstMatchIsPlayedBookedAndSaved)
{
    CCapturedTrace trace;
    BootToTheTourPage();
    trace.Take();
    Press(KEY_ENTER); // New season
    RunUntilPage("VANTORTOURNAMENTMENU", 120, 0);
    const SeasonScreenState& season = GetSeasonScreenState();
    for (int i = 0; i < 300 && season.continueState != 1; ++i)
        Frame();
    ASSERT_EQ(season.continueState, 1) << "the globe never arrived";
    Press(KEY_ENTER); // CONT
    for (int i = 0; i < 3000 && !(season.coinRunning && season.coinHalfTurns == 0); ++i)
        Frame();
    ASSERT_TRUE(season.coinRunning && season.coinHalfTurns == 0) << "the coin never landed";
    const CTournamentState& draw = CTournament::GetState();
    const int human = draw.m_Match;
    const CTournamentMatch before = draw.m_Matches[draw.m_Tournament][human];
    ASSERT_TRUE((before.m_SideA & TOURNAMENT_ENTRANT_BITS) == TOURNAMENT_HUMAN ||
                (before.m_SideB & TOURNAMENT_ENTRANT_BITS) == TOURNAMENT_HUMAN);

    // The rules the match set-up reads: one set of one game.
    gc_Frontend.SetVariableInt("SETSPERMATCH", 1);
    gc_Frontend.SetVariableInt("GAMESPERSET", 1);
    gc_Frontend.SetVariableInt("TIEBREAK", 0);
    Frame();
    Frame({KEY_ENTER}); // PLAY
    ASSERT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 4);
    for (int i = 0; i < 3 && !gc_GameState.IsInMatch(); ++i)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 1);
    EXPECT_EQ(gc_GameState.GetGamesPerSet(), 1);
    const CMatchStages match = PlayToTheEnd("tour_match", 0);
    std::printf("The tournament match took %d frames (%.0f s), team %d won\n", match.m_Frames,
                match.m_Frames * STEP, gc_GameState.GetWinningTeam());
    ASSERT_FALSE(gc_GameState.IsInMatch()) << "the match did not end";
    const int winnerTeam = gc_GameState.GetWinningTeam();

    RunUntilPage("VANTORTOURNAMENTMENU", 300, 120);
    Screenshot("tour_match_result");
    const CTournamentMatch& booked = draw.m_Matches[draw.m_Tournament][human];
    const bool humanIsA = (booked.m_SideA & TOURNAMENT_ENTRANT_BITS) == TOURNAMENT_HUMAN;
    const bool humanWon = winnerTeam == 0;
    const uint8_t winner = humanWon == humanIsA ? booked.m_SideA : booked.m_SideB;
    const uint8_t loser = humanWon == humanIsA ? booked.m_SideB : booked.m_SideA;
    EXPECT_NE(winner & TOURNAMENT_WON, 0) << "the result was not booked";
    EXPECT_EQ(loser & TOURNAMENT_WON, 0);
    // The draw goes on to the next match: the winner moves up once its
    // pair's match is decided.
    for (int i = 0; i < 3000 && draw.m_Match == human; ++i)
        Frame();
    EXPECT_GT(draw.m_Match, human) << "the draw did not go on";
    for (int i = 0; i < 3000 && draw.m_Match <= (human | 1); ++i)
        Frame();
    const CTournamentMatch& next = draw.m_Matches[draw.m_Tournament][16 + human / 2];
    EXPECT_EQ((human % 2 == 0 ? next.m_SideA : next.m_SideB) & TOURNAMENT_ENTRANT_BITS,
              winner & TOURNAMENT_ENTRANT_BITS)
        << "the winner did not move up";
    Screenshot("tour_match_draw");

    ASSERT_EQ(gc_GameSaves.SaveGameSave(0, 1), 1);
    const CTournamentState saved = draw;
    ASSERT_TRUE(std::filesystem::exists(DataFolder() / "Saves" / "vantor1.sav"));
    InitTournament(3, false);
    ASSERT_EQ(gc_GameSaves.LoadGameSave(0, 1), 1);
    // The draw as saved; a saved current match that is decided already
    // resumes at the next one.
    const CTournamentState& loaded = CTournament::GetState();
    const CTournamentMatch& current = saved.m_Matches[saved.m_Tournament][saved.m_Match];
    const bool decided = ((current.m_SideA | current.m_SideB) & TOURNAMENT_WON) != 0;
    EXPECT_EQ(loaded.m_Tournament, saved.m_Tournament);
    EXPECT_EQ(loaded.m_Match, saved.m_Match + (decided ? 1 : 0));
    for (int m = 0; m <= saved.m_Match; ++m)
        EXPECT_EQ(std::memcmp(&loaded.m_Matches[saved.m_Tournament][m],
                              &saved.m_Matches[saved.m_Tournament][m], sizeof(CTournamentMatch)),
                  0)
            << "match " << m;
    EXPECT_EQ(std::memcmp(loaded.m_SeasonMoney, saved.m_SeasonMoney, sizeof saved.m_SeasonMoney), 0);
    EXPECT_EQ(loaded.m_PrizeMoney[TOURNAMENT_HUMAN], saved.m_PrizeMoney[TOURNAMENT_HUMAN]);
    EXPECT_EQ(loaded.m_MatchCounter, saved.m_MatchCounter);
    ExpectNoMatchLogFaults(trace.Take());
}

} // namespace
