/*
 * Runs the players of one side as a group: the calls loop over the filled entries of the player
 * array, and the server and receiver are indices into it. The box given to the ready calls places
 * the server or receiver, and a doubles partner goes to the other side. BallLaunched arms a flag
 * that Update uses up when it judges the incoming shot, and Update then runs the players and flips
 * a turn that shares out the KeepClear calls.
 */
#include "match/team.h"

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "core/trace.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"

namespace
{
constexpr uint32_t TRACE_TEAMS = 0x8000000u;
} // namespace

CTeam::CTeam()
{
    Clear();
}

CTeam::~CTeam()
{
    m_pPlayers[0] = nullptr;
    m_pPlayers[1] = nullptr;
}

// The order of adding fixes the index, which the server and receiver indices refer to. The player
// also gets a pointer back to this side.
void CTeam::AddPlayer(CPlayer* player)
{
    if (!player || m_NumPlayers >= 2)
        return;
    m_pPlayers[m_NumPlayers++] = player;
    player->m_pTeam = this;
}

// The opponent link and the four score counters are left as they are.
void CTeam::Clear()
{
    m_pPlayers[0] = nullptr;
    m_pPlayers[1] = nullptr;
    m_NumPlayers = 0;
    m_ShotPending = false;
    m_ServerIndex = 0;
    m_ReceiverIndex = 0;
    m_Turn = 0;
    m_pBall = nullptr;
    m_CourtEnd = -1;
}

// Only players already added receive the end, so the side has to be filled first.
void CTeam::SetCourtEnd(int32_t end)
{
    Trace(5, TRACE_TEAMS, "CTeam::SetCourtEnd( %d ) called [%08x]\n", end,
          static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    m_CourtEnd = end;
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->SetCourtEnd(end);
}

void CTeam::SetActiveBall(CBall* ball)
{
    m_pBall = ball;
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->SetActiveBall(ball);
}

CPlayer* CTeam::GetPlayer(int32_t i) const
{
    return (i >= 0 && i < m_NumPlayers) ? m_pPlayers[i] : nullptr;
}

CPlayer* CTeam::GetPartner(const CPlayer* player) const
{
    if (m_NumPlayers < 2 || !player)
        return nullptr;
    if (player == m_pPlayers[0])
        return m_pPlayers[1];
    if (player == m_pPlayers[1])
        return m_pPlayers[0];
    return nullptr;
}

bool CTeam::HasPlayer(int32_t playerIndex) const
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
    {
        if (m_pPlayers[i]->m_PlayerIndex == playerIndex)
            return true;
    }
    return false;
}

// With two players the index swaps, 2 - 0 - 1 = 1 and 2 - 1 - 1 = 0; with one it stays 1 - 0 - 1 =
// 0.
void CTeam::NextServer()
{
    if (m_NumPlayers > 0)
        m_ServerIndex = m_NumPlayers - m_ServerIndex - 1;
}

// Swaps like NextServer. In doubles, GetReadyToReceive chooses the receiver again from the box.
void CTeam::NextReceiver()
{
    if (m_NumPlayers > 0)
        m_ReceiverIndex = m_NumPlayers - m_ReceiverIndex - 1;
}

const char* CTeam::GetDisplayName() const
{
    static char s_Name[TEAM_NAME_SIZE];
    s_Name[0] = '\0';
    if (m_NumPlayers == 1)
        rt::CopyBounded(s_Name, sizeof(s_Name), m_pPlayers[0]->GetName());
    else if (m_NumPlayers == 2)
        rt::FormatBounded(s_Name, sizeof(s_Name), "%s / %s", m_pPlayers[0]->GetName(),
                          m_pPlayers[1]->GetName());
    return s_Name;
}

const char* CTeam::GetShortName() const
{
    static char s_Name[TEAM_NAME_SIZE];
    s_Name[0] = '\0';
    if (m_NumPlayers == 1)
        rt::CopyBounded(s_Name, sizeof(s_Name), m_pPlayers[0]->GetShortName());
    else if (m_NumPlayers == 2)
        rt::FormatBounded(s_Name, sizeof(s_Name), "%s & %s", m_pPlayers[0]->GetShortName(),
                          m_pPlayers[1]->GetShortName());
    return s_Name;
}

bool CTeam::GetBounds(RwBBox* box) const
{
    if (m_NumPlayers == 0)
        return false;
    // The box starts as the first player's point and grows only by the others, so it never takes
    // in the origin by accident.
    RwBBoxInitialize(box, &m_pPlayers[0]->m_Position);
    for (int32_t i = 1; i < m_NumPlayers; ++i)
        RwBBoxAddPoint(box, &m_pPlayers[i]->m_Position);
    return true;
}

const RwV3d* CTeam::GetCentre() const
{
    static RwV3d s_Centre;
    if (m_NumPlayers == 0)
        return nullptr;
    // Works on a copy, so averaging does not move the player. Players at x = -2 and x = 4 give 1.
    s_Centre = m_pPlayers[0]->m_Position;
    if (m_NumPlayers == 2)
    {
        const RwV3d& other = m_pPlayers[1]->m_Position;
        s_Centre.x = (s_Centre.x + other.x) * 0.5f;
        s_Centre.y = (s_Centre.y + other.y) * 0.5f;
        s_Centre.z = (s_Centre.z + other.z) * 0.5f;
    }
    return &s_Centre;
}

void CTeam::BallLaunched()
{
    m_ShotPending = true;
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->BallHasBeenLaunched();
}

void CTeam::BallOutOfPlay()
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->BallIsOutOfPlay();
}

void CTeam::SkipToGame()
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->SkipToGame();
}

void CTeam::PrepareNextServe()
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->ReturnToIdle();
}

// One unready player is enough for false; a side without players counts as ready.
bool CTeam::ArePlayersReady() const
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
    {
        if (!gc_GameState.IsPlayerReady(m_pPlayers[i]))
            return false;
    }
    return true;
}

void CTeam::SetPlayersReady(bool ready)
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        gc_GameState.SetPlayerReady(m_pPlayers[i], ready);
}

void CTeam::SetCameraSide(bool side)
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->SetInvertControls(side);
}

bool CTeam::AllInMatchMode() const
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
    {
        if (m_pPlayers[i]->m_Mode != modeIDLE)
            return false;
    }
    return true;
}

void CTeam::StartServe()
{
    if (m_NumPlayers == 0)
        return;
    for (int32_t i = 0; i < m_NumPlayers; ++i)
    {
        if (i == m_ServerIndex)
            m_pPlayers[i]->Serve();
        else
            m_pPlayers[i]->EnterRally();
    }
}

void CTeam::EnterRally()
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
        m_pPlayers[i]->EnterRally();
}

int32_t CTeam::OtherSide(int32_t box)
{
    if (box == 0)
        return 1;
    if (box == 1)
        return 0;
    return -1;
}

// The partner stands opposite the server: box 0 sends the partner to side 1. A box other than 0 or
// 1 sends -1.
void CTeam::GetReadyToServe(int32_t box)
{
    CPlayer* server = GetServer();
    if (!server)
        return;
    server->GetReadyToServe(box);
    if (CPlayer* partner = GetPartner(server))
        partner->GetReadyAtNet(OtherSide(box));
}

void CTeam::GetReadyToReceive(int32_t box)
{
    if (m_NumPlayers == 2)
    {
        // A receive side of -1 means not chosen yet. Player 0 draws one by lot and player 1 gets
        // the other, and both keep them on later calls, so each player goes on receiving in the
        // same box.
        if (m_pPlayers[0]->m_ReceiveSide == -1)
        {
            m_pPlayers[0]->m_ReceiveSide = rt::Rand() & 1;
            m_pPlayers[1]->m_ReceiveSide = m_pPlayers[0]->m_ReceiveSide == 0 ? 1 : 0;
        }
        // If player 0 has side 1, box 0 makes player 1 the receiver and box 1 player 0.
        m_ReceiverIndex = (box == m_pPlayers[0]->m_ReceiveSide) ? 0 : 1;
    }
    CPlayer* receiver = GetReceiver();
    if (!receiver)
        return;
    receiver->GetReadyToReceive(box);
    // In game mode 1 the receiver's partner is not sent to the net.
    if (gc_GameState.GetGameMode() != 1 && m_NumPlayers == 2)
    {
        if (CPlayer* partner = GetPartner(receiver))
            partner->GetReadyAtNet(OtherSide(box));
    }
}

bool CTeam::HasComputerPlayer() const
{
    for (int32_t i = 0; i < m_NumPlayers; ++i)
    {
        if (m_pPlayers[i]->IsComputerControlled())
            return true;
    }
    return false;
}

void CTeam::Update(float dt)
{
    // A side of two is judged even when both are human; that only uses up the pending flag, since
    // just computer players are told to leave the ball.
    const bool judges = m_NumPlayers == 2 || (m_NumPlayers == 1 && m_pPlayers[0]->IsComputerControlled());
    // The flag stays set until a frame in which every condition holds, so the judgement waits for
    // a ball called in and heading for this end. Clearing it first keeps the shot from being
    // judged again next frame.
    if (judges && m_pBall && m_pBall->m_InPlay && m_pBall->m_LineCall == LINE_CALL_IN &&
        m_pBall->m_TargetEnd == m_CourtEnd && m_ShotPending)
    {
        m_ShotPending = false;
        const bool computer = HasComputerPlayer();
        // The leeway shrinks as difficulty progress grows: progress 0 gives 0.45, 0.5 gives 0.25
        // and 1 gives 0.05.
        const float leeway = 0.45f - 0.4f * GetDifficultyProgress(computer);
        if (!gc_GameState.WasBallIn(m_pBall->m_BouncePoint, m_CourtEnd, -1, 0, leeway))
        {
            Trace(0, TRACE_TEAMS, "Ball is going out (leeway=%.2f)\n", static_cast<double>(leeway));
            for (int32_t i = 0; i < m_NumPlayers; ++i)
            {
                if (m_pPlayers[i]->IsComputerControlled())
                    m_pPlayers[i]->bNotAttemptingBall = true;
            }
        }
    }

    if (m_NumPlayers == 2)
    {
        // Both players are processed before either plans, so each plan is made after the partner's
        // step for this frame.
        m_pPlayers[0]->Process(dt);
        m_pPlayers[1]->Process(dt);
        m_pPlayers[0]->AIPlanForIncomingBall();
        m_pPlayers[1]->AIPlanForIncomingBall();
        m_pPlayers[m_Turn == 0 ? 0 : 1]->KeepClear();
    }
    else if (m_NumPlayers == 1)
    {
        m_pPlayers[0]->Process(dt);
        m_pPlayers[0]->AIPlanForIncomingBall();
        // A single player keeps clear on every second update, the same rate as each player of a
        // pair.
        if (m_Turn == 1)
            m_pPlayers[0]->KeepClear();
    }
    m_Turn = m_Turn == 0 ? 1 : 0;
}
