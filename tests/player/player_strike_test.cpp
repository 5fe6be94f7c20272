// Striking the ball: the serve's aim, spin, effort and the receiver's full
// serve; a return's speed and elevation for a computer and a human, the
// mishit, the forbidden return, the landing check, the aim's limits, the
// flash and the roster's shot rating.
#include "player/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "sound/sound_manager.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// The helpers pose a player at the moment of contact, so a test calls LaunchServe or ReturnBall
// directly and reads the result off the player, the ball and the global game state. End 0 is the
// half with positive z, end 1 the half with negative z.
class PlayerStrikeTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        gc_Court.Reset();
        LoadPlayerSequenceData();
    }
    void TearDown() override
    {
        // The game state is global and outlives the fixture. A later test that expects no shots
        // played would otherwise see what this one left.
        gc_GameState.SetLastShotFlags(0);
        gc_GameState.SetShotsPlayed(0);
        CPlayerFigureTest::TearDown();
    }

    // A singles match: team 0's server at end 0 and team 1's receiver.
    void Match(CPlayer* server, CPlayer* receiver)
    {
        // The players belong to the caller's unique_ptrs while the teams are given raw pointers,
        // so a test that calls this in a loop clears the teams again before its players go out of
        // scope.
        gc_GameState.ClearTeams();
        gc_GameState.SetGameMode(2);
        gc_GameState.SetTeamPlayer(0, server);
        gc_GameState.SetTeamPlayer(1, receiver);
        gc_GameState.SetFirstServer(0);
        // True asks for singles; the shot rating test passes false to get the doubles factor.
        gc_GameState.NewMatch(true);
        gc_GameState.Start();
        server->SetCourtEnd(0);
        receiver->SetCourtEnd(1);
        server->SetOpponent(receiver);
        receiver->SetOpponent(server);
    }

    // A server at end 0 in its serve, with the ball.
    std::unique_ptr<CPlayer> Server(bool computer, int32_t side)
    {
        auto player = MakePlayer(0);
        player->SetComputerControlled(computer);
        player->SetCourtEnd(0);
        player->m_ServeSide = side;
        player->SetPosition(side == 0 ? 2.0f : -2.0f, 0.0f, 12.45f);
        player->SetActiveBall(&m_Ball);
        player->m_Mode = modeSERVING;
        player->SetSeq(seqSERVE, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        player->m_State = stateSERVING;
        Step(*player, 0.3f, 2); // the contact
        return player;
    }

    // A player at end 1 at (x, 0, z) playing `stroke` at its contact, the
    // ball arriving at its racket after a bounce.
    std::unique_ptr<CPlayer> Striker(bool computer, int32_t stroke, float x = 0.0f, float z = -12.0f,
                                     int32_t index = 1)
    {
        auto player = MakePlayer(index);
        player->SetComputerControlled(computer);
        player->SetCourtEnd(1);
        player->bDoneCalculation = false;
        player->SetPosition(x, 0.0f, z);
        player->SetActiveBall(&m_Ball);
        player->m_Mode = modeRALLY;
        player->SetSeq(stroke, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        player->m_State = stateHITTING;
        RwV3d racket;
        // Read after the position and the stroke are set, so that the ball is put where the racket
        // is in this pose.
        player->GetRacketPoint(&racket);
        m_Ball.m_Position = racket;
        // Negative z is towards end 1, so the ball is coming at the striker.
        m_Ball.m_Velocity = {0.0f, -2.0f, -20.0f};
        m_Ball.m_InPlay = true;
        m_Ball.m_LineCall = LINE_CALL_IN;
        m_Ball.m_ShotIndex = 1;
        m_Ball.m_BounceCount = 1;
        // With the swing time of 0 set below, this makes one second from the swing's start to
        // contact. Tests of timing move m_SwingTime closer to this value to make the swing late.
        m_Ball.m_TimeSinceLaunch = 1.0f;
        m_Ball.m_LaunchKind = 0;
        m_Ball.m_Hitter = 0;
        player->m_SwingTime = 0.0f;
        return player;
    }

    // One ball serves all the players of a test. It is a member because the players keep working
    // with it after the helper that set it has returned.
    CBall m_Ball{false, false};
};

TEST_F(PlayerStrikeTest, OnlyAServeAtTheTopOfTheMeterFacesTheReceiver)
{
    // The two speeds sit on either side of the threshold: 133 counts as full, 132.9 does not.
    for (const float speed : {133.0f, 132.9f})
    {
        auto server = MakePlayer(0);
        auto receiver = MakePlayer(1);
        Match(server.get(), receiver.get());
        server->m_ServeSpeed = speed;
        // The flag starts as the opposite of what is expected, so the launch has to write both
        // values: at 132.9 it must clear a flag that was set, not merely leave it alone.
        receiver->bFacingFullServe = !(speed == 133.0f);
        server->LaunchServe();
        EXPECT_EQ(receiver->bFacingFullServe, speed == 133.0f) << speed;
        // No ball, no launch; the serve's shot flags all the same.
        EXPECT_EQ(gc_GameState.GetLastShotFlags(), static_cast<uint32_t>(shotSERVE));
        EXPECT_EQ(server->m_Mode, modeRALLY);
        EXPECT_EQ(server->m_State, stateSHOT);
        EXPECT_EQ(server->m_RecoverTime, 0.25f);
        // The teams must let go of both players before this pass destroys them.
        gc_GameState.ClearTeams();
    }
}

TEST_F(PlayerStrikeTest, AServeTheClockStartedGoesAtWhatTheMeterShows)
{
    // When the clock started the serve, the speed is the base of 80 plus the meter: 80 + 30 = 110
    // and 80 + 53 = 133. After a press the meter no longer counts, so 90 stays 90 although the
    // meter reads 30.
    const struct
    {
        bool m_Auto;
        float m_Meter;
        float m_Speed;
    } cases[] = {
        {true, 30.0f, 110.0f},
        {true, 53.0f, 133.0f}, // the top of the meter: the receiver faces a full serve
        {false, 30.0f, 90.0f}, // a press chose 90 km/h and stopped the meter
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Speed);
        auto server = Server(false, 0);
        auto receiver = MakePlayer(1);
        Match(server.get(), receiver.get());
        server->m_ServeSpeed = c.m_Auto ? 80.0f : 90.0f;
        server->m_ServeMeter = c.m_Meter;
        server->bAutoServe = c.m_Auto;
        server->LaunchServe();
        EXPECT_EQ(server->m_ServeSpeed, c.m_Speed);
        EXPECT_EQ(receiver->bFacingFullServe, c.m_Speed == 133.0f);
        // The launch uses the flag up, so a later serve by the same player does not take its speed
        // from the meter by mistake.
        EXPECT_FALSE(server->bAutoServe);
        gc_GameState.ClearTeams();
    }
}

TEST_F(PlayerStrikeTest, AHumansServeGoesAtTheBoxOrWhereItWasAimed)
{
    // Without a hand aim the serve goes to x -2 or 2 at z -4, across from the server. With one,
    // target and offset are added: -3 + 0.5 = -2.5 and -5 - 0.5 = -5.5.
    const struct
    {
        int32_t m_Side;
        RwV3d m_Aim; // by hand; x 0 for the aim range
        float m_X;
        float m_Z;
    } cases[] = {
        {0, {}, -2.0f, -4.0f},
        {1, {}, 2.0f, -4.0f},
        {0, {-3.0f, 0.0f, -5.0f}, -2.5f, -5.5f}, // with the aim offset (0.5, 0, -0.5)
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Side);
        auto player = Server(false, c.m_Side);
        player->m_ServeSpeed = 100.0f;
        player->m_AimTarget = c.m_Aim;
        player->m_AimOffset = c.m_Aim.x != 0.0f ? RwV3d{0.5f, 0.0f, -0.5f} : RwV3d{};
        RwV3d racket;
        // Taken before the launch, since the expected heading runs from the racket to the target
        // and not from the player's position.
        player->GetRacketPoint(&racket);
        player->LaunchServe();
        EXPECT_EQ(m_Ball.m_LaunchKind, LAUNCH_KIND_SERVE);
        EXPECT_EQ(m_Ball.m_TargetEnd, 1);
        EXPECT_EQ(m_Ball.m_ServiceBox, c.m_Side);
        // The angle is measured from positive z. Speed and elevation do not enter into it, so this
        // checks the aim alone.
        const float heading = std::atan2(m_Ball.m_Direction.x, m_Ball.m_Direction.z);
        EXPECT_NEAR(heading, std::atan2(c.m_X - racket.x, c.m_Z - racket.z), 1e-4f);
        EXPECT_EQ(player->m_ServeSpeed, 100.0f);
        EXPECT_EQ(player->m_Mode, modeRALLY);
        // A serve is not counted as a use of the forehand.
        EXPECT_EQ(player->m_ShotUseCount[seqFOREMID], 0);
    }
}

TEST_F(PlayerStrikeTest, TheServesSpinByShotTypeAndItsEffortBySpeed)
{
    // The spin angle by shot type at 133 km/h (f = 1).
    const struct
    {
        int32_t m_ShotType;
        float m_SpinAngle;
    } spins[] = {{1, 180.0f}, {2, 160.0f}, {3, 150.0f}, {4, -40.0f}, {0, 180.0f}, {5, 180.0f}};
    for (const auto& c : spins)
    {
        auto player = Server(true, 0);
        player->m_ServeSpeed = 133.0f;
        player->m_ShotType = c.m_ShotType;
        player->LaunchServe();
        EXPECT_FLOAT_EQ(m_Ball.m_SpinAngle, c.m_SpinAngle) << c.m_ShotType;
    }

    // The effort's loudness: trunc((speed - 40) x 0.3) of 25, and the face.
    const struct
    {
        float m_Speed;
        int32_t m_Level;
        int32_t m_Facial;
    } efforts[] = {{80.0f, 12, FACIAL_AAARGH1}, {130.0f, 25, FACIAL_AAARGH2}, {200.0f, 25, FACIAL_AAARGH2}};
    float loudness[3] = {};
    for (size_t i = 0; i < std::size(efforts); ++i)
    {
        const auto& c = efforts[i];
        auto player = Server(true, 0);
        player->m_ServeSpeed = c.m_Speed;
        player->LaunchServe();
        EXPECT_TRUE(player->bEffortPlayed);
        EXPECT_EQ(player->m_FacialSequence, GetFacialSequenceIndex(c.m_Facial)) << c.m_Speed;
        const SoundManager::CLevel level = gc_Sound.GetCurrentLevel(1);
        loudness[i] = static_cast<float>(level.m_Left + level.m_Right);
        // Once played, the effort is not played again.
        player->SetFacialAnim(-1, 1.0f, 0.0f);
        player->LaunchServe();
        EXPECT_EQ(player->m_FacialSequence, -1);
    }
    // The next check divides by this value, so a silent effort has to stop the test here.
    ASSERT_GT(loudness[1], 0.0f);
    // The ratio is compared because the absolute loudness also depends on the mixer; 12 of 25 is
    // 0.48.
    EXPECT_NEAR(loudness[0] / loudness[1], 12.0f / 25.0f, 0.01f);
    EXPECT_EQ(loudness[2], loudness[1]);
}

TEST_F(PlayerStrikeTest, AComputerAnswersASmashWeaklyAndAHumanHitsThatHarder)
{
    auto opponent = MakePlayer(0);
    opponent->SetCourtEnd(0);
    opponent->SetPosition(0.0f, 0.0f, 12.0f);
    // A computer answering a smash launches a weak return.
    auto computer = Striker(true, seqFOREMID);
    computer->SetOpponent(opponent.get());
    // Set after Striker, which resets the launch kind to 0.
    m_Ball.m_LaunchKind = LAUNCH_KIND_RED_TRAIL;
    computer->ReturnBall();
    EXPECT_EQ(m_Ball.m_LaunchKind, 3);
    EXPECT_EQ(m_Ball.m_Hitter, 1);
    EXPECT_EQ(computer->m_State, stateSHOT);
    EXPECT_EQ(computer->m_ShotUseCount[seqFOREMID], 1);
    // Its return goes down the middle.
    EXPECT_EQ(m_Ball.m_TargetPoint[0], 0.0f);
    EXPECT_EQ(m_Ball.m_TargetPoint[1], 7.5f);

    // A human returning a weak ball gets 15 more speed.
    float speeds[2] = {};
    // Kind 3 is what the computer's weak return above leaves on the ball. Power, shot type and aim
    // are equal in both passes, so the difference in speed comes from the incoming kind alone.
    for (const int32_t kind : {0, 3})
    {
        auto human = Striker(false, seqFOREMID);
        human->SetOpponent(opponent.get());
        human->m_PowerMeter = 128;
        human->m_ShotType = 1;
        human->m_AimTarget = {0.0f, 0.0f, 9.0f};
        m_Ball.m_LaunchKind = kind;
        human->ReturnBall();
        speeds[kind == 0 ? 0 : 1] = m_Ball.m_Speed;
        EXPECT_EQ(m_Ball.m_LaunchKind, 0);
    }
    EXPECT_NEAR(speeds[1] - speeds[0], 15.0f, 1e-3f);
}

TEST_F(PlayerStrikeTest, AHumanSwingingLateMishitsAWeakWideBall)
{
    auto opponent = MakePlayer(0);
    opponent->SetCourtEnd(0);
    // The ball has flown for 1 second, so the swing starts at 0.9 for the late case and at 0.5 for
    // the timely one.
    const struct
    {
        float m_Swing; // seconds from the swing's start to contact
        bool m_Mishit;
    } cases[] = {{0.1f, true}, {0.5f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Swing);
        auto human = Striker(false, seqFOREMID);
        human->SetOpponent(opponent.get());
        human->m_PowerMeter = 200;
        human->m_AimTarget = {2.0f, 0.0f, 8.0f};
        // Shot type 3 and spin 90 differ from the 1 and 180 that a mishit forces, so the check
        // below can tell whether they were replaced.
        human->m_ShotType = 3;
        human->m_ShotSpinAngle = 90.0f;
        human->m_SwingTime = m_Ball.m_TimeSinceLaunch - c.m_Swing;
        // Copied before the return, as the expected direction starts from where the ball was
        // struck.
        const RwV3d contact = {m_Ball.m_Position.x, m_Ball.m_Position.y, m_Ball.m_Position.z};
        human->ReturnBall();
        EXPECT_EQ(m_Ball.m_LaunchKind, c.m_Mishit ? 3 : 0);
        EXPECT_EQ(m_Ball.m_Angle >= 35.0f, c.m_Mishit);
        EXPECT_EQ(human->m_ShotType == 1 && human->m_ShotSpinAngle == 180.0f, c.m_Mishit);
        // The aim's direction, stretched across on a mishit.
        RwV3d v = {human->m_AimTarget.x - contact.x, 0.0f, human->m_AimTarget.z - contact.z};
        if (c.m_Mishit)
            v.x *= 2.5f;
        EXPECT_NEAR(std::atan2(m_Ball.m_Direction.x, m_Ball.m_Direction.z), std::atan2(v.x, v.z), 2e-3f);
    }
}

TEST_F(PlayerStrikeTest, AServeVolleyedBeforeItBouncesLosesThePoint)
{
    // The fault message appears either way, but a replay must not score the point again, so there
    // the out-of-play time stays 0.
    for (const bool replaying : {false, true})
    {
        SCOPED_TRACE(replaying);
        auto server = MakePlayer(0);
        auto receiver = Striker(true, seqFOREMID);
        Match(server.get(), receiver.get());
        receiver->SetPosition(0.0f, 0.0f, -12.0f);
        // Shot 0 with no bounce is a serve still in the air; this overrides the legal return that
        // Striker set up.
        m_Ball.m_ShotIndex = 0;
        m_Ball.m_BounceCount = 0;
        // Emptied so that the message at index 0 is the one from this pass.
        GetTennisApp()->ClearScoreMessages();
        GetTennisApp()->m_ReplayPlaying = replaying;
        receiver->ReturnBall();
        GetTennisApp()->m_ReplayPlaying = false;
        EXPECT_EQ(m_Ball.m_Hitter, 1); // struck all the same
        const CScoreMessage& message = GetTennisApp()->m_ScoreMessages[0];
        EXPECT_TRUE(message.m_Active);
        EXPECT_EQ(message.m_Code, SCORE_FAULT);
        EXPECT_EQ(gc_GameState.GetBallOutOfPlay(), replaying ? 0.0f : 0.3f);
        if (!replaying)
        {
            // The last point is recorded against the receiver: player 1, not won.
            EXPECT_EQ(gc_GameState.GetLastPointPlayer(), 1);
            EXPECT_FALSE(gc_GameState.GetLastPointWon());
        }
        gc_GameState.ClearTeams();
        // The first pass leaves the out-of-play time at 0.3 while the replay pass expects 0, so
        // the match is started afresh between them.
        gc_GameState.NewMatch(true);
    }
}

TEST_F(PlayerStrikeTest, ALevelOneHumansReturnGetsThreeMoreLandingChecks)
{
    auto opponent = MakePlayer(0);
    opponent->SetCourtEnd(0);
    // The totals are 11, 6 and 4 launches. For trunc(7 - 5 p) to give 5, p lies above 0.2 and up
    // to 0.4; to give 3, above 0.6 and up to 0.8.
    const struct
    {
        int32_t m_Level;
        int32_t m_Trials; // the first and one per pass: trunc(7 - 5 p) (+3)
    } cases[] = {{1, 1 + 7 + 3}, {2, 1 + 5}, {3, 1 + 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Level);
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        // Aimed wide of the sideline, it lands out each time, and farther
        // out as it is lifted.
        auto human = Striker(false, seqFOREMID, 2.0f, -12.0f);
        human->SetOpponent(opponent.get());
        human->m_PowerMeter = 255;
        // The 4.09 is just inside the aim's limit of (8.384 - 0.2) / 2 = 4.092. From x 2, z -12 it
        // is 2.09 across and 10 forward, about 11.8 degrees, which level 1's forehand range also
        // allows, so the aim stays wide.
        human->m_AimTarget = {4.09f, 0.0f, -2.0f};
        // The trials are counted from the trace, which needs the higher level to log each
        // simulated launch. The Take that follows drops whatever was logged before the return.
        gc_TraceSettings.m_Level = 10;
        m_Trace.Take();
        human->ReturnBall();
        gc_TraceSettings.m_Level = 5;
        const std::string log = m_Trace.Take();
        int32_t trials = 0;
        // Searching on from one past the last match counts each occurrence once.
        for (size_t at = log.find("CBall::SimulatedLaunch() Entered"); at != std::string::npos;
             at = log.find("CBall::SimulatedLaunch() Entered", at + 1))
            ++trials;
        EXPECT_EQ(trials, c.m_Trials);
    }
}

TEST_F(PlayerStrikeTest, AHumansAimIsTurnedIntoItsStrokesRange)
{
    auto opponent = MakePlayer(0);
    opponent->SetCourtEnd(0);
    gc_GameState.SetDifficultyLevel(1, false);
    // The forehand's range at end 1 at level 1, with no time to widen it:
    // from 7.2 degrees on one side to 18 on the other of straight ahead.
    const struct
    {
        RwV3d m_Aim;
        float m_Angle; // the aim's angle from straight ahead, degrees
    } cases[] = {
        {{1.0f, 0.0f, 5.0f}, std::atan2(1.0f, 17.0f) * 57.29578f},
        {{3.0f, 0.0f, 5.0f}, std::atan2(3.0f, 17.0f) * 57.29578f},
        {{-3.0f, 0.0f, 5.0f}, -7.2f},
        {{3.0f, 0.0f, -5.0f}, 18.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Aim.x);
        auto human = Striker(false, seqFOREMID, 0.0f, -12.0f);
        human->SetOpponent(opponent.get());
        human->m_AimTarget = c.m_Aim;
        human->m_SwingTime = m_Ball.m_TimeSinceLaunch; // no time: no widening
        // Measured from the player at z -12 before the return overwrites the aim. An aim out of
        // range is turned about the player, so its distance must come out the same.
        const float length = std::hypot(c.m_Aim.x, c.m_Aim.z + 12.0f);
        human->ReturnBall();
        const RwV3d& aim = human->m_AimTarget;
        EXPECT_NEAR(std::hypot(aim.x, aim.z + 12.0f), length, 1e-3f);
        EXPECT_NEAR(std::atan2(aim.x, aim.z + 12.0f) * 57.29578f, c.m_Angle, 1e-3f);
        EXPECT_EQ(m_Ball.m_TargetPoint[0], aim.x);
        EXPECT_EQ(m_Ball.m_TargetPoint[1], aim.z);
    }
    // The court's limits cut an aim beyond them.
    auto human = Striker(false, seqFOREMID, 0.0f, -12.0f);
    human->SetOpponent(opponent.get());
    // Both coordinates are far past the limits, so this aim keeps neither its length nor its
    // direction: x ends at 4.092 or less and z at 11.88.
    human->m_AimTarget = {20.0f, 0.0f, 40.0f};
    human->m_AimOffset = {0.0f, 0.0f, 0.0f};
    human->ReturnBall();
    EXPECT_LE(std::fabs(human->m_AimTarget.x), (8.384f - 0.2f) / 2.0f);
    EXPECT_EQ(human->m_AimTarget.z, 11.88f);
}

TEST_F(PlayerStrikeTest, OnlyAReturnFasterThan40FlashesAndUseCountsStopAt255)
{
    auto opponent = MakePlayer(0);
    opponent->SetCourtEnd(0);
    for (const int32_t power : {0, 255})
    {
        auto human = Striker(false, seqFOREMID);
        human->SetOpponent(opponent.get());
        human->m_PowerMeter = power;
        human->m_AimTarget = {0.0f, 0.0f, 9.0f};
        // Starting at the top shows that the count stays there instead of going on to 256 or
        // wrapping to 0.
        human->m_ShotUseCount[seqFOREMID] = 255;
        human->ReturnBall();
        EXPECT_EQ(human->m_FlashCountdown, m_Ball.m_Speed > 40.0f ? 13 : 0) << m_Ball.m_Speed;
        // The line above would also hold if both returns were slow. This one makes sure that no
        // power stays under the threshold and full power exceeds it.
        EXPECT_EQ(human->m_FlashCountdown, power == 0 ? 0 : 13);
        EXPECT_EQ(human->m_ShotUseCount[seqFOREMID], 255);
        EXPECT_EQ(human->m_FlashPos.x, m_Ball.m_Position.x);
    }
}

TEST_F(PlayerStrikeTest, AReturnFromTheWrongHalfOrWithoutShotLimitsDoesNothing)
{
    // The forehand has limits but gets a ball at z 2, across the net from end 1. The sway keeps
    // the ball in its own half and is refused for having no shot limits.
    for (const int32_t stroke : {static_cast<int32_t>(seqFOREMID), static_cast<int32_t>(seqSWAY)})
    {
        auto player = Striker(true, stroke);
        if (stroke == seqFOREMID)
            m_Ball.m_Position.z = 2.0f; // the other half
        player->ReturnBall();
        // The hitter, the state and the shot count all keep their values from before the call, so
        // the refusal comes before anything is changed.
        EXPECT_EQ(m_Ball.m_Hitter, 0);
        EXPECT_EQ(player->m_State, stateHITTING);
        EXPECT_EQ(gc_GameState.GetShotsPlayed(), 0);
    }
}

TEST_F(PlayerStrikeTest, TheShotRatingMultipliesTheRatingsOfTheLastStroke)
{
    // The ratings are distinct primes, so a product shows exactly which of them were multiplied
    // in.
    CPlayerProfile profile;
    profile.m_Forehand = 2.0f;
    profile.m_Backhand = 3.0f;
    profile.m_Smash = 5.0f;
    profile.m_Lob = 7.0f;
    profile.m_TopSpin = 11.0f;
    profile.m_Slice = 13.0f;
    profile.m_Flat = 17.0f;
    profile.m_Volley = 19.0f;
    profile.m_DropShot = 23.0f;
    profile.m_Clay = 29.0f;
    profile.m_Grass = 31.0f;
    profile.m_Hard = 37.0f;
    profile.m_Carpet = 41.0f;
    profile.m_Doubles = 43.0f;
    // Forehand wins over backhand and topspin over slice when both are set, as in 3 x 11 = 33.
    // Flat, 17, stands in when neither spin is set, even with no flags at all. Smash, lob, volley
    // and drop shot multiply together. Surface 3 and no surface add no factor, and a match that is
    // not singles adds 43.
    const struct
    {
        uint32_t m_Flags;
        int32_t m_Surface;
        bool m_Singles;
        float m_Rating;
    } cases[] = {
        {shotFOREHAND, SURFACE_NONE, true, 2.0f * 17.0f},
        {shotBACKHAND | shotTOPSPIN | shotSLICE, SURFACE_NONE, true, 3.0f * 11.0f},
        {shotFOREHAND | shotBACKHAND | shotSLICE, SURFACE_CLAY, true, 2.0f * 13.0f * 29.0f},
        {shotSMASH | shotLOB | shotVOLLEY | shotDROP, SURFACE_GRASS, true,
         5.0f * 7.0f * 17.0f * 19.0f * 23.0f * 31.0f},
        {0, SURFACE_CONCRETE, false, 17.0f * 37.0f * 43.0f},
        {0, SURFACE_CARPET, true, 17.0f * 41.0f},
        {0, 3, true, 17.0f},
    };
    CPlayer player(nullptr, 0, nullptr, &profile);
    for (const auto& c : cases)
    {
        gc_GameState.SetLastShotFlags(c.m_Flags);
        gc_Court.m_SurfaceKind = c.m_Surface;
        gc_GameState.NewMatch(c.m_Singles);
        EXPECT_FLOAT_EQ(player.GetShotRating(), c.m_Rating) << c.m_Flags << " " << c.m_Surface;
    }
    // The last case above is singles already, but the state is global, so it is put back
    // explicitly.
    gc_GameState.NewMatch(true);
    // Without a profile there is nothing to multiply, and the rating is the neutral 1.
    CPlayer unlisted(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(unlisted.GetShotRating(), 1.0f);
}

} // namespace
