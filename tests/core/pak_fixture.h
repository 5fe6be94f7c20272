// Helpers for tests that read archives: a private temporary folder, archives
// written into it by the archive builder, and the trace log captured.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pak_file.h"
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

// A small sound archive: the root, "A" and "B" directories, then the files
// "A\\X" ("xx") and "A\\Y" ("yyy"); 261 bytes.
inline std::vector<uint8_t> SmallArchive()
{
    pak::PakBuilder builder;
    builder.AddFile("A\\X", std::string_view("xx"));
    builder.AddFile("A\\Y", std::string_view("yyy"));
    builder.AddDirectory("B");
    return builder.Build();
}

// One kind of damage done to SmallArchive, and the words of the reason the
// archive is refused with.
struct CPakDamage
{
    const char* m_What;
    std::vector<uint8_t> m_Image;
    const char* m_Reason;
};

// Every kind of damage to SmallArchive's layout: its header, its tables and
// data against the file, and its entries naming each other in a way that is
// not a tree.
inline std::vector<CPakDamage> DamagedArchives()
{
    constexpr size_t dirs = PAK_HEADER_SIZE;
    constexpr size_t files = dirs + 3 * PAK_DIRECTORY_ENTRY_SIZE;
    constexpr size_t a = dirs + PAK_DIRECTORY_ENTRY_SIZE, b = dirs + 2 * PAK_DIRECTORY_ENTRY_SIZE;
    constexpr size_t x = files, y = files + PAK_FILE_ENTRY_SIZE;
    const std::vector<uint8_t> sound = SmallArchive();
    const struct
    {
        const char* m_What;
        size_t m_At; // the word to change, or SIZE_MAX to cut the image to m_Value bytes
        uint32_t m_Value;
        const char* m_Reason;
    } changes[] = {
        {"wrong magic", 0, 0x33304B50, "(wrong magic)"},
        {"empty file", SIZE_MAX, 0, "(wrong magic)"},
        {"header cut short", SIZE_MAX, 20, "its header is cut short (20 of 28 bytes)"},
        {"no directories", 4, 0, "it has no root directory"},
        {"directory count past the file", 4, 0x10000000, "do not fit the file of 261 bytes"},
        {"file count past the file", 12, 0x10000000, "do not fit the file of 261 bytes"},
        {"file count one too many", 12, 3, "its tables of 3 directories and 3 files do not fit"},
        {"file count one too few", 12, 1, "file 0 names file 1 of 1"},
        {"directory count one too few", 4, 2, "directory 1 names directory 2 of 2"},
        {"data offset past the file", 24, 0x7FFFFFFF, "data offset 2147483647 lies past the end"},
        {"data offset inside the tables", 24, 100, "data offset 100 lies inside its tables"},
        {"tables cut short", SIZE_MAX, static_cast<uint32_t>(files + 10), "do not fit the file of 170 bytes"},
        {"data cut short", SIZE_MAX, 260, "the data of file 1 (Y) ends at 261, past the end"},
        {"sibling out of range", a + 32, 3, "directory 1 names directory 3 of 3"},
        {"child out of range", b + 36, 7, "directory 2 names directory 7 of 3"},
        {"first file out of range", a + 40, 2, "directory 1 names file 2 of 2"},
        {"next file out of range", x + 32, 9, "file 0 names file 9 of 2"},
        {"file data past the end", x + 40, 6, "the data of file 0 (X) ends at 262"},
        {"file offset past the end", y + 36, 0xFFFFFFF0, "the data of file 1 (Y) ends at"},
        {"the root has a sibling", dirs + 32, 2, "the root directory has a sibling (directory 2)"},
        {"a directory is its own sibling", a + 32, 1, "directory 1 is reached twice"},
        {"a directory holds the root", b + 36, 0, "directory 0 is reached twice"},
        {"a directory is shared", b + 36, 1, "directory 1 is reached twice"},
        {"a file list runs in a cycle", y + 32, 0, "file 0 is reached twice"},
        {"a file list is shared", b + 40, 1, "file 1 is reached twice"},
        {"a directory is left out", a + 32, PAK_NONE, "directory 2 is not reached from the root"},
        {"a file is left out", x + 32, PAK_NONE, "file 1 is not reached from the root"},
        {"a directory name without its end", a, 0x41414141, "the name of directory 1 is not terminated"},
        {"a file name without its end", y, 0x41414141, "the name of file 1 is not terminated"},
    };
    std::vector<CPakDamage> damaged;
    for (const auto& c : changes)
    {
        std::vector<uint8_t> image = sound;
        if (c.m_At == SIZE_MAX)
            image.resize(c.m_Value);
        else
        {
            for (int i = 0; i < 4; ++i)
                image[c.m_At + i] = static_cast<uint8_t>(c.m_Value >> (8 * i));
        }
        // A name without its end fills its whole field.
        if (c.m_Value == 0x41414141)
            memset(&image[c.m_At], 'A', PAK_NAME_SIZE);
        damaged.push_back(CPakDamage{c.m_What, std::move(image), c.m_Reason});
    }
    return damaged;
}
