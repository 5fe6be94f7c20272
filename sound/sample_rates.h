// The rates the game's sample recordings are made at. The sound manager's
// default pitch names them, the back end plays a pitch as the rate it names,
// and the data tools write each recording at its rate, so every call and
// effect plays at the speed it was spoken or made.
#pragma once

#include <cstdint>

// A pitch counts 4096 for 48000 Hz.
inline constexpr double SOUND_HZ_PER_PITCH = 48000.0 / 4096.0;

// A rate in Hz as a pitch, truncated.
constexpr int32_t SoundHzToPitch(int32_t hz)
{
    return static_cast<int32_t>(int64_t{hz} * 4096 / 48000);
}

inline constexpr int32_t SOUND_RATE_FULL = 22050;
inline constexpr int32_t SOUND_RATE_INDOOR = 18000; // the umpire and the effects of an indoor arena
inline constexpr int32_t SOUND_RATE_HALF = 11025;   // the umpire speaking another language than English

// The rate of sample `id`'s recording for a language index (0 English) and
// an arena size (below 2 indoor): ids 20..92 (the umpire) of another
// language at the half rate, ids 20..106 (the umpire and the effects) of an
// indoor arena at the indoor rate, every other at the full rate. The effects
// archive serves every language, so the effects keep the arena's rate.
constexpr int32_t SoundRecordingRate(int32_t id, int32_t language, int32_t arenaSize)
{
    if (id < 20 || id > 106)
        return SOUND_RATE_FULL;
    if (language != 0 && id <= 92)
        return SOUND_RATE_HALF;
    return arenaSize < 2 ? SOUND_RATE_INDOOR : SOUND_RATE_FULL;
}
