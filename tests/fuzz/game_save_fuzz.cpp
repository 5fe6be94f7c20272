// libFuzzer target: any bytes as the save game of slot 1. Counting and
// loading must agree on whether it is a save, refuse a short file, another
// version or a damaged tournament without changing the tournament, and a
// tournament that loads must play on and save again within its bounds.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "app/game_saves.h"
#include "match/tournament.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
// The scratch folder with its "Saves" folder.
const std::string& Folder()
{
    const std::string& folder = ScratchFolder("vantor_save_fuzz_XXXXXX");
    if (!os::MakeDirectory((folder + "/Saves").c_str()))
        abort();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/Saves/vantor1.sav";
    if (os::WriteFileAtomic(path.c_str(), data, size) != os::WriteResult::Written)
        abort();
    CGameSaves saves(Folder());
    const int32_t count = saves.GetTotalGameSaves(0);
    uint8_t before[TOURNAMENT_BLOCK_SIZE];
    CTournament::WriteBlock(CTournament::GetState(), before);
    const int32_t loaded = saves.LoadGameSave(0, 1);
    if ((count == 1) != (loaded == 1) || (loaded != 1 && loaded != -1))
        abort();
    uint8_t after[TOURNAMENT_BLOCK_SIZE];
    CTournament::WriteBlock(CTournament::GetState(), after);
    if (loaded == -1)
        return memcmp(before, after, sizeof before) == 0 ? 0 : (abort(), 0);
    if (strlen(saves.GetGameSaveDisplayName(1)) >= GAMESAVE_NAME_SIZE)
        abort();

    for (int step = 0; step < 3; ++step)
    {
        CTournament::CalculatePrizeMoney();
        CTournament::NextMatch();
    }
    char text[TOURNAMENT_DESCRIPTION_SIZE];
    uint8_t block[TOURNAMENT_BLOCK_SIZE];
    CTournament::GetSaveDescription(text, block);
    CTournamentState state;
    if (strlen(text) >= sizeof text || !CTournament::ReadBlock(block, &state))
        abort();
    return 0;
}
