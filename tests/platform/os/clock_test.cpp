/*
 * Checks that WaitUntil returns at once for a counter value already passed and otherwise not
 * before it is reached, on the fake clock, the default wait and the system clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/os.h"

namespace
{
// A clock that moves only by its sleeps, with the default wait.
class CSleepingClock final : public os::Clock
{
public:
    uint64_t Counter() override { return m_Micros; }
    uint64_t Frequency() override { return 1000000; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_Micros / 1000); }
    void Sleep(uint32_t milliseconds) override
    {
        m_Sleeps.push_back(milliseconds);
        m_Micros += uint64_t{milliseconds} * 1000;
    }

    uint64_t m_Micros = 0;
    std::vector<uint32_t> m_Sleeps;
};
} // namespace

TEST(OsClockTest, WaitingUntilACounterReachesIt)
{
    os::FakeClock fake;
    fake.Advance(0.5);
    fake.WaitUntil(400000); // passed already
    EXPECT_EQ(fake.Counter(), 500000u);
    fake.WaitUntil(500667);
    EXPECT_EQ(fake.Counter(), 500667u);

    // By default in whole milliseconds, rounded up.
    CSleepingClock sleeping;
    // 2500 microseconds are 2.5 ms; one sleep of 3 ms leaves the counter at 3000.
    sleeping.WaitUntil(2500);
    EXPECT_EQ(sleeping.m_Sleeps, std::vector<uint32_t>{3});
    // The counter stands at exactly 3000, so no second sleep is added.
    sleeping.WaitUntil(3000);
    EXPECT_EQ(sleeping.m_Sleeps.size(), 1u);

    os::Clock& system = os::GetClock();
    const uint64_t target = system.Counter() + system.Frequency() / 500; // 2 ms
    system.WaitUntil(target);
    EXPECT_GE(system.Counter(), target);
}
