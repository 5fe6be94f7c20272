// One exchange on real objects: a computer serves with the match ball over
// the net and the computer receiver searches, walks, swings and returns it.
#include <gtest/gtest.h>

#include <cmath>

#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "tests/player/exchange_fixture.h"

using namespace playertest;

namespace
{
using PlayerExchangeTest = CExchangeTest;

constexpr int32_t SECONDS = 60; // frames

TEST_F(PlayerExchangeTest, AComputerServesAndTheReceiverReturnsItOverTheNet)
{
    StartMatch();
    CBall& ball = MatchBall();
    CPlayer& server = Server();
    CPlayer& receiver = Receiver();

    // The point: both placed, ready, the serve bounced and struck.
    ASSERT_TRUE(RunUntil([&] { return ball.m_InPlay; }, 5 * SECONDS));
    EXPECT_EQ(ball.m_LaunchKind, LAUNCH_KIND_SERVE);
    EXPECT_EQ(ball.m_Hitter, 0);
    EXPECT_EQ(ball.m_TargetEnd, 1);
    EXPECT_EQ(server.m_Mode, modeRALLY);
    EXPECT_EQ(server.m_State, stateSHOT);
    EXPECT_EQ(receiver.m_Mode, modeRALLY);
    EXPECT_EQ(gc_GameState.GetLastShotFlags(), static_cast<uint32_t>(shotSERVE));
    const RwV3d start = receiver.m_Position;

    // The receiver searches its strokes and chooses one.
    ASSERT_TRUE(RunUntil([&] { return receiver.bShotSelected; }, SECONDS));
    const CSequenceData* stroke = Record(receiver.m_ShotSeq);
    ASSERT_NE(stroke, nullptr) << CPlayer::GetSequenceName(receiver.m_ShotSeq);
    EXPECT_EQ(stroke->m_Kind, 2);
    EXPECT_GT(receiver.m_TimeToContact, 0.0f);

    // The serve lands in its box; the receiver walks there and swings.
    ASSERT_TRUE(RunUntil([&] { return receiver.m_State == stateHITTING; }, 2 * SECONDS));
    ASSERT_TRUE(
        RunUntil([&] { return ball.m_BounceCount == 1 || gc_GameState.GetShotsPlayed() > 0; }, SECONDS));
    EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN);
    EXPECT_GT(std::hypot(receiver.m_Position.x - start.x, receiver.m_Position.z - start.z), 0.2f);

    // The return.
    ASSERT_TRUE(RunUntil([&] { return gc_GameState.GetShotsPlayed() == 1; }, 2 * SECONDS));
    EXPECT_EQ(ball.m_Hitter, 1);
    EXPECT_EQ(ball.m_TargetEnd, 0);
    EXPECT_NE(ball.m_LaunchKind, LAUNCH_KIND_SERVE);
    EXPECT_EQ(receiver.m_State, stateSHOT);
    EXPECT_EQ(receiver.m_ShotUseCount[receiver.m_Seq], 1);

    // Over the net, and in.
    ASSERT_TRUE(RunUntil([&] { return ball.m_Position.z > 0.0f; }, 2 * SECONDS));
    EXPECT_GT(ball.m_Position.y, 1.07f);
    ASSERT_TRUE(RunUntil([&] { return ball.m_BounceCount == 1; }, 2 * SECONDS));
    EXPECT_FALSE(ball.m_NetTouchedInFlight);
    EXPECT_GT(ball.m_BouncePoint.z, 0.0f);
    EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN);
    EXPECT_TRUE(gc_GameState.IsPointRunning());
}

} // namespace
