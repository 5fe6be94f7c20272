// A whole match of two computer players of the players' test figure, without
// a person and without drawing (tests/player/headless_match.h): how many
// seconds of match the simulation plays in a second. Run by hand.
#include <benchmark/benchmark.h>

#include <array>

#include "match/game_state.h"
#include "player/player_sequences.h"
#include "tests/player/headless_match.h"

namespace
{
// A set of two games with a tie-break lasts minutes of play.
constexpr float MATCH_BOUND = 30.0f * 60.0f;

void BM_HeadlessMatch(benchmark::State& state)
{
    playertest::CFigureWorld world;
    world.Start();
    LoadPlayerSequenceData();
    world.Player(); // binds the tables to the figure
    std::array<CPlayerProfile, 2> profiles;
    std::array<const CPlayerProfile*, 2> roster = {};
    for (int32_t i = 0; i < 2; ++i)
    {
        playertest::MakeFigureProfile(&profiles[i], i);
        roster[i] = &profiles[i];
    }
    double seconds = 0.0;
    double points = 0.0;
    double strokes = 0.0;
    uint32_t seed = 1;
    for (auto _ : state)
    {
        playertest::CHeadlessMatch match(&world.MoveSet(), roster, {.m_Singles = true, .m_Seed = seed++});
        match.Play(MATCH_BOUND);
        const playertest::CMatchTally& tally = match.Tally();
        seconds += tally.Seconds();
        points += tally.m_Points;
        strokes += tally.m_Serves + tally.m_Returns;
    }
    const auto matches = static_cast<double>(state.iterations());
    state.counters["match_s/s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["match_s"] = seconds / matches;
    state.counters["points"] = points / matches;
    state.counters["strokes"] = strokes / matches;
    world.Finish();
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond);
} // namespace
