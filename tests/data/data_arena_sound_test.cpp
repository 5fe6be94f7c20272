// Points of computer matches at an indoor arena and at an outdoor one on the
// sample data, heard through SDL's silent output: the effects, the umpire's
// and the line judges' calls come from the recordings of the arena's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/tennis_app.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_boot_fixture.h"

namespace
{
using namespace datatest;

// Frames a match may take to start or to be left, and to play its points.
constexpr int START_FRAMES = 600;
constexpr int PLAY_FRAMES = 60 * 60 * 4;
constexpr int POINTS = 2;

class DataArenaSoundTest : public DataBootGlTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        DataBootGlTest::SetUp();
    }

    std::unique_ptr<kit::Device> MakeDevice() override { return std::make_unique<kit::NullDevice>(); }

    // The archive folders of the samples the log says were played
    // ("Playing sound <folder>\<name> on channel <n>").
    static void ReadFolders(const std::string& log, std::set<std::string>* folders)
    {
        const std::string mark = "Playing sound ";
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        {
            const size_t begin = at + mark.size();
            const size_t end = log.find('\\', begin);
            if (end != std::string::npos && end < log.find('\n', begin))
                folders->insert(log.substr(begin, end - begin));
        }
    }

    // Plays points of a computer match at the court and leaves it for the
    // menus; the folders of the samples played meanwhile.
    std::set<std::string> PlayPointsAt(const char* court, CCapturedTrace& trace)
    {
        std::set<std::string> folders;
        HandOverComputerMatch(court);
        for (int frame = 0; frame < START_FRAMES && !gc_GameState.IsInMatch(); ++frame)
            Frame();
        EXPECT_TRUE(gc_GameState.IsInMatch()) << court << ": the match did not start";
        int points = 0;
        for (int frame = 0; frame < PLAY_FRAMES && points < POINTS && gc_GameState.IsInMatch(); ++frame)
        {
            Frame();
            points = gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1);
            if (frame % 600 == 599)
                ReadFolders(trace.Take(), &folders);
        }
        EXPECT_GE(points, POINTS) << court << ": the match stood still";
        m_App->m_QuitCourtRequest = 1;
        for (int frame = 0; frame < START_FRAMES && gc_GameState.IsInMatch(); ++frame)
            Frame();
        EXPECT_FALSE(gc_GameState.IsInMatch()) << court << ": the court was not left";
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        ReadFolders(trace.Take(), &folders);
        return folders;
    }
};

TEST_F(DataArenaSoundTest, IndoorArenasPlayTheIndoorRecordingsAndOutdoorArenasTheOutdoorOnes)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    trace.Take();
    const struct
    {
        const char* m_Court;
        const char* m_Heard; // the prefix of the arena's folders
        const char* m_Other;
    } arenas[] = {{"SWEDEN", "in_", "out_"}, {"USA", "out_", "in_"}};
    for (const auto& arena : arenas)
    {
        SCOPED_TRACE(arena.m_Court);
        const std::set<std::string> folders = PlayPointsAt(arena.m_Court, trace);
        for (const char* bank : {"sfx", "ump"})
            EXPECT_EQ(folders.count(arena.m_Heard + std::string(bank)), 1u) << bank << " not heard";
        for (const std::string& folder : folders)
            EXPECT_NE(folder.rfind(arena.m_Other, 0), 0u) << folder;
    }
}

} // namespace
