/*
 * Measures nested begin/end pairs with a stack of up to 100 clock stamps and gathers their count,
 * total, minimum and maximum in milliseconds. An end call closes the most recent begin.
 */
#include "core/allocator.h"

namespace
{
constexpr int kDepth = 100;

uint64_t s_Stamps[kDepth];
int64_t s_Depth = 0;
uint64_t s_Count = 0;
double s_Total = 0.0;
double s_Min = 10000.0;
double s_Max = 0.0;
} // namespace

int ProfileTimer(const char*, int begin)
{
    os::Clock& clock = os::GetClock();
    if (begin)
    {
        if (s_Depth < 0 || s_Depth >= kDepth)
            return -1;
        s_Stamps[s_Depth++] = clock.Counter();
        return 0;
    }
    if (s_Depth <= 0 || s_Depth > kDepth)
        return -1;
    ++s_Count;
    const uint64_t stamp = s_Stamps[--s_Depth];
    // With 10,000,000 ticks per second, 25,000 ticks give 2.5 ms.
    const double elapsed = double(clock.Counter() - stamp) / (double(clock.Frequency()) / 1000.0);
    s_Total += elapsed;
    if (elapsed < s_Min)
        s_Min = elapsed;
    if (elapsed > s_Max)
        s_Max = elapsed;
    return 0;
}
