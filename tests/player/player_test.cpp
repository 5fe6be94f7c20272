// The player's identity: a new player, help by difficulty, names, numbers,
// court ends and the roster character.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "assets/player_profile.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "player/strategy_map.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
using PlayerTest = CPlayerFigureTest;

// With no profile given, the player takes unit scale, an empty name and no roster record, yet it
// already owns a strategy map. The constructor's second argument is the player's index, and it
// lands in both m_HitterIndex and m_PlayerIndex.
TEST_F(PlayerTest, ANewPlayerWaitsWithNothingChosen)
{
    CPlayer player(&m_File, 2, nullptr, nullptr);
    EXPECT_EQ(player.m_State, stateWAITING);
    EXPECT_EQ(player.m_Mode, modeNONE);
    // The two sequence fields mark "none" with different values: NUM_SEQUENCES for the shot and
    // seqNOTAPLAYERSEQUENCE for the sequence being played. A test for emptiness has to use the
    // marker of its own field.
    EXPECT_EQ(player.m_ShotSeq, NUM_SEQUENCES);
    EXPECT_EQ(player.m_Seq, seqNOTAPLAYERSEQUENCE);
    // Ends and sides start at -1 because 0 is a real court end; the first SetCourtEnd(0) then
    // counts as a change.
    EXPECT_EQ(player.m_CourtEnd, -1);
    EXPECT_EQ(player.m_ServeSide, -1);
    EXPECT_EQ(player.m_ReceiveSide, -1);
    EXPECT_FLOAT_EQ(player.m_WalkingSpeed, 1.67f);
    EXPECT_FLOAT_EQ(player.m_RunningSpeed, 6.0f);
    EXPECT_FLOAT_EQ(player.m_MaximumSpeed, 6.5f);
    EXPECT_EQ(player.m_Controller, 0);
    EXPECT_EQ(player.m_ShotType, 1);
    EXPECT_EQ(player.m_ShotSpin, 10.0f);
    EXPECT_EQ(player.m_ShotSpinAngle, 180.0f);
    EXPECT_FLOAT_EQ(player.m_IndicatorScale, 1.3f);
    EXPECT_EQ(player.m_ServeAimRange.x, 2.0f);
    EXPECT_EQ(player.m_ServeAimRange.z, 4.0f);
    EXPECT_EQ(player.m_HitterIndex, 2);
    EXPECT_EQ(player.m_PlayerIndex, 2);
    EXPECT_EQ(player.m_Scale.y, 1.0f);
    EXPECT_NE(player.m_pStrategyMap, nullptr);
    EXPECT_EQ(player.m_pStrategyMap->m_LastFormation, -1);
    EXPECT_STREQ(player.GetName(), "");
    EXPECT_EQ(player.GetRosterRecord(), nullptr);
}

TEST_F(PlayerTest, TheTrailJoinsEachSampleToTheOneBefore)
{
    CPlayer player(nullptr, 0, nullptr, nullptr);
    // Each sample owns four points, so sample s uses points 4s to 4s + 3. The newest sample takes
    // 12 indices and each of the seven older ones 24, which makes 12 + 7 * 24 = 180 indices over
    // 32 points.
    const RwImVertexIndex* indices = player.m_TrailIndices;
    // The newest sample: two triangles of its own four points, both faces.
    const RwImVertexIndex first[12] = {0, 3, 1, 0, 1, 2, 0, 2, 1, 0, 1, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], first[i]) << i;
    // Each older sample: 24 indices within it and the one before, touching
    // all eight points; eight samples in all.
    for (int sample = 1; sample < 8; ++sample)
    {
        // The bounds below allow just eight values, so a set of eight proves that no point of the
        // two samples is left out. For sample 3 the slice starts at index 12 + 48 = 60 and covers
        // points 8 to 15.
        std::set<int> used;
        for (int i = 0; i < 24; ++i)
        {
            const int index = indices[12 + 24 * (sample - 1) + i];
            EXPECT_GE(index, 4 * (sample - 1));
            EXPECT_LT(index, 4 * (sample + 1));
            used.insert(index);
        }
        EXPECT_EQ(used.size(), 8u) << sample;
    }
}

TEST_F(PlayerTest, HumansAreHelpedInSinglesBelowTheTopDifficulty)
{
    const struct
    {
        bool m_Singles;
        int32_t m_Level;
        bool m_Assisted;
    } cases[] = {
        {true, 1, true},   {true, 2, true},   {true, 3, false},
        {false, 1, false}, {false, 2, false}, {false, 3, false},
    };
    CPlayer player(nullptr, 0, nullptr, nullptr);
    for (const auto& c : cases)
    {
        // Mode and level come first, because SetComputerControlled reads them to settle bAssisted;
        // a later change of level needs the call again.
        gc_GameState.NewMatch(c.m_Singles);
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        player.SetComputerControlled(false);
        EXPECT_EQ(player.bAssisted, c.m_Assisted) << c.m_Singles << " " << c.m_Level;
        EXPECT_FALSE(player.IsComputerControlled());
        // A computer player is assisted in all six cases. This also leaves the flag true for the
        // next case, so an expected false there shows that the call clears it.
        player.SetComputerControlled(true);
        EXPECT_TRUE(player.bAssisted);
    }
}

TEST_F(PlayerTest, TheDefaultNameFollowsTheControl)
{
    CPlayer player(nullptr, 0, nullptr, nullptr);
    player.SetComputerControlled(true);
    player.SetDefaultName(2);
    EXPECT_STREQ(player.m_DefaultName, "COM2");
    // The sign of m_PlayerNumber carries the control: -2 is the second computer player and 2 the
    // second human. m_DefaultNumber keeps the plain number.
    EXPECT_EQ(player.m_PlayerNumber, -2);
    EXPECT_EQ(player.m_DefaultNumber, 2);
    EXPECT_TRUE(player.bOverlayShown);
    EXPECT_EQ(player.m_OverlayAlpha, 1.0f);

    // The control is set before the name, since SetDefaultName builds the text from the control of
    // that moment.
    player.SetComputerControlled(false);
    player.SetDefaultName(2);
    EXPECT_STREQ(player.m_DefaultName, "2P");
    EXPECT_EQ(player.m_PlayerNumber, 2);

    // A number past two digits is cut to the field.
    player.SetComputerControlled(true);
    // The name keeps five characters, so "COM123" loses its last digit, while m_DefaultNumber
    // still holds the whole 123.
    player.SetDefaultName(123);
    EXPECT_STREQ(player.m_DefaultName, "COM12");
    EXPECT_EQ(player.m_DefaultNumber, 123);
}

TEST_F(PlayerTest, NamesAndCaptionsAreCutToTheirFields)
{
    CPlayer player(nullptr, 0, nullptr, nullptr);
    // Both fields keep 31 characters, so a name of 63 has to be cut.
    const std::string longest(63, 'n');
    player.SetName(longest.c_str());
    EXPECT_EQ(std::string(player.GetName()), longest.substr(0, 31));
    player.SetCaption(longest.c_str());
    EXPECT_EQ(std::string(player.m_Caption), longest.substr(0, 31));
    EXPECT_TRUE(player.bOverlayShown);
    // A null name clears the old one instead of leaving it in place.
    player.SetName(nullptr);
    EXPECT_STREQ(player.GetName(), "");
}

TEST_F(PlayerTest, ACourtEndTurnsThePlayerOnceAndTheSameEndDoesNothing)
{
    auto player = MakePlayer();
    // The position is set before the end, because the first SetCourtEnd takes the place where the
    // player stands as its walk target.
    player->SetPosition(1.0f, 0.0f, 5.0f);
    player->SetCourtEnd(0);
    EXPECT_EQ(player->m_CourtEnd, 0);
    EXPECT_EQ(player->GetForwardAngle(), 180.0f);
    EXPECT_EQ(player->m_Mode, modeCHANGEENDS);
    // The first end of a match: the walk target is where the player stands.
    EXPECT_TRUE(player->bDoneCalculation);
    EXPECT_EQ(player->m_AI_Destination.x, 1.0f);
    EXPECT_EQ(player->m_AI_Destination.z, 5.0f);
    EXPECT_EQ(player->m_AI_Time, 0.0f);

    // Mode, state and flag are given values that a real change of ends would overwrite, so finding
    // them untouched shows that a repeated end is ignored.
    player->m_Mode = modeRALLY;
    player->m_State = stateHITTING;
    player->bDoneCalculation = false;
    player->SetCourtEnd(0);
    EXPECT_EQ(player->m_Mode, modeRALLY);
    EXPECT_EQ(player->m_State, stateHITTING);

    // Going from end 0 to end 1 resets state and mode, but bDoneCalculation stays false as set
    // above: only the first end of a match fills in the walk target at once.
    player->SetCourtEnd(1);
    EXPECT_EQ(player->GetForwardAngle(), 0.0f);
    EXPECT_EQ(player->m_State, stateWAITING);
    EXPECT_EQ(player->m_Mode, modeCHANGEENDS);
    EXPECT_FALSE(player->bDoneCalculation);
}

TEST_F(PlayerTest, TheRosterPicksTheHighDetailModelAndAThirdDetailNone)
{
    CPlayerProfile profile;
    const std::string longest(63, 'r');
    rt::CopyBounded(profile.m_Name, sizeof profile.m_Name, longest.c_str());
    rt::CopyBounded(profile.m_ShortName, sizeof profile.m_ShortName, "Rae");
    rt::CopyBounded(profile.m_ModelLow, sizeof profile.m_ModelLow, "FIGURE");
    rt::CopyBounded(profile.m_ModelHigh, sizeof profile.m_ModelHigh, "SECOND");
    profile.m_HScale = 1.1f;
    profile.m_VScale = 0.9f;
    Bind();
    {
        // The player lives in an inner block so that it is gone before the dictionaries are taken
        // off the characters below. The horizontal scale goes to x and z, the vertical one to y.
        CPlayer player(&m_File, 1, nullptr, &profile);
        EXPECT_EQ(player.m_Scale.x, 1.1f);
        EXPECT_EQ(player.m_Scale.y, 0.9f);
        EXPECT_EQ(player.m_Scale.z, 1.1f);
        EXPECT_EQ(player.m_pTextureSets[1], profile.m_HighDictionary.get());
        EXPECT_TRUE(m_File.m_Characters[chartest::FIGURE_CHAR_SECOND]->m_Registered);
        // The constructor hands both dictionaries to both characters, before any Init has chosen a
        // model.
        for (int32_t character : {chartest::FIGURE_CHAR_FIRST, chartest::FIGURE_CHAR_SECOND})
        {
            EXPECT_EQ(m_File.m_Characters[character]->m_LowDictionary, profile.m_LowDictionary.get());
            EXPECT_EQ(m_File.m_Characters[character]->m_HighDictionary, profile.m_HighDictionary.get());
        }

        player.SetStartPosition(-6.0f, 0.0f, 1.0f);
        // Details 0 and 2 both end at the character named by m_ModelHigh, although m_ModelLow
        // names another one. Init keeps the start position set before it.
        for (int32_t detail : {0, 2})
        {
            player.Init(detail, seqSWAY);
            EXPECT_EQ(player.m_CharacterIndex, chartest::FIGURE_CHAR_SECOND) << detail;
            EXPECT_TRUE(player.HasModel());
            EXPECT_EQ(player.m_TextureSet, 1);
            EXPECT_EQ(player.m_Seq, seqSWAY);
            EXPECT_EQ(player.GetPosition()->x, -6.0f);
        }
        EXPECT_EQ(std::string(player.GetName()), longest.substr(0, 31));
        EXPECT_STREQ(player.GetShortName(), "Rae");
        EXPECT_TRUE(player.bAssisted);
        // Two Inits leave a count of 2 and not 3, so the second gave back the first one's hold.
        // One of the two belongs to the model and goes with it below.
        EXPECT_EQ(m_File.m_Characters[chartest::FIGURE_CHAR_SECOND]->m_RefCount, 2);

        player.Init(3, seqSWAY);
        EXPECT_FALSE(player.HasModel());
        EXPECT_EQ(player.m_CharacterIndex, -1);
        // The model let go of its character.
        EXPECT_EQ(m_File.m_Characters[chartest::FIGURE_CHAR_SECOND]->m_RefCount, 1);
    }
    // The profile owns the dictionaries and dies with this test, while the file belongs to the
    // fixture and lives longer. Both slots are cleared so that no character keeps a pointer to a
    // destroyed dictionary.
    for (auto& character : m_File.m_Characters)
    {
        character->SetTexDictionary(nullptr, 0);
        character->SetTexDictionary(nullptr, 1);
    }
}

TEST_F(PlayerTest, WithoutARecordInitShowsTheFilesFirstCharacter)
{
    Bind();
    CPlayer player(&m_File, 0, nullptr, nullptr);
    // With no profile to supply a name, the one set before Init survives it.
    player.SetName("Menu");
    player.Init(0, seqSWAY);
    EXPECT_EQ(player.m_CharacterIndex, chartest::FIGURE_CHAR_FIRST);
    EXPECT_STREQ(player.GetName(), "Menu");
    EXPECT_EQ(player.m_Scale.x, 1.0f);
    EXPECT_TRUE(player.m_Playing);
    // Destroy gives up the strategy map as well as the model, so m_pStrategyMap is null from here
    // on.
    player.Destroy();
    EXPECT_EQ(player.m_pStrategyMap, nullptr);
    EXPECT_EQ(player.m_Seq, seqNOTAPLAYERSEQUENCE);
    EXPECT_FALSE(player.HasModel());
}

TEST_F(PlayerTest, TheFixturesStrokesMeetTheBallWhereTheirRecordsSay)
{
    std::vector<float> heights;
    for (const CPlayerRecord& description : PLAYER_RECORDS)
    {
        // Only records of kind 2 are strokes with a contact to measure.
        if (description.m_Kind != 2)
            continue;
        SCOPED_TRACE(description.m_Name);
        const int32_t index = RecordIndex(description.m_Name);
        ASSERT_GE(index, 0);
        const CSequenceData& record = *m_File.m_Sequences[static_cast<size_t>(index)];
        auto player = MakePlayer();
        player->SetAnim(index, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        // Root motion is held back so that the racket point can be compared with the pose
        // directly, without the player's own travel in it.
        player->m_RootMotionSuppressed = true;
        player->Play(EAnimPlayMode::Forward);
        // The contact, its time after the range start at the record's speed.
        Step(*player, SequenceSeconds(record, record.m_Contact.m_Time) / 2.0f, 2);
        // Two steps of half the contact time each have brought the sequence to its contact, so the
        // racket is read at that moment.
        RwV3d racket;
        player->GetRacketPoint(&racket);
        const RwV3d posed = StrokeRacketPoint(description.m_Pose);
        EXPECT_NEAR(racket.x, posed.x, 1e-3f);
        EXPECT_NEAR(racket.y, posed.y, 1e-3f);
        EXPECT_NEAR(racket.z, posed.z, 1e-3f);
        EXPECT_NEAR(record.m_Contact.m_Position[1], posed.y, 1e-6f);
        // The pose with swing 180 and lift 0 is checked like the others above but left out of the
        // spread of heights.
        if (!(description.m_Pose.m_Swing == 180.0f && description.m_Pose.m_Lift == 0.0f))
            heights.push_back(racket.y);
    }
    std::ranges::sort(heights);
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(heights.front(), 0.4f, 0.05f);
    EXPECT_NEAR(heights.back(), 2.6f, 0.05f);
    // Sorted neighbours must be less than 1.0 apart. From about 0.4 to about 2.6 that takes at
    // least three gaps, hence four strokes or more.
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LT(heights[i] - heights[i - 1], 1.0f);
}

} // namespace
