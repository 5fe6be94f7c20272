// The score display's logic: the message ring, its timing and statistics,
// the message texts, the panel's narrowing and fade, and the score icons.
// The kit runs on the null device with a camera in update; the game's
// cameras are not made, so players are measured at their court positions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "overlay/onscreen.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "tests/support/kit_session.h"

namespace
{
// Script text run by SetUp to define the strings the messages are composed from. The expected
// texts in the tests are these right-hand values, so changing one here means changing the matching
// expectation too.
constexpr const char* kDefines = "SDEFINE sFAULT, \"Fault\"\n"
                                 "SDEFINE sTIEBREAK, \"Tie-break\"\n"
                                 "SDEFINE WINNER, \"Winner\"\n"
                                 "SDEFINE sCHANGEENDS, \"Change ends\"\n"
                                 "SDEFINE s2SERVE, \"Second serve\"\n"
                                 "SDEFINE s1SERVE, \"First serve\"\n"
                                 "SDEFINE sNET, \"Net\"\n"
                                 "SDEFINE sOUT, \"Out\"\n"
                                 "SDEFINE sMATCHPOINT, \"Match point\"\n"
                                 "SDEFINE sGAMESETMATCH, \"Game, set and match\"\n"
                                 "SDEFINE sGAMESET, \"Game and set\"\n"
                                 "SDEFINE sGAME, \"Game\"\n"
                                 "SDEFINE sDEUCE, \"Deuce\"\n"
                                 "SDEFINE sADVANTAGE, \"Advantage\"\n"
                                 "SDEFINE GAMEOVER, \"Game over\"\n";

// Gives a test its own application object, four players and a ball. The global game state is
// handed plain pointers to the players and the ball, so the fixture owns them and TearDown has to
// unhook them before they are destroyed.
class AppHudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::StartKit(&m_Device);
        m_Colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
        m_Camera = RwCameraCreate();
        RwCameraSetFrame(m_Camera, RwFrameCreate());
        RwCameraSetRaster(m_Camera, m_Colour);
        // The camera stays in update from here until TearDown, because DrawPanel renders without
        // opening one itself.
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        // Deleting any earlier application first keeps message slots, counters and panel fade from
        // one test out of the next.
        DeleteTennisApp();
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        gc_Frontend.RunScript(kDefines);
        gc_GameState.SetGameMode(2);
        // Even indices are named Ash and odd ones Bo. StartMatch puts 0 and 2 in team 0 and 1 and
        // 3 in team 1, so a name in a message tells which team it was composed for.
        for (int32_t i = 0; i < 4; ++i)
        {
            m_Players[i] = std::make_unique<CPlayer>(nullptr, i, nullptr, nullptr);
            m_Players[i]->SetShortName(i % 2 == 0 ? "Ash" : "Bo");
            m_Players[i]->m_Position = {-50.0f, 0.0f, 0.0f}; // off the panel
        }
        gc_GameState.ClearBalls();
        gc_GameState.AddBall(&m_Ball);
    }

    void TearDown() override
    {
        // The game state outlives the test, so its pointers to the fixture's players and ball are
        // dropped before those members go.
        gc_GameState.ClearTeams();
        gc_GameState.ClearBalls();
        DeleteTennisApp();
        gc_Frontend.Free();
        RwCameraEndUpdate(m_Camera);
        RwFrame* frame = RwCameraGetFrame(m_Camera);
        // The frame is detached before it is destroyed so that the camera never refers to a freed
        // frame.
        RwCameraSetFrame(m_Camera, nullptr);
        RwFrameDestroy(frame);
        RwCameraDestroy(m_Camera);
        RwRasterDestroy(m_Colour);
        testsupport::StopKit();
    }

    // A match of the given teams: singles players 0 and 1, doubles all four.
    void StartMatch(bool singles)
    {
        // Cleared first because SetTeamPlayer fills a team in call order: the first call gives its
        // first player, the second its partner.
        gc_GameState.ClearTeams();
        gc_GameState.SetTeamPlayer(0, m_Players[0].get());
        gc_GameState.SetTeamPlayer(1, m_Players[1].get());
        if (!singles)
        {
            gc_GameState.SetTeamPlayer(0, m_Players[2].get());
            gc_GameState.SetTeamPlayer(1, m_Players[3].get());
        }
        // Five sets keep the match open at one set each, which the narrowing test needs to reach
        // the third set.
        gc_GameState.SetSetsPerMatch(5, false);
        gc_GameState.SetGamesPerSet(1, false); // a set of one game: four points
        gc_GameState.SetTieBreak(false, false);
        gc_GameState.NewMatch(singles);
        gc_GameState.Start();
    }

    // Composes the text of one ring slot at the moment of the call, so counts quoted in it are
    // those current then, not those at queueing time.
    std::string Text(int32_t slot) const
    {
        char text[APP_MESSAGE_TEXT_SIZE];
        m_App->ComposeScoreMessage(m_App->m_ScoreMessages[slot], text);
        return text;
    }

    // The text of the message queued last.
    std::string Queue(int32_t team, int32_t code, int32_t second, int32_t kind = 0)
    {
        m_App->AddScoreMessage(team, code, second, 0.0f, kind, -1, 1.5f);
        // The index already points past the message just added, so the last one is a step back.
        // Adding the ring size first keeps the value from going negative: with four slots and next
        // at 0, (0 + 4 - 1) % 4 gives 3.
        return Text((m_App->m_NextScoreMessage + NUM_SCORE_MESSAGES - 1) % NUM_SCORE_MESSAGES);
    }

    // One frame of the panel inside a 2D pass.
    void DrawPanel(bool doubles)
    {
        // The panel functions draw inside a 2D pass and do not open one here, so the begin and end
        // calls must enclose them.
        gc_2DRender.Begin2D();
        if (doubles)
            m_App->RenderDoublesScorePanel();
        else
            m_App->RenderSinglesScorePanel();
        gc_2DRender.End2D();
    }

    kit::NullDevice m_Device;
    RwRaster* m_Colour = nullptr;
    RwCamera* m_Camera = nullptr;
    CTennisApp* m_App = nullptr;
    // Owned here and lent to the game state as raw pointers, which is why TearDown clears the
    // teams.
    std::unique_ptr<CPlayer> m_Players[4];
    CBall m_Ball{false, false};
};
} // namespace

TEST_F(AppHudTest, MessagesSitAtTheirLinesAndAFifthTakesTheOldestSlot)
{
    m_App->AddScoreMessage(0, 15, 0, 0.0f, 0, -1, 1.5f);
    m_App->AddScoreMessage(0, 30, 0, 0.4f, 0, -1, 1.5f);
    m_App->AddScoreMessage(0, 40, 0, 0.0f, 0, 440, 1.5f);
    // Given lines are scaled by 0.875: the explicit 440 ends at 385. The two messages queued with
    // -1 get lines chosen by the application, 236.25 and 297.5.
    EXPECT_FLOAT_EQ(m_App->m_ScoreMessages[0].m_Y, 236.25f);
    EXPECT_FLOAT_EQ(m_App->m_ScoreMessages[1].m_Y, 297.5f);
    EXPECT_FLOAT_EQ(m_App->m_ScoreMessages[2].m_Y, 385.0f);
    EXPECT_FLOAT_EQ(m_App->m_ScoreMessages[0].m_Alpha, 0.05f);

    m_App->AddScoreMessage(1, SCORE_NET, 0, 0.0f, 0, 400, 1.5f);
    // Four messages fill the ring and the index wraps to 0, so the fifth overwrites slot 0
    // although its message was still active.
    EXPECT_EQ(m_App->m_NextScoreMessage, 0);
    m_App->AddScoreMessage(1, SCORE_OUT, 0, 0.0f, 0, 400, 1.5f);
    EXPECT_EQ(m_App->m_ScoreMessages[0].m_Code, SCORE_OUT);
    EXPECT_EQ(m_App->m_NextScoreMessage, 1);

    m_App->ClearScoreMessages();
    for (const CScoreMessage& message : m_App->m_ScoreMessages)
        EXPECT_FALSE(message.m_Active);
}

TEST_F(AppHudTest, AMessageFadesInForTenCallsHoldsForSeventyAndFadesOutForTen)
{
    // A delay of 0.02 is longer than the 1/60 s passed to the first call, yet one waiting call is
    // expected. The delay therefore runs down by calls, not by the time passed in.
    m_App->AddScoreMessage(0, 15, 0, 0.02f, 0, -1, 1.5f);
    const CScoreMessage& message = m_App->m_ScoreMessages[0];
    int waiting = 0;
    int fadingIn = 0;
    int full = 0;
    int fadingOut = 0;
    // The expected life is 1 + 10 + 70 + 10 = 91 calls. The limit of 200 only stops the loop if a
    // message never ends.
    for (int call = 0; call < 200 && message.m_Active; ++call)
    {
        // Delay and hold are read before the update and alpha after it, so a call is counted under
        // the phase it started in. The hold value stays zero until the fade-in is over, which
        // separates the two fades.
        const bool delayed = message.m_Delay > 0.0f;
        const bool holding = message.m_Hold != 0.0f;
        // The frame time does not matter: each call is one step.
        m_App->UpdateScoreMessages(call % 2 == 0 ? 1.0f / 60.0f : 0.5f);
        if (delayed)
            ++waiting;
        else if (!holding)
            ++fadingIn;
        else if (message.m_Alpha == 1.0f)
            ++full;
        else
            ++fadingOut;
    }
    EXPECT_FALSE(message.m_Active);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(fadingIn, 10);
    EXPECT_EQ(full, 70);
    EXPECT_EQ(fadingOut, 10);
}

TEST_F(AppHudTest, EachCodeHasItsText)
{
    // The winner and game texts end in a team's name, so the teams must be filled before
    // composing.
    StartMatch(true);
    struct
    {
        int32_t m_Team;
        int32_t m_Code;
        int32_t m_Second;
        const char* m_Text;
    } const cases[] = {
        {0, SCORE_GAME_OVER, 0, "Game over"},
        {0, SCORE_FAULT, 0, "Fault"},
        {0, SCORE_TIE_BREAK, 0, "Tie-break"},
        {0, SCORE_WINNER, 0, "Winner Ash"},
        {0, SCORE_CHANGE_ENDS, 0, "Change ends"},
        {0, SCORE_SECOND_SERVE, 0, "Second serve"},
        {0, SCORE_FIRST_SERVE, 0, "First serve"},
        {0, SCORE_NET, 0, "Net"},
        {0, SCORE_OUT, 0, "Out"},
        {1, SCORE_GAME_SET_AND_MATCH, 0, "Game, set and match Bo"},
        {0, SCORE_GAME_AND_SET, 0, "Game and set Ash"},
        {1, SCORE_GAME, 0, "Game Bo"},
        {0, 30, 15, "30 - 15"},
        {1, 0, 40, "0 - 40"},
    };
    // Fourteen messages pass through four slots. That works because Queue composes a text right
    // after adding it, before a later message can overwrite the slot.
    for (const auto& c : cases)
        EXPECT_EQ(Queue(c.m_Team, c.m_Code, c.m_Second), c.m_Text) << c.m_Code;
}

TEST_F(AppHudTest, AdvantagesDeucesAndPointCountsAreQuotedFromTheSecondOn)
{
    StartMatch(true);
    // Queueing a deuce or an advantage is itself what counts it. The first is shown without a
    // number, and from the second on the count follows the word.
    EXPECT_EQ(Queue(0, SCORE_DEUCE, 0), "Deuce");
    EXPECT_EQ(gc_GameState.GetDeuceCount(), 1);
    EXPECT_EQ(Queue(0, SCORE_ADVANTAGE, 0), "Advantage Ash");
    EXPECT_EQ(Queue(0, SCORE_DEUCE, 0), "Deuce 2");
    EXPECT_EQ(Queue(0, SCORE_ADVANTAGE, 0), "Advantage 2 Ash");
    // The other side's advantage in the second value counts for that team.
    m_App->AddScoreMessage(0, 40, SCORE_ADVANTAGE, 0.0f, 0, -1, 1.5f);
    // Team 0's message carries the advantage as its second value, so it belongs to team 1. Team
    // 1's count becomes 1, apart from the two advantages team 0 already has.
    EXPECT_EQ(gc_GameState.GetTeam(1)->m_Advantages, 1);
    EXPECT_EQ(m_App->m_ScoreCounts.m_Advantage, 1);

    // A break point counts for the leader: team 1 at 15 - 40.
    m_App->AddScoreMessage(0, 15, 40, 0.0f, SCORE_BREAK_POINT, -1, 1.5f);
    m_App->AddScoreMessage(0, 30, 40, 0.0f, SCORE_BREAK_POINT, -1, 1.5f);
    EXPECT_EQ(gc_GameState.GetTeam(1)->m_BreakPoints, 2);
    EXPECT_EQ(m_App->m_ScoreCounts.m_BreakPoint, 2);
    m_App->AddScoreMessage(0, 40, 0, 0.0f, SCORE_MATCH_POINT, -1, 1.5f);
    EXPECT_EQ(gc_GameState.GetTeam(0)->m_MatchPoints, 1);
    // Here the code only asks for the text. The match point was counted by the line above through
    // its kind, so the count is still 1 and no number is shown.
    EXPECT_EQ(Queue(0, SCORE_MATCH_POINT, 0), "Match point Ash");
    m_App->AddScoreMessage(0, 40, 15, 0.0f, SCORE_MATCH_POINT, -1, 1.5f);
    EXPECT_EQ(Queue(0, SCORE_MATCH_POINT, 0), "Match point 2 Ash");
    m_App->AddScoreMessage(1, 40, 30, 0.0f, SCORE_SET_POINT, -1, 1.5f);
    EXPECT_EQ(m_App->m_ScoreCounts.m_SetPoint, 1);
}

TEST_F(AppHudTest, ALongTeamNameIsCutAtFiftyOneCharacters)
{
    m_Players[0]->SetShortName("Alexandra Kowalczykowska-Lund");
    m_Players[2]->SetShortName("Bartholomew Featherstonehaugh");
    StartMatch(false);
    // The words before the names take 20 characters and the two names 29 each, 78 before any
    // separator, so the text must be cut to reach 51.
    const std::string text = Queue(0, SCORE_GAME_SET_AND_MATCH, 0);
    EXPECT_EQ(text.size(), 51u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Game, set and match Alexandra", 0), 0u);
}

TEST_F(AppHudTest, ThePanelNarrowsDuringARallyUpToTheFinishedSets)
{
    StartMatch(true);
    m_Ball.m_InPlay = true;
    m_Ball.m_LineCall = LINE_CALL_IN;
    for (int i = 0; i < 30; ++i)
        DrawPanel(false);
    EXPECT_EQ(m_App->m_SinglesNarrowing, 0) << "the first set has nothing to hide";

    // The third set: 22 units (two set columns) slide away, one a frame.
    for (int32_t point = 0; point < 8; ++point)
        gc_GameState.TeamWonPoint(point < 4 ? 0 : 1);
    // Four points to each side finish two sets of one game, leaving the match at one set all and
    // the set index, counted from 0, at 2.
    ASSERT_EQ(gc_GameState.GetSetIndex(), 2);
    m_Ball.m_InPlay = true;
    m_Ball.m_LineCall = LINE_CALL_IN;
    for (int i = 0; i < 21; ++i)
        DrawPanel(false);
    EXPECT_EQ(m_App->m_SinglesNarrowing, 21);
    for (int i = 0; i < 10; ++i)
        DrawPanel(false);
    EXPECT_EQ(m_App->m_SinglesNarrowing, 22);
    // A called-out ball ends the rally for the panel: it widens again.
    m_Ball.m_LineCall = LINE_CALL_OUT;
    for (int i = 0; i < 30; ++i)
        DrawPanel(false);
    // Thirty frames are more than the 22 needed at one unit a frame, so the panel must be back at
    // full width and stop there.
    EXPECT_EQ(m_App->m_SinglesNarrowing, 0);
}

TEST_F(AppHudTest, TheDoublesPanelAlsoHidesTheCurrentSet)
{
    StartMatch(false);
    m_Ball.m_InPlay = true;
    m_Ball.m_LineCall = LINE_CALL_IN;
    for (int i = 0; i < 30; ++i)
        DrawPanel(true);
    EXPECT_EQ(m_App->m_DoublesNarrowing, 11); // 116 wide down to 105
    // The two panels keep separate counters, so drawing one must leave the other alone.
    EXPECT_EQ(m_App->m_SinglesNarrowing, 0);
}

TEST_F(AppHudTest, APlayerUnderThePanelFadesItToATenthInThirteenFrames)
{
    StartMatch(true);
    // Without a match camera a player is measured at its court position.
    m_Players[1]->m_Position = {20.0f, 0.0f, 3.0f};
    // The last four arguments are left, top, right and bottom. The player at x = 20 lies inside 0
    // to 136 but outside 30 to 136.
    EXPECT_TRUE(m_App->IsPlayerInScreenRect(false, 0.0f, 0.0f, 136.0f, 65.0f));
    EXPECT_FALSE(m_App->IsPlayerInScreenRect(false, 30.0f, 0.0f, 136.0f, 65.0f));
    int frames = 0;
    while (m_App->m_PanelFade > 0.1f && frames < 100)
    {
        DrawPanel(false);
        ++frames;
    }
    // The fade falls from 1.0 to 0.1, so thirteen frames average about 0.07 each. The further
    // frame below checks that it stops at a tenth instead of going on towards zero.
    EXPECT_EQ(frames, 13);
    DrawPanel(false);
    EXPECT_FLOAT_EQ(m_App->m_PanelFade, 0.1f);

    m_Players[1]->m_Position = {-50.0f, 0.0f, 3.0f};
    for (int i = 0; i < 13; ++i)
        DrawPanel(false);
    EXPECT_FLOAT_EQ(m_App->m_PanelFade, 1.0f);
}

TEST_F(AppHudTest, TheSecondPlayersCountOnlyWhenAsked)
{
    StartMatch(false);
    m_Players[2]->m_Position = {5.0f, 0.0f, 1.0f}; // team 0's second player
    // The other three players still stand at x = -50, so the result depends on whether the
    // partners are looked at.
    EXPECT_FALSE(m_App->IsPlayerInScreenRect(false, 0.0f, 0.0f, 10.0f, 2.0f));
    EXPECT_TRUE(m_App->IsPlayerInScreenRect(true, 0.0f, 0.0f, 10.0f, 2.0f));
    // The 1.75 m point is the highest looked at.
    EXPECT_TRUE(m_App->IsPlayerInScreenRect(true, 4.0f, 1.7f, 6.0f, 1.8f));
    EXPECT_FALSE(m_App->IsPlayerInScreenRect(true, 4.0f, 1.8f, 6.0f, 3.0f));
}

TEST_F(AppHudTest, ServeSpeedsAreKeptPerTeamWithTheCourtsUnit)
{
    m_App->ShowServeSpeed(100.0f, 1);
    // A speed of 100 is read back as 120, so the value kept is the converted one, not the
    // argument.
    EXPECT_FLOAT_EQ(m_App->GetLastServeSpeed(1), 120.0f);
    m_App->ShowServeSpeed(100.0f, 2); // no third team
    EXPECT_FLOAT_EQ(m_App->GetLastServeSpeed(0), 0.0f);
}

// GetScoreIconRect is a free function that needs neither kit nor application, so no fixture is
// used.
TEST(AppScoreIconTest, TheIconRowFollowsThePlayerNumber)
{
    struct
    {
        int32_t m_Number;
        int32_t m_V;
    } const cases[] = {{1, 0},   {2, 16},  {3, 32}, {4, 48}, {-1, 64},
                       {-2, 80}, {-3, 96}, {0, 7},  {-4, 7}, {5, 7}};
    for (const auto& c : cases)
    {
        int32_t u = 0;
        // Rows are multiples of 16, so a 7 that survives the call proves the function left it
        // alone.
        int32_t v = 7; // the caller's value
        int32_t width = 0;
        int32_t height = 0;
        GetScoreIconRect(c.m_Number, &u, &v, &width, &height);
        EXPECT_EQ(u, 192) << c.m_Number;
        EXPECT_EQ(v, c.m_V) << c.m_Number;
        EXPECT_EQ(width, 32) << c.m_Number;
        EXPECT_EQ(height, 16) << c.m_Number;
    }
}
