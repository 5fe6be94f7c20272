/*
 * Controls whether debug text reaches standard error, sends the ALSA and Wayland libraries'
 * messages to the platform log, and supplies a cleaned-up host name. The debug switch is one
 * atomic: the first query fills it from the environment, unless a caller has set it by then.
 */
#include "platform/os/os.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/rt/rt.h"

namespace os
{
namespace
{
// -1: not decided yet (the environment decides at the first output).
std::atomic<int> s_DebugOutputShown{-1};

// The ALSA library's error handler type, a printf-style sink.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);

// The Wayland client library's log handler type.
using WaylandLogHandler = void (*)(const char* format, va_list args);

__attribute__((format(printf, 1, 0))) void WaylandMessage(const char* format, va_list args)
{
    char text[512];
    rt::FormatBoundedV(text, sizeof text, format, args);
    rt::PlatformLog("Wayland: %s", text);
}

__attribute__((format(printf, 5, 6))) void AlsaMessage(const char*, int, const char*, int, const char* format,
                                                       ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    rt::FormatBoundedV(text, sizeof text, format, args);
    va_end(args);
    // ALSA's messages come without a line end, so one is added here.
    rt::PlatformLog("ALSA: %s\n", text);
}
// Hands `handler` to the library's `setter` function when the library and
// the function are there. The library stays loaded: SDL opens the same one
// and keeps the handler.
template <typename Setter, typename Handler>
void SetLibraryHandler(const char* soname, const char* setter, Handler handler)
{
    void* library = dlopen(soname, RTLD_LAZY | RTLD_NODELETE);
    if (!library)
        return;
    if (const auto set = reinterpret_cast<Setter>(dlsym(library, setter)))
        set(handler);
    // This gives back only our own reference; RTLD_NODELETE keeps the library, and the handler
    // stored in it, in memory.
    dlclose(library);
}
} // namespace

bool IsDebugOutputShown()
{
    int shown = s_DebugOutputShown.load();
    if (shown < 0)
    {
        const char* value = getenv("VANTOR_DEBUG_OUTPUT");
        // Unset, empty and exactly "0" mean off; other text, even "false", means on.
        shown = value && *value && strcmp(value, "0") != 0 ? 1 : 0;
        int unset = -1;
        // The exchange fails if another thread has set the switch since the load above, and the
        // reload then takes that value over the environment's.
        s_DebugOutputShown.compare_exchange_strong(unset, shown);
        shown = s_DebugOutputShown.load();
    }
    return shown == 1;
}

void SetDebugOutputShown(bool shown)
{
    s_DebugOutputShown.store(shown ? 1 : 0);
}

void OutputDebugString(const char* text)
{
    if (IsDebugOutputShown())
        fputs(text, stderr);
}

void OutputWarning(const char* text)
{
    fputs(text, stderr);
}

void RouteLibraryMessages()
{
    static std::once_flag s_Once;
    // Later calls do nothing, and a call that arrives during the first one waits until both
    // handlers have been tried.
    std::call_once(s_Once,
                   []
                   {
                       SetLibraryHandler<int (*)(AlsaErrorHandler)>("libasound.so.2", "snd_lib_error_set_handler",
                                                                    AlsaMessage);
                       SetLibraryHandler<void (*)(WaylandLogHandler)>("libwayland-client.so.0",
                                                                      "wl_log_set_handler_client", WaylandMessage);
                   });
}

std::string SanitiseComputerName(const char* raw)
{
    std::string name;
    // The name stops at 15 bytes. Each byte outside the accepted set becomes its own '_', so "my
    // host" gives "my_host" and a two-byte UTF-8 letter gives two underscores.
    for (const char* p = raw; *p && name.size() < 15; ++p)
    {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        name += ok ? c : '_';
    }
    return name.empty() ? std::string("UNKNOWN") : name;
}

std::string GetComputerName()
{
    // The zeroed last byte is never offered to gethostname, so the name stays terminated even if
    // it is cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return "UNKNOWN";
    return SanitiseComputerName(host);
}

} // namespace os
