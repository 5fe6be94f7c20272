/*
 * Installs signal handlers and gives them ways to stop in an attached tracer or leave at once,
 * reading /proc/self/status into a stack buffer so that neither heap nor stdio is touched.
 */
#include "platform/os/os.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace os
{

bool SetSignalHandler(int signal, void (*handler)(int))
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    return sigaction(signal, &action, nullptr) == 0;
}

bool IsDebuggerAttached()
{
    // "TracerPid:\t<pid>" in /proc/self/status; only async-signal-safe calls.
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    size_t used = 0;
    ssize_t got;
    // One byte stays free for the terminator that strstr needs.
    while (used < sizeof text - 1 && (got = read(fd, text + used, sizeof text - 1 - used)) > 0)
        used += static_cast<size_t>(got);
    close(fd);
    text[used] = '\0';
    static constexpr char kKey[] = "TracerPid:";
    const char* at = strstr(text, kKey);
    if (!at)
        return false;
    at += sizeof kKey - 1;
    while (*at == ' ' || *at == '\t')
        ++at;
    // The kernel writes 0 when nothing traces the process, and a pid has no leading zero, so one
    // digit decides.
    return *at >= '1' && *at <= '9';
}

void BreakIntoDebugger()
{
    if (IsDebuggerAttached())
        raise(SIGTRAP);
}

void ExitProcessNow(int code)
{
    _exit(code & 0xFF);
}

} // namespace os
