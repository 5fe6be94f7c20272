// The cost of starting a screen effect: the game camera's picture drawn
// through the overlay into the effect raster, read back, scaled to 512 x 512
// and uploaded, on the GL device (headless: Mesa's llvmpipe), for a 640 x
// 448 and a 1920 x 1080 picture. Run by hand:
//   build-bench/tests/camera/camera_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "camera/camera.h"
#include "platform/kit/kit.h"

namespace
{
void BM_StartScreenEffect(benchmark::State& state)
{
    const int32_t width = static_cast<int32_t>(state.range(0));
    const int32_t height = static_cast<int32_t>(state.range(1));
    auto device = kit::CreateGlDevice();
    kit::SetDevice(device.get());
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000);
    RwEngineOpenParams params = {nullptr};
    if (!RwEngineOpen(&params) || !RwEngineStart())
    {
        state.SkipWithError("no GL device");
        kit::SetDevice(nullptr);
        return;
    }
    RwRaster* colour = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
    {
        CCamera camera;
        camera.Create(colour, depth, 0);
        camera.CreateScreenEffect();
        camera.CreateFrontAndBackBufferTextureRasters(colour);
        camera.ClearToColour(40, 90, 160);
        for (auto _ : state)
            camera.StartScreenEffect(true, 5, 2.0f);
        if (!camera.GetScreenEffect().m_Running)
            state.SkipWithError("the effect did not start");
        camera.DestroyScreenEffect();
        camera.DestroyFrontBufferRaster();
        camera.Destroy(0);
    }
    RwRasterDestroy(colour);
    RwRasterDestroy(depth);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}
BENCHMARK(BM_StartScreenEffect)->Args({640, 448})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
