// Points the trace log at a temporary file for one test and gives back what
// was written; the trace settings are restored afterwards.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/trace.h"

class CLogCapture
{
public:
    CLogCapture() : m_Saved(gc_TraceSettings), m_File(tmpfile())
    {
        gc_TraceSettings.m_LogFile = m_File;
        gc_TraceSettings.m_Level = -1;
    }
    ~CLogCapture()
    {
        gc_TraceSettings = m_Saved;
        if (m_File)
            fclose(m_File);
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::string Text()
    {
        if (!m_File)
            return {};
        fflush(m_File);
        rewind(m_File);
        std::string text;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, m_File)) > 0)
            text.append(buffer, got);
        return text;
    }
    bool Contains(const char* line) { return Text().find(line) != std::string::npos; }

private:
    CTraceSettings m_Saved;
    FILE* m_File;
};

// Whether the lines stand in the text in this order (each after the one
// before it); false when one is missing or out of order.
inline bool InOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        at = text.find(line, at);
        if (at == std::string::npos)
            return false;
        at += line.size();
    }
    return true;
}
