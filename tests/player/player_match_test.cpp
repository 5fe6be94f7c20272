// Whole matches of computer players of the test figure, without a person
// and without drawing (headless_match.h): from the first serve to the
// result, with every serve and return struck by the players themselves.
#include <gtest/gtest.h>

#include <array>

#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/headless_match.h"

using namespace playertest;

namespace
{

// A match of one set of two games with a tie-break lasts minutes of play.
constexpr float SINGLES_BOUND = 20.0f * 60.0f;
constexpr float DOUBLES_BOUND = 30.0f * 60.0f;

class PlayerMatchTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        LoadPlayerSequenceData();
        Bind();
        for (int32_t i = 0; i < 4; ++i)
        {
            MakeFigureProfile(&m_Profiles[i], i);
            m_Roster[i] = &m_Profiles[i];
        }
    }

    // Plays a match to its result; its records, and the tally in *tally.
    std::string PlayMatch(const CMatchSettings& settings, float bound, CMatchTally* tally)
    {
        CHeadlessMatch match(&m_File, m_Roster, settings);
        const bool over = match.Play(bound);
        std::printf("%s", match.Summary().c_str());
        EXPECT_TRUE(over) << match.Summary();
        *tally = match.Tally();
        return match.Records();
    }

    std::array<CPlayerProfile, 4> m_Profiles;
    std::array<const CPlayerProfile*, 4> m_Roster = {};
};

TEST_F(PlayerMatchTest, ASeededSinglesMatchPlaysToItsResultTheSameWayTwice)
{
    const CMatchSettings settings = {.m_Singles = true, .m_Seed = 7};
    CMatchTally first;
    const std::string records = PlayMatch(settings, SINGLES_BOUND, &first);
    EXPECT_NE(gc_GameState.GetMatchResult(), 0);
    EXPECT_EQ(first.m_NotFinite, 0);
    // At least two games of four points, each point served.
    EXPECT_GE(first.m_Points, 8);
    EXPECT_GE(first.m_Serves, first.m_Points);
    EXPECT_GT(first.m_Returns, 0);

    CMatchTally second;
    EXPECT_EQ(PlayMatch(settings, SINGLES_BOUND, &second), records);
    EXPECT_EQ(second.m_Frames, first.m_Frames);
    EXPECT_EQ(second.m_Returns, first.m_Returns);
}

TEST_F(PlayerMatchTest, ADoublesMatchPlaysToItsResult)
{
    const CMatchSettings settings = {.m_Singles = false, .m_Seed = 3};
    CMatchTally tally;
    PlayMatch(settings, DOUBLES_BOUND, &tally);
    EXPECT_NE(gc_GameState.GetMatchResult(), 0);
    EXPECT_EQ(tally.m_NotFinite, 0);
    EXPECT_GE(tally.m_Points, 8);
    EXPECT_GT(tally.m_Returns, 0);
}

} // namespace
