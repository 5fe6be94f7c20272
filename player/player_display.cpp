// The player's markers and displays. For now nothing is drawn.
#include "player/player.h"

void CPlayer::RenderIndicator() {}

void CPlayer::Render() {}

void CPlayer::RenderOverlay() {}

void CPlayer::RenderShotTargets() {}

void CPlayer::RenderDebugInfo() {}

void CPlayer::UpdatePowerMeter() {}

bool CPlayer::UpdateLookAt(const RwV3d* /*target*/)
{
    return false;
}

void CPlayer::FindReplayShotTime(uint32_t /*shotFlags*/, float* /*start*/, float* /*end*/, float* /*contact*/)
{
}
