// The application object: the skeleton application of a 640 x 448 game that
// runs the game's flow (title, language, front end, loading screens, match,
// pause, replay, cut-scenes, demonstration, leaving the court). Start-up and
// shutdown live in tennis_app_init.cpp, the frame in tennis_app_frame.cpp,
// the match hand-over in tennis_app_match.cpp and the loading screen in
// tennis_app_loading.cpp.
#pragma once

#include <cstdint>

#include "core/pak_file.h"
#include "controls/psx_pad.h"
#include "app/rw_skel.h"
#include "assets/char_load_hooks.h"
#include "assets/court_names.h"
#include "camera/cinematic.h"
#include "frontend/pause_info_screen.h"
#include "match/net.h"

class CAnimChar;
class CBall;
class CCharacterData;
class CCharFile;
class CPlayer;
class CPlayerProfile;
class CSequenceData;
struct RpClump;
struct RwRaster;
using RtCharset = RwRaster;
struct RwTexDictionary;
struct RwTexture;

// One score message of the ring (see CTennisApp::AddScoreMessage): it waits
// out its delay, fades in, holds and fades out.
struct CScoreMessage
{
    uint8_t m_Active;
    int16_t m_Team;   // the team the message is about, 0 or 1
    int16_t m_Code;   // 0 or more a point value, else an EScoreMessage code
    int16_t m_Second; // the other point value of a score text
    int16_t m_Kind;   // caption: 0 none, -2 break point, -7 match point, -14 set point
    float m_Delay;    // waits while above 0; -0.02 a frame
    float m_Y;        // top of the box in virtual-screen units
    float m_Alpha;    // 0..1
    float m_Hold;     // 0 while fading in, then +0.02 a frame
    float m_HoldTime; // the hold value beyond which it fades out
};

// The values of the teams' point counters that the message texts quote: each
// is what the counter reached when it was last raised.
struct CScoreCounts
{
    int32_t m_Advantage;
    int32_t m_BreakPoint;
    int32_t m_SetPoint;
    int32_t m_MatchPoint;
};

inline constexpr int32_t NUM_SCORE_MESSAGES = 4;
inline constexpr int32_t APP_SCRIPTS_FOLDER_SIZE = 104;
inline constexpr int32_t APP_NUM_PLAYERS = 4;
// The power-bar models ("powercyl.dff" .. "powercom.dff").
inline constexpr int32_t APP_NUM_POWER_BAR_MODELS = 7;
// Officials that take part in a replay at most.
inline constexpr int32_t APP_MAX_REPLAY_OFFICIALS = 13;
// Roster indices the arcade opponents draw from (and remember) at most.
inline constexpr int32_t APP_ARCADE_ROSTER = 32;
// A score message's text: 51 characters and the terminator.
inline constexpr int32_t APP_MESSAGE_TEXT_SIZE = 52;
// Character models queued for loading at most.
inline constexpr int32_t APP_LOAD_QUEUE_SIZE = 16;

// One queued character model: character `m_Index` of the file.
struct CModelLoadEntry
{
    CCharFile* m_File;
    int32_t m_Parameter;
    int32_t m_Index;
};

// Loading-screen redraws step the front end by this much, whatever the time.
inline constexpr float APP_FRAME_STEP = 1.0f / 60.0f;

class CTennisApp : public RwSkel, public CPakLoadListener, public CCharLoadHooks
{
public:
    CTennisApp();
    ~CTennisApp() override;

    // Attaches the kit plug-ins the game uses, stopping at the first failure.
    bool PluginAttach() override;
    // The skeleton's start, then the main archive "DATAPC.PAK", the bump
    // buffer and Initialize. False (logged) when the skeleton or the archive
    // fails; Initialize's failures are only logged.
    bool RwInitialise(void* window) override;
    // Releases the roster and the camera rasters, then stops the engine.
    bool RwTerminate() override;
    // Camera rasters and cameras, the front end, the overlay, the front
    // end's scripts, the fonts, the page "TitleScreen" and the roster.
    void Initialize();
    // The options of the split command line (words[0] is the program).
    void ParseCommandLine(int32_t count, const char* const* words);

    // The frame: false when it ended early (quit or a transition).
    bool Update(float seconds) override;
    // Pending transitions in their fixed order; true when the frame must end.
    bool ProcessModeChanges();
    void ProcessPause(float seconds, bool replaying);
    // The normal step: the front end, the rules, the match world, cameras.
    void FrameUpdate(float seconds);
    void UpdateWorld(float seconds);
    // Draws the match through the given camera (0..4).
    void RenderGame(int32_t camera);
    // Called by the court's drawing.
    void RenderBall();
    void RenderPlayerShadows();
    void RenderPlayerAnimDebug();
    void UpdatePlayerShadows();
    // Starts the full-screen fade to black unless one runs.
    void StartFadeOut();
    // Resumes from the pause page (only while paused); QUITCOURT decides
    // whether the court is left at the next frame.
    void QuitCourt();

    // Requests for the next frame's mode changes.
    void RequestReplay() { m_ReplayRequested = true; }
    void RequestExitReplay() { m_ExitReplayRequested = true; }
    void RequestCutScene() { m_CutSceneRequested = true; }
    void RequestEndCutScene() { m_EndCutSceneRequested = true; }
    bool IsReplayPlaying() const { return m_ReplayPlaying; }
    bool IsCutSceneRunning() const { return m_CutSceneRunning; }

    // Replays and cut-scenes (tennis_app_replay.cpp). A replay plays the
    // recorded packets of the match ball (through a second ball sharing its
    // record), the players and the officials back from at most the replay
    // length ago, at half speed or slower, under the "Replay Cam" view (or
    // first "CINEMATIC1" when the rules ask for a cinematic replay). It ends
    // by a button after 0.5 s of replay time, when the ball leaves the view
    // area, at the end of a record, at the present or by the auto-end
    // countdown; a cut-scene is then asked for.
    void BeginReplay();
    void ExitReplay();
    void ReplayFrameUpdate(float seconds);
    // Starts the cut-scene director for `seconds` (the end of a match takes
    // its own length by game mode).
    void InitSplitScreen(float seconds);
    void EndSplitScreen();
    void CutSceneFrameUpdate(float seconds);

    // The match hand-over (tennis_app_match.cpp).
    // Line-up of the next match: pad (-1 computer) and court slot 0..3 of
    // each game player. The match is singles unless a slot 1 or 2 is used;
    // in doubles a team of one human and one computer player gets its two
    // slots in random order.
    void SetGamePlayers(int16_t pad1, int16_t slot1, int16_t pad2, int16_t slot2, int16_t pad3, int16_t slot3,
                        int16_t pad4, int16_t slot4);
    // The roster index of game player i (0..3); other i are ignored. The
    // index is checked against the roster when the match starts.
    void SetSelectedPlayer(int32_t i, int16_t rosterIndex);
    // Pad or slot of game player i; 0xFFFF (-1) for i outside 0..3.
    int16_t GetGamePlayerPad(int32_t i) const;
    int16_t GetGamePlayerSlot(int32_t i) const;
    // Game players of the line-up whose pad is not -1.
    int32_t CountHumanPlayers() const;
    // Each match player's level of detail for a camera at the position with
    // the field of view: 2 during a cut-scene or once the match result is
    // set, else 2 when the squared distance times fov squared is below 10,
    // else 0.
    void UpdatePlayersDetail(const RwV3d& position, float fov);
    // The cut-scenes' count of cinematic cameras; returns the previous one.
    int32_t SetNumCineCameras(int32_t count) { return m_Cinematic.SetNumCineCameras(count); }
    // Called by the menus once the language is chosen: the key names' and
    // the speech's language, the season and the front end's resources.
    // Nothing when the flag is non-zero.
    void InitializeGame(int32_t flag);
    // What every match shares, loaded once (each step tests whether its
    // object exists): textures, models, overlay images, the net's textures,
    // the officials, the move set and its animations, the match ball.
    void LoadSharedGameAssets();
    // Instead of the loading page in arcade mode: the round's identities,
    // names and court, and the arcade introduction page.
    void SetupArcadeIntro(int32_t totalBytes);
    // Builds the match of the line-up on COURTNAME and starts it; the
    // recordings are taken from the bump buffer's start.
    void StartGame();
    // Tears the match down: players before the court.
    void DestroyGame();

    // The loading screen (see tennis_app_loading.cpp).
    void BeginLoadingScreen(int32_t totalBytes);
    void EndLoadingScreen();
    void SetLoadingTotalBytes(int32_t totalBytes);
    void AddLoadedBytes(uint32_t bytes) override;
    void AddLoadingTime(float seconds) override;
    void RedrawLoadingScreen(int32_t flags) override;
    // One step of the model load queue, or (oneStep false) drained.
    void ProcessLoadingQueue(bool oneStep);
    // Queues character `index` of the file for loading (index -1: nothing
    // to load, true). False, with a line on the debugger output, when its
    // model is loaded, it is queued already or the queue is full.
    bool QueueCharacterModel(CCharFile* file, int32_t parameter, int32_t index);
    // Takes the first matching entry off the queue (parameter 0 matches
    // any); a character whose textures loaded but not its model is
    // destroyed when it is being loaded.
    void UnqueueCharacterModel(CCharFile* file, int32_t parameter, int32_t index) override;
    int32_t GetLoadQueueLength() const { return m_LoadQueueCount; }
    const CModelLoadEntry& GetLoadQueueEntry(int32_t i) const { return m_LoadQueue[i]; }
    bool SetImagePath(const char* folder) override;
    uint32_t GetLoadedBytes() override { return static_cast<uint32_t>(m_LoadingBytes); }
    int32_t GetLoadingBytes() const { return m_LoadingBytes; }
    int32_t GetLoadingTotalBytes() const { return m_LoadingTotalBytes; }
    bool IsLoadingScreenUp() const { return m_LoadingScreenUp; }

    // Pads.
    void SetPadControlLayout(int32_t pad, int32_t layout);
    void UpdatePads();
    bool AnyPadButtonPressed();
    // Each frame: a pad playing on the keyboard in its joystick's place
    // takes the joystick back once one is connected.
    void FollowPadDevices();
    // The pad (0 or 1) plays on its keyboard keys until a joystick is
    // connected (the pause page's pad check offers it).
    void PlayPadOnKeyboard(int32_t pad);

    // The application clock: match time in seconds. It stamps replay
    // packets and stands still while paused, replaying, in a cut-scene or
    // while the match step is suspended.
    float GetGameTime() const { return m_GameTime; }
    int32_t GetTotalPads() const { return 1; }
    // A texture of the given dictionary or, with null, of the common one
    // (null when there is none yet).
    RwTexture* FindTexture(const char* name, RwTexDictionary* dictionary) const;
    // Makes the common dictionary current when there is one.
    void SetCommonTexDictionary() override;
    // Roster record i; a default record (logged) for an index outside the
    // roster.
    const CPlayerProfile& GetPlayerRecord(int32_t i) const;
    int32_t GetNumPlayerRecords() const { return m_NumPlayerRecords; }
    void SetShowMarker(bool on) { m_ShowMarker = on; }
    void SetPlayerDebugOverlays(bool on) { m_PlayerDebugOverlays = on; }
    void SetScoreHud(bool on) { m_ScoreHud = on; }
    // The court-lines debug view: the rules' lines drawn over the court.
    void SetCourtLines(bool on) { m_CourtLines = on; }
    bool IsPaused() const { return m_Paused; }
    // 0..1, going up and down at the pulse rate; for blinking.
    float GetPulseValue() const { return m_PulseValue; }
    // The player camera view 0..3 follows; other views are ignored.
    void SetViewPlayer(int32_t view, CPlayer* player);
    int32_t GetAnimDebugMode() const { return 0; }
    void SetBlurAmount(int32_t /*amount*/) {}

    // The match is over: match-over code 2 with the flag, else 1; then the
    // arcade winner's variables are filled.
    void OnMatchOver(bool flag);
    int32_t GetMatchOverCode() const { return m_MatchOverCode; }

    // How replays follow a point: 0 when a reason holds, 1 always, other
    // values never.
    int32_t GetReplaySetting() const { return m_ReplaySetting; }

    // The score display (tennis_app_hud.cpp).
    // Queues a message in the ring of four (a fifth overwrites the oldest
    // slot whatever it holds) and counts its statistics: deuces,
    // advantages, break, set and match points. y -1 takes 270 with no delay
    // and 340 with one; the box's top is y x 0.875.
    void AddScoreMessage(int32_t team, int32_t code, int32_t second, float delay, int32_t kind, int32_t y,
                         float hold);
    // Empties the ring and both serve speeds (a match starts or is destroyed).
    void ClearScoreMessages();
    // A message's text, cut to 51 characters: a point score "%d - %d", or
    // the language's text for the code with the team's name or the count
    // the code quotes.
    void ComposeScoreMessage(const CScoreMessage& message, char (&text)[APP_MESSAGE_TEXT_SIZE]) const;
    // One step of every message per call, whatever the frame time: the delay
    // -0.02, a fade-in of +0.1 a call, a hold of +0.02 a call, a fade-out of
    // -0.1 a call.
    void UpdateScoreMessages(float seconds);
    // The team's last serve speed: speed + 20, x 1.6 on a metric court.
    void ShowServeSpeed(float speed, int32_t team);
    float GetLastServeSpeed(int32_t team) const { return m_LastServeSpeeds[team & 1]; }
    // The overlay: the marker glyph, the score panel and messages, the court
    // map and the cut-scene caption; shown is false during cut-scenes and
    // replays.
    void RenderHud(bool shown);
    void RenderSinglesScorePanel();
    void RenderDoublesScorePanel();
    void RenderSinglesScoreMessages();
    void RenderDoublesScoreMessages();
    void RenderCourtMap();
    void RenderCutSceneCaption();
    // Whether a point 0 to 1.75 m above team 0's or team 1's first player
    // (and with both, the second players) lies on screen within x0..x1,
    // y0..y1 (virtual-screen units).
    bool IsPlayerInScreenRect(bool both, float x0, float y0, float x1, float y1) const;

    // The ball's tuning: default restitution, serve angle offset (degrees)
    // and air drag coefficient.
    float GetDefaultLaunchFactor() const { return m_LaunchFactor; }
    float GetServeSpeedOffset() const { return m_ServeSpeedOffset; }
    float GetBallDragFactor() const { return m_BallDragFactor; }
    // The racket ("newrack1.dff") and the racket the shadows draw
    // ("shadrak.dff"); null until the match assets load them.
    RpClump* GetRacketModel() const { return m_pRacketModel; }
    RpClump* GetRacketShadowModel() const { return m_pRacketShadowModel; }

    char m_ScriptsFolder[APP_SCRIPTS_FOLDER_SIZE] = "SCRIPTS"; // "-scripts"

    // Setup and replay flags.
    bool m_EngineUp = false;             // set once the skeleton's start succeeded
    bool m_NoFrontend = false;           // "-nofrontend"
    bool m_BuildTexDictionaries = false; // "-buildtd"
    bool m_Splash = true;                // "-splash" / "-nosplash"; read by nothing
    bool m_ReplayRequested = false;
    bool m_ExitReplayRequested = false;
    bool m_ReplayPlaying = false;
    bool m_Paused = false;

    // Flow flags.
    bool m_MatchStepSuspended = false; // while a replay runs
    bool m_TitlePagePending = false;
    bool m_JustLeftCourt = false;
    bool m_ShowMarker = false;
    bool m_PlayerDebugOverlays = true;
    bool m_ScoreHud = true;
    bool m_CourtLines = false;
    bool m_LoadingScreenUp = false;

    // Scene flags.
    bool m_DemoRunning = false; // a demonstration match runs (or is about to start)
    // The match on court is a demonstration: set as it starts, cleared when
    // its court is left (after a key or its time has ended it).
    bool m_DemoMatch = false;
    bool m_FadeOutRunning = false;
    bool m_Singles = true;
    bool m_CutScenesAllowed = true;
    bool m_CutSceneRequested = false;
    bool m_EndCutSceneRequested = false;
    bool m_CutSceneRunning = false;
    bool m_CutSceneInput = false; // a pad button was held at the last cut-scene frame
    // The court draws and updates each group of officials only while its
    // switch is on.
    bool m_UmpireOn = true;
    bool m_LineJudgesOn = true;
    bool m_BallBoysOn = true;

    int32_t m_FramesToSkip = 0; // while non-zero the frame draws nothing and counts it down
    int32_t m_MatchOverCode = 0;
    int32_t m_MenuReturnCode = 0; // left by the tournament screens: 1, 11
    // The match last left for "MainMenu", until that page takes it.
    CScorePanel m_MatchResult;
    bool m_MatchResultWaiting = false;
    int16_t m_SelectedPlayers[APP_NUM_PLAYERS] = {};
    float m_ReplayLength = 3.0f; // seconds: a replay starts at most this long ago
    // Replay state: the button delay (replay seconds), the replay's clock
    // (match time), the cinematic stroke's contact time + 0.15 s (0: none),
    // the characters playing their records back (null when not in use).
    float m_ReplayInputDelay = 0.0f;
    float m_ReplayClock = 0.0f;
    float m_CinematicShotTime = 0.0f;
    CPlayer* m_ReplayPlayers[APP_NUM_PLAYERS] = {};
    CAnimChar* m_ReplayOfficials[APP_MAX_REPLAY_OFFICIALS] = {};
    float m_ReplaySpeed = 0.25f;      // replay seconds per real second
    int32_t m_ReplayCaptionFrame = 0; // 0..9
    float m_ReplayCaptionTimer = 0.0f;
    // Slow motion near the line: set while the replay ball comes down on a
    // close call; the ball's position at the last frame.
    bool m_CloseCall = false;
    RwV3d m_CloseCallPosition = {};
    float m_GameTime = 0.0f;
    int32_t m_NumPlayerRecords = 0;
    CPlayerProfile* m_PlayerRecords = nullptr;     // made with new[] by the roster reader
    float m_PlayerSpeeds[3] = {1.67f, 5.5f, 5.5f}; // walking, running, maximum (m/s)
    CPlayer* m_ViewPlayers[APP_NUM_PLAYERS] = {};
    float m_PulseValue = 0.0f;
    float m_PulseRate = 1.0f;
    RwRaster* m_pRasterA = nullptr; // a sub-raster of B
    RwRaster* m_pRasterB = nullptr; // width x height
    RwRaster* m_pZRasterA = nullptr;
    RwRaster* m_pZRasterB = nullptr;
    CCinematic m_Cinematic;
    RwTexDictionary* m_CommonTexDictionary = nullptr;
    int32_t m_QuitCourtRequest = 0;
    bool m_ServeClockOn = true;
    float m_ServeClock = 12.0f;      // seconds a human server has before serving by itself
    int32_t m_MenuIdleCounter = 600; // set back to 600 on key presses in the menus
    int32_t m_MotionBlur = 0;
    int32_t m_MotionBlurTarget = 0;
    int32_t m_FadeAlpha = 0; // 0..255
    CPlayer* m_Players[APP_NUM_PLAYERS] = {};
    // The human players' number markers, "pind_1.dff" to "pind_4.dff"; null
    // until the match's shared assets load them.
    RpClump* m_IndicatorModels[APP_NUM_PLAYERS] = {};
    int16_t m_GamePlayerPads[APP_NUM_PLAYERS] = {-1, -1, -1, -1};  // -1 computer
    int16_t m_GamePlayerSlots[APP_NUM_PLAYERS] = {-1, -1, -1, -1}; // court slot 0..3
    CBall* m_pBall = nullptr;
    CBall* m_pReplayBall = nullptr; // shown while a replay plays
    CNet m_Net;
    CCharFile* m_MoveSetFile = nullptr; // "Newmoves.chr"
    bool m_MoveSetMissing = false;      // "Newmoves.chr" could not be opened
    RpClump* m_pRacketModel = nullptr;
    RpClump* m_pRacketShadowModel = nullptr;
    RpClump* m_pBallModel = nullptr; // "ballm.dff", the registry's original of the balls' copies
    RpClump* m_PowerBarModels[APP_NUM_POWER_BAR_MODELS] = {};
    // Roster indices the arcade opponents of this run of rounds have had;
    // reset at round 1.
    int16_t m_UsedRandomIds[APP_ARCADE_ROSTER] = {};
    int32_t m_NumUsedRandomIds = 0;
    bool m_CommonTexWritten = false; // the common dictionary's write is asked for once a run
    bool m_SharedAssetsLoaded = false;
    int32_t m_PadCount = 0; // pads assigned by InitPads
    CPSXPad m_Pads[2];
    int32_t m_LoadingBytes = 0;
    int32_t m_LoadingTotalBytes = 0; // non-zero only while a loading screen counts
    // 0: a queued load is drained at once; 1: one step now, the rest one
    // step per frame.
    uint8_t m_LoadAtOnce = 0;
    RtCharset* m_DebugCharsets[3] = {};
    CScoreMessage m_ScoreMessages[NUM_SCORE_MESSAGES] = {};
    int32_t m_NextScoreMessage = 0;
    float m_LastServeSpeeds[2] = {};
    CScoreCounts m_ScoreCounts = {};
    // The score display's panel state for the whole run: the panels' and the
    // court map's fades (0.1..1) and the singles and doubles narrowing of the
    // panel during a rally (virtual-screen units).
    float m_PanelFade = 1.0f;
    float m_CourtMapFade = 1.0f;
    int32_t m_SinglesNarrowing = 0;
    int32_t m_DoublesNarrowing = 0;
    float m_LoadingRedrawTime = 0.0f;
    int32_t m_LoadQueueCount = 0;
    CModelLoadEntry m_LoadQueue[APP_LOAD_QUEUE_SIZE] = {};
    int32_t m_SequenceIndex = 0; // the next sequence of the move-set file to look at
    CCharacterData* m_pCurrentCharacter = nullptr;
    CSequenceData* m_pCurrentSequence = nullptr;
    int32_t m_SingleStep = 0; // the next world step runs once with 1/60 s
    uint8_t m_FreeCameraInput = 0;
    float m_LaunchFactor = 0.83f;
    float m_ServeSpeedOffset = 0.0f;
    float m_BallDragFactor = 0.0035f;
    float m_ReplayAutoEnd = 0.0f; // seconds until a replay ends by itself
    float m_AttractDelay = 90.0f; // idle seconds on "MAINMENUPC" before a demonstration, and its length
    int32_t m_ReplaySetting = 0;

    // Frame state.
    bool m_SoundBanksLoaded = false;
    float m_AttractIdleTime = 0.0f;
    float m_DemoTimer = 0.0f; // 500.0 after a key press
    bool m_DemoCaption = false;
    bool m_EndDemoKey = false;
    bool m_PauseButtonPressed = false; // read by the pause page
    int32_t m_ShadowPair = 0;

private:
    // Leaves the court (or goes on to the next arcade round).
    void LeaveCourt();
    // Every enabled pad that no player is driven by is disabled.
    void DisableUnusedPads();
    // The pause page over the circling court, with every pad enabled; the
    // change of view starts the cut's screen effect when asked. (The effect
    // lays the last frame shown over the new view and stands still while
    // paused: a pad's pause, which may come at a match's first frame, goes
    // without it, so the loading page does not stay on the screen.)
    void OpenPausePage(bool effect);
    // A player of the match that a person plays is driven by the pad.
    bool DrivesPerson(int32_t pad) const;
    // Ends the demonstration by a key, a pad's button or its own time: the
    // caption goes, the main page's idle time starts again and the court is
    // left at the next frame.
    void EndDemonstration();
    // Runs the load queues until every sequence of the move-set file has
    // been looked at.
    void DrainLoadQueues();
    // StartGame's players of the line-up and their teams.
    void CreatePlayers();
    void AssignTeams();
    // A roster index no arcade opponent of this run of rounds has had, drawn
    // within the roster (at most 32); any index once all have played.
    int16_t DrawArcadeOpponent();
    void RememberArcadeId(int16_t id);
    // The "Replay Cam" view (made when missing) placed on the match ball's
    // side of the arena.
    void SetUpReplayCamera();
    // "CINEMATIC1" round the player of the last point for the first part of a
    // cinematic replay; false (logged) without the view or the player.
    bool SetUpCinematicReplay();
    // IsPlayerInScreenRect through the current camera.
    bool IsPlayerInRect(bool both, float x0, float y0, float x1, float y1) const;
    // One message ring drawn by the singles or the doubles rules.
    void RenderScoreMessages(bool doubles);
    void RenderScorePanel(bool doubles);
    void DrawFade();
    // The motion-blur hook with the current camera, while the level is not 0.
    void DrawMotionBlur();
    void RemoveQueueEntry(int32_t i);
    void ReleaseRoster();
    // Destroys a model the application loaded into the registry.
    static void ReleaseModel(RpClump** model);
    // The front end's image and textures "miscpc" become "misc".
    void RenameMiscTexture();
    bool m_Redrawing = false;
};

// The one application object, made on first use; null (for good) when it
// cannot be made.
CTennisApp* GetTennisApp();
// Deletes the application object (WinMain, at shutdown).
void DeleteTennisApp();
// Checks "Bindings.DAT" and loads pad 0 and pad 1 from it (start-up, before
// the window).
void LoadPadBindings();
// Assigns the application's two pads to port 0, slots 0 and 1. A pad bound
// to the joystick while none is connected plays on its keyboard keys (pad 0
// the first player's, pad 1 the second's) until one is.
void InitPads();

// How far the computer has been strengthened, in [0, 1): from the
// difficulty level (the computer's with aiFlag), the arcade round or the
// tournament round, and the current set.
float GetDifficultyProgress(bool aiFlag);

// The score icon of a player number (1..4 human, -1..-3 computer) in the
// "captions" image: u 192, 32 x 16, v by the number; any other number leaves
// v as the caller set it.
void GetScoreIconRect(int32_t number, int32_t* u, int32_t* v, int32_t* width, int32_t* height);

// Texture-dictionary helpers. LoadTexDictionary reads the first dictionary
// of a file through the kit's file functions (the archive); null, logged,
// when the file, its dictionary chunk or the close fails.
void ListTexDictionary(RwTexDictionary* dictionary);
RwTexDictionary* LoadTexDictionary(const char* fileName);
// Only logs: dictionaries are never written. True.
bool WriteTexDictionary(const char* fileName, RwTexDictionary* dictionary);
// Takes every texture out of the dictionary and drops the dictionary's
// reference on it (a texture nothing else holds goes), then destroys the
// dictionary; null is ignored.
void DestroyTexDictionary(RwTexDictionary* dictionary);
// RwTextureRead into the current dictionary, which owns what it reads: a
// texture the dictionary held already gives back the reference the read
// added, so DestroyTexDictionary frees it.
RwTexture* ReadDictionaryTexture(const char* name, const char* mask);
// The kit's image path becomes folder + "\".
bool SetImagePath(const char* folder);
