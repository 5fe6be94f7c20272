// A tennis player on court: an animated character with a roster identity, a
// state machine that drives its sequences, movement and turning, the serve,
// receive and rally modes of a point, control by a pad or by the computer,
// shot search and strokes, its on-screen marks and its reactions in the
// cut-scenes. The menus' figures derive from it.
//
// Court space as the animated character's: metres, y up, end 0 the half
// z > 0 (facing heading 180), end 1 the half z < 0 (heading 0); headings in
// degrees; times in seconds; speeds in m/s. Main thread only.
//
// Sources by topic: player.cpp (identity), player_sequences.cpp and
// player_sequence_tables.cpp (the sequence tables, the two scripts, binding
// and playing sequences), player_states.cpp (the state machine),
// player_movement.cpp (speeds, turning, slides, arrival, the allowed area),
// player_modes.cpp (serve, receive and rally), player_frame.cpp (the frame
// step), player_ai.cpp (the computer's decisions), player_shots.cpp (shot
// search), player_strike.cpp (striking the ball), player_input.cpp (human
// control), player_display.cpp (markers and displays), player_reactions.cpp
// (reactions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kit/kit.h"

#include "controls/action_map.h"
#include "character/anim_char.h"
#include "player/player_sequence_list.h"

class CBall;
class CCharFile;
class CCharacterData;
class CPSXPad;
class CPlayerProfile;
class CSequenceData;
class CStrategyMap;
class CTeam;
struct CShotCandidate;
struct CShotParameters;

// The player sequences: 0..218 (numbers without a name have none);
// seqNOTAPLAYERSEQUENCE is none, NUM_SEQUENCES the count and "no shot".
// clang-format off
enum ESequence : int32_t
{
    seqNOTAPLAYERSEQUENCE = -1,
#define PLAYER_SEQUENCE_ENUM(name, number) name = number,
    PLAYER_SEQUENCE_LIST(PLAYER_SEQUENCE_ENUM)
#undef PLAYER_SEQUENCE_ENUM
    NUM_SEQUENCES = 219,
};
// clang-format on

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

// Movement and animation states (m_State), 0..24. Only the named values up
// to stateTRIUMPH are ever entered; a request for stateSIDERUN enters
// stateSTARTRUN, and stateRUNTOSHOT is tested but never entered.
enum EPlayerState : int32_t
{
    stateNONE = 0,
    stateWAITING = 1,
    stateWALKING = 2,
    stateSTEPLEFT = 5,
    stateSTEPRIGHT = 6,
    stateSTARTRUN = 11,
    stateSTOPPING = 12,
    stateBOUNCEBALL = 14,
    stateSERVING = 15,
    stateHITTING = 16,
    stateMISSED = 17,
    stateSIDERUN = 18,
    stateSHOT = 19,
    stateTRIUMPH = 21,
    stateRUNTOSHOT = 24,
    NUM_STATES = 25,
};

// Shot flags of a sequence (its definition row, copied into its record).
enum EShotFlags : uint32_t
{
    shotFOREHAND = 0x1,
    shotBACKHAND = 0x2,
    shotVOLLEY = 0x4,
    shotSLICE = 0x8,
    shotTOPSPIN = 0x10,
    shotDROP = 0x20,
    shotLOB = 0x40,
    shotSMASH = 0x80,
    shotRUNNING = 0x100, // the contact point moves with the root motion
    shotDIVE = 0x200,
    shotBODY = 0x400,
    shotSERVE = 0x800,
    shotPOOR = 0x2000, // scored down by the shot search
    shotSTEP = 0x4000,
    shotSTRETCH = 0x8000,
    shotSTANDING = 0x10000,
    shotSTAR = 0x20000,    // the star player's own stroke
    shotSPECIAL = 0x40000, // lob, drop shot, smash and one stretched backhand
    shotRESTRICTED = 0x80000,
};

// Mood flags: the situations a reaction fits, as the cut-scenes pass them
// and the sequence definitions carry them.
enum EMoodFlags : uint32_t
{
    moodBOW = 0x4,
    moodCELEBRATE = 0x8,
    moodPLEASED = 0x10,
    moodWALKOFF = 0x20,
    moodLOSTMATCH = 0x40,   // lost an arcade or tournament match
    moodFURIOUS = 0x80,     // between points, mood at most -0.5
    moodDOWN = 0x100,       // between points, mood above -0.5
    moodCALM = 0x200,       // between points, mood above -0.15
    moodWALKAWAY = 0x400,   // plays a row marked moodHAPPY
    moodHAPPY = 0x800,      // between points, mood above 0.15
    moodELATED = 0x1000,    // between points, mood above 0.5
    moodMATCHOVER = 0x2000, // with moodMATCHEND: the match is won
    moodMISSEDLEFT = 0x4000,
    moodMISSEDRIGHT = 0x8000,
    moodDEJECTED = 0x40000,
    moodFAULT = 0x80000,
    moodLOOKBACK = 0x100000,
    moodWALKBACK = 0x200000,
    moodCHAIRS = 0x20000000, // sits at the players' chairs
    moodTROPHY = 0x40000000, // holds the trophy
    moodMATCHEND = 0x80000000,
};

// Bits of CPlayer::CanMove.
enum EMoveDirections : uint8_t
{
    MOVE_POSITIVE_X = 1,
    MOVE_NEGATIVE_X = 2,
    MOVE_NEGATIVE_Z = 4,
    MOVE_POSITIVE_Z = 8,
};

inline constexpr int32_t PLAYER_NAME_LENGTH = 32;    // bytes of m_Name and m_Caption
inline constexpr int32_t PLAYER_DEFAULT_NAME = 6;    // bytes of m_DefaultName
inline constexpr size_t PLAYER_STATE_TEXT_SIZE = 32; // a buffer that GetStateName may fill
inline constexpr int32_t PLAYER_TRAIL_SAMPLES = 10;  // racket samples of the swing trail
inline constexpr int32_t PLAYER_TRAIL_VERTICES = 32;
inline constexpr int32_t PLAYER_TRAIL_INDICES = 192;
// km/h of a serve struck at an empty serve meter; the meter adds 0 to 53.
inline constexpr float SERVE_BASE_SPEED = 80.0f;

class CPlayer : public CAnimChar
{
public:
    // moveSet: the shared move-set character file (its characters and
    // sequences); index: the player index 0..3; ball: the active ball (the
    // match passes none: its team hands the ball over); profile: the roster
    // record, null for the menus' figures.
    CPlayer(CCharFile* moveSet, int32_t index, CBall* ball, const CPlayerProfile* profile);
    ~CPlayer() override;

    // Identity.
    // Releases the strategy map and everything the character made.
    void Destroy();
    // Readies the player for a match: placed at its start position, waiting,
    // playing startSeq, its roster character (detail 0..2) chosen.
    void Init(int32_t detail, int32_t startSeq);
    // Attaches a roster record (null: none): scale and dictionaries, and
    // with registerModels the record's three models stay loaded.
    void SetRosterRecord(const CPlayerProfile* profile, bool registerModels);
    const CPlayerProfile* GetRosterRecord() const { return m_pProfile; }
    // Detail 0..2 with a record: texture set 1 and the record's MODELHIGH
    // character (MODELLOW, then MODELMED, when its model cannot be loaded),
    // whose body draws as MODELMED's and MODELLOW's while the player looks
    // small; anything else: no character at all.
    void SelectRosterCharacter(int32_t detail);
    // The move set's character of that name; null when there is none.
    const CCharacterData* FindCharacter(const char* name) const;
    // The character chosen last could not be loaded (its files are missing
    // or broken).
    bool HasFailedModel() const;
    void SetMovementSpeeds(float walking, float running, float maximum);
    void SetPlayerNumber(int16_t number);
    // "%dP" for a human, "COM%d" for a computer player (cut to 5 characters).
    void SetDefaultName(int32_t number);
    // Texts are cut to 31 characters.
    void SetName(const char* name);
    void SetShortName(const char* name);
    void SetCaption(const char* caption);
    const char* GetName() const override { return m_Name; }
    const char* GetShortName() const { return m_ShortName; }
    // A new end (0 z > 0, 1 z < 0) turns the player's forward angle and sends
    // it there (modeCHANGEENDS); the same end does nothing.
    void SetCourtEnd(int32_t end);
    void SetComputerControlled(bool computer);
    bool IsComputerControlled() const { return bComputerControlled; }
    // Pad 0..1 (its layout goes to the action map) or -1 for none; another
    // value keeps the layout.
    void SetController(int32_t pad);
    int32_t GetController() const { return m_Controller; }
    // Stores the start position and places the player there.
    void SetStartPosition(float x, float y, float z);
    void SetInvertControls(bool invert) { bInvertControls = invert; }
    void SetActiveBall(CBall* ball) { m_pBall = ball; }
    void SetOpponent(CPlayer* opponent) { m_pOpponent = opponent; }

    // Sequences.
    // "seqNAME" for 0..218 with a name, "seqNOTAPLAYERSEQUENCE" for -1,
    // "NUM_SEQUENCES" for 219, else "<unknown: n>" in a static buffer valid
    // until the next such call.
    static const char* GetSequenceName(int32_t sequence);
    // Plays a player sequence (see player_sequences.cpp); range start and
    // end 0 take the sequence's own; a speed of 0 is 1. True when a channel
    // was started.
    bool SetSeq(int32_t sequence, float startTime, float speed, float blendTime, float rangeStart,
                float rangeEnd);
    int32_t GetSeq() const;

    // The state machine.
    // "stateNAME", or "<undefined: n>" written into the buffer.
    static const char* GetStateName(int32_t state, char* buffer, size_t size);
    void SetState(int32_t state);
    bool OnSequenceEvent(int32_t event, CSequenceData* sequence) override;
    // The time argument is not used.
    bool OnAnimTrigger(float time) override;
    // animIndex: the file index of the sequence that ended.
    bool OnEndOfSequence(int32_t animIndex) override;
    bool OnEndOfFacialAnim(int32_t facialAnim) override;

    // Movement and turning.
    float GetRunSpeed() const;
    // The movement speed and its target, at most 1.25 x the run speed.
    void SetTargetSpeed(float speed);
    // Turns toward a heading; while running, starts about-turns and steers
    // the dash.
    void SetTargetRotation(float heading);
    void SetDirection(float degrees) override;
    void UpdatePosition() override;
    // Slides faster than 2 m/s are slowed to 2 m/s; offsets of 2 m or more
    // are refused. The offset's y is cleared in the caller's vector.
    void Slide(float time, RwV3d* offset) override;
    // The walk target is reached: what follows depends on the mode.
    virtual void ReachedTarget();
    // False when the player stands at the edge of its allowed area in one of
    // the asked directions (EMoveDirections bits).
    bool CanMove(uint8_t directions) const;
    // The walk target and the time to reach it (0: as fast as allowed).
    void SetAITarget(float x, float y, float z, float time);
    // A walk to a fixed spot of the court, at once as fast as allowed.
    void AIReturnToPosition(float x, float z);

    // Serve, receive and rally.
    void GetReadyToServe(int32_t side);
    void GetReadyToReceive(int32_t side);
    void GetReadyAtNet(int32_t side);
    void Serve();
    void BeginServe();
    void EnterRally();
    void DeclareReady(bool automatic);
    void BallHasBeenLaunched();
    void BallIsOutOfPlay();
    void SkipToGame();
    void ReturnToIdle();
    bool GetBallPos(RwV3d* position, RwV3d* velocity, bool force) override;

    // Human control: the pad's actions while the match step runs.
    void ProcessInput(float dt, CPSXPad* pad);

    // Markers and displays.
    void RenderIndicator();
    void Render();
    void RenderOverlay();
    // Draws the player's model (and, in the animation debug mode, its shot
    // targets).
    void RenderShotTargets();
    void RenderDebugInfo();
    void UpdatePowerMeter();
    // The argument is not used.
    bool UpdateLookAt(const RwV3d* target) override;
    // When a stroke of the given flags was struck in the replay record.
    void FindReplayShotTime(uint32_t shotFlags, float* start, float* end, float* contact);

    // The frame step.
    void Process(float dt);
    void DoAIStuff(float dt);
    void UpdateAIStuff();
    void StopMovingToTarget() { bDoneCalculation = false; }
    void ResumeMovingToTarget() { bDoneCalculation = true; }
    // The walk target of a computer player on its way, else the position.
    const RwV3d* GetPlannedPosition() const;
    const RwV3d* GetCourtPosition() const { return &m_Position; }

    // The computer's decisions.
    void AIPlanForIncomingBall();
    // The delay is not used.
    bool CalculateReturnPosition(float delay);
    void KeepClear();

    // Shot search and selection.
    bool FindPerfectShot();
    bool MatchComputerContact(CShotCandidate* candidate, int32_t firstStep, int32_t endStep);
    bool MatchHumanContact(CShotCandidate* candidate, int32_t firstStep, int32_t endStep);
    bool PlaceRunningShot(CShotCandidate* candidate, int32_t steps, const RwV3d* ballPosition, float* heading,
                          RwV3d* destination, float* distance, float* timeScale, float* timeOffset);
    // toBall: from the search's start to the ball, y 0.
    bool FitRunningShotAlongPath(CSequenceData* sequence, int32_t steps, float* timeOffset, float* timeScale,
                                 float* heading, const RwV3d* offset, const RwV3d* toBall);
    // The chosen stroke; NUM_SEQUENCES for none.
    int32_t SelectShotSequence(CShotCandidate* candidate);
    // The second argument is not used.
    bool FindLastDitchShot(int32_t shotType, int32_t unused);
    void MissTheBall();

    // Striking the ball.
    void LaunchServe();
    void ReturnBall();
    float GetShotRating() const;

    // Reactions: plays the reaction to the mood flags and returns the
    // cut-scene's speed factor. The second argument is not used.
    float ChooseReactionSequence(uint32_t mood, int32_t unused);

    // The forward angle: 180 at end 0, else 0 (the base's rotation offset).
    float GetForwardAngle() const { return m_RotationOffset; }

    // Flags, as the game's design names them.
    bool bDoneCalculation = false; // a walk target is set
    bool bShotSelected = false;
    bool bSearchingForShot = false;
    bool bAssisted = false; // strokes are planned and the player walked to them
    bool bMoving = false;
    bool bHitTheBallPressed = false;
    bool bNotAttemptingBall = false; // leaves the incoming ball
    bool bStartingShot = false;
    bool bOverlayShown = false;
    bool bComputerControlled = false;
    bool bAutoServe = false;
    bool bShotLate = false;
    bool bBackSwinging = false;
    bool bReadyToServe = false;
    bool bInvertControls = false;
    bool bEffortPlayed = false;
    bool bHardLeft = false; // within 1 m of the allowed area's left edge
    bool bHardRight = false;
    bool bNetPlayer = false; // doubles: at the net while the partner serves or receives
    bool bAtContact = false;

    float m_IndicatorRotation = 0.0f; // degrees
    float m_IndicatorScale = 1.3f;
    int32_t m_ServeBounceType = 0; // 0..3, the bounce and serve pair
    RwV3d m_TurnStartPos = {};     // where the last about-turn or run start began
    // Shot search working set.
    RwV3d m_SearchStartPos = {};
    int32_t m_CandidateCount[4] = {};
    int32_t m_SearchNextSeq = 0;
    int32_t m_CandidateScore[4] = {};
    int32_t m_SearchTotal = 0;
    int32_t m_SearchDone = 0;
    float m_SearchStartTime = 0.0f;
    uint32_t m_SearchSide = 0; // 1 forehand, 2 backhand
    // The chosen shot: heading (degrees), time to contact and speed factor.
    float ShotAngle = 0.0f;
    float ShotTime = 0.0f;
    float ShotSpeed = 0.0f;
    float m_RecoverTime = 0.0f;
    const CPlayerProfile* m_pProfile = nullptr;
    int32_t m_FootFrame = 0;
    // Racket point, tip and the two face points of the last ten samples.
    RwV3d m_Trail[PLAYER_TRAIL_SAMPLES][4] = {};
    int32_t m_TrailIndex = 0;
    uint32_t m_ShotFlags = 0; // of the sequence now playing
    CTeam* m_pTeam = nullptr;
    // Human aiming.
    float m_LastStickX = 0.0f;
    float m_LastStickZ = 0.0f;
    RwV3d m_AimTarget = {};
    RwV3d m_ServeAimRange = {2.0f, 0.0f, 4.0f};
    RwV3d m_AimOffset = {};
    float m_AimStickZ = 0.0f;
    int32_t m_ShotType = 1; // 0..5
    float m_ShotSpin = 10.0f;
    float m_ShotSpinAngle = 180.0f;
    RwV3d m_RacketPos = {};
    RwV3d m_PrevRacketPos = {};
    int32_t m_Controller = 0; // pad 0..1, -1 none
    CActionMap m_ActionMap;
    RwV3d m_StartPosition = {};
    RwV3d m_StandPosition = {}; // the spot held while waiting
    int32_t m_ShotSeq = NUM_SEQUENCES;
    float m_ShotHeightError = 0.0f;
    float m_BackswingTime = 0.0f;
    int32_t m_Seq = seqNOTAPLAYERSEQUENCE;
    float m_SeqRangeStart = 0.0f;
    float m_SeqRangeEnd = 0.0f;
    float m_MaximumSpeed = 6.5f;
    float m_RunningSpeed = 6.0f;
    float m_WalkingSpeed = 1.67f;
    int16_t m_PlayerNumber = 0; // 1..4 human, -1..-4 computer, 0 none
    uint8_t m_ServeRingAlpha = 0;
    int8_t m_ServeRingFade = 0; // 1 in, -1 out, 0 still
    char m_Name[PLAYER_NAME_LENGTH] = {};
    char m_Caption[PLAYER_NAME_LENGTH] = {};
    float m_OverlayAlpha = 0.0f; // 0..1
    float m_ServeClock = 0.0f;
    float m_SwingTime = 0.0f;
    // Computer decisions.
    RwV3d m_AI_Delta = {};
    float m_AI_DistSq = 0.0f;
    float m_AI_PrevDistSq = 0.0f;
    float m_AI_Heading = 0.0f;
    float m_AI_StartDelay = 0.0f;
    float m_AI_ReactionTime = 0.0f;
    RwV3d m_AI_Destination = {}; // the walk target
    float m_AI_Time = 0.0f;      // to reach it; 0 as fast as allowed
    float m_TimeToContact = 0.0f;
    std::unique_ptr<CStrategyMap> m_pStrategyMap;
    CPlayer* m_pOpponent = nullptr;
    int32_t m_TeamIndex = 0;
    int32_t m_Mode = modeNONE;
    int32_t m_State = stateWAITING;
    int32_t m_CourtEnd = -1;
    int32_t m_ServeSide = -1;
    int32_t m_ReceiveSide = -1; // doubles: drawn by the team
    float m_ServeSpeed = 0.0f;  // km/h
    float m_ServeMeter = 0.0f;
    float m_ServeMeterSpeed = 0.0f;
    float m_ServeMeterDelay = 0.0f;
    int32_t m_FlashCountdown = 0; // frames
    RwV3d m_FlashPos = {};
    CPSXPad* m_pPad = nullptr; // the pad last handed to ProcessInput, for vibration
    RwV3d m_ScreenPos = {};
    RwV3d m_ScreenPosTop = {};
    char m_DefaultName[PLAYER_DEFAULT_NAME] = {};
    int16_t m_DefaultNumber = 0; // the number of m_DefaultName
    RwIm3DVertex m_TrailVertices[PLAYER_TRAIL_VERTICES] = {};
    RwImVertexIndex m_TrailIndices[PLAYER_TRAIL_INDICES] = {};
    uint8_t m_ShotUseCount[NUM_SEQUENCES] = {};
    uint32_t m_LastScuffFrame[2] = {}; // left, right foot
    RwV3d m_LastFootPos[2] = {};
    int32_t m_PowerMeter = 0; // 0..255
    bool bFacingFullServe = false;
    uint32_t m_ReactionMood = 0;

    // Kept beside the design's fields: the player index the teams look up,
    // the roster's short name, the detail SelectRosterCharacter was last
    // asked for (0..2 near the camera or not; it chooses nothing further),
    // and the court points of the collision bones (top 1095, centre 1040,
    // lower 1024 and 1078) that the ball tests.
    int32_t m_PlayerIndex = 0;
    char m_ShortName[PLAYER_NAME_LENGTH] = {};
    int32_t m_RosterDetail = 0;
    RwV3d m_CollisionBones[4] = {};

private:
    // The move-set record of a player sequence; null when it is unbound.
    CSequenceData* SequenceRecord(int32_t sequence) const;
    // The entry action of `state`, entered from `previous`.
    void EnterState(int32_t state, int32_t previous);
    void EnterWaiting(int32_t previous);
    void EnterHitting();
    void EnterShot(int32_t previous);
    // The end of a sequence played while waiting.
    void WaitingSequenceEnded(int32_t ended);
    // The look, duck or crouch of a net player while its partner serves;
    // `ended` is the sequence that just ended (seqNOTAPLAYERSEQUENCE on
    // entry). False when the partner does not serve.
    bool NetPlayerWaits(int32_t ended);
    void PlayReceiving();
    // A human's computer partner waiting in a rally walks where its
    // strategy map says.
    void PartnerRepositions();
    void RandomSway(float speed, float blendTime);
    void SlideBackToStand(float time);
    // m_ServeBounceType, 0 when outside 0..3.
    int32_t ServeType() const;
    // The run speed, for a computer player with the extra of its progress.
    float DashSpeed() const;
    // Starts the about-turn of a run; false without its sequence.
    bool StartAboutTurn(float d2, float heading);
    // The dash follows the heading's difference from the forward angle.
    void SteerDash(float d1);
    void RallyTargetReached();

    // Serve, receive and rally.
    // Put at once on a spot of the point (also the walk target, time 0).
    void PlaceAtSpot(float x, float z);
    // A computer receiver leaves a full-power serve: a dive or a stumble.
    void GiveUpFullServe();

    // The frame step.
    void RefreshCollisionBones();
    void GetOutOfTheWay();
    void StepServe(float dt);
    void RaiseFootDust();
    // The racket at the stroke's contact moment, and the return.
    void TestContact();
    void ScuffFeet();
    void KeepInBounds();
    // False when the marker has shrunk away and is not placed.
    bool UpdateMarker();
    void MoveToDestination();
    void StartBackswing();

    // The computer's decisions.
    // Doubles: false when the incoming ball is left to the partner.
    bool PlansSharedBall() const;
    // A human's automatic stroke: the best tied candidate of categories 2,
    // 1, 0 once it may start, with the ball's path lifted to meet it.
    void ChooseHumanStroke();
    // A human's aim before the stick moves it.
    void AimByDefault();
    // Pushed out to `clearance` from an official on the player's half.
    void KeepClearOf(const RwV3d& official, float clearance);

    // Human control.
    // The first shot button pressed this step, in the order 4, 6, 7, 5;
    // -1 for none.
    int32_t PressedShotButton() const;
    // The shot type, spin and spin angle of a shot button; `rally` lets the
    // fourth button volley at the net.
    void TakeShotButton(int32_t action, bool rally);
    void ServerInput(bool free, bool pressed, float sx, float sz);
    void ReceiverInput(bool free, float sx, float sz);
    void RallyInput(int32_t button, float sx, float sz);
    void RallyMovement(float sx, float sz);

    // Markers and displays; (x, y) the overlay's anchor on the screen.
    void RenderPlate(float x, float y);
    void RenderServeRing(const RwV3d& position);
    void RenderServeFlash(float scale);
    void RenderSwingTrail();
    // The effort sound and grunt face once per swing, at the trail's second
    // sample.
    void PlayEffort(const RwV3d& at);

    // Shot search.
    RwV3d ScaledContactOffset(CSequenceData& record) const;
    // The run speed of the search: a computer player's with its progress.
    float SearchRunSpeed() const;
    // Seconds a candidate needs before the ball reaches its contact point.
    float StrokeTimeNeeded(const CShotCandidate& candidate) const;
    // How much earlier the candidate can start than it must; ballTime:
    // seconds until the ball reaches the candidate's flight step.
    float SpareTime(const CShotCandidate& candidate, float ballTime) const;
    void StartSearch();
    void TryStroke(int32_t sequence, CSequenceData* record, int32_t first, int32_t end);
    // miss: a human's distance between racket and ball.
    int32_t ScoreStroke(const CShotCandidate& candidate, bool human, float miss) const;
    int32_t StrokeCategory(const CShotCandidate& candidate, bool human) const;
    void KeepCandidate(const CShotCandidate& candidate, int32_t category);
    // A stroke run to when the ball passes more than 3 m away.
    bool FindRunningDitchShot(uint32_t side);

    // Striking the ball.
    void AimComputerReturn(const CShotParameters& row, const RwV3d& contact, int32_t incomingKind, bool* lob,
                           RwV3d* walkTo);
    void AimHumanReturn(const CShotParameters& row, const RwV3d& contact, float swing, bool mishit);
    void HumanElevation(float depth, float power, float contactHeight, bool mishit, int32_t incomingKind,
                        float* elevation, float* speed, int32_t* launchKind);
    void ComputerElevation(float depth, float verticalAngle, bool lob, int32_t incomingKind, float* elevation,
                           float* speed, int32_t* launchKind);
};
