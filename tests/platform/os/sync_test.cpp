/*
 * Checks the event, the recursive mutex and the replaceable clock, with a second thread where one
 * is needed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/os.h"

TEST(OsSyncTest, AutoResetEventWakesOnceAndTimesOut)
{
    os::AutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(10));

    event.Signal();
    EXPECT_TRUE(event.WaitFor(0)); // the signal was kept for the next waiter
    EXPECT_FALSE(event.WaitFor(10)); // and consumed by it

    event.Signal();
    event.Reset();
    EXPECT_FALSE(event.WaitFor(10));

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.Wait();
        woke = true;
    });
    // May come before the thread waits; the kept signal wakes it either way.
    event.Signal();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST(OsSyncTest, RecursiveMutexReentersOnOneThread)
{
    // Static, so the lambda below can use it without a capture.
    static constinit os::RecursiveMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
    // One of two locks is still held, so another thread must be refused.
    std::thread other([] { EXPECT_FALSE(mutex.try_lock()); });
    other.join();
    mutex.unlock();
}

TEST(OsSyncTest, FakeClockMovesOnlyWhenTold)
{
    os::FakeClock clock;
    os::SetClock(&clock);
    EXPECT_EQ(os::GetClock().Counter(), 0u);
    clock.Advance(1.0 / 60.0);
    // 16666.67 microseconds, rounded up; as whole milliseconds, 16.
    EXPECT_EQ(os::GetClock().Counter(), 16667u);
    EXPECT_EQ(os::GetClock().Milliseconds(), 16u);
    os::SetClock(nullptr);
    EXPECT_NE(&os::GetClock(), &clock);
}
