// The game's one logger. A line prints when its level is at most the trace
// level and its channel mask shares a bit with the trace mask; it goes to the
// debugger output, to the run's log file (flushed at once) and, with "-log",
// to a second file once the engine is up. Every output gets the line in
// UTF-8 with "\n" line ends: the game's Windows-1252 texts are converted on
// the way out (rt::LogTextToUtf8). The debugger output reaches standard
// error only when asked for (os::OutputDebugString).
//
// Levels: -1 always, 0 diagnostics, 1 and 5 detail, 10 method entry and exit.
// A trace level of TRACE_LEVEL_SILENT writes nothing at all, warnings
// included (the fuzz targets run so).
// Channels: 0x1 animated characters, 0x2 ball, 0x4 cameras, 0x8 character
// files, 0x10 model registry, 0x20 collision, 0x40 commentator, 0x80 court,
// 0x200 kit errors, 0x800 match rules, 0x1000 application, 0x4000 net,
// 0x8000 officials, 0x10000 2D overlay, 0x20000 archive, 0x40000 player,
// 0x200000 replay, 0x400000 menu images, 0x800000 character dictionaries and
// INF reader, 0x1000000 shadows, 0x2000000 cut-scenes, 0x4000000 AI serve
// target, 0x8000000 teams and line calls, 0x10000000 tournament,
// 0x40000000 menu interpreter, 0x80000000 general.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr uint32_t TRACE_GENERAL = 0x80000000u;
inline constexpr uint32_t TRACE_APP = 0x1000u;
inline constexpr size_t TRACE_LINE_SIZE = 1024; // text of at most 1023 characters
inline constexpr int32_t TRACE_LEVEL_SILENT = -2;

struct CTraceSettings
{
    int32_t m_Level = -1;
    uint32_t m_Mask = 0xFFFFFFFFu;
    bool m_SecondFileWanted = false; // "-log" given
    bool m_SecondFileAllowed = false; // the application's engine is up
    char m_SecondFileName[260] = {};
    FILE* m_SecondFile = nullptr;
    FILE* m_LogFile = nullptr;
};

// Constant-initialised, so it is valid before any constructor runs.
extern constinit CTraceSettings gc_TraceSettings;

void Trace(int32_t level, uint32_t mask, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A warning or an error for the person at the terminal: written to the log
// files like a line of level -1 and to standard error, always (unless the
// trace level is TRACE_LEVEL_SILENT).
void TraceWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Debugger output only; each call formats into a buffer of its own.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PlayerDebugPrintf(int player, const char* format, ...) __attribute__((format(printf, 2, 3)));
void MemoryDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens "vantor_pc_<computer name>.log" in the current folder (a new file
// each run) and writes its opening lines. A file that cannot be opened is no
// error: lines then reach the debugger output only.
void TraceOpenLogFile();
// The log file's name ("vantor_pc_<computer name>.log", in the current
// folder); empty before TraceOpenLogFile.
const char* TraceGetLogFileName();
// Writes the last line ("vantor_pc.log - 0 issue(s), 0 dilemma(s)\n", or the
// crash line when `crashed`), then flushes and closes the log file.
void TraceCloseLogFile(bool crashed);
// Applies "traceverbositylevel=<digit>" found in the lower-cased command line.
void TraceSetLevelFromCommandLine(const char* lowerCommandLine);
// "-log" <file>: null or empty means the option had no value.
void TraceSetSecondFile(const char* fileName);
// The application object reports its engine start (true) and its deletion
// (false); lines reach the second file only in between.
void TraceSetSecondFileAllowed(bool allowed);
