#include "platform/os/os.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace os
{
namespace
{

constexpr unsigned kGlVendor = 0x1F00;
constexpr unsigned kGlRenderer = 0x1F01;
constexpr unsigned kGlVersion = 0x1F02;

// Holds one SDL subsystem for the length of a probe; SDL counts the starts,
// so a subsystem the game already runs stays up afterwards.
class Subsystem
{
public:
    explicit Subsystem(Uint32 flags) : m_Flags(flags), m_Up(SDL_InitSubSystem(flags) == 0) {}
    ~Subsystem()
    {
        if (m_Up)
            SDL_QuitSubSystem(m_Flags);
    }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;
    bool IsUp() const { return m_Up; }

private:
    Uint32 m_Flags;
    bool m_Up;
};

// Starts SDL's video with its OpenGL library once and keeps both for the
// rest of the process: the game goes on to use them, and unloading the
// driver libraries between probes would only make them load again.
bool HoldVideo()
{
    static const bool s_Up = []
    {
        RouteLibraryMessages();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }();
    return s_Up;
}

// A hidden 1 x 1 window, with an OpenGL 3.3 core context when asked.
class ProbeWindow
{
public:
    // The context attributes the probe sets are put back afterwards: the
    // game's window may have set them for its own context.
    explicit ProbeWindow(bool withGl)
    {
        constexpr SDL_GLattr kAttributes[] = {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_MAJOR_VERSION,
                                              SDL_GL_CONTEXT_MINOR_VERSION};
        constexpr int kProbeValues[] = {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3};
        int saved[std::size(kAttributes)] = {};
        if (withGl)
        {
            for (size_t i = 0; i < std::size(kAttributes); ++i)
            {
                SDL_GL_GetAttribute(kAttributes[i], &saved[i]);
                SDL_GL_SetAttribute(kAttributes[i], kProbeValues[i]);
            }
        }
        m_Window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                    SDL_WINDOW_HIDDEN | (withGl ? SDL_WINDOW_OPENGL : 0));
        if (m_Window && withGl)
            m_Context = SDL_GL_CreateContext(m_Window);
        if (withGl)
        {
            for (size_t i = 0; i < std::size(kAttributes); ++i)
                SDL_GL_SetAttribute(kAttributes[i], saved[i]);
        }
    }
    ~ProbeWindow()
    {
        if (m_Context)
            SDL_GL_DeleteContext(m_Context);
        if (m_Window)
            SDL_DestroyWindow(m_Window);
    }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    bool HasWindow() const { return m_Window != nullptr; }
    bool HasContext() const { return m_Context != nullptr; }

    // A string of the current context; empty when it cannot be read.
    std::string GlString(unsigned name) const
    {
        if (!m_Context)
            return {};
        using GetString = const unsigned char* (*)(unsigned);
        const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* text = get ? get(name) : nullptr;
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

private:
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
};

bool IsGl33OrNewer(const std::string& version)
{
    // "M.m ..." (desktop GL); anything else is not a usable desktop context.
    char* end = nullptr;
    const long major = strtol(version.c_str(), &end, 10);
    if (end == version.c_str() || *end != '.')
        return false;
    const long minor = strtol(end + 1, nullptr, 10);
    return major > 3 || (major == 3 && minor >= 3);
}

bool ProbeLibrary(const char* soname)
{
    if (!soname || !*soname)
        return false;
    // Kept mapped after the probe: the movie player loads it again anyway.
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

} // namespace

bool ProbeComponent(Component component)
{
    switch (component)
    {
    case Component::Video:
        return HoldVideo();
    case Component::Display:
        return HoldVideo() && SDL_GetNumVideoDisplays() > 0;
    case Component::Joystick:
        return Subsystem(SDL_INIT_JOYSTICK).IsUp();
    case Component::Window:
        return HoldVideo() && ProbeWindow(false).HasWindow();
    case Component::GlContext:
        return HoldVideo() && ProbeWindow(true).HasContext();
    case Component::Gl33:
    {
        if (!HoldVideo())
            return false;
        ProbeWindow window(true);
        return window.HasContext() && IsGl33OrNewer(window.GlString(kGlVersion));
    }
    case Component::Audio:
        RouteLibraryMessages();
        return Subsystem(SDL_INIT_AUDIO).IsUp();
    case Component::AudioOutput:
    {
        RouteLibraryMessages();
        Subsystem audio(SDL_INIT_AUDIO);
        return audio.IsUp() && SDL_GetNumAudioDevices(0) > 0;
    }
    case Component::Movie:
        return ProbeLibrary(VANTOR_AVFORMAT_SONAME);
    case Component::Haptic:
        return Subsystem(SDL_INIT_HAPTIC).IsUp();
    }
    return false;
}

bool FindDisplay(std::string* lookedAt)
{
    lookedAt->clear();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = getenv(variable);
        if (!lookedAt->empty())
            *lookedAt += ", ";
        *lookedAt += variable;
        *lookedAt += value && *value ? std::string(" is \"") + value + "\"" : std::string(" is not set");
    }
    if (!HoldVideo())
        return false;
    const char* named = getenv("SDL_VIDEODRIVER");
    if (named && *named)
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

bool GetGraphicsInfo(GraphicsInfo* info)
{
    if (!HoldVideo())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    info->m_VideoDriver = driver ? driver : "";
    const int count = SDL_GetNumVideoDisplays();
    info->m_NumDisplays = 0;
    for (int i = 0; i < count && info->m_NumDisplays < static_cast<int32_t>(std::size(info->m_Displays)); ++i)
    {
        DisplayInfo& d = info->m_Displays[info->m_NumDisplays++];
        const char* name = SDL_GetDisplayName(i);
        d.m_Name = name ? name : "";
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0)
        {
            d.m_Width = mode.w;
            d.m_Height = mode.h;
            d.m_RefreshRate = mode.refresh_rate;
            d.m_BitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
        }
    }
    ProbeWindow window(true);
    info->m_GlVendor = window.GlString(kGlVendor);
    info->m_GlRenderer = window.GlString(kGlRenderer);
    info->m_GlVersion = window.GlString(kGlVersion);
    return true;
}

} // namespace os
