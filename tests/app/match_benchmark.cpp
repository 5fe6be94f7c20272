// The cost of a match's start and teardown: StartGame and DestroyGame of a
// singles and a doubles match on the sample data's test arena, with the
// shared assets loaded once before, on the null device (the game's work
// without drawing). Run by hand, not by ctest.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "tests/support/boot_platform.h"

namespace
{

// The game started in the sample data's folder with its shared assets.
class CBenchmarkGame
{
public:
    CBenchmarkGame()
    {
        const char* data = std::getenv("VANTOR_DATA_DIR");
        m_Ready = chdir(data ? data : VANTOR_BENCHMARK_DATA_DIR) == 0 && kit::SetDevice(&m_Device);
        m_App = m_Ready ? GetTennisApp() : nullptr;
        if (!m_App)
            return;
        m_App->m_Platform = &m_Platform;
        m_Ready = m_App->RwInitialise(nullptr);
        if (!m_Ready)
            return;
        gc_Frontend.SetVariableString("COURTNAME", "TESTCOURT");
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        m_App->LoadSharedGameAssets();
        gc_GameState.SetMenuUp(false);
    }

    ~CBenchmarkGame()
    {
        testsupport::EndBootedGame();
        kit::SetDevice(nullptr);
    }

    bool m_Ready = false;
    CTennisApp* m_App = nullptr;

private:
    kit::NullDevice m_Device;
    testsupport::CBootPlatform m_Platform;
};

CBenchmarkGame& Game()
{
    static CBenchmarkGame game;
    return game;
}

void BM_StartAndDestroyGame(benchmark::State& state)
{
    CBenchmarkGame& game = Game();
    if (!game.m_Ready)
    {
        state.SkipWithError("the game did not start on the sample data");
        return;
    }
    CTennisApp* app = game.m_App;
    if (state.range(0) == 0)
        app->SetGamePlayers(0, 0, -1, 3, -1, -1, -1, -1);
    else
        app->SetGamePlayers(0, 0, -1, 1, -1, 2, -1, 3);
    for (auto _ : state)
    {
        app->StartGame();
        app->DestroyGame();
    }
}
BENCHMARK(BM_StartAndDestroyGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
