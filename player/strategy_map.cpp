// The strategy map and the computer's serve target. Not played yet: the scale
// stays, no return target or walk is proposed and the serve target is (0, 0).
#include "player/strategy_map.h"

void CStrategyMap::UpdateDifficultyScale() {}

const RwV3d* CStrategyMap::GetReturnTarget(CPlayer* /*player*/, uint32_t /*shotFlags*/,
                                           const CShotParameters* /*shot*/, CTeam* /*opposingTeam*/,
                                           bool* lob)
{
    if (lob)
        *lob = false;
    return nullptr;
}

const RwV3d* CStrategyMap::GetMovePosition(CPlayer* /*player*/)
{
    return nullptr;
}

void ChooseAIServeTarget(float target[2], CPlayer* /*server*/, CTeam* /*receivingTeam*/)
{
    target[0] = 0.0f;
    target[1] = 0.0f;
}
