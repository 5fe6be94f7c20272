#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "controls/input_devices.h"
#include "app/rw_skel.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

namespace
{
// One step of a script: time passing or a window event.
struct CStep
{
    double m_Seconds = 0.0; // with no event: time passes
    CWindowEvent m_Event;
};

CStep Wait(double seconds)
{
    return {seconds, {}};
}
CStep Event(EWindowEvent type, int32_t a = 0, int32_t b = 0)
{
    return {0.0, {type, a, b}};
}

// Feeds the loop a script on a fake clock. A poll finds the next event if
// the script holds one now, else lets the next stretch of time pass; a
// blocking wait lets time pass until the next event. An empty script
// closes the window, so a loop that should have ended stops anyway.
class CScriptedEvents : public CWindowEventSource
{
public:
    CScriptedEvents(os::FakeClock& clock, std::vector<CStep> steps)
        : m_Clock(clock), m_Steps(steps.begin(), steps.end())
    {
    }

    bool TakeEvent(bool wait, CWindowEvent* event) override
    {
        while (!m_Steps.empty() && m_Steps.front().m_Event.m_Type == EWindowEvent::None)
        {
            m_Clock.Advance(m_Steps.front().m_Seconds);
            m_Steps.pop_front();
            if (!wait)
                return false;
        }
        if (m_Steps.empty())
        {
            ++m_ScriptEnds;
            *event = {EWindowEvent::Close, 0, 0};
            return true;
        }
        *event = m_Steps.front().m_Event;
        m_Steps.pop_front();
        return true;
    }
    void DestroyWindow() override { ++m_WindowsDestroyed; }

    int m_ScriptEnds = 0;
    int m_WindowsDestroyed = 0;

private:
    os::FakeClock& m_Clock;
    std::deque<CStep> m_Steps;
};

// Records every frame's step and every resize; can quit at a frame.
class CRecordingApp : public RwSkel
{
public:
    CRecordingApp() : RwSkel(640, 448) {}
    bool Update(float seconds) override
    {
        m_Steps.push_back(seconds);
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
    std::vector<int> m_Resizes;
    int m_QuitAtFrame = -1;
    CMainLoop* m_Loop = nullptr;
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
    CRecordingApp m_App;
    std::unique_ptr<CScriptedEvents> m_Events;
};
} // namespace

TEST_F(AppMainLoopTest, NoFrameBeforeASixtiethOfASecond)
{
    Run({Wait(0.010), Wait(0.006), Event(EWindowEvent::Close)});
    EXPECT_TRUE(m_App.m_Steps.empty());
    EXPECT_EQ(m_Loop.GetFrameCounter(), 0u);
    EXPECT_EQ(m_Events->m_WindowsDestroyed, 1);
    EXPECT_EQ(m_Events->m_ScriptEnds, 0);
}

TEST_F(AppMainLoopTest, EachFrameGetsTheWholeGatheredTime)
{
    Run({Wait(0.010), Wait(0.007), Wait(0.05), Wait(0.0166), Wait(0.0001), Event(EWindowEvent::Close)});
    ASSERT_EQ(m_App.m_Steps.size(), 3u);
    EXPECT_NEAR(m_App.m_Steps[0], 0.017f, 1e-6);
    EXPECT_NEAR(m_App.m_Steps[1], 0.05f, 1e-6);
    EXPECT_NEAR(m_App.m_Steps[2], 0.0167f, 1e-6);
    EXPECT_EQ(m_Loop.GetFrameCounter(), 3u);
}

TEST_F(AppMainLoopTest, EventsAreTakenBeforeTimeIsMeasured)
{
    Run({Wait(0.02), Event(EWindowEvent::None), Event(EWindowEvent::None), Wait(0.001),
         Event(EWindowEvent::Close)});
    ASSERT_EQ(m_App.m_Steps.size(), 1u);
    EXPECT_NEAR(m_App.m_Steps[0], 0.02f, 1e-6);
}

TEST_F(AppMainLoopTest, NothingRunsWhileInactive)
{
    // Inactive: the loop blocks on events, and the time of the wait counts
    // only from the last idle pass on reactivation.
    Run({Wait(0.5), Event(EWindowEvent::Activate, 0), Wait(2.0), Event(EWindowEvent::Activate, 1),
         Wait(0.001), Event(EWindowEvent::Close)});
    ASSERT_EQ(m_App.m_Steps.size(), 2u);
    EXPECT_NEAR(m_App.m_Steps[0], 0.5f, 1e-6);
    EXPECT_NEAR(m_App.m_Steps[1], 2.001f, 1e-5);
    EXPECT_TRUE(m_Loop.IsWindowActive());

    m_App.m_Steps.clear();
    CMainLoop inactive;
    m_Events = std::make_unique<CScriptedEvents>(
        m_Clock, std::vector<CStep>{Wait(1.0), Wait(1.0), Event(EWindowEvent::Close)});
    inactive.StartClock();
    inactive.Run(*m_Events, m_App);
    EXPECT_TRUE(m_App.m_Steps.empty());
    EXPECT_EQ(inactive.GetFrameCounter(), 0u);
}

TEST_F(AppMainLoopTest, AQuitPostedByTheFrameEndsTheLoop)
{
    m_App.m_QuitAtFrame = 2;
    EXPECT_EQ(Run({Wait(0.02), Wait(0.02), Wait(0.02), Wait(0.02)}), 0);
    EXPECT_EQ(m_App.m_Steps.size(), 2u);
    EXPECT_EQ(m_Events->m_ScriptEnds, 0);
    EXPECT_EQ(m_Events->m_WindowsDestroyed, 0);
}

TEST_F(AppMainLoopTest, SizeChangesReachTheAppOnlyWhileTheEngineIsReady)
{
    m_Loop.SetEngineReady(false);
    Run({Event(EWindowEvent::Size, 800, 600), Event(EWindowEvent::Close)});
    EXPECT_TRUE(m_App.m_Resizes.empty());

    CMainLoop ready;
    ready.SetEngineReady(true);
    ready.SetWindowActive(true);
    m_Events = std::make_unique<CScriptedEvents>(
        m_Clock, std::vector<CStep>{Event(EWindowEvent::Size, 800, 600), Event(EWindowEvent::Close)});
    ready.Run(*m_Events, m_App);
    EXPECT_EQ(m_App.m_Resizes, std::vector<int>{8000600});
}
