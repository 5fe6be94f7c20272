// A session's log at the default level, as a user would send it with a
// report: the game booted on the sample data to its main page, a computer
// match handed over by the menus and played for a few points, the court left,
// the game quit and the engine taken down as the program's end takes it down
// (its frees counted). The log names the match, its court and its players,
// and stays short enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/crash_handler.h"
#include "app/tennis_app.h"
#include "core/trace.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_boot_fixture.h"

namespace
{
using namespace datatest;

// Lines the session may write at the default level: it writes about 60
// today; the program adds about 45 of start-up report and shutdown around
// them. One line per sound, texture, model or freed block would break it.
constexpr size_t LINE_BUDGET = 100;

class DataLogTest : public DataBootGlTest
{
protected:
    std::unique_ptr<kit::Device> MakeDevice() override { return std::make_unique<kit::NullDevice>(); }
};

TEST_F(DataLogTest, ASessionLogNamesTheMatchAndStaysShort)
{
    CCapturedTrace trace;
    gc_TraceSettings.m_Level = -1;
    BootToTheMainPage();

    HandOverComputerMatch("SWEDEN");
    for (int frame = 0; frame < 600 && !gc_GameState.IsInMatch(); ++frame)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    for (int frame = 0;
         frame < 60 * 60 * 4 && gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1) < 2; ++frame)
        Frame();
    m_App->m_QuitCourtRequest = 1;
    for (int frame = 0; frame < 600 && gc_GameState.IsInMatch(); ++frame)
        Frame();
    ASSERT_FALSE(gc_GameState.IsInMatch());
    Frame();
    gc_Frontend.SetVariableInt("GAMEMODE", 9);
    Frame();
    RwMemoryFunctions* memory = RwOsGetMemoryInterface();
    const auto free = memory->rwfree;
    memory->rwfree = CountingRelease;
    EndApp();
    memory->rwfree = free;

    const std::string log = trace.Take();
    const size_t lines = static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    EXPECT_LE(lines, LINE_BUDGET) << log;
    EXPECT_NE(log.find("Match: single match at SWEDEN, singles: "), std::string::npos) << log;
    EXPECT_EQ(log.find("f-freeing"), std::string::npos);
    EXPECT_EQ(log.find("QUAD DENIED"), std::string::npos);
}

} // namespace
