/*
 * Checks how CGameWindowEvents turns SDL events into the game's window events. Each test creates a
 * window, pushes events into SDL's queue by hand and takes the results without waiting.
 */
#include "app/window_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
void PushWindowEvent(const os::Window& window, Uint8 type)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.Id();
    e.window.event = type;
    SDL_PushEvent(&e);
}

// Taking goes on past events of type None, so an input that means nothing to the game does not end
// the loop.
std::vector<EWindowEvent> Drain(CGameWindowEvents& events)
{
    std::vector<EWindowEvent> taken;
    CWindowEvent event;
    while (events.TakeEvent(0, &event))
    {
        if (event.m_Type != EWindowEvent::None)
            taken.push_back(event.m_Type);
    }
    return taken;
}
} // namespace

TEST(AppWindowEventsGlTest, FocusAndCloseBecomeWindowEvents)
{
    std::unique_ptr<os::Window> window = os::Window::Create("events", 64, 48);
    ASSERT_NE(window, nullptr);
    // Creating the window can queue events of its own, which would upset the exact lists below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CGameWindowEvents events(window, true);

    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED); // already counted as active
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(Drain(events), std::vector<EWindowEvent>{EWindowEvent::Activate});

    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(Drain(events), (std::vector<EWindowEvent>{EWindowEvent::Activate, EWindowEvent::Close}));
    EXPECT_FALSE(window->IsCloseRequested());

    // The window is held by reference, so this empties the test's own pointer.
    events.DestroyWindow();
    EXPECT_EQ(window, nullptr);
}

TEST(AppWindowEventsGlTest, ACloseRequestedEarlierComesOutWithoutAnotherEvent)
{
    std::unique_ptr<os::Window> window = os::Window::Create("events", 64, 48);
    ASSERT_NE(window, nullptr);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Pumping turns the quit event into a flag on the window, so TakeEvent has to find the close
    // there, not in the queue.
    while (os::PumpEvent(false))
    {
    }
    ASSERT_TRUE(window->IsCloseRequested());
    CGameWindowEvents events(window, true);
    CWindowEvent event;
    ASSERT_TRUE(events.TakeEvent(0, &event));
    EXPECT_EQ(event.m_Type, EWindowEvent::Close);
}
