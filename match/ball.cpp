#include "match/ball.h"

#include "app/trace.h"
#include "match/replay.h"

namespace
{
constexpr uint32_t TRACE_BALL = 0x2u;
constexpr int32_t BALL_REPLAY_SIZE = 4096;

CFlightTable s_FlightTable;
} // namespace

CBall::CBall(bool record, bool replayBall)
{
    Trace(10, TRACE_BALL, "CBall::CBall() Entered\n");
    Reset();
    ClearFlightTable();
    if (record)
    {
        m_Recording = true;
        m_pReplay = new CReplay(BALL_REPLAY_SIZE);
    }
    else
    {
        m_ReplayBall = replayBall;
    }
    Trace(10, TRACE_BALL, "CBall::CBall() Exiting\n");
}

CBall::~CBall()
{
    Trace(10, TRACE_BALL, "CBall::~CBall() Called\n");
    Reset();
    delete m_pReplay;
}

void CBall::Reset()
{
    m_Visible = false;
    m_Flying = false;
    m_InPlay = false;
    m_ShotIndex = 0;
    m_Hitter = -1;
    m_LineCall = LINE_CALL_IN;
    m_pTeams[0] = nullptr;
    m_pTeams[1] = nullptr;
}

void CBall::AddTeam(CTeam* team)
{
    for (CTeam*& slot : m_pTeams)
    {
        if (!slot)
        {
            slot = team;
            return;
        }
    }
}

void CBall::PointOver()
{
    if (!m_pReplay)
        return;
    CReplayPacketHeader packet{};
    packet.m_Size = REPLAY_HEADER_SIZE;
    packet.m_Id = static_cast<int32_t>(EReplayPacket::BallPointOver);
    CReplay::StampPacketTime(&packet);
    m_pReplay->AddPacket(&packet);
}

void CBall::RemoveFromPlay()
{
    m_Flying = false;
    m_Visible = false;
    ClearFlightTable();
}

CFlightTable& CBall::GetFlightTable()
{
    return s_FlightTable;
}

void CBall::ClearFlightTable()
{
    s_FlightTable.m_StepCount = 0;
}
