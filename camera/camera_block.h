// One named view of the arena's camera script (a CAMERA ... END block of
// CAMERA.INF) or a view the replay builds at run time: where the camera
// stands and what it looks at, each from a source (CameraSource), how its
// field of view and fixed points move, its clip planes and clip volume, the
// views that follow it and its four event lists. While a view is the
// current view of a camera slot, CCamera::Process calls Direct once a frame.
//
// Transition rates are per processed frame, not per second: a FOV, DESTXYZ
// or DESTAT time of 60 lasts one second at 60 frames a second. Spline
// lengths are in fiftieths of a second.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/rw_math.h"
#include "assets/camera_keywords.h"
#include "camera/camera_event_command.h"

class CCamera;
struct RpSpline;

// PREVIOUS, NEXT and SWITCH view names: 31 characters and the terminator.
inline constexpr int32_t CAMERA_VIEW_NAME_SIZE = CAMERA_VIEW_NAME_MAX + 1;

// A view's four event lists.
enum class ECameraEvent : int32_t
{
    Process = 0,
    Enter = 1,
    Render = 2,
    Exit = 3,
};
inline constexpr int32_t CAMERA_EVENT_LISTS = 4;

class CCameraBlock
{
public:
    // A view holding the court centre (arena space) it was made with.
    explicit CCameraBlock(const RwV3d& courtCentre);
    ~CCameraBlock();
    CCameraBlock(const CCameraBlock&) = delete;
    CCameraBlock& operator=(const CCameraBlock&) = delete;

    // The per-frame step for the current slot of `cameras`: the ONPROCESS
    // commands, the switch and end-game counters, the camera's position and
    // look-at point from their sources, aiming, the field of view and the
    // transitions. dt in seconds.
    void Direct(CCamera* cameras, float dt);

    // Setters of the replay's run-time view and of the cut-scenes.
    // Replaces the name with an own copy (null: no name).
    void SetName(const char* name);
    void SetMode(int32_t mode) { m_Mode = mode; }
    void SetPositionMode(int32_t source) { m_PositionSource = source; }
    void SetTargetMode(int32_t source) { m_TargetSource = source; }
    // Position and start position (court space, metres).
    void SetPosition(float x, float y, float z);
    // A FOV transition from `from` to `to` over `frames` frames; with
    // resetCurrent the current FOV becomes `from` now. A time of 0 or less
    // reaches `to` in one frame.
    void SetFOV(float from, float to, float frames, bool resetCurrent);
    void SetClip(float nearClip, float farClip);
    void SetNearClip(float nearClip) { m_NearClip = nearClip; }
    void SetFarClip(float farClip) { m_FarClip = farClip; }
    float GetFOV() const { return m_CurrentFOV; }
    const char* GetName() const { return m_Name.get(); }

    // Position and destination transitions towards a target over `frames`
    // frames (DESTXYZ, DESTAT); the rate is taken from the values now. A
    // time of 0 or less reaches the target in one frame.
    void StartPositionTransition(const RwV3d& target, float frames);
    void StartDestinationTransition(const RwV3d& target, float frames);

    // Appends a command to the list, making the list when it has none.
    void AddEventCommand(ECameraEvent list, int32_t id, const char* text, float value);
    // The list, or null when the script never opened it.
    CCameraEventList* GetEventList(ECameraEvent list) const
    {
        return m_EventLists[static_cast<int32_t>(list)].get();
    }

    // What entering a view resets: the current FOV, the position and
    // destination, the spline parameters and the counters. Transitions
    // keep their flags.
    void ResetTransitions();

    int32_t m_Mode = CAMMODE_PLAYER;
    std::unique_ptr<char[]> m_Name; // null: no name (it never matches)
    int32_t m_TransitionFlag = 0;   // TRANSITION: stored only
    float m_TransitionTime = 0.0f;
    int32_t m_PositionSource = CAMSRC_UNSET;
    RwV3d m_Position = {}; // fixed position, or the framings' offset
    RpSpline* m_PositionSpline = nullptr;
    float m_PositionSplineLength = 0.0f;
    int32_t m_TargetSource = CAMSRC_UNSET;
    RwV3d m_StartPosition = {};
    RwV3d m_Destination = {};    // fixed look-at point, or a direction
    RwV3d m_PositionTarget = {}; // DESTXYZ
    float m_PositionTime = 0.0f;
    RwV3d m_PositionRate = {};
    uint16_t m_PositionTransition = 0;
    uint16_t m_DestinationIsDirection = 0; // DESTVECTOR
    RwV3d m_StartDestination = {};
    RwV3d m_DestinationTarget = {}; // DESTAT
    float m_DestinationTime = 0.0f;
    RwV3d m_DestinationRate = {};
    uint8_t m_DestinationTransition = 0;
    RpSpline* m_DestinationSpline = nullptr;
    float m_DestinationSplineLength = 0.0f;
    float m_FOVFrom = 0.0f;
    float m_FOVTo = 0.0f;
    float m_FOVTime = 0.0f;
    float m_CurrentFOV = 0.0f;
    float m_FOVRate = 0.0f;
    float m_NearClip = 0.75f;
    float m_FarClip = 200.0f;
    char m_PreviousName[CAMERA_VIEW_NAME_SIZE] = {}; // PREVIOUS: stored only
    char m_NextName[CAMERA_VIEW_NAME_SIZE] = {};     // NEXT: the camera button's view
    // The camera manager's list of views, which owns the next one.
    CCameraBlock* m_PreviousView = nullptr;
    std::unique_ptr<CCameraBlock> m_NextView;
    float m_PositionSplineTime = 0.0f;    // 0..1 along the position spline
    float m_DestinationSplineTime = 0.0f; // 0..1 along the destination spline
    float m_SwitchCounter = 0.0f;         // frames spent in the view
    int32_t m_SwitchCondition = 0;        // > 0 frames, CAMSWITCH_..., 0 none
    char m_SwitchView[CAMERA_VIEW_NAME_SIZE] = {};
    float m_EndGameCounter = 0.0f;
    int32_t m_EndGameCount = 0; // ENDGAME frames; 0 none
    RwV3d m_CourtCentre = {};
    uint8_t m_ClipPlaneOn = 0; // CLIPBSP
    float m_ClipValue = 0.0f;
    uint8_t m_ClipBoxOn = 0; // CLIPBSPFS
    float m_ClipBox[4] = {};
    std::unique_ptr<CCameraEventList> m_EventLists[CAMERA_EVENT_LISTS];
    // The point the camera looks at, in court space (the court centre is
    // added when the camera is aimed); computed every frame.
    RwV3d m_LookAt = {};
    RwV3d m_FollowPoint = {}; // the follow framing's smoothed point

private:
    // Where the position source puts the camera (court space). False when
    // the step ends here: a framing placed the camera itself, or a spline's
    // end switched the view.
    bool FindPosition(CCamera* cameras, float dt, RwV3d* p);
    // The look-at point from the target source; p is where the camera
    // stands (court space). When a spline's end switches the view, this
    // view still places the camera once.
    void FindLookAt(CCamera* cameras, float dt, const RwV3d& p);
    // One frame of the FOV, position and destination transitions.
    void StepTransitions();
    // The television director's framings (camera_director.cpp): sources
    // DEFAULT1 to DEFAULTSPLIT4 and CINEMATICWINNER. False when the framing
    // placed and aimed the camera itself and the step ends; otherwise p is
    // where the camera stands (court space).
    bool DirectDefault(CCamera* cameras, RwV3d* p);
    // DEFAULT3: the view's fixed placement, the field of view widened or
    // narrowed until the players fit the picture.
    void FrameThePlayers(CCamera* cameras);
    // CINEMATICWINNER: four metres in front of the first player of the
    // side the target source names and 4.5 m up; the camera stays without
    // one.
    void PlaceBeforeTheWinner(CCamera* cameras, RwV3d* p);
    // TEAM1 and TEAM2 as look-at sources: the follow point chases the
    // slot's view player, and the clip planes follow its distance from p.
    void FollowViewPlayer(CCamera* cameras, const RwV3d& p);
};
