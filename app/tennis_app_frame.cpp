// The application's frame: quitting, the sound banks, the demonstration,
// the mode transitions, pads and pause, the clocks, one world step and the
// drawing of the frame.
#include "app/tennis_app.h"

#include <algorithm>

#include "controls/input_devices.h"
#include "app/main_loop.h"
#include "core/trace.h"
#include "camera/camera.h"
#include "court/court.h"
#include "overlay/motion_blur.h"
#include "overlay/onscreen.h"
#include "frontend/menu_script_handler.h"
#include "frontend/pause_info_screen.h"
#include "match/ball.h"
#include "match/commentator.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "sound/sound_manager.h"

namespace
{
// Seconds a demonstration timer jumps to when a key ends the demonstration.
constexpr float DEMO_KEY_TIME = 500.0f;
// Seconds without a key on the page after a match before it gives way to
// the main page (whose idle time starts the next demonstration).
constexpr float RESULT_PAGE_IDLE = 10.0f;
// The frame gives steps above this many seconds as one 1/60 s step.
constexpr float MAX_FRAME_STEP = 1.0f;

bool IsMatchRunning()
{
    return gc_GameState.IsInMatch();
}

bool CanDraw()
{
    return gc_Camera.GetCurrentCamera() != nullptr;
}
} // namespace

// One frame in a fixed order: idle time and demonstration, mode changes, pads and clocks, pause,
// one simulation step, then the drawing. It returns false when it quits or when ProcessModeChanges
// has replaced the state the rest of the frame would work on; a frame that is merely not drawn
// still returns true.
bool CTennisApp::Update(float dt)
{
    Trace(10, TRACE_APP, "CTennisApp::Update() Entered\n");
    // A slow frame in a cut-scene moves it by at most one standard step, so it plays slower rather
    // than jumping ahead.
    if (m_CutSceneRunning)
        dt = std::min(dt, APP_FRAME_STEP);

    if (gc_Frontend.GetVariableInt("GAMEMODE") == 9)
    {
        GetMainLoop().PostQuitMessage(0);
        return false;
    }
    // The banks wait for the language choice, and the flag keeps later frames from loading them
    // again.
    if (!m_SoundBanksLoaded && gc_Frontend.GetVariableInt("LANGUAGE_SELECT_DONE") != 0)
    {
        DebugPrintf("Initializing sound...\n");
        gc_Sound.LoadBanks();
        m_SoundBanksLoaded = true;
    }

    // Attract mode: idle time on the main page starts a demonstration.
    if (!IsMatchRunning() && !m_Paused)
    {
        const char* page = gc_Frontend.GetCurrentMenuName();
        // This page and the one below share one idle count, and a new key on either sets it back
        // to zero.
        if (page && rt::StrICmp(page, "MAINMENUPC") == 0)
        {
            m_AttractIdleTime += dt;
            if (GetFirstNewKey() != -1)
                m_AttractIdleTime = 0.0f;
        }
        else if (page && rt::StrICmp(page, "MainMenu") == 0)
        {
            m_AttractIdleTime += dt;
            if (GetFirstNewKey() != -1)
                m_AttractIdleTime = 0.0f;
            if (m_AttractIdleTime > RESULT_PAGE_IDLE)
            {
                // The count restarts here, so the main page gets the whole m_AttractDelay before a
                // demonstration.
                m_AttractIdleTime = 0.0f;
                gc_Frontend.GotoMenu("MAINMENUPC", 0, false);
            }
        }
        // m_DemoRunning stops a second start while the menu is still closing. The court row
        // follows the number of courts loaded so far, wrapped to the table's length.
        if (m_AttractIdleTime > m_AttractDelay && !m_DemoRunning)
        {
            const int32_t row = gc_Court.m_NumCourtsLoaded % APP_NUM_COURTS;
            gc_Frontend.SetVariableString("COURTNAME", APP_COURT_NAMES[row]);
            SetGamePlayers(-1, 0, -1, 3, -1, -1, -1, -1);
            // Two halves of a full roster; a smaller one is drawn from whole.
            const int32_t size = std::max(m_NumPlayerRecords, 1);
            // With 32 or more records the first player comes from 0 to 15 and the second from 16
            // to 31, so they differ. With fewer, both may draw the same record. The minimum of 1
            // for size keeps the remainder from dividing by zero when there are no records.
            const bool full = m_NumPlayerRecords >= 32;
            SetSelectedPlayer(0, static_cast<int16_t>(full ? rt::Rand() % 16 : rt::Rand() % size));
            SetSelectedPlayer(1, static_cast<int16_t>(full ? 16 + rt::Rand() % 16 : rt::Rand() % size));
            gc_Frontend.SetVariableInt("GAMEMODE", 2);
            gc_GameState.SetGameMode(2);
            gc_Frontend.EndMenu(0);
            m_DemoRunning = true;
            m_DemoMatch = true;
            m_DemoCaption = true;
        }
    }

    // This comes before the pads and the simulation, so that nothing below runs on a match that
    // was just started or left.
    if (ProcessModeChanges())
        return false;

    // A demonstration lasts as long as the idle wait before it, m_AttractDelay. A key moves the
    // timer to 500 s, which ends it in this same frame when the delay is no longer than that.
    if (IsMatchRunning() && m_DemoRunning)
    {
        if (GetFirstNewKey() != -1)
            m_DemoTimer = DEMO_KEY_TIME;
        m_DemoTimer += dt;
        if (m_DemoTimer > m_AttractDelay)
            EndDemonstration();
    }

    FollowPadDevices();
    if (!gc_GameState.IsMenuUp())
        UpdatePads();
    // After a stall of 3 s the world moves one step, while a frame of 0.5 s still passes whole.
    // The idle and demonstration timers above have already taken the uncut time.
    if (dt > MAX_FRAME_STEP)
        dt = APP_FRAME_STEP;

    // The pulse swings between 0 and 1 and drives the blinking of the display. It is set onto the
    // limit before the rate turns, or it could still lie outside next frame and turn again. At
    // 0.98 with rate 2 and dt 0.02 it would reach 1.02: it becomes 1 and the rate -2.
    m_PulseValue += dt * m_PulseRate;
    if (m_PulseValue < 0.0f)
    {
        m_PulseValue = 0.0f;
        m_PulseRate = -m_PulseRate;
    }
    else if (m_PulseValue > 1.0f)
    {
        m_PulseValue = 1.0f;
        m_PulseRate = -m_PulseRate;
    }

    if (!m_CutSceneRunning && !m_ReplayPlaying && !m_MatchStepSuspended && !m_Paused)
        m_GameTime += dt;

    // The pause comes before the simulation step, so a press stops the world in the frame in which
    // it is read.
    ProcessPause(dt, m_ReplayPlaying);

    // Kept so that the end of a drawn frame can put it back, whatever dictionary the steps between
    // make current.
    RwTexDictionary* dictionary = RwTexDictionaryGetCurrent();
    gc_Sound.Update(dt);

    // One of three steps runs: live play, replay or cut-scene. In game mode 5 the last two get no
    // step at all.
    if (!m_ReplayPlaying && !m_CutSceneRunning)
        FrameUpdate(dt);
    else if (gc_GameState.GetGameMode() != 5)
    {
        if (m_ReplayPlaying)
            ReplayFrameUpdate(dt);
        else
            CutSceneFrameUpdate(dt);
    }

    // A skipped frame has moved the world already; it leaves out the drawing and the loading
    // queue.
    if (m_FramesToSkip != 0)
    {
        --m_FramesToSkip;
        return true;
    }

    if (IsMatchRunning())
    {
        if (m_CutSceneRunning)
            m_Cinematic.Render();
        else
            RenderGame(0);
    }
    // The match picture is finished by now. The score display, the menus and the fade go over it
    // through camera 1.
    gc_Camera.Select(1);
    gc_Camera.Clear(2);
    gc_Camera.BeginUpdate(!IsMatchRunning());
    if (IsMatchRunning())
        RenderHud(!m_CutSceneRunning && !m_ReplayPlaying);
    gc_Frontend.Render();
    if (!IsMatchRunning())
        gc_2DRender.CoverOutsideLayout();
    DrawFade();
    // Drawn after the fade, so the caption stays readable on a black screen.
    if (m_DemoCaption && CanDraw())
    {
        gc_2DRender.Begin2D();
        gc_2DRender.PrintText(0, 280.0f, 20.0f, "D E M O", 255, 255, 255, 255, 0);
        gc_2DRender.End2D();
    }
    // The blur rises by at most 8 a frame and falls by at most 16. For a target of 20 it goes 8,
    // 16, 20, and once nobody asks for blur 4, 0. The target is cleared below, so whoever wants
    // blur has to ask for it every frame.
    if (m_MotionBlur < m_MotionBlurTarget)
        m_MotionBlur = std::min(m_MotionBlur + 8, m_MotionBlurTarget);
    else if (m_MotionBlur > m_MotionBlurTarget)
        m_MotionBlur = std::max(m_MotionBlur - 16, m_MotionBlurTarget);
    m_MotionBlurTarget = 0;
    gc_Camera.EndUpdate();
    gc_Camera.ShowRaster(1);

    // Loading follows the showing of the picture, so the time it takes does not hold this frame
    // back.
    ProcessLoadingQueue(true);

    if (dictionary)
        RwTexDictionarySetCurrent(dictionary);
    Trace(10, TRACE_APP, "CTennisApp::Update() Exiting\n");
    return true;
}

void CTennisApp::DrawFade()
{
    if (!m_FadeOutRunning || !CanDraw())
        return;
    // The clamp comes before the narrowing: a value above 255 would otherwise wrap round to a
    // nearly clear one.
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(m_FadeAlpha, 0, 255));
    gc_2DRender.Begin2D();
    // The whole picture fades, not only the menus' centred layout.
    gc_2DRender.SetFrontendScale();
    gc_2DRender.ClearTexture();
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        RwIm2DVertexSetIntRGBA(corner, 0, 0, 0, alpha);
    gc_2DRender.SetQuad(0.0f, 0.0f, 640.0f, 448.0f);
    gc_2DRender.AddQuad();
    gc_2DRender.End2D();
}

// Update sets the strength at the end of a frame, so this draws with the value of the frame
// before. Zero draws nothing.
void CTennisApp::DrawMotionBlur()
{
    if (m_MotionBlur != 0)
        RenderMotionBlurQuad(gc_Camera.GetCurrentCamera(), m_MotionBlur);
}

// Carries out the requests that other steps have left in flags. It returns true after the title
// page, a match start or leaving the court, which ends the frame. Beginning or ending a replay or
// cut-scene does not end it: the frame goes on in the new mode.
bool CTennisApp::ProcessModeChanges()
{
    Trace(10, TRACE_APP, "CTennisApp::ProcessModeChanges() Entered\n");
    // Game mode 5 runs neither a replay nor a cut-scene step: a request would
    // stop the match for good. At the match's end the fade leaves the court.
    if ((m_ReplayRequested || m_CutSceneRequested) && gc_GameState.GetGameMode() == 5)
    {
        Trace(0, TRACE_APP, "Game mode 5 has no replays or cut-scenes: request dropped\n");
        m_ReplayRequested = false;
        m_CutSceneRequested = false;
        // FrameUpdate raises this fade and asks to leave the court once the screen is black.
        if (m_MatchOverCode != 0)
            StartFadeOut();
    }
    if (m_ReplayRequested)
        BeginReplay();
    if (m_ExitReplayRequested)
        ExitReplay();
    // A request that comes while cut-scenes are not allowed is left set here.
    if (m_CutSceneRequested && m_CutScenesAllowed)
        InitSplitScreen(3.5f);
    if (m_EndCutSceneRequested && m_CutSceneRunning)
        EndSplitScreen();

    bool titleEnded = false;
    if (gc_GameState.IsMenuUp() && gc_Frontend.IsMenuFinished(1))
    {
        if (m_TitlePagePending)
        {
            LoadSharedGameAssets();
            m_TitlePagePending = false;
            for (CPSXPad& pad : m_Pads)
                pad.CalibrateJoystick();
            gc_Frontend.GotoMenu("LanguageSelectionMenu", 0, true);
            titleEnded = true;
        }
        else if (m_JustLeftCourt)
        {
            // The first finished menu after leaving a court just clears the flag. Without this
            // branch it would fall through to the next one and start a match.
            m_JustLeftCourt = false;
        }
        else if (!IsMatchRunning())
        {
            gc_Frontend.TrashResources(false);
            BeginLoadingScreen(0);
            gc_GameState.SetMenuUp(false);
            gc_2DRender.ResetState();
            gc_Sound.StopAllSounds();
            StartGame();
            return true;
        }
    }
    // The request is set later in the frame than this check, by QuitCourt, EndDemonstration or the
    // finished fade, so the court is left at the start of the next frame.
    if (m_QuitCourtRequest != 0 && IsMatchRunning())
    {
        LeaveCourt();
        return true;
    }
    return titleEnded;
}

// Reads the first two pads: it opens the pause page, notes a press that ends a demonstration and
// passes input to the players. With the window inactive it does nothing, not even for the menus.
void CTennisApp::ProcessPause(float dt, bool replaying)
{
    Trace(10, TRACE_APP, "CTennisApp::ProcessPause() Entered\n");
    if (!GetMainLoop().IsWindowActive())
        return;
    for (int32_t i = 0; i < m_PadCount && i < 2; ++i)
    {
        CPSXPad& pad = m_Pads[i];
        if (!IsMatchRunning())
        {
            if (GetFirstNewKey() != -1)
                m_MenuIdleCounter = 600;
        }
        else if (m_DemoRunning && pad.AnyButtonPressed(false))
        {
            // Just noted here; FrameUpdate ends the demonstration. The pause block below is shut
            // while m_DemoRunning is set, so the same press does not open the pause page.
            m_EndDemoKey = true;
        }

        if (!m_DemoRunning && !m_EndDemoKey && IsMatchRunning() && !m_Paused)
        {
            // A pad that lost its joystick stops the match too: the pause
            // page then checks the pads and waits for it.
            const bool button = pad.IsBinding9Pressed();
            // A missing joystick counts only when the pad plays for a person, so a pad of a
            // computer player cannot stop the match. The button takes precedence when both apply.
            const bool lost = !button && pad.GetStatus() != PAD_STATUS_CONNECTED && DrivesPerson(i);
            if (button)
                m_PauseButtonPressed = true;
            if ((button || lost) && !gc_Frontend.IsMenuActive())
            {
                OpenPausePage(button);
                if (lost)
                {
                    Trace(-1, TRACE_APP, "Pad %d has lost its joystick - the match waits on the pause page\n",
                          i);
                    pauseInfoRefresh = 1;
                }
            }
        }

        // What follows is for live play. A pause page opened just above has put the menu up, so
        // its own press goes no further.
        if (replaying || !IsMatchRunning() || gc_GameState.IsMenuUp())
        {
            if (gc_GameState.IsMenuUp())
                gc_Camera.Select(1);
            continue;
        }
        gc_Camera.Select(m_CutSceneRunning ? 2 : 0);
        if (!m_Paused)
        {
            if (!m_MatchStepSuspended)
            {
                // A pad reaches every player with its controller number that a person plays, so
                // two players may share one pad.
                for (CPlayer* player : m_Players)
                {
                    if (player && player->GetController() == i && !player->IsComputerControlled())
                        player->ProcessInput(dt, &pad);
                }
            }
            gc_GameState.CheckSkipToGamePad(&pad);
        }
        if (!m_CutSceneRunning)
        {
            gc_Camera.ProcessFreeCamera(&pad);
            gc_Court.AdjustFiddleOffset(&pad);
            if (gc_GameState.IsMenuUp())
                gc_Camera.Select(1);
        }
    }
    gc_Frontend.ProcessPadInput(0);
}

// Stops the match and shows the page. The effect flag goes on to the camera change: true for a
// button press, false for a lost joystick.
void CTennisApp::OpenPausePage(bool effect)
{
    m_Paused = true;
    gc_GameState.SetMenuUp(true);
    gc_Frontend.GotoMenu("PCPauseMenu", 0, false);
    // The game camera circles the court behind the page; it keeps its view
    // to come back to.
    gc_Camera.Select(0);
    gc_Camera.ChangeView("PAUSECAM", true, effect, true);
    // Any pad may work the page, including those no player uses. QuitCourt switches these off
    // again.
    for (CPSXPad& other : m_Pads)
    {
        if (!other.IsEnabled())
            other.Enable();
    }
}

bool CTennisApp::DrivesPerson(int32_t pad) const
{
    for (const CPlayer* player : m_Players)
    {
        if (player && player->GetController() == pad && !player->IsComputerControlled())
            return true;
    }
    return false;
}

// Called when the time is up and after a pad press. It does not leave the court itself but sets
// m_QuitCourtRequest for ProcessModeChanges. The idle time goes to zero, so a full wait comes
// before the next demonstration.
void CTennisApp::EndDemonstration()
{
    m_AttractIdleTime = 0.0f;
    m_DemoTimer = 0.0f;
    m_DemoRunning = false;
    m_DemoCaption = false;
    m_EndDemoKey = false;
    m_QuitCourtRequest = 1;
    if (m_CutSceneRunning)
        RequestEndCutScene();
    m_MenuIdleCounter = 600;
    Trace(0, TRACE_APP, "Ending Demo Mode\n");
}

// A pad assigned to a computer player still counts as used here, unlike in DrivesPerson.
void CTennisApp::DisableUnusedPads()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        bool used = false;
        for (const CPlayer* player : m_Players)
            used = used || (player && player->GetController() == i);
        if (m_Pads[i].IsEnabled() && !used)
            m_Pads[i].Disable();
    }
}

// Closes a pause once its page has finished. QUITCOURT holds the player's choice: zero resumes the
// match with the saved view, anything else leaves the court next frame.
void CTennisApp::QuitCourt()
{
    if (!m_Paused)
        return;
    DisableUnusedPads();
    m_Paused = false;
    m_QuitCourtRequest = gc_Frontend.GetVariableInt("QUITCOURT");
    if (IsMatchRunning())
        gc_GameState.SetMenuUp(false);
    if (m_QuitCourtRequest == 0)
    {
        // The view saved at the pause is the game camera's.
        gc_Camera.Select(0);
        gc_Camera.RestoreView();
    }
}

// The live step: pause page, menus, match rules, world, camera, then fade and shadows.
void CTennisApp::FrameUpdate(float dt)
{
    Trace(10, TRACE_APP, "CTennisApp::FrameUpdate entered\n");
    // A single step has a fixed length whatever the frame took. The flag is cleared further down,
    // so one request moves one frame.
    if (m_SingleStep)
        dt = APP_FRAME_STEP;
    // Checked first, so that a resumed match already moves in this frame.
    if (m_Paused && gc_Frontend.IsMenuFinished(0))
        QuitCourt();
    if (!m_MatchStepSuspended)
    {
        if (gc_Frontend.IsMenuActive())
        {
            gc_Camera.Select(1);
            gc_Frontend.Update(dt);
        }
        if (!m_Paused)
            gc_GameState.Process(dt);
        if (IsMatchRunning())
        {
            gc_Camera.Select(0);
            UpdateWorld(dt);
            // The camera follows the world, so it sees the new positions. It also runs in a pause,
            // when UpdateWorld returns at once: that keeps the pause view circling.
            gc_Camera.Process(dt);
        }
    }
    m_SingleStep = 0;

    if (IsMatchRunning())
    {
        if (m_DemoRunning && m_EndDemoKey)
            EndDemonstration();
    }
    else
    {
        gc_Camera.Select(1);
    }

    if (m_FadeOutRunning)
    {
        // Steps of 2 need 128 frames from clear to black, the last one cut short at 255.
        m_FadeAlpha = std::min(m_FadeAlpha + 2, 255);
        if (m_FadeAlpha == 255 && m_MatchOverCode != 0)
        {
            m_QuitCourtRequest = 1;
            if (m_CutSceneRunning)
                RequestEndCutScene();
        }
        // With the match gone the fade is dropped, or its black would stay over the menus.
        if (!IsMatchRunning())
        {
            m_FadeAlpha = 0;
            m_FadeOutRunning = false;
        }
    }

    UpdatePlayerShadows();
    gc_Court.UpdateOfficialShadows();
    for (CPlayer* player : m_Players)
    {
        if (player)
            player->UpdatePowerMeter();
    }
    DrawMotionBlur();
    Trace(10, TRACE_APP, "CTennisApp::FrameUpdate exited\n");
}

// The teams move before the ball, and the officials are given the ball after it has moved. In a
// pause nothing here runs unless a single step was asked for.
void CTennisApp::UpdateWorld(float dt)
{
    Trace(10, TRACE_APP, "CTennisApp::UpdateWorld() Entered\n");
    if (m_Paused && !m_SingleStep)
        return;
    if (IsMatchRunning())
        gc_Camera.UpdateScreenEffect(dt);
    gc_GameState.UpdateTeams(dt);
    if (m_pBall)
        m_pBall->Process(dt);
    // The marks age in doubles too: the court draws the scuffs there, and the
    // dust and ball marks it leaves out must still run out.
    gc_Court.UpdateDust();
    gc_Court.UpdateScuffMarks();
    gc_Court.UpdateBallSplats();
    gc_Court.FadeGroundMarker();
    gc_Court.UpdateCrowd();
    gc_Commentator.Update();
    gc_Court.UpdateOfficials(dt, m_pBall, m_Players);
    m_Net.Update(dt);
    UpdateScoreMessages(dt);
    if (IsMatchRunning())
        gc_Court.UpdateScoreboard();
}

// The camera has to be selected before the court is handed the current one. The whole match
// picture lies between BeginUpdate and EndUpdate.
void CTennisApp::RenderGame(int32_t camera)
{
    Trace(10, TRACE_APP, "CTennisApp::RenderGame() Entered\n");
    gc_Camera.Select(camera);
    gc_Court.SetCamera(gc_Camera.GetCurrentCamera());
    gc_Camera.Clear(3);
    gc_Camera.BeginUpdate(false);
    gc_Court.Render(0, m_ReplayPlaying);
    if (m_CourtLines)
        gc_GameState.RenderCourtLines();
    m_Net.Render();
    gc_Court.SetCameraLights();
    // A replay has a ball of its own and shows it whatever its flag says. The live ball is left
    // out of replays and cut-scenes.
    if (m_ReplayPlaying && m_pReplayBall)
    {
        m_pReplayBall->m_Visible = true;
        m_pReplayBall->Render(2);
    }
    else if (!m_ReplayPlaying && !m_CutSceneRunning && m_pBall)
    {
        m_pBall->Render(2);
    }
    gc_Court.AddCourtLights();
    if (!m_CutSceneRunning)
    {
        CBall* trail = m_ReplayPlaying ? m_pReplayBall : m_pBall;
        if (trail)
            trail->RenderTrail();
    }
    if (m_PlayerDebugOverlays)
    {
        for (CPlayer* player : m_Players)
        {
            if (player)
                player->RenderOverlay();
        }
    }
    gc_Court.RenderLensFlares();
    if (!m_ReplayPlaying && !m_CutSceneRunning)
        gc_Camera.RenderScreenEffect();
    // Last before EndUpdate, so the blur covers the whole match picture but not the score display
    // drawn later.
    DrawMotionBlur();
    gc_Camera.EndUpdate();
}

// Draws just the shadow; RenderGame draws the ball itself. The replay ball gets its shadow without
// a look at m_Visible.
void CTennisApp::RenderBall()
{
    CBall* ball = m_ReplayPlaying ? m_pReplayBall : m_pBall;
    if (ball && (m_ReplayPlaying || ball->m_Visible))
        ball->RenderShadow();
}

void CTennisApp::RenderPlayerShadows()
{
    const int32_t mode = gc_Camera.GetViewMode();
    if (mode == 7 || mode == 8)
        return;
    for (CPlayer* player : m_Players)
    {
        if (!player)
            continue;
        player->RenderIndicator();
        player->RenderShadow();
    }
}

void CTennisApp::RenderPlayerAnimDebug()
{
    for (CPlayer* player : m_Players)
    {
        if (player)
            player->Render();
    }
}

// With two or more lights half the players are updated per frame to spread the work: slots 0 and
// 2, then 1 and 3. m_ShadowPair has to stay 0 or 1, since it and it plus 2 index m_Players.
// Cut-scenes update everyone each frame.
void CTennisApp::UpdatePlayerShadows()
{
    if (gc_Court.GetNumLights() >= 2 && !m_CutSceneRunning)
    {
        for (int32_t i : {m_ShadowPair, m_ShadowPair + 2})
        {
            if (m_Players[i])
                m_Players[i]->UpdateShadows();
        }
        if (m_Players[m_ShadowPair])
            m_ShadowPair ^= 1;
        return;
    }
    for (CPlayer* player : m_Players)
    {
        if (player)
            player->UpdateShadows();
    }
}

void CTennisApp::StartFadeOut()
{
    // A repeated call must not set a running fade back to clear.
    if (m_FadeOutRunning)
        return;
    m_FadeAlpha = 0;
    m_FadeOutRunning = true;
}
