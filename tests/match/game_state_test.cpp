/*
 * Drives whole tennis matches through the global gc_GameState and checks what the rules, the
 * queued score messages, the cameras and the umpire's sounds make of them. The fixture's helpers
 * build on each other: StartMatch fills the teams, ServePoint brings the server to the serving
 * state, EndPoint reports the result and runs the countdown out, and WinPoint and WinGame chain
 * these. Results are read back from the rules and from the application object, whose message ring
 * Messages turns into a plain list. The rules, the frontend, the sound and the ball are shared by
 * all tests, so set-up and tear-down must leave them without pointers to players that are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rt/rt.h"

#include "controls/psx_pad.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "court/court.h"
#include "assets/player_profile.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player.h"
#include "sound/pc_sound.h"
#include "sound/sound_manager.h"
#include "tests/core/pak_fixture.h"
#include "tests/sound/sound_test_support.h"
#include "tests/support/kit_session.h"

namespace
{
// Time step in seconds for one call of Process, a sixtieth of a second.
constexpr float FRAME = 1.0f / 60.0f;

// The four fields of a queued score message that the tests compare. For a running score m_Team is
// the serving team, m_Code its points and m_Second the receiver's: {0, 40, 15, 0} is 40:15 with
// team 0 serving. When a game is won, m_Team is the winner instead.
struct Message
{
    int32_t m_Team;
    int32_t m_Code;
    int32_t m_Second;
    int32_t m_Kind;

    // Member-wise equality, which also lets whole vectors of messages be compared in one
    // expectation.
    bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Message. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Message& m, std::ostream* os)
{
    *os << "(" << m.m_Team << ", " << m.m_Code << ", " << m.m_Second << ", " << m.m_Kind << ")";
}

// The match ball lives for the whole run, as the application's does.
CBall& MatchBall()
{
    // Built on the first call and then reused, so its address is the same each time SetUp hands it
    // to the rules. Its state carries over from test to test, which is why StartMatch resets it.
    static CBall s_Ball(false, false);
    return s_Ball;
}

// A match of the rules with two or four players and the match ball, played
// point by point through the rules' own flow.
class MatchGameStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the random choices repeat from run to run.
        rt::SeedRand(1);
        DeleteTennisApp(); // the next GetTennisApp makes a fresh one
        gc_GameState.AddBall(&MatchBall());
    }

    // Runs before the fixture's own members are destroyed, so the rules let go of their raw player
    // pointers while the players still exist.
    void TearDown() override
    {
        gc_GameState.ClearTeams();
        gc_GameState.SetInMatch(false);
        DeleteTennisApp();
        gc_Frontend.Free();
    }

    // Puts the settings in place, fills the teams and starts the match, with team 0 at end 0.
    // Players are appended to m_Players and old ones are not removed, so a test that starts
    // another match and then indexes m_Players has to call ClearTeams and empty the vector first,
    // in that order.
    void StartMatch(int32_t mode, bool singles = true, int32_t sets = 3, int32_t games = 6,
                    bool tieBreak = true)
    {
        // Set before anything else because outside a match Process reloads the settings from the
        // menu variables, which would undo the values given below.
        gc_GameState.SetInMatch(true);
        gc_GameState.SetGameMode(mode);
        gc_GameState.SetSetsPerMatch(sets, false);
        gc_GameState.SetGamesPerSet(games, false);
        gc_GameState.SetTieBreak(tieBreak, false);
        gc_GameState.SetAutoReplay(true, false);
        gc_GameState.SetLastShotFlags(0);
        gc_GameState.ClearTeams();
        const int32_t count = singles ? 2 : 4;
        for (int32_t i = 0; i < count; ++i)
        {
            m_Players.push_back(std::make_unique<CPlayer>(nullptr, i, nullptr, nullptr));
            m_Players.back()->m_DefaultNumber = static_cast<int16_t>(i + 1);
            // In singles each player is a team of its own. In doubles i / 2 sends players 0 and 1
            // to team 0, and 2 and 3 to team 1.
            gc_GameState.SetTeamPlayer(singles ? i : i / 2, m_Players.back().get());
        }
        MatchBall().Reset();
        gc_GameState.RegisterTeamsWithBalls();
        // Opponents can be paired up once all the players are in their teams, so this has to
        // follow the loop.
        gc_GameState.LinkOpponents();
        // Team 0 serves the first game. The expected messages and break points in the tests rest
        // on this.
        gc_GameState.SetFirstServer(0);
        gc_GameState.NewMatch(singles);
        gc_GameState.Start();
    }

    // Starts the next point and serves it.
    void ServePoint()
    {
        // Mode 5 is skipped forward team by team, the other modes with one call for the whole
        // game.
        if (gc_GameState.GetGameMode() != 5)
        {
            gc_GameState.SkipToGame();
        }
        else
        {
            gc_GameState.GetTeam(0)->SkipToGame();
            gc_GameState.GetTeam(1)->SkipToGame();
        }
        // The first frame starts the point, and the second one, after all players have reported
        // ready, moves the server on to modeSERVING. Both are needed, in this order.
        gc_GameState.Process(FRAME);
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // the same test may just follow from this one.
        ASSERT_TRUE(gc_GameState.IsPointRunning());
        for (const auto& p : m_Players)
            gc_GameState.SetPlayerReady(p.get(), true);
        gc_GameState.Process(FRAME);
        ASSERT_EQ(gc_GameState.GetServer()->m_Mode, modeSERVING);
    }

    // The player of `slot` ends the point, won or lost, after `shots`
    // returns; the countdown runs out on the next frames.
    void EndPoint(int32_t slot, bool won, int32_t shots)
    {
        // The count is set from zero because the rules judge the point by it: a lost point with no
        // shots is a fault, a won one an ace, and a long rally earns a replay.
        gc_GameState.SetShotsPlayed(0);
        for (int32_t i = 0; i < shots; ++i)
            gc_GameState.ShotPlayed();
        // Emptied just before the point ends, so that Messages() afterwards holds what this one
        // point queued.
        GetTennisApp()->ClearScoreMessages();
        // The countdown starts at 0.5 s. The first step of 0.3 s leaves 0.2 s and the second runs
        // past the end, where the value must read exactly 0 and not -0.1.
        gc_GameState.PointFinished(slot, won ? 1 : 0, 0.5f);
        gc_GameState.Process(0.3f);
        gc_GameState.Process(0.3f);
        ASSERT_EQ(gc_GameState.GetBallOutOfPlay(), 0.0f);
    }

    // A rally point won by `team` (its first player hits the winner).
    void WinPoint(int32_t team, int32_t shots = 3)
    {
        ServePoint();
        // The slot is looked up because it depends on the kind of match: the first player of team
        // 1 has slot 1 in singles and slot 2 in doubles. The default of three shots makes a point
        // that is neither an ace nor a long rally.
        EndPoint(gc_GameState.GetPlayerIndex(gc_GameState.GetTeamPlayer(team, 0)), true, shots);
    }

    // Four points in a row win a game that stands at 0:0. Started from any other score, or in a
    // tie-break, the loop would stop in the wrong place.
    void WinGame(int32_t team)
    {
        for (int32_t i = 0; i < 4; ++i)
            WinPoint(team);
    }

    // Reads the application's ring of messages from m_NextScoreMessage on, wrapping at the end, so
    // the result runs from the oldest to the newest and back() is the latest message. Inactive
    // slots are left out, and the list may be empty.
    std::vector<Message> Messages() const
    {
        std::vector<Message> out;
        const CTennisApp* app = GetTennisApp();
        for (int32_t k = 0; k < NUM_SCORE_MESSAGES; ++k)
        {
            const CScoreMessage& m = app->m_ScoreMessages[(app->m_NextScoreMessage + k) % NUM_SCORE_MESSAGES];
            if (m.m_Active)
                out.push_back({m.m_Team, m.m_Code, m.m_Second, m.m_Kind});
        }
        return out;
    }

    // Owns the players, while the teams hold bare pointers to them. Call ClearTeams before
    // emptying this.
    std::vector<std::unique_ptr<CPlayer>> m_Players;
};
} // namespace

// The fourth point queues two messages, the change of ends before the game, and puts the points
// back to 0.
TEST_F(MatchGameStateTest, LoveGameQueuesTheScoreAndChangesEndsAfterTheFirstGame)
{
    StartMatch(2);
    struct Step
    {
        std::vector<Message> m_Messages;
        int32_t m_Points0;
    };
    const Step steps[] = {
        {.m_Messages = {{0, 15, 0, 0}}, .m_Points0 = 15},
        {.m_Messages = {{0, 30, 0, 0}}, .m_Points0 = 30},
        {.m_Messages = {{0, 40, 0, 0}}, .m_Points0 = 40},
        {.m_Messages = {{0, SCORE_CHANGE_ENDS, 0, 0}, {0, SCORE_GAME, 0, 0}}, .m_Points0 = 0},
    };
    int32_t n = 0;
    for (const Step& step : steps)
    {
        WinPoint(0);
        EXPECT_EQ(Messages(), step.m_Messages) << "point " << ++n;
        EXPECT_EQ(gc_GameState.GetPointValue(0), step.m_Points0);
        EXPECT_EQ(gc_GameState.GetPointValue(1), 0);
    }
    // A set index of -1 asks for the set being played.
    EXPECT_EQ(gc_GameState.GetGamesInSet(0, -1), 1);
    EXPECT_STREQ(gc_GameState.GetGames(0, -1), "1");
    // One game played is an odd number, so team 0 has moved from end 0 to end 1, and the serve has
    // passed to team 1.
    EXPECT_EQ(gc_GameState.GetTeamEnd(0), 1);
    EXPECT_EQ(gc_GameState.GetServingTeam(), 1);
    EXPECT_EQ(gc_GameState.GetServiceBox(), 0);
}

// Takes one game through 40:30, deuce, an advantage for each side and back, with the newest
// message checked after each point.
TEST_F(MatchGameStateTest, DeuceAndAdvantageGoBackAndForth)
{
    StartMatch(2);
    struct Step
    {
        int32_t m_Winner;
        const char* m_Points0;
        const char* m_Points1;
        Message m_Last;
    };
    // Team 0 serves, so its points come first in the messages even when team 1 scores. The
    // advantage of team 1 is marked as a break point because the receiver is then one point from
    // the game. The last row shows "0" twice, as the won game has already cleared the points.
    const Step steps[] = {
        {0, "15", "0", {0, 15, 0, 0}},
        {0, "30", "0", {0, 30, 0, 0}},
        {0, "40", "0", {0, 40, 0, 0}},
        {1, "40", "15", {0, 40, 15, 0}},
        {1, "40", "30", {0, 40, 30, 0}},
        {1, "40", "40", {0, SCORE_DEUCE, 0, 0}},
        {1, "40", "Av", {1, SCORE_ADVANTAGE, 1, SCORE_BREAK_POINT}},
        {0, "40", "40", {0, SCORE_DEUCE, 0, 0}},
        {0, "Av", "40", {0, SCORE_ADVANTAGE, 0, 0}},
        {0, "0", "0", {0, SCORE_GAME, 0, 0}},
    };
    int32_t n = 0;
    for (const Step& step : steps)
    {
        WinPoint(step.m_Winner);
        ++n;
        EXPECT_STREQ(gc_GameState.GetPoints(0), step.m_Points0) << "point " << n;
        EXPECT_STREQ(gc_GameState.GetPoints(1), step.m_Points1) << "point " << n;
        // back() on an empty vector is undefined, so the test stops here if nothing was queued.
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), step.m_Last) << "point " << n;
    }
    EXPECT_EQ(gc_GameState.GetGamesInSet(0, 0), 1);
}

TEST_F(MatchGameStateTest, ServiceBoxAlternatesEveryPointAndStartsEachGameAtZero)
{
    StartMatch(2);
    // The box is read after each point, so these are the boxes of the next serve: the first point
    // is served from box 0, then 1, 0, 1. The fourth point ends the game and the new one begins at
    // 0.
    const int32_t boxes[] = {1, 0, 1, 0};
    for (int32_t box : boxes)
    {
        WinPoint(1);
        EXPECT_EQ(gc_GameState.GetServiceBox(), box);
    }
    WinPoint(0);
    EXPECT_EQ(gc_GameState.GetServiceBox(), 1);
}

TEST_F(MatchGameStateTest, EndsChangeAfterOddGames)
{
    StartMatch(2);
    // The end of team 0 after games 1 to 6: it switches after games 1, 3 and 5 and stays after 2,
    // 4 and 6. The winners alternate, so the set reaches 3:3 and no set end gets in the way.
    const int32_t ends[] = {1, 1, 0, 0, 1, 1};
    for (int32_t g = 0; g < 6; ++g)
    {
        WinGame(g % 2);
        EXPECT_EQ(gc_GameState.GetTeamEnd(0), ends[g]) << "after game " << g + 1;
        EXPECT_EQ(gc_GameState.GetTeamEnd(1), 1 - ends[g]);
        // The players carry their own copy of the end, which has to follow the team's.
        EXPECT_EQ(gc_GameState.GetTeamPlayer(0, 0)->m_CourtEnd, ends[g]);
    }
}

// Twelve games with alternating winners make 6:6, which opens the tie-break in a set of six games.
TEST_F(MatchGameStateTest, TieBreakAtSixAllPlaysToSevenWithALeadOfTwo)
{
    StartMatch(2);
    for (int32_t g = 0; g < 12; ++g)
        WinGame(g % 2);
    EXPECT_TRUE(gc_GameState.IsTieBreakGame());
    bool tieBreakMessage = false;
    // The message is searched for in the whole list, as the point that ends the twelfth game may
    // queue others beside it.
    for (const Message& m : Messages())
        tieBreakMessage |= m.m_Code == SCORE_TIE_BREAK;
    EXPECT_TRUE(tieBreakMessage);

    // Points of the tie-break: the serve passes after the first point and then
    // every second point; the ends change every six points.
    const int32_t firstServer = gc_GameState.GetServingTeam();
    // Twelve alternating points give 6:6. The thirteenth makes 7:6, which is not enough without a
    // lead of two, and the fourteenth ends it.
    const int32_t winners[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
    int32_t total = 0;
    for (int32_t w : winners)
    {
        const int32_t end = gc_GameState.GetTeamEnd(0);
        WinPoint(w);
        ++total;
        // The last point closes the set and clears the score, so the checks below hold just while
        // the tie-break runs.
        if (!gc_GameState.IsTieBreakGame())
            break;
        // Worked through: after point 1 the quotient is 1 and after point 2 it is still 1, so the
        // other team serves both. After points 3 and 4 it is 2 and the first server is back.
        const int32_t expectedServer = ((total + 1) / 2) % 2 == 0 ? firstServer : 1 - firstServer;
        EXPECT_EQ(gc_GameState.GetServingTeam(), expectedServer) << "after point " << total;
        // The ends must switch after points 6 and 12 and stay put after the others.
        EXPECT_EQ(gc_GameState.GetTeamEnd(0) != end, total % 6 == 0) << "after point " << total;
        EXPECT_EQ(gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1), total);
    }
    // 6 : 6 in points, then two more for team 0: 8 : 6 wins the tie-break.
    EXPECT_EQ(total, 14);
    EXPECT_FALSE(gc_GameState.IsTieBreakGame());
    // Set indices count from 0, so 1 is the second set. The tie-break counts as a game, which
    // makes the first set 7:6.
    EXPECT_EQ(gc_GameState.GetSetIndex(), 1);
    EXPECT_EQ(gc_GameState.GetGamesInSet(0, 0), 7);
    EXPECT_EQ(gc_GameState.GetGamesInSet(1, 0), 6);
    EXPECT_EQ(gc_GameState.GetSetsWon(0), 1);
    EXPECT_STREQ(gc_GameState.GetSetsWonText(0), "1");
}

TEST_F(MatchGameStateTest, FinalSetHasNoTieBreakAndBestOfThreeEnds)
{
    // The tie-break is left on by default, so its absence in the third set comes from the rule for
    // the final set and not from the setting.
    StartMatch(2, true, 3, 2);
    // Sets of two games: 2 : 0 for team 0, then 0 : 2 for team 1.
    WinGame(0);
    WinGame(0);
    EXPECT_EQ(gc_GameState.GetSetsWon(0), 1);
    WinGame(1);
    WinGame(1);
    EXPECT_EQ(gc_GameState.GetSetsWon(1), 1);
    EXPECT_EQ(gc_GameState.GetSetIndex(), 2);
    // The final set goes past 2 : 2 without a tie-break until a lead of two.
    const int32_t winners[] = {0, 1, 0, 1, 0};
    // The score runs 1:0, 1:1, 2:1, 2:2, 3:2. Nobody leads by two games, so after each of them the
    // match must still be open.
    for (int32_t w : winners)
    {
        WinGame(w);
        EXPECT_FALSE(gc_GameState.IsTieBreakGame());
        EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 0);
    }
    EXPECT_EQ(gc_GameState.GetGamesInSet(0, -1), 3);
    // 4:2 is the first lead of two with at least two games won, so it takes the set and the match.
    WinGame(0);
    EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 2);
    EXPECT_EQ(gc_GameState.GetMatchResult(), 1);
    EXPECT_EQ(gc_GameState.GetWinningTeam(), 0);
    EXPECT_EQ(gc_GameState.GetGamesInSet(0, 2), 4);
    EXPECT_EQ(gc_GameState.GetSetsWon(0), 2);
    EXPECT_TRUE(GetTennisApp()->m_CutSceneRequested);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), (Message{0, SCORE_GAME_SET_AND_MATCH, 0, 0}));
    // The hold time is read from the application directly because Message does not carry it.
    EXPECT_EQ(GetTennisApp()
                  ->m_ScoreMessages[(GetTennisApp()->m_NextScoreMessage + 3) % NUM_SCORE_MESSAGES]
                  .m_HoldTime,
              20.0f);
}

// With one game to a set and no tie-break, 1:0 is enough and no lead of two is asked for. Two
// games therefore win two sets, and with them a match over three.
TEST_F(MatchGameStateTest, OneGameSetsWithoutTieBreakAreWonByTheFirstGame)
{
    StartMatch(2, true, 3, 1, false);
    WinGame(1);
    EXPECT_EQ(gc_GameState.GetSetsWon(1), 1);
    EXPECT_EQ(gc_GameState.GetSetIndex(), 1);
    WinGame(1);
    EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 2);
    EXPECT_EQ(gc_GameState.GetWinningTeam(), 1);
}

// A serve lost without a shot is a fault at first and costs the point the second time.
TEST_F(MatchGameStateTest, FaultThenDoubleFault)
{
    StartMatch(2);
    const int32_t server = gc_GameState.GetPlayerIndex(gc_GameState.GetServer());
    ServePoint();
    // After the first fault the score stays and no message is queued. The point keeps running,
    // with the server back in modeREADYTOSERVE.
    EndPoint(server, false, 0);
    EXPECT_TRUE(gc_GameState.IsSecondServe());
    EXPECT_TRUE(gc_GameState.IsPointRunning());
    EXPECT_EQ(gc_GameState.GetPointValue(0), 0);
    EXPECT_EQ(gc_GameState.GetPointValue(1), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gc_GameState.GetServer()->m_Mode, modeREADYTOSERVE);

    // The point is still running, so ServePoint with its skip is not used. The players only have
    // to be ready again before the second serve.
    for (const auto& p : m_Players)
        gc_GameState.SetPlayerReady(p.get(), true);
    gc_GameState.Process(FRAME);
    EndPoint(server, false, 0);
    EXPECT_FALSE(gc_GameState.IsSecondServe());
    EXPECT_EQ(gc_GameState.GetPointValue(1), 15);
    // The server's 0 comes first, then the receiver's 15.
    EXPECT_EQ(Messages(), (std::vector<Message>{{0, 0, 15, 0}}));
}

// The let is called on a second serve, as a first serve would not show whether the serve number is
// kept.
TEST_F(MatchGameStateTest, ALetReplaysTheServeWithTheSameServeNumber)
{
    StartMatch(2);
    const int32_t server = gc_GameState.GetPlayerIndex(gc_GameState.GetServer());
    ServePoint();
    EndPoint(server, false, 0);
    ASSERT_TRUE(gc_GameState.IsSecondServe());
    for (const auto& p : m_Players)
        gc_GameState.SetPlayerReady(p.get(), true);
    gc_GameState.Process(FRAME);

    // No ball was launched here, so the flag is set by hand to see Let take the ball out of play.
    MatchBall().m_InPlay = true;
    gc_GameState.Let();
    EXPECT_TRUE(gc_GameState.IsSecondServe());
    EXPECT_TRUE(gc_GameState.IsPointRunning());
    EXPECT_FALSE(gc_GameState.IsLetPending()); // taken by the replayed point
    EXPECT_FALSE(MatchBall().m_InPlay);
    EXPECT_FALSE(MatchBall().m_Visible);
    EXPECT_EQ(gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1), 0);
    EXPECT_EQ(gc_GameState.GetServer()->m_Mode, modeREADYTOSERVE);
    EXPECT_EQ(gc_GameState.GetReceiver()->m_Mode, modeREADYTORECEIVE);
}

// Each case ends one point and expects either a replay or a cut scene. Only one condition at a
// time departs from the ordinary rally, so a failing case names the condition at fault.
TEST_F(MatchGameStateTest, ReplayOrCutSceneAfterAPoint)
{
    struct Case
    {
        const char* m_Name;
        int32_t m_Shots;
        uint32_t m_Flags;
        float m_LandingX; // a first bounce judged with margin 0
        bool m_AutoReplay;
        // The value given to m_ReplaySetting. With 0 the point itself decides, 1 asks for a replay
        // after an ordinary rally too, and 2 turns down even a long one, unless the shot carries
        // the force flag.
        int32_t m_Setting;
        bool m_EndsGame;
        bool m_Replay;
    };
    // The two line calls sit on either side of the limit for a close ball: the singles sideline is
    // at x = 4.192, so landing at 4.0 is 0.192 away and gets a replay, while 3.8 is 0.392 away and
    // does not.
    const Case cases[] = {
        {"ordinary rally", 3, 0, 0.0f, true, 0, false, false},
        {"long rally", 10, 0, 0.0f, true, 0, false, true},
        {"ace", 0, 0, 0.0f, true, 0, false, true},
        {"smash", 3, SHOT_FLAG_SMASH, 0.0f, true, 0, false, true},
        {"close line call", 3, 0, 4.0f, true, 0, false, true},
        {"line call 0.39 away", 3, 0, 3.8f, true, 0, false, false},
        {"last point of game", 3, 0, 0.0f, true, 0, true, true},
        {"forced", 3, SHOT_FLAG_FORCE_REPLAY, 0.0f, true, 2, false, true},
        {"always", 3, 0, 0.0f, true, 1, false, true},
        {"never", 10, 0, 0.0f, true, 2, false, false},
        {"auto replay off", 10, 0, 0.0f, false, 0, false, false},
    };
    for (const Case& c : cases)
    {
        StartMatch(2);
        // Has to follow StartMatch, which switches the automatic replay on.
        gc_GameState.SetAutoReplay(c.m_AutoReplay, false);
        GetTennisApp()->m_ReplaySetting = c.m_Setting;
        // Three points make 40:0, so the point under test ends the game.
        if (c.m_EndsGame)
        {
            for (int32_t i = 0; i < 3; ++i)
                WinPoint(0);
        }
        ServePoint();
        gc_GameState.SetLastShotFlags(c.m_Flags);
        const RwV3d landing = {c.m_LandingX, 0.0f, 5.0f};
        // Called for what it leaves behind, the distance to the nearest line, which is later
        // weighed when the point ends. The answer itself is not needed.
        gc_GameState.WasBallIn(landing, 0, -1, 0, 0.0f);
        // Both requests are cleared because the points that led up to 40:0 may have raised them.
        GetTennisApp()->m_ReplayRequested = false;
        GetTennisApp()->m_CutSceneRequested = false;
        EndPoint(0, true, c.m_Shots);
        EXPECT_EQ(GetTennisApp()->m_ReplayRequested, c.m_Replay) << c.m_Name;
        EXPECT_EQ(GetTennisApp()->m_CutSceneRequested, !c.m_Replay) << c.m_Name;
        // The teams let go of the players before the vector deletes them, and the next case begins
        // again with m_Players[0].
        gc_GameState.ClearTeams();
        m_Players.clear();
    }
}

// A won point without any returns is an ace and scores for the server, where the same count with a
// lost point would be a fault.
TEST_F(MatchGameStateTest, AnUnreturnedServeWinsThePoint)
{
    StartMatch(2);
    ServePoint();
    EndPoint(gc_GameState.GetPlayerIndex(gc_GameState.GetServer()), true, 0);
    EXPECT_EQ(gc_GameState.GetPointValue(gc_GameState.GetServingTeam()), 15);
}

// In this mode a point is scored by a team's own winning shot, and an opponent's error gives
// nothing.
TEST_F(MatchGameStateTest, ModeFiveCountsOnlyPointsWonWithTheTeamsOwnShot)
{
    StartMatch(5);
    ServePoint();
    // A shot that lands out gives nobody a point, and there are no faults.
    EndPoint(0, false, 0);
    // The same report would be a first fault in mode 2. Here the point is simply over and neither
    // a replay nor a cut scene follows.
    EXPECT_EQ(gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1), 0);
    EXPECT_FALSE(gc_GameState.IsSecondServe());
    EXPECT_FALSE(gc_GameState.IsPointRunning());
    EXPECT_FALSE(GetTennisApp()->m_ReplayRequested);
    EXPECT_FALSE(GetTennisApp()->m_CutSceneRequested);

    // The next point starts on the next frame without a skip.
    ServePoint();
    EndPoint(1, true, 2);
    EXPECT_EQ(gc_GameState.GetPointValue(1), 15);
    EXPECT_FALSE(GetTennisApp()->m_CutSceneRequested);

    // Ends change after every odd game of the match.
    for (int32_t i = 0; i < 3; ++i)
        WinPoint(1);
    // The point won above and the three of the loop make the four that win the first game, after
    // which the ends change.
    EXPECT_EQ(gc_GameState.GetGamesInSet(1, -1), 1);
    EXPECT_EQ(gc_GameState.GetTeamEnd(0), 1);
}

// Box 0 at end 0 begins at the centre line, x = 0. In mode 5 it accepts a ball at -0.07 but not at
// -0.09, and in mode 2 the ball at -0.07 is already out.
TEST_F(MatchGameStateTest, ModeFiveServiceBoxesReachPastTheCentreLineInSingles)
{
    StartMatch(5);
    const RwV3d justPast = {-0.07f, 0.0f, 3.0f};
    EXPECT_TRUE(gc_GameState.WasBallIn(justPast, 0, 0, 0, 0.0f));
    const RwV3d tooFar = {-0.09f, 0.0f, 3.0f};
    EXPECT_FALSE(gc_GameState.WasBallIn(tooFar, 0, 0, 0, 0.0f));
    StartMatch(2);
    EXPECT_FALSE(gc_GameState.WasBallIn(justPast, 0, 0, 0, 0.0f));
}

// Points on a line count as in, and the cases lie a ten-thousandth to either side where the exact
// limit matters.
TEST_F(MatchGameStateTest, LineCallsAtTheLinesExactCoordinates)
{
    struct Case
    {
        bool m_Singles;
        float m_X;
        float m_Z;
        int32_t m_End;
        // -1 judges a rally shot against the whole half of the court, 0 and 1 pick a service box.
        int32_t m_Box;
        float m_Margin;
        bool m_In;
    };
    // End 0 is the half with positive z and end 1 the one with negative z, and z = 0 belongs to
    // the court. The boxes are mirrored with the end: box 0 has positive x at end 0 and negative x
    // at end 1. They stop at the singles sideline in doubles as well, so 4.2 is out. A margin
    // widens the court: with 0.9 the sideline reaches 5.092, so 5.0 is in.
    const Case cases[] = {
        // Rally shots: singles and doubles sidelines, baselines, both ends.
        {true, 4.192f, 11.98f, 0, -1, 0.0f, true},
        {true, 4.1921f, 5.0f, 0, -1, 0.0f, false},
        {true, -4.192f, -11.98f, 1, -1, 0.0f, true},
        {true, 0.0f, -11.9801f, 1, -1, 0.0f, false},
        {true, 0.0f, -5.0f, 0, -1, 0.0f, false},
        {true, 0.0f, 0.0f, 0, -1, 0.0f, true},
        {false, 5.5325f, 11.98f, 0, -1, 0.0f, true},
        {false, -5.5326f, 11.0f, 0, -1, 0.0f, false},
        {true, 5.0f, 11.0f, 0, -1, 0.9f, true},
        // Service boxes.
        {true, 4.192f, 6.54f, 0, 0, 0.0f, true},
        {true, -0.01f, 3.0f, 0, 0, 0.0f, false},
        {true, 1.0f, 6.55f, 0, 0, 0.0f, false},
        {true, -4.192f, 6.54f, 0, 1, 0.0f, true},
        {true, 0.01f, 3.0f, 0, 1, 0.0f, false},
        {true, -4.192f, -6.54f, 1, 0, 0.0f, true},
        {true, 4.192f, -6.54f, 1, 1, 0.0f, true},
        {true, 2.0f, -3.0f, 1, 0, 0.0f, false},
        {false, 4.2f, 3.0f, 0, 0, 0.0f, false},
        // Any other box is the centre point alone.
        {true, 0.0f, 0.0f, 0, 2, 0.0f, true},
        {true, 0.1f, 0.0f, 0, 2, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        StartMatch(2, c.m_Singles);
        const RwV3d p = {c.m_X, 0.0f, c.m_Z};
        EXPECT_EQ(gc_GameState.WasBallIn(p, c.m_End, c.m_Box, 0, c.m_Margin), c.m_In)
            << (c.m_Singles ? "singles " : "doubles ") << c.m_X << ", " << c.m_Z << " end " << c.m_End
            << " box " << c.m_Box;
        gc_GameState.ClearTeams();
        m_Players.clear();
    }
    StartMatch(2);
    const RwV3d nearBaseline = {1.0f, 0.0f, 11.8f};
    gc_GameState.WasBallIn(nearBaseline, 0, -1, 0, 0.0f);
    // The baseline is 11.98 - 11.8 = 0.18 away, much nearer than the sideline at 3.192.
    EXPECT_NEAR(gc_GameState.GetNearestLineDistance(), 0.18f, 1e-4f);
}

// In mode 1 a ball far outside the court is in, PlayPoint succeeds without a point running, and a
// reported win changes nothing. The score texts are an empty string and a dash.
TEST_F(MatchGameStateTest, PracticeCallsEverythingInAndScoresNothing)
{
    StartMatch(1);
    const RwV3d far = {30.0f, 0.0f, -40.0f};
    EXPECT_TRUE(gc_GameState.WasBallIn(far, 0, 0, 0, 0.0f));
    EXPECT_TRUE(gc_GameState.PlayPoint());
    EXPECT_FALSE(gc_GameState.IsPointRunning());
    gc_GameState.TeamWonPoint(0);
    EXPECT_EQ(gc_GameState.GetPointValue(0), 0);
    EXPECT_STREQ(gc_GameState.GetPoints(0), "");
    EXPECT_STREQ(gc_GameState.GetGames(0, -1), "-");
}

TEST_F(MatchGameStateTest, TheGameRecordsAreNeverPassed)
{
    // Alternating winners never lead by two games, so with the tie-break off the first set goes on
    // without end and the game counter is pushed to its limit.
    StartMatch(2, true, 5, 20, false);
    for (int32_t g = 0; g < 140; ++g)
    {
        // The points are given directly, without serves or countdowns, as only the counting
        // matters here.
        for (int32_t i = 0; i < 4; ++i)
            gc_GameState.TeamWonPoint(g % 2);
    }
    // The index stays on the last record instead of running past it. The match goes on, and the
    // point scored below still counts.
    EXPECT_EQ(gc_GameState.GetGameIndex(), MAX_MATCH_GAMES - 1);
    EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 0);
    gc_GameState.TeamWonPoint(0);
    EXPECT_EQ(gc_GameState.GetPointValue(0), 15);
}

TEST_F(MatchGameStateTest, RuleSettingsAreClampedAndReloadedWhileNoMatchRuns)
{
    // Pairs of the value given and the value kept. The number of sets is held between 1 and 5, the
    // games below between 1 and MAX_GAMES_PER_SET.
    const int32_t setsCases[][2] = {{0, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}, {-2, 1}};
    for (const auto& c : setsCases)
    {
        gc_GameState.SetSetsPerMatch(c[0], false);
        EXPECT_EQ(gc_GameState.GetSetsPerMatch(), c[1]);
    }
    const int32_t gamesCases[][2] = {{0, 1}, {6, 6}, {MAX_GAMES_PER_SET + 1, MAX_GAMES_PER_SET}};
    for (const auto& c : gamesCases)
    {
        gc_GameState.SetGamesPerSet(c[0], false);
        EXPECT_EQ(gc_GameState.GetGamesPerSet(), c[1]);
    }
    // Setting 3 gets the factor of setting 1, 0.88.
    const float speeds[] = {0.81f, 0.88f, 0.94f, 0.88f};
    for (int32_t s = 0; s < 4; ++s)
    {
        gc_GameState.SetGameSpeed(s, false);
        EXPECT_FLOAT_EQ(gc_GameState.GetSpeedFactor(), speeds[s]);
    }

    // Declares the menu variables that Process reads back. TIEBREAK and AUTOREPLAY are declared
    // but not set at first, and both are expected to read as off.
    gc_Frontend.RunScript("INT SETSPERMATCH\nINT GAMESPERSET\nINT GAMESPEED\nINT TIEBREAK\nINT "
                          "DIFFICULTYLEVEL\nINT AUTOREPLAY\n");
    gc_GameState.SetAutoReplay(true, false);
    gc_Frontend.SetVariableInt("SETSPERMATCH", 40);
    gc_Frontend.SetVariableInt("GAMESPERSET", 4);
    gc_Frontend.SetVariableInt("GAMESPEED", 2);
    gc_Frontend.SetVariableInt("DIFFICULTYLEVEL", 3);
    gc_GameState.SetInMatch(false);
    gc_GameState.Process(FRAME);
    // The 40 from the menu is cut to 5, so a reload goes through the same limits as a direct call.
    EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 5);
    EXPECT_EQ(gc_GameState.GetGamesPerSet(), 4);
    EXPECT_EQ(gc_GameState.GetGameSpeed(), 2);
    EXPECT_FALSE(gc_GameState.GetTieBreak());
    EXPECT_EQ(gc_GameState.GetDifficultyLevel(), 3);
    // The options page's replays: taken up for the next match.
    EXPECT_FALSE(gc_GameState.GetAutoReplay());
    gc_Frontend.SetVariableInt("AUTOREPLAY", 1);
    gc_GameState.Process(FRAME);
    EXPECT_TRUE(gc_GameState.GetAutoReplay());
    // Not during a match.
    gc_Frontend.SetVariableInt("AUTOREPLAY", 0);
    gc_GameState.SetInMatch(true);
    gc_GameState.Process(FRAME);
    EXPECT_TRUE(gc_GameState.GetAutoReplay());
    gc_GameState.SetInMatch(false);

    // With true as the second argument the new value is also written to the menu variable, which
    // held 4 until now.
    gc_GameState.SetGamesPerSet(6, true);
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMESPERSET"), 6);
}

// Draws cheers for pairs of a band and a tag and expects all the listed entries to turn up and no
// others.
TEST_F(MatchGameStateTest, CrowdCheersComeFromTheirBandAndNeverPlayNothing)
{
    struct Case
    {
        int32_t m_Band;
        int32_t m_Tag;
        std::vector<int32_t> m_Entries;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 2}}, {1, 0, {3, 5, 6}}, {2, 0, {6, 7, 8, 10, 12}}, {0, 1, {9, 11}}, {2, 2, {4}},
        {0, 3, {}},        {5, 0, {}},
    };
    for (const Case& c : cases)
    {
        // One flag for each entry from 0 to 12, the highest number in the table.
        std::vector<bool> seen(13, false);
        // So many draws make a missing entry very unlikely: with five entries drawn evenly, the
        // chance of not seeing a given one is 0.8 to the power of 200.
        for (int32_t i = 0; i < 200; ++i)
        {
            const int32_t entry = ChooseCrowdCheer(c.m_Band, c.m_Tag);
            if (c.m_Entries.empty())
            {
                // A band and tag without entries give -1, which must not be used as an index into
                // seen.
                EXPECT_EQ(entry, -1);
                continue;
            }
            ASSERT_GE(entry, 0);
            seen[entry] = true;
        }
        for (int32_t e : c.m_Entries)
            EXPECT_TRUE(seen[e]) << "band " << c.m_Band << " tag " << c.m_Tag << " entry " << e;
        // The loop above shows that the listed entries were drawn. Equal counts then show that
        // nothing else was.
        EXPECT_EQ(static_cast<size_t>(std::count(seen.begin(), seen.end(), true)), c.m_Entries.size());
    }

    StartMatch(2);
    gc_GameState.CrowdCheer(4);
    EXPECT_EQ(gc_Court.m_CrowdCountdown, 1200);
    gc_GameState.CrowdCheer(0);
    EXPECT_GT(gc_Court.m_CrowdCountdown, 60 * 4);
}

// In doubles the slots run through team 0 and then team 1, so slot 4 is past the end and gives a
// null pointer.
TEST_F(MatchGameStateTest, TeamsAndPlayersAreLookedUpBySlot)
{
    StartMatch(2, false);
    EXPECT_EQ(gc_GameState.GetPlayer(0), m_Players[0].get());
    EXPECT_EQ(gc_GameState.GetPlayer(3), m_Players[3].get());
    EXPECT_EQ(gc_GameState.GetPlayer(4), nullptr);
    EXPECT_EQ(gc_GameState.GetPlayerTeam(m_Players[2].get()), 1);
    EXPECT_EQ(gc_GameState.GetPartnerOf(m_Players[2].get()), m_Players[3].get());
    // Opponents are paired by their place in the team: the second player of team 0 faces the
    // second of team 1.
    EXPECT_EQ(m_Players[1]->m_pOpponent, m_Players[3].get());
    // Built with the number 3 like a real player but never put into a team. The lookup must go by
    // the object and not by its number, so the index is -1.
    CPlayer stranger(nullptr, 3, nullptr, nullptr);
    EXPECT_EQ(gc_GameState.GetPlayerIndex(&stranger), -1);
    EXPECT_FALSE(gc_GameState.IsPlayerReady(&stranger));
}

// A press works once and only between points, so the same call is tried before, with and after a
// press.
TEST_F(MatchGameStateTest, ThePadSkipsToTheNextPointOnlyBetweenPoints)
{
    StartMatch(2);
    CPSXPad pad;
    EXPECT_FALSE(gc_GameState.CheckSkipToGamePad(&pad)) << "no press";
    pad.PressButtons(0x80);
    EXPECT_TRUE(gc_GameState.CheckSkipToGamePad(&pad));
    gc_GameState.Process(FRAME);
    EXPECT_TRUE(gc_GameState.IsPointRunning());
    EXPECT_FALSE(gc_GameState.CheckSkipToGamePad(&pad)) << "the press was consumed";
    // Releasing and pressing again makes a fresh press, so this refusal comes from the running
    // point and not from the press used up above.
    pad.ReleaseButtons(0x80);
    pad.PressButtons(0x80);
    EXPECT_FALSE(gc_GameState.CheckSkipToGamePad(&pad)) << "a point is running";
    // A null pad is accepted and counts as no press.
    EXPECT_FALSE(gc_GameState.CheckSkipToGamePad(nullptr));
}

// Lets the ball's own flight and bounces decide the points, where the other tests report the
// result by hand.
TEST_F(MatchGameStateTest, AServedBallPlaysThePointThroughTheRules)
{
    StartMatch(2);
    for (const auto& p : m_Players)
        p->m_Position = {20.0f, 0.0f, 0.0f}; // out of the ball's way
    CBall& ball = MatchBall();
    const int32_t server = gc_GameState.GetPlayerIndex(gc_GameState.GetServer());
    // The launch position and direction below suit a server at end 0, on the side of positive z.
    ASSERT_EQ(gc_GameState.GetTeamEnd(0), 0);

    // Serves from the right of the near baseline into the far deuce court:
    // the first far too long, the second in and never returned.
    const float speeds[] = {45.0f, 26.0f};
    for (int32_t serve = 0; serve < 2; ++serve)
    {
        if (serve == 0)
            ServePoint();
        else
        {
            // After the fault the point is still running, so the players only need to be ready for
            // the second serve.
            for (const auto& p : m_Players)
                gc_GameState.SetPlayerReady(p.get(), true);
            gc_GameState.Process(FRAME);
        }
        ball.m_Position = {0.3f, 2.6f, 11.9f};
        // Roughly a unit vector towards negative x and z. On a straight line from x = 0.3 the ball
        // is near x = -3.7 when it reaches z = -3, inside box 0 of the far end.
        ball.m_Direction = {-0.26f, 0.0f, -0.966f};
        ball.Launch(server, 4.0f, speeds[serve], 0.0f, 0.0f, 0, gc_GameState.GetServiceBox(), 0.0f,
                    LAUNCH_KIND_SERVE);
        // With no shots counted, a serve that lands out is a fault and one that is not returned is
        // an ace.
        gc_GameState.SetShotsPlayed(0);
        // At most ten seconds of play, so a point that fails to end makes the expectations fail
        // instead of looping for good.
        for (int32_t frame = 0; frame < 600; ++frame)
        {
            // The two serves end differently: the fault leaves the point running and turns on the
            // second serve, while the ace ends the point.
            if (serve == 0 ? gc_GameState.IsSecondServe() : !gc_GameState.IsPointRunning())
                break;
            // The ball moves first, so the rules see its bounce in the same frame.
            ball.Process(FRAME);
            gc_GameState.Process(FRAME);
        }
        if (serve == 0)
        {
            EXPECT_EQ(ball.m_LineCall, LINE_CALL_OUT);
            EXPECT_TRUE(gc_GameState.IsSecondServe()) << "a fault";
            EXPECT_TRUE(gc_GameState.IsPointRunning());
        }
    }
    EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN);
    EXPECT_GE(ball.m_BounceCount, 2);
    EXPECT_FALSE(gc_GameState.IsPointRunning());
    EXPECT_EQ(gc_GameState.GetPointValue(0), 15) << "an ace on the second serve";
    EXPECT_TRUE(GetTennisApp()->m_ReplayRequested);
}

// Plays an arcade match, mode 3, once in round 2 and once in round 5, and checks the result code
// and the variables that name the winner.
TEST_F(MatchGameStateTest, AnArcadeWinFillsTheWinnersVariables)
{
    gc_Frontend.RunScript(
        "STRING ARCADEWINNINGTEAM\nSTRING ARCADEWINNERPLAYER1\nINT ARCADEWINNERPLAYER1CAPTION\n"
        "INT ARCADEROUND\n");
    struct Case
    {
        int32_t m_Round;
        int32_t m_Result;
    };
    // Winning in round 2 gives result 1, winning in round 5 gives 2.
    const Case cases[] = {{2, 1}, {5, 2}};
    for (const Case& c : cases)
    {
        gc_Frontend.SetVariableInt("ARCADEROUND", c.m_Round);
        // One set of one game, so that a single WinGame decides the match.
        StartMatch(3, true, 1, 1, false);
        // The players are created by StartMatch, so the name can be set only after it.
        m_Players[0]->SetName("Ann Arbor");
        EXPECT_EQ(gc_GameState.GetWinningTeam(), 1) << "before the end the arcade winner reads 1";
        WinGame(0);
        EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 2);
        EXPECT_EQ(gc_GameState.GetMatchResult(), c.m_Result) << "round " << c.m_Round;
        EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEWINNINGTEAM"), "Ann Arbor");
        EXPECT_STREQ(gc_Frontend.GetVariableString("ARCADEWINNERPLAYER1"), "Ann Arbor");
        EXPECT_EQ(gc_Frontend.GetVariableInt("ARCADEWINNERPLAYER1CAPTION"), 0);
        const std::vector<Message> messages = Messages();
        // Keeps the index size() - 2 below from wrapping round on a shorter list.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2], (Message{0, SCORE_WINNER, 0, 0}));
        EXPECT_EQ(messages.back(), (Message{0, SCORE_GAME_OVER, 0, 0}));
        gc_GameState.ClearTeams();
        m_Players.clear();
        // The next case gets a new application object, without the match-over code and the
        // messages of this one.
        DeleteTennisApp();
    }
}

// Camera kinds 5, 6 and 7 for one set of positions. The answer comes back through the five
// pointers.
TEST_F(MatchGameStateTest, TheWideCameraFramesThePlayersAndTheBall)
{
    StartMatch(2);
    m_Players[0]->m_Position = {1.0f, 0.0f, 12.0f};
    m_Players[1]->m_Position = {-3.0f, 0.0f, -11.0f};
    MatchBall().m_Position = {0.0f, 1.0f, 2.0f};
    float x = 0.0f, y = 0.0f, z = 0.0f, a = 0.0f, b = 0.0f;
    gc_GameState.GetPerfectCameraPosition(5, &x, &y, &z, &a, &b);
    // Halfway between the players: (1 - 3) / 2 = -1.
    EXPECT_FLOAT_EQ(x, -1.0f);
    EXPECT_FLOAT_EQ(y, 12.6177f);
    EXPECT_FLOAT_EQ(z, 36.717f);
    // t = 12 - 13 = -1 (no overhang), / 6; u = 11 - 12 = -1, / 3: a = -max.
    EXPECT_NEAR(a, 1.0f / 6.0f, 1e-6f);
    // The value of a above is the negated larger of the two quotients: -1/6 is greater than -1/3,
    // so a is 1/6.
    EXPECT_FLOAT_EQ(b, 0.19377f);

    gc_GameState.GetPerfectCameraPosition(6, &x, &y, &z, &a, &b);
    // Kind 6 stands behind player 0, shifted sideways by a tenth of the sum of the outermost x
    // values: 1 + (-2) / 10 = 0.8. Its z lies 5.482 behind the player, 17.482.
    EXPECT_NEAR(x, 1.0f + (-3.0f + 1.0f) / 10.0f, 1e-6f);
    EXPECT_NEAR(z, 12.0f + 5.482f, 1e-5f);
    EXPECT_FLOAT_EQ(b, 0.3048f);
    gc_GameState.GetPerfectCameraPosition(7, &x, &y, &z, &a, &b);
    EXPECT_FLOAT_EQ(b, 0.254f);
}

TEST_F(MatchGameStateTest, ThePracticeAndSplitCamerasFollowTheirSubject)
{
    struct Answer
    {
        float x, y, z, a, b;
    };
    // Asks for one camera kind and returns the five values together.
    const auto ask = [](int32_t kind)
    {
        // Seeds that a kind writing nothing leaves.
        Answer r = {-99.0f, -99.0f, -99.0f, -99.0f, -99.0f};
        gc_GameState.GetPerfectCameraPosition(kind, &r.x, &r.y, &r.z, &r.a, &r.b);
        return r;
    };
    // Compares the five values one by one and names the camera kind in a failure.
    const auto expect = [](const Answer& got, const Answer& wanted, int32_t kind)
    {
        EXPECT_NEAR(got.x, wanted.x, 1e-5f) << kind;
        EXPECT_NEAR(got.y, wanted.y, 1e-5f) << kind;
        EXPECT_NEAR(got.z, wanted.z, 1e-5f) << kind;
        EXPECT_NEAR(got.a, wanted.a, 1e-5f) << kind;
        EXPECT_NEAR(got.b, wanted.b, 1e-5f) << kind;
    };
    // Doubles: team 0 (end 0) at x 1 and 3, team 1 (end 1) at -3 and -1;
    // the box of players and ball spans x -3..3, so the lateral shift is 0
    // and only the subject counts.
    StartMatch(2, false);
    m_Players[0]->m_Position = {1.0f, 0.0f, 12.0f};
    m_Players[1]->m_Position = {3.0f, 0.0f, 10.0f};
    m_Players[2]->m_Position = {-3.0f, 0.0f, -11.0f};
    m_Players[3]->m_Position = {-1.0f, 0.0f, -7.0f};
    MatchBall().m_Position = {0.0f, 1.0f, 2.0f};
    // Kind 12 must answer just as the wide camera, kind 5, does.
    expect(ask(12), ask(5), 12);
    expect(ask(13), {1.0f, 3.115f, 12.0f + 5.482f, 0.0f, 0.3048f}, 13);
    // GetPlayer(1) in doubles is team 0's second player.
    expect(ask(14), {3.0f, 3.115f, 10.0f + 5.482f, 0.0f, 0.3048f}, 14);
    // Kind 15 follows the middle of team 0: x = (1 + 3) / 2 = 2 and z = (12 + 10) / 2 = 11.
    expect(ask(15), {2.0f, 3.115f, 11.0f + 5.482f, 0.0f, 0.3048f}, 15);
    // The middle of team 1 is at z = -9. That team stands on the negative side, so the camera's
    // distance is subtracted to stay behind it.
    expect(ask(16), {-2.0f, 3.115f, -9.0f - 5.482f, 0.0f, 0.3048f}, 16);

    // Without a subject nothing is written.
    gc_GameState.ClearTeams();
    for (const int32_t kind : {13, 14, 15, 16, 17})
        expect(ask(kind), {-99.0f, -99.0f, -99.0f, -99.0f, -99.0f}, kind);
}

// The players against the edges of the picture of the game camera at
// (0, 2, +-30) looking along z, view window 0.5 x 0.375: a point (X, Y, Z)
// at depth d shows at x = 320 +- 640 X / d, y = 224 - 597.33 (Y - 2) / d.
TEST_F(MatchGameStateTest, ThePlayersScreenMarginIsTheirClosestApproachToTheFrame)
{
    // Without a camera, and then without players, the margin is 0. These two checks have to come
    // before the camera is created and the match is started.
    EXPECT_EQ(gc_GameState.GetPlayersScreenMargin(-1), 0.0f) << "no camera";
    testsupport::StartKit(nullptr);
    RwRaster* colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(640, 448, 0, rwRASTERTYPEZBUFFER);
    ASSERT_TRUE(gc_Camera.Create(colour, depth, 0));
    gc_Camera.SetFOV(0.5f, 0);
    EXPECT_EQ(gc_GameState.GetPlayersScreenMargin(-1), 0.0f) << "no players";
    StartMatch(2);

    struct Case
    {
        float cameraZ;
        RwV3d p0, p1;
        // Distance in pixels from the players to the nearest edge of the frame, negative once one
        // of them is beyond it.
        float margin;
    } cases[] = {
        // From z = 30: player 0 near, its feet 149.27 above the frame's
        // bottom edge; player 1 far, its head 210.49 below the top, its
        // outer side 265 from the left.
        {30.0f, {3, 0, 10}, {-2, 0, -10}, 433.0f - (224.0f + 597.333f * 2.0f / 20.0f)},
        // Player 0 close to the right edge: 625 - (320 + 640 * 8.5 / 20).
        {30.0f, {8, 0, 10}, {-2, 0, -10}, 33.0f},
        // And beyond it.
        {30.0f, {10, 0, 10}, {-2, 0, -10}, -31.0f},
        // From z = -30 the picture is mirrored: +x on the left.
        {-30.0f, {3, 0, 10}, {-2, 0, -10}, 433.0f - (224.0f + 597.333f * 2.0f / 20.0f)},
        {-30.0f, {-10, 0, 10}, {-10, 0, -10}, -31.0f},
    };
    for (const Case& c : cases)
    {
        const RwV3d eye = {0.0f, 2.0f, c.cameraZ};
        const RwV3d target = {0.0f, 2.0f, 0.0f};
        gc_Camera.LookAt(&eye, &target, 0);
        m_Players[0]->m_Position = c.p0;
        m_Players[1]->m_Position = c.p1;
        // The argument names the side of the camera: -1 when it stands at positive z and 1 at
        // negative z.
        EXPECT_NEAR(gc_GameState.GetPlayersScreenMargin(c.cameraZ > 0 ? -1 : 1), c.margin, 0.05f)
            << c.cameraZ << " " << c.p0.x;
    }
    // The camera goes before the rasters it was created with, and the kit last.
    gc_Camera.Destroy(0);
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    testsupport::StopKit();
}

TEST_F(MatchGameStateTest, SetAndMatchPointsAreCaptioned)
{
    // Best of three sets of two games, no tie-breaks; team 0 wins every point.
    StartMatch(2, true, 3, 2, false);
    // Sixteen points: two sets of two games of four points. At 40:0 in the first game of a set no
    // caption appears, since that game alone would not win the set. Only the newest message is
    // compared, so a change of ends queued before it does not matter.
    const Message expected[] = {
        {0, 15, 0, 0},
        {0, 30, 0, 0},
        {0, 40, 0, 0},
        {0, SCORE_GAME, 0, 0},
        // Team 1 serves; team 0 at 40 with a game ahead has a set point.
        {1, 0, 15, 0},
        {1, 0, 30, 0},
        {1, 0, 40, SCORE_SET_POINT},
        {0, SCORE_GAME_AND_SET, 0, 0},
        {0, 15, 0, 0},
        {0, 30, 0, 0},
        {0, 40, 0, 0},
        {0, SCORE_GAME, 0, 0},
        // With a set won, the same point is a match point.
        {1, 0, 15, 0},
        {1, 0, 30, 0},
        {1, 0, 40, SCORE_MATCH_POINT},
        {0, SCORE_GAME_SET_AND_MATCH, 0, 0},
    };
    int32_t n = 0;
    for (const Message& m : expected)
    {
        WinPoint(0);
        ++n;
        ASSERT_FALSE(Messages().empty()) << "point " << n;
        EXPECT_EQ(Messages().back(), m) << "point " << n;
    }
    EXPECT_EQ(GetTennisApp()->GetMatchOverCode(), 2);
}

namespace
{

// The umpire's calls as the sound back end is asked for them: with no
// sample list every sample fails, and its log line names the sample id.
class MatchUmpireCallsTest : public MatchGameStateTest
{
protected:
    // The base set-up replaces the application object first. The volumes and the audio mode are
    // filled in before Initialize, so that they are there when the sound system starts.
    void SetUp() override
    {
        MatchGameStateTest::SetUp();
        for (const char* name :
             {"AUDIOMODE", "SFXVOLUME", "MUSICVOLUME", "SPEECHVOLUME", "CROWDVOLUME", "COMMENTARYVOLUME"})
            m_Context.variables[name] = 255;
        m_Context.variables["AUDIOMODE"] = 1;
        gc_Sound.Initialize();
    }
    // Undone in the opposite order, the sound before the match.
    void TearDown() override
    {
        SOUND_Shutdown();
        MatchGameStateTest::TearDown();
    }

    // The sample ids played since the last call, in the order they played
    // (the ambient crowd's loops, 104 and 105, left out).
    std::vector<int32_t> Calls()
    {
        // Sixty steps of 0.05 s give three seconds of sound time, enough for calls that wait for
        // one another to be played out.
        for (int32_t step = 0; step < 60; ++step)
            gc_Sound.Update(0.05f);
        std::vector<int32_t> ids;
        const std::string log = m_Trace.Take();
        const std::string mark = "Failed to create and play sound: out_sfx\\#";
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        {
            // The id follows the mark directly, and atoi stops at the first character that is not
            // a digit.
            const int32_t id = std::atoi(log.c_str() + at + mark.size());
            if (id != 104 && id != 105)
                ids.push_back(id);
        }
        return ids;
    }

    // Gives player `index` a roster record with announcer id `id`.
    void SetAnnouncer(int32_t index, int16_t id)
    {
        // Static, so the records outlast the players that are given their addresses. They keep
        // their ids between tests, so a test has to set the id of each player it cares about.
        static CPlayerProfile s_Records[4];
        s_Records[index].m_AnnouncerId = id;
        m_Players[static_cast<size_t>(index)]->SetRosterRecord(&s_Records[index], false);
    }

    soundtest::FakeSoundContext m_Context;
    CCapturedTrace m_Trace;
};

// Tells whether a sample id is among the calls, for tests where its place in the order does not
// matter.
bool Has(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// A game's winner is named in the form of who plays the player: the
// human's call of its announcer id, or the computer's just after it.
TEST_F(MatchUmpireCallsTest, NamesFollowTheAnnouncerIdAndTheControl)
{
    // Each announcer id has two samples in a row: 2 * id for a human and 2 * id + 1 for the
    // computer. Id 5 for the human gives offset 10, id 9 for the computer gives 19.
    StartMatch(2);
    SetAnnouncer(0, 5);
    SetAnnouncer(1, 9);
    m_Players[1]->SetComputerControlled(true);
    for (int32_t i = 0; i < 3; ++i)
        WinPoint(0);
    // Drops the calls of the first three points, so that exactly the game call and the name remain
    // to be checked.
    Calls();
    WinPoint(0);
    std::vector<int32_t> ids = Calls();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GE(ids[0], 73);
    EXPECT_LE(ids[0], 75);
    EXPECT_EQ(ids[1], SOUND_NAME_CALL_FIRST + 10);
    WinGame(1);
    ids = Calls();
    EXPECT_TRUE(Has(ids, SOUND_NAME_CALL_FIRST + 19));
    // Offset 18 would be the human form of id 9.
    EXPECT_FALSE(Has(ids, SOUND_NAME_CALL_FIRST + 18));
}

// Id 0 is a real id and gives offset 0 for a human, while 31 for the computer gives 63. An id of
// -1 means the player has no name call.
TEST_F(MatchUmpireCallsTest, DoublesNamesBothPlayersAndSkipsAPlayerWithoutAnId)
{
    StartMatch(2, false);
    SetAnnouncer(0, 0);
    SetAnnouncer(1, 31);
    m_Players[1]->SetComputerControlled(true);
    WinGame(0);
    std::vector<int32_t> ids = Calls();
    EXPECT_TRUE(Has(ids, SOUND_NAME_CALL_FIRST));
    EXPECT_TRUE(Has(ids, SOUND_NAME_CALL_FIRST + 63));
    // No name call stands on a call of the score.
    for (int32_t id : ids)
        EXPECT_TRUE(id < 77 || id >= SOUND_NAME_CALL_FIRST) << id;

    SetAnnouncer(2, -1);
    SetAnnouncer(3, 7);
    WinGame(1);
    ids = Calls();
    // Id 7 in human hands gives offset 14. The count after it shows that the partner with id -1
    // added no name of its own.
    EXPECT_TRUE(Has(ids, SOUND_NAME_CALL_FIRST + 14));
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id >= SOUND_NAME_CALL_FIRST; }),
              1);
}

// The let is called with its own samples, after the "set" of "Game and
// set" (68), then the serve to replay.
TEST_F(MatchUmpireCallsTest, LetCallsTheLetAndTheServeToReplay)
{
    StartMatch(2);
    ServePoint();
    MatchBall().m_InPlay = true;
    // Empties the log of what was called while the point was being served, so that the two calls
    // checked below belong to the let.
    Calls();
    gc_GameState.Let();
    const std::vector<int32_t> ids = Calls();
    ASSERT_EQ(ids.size(), 2u);
    // Each call may be either of two samples, but their order is fixed, the let before the serve.
    EXPECT_TRUE(ids[0] == 69 || ids[0] == 70) << ids[0];
    EXPECT_TRUE(ids[1] == 62 || ids[1] == 63) << ids[1];
}
