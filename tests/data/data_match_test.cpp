// A whole match of two computer players of the sample data's roster on its
// move set (CHARS\Newmoves.chr with the tuned CHARS\PLSEQ.INF and
// CHARS\SHOTS.INF), without a person and without drawing
// (tests/player/headless_match.h): the game's own players serve, return and
// score to the result.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/allocator.h"
#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/assets/plugin_asset_test.h"
#include "tests/data/data_fixture.h"
#include "tests/player/headless_match.h"

namespace
{

using playertest::CHeadlessMatch;
using playertest::CMatchSettings;

// One set of two games with a tie-break lasts minutes of play.
constexpr float MATCH_BOUND = 30.0f * 60.0f;

class DataMatchTest : public assets_test::PluginAssetTest
{
protected:
    void SetUp() override
    {
        PluginAssetTest::SetUp();
        ASSERT_TRUE(CreateCDBuffer());
        ResetCDBuffer();
        DeleteTennisApp();
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()))
            << "no sample data in " << DataDir();
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        ASSERT_TRUE(RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr));
        m_Dictionary = MakePartPlaceholders();
        ASSERT_NE(m_Dictionary, nullptr);
        RwTexDictionarySetCurrent(m_Dictionary);
        float walk = 0.0f, run = 0.0f, top = 0.0f;
        ASSERT_EQ(LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &m_Roster, &walk, &run, &top), 32);
        LoadPlayerSequenceData();
        ASSERT_TRUE(m_MoveSet.Open("Newmoves.chr", true, true, true, nullptr));
        // Held as the game's loader holds its registered characters.
        for (auto& character : m_MoveSet.m_Characters)
            character->m_RefCount = 1;
        BindSequencesToAnimations(&m_MoveSet);
    }

    void TearDown() override
    {
        FreePlayerSequenceMaps();
        m_MoveSet.Destroy();
        delete[] m_Roster;
        DeleteTennisApp();
        gc_GameState.SetInMatch(false);
        RwTexDictionarySetCurrent(nullptr);
        if (m_Dictionary)
            RwTexDictionaryDestroy(m_Dictionary);
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        PluginAssetTest::TearDown();
    }

    CPlayerProfile* m_Roster = nullptr;
    CCharFile m_MoveSet;
    RwTexDictionary* m_Dictionary = nullptr;
};

TEST_F(DataMatchTest, TwoRosterPlayersPlayASetOnTheSampleMoveSet)
{
    const CPlayerProfile* players[2] = {&m_Roster[0], &m_Roster[5]};
    CHeadlessMatch match(&m_MoveSet, players, CMatchSettings{.m_Singles = true, .m_Seed = 11});
    const bool over = match.Play(MATCH_BOUND);
    std::printf("%s", match.Summary().c_str());
    EXPECT_TRUE(over) << match.Summary();
    const playertest::CMatchTally& tally = match.Tally();
    EXPECT_EQ(tally.m_NotFinite, 0);
    EXPECT_GE(tally.m_Points, 8);
    EXPECT_GT(tally.m_Returns, 0);
}

} // namespace
