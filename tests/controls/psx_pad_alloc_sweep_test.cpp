// "Bindings.DAT" read with the k-th allocation failing, for every k until the
// read succeeds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "controls/psx_pad.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/temp_path.h"

namespace
{

TEST(ControlsPsxPadAllocSweepTest, BindingsReadFailCleanlyWhenMemoryRunsOut)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    const std::filesystem::path folder = testsupport::UniqueTempPath("bindings_sweep", "");
    // The path must be free before a folder can be made there.
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    CPSXPad pad;
    // This writes the defaults into the empty folder. Without a file the load would return false,
    // and the sweep, which repeats until the call succeeds, needs one that can succeed.
    pad.CheckBindingsFile();
    ASSERT_TRUE(pad.LoadBindings(1));
    testsupport::SweepAllocationFailures([&] { return pad.LoadBindings(1); });
    testsupport::SweepAllocationFailures([&] { return pad.SaveBindings(0); });
    // The process leaves the folder before it is deleted.
    EXPECT_EQ(chdir(previous), 0);
    std::filesystem::remove_all(folder);
}

} // namespace
