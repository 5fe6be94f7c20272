// The main menu of the sample game at 640 x 448 on the GL device, reached as
// a player reaches it (the title page and the language page passed with
// Enter) in a 640 x 448 window that frames are presented to:
// - BM_MenuFrame: menu frames stepped at 60 frames a second and waited for,
//   each followed by the floor, with the counters of frame_measure.h;
// - BM_MenuIdle: the game's own main loop left idle on the main menu for
//   VANTOR_IDLE_SECONDS (10 unless set): the share of a core the process
//   and its main thread use, read from /proc, and the frames it ran a
//   second. Run it with LP_NUM_THREADS=0 for llvmpipe on one thread.
// Run by scripts/bench.sh, not by ctest.
#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "app/main_loop.h"
#include "app/tennis_app.h"
#include "app/window_events.h"
#include "controls/input_devices.h"
#include "frontend/menu_script_handler.h"
#include "sound/sound_manager.h"
#include "tests/app/frame_measure.h"

namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 448;
constexpr float STEP = 1.0f / 60.0f;
constexpr int FRAMES = 600;
constexpr uint8_t KEY_ENTER = 0x1C;

// The game booted and led to the main page; ended when the program ends.
class CBenchmarkMenu
{
public:
    CBenchmarkMenu() : m_Game(WIDTH, HEIGHT, VANTOR_BENCHMARK_DATA_DIR)
    {
        if (!m_Game.m_Started)
            return;
        GetMainLoop().SetWindowActive(true);
        gc_Sound.Initialize();
        InitPads();
        m_Game.m_App->m_Pads[0].SetDefaultBindings(0, false);
        m_Game.m_App->m_Pads[0].Enable();
        m_Ready = RunUntilPage("TITLESCREEN", 10);
        for (const char* next : {"LANGUAGESELECTIONMENU", "MAINMENUPC"})
        {
            if (!m_Ready)
                return;
            Frame({KEY_ENTER});
            m_Ready = RunUntilPage(next, 600);
        }
        m_Ready = m_Ready && m_Game.MakeFloor();
        // The page's transitions end.
        for (int i = 0; m_Ready && i < 60; ++i)
            Frame();
    }

    // One frame as the main loop runs it: the keys held, input polled, the
    // frame.
    void Frame(std::initializer_list<uint8_t> keys = {})
    {
        m_Game.m_Input.ReleaseAllKeys();
        for (uint8_t key : keys)
            m_Game.m_Input.SetKey(key, true);
        PollInput();
        m_Game.m_App->Update(STEP);
        GetMainLoop().CountFrame();
    }

    bool OnMainPage() const
    {
        const char* page = gc_Frontend.GetCurrentMenuName();
        return page && std::string(page) == "MAINMENUPC";
    }

    bool m_Ready = false;
    framemeasure::CBootedGame m_Game;

private:
    bool RunUntilPage(const char* page, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            const char* current = gc_Frontend.GetCurrentMenuName();
            if (current && std::string(current) == page)
                return true;
            Frame();
        }
        return false;
    }
};

CBenchmarkMenu& Menu()
{
    static CBenchmarkMenu menu;
    return menu;
}

// The game window's events, and a close request once the time is up.
class CTimedEvents : public CWindowEventSource
{
public:
    CTimedEvents(std::unique_ptr<os::Window>& window, double seconds)
        : m_Events(window, true), m_End(std::chrono::steady_clock::now() +
                                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(seconds)))
    {
    }

    bool TakeEvent(int32_t waitMilliseconds, CWindowEvent* event) override
    {
        if (std::chrono::steady_clock::now() >= m_End)
        {
            *event = {EWindowEvent::Close, 0, 0};
            return true;
        }
        return m_Events.TakeEvent(waitMilliseconds, event);
    }
    // The window stays: the benchmark's game owns it.
    void DestroyWindow() override {}

private:
    CGameWindowEvents m_Events;
    std::chrono::steady_clock::time_point m_End;
};

void BM_MenuFrame(benchmark::State& state)
{
    CBenchmarkMenu& menu = Menu();
    if (!menu.m_Ready)
    {
        state.SkipWithError("no GL device, sample data or main page");
        return;
    }
    framemeasure::CFrameCounts counts(FRAMES);
    for (auto _ : state)
        counts.Measure(menu.m_Game, [&] { menu.Frame(); });
    counts.Report(state, WIDTH, HEIGHT);
    if (!menu.OnMainPage())
        state.SkipWithError("the main page was left");
}
BENCHMARK(BM_MenuFrame)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);

// The shares are percent of one core over the whole run.
void BM_MenuIdle(benchmark::State& state)
{
    CBenchmarkMenu& menu = Menu();
    if (!menu.m_Ready)
    {
        state.SkipWithError("no GL device, sample data or main page");
        return;
    }
    const char* given = std::getenv("VANTOR_IDLE_SECONDS");
    const double seconds = given ? std::atof(given) : 10.0;
    char thread[64];
    std::snprintf(thread, sizeof thread, "/proc/self/task/%ld/stat", static_cast<long>(syscall(SYS_gettid)));
    for (auto _ : state)
    {
        const uint32_t frames = GetMainLoop().GetFrameCounter();
        const double process = framemeasure::ProcCpuSeconds("/proc/self/stat");
        const double main = framemeasure::ProcCpuSeconds(thread);
        const auto start = std::chrono::steady_clock::now();
        CTimedEvents events(menu.m_Game.m_Window, seconds);
        GetMainLoop().StartClock();
        GetMainLoop().Run(events, *menu.m_Game.m_App);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.counters["cpu_percent"] =
            100.0 * (framemeasure::ProcCpuSeconds("/proc/self/stat") - process) / took.count();
        state.counters["main_thread_percent"] =
            100.0 * (framemeasure::ProcCpuSeconds(thread) - main) / took.count();
        state.counters["frames_per_second"] = (GetMainLoop().GetFrameCounter() - frames) / took.count();
    }
    if (const char* threads = std::getenv("LP_NUM_THREADS"))
        state.SetLabel(std::string("LP_NUM_THREADS=") + threads);
    if (!menu.OnMainPage())
        state.SkipWithError("the main page was left");
}
BENCHMARK(BM_MenuIdle)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
