// The application object: the skeleton application of a 640 x 448 game
// with what the match code reaches. Start-up and shutdown live in
// tennis_app_init.cpp; the front end hand-over, load queues and drawing are
// still to come.
#pragma once

#include <cstdint>

#include "app/psx_pad.h"
#include "app/rw_skel.h"

// One queued score message (see CTennisApp::AddScoreMessage).
struct CScoreMessage
{
    int32_t m_Team;
    int32_t m_Code;   // 0 or more a point value, else an EScoreMessage code
    int32_t m_Second; // second value (the other side's points)
    float m_Delay;    // seconds before it shows
    int32_t m_Kind;   // caption: 0 none, -2 break point, -7 match point, -14 set point
    int32_t m_Y;      // virtual-screen line
    float m_Hold;     // seconds it stays
    bool m_Active;
};

inline constexpr int32_t NUM_SCORE_MESSAGES = 4;
inline constexpr int32_t APP_SCRIPTS_FOLDER_SIZE = 104;

class CTennisApp : public RwSkel
{
public:
    CTennisApp();
    ~CTennisApp() override;

    // Attaches the kit plug-ins the game uses.
    bool PluginAttach() override;
    // The skeleton's start, then the main archive "DATAPC.PAK" and the bump
    // buffer. False (logged) when either fails.
    bool RwInitialise(void* window) override;
    bool RwTerminate() override;
    // The frame. Posts the quit message when GAMEMODE is 9.
    bool Update(float seconds) override;
    // The options of the split command line (words[0] is the program).
    void ParseCommandLine(int32_t count, const char* const* words);

    char m_ScriptsFolder[APP_SCRIPTS_FOLDER_SIZE] = "SCRIPTS"; // "-scripts"
    bool m_EngineUp = false;                                   // set once RwInitialise succeeded
    bool m_NoFrontend = false;                                 // "-nofrontend"
    bool m_BuildTexDictionaries = false;                       // "-buildtd"
    bool m_Splash = true;                                      // "-splash" / "-nosplash"; read by nothing
    int32_t m_PadCount = 0;                                    // pads assigned by InitPads
    CPSXPad m_Pads[2];

    // The application clock: match time in seconds. It stamps replay
    // packets and stands still while paused, replaying or in a cut-scene.
    float GetGameTime() const { return m_GameTime; }

    // Requests for the next frame's mode changes.
    void RequestReplay() { m_ReplayRequested = true; }
    void RequestExitReplay() { m_ExitReplayRequested = true; }
    void RequestCutScene() { m_CutSceneRequested = true; }
    bool IsReplayPlaying() const { return m_ReplayPlaying; }

    // The match is over: match-over code 2 with the flag, else 1; then the
    // arcade winner's variables are filled.
    void OnMatchOver(bool flag);
    int32_t GetMatchOverCode() const { return m_MatchOverCode; }

    // How replays follow a point: 0 when a reason holds, 1 always, other
    // values never.
    int32_t GetReplaySetting() const { return m_ReplaySetting; }

    // Queues a score message in a ring of four: a fifth overwrites the
    // oldest.
    void AddScoreMessage(int32_t team, int32_t code, int32_t second, float delay, int32_t kind, int32_t y,
                         float hold);
    // Empties the ring (when a match starts or is destroyed).
    void ClearScoreMessages();

    // The ball's tuning: default restitution, serve angle offset (degrees)
    // and air drag coefficient.
    float GetDefaultLaunchFactor() const { return 0.83f; }
    float GetServeSpeedOffset() const { return 0.0f; }
    float GetBallDragFactor() const { return 0.0035f; }
    // The score display's serve speed of the serving team; not shown yet.
    void ShowServeSpeed(float /*speed*/, int32_t /*team*/) {}

    float m_GameTime = 0.0f;
    float m_ReplayAutoEnd = 0.0f; // seconds until a replay ends by itself
    bool m_ReplayRequested = false;
    bool m_ExitReplayRequested = false;
    bool m_CutSceneRequested = false;
    bool m_ReplayPlaying = false;
    int32_t m_MatchOverCode = 0;
    int32_t m_ReplaySetting = 0;
    CScoreMessage m_ScoreMessages[NUM_SCORE_MESSAGES] = {};
    int32_t m_NextScoreMessage = 0;
};

// The one application object, made on first use; null (for good) when it
// cannot be made.
CTennisApp* GetTennisApp();
// Deletes the application object (WinMain, at shutdown).
void DeleteTennisApp();
// Assigns the application's two pads to port 0, slots 0 and 1.
void InitPads();

// How far the computer has been strengthened, in [0, 1): from the
// difficulty level (the computer's with aiFlag), the arcade round or the
// tournament round, and the current set.
float GetDifficultyProgress(bool aiFlag);
