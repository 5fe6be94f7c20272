// The frame step: the held prop's tilt, movement speed, turning, the channels'
// time and blend, the face, slides, spline paths and root motion, the
// sequence events and callbacks, the ball in hand and the replay snapshot.
#include "character/anim_char.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/trace.h"
#include "assets/char_file.h"
#include "match/ball.h"
#include "match/game_state.h"

namespace
{
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
// Slides shorter than one frame are not applied.
constexpr float MIN_SLIDE_TIME = 1.0f / 60.0f;
// Sequences whose stride is at most this are not paced by the run speed.
constexpr float MIN_STRIDE = 0.1f;
// The prop swings back to 0 over this many seconds.
constexpr float PROP_TILT_RETURN = 0.3f;
// Cross-fade from one pass of a root-spline sequence into the next.
constexpr float ROOT_SPLINE_RESTART_BLEND = 0.5f;
// Where the ball sits in the ball hand, along the bone's right and up axes.
constexpr float BALL_HAND_RIGHT = 0.1f;
constexpr float BALL_HAND_UP = 0.05f;
constexpr float TOSS_RESTITUTION = 0.75f;

float RadiansToDegrees(float radians)
{
    return radians * 57.29578f;
}

float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

bool IsZero(const float v[3])
{
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}
} // namespace

// Advances the character by dt seconds; a dt of 0 poses it again without letting the blend or a
// turn progress. Returns true only when a pose was stepped, so false also covers a stopped
// character, an empty ring and a model that could not be built.
bool CAnimChar::Process(float dt)
{
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::Process() Entered\n");
    if (dt != 0.0f)
        m_StepRate = 1.0f / dt;
    // Taken before the channels advance, as the lower bound for the sequence events tested near
    // the end of the step.
    const float startTime = GetCurrentTime();
    if (m_RingCount <= 0)
    {
        Trace(0, TRACE_ANIMCHAR, "WARNING!!! ANIM CHAR: PROCESS. CHANNEL -1\n");
        return false;
    }
    if (!HasModel())
    {
        BuildCharacter();
        if (!HasModel())
            return false;
        // The open channels were set up without this model, so they are initialised again on its
        // atomic before anything advances.
        ResetChannels();
    }

    if (dt != 0.0f && m_PropTiltTime > 0.0f)
    {
        // Dividing what is left by the time left gives an even swing: from 0 to 30 over 0.3
        // seconds in steps of 0.1, each step adds 10. On reaching a target other than 0 a second
        // swing leads back to 0.
        const float d = (m_PropTiltTarget - m_PropTilt) * dt;
        if (d != 0.0f)
            m_PropTilt += d / m_PropTiltTime;
        m_PropTiltTime -= dt;
        if (m_PropTiltTarget != 0.0f && m_PropTiltTime <= 0.0f)
        {
            m_PropTiltTime = PROP_TILT_RETURN;
            m_PropTiltTarget = 0.0f;
        }
    }

    if (m_MoveSpeed < m_TargetMoveSpeed)
        m_MoveSpeed = std::min(m_MoveSpeed + dt * m_Acceleration, m_TargetMoveSpeed);
    else if (m_MoveSpeed > m_TargetMoveSpeed)
        m_MoveSpeed = std::max(std::max(m_MoveSpeed + dt * m_Deceleration, m_TargetMoveSpeed), 0.0f);

    CSequenceData* record = GetSequenceData();

    // A kind 3 sequence holds off this turn unless m_AnimationSet is true.
    if (m_CurrentRotation != m_TargetRotation && (!record || record->m_Kind != 3 || m_AnimationSet))
    {
        if (dt != 0.0f)
            m_ShadowDirty = true;
        const float diff = WrapHeading(m_TargetRotation - m_CurrentRotation);
        float step;
        if (m_TurnTimeLeft > dt)
        {
            // Like the tilt, this shares the remaining angle over the remaining time: 90 degrees
            // with 0.5 seconds left and a dt of 0.1 turns 18, then 72 over 0.4 turns 18 again.
            // Once the time is used up, any rest is turned at the fixed rate.
            step = diff * dt / m_TurnTimeLeft;
            m_TurnTimeLeft = std::max(0.0f, m_TurnTimeLeft - dt);
        }
        else
        {
            step = Sign(diff) * dt * ANIMCHAR_TURN_RATE;
        }
        if (std::fabs(diff) <= std::fabs(step))
        {
            // The exact target is copied rather than approached, so the inequality test above
            // stops holding and the turn ends.
            m_CurrentRotation = m_TargetRotation;
            m_LookHeading += diff;
        }
        else
        {
            m_CurrentRotation += step;
            m_LookHeading += step;
        }
        m_CurrentRotation = WrapHeading(m_CurrentRotation);
        m_LookHeading = WrapHeading(m_LookHeading);
    }

    UpdatePosition();

    bool animated = false;
    if (m_Playing)
    {
        if (dt != 0.0f)
            m_ShadowDirty = true;
        // Weights come first, so channels that have become fully covered leave the ring before
        // they are advanced or posed.
        if (m_Blending)
            UpdateWeights(dt);
        // Callbacks may open channels while the ring is walked: the count is
        // read afresh for every channel.
        for (int32_t k = 0; k < m_RingCount; ++k)
            AdvanceChannel(k, dt);
        PoseFromChannels();
        StepFacial(dt);
        animated = true;
        StepSlide(dt);
        // A spline path replaces the sequence's own root motion; running both would move the
        // character twice. The slide above is added to either.
        if (!m_RootMotionSuppressed)
        {
            if (m_pSpline)
                StepSplinePath(dt);
            else
                StepRootMotion(dt);
        }
        if (m_TextureShadowMade && dt > 0.0f)
            UpdateShadowPose(m_pSkinHierarchy);
    }

    if (m_TriggerTime != -1.0f && m_RingCount > 0 && CurrentChannel()->m_Time >= m_TriggerTime)
    {
        // Switched off before the callback, so that OnAnimTrigger can set a new trigger time
        // without losing it. The value -1 means no trigger.
        m_TriggerTime = -1.0f;
        OnAnimTrigger(CurrentChannel()->m_Time);
    }

    if (record && record->m_TimeScale > 0.0f)
    {
        for (int32_t i = 0; i < SEQUENCE_NUM_EVENTS; ++i)
        {
            const float event = record->m_EventTimes[i] / record->m_TimeScale;
            const CAnimChannel* current = CurrentChannel();
            // Event times are divided by the time scale, so 1.2 at scale 2 falls at 0.6, and a
            // time of 0 means no event. Leaving out the start and taking in the end keeps two
            // steps that meet at 0.6 from both firing it.
            if (event != 0.0f && current && startTime < event && event <= current->m_Time)
                OnSequenceEvent(i, record);
        }
    }

    // Runs after posing and movement, so the ball is put at the hand's place in this step's pose.
    StepBallInHand();

    // m_WasPlaying still holds the last step's state here, which lets one more snapshot be
    // recorded after playing stops.
    if (m_Recording && (m_Playing || m_WasPlaying))
        RecordSnapshot();
    m_WasPlaying = m_Playing;
    Trace(10, TRACE_ANIMCHAR, "CAnimChar::Process() Exiting\n");
    return animated;
}

// Ring position 0 is the oldest channel and serves as the base, so its weight is not stepped. Each
// later channel gains dt over its blend time: with 0.5 seconds and a dt of 0.1 it is fully in
// after about five steps.
void CAnimChar::UpdateWeights(float dt)
{
    int32_t lastFull = 0;
    for (int32_t k = 1; k < m_RingCount; ++k)
    {
        CAnimChannel& channel = RingChannel(k);
        // A blend time of 0 is in at once, but only in a step that has time.
        if (channel.m_BlendTime > 0.0f)
            channel.m_Weight += dt / channel.m_BlendTime;
        else if (dt > 0.0f)
            channel.m_Weight = 1.0f;
        if (channel.m_Weight >= 1.0f)
        {
            channel.m_Weight = 1.0f;
            lastFull = k;
        }
    }
    // A channel at full weight hides those before it. If position 1 of 3 is full, position 0 is
    // closed, the ring's first index moves on by one, wrapping at the array's end, and two
    // channels remain.
    if (lastFull > 0)
    {
        for (int32_t k = 0; k < lastFull; ++k)
            RingChannel(k).m_Active = false;
        m_RingFirst = (m_RingFirst + lastFull) % ANIMCHAR_NUM_CHANNELS;
        m_RingCount -= lastFull;
    }
    if (m_RingCount < 2)
        m_Blending = false;
}

void CAnimChar::AdvanceChannel(int32_t k, float dt)
{
    const int32_t index = (m_RingFirst + k) % ANIMCHAR_NUM_CHANNELS;
    CAnimChannel& channel = m_Channels[index];
    if (!channel.m_Active)
    {
        Trace(0, TRACE_ANIMCHAR, "Channel %d is not active!!!\n", index);
        return;
    }
    const CSequenceData* record = channel.GetSequenceData();
    float step = dt * channel.m_Speed;
    if (m_pSpline && record && (record->m_RootSpline || record->m_Moving) && record->m_Stride > MIN_STRIDE)
    {
        // On a spline path the legs keep pace with the path's own step.
        const RwV3d p = SplinePathPoint();
        const float s = std::hypot(p.x - m_Position.x, p.z - m_Position.z);
        step = s * record->m_Duration / record->m_Stride;
    }
    else if (m_MoveSpeed > 0.0f && record && record->m_Moving && record->m_Stride > MIN_STRIDE)
    {
        // One pass of the sequence covers one stride.
        step = (record->m_Duration * m_MoveSpeed / record->m_Stride) * step;
    }

    const bool isCurrent = index == GetCurrentChannel();
    const float length = channel.m_RangeEnd - channel.m_RangeStart;
    bool wrap = true;
    if (m_PlayMode == EAnimPlayMode::Forward)
    {
        // A frozen channel neither advances nor poses again, but its hierarchy still takes part in
        // the blend.
        if (channel.m_Frozen)
            return;
        const float previous = channel.m_Time;
        channel.m_PreviousTime = previous;
        channel.m_Time += step;
        if (channel.m_Time >= length)
        {
            // The play mode is shared by the whole character, so only the current channel may
            // reverse it; an older one reaching its end must not.
            if (m_BounceAtEnd && isCurrent)
            {
                m_PlayMode = EAnimPlayMode::Backward;
                channel.m_Time = previous;
            }
            else
            {
                if (isCurrent)
                {
                    if ((!record || !record->m_Loops) && m_RingCount > 0)
                        SetStaticBlend();
                    OnEndOfSequence(channel.m_Sequence);
                }
                // A looping root-spline sequence starts a new pass that fades
                // in over the old one, which holds its last pose.
                if (isCurrent && record && record->m_Spline && m_Loop && !channel.m_Frozen)
                {
                    channel.m_Frozen = true;
                    channel.m_Weight = 1.0f;
                    const float factor =
                        record->m_TimeScale > 0.0f ? channel.m_Speed / record->m_TimeScale : channel.m_Speed;
                    SetAnim(channel.m_Sequence, 0.0f, factor, ROOT_SPLINE_RESTART_BLEND, 0.0f, 0.0f);
                }
                // The time goes back to its value before the step instead of running past the
                // range.
                if (!m_Loop || channel.m_Frozen)
                    channel.m_Time = previous;
            }
        }
    }
    else if (m_PlayMode == EAnimPlayMode::Backward)
    {
        const float previous = channel.m_Time;
        channel.m_PreviousTime = previous;
        channel.m_Time -= step;
        if (channel.m_Time < 0.0f)
        {
            if (m_BounceAtEnd && isCurrent)
            {
                m_PlayMode = EAnimPlayMode::Forward;
                channel.m_Time = previous;
                wrap = false;
            }
            else
            {
                if (isCurrent)
                    OnEndOfSequence(channel.m_Sequence);
                if (!m_Loop)
                    channel.m_Time = previous;
                else
                    channel.m_Time += record ? record->m_EndTime - record->m_StartTime : length;
            }
        }
    }
    // Keeps the overshoot, so a loop does not lose time: with a length of 2, a time of 2.05
    // becomes 0.05.
    if (wrap && m_Loop && length > 0.0f && channel.m_Time >= length)
        channel.m_Time -= length;
    if (!channel.m_Frozen)
        channel.Pose();
}

// Blends from the oldest channel to the newest, each over the result so far. With later weights of
// 0.5 and 0.25, the three channels end up with shares of 0.375, 0.375 and 0.25.
void CAnimChar::PoseFromChannels()
{
    if (m_RingCount <= 0)
    {
        Trace(0, TRACE_ANIMCHAR, "CAnimChar::Process(): no channels active\n");
        return;
    }
    RpHAnimHierarchy* a = m_pBlendHierarchies[0];
    RpHAnimHierarchy* b = m_pBlendHierarchies[1];
    if (!a || !b)
        return;
    if (m_pBindPoseHierarchy)
        RpHAnimHierarchyCopy(m_pBindPoseHierarchy, a);
    if (RpHAnimHierarchy* oldest = RingChannel(0).m_pHierarchy)
        RpHAnimHierarchyCopy(a, oldest);
    bool inB = false;
    for (int32_t k = 1; k < m_RingCount; ++k)
    {
        // The two hierarchies swap roles on each pass, so a blend does not write into the pose it
        // is reading. A channel without weight or hierarchy just carries the result across.
        RpHAnimHierarchy* source = inB ? b : a;
        RpHAnimHierarchy* target = inB ? a : b;
        const CAnimChannel& channel = RingChannel(k);
        if (channel.m_Weight <= 0.0f || !channel.m_pHierarchy)
            RpHAnimHierarchyCopy(target, source);
        else if (channel.m_Weight >= 1.0f)
            RpHAnimHierarchyCopy(target, channel.m_pHierarchy);
        else
            RpHAnimHierarchyBlend(target, source, channel.m_pHierarchy, channel.m_Weight);
        inB = !inB;
    }
    // After an odd number of passes the result lies in b. It is moved to a, which the skin copy
    // below reads.
    if (inB)
        RpHAnimHierarchyCopy(a, b);
    if (!m_pSkinHierarchy)
        return;
    CopyPoseByNodeID(m_pSkinHierarchy, a);
    // Turns the copied key frames into bone matrices. Anything that reads bone positions later in
    // the step, such as the ball in hand, depends on it.
    RpHAnimHierarchyUpdateMatrices(m_pSkinHierarchy);
}

void CAnimChar::CopyPoseByNodeID(RpHAnimHierarchy* out, RpHAnimHierarchy* in)
{
    if (!out || !in)
        return;
    // Equal node counts are taken to mean the same node order, and the pose is copied whole.
    // Otherwise nodes are matched by ID; those missing from the target are skipped, and those only
    // in the target keep their old key frames.
    if (out->numNodes == in->numNodes)
    {
        RpHAnimHierarchyCopy(out, in);
        return;
    }
    // The smaller key frame size is used, so that neither hierarchy is read or written past its
    // frame.
    const RwInt32 size = std::min(out->currentAnim.currentKeyFrameSize, in->currentAnim.currentKeyFrameSize);
    for (RwInt32 i = 0; i < in->numNodes; ++i)
    {
        const RwInt32 j = RpHAnimIDGetIndex(out, in->pNodeInfo[i].nodeID);
        if (j >= 0)
            std::memcpy(rpHANIMHIERARCHYGETINTERPFRAME(out, j), rpHANIMHIERARCHYGETINTERPFRAME(in, i),
                        static_cast<size_t>(size));
    }
}

void CAnimChar::StepFacial(float dt)
{
    if (!m_pFacialAnimation || !m_pSkinHierarchy || !m_pBlendHierarchies[0] ||
        m_pSkinHierarchy->numNodes != m_pBlendHierarchies[0]->numNodes)
        return;
    // The head follows the body: the skin's head pose is kept over the
    // facial animation's own.
    RpHAnimStdKeyFrame head = {};
    const RwInt32 skinHead = RpHAnimIDGetIndex(m_pSkinHierarchy, BONE_HEAD);
    const RwInt32 size =
        std::min(m_pSkinHierarchy->currentAnim.currentKeyFrameSize, static_cast<RwInt32>(sizeof head));
    if (skinHead >= 0)
        std::memcpy(&head, rpHANIMHIERARCHYGETINTERPFRAME(m_pSkinHierarchy, skinHead),
                    static_cast<size_t>(size));

    const float duration = m_pFacialAnimation->duration;
    if (m_PlayMode == EAnimPlayMode::Forward)
    {
        m_FacialTime += dt * m_FacialSpeed;
        if (m_FacialTime >= duration)
        {
            // A false return stops the step here, with the time not wrapped and the facial pose
            // not refreshed.
            if (!OnEndOfFacialAnim(m_FacialSequence))
                return;
            m_FacialTime = duration > 0.0f ? std::fmod(m_FacialTime, duration) : 0.0f;
        }
    }
    else
    {
        m_FacialTime -= dt * m_FacialSpeed;
        if (m_FacialTime < 0.0f)
        {
            if (!OnEndOfFacialAnim(m_FacialSequence))
                return;
            // std::fmod keeps the sign of a negative time, so the duration is added afterwards:
            // with a duration of 2, -0.1 becomes 1.9.
            m_FacialTime = duration > 0.0f ? std::fmod(m_FacialTime, duration) : 0.0f;
            if (m_FacialTime < 0.0f)
                m_FacialTime += duration;
        }
    }

    // Tested only now, so the facial time runs and its end is reported even without a hierarchy to
    // pose.
    if (!m_pFacialHierarchy || !m_pFacialHierarchy->currentAnim.pCurrentAnim)
        return;
    RpHAnimHierarchySetCurrentAnimTime(m_pFacialHierarchy, m_FacialTime);
    const RwInt32 facialHead = RpHAnimIDGetIndex(m_pFacialHierarchy, BONE_HEAD);
    // The order matters: setting the time rewrites the key frames, so the head must go in after
    // that, and before the matrices are built from them.
    if (skinHead >= 0 && facialHead >= 0 && m_pFacialHierarchy->currentAnim.currentKeyFrameSize >= size)
        std::memcpy(rpHANIMHIERARCHYGETINTERPFRAME(m_pFacialHierarchy, facialHead), &head,
                    static_cast<size_t>(size));
    RpHAnimHierarchyUpdateMatrices(m_pFacialHierarchy);
}

void CAnimChar::StepSlide(float dt)
{
    if (m_SlideTime < MIN_SLIDE_TIME)
        return;
    if (m_SlideTime <= dt)
    {
        RwV3dAdd(&m_Position, &m_Position, &m_SlideOffset);
        m_SlideOffset = {};
        m_SlideTime = 0.0f;
        return;
    }
    RwV3d part;
    // The offset holds only what is still to be covered, which keeps the speed even: 1 metre over
    // 0.5 seconds moves 0.2 in a step of 0.1, then 0.8 over 0.4 moves 0.2 again.
    RwV3dScale(&part, &m_SlideOffset, dt / m_SlideTime);
    RwV3dAdd(&m_Position, &m_Position, &part);
    RwV3dSub(&m_SlideOffset, &m_SlideOffset, &part);
    m_SlideTime -= dt;
}

// Needs m_pSpline to be set. A quarter of the way along, three quarters of the starting gap are
// still taken off the spline's point; at the end the point lies on the spline itself.
RwV3d CAnimChar::SplinePathPoint() const
{
    const float u = m_SplineDuration > 0.0f ? m_SplineElapsed / m_SplineDuration : 0.0f;
    RwV3d p = {};
    RpSplineFindPosition(m_pSpline, rpSPLINEPATHSMOOTH, u, &p, nullptr);
    RwV3dIncrementScaled(&p, &m_SplineOffset, -(1.0f - u));
    return p;
}

void CAnimChar::StepSplinePath(float dt)
{
    const RwV3d p = SplinePathPoint();
    const float dx = p.x - m_Position.x;
    const float dz = p.z - m_Position.z;
    m_Position = p;
    UpdatePosition();
    // Standing still on the path keeps the heading.
    if (dx != 0.0f || dz != 0.0f)
    {
        SetCurrentRotation(RadiansToDegrees(std::atan2(dx, dz)));
        // The target follows the heading, since Process would otherwise turn the character away
        // from the path in its next step.
        m_TargetRotation = m_CurrentRotation;
        SetDirection(m_TargetRotation);
    }
    m_ShadowDirty = true;
    m_SplineElapsed += m_SplineSpeed * dt;
    // The upper bound ends a forward run and the lower one a backward run. The pointer is cleared
    // before the callback, which may then start a new path.
    if (m_SplineElapsed >= m_SplineDuration || m_SplineElapsed < 0.0f)
    {
        RpSpline* spline = m_pSpline;
        m_pSpline = nullptr;
        OnEndOfSpline(spline);
    }
}

void CAnimChar::StepRootMotion(float dt)
{
    const CAnimChannel* channel = CurrentChannel();
    if (!channel || channel->m_Frozen)
        return;
    const CSequenceData* record = channel->GetSequenceData();
    if (!record)
        return;
    if (record->m_Spline)
    {
        if (record->m_Duration <= 0.0f)
            return;
        RwV3d now = {};
        RwV3d before = {};
        // Channel times count from the start of the played range, so the range's start is added to
        // find the place on the whole spline. The difference between the two points is this step's
        // movement, which MoveAt turns into court space.
        RpSplineFindPosition(record->m_Spline, rpSPLINEPATHSMOOTH,
                             (channel->m_Time + channel->m_RangeStart) / record->m_Duration, &now, nullptr);
        RpSplineFindPosition(record->m_Spline, rpSPLINEPATHSMOOTH,
                             (channel->m_PreviousTime + channel->m_RangeStart) / record->m_Duration, &before,
                             nullptr);
        MoveAt((now.x - before.x) * m_Scale.x, (now.z - before.z) * m_Scale.z);
        return;
    }
    // The zero test also protects the normalisation below, which needs a vector with length.
    if (!record->m_Moving || !m_ApplyMotionVector || IsZero(record->m_Motion))
        return;
    const RwV3d motion = {record->m_Motion[0], record->m_Motion[1], record->m_Motion[2]};
    RwV3d v;
    // Only the direction of m_Motion matters; the distance comes from the speeds. A motion of (0,
    // 0, 3) at channel speed 1, move speed 4 and a dt of 0.1 goes 0.4 ahead before scaling.
    RwV3dNormalize(&v, &motion);
    RwV3dScale(&v, &v, channel->m_Speed * m_MoveSpeed * dt);
    MoveAt(v.x * m_Scale.x, v.z * m_Scale.z);
}

// Returns false, leaving both outputs untouched, when the sequence does not hold the ball. With
// force set, only the m_BallWindowFlag test is skipped.
bool CAnimChar::GetBallPos(RwV3d* position, RwV3d* velocity, bool force)
{
    const CAnimChannel* channel = CurrentChannel();
    const CSequenceData* record = channel ? channel->GetSequenceData() : nullptr;
    if (!record || channel->m_Frozen || (record->m_BallWindowFlag == 0 && !force))
        return false;
    // If the first window is not enabled, the ball counts as held throughout the sequence.
    bool held = !record->m_BallWindows[0].m_Enabled;
    bool inside = false;
    RwV3d v = {};
    for (const CBallWindow& window : record->m_BallWindows)
    {
        if (!window.m_Enabled)
            continue;
        if (window.m_StartTime <= channel->m_PreviousTime && channel->m_PreviousTime < window.m_EndTime)
        {
            held = true;
            v = {window.m_Velocity[0], window.m_Velocity[1], window.m_Velocity[2]};
            if (v.y < 0.0f)
                v = {v.x * m_Scale.x, v.y * m_Scale.y, v.z * m_Scale.z};
        }
        if (window.m_StartTime <= channel->m_Time && channel->m_Time < window.m_EndTime)
            inside = true;
    }
    if (!held)
        return false;
    *velocity = inside ? RwV3d{} : v;
    RwFrame* hand = AttachedFrame(ATTACH_BALL_HAND);
    if (!hand)
    {
        *position = m_Position;
        return true;
    }
    const RwMatrix* bone = RwFrameGetLTM(hand);
    *position = bone->pos;
    RwV3dIncrementScaled(position, &bone->right, BALL_HAND_RIGHT);
    RwV3dIncrementScaled(position, &bone->up, BALL_HAND_UP);
    return true;
}

void CAnimChar::StepBallInHand()
{
    if (m_Replaying)
        return;
    RwV3d position;
    RwV3d velocity;
    if (!GetBallPos(&position, &velocity, false) || !m_pBall)
        return;
    // The ball is placed before any launch, so that its flight starts from the hand.
    m_pBall->SetPosition(position.x, position.y, position.z);
    m_pBall->m_Visible = true;
    const float speed = RwV3dLength(&velocity);
    // No speed means the ball is still held, so placing it was enough.
    if (speed == 0.0f)
        return;
    RwV3d horizontal = {velocity.x, 0.0f, velocity.z};
    // A purely vertical velocity has no horizontal direction to normalise, so the ball keeps the
    // one it had.
    if (horizontal.x != 0.0f || horizontal.z != 0.0f)
    {
        RwV3dNormalize(&horizontal, &horizontal);
        if (m_RotationOffset == 0.0f)
            RwV3dNegate(&horizontal, &horizontal);
        m_pBall->SetBallDirectionVector(horizontal.x, horizontal.z);
    }
    // The launch takes an angle and a speed instead of a vector: (3, 4, 0) becomes about 53
    // degrees at speed 5, and a downward velocity gives a negative angle.
    const float elevation = RadiansToDegrees(
        std::atan2(velocity.y, std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z)));
    m_pBall->Launch(m_HitterIndex, elevation, speed, -1.0f, 0.0f, -1, -1, TOSS_RESTITUTION, 0);
    if (velocity.y > 0.0f)
        gc_GameState.HushCrowd();
}

// Each active channel is set up again with its own sequence, speed, time and range, so playback
// carries on where it was after the model is built.
void CAnimChar::ResetChannels()
{
    for (CAnimChannel& channel : m_Channels)
    {
        if (channel.m_Active)
            channel.Init(FirstAtomic(), m_pCharFile, channel.m_Sequence, channel.m_BlendTime, channel.m_Speed,
                         channel.m_Frozen, channel.m_Time, channel.m_RangeStart, channel.m_RangeEnd);
    }
    UpdatePosition();
}

void CAnimChar::SetupChannelHierarchies()
{
    // Stays null when the file is absent or the index is out of range; no hierarchies are made
    // then, but the ring's channels still apply their animations.
    const CCharacterData* character =
        m_pCharFile && m_CharacterIndex >= 0 &&
                static_cast<size_t>(m_CharacterIndex) < m_pCharFile->m_Characters.size()
            ? m_pCharFile->m_Characters[static_cast<size_t>(m_CharacterIndex)].get()
            : nullptr;
    // Goes over every slot, not just the open ones, so that a channel opened later already has its
    // hierarchies. Existing ones are kept, which makes repeated calls harmless to them.
    for (int32_t k = 0; k < ANIMCHAR_NUM_CHANNELS; ++k)
    {
        CAnimChannel& channel = RingChannel(k);
        if (character && m_pRootFrame)
        {
            for (RpHAnimHierarchy** made :
                 {&channel.m_pHierarchy, &channel.m_pMixHierarchies[0], &channel.m_pMixHierarchies[1]})
            {
                if (!*made)
                    *made = character->CreateHAnimHierarchy(m_pRootFrame, false);
            }
        }
        if (k < m_RingCount)
            channel.ApplyAnimations();
    }
}
