// The rules' calls into the sound manager: the umpire, the ambient crowd and
// the crowd streams. Every umpire call plays on the channel of its id's range
// at the category's volume, unpanned, at the default pitch.
#include "match/game_state.h"

#include "sound/sound_manager.h"

namespace
{
constexpr int32_t CROWD_STREAM_CHANNEL = 9;
constexpr uint16_t CROWD_STREAM_LINKED_CHANNEL = 10;
} // namespace

void CGameState::PlayCall(int32_t sample, float delay)
{
    gc_Sound.PlaySample(sample, delay, -1, -1, -2.0f, -1);
}

void CGameState::SetCrowdLevel(int32_t level)
{
    gc_Sound.SetAmbientCrowdLevel(level);
}

void CGameState::StartAmbientCrowd()
{
    gc_Sound.PlayAmbientCrowd(true);
}

bool CGameState::IsCrowdStreamPlaying()
{
    return gc_Sound.IsChannelPlaying(CROWD_STREAM_CHANNEL);
}

void CGameState::FadeCrowdStream()
{
    gc_Sound.FadeChannel(CROWD_STREAM_CHANNEL, CROWD_STREAM_LINKED_CHANNEL, 0, 1.0f, true);
}

void CGameState::PlayCrowdStream(int32_t stream)
{
    gc_Sound.playcrowdstream(stream, -1);
}
