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
    // The broadcast framing of the court for a kind (5 high camera, 6 low
    // camera, 12 practice, 13 to 16 the split views): lateral x, height y,
    // depth z (court space, metres), dolly in -1..1 and field of view. A
    // kind the rules do not answer writes nothing.
    virtual void GetPerfectCameraPosition(int32_t kind, float* x, float* y, float* z, float* dolly,
                                          float* fov);
    // The smallest distance in pixels of the players' feet and heads from
    // the edges of the 640 x 448 picture inset by 15 pixels, negative when
    // one is outside; side is the sign of the view direction along z. 0
    // without players.
    virtual float GetPlayersScreenMargin(int32_t side);
    // 0 during a match; 1, 2 or -1 once it is over.
    virtual int32_t GetMatchResult();
    virtual void ClearMatchResult();
    // The game mode (GAMEMODE; 3 arcade).
    virtual int32_t GetGameMode();
    // ARCADEROUND: the arcade match 1..5.
    virtual int32_t GetArcadeRound();
    // The ends have just changed (cleared when a point starts).
    virtual bool HaveEndsChanged();
    virtual bool IsTieBreakGame();
    // The application slot of the player who ended the last point, and
    // whether that point was won.
    virtual int32_t GetLastPointPlayer();
    virtual bool GetLastPointWon();
    // The application slot 0..3 of a match player; -1 for none.
    virtual int32_t GetPlayerIndex(CPlayer* player);
    // The crowd reacts (3: the end of the match).
    virtual void CrowdCheer(int32_t status);

    // The players.
    // The world position of the player's tracking bone (court space, before
    // the court centre); false when the player has none.
    virtual bool GetPlayerBonePosition(CPlayer* player, RwV3d* position);
    virtual const char* GetPlayerName(CPlayer* player);
    // Where the player stands (court space) and its heading (degrees).
    virtual bool GetPlayerPosition(CPlayer* player, RwV3d* position);
    virtual float GetPlayerHeading(CPlayer* player);
    // The position (court space) and at-vector of the player's root frame;
    // false when the player has none.
    virtual bool GetPlayerRootFrame(CPlayer* player, RwV3d* position, RwV3d* at);
    virtual void SetPlayerPosition(CPlayer* player, const RwV3d& position);
    // The facing direction (degrees).
    virtual void SetPlayerDirection(CPlayer* player, float degrees);
    // The rotation now and the one to turn towards (degrees).
    virtual void SetPlayerRotation(CPlayer* player, float current, float target);
    // Whether the player walks to its movement target.
    virtual void SetPlayerMovingToTarget(CPlayer* player, bool moving);
    // Starts the reaction animation of a class (0 back to normal) and
    // returns the scene's speed factor for it (1 unless slow motion).
    virtual float ChooseReactionSequence(CPlayer* player, uint32_t reaction, int32_t arg);
    // The character model of a level of detail (2 the high one).
    virtual void SelectRosterCharacter(CPlayer* player, int32_t detail);
    // The player holds a clone of the clump with both hands (the trophy).
    virtual void SetPlayerHeldClump(CPlayer* player, RpClump* clump);
    virtual bool IsComputerControlled(CPlayer* player);
    // The other player of a doubles team; null in singles.
    virtual CPlayer* GetPartner(CPlayer* player);
    // Team 0 or 1, court end 0 (z > 0) or 1, and the player's number.
    virtual int32_t GetPlayerTeam(CPlayer* player);
    virtual int32_t GetPlayerCourtEnd(CPlayer* player);
    virtual int32_t GetPlayerNumber(CPlayer* player);

    // The commentary: the player's mood -1..1 for the application slot.
    virtual float GetPlayerMood(int32_t slot);

    // The application (GetTennisApp()).
    // The match is singles (the line-up uses neither slot 1 nor slot 2).
    virtual bool IsSingles();
    virtual bool IsReplayPlaying();
    // The ball a replay shows; false when there is none.
    virtual bool GetReplayBallPosition(RwV3d* position);
    // The player camera slot 0..3 follows; other slots are ignored.
    virtual void SetViewPlayer(int32_t slot, CPlayer* player);
    // Null for slots outside 0..3.
    virtual CPlayer* GetViewPlayer(int32_t slot);
    // The window's raster size in pixels (640 x 448 until set).
    virtual void GetScreenSize(int32_t* width, int32_t* height);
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
    // Draws the match through camera slot 0..4 (its own clear and update).
    virtual void RenderGame(int32_t slot);
    // The on-screen score messages advance by dt seconds.
    virtual void UpdateScoreMessages(float dt);
    // A cut-scene frame's world step of dt seconds: the court's scoreboard,
    // crowd, ball marks, officials and their shadows, scuff marks and dust,
    // both teams and the players' shadows.
    virtual void UpdateCutSceneWorld(float dt);
    virtual void SetBlurAmount(int32_t amount);
    virtual void RequestEndCutScene();
    // 0 while the match goes on.
    virtual int32_t GetMatchOverCode();
    // The user left the court from the pause page.
    virtual bool IsQuitCourtRequested();
    // The frame draws again from the next one.
    virtual void ClearFramesToSkip();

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
    // The court's line judges 0..3: placed at a court position facing the
    // heading (degrees), false when the court has no such judge; queued to
    // relax after a delay (seconds).
    virtual bool PlaceLineJudge(int32_t index, const RwV3d& position, float heading);
    virtual void QueueLineJudgeRelax(int32_t index, float delay);
    // Every line judge back to its place.
    virtual void ResetLineJudges();
    // Ball boys hidden (neither drawn nor shadowed) or shown.
    virtual void SetBallBoysFlag(uint8_t hidden);
    // The court shows the score on display boards.
    virtual bool HasDisplayBoards();
    // Where the players sit at a change of ends: the chair x, y and z
    // offsets (PLAYERCHAIRSXOFFSET, PLAYERCHAIRSYOFFSET, PLAYERCHAIRSOFFSET).
    virtual RwV3d GetPlayerChairOffsets();

    // The menus (gc_Frontend).
    virtual void GotoMenu(const char* page);
    virtual void EndMenu(int32_t code);
    virtual void SetVariableInt(const char* name, int32_t value);
    // The front end's flag that a player was handed the trophy: the menu
    // player models made while it is set hold the trophy.
    virtual void SetTrophyFlag(bool on);

    // The pad's camera button (binding 8) was newly pressed.
    virtual bool IsCameraButtonPressed(CPSXPad* pad);
    // The game's seeded generator: 0..32767.
    virtual int32_t Rand();
};

// The installed services (the game's own when none was installed).
CCameraServices& GetCameraServices();
// Installs services (null: the game's own again); not owned.
void SetCameraServices(CCameraServices* services);
