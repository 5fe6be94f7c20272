/*
 * Converts a character's animation snapshot to and from the bytes of a Dump packet. One field list
 * in the codec serves both directions, so writing and reading cannot drift apart on an offset.
 * Encoding clears the packet and fills its header before the fields go in; decoding checks the
 * header before it copies a field out.
 */
#include "match/replay_snapshot.h"

#include <cstring>

#include "match/replay.h"

namespace
{
constexpr int32_t CHANNELS_OFFSET = 12;
constexpr int32_t CHANNEL_RECORD_SIZE = 48;
// Four channel records of 48 bytes follow the 12-byte header: 12 + 4 * 48 = 204. The last state
// field starts at 204 + 64 = 268 and ends at 272, the full packet.
constexpr int32_t STATE_OFFSET = 204;

// Copies each field to or from its place in the packet's bytes.
template <bool Write> class CSnapshotCodec
{
public:
    explicit CSnapshotCodec(uint8_t* bytes) : m_Bytes(bytes) {}

    template <typename T> void Field(int32_t offset, T& value)
    {
        // The width copied is that of the member itself, so changing a member's type changes the
        // packet layout.
        if constexpr (Write)
            std::memcpy(m_Bytes + offset, &value, sizeof(T));
        else
            std::memcpy(&value, m_Bytes + offset, sizeof(T));
    }

    template <typename Snapshot> void All(Snapshot& s)
    {
        for (int32_t c = 0; c < REPLAY_SNAPSHOT_CHANNELS; ++c)
        {
            auto& r = s.m_Channels[c];
            const int32_t at = CHANNELS_OFFSET + c * CHANNEL_RECORD_SIZE;
            Field(at + 0, r.m_Sequence);
            Field(at + 4, r.m_SecondSequence);
            Field(at + 8, r.m_MixRatio);
            Field(at + 12, r.m_RangeStart);
            Field(at + 16, r.m_RangeEnd);
            Field(at + 20, r.m_Time);
            Field(at + 24, r.m_PreviousTime);
            // One byte only; the weight still starts at 32, and the three bytes between stay zero
            // from the cleared packet.
            Field(at + 28, r.m_Frozen);
            Field(at + 32, r.m_Weight);
            Field(at + 36, r.m_BlendTime);
            Field(at + 40, r.m_Speed);
            Field(at + 44, r.m_RootYaw);
        }
        Field(STATE_OFFSET + 0, s.m_RingFirst);
        Field(STATE_OFFSET + 4, s.m_RingCount);
        Field(STATE_OFFSET + 8, s.m_Position.x);
        Field(STATE_OFFSET + 12, s.m_Position.y);
        Field(STATE_OFFSET + 16, s.m_Position.z);
        Field(STATE_OFFSET + 20, s.m_RotationOffset);
        Field(STATE_OFFSET + 24, s.m_TargetRotation);
        Field(STATE_OFFSET + 28, s.m_CurrentRotation);
        Field(STATE_OFFSET + 32, s.m_Direction);
        Field(STATE_OFFSET + 36, s.m_TargetSpeed);
        Field(STATE_OFFSET + 40, s.m_PropTilt);
        Field(STATE_OFFSET + 44, s.m_LookMode);
        Field(STATE_OFFSET + 48, s.m_LookTargetSet);
        Field(STATE_OFFSET + 52, s.m_PlayMode);
        Field(STATE_OFFSET + 56, s.m_FacialSequence);
        Field(STATE_OFFSET + 60, s.m_FacialSpeed);
        Field(STATE_OFFSET + 64, s.m_FacialTime);
    }

private:
    uint8_t* m_Bytes;
};
} // namespace

void EncodeReplaySnapshot(const CReplaySnapshot& snapshot, float time, CReplayPacket* packet)
{
    *packet = {};
    packet->m_Header.m_Size = REPLAY_SNAPSHOT_SIZE;
    packet->m_Header.m_Time = time;
    packet->m_Header.m_Id = static_cast<int32_t>(EReplayPacket::Dump);
    // The shared field list takes its snapshot by non-const reference, hence a copy of the const
    // argument.
    CReplaySnapshot copy = snapshot;
    CSnapshotCodec<true>(reinterpret_cast<uint8_t*>(packet)).All(copy);
}

bool DecodeReplaySnapshot(const CReplayPacket& packet, CReplaySnapshot* snapshot)
{
    if (packet.m_Header.m_Id != static_cast<int32_t>(EReplayPacket::Dump) ||
        packet.m_Header.m_Size != REPLAY_SNAPSHOT_SIZE)
        return false;
    CReplayPacket bytes = packet;
    CSnapshotCodec<false>(reinterpret_cast<uint8_t*>(&bytes)).All(*snapshot);
    return true;
}
