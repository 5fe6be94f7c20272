// A match frame of the sample game at 1280 x 720 on the GL device: the game
// booted in the sample data's folder, a doubles match of four computer
// players in the heaviest arena (New York: the deepest stands, the
// floodlights, the skyline) with its officials and ball boys, the ball and
// the score display, and the application's whole frame (the world step, the
// match drawn from the broadcast camera, the display over it, the picture
// presented in a 1280 x 720 window) stepped at 60 frames a second and
// waited for. After every frame the floor: an empty frame of the same size
// cleared and presented (frame_measure.h gives the counters). Also the
// process's peak resident memory. With VANTOR_FRAME_PICTURE set, the last
// frame is saved there as a PNG. Run by scripts/bench.sh, not by ctest.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "controls/input_devices.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/rt/rt.h"
#include "tests/app/frame_measure.h"
#include "tests/support/raster_picture.h"

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr float STEP = 1.0f / 60.0f;
constexpr const char* ARENA = "USA";
// Frames played before the timing starts: the first serve.
constexpr int WARM_UP_FRAMES = 120;
constexpr int FRAMES = 1200;

// The game with a doubles match of computer players started; ended when the
// program ends.
class CBenchmarkMatch
{
public:
    CBenchmarkMatch() : m_Game(WIDTH, HEIGHT, VANTOR_BENCHMARK_DATA_DIR)
    {
        if (!m_Game.m_Started)
            return;
        CTennisApp* app = m_Game.m_App;
        InitPads();
        gc_Frontend.LoadScript("mainpc");
        gc_Frontend.LoadDefines("estrings");
        rt::SeedRand(43);
        app->SetGamePlayers(-1, 0, -1, 1, -1, 2, -1, 3);
        const int16_t roster[4] = {3, 20, 7, 11};
        for (int32_t i = 0; i < 4; ++i)
            app->SetSelectedPlayer(i, roster[i]);
        gc_Frontend.SetVariableString("COURTNAME", ARENA);
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        app->LoadSharedGameAssets();
        gc_GameState.SetMenuUp(false);
        app->StartGame();
        gc_GameState.SkipToGame();
        m_Ready = gc_GameState.IsInMatch() && m_Game.MakeFloor();
        for (int frame = 0; m_Ready && frame < WARM_UP_FRAMES; ++frame)
            Frame();
    }

    // One frame of the game, presented.
    void Frame()
    {
        m_Game.m_App->Update(STEP);
        m_Game.WaitForPicture();
    }

    bool m_Ready = false;
    framemeasure::CBootedGame m_Game;
};

CBenchmarkMatch& Match()
{
    static CBenchmarkMatch match;
    return match;
}

// The match's frames, each followed by the floor, with the counters of
// frame_measure.h; also the frames that showed a replay or a cut-scene and
// the process's peak resident memory (megabytes).
void BM_MatchFrame(benchmark::State& state)
{
    CBenchmarkMatch& match = Match();
    if (!match.m_Ready)
    {
        state.SkipWithError("no GL device, sample data or match");
        return;
    }
    CTennisApp* app = match.m_Game.m_App;
    framemeasure::CFrameCounts counts(FRAMES);
    double replays = 0.0;
    for (auto _ : state)
    {
        counts.Measure(match.m_Game, [&] { app->Update(STEP); });
        replays += app->IsReplayPlaying() || app->IsCutSceneRunning() ? 1.0 : 0.0;
    }
    counts.Report(state, WIDTH, HEIGHT);
    state.counters["replay_frames"] = replays;
    state.counters["peak_rss_mb"] = framemeasure::PeakResidentMegabytes();
    testsupport::CRasterPicture picture;
    if (const char* path = std::getenv("VANTOR_FRAME_PICTURE"))
    {
        match.Frame();
        if (!picture.Read(app->m_pRasterB) || !picture.WritePng(path))
            state.SkipWithError("the picture was not saved");
    }
}
BENCHMARK(BM_MatchFrame)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
