// The television director: the automatic framings of the camera script's
// views. The camera manager's default framings (DEFAULT1, DEFAULT2,
// DEFAULTPRAC and DEFAULTSPLIT1 to 4) smooth the rules' perfect-camera
// answer over time; the view's own steps (DEFAULT3, the follow framing of
// TEAM1 and TEAM2, CINEMATICWINNER) run inside CCameraBlock::Direct.
//
// All smoothing runs once per processed frame: its constants are per frame,
// not per second.
#include "camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/kit.h"
#include "camera/camera_services.h"

namespace
{
// The framing kinds of DirectDefault and the perfect-camera kind each asks.
constexpr int32_t FRAMING_DEFAULT1 = 0;
constexpr int32_t FRAMING_DEFAULT2 = 1;
constexpr int32_t FRAMING_PRACTICE = 3;
constexpr int32_t FRAMING_SPLIT1 = 4;
constexpr int32_t FRAMING_SPLIT4 = 7;
constexpr int32_t PERFECT_HIGH = 5;
constexpr int32_t PERFECT_LOW = 6;
constexpr int32_t PERFECT_PRACTICE = 12;
constexpr int32_t PERFECT_SPLIT1 = 13;

// DEFAULT1, the high camera: a dead zone of half a metre, a twelfth of the
// way a frame once moving, a dolly of 10 m along the view direction per
// unit, aimed at a point 40 m along it.
constexpr RwV3d HIGH_VIEW_DIRECTION = {0.0f, -0.33542839f, -0.935058f};
constexpr float HIGH_DEAD_ZONE = 0.5f;
constexpr float HIGH_MOVING = 0.01f;
constexpr float HIGH_X_STEPS = 12.0f;
constexpr float HIGH_DOLLY = 10.0f;
constexpr float HIGH_AIM_DISTANCE = 40.0f;

// DEFAULT2, the low camera: an eighth of the way a frame across, a tenth
// along; it looks at the far service line, lower the farther it stands.
constexpr float LOW_X_STEPS = 8.0f;
constexpr float LOW_Z_STEPS = 10.0f;
constexpr float LOW_LOOK_DEPTH = 6.3f;
constexpr float LOW_LOOK_DROP_FROM_FRONT = 0.122f;
constexpr float LOW_LOOK_DROP_FROM_BACK = 0.112f;

// The lateral chase of DEFAULTPRAC and DEFAULTSPLIT: the wanted speed is a
// sixth of the way a frame, limited; the speed changes by an acceleration
// that grows while the wanted speed runs away by more than the threshold.
struct CChase
{
    float m_MaxSpeed;        // metres a frame
    float m_Threshold;       // metres a frame
    float m_MaxAcceleration; // metres a frame, a frame
};
constexpr float CHASE_STEPS = 6.0f;
constexpr float CHASE_GROWTH = 0.01f;
constexpr CChase PRACTICE_CHASE = {
    .m_MaxSpeed = 0.3f, .m_Threshold = 1.0f / 60.0f, .m_MaxAcceleration = 0.1f};
constexpr CChase SPLIT_CHASE = {
    .m_MaxSpeed = 0.03f, .m_Threshold = 1.0f / 120.0f, .m_MaxAcceleration = 0.01f};
// DEFAULTPRAC looks at this point, at the camera's held x.
constexpr float PRACTICE_LOOK_Y = -14.5524f;
constexpr float PRACTICE_LOOK_Z = -48.200520f;

// The field-of-view ramp: its speed grows by this much a frame up to a
// limit (up and down differ), and a third of it is kept near the target.
constexpr float RAMP_GROWTH = 0.001f;
constexpr float RAMP_MAX_UP = 0.004f;
constexpr float RAMP_MAX_DOWN = -0.003f;

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// One frame of the lateral chase towards the wanted speed.
void Chase(const CChase& chase, float wanted, CDirectorState* state)
{
    if (wanted > state->m_XVelocity && wanted - state->m_XVelocity > chase.m_Threshold)
    {
        const float a = state->m_XAcceleration;
        state->m_XAcceleration = std::min(a + a / 3.0f + CHASE_GROWTH, chase.m_MaxAcceleration);
        state->m_XVelocity += state->m_XAcceleration;
    }
    else if (wanted < state->m_XVelocity && wanted - state->m_XVelocity < -chase.m_Threshold)
    {
        const float a = state->m_XAcceleration;
        state->m_XAcceleration = std::max(a - (a / 3.0f - CHASE_GROWTH), -chase.m_MaxAcceleration);
        state->m_XVelocity -= state->m_XAcceleration;
    }
    else
    {
        state->m_XVelocity = wanted;
    }
}

// One frame of the held field of view towards the target.
void RampFOV(float target, CDirectorState* state)
{
    float& h = state->m_HeldFOV;
    float& w = state->m_FOVVelocity;
    if (h < target)
    {
        w = std::min(w + RAMP_GROWTH, RAMP_MAX_UP);
        if (h + 2.0f * w > target)
            w /= 3.0f;
        h += w;
        if (h > target)
        {
            h = target;
            w = 0.0f;
        }
    }
    if (h > target)
    {
        w = std::max(w - RAMP_GROWTH, RAMP_MAX_DOWN);
        if (h + 2.0f * w < target)
            w /= 3.0f;
        h += w;
        if (h < target)
        {
            h = target;
            w = 0.0f;
        }
    }
}
} // namespace

void CCamera::DirectDefault(int32_t kind, float px, float py, float pz, float /*dx*/, float /*dy*/,
                            float /*dz*/, float fov)
{
    int32_t perfectKind;
    if (kind == FRAMING_DEFAULT1)
        perfectKind = PERFECT_HIGH;
    else if (kind == FRAMING_DEFAULT2)
        perfectKind = PERFECT_LOW;
    else if (kind == FRAMING_PRACTICE)
        perfectKind = PERFECT_PRACTICE;
    else if (kind >= FRAMING_SPLIT1 && kind <= FRAMING_SPLIT4)
        perfectKind = PERFECT_SPLIT1 + kind - FRAMING_SPLIT1;
    else
        return;

    CCameraServices& services = GetCameraServices();
    const RwV3d centre = services.GetCourtCentre();
    RwV3d camera;
    GetPosition(&camera);
    // The answer starts as the camera's own place and the held field of
    // view, so that a kind the rules leave unanswered keeps the camera.
    float x = camera.x - centre.x;
    float y = camera.y - centre.y;
    float z = camera.z - centre.z;
    float dolly = 0.0f;
    float f = m_Director.m_HeldFOV;
    services.GetPerfectCameraPosition(perfectKind, &x, &y, &z, &dolly, &f);

    CDirectorState& state = m_Director;
    const bool snap = m_Snap != 0;
    m_Snap = 0;
    if (kind == FRAMING_DEFAULT1)
    {
        float heldX = camera.x;
        if (snap)
        {
            heldX = x;
            state.m_HeldFOV = f;
            state.m_XVelocity = 0.0f;
            state.m_FOVVelocity = 0.0f;
        }
        if (std::fabs(state.m_XVelocity) > HIGH_MOVING || std::fabs(x - heldX) > HIGH_DEAD_ZONE)
        {
            state.m_XVelocity = (x - heldX) / HIGH_X_STEPS;
            heldX += state.m_XVelocity;
        }
        state.m_HeldFOV += fov;
        const float dollyMetres = HIGH_DOLLY * dolly;
        const RwV3d position = {heldX + px + dollyMetres * HIGH_VIEW_DIRECTION.x,
                                y + py + dollyMetres * HIGH_VIEW_DIRECTION.y,
                                z + pz + dollyMetres * HIGH_VIEW_DIRECTION.z};
        const RwV3d aim = {HIGH_AIM_DISTANCE * HIGH_VIEW_DIRECTION.x,
                           HIGH_AIM_DISTANCE * HIGH_VIEW_DIRECTION.y,
                           HIGH_AIM_DISTANCE * HIGH_VIEW_DIRECTION.z};
        const RwV3d direction = Sub(aim, position);
        SetFrameLookAlong(&position, &direction, -1);
        SetFOV(state.m_HeldFOV, -1);
        return;
    }
    if (kind == FRAMING_DEFAULT2)
    {
        float heldX = camera.x - centre.x;
        float heldZ = camera.z - centre.z;
        if (snap)
        {
            heldX = x;
            heldZ = z;
            state.m_HeldFOV = f;
            state.m_FOVVelocity = 0.0f;
        }
        heldX += (x - heldX) / LOW_X_STEPS;
        heldZ += (z - heldZ) / LOW_Z_STEPS;
        const RwV3d position = {heldX + px, y + py, heldZ + pz};
        const RwV3d lookAt =
            position.z > 0.0f
                ? RwV3d{0.0f, -LOW_LOOK_DROP_FROM_FRONT * (position.z + LOW_LOOK_DEPTH), -LOW_LOOK_DEPTH}
                : RwV3d{0.0f, LOW_LOOK_DROP_FROM_BACK * (position.z - LOW_LOOK_DEPTH), LOW_LOOK_DEPTH};
        const RwV3d direction = Sub(lookAt, position);
        SetFrameLookAlong(&position, &direction, -1);
        SetFOV(f + fov, -1);
        return;
    }

    // DEFAULTPRAC and DEFAULTSPLIT1 to 4.
    float heldX = camera.x - centre.x;
    if (snap)
    {
        heldX = x;
        state.m_HeldFOV = f;
        state.m_FOVVelocity = 0.0f;
    }
    const bool practice = kind == FRAMING_PRACTICE;
    const CChase& chase = practice ? PRACTICE_CHASE : SPLIT_CHASE;
    const float wanted = (x - heldX) / CHASE_STEPS;
    if (!practice && wanted == 0.0f)
        state.m_XVelocity = 0.0f;
    else
        Chase(chase, std::clamp(wanted, -chase.m_MaxSpeed, chase.m_MaxSpeed), &state);
    heldX += state.m_XVelocity;
    RampFOV(f, &state);
    if (practice)
    {
        const RwV3d position = {heldX + px + centre.x, y + py + centre.y, z + pz + centre.z};
        const RwV3d lookAt = {heldX, PRACTICE_LOOK_Y, PRACTICE_LOOK_Z};
        const RwV3d direction = Sub(lookAt, position);
        SetFrameLookAlong(&position, &direction, -1);
    }
    else
    {
        // The view aims the camera afterwards; this look at the origin only
        // gives the frame a sound orientation.
        const RwV3d position = {heldX, y, z};
        const RwV3d direction = Sub({0.0f, 0.0f, 0.0f}, position);
        SetFrameLookAlong(&position, &direction, -1);
    }
    SetFOV(state.m_HeldFOV, -1);
}

namespace
{
// The source codes of the framings and the framing kind of each.
struct CFramingKind
{
    int32_t m_Source;
    int32_t m_Kind;
};
constexpr CFramingKind FRAMING_KINDS[] = {
    {CAMSRC_DEFAULT1, FRAMING_DEFAULT1},        {CAMSRC_DEFAULT2, FRAMING_DEFAULT2},
    {CAMSRC_DEFAULTPRAC, FRAMING_PRACTICE},     {CAMSRC_DEFAULTSPLIT1, FRAMING_SPLIT1},
    {CAMSRC_DEFAULTSPLIT2, FRAMING_SPLIT1 + 1}, {CAMSRC_DEFAULTSPLIT3, FRAMING_SPLIT1 + 2},
    {CAMSRC_DEFAULTSPLIT4, FRAMING_SPLIT4},
};

// DEFAULT3: the margin (pixels) the players keep inside the picture, the
// step of the field of view a frame and its limits.
constexpr float FIT_MARGIN = 25.0f;
constexpr float FIT_PIXELS_PER_FOV = 200.0f;
constexpr float FIT_MAX_STEP = 0.0025f;
constexpr float FIT_MIN_FOV = 0.254f;
constexpr float FIT_MAX_FOV = 0.394f;

// CINEMATICWINNER: how far in front of the player and how high (metres).
constexpr float WINNER_DISTANCE = 4.0f;
constexpr float WINNER_HEIGHT = 4.5f;

// The follow framing: the slots that smooth slowly, the factor of each,
// the steps of the chase in x, y and z, the bone's drop (metres), the band
// of x beyond which the follow point freezes, and the clip planes round the
// player (metres).
constexpr int32_t FOLLOW_SLOW_SLOT_FIRST = 3;
constexpr float FOLLOW_SLOW = 0.125f;
constexpr float FOLLOW_NORMAL = 0.5f;
constexpr float FOLLOW_X_STEPS = 6.0f;
constexpr float FOLLOW_Y_STEPS = 14.0f;
constexpr float FOLLOW_Z_STEPS = 8.0f;
constexpr float FOLLOW_SNAP_DROP = 0.2f;
constexpr float FOLLOW_DROP = 0.3f;
constexpr float FOLLOW_BAND = 50.0f;
constexpr float FOLLOW_FAR_REACH = 50.0f;
constexpr float FOLLOW_NEAR_REACH = 25.0f;
constexpr float FOLLOW_MIN_NEAR = 0.5f;
constexpr int32_t INSET_SLOT = 4;
} // namespace

bool CCameraBlock::DirectDefault(CCamera* cameras, RwV3d* p)
{
    if (m_PositionSource == CAMSRC_DEFAULT3)
    {
        FrameThePlayers(cameras);
        return false;
    }
    if (m_PositionSource == CAMSRC_CINEMATICWINNER)
    {
        PlaceBeforeTheWinner(cameras, p);
        return true;
    }
    for (const CFramingKind& framing : FRAMING_KINDS)
    {
        if (framing.m_Source != m_PositionSource)
            continue;
        const float fov = framing.m_Kind == FRAMING_PRACTICE ? m_CurrentFOV : m_FOVFrom;
        cameras->DirectDefault(framing.m_Kind, m_Position.x, m_Position.y, m_Position.z, m_Destination.x,
                               m_Destination.y, m_Destination.z, fov);
        if (framing.m_Kind < FRAMING_SPLIT1)
            return false;
        // The split framings placed the camera; the view aims it.
        RwV3d position;
        cameras->GetPosition(&position);
        *p = Sub(position, m_CourtCentre);
        return true;
    }
    return true;
}

void CCameraBlock::FrameThePlayers(CCamera* cameras)
{
    m_LookAt = m_Destination;
    const RwV3d direction = Sub(m_LookAt, m_Position);
    cameras->SetFrameLookAlong(&m_Position, &direction, -1);
    float fov = cameras->GetFOV(-1);
    const float margin = GetCameraServices().GetPlayersScreenMargin(cameras->GetViewDirectionSign(-1));
    if (margin < 0.0f)
        fov += std::min(-margin / FIT_PIXELS_PER_FOV, FIT_MAX_STEP);
    else if (margin > FIT_MARGIN)
        fov -= std::min(margin / FIT_PIXELS_PER_FOV, FIT_MAX_STEP);
    cameras->SetFOV(std::clamp(fov, FIT_MIN_FOV, FIT_MAX_FOV), -1);
}

void CCameraBlock::PlaceBeforeTheWinner(CCamera* cameras, RwV3d* p)
{
    CCameraServices& services = GetCameraServices();
    const int32_t team = m_TargetSource - CAMSRC_TEAM1;
    CPlayer* player = (team == 0 || team == 1) ? services.GetTeamPlayer(team, 0) : nullptr;
    RwV3d root;
    RwV3d at;
    if (player && services.GetPlayerRootFrame(player, &root, &at))
    {
        *p = {root.x + WINNER_DISTANCE * at.x, root.y + WINNER_DISTANCE * at.y + WINNER_HEIGHT,
              root.z + WINNER_DISTANCE * at.z};
        return;
    }
    RwV3d position;
    cameras->GetPosition(&position);
    *p = Sub(position, m_CourtCentre);
}

void CCameraBlock::FollowViewPlayer(CCamera* cameras, const RwV3d& p)
{
    CCameraServices& services = GetCameraServices();
    const int32_t slot = cameras->GetCurrentIndex();
    // The application keeps no view player for the inset: it follows the
    // first player of the side the source names.
    CPlayer* player = slot == INSET_SLOT ? services.GetTeamPlayer(m_TargetSource - CAMSRC_TEAM1, 0)
                                         : services.GetViewPlayer(slot);
    RwV3d bone;
    const bool hasBone = player && services.GetPlayerBonePosition(player, &bone);
    if (hasBone && cameras->IsSnap())
        m_FollowPoint = {bone.x, bone.y - FOLLOW_SNAP_DROP, bone.z};
    const float k = slot >= FOLLOW_SLOW_SLOT_FIRST ? FOLLOW_SLOW : FOLLOW_NORMAL;
    if (hasBone && bone.x > -FOLLOW_BAND && bone.x < FOLLOW_BAND)
    {
        m_FollowPoint.x += (bone.x - m_FollowPoint.x) / (FOLLOW_X_STEPS * k);
        m_FollowPoint.y += (bone.y - FOLLOW_DROP - m_FollowPoint.y) / (FOLLOW_Y_STEPS * k);
        m_FollowPoint.z += (bone.z - m_FollowPoint.z) / (FOLLOW_Z_STEPS * k);
    }
    m_LookAt = m_FollowPoint;
    if (!hasBone)
        return;
    const RwV3d offset = Sub(p, bone);
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    cameras->SetFarClip(distance + FOLLOW_FAR_REACH);
    cameras->SetNearClip(std::max(distance - FOLLOW_NEAR_REACH, FOLLOW_MIN_NEAR));
}
