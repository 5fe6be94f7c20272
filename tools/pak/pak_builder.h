// Builds and lists archives in the game's "DATAPC.PAK" layout (see
// core/pak_file.h). The data tools and the tests make their archives here.
//
// Names are stored upper-case; directories and files are laid out in a fixed
// order (directories depth first, siblings and files sorted by name, file data
// in file-table order), so the same input always gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pak
{

class PakBuilder
{
public:
    // Adds a file under an archive path whose components are separated by
    // '\\' or '/', in any case. False (with a reason in *error when given)
    // when a component is empty or longer than 31 characters, or when the
    // path is taken already.
    bool AddFile(std::string_view archivePath, std::vector<uint8_t> contents, std::string* error = nullptr);
    bool AddFile(std::string_view archivePath, std::string_view contents, std::string* error = nullptr);
    // Adds a file read from the disk.
    bool AddDiskFile(std::string_view archivePath, const std::filesystem::path& diskPath,
                     std::string* error = nullptr);
    // Adds every regular file under the folder by its path relative to it.
    bool AddFolder(const std::filesystem::path& folder, std::string* error = nullptr);
    // Adds a directory even when no file lies in it.
    bool AddDirectory(std::string_view archivePath, std::string* error = nullptr);

    // The archive's bytes.
    std::vector<uint8_t> Build() const;
    // Writes the archive to a file; false with a reason when that fails.
    bool Write(const std::filesystem::path& output, std::string* error = nullptr) const;

private:
    struct Directory
    {
        std::map<std::string, Directory> m_Directories;
        std::map<std::string, std::vector<uint8_t>> m_Files;
    };

    Directory* FindOrMakeDirectory(const std::vector<std::string>& components, size_t count);

    Directory m_Root;
};

// One file of an archive as the lister reports it.
struct PakEntry
{
    std::string m_Path; // components joined by '\\', as stored
    uint32_t m_Offset;  // absolute position of the data in the archive
    uint32_t m_Size;
};

// Reads an archive's tables and lists its files, depth first in table order.
// False with a reason when the archive is malformed: a wrong magic, tables or
// data outside the image, an index out of range or a cycle.
bool ListArchive(const std::vector<uint8_t>& image, std::vector<PakEntry>* entries,
                 std::string* error = nullptr);

// Reads a whole file; false when it cannot be read.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes);

} // namespace pak
