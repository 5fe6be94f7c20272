// The match hand-over as far as the frame needs it: the line-up, the start
// and end of a match, leaving the court, and the application's side of
// replays and cut-scenes. Courts, players, the replay camera work and the
// director's shots plug in here as they are built.
#include "app/tennis_app.h"

#include <memory>

#include "core/trace.h"
#include "assets/char_file.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "match/commentator.h"
#include "match/game_state.h"
#include "player/player.h"
#include "player/player_sequences.h"
#include "platform/rt/rt.h"
#include "sound/sound_manager.h"

namespace
{
// The application's total for the loading screens of the shared assets and
// of the way back to the menus.
constexpr int32_t SHARED_ASSETS_BYTES = 4999999;
constexpr int32_t LEAVE_COURT_BYTES = 5000000;
} // namespace

void CTennisApp::SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3,
                                int16_t slot3, int16_t pad4, int16_t slot4)
{
    Trace(0, TRACE_APP, "Game Players 1=%d,%d  2=%d,%d  3=%d,%d  4=%d,%d\n", pad1, slot1, pad2, slot2, pad3,
          slot3, pad4, slot4);
    const int16_t pads[APP_NUM_PLAYERS] = {pad1, pad2, pad3, pad4};
    const int16_t slots[APP_NUM_PLAYERS] = {slot1, slot2, slot3, slot4};
    m_Singles = true;
    for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
    {
        m_GamePlayerPads[i] = pads[i];
        m_GamePlayerSlots[i] = slots[i];
        if (slots[i] == 1 || slots[i] == 2)
            m_Singles = false;
    }
    if (m_Singles)
        return;
    // A team of one human and one computer player gets its slots in random
    // order.
    for (int16_t first : {int16_t{0}, int16_t{2}})
    {
        int32_t a = -1;
        int32_t b = -1;
        for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
        {
            if (m_GamePlayerSlots[i] == first)
                a = i;
            else if (m_GamePlayerSlots[i] == first + 1)
                b = i;
        }
        if (a < 0 || b < 0 || (m_GamePlayerPads[a] == -1) == (m_GamePlayerPads[b] == -1))
            continue;
        const int16_t r = static_cast<int16_t>(rt::Rand() % 2);
        m_GamePlayerSlots[a] = static_cast<int16_t>(first + r);
        m_GamePlayerSlots[b] = static_cast<int16_t>(first + 1 - r);
    }
}

void CTennisApp::SetSelectedPlayer(int32_t i, int16_t rosterIndex)
{
    if (i >= 0 && i < APP_NUM_PLAYERS)
        m_SelectedPlayers[i] = rosterIndex;
}

int16_t CTennisApp::GetGamePlayerPad(int32_t i) const
{
    return i >= 0 && i < APP_NUM_PLAYERS ? m_GamePlayerPads[i] : int16_t{-1};
}

int16_t CTennisApp::GetGamePlayerSlot(int32_t i) const
{
    return i >= 0 && i < APP_NUM_PLAYERS ? m_GamePlayerSlots[i] : int16_t{-1};
}

int32_t CTennisApp::CountHumanPlayers() const
{
    int32_t count = 0;
    for (const int16_t pad : m_GamePlayerPads)
        count += pad != -1 ? 1 : 0;
    return count;
}

void CTennisApp::UpdatePlayersDetail(const RwV3d& position, float fov)
{
    constexpr float NEAR_DETAIL = 10.0f;
    const bool always = m_CutSceneRunning || gc_GameState.GetMatchResult() != 0;
    for (CPlayer* player : m_Players)
    {
        if (!player)
            continue;
        // Players stand in court space; the camera in the arena's.
        const RwV3d& at = player->m_Position;
        const RwV3d& centre = gc_Court.m_CourtCentre;
        const float dx = at.x + centre.x - position.x;
        const float dy = at.y + centre.y - position.y;
        const float dz = at.z + centre.z - position.z;
        const float near = (dx * dx + dy * dy + dz * dz) * fov * fov;
        player->SelectRosterCharacter(always || near < NEAR_DETAIL ? 2 : 0);
    }
}

void CTennisApp::LoadSharedGameAssets()
{
    gc_Sound.LoadGameSounds();
    gc_Camera.Select(1);
    BeginLoadingScreen(SHARED_ASSETS_BYTES);
    // The players' move set and the racket they hold, once.
    if (!m_MoveSetFile)
    {
        auto moveSet = std::make_unique<CCharFile>();
        LoadPlayerSequenceData();
        if (moveSet->Open("Newmoves.chr", true, false, true, nullptr))
        {
            m_OwnedMoveSet = std::move(moveSet);
            m_MoveSetFile = m_OwnedMoveSet.get();
        }
        else
        {
            Trace(0, TRACE_APP, "Failed to open the players' move set Newmoves.chr\n");
        }
    }
    // The match's models are read from "MODELS" (the menus' models leave the
    // registry on their own folder).
    gc_Clumps.SetPath("MODELS");
    if (!m_pRacketModel)
        m_pRacketModel = gc_Clumps.LoadClump("newrack1.dff", 0, false, 0, false);
    if (!m_pRacketShadowModel)
        m_pRacketShadowModel = gc_Clumps.LoadClump("shadrak.dff", 0, false, 0, false);
    Trace(0, TRACE_APP, "Gonna whack through all the realtime load files now......\n");
    ProcessLoadingQueue(false);
    Trace(0, TRACE_APP, "realtime loading done!\n");
    EndLoadingScreen();
}

void CTennisApp::StartGame()
{
    m_JustLeftCourt = false;
    m_MatchStepSuspended = false;
    m_ShowMarker = false;
    m_PlayerDebugOverlays = true;
    m_ScoreHud = true;
    m_QuitCourtRequest = 0;
    m_MatchOverCode = 0;
    m_GameTime = 0.0f;
    m_DemoTimer = 0.0f;
    for (int32_t i = 0; i < (m_Singles ? 2 : APP_NUM_PLAYERS); ++i)
    {
        if (m_SelectedPlayers[i] < 0 || m_SelectedPlayers[i] >= m_NumPlayerRecords)
        {
            Trace(0, TRACE_APP, "Selected player %d is %d, outside the roster of %d - using 0\n", i,
                  m_SelectedPlayers[i], m_NumPlayerRecords);
            m_SelectedPlayers[i] = 0;
        }
    }
    gc_Camera.Select(0);
    gc_GameState.SetGameMode(gc_Frontend.GetVariableInt("GAMEMODE"));

    char court[64] = {};
    gc_Frontend.ReadVariableString("COURTNAME", court, sizeof court);
    int32_t courtId = -1;
    for (int32_t row = 0; row < APP_NUM_COURTS; ++row)
    {
        if (rt::StrICmp(court, APP_COURT_NAMES[row]) == 0)
            courtId = row;
    }
    gc_Frontend.SetVariableInt("COURTID", courtId);
    gc_Frontend.SetVariableInt("ARCADEMODE", m_Singles ? 0 : 1);

    EndLoadingScreen();
    DebugPrintf("Set Game onscreen\n");
    gc_GameState.SetInMatch(true);
    Trace(0, TRACE_APP, "Trashing FE world!\n");
    gc_Frontend.OnGameStart();
    Trace(0, TRACE_APP, "Starting match...");
}

void CTennisApp::DestroyGame()
{
    gc_Camera.Select(0);
    gc_Camera.Destroy2View();
    for (CPSXPad& pad : m_Pads)
    {
        if (pad.IsEnabled())
            pad.StopAllVibration();
    }
    m_ReplayRequested = false;
    m_ExitReplayRequested = false;
    m_ReplayPlaying = false;
    m_CutSceneRequested = false;
    m_EndCutSceneRequested = false;
    m_CutSceneRunning = false;
    gc_GameState.ClearTeams();
    gc_Court.Destroy();
    ClearScoreMessages();
    m_LastServeSpeeds[0] = 0.0f;
    m_LastServeSpeeds[1] = 0.0f;
    for (const char* name :
         {"ARCADEPLAYERNAME1", "ARCADEPLAYERNAME2", "ARCADEPLAYERNAME3", "ARCADEPLAYERNAME4"})
        gc_Frontend.SetVariableString(name, " ");
}

void CTennisApp::LeaveCourt()
{
    m_FadeOutRunning = false;
    m_FadeAlpha = 0;
    if (m_ReplayPlaying)
        ExitReplay();
    if (m_CutSceneRunning)
        EndSplitScreen();

    if (gc_GameState.GetGameMode() == 3 && m_MatchOverCode != 0 && gc_GameState.GetWinningTeam() == 0)
    {
        QuitCourt();
        const int32_t round = gc_Frontend.GetVariableInt("ARCADEROUND") + 1;
        if (round < 6)
        {
            gc_Frontend.SetVariableInt("ARCADEROUND", round);
            gc_Sound.StopAllSounds();
            gc_Court.RemoveCamera();
            DestroyGame();
            BeginLoadingScreen(0);
            StartGame();
            return;
        }
        Trace(0, TRACE_APP, "Coming out of arcade mode: round = %d\n", round);
    }

    for (CPSXPad& pad : m_Pads)
    {
        if (!pad.IsEnabled())
            pad.Enable();
    }
    gc_GameState.SetInMatch(false);
    gc_Sound.StopAllSounds();
    gc_Court.RemoveCamera();
    DestroyGame();

    m_JustLeftCourt = true;
    BeginLoadingScreen(LEAVE_COURT_BYTES);
    gc_GameState.SetMenuUp(true);
    gc_Court.m_MenuReady = 0;
    m_MatchStepSuspended = false;
    m_QuitCourtRequest = 0;
    m_DemoRunning = false;
    m_MenuIdleCounter = 600;
    if (!m_NoFrontend)
        gc_Frontend.ReloadResources(false);
    EndLoadingScreen();
    gc_Frontend.SetVariableInt("ARCADEMODE", 0);

    const char* page = "MainMenu";
    if (gc_GameState.GetGameMode() == 1)
    {
        page = "PracticeMenu";
    }
    else if (m_MenuReturnCode == 1)
    {
        m_MenuReturnCode = 2;
        page = "VantorTournamentMenu";
    }
    else if (m_MenuReturnCode == 11)
    {
        m_MenuReturnCode = 22;
        page = "VantorMainMenu";
    }
    gc_Frontend.GotoMenu(page, 0, false);
}

void CTennisApp::BeginReplay()
{
    m_ReplayRequested = false;
    m_ReplayPlaying = true;
    m_MatchStepSuspended = true;
    m_Net.BuildMesh();
    m_ReplaySpeed = 0.5f;
}

void CTennisApp::ExitReplay()
{
    m_ExitReplayRequested = false;
    m_ReplayPlaying = false;
    m_MatchStepSuspended = false;
    m_ReplaySpeed = 0.25f;
}

void CTennisApp::InitSplitScreen(float seconds)
{
    m_CutSceneRequested = false;
    m_CutSceneRunning = true;
    m_Cinematic.SetDuration(seconds);
    gc_Commentator.CommentBetweenPoints();
    m_Cinematic.SetFlags(gc_GameState.GetMatchResult() != 0 ? 0u : gc_Commentator.GetFlags());
    m_Cinematic.Start();
}

void CTennisApp::EndSplitScreen()
{
    m_EndCutSceneRequested = false;
    m_CutSceneRunning = false;
    m_Cinematic.EndScene();
}

void CTennisApp::ReplayFrameUpdate(float seconds)
{
    if (m_ReplayAutoEnd <= 0.0f)
        return;
    m_ReplayAutoEnd -= seconds;
    if (m_ReplayAutoEnd <= 0.0f)
        RequestExitReplay();
}

void CTennisApp::CutSceneFrameUpdate(float seconds)
{
    // The scene's step advances the score messages too.
    m_Cinematic.Process(seconds);
}
