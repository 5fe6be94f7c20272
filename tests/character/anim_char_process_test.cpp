// The character's frame step: channel time and its ends, blending, turning,
// movement, the face, slides, spline paths, root motion, events, triggers
// and the ball in hand.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "match/ball.h"
#include "match/game_state.h"
#include "sound/sound_manager.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
// Steps a figure through time in fixed increments and compares the state it leaves with numbers
// worked out by hand. A test picks a sequence with UseFigure or SetAnim, advances it with Process,
// then reads the character's channels, position and rotation, and the record that the counting
// character keeps of ends, events and triggers. Channels form a ring of four: a new animation
// joins the ring beside the old one, and the old one leaves once the new weight reaches 1. Steps
// of an eighth of a second allow exact comparison, while steps of 1/60 or 0.05 s are mostly
// compared with a tolerance.
constexpr float FRAME = 1.0f / 60.0f;
// A step that adds up exactly in binary.
constexpr float EIGHTH = 0.125f;

// Holds one character and at most one spline per test. Tests that run through several cases make a
// local character for each case and destroy it themselves, so that no channel, event count or
// rotation carries over from the case before.
class CharacterFrameStepTest : public CFigureTest
{
protected:
    void TearDown() override
    {
        // The character goes before the base fixture tears down, because it still points to the
        // fixture's figure file.
        m_Character.Destroy();
        // The game state is global and the toss test leaves it in mode 1, so the mode is put back
        // for the tests that follow.
        gc_GameState.SetGameMode(2);
        CFigureTest::TearDown();
    }

    // Looks the channel up again at each call. The current index moves on when an animation is
    // started, so a reference kept from before that step would show the old channel.
    CAnimChannel& Current() { return m_Character.m_Channels[m_Character.GetCurrentChannel()]; }

    void Steps(int32_t count, float dt)
    {
        for (int32_t i = 0; i < count; ++i)
            m_Character.Process(dt);
    }

    // An open spline through the points, destroyed with the test.
    RpSpline* Spline(std::initializer_list<RwV3d> points)
    {
        const std::vector<RwV3d> copy(points);
        // The pointer is simply overwritten, so call this once per test: the destructor destroys
        // just the last spline stored. A test that needs a second one creates and destroys it by
        // itself.
        m_Spline =
            RpSplineCreate(static_cast<RwInt32>(copy.size()), rpSPLINETYPEOPENLOOPBSPLINE, copy.data());
        return m_Spline;
    }

    CCountingChar m_Character;
    RpSpline* m_Spline = nullptr;

public:
    // Runs after TearDown, when the character that may still be following the spline has already
    // been destroyed.
    ~CharacterFrameStepTest() override
    {
        if (m_Spline)
            RpSplineDestroy(m_Spline);
    }
};

TEST_F(CharacterFrameStepTest, ASequenceWithoutLoopEndsFrozenAfterFiringItsEventsOnce)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    CSequenceData* wave = m_File.m_Sequences[SEQ_WAVE].get();
    // Seven steps bring the time to 0.875, one step short of the end at 1.0. The events at 0.25,
    // 0.5 and 0.75 are behind it by then, but no end is reported yet.
    for (int32_t step = 1; step <= 7; ++step)
        EXPECT_TRUE(m_Character.Process(EIGHTH));
    EXPECT_TRUE(m_Character.m_EndedSequences.empty());
    // Events at 0.25, 0.5 and 0.75; the third slot's 0 is no event.
    EXPECT_EQ(m_Character.m_Events, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(m_Character.m_EventSequence, wave);

    // This step would reach 1.0. The channel freezes at 0.875 instead, so the time read after the
    // end is that of the last step before it and not the duration.
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_EndedSequences, std::vector<int32_t>{SEQ_WAVE});
    EXPECT_EQ(m_Character.m_RingCount, 1);
    EXPECT_TRUE(Current().m_Frozen);
    EXPECT_EQ(Current().m_Weight, 1.0f);
    EXPECT_EQ(Current().m_Time, 7.0f * EIGHTH); // the last pose held
    // A frozen channel stays in the ring at full weight. More steps must neither report the end
    // again nor repeat an event.
    Steps(4, EIGHTH);
    EXPECT_EQ(m_Character.m_EndedSequences.size(), 1u);
    EXPECT_EQ(Current().m_Time, 7.0f * EIGHTH);
    EXPECT_EQ(m_Character.m_Events.size(), 3u);
}

TEST_F(CharacterFrameStepTest, EventsNeedAPositiveTimeScaleAndScaleWithIt)
{
    const struct
    {
        float m_TimeScale;
        size_t m_Events; // in the first 0.5 s of channel time
    } cases[] = {{1.0f, 2}, {2.0f, 3}, {0.0f, 0}, {-1.0f, 0}};
    for (const auto& c : cases)
    {
        // The scale is changed in the shared sequence before the character starts it, so the
        // character sees it from its first step.
        m_File.m_Sequences[SEQ_WAVE]->m_TimeScale = c.m_TimeScale;
        CCountingChar character;
        UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_WAVE);
        // A fixed speed makes four steps equal 0.5 s of channel time whatever the time scale. At
        // scale 1 the events at 0.25 and 0.5 are reached, the second one exactly on the last step.
        // At scale 2 the counts fit times of 0.125, 0.25 and 0.375, so three fire.
        character.m_Channels[character.GetCurrentChannel()].m_Speed = 1.0f;
        for (int32_t i = 0; i < 4; ++i)
            character.Process(EIGHTH);
        EXPECT_EQ(character.m_Events.size(), c.m_Events) << c.m_TimeScale;
        character.Destroy();
    }
}

TEST_F(CharacterFrameStepTest, ALoopingSequenceWrapsByItsRangeAndEndsEveryPass)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    Steps(7, EIGHTH); // 0.875 passes the end at 0.8
    EXPECT_EQ(m_Character.m_EndedSequences, std::vector<int32_t>{SEQ_RUN});
    // The remainder is carried into the next pass: 0.875 - 0.8 = 0.075. The tolerance is there
    // because 0.8 has no exact binary form.
    EXPECT_NEAR(Current().m_Time, 0.075f, 1e-5f);
    EXPECT_FALSE(Current().m_Frozen);
    Steps(13, EIGHTH); // 2.5 s: three passes
    EXPECT_EQ(m_Character.m_EndedSequences.size(), 3u);
    // Twenty steps make 2.5 s, and three passes take 2.4 s of it, which leaves 0.1. The ring still
    // has one channel, because this kind of loop wraps in place and needs no second channel.
    EXPECT_NEAR(Current().m_Time, 2.5f - 3.0f * 0.8f, 1e-4f);
    EXPECT_EQ(m_Character.m_RingCount, 1);
}

TEST_F(CharacterFrameStepTest, ARootSplineSequenceStartsAgainUnderACrossFade)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WALK);
    Steps(7, EIGHTH);
    EXPECT_EQ(m_Character.m_RingCount, 1);
    // The spline carries the figure along +z with the animation's time.
    EXPECT_NEAR(m_Character.GetPosition()->z, FIGURE_SPLINE_LENGTH * 7.0f * EIGHTH, 0.05f);
    const int32_t first = m_Character.GetCurrentChannel();
    // The eighth step meets the end at 1.0. The old channel freezes at 0.875, and the same
    // sequence starts in the next channel with a blend of 0.5 s.
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_EndedSequences, std::vector<int32_t>{SEQ_WALK});
    ASSERT_EQ(m_Character.m_RingCount, 2);
    // The reference stays good after the ring moves on, since a channel keeps its place in the
    // array and just the current index changes.
    const CAnimChannel& old = m_Character.m_Channels[first];
    EXPECT_TRUE(old.m_Frozen);
    EXPECT_EQ(old.m_Weight, 1.0f);
    EXPECT_EQ(old.m_Time, 7.0f * EIGHTH);
    EXPECT_EQ(Current().m_Sequence, SEQ_WALK);
    EXPECT_EQ(Current().m_BlendTime, 0.5f);
    EXPECT_FALSE(Current().m_Frozen);
    // Three steps are 0.375 s of the 0.5 s fade, so both passes are still in the ring.
    Steps(3, EIGHTH);
    EXPECT_EQ(m_Character.m_RingCount, 2);
    m_Character.Process(EIGHTH); // 0.5 s of the new pass's fade
    EXPECT_EQ(m_Character.m_RingCount, 1);
    // Channel indices wrap at four, so the new pass sits in the slot after the first one, or in
    // slot 0 if the first was slot 3.
    EXPECT_EQ(m_Character.GetCurrentChannel(), (first + 1) % 4);
    EXPECT_FALSE(m_Character.m_Channels[first].m_Active);
}

TEST_F(CharacterFrameStepTest, BounceAtEndRunsBackwardThenForwardAgain)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.m_BounceAtEnd = true;
    // Turning round takes a step of its own: the eighth step changes the direction and leaves the
    // time at 0.875.
    Steps(8, EIGHTH);
    EXPECT_EQ(m_Character.m_PlayMode, EAnimPlayMode::Backward);
    EXPECT_EQ(Current().m_Time, 7.0f * EIGHTH);
    Steps(7, EIGHTH);
    EXPECT_EQ(Current().m_Time, 0.0f);
    EXPECT_EQ(m_Character.m_PlayMode, EAnimPlayMode::Backward);
    // The same happens at the start. The seven steps back end exactly at 0, and the step after
    // them turns the direction while the time stays at 0. A full swing is therefore 7 + 1 + 7 + 1
    // = 16 steps, and no end is reported in it.
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_PlayMode, EAnimPlayMode::Forward);
    EXPECT_EQ(Current().m_Time, 0.0f);
    m_Character.Process(EIGHTH);
    EXPECT_EQ(Current().m_Time, EIGHTH);
    EXPECT_TRUE(m_Character.m_EndedSequences.empty());
    // A new sequence ends the bouncing.
    m_Character.m_PlayMode = EAnimPlayMode::Backward;
    m_Character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_Character.m_PlayMode, EAnimPlayMode::Forward);
    EXPECT_FALSE(m_Character.m_BounceAtEnd);
}

TEST_F(CharacterFrameStepTest, TurnsEndWithTheirTimeOrAt720DegreesASecond)
{
    const struct
    {
        float m_TurnTime;
        float m_Dt;
        int32_t m_Steps; // to reach the target
    } cases[] = {{0.0f, FRAME, 8}, {1.0f, EIGHTH, 8}};
    // Without a turn time the rate is 720 / 60 = 12 degrees a frame, and 90 / 12 = 7.5 needs 8
    // frames. With a turn time of 1 s each eighth turns 11.25 degrees, which also makes 8 steps.
    for (const auto& c : cases)
    {
        CAnimChar character;
        UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
        character.SetTargetRotation(90.0f, c.m_TurnTime);
        float previous = character.m_CurrentRotation;
        float firstStep = 0.0f;
        for (int32_t step = 1; step < c.m_Steps; ++step)
        {
            character.Process(c.m_Dt);
            const float turned = character.m_CurrentRotation - previous;
            if (step == 1)
                firstStep = turned;
            // The rate is set by the whole turn and not by what is left of it, so the steps must
            // not get smaller near the target.
            EXPECT_NEAR(turned, firstStep, 1e-3f) << "an even rate, step " << step;
            EXPECT_LT(character.m_CurrentRotation, 90.0f);
            previous = character.m_CurrentRotation;
        }
        // In the first case 84 degrees are done and a full step would overshoot to 96. The
        // rotation must stop on the target itself, hence the exact comparison.
        character.Process(c.m_Dt);
        EXPECT_EQ(character.m_CurrentRotation, 90.0f) << c.m_TurnTime;
        EXPECT_NEAR(character.m_LookHeading, 90.0f, 1e-3f);
        character.Destroy();
    }
}

TEST_F(CharacterFrameStepTest, MovementSpeedEasesAtItsAccelerationAndDeceleration)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // Keeps the figure in place, so that the test deals with the speed alone.
    m_Character.m_RootMotionSuppressed = true;
    m_Character.m_TargetMoveSpeed = 8.0f;
    // 8 / 26.821667 s = 17.9 frames.
    Steps(17, FRAME);
    EXPECT_NEAR(m_Character.m_MoveSpeed, 17.0f * FRAME * ANIMCHAR_ACCELERATION, 1e-3f);
    // After 17 frames the speed is about 7.6, and one more full step would give about 8.05. It is
    // held at the target instead.
    m_Character.Process(FRAME);
    EXPECT_EQ(m_Character.m_MoveSpeed, 8.0f);
    m_Character.m_TargetMoveSpeed = 0.0f;
    // 8 / 13.410833 s = 35.8 frames.
    Steps(35, FRAME);
    EXPECT_GT(m_Character.m_MoveSpeed, 0.0f);
    // After 35 frames about 0.18 is left, less than the 0.22 that one frame takes off. The speed
    // must stop at 0 and not go negative.
    m_Character.Process(FRAME);
    EXPECT_EQ(m_Character.m_MoveSpeed, 0.0f);
}

TEST_F(CharacterFrameStepTest, ThePropTiltEasesToItsTargetThenSwingsBack)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    m_Character.SetHeldClumpTilt(30.0f, 0.1f);
    // Two steps of 0.05 use up the whole 0.1 s. The same step that arrives also sets the new
    // target and time for the way back.
    Steps(2, 0.05f);
    EXPECT_NEAR(m_Character.m_PropTilt, 30.0f, 1e-4f);
    // There it turns back to 0 over 0.3 s.
    EXPECT_EQ(m_Character.m_PropTiltTarget, 0.0f);
    EXPECT_FLOAT_EQ(m_Character.m_PropTiltTime, 0.3f);
    // The way back runs at 30 / 0.3 = 100 degrees a second, so 0.05 s takes off 5 degrees. Six
    // such steps, this one and the five below, bring the tilt to 0.
    m_Character.Process(0.05f);
    EXPECT_NEAR(m_Character.m_PropTilt, 25.0f, 1e-4f);
    Steps(5, 0.05f);
    EXPECT_NEAR(m_Character.m_PropTilt, 0.0f, 1e-3f);
    // Without time nothing moves.
    m_Character.SetHeldClumpTilt(10.0f, 0.5f);
    m_Character.Process(0.0f);
    EXPECT_NEAR(m_Character.m_PropTilt, 0.0f, 1e-3f);
}

TEST_F(CharacterFrameStepTest, ATossHoldsTheBallThenThrowsItStraightUpAndHushesTheCrowd)
{
    const struct
    {
        int32_t m_GameMode;
        int32_t m_CrowdAfter;
    } cases[] = {{2, 32}, {1, 255}};
    for (const auto& c : cases)
    {
        gc_GameState.SetGameMode(c.m_GameMode);
        // The sound manager is global and the first case leaves it at 32, so the level is set
        // again before each case.
        gc_Sound.SetAmbientCrowdLevel(-1); // the full crowd volume, 255
        // The ball is declared before the character, so it outlives the character that keeps a
        // pointer to it.
        CBall ball(false, false);
        CCountingChar character;
        character.HoldBall(&ball, 3);
        UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_TOSS);
        character.m_RotationOffset = 0.0f;
        const RwV3d direction = ball.m_Direction;
        // 0.15: inside the window; the ball sits in the ball hand.
        for (int32_t i = 0; i < 3; ++i)
            character.Process(0.05f);
        EXPECT_TRUE(ball.m_Visible);
        EXPECT_FALSE(ball.m_Flying);
        RwV3d hand;
        CAnimChar::GetBoneFramePos(&hand, character.GetAttachFrame(ATTACH_BALL_HAND));
        RwV3d offset;
        RwV3dSub(&offset, &ball.m_Position, &hand);
        // Compares the distance and not the offset itself, so the result does not depend on how
        // the hand is turned in this pose.
        EXPECT_NEAR(RwV3dLength(&offset), std::hypot(0.1f, 0.05f), 1e-3f);
        // Until the step that passes the window's end at 0.4.
        for (int32_t i = 0; i < 4; ++i)
            character.Process(0.05f);
        // Seven steps make 0.35, which is still inside the window. The eighth reaches 0.4 and lets
        // go.
        EXPECT_NE(ball.m_FlightState, BALL_THROWN);
        character.Process(0.05f);
        EXPECT_EQ(ball.m_FlightState, BALL_THROWN) << c.m_GameMode;
        // At an angle of 90 degrees the whole speed goes into y. That leaves no horizontal part
        // from which a direction could be taken, so the old one must stay as it was.
        EXPECT_FLOAT_EQ(ball.m_Angle, 90.0f);
        EXPECT_FLOAT_EQ(ball.m_Speed, FIGURE_TOSS_SPEED);
        EXPECT_NEAR(ball.m_Velocity.y, FIGURE_TOSS_SPEED, 1e-4f);
        EXPECT_NEAR(ball.m_Velocity.x, 0.0f, 1e-4f);
        EXPECT_EQ(ball.m_Direction.x, direction.x) << "a toss straight up sets no direction";
        EXPECT_EQ(ball.m_Direction.z, direction.z);
        EXPECT_EQ(gc_Sound.GetAmbientCrowdLevel(), c.m_CrowdAfter) << c.m_GameMode;
        character.Destroy();
    }
}

TEST_F(CharacterFrameStepTest, NothingIsHeldWhileReplaying)
{
    CBall ball(false, false);
    m_Character.HoldBall(&ball, 0);
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_TOSS);
    m_Character.m_Replaying = true;
    // Twelve steps make 0.6 s, well past the window's end at 0.4, so a throw would have happened
    // by now.
    Steps(12, 0.05f);
    EXPECT_FALSE(ball.m_Visible);
    EXPECT_EQ(ball.m_FlightState, BALL_AT_REST);
    // Without a ball the hand still holds, and nothing is thrown.
    m_Character.m_Replaying = false;
    // This also drops the pointer to the local ball, which goes out of scope before the fixture
    // destroys the character.
    m_Character.HoldBall(nullptr, 0);
    m_Character.SetAnim(SEQ_TOSS, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    Steps(12, 0.05f);
    EXPECT_EQ(ball.m_FlightState, BALL_AT_REST);
}

TEST_F(CharacterFrameStepTest, TheTriggerFiresOnceWhenTheTimeReachesIt)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.SetTriggerTime(0.3f);
    // The time is 0.25 here and 0.375 after the next step, the first one at or past 0.3. The
    // trigger sees that step's time and not the 0.3 it was set to.
    Steps(2, EIGHTH);
    EXPECT_EQ(m_Character.m_Triggers, 0);
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_Triggers, 1);
    EXPECT_EQ(m_Character.m_TriggerTimeSeen, 3.0f * EIGHTH);
    // Firing puts the trigger time back to -1, which is why the later steps do not fire it again.
    EXPECT_EQ(m_Character.m_TriggerTime, -1.0f);
    Steps(3, EIGHTH);
    EXPECT_EQ(m_Character.m_Triggers, 1);
}

TEST_F(CharacterFrameStepTest, BlendsFadeInOverTheirTimeAndAStepWithoutTimeChangesNoWeight)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    Steps(2, EIGHTH);
    m_Character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(m_Character.m_RingCount, 2);
    Steps(3, EIGHTH);
    EXPECT_EQ(m_Character.m_RingCount, 2);
    // Three steps of 0.125 out of 0.5 s give 0.375 / 0.5 = 0.75. The fourth brings the weight to
    // 1, and the old channel leaves the ring.
    EXPECT_EQ(Current().m_Weight, 0.75f);
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_RingCount, 1);
    EXPECT_FALSE(m_Character.m_Blending);

    // A blend time of 0: no change in a step without time, all in at the next.
    m_Character.Process(EIGHTH);
    const float stepRate = m_Character.m_StepRate;
    m_Character.SetAnim(SEQ_STROKE, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // Neither the step nor the blend has a length here, so there is no fraction to work out. The
    // weight stays at 0, both channels stay, and the step rate keeps its value from the last step
    // that had time.
    m_Character.Process(0.0f);
    EXPECT_EQ(m_Character.m_StepRate, stepRate);
    EXPECT_EQ(m_Character.m_RingCount, 2);
    EXPECT_EQ(Current().m_Weight, 0.0f);
    m_Character.Process(FRAME);
    EXPECT_EQ(m_Character.m_RingCount, 1);
    EXPECT_EQ(Current().m_Sequence, SEQ_STROKE);
    EXPECT_EQ(Current().m_Weight, 1.0f);
}

TEST_F(CharacterFrameStepTest, ResetChannelsDropsMixesAndRestartsWeights)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.SetAnim(SEQ_RUN, 0.2f, 1.0f, 1.0f, 0.0f, 0.0f);
    m_Character.AddAnim(SEQ_WALK, 0.5f);
    Steps(2, EIGHTH);
    m_Character.ResetChannels();
    // Walks the ring from its oldest channel. The live channels need not start at slot 0, so the
    // index has to wrap.
    for (int32_t k = 0; k < m_Character.m_RingCount; ++k)
    {
        const CAnimChannel& channel = m_Character.m_Channels[(m_Character.m_RingFirst + k) % 4];
        EXPECT_EQ(channel.m_SecondSequence, -1);
        EXPECT_EQ(channel.m_Weight, 0.0f);
        EXPECT_TRUE(channel.m_Active);
    }
    // The reset leaves the time alone: the start at 0.2 plus two steps is still there, so the pose
    // does not jump back to the beginning.
    EXPECT_EQ(Current().m_Time, 0.2f + 2.0f * EIGHTH);
}

TEST_F(CharacterFrameStepTest, TheFacePlaysOnTheHeadWhichFollowsTheBody)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_STROKE);
    ASSERT_TRUE(m_Character.SetFacialAnim(SEQ_FACE, 1.0f, 0.0f));
    m_Character.Process(EIGHTH);
    RpHAnimHierarchy* face = m_Character.m_pFacialHierarchy;
    RpHAnimHierarchy* skin = m_Character.m_pSkinHierarchy;
    const auto key = [](RpHAnimHierarchy* h, int32_t node)
    { return *static_cast<const RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(h, node)); };
    const RpHAnimStdKeyFrame head = key(face, 0);
    const RpHAnimStdKeyFrame bodyHead = key(skin, FigureBoneIndex(BONE_HEAD));
    // The head's rotation is taken over from the body unchanged, so the bytes must match and not
    // just come close.
    EXPECT_EQ(std::memcmp(&head.q, &bodyHead.q, sizeof head.q), 0);
    EXPECT_LT(std::fabs(key(face, 1).q.real), 0.9999f) << "the jaw moves";

    // At the end the callback decides: false keeps the time past the end.
    m_Character.m_FacialLoops = false;
    // With the step above this makes 0.5, the length of the face animation, so the end is met
    // exactly on the last step.
    Steps(3, EIGHTH);
    EXPECT_EQ(m_Character.m_FacialEnds, 1);
    EXPECT_EQ(m_Character.m_FacialEndSequence, SEQ_FACE);
    EXPECT_EQ(m_Character.m_FacialTime, 0.5f);
    m_Character.m_FacialLoops = true;
    m_Character.m_FacialSpeed = 3.0f;
    // At speed 3 a step adds 0.375 to the 0.5 kept from before.
    m_Character.Process(EIGHTH); // 0.875 wraps to 0.375
    EXPECT_EQ(m_Character.m_FacialEnds, 2);
    EXPECT_NEAR(m_Character.m_FacialTime, 0.375f, 1e-5f);
    // Backward: below 0 the duration is added back.
    m_Character.m_PlayMode = EAnimPlayMode::Backward;
    // The step takes off 0.25 x 3 = 0.75, which gives -0.375. Adding the duration of 0.5 once
    // brings it to 0.125.
    m_Character.Process(EIGHTH * 2.0f); // 0.375 - 0.75
    EXPECT_NEAR(m_Character.m_FacialTime, 0.125f, 1e-5f);

    // An animation without duration has nothing to loop: time 0.
    m_Character.m_PlayMode = EAnimPlayMode::Forward;
    const float duration = m_Character.m_pFacialAnimation->duration;
    m_Character.m_pFacialAnimation->duration = 0.0f;
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.m_FacialTime, 0.0f);
    // The duration was changed through the character's pointer, in the animation itself and not in
    // a copy, so it has to be put back.
    m_Character.m_pFacialAnimation->duration = duration;
}

TEST_F(CharacterFrameStepTest, SlidesSpreadOverTheirTimeUnlessTooLongOrTooShort)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.m_RootMotionSuppressed = true;
    RwV3d tooFar = {2.0f, 1.0f, 0.0f};
    // Without its height the vector is exactly 2 m long and is refused, so the limit itself is
    // already too far.
    m_Character.Slide(0.5f, &tooFar);
    EXPECT_EQ(tooFar.y, 0.0f) << "the caller's vector loses its height";
    EXPECT_EQ(m_Character.m_SlideTime, 0.0f);
    RwV3d offset = {0.0f, 3.0f, 1.9f};
    // The height is dropped before the length is measured. With it the vector would be about 3.6 m
    // long, but the 1.9 m that remain are accepted.
    m_Character.Slide(0.5f, &offset);
    EXPECT_EQ(m_Character.m_SlideTime, 0.5f);
    m_Character.Process(EIGHTH);
    EXPECT_NEAR(m_Character.GetPosition()->z, 1.9f / 4.0f, 1e-5f);
    EXPECT_EQ(m_Character.GetPosition()->y, 0.0f);
    Steps(3, EIGHTH);
    EXPECT_NEAR(m_Character.GetPosition()->z, 1.9f, 1e-5f);
    EXPECT_EQ(m_Character.m_SlideTime, 0.0f);
    // A slide without time gets 0.01 s, less than a frame: never applied.
    RwV3d quick = {1.0f, 0.0f, 0.0f};
    m_Character.Slide(0.0f, &quick);
    EXPECT_EQ(m_Character.m_SlideTime, 0.01f);
    m_Character.Process(EIGHTH);
    EXPECT_EQ(m_Character.GetPosition()->x, 0.0f);
}

TEST_F(CharacterFrameStepTest, RootMotionFollowsTheMotionVectorAndPacesTheLegs)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // Target and current rotation are set together, so no turn mixes into the step and the motion
    // goes straight along +x.
    m_Character.SetTargetRotation(90.0f, 0.0f);
    m_Character.SetCurrentRotation(90.0f);
    m_Character.SetMoveSpeed(4.0f);
    m_Character.Process(0.1f);
    // Facing +x at 4 m/s; one pass of 0.8 s covers a stride of 1.2 m.
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.4f, 1e-4f);
    EXPECT_NEAR(m_Character.GetPosition()->z, 0.0f, 1e-4f);
    // At 4 m/s a stride of 1.2 m is passed 3.33 times a second. Times 0.8 s a pass, that is a rate
    // of 2.67, or about 0.267 of channel time in this step.
    EXPECT_NEAR(Current().m_Time, 0.8f * 4.0f / FIGURE_STRIDE * 0.1f, 1e-4f);
    // The motion vector flag and the suppression flag are tried one at a time with the other in
    // its moving state, since either must be enough to keep x at 0.4.
    m_Character.m_ApplyMotionVector = false;
    m_Character.Process(0.1f);
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.4f, 1e-4f);
    m_Character.m_ApplyMotionVector = true;
    m_Character.m_RootMotionSuppressed = true;
    m_Character.Process(0.1f);
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.4f, 1e-4f);

    // A root-spline sequence without duration does not move.
    m_File.m_Sequences[SEQ_WALK]->m_Duration = 0.0f;
    // Root motion is allowed again, so that nothing but the missing duration can hold the figure
    // still.
    m_Character.m_RootMotionSuppressed = false;
    m_Character.SetAnim(SEQ_WALK, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    m_Character.Process(0.1f);
    m_Character.Process(0.1f);
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.4f, 1e-4f);
    m_File.m_Sequences[SEQ_WALK]->m_Duration = FIGURE_SEQUENCE_DURATIONS[SEQ_WALK];
}

TEST_F(CharacterFrameStepTest, ASplinePathIsFollowedToItsEnd)
{
    RpSpline* path = Spline({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    // 1.5 m beside the start: the figure stands on the path from the first step.
    m_Character.SetPosition(1.5f, 0.0f, 0.0f);
    m_Character.FollowSpline(path, 3.0f, 1);
    // The duration is the path's length over the speed: about 3 m at 3 m/s.
    EXPECT_NEAR(m_Character.m_SplineDuration, 1.0f, 1e-3f);
    m_Character.Process(FRAME);
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.0f, 1e-4f);
    // The first step already lands about a tenth of the way along the path, at 0.3 of 3 m.
    EXPECT_NEAR(m_Character.GetPosition()->z, 0.3f, 0.02f);
    // It turns along the path: first toward where it lands, then ahead.
    EXPECT_NEAR(m_Character.m_CurrentRotation, std::atan2(-1.5f, 0.3f) * 57.29578f, 0.5f);
    m_Character.Process(FRAME);
    EXPECT_NEAR(m_Character.m_CurrentRotation, 0.0f, 1e-3f);
    // The path takes about 1 s, or 60 frames. The count keeps the test from hanging if the path
    // should never end.
    for (int32_t i = 0; i < 60 && m_Character.m_pSpline; ++i)
        m_Character.Process(FRAME);
    EXPECT_EQ(m_Character.m_pSpline, nullptr);
    EXPECT_EQ(m_Character.m_EndedSplines, std::vector<RpSpline*>{path});

    // 0.5 m beside, the offset fades out along the path.
    m_Character.SetPosition(0.5f, 0.0f, 0.0f);
    m_Character.FollowSpline(path, 3.0f, 1);
    m_Character.Process(FRAME);
    // A tenth of the path is done, so a tenth of the offset is gone: 0.45 of the 0.5 m remains.
    // The start 1.5 m away was not faded like this but dropped in one step.
    EXPECT_NEAR(m_Character.GetPosition()->x, 0.5f * (1.0f - 0.1f), 1e-3f);

    // A path without length, or without speed, ends at once.
    RpSpline* still = path;
    m_Character.m_EndedSplines.clear();
    // The end is reported inside this call, before any further step. The earlier follow was still
    // under way, yet the list grows by one entry alone.
    m_Character.FollowSpline(still, 0.0f, 1);
    EXPECT_EQ(m_Character.m_pSpline, nullptr);
    EXPECT_EQ(m_Character.m_EndedSplines.size(), 1u);
    // Straight up: no horizontal length.
    RwV3d upright[4] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}};
    RpSpline* point = RpSplineCreate(4, rpSPLINETYPEOPENLOOPBSPLINE, upright);
    ASSERT_NE(point, nullptr);
    m_Character.FollowSpline(point, 2.0f, 1);
    EXPECT_EQ(m_Character.m_pSpline, nullptr);
    EXPECT_EQ(m_Character.m_EndedSplines.size(), 2u);
    // The character has already let go of this spline, so it can be destroyed while the character
    // lives on.
    RpSplineDestroy(point);
}

TEST_F(CharacterFrameStepTest, SetCurrentTimePlaysOneStepEitherWayWhileStopped)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.Stop();
    // One step covers the whole way from 0 to 0.625, so both events it passes, at 0.25 and 0.5,
    // must fire in it. Afterwards the character is stopped again.
    m_Character.SetCurrentTime(0.625f);
    EXPECT_EQ(m_Character.GetCurrentTime(), 0.625f);
    EXPECT_EQ(m_Character.m_Events, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(m_Character.m_Playing);
    EXPECT_EQ(m_Character.m_PlayMode, EAnimPlayMode::Stopped);
    m_Character.SetCurrentTime(0.125f);
    EXPECT_EQ(m_Character.GetCurrentTime(), 0.125f);
    EXPECT_EQ(m_Character.m_Events.size(), 2u) << "events fire forward only";
    // While playing it does nothing.
    m_Character.Play(EAnimPlayMode::Forward);
    m_Character.SetCurrentTime(0.5f);
    EXPECT_EQ(m_Character.GetCurrentTime(), 0.125f);
}

TEST_F(CharacterFrameStepTest, AStoppedCharacterKeepsItsPoseButStillTurns)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    m_Character.Process(EIGHTH);
    m_Character.Stop();
    const float time = Current().m_Time;
    m_Character.SetTargetRotation(45.0f, 0.0f);
    // At 720 degrees a second an eighth allows 90 degrees, so the turn of 45 is done in this one
    // step. The result is false because the animation did not advance.
    EXPECT_FALSE(m_Character.Process(EIGHTH));
    EXPECT_EQ(Current().m_Time, time);
    EXPECT_EQ(m_Character.m_CurrentRotation, 45.0f);
    // An empty ring ends the step at once, with its warning.
    CCapturedTrace trace;
    CAnimChar empty;
    // The file is set but no animation was started, so there is no current channel and the warning
    // names channel -1.
    empty.m_pCharFile = &m_File;
    EXPECT_FALSE(empty.Process(FRAME));
    EXPECT_NE(trace.Take().find("WARNING!!! ANIM CHAR: PROCESS. CHANNEL -1\n"), std::string::npos);
}
} // namespace
