// The application object, as far as the match code reaches it. Only the
// members the match code uses are here; the rest of the object (window,
// engine, front end hand-over, load queues, drawing) is built with the
// application shell.
#pragma once

#include <cstdint>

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

class CTennisApp
{
public:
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
    // Window width / 640 and height / 448: the 2D overlay's front-end scale.
    // 1.0 until the application computes them before the main loop.
    float m_FrontendScaleX = 1.0f;
    float m_FrontendScaleY = 1.0f;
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

// The one application object, made on first use.
CTennisApp* GetTennisApp();

// How far the computer has been strengthened, in [0, 1): from the
// difficulty level (the computer's with aiFlag), the arcade round or the
// tournament round, and the current set.
float GetDifficultyProgress(bool aiFlag);
