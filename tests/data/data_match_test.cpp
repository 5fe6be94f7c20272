// A whole match of two computer players of the sample data's roster on its
// move set (CHARS\Newmoves.chr with the tuned CHARS\PLSEQ.INF and
// CHARS\SHOTS.INF), without a person and without drawing
// (tests/player/headless_match.h): the game's own players serve, return and
// score to the result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/allocator.h"
#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "controls/input_devices.h"
#include "controls/psx_pad.h"
#include "match/game_state.h"
#include "platform/input/input.h"
#include "player/player.h"
#include "player/player_sequences.h"
#include "tests/assets/plugin_asset_test.h"
#include "tests/data/data_fixture.h"
#include "tests/player/headless_match.h"
#include "tests/player/person_on_keys.h"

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

// Computer against computer on the sample data plays tennis: every match
// ends, rallies run to several strokes, both sides win points, and serves
// that end a point on their own (aces, double faults) are few.
TEST_F(DataMatchTest, ComputerMatchesPlaySensibleTennis)
{
    struct Case
    {
        bool m_Singles;
        uint32_t m_Seed;
    } cases[] = {{true, 11}, {true, 12}, {true, 13}, {true, 14}, {true, 15}, {false, 21}, {false, 22}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.m_Singles ? "singles" : "doubles") << ", seed " << c.m_Seed);
        const CPlayerProfile* players[4] = {&m_Roster[0], &m_Roster[5], &m_Roster[2], &m_Roster[7]};
        CHeadlessMatch match(&m_MoveSet, players,
                             CMatchSettings{.m_Singles = c.m_Singles, .m_Seed = c.m_Seed});
        const bool over = match.Play(MATCH_BOUND);
        std::printf("%s, seed %u: %s", c.m_Singles ? "singles" : "doubles", c.m_Seed,
                    match.Summary().c_str());
        EXPECT_TRUE(over);
        const playertest::CMatchTally& t = match.Tally();
        EXPECT_EQ(t.m_NotFinite, 0);
        EXPECT_GT(t.m_PointsWon[0], 0);
        EXPECT_GT(t.m_PointsWon[1], 0);
        EXPECT_GT(t.m_ReturnsBy[0], 0);
        EXPECT_GT(t.m_ReturnsBy[1], 0);
        EXPECT_GE(t.AverageRally(), 2.0f);
        EXPECT_GE(t.m_LongestRally, 6);
        EXPECT_LE(5 * (t.m_Aces + t.m_DoubleFaults), t.m_Points);
    }
}

// A person on the keyboard: the arrow keys walk player 1 toward the ball's
// line, X strikes when the ball is close, and at the serve a press starts
// the toss and a second one stops the meter half way. Against the computer
// the person's side returns balls and wins points, and the match ends.
TEST_F(DataMatchTest, APersonOnTheKeysPlaysAMatchToItsEnd)
{
    input::FakeSystem keys;
    SetInputSystem(&keys);
    ASSERT_TRUE(InitializeKeyboard());
    CPSXPad pad;
    pad.SetDefaultBindings(0, false);

    const CPlayerProfile* players[2] = {&m_Roster[0], &m_Roster[5]};
    CHeadlessMatch match(&m_MoveSet, players, CMatchSettings{.m_Singles = true, .m_Seed = 11, .m_Human = 0});
    CPlayer& person = match.Player(0);
    const CBall& ball = playertest::MatchBall();
    playertest::CPersonOnKeys personKeys;
    const auto frames = static_cast<int32_t>(MATCH_BOUND / playertest::MATCH_FRAME);
    for (int32_t frame = 0; frame < frames && gc_GameState.GetMatchResult() == 0; ++frame)
    {
        personKeys.Press(keys, person, ball, frame);
        PollInput();
        pad.Read();
        match.Frame(&pad);
    }
    std::printf("%s", match.Summary().c_str());
    const playertest::CMatchTally& t = match.Tally();
    EXPECT_NE(gc_GameState.GetMatchResult(), 0);
    EXPECT_GT(t.m_ReturnsBy[0], 3);
    EXPECT_GT(t.m_PointsWon[0], 0);
    EXPECT_GT(t.m_PointsWon[1], 0);
    ShutdownInput();
    SetInputSystem(nullptr);
}

} // namespace
