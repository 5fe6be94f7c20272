#include "platform/os/os.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

#include "platform/rt/rt.h"

namespace os
{
namespace
{

struct Hook
{
    EventHook hook;
    void* user;
};

std::vector<Hook>& Hooks()
{
    static std::vector<Hook> hooks;
    return hooks;
}

// Every live window, so that the pump can route focus and close events.
std::vector<Window*>& Windows()
{
    static std::vector<Window*> windows;
    return windows;
}

SDL_Window* Sdl(void* handle)
{
    return static_cast<SDL_Window*>(handle);
}

} // namespace

std::unique_ptr<Window> Window::Create(const char* title, int width, int height)
{
    RouteLibraryMessages();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        rt::PlatformLog("Window: cannot start SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    // One extra load of the GL library for the whole process, so that it stays
    // loaded between windows (each unload would drop the driver's caches).
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded)
    {
        rt::PlatformLog("Window: cannot load OpenGL: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* handle =
        SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         std::max(width, 1), std::max(height, 1), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (handle == nullptr)
    {
        rt::PlatformLog("Window: cannot create the window: %s\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->m_Handle = handle;
    window->m_Id = SDL_GetWindowID(handle);
    Windows().push_back(window.get());
    return window;
}

Window::~Window()
{
    auto& all = Windows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    SDL_DestroyWindow(Sdl(m_Handle));
    // SDL's video stays up for the rest of the process: stopping it unloads
    // the GL driver libraries, whose caches would then count as leaks.
}

void Window::Show()
{
    SDL_ShowWindow(Sdl(m_Handle));
    SDL_RaiseWindow(Sdl(m_Handle));
    // Drivers without a window manager (offscreen, a bare X server) send no
    // focus event: a shown window counts as active until told otherwise.
    m_Active = true;
}

void Window::Hide()
{
    SDL_HideWindow(Sdl(m_Handle));
    m_Active = false;
}

void Window::SetTitle(const char* title)
{
    SDL_SetWindowTitle(Sdl(m_Handle), title ? title : "");
}

void Window::SetPosition(int x, int y)
{
    SDL_SetWindowPosition(Sdl(m_Handle), x, y);
}

void Window::GetPosition(int* x, int* y) const
{
    SDL_GetWindowPosition(Sdl(m_Handle), x, y);
}

void Window::SetClientSize(int width, int height)
{
    SDL_SetWindowSize(Sdl(m_Handle), std::max(width, 1), std::max(height, 1));
}

void Window::GetClientSize(int* width, int* height) const
{
    SDL_GetWindowSize(Sdl(m_Handle), width, height);
}

void Window::SetBorderless(bool borderless)
{
    SDL_SetWindowBordered(Sdl(m_Handle), borderless ? SDL_FALSE : SDL_TRUE);
    m_Borderless = borderless;
}

bool Window::SetFullScreen(bool on)
{
    if (SDL_SetWindowFullscreen(Sdl(m_Handle), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        rt::PlatformLog("Window: cannot change full screen: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool Window::IsFullScreen() const
{
    return (SDL_GetWindowFlags(Sdl(m_Handle)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// timeout: milliseconds to wait for an event, -1 for ever, 0 not at all.
bool PumpEventWait(int32_t timeout)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return false;
    }
    SDL_Event event;
    const int got = timeout < 0    ? SDL_WaitEvent(&event)
                    : timeout == 0 ? SDL_PollEvent(&event)
                                   : SDL_WaitEventTimeout(&event, timeout);
    if (got == 0)
    {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT)
    {
        for (Window* window : Windows())
        {
            if (window->m_Id != event.window.windowID)
            {
                continue;
            }
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                window->m_Active = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                window->m_Active = false;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                window->m_CloseRequested = true;
                break;
            default:
                break;
            }
        }
    }
    else if (event.type == SDL_QUIT)
    {
        for (Window* window : Windows())
        {
            window->m_CloseRequested = true;
        }
    }
    // A copy, so a hook may remove itself.
    const std::vector<Hook> hooks = Hooks();
    for (const Hook& h : hooks)
    {
        h.hook(&event, h.user);
    }
    return true;
}

bool PumpEvent(bool wait)
{
    return PumpEventWait(wait ? -1 : 0);
}

bool PumpEventWithin(uint32_t milliseconds)
{
    return PumpEventWait(static_cast<int32_t>(std::min<uint32_t>(milliseconds, INT32_MAX)));
}

void AddEventHook(EventHook hook, void* user)
{
    Hooks().push_back({hook, user});
}

void RemoveEventHook(EventHook hook, void* user)
{
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [&](const Hook& h) { return h.hook == hook && h.user == user; }),
                hooks.end());
}

} // namespace os
