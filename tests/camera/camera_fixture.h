// The cameras' test bench: a kit started on a device (the null device unless
// a test brings its own), a camera manager with the game's two cameras on a
// 640 x 448 sub-raster as the application makes them, fake services that
// stand for the match, the court and the application and record what the
// cameras ask of them, and camera scripts loaded through a main archive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pak_file.h"
#include "platform/kit/kit.h"
#include "app/platform_pc.h"
#include "camera/camera.h"
#include "camera/camera_services.h"
#include "player/player.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/kit_session.h"
#include "tools/camscript/camera_script_writer.h"
#include "tools/pak/pak_builder.h"

// The match as the cameras see it: a doubles line-up (players 0 and 1 of
// team 0 at end 0, z > 0; 2 and 3 of team 1), a ball, an umpire, the court
// centre, and a record of every request.
class CFakeCameraServices : public CCameraServices
{
public:
    CFakeCameraServices()
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            m_PlayerObjects[i] = std::make_unique<CPlayer>(nullptr, i, nullptr, nullptr);
            m_PlayerObjects[i]->SetName(("Player" + std::to_string(i + 1)).c_str());
            m_Players[i] = m_PlayerObjects[i].get();
        }
    }

    bool IsMatchRunning() override { return m_MatchRunning; }
    bool GetBallPosition(RwV3d* position) override
    {
        *position = m_Ball;
        return m_HasBall;
    }
    CPlayer* GetPlayer(int32_t index) override
    {
        return index >= 0 && index < 4 ? m_Players[index] : nullptr;
    }
    CPlayer* GetTeamPlayer(int32_t team, int32_t index) override
    {
        return team >= 0 && team < 2 && index >= 0 && index < 2 ? m_Players[team * 2 + index] : nullptr;
    }
    int32_t GetWinningTeam() override { return m_WinningTeam; }
    void SkipToGame() override { Record("SkipToGame"); }
    void SetMenuUp(bool up) override { Record("SetMenuUp " + std::to_string(up)); }
    bool GetPlayerBonePosition(CPlayer* player, RwV3d* position) override
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            if (player && player == m_Players[i])
            {
                *position = m_Bones[i];
                return true;
            }
        }
        return false;
    }
    const char* GetPlayerName(CPlayer* player) override { return player->GetName(); }
    bool IsSingles() override { return m_Singles; }
    bool IsReplayPlaying() override { return m_ReplayPlaying; }
    bool GetReplayBallPosition(RwV3d* position) override
    {
        *position = m_ReplayBall;
        return true;
    }
    void SetViewPlayer(int32_t slot, CPlayer* player) override
    {
        if (slot >= 0 && slot < 4)
            m_ViewPlayers[slot] = player;
    }
    void UpdatePlayersDetail(const RwV3d& position, float fov) override
    {
        m_DetailPosition = position;
        m_DetailFOV = fov;
        Record("UpdatePlayersDetail");
    }
    int32_t CountHumanPlayers() override { return m_Humans; }
    void SetNumCineCameras(int32_t count) override { m_NumCineCameras = count; }
    void StartFadeOut() override { Record("StartFadeOut"); }
    void SetPlayerDebugOverlays(bool on) override { Record("SetPlayerDebugOverlays " + std::to_string(on)); }
    void SetScoreHud(bool on) override { Record("SetScoreHud " + std::to_string(on)); }
    void SetShowMarker(bool on) override { Record("SetShowMarker " + std::to_string(on)); }
    void ShowCameraRaster(RwCamera* /*camera*/) override { Record("ShowCameraRaster"); }
    RwV3d GetCourtCentre() override { return m_CourtCentre; }
    RwRGBA GetBackdropColour() override { return m_Backdrop; }
    bool GetUmpirePosition(RwV3d* position) override
    {
        *position = m_Umpire;
        return m_HasUmpire;
    }
    void SetStartCamera(const char* name) override { m_StartCamera = name; }
    RpClump* FindModel(const char* name) override
    {
        const auto found = m_Models.find(name ? name : "");
        return found == m_Models.end() ? nullptr : found->second;
    }
    void SetPlayersVisible(bool on) override { Record("SetPlayersVisible " + std::to_string(on)); }
    void ShowLineJudges(int32_t end) override { Record("ShowLineJudges " + std::to_string(end)); }
    void HideLineJudges(int32_t end) override { Record("HideLineJudges " + std::to_string(end)); }
    void ShowBallBoy(int32_t index) override { Record("ShowBallBoy " + std::to_string(index)); }
    void HideBallBoy(int32_t index) override { Record("HideBallBoy " + std::to_string(index)); }
    void ShowModel(const char* name) override { Record(std::string("ShowModel ") + name); }
    void HideModel(const char* name) override { Record(std::string("HideModel ") + name); }
    void GotoMenu(const char* page) override { Record(std::string("GotoMenu ") + page); }
    void EndMenu(int32_t code) override { Record("EndMenu " + std::to_string(code)); }
    void SetVariableInt(const char* name, int32_t value) override
    {
        Record(std::string("SetVariableInt ") + name + " " + std::to_string(value));
    }
    bool IsCameraButtonPressed(CPSXPad* /*pad*/) override { return m_CameraButton; }
    int32_t Rand() override
    {
        Record("Rand");
        return m_Rand;
    }

    // Every request so far, in order; emptied.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }
    void Record(const std::string& call)
    {
        m_Calls.push_back(call);
        if (m_Snooper)
            m_Snooper(call);
    }

    bool m_MatchRunning = false;
    RwRGBA m_Backdrop = {30, 60, 120, 255};
    RwV3d m_CourtCentre = {};
    bool m_HasBall = true;
    RwV3d m_Ball = {1.5f, 1.0f, 3.0f};
    bool m_ReplayPlaying = false;
    RwV3d m_ReplayBall = {-2.0f, 0.5f, -4.0f};
    std::unique_ptr<CPlayer> m_PlayerObjects[4];
    CPlayer* m_Players[4] = {};
    // Tracking bones, court space.
    RwV3d m_Bones[4] = {{0.5f, 1.2f, 9.0f}, {-2.5f, 1.1f, 7.0f}, {-1.0f, 1.3f, -10.0f}, {3.0f, 1.25f, -8.0f}};
    int32_t m_WinningTeam = 0;
    bool m_HasUmpire = true;
    RwV3d m_Umpire = {-7.5f, 2.2f, 0.0f};
    CPlayer* m_ViewPlayers[4] = {};
    RwV3d m_DetailPosition = {};
    float m_DetailFOV = 0.0f;
    bool m_Singles = true;
    int32_t m_Humans = 1;
    int32_t m_NumCineCameras = 0;
    std::string m_StartCamera;
    std::map<std::string, RpClump*> m_Models;
    bool m_CameraButton = false;
    int32_t m_Rand = 0;
    // Called with every request as it is made (tests look at the camera
    // then).
    std::function<void(const std::string&)> m_Snooper;

private:
    std::vector<std::string> m_Calls;
};

class CCameraTest : public ::testing::Test
{
protected:
    // Starts the kit on the device (null: the built-in null device).
    static void StartKit(kit::Device* device)
    {
        testsupport::StartKit(device, {RpWorldPluginAttach, RpSplinePluginAttach});
    }
    static void StopKit() { testsupport::StopKit(); }

    void SetUp() override
    {
        if (!m_OwnKit)
            StartKit(nullptr);
        SetCameraServices(&m_Services);
        MakeCameras(640, 448);
    }

    void TearDown() override
    {
        DropCameras();
        SetCameraServices(nullptr);
        CPakFile::SetLoadListener(nullptr);
        if (m_FileSystem)
            gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        if (!m_OwnKit)
            StopKit();
    }

    // The camera manager with its views, splines and cameras, and the
    // rasters.
    void DropCameras()
    {
        if (m_Camera)
        {
            m_Camera->ClearViews();
            for (int32_t slot = 0; slot < CAMERA_MAX_CAMERAS; ++slot)
                m_Camera->Destroy(slot);
            m_Camera.reset();
        }
        // The sub-rasters go before the rasters that hold their pixels.
        for (RwRaster** raster : {&m_Colour, &m_Depth, &m_ColourParent, &m_DepthParent})
        {
            if (*raster)
                RwRasterDestroy(*raster);
            *raster = nullptr;
        }
    }

    // The application's rasters: a camera raster and a Z raster, each a
    // sub-raster of a raster of the size; cameras in slots 1 and 0 on them,
    // slot 0 current.
    void MakeCameras(int32_t width, int32_t height)
    {
        m_ColourParent = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
        m_DepthParent = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
        m_Colour = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA | rwRASTERDONTALLOCATE);
        m_Depth = RwRasterCreate(0, 0, 0, rwRASTERTYPEZBUFFER | rwRASTERDONTALLOCATE);
        RwRect rect = {0, 0, width, height};
        ASSERT_NE(RwRasterSubRaster(m_Colour, m_ColourParent, &rect), nullptr);
        ASSERT_NE(RwRasterSubRaster(m_Depth, m_DepthParent, &rect), nullptr);
        m_Camera = std::make_unique<CCamera>();
        ASSERT_TRUE(m_Camera->Create(m_Colour, m_Depth, 1));
        ASSERT_TRUE(m_Camera->Create(m_Colour, m_Depth, 0));
        m_Camera->SetClipPlanes(0.75f, 200.0f);
    }

    // Opens a main archive of the files (archive path, bytes) with the kit
    // reading through it.
    void OpenArchive(const std::map<std::string, std::vector<uint8_t>>& files)
    {
        pak::PakBuilder builder;
        for (const auto& [path, bytes] : files)
            ASSERT_TRUE(builder.AddFile(path, bytes));
        gc_PakFile.Close();
        ASSERT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
        if (!m_FileSystem)
            m_FileSystem = gc_PlatformPC.InstallFileSystem();
        ASSERT_TRUE(m_FileSystem);
    }

    // Loads the text as "ARENAS\TEST\CAMERA.INF" with the spline files given
    // (archive path, bytes).
    bool LoadText(const std::string& text, std::map<std::string, std::vector<uint8_t>> files = {})
    {
        files["ARENAS\\TEST\\CAMERA.INF"] = std::vector<uint8_t>(text.begin(), text.end());
        OpenArchive(files);
        return m_Camera->LoadScript("ARENAS\\TEST\\CAMERA.INF");
    }

    // A view of the loaded script; fails the test when it is missing.
    CCameraBlock* View(const char* name)
    {
        CCameraBlock* view = m_Camera->FindView(name);
        EXPECT_NE(view, nullptr) << name;
        return view;
    }

    // The camera of the current slot: its position and at-vector.
    RwV3d Position()
    {
        RwV3d position;
        m_Camera->GetPosition(&position);
        return position;
    }
    RwV3d At()
    {
        RwV3d at;
        m_Camera->GetAt(&at);
        return at;
    }

    bool m_OwnKit = false;
    bool m_FileSystem = false;
    CFakeCameraServices m_Services;
    std::unique_ptr<CCamera> m_Camera;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    RwRaster* m_ColourParent = nullptr;
    RwRaster* m_DepthParent = nullptr;
    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
};

// Counts the occurrences of a text in the log.
inline size_t CountOf(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

// A spline file's bytes through the data tools' writer: open or closed
// through the points.
inline std::vector<uint8_t> SplineFile(const std::vector<RwV3d>& points, bool closed)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(camscript::SplineFileBytes("TEST", closed, points, &bytes, &error)) << error;
    return bytes;
}

#define EXPECT_V3D_NEAR(a, b, tolerance)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        const RwV3d va = (a);                                                                                \
        const RwV3d vb = (b);                                                                                \
        EXPECT_NEAR(va.x, vb.x, tolerance);                                                                  \
        EXPECT_NEAR(va.y, vb.y, tolerance);                                                                  \
        EXPECT_NEAR(va.z, vb.z, tolerance);                                                                  \
    } while (0)
