// Silences every output a fuzz target's code could write: trace lines and
// warnings, the kit's messages and the platform's log sink. A run then
// writes only libFuzzer's own lines. With VANTOR_FUZZ_LOG set (to anything
// but "0") the outputs stay as they are, for looking into a finding.
#pragma once

#include <cstdlib>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "core/trace.h"

inline void QuietLogs()
{
    const char* wanted = getenv("VANTOR_FUZZ_LOG");
    if (wanted && *wanted && strcmp(wanted, "0") != 0)
        return;
    gc_TraceSettings.m_Level = TRACE_LEVEL_SILENT;
    rt::SetLogSink([](const char*) {});
    RwDebugSetHandler([](RwDebugType, const RwChar*) {});
}
