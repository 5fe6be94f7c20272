/*
 * Checks what a team decides for its players: whether to leave a ball, who serves and receives,
 * where the doubles receivers stand, and which names are shown. A shot is judged in two steps:
 * BallLaunched marks it as pending, and a later Update compares the ball's bounce point with the
 * court and tells the players. The team reaches its players through pointers set by AddPlayer. The
 * match settings sit in one global game state, so the fixture starts a fresh singles match for
 * each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/tennis_app.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "match/team.h"

namespace
{
class MatchTeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteTennisApp(); // the next GetTennisApp makes a fresh one
        gc_GameState.SetGameMode(2);
        gc_GameState.SetDifficultyLevel(1, false);
        gc_GameState.SetAIDifficultyLevel(1, false);
        gc_GameState.NewMatch(true);
    }
};
} // namespace

TEST_F(MatchTeamTest, ComputerSidesLeaveABallGoingOut)
{
    struct Case
    {
        const char* m_Name;
        bool m_Doubles;
        bool m_Computer;
        float m_LandingX;
        bool m_Judged;
        bool m_Leave;
    };
    // The leeway at the lowest difficulty is 0.45: the singles sideline is at
    // 4.192, so 4.6 still counts as in and 4.7 as out.
    const Case cases[] = {
        {"computer, in", false, true, 2.0f, true, false},
        {"computer, in by the leeway", false, true, 4.6f, true, false},
        {"computer, out", false, true, 4.7f, true, true},
        {"human never judges", false, false, 6.0f, false, false},
        {"two humans judge but leave nothing", true, false, 7.0f, true, false},
        {"doubles computers, out", true, true, 7.0f, true, true},
    };
    for (const Case& c : cases)
    {
        // The match is set to singles or doubles before the team is built, so that the court and
        // the number of players agree.
        gc_GameState.NewMatch(!c.m_Doubles);
        CTeam team;
        CPlayer first(nullptr, 2, nullptr, nullptr);
        CPlayer second(nullptr, 3, nullptr, nullptr);
        first.SetComputerControlled(c.m_Computer);
        second.SetComputerControlled(c.m_Computer);
        team.AddPlayer(&first);
        if (c.m_Doubles)
            team.AddPlayer(&second);
        team.SetCourtEnd(1);
        CBall ball(false, false);
        ball.m_InPlay = true;
        // The ball is aimed at end 1, the end this team was just given, so the shot is this team's
        // to judge.
        ball.m_TargetEnd = 1;
        ball.m_BouncePoint = {c.m_LandingX, 0.0f, -8.0f};
        team.SetActiveBall(&ball);
        team.BallLaunched();
        team.Update(1.0f / 60.0f);
        // A shot that was judged is no longer pending. The lone human's stays pending, while two
        // humans settle theirs without leaving the ball.
        EXPECT_EQ(team.IsShotPending(), !c.m_Judged) << c.m_Name;
        EXPECT_EQ(first.bNotAttemptingBall, c.m_Leave) << c.m_Name;
        // Judged once per launch.
        first.bNotAttemptingBall = false;
        team.Update(1.0f / 60.0f);
        EXPECT_FALSE(first.bNotAttemptingBall) << c.m_Name;
    }
    gc_GameState.NewMatch(true);
}

TEST_F(MatchTeamTest, ServerReceiverAndPartner)
{
    CTeam singles;
    CPlayer alone(nullptr, 0, nullptr, nullptr);
    singles.AddPlayer(&alone);
    // With one player the turn comes back to index 0 each time, where stepping without a wrap
    // would point past the only player.
    for (int32_t i = 0; i < 3; ++i)
    {
        singles.NextServer();
        singles.NextReceiver();
        EXPECT_EQ(singles.GetServerIndex(), 0);
        EXPECT_EQ(singles.GetReceiverIndex(), 0);
    }
    EXPECT_EQ(singles.GetPartner(&alone), nullptr);

    CTeam doubles;
    CPlayer a(nullptr, 0, nullptr, nullptr);
    CPlayer b(nullptr, 1, nullptr, nullptr);
    CPlayer third(nullptr, 2, nullptr, nullptr);
    doubles.AddPlayer(&a);
    doubles.AddPlayer(&b);
    doubles.AddPlayer(&third);
    EXPECT_EQ(doubles.GetNumPlayers(), 2) << "a third player is ignored";
    EXPECT_EQ(third.m_pTeam, nullptr);
    EXPECT_EQ(doubles.GetPartner(&a), &b);
    // A player from another team has no partner here, although this team has two players.
    EXPECT_EQ(doubles.GetPartner(&alone), nullptr);
    doubles.NextServer();
    EXPECT_EQ(doubles.GetServer(), &b);
    doubles.NextServer();
    EXPECT_EQ(doubles.GetServer(), &a);
    EXPECT_TRUE(doubles.HasPlayer(1));
    // Player 2 is the third one, which was turned away, so its number must not be found.
    EXPECT_FALSE(doubles.HasPlayer(2));

    a.m_Position = {1.0f, 0.0f, 5.0f};
    b.m_Position = {-2.0f, 0.0f, 9.0f};
    RwBBox box;
    ASSERT_TRUE(doubles.GetBounds(&box));
    EXPECT_EQ(box.inf.x, -2.0f);
    EXPECT_EQ(box.sup.z, 9.0f);
    // The middle of the two positions: (1 - 2) / 2 = -0.5.
    EXPECT_EQ(doubles.GetCentre()->x, -0.5f);
    CTeam empty;
    EXPECT_FALSE(empty.GetBounds(&box));
    EXPECT_EQ(empty.GetCentre(), nullptr);
}

TEST_F(MatchTeamTest, DoublesReceiversKeepTheirSides)
{
    CTeam team;
    CPlayer a(nullptr, 2, nullptr, nullptr);
    CPlayer b(nullptr, 3, nullptr, nullptr);
    team.AddPlayer(&a);
    team.AddPlayer(&b);
    team.GetReadyToReceive(0);
    ASSERT_NE(a.m_ReceiveSide, -1);
    // The sides are 0 and 1, and -1 means none given yet. A sum of 1 shows that the two players
    // hold different sides.
    EXPECT_EQ(a.m_ReceiveSide + b.m_ReceiveSide, 1);
    EXPECT_EQ(team.GetReceiver()->m_ReceiveSide, 0);
    // Serving to the other side makes the receiver the player who holds side 1, and both players
    // must be ready whichever of them receives.
    team.GetReadyToReceive(1);
    EXPECT_EQ(team.GetReceiver()->m_ReceiveSide, 1);
    EXPECT_EQ(team.GetReceiver()->m_Mode, modeREADYTORECEIVE);
    EXPECT_EQ(team.GetPartner(team.GetReceiver())->m_Mode, modeREADYTORECEIVE);
}

TEST_F(MatchTeamTest, NamesFitTwoFullRosterNames)
{
    const std::string longA(31, 'A');
    const std::string longB(31, 'B');
    CTeam team;
    EXPECT_STREQ(team.GetDisplayName(), "");
    CPlayer a(nullptr, 0, nullptr, nullptr);
    CPlayer b(nullptr, 1, nullptr, nullptr);
    // A name keeps 31 characters, so the added word is cut off and the first player's name is the
    // 31 letters alone.
    a.SetName((longA + "overflow").c_str());
    b.SetName(longB.c_str());
    a.SetShortName("Ann");
    b.SetShortName("Bea");
    team.AddPlayer(&a);
    EXPECT_EQ(std::string(team.GetDisplayName()), longA);
    team.AddPlayer(&b);
    // The longest pair is 31 + 3 + 31 = 65 characters, so a buffer for the joined name needs 66
    // bytes with its terminator.
    EXPECT_EQ(std::string(team.GetDisplayName()), longA + " / " + longB);
    EXPECT_STREQ(team.GetShortName(), "Ann & Bea");
}
