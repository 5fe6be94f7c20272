// The cost of one picture of an intro movie: decoded, converted to the
// raster's layout, uploaded and drawn over a 640 x 448 camera and presented,
// on the GL device (headless: Mesa's llvmpipe). Run by hand:
//   build/tests/app/app_movie_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/movie_screen.h"
#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "platform/kit/kit.h"
#include "platform/movie/movie.h"
#include "platform/os/os.h"

namespace
{
// The benchmark library may call this several times while it settles on an iteration count, so
// each full run builds the window, device, engine and camera and takes them down again. That setup
// and teardown lie outside the timed loop.
void BM_MoviePicture(benchmark::State& state)
{
    auto window = os::Window::Create("movie benchmark", 640, 448);
    auto device = kit::CreateGlDevice();
    kit::SetDevice(device.get());
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000);
    RwEngineOpenParams params = {window.get()};
    if (!window || !RwEngineOpen(&params) || !RwEngineStart())
    {
        state.SkipWithError("no GL device");
        return;
    }
    RwRaster* colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(640, 448, 0, rwRASTERTYPEZBUFFER);
    gc_Camera.Create(colour, depth, 1);
    GetTennisApp()->m_Platform = &gc_PlatformPC;
    // Only borrowed: the local unique_ptr keeps ownership, so the pointer is cleared again before
    // the window goes at return.
    gc_PlatformPC.m_Window = window.get();

    const std::string path = std::string(VANTOR_TEST_DATA_DIR) + "/VOZA/zorb-352.mpg";
    movie::Decoder decoder;
    {
        // The inner scope destroys the screen before the camera, rasters and engine are torn down.
        CMovieScreen screen;
        if (decoder.OpenFile(path.c_str(), {22050, 2}) != movie::OpenResult::Ok ||
            !screen.Create(decoder.GetWidth(), decoder.GetHeight()))
        {
            // No return here, so the teardown below still runs.
            state.SkipWithError("no sample movie");
        }
        else
        {
            for (auto _ : state)
            {
                // When no further picture comes, the movie is reopened, so the iteration count may
                // exceed its length.
                if (!decoder.DecodeAhead(1, 0) || decoder.GetPictureCount() == 0)
                {
                    // Reopening and decoding the first picture are left out of the time.
                    state.PauseTiming();
                    decoder.OpenFile(path.c_str(), {22050, 2});
                    decoder.DecodeAhead(1, 0);
                    state.ResumeTiming();
                }
                screen.Upload(decoder);
                screen.Draw();
            }
        }
    }
    decoder.Close();
    DeleteTennisApp();
    gc_PlatformPC.m_Window = nullptr;
    gc_Camera.Destroy(1);
    // The rasters go after the camera that was created on them and before the engine stops.
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}
BENCHMARK(BM_MoviePicture)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a value already set in the environment, so SDL_VIDEODRIVER=x11 still
    // selects a visible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
