#include "tests/player/exchange_fixture.h"

#include "app/tennis_app.h"
#include "court/court.h"
#include "match/game_state.h"
#include "player/player_sequences.h"

namespace playertest
{

CBall& ExchangeBall()
{
    static CBall s_Ball(false, false);
    return s_Ball;
}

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
    ExchangeBall().Reset();
    ExchangeBall().SetNet(nullptr);
    ExchangeBall().m_Visible = false;
    CBall::ClearFlightTable();
    for (std::unique_ptr<CPlayer>& player : m_Players)
        player.reset();
    CPlayerFigureTest::TearDown();
}

void CExchangeTest::StartMatch(int32_t difficulty)
{
    CBall& ball = ExchangeBall();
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
    const float dt = EXCHANGE_FRAME;
    GetTennisApp()->m_GameTime += dt;
    gc_GameState.Process(dt);
    gc_GameState.UpdateTeams(dt);
    for (std::unique_ptr<CPlayer>& player : m_Players)
        PlanIncomingBall(*player);
    ExchangeBall().Process(dt);
    m_Net.Update(dt);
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

void CExchangeTest::PlanIncomingBall(CPlayer& player)
{
    const CBall* ball = player.m_pBall;
    const bool coming =
        ball && ball->m_InPlay && ball->m_LineCall == LINE_CALL_IN && ball->m_TargetEnd == player.m_CourtEnd;
    if (!coming)
    {
        player.m_SwingTime = 0.0f;
        player.bShotSelected = false;
        player.bSearchingForShot = false;
        player.bMoving = false;
        player.bHitTheBallPressed = false;
        return;
    }
    if (!player.bComputerControlled || player.bNotAttemptingBall || player.m_AI_ReactionTime > 0.0f ||
        !player.FindPerfectShot())
        return;
    player.m_AI_StartDelay = 0.0f;
    if (player.SelectShotSequence(nullptr) == NUM_SEQUENCES)
        return;
    player.m_Mode = modeRALLY;
    const RwV3d& to = player.m_AI_Destination;
    player.SetAITarget(to.x, to.y, to.z, player.m_AI_Time);
}

} // namespace playertest
