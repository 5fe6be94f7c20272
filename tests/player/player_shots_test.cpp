// The shot search and selection on the players' figure: the search's slices,
// its scores, ties and categories, the two forms of contact matching, the
// running strokes, the choice of a candidate, the last-ditch stroke and a
// human's visible miss. The ball's flight is written into the shared flight
// table by hand.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player_sequences.h"
#include "player/shot_candidate.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
constexpr int32_t FAR_STEPS = 100; // the ball is out of reach before this step
// The player of most cases: end 0 (facing -z), 10 m from the net.
constexpr RwV3d SPOT = {0.0f, 0.0f, 10.0f};

// Every stroke of the figure by name.
std::vector<const char*> StrokeNames()
{
    std::vector<const char*> names;
    for (const CPlayerRecord& record : PLAYER_RECORDS)
    {
        if (record.m_Kind == 2)
            names.push_back(record.m_Name);
    }
    return names;
}

class PlayerShotsTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        LoadPlayerSequenceData(); // the strokes' speed ranges
        m_Ball.m_InPlay = true;
        m_Ball.m_LineCall = LINE_CALL_IN;
    }

    // Takes every stroke but the named ones out.
    void KeepOnly(std::initializer_list<const char*> kept)
    {
        for (const char* name : StrokeNames())
        {
            bool keep = false;
            for (const char* k : kept)
                keep = keep || std::string(k) == name;
            if (!keep)
                DropStrokes({name});
        }
    }

    // A player at end 0 on the spot, computer or human, with the ball.
    std::unique_ptr<CPlayer> Searcher(bool computer, int32_t index = 0)
    {
        auto player = MakePlayer(index);
        player->SetComputerControlled(computer);
        player->SetCourtEnd(0);
        player->SetPosition(SPOT);
        player->SetCurrentRotation(180.0f);
        player->m_Mode = modeRALLY;
        player->SetActiveBall(&m_Ball);
        // The ball's line passes the player's depth on its forehand side.
        m_Ball.m_Position = {SPOT.x + 1.0f, 1.0f, 0.0f};
        m_Ball.m_Velocity = {};
        return player;
    }

    // The whole search; the number of calls it took (0: it never ended).
    static int32_t Search(CPlayer& player)
    {
        for (int32_t call = 1; call <= 8; ++call)
        {
            if (player.FindPerfectShot())
                return call;
        }
        return 0;
    }

    // The ball far away on its own side until FAR_STEPS, then still at p.
    static void FlightTo(const RwV3d& p)
    {
        SetFlight(FAR_STEPS + 60, [p](int32_t i) { return i < FAR_STEPS ? RwV3d{0.0f, 1.0f, -8.0f} : p; });
    }

    CBall m_Ball{false, false};
};

TEST_F(PlayerShotsTest, TheSearchTakesAQuarterOfTheStrokesACall)
{
    // 14 strokes with the serves.
    const struct
    {
        int32_t m_Keep;
        int32_t m_Calls;
    } cases[] = {{8, 4}, {5, 3}, {1, 1}, {14, 4}, {0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Keep);
        FreePlayerSequenceMaps();
        const std::vector<const char*> names = StrokeNames();
        ASSERT_EQ(names.size(), 14u);
        for (size_t i = 0; i < names.size(); ++i)
        {
            const int32_t index = RecordIndex(names[i]);
            m_File.m_Sequences[static_cast<size_t>(index)]->m_Kind =
                static_cast<int32_t>(i) < c.m_Keep ? 2 : 0;
        }
        auto player = Searcher(true);
        FlightTo({1.0f, 1.1f, 8.0f});
        EXPECT_EQ(Search(*player), c.m_Calls);
        EXPECT_EQ(player->m_SearchTotal, c.m_Keep);
        EXPECT_EQ(player->m_SearchDone, c.m_Keep);
        EXPECT_FALSE(player->bSearchingForShot);
    }
}

TEST_F(PlayerShotsTest, TheSearchIsRefusedWithoutPlanningAndBeyondTheTables)
{
    auto player = Searcher(true);
    FlightTo({1.0f, 1.1f, 8.0f});
    player->bNotAttemptingBall = true;
    EXPECT_FALSE(player->FindPerfectShot());
    EXPECT_FALSE(player->bSearchingForShot);
    player->bNotAttemptingBall = false;
    player->bShotSelected = true;
    EXPECT_FALSE(player->FindPerfectShot());
    player->bShotSelected = false;
    player->m_PlayerIndex = 4;
    EXPECT_FALSE(player->FindPerfectShot());
    EXPECT_FALSE(player->bSearchingForShot);

    // An empty table and a ball past the table's end find nothing.
    player->m_PlayerIndex = 0;
    CBall::ClearFlightTable();
    EXPECT_EQ(Search(*player), 4);
    for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
        EXPECT_EQ(GetChosenShot(0, category), nullptr);
    FlightTo({1.0f, 1.1f, 8.0f});
    m_Ball.m_TimeSinceLaunch = 100.0f;
    EXPECT_EQ(Search(*player), 4);
    for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
        EXPECT_EQ(GetChosenShot(0, category), nullptr);
}

// Seven strokes alike: the category keeps the first six; a better one later
// in the search starts the list again.
TEST_F(PlayerShotsTest, TiesKeepTheFirstSixAndABetterScoreStartsAgain)
{
    static const char* const TIES[7] = {"tie 1", "tie 2", "tie 3", "tie 4", "tie 5", "tie 6", "tie 7"};
    const CSequenceData& model = *m_File.m_Sequences[static_cast<size_t>(RecordIndex("316 - forehand mid"))];
    for (const bool better : {false, true})
    {
        SCOPED_TRACE(better);
        FreePlayerSequenceMaps();
        ResetSequenceTables();
        KeepOnly({});
        // Seven rows in the order the search tries them.
        std::vector<CSequenceDefinition*> rows;
        for (size_t r = 8; r < 15; ++r)
            rows.push_back(&GetPlayerSequenceDefinitions()[r]);
        std::ranges::sort(rows, {}, &CSequenceDefinition::m_Sequence);
        std::vector<int32_t> sequences;
        for (int32_t n = 0; n < 7; ++n)
        {
            CSequenceDefinition& row = *rows[static_cast<size_t>(n)];
            row.m_Animation = TIES[n];
            row.m_ShotFlags = shotFOREHAND | (better && n == 6 ? uint32_t{shotSTEP} : 0u);
            sequences.push_back(row.m_Sequence);
            if (RecordIndex(TIES[n]) >= 0)
                continue;
            auto record = std::make_unique<CSequenceData>();
            rt::CopyBounded(record->m_Name, sizeof record->m_Name, TIES[n]);
            record->m_Kind = 2;
            record->m_Duration = model.m_Duration;
            record->m_EndTime = model.m_EndTime;
            record->m_EventTimes[0] = model.m_EventTimes[0];
            record->m_Contact = model.m_Contact;
            m_File.m_Sequences.push_back(std::move(record));
        }
        auto player = Searcher(true);
        FlightTo({1.0f, 1.1f, 8.0f});
        ASSERT_EQ(Search(*player), 4);
        // Toward the net: category 2.
        const CShotCandidate* tied = GetTiedShots(0, 2);
        const CShotCandidate* chosen = GetChosenShot(0, 2);
        ASSERT_NE(chosen, nullptr);
        if (!better)
        {
            ASSERT_EQ(player->m_CandidateCount[2], 6);
            for (int32_t n = 0; n < 6; ++n)
                EXPECT_EQ(tied[n].m_Sequence, sequences[static_cast<size_t>(n)]);
            EXPECT_NE(chosen->m_Sequence, sequences[6]);
        }
        else
        {
            ASSERT_EQ(player->m_CandidateCount[2], 1);
            EXPECT_EQ(tied[0].m_Sequence, sequences[6]);
            EXPECT_EQ(chosen->m_Sequence, sequences[6]);
            EXPECT_EQ(player->m_CandidateScore[2], tied[0].m_Score);
        }
    }
}

// The score of the forehand mid with the given flags at a contact point.
class PlayerShotScoreTest : public PlayerShotsTest
{
protected:
    int32_t Score(uint32_t flags, const RwV3d& point, int32_t shotType = 0)
    {
        FreePlayerSequenceMaps();
        ResetSequenceTables();
        KeepOnly({"316 - forehand mid"});
        for (CSequenceDefinition& row : GetPlayerSequenceDefinitions())
        {
            if (row.m_Sequence == seqFOREMID)
                row.m_ShotFlags = flags;
        }
        LoadPlayerSequenceData();
        auto player = Searcher(true);
        player->m_ShotType = shotType;
        FlightTo(point);
        EXPECT_EQ(Search(*player), 1);
        for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
        {
            if (const CShotCandidate* chosen = GetChosenShot(0, category))
                return chosen->m_Score;
        }
        ADD_FAILURE() << "no candidate";
        return 0;
    }
};

TEST_F(PlayerShotScoreTest, TheStrokesFlagsMoveItsScore)
{
    const RwV3d mid = {1.0f, 1.1f, 6.0f};   // depth band 1
    const RwV3d deep = {1.0f, 1.1f, 12.5f}; // depth band 3 (behind the player)
    const struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        RwV3d m_Point;
        int32_t m_ShotType;
        int32_t m_Change; // against the plain forehand at the same point
    } cases[] = {
        {"a smash starts at 8000", shotFOREHAND | shotSMASH, mid, 0, 8000},
        {"a volley at 12 m", shotFOREHAND | shotVOLLEY, deep, 0, -6000 - 100},
        {"a volley mid court", shotFOREHAND | shotVOLLEY, mid, 0, 250 + 250},
        {"a slice deep", shotFOREHAND | shotSLICE, deep, 0, 200 - 100},
        {"a body shot mid court", shotFOREHAND | shotBODY, mid, 0, 50 + 250},
        {"a poor stroke", shotFOREHAND | shotPOOR, mid, 0, -25},
        {"a step stroke", shotFOREHAND | shotSTEP, mid, 0, 175},
        {"a stretch stroke", shotFOREHAND | shotSTRETCH, mid, 0, 200},
        {"a lob asked for", shotFOREHAND | shotLOB, mid, 2, 100 + 200},
        {"a lob not asked for", shotFOREHAND | shotLOB, mid, 1, -200},
        {"topspin asked for", shotFOREHAND | shotTOPSPIN, mid, 3, 100 + 100},
        {"slice instead of topspin", shotFOREHAND | shotSLICE, mid, 3, -133 + 100 + 150},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const int32_t plain = Score(shotFOREHAND, c.m_Point, c.m_ShotType);
        EXPECT_EQ(Score(c.m_Flags, c.m_Point, c.m_ShotType) - plain, c.m_Change);
    }
}

TEST_F(PlayerShotsTest, AHumanStandingStillMeetsOnlyABallWithin70cmOfItsRacket)
{
    KeepOnly({"316 - forehand mid"});
    // The racket at end 0: the contact offset turned about, from the spot.
    const RwV3d offset = StrokeRacketPoint({.m_Swing = -45.0f});
    const RwV3d racket = {SPOT.x - offset.x, offset.y, SPOT.z - offset.z};
    const struct
    {
        float m_Pass; // how far in z the ball's line passes the racket
        int32_t m_Step;
        float m_DZ;
    } cases[] = {
        {0.6f, FAR_STEPS + 30, 0.6f},
        {0.69f, FAR_STEPS + 30, 0.69f},
        {0.0f, FAR_STEPS + 30, 0.0f},
        // The sweep misses; the ball resting on the racket later is met,
        // at its last step (a step as near as the best replaces it).
        {0.72f, FAR_STEPS + 89, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Pass);
        auto player = Searcher(false);
        ASSERT_TRUE(player->bAssisted);
        // A sweep across the racket from x -1.5 to 1.5 (step 130 closest),
        // then the ball still on the racket itself.
        SetFlight(FAR_STEPS + 90,
                  [&](int32_t i)
                  {
                      if (i < FAR_STEPS)
                          return RwV3d{0.0f, 1.0f, -8.0f};
                      if (i > FAR_STEPS + 60)
                          return racket;
                      const float x = racket.x + 0.05f * static_cast<float>(i - FAR_STEPS - 30);
                      return RwV3d{x, racket.y, racket.z - c.m_Pass};
                  });
        ASSERT_EQ(Search(*player), 1);
        const CShotCandidate* chosen = GetChosenShot(0, 2);
        ASSERT_NE(chosen, nullptr);
        // The scan stops after the closest step of the sweep.
        EXPECT_EQ(chosen->m_FlightStep, c.m_Step);
        EXPECT_NEAR(chosen->m_DZ, c.m_DZ, 1e-4f);
        EXPECT_NEAR(chosen->m_DX, 0.0f, 1e-4f);
        EXPECT_EQ(chosen->m_Distance, 0.0f);
        EXPECT_NEAR(chosen->m_Destination.z, SPOT.z - c.m_DZ, 1e-4f);
    }
}

TEST_F(PlayerShotsTest, ARunningStrokeIsPlacedOnlyWithinItsSpeeds)
{
    auto player = Searcher(true);
    CSequenceData* run = Record(seqRUNFORETOPLOW);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->m_Spline, nullptr);
    ASSERT_FLOAT_EQ(run->m_MaxSpeed, 1.25f);
    CShotCandidate candidate;
    candidate.m_Sequence = seqRUNFORETOPLOW;
    candidate.m_pSequence = run;
    player->m_SearchStartPos = SPOT;
    // Three metres to the forehand side, beyond the stroke's own reach.
    const RwV3d ball = {SPOT.x + 3.0f, 0.8f, SPOT.z};
    const RwV3d backhand = {SPOT.x - 3.0f, 0.8f, SPOT.z};
    struct Case
    {
        int32_t m_Steps;
        const RwV3d* m_Ball;
        bool m_Placed;
    };
    // A run of about 2.2 m at 1.25 x the run speed before a contact 0.6 s
    // into the stroke: the stroke's speed 0.8 to 1.25 fits some 44 to 69
    // steps.
    const Case cases[] = {{0, &ball, false},  {30, &ball, false},  {50, &ball, true},     {60, &ball, true},
                          {80, &ball, false}, {200, &ball, false}, {60, &backhand, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Steps);
        float heading = 0.0f;
        RwV3d destination = {};
        float distance = 0.0f;
        float scale = 0.0f;
        float offset = -1.0f;
        const bool placed = player->PlaceRunningShot(&candidate, c.m_Steps, c.m_Ball, &heading, &destination,
                                                     &distance, &scale, &offset);
        EXPECT_EQ(placed, c.m_Placed) << scale;
        if (!placed)
            continue;
        EXPECT_GE(scale, run->m_MinSpeed);
        EXPECT_LE(scale, run->m_MaxSpeed);
        EXPECT_EQ(offset, 0.0f);
        EXPECT_NEAR(distance, std::hypot(destination.x - SPOT.x, destination.z - SPOT.z), 1e-5f);
    }

    // The fit along the root path needs a spline, a length and a time.
    float offset = 0.0f;
    float scale = 0.0f;
    float heading = 0.0f;
    const RwV3d o = {-1.4f, 0.0f, 0.46f};
    const RwV3d toBall = {1.2f, 0.0f, 0.0f};
    EXPECT_FALSE(player->FitRunningShotAlongPath(run, 0, &offset, &scale, &heading, &o, &toBall));
    RpSpline* spline = run->m_Spline;
    run->m_Spline = nullptr;
    EXPECT_FALSE(player->FitRunningShotAlongPath(run, 40, &offset, &scale, &heading, &o, &toBall));
    run->m_Spline = spline;
    const float duration = run->m_Duration;
    run->m_Duration = 0.0f;
    EXPECT_FALSE(player->FitRunningShotAlongPath(run, 40, &offset, &scale, &heading, &o, &toBall));
    run->m_Duration = duration;
    EXPECT_FALSE(player->FitRunningShotAlongPath(nullptr, 40, &offset, &scale, &heading, &o, &toBall));
}

// Strokes by height at four points around a computer player: the low ones
// in front (category 2), the middle ones to the right (1), the high
// forehand to the left (3) and the smash behind (0).
TEST_F(PlayerShotsTest, TheComputerTakesCategoriesOneThreeZeroTwo)
{
    const struct
    {
        std::vector<const char*> m_Dropped;
        int32_t m_Category;
    } cases[] = {
        {{}, 1},
        {{"316 - forehand mid", "325 - volley forehand mid"}, 3},
        {{"316 - forehand mid", "325 - volley forehand mid", "317 - forehand high"}, 0},
        {{"316 - forehand mid", "325 - volley forehand mid", "317 - forehand high", "251 - Smash"}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Category);
        FreePlayerSequenceMaps();
        for (const char* name : StrokeNames())
            m_File.m_Sequences[static_cast<size_t>(RecordIndex(name))]->m_Kind = 2;
        KeepOnly({"315 - forehand low", "253 - body shot low", "316 - forehand mid",
                  "325 - volley forehand mid", "317 - forehand high", "251 - Smash"});
        for (const char* name : c.m_Dropped)
            DropStrokes({name});
        auto player = Searcher(true);
        const RwV3d points[4] = {{SPOT.x, 0.35f, SPOT.z - 3.0f},
                                 {SPOT.x + 3.0f, 1.3f, SPOT.z},
                                 {SPOT.x - 3.0f, 2.1f, SPOT.z},
                                 {SPOT.x, 2.9f, SPOT.z + 3.0f}};
        SetFlight(FAR_STEPS + 40,
                  [&](int32_t i) {
                      return i < FAR_STEPS ? RwV3d{0.0f, 1.0f, -8.0f} : points[(i - FAR_STEPS) / 10];
                  });
        ASSERT_NE(Search(*player), 0);
        const int32_t chosen = player->SelectShotSequence(nullptr);
        const CShotCandidate* expected = GetTiedShots(0, c.m_Category);
        ASSERT_GT(player->m_CandidateCount[c.m_Category], 0);
        EXPECT_NE(chosen, NUM_SEQUENCES);
        bool amongTied = false;
        for (int32_t n = 0; n < player->m_CandidateCount[c.m_Category]; ++n)
            amongTied = amongTied || expected[n].m_Sequence == chosen;
        EXPECT_TRUE(amongTied) << CPlayer::GetSequenceName(chosen);
        EXPECT_TRUE(player->bShotSelected);
        for (int32_t category = 0; category < SHOT_CATEGORIES; ++category)
            EXPECT_EQ(GetChosenShot(0, category), nullptr);
    }
}

TEST_F(PlayerShotsTest, AHumanTakesCategoriesTwoOneZero)
{
    // A ball across the racket of the forehand mid, the forehand volley and
    // the body shot at 1.1 m.
    const struct
    {
        std::vector<const char*> m_Kept;
        int32_t m_Expected;
    } cases[] = {
        {{"316 - forehand mid", "325 - volley forehand mid", "253 - body shot low"}, seqFOREMID},
        {{"325 - volley forehand mid", "253 - body shot low"}, seqBODYLOW},
        {{"325 - volley forehand mid"}, seqFOREVOLLEYMID},
        {{}, NUM_SEQUENCES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Expected);
        FreePlayerSequenceMaps();
        for (const char* name : StrokeNames())
        {
            bool kept = false;
            for (const char* k : c.m_Kept)
                kept = kept || std::string(k) == name;
            m_File.m_Sequences[static_cast<size_t>(RecordIndex(name))]->m_Kind = kept ? 2 : 0;
        }
        auto player = Searcher(false);
        SetFlight(FAR_STEPS + 60,
                  [](int32_t i)
                  {
                      if (i < FAR_STEPS)
                          return RwV3d{0.0f, 1.0f, -8.0f};
                      const float x = -1.5f + 0.05f * static_cast<float>(i - FAR_STEPS);
                      return RwV3d{SPOT.x + x, 1.0f, SPOT.z - 0.46f};
                  });
        Search(*player);
        EXPECT_EQ(player->SelectShotSequence(nullptr), c.m_Expected);
        EXPECT_EQ(player->bShotSelected, c.m_Expected != NUM_SEQUENCES);
    }
}

TEST_F(PlayerShotsTest, TheChosenStrokeBecomesThePlanUnlessTheDoublesPartnerGoes)
{
    KeepOnly({"316 - forehand mid"});
    auto player = Searcher(true, 0);
    auto partner = MakePlayer(1);
    MakeDoublesTeam(player.get(), partner.get());
    m_Ball.m_TimeSinceLaunch = 0.5f;
    FlightTo({1.0f, 1.1f, 8.0f});
    ASSERT_EQ(Search(*player), 1);
    const CShotCandidate chosen = *GetChosenShot(0, 2);

    partner->bShotSelected = true;
    EXPECT_EQ(player->SelectShotSequence(nullptr), NUM_SEQUENCES);
    EXPECT_FALSE(player->bShotSelected);
    EXPECT_NE(GetChosenShot(0, 2), nullptr);

    // A candidate given is planned, but left to the partner.
    CShotCandidate given = chosen;
    EXPECT_EQ(player->SelectShotSequence(&given), NUM_SEQUENCES);
    EXPECT_TRUE(player->bShotSelected);
    EXPECT_EQ(player->m_ShotSeq, seqFOREMID);

    partner->bShotSelected = false;
    player->bShotSelected = false;
    player->bBackSwinging = true;
    EXPECT_EQ(player->SelectShotSequence(&given), seqFOREMID);
    EXPECT_EQ(player->m_AI_Time, chosen.m_SpareTime);
    EXPECT_EQ(player->m_AI_Destination.x, chosen.m_Destination.x);
    EXPECT_EQ(player->ShotAngle, 180.0f);
    EXPECT_EQ(player->ShotSpeed, 1.0f);
    EXPECT_FALSE(player->bBackSwinging);
    EXPECT_FLOAT_EQ(player->m_BackswingTime, 0.2f);
    EXPECT_FLOAT_EQ(player->m_TimeToContact, static_cast<float>(chosen.m_FlightStep) / 60.0f - 0.5f);
    EXPECT_EQ(GetLastShotContactPoint().z, chosen.m_ContactPoint.z);

    player->bNotAttemptingBall = true;
    EXPECT_EQ(player->SelectShotSequence(&given), NUM_SEQUENCES);
}

TEST_F(PlayerShotsTest, TheLastDitchStrokeHasItsLimits)
{
    // The ball comes straight down the court toward the spot at 1.0 m,
    // reaching its depth (less 0.1 m) at the given step.
    const struct
    {
        const char* m_Name;
        bool m_Computer;
        float m_Across; // the ball's x from the player's
        int32_t m_Arrives;
        bool m_InPlay;
        bool m_Found;
        bool m_Running;
    } cases[] = {
        {"near and soon", true, 0.6f, 30, true, true, false},
        {"too late", true, 0.6f, 100, true, false, false},
        {"too far across for a human", false, 3.5f, 30, true, false, false},
        {"too far across, run to", true, 3.5f, 90, true, true, true},
        {"out of play", true, 0.6f, 30, false, false, false},
        {"going away", true, 0.6f, -1, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto player = Searcher(c.m_Computer);
        player->m_SearchStartPos = SPOT;
        m_Ball.m_InPlay = c.m_InPlay;
        const float x = SPOT.x + c.m_Across;
        if (c.m_Arrives < 0)
            SetFlight(200, [&](int32_t i) { return RwV3d{x, 1.0f, 5.0f - 0.1f * static_cast<float>(i)}; });
        else
            SetFlight(200,
                      [&](int32_t i) {
                          return RwV3d{x, 1.0f, SPOT.z - 0.1f - 0.1f * static_cast<float>(c.m_Arrives - i)};
                      });
        EXPECT_EQ(player->FindLastDitchShot(1, 0), c.m_Found);
        if (!c.m_Found)
        {
            EXPECT_FALSE(player->bShotSelected);
            continue;
        }
        EXPECT_TRUE(player->bShotSelected);
        EXPECT_TRUE(player->bMoving);
        if (c.m_Running)
        {
            // A stroke to run to: the plan only.
            EXPECT_NE(player->m_State, stateHITTING);
            EXPECT_GT(player->m_AI_Time, 0.0f);
            EXPECT_GT(player->m_AI_Destination.x, 2.0f);
            continue;
        }
        EXPECT_EQ(player->m_State, stateHITTING);
        EXPECT_EQ(player->m_AI_Time, 0.0f);
        EXPECT_EQ(player->m_Seq, player->m_ShotSeq);
        EXPECT_GT(player->m_SlideTime, 0.0f);
    }
}

TEST_F(PlayerShotsTest, AHumansMissIsShownByHowFarTheBallPasses)
{
    const struct
    {
        float m_Passes; // the ball's x at the player's depth, from the player's (end 0)
        int32_t m_Sequence;
        float m_Turn;
        float m_Speed;
    } cases[] = {
        {-9.0f, seqSTUMBLELEFT, 90.0f, 1.0f},   {-6.0f, seqBACKHANDDIVE, 90.0f, 1.0f},
        {-1.0f, seqDOUBLEBACKHIGH, 0.0f, 3.0f}, {2.0f, seqFOREHIGH, 0.0f, 3.0f},
        {6.0f, seqFOREHANDDIVE, -90.0f, 1.0f},  {9.0f, seqSTUMBLERIGHT, -90.0f, 1.0f},
    };
    for (const int32_t end : {0, 1})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Passes);
            auto player = Searcher(false);
            player->SetCourtEnd(end);
            const float z = end == 0 ? SPOT.z : -SPOT.z;
            player->SetPosition(0.0f, 0.0f, z);
            m_Ball.m_TargetEnd = end;
            const float across = end == 0 ? c.m_Passes : -c.m_Passes;
            m_Ball.m_Position = {0.0f, 1.0f, 0.0f};
            m_Ball.m_Velocity = {across, 0.0f, z};
            player->bShotSelected = true;
            player->bHitTheBallPressed = true;
            player->MissTheBall();
            EXPECT_EQ(player->m_Seq, c.m_Sequence);
            EXPECT_EQ(player->m_State, stateSHOT);
            EXPECT_EQ(player->m_TargetRotation, WrapHeading(player->GetForwardAngle() + c.m_Turn));
            const CSequenceData* record = Record(c.m_Sequence);
            const float scale = record ? record->m_TimeScale : 1.0f;
            EXPECT_FLOAT_EQ(player->m_Channels[player->GetCurrentChannel()].m_Speed, c.m_Speed * scale);
            EXPECT_FALSE(player->bShotSelected);
            EXPECT_FALSE(player->bHitTheBallPressed);
        }
    }
    // Not for a computer player, nor for a ball going to the other half.
    auto computer = Searcher(true);
    m_Ball.m_TargetEnd = 0;
    computer->MissTheBall();
    EXPECT_NE(computer->m_State, stateSHOT);
    auto human = Searcher(false);
    m_Ball.m_TargetEnd = 1;
    human->MissTheBall();
    EXPECT_NE(human->m_State, stateSHOT);
}

} // namespace
