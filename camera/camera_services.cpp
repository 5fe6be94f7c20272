/*
 * Gives the camera code its access to the match, the players, the court, the menus and the
 * application. Callers go through GetCameraServices, which returns the game's own object unless
 * SetCameraServices has put another in its place. Most methods forward to one of the global
 * objects or to the application, which may be absent: its methods then do nothing or return a
 * neutral value. Methods that call into a player test it for null first. Those that fill a
 * position and return bool leave it untouched when they return false.
 */
#include "camera/camera_services.h"

#include <cmath>

#include "platform/rt/rt.h"
#include "app/tennis_app.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/commentator.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player.h"

namespace
{
CCameraServices g_GameServices;
// Null means g_GameServices is in use.
CCameraServices* g_Services = nullptr;

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
} // namespace

CCameraServices& GetCameraServices()
{
    return g_Services ? *g_Services : g_GameServices;
}

// Takes no ownership: the object must outlive its use here, and passing null brings the game's own
// back. References obtained earlier from GetCameraServices do not follow the change.
void SetCameraServices(CCameraServices* services)
{
    g_Services = services;
}

bool CCameraServices::IsMatchRunning()
{
    return gc_GameState.IsInMatch();
}

// False when the match has no ball.
bool CCameraServices::GetBallPosition(RwV3d* position)
{
    const CBall* ball = gc_GameState.GetBall();
    if (!ball)
        return false;
    *position = ball->m_Position;
    return true;
}

CPlayer* CCameraServices::GetPlayer(int32_t index)
{
    return gc_GameState.GetPlayer(index);
}

CPlayer* CCameraServices::GetTeamPlayer(int32_t team, int32_t index)
{
    return gc_GameState.GetTeamPlayer(team, index);
}

int32_t CCameraServices::GetWinningTeam()
{
    return gc_GameState.GetWinningTeam();
}

void CCameraServices::SkipToGame()
{
    gc_GameState.SkipToGame();
}

void CCameraServices::SetMenuUp(bool up)
{
    gc_GameState.SetMenuUp(up);
}

void CCameraServices::GetPerfectCameraPosition(int32_t kind, float* x, float* y, float* z, float* dolly,
                                               float* fov)
{
    gc_GameState.GetPerfectCameraPosition(kind, x, y, z, dolly, fov);
}

float CCameraServices::GetPlayersScreenMargin(int32_t side)
{
    return gc_GameState.GetPlayersScreenMargin(side);
}

int32_t CCameraServices::GetMatchResult()
{
    return gc_GameState.GetMatchResult();
}

void CCameraServices::ClearMatchResult()
{
    gc_GameState.ClearMatchResult();
}

int32_t CCameraServices::GetGameMode()
{
    return gc_GameState.GetGameMode();
}

int32_t CCameraServices::GetArcadeRound()
{
    // A static member, so the answer does not depend on gc_GameState.
    return CGameState::GetArcadeRound();
}

bool CCameraServices::HaveEndsChanged()
{
    return gc_GameState.HaveEndsChanged();
}

bool CCameraServices::IsTieBreakGame()
{
    return gc_GameState.IsTieBreakGame();
}

int32_t CCameraServices::GetLastPointPlayer()
{
    return gc_GameState.GetLastPointPlayer();
}

bool CCameraServices::GetLastPointWon()
{
    return gc_GameState.GetLastPointWon();
}

int32_t CCameraServices::GetPlayerIndex(CPlayer* player)
{
    return gc_GameState.GetPlayerIndex(player);
}

void CCameraServices::CrowdCheer(int32_t status)
{
    gc_GameState.CrowdCheer(status);
}

bool CCameraServices::GetPlayerBonePosition(CPlayer* player, RwV3d* position)
{
    // The tracking bone is the head: the close-ups frame head and shoulders.
    // A player without a posed model stands in with its reference position.
    if (!player)
        return false;
    RwFrame* head = player->GetAttachFrame(ATTACH_HEAD);
    // A head frame without a parent is not attached to a skeleton, so its matrix would say nothing
    // about where the player is.
    if (!head || !RwFrameGetParent(head))
    {
        *position = player->m_Position;
        return true;
    }
    RwV3d bone;
    CAnimChar::GetBoneFramePos(&bone, head);
    // The bone position is in world space and callers get it relative to the court centre: a bone
    // at x 12 with the centre at x 10 gives 2. The reference position above is returned without
    // this step.
    const RwV3d centre = GetCourtCentre();
    *position = {bone.x - centre.x, bone.y - centre.y, bone.z - centre.z};
    return true;
}

// Gives an empty string rather than null when there is no player, so the result can be used as
// text directly.
const char* CCameraServices::GetPlayerName(CPlayer* player)
{
    return player ? player->GetName() : "";
}

bool CCameraServices::GetPlayerPosition(CPlayer* player, RwV3d* position)
{
    if (!player)
        return false;
    *position = *player->GetPosition();
    return true;
}

float CCameraServices::GetPlayerHeading(CPlayer* player)
{
    return player ? player->m_CurrentRotation : 0.0f;
}

// Gives the place relative to the court centre and the facing vector. Without a frame the vector
// is worked out from the heading in degrees: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
bool CCameraServices::GetPlayerRootFrame(CPlayer* player, RwV3d* position, RwV3d* at)
{
    if (!player)
        return false;
    RwFrame* frame = player->GetFrame();
    if (!frame)
    {
        // No model yet: the player's place and heading.
        const float heading = player->m_CurrentRotation * DEGREES_TO_RADIANS;
        *position = *player->GetPosition();
        *at = {std::sin(heading), 0.0f, std::cos(heading)};
        return true;
    }
    const RwMatrix* matrix = RwFrameGetMatrix(frame);
    // The frame's matrix is in world space, so the centre is taken off the position. The facing
    // vector is a direction and needs no such shift.
    const RwV3d centre = GetCourtCentre();
    *position = {matrix->pos.x - centre.x, matrix->pos.y - centre.y, matrix->pos.z - centre.z};
    *at = matrix->at;
    return true;
}

void CCameraServices::SetPlayerPosition(CPlayer* player, const RwV3d& position)
{
    if (player)
        player->SetPosition(position);
}

void CCameraServices::SetPlayerDirection(CPlayer* player, float degrees)
{
    if (player)
        player->SetDirection(degrees);
}

// Sets the rotation the player has now and the one to turn to, which may differ.
void CCameraServices::SetPlayerRotation(CPlayer* player, float current, float target)
{
    if (!player)
        return;
    player->SetCurrentRotation(current);
    // Naming the base class calls its version directly, even if CPlayer overrides the method.
    player->CAnimChar::SetTargetRotation(target, 0.0f);
}

void CCameraServices::SetPlayerMovingToTarget(CPlayer* player, bool moving)
{
    if (!player)
        return;
    if (moving)
        player->ResumeMovingToTarget();
    else
        player->StopMovingToTarget();
}

float CCameraServices::ChooseReactionSequence(CPlayer* player, uint32_t reaction, int32_t arg)
{
    // Without a player the result is 1, not 0.
    return player ? player->ChooseReactionSequence(reaction, arg) : 1.0f;
}

void CCameraServices::SelectRosterCharacter(CPlayer* player, int32_t detail)
{
    if (player)
        player->SelectRosterCharacter(detail);
}

void CCameraServices::SetPlayerHeldClump(CPlayer* player, RpClump* clump)
{
    if (player)
        player->SetHeldClump(clump, EHeldProp::TwoHands);
}

bool CCameraServices::IsComputerControlled(CPlayer* player)
{
    return player && player->IsComputerControlled();
}

CPlayer* CCameraServices::GetPartner(CPlayer* player)
{
    // Null also when the player has not been given a team.
    return player && player->m_pTeam ? player->m_pTeam->GetPartner(player) : nullptr;
}

int32_t CCameraServices::GetPlayerTeam(CPlayer* player)
{
    // 0 is also a possible index, so a caller that must tell a missing player from team 0 has to
    // test the pointer itself.
    return player ? player->m_TeamIndex : 0;
}

int32_t CCameraServices::GetPlayerCourtEnd(CPlayer* player)
{
    return player ? player->m_CourtEnd : 0;
}

int32_t CCameraServices::GetPlayerNumber(CPlayer* player)
{
    return player ? player->m_PlayerNumber : 0;
}

float CCameraServices::GetPlayerMood(int32_t slot)
{
    // The record carries the slot in and the mood out. It starts zeroed, so the mood reads 0 if
    // the commentator does not fill it.
    CPlayerMoodRecord record = {};
    record.m_Slot = slot;
    gc_Commentator.GetPlayerMood(&record);
    return record.m_Mood;
}

bool CCameraServices::IsSingles()
{
    const CTennisApp* app = GetTennisApp();
    // Without an application this says false, the same answer as for doubles.
    return app && app->m_Singles;
}

bool CCameraServices::IsReplayPlaying()
{
    const CTennisApp* app = GetTennisApp();
    return app && app->IsReplayPlaying();
}

bool CCameraServices::GetReplayBallPosition(RwV3d* position)
{
    const CTennisApp* app = GetTennisApp();
    // The replay has a ball of its own, separate from the match ball that GetBallPosition reads.
    if (!app || !app->m_pReplayBall)
        return false;
    *position = app->m_pReplayBall->m_Position;
    return true;
}

void CCameraServices::SetViewPlayer(int32_t slot, CPlayer* player)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetViewPlayer(slot, player);
}

CPlayer* CCameraServices::GetViewPlayer(int32_t slot)
{
    const CTennisApp* app = GetTennisApp();
    // The slot is checked here because it indexes the array directly; a slot out of range gives
    // null, like an empty one.
    return app && slot >= 0 && slot < APP_NUM_PLAYERS ? app->m_ViewPlayers[slot] : nullptr;
}

// Both pointers must be valid. Without an application the size is 640 by 448, so callers that
// divide by it do not get a zero.
void CCameraServices::GetScreenSize(int32_t* width, int32_t* height)
{
    const CTennisApp* app = GetTennisApp();
    *width = app ? app->m_Width : 640;
    *height = app ? app->m_Height : 448;
}

void CCameraServices::UpdatePlayersDetail(const RwV3d& position, float fov)
{
    if (CTennisApp* app = GetTennisApp())
        app->UpdatePlayersDetail(position, fov);
}

int32_t CCameraServices::CountHumanPlayers()
{
    const CTennisApp* app = GetTennisApp();
    return app ? app->CountHumanPlayers() : 0;
}

void CCameraServices::SetNumCineCameras(int32_t count)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetNumCineCameras(count);
}

void CCameraServices::StartFadeOut()
{
    if (CTennisApp* app = GetTennisApp())
        app->StartFadeOut();
}

void CCameraServices::SetPlayerDebugOverlays(bool on)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetPlayerDebugOverlays(on);
}

void CCameraServices::SetScoreHud(bool on)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetScoreHud(on);
}

void CCameraServices::SetShowMarker(bool on)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetShowMarker(on);
}

void CCameraServices::ShowCameraRaster(RwCamera* camera)
{
    CTennisApp* app = GetTennisApp();
    // Needs the platform object as well as the application.
    if (app && app->m_Platform)
        app->ShowCameraRaster(camera);
}

void CCameraServices::RenderGame(int32_t slot)
{
    if (CTennisApp* app = GetTennisApp())
        app->RenderGame(slot);
}

void CCameraServices::UpdateScoreMessages(float dt)
{
    if (CTennisApp* app = GetTennisApp())
        app->UpdateScoreMessages(dt);
}

// Advances the surroundings of a cut scene by one step. Without an application the officials and
// the player shadows are left out and the rest still runs.
void CCameraServices::UpdateCutSceneWorld(float dt)
{
    CTennisApp* app = GetTennisApp();
    gc_Court.UpdateScoreboard();
    gc_Court.UpdateCrowd();
    gc_Court.UpdateBallSplats();
    // Before UpdateOfficialShadows, so that the shadows use this step's positions; for the same
    // reason the player shadows come after UpdateTeams.
    if (app)
        gc_Court.UpdateOfficials(dt, gc_GameState.GetBall(), app->m_Players);
    gc_Court.UpdateOfficialShadows();
    gc_Court.UpdateScuffMarks();
    gc_Court.UpdateDust();
    gc_GameState.UpdateTeams(dt);
    if (app)
        app->UpdatePlayerShadows();
}

void CCameraServices::SetBlurAmount(int32_t amount)
{
    if (CTennisApp* app = GetTennisApp())
        app->SetBlurAmount(amount);
}

void CCameraServices::RequestEndCutScene()
{
    if (CTennisApp* app = GetTennisApp())
        app->RequestEndCutScene();
}

int32_t CCameraServices::GetMatchOverCode()
{
    const CTennisApp* app = GetTennisApp();
    // 0 also stands for no application.
    return app ? app->GetMatchOverCode() : 0;
}

bool CCameraServices::IsQuitCourtRequested()
{
    const CTennisApp* app = GetTennisApp();
    // Turns the request value into a yes or no; any value but 0 counts as a request.
    return app && app->m_QuitCourtRequest != 0;
}

void CCameraServices::ClearFramesToSkip()
{
    if (CTennisApp* app = GetTennisApp())
        app->m_FramesToSkip = 0;
}

RwV3d CCameraServices::GetCourtCentre()
{
    return gc_Court.GetCourtCentre();
}

RwRGBA CCameraServices::GetBackdropColour()
{
    return gc_Court.m_Backdrop;
}

bool CCameraServices::GetUmpirePosition(RwV3d* position)
{
    // A court may have no umpire, in which case the caller gets false.
    const CUmpire* umpire = gc_Court.GetUmpire();
    if (!umpire)
        return false;
    *position = *umpire->GetPosition();
    return true;
}

void CCameraServices::SetStartCamera(const char* name)
{
    gc_Court.SetStartCamera(name);
}

RpClump* CCameraServices::FindModel(const char* name)
{
    // The null test serves event commands that have no word. ShowModel and HideModel have none, so
    // their callers must pass a string.
    return name ? gc_Court.FindModel(name) : nullptr;
}

void CCameraServices::SetPlayersVisible(bool on)
{
    gc_Court.SetPlayersVisible(on ? 1 : 0);
}

void CCameraServices::ShowLineJudges(int32_t end)
{
    gc_Court.ShowLineJudges(end);
}

void CCameraServices::HideLineJudges(int32_t end)
{
    gc_Court.HideLineJudges(end);
}

void CCameraServices::ShowBallBoy(int32_t index)
{
    gc_Court.ShowBallBoy(index);
}

void CCameraServices::HideBallBoy(int32_t index)
{
    gc_Court.HideBallBoy(index);
}

void CCameraServices::ShowModel(const char* name)
{
    gc_Court.ShowModel(name);
}

void CCameraServices::HideModel(const char* name)
{
    gc_Court.HideModel(name);
}

// Stands a line judge at a place, facing heading. Returns false when the court has no judge with
// this index.
bool CCameraServices::PlaceLineJudge(int32_t index, const RwV3d& position, float heading)
{
    CLineJudge* judge = gc_Court.GetLineJudge(index);
    if (!judge)
        return false;
    judge->SetPosition(position);
    // Direction, current rotation and target rotation all get the same heading; a target left at
    // its old value would make the judge turn away again.
    judge->SetDirection(heading);
    judge->SetCurrentRotation(heading);
    judge->SetTargetRotation(heading, 0.0f);
    return true;
}

void CCameraServices::QueueLineJudgeRelax(int32_t index, float delay)
{
    // An index without a judge is ignored.
    if (CLineJudge* judge = gc_Court.GetLineJudge(index))
        judge->QueueRelax(delay);
}

void CCameraServices::ResetLineJudges()
{
    gc_Court.ResetLineJudges();
}

void CCameraServices::SetBallBoysFlag(uint8_t hidden)
{
    gc_Court.SetBallBoysFlag(hidden);
}

bool CCameraServices::HasDisplayBoards()
{
    return gc_Court.m_Boards != nullptr;
}

RwV3d CCameraServices::GetPlayerChairOffsets()
{
    // In x, y, z order; m_ChairOffset is the z part.
    return {gc_Court.m_ChairXOffset, gc_Court.m_ChairYOffset, gc_Court.m_ChairOffset};
}

void CCameraServices::GotoMenu(const char* page)
{
    // The second and third arguments are fixed here, so camera code chooses the page and nothing
    // else.
    gc_Frontend.GotoMenu(page, 0, true);
}

void CCameraServices::EndMenu(int32_t code)
{
    gc_Frontend.EndMenu(code);
}

void CCameraServices::SetVariableInt(const char* name, int32_t value)
{
    gc_Frontend.SetVariableInt(name, value);
}

void CCameraServices::SetTrophyFlag(bool on)
{
    gc_Frontend.m_TrophyFlag = on;
}

bool CCameraServices::IsCameraButtonPressed(CPSXPad* pad)
{
    // A null pad counts as not pressed.
    return pad && pad->IsBinding8Pressed();
}

int32_t CCameraServices::Rand()
{
    // Random numbers for the camera code come through here, so a replacement services object can
    // supply its own. ReadDestination takes the result modulo 3 as an array index, so it must not
    // be negative.
    return rt::Rand();
}
