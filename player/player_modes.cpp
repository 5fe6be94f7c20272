// The serve, receive and rally modes of a point: the spots a player is put on
// between points, the serve's start and its speed, entering the rally, the
// server's readiness and its aim, the reaction to each launch of the ball,
// the walk back when the point is over, the skip to the next game and the
// ball held in the server's hand.
#include "player/player.h"

#include <cmath>
#include <cstdlib>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "match/team.h"
#include "player/strategy_map.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
// The spots' distances from the centre line and the net (metres).
constexpr float SERVE_X_HUMAN = 2.0f;
constexpr float SERVE_Z = 12.45f;
constexpr float RECEIVE_X_HUMAN = 2.0f;
constexpr float RECEIVE_X_COMPUTER = 3.0f;
constexpr float RECEIVE_Z = 13.0f;
constexpr float NET_X = 3.0f;
constexpr float NET_Z = 5.5f;
// Where a player walks back to when the point is over.
constexpr float RETURN_Z = 13.0f;
constexpr float RETURN_PARTNER_X = 1.2f;
// The serve aim: the service box diagonally opposite.
constexpr float SERVE_AIM_X = 2.05f;
constexpr float SERVE_AIM_Z = 4.0f;
// The serve meter starts this long (seconds) after the serve begins.
constexpr float SERVE_METER_DELAY = 0.35f;
// The computer's reaction time after a launch, by difficulty level 1..3.
constexpr float REACTION_TIMES[3] = {0.2f, 0.1f, 0.0f};
// SkipToGame finishes at most the walk of a change of ends and the walk
// that follows it.
constexpr int32_t MAX_SKIP_ARRIVALS = 2;

// The x sign of a spot: + for side 0 at end 0 and side 1 at end 1.
float SideSign(int32_t side, int32_t end)
{
    return (side == 1) == (end == 1) ? 1.0f : -1.0f;
}

float EndSign(int32_t end)
{
    return end == 1 ? -1.0f : 1.0f;
}
} // namespace

void CPlayer::PlaceAtSpot(float x, float z)
{
    SetAITarget(x, 0.0f, z, 0.0f);
    bNotAttemptingBall = false;
    SetPosition(m_AI_Destination);
    if (m_State == stateWAITING || m_State == stateBOUNCEBALL)
        m_StandPosition = m_Position;
    SetCurrentRotation(m_TargetRotation);
    bHitTheBallPressed = false;
    // A stroke timed for the last point's ball is forgotten: its countdown
    // would call a human's miss in the middle of the next serve.
    m_TimeToContact = 0.0f;
    bHardLeft = false;
    bHardRight = false;
}

void CPlayer::GetReadyToServe(int32_t side)
{
    Trace(10, TRACE_PLAYER, "CPlayer::GetReadyToServe() Entered\n");
    bNetPlayer = false;
    m_ServeSide = side;
    float x = SERVE_X_HUMAN;
    if (bComputerControlled)
    {
        x = 1.0f + static_cast<float>(rt::Rand() % 1024) / 512.0f;
    }
    else
    {
        const CTennisApp* app = GetTennisApp();
        m_ServeClock = app && app->m_ServeClockOn ? app->m_ServeClock : 0.0f;
        bAutoServe = false;
    }
    PlaceAtSpot(SideSign(side, m_CourtEnd) * x, EndSign(m_CourtEnd) * SERVE_Z);
    m_Mode = modeREADYTOSERVE;
    Trace(10, TRACE_PLAYER, "CPlayer::GetReadyToServe() Exiting\n");
}

void CPlayer::GetReadyToReceive(int32_t side)
{
    Trace(10, TRACE_PLAYER, "CPlayer::GetReadyToReceive() Entered\n");
    m_ServeClock = 0.0f;
    bAutoServe = false;
    bNetPlayer = false;
    m_Mode = modeREADYTORECEIVE;
    float x = RECEIVE_X_HUMAN;
    if (bComputerControlled)
        x = RECEIVE_X_COMPUTER + static_cast<float>(rt::Rand() % 768) / 512.0f;
    PlaceAtSpot(SideSign(side, m_CourtEnd) * x, EndSign(m_CourtEnd) * RECEIVE_Z);
    Trace(10, TRACE_PLAYER, "CPlayer::GetReadyToReceive() Exiting\n");
}

void CPlayer::GetReadyAtNet(int32_t side)
{
    m_Mode = modeREADYTORECEIVE;
    bNetPlayer = true;
    m_ServeClock = 0.0f;
    bAutoServe = false;
    float x = NET_X;
    const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    if (bComputerControlled && partner && partner->m_Mode == modeREADYTOSERVE)
        x = static_cast<float>(rt::Rand() % 40) / 10.0f;
    PlaceAtSpot(SideSign(side, m_CourtEnd) * x, EndSign(m_CourtEnd) * NET_Z);
}

void CPlayer::Serve()
{
    Trace(10, TRACE_PLAYER, "CPlayer::Serve() Entered\n");
    bReadyToServe = true;
    m_ServeRingAlpha = 0;
    m_ServeRingFade = 1;
    m_Mode = modeSERVING;
    m_ShotType = 0;
    if (!bComputerControlled)
        BeginServe();
    Trace(10, TRACE_PLAYER, "CPlayer::Serve() Exiting\n");
}

void CPlayer::BeginServe()
{
    SetState(stateSERVING);
    bReadyToServe = false;
    m_ServeSpeed = SERVE_BASE_SPEED;
    if (bComputerControlled && m_pProfile)
    {
        const float a = m_pProfile->m_Power * 0.5f + 0.75f;
        const float c = m_pProfile->m_Serve * 30.0f - 10.0f + 15.0f * GetDifficultyProgress(true);
        const int32_t n = rt::TruncateToInt((gc_GameState.IsSecondServe() ? 58.0f : 54.0f) - c);
        // A range of 0 gives 0; a negative one is taken by its size.
        const int32_t r = n != 0 ? rt::Rand() % std::abs(n) : 0;
        m_ServeSpeed = static_cast<float>(r) * a + c + SERVE_BASE_SPEED;
        const auto cap = static_cast<float>(m_pProfile->m_ServeSpeed);
        if (m_ServeSpeed > cap)
            m_ServeSpeed = cap;
    }
    m_ServeMeterDelay = SERVE_METER_DELAY;
}

void CPlayer::EnterRally()
{
    Trace(10, TRACE_PLAYER, "CPlayer::EnterRally() Entered\n");
    m_Mode = modeRALLY;
    bMoving = false;
    bHitTheBallPressed = false;
    m_LookMode = 1;
    Trace(10, TRACE_PLAYER, "CPlayer::EnterRally() Exiting\n");
}

void CPlayer::DeclareReady(bool automatic)
{
    if (bDoneCalculation)
        ReachedTarget();
    gc_GameState.SetPlayerReady(this, true);
    bAutoServe = automatic;
    m_AimOffset = {};
    const float x = m_ServeSide == 1 ? SERVE_AIM_X : -SERVE_AIM_X;
    m_AimTarget = m_CourtEnd == 1 ? RwV3d{-x, 0.0f, SERVE_AIM_Z} : RwV3d{x, 0.0f, -SERVE_AIM_Z};
}

void CPlayer::BallHasBeenLaunched()
{
    Trace(10, TRACE_PLAYER, "CPlayer::BallHasBeenLaunched() Entered\n");
    bNotAttemptingBall = false;
    DebugPrintf("\nBall has been launched, rally count is %d\n", m_pBall ? m_pBall->m_ShotIndex : 0);
    if (!m_pBall || m_pBall->m_LaunchKind != LAUNCH_KIND_SERVE)
        bFacingFullServe = false;
    if (bComputerControlled)
    {
        const int32_t level = gc_GameState.GetDifficultyLevel();
        if (level >= 1 && level <= 3)
            m_AI_ReactionTime = REACTION_TIMES[level - 1];
        if (bFacingFullServe)
        {
            if (rt::Rand() % 5 == 0)
                GiveUpFullServe();
            else
                m_AI_ReactionTime = m_AI_ReactionTime * 1.5f + 0.075f;
            bFacingFullServe = false;
        }
    }
    Trace(10, TRACE_PLAYER, "CPlayer::BallHasBeenLaunched() Exiting\n");
}

void CPlayer::GiveUpFullServe()
{
    bNotAttemptingBall = true;
    const float x = m_pBall ? m_pBall->GetXAtDepth(m_Position.z) : m_Position.x;
    const bool left = x < m_Position.x;
    if (left)
        m_ShotSeq = rt::Rand() % 3 == 2 ? seqBACKHANDDIVE : seqSTUMBLELEFT;
    else
        m_ShotSeq = rt::Rand() % 3 == 2 ? seqFOREHANDDIVE : seqSTUMBLERIGHT;
    SetState(stateSHOT);
    SetTargetRotation(GetForwardAngle() + (left ? 90.0f : -90.0f));
}

void CPlayer::BallIsOutOfPlay()
{
    Trace(10, TRACE_PLAYER, "CPlayer::BallIsOutOfPlay() Entered\n");
    const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    float x = 0.0f;
    if (partner)
        x = partner->m_Position.x > m_Position.x ? -RETURN_PARTNER_X : RETURN_PARTNER_X;
    AIReturnToPosition(x, EndSign(m_CourtEnd) * RETURN_Z);
    m_Mode = modePOINTOVER;
    Trace(10, TRACE_PLAYER, "CPlayer::BallIsOutOfPlay() Exiting\n");
}

void CPlayer::AIReturnToPosition(float x, float z)
{
    Trace(10, TRACE_PLAYER, "CPlayer::AIReturnToPosition(%.2f, %.2f) Entered\n", x, z);
    SetAITarget(x, 0.0f, z, 0.0f);
    Trace(10, TRACE_PLAYER, "CPlayer::AIReturnToPosition() Exiting\n");
}

void CPlayer::SkipToGame()
{
    Trace(10, TRACE_PLAYER, "CPlayer::SkipToGame() Called\n");
    // A player still without a mode counts as idle.
    for (int32_t arrivals = 0; arrivals < MAX_SKIP_ARRIVALS; ++arrivals)
    {
        if (m_Mode != modeCHANGEENDS && m_Mode != modePOINTOVER)
            break;
        m_pSpline = nullptr;
        SetPosition(m_AI_Destination);
        ReachedTarget();
        SetPosition(m_AI_Destination);
        SetCurrentRotation(m_TargetRotation);
    }
    if (m_Recording && m_pReplay)
        m_pReplay->Reset();
    Stop();
    for (CAnimChannel& channel : m_Channels)
        channel.m_Active = false;
    m_RingFirst = 0;
    m_RingCount = 0;
    m_State = stateNONE;
    m_Seq = seqNOTAPLAYERSEQUENCE;
    Play(EAnimPlayMode::Forward);
    SetState(stateWAITING);
    m_Mode = modeIDLE;
    UpdatePosition();
    CTennisApp* app = GetTennisApp();
    if (m_Controller >= 0 && m_Controller < 2 && app)
        m_ActionMap.Update(&app->m_Pads[m_Controller]);
    if (m_pStrategyMap)
        m_pStrategyMap->m_LastFormation = -1;
    gc_GameState.SetPlayerReady(this, true);
    Trace(10, TRACE_PLAYER, "CPlayer::SkipToGame() Exiting\n");
}

void CPlayer::ReturnToIdle()
{
    SkipToGame();
    m_Mode = modeIDLE;
    bSearchingForShot = false;
}

bool CPlayer::GetBallPos(RwV3d* position, RwV3d* velocity, bool force)
{
    Trace(10, TRACE_PLAYER, "CPlayer::GetBallPos() Entered\n");
    // The server holds the ball whatever its sequence's windows say.
    if (m_Mode == modeREADYTOSERVE && m_State != stateBOUNCEBALL)
        force = true;
    const bool held = CAnimChar::GetBallPos(position, velocity, force);
    Trace(10, TRACE_PLAYER, "CPlayer::GetBallPos() Exiting\n");
    return held;
}
