// The cameras' trace channel (mask bit 2): failures at level 0, steps at
// level 10.
#pragma once

#include <cstdint>

inline constexpr uint32_t TRACE_CAMERA = 0x4u;
