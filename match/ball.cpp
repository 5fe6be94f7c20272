/*
 * Moves the ball and turns what happens to it into line calls, lets and finished points. Launch
 * sets the velocity and has ProjectFlightPath predict the flight; Process then reads positions
 * from the flight table and, near the table's end or when it is empty, steps the physics itself
 * through ProcessElapsedTime. Both ways raise the bounce count, which the last part of Process
 * compares with its earlier value to apply the rules. The table is shared by all balls, so
 * clearing it for one affects the others. Direction, position, net and teams must be in place
 * before a launch.
 */
#include "match/ball.h"

#include <cmath>
#include <cstring>

#include "platform/rt/rt.h"

#include "controls/psx_pad.h"
#include "app/tennis_app.h"
#include "core/trace.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "court/court.h"
#include "match/game_state.h"
#include "match/net.h"
#include "match/replay.h"
#include "match/team.h"
#include "player/player.h"
#include "sound/sound_manager.h"

namespace
{
constexpr uint32_t TRACE_BALL = 0x2u;
constexpr int32_t BALL_REPLAY_SIZE = 4096;
constexpr int32_t BALL_DEFAULT_RECORD_SIZE = 32768;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float GRAVITY = 9.8f;
constexpr float NET_BAND_TOP = 1.045f;
constexpr float NET_TOP = 1.067f;
constexpr float NET_STRAP_HALF_WIDTH = 0.022f;
constexpr int32_t SAMPLE_BOUNCE = 93;
// Table steps before its end at which the ball takes over its own physics.
constexpr int32_t TABLE_TAKEOVER_STEPS = 10;
// The officials behind the baselines: a ball this far out (|z|, metres) and
// below their heads can hit one within OFFICIAL_RADIUS, measured flat.
constexpr float OFFICIALS_DEPTH = 17.0f;
constexpr float OFFICIALS_HEIGHT = 1.95f;
constexpr float OFFICIAL_RADIUS = 0.35f;

CFlightTable s_FlightTable;

float Length(const RwV3d& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The unit vector; a zero vector stays zero.
RwV3d Unit(const RwV3d& v)
{
    // NaN fails the first comparison, so the finite check is needed to return zero for it as well
    // as for an infinite length.
    const float length = Length(v);
    if (length <= 0.0f || !std::isfinite(length))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

RwV3d Scale(const RwV3d& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

RwV3d Add(const RwV3d& a, const RwV3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float HorizontalDistance(const RwV3d& a, const RwV3d& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The visible spin axis for a ball flying along `at` with the cached spin
// angle's cosine and sine.
RwV3d SpinAxis(const RwV3d& right, const RwV3d& up, float cosine, float sine)
{
    return Add(Scale(right, -cosine), Scale(up, sine));
}

// Horizontal distance from the point to the line through a and b, taken at
// the point's height.
float DistanceToBoneLine(const RwV3d& point, const RwV3d& a, const RwV3d& b)
{
    const float dy = b.y - a.y;
    // t is not clamped, so the line runs on past both ends. With a at height 1.0, b at 0.5 and the
    // point at 0.75, t is 0.5 and the distance is taken from the midpoint. A level line has no
    // such height and uses a.
    const float t = (dy != 0.0f) ? (point.y - a.y) / dy : 0.0f;
    const RwV3d q = Add(a, Scale(Sub(b, a), t));
    return HorizontalDistance(point, q);
}

void ScaleBy(RwV3d* v, float x, float y, float z)
{
    v->x *= x;
    v->y *= y;
    v->z *= z;
}
} // namespace

// Brings an angle into -180..180: 190 becomes -170, and 1080 becomes 0 after three turns. The
// negated test also catches NaN, which returns 0 like any angle beyond 1080, so the loops stay
// short.
float WrapHeading(float degrees)
{
    if (!(std::fabs(degrees) <= 1080.0f))
        return 0.0f;
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

CFlightTable& CBall::GetFlightTable()
{
    return s_FlightTable;
}

// With no steps the limit in Process is -10, which the elapsed time never falls below, so the ball
// goes on from its present position and velocity under its own physics.
void CBall::ClearFlightTable()
{
    s_FlightTable.m_StepCount = 0;
}

CBall::CBall(bool record, bool replayBall)
{
    Trace(10, TRACE_BALL, "CBall::CBall() Entered\n");
    Reset();
    ClearFlightTable();
    // The two low bits of the index choose the texture corner, so each group of four runs (0,0),
    // (0,1), (1,0), (1,1). The first quad is more opaque than the rest.
    for (int32_t corner = 0; corner < BALL_SHADOW_QUADS * 4; ++corner)
    {
        RwIm3DVertex& vertex = m_ShadowQuads[corner];
        RwIm3DVertexSetNormal(&vertex, 0.0f, 1.0f, 0.0f);
        RwIm3DVertexSetRGBA(&vertex, 255, 255, 255, corner < 4 ? 148 : 114);
        RwIm3DVertexSetU(&vertex, (corner & 2) ? 1.0f : 0.0f);
        RwIm3DVertexSetV(&vertex, (corner & 1) ? 1.0f : 0.0f);
    }
    if (record)
    {
        m_Recording = true;
        m_OwnReplay = std::make_unique<CReplay>(BALL_REPLAY_SIZE);
        m_pReplay = m_OwnReplay.get();
    }
    else
    {
        m_ReplayBall = replayBall;
    }
    Trace(10, TRACE_BALL, "CBall::CBall() Exiting\n");
}

CBall::~CBall()
{
    Trace(10, TRACE_BALL, "CBall::~CBall() Called\n");
    Reset();
}

// Also forgets both teams, so AddTeam has to be called again afterwards. The net, the replay
// buffer and the flight table are left alone; the constructor clears the table itself.
void CBall::Reset()
{
    m_Simulating = false;
    m_Visible = false;
    m_Flying = false;
    m_InPlay = false;
    m_RotationAngle = 0.0f;
    m_RotationAxis = {1.0f, 0.0f, 0.0f};
    m_NetTouchedInFlight = false;
    m_FirstShot = false;
    m_TargetPoint[0] = 0.0f;
    m_TargetPoint[1] = 0.0f;
    m_TimeSinceLaunch = 0.0f;
    m_ShotIndex = 0;
    m_Hitter = -1;
    m_LineCall = LINE_CALL_IN;
    m_pTeams[0] = nullptr;
    m_pTeams[1] = nullptr;
}

// A size of 0 means the default size. An existing buffer is resized rather than replaced, so
// m_pReplay stays the same object.
void CBall::StartRecording(int32_t size)
{
    m_Recording = true;
    m_ReplayBall = false;
    const int32_t bytes = size != 0 ? size : BALL_DEFAULT_RECORD_SIZE;
    if (m_pReplay)
    {
        m_pReplay->Resize(bytes);
    }
    else
    {
        m_OwnReplay = std::make_unique<CReplay>(bytes);
        m_pReplay = m_OwnReplay.get();
    }
}

void CBall::ResetReplay()
{
    if (m_pReplay)
        m_pReplay->Clear();
}

// Takes the first free slot; with both taken, the team is ignored. Launch notifies the teams in
// these slots and TestCollisions tests their players.
void CBall::AddTeam(CTeam* team)
{
    for (CTeam*& slot : m_pTeams)
    {
        if (!slot)
        {
            slot = team;
            return;
        }
    }
}

// Hiding the ball is what stops it, since Process returns at once for an invisible one. m_InPlay
// is not touched, and the next Launch reads it to tell a first shot from a rally shot.
void CBall::RemoveFromPlay()
{
    m_Flying = false;
    m_Visible = false;
    ClearFlightTable();
}

// The sine and cosine are recomputed only when the angle changes. Bounce and the spin axis read
// them directly, so this must run first with the angle of the state being moved, live or
// simulated.
void CBall::RefreshSpinCache(float spinAngle)
{
    if (spinAngle == m_CachedSpinAngle)
        return;
    m_CachedSpinAngle = spinAngle;
    m_SpinCos = std::cos(spinAngle * DEGREES_TO_RADIANS);
    m_SpinSin = std::sin(spinAngle * DEGREES_TO_RADIANS);
}

void CBall::SetTargetPosition(float x, float z)
{
    m_TargetPoint[0] = x;
    m_TargetPoint[1] = z;
}

void CBall::SetCourtScale(bool court)
{
    m_Scale = court ? gc_Court.m_BallScale : 0.8f;
}

// Starts a flight from m_Position along m_Direction, whose x and z are expected to form a unit
// vector. The angle is in degrees above the horizontal: 30 at speed 20 gives about 17.3 forward
// and 10 upward. A negative spin means a thrown ball, a service box of -1 a shot that is no serve,
// and a restitution of 0 the application's default.
void CBall::Launch(int32_t hitter, float angle, float speed, float spin, float spinAngle, int32_t fromEnd,
                   int32_t serviceBox, float restitution, int32_t launchKind)
{
    Trace(10, TRACE_BALL, "CBall::Launch() Entered\n");
    m_LaunchKind = launchKind;
    m_NetTouchedByShot = false;
    m_Work.m_Stop = false;
    m_Scale = gc_Court.m_BallScale;
    m_Restitution = (restitution != 0.0f) ? restitution : GetTennisApp()->GetDefaultLaunchFactor();

    if (CanRecord())
    {
        // The payload holds nine floats in bytes 0 to 35, fromEnd at 36 and the restitution at 40;
        // whoever reads the packet must use the same offsets. The restitution stored is the
        // resolved one, not the 0 that asks for the default.
        CReplayPacket packet{};
        packet.m_Header.m_Size = 56;
        packet.m_Header.m_Id = static_cast<int32_t>(EReplayPacket::BallLaunch);
        CReplay::StampPacketTime(&packet.m_Header);
        const float floats[] = {m_Position.x, m_Position.y, m_Position.z, m_Direction.x, m_Direction.z,
                                angle,        speed,        spin,         spinAngle};
        std::memcpy(packet.m_Payload, floats, sizeof(floats));
        std::memcpy(packet.m_Payload + 36, &fromEnd, 4);
        std::memcpy(packet.m_Payload + 40, &m_Restitution, 4);
        m_pReplay->AddPacket(&packet.m_Header);
    }

    ClearFlightTable();
    m_ServiceBox = serviceBox;
    m_Angle = angle;
    m_Speed = speed;
    m_TimeSinceLaunch = 0.0f;
    m_NetTouchedInFlight = false;
    m_TargetEnd = (fromEnd == 0) ? 1 : 0;

    const float elevation = (90.0f - angle) * DEGREES_TO_RADIANS;
    const float horizontal = speed * std::sin(elevation);
    m_Velocity = {m_Direction.x * horizontal, speed * std::cos(elevation), m_Direction.z * horizontal};
    m_Spin = spin;
    m_SpinAngle = spinAngle;

    // A thrown ball gets no prediction, so the table cleared above stays empty and Process moves
    // it by live physics. With m_InPlay false it brings no line call and ends no point, and the
    // teams are not told.
    if (spin < 0.0f)
    {
        m_InPlay = false;
        m_FirstShot = false;
        m_Spin = 0.0f;
        m_FlightState = BALL_THROWN;
        m_Visible = true;
        m_Flying = true;
        Trace(10, TRACE_BALL, "CBall::Launch() Exiting\n");
        return;
    }

    m_FlightState = BALL_PREDICTED;
    ProjectFlightPath(m_Simulating ? 1 : 2, m_Spin, m_SpinAngle);
    // A simulated step that reaches an arena wall raises this flag too. Left set after the
    // projection, it would make Process end the point on the next frame.
    m_Work.m_Stop = false;
    // Must be read before m_InPlay is set below. The first shot gets index 0, the return 1, and so
    // on; Process looks for index 0 to recognise a net cord on the first shot.
    m_FirstShot = !m_InPlay;
    m_ShotIndex = m_FirstShot ? 0 : m_ShotIndex + 1;
    m_Visible = true;
    m_Flying = true;
    m_InPlay = true;
    m_LineCall = LINE_CALL_IN;
    m_Hitter = hitter;
    m_BounceCount = 0;
    if (!m_Simulating)
    {
        for (CTeam* team : m_pTeams)
        {
            if (team)
                team->BallLaunched();
        }
    }
    Trace(10, TRACE_BALL, "CBall::Launch() Exiting\n");
}

// A rally shot: service box -1 keeps the serve speed from being shown at the bounce and has the
// bounce judged without a box, and restitution 0 picks the default.
void CBall::ReturnBall(int32_t hitter, float angle, float speed, float spin, float spinAngle, int32_t fromEnd,
                       int32_t launchKind)
{
    m_Hitter = hitter;
    Launch(hitter, angle, speed, spin, spinAngle, fromEnd, -1, 0.0f, launchKind);
}

void CBall::Process(float dt)
{
    if (!m_Visible)
        return;
    m_TimeSinceLaunch += dt;
    RefreshSpinCache(m_SpinAngle);
    if (!m_Flying)
    {
        UpdateModel();
        return;
    }

    CTennisApp* app = GetTennisApp();
    // Kept so that the rules further down can notice a bounce whichever of the two ways of moving
    // produced it.
    const int32_t bouncesBefore = m_BounceCount;
    const CFlightTable& table = s_FlightTable;
    const float s = m_TimeSinceLaunch / FLIGHT_STEP_TIME;
    // With 200 steps the table serves until s reaches 190, which also keeps step i + 1 within it.
    // The negated test sends a NaN time to the live physics instead of using it as an index.
    if (!(s < static_cast<float>(table.m_StepCount - TABLE_TAKEOVER_STEPS)))
    {
        ProcessElapsedTime(dt, false);
    }
    else
    {
        // At s = 12.25 the position is three quarters of step 12 and one quarter of step 13. The
        // velocity is taken from step 12 unblended, so its vertical sign flips at once at a
        // bounce, which the test below depends on.
        const int32_t i = rt::TruncateToInt(s);
        const float f = s - static_cast<float>(i);
        const CFlightStep& step = table.m_Steps[i];
        const CFlightStep& next = table.m_Steps[i + 1];
        const float vyBefore = m_Velocity.y;
        m_Position = Add(Scale(step.m_Position, 1.0f - f), Scale(next.m_Position, f));
        m_Velocity = step.m_Velocity;
        const int32_t side = (m_Position.z < 0.0f) ? 1 : 0;

        // A bounce shows as a change from falling to rising between two frames. The height limit
        // keeps an upward turn higher up from being counted. The table step, not the blended
        // position, becomes the bounce point.
        if (vyBefore <= 0.0f && m_Velocity.y > 0.0f && m_Position.y < 0.5f)
        {
            gc_Sound.PlaySample3D(SAMPLE_BOUNCE, step.m_Position.x, step.m_Position.y, step.m_Position.z, -1,
                                  1.0f, -1);
            ++m_BounceCount;
            m_BouncePoint = step.m_Position;
            const float sideline = gc_GameState.IsSingles() ? 4.192f : 5.5325f;
            // Near means within 1.5 of the baseline value or 0.5 of the sideline value: a bounce
            // at z = 10.6 is 1.38 away from 11.98 and counts. A serve's first bounce is recorded
            // wherever it lands, other shots only when near, and neither after a net touch.
            const bool nearLine = std::fabs(std::fabs(m_BouncePoint.z) - 11.98f) < 1.5f ||
                                  std::fabs(std::fabs(m_BouncePoint.x) - sideline) < 0.5f;
            if (m_Recording && m_BounceCount == 1 && !m_NetTouchedInFlight &&
                (m_LaunchKind == LAUNCH_KIND_SERVE || nearLine))
            {
                const bool in = gc_GameState.WasBallIn(m_BouncePoint, m_TargetEnd, m_ServiceBox, 0, 0.0f);
                WriteFloorCollisionPacket(in, m_BouncePoint.x, m_BouncePoint.z);
                if (!in)
                    gc_Court.SetGroundMarker(m_BouncePoint.x, m_BouncePoint.z, false);
            }
        }

        m_Spin = step.m_Spin;
        m_SpinAngle = step.m_SpinAngle;
        RefreshSpinCache(m_SpinAngle);
        if (m_Spin > 0.0f)
        {
            const RwV3d d = Unit(m_Velocity);
            const RwV3d a = Unit(Cross(d, {0.0f, 1.0f, 0.0f}));
            const RwV3d b = Cross(a, d);
            m_RotationAxis = SpinAxis(a, b, m_SpinCos, m_SpinSin);
            // Spin is in turns per second, and 35 degrees are added on each call whatever dt is:
            // spin 2 over 0.02 seconds turns the ball 14.4 + 35 = 49.4 degrees.
            m_RotationAngle = WrapHeading(m_RotationAngle + dt * m_Spin * 360.0f + 35.0f);
        }

        int32_t contact = step.m_NetContact;
        const int32_t previous = rt::TruncateToInt((m_TimeSinceLaunch - dt) / FLIGHT_STEP_TIME);
        // A frame longer than a table step may jump over the step that holds the net contact.
        // Going from step 10 to 13, steps 10, 11 and 12 are searched as well; the latest contact
        // wins, and one on the current step comes before them all.
        if (previous != i - 1)
        {
            for (int32_t k = previous < 0 ? 0 : previous; k < i; ++k)
            {
                if (table.m_Steps[k].m_NetContact != NET_CONTACT_NONE)
                    contact = table.m_Steps[k].m_NetContact;
            }
            if (step.m_NetContact != NET_CONTACT_NONE)
                contact = step.m_NetContact;
        }
        if (contact != NET_CONTACT_NONE)
        {
            if (CanRecord())
                WriteNetContactPacket(m_Position, m_Velocity, side, contact);
            if (m_pNet)
                m_pNet->BallContact(&m_Position, &m_Velocity, contact, true, side);
            m_NetTouchedInFlight = true;
            // The first shot touched the net before landing. The flag set here lets the end of
            // Process call a let if the ball then lands in.
            if (m_ShotIndex == 0 && m_BounceCount == 0)
            {
                static constexpr int32_t NET_CORD_CALLS[] = {16, 17, 19};
                gc_Sound.PlaySample(NET_CORD_CALLS[rt::Rand() % 3], 0.1f, 6, -1, -2.0f, -1);
                app->AddScoreMessage(0, SCORE_NET, 0, 0.0f, 0, 400, 1.5f);
                m_NetTouchedByShot = true;
            }
        }

        const int32_t hit = TestCollisions(m_Position, &m_Velocity);
        if (hit != 0)
        {
            // The predicted path no longer holds after a collision. With the table empty, the next
            // frame carries on from the velocity TestCollisions has just changed.
            ClearFlightTable();
            if (m_BounceCount == 0)
            {
                const bool singles = gc_GameState.IsSingles();
                // Converted to the 1 and 2 that TestCollisions returns: in doubles, hitter 3 gives
                // 3 / 2 + 1 = 2. Before any bounce, a ball that strikes the hitter's own team, an
                // official or an object is out; one that strikes the opponents keeps its call.
                const int32_t hitterTeam = singles ? m_Hitter + 1 : m_Hitter / 2 + 1;
                if (hit == hitterTeam || hit >= 3)
                    m_LineCall = LINE_CALL_OUT;
            }
            // A ball the rules have taken out of play (a ball boy fetches
            // it) ends no further point.
            if (m_InPlay && !app->IsReplayPlaying())
                gc_GameState.PointFinished(-1, -1, 0.0f);
        }
    }

    if (!m_ReplayBall && m_BounceCount != bouncesBefore && m_InPlay)
    {
        if (m_ServiceBox != -1)
        {
            gc_Court.ShowServeSpeed(rt::TruncateToInt(m_Speed));
            app->ShowServeSpeed(m_Speed, gc_GameState.GetServingTeam());
        }
        if (!app->IsReplayPlaying())
        {
            // Only the first bounce is judged against the lines, and an out ball ends the point
            // there. A ball that was in ends it at the second bounce.
            if (bouncesBefore == 0)
            {
                m_LineCall = gc_GameState.WasBallIn(m_BouncePoint, m_TargetEnd, m_ServiceBox, 0, 0.0f)
                                 ? LINE_CALL_IN
                                 : LINE_CALL_OUT;
                if (m_LineCall == LINE_CALL_OUT)
                {
                    gc_Court.CallBallOut(m_BouncePoint);
                    gc_GameState.PointFinished(-1, -1, 0.0f);
                }
            }
            if (m_BounceCount >= 2)
                gc_GameState.PointFinished(-1, -1, 0.0f);
        }
    }

    if (m_Work.m_Stop && !app->IsReplayPlaying())
    {
        if (m_InPlay)
            gc_GameState.PointFinished(-1, -1, 0.0f);
        m_Work.m_Stop = false;
    }

    // Has to follow the line call above. Launch starts m_LineCall as in, so tested earlier, a
    // serve that clipped the net and landed out would also count as a let.
    if (!m_ReplayBall && m_InPlay && m_BounceCount == 1 && m_LineCall == LINE_CALL_IN && m_NetTouchedByShot)
        gc_GameState.Let();

    UpdateModel();
}

// One step of physics on m_Work. A live step copies the members in and the results back out; a
// simulated step continues from what m_Work already holds and makes no sounds, marks or packets.
// Even so, it can change m_BouncePoint and the spin cache. A step under 0.001 seconds moves
// nothing.
void CBall::ProcessElapsedTime(float dt, bool simulate)
{
    CBallWorkState& w = m_Work;
    if (!simulate)
    {
        w.m_NetContact = NET_CONTACT_NONE;
        w.m_Spin = m_Spin;
        w.m_SpinAngle = m_SpinAngle;
        w.m_Flying = m_Flying;
        w.m_Position = m_Position;
        w.m_Direction = m_Direction;
        w.m_FlightState = m_FlightState;
        w.m_Velocity = m_Velocity;
        w.m_BounceCount = m_BounceCount;
        w.m_NetTouched = m_NetTouchedInFlight;
        w.m_RotationAngle = m_RotationAngle;
        w.m_RotationAxis = m_RotationAxis;
    }
    if (!(dt >= 0.001f))
        return;

    const RwV3d p0 = w.m_Position;
    const int32_t side0 = (p0.z < 0.0f) ? 1 : 0;
    const float r = m_Scale * 0.05f;
    RefreshSpinCache(w.m_SpinAngle);

    if (w.m_FlightState == BALL_AT_REST)
    {
        // A resting ball gains a bounce on each step, so a ball that stops in play soon reaches
        // the two bounces at which Process ends the point.
        ++w.m_BounceCount;
        w.m_Position.y = r;
    }
    else
    {
        w.m_Velocity.y -= GRAVITY * dt;
        const float speed = Length(w.m_Velocity);
        // Drag grows with the square of the speed, so twice the speed loses four times as much. It
        // acts against the velocity after gravity has been added.
        const float drag = GetTennisApp()->GetBallDragFactor() * speed * speed / 0.05f * dt;
        w.m_Velocity = Sub(w.m_Velocity, Scale(Unit(w.m_Velocity), drag));

        if (w.m_Spin > 0.0f)
        {
            const RwV3d at = Unit(w.m_Velocity);
            const RwV3d right = Unit(Cross({0.0f, -1.0f, 0.0f}, at));
            const RwV3d up = Unit(Cross(at, right));
            w.m_RotationAxis = SpinAxis(right, up, m_SpinCos, m_SpinSin);
            w.m_RotationAngle = WrapHeading(w.m_RotationAngle + dt * w.m_Spin * 360.0f + 35.0f);
            // The push is at right angles to both flight and spin axis, and uses the spin before
            // it decays: spin 5 over 0.02 seconds adds 0.06 to the velocity, then drops by 0.1 to
            // 4.9.
            const RwV3d push = Scale(Unit(Cross(at, w.m_RotationAxis)), dt * w.m_Spin * 0.6f);
            w.m_Spin -= dt * w.m_Spin;
            if (w.m_Spin < 0.0f)
                w.m_Spin = 0.0f;
            w.m_Velocity = Add(w.m_Velocity, push);
        }

        w.m_Position = Add(w.m_Position, Scale(w.m_Velocity, dt));

        bool resting = false;
        if (w.m_Position.y <= r)
        {
            if (!simulate)
            {
                if (m_InPlay)
                    gc_Sound.PlaySample3D(SAMPLE_BOUNCE, w.m_Position.x, w.m_Position.y, w.m_Position.z, -1,
                                          0.5f, -1);
                gc_Court.AddDust(w.m_Position.x, w.m_Position.y, w.m_Position.z, 0.75f);
                gc_Court.AddBallSplat(w.m_Position.x, w.m_Position.z);
                gc_Court.AddScuffMark(m_Position, 1);
                // A hard landing leaves a second pair of marks. m_Position still holds the point
                // before this step, because the work state is copied back only at the end.
                if (std::hypot(w.m_Velocity.x, w.m_Velocity.z) > 10.0f)
                {
                    gc_Court.AddScuffMark(m_Position, 1);
                    gc_Court.AddBallSplat(m_Position.x, m_Position.z);
                }
            }
            // Too slow vertically to bounce. The sideways velocity is kept but has no effect,
            // since the resting branch no longer moves the ball; it also sets the height to the
            // radius on the next step.
            if (w.m_Velocity.y >= -0.5f && w.m_Velocity.y <= 0.5f)
            {
                w.m_FlightState = BALL_AT_REST;
                resting = true;
            }
            else
            {
                Bounce(w, p0);
            }
        }

        if (!resting)
        {
            TestNet(w, p0, !simulate, side0);
            const CCourt& court = gc_Court;
            // An arena wall counts as a bounce, and when it is the first, its point is what
            // Process judges. m_Stop then ends a point in play. The rebound weakens with height:
            // 0.7 of the speed is kept at height 3, and 0.1 from height 9 up.
            if (std::fabs(w.m_Position.z) > court.m_ArenaLength * 0.5f)
            {
                if (w.m_BounceCount == 0)
                    m_BouncePoint = w.m_Position;
                ++w.m_BounceCount;
                w.m_Stop = true;
                w.m_Velocity.z = -w.m_Velocity.z * std::fmax(0.1f, 1.0f - 0.1f * w.m_Position.y);
            }
            if (std::fabs(w.m_Position.x) > court.m_ArenaWidth * 0.5f)
            {
                if (w.m_BounceCount == 0)
                    m_BouncePoint = w.m_Position;
                ++w.m_BounceCount;
                w.m_Stop = true;
                w.m_Velocity.x = -w.m_Velocity.x * std::fmax(0.1f, 1.0f - 0.1f * w.m_Position.y);
            }
        }
    }

    if (!simulate)
    {
        m_Spin = w.m_Spin;
        m_SpinAngle = w.m_SpinAngle;
        m_Flying = w.m_Flying;
        m_Position = w.m_Position;
        m_Direction = w.m_Direction;
        m_FlightState = w.m_FlightState;
        m_Velocity = w.m_Velocity;
        m_BounceCount = w.m_BounceCount;
        m_NetTouchedInFlight = w.m_NetTouched;
        m_RotationAngle = w.m_RotationAngle;
        m_RotationAxis = w.m_RotationAxis;
    }
}

void CBall::Bounce(CBallWorkState& w, const RwV3d& p0)
{
    const float r = m_Scale * 0.05f;
    if (w.m_BounceCount == 0)
    {
        // The first bounce is moved back along the step to where it crossed height 0, because the
        // line call depends on that point. From 0.3 down to -0.1 the drop is 0.4, so three
        // quarters of the step is kept.
        const float drop = p0.y - w.m_Position.y;
        if (drop != 0.0f)
            w.m_Position = Add(p0, Scale(Sub(w.m_Position, p0), std::fabs(p0.y / drop)));
        m_BouncePoint = w.m_Position;
    }
    w.m_Position.y = r;
    w.m_Velocity = Scale(w.m_Velocity, m_Restitution);
    w.m_Velocity.y = -w.m_Velocity.y;
    ++w.m_BounceCount;

    if (w.m_Spin != 0.0f)
    {
        // The kick acts along and across the launch direction. Spin 6 at angle 0 gives kick.z =
        // 1.5: that much forward speed is lost, and the upward speed grows by 6 / 7.5, to 1.8
        // times. At 180 degrees the ball is pushed forward instead, with no lift. Half the spin
        // remains afterwards.
        const RwV3d kick = {m_SpinSin * w.m_Spin / 4.0f, 0.0f, m_SpinCos * w.m_Spin / 4.0f};
        const float dx = w.m_Direction.x;
        const float dz = w.m_Direction.z;
        w.m_Velocity.x += -(kick.x * dz + kick.z * dx);
        w.m_Velocity.y += (kick.z > 0.0f) ? (w.m_Spin / 7.5f) * w.m_Velocity.y : 0.0f;
        w.m_Velocity.z += kick.x * dx - kick.z * dz;
        w.m_Spin /= 2.0f;
    }

    if (m_InPlay && m_LineCall > 0)
    {
        // The vertical speed already points up here, so a factor above 1 makes the ball rise
        // higher. On clay, 1.15 and the closing 1.1 together give 1.265.
        switch (gc_Court.m_SurfaceKind)
        {
        case SURFACE_CLAY:
            ScaleBy(&w.m_Velocity, 0.85f, 1.15f, 0.85f);
            break;
        case SURFACE_GRASS:
        {
            // The skid turns the ball by up to 5 degrees either way, over the
            // whole 15-bit range of the generator.
            const float h = std::hypot(w.m_Velocity.x, w.m_Velocity.z) * 1.1f;
            constexpr float RAND_RANGE = rt::kRandMax + 1.0f;
            // Simulated steps draw from the generator here too, so a predicted bounce holds its
            // own skid, and one computed live rolls a new one.
            const float skid = static_cast<float>(rt::Rand()) * 10.0f / RAND_RANGE - 5.0f;
            const float heading = std::atan2(w.m_Velocity.x, w.m_Velocity.z) + skid * DEGREES_TO_RADIANS;
            w.m_Velocity.x = h * std::sin(heading);
            w.m_Velocity.z = h * std::cos(heading);
            w.m_Velocity.y *= 0.9f;
            break;
        }
        case SURFACE_CARPET:
            ScaleBy(&w.m_Velocity, 1.15f, 0.85f, 1.15f);
            break;
        default:
            ScaleBy(&w.m_Velocity, 0.95f, 1.0f, 0.95f);
            break;
        }
    }
    w.m_Velocity.y *= 1.1f;
}

void CBall::TestNet(CBallWorkState& w, const RwV3d& p0, bool live, int32_t side0)
{
    w.m_NetContact = NET_CONTACT_NONE;
    if (!m_pNet)
        return;
    const float r = m_Scale * 0.05f;
    const RwV3d& p = w.m_Position;
    const float outer = m_pNet->GetPostHalfWidth(true);
    // The step must begin outside the ball's radius on one side of z = 0 and reach it or pass it.
    // A ball that starts within that band is not tested again, so one crossing gives one contact,
    // and a fast ball that clears the whole band in a step is still caught.
    const bool entered = (p0.z < -r && p.z >= -r) || (p0.z > r && p.z <= r);
    if (!(p.y < NET_BAND_TOP && p.x >= -outer && p.x <= outer && entered))
        return;
    const float dz = p0.z - p.z;
    // Where the step's line meets z = 0: from 0.4 to -0.2, dz is 0.6 and two thirds of the step is
    // taken. A ball that stops short of 0 has its line extended to it.
    const RwV3d crossing = (dz != 0.0f) ? Add(p0, Scale(Sub(p, p0), std::fabs(p0.z / dz))) : p;
    const float sag = m_pNet->GetSagAt(crossing.x);
    int32_t kind = NET_CONTACT_NONE;
    // The order matters: the strap lies within the net's area and must be tested before it. The
    // sag lowers both edges of the tape, so a sag of 0.1 puts it between 0.945 and 0.967. A
    // crossing above that touches nothing.
    if (std::fabs(crossing.x) >= m_pNet->GetPostHalfWidth(false))
        kind = NET_CONTACT_POST;
    else if (crossing.y > NET_BAND_TOP - sag && crossing.y < NET_TOP - sag)
        kind = NET_CONTACT_TAPE;
    else if (std::fabs(crossing.x) < NET_STRAP_HALF_WIDTH && crossing.y < NET_BAND_TOP - sag)
        kind = NET_CONTACT_STRAP;
    else if (crossing.y < NET_BAND_TOP - sag)
        kind = NET_CONTACT_NET;
    if (kind == NET_CONTACT_NONE)
        return;
    if (kind != NET_CONTACT_POST)
        w.m_Spin = 0.0f;
    // Written before BallContact, which receives pointers to the position and velocity, so the
    // packet holds the values from before the contact.
    if (live && CanRecord())
        WriteNetContactPacket(w.m_Position, w.m_Velocity, side0, kind);
    m_pNet->BallContact(&w.m_Position, &w.m_Velocity, kind, live, side0);
    w.m_NetTouched = true;
    w.m_NetContact = kind;
}

// Returns 0 for no hit, 1 or 2 for a player of that team, 3 for a line judge or a court object and
// 5 for a ball boy. A hit reverses and weakens the velocity in place: with factor -0.25, 20
// becomes -5.
int32_t CBall::TestCollisions(const RwV3d& position, RwV3d* velocity)
{
    const int32_t half = (position.z < 0.0f) ? 1 : 0;
    for (int32_t t = 0; t < 2; ++t)
    {
        const CTeam* team = m_pTeams[t];
        if (!team || team->GetCourtEnd() != half)
            continue;
        for (int32_t i = 0; i < 2; ++i)
        {
            const CPlayer* player = team->GetPlayer(i);
            // A player in the hitting state is passed over, so the ball does not bounce off
            // someone playing a stroke.
            if (!player || player->m_State == stateHITTING)
                continue;
            const RwV3d* bones = player->m_CollisionBones;
            if (!(position.y < bones[0].y + 0.25f) ||
                HorizontalDistance(position, player->m_Position) > 0.75f)
                continue;
            bool hit;
            // Below bones[1] the ball is tested against the two lines down from it, within 0.15;
            // above, against the single line to bones[0], within 0.3.
            if (position.y < bones[1].y)
            {
                hit = DistanceToBoneLine(position, bones[1], bones[2]) <= 0.15f ||
                      DistanceToBoneLine(position, bones[1], bones[3]) <= 0.15f;
                if (hit)
                    ScaleBy(velocity, -0.25f, 0.33f, -0.25f);
            }
            else
            {
                hit = DistanceToBoneLine(position, bones[0], bones[1]) <= 0.3f;
                if (hit)
                    ScaleBy(velocity, -0.35f, 0.25f, -0.1f);
            }
            if (!hit)
                return 0;
            if (!player->IsComputerControlled() && player->m_pPad && !GetTennisApp()->IsReplayPlaying())
                player->m_pPad->Vibrate(1, 255, 15);
            return t + 1;
        }
    }

    if (std::fabs(position.z) >= OFFICIALS_DEPTH && position.y < OFFICIALS_HEIGHT)
    {
        const auto hits = [&position](const CAnimChar* official)
        { return official && HorizontalDistance(position, *official->GetPosition()) <= OFFICIAL_RADIUS; };
        int32_t result = 0;
        // The search stops at the first official hit, so line judges come before ball boys. Both
        // codes are 3 or more, which Process treats alike.
        for (int32_t i = 0; result == 0 && i < gc_Court.m_NumLineJudges; ++i)
            result = hits(gc_Court.GetLineJudge(i)) ? 3 : 0;
        for (int32_t i = 0; result == 0 && i < gc_Court.m_NumBallBoys; ++i)
            result = hits(gc_Court.GetBallBoy(i)) ? 5 : 0;
        if (result != 0)
        {
            ScaleBy(velocity, -0.25f, 0.33f, -0.25f);
            return result;
        }
    }

    // Cylinders are split by m_InCourt: a ball outside these limits is tested only against those
    // with 0, a ball inside only against the others.
    const bool outside = std::fabs(position.z) > 13.98f || std::fabs(position.x) > 7.0325f;
    for (int32_t k = gc_Court.m_NumCollisionCylinders - 1; k >= 0; --k)
    {
        // The count may exceed the array, and entries past its end are not read.
        if (k >= COURT_MAX_CYLINDERS)
            continue;
        const CollisionCylinder& o = gc_Court.m_CollisionCylinders[k];
        if ((o.m_InCourt != 0.0f) == outside)
            continue;
        if (position.y > o.m_Y && position.y < o.m_Top &&
            std::hypot(position.x - o.m_X, position.z - o.m_Z) <= o.m_Radius)
        {
            ScaleBy(velocity, -0.25f, 0.33f, -0.25f);
            return 3;
        }
    }
    return 0;
}
