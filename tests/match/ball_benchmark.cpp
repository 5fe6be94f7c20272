#include <benchmark/benchmark.h>

#include "court/court.h"
#include "match/ball.h"
#include "match/net.h"

namespace
{
// One launch whose prediction fills the whole table of 500 steps: a ball
// with spin dropped from 100 m, which falls for longer than the table lasts.
void BM_BallLaunch(benchmark::State& state)
{
    gc_Court.m_ArenaLength = 1000.0f;
    gc_Court.m_ArenaWidth = 1000.0f;
    CNet net;
    CBall ball(false, false);
    ball.SetNet(&net);
    for (auto _ : state)
    {
        ball.m_Position = {0.5f, 100.0f, 11.0f};
        ball.m_Direction = {0.0f, 0.0f, -1.0f};
        ball.m_InPlay = false;
        ball.Launch(0, 0.0f, 5.0f, 20.0f, 180.0f, 0, -1, 0.0f, 0);
        benchmark::DoNotOptimize(CBall::GetFlightTable().m_StepCount);
    }
    state.counters["steps"] = CBall::GetFlightTable().m_StepCount;
}
BENCHMARK(BM_BallLaunch);
} // namespace
