// The tennis ball: its state, its launch by a stroke, a toss or a replay, its
// flight under gravity, air drag and spin, its bounces by court surface, its
// contact with the net, the arena walls, the players and the obstacles, and
// the hooks through which a flight ends a point. Every predicted launch fills
// the one shared flight table, which the ball then plays back, so a shot
// lands where the players were told it would.
//
// Positions are in court space (metres, y up, the net in the plane z = 0,
// end 0 at z > 0); speeds in metres per second; angles in degrees unless
// said otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/kit.h"

#include "match/placed_model.h"

class CNet;
class CPSXPad;
class CReplay;
class CTeam;
struct CReplayPacket;

// Line call of a first bounce.
inline constexpr int32_t LINE_CALL_OUT = 0;
inline constexpr int32_t LINE_CALL_IN = 1;

// Flight states.
inline constexpr int32_t BALL_AT_REST = 0;
inline constexpr int32_t BALL_PREDICTED = 2;
inline constexpr int32_t BALL_THROWN = 4;

// Net contact kinds.
inline constexpr int32_t NET_CONTACT_NONE = -1;
inline constexpr int32_t NET_CONTACT_TAPE = 0;
inline constexpr int32_t NET_CONTACT_STRAP = 1;
inline constexpr int32_t NET_CONTACT_NET = 2;
inline constexpr int32_t NET_CONTACT_POST = 3;

// Launch kinds that mean something to the ball.
inline constexpr int32_t LAUNCH_KIND_RED_TRAIL = 1;
inline constexpr int32_t LAUNCH_KIND_SERVE = 2;

// One step of a predicted flight: the state at the step's start, and the
// kind of net contact met during the step that ended here.
struct CFlightStep
{
    RwV3d m_Position;
    RwV3d m_Velocity;
    float m_Spin;
    float m_SpinAngle;
    int32_t m_NetContact;
};

inline constexpr int32_t MAX_FLIGHT_STEPS = 500;
// Model slots of a ball; the ball is drawn from slot 2.
inline constexpr int32_t BALL_MODEL_SLOTS = 4;
inline constexpr int32_t BALL_MODEL_SLOT = 2;
// The blob under the ball and one shadow for each of the first four lights.
inline constexpr int32_t BALL_SHADOW_QUADS = 5;
inline constexpr int32_t BALL_SHADOW_LIGHTS = BALL_SHADOW_QUADS - 1;
// Seconds of play that one step of the table stands for.
inline constexpr float FLIGHT_STEP_TIME = 1.0f / 60.0f;

// The one flight table of the program: the flight predicted at the last
// launch (real or simulated), step 0 the launch state. Step 1 lies half a
// step of game time after step 0, each later step a whole one.
struct CFlightTable
{
    CFlightStep m_Steps[MAX_FLIGHT_STEPS];
    int32_t m_StepCount;
};

// The state one physics step works on: a copy of the live state for a live
// step, the prediction's own state while predicting.
struct CBallWorkState
{
    int32_t m_NetContact;
    float m_Spin;
    float m_SpinAngle;
    bool m_Flying;
    RwV3d m_Position;
    RwV3d m_Direction;
    int32_t m_FlightState;
    RwV3d m_Velocity;
    int32_t m_BounceCount;
    bool m_Stop; // an arena wall was hit
    bool m_NetTouched;
    float m_RotationAngle;
    RwV3d m_RotationAxis;
};

// One model of a ball: the clump, its first atomic and that atomic's frame.
struct CBallModel
{
    RpClump* m_pClump;
    RpAtomic* m_pAtomic;
    RwFrame* m_pFrame;
};

// The ball's position, direction and court centre live in its placed model.
class CBall : public CPlacedModel
{
public:
    // record: the ball keeps a replay record of 4096 bytes. replayBall marks
    // the copy that plays a record back and never judges or scores.
    CBall(bool record, bool replayBall);
    ~CBall();
    CBall(const CBall&) = delete;
    CBall& operator=(const CBall&) = delete;

    void Reset();
    // Recording on with a record of `size` bytes (32768 when 0); an existing
    // record is resized.
    void StartRecording(int32_t size);
    void ResetReplay();
    // Shares another ball's record (the replay ball plays the match ball's).
    void ShareReplay(CReplay* replay) { m_pReplay = replay; }
    CReplay* GetReplay() const { return m_pReplay; }
    // A third team is ignored.
    void AddTeam(CTeam* team);
    void SetNet(CNet* net) { m_pNet = net; }

    // Loads each named model as a new copy in the model registry (a null or
    // empty name, or one that fails to load, leaves its slot empty), keeps
    // the shadow texture, and places the model of slot 2.
    void SetModels(const char* name0, const char* name1, const char* name2, const char* name3,
                   RwTexture* shadowTexture);
    // "ballm.dff" in slot 2 with the source ball's shadow texture.
    void LoadDefaultModels(const CBall* source);
    // Destroys the ball's model copies (registry slots freed); the slots are
    // left empty.
    void ReleaseModels();
    // The clump of slot 0..3, null outside.
    RpClump* GetClump(int32_t slot) const;
    RwTexture* GetShadowTexture() const { return m_pShadowTexture; }
    // Writes the position, squash, spin and heading into the model's frame.
    void UpdateModel();
    // The ball on the current camera's picture: x and y in 640 x 448
    // virtual-screen units and the view depth (x and y unscaled when the
    // depth is not positive); zeros without a camera.
    RwV3d GetScreenPosition() const;
    // A debug control: the pad's arrows and shoulder buttons move the ball,
    // and the ground point below it is judged and marked.
    void ProcessDebugInput(CPSXPad* pad);
    // Prints the replay record's packets to the log.
    void ReportReplay() const;

    // Placing and aiming; each records its replay packet first.
    void SetPosition(float x, float y, float z);
    void SetBallDirectionVector(float x, float z);
    void SetBallDirectionRads(float radians);
    void SetBallDirection(float degrees);
    void SetTargetPosition(float x, float z);
    // The court's ball scale when set, else 0.8.
    void SetCourtScale(bool court);

    // Launches the ball from its position along its direction: `angle`
    // degrees above the horizontal, `speed` m/s, `spin` (negative: a throw
    // without prediction), `spinAngle` degrees; fromEnd is the hitter's end;
    // serviceBox -1 for a rally shot; restitution 0 takes the default.
    void Launch(int32_t hitter, float angle, float speed, float spin, float spinAngle, int32_t fromEnd,
                int32_t serviceBox, float restitution, int32_t launchKind);
    void ReturnBall(int32_t hitter, float angle, float speed, float spin, float spinAngle, int32_t fromEnd,
                    int32_t launchKind);

    // One frame: follows the predicted table, or its own physics near the
    // table's end, after a collision and for throws.
    void Process(float dt);
    // Drawing into the camera in update: the model of a slot 0..3 when it is
    // in view; the shadows (a blob under the ball unless a replay is shown,
    // and one for each of the first four court lights); the trail of the
    // ball's predicted flight behind it.
    void Render(int32_t slot);
    void RenderShadow();
    void RenderTrail();
    // Shared by all balls: the shadows' half size (0.1 until a ball is
    // drawn; 0.06043 for a model, 1.0 when the slot drawn has none) and the
    // slot drawn last (-1 for none).
    static float GetShadowSize();
    static int32_t GetLastDrawnSlot();
    // One physics step of dt seconds: live (simulate false) on the ball's own
    // state, or a prediction step on the working state.
    void ProcessElapsedTime(float dt, bool simulate);
    // 0 nothing, 1 or 2 a player of team 0 or 1, 3 an official or obstacle,
    // 5 a ball boy; on a hit the velocity is scaled.
    int32_t TestCollisions(const RwV3d& position, RwV3d* velocity);

    // Flight prediction and the shot estimates.
    void ProjectFlightPath(int32_t maxBounces, float spin, float spinAngle);
    void SimulatedLaunch(float angle, float speed, float spin, float spinAngle, int32_t fromEnd);
    void CalculateReturnBallPosition(float angle, float speed, float spin, float spinAngle, int32_t fromEnd,
                                     float* x, float* z, bool* isOut, bool* hitNet);
    void AdjustReturnShot(uint32_t shotFlags, float* speed, float* angle, float spin, float spinAngle,
                          int32_t fromEnd, float defaultAngle, bool longSearch);
    void AdjustFlightPath(float timeAhead, float height);
    float GetXAtDepth(float z) const;
    bool FindFlightPointAtDepth(float z, float* x, float* y, float* time) const;
    float GetTimeToDepth(float z) const;
    bool IsCloseLineCall();

    // Replay packets and playback.
    void RecordEndOfReplay();
    void PointOver();
    bool ProcessReplay(float dt);
    void SeekReplay(float time);
    float GetFirstLaunchTime() const;

    // The ball stops flying and disappears; the flight table is emptied.
    void RemoveFromPlay();
    // The shared flight table, and emptying it.
    static CFlightTable& GetFlightTable();
    static void ClearFlightTable();

    float m_TargetPoint[2] = {};     // x, z the hitter aimed at
    float m_Scale = 0.9f;            // the radius is scale x 0.05
    bool m_NetTouchedByShot = false; // a serve touched the net before bouncing
    bool m_Simulating = false;
    bool m_Recording = false;
    bool m_ReplayBall = false;
    CReplay* m_pReplay = nullptr;
    float m_ReplayTime = 0.0f;
    float m_TimeSinceLaunch = 0.0f;
    bool m_Visible = false;
    bool m_Flying = false;
    bool m_InPlay = false;
    int32_t m_TargetEnd = 0; // the end the ball must land in
    int32_t m_ServiceBox = -1;
    bool m_FirstShot = false;
    float m_Speed = 0.0f;
    float m_Angle = 0.0f;
    int32_t m_BounceCount = 0;
    int32_t m_Hitter = -1;
    int32_t m_FlightState = BALL_AT_REST;
    int32_t m_ShotIndex = 0;
    RwV3d m_Velocity = {};
    float m_SpinAngle = 0.0f;
    float m_Spin = 0.0f;
    float m_RotationAngle = 0.0f;
    RwV3d m_RotationAxis = {1.0f, 0.0f, 0.0f};
    RwTexture* m_pShadowTexture = nullptr;
    CBallModel m_Models[BALL_MODEL_SLOTS] = {};
    CNet* m_pNet = nullptr;
    bool m_NetTouchedInFlight = false;
    float m_Restitution = 0.83f;
    RwV3d m_BouncePoint = {};
    int32_t m_LineCall = LINE_CALL_IN;
    CBallWorkState m_Work = {};
    float m_SpinCos = 1.0f;
    float m_SpinSin = 0.0f;
    float m_CachedSpinAngle = 0.0f;
    CTeam* m_pTeams[2] = {};
    // Four corners each (u, v (0, 0), (0, 1), (1, 0), (1, 1)): the blob, then
    // one per light.
    RwIm3DVertex m_ShadowQuads[BALL_SHADOW_QUADS * 4] = {};
    int32_t m_LaunchKind = 0;

private:
    std::unique_ptr<CReplay> m_OwnReplay; // the record this ball made; a shared one is not owned
    void RefreshSpinCache(float spinAngle);
    void Bounce(CBallWorkState& w, const RwV3d& p0);
    void TestNet(CBallWorkState& w, const RwV3d& p0, bool live, int32_t side0);
    void ApplyReplayPacket(const CReplayPacket& packet, int32_t next);
    bool CanRecord() const { return m_Recording && !m_Simulating && m_pReplay; }
    void WriteNetContactPacket(const RwV3d& position, const RwV3d& velocity, int32_t side, int32_t kind);
    void WriteFloorCollisionPacket(bool in, float x, float z);
};

// The server's search for an angle and speed that land the serve at the
// target (dx, dz) from the ball. Speed in km/h-like game units on input,
// returned scaled for the launch.
void EstimateServeSpeed(CBall* ball, float* speed, float* angle, float* spin, float* spinAngle, float dx,
                        float dz, int32_t fromEnd);

// A heading brought into [-180, 180] by steps of 360; beyond +-1080 it is 0.
float WrapHeading(float degrees);
