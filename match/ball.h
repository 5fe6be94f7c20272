// The tennis ball: its state, launch, flight, bounces, net contact and the
// hooks through which a flight ends a point. Positions are in court space
// (metres, y up, the net in the plane z = 0, end 0 at z > 0).
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CReplay;
class CTeam;

// Line call of a first bounce.
inline constexpr int32_t LINE_CALL_OUT = 0;
inline constexpr int32_t LINE_CALL_IN = 1;

// One step of a predicted flight: the state at the step's start, and the
// kind of net contact (0 tape, 1 centre strap, 2 net, 3 post; -1 none) met
// during the step that ended here.
struct CFlightStep
{
    RwV3d m_Position;
    RwV3d m_Velocity;
    float m_Spin;
    float m_SpinAngle;
    int32_t m_NetContact;
};

inline constexpr int32_t MAX_FLIGHT_STEPS = 500;

// The one flight table of the program: the flight predicted at the last
// launch (real or simulated), step 0 the launch state.
struct CFlightTable
{
    CFlightStep m_Steps[MAX_FLIGHT_STEPS];
    int32_t m_StepCount;
};

class CBall
{
public:
    // record: the ball keeps a replay record of 4096 bytes.
    CBall(bool record, bool replayBall);
    ~CBall();
    CBall(const CBall&) = delete;
    CBall& operator=(const CBall&) = delete;

    void Reset();
    // A third team is ignored.
    void AddTeam(CTeam* team);
    // Records the point-over packet when the ball has a record.
    void PointOver();
    // The ball stops flying and disappears; the flight table is emptied.
    void RemoveFromPlay();
    // The shared flight table, and emptying it.
    static CFlightTable& GetFlightTable();
    static void ClearFlightTable();

    RwV3d m_Position = {};
    int32_t m_Hitter = -1;     // player index of the last launch, -1 after a reset
    int32_t m_TargetEnd = 0;   // the end the ball must land in
    int32_t m_ServiceBox = -1; // -1 a rally shot, 0 or 1 the box a serve must land in
    int32_t m_LineCall = LINE_CALL_IN;
    int32_t m_ShotIndex = 0;  // 0 for the first shot of a point
    RwV3d m_BouncePoint = {}; // the predicted first landing point
    bool m_Visible = false;
    bool m_Flying = false;
    bool m_InPlay = false;
    bool m_Recording = false;
    bool m_ReplayBall = false;
    CReplay* m_pReplay = nullptr;
    CTeam* m_pTeams[2] = {};
};
