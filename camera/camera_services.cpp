#include "camera/camera_services.h"

#include "platform/rt/rt.h"
#include "app/tennis_app.h"
#include "character/umpire.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"

namespace
{
CCameraServices g_GameServices;
CCameraServices* g_Services = nullptr;
} // namespace

CCameraServices& GetCameraServices()
{
    return g_Services ? *g_Services : g_GameServices;
}

void SetCameraServices(CCameraServices* services)
{
    g_Services = services;
}

bool CCameraServices::IsMatchRunning()
{
    return gc_GameState.IsInMatch();
}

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

bool CCameraServices::GetPlayerBonePosition(CPlayer* player, RwV3d* position)
{
    // The animated characters' tracking bone comes with the players; until
    // then the player's reference position stands in for it.
    if (!player)
        return false;
    *position = player->m_Position;
    return true;
}

const char* CCameraServices::GetPlayerName(CPlayer* player)
{
    return player ? player->GetName() : "";
}

bool CCameraServices::IsSingles()
{
    const CTennisApp* app = GetTennisApp();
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
    if (app && app->m_Platform)
        app->ShowCameraRaster(camera);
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

void CCameraServices::GotoMenu(const char* page)
{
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

bool CCameraServices::IsCameraButtonPressed(CPSXPad* pad)
{
    return pad && pad->IsBinding8Pressed();
}

int32_t CCameraServices::Rand()
{
    return rt::Rand();
}
