/*
 * Plays one sequence, or a mix of two, of a character file on a channel's own hierarchies. Init
 * stores the settings and makes the first animation current; AddSequence turns the channel into a
 * two-sequence mix and reapplies both animations. Pose then only moves the time of animations
 * already made current, so one of the other calls has to come first. Both paths share the rule
 * that the animation time is range start plus channel time.
 */
#include "character/anim_channel.h"

#include "platform/kit/kit.h"

#include "core/trace.h"
#include "assets/char_file.h"

namespace
{
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
constexpr RwInt32 ROOT_BONE_ID = 1000;

// Makes the sequence's animation current on the hierarchy at `time`;
// nothing without a hierarchy or an animation.
void SetAnimation(RpHAnimHierarchy* hierarchy, CCharFile* file, int32_t sequence, float time)
{
    // The time is set only once the hierarchy has accepted the animation, so a refused one leaves
    // the time alone.
    if (!hierarchy || !file)
        return;
    RpHAnimAnimation* animation = file->GetSequenceAnimation(sequence);
    if (!animation)
        return;
    if (RpHAnimHierarchySetCurrentAnim(hierarchy, animation))
        RpHAnimHierarchySetCurrentAnimTime(hierarchy, time);
}
} // namespace

CSequenceData* GetSequenceRecord(CCharFile* file, int32_t sequence)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    if (!file || sequence < 0 || static_cast<size_t>(sequence) >= file->m_Sequences.size())
        return nullptr;
    return file->m_Sequences[static_cast<size_t>(sequence)].get();
}

void CAnimChannel::Init(RpAtomic* atomic, CCharFile* file, int32_t sequence, float blendTime, float speed,
                        bool frozen, float time, float rangeStart, float rangeEnd)
{
    Trace(5, TRACE_ANIMCHAR, "CAnimChannel::Init(..., %d, %.2f, %.2f, ...) called\n", sequence, blendTime,
          speed);
    m_pCharFile = file;
    m_Sequence = sequence;
    m_SecondSequence = -1;
    m_BlendTime = blendTime;
    m_Speed = speed;
    m_Frozen = frozen;
    m_Time = time;
    m_PreviousTime = 0.0f;
    m_RangeStart = rangeStart;
    m_RangeEnd = rangeEnd;
    m_Active = true;
    m_Weight = 0.0f;
    m_MixRatio = 0.0f;
    m_RootYaw = 0.0f;
    // With a range start of 2.0 and a time of 0.25 the animation opens at 2.25 seconds.
    if (atomic)
        SetAnimation(m_pHierarchy, file, sequence, rangeStart + time);
}

void CAnimChannel::AddSequence(RpAtomic* atomic, int32_t sequence, float ratio)
{
    if (!atomic)
        return;
    if (!m_Active)
    {
        Trace(0, TRACE_ANIMCHAR, "Cannot add extra animation sequences to an empty channel\n");
        return;
    }
    if (m_SecondSequence != -1)
    {
        Trace(0, TRACE_ANIMCHAR, "Cannot have more than 2 animation sequences in one channel\n");
        return;
    }
    // Both values must be stored first, because ApplyAnimations picks its branch by the second
    // sequence and blends by the ratio.
    m_SecondSequence = sequence;
    m_MixRatio = ratio;
    ApplyAnimations();
}

void CAnimChannel::ApplyAnimations()
{
    const float at = m_RangeStart + m_Time;
    if (m_SecondSequence == -1)
    {
        SetAnimation(m_pHierarchy, m_pCharFile, m_Sequence, at);
        return;
    }
    SetAnimation(m_pMixHierarchies[0], m_pCharFile, m_Sequence, at);
    SetAnimation(m_pMixHierarchies[1], m_pCharFile, m_SecondSequence, at);
    // A ratio of 0.25 gives three quarters of the first sequence and one quarter of the second.
    if (m_pHierarchy && m_pMixHierarchies[0] && m_pMixHierarchies[1])
        RpHAnimHierarchyBlend(m_pHierarchy, m_pMixHierarchies[0], m_pMixHierarchies[1], m_MixRatio);
}

void CAnimChannel::Pose()
{
    if (!m_pHierarchy)
        return;
    const float at = m_RangeStart + m_Time;
    if (m_SecondSequence == -1)
    {
        // A hierarchy that never got an animation has no key frames to interpolate, so its time
        // must not be set.
        if (m_pHierarchy->currentAnim.pCurrentAnim)
            RpHAnimHierarchySetCurrentAnimTime(m_pHierarchy, at);
    }
    else if (m_pMixHierarchies[0] && m_pMixHierarchies[1])
    {
        RpHAnimHierarchySetCurrentAnimTime(m_pMixHierarchies[0], at);
        RpHAnimHierarchySetCurrentAnimTime(m_pMixHierarchies[1], at);
        RpHAnimHierarchyBlend(m_pHierarchy, m_pMixHierarchies[0], m_pMixHierarchies[1], m_MixRatio);
    }
    // The yaw comes last because setting the time or blending rewrites the bone's key and would
    // wipe out an earlier turn.
    if (m_RootYaw == 0.0f)
        return;
    const RwInt32 root = RpHAnimIDGetIndex(m_pHierarchy, ROOT_BONE_ID);
    // The cast below holds only for keys at least as large as the standard key frame; with smaller
    // ones the rotation would touch memory beyond the key.
    if (root < 0 ||
        m_pHierarchy->currentAnim.currentKeyFrameSize < static_cast<RwInt32>(sizeof(RpHAnimStdKeyFrame)))
        return;
    auto* key = static_cast<RpHAnimStdKeyFrame*>(rpHANIMHIERARCHYGETINTERPFRAME(m_pHierarchy, root));
    const RwV3d up = {0.0f, 1.0f, 0.0f};
    RtQuatRotate(&key->q, &up, m_RootYaw, rwCOMBINEPOSTCONCAT);
}

CSequenceData* CAnimChannel::GetSequenceData() const
{
    return GetSequenceRecord(m_pCharFile, m_Sequence);
}

void CAnimChannel::DestroyHierarchies()
{
    for (RpHAnimHierarchy** hierarchy : {&m_pHierarchy, &m_pMixHierarchies[0], &m_pMixHierarchies[1]})
    {
        RpHAnimHierarchyDestroy(*hierarchy);
        *hierarchy = nullptr;
    }
}
