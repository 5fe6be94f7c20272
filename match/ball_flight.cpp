// Flight prediction into the shared flight table, the simulated launches of
// the shot estimates, and the queries on the table.
#include <cmath>
#include <cstring>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "core/trace.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/replay.h"

namespace
{
constexpr uint32_t TRACE_BALL = 0x2u;
constexpr float RADIANS_TO_DEGREES = 57.29578f;

// Whether the ball bounces between step k and step k + 1 of the table.
bool BouncesAfter(const CFlightTable& table, int32_t k)
{
    // The bounds are tested before either velocity is read, so callers may pass a negative step or
    // the last one and get false. A vertical speed of -3 followed by 0 counts as a bounce; 0
    // followed by 2 does not.
    return k >= 0 && k + 1 < table.m_StepCount && table.m_Steps[k].m_Velocity.y < 0.0f &&
           table.m_Steps[k + 1].m_Velocity.y >= 0.0f;
}

// The first step the queries read: where the ball is now.
int32_t CurrentStep(float timeSinceLaunch)
{
    // The added 0.01 s is 0.6 of a step, so rounding cannot drop a time that lies on a step to the
    // one before: 0.5 s gives 30.6 and thus step 30. A negative time can give a negative step,
    // which the callers clamp to 0 before indexing.
    return rt::TruncateToInt((timeSinceLaunch + 0.01f) * 60.0f);
}
} // namespace

// Copies the ball's live state into m_Work and notes one state per step in the flight table, which
// the queries below read. The run ends at the stop flag, at maxBounces or at a full table; with
// maxBounces at 0 the table is left empty.
void CBall::ProjectFlightPath(int32_t maxBounces, float spin, float spinAngle)
{
    Trace(5, TRACE_BALL, "Projecting Flight Path, Spin %f, S.Angle = %f\n", static_cast<double>(spin),
          static_cast<double>(spinAngle));
    CBallWorkState& w = m_Work;
    w.m_Spin = spin;
    w.m_SpinAngle = spinAngle;
    w.m_FlightState = m_FlightState;
    w.m_Velocity = m_Velocity;
    w.m_Position = m_Position;
    w.m_Direction = m_Direction;
    w.m_Flying = m_Flying;
    w.m_RotationAngle = m_RotationAngle;
    w.m_RotationAxis = m_RotationAxis;
    // Each projection starts these afresh: a stop flag or a bounce count left over from the last
    // run could end the loop below before its first step.
    w.m_BounceCount = 0;
    w.m_Stop = false;
    w.m_NetTouched = false;
    w.m_NetContact = NET_CONTACT_NONE;

    CFlightTable& table = GetFlightTable();
    table.m_StepCount = 0;
    // Simulated launches use a fixed step, so their landing points do not depend on the game's
    // speed factor. A real flight is scaled by it: 1/60 s a step at factor 1.
    const float delta = m_Simulating ? FLIGHT_STEP_TIME : gc_GameState.GetSpeedFactor() / 60.0f;
    RefreshSpinCache(spinAngle);
    while (!w.m_Stop && w.m_BounceCount < maxBounces && table.m_StepCount < MAX_FLIGHT_STEPS)
    {
        // The state is stored before it is advanced, so step 0 is the launch itself and the state
        // that ends the loop is not in the table.
        CFlightStep& step = table.m_Steps[table.m_StepCount];
        step.m_Position = w.m_Position;
        step.m_Velocity = w.m_Velocity;
        step.m_Spin = w.m_Spin;
        step.m_SpinAngle = w.m_SpinAngle;
        step.m_NetContact = w.m_NetContact;
        ++table.m_StepCount;
        // The first advance is half a step, so entry k, from 1 on, lies k - 0.5 steps after the
        // launch: entry 1 at 0.5, entry 2 at 1.5.
        ProcessElapsedTime(table.m_StepCount == 1 ? delta * 0.5f : delta, true);
    }
}

// Runs the ordinary Launch and then puts back the fields saved here. m_BouncePoint and m_Work are
// not among them: they keep the simulated result for CalculateReturnBallPosition to read.
void CBall::SimulatedLaunch(float angle, float speed, float spin, float spinAngle, int32_t fromEnd)
{
    Trace(10, TRACE_BALL, "CBall::SimulatedLaunch() Entered\n");
    const float savedAngle = m_Angle;
    const float savedSpeed = m_Speed;
    const RwV3d savedVelocity = m_Velocity;
    const int32_t savedFlightState = m_FlightState;
    const int32_t savedServiceBox = m_ServiceBox;
    const bool savedFirstShot = m_FirstShot;
    const bool savedInPlay = m_InPlay;
    const bool savedNetTouched = m_NetTouchedInFlight;
    const int32_t savedTargetEnd = m_TargetEnd;
    const int32_t savedHitter = m_Hitter;
    const int32_t savedShotIndex = m_ShotIndex;
    // Must be set before Launch, as ProjectFlightPath picks its step time by it.
    m_Simulating = true;
    Launch(0, angle, speed, spin, spinAngle, fromEnd, -1, 0.0f, 0);
    m_Angle = savedAngle;
    m_Speed = savedSpeed;
    m_Velocity = savedVelocity;
    m_FlightState = savedFlightState;
    m_ServiceBox = savedServiceBox;
    m_FirstShot = savedFirstShot;
    m_InPlay = savedInPlay;
    m_NetTouchedInFlight = savedNetTouched;
    m_TargetEnd = savedTargetEnd;
    m_Hitter = savedHitter;
    m_ShotIndex = savedShotIndex;
    m_Simulating = false;
    Trace(10, TRACE_BALL, "CBall::SimulatedLaunch() Exiting\n");
}

void CBall::CalculateReturnBallPosition(float angle, float speed, float spin, float spinAngle,
                                        int32_t fromEnd, float* x, float* z, bool* isOut, bool* hitNet)
{
    SimulatedLaunch(angle, speed, spin, spinAngle, fromEnd);
    // Up to level 1 there is no leeway. Above that it shrinks with progress: 0.45 at 0, 0.25 at
    // 0.5 and 0.05 at 1.
    const float margin =
        gc_GameState.GetDifficultyLevel() <= 1 ? 0.0f : 0.45f - 0.4f * GetDifficultyProgress(false);
    const int32_t targetEnd = fromEnd != 1 ? 1 : 0;
    // The leeway widens the far court at its lines, never across the net: a
    // ball that comes down on the hitter's own half is out, whatever the level.
    const bool ownHalf = targetEnd == 1 ? m_BouncePoint.z >= 0.0f : m_BouncePoint.z <= 0.0f;
    *isOut = ownHalf || !gc_GameState.WasBallIn(m_BouncePoint, targetEnd, -1, 1, margin);
    *x = m_BouncePoint.x;
    *z = m_BouncePoint.z;
    *hitNet = m_Work.m_NetTouched;
}

// Searches for an angle, and at need a speed, that lands the ball as far away as the target point.
// Each trial is a whole simulated launch, and the search compares distances alone, not directions.
// Results come back through speed and angle.
void CBall::AdjustReturnShot(uint32_t shotFlags, float* speed, float* angle, float spin, float spinAngle,
                             int32_t fromEnd, float defaultAngle, bool longSearch)
{
    const float targetDistance = std::hypot(m_TargetPoint[0] - m_Position.x, m_TargetPoint[1] - m_Position.z);
    float d = 0.0f;
    bool out = false;
    bool net = false;
    // Every trial reads the current *angle and *speed and refreshes d, out and net together, so
    // the tests after a call always describe the values just tried.
    auto trial = [&]()
    {
        float x = 0.0f;
        float z = 0.0f;
        CalculateReturnBallPosition(*angle, *speed, spin, spinAngle, fromEnd, &x, &z, &out, &net);
        d = std::hypot(x - m_Position.x, z - m_Position.z);
    };

    if (*speed == 0.0f)
        *speed = 35.0f;
    // A caller that brings its own angle, without flag 0x2000, keeps it: one trial runs and
    // nothing is searched.
    if ((shotFlags & 0x2000) == 0 && *angle > 0.0f)
    {
        trial();
        return;
    }

    *angle = defaultAngle;
    trial();
    // The default angle is lowered only if it lands in but too far. A drop of 8 degrees, or 6 with
    // flag 0x40, is then tried as the short end of a bracket.
    if (!out && d > targetDistance)
    {
        *angle = defaultAngle - ((shotFlags & 0x40) ? 6.0f : 8.0f);
        trial();
        if (d < targetDistance)
        {
            // Halves the bracket, with lo landing short and hi landing long. From a default of 20
            // the bracket is 12 to 20 and the first trial is 16; if that falls short, the next is
            // 18. It relies on distance growing with the angle in this range.
            float lo = *angle;
            float hi = defaultAngle;
            const int32_t passes = longSearch ? 36 : 12;
            for (int32_t pass = 0; pass < passes; ++pass)
            {
                *angle = (lo + hi) * 0.5f;
                trial();
                if (std::fabs(d - targetDistance) <= 0.05f)
                    break;
                if (d <= targetDistance)
                    lo = *angle;
                else
                    hi = *angle;
            }
        }
        if (d > targetDistance && (shotFlags & 0x40))
        {
            *angle -= 2.5f;
            float previous = 100.0f;
            // Eight passes can take a speed of 35 down to 15; the long search would reach the
            // floor of 10 on its tenth pass.
            const int32_t passes = longSearch ? 24 : 8;
            for (int32_t pass = 0; pass < passes; ++pass)
            {
                *speed -= 2.5f;
                trial();
                const float e = std::fabs(d - targetDistance);
                // Besides a hit within 0.1, a miss larger than the one before ends the loop, since
                // further slowing would only carry the ball away from the target.
                if (e <= 0.1f || e > previous || *speed <= 10.0f)
                    break;
                previous = e;
            }
        }
    }

    // A ball out or into the net is raised a degree at a time; one still out
    // at 65 degrees keeps the aim it had. A netted ball keeps its pace: a
    // slower one would only drop sooner.
    const float angleBefore = *angle;
    while (out || net)
    {
        *angle += 1.0f;
        trial();
        if (*angle >= 65.0f)
        {
            // A ball that is merely netted at the limit keeps the raised angle; the old aim comes
            // back only for one that is out.
            if (out)
                *angle = angleBefore;
            break;
        }
    }

    // Applied after the last trial, so the final shot is not tested again. A draw of 0 adds 10
    // degrees and a draw of 99 takes off 9.8; a speed of 40 becomes 30, and 24 becomes 30 too.
    if (shotFlags & 0x2000)
    {
        *angle += 10.0f - static_cast<float>(rt::Rand() % 100) * 0.2f;
        *speed *= (*speed > 30.0f) ? 0.75f : 1.25f;
    }
}

// Works in two stages: a coarse climb in angle until a trial reaches the target distance, then an
// interpolating search between a low and a high angle. Speed, spin and spin angle are changed in
// place as well, so the caller gets the whole set back.
void EstimateServeSpeed(CBall* ball, float* speed, float* angle, float* spin, float* spinAngle, float dx,
                        float dz, int32_t fromEnd)
{
    Trace(10, TRACE_BALL, "EstimateServeSpeed() Entered\n");
    const float inputAngle = *angle;
    const float targetDistance = std::hypot(dx, dz);
    float d = 0.0f;
    bool out = false;
    bool net = false;
    float trialSpinAngle = *spinAngle;
    auto trial = [&]()
    {
        float x = 0.0f;
        float z = 0.0f;
        ball->CalculateReturnBallPosition(*angle, *speed, *spin, trialSpinAngle, fromEnd, &x, &z, &out, &net);
        d = std::hypot(x - ball->m_Position.x, z - ball->m_Position.z);
        return z;
    };

    // The default spin is taken from the speed before it is scaled down below: 133 gives 20. A
    // negative spin is turned into a positive one with its angle half a turn round.
    if (*spin == 0.0f)
    {
        *spin = *speed / 133.0f * 20.0f;
    }
    else if (*spin < 0.0f)
    {
        *spin = -*spin;
        *spinAngle -= 180.0f;
    }
    // Copied again because the branch above may have turned the spin angle since the first copy.
    trialSpinAngle = *spinAngle;
    *speed *= 0.61f;
    ball->m_Position.y += 0.5f;
    const RwV3d& p = ball->m_Position;

    // The seed adds the arc tangent in radians to an angle in degrees.
    if (*angle < 10.0f)
    {
        *angle = (160.0f - *speed) / 10.0f;
        // A target right under the ball would divide by zero here.
        if (targetDistance > 0.0f)
            *angle += std::atan((p.y - 1.065f) / targetDistance);
    }
    if (ball->m_Direction.z != 0.0f)
    {
        // Distance along the heading to the net plane at z = 0. From a height of 3 m and 12 m
        // away, the line to a point 1 m high there slopes at about -9.5 degrees, so an angle below
        // -4.5 is raised.
        const float toNet = std::fabs(p.z / ball->m_Direction.z);
        if (*angle < std::atan2(1.0f - p.y, toNet) * RADIANS_TO_DEGREES + 5.0f)
            *angle += 5.0f;
    }
    *angle += GetTennisApp()->GetServeSpeedOffset();

    for (int32_t pass = 0; pass < 20; ++pass)
    {
        *angle += 0.5f;
        const float landingZ = trial();
        if (out)
        {
            *angle += 1.0f;
            *spin -= 2.0f;
        }
        else if (net)
        {
            *spin += 2.0f;
            *angle -= 1.0f;
        }
        else if (landingZ - p.z < 13.0f)
        {
            *spin -= 2.0f;
            if (*angle < 20.0f)
                *angle += 1.0f;
        }
        if (d >= targetDistance)
            break;
    }

    // The low end is a made-up point, -100 degrees with distance 0, so the first interpolation has
    // two ends without a further trial.
    float lo = -100.0f;
    float dLo = 0.0f;
    float hi = *angle;
    float dHi = d;
    // The trial lambda holds this by reference, so all later trials use 180; the caller's
    // *spinAngle is left alone.
    trialSpinAngle = 180.0f;
    for (int32_t counter = 15; counter > 0;)
    {
        // Equal distances leave no slope to interpolate on, and the division below would be by
        // zero.
        if (dHi == dLo)
            break;
        // Fraction of the way from lo to hi by distance, then pulled 0.1 towards the middle so
        // that one end does not stay put for long. With distances 0 and 20 and a target of 18 it
        // is 0.9, used as 0.8; if hi is 10 degrees, the trial angle is -12.
        float f = (targetDistance - dLo) / (dHi - dLo);
        if (f > 0.6f)
            f -= 0.1f;
        else if (f < 0.4f)
            f += 0.1f;
        *angle = lo + (hi - lo) * f;
        trial();
        if (d < targetDistance)
        {
            lo = *angle;
            dLo = d;
        }
        else if (d > targetDistance)
        {
            hi = *angle;
            dHi = d;
        }
        else
        {
            lo = *angle;
            dLo = d;
            hi = *angle;
            dHi = d;
        }
        // A pass costs 2 from the counter, but a trial that is out or netted gets 1 back. From 15
        // that makes 8 passes if all land in, and 15 at most.
        if ((out || net) && d != targetDistance)
            ++counter;
        if (std::fabs(dLo - targetDistance) <= 0.05f)
            break;
        counter -= 2;
    }

    // Takes the end whose distance misses by less; a tie goes to lo.
    float result = (dHi - targetDistance < targetDistance - dLo) ? hi : lo;
    // A NaN passes both comparisons unchanged and is caught by the finite test below, which
    // returns the angle the caller gave.
    if (result < -360.0f)
        result = -360.0f;
    if (result > 360.0f)
        result = 360.0f;
    *angle = std::isfinite(result) ? result : inputAngle;
    Trace(10, TRACE_BALL, "EstimateServeSpeed() Exited\n");
}

// Bends the stored flight so that it is raised by height around the step timeAhead from now,
// fading to nothing at the bounces on either side. Only positions change, so the bounces are still
// found at the same steps.
void CBall::AdjustFlightPath(float timeAhead, float height)
{
    // Recorded before the early return below, so playback repeats the same call whether or not it
    // moves anything.
    if (CanRecord())
    {
        CReplayPacket packet{};
        packet.m_Header.m_Size = 20;
        packet.m_Header.m_Id = static_cast<int32_t>(EReplayPacket::BallAdjustFlightPath);
        CReplay::StampPacketTime(&packet.m_Header);
        std::memcpy(packet.m_Payload, &timeAhead, 4);
        std::memcpy(packet.m_Payload + 4, &height, 4);
        m_pReplay->AddPacket(&packet.m_Header);
    }
    CFlightTable& table = GetFlightTable();
    const int32_t count = table.m_StepCount;
    const int32_t i = rt::TruncateToInt(m_TimeSinceLaunch * 60.0f);
    const int32_t j = 3 + rt::TruncateToInt((m_TimeSinceLaunch + timeAhead) * 60.0f);
    if (j <= i)
        return;
    int32_t s = i;
    // Keeps the last bounce before j as the start of the ramp, or the current step if there is
    // none, so that the bounce itself stays on the ground.
    for (int32_t k = i; k < j && k < count; ++k)
    {
        if (BouncesAfter(table, k))
            s = k;
    }
    // Linear rise from s to j: with s = 10, j = 20 and a height of 0.5, step 10 gets 0 and step 15
    // gets 0.25.
    for (int32_t n = s; n < j && n < count; ++n)
    {
        if (n >= 0)
            table.m_Steps[n].m_Position.y += static_cast<float>(n - s) * height / static_cast<float>(j - s);
    }
    int32_t e = count;
    for (int32_t k = j; k < count; ++k)
    {
        if (BouncesAfter(table, k))
        {
            e = k;
            break;
        }
    }
    // The matching fall, from the full height at j to nothing at e. If j is at or past the end of
    // the table, the loop does not run and e - j is never divided by.
    for (int32_t n = j; n < e; ++n)
        table.m_Steps[n].m_Position.y += static_cast<float>(e - n) * height / static_cast<float>(e - j);
}

// Follows the present velocity in a straight line and leaves the table aside. From x = 1, z = 10
// with velocities 2 and -20, depth 0 gives x = 2. With no movement in z the depth cannot be
// reached and the present x is returned.
float CBall::GetXAtDepth(float z) const
{
    if (m_Velocity.z == 0.0f)
        return m_Position.x;
    return m_Position.x + m_Velocity.x * (z - m_Position.z) / m_Velocity.z;
}

// Walks the table from the current step while the distance to z shrinks; the first step that is no
// nearer ends the walk, and the one before it is the answer. Stopping at step 46 from step 30
// gives 15 steps, or 0.25 s. If the table ends while still closing in, it returns false and leaves
// the outputs untouched.
bool CBall::FindFlightPointAtDepth(float z, float* x, float* y, float* time) const
{
    const CFlightTable& table = GetFlightTable();
    const int32_t k0 = CurrentStep(m_TimeSinceLaunch);
    float best = 10000.0f;
    for (int32_t k = k0 < 0 ? 0 : k0; k < table.m_StepCount; ++k)
    {
        const float distance = std::fabs(table.m_Steps[k].m_Position.z - z);
        if (distance < best)
        {
            best = distance;
            continue;
        }
        const CFlightStep& before = table.m_Steps[k > 0 ? k - 1 : 0];
        *x = before.m_Position.x;
        *y = before.m_Position.y;
        const int32_t steps = k - k0 - 1;
        *time = static_cast<float>(steps > 0 ? steps : 0) / 60.0f;
        return true;
    }
    return false;
}

// Uses the same walk as FindFlightPointAtDepth, but a table that ends first gives the time left in
// it, which is zero or less once the current step is past the last entry.
float CBall::GetTimeToDepth(float z) const
{
    const CFlightTable& table = GetFlightTable();
    const int32_t k0 = CurrentStep(m_TimeSinceLaunch);
    float best = 100.0f;
    for (int32_t k = k0 < 0 ? 0 : k0; k < table.m_StepCount; ++k)
    {
        const float distance = std::fabs(table.m_Steps[k].m_Position.z - z);
        if (distance < best)
        {
            best = distance;
            continue;
        }
        const int32_t steps = k - k0 - 1;
        return static_cast<float>(steps > 0 ? steps : 0) / 60.0f;
    }
    return static_cast<float>(table.m_StepCount - k0) / 60.0f;
}

// Finds where the ball lands, or where it last bounced if it is rising, and reports whether that
// point is near a line.
bool CBall::IsCloseLineCall()
{
    if (!m_InPlay)
        return false;
    const CFlightTable& table = GetFlightTable();
    const float speed =
        std::sqrt(m_Velocity.x * m_Velocity.x + m_Velocity.y * m_Velocity.y + m_Velocity.z * m_Velocity.z);
    if (!(speed > 0.0f))
        return false;
    const RwV3d u = {m_Velocity.x / speed, m_Velocity.y / speed, m_Velocity.z / speed};
    const float y = m_Position.y;
    const int32_t k = rt::TruncateToInt(m_TimeSinceLaunch / FLIGHT_STEP_TIME);
    RwV3d landing;
    if (k >= 0 && k < table.m_StepCount)
    {
        if (m_Velocity.y < 0.0f)
        {
            // The live ball falls, so the last falling step ahead is taken as the landing. Without
            // a later rising step, or with no step before the first, there is no landing to judge.
            int32_t j = k;
            while (j < table.m_StepCount && table.m_Steps[j].m_Velocity.y < 0.0f)
                ++j;
            if (j >= table.m_StepCount || j == 0)
                return false;
            landing = table.m_Steps[j - 1].m_Position;
        }
        else
        {
            // The live ball rises, so the walk goes back to the step before the rise began.
            int32_t j = k;
            while (j >= 0 && table.m_Steps[j].m_Velocity.y > 0.0f)
                --j;
            if (j < 0)
                return false;
            landing = table.m_Steps[j].m_Position;
        }
    }
    else
    {
        // Past the table the ball's straight course meets the ground: ahead
        // of a falling ball, behind a rising one (where it bounced).
        if (u.y == 0.0f)
            return false;
        // Signed distance along the unit course: from a height of 1 with u.y = -0.5 it is 2 ahead,
        // with u.y = 0.5 it is 2 behind.
        const float reach = -y / u.y;
        landing = {m_Position.x + u.x * reach, 0.0f, m_Position.z + u.z * reach};
    }
    if (landing.x == 0.0f && landing.z == 0.0f)
        return false;
    // The verdict is dropped; the call has to come before GetNearestLineDistance, which is read
    // for this landing. Landings within 0.3 of the net plane are not reported.
    gc_GameState.WasBallIn(landing, m_TargetEnd, -1, 0, 0.0f);
    return std::fabs(landing.z) > 0.3f && gc_GameState.GetNearestLineDistance() < 0.3f;
}
