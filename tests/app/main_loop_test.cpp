#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "controls/input_devices.h"
#include "app/rw_skel.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

namespace
{
// A window event that arrives at a moment of the fake clock (seconds from
// the start).
struct CStep
{
    double m_At = 0.0;
    CWindowEvent m_Event;
};

CStep At(double seconds, EWindowEvent type, int32_t a = 0, int32_t b = 0)
{
    return {seconds, {type, a, b}};
}

// Feeds the loop a script on a fake clock. A wait lets time pass until the
// next event or the end of the wait, whichever comes first; a poll takes an
// event that is due and lets no time pass. Every wait asked for is recorded.
// Once the script is over, a wait for ever, or any call after a minute of
// script time or after 100000 calls, closes the window, so a loop that
// should have ended, or that spins, stops anyway.
class CScriptedEvents : public CWindowEventSource
{
public:
    CScriptedEvents(os::FakeClock& clock, std::vector<CStep> steps)
        : m_Clock(clock), m_Steps(steps.begin(), steps.end())
    {
    }

    bool TakeEvent(int32_t waitMilliseconds, CWindowEvent* event) override
    {
        ++m_Takes;
        if (waitMilliseconds != 0)
            m_Waits.push_back(waitMilliseconds);
        const uint64_t now = m_Clock.Counter();
        const bool forEver = waitMilliseconds == WAIT_FOR_EVER;
        const uint64_t until = forEver ? UINT64_MAX : now + uint64_t(waitMilliseconds) * 1000;
        if (now >= kScriptEnd || m_Takes > kMostTakes || (m_Steps.empty() && forEver))
        {
            ++m_ScriptEnds;
            *event = {EWindowEvent::Close, 0, 0};
            return true;
        }
        if (!m_Steps.empty() && Micros(m_Steps.front().m_At) <= until)
        {
            m_Clock.WaitUntil(Micros(m_Steps.front().m_At));
            *event = m_Steps.front().m_Event;
            m_Steps.pop_front();
            return true;
        }
        m_Clock.WaitUntil(until);
        return false;
    }
    void DestroyWindow() override { ++m_WindowsDestroyed; }

    int m_ScriptEnds = 0;
    int m_WindowsDestroyed = 0;
    int m_Takes = 0;
    std::vector<int32_t> m_Waits; // milliseconds, WAIT_FOR_EVER for ever

private:
    static constexpr uint64_t kScriptEnd = 60000000; // a minute of fake time
    static constexpr int kMostTakes = 100000;        // a loop that spins ends too
    static uint64_t Micros(double seconds) { return static_cast<uint64_t>(seconds * 1e6 + 0.5); }

    os::FakeClock& m_Clock;
    std::deque<CStep> m_Steps;
};

// Records every frame's step and every resize; each frame takes its work
// time on the fake clock; can quit at a frame.
class CRecordingApp : public RwSkel
{
public:
    explicit CRecordingApp(os::FakeClock& clock) : RwSkel(640, 448), m_Clock(clock) {}
    bool Update(float seconds) override
    {
        m_Steps.push_back(seconds);
        m_StartedAt.push_back(m_Clock.Counter());
        const size_t frame = m_Steps.size() - 1;
        m_Clock.Advance(frame < m_Work.size() ? m_Work[frame] : m_DefaultWork);
        if (static_cast<int>(m_Steps.size()) == m_QuitAtFrame)
            m_Loop->PostQuitMessage(0);
        return true;
    }
    bool Resize(const RwRect* rect) override
    {
        m_Resizes.push_back(rect ? rect->w * 10000 + rect->h : -1);
        return true;
    }
    std::vector<float> m_Steps;
    std::vector<uint64_t> m_StartedAt; // fake clock microseconds
    std::vector<int> m_Resizes;
    std::vector<double> m_Work; // seconds each frame takes, by frame
    double m_DefaultWork = 0.0;
    int m_QuitAtFrame = -1;
    CMainLoop* m_Loop = nullptr;

private:
    os::FakeClock& m_Clock;
};

class AppMainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        os::SetClock(&m_Clock);
        m_App.m_Loop = &m_Loop;
    }
    void TearDown() override
    {
        os::SetClock(nullptr);
        SetInputWindowActive(true);
    }

    int32_t Run(std::vector<CStep> steps, bool active = true)
    {
        m_Events = std::make_unique<CScriptedEvents>(m_Clock, std::move(steps));
        m_Loop.StartClock();
        m_Loop.SetWindowActive(active);
        return m_Loop.Run(*m_Events, m_App);
    }

    os::FakeClock m_Clock;
    CMainLoop m_Loop;
    CRecordingApp m_App{m_Clock};
    std::unique_ptr<CScriptedEvents> m_Events;
};
} // namespace

TEST_F(AppMainLoopTest, NoFrameBeforeASixtiethOfASecond)
{
    Run({At(0.016, EWindowEvent::Close)});
    EXPECT_TRUE(m_App.m_Steps.empty());
    EXPECT_EQ(m_Loop.GetFrameCounter(), 0u);
    EXPECT_EQ(m_Events->m_WindowsDestroyed, 1);
    EXPECT_EQ(m_Events->m_ScriptEnds, 0);
}

TEST_F(AppMainLoopTest, EachFrameGetsTheWholeGatheredTime)
{
    // The first frame takes 50 ms: the second is due at once and gets all of
    // it; the third waits for its sixtieth again.
    m_App.m_Work = {0.05, 0.005, 0.005};
    m_App.m_QuitAtFrame = 3;
    Run({});
    ASSERT_EQ(m_App.m_Steps.size(), 3u);
    EXPECT_NEAR(m_App.m_Steps[0], FRAME_STEP, 2e-6);
    EXPECT_GE(m_App.m_Steps[0], FRAME_STEP);
    EXPECT_NEAR(m_App.m_Steps[1], 0.05f, 1e-6);
    EXPECT_NEAR(m_App.m_Steps[2], FRAME_STEP, 2e-6);
    EXPECT_EQ(m_Loop.GetFrameCounter(), 3u);
}

TEST_F(AppMainLoopTest, WaitsForTheRestOfEachFrameAndNeverSpins)
{
    // Frames that take 5 ms: of the 11.67 ms left after each, the loop waits
    // for events for 10 and sleeps the last 1.67 on the clock.
    m_App.m_DefaultWork = 0.005;
    m_App.m_QuitAtFrame = 60;
    Run({});
    ASSERT_EQ(m_App.m_Steps.size(), 60u);
    ASSERT_EQ(m_Events->m_Waits.size(), 60u);
    EXPECT_EQ(m_Events->m_Waits[0], 15); // before the first frame: a whole sixtieth
    for (size_t i = 1; i < m_Events->m_Waits.size(); ++i)
        EXPECT_EQ(m_Events->m_Waits[i], 10) << i;
    // Each frame: a poll, the wait, a poll, the sleep, a poll; nothing
    // more.
    EXPECT_EQ(m_Events->m_Takes, 4 * 60);
    // The cadence stays one frame per sixtieth of a second.
    for (size_t i = 1; i < m_App.m_StartedAt.size(); ++i)
        EXPECT_NEAR(double(m_App.m_StartedAt[i] - m_App.m_StartedAt[i - 1]), 1e6 / 60.0, 1.0) << i;
    EXPECT_EQ(m_Events->m_ScriptEnds, 0);
}

TEST_F(AppMainLoopTest, EventsAreTakenBeforeTimeIsMeasured)
{
    // Two events come during the first wait; the frame still comes at its
    // sixtieth with the whole time.
    m_App.m_QuitAtFrame = 1;
    Run({At(0.005, EWindowEvent::None), At(0.005, EWindowEvent::None)});
    ASSERT_EQ(m_App.m_Steps.size(), 1u);
    EXPECT_NEAR(m_App.m_Steps[0], FRAME_STEP, 2e-6);
    EXPECT_EQ(m_Events->m_Waits.front(), 15);
}

TEST_F(AppMainLoopTest, NothingRunsWhileInactive)
{
    // Inactive: the loop blocks on events, and the time of the wait counts
    // only from the last idle pass on reactivation.
    Run({At(0.005, EWindowEvent::Activate, 0), At(2.0, EWindowEvent::Activate, 1),
         At(2.01, EWindowEvent::Close)});
    ASSERT_EQ(m_App.m_Steps.size(), 1u);
    EXPECT_NEAR(m_App.m_Steps[0], 2.0f, 1e-5);
    EXPECT_TRUE(m_Loop.IsWindowActive());
    EXPECT_NE(std::find(m_Events->m_Waits.begin(), m_Events->m_Waits.end(), WAIT_FOR_EVER),
              m_Events->m_Waits.end());

    m_App.m_Steps.clear();
    CMainLoop inactive;
    m_Events = std::make_unique<CScriptedEvents>(m_Clock, std::vector<CStep>{At(3.0, EWindowEvent::Close)});
    inactive.StartClock();
    inactive.Run(*m_Events, m_App);
    EXPECT_TRUE(m_App.m_Steps.empty());
    EXPECT_EQ(inactive.GetFrameCounter(), 0u);
    EXPECT_EQ(m_Events->m_Waits, std::vector<int32_t>{WAIT_FOR_EVER});
}

TEST_F(AppMainLoopTest, AQuitPostedByTheFrameEndsTheLoop)
{
    m_App.m_QuitAtFrame = 2;
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(m_App.m_Steps.size(), 2u);
    EXPECT_EQ(m_Events->m_ScriptEnds, 0);
    EXPECT_EQ(m_Events->m_WindowsDestroyed, 0);
}

TEST_F(AppMainLoopTest, SizeChangesReachTheAppOnlyWhileTheEngineIsReady)
{
    m_Loop.SetEngineReady(false);
    Run({At(0.0, EWindowEvent::Size, 800, 600), At(0.0, EWindowEvent::Close)});
    EXPECT_TRUE(m_App.m_Resizes.empty());

    CMainLoop ready;
    ready.SetEngineReady(true);
    ready.SetWindowActive(true);
    m_Events = std::make_unique<CScriptedEvents>(
        m_Clock, std::vector<CStep>{At(0.0, EWindowEvent::Size, 800, 600), At(0.0, EWindowEvent::Close)});
    ready.Run(*m_Events, m_App);
    EXPECT_EQ(m_App.m_Resizes, std::vector<int>{8000600});
}
