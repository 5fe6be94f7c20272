// An arena's camera script read with the k-th allocation failing, for every k
// until the read succeeds: each read that meets a failure fails and leaves no
// views behind.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "tests/camera/camera_fixture.h"
#include "tests/data/data_fixture.h"
#include "tests/support/failing_allocator.h"

namespace
{

class CameraScriptAllocSweepTest : public CCameraTest
{
};

TEST_F(CameraScriptAllocSweepTest, AScriptThatRunsOutOfMemoryLeavesNoViews)
{
    ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").c_str()));
    m_FileSystem = gc_PlatformPC.InstallFileSystem();
    ASSERT_TRUE(m_FileSystem);
    const char* path = "ARENAS\\AUSIE\\CAMERA.INF";
    // A whole read first: what the services keep of it (the start camera's
    // name) is then in place before the sweep counts blocks.
    ASSERT_TRUE(m_Camera->LoadScript(path));
    ASSERT_NE(m_Camera->GetFirstView(), nullptr);
    m_Camera->ClearViews();

    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            const bool loaded = m_Camera->LoadScript(path);
            EXPECT_EQ(loaded, m_Camera->GetFirstView() != nullptr);
            m_Camera->ClearViews();
            return loaded;
        });
    EXPECT_GT(faults, 10u);
}

} // namespace
