/*
 * Drives real windows through the os layer and reads the results back from SDL or from the window
 * itself. SDL keeps one event queue and one set of GL attributes for the process, so the tests
 * that count or time events drain the queue first, and the last test puts back the attribute it
 * changes. CountEvents is the hook that shows which events the pump hands on.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/os/os.h"

namespace
{

void CountEvents(const void* event, void* user)
{
    // Other types are ignored, so the count stays exact whatever else the window system queues.
    if (static_cast<const SDL_Event*>(event)->type == SDL_USEREVENT)
    {
        ++*static_cast<int*>(user);
    }
}

} // namespace

TEST(OsWindowTest, OpensWithItsTitleSizeAndStyleAndCloses)
{
    auto window = os::Window::Create("Vantor Velloria (PC)", 640, 448);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window->NativeHandle())),
                 "Vantor Velloria (PC)");
    int w = 0, h = 0;
    window->GetClientSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 448);
    EXPECT_FALSE(window->IsActive());

    window->SetTitle("Other");
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window->NativeHandle())), "Other");
    window->SetClientSize(800, 600);
    window->GetClientSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    window->SetBorderless(true);
    EXPECT_TRUE(window->IsBorderless());
    window->SetBorderless(false);
    EXPECT_FALSE(window->IsBorderless());

    window->Show();
    EXPECT_TRUE(window->IsActive());
    window->SetPosition(0, 0);
    os::ShowCursor(false);
    os::ShowCursor(true);
    while (os::PumpEvent(false))
    {
    }
    window.reset();
}

TEST(OsWindowTest, PumpRoutesFocusAndCloseAndFeedsHooks)
{
    auto window = os::Window::Create("t", 64, 64);
    ASSERT_NE(window, nullptr);
    // Showing a window can queue events of its own; unless they are drained, the pumps below would
    // not line up with the pushed events.
    window->Show();
    while (os::PumpEvent(false))
    {
    }
    int seen = 0;
    os::AddEventHook(CountEvents, &seen);

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window->Id();
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL_PushEvent copies the event into the queue, so the same struct can be altered and pushed
    // again for the close.
    SDL_PushEvent(&event);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);

    // One pump takes one event, in the order pushed: the first brings the focus loss, the second
    // the close request and the third the user event for the hook.
    EXPECT_TRUE(os::PumpEvent(true));
    EXPECT_FALSE(window->IsActive());
    EXPECT_FALSE(window->IsCloseRequested());
    EXPECT_TRUE(os::PumpEvent(false));
    EXPECT_TRUE(window->IsCloseRequested());
    EXPECT_TRUE(os::PumpEvent(false));
    EXPECT_EQ(seen, 1);
    window->ClearCloseRequest();
    EXPECT_FALSE(window->IsCloseRequested());

    os::RemoveEventHook(CountEvents, &seen);
    SDL_PushEvent(&user);
    while (os::PumpEvent(false))
    {
    }
    EXPECT_EQ(seen, 1);
}

TEST(OsWindowTest, ATimedPumpWaitsAtMostItsTimeForAnEvent)
{
    auto window = os::Window::Create("t", 64, 64);
    ASSERT_NE(window, nullptr);
    while (os::PumpEvent(false))
    {
    }
    os::Clock& clock = os::GetClock();
    const uint64_t before = clock.Counter();
    EXPECT_FALSE(os::PumpEventWithin(20));
    const double waited = double(clock.Counter() - before) / double(clock.Frequency());
    // The lower bound lies below the 20 ms asked for, which leaves room for timer granularity.
    EXPECT_GE(waited, 0.015);
    EXPECT_LT(waited, 1.0);

    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    EXPECT_TRUE(os::PumpEventWithin(1000));
}

TEST(OsWindowTest, ADriverTheUserNamedIsADisplayAndAProbeKeepsTheWindowsContext)
{
    // The tests name their driver (offscreen, or x11 under Xvfb).
    std::string lookedAt;
    EXPECT_TRUE(os::FindDisplay(&lookedAt));
    EXPECT_NE(lookedAt.find("DISPLAY is "), std::string::npos);
    EXPECT_NE(lookedAt.find(", WAYLAND_DISPLAY is "), std::string::npos);

    // The window asks for a 3.3 core context; probing in between leaves
    // that as it was.
    auto window = os::Window::Create("t", 64, 64);
    ASSERT_NE(window, nullptr);
    // Minor version 2 differs from the window's 3, so a probe that left its own 3.3 request behind
    // would show up as a 3 below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    EXPECT_TRUE(os::ProbeComponent(os::Component::Gl33));
    int profile = 0, major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}
