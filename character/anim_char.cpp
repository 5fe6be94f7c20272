/*
 * Keeps an animated character's cloned model and the ring of animation channels that plays on it.
 * SetCharacter lets go of the old atomics, switches the index and has BuildCharacter clone the new
 * model; Destroy takes down what the builds made. SetAnim adds a channel at the end of the ring,
 * and the calls that adjust playback work on that newest channel. The ring is held as a first slot
 * and a count, with older channels before newer ones. Sequences and the facial animation can be
 * set before a model exists, and a later build picks up the stored facial state.
 */
#include "character/anim_char.h"

#include <cmath>

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/char_shadow.h"
#include "court/court.h"
#include "match/replay.h"

namespace
{
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
// Seconds of the window around a stroke's contact moment, per unit of the
// sequence's time scale.
constexpr float PERFECT_SHOT_WINDOW = 0.09f;

// Every character takes its own non-zero id for the model load queue.
int32_t s_LastQueueId = 0;

int32_t NextQueueId()
{
    // Wrapping from INT32_MAX to 1 avoids signed overflow and skips 0.
    s_LastQueueId = s_LastQueueId == INT32_MAX ? 1 : s_LastQueueId + 1;
    return s_LastQueueId;
}

float RadiansToDegrees(float radians)
{
    return radians * 57.29578f;
}
} // namespace

CAnimChar::CAnimChar(int32_t /*unused*/) : m_QueueId(NextQueueId())
{
    SetTargetRotation(0.0f, 0.0f);
}

CAnimChar::~CAnimChar()
{
    Destroy();
}

CAnimChannel* CAnimChar::CurrentChannel()
{
    const int32_t index = GetCurrentChannel();
    return index < 0 ? nullptr : &m_Channels[index];
}

const CAnimChannel* CAnimChar::CurrentChannel() const
{
    const int32_t index = GetCurrentChannel();
    return index < 0 ? nullptr : &m_Channels[index];
}

int32_t CAnimChar::GetCurrentChannel() const
{
    if (m_RingCount <= 0)
        return -1;
    // The newest channel sits at the end of the ring, wrapped round the array: with first 2 and
    // count 3 it is slot 4 modulo the number of channels.
    return (m_RingFirst + m_RingCount - 1) % ANIMCHAR_NUM_CHANNELS;
}

void CAnimChar::SetCharacter(const char* name)
{
    if (!m_pCharFile)
        return;
    int32_t index = m_pCharFile->FindChar(name);
    if (index < 0)
    {
        // The index stays -1, which the overload below turns into the last character of the file,
        // so an unknown name still selects a model.
        Trace(0, TRACE_ANIMCHAR, "Unable to find char file %s\n", name);
        index = -1;
    }
    SetCharacter(index);
}

void CAnimChar::SetCharacter(int32_t index)
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::SetCharacter() Entered\n");
    if (!m_pCharFile || m_pCharFile->m_Characters.empty())
        return;
    const int32_t count = static_cast<int32_t>(m_pCharFile->m_Characters.size());
    // Indices wrap at both ends, so a caller can step through the characters: with four of them, 4
    // becomes 0 and -1 becomes 3.
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;
    if (index == m_CharacterIndex)
        return;
    // A model that is not loaded is queued under this character's id; the switch goes on
    // regardless, and BuildCharacter returns early as long as the character has no atomics.
    if (!m_pCharFile->m_Characters[static_cast<size_t>(index)]->IsLoaded())
    {
        if (CTennisApp* app = GetTennisApp())
            app->QueueCharacterModel(m_pCharFile, m_QueueId, index);
    }
    // This must run before the index changes, because it releases the reference on the character
    // that m_CharacterIndex still names.
    DestroyAtomic();
    m_CharacterIndex = index;
    BuildCharacter();
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::SetCharacter() Exiting\n");
}

void CAnimChar::BuildCharacter()
{
    if (!m_pCharFile || m_CharacterIndex < 0 ||
        static_cast<size_t>(m_CharacterIndex) >= m_pCharFile->m_Characters.size())
        return;
    CCharacterData& character = *m_pCharFile->m_Characters[static_cast<size_t>(m_CharacterIndex)];
    if (character.m_Atomics.empty())
        return;
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::BuildCharacter() Entered\n");
    // The root frame outlives a change of model: it is cloned on the first build and reused until
    // Destroy.
    if (!m_pRootFrame)
        m_pRootFrame = character.CloneFrameHierarchy();
    if (!m_pRootFrame)
    {
        Trace(0, TRACE_ANIMCHAR, "Unable to clone the frames of character %s\n", character.m_Name);
        return;
    }
    m_AtomicCount = static_cast<int32_t>(character.m_Atomics.size());

    // The facial hierarchy shares the skin hierarchy's nodes: it goes first.
    RpHAnimHierarchyDestroy(m_pFacialHierarchy);
    m_pFacialHierarchy = nullptr;
    RpHAnimHierarchyDestroy(m_pSkinHierarchy);
    m_pSkinHierarchy = character.CreateHAnimHierarchy(m_pRootFrame, true);
    const RwInt32 head = m_pSkinHierarchy ? RpHAnimIDGetIndex(m_pSkinHierarchy, BONE_HEAD) : -1;
    if (head >= 0)
        m_pFacialHierarchy = RpHAnimHierarchyCreateSubHierarchy(m_pSkinHierarchy, head);
    // The facial hierarchy was just made anew and carries no animation, so the one chosen earlier
    // through SetFacialAnim is put back at its stored time.
    if (m_pFacialHierarchy && m_FacialSequence != -1)
    {
        RpHAnimAnimation* animation = m_pCharFile->GetSequenceAnimation(m_FacialSequence);
        if (animation && RpHAnimHierarchySetCurrentAnim(m_pFacialHierarchy, animation))
            RpHAnimHierarchySetCurrentAnimTime(m_pFacialHierarchy, m_FacialTime);
    }
    for (RpHAnimHierarchy** made : {&m_pBlendHierarchies[0], &m_pBlendHierarchies[1], &m_pBindPoseHierarchy})
    {
        // These are made once and kept over later builds, unlike the skin and facial hierarchies,
        // which are replaced each time.
        if (!*made)
            *made = character.CreateHAnimHierarchy(m_pRootFrame, false);
    }
    // Counts this character as a user of the shared model data; DestroyAtomic gives the reference
    // back with Release.
    ++character.m_RefCount;

    m_Atomics.reserve(static_cast<size_t>(m_AtomicCount));
    for (int32_t i = 0; i < m_AtomicCount; ++i)
    {
        RpAtomic* atomic = RpAtomicClone(m_pCharFile->GetCharacterAtomic(m_CharacterIndex, i));
        if (atomic)
        {
            RpAtomicSetFrame(atomic, m_pRootFrame);
            RpSkinAtomicSetHAnimHierarchy(atomic, m_pSkinHierarchy);
        }
        // A failed clone is stored as null, so that positions in m_Atomics still match the model's
        // atomic indices; users of the list must test for null.
        m_Atomics.push_back(atomic);
    }
    m_MaterialSlots = {};
    m_MaterialSlotCount = m_pCharFile->GetCharMaterialSlots(m_CharacterIndex, m_MaterialSlots.data(),
                                                            static_cast<int32_t>(m_MaterialSlots.size()));
    m_HasMaterialSlots = true;
    AttachDetailLevels();
    for (int32_t slot = 0; slot < ATTACH_NUM_FRAMES; ++slot)
        AttachFrameToBone(static_cast<EAttachFrame>(slot), ATTACH_FRAME_BONES[static_cast<size_t>(slot)]);
    // The flag keeps a rebuild from making the shadows again. Every light that exists gets one,
    // with the raster size worked out from the total number of lights.
    if (m_TextureShadowWanted && !m_TextureShadowMade)
    {
        const int32_t lights = gc_Court.GetNumLights();
        const int32_t size = CCharShadow::RasterSizeFor(lights);
        for (int32_t i = 0; i < lights; ++i)
        {
            if (RpLight* light = gc_Court.GetLight(i, nullptr))
                InitTextureShadow(FirstAtomic(), light, size);
        }
        m_TextureShadowMade = true;
    }
    SetupChannelHierarchies();
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::BuildCharacter() Exiting\n");
}

void CAnimChar::DestroyAtomic()
{
    // The material slots and detail levels are reset even without a model, so nothing refers to
    // atomics that are gone.
    m_HasMaterialSlots = false;
    m_MaterialSlotCount = 0;
    for (CDetailLevel& level : m_DetailLevels)
        level.m_InUse = false;
    if (!HasModel())
        return;
    if (m_pCharFile && m_CharacterIndex >= 0 &&
        static_cast<size_t>(m_CharacterIndex) < m_pCharFile->m_Characters.size())
        m_pCharFile->m_Characters[static_cast<size_t>(m_CharacterIndex)]->Release();
    for (RpAtomic* atomic : m_Atomics)
    {
        if (!atomic)
            continue;
        // The atomic is taken off the shared root frame before it dies; the frame itself stays for
        // the next build.
        RpAtomicSetFrame(atomic, nullptr);
        RpAtomicDestroy(atomic);
    }
    m_Atomics.clear();
    m_AtomicCount = 0;
}

void CAnimChar::Destroy()
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::Destroy() Entered\n");
    // Whatever a build made goes, with or without a model: a character whose
    // new model is still queued keeps the frames and hierarchies of the old.
    RpHAnimHierarchyDestroy(m_pFacialHierarchy);
    m_pFacialHierarchy = nullptr;
    for (RpHAnimHierarchy** made :
         {&m_pBlendHierarchies[0], &m_pBlendHierarchies[1], &m_pBindPoseHierarchy, &m_pSkinHierarchy})
    {
        RpHAnimHierarchyDestroy(*made);
        *made = nullptr;
    }
    // The attachment frames go before the root's whole hierarchy is destroyed; afterwards, any of
    // them parented in it would already be freed.
    for (int32_t slot = 0; slot < ATTACH_NUM_FRAMES; ++slot)
    {
        if (m_pAttachFrames[slot])
            RwFrameDestroy(m_pAttachFrames[slot]);
        m_pAttachFrames[slot] = nullptr;
    }
    DestroyAtomic();
    if (m_pRootFrame)
        RwFrameDestroyHierarchy(m_pRootFrame);
    m_pRootFrame = nullptr;
    ReleaseTextureShadow();
    for (CAnimChannel& channel : m_Channels)
    {
        channel.DestroyHierarchies();
        channel.m_Active = false;
    }
    m_RingFirst = 0;
    m_RingCount = 0;
    // Cleared only after DestroyAtomic, which needs the index to release the model. With -1 here,
    // a later SetCharacter builds even the same index again.
    m_CharacterIndex = -1;

    m_pReplay.reset();
    if (m_pHeldClump)
    {
        if (RwFrame* frame = RpClumpGetFrame(m_pHeldClump); frame && RwFrameGetParent(frame))
            RwFrameRemoveChild(frame);
        RpClumpDestroy(m_pHeldClump);
    }
    m_pHeldClump = nullptr;
    m_Recording = false;
    m_Replaying = false;
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::Destroy() Exiting\n");
}

void CAnimChar::SetHeldClump(RpClump* clump, EHeldProp kind)
{
    // A change of prop kind drops the texture shadow; a new clump of the same kind keeps it.
    if (kind != m_HeldPropKind && m_TextureShadowMade)
        ReleaseTextureShadow();
    if (m_pHeldClump)
    {
        // The frame is unlinked from its parent first, so the parent is not left with a child that
        // the clump's destruction frees.
        if (RwFrame* frame = RpClumpGetFrame(m_pHeldClump); frame && RwFrameGetParent(frame))
            RwFrameRemoveChild(frame);
        RpClumpDestroy(m_pHeldClump);
    }
    // The character holds its own clone and destroys only that; the clump passed in stays the
    // caller's. Null leaves the hand empty.
    m_pHeldClump = clump ? RpClumpClone(clump) : nullptr;
    m_HeldPropKind = kind;
}

void CAnimChar::SetTextureSet(int32_t set)
{
    if (set >= 0 && set < ANIMCHAR_NUM_TEXTURE_SETS)
        m_TextureSet = set;
}

// Starts a sequence on a new channel at the end of the ring, where it can blend over the older
// ones. It returns true even when the file has no such sequence.
bool CAnimChar::SetAnim(int32_t sequence, float startTime, float speedFactor, float blendTime,
                        float rangeStart, float rangeEnd)
{
    Trace(5, TRACE_ANIMCHAR, "CAnimChar::SetAnim(%d, %.2f, %.2f) Entered\n", sequence, startTime,
          speedFactor);
    m_AnimationSet = true;
    // A pending bounce belonged to the previous sequence. It is cancelled, and a return run
    // already going backward is turned forward again; a stopped mode stays stopped.
    if (m_BounceAtEnd)
    {
        if (m_PlayMode == EAnimPlayMode::Backward)
            m_PlayMode = EAnimPlayMode::Forward;
        m_BounceAtEnd = false;
    }
    m_LastSequence = sequence;
    // A character that is not playing has nothing to blend from, so the ring is emptied and the
    // new sequence becomes its only channel.
    if (!m_Playing)
    {
        m_RingFirst = 0;
        m_RingCount = 0;
    }
    // A full ring gives up its oldest channel. The next oldest becomes the base and takes full
    // weight, since nothing is left beneath it to show through.
    if (m_RingCount == ANIMCHAR_NUM_CHANNELS)
    {
        RingChannel(0).m_Active = false;
        --m_RingCount;
        m_RingFirst = (m_RingFirst + 1) % ANIMCHAR_NUM_CHANNELS;
        RingChannel(0).m_Weight = 1.0f;
    }
    // This is the slot just past the newest channel; the count is raised only once the record is
    // known to exist.
    CAnimChannel& channel = m_Channels[(m_RingFirst + m_RingCount) % ANIMCHAR_NUM_CHANNELS];
    CSequenceData* record = GetSequenceRecord(m_pCharFile, sequence);
    m_TriggerTime = -1.0f;
    if (!record)
    {
        // Without a record no channel is added: the current pose is frozen as the only channel and
        // the character counts as playing.
        m_Blending = false;
        if (m_RingCount > 0)
            SetStaticBlend();
        m_Playing = true;
        Trace(10, TRACE_ANIMCHAR, "CAnimChar::SetAnim() Exiting true\n");
        return true;
    }
    ++m_RingCount;
    ++record->m_UseCount;
    // A range bound of 0 means the record's own bound. With a record running from 1.5 to 3.0,
    // passing 0 and 2.5 plays 1.5 to 2.5; an explicit start of 0 cannot be asked for here.
    channel.Init(FirstAtomic(), m_pCharFile, sequence, blendTime, record->m_TimeScale * speedFactor, false,
                 startTime, rangeStart != 0.0f ? rangeStart : record->m_StartTime,
                 rangeEnd != 0.0f ? rangeEnd : record->m_EndTime);
    m_Blending = m_RingCount > 1;
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::SetAnim() Exiting true\n");
    return true;
}

void CAnimChar::AddAnim(int32_t sequence, float ratio)
{
    CAnimChannel* channel = CurrentChannel();
    if (!channel)
    {
        Trace(0, TRACE_ANIMCHAR, "WARNING!!! ANIM CHAR: AddAnim. CHANNEL -1\n");
        return;
    }
    channel->AddSequence(FirstAtomic(), sequence, ratio);
}

void CAnimChar::ReplaceAnim(int32_t sequence)
{
    CAnimChannel* channel = CurrentChannel();
    if (!channel)
    {
        Trace(0, TRACE_ANIMCHAR, "WARNING!!! ANIM CHAR: ReplaceAnim. CHANNEL -1\n");
        return;
    }
    // The channel keeps its time, range, speed and weight, so the replacement carries on from the
    // same moment. Any mix is dropped back to a single sequence.
    channel->m_Sequence = sequence;
    channel->m_SecondSequence = -1;
    channel->m_MixRatio = 0.0f;
    if (!channel->m_pHierarchy || !GetSequenceRecord(m_pCharFile, sequence))
        return;
    // Only the animation is swapped here; the channel's Pose puts it at the right time.
    if (RpHAnimAnimation* animation = m_pCharFile->GetSequenceAnimation(sequence))
        RpHAnimHierarchySetCurrentAnim(channel->m_pHierarchy, animation);
}

void CAnimChar::SetSkelBlendRatio(float ratio)
{
    CAnimChannel* channel = CurrentChannel();
    if (!channel)
    {
        Trace(0, TRACE_ANIMCHAR, "WARNING!!! ANIM CHAR: SetSkelBlendRatio. CHANNEL -1\n");
        return;
    }
    channel->m_MixRatio = ratio;
}

// Reduces the ring to its newest channel, held still at full weight. An empty ring is left as it
// is.
void CAnimChar::SetStaticBlend()
{
    const int32_t current = GetCurrentChannel();
    if (current < 0)
        return;
    // The bound leaves out the newest channel: with three in the ring only 0 and 1 are switched
    // off.
    for (int32_t k = 0; k + 1 < m_RingCount; ++k)
        RingChannel(k).m_Active = false;
    // The ring now starts at the slot found above; that index had to be read before the first slot
    // and count changed.
    m_RingFirst = current;
    m_RingCount = 1;
    m_Channels[current].m_Frozen = true;
    m_Channels[current].m_Weight = 1.0f;
}

void CAnimChar::Play(EAnimPlayMode mode)
{
    m_Playing = true;
    m_PlayMode = mode;
}

void CAnimChar::Stop()
{
    m_PlayMode = EAnimPlayMode::Stopped;
    m_Playing = false;
}

void CAnimChar::SetSpeed(float factor)
{
    Trace(0, TRACE_ANIMCHAR, "CAnimChar::SetSpeed(%.2f) called\n", factor);
    CAnimChannel* channel = CurrentChannel();
    const CSequenceData* record = channel ? channel->GetSequenceData() : nullptr;
    // Worked out from the record's time scale, not from the present speed, so repeated calls do
    // not multiply: a scale of 1.2 and a factor of 0.5 give 0.6 every time.
    if (record)
        channel->m_Speed = record->m_TimeScale * factor;
}

void CAnimChar::SetCurrentTime(float time)
{
    // Seeking works only on a stopped character; while it plays, the call does nothing.
    if (m_Playing || !m_pCharFile || m_pCharFile->m_Sequences.empty())
        return;
    const float d = time - GetCurrentTime();
    if (d == 0.0f)
        return;
    // The step is made by playing the difference: from 0.8 to 0.5 the mode is Backward and Process
    // gets 0.3. The sign goes into the mode because the amount passed is always positive. Stop
    // then restores the stopped state the call began with.
    Play(d > 0.0f ? EAnimPlayMode::Forward : EAnimPlayMode::Backward);
    Process(std::fabs(d));
    Stop();
}

float CAnimChar::GetCurrentTime() const
{
    const CAnimChannel* channel = CurrentChannel();
    if (!channel)
    {
        Trace(0, TRACE_ANIMCHAR, "WARNING!!! ANIM CHAR: GetCurrentTime. CHANNEL -1\n");
        return 0.0f;
    }
    return channel->m_Time;
}

CSequenceData* CAnimChar::GetSequenceData() const
{
    const CAnimChannel* channel = CurrentChannel();
    return channel ? channel->GetSequenceData() : nullptr;
}

// Tells whether the current sequence has reached its contact moment, or with window set, is close
// enough before it. Once the contact is passed it stays true for as long as the channel's time is
// beyond it.
bool CAnimChar::AtPerfectShot(bool window) const
{
    const CAnimChannel* channel = CurrentChannel();
    const CSequenceData* record = channel && channel->m_Active ? channel->GetSequenceData() : nullptr;
    if (!record || record->m_Kind != 2)
        return false;
    // Both times are put on the animation's own clock, because the channel may play a range that
    // starts elsewhere than the record does.
    const float t = channel->m_Time + channel->m_RangeStart;
    const float contact = record->m_Contact.m_Time + record->m_StartTime;
    if (t >= contact)
        return true;
    // The window grows with the time scale, as a faster sequence covers more animation time per
    // second. With the contact at 1.5 and a scale of 1 it opens at 1.41; with a scale of 2 it
    // opens at 1.32.
    const float w = record->m_TimeScale * PERFECT_SHOT_WINDOW;
    return window && contact - w <= t && t <= contact + w;
}

bool CAnimChar::SetFacialAnim(int32_t sequence, float speed, float time)
{
    // Sequence -1 clears the facial state, and that counts as success.
    if (sequence == -1)
    {
        m_pFacialAnimation = nullptr;
        m_FacialSequence = -1;
        m_FacialSpeed = 1.0f;
        m_FacialTime = 0.0f;
        return true;
    }
    if (!GetSequenceRecord(m_pCharFile, sequence))
        return false;
    // A model without a head bone has no face to play it on.
    if (m_pSkinHierarchy && !m_pFacialHierarchy)
        return false;
    RpHAnimAnimation* animation = m_pCharFile->GetSequenceAnimation(sequence);
    if (!animation)
        return false;
    m_pFacialAnimation = animation;
    if (m_pFacialHierarchy && RpHAnimHierarchySetCurrentAnim(m_pFacialHierarchy, animation))
        RpHAnimHierarchySetCurrentAnimTime(m_pFacialHierarchy, time);
    // Stored only after every check has passed, so a refused request leaves the previous facial
    // animation in place.
    m_FacialSequence = sequence;
    m_FacialSpeed = speed;
    m_FacialTime = time;
    return true;
}

void CAnimChar::SetMoveSpeed(float speed)
{
    // Setting the target as well leaves no difference between the current speed and the wanted
    // one.
    m_MoveSpeed = speed;
    m_TargetMoveSpeed = speed;
}

void CAnimChar::SetHeldClumpTilt(float target, float time)
{
    m_PropTiltTarget = target;
    m_PropTiltTime = time;
}

bool CAnimChar::OnSequenceEvent(int32_t /*event*/, CSequenceData* /*sequence*/)
{
    return false;
}

bool CAnimChar::OnAnimTrigger(float /*time*/)
{
    return false;
}

bool CAnimChar::OnEndOfSequence(int32_t /*sequence*/)
{
    return false;
}

bool CAnimChar::OnEndOfFacialAnim(int32_t /*facialSequence*/)
{
    return false;
}

void CAnimChar::OnEndOfSpline(RpSpline* /*spline*/) {}

const char* CAnimChar::GetName() const
{
    return "Unnamed";
}

// Reads the look angles from the head frame's world matrix; the target is not used. Without a head
// frame it returns false and both angles keep their last values.
bool CAnimChar::UpdateLookAt(const RwV3d* /*target*/)
{
    RwFrame* head = AttachedFrame(ATTACH_HEAD);
    if (!head)
        return false;
    const RwV3d up = RwFrameGetLTM(head)->up;
    // Heading 0 is along +z and 90 along +x: an up axis of (1, 0, 0) gives heading 90 and pitch 0.
    m_LookHeading = RadiansToDegrees(std::atan2(up.x, up.z));
    // The pitch is measured against the horizontal length, so it stays within -90 to 90, and an
    // axis straight up gives 90 without a division by zero.
    m_LookPitch = RadiansToDegrees(std::atan2(up.y, std::sqrt(up.x * up.x + up.z * up.z)));
    return true;
}
