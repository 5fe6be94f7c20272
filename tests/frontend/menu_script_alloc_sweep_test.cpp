// The sample data's menu scripts read with the k-th allocation failing, for
// every k until the read succeeds: each read that meets a failure fails and,
// once the front end is emptied, nothing of it is left.
#include <gtest/gtest.h>

#include "core/pak_file.h"
#include "frontend/menu_script_handler.h"
#include "tests/data/data_fixture.h"
#include "tests/support/failing_allocator.h"

namespace
{

class FrontendMenuScriptAllocSweepTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").c_str())); }
    void TearDown() override
    {
        gc_Frontend.Free();
        gc_PakFile.Close();
    }
};

TEST_F(FrontendMenuScriptAllocSweepTest, VariablesAndTexts)
{
    struct
    {
        const char* m_Name;
        bool (CMenuScriptHandler::*m_Load)(const char*);
        // The globals load the front end's pictures, and go on without a
        // dictionary that could not be read.
        bool m_MayGoOn;
        uint64_t m_LeastFaults;
    } scripts[] = {
        {"globals", &CMenuScriptHandler::LoadScript, true, 100},
        {"estrings", &CMenuScriptHandler::LoadDefines, false, 1},
    };
    for (const auto& script : scripts)
    {
        SCOPED_TRACE(script.m_Name);
        // A whole read first: what lives on after the front end is emptied
        // is then in place before the sweep counts blocks.
        ASSERT_TRUE((gc_Frontend.*script.m_Load)(script.m_Name));
        gc_Frontend.Free();
        const uint64_t faults = testsupport::SweepAllocationFailures(
            [&]
            {
                const bool loaded = (gc_Frontend.*script.m_Load)(script.m_Name);
                gc_Frontend.Free();
                return loaded;
            },
            100000, script.m_MayGoOn);
        EXPECT_GE(faults, script.m_LeastFaults);
    }
}

} // namespace
