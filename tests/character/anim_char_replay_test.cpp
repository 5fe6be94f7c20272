// Recording a character and playing its record back: snapshots, seeking,
// the command packets and damaged records.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/tennis_app.h"
#include "match/replay.h"
#include "match/replay_snapshot.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

// Tests record m_Character or fill its record by hand with Packet, then play it back on the same
// character or apply a decoded snapshot to a fresh one. Snapshots reads the record back, SetClock
// sets the time that stamps it, and ExpectSamePose compares the two results bone by bone.
class CharacterReplayTest : public CFigureTest
{
protected:
    void TearDown() override
    {
        // A member's destructor runs only after TearDown, so the character is destroyed by hand
        // here, before the base fixture takes down what it set up.
        m_Character.Destroy();
        CFigureTest::TearDown();
    }

    // Recorded snapshots carry this game time, so a test must set it before the Process call whose
    // snapshot it wants to find. The app must already exist: the pointer is used unchecked.
    static void SetClock(float seconds) { GetTennisApp()->m_GameTime = seconds; }

    // Every snapshot of the record, oldest first.
    static std::vector<CReplaySnapshot> Snapshots(const CReplay& replay)
    {
        std::vector<CReplaySnapshot> snapshots;
        int32_t position = replay.GetStart();
        CReplayPacket packet;
        // Each call fills the packet and returns the position of the next one, which feeds the
        // following call. A negative result ends the walk, and the packet of that last call is not
        // decoded.
        while ((position = replay.GetPacket(&packet, position)) >= 0)
        {
            CReplaySnapshot snapshot;
            // Packets that do not decode as a snapshot are left out, so the size of the result
            // counts snapshots, not packets.
            if (DecodeReplaySnapshot(packet, &snapshot))
                snapshots.push_back(snapshot);
        }
        return snapshots;
    }

    // The ASSERT on the node count returns from this helper only, which keeps the loop inside both
    // hierarchies; the calling test still runs on.
    static void ExpectSamePose(RpHAnimHierarchy* a, RpHAnimHierarchy* b)
    {
        ASSERT_EQ(a->numNodes, b->numNodes);
        for (int32_t node = 0; node < a->numNodes; ++node)
        {
            const auto* ka = static_cast<const RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(a, node));
            const auto* kb = static_cast<const RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(b, node));
            // For unit quaternions the dot product is the cosine of half the angle between them,
            // and its sign is dropped because q and -q turn alike. A tolerance of 1e-4 allows a
            // cosine of 0.9999, a half angle of about 0.81 degrees, so some 1.6 degrees of
            // rotation.
            const float dot = RtQuatDotProduct(&ka->q, &kb->q);
            EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << "node " << node;
            EXPECT_NEAR(ka->t.y, kb->t.y, 1e-5f) << "node " << node;
        }
    }

    // A replay packet of `size` bytes at `time` with the payload words.
    static CReplayPacket Packet(EReplayPacket id, int16_t size, float time,
                                std::initializer_list<float> floats)
    {
        CReplayPacket packet = {};
        // The size is taken as given, not counted from the floats, so a caller can reserve a word
        // and write an integer into it afterwards, as the Play packet further down does.
        packet.m_Header.m_Size = size;
        packet.m_Header.m_Time = time;
        packet.m_Header.m_Id = static_cast<int32_t>(id);
        int32_t offset = REPLAY_HEADER_SIZE;
        for (float value : floats)
        {
            PutPacketFloat(&packet, offset, value);
            offset += 4;
        }
        return packet;
    }

    CAnimChar m_Character;
};

// The state is filled with values that differ from one another, so a field restored from the wrong
// place shows up. One recorded step yields one snapshot, and that is applied to a character with
// another model and an empty ring.
TEST_F(CharacterReplayTest, ASnapshotRestoresTheWholeStateOnAFreshCharacter)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.SetAnim(SEQ_RUN, 0.1f, 1.5f, 0.5f, 0.0f, 0.0f);
    // AddAnim mixes into the current channel, here the run's. After the next SetAnim the walk
    // would land in the stroke's channel instead.
    m_Character.AddAnim(SEQ_WALK, 0.25f);
    m_Character.SetAnim(SEQ_STROKE, 0.2f, 1.0f, 1.0f, 0.0f, 0.0f);
    m_Character.m_Channels[m_Character.GetCurrentChannel()].m_RootYaw = 20.0f;
    m_Character.SetPosition(1.0f, 0.0f, -2.0f);
    m_Character.SetRotationOffset(180.0f);
    m_Character.SetCurrentRotation(30.0f);
    m_Character.SetTargetRotation(60.0f, 0.5f);
    m_Character.m_TargetMoveSpeed = 2.5f;
    m_Character.m_PropTilt = 12.0f;
    m_Character.m_LookMode = 4;
    m_Character.m_LookTargetSet = true;
    m_Character.SetFacialAnim(SEQ_FACE, 1.5f, 0.1f);
    SetClock(7.0f);
    m_Character.StartRecording(0);
    EXPECT_EQ(m_Character.GetReplay()->GetSize(), REPLAY_DEFAULT_CHARACTER_SIZE);
    // The step moves the character first and records afterwards: the snapshot's channel times
    // equal those the character has once Process returns.
    m_Character.Process(FRAME);
    const std::vector<CReplaySnapshot> snapshots = Snapshots(*m_Character.GetReplay());
    ASSERT_EQ(snapshots.size(), 1u);

    CCountingChar fresh;
    // Sequence -1 opens no channel, so whatever the ring holds after the next call came from the
    // snapshot.
    UseFigure(&fresh, FIGURE_CHAR_SECOND, -1);
    fresh.ApplyReplayPacket(snapshots[0]);
    EXPECT_EQ(fresh.m_RingFirst, m_Character.m_RingFirst);
    EXPECT_EQ(fresh.m_RingCount, 3);
    // Slots are compared by index, not by ring order, and the fourth slot is included although
    // only three channels are open.
    for (int32_t i = 0; i < ANIMCHAR_NUM_CHANNELS; ++i)
    {
        const CAnimChannel& a = m_Character.m_Channels[i];
        const CAnimChannel& b = fresh.m_Channels[i];
        EXPECT_EQ(b.m_Sequence, a.m_Sequence) << i;
        EXPECT_EQ(b.m_SecondSequence, a.m_SecondSequence) << i;
        EXPECT_EQ(b.m_MixRatio, a.m_MixRatio) << i;
        EXPECT_EQ(b.m_Time, a.m_Time) << i;
        EXPECT_EQ(b.m_PreviousTime, a.m_PreviousTime) << i;
        EXPECT_EQ(b.m_Weight, a.m_Weight) << i;
        EXPECT_EQ(b.m_Speed, a.m_Speed) << i;
        EXPECT_EQ(b.m_RootYaw, a.m_RootYaw) << i;
        EXPECT_EQ(b.m_Frozen, a.m_Frozen) << i;
        EXPECT_EQ(b.m_Active, a.m_Active) << i;
    }
    EXPECT_EQ(fresh.GetPosition()->z, -2.0f);
    EXPECT_EQ(fresh.m_RotationOffset, 180.0f);
    // The recorded step may already have turned the character from 30 towards 60, so this is
    // compared with the recorder and not with a literal.
    EXPECT_EQ(fresh.m_CurrentRotation, m_Character.m_CurrentRotation);
    EXPECT_EQ(fresh.m_TargetRotation, 60.0f);
    // Direction and move speed come back from the targets: 60 is the target rotation, not the
    // current one that started at 30, and 2.5 was set as m_TargetMoveSpeed.
    EXPECT_EQ(fresh.m_Direction, 60.0f);
    EXPECT_EQ(fresh.m_MoveSpeed, 2.5f);
    EXPECT_EQ(fresh.m_PropTilt, 12.0f);
    EXPECT_EQ(fresh.m_LookMode, 4);
    EXPECT_TRUE(fresh.m_LookTargetSet);
    EXPECT_EQ(fresh.m_FacialSequence, SEQ_FACE);
    EXPECT_EQ(fresh.m_FacialSpeed, 1.5f);
    EXPECT_EQ(fresh.m_FacialTime, m_Character.m_FacialTime);
    EXPECT_TRUE(fresh.m_Playing);
    EXPECT_EQ(fresh.m_PlayMode, EAnimPlayMode::Forward);
    // One step of both without time gives the same pose.
    m_Character.Stop();
    fresh.Stop();
    m_Character.Play(EAnimPlayMode::Forward);
    fresh.Play(EAnimPlayMode::Forward);
    m_Character.Process(0.0f);
    fresh.Process(0.0f);
    ExpectSamePose(fresh.m_pSkinHierarchy, m_Character.m_pSkinHierarchy);
    fresh.Destroy();
}

TEST_F(CharacterReplayTest, AStoppedSnapshotPosesOnceWithoutTimeOrCallbacks)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.Process(0.2f);
    m_Character.SetTriggerTime(0.1f); // passed already: a step would fire it
    m_Character.Stop();
    m_Character.StartRecording(4096);
    // Called directly, because a Process call would be a step and this test wants the stopped
    // state exactly as it stands.
    m_Character.RecordSnapshot();
    const std::vector<CReplaySnapshot> snapshots = Snapshots(*m_Character.GetReplay());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].m_PlayMode, 0);

    CCountingChar fresh;
    UseFigure(&fresh, FIGURE_CHAR_FIRST, SEQ_RUN);
    // The snapshot puts the sequence at 0.2, beyond this trigger at 0.0. If applying it counted as
    // a normal step, the trigger would fire and m_Triggers would not stay 0.
    fresh.SetTriggerTime(0.0f);
    fresh.ApplyReplayPacket(snapshots[0]);
    EXPECT_FALSE(fresh.m_Playing);
    EXPECT_EQ(fresh.m_PlayMode, EAnimPlayMode::Stopped);
    EXPECT_EQ(fresh.m_Triggers, 0);
    // The comparison is exact: posing the stopped character must not add any time to the recorded
    // 0.2.
    EXPECT_EQ(fresh.GetCurrentTime(), 0.2f);
    ExpectSamePose(fresh.m_pSkinHierarchy, m_Character.m_pSkinHierarchy);
    fresh.Destroy();
}

TEST_F(CharacterReplayTest, SeekingPlaysForwardFromTheLastSnapshotBefore)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    m_Character.StartRecording(REPLAY_CHARACTER_SIZE);
    std::vector<float> times;
    for (int32_t i = 0; i < 10; ++i)
    {
        // Step i is stamped 10.0 + 0.1 * i, and times[i] keeps the sequence time after that step.
        // Snapshot 5 therefore has stamp 10.5 and sequence time times[5].
        SetClock(10.0f + 0.1f * static_cast<float>(i));
        m_Character.Process(0.1f);
        times.push_back(m_Character.GetCurrentTime());
    }
    m_Character.RecordEndOfReplay();
    m_Character.BeginReplay();
    EXPECT_FALSE(m_Character.m_Recording);
    EXPECT_TRUE(m_Character.m_Replaying);
    EXPECT_FALSE(m_Character.m_Playing);
    EXPECT_FLOAT_EQ(m_Character.GetFirstSnapshotTime(), 10.0f);
    EXPECT_NE(m_Character.GetReplay()->GetCursor(), m_Character.GetReplay()->GetStart());

    m_Character.SeekReplay(10.55f);
    EXPECT_FLOAT_EQ(m_Character.m_ReplayClock, 10.55f);
    // The snapshot of 10.5, played on by 0.05 s.
    EXPECT_NEAR(m_Character.GetCurrentTime(), times[5] + 0.05f, 1e-4f);
    // The clock goes from 10.55 to 10.65 and crosses the snapshot of 10.6, number 6. The character
    // takes over its state and plays on for the remaining 0.05 s.
    EXPECT_TRUE(m_Character.ProcessReplay(0.1f));
    EXPECT_NEAR(m_Character.GetCurrentTime(), times[6] + 0.05f, 1e-4f);
    // Past the last packet the record has run out.
    EXPECT_FALSE(m_Character.ProcessReplay(1.0f));
    // Nothing is recorded meanwhile; recording resumes after the replay.
    const int32_t end = m_Character.GetReplay()->GetEnd();
    // The end mark is a packet of a header without payload, so dropping it moves the end back by
    // exactly REPLAY_HEADER_SIZE.
    m_Character.GetReplay()->DropEndOfReplay();
    EXPECT_EQ(m_Character.GetReplay()->GetEnd(), end - REPLAY_HEADER_SIZE);
    m_Character.RestartRecording();
    EXPECT_TRUE(m_Character.m_Recording);
    EXPECT_FALSE(m_Character.m_Replaying);
    EXPECT_EQ(m_Character.GetReplay()->GetSize(), REPLAY_CHARACTER_SIZE);

    // Before the first snapshot: from the ring's start with clock 0.
    m_Character.BeginReplay();
    m_Character.SeekReplay(5.0f);
    // From clock 0 the seek runs to 5.0, still short of the first snapshot at 10.0. No packet is
    // met, so the cursor stays at the start.
    EXPECT_EQ(m_Character.GetReplay()->GetCursor(), m_Character.GetReplay()->GetStart());
    EXPECT_FLOAT_EQ(m_Character.m_ReplayClock, 5.0f);
}

TEST_F(CharacterReplayTest, NothingIsRecordedWhileRecordingIsDisabledOrOff)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    SetClock(3.0f);
    EXPECT_FLOAT_EQ(m_Character.GetFirstSnapshotTime(), 3.0f) << "no record: the clock";
    // Without a record this does nothing, and it must not create one either.
    m_Character.RecordEndOfReplay();
    EXPECT_EQ(m_Character.GetReplay(), nullptr);
    m_Character.StartRecording(4096);
    // The switch belongs to CReplay as a whole, not to this character's record. It has to be
    // turned on again below, or later tests in the same process would record nothing.
    CReplay::DisableRecording();
    m_Character.Process(FRAME);
    m_Character.RecordEndOfReplay();
    EXPECT_TRUE(m_Character.GetReplay()->IsEmpty());
    CReplay::EnableRecording();
    EXPECT_FLOAT_EQ(m_Character.GetFirstSnapshotTime(), 3.0f) << "no snapshot: the clock";
    // A stopped character records one more step, then nothing.
    m_Character.Stop();
    // Two steps follow the Stop but one snapshot is expected: the first step records the stopped
    // state, the second adds nothing.
    m_Character.Process(FRAME);
    m_Character.Process(FRAME);
    EXPECT_EQ(Snapshots(*m_Character.GetReplay()).size(), 1u);
}

// Each case puts a single packet into an emptied record and plays it on the same character. The
// cases build on one another, so their order matters, and the checks after the loop read the sum
// of their effects.
TEST_F(CharacterReplayTest, CommandPacketsArePlayedBackWhenMet)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_WAVE);
    m_Character.StartRecording(4096);
    m_Character.BeginReplay();
    CReplay& replay = *m_Character.GetReplay();
    CAnimChar& c = m_Character;
    // The current channel is looked up again at each call, since a played SetAnim may have moved
    // it to another slot.
    const auto channel = [&c]() -> CAnimChannel& { return c.m_Channels[c.GetCurrentChannel()]; };
    // Sizes are the 12 byte header plus 4 bytes a word: SetPosition has 12 + 3 * 4 = 24, SetAnim
    // 12 + 6 * 4 = 36. Where a row has both an integer and floats, its first float only holds the
    // place of the integer.
    const struct
    {
        EReplayPacket m_Id;
        int16_t m_Size;
        std::vector<float> m_Payload; // floats; sequences and modes as set below
        int32_t m_Int;                // the first payload word as an integer, -1 none
    } cases[] = {
        {EReplayPacket::Play, 16, {}, 2},
        {EReplayPacket::Stop, 12, {}, -1},
        {EReplayPacket::Play, 16, {}, 1},
        {EReplayPacket::SetPosition, 24, {1.0f, 2.0f, 3.0f}, -1},
        {EReplayPacket::RotationOffset, 16, {45.0f}, -1},
        {EReplayPacket::SetDirection, 16, {90.0f}, -1},
        {EReplayPacket::SetTargetRotation, 16, {120.0f}, -1},
        {EReplayPacket::SetTargetSpeed, 16, {3.0f}, -1},
        {EReplayPacket::SetAnim, 36, {0.0f, 0.1f, 2.0f, 0.3f, 0.0f, 0.0f}, SEQ_RUN},
        {EReplayPacket::ReplaceAnim, 16, {}, SEQ_STROKE},
        {EReplayPacket::AddAnim, 20, {0.0f, 0.4f}, SEQ_WALK},
        {EReplayPacket::SetSkelBlendRatio, 16, {0.6f}, -1},
        {EReplayPacket::SetSpeed, 16, {1.5f}, -1},
        {EReplayPacket::SetStaticBlend, 12, {}, -1},
        {EReplayPacket::Slide, 28, {0.5f, 1.0f, 5.0f, 0.0f}, -1},
        {EReplayPacket::SetAnim, 16, {0.0f}, SEQ_TOSS}, // too short: skipped
    };
    for (const auto& k : cases)
    {
        replay.Reset();
        CReplayPacket packet = {};
        packet.m_Header.m_Size = k.m_Size;
        packet.m_Header.m_Time = 1.0f;
        packet.m_Header.m_Id = static_cast<int32_t>(k.m_Id);
        int32_t offset = REPLAY_HEADER_SIZE;
        for (float value : k.m_Payload)
        {
            PutPacketFloat(&packet, offset, value);
            offset += 4;
        }
        // Written after the floats because it replaces the first payload word; the other way round
        // the 0.0 placeholder would overwrite the sequence number.
        if (k.m_Int >= 0)
            PutPacketInt(&packet, REPLAY_HEADER_SIZE, k.m_Int);
        ASSERT_TRUE(replay.AddPacket(&packet.m_Header));
        replay.SetCursor(replay.GetStart());
        // The clock is set to the packet's own time, so a step of 0.0 is enough to meet it.
        m_Character.m_ReplayClock = 1.0f;
        EXPECT_FALSE(m_Character.ProcessReplay(0.0f)) << "one packet, then the end";
    }
    // The end state shows every command's mark.
    EXPECT_TRUE(c.m_Playing);
    EXPECT_EQ(c.m_PlayMode, EAnimPlayMode::Forward);
    EXPECT_EQ(c.GetPosition()->y, 2.0f);
    EXPECT_EQ(c.m_RotationOffset, 45.0f);
    // SetDirection left 90, and the later SetTargetRotation moved the direction along to 120.
    // Swapping the two rows would change the next check.
    EXPECT_EQ(c.m_TargetRotation, 120.0f);
    EXPECT_EQ(c.m_Direction, 120.0f);
    // One SetTargetSpeed packet sets the current speed along with the target, with no ramp between
    // them.
    EXPECT_EQ(c.m_MoveSpeed, 3.0f);
    EXPECT_EQ(c.m_TargetMoveSpeed, 3.0f);
    // SetAnim opened the run, ReplaceAnim put the stroke in its place, and AddAnim then mixed in
    // the walk. The walk has to come last, as ReplaceAnim clears the second sequence.
    EXPECT_EQ(channel().m_Sequence, SEQ_STROKE);
    EXPECT_EQ(channel().m_SecondSequence, SEQ_WALK);
    EXPECT_EQ(channel().m_MixRatio, 0.6f);
    EXPECT_FLOAT_EQ(channel().m_Speed, 1.5f);
    EXPECT_TRUE(channel().m_Frozen);
    EXPECT_EQ(c.m_RingCount, 1);
    // The slide's payload is the time 0.5 followed by x, y and z. The y of 5.0 comes out as 0, so
    // a slide does not change the height.
    EXPECT_EQ(c.m_SlideTime, 0.5f);
    EXPECT_EQ(c.m_SlideOffset.x, 1.0f);
    EXPECT_EQ(c.m_SlideOffset.y, 0.0f);
    EXPECT_EQ(c.m_LastSequence, SEQ_RUN) << "the short SetAnim was skipped";
}

TEST_F(CharacterReplayTest, PacketsBetweenStepsKeepTheCharacterMovingOnItsOwn)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    m_Character.StartRecording(4096);
    m_Character.BeginReplay();
    CReplay& replay = *m_Character.GetReplay();
    CReplayPacket play = Packet(EReplayPacket::Play, 16, 2.0f, {});
    // The play mode is an integer, which Packet cannot write since it takes floats; 1 is Forward.
    PutPacketInt(&play, REPLAY_HEADER_SIZE, 1);
    CReplayPacket stop = Packet(EReplayPacket::Stop, 12, 2.5f, {});
    ASSERT_TRUE(replay.AddPacket(&play.m_Header));
    ASSERT_TRUE(replay.AddPacket(&stop.m_Header));
    m_Character.SeekReplay(2.0f);
    EXPECT_TRUE(m_Character.m_Playing);
    const float start = m_Character.GetCurrentTime();
    // Between the packets the character plays by its own steps.
    EXPECT_TRUE(m_Character.ProcessReplay(0.25f));
    EXPECT_NEAR(m_Character.GetCurrentTime(), start + 0.25f, 1e-5f);
    // The clock runs from 2.25 to 2.75 and meets the Stop at 2.5. Only the first 0.25 s moves the
    // sequence, which gives start + 0.5 in total, and the record ends there.
    EXPECT_FALSE(m_Character.ProcessReplay(0.5f));
    EXPECT_FALSE(m_Character.m_Playing);
    EXPECT_NEAR(m_Character.GetCurrentTime(), start + 0.5f, 1e-5f);
}

TEST_F(CharacterReplayTest, ADamagedSnapshotIsHeldToTheRing)
{
    UseFigure(&m_Character, FIGURE_CHAR_FIRST, SEQ_RUN);
    CReplaySnapshot snapshot = {};
    // The first slot is wrapped into the ring and the count limited to its four channels: 7
    // becomes 3 and 9 becomes 4. The current channel is then slot (3 + 4 - 1) % 4 = 2.
    snapshot.m_RingFirst = 7;
    snapshot.m_RingCount = 9;
    snapshot.m_PlayMode = 1;
    snapshot.m_FacialSequence = 1234;
    // Indexed by slot. Only slot 2 holds a sequence the file has, and it is the one that ends up
    // current.
    const int32_t sequences[ANIMCHAR_NUM_CHANNELS] = {-5, 99, SEQ_RUN, 100000};
    for (int32_t i = 0; i < ANIMCHAR_NUM_CHANNELS; ++i)
    {
        snapshot.m_Channels[i].m_Sequence = sequences[i];
        snapshot.m_Channels[i].m_SecondSequence = i == 1 ? 77 : -1;
        snapshot.m_Channels[i].m_RangeEnd = 1.0f;
        snapshot.m_Channels[i].m_Weight = 0.5f;
        snapshot.m_Channels[i].m_BlendTime = 0.5f;
        snapshot.m_Channels[i].m_Speed = 1.0f;
    }
    m_Character.ApplyReplayPacket(snapshot);
    EXPECT_EQ(m_Character.m_RingFirst, 3);
    EXPECT_EQ(m_Character.m_RingCount, 4);
    // The current channel is record 2, the one valid sequence; the others
    // play on without a record.
    EXPECT_EQ(m_Character.GetSequenceData(), m_File.m_Sequences[SEQ_RUN].get());
    // Twenty steps of 0.1 make 2.0 s, well past the blend time of 0.5 s, so the fades over
    // channels without a sequence run to their end too.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_TRUE(m_Character.Process(0.1f));
    // -1 wraps to slot 3 instead of being clamped to 0, while a negative count becomes an empty
    // ring. Process then has nothing to play and returns false, although the play mode is still 1.
    snapshot.m_RingFirst = -1;
    snapshot.m_RingCount = -3;
    m_Character.ApplyReplayPacket(snapshot);
    EXPECT_EQ(m_Character.m_RingFirst, 3);
    EXPECT_EQ(m_Character.m_RingCount, 0);
    EXPECT_FALSE(m_Character.Process(0.1f));
}
} // namespace
