// Placement in court space, turning, moves in the character's own frame,
// slides and spline paths, the frames hung on bones, the racket points, the
// held prop and the screen position.
#include "character/anim_char.h"

#include <cmath>

#include "core/trace.h"
#include "assets/sequence_data.h"
#include "camera/camera.h"
#include "match/ball.h"

namespace
{
constexpr uint32_t TRACE_ANIMCHAR = 0x1u;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// Slides of this length or more are refused, metres.
constexpr float MAX_SLIDE = 2.0f;
constexpr float MIN_SLIDE_TIME = 0.01f;
// A spline path starting this far or more from the character is jumped onto.
constexpr float SPLINE_JUMP_DISTANCE = 1.0f;
// The spline's length is measured over this many pieces; a path shorter
// than MIN_SPLINE_LENGTH metres has no length to follow.
constexpr int32_t SPLINE_SAMPLES = 10;
constexpr float MIN_SPLINE_LENGTH = 0.001f;
// Distances from the racket hand toward the racket head, and of the face
// point from the racket point, metres.
constexpr float RACKET_POINT = 0.46f;
constexpr float RACKET_TIP = 0.68f;
constexpr float RACKET_FACE = 0.15f;
// Where the racket sits in the racket hand.
constexpr RwV3d RACKET_GRIP = {0.0f, 0.02f, 0.01f};
constexpr float SCREEN_WIDTH = 640.0f;
constexpr float SCREEN_HEIGHT = 448.0f;

float RadiansToDegrees(float radians)
{
    return radians * 57.29578f;
}

// The point `distance` from `from` toward `to`; `from` when they coincide.
RwV3d Toward(const RwV3d& from, const RwV3d& to, float distance)
{
    RwV3d direction;
    RwV3dSub(&direction, &to, &from);
    RwV3dNormalize(&direction, &direction);
    RwV3d point = from;
    RwV3dIncrementScaled(&point, &direction, distance);
    return point;
}
} // namespace

// Takes effect at once: the shadow is marked as out of date and the model's frame is moved here,
// without waiting for the next Process.
void CAnimChar::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    m_ShadowDirty = true;
    UpdatePosition();
}

void CAnimChar::SetPosition(const RwV3d& position)
{
    SetPosition(position.x, position.y, position.z);
}

// Here x is the step sideways and z the step ahead, in the character's own frame. A heading h
// turns them into court axes as x cos h + z sin h and z cos h - x sin h, so at 90 degrees a step
// of z = 1 goes entirely into court x.
void CAnimChar::MoveAt(float x, float z)
{
    const CSequenceData* record = GetSequenceData();
    if (record && record->m_Kind == 3)
    {
        // Kind 3 sequences add the channel's root yaw to the body's rotation. Other sequences move
        // along m_DirectionVector, which can differ from where the body faces while it is still
        // turning.
        const float a = (CurrentChannel()->m_RootYaw + m_CurrentRotation) * DEGREES_TO_RADIANS;
        m_Position.x += x * std::cos(a) + z * std::sin(a);
        m_Position.z += z * std::cos(a) - x * std::sin(a);
    }
    else
    {
        const float s = m_DirectionVector.x;
        const float c = m_DirectionVector.z;
        if (s == 0.0f && c == 0.0f)
            return;
        m_Position.x += x * c + z * s;
        m_Position.z += z * c - x * s;
    }
    m_ShadowDirty = true;
    UpdatePosition();
}

void CAnimChar::UpdatePosition()
{
    if (!HasModel())
        return;
    RwFrame* frame = FirstAtomic() ? RpAtomicGetFrame(FirstAtomic()) : nullptr;
    if (!frame)
        return;
    const RwV3d up = {0.0f, 1.0f, 0.0f};
    RwV3d at;
    RwV3dAdd(&at, &m_Position, &m_WorldOffset);
    // The rotation replaces the old matrix, so nothing builds up from call to call. The
    // translation goes after it and the scale in front, so scaling acts on the model's own axes
    // and leaves the position unscaled.
    RwFrameRotate(frame, &up, m_CurrentRotation, rwCOMBINEREPLACE);
    RwFrameTranslate(frame, &at, rwCOMBINEPOSTCONCAT);
    RwFrameScale(frame, &m_Scale, rwCOMBINEPRECONCAT);
}

void CAnimChar::Slide(float time, RwV3d* offset)
{
    // This changes the caller's vector too. With the height gone, the length test sees the flat
    // distance alone; a refused slide leaves one already under way as it was.
    offset->y = 0.0f;
    if (RwV3dLength(offset) >= MAX_SLIDE)
        return;
    m_SlideOffset = *offset;
    m_SlideTime = time > 0.0f ? time : MIN_SLIDE_TIME;
}

void CAnimChar::FollowSpline(RpSpline* spline, float speed, int32_t way)
{
    if (!spline)
        return;
    float length = 0.0f;
    RwV3d previous = {};
    RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, 0.0f, &previous, nullptr);
    for (int32_t i = 1; i <= SPLINE_SAMPLES; ++i)
    {
        RwV3d point = {};
        RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, static_cast<float>(i) / SPLINE_SAMPLES, &point,
                             nullptr);
        length += std::hypot(point.x - previous.x, point.z - previous.z);
        previous = point;
    }
    // A length of 6 at speed 3 gives 2 seconds. Speed 0 gives infinity and a negative speed a
    // negative time, and the test below catches both.
    const float duration = length / speed;
    // A path without length or speed has no time to take: it ends here.
    if (length < MIN_SPLINE_LENGTH || !(duration > 0.0f) || !std::isfinite(duration))
    {
        // Cleared before the callback, so that OnEndOfSpline can start another path without having
        // it wiped afterwards.
        m_pSpline = nullptr;
        OnEndOfSpline(spline);
        return;
    }
    m_pSpline = spline;
    m_SplineDuration = duration;
    // The way is kept as the rate at which StepSplinePath moves m_SplineElapsed: 1 counts up from
    // the start, -1 counts down from the end.
    m_SplineSpeed = static_cast<float>(way);
    m_SplineElapsed = way == 1 ? 0.1f : duration - 0.1f;
    RwV3d start = {};
    RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, way == 1 ? 0.0f : 1.0f, &start, nullptr);
    // The gap between the path and the character. SplinePathPoint takes it off again in a share
    // that shrinks along the path, so a forward run starts near where the character stands and
    // eases onto the spline.
    RwV3dSub(&m_SplineOffset, &start, &m_Position);
    if (std::hypot(m_SplineOffset.x, m_SplineOffset.z) >= SPLINE_JUMP_DISTANCE)
        m_SplineOffset = {};
}

void CAnimChar::SetCurrentRotation(float degrees)
{
    if (degrees == ANIMCHAR_KEEP_ANGLE)
        return;
    // The look heading turns by the same amount, so it keeps its angle to the body.
    // m_TargetRotation is left alone: unless the caller sets it as well, as StepSplinePath does,
    // Process can turn the body toward the old target.
    m_LookHeading = WrapHeading(m_LookHeading + degrees - m_CurrentRotation);
    m_CurrentRotation = WrapHeading(degrees);
    m_ShadowDirty = true;
}

void CAnimChar::SetTargetRotation(float degrees, float turnTime)
{
    if (degrees == ANIMCHAR_KEEP_ANGLE)
        return;
    m_TargetRotation = WrapHeading(degrees);
    // The direction of movement switches at once, while the body turns over the following Process
    // steps.
    SetDirection(m_TargetRotation);
    // A given time wins. Without one, a turn still running keeps its remaining time even for the
    // new target; otherwise the time comes from the angle, so at a rate of 360 degrees a second a
    // quarter turn would take 0.25 seconds.
    if (turnTime != 0.0f)
        m_TurnTimeLeft = turnTime;
    else if (m_TurnTimeLeft == 0.0f)
        m_TurnTimeLeft = std::fabs(WrapHeading(m_TargetRotation - m_CurrentRotation)) / ANIMCHAR_TURN_RATE;
}

void CAnimChar::SetDirection(float degrees)
{
    if (degrees == ANIMCHAR_KEEP_ANGLE || degrees == m_Direction)
        return;
    m_Direction = WrapHeading(degrees);
    const float radians = m_Direction * DEGREES_TO_RADIANS;
    m_DirectionVector = {std::sin(radians), 0.0f, std::cos(radians)};
}

float CAnimChar::GetRootHeading() const
{
    RwFrame* body = AttachedFrame(ATTACH_BODY);
    if (m_RingCount <= 0 || !body)
        return m_CurrentRotation;
    const RwV3d at = RwFrameGetLTM(body)->at;
    // A heading h carries the model's x axis to (cos h, 0, -sin h), and the body bone's at axis is
    // read as that axis. An at of (0, 0, -1) therefore gives 90 degrees.
    return WrapHeading(RadiansToDegrees(std::atan2(-at.z, at.x)));
}

bool CAnimChar::AttachFrameToBone(EAttachFrame slot, int32_t boneId)
{
    // The slot's frame is made once and reused, so calling again with another bone moves the same
    // frame.
    if (!m_pAttachFrames[slot])
    {
        m_pAttachFrames[slot] = RwFrameCreate();
        if (!m_pAttachFrames[slot])
            return false;
        RwFrameUpdateObjects(m_pAttachFrames[slot]);
    }
    if (!HangFrameOnBone(m_pSkinHierarchy, m_pAttachFrames[slot], boneId))
    {
        Trace(5, TRACE_ANIMCHAR, "No bone %d to hang frame %d on\n", boneId, static_cast<int32_t>(slot));
        // Taken off its earlier bone, so that it does not go on following the wrong one. The frame
        // stays in its slot for a later attempt.
        if (RwFrameGetParent(m_pAttachFrames[slot]))
            RwFrameRemoveChild(m_pAttachFrames[slot]);
        return false;
    }
    return true;
}

bool CAnimChar::HangFrameOnBone(RpHAnimHierarchy* hierarchy, RwFrame* frame, int32_t boneId)
{
    const RwInt32 node = hierarchy && frame ? RpHAnimIDGetIndex(hierarchy, boneId) : -1;
    if (node < 0)
        return false;
    // Links the node to its frame, so this has to come before pFrame is read.
    RpHAnimHierarchyAttachFrameIndex(hierarchy, node);
    if (RwFrame* bone = hierarchy->pNodeInfo[node].pFrame)
        RwFrameAddChild(bone, frame);
    return true;
}

// Gives the parent bone's world position, so an offset set on the hung frame itself is not
// counted. A null frame gives the origin.
void CAnimChar::GetBoneFramePos(RwV3d* out, RwFrame* frame)
{
    if (!frame)
    {
        *out = {};
        return;
    }
    RwFrame* bone = RwFrameGetParent(frame);
    if (bone)
    {
        RwFrameUpdateObjects(bone);
        *out = RwFrameGetLTM(bone)->pos;
        return;
    }
    RwMatrix* ltm = RwFrameGetLTM(frame);
    RwMatrixUpdate(ltm);
    *out = ltm->pos;
}

// The distance is measured from the hand, however far the head is: a hand at (0, 1, 0) and a head
// at (0, 1, 0.7) give (0, 1, 0.46).
void CAnimChar::GetRacketPoint(RwV3d* out) const
{
    RwV3d hand;
    RwV3d head;
    GetBoneFramePos(&hand, m_pAttachFrames[ATTACH_RACKET_HAND]);
    GetBoneFramePos(&head, m_pAttachFrames[ATTACH_RACKET_HEAD]);
    *out = Toward(hand, head, RACKET_POINT);
}

void CAnimChar::GetRacketTipPoint(RwV3d* out) const
{
    RwV3d hand;
    RwV3d head;
    GetBoneFramePos(&hand, m_pAttachFrames[ATTACH_RACKET_HAND]);
    GetBoneFramePos(&head, m_pAttachFrames[ATTACH_RACKET_HEAD]);
    *out = Toward(hand, head, RACKET_TIP);
}

void CAnimChar::GetRacketFacePoint(RwV3d* out, bool side) const
{
    GetRacketPoint(out);
    RwFrame* head = m_pAttachFrames[ATTACH_RACKET_HEAD];
    if (!head)
        return;
    // The offset runs along the head frame's own at axis, with side choosing its sign. Without a
    // head frame the result stays at the racket point.
    RwV3dIncrementScaled(out, &RwFrameGetLTM(head)->at, side ? RACKET_FACE : -RACKET_FACE);
}

void CAnimChar::PlaceHeldClump()
{
    if (!m_pHeldClump)
        return;
    RwFrame* frame = RpClumpGetFrame(m_pHeldClump);
    if (!frame)
    {
        frame = RwFrameCreate();
        if (!frame)
            return;
        RpClumpSetFrame(m_pHeldClump, frame);
    }
    if (m_HeldPropKind == EHeldProp::Racket)
    {
        HangRacket(frame, m_pAttachFrames[ATTACH_RACKET_HAND], m_PropTilt);
        return;
    }
    RwV3d hand;
    RwV3d ball;
    RwV3d second;
    GetBoneFramePos(&hand, m_pAttachFrames[ATTACH_RACKET_HAND]);
    GetBoneFramePos(&ball, m_pAttachFrames[ATTACH_BALL_HAND]);
    GetBoneFramePos(&second, m_pAttachFrames[ATTACH_SECOND_HAND]);
    // A prop that is not a racket points from the racket hand to the midpoint of the other two. It
    // is placed from the hands' present positions, so it needs placing again once the pose
    // changes.
    const RwV3d middle = {(ball.x + second.x) * 0.5f, (ball.y + second.y) * 0.5f, (ball.z + second.z) * 0.5f};
    AimTwoHanded(frame, hand, middle, m_Scale);
}

void CAnimChar::HangRacket(RwFrame* prop, RwFrame* hand, float tilt)
{
    const RwV3d x = {1.0f, 0.0f, 0.0f};
    RwFrameRotate(prop, &x, tilt, rwCOMBINEREPLACE);
    RwFrameTranslate(prop, &RACKET_GRIP, rwCOMBINEPOSTCONCAT);
    // The parent test avoids linking the prop again on every call. Once it is a child of the hand,
    // the prop follows it.
    if (hand && RwFrameGetParent(prop) != hand)
        RwFrameAddChild(hand, prop);
}

void CAnimChar::AimTwoHanded(RwFrame* prop, const RwV3d& hand, const RwV3d& toward, const RwV3d& scale)
{
    RwV3d at;
    RwV3dSub(&at, &toward, &hand);
    RwV3d right;
    const RwV3d yAxis = {0.0f, 1.0f, 0.0f};
    RwV3dCrossProduct(&right, &yAxis, &at);
    // When the two points coincide, or one is straight above the other, no right axis can be found
    // and the prop keeps its last matrix.
    if (RwV3dNormalize(&at, &at) == 0.0f || RwV3dNormalize(&right, &right) == 0.0f)
        return;
    RwV3d up;
    RwV3dCrossProduct(&up, &at, &right);
    RwV3dNormalize(&up, &up);
    // Every axis and the position are overwritten, so the scale applied at the end does not build
    // up over repeated calls.
    RwMatrix* matrix = RwFrameGetMatrix(prop);
    matrix->right = right;
    matrix->up = up;
    matrix->at = at;
    matrix->pos = hand;
    RwMatrixUpdate(matrix);
    RwFrameUpdateObjects(prop);
    RwFrameScale(prop, &scale, rwCOMBINEPRECONCAT);
}

void CAnimChar::GetScreenPosition(RwV3d* out, float dx, float dy, float dz) const
{
    const RwV3d point = {m_Position.x + dx, m_Position.y + dy, m_Position.z + dz};
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    if (!view)
    {
        *out = point;
        return;
    }
    RwV3dTransformPoint(out, &point, view);
    // A camera-space point of (2, 1, 4) becomes x = 320 and y = 112, with z kept as depth. At z of
    // 0 or less there is no division and the result stays in camera space.
    if (out->z > 0.0f)
    {
        out->x = out->x / out->z * SCREEN_WIDTH;
        out->y = out->y / out->z * SCREEN_HEIGHT;
    }
}
