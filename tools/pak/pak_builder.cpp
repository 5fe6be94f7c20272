/*
 * Collects files in a directory tree in memory, lays the tree out as an archive image and writes
 * that to disk; it can also list the files of an existing image. Every way of adding goes through
 * SplitPath and FindOrMakeDirectory, so names are checked and folded to one case before they reach
 * the tree. Build turns the tree into a header, a directory table, a file table and the data, with
 * entries linked by index, and Write saves the result. ListArchive follows the same links back to
 * full paths, but only after the header and table checks pass.
 */
#include "tools/pak/pak_builder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "core/pak_file.h"

namespace pak
{
namespace
{
// Callers may pass a null `error` when they do not want the reason.
void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Splits an archive path into upper-case components; false when one is empty
// or too long for a name.
bool SplitPath(std::string_view path, std::vector<std::string>* components, std::string* error)
{
    components->clear();
    std::string current;
    // Runs one step past the end so that the last component is closed by the same branch as the
    // others. An empty path, a doubled separator and one at either end all yield an empty
    // component and fail.
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '\\' || path[i] == '/')
        {
            // A name must be shorter than its field, so at least one zero byte always follows it
            // in the table.
            if (current.empty() || current.size() >= PAK_NAME_SIZE)
            {
                SetError(error, "bad name \"" + current + "\" in \"" + std::string(path) + "\"");
                return false;
            }
            components->push_back(current);
            current.clear();
            continue;
        }
        const char c = path[i];
        // A NUL inside a name would cut it short when GetName reads it back.
        if (c == '\0')
        {
            SetError(error, "NUL in \"" + std::string(path) + "\"");
            return false;
        }
        // Only ASCII letters are folded, whatever the locale. "a.txt" and "A.TXT" therefore become
        // the same entry, and adding both is a duplicate.
        current += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return true;
}

// Stores the low byte first on any host: 0x12345678 becomes 78 56 34 12. The four bytes must
// already exist in `out`.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at)
{
    return uint32_t{in[at]} | (uint32_t{in[at + 1]} << 8) | (uint32_t{in[at + 2]} << 16) |
           (uint32_t{in[at + 3]} << 24);
}

// Relies on a zeroed field and on the length limit kept by SplitPath. The root's empty name copies
// nothing.
void PutName(std::vector<uint8_t>& out, size_t at, const std::string& name)
{
    memcpy(&out[at], name.data(), name.size()); // the rest stays zero
}

// The length is bounded by the field, so a name that fills it without a terminator still ends
// there.
std::string GetName(const std::vector<uint8_t>& in, size_t at)
{
    const char* name = reinterpret_cast<const char*>(&in[at]);
    return std::string(name, strnlen(name, PAK_NAME_SIZE));
}
} // namespace

// Walks the first `count` components down from the root, creating what is not there yet; 0 gives
// the root itself. AddFile leaves off the last component, which is the file's name, while
// AddDirectory passes them all.
PakBuilder::Directory* PakBuilder::FindOrMakeDirectory(const std::vector<std::string>& components,
                                                       size_t count)
{
    Directory* directory = &m_Root;
    for (size_t i = 0; i < count; ++i)
        directory = &directory->m_Directories[components[i]];
    return directory;
}

bool PakBuilder::AddFile(std::string_view archivePath, std::vector<uint8_t> contents, std::string* error)
{
    std::vector<std::string> components;
    if (!SplitPath(archivePath, &components, error))
        return false;
    // SplitPath succeeds only with at least one component, so the subtraction cannot wrap.
    Directory* directory = FindOrMakeDirectory(components, components.size() - 1);
    // On a duplicate the first file's contents stay as they were.
    if (!directory->m_Files.emplace(components.back(), std::move(contents)).second)
    {
        SetError(error, "\"" + std::string(archivePath) + "\" is added twice");
        return false;
    }
    return true;
}

bool PakBuilder::AddFile(std::string_view archivePath, std::string_view contents, std::string* error)
{
    return AddFile(archivePath, std::vector<uint8_t>(contents.begin(), contents.end()), error);
}

bool PakBuilder::AddDiskFile(std::string_view archivePath, const std::filesystem::path& diskPath,
                             std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(diskPath, &bytes))
    {
        SetError(error, "cannot read " + diskPath.string());
        return false;
    }
    return AddFile(archivePath, std::move(bytes), error);
}

bool PakBuilder::AddFolder(const std::filesystem::path& folder, std::string* error)
{
    std::error_code code;
    // Passing an error code makes an unreadable folder a reported failure here instead of an
    // exception.
    std::filesystem::recursive_directory_iterator it(folder, code);
    if (code)
    {
        SetError(error, "cannot read folder " + folder.string());
        return false;
    }
    // Sorted, so that a failure names the same file on every run.
    std::set<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry : it)
    {
        // Only regular files are collected, so a folder without any leaves no directory in the
        // archive.
        if (entry.is_regular_file())
            files.insert(entry.path());
    }
    for (const std::filesystem::path& file : files)
    {
        // The path is taken relative to the folder with '/' separators, which SplitPath accepts.
        // If a file fails, those added before it stay in the builder.
        if (!AddDiskFile(file.lexically_relative(folder).generic_string(), file, error))
            return false;
    }
    return true;
}

bool PakBuilder::AddDirectory(std::string_view archivePath, std::string* error)
{
    std::vector<std::string> components;
    if (!SplitPath(archivePath, &components, error))
        return false;
    FindOrMakeDirectory(components, components.size());
    return true;
}

std::vector<uint8_t> PakBuilder::Build() const
{
    // Number the directories depth first; each directory's files follow on in
    // the file table.
    struct Placed
    {
        // The directory is borrowed from the builder's tree, which does not change during Build.
        // The links are table indices, with PAK_NONE for no such entry.
        const Directory* m_Directory;
        std::string m_Name;
        uint32_t m_Next = PAK_NONE;
        uint32_t m_FirstChild = PAK_NONE;
        uint32_t m_FirstFile = PAK_NONE;
    };
    std::vector<Placed> directories;
    std::vector<std::pair<const std::string*, const std::vector<uint8_t>*>> files;
    // Takes itself as a parameter because a lambda cannot call itself by name. Suppose the root
    // holds A and C, visited in that order, and A holds B: they are numbered root 0, A 1, B 2, C
    // 3, so the root's first child is 1 and A's next is 3.
    auto place = [&](auto& self, const Directory& directory, const std::string& name) -> uint32_t
    {
        const uint32_t index = static_cast<uint32_t>(directories.size());
        directories.push_back(Placed{&directory, name});
        uint32_t previous = PAK_NONE;
        for (const auto& [childName, child] : directory.m_Directories)
        {
            const uint32_t childIndex = self(self, child, childName);
            // Entries are reached by index, not through a kept reference, because the recursive
            // call grows the vector and may move them.
            if (previous == PAK_NONE)
                directories[index].m_FirstChild = childIndex;
            else
                directories[previous].m_Next = childIndex;
            previous = childIndex;
        }
        return index;
    };
    place(place, m_Root, std::string());
    // A separate pass after the numbering keeps each directory's files side by side. The table's
    // size before they are appended is the index of the first one.
    for (Placed& d : directories)
    {
        if (!d.m_Directory->m_Files.empty())
            d.m_FirstFile = static_cast<uint32_t>(files.size());
        for (const auto& [fileName, contents] : d.m_Directory->m_Files)
            files.emplace_back(&fileName, &contents);
    }

    const size_t tablesEnd =
        PAK_HEADER_SIZE + directories.size() * PAK_DIRECTORY_ENTRY_SIZE + files.size() * PAK_FILE_ENTRY_SIZE;
    // Files with the same contents share one copy of their data: the first
    // such file's, in file-table order.
    std::map<std::vector<uint8_t>, size_t> stored;
    std::vector<size_t> offsets(files.size(), 0);
    size_t dataSize = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The key is the whole contents, so emplace finds an equal earlier file and returns its
        // offset. Files of 10 bytes, the same 10 bytes and another 5 get offsets 0, 0 and 10, with
        // 15 bytes of data in all.
        const auto [found, added] = stored.emplace(*files[i].second, dataSize);
        offsets[i] = found->second;
        if (added)
            dataSize += files[i].second->size();
    }
    // Zero-filled up front: name padding and the header bytes not set below depend on it.
    std::vector<uint8_t> out(tablesEnd + dataSize, 0);

    memcpy(out.data(), PAK_MAGIC, sizeof PAK_MAGIC);
    PutU32(out, 4, static_cast<uint32_t>(directories.size()));
    PutU32(out, 12, static_cast<uint32_t>(files.size()));
    // Offsets in the file table count from this point, so ListArchive adds it back.
    PutU32(out, 24, static_cast<uint32_t>(tablesEnd));
    size_t at = PAK_HEADER_SIZE;
    for (const Placed& d : directories)
    {
        PutName(out, at, d.m_Name);
        PutU32(out, at + 32, d.m_Next);
        PutU32(out, at + 36, d.m_FirstChild);
        PutU32(out, at + 40, d.m_FirstFile);
        at += PAK_DIRECTORY_ENTRY_SIZE;
    }
    // A directory's files are chained to each other, its last one ends the list.
    size_t fileIndex = 0;
    // Must visit the directories in the same order as the pass that filled `files`, or fileIndex
    // would pair names with the wrong directory.
    for (const Placed& d : directories)
    {
        const size_t count = d.m_Directory->m_Files.size();
        for (size_t i = 0; i < count; ++i, ++fileIndex)
        {
            const auto& [name, contents] = files[fileIndex];
            PutName(out, at, *name);
            // A directory holding files 3 and 4 links 3 to 4 and ends at 4, even if file 5 follows
            // in the table for another directory.
            PutU32(out, at + 32, i + 1 < count ? static_cast<uint32_t>(fileIndex + 1) : PAK_NONE);
            PutU32(out, at + 36, static_cast<uint32_t>(offsets[fileIndex]));
            PutU32(out, at + 40, static_cast<uint32_t>(contents->size()));
            at += PAK_FILE_ENTRY_SIZE;
            // An empty file placed after all data would have an offset just past the image, so it
            // must not be indexed. Files that share data write the same bytes to the same place
            // again.
            if (!contents->empty())
                memcpy(&out[tablesEnd + offsets[fileIndex]], contents->data(), contents->size());
        }
    }
    return out;
}

bool PakBuilder::Write(const std::filesystem::path& output, std::string* error) const
{
    const std::vector<uint8_t> image = Build();
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closed before the test so that a failed final flush counts. The one test also covers a
    // failed open, since the stream then stays in its failed state.
    out.close();
    if (!out)
    {
        SetError(error, "cannot write " + output.string());
        return false;
    }
    return true;
}

bool ListArchive(const std::vector<uint8_t>& image, std::vector<PakEntry>* entries, std::string* error)
{
    entries->clear();
    char reason[PAK_REASON_SIZE];
    CPakHeader header;
    // A short image passes only the bytes it has. The table check, which starts after the header,
    // runs only if the header check succeeded.
    const size_t headerBytes = image.size() < PAK_HEADER_SIZE ? image.size() : PAK_HEADER_SIZE;
    if (!PakCheckHeader(image.data(), headerBytes, image.size(), &header, reason) ||
        !PakCheckTables(header, image.data() + PAK_HEADER_SIZE, image.size(), reason))
    {
        SetError(error, reason);
        return false;
    }
    // The checks above make the tables a tree of in-range indices no deeper
    // than PAK_MAX_DEPTH, with every file inside the image.
    const size_t filesAt = PAK_HEADER_SIZE + size_t{header.m_DirectoryCount} * PAK_DIRECTORY_ENTRY_SIZE;
    // Lists a directory's own files first, then goes into its children with their names added to
    // the prefix, giving paths such as "A\B.TXT". Offsets come out relative to the start of the
    // image.
    auto walk = [&](auto& self, uint32_t directory, const std::string& prefix) -> void
    {
        const size_t at = PAK_HEADER_SIZE + size_t{directory} * PAK_DIRECTORY_ENTRY_SIZE;
        for (uint32_t file = GetU32(image, at + 40); file != PAK_NONE;)
        {
            const size_t fileAt = filesAt + size_t{file} * PAK_FILE_ENTRY_SIZE;
            const uint32_t offset = header.m_DataOffset + GetU32(image, fileAt + 36);
            entries->push_back(PakEntry{prefix + GetName(image, fileAt), offset, GetU32(image, fileAt + 40)});
            file = GetU32(image, fileAt + 32);
        }
        for (uint32_t child = GetU32(image, at + 36); child != PAK_NONE;)
        {
            const size_t childAt = PAK_HEADER_SIZE + size_t{child} * PAK_DIRECTORY_ENTRY_SIZE;
            self(self, child, prefix + GetName(image, childAt) + "\\");
            child = GetU32(image, childAt + 32);
        }
    };
    // Directory 0 is the root, and its own name is left out of the paths.
    walk(walk, 0, std::string());
    return true;
}

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file gives an
    // empty vector and still succeeds.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace pak
