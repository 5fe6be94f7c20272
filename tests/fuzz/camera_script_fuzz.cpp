// libFuzzer target: any bytes as an arena's camera script, read by the
// cameras' loader through a main archive that also holds two spline files.
// The loader must refuse what it cannot read without reading or writing out
// of bounds, leaking or hanging; the views it makes are then entered and
// stepped, and everything is freed after each run.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "platform/kit/kit.h"
#include "app/platform_pc.h"
#include "camera/camera.h"
#include "camera/camera_services.h"
#include "tools/camscript/camera_script_writer.h"
#include "tools/pak/pak_builder.h"
#include "tests/fuzz/scratch_folder.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{
const std::string& ArchivePath()
{
    static const std::string path = ScratchFolder("vantor_camera_fuzz_XXXXXX") + "/DATAPC.PAK";
    return path;
}

// The match, the court, the menus and the application answer nothing and
// do nothing: the fuzzer runs the cameras alone.
class CQuietServices : public CCameraServices
{
public:
    bool IsMatchRunning() override { return true; }
    bool GetBallPosition(RwV3d* position) override
    {
        *position = {1.0f, 1.0f, 3.0f};
        return true;
    }
    CPlayer* GetPlayer(int32_t /*index*/) override { return nullptr; }
    CPlayer* GetTeamPlayer(int32_t /*team*/, int32_t /*index*/) override { return nullptr; }
    int32_t GetWinningTeam() override { return 0; }
    void SkipToGame() override {}
    void SetMenuUp(bool /*up*/) override {}
    bool IsSingles() override { return true; }
    bool IsReplayPlaying() override { return false; }
    bool GetReplayBallPosition(RwV3d* /*position*/) override { return false; }
    void SetViewPlayer(int32_t /*slot*/, CPlayer* /*player*/) override {}
    void UpdatePlayersDetail(const RwV3d& /*position*/, float /*fov*/) override {}
    int32_t CountHumanPlayers() override { return 1; }
    void SetNumCineCameras(int32_t /*count*/) override {}
    void StartFadeOut() override {}
    void SetPlayerDebugOverlays(bool /*on*/) override {}
    void SetScoreHud(bool /*on*/) override {}
    void SetShowMarker(bool /*on*/) override {}
    void ShowCameraRaster(RwCamera* /*camera*/) override {}
    RwV3d GetCourtCentre() override { return {1.0f, 0.0f, 0.0f}; }
    bool GetUmpirePosition(RwV3d* position) override
    {
        *position = {-7.0f, 2.0f, 0.0f};
        return true;
    }
    void SetStartCamera(const char* /*name*/) override {}
    RpClump* FindModel(const char* /*name*/) override { return nullptr; }
    void SetPlayersVisible(bool /*on*/) override {}
    void ShowLineJudges(int32_t /*end*/) override {}
    void HideLineJudges(int32_t /*end*/) override {}
    void ShowBallBoy(int32_t /*index*/) override {}
    void HideBallBoy(int32_t /*index*/) override {}
    void ShowModel(const char* /*name*/) override {}
    void HideModel(const char* /*name*/) override {}
    void GotoMenu(const char* /*page*/) override {}
    void EndMenu(int32_t /*code*/) override {}
    void SetVariableInt(const char* /*name*/, int32_t /*value*/) override {}
    bool IsCameraButtonPressed(CPSXPad* /*pad*/) override { return true; }
};

// The kit, started once with a camera to direct.
struct CKit
{
    CKit()
    {
        RwEngineOpenParams params = {nullptr};
        if (!RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000) || !RwEngineOpen(&params) ||
            !RwEngineStart())
            abort();
        SetCameraServices(&m_Services);
        m_Colour = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(64, 64, 0, rwRASTERTYPEZBUFFER);
        const std::vector<RwV3d> points = {{0, 3, 30}, {0, 3, 20}, {0, 3, 10}, {0, 3, 0}};
        std::string error;
        if (!camscript::SplineFileBytes("A", false, points, &m_Open, &error) ||
            !camscript::SplineFileBytes("B", true, points, &m_Closed, &error))
            abort();
    }
    RwRaster* m_Colour;
    RwRaster* m_Depth;
    std::vector<uint8_t> m_Open;
    std::vector<uint8_t> m_Closed;
    CQuietServices m_Services;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CKit kit;
    pak::PakBuilder builder;
    if (!builder.AddFile("ARENAS\\F\\CAMERA.INF", std::vector<uint8_t>(data, data + size)) ||
        !builder.AddFile("ARENAS\\F\\A.SPL", kit.m_Open) ||
        !builder.AddFile("ARENAS\\F\\B.SPL", kit.m_Closed) || !builder.Write(ArchivePath()) ||
        !gc_PakFile.Open(ArchivePath().c_str()) || !gc_PlatformPC.InstallFileSystem())
        abort();
    CCamera camera;
    camera.Create(kit.m_Colour, kit.m_Depth, 0);
    if (!camera.LoadScript("ARENAS\\F\\CAMERA.INF"))
        abort();
    int32_t views = 0;
    for (const CCameraBlock* view = camera.GetFirstView(); view && views < 64;
         view = view->m_NextView.get(), ++views)
    {
        if (!view->GetName())
            continue;
        camera.ChangeView(view->GetName(), true, true, true);
        for (int frame = 0; frame < 4; ++frame)
            camera.Process(1.0f / 60.0f);
        camera.ProcessFreeCamera(nullptr);
        camera.Push();
    }
    camera.Pop(true);
    camera.RestoreView();
    camera.ReturnToGameView();
    camera.ClearViews();
    camera.Destroy(0);
    gc_PlatformPC.RemoveFileSystem();
    gc_PakFile.Close();
    return 0;
}
