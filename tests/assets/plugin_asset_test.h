// A fixture with every plug-in the game attaches (world, skin, spline,
// collision, material effects, hierarchy animation, level of detail) and the
// game's stream callbacks, the engine started on the null device.
#pragma once

#include "assets/stream_plugins.h"
#include "tests/assets/asset_test_support.h"

namespace assets_test
{

class PluginAssetTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RpSkinPluginAttach());
        ASSERT_TRUE(RpSplinePluginAttach());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RpMatFXPluginAttach());
        ASSERT_TRUE(RpHAnimPluginAttach());
        ASSERT_TRUE(RpLODAtomicPluginAttach());
        ASSERT_TRUE(AttachStreamPlugins());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
    }
    void TearDown() override
    {
        RwEngineStop();
        RwEngineClose();
        AssetTest::TearDown();
    }

    // The bytes after a chunk's 12-byte header.
    static std::vector<uint8_t> Payload(const std::vector<uint8_t>& chunk)
    {
        return std::vector<uint8_t>(chunk.begin() + 12, chunk.end());
    }
    static void Put(std::vector<uint8_t>* bytes, size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
};

} // namespace assets_test
