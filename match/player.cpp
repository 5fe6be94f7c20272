/*
 * Stores a player's names and moves the player through the modes of a point. The calls that change
 * m_Mode set it outright, without checking the mode being left, so the caller is responsible for
 * their order.
 */
#include "match/player.h"

#include "platform/rt/rt.h"

CPlayer::CPlayer(int32_t index) : m_PlayerIndex(index) {}

void CPlayer::SetName(const char* name)
{
    // A null name is stored as an empty one, and a long name is cut to the array.
    rt::CopyBounded(m_Name, sizeof(m_Name), name ? name : "");
}

void CPlayer::SetShortName(const char* name)
{
    rt::CopyBounded(m_ShortName, sizeof(m_ShortName), name ? name : "");
}

void CPlayer::SetState(int32_t state)
{
    m_State = (state == stateSIDERUN) ? stateSTARTRUN : state;
}

void CPlayer::SetCourtEnd(int32_t end)
{
    // Naming the current end again must not throw the player out of the present mode into
    // modeCHANGEENDS.
    if (end == m_CourtEnd)
        return;
    m_CourtEnd = end;
    SetState(stateWAITING);
    m_Mode = modeCHANGEENDS;
}

void CPlayer::GetReadyToServe(int32_t side)
{
    m_ServeSide = side;
    bNotAttemptingBall = false;
    m_Mode = modeREADYTOSERVE;
}

void CPlayer::GetReadyToReceive(int32_t /*side*/)
{
    bNotAttemptingBall = false;
    m_Mode = modeREADYTORECEIVE;
}

void CPlayer::GetReadyAtNet(int32_t /*side*/)
{
    bNotAttemptingBall = false;
    m_Mode = modeREADYTORECEIVE;
}

void CPlayer::Serve()
{
    bReadyToServe = true;
    m_Mode = modeSERVING;
}

void CPlayer::EnterRally()
{
    m_Mode = modeRALLY;
}

void CPlayer::BallHasBeenLaunched()
{
    bNotAttemptingBall = false;
}

void CPlayer::BallIsOutOfPlay()
{
    m_Mode = modePOINTOVER;
}

void CPlayer::SkipToGame()
{
    m_Mode = modeIDLE;
}

void CPlayer::ReturnToIdle()
{
    SkipToGame();
}

void CPlayer::Process(float /*dt*/) {}

void CPlayer::AIPlanForIncomingBall() {}

void CPlayer::KeepClear() {}
