/*
 * Decides whether an archive's header and tables can be used, and writes a readable reason when
 * they cannot. The header check comes first and yields the counts and the table end that the
 * caller needs to read the tables for the second check. That one works in an order that matters:
 * the names and indexes of every entry are validated first, then the tree is walked from the root,
 * following those indexes without further range tests.
 */
#include "core/pak_file.h"

#include <cstdarg>
#include <cstring>
#include <utility>

#include "platform/rt/rt.h"

namespace
{
uint32_t ReadU32(const uint8_t* bytes)
{
    // Each byte is widened before its shift, since a plain byte would become a signed int and a
    // top byte of 128 or more would not fit after shifting by 24.
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

bool IndexOk(uint32_t index, size_t count)
{
    // PAK_NONE is accepted as the list end. With a count of 0 it is the one value that passes.
    return index == PAK_NONE || index < count;
}

bool NameTerminated(const uint8_t* name)
{
    return memchr(name, '\0', PAK_NAME_SIZE) != nullptr;
}

bool Refuse(char* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Refuse(char* reason, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    rt::FormatBoundedV(reason, PAK_REASON_SIZE, format, args);
    va_end(args);
    return false;
}

} // namespace

bool PakCheckHeader(const uint8_t* header, size_t bytes, uint64_t fileLength, CPakHeader* out, char* reason)
{
    // The magic is tested before the length, so a short file of another kind is reported as not
    // being an archive.
    if (bytes < sizeof PAK_MAGIC || memcmp(header, PAK_MAGIC, sizeof PAK_MAGIC) != 0)
        return Refuse(reason, "it is not an archive of this game (wrong magic)");
    if (bytes < PAK_HEADER_SIZE)
        return Refuse(reason, "its header is cut short (%u of %u bytes)", static_cast<unsigned>(bytes),
                      PAK_HEADER_SIZE);
    CPakHeader h;
    h.m_DirectoryCount = ReadU32(header + 4);
    h.m_FileCount = ReadU32(header + 12);
    h.m_DataOffset = ReadU32(header + 24);
    // 64-bit sums keep huge counts from wrapping. For 2 directories and 3 files the tables end at
    // 28 + 88 + 144 = 260.
    h.m_TablesEnd = PAK_HEADER_SIZE + uint64_t{h.m_DirectoryCount} * PAK_DIRECTORY_ENTRY_SIZE +
                    uint64_t{h.m_FileCount} * PAK_FILE_ENTRY_SIZE;
    const auto length = static_cast<unsigned long long>(fileLength);
    if (h.m_DirectoryCount == 0)
        return Refuse(reason, "it has no root directory (a directory count of 0)");
    if (h.m_TablesEnd > fileLength)
        return Refuse(reason, "its tables of %u directories and %u files do not fit the file of %llu bytes",
                      h.m_DirectoryCount, h.m_FileCount, length);
    if (h.m_DataOffset > fileLength)
        return Refuse(reason, "its data offset %u lies past the end of the file of %llu bytes",
                      h.m_DataOffset, length);
    // Equality passes: the data may start right where the tables end.
    if (h.m_DataOffset < h.m_TablesEnd)
        return Refuse(reason, "its data offset %u lies inside its tables, which end at %llu", h.m_DataOffset,
                      static_cast<unsigned long long>(h.m_TablesEnd));
    *out = h;
    return true;
}

bool PakCheckTables(const CPakHeader& header, const uint8_t* tables, uint64_t fileLength, char* reason)
{
    const uint32_t directoryCount = header.m_DirectoryCount;
    const uint32_t fileCount = header.m_FileCount;
    const uint8_t* files = tables + size_t{directoryCount} * PAK_DIRECTORY_ENTRY_SIZE;
    // No index test here: the code that calls these must have shown the index to be in range.
    auto directoryAt = [&](uint32_t index) { return tables + size_t{index} * PAK_DIRECTORY_ENTRY_SIZE; };
    auto fileAt = [&](uint32_t index) { return files + size_t{index} * PAK_FILE_ENTRY_SIZE; };

    for (uint32_t d = 0; d < directoryCount; ++d)
    {
        const uint8_t* entry = directoryAt(d);
        if (!NameTerminated(entry))
            return Refuse(reason, "the name of directory %u is not terminated", d);
        const uint32_t next = ReadU32(entry + 32);
        const uint32_t child = ReadU32(entry + 36);
        const uint32_t file = ReadU32(entry + 40);
        if (!IndexOk(next, directoryCount) || !IndexOk(child, directoryCount))
            return Refuse(reason, "directory %u names directory %u of %u", d,
                          IndexOk(next, directoryCount) ? child : next, directoryCount);
        if (!IndexOk(file, fileCount))
            return Refuse(reason, "directory %u names file %u of %u", d, file, fileCount);
    }
    for (uint32_t f = 0; f < fileCount; ++f)
    {
        const uint8_t* entry = fileAt(f);
        if (!NameTerminated(entry))
            return Refuse(reason, "the name of file %u is not terminated", f);
        const uint32_t next = ReadU32(entry + 32);
        if (!IndexOk(next, fileCount))
            return Refuse(reason, "file %u names file %u of %u", f, next, fileCount);
        // Added in 64 bits: offsets 4096 and 4294967040 with size 512 would wrap to 4352 in 32
        // bits and pass for a small end.
        const uint64_t end = uint64_t{header.m_DataOffset} + ReadU32(entry + 36) + ReadU32(entry + 40);
        if (end > fileLength)
            return Refuse(reason,
                          "the data of file %u (%s) ends at %llu, past the end of the file of %llu bytes", f,
                          reinterpret_cast<const char*>(entry), static_cast<unsigned long long>(end),
                          static_cast<unsigned long long>(fileLength));
    }
    // The walk below starts inside the root and never follows its sibling link, so that link is
    // checked here.
    if (ReadU32(directoryAt(0) + 32) != PAK_NONE)
        return Refuse(reason, "the root directory has a sibling (directory %u)",
                      ReadU32(directoryAt(0) + 32));

    // Every index is in range now; walk the tree from the root, each entry at
    // most once, so a cycle or a shared entry shows as an entry reached twice.
    std::vector<bool> seenDirectory(directoryCount), seenFile(fileCount);
    // An explicit stack keeps deep nesting off the call stack.
    std::vector<std::pair<uint32_t, uint32_t>> pending{{0, 0}}; // directory, depth
    // Marked in advance, so a directory naming entry 0 as its child is refused.
    seenDirectory[0] = true;
    while (!pending.empty())
    {
        const auto [directory, depth] = pending.back();
        pending.pop_back();
        const uint8_t* entry = directoryAt(directory);
        for (uint32_t file = ReadU32(entry + 40); file != PAK_NONE; file = ReadU32(fileAt(file) + 32))
        {
            // A list such as 3, 5, 3 stops at the second 3, which keeps the loop finite.
            if (seenFile[file])
                return Refuse(reason, "file %u is reached twice (a cycle or a shared entry)", file);
            seenFile[file] = true;
        }
        for (uint32_t child = ReadU32(entry + 36); child != PAK_NONE;
             child = ReadU32(directoryAt(child) + 32))
        {
            if (seenDirectory[child])
                return Refuse(reason, "directory %u is reached twice (a cycle or a shared entry)", child);
            // The root has depth 0, so a directory at depth 256 passes and one at 257 is refused.
            if (depth + 1 > PAK_MAX_DEPTH)
                return Refuse(reason, "its directories nest deeper than %u", PAK_MAX_DEPTH);
            seenDirectory[child] = true;
            pending.emplace_back(child, depth + 1);
        }
    }
    // Entries left unmarked belong to no list that starts at the root.
    for (uint32_t d = 0; d < directoryCount; ++d)
    {
        if (!seenDirectory[d])
            return Refuse(reason, "directory %u is not reached from the root", d);
    }
    for (uint32_t f = 0; f < fileCount; ++f)
    {
        if (!seenFile[f])
            return Refuse(reason, "file %u is not reached from the root", f);
    }
    return true;
}
