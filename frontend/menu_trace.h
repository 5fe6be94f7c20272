// The front end's trace channel (mask bit 30).
#pragma once

#include <cstdint>

inline constexpr uint32_t TRACE_FRONTEND = 0x40000000u;
