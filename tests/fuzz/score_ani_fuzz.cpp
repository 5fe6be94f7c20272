// libFuzzer target: any bytes as an arena scoreboard's animation file, read
// from a main archive by the board and then played: every animation index
// the file could name is started and stepped. A file the board cannot use
// must be refused without reading past what it holds, and a file it takes
// must play without leaving its frames.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "court/scoreboard.h"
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
    static const std::string s_Archive = ScratchFolder("vantor_score_ani_fuzz_XXXXXX") + "/DATAPC.PAK";
    pak::PakBuilder builder;
    if (!builder.AddFile("SCORE.ANI", std::vector<uint8_t>(data, data + size)) || !builder.Write(s_Archive) ||
        !gc_PakFile.Open(s_Archive.c_str()))
        abort();
    CScoreboard board;
    board.LoadAnim("SCORE.ANI");
    for (int32_t index = -1; index <= board.GetAnimCount(); ++index)
    {
        board.StartAnim(index);
        for (int step = 0; step < 8; ++step)
            board.Update();
    }
    gc_PakFile.Close();
    return 0;
}
