// A tournament's first match through the real menus on a copy of the
// sample data: a new season, the human's match played on the keys, the
// result booked on the season page, the season saved through the pages and
// loaded back after the game starts again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

    CMenuObject* PageObject(const char* name) const
    {
        CMenuPage* page = gc_Frontend.GetCurrentPage();
        return page ? page->FindChild(name) : nullptr;
    }
    bool Visible(const char* name) const
    {
        const CMenuObject* object = PageObject(name);
        return object && (object->GetFlags() & MENU_FLAG_VISIBLE) != 0;
    }
    std::string TextOf(const char* name) const
    {
        const CMenuObject* object = PageObject(name);
        const char* text = object ? object->GetText() : nullptr;
        return text ? text : "";
    }

    CTempFolder m_Copy;
};

// A new season through the tour's page to the human's first match. The
// season is saved through the tour's pages into slot 1 before the match,
// which is played on the keys in one set of one game; back on the season page
// the result is booked (the winner in the next round's place) and the season
// saved again into its slot. The game ends and starts again, and the save
// loads from the World Tour page to the same draw, money and match number;
// damaged and empty slots beside it say so on the page and load nothing.
TEST_F(DataTourGameGlTest, ATournamentMatchIsSavedAndLoadedAfterARestart)
{
    CCapturedTrace trace;
    BootToTheTourPage();
    trace.Take();
    EXPECT_FALSE(Visible("SAVESEASON"));
    EXPECT_FALSE(Visible("LOADSEASON"));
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

    // Saved through the pages: back to the tour's page, its Save item, the
    // first slot; then on with the season.
    Press(KEY_ESCAPE);
    RunUntilPage("VANTORMAINMENU", 120, 30);
    ASSERT_TRUE(Visible("SAVESEASON"));
    EXPECT_FALSE(Visible("LOADSEASON"));
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    RunUntilPage("SEASONSLOTSMENU", 120, 30);
    EXPECT_EQ(TextOf("SLOTNAME"), "Empty");
    Press(KEY_ENTER);
    Frame();
    EXPECT_EQ(TextOf("SLOTMESSAGE"), "Season saved");
    EXPECT_NE(TextOf("SLOTNAME").find("MATCH 0, $0"), std::string::npos) << TextOf("SLOTNAME");
    Screenshot("tour_save_page");
    const std::filesystem::path saves = DataFolder() / "Saves";
    ASSERT_TRUE(std::filesystem::exists(saves / "vantor1.sav"));
    Press(KEY_ESCAPE);
    RunUntilPage("VANTORMAINMENU", 120, 10);
    EXPECT_TRUE(Visible("LOADSEASON"));
    Press(KEY_DOWN);
    Press(KEY_ENTER); // Continue
    RunUntilPage("VANTORTOURNAMENTMENU", 120, 30);
    Screenshot("tour_back_from_save");
    ASSERT_EQ(draw.m_Match, human);
    ASSERT_TRUE(Visible("PLAY"));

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

    // Back on the season page the season is saved again into its slot, the
    // match booked and counted.
    RunUntilPage("VANTORTOURNAMENTMENU", 300, 0);
    EXPECT_EQ(TextOf("SAVENOTE"), "Season saved");
    EXPECT_EQ(draw.m_MatchCounter, 1);
    CTournamentState saved;
    {
        std::ifstream file(saves / "vantor1.sav", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), static_cast<size_t>(GAMESAVE_FILE_SIZE));
        EXPECT_NE(std::string(bytes.c_str() + 4).find("MATCH 1, $"), std::string::npos) << bytes.c_str() + 4;
        ASSERT_TRUE(CTournament::ReadBlock(reinterpret_cast<const uint8_t*>(bytes.data()) + 68, &saved));
    }
    for (int i = 0; i < 120; ++i)
        Frame();
    Screenshot("tour_match_result");
    const CTournamentMatch& booked = draw.m_Matches[draw.m_Tournament][human];
    const bool humanIsA = (booked.m_SideA & TOURNAMENT_ENTRANT_BITS) == TOURNAMENT_HUMAN;
    const bool humanWon = winnerTeam == 0;
    const uint8_t winner = humanWon == humanIsA ? booked.m_SideA : booked.m_SideB;
    const uint8_t loser = humanWon == humanIsA ? booked.m_SideB : booked.m_SideA;
    EXPECT_NE(winner & TOURNAMENT_WON, 0) << "the result was not booked";
    EXPECT_EQ(loser & TOURNAMENT_WON, 0);
    EXPECT_EQ(std::memcmp(&saved.m_Matches[saved.m_Tournament][human], &booked, sizeof booked), 0)
        << "the save holds the match unbooked";
    // The draw goes on to the next match: the winner moves up once its
    // pair's match is decided.
    for (int i = 0; i < 3000 && draw.m_Match <= (human | 1); ++i)
        Frame();
    const CTournamentMatch& next = draw.m_Matches[draw.m_Tournament][16 + human / 2];
    EXPECT_EQ((human % 2 == 0 ? next.m_SideA : next.m_SideB) & TOURNAMENT_ENTRANT_BITS,
              winner & TOURNAMENT_ENTRANT_BITS)
        << "the winner did not move up";
    Screenshot("tour_match_draw");
    ExpectNoMatchLogFaults(trace.Take());

    // The game ends and starts again, with a damaged save in slot 2 and a
    // folder in slot 3's place; none of the season is left in memory. (A
    // second start in one process draws its menus without their text and
    // 3D backdrop, so the pages are read, not pictured, from here on.)
    EndApp();
    InitTournament(5, false);
    CTournament::GetState().m_SeasonMoney[TOURNAMENT_HUMAN] = 0;
    CTournament::GetState().m_PrizeMoney[TOURNAMENT_HUMAN] = 0;
    std::filesystem::copy_file(saves / "vantor1.sav", saves / "vantor2.sav");
    std::filesystem::resize_file(saves / "vantor2.sav", 1000);
    std::filesystem::create_directories(saves / "vantor3.sav" / "inside");
    NewApp();
    BootToTheTourPage();
    trace.Take();
    EXPECT_FALSE(Visible("SAVESEASON"));
    ASSERT_TRUE(Visible("LOADSEASON"));
    Press(KEY_DOWN);
    Press(KEY_DOWN); // Continue, Load season
    Press(KEY_ENTER);
    RunUntilPage("SEASONSLOTSMENU", 120, 30);
    EXPECT_NE(TextOf("SLOTNAME").find("MATCH 1, $"), std::string::npos) << TextOf("SLOTNAME");
    EXPECT_EQ(TextOf("SLOTNAME2"), "Damaged save");
    EXPECT_EQ(TextOf("SLOTNAME3"), "Damaged save");
    EXPECT_EQ(TextOf("SLOTNAME4"), "Empty");

    // A damaged or an empty slot: a message, nothing loaded, the page stays.
    for (int downs : {1, 2})
    {
        for (int i = 0; i < downs; ++i)
            Press(KEY_DOWN);
        Press(KEY_ENTER);
        Frame();
        EXPECT_EQ(CurrentPage(), "SEASONSLOTSMENU");
        EXPECT_EQ(TextOf("SLOTMESSAGE"), "This save cannot be loaded") << downs;
        EXPECT_EQ(gc_Frontend.GetVariableInt("INTOURN"), 0) << "a season was left started";
    }
    for (int i = 0; i < 3; ++i)
        Press(KEY_UP);
    Press(KEY_ENTER); // slot 1
    RunUntilPage("VANTORTOURNAMENTMENU", 120, 0);
    EXPECT_EQ(gc_Frontend.GetVariableInt("INTOURN"), 1);
    EXPECT_EQ(gc_Frontend.GetVariableInt("TOURSLOT"), 1);

    // The same draw, money and match number; the saved current match, whose
    // result was booked, gives way to the next.
    const CTournamentState& loaded = CTournament::GetState();
    EXPECT_EQ(loaded.m_Tournament, saved.m_Tournament);
    EXPECT_EQ(loaded.m_Match, saved.m_Match + 1);
    for (int m = 0; m <= saved.m_Match; ++m)
        EXPECT_EQ(std::memcmp(&loaded.m_Matches[saved.m_Tournament][m],
                              &saved.m_Matches[saved.m_Tournament][m], sizeof(CTournamentMatch)),
                  0)
            << "match " << m;
    EXPECT_EQ(std::memcmp(loaded.m_SeasonMoney, saved.m_SeasonMoney, sizeof saved.m_SeasonMoney), 0);
    EXPECT_EQ(std::memcmp(loaded.m_PrizeMoney, saved.m_PrizeMoney, sizeof saved.m_PrizeMoney), 0);
    EXPECT_EQ(loaded.m_MatchCounter, 1);

    // The season page takes the loaded season up: the globe flies to its
    // court and, after CONT, the draw goes on.
    for (int i = 0; i < 300 && season.continueState != 1; ++i)
        Frame();
    ASSERT_EQ(season.continueState, 1) << "the globe never arrived";
    Press(KEY_ENTER);
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_GT(loaded.m_Match, saved.m_Match);
    ExpectNoMatchLogFaults(trace.Take());
}

} // namespace
