// The cameras' test bench: a kit started on a device (the null device unless
// a test brings its own), a camera manager with the game's two cameras on a
// 640 x 448 sub-raster as the application makes them, fake services that
// stand for the match, the court and the application and record what the
// cameras ask of them, and camera scripts loaded through a main archive.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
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
#include "overlay/onscreen.h"
#include "player/player.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/kit_session.h"
#include "tools/camscript/camera_script_writer.h"
#include "tools/pak/pak_builder.h"

// The match as the cameras see it: a doubles line-up (players 0 and 1 of
// team 0 at end 0, z > 0; 2 and 3 of team 1; in singles players 0 and 2
// play), a ball, an umpire, the court centre, the rules' answers, and a
// record of every request.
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
        if (index < 0 || index > 3)
            return nullptr;
        if (m_Singles)
            return index < 2 ? m_Players[index * 2] : nullptr;
        return m_Players[index];
    }
    CPlayer* GetTeamPlayer(int32_t team, int32_t index) override
    {
        if (m_Singles && index > 0)
            return nullptr;
        return team >= 0 && team < 2 && index >= 0 && index < 2 ? m_Players[team * 2 + index] : nullptr;
    }
    void GetPerfectCameraPosition(int32_t kind, float* x, float* y, float* z, float* dolly,
                                  float* fov) override
    {
        m_PerfectKinds.push_back(kind);
        const auto found = m_Perfect.find(kind);
        if (found == m_Perfect.end())
            return;
        *x = found->second[0];
        *y = found->second[1];
        *z = found->second[2];
        *dolly = found->second[3];
        *fov = found->second[4];
    }
    float GetPlayersScreenMargin(int32_t side) override
    {
        m_MarginSide = side;
        return m_MarginOf ? m_MarginOf(side) : m_Margin;
    }
    int32_t GetMatchResult() override { return m_MatchResult; }
    void ClearMatchResult() override
    {
        m_MatchResult = 0;
        Record("ClearMatchResult");
    }
    int32_t GetGameMode() override { return m_GameMode; }
    int32_t GetArcadeRound() override { return m_ArcadeRound; }
    bool HaveEndsChanged() override { return m_EndsChanged; }
    bool IsTieBreakGame() override { return m_TieBreak; }
    int32_t GetLastPointPlayer() override { return m_LastPointPlayer; }
    bool GetLastPointWon() override { return m_LastPointWon; }
    int32_t GetPlayerIndex(CPlayer* player) override
    {
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            if (player && GetPlayer(slot) == player)
                return slot;
        }
        return -1;
    }
    void CrowdCheer(int32_t status) override { Record("CrowdCheer " + std::to_string(status)); }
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
    bool GetPlayerPosition(CPlayer* player, RwV3d* position) override
    {
        const int32_t i = Index(player);
        if (i < 0)
            return false;
        *position = m_Positions[i];
        return true;
    }
    float GetPlayerHeading(CPlayer* player) override
    {
        const int32_t i = Index(player);
        return i < 0 ? 0.0f : m_Headings[i];
    }
    bool GetPlayerRootFrame(CPlayer* player, RwV3d* position, RwV3d* at) override
    {
        const int32_t i = Index(player);
        if (i < 0)
            return false;
        const float h = m_Headings[i] * 3.14159265f / 180.0f;
        *position = m_Positions[i];
        *at = {std::sin(h), 0.0f, std::cos(h)};
        return true;
    }
    void SetPlayerPosition(CPlayer* player, const RwV3d& position) override
    {
        const int32_t i = Index(player);
        if (i >= 0)
            m_Positions[i] = position;
        Record("SetPlayerPosition " + std::to_string(i));
    }
    void SetPlayerDirection(CPlayer* player, float degrees) override
    {
        const int32_t i = Index(player);
        if (i >= 0)
            m_Directions[i] = degrees;
    }
    void SetPlayerRotation(CPlayer* player, float current, float target) override
    {
        const int32_t i = Index(player);
        if (i < 0)
            return;
        m_Headings[i] = current;
        m_TargetHeadings[i] = target;
    }
    void SetPlayerMovingToTarget(CPlayer* player, bool moving) override
    {
        const int32_t i = Index(player);
        if (i >= 0)
            m_Moving[i] = moving;
        Record("SetPlayerMovingToTarget " + std::to_string(i) + " " + std::to_string(moving));
    }
    float ChooseReactionSequence(CPlayer* player, uint32_t reaction, int32_t arg) override
    {
        const int32_t i = Index(player);
        char text[64];
        snprintf(text, sizeof text, "Reaction %d 0x%x %d", i, reaction, arg);
        Record(text);
        return i < 0 ? 1.0f : m_ReactionSpeeds[i];
    }
    void SelectRosterCharacter(CPlayer* player, int32_t detail) override
    {
        const int32_t i = Index(player);
        if (i >= 0)
            m_Details[i] = detail;
    }
    void SetPlayerHeldClump(CPlayer* player, RpClump* clump) override
    {
        const int32_t i = Index(player);
        if (i >= 0)
            m_HeldClumps[i] = clump;
    }
    bool IsComputerControlled(CPlayer* player) override
    {
        const int32_t i = Index(player);
        return i >= 0 && m_Computer[i];
    }
    CPlayer* GetPartner(CPlayer* player) override
    {
        const int32_t i = Index(player);
        return m_Singles || i < 0 ? nullptr : m_Players[i ^ 1];
    }
    int32_t GetPlayerTeam(CPlayer* player) override { return Index(player) / 2; }
    int32_t GetPlayerCourtEnd(CPlayer* player) override
    {
        const int32_t i = Index(player);
        return i < 0 ? 0 : m_Ends[i / 2];
    }
    int32_t GetPlayerNumber(CPlayer* player) override { return Index(player) + 1; }
    float GetPlayerMood(int32_t slot) override { return slot >= 0 && slot < 4 ? m_Moods[slot] : 0.0f; }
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
    CPlayer* GetViewPlayer(int32_t slot) override
    {
        return slot >= 0 && slot < 4 ? m_ViewPlayers[slot] : nullptr;
    }
    void GetScreenSize(int32_t* width, int32_t* height) override
    {
        *width = m_ScreenWidth;
        *height = m_ScreenHeight;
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
    void RenderGame(int32_t slot) override
    {
        Record("RenderGame " + std::to_string(slot));
        if (m_RenderGame)
            m_RenderGame(slot);
    }
    void UpdateScoreMessages(float dt) override { m_ScoreMessageTime += dt; }
    void UpdateCutSceneWorld(float dt) override { m_WorldTime += dt; }
    void SetBlurAmount(int32_t amount) override { Record("SetBlurAmount " + std::to_string(amount)); }
    void RequestEndCutScene() override { Record("RequestEndCutScene"); }
    int32_t GetMatchOverCode() override { return m_MatchOverCode; }
    bool IsQuitCourtRequested() override { return m_QuitCourt; }
    void ClearFramesToSkip() override { Record("ClearFramesToSkip"); }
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
    bool PlaceLineJudge(int32_t index, const RwV3d& position, float heading) override
    {
        if (index < 0 || index >= m_LineJudges)
            return false;
        char text[96];
        snprintf(text, sizeof text, "PlaceLineJudge %d %g %g %g %g", index, position.x, position.y,
                 position.z, heading);
        Record(text);
        return true;
    }
    void QueueLineJudgeRelax(int32_t index, float delay) override
    {
        char text[64];
        snprintf(text, sizeof text, "QueueLineJudgeRelax %d %g", index, delay);
        Record(text);
    }
    void ResetLineJudges() override { Record("ResetLineJudges"); }
    void SetBallBoysFlag(uint8_t hidden) override { Record("SetBallBoysFlag " + std::to_string(hidden)); }
    bool HasDisplayBoards() override { return m_DisplayBoards; }
    RwV3d GetPlayerChairOffsets() override { return m_ChairOffsets; }
    void GotoMenu(const char* page) override { Record(std::string("GotoMenu ") + page); }
    void EndMenu(int32_t code) override { Record("EndMenu " + std::to_string(code)); }
    void SetVariableInt(const char* name, int32_t value) override
    {
        Record(std::string("SetVariableInt ") + name + " " + std::to_string(value));
    }
    void SetTrophyFlag(bool on) override
    {
        m_TrophyFlag = on;
        Record("SetTrophyFlag " + std::to_string(on));
    }
    bool IsCameraButtonPressed(CPSXPad* /*pad*/) override { return m_CameraButton; }
    // The scripted draws first, then m_Rand.
    int32_t Rand() override
    {
        Record("Rand");
        if (m_Draws.empty())
            return m_Rand;
        const int32_t draw = m_Draws.front();
        m_Draws.pop_front();
        return draw;
    }

    // The index 0..3 of one of the four players; -1 for others.
    int32_t Index(const CPlayer* player) const
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            if (player && player == m_Players[i])
                return i;
        }
        return -1;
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
    bool m_Singles = false;
    int32_t m_Humans = 1;
    int32_t m_NumCineCameras = 0;
    std::string m_StartCamera;
    std::map<std::string, RpClump*> m_Models;
    bool m_CameraButton = false;
    int32_t m_Rand = 0;
    std::deque<int32_t> m_Draws;

    // The rules' answers: the perfect camera by kind (x, y, z, dolly, fov;
    // a kind not in the table writes nothing) and the kinds asked, the
    // players' screen margin and the side it was asked for.
    std::map<int32_t, std::array<float, 5>> m_Perfect;
    std::vector<int32_t> m_PerfectKinds;
    float m_Margin = 10.0f;
    std::function<float(int32_t)> m_MarginOf; // answers instead of m_Margin when set
    int32_t m_MarginSide = 0;
    int32_t m_MatchResult = 0;
    int32_t m_GameMode = 2;
    int32_t m_ArcadeRound = 1;
    bool m_EndsChanged = false;
    bool m_TieBreak = false;
    int32_t m_LastPointPlayer = 0;
    bool m_LastPointWon = true;
    // The players' places (court space), headings, moods and what the
    // scenes asked of them, by index 0..3.
    RwV3d m_Positions[4] = {
        {0.5f, 0.0f, 9.0f}, {-2.5f, 0.0f, 7.0f}, {-1.0f, 0.0f, -10.0f}, {3.0f, 0.0f, -8.0f}};
    float m_Headings[4] = {180.0f, 180.0f, 0.0f, 0.0f};
    float m_TargetHeadings[4] = {};
    float m_Directions[4] = {};
    bool m_Moving[4] = {true, true, true, true};
    float m_ReactionSpeeds[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_Details[4] = {};
    RpClump* m_HeldClumps[4] = {};
    bool m_Computer[4] = {};
    int32_t m_Ends[2] = {0, 1}; // of team 0 and team 1
    float m_Moods[4] = {};
    // The application.
    int32_t m_ScreenWidth = 640;
    int32_t m_ScreenHeight = 448;
    int32_t m_MatchOverCode = 0;
    bool m_QuitCourt = false;
    float m_ScoreMessageTime = 0.0f;
    float m_WorldTime = 0.0f;
    // Draws the match through a slot (the picture tests' scene).
    std::function<void(int32_t)> m_RenderGame;
    // The court and the front end.
    int32_t m_LineJudges = 4;
    bool m_DisplayBoards = false;
    RwV3d m_ChairOffsets = {-7.8f, 0.1f, 2.8f};
    bool m_TrophyFlag = false;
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
        // The screen settings reach the overlay and the kit, which outlive
        // the test's camera manager.
        gc_2DRender.SetCentredLayout(false);
        kit::SetPresentAdjust({});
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
            m_Camera->DestroyScreenEffect();
            m_Camera->DestroyFrontBufferRaster();
            if (m_TwoView)
                m_Camera->Destroy2View();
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

    // The split and inset cameras on the game camera's rasters, freed with
    // the cameras.
    void Make2View()
    {
        m_Camera->Initialise2View();
        m_TwoView = true;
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

    // One processed frame of the current slot.
    void Step(float dt = 1.0f / 60.0f) { m_Camera->Process(dt); }

    // The camera looks at the point: its at-vector is the unit direction
    // towards it.
    void ExpectLooksAt(const RwV3d& point, const char* what)
    {
        const RwV3d p = Position();
        RwV3d d = {point.x - p.x, point.y - p.y, point.z - p.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        ASSERT_GT(length, 0.0f) << what;
        d = {d.x / length, d.y / length, d.z / length};
        const RwV3d a = At();
        EXPECT_NEAR(a.x, d.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, d.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, d.z, 1e-4f) << what;
    }

    bool m_OwnKit = false;
    bool m_FileSystem = false;
    bool m_TwoView = false;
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
