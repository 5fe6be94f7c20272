#include "app/main_loop.h"

#include "controls/input_devices.h"
#include "app/rw_skel.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

void CMainLoop::StartClock()
{
    os::Clock& clock = os::GetClock();
    m_CounterFrequency = clock.Frequency();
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
        if (m_WindowActive)
        {
            if (source.TakeEvent(false, &event))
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
                ++m_FrameCounter;
                m_FrameAccumulator = 0.0f;
            }
        }
        else if (source.TakeEvent(true, &event))
        {
            WndProc(event, source, &app);
        }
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
    static CMainLoop s_MainLoop;
    return s_MainLoop;
}
