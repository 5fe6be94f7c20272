// The shot search of a computer player: a whole search (four slices) of the
// players' test figure's strokes against a predicted flight of the full 500
// steps, on the null device. Run by hand.
#include <benchmark/benchmark.h>

#include <cmath>

#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "player/player_sequences.h"
#include "tests/player/headless_match.h"

namespace
{
using playertest::CFigureWorld;

void BM_FindPerfectShot(benchmark::State& state)
{
    CFigureWorld world;
    world.Start();
    LoadPlayerSequenceData();
    CBall ball(false, false);
    ball.m_InPlay = true;
    std::unique_ptr<CPlayer> player = world.Player();
    player->SetComputerControlled(true);
    player->SetCourtEnd(0);
    player->bDoneCalculation = false;
    player->SetPosition(1.0f, 0.0f, 11.0f);
    player->SetActiveBall(&ball);
    ball.m_Position = {0.0f, 1.0f, -12.0f};
    ball.m_Velocity = {1.0f, 0.0f, 10.0f};
    // Over the net, bouncing in the player's half and on past the baseline.
    playertest::SetFlight(
        MAX_FLIGHT_STEPS,
        [](int32_t i)
        {
            const float t = static_cast<float>(i) / 60.0f;
            return RwV3d{0.6f * t, 0.3f + 2.0f * std::fabs(std::sin(1.2f * t)), -12.0f + 10.0f * t};
        });
    int32_t slices = 0;
    for (auto _ : state)
    {
        player->bSearchingForShot = false;
        player->bShotSelected = false;
        slices = 1;
        while (!player->FindPerfectShot())
            ++slices;
        benchmark::DoNotOptimize(player->m_CandidateCount);
    }
    int32_t kept = 0;
    for (const int32_t count : player->m_CandidateCount)
        kept += count;
    state.counters["strokes"] = player->m_SearchTotal;
    state.counters["kept"] = kept;
    state.counters["slices"] = slices;
    state.counters["steps"] = CBall::GetFlightTable().m_StepCount;
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    player.reset();
    world.Finish();
}
BENCHMARK(BM_FindPerfectShot);
} // namespace
