// Replays and cut-scenes in the application: the start and end of both
// modes and their frame steps. A replay plays the match ball's record
// through a second ball, and the players' and officials' records through the
// characters themselves, from a chosen start under a replay camera; a
// cut-scene hands the frame to the director for a fixed time.
#include "app/tennis_app.h"

#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "assets/camera_keywords.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "match/ball.h"
#include "match/commentator.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "player/player.h"
#include "platform/rt/rt.h"
#include "sound/sound_manager.h"

namespace
{
constexpr float REPLAY_INPUT_DELAY = 0.5f; // replay seconds before a button ends a replay
// Replay seconds per real second, so the record plays at half speed. The input delay above is
// counted in the same slowed time and lasts one real second, or 1.5 in a cinematic first part.
constexpr float REPLAY_SPEED = 0.5f;
constexpr float REPLAY_SEEK_STEP = 0.0001f;
// A cinematic replay's first part slows down by this much.
constexpr float CINEMATIC_SLOW_DOWN = 1.5f;
constexpr float CINEMATIC_CONTACT_LEAD = 0.15f;   // the first part ends this long after the contact
// Subtracted from the end of the first part, not from the contact. With a contact at 20.0 the
// first part ends at 20.15 and the second starts at 19.85, so the stroke is seen twice.
constexpr float CINEMATIC_SECOND_PART = 0.3f;     // the second part starts this long before it
constexpr float CINEMATIC_CAMERA_DISTANCE = 5.0f; // metres from the player
constexpr float CINEMATIC_NEAR_CLIP = 0.25f;
constexpr float CINEMATIC_FAR_CLIP = 100.0f;

// The cinematic camera's zooms and the height that goes with each.
struct CCinematicShot
{
    float m_FovFrom;
    float m_FovTo;
    float m_Height;
};
// SetUpCinematicReplay picks one row at random and adds the height to the player's own, so four
// metres here means above the player's position.
constexpr CCinematicShot CINEMATIC_SHOTS[4] = {
    {0.4f, 0.3f, 4.2f},
    {0.38f, 0.3f, 3.7f},
    {0.39f, 0.33f, 3.6f},
    {0.31f, 0.36f, 3.9f},
};
constexpr float CINEMATIC_FOV_FRAMES = 250.0f;

constexpr const char* REPLAY_VIEW = "Replay Cam";
constexpr const char* CINEMATIC_VIEW = "CINEMATIC1";
constexpr float REPLAY_CAMERA_NEAR = 1.0f;
constexpr float REPLAY_CAMERA_FAR = 64.0f;
constexpr float REPLAY_FOV = 0.2f;
// The replay ends when the ball comes this close to the arena's walls.
constexpr float REPLAY_WALL_MARGIN = 3.0f;
// Slow motion near the line: below this height a close call slows down.
constexpr float CLOSE_CALL_HEIGHT = 1.0f;
// Ten frames of this length make a caption cycle of 0.8 seconds.
constexpr float REPLAY_CAPTION_STEP = 0.08f; // seconds per caption frame
constexpr int32_t REPLAY_CAPTION_FRAMES = 10;

// Cut-scene lengths at the end of a match.
constexpr float END_SCENE_LAST_ARCADE_ROUND = 10.5f;
constexpr float END_SCENE_ARCADE_LOST = 8.0f;
constexpr float END_SCENE_ARCADE = 4.0f;
constexpr float END_SCENE_TOURNAMENT = 10.5f;
constexpr float END_SCENE_SINGLE_MATCH = 15.5f;
constexpr int32_t OFFICIALS_PLAY = 0;
constexpr int32_t OFFICIALS_CUT_SCENE = 2;
// The winner's state at the end of a match.
constexpr int32_t WINNER_STATE = 21;

// Exactly zero gives zero, which puts the replay camera on the court's axis instead of at a side
// wall.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// Runs once for a plain replay and twice for a cinematic one. The second call arrives while
// m_ReplayPlaying is still set, and that flag alone tells the two parts apart.
void CTennisApp::BeginReplay()
{
    DebugPrintf("Beginning Replay\n");
    m_ReplayAutoEnd = 0.0f;
    const bool firstPart = !m_ReplayPlaying;
    // The first part pushed a camera state, and this call pushes another below. Popping here keeps
    // a single push outstanding, which is what ExitReplay takes off.
    if (!firstPart)
    {
        gc_Camera.Select(0);
        if (!gc_Camera.IsFreeMode())
            gc_Camera.Pop(false);
    }
    m_ReplayRequested = false;
    m_ReplayCaptionFrame = 0;
    m_ReplayCaptionTimer = 0.0f;
    m_ReplayInputDelay = REPLAY_INPUT_DELAY;
    if (!m_pBall)
        return;

    CAnimChar* officials[APP_MAX_REPLAY_OFFICIALS] = {};
    const int32_t numOfficials = gc_Court.GetOfficials(officials, APP_MAX_REPLAY_OFFICIALS);
    // The closing entries go in once, before anything is played. The second part reads the same
    // records, and ExitReplay drops the entries again so that they don't stay in the match's
    // record.
    if (firstPart)
    {
        m_pBall->RecordEndOfReplay();
        for (CPlayer* player : m_Players)
        {
            if (player)
                player->RecordEndOfReplay();
        }
        for (int32_t i = 0; i < numOfficials; ++i)
            officials[i]->RecordEndOfReplay();
    }
    gc_Court.ClearMarks();
    m_Net.BuildMesh();

    // A ball left from the first part is used again, and its models are released because
    // LoadDefaultModels is called afresh below.
    if (!m_pReplayBall)
        m_pReplayBall = new CBall(false, true);
    else
        m_pReplayBall->ReleaseModels();
    m_pReplayBall->Reset();
    const RwV3d& centre = gc_Court.GetCourtCentre();
    m_pReplayBall->SetCourtCentre(centre.x, centre.y, centre.z);
    // The replay ball reads the match ball's record without owning it. ExitReplay has to detach it
    // before the ball is deleted.
    m_pReplayBall->ShareReplay(m_pBall->GetReplay());
    m_pReplayBall->LoadDefaultModels(m_pBall);
    m_pReplayBall->SetNet(&m_Net);

    // The start is raised to the latest first entry among the ball, players and officials, so that
    // playback doesn't begin before one of them has data. A launch time of zero or less counts as
    // zero.
    const float launch = m_pReplayBall->GetFirstLaunchTime();
    float start = launch > 0.0f ? launch : 0.0f;
    for (int32_t i = 0; i < APP_NUM_PLAYERS; ++i)
    {
        m_ReplayPlayers[i] = m_Players[i];
        if (!m_Players[i])
            continue;
        m_Players[i]->BeginReplay();
        start = std::max(start, m_Players[i]->GetFirstSnapshotTime());
    }
    for (int32_t i = 0; i < APP_MAX_REPLAY_OFFICIALS; ++i)
    {
        m_ReplayOfficials[i] = i < numOfficials ? officials[i] : nullptr;
        if (!m_ReplayOfficials[i])
            continue;
        m_ReplayOfficials[i]->BeginReplay();
        start = std::max(start, m_ReplayOfficials[i]->GetFirstSnapshotTime());
    }
    // Plays the last m_ReplayLength seconds, or less if the records begin later. At game time 40
    // with a length of 8, a latest first snapshot of 35 starts the replay at 35, not 32.
    m_ReplayClock = std::max(start, m_GameTime - m_ReplayLength);

    gc_Camera.Select(0);
    if (!gc_Camera.IsFreeMode())
        gc_Camera.Push();
    m_ReplayPlaying = true;

    const char* view = CINEMATIC_VIEW;
    // The order of the tests matters: SetUpCinematicReplay moves the clock and the camera, so it
    // must run only in the first part of a cinematic replay. If it fails, the plain replay camera
    // takes over with the clock unchanged.
    if (!firstPart || !gc_GameState.IsCinematicReplay() || !SetUpCinematicReplay())
    {
        view = REPLAY_VIEW;
        SetUpReplayCamera();
        if (!firstPart)
        {
            // Overrides the start worked out above. Zeroing the shot time afterwards ends the
            // extra slow-down and keeps ReplayFrameUpdate from asking for yet another part.
            m_ReplayClock = m_CinematicShotTime - CINEMATIC_SECOND_PART;
            m_CinematicShotTime = 0.0f;
        }
    }

    // There is nothing to play if the start is not before the present. ExitReplay can be called
    // here because the camera is already pushed and the replay lists are filled.
    if (m_ReplayClock >= m_GameTime)
    {
        ExitReplay();
        return;
    }
    m_MatchStepSuspended = true;
    m_ReplaySpeed = REPLAY_SPEED;
    m_CloseCall = false;
    m_CloseCallPosition = {};
    // Each record is sought and then advanced by a tiny step, so the objects are processed at the
    // start time before the first real frame. The clock itself is not moved by that step.
    m_pReplayBall->SeekReplay(m_ReplayClock);
    m_pReplayBall->ProcessReplay(REPLAY_SEEK_STEP);
    for (CPlayer* player : m_ReplayPlayers)
    {
        if (!player)
            continue;
        player->SeekReplay(m_ReplayClock);
        player->ProcessReplay(REPLAY_SEEK_STEP);
    }
    for (CAnimChar* official : m_ReplayOfficials)
    {
        if (!official)
            continue;
        official->SeekReplay(m_ReplayClock);
        official->ProcessReplay(REPLAY_SEEK_STEP);
    }
    gc_Camera.ChangeView(view, false, true, true);
}

// Aims the cinematic view at the player of the last point and moves the clock to that player's
// stroke. Without the view or the player it returns false before changing anything, and the caller
// falls back.
bool CTennisApp::SetUpCinematicReplay()
{
    CCameraBlock* view = gc_Camera.FindView(CINEMATIC_VIEW);
    const int32_t slot = gc_GameState.GetLastPointPlayer();
    CPlayer* player = gc_GameState.GetPlayer(slot);
    if (!view || !player)
    {
        Trace(0, TRACE_APP,
              "No cinematic replay (view %s, player of slot %d %s) - the replay camera instead\n",
              view ? "found" : "missing", slot, player ? "found" : "missing");
        return false;
    }
    const int32_t target = CAMSRC_PLAYER1 + gc_GameState.GetPlayerIndex(player);
    view->SetTargetMode(target);
    const float side = rt::Rand() % 2 == 0 ? 1.0f : -1.0f;
    // Turns the camera 5 to 34 degrees to either side of the player's facing. With a rotation of
    // 90, the negative side and a draw of 10 the angle is 75, which puts the camera about 4.83
    // metres along x and 1.29 along z from the player.
    const float angle = player->m_CurrentRotation + side * static_cast<float>(5 + rt::Rand() % 30);
    const CCinematicShot& shot = CINEMATIC_SHOTS[rt::Rand() % 4];
    view->SetFOV(shot.m_FovFrom, shot.m_FovTo, CINEMATIC_FOV_FRAMES, false);
    const float radians = angle * 3.14159265f / 180.0f;
    const RwV3d& at = player->m_Position;
    view->SetPosition(at.x + CINEMATIC_CAMERA_DISTANCE * std::sin(radians), at.y + shot.m_Height,
                      at.z + CINEMATIC_CAMERA_DISTANCE * std::cos(radians));
    view->SetNearClip(CINEMATIC_NEAR_CLIP);
    view->SetFarClip(CINEMATIC_FAR_CLIP);

    float strokeStart = 0.0f;
    float strokeEnd = 0.0f;
    float contact = 0.0f;
    player->FindReplayShotTime(gc_GameState.GetLastShotFlags(), &strokeStart, &strokeEnd, &contact);
    // The stroke may only move the start later, never before the records begin or past the
    // present. A start left at zero fails the first test and keeps the clock. With the clock at
    // 30, a stroke at 33.2 and a contact at 34.0, play runs from 33.2 to 34.15.
    if (strokeStart > m_ReplayClock && strokeStart < m_GameTime)
        m_ReplayClock = strokeStart;
    m_CinematicShotTime = contact + CINEMATIC_CONTACT_LEAD;
    view->SetTargetMode(target);
    return true;
}

// Creates the view on first use and finds it by name afterwards; only its position and target are
// set each time. It reads the match ball, so BeginReplay must have checked that there is one.
void CTennisApp::SetUpReplayCamera()
{
    CCameraBlock* view = gc_Camera.FindView(REPLAY_VIEW);
    if (!view)
    {
        view = gc_Camera.AddView();
        if (!view)
            return;
        view->SetName(REPLAY_VIEW);
        view->SetClip(REPLAY_CAMERA_NEAR, REPLAY_CAMERA_FAR);
        view->SetFOV(REPLAY_FOV, REPLAY_FOV, 1.0f, false);
        view->SetMode(CAMMODE_REPLAY);
        view->SetPositionMode(CAMSRC_FIXED);
        view->SetTargetMode(CAMSRC_BALL);
    }
    // Stands at the arena's edge on the side where the match ball now lies. In an arena 40 wide
    // and 60 long, a ball at x 3 and z -10 gives x 20 and z -30.
    view->SetPosition(Sign(m_pBall->m_Position.x) * gc_Court.m_ArenaWidth / 2.0f,
                      gc_Court.m_ReplayCameraHeight,
                      Sign(m_pBall->m_Position.z) * gc_Court.m_ArenaLength / 2.0f);
    view->SetTargetMode(CAMSRC_BALL);
}

// Advances everything in the replay by one common slowed step. Endings are only requested through
// flags here, so the frame is finished with its objects intact.
void CTennisApp::ReplayFrameUpdate(float dt)
{
    gc_Sound.Update(dt);
    // Counts real seconds, and goes on while paused because it comes before the pause return. Zero
    // means no automatic end.
    if (m_ReplayAutoEnd > 0.0f)
    {
        m_ReplayAutoEnd -= dt;
        if (m_ReplayAutoEnd <= 0.0f)
            m_ExitReplayRequested = true;
    }
    if (m_Paused && gc_Frontend.IsMenuFinished(false))
        QuitCourt();
    if (m_SingleStep)
        dt = APP_FRAME_STEP;
    float step = dt * m_ReplaySpeed;
    if (m_CinematicShotTime > 0.0f)
        step /= CINEMATIC_SLOW_DOWN;

    // The frontend is updated before the pause check, since the pause menu has to keep working
    // while the replay stands still.
    gc_Camera.Select(1);
    gc_Frontend.Update(step);
    if (m_Paused)
    {
        m_SingleStep = 0;
        return;
    }

    if (m_ReplayInputDelay > 0.0f)
    {
        m_ReplayInputDelay -= step;
    }
    else
    {
        for (CPSXPad& pad : m_Pads)
        {
            if (pad.IsEnabled() && pad.AnyButtonPressed(true))
                m_ExitReplayRequested = true;
        }
    }

    // The limit is measured from the court's middle: an arena 40 metres wide ends the replay once
    // the ball is more than 17 metres out.
    if (m_pReplayBall &&
        (std::fabs(m_pReplayBall->m_Position.x) > gc_Court.m_ArenaWidth / 2.0f - REPLAY_WALL_MARGIN ||
         std::fabs(m_pReplayBall->m_Position.z) > gc_Court.m_ArenaLength / 2.0f - REPLAY_WALL_MARGIN))
        m_ExitReplayRequested = true;

    const float before = m_ReplayClock;
    m_ReplayClock += step;
    // True only in the frame that crosses the shot time, so the second part is requested once.
    if (before < m_CinematicShotTime && m_ReplayClock >= m_CinematicShotTime)
        m_ReplayRequested = true;

    // One exhausted record ends the replay, but the others are still advanced this frame so that
    // all stay at the same time.
    bool ended = false;
    if (m_pReplayBall && !m_pReplayBall->ProcessReplay(step))
        ended = true;
    m_Net.Update(step);
    for (CPlayer* player : m_ReplayPlayers)
    {
        if (player && !player->ProcessReplay(step))
            ended = true;
    }
    for (CAnimChar* official : m_ReplayOfficials)
    {
        if (official && !official->ProcessReplay(step))
            ended = true;
    }

    gc_Camera.Select(0);
    CCameraBlock* view = gc_Camera.GetCurrentView(0);
    if (view && view->m_Mode == CAMMODE_POINTOVER && m_pReplayBall)
    {
        const RwV3d& ball = m_pReplayBall->m_Position;
        // m_CloseCallPosition still holds the ball of the previous frame here. Two frames in a row
        // at or below the ground clear the close call, unless the test below raises it again.
        if (ball.y <= 0.0f && m_CloseCallPosition.y <= 0.0f)
            m_CloseCall = false;
        m_CloseCallPosition = ball;
        if (ball.y >= CLOSE_CALL_HEIGHT)
            m_CloseCall = false;
        else if (m_pReplayBall->IsCloseLineCall())
            m_CloseCall = true;
        float target = REPLAY_FOV;
        m_ReplaySpeed = REPLAY_SPEED;
        if (m_CloseCall)
        {
            // Falls smoothly from 1 at one metre to 0.3 at the ground, so slow motion sets in
            // without a jump. At 0.5 metres f is 0.475, giving a speed of 0.2375 and a zoom target
            // of 0.095. The speed applies from the next frame, and it stays above zero for the
            // caption's division.
            const float f = 0.7f * ball.y * ball.y + 0.3f;
            m_ReplaySpeed = REPLAY_SPEED * f;
            target = REPLAY_FOV * f;
        }
        const float fov = view->GetFOV();
        // Limits the zoom to 2.0 per replay second in either direction, so the view glides when a
        // close call starts or ends.
        const float move = std::clamp(target - fov, -2.0f * step, 2.0f * step);
        view->SetFOV(fov + move, fov + move, 1.0f, true);
    }
    gc_Camera.Process(step);

    if (ended || m_ReplayClock >= m_GameTime)
        m_ExitReplayRequested = true;

    // Dividing by the speed takes the slow motion back out, so the caption runs at nearly its
    // normal pace. Adding the step to the timer, rather than setting it, carries the overshoot
    // into the next frame.
    m_ReplayCaptionTimer -= step / m_ReplaySpeed;
    if (m_ReplayCaptionTimer <= 0.0f)
    {
        m_ReplayCaptionTimer += REPLAY_CAPTION_STEP;
        m_ReplayCaptionFrame = (m_ReplayCaptionFrame + 1) % REPLAY_CAPTION_FRAMES;
    }

    for (CPlayer* player : m_ReplayPlayers)
    {
        if (player)
            player->UpdateShadows();
    }
    for (CAnimChar* official : m_ReplayOfficials)
    {
        if (official)
            official->UpdateShadows();
    }
    m_SingleStep = 0;
}

// Undoes BeginReplay and then decides how the match goes on. It takes each character out of the
// replay lists but deletes only the replay ball.
void CTennisApp::ExitReplay()
{
    DebugPrintf("Exit Replay\n");
    gc_Camera.Select(0);
    if (!gc_Camera.IsFreeMode())
        gc_Camera.Pop(false);

    // Must come before the ball gives up its share below, because the match ball's record is
    // reached through it here.
    if (m_pReplayBall)
    {
        if (CReplay* shared = m_pReplayBall->GetReplay())
            shared->DropEndOfReplay();
    }
    for (CPlayer* player : m_ReplayPlayers)
    {
        if (player && player->GetReplay())
            player->GetReplay()->DropEndOfReplay();
    }
    for (CAnimChar* official : m_ReplayOfficials)
    {
        if (official && official->GetReplay())
            official->GetReplay()->DropEndOfReplay();
    }

    if (m_pReplayBall)
    {
        // The record belongs to the match ball.
        m_pReplayBall->ShareReplay(nullptr);
        m_pReplayBall->ReleaseModels();
        delete m_pReplayBall;
        m_pReplayBall = nullptr;
    }
    for (CPlayer*& player : m_ReplayPlayers)
    {
        if (!player)
            continue;
        player->RestartRecording();
        player->SelectRosterCharacter(0);
        player = nullptr;
    }
    for (CAnimChar*& official : m_ReplayOfficials)
    {
        if (!official)
            continue;
        official->RestartRecording();
        official = nullptr;
    }
    m_ReplayPlaying = false;
    m_MatchStepSuspended = false;

    // A cut-scene comes first if allowed, even when the match is over. Otherwise a finished match
    // fades out and an unfinished one moves on to play.
    if (m_CutScenesAllowed)
    {
        m_CutSceneRequested = true;
    }
    else if (m_MatchOverCode != 0)
    {
        gc_Camera.Select(0);
        StartFadeOut();
        if (CPlayer* winner = gc_GameState.GetTeamPlayer(gc_GameState.GetWinningTeam(), 0))
            winner->SetState(WINNER_STATE);
    }
    else
    {
        gc_GameState.SkipToGame();
    }
    m_ExitReplayRequested = false;
}

// The given length holds during a match and in modes without a case below. Once the match is over
// or the court is being left, the game mode picks a fixed length instead.
void CTennisApp::InitSplitScreen(float seconds)
{
    DebugPrintf("Init Split Screen\n");
    float duration = seconds;
    if (m_MatchOverCode != 0 || m_QuitCourtRequest != 0)
    {
        switch (gc_GameState.GetGameMode())
        {
        case 3:
            if (gc_Frontend.GetVariableInt("ARCADEROUND") == 5)
                duration = END_SCENE_LAST_ARCADE_ROUND;
            else
                duration = gc_GameState.GetMatchResult() < 0 ? END_SCENE_ARCADE_LOST : END_SCENE_ARCADE;
            break;
        case 4:
            duration = END_SCENE_TOURNAMENT;
            break;
        case 2:
            duration = END_SCENE_SINGLE_MATCH;
            break;
        default:
            break;
        }
    }
    m_Cinematic.SetDuration(duration);
    gc_Commentator.CommentBetweenPoints();
    if (gc_GameState.GetBallBoysFlag())
        gc_Court.SetBallBoysFlag(1);
    // The commentator's flags shape the scene only while the match is undecided.
    const uint32_t flags = gc_GameState.GetMatchResult() != 0 ? 0u : gc_Commentator.GetFlags();
    for (CPlayer* player : m_Players)
    {
        if (player)
            player->SetState(0);
    }
    gc_Court.SetOfficialsAnimSet(OFFICIALS_CUT_SCENE);
    m_Cinematic.SetFlags(flags);
    m_Cinematic.Start();
    // Remembers a button already held, so that CutSceneFrameUpdate waits for its release before
    // accepting a press.
    m_CutSceneInput = AnyPadButtonPressed();
    m_CutSceneRequested = false;
    m_CutSceneRunning = true;
    gc_Court.StartScoreboardAnim();
}

void CTennisApp::EndSplitScreen()
{
    DebugPrintf("End Split Screen\n");
    // After the match the players, officials and ball boys are left as the scene had them; only
    // the scene is closed.
    if (m_MatchOverCode != 0)
    {
        m_EndCutSceneRequested = false;
        m_CutSceneRunning = false;
        m_Cinematic.EndScene();
        return;
    }
    for (CPlayer* player : m_Players)
    {
        if (!player)
            continue;
        player->SelectRosterCharacter(0);
        player->SetFacialAnim(-1, 1.0f, 0.0f);
    }
    gc_Court.SetOfficialsAnimSet(OFFICIALS_PLAY);
    gc_Court.SetBallBoysFlag(0);
    m_EndCutSceneRequested = false;
    m_CutSceneRunning = false;
    m_Cinematic.EndScene();
}

void CTennisApp::CutSceneFrameUpdate(float dt)
{
    if (m_Paused && gc_Frontend.IsMenuFinished(false))
        QuitCourt();
    // While a replay suspends the match step, ReplayFrameUpdate already updates the frontend, and
    // a second update would run it twice in a frame.
    if (!m_MatchStepSuspended)
    {
        gc_Camera.Select(1);
        gc_Frontend.Update(dt);
    }
    // A fresh press ends the scene; a button held from before does not.
    if (!m_MatchStepSuspended && !m_Paused && gc_GameState.GetMatchResult() == 0)
    {
        bool down = false;
        for (CPSXPad& pad : m_Pads)
        {
            if (pad.IsEnabled() && pad.AnyButtonPressed(false))
                down = true;
        }
        if (down && !m_CutSceneInput)
            m_EndCutSceneRequested = true;
        m_CutSceneInput = down;
    }
    if (m_FadeOutRunning)
    {
        // Adds 2 per frame whatever the frame time, so a fade from 0 takes 128 frames. The cap
        // makes the test for exactly 255 reachable from odd and even values alike.
        m_FadeAlpha = std::min(m_FadeAlpha + 2, 255);
        if (m_FadeAlpha == 255 && m_MatchOverCode != 0)
        {
            m_QuitCourtRequest = 1;
            m_EndCutSceneRequested = true;
        }
    }
    // A single step lets one frame through a pause, and is used up below.
    if ((m_MatchStepSuspended || m_Paused) && !m_SingleStep)
        return;
    m_Cinematic.Process(dt);
    m_SingleStep = 0;
}
