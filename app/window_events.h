// The game window's events for the main loop: focus, size and close as the
// window procedure sees them.
#pragma once

#include <deque>
#include <memory>

#include "app/main_loop.h"
#include "platform/os/os.h"

class CGameWindowEvents : public CWindowEventSource
{
public:
    // The window may be destroyed through DestroyWindow; the owner keeps
    // the pointer. `active`: whether the window counts as active now (a
    // window just shown does, before its focus event arrives).
    CGameWindowEvents(std::unique_ptr<os::Window>& window, bool active);

    // Takes one event of the window system; what it changed in the window
    // (focus, size, a close request) comes out as window events, one per
    // call, anything else as EWindowEvent::None.
    bool TakeEvent(int32_t waitMilliseconds, CWindowEvent* event) override;
    void DestroyWindow() override { m_Window.reset(); }

private:
    void NoteChanges();

    std::unique_ptr<os::Window>& m_Window;
    std::deque<CWindowEvent> m_Pending;
    bool m_Active = false;           // as the main loop was last told
    bool m_SeenWindowActive = false; // the window's focus flag when last looked at
    int m_Width = 0;
    int m_Height = 0;
};
