// Helpers for tests that read archives: a private temporary folder, archives
// written into it by the archive builder, and the trace log captured.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/trace.h"
#include "tools/pak/pak_builder.h"

// A folder of its own under the system's temporary folder, removed at the end.
class CTempFolder
{
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor_pak_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

    // Writes the bytes as a file of this folder and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = (m_Path / name).string();
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file)
        {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

private:
    std::filesystem::path m_Path;
};

// Sends every trace line of every level to a temporary file for the test's
// life and restores the settings after.
class CCapturedTrace
{
public:
    CCapturedTrace() : m_Saved(gc_TraceSettings)
    {
        m_Log = tmpfile();
        gc_TraceSettings.m_LogFile = m_Log;
        gc_TraceSettings.m_Level = 10;
        gc_TraceSettings.m_Mask = 0xFFFFFFFFu;
    }
    ~CCapturedTrace()
    {
        gc_TraceSettings = m_Saved;
        if (m_Log)
            fclose(m_Log);
    }
    CCapturedTrace(const CCapturedTrace&) = delete;
    CCapturedTrace& operator=(const CCapturedTrace&) = delete;

    // Everything logged so far; clears the log.
    std::string Take()
    {
        std::string text;
        if (!m_Log)
            return text;
        fflush(m_Log);
        rewind(m_Log);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, m_Log)) > 0)
            text.append(buffer, n);
        fclose(m_Log);
        m_Log = tmpfile();
        gc_TraceSettings.m_LogFile = m_Log;
        return text;
    }

private:
    CTraceSettings m_Saved;
    FILE* m_Log = nullptr;
};

// Bytes 0, 1, 2, ... of the given length, each the low byte of its index plus
// a seed, so that every file of a test reads differently.
inline std::vector<uint8_t> PatternBytes(size_t length, uint8_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i + seed);
    return bytes;
}
