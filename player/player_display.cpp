// The player's markers and displays. For now only the player's model is
// drawn; the markers, overlays and the shot targets of the animation debug
// mode come with the displays.
#include "player/player.h"

void CPlayer::RenderIndicator() {}

void CPlayer::Render() {}

void CPlayer::RenderOverlay() {}

void CPlayer::RenderShotTargets()
{
    CAnimChar::Render();
}

void CPlayer::RenderDebugInfo() {}

void CPlayer::UpdatePowerMeter() {}

bool CPlayer::UpdateLookAt(const RwV3d* /*target*/)
{
    return false;
}

void CPlayer::FindReplayShotTime(uint32_t /*shotFlags*/, float* /*start*/, float* /*end*/, float* /*contact*/)
{
}
