#include "camera/camera_block.h"

#include <cstring>

#include "core/trace.h"
#include "platform/kit/kit.h"
#include "camera/camera.h"
#include "camera/camera_services.h"
#include "camera/camera_trace.h"

namespace
{
// One frame at 60 frames a second: the switch and end-game counters count
// frames of this length.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// Spline lengths are in fiftieths of a second.
constexpr float SPLINE_STEPS_PER_SECOND = 50.0f;
// Heights of the object sources (metres).
constexpr float PLAYER_EYE_HEIGHT = 1.9f;
constexpr float PLAYER_LOOK_HEIGHT = 1.4f;
constexpr float UMPIRE_CHAIR_HEIGHT = 1.0f;
constexpr float TEAM_HEIGHT = 1.5f;
constexpr float TEAM_SECOND_DROP = 0.25f;

RwV3d Add(const RwV3d& a, const RwV3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

RwV3d Scale(const RwV3d& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Moves value one step by rate and stops it at target once it gets there.
float StepTowards(float value, float rate, float target)
{
    const float next = value + rate;
    if ((rate > 0.0f && next >= target) || (rate < 0.0f && next <= target))
        return target;
    return next;
}

// A per-frame rate that covers the distance in `frames` frames; a time of
// 0 or less (or not a number) covers it in one.
float RateOver(float distance, float frames)
{
    return frames > 0.0f ? distance / frames : distance;
}

// Steps of a float parameter add up a little short: a parameter this close
// to 1 has reached the end.
constexpr float SPLINE_END_TOLERANCE = 1e-4f;

// Advances a spline parameter; true when it has reached the end (held at
// 1). A length of 0 or less counts as ended once time moves.
bool AdvanceSpline(float* t, float dt, float length)
{
    if (dt <= 0.0f)
        return false;
    *t = length > 0.0f ? *t + dt * SPLINE_STEPS_PER_SECOND / length : 1.0f;
    if (*t < 1.0f - SPLINE_END_TOLERANCE)
        return false;
    *t = 1.0f;
    return true;
}

RwV3d SplinePoint(const RpSpline* spline, float t)
{
    RwV3d point = {};
    RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, t, &point, nullptr);
    return point;
}

// A player's tracking bone, court space.
bool BonePosition(CPlayer* player, RwV3d* position)
{
    return player && GetCameraServices().GetPlayerBonePosition(player, position);
}

// The point a team stands at: its first player at team height, its second
// at its bone's height less a little, halved; a missing player leaves the
// other's point.
bool TeamPoint(int32_t team, RwV3d* point)
{
    CCameraServices& services = GetCameraServices();
    RwV3d a;
    RwV3d b;
    const bool hasA = BonePosition(services.GetTeamPlayer(team, 0), &a);
    const bool hasB = BonePosition(services.GetTeamPlayer(team, 1), &b);
    a.y = TEAM_HEIGHT;
    b.y -= TEAM_SECOND_DROP;
    if (hasA && hasB)
        *point = Scale(Add(a, b), 0.5f);
    else if (hasA || hasB)
        *point = hasA ? a : b;
    return hasA || hasB;
}

// The midpoint of a team's players at team height.
bool TeamMidpoint(int32_t team, RwV3d* point)
{
    if (!TeamPoint(team, point))
        return false;
    point->y = TEAM_HEIGHT;
    return true;
}
} // namespace

CCameraBlock::CCameraBlock(const RwV3d& courtCentre) : m_CourtCentre(courtCentre) {}

CCameraBlock::~CCameraBlock()
{
    // The views after this one are freed one by one, not recursively.
    std::unique_ptr<CCameraBlock> next = std::move(m_NextView);
    while (next)
        next = std::move(next->m_NextView);
}

void CCameraBlock::SetName(const char* name)
{
    m_Name.reset();
    if (!name)
        return;
    const size_t length = strlen(name);
    m_Name = std::make_unique<char[]>(length + 1);
    memcpy(m_Name.get(), name, length + 1);
}

void CCameraBlock::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    m_StartPosition = m_Position;
}

void CCameraBlock::SetFOV(float from, float to, float frames, bool resetCurrent)
{
    m_FOVFrom = from;
    m_FOVTo = to;
    m_FOVTime = frames;
    m_FOVRate = RateOver(to - from, frames);
    if (resetCurrent)
        m_CurrentFOV = from;
}

void CCameraBlock::SetClip(float nearClip, float farClip)
{
    m_NearClip = nearClip;
    m_FarClip = farClip;
}

void CCameraBlock::StartPositionTransition(const RwV3d& target, float frames)
{
    m_PositionTarget = target;
    m_PositionTime = frames;
    m_PositionRate = {RateOver(target.x - m_Position.x, frames), RateOver(target.y - m_Position.y, frames),
                      RateOver(target.z - m_Position.z, frames)};
    m_PositionTransition = 1;
}

void CCameraBlock::StartDestinationTransition(const RwV3d& target, float frames)
{
    m_DestinationTarget = target;
    m_DestinationTime = frames;
    m_DestinationRate = {RateOver(target.x - m_Destination.x, frames),
                         RateOver(target.y - m_Destination.y, frames),
                         RateOver(target.z - m_Destination.z, frames)};
    m_DestinationTransition = 1;
}

void CCameraBlock::AddEventCommand(ECameraEvent list, int32_t id, const char* text, float value)
{
    std::unique_ptr<CCameraEventList>& holder = m_EventLists[static_cast<int32_t>(list)];
    if (!holder)
        holder = std::make_unique<CCameraEventList>();
    holder->Append(std::make_unique<CCameraEventCommand>(id, text, value));
}

void CCameraBlock::ResetTransitions()
{
    m_CurrentFOV = m_FOVFrom;
    m_Position = m_StartPosition;
    m_Destination = m_StartDestination;
    m_PositionSplineTime = 0.0f;
    m_DestinationSplineTime = 0.0f;
    m_SwitchCounter = 0.0f;
    m_EndGameCounter = 0.0f;
}

void CCameraBlock::Direct(CCamera* cameras, float dt)
{
    cameras->RunEventList(GetEventList(ECameraEvent::Process));
    if (m_SwitchCondition > 0)
    {
        m_SwitchCounter += dt / FRAME_SECONDS;
        if (m_SwitchCounter >= static_cast<float>(m_SwitchCondition) + 1.0f)
        {
            cameras->ChangeView(m_SwitchView, false, true, true);
            return;
        }
    }
    if (m_EndGameCount > 0)
    {
        m_EndGameCounter += dt / FRAME_SECONDS;
        if (m_EndGameCounter >= static_cast<float>(m_EndGameCount) + 1.0f)
        {
            GetCameraServices().StartFadeOut();
            return;
        }
    }
    RwV3d p = {};
    if (!FindPosition(cameras, dt, &p))
        return;
    FindLookAt(cameras, dt, p);

    // The view works in court space; the camera stands in the arena's. A
    // direction (DESTVECTOR) is not moved with the court.
    const RwV3d eye = Add(p, m_CourtCentre);
    const RwV3d direction = m_DestinationIsDirection ? m_LookAt : Sub(Add(m_LookAt, m_CourtCentre), eye);
    cameras->SetFrameLookAlong(&eye, &direction, -1);
    cameras->SetFOV(m_CurrentFOV, -1);
    StepTransitions();
}

bool CCameraBlock::FindPosition(CCamera* cameras, float dt, RwV3d* p)
{
    CCameraServices& services = GetCameraServices();
    RwV3d at;
    switch (m_PositionSource)
    {
    case CAMSRC_FIXED:
        *p = m_Position;
        return true;
    case CAMSRC_SPLINE:
        if (!m_PositionSpline)
            return true;
        *p = SplinePoint(m_PositionSpline, m_PositionSplineTime);
        if (AdvanceSpline(&m_PositionSplineTime, dt, m_PositionSplineLength) &&
            m_SwitchCondition == CAMSWITCH_POSSPLINEEND)
        {
            cameras->ChangeView(m_SwitchView, false, true, true);
            return false;
        }
        return true;
    case CAMSRC_BALL:
        if (services.GetBallPosition(&at))
            *p = at;
        return true;
    case CAMSRC_PLAYER1:
    case CAMSRC_PLAYER2:
    case CAMSRC_PLAYER3:
    case CAMSRC_PLAYER4:
        if (BonePosition(services.GetPlayer(m_PositionSource - CAMSRC_PLAYER1), &at))
            *p = {at.x, PLAYER_EYE_HEIGHT, at.z};
        return true;
    case CAMSRC_UMPIRE:
        if (services.GetUmpirePosition(&at))
            *p = at;
        return true;
    case CAMSRC_UMPIRECHAIR:
        if (services.GetUmpirePosition(&at))
            *p = {at.x, UMPIRE_CHAIR_HEIGHT, at.z};
        return true;
    case CAMSRC_TEAM1:
        TeamMidpoint(0, p);
        return true;
    case CAMSRC_TEAM2:
        TeamPoint(1, p);
        return true;
    case CAMSRC_WINNINGTEAM:
        TeamPoint(services.GetWinningTeam(), p);
        return true;
    case CAMSRC_LOSINGTEAM:
        TeamPoint(1 - services.GetWinningTeam(), p);
        return true;
    case CAMSRC_DEFAULT1:
    case CAMSRC_DEFAULT2:
    case CAMSRC_DEFAULT3:
    case CAMSRC_DEFAULTPRAC:
    case CAMSRC_DEFAULTSPLIT1:
    case CAMSRC_DEFAULTSPLIT2:
    case CAMSRC_DEFAULTSPLIT3:
    case CAMSRC_DEFAULTSPLIT4:
    case CAMSRC_CINEMATICWINNER:
        return DirectDefault(cameras, p);
    default:
        // OBJECT without a word, the players the rules do not name, the
        // unset source and the cut-scenes' own: the court centre.
        return true;
    }
}

void CCameraBlock::FindLookAt(CCamera* cameras, float dt, const RwV3d& p)
{
    CCameraServices& services = GetCameraServices();
    const int32_t slot = cameras->GetCurrentIndex();
    RwV3d at;
    switch (m_TargetSource)
    {
    case CAMSRC_FIXED:
        m_LookAt = m_Destination;
        break;
    case CAMSRC_SPLINE:
        if (!m_DestinationSpline)
            return;
        m_LookAt = SplinePoint(m_DestinationSpline, m_DestinationSplineTime);
        if (AdvanceSpline(&m_DestinationSplineTime, dt, m_DestinationSplineLength) &&
            m_SwitchCondition == CAMSWITCH_DESTSPLINEEND)
        {
            services.SetViewPlayer(slot, nullptr);
            cameras->ChangeView(m_SwitchView, false, true, true);
            return;
        }
        break;
    case CAMSRC_BALL:
        if (services.IsReplayPlaying() ? services.GetReplayBallPosition(&at) : services.GetBallPosition(&at))
            m_LookAt = at;
        break;
    case CAMSRC_PLAYER1:
    case CAMSRC_PLAYER2:
    case CAMSRC_PLAYER3:
    case CAMSRC_PLAYER4:
    {
        CPlayer* player = services.GetPlayer(m_TargetSource - CAMSRC_PLAYER1);
        if (BonePosition(player, &at))
            m_LookAt = {at.x, PLAYER_LOOK_HEIGHT, at.z};
        services.SetViewPlayer(slot, player);
        if (player)
            Trace(10, TRACE_CAMERA, "Camera: destination player is %s\n", services.GetPlayerName(player));
        return;
    }
    case CAMSRC_UMPIRE:
        if (services.GetUmpirePosition(&at))
            m_LookAt = at;
        break;
    case CAMSRC_TEAM1:
    case CAMSRC_TEAM2:
        // The follow framing keeps the slot's view player.
        FollowViewPlayer(cameras, p);
        return;
    case CAMSRC_WINNINGTEAM:
        TeamMidpoint(services.GetWinningTeam(), &m_LookAt);
        break;
    case CAMSRC_LOSINGTEAM:
        TeamMidpoint(1 - services.GetWinningTeam(), &m_LookAt);
        break;
    default:
        break;
    }
    services.SetViewPlayer(slot, nullptr);
}

void CCameraBlock::StepTransitions()
{
    if (m_CurrentFOV != m_FOVTo)
        m_CurrentFOV = StepTowards(m_CurrentFOV, m_FOVRate, m_FOVTo);
    if (m_PositionTransition)
    {
        m_Position.x = StepTowards(m_Position.x, m_PositionRate.x, m_PositionTarget.x);
        m_Position.y = StepTowards(m_Position.y, m_PositionRate.y, m_PositionTarget.y);
        m_Position.z = StepTowards(m_Position.z, m_PositionRate.z, m_PositionTarget.z);
    }
    if (m_DestinationTransition)
    {
        m_Destination.x = StepTowards(m_Destination.x, m_DestinationRate.x, m_DestinationTarget.x);
        m_Destination.y = StepTowards(m_Destination.y, m_DestinationRate.y, m_DestinationTarget.y);
        m_Destination.z = StepTowards(m_Destination.z, m_DestinationRate.z, m_DestinationTarget.z);
    }
}
