// The cut-scenes the application plays after a point (and after a replay)
// and at the end of a match: the players are posed and choose a reaction by
// mood (after a won final the line judges line up for the ceremony), the
// scene's camera views are chosen and set up (CINEMATIC1 and CINEMATIC2
// round a player, split in two halves or with an inset score camera,
// SCORECAM, UMPIRECAM, WINNINGCAM), the scene's clock runs, possibly in
// slow motion, and the application is asked to end the scene when its time
// is up.
//
// The application sets the flags and the duration, then calls Start,
// Process and Render every frame, and EndScene. Everything outside the
// camera manager is reached through the camera services; every random draw
// is the services' Rand. Times in seconds, headings in degrees, positions
// in court space (metres).
#pragma once

#include <cstdint>

class CCamera;
class CPlayer;

// Flags of a scene.
inline constexpr uint32_t CINEMATIC_SPLIT = 0x4u;    // two halves, camera slots 2 and 3
inline constexpr uint32_t CINEMATIC_INSET = 0x8u;    // an inset camera in slot 4
inline constexpr uint32_t CINEMATIC_RUNNING = 0x10u; // slot 0 shows the scene
inline constexpr uint32_t CINEMATIC_SIDE0 = 0x200u;  // the scene shows team 0
inline constexpr uint32_t CINEMATIC_SIDE1 = 0x400u;  // the scene shows team 1

// Reaction classes handed to the players' reaction choice.
inline constexpr uint32_t REACTION_NORMAL = 0x0u; // back to the normal state
inline constexpr uint32_t REACTION_ELATED = 0x1000u;
inline constexpr uint32_t REACTION_HAPPY = 0x800u;
inline constexpr uint32_t REACTION_NEUTRAL = 0x200u;
inline constexpr uint32_t REACTION_UNHAPPY = 0x100u;
inline constexpr uint32_t REACTION_ANGRY = 0x80u;
inline constexpr uint32_t REACTION_LOST_MATCH = 0x40u;
inline constexpr uint32_t REACTION_WON_MATCH = 0x80002000u;
inline constexpr uint32_t REACTION_TROPHY = 0x40000000u;
inline constexpr uint32_t REACTION_TROPHY_PARTNER = 0x80000000u;
inline constexpr uint32_t REACTION_CHAIRS = 0x20000000u;

inline constexpr int32_t CINEMATIC_NUM_PLAYERS = 4;

class CCinematic
{
public:
    // A scene of the game's camera manager.
    CCinematic();
    // A scene of another camera manager (tests).
    explicit CCinematic(CCamera* camera);

    // Each stores the value and returns the previous one.
    uint32_t SetFlags(uint32_t flags);
    float SetDuration(float seconds);
    // NUMCINECAMERAS of the camera script; stored only.
    int32_t SetNumCineCameras(int32_t count);

    // Begins a scene: poses the players (and after a won final the line
    // judges), takes each player's reaction and, unless the camera is in a
    // free mode, saves the current view and chooses the scene's cameras.
    void Start();
    // Poses the player and starts its reaction (arg for the reaction
    // choice); a slower reaction slows the scene down.
    void AddPlayerReaction(CPlayer* player, int32_t arg);
    // One frame of dt seconds (scaled by the scene's time scale): the score
    // messages, the scene's cameras, the end request once the duration is
    // reached, the world and the screen effect.
    void Process(float dt);
    // Draws the scene: the two halves, or the game view with the inset and
    // the screen effect.
    void Render();
    // Ends the scene: the match goes on from the next point with the saved
    // view, or the score camera shows the match's end.
    void EndScene();
    // Poses the player for the scene and returns its reaction class; 0 for
    // null.
    uint32_t ChoosePlayerMode(CPlayer* player);

    uint32_t GetFlags() const { return m_Flags; }
    float GetDuration() const { return m_Duration; }
    float GetElapsed() const { return m_Elapsed; }
    float GetTimeScale() const { return m_TimeScale; }
    int32_t GetNumCineCameras() const { return m_NumCineCameras; }

private:
    // The scene's views by the match's state, the flags and the draws.
    void ChooseCameras();
    void ChooseWinningCamera(int32_t result);
    void ChooseSplitCameras();
    // CINEMATIC1 or CINEMATIC2 round player `index` of team `side`: the
    // follow framing of the team, five metres off the player's facing at one
    // of four heights and zooms (field of view times fovFactor); with enter
    // the current slot changes to it. False (logged) when the view or the
    // player is missing.
    bool SetUpCinematicView(const char* name, int32_t side, int32_t index, float fovFactor, bool enter);
    // The players' chairs at the side of the court, facing across it.
    void PoseAtTheChairs(CPlayer* player);
    // Heading 90, the direction too, and the player stops at the position.
    void PoseFacingAcross(CPlayer* player, float x, float y, float z);
    // The scene slows to a reaction's speed; a speed of 0 or less, or not a
    // number, would stop the scene's clock and is ignored.
    void TakeReactionSpeed(float speed);
    bool IsSingles() const;

    CCamera* m_Camera;
    uint32_t m_Flags = 0;
    int32_t m_NumCineCameras = 0;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
    float m_TimeScale = 1.0f;
    // Set once the trophy is given (or, in other end-of-match scenes, once
    // the first winner is placed); cleared by Start.
    bool m_TrophyGiven = false;
    // Each application slot's reaction class of the last scene between
    // points; 0 before the first.
    uint32_t m_PreviousClass[CINEMATIC_NUM_PLAYERS] = {};
};
