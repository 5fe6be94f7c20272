/*
 * Turns window events and clock time into frames. StartClock must come before Run, which measures
 * time from the counter stored there. Waiting events go to WndProc before a frame may run; it
 * changes the activity and quit flags that the next pass tests, so a quit posted during a frame
 * lets that frame finish.
 */
#include "app/main_loop.h"

#include <algorithm>
#include <cmath>

#include "controls/input_devices.h"
#include "app/rw_skel.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

void CMainLoop::StartClock()
{
    os::Clock& clock = os::GetClock();
    m_CounterFrequency = clock.Frequency();
    // Run divides by this, so a zero frequency becomes 1.
    if (m_CounterFrequency == 0)
        m_CounterFrequency = 1;
    m_LastCounter = clock.Counter();
}

int32_t CMainLoop::Run(CWindowEventSource& source, RwSkel& app)
{
    os::Clock& clock = os::GetClock();
    CWindowEvent event;
    while (!m_QuitPosted)
    {
        if (!m_WindowActive)
        {
            if (source.TakeEvent(WAIT_FOR_EVER, &event))
                WndProc(event, source, &app);
            continue;
        }
        if (source.TakeEvent(0, &event))
        {
            WndProc(event, source, &app);
            continue;
        }
        const uint64_t now = clock.Counter();
        m_FrameAccumulator += static_cast<float>(static_cast<double>(now - m_LastCounter) /
                                                 static_cast<double>(m_CounterFrequency));
        m_LastCounter = now;
        if (m_FrameAccumulator >= FRAME_STEP)
        {
            PollInput();
            app.Update(m_FrameAccumulator);
            CountFrame();
            // Update got all the gathered time, so none carries over: 0.05 s gives one frame of
            // 0.05 s, not three.
            m_FrameAccumulator = 0.0f;
            continue;
        }
        // Not due yet: wait for an event for the whole milliseconds that
        // remain but one (the event wait may wake late), then sleep what is
        // left on the clock, which wakes on time. The counter is rounded up,
        // so the accumulator reaches the step after the sleep.
        const double remaining = static_cast<double>(FRAME_STEP) - static_cast<double>(m_FrameAccumulator);
        // With 10.5 ms remaining this gives 9; with 0.5 ms it gives -1, which equals
        // WAIT_FOR_EVER, so only positive values may reach TakeEvent.
        const auto milliseconds = static_cast<int32_t>(remaining * 1000.0) - 1;
        if (milliseconds > 0)
        {
            if (source.TakeEvent(milliseconds, &event))
                WndProc(event, source, &app);
            continue;
        }
        const auto counts =
            static_cast<uint64_t>(std::ceil(remaining * static_cast<double>(m_CounterFrequency)));
        // Counting from the reading that filled the accumulator keeps the time spent since then
        // from lengthening the sleep.
        clock.WaitUntil(m_LastCounter + std::max<uint64_t>(counts, 1));
    }
    return m_QuitCode;
}

void CMainLoop::WndProc(const CWindowEvent& event, CWindowEventSource& source, RwSkel* app)
{
    switch (event.m_Type)
    {
    case EWindowEvent::Close:
        source.DestroyWindow();
        PostQuitMessage(0);
        break;
    case EWindowEvent::Size:
        if (m_EngineReady && app)
        {
            const RwRect rect = {0, 0, event.m_A, event.m_B};
            app->Resize(&rect);
        }
        break;
    case EWindowEvent::Activate:
        SetWindowActive(event.m_A != 0);
        break;
    case EWindowEvent::None:
        break;
    }
}

void CMainLoop::PostQuitMessage(int32_t code)
{
    // The first code stays: a later close cannot replace it with 0.
    if (m_QuitPosted)
        return;
    m_QuitPosted = true;
    m_QuitCode = code;
}

void CMainLoop::SetWindowActive(bool active)
{
    m_WindowActive = active;
    SetInputWindowActive(active);
}

CMainLoop& GetMainLoop()
{
    // Built at the first call, so it needs no place in the globals' order.
    static CMainLoop s_MainLoop;
    return s_MainLoop;
}
