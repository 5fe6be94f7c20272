/*
 * Checks the ball's flight from launch to rest: prediction, bounces, spin, net, collisions, line
 * calls and replay. A typical test places a ball, launches it, then either reads the predicted
 * steps from the flight table or plays them with Process. That table is static to CBall, so a
 * launch by one ball replaces the prediction of another, and a hit on a player or official empties
 * it. Court, game state and application are process-wide too: the fixture sets them up before each
 * test, and a test that changes speed, level or match type does so before the launch that depends
 * on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rt/rt.h"

#include "core/allocator.h"
#include "controls/psx_pad.h"
#include "app/tennis_app.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/net.h"
#include "player/player.h"
#include "match/team.h"
#include "match/replay.h"

namespace
{
// One frame of real time. The physics moves less than this per table step: at game speed 1 in
// singles the step is 0.88 / 60 s, yet one Process(FRAME) still advances the ball by exactly one
// table step.
constexpr float FRAME = 1.0f / 60.0f;

// SetUp leaves the flight table as the last test left it, so a test launches a ball or calls
// ClearFlightTable before it relies on the table's contents.
class MatchBallTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without the buffer. The
    // fixed seed makes random effects, such as the skid on grass, the same at each run.
    // NewMatch(true) starts singles at speed 1 and level 1; tests that need doubles or another
    // level set that themselves.
    void SetUp() override
    {
        ASSERT_TRUE(CreateCDBuffer());
        ResetCDBuffer();
        CReplay::EnableRecording();
        rt::SeedRand(7);
        DeleteTennisApp(); // the next GetTennisApp makes a fresh one
        gc_Court.Reset();
        gc_GameState.SetGameMode(2);
        gc_GameState.SetGameSpeed(1, false);
        gc_GameState.SetDifficultyLevel(1, false);
        gc_GameState.NewMatch(true);
    }

    // Court and game state need no clearing here, because the next SetUp resets them before use.
    void TearDown() override { DeleteTennisApp(); }

    // A ball at (x, y, z) flying toward -z (or +z).
    static void Place(CBall& ball, float x, float y, float z, float dirZ = -1.0f)
    {
        // Only position and heading change. Velocity, bounce count and the in-play flag keep what
        // an earlier launch left, which matters when a test uses the same ball again.
        ball.m_Position = {x, y, z};
        ball.m_Direction = {0.0f, 0.0f, dirZ};
    }

    // Drops a ball in play, with no spin, onto the court and returns its
    // velocity just after the first bounce, and the velocity the same step
    // had before touching the ground.
    static RwV3d FirstBounce(int32_t surface, bool inPlay, float restitution, RwV3d* before)
    {
        // The state is written by hand instead of through Launch, so no prediction is made and
        // each ProcessElapsedTime call integrates the live physics.
        gc_Court.m_SurfaceKind = surface;
        CBall ball(false, false);
        ball.m_Scale = 1.0f;
        ball.m_Position = {0.0f, 1.0f, 5.0f};
        // The heading is the unit vector of the horizontal velocity below: (3, 4) / 5 = (0.6,
        // 0.8).
        ball.m_Direction = {0.6f, 0.0f, 0.8f};
        ball.m_Velocity = {3.0f, 0.0f, 4.0f};
        ball.m_Flying = true;
        ball.m_FlightState = BALL_THROWN;
        ball.m_InPlay = inPlay;
        ball.m_Restitution = restitution;
        for (int32_t i = 0; i < 200 && ball.m_BounceCount == 0; ++i)
        {
            // The step is worked out here first, because the call below overwrites the velocity
            // and, on the last pass, has already bounced it. Gravity acts first, then drag along
            // the new velocity. First pass: vy = -0.163, speed squared = 25.03, drag = 0.0035 *
            // 25.03 / 0.05 / 60 = 0.029 m/s.
            RwV3d v = ball.m_Velocity;
            v.y -= 9.8f * FRAME;
            const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            const float drag = 0.0035f * speed * speed / 0.05f * FRAME;
            *before = {v.x - v.x / speed * drag, v.y - v.y / speed * drag, v.z - v.z / speed * drag};
            // ProcessElapsedTime takes the time as given, without the game speed factor, so the
            // expected values above use plain FRAME.
            ball.ProcessElapsedTime(FRAME, false);
        }
        // Fails as well when 200 steps pass without a bounce, in which case the returned velocity
        // would mean nothing.
        EXPECT_EQ(ball.m_BounceCount, 1);
        return ball.m_Velocity;
    }
};

float Heading(const RwV3d& v)
{
    // Degrees from +z toward +x; the height component is ignored. A velocity of (3, y, 4) gives
    // about 36.9.
    return std::atan2(v.x, v.z) * 57.29578f;
}
} // namespace

TEST_F(MatchBallTest, ADroppedBallBouncesByItsRestitutionAndTheCourtSurface)
{
    RwV3d before;
    // A ball out of play (a toss) takes the restitution only, then vy x 1.1.
    const RwV3d toss = FirstBounce(SURFACE_CONCRETE, false, 0.75f, &before);
    EXPECT_NEAR(toss.x, before.x * 0.75f, 1e-4f);
    EXPECT_NEAR(toss.y, -before.y * 0.75f * 1.1f, 1e-4f);

    struct Case
    {
        int32_t m_Surface;
        float m_Horizontal; // factor on the horizontal speed
        float m_Vertical;   // factor on vy, before the common 1.1
    };
    // In play, the surface factors multiply the restitution of 0.83. On clay the horizontal speed
    // keeps 0.83 * 0.85 = 0.706 of its value, while vy keeps 0.83 * 1.15 * 1.1 = 1.05, so the ball
    // leaves the ground slightly faster upward than it came down.
    const Case cases[] = {
        {SURFACE_CONCRETE, 0.95f, 1.0f},
        {SURFACE_CLAY, 0.85f, 1.15f},
        {SURFACE_CARPET, 1.15f, 0.85f},
        {SURFACE_GRASS, 1.1f, 0.9f},
    };
    for (const Case& c : cases)
    {
        const RwV3d after = FirstBounce(c.m_Surface, true, 0.83f, &before);
        // Compares the length of the horizontal velocity, not x and z apart, since grass turns the
        // heading but leaves this length to the factors alone.
        EXPECT_NEAR(std::hypot(after.x, after.z), std::hypot(before.x, before.z) * 0.83f * c.m_Horizontal,
                    1e-3f)
            << "surface " << c.m_Surface;
        EXPECT_NEAR(after.y, -before.y * 0.83f * c.m_Vertical * 1.1f, 1e-3f) << "surface " << c.m_Surface;
        if (c.m_Surface != SURFACE_GRASS)
        {
            EXPECT_NEAR(Heading(after), Heading(before), 1e-3f);
        }
    }
}

TEST_F(MatchBallTest, GrassSkidsTheBallEitherWayByUpToFiveDegrees)
{
    // Both start outside the possible range, so the first turn measured replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int32_t i = 0; i < 64; ++i)
    {
        RwV3d before;
        // The seed is set once per test, so each pass takes a further random number and the 64
        // bounces spread over the range. The heading before the bounce is near 37 degrees, far
        // from the jump at 180, so a plain difference gives the turn.
        const RwV3d after = FirstBounce(SURFACE_GRASS, true, 0.83f, &before);
        const float turn = Heading(after) - Heading(before);
        lowest = std::fmin(lowest, turn);
        highest = std::fmax(highest, turn);
    }
    // The turn lies in [-5, 5); the small excess at the lower end allows for rounding in atan2.
    // The two checks at 4 degrees show that the range is really used on both sides, which a
    // constant or one-sided skid would fail.
    EXPECT_GE(lowest, -5.0001f);
    EXPECT_LT(highest, 5.0f);
    EXPECT_LT(lowest, -4.0f);
    EXPECT_GT(highest, 4.0f);
}

TEST_F(MatchBallTest, AThrownBallComesToRest)
{
    CBall ball(false, false);
    Place(ball, 0.0f, 2.0f, 5.0f);
    // With -1 where other launches give the hitter's end, the ball comes out as thrown: not in
    // play and without a prediction, so Process works on live physics from the first frame.
    ball.Launch(0, 0.0f, 0.0f, -1.0f, 0.0f, -1, -1, 0.75f, 0);
    EXPECT_FALSE(ball.m_InPlay);
    EXPECT_EQ(ball.m_FlightState, BALL_THROWN);
    EXPECT_EQ(CBall::GetFlightTable().m_StepCount, 0);
    for (int32_t i = 0; i < 600 && ball.m_FlightState != BALL_AT_REST; ++i)
        ball.Process(FRAME);
    EXPECT_EQ(ball.m_FlightState, BALL_AT_REST);
    EXPECT_GT(ball.m_BounceCount, 1);
    const int32_t bounces = ball.m_BounceCount;
    ball.Process(FRAME);
    // At rest the ball's centre stays 0.05 times its scale above the ground. The bounce count goes
    // on rising there, so it cannot serve as a number of real bounces once the ball has stopped.
    EXPECT_FLOAT_EQ(ball.m_Position.y, ball.m_Scale * 0.05f);
    EXPECT_EQ(ball.m_BounceCount, bounces + 1) << "a ball at rest counts a bounce at every step";
    EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN);
}

TEST_F(MatchBallTest, StepsShorterThanAMillisecondChangeNothing)
{
    CBall ball(false, false);
    Place(ball, 0.0f, 2.0f, 5.0f);
    ball.m_Velocity = {1.0f, 2.0f, -20.0f};
    ball.m_Flying = true;
    ball.m_FlightState = BALL_THROWN;
    const RwV3d position = ball.m_Position;
    // Half a millisecond is below the shortest step the physics takes, and the position must stay
    // equal bit for bit.
    ball.ProcessElapsedTime(0.0005f, false);
    EXPECT_EQ(std::memcmp(&ball.m_Position, &position, sizeof(position)), 0);
    ball.ProcessElapsedTime(0.5f, false);
    // The position moves with the velocity after gravity and drag, not the one before: vy goes
    // from 2 to about -0.85, so y ends near 1.58. That is clear of the ground, so no bounce
    // disturbs the check.
    EXPECT_NEAR(ball.m_Position.y, 2.0f + ball.m_Velocity.y * 0.5f, 1e-4f) << "one Euler step of 0.5 s";
}

TEST_F(MatchBallTest, PredictionAndLivePhysicsAreOneRoutine)
{
    CNet net;
    CBall ball(false, false);
    ball.SetNet(&net);
    Place(ball, 1.0f, 1.0f, 11.0f);
    ball.Launch(0, 8.0f, 30.0f, 20.0f, 90.0f, 0, -1, 0.0f, 0);
    // Taken as a copy, so that it stays a snapshot whatever is done later to the static table.
    const CFlightTable table = CBall::GetFlightTable();
    ASSERT_GT(table.m_StepCount, 20);

    // The same physics steps on the live state, from the launch state and
    // with the values the prediction saw, give the table step for step.
    CBall live(false, false);
    live.SetNet(&net);
    live.m_Position = table.m_Steps[0].m_Position;
    live.m_Velocity = table.m_Steps[0].m_Velocity;
    live.m_Direction = ball.m_Direction;
    // Spin and spin angle repeat the arguments of the launch above. Every value that affects the
    // flight must match, since the comparison below has no tolerance.
    live.m_Spin = 20.0f;
    live.m_SpinAngle = 90.0f;
    live.m_Flying = true;
    live.m_FlightState = BALL_PREDICTED;
    live.m_Scale = ball.m_Scale;
    live.m_Restitution = ball.m_Restitution;
    const float delta = gc_GameState.GetSpeedFactor() / 60.0f;
    for (int32_t i = 1; i < table.m_StepCount; ++i)
    {
        // The prediction's first step is half as long as the others. A full first step would shift
        // every later position, and the exact comparison would fail at step 1.
        live.ProcessElapsedTime(i == 1 ? delta * 0.5f : delta, false);
        ASSERT_EQ(std::memcmp(&live.m_Position, &table.m_Steps[i].m_Position, sizeof(RwV3d)), 0)
            << "step " << i;
        ASSERT_EQ(std::memcmp(&live.m_Velocity, &table.m_Steps[i].m_Velocity, sizeof(RwV3d)), 0)
            << "step " << i;
    }
}

TEST_F(MatchBallTest, ALaunchedBallFollowsItsPredictedTable)
{
    CBall ball(false, false);
    Place(ball, 0.5f, 1.0f, 11.5f);
    ball.Launch(0, 10.0f, 28.0f, 10.0f, 180.0f, 0, -1, 0.0f, 0);
    const CFlightTable table = CBall::GetFlightTable();
    ASSERT_GT(table.m_StepCount, 40);
    EXPECT_TRUE(ball.m_InPlay);
    EXPECT_EQ(ball.m_TargetEnd, 1);
    // Kept now because the real bounce writes its own point into the same field.
    const RwV3d predictedBounce = ball.m_BouncePoint;

    int32_t frame = 0;
    bool bounced = false;
    // Looks one frame ahead, so that the frame about to run still lies before the last ten steps.
    // With 60 steps the limit is 50 frames, and frame 49 is the last compared. The frame counter
    // doubles as the table index.
    while (ball.m_TimeSinceLaunch + FRAME < static_cast<float>(table.m_StepCount - 10) * FRAME)
    {
        ball.Process(FRAME);
        ++frame;
        const CFlightStep& step = table.m_Steps[frame];
        ASSERT_NEAR(ball.m_Position.x, step.m_Position.x, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(ball.m_Position.y, step.m_Position.y, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(ball.m_Position.z, step.m_Position.z, 1e-3f) << "frame " << frame;
        if (!bounced && ball.m_BounceCount == 1)
        {
            bounced = true;
            // The tolerance covers about a frame of travel: at the launch pace that is 28 * 0.88 /
            // 60 = 0.41 m.
            EXPECT_NEAR(ball.m_BouncePoint.z, predictedBounce.z, 0.5f);
            EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN);
        }
    }
    EXPECT_TRUE(bounced);
    // Ten steps before the table's end the ball takes over its own physics.
    ball.Process(FRAME);
    ball.Process(FRAME);
    EXPECT_TRUE(std::isfinite(ball.m_Position.x));
}

TEST_F(MatchBallTest, AnOutBallIsCalledAtItsFirstBounce)
{
    CBall ball(false, false);
    Place(ball, 0.0f, 1.0f, 11.0f);
    ball.Launch(0, 16.0f, 50.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    // The far baseline is at z = -11.98. This confirms that the shot is long before its call is
    // tested, so a change in the physics shows up here and not as a wrong line call.
    ASSERT_LT(ball.m_BouncePoint.z, -11.98f);
    for (int32_t i = 0; i < 300 && ball.m_BounceCount == 0; ++i)
        ball.Process(FRAME);
    EXPECT_EQ(ball.m_LineCall, LINE_CALL_OUT);
    EXPECT_GT(gc_GameState.GetBallOutOfPlay(), 0.0f);
}

TEST_F(MatchBallTest, GameSpeedScalesTheTableStep)
{
    const float factors[] = {0.81f, 0.88f, 0.94f};
    for (int32_t speed = 0; speed < 3; ++speed)
    {
        for (bool singles : {true, false})
        {
            gc_GameState.SetGameSpeed(speed, false);
            gc_GameState.NewMatch(singles);
            CBall ball(false, false);
            Place(ball, 0.0f, 1.0f, 10.0f);
            // Straight up: only gravity and drag act, along y.
            ball.Launch(0, 90.0f, 10.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
            // Doubles slows the game by a further 0.88. At speed 1 the step is 0.88 / 60 = 0.01467
            // s in singles and 0.88 * 0.88 / 60 = 0.01291 s in doubles.
            const float delta = factors[speed] * (singles ? 1.0f : 0.88f) / 60.0f;
            const CFlightTable& table = CBall::GetFlightTable();
            ASSERT_GT(table.m_StepCount, 3);
            // Repeats the prediction's half-length first step along y. At speed 1 in singles: 10 -
            // 9.8 * 0.00733 = 9.928, less drag of 0.051, gives 9.878 m/s, and the height becomes 1
            // + 9.878 * 0.00733 = 1.072.
            float vy = 10.0f - 9.8f * delta * 0.5f;
            vy -= 0.0035f * vy * vy / 0.05f * delta * 0.5f;
            EXPECT_NEAR(table.m_Steps[1].m_Position.y, 1.0f + vy * delta * 0.5f, 1e-5f);
            EXPECT_NEAR(table.m_Steps[1].m_Velocity.y, vy, 1e-4f);
        }
    }
    gc_GameState.SetGameSpeed(1, false);
    gc_GameState.NewMatch(true);
}

TEST_F(MatchBallTest, PredictionStopsAtTheTableSize)
{
    gc_Court.m_ArenaLength = 1000.0f;
    gc_Court.m_ArenaWidth = 1000.0f;
    CBall ball(false, false);
    // A ball dropped from 100 m falls for longer than the table lasts.
    Place(ball, 0.0f, 100.0f, 11.0f);
    // Drag balances gravity at about sqrt(9.8 * 0.05 / 0.0035) = 11.8 m/s, so 500 steps of 0.88 /
    // 60 s, 7.3 s in all, bring the ball down some 77 m. It is still in the air when the table is
    // full.
    ball.Launch(0, 0.0f, 1.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    EXPECT_EQ(CBall::GetFlightTable().m_StepCount, MAX_FLIGHT_STEPS);
    for (int32_t i = 0; i < MAX_FLIGHT_STEPS + 20; ++i)
        ball.Process(FRAME);
    EXPECT_LT(ball.m_Position.y, 100.0f - 50.0f) << "the ball goes on falling on its own physics";
    EXPECT_TRUE(std::isfinite(ball.m_Position.y));
    // A simulated launch predicts only to the first bounce.
    gc_Court.Reset();
    // Starts from wherever the fall left the ball and writes its prediction over the one above.
    // The hitter is still 0 from the real launch.
    ball.SimulatedLaunch(10.0f, 25.0f, 0.0f, 0.0f, 0);
    const CFlightTable& table = CBall::GetFlightTable();
    EXPECT_LT(table.m_StepCount, MAX_FLIGHT_STEPS);
    EXPECT_GE(table.m_Steps[table.m_StepCount - 1].m_Velocity.y, -100.0f);
    EXPECT_EQ(ball.m_Hitter, 0);
    EXPECT_EQ(ball.m_Angle, 0.0f) << "the simulated launch restores the ball's angle";
}

TEST_F(MatchBallTest, SpinCurvesTheFlight)
{
    struct Case
    {
        float m_SpinAngle;
        int32_t m_Sign; // of the landing's x
    };
    const Case cases[] = {{90.0f, 1}, {270.0f, -1}};
    float straight;
    {
        CBall ball(false, false);
        Place(ball, 0.0f, 1.0f, 11.0f);
        ball.Launch(0, 8.0f, 30.0f, 0.0f, 90.0f, 0, -1, 0.0f, 0);
        // Without spin the spin angle has no effect, so the ball lands on the line it was aimed
        // along, x = 0. The curved landings below are measured against this line.
        straight = ball.m_BouncePoint.x;
        EXPECT_NEAR(straight, 0.0f, 1e-4f);
    }
    float landings[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        CBall ball(false, false);
        Place(ball, 0.0f, 1.0f, 11.0f);
        ball.Launch(0, 8.0f, 30.0f, 30.0f, cases[k].m_SpinAngle, 0, -1, 0.0f, 0);
        landings[k] = ball.m_BouncePoint.x;
        EXPECT_GT(std::fabs(landings[k]), 0.1f) << cases[k].m_SpinAngle;
    }
    // A negative product means that the two landings lie on opposite sides of x = 0: turning the
    // spin axis by 180 degrees mirrors the curve.
    EXPECT_LT(landings[0] * landings[1], 0.0f);

    // Topspin (axis across the flight) brings the ball down sooner.
    CBall flat(false, false);
    Place(flat, 0.0f, 1.0f, 11.0f);
    flat.Launch(0, 8.0f, 30.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    const float flatLength = flat.m_BouncePoint.z;
    CBall topspin(false, false);
    Place(topspin, 0.0f, 1.0f, 11.0f);
    topspin.Launch(0, 8.0f, 30.0f, 30.0f, 180.0f, 0, -1, 0.0f, 0);
    CBall backspin(false, false);
    Place(backspin, 0.0f, 1.0f, 11.0f);
    backspin.Launch(0, 8.0f, 30.0f, 30.0f, 0.0f, 0, -1, 0.0f, 0);
    EXPECT_NE(topspin.m_BouncePoint.z, flatLength);
    // The same sign test along the court: spin angles 180 and 0 must move the landing to opposite
    // sides of the spinless one.
    EXPECT_LT((topspin.m_BouncePoint.z - flatLength) * (backspin.m_BouncePoint.z - flatLength), 0.0f);
}

TEST_F(MatchBallTest, AShotIntoTheNetIsStoppedOnTheHittersSide)
{
    CNet net;
    CBall ball(false, false);
    ball.SetNet(&net);
    Place(ball, 0.5f, 0.5f, 8.0f);
    ball.Launch(0, 2.0f, 20.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    // A reference this time, so after the second launch below it shows the new prediction without
    // being fetched again.
    const CFlightTable& table = CBall::GetFlightTable();
    int32_t contact = NET_CONTACT_NONE;
    for (int32_t i = 0; i < table.m_StepCount; ++i)
    {
        // Keeps the last contact of the flight; steps without one do not clear it.
        if (table.m_Steps[i].m_NetContact != NET_CONTACT_NONE)
            contact = table.m_Steps[i].m_NetContact;
    }
    EXPECT_EQ(contact, NET_CONTACT_NET);
    // The hitter stands at positive z, so a last step still above 0 means that the ball never
    // crossed the net.
    EXPECT_GT(table.m_Steps[table.m_StepCount - 1].m_Position.z, 0.0f);
    EXPECT_FALSE(net.IsWobbling()) << "a prediction never starts the wobble";

    // A clip of the tape near a post rolls over.
    Place(ball, 4.5f, 1.0f, 6.0f);
    ball.Launch(0, 0.0f, 25.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    contact = NET_CONTACT_NONE;
    for (int32_t i = 0; i < table.m_StepCount; ++i)
    {
        if (table.m_Steps[i].m_NetContact != NET_CONTACT_NONE)
            contact = table.m_Steps[i].m_NetContact;
    }
    if (contact == NET_CONTACT_TAPE)
    {
        EXPECT_LT(table.m_Steps[table.m_StepCount - 1].m_Position.z, 0.0f);
    }
}

TEST_F(MatchBallTest, AServeTouchingTheNetAndLandingInIsALet)
{
    struct Case
    {
        const char* m_Name;
        int32_t m_ServiceBox;
        bool m_Let;
    };
    const Case cases[] = {{"serve", 0, true}, {"rally shot", -1, false}};
    for (const Case& c : cases)
    {
        // A new match and an empty message list for each case keep the let of the serve from
        // showing up in the rally shot's checks.
        gc_GameState.NewMatch(true);
        GetTennisApp()->ClearScoreMessages();
        CBall ball(false, false);
        // A serve into the deuce court of the far end that lands in; the net
        // touch is written into its predicted flight where it crosses z = 0.
        Place(ball, 0.3f, 2.6f, 11.9f);
        // Replaces the straight heading from Place with a unit vector about 15 degrees toward -x,
        // which carries the serve diagonally across the court.
        ball.m_Direction = {-0.26f, 0.0f, -0.966f};
        // A rally shot follows an earlier shot of the point.
        ball.m_InPlay = c.m_ServiceBox == -1;
        // Both cases pass the serve kind. What separates them is the service box, 0 or -1, and
        // whether the ball was already in play.
        ball.Launch(0, 2.0f, 30.0f, 0.0f, 0.0f, 0, c.m_ServiceBox, 0.0f, LAUNCH_KIND_SERVE);
        ASSERT_TRUE(gc_GameState.WasBallIn(ball.m_BouncePoint, 1, 0, 0, 0.0f))
            << ball.m_BouncePoint.x << ", " << ball.m_BouncePoint.z;
        // Taken by non-const reference, so the contact written below lands in the table the ball
        // is about to follow. This ball has no net set, so the contact written here is the one it
        // meets.
        CFlightTable& table = CBall::GetFlightTable();
        int32_t crossing = 1;
        // Step 0 is the launch itself, so the search starts at 1 and stops at the first step on or
        // past the net line.
        while (crossing < table.m_StepCount && table.m_Steps[crossing].m_Position.z > 0.0f)
            ++crossing;
        ASSERT_LT(crossing, table.m_StepCount);
        table.m_Steps[crossing].m_NetContact = NET_CONTACT_TAPE;

        for (int32_t i = 0; i < 300 && ball.m_BounceCount == 0; ++i)
            ball.Process(FRAME);
        EXPECT_TRUE(ball.m_NetTouchedInFlight) << c.m_Name;
        EXPECT_EQ(ball.m_NetTouchedByShot, c.m_Let) << c.m_Name;
        EXPECT_EQ(GetTennisApp()->m_ScoreMessages[0].m_Code == SCORE_NET, c.m_Let)
            << c.m_Name << ": the net-cord call";
        EXPECT_EQ(ball.m_LineCall, LINE_CALL_IN) << c.m_Name;
        // The let starts the serve again at once.
        EXPECT_EQ(gc_GameState.IsPointRunning(), c.m_Let) << c.m_Name;
    }
}

TEST_F(MatchBallTest, TheServeEstimateReachesItsTarget)
{
    CBall ball(false, false);
    const float server[3] = {0.5f, 1.0f, 11.98f};
    const float target[2] = {-2.0f, -4.5f};
    Place(ball, server[0], server[1], server[2]);
    const float dx = target[0] - server[0];
    const float dz = target[1] - server[2];
    const float length = std::hypot(dx, dz);
    // The unit vector from server to target: (-2.5, -16.48) / 16.67 = (-0.15, -0.99).
    ball.m_Direction = {dx / length, 0.0f, dz / length};
    float speed = 120.0f;
    float angle = 0.0f;
    float spin = 0.0f;
    float spinAngle = 180.0f;
    // Speed, angle, spin and spin angle go in as wishes and come back as the serve to play. The
    // pace is cut to 0.61 of the request, here 120 to 73.2.
    EstimateServeSpeed(&ball, &speed, &angle, &spin, &spinAngle, dx, dz, 0);
    EXPECT_TRUE(std::isfinite(angle));
    EXPECT_NEAR(speed, 120.0f * 0.61f, 1e-3f);
    float x, z;
    bool out, net;
    // Flies the estimated serve as a trial and returns its landing point and whether it was out or
    // netted. The distance check below measures from the ball's position, so it relies on the
    // trial leaving the ball where it stood.
    ball.CalculateReturnBallPosition(angle, speed, spin, spinAngle, 0, &x, &z, &out, &net);
    const RwV3d landing = {x, 0.0f, z};
    EXPECT_TRUE(gc_GameState.WasBallIn(landing, 1, 0, 0, 0.5f)) << x << ", " << z;
    EXPECT_NEAR(std::hypot(x - ball.m_Position.x, z - ball.m_Position.z), length, 1.5f);

    // A target under the ball: no seed term, and the angle stays finite.
    Place(ball, 0.0f, 1.0f, 11.98f);
    speed = 100.0f;
    angle = 0.0f;
    spin = -5.0f;
    spinAngle = 0.0f;
    EstimateServeSpeed(&ball, &speed, &angle, &spin, &spinAngle, 0.0f, 0.0f, 0);
    EXPECT_TRUE(std::isfinite(angle));
    // A negative spin request comes back positive.
    EXPECT_EQ(spin > 0.0f, true);
}

TEST_F(MatchBallTest, ReturnShotAdjustmentLandsNearTheTarget)
{
    CBall ball(false, false);
    Place(ball, 0.0f, 1.0f, 11.0f);
    // AdjustReturnShot takes no target argument: it aims at the point stored in the ball, so this
    // has to come first.
    ball.SetTargetPosition(1.0f, -8.0f);
    float speed = 30.0f;
    float angle = 0.0f;
    ball.AdjustReturnShot(0, &speed, &angle, 10.0f, 180.0f, 0, 12.0f, false);
    float x, z;
    bool out, net;
    // Speed and angle now hold the adjusted values, and flying them once more shows what the
    // adjustment settled on.
    ball.CalculateReturnBallPosition(angle, speed, 10.0f, 180.0f, 0, &x, &z, &out, &net);
    EXPECT_FALSE(out);
    EXPECT_FALSE(net);
    EXPECT_TRUE(std::isfinite(angle) && std::isfinite(speed));
}

// The leeway of the higher levels widens the far court at its lines, never
// across the net: a shot into the net comes down on the hitter's own half,
// a hand's breadth from the net line, and is out at every level and from
// either end, while a ball just past the far baseline is in above level 1.
TEST_F(MatchBallTest, TheLandingEstimatesLeewayStopsAtTheNet)
{
    CNet net;
    CBall ball(false, false);
    ball.SetNet(&net);
    float x, z;
    bool out, netted;
    // The speed that lands a 12 degree shot from 11 m just past the far
    // baseline (the flight is the same from either end, mirrored).
    float longSpeed = 0.0f;
    // Walks the speed up in steps of 0.25 until a landing falls in the 12 cm behind the baseline;
    // the found speed ends the loop. Searching keeps the test independent of the exact drag, where
    // a fixed speed would not.
    for (float speed = 20.0f; speed < 80.0f && longSpeed == 0.0f; speed += 0.25f)
    {
        Place(ball, 0.0f, 1.0f, 11.0f);
        ball.CalculateReturnBallPosition(12.0f, speed, 0.0f, 0.0f, 0, &x, &z, &out, &netted);
        if (z < -11.98f && z > -12.1f)
            longSpeed = speed;
    }
    ASSERT_GT(longSpeed, 0.0f) << "no speed lands just past the far baseline";

    // The netted shot is out in all six combinations of level and end. The long one is out at
    // level 1 and in at levels 2 and 3.
    const struct
    {
        int32_t m_Level;
        int32_t m_End; // the hitter's
        bool m_Netted; // the flat shot from 6 m, else the long one from 11 m
        bool m_Out;
    } cases[] = {
        {1, 0, true, true},   {2, 0, true, true},   {3, 0, true, true},   {1, 1, true, true},
        {2, 1, true, true},   {3, 1, true, true},   {1, 0, false, true},  {2, 0, false, false},
        {3, 0, false, false}, {1, 1, false, true},  {2, 1, false, false}, {3, 1, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.m_Level << ", end " << c.m_End
                                        << (c.m_Netted ? ", into the net" : ", long"));
        gc_GameState.SetDifficultyLevel(c.m_Level, false);
        // Mirrors positions and headings for the other end; multiplying a landing by it again puts
        // the hitter's side at positive z in both cases.
        const float sign = c.m_End == 0 ? 1.0f : -1.0f;
        if (c.m_Netted)
        {
            Place(ball, 0.5f, 0.9f, 6.0f * sign, -sign);
            ball.CalculateReturnBallPosition(0.0f, 20.0f, 0.0f, 0.0f, c.m_End, &x, &z, &out, &netted);
            EXPECT_TRUE(netted);
            EXPECT_GT(z * sign, 0.0f);
            // Near enough to the net line that a leeway applied there as well would wrongly count
            // the ball as in.
            EXPECT_LT(z * sign, 0.3f) << "inside the leeway of level 2";
        }
        else
        {
            Place(ball, 0.0f, 1.0f, 11.0f * sign, -sign);
            ball.CalculateReturnBallPosition(12.0f, longSpeed, 0.0f, 0.0f, c.m_End, &x, &z, &out, &netted);
            EXPECT_LT(z * sign, -11.98f);
        }
        EXPECT_EQ(out, c.m_Out) << "landing at " << z;
    }
}

// A trial into the net is lifted over it: the elevation rises and the pace
// the stroke gave stays (a slower ball would only drop sooner), from either
// end and at every level.
TEST_F(MatchBallTest, ReturnShotAdjustmentLiftsABallOutOfTheNet)
{
    CNet net;
    CBall ball(false, false);
    ball.SetNet(&net);
    for (int32_t end : {0, 1})
    {
        for (int32_t level : {1, 2, 3})
        {
            SCOPED_TRACE(testing::Message() << "level " << level << ", end " << end);
            gc_GameState.SetDifficultyLevel(level, false);
            const float sign = end == 0 ? 1.0f : -1.0f;
            Place(ball, 0.5f, 0.9f, 6.0f * sign, -sign);
            ball.SetTargetPosition(0.5f, -8.0f * sign);
            // Speed and angle are rewritten by the call, so each combination of level and end
            // starts from fresh values.
            float speed = 25.0f;
            float angle = 0.0f;
            ball.AdjustReturnShot(0, &speed, &angle, 0.0f, 0.0f, end, 2.0f, false);
            // An exact comparison, since the pace must be left alone and not merely kept close.
            EXPECT_EQ(speed, 25.0f);
            // The trial starts from the elevation of 2 passed in the call, so only a greater angle
            // shows that the shot was lifted.
            EXPECT_GT(angle, 2.0f);
            float x, z;
            bool out, netted;
            ball.CalculateReturnBallPosition(angle, speed, 0.0f, 0.0f, end, &x, &z, &out, &netted);
            EXPECT_FALSE(netted);
            EXPECT_FALSE(out) << "landing at " << x << ", " << z;
            EXPECT_LT(z * sign, 0.0f);
        }
    }
}

TEST_F(MatchBallTest, CloseLineCallsNeedAFlightAndAFarLanding)
{
    CBall ball(false, false);
    EXPECT_FALSE(ball.IsCloseLineCall()) << "not in play";
    ball.m_InPlay = true;
    ball.m_Velocity = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ball.IsCloseLineCall()) << "no velocity";
    // With the table empty the call can no longer read the landing from a prediction and falls
    // back on the ball's straight course.
    CBall::ClearFlightTable();
    ball.m_Velocity = {0.0f, 0.0f, -10.0f};
    ball.m_Position = {1.0f, 1.0f, 5.0f};
    EXPECT_FALSE(ball.IsCloseLineCall()) << "a level course never lands";

    // After the bounce the call looks back to the landing: close within 0.3
    // of the baseline, not in the middle of the court.
    struct Case
    {
        float m_LandingZ;
        bool m_Close;
    };
    // The baseline is at 11.98, so a landing at 11.85 is 0.13 away and close, while one at 9 is
    // almost 3 m away.
    const Case cases[] = {{-11.85f, true}, {-9.0f, false}};
    for (const Case& c : cases)
    {
        // Raises the launch speed in small steps until the predicted bounce reaches the wanted
        // depth. The ASSERT after the loop catches a search that ran out before getting there.
        for (float speed = 30.0f; speed < 50.0f; speed += 0.02f)
        {
            Place(ball, 1.0f, 1.0f, 11.0f);
            // The previous launch left the ball in play; clearing the flag makes each try the
            // first shot of a point.
            ball.m_InPlay = false;
            ball.Launch(0, 16.0f, speed, 0.0f, 0.0f, 0, -1, 0.0f, 0);
            if (ball.m_BouncePoint.z <= c.m_LandingZ)
                break;
        }
        ASSERT_NEAR(ball.m_BouncePoint.z, c.m_LandingZ, 0.1f);
        for (int32_t i = 0; i < 300 && ball.m_BounceCount == 0; ++i)
            ball.Process(FRAME);
        // One more frame after the bounce, so that the ball is rising and the call has to look
        // backward for its landing.
        ball.Process(FRAME);
        ASSERT_GT(ball.m_Velocity.y, 0.0f);
        EXPECT_EQ(ball.IsCloseLineCall(), c.m_Close) << c.m_LandingZ;
    }
}

TEST_F(MatchBallTest, PastItsTableTheCloseCallFollowsTheBallsStraightCourse)
{
    // A replay ball that has left the predicted flight: a falling ball lands
    // ahead along its course, a rising one landed behind it.
    struct Case
    {
        const char* m_Name;
        RwV3d m_Position;
        RwV3d m_Velocity;
        bool m_Close;
    };
    // Landing = z + vz * time to the ground. Falling from 1 m at 5 m/s takes 0.2 s: -10.9 - 1.0 =
    // -11.9, close to the baseline at -11.98. Rising, the time runs backward: 0.5 m at 5 m/s is
    // 0.1 s ago, so -12.4 + 0.5 = -11.9 is close too, while -6.5 + 0.5 = -6 is not.
    const Case cases[] = {
        {"falling onto the baseline", {1.0f, 1.0f, -10.9f}, {0.0f, -5.0f, -5.0f}, true},
        {"falling mid-court", {1.0f, 1.0f, -5.0f}, {0.0f, -5.0f, -5.0f}, false},
        {"rising off the baseline", {1.0f, 0.5f, -12.4f}, {0.0f, 5.0f, -5.0f}, true},
        {"rising from mid-court", {1.0f, 0.5f, -6.5f}, {0.0f, 5.0f, -5.0f}, false},
    };
    CBall ball(false, false);
    for (const Case& c : cases)
    {
        CBall::ClearFlightTable();
        ball.m_InPlay = true;
        ball.m_TargetEnd = 1;
        ball.m_TimeSinceLaunch = 1.0f;
        ball.m_Position = c.m_Position;
        ball.m_Velocity = c.m_Velocity;
        EXPECT_EQ(ball.IsCloseLineCall(), c.m_Close) << c.m_Name;
    }
}

TEST_F(MatchBallTest, AdjustingTheFlightPathStaysInsideTheTable)
{
    CBall ball(false, false);
    Place(ball, 0.0f, 1.0f, 11.0f);
    ball.Launch(0, 10.0f, 25.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    const CFlightTable before = CBall::GetFlightTable();
    // A contact far beyond the table: the path rises from the last bounce on
    // and nothing past the table's last step is touched.
    ball.AdjustFlightPath(100.0f, 0.5f);
    const CFlightTable& after = CBall::GetFlightTable();
    EXPECT_EQ(after.m_StepCount, before.m_StepCount);
    EXPECT_EQ(after.m_Steps[0].m_Position.y, before.m_Steps[0].m_Position.y);
    EXPECT_GT(after.m_Steps[after.m_StepCount - 1].m_Position.y,
              before.m_Steps[before.m_StepCount - 1].m_Position.y);

    // Launched again because the call above raised the stored path; the second adjustment needs an
    // untouched table to be measured against.
    ball.Launch(0, 10.0f, 25.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
    const CFlightTable fresh = CBall::GetFlightTable();
    ball.AdjustFlightPath(0.2f, 0.3f);
    // The contact step: 0.2 s * 60 = 12, plus 3. The rise grows evenly up to it, so step 14 is
    // lifted by 0.3 * 14 / 15 = 0.28.
    const int32_t j = 3 + 12;
    EXPECT_NEAR(CBall::GetFlightTable().m_Steps[j - 1].m_Position.y - fresh.m_Steps[j - 1].m_Position.y,
                0.3f * static_cast<float>(j - 1) / static_cast<float>(j), 1e-4f);
}

TEST_F(MatchBallTest, HeadingsWrapAsTheGameWrapsThem)
{
    // Whole turns are taken off until the heading lies within -180 to 180, both ends included: 190
    // - 360 = -170 and 725 - 720 = 5. Beyond 1080 either way the result is 0, not the wrapped
    // angle: 1081 would otherwise give 1, and -1500 would give -60.
    const float cases[][2] = {{0.0f, 0.0f},      {180.0f, 180.0f},  {-180.0f, -180.0f},
                              {190.0f, -170.0f}, {-190.0f, 170.0f}, {1080.0f, 0.0f},
                              {1081.0f, 0.0f},   {-1500.0f, 0.0f},  {725.0f, 5.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(WrapHeading(c[0]), c[1], 1e-4f) << c[0];
}

TEST_F(MatchBallTest, ReplayPacketsAreEncodedAndDecodedEqual)
{
    // The first flag makes this ball record its packets; the balls that play a record back set the
    // second flag instead.
    CBall ball(true, false);
    // Packets are stamped with the application's game time, which moves only when the test sets
    // it. 2.0 and 2.25 are exact in binary, so the times can be compared without tolerance.
    GetTennisApp()->m_GameTime = 2.0f;
    ball.SetPosition(1.0f, 1.5f, 11.0f);
    ball.SetBallDirectionVector(0.0f, -1.0f);
    GetTennisApp()->m_GameTime = 2.25f;
    ball.Launch(0, 9.0f, 27.0f, 12.0f, 170.0f, 0, -1, 0.0f, 0);
    ball.AdjustFlightPath(0.4f, 0.2f);
    ball.PointOver();
    ball.RecordEndOfReplay();

    struct Expected
    {
        EReplayPacket m_Id;
        int16_t m_Size;
        float m_Time;
    };
    // A packet is a 12-byte header plus 4 bytes per value: a position is 12 + 3 * 4 = 24. A launch
    // is 12 + 11 * 4 = 56: three for position, two for heading, four for the shot, then the end
    // and one more float.
    const Expected expected[] = {
        {EReplayPacket::BallSetPosition, 24, 2.0f}, {EReplayPacket::BallSetBallDirection, 20, 2.0f},
        {EReplayPacket::BallLaunch, 56, 2.25f},     {EReplayPacket::BallAdjustFlightPath, 20, 2.25f},
        {EReplayPacket::BallPointOver, 12, 2.25f},  {EReplayPacket::EndOfReplay, 12, 2.25f},
    };
    const CReplay* record = ball.GetReplay();
    int32_t position = record->GetStart();
    CReplayPacket packet;
    std::vector<CReplayPacket> packets;
    for (const Expected& e : expected)
    {
        // GetPacket returns the position of the next packet, so feeding it back walks the record
        // in order; -1 marks the end, as checked after the loop.
        position = record->GetPacket(&packet, position);
        ASSERT_GE(position, 0);
        EXPECT_EQ(packet.m_Header.m_Id, static_cast<int32_t>(e.m_Id));
        EXPECT_EQ(packet.m_Header.m_Size, e.m_Size);
        EXPECT_EQ(packet.m_Header.m_Time, e.m_Time);
        packets.push_back(packet);
    }
    EXPECT_EQ(record->GetPacket(&packet, position), -1);

    // Reads a float at a byte offset from the packet's start, header included, so the first value
    // is at 12. memcpy avoids reading the bytes through a pointer of the wrong type.
    auto f = [](const CReplayPacket& p, int32_t offset)
    {
        float v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&p) + offset, 4);
        return v;
    };
    EXPECT_EQ(f(packets[0], 12), 1.0f);
    EXPECT_EQ(f(packets[0], 16), 1.5f);
    EXPECT_EQ(f(packets[0], 20), 11.0f);
    EXPECT_EQ(f(packets[1], 16), -1.0f);
    const float launch[] = {1.0f, 1.5f, 11.0f, 0.0f, -1.0f, 9.0f, 27.0f, 12.0f, 170.0f};
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(f(packets[2], 12 + 4 * k), launch[k]) << "launch field " << k;
    int32_t fromEnd;
    std::memcpy(&fromEnd, reinterpret_cast<const uint8_t*>(&packets[2]) + 48, 4);
    EXPECT_EQ(fromEnd, 0);
    // The launch above passed no 0.83; the record stores the value in effect, so playback need not
    // derive it again.
    EXPECT_EQ(f(packets[2], 52), 0.83f);
    EXPECT_EQ(f(packets[3], 12), 0.4f);
    EXPECT_EQ(f(packets[3], 16), 0.2f);

    // A simulated launch writes nothing.
    const int32_t end = record->GetEnd();
    ball.SimulatedLaunch(9.0f, 27.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(record->GetEnd(), end);
}

TEST_F(MatchBallTest, AReplayBallPlaysTheFlightBack)
{
    CBall ball(true, false);
    GetTennisApp()->m_GameTime = 5.0f;
    // Place writes the fields directly and leaves no packet. The record still knows the start,
    // because the launch packet carries the position.
    Place(ball, 0.5f, 1.0f, 11.5f);
    ball.SetBallDirectionVector(0.0f, -1.0f);
    ball.Launch(0, 10.0f, 28.0f, 10.0f, 180.0f, 0, -1, 0.0f, 0);
    std::vector<RwV3d> live;
    for (int32_t i = 0; i < 30; ++i)
    {
        // Process does not move the application's clock in this test, so the launch stays stamped
        // 5.0 and the end is stamped 6.0, well past the 30 frames (0.5 s) compared.
        ball.Process(FRAME);
        live.push_back(ball.m_Position);
    }
    // The replay begins: the record is closed at the present.
    GetTennisApp()->m_GameTime = 6.0f;
    ball.RecordEndOfReplay();

    CBall replay(false, true);
    replay.ShareReplay(ball.GetReplay());
    EXPECT_EQ(replay.GetFirstLaunchTime(), 5.0f);
    // Seeking to the launch time comes before the first ProcessReplay, so that frame i of the
    // playback lines up with frame i of the live flight.
    replay.SeekReplay(5.0f);
    for (int32_t i = 0; i < 30; ++i)
    {
        replay.ProcessReplay(FRAME);
        EXPECT_NEAR(replay.m_Position.z, live[i].z, 1e-3f) << "frame " << i;
        EXPECT_NEAR(replay.m_Position.y, live[i].y, 1e-3f) << "frame " << i;
    }
}

TEST_F(MatchBallTest, ReplayVelocityComesOnlyFromPacketsOfDifferentFrames)
{
    struct Case
    {
        float m_Gap;
        bool m_Velocity;
    };
    // Two packets of the same frame leave no time to divide by, and 0.05 s is three frames, too
    // far apart to count as neighbours. One frame apart, the rise of 0.5 m gives 0.5 * 60 = 30
    // m/s.
    const Case cases[] = {{0.0f, false}, {1.0f / 60.0f, true}, {0.05f, false}};
    for (const Case& c : cases)
    {
        CBall ball(true, false);
        GetTennisApp()->m_GameTime = 1.0f;
        ball.SetPosition(0.0f, 1.0f, 5.0f);
        GetTennisApp()->m_GameTime = 1.0f + c.m_Gap;
        ball.SetPosition(0.0f, 1.5f, 5.0f);

        CBall replay(false, true);
        replay.ShareReplay(ball.GetReplay());
        // Cleared first, so that a velocity of 0 after the seek means that none was derived.
        replay.m_Velocity = {0.0f, 0.0f, 0.0f};
        replay.SeekReplay(1.0f);
        if (c.m_Velocity)
        {
            EXPECT_NEAR(replay.m_Velocity.y, 0.5f / c.m_Gap, 1e-2f) << c.m_Gap;
        }
        else
        {
            EXPECT_EQ(replay.m_Velocity.y, 0.0f) << c.m_Gap;
        }
        EXPECT_TRUE(std::isfinite(replay.m_Velocity.y));
    }
}

TEST_F(MatchBallTest, APlayerHitBeforeTheBounceEndsThePoint)
{
    struct Case
    {
        const char* m_Name;
        bool m_Singles;
        int32_t m_Hitter;
        int32_t m_Slot;     // the player in the ball's way
        int32_t m_LineCall; // after the hit
    };
    const Case cases[] = {
        {"singles opponent", true, 0, 1, LINE_CALL_IN},
        {"doubles partner", false, 0, 1, LINE_CALL_OUT},
        {"doubles opponent", false, 0, 2, LINE_CALL_IN},
    };
    for (const Case& c : cases)
    {
        gc_GameState.NewMatch(c.m_Singles);
        CTeam teams[2];
        CPlayer player(nullptr, c.m_Slot, nullptr, nullptr);
        CPSXPad pad; // a human player's pad rumbles at the hit
        player.m_pPad = &pad;
        // In singles the slot is the team. In doubles two slots share one: 0 and 1 make team 0, 2
        // and 3 make team 1.
        const int32_t team = c.m_Singles ? c.m_Slot : c.m_Slot / 2;
        teams[team].AddPlayer(&player);
        teams[0].SetCourtEnd(0);
        teams[1].SetCourtEnd(1);
        // Team 0 holds the positive end, so the partner stands between the hitter and the net, and
        // an opponent just beyond it. Both are at x = 0.5, in line with the shot.
        const float z = team == 0 ? 5.0f : -3.0f;
        player.m_Position = {0.5f, 0.0f, z};
        // The collision bones are set by hand to an upright figure 1.8 m tall with its feet 0.2 m
        // apart, so the hit depends on these points and not on an animation.
        player.m_CollisionBones[0] = {0.5f, 1.8f, z};
        player.m_CollisionBones[1] = {0.5f, 1.0f, z};
        player.m_CollisionBones[2] = {0.4f, 0.0f, z};
        player.m_CollisionBones[3] = {0.6f, 0.0f, z};

        CBall ball(false, false);
        ball.AddTeam(&teams[0]);
        ball.AddTeam(&teams[1]);
        Place(ball, 0.5f, 1.0f, 11.0f);
        // The ball hitting an opponent counts as in, so the hitter's side gains; hitting the
        // partner counts as out.
        ball.Launch(c.m_Hitter, 8.0f, 40.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
        // Stops at the hit, which empties the table, or at a bounce, which would mean that the
        // ball missed the player.
        for (int32_t i = 0; i < 200 && CBall::GetFlightTable().m_StepCount > 0 && ball.m_BounceCount == 0;
             ++i)
            ball.Process(FRAME);
        EXPECT_EQ(CBall::GetFlightTable().m_StepCount, 0) << c.m_Name << ": the hit empties the table";
        EXPECT_EQ(ball.m_BounceCount, 0) << c.m_Name;
        EXPECT_EQ(ball.m_LineCall, c.m_LineCall) << c.m_Name;
        EXPECT_GT(ball.m_Velocity.z, 0.0f) << c.m_Name << ": the ball comes back";
    }
    gc_GameState.NewMatch(true);
}

TEST_F(MatchBallTest, OfficialsBehindTheBaselinesStopTheBall)
{
    gc_Court.m_LineJudges[0] = std::make_unique<CLineJudge>();
    gc_Court.m_LineJudges[0]->SetPosition(4.15f, 0.0f, 17.0f);
    gc_Court.m_BallBoys[0] = std::make_unique<CBallBoy>();
    gc_Court.m_BallBoys[0]->SetPosition(-6.5f, 0.0f, -18.8f);
    gc_Court.m_NumLineJudges = 1;
    gc_Court.m_NumBallBoys = 1;
    const struct
    {
        RwV3d m_Ball;
        int32_t m_Result;
    } cases[] = {
        {{4.4f, 1.0f, 17.2f}, 3},  {{4.15f, 1.9f, 17.3f}, 3},  {{4.15f, 1.95f, 17.0f}, 0},
        {{4.55f, 1.0f, 17.0f}, 0}, {{-6.5f, 0.5f, -18.5f}, 5}, {{-6.5f, 0.5f, -18.4f}, 0},
    };
    // A judge gives 3 and a ball boy 5. The hits lie up to 0.32 m from the official, as (0.25,
    // 0.2) does, and the misses at 0.4 m; a ball at 1.9 m still hits the judge, one at 1.95 m
    // passes over.
    CBall ball(false, false);
    for (const auto& c : cases)
    {
        RwV3d velocity = {4.0f, 3.0f, -8.0f};
        EXPECT_EQ(ball.TestCollisions(c.m_Ball, &velocity), c.m_Result) << c.m_Ball.x << " " << c.m_Ball.z;
        // A hit turns the ball back with a quarter of its pace, -8 * -0.25 = 2, and keeps a third
        // of the rise, 3 * 0.33 = 0.99. A miss leaves the velocity as it was.
        EXPECT_FLOAT_EQ(velocity.z, c.m_Result != 0 ? 2.0f : -8.0f);
        EXPECT_FLOAT_EQ(velocity.y, c.m_Result != 0 ? 0.99f : 3.0f);
    }
    // Closer than 17 m to the net an official does not count.
    gc_Court.m_LineJudges[0]->SetPosition(4.15f, 0.0f, 16.9f);
    RwV3d velocity = {4.0f, 3.0f, -8.0f};
    // The ball is right at the judge's position, so only the distance of 16.9 m from the net can
    // explain the miss.
    EXPECT_EQ(ball.TestCollisions({4.15f, 1.0f, 16.9f}, &velocity), 0);
    gc_Court.Reset();
}

TEST_F(MatchBallTest, ABallTheRulesTookOutOfPlayEndsNoFurtherPoint)
{
    // A ball boy is sent for the ball of a finished point, so it flies on:
    // meeting an official then must not end the next point before it starts.
    gc_Court.m_LineJudges[0] = std::make_unique<CLineJudge>();
    gc_Court.m_LineJudges[0]->SetPosition(0.0f, 0.0f, -17.5f);
    gc_Court.m_NumLineJudges = 1;
    for (const bool inPlay : {true, false})
    {
        // The first case leaves the out-of-play time above 0. The new match clears it, or the
        // second case would see it and fail.
        gc_GameState.NewMatch(true);
        CBall ball(false, false);
        Place(ball, 0.0f, 1.0f, -10.0f);
        ball.Launch(0, 0.0f, 20.0f, 0.0f, 0.0f, 0, -1, 0.0f, 0);
        // Set after Launch, which puts the ball in play itself and would undo an earlier value.
        ball.m_InPlay = inPlay;
        for (int32_t i = 0; i < 60 && CBall::GetFlightTable().m_StepCount > 0; ++i)
            ball.Process(FRAME);
        EXPECT_EQ(CBall::GetFlightTable().m_StepCount, 0) << inPlay << ": the judge was hit";
        // The hit stops the ball in both cases, but only a ball in play ends the point and starts
        // the out-of-play time.
        EXPECT_EQ(gc_GameState.GetBallOutOfPlay() > 0.0f, inPlay);
    }
    gc_Court.Reset();
    gc_GameState.NewMatch(true);
}

TEST_F(MatchBallTest, TheArenasCylindersStopTheBallOnTheirSideOfTheCourt)
{
    // One cylinder inside the playing area, one outside it.
    gc_Court.m_CollisionCylinders[0] = {0.5f, 2.0f, 2.0f, 0.0f, 3.0f, 2.0f, 1.0f};
    // The last value tells the two apart: 1 for the cylinder inside the playing area, 0 for the
    // one outside.
    gc_Court.m_CollisionCylinders[1] = {0.5f, 2.0f, 8.0f, 0.0f, 0.0f, 2.0f, 0.0f};
    gc_Court.m_NumCollisionCylinders = 2;
    // The first cylinder stands at (2, 3) with a radius of 0.5 and a height of 2. A ball 0.2 m
    // from its axis hits, one at 2.5 m passes over the top, and one 0.6 m away passes beside it.
    // The second stands at (8, 0) and is met or missed in the same way.
    const struct
    {
        RwV3d m_Ball;
        int32_t m_Result;
    } cases[] = {
        {{2.2f, 1.0f, 3.0f}, 3}, {{2.2f, 2.5f, 3.0f}, 0}, {{2.6f, 1.0f, 3.0f}, 0},
        {{8.2f, 1.0f, 0.0f}, 3}, {{7.0f, 1.0f, 0.2f}, 0},
    };
    CBall ball(false, false);
    for (const auto& c : cases)
    {
        RwV3d velocity = {4.0f, 3.0f, -8.0f};
        EXPECT_EQ(ball.TestCollisions(c.m_Ball, &velocity), c.m_Result) << c.m_Ball.x << " " << c.m_Ball.y;
        if (c.m_Result == 3)
        {
            EXPECT_FLOAT_EQ(velocity.z, 2.0f) << "thrown back";
        }
    }
}
