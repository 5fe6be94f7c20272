// What the frame benchmarks measure, shared by the match frame and the menu
// frame: the game booted on the GL device in a window of its own size that
// it really presents to, the counts of a frame that hold whatever the host
// (draws, vertices sent, shadow renders, texture uploads, fragments), its
// times and CPU, and the floor: an empty frame at the same size cleared and
// presented by the same device, measured after every frame so that both see
// the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_gl_device.h"
#include "platform/os/os.h"
#include "tests/support/boot_platform.h"

namespace framemeasure
{

// Milliseconds of CPU time of a clock (CLOCK_PROCESS_CPUTIME_ID counts the
// software renderer's threads, CLOCK_THREAD_CPUTIME_ID the calling thread).
inline double CpuMilliseconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// User and system CPU seconds of a /proc stat file (the process's
// "/proc/self/stat" or a thread's); -1 when it cannot be read.
inline double ProcCpuSeconds(const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return -1.0;
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The fields after the command's name, which ends at the last ')':
    // state is field 3, utime 14 and stime 15.
    const char* at = std::strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (!at ||
        std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1.0;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory (VmHWM) in megabytes; -1 unknown.
inline double PeakResidentMegabytes()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1.0;
    char line[256];
    double megabytes = -1.0;
    while (std::fgets(line, sizeof line, file))
    {
        unsigned long kilobytes = 0;
        if (std::sscanf(line, "VmHWM: %lu kB", &kilobytes) == 1)
            megabytes = static_cast<double>(kilobytes) / 1024.0;
    }
    std::fclose(file);
    return megabytes;
}

// The boot platform with a real window of the given size, which frames are
// presented to as the game presents them. A fragment count running when a
// frame is presented ends there: the present (a copy of the picture into the
// window) is the floor's work.
class CPresentingPlatform : public testsupport::CBootPlatform
{
public:
    CPresentingPlatform(int width, int height) : m_Width(width), m_Height(height) {}

    bool SelectDevice(RwSkel& app) override
    {
        if (!CBootPlatform::SelectDevice(app))
            return false;
        app.m_Width = m_Width;
        app.m_Height = m_Height;
        return true;
    }
    bool ShowCameraRaster(RwCamera* camera) override
    {
        ++m_Presented;
        uint64_t fragments = 0;
        if (kit::EndFragmentCount(&fragments))
            m_DrawnFragments += fragments;
        return RwCameraShowRaster(camera, nullptr, 0) != nullptr;
    }

    // Fragments counted up to the presents since the last take.
    uint64_t TakeDrawnFragments()
    {
        const uint64_t fragments = m_DrawnFragments;
        m_DrawnFragments = 0;
        return fragments;
    }

private:
    int m_Width;
    int m_Height;
    uint64_t m_DrawnFragments = 0;
};

// Boots the game in the sample data's folder (VANTOR_DATA_DIR, else the
// given folder) on the GL device in a window of its own (SDL's offscreen
// driver unless another is named) as WinMain does; the caller leads it on.
class CBootedGame
{
public:
    CBootedGame(int width, int height, const char* dataFolder) : m_Platform(width, height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* data = std::getenv("VANTOR_DATA_DIR");
        SetInputSystem(&m_Input);
        m_Device = kit::CreateGlDevice();
        if (chdir(data ? data : dataFolder) != 0 || !InitializeKeyboard() || !kit::SetDevice(m_Device.get()))
            return;
        m_Window = os::Window::Create("Vantor Velloria (PC)", width, height);
        m_App = GetTennisApp();
        m_App->m_Platform = &m_Platform;
        if (!m_Window || !m_App->RwInitialise(m_Window.get()))
            return;
        m_Window->Show();
        m_Started = true;
    }

    ~CBootedGame()
    {
        if (m_Floor)
        {
            RwFrame* frame = RwCameraGetFrame(m_Floor);
            RwCameraSetFrame(m_Floor, nullptr);
            RwCameraDestroy(m_Floor);
            RwFrameDestroy(frame);
        }
        if (m_Pixel)
            RwRasterDestroy(m_Pixel);
        if (m_App)
            testsupport::EndBootedGame();
        kit::SetDevice(nullptr);
        m_Device.reset();
        m_Window.reset();
        ShutdownInput();
        SetInputSystem(nullptr);
    }

    // After the caller's set-up: the floor's camera (on the application's own
    // rasters, so it costs no memory) and the pixel whose read-back waits for
    // each picture. False when either cannot be made.
    bool MakeFloor()
    {
        RwRect middle = {m_App->m_Width / 2, m_App->m_Height / 2, 1, 1};
        m_Pixel = RwRasterCreate(1, 1, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
        m_Floor = RwCameraCreate();
        RwFrame* frame = RwFrameCreate();
        if (!m_Pixel || !RwRasterSubRaster(m_Pixel, m_App->m_pRasterB, &middle) || !m_Floor || !frame)
        {
            if (frame)
                RwFrameDestroy(frame);
            return false;
        }
        RwCameraSetFrame(m_Floor, frame);
        RwCameraSetRaster(m_Floor, m_App->m_pRasterA);
        RwCameraSetZRaster(m_Floor, m_App->m_pZRasterA);
        return true;
    }

    // Waits until the device has drawn the last picture.
    void WaitForPicture()
    {
        benchmark::DoNotOptimize(RwRasterLock(m_Pixel, 0, rwRASTERLOCKREAD));
        RwRasterUnlock(m_Pixel);
    }

    // One empty frame: cleared, presented, waited for.
    void FloorFrame()
    {
        const RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(m_Floor, const_cast<RwRGBA*>(&black), rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        if (RwCameraBeginUpdate(m_Floor))
            RwCameraEndUpdate(m_Floor);
        m_Platform.ShowCameraRaster(m_Floor);
        WaitForPicture();
    }

    bool m_Started = false;
    CTennisApp* m_App = nullptr;
    input::FakeSystem m_Input;
    std::unique_ptr<os::Window> m_Window;
    CPresentingPlatform m_Platform;

private:
    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Pixel = nullptr;
    RwCamera* m_Floor = nullptr;
};

// The counts and times of a run of frames, each followed by a floor frame.
class CFrameCounts
{
public:
    explicit CFrameCounts(size_t frames)
    {
        m_Times.reserve(frames);
        m_GameTimes.reserve(frames);
        m_FloorTimes.reserve(frames);
    }

    // Measures one frame of the game, then one floor frame.
    template <typename Frame> void Measure(CBootedGame& game, Frame frame)
    {
        kit::draw::ClearDrawRecord();
        const uint64_t uploads = kit::GlTextureUploadCount();
        const kit::GlDrawCounts sent = kit::GlDrawCount();
        m_Counter = kit::BeginFragmentCount();
        const double gameStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        auto start = std::chrono::steady_clock::now();
        frame();
        game.WaitForPicture();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        m_Times.push_back(took.count());
        m_GameTimes.push_back(CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - gameStart);
        m_ProcessCpu += CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        uint64_t fragments = 0;
        kit::EndFragmentCount(&fragments);
        m_Fragments += static_cast<double>(fragments + game.m_Platform.TakeDrawnFragments());
        m_Uploads += static_cast<double>(kit::GlTextureUploadCount() - uploads);
        m_Draws += static_cast<double>(kit::GlDrawCount().draws - sent.draws);
        m_Vertices += static_cast<double>(kit::GlDrawCount().vertices - sent.vertices);
        int count = 0;
        const kit::draw::DrawRecord* record = kit::draw::GetDrawRecord(&count);
        for (int i = 0; i < count; ++i)
        {
            // A clear of a camera texture starts a shadow's render.
            const RwRaster* target = record[i].camera ? RwCameraGetRaster(record[i].camera) : nullptr;
            m_ShadowRenders += record[i].kind == kit::draw::DrawKind::Clear && target &&
                               RwRasterGetParent(target)->cType == rwRASTERTYPECAMERATEXTURE;
        }

        start = std::chrono::steady_clock::now();
        game.FloorFrame();
        took = std::chrono::steady_clock::now() - start;
        m_FloorTimes.push_back(took.count());
    }

    // The benchmark's counters: per frame the draw calls sent to the driver
    // and their vertices (an indexed draw's indices), shadow renders, texture
    // uploads and fragments drawn before the present (also per pixel of the
    // screen), the mean, 95th percentile and longest time
    // in milliseconds and the mean and 95th percentile as multiples of the
    // floor's mean, the CPU of the game's thread (mean and 95th percentile)
    // and of the whole process. The label says how fragments were counted.
    void Report(benchmark::State& state, int width, int height)
    {
        if (m_Times.empty())
            return;
        const double frames = static_cast<double>(m_Times.size());
        const double gameMean = std::accumulate(m_GameTimes.begin(), m_GameTimes.end(), 0.0) / frames;
        std::sort(m_Times.begin(), m_Times.end());
        std::sort(m_GameTimes.begin(), m_GameTimes.end());
        const size_t p95 = std::min(m_Times.size() - 1, (m_Times.size() * 95 + 99) / 100 - 1);
        const double mean = std::accumulate(m_Times.begin(), m_Times.end(), 0.0) / frames;
        const double floor = std::accumulate(m_FloorTimes.begin(), m_FloorTimes.end(), 0.0) / frames;
        state.counters["draws"] = m_Draws / frames;
        state.counters["vertices"] = m_Vertices / frames;
        state.counters["shadow_renders"] = m_ShadowRenders / frames;
        state.counters["uploads"] = m_Uploads / frames;
        if (m_Counter != kit::FragmentCounter::NotAvailable)
        {
            state.counters["fragments"] = m_Fragments / frames;
            state.counters["fragments_per_pixel"] = m_Fragments / frames / (width * height);
        }
        state.counters["mean_ms"] = mean;
        state.counters["p95_ms"] = m_Times[p95];
        state.counters["max_ms"] = m_Times.back();
        state.counters["floor_ms"] = floor;
        state.counters["mean_floors"] = mean / floor;
        state.counters["p95_floors"] = m_Times[p95] / floor;
        state.counters["game_cpu_ms"] = gameMean;
        state.counters["game_p95_ms"] = m_GameTimes[p95];
        state.counters["cpu_ms"] = m_ProcessCpu / frames;
        switch (m_Counter)
        {
        case kit::FragmentCounter::Shaded:
            state.SetLabel("fragments shaded (pipeline statistics)");
            break;
        case kit::FragmentCounter::Estimated:
            state.SetLabel("fragments estimated (samples passed)");
            break;
        case kit::FragmentCounter::NotAvailable:
            state.SetLabel("fragments not available");
            break;
        }
    }

private:
    std::vector<double> m_Times;
    std::vector<double> m_GameTimes;
    std::vector<double> m_FloorTimes;
    double m_ProcessCpu = 0.0;
    double m_Draws = 0.0;
    double m_Vertices = 0.0;
    double m_ShadowRenders = 0.0;
    double m_Uploads = 0.0;
    double m_Fragments = 0.0;
    kit::FragmentCounter m_Counter = kit::FragmentCounter::NotAvailable;
};

} // namespace framemeasure
