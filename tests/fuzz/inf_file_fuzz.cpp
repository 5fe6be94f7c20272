// libFuzzer target: any bytes as an INF script, read through the main
// archive. Every word must stay within its buffer and every loop must end.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/inf_file.h"
#include "core/pak_file.h"
#include "tools/pak/pak_builder.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
const std::string& ScratchPath()
{
    static const std::string path = ScratchFolder("vantor_inf_fuzz_XXXXXX") + "/SCRIPT.PAK";
    return path;
}

const CInfCommand COMMANDS[] = {{0, "COURT"}, {1, "NAME"}, {2, "YES"}, {INF_END_OF_TABLE, nullptr}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pak::PakBuilder builder;
    if (!builder.AddFile("SCRIPT.INF", std::vector<uint8_t>(data, data + size)) ||
        !builder.Write(ScratchPath()) || !gc_PakFile.Open(ScratchPath().c_str()))
        abort();
    CInfFile inf;
    if (!inf.Load("SCRIPT.INF"))
        abort();
    // Each command reads at least one byte or ends the script, so a script
    // of n bytes takes at most n + 1 commands.
    for (size_t commands = 0; inf.GetCommand(COMMANDS) != INF_END_OF_FILE; ++commands)
    {
        if (commands > size)
            abort();
        char word[INF_TOKEN_SIZE];
        inf.GetToken(word);
        if (strlen(word) >= INF_TOKEN_SIZE)
            abort();
        inf.GetValue();
        inf.SkipLine();
    }
    gc_PakFile.Close();
    return 0;
}
