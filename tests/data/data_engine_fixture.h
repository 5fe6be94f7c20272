// The kit running on the null device and reading its files from the sample
// data's main archive, as the game reads them.
#pragma once

#include <gtest/gtest.h>

#include "app/platform_pc.h"
#include "tests/assets/asset_test_support.h"
#include "tests/data/data_fixture.h"

class DataEngineTest : public assets_test::AssetEngineTest
{
protected:
    void SetUp() override
    {
        AssetEngineTest::SetUp();
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()))
            << "no sample data in " << DataDir();
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
    }
    void TearDown() override
    {
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        AssetEngineTest::TearDown();
    }
};
