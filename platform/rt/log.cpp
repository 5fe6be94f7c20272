/*
 * Formats each message into a fixed buffer, cutting it after 1023 bytes, and hands it to an
 * atomically replaceable sink; a null sink restores standard error.
 */
#include "platform/rt/rt.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace rt
{
namespace
{
void StderrSink(const char* text) { fputs(text, stderr); }

std::atomic<LogSink> s_Sink{StderrSink};
} // namespace

void SetLogSink(LogSink sink) { s_Sink.store(sink ? sink : StderrSink); }

void PlatformLog(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, sizeof text, format, args);
    va_end(args);
    s_Sink.load()(text);
}

} // namespace rt
