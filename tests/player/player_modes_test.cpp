// The serve, receive and rally modes: the spots of a point, the serve's
// speed, readiness and aim, the reaction to a launch, the walk back and the
// skip to the next game.
#include "player/player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/strategy_map.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// Puts players of the test figure through the steps of a point, from the spot they take to the
// skip to the next game, and checks the fields each step leaves behind. Most tests first fill
// those fields with stale values, so that a passing check shows the call wrote them. Random
// choices are checked by seeding rt::SeedRand, making the call, then replaying the same seed to
// compare values and the number of draws. The rules, teams and difficulty live in the global
// gc_GameState, so the tests register a player before asking whether it is ready and clear the
// teams before the next case.
class PlayerModesTest : public CPlayerFigureTest
{
protected:
    void TearDown() override
    {
        // The AI level and the menu script's variables are global and the serve speed test changes
        // both, so they are reset here or they would carry over into whichever test runs next.
        gc_GameState.SetAIDifficultyLevel(0, false);
        gc_Frontend.Free();
        CPlayerFigureTest::TearDown();
    }

    // A player of the figure in a singles match as team `team`'s player.
    std::unique_ptr<CPlayer> Entered(int32_t team, bool computer, int32_t end)
    {
        // The caller owns the player while gc_GameState is handed only a raw pointer, so a test
        // that uses this calls ClearTeams before the player goes out of scope.
        auto player = MakePlayer(team);
        player->SetComputerControlled(computer);
        gc_GameState.SetTeamPlayer(team, player.get());
        player->SetCourtEnd(end);
        return player;
    }
};

enum ESpot
{
    SPOT_SERVE,
    SPOT_RECEIVE,
    SPOT_NET,
};

TEST_F(PlayerModesTest, EachSpotOfThePointByEndSideAndControl)
{
    const struct
    {
        ESpot m_Spot;
        bool m_Computer;
        int32_t m_End;
        int32_t m_Side;
        float m_X;    // a human's x, or the least of a computer's
        // Zero selects the exact comparison, so a range can't have 0 as its upper end in this
        // table.
        float m_Most; // a computer's x stays below this (0: exact)
        float m_Z;
        int32_t m_Mode;
        float m_Clock;
    } cases[] = {
        {SPOT_SERVE, false, 0, 0, 2.0f, 0.0f, 12.45f, modeREADYTOSERVE, 12.0f},
        {SPOT_SERVE, false, 0, 1, -2.0f, 0.0f, 12.45f, modeREADYTOSERVE, 12.0f},
        {SPOT_SERVE, false, 1, 0, -2.0f, 0.0f, -12.45f, modeREADYTOSERVE, 12.0f},
        {SPOT_SERVE, false, 1, 1, 2.0f, 0.0f, -12.45f, modeREADYTOSERVE, 12.0f},
        // A computer server's clock is left as it was.
        {SPOT_SERVE, true, 0, 0, 1.0f, 3.0f, 12.45f, modeREADYTOSERVE, 5.0f},
        {SPOT_SERVE, true, 1, 0, -3.0f, -1.0f, -12.45f, modeREADYTOSERVE, 5.0f},
        {SPOT_RECEIVE, false, 0, 0, 2.0f, 0.0f, 13.0f, modeREADYTORECEIVE, 0.0f},
        {SPOT_RECEIVE, false, 1, 1, 2.0f, 0.0f, -13.0f, modeREADYTORECEIVE, 0.0f},
        {SPOT_RECEIVE, true, 0, 0, 3.0f, 4.5f, 13.0f, modeREADYTORECEIVE, 0.0f},
        {SPOT_RECEIVE, true, 0, 1, -4.5f, -3.0f, 13.0f, modeREADYTORECEIVE, 0.0f},
        {SPOT_NET, false, 1, 1, 3.0f, 0.0f, -5.5f, modeREADYTORECEIVE, 0.0f},
        {SPOT_NET, false, 0, 1, -3.0f, 0.0f, 5.5f, modeREADYTORECEIVE, 0.0f},
        // A computer without a serving partner keeps 3.0.
        {SPOT_NET, true, 0, 0, 3.0f, 0.0f, 5.5f, modeREADYTORECEIVE, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_Spot << " computer " << c.m_Computer << " end " << c.m_End
                                        << " side " << c.m_Side);
        // Twenty seeds spread a computer's random spot over its range; for a human or a net player
        // every seed must give the same x.
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            auto player = MakePlayer();
            player->SetComputerControlled(c.m_Computer);
            player->SetCourtEnd(c.m_End);
            // Neither 12 nor 0, so the three outcomes can be told apart: a human server's clock is
            // set to 12, a receiver's to 0, and a computer server's stays at 5.
            player->m_ServeClock = 5.0f;
            player->bAutoServe = true;
            player->bHitTheBallPressed = true;
            player->bHardLeft = true;
            player->bNotAttemptingBall = true;
            player->m_TimeToContact = 0.4f; // a stroke timed for the last point's ball
            // Set to the opposite of what the case expects, so a call that left the flag alone
            // would fail.
            player->bNetPlayer = c.m_Spot != SPOT_NET;
            // Only the target is turned here. The later check for a current rotation of 90 shows
            // that taking a spot finishes the turn at once instead of playing it out.
            player->SetTargetRotation(90.0f);
            // Seeded after the player is set up, so that only draws made by the call itself count
            // in the comparison at the end of the loop.
            rt::SeedRand(seed);
            if (c.m_Spot == SPOT_SERVE)
                player->GetReadyToServe(c.m_Side);
            else if (c.m_Spot == SPOT_RECEIVE)
                player->GetReadyToReceive(c.m_Side);
            else
                player->GetReadyAtNet(c.m_Side);
            const RwV3d& p = player->m_Position;
            if (c.m_Most == 0.0f)
            {
                EXPECT_FLOAT_EQ(p.x, c.m_X);
            }
            else
            {
                EXPECT_GE(p.x, c.m_X);
                EXPECT_LE(p.x, c.m_Most);
            }
            EXPECT_FLOAT_EQ(p.z, c.m_Z);
            EXPECT_EQ(player->m_Mode, c.m_Mode);
            EXPECT_EQ(player->m_ServeClock, c.m_Clock);
            EXPECT_EQ(player->bNetPlayer, c.m_Spot == SPOT_NET);
            // A walk target is set, but it equals the spot the player already stands on and its
            // time is 0, so there is no distance left to cover.
            EXPECT_TRUE(player->bDoneCalculation);
            EXPECT_EQ(player->m_AI_Destination.x, p.x);
            EXPECT_EQ(player->m_AI_Time, 0.0f);
            EXPECT_EQ(player->m_CurrentRotation, 90.0f);
            EXPECT_EQ(player->m_StandPosition.x, p.x);
            EXPECT_FALSE(player->bNotAttemptingBall || player->bHitTheBallPressed || player->bHardLeft);
            EXPECT_EQ(player->m_TimeToContact, 0.0f);
            // The flag went in as true, so a human server, a receiver and a net player must each
            // have had it cleared; only a computer server has it afterwards.
            EXPECT_EQ(player->bAutoServe, c.m_Spot == SPOT_SERVE && c.m_Computer);
            // One draw a call for a computer's spot away from the net.
            const int32_t next = rt::Rand();
            // Replays the seed and discards the one draw a computer's spot should use. The next
            // values agree only if the call drew exactly that often, which keeps seeded matches
            // repeatable.
            rt::SeedRand(seed);
            if (c.m_Computer && c.m_Spot != SPOT_NET)
                rt::Rand();
            EXPECT_EQ(next, rt::Rand());
        }
    }

    // A computer at the net beside a serving partner stands 0 to 3.9 out.
    auto server = MakePlayer(0);
    auto partner = MakePlayer(1);
    MakeDoublesTeam(server.get(), partner.get());
    partner->SetComputerControlled(true);
    partner->SetCourtEnd(0);
    // The partner's spot depends on this mode: next to a server who is ready to serve it is drawn
    // at random, whereas the table's computer without such a partner stays at 3.0.
    server->m_Mode = modeREADYTOSERVE;
    bool inside = false;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        rt::SeedRand(seed);
        partner->GetReadyAtNet(0);
        const float x = partner->m_Position.x;
        // The spot moves in steps of 0.1, so ten times x must be a whole number from 0 to 39. The
        // tolerance allows for float rounding, as 0.1 has no exact binary form.
        const float tenths = x * 10.0f;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-3f) << x;
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 3.9f);
        // At least one seed has to land below 3.0; otherwise a partner that kept the fixed net
        // spot would pass the range checks as well.
        inside = inside || x < 3.0f;
    }
    EXPECT_TRUE(inside);
}

TEST_F(PlayerModesTest, TheComputersServeSpeedByRatingsProgressAndSecondServe)
{
    // Progress 0.2: the third of four arcade rounds past the first, at AI
    // level 1.
    gc_Frontend.RunScript("INT ARCADEROUND\n");
    // The script run just before declares the variable that is given its value here.
    gc_Frontend.SetVariableInt("ARCADEROUND", 4);
    gc_GameState.SetGameMode(3);
    gc_GameState.SetAIDifficultyLevel(1, false);
    // The ranges and constants in the table hold only for this progress, so the test stops here if
    // the setup yields another value.
    ASSERT_FLOAT_EQ(GetDifficultyProgress(true), 0.2f);
    CPlayerProfile profile;
    profile.m_Power = 0.5f;
    profile.m_Serve = 0.8f;
    profile.m_ServeSpeed = 200;
    const struct
    {
        const char* m_Name;
        float m_Serve;
        int32_t m_Cap;
        bool m_Second;
        // For a first serve the range is 54 - c: 54 - 17 = 37, 54 - 59 = -5 and 54 - 54 = 0. The
        // second serve's 41 is four wider for the same c of 17.
        int32_t m_Range; // of the draw; 0 none
        // Follows from SERVE as 30 * SERVE + 3 - 10: 0.8 gives 24 + 3 - 10 = 17, and 2.2 gives 66
        // + 3 - 10 = 59. The speed before the cap is 80 + c + the draw.
        float m_C;
    } cases[] = {
        {"a first serve", 0.8f, 200, false, 37, 17.0f},
        {"capped", 0.8f, 110, false, 37, 17.0f},
        // SERVE 2.2: c = 59, so n = -5 (its size is taken).
        {"a range below 0", 2.2f, 300, false, 5, 59.0f},
        // SERVE 2.0333: c = 54, n = 0: no draw.
        {"a range of 0", (54.0f + 10.0f - 3.0f) / 30.0f, 300, false, 0, 54.0f},
        // Last: the rules stay at the second serve.
        {"a second serve", 0.8f, 200, true, 41, 17.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        profile.m_Serve = c.m_Serve;
        profile.m_ServeSpeed = c.m_Cap;
        for (uint32_t seed = 1; seed <= 30; ++seed)
        {
            CPlayer player(nullptr, 0, nullptr, &profile);
            player.SetComputerControlled(true);
            if (c.m_Second)
            {
                // The rules' second serve comes after a fault.
                gc_GameState.ClearTeams();
                gc_GameState.SetTeamPlayer(0, &player);
                gc_GameState.NewMatch(true);
                gc_GameState.Start();
                // A point lost by the serving team on its first serve moves the rules on to the
                // second serve, which the assertion confirms before any speed is measured.
                gc_GameState.PointLost(0);
                ASSERT_TRUE(gc_GameState.IsSecondServe());
            }
            rt::SeedRand(seed);
            // Works out the draw BeginServe should make from the same seed. The test for 0 also
            // avoids a remainder by zero, and with no draw taken the next value is the seed's
            // first.
            const int32_t r = c.m_Range > 0 ? rt::Rand() % c.m_Range : 0;
            const int32_t after = rt::Rand();
            rt::SeedRand(seed);
            player.BeginServe();
            const float expected =
                std::min(static_cast<float>(r) + c.m_C + 80.0f, static_cast<float>(c.m_Cap));
            EXPECT_NEAR(player.m_ServeSpeed, expected, 1e-3f);
            // Equal values here mean BeginServe drew once, or not at all for a range of 0. An
            // extra draw would shift all later random choices.
            EXPECT_EQ(rt::Rand(), after);
            EXPECT_EQ(player.m_ServeMeterDelay, 0.35f);
            EXPECT_EQ(player.m_State, stateSERVING);
            // Only the plain first serve gets here. With c = 17 and draws from 0 to 36 the speed
            // runs from 80 + 17 = 97 to 97 + 36 = 133, well under the cap of 200.
            if (!c.m_Second && c.m_Cap == 200)
            {
                EXPECT_GE(player.m_ServeSpeed, 97.0f);
                EXPECT_LE(player.m_ServeSpeed, 133.0f);
            }
        }
        gc_GameState.ClearTeams();
    }

    // A human starts at 80 km/h for its meter; so does a computer without a
    // roster record, which draws nothing.
    for (const bool computer : {false, true})
    {
        auto player = MakePlayer();
        player->SetComputerControlled(computer);
        player->bReadyToServe = true;
        rt::SeedRand(3);
        // The seed's first value is kept so that the check after BeginServe can show that the
        // generator hasn't moved.
        const int32_t first = rt::Rand();
        rt::SeedRand(3);
        player->BeginServe();
        EXPECT_EQ(player->m_ServeSpeed, 80.0f);
        EXPECT_FALSE(player->bReadyToServe);
        EXPECT_EQ(rt::Rand(), first);
    }
}

TEST_F(PlayerModesTest, AServerStartsAndAHumanBeginsAtOnce)
{
    for (const bool computer : {false, true})
    {
        auto player = MakePlayer();
        player->SetComputerControlled(computer);
        // A shot type left from an earlier stroke, which Serve has to put back to 0.
        player->m_ShotType = 3;
        player->Serve();
        EXPECT_EQ(player->m_Mode, modeSERVING);
        EXPECT_EQ(player->m_ShotType, 0);
        EXPECT_EQ(player->m_ServeRingAlpha, 0);
        EXPECT_EQ(player->m_ServeRingFade, 1);
        // A computer is left waiting with the flag up, to begin later. A human is in the serving
        // state already, and BeginServe has taken the flag down again.
        EXPECT_EQ(player->bReadyToServe, computer);
        EXPECT_EQ(player->m_State, computer ? stateWAITING : stateSERVING);
        // Both flags are raised so that EnterRally has something to clear; a press kept from the
        // serve would otherwise carry into the rally.
        player->bMoving = true;
        player->bHitTheBallPressed = true;
        player->EnterRally();
        EXPECT_EQ(player->m_Mode, modeRALLY);
        EXPECT_FALSE(player->bMoving || player->bHitTheBallPressed);
        EXPECT_EQ(player->m_LookMode, 1);
    }
}

TEST_F(PlayerModesTest, DeclaringReadyAimsAtTheBoxDiagonallyOpposite)
{
    // The aim is across the net and on the other side of the centre line. At end 0, side 0 the
    // server stands at x 2.0, z 12.45 and aims at x -2.05, z -4.0; changing the side flips x, and
    // changing the end flips both.
    const struct
    {
        int32_t m_End;
        int32_t m_Side;
        float m_X;
        float m_Z;
    } cases[] = {{0, 0, -2.05f, -4.0f}, {0, 1, 2.05f, -4.0f}, {1, 0, 2.05f, 4.0f}, {1, 1, -2.05f, 4.0f}};
    for (const auto& c : cases)
    {
        for (const bool automatic : {false, true})
        {
            auto player = Entered(0, false, c.m_End);
            player->GetReadyToServe(c.m_Side);
            // An offset left from the last aim. If it survived, the serve would start away from
            // the middle of its aim.
            player->m_AimOffset = {1.0f, 0.0f, 1.0f};
            player->DeclareReady(automatic);
            EXPECT_FALSE(player->bDoneCalculation); // it stops where it is
            EXPECT_TRUE(gc_GameState.IsPlayerReady(player.get()));
            // The argument decides the flag both ways: GetReadyToServe leaves it down for a human,
            // and DeclareReady raises it only when asked to.
            EXPECT_EQ(player->bAutoServe, automatic);
            EXPECT_EQ(player->m_AimOffset.x, 0.0f);
            EXPECT_EQ(player->m_AimTarget.x, c.m_X);
            EXPECT_EQ(player->m_AimTarget.y, 0.0f);
            EXPECT_EQ(player->m_AimTarget.z, c.m_Z);
            gc_GameState.ClearTeams();
        }
    }
}

TEST_F(PlayerModesTest, AtThePointsEndPlayersWalkBehindTheirBaseline)
{
    // Team mates part by comparing their x. At -1.0 beside a partner at 2.0 the player goes to
    // -1.2; at 0.5 beside one at -3.0 it goes to 1.2. With equal x it takes 1.2, and a player
    // without a partner goes to the middle.
    const struct
    {
        int32_t m_End;
        bool m_Partner;
        float m_PartnerX;
        float m_X;
        float m_ExpectedX;
        float m_ExpectedZ;
    } cases[] = {
        {1, true, 2.0f, -1.0f, -1.2f, -13.0f},
        {1, true, -1.0f, -1.0f, 1.2f, -13.0f},
        {0, true, -3.0f, 0.5f, 1.2f, 13.0f},
        {0, false, 0.0f, 4.0f, 0.0f, 13.0f},
    };
    for (const auto& c : cases)
    {
        auto player = MakePlayer(0);
        auto partner = MakePlayer(1);
        // The second player exists in each case, but without this call it is no team mate and its
        // position must not count.
        if (c.m_Partner)
            MakeDoublesTeam(player.get(), partner.get());
        player->SetCourtEnd(c.m_End);
        player->SetPosition(c.m_X, 0.0f, 0.0f);
        partner->SetPosition(c.m_PartnerX, 0.0f, 0.0f);
        player->BallIsOutOfPlay();
        EXPECT_EQ(player->m_Mode, modePOINTOVER);
        // Raised while a walk target is pending; the point is over at once, but the player has yet
        // to get to its place.
        EXPECT_TRUE(player->bDoneCalculation);
        EXPECT_EQ(player->m_AI_Destination.x, c.m_ExpectedX);
        EXPECT_EQ(player->m_AI_Destination.z, c.m_ExpectedZ);
        gc_GameState.ClearTeams();
    }
}

TEST_F(PlayerModesTest, ALaunchSetsTheReactionAndAFullServeIsGivenUpOneTimeInFive)
{
    CBall ball(false, false);
    // Levels 1 to 3 each set their own reaction time. Level 4 sets none, so the 0.7 given below
    // stays.
    const struct
    {
        int32_t m_Level;
        float m_Reaction;
    } levels[] = {{1, 0.2f}, {2, 0.1f}, {3, 0.0f}, {4, 0.7f}};
    for (const auto& c : levels)
    {
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        auto player = MakePlayer();
        player->SetComputerControlled(true);
        player->SetActiveBall(&ball);
        player->m_AI_ReactionTime = 0.7f;
        player->bNotAttemptingBall = true;
        player->bFacingFullServe = true;
        // This launch is no serve, so even with bFacingFullServe raised the player must go for the
        // ball, and the flag must drop.
        ball.m_LaunchKind = 0;
        player->BallHasBeenLaunched();
        EXPECT_FLOAT_EQ(player->m_AI_ReactionTime, c.m_Reaction);
        EXPECT_FALSE(player->bNotAttemptingBall);
        EXPECT_FALSE(player->bFacingFullServe);
    }
    // A human keeps its reaction time and, facing a serve, its flag.
    auto human = MakePlayer();
    human->SetActiveBall(&ball);
    human->m_AI_ReactionTime = 0.7f;
    human->bFacingFullServe = true;
    ball.m_LaunchKind = LAUNCH_KIND_SERVE;
    human->BallHasBeenLaunched();
    EXPECT_EQ(human->m_AI_ReactionTime, 0.7f);
    EXPECT_TRUE(human->bFacingFullServe);

    // A computer receiver at end 1 facing a full-power serve.
    gc_GameState.SetDifficultyLevel(3, false);
    auto player = MakePlayer();
    player->SetComputerControlled(true);
    player->SetCourtEnd(1);
    // The ball leaves z 0 at 20 m/s toward this player, so it takes 13 / 20 = 0.65 s to reach z
    // -13. It has no sideways speed, so it passes exactly one metre to one side.
    player->SetPosition(2.0f, 0.0f, -13.0f);
    player->SetActiveBall(&ball);
    for (const float passes : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(passes);
        int32_t given = 0;
        constexpr int32_t SERVES = 500;
        // Seeded once for the whole run and not per serve, or all 500 serves would make the same
        // choice. The fixed seed still makes the count repeatable.
        rt::SeedRand(11);
        for (int32_t n = 0; n < SERVES; ++n)
        {
            // A serve given up leaves the player in stateSHOT with a new heading, so both are put
            // back before the next one.
            player->m_State = stateWAITING;
            player->SetTargetRotation(0.0f);
            // The ball's line reaches the player's depth at x 2.0 + passes.
            ball.m_Position = {2.0f + passes, 1.0f, 0.0f};
            ball.m_Velocity = {0.0f, 0.0f, -20.0f};
            player->bFacingFullServe = true;
            player->BallHasBeenLaunched();
            EXPECT_FALSE(player->bFacingFullServe);
            // A serve it does go for takes 0.075 s of reaction, where level 3 gives 0 for an
            // ordinary launch.
            if (!player->bNotAttemptingBall)
            {
                EXPECT_FLOAT_EQ(player->m_AI_ReactionTime, 0.075f);
                continue;
            }
            ++given;
            EXPECT_EQ(player->m_State, stateSHOT);
            // The player falls toward the side the ball passes on, left for the smaller x and
            // right for the larger, and either the stumble or the dive will do.
            if (passes < 0.0f)
                EXPECT_TRUE(player->m_Seq == seqSTUMBLELEFT || player->m_Seq == seqBACKHANDDIVE);
            else
                EXPECT_TRUE(player->m_Seq == seqSTUMBLERIGHT || player->m_Seq == seqFOREHANDDIVE);
            EXPECT_EQ(player->m_TargetRotation, passes < 0.0f ? 90.0f : -90.0f);
        }
        // One in five of 500 is 100, so 71 to 129 pass. The standard deviation is sqrt(500 * 0.2 *
        // 0.8), about 9, which makes the margin of 30 more than three of them.
        EXPECT_GT(given, SERVES / 5 - 30);
        EXPECT_LT(given, SERVES / 5 + 30);
    }
}

TEST_F(PlayerModesTest, SkippingToTheGameFinishesTheWalksAtOnce)
{
    // Each player has a walk to (-1.2, 13) pending. With the point over the skip ends there. A
    // change of ends has a second leg, since arriving starts the walk to z 14 or -14, and the skip
    // must finish both. In the other modes the player isn't moved at all.
    const struct
    {
        const char* m_Name;
        int32_t m_Mode;
        int32_t m_End;
        RwV3d m_Expected;
    } cases[] = {
        {"in a rally it stays", modeRALLY, 0, {1.0f, 0.0f, 6.0f}},
        {"a change of ends", modeCHANGEENDS, 0, {0.0f, 0.0f, 14.0f}},
        {"a change of ends to end 1", modeCHANGEENDS, 1, {0.0f, 0.0f, -14.0f}},
        {"the point over", modePOINTOVER, 0, {-1.2f, 0.0f, 13.0f}},
        {"no mode yet counts as idle", modeNONE, 0, {1.0f, 0.0f, 6.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = Entered(0, true, c.m_End);
        player->SetPosition(1.0f, 0.0f, 6.0f);
        player->SetAITarget(-1.2f, 0.0f, 13.0f, 0.0f);
        player->m_Mode = c.m_Mode;
        // Any value but -1 serves here: the skip has to forget the last formation.
        player->m_pStrategyMap->m_LastFormation = 0;
        // The skip begins in the middle of a stroke, to show that the stroke is dropped and
        // doesn't play on into the next game.
        player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        player->m_State = stateHITTING;
        player->SkipToGame();
        EXPECT_EQ(player->m_Position.x, c.m_Expected.x);
        EXPECT_EQ(player->m_Position.z, c.m_Expected.z);
        EXPECT_EQ(player->m_Mode, modeIDLE);
        EXPECT_EQ(player->m_State, stateWAITING);
        // A finished walk leaves the player turned as it meant to be.
        if (c.m_Mode == modeCHANGEENDS || c.m_Mode == modePOINTOVER)
        {
            EXPECT_EQ(player->m_CurrentRotation, player->GetForwardAngle());
        }
        EXPECT_EQ(player->m_RingCount, 1);
        EXPECT_NE(player->m_Seq, seqFOREMID);
        EXPECT_EQ(player->m_pStrategyMap->m_LastFormation, -1);
        EXPECT_TRUE(gc_GameState.IsPlayerReady(player.get()));
        gc_GameState.ClearTeams();
    }

    // A player whose arrivals never finish its walk is let go after two.
    struct CWalker : public CPlayer
    {
        using CPlayer::CPlayer;
        // Counts the arrival but leaves the mode at modePOINTOVER, so the walk never ends. Without
        // a limit SkipToGame would go on forever; it tries twice, as many as a change of ends
        // needs, and then sets modeIDLE itself.
        void ReachedTarget() override { ++m_Arrivals; }
        int32_t m_Arrivals = 0;
    };
    CWalker walker(nullptr, 0, nullptr, nullptr);
    walker.m_Mode = modePOINTOVER;
    walker.SkipToGame();
    EXPECT_EQ(walker.m_Arrivals, 2);
    EXPECT_EQ(walker.m_Mode, modeIDLE);

    auto player = MakePlayer();
    player->bSearchingForShot = true;
    player->m_Mode = modeRALLY;
    player->ReturnToIdle();
    EXPECT_EQ(player->m_Mode, modeIDLE);
    EXPECT_FALSE(player->bSearchingForShot);
}

TEST_F(PlayerModesTest, AServerWaitingToServeHoldsTheBall)
{
    const struct
    {
        int32_t m_Mode;
        int32_t m_State;
        bool m_Held;
    } cases[] = {
        {modeREADYTOSERVE, stateWAITING, true},
        {modeREADYTOSERVE, stateBOUNCEBALL, false},
        {modeRALLY, stateWAITING, false},
    };
    for (const auto& c : cases)
    {
        auto player = MakePlayer();
        // A sequence is set and stepped for one frame before the ball's place is asked for, so
        // that the figure has a pose to hold it in.
        player->SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        Step(*player, 1.0f / 60.0f);
        player->m_Mode = c.m_Mode;
        player->m_State = c.m_State;
        RwV3d position = {};
        // Not zero, so the check below shows that a held ball has its velocity cleared.
        RwV3d velocity = {1.0f, 1.0f, 1.0f};
        EXPECT_EQ(player->GetBallPos(&position, &velocity, false), c.m_Held);
        if (c.m_Held)
        {
            EXPECT_EQ(velocity.x, 0.0f);
            EXPECT_GT(position.y, 0.5f);
        }
    }
}

} // namespace
