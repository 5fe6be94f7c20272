/*
 * Checks game data by listing the main archive's entries and by reading them with the engine's and
 * the game's own readers. The dictionary fixture copies a whole entry into m_Bytes and puts a
 * memory stream over it, from which texture dictionaries and model clumps are read and then
 * measured. The roster and the player scripts are first walked command by command against a
 * keyword table, then loaded again by the game's loaders, whose log must be free of complaints.
 * The fixture opens the global archive before each of its tests, and tests that fill global tables
 * empty or restore them at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/inf_file.h"
#include "assets/player_profile.h"
#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/clumps.h"
#include "assets/texture_stream.h"
#include "frontend/menu_script_handler.h"
#include "player/player_sequences.h"
#include "tests/assets/asset_test_support.h"
#include "tests/data/data_fixture.h"

namespace
{

TEST(DataArchiveFilesTest, TheMainArchiveHoldsEveryFileTheStartUpReads)
{
    // Works from the directory listing alone, so it needs neither the engine nor an opened
    // gc_PakFile.
    const std::vector<pak::PakEntry> entries = ListDataArchive(DataDir() / "DATAPC.PAK");
    // Several images are listed under both FRONTEND and TEXTURES. They count as separate entries,
    // so a copy in one directory does not stand in for the other.
    const char* const kNeeded[] = {
        // Scripts of the start-up, the pages and the five languages.
        "SCRIPTS\\OBJECTS.SCR", "SCRIPTS\\OBJEXPC.SCR", "SCRIPTS\\OBJPAL.SCR", "SCRIPTS\\GLOBALS.SCR",
        "SCRIPTS\\TITLEPC.SCR", "SCRIPTS\\LOADPC.SCR", "SCRIPTS\\LANGUAGE.SCR", "SCRIPTS\\MAINPC.SCR",
        "SCRIPTS\\ESTRINGS.SCR", "SCRIPTS\\FSTRINGS.SCR", "SCRIPTS\\GSTRINGS.SCR", "SCRIPTS\\ISTRINGS.SCR",
        "SCRIPTS\\SSTRINGS.SCR", "SCRIPTS\\PLAYERS.INF",
        // The front end's dictionaries and the fonts.
        "FRONTEND\\FRONTEND.TXD", "FRONTEND\\TITLE.TXD", "FRONTEND\\SCRFNTM.PNG", "FRONTEND\\F1210.PNG",
        "FRONTEND\\FONTB.PNG",
        // The overlay's images and masks.
        "FRONTEND\\POWS.PNG", "FRONTEND\\IGHUD1.PNG", "FRONTEND\\IGHUD1M.PNG", "FRONTEND\\IGHUD2.PNG",
        "FRONTEND\\IGHUD2M.PNG", "FRONTEND\\FOOTPRIN.PNG", "FRONTEND\\CAPTIONS.PNG", "FRONTEND\\STAR.PNG",
        "FRONTEND\\STARM.PNG", "FRONTEND\\NETSHAD.PNG", "FRONTEND\\NETSHADM.PNG",
        // The match's net and ball pictures and models.
        "TEXTURES\\NETNEW1.PNG", "TEXTURES\\NETNEW1O.PNG", "TEXTURES\\NETNEW5.PNG", "TEXTURES\\NETNEW5O.PNG",
        "TEXTURES\\NET_MIDNEW1A.PNG", "TEXTURES\\NETTOP.PNG", "TEXTURES\\NETTOP2.PNG", "TEXTURES\\SHAD.BMP",
        "TEXTURES\\SHADMASK.BMP", "MODELS\\BALLM.DFF", "MODELS\\NETPOSTS.DFF",
        // The overlay's images where the match loads them, and the power bar.
        "TEXTURES\\POWS.PNG", "TEXTURES\\IGHUD1.PNG", "TEXTURES\\IGHUD1M.PNG", "TEXTURES\\IGHUD2.PNG",
        "TEXTURES\\IGHUD2M.PNG", "TEXTURES\\FOOTPRIN.PNG", "TEXTURES\\CAPTIONS.PNG", "TEXTURES\\STAR.PNG",
        "TEXTURES\\STARM.PNG", "TEXTURES\\NETSHAD.PNG", "TEXTURES\\NETSHADM.PNG", "MODELS\\POWERCYL.DFF",
        "MODELS\\POWERCY2.DFF", "MODELS\\POWER1P.DFF", "MODELS\\POWER2P.DFF", "MODELS\\POWER3P.DFF",
        "MODELS\\POWER4P.DFF", "MODELS\\POWERCOM.DFF"};
    for (const char* path : kNeeded)
        EXPECT_TRUE(HasEntry(entries, path)) << path;
}

// The front-end dictionaries, read back with the game's reader: every
// texture in its stored format.
class DataTextureDictionaryTest : public assets_test::AssetEngineTest
{
protected:
    // The archive file's bytes into m_Bytes.
    bool ReadEntry(const char* path)
    {
        // A handle of 0 means that the entry could not be opened, and m_Bytes then keeps its
        // former contents.
        const int32_t handle = gc_PakFile.OpenFile(path, "rb");
        if (handle == 0)
            return false;
        const uint32_t size = gc_PakFile.GetSize(handle);
        m_Bytes.assign(size, 0);
        // A short read counts as failure, but its result is kept until the handle has been closed,
        // so both outcomes release the handle.
        const bool read = gc_PakFile.Read(m_Bytes.data(), size, handle) == size;
        gc_PakFile.CloseFile(handle);
        return read;
    }

    // Returns null when the entry cannot be read, holds no dictionary chunk, or fails to parse.
    // Otherwise the caller owns the dictionary and has to destroy it.
    RwTexDictionary* ReadDictionary(const char* path)
    {
        if (!ReadEntry(path))
            return nullptr;
        assets_test::ReadStream in(m_Bytes);
        // The search leaves the stream just behind the chunk's header, which is where
        // RwTexDictionaryStreamRead() expects to begin.
        if (!RwStreamFindChunk(in, rwID_TEXDICTIONARY, nullptr, nullptr))
            return nullptr;
        return RwTexDictionaryStreamRead(in);
    }

    void SetUp() override
    {
        // The engine comes up before the archive is opened, and TearDown() undoes the two in
        // reverse order. GoogleTest runs TearDown() even if the assertion below fails.
        AssetEngineTest::SetUp();
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()));
    }
    void TearDown() override
    {
        gc_PakFile.Close();
        AssetEngineTest::TearDown();
    }

    std::vector<uint8_t> m_Bytes;
};

TEST_F(DataTextureDictionaryTest, EveryTextureIsInItsStoredFormat)
{
    struct Expected
    {
        const char* dictionary;
        const char* texture;
        RwInt32 pixelFormat;
        // Zero for plain pixels. Any other value makes the test count rows in blocks of four when
        // it works out the data size.
        RwInt32 compression;
        bool mipmaps;
        bool palette;
    };
    const Expected kTextures[] = {
        {"FRONTEND\\FRONTEND.TXD", "miscpc", rwRASTERFORMAT8888, 0, true, false},
        {"FRONTEND\\FRONTEND.TXD", "menuback", rwRASTERFORMAT565, 1, true, false},
        {"FRONTEND\\FRONTEND.TXD", "badges", rwRASTERFORMAT8888, 0, false, true},
        {"FRONTEND\\TITLE.TXD", "titleback", rwRASTERFORMAT8888, 0, true, false},
        {"FRONTEND\\TITLE.TXD", "titlelogo", rwRASTERFORMAT8888, 0, true, false},
    };
    for (const char* path : {"FRONTEND\\FRONTEND.TXD", "FRONTEND\\TITLE.TXD"})
    {
        RwTexDictionary* dict = ReadDictionary(path);
        ASSERT_NE(dict, nullptr) << path;
        for (const Expected& want : kTextures)
        {
            // The table covers both dictionaries, so entries of the other one are passed over.
            // Each dictionary is read only once this way.
            if (std::strcmp(want.dictionary, path) != 0)
                continue;
            SCOPED_TRACE(want.texture);
            RwTexture* texture = RwTexDictionaryFindNamedTexture(dict, want.texture);
            ASSERT_NE(texture, nullptr);
            RwRaster* raster = RwTextureGetRaster(texture);
            ASSERT_NE(raster, nullptr);
            const RwInt32 format = RwRasterGetFormat(raster);
            // The raster format mixes the pixel format with flag bits, so the format is masked out
            // here and the palette flag is tested on its own.
            EXPECT_EQ(format & rwRASTERFORMATPIXELFORMATMASK, want.pixelFormat);
            EXPECT_EQ(_rwD3D8RasterGetCompression(raster), want.compression);
            EXPECT_EQ((format & rwRASTERFORMATPAL8) != 0, want.palette);
            // A full chain down to 1 x 1, or one level.
            int levels = 1;
            // Counts the halvings of the longer side: 256 takes eight steps to reach 1, which
            // gives nine levels.
            for (int side = std::max(RwRasterGetWidth(raster), RwRasterGetHeight(raster)); side > 1;
                 side /= 2)
                ++levels;
            EXPECT_EQ(RwRasterGetNumLevels(raster), want.mipmaps ? levels : 1);
            // Not a blank picture: the first level's bytes differ somewhere.
            RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
            ASSERT_NE(pixels, nullptr);
            const int height = RwRasterGetHeight(raster);
            // For compressed textures the stride spans a row of 4 x 4 blocks, so the height is
            // divided by four and rounded up: 256 gives 64 rows, and 2 still gives one.
            const int rows = want.compression != 0 ? (height + 3) / 4 : height;
            const size_t bytes = static_cast<size_t>(RwRasterGetStride(raster)) * rows;
            bool varied = false;
            for (size_t i = 1; i < bytes && !varied; ++i)
                varied = pixels[i] != pixels[0];
            // Unlocked before the result is checked, and needed before the dictionary that owns
            // the raster is destroyed.
            RwRasterUnlock(raster);
            EXPECT_TRUE(varied);
        }
        RwTexDictionaryDestroy(dict);
    }
}

TEST_F(DataTextureDictionaryTest, TheMatchModelsAreOfTheirSizes)
{
    struct Model
    {
        const char* m_Path;
        RwV3d m_Min; // the box of the vertices
        RwV3d m_Max;
    };
    const Model models[] = {
        {"MODELS\\BALLM.DFF", {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}},
        {"MODELS\\NETPOSTS.DFF", {-0.075f, 0.0f, -0.075f}, {0.075f, 1.067f, 0.075f}},
        {"MODELS\\POWERCYL.DFF", {-0.4f, 0.0f, -0.4f}, {0.4f, 0.1f, 0.4f}},
        {"MODELS\\POWERCY2.DFF", {-0.45f, 0.0f, -0.45f}, {0.45f, 0.05f, 0.45f}},
        {"MODELS\\POWER1P.DFF", {-0.15f, 0.0f, -0.15f}, {0.15f, 0.0f, 0.15f}},
        {"MODELS\\POWERCOM.DFF", {-0.15f, 0.0f, -0.15f}, {0.15f, 0.0f, 0.15f}},
    };
    for (const Model& model : models)
    {
        SCOPED_TRACE(model.m_Path);
        ASSERT_TRUE(ReadEntry(model.m_Path));
        assets_test::ReadStream in(m_Bytes);
        ASSERT_TRUE(RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr));
        RpClump* clump = RpClumpStreamRead(in);
        ASSERT_NE(clump, nullptr);
        // With exactly one atomic, the first one's geometry is the whole model and its box needs
        // no merging.
        ASSERT_EQ(RpClumpGetNumAtomics(clump), 1);
        const RpGeometry* geometry = RpAtomicGetGeometry(CClumps::GetFirstAtomic(clump));
        const RwV3d* vertices = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
        // Seeded from the first vertex rather than from zero, since a zero start would wrongly
        // pull the origin into the box of a model lying away from it. The loop can then begin at
        // 1.
        RwV3d low = vertices[0];
        RwV3d high = vertices[0];
        for (RwInt32 i = 1; i < RpGeometryGetNumVertices(geometry); ++i)
        {
            low = {std::min(low.x, vertices[i].x), std::min(low.y, vertices[i].y),
                   std::min(low.z, vertices[i].z)};
            high = {std::max(high.x, vertices[i].x), std::max(high.y, vertices[i].y),
                    std::max(high.z, vertices[i].z)};
        }
        // Compared with a tolerance because decimals such as 1.067 have no exact float value.
        EXPECT_NEAR(low.x, model.m_Min.x, 1e-5f);
        EXPECT_NEAR(low.y, model.m_Min.y, 1e-5f);
        EXPECT_NEAR(high.y, model.m_Max.y, 1e-5f);
        EXPECT_NEAR(high.z, model.m_Max.z, 1e-5f);
        // The flag says that the geometry carries its own vertex colours.
        EXPECT_TRUE(RpGeometryGetFlags(geometry) & rpGEOMETRYPRELIT);
        RpClumpDestroy(clump);
    }
}

// The 55 commands of the roster, in the reader's order.
const CInfCommand kRosterCommands[] = {
    {0, "WALKINGSPEED"},   {1, "RUNNINGSPEED"}, {2, "MAXIMUMSPEED"}, {3, "NUMPLAYERS"}, {4, "NEWPLAYER"},
    {5, "ENDPLAYER"},      {6, "NAME"},         {7, "SHORTNAME"},    {8, "COUNTRY"},    {9, "HOMETOWN"},
    {10, "YEAR"},          {11, "SERVESPEED"},  {12, "HEIGHT"},      {13, "SURFACE"},   {14, "RANK"},
    {15, "STRENGTH"},      {16, "MODELLOW"},    {17, "MODELMED"},    {18, "MODELHIGH"}, {19, "TEXDICT"},
    {20, "VSCALE"},        {21, "HSCALE"},      {22, "STAMINA"},     {23, "POWER"},     {24, "SPEED"},
    {25, "TEMPER"},        {26, "DOUBLES"},     {27, "SERVE"},       {28, "SMASH"},     {29, "LOB"},
    {30, "TOPSPIN"},       {31, "SLICE"},       {32, "VOLLEY"},      {33, "DROPSHOT"},  {34, "FLAT"},
    {35, "FOREHAND"},      {36, "BACKHAND"},    {37, "DOUBLEBACK"},  {38, "CLAY"},      {39, "GRASS"},
    {40, "HARD"},          {41, "CARPET"},      {42, "FSHORTS"},     {43, "BSHORTS"},   {44, "ARM"},
    {45, "LEG"},           {46, "HAND"},        {47, "SHOE"},        {48, "BSHIRT"},    {49, "FSHIRT"},
    {50, "HAIR"},          {51, "FACE"},        {52, "TEETH"},       {53, "TUFT"},      {54, "ANNOUNCER"},
    {INF_END_OF_TABLE, ""}};

// Adds nothing to CInfFile. The command table is passed in with each GetCommand() call instead.
class CRosterFile : public CInfFile
{
};

TEST_F(DataArchiveTest, TheRosterHoldsThirtyTwoPlayersWithEveryCommand)
{
    CRosterFile roster;
    ASSERT_TRUE(roster.Load("SCRIPTS/PLAYERS.INF"));
    int players = 0;
    bool inPlayer = false;
    // Indexed by command id, so its size has to follow kRosterCommands, just as the size of the
    // next array follows the range of announcer ids.
    bool seen[55] = {};
    bool announced[32] = {};
    bool ferol = false;
    char word[INF_TOKEN_SIZE];
    for (int32_t id = roster.GetCommand(kRosterCommands); id != INF_END_OF_FILE;
         id = roster.GetCommand(kRosterCommands))
    {
        // Has to stop the test, because the id is used as an array index right after.
        ASSERT_NE(id, INF_UNKNOWN_COMMAND);
        seen[id] = true;
        switch (id)
        {
        case 3:
            EXPECT_EQ(roster.GetValue(), 32.0f);
            break;
        case 4:
            // Together with the check at ENDPLAYER this enforces strict pairs: a player block may
            // neither open inside another nor close without having been opened.
            EXPECT_FALSE(inPlayer);
            inPlayer = true;
            break;
        case 5:
            EXPECT_TRUE(inPlayer);
            inPlayer = false;
            // Counted at the end of a block, so a player left unfinished at the end of the file is
            // missing from the total.
            ++players;
            break;
        case 6:
            // Every text is quoted, so the reader stores it without a complaint.
            EXPECT_TRUE(roster.GetToken(word));
            ferol = ferol || std::strcmp(word, "Ferol Vantor") == 0;
            break;
        case 12:
            EXPECT_GE(roster.GetValue(), 5.0f);
            EXPECT_LT(roster.GetValue(), 12.0f);
            break;
        case 7:
        case 8:
        case 9:
        case 16:
        case 17:
        case 18:
        case 19:
            EXPECT_TRUE(roster.GetToken(word));
            // The limit depends on the command: ids 16 to 18 allow at most 11 characters, 19 at
            // most 9, and the others here at most 31. The comparison is strict, which leaves room
            // for the terminating zero.
            EXPECT_LT(std::strlen(word), id >= 16 && id <= 18 ? 12u : id == 19 ? 10u : 32u) << word;
            break;
        case 54:
        {
            // Each player has an announcer id of its own.
            const float announcer = roster.GetValue();
            // Both bounds are asserted before the value is cut to an integer and used as an index
            // into the 32 flags.
            ASSERT_GE(announcer, 0.0f);
            ASSERT_LT(announcer, 32.0f);
            EXPECT_FALSE(announced[static_cast<int>(announcer)]) << announcer;
            announced[static_cast<int>(announcer)] = true;
            break;
        }
        default:
            // Id 54 has its own case, so this branch takes 42 to 53, the quoted texts of at most
            // 15 characters.
            if (id >= 42)
            {
                EXPECT_TRUE(roster.GetToken(word));
                EXPECT_LT(std::strlen(word), 16u) << word;
            }
            else if (id == 13 || id == 15)
            {
                // These words stand unquoted in the file. GetToken() returns false for them but
                // still stores the word, which is then looked up in the list for its command.
                EXPECT_FALSE(roster.GetToken(word));
                const std::string flag = word;
                const std::vector<std::string> known =
                    id == 13
                        ? std::vector<std::string>{"GRASS", "CLAY", "HARD", "CARPET", "INDOOR"}
                        : std::vector<std::string>{"ALLROUNDER", "BASELINER", "SERVE",   "VOLLEY",
                                                   "FOREHAND",   "BACKHAND",  "DOUBLES", "DOUBLEBACKHAND"};
                EXPECT_NE(std::find(known.begin(), known.end(), flag), known.end()) << flag;
            }
            else
            {
                // The number itself is not checked, but it has to be consumed so that the next
                // GetCommand() starts at a keyword.
                roster.GetValue();
            }
        }
    }
    EXPECT_EQ(players, 32);
    EXPECT_TRUE(ferol);
    // A command counts as seen if it occurs anywhere in the file, not once for each player. Ids
    // equal table positions, so a failure can print its keyword.
    for (int id = 0; id < 55; ++id)
        EXPECT_TRUE(seen[id]) << kRosterCommands[id].m_Keyword;
    EXPECT_EQ(m_Trace.Take().find("UNKNOWN"), std::string::npos);
}

} // namespace

namespace
{

// The game's own roster reader on the sample roster; every country it names
// has a text in each language.
TEST_F(DataArchiveTest, TheGamesRosterReaderReadsThePlayersAndTheirCountries)
{
    // The loader allocates the array and the test owns it, hence the delete[] at the end.
    CPlayerProfile* roster = nullptr;
    float walking = 0.0f, running = 0.0f, maximum = 0.0f;
    const int32_t count = LoadPlayersInf("SCRIPTS/PLAYERS.INF", &roster, &walking, &running, &maximum);
    // Asserted before the fixed index 31 is read below.
    ASSERT_EQ(count, 32);
    ASSERT_NE(roster, nullptr);
    EXPECT_FLOAT_EQ(walking, 1.67f);
    EXPECT_FLOAT_EQ(running, 5.5f);
    EXPECT_FLOAT_EQ(maximum, 5.5f);
    // The tour's human player, the calendar's figure, is the last entry.
    EXPECT_STREQ(roster[31].m_Name, "Ferol Vantor");
    // Taken once into a string, because taking empties the trace and three searches need the same
    // text.
    const std::string log = m_Trace.Take();
    EXPECT_EQ(log.find("Bad "), std::string::npos) << log;
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
    EXPECT_EQ(log.find("UNKNOWN"), std::string::npos) << log;
    for (const char* strings : {"estrings", "fstrings", "gstrings", "istrings", "sstrings"})
    {
        // The previous language is dropped first, so one of its texts cannot hide a gap in the
        // next.
        gc_Frontend.Free();
        ASSERT_TRUE(gc_Frontend.LoadDefines(strings));
        for (int32_t i = 0; i < count; ++i)
        {
            // The roster stores the name of a string define, not the text itself, so each country
            // is looked up anew in every language. A lone space is treated as having no text.
            const char* country = gc_Frontend.GetStringDefine(roster[i].m_Country);
            ASSERT_NE(country, nullptr);
            EXPECT_STRNE(country, " ") << strings << " " << roster[i].m_Country;
        }
    }
    gc_Frontend.Free();
    delete[] roster;
}

// The player sequences' scripts use every keyword of their file, and the
// game's loader finds every name they give.
TEST_F(DataArchiveTest, ThePlayerScriptsLoadWithEveryKeywordAndNoUnknownName)
{
    const struct
    {
        const char* m_Path;
        // The first and last keyword bound an inclusive range. Both scripts share one keyword
        // table, and each must use all of its own range and nothing outside it.
        int32_t m_FirstKeyword;
        int32_t m_LastKeyword;
    } scripts[] = {{"CHARS\\PLSEQ.INF", KEYWORD_SEQUENCE, KEYWORD_MAXSPEED},
                   {"CHARS\\SHOTS.INF", KEYWORD_SHOT_SEQUENCE, KEYWORD_MAXIMUM_HORIZONTAL_ANGLE}};
    for (const auto& script : scripts)
    {
        CInfFile inf;
        ASSERT_TRUE(inf.Load(script.m_Path)) << script.m_Path;
        // Sized for the whole shared table, so ids can index it directly without subtracting the
        // script's first keyword.
        bool seen[PLAYER_NUM_KEYWORDS] = {};
        char word[INF_TOKEN_SIZE];
        for (int32_t id = inf.GetCommand(GetPlayerSequenceKeywords()); id != INF_END_OF_FILE;
             id = inf.GetCommand(GetPlayerSequenceKeywords()))
        {
            // The two bounds reject keywords that belong to the other script and also keep the
            // index below within the array.
            ASSERT_GE(id, script.m_FirstKeyword) << script.m_Path;
            ASSERT_LE(id, script.m_LastKeyword) << script.m_Path;
            seen[id] = true;
            const bool quoted = inf.GetToken(word);
            // Reads as an implication: if the keyword starts a sequence or a shot sequence, its
            // name must be quoted. Other keywords may carry either form.
            EXPECT_TRUE(quoted || (id != KEYWORD_SEQUENCE && id != KEYWORD_SHOT_SEQUENCE)) << word;
        }
        for (int32_t id = script.m_FirstKeyword; id <= script.m_LastKeyword; ++id)
            EXPECT_TRUE(seen[id]) << script.m_Path << " keyword " << id;
    }

    // The loader's messages go to standard error as well as to the trace, so both are collected
    // and searched.
    testing::internal::CaptureStderr();
    LoadPlayerSequenceData();
    const std::string echo = testing::internal::GetCapturedStderr();
    const std::string log = m_Trace.Take();
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
    EXPECT_EQ(log.find("UNKNOWN"), std::string::npos) << log;
    EXPECT_EQ(log.find("Refused"), std::string::npos) << log;
    EXPECT_EQ(echo.find("Unknown"), std::string::npos) << echo;
    // An expected line has to be present, otherwise the searches for "Unknown" would also pass on
    // an empty capture.
    EXPECT_NE(echo.find("Shot sequence seqSMASH"), std::string::npos) << echo;
    // The loader has written into global arrays that outlive this test, so both are filled again
    // from the built-in tables.
    std::ranges::copy(GetSequenceDefinitionTable(), GetPlayerSequenceDefinitions().begin());
    std::ranges::copy(GetShotParameterTable(), GetPlayerShotParameters().begin());
}

} // namespace
