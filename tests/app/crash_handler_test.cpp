/*
 * Crashes child processes on purpose and checks what the crash handler leaves behind. The parent
 * forks, the child opens the log, installs the handler and faults, and the parent then reads the
 * exit status and the log text. Log wording and order are therefore the evidence for which path
 * ran: engine shutdown, shutdown skipped, or a second fault during shutdown. The counting free
 * function is tested directly, without a child.
 */
#include "app/crash_handler.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_loop.h"
#include "app/rw_skel.h"
#include "core/trace.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

namespace
{
// A write to a page that may not be touched: a real memory-access fault.
void Fault()
{
    // PROT_NONE makes the write fault, and volatile keeps the compiler from dropping it.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

struct CChildResult
{
    // Stays -1 when the child could not be started or was killed by a signal, so it can't be
    // mistaken for an exit status.
    int m_Status = -1;
    std::string m_Log;
};

// Runs `body` in a child process in a fresh folder with the log open and
// the crash handler installed; gives the exit status and the log.
template <typename Body> CChildResult RunCrashingChild(Body body)
{
    char folder[] = "/tmp/vantor_crash_XXXXXX";
    CChildResult result;
    if (!mkdtemp(folder))
        return result;
    // The fork keeps the handler, the changed folder and the crash itself out of the test process.
    const pid_t child = fork();
    if (child == 0)
    {
        // Statuses 3, 4 and 5 tell a failed folder change, a failed install and a body that
        // returned without crashing apart from the handler's 255.
        if (chdir(folder) != 0)
            _exit(3);
        TraceOpenLogFile();
        if (!InstallCrashHandler())
            _exit(4);
        body();
        _exit(5);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.m_Status = WEXITSTATUS(status);
    const std::string log = std::string(folder) + "/vantor_pc_" + os::GetComputerName() + ".log";
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.m_Log = text.str();
    // The log has to go first, since rmdir removes only an empty folder.
    std::remove(log.c_str());
    rmdir(folder);
    return result;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

TEST(AppCrashHandlerTest, AFaultEndsTheLogWithTheCrashLineAndStatus255)
{
    const CChildResult r = RunCrashingChild(Fault);
    EXPECT_EQ(r.m_Status, 255);
    // Signal 11 is SIGSEGV, the signal raised by the write in Fault.
    EXPECT_NE(r.m_Log.find("DIED!! GOING TO CRASH!! ARRRGGHH!! IN CRASHHANDLER!!  (v2)    sig = 11\n"),
              std::string::npos);
    EXPECT_NE(r.m_Log.find("Terminated RenderWare okay.\nBailing out now...\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - many issues, many dilemmas\n")) << r.m_Log;
}

namespace
{
// An application whose engine shutdown faults again.
class CFaultingSkel : public RwSkel
{
public:
    CFaultingSkel() : RwSkel(640, 448) {}
    bool RwTerminate() override
    {
        Fault();
        return true;
    }
};

// An application that records its engine shutdown in the log.
class CTerminatingSkel : public RwSkel
{
public:
    CTerminatingSkel() : RwSkel(640, 448) {}
    bool RwTerminate() override
    {
        // The child's memory is lost to the parent, so the state of rwfree during shutdown is
        // reported through the log.
        Trace(-1, TRACE_GENERAL, "terminated with the free counter %s\n",
              RwOsGetMemoryInterface()->rwfree == CountingFree ? "in place" : "missing");
        return true;
    }
};
} // namespace

TEST(AppCrashHandlerTest, TheEngineIsTerminatedOnlyWhileReady)
{
    const CChildResult ready = RunCrashingChild(
        []
        {
            static CTerminatingSkel app;
            SetCrashApplication(&app);
            GetMainLoop().SetEngineReady(true);
            Fault();
        });
    EXPECT_EQ(ready.m_Status, 255);
    EXPECT_NE(ready.m_Log.find("terminated with the free counter in place\nTerminated RenderWare okay.\n"),
              std::string::npos);

    // Without SetEngineReady the handler skips RwTerminate, yet the "okay" line is still written.
    const CChildResult notReady = RunCrashingChild(
        []
        {
            static CTerminatingSkel app;
            SetCrashApplication(&app);
            Fault();
        });
    EXPECT_EQ(notReady.m_Status, 255);
    EXPECT_EQ(notReady.m_Log.find("terminated with"), std::string::npos);
    EXPECT_NE(notReady.m_Log.find("Terminated RenderWare okay.\n"), std::string::npos);
}

TEST(AppCrashHandlerTest, AFaultWhileTerminatingReachesTheSecondHandler)
{
    const CChildResult r = RunCrashingChild(
        []
        {
            static CFaultingSkel app;
            SetCrashApplication(&app);
            GetMainLoop().SetEngineReady(true);
            Fault();
        });
    EXPECT_EQ(r.m_Status, 255);
    EXPECT_NE(
        r.m_Log.find("IN CRASHHANDLER2!!\t\tsig = 11\nWe must have crashed trying to terminate RenderWare.\n"
                     "Bailing out now...\n"),
        std::string::npos);
    // The second fault interrupts shutdown before the first handler can write its success line.
    EXPECT_EQ(r.m_Log.find("Terminated RenderWare okay."), std::string::npos);
    EXPECT_TRUE(EndsWith(r.m_Log, "vantor_pc.log - many issues, many dilemmas\n")) << r.m_Log;
}

TEST(AppCrashHandlerTest, CountingFreeCountsAndFreesNothing)
{
    int kept = 42;
    const int32_t before = GetCountingFreeCount();
    CountingFree(&kept);
    // A null pointer counts as a call too.
    CountingFree(nullptr);
    EXPECT_EQ(GetCountingFreeCount(), before + 2);
    EXPECT_EQ(kept, 42);
}
