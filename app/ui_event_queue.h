// The key presses and left clicks of the game window, for the screens the
// game runs outside its main loop (the display dialog, the start-up
// failure): collected from the window's event pump while the queue lives.
#pragma once

#include <deque>

#include "platform/input/input.h"

namespace os
{
class Window;
}

class CUiEventQueue
{
public:
    CUiEventQueue();
    ~CUiEventQueue();
    CUiEventQueue(const CUiEventQueue&) = delete;
    CUiEventQueue& operator=(const CUiEventQueue&) = delete;

    // Takes the next key press or left click, pumping the window's events
    // until one comes. False, with nothing taken, once the window is asked
    // to close (the request stays for the main loop).
    bool Wait(const os::Window& window, input::UiEvent* event);

private:
    static void Collect(const void* sdlEvent, void* user);

    std::deque<input::UiEvent> m_Events;
};
