/*
 * Formats log lines and sends them to the debugger output, a log file and an optional second file.
 * Filtered traces go to all three, warnings go to the files and a warning output, and the debug
 * printing functions reach the debugger alone, without a filter. The streams live in
 * gc_TraceSettings and are opened, written and closed under one lock. Opening and closing the log
 * trace lines of their own, the first after the open, the others before the close.
 */
#include "core/trace.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/os/os.h"
#include "platform/rt/rt.h"

namespace
{
// Guards the files: sound stream threads trace too.
constinit os::RecursiveMutex s_FileLock;

void WriteToFiles(const char* text)
{
    std::lock_guard<os::RecursiveMutex> lock(s_FileLock);
    CTraceSettings& t = gc_TraceSettings;
    if (t.m_LogFile)
    {
        fputs(text, t.m_LogFile);
        // Flushed per line, so that what was logged is out of the stdio buffer if the program
        // dies.
        fflush(t.m_LogFile);
    }
    if (t.m_SecondFileWanted && t.m_SecondFileAllowed)
    {
        // Opened at the first line that needs it. A failed open leaves the pointer null, so the
        // next line tries again; append mode keeps what the file already held.
        if (!t.m_SecondFile)
            t.m_SecondFile = os::OpenFile(t.m_SecondFileName, "a");
        if (t.m_SecondFile)
        {
            fputs(text, t.m_SecondFile);
            fflush(t.m_SecondFile);
        }
    }
}

// A formatted line as every output takes it: UTF-8, "\n" line ends.
class CLine
{
public:
    // The format is argument 2 because the hidden this counts as 1; the 0 says the values come as
    // a va_list and cannot be checked.
    __attribute__((format(printf, 2, 0))) CLine(const char* format, va_list args)
    {
        char raw[TRACE_LINE_SIZE];
        rt::FormatBoundedV(raw, sizeof raw, format, args);
        rt::LogTextToUtf8(raw, m_Text, sizeof m_Text);
    }
    const char* Text() const { return m_Text; }

private:
    char m_Text[3 * TRACE_LINE_SIZE];
};

void DebugVPrintf(const char* format, va_list args)
{
    const CLine line(format, args);
    os::OutputDebugString(line.Text());
}

char s_LogFileName[64] = {};
} // namespace

void Trace(int32_t level, uint32_t mask, const char* format, ...)
{
    // At m_Level 4, levels up to 4 pass and 5 does not; the mask must share at least one bit as
    // well.
    if (level > gc_TraceSettings.m_Level || (mask & gc_TraceSettings.m_Mask) == 0)
        return;
    va_list args;
    va_start(args, format);
    const CLine line(format, args);
    va_end(args);
    os::OutputDebugString(line.Text());
    WriteToFiles(line.Text());
}

void TraceWarning(const char* format, ...)
{
    if (gc_TraceSettings.m_Level <= TRACE_LEVEL_SILENT)
        return;
    va_list args;
    va_start(args, format);
    const CLine line(format, args);
    va_end(args);
    WriteToFiles(line.Text());
    os::OutputWarning(line.Text());
}

void DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DebugVPrintf(format, args);
    va_end(args);
}

void PlayerDebugPrintf(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DebugVPrintf(format, args);
    va_end(args);
}

void MemoryDebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DebugVPrintf(format, args);
    va_end(args);
}

void TraceOpenLogFile()
{
    const std::string computer = os::GetComputerName();
    {
        // Held for the swap of files alone; the traces below take the lock themselves.
        std::lock_guard<os::RecursiveMutex> lock(s_FileLock);
        rt::FormatBounded(s_LogFileName, sizeof s_LogFileName, "vantor_pc_%s.log", computer.c_str());
        if (gc_TraceSettings.m_LogFile)
            fclose(gc_TraceSettings.m_LogFile);
        gc_TraceSettings.m_LogFile = os::OpenFile(s_LogFileName, "w");
    }
    Trace(-1, TRACE_GENERAL, "Vantor Velloria (PC) - opened log file.\n");
    Trace(-1, TRACE_GENERAL, "TENNIS_PC_VERSION: %s    TENNIS_BUILD_DATE: %s\n", "1.0.000", "May 27 2002 12:23:51");
    Trace(-1, TRACE_GENERAL, "Computer name: %s\n", computer.c_str());
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local))
    {
        char when[64];
        // The text from asctime_r ends in a line end, so the format has none.
        if (asctime_r(&local, when))
            Trace(-1, TRACE_GENERAL, "The current local date and time are: %s", when);
    }
}

const char* TraceGetLogFileName()
{
    return s_LogFileName;
}

void TraceCloseLogFile(bool crashed)
{
    // These lines must be traced before the stream is closed, or they would miss the file.
    if (crashed)
    {
        Trace(-1, TRACE_GENERAL, "vantor_pc.log - many issues, many dilemmas\n");
    }
    else
    {
        Trace(-1, TRACE_GENERAL, "Closing log file...\n");
        Trace(-1, TRACE_GENERAL, "vantor_pc.log - 0 issue(s), 0 dilemma(s)\n");
    }
    std::lock_guard<os::RecursiveMutex> lock(s_FileLock);
    if (gc_TraceSettings.m_LogFile)
    {
        fflush(gc_TraceSettings.m_LogFile);
        fclose(gc_TraceSettings.m_LogFile);
        // Null makes later traces skip the file and a second call close nothing.
        gc_TraceSettings.m_LogFile = nullptr;
    }
}

void TraceSetLevelFromCommandLine(const char* lowerCommandLine)
{
    static constexpr char kKey[] = "traceverbositylevel=";
    const char* at = strstr(lowerCommandLine, kKey);
    if (!at)
        return;
    // The key has 20 characters, so at[20] is the one after the equals sign. Just that character
    // counts: 12 is read as 1, and a key at the end of the line finds the terminator and is
    // invalid.
    switch (at[sizeof kKey - 1])
    {
    case '0':
        Trace(-1, TRACE_GENERAL, "traceverbositylevel=0 - Leaving trace level at default.\n");
        break;
    case '1':
        Trace(-1, TRACE_GENERAL, "traceverbositylevel=1 - Setting trace level to 0 (quite verbose).\n");
        gc_TraceSettings.m_Level = 0;
        break;
    case '2':
        Trace(-1, TRACE_GENERAL, "traceverbositylevel=2 - Setting trace level to 4 (horrendously verbose!).\n");
        gc_TraceSettings.m_Level = 4;
        break;
    case '3':
        Trace(-1, TRACE_GENERAL, "traceverbositylevel=3 - Setting trace level to 8 (horrendously verbose!).\n");
        gc_TraceSettings.m_Level = 8;
        break;
    case '4':
        Trace(-1, TRACE_GENERAL, "traceverbositylevel=4 - Setting trace level to 16 (horrendously verbose!).\n");
        gc_TraceSettings.m_Level = 16;
        break;
    default:
        Trace(-1, TRACE_GENERAL, "traceverbositylevel= - invalid parameter\n");
        break;
    }
}

void TraceSetSecondFile(const char* fileName)
{
    if (!fileName || !*fileName)
    {
        Trace(0, TRACE_APP, "Command-line argument -LOG requires logfile\n");
        return;
    }
    {
        std::lock_guard<os::RecursiveMutex> lock(s_FileLock);
        if (gc_TraceSettings.m_SecondFile)
        {
            // Closing the old file lets WriteToFiles open the new name at the next line.
            fclose(gc_TraceSettings.m_SecondFile);
            gc_TraceSettings.m_SecondFile = nullptr;
        }
        rt::CopyBounded(gc_TraceSettings.m_SecondFileName, sizeof gc_TraceSettings.m_SecondFileName, fileName);
        gc_TraceSettings.m_SecondFileWanted = true;
    }
    Trace(0, TRACE_APP, "Logging to file '%s'\n", fileName);
}

void TraceSetSecondFileAllowed(bool allowed)
{
    std::lock_guard<os::RecursiveMutex> lock(s_FileLock);
    // Turning this off stops the writing but leaves an open file open, so turning it on again goes
    // on in the same stream.
    gc_TraceSettings.m_SecondFileAllowed = allowed;
}
