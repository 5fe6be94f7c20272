// The character snapshot packet (DUMP, id 11, 272 bytes): the whole
// animation state of a character in one frame, recorded every step while it
// plays and applied when a replay reaches it. Fields are stored
// little-endian at fixed offsets from the packet's start: the four channel
// records from 12 (48 bytes each), then the ring, placement, look and facial
// state from 204.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

struct CReplayPacket;

inline constexpr int32_t REPLAY_SNAPSHOT_SIZE = 272;
inline constexpr int32_t REPLAY_SNAPSHOT_CHANNELS = 4;

// One animation channel as the snapshot keeps it.
struct CReplayChannelRecord
{
    int32_t m_Sequence;
    int32_t m_SecondSequence;
    float m_MixRatio;
    float m_RangeStart;
    float m_RangeEnd;
    float m_Time;
    float m_PreviousTime;
    uint8_t m_Frozen;
    float m_Weight;
    float m_BlendTime;
    float m_Speed;
    float m_RootYaw;
};

struct CReplaySnapshot
{
    CReplayChannelRecord m_Channels[REPLAY_SNAPSHOT_CHANNELS];
    int32_t m_RingFirst;
    int32_t m_RingCount;
    RwV3d m_Position;
    float m_RotationOffset;  // degrees
    float m_TargetRotation;  // degrees
    float m_CurrentRotation; // degrees
    float m_Direction;       // degrees
    float m_TargetSpeed;     // m/s
    float m_PropTilt;
    int32_t m_LookMode;
    uint8_t m_LookTargetSet;
    int32_t m_PlayMode;
    int32_t m_FacialSequence;
    float m_FacialSpeed;
    float m_FacialTime;
};

// A whole snapshot packet stamped with `time` (seconds of the application
// clock).
void EncodeReplaySnapshot(const CReplaySnapshot& snapshot, float time, CReplayPacket* packet);
// False (leaving `snapshot` alone) unless the packet is a snapshot of 272
// bytes.
bool DecodeReplaySnapshot(const CReplayPacket& packet, CReplaySnapshot* snapshot);
