// The court list: one row per court number (COURTID) 0..14, the fourteen match
// courts and then the practice court. Of each row the tournament reads the
// surface type.
#pragma once

#include <cstdint>

inline constexpr int32_t COURT_LIST_SIZE = 15;

// Surface types: 1 grass, 2 clay, 4 hard, 8 carpet, 16 indoor (the roster's
// PLAYER_SURFACE_ flags).
inline constexpr int16_t COURT_SURFACE_TYPES[COURT_LIST_SIZE] = {4, 1, 2, 1, 2, 1, 2, 8,
                                                                 8, 4, 1, 4, 4, 2, 16};
