// The computer player's decisions. For now a computer player makes none.
#include "player/player.h"

void CPlayer::AIPlanForIncomingBall() {}

bool CPlayer::CalculateReturnPosition(float /*delay*/)
{
    return false;
}

void CPlayer::KeepClear() {}
