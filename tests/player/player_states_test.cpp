// The state machine: entry actions, the ends, events and trigger of
// sequences, on the test figure's move set.
#include "player/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/anim_channel.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

// Waiting ends in one of these four sways and the tests don't fix which, so they accept any of
// them. A sway added to the game has to be added here too.
bool IsSway(int32_t sequence)
{
    return sequence == seqSWAY || sequence == seqSWAY1 || sequence == seqSWAY2 || sequence == seqSWAYINRALLY;
}

// Cases put the player in a starting point by writing m_State, m_Seq and the plan directly, then
// call SetState and read back the state, the sequence and the channel. Ends and triggers are
// reached either by stepping time past them or by calling OnEndOfSequence and OnAnimTrigger by
// hand, which skips the playing.
class PlayerStatesTest : public CPlayerFigureTest
{
protected:
    // The reference is to the channel that is current at the time of the call. Starting another
    // sequence can make a different channel current, so fetch it again after a step or a state
    // change.
    const CAnimChannel& Current(const CPlayer& player) const
    {
        return player.m_Channels[player.GetCurrentChannel()];
    }
    // A human's run speed at difficulty 2 in singles, game speed 1.
    static float HumanRunSpeed() { return 6.0f * 0.88f * 0.97f; }
};

// The request doesn't stay in stateSIDERUN: the start-run sequence comes first, under
// stateSTARTRUN, and its trigger leads on to the dash.
TEST_F(PlayerStatesTest, ASideRunRequestStartsARunWhoseTriggerStartsTheDash)
{
    auto player = MakePlayer();
    player->SetPosition(1.0f, 0.0f, 2.0f);
    player->SetState(stateSIDERUN);
    EXPECT_EQ(player->m_State, stateSTARTRUN);
    EXPECT_EQ(player->m_Seq, seqSTARTRUNFORWARD);
    EXPECT_EQ(player->m_TurnStartPos.x, 1.0f);
    // Event 2 at 0.4 s, played at the row's speed 2.
    EXPECT_FLOAT_EQ(player->m_TriggerTime, 0.2f);
    // Three steps of 0.1 s carry the player past the trigger at 0.2 s.
    Step(*player, 0.1f, 3);
    EXPECT_EQ(player->m_Seq, seqDASH);
    const CAnimChannel& dash = Current(*player);
    EXPECT_EQ(dash.m_Sequence, chartest::SEQ_RUN);
    // The blend into the dash lasts as long as the run takes from its event 2 to its event 3.
    EXPECT_FLOAT_EQ(dash.m_BlendTime, RUN_EVENT_3 - RUN_EVENT_2);
    EXPECT_FLOAT_EQ(player->m_TargetMoveSpeed, HumanRunSpeed());

    // A computer player runs faster by its progress.
    player->SetComputerControlled(true);
    // The dash is already playing, so the start run is set up again by hand and its trigger called
    // directly. The computer's speed is 6 x 0.88 x 1.025 = 5.412 plus 0.3 times its progress,
    // against 5.1216 for the human.
    player->m_State = stateSTARTRUN;
    player->SetSeq(seqSTARTRUNFORWARD, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f);
    player->OnAnimTrigger(0.0f);
    EXPECT_FLOAT_EQ(player->m_TargetMoveSpeed, 6.0f * 0.88f * 1.025f + 0.3f * GetDifficultyProgress(true));
}

TEST_F(PlayerStatesTest, AStoppedRunComesOutOfItOnlyFarAndSideways)
{
    // The rows bracket the limits: the distance needed lies between 0.4 and 0.6 m, and the
    // direction must be more than 30 degrees off forward but less than 140. 50 and 90 degrees both
    // give a stop run, and the sign picks the side.
    const struct
    {
        float m_Moved;
        float m_Direction;  // degrees off the forward angle
        int32_t m_Expected; // -1: a sway
    } cases[] = {
        {0.4f, 90.0f, -1},
        {0.6f, 90.0f, seqSTOPRUNLEFT},
        {0.6f, -90.0f, seqSTOPRUNRIGHT},
        {0.6f, 30.0f, -1},
        {0.6f, 140.0f, -1},
        {0.6f, -50.0f, seqSTOPRUNRIGHT},
    };
    for (const auto& c : cases)
    {
        auto player = MakePlayer();
        player->SetCourtEnd(0);
        player->m_State = stateSTARTRUN;
        // The turn's start has x 0 and the same z as the player, so m_Moved is exactly the
        // distance run since the turn.
        player->m_TurnStartPos = {0.0f, 0.0f, 5.0f};
        player->SetPosition(c.m_Moved, 0.0f, 5.0f);
        // End 0 faces 180, so an offset of 90 gives a direction of 270 and one of -50 gives 130.
        // The qualified call runs the base class's version whatever CPlayer declares.
        player->CAnimChar::SetDirection(180.0f + c.m_Direction);
        player->SetState(stateWAITING);
        EXPECT_EQ(player->m_State, stateWAITING);
        if (c.m_Expected < 0)
        {
            EXPECT_TRUE(IsSway(player->m_Seq)) << c.m_Moved << " " << c.m_Direction;
            // A sway takes the present spot as the place to stand.
            EXPECT_EQ(player->m_StandPosition.x, c.m_Moved);
        }
        else
        {
            EXPECT_EQ(player->m_Seq, c.m_Expected) << c.m_Moved << " " << c.m_Direction;
        }
    }
}

TEST_F(PlayerStatesTest, TheEndOfAStopRunEntersWaitingAfresh)
{
    auto player = MakePlayer();
    player->SetCourtEnd(0);
    player->m_State = stateSTARTRUN;
    player->SetPosition(1.0f, 0.0f, 5.0f);
    player->CAnimChar::SetDirection(270.0f);
    player->SetState(stateWAITING);
    ASSERT_EQ(player->m_Seq, seqSTOPRUNLEFT);
    // The state is stateWAITING already while the stop run plays, so the state alone can't show a
    // second entry. Moving the player to 1.2 in between does: the stand position must be the new
    // x, not the 1.0 where the stop began.
    player->SetPosition(1.2f, 0.0f, 5.0f);
    Step(*player, 0.1f, 5);
    EXPECT_EQ(player->m_State, stateWAITING);
    EXPECT_TRUE(IsSway(player->m_Seq));
    EXPECT_EQ(player->m_StandPosition.x, 1.2f);
    EXPECT_EQ(player->m_TargetRotation, 180.0f);
}

TEST_F(PlayerStatesTest, AReceiverWaitsReadyAndSwaysAfterwards)
{
    CBall ball(false, false);
    auto player = MakePlayer();
    player->SetActiveBall(&ball);
    // A rally counts as waiting to receive as long as the ball isn't in play. Once it is, or in
    // the idle mode, the player goes straight to a sway.
    const struct
    {
        int32_t m_Mode;
        bool m_InPlay;
        bool m_Ready;
    } cases[] = {
        {modeREADYTORECEIVE, false, true},
        {modeRALLY, false, true},
        {modeRALLY, true, false},
        {modeIDLE, false, false},
    };
    for (const auto& c : cases)
    {
        // Starting from stateNONE keeps the previous row's waiting state out of this entry.
        player->m_State = stateNONE;
        player->m_Mode = c.m_Mode;
        ball.m_InPlay = c.m_InPlay;
        player->SetState(stateWAITING);
        if (!c.m_Ready)
        {
            EXPECT_TRUE(IsSway(player->m_Seq)) << c.m_Mode;
            continue;
        }
        EXPECT_EQ(player->m_Seq, seqRECEIVING) << c.m_Mode;
        EXPECT_TRUE(player->m_BounceAtEnd);
        EXPECT_EQ(Current(*player).m_RangeStart, 1.96f);
        EXPECT_EQ(Current(*player).m_RangeEnd, 2.43f);
        // After the ready pose a sway follows.
        player->OnEndOfSequence(RecordIndex("289 - ready"));
        EXPECT_TRUE(IsSway(player->m_Seq)) << c.m_Mode;
        // Leaves a sequence that is neither the ready pose nor a sway, so the next row can't pass
        // on what this one left playing.
        player->SetSeq(seqSTOPRUNLEFT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

TEST_F(PlayerStatesTest, ANetPlayerLooksAcrossDucksOrCrouchesWhileItsPartnerServes)
{
    // Left and right depend on the end: a partner at x 2 is to the left of a player at x -2 on end
    // 1, but to its right on end 0. With both on the same side of the centre there is no look
    // across: x 0.5 ducks and x 2 crouches.
    const struct
    {
        float m_PartnerX;
        float m_X;
        int32_t m_End;
        int32_t m_Expected;
    } cases[] = {
        {2.0f, -2.0f, 1, seqSWAYLOOKLEFT}, {2.0f, -2.0f, 0, seqSWAYLOOKRIGHT},
        {-2.0f, 2.0f, 0, seqSWAYLOOKLEFT}, {-2.0f, 2.0f, 1, seqSWAYLOOKRIGHT},
        {2.0f, 0.5f, 0, seqDUCK},          {2.0f, 2.0f, 0, seqCROUCH},
    };
    for (const auto& c : cases)
    {
        auto player = MakePlayer(0);
        auto partner = MakePlayer(1);
        MakeDoublesTeam(player.get(), partner.get());
        player->SetCourtEnd(c.m_End);
        partner->SetPosition(c.m_PartnerX, 0.0f, 10.0f);
        partner->m_Mode = modeREADYTOSERVE;
        player->SetPosition(c.m_X, 0.0f, 2.0f);
        player->bNetPlayer = true;
        player->m_State = stateNONE;
        player->SetState(stateWAITING);
        EXPECT_EQ(player->m_Seq, c.m_Expected) << c.m_PartnerX << " " << c.m_X << " " << c.m_End;
        // The crouch is held by bouncing at its end; the looks and the duck play out once.
        EXPECT_EQ(player->m_BounceAtEnd, c.m_Expected == seqCROUCH);
        if (c.m_Expected == seqSWAYLOOKLEFT || c.m_Expected == seqSWAYLOOKRIGHT)
        {
            // When the look ends: a sway, at a slower speed.
            player->OnEndOfSequence(GetPlayerSequenceIndex(c.m_Expected));
            EXPECT_TRUE(IsSway(player->m_Seq)) << CPlayer::GetSequenceName(player->m_Seq);
            EXPECT_GE(Current(*player).m_Speed, 0.9f);
            EXPECT_LT(Current(*player).m_Speed, 1.0f);
        }
        // The team was made from plain pointers, and both players are destroyed at the end of this
        // pass, so it has to be cleared first.
        gc_GameState.ClearTeams();
    }
}

// The stroke "316 - forehand mid": contact 0.5 s, late start (event 0)
// 0.2 s, range 0.1 to 1.1; the running stroke "205 - top fore low run":
// contact 0.6 s.
TEST_F(PlayerStatesTest, AStrokeIsTimedToTheBallWithinTheSpeedLimit)
{
    // The stroke's speed is the time to its contact over the time left for it. An m_AITime of -0.3
    // takes 0.3 s from the contact's 0.5 s, so 0.5 / 0.2 = 2.5; at -0.5 nothing is left and the
    // player waits. A late start skips 0.2 s: 0.3 s of stroke in 0.3 + 0.2 = 0.5 s gives 0.6, with
    // the range starting at 0.1 + 0.2 = 0.3. The same 2.5 is too fast for a human at level 3 and
    // for a computer at level 1, but not the other way round.
    const struct
    {
        const char* m_Name;
        int32_t m_Stroke;
        bool m_Computer;
        int32_t m_Level;
        float m_AITime;
        float m_ShotSpeed;
        float m_ShotTime;
        bool m_Late;
        int32_t m_State;
        float m_Speed; // of the stroke's channel when it plays
        float m_RangeStart;
    } cases[] = {
        {"human, level 3, too fast", seqFOREMID, false, 3, -0.3f, 1.0f, 0.0f, false, stateSTOPPING, 0.0f,
         0.0f},
        {"computer, level 3", seqFOREMID, true, 3, -0.3f, 1.0f, 0.0f, false, stateHITTING, 2.5f, 0.1f},
        {"human, level 1", seqFOREMID, false, 1, -0.3f, 1.0f, 0.0f, false, stateHITTING, 2.5f, 0.1f},
        {"computer, level 1, too fast", seqFOREMID, true, 1, -0.3f, 1.0f, 0.0f, false, stateSTOPPING, 0.0f,
         0.0f},
        {"a level outside 1..3 is level 2", seqFOREMID, false, 4, -0.3f, 1.0f, 0.0f, false, stateHITTING,
         2.5f, 0.1f},
        {"no time left", seqFOREMID, true, 2, -0.5f, 1.0f, 0.0f, false, stateWAITING, 0.0f, 0.0f},
        {"a shot speed", seqFOREMID, true, 2, 0.3f, 2.0f, 0.1f, false, stateHITTING, 0.8f, 0.1f},
        {"a shot speed of 0 is 1", seqFOREMID, true, 2, 0.5f, 0.0f, 0.1f, false, stateHITTING, 0.5f, 0.1f},
        {"a shot speed leaving no time", seqFOREMID, true, 2, -0.3f, 2.0f, 0.1f, false, stateWAITING, 0.0f,
         0.0f},
        {"a late start", seqFOREMID, true, 2, 0.2f, 1.0f, 0.0f, true, stateHITTING, 0.6f, 0.3f},
        {"a running stroke", seqRUNFORETOPLOW, true, 2, 0.2f, 1.0f, 0.2f, false, stateHITTING, 1.0f, 0.0f},
        {"no stroke", NUM_SEQUENCES, true, 2, 0.2f, 1.0f, 0.0f, false, stateWAITING, 0.0f, 0.0f},
        {"an unbound stroke", seqFORELOWTOP, true, 2, 0.2f, 1.0f, 0.0f, false, stateWAITING, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = MakePlayer();
        player->SetComputerControlled(c.m_Computer);
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        player->SetPosition(0.0f, 0.0f, 5.0f);
        // The spot is 0.3 m from the player in x, which is the slide expected below.
        player->m_AI_Destination = {0.3f, 0.0f, 5.0f};
        player->m_ShotSeq = c.m_Stroke;
        player->m_AI_Time = c.m_AITime;
        player->ShotSpeed = c.m_ShotSpeed;
        player->ShotTime = c.m_ShotTime;
        player->ShotAngle = 45.0f;
        player->bShotLate = c.m_Late;
        player->SetState(stateHITTING);
        EXPECT_EQ(player->m_State, c.m_State);
        // Too fast a stroke isn't dropped like an impossible one: the player stops with its choice
        // kept, while having no time or no stroke leads to waiting with the choice cleared.
        if (c.m_State == stateSTOPPING)
        {
            // The stroke stays chosen.
            EXPECT_EQ(player->m_ShotSeq, c.m_Stroke);
            EXPECT_EQ(player->m_Seq, 15);
            continue;
        }
        // Starting the stroke or giving it up both use up the plan, so a later entry into
        // stateHITTING needs a new stroke and time.
        EXPECT_EQ(player->m_ShotSeq, NUM_SEQUENCES);
        EXPECT_EQ(player->m_AI_Time, 0.0f);
        if (c.m_State == stateWAITING)
        {
            EXPECT_TRUE(IsSway(player->m_Seq));
            continue;
        }
        EXPECT_TRUE(player->bStartingShot);
        EXPECT_EQ(player->m_Seq, c.m_Stroke);
        const CAnimChannel& stroke = Current(*player);
        EXPECT_NEAR(stroke.m_Speed, c.m_Speed, 1e-5f);
        EXPECT_NEAR(stroke.m_RangeStart, c.m_RangeStart, 1e-6f);
        const bool running = c.m_Stroke == seqRUNFORETOPLOW;
        // A running stroke is entered part way, at ShotTime, and turns the player to ShotAngle.
        // The standing strokes begin at time 0, any skipped part being in the range start, and
        // leave ShotAngle unused.
        EXPECT_NEAR(stroke.m_Time, running ? c.m_ShotTime : 0.0f, 1e-6f);
        EXPECT_EQ(player->m_TargetRotation, running ? 45.0f : 0.0f);
        // The player slides to the contact spot by the ball's time.
        EXPECT_FLOAT_EQ(player->m_SlideOffset.x, 0.3f);
    }
}

TEST_F(PlayerStatesTest, ABackswingGoesOnAtTheStrokesSpeedAndABodyShotStaysPut)
{
    auto player = MakePlayer();
    player->SetComputerControlled(true);
    player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // The ring count must not change: the backswing already playing is carried on in place, not
    // started over as a new sequence.
    const int32_t ring = player->m_RingCount;
    player->bBackSwinging = true;
    player->m_BackswingTime = 0.1f;
    player->m_ShotSeq = seqFOREMID;
    player->m_AI_Time = 0.2f;
    player->m_AI_Destination = {1.0f, 0.0f, 0.0f};
    player->ShotSpeed = 1.0f;
    player->SetState(stateHITTING);
    EXPECT_EQ(player->m_RingCount, ring);
    // 0.1 s of the stroke is behind it, so 0.4 s remain to the contact, to be spread over 0.4 +
    // 0.2 = 0.6 s: a speed of about 0.67.
    EXPECT_FLOAT_EQ(Current(*player).m_Speed, (0.5f - 0.1f) / 0.6f);
    EXPECT_FALSE(player->bBackSwinging);
    EXPECT_TRUE(player->bStartingShot);
    EXPECT_EQ(player->m_BackswingTime, 0.0f);
    // The destination is 1 m away, yet a stroke continued from a backswing gets no slide. The body
    // shot below is given the same distance and stays put as well.
    EXPECT_EQ(player->m_SlideTime, 0.0f);

    auto body = MakePlayer();
    body->m_ShotSeq = seqBODYLOW;
    body->m_AI_Time = 0.2f;
    body->m_AI_Destination = {1.0f, 0.0f, 0.0f};
    body->ShotSpeed = 1.0f;
    body->SetState(stateHITTING);
    EXPECT_EQ(body->m_State, stateHITTING);
    EXPECT_EQ(body->m_SlideTime, 0.0f);
}

TEST_F(PlayerStatesTest, AStrokeEndsInWaitingAndRecoversByItsPlayer)
{
    auto player = MakePlayer();
    player->SetComputerControlled(true);
    player->m_ShotSeq = seqFOREMID;
    player->m_AI_Time = 0.2f;
    player->ShotSpeed = 1.0f;
    player->bShotSelected = true;
    player->SetState(stateHITTING);
    // Entering stateHITTING cleared the stroke, so it is set again before stateSHOT reads it.
    player->m_ShotSeq = seqFOREMID;
    player->SetState(stateSHOT);
    // Coming from stateHITTING, a computer's recovery is 0.5 s scaled by its progress: 0.4 s at
    // progress 0 and 0.7 s at progress 1.
    EXPECT_FLOAT_EQ(player->m_RecoverTime, 0.5f * (0.8f + 0.6f * GetDifficultyProgress(true)));
    EXPECT_EQ(player->m_ShotSeq, NUM_SEQUENCES);
    EXPECT_EQ(player->m_Seq, seqFOREMID);
    player->bHitTheBallPressed = true;
    player->bMoving = true;
    // Two seconds in all, enough for the stroke to finish: at 0.5 / 0.7 speed its 1.0 s range
    // takes 1.4 s.
    Step(*player, 0.25f, 8);
    EXPECT_EQ(player->m_State, stateWAITING);
    EXPECT_FALSE(player->bHitTheBallPressed);
    EXPECT_FALSE(player->bMoving);
    EXPECT_TRUE(IsSway(player->m_Seq));

    // A stroke entered straight from waiting plays now and recovers by its
    // own length.
    player->m_ShotSeq = seqFOREMID;
    player->SetState(stateSHOT);
    EXPECT_EQ(player->m_Seq, seqFOREMID);
    EXPECT_FLOAT_EQ(player->m_RecoverTime, 1.0f);

    // A missed forehand looks right, anything else left.
    player->SetState(stateMISSED);
    EXPECT_EQ(player->m_Seq, seqMISSEDRIGHT);
    EXPECT_FLOAT_EQ(Current(*player).m_Speed, 1.2f * 1.5f); // the row's speed, one and a half times
    // The side of the look comes from the sequence playing when the miss is entered, so a backhand
    // is put in place and the state taken out of stateMISSED first.
    player->m_State = stateWAITING;
    player->SetSeq(seqDOUBLEBACKLOW, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    player->SetState(stateMISSED);
    EXPECT_EQ(player->m_Seq, seqMISSEDLEFT1);
}

TEST_F(PlayerStatesTest, TurnsRotateAtTheirFirstEventAndEndAtTheirSecond)
{
    auto player = MakePlayer();
    player->m_State = stateSTARTRUN;
    player->SetCurrentRotation(10.0f);
    player->SetPosition(0.5f, 0.0f, 0.0f);
    player->SetSeq(seqRUNABOUTTURNLEFT, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // Cleared so that the check after the step proves the turn's event set it.
    player->m_AnimationSet = false;
    Step(*player, 0.15f);
    EXPECT_FLOAT_EQ(player->m_CurrentRotation, 180.0f);
    // The rotation jumps from 10 to 180 at the event, and the root is turned by 10 - 180 = -170 to
    // make up for it, so the figure doesn't visibly snap round.
    EXPECT_EQ(Current(*player).m_RootYaw, -170.0f);
    EXPECT_TRUE(player->m_AnimationSet);
    EXPECT_EQ(player->m_TurnStartPos.x, 0.5f);
    // Event 1 at 0.7 s: the dash resumes where the turn leaves it.
    Step(*player, 0.15f, 4);
    EXPECT_EQ(player->m_Seq, seqDASH);
    EXPECT_FLOAT_EQ(Current(*player).m_BlendTime, 0.2f);
    EXPECT_FLOAT_EQ(Current(*player).m_Time, 0.565f);
    EXPECT_FLOAT_EQ(player->m_TargetMoveSpeed, HumanRunSpeed());
}

TEST_F(PlayerStatesTest, TheServeTiltsTheRacketAndABouncingServerBouncesAgain)
{
    auto player = MakePlayer();
    player->SetCourtEnd(1);
    player->SetState(stateBOUNCEBALL);
    EXPECT_EQ(player->m_Seq, seqBOUNCE);
    player->SetSeq(seqBOUNCE2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The end of the second bounce starts the first again, as the state is still stateBOUNCEBALL.
    player->OnEndOfSequence(RecordIndex("303 - bounce also with racket"));
    EXPECT_EQ(player->m_Seq, seqBOUNCE);

    player->SetState(stateSERVING);
    EXPECT_EQ(player->m_Seq, seqSERVE);
    EXPECT_EQ(player->m_PropTiltTarget, 30.0f);
    EXPECT_FLOAT_EQ(player->m_PropTiltTime, 0.6f);
    // The server faces the forward angle of end 1, which is 0; end 0 has 180.
    EXPECT_EQ(player->m_TargetRotation, 0.0f);
    // A human's serve that ends without a stroke waits.
    player->OnEndOfSequence(RecordIndex("268 - serve bounce 2"));
    EXPECT_EQ(player->m_State, stateWAITING);
}

TEST_F(PlayerStatesTest, OnlyTheCriesEndTheirFaceAndARunningCutSceneIsEnded)
{
    auto player = MakePlayer();
    EXPECT_FALSE(player->OnEndOfFacialAnim(RecordIndex("aaargh1")));
    EXPECT_FALSE(player->OnEndOfFacialAnim(RecordIndex("aaargh2")));
    EXPECT_EQ(player->m_FacialSequence, -1);
    // The return value is false just for the two cries, which also leave the facial sequence at
    // -1. No sequence at all, -1, is answered with true like an ordinary one.
    for (int32_t other : {-1, 0, RecordIndex("375 - sway")})
        EXPECT_TRUE(player->OnEndOfFacialAnim(other)) << other;

    CTennisApp* app = GetTennisApp();
    app->m_CutSceneRunning = true;
    player->m_State = stateSTOPPING;
    // With a cut scene running, the end of a sequence asks the application to end the scene and
    // leaves the player's state alone.
    player->OnEndOfSequence(0);
    EXPECT_TRUE(app->m_EndCutSceneRequested);
    EXPECT_EQ(player->m_State, stateSTOPPING);
    // Both flags belong to the application, not to this player, so they are put back by hand. The
    // same call then takes the ordinary way, from stopping to waiting.
    app->m_CutSceneRunning = false;
    app->m_EndCutSceneRequested = false;
    player->OnEndOfSequence(0);
    EXPECT_EQ(player->m_State, stateWAITING);
}

TEST_F(PlayerStatesTest, StateChangesAreTracedByName)
{
    gc_TraceSettings.m_Level = 10;
    auto player = MakePlayer();
    player->SetName("Tess");
    // Throws away what was logged while the player was made and named, so the searches below see
    // the state changes alone.
    m_Trace.Take();
    player->SetState(stateTRIUMPH);
    player->SetState(3);
    // Asking for the state the player is already in is still traced, with the same number on both
    // sides.
    player->SetState(3);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("SetState( stateTRIUMPH ) called for Tess (previous state stateWAITING)\n"),
              std::string::npos);
    EXPECT_NE(log.find("SetState( <undefined: 3> ) called for Tess (previous state stateTRIUMPH)\n"),
              std::string::npos);
    EXPECT_NE(log.find("SetState( <undefined: 3> ) called for Tess (previous state <undefined: 3>)\n"),
              std::string::npos);
    EXPECT_EQ(player->m_State, 3);
    // A number without a state's name is stored all the same but starts no sequence, so the
    // triumph goes on playing.
    EXPECT_EQ(player->m_Seq, seqTRIUMPH);
}

} // namespace
