// libFuzzer target: any bytes as an archive. Open must refuse or accept them
// without reading out of bounds, and every walk and read must end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/pak_file.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
const std::string& ScratchPath()
{
    // The static keeps one path for the whole run, so each input overwrites the same archive file.
    static const std::string path = ScratchFolder("vantor_pak_fuzz_XXXXXX") + "/DATAPC.PAK";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mode "wb" truncates, so no bytes of a longer earlier input remain behind a shorter one.
    FILE* file = fopen(ScratchPath().c_str(), "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);

    CPakFile pak;
    if (!pak.Open(ScratchPath().c_str()))
        return 0;
    // Besides plain names, these cover an empty path, lone, doubled and trailing separators,
    // forward slashes and a long folder name.
    static const char* const paths[] = {"A",      "A\\B",  "a/b/c",
                                        "",       "\\",    "A\\\\B",
                                        "X\\Y.Z", "B\\A/", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\B"};
    for (const char* path : paths)
    {
        pak.GetFileSize(path);
        const int32_t handle = pak.OpenFile(path, "rb");
        char buffer[64];
        // No pass limit here: a Read that kept returning more than 0 would show up as a hang.
        while (handle != 0 && pak.Read(buffer, sizeof buffer, handle) > 0)
        {
        }
        // Reached with handle 0 too, when the path did not open.
        pak.Seek(handle, -3, 2);
        pak.Read(buffer, sizeof buffer, handle);
        pak.CloseFile(handle);
    }
    return 0;
}
