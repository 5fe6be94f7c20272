// The demonstration left to itself for twenty minutes of game time on the
// null devices, frame by frame with a fixed step: the main page's idle time
// starts a computer match, its own timer ends it on the main page, and the
// next demonstration starts there on the next arena. The log holds no error; the sanitiser build finds no
// leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "tests/core/log_capture.h"
#include "tests/data/data_boot_fixture.h"

namespace
{
using namespace datatest;

class DataDemoTest : public DataBootGlTest
{
protected:
    std::unique_ptr<kit::Device> MakeDevice() override { return std::make_unique<kit::NullDevice>(); }
};

TEST_F(DataDemoTest, TwentyMinutesOfDemonstrationVisitThreeArenasWithoutAnError)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    // (The boot's own log is the boot tests' to check.)
    trace.Take();

    constexpr int FRAMES = 20 * 60 * 60;
    std::set<std::string> arenas;
    int matches = 0;
    int points = 0;
    bool inMatch = false;
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        Frame();
        if (gc_GameState.IsInMatch() != inMatch)
        {
            inMatch = gc_GameState.IsInMatch();
            if (inMatch)
            {
                ++matches;
                arenas.insert(gc_Frontend.GetVariableString("COURTNAME"));
                EXPECT_TRUE(m_App->m_DemoRunning);
            }
        }
        if (inMatch)
            points = std::max(points, gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1));
        // The log is read as it grows, so that twenty minutes of it are not
        // held at once.
        if (frame % 600 == 599)
        {
            const std::string log = trace.Take();
            ExpectNoMatchLogFaults(log);
            if (HasFailure())
                break;
        }
    }
    ExpectNoMatchLogFaults(trace.Take());
    std::printf("%d demonstrations on %zu arenas\n", matches, arenas.size());
    EXPECT_GE(arenas.size(), 3u);
    EXPECT_GT(points, 0) << "no point was won in any demonstration";
}

} // namespace
