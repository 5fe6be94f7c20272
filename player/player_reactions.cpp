// The player's reactions in the cut-scenes. For now a player shows none and
// the scene keeps its speed.
#include "player/player.h"

float CPlayer::ChooseReactionSequence(uint32_t /*mood*/, int32_t /*unused*/)
{
    return 1.0f;
}
