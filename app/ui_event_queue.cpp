/*
 * Registers a hook with the event pump for the queue's lifetime; Wait pumps until the hook has
 * stored a decoded event.
 */
#include "app/ui_event_queue.h"

#include "platform/os/os.h"

CUiEventQueue::CUiEventQueue()
{
    os::AddEventHook(Collect, this);
}

CUiEventQueue::~CUiEventQueue()
{
    os::RemoveEventHook(Collect, this);
}

bool CUiEventQueue::Wait(const os::Window& window, input::UiEvent* event)
{
    while (m_Events.empty() && !window.IsCloseRequested())
        os::PumpEvent(true);
    // A close request wins over events already queued, which then stay in the deque.
    if (window.IsCloseRequested())
        return false;
    *event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void CUiEventQueue::Collect(const void* sdlEvent, void* user)
{
    const input::UiEvent event = input::DecodeUiEvent(sdlEvent);
    if (event.m_Type != input::UiEvent::Type::None)
        static_cast<CUiEventQueue*>(user)->m_Events.push_back(event);
}
