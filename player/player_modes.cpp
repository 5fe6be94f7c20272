// The serve, receive and rally modes of a point. For now they only move the
// player between the modes; the walks to the serving and receiving spots,
// the serve itself and the ball in the server's hand come with the points.
#include "player/player.h"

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

void CPlayer::BeginServe() {}

void CPlayer::EnterRally()
{
    m_Mode = modeRALLY;
}

void CPlayer::DeclareReady(bool /*automatic*/) {}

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

bool CPlayer::GetBallPos(RwV3d* position, RwV3d* velocity, bool force)
{
    return CAnimChar::GetBallPos(position, velocity, force);
}
