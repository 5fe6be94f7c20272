/*
 * Handles a memory-access fault by logging it, shutting the rendering engine down and ending the
 * process. Control runs from SegvHandler through CrashHandler to BailOut, and a fault during the
 * shutdown goes by way of CrashHandler2 to the same end. The application pointer has to be set
 * beforehand, as the handler finds the engine's owner only through it.
 */
#include "app/crash_handler.h"

#include <signal.h>

#include <atomic>

#include "app/main_loop.h"
#include "app/rw_skel.h"
#include "core/allocator.h"
#include "core/trace.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

namespace
{
std::atomic<RwSkel*> s_CrashApp{nullptr};
// Shared by CountingFree and CountingRelease, so it counts the calls of both.
std::atomic<int32_t> s_CountingFreeCount{0};

[[noreturn]] void BailOut()
{
    Trace(-1, TRACE_GENERAL, "Bailing out now...\n");
    TraceCloseLogFile(true);
    os::ExitProcessNow(-1);
}
} // namespace

bool InstallCrashHandler()
{
    return os::SetSignalHandler(SIGSEGV, SegvHandler);
}

void SetCrashApplication(RwSkel* app)
{
    s_CrashApp.store(app);
}

void SegvHandler(int signal)
{
    os::SetSignalHandler(SIGSEGV, CrashHandler2);
    os::BreakIntoDebugger();
    CrashHandler(signal);
}

void CrashHandler(int signal)
{
    // The terminal hears of it too, not only the log.
    char text[160];
    rt::FormatBounded(text, sizeof text, "Vantor Velloria crashed (signal %d); the log \"%s\" tells more.\n",
                      signal, TraceGetLogFileName());
    os::OutputWarning(text);
    Trace(-1, TRACE_GENERAL, "DIED!! GOING TO CRASH!! ARRRGGHH!! IN CRASHHANDLER!!  (v2)    sig = %d\n",
          signal);
    RwSkel* app = s_CrashApp.load();
    if (GetMainLoop().IsEngineReady() && app)
    {
        // Must precede RwTerminate: the frees the engine makes through this interface while
        // shutting down are then logged and counted instead of touching a heap that may be
        // damaged.
        RwOsGetMemoryInterface()->rwfree = CountingFree;
        app->RwTerminate();
    }
    Trace(-1, TRACE_GENERAL, "Terminated RenderWare okay.\n");
    BailOut();
}

void CrashHandler2(int signal)
{
    // A fault in here ends the process by the default action instead of
    // coming back.
    os::SetSignalHandler(SIGSEGV, SIG_DFL);
    os::BreakIntoDebugger();
    Trace(-1, TRACE_GENERAL, "IN CRASHHANDLER2!!\t\tsig = %d\n", signal);
    Trace(-1, TRACE_GENERAL, "We must have crashed trying to terminate RenderWare.\n");
    BailOut();
}

void CountingFree(void* pointer)
{
    // Thousands at a normal exit: detail, not for the default log.
    Trace(5, TRACE_GENERAL, "f-freeing #%d: %p!\n", s_CountingFreeCount.load(), pointer);
    // Counted after logging, so the first block appears as #0.
    ++s_CountingFreeCount;
}

void CountingRelease(void* pointer)
{
    CountingFree(pointer);
    GameFree(pointer);
}

int32_t GetCountingFreeCount()
{
    return s_CountingFreeCount.load();
}
