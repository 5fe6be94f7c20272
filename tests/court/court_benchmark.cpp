// The court's costs on the sample data's test arenas, on the GL device: a
// load and teardown of TESTCOURT and of TESTPROPS, one 1280 x 720 frame of
// TESTCOURT drawn through its render list, and one frame of TESTPROPS as a
// match draws it (court, camera lights, flares) with every mark table full,
// the crowd cheering and the scoreboard rebuilt and switched, each with a
// one-pixel read-back (which waits for the frame to finish). Run by hand,
// not by ctest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/kit/kit.h"
#include "platform/kit/rw_gl_device.h"

#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "court/scoreboard.h"
#include "frontend/menu_script_handler.h"
#include "tests/court/court_fixture.h"

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// The kit on the GL device, the sample data and the game camera; torn down
// when the program ends.
class CBenchmarkCourt
{
public:
    // Each step of the && chain runs only if the one before succeeded. On a failure m_Ready stays
    // false, no raster or camera is created, and the benchmarks report an error instead of
    // running.
    CBenchmarkCourt()
    {
        // The final 0 keeps a value already set in the environment. It has to come before the
        // device is created, since SDL reads the variable when its video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The environment variable takes precedence over the folder compiled in.
        const char* data = std::getenv("VANTOR_DATA_DIR");
        const std::filesystem::path archive =
            std::filesystem::path(data ? data : VANTOR_BENCHMARK_DATA_DIR) / "DATAPC.PAK";
        m_Device = kit::CreateGlDevice();
        m_Ready = courttest::StartKit(m_Device.get()) && gc_PakFile.Open(archive.string().c_str()) &&
                  gc_PlatformPC.InstallFileSystem();
        if (!m_Ready)
            return;
        gc_Frontend.RunScript("INT TOTALBYTES\nINT CURRENTBYTEPOSITION\n");
        m_Colour = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPEZBUFFER);
        // Has no pixels of its own: the sub-raster call below makes it a 1 x 1 window onto
        // m_Colour at (640, 360). Locking it reads back one pixel instead of all 921,600.
        m_Pixel = RwRasterCreate(1, 1, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
        RwRect middle = {WIDTH / 2, HEIGHT / 2, 1, 1};
        RwRasterSubRaster(m_Pixel, m_Colour, &middle);
        gc_Camera.Create(m_Colour, m_Depth, 0);
        gc_Camera.SetClipPlanes(0.75f, 200.0f);
        // The height follows the frame's shape, 0.6 * 720 / 1280 = 0.3375, so that pixels stay
        // square.
        const RwV2d window = {0.6f, 0.6f * HEIGHT / WIDTH};
        RwCameraSetViewWindow(gc_Camera.GetCurrentCamera(), &window);
        courttest::LookAt(gc_Camera.GetCurrentCamera(), {0.0f, 11.0f, 33.0f}, {0.0f, 0.0f, 1.0f});
        gc_Court.LoadOfficials();
    }

    // Takes things down before what they rest on: the court before the camera, the camera before
    // its rasters, and m_Pixel before m_Colour, whose pixels it shares. The archive closes after
    // the file system is removed, and the kit stops after both.
    ~CBenchmarkCourt()
    {
        if (!m_Ready)
            return;
        gc_Court.RemoveCamera();
        gc_Court.Reset();
        gc_Court.DestroyOfficials();
        gc_Camera.Destroy(0);
        RwRasterDestroy(m_Pixel);
        RwRasterDestroy(m_Depth);
        RwRasterDestroy(m_Colour);
        gc_Frontend.Free();
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        courttest::StopKit();
        DeleteTennisApp();
    }

    bool m_Ready = false;
    // StartKit gets only the bare pointer, so the device must outlive StopKit. It does, because
    // members are destroyed after the destructor's body has run.
    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    RwRaster* m_Pixel = nullptr;
};

// Built on the first call and shared by the benchmarks. They call it ahead of their timed loops,
// so starting the kit and opening the archive is not measured.
CBenchmarkCourt& Court()
{
    static CBenchmarkCourt court;
    return court;
}

void BM_LoadAndDestroy(benchmark::State& state)
{
    if (!Court().m_Ready)
    {
        state.SkipWithError("no GL device or sample data");
        return;
    }
    // Load and Destroy are both inside the timing, and pairing them means the next pass starts
    // with no court loaded.
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gc_Court.Load("TESTCOURT", 1));
        gc_Court.Destroy();
    }
}
BENCHMARK(BM_LoadAndDestroy)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state)
{
    CBenchmarkCourt& court = Court();
    // The court is loaded once, outside the timed loop, so only drawing is measured.
    if (!court.m_Ready || !gc_Court.Load("TESTCOURT", 1))
    {
        state.SkipWithError("no GL device, sample data or court");
        return;
    }
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    gc_Court.SetCamera(camera);
    for (auto _ : state)
    {
        RwCameraClear(camera, &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, 0);
        gc_Camera.EndUpdate();
        // Without this wait the loop could time little more than handing commands to the driver.
        // DoNotOptimize keeps the otherwise unused result alive.
        benchmark::DoNotOptimize(RwRasterLock(court.m_Pixel, 0, rwRASTERLOCKREAD));
        RwRasterUnlock(court.m_Pixel);
    }
    // The court lets go of the camera before it is destroyed; the camera itself belongs to the
    // shared setup and serves the next benchmark.
    gc_Court.RemoveCamera();
    gc_Court.Destroy();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_LoadAndDestroyProps(benchmark::State& state)
{
    if (!Court().m_Ready)
    {
        state.SkipWithError("no GL device or sample data");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gc_Court.Load("TESTPROPS", 1));
        gc_Court.Destroy();
    }
}
BENCHMARK(BM_LoadAndDestroyProps)->Unit(benchmark::kMillisecond);

void BM_PropsFrame(benchmark::State& state)
{
    CBenchmarkCourt& court = Court();
    // The order matters: m_Scoreboard is looked at only once the load has succeeded, and the loop
    // below uses it without another check.
    if (!court.m_Ready || !gc_Court.Load("TESTPROPS", 1) || !gc_Court.m_Scoreboard)
    {
        state.SkipWithError("no GL device, sample data or court");
        return;
    }
    // Every mark table full, on the court in front of the camera.
    for (int32_t i = 0; i < COURT_MAX_SCUFF_MARKS; ++i)
    {
        // Lays the marks out in rows of 16, half a unit apart in x from -4 to 3.5, with rows one
        // unit apart in z. Mark 17, for example, lands at x = -3.5, z = -7.
        const float x = -4.0f + 0.5f * static_cast<float>(i % 16);
        const float z = -8.0f + 1.0f * static_cast<float>(i / 16);
        gc_Court.AddScuffMark({x, 0.0f, z}, 0);
        gc_Court.AddDust(x, 0.0f, z, 1.0f);
    }
    // Splats go in rows of 8, one unit apart in x and two in z: splat 9 lands at x = -3, z = -6.
    for (int32_t i = 0; i < COURT_MAX_BALL_SPLATS; ++i)
        gc_Court.AddBallSplat(-4.0f + 1.0f * static_cast<float>(i % 8),
                              -8.0f + 2.0f * static_cast<float>(i / 8));
    // These three updates run once, ahead of the timing, so the frame time covers drawing the
    // marks but not updating them.
    gc_Court.UpdateScuffMarks();
    gc_Court.UpdateDust();
    gc_Court.UpdateBallSplats();
    // Started once with 1 << 30, which is 1,073,741,824, and not renewed in the loop, where
    // UpdateCrowd runs every frame.
    gc_Court.StartCrowdCheer(1 << 30);
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    gc_Court.SetCamera(camera);
    for (auto _ : state)
    {
        // Unlike the mark updates, the crowd and scoreboard work is repeated in each pass and
        // counts towards the frame time. It is done before the camera update begins.
        gc_Court.UpdateCrowd();
        gc_Court.m_Scoreboard->DrawScores();
        gc_Court.UpdateScoreboard();
        RwCameraClear(camera, &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, 0);
        // The lights are set and added after the court is drawn and before the flares, all within
        // the same camera update as the court.
        gc_Court.SetCameraLights();
        gc_Court.AddCourtLights();
        gc_Court.RenderLensFlares();
        gc_Camera.EndUpdate();
        benchmark::DoNotOptimize(RwRasterLock(court.m_Pixel, 0, rwRASTERLOCKREAD));
        RwRasterUnlock(court.m_Pixel);
    }
    gc_Court.RemoveCamera();
    gc_Court.Destroy();
}
BENCHMARK(BM_PropsFrame)->Unit(benchmark::kMillisecond);

} // namespace
