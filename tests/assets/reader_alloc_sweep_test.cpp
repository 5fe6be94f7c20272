// The kit's readers of the game's data files with the k-th allocation failing,
// for every k until the read succeeds: each read that meets a failure must
// fail and release everything it made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/char_file.h"
#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/texture_stream.h"
#include "assets/world_stream.h"
#include "tests/assets/asset_test_support.h"
#include "tests/data/data_fixture.h"
#include "tests/platform/kit/image_fixtures.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/temp_path.h"

using namespace assets_test;

namespace
{

// A file of the sample data's main archive.
std::vector<uint8_t> ArchiveFile(const char* path)
{
    // Uses an archive object of its own, so gc_PakFile is not touched.
    CPakFile pak;
    EXPECT_TRUE(pak.Open((DataDir() / "DATAPC.PAK").c_str()));
    const int32_t handle = pak.OpenFile(path, "rb");
    std::vector<uint8_t> bytes(pak.GetSize(handle));
    // A short read fails this check but still returns the full-sized buffer, its unread tail zero.
    EXPECT_EQ(pak.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), handle), bytes.size()) << path;
    pak.CloseFile(handle);
    return bytes;
}

class AssetsReaderAllocSweepTest : public AssetEngineTest
{
protected:
    // Gives the kit an allocator whose calls the sweep can make fail, so allocations made through
    // it are counted and refused.
    const RwMemoryFunctions* Memory() const override { return &testsupport::kFailingMemory; }

    void SetUp() override
    {
        AssetEngineTest::SetUp();
        // The capture of the kit's messages allocates: the sweeps keep quiet.
        RwDebugSetHandler(nullptr);
    }
};

TEST_F(AssetsReaderAllocSweepTest, TextureDictionaries)
{
    RwTexDictionary* dict = RwTexDictionaryCreate();
    // One raster with a mipmap chain and one with a palette, so that the read passes through both
    // layouts.
    RwRaster* mips =
        RwRasterCreate(8, 8, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
    RwRaster* palette =
        RwRasterCreate(4, 4, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888);
    ASSERT_NE(mips, nullptr);
    ASSERT_NE(palette, nullptr);
    RwTexDictionaryAddTexture(dict, RwTextureSetName(RwTextureCreate(mips), "mips"));
    RwTexDictionaryAddTexture(dict, RwTextureSetName(RwTextureCreate(palette), "palette"));
    WriteStream out;
    ASSERT_NE(RwTexDictionaryStreamWrite(dict, out), nullptr);
    // The dictionary is written and destroyed before the sweep starts, so the injected failures
    // hit the reading alone.
    const std::vector<uint8_t> bytes = out.Finish();
    RwTexDictionaryDestroy(dict);

    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            // Each round opens a new stream, because the round before has consumed part of its
            // own.
            ReadStream in(bytes);
            if (!RwStreamFindChunk(in, rwID_TEXDICTIONARY, nullptr, nullptr))
                return false;
            RwTexDictionary* read = RwTexDictionaryStreamRead(in);
            if (read)
                RwTexDictionaryDestroy(read);
            // The result steers the sweep: false means the failure was noticed and the next
            // allocation is tried, true ends it.
            return read != nullptr;
        });
    // A lower bound guards against a sweep that tests nothing, as would happen if the reader's
    // allocations bypassed the failing allocator.
    EXPECT_GT(faults, 4u);
}

TEST_F(AssetsReaderAllocSweepTest, Clumps)
{
    const std::vector<uint8_t> bytes = ArchiveFile("ARENAS\\AFRICA\\GATE.DFF");
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            ReadStream in(bytes);
            if (!RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr))
                return false;
            // A clump that was read is destroyed inside the round; kept, it would look like
            // something the reader failed to release.
            RpClump* clump = RpClumpStreamRead(in);
            if (clump)
                RpClumpDestroy(clump);
            return clump != nullptr;
        });
    EXPECT_GT(faults, 10u);
}

TEST_F(AssetsReaderAllocSweepTest, Worlds)
{
    const std::vector<uint8_t> bytes = ArchiveFile("ARENAS\\TESTCOURT\\TESTCOURT.BSP");
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            ReadStream in(bytes);
            if (!RwStreamFindChunk(in, rwID_WORLD, nullptr, nullptr))
                return false;
            // As with the clumps, a null world stands for a failure that was noticed, and a
            // finished one is released before the round ends.
            RpWorld* world = RpWorldStreamRead(in);
            if (world)
                RpWorldDestroy(world);
            return world != nullptr;
        });
    EXPECT_GT(faults, 10u);
}

TEST_F(AssetsReaderAllocSweepTest, Images)
{
    // The sample data has no TIFF: a small one from libtiff's own writer.
    std::vector<uint8_t> rgb(6 * 5 * 3);
    // 6 * 5 pixels of 3 bytes make 90 values. The cast wraps them at 256, so byte 37 is 259 - 256
    // = 3.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> tiff = kit_test::MakeTiff(6, 5, rgb);
    struct
    {
        const char* m_Path; // in the archive; null for the TIFF
        RwImage* (*m_Read)(const RwChar*);
    } kinds[] = {
        {"TEXTURES\\NETNEW4.PNG", RtPNGImageRead},
        {"TEXTURES\\SPEED0.BMP", RtBMPImageRead},
        {nullptr, RtTIFFImageRead},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.m_Path ? kind.m_Path : "TIFF");
        // The image readers take a path, not a stream, so the bytes go to a temporary file that
        // must stay until the sweep ends: each round opens it again.
        const std::string path = testsupport::UniqueTempPath("sweep", "");
        const std::vector<uint8_t> bytes = kind.m_Path ? ArchiveFile(kind.m_Path) : tiff;
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        testsupport::SweepAllocationFailures(
            [&]
            {
                RwImage* image = kind.m_Read(path.c_str());
                if (image)
                    RwImageDestroy(image);
                return image != nullptr;
            });
        remove(path.c_str());
    }
}

TEST_F(AssetsReaderAllocSweepTest, CharacterFiles)
{
    const std::vector<uint8_t> bytes = ArchiveFile("BALLBOY.CHR");
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            // Declared inside the round, so whatever a failed read left in it is released by its
            // destructor before the next round.
            CCharFile file;
            ReadStream in(bytes);
            // The reader takes a file without chunks as empty: a stream that
            // could not be opened is the test's failure, not the reader's.
            return in.Get() != nullptr && file.Read(in, "");
        });
    // One refused allocation is enough here to show that the sweep reached the reader.
    EXPECT_GT(faults, 0u);
}

} // namespace
