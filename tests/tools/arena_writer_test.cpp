// The arena writer: worlds split into sectors that read back through the
// game's world reader, and a test arena that is the same bytes every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/chunk_stream.h"
#include "assets/stream_plugins.h"
#include "assets/world_stream.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"
#include "tools/arena/arena_writer.h"
#include "tools/pak/pak_builder.h"

namespace
{

// Debug messages of the running test. It is global because the kit's handler is a plain function
// with no pointer for the caller's own data.
std::vector<std::string> g_Messages;

// Copies the text, so a message can be searched after the call that sent it has returned.
void Capture(RwDebugType, const RwChar* text)
{
    g_Messages.emplace_back(text);
}

class ToolsArenaWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives the fixture, so messages of an earlier test are dropped first.
        g_Messages.clear();
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        // Set before the plug-ins attach, so their messages are gathered too.
        RwDebugSetHandler(Capture);
        ASSERT_TRUE(RpWorldPluginAttach() && RpCollisionPluginAttach() && RpHAnimPluginAttach() &&
                    AttachStreamPlugins() && RwEngineOpen(nullptr) && RwEngineStart());
    }
    void TearDown() override
    {
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }

    CTempFolder m_Folder;
};

// Callback for RpWorldForAllWorldSectors; data is the vector to fill. Returning the sector keeps
// the walk going, where null would end it.
RpWorldSector* CollectSector(RpWorldSector* sector, void* data)
{
    static_cast<std::vector<RpWorldSector*>*>(data)->push_back(sector);
    return sector;
}

TEST_F(ToolsArenaWriterTest, AWorldIsSplitAtItsPlanesAndReadsBack)
{
    // Two materials mixed in each sector; one sector left empty.
    std::vector<arena::Quad> quads;
    // Quads are 2 wide and centred 5 from the planes at 0, so none crosses a plane. The name "a"
    // comes before and after another one, so a sector's quads do not arrive grouped by material.
    for (float x : {-5.0f, 5.0f})
        for (float z : {-5.0f, 5.0f})
            for (const char* texture : {"a", "", "a"})
            {
                // Leaves the sector at +x +z without quads; the writer must still make it.
                if (x > 0.0f && z > 0.0f)
                    continue;
                quads.push_back(arena::GroundQuad(x - 1.0f, z - 1.0f, x + 1.0f, z + 1.0f, 0.0f, texture, 0.0f,
                                                  {255, 255, 255, 255}));
            }
    const std::filesystem::path path = m_Folder.Path() / "W.BSP";
    std::string error;
    ASSERT_TRUE(arena::WriteWorld(path, quads, {0.0f}, {0.0f}, &error)) << error;
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path.string().c_str());
    ASSERT_NE(stream, nullptr);
    // Moves the stream to the world chunk's contents, where RpWorldStreamRead has to start.
    ASSERT_TRUE(RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr));
    RpWorld* world = RpWorldStreamRead(stream);
    RwStreamClose(stream, nullptr);
    ASSERT_NE(world, nullptr);
    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(world, CollectSector, &sectors);
    ASSERT_EQ(sectors.size(), 4u);
    EXPECT_EQ(RpWorldGetNumMaterials(world), 2);
    // Three quads of two triangles give 6 polygons. The sectors come in the order -x-z, -x+z,
    // +x-z, +x+z, so i < 2 means negative x, an even i negative z, and the last is the empty one.
    const int polygons[4] = {6, 6, 6, 0};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(RpWorldSectorGetNumPolygons(sectors[i]), polygons[i]) << i;
        const RwBBox* box = RpWorldSectorGetBBox(sectors[i]);
        EXPECT_EQ(box->inf.x < 0.0f, i < 2) << i;
        EXPECT_EQ(box->inf.z < 0.0f, i % 2 == 0) << i;
    }
    for (const std::string& message : g_Messages)
        EXPECT_EQ(message.find("invalid format"), std::string::npos) << "vertices sorted by material";
    RpWorldDestroy(world);

    // 16384 quads of 4 vertices make 65536, and with no planes given they all fall into one
    // sector.
    std::vector<arena::Quad> tooMany(16384, quads[0]);
    EXPECT_EQ(arena::BuildWorld(tooMany, {}, {}, &error), nullptr);
    EXPECT_EQ(error, "a sector would hold 65536 vertices");
}

// Compares two separate runs as packed archives; the named files then show that the runs did not
// merely agree on leaving something out.
TEST_F(ToolsArenaWriterTest, TheTestArenaIsTheSameBytesEveryTime)
{
    std::string error;
    ASSERT_TRUE(arena::WriteTestArena(m_Folder.Path() / "a", &error)) << error;
    ASSERT_TRUE(arena::WriteTestArena(m_Folder.Path() / "b", &error)) << error;
    pak::PakBuilder first;
    pak::PakBuilder second;
    ASSERT_TRUE(first.AddFolder(m_Folder.Path() / "a"));
    ASSERT_TRUE(second.AddFolder(m_Folder.Path() / "b"));
    EXPECT_EQ(first.Build(), second.Build());
    EXPECT_TRUE(
        std::filesystem::exists(m_Folder.Path() / "a" / "ARENAS" / "TESTCOURT.DBL" / "TESTCOURT.BSP"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder.Path() / "a" / "LinesMen.chr"));
}

} // namespace
