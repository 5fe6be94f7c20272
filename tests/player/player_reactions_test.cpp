// The players' reactions in the cut-scenes: the row each mood plays, the
// scene speed returned, doubles partners, the star player's faces and the
// default when no row fits.
#include "player/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "assets/sequence_data.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
// The reaction faces of seqWON1 for most players and for the star.
constexpr int32_t FACIAL_WON1 = 19;
constexpr int32_t FACIAL_WON1_STAR = 57;

class PlayerReactionsTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        // The figure's two faces stand in for the star's and the plain face
        // of a won point.
        Rename("aaargh1", "500 - won point-waving to crowd - vantor facial");
        Rename("aaargh2", "500 - won point-waving to crowd - facial");
        Bind();
        gc_GameState.SetGameMode(2);
    }

    void TearDown() override
    {
        gc_GameState.ClearMatchResult();
        CPlayerFigureTest::TearDown();
    }

    void Rename(const char* from, const char* to)
    {
        const int32_t index = RecordIndex(from);
        ASSERT_GE(index, 0);
        CSequenceData& record = *m_File.m_Sequences[static_cast<size_t>(index)];
        rt::CopyBounded(record.m_Name, sizeof record.m_Name, to);
    }
};

TEST_F(PlayerReactionsTest, NoMoodOrAnEmptyMoodWaits)
{
    for (uint32_t mood : {0u, static_cast<uint32_t>(moodPLEASED)})
    {
        SCOPED_TRACE(mood);
        auto player = MakePlayer();
        player->m_LookMode = 1;
        EXPECT_EQ(player->ChooseReactionSequence(mood, 0), 1.0f);
        EXPECT_EQ(player->GetSeq(), seqSWAY);
        EXPECT_EQ(player->m_ReactionMood, mood);
        EXPECT_EQ(player->m_LookMode, 0);

        auto bouncing = MakePlayer(1);
        bouncing->m_State = stateBOUNCEBALL;
        EXPECT_EQ(bouncing->ChooseReactionSequence(mood, 0), 1.0f);
        EXPECT_EQ(bouncing->GetSeq(), seqBOUNCE);
    }
}

// Moods with one row and their scene speeds.
TEST_F(PlayerReactionsTest, FixedMoodsPlayTheirRow)
{
    const struct
    {
        uint32_t m_Mood;
        int32_t m_Sequence;
        float m_Speed;
    } cases[] = {
        {moodMATCHEND, seqWAVE1, 1.0f},
        {moodTROPHY, seqRAISECUP, 0.75f},
        {moodTROPHY | moodHAPPY, seqRAISECUP, 0.75f},
    };
    for (const auto& c : cases)
    {
        auto player = MakePlayer();
        EXPECT_EQ(player->ChooseReactionSequence(c.m_Mood, 0), c.m_Speed);
        EXPECT_EQ(player->GetSeq(), c.m_Sequence);
    }
}

// A walk away plays one of the happy rows, drawn among all five.
TEST_F(PlayerReactionsTest, AWalkAwayDrawsAmongTheHappyRows)
{
    const std::set<int32_t> happy = {seqCINEWALK7, seqTRIUMPH, seqWALKAWAY, seqWAITWON, seqWALKAWAY2};
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        auto player = MakePlayer();
        rt::SeedRand(seed);
        EXPECT_EQ(player->ChooseReactionSequence(moodWALKAWAY, 0), 1.0f);
        EXPECT_TRUE(happy.contains(player->GetSeq())) << player->GetSeq();
        seen.insert(player->GetSeq());
    }
    EXPECT_EQ(seen, happy);
}

// A match lost (its result negative) plays the match-winner's row at 0.75.
TEST_F(PlayerReactionsTest, ALostMatchPlaysWonMatchSlowly)
{
    auto player = MakePlayer();
    auto opponent = MakePlayer(1);
    gc_GameState.ClearTeams();
    gc_GameState.SetGameMode(3);
    gc_GameState.SetTeamPlayer(0, player.get());
    gc_GameState.SetTeamPlayer(1, opponent.get());
    gc_GameState.SetSetsPerMatch(1, false);
    gc_GameState.SetGamesPerSet(1, false);
    gc_GameState.NewMatch(true);
    gc_GameState.Start();
    for (int32_t point = 0; point < 16 && gc_GameState.GetMatchResult() == 0; ++point)
        gc_GameState.PointWon(gc_GameState.GetPlayerIndex(opponent.get()));
    ASSERT_LT(gc_GameState.GetMatchResult(), 0);
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        rt::SeedRand(seed);
        EXPECT_EQ(player->ChooseReactionSequence(moodMATCHEND | moodMATCHOVER, 0), 0.75f);
        EXPECT_EQ(player->GetSeq(), seqWONMATCH);
    }
}

// A lost arcade or tournament match: one of four rows, never the one the
// doubles partner already plays, with the first choice's scene speed.
TEST_F(PlayerReactionsTest, PartnersNeverShareALostMatchRow)
{
    auto player = MakePlayer();
    auto partner = MakePlayer(1);
    MakeDoublesTeam(player.get(), partner.get());
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        rt::SeedRand(seed);
        const float first = partner->ChooseReactionSequence(moodLOSTMATCH, 0);
        const float second = player->ChooseReactionSequence(moodLOSTMATCH, 0);
        EXPECT_NE(player->GetSeq(), partner->GetSeq()) << "seed " << seed;
        seen.insert(player->GetSeq());
        for (float speed : {first, second})
            EXPECT_TRUE(speed == 0.65f || speed == 0.25f || speed == 0.7f) << speed;
    }
    EXPECT_EQ(seen, (std::set<int32_t>{seqDISGUST, seqRUBHEAD, seqLOST4, seqHEADINHANDS}));
}

// A won match outside the arcade: seqWON1 or seqWON2 at 0.35; the star
// player's model makes the star's face of seqWON1, anyone else the plain
// one; a face the move set lacks leaves the face as it is.
TEST_F(PlayerReactionsTest, TheStarHasAFaceOfHisOwn)
{
    CPlayerProfile star;
    rt::CopyBounded(star.m_Name, sizeof star.m_Name, "Ferol Vantor");
    CPlayerProfile other;
    rt::CopyBounded(other.m_Name, sizeof other.m_Name, "Someone Else");
    const struct
    {
        const CPlayerProfile* m_Profile;
        int32_t m_Face;
    } cases[] = {{&star, FACIAL_WON1_STAR}, {&other, FACIAL_WON1}, {nullptr, FACIAL_WON1}};
    for (const auto& c : cases)
    {
        auto player = MakePlayer();
        player->SetRosterRecord(c.m_Profile, false);
        bool won1 = false;
        for (uint32_t seed = 1; seed <= 8; ++seed)
        {
            rt::SeedRand(seed);
            player->SetFacialAnim(-1, 1.0f, 0.0f);
            EXPECT_EQ(player->ChooseReactionSequence(moodMATCHEND | moodMATCHOVER, 0), 0.35f);
            const int32_t row = player->GetSeq();
            ASSERT_TRUE(row == seqWON1 || row == seqWON2) << row;
            if (row != seqWON1)
                continue;
            won1 = true;
            EXPECT_EQ(player->m_FacialSequence, GetFacialSequenceIndex(c.m_Face));
        }
        EXPECT_TRUE(won1);
    }

    // Without that face bound the face stays.
    FreePlayerSequenceMaps();
    Rename("500 - won point-waving to crowd - facial", "no such face");
    Bind();
    auto player = MakePlayer();
    player->SetFacialAnim(GetFacialSequenceIndex(FACIAL_WON1_STAR), 1.0f, 0.0f);
    const int32_t before = player->m_FacialSequence;
    ASSERT_GE(before, 0);
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        rt::SeedRand(seed);
        player->ChooseReactionSequence(moodMATCHEND | moodMATCHOVER, 0);
        if (player->GetSeq() == seqWON1)
        {
            EXPECT_EQ(player->m_FacialSequence, before);
        }
    }
}

} // namespace
