// Whole matches of the sample game, driven frame by frame through the real
// menus with the fake keyboard on the GL device: a short singles match that
// a person plays on the keys against the computer, from the main menu to the
// result page and back, then a doubles match between computer players. A
// picture of every stage is saved beside the test program (and, when
// VANTOR_DOCS_DIR names a folder, the README's small pictures there); the
// log must name no unknown command, no missing file and no missing sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/core/log_capture.h"
#include "tests/data/data_game_fixture.h"

namespace
{
using namespace datatest;

// The person is game player 0 on the first pad's keys against the computer
// in one set of one game; the result page names the winner and the score;
// then a doubles match of four computer players runs to its end as well.
TEST_F(DataGameGlTest, ASinglesMatchOnTheKeysFromTheMainMenuToTheResultAndBackThenAComputerDoubles)
{
    CCapturedTrace trace;
    m_WriteDocs = true;
    BootToTheMainPage();
    // (The boot's own log is the boot tests' to check.)
    trace.Take();
    Screenshot("game_1_main_menu");
    SaveDocsPicture("menu");

    Press(KEY_ENTER); // Single Match
    RunUntilPage("MATCHMENU", 120, 30);
    Press(KEY_DOWN); // games a set: 6, then round to 1
    Press(KEY_RIGHT);
    Press(KEY_DOWN); // no tie-break: the one game decides the set
    Press(KEY_RIGHT);
    EXPECT_EQ(gc_Frontend.GetVariableInt("SETSPERMATCH"), 1);
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMESPERSET"), 1);
    EXPECT_EQ(gc_Frontend.GetVariableInt("TIEBREAK"), 0);
    for (int row = 0; row < 2; ++row)
        Press(KEY_DOWN); // Start
    Screenshot("game_2_rules");
    Press(KEY_ENTER);
    RunUntilPage("STARTSCREEN", 120, 30);
    Press(KEY_ENTER);
    RunUntilPage("PLAYERSELECTSINGLES", 120, 30);
    ASSERT_TRUE(ChooseFaces("game_3_faces", {"1P", "2P"}, "SELECTCOURTMENU"));
    RunUntilPage("SELECTCOURTMENU", 10, 40);
    Screenshot("game_3_globe");
    Press(KEY_ENTER); // the highlighted country's court
    RunUntilPage("MATCHVERSUS", 60, 30);
    Frame({KEY_ENTER});
    ExpectHandOver(2);
    Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    ASSERT_NE(m_App->m_Players[0], nullptr);
    EXPECT_FALSE(m_App->m_Players[0]->IsComputerControlled());

    const CMatchStages singles = PlayToTheEnd("game_4", 0);
    std::printf("The singles match took %d frames (%.0f s), result %d\n", singles.m_Frames,
                singles.m_Frames * STEP, gc_GameState.GetMatchResult());
    EXPECT_FALSE(gc_GameState.IsInMatch()) << "the match did not end";
    EXPECT_TRUE(singles.m_Serve);
    EXPECT_TRUE(singles.m_Rally);
    EXPECT_TRUE(singles.m_Replay);
    EXPECT_TRUE(singles.m_CutScene);
    RunUntilPage("MAINMENU", 120, 60);
    Screenshot("game_5_result");
    EXPECT_GT(Count(200, 44, 440, 76, Gold), 40) << "no heading";
    ExpectResult(m_App->GetPlayerRecord(m_App->m_SelectedPlayers[gc_GameState.GetWinningTeam()]).m_Name);
    Press(KEY_ENTER); // Continue
    RunUntilPage("MAINMENUPC", 120, 30);
    ExpectNoMatchLogFaults(trace.Take());

    // Four computer players in doubles, handed over as the menus hand over.
    m_WriteDocs = false;
    m_ReplayFrames = 0;
    m_SceneFrames = 0;
    m_App->SetGamePlayers(-1, 0, -1, 1, -1, 2, -1, 3);
    for (int i = 0; i < 4; ++i)
        m_App->SetSelectedPlayer(i, static_cast<int16_t>(4 * i + 1));
    gc_Frontend.SetVariableString("COURTNAME", "ENGLAND");
    gc_Frontend.SetVariableInt("GAMEMODE", 2);
    gc_Frontend.EndMenu(0);
    for (int i = 0; i < 3 && !gc_GameState.IsInMatch(); ++i)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    EXPECT_FALSE(m_App->m_Singles);
    for (CPlayer* player : m_App->m_Players)
    {
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->IsComputerControlled());
    }
    const CMatchStages doubles = PlayToTheEnd("game_6_doubles", -1);
    std::printf("The doubles match took %d frames (%.0f s)\n", doubles.m_Frames, doubles.m_Frames * STEP);
    EXPECT_FALSE(gc_GameState.IsInMatch()) << "the match did not end";
    EXPECT_TRUE(doubles.m_Serve);
    EXPECT_TRUE(doubles.m_Rally);
    RunUntilPage("MAINMENU", 120, 30);
    Screenshot("game_7_result");
    const int32_t winner = gc_GameState.GetWinningTeam();
    ExpectResult(std::string(m_App->GetPlayerRecord(m_App->m_SelectedPlayers[2 * winner]).m_Name) + " / " +
                 m_App->GetPlayerRecord(m_App->m_SelectedPlayers[2 * winner + 1]).m_Name);
    ExpectNoMatchLogFaults(trace.Take());
}

} // namespace
