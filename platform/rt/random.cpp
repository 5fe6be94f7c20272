/*
 * Advances one process-wide state, wrapping at 32 bits, and returns its bits 16 to 30.
 */
#include "platform/rt/rt.h"

namespace rt
{
namespace
{
uint32_t s_State = 1;
}

int Rand()
{
    s_State = s_State * 214013u + 2531011u;
    return static_cast<int>((s_State >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { s_State = seed; }

uint32_t GetRandState() { return s_State; }

} // namespace rt
