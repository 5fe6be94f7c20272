// What the cameras reach outside themselves: the match rules, the players,
// the application, the court, the menus, the script variables, the pads and
// the random generator. The camera calls the installed services; the game's
// own ones forward to gc_GameState, GetTennisApp(), gc_Court, gc_Frontend
// and rt::Rand(). Tests install their own.
#pragma once

#include <cstdint>

#include "platform/kit/rw_math.h"
#include "platform/kit/rw_types.h"

class CPlayer;
class CPSXPad;
struct RpClump;
struct RwCamera;

// The bone node on which a player keeps the frame the cameras track.
inline constexpr int32_t CAMERA_TRACKING_BONE = 1001;

class CCameraServices
{
public:
    virtual ~CCameraServices() = default;

    // The rules (gc_GameState).
    // True while a match runs (set when it starts, cleared at its teardown).
    virtual bool IsMatchRunning();
    // The current ball's position (court space, metres); false without a
    // ball.
    virtual bool GetBallPosition(RwV3d* position);
    // In singles 0 is team 0's player and 1 to 3 team 1's; in doubles 0, 1
    // team 0 and 2, 3 team 1. Null outside 0..3 or when absent.
    virtual CPlayer* GetPlayer(int32_t index);
    virtual CPlayer* GetTeamPlayer(int32_t team, int32_t index);
    // 0 or 1.
    virtual int32_t GetWinningTeam();
    // Ends the current scene and point at once.
    virtual void SkipToGame();
    // The rules' flag that a menu page is up over the match.
    virtual void SetMenuUp(bool up);

    // The players.
    // The world position of the player's tracking bone (court space, before
    // the court centre); false when the player has none.
    virtual bool GetPlayerBonePosition(CPlayer* player, RwV3d* position);
    virtual const char* GetPlayerName(CPlayer* player);

    // The application (GetTennisApp()).
    // The match is singles (the line-up uses neither slot 1 nor slot 2).
    virtual bool IsSingles();
    virtual bool IsReplayPlaying();
    // The ball a replay shows; false when there is none.
    virtual bool GetReplayBallPosition(RwV3d* position);
    // The player camera slot 0..3 follows; other slots are ignored.
    virtual void SetViewPlayer(int32_t slot, CPlayer* player);
    // Chooses each match player's level of detail for a camera at the
    // position (world space) with the field of view.
    virtual void UpdatePlayersDetail(const RwV3d& position, float fov);
    // Game players of the line-up that have a pad.
    virtual int32_t CountHumanPlayers();
    // The cut-scenes' number of cinematic cameras (NUMCINECAMERAS).
    virtual void SetNumCineCameras(int32_t count);
    // Starts the full-screen fade to black unless one runs.
    virtual void StartFadeOut();
    virtual void SetPlayerDebugOverlays(bool on);
    virtual void SetScoreHud(bool on);
    // The replay marker.
    virtual void SetShowMarker(bool on);
    // Presents the camera's raster in the game window.
    virtual void ShowCameraRaster(RwCamera* camera);

    // The court (gc_Court).
    // The arena position of the court's origin (metres).
    virtual RwV3d GetCourtCentre();
    // The game camera's clear colour while a match runs (BACKDROP).
    virtual RwRGBA GetBackdropColour();
    // The umpire's position (arena space); false when the court has none.
    virtual bool GetUmpirePosition(RwV3d* position);
    // The view a match starts in (STARTCAMERA).
    virtual void SetStartCamera(const char* name);
    // The arena model registered under the name; null when there is none.
    virtual RpClump* FindModel(const char* name);
    virtual void SetPlayersVisible(bool on);
    // End 0: the line judges of end 0; any other end: those of end 1.
    virtual void ShowLineJudges(int32_t end);
    virtual void HideLineJudges(int32_t end);
    // Ball boys 0..5.
    virtual void ShowBallBoy(int32_t index);
    virtual void HideBallBoy(int32_t index);
    // The arena model "<name>.DFF" of the court's render list.
    virtual void ShowModel(const char* name);
    virtual void HideModel(const char* name);

    // The menus (gc_Frontend).
    virtual void GotoMenu(const char* page);
    virtual void EndMenu(int32_t code);
    virtual void SetVariableInt(const char* name, int32_t value);

    // The pad's camera button (binding 8) was newly pressed.
    virtual bool IsCameraButtonPressed(CPSXPad* pad);
    // The game's seeded generator: 0..32767.
    virtual int32_t Rand();
};

// The installed services (the game's own when none was installed).
CCameraServices& GetCameraServices();
// Installs services (null: the game's own again); not owned.
void SetCameraServices(CCameraServices* services);
