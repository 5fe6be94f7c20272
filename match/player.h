// A tennis player on court, as far as the rules, the teams and the ball
// reach it. The animated character, the state machine, movement, control,
// shot search and strokes are built with the players; until then the point
// flow operations here only move the player between the modes of a point.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CBall;
class CPSXPad;
class CTeam;

// The part of the point a player is in (m_Mode).
enum EPlayerMode : int32_t
{
    modeNONE = 0,
    modeIDLE = 1,
    modePOINTOVER = 2,
    modeCHANGEENDS = 3,
    modeREADYTOSERVE = 4,
    modeSERVING = 5,
    modeREADYTORECEIVE = 6,
    modeRALLY = 7,
};

// Movement and animation states (m_State) that the rules name.
enum EPlayerState : int32_t
{
    stateNONE = 0,
    stateWAITING = 1,
    stateSTARTRUN = 11,
    stateSTOPPING = 12,
    stateHITTING = 16,
    stateSIDERUN = 18,
};

class CPlayer
{
public:
    // index: the application slot 0..3.
    explicit CPlayer(int32_t index);
    virtual ~CPlayer() = default;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    virtual const char* GetName() const { return m_Name; }
    const char* GetShortName() const { return m_ShortName; }
    void SetName(const char* name);
    void SetShortName(const char* name);
    void SetComputerControlled(bool computer) { bComputerControlled = computer; }
    bool IsComputerControlled() const { return bComputerControlled; }

    // A request for stateSIDERUN enters stateSTARTRUN.
    void SetState(int32_t state);
    void SetCourtEnd(int32_t end);
    void SetActiveBall(CBall* ball) { m_pBall = ball; }
    void SetInvertControls(bool invert) { bInvertControls = invert; }
    void SetOpponent(CPlayer* opponent) { m_pOpponent = opponent; }

    void GetReadyToServe(int32_t side);
    void GetReadyToReceive(int32_t side);
    void GetReadyAtNet(int32_t side);
    void Serve();
    void EnterRally();
    void BallHasBeenLaunched();
    void BallIsOutOfPlay();
    void SkipToGame();
    void ReturnToIdle();

    // The frame step, the plan for an incoming ball and the periodic
    // decision step come with the players; they do nothing here.
    void Process(float dt);
    void AIPlanForIncomingBall();
    void KeepClear();
    // A human player's pad input (pad 0..1), the power meter, the overlays,
    // the marker, the shadow and the drawing come with the players.
    void ProcessInput(float /*dt*/, int32_t /*pad*/) {}
    void UpdatePowerMeter() {}
    void RenderOverlay() {}
    void RenderIndicator() {}
    void RenderShadow() {}
    void UpdateShadows() {}
    void Render() {}
    // The pad 0..1 that drives this player, -1 for none.
    void SetController(int32_t pad) { m_Controller = pad; }
    int32_t GetController() const { return m_Controller; }

    int32_t m_Controller = -1;
    int32_t m_PlayerIndex = 0; // application slot 0..3, the hitter index of its strokes
    RwV3d m_Position = {};     // reference position, court space
    // Court-space points of the collision bones: top, centre and the two
    // lower ones.
    RwV3d m_CollisionBones[4] = {};
    CBall* m_pBall = nullptr;
    CTeam* m_pTeam = nullptr;
    CPlayer* m_pOpponent = nullptr;
    CPSXPad* m_pPad = nullptr; // the pad a human player reads, for vibration
    int32_t m_TeamIndex = 0;
    int32_t m_Mode = modeNONE;
    int32_t m_State = stateWAITING;
    int32_t m_CourtEnd = -1;
    int32_t m_ServeSide = -1;
    int32_t m_ReceiveSide = -1;  // doubles: the side this player receives on, -1 until drawn
    int16_t m_DefaultNumber = 0; // the number of "COM%d" / "%dP"
    // The roster record's announcer id: the name the umpire calls, 0..31;
    // -1 calls none.
    int16_t m_AnnouncerId = -1;
    bool bComputerControlled = false;
    bool bNotAttemptingBall = false; // leaves the incoming ball
    bool bInvertControls = false;
    bool bReadyToServe = false;
    char m_Name[32] = {};
    char m_ShortName[32] = {};
};
