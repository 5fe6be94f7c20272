// The sample data set as the build made it (VANTOR_DATA_DIR): its main
// archive opened as the game opens it, and the trace log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "core/pak_file.h"
#include "tests/core/pak_fixture.h"
#include "tools/pak/pak_builder.h"

inline std::filesystem::path DataDir()
{
    const char* dir = std::getenv("VANTOR_DATA_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Every file of an archive of the data set, by its stored path.
inline std::vector<pak::PakEntry> ListDataArchive(const std::filesystem::path& path)
{
    std::vector<uint8_t> image;
    std::vector<pak::PakEntry> entries;
    std::string error;
    EXPECT_TRUE(pak::ReadFileBytes(path, &image)) << path;
    EXPECT_TRUE(pak::ListArchive(image, &entries, &error)) << path << ": " << error;
    return entries;
}

inline bool HasEntry(const std::vector<pak::PakEntry>& entries, const std::string& path)
{
    for (const pak::PakEntry& entry : entries)
    {
        if (entry.m_Path == path)
            return true;
    }
    return false;
}

// The application's common dictionary as far as the players' models need it:
// a placeholder texture for each texture part their materials name. Null
// when a texture cannot be made.
inline RwTexDictionary* MakePartPlaceholders()
{
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    for (const char* part : {"BSHIRT", "FSHIRT", "BSHORTS", "FSHORTS", "TUFT", "ARM", "LEG", "SHOE", "HAND",
                             "FACE", "HAIR", "TOOTH"})
    {
        RwTexture* texture = RwTextureCreate(RwRasterCreate(16, 4, 16, rwRASTERTYPETEXTURE));
        if (!texture)
        {
            RwTexDictionaryDestroy(dictionary);
            return nullptr;
        }
        RwTextureSetName(texture, part);
        RwTexDictionaryAddTexture(dictionary, texture);
    }
    return dictionary;
}

class DataArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()))
            << "no sample data in " << DataDir();
    }
    void TearDown() override { gc_PakFile.Close(); }

    CCapturedTrace m_Trace;
};
