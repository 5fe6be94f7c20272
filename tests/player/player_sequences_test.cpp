// The sequence tables, the two scripts, binding and playing sequences.
#include "player/player_sequences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/anim_channel.h"
#include "player/player.h"
#include "tests/core/pak_fixture.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// Length of one step at sixty frames a second. Three of them move a sequence on by 0.05 s, enough
// for its time to leave 0 and little enough that the stroke under test is still running.
constexpr float FRAME = 1.0f / 60.0f;

// Looks a row up for the checks below. A missing row records a failure under the sequence's name
// but does not stop the test: the static empty row is returned instead, so the reference stays
// valid and the remaining cases still run.
const CSequenceDefinition& Row(int32_t sequence)
{
    const CSequenceDefinition* row = FindSequenceDefinition(sequence);
    EXPECT_NE(row, nullptr) << CPlayer::GetSequenceName(sequence);
    static const CSequenceDefinition none;
    return row ? *row : none;
}

// Guards the shape of the fixed tables: their sizes, and that no id occurs twice. Look-ups go by
// id, so with a duplicate only one of the two rows could ever be the answer.
TEST(PlayerSequenceTablesTest, TheTablesHoldTheirRowsAndEachSequenceOnce)
{
    EXPECT_EQ(GetSequenceDefinitionTable().size(), 148u);
    EXPECT_EQ(GetFacialDefinitionTable().size(), 64u);
    // 112 rows a look-up can find, and the end row.
    ASSERT_EQ(GetShotParameterTable().size(), 113u);
    // The last row carries -1 instead of a sequence and ends the table. It is counted in the 113,
    // so code that walks real shots has to stop one row earlier.
    EXPECT_EQ(GetShotParameterTable().back().m_Sequence, -1);
    // The keyword table comes as a bare pointer without a length; its end is the entry whose id is
    // INF_END_OF_TABLE. The count of 12 is what makes index 11 below the last keyword.
    const CInfCommand* keywords = GetPlayerSequenceKeywords();
    int32_t count = 0;
    while (keywords[count].m_Id != INF_END_OF_TABLE)
        ++count;
    EXPECT_EQ(count, 12);
    EXPECT_STREQ(keywords[0].m_Keyword, "SEQUENCE");
    EXPECT_STREQ(keywords[11].m_Keyword, "MAXIMUM_HORIZONTAL_ANGLE");

    std::set<int32_t> sequences;
    int32_t withShotFlags = 0;
    for (const CSequenceDefinition& row : GetSequenceDefinitionTable())
    {
        // insert() returns false in its second member when the id is already in the set, so the
        // message names the animation of the second row that uses it.
        EXPECT_TRUE(sequences.insert(row.m_Sequence).second) << row.m_Animation;
        EXPECT_GE(row.m_Sequence, 0);
        EXPECT_LT(row.m_Sequence, NUM_SEQUENCES);
        withShotFlags += row.m_ShotFlags != 0 ? 1 : 0;
    }
    EXPECT_EQ(withShotFlags, 76);
    std::set<int32_t> facials;
    for (const CFacialDefinition& row : GetFacialDefinitionTable())
    {
        EXPECT_TRUE(facials.insert(row.m_Facial).second) << row.m_Animation;
        // Face ids start above 0 because sequence rows without a face hold 0 in m_Facial. A face
        // row with id 0 would suddenly belong to all of those.
        EXPECT_GT(row.m_Facial, 0);
        EXPECT_LT(row.m_Facial, PLAYER_FACIAL_MAP_SIZE);
    }
    // Only the first 112 rows go into this set; the end row with its -1 is left out, since it
    // names no sequence.
    std::set<int32_t> shots;
    for (const CShotParameters& row : GetShotParameterTable().first(112))
        EXPECT_TRUE(shots.insert(row.m_Sequence).second) << CPlayer::GetSequenceName(row.m_Sequence);
}

// Animation names are matched against the move set's text, so odd spacing and odd wording are part
// of the data. The two spaces in "511 -  come out of run right" have to stay: tidied to one space,
// the name would no longer be recognised.
TEST(PlayerSequenceTablesTest, TheNamesKeepTheirQuirks)
{
    const auto definitions = GetSequenceDefinitionTable();
    EXPECT_STREQ(definitions[6].m_Animation, "511 -  come out of run right");
    EXPECT_EQ(definitions[7].m_Sequence, 15);
    EXPECT_STREQ(definitions[7].m_Animation, "come out of run into a puff");
    // Three names serve two rows each.
    const struct
    {
        // Positions in the definition table, not sequence ids. For example rows 38 and 39 are both
        // called "run" but belong to seqWALK and seqDASH, so a search by name alone meets seqWALK
        // first.
        int32_t m_First;
        int32_t m_Second;
        const char* m_Name;
    } shared[] = {{38, 39, "run"}, {45, 48, "301 - Bounce"}, {122, 126, "506 - swagger doh"}};
    for (const auto& pair : shared)
    {
        EXPECT_STREQ(definitions[pair.m_First].m_Animation, pair.m_Name);
        EXPECT_STREQ(definitions[pair.m_Second].m_Animation, pair.m_Name);
    }
    EXPECT_EQ(definitions[38].m_Sequence, seqWALK);
    EXPECT_EQ(definitions[39].m_Sequence, seqDASH);
    // A stretch marked as a step, and the slice stretches and steps swapped.
    EXPECT_EQ(Row(seqSTRETCHBACKLOW).m_ShotFlags, 0x4002u);
    EXPECT_STREQ(Row(seqSTRETCHBACKSLICELOW).m_Animation, "215 - Slice Back Low Step");
    EXPECT_STREQ(Row(seqSTEPBACKSLICELOW).m_Animation, "216 - Slice back low stretch");
    EXPECT_STREQ(GetFacialDefinitionTable()[0].m_Animation, "259 - disgust -facial");

    // Having a name and being in range are separate matters: 6 and 218 lie below NUM_SEQUENCES,
    // 219, yet have no name, while -1 and 219 lie outside the range and do have one. Numbers
    // without a name come back as text containing the number, never as null.
    EXPECT_STREQ(CPlayer::GetSequenceName(0), "seqJUMPUP");
    EXPECT_STREQ(CPlayer::GetSequenceName(218), "<unknown: 218>");
    EXPECT_STREQ(CPlayer::GetSequenceName(6), "<unknown: 6>");
    EXPECT_STREQ(CPlayer::GetSequenceName(-1), "seqNOTAPLAYERSEQUENCE");
    EXPECT_STREQ(CPlayer::GetSequenceName(219), "NUM_SEQUENCES");
    EXPECT_STREQ(CPlayer::GetSequenceName(-7), "<unknown: -7>");
    EXPECT_STREQ(CPlayer::GetSequenceName(seqPARTNER4), "seqPARTNER4");
}

// Samples rows from each group of flags and compares whole values, so an extra bit fails as surely
// as a missing one. Related rows often differ in very little: seqDROPFORE has 0x40021 and
// seqDROPBACK 0x40022, which differ only in the two lowest bits.
TEST(PlayerSequenceTablesTest, EachFlagGroupAndMoodRowStandsAsDefined)
{
    const struct
    {
        int32_t m_Sequence;
        uint32_t m_Flags;
    } shotFlags[] = {
        {seqFOREHANDVERYLOW, 0x10001},
        {seqFOREHIGH, 0x50001},
        {seqVANTORFOREHAND, 0x30001},
        {seqSTEPFOREMIDHIGH, 0x4001},
        {seqSTRETCHFOREHIGH, 0x8001},
        {seqDOUBLEBACKHIGH, 0x10002},
        {seqSTEPDOUBLEBACKHIGH, 0x4002},
        {seqSTRETCHBACKMID, 0x8002},
        {seqDOUBLEBACKLOWSTRETCH, 0x40102},
        {seqTOPFORELOWRUN, 0x101},
        {seqRUNFORETOPMID, 0x111},
        {seqRUNBACKTOPHIGH, 0x112},
        {seqRUNFORESLICELOW, 0x109},
        {seqSLICEBACKLOWRUN, 0x10a},
        {seqBACKSLICEMID, 0x1000a},
        {seqSTRETCHBACKSLICEHIGH, 0x800a},
        {seqSTEPBACKSLICELOW, 0x400a},
        {seqFOREVOLLEYHIGH, 0x10005},
        {seqBACKVOLLEYLOW, 0x10006},
        {seqFOREHANDDIVE, 0x301},
        {seqBACKHANDDIVE, 0x302},
        {seqBODYMID, 0x400},
        {seqDROPFORE, 0x40021},
        {seqDROPBACK, 0x40022},
        {seqSTANDLOBFORELOW, 0x50041},
        {seqSMASHRUNBACK, 0x40081},
        {seqSMASHBACK, 0x40082},
        {seqSERVE3, 0x800},
        {seqWAIT, 0},
        {seqWON1, 0},
    };
    for (const auto& c : shotFlags)
        EXPECT_EQ(Row(c.m_Sequence).m_ShotFlags, c.m_Flags) << CPlayer::GetSequenceName(c.m_Sequence);

    // A row may answer several moods, one bit for each: seqWON1 has 0x1008, that is 0x1000 and
    // 0x8, and shares the 0x8 with seqRAISECUP. Where a row here has a face, the star's id is 38
    // higher, as with 19 and 57; seqCINEWALK6 is the exception, with 36 for both.
    const struct
    {
        int32_t m_Sequence;
        uint32_t m_Mood;
        int32_t m_Facial;
        int32_t m_StarFacial;
        float m_Speed;
    } moods[] = {
        {seqRAISECUP, 0x8, 0, 0, 1.0f},         {seqSITBAG, 0x20000000, 0, 0, 1.0f},
        {seqWAIT, 0x2000, 0, 0, 1.2f},          {seqWON1, 0x1008, 19, 57, 1.2f},
        {seqCINEWALK6, 0x1001a0, 36, 36, 1.2f}, {seqLOST4, 0x40100, 28, 66, 1.2f},
        {seqWAITWON, 0x210800, 23, 61, 1.2f},   {seqMISSEDRIGHT, 0x1a8000, 11, 49, 1.2f},
        {seqSTARTRUNFORWARD, 0, 0, 0, 2.0f},    {seqSMACKDIRTOFFFEET, 0, 0, 0, 2.5f},
        {seqDOUBLEBACKHIGH, 0, 0, 0, 1.1f},     {seqSERVE2, 0, 0, 0, 2.0f},
    };
    for (const auto& c : moods)
    {
        const CSequenceDefinition& row = Row(c.m_Sequence);
        EXPECT_EQ(row.m_MoodFlags, c.m_Mood) << CPlayer::GetSequenceName(c.m_Sequence);
        EXPECT_EQ(row.m_Facial, c.m_Facial) << CPlayer::GetSequenceName(c.m_Sequence);
        EXPECT_EQ(row.m_StarFacial, c.m_StarFacial) << CPlayer::GetSequenceName(c.m_Sequence);
        EXPECT_EQ(row.m_Speed, c.m_Speed) << CPlayer::GetSequenceName(c.m_Sequence);
    }
    // Many named sequences have no row.
    for (int32_t sequence : {seqRAISECUP2, seqSTARTRUNLEFT, seqFORESLICELOW, seqFORELOWTOP, seqSTANDINGLOB,
                             seqCINEWALK1, seqPARTNER1, seqPARTNER4})
        EXPECT_EQ(FindSequenceDefinition(sequence), nullptr) << CPlayer::GetSequenceName(sequence);
}

// The expected rows are filled by position, so their numbers follow the member order of
// CShotParameters: power increase back and front, lowest and highest speed, vertical angle, then
// the two horizontal angles. seqSTANDINGLOB has shot parameters although it has no row in the
// definition table; the two tables need not hold the same sequences.
TEST(PlayerSequenceTablesTest, ShotParametersByGroupAndNoRowOutsideTheSequences)
{
    const CShotParameters expected[] = {
        {seqFOREHIGH, 3.0f, 1.5f, 25.0f, 55.0f, 5.0f, -0.2f, 0.08f},
        {seqRUNFORETOPLOW, 2.6f, 1.0f, 22.0f, 50.0f, 17.0f, -0.2f, 0.08f},
        {seqSTRETCHFOREVOLLEYMID, 1.8f, 0.5f, 14.0f, 30.0f, 30.0f, -0.2f, 0.08f},
        {seqVANTORFOREHAND, 2.7f, 1.0f, 25.0f, 50.0f, 12.0f, -0.2f, 0.08f},
        {seqTOPFORELOWRUN, 3.2f, 1.0f, 25.0f, 55.0f, 12.0f, -0.2f, 0.08f},
        {seqSTEPBACKLOW, 2.5f, 1.8f, 20.0f, 40.0f, 17.0f, -0.08f, 0.2f},
        {seqDOUBLEBACKLOWSTRETCH, 3.2f, 1.0f, 22.0f, 55.0f, 17.0f, -0.08f, 0.2f},
        {seqSLICEBACKHIGHRUN, 2.7f, 1.1f, 25.0f, 50.0f, 12.0f, -0.08f, 0.2f},
        {seqRUNDOUBLEBACKSLICELOW, 2.7f, 1.0f, 25.0f, 50.0f, 17.0f, -0.08f, 0.2f},
        {seqBODYHIGH, 1.95f, 0.9f, 7.0f, 70.0f, 14.0f, -0.12f, 0.12f},
        {seqSTANDINGLOB, 3.0f, 1.2f, 20.0f, 50.0f, 40.0f, -0.25f, 0.25f},
        {seqSMASHBACK, 4.0f, 3.0f, 30.0f, 100.0f, 3.0f, -0.3f, 0.3f},
        {seqDROPBACK, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -1.0f, 1.0f},
        {seqSTUMBLELEFT, 1.9f, 1.2f, 15.0f, 25.0f, 40.0f, -0.1f, 0.1f},
        {seqBACKHANDDIVE, 1.95f, 1.05f, 7.0f, 70.0f, 15.0f, -0.08f, 0.2f},
    };
    for (const CShotParameters& want : expected)
    {
        const CShotParameters* got = FindShotParameters(want.m_Sequence);
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_NE(got, nullptr) << CPlayer::GetSequenceName(want.m_Sequence);
        EXPECT_EQ(got->m_PowerIncreaseBack, want.m_PowerIncreaseBack);
        EXPECT_EQ(got->m_PowerIncreaseFront, want.m_PowerIncreaseFront);
        EXPECT_EQ(got->m_MinimumSpeed, want.m_MinimumSpeed);
        EXPECT_EQ(got->m_MaximumSpeed, want.m_MaximumSpeed);
        EXPECT_EQ(got->m_MaximumVerticalAngle, want.m_MaximumVerticalAngle);
        EXPECT_EQ(got->m_MinimumHorizontalAngle, want.m_MinimumHorizontalAngle);
        EXPECT_EQ(got->m_MaximumHorizontalAngle, want.m_MaximumHorizontalAngle);
    }
    // The end row does contain -1, so a look-up that ran on to it would return it as a shot. Null
    // is also the answer for real sequences without a shot row, such as seqWAIT and seqSERVE.
    for (int32_t sequence : {-1, 219, 500, static_cast<int32_t>(seqWAIT), static_cast<int32_t>(seqSERVE)})
        EXPECT_EQ(FindShotParameters(sequence), nullptr) << sequence;
}

// The name check ignores case but not spacing, and covers the face table as well as the sequence
// table: "259 - disgust -facial" is the first face row. An empty name and a null pointer are both
// answered with false.
TEST(PlayerSequenceTablesTest, TheLoaderKnowsEveryRowsAnimationWhateverItsCase)
{
    for (const char* name :
         {"run", "RUN", "511 -  come out of run right", "aaargh1", "AAARGH2", "259 - disgust -facial"})
        EXPECT_TRUE(IsPlayerSequenceName(name)) << name;
    for (const char* name : {"", "511 - come out of run right", "FIGURE", "wave"})
        EXPECT_FALSE(IsPlayerSequenceName(name)) << name;
    EXPECT_FALSE(IsPlayerSequenceName(nullptr));
}

// The two scripts read from an archive made for each case.
class PlayerSequenceScriptTest : public ::testing::Test
{
protected:
    // The scripts change tables shared by the whole process, so they are reset before and after
    // each test; otherwise a speed set by one case would show up in the next.
    void SetUp() override { ResetSequenceTables(); }
    void TearDown() override
    {
        // The archive lies in m_Folder, so it is closed before the fixture's members are destroyed
        // and the folder goes with them.
        gc_PakFile.Close();
        ResetSequenceTables();
    }
    // Loads with the given scripts (null: the file is missing); returns the
    // debugger output.
    std::string Load(const char* sequences, const char* shots)
    {
        pak::PakBuilder builder;
        // Keeps an entry in the archive even when both scripts are null, so those cases test a
        // missing script and not an empty archive.
        builder.AddFile("CHARS\\README.TXT", std::string_view("scripts"));
        if (sequences)
            builder.AddFile("CHARS\\PLSEQ.INF", std::string_view(sequences));
        if (shots)
            builder.AddFile("CHARS\\SHOTS.INF", std::string_view(shots));
        // One test calls this many times with the same file name, so the archive of the previous
        // case is closed before the new one is written over it.
        gc_PakFile.Close();
        EXPECT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        // The capture starts only after the archive is open, so the returned text holds what
        // loading the scripts prints and nothing from opening the file.
        testing::internal::CaptureStderr();
        LoadPlayerSequenceData();
        return testing::internal::GetCapturedStderr();
    }
    // Searches the working rows, the ones the scripts change. An id without a row yields a static
    // empty row, so the caller's comparison fails instead of reading through a bad reference.
    static const CSequenceDefinition& Working(int32_t sequence)
    {
        for (const CSequenceDefinition& row : GetPlayerSequenceDefinitions())
        {
            if (row.m_Sequence == sequence)
                return row;
        }
        static const CSequenceDefinition none;
        return none;
    }

    CTempFolder m_Folder;
    // Collects the log lines, which are separate from the debugger output that Load returns.
    // Take() hands over the text so far and empties it.
    CCapturedTrace m_Trace;
};

// Each case loads a pair of short scripts into freshly reset tables and then looks at the rows.
// Values apply to the row chosen by the last SEQUENCE or SHOT_SEQUENCE line, so the order of lines
// within a script matters.
TEST_F(PlayerSequenceScriptTest, EachCommandChangesItsRowOrNothing)
{
    const struct
    {
        const char* m_Name;
        const char* m_Sequences; // null: no PLSEQ.INF
        const char* m_Shots;     // null: no SHOTS.INF
        std::function<void()> m_Check;
        const char* m_Log; // a line the case logs, or null
    } cases[] = {
        {"min and max speed of the row's own speed", "SEQUENCE \"375 - sway\"\nMINSPEED 1.0\nMAXSPEED 1.0\n",
         "",
         []
         {
             // A limit equal to the row's own speed does not become the limit itself but a default
             // share of that speed: with 1.0 the minimum is 1.0 * 0.8 = 0.8 and the maximum 1.0 *
             // 1.25 = 1.25. Any other value, as in the next case, is taken as written.
             EXPECT_FLOAT_EQ(Working(seqSWAY).m_MinSpeed, 0.8f);
             EXPECT_FLOAT_EQ(Working(seqSWAY).m_MaxSpeed, 1.25f);
         },
         nullptr},
        {"min and max speed of another value", "SEQUENCE \"375 - sway\"\nMINSPEED 0.9\nMAXSPEED 1.1\n", "",
         []
         {
             EXPECT_FLOAT_EQ(Working(seqSWAY).m_MinSpeed, 0.9f);
             EXPECT_FLOAT_EQ(Working(seqSWAY).m_MaxSpeed, 1.1f);
         },
         nullptr},
        {"a quoted name finds the first of its rows", "SEQUENCE \"run\"\nSPEED 1.5\nMINSPEED 1.5\n", "",
         []
         {
             EXPECT_EQ(Working(seqWALK).m_Speed, 1.5f);
             // SPEED came first, so MINSPEED 1.5 is compared with the new speed, equals it, and
             // gives 1.5 * 0.8 = 1.2. In the opposite order 1.5 would differ from the old speed of
             // 1.0 and be stored as it stands.
             EXPECT_FLOAT_EQ(Working(seqWALK).m_MinSpeed, 1.2f);
             EXPECT_EQ(Working(seqDASH).m_Speed, 1.0f);
         },
         nullptr},
        {"a bare name is upper-cased and found nowhere", "SEQUENCE run\nSPEED 1.5\n", "",
         [] { EXPECT_EQ(Working(seqWALK).m_Speed, 1.0f); }, "Unknown sequence 'RUN'\n"},
        {"a value without a row is read as a keyword", "SPEED 2.5\nSEQUENCE \"wait\"\n", "",
         [] { EXPECT_EQ(Working(seqWAIT).m_Speed, 1.2f); }, "*** INF COMMAND 2.5 UNKNOWN ***\n"},
        {"the other script's keyword does nothing", "SEQUENCE \"wait\"\nMAXIMUM_SPEED\n90\nSPEED 1.4\n",
         "SEQUENCE \"wait\"\nSPEED 3\n",
         []
         {
             EXPECT_FLOAT_EQ(Working(seqWAIT).m_Speed, 1.4f);
             // SPEED alone leaves the range where it was: the maximum is still 1.2 * 1.25 = 1.5
             // from the table's speed, not 1.4 * 1.25 = 1.75. The SPEED 3 in the shot script has
             // no effect either.
             EXPECT_FLOAT_EQ(Working(seqWAIT).m_MaxSpeed, 1.2f * 1.25f);
         },
         nullptr},
        {"a speed of 0, below 0 or not a number is refused",
         "SEQUENCE \"wait\"\nSPEED 0\nSPEED -1\nSPEED NAN\n", "",
         [] { EXPECT_EQ(Working(seqWAIT).m_Speed, 1.2f); }, "Refused speed"},
        {"missing scripts leave the speeds", nullptr, nullptr,
         []
         {
             EXPECT_EQ(Working(seqSTARTRUNFORWARD).m_Speed, 2.0f);
             // The range is worked out even when no script can be opened: 2.0 * 0.8 = 1.6 and 2.0
             // * 1.25 = 2.5.
             EXPECT_FLOAT_EQ(Working(seqSTARTRUNFORWARD).m_MinSpeed, 1.6f);
             EXPECT_FLOAT_EQ(Working(seqSTARTRUNFORWARD).m_MaxSpeed, 2.5f);
         },
         "Failed to open file CHARS\\PLSEQ.INF"},
        {"a shot row's columns", "",
         "SHOT_SEQUENCE \"seqFOREHIGH\"\nPOWER_INCREASE_BACK 3.5\nMAXIMUM_SPEED 60\n"
         "MINIMUM_HORIZONTAL_ANGLE -0.5\nSHOT_SEQUENCE \"seqSLICEBACKHIGHRUN\"\nMAXIMUM_VERTICAL_ANGLE 9\n",
         []
         {
             EXPECT_EQ(FindShotParameters(seqFOREHIGH)->m_PowerIncreaseBack, 3.5f);
             EXPECT_EQ(FindShotParameters(seqFOREHIGH)->m_MaximumSpeed, 60.0f);
             EXPECT_EQ(FindShotParameters(seqFOREHIGH)->m_MinimumHorizontalAngle, -0.5f);
             // A column the script does not mention keeps the table's value.
             EXPECT_EQ(FindShotParameters(seqFOREHIGH)->m_MinimumSpeed, 25.0f);
             EXPECT_EQ(FindShotParameters(seqSLICEBACKHIGHRUN)->m_MaximumVerticalAngle, 9.0f);
         },
         nullptr},
        {"shot names are quoted and need a row", "",
         "SHOT_SEQUENCE seqFOREHIGH\nMAXIMUM_SPEED 60\nSHOT_SEQUENCE \"seqWAIT\"\nMAXIMUM_SPEED 61\n",
         [] { EXPECT_EQ(FindShotParameters(seqFOREHIGH)->m_MaximumSpeed, 55.0f); }, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        ResetSequenceTables();
        // Empties the log, so a line found afterwards must come from this case's own load.
        m_Trace.Take();
        Load(c.m_Sequences, c.m_Shots);
        c.m_Check();
        // Null means only that the case does not look at the log, not that the log has to be
        // empty.
        if (c.m_Log)
        {
            EXPECT_NE(m_Trace.Take().find(c.m_Log), std::string::npos);
        }
    }
}

// The shot script reports on the debugger output and not in the log. A bare name is upper-cased
// and so matches no row; the value after it is then neither stored nor echoed, which is why 99
// must not appear.
TEST_F(PlayerSequenceScriptTest, TheShotScriptEchoesOnTheDebuggerOutput)
{
    const std::string output =
        Load("", "SHOT_SEQUENCE \"seqSMASH\"\nMINIMUM_SPEED 31\nSHOT_SEQUENCE seqSMASH\nMAXIMUM_SPEED 99\n");
    EXPECT_NE(output.find("\nShot sequence seqSMASH: \n Min Speed 31.000000\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nUnknown Shot sequence 'SEQSMASH'???\n"), std::string::npos) << output;
    EXPECT_EQ(output.find(" Max Speed 99"), std::string::npos) << output;
}

using PlayerSequenceBindingTest = CPlayerFigureTest;

TEST_F(PlayerSequenceBindingTest, BindingCopiesTheRowsOnceAndMapsWhatTheFileHas)
{
    // Has to come before Bind(): it fills in the speed ranges that binding copies into the file's
    // records, checked below as 0.8 and 1.25.
    LoadPlayerSequenceData(); // no archive: the speeds' own ranges
    EXPECT_FALSE(HavePlayerSequenceMaps());
    EXPECT_EQ(GetPlayerSequenceIndex(seqSWAY), -1);
    Bind();
    ASSERT_TRUE(HavePlayerSequenceMaps());
    const std::string log = m_Trace.Take();
    EXPECT_NE(log.find("Cannot find sequence 'raise cup' for seqRAISECUP\n"), std::string::npos);
    EXPECT_EQ(log.find("Cannot find sequence 'come out of run into a puff'"), std::string::npos);

    EXPECT_EQ(GetPlayerSequenceIndex(seqSWAY), RecordIndex("375 - sway"));
    EXPECT_EQ(GetPlayerSequenceIndex(seqSTOPRUNRIGHT), RecordIndex("511 -  come out of run right"));
    EXPECT_EQ(GetPlayerSequenceIndex(seqRAISECUP), -1);
    // "run" answers both rows, with the figure's own run.
    EXPECT_EQ(GetPlayerSequenceIndex(seqWALK), chartest::SEQ_RUN);
    EXPECT_EQ(GetPlayerSequenceIndex(seqDASH), chartest::SEQ_RUN);
    for (int32_t outside : {-1, 219, 1000})
        EXPECT_EQ(GetPlayerSequenceIndex(outside), -1) << outside;
    EXPECT_EQ(GetFacialSequenceIndex(FACIAL_AAARGH1), RecordIndex("aaargh1"));
    EXPECT_EQ(GetFacialSequenceIndex(FACIAL_AAARGH2), RecordIndex("aaargh2"));
    for (int32_t unbound : {0, 1, 69, 72, -1})
        EXPECT_EQ(GetFacialSequenceIndex(unbound), -1) << unbound;

    // Binding also writes to the move set itself: the record takes over the row's shot flags and
    // speed range, and the row's speed as its time scale.
    const CSequenceData& stroke = *Record(seqFOREMID);
    EXPECT_EQ(stroke.m_ShotFlags, 0x10001u);
    EXPECT_FLOAT_EQ(stroke.m_MinSpeed, 0.8f);
    EXPECT_FLOAT_EQ(stroke.m_MaxSpeed, 1.25f);
    EXPECT_EQ(Record(seqSTARTRUNFORWARD)->m_TimeScale, 2.0f);
    EXPECT_EQ(Record(seqSWAYINRALLY)->m_TimeScale, 1.0f);

    // A second binding changes nothing, whatever the rows say now.
    for (CSequenceDefinition& row : GetPlayerSequenceDefinitions())
        row.m_Speed = 3.0f;
    // The rows now all say 3.0, so a second binding that copied again would show at once in the
    // time scale. Both the maps and the records must stay as the first binding left them.
    std::vector<int32_t> before;
    for (int32_t sequence = 0; sequence < NUM_SEQUENCES; ++sequence)
        before.push_back(GetPlayerSequenceIndex(sequence));
    Bind();
    for (int32_t sequence = 0; sequence < NUM_SEQUENCES; ++sequence)
        EXPECT_EQ(GetPlayerSequenceIndex(sequence), before[static_cast<size_t>(sequence)]) << sequence;
    EXPECT_EQ(Record(seqSTARTRUNFORWARD)->m_TimeScale, 2.0f);
    // The log was emptied after the first binding, so silence here shows that the second one did
    // not even search for the missing names again.
    EXPECT_EQ(m_Trace.Take().find("Cannot find"), std::string::npos);

    // Freeing the maps is what allows a new binding to take effect; until then every look-up
    // answers -1.
    FreePlayerSequenceMaps();
    EXPECT_FALSE(HavePlayerSequenceMaps());
    EXPECT_EQ(GetFacialSequenceIndex(FACIAL_AAARGH1), -1);
}

TEST_F(PlayerSequenceBindingTest, SetSeqPlaysBoundSequencesAndRestartsOnlyWhenAsked)
{
    // Made while no maps exist. SetSeq then gives up before it stores anything, so m_Seq keeps its
    // initial value; with maps in place, as at the end of this test, a sequence without a record
    // is still stored in m_Seq.
    CPlayer unbound(&m_File, 0, nullptr, nullptr);
    unbound.SetCharacter(chartest::FIGURE_CHAR_FIRST);
    EXPECT_FALSE(unbound.SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(unbound.m_Seq, seqNOTAPLAYERSEQUENCE);

    auto player = MakePlayer();
    player->m_State = stateNONE; // no state follows the ends of sequences
    EXPECT_FALSE(player->m_Playing);
    ASSERT_TRUE(player->SetSeq(seqFOREMID, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(player->m_Playing);
    EXPECT_EQ(player->GetSeq(), seqFOREMID);
    EXPECT_EQ(player->m_ShotFlags, 0x10001u);
    const CAnimChannel* channel = &player->m_Channels[player->GetCurrentChannel()];
    EXPECT_EQ(channel->m_Speed, 1.0f); // a speed of 0 plays at the sequence's own
    // The call passed 0 as the range start, so the 0.1 cannot come from the argument.
    EXPECT_EQ(channel->m_RangeStart, 0.1f);

    // The same sequence with the same range goes on.
    Step(*player, FRAME, 3);
    // The return value tells whether the sequence was started. Speed and the argument after it
    // differ from the first call, yet neither counts as a reason to restart; only the sequence,
    // its range or its end does.
    EXPECT_FALSE(player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f));
    EXPECT_EQ(player->m_RingCount, 1);
    EXPECT_GT(player->GetCurrentTime(), 0.0f);
    // Another range start restarts it.
    EXPECT_TRUE(player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.2f, 0.3f, 0.0f));
    // The count rises by one for each start, so it shows a restart even where the sequence stays
    // the same.
    EXPECT_EQ(player->m_RingCount, 2);
    EXPECT_EQ(player->m_SeqRangeStart, 0.3f);
    EXPECT_FALSE(player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.2f, 0.3f, 0.0f));
    // At its end it restarts as well.
    Step(*player, 0.25f, 6);
    // Six steps of 0.25 s make 1.5 s, which carries the stroke to its end. The check matters
    // because the same call was refused a moment ago; only the frozen channel explains why it
    // succeeds now.
    EXPECT_TRUE(player->m_Channels[player->GetCurrentChannel()].m_Frozen);
    EXPECT_TRUE(player->SetSeq(seqFOREMID, 0.0f, 1.0f, 0.2f, 0.3f, 0.0f));

    // Unbound, unknown and out-of-range sequences set m_Seq and play nothing.
    for (int32_t sequence : {static_cast<int32_t>(seqRAISECUP), 6, -1, 219, 500, -500})
    {
        EXPECT_FALSE(player->SetSeq(sequence, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f)) << sequence;
        EXPECT_EQ(player->m_Seq, sequence);
        EXPECT_EQ(player->m_ShotFlags, 0x10001u) << sequence; // still the stroke's channel
    }
}

// While a cut-scene runs, SetSeq on a waiting player only asks the application to end the scene:
// it returns false and leaves m_Seq alone. The player's state decides this, since the same call
// plays normally in stateTRIUMPH.
TEST_F(PlayerSequenceBindingTest, AWaitingPlayerEndsARunningCutSceneInsteadOfPlaying)
{
    auto player = MakePlayer();
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    app->m_CutSceneRunning = true;
    EXPECT_FALSE(player->SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(app->m_EndCutSceneRequested);
    EXPECT_EQ(player->m_Seq, seqNOTAPLAYERSEQUENCE);
    // In another state the cut-scene plays it.
    player->m_State = stateTRIUMPH;
    EXPECT_TRUE(player->SetSeq(seqSWAY, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    // The application object outlives the test, so its flags are put back for the tests that
    // follow.
    app->m_CutSceneRunning = false;
    app->m_EndCutSceneRequested = false;
}

// Takes the queue through in three calls: one passes over an animation no player uses, one picks
// up the players' run, and the last finishes the file and binds the maps.
TEST_F(PlayerSequenceBindingTest, TheLoadQueueReadsOnlyThePlayersAnimationsThenBinds)
{
    // Two animations still to be read: the figure's wave, which no player
    // sequence uses, and its run, the players' "run".
    for (int32_t sequence : {chartest::SEQ_WAVE, chartest::SEQ_RUN})
    {
        // A null m_Animation marks a record as still to be read, so the old animation is destroyed
        // and its pointer cleared.
        RpHAnimAnimationDestroy(m_File.m_Sequences[sequence]->m_Animation);
        m_File.m_Sequences[sequence]->m_Animation = nullptr;
    }
    // The queue reads them from "chars\" of the current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Folder.Path());
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    app->m_MoveSetFile = &m_File;
    app->m_LoadAtOnce = 1;
    m_Trace.Take();

    app->ProcessLoadingQueue(true);
    EXPECT_NE(m_Trace.Take().find("Ignoring sequence 0 (WAVE)\n"), std::string::npos);
    // Skipping an animation leaves nothing in progress, so the next call moves on to the run.
    EXPECT_EQ(app->m_pCurrentSequence, nullptr);
    app->ProcessLoadingQueue(true);
    EXPECT_EQ(app->m_pCurrentSequence, m_File.m_Sequences[chartest::SEQ_RUN].get());
    // Binding waits until the whole file has been gone through, even though a sequence the players
    // need is already in hand.
    EXPECT_FALSE(HavePlayerSequenceMaps());
    app->ProcessLoadingQueue(false);
    EXPECT_NE(m_File.m_Sequences[chartest::SEQ_RUN]->m_Animation, nullptr);
    EXPECT_EQ(m_File.m_Sequences[chartest::SEQ_WAVE]->m_Animation, nullptr);
    // The index has reached the number of records, so the skipped one counts as dealt with
    // although its animation is still null.
    EXPECT_EQ(app->m_SequenceIndex, static_cast<int32_t>(m_File.m_Sequences.size()));
    ASSERT_TRUE(HavePlayerSequenceMaps());
    EXPECT_EQ(GetPlayerSequenceIndex(seqDASH), chartest::SEQ_RUN);
    EXPECT_EQ(GetPlayerSequenceIndex(seqSWAY), RecordIndex("375 - sway"));

    // The move set belongs to the fixture, so the application must not keep pointing at it once
    // the test is over.
    app->m_MoveSetFile = nullptr;
    std::filesystem::current_path(previous);
}

} // namespace
