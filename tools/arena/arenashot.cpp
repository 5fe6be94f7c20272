// arenashot <archive> <court> [dbl] <out.png>: loads the court from the
// archive through the game's own court code, as a match loads it, and draws
// one 1280 x 720 frame of it from the broadcast position behind the +z
// baseline into a PNG file. Runs headless (SDL's offscreen video driver
// unless SDL_VIDEODRIVER names another).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/kit/kit.h"
#include "platform/kit/rw_gl_device.h"

#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "camera/camera.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "tools/datamake/canvas.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

bool SavePicture(RwRaster* raster, const char* path)
{
    const RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
    if (!pixels)
        return false;
    const datamake::Canvas picture =
        datamake::Canvas::FromBgra(pixels, WIDTH, HEIGHT, RwRasterGetStride(raster));
    RwRasterUnlock(raster);
    return picture.WritePng(path);
}

bool StartKit(kit::Device* device)
{
    CTennisApp* app = GetTennisApp();
    if (!app || !kit::SetDevice(device) || !RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000))
        return false;
    RwEngineOpenParams params = {nullptr};
    if (!app->PluginAttach() || !RwEngineOpen(&params) || !RwEngineStart())
    {
        RwEngineTerminate();
        return false;
    }
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    RwImageRegisterImageFormat("tif", RtTIFFImageRead, nullptr);
    return true;
}

void StopKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

// Loads the court, draws the frame and saves it; the kit is started.
int Shoot(const char* court, bool singles, const char* output)
{
    RwRaster* colour = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPEZBUFFER);
    gc_Camera.Create(colour, depth, 0);
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    int result = 1;
    if (camera)
    {
        gc_Camera.SetClipPlanes(0.75f, 200.0f);
        const RwV2d window = {0.6f, 0.6f * HEIGHT / WIDTH};
        RwCameraSetViewWindow(camera, &window);
        // From behind the +z baseline, looking at the court's middle.
        FrameLookAlong(RwCameraGetFrame(camera), {0.0f, 11.0f, 33.0f}, {0.0f, -11.0f, -32.0f});
        GetTennisApp()->m_Singles = singles;
        gc_Court.LoadOfficials();
        if (gc_Court.Load(court, singles ? 1 : 0))
        {
            gc_Court.SetCamera(camera);
            RwCameraClear(camera, &gc_Court.m_Backdrop, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
            gc_Camera.BeginUpdate(false);
            gc_Court.Render(0, 0);
            gc_Camera.EndUpdate();
            if (SavePicture(colour, output))
                result = 0;
            else
                fprintf(stderr, "arenashot: cannot write %s\n", output);
            gc_Court.RemoveCamera();
        }
        else
        {
            fprintf(stderr, "arenashot: the court %s does not load\n", court);
        }
        gc_Court.Destroy();
        gc_Court.DestroyOfficials();
        gc_Camera.Destroy(0);
    }
    else
    {
        fprintf(stderr, "arenashot: no camera\n");
    }
    RwRasterDestroy(depth);
    RwRasterDestroy(colour);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const bool doubles = argc == 5 && strcmp(argv[3], "dbl") == 0;
    if (argc != 4 && !doubles)
    {
        fprintf(stderr, "usage: arenashot <archive> <court> [dbl] <out.png>\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!gc_PakFile.Open(argv[1]))
    {
        fprintf(stderr, "arenashot: cannot open %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<kit::Device> device = kit::CreateGlDevice();
    if (!StartKit(device.get()))
    {
        fprintf(stderr, "arenashot: the kit does not start\n");
        gc_PakFile.Close();
        return 1;
    }
    gc_PlatformPC.InstallFileSystem();
    // The loading screen's variables, which the court script's LOADSIZE sets.
    gc_Frontend.RunScript("INT TOTALBYTES\nINT CURRENTBYTEPOSITION\n");
    const int result = Shoot(argv[2], !doubles, argv[argc - 1]);
    gc_PlatformPC.RemoveFileSystem();
    gc_Frontend.Free();
    StopKit();
    DeleteTennisApp();
    gc_PakFile.Close();
    return result;
}
