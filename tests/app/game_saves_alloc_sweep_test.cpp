// The settings and a save game read with the k-th allocation failing, for
// every k until the read succeeds.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_saves.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/temp_path.h"

namespace
{

TEST(AppGameSavesAllocSweepTest, SettingsAndSavesReadFailCleanlyWhenMemoryRunsOut)
{
    const std::filesystem::path folder = testsupport::UniqueTempPath("saves_sweep", "");
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    CGameSaves saves(folder.string());
    ASSERT_EQ(saves.SaveGameSettings(0), 1);
    testsupport::SweepAllocationFailures([&] { return saves.LoadGameSettings(0) == 1; });
    std::filesystem::create_directories(folder / "Saves");
    ASSERT_EQ(saves.SaveGameSave(0, 1), 1);
    testsupport::SweepAllocationFailures([&] { return saves.LoadGameSave(0, 1) == 1; });
    std::filesystem::remove_all(folder);
}

} // namespace
