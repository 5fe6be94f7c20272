// The computer player's decisions: which incoming ball is the player's (the
// reaction wait, doubles partners sharing the ball), the shot search and
// the plan it becomes, a human's automatic stroke choice, the fallbacks when
// no stroke fits, a human's default aim, and keeping clear of the partner,
// the officials and the arena's obstacles.
#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/sequence_data.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "player/shot_candidate.h"
#include "player/strategy_map.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// Callers of CalculateReturnPosition pass this; a human's plan starts after
// it (seconds).
constexpr float PLANNING_DELAY = 0.0001f;
// Doubles: the deeper partner plans for a ball whose line passes its partner
// this far away (metres). A computer beside a human partner plans when the
// ball passes it within HUMAN_NEAR and the human farther than HUMAN_KEEPS,
// or the human at least HUMAN_FAR away and it within HUMAN_FAR.
constexpr float DEEPER_PLANS = 2.0f;
constexpr float HUMAN_NEAR = 1.5f;
constexpr float HUMAN_KEEPS = 2.5f;
constexpr float HUMAN_FAR = 3.5f;
// A human's tied candidate must be worth more than this to be considered,
// and more than PLAN_NOW to be planned this frame (seconds).
constexpr float NO_CANDIDATE = -10.0f;
constexpr float PLAN_NOW = 0.2f;
// The shot categories a human's automatic choice tries, in order.
constexpr int32_t HUMAN_CATEGORIES[3] = {2, 1, 0};
// A computer player without a stroke runs to this far beside the ball's line.
constexpr float RUN_BESIDE_BALL = 1.5f;
// The walk's arrival radius in a rally (metres), as the frame step's.
constexpr float NEAR_IN_RALLY = 0.3f;
// A human's default aim: 9 to 9.5 m beyond the net, at most 14 degrees off
// straight ahead of the last contact, inside x +-4 and 6 to 11 m deep.
constexpr float DEFAULT_AIM_DEPTH = 9.0f;
constexpr float AIM_LIMIT = 14.0f;
constexpr float SIN_AIM_LIMIT = 0.2419219f;
constexpr float COS_AIM_LIMIT = 0.9702957f;
constexpr float AIM_MAX_X = 4.0f;
constexpr float AIM_MAX_Z = 11.0f;
constexpr float AIM_MIN_Z = 6.0f;
// Keeping clear (metres).
constexpr float PARTNER_CLEARANCE = 0.9f;
constexpr float PARTNER_NUDGE = 0.05f;
constexpr float OFFICIAL_CLEARANCE = 1.0f;
constexpr float LINE_JUDGE_DEPTH = 14.0f; // beyond it the judges are near
constexpr float BALL_BOY_DEPTH = 2.5f;    // within it the net's ball boys are
constexpr float OBSTACLE_INSIDE = 0.7f;
constexpr float OBSTACLE_OUTSIDE = 0.5f;
constexpr float PLAYING_AREA_Z = 13.98f;
constexpr float PLAYING_AREA_X = 7.0325f;

bool BallInPlay(const CBall* ball)
{
    return ball && ball->m_InPlay && ball->m_LineCall == LINE_CALL_IN;
}

float HorizontalDistance(const RwV3d& a, const RwV3d& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// `position` moved to exactly `clearance` from `from` (horizontally) on the
// line from `from` through it; a position on `from` itself moves along x,
// away from the centre line (+x on it).
RwV3d ClearOf(const RwV3d& position, const RwV3d& from, float clearance)
{
    float dx = position.x - from.x;
    float dz = position.z - from.z;
    const float d = std::hypot(dx, dz);
    if (d > 0.0f)
    {
        dx /= d;
        dz /= d;
    }
    else
    {
        dx = position.x < 0.0f ? -1.0f : 1.0f;
        dz = 0.0f;
    }
    return {from.x + dx * clearance, position.y, from.z + dz * clearance};
}

// An official stands on the player's half, or on the net's line.
bool OnPlayersHalf(const RwV3d& official, const RwV3d& player)
{
    return official.z == 0.0f || (official.z > 0.0f) == (player.z > 0.0f);
}

// e / (2 s) + the spare time: how soon a tied candidate may start its
// backswing.
float CandidateValue(const CShotCandidate& candidate)
{
    const CSequenceData* record = candidate.m_pSequence;
    const float backswing = record ? SequenceSeconds(*record, record->m_EventTimes[0]) : 0.0f;
    return backswing / 2.0f + candidate.m_SpareTime;
}
} // namespace

void CPlayer::AIPlanForIncomingBall()
{
    CBall* ball = m_pBall;
    if (!BallInPlay(ball) || ball->m_TargetEnd != m_CourtEnd)
    {
        m_SwingTime = 0.0f;
        bShotSelected = false;
        bSearchingForShot = false;
        bMoving = false;
        bHitTheBallPressed = false;
        // A computer doubles player takes up its position while the ball
        // flies to the other half.
        if (bComputerControlled && !gc_GameState.IsSingles() && BallInPlay(ball) && m_pStrategyMap)
        {
            m_pStrategyMap->UpdateDifficultyScale();
            if (const RwV3d* to = m_pStrategyMap->GetMovePosition(this))
                AIReturnToPosition(to->x, to->z);
        }
        return;
    }

    if (!bComputerControlled || bNotAttemptingBall)
    {
        if (bShotSelected || m_State == stateHITTING || m_State == stateSHOT || m_State == stateMISSED ||
            m_State == stateRUNTOSHOT)
            return;
    }
    if (bComputerControlled && m_AI_ReactionTime > 0.0f)
        return;
    if (!gc_GameState.IsSingles() && ball->m_LaunchKind != LAUNCH_KIND_SERVE && !PlansSharedBall())
        return;
    if (!FindPerfectShot())
        return;
    if (bComputerControlled)
    {
        CalculateReturnPosition(PLANNING_DELAY);
        return;
    }
    if (bAssisted && m_State != stateRUNTOSHOT && m_State != stateSHOT && m_State != stateMISSED)
        ChooseHumanStroke();
}

bool CPlayer::PlansSharedBall() const
{
    const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    if (!partner)
        return true;
    const RwV3d& p = partner->m_Position;
    const RwV3d& b = m_pBall->m_Position;
    const float atPartner = m_pBall->GetXAtDepth(p.z);
    if (std::fabs(m_Position.z) > std::fabs(p.z))
    {
        // The deeper player: the ball has passed its partner, or passes it
        // too far away.
        const bool passed = p.z >= 0.0f ? b.z > p.z : b.z < p.z;
        return passed || std::fabs(atPartner - p.x) >= DEEPER_PLANS;
    }
    if (partner->bComputerControlled)
        return true;
    const float a = std::fabs(m_pBall->GetXAtDepth(m_Position.z) - m_Position.x);
    const float b2 = std::fabs(atPartner - p.x);
    return (a <= HUMAN_NEAR && b2 > HUMAN_KEEPS) || (b2 >= HUMAN_FAR && a <= HUMAN_FAR);
}

void CPlayer::ChooseHumanStroke()
{
    const int32_t index = m_PlayerIndex;
    if (bHitTheBallPressed && !GetChosenShot(index, 0) && !GetChosenShot(index, 1) &&
        !GetChosenShot(index, 2))
    {
        MissTheBall();
        return;
    }
    for (int32_t category : HUMAN_CATEGORIES)
    {
        if (bShotSelected)
            return;
        const CShotCandidate* tied = GetTiedShots(index, category);
        if (!tied)
            return;
        const CShotCandidate* winner = nullptr;
        float best = NO_CANDIDATE;
        for (int32_t i = m_CandidateCount[category] - 1; i >= 0; --i)
        {
            const CShotCandidate& candidate = tied[i];
            if (m_State == stateSTARTRUN &&
                !(candidate.m_pSequence && (candidate.m_pSequence->m_ShotFlags & shotRUNNING)))
                continue;
            const float value = CandidateValue(candidate);
            if (value > best)
            {
                best = value;
                winner = &candidate;
            }
        }
        if (!winner)
            continue;
        // Too early yet: the search runs again next frame.
        if (best <= PLAN_NOW)
            return;
        CShotCandidate chosen = *winner;
        SelectShotSequence(&chosen);
        if (CalculateReturnPosition(PLANNING_DELAY) && !bNotAttemptingBall && m_ShotSeq != NUM_SEQUENCES)
        {
            m_AI_StartDelay = PLANNING_DELAY;
            const CSequenceData* record = SequenceRecord(m_ShotSeq);
            const float contact = record ? SequenceSeconds(*record, record->m_Contact.m_Time) : 0.0f;
            m_pBall->AdjustFlightPath(contact + m_AI_Time, m_ShotHeightError);
        }
        return;
    }
}

bool CPlayer::CalculateReturnPosition(float /*delay*/)
{
    Trace(10, TRACE_PLAYER, "Pl%d (%s): Player CalculateReturnPosition...\n", m_PlayerIndex, GetName());
    m_AI_StartDelay = 0.0f;
    const bool singles = gc_GameState.IsSingles();
    if (bComputerControlled && bNetPlayer && !singles && gc_GameState.GetShotsPlayed() == 0)
        return false;
    if (bNotAttemptingBall)
        return false;
    if (!bShotSelected && SelectShotSequence(nullptr) == NUM_SEQUENCES)
    {
        if (!bComputerControlled)
        {
            PlayerDebugPrintf(m_PlayerIndex + 1, "CRP: Cannot find a shot sequence!\n");
            return false;
        }
        if (FindLastDitchShot(1, 0) || !m_pBall)
            return false;
        const CPlayer* partner = m_pTeam && !singles ? m_pTeam->GetPartner(this) : nullptr;
        if (singles || (partner && std::fabs(m_Position.z) > std::fabs(partner->m_Position.z) &&
                        partner->bNotAttemptingBall))
        {
            PlayerDebugPrintf(
                m_PlayerIndex + 1,
                "CRP: AI Cannot find a shot sequence. Running in direction of the ball instead!\n");
            float x = m_pBall->GetXAtDepth(m_Position.z);
            x += m_Position.x < x ? -RUN_BESIDE_BALL : RUN_BESIDE_BALL;
            AIReturnToPosition(x, m_Position.z);
            bNotAttemptingBall = true;
        }
        return false;
    }

    m_Mode = modeRALLY;
    const RwV3d& to = m_AI_Destination;
    if (bComputerControlled)
    {
        SetAITarget(to.x, to.y, to.z, m_AI_Time);
        return true;
    }
    if (HorizontalDistance(m_Position, to) < NEAR_IN_RALLY)
    {
        if (m_State == stateSTARTRUN)
            bDoneCalculation = false;
        else
            SetState(stateWAITING);
    }
    else
    {
        SetAITarget(to.x, to.y, to.z, m_AI_Time);
    }
    AimByDefault();
    return true;
}

void CPlayer::AimByDefault()
{
    const float end = m_CourtEnd == 1 ? -1.0f : 1.0f;
    RwV3d aim = {0.0f, 0.0f, -end * (DEFAULT_AIM_DEPTH + static_cast<float>(rt::Rand() % 500) / 1000.0f)};
    const RwV3d& c = GetLastShotContactPoint();
    RwV3d v;
    RwV3dSub(&v, &aim, &c);
    const float angle = std::atan2(v.x, std::fabs(v.z)) * RADIANS_TO_DEGREES;
    const float length = RwV3dLength(&v);
    if (std::fabs(angle) > AIM_LIMIT)
    {
        // Turned to the limit on the player's right, at the same distance.
        aim.x = c.x + end * length * SIN_AIM_LIMIT;
        aim.z = c.z - end * length * COS_AIM_LIMIT;
    }
    aim.x = std::fmax(-AIM_MAX_X, std::fmin(AIM_MAX_X, aim.x));
    if ((aim.z > 0.0f && m_Position.z > 0.0f) || (aim.z < 0.0f && m_Position.z < 0.0f))
        aim.z = -aim.z;
    aim.z = std::fmax(-AIM_MAX_Z, std::fmin(AIM_MAX_Z, aim.z));
    if (std::fabs(aim.z) < AIM_MIN_Z)
        aim.z = aim.z > 0.0f ? AIM_MIN_Z : -AIM_MIN_Z;
    m_AimTarget = aim;
}

void CPlayer::KeepClear()
{
    if (!gc_GameState.IsSingles() && m_pTeam)
    {
        if (CPlayer* partner = m_pTeam->GetPartner(this))
        {
            const RwV3d p = partner->m_Position;
            if (HorizontalDistance(p, m_Position) < PARTNER_CLEARANCE)
            {
                SetPosition(ClearOf(m_Position, p, PARTNER_CLEARANCE));
                const CTennisApp* app = GetTennisApp();
                if (partner->m_Mode == modeRALLY || (app && app->IsCutSceneRunning()))
                    partner->SetPosition(ClearOf(p, m_Position, PARTNER_CLEARANCE + PARTNER_NUDGE));
            }
        }
    }

    if (std::fabs(m_Position.z) > LINE_JUDGE_DEPTH)
    {
        for (int32_t i = 0; i < COURT_MAX_LINE_JUDGES; ++i)
        {
            if (const CLineJudge* judge = gc_Court.m_LineJudges[i].get())
                KeepClearOf(*judge->GetPosition(), OFFICIAL_CLEARANCE);
        }
    }
    if (std::fabs(m_Position.z) < BALL_BOY_DEPTH)
    {
        for (int32_t i = 0; i < gc_Court.m_NumBallBoys && i < COURT_MAX_BALL_BOYS; ++i)
        {
            if (const CBallBoy* boy = gc_Court.m_BallBoys[i].get())
                KeepClearOf(*boy->GetPosition(), OFFICIAL_CLEARANCE);
        }
    }

    // The obstacles inside the playing area count while the player is in it
    // or the sides change ends; the others otherwise. The last one listed
    // that the player stands in pushes it out.
    const bool inside =
        (gc_GameState.HaveEndsChanged() && !gc_GameState.IsTieBreakGame()) ||
        (std::fabs(m_Position.z) <= PLAYING_AREA_Z && std::fabs(m_Position.x) <= PLAYING_AREA_X);
    const float margin = inside ? OBSTACLE_INSIDE : OBSTACLE_OUTSIDE;
    const int32_t count = std::min(gc_Court.m_NumCollisionCylinders, COURT_MAX_CYLINDERS);
    for (int32_t i = count - 1; i >= 0; --i)
    {
        const CollisionCylinder& cylinder = gc_Court.m_CollisionCylinders[i];
        if ((cylinder.m_InCourt != 0.0f) != inside)
            continue;
        const RwV3d centre = {cylinder.m_X, m_Position.y, cylinder.m_Z};
        const float clearance = cylinder.m_Radius + margin;
        if (HorizontalDistance(centre, m_Position) < clearance)
        {
            SetPosition(ClearOf(m_Position, centre, clearance));
            break;
        }
    }
}

void CPlayer::KeepClearOf(const RwV3d& official, float clearance)
{
    if (OnPlayersHalf(official, m_Position) && HorizontalDistance(official, m_Position) < clearance)
        SetPosition(ClearOf(m_Position, official, clearance));
}
