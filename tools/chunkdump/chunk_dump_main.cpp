// chunkdump <file>...: prints the chunk tree of each data file.
#include <cstdio>
#include <vector>

#include "tools/chunkdump/chunk_dump.h"

// Each file is read whole into memory and passed to DumpChunks; a failure sets the result to 1 and
// the next file still gets its turn, while a call without arguments returns 2.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: chunkdump <file>...\n");
        return 2;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i)
    {
        FILE* file = fopen(argv[i], "rb");
        if (file == nullptr)
        {
            fprintf(stderr, "chunkdump: cannot open %s\n", argv[i]);
            result = 1;
            continue;
        }
        std::vector<uint8_t> data;
        uint8_t buffer[65536];
        size_t got;
        // Blocks of up to 65536 bytes are appended until fread returns 0.
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            data.insert(data.end(), buffer, buffer + got);
        fclose(file);
        printf("%s (%zu bytes)\n", argv[i], data.size());
        if (!chunkdump::DumpChunks(data.data(), data.size(), stdout))
            result = 1;
    }
    return result;
}
