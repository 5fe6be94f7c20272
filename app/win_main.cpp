#include "app/win_main.h"

#include <string>

#include "app/trace.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

namespace
{
void PlatformLogToTrace(const char* text) { Trace(0, TRACE_GENERAL, "%s", text); }
} // namespace

int WinMain(int argc, char** argv)
{
    rt::SetLogSink(PlatformLogToTrace);
    TraceOpenLogFile();

    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    for (char& c : commandLine)
        c = rt::ToLower(c);

    if (!os::MakeDirectory("Saves"))
        Trace(0, TRACE_GENERAL, "Could not create the folder Saves\n");
    rt::SeedRand(os::GetClock().Milliseconds());
    TraceSetLevelFromCommandLine(commandLine.c_str());

    TraceCloseLogFile(false);
    return 0;
}
