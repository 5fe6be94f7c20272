// arenashot <archive> <court> [dbl] [<view>] <out.png>: loads the court
// from the archive through the game's own court code, as a match loads it,
// and draws one 1280 x 720 frame of it with the net into a PNG file, seen
// from a view of its camera script as it starts ("start": the view the match
// starts in; "x,y,z,x,y,z": from the first point toward the second; no
// view: the broadcast camera, TVCAM). Runs headless (SDL's offscreen video
// driver unless SDL_VIDEODRIVER names another).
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
#include "match/net.h"
#include "tools/arena/arena_view.h"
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

// Aims the camera at the view: a name, "start", or two points.
bool Aim(const char* view)
{
    float p[6];
    if (sscanf(view, "%f,%f,%f,%f,%f,%f", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) == 6)
    {
        FrameLookAlong(RwCameraGetFrame(gc_Camera.GetCurrentCamera()), {p[0], p[1], p[2]},
                       {p[3] - p[0], p[4] - p[1], p[5] - p[2]});
        gc_Camera.SetFOV(0.5f, 0);
        return true;
    }
    return arena::AimAtView(strcmp(view, "start") == 0 ? arena::StartView() : view);
}

// Loads the court, draws the frame and saves it; the kit is started.
int Shoot(const char* court, bool singles, const char* view, const char* output)
{
    RwRaster* colour = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(WIDTH, HEIGHT, 0, rwRASTERTYPEZBUFFER);
    gc_Camera.Create(colour, depth, 0);
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    int result = 1;
    if (camera)
    {
        gc_Camera.SetClipPlanes(0.75f, 200.0f);
        GetTennisApp()->m_Singles = singles;
        gc_Court.LoadOfficials();
        CNet net;
        if (!gc_Court.Load(court, singles ? 1 : 0))
            fprintf(stderr, "arenashot: the court %s does not load\n", court);
        else if (!Aim(view))
            fprintf(stderr, "arenashot: the court %s has no view %s\n", court, view);
        else
        {
            arena::PrepareNet(&net, singles);
            arena::DrawArenaFrame(&net);
            if (SavePicture(colour, output))
                result = 0;
            else
                fprintf(stderr, "arenashot: cannot write %s\n", output);
        }
        net.DestroyPosts();
        net.ReleaseTextures();
        gc_Court.RemoveCamera();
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
    // arenashot <archive> <court> [dbl] [<view>] <out.png>
    int next = 3;
    const bool doubles = argc > next + 1 && strcmp(argv[next], "dbl") == 0;
    next += doubles ? 1 : 0;
    const char* view = argc > next + 1 ? argv[next++] : "TVCAM";
    if (argc != next + 1 || argc < 4)
    {
        fprintf(stderr, "usage: arenashot <archive> <court> [dbl] [<view>|start|x,y,z,x,y,z] <out.png>\n");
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
    const int result = Shoot(argv[2], !doubles, view, argv[argc - 1]);
    gc_PlatformPC.RemoveFileSystem();
    gc_Frontend.Free();
    StopKit();
    DeleteTennisApp();
    gc_PakFile.Close();
    return result;
}
