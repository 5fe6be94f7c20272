// libFuzzer target: any bytes as "settings.cfg". Loading must read no more
// than the record, refuse a short file or a field the game never writes, and
// leave every setting it applies within what the game itself uses; saving
// again must write the whole record.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os/os.h"
#include "app/game_saves.h"
#include "match/game_state.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
const std::string& Folder()
{
    return ScratchFolder("vantor_settings_fuzz_XXXXXX");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/settings.cfg";
    if (os::WriteFileAtomic(path.c_str(), data, size) != os::WriteResult::Written)
        abort();
    CGameSaves saves(Folder());
    const int32_t result = saves.LoadGameSettings(0);
    if (result != 1 && result != -1)
        abort();
    if (result == -1 && size >= GAMESAVE_SETTINGS_SIZE && data[0] != 12)
        abort(); // another version is read, not refused
    const int32_t sets = gc_GameState.GetSetsPerMatch();
    const int32_t games = gc_GameState.GetGamesPerSet();
    if (sets < 1 || sets > 5 || games < 1 || games > MAX_GAMES_PER_SET || gc_GameState.GetGameSpeed() > 2 ||
        gc_GameState.GetDifficultyLevel() > 3 || gc_GameState.GetAIDifficultyLevel() > 3)
        abort();
    if (saves.SaveGameSettings(0) != 1)
        abort();
    std::string written;
    if (!os::ReadWholeFile(path.c_str(), &written) || written.size() != GAMESAVE_SETTINGS_SIZE)
        abort();
    return 0;
}
