// The computer player's decisions: the reaction wait, doubles partners
// sharing the ball, the net player and the serve, the fallbacks when no
// stroke fits, a human's automatic stroke and default aim, and keeping
// clear of the partner, the officials and the obstacles.
#include "player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/rt/rt.h"

#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"
#include "player/shot_candidate.h"
#include "tests/player/exchange_fixture.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
constexpr float SIN14 = 0.2419219f;
constexpr float COS14 = 0.9702957f;

float Horizontal(const RwV3d& a, const RwV3d& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class PlayerAiTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        LoadPlayerSequenceData();
        m_Ball.m_InPlay = true;
        m_Ball.m_LineCall = LINE_CALL_IN;
        m_Ball.m_TargetEnd = 0;
    }

    void TearDown() override
    {
        gc_Court.m_NumCollisionCylinders = 0;
        gc_GameState.SetShotsPlayed(0);
        CPlayerFigureTest::TearDown();
    }

    // A player at end 0 at `at`, in a rally, with the ball.
    std::unique_ptr<CPlayer> Player(int32_t index, bool computer, const RwV3d& at)
    {
        auto player = MakePlayer(index);
        player->SetComputerControlled(computer);
        player->SetCourtEnd(0);
        player->SetPosition(at);
        player->m_Mode = modeRALLY;
        player->SetActiveBall(&m_Ball);
        return player;
    }

    // The ball flies along +z through (x, 1, z).
    void BallLine(float x, float z)
    {
        m_Ball.m_Position = {x, 1.0f, z};
        m_Ball.m_Velocity = {0.0f, 0.0f, 10.0f};
    }

    CBall m_Ball{false, false};
};

// After a serve the receiver waits out its reaction time before it searches:
// 0.2 s at level 1, 0.1 s at level 2, none at level 3.
using PlayerReactionTest = CExchangeTest;

TEST_F(PlayerReactionTest, TheReceiverWaitsByTheDifficultyLevel)
{
    const struct
    {
        int32_t m_Level;
        int32_t m_Frames;
    } cases[] = {{1, 12}, {2, 6}, {3, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Level);
        StartMatch(c.m_Level);
        CBall& ball = MatchBall();
        ASSERT_TRUE(RunUntil([&] { return ball.m_InPlay && ball.m_LaunchKind == LAUNCH_KIND_SERVE; }, 300));
        int32_t frames = 0;
        while (!Receiver().bSearchingForShot && !Receiver().bShotSelected && frames < 60)
        {
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, c.m_Frames, 1);
        EndMatch();
    }
}

// In doubles a player leaves a rally ball to its partner unless it is its:
// the one nearer the net always plays beside a computer partner, the deeper
// one only for a ball past its partner or 2 m or more from it; beside a
// human the computer plays a ball within 1.5 m that passes the human more
// than 2.5 m away, or one the human is 3.5 m or more from and it within
// 3.5 m.
TEST_F(PlayerAiTest, DoublesPartnersShareTheBall)
{
    const struct
    {
        const char* m_Case;
        RwV3d m_Player;
        RwV3d m_Partner;
        bool m_HumanPartner;
        float m_BallX; // the ball's line, along +z
        float m_BallZ;
        int32_t m_Kind;
        bool m_Plans;
    } cases[] = {
        {"deeper, the ball passes the partner 1 m away", {0, 0, 12}, {1, 0, 6}, false, 2.0f, -5.0f, 0, false},
        {"deeper, the ball passes the partner 2.5 m away",
         {0, 0, 12},
         {1, 0, 6},
         false,
         3.5f,
         -5.0f,
         0,
         true},
        {"deeper, the ball has passed the partner", {0, 0, 12}, {1, 0, 6}, false, 1.0f, 8.0f, 0, true},
        {"deeper, but a serve is every player's", {0, 0, 12}, {1, 0, 6}, false, 1.0f, -5.0f, 2, true},
        {"nearer the net beside a computer", {1, 0, 6}, {0, 0, 12}, false, 8.0f, -5.0f, 0, true},
        {"beside a human, near it and far from the human",
         {1, 0, 6},
         {-2, 0, 12},
         true,
         1.5f,
         -5.0f,
         0,
         true},
        {"beside a human, the human is far off", {1, 0, 6}, {-4, 0, 12}, true, 4.0f, -5.0f, 0, true},
        {"beside a human who is near the ball", {1, 0, 6}, {-1, 0, 12}, true, 0.5f, -5.0f, 0, false},
        {"beside a human, both far from the ball", {1, 0, 6}, {-4, 0, 12}, true, 5.0f, -5.0f, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Case);
        auto player = Player(0, true, c.m_Player);
        auto partner = Player(1, !c.m_HumanPartner, c.m_Partner);
        MakeDoublesTeam(player.get(), partner.get());
        BallLine(c.m_BallX, c.m_BallZ);
        m_Ball.m_LaunchKind = c.m_Kind;
        player->AIPlanForIncomingBall();
        EXPECT_EQ(player->bSearchingForShot || player->bShotSelected, c.m_Plans);
        gc_GameState.ClearTeams();
    }
}

// A ball that is not coming clears the plan; a computer doubles player then
// walks to its strategy position while the ball flies to the other half.
TEST_F(PlayerAiTest, ABallGoingAwayClearsThePlanAndPlacesADoublesPlayer)
{
    auto player = Player(0, true, {2, 0, 10});
    auto partner = Player(1, true, {-2, 0, 10});
    MakeDoublesTeam(player.get(), partner.get());
    m_Ball.m_TargetEnd = 1;
    player->bShotSelected = true;
    player->bSearchingForShot = true;
    player->bMoving = true;
    player->bHitTheBallPressed = true;
    player->m_SwingTime = 0.4f;
    player->bDoneCalculation = false;
    player->AIPlanForIncomingBall();
    EXPECT_FALSE(player->bShotSelected || player->bSearchingForShot || player->bMoving ||
                 player->bHitTheBallPressed);
    EXPECT_EQ(player->m_SwingTime, 0.0f);
    EXPECT_TRUE(player->bDoneCalculation);
    EXPECT_GT(player->m_AI_Destination.z, 0.0f);
    EXPECT_EQ(player->m_AI_Destination.y, 0.0f);

    // Out of play: the plan clears, nobody walks.
    m_Ball.m_InPlay = false;
    partner->bDoneCalculation = false;
    partner->bShotSelected = true;
    partner->AIPlanForIncomingBall();
    EXPECT_FALSE(partner->bShotSelected);
    EXPECT_FALSE(partner->bDoneCalculation);
}

// A computer net player does not answer the serve in doubles; once a shot
// has been played it does.
TEST_F(PlayerAiTest, TheNetPlayerLeavesTheServe)
{
    auto player = Player(0, true, {2, 0, 6});
    auto partner = Player(1, true, {-2, 0, 12});
    MakeDoublesTeam(player.get(), partner.get());
    player->bNetPlayer = true;
    player->bShotSelected = true;
    player->m_AI_Destination = {1.0f, 0.0f, 5.0f};
    player->m_AI_Time = 0.5f;
    player->m_Mode = modeREADYTORECEIVE;
    EXPECT_FALSE(player->CalculateReturnPosition(0.0001f));
    EXPECT_EQ(player->m_Mode, modeREADYTORECEIVE);

    gc_GameState.SetShotsPlayed(1);
    EXPECT_TRUE(player->CalculateReturnPosition(0.0001f));
    EXPECT_EQ(player->m_Mode, modeRALLY);
    EXPECT_TRUE(player->bDoneCalculation);
    EXPECT_EQ(player->m_AI_Time, 0.5f);
    EXPECT_FLOAT_EQ(player->m_AI_Destination.z, 5.0f);
}

// Without a stroke: a human only fails; a computer in singles, or the deeper
// doubles player whose partner has given up, runs beside the ball's line and
// gives up itself; one with a partner still playing just fails.
TEST_F(PlayerAiTest, WithoutAStrokeThePlayerFallsBack)
{
    const struct
    {
        const char* m_Case;
        bool m_Computer;
        bool m_Doubles;
        bool m_PartnerGivesUp;
        float m_BallX;
        bool m_Runs;
        float m_RunX;
    } cases[] = {
        {"a human", false, false, false, 3.0f, false, 0.0f},
        {"a computer in singles, the ball to its left", true, false, false, 3.0f, true, 1.5f},
        {"a computer in singles, the ball to its right", true, false, false, -3.0f, true, -1.5f},
        {"the deeper partner of one who gave up", true, true, true, 3.0f, true, 1.5f},
        {"the deeper partner of one still playing", true, true, false, 3.0f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Case);
        auto player = Player(0, c.m_Computer, {0, 0, 12});
        auto partner = Player(1, true, {1, 0, 6});
        if (c.m_Doubles)
            MakeDoublesTeam(player.get(), partner.get());
        partner->bNotAttemptingBall = c.m_PartnerGivesUp;
        // No flight: no candidate and no last-ditch stroke.
        CBall::ClearFlightTable();
        BallLine(c.m_BallX, -5.0f);
        player->bDoneCalculation = false;
        EXPECT_FALSE(player->CalculateReturnPosition(0.0001f));
        EXPECT_EQ(player->bDoneCalculation, c.m_Runs);
        EXPECT_EQ(player->bNotAttemptingBall, c.m_Runs);
        if (c.m_Runs)
        {
            EXPECT_FLOAT_EQ(player->m_AI_Destination.x, c.m_RunX);
            EXPECT_FLOAT_EQ(player->m_AI_Destination.z, 12.0f);
        }
        // Once given up, nothing more.
        player->bDoneCalculation = false;
        player->bNotAttemptingBall = true;
        EXPECT_FALSE(player->CalculateReturnPosition(0.0001f));
        EXPECT_FALSE(player->bDoneCalculation);
        gc_GameState.ClearTeams();
    }
}

// A human's default aim: 9 to 9.5 m beyond the net, turned to 14 degrees to
// its right of the contact when the straight aim is wider, then held inside
// x +-4 and 11 m.
TEST_F(PlayerAiTest, AHumansDefaultAimStaysWithin14Degrees)
{
    const struct
    {
        int32_t m_End;
        RwV3d m_Contact;
        bool m_Turned;
        float m_MaxX; // the x clamp's bound hit, or 0
    } cases[] = {
        {0, {0.0f, 1.0f, 10.0f}, false, 0.0f},  {0, {-6.0f, 1.0f, 10.0f}, true, 0.0f},
        {0, {6.0f, 1.0f, 10.0f}, true, 4.0f},   {1, {6.0f, 1.0f, -10.0f}, true, 0.0f},
        {1, {-8.0f, 1.0f, -4.0f}, true, -4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "end " << c.m_End << " contact x " << c.m_Contact.x);
        auto player = Player(0, false, {c.m_Contact.x, 0.0f, c.m_Contact.z});
        player->SetCourtEnd(c.m_End);
        CShotCandidate candidate;
        candidate.m_Sequence = seqFOREMID;
        candidate.m_Destination = {c.m_Contact.x, 0.0f, c.m_Contact.z + 3.0f};
        candidate.m_ContactPoint = c.m_Contact;
        candidate.m_SpareTime = 0.5f;
        ASSERT_EQ(player->SelectShotSequence(&candidate), seqFOREMID);
        rt::SeedRand(5);
        const float depth = 9.0f + static_cast<float>(rt::Rand() % 500) / 1000.0f;
        rt::SeedRand(5);
        ASSERT_TRUE(player->CalculateReturnPosition(0.0001f));
        EXPECT_TRUE(player->bDoneCalculation) << "the stroke's spot is 3 m away";
        const float end = c.m_End == 1 ? -1.0f : 1.0f;
        RwV3d want = {0.0f, 0.0f, -end * depth};
        if (c.m_Turned)
        {
            const RwV3d v = {want.x - c.m_Contact.x, want.y - c.m_Contact.y, want.z - c.m_Contact.z};
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            want.x = c.m_Contact.x + end * length * SIN14;
            want.z = std::fmax(-11.0f, std::fmin(11.0f, c.m_Contact.z - end * length * COS14));
        }
        if (c.m_MaxX != 0.0f)
            want.x = c.m_MaxX;
        EXPECT_NEAR(player->m_AimTarget.x, want.x, 1e-4f);
        EXPECT_NEAR(player->m_AimTarget.z, want.z, 1e-4f);
        EXPECT_LE(std::fabs(player->m_AimTarget.x), 4.0f);
    }
}

// A human's automatic stroke: once the search is done the best tied
// candidate that may start is planned with the ball's path lifted to it; a
// candidate due too soon waits for a later search; a human who pressed with
// no candidate misses.
TEST_F(PlayerAiTest, AHumansStrokeIsChosenWhenItMayStart)
{
    DropStrokes({"315 - forehand low", "317 - forehand high", "321 - double backhand low",
                 "323 - double backhand high", "325 - volley forehand mid", "328 - volley backhand mid",
                 "251 - Smash", "253 - body shot low", "205 - top fore low run", "344 - forehand dive",
                 "344 - backhand dive"});
    const auto forehand =
        std::ranges::find_if(PLAYER_RECORDS, [](const CPlayerRecord& record)
                             { return std::string(record.m_Name) == "316 - forehand mid"; });
    ASSERT_NE(forehand, PLAYER_RECORDS.end());
    const RwV3d racket = StrokeRacketPoint(forehand->m_Pose);
    const RwV3d spot = {0.0f, 0.0f, 10.0f};
    // At end 0 the offset turns with the player.
    const RwV3d meet = {spot.x - racket.x, racket.y, spot.z - racket.z};
    const struct
    {
        int32_t m_Arrives; // flight step
        bool m_Planned;
    } cases[] = {{100, true}, {36, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Arrives);
        auto player = Player(0, false, spot);
        player->SetCurrentRotation(180.0f);
        ASSERT_TRUE(player->bAssisted);
        // The ball's line passes on the forehand side.
        BallLine(spot.x + 1.0f, 0.0f);
        m_Ball.m_Velocity = {};
        // The ball passes the racket at one step only.
        SetFlight(c.m_Arrives + 20,
                  [&](int32_t i)
                  {
                      if (i == c.m_Arrives)
                          return meet;
                      return i < c.m_Arrives ? RwV3d{0.0f, 1.0f, -8.0f} : RwV3d{meet.x, meet.y, 16.0f};
                  });
        for (int32_t call = 0; call < 8; ++call)
        {
            player->AIPlanForIncomingBall();
            if (!player->bSearchingForShot)
                break;
        }
        EXPECT_FALSE(player->bSearchingForShot) << "the search is done";
        EXPECT_EQ(player->bShotSelected, c.m_Planned);
        if (!c.m_Planned)
            continue;
        EXPECT_EQ(player->m_ShotSeq, seqFOREMID);
        EXPECT_EQ(player->m_Mode, modeRALLY);
        EXPECT_FLOAT_EQ(player->m_AI_StartDelay, 0.0001f);
        EXPECT_LT(player->m_AimTarget.z, -8.9f);
    }

    // A press with nothing in reach: a visible miss.
    auto player = Player(0, false, spot);
    SetFlight(120, [](int32_t) { return RwV3d{5.0f, 1.0f, 8.0f}; });
    player->bHitTheBallPressed = true;
    for (int32_t call = 0; call < 8; ++call)
        player->AIPlanForIncomingBall();
    EXPECT_EQ(player->m_State, stateSHOT);
    EXPECT_FALSE(player->bHitTheBallPressed);
}

// Partners closer than 0.9 m are put 0.9 m apart (from coincident points
// along x, away from the centre line); a partner in a rally is moved a
// further 0.05 m.
TEST_F(PlayerAiTest, PartnersAreKeptApart)
{
    const struct
    {
        RwV3d m_Player;
        RwV3d m_Partner;
        bool m_PartnerInRally;
        RwV3d m_Want;
        float m_Apart;
    } cases[] = {
        {{1.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 10.5f}, false, {1.0f, 0.0f, 9.6f}, 0.9f},
        {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, false, {0.9f, 0.0f, 10.0f}, 0.9f},
        {{-2.0f, 0.0f, 10.0f}, {-2.0f, 0.0f, 10.0f}, false, {-2.9f, 0.0f, 10.0f}, 0.9f},
        {{1.0f, 0.0f, 10.0f}, {1.4f, 0.0f, 10.0f}, true, {0.5f, 0.0f, 10.0f}, 0.95f},
        {{1.0f, 0.0f, 10.0f}, {2.5f, 0.0f, 10.0f}, false, {1.0f, 0.0f, 10.0f}, 1.5f},
    };
    for (const auto& c : cases)
    {
        auto player = Player(0, true, c.m_Player);
        auto partner = Player(1, true, c.m_Partner);
        MakeDoublesTeam(player.get(), partner.get());
        player->m_Mode = modeIDLE;
        partner->m_Mode = c.m_PartnerInRally ? modeRALLY : modeIDLE;
        player->KeepClear();
        EXPECT_NEAR(player->m_Position.x, c.m_Want.x, 1e-5f);
        EXPECT_NEAR(player->m_Position.z, c.m_Want.z, 1e-5f);
        EXPECT_NEAR(Horizontal(player->m_Position, partner->m_Position), c.m_Apart, 1e-5f);
        gc_GameState.ClearTeams();
    }
}

// Within two frames of the teams' update both partners have kept clear.
TEST_F(PlayerAiTest, TheTeamSeparatesPartnersWithinTwoFrames)
{
    auto player = Player(0, true, {1.0f, 0.0f, 10.0f});
    auto partner = Player(1, true, {1.3f, 0.0f, 10.2f});
    MakeDoublesTeam(player.get(), partner.get());
    for (CPlayer* p : {player.get(), partner.get()})
    {
        p->m_Mode = modeIDLE;
        p->SetActiveBall(nullptr);
    }
    for (int32_t frame = 0; frame < 2; ++frame)
        gc_GameState.GetTeam(0)->Update(1.0f / 60.0f);
    EXPECT_NEAR(Horizontal(player->m_Position, partner->m_Position), 0.9f, 1e-4f);
}

// Line judges count beyond 14 m and ball boys within 2.5 m of the net, on
// the player's half; the obstacles of the playing area count inside it, the
// others outside, the last listed first.
TEST_F(PlayerAiTest, OfficialsAndObstaclesPushThePlayerOut)
{
    gc_Court.m_LineJudges[0] = std::make_unique<CLineJudge>();
    gc_Court.m_LineJudges[0]->SetPosition(8.0f, 0.0f, 15.0f);
    gc_Court.m_LineJudges[1] = std::make_unique<CLineJudge>();
    gc_Court.m_LineJudges[1]->SetPosition(-8.0f, 0.0f, -15.0f);
    gc_Court.m_BallBoys[0] = std::make_unique<CBallBoy>();
    gc_Court.m_BallBoys[0]->SetPosition(6.0f, 0.0f, 0.0f);
    gc_Court.m_BallBoys[1] = std::make_unique<CBallBoy>();
    gc_Court.m_BallBoys[1]->SetPosition(-6.0f, 0.0f, -0.4f);
    gc_Court.m_NumBallBoys = 2;
    // Radius, height, centre x, base, centre z, top, inside flag.
    gc_Court.m_NumCollisionCylinders = 3;
    gc_Court.m_CollisionCylinders[0] = {0.3f, 2.0f, 3.0f, 0.0f, 3.0f, 2.0f, 1.0f};
    gc_Court.m_CollisionCylinders[1] = {0.3f, 2.0f, 3.3f, 0.0f, 3.0f, 2.0f, 1.0f};
    gc_Court.m_CollisionCylinders[2] = {0.3f, 2.0f, 9.0f, 0.0f, 3.0f, 2.0f, 0.0f};
    const struct
    {
        const char* m_Case;
        RwV3d m_At;
        RwV3d m_Want;
    } cases[] = {
        {"beside a line judge beyond 14 m", {8.0f, 0.0f, 15.4f}, {8.0f, 0.0f, 16.0f}},
        {"beside a ball boy on the other half", {-6.0f, 0.0f, 0.3f}, {-6.0f, 0.0f, 0.3f}},
        {"before 14 m", {8.0f, 0.0f, 14.0f}, {8.0f, 0.0f, 14.0f}},
        {"beside a ball boy at the net", {6.0f, 0.0f, 0.5f}, {6.0f, 0.0f, 1.0f}},
        {"in the last obstacle inside", {3.6f, 0.0f, 3.0f}, {4.3f, 0.0f, 3.0f}},
        {"in an obstacle outside", {9.0f, 0.0f, 3.6f}, {9.0f, 0.0f, 3.8f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Case);
        auto player = Player(0, true, c.m_At);
        player->KeepClear();
        EXPECT_NEAR(player->m_Position.x, c.m_Want.x, 1e-5f);
        EXPECT_NEAR(player->m_Position.z, c.m_Want.z, 1e-5f);
    }
}

} // namespace
