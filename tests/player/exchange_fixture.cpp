#include "tests/player/exchange_fixture.h"

#include "app/tennis_app.h"
#include "court/court.h"
#include "match/game_state.h"
#include "player/player_sequences.h"

namespace playertest
{

void CExchangeTest::SetUp()
{
    CPlayerFigureTest::SetUp();
    gc_Court.Reset();
    // The search reads each stroke's speed range.
    LoadPlayerSequenceData();
}

void CExchangeTest::TearDown()
{
    gc_GameState.ClearTeams();
    gc_GameState.SetInMatch(false);
    MatchBall().Reset();
    MatchBall().SetNet(nullptr);
    MatchBall().m_Visible = false;
    CBall::ClearFlightTable();
    for (std::unique_ptr<CPlayer>& player : m_Players)
        player.reset();
    CPlayerFigureTest::TearDown();
}

void CExchangeTest::StartMatch(int32_t difficulty)
{
    CBall& ball = MatchBall();
    ball.Reset();
    ball.SetNet(&m_Net);
    gc_GameState.AddBall(&ball);
    gc_GameState.SetInMatch(true);
    gc_GameState.SetGameMode(2);
    gc_GameState.SetDifficultyLevel(difficulty, false);
    gc_GameState.SetAIDifficultyLevel(difficulty, false);
    gc_GameState.SetSetsPerMatch(3, false);
    gc_GameState.SetLastShotFlags(0);
    gc_GameState.ClearTeams();
    for (int32_t i = 0; i < 2; ++i)
    {
        m_Players[i] = MakePlayer(i);
        CPlayer& player = *m_Players[i];
        player.Init(0, seqSWAY);
        player.SetComputerControlled(true);
        player.SetDefaultName(i + 1);
        gc_GameState.SetTeamPlayer(i, &player);
    }
    gc_GameState.RegisterTeamsWithBalls();
    gc_GameState.LinkOpponents();
    gc_GameState.SetFirstServer(0);
    gc_GameState.NewMatch(true);
    gc_GameState.Start();
    // Straight to the first point: the walks to the ends are finished.
    gc_GameState.SkipToGame();
}

void CExchangeTest::Frame()
{
    StepMatchFrame(m_Net);
}

bool CExchangeTest::RunUntil(const std::function<bool()>& done, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
    {
        Frame();
        if (done())
            return true;
    }
    return false;
}

} // namespace playertest
