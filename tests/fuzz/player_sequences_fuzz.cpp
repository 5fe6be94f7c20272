// libFuzzer target: any bytes as the player sequences' two scripts, the part
// before the first NUL as "CHARS\PLSEQ.INF" and the rest as
// "CHARS\SHOTS.INF" (all of it as both without a NUL), read through a
// main archive. Loading must stay within its rows and buffers and end, and
// every speed it keeps must stay positive and finite (a speed becomes a
// time scale that divides).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "player/player_sequences.h"
#include "tests/fuzz/scratch_folder.h"
#include "tools/pak/pak_builder.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
    const std::vector<uint8_t> sequences(data, split ? split : data + size);
    const std::vector<uint8_t> shots(split ? split + 1 : data, data + size);
    const std::string path = ScratchFolder("vantor_plseq_fuzz_XXXXXX") + "/DATAPC.PAK";
    pak::PakBuilder builder;
    if (!builder.AddFile("CHARS\\PLSEQ.INF", sequences) || !builder.AddFile("CHARS\\SHOTS.INF", shots) ||
        !builder.Write(path) || !gc_PakFile.Open(path.c_str()))
        abort();
    LoadPlayerSequenceData();
    gc_PakFile.Close();
    for (const CSequenceDefinition& row : GetPlayerSequenceDefinitions())
    {
        if (!(row.m_Speed > 0.0f) || !std::isfinite(row.m_Speed))
            abort();
    }
    std::ranges::copy(GetSequenceDefinitionTable(), GetPlayerSequenceDefinitions().begin());
    std::ranges::copy(GetShotParameterTable(), GetPlayerShotParameters().begin());
    return 0;
}
