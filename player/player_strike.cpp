// Striking the ball. For now no stroke reaches the ball.
#include "player/player.h"

void CPlayer::LaunchServe() {}

void CPlayer::ReturnBall() {}

float CPlayer::GetShotRating() const
{
    return 0.0f;
}
