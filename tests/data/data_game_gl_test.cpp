// Whole matches of the sample game, driven frame by frame through the real
// menus with the fake keyboard on the GL device: a short singles match that
// a person plays on the keys against the computer, from the main menu to the
// result page and back, then a doubles match between computer players. A
// picture of every stage is saved beside the test program (and, when
// VANTOR_DOCS_DIR names a folder, the README's small pictures there); the
// log must name no unknown command, no missing file and no missing sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/core/log_capture.h"
#include "tests/data/data_boot_fixture.h"
#include "tests/player/person_on_keys.h"
#include "tools/datamake/canvas.h"

namespace
{
using namespace datatest;

// Frames a match may take at most (ten minutes of play at 60 a second).
constexpr int MATCH_FRAMES = 60 * 60 * 10;

class DataGameGlTest : public DataSetUpGlTest
{
protected:
    // What a match showed on its way, as pictures were taken.
    struct CMatchStages
    {
        bool m_Serve = false;
        bool m_Rally = false;
        bool m_Replay = false;
        bool m_CutScene = false;
        int m_Frames = 0;
    };

    // Plays the running match to its end and the court left, the person (a
    // game player's index, -1 for none) on the keys; a picture of the first
    // serve, rally, replay and cut-scene as `<prefix>_<stage>`.
    CMatchStages PlayToTheEnd(const std::string& prefix, int person)
    {
        CMatchStages stages;
        playertest::CPersonOnKeys keys;
        for (int frame = 0; frame < MATCH_FRAMES && gc_GameState.IsInMatch(); ++frame)
        {
            CPlayer* player = person >= 0 ? m_App->m_Players[person] : nullptr;
            if (player && m_App->m_pBall)
                keys.Press(m_Input, *player, *m_App->m_pBall, frame);
            else
                m_Input.ReleaseAllKeys();
            // Once pictured, replays and cut-scenes are skipped by a key, as
            // a person would.
            if ((stages.m_Replay && m_App->IsReplayPlaying()) ||
                (stages.m_CutScene && m_App->IsCutSceneRunning()))
                m_Input.SetKey(input::kKeyX, frame % 2 == 0);
            PollInput();
            m_App->Update(STEP);
            GetMainLoop().CountFrame();
            ++stages.m_Frames;
            if (!gc_GameState.IsInMatch())
                break;
            TakeStagePictures(prefix, &stages);
        }
        return stages;
    }

    void TakeStagePictures(const std::string& prefix, CMatchStages* stages)
    {
        const CCameraBlock* view = gc_Camera.GetCurrentView(0);
        const bool intro = view && view->GetName() && std::string(view->GetName()) == "INTRO1";
        const bool play =
            !intro && !m_App->IsReplayPlaying() && !m_App->IsCutSceneRunning() && !m_App->IsPaused();
        CPlayer* server = gc_GameState.GetTeamPlayer(gc_GameState.GetServingTeam(), 0);
        const CBall* ball = m_App->m_pBall;
        m_ServingFrames = server && server->m_Mode == modeSERVING ? m_ServingFrames + 1 : 0;
        // (The first serve comes under the change of view's screen effect:
        // a later one is pictured.)
        const bool firstPoint = gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1) == 0;
        if (!stages->m_Serve && play && m_ServingFrames == 40 && !firstPoint)
        {
            Screenshot(prefix + "_serve");
            stages->m_Serve = true;
            SaveDocsPicture("serve");
        }
        // A rally: the ball struck back over the net by the receiver.
        if (!stages->m_Rally && play && ball && ball->m_InPlay && ball->m_Hitter >= 0 && server &&
            ball->m_Hitter != server->m_PlayerIndex && ball->m_Position.y > 0.5f)
        {
            Screenshot(prefix + "_rally");
            stages->m_Rally = true;
            SaveDocsPicture("rally");
        }
        if (!stages->m_Replay && m_App->IsReplayPlaying() && ++m_ReplayFrames == 60)
        {
            Screenshot(prefix + "_replay");
            stages->m_Replay = true;
        }
        if (!stages->m_CutScene && m_App->IsCutSceneRunning() && ++m_SceneFrames == 60)
        {
            Screenshot(prefix + "_cut_scene");
            stages->m_CutScene = true;
        }
    }

    // The last picture at half size in the docs folder, when one is named
    // (the README's pictures are made so).
    void SaveDocsPicture(const std::string& name)
    {
        const char* folder = std::getenv("VANTOR_DOCS_DIR");
        if (!folder || !m_Shot || !m_WriteDocs)
            return;
        datamake::Canvas small(m_Width / 2, m_Height / 2);
        for (int y = 0; y < small.Height(); ++y)
            for (int x = 0; x < small.Width(); ++x)
            {
                int sum[3] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        const datamake::Rgba p = m_Shot->Get(2 * x + dx, 2 * y + dy);
                        sum[0] += p.r;
                        sum[1] += p.g;
                        sum[2] += p.b;
                    }
                small.Set(x, y,
                          {static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                           static_cast<uint8_t>(sum[2] / 4), 255});
            }
        EXPECT_TRUE(small.WritePng(std::string(folder) + "/" + name + ".png"));
    }

    int m_ReplayFrames = 0;
    int m_SceneFrames = 0;
    int m_ServingFrames = 0;
    bool m_WriteDocs = false;
};

// The person is game player 0 on the first pad's keys against the computer
// in one set of one game; after the result page, a doubles match of four
// computer players on another court runs to its end as well.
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
    ExpectNoMatchLogFaults(trace.Take());
}

} // namespace
