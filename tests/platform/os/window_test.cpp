#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/os/os.h"

namespace
{

void CountEvents(const void* event, void* user)
{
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
    SDL_PushEvent(&event);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);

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
