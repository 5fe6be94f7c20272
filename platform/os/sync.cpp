/*
 * A flag guarded by a mutex and a condition variable: one signal releases one wait, and the wait
 * clears the flag as it returns.
 */
#include "platform/os/os.h"

#include <chrono>

namespace os
{

void AutoResetEvent::Signal()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Signalled = true;
    }
    m_Cond.notify_one();
}

void AutoResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Signalled = false;
}

void AutoResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The flag test catches a signal sent before the wait and ignores spurious wake-ups.
    m_Cond.wait(lock, [this] { return m_Signalled; });
    m_Signalled = false;
}

bool AutoResetEvent::WaitFor(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Cond.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Signalled; }))
        return false;
    m_Signalled = false;
    return true;
}

} // namespace os
