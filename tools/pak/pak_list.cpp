// paklist: prints the files of an archive, one a line: size, absolute offset
// of the data and path.
#include <cstdio>
#include <string>

#include "tools/pak/pak_builder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: paklist <archive>\n");
        return 2;
    }
    std::vector<uint8_t> image;
    if (!pak::ReadFileBytes(argv[1], &image))
    {
        fprintf(stderr, "paklist: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<pak::PakEntry> entries;
    std::string error;
    if (!pak::ListArchive(image, &entries, &error))
    {
        fprintf(stderr, "paklist: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const pak::PakEntry& entry : entries)
        printf("%10u %10u %s\n", entry.m_Size, entry.m_Offset, entry.m_Path.c_str());
    return 0;
}
