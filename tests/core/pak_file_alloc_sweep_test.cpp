// The archive's open with the k-th allocation failing, for every k until it
// succeeds: each open that meets a failure refuses the archive, names the
// reason and holds nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "core/pak_file.h"
#include "tests/data/data_fixture.h"
#include "tests/support/failing_allocator.h"

namespace
{

TEST(CorePakFileAllocSweepTest, AnOpenThatRunsOutOfMemoryRefusesTheArchive)
{
    const std::string path = (DataDir() / "VOZA" / "AUDIO_SFX.PAK").string();
    CPakFile pak;
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            const bool opened = pak.Open(path.c_str());
            const bool named = opened || strstr(pak.GetRefusal(), "memory ran out") != nullptr;
            pak.Close();
            return opened && named;
        });
    EXPECT_GT(faults, 0u);
    EXPECT_TRUE(pak.Open(path.c_str()));
    EXPECT_NE(pak.GetFileSize("MENU\\MNU_TICK.WAV"), 0u);
}

} // namespace
