// The player's frame step: the walk's arrival, the stroke's timing, the serve
// meter and clock, the racket's reach at contact, getting out of the way,
// the court's bounds, the number marker, scuffs and the collision bones.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "assets/sequence_data.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// One step at 60 Hz. Tests that time something by frames place their start values between or just
// past multiples of it, so float rounding cannot move an event to the next step.
constexpr float FRAME = 1.0f / 60.0f;

// Gives the tests a ball that is in play and called in, plus a factory for a standing player, so a
// test sets just the fields its case turns on. The ball is a member of the fixture and outlives
// the players, which tests hold as locals and which point to it.
class PlayerFrameTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        m_Ball.m_InPlay = true;
        m_Ball.m_LineCall = LINE_CALL_IN;
    }
    void TearDown() override
    {
        // The game state is global and outlives the fixture. Indicators and the in-match flag are
        // switched on by single tests here and would otherwise carry over into the next one.
        gc_GameState.SetIndicators(false, false);
        gc_GameState.SetInMatch(false);
        CPlayerFigureTest::TearDown();
    }

    // A player of the figure at end `end` on (x, 0, z), waiting, with the ball.
    std::unique_ptr<CPlayer> Waiting(bool computer, int32_t end, float x, float z)
    {
        auto player = MakePlayer();
        player->SetComputerControlled(computer);
        player->SetCourtEnd(end);
        // The flag is true while a walk is under way. Cleared here, the player stands still until
        // a test gives it a target or a stroke.
        player->bDoneCalculation = false;
        player->m_Mode = modeRALLY;
        player->SetPosition(x, 0.0f, z);
        // Both angles start at the forward angle, so no turn is pending and a later change of the
        // target rotation must come from the step under test. At end 0 that angle is 180.
        player->SetTargetRotation(player->GetForwardAngle());
        player->SetCurrentRotation(player->GetForwardAngle());
        player->SetActiveBall(&m_Ball);
        return player;
    }

    CBall m_Ball{false, false};
};

TEST_F(PlayerFrameTest, AHumanWhoNeverPressesMissesExactlyAtContact)
{
    for (const bool pressed : {false, true})
    {
        auto player = Waiting(false, 0, 0.0f, 10.0f);
        // The press matters only when the time to contact runs out: after the first 0.25 s both
        // players still wait, and after the second the one without a press goes to the missed
        // state. Quarters and halves are exact in binary, so the times can be compared with
        // EXPECT_EQ.
        player->bHitTheBallPressed = pressed;
        player->m_TimeToContact = 0.5f;
        player->DoAIStuff(0.25f);
        EXPECT_EQ(player->m_State, stateWAITING);
        EXPECT_EQ(player->m_TimeToContact, 0.25f);
        player->DoAIStuff(0.25f);
        EXPECT_EQ(player->m_State, pressed ? stateWAITING : stateMISSED);
        EXPECT_EQ(player->m_TimeToContact, 0.0f);
    }
    // A computer player's time runs out without a miss.
    auto computer = Waiting(true, 0, 0.0f, 10.0f);
    computer->m_TimeToContact = 0.5f;
    computer->DoAIStuff(0.75f);
    EXPECT_EQ(computer->m_State, stateWAITING);
    // 0.5 - 0.75 goes below zero and stays there, while the human's time above ends at exactly 0.
    EXPECT_EQ(computer->m_TimeToContact, -0.25f);
}

TEST_F(PlayerFrameTest, TheWalkArrivesByTheModesRadius)
{
    // The distances bracket the arrival radius: in a rally a computer player has arrived at 0.29 m
    // but not at 0.45 m, and in the idle mode at 0.59 m but not at 0.61 m. At 0.45 m a human in a
    // rally counts as arrived where a computer player still runs.
    const struct
    {
        const char* m_Name;
        bool m_Computer;
        int32_t m_Mode;
        float m_Distance; // toward +x: heading 90
        bool m_Arrived;
        int32_t m_State;
        bool m_Turned;
    } cases[] = {
        {"a rally, near", true, modeRALLY, 0.29f, true, stateWAITING, false},
        {"a rally, side-run", true, modeRALLY, 0.45f, false, stateSTARTRUN, false},
        {"a rally, run", true, modeRALLY, 0.7f, false, stateSTARTRUN, true},
        {"a human in a rally stops", false, modeRALLY, 0.45f, true, stateWAITING, false},
        {"elsewhere, near", true, modeIDLE, 0.59f, true, stateWAITING, false},
        {"elsewhere, walk", true, modeIDLE, 0.61f, false, stateWALKING, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = Waiting(c.m_Computer, 0, 0.0f, 10.0f);
        player->m_Mode = c.m_Mode;
        // The target lies straight along +x at the player's own z, so the heading is 90 and the
        // squared distance is just the table's distance squared.
        player->SetAITarget(c.m_Distance, 0.0f, 10.0f, 0.0f);
        player->DoAIStuff(FRAME);
        EXPECT_FLOAT_EQ(player->m_AI_Heading, 90.0f);
        EXPECT_NEAR(player->m_AI_DistSq, c.m_Distance * c.m_Distance, 1e-5f);
        EXPECT_EQ(player->bDoneCalculation, !c.m_Arrived);
        EXPECT_EQ(player->m_State, c.m_State);
        // A short side-run keeps facing forward (180), while the longer run and the walk turn to
        // the heading. A target rotation of 90 therefore tells a run from a side-run, which share
        // the same state.
        EXPECT_EQ(player->m_TargetRotation, c.m_Turned ? 90.0f : 180.0f);
    }
}

TEST_F(PlayerFrameTest, TheBackswingStartsOnceItFillsSevenTenthsOfTheTimeLeft)
{
    // The time left is taken after this frame's step and has the backswing's 0.2 s added. Starting
    // from 0.5 + FRAME, 0.5 s remains and 0.2 / (0.5 + 0.2) is about 0.29, below 0.7. From 0.05 +
    // FRAME it is 0.2 / (0.05 + 0.2) = 0.8, so the backswing starts.
    const struct
    {
        float m_AITime;
        bool m_Swinging; // the backswing has started already
        bool m_Backswing;
        int32_t m_State;
    } cases[] = {
        {0.5f + FRAME, false, false, stateWAITING}, // 0.2 / 0.7: not yet
        {0.05f + FRAME, false, true, stateWAITING}, // 0.2 / 0.25 = 0.8
        {0.0f, false, false, stateWAITING},         // no stroke counting down
        {FRAME / 2.0f, true, true, stateHITTING},   // the time runs out: the stroke
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_AITime);
        auto player = Waiting(true, 0, 0.0f, 10.0f);
        player->m_ShotSeq = seqFOREMID;
        player->bBackSwinging = c.m_Swinging;
        player->m_BackswingTime = 0.2f;
        player->m_AI_Time = c.m_AITime;
        player->m_AI_Destination = {0.3f, 0.0f, 10.0f};
        player->ShotAngle = 170.0f;
        player->ShotSpeed = 1.0f;
        player->DoAIStuff(FRAME);
        EXPECT_EQ(player->m_State, c.m_State);
        if (c.m_State == stateHITTING)
        {
            EXPECT_TRUE(player->bMoving);
            // Half a frame minus a whole one would be negative; the time is held at 0, the value
            // that also means no stroke is counting down.
            EXPECT_EQ(player->m_AI_Time, 0.0f);
            continue;
        }
        EXPECT_EQ(player->bBackSwinging, c.m_Backswing);
        if (!c.m_Backswing)
            continue;
        EXPECT_EQ(player->m_Seq, seqFOREMID);
        // The sequence plays at the ratio itself, 0.8, so that the 0.2 s backswing stretches over
        // the 0.25 s now left.
        EXPECT_NEAR(player->m_Channels[player->GetCurrentChannel()].m_Speed, 0.8f, 1e-4f);
        EXPECT_NEAR(player->m_AI_Time, 0.25f, 1e-5f);
        EXPECT_EQ(player->m_TargetRotation, 170.0f);
        // The player stands at x = 0 and the stroke's destination is x = 0.3. The difference
        // becomes a slide spread over the same 0.25 s, so the feet arrive together with the
        // stroke.
        EXPECT_NEAR(player->m_SlideOffset.x, 0.3f, 1e-6f);
        EXPECT_NEAR(player->m_SlideTime, 0.25f, 1e-5f);
    }
}

TEST_F(PlayerFrameTest, TheServeMeterTurnsAtTheTopForAHumanAndStopsForAComputer)
{
    for (const bool computer : {false, true})
    {
        SCOPED_TRACE(computer);
        auto player = Waiting(computer, 0, 2.0f, 12.45f);
        player->m_Mode = modeIDLE; // no launch
        player->BeginServe();
        player->m_ServeSpeed = 100.0f;
        player->Stop(); // the serve stays
        std::vector<float> meter;
        float speedAtTop = 0.0f;
        // 300 frames are 5 s, long enough for the human's meter to rise, turn and fall back to 0.
        for (int32_t frame = 0; frame < 300; ++frame)
        {
            const float before = player->m_ServeMeterSpeed;
            player->Process(FRAME);
            meter.push_back(player->m_ServeMeter);
            // The speed grows by a factor of 3.5 a second, and in the turning frame it grows once
            // more before its sign flips. That last rising speed is never visible from outside, so
            // it is worked out here from the value before the frame.
            if (player->m_ServeMeterSpeed < 0.0f && before > 0.0f)
                speedAtTop = before + FRAME * before * 3.5f;
        }
        // Nothing before 0.35 s.
        EXPECT_EQ(meter[19], 0.0f);
        // Index 22 is the value after 23 frames, about 0.38 s, and index 19 the value after 20
        // frames, about 0.33 s. The two lie on either side of the 0.35 s start.
        EXPECT_GT(meter[22], 0.0f);
        const float top = *std::ranges::max_element(meter);
        EXPECT_EQ(player->m_ServeMeterSpeed, 0.0f);
        if (computer)
        {
            // The serve speed of 100 set above decides where the computer stops. The range allows
            // for a frame's step carrying the meter past its mark, and the meter then holds that
            // value to the end.
            EXPECT_GE(top, 20.0f);
            EXPECT_LT(top, 25.0f);
            EXPECT_EQ(meter.back(), top);
            continue;
        }
        EXPECT_EQ(top, 53.0f);
        EXPECT_EQ(meter.back(), 0.0f);
        EXPECT_GT(speedAtTop, 1.0f);
        // Down three times as fast as it went up at the top.
        const auto peak = std::ranges::find(meter, 53.0f) - meter.begin();
        // The first frame at 53 is the peak, and the next one shows the first step down. The drop
        // is cut to a whole number: a top speed of 2.5 would give 7.5, so the meter would read 46.
        EXPECT_EQ(meter[static_cast<size_t>(peak) + 1], 53.0f - std::trunc(3.0f * speedAtTop));
    }
}

TEST_F(PlayerFrameTest, TheServeClockServesForAHumanWhoWaitsTooLong)
{
    auto player = Waiting(false, 0, 2.0f, 12.45f);
    gc_GameState.SetTeamPlayer(0, player.get());
    gc_GameState.SetPlayerReady(player.get(), false);
    // Two steps leave half a frame on the clock and the third runs it out. The half keeps the
    // result clear of rounding, and the clock ends at exactly 0 instead of below it.
    player->m_ServeClock = 2.5f * FRAME;
    player->Process(FRAME);
    player->Process(FRAME);
    EXPECT_FALSE(player->bAutoServe);
    EXPECT_FALSE(gc_GameState.IsPlayerReady(player.get()));
    player->Process(FRAME);
    EXPECT_EQ(player->m_ServeClock, 0.0f);
    EXPECT_TRUE(player->bAutoServe);
    EXPECT_TRUE(gc_GameState.IsPlayerReady(player.get()));
    EXPECT_EQ(player->m_AimTarget.z, -4.0f);
}

// A stroke at its contact: the racket reaches the ball within 0.6 m across
// and along and 1.0 m in all, from this frame's racket point or the last.
TEST_F(PlayerFrameTest, TheRacketReachesTheBallAtContactOrMisses)
{
    // Offsets across and along count together: 0.55 and 0.55 give about 0.78 m on the ground and
    // miss, though each alone is under 0.6, while 0.2 and 0.3 give about 0.36 m and hit. A ball
    // bound for the other end is not struck, yet the player still goes to the shot state.
    const struct
    {
        const char* m_Name;
        RwV3d m_Offset; // the ball from this frame's racket point
        bool m_PreviousNear;
        int32_t m_TargetEnd;
        bool m_Struck;
        int32_t m_State;
    } cases[] = {
        {"on the racket", {0.2f, 0.0f, 0.3f}, false, 0, true, stateSHOT},
        {"0.65 m to the side", {0.65f, 0.0f, 0.0f}, false, 0, false, stateHITTING},
        {"0.55 and 0.55", {0.55f, 0.0f, 0.55f}, false, 0, false, stateHITTING},
        {"the last racket point reaches", {0.65f, 0.0f, 0.0f}, true, 0, true, stateSHOT},
        {"a ball going elsewhere", {0.0f, 0.0f, 0.0f}, false, 1, false, stateSHOT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = Waiting(true, 0, 0.0f, 10.0f);
        player->m_ShotSeq = seqFOREMID;
        player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        player->m_State = stateHITTING;
        Step(*player, 0.25f, 2); // the contact, 0.5 s in
        ASSERT_TRUE(player->AtPerfectShot(false));
        RwV3d racket;
        player->GetRacketPoint(&racket);
        // The cases share one ball, so the hitter left by a struck case must be cleared before the
        // next one reads it.
        m_Ball.Reset();
        m_Ball.m_InPlay = true;
        m_Ball.m_ShotIndex = 1; // a rally's ball, bounced
        m_Ball.m_BounceCount = 1;
        m_Ball.m_TargetEnd = c.m_TargetEnd;
        m_Ball.m_Position = {racket.x + c.m_Offset.x, racket.y, racket.z + c.m_Offset.z};
        // The previous racket point is either right on the ball or metres away from it, so in the
        // far cases just this frame's point can reach.
        player->m_RacketPos = c.m_PreviousNear ? m_Ball.m_Position : RwV3d{5.0f, 0.0f, 5.0f};
        // A step of zero runs the contact logic without moving the animation, so the racket stays
        // at the point the ball was placed by.
        player->Process(0.0f);
        EXPECT_NEAR(player->m_RacketPos.x, racket.x, 1e-4f);
        EXPECT_TRUE(player->bAtContact);
        EXPECT_EQ(gc_GameState.GetShotsPlayed(), c.m_Struck ? 1 : 0);
        EXPECT_EQ(m_Ball.m_Hitter, c.m_Struck ? 0 : -1);
        EXPECT_EQ(player->m_State, c.m_State);
        // The count of shots is global; left at 1 it would make the next case's expected 0 or 1
        // wrong.
        gc_GameState.SetShotsPlayed(0);
    }
}

TEST_F(PlayerFrameTest, AComputerGetsOutOfTheBallsWayByItsHeight)
{
    // Sideways steps depend on the end because the players face each other. At end 0 the player
    // faces -z with +x on its right, so a ball at +0.1 sends it left; at end 1 the same ball is on
    // its left and sends it right.
    const struct
    {
        const char* m_Name;
        bool m_Doubles;
        bool m_PartnersBall;
        int32_t m_End;
        float m_Height;
        float m_Across; // the ball's x from the player's
        int32_t m_Dodge;
    } cases[] = {
        {"low: jump", true, true, 0, 0.3f, 0.1f, seqJUMPUP},
        {"high: crouch", true, true, 0, 1.6f, 0.1f, seqCROUCH},
        {"shoulder: duck", true, true, 0, 1.2f, 0.1f, seqDUCK},
        {"waist, end 0, ball to the right", true, true, 0, 0.8f, 0.1f, seqSTEPLEFT},
        {"waist, end 0, ball to the left", true, true, 0, 0.8f, -0.1f, seqSTEPRIGHT},
        {"waist, end 1, ball to the right", true, true, 1, 0.8f, 0.1f, seqSTEPRIGHT},
        {"the other side's ball in doubles", true, false, 0, 0.3f, 0.1f, seqNOTAPLAYERSEQUENCE},
        {"singles", false, true, 0, 0.3f, 0.1f, seqNOTAPLAYERSEQUENCE},
        {"far enough", true, true, 0, 0.3f, 0.4f, seqSWAY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const float z = c.m_End == 0 ? 10.0f : -10.0f;
        auto player = Waiting(true, c.m_End, 1.0f, z);
        auto partner = MakePlayer(1);
        if (c.m_Doubles)
            MakeDoublesTeam(player.get(), partner.get());
        player->SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        // 3 serves as a mark. A dodge leaves the shot type alone, while the search for a
        // last-ditch stroke sets it to 1, so the value tells which path was taken.
        player->m_ShotType = 3;
        m_Ball.m_Hitter = c.m_PartnersBall ? 1 : 2;
        // The ball comes down the court past the player at the height.
        const float x = 1.0f + c.m_Across;
        // The ball runs from the net into the player's own half in steps of 0.1 m, at constant x
        // and height. It is level with the player, 10 m back, at sample 100 of 200.
        SetFlight(200,
                  [&](int32_t i) {
                      return RwV3d{x, c.m_Height, (z > 0.0f ? 1.0f : -1.0f) * (0.1f * static_cast<float>(i))};
                  });
        player->Process(FRAME);
        if (c.m_Dodge == seqNOTAPLAYERSEQUENCE)
        {
            // As in singles: a last-ditch stroke is sought.
            EXPECT_EQ(player->m_ShotType, 1);
            continue;
        }
        EXPECT_EQ(player->m_ShotType, 3);
        EXPECT_EQ(player->m_Seq, c.m_Dodge);
        gc_GameState.ClearTeams();
    }
}

TEST_F(PlayerFrameTest, ThePlayerIsKeptOnItsSideWhileTheBallIsInPlay)
{
    // In play the limits are 7.9 m to either side and 0.5 to 18 m from the net on the player's own
    // half. The edge flags go by the court's x and not by the way the player faces: at end 1, x =
    // -9 still sets the left one. Out of play neither the position nor the flags change.
    const struct
    {
        int32_t m_End;
        RwV3d m_At;
        bool m_InPlay;
        RwV3d m_Kept;
        bool m_HardLeft;
        bool m_HardRight;
    } cases[] = {
        {0, {8.5f, 0.0f, 0.2f}, true, {7.9f, 0.0f, 0.5f}, false, true},
        {0, {-7.0f, 0.0f, 19.0f}, true, {-7.0f, 0.0f, 18.0f}, true, false},
        {1, {3.0f, 0.0f, -0.1f}, true, {3.0f, 0.0f, -0.5f}, false, false},
        {1, {-9.0f, 0.0f, -20.0f}, true, {-7.9f, 0.0f, -18.0f}, true, false},
        {0, {8.5f, 0.0f, -2.0f}, false, {8.5f, 0.0f, -2.0f}, true, true},
    };
    for (const auto& c : cases)
    {
        auto player = Waiting(true, c.m_End, c.m_At.x, c.m_At.z);
        m_Ball.m_InPlay = c.m_InPlay;
        // Both flags start true so that the step has to clear the one that does not apply; at x =
        // 3 it clears both.
        player->bHardLeft = true;
        player->bHardRight = true;
        player->Process(FRAME);
        EXPECT_NEAR(player->m_Position.x, c.m_Kept.x, 1e-4f);
        EXPECT_NEAR(player->m_Position.z, c.m_Kept.z, 1e-4f);
        EXPECT_EQ(player->bHardLeft, c.m_HardLeft);
        EXPECT_EQ(player->bHardRight, c.m_HardRight);
    }
    // Coming out of a run the edges stay as they were.
    auto player = Waiting(true, 0, 3.0f, 10.0f);
    // At x = 3 a standing player would have the flag cleared, as in the table. This sequence skips
    // that update.
    player->SetSeq(seqSTOPRUNLEFT, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    player->bHardLeft = true;
    player->Process(FRAME);
    EXPECT_TRUE(player->bHardLeft);
}

TEST_F(PlayerFrameTest, TheMarkerShrinksInPlayAndGrowsBack)
{
    RpClump* marker = RpClumpCreate();
    RpClumpSetFrame(marker, RwFrameCreate());
    GetTennisApp()->m_IndicatorModels[0] = marker;
    auto player = Waiting(false, 0, 2.0f, 10.0f);
    player->SetDefaultName(1);
    struct Step
    {
        bool m_Indicators;
        bool m_InPlay;
        int32_t m_Frames;
        float m_Scale;
        bool m_Placed;
    };
    // The steps share one player and each goes on from the scale the last one left, so their order
    // matters. In play with indicators the scale drops 0.05 a frame and stops at 0.7: from 1.05,
    // ten frames would give 0.55. Without them it shrinks on to 0.1. Out of play it grows 0.1 a
    // frame up to 1.3.
    const Step steps[] = {
        {true, true, 5, 1.3f - 5 * 0.05f, true},
        {true, true, 10, 0.7f, true},
        {false, false, 3, 1.0f, true},
        {false, true, 9, 0.1f, true},
        // Shrunk away: the marker is left where it was.
        {false, true, 2, 0.1f, false},
        {false, false, 3, 0.4f, true},
        {false, false, 20, 1.3f, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.m_Indicators << step.m_InPlay << step.m_Frames);
        gc_GameState.SetIndicators(step.m_Indicators, false);
        m_Ball.m_InPlay = step.m_InPlay;
        // A move before each step makes a marker that was not placed again visible: its matrix
        // keeps the old x, 0.25 m behind the player.
        player->SetPosition(player->m_Position.x + 0.25f, 0.0f, 10.0f);
        const float rotation = player->m_IndicatorRotation;
        for (int32_t n = 0; n < step.m_Frames; ++n)
            player->Process(FRAME);
        EXPECT_NEAR(player->m_IndicatorScale, step.m_Scale, 1e-4f);
        const RwMatrix* matrix = RwFrameGetMatrix(RpClumpGetFrame(marker));
        if (step.m_Placed)
        {
            EXPECT_NEAR(matrix->pos.x, player->m_Position.x, 1e-4f);
            EXPECT_EQ(matrix->pos.y, 0.0f);
            EXPECT_NEAR(RwV3dLength(&matrix->right), step.m_Scale, 1e-4f);
            // The scale applies to the ground plane while the up axis keeps its length, so the
            // marker shrinks without getting flatter.
            EXPECT_NEAR(RwV3dLength(&matrix->up), 1.0f, 1e-4f);
            EXPECT_GT(player->m_IndicatorRotation, rotation);
        }
        else
        {
            EXPECT_NEAR(matrix->pos.x, player->m_Position.x - 0.25f, 1e-4f);
            EXPECT_EQ(player->m_IndicatorRotation, rotation);
        }
    }
    // The app must let go of the model before it is destroyed, or it would keep a dangling pointer
    // for later tests.
    GetTennisApp()->m_IndicatorModels[0] = nullptr;
    RpClumpDestroy(marker);
}

TEST_F(PlayerFrameTest, AFootScuffsOnceIn20FramesAcrossTheCountersWrap)
{
    // Process does not advance the main loop's counter, so the same value is expected as the new
    // scuff frame in each case.
    const uint32_t now = GetMainLoop().GetFrameCounter();
    const struct
    {
        uint32_t m_Last;
        // The age is an unsigned difference. 21 frames ago scuffs and 20 does not; a last frame 5
        // ahead of now gives 2^32 - 5, a huge age, and scuffs too.
        bool m_Scuffed;
    } cases[] = {{now - 21u, true}, {now - 20u, false}, {now + 5u, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Last);
        auto player = Waiting(true, 0, 0.0f, 10.0f);
        // The figure's first foot bone (its neck) stands 1.51 m up: lowered
        // to 0.06 m.
        player->SetPosition(0.0f, -1.45f, 10.0f);
        player->m_LastScuffFrame[0] = c.m_Last;
        player->m_LastScuffFrame[1] = c.m_Last;
        // A scuff needs the foot to come down in this step. The first foot falls from 0.5 to about
        // 0.06 m, while the second already was at 0.
        player->m_LastFootPos[0] = {0.0f, 0.5f, 0.0f};
        player->m_LastFootPos[1] = {0.0f, 0.0f, 0.0f};
        player->Process(FRAME);
        EXPECT_EQ(player->m_LastScuffFrame[0], c.m_Scuffed ? now : c.m_Last);
        EXPECT_EQ(player->m_LastScuffFrame[1], c.m_Last); // it did not come down
        EXPECT_LT(player->m_LastFootPos[0].y, 0.1f);
    }
}

TEST_F(PlayerFrameTest, TheFrameKeepsTheCollisionBonesOverlayTrailAndFlash)
{
    auto player = Waiting(true, 0, 1.0f, 10.0f);
    gc_GameState.SetInMatch(true);
    player->m_OverlayAlpha = 0.5f;
    player->m_FlashCountdown = 2;
    player->bEffortPlayed = true;
    const int32_t trail = player->m_TrailIndex;
    player->Process(0.05f);
    // The order in which the collision bones are stored, which differs from the numbering of the
    // attach frames. Index 0 must be the top bone and index 1 the centre, as the checks below rely
    // on.
    const EAttachFrame slots[4] = {ATTACH_THIRD, ATTACH_COLLISION_2, ATTACH_COLLISION_0, ATTACH_COLLISION_1};
    for (int32_t i = 0; i < 4; ++i)
    {
        RwV3d bone;
        CAnimChar::GetBoneFramePos(&bone, player->m_pAttachFrames[slots[i]]);
        EXPECT_EQ(player->m_CollisionBones[i].y, bone.y);
        EXPECT_EQ(player->m_CollisionBones[i].x, bone.x);
    }
    // Top 1095 over centre 1040, both over the player.
    EXPECT_GT(player->m_CollisionBones[0].y, 1.0f);
    EXPECT_NEAR(player->m_CollisionBones[1].x, 1.0f, 0.2f);
    // In a match with the ball in play the overlay fades out.
    EXPECT_FALSE(player->bOverlayShown);
    // The overlay fades out at 4 a second, 0.05 s taking 0.2 off 0.5. Below it comes back at half
    // that rate, from 0.3 to 0.4 in the same time.
    EXPECT_NEAR(player->m_OverlayAlpha, 0.3f, 1e-5f);
    EXPECT_EQ(player->m_FlashCountdown, 1);
    EXPECT_FALSE(player->bEffortPlayed); // no stroke plays
    // The trail is a ring: the index moves on by one sample and wraps at the end, and afterwards
    // it points at the sample just written, whose second point is the racket hand.
    EXPECT_EQ(player->m_TrailIndex, (trail + 1) % PLAYER_TRAIL_SAMPLES);
    RwV3d hand;
    CAnimChar::GetBoneFramePos(&hand, player->m_pAttachFrames[ATTACH_RACKET_HAND]);
    EXPECT_EQ(player->m_Trail[player->m_TrailIndex][1].y, hand.y);

    m_Ball.m_InPlay = false;
    player->Process(0.05f);
    EXPECT_TRUE(player->bOverlayShown);
    EXPECT_NEAR(player->m_OverlayAlpha, 0.4f, 1e-5f);
}

} // namespace
