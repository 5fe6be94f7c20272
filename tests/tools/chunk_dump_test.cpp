/*
 * Builds small RenderWare objects in memory, writes them to files in a scratch directory, and
 * checks both that they read back and that the chunk dumper prints the expected tree. The fixture
 * keeps the engine running around each test, because creating, writing and reading the objects
 * need it. The dump itself works on plain bytes, so the last test feeds it hand-made damaged
 * input. Expected offsets follow from the format: a chunk is a 12-byte header and its payload, and
 * a child starts right after its parent's header.
 */
#include "tools/chunkdump/chunk_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/stream_plugins.h"
#include "platform/kit/kit.h"
#include "tools/chunkdump/chunk_files.h"

namespace
{

std::string Dump(const std::vector<uint8_t>& bytes, bool* ok)
{
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    *ok = chunkdump::DumpChunks(bytes.data(), bytes.size(), out);
    // Closing the stream flushes it and settles text and length, so neither may be read before
    // this. The buffer then belongs to the caller, hence the free below.
    fclose(out);
    std::string result(text, length);
    free(text);
    return result;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ToolsChunkDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
        ASSERT_TRUE(RpWorldPluginAttach());
        // Plug-ins extend the engine's object types, so they must be attached after RwEngineInit
        // and before RwEngineOpen.
        ASSERT_TRUE(AttachStreamPlugins());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
        // The process id keeps test processes running at the same time out of each other's files.
        m_Dir = std::filesystem::temp_directory_path() / ("chunkdump_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }
    std::filesystem::path m_Dir;
};

RpClump* MakeClump()
{
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpClumpSetFrame(clump, root);
    RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    RpMaterial* material = RpMaterialCreate();
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    // The list holds its own reference to the material, so this only drops the one from creation;
    // the geometry is handled the same way below.
    RpMaterialDestroy(material);
    RpGeometryGetTriangles(geometry)[0] = {{0, 1, 2}, 0};
    // Unlocking builds the mesh from the triangles, which is what the BINMESH chunk is written
    // from.
    RpGeometryUnlock(geometry);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, root);
    RpAtomicSetGeometry(atomic, geometry, 0);
    RpGeometryDestroy(geometry);
    RpClumpAddAtomic(clump, atomic);
    return clump;
}

TEST_F(ToolsChunkDumpTest, ClumpFileWritesReadsBackAndDumpsAsATree)
{
    RpClump* clump = MakeClump();
    std::string path = (m_Dir / "ball.dff").string();
    ASSERT_TRUE(WriteClumpFile(path.c_str(), clump));
    RpClumpDestroy(clump);

    RpClump* back = ReadClumpFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(back), 1);
    RpClumpDestroy(back);

    bool ok = false;
    std::string text = Dump(FileBytes(path), &ok);
    EXPECT_TRUE(ok);
    // Searching backwards from position 0 makes this a prefix test. The clump's size is left open.
    EXPECT_EQ(text.rfind("@0 0x00000010 CLUMP size ", 0), 0u) << text;
    // The struct at 12 has a 12-byte header and 12 bytes of payload, so the frame list starts at
    // 36 and its own struct at 48. Its 60 bytes are a 4-byte count and one 56-byte frame.
    for (const char* line : {"\n  @12 0x00000001 STRUCT size 12 version 0x33002 build 0xFFFF",
                             "\n  @36 0x0000000E FRAMELIST", "\n    @48 0x00000001 STRUCT size 60",
                             "\n      ", "0x0000050E BINMESH size 32", "0x00000014 ATOMIC"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(ToolsChunkDumpTest, DictionaryFileDumpsItsNativeTextures)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexture* texture = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(texture, "net");
    RwTexDictionaryAddTexture(dict, texture);
    std::string path = (m_Dir / "court.txd").string();
    ASSERT_TRUE(WriteTexDictionaryFile(path.c_str(), dict));
    RwTexDictionaryDestroy(dict);

    RwTexDictionary* back = ReadTexDictionaryFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(RwTexDictionaryFindNamedTexture(back, "net"), nullptr);
    RwTexDictionaryDestroy(back);

    bool ok = false;
    std::string text = Dump(FileBytes(path), &ok);
    EXPECT_TRUE(ok);
    // The texture's 180 bytes are the struct's 12-byte header, its 156 bytes and 12 more, the size
    // of one empty chunk.
    EXPECT_NE(text.find("\n  @28 0x00000015 NATIVETEXTURE size 180"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    @40 0x00000001 STRUCT size 156"), std::string::npos) << text;
}

TEST_F(ToolsChunkDumpTest, BrokenFilesAreReported)
{
    // A header alone, claiming 100 bytes of payload where none follow.
    std::vector<uint8_t> overrun = {0x10, 0, 0, 0, 100, 0, 0, 0, 0xFF, 0xFF, 0x02, 0x0C};
    bool ok = true;
    EXPECT_NE(Dump(overrun, &ok).find("overruns"), std::string::npos);
    EXPECT_FALSE(ok);
    // Three bytes cannot hold a 12-byte header.
    std::vector<uint8_t> stray = {1, 2, 3};
    Dump(stray, &ok);
    EXPECT_FALSE(ok);
}

} // namespace
