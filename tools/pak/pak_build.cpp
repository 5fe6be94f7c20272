// pakbuild: makes an archive in the "DATAPC.PAK" layout.
//   pakbuild <archive> <folder>        every file under the folder, by its
//                                      path relative to the folder
//   pakbuild <archive> -l <list>       the files named in a list: one per
//                                      line, a disk path relative to the
//                                      list's folder, optionally followed by
//                                      blanks and the path in the archive
// Blank lines and lines starting with '#' in a list are skipped.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/pak/pak_builder.h"

namespace
{
bool AddList(pak::PakBuilder& builder, const std::filesystem::path& list, std::string* error)
{
    std::ifstream in(list);
    if (!in)
    {
        *error = "cannot read " + list.string();
        return false;
    }
    const std::filesystem::path base = list.parent_path();
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string diskPath, archivePath;
        if (!(words >> diskPath) || diskPath[0] == '#')
            continue;
        if (!(words >> archivePath))
            archivePath = diskPath;
        if (!builder.AddDiskFile(archivePath, base / diskPath, error))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const bool fromList = argc == 4 && std::string(argv[2]) == "-l";
    if (argc != 3 && !fromList)
    {
        fprintf(stderr, "usage: pakbuild <archive> <folder>\n       pakbuild <archive> -l <list>\n");
        return 2;
    }
    pak::PakBuilder builder;
    std::string error;
    const bool added = fromList ? AddList(builder, argv[3], &error) : builder.AddFolder(argv[2], &error);
    if (!added || !builder.Write(argv[1], &error))
    {
        fprintf(stderr, "pakbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
