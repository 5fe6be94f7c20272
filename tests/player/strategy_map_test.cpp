// The strategy map and the computer's serve target: the scale by level and
// rally, the serve box and its narrowing, return targets and their limits,
// the lob against a net player, where a player walks and how far.
#include "player/strategy_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player.h"
#include "tests/player/exchange_fixture.h"
#include "tests/player/player_fixture.h"

using namespace playertest;

namespace
{
class StrategyMapTest : public CPlayerFigureTest
{
protected:
    void SetUp() override
    {
        CPlayerFigureTest::SetUp();
        gc_GameState.AddBall(&MatchBall());
        MatchBall().m_ShotIndex = 0;
    }
    void TearDown() override
    {
        gc_GameState.SetAIDifficultyLevel(0, false);
        MatchBall().m_ShotIndex = 0;
        CPlayerFigureTest::TearDown();
    }

    // Players without a model in one or two teams, as a match has them:
    // team 0 at end 0, team 1 at end 1.
    void Teams(bool singles)
    {
        gc_GameState.ClearTeams();
        gc_GameState.SetGameMode(2);
        const int32_t count = singles ? 2 : 4;
        for (int32_t i = 0; i < count; ++i)
        {
            m_Players[i] = std::make_unique<CPlayer>(nullptr, i, nullptr, nullptr);
            m_Players[i]->SetComputerControlled(true);
            gc_GameState.SetTeamPlayer(singles ? i : i / 2, m_Players[i].get());
        }
        gc_GameState.SetFirstServer(0);
        gc_GameState.NewMatch(singles);
        gc_GameState.GetTeam(0)->SetCourtEnd(0);
        gc_GameState.GetTeam(1)->SetCourtEnd(1);
        for (int32_t i = 0; i < count; ++i)
            m_Players[i]->bDoneCalculation = false;
    }

    std::unique_ptr<CPlayer> m_Players[4];
};

TEST_F(StrategyMapTest, TheScaleGrowsWithTheRallyByLevelAndProgress)
{
    CStrategyMap map;
    EXPECT_EQ(map.m_ActiveDifficultyScale, 0.0f);
    EXPECT_EQ(map.m_LastFormation, -1);
    EXPECT_EQ(map.m_LastCentreX, 0.0f);
    const struct
    {
        int32_t m_AILevel;
        int32_t m_Level; // DIFFICULTYLEVEL: progress (level - 1) / 3
        int32_t m_Shots;
        float m_Scale;
    } cases[] = {
        {1, 1, 0, 1.0f},
        {1, 1, 20, 1.125f},
        {1, 1, 40, 1.25f},
        {1, 1, 80, 1.25f},
        {2, 1, 0, 1.25f},
        {2, 1, 32, 1.65f},
        {2, 1, 60, 1.65f},
        {3, 1, 0, 1.5f},
        {3, 1, 40, 2.0f},
        {3, 1, 90, 2.0f},
        {0, 1, 8, 1.35f},
        {1, 2, 0, 1.0f + 0.5f / 3.0f},
        {3, 3, 0, 1.5f + 1.0f / 3.0f},
        {3, 3, 20, 2.0f},
    };
    for (const auto& c : cases)
    {
        gc_GameState.SetAIDifficultyLevel(c.m_AILevel, false);
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        MatchBall().m_ShotIndex = c.m_Shots;
        map.UpdateDifficultyScale();
        EXPECT_FLOAT_EQ(map.m_ActiveDifficultyScale, c.m_Scale) << c.m_AILevel << " " << c.m_Shots;
    }
}

TEST_F(StrategyMapTest, TheServeBoxIsNarrowedByLevelAndTheReceiversPlace)
{
    Teams(true);
    CPlayerProfile profile;
    profile.m_Serve = 1.25f; // at level 3: v = 1.0, x 0 to 3, z 3.4 to 5.3
    CPlayer server(nullptr, 0, nullptr, &profile);
    const struct
    {
        int32_t m_Level;
        float m_ReceiverX;
        float m_Narrowed;    // the share of serves inside the narrowed part
        float m_Low, m_High; // the narrowed part of x
    } cases[] = {
        // Near the centre line: toward it; else out toward the far end.
        {3, 0.5f, 0.5f + 0.5f * 0.2f, 0.0f, 0.6f},
        {3, -3.0f, 0.5f + 0.5f * 0.2f, 2.4f, 3.0f},
        {0, 0.5f, 1.0f, -0.15f, 0.7f * 3.15f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Level);
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        m_Players[1]->SetPosition(c.m_ReceiverX, 0.0f, -13.0f);
        rt::SeedRand(5);
        constexpr int32_t SERVES = 1000;
        int32_t inside = 0;
        for (int32_t n = 0; n < SERVES; ++n)
        {
            float target[2] = {};
            ChooseAIServeTarget(target, &server, gc_GameState.GetTeam(1));
            const float v = c.m_Level == 3 ? 1.0f : 1.0f - 0.15f;
            EXPECT_GE(target[0], v - 1.0f - 1e-5f);
            EXPECT_LT(target[0], 4.0f - v);
            EXPECT_GE(target[1], v + 2.4f - 1e-5f);
            EXPECT_LT(target[1], 6.3f - v);
            if (target[0] >= c.m_Low - 1e-5f && target[0] < c.m_High)
                ++inside;
        }
        EXPECT_NEAR(static_cast<float>(inside) / SERVES, c.m_Narrowed, 0.04f);
    }
    EXPECT_NE(m_Trace.Take().find("AI Serves to ("), std::string::npos);

    // Without a receiving side the box is served as to a receiver in the
    // middle.
    float target[2] = {-9.0f, -9.0f};
    ChooseAIServeTarget(target, nullptr, nullptr);
    EXPECT_GE(target[1], 2.4f);
}

TEST_F(StrategyMapTest, ANetPlayerIsLobbedByTheScalesChance)
{
    Teams(true);
    CPlayer& player = *m_Players[0];
    player.SetPosition(1.0f, 0.0f, 12.0f);
    m_Players[1]->SetPosition(0.5f, 0.0f, -2.0f); // at the net
    MatchBall().m_Position = {1.0f, 1.0f, 11.0f};
    const struct
    {
        float m_Scale;
        float m_Lobs;
    } cases[] = {{1.0f, 0.0f}, {1.5f, 0.5f}, {2.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Scale);
        player.m_pStrategyMap->m_ActiveDifficultyScale = c.m_Scale;
        rt::SeedRand(2);
        int32_t lobs = 0;
        constexpr int32_t RETURNS = 500;
        for (int32_t n = 0; n < RETURNS; ++n)
        {
            bool lob = true;
            const RwV3d target =
                *player.m_pStrategyMap->GetReturnTarget(&player, 0, nullptr, gc_GameState.GetTeam(1), &lob);
            if (!lob)
                continue;
            ++lobs;
            // Deep, past the limit.
            EXPECT_FLOAT_EQ(target.z, -11.73f - (3.0f - c.m_Scale) * 0.15f);
        }
        EXPECT_NEAR(static_cast<float>(lobs) / RETURNS, c.m_Lobs, 0.05f);
        if (c.m_Scale == 2.0f)
        {
            EXPECT_EQ(lobs, RETURNS);
        }
    }
}

TEST_F(StrategyMapTest, AReturnTargetStaysInsideItsLimits)
{
    for (const bool singles : {true, false})
    {
        Teams(singles);
        for (const int32_t end : {0, 1})
        {
            CPlayer& player = *m_Players[end == 0 ? 0 : (singles ? 1 : 2)];
            CTeam* opponents = gc_GameState.GetTeam(end == 0 ? 1 : 0);
            const float mirror = end == 0 ? 1.0f : -1.0f;
            rt::SeedRand(9);
            for (int32_t n = 0; n < 400; ++n)
            {
                // Opponents anywhere on their half, the ball anywhere on this.
                for (int32_t i = 0; i < opponents->GetNumPlayers(); ++i)
                    opponents->GetPlayer(i)->SetPosition(
                        static_cast<float>(rt::Rand() % 1400) / 100.0f - 7.0f, 0.0f,
                        -mirror * static_cast<float>(rt::Rand() % 1500) / 100.0f);
                MatchBall().m_Position = {static_cast<float>(rt::Rand() % 2400) / 100.0f - 12.0f, 1.0f,
                                          mirror * 10.0f};
                const float scale = static_cast<float>(n % 5) * 0.25f + 1.0f;
                player.m_pStrategyMap->m_ActiveDifficultyScale = scale;
                const float kept = singles ? scale : std::min(scale + 0.25f, 2.0f);
                bool lob = false;
                const RwV3d t = *player.m_pStrategyMap->GetReturnTarget(&player, 0, nullptr, opponents, &lob);
                EXPECT_LE(std::fabs(t.x), 3.942f);
                EXPECT_GE(-mirror * t.z, 3.0f - kept - 1e-5f);
                EXPECT_EQ(t.y, 0.0f);
            }
        }
    }

    // With no one to aim at, down the middle.
    CStrategyMap map;
    CPlayer player(nullptr, 0, nullptr, nullptr);
    for (const int32_t end : {0, 1})
    {
        player.SetCourtEnd(end);
        bool lob = true;
        const RwV3d t = *map.GetReturnTarget(&player, 0, nullptr, nullptr, &lob);
        EXPECT_FALSE(lob);
        EXPECT_EQ(t.x, 0.0f);
        EXPECT_EQ(t.z, end == 0 ? -7.5f : 7.5f);
    }
}

TEST_F(StrategyMapTest, AtScaleZeroTheWalkSpreadsWide)
{
    Teams(true);
    gc_GameState.SetDifficultyLevel(3, false); // all the way, base 0, 0 to 2 m
    CPlayer& player = *m_Players[0];
    m_Players[1]->SetPosition(0.0f, 0.0f, -12.0f);
    player.SetPosition(1.0f, 0.0f, 12.0f);
    rt::SeedRand(4);
    float widest = 0.0f;
    for (int32_t n = 0; n < 200; ++n)
    {
        const RwV3d* spot = player.m_pStrategyMap->GetMovePosition(&player);
        ASSERT_NE(spot, nullptr);
        EXPECT_GE(spot->x, 0.0f);
        EXPECT_LT(spot->x, 4.0f);
        widest = std::max(widest, spot->x);
    }
    EXPECT_GT(widest, 3.0f);
    EXPECT_NE(m_Trace.Take().find("strategy map GetMovePosition() returning ("), std::string::npos);

    // Without an opponent there is nowhere to go.
    CPlayer alone(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(alone.m_pStrategyMap->GetMovePosition(&alone), nullptr);
}

TEST_F(StrategyMapTest, InDoublesThePartnersBandDecidesAndOnlyChangesAnswer)
{
    Teams(false);
    CPlayer& player = *m_Players[0];
    CPlayer& partner = *m_Players[1];
    player.SetPosition(1.0f, 0.0f, 12.0f);
    partner.SetPosition(2.0f, 0.0f, 5.0f); // at the net on the right
    player.m_pStrategyMap->m_ActiveDifficultyScale = 1.5f;
    const RwV3d* first = player.m_pStrategyMap->GetMovePosition(&player);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(player.m_pStrategyMap->m_LastFormation, 0);
    EXPECT_EQ(player.m_pStrategyMap->m_LastCentreX, -2.096f);
    EXPECT_EQ(player.m_pStrategyMap->GetMovePosition(&player), nullptr);
    // The partner crosses to the left: the player takes the right.
    partner.SetPosition(-2.0f, 0.0f, 5.0f);
    ASSERT_NE(player.m_pStrategyMap->GetMovePosition(&player), nullptr);
    EXPECT_EQ(player.m_pStrategyMap->m_LastCentreX, 2.096f);
    // A partner's planned spot counts when it walks there.
    partner.SetAITarget(6.0f, 0.0f, 5.0f, 0.0f);
    ASSERT_NE(player.m_pStrategyMap->GetMovePosition(&player), nullptr);
    EXPECT_EQ(player.m_pStrategyMap->m_LastCentreX, 0.0f);

    // The share of the way moved by DIFFICULTYLEVEL (the target's draws do
    // not depend on it).
    partner.bDoneCalculation = false;
    const struct
    {
        int32_t m_Level;
        float m_Share;
    } cases[] = {{1, 0.5f}, {2, 0.75f}, {3, 1.0f}, {0, 0.75f}};
    RwV3d target = {};
    // Level 3 walks all the way: the other levels their share of it.
    for (const auto& c : cases)
    {
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        player.m_pStrategyMap->m_LastFormation = -1;
        rt::SeedRand(6);
        const RwV3d spot = *player.m_pStrategyMap->GetMovePosition(&player);
        gc_GameState.SetDifficultyLevel(3, false);
        player.m_pStrategyMap->m_LastFormation = -1;
        rt::SeedRand(6);
        target = *player.m_pStrategyMap->GetMovePosition(&player);
        const RwV3d& p = player.m_Position;
        EXPECT_NEAR(spot.x, p.x + (target.x - p.x) * c.m_Share, 1e-4f) << c.m_Level;
        EXPECT_NEAR(spot.z, p.z + (target.z - p.z) * c.m_Share, 1e-4f) << c.m_Level;
    }
    // The player at the back when the partner is at the net.
    EXPECT_GT(target.z, 11.0f);
    EXPECT_NE(m_Trace.Take().find("[before scale]"), std::string::npos);
}

} // namespace
