// A save game survives the saving process being killed at any moment: a
// child saves in a loop and is killed with SIGKILL at random times; the slot
// always holds one whole save, old or new.
#include "app/game_saves.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rt/rt.h"
#include "tests/match/tournament_fixture.h"

namespace
{

namespace fs = std::filesystem;

// The child: saves slot 1 again and again, each time with other money, so
// that the description and the block of a whole file agree.
[[noreturn]] void SaveForever(const std::string& folder)
{
    gc_TraceSettings.m_Level = -2; // quiet
    CGameSaves saves(folder);
    for (int32_t money = 1;; ++money)
    {
        CTournament::GetState().m_SeasonMoney[TOURNAMENT_HUMAN] = money;
        CTournament::SetResultPending(0);
        if (saves.SaveGameSave(0, 1) != 1)
            _exit(2);
    }
}

// True when the file is one whole save: its size, version, block and the
// money its description names all agree.
bool IsWholeSave(const fs::path& path, std::string* why)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    if (file.size() != static_cast<size_t>(GAMESAVE_FILE_SIZE))
        return *why = "size " + std::to_string(file.size()), false;
    if (file[0] != 12 || file[1] != 0)
        return *why = "version", false;
    CTournamentState state;
    if (!CTournament::ReadBlock(file.data() + 68, &state))
        return *why = "block", false;
    const std::string name(reinterpret_cast<const char*>(file.data() + 4));
    const std::string money = "$" + std::to_string(state.m_SeasonMoney[TOURNAMENT_HUMAN]);
    if (name.size() < money.size() || name.compare(name.size() - money.size(), money.size(), money) != 0)
        return *why = "name " + name + " with " + money, false;
    return true;
}

using CGameSavesKillTest = CTournamentTest;

} // namespace

TEST_F(CGameSavesKillTest, ASaveKilledAtAnyMomentLeavesAWholeOldOrNewFile)
{
    const fs::path folder = m_Folder.Path();
    const fs::path save = folder / "Saves" / "vantor1.sav";
    fs::create_directory(folder / "Saves");
    rt::Random delays(2024);
    for (int round = 0; round < 40; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForever(folder.string());
        // Let the first save land, then kill at a random moment.
        for (int wait = 0; wait < 2000 && !fs::exists(save); ++wait)
            usleep(1000);
        usleep(static_cast<useconds_t>(delays.Next() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        std::string why;
        ASSERT_TRUE(IsWholeSave(save, &why)) << "round " << round << ": " << why;
    }

    // Temporary files the kills left behind (most rounds leave one) are no
    // saves.
    CGameSaves saves(folder.string());
    EXPECT_EQ(saves.GetTotalGameSaves(0), 1);
    EXPECT_EQ(saves.LoadGameSave(0, 1), 1);
}
