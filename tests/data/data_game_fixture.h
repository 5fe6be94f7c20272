// A whole match of the sample game played frame by frame after the menus'
// hand-over, by a person on the keys or by the computer, with a picture of
// each stage it shows on its way.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/data/data_boot_fixture.h"
#include "tests/player/person_on_keys.h"
#include "tools/datamake/canvas.h"

namespace datatest
{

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

    // The page after a match of one set of one game: its winner and the
    // score by sets in gold above the panel of the match, whose names are
    // orange.
    void ExpectResult(const std::string& winner)
    {
        const CMenuObject* line = gc_Frontend.GetCurrentPage()->FindChild("RESULTTEXT");
        ASSERT_NE(line, nullptr);
        EXPECT_NE(line->GetFlags() & MENU_FLAG_VISIBLE, 0);
        EXPECT_EQ(std::string(line->GetText()), "Winner: " + winner + "   1-0");
        EXPECT_GT(Count(100, 158, 540, 180, Gold), 40) << "no result line";
        EXPECT_GT(Count(186, 196, 330, 260, Orange), 30) << "no names in the panel";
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

} // namespace datatest
