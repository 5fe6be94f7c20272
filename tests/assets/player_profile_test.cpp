/*
 * Feeds hand-written or generated roster scripts to LoadPlayersInf and compares the records, the
 * three speeds and the logged messages with what the script asked for. A script goes through a
 * temporary archive opened as gc_PakFile, so the loader takes its usual path through the archive
 * code. The loader hands over an array that the fixture frees, and the archive stays open until
 * TearDown. A last test, on a fixture with a running engine, follows the reference count of a
 * shared texture dictionary from creation to its last release.
 */
#include "assets/player_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/rt.h"

#include "core/pak_file.h"
#include "tests/assets/asset_test_support.h"
#include "tests/core/pak_fixture.h"
#include "tools/chars/roster_writer.h"

namespace
{
// Each test writes its scripts into a main archive of its own.
class AssetsPlayerProfileTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The loader's array belongs to the caller. A test that fails before loading leaves the
        // pointer null, and deleting null does nothing.
        delete[] m_Roster;
        // gc_PakFile is global, so an archive left open here would carry over into the next test.
        // TearDown runs before the fixture's members are destroyed, so the archive is closed while
        // m_Folder still exists.
        gc_PakFile.Close();
    }

    // Returns the number of players the loader stored. The checks inside are EXPECT because
    // gtest's ASSERT macros need a function that returns void; callers put ASSERT_EQ around the
    // result before they index m_Roster.
    int32_t Load(const std::string& script)
    {
        pak::PakBuilder builder;
        // The name is stored with a backslash but requested with a forward slash below, so the
        // tests also depend on the lookup treating both alike.
        EXPECT_TRUE(builder.AddFile("SCRIPTS\\PLAYERS.INF", std::string_view(script)));
        EXPECT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        return LoadPlayersInf("SCRIPTS/PLAYERS.INF", &m_Roster, &m_Walk, &m_Run, &m_Max);
    }

    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
    CPlayerProfile* m_Roster = nullptr;
    // No script here sets a speed of -1, so a speed that still reads -1 after a load was not
    // written by the loader.
    float m_Walk = -1.0f;
    float m_Run = -1.0f;
    float m_Max = -1.0f;
};

// A roster of 32 players that uses every command, written by the roster
// writer and read back.
TEST_F(AssetsPlayerProfileTest, ReadsAFullRosterWithEveryCommand)
{
    chars::RosterScript script;
    // Three different values, all exact in binary, so a mix-up between the speeds shows.
    script.m_WalkingSpeed = 1.5f;
    script.m_RunningSpeed = 4.25f;
    script.m_MaximumSpeed = 6.5f;
    for (int32_t i = 0; i < 32; ++i)
        script.m_Players.push_back(chars::SampleRosterEntry(i));
    const std::string text = chars::WriteRosterScript(script);
    // Every command appears in the script.
    for (const char* command :
         {"WALKINGSPEED", "RUNNINGSPEED", "MAXIMUMSPEED", "NUMPLAYERS", "NEWPLAYER",  "ENDPLAYER", "NAME",
          "SHORTNAME",    "COUNTRY",      "HOMETOWN",     "YEAR",       "SERVESPEED", "HEIGHT",    "SURFACE",
          "RANK",         "STRENGTH",     "MODELLOW",     "MODELMED",   "MODELHIGH",  "TEXDICT",   "VSCALE",
          "HSCALE",       "STAMINA",      "POWER",        "SPEED",      "TEMPER",     "DOUBLES",   "SERVE",
          "SMASH",        "LOB",          "TOPSPIN",      "SLICE",      "VOLLEY",     "DROPSHOT",  "FLAT",
          "FOREHAND",     "BACKHAND",     "DOUBLEBACK",   "CLAY",       "GRASS",      "HARD",      "CARPET",
          "FSHORTS",      "BSHORTS",      "ARM",          "LEG",        "HAND",       "SHOE",      "BSHIRT",
          "FSHIRT",       "HAIR",         "FACE",         "TEETH",      "TUFT",       "ANNOUNCER"})
    {
        // The newline in front and the space or newline behind make this a whole-word match.
        // Without them SPEED would be found inside SERVESPEED, and NAME inside SHORTNAME. Commands
        // without operands, such as ENDPLAYER, end in the newline.
        const std::string line = std::string("\n") + command;
        EXPECT_TRUE(text.find(line + " ") != std::string::npos || text.find(line + "\n") != std::string::npos)
            << command;
    }

    // Must be fatal on a mismatch: the loop below indexes 32 records.
    ASSERT_EQ(Load(text), 32);
    EXPECT_FLOAT_EQ(m_Walk, 1.5f);
    EXPECT_FLOAT_EQ(m_Run, 4.25f);
    EXPECT_FLOAT_EQ(m_Max, 6.5f);
    for (int32_t i = 0; i < 32; ++i)
    {
        SCOPED_TRACE(i);
        const chars::RosterEntry& want = script.m_Players[i];
        const CPlayerProfile& got = m_Roster[i];
        EXPECT_STREQ(got.m_Name, want.m_Values.m_Name);
        EXPECT_STREQ(got.m_ShortName, want.m_Values.m_ShortName);
        EXPECT_STREQ(got.m_Country, want.m_Values.m_Country);
        EXPECT_STREQ(got.m_HomeTown, want.m_Values.m_HomeTown);
        EXPECT_EQ(got.m_Year, want.m_Values.m_Year);
        EXPECT_EQ(got.m_Height, want.m_Values.m_Height);
        EXPECT_EQ(got.m_Rank, want.m_Values.m_Rank);
        EXPECT_EQ(got.m_AnnouncerId, want.m_Values.m_AnnouncerId);
        EXPECT_EQ(got.m_ServeSpeed, want.m_Values.m_ServeSpeed);
        EXPECT_EQ(got.m_Strength, want.m_Values.m_Strength);
        EXPECT_EQ(got.m_Surface, want.m_Values.m_Surface);
        EXPECT_STREQ(got.m_ModelLow, want.m_Values.m_ModelLow);
        EXPECT_STREQ(got.m_ModelMed, want.m_Values.m_ModelMed);
        EXPECT_STREQ(got.m_ModelHigh, want.m_Values.m_ModelHigh);
        // The speed is stored as the mean of the script's value and 1.2, so it cannot be compared
        // directly like the other floats.
        EXPECT_NEAR(got.m_Speed, (want.m_Values.m_Speed + 1.2f) / 2.0f, 1e-5f);
        // Pointers to members let one check cover the floats that are stored unchanged. m_Speed is
        // left out because it is converted.
        for (float CPlayerProfileData::*field :
             {&CPlayerProfileData::m_Temper,     &CPlayerProfileData::m_VScale,
              &CPlayerProfileData::m_HScale,     &CPlayerProfileData::m_Stamina,
              &CPlayerProfileData::m_Power,      &CPlayerProfileData::m_Doubles,
              &CPlayerProfileData::m_Serve,      &CPlayerProfileData::m_Smash,
              &CPlayerProfileData::m_Lob,        &CPlayerProfileData::m_TopSpin,
              &CPlayerProfileData::m_Slice,      &CPlayerProfileData::m_Volley,
              &CPlayerProfileData::m_DropShot,   &CPlayerProfileData::m_Flat,
              &CPlayerProfileData::m_Forehand,   &CPlayerProfileData::m_Backhand,
              &CPlayerProfileData::m_DoubleBack, &CPlayerProfileData::m_Clay,
              &CPlayerProfileData::m_Hard,       &CPlayerProfileData::m_Grass,
              &CPlayerProfileData::m_Carpet})
            EXPECT_NEAR(got.*field, want.m_Values.*field, 1e-5f);
        // One TEXDICT name and one set of texture names must reach both the low and the high
        // detail dictionary.
        for (const CCharTexDictionary* dictionary : {got.m_LowDictionary.get(), got.m_HighDictionary.get()})
        {
            EXPECT_EQ(std::string(dictionary->m_Path), "chars\\" + want.m_TexDict + ".txd");
            // Reading the roster fills in names only. No engine dictionary is made until Create is
            // called, which is why this fixture needs no running engine.
            EXPECT_EQ(dictionary->m_RefCount, 0);
            EXPECT_EQ(dictionary->m_Dictionary, nullptr);
            for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
                EXPECT_EQ(std::string(dictionary->m_TextureNames[part]), want.m_Textures[part]) << part;
        }
    }
    // The message for an unknown command is framed in "***", so its absence shows that the loader
    // knew each command the writer produced.
    EXPECT_EQ(m_Trace.Take().find("***"), std::string::npos);
}

TEST_F(AssetsPlayerProfileTest, ConvertsHeightSpeedAndFlags)
{
    // Repeated STRENGTH and SURFACE statements add up within a player, and the mixed case of the
    // words shows that case is ignored.
    ASSERT_EQ(Load("NUMPLAYERS 2\n"
                   "NEWPLAYER\nHEIGHT 6 1\nSPEED 0.8\nSTRENGTH baseliner\nSTRENGTH Forehand\n"
                   "SURFACE clay\nSURFACE INDOOR\nTEMPER 0.4\nENDPLAYER\n"
                   "NEWPLAYER\nSTRENGTH volley\nENDPLAYER\n"),
              2);
    // Feet and inches become inches: 6 * 12 + 1 = 73.
    EXPECT_EQ(m_Roster[0].m_Height, 73);
    // (0.8 + 1.2) / 2 = 1.0.
    EXPECT_FLOAT_EQ(m_Roster[0].m_Speed, 1.0f);
    // Two statements set one bit each: 0x10 | 0x02 = 0x12.
    EXPECT_EQ(m_Roster[0].m_Strength, 0x12u);
    EXPECT_EQ(m_Roster[0].m_Surface, 0x12u);
    // Flags start afresh; every other value is inherited from the last player.
    EXPECT_EQ(m_Roster[1].m_Strength, PLAYER_STRENGTH_VOLLEY);
    // The second player has no SURFACE statement, so zero here shows that the first player's 0x12
    // was not carried over.
    EXPECT_EQ(m_Roster[1].m_Surface, 0u);
    EXPECT_EQ(m_Roster[1].m_Height, 73);
    EXPECT_FLOAT_EQ(m_Roster[1].m_Temper, 0.4f);
}

// A number that is not finite is refused: its field keeps what the player
// before it gave, and NUMPLAYERS keeps the capacity.
TEST_F(AssetsPlayerProfileTest, NumbersThatAreNotFiniteKeepTheFieldsTheyWouldSet)
{
    // The first NUMPLAYERS gives room for two and the refused one must not disturb it. In HEIGHT
    // one bad operand is enough to refuse the whole statement, and 1e39 is refused because it
    // exceeds the largest float, about 3.4e38.
    ASSERT_EQ(
        Load("NUMPLAYERS 2\nNUMPLAYERS inf\nWALKINGSPEED nan\n"
             "NEWPLAYER\nHEIGHT 6 1\nTEMPER 0.4\nSPEED 0.8\nYEAR 1975\nANNOUNCER 3\nENDPLAYER\n"
             "NEWPLAYER\nHEIGHT nan 2\nTEMPER -inf\nSPEED 1e39\nYEAR infinity\nANNOUNCER nan\nENDPLAYER\n"),
        2);
    EXPECT_EQ(m_Walk, -1.0f); // as it was
    EXPECT_EQ(m_Roster[1].m_Height, 73);
    EXPECT_FLOAT_EQ(m_Roster[1].m_Temper, 0.4f);
    // The inherited speed is the converted one and is not converted again; a second pass would
    // give (1.0 + 1.2) / 2 = 1.1.
    EXPECT_FLOAT_EQ(m_Roster[1].m_Speed, 1.0f);
    EXPECT_EQ(m_Roster[1].m_Year, 1975);
    // The announcer is the exception to inheritance: the refused statement leaves the fresh -1,
    // not the 3 of the player before.
    EXPECT_EQ(m_Roster[1].m_AnnouncerId, -1);
    const std::string log = m_Trace.Take();
    for (const char* refused :
         {"line 2: NUMPLAYERS refused", "line 3: WALKINGSPEED refused", "line 12: HEIGHT refused",
          "line 13: TEMPER refused", "line 14: SPEED refused", "line 15: YEAR refused",
          "line 16: ANNOUNCER refused"})
        EXPECT_NE(log.find(refused), std::string::npos) << refused;
}

// An announcer id starts afresh with each player; one outside 0..31 calls
// no name.
TEST_F(AssetsPlayerProfileTest, AnnouncerIdsAreCheckedAndNotInherited)
{
    ASSERT_EQ(Load("NUMPLAYERS 5\n"
                   "NEWPLAYER\nANNOUNCER 31\nENDPLAYER\nNEWPLAYER\nENDPLAYER\n"
                   "NEWPLAYER\nANNOUNCER 32\nENDPLAYER\nNEWPLAYER\nANNOUNCER -1\nENDPLAYER\n"
                   "NEWPLAYER\nANNOUNCER 0\nENDPLAYER\n"),
              5);
    // The second player has no ANNOUNCER and gets -1 rather than the 31 before it. The values 31
    // and 0 are the two ends of the accepted range, 32 and -1 their nearest neighbours outside.
    const int16_t expected[] = {31, -1, -1, -1, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_Roster[i].m_AnnouncerId, expected[i]) << i;
    // An id of -1 looks the same whether it was refused or never given, so the log has to show
    // that both bad statements were noticed.
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Bad ANNOUNCER 32 in PLAYERS.INF"), std::string::npos);
    EXPECT_NE(log.find("Bad ANNOUNCER -1 in PLAYERS.INF"), std::string::npos);
}

// A bad statement does not end the load. Words without quotes are reported but still stored, in
// upper case; unknown flag words add no bit; an unknown command is passed over with its operands,
// so the YEAR after it is still read.
TEST_F(AssetsPlayerProfileTest, ReportsBadStatementsAndKeepsTheirValues)
{
    ASSERT_EQ(Load("NUMPLAYERS 1\nNEWPLAYER\nNAME Bare\nMODELHIGH \"P1HIGHDETAILMODEL\"\nTUFT tuft1\n"
                   "STRENGTH lefty\nSURFACE ice\nJUGGLE 3 4\nYEAR 1975\nENDPLAYER\n"),
              1);
    const std::string log = m_Trace.Take();
    for (const char* line :
         {"Bad NAME statement\n", "Bad TUFT statement in PLAYERS.INF\n", "Unknown strength LEFTY\n",
          "Unknown surface type ICE\n", "*** INF COMMAND JUGGLE UNKNOWN ***\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_STREQ(m_Roster[0].m_Name, "BARE");
    // Eleven characters and the terminator remain of the seventeen given.
    EXPECT_STREQ(m_Roster[0].m_ModelHigh, "P1HIGHDETAI"); // cut to its field
    EXPECT_STREQ(m_Roster[0].m_LowDictionary->m_TextureNames[CHARTEX_TUFT], "TUFT1");
    EXPECT_EQ(m_Roster[0].m_Strength, 0u);
    EXPECT_EQ(m_Roster[0].m_Year, 1975);
}

// Capacity is zero until NUMPLAYERS is read, so "Early" is refused like "Third". The closing
// NUMPLAYERS 1 must not drop a player already stored, hence the result of 2.
TEST_F(AssetsPlayerProfileTest, SkipsPlayersBeyondTheCapacity)
{
    // The first player comes before any NUMPLAYERS; the fourth is one too
    // many. A stray ENDPLAYER stores nothing.
    ASSERT_EQ(Load("NEWPLAYER\nNAME \"Early\"\nENDPLAYER\n"
                   "NUMPLAYERS 2\n"
                   "NEWPLAYER\nNAME \"First\"\nENDPLAYER\nENDPLAYER\n"
                   "NEWPLAYER\nNAME \"Second\"\nENDPLAYER\n"
                   "NEWPLAYER\nNAME \"Third\"\nENDPLAYER\n"
                   "NUMPLAYERS 1\n"),
              2);
    const std::string log = m_Trace.Take();
    // Two refused players give two messages; the second search starts one character further on so
    // that it cannot find the first again.
    size_t first = log.find("Too many players in PLAYERS.INF\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("Too many players in PLAYERS.INF\n", first + 1), std::string::npos);
    // "First" in slot 0 shows that the refused early player took no slot, and "Second" in slot 1
    // that the stray ENDPLAYER did not store "First" twice.
    EXPECT_STREQ(m_Roster[0].m_Name, "First");
    EXPECT_STREQ(m_Roster[1].m_Name, "Second");
}

// Growing from 1 to 3 must carry over the stored record together with its dictionaries. The result
// counts players, not capacity, so it is 2, and the refused 5000 leaves both players in place.
TEST_F(AssetsPlayerProfileTest, KeepsPlayersWhenTheCapacityGrows)
{
    ASSERT_EQ(Load("NUMPLAYERS 1\nNEWPLAYER\nNAME \"One\"\nTEXDICT \"P01\"\nENDPLAYER\n"
                   "NUMPLAYERS 3\nNEWPLAYER\nNAME \"Two\"\nENDPLAYER\nNUMPLAYERS 5000\n"),
              2);
    EXPECT_STREQ(m_Roster[0].m_Name, "One");
    EXPECT_STREQ(m_Roster[0].m_HighDictionary->m_Path, "chars\\P01.txd");
    EXPECT_STREQ(m_Roster[1].m_Name, "Two");
    EXPECT_NE(m_Trace.Take().find("Bad NUMPLAYERS statement in PLAYERS.INF\n"), std::string::npos);
}

TEST_F(AssetsPlayerProfileTest, CutsALongDictionaryNameToThePath)
{
    ASSERT_EQ(Load("NUMPLAYERS 1\nNEWPLAYER\nTEXDICT \"ABCDEFGHIJKLMNOP\"\nENDPLAYER\n"), 1);
    // The path holds 19 characters: 6 for the folder and 13 of the name's 16. The cut falls before
    // the extension, so none of ".txd" is left.
    EXPECT_STREQ(m_Roster[0].m_LowDictionary->m_Path, "chars\\ABCDEFGHIJKLM");
}

TEST_F(AssetsPlayerProfileTest, AMissingFileGivesAnEmptyRoster)
{
    // Run for its side effect: it leaves an archive open that lacks the file asked for next.
    Load("NUMPLAYERS 1\n");
    // The next call overwrites the pointer, so the first array has to be freed here.
    delete[] m_Roster;
    EXPECT_EQ(LoadPlayersInf("SCRIPTS/NONE.INF", &m_Roster, &m_Walk, &m_Run, &m_Max), 0);
    // TearDown deletes this pointer again, so the loader must reset it to null even when it finds
    // no file.
    EXPECT_EQ(m_Roster, nullptr);
}

TEST_F(AssetsPlayerProfileTest, GivesADefaultRecordOutsideTheRoster)
{
    ASSERT_EQ(Load("NUMPLAYERS 2\nNEWPLAYER\nNAME \"A\"\nENDPLAYER\nNEWPLAYER\nNAME \"B\"\nENDPLAYER\n"), 2);
    EXPECT_STREQ(GetRosterRecord(m_Roster, 2, 1).m_Name, "B");
    // The nearest indices outside a roster of two, one on each side.
    for (int32_t index : {-1, 2})
    {
        EXPECT_STREQ(GetRosterRecord(m_Roster, 2, index).m_Name, "");
        EXPECT_NE(m_Trace.Take().find("No player record"), std::string::npos);
    }
    // With a count of zero the null array must not be read.
    EXPECT_STREQ(GetRosterRecord(nullptr, 0, 0).m_Name, "");
}

using AssetsCharTexDictionaryTest = assets_test::AssetEngineTest;

TEST_F(AssetsCharTexDictionaryTest, SharedDictionaryIsDestroyedByTheLastRelease)
{
    CCapturedTrace trace;
    CCharTexDictionary dictionary;
    rt::CopyBounded(dictionary.m_Path, sizeof dictionary.m_Path, "chars\\P01.txd");

    // Releasing a dictionary nobody holds must leave the count at 0. At -1 the next Create would
    // bring it to 0 while a user held it.
    dictionary.Destroy();
    EXPECT_NE(trace.Take().find("Not destroying texture dictionary chars\\P01.txd (it is unreferenced!)\n"),
              std::string::npos);
    EXPECT_EQ(dictionary.m_RefCount, 0);

    dictionary.Create();
    RwTexDictionary* made = dictionary.m_Dictionary;
    ASSERT_NE(made, nullptr);
    dictionary.Create(); // the second user only counts
    EXPECT_EQ(dictionary.m_Dictionary, made);
    EXPECT_EQ(dictionary.m_RefCount, 2);
    EXPECT_NE(trace.Take().find("Creating texture dictionary chars\\P01.txd\n"), std::string::npos);

    // The dictionary's own address serves as a texture pointer that is merely not null. This works
    // because Destroy clears the slot without following the pointer.
    dictionary.m_Textures[CHARTEX_FACE] = reinterpret_cast<RwTexture*>(&dictionary);
    dictionary.Destroy();
    // One user is left, so the engine dictionary survives, yet the cached texture pointers are
    // already cleared.
    EXPECT_EQ(dictionary.m_Dictionary, made);
    EXPECT_EQ(dictionary.m_Textures[CHARTEX_FACE], nullptr);
    // The count goes from 1 to 0, and now the engine dictionary goes too.
    dictionary.Destroy();
    EXPECT_EQ(dictionary.m_Dictionary, nullptr);
    EXPECT_EQ(dictionary.m_RefCount, 0);
    EXPECT_NE(trace.Take().find("Destroying texture dictionary chars\\P01.txd (refCount = 0)\n"),
              std::string::npos);
}
} // namespace
