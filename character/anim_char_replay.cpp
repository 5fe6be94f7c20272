// Recording a character for replays (one snapshot of its whole animation
// state per step) and playing the record back in step with the replay clock.
#include "character/anim_char.h"

#include <algorithm>

#include "core/trace.h"
#include "app/tennis_app.h"
#include "match/replay.h"
#include "match/replay_snapshot.h"

namespace
{
// Keeps a character's replay as time-stamped packets in m_pReplay: full snapshots of the animation
// state, with single commands between them. ProcessReplay() drives playback: it reads at the
// record's cursor, lets Process() animate up to each packet's time and then applies the packet, so
// motion between packets is computed again rather than stored. SeekReplay() jumps by going back to
// a snapshot and playing forward from there. StartRecording() creates the record that the other
// methods test for, and m_ReplayClock carries the playback time from one call to the next.
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;

// The bytes each command packet the playback applies must hold.
struct CReplayCommandSize
{
    EReplayPacket m_Id;
    // Counts the whole packet, header included: the command's own values begin at byte 12, so a
    // command without values has size 12.
    int32_t m_Size;
};

// Must agree with the offsets read in ApplyReplayCommand(). SetAnim, for example, reads six 4-byte
// values from byte 12 on, the last at byte 32, which gives 12 + 6 * 4 = 36.
constexpr CReplayCommandSize REPLAY_COMMAND_SIZES[] = {
    {.m_Id = EReplayPacket::Stop, .m_Size = 12},
    {.m_Id = EReplayPacket::Play, .m_Size = 16},
    {.m_Id = EReplayPacket::SetPosition, .m_Size = 24},
    {.m_Id = EReplayPacket::RotationOffset, .m_Size = 16},
    {.m_Id = EReplayPacket::SetDirection, .m_Size = 16},
    {.m_Id = EReplayPacket::SetTargetRotation, .m_Size = 16},
    {.m_Id = EReplayPacket::SetTargetSpeed, .m_Size = 16},
    {.m_Id = EReplayPacket::SetAnim, .m_Size = 36},
    {.m_Id = EReplayPacket::ReplaceAnim, .m_Size = 16},
    {.m_Id = EReplayPacket::AddAnim, .m_Size = 20},
    {.m_Id = EReplayPacket::SetSkelBlendRatio, .m_Size = 16},
    {.m_Id = EReplayPacket::SetSpeed, .m_Size = 16},
    {.m_Id = EReplayPacket::SetStaticBlend, .m_Size = 12},
    {.m_Id = EReplayPacket::Slide, .m_Size = 28},
};

// The size a command packet of `id` must have; 0 for ids the characters do
// not play back.
int32_t CommandSize(int32_t id)
{
    for (const CReplayCommandSize& entry : REPLAY_COMMAND_SIZES)
    {
        if (static_cast<int32_t>(entry.m_Id) == id)
            return entry.m_Size;
    }
    return 0;
}
} // namespace

// Switches the character from playback to recording. An existing record is kept and appended to,
// so `size` counts only on the call that creates it; 0 selects the default size.
void CAnimChar::StartRecording(int32_t size)
{
    m_Recording = true;
    m_Replaying = false;
    if (!m_pReplay)
        m_pReplay = std::make_unique<CReplay>(size == 0 ? REPLAY_DEFAULT_CHARACTER_SIZE : size);
}

// Copies the state by value into a snapshot and appends it as one packet. A field added here must
// also be restored in ApplyReplayPacket(), or playback will keep whatever value the character had
// before.
void CAnimChar::RecordSnapshot()
{
    if (!m_pReplay)
        return;
    CReplaySnapshot snapshot = {};
    for (int32_t i = 0; i < ANIMCHAR_NUM_CHANNELS; ++i)
    {
        const CAnimChannel& channel = m_Channels[i];
        // m_Active is not stored, because it follows from the ring's first index and count;
        // ApplyReplayPacket() sets it again from those.
        snapshot.m_Channels[i] = {
            .m_Sequence = channel.m_Sequence,
            .m_SecondSequence = channel.m_SecondSequence,
            .m_MixRatio = channel.m_MixRatio,
            .m_RangeStart = channel.m_RangeStart,
            .m_RangeEnd = channel.m_RangeEnd,
            .m_Time = channel.m_Time,
            .m_PreviousTime = channel.m_PreviousTime,
            .m_Frozen = static_cast<uint8_t>(channel.m_Frozen ? 1 : 0),
            .m_Weight = channel.m_Weight,
            .m_BlendTime = channel.m_BlendTime,
            .m_Speed = channel.m_Speed,
            .m_RootYaw = channel.m_RootYaw,
        };
    }
    snapshot.m_RingFirst = m_RingFirst;
    snapshot.m_RingCount = m_RingCount;
    snapshot.m_Position = m_Position;
    snapshot.m_RotationOffset = m_RotationOffset;
    snapshot.m_TargetRotation = m_TargetRotation;
    snapshot.m_CurrentRotation = m_CurrentRotation;
    snapshot.m_Direction = m_Direction;
    snapshot.m_TargetSpeed = m_TargetMoveSpeed;
    snapshot.m_PropTilt = m_PropTilt;
    snapshot.m_LookMode = m_LookMode;
    snapshot.m_LookTargetSet = m_LookTargetSet ? 1 : 0;
    snapshot.m_PlayMode = static_cast<int32_t>(m_PlayMode);
    snapshot.m_FacialSequence = m_FacialSequence;
    snapshot.m_FacialSpeed = m_FacialSpeed;
    snapshot.m_FacialTime = m_FacialTime;
    CReplayPacket packet;
    // The time given here is only a filler: the packet gets its real time from StampPacketTime()
    // just below, before it is added.
    EncodeReplaySnapshot(snapshot, 0.0f, &packet);
    CReplay::StampPacketTime(&packet.m_Header);
    m_pReplay->AddPacket(&packet.m_Header);
}

// Appends a packet that is only a header. It has no entry in REPLAY_COMMAND_SIZES, so
// ApplyReplayCommand() passes over it without effect.
void CAnimChar::RecordEndOfReplay()
{
    if (!m_Recording || !m_pReplay)
        return;
    CReplayPacket packet = {};
    packet.m_Header.m_Size = REPLAY_HEADER_SIZE;
    packet.m_Header.m_Id = static_cast<int32_t>(EReplayPacket::EndOfReplay);
    CReplay::StampPacketTime(&packet.m_Header);
    m_pReplay->AddPacket(&packet.m_Header);
}

// Only changes the mode and stops the animation; the cursor and the clock stay as they are until
// SeekReplay() or GetFirstSnapshotTime() sets them.
void CAnimChar::BeginReplay()
{
    m_Recording = false;
    m_Replaying = true;
    Stop();
}

// Besides returning a time this moves the cursor to the position the search reports in `after`.
// Without a record, or without a snapshot in it, the current game time is returned.
float CAnimChar::GetFirstSnapshotTime()
{
    float time = 0.0f;
    int32_t after = 0;
    if (!m_pReplay)
        return GetTennisApp()->GetGameTime();
    const int32_t found =
        m_pReplay->FindFirstPacket(static_cast<int32_t>(EReplayPacket::Dump), &time, &after);
    m_pReplay->SetCursor(after);
    return found >= 0 ? time : GetTennisApp()->GetGameTime();
}

// Snapshots are the only packets that hold the full state, so a jump starts at the last one found
// for `time` and plays the rest. With a snapshot at 4.98 and a wanted time of 5.00, the clock is
// put to 4.98 and ProcessReplay() runs for 0.02 s.
void CAnimChar::SeekReplay(float time)
{
    m_ReplayClock = time;
    if (!m_pReplay)
        return;
    float snapshotTime = 0.0f;
    const int32_t snapshot =
        m_pReplay->FindLastPacket(static_cast<int32_t>(EReplayPacket::Dump), time, &snapshotTime);
    m_pReplay->SetCursor(snapshot >= 0 ? snapshot : m_pReplay->GetStart());
    // Has to go back to the snapshot's time, since ProcessReplay() adds its step to this clock;
    // left at `time`, the difference would be counted twice.
    m_ReplayClock = snapshotTime;
    ProcessReplay(time - snapshotTime);
}

// Plays every packet due within the step, splitting the step at their times. With the clock at
// 1.00, dt 0.05 and packets at 1.02 and 1.10, it processes 0.02 s, applies the first packet,
// processes the other 0.03 s and returns true. False means there is no record or no further packet
// to read.
bool CAnimChar::ProcessReplay(float dt)
{
    if (!m_pReplay)
        return false;
    float last = m_ReplayClock;
    m_ReplayClock += dt;
    for (;;)
    {
        CReplayPacket packet = {};
        const int32_t next = m_pReplay->GetPacket(&packet, m_pReplay->GetCursor());
        if (next < 0)
            return false;
        // This packet belongs to a later step. The cursor is left in front of it, so the next call
        // reads it again.
        if (packet.m_Header.m_Time > m_ReplayClock)
        {
            if (last < m_ReplayClock)
                Process(m_ReplayClock - last);
            return true;
        }
        m_pReplay->SetCursor(next);
        // The time up to the packet runs with the old state; applying the packet first would let
        // its change act too early.
        Process(packet.m_Header.m_Time - last);
        last = packet.m_Header.m_Time;
        CReplaySnapshot snapshot;
        // A packet that decodes as a snapshot replaces the whole state; any other is tried as a
        // command.
        if (DecodeReplaySnapshot(packet, &snapshot))
            ApplyReplayPacket(snapshot);
        else
            ApplyReplayCommand(packet);
    }
}

void CAnimChar::ApplyReplayCommand(const CReplayPacket& packet)
{
    const int32_t id = packet.m_Header.m_Id;
    const int32_t size = CommandSize(id);
    // Drops unknown ids and packets too short for the values read below, so no case reads past the
    // packet's stated size.
    if (size == 0 || packet.m_Header.m_Size < size)
        return;
    switch (static_cast<EReplayPacket>(id))
    {
    case EReplayPacket::Stop:
        Stop();
        break;
    case EReplayPacket::Play:
        Play(static_cast<EAnimPlayMode>(GetPacketInt(packet, 12)));
        break;
    case EReplayPacket::SetPosition:
        m_Position = {GetPacketFloat(packet, 12), GetPacketFloat(packet, 16), GetPacketFloat(packet, 20)};
        UpdatePosition();
        break;
    case EReplayPacket::RotationOffset:
        m_RotationOffset = GetPacketFloat(packet, 12);
        break;
    case EReplayPacket::SetDirection:
        SetDirection(GetPacketFloat(packet, 12));
        break;
    case EReplayPacket::SetTargetRotation:
        SetTargetRotation(GetPacketFloat(packet, 12), 0.0f);
        break;
    case EReplayPacket::SetTargetSpeed:
        SetMoveSpeed(GetPacketFloat(packet, 12));
        break;
    case EReplayPacket::SetAnim:
        SetAnim(GetPacketInt(packet, 12), GetPacketFloat(packet, 16), GetPacketFloat(packet, 20),
                GetPacketFloat(packet, 24), GetPacketFloat(packet, 28), GetPacketFloat(packet, 32));
        break;
    case EReplayPacket::ReplaceAnim:
        ReplaceAnim(GetPacketInt(packet, 12));
        break;
    case EReplayPacket::AddAnim:
        AddAnim(GetPacketInt(packet, 12), GetPacketFloat(packet, 16));
        break;
    case EReplayPacket::SetSkelBlendRatio:
        SetSkelBlendRatio(GetPacketFloat(packet, 12));
        break;
    case EReplayPacket::SetSpeed:
        SetSpeed(GetPacketFloat(packet, 12));
        break;
    case EReplayPacket::SetStaticBlend:
        SetStaticBlend();
        break;
    case EReplayPacket::Slide:
    {
        RwV3d offset = {GetPacketFloat(packet, 16), GetPacketFloat(packet, 20), GetPacketFloat(packet, 24)};
        Slide(GetPacketFloat(packet, 12), &offset);
        break;
    }
    default:
        break;
    }
}

// Restores a snapshot in dependent steps: the ring and its channels first, then the placement, and
// last the play state, which needs both.
void CAnimChar::ApplyReplayPacket(const CReplaySnapshot& snapshot)
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::ApplyReplayPacket() Entered\n");
    // Wraps the index into the channel array; the mask works as a remainder only while
    // ANIMCHAR_NUM_CHANNELS is a power of two.
    m_RingFirst = snapshot.m_RingFirst & (ANIMCHAR_NUM_CHANNELS - 1);
    m_RingCount = std::clamp(snapshot.m_RingCount, 0, ANIMCHAR_NUM_CHANNELS);
    for (int32_t i = 0; i < ANIMCHAR_NUM_CHANNELS; ++i)
    {
        const CReplayChannelRecord& from = snapshot.m_Channels[i];
        CAnimChannel& channel = m_Channels[i];
        channel.m_pCharFile = m_pCharFile;
        channel.m_Sequence = from.m_Sequence;
        channel.m_SecondSequence = from.m_SecondSequence;
        channel.m_MixRatio = from.m_MixRatio;
        channel.m_RangeStart = from.m_RangeStart;
        channel.m_RangeEnd = from.m_RangeEnd;
        channel.m_Time = from.m_Time;
        channel.m_PreviousTime = from.m_PreviousTime;
        channel.m_Frozen = from.m_Frozen != 0;
        channel.m_Weight = from.m_Weight;
        channel.m_BlendTime = from.m_BlendTime;
        channel.m_Speed = from.m_Speed;
        channel.m_RootYaw = from.m_RootYaw;
        // Cleared for all channels first, so that one left active from before the snapshot does
        // not stay so; the loop below marks those in the ring.
        channel.m_Active = false;
    }
    for (int32_t k = 0; k < m_RingCount; ++k)
        RingChannel(k).m_Active = true;
    m_Blending = m_RingCount > 1;
    // Runs once the channels hold their restored sequences and active marks.
    SetupChannelHierarchies();

    m_Position = snapshot.m_Position;
    UpdatePosition();
    m_RotationOffset = snapshot.m_RotationOffset;
    SetMoveSpeed(snapshot.m_TargetSpeed);
    SetCurrentRotation(snapshot.m_CurrentRotation);
    SetTargetRotation(snapshot.m_TargetRotation, 0.0f);
    SetDirection(snapshot.m_Direction);
    m_PropTilt = snapshot.m_PropTilt;
    m_LookMode = snapshot.m_LookMode;
    m_LookTargetSet = snapshot.m_LookTargetSet != 0;
    m_FacialSequence = snapshot.m_FacialSequence;
    m_FacialSpeed = snapshot.m_FacialSpeed;
    m_FacialTime = snapshot.m_FacialTime;

    // Mode 0 is the stopped state; any other value resumes playing in the recorded mode.
    if (snapshot.m_PlayMode != 0)
    {
        Play(static_cast<EAnimPlayMode>(snapshot.m_PlayMode));
        UpdatePosition();
        return;
    }
    // A stopped step poses nothing: the restored channels are posed once
    // here, without time passing and without callbacks.
    Stop();
    PoseFromChannels();
    UpdatePosition();
}
