// One animation channel of an animated character: a sequence (or a mix of two)
// of a character file playing over a range of its animation, with the weight
// by which it is blended over the older channels of the character's ring.
// The channel's time runs from 0 to range end - range start (seconds); the
// animation time is range start + time.
#pragma once

#include <cstdint>

class CCharFile;
class CSequenceData;
struct RpAtomic;
struct RpHAnimHierarchy;

class CAnimChannel
{
public:
    CAnimChannel() = default;
    CAnimChannel(const CAnimChannel&) = delete;
    CAnimChannel& operator=(const CAnimChannel&) = delete;

    // Stores the settings (second sequence -1, weight 0, previous time 0, mix
    // ratio 0, root yaw 0) and makes the channel active. With an atomic (the
    // character has a model) the sequence's animation is made current on the
    // channel hierarchy at range start + time; the hierarchy itself is made
    // by the character (CAnimChar::SetupChannelHierarchies) and is never
    // taken from the atomic, whose hierarchy is the character's skin.
    void Init(RpAtomic* atomic, CCharFile* file, int32_t sequence, float blendTime, float speed, bool frozen,
              float time, float rangeStart, float rangeEnd);
    // Mixes a second sequence into the channel by `ratio` (0..1, the second
    // sequence's share). Refused with a log line on an inactive channel or
    // one that mixes two already; nothing without an atomic.
    void AddSequence(RpAtomic* atomic, int32_t sequence, float ratio);
    // Makes the channel's animation (or both mixed ones) current again at
    // range start + time, mixing the two by the ratio.
    void ApplyAnimations();
    // Sets the pose for the channel's time: the animation (or both mixed
    // ones) at range start + time, then the root yaw turns bone 1000.
    void Pose();
    // The record of the channel's sequence; null when the index is not one
    // of the file's.
    CSequenceData* GetSequenceData() const;
    // Destroys the three hierarchies (the character's teardown).
    void DestroyHierarchies();

    CCharFile* m_pCharFile = nullptr;
    int32_t m_Sequence = -1;
    int32_t m_SecondSequence = -1;
    RpHAnimHierarchy* m_pHierarchy = nullptr;    // the channel's pose
    RpHAnimHierarchy* m_pMixHierarchies[2] = {}; // the two mixed sequences' poses
    float m_MixRatio = 0.0f;                     // the second sequence's share, 0..1
    float m_RangeStart = 0.0f;                   // seconds of the animation
    float m_RangeEnd = 0.0f;
    float m_Time = 0.0f;         // seconds from the range start
    float m_PreviousTime = 0.0f; // the time before the last advance
    bool m_Active = false;
    bool m_Frozen = false;    // neither advanced nor posed again
    float m_Weight = 0.0f;    // 0..1 over the older channels
    float m_BlendTime = 0.0f; // seconds for the weight to go 0 to 1
    float m_Speed = 0.0f;     // the sequence's time scale x the caller's factor
    float m_RootYaw = 0.0f;   // degrees about +y on bone 1000; 0 none
};

// The record of a sequence index of the file; null for a file without it.
CSequenceData* GetSequenceRecord(CCharFile* file, int32_t sequence);
