#include "assets/character_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "assets/char_load_hooks.h"
#include "assets/char_tex_dictionary.h"
#include "assets/clump_stream.h"
#include "tests/core/pak_fixture.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

// The application's side, recorded.
class CFakeLoadHooks : public CCharLoadHooks
{
public:
    void UnqueueCharacterModel(CCharFile* file, int32_t queue, int32_t index) override
    {
        m_Unqueued.push_back({file, queue, index});
    }
    void SetCommonTexDictionary() override
    {
        ++m_CommonCalls;
        RwTexDictionarySetCurrent(m_Common);
    }
    bool SetImagePath(const char* folder) override
    {
        m_ImagePaths.emplace_back(folder);
        return RwImageSetPath((m_Root + folder + "\\").c_str()) != nullptr;
    }
    uint32_t GetLoadedBytes() override { return m_LoadedBytes += 100; }

    struct CUnqueue
    {
        CCharFile* m_File;
        int32_t m_Queue;
        int32_t m_Index;
    };
    std::vector<CUnqueue> m_Unqueued;
    std::vector<std::string> m_ImagePaths;
    std::string m_Root; // image folders are below it
    int32_t m_CommonCalls = 0;
    uint32_t m_LoadedBytes = 0;
    RwTexDictionary* m_Common = nullptr;
};

// Images of the extension "tst": every file that exists reads as a 2 x 2
// image; the names asked for are recorded.
std::vector<std::string> g_ImageReads;

RwImage* ReadTestImage(const RwChar* name)
{
    g_ImageReads.emplace_back(name);
    RwImage* image = RwImageCreate(2, 2, 32);
    RwImageAllocatePixels(image);
    return image;
}

RwTexture* MakeTexture(RwTexDictionary* dictionary, const char* name)
{
    RwTexture* texture = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(texture, name);
    RwTexDictionaryAddTexture(dictionary, texture);
    return texture;
}

// A model of two atomics, each with the materials named by textureNames
// (null: untextured), written as a .DFF file.
void WriteModel(const std::string& path, RwTexDictionary* dictionary,
                const std::vector<const char*>& textureNames)
{
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpClumpSetFrame(clump, root);
    for (int32_t a = 0; a < 2; ++a)
    {
        RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        for (const char* name : textureNames)
        {
            RpMaterial* material = RpMaterialCreate();
            if (name)
            {
                RwTexture* texture = RwTexDictionaryFindNamedTexture(dictionary, name);
                if (!texture)
                    texture = MakeTexture(dictionary, name);
                RpMaterialSetTexture(material, texture);
            }
            _rpMaterialListAppendMaterial(&geometry->matList, material);
            RpMaterialDestroy(material);
        }
        RpGeometryGetTriangles(geometry)[0] = {{0, 1, 2}, 0};
        RpGeometryUnlock(geometry);
        RwFrame* frame = RwFrameCreate();
        RwFrameAddChild(root, frame);
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetFrame(atomic, frame);
        RpAtomicSetGeometry(atomic, geometry, 0);
        RpGeometryDestroy(geometry);
        RpClumpAddAtomic(clump, atomic);
    }
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(RpClumpStreamWrite(clump, stream), nullptr);
    RwStreamClose(stream, nullptr);
    RpClumpDestroy(clump);
}

class AssetsCharacterDataTest : public AssetEngineTest
{
protected:
    void SetUp() override
    {
        AssetEngineTest::SetUp();
        g_ImageReads.clear();
        RwImageRegisterImageFormat("tst", ReadTestImage, nullptr);
        m_Folder = m_Temp.Path().string() + "/";
        m_Hooks.m_Root = m_Folder;
        std::filesystem::create_directory(m_Temp.Path() / "CHARS");
        m_Hooks.m_Common = RwTexDictionaryCreate();
        MakeTexture(m_Hooks.m_Common, "FACE");
        m_Models = RwTexDictionaryCreate();
        RwTexDictionarySetCurrent(m_Models);
        WriteModel(m_Folder + "CHARS/body.dff", m_Models, {"shoe_left", "BSHORTSX", nullptr, "FACE01"});
        WriteModel(m_Folder + "CHARS/head.dff", m_Models, {"hair2"});
        m_Baseline = LiveAllocations();
        CCharFile::SetLoadHooks(&m_Hooks);
    }
    void TearDown() override
    {
        CCharFile::SetLoadHooks(nullptr);
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(m_Models);
        RwTexDictionaryDestroy(m_Hooks.m_Common);
        AssetEngineTest::TearDown();
    }

    // Writes the file's records as "test.chr" and opens it.
    bool WriteAndOpen(CCharFile& source, CCharFile& file, bool loadCharacters)
    {
        const std::string path = m_Folder + "test.chr";
        EXPECT_TRUE(source.Write(path.c_str()));
        return file.Open(path.c_str(), true, loadCharacters, false, nullptr);
    }

    static void AddRecord(CCharFile& file, const char* name, const char* model)
    {
        auto record = std::make_unique<CCharClumpData>();
        rt::CopyBounded(record->m_Name, sizeof record->m_Name, name);
        rt::CopyBounded(record->m_File, sizeof record->m_File, model);
        file.m_ClumpRecords.push_back(std::move(record));
    }
    static void AddCharacter(CCharFile& file, const char* name, std::initializer_list<const char*> clumps)
    {
        auto character = std::make_unique<CCharacterData>();
        rt::CopyBounded(character->m_Name, sizeof character->m_Name, name);
        for (const char* clump : clumps)
        {
            CCharName entry = {};
            rt::CopyBounded(entry.data(), entry.size(), clump);
            character->m_ClumpNames.push_back(entry);
        }
        file.m_Characters.push_back(std::move(character));
    }

    CTempFolder m_Temp;
    std::string m_Folder;
    CFakeLoadHooks m_Hooks;
    RwTexDictionary* m_Models = nullptr;
    size_t m_Baseline = 0;
    CCapturedTrace m_Trace;
};

TEST_F(AssetsCharacterDataTest, SharedModelIsReadOnceAndFreedWithItsLastReference)
{
    CCharFile source;
    AddRecord(source, "BODY", "body.dff");
    AddRecord(source, "HEAD", "head.dff");
    AddCharacter(source, "PLAYER", {"BODY", "body", "HEAD"});
    CCharFile file;
    ASSERT_TRUE(WriteAndOpen(source, file, true));
    ASSERT_EQ(file.m_Characters.size(), 1u);
    CCharacterData& player = *file.m_Characters[0];
    ASSERT_TRUE(player.IsLoaded());
    CCharClumpData& body = *file.m_ClumpRecords[0];
    EXPECT_EQ(body.m_RefCount, 2);
    EXPECT_EQ(file.m_ClumpRecords[1]->m_RefCount, 1);
    EXPECT_EQ(body.m_Folder, m_Folder);
    // Three working copies of two atomics each; the last is the working clump.
    EXPECT_EQ(player.m_Atomics.size(), 6u);
    EXPECT_EQ(player.m_WorkingClumps.size(), 3u);
    EXPECT_EQ(player.m_Clump, player.m_WorkingClumps[2]);
    EXPECT_NE(player.m_Clump, file.m_ClumpRecords[1]->m_Model);
    EXPECT_EQ(file.GetCharacterAtomic(0, 5), player.m_Atomics[5]);
    EXPECT_EQ(file.GetCharacterAtomic(0, 6), nullptr);
    // The fake byte total rises by 100 at each look, so each model load counts 100.
    EXPECT_EQ(player.m_LoadSize, 300);
    const std::string log = m_Trace.Take();
    const std::string bodyLoad = "Loading clump " + m_Folder + "CHARS\\body.dff";
    ASSERT_NE(log.find(bodyLoad), std::string::npos);
    EXPECT_EQ(log.find(bodyLoad), log.rfind(bodyLoad)) << "the shared model is read once";

    // Material slots: shoe_left is a shoe, BSHORTSX back shorts, the
    // untextured one and FACE01 (a face) follow in material order.
    const uint32_t bodySlots[] = {8, 3, 0, 10, 8, 3, 0, 10};
    ASSERT_EQ(body.m_MaterialSlotCount, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(body.m_MaterialSlots[i], bodySlots[i]) << i;
    uint32_t slots[CHAR_MAX_MATERIAL_SLOTS] = {};
    EXPECT_EQ(file.GetCharMaterialSlots(0, slots, CHAR_MAX_MATERIAL_SLOTS), 18);
    EXPECT_EQ(slots[16], 11u); // hair2 of the head
    EXPECT_EQ(file.GetCharMaterialSlots(0, slots, 5), 5);

    player.m_RefCount = 2;
    player.Release();
    EXPECT_TRUE(player.IsLoaded());
    player.Release();
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(body.m_RefCount, 0);
    EXPECT_EQ(body.m_Model, nullptr);
    EXPECT_EQ(file.m_ClumpRecords[1]->m_Model, nullptr);
    EXPECT_EQ(player.m_Clump, nullptr);
    EXPECT_EQ(LiveAllocations(), m_Baseline) << "everything loaded was freed";
}

TEST_F(AssetsCharacterDataTest, CharacterWithoutModelsIsDroppedOnOpen)
{
    CCharFile source;
    AddRecord(source, "BODY", "body.dff");
    AddRecord(source, "GHOST", "ghost.dff");
    AddCharacter(source, "GHOST", {"GHOST"});
    AddCharacter(source, "NAMELESS", {"NOSUCHRECORD"});
    AddCharacter(source, "UMPIRE", {"BODY"});
    CCharFile file;
    ASSERT_TRUE(WriteAndOpen(source, file, true));
    ASSERT_EQ(file.m_Characters.size(), 1u);
    EXPECT_EQ(file.FindChar("umpire"), 0);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("  Could not load\n"), std::string::npos);
    EXPECT_NE(log.find("Cannot read character: 'GHOST'\n"), std::string::npos);
    EXPECT_NE(log.find("Cannot read character: 'NAMELESS'\n"), std::string::npos);
    EXPECT_EQ(file.m_ClumpRecords[1]->m_RefCount, 0);
    file.Destroy();
    EXPECT_EQ(LiveAllocations(), m_Baseline);
}

TEST_F(AssetsCharacterDataTest, RegisteredCharactersLoadAndTheOthersGo)
{
    CCharFile source;
    AddRecord(source, "BODY", "body.dff");
    AddRecord(source, "HEAD", "head.dff");
    AddCharacter(source, "A", {"BODY"});
    AddCharacter(source, "B", {"HEAD"});
    AddCharacter(source, "C", {"HEAD"});
    CCharFile file;
    ASSERT_TRUE(WriteAndOpen(source, file, false));
    EXPECT_FALSE(file.m_Characters[0]->IsLoaded());

    file.RegisterCharByName("a");
    file.RegisterChar(1);
    file.ClearUnregisteredChars(true, "");
    EXPECT_TRUE(file.m_Characters[0]->IsLoaded());
    EXPECT_TRUE(file.m_Characters[1]->IsLoaded());
    EXPECT_FALSE(file.m_Characters[2]->IsLoaded());
    EXPECT_EQ(file.m_Characters[0]->m_RefCount, 1);
    EXPECT_NE(m_Trace.Take().find("Loading registered character 'B'\n"), std::string::npos);

    file.UnregisterAllChars();
    file.RegisterChar(1);
    file.ClearUnregisteredChars(false, "");
    EXPECT_FALSE(file.m_Characters[0]->IsLoaded());
    EXPECT_TRUE(file.m_Characters[1]->IsLoaded());
    EXPECT_NE(m_Trace.Take().find("Destroying unregistered character 'A'\n"), std::string::npos);

    // Unreferenced: the loaded one is destroyed, the other is unqueued.
    file.m_Characters[0]->m_RefCount = 0;
    file.m_Characters[1]->m_RefCount = 0;
    file.m_Characters[2]->m_RefCount = 1;
    file.ReleaseUnreferencedChars(3);
    EXPECT_FALSE(file.m_Characters[1]->IsLoaded());
    ASSERT_EQ(m_Hooks.m_Unqueued.size(), 1u);
    EXPECT_EQ(m_Hooks.m_Unqueued[0].m_File, &file);
    EXPECT_EQ(m_Hooks.m_Unqueued[0].m_Queue, 3);
    EXPECT_EQ(m_Hooks.m_Unqueued[0].m_Index, 0);
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Character C is referenced (1 times)\n"), std::string::npos);
    EXPECT_NE(log.find("Destroying unreferenced character B\n"), std::string::npos);
    EXPECT_NE(log.find("Attempting to unqueue unreferenced character A\n"), std::string::npos);
    file.Destroy();
    EXPECT_EQ(LiveAllocations(), m_Baseline);
}

TEST_F(AssetsCharacterDataTest, TexturesLoadLevelByLevelAndResetOnDestroy)
{
    CCharFile source;
    AddRecord(source, "BODY", "body.dff");
    AddCharacter(source, "A", {"BODY"});
    CCharFile file;
    ASSERT_TRUE(WriteAndOpen(source, file, false));
    file.SetTexturePath("chars\\tex\\");
    EXPECT_STREQ(file.m_TextureFolder, "chars\\tex");

    CCharTexDictionary low;
    CCharTexDictionary high;
    for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
    {
        rt::FormatBounded(low.m_TextureNames[part], CHARTEX_NAME_SIZE, "L%d.tst", part);
        rt::FormatBounded(high.m_TextureNames[part], CHARTEX_NAME_SIZE, "H%d.tst", part);
    }
    rt::CopyBounded(high.m_TextureNames[CHARTEX_TUFT], CHARTEX_NAME_SIZE, "MISSING.tst");
    for (const char* level : {"PLOW", "PHIGH"})
    {
        std::filesystem::create_directories(m_Temp.Path() / "TEXTURES" / level);
        for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
            m_Temp.WriteFile(std::string("TEXTURES/") + level + "/" + (level[1] == 'L' ? "L" : "H") +
                                 std::to_string(part) + ".tst",
                             {1});
    }
    CCharacterData& character = *file.m_Characters[0];
    EXPECT_TRUE(character.AreTexturesLoaded());
    character.SetTexDictionary(&low, 0);
    character.SetTexDictionary(&high, 1);
    EXPECT_FALSE(character.AreTexturesLoaded());

    character.Load("");
    EXPECT_TRUE(low.IsCreated());
    EXPECT_FALSE(high.IsCreated());
    EXPECT_FALSE(character.AreTexturesLoaded());
    EXPECT_NE(low.m_Textures[CHARTEX_FACE], nullptr);
    EXPECT_EQ(
        RwTexDictionaryFindNamedTexture(low.m_Dictionary, RwTextureGetName(low.m_Textures[CHARTEX_FACE])),
        low.m_Textures[CHARTEX_FACE]);
    // The model's folder first, then the low level's images; the common
    // dictionary is current again afterwards.
    ASSERT_EQ(m_Hooks.m_ImagePaths.size(), 2u);
    EXPECT_EQ(m_Hooks.m_ImagePaths[0], "chars\\tex");
    EXPECT_EQ(m_Hooks.m_ImagePaths[1], "TEXTURES\\PLOW");
    EXPECT_EQ(RwTexDictionaryGetCurrent(), m_Hooks.m_Common);

    character.LoadTextures();
    EXPECT_TRUE(high.IsCreated());
    EXPECT_EQ(high.m_Textures[CHARTEX_TUFT], nullptr);
    EXPECT_TRUE(character.AreTexturesLoaded());
    EXPECT_EQ(m_Hooks.m_ImagePaths.back(), "TEXTURES\\PHIGH");

    // A part texture of the shared model is put back to the common one (an
    // extra reference keeps the model).
    ASSERT_NE(file.GetClump("body"), nullptr);
    RpMaterial* face = RpGeometryGetMaterial(RpAtomicGetGeometry(character.m_Atomics[0]), 3);
    EXPECT_STREQ(RwTextureGetName(RpMaterialGetTexture(face)), "FACE01");
    RwTexture* common = RwTexDictionaryFindNamedTexture(m_Hooks.m_Common, "FACE");
    RwTextureSetName(common, "FACE01");
    character.Destroy();
    EXPECT_EQ(RpMaterialGetTexture(face), common);
    EXPECT_FALSE(low.IsCreated());
    EXPECT_FALSE(high.IsCreated());
    EXPECT_EQ(low.m_RefCount, 0);
    file.Destroy();
}

} // namespace
