#include "app/window_events.h"

CGameWindowEvents::CGameWindowEvents(std::unique_ptr<os::Window>& window, bool active)
    : m_Window(window), m_Active(active)
{
    if (m_Window)
    {
        m_SeenWindowActive = m_Window->IsActive();
        m_Window->GetClientSize(&m_Width, &m_Height);
    }
}

bool CGameWindowEvents::TakeEvent(int32_t waitMilliseconds, CWindowEvent* event)
{
    // A change made before this call (a close request during start-up) comes
    // out first, without waiting for another event.
    if (m_Pending.empty())
        NoteChanges();
    if (m_Pending.empty())
    {
        const bool taken = waitMilliseconds < 0
                               ? os::PumpEvent(true)
                               : os::PumpEventWithin(static_cast<uint32_t>(waitMilliseconds));
        if (!taken)
            return false;
        NoteChanges();
    }
    if (m_Pending.empty())
    {
        *event = {};
        return true;
    }
    *event = m_Pending.front();
    m_Pending.pop_front();
    return true;
}

void CGameWindowEvents::NoteChanges()
{
    if (!m_Window)
        return;
    // Only a focus event moves the window's flag; the window's own state
    // before the first one says nothing (a window just shown counts as
    // active whatever the flag says).
    const bool windowActive = m_Window->IsActive();
    if (windowActive != m_SeenWindowActive)
    {
        m_SeenWindowActive = windowActive;
        if (windowActive != m_Active)
        {
            m_Active = windowActive;
            m_Pending.push_back({EWindowEvent::Activate, m_Active ? 1 : 0, 0});
        }
    }
    int width = 0;
    int height = 0;
    m_Window->GetClientSize(&width, &height);
    if (width != m_Width || height != m_Height)
    {
        m_Width = width;
        m_Height = height;
        m_Pending.push_back({EWindowEvent::Size, width, height});
    }
    if (m_Window->IsCloseRequested())
    {
        m_Window->ClearCloseRequest();
        m_Pending.push_back({EWindowEvent::Close, 0, 0});
    }
}
