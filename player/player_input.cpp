// Human control. For now a human player's pad moves nothing.
#include "player/player.h"

void CPlayer::ProcessInput(float /*dt*/, CPSXPad* /*pad*/) {}
