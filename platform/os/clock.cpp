/*
 * Keeps one current clock for the program: the one installed through SetClock, or a static one on
 * CLOCK_MONOTONIC that counts nanoseconds. Callers reach it through GetClock. The system clock
 * waits on absolute deadlines, while the base WaitUntil serves clocks that have only Sleep,
 * sleeping and rereading the counter until it gets there.
 */
#include "platform/os/os.h"

#include <errno.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>

namespace os
{
namespace
{

class SystemClock final : public Clock
{
public:
    uint64_t Counter() override
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
    }
    uint64_t Frequency() override { return 1000000000u; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(Counter() / 1000000u); }
    void Sleep(uint32_t milliseconds) override
    {
        // nanosleep writes the unslept rest back into ts, so a signal only splits the sleep.
        timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0)
        {
        }
    }
    void WaitUntil(uint64_t counter) override
    {
        // The thread's timer slack (50 us by default) would make every wait
        // that much late: a thread that waits here wakes on time from now on.
        static thread_local bool t_Precise = false;
        if (!t_Precise)
        {
            // The slack belongs to the calling thread alone, hence a flag per thread.
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            t_Precise = true;
        }
        const timespec when{static_cast<time_t>(counter / 1000000000u),
                            static_cast<long>(counter % 1000000000u)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR)
        {
        }
    }
};

SystemClock s_SystemClock;
std::atomic<Clock*> s_Clock{nullptr};

} // namespace

void Clock::WaitUntil(uint64_t counter)
{
    const uint64_t frequency = std::max<uint64_t>(Frequency(), 1);
    for (uint64_t now = Counter(); now < counter; now = Counter())
    {
        const uint64_t left = counter - now;
        // Rounded up, since a rest below one millisecond would otherwise give Sleep(0) and spin:
        // at 1000000 counts per second, 1500 left gives 2. Whole seconds are split off first to
        // keep the product small.
        const uint64_t milliseconds =
            left / frequency * 1000 + ((left % frequency) * 1000 + frequency - 1) / frequency;
        Sleep(static_cast<uint32_t>(std::min<uint64_t>(milliseconds, UINT32_MAX)));
    }
}

Clock& GetClock()
{
    Clock* c = s_Clock.load();
    return c ? *c : s_SystemClock;
}

void SetClock(Clock* clock)
{
    s_Clock.store(clock);
}

} // namespace os
