// Shared by the fuzz targets that read their input from the main archive: the
// archive is built and written once, with the input's paths in it, and each
// input is then put in place by rewriting only the archive's tail (the input's
// bytes, which every one of those paths points at) and the size fields of
// their entries. A run then costs the reader's work, not an archive's.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "tools/pak/pak_builder.h"

class CFuzzArchive
{
public:
    // `base` with each of `paths` added (empty), written to `file`.
    CFuzzArchive(pak::PakBuilder base, std::initializer_list<const char*> paths, std::string file)
        : m_File(std::move(file))
    {
        // A size no other entry has marks the input's entries.
        const std::vector<uint8_t> marker(kMarkerSize, 0);
        for (const char* path : paths)
        {
            if (!base.AddFile(path, marker))
                abort();
        }
        std::vector<uint8_t> image = base.Build();
        CPakHeader header;
        char reason[PAK_REASON_SIZE];
        if (!PakCheckHeader(image.data(), PAK_HEADER_SIZE, image.size(), &header, reason))
            abort();
        m_DataOffset = header.m_DataOffset;
        m_Tail = image.size();
        const size_t files =
            PAK_HEADER_SIZE + static_cast<size_t>(header.m_DirectoryCount) * PAK_DIRECTORY_ENTRY_SIZE;
        for (uint32_t i = 0; i < header.m_FileCount; ++i)
        {
            const size_t entry = files + static_cast<size_t>(i) * PAK_FILE_ENTRY_SIZE;
            if (Read32(image, entry + PAK_NAME_SIZE + 8) == kMarkerSize)
                m_Entries.push_back(entry);
        }
        if (m_Entries.size() != paths.size())
            abort();
        const uint32_t offset = static_cast<uint32_t>(m_Tail - m_DataOffset);
        for (size_t entry : m_Entries)
            Write32(&image, entry + PAK_NAME_SIZE + 4, offset);
        m_Descriptor = open(m_File.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (m_Descriptor < 0 ||
            pwrite(m_Descriptor, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size()))
            abort();
    }
    ~CFuzzArchive()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }
    CFuzzArchive(const CFuzzArchive&) = delete;
    CFuzzArchive& operator=(const CFuzzArchive&) = delete;

    // Puts the input in place and opens the archive as the main one.
    void Open(const uint8_t* data, size_t size)
    {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(size >> (8 * i));
        for (size_t entry : m_Entries)
        {
            if (pwrite(m_Descriptor, bytes, 4, static_cast<off_t>(entry + PAK_NAME_SIZE + 8)) != 4)
                abort();
        }
        if ((size > 0 &&
             pwrite(m_Descriptor, data, size, static_cast<off_t>(m_Tail)) != static_cast<ssize_t>(size)) ||
            ftruncate(m_Descriptor, static_cast<off_t>(m_Tail + size)) != 0 ||
            !gc_PakFile.Open(m_File.c_str()))
            abort();
    }

private:
    static constexpr uint32_t kMarkerSize = 0x5EED;

    static uint32_t Read32(const std::vector<uint8_t>& image, size_t at)
    {
        return static_cast<uint32_t>(image[at]) | static_cast<uint32_t>(image[at + 1]) << 8 |
               static_cast<uint32_t>(image[at + 2]) << 16 | static_cast<uint32_t>(image[at + 3]) << 24;
    }
    static void Write32(std::vector<uint8_t>* image, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            (*image)[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::string m_File;
    int m_Descriptor = -1;
    uint64_t m_DataOffset = 0;
    size_t m_Tail = 0;             // the input's bytes start here, at the image's end
    std::vector<size_t> m_Entries; // file table positions of the input's entries
};
