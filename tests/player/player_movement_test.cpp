// Movement and turning: speeds, about-turns and dash blends, slides, the
// arrival at a walk target and the allowed area.
#include "player/player.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "character/anim_channel.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// Checks how a player picks its speed, turns, leans and slides, and what it does on reaching a
// walk target or the edge of its area. A turn is started by SetTargetRotation, which looks at the
// distance run since m_TurnStartPos, the current rotation and the playing sequence, and may switch
// the animation. An arrival is started by ReachedTarget, which goes by mode, state, control and
// the chosen stroke. The tests write those inputs straight into the player and make a single call,
// so no frames have to be stepped to reach a situation.
class PlayerMovementTest : public CPlayerFigureTest
{
protected:
    const CAnimChannel& Current(const CPlayer& player) const
    {
        // The reference points into the player, so it must not outlive it, and after a new
        // sequence it has to be fetched again.
        return player.m_Channels[player.GetCurrentChannel()];
    }
    // A running player at end 0 (forward angle 180) playing `sequence`,
    // `run` metres from where its run started.
    std::unique_ptr<CPlayer> Runner(int32_t sequence, float run)
    {
        auto player = MakePlayer();
        player->SetCourtEnd(0);
        // Written directly, because SetState(stateSTARTRUN) would also start the run's own
        // sequence and arm the dash that follows it.
        player->m_State = stateSTARTRUN;
        player->SetPosition(0.0f, 0.0f, 5.0f);
        // Only the distance from this point to the player counts as the run. Both share z 5.0, so
        // the gap in x is exactly `run`.
        player->m_TurnStartPos = {run, 0.0f, 5.0f};
        player->SetSeq(sequence, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        return player;
    }
};

TEST_F(PlayerMovementTest, TheRunSpeedByRosterGameSpeedAndDifficulty)
{
    CPlayerProfile profile;
    // The record holds the finished factor 1.1, so the expected speeds begin with 1.1 * 6.0 = 6.6
    // m/s before the other factors.
    profile.m_Speed = (1.0f + 1.2f) / 2.0f; // SPEED 1.0
    const struct
    {
        bool m_Computer;
        int32_t m_Level;
        int32_t m_GameSpeed;
        bool m_Singles;
        // The factors after 6.0 are the game speed (0.81, 0.88 or 0.94 for 0 to 2), 0.88 more in
        // doubles, and the difficulty, which differs for computer and human. The first row gives
        // 6.6 * 0.94 * 1.18, about 7.32 m/s. Level 5 adds no factor for a human.
        float m_Expected;
    } cases[] = {
        {true, 3, 2, true, 1.1f * 6.0f * 0.94f * 1.18f},
        {true, 1, 0, true, 1.1f * 6.0f * 0.81f * 0.85f},
        {false, 2, 1, true, 1.1f * 6.0f * 0.88f * 0.97f},
        {false, 3, 1, false, 1.1f * 6.0f * 0.88f * 0.88f * 1.02f},
        {false, 5, 1, true, 1.1f * 6.0f * 0.88f},
    };
    CPlayer player(nullptr, 0, nullptr, &profile);
    for (const auto& c : cases)
    {
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        gc_GameState.SetGameSpeed(c.m_GameSpeed, false);
        gc_GameState.NewMatch(c.m_Singles);
        player.SetComputerControlled(c.m_Computer);
        EXPECT_FLOAT_EQ(player.GetRunSpeed(), c.m_Expected) << c.m_Level << " " << c.m_GameSpeed;
        // Asks for far more than any run speed to find the limit. It is 1.25 times the run speed,
        // about 9.15 m/s in the first row, and holds for both the present and the target speed.
        player.SetTargetSpeed(100.0f);
        EXPECT_FLOAT_EQ(player.m_MoveSpeed, 1.25f * c.m_Expected);
        EXPECT_FLOAT_EQ(player.m_TargetMoveSpeed, 1.25f * c.m_Expected);
        // A speed below the limit is taken as given.
        player.SetTargetSpeed(1.0f);
        EXPECT_EQ(player.m_TargetMoveSpeed, 1.0f);
    }
    CPlayer unlisted(nullptr, 0, nullptr, nullptr);
    gc_GameState.SetDifficultyLevel(2, false);
    gc_GameState.SetGameSpeed(1, false);
    gc_GameState.NewMatch(true);
    // Without a roster record the profile's factor is 1, while game speed and difficulty still
    // count.
    EXPECT_FLOAT_EQ(unlisted.GetRunSpeed(), 6.0f * 0.88f * 0.97f);
}

TEST_F(PlayerMovementTest, ARunTurnsAboutOnlyOnceItHasRunFarEnough)
{
    const struct
    {
        // The runs of 0.4 and 0.6 m lie on either side of the distance a run needs before it may
        // turn about.
        float m_Run;
        // The side the player already leans to picks the foot: 170 turns left and -170 right.
        // Facing exactly forward at 180 it makes no about-turn.
        float m_Rotation; // the current rotation, the forward angle 180
        bool m_ShotSelected;
        int32_t m_Expected;
    } cases[] = {
        {0.4f, 170.0f, false, seqDASH},
        {0.6f, 170.0f, false, seqRUNABOUTTURNLEFT},
        {0.6f, -170.0f, false, seqRUNABOUTTURNRIGHT},
        {0.6f, 170.0f, true, seqDASH},
        {0.6f, 180.0f, false, seqDASH},
    };
    for (const auto& c : cases)
    {
        auto player = Runner(seqDASH, c.m_Run);
        player->SetCurrentRotation(c.m_Rotation);
        // A player with a chosen shot must keep its dash, since an about-turn would take over the
        // animation the stroke is to follow.
        player->bShotSelected = c.m_ShotSelected;
        // Turning back toward the net: far more than 140 degrees.
        player->SetTargetRotation(0.0f);
        EXPECT_EQ(player->m_Seq, c.m_Expected) << c.m_Run << " " << c.m_Rotation << " " << c.m_ShotSelected;
        // The new heading is stored whether or not an about-turn plays.
        EXPECT_EQ(player->m_TargetRotation, 0.0f);
        if (c.m_Expected != seqDASH)
        {
            EXPECT_FALSE(player->m_AnimationSet);
            EXPECT_EQ(Current(*player).m_Speed, 1.5f);
            // The run is measured afresh from the player's own x of 0, so another about-turn can't
            // follow until it has run far enough again.
            EXPECT_EQ(player->m_TurnStartPos.x, 0.0f);
        }
    }
}

TEST_F(PlayerMovementTest, AnAboutTurnPicksUpTheDashsStride)
{
    // The about-turns: event 2 at 0.3 s, event 3 at 0.45 s; the dash (the
    // figure's run, 0.8 s): event 2 at 0.2 s, event 3 at 0.6 s.
    const struct
    {
        int32_t m_Playing;
        float m_Rotation;
        // The phase is this time less the event's, with the stride of 0.8 s added when negative.
        // For the left turn 0.1 - 0.6 = -0.5 becomes 0.3, under the half stride of 0.4. For the
        // right turn at 0.7 it is 0.7 - 0.2 = 0.5, in the second half.
        float m_DashTime;
        float m_Start;
        float m_Blend;
    } cases[] = {
        // The right turn measures from the dash's event 2: 0.2 s into the
        // first half of the stride starts the turn at its event 3.
        {seqDASH, -170.0f, 0.4f, 0.45f, 0.05f},
        // The left turn from event 3: a phase of -0.5 s is 0.3 s, the
        // first half again.
        {seqDASH, 170.0f, 0.1f, 0.375f, 0.125f},
        // The second half of the stride starts it from 0.
        {seqDASH, -170.0f, 0.7f, 0.0f, 0.3f},
        // Out of the run start or stop: at the turn's event 2.
        {seqSTARTRUNFORWARD, -170.0f, 0.0f, 0.3f, 0.1f},
        {seqSTOPRUNLEFT, 170.0f, 0.0f, 0.3f, 0.1f},
        // Anything else from 0.
        {seqSWAY, 170.0f, 0.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        auto player = Runner(c.m_Playing, 0.6f);
        // Two blended sequences go on top of the one from Runner, so the about-turn comes in while
        // other blends are still running. With the turn that makes the four ring entries expected
        // below; freezing them into one pose leaves two.
        player->SetSeq(seqSWAY1, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
        player->SetSeq(c.m_Playing, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
        // Set by hand after the sequence has started, to put the dash at an exact point of its
        // stride.
        player->m_Channels[player->GetCurrentChannel()].m_Time = c.m_DashTime;
        player->SetCurrentRotation(c.m_Rotation);
        player->SetTargetRotation(0.0f);
        SCOPED_TRACE(CPlayer::GetSequenceName(c.m_Playing));
        // The times below belong to an about-turn, so the case stops if none was started.
        ASSERT_TRUE(player->m_Seq == seqRUNABOUTTURNLEFT || player->m_Seq == seqRUNABOUTTURNRIGHT);
        EXPECT_NEAR(Current(*player).m_Time, c.m_Start, 1e-5f);
        EXPECT_NEAR(Current(*player).m_BlendTime, c.m_Blend, 1e-5f);
        // Out of a run start or stop the blend is frozen to the turn alone.
        const bool frozen = c.m_Playing == seqSTARTRUNFORWARD || c.m_Playing == seqSTOPRUNLEFT;
        EXPECT_EQ(player->m_RingCount, frozen ? 2 : 4);
    }
}

TEST_F(PlayerMovementTest, WithoutItsSequencesARunNeitherTurnsAboutNorArmsItsDash)
{
    for (const char* name :
         {"282 - 180 off right foot", "282 - 180 off left foot", "311 - start run forward"})
    {
        const int32_t index = RecordIndex(name);
        ASSERT_GE(index, 0) << name;
        // Sequences are found by name, so renaming a record makes it missing without changing the
        // indices of the others. This is done before the player is made.
        rt::CopyBounded(m_File.m_Sequences[static_cast<size_t>(index)]->m_Name, SEQUENCE_NAME_SIZE, "unused");
    }
    auto player = Runner(seqDASH, 0.6f);
    player->SetCurrentRotation(170.0f);
    player->SetTargetRotation(0.0f);
    // The same run and rotation give a left about-turn when the sequence is there. Here the dash
    // goes on, and the heading is still taken.
    EXPECT_EQ(player->m_Seq, seqDASH);
    EXPECT_EQ(player->m_TargetRotation, 0.0f);
    player->m_State = stateWAITING;
    player->SetState(stateSTARTRUN);
    EXPECT_EQ(player->m_Seq, seqSTARTRUNFORWARD);
    // The state still plays the run start, but with no record there is no moment at which to go
    // over to the dash, and -1 leaves that unarmed.
    EXPECT_EQ(player->m_TriggerTime, -1.0f);
}

TEST_F(PlayerMovementTest, TheDashLeansIntoTheHeadingSideways)
{
    const int32_t run = chartest::SEQ_RUN;
    const int32_t right = RecordIndex("runright");
    const int32_t left = RecordIndex("runleft");
    const struct
    {
        // Negative offsets lean right and positive ones left. At 60 degrees the sideways run is
        // mixed with the straight one at 0.5, and at 100 the ratio is down to 0. At 10, nearly
        // ahead, and at 160, nearly back, the plain dash stays.
        float m_Off; // heading minus the forward angle
        int32_t m_Sequence;
        int32_t m_First;
        int32_t m_Second;
        float m_Ratio;
    } cases[] = {
        {-60.0f, seqDASHRIGHT, right, run, 0.5f}, {-100.0f, seqDASHRIGHT, right, run, 0.0f},
        {60.0f, seqDASHLEFT, left, run, 0.5f},    {100.0f, seqDASHLEFT, left, run, 0.0f},
        {10.0f, seqDASH, run, -1, 0.0f},          {160.0f, seqDASH, run, -1, 0.0f},
    };
    for (const auto& c : cases)
    {
        // A run of 0.2 m is too short for an about-turn, so even the 160 degree case tests nothing
        // but the lean.
        auto player = Runner(seqDASH, 0.2f);
        player->SetTargetRotation(180.0f + c.m_Off);
        EXPECT_EQ(player->m_Seq, c.m_Sequence) << c.m_Off;
        const CAnimChannel& channel = Current(*player);
        EXPECT_EQ(channel.m_Sequence, c.m_First) << c.m_Off;
        EXPECT_EQ(channel.m_SecondSequence, c.m_Second) << c.m_Off;
        EXPECT_FLOAT_EQ(channel.m_MixRatio, c.m_Ratio) << c.m_Off;
        // Changing between the dashes leaves a single ring entry, so the lean replaces the dash
        // instead of stacking a blend on it.
        EXPECT_EQ(player->m_RingCount, 1);
    }
    // Back to straight ahead from a sideways dash.
    auto player = Runner(seqDASH, 0.2f);
    // 120 is 60 degrees below the forward angle, so this first leans the dash to the right, as in
    // the table.
    player->SetTargetRotation(120.0f);
    player->SetTargetRotation(180.0f);
    EXPECT_EQ(player->m_Seq, seqDASH);
    // The second sequence has to go as well, or the straight dash would still be mixed with
    // another one.
    EXPECT_EQ(Current(*player).m_SecondSequence, -1);
}

TEST_F(PlayerMovementTest, SlidesAreSlowedToTwoMetresASecondAndLongOnesRefused)
{
    const struct
    {
        float m_Distance;
        float m_Time;
        // The time is raised to distance / 2 when it is shorter, so 1.0 m in 0.25 s becomes 0.5 s.
        // It is never under 0.01 s: for 0.01 m the division gives only 0.005. From 2.0 m on a
        // slide is refused, however long it may take.
        float m_ExpectedTime; // 0: refused
    } cases[] = {
        {1.0f, 0.25f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.01f, 0.0f, 0.01f}, {1.0f, 0.0f, 0.5f},
        {1.9f, 2.0f, 2.0f},  {2.0f, 2.0f, 0.0f}, {3.0f, 5.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        CPlayer player(nullptr, 0, nullptr, nullptr);
        // The height must not count in the length. With y at 1.0 the slide of 1.9 m would measure
        // about 2.15 and be refused. Slide clears y in the caller's vector too.
        RwV3d offset = {0.0f, 1.0f, c.m_Distance};
        player.Slide(c.m_Time, &offset);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_FLOAT_EQ(player.m_SlideTime, c.m_ExpectedTime) << c.m_Distance << " " << c.m_Time;
        EXPECT_EQ(player.m_SlideOffset.z, c.m_ExpectedTime > 0.0f ? c.m_Distance : 0.0f);
    }
}

TEST_F(PlayerMovementTest, ArrivalDependsOnTheMode)
{
    const struct
    {
        const char* m_Name;
        int32_t m_Mode;
        bool m_Computer;
        int32_t m_EndMode;
        int32_t m_EndState;
        bool m_Ready;
    } cases[] = {
        {"after a point", modePOINTOVER, false, modeIDLE, stateWAITING, false},
        {"at the other end", modeCHANGEENDS, false, modePOINTOVER, stateWAITING, false},
        {"a computer server", modeREADYTOSERVE, true, modeIDLE, stateBOUNCEBALL, true},
        {"a human server", modeREADYTOSERVE, false, modeREADYTOSERVE, stateWAITING, false},
        {"a computer receiver", modeREADYTORECEIVE, true, modeIDLE, stateWAITING, true},
        {"a human receiver", modeREADYTORECEIVE, false, modeREADYTORECEIVE, stateWAITING, true},
        {"idle", modeIDLE, false, modeIDLE, stateTRIUMPH, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = MakePlayer();
        gc_GameState.ClearTeams();
        gc_GameState.SetTeamPlayer(0, player.get());
        // Starts as not ready, so a ready player afterwards can only come from the arrival.
        gc_GameState.SetPlayerReady(player.get(), false);
        player->SetCourtEnd(1);
        player->SetComputerControlled(c.m_Computer);
        // A state no arrival leads to, so the idle case shows that the state was left alone, while
        // the others show a change.
        player->m_State = stateTRIUMPH;
        player->m_Mode = c.m_Mode;
        player->m_ShotSeq = seqFOREMID;
        player->bDoneCalculation = true;
        player->SetMoveSpeed(3.0f);
        player->ReachedTarget();
        EXPECT_EQ(player->m_Mode, c.m_EndMode);
        EXPECT_EQ(player->m_State, c.m_EndState);
        EXPECT_EQ(gc_GameState.IsPlayerReady(player.get()), c.m_Ready);
        EXPECT_EQ(player->m_MoveSpeed, 0.0f);
        // A change of ends is the one arrival that sets a new target, so the flag is up again for
        // its second walk. The others end their walk and clear it.
        EXPECT_EQ(player->bDoneCalculation, c.m_Mode == modeCHANGEENDS);
        if (c.m_Mode == modeCHANGEENDS)
        {
            EXPECT_EQ(player->m_AI_Destination.z, -14.0f);
        }
        if (c.m_Mode == modeREADYTOSERVE || c.m_Mode == modeREADYTORECEIVE)
        {
            // NUM_SEQUENCES stands for no stroke, so one left from the last point can't be struck
            // in the next.
            EXPECT_EQ(player->m_ShotSeq, NUM_SEQUENCES);
        }
        gc_GameState.ClearTeams();
    }
}

TEST_F(PlayerMovementTest, ArrivalInARallyStrikesStopsOrWaits)
{
    const struct
    {
        const char* m_Name;
        int32_t m_State;
        bool m_Computer;
        // Only a computer heeds this. In the table's two cases it stops running, while a human
        // with the same flag still strikes.
        bool m_NotAttempting;
        // The stroke matters together with the state. From a walk seqRUNFORETOPLOW is struck at
        // once, but seqFOREMID makes the player wait in place; out of a run seqFOREMID is struck
        // straight away too.
        int32_t m_Shot;
        // The time left for the stroke. At -0.35 s it is too late, so the player stops instead of
        // swinging.
        float m_AITime;
        int32_t m_EndState;
        bool m_Moving;
    } cases[] = {
        {"swinging already", stateHITTING, true, false, seqFOREMID, 0.0f, stateHITTING, false},
        {"a computer leaving the ball", stateSTARTRUN, true, true, seqFOREMID, 0.2f, stateSTOPPING, false},
        {"a human leaving the ball", stateSTARTRUN, false, true, seqFOREMID, 0.2f, stateHITTING, true},
        {"late for the stroke", stateWALKING, true, false, seqFOREMID, -0.35f, stateSTOPPING, true},
        {"a running stroke", stateWALKING, true, false, seqRUNFORETOPLOW, 0.2f, stateHITTING, true},
        {"a stroke out of a run", stateSTARTRUN, true, false, seqFOREMID, 0.2f, stateHITTING, true},
        {"a stroke from a walk", stateWALKING, true, false, seqFOREMID, 0.2f, stateWAITING, false},
        {"no stroke", stateWALKING, true, false, NUM_SEQUENCES, 0.2f, stateWAITING, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = MakePlayer();
        player->SetComputerControlled(c.m_Computer);
        player->m_Mode = modeRALLY;
        player->m_State = c.m_State;
        player->bNotAttemptingBall = c.m_NotAttempting;
        player->bShotSelected = true;
        player->m_ShotSeq = c.m_Shot;
        player->m_AI_Time = c.m_AITime;
        player->ShotSpeed = 1.0f;
        player->ShotAngle = 30.0f;
        player->ReachedTarget();
        EXPECT_EQ(player->m_State, c.m_EndState);
        EXPECT_EQ(player->bMoving, c.m_Moving);
    }
}

TEST_F(PlayerMovementTest, InDoublesOnlyTheOneFartherBackStops)
{
    auto front = MakePlayer(0);
    auto back = MakePlayer(1);
    MakeDoublesTeam(front.get(), back.get());
    for (CPlayer* player : {front.get(), back.get()})
    {
        player->SetComputerControlled(true);
        player->m_Mode = modeRALLY;
        player->m_State = stateSTARTRUN;
        player->bNotAttemptingBall = true;
    }
    // Farther back means farther from the net: 11 m against 3 m. The front player goes to waiting
    // and only the back one plays the stop.
    front->SetPosition(0.0f, 0.0f, 3.0f);
    back->SetPosition(0.0f, 0.0f, -11.0f);
    front->ReachedTarget();
    back->ReachedTarget();
    EXPECT_EQ(front->m_State, stateWAITING);
    EXPECT_EQ(back->m_State, stateSTOPPING);
}

TEST_F(PlayerMovementTest, TheAllowedAreaByModeSideAndEnd)
{
    const struct
    {
        int32_t m_Mode;
        int32_t m_End;
        int32_t m_Side;
        RwV3d m_At;
        // The directions are bits that can be combined, and the move is refused if one of them is
        // blocked. At x -7.9 only the step to negative x leaves the area, yet asking for all four
        // with 15 fails.
        uint8_t m_Directions;
        bool m_Expected;
    } cases[] = {
        // Serving from side 1 at end 0: x from -3.792 to -0.4, z 12 to 14.885.
        {modeREADYTOSERVE, 0, 1, {-0.4f, 0.0f, 13.0f}, MOVE_POSITIVE_X, false},
        {modeREADYTOSERVE, 0, 1, {-0.4f, 0.0f, 13.0f}, MOVE_NEGATIVE_X, true},
        {modeREADYTOSERVE, 0, 1, {-0.5f, 0.0f, 13.0f}, MOVE_POSITIVE_X, true},
        {modeREADYTOSERVE, 0, 1, {-3.792f, 0.0f, 13.0f}, MOVE_NEGATIVE_X, false},
        {modeREADYTOSERVE, 0, 0, {0.4f, 0.0f, 13.0f}, MOVE_NEGATIVE_X, false},
        {modeREADYTOSERVE, 0, 0, {2.0f, 0.0f, 12.0f}, MOVE_NEGATIVE_Z, false},
        {modeREADYTOSERVE, 0, 0, {2.0f, 0.0f, 14.885f}, MOVE_POSITIVE_Z, false},
        // End 1 mirrors z, and side 0 is the left half.
        {modeREADYTOSERVE, 1, 0, {-0.4f, 0.0f, -13.0f}, MOVE_POSITIVE_X, false},
        {modeREADYTOSERVE, 1, 0, {-2.0f, 0.0f, -12.0f}, MOVE_POSITIVE_Z, false},
        {modeREADYTOSERVE, 1, 0, {-2.0f, 0.0f, -12.0f}, MOVE_NEGATIVE_Z, true},
        // Any other mode: x within 7.9, z 1 to 18.
        {modeRALLY, 0, 0, {7.9f, 0.0f, 5.0f}, MOVE_POSITIVE_X, false},
        {modeRALLY, 0, 0, {7.9f, 0.0f, 5.0f}, MOVE_NEGATIVE_X | MOVE_POSITIVE_Z, true},
        {modeRALLY, 0, 0, {0.0f, 0.0f, 1.0f}, MOVE_NEGATIVE_Z, false},
        {modeRALLY, 1, 0, {0.0f, 0.0f, -1.0f}, MOVE_POSITIVE_Z, false},
        {modeRALLY, 1, 0, {0.0f, 0.0f, -18.0f}, MOVE_NEGATIVE_Z, false},
        {modeRALLY, 1, 0, {-7.9f, 0.0f, -5.0f}, 15, false},
    };
    CPlayer player(nullptr, 0, nullptr, nullptr);
    // A running player is tested at m_Position, which is what the table sets. In the waiting state
    // m_StandPosition would be used instead.
    player.m_State = stateSTARTRUN;
    for (const auto& c : cases)
    {
        player.m_Mode = c.m_Mode;
        player.m_CourtEnd = c.m_End;
        player.m_ServeSide = c.m_Side;
        // Many cases stand exactly on a limit. From there a step outward is refused and one back
        // inside is allowed, so a player on the line never gets stuck.
        player.SetPosition(c.m_At);
        EXPECT_EQ(player.CanMove(c.m_Directions), c.m_Expected)
            << c.m_Mode << " end " << c.m_End << " side " << c.m_Side << " x " << c.m_At.x << " z "
            << c.m_At.z << " directions " << int(c.m_Directions);
    }
    // A waiting player is tested where it stands, not where it has slid to.
    player.m_Mode = modeRALLY;
    player.m_CourtEnd = 0;
    player.m_State = stateWAITING;
    // The stand position is on the limit and the actual position in the middle, so the refusal can
    // only come from the former.
    player.m_StandPosition = {7.9f, 0.0f, 5.0f};
    player.SetPosition(0.0f, 0.0f, 5.0f);
    EXPECT_FALSE(player.CanMove(MOVE_POSITIVE_X));
}

} // namespace
