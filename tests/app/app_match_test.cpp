// The match life cycle, replays and cut-scenes of the application object,
// started as the game starts on the sample data with the null device: the
// line-ups, the order of a match's start and its recordings, the court's
// row, the pages after the match, the arcade rounds, and the replays with
// their starts, cameras and ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/camera_keywords.h"
#include "assets/player_profile.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "character/ball_boy.h"
#include "controls/key_names.h"
#include "core/allocator.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "overlay/onscreen.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "tests/app/app_boot_fixture.h"
#include "tests/core/log_capture.h"
#include "tests/core/pak_fixture.h"

namespace
{
// One frame of 60 a second, used both as the update time and as the unit in which the tests turn
// frame counts into seconds.
constexpr float STEP = 1.0f / 60.0f;
// The pad value of a computer player. In a line-up's slot position the same -1 means that no such
// game player exists, which is how singles are written with eight values.
constexpr int16_t CPU = -1;

// Adds match helpers to the booted game: starting on a court, leaving it, and playing a match
// short enough to be won with four points.
class AppMatchTest : public CBootedGameTest
{
protected:
    // The line-up is a list of pairs, pad then court slot, in game player order: two pairs for
    // singles, four for doubles.
    void Start(const char* court, int32_t mode, std::initializer_list<int16_t> lineUp)
    {
        StartMatch(court, mode, lineUp);
    }

    // The court is left at the next transition; the page shown then.
    std::string Leave()
    {
        // Setting the request does nothing by itself; ProcessModeChanges acts on it. The menu
        // handler then needs one update before the new page is the current one.
        m_App->m_QuitCourtRequest = 1;
        EXPECT_TRUE(m_App->ProcessModeChanges());
        gc_Frontend.Update(STEP);
        const char* page = gc_Frontend.GetCurrentMenuName();
        std::string name = page ? page : "";
        // The name is raised to upper case so that the comparisons do not depend on how the menu
        // scripts spell it.
        for (char& c : name)
            c = rt::ToUpper(c);
        return name;
    }

    // A match of one set of one game: four points end it.
    void ShortMatch()
    {
        gc_GameState.SetSetsPerMatch(1, false);
        gc_GameState.SetGamesPerSet(1, false);
        gc_GameState.SetTieBreak(false, false);
        // The new match keeps the line-up of the one already running, so the players on court
        // still fit it.
        gc_GameState.NewMatch(m_App->m_Singles);
        gc_GameState.Start();
    }

    void WinMatch(int32_t team)
    {
        // With one game a set and one set a match, four points in a row end everything. This needs
        // ShortMatch to have run first.
        for (int32_t point = 0; point < 4; ++point)
            gc_GameState.TeamWonPoint(team);
    }
};
} // namespace

TEST_F(AppMatchTest, TheSharedAssetsLoadOnceWithTheOverlayImagesInTheirSlots)
{
    CCapturedTrace trace;
    m_App->LoadSharedGameAssets();
    m_App->LoadSharedGameAssets();
    const std::string log = trace.Take();
    // First and last position being equal means the line was traced at most once over the two
    // loads. The order check below also proves that it was traced at all.
    EXPECT_EQ(log.find("Balls Created\n"), log.rfind("Balls Created\n"));
    EXPECT_TRUE(InOrder(log, {"Net Loaded\n", "Balls Created\n",
                              "Gonna whack through all the realtime load files now......\n",
                              "realtime loading done!\n"}));

    // The position in this list is the slot number, so the order matters and not just the names.
    const char* images[] = {"pows", "ighud1", "ighud2", "footprin", "captions", "star", "netshad"};
    for (int32_t slot = 0; slot < 7; ++slot)
    {
        EXPECT_STREQ(gc_2DRender.GetImage(slot).m_Name, images[slot]) << slot;
        EXPECT_NE(gc_2DRender.GetImageRaster(slot), nullptr) << slot;
    }
    for (RpClump* model : m_App->m_PowerBarModels)
        EXPECT_NE(model, nullptr);

    // The twelve part textures share one raster that holds one reference for
    // each of them, so the dictionary frees it with its last texture.
    RwTexture* first = m_App->FindTexture("BSHIRT", nullptr);
    ASSERT_NE(first, nullptr);
    RwRaster* raster = RwTextureGetRaster(first);
    for (const char* name :
         {"FSHIRT", "BSHORTS", "FSHORTS", "TUFT", "ARM", "LEG", "SHOE", "HAND", "FACE", "HAIR", "TOOTH"})
    {
        RwTexture* texture = m_App->FindTexture(name, nullptr);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(RwTextureGetRaster(texture), raster) << name;
    }
    // BSHIRT and the eleven names of the loop make twelve references. With fewer, the raster would
    // be freed while some of the textures still used it.
    EXPECT_EQ(raster->refCount, 12);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(1), m_App->m_CommonTexDictionary);

    ASSERT_NE(m_App->m_pBall, nullptr);
    EXPECT_NE(m_App->m_pBall->GetClump(BALL_MODEL_SLOT), nullptr);
    EXPECT_NE(m_App->m_pBall->GetShadowTexture(), nullptr);
    // Loading also registers the ball with the rules, so both sides refer to the same object.
    EXPECT_EQ(gc_GameState.GetBall(), m_App->m_pBall);
}

TEST_F(AppMatchTest, AStartWithoutTheSharedAssetsLoadsThemFirst)
{
    CCapturedTrace trace;
    // Court and players are set by hand and StartGame is called directly, so nothing has loaded
    // the shared assets beforehand.
    gc_Frontend.SetVariableString("COURTNAME", "TESTCOURT");
    m_App->SetGamePlayers(0, 0, CPU, 3, -1, -1, -1, -1);
    m_App->StartGame();
    EXPECT_TRUE(InOrder(trace.Take(),
                        {"StartGame without the shared assets - loading them first\n", "Balls Created\n"}));
    EXPECT_NE(m_App->m_Players[1], nullptr);
}

TEST_F(AppMatchTest, SinglesPlayersAreTheGamePlayersInOrder)
{
    struct
    {
        int16_t m_Pads[2];
        int16_t m_Slots[2];
        const char* m_Names[2];
        int32_t m_Server;
    } const cases[] = {
        {{0, CPU}, {0, 3}, {"1P", "COM1"}, 0},
        {{CPU, 0}, {0, 3}, {"COM1", "1P"}, 0},
        {{0, CPU}, {3, 0}, {"1P", "COM1"}, 1}, // game player 0 at the far slot: team 1 serves
        {{CPU, CPU}, {0, 3}, {"COM1", "COM2"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Names[0]);
        Start("TESTCOURT", 2, {c.m_Pads[0], c.m_Slots[0], c.m_Pads[1], c.m_Slots[1]});
        ASSERT_TRUE(m_App->m_Singles);
        EXPECT_EQ(m_App->m_Players[2], nullptr);
        for (int32_t i = 0; i < 2; ++i)
        {
            CPlayer* player = m_App->m_Players[i];
            ASSERT_NE(player, nullptr);
            // In singles the team is the game player's index whatever slot was asked for. In the
            // third case game player 0 has slot 3 and is still team 0; the slot shows in who
            // serves.
            EXPECT_EQ(gc_GameState.GetTeamPlayer(i, 0), player);
            EXPECT_STREQ(player->m_DefaultName, c.m_Names[i]);
            EXPECT_EQ(player->GetController(), c.m_Pads[i]);
            EXPECT_EQ(player->IsComputerControlled(), c.m_Pads[i] == CPU);
            EXPECT_EQ(player->GetRosterRecord(), &m_App->GetPlayerRecord(m_App->m_SelectedPlayers[i]));
        }
        EXPECT_EQ(gc_GameState.GetServingTeam(), c.m_Server);
        EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEMODE"), 0);
        EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERNAME2"), m_App->GetPlayerRecord(20).m_Name);
        // The court is left before the next case so that its start begins from the menus.
        Leave();
    }
}

TEST_F(AppMatchTest, InDoublesTheCourtSlotIsTheApplicationSlot)
{
    struct
    {
        const char* m_Name;
        int16_t m_LineUp[8];
        const char* m_Names[4]; // by game player
        bool m_MissingSlot;
    } const cases[] = {
        {"quick match", {0, 0, 1, 2, CPU, 1, CPU, 3}, {"1P", "2P", "COM1", "COM2"}, false},
        {"arcade", {0, 1, CPU, 0, CPU, 3, CPU, 2}, {"1P", "COM1", "COM2", "COM3"}, false},
        {"computer first", {CPU, 0, 0, 1, CPU, 2, CPU, 3}, {"COM1", "1P", "COM2", "COM3"}, false},
        {"a slot nobody holds", {0, 0, CPU, 0, CPU, 2, CPU, 3}, {"1P", "COM1", "COM2", "COM3"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        CCapturedTrace trace;
        const int16_t* p = c.m_LineUp;
        Start("TESTCOURT", 2, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
        ASSERT_FALSE(m_App->m_Singles);
        EXPECT_EQ(trace.Take().find("has no game player") != std::string::npos, c.m_MissingSlot);
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            // The game player the slot went to (after the random order of a
            // mixed team, or the one left without a slot).
            int32_t g = -1;
            // Looks the assignment up backwards, from slot to game player, and stops at the first
            // match. With slot 0 held twice that is game player 0.
            for (int32_t i = 0; i < 4 && g < 0; ++i)
                g = m_App->GetGamePlayerSlot(i) == slot ? i : -1;
            if (g < 0)
                g = 1; // game player 1 shares slot 0 in the last case
            CPlayer* player = m_App->m_Players[slot];
            ASSERT_NE(player, nullptr) << slot;
            EXPECT_EQ(gc_GameState.GetPlayer(slot), player) << slot;
            // Slots 0 and 1 are team 0, slots 2 and 3 team 1.
            EXPECT_EQ(player->m_TeamIndex, slot / 2) << slot;
            EXPECT_EQ(player->GetController(), m_App->GetGamePlayerPad(g)) << slot;
            EXPECT_STREQ(player->m_DefaultName, c.m_Names[g]) << slot;
            EXPECT_EQ(player->GetRosterRecord(), &m_App->GetPlayerRecord(m_App->m_SelectedPlayers[g]))
                << slot;
        }
        EXPECT_EQ(gc_GameState.GetServingTeam(), 0);
        // The variable is 1 here although the game mode is 2, and 0 in the singles test: it tells
        // doubles from singles, not whether an arcade run is on.
        EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEMODE"), 1);
        EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERNAME4"), m_App->GetPlayerRecord(11).m_Name);
        Leave();
    }
}

TEST_F(AppMatchTest, HumansAreHelpedBelowDifficultyThreeInSinglesOnly)
{
    // The players are made before the rules hear of the new line-up: each
    // match must help its humans by its own line-up, not the last match's.
    const int32_t level = gc_GameState.GetDifficultyLevel();
    // The level is kept in the global rules, so the old value is saved above and put back at the
    // end.
    gc_GameState.SetDifficultyLevel(1, false);
    const struct
    {
        const char* m_Name;
        int16_t m_LineUp[8];
        bool m_Helped;
    } cases[] = {
        {"singles", {0, 0, CPU, 3, -1, -1, -1, -1}, true},
        {"doubles after singles", {0, 0, CPU, 1, CPU, 2, CPU, 3}, false},
        {"singles after doubles", {0, 0, CPU, 3, -1, -1, -1, -1}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const int16_t* p = c.m_LineUp;
        Start("TESTCOURT", 2, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
        int32_t humans = 0;
        for (CPlayer* player : m_App->m_Players)
        {
            // In singles the last two entries are null. Computer players are passed over because
            // the expectation concerns humans.
            if (!player || player->IsComputerControlled())
                continue;
            ++humans;
            EXPECT_EQ(player->bAssisted, c.m_Helped);
        }
        // Without this count the loop could skip all players and the test would pass having
        // checked nothing.
        EXPECT_EQ(humans, 1);
        Leave();
    }
    gc_GameState.SetDifficultyLevel(level, false);
}

TEST_F(AppMatchTest, TheCourtsMarksAgeInDoublesToo)
{
    for (const bool doubles : {false, true})
    {
        SCOPED_TRACE(doubles ? "doubles" : "singles");
        if (doubles)
            Start("TESTCOURT", 2, {CPU, 0, CPU, 1, CPU, 2, CPU, 3});
        else
            Start("TESTCOURT", 2, {CPU, 0, CPU, 3});
        // The marks are planted by hand, so a single world update has something to age in both
        // kinds of match.
        gc_Court.m_ScuffMarks[0] = {1, {}, 0.0f, 0.0f};
        gc_Court.m_BallSplats[0] = {1, 0.0f, 0.0f, 0.25f, 0.5f};
        gc_Court.m_DustPuffs[0] = {1, 1.0f, 0.1f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, 0};
        m_App->UpdateWorld(STEP);
        EXPECT_FLOAT_EQ(gc_Court.m_ScuffMarks[0].m_Alpha, 0.05f);
        // One step brings the size to 0.375, midway between the planted 0.25 and 0.5.
        EXPECT_FLOAT_EQ(gc_Court.m_BallSplats[0].m_Size, 0.375f);
        EXPECT_GT(gc_Court.m_DustPuffs[0].m_Spread, 0.1f);
        Leave();
    }
}

TEST_F(AppMatchTest, AStartRunsInOrderAndEveryMatchRecordsFromTheBufferStart)
{
    // Loading here keeps the asset messages out of the trace, which then holds the start alone.
    m_App->LoadSharedGameAssets();
    CCapturedTrace trace;
    Start("TESTCOURT", 2, {0, 0, CPU, 3});
    EXPECT_TRUE(
        InOrder(trace.Take(), {"Times Entered Court is", "Setting Player 0's racket\n",
                               "Setting Player 1's racket\n", "Stopping interupt loading screen\n",
                               "Trashing FE world!\n", "Starting match...", "Memory needed for court: "}));
    EXPECT_FALSE(CReplay::IsRecordingDisabled());
    EXPECT_TRUE(gc_GameState.IsInMatch());
    EXPECT_TRUE(gc_GameState.IsMatchStarted());
    EXPECT_FLOAT_EQ(m_App->GetGameTime(), 0.0f);
    EXPECT_STREQ(gc_Camera.GetViewName(), gc_Court.m_StartCamera);

    // The match ball, each player and each official take their recordings
    // from the buffer's start.
    CAnimChar* officials[APP_MAX_REPLAY_OFFICIALS];
    const int32_t count = gc_Court.GetOfficials(officials, APP_MAX_REPLAY_OFFICIALS);
    // The ball takes 4096 bytes, and two players and each official 65536. With four officials that
    // would be 4096 + 6 * 65536 = 397312.
    const uint32_t expected = 4096u + 65536u * static_cast<uint32_t>(2 + count);
    EXPECT_EQ(GetCDBufferUsed(), expected);
    EXPECT_EQ(m_App->m_pBall->GetReplay()->GetSize(), 4096);

    m_App->DestroyGame();
    EXPECT_TRUE(CReplay::IsRecordingDisabled());
    EXPECT_EQ(m_App->m_Players[0], nullptr);
    EXPECT_EQ(gc_GameState.GetTeamPlayer(0, 0), nullptr);
    // The names are blanked to a single space, not to an empty string.
    EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERNAME1"), " ");
    m_App->StartGame();
    // The second start uses exactly as much as the first. If it allocated behind the old
    // recordings instead of from the start, the figure would grow with each match.
    EXPECT_EQ(GetCDBufferUsed(), expected);
}

TEST_F(AppMatchTest, TheCourtIdIsTheRowOfTheCourtTable)
{
    struct
    {
        const char* m_Court;
        int32_t m_Id;
    } const cases[] = {
        {"AUSIE", 0}, {"usa", 11}, {"BAHAMAS", 13}, {"GYM", -1}, {"NOWHERE", 0}}; // (played at AUSIE)
    for (const auto& c : cases)
    {
        Start(c.m_Court, 2, {0, 0, CPU, 3});
        EXPECT_EQ(gc_Frontend.GetVariableInt("COURTID"), c.m_Id) << c.m_Court;
        Leave();
    }
}

// A court the data lacks is logged and the match is played on the first
// court of the table; it runs and is left as any other.
TEST_F(AppMatchTest, AMissingArenaIsLoggedAndTheMatchGoesOnAtTheFirstCourt)
{
    CCapturedTrace trace;
    Start("NOWHERE", 2, {0, 0, CPU, 3});
    EXPECT_NE(trace.Take().find("The arena NOWHERE cannot be loaded - the match is played at AUSIE\n"),
              std::string::npos);
    // The variable is rewritten as well, so whatever reads the court's name later sees the court
    // being played.
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "AUSIE");
    EXPECT_NE(gc_Court.GetWorld(), nullptr);
    EXPECT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(m_App->m_QuitCourtRequest, 0);
    // Two seconds of play show that the replacement court runs and that the start has not left a
    // request to quit.
    for (int frame = 0; frame < 120; ++frame)
        m_App->Update(STEP);
    EXPECT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(Leave(), "MAINMENU");
}

TEST_F(AppMatchTest, LeavingTheCourtOpensThePageOfTheMatchsMode)
{
    struct
    {
        int32_t m_Mode;
        int32_t m_ReturnCode;
        const char* m_Page;
        int32_t m_NextCode;
    } const cases[] = {
        {1, 0, "PRACTICEMENU", 0},     {2, 1, "VANTORTOURNAMENTMENU", 2},
        {4, 11, "VANTORMAINMENU", 22}, {2, 2, "MAINMENU", 2}, // the code left by the last match leads nowhere
        {2, 0, "MAINMENU", 0},
    };
    for (const auto& c : cases)
    {
        Start("TESTCOURT", c.m_Mode, {0, 0, CPU, 3});
        // Set after the start, so the code in force when the court is left is the one of this
        // case.
        m_App->m_MenuReturnCode = c.m_ReturnCode;
        EXPECT_EQ(Leave(), c.m_Page) << c.m_Mode << " " << c.m_ReturnCode;
        EXPECT_EQ(m_App->m_MenuReturnCode, c.m_NextCode);
        EXPECT_FALSE(gc_GameState.IsInMatch());
        EXPECT_FALSE(gc_GameState.IsMatchStarted());
        EXPECT_TRUE(gc_GameState.IsMenuUp());
        EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEMODE"), 0);
    }
}

TEST_F(AppMatchTest, AWonArcadeRoundStartsTheNextUntilTheFifth)
{
    // ARCADEMODE 0 asks for a singles run, in keeping with the two-player line-up below.
    gc_Frontend.SetVariableInt("ARCADEMODE", 0);
    gc_Frontend.SetVariableInt("ARCADEROUND", 1);
    Start("TESTCOURT", 3, {0, 0, CPU, 3});
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "ENGLAND"); // the introduction's court
    ShortMatch();
    // Team 0 is game player 0, the human, so this is a won round.
    WinMatch(0);
    ASSERT_NE(m_App->GetMatchOverCode(), 0);
    // Leave is not used here because it returns a menu page, while a won round goes straight into
    // the next match.
    m_App->m_QuitCourtRequest = 1;
    EXPECT_TRUE(m_App->ProcessModeChanges());
    EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEROUND"), 2);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "USA");
    EXPECT_TRUE(gc_GameState.IsInMatch());
    // The next round must start with no result, or it would count as over before its first point.
    EXPECT_EQ(m_App->GetMatchOverCode(), 0);
    EXPECT_EQ(gc_Frontend.GetVariableInt("COURTID"), 11);

    // Winning the fifth round leaves arcade mode.
    gc_Frontend.SetVariableInt("ARCADEROUND", 5);
    ShortMatch();
    WinMatch(0);
    CCapturedTrace trace;
    EXPECT_EQ(Leave(), "MAINMENU");
    // The round is raised before the limit is checked, so a won fifth round is logged as 6.
    EXPECT_NE(trace.Take().find("Coming out of arcade mode: round = 6\n"), std::string::npos);
    EXPECT_FALSE(gc_GameState.IsInMatch());
}

TEST_F(AppMatchTest, ALostArcadeRoundLeavesAtOnce)
{
    gc_Frontend.SetVariableInt("ARCADEMODE", 0);
    gc_Frontend.SetVariableInt("ARCADEROUND", 2);
    Start("TESTCOURT", 3, {0, 0, CPU, 3});
    ShortMatch();
    WinMatch(1);
    EXPECT_EQ(gc_GameState.GetMatchResult(), -1);
    EXPECT_EQ(Leave(), "MAINMENU");
    // A lost round does not raise the number.
    EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEROUND"), 2);
    EXPECT_FALSE(gc_GameState.IsInMatch());
}

TEST_F(AppMatchTest, ArcadeOpponentsAreNeverDrawnTwiceInARun)
{
    gc_Frontend.SetVariableInt("ARCADEMODE", 1);
    m_App->SetGamePlayers(0, 1, CPU, 0, CPU, 3, CPU, 2);
    m_App->SetSelectedPlayer(0, 5);
    m_App->SetSelectedPlayer(1, 9);
    // The human and the chosen partner are entered first, so drawing either of them as an opponent
    // fails too.
    std::set<int32_t> seen = {5, 9};
    const char* courts[] = {"ENGLAND", "USA", "BELGIUM", "AUSIE", "FRANCE"};
    for (int32_t round = 1; round <= 5; ++round)
    {
        gc_Frontend.SetVariableInt("ARCADEROUND", round);
        m_App->m_LoadingScreenUp = false;
        m_App->SetupArcadeIntro(0);
        // Game players 2 and 3 are the opponents. Five rounds draw ten of them, and with the two
        // chosen players that makes twelve different records out of 32.
        for (int32_t g = 2; g < 4; ++g)
        {
            const int32_t id = m_App->m_SelectedPlayers[g];
            EXPECT_GE(id, 0);
            EXPECT_LT(id, 32);
            EXPECT_TRUE(seen.insert(id).second) << "round " << round << ": " << id;
        }
        // The court follows from the round number alone, so round 3 is always BELGIUM.
        EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), courts[round - 1]);
        EXPECT_EQ(m_App->m_SelectedPlayers[0], 5);
        EXPECT_EQ(m_App->m_SelectedPlayers[1], 9); // the partner the human chose
    }
    EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERID1"), "1P");
    EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERID2"), "COM1");
    EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERID4"), "COM3");
    EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEPLAYERNAME3"),
                 m_App->GetPlayerRecord(m_App->m_SelectedPlayers[2]).m_Name);
    EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEHUMANPARTNER"), 0);
    // The introduction page becomes the current menu with this update.
    gc_Frontend.Update(STEP);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "ARCADEMENUDOUBLES");

    // A round outside 1..5 leaves the court alone.
    CCapturedTrace trace;
    gc_Frontend.SetVariableInt("ARCADEROUND", 6);
    m_App->SetupArcadeIntro(0);
    // FRANCE is still set from round 5, which shows that the call left the variable unchanged.
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "FRANCE");
    EXPECT_NE(trace.Take().find("Arcade round 6 is outside 1..5"), std::string::npos);
}

TEST_F(AppMatchTest, ASmallRosterGivesItsArcadeOpponentsAndThenRepeats)
{
    gc_Frontend.SetVariableInt("ARCADEMODE", 0);
    // The human takes record 1, leaving 0 and 2 as opponents. Rounds 1 and 2 use them up, so round
    // 3 has to fall back on repeats.
    m_App->m_NumPlayerRecords = 3; // the first three entries only
    m_App->SetGamePlayers(0, 0, CPU, 3, -1, -1, -1, -1);
    m_App->SetSelectedPlayer(0, 1);
    std::set<int32_t> drawn;
    CCapturedTrace trace;
    for (int32_t round = 1; round <= 4; ++round)
    {
        gc_Frontend.SetVariableInt("ARCADEROUND", round);
        m_App->SetupArcadeIntro(0);
        const int32_t id = m_App->m_SelectedPlayers[1];
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 3);
        // From the third round on only the range is checked, because no unused opponent is left.
        if (round <= 2)
        {
            EXPECT_NE(id, 1);
            EXPECT_TRUE(drawn.insert(id).second);
        }
    }
    EXPECT_NE(trace.Take().find("Every arcade opponent of the roster of 3 has played"), std::string::npos);
    // The full count is put back so that nothing after this test sees the shortened roster.
    m_App->m_NumPlayerRecords = 32;
}

TEST_F(AppMatchTest, InitializeGameTakesTheLanguageOnceTheMenusAskForIt)
{
    CCapturedTrace trace;
    gc_Frontend.SetVariableInt("LANGUAGE", 2);
    gc_Frontend.RunScript("INITIALIZEGAME 1\n");
    // With the argument 1 the language variable is not taken. The call with 0 below copies it to
    // the global index.
    EXPECT_EQ(trace.Take().find("Selected language"), std::string::npos);
    gc_Frontend.RunScript("INITIALIZEGAME 0\n");
    EXPECT_NE(trace.Take().find("CTennisApp::InitializeGame() - Selected language: 2\n"), std::string::npos);
    EXPECT_EQ(g_LanguageIndex, 2);
    // The index is a global and would otherwise carry over into later tests.
    g_LanguageIndex = 0;
}

// Replays on a singles match of TESTCOURT whose records were made frame by
// frame: the ball lobbed at 0.1 s (the replay ball flies it; the match
// ball stays, so no point ends), the characters recorded from 0.3 s (player
// 1 from 0.5 s) to the present.
class AppReplayTest : public AppMatchTest
{
protected:
    void SetUp() override
    {
        AppMatchTest::SetUp();
        Start("TESTCOURT", 2, {0, 0, CPU, 3});
        // Fetched after the start because the officials belong to the court that was loaded. They
        // stay the court's property; the array only borrows them.
        m_NumOfficials = gc_Court.GetOfficials(m_Officials, APP_MAX_REPLAY_OFFICIALS);
    }

    // Frames of recording up to `until` seconds of match time.
    void Record(float until, bool launch = true)
    {
        // Moves the clock by hand without running the match, so no rule ends the point while the
        // records grow. A second call would continue from the present time.
        while (m_App->m_GameTime < until)
        {
            m_App->m_GameTime += STEP;
            const float t = m_App->m_GameTime;
            // The flag keeps the lob to one launch, and a test that has launched its own ball sets
            // it to keep this one from replacing it.
            if (launch && !m_Launched && t >= 0.1f)
            {
                // A lob that stays well inside the arena.
                CBall* ball = m_App->m_pBall;
                ball->SetPosition(0.0f, 1.0f, 5.0f);
                ball->SetBallDirectionVector(0.0f, -1.0f);
                ball->Launch(0, 45.0f, 6.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
                m_Launched = true;
            }
            if (t >= 0.3f)
            {
                m_App->m_Players[0]->RecordSnapshot();
                for (int32_t i = 0; i < m_NumOfficials; ++i)
                    m_Officials[i]->RecordSnapshot();
            }
            // Starting player 1 later gives the records different beginnings, so a test can tell
            // which of them decides the replay's start.
            if (t >= 0.5f)
                m_App->m_Players[1]->RecordSnapshot();
        }
    }

    void ReplayFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_App->ReplayFrameUpdate(STEP);
    }

    CAnimChar* m_Officials[APP_MAX_REPLAY_OFFICIALS] = {};
    int32_t m_NumOfficials = 0;
    bool m_Launched = false;
};

TEST_F(AppReplayTest, AReplayAskedOneSecondInStartsAtTheLatestFirstSnapshot)
{
    Record(1.0f);
    m_App->RequestReplay();
    m_App->ProcessModeChanges();
    ASSERT_TRUE(m_App->IsReplayPlaying());
    // The records begin at 0.1 s for the ball, 0.3 s for player 0 and the officials and 0.5 s for
    // player 1. Starting earlier than 0.5 would leave player 1 without a snapshot to show.
    EXPECT_NEAR(m_App->m_ReplayClock, 0.5f, STEP);
    EXPECT_TRUE(m_App->m_MatchStepSuspended);
    EXPECT_FLOAT_EQ(m_App->m_ReplaySpeed, 0.5f);
    EXPECT_FLOAT_EQ(m_App->m_ReplayInputDelay, 0.5f);
    ASSERT_NE(m_App->m_pReplayBall, nullptr);
    // Both balls use one record, so the replay needs no copy, but it also must not free the record
    // when the replay ball goes.
    EXPECT_EQ(m_App->m_pReplayBall->GetReplay(), m_App->m_pBall->GetReplay());
    EXPECT_EQ(m_App->m_ReplayPlayers[1], m_App->m_Players[1]);
    EXPECT_STREQ(gc_Camera.GetViewName(), "Replay Cam");

    // The match clock stands while the replay runs at half speed.
    const float clock = m_App->m_ReplayClock;
    const float now = m_App->GetGameTime();
    ReplayFrames(6);
    // Six frames at half speed advance the clock by 6 / 60 * 0.5 = 0.05 s.
    EXPECT_NEAR(m_App->m_ReplayClock, clock + 6.0f * STEP * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(m_App->GetGameTime(), now);

    // Its end gives the shared record back to the match ball.
    CReplay* record = m_App->m_pBall->GetReplay();
    m_App->ExitReplay();
    EXPECT_EQ(m_App->m_pReplayBall, nullptr);
    EXPECT_EQ(m_App->m_pBall->GetReplay(), record);
    EXPECT_EQ(m_App->m_ReplayPlayers[0], nullptr);
    // Ending a replay asks for the cut-scene that follows; ProcessModeChanges has yet to start it.
    EXPECT_TRUE(m_App->m_CutSceneRequested);
    EXPECT_FALSE(m_App->m_MatchStepSuspended);
}

TEST_F(AppReplayTest, AReplayWithNothingToShowEndsAtOnceAndAsksForACutScene)
{
    Record(1.0f, false); // the ball never left: its first launch is the present
    m_App->BeginReplay();
    EXPECT_FALSE(m_App->IsReplayPlaying());
    EXPECT_FALSE(m_App->m_MatchStepSuspended);
    // Even a replay that cannot run passes control on to the cut-scene, so the match is not left
    // waiting.
    EXPECT_TRUE(m_App->m_CutSceneRequested);
    EXPECT_EQ(m_App->m_pReplayBall, nullptr);
}

TEST_F(AppReplayTest, AReplayEndsByButtonBallRecordOrCountdown)
{
    struct
    {
        const char* m_Name;
        int m_Quiet;  // frames without the exit request
        int m_Within; // the request comes within this many more
    } const cases[] = {
        {"a button after half a second of replay time", 58, 4},
        {"the ball near the arena's end", 0, 1},
        {"the end of the record at the present", 340, 30},
        {"the auto-end countdown", 5, 2},
    };
    // Recorded once: a replay only reads the records, so the four cases can share them.
    Record(5.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        m_App->BeginReplay();
        ASSERT_TRUE(m_App->IsReplayPlaying());
        const std::string name = c.m_Name;
        if (name.find("countdown") != std::string::npos)
            m_App->m_ReplayAutoEnd = 0.1f;
        // Applies the case's trigger before the update, in each frame. The button has to be held
        // because it is not accepted at first, and the ball has to be put back near the arena's
        // end because the replay moves it.
        auto frame = [&]
        {
            if (name.find("button") != std::string::npos)
                m_App->m_Pads[0].PressButtons(0x40);
            if (name.find("ball") != std::string::npos)
                m_App->m_pReplayBall->m_Position.z = gc_Court.m_ArenaLength / 2.0f - 2.9f;
            m_App->ReplayFrameUpdate(STEP);
        };
        for (int i = 0; i < c.m_Quiet; ++i)
        {
            frame();
            ASSERT_FALSE(m_App->m_ExitReplayRequested) << i << " " << m_App->m_ReplayClock;
        }
        // The request must appear within this many extra frames; the loop stops at the first one
        // that brings it.
        for (int i = 0; i < c.m_Within && !m_App->m_ExitReplayRequested; ++i)
            frame();
        EXPECT_TRUE(m_App->m_ExitReplayRequested);
        m_App->m_Pads[0].ReleaseButtons(0x40);
        m_App->ProcessModeChanges();
        EXPECT_FALSE(m_App->IsReplayPlaying());
        // The replay's end has asked for a cut-scene. The request is dropped so that it does not
        // interfere with the next case.
        m_App->m_CutSceneRequested = false;
    }
}

TEST_F(AppReplayTest, TheReplayCameraIsMadeWhenMissingOnTheBallsSide)
{
    Record(1.0f);
    // Removing the views leaves BeginReplay with no replay camera to find, so it has to make one.
    gc_Camera.ClearViews();
    ASSERT_EQ(gc_Camera.FindView("Replay Cam"), nullptr);
    m_App->m_pBall->SetPosition(0.0f, 0.5f, -4.0f); // on the centre line: x takes 0
    m_App->BeginReplay();
    CCameraBlock* view = gc_Camera.FindView("Replay Cam");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_Mode, CAMMODE_REPLAY);
    EXPECT_EQ(view->m_PositionSource, CAMSRC_FIXED);
    EXPECT_EQ(view->m_TargetSource, CAMSRC_BALL);
    EXPECT_FLOAT_EQ(view->m_Position.x, 0.0f);
    EXPECT_FLOAT_EQ(view->m_Position.y, gc_Court.m_ReplayCameraHeight);
    // The ball lies at z = -4, so the camera stands at the negative end of the arena, half its
    // length from the middle.
    EXPECT_FLOAT_EQ(view->m_Position.z, -gc_Court.m_ArenaLength / 2.0f);
}

TEST_F(AppReplayTest, NearTheLineTheReplaySlowsWithTheBallsHeight)
{
    // A shot that lands on the far baseline.
    m_App->m_GameTime = 0.2f;
    CBall* ball = m_App->m_pBall;
    float best = 0.0f;
    float bestMiss = 100.0f;
    // Searches for a speed instead of fixing one, so the test follows the flight model: 10 to 40
    // in steps of 0.02, keeping the speed whose landing point is nearest to z = -11.98.
    for (float speed = 10.0f; speed < 40.0f; speed += 0.02f)
    {
        // Position and direction are set anew for each try, so the tries differ in speed alone.
        // The launch below repeats them to get the flight that was computed.
        ball->SetPosition(0.0f, 1.0f, 5.0f);
        ball->SetBallDirectionVector(0.0f, -1.0f);
        float x = 0.0f;
        float z = 0.0f;
        bool out = false;
        bool net = false;
        ball->CalculateReturnBallPosition(12.0f, speed, 0.0f, 0.0f, 0, &x, &z, &out, &net);
        // A shot into the net is passed over, since its landing point says nothing about the line.
        if (!net && std::fabs(z + 11.98f) < bestMiss)
        {
            bestMiss = std::fabs(z + 11.98f);
            best = speed;
        }
    }
    // Stops the test if no speed came within 0.2 of the line, because the slowdown might then
    // never happen.
    ASSERT_LT(bestMiss, 0.2f);
    ball->SetPosition(0.0f, 1.0f, 5.0f);
    ball->SetBallDirectionVector(0.0f, -1.0f);
    ball->Launch(0, 12.0f, best, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    // Tells Record that the ball is already flying; otherwise it would launch its lob over this
    // shot.
    m_Launched = true;
    Record(3.0f);

    m_App->BeginReplay();
    ASSERT_TRUE(m_App->IsReplayPlaying());
    gc_Camera.GetCurrentView(0)->SetMode(CAMMODE_POINTOVER);
    int slowed = 0;
    for (int i = 0; i < 400 && !m_App->m_ExitReplayRequested; ++i)
    {
        m_App->ReplayFrameUpdate(STEP);
        const float h = m_App->m_pReplayBall->m_Position.y;
        if (m_App->m_CloseCall)
        {
            ++slowed;
            // At height 0 the speed is 0.15, at 0.5 it is 0.2375 and at 1 it is back at the normal
            // 0.5, so the speed does not jump as the ball crosses height 1.
            EXPECT_FLOAT_EQ(m_App->m_ReplaySpeed, 0.5f * (0.7f * h * h + 0.3f));
            EXPECT_LT(h, 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(m_App->m_ReplaySpeed, 0.5f);
        }
    }
    // Makes sure the slowed branch ran at least once, since the loop would also pass without it.
    EXPECT_GT(slowed, 0);
}

TEST_F(AppReplayTest, ACinematicReplayShowsTheStrokeThenTheReplayCamera)
{
    Record(2.0f);
    // The test arena's camera script has no cinematic views.
    gc_Camera.AddView()->SetName("CINEMATIC1");
    gc_GameState.SetCinematicReplay(true);
    // Player 1 is named as the one who ended the point, and the cinematic replay films that
    // player.
    gc_GameState.PointFinished(1, 1, 0.1f);
    ASSERT_EQ(gc_GameState.GetLastPointPlayer(), 1);
    m_App->BeginReplay();
    ASSERT_TRUE(m_App->IsReplayPlaying());
    EXPECT_STREQ(gc_Camera.GetViewName(), "CINEMATIC1");
    CCameraBlock* view = gc_Camera.FindView("CINEMATIC1");
    ASSERT_NE(view, nullptr);
    // The camera sources count players from 1, so player index 1 is CAMSRC_PLAYER2.
    EXPECT_EQ(view->m_TargetSource, CAMSRC_PLAYER2);
    EXPECT_FLOAT_EQ(m_App->m_CinematicShotTime, 0.15f); // no stroke found: contact 0

    // The second part: the replay camera from 0.3 s before the shot.
    m_App->m_CinematicShotTime = 1.2f;
    // One frame at half speed adds about 0.0083 s, taking the clock from 1.198 to 1.206 and so
    // past the shot time of 1.2.
    m_App->m_ReplayClock = 1.198f;
    m_App->ReplayFrameUpdate(STEP);
    // The frame update only makes the request. The switch to the second part happens in
    // ProcessModeChanges, as any other replay start does.
    EXPECT_TRUE(m_App->m_ReplayRequested);
    m_App->ProcessModeChanges();
    EXPECT_TRUE(m_App->IsReplayPlaying());
    EXPECT_STREQ(gc_Camera.GetViewName(), "Replay Cam");
    // The second part begins at 1.2 - 0.3 = 0.9 s. The shot time is then zero, so the same switch
    // is not made again.
    EXPECT_NEAR(m_App->m_ReplayClock, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(m_App->m_CinematicShotTime, 0.0f);
}

TEST_F(AppReplayTest, AMissingPlayerOfTheLastPointTakesTheReplayCamera)
{
    Record(2.0f);
    gc_Camera.AddView()->SetName("CINEMATIC1");
    gc_GameState.SetCinematicReplay(true);
    gc_GameState.PointFinished(3, 1, 0.1f); // no slot 3 in singles
    CCapturedTrace trace;
    m_App->BeginReplay();
    // The replay still runs: without a player to film it falls back to the ordinary camera instead
    // of being dropped.
    EXPECT_TRUE(m_App->IsReplayPlaying());
    EXPECT_STREQ(gc_Camera.GetViewName(), "Replay Cam");
    EXPECT_NE(trace.Take().find("No cinematic replay"), std::string::npos);
}

TEST_F(AppReplayTest, TheEndOfAMatchTakesItsCutSceneLength)
{
    struct
    {
        int32_t m_Mode;
        int32_t m_Round;
        int32_t m_Winner;
        float m_Seconds;
    } const cases[] = {
        {3, 5, 0, 10.5f}, {3, 2, 1, 8.0f},  {3, 2, 0, 4.0f},
        {4, 1, 0, 10.5f}, {2, 1, 0, 15.5f}, {1, 1, 0, 3.5f},
    };
    for (const auto& c : cases)
    {
        gc_Frontend.SetVariableInt("ARCADEROUND", c.m_Round);
        gc_GameState.SetGameMode(c.m_Mode);
        ShortMatch();
        WinMatch(c.m_Winner);
        if (c.m_Mode == 1)
            m_App->m_QuitCourtRequest = 1; // practice keeps no score
        m_App->InitSplitScreen(3.5f);
        EXPECT_FLOAT_EQ(m_App->m_Cinematic.GetDuration(), c.m_Seconds) << c.m_Mode << " " << c.m_Round;
        EXPECT_TRUE(m_App->IsCutSceneRunning());
        m_App->EndSplitScreen();
        // Both end marks are cleared so that the next case is not taken for a match already over.
        m_App->m_MatchOverCode = 0;
        m_App->m_QuitCourtRequest = 0;
    }
    // Between points the asked length holds.
    gc_GameState.SetGameMode(2);
    ShortMatch();
    m_App->InitSplitScreen(3.5f);
    EXPECT_FLOAT_EQ(m_App->m_Cinematic.GetDuration(), 3.5f);
    m_App->EndSplitScreen();
}

TEST_F(AppReplayTest, TheBallBoysHideInACutSceneOnlyWhenTheRulesAskIt)
{
    // The rules' flag hides them for the scene; a match never sets it.
    ASSERT_GT(gc_Court.m_NumBallBoys, 0);
    for (const bool hide : {false, true})
    {
        SCOPED_TRACE(hide);
        gc_GameState.SetBallBoysFlag(hide);
        m_App->InitSplitScreen(3.5f);
        for (int32_t i = 0; i < gc_Court.m_NumBallBoys; ++i)
            EXPECT_EQ(gc_Court.m_BallBoys[i]->m_Hidden, hide ? 1 : 0) << i;
        // Ending the scene must show them again; the loop after it expects this with the flag on
        // as well as off.
        m_App->EndSplitScreen();
        for (int32_t i = 0; i < gc_Court.m_NumBallBoys; ++i)
            EXPECT_EQ(gc_Court.m_BallBoys[i]->m_Hidden, 0) << i;
    }
    // The flag belongs to the global rules, so it is put back for later tests.
    gc_GameState.SetBallBoysFlag(false);
}

TEST_F(AppReplayTest, AButtonHeldFromBeforeACutSceneDoesNotSkipIt)
{
    CPSXPad& pad = m_App->m_Pads[0];
    pad.Enable();
    // Pressed before the scene is requested, as when a player is still holding the button that
    // ended the replay.
    pad.PressButtons(0x40);
    m_App->RequestCutScene();
    m_App->ProcessModeChanges();
    ASSERT_TRUE(m_App->IsCutSceneRunning());
    for (int i = 0; i < 10; ++i)
        m_App->CutSceneFrameUpdate(STEP);
    EXPECT_FALSE(m_App->m_EndCutSceneRequested);
    pad.ReleaseButtons(0x40);
    // A frame with the button up has to be seen before a press counts. The scene goes on here, and
    // the new press below ends it.
    m_App->CutSceneFrameUpdate(STEP);
    EXPECT_FALSE(m_App->m_EndCutSceneRequested);
    pad.PressButtons(0x40);
    m_App->CutSceneFrameUpdate(STEP);
    EXPECT_TRUE(m_App->m_EndCutSceneRequested);
    pad.ReleaseButtons(0x40);
    m_App->ProcessModeChanges();
    EXPECT_FALSE(m_App->IsCutSceneRunning());
}

TEST_F(AppReplayTest, GameMode5DropsReplayAndCutSceneRequests)
{
    // Both requests are made before one ProcessModeChanges, so a single pass has to drop them both
    // and leave nothing pending.
    gc_GameState.SetGameMode(5);
    CCapturedTrace trace;
    m_App->RequestReplay();
    m_App->RequestCutScene();
    m_App->ProcessModeChanges();
    EXPECT_FALSE(m_App->IsReplayPlaying());
    EXPECT_FALSE(m_App->IsCutSceneRunning());
    EXPECT_FALSE(m_App->m_CutSceneRequested);
    EXPECT_NE(trace.Take().find("request dropped"), std::string::npos);
    EXPECT_FALSE(m_App->m_FadeOutRunning);

    // At the end of the match the fade leaves the court instead.
    m_App->m_MatchOverCode = 1;
    m_App->RequestCutScene();
    m_App->ProcessModeChanges();
    EXPECT_TRUE(m_App->m_FadeOutRunning);
}

// The view of the game camera, "" for none.
std::string GameView()
{
    const CCameraBlock* view = gc_Camera.GetCurrentView(0);
    // A view without a name also gives the empty string, so no null pointer reaches the string.
    return view && view->GetName() ? view->GetName() : "";
}

// A match opens in the arena's start view, its intro, which flies into the
// broadcast view; the first player's camera key (Delete) then steps through
// the default views and back.
TEST_F(AppMatchTest, AMatchOpensInItsStartViewAndTheCameraKeyCyclesTheDefaultViews)
{
    // The test depends on the Delete key, so the default bindings are set here instead of relying
    // on what an earlier test or a settings file left.
    m_App->m_Pads[0].SetDefaultBindings(0, false);
    m_App->m_Pads[0].Enable();
    // The window is made active before any keys are polled.
    GetMainLoop().SetWindowActive(true);
    Start("AUSIE", 2, {0, 0, CPU, 3});
    EXPECT_STREQ(gc_Court.m_StartCamera, "INTRO1");
    EXPECT_EQ(GameView(), "INTRO1");
    // At most 1200 frames, 20 seconds, so an intro that never ends fails the check below instead
    // of hanging.
    for (int frame = 0; frame < 1200 && GameView() == "INTRO1"; ++frame)
    {
        Poll({});
        m_App->Update(STEP);
    }
    EXPECT_EQ(GameView(), "TVCAM");

    // Four presses go once round the ring and end at TVCAM, where it started.
    for (const char* next : {"LOWCAM", "HIGHCAM", "BALLCAM", "TVCAM"})
    {
        Poll({input::kKeyDelete});
        m_App->Update(STEP);
        EXPECT_EQ(GameView(), next);
        // The key is released for a frame so that the next poll is a new press and not the old one
        // held down.
        Poll({});
        m_App->Update(STEP);
    }
}
