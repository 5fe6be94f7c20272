// make_chr <description> <output.chr>: writes a character file (version 130)
// from a text description (see char_file_writer.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "assets/char_file.h"
#include "tools/chars/char_file_writer.h"
#include "tools/pak/pak_builder.h"

// The exit code is 2 for wrong arguments, 1 for a step that failed and 0 once the file is written.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: make_chr <description> <output.chr>\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!pak::ReadFileBytes(argv[1], &bytes))
    {
        fprintf(stderr, "make_chr: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!RwEngineInit(nullptr, 0, 0))
    {
        fprintf(stderr, "make_chr: the kit does not start\n");
        return 1;
    }
    // With the kit running, failures are kept in result instead of returned at once, so
    // RwEngineTerminate is reached either way.
    int result = 0;
    {
        // The inner block ends the life of file before the kit stops, so its destructor still runs
        // with the kit up.
        CCharFile file;
        std::string error;
        // A description that fails to parse never gets as far as Write.
        if (!chars::ParseCharDescription(std::string(bytes.begin(), bytes.end()), &file, &error))
        {
            fprintf(stderr, "make_chr: %s: %s\n", argv[1], error.c_str());
            result = 1;
        }
        else if (!file.Write(argv[2]))
        {
            fprintf(stderr, "make_chr: cannot write %s\n", argv[2]);
            result = 1;
        }
    }
    RwEngineTerminate();
    return result;
}
