// The script reader and the readers built on it, with the k-th allocation
// failing for every k until the read succeeds: each read that meets a failure
// fails with a log line and holds nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/player_profile.h"
#include "core/inf_file.h"
#include "core/pak_file.h"
#include "core/trace.h"
#include "court/scoreboard.h"
#include "player/player_sequences.h"
#include "tests/data/data_fixture.h"
#include "tests/support/failing_allocator.h"

namespace
{

// The sample data's main archive, open for every test, and the log in a
// file of the test's own.
class CoreScriptAllocSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Log = tmpfile();
        ASSERT_NE(m_Log, nullptr);
        gc_TraceSettings.m_LogFile = m_Log;
        gc_TraceSettings.m_Level = 0;
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").c_str()));
    }
    void TearDown() override
    {
        gc_PakFile.Close();
        gc_TraceSettings = m_Saved;
        if (m_Log)
            fclose(m_Log);
    }

    // Whether the log since the last call says a script's buffer could not be
    // had. Reads through a buffer of its own: a sweep may still be armed.
    bool LoggedNoBuffer()
    {
        fflush(m_Log);
        fseek(m_Log, m_Read, SEEK_SET);
        bool found = false;
        char line[TRACE_LINE_SIZE];
        while (fgets(line, sizeof line, m_Log))
            found = found || strstr(line, "Failed to allocate file buffer") != nullptr;
        m_Read = ftell(m_Log);
        return found;
    }

    const CTraceSettings m_Saved = gc_TraceSettings;
    FILE* m_Log = nullptr;
    long m_Read = 0;
};

TEST_F(CoreScriptAllocSweepTest, TheScriptReader)
{
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            CInfFile inf;
            if (!inf.Load("CHARS\\PLSEQ.INF"))
                return false;
            char word[INF_TOKEN_SIZE];
            inf.GetToken(word);
            return word[0] != '\0';
        });
    EXPECT_GT(faults, 0u);
}

TEST_F(CoreScriptAllocSweepTest, TheRoster)
{
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            CPlayerProfile* roster = nullptr;
            float walk = 0.0f, run = 0.0f, maximum = 0.0f;
            const int32_t count = LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &roster, &walk, &run, &maximum);
            const bool empty = count == 0 && roster == nullptr;
            delete[] roster;
            return !empty;
        });
    EXPECT_GT(faults, 2u);
}

TEST_F(CoreScriptAllocSweepTest, TheSequenceAndShotTables)
{
    LoggedNoBuffer();
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            LoadPlayerSequenceData();
            return !LoggedNoBuffer();
        });
    EXPECT_GT(faults, 0u);
}

TEST_F(CoreScriptAllocSweepTest, TheScoreboardAnimations)
{
    const uint64_t faults = testsupport::SweepAllocationFailures(
        [&]
        {
            CScoreboard board;
            const bool loaded = board.LoadAnim("ARENAS\\AUSIE\\SCORE.ANI");
            EXPECT_EQ(loaded, board.GetAnimFrames() != nullptr);
            return loaded;
        });
    EXPECT_GT(faults, 0u);
}

} // namespace
