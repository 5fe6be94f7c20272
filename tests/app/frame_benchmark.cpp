// A match frame of the sample game at 1280 x 720 on the GL device: the game
// booted in the sample data's folder, a doubles match of four computer
// players in the heaviest arena (New York: the deepest stands, the
// floodlights, the skyline) with its officials and ball boys, the ball and
// the score display, and the application's whole frame (the world step, the
// match drawn from the broadcast camera, the display over it) stepped at
// 60 frames a second, with a one-pixel read-back that waits for the picture.
// The counters give the mean and the 95th percentile of the frame times.
// With VANTOR_FRAME_PICTURE set, the last frame is saved there as a PNG.
// Run by hand, not by ctest.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "controls/input_devices.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_gl_device.h"
#include "platform/rt/rt.h"
#include "tests/support/boot_platform.h"
#include "tests/support/raster_picture.h"

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr float STEP = 1.0f / 60.0f;
constexpr const char* ARENA = "USA";
// Frames played before the timing starts: the first serve.
constexpr int WARM_UP_FRAMES = 120;

// The boot platform with a display of 1280 x 720.
class CFramePlatform : public testsupport::CBootPlatform
{
public:
    bool SelectDevice(RwSkel& app) override
    {
        if (!CBootPlatform::SelectDevice(app))
            return false;
        app.m_Width = WIDTH;
        app.m_Height = HEIGHT;
        return true;
    }
};

// The game on the GL device with a doubles match of computer players
// started; ended when the program ends.
class CBenchmarkMatch
{
public:
    CBenchmarkMatch()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* data = std::getenv("VANTOR_DATA_DIR");
        SetInputSystem(&m_Input);
        m_Device = kit::CreateGlDevice();
        if (chdir(data ? data : VANTOR_BENCHMARK_DATA_DIR) != 0 || !InitializeKeyboard() ||
            !kit::SetDevice(m_Device.get()))
            return;
        m_App = GetTennisApp();
        m_App->m_Platform = &m_Platform;
        if (!m_App->RwInitialise(nullptr))
            return;
        InitPads();
        gc_Frontend.LoadScript("mainpc");
        gc_Frontend.LoadDefines("estrings");
        rt::SeedRand(43);
        m_App->SetGamePlayers(-1, 0, -1, 1, -1, 2, -1, 3);
        const int16_t roster[4] = {3, 20, 7, 11};
        for (int32_t i = 0; i < 4; ++i)
            m_App->SetSelectedPlayer(i, roster[i]);
        gc_Frontend.SetVariableString("COURTNAME", ARENA);
        gc_Frontend.SetVariableInt("GAMEMODE", 2);
        m_App->LoadSharedGameAssets();
        gc_GameState.SetMenuUp(false);
        m_App->StartGame();
        gc_GameState.SkipToGame();
        RwRect middle = {WIDTH / 2, HEIGHT / 2, 1, 1};
        m_Pixel = RwRasterCreate(1, 1, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
        m_Ready =
            gc_GameState.IsInMatch() && m_Pixel && RwRasterSubRaster(m_Pixel, m_App->m_pRasterB, &middle);
        for (int frame = 0; m_Ready && frame < WARM_UP_FRAMES; ++frame)
            Frame();
    }

    ~CBenchmarkMatch()
    {
        if (m_Pixel)
            RwRasterDestroy(m_Pixel);
        if (m_App)
            testsupport::EndBootedGame();
        kit::SetDevice(nullptr);
        m_Device.reset();
        ShutdownInput();
        SetInputSystem(nullptr);
    }

    // One frame of the game, finished on the device.
    void Frame()
    {
        m_App->Update(STEP);
        benchmark::DoNotOptimize(RwRasterLock(m_Pixel, 0, rwRASTERLOCKREAD));
        RwRasterUnlock(m_Pixel);
    }

    bool m_Ready = false;
    CTennisApp* m_App = nullptr;

private:
    input::FakeSystem m_Input;
    std::unique_ptr<kit::Device> m_Device;
    CFramePlatform m_Platform;
    RwRaster* m_Pixel = nullptr;
};

CBenchmarkMatch& Match()
{
    static CBenchmarkMatch match;
    return match;
}

// Milliseconds of CPU time of the clock (the process's, which counts the
// software renderer's threads, or the calling thread's).
double CpuMilliseconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The match's frames: the mean, 95th percentile and longest frame time in
// milliseconds; per frame, the CPU time of the whole process and of the
// game's thread (and the 95th percentile of the latter), the draws and the vertices they send (indices of
// indexed draws); and the frames that showed a replay or a cut-scene.
void BM_MatchFrame(benchmark::State& state)
{
    CBenchmarkMatch& match = Match();
    if (!match.m_Ready)
    {
        state.SkipWithError("no GL device, sample data or match");
        return;
    }
    std::vector<double> times;
    std::vector<double> gameTimes;
    times.reserve(static_cast<size_t>(state.max_iterations));
    gameTimes.reserve(static_cast<size_t>(state.max_iterations));
    double replays = 0.0;
    double draws = 0.0;
    double vertices = 0.0;
    const double processStart = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state)
    {
        kit::draw::ClearDrawRecord();
        const double gameStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        match.Frame();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        gameTimes.push_back(CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - gameStart);
        replays += match.m_App->IsReplayPlaying() || match.m_App->IsCutSceneRunning() ? 1.0 : 0.0;
        int count = 0;
        const kit::draw::DrawRecord* record = kit::draw::GetDrawRecord(&count);
        for (int i = 0; i < count; ++i)
        {
            if (record[i].kind == kit::draw::DrawKind::Clear || record[i].kind == kit::draw::DrawKind::Show)
                continue;
            draws += 1.0;
            vertices += record[i].indexCount > 0 ? record[i].indexCount : record[i].vertexCount;
        }
    }
    if (times.empty())
        return;
    const double frames = static_cast<double>(times.size());
    state.counters["cpu_ms"] = (CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / frames;
    state.counters["game_cpu_ms"] = (CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) / frames;
    std::sort(times.begin(), times.end());
    std::sort(gameTimes.begin(), gameTimes.end());
    const size_t p95 = std::min(times.size() - 1, (times.size() * 95 + 99) / 100 - 1);
    state.counters["mean_ms"] = std::accumulate(times.begin(), times.end(), 0.0) / frames;
    state.counters["p95_ms"] = times[p95];
    state.counters["game_p95_ms"] = gameTimes[p95];
    state.counters["max_ms"] = times.back();
    state.counters["draws"] = draws / frames;
    state.counters["vertices"] = vertices / frames;
    state.counters["replay_frames"] = replays;
    testsupport::CRasterPicture picture;
    if (const char* path = std::getenv("VANTOR_FRAME_PICTURE"))
    {
        if (!picture.Read(match.m_App->m_pRasterB) || !picture.WritePng(path))
            state.SkipWithError("the picture was not saved");
    }
}
BENCHMARK(BM_MatchFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
