// A computer match handed over by the menus on a copy of the sample data
// that lacks one thing (a sample, a character's file or an arena's file) or
// holds a damaged arena script. The lack is logged; points are played and the
// court is left for the menus, or, when no model of a player loads, the match
// is left at once; the page after it says why when the match was not played
// or not on the court chosen. Nothing crashes, and the sanitiser build finds no leak
// at the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/tennis_app.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_boot_fixture.h"
#include "tools/pak/pak_builder.h"

namespace
{
using namespace datatest;
namespace fs = std::filesystem;

constexpr const char* MAIN_ARCHIVE = "DATAPC.PAK";
// Frames the match may take to start, and then to play its points.
constexpr int START_FRAMES = 600;
constexpr int PLAY_FRAMES = 60 * 60 * 4;
constexpr int POINTS = 2;

struct CMissingCase
{
    const char* m_Name;
    // A path under the data folder ("VOZA/crowds"), or under the main
    // archive after its name ("DATAPC.PAK/CHARS/P2HIGH.DFF"); a folder goes
    // whole, and in the archive a path ending in '*' takes every path it
    // begins.
    const char* m_Removed;
    const char* m_Court;
    // The lines the lack logs, each at least once.
    std::vector<const char*> m_Logged;
    // The court the match is played on; null when the match cannot be
    // played and is left at once, with the reason on the page after it.
    const char* m_PlayedAt;
    // The string define the page after the match shows; null for none.
    const char* m_Message = nullptr;
    // Given, the file in the main archive is not removed but replaced by
    // what this makes of it.
    std::string (*m_Damage)(const std::string& contents) = nullptr;
};

// A court script's line after its world's line.
std::string AfterTheWorld(const std::string& script, const std::string& line)
{
    const size_t world = script.find("\nBSP ");
    const size_t end = world == std::string::npos ? std::string::npos : script.find('\n', world + 1);
    return end == std::string::npos ? script + line
                                    : script.substr(0, end + 1) + line + script.substr(end + 1);
}

void PrintTo(const CMissingCase& lack, std::ostream* out)
{
    *out << lack.m_Removed;
}

// Roster entry 0, Dario Quelle, plays in P2HIGH; the first arena of the
// table is AUSIE.
const CMissingCase kCases[] = {
    {"TheCrowdsRecordings", "VOZA/crowds", "SWEDEN", {"Couldn't find stream voza\\crowds\\"}, "SWEDEN"},
    {"TheCommentary",
     "VOZA/AUDIO_ENGLISH.PAK",
     "SWEDEN",
     {"ERROR! Failed to open voiceover pak: VOZA\\AUDIO_ENGLISH.PAK"},
     "SWEDEN"},
    {"TheSoundEffects",
     "VOZA/AUDIO_SFX.PAK",
     "SWEDEN",
     {"ERROR! Failed to open sound effects pak: VOZA\\AUDIO_SFX.PAK", "Failed to create and play sound"},
     "SWEDEN"},
    {"ThePlayersModel",
     "DATAPC.PAK/CHARS/P2HIGH.DFF",
     "SWEDEN",
     {"The character P2HIGH cannot be loaded\n", "The model P2HIGH of Dario Quelle cannot be loaded\n"},
     "SWEDEN"},
    {"EveryModelOfThePlayer",
     "DATAPC.PAK/CHARS/P2*",
     "SWEDEN",
     {"The model P2HIGH of Dario Quelle cannot be loaded\n",
      "The model P2LOW of Dario Quelle cannot be loaded\n",
      "The model P2MED of Dario Quelle cannot be loaded\n",
      "Player 0 (Dario Quelle) has no model that loads - the match cannot be played\n"},
     nullptr,
     "MNOPLAYERMODEL"},
    {"ThePlayersMoveSet",
     "DATAPC.PAK/NEWMOVES.CHR",
     "SWEDEN",
     {"Failed to open the move set Newmoves.chr", "has no model that loads - the match cannot be played\n"},
     nullptr,
     "MNOPLAYERMODEL"},
    {"TheUmpiresFile",
     "DATAPC.PAK/UMPIRE.CHR",
     "SWEDEN",
     {"Failed to open the officials' file Umpire.chr\n", "No umpire: the umpire's file is not open\n"},
     "SWEDEN"},
    {"TheArenasCrowdModel",
     "DATAPC.PAK/ARENAS/SWEDEN/CROWDS.DFF",
     "SWEDEN",
     {"Failed to load DFF file ARENAS\\SWEDEN\\CROWDS.DFF"},
     "SWEDEN"},
    {"TheArenasWorld",
     "DATAPC.PAK/ARENAS/SWEDEN/SWEDEN.BSP",
     "SWEDEN",
     {"Failed to find BSP file: ARENAS\\SWEDEN\\SWEDEN.BSP"},
     "SWEDEN"},
    {"TheWholeArena",
     "DATAPC.PAK/ARENAS/SWEDEN",
     "SWEDEN",
     {"The arena SWEDEN cannot be loaded - the match is played at AUSIE\n"},
     "AUSIE",
     "MNOARENA"},
    {"AnEmptyCourtScript",
     "DATAPC.PAK/ARENAS/SWEDEN/COURT.INF",
     "SWEDEN",
     {"ARENAS\\SWEDEN\\COURT.INF holds no court command\n",
      "The arena SWEDEN cannot be loaded - the match is played at AUSIE\n"},
     "AUSIE",
     "MNOARENA",
     [](const std::string&) { return std::string(); }},
    {"AnEmptyCameraScript",
     "DATAPC.PAK/ARENAS/SWEDEN/CAMERA.INF",
     "SWEDEN",
     {"The arena SWEDEN has no camera view\n",
      "The arena SWEDEN cannot be loaded - the match is played at AUSIE\n"},
     "AUSIE",
     "MNOARENA",
     [](const std::string&) { return std::string(); }},
    // A centre that is no number once drew the arena without its lines.
    {"CourtNumbersThatAreNotFinite",
     "DATAPC.PAK/ARENAS/SWEDEN/COURT.INF",
     "SWEDEN",
     {"ARENAS\\SWEDEN\\COURT.INF line ", ": COURTCENTRE refused: NAN is not a finite number\n",
      ": BALLCOLOR refused: INF is not a finite number\n"},
     "SWEDEN",
     nullptr,
     [](const std::string& script)
     { return AfterTheWorld(script, "COURTCENTRE nan 0 0\nBALLCOLOR 1 inf 1\n"); }},
};

// The archive path of a path under the main archive ("CHARS\\P2HIGH.DFF"),
// or empty for a path of the data folder.
std::string ArchivePath(const std::string& removed)
{
    const std::string prefix = std::string(MAIN_ARCHIVE) + "/";
    if (removed.compare(0, prefix.size(), prefix) != 0)
        return {};
    std::string path = removed.substr(prefix.size());
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The main archive without the file or folder at the archive path, or with
// the file damaged when `damage` is given.
bool WriteArchiveWithout(const fs::path& from, const fs::path& to, const std::string& removed,
                         std::string (*damage)(const std::string&))
{
    std::vector<uint8_t> image;
    std::vector<pak::PakEntry> entries;
    if (!pak::ReadFileBytes(from, &image) || !pak::ListArchive(image, &entries))
        return false;
    pak::PakBuilder builder;
    size_t dropped = 0;
    for (const pak::PakEntry& entry : entries)
    {
        const bool prefix = !removed.empty() && removed.back() == '*';
        const std::string stem = prefix ? removed.substr(0, removed.size() - 1) : removed + "\\";
        const auto begin = image.begin() + entry.m_Offset;
        if (damage && entry.m_Path == removed)
        {
            ++dropped;
            if (!builder.AddFile(entry.m_Path, damage(std::string(begin, begin + entry.m_Size))))
                return false;
            continue;
        }
        if (entry.m_Path == removed || entry.m_Path.compare(0, stem.size(), stem) == 0)
        {
            ++dropped;
            continue;
        }
        if (!builder.AddFile(entry.m_Path, std::vector<uint8_t>(begin, begin + entry.m_Size)))
            return false;
    }
    return dropped > 0 && builder.Write(to);
}

// The data folder in `to` without `removed` (a path relative to `from`):
// the folders on the way to it are made anew, the big files are linked and
// the small ones (settings, bindings) copied, so that what the game writes
// stays in the copy; "Saves" starts empty.
bool CopyDataWithout(const fs::path& from, const fs::path& to, const fs::path& removed)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
    {
        const fs::path name = entry.path().filename();
        const fs::path target = to / name;
        std::error_code error;
        if (name == removed)
            continue;
        if (entry.is_directory() && (name == "Saves" || *removed.begin() == name))
        {
            fs::create_directory(target, error);
            if (error)
                return false;
            if (name != "Saves" && !CopyDataWithout(entry.path(), target, removed.lexically_relative(name)))
                return false;
        }
        else if (entry.is_regular_file() && entry.file_size() < 64 * 1024)
            fs::copy_file(entry.path(), target, error);
        else
            fs::create_symlink(entry.path(), target, error);
        if (error)
            return false;
    }
    return true;
}

class DataMissingTest : public DataBootGlTest, public ::testing::WithParamInterface<CMissingCase>
{
protected:
    // SDL's silent audio output: the sounds play and the streams refill on
    // its mixing thread as they do on a sound card.
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_Threads = CountThreads();
        DataBootGlTest::SetUp();
    }

    // No thread of the game (the mixing thread, a stream's refill thread)
    // outlives it: the process ends as it began.
    void TearDown() override
    {
        DataBootGlTest::TearDown();
        EXPECT_EQ(CountThreads(), m_Threads) << "a thread outlives the game";
    }

    static size_t CountThreads()
    {
        std::error_code error;
        size_t count = 0;
        for (fs::directory_iterator it("/proc/self/task", error), end; !error && it != end;
             it.increment(error))
            ++count;
        return count;
    }

    std::unique_ptr<kit::Device> MakeDevice() override { return std::make_unique<kit::NullDevice>(); }

    fs::path DataFolder() override
    {
        const std::string removed = GetParam().m_Removed;
        const std::string inArchive = ArchivePath(removed);
        const fs::path copy = m_Copy.Path();
        EXPECT_TRUE(CopyDataWithout(DataDir(), copy, inArchive.empty() ? fs::path(removed) : MAIN_ARCHIVE));
        if (!inArchive.empty())
        {
            EXPECT_TRUE(WriteArchiveWithout(DataDir() / MAIN_ARCHIVE, copy / MAIN_ARCHIVE, inArchive,
                                            GetParam().m_Damage))
                << inArchive;
        }
        return copy;
    }

    CTempFolder m_Copy;
    size_t m_Threads = 0;
};

TEST_P(DataMissingTest, IsLoggedAndTheMatchIsPlayedOrLeftForTheMenus)
{
    const CMissingCase& lack = GetParam();
    CCapturedTrace trace;
    BootToTheMainPage();
    // The log is read as it grows; only which of the lines came is kept,
    // and whether the kit complained of a file that is there.
    std::vector<bool> logged(lack.m_Logged.size());
    std::string complaint;
    const auto read = [&]
    {
        const std::string log = trace.Take();
        for (size_t i = 0; i < logged.size(); ++i)
            logged[i] = logged[i] || log.find(lack.m_Logged[i]) != std::string::npos;
        const size_t at = log.find("E_RX_");
        if (complaint.empty() && at != std::string::npos)
            complaint = log.substr(at, log.find('\n', at) - at);
    };
    read();

    HandOverComputerMatch(lack.m_Court);
    for (int frame = 0; frame < START_FRAMES && !gc_GameState.IsInMatch(); ++frame)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch()) << "the match did not start";

    if (lack.m_PlayedAt)
    {
        EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), lack.m_PlayedAt);
        for (const CPlayer* player : m_App->m_Players)
            EXPECT_TRUE(!player || player->HasModel());
        int points = 0;
        for (int frame = 0; frame < PLAY_FRAMES && points < POINTS && gc_GameState.IsInMatch(); ++frame)
        {
            Frame();
            points = gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1);
            if (frame % 600 == 599)
                read();
        }
        EXPECT_GE(points, POINTS) << "the match stood still";
        EXPECT_TRUE(gc_GameState.IsInMatch());
        // Left as the pause page's "Leave Court" leaves it.
        m_App->m_QuitCourtRequest = 1;
    }
    for (int frame = 0; frame < START_FRAMES && gc_GameState.IsInMatch(); ++frame)
        Frame();
    EXPECT_FALSE(gc_GameState.IsInMatch());
    Frame();
    EXPECT_EQ(rt::StrICmp(CurrentPage().c_str(), "MainMenu"), 0) << CurrentPage();
    const std::string message = gc_Frontend.GetVariableString("MATCHMESSAGE");
    EXPECT_EQ(message, lack.m_Message ? gc_Frontend.GetStringDefine(lack.m_Message) : " ");
    if (lack.m_Message)
    {
        EXPECT_NE(message, " ") << "no text for " << lack.m_Message;
    }
    CMenuPage* page = gc_Frontend.GetCurrentPage();
    EXPECT_TRUE(page && page->FindChild("MESSAGE")) << "the page has no place for the reason";
    read();
    for (size_t i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(logged[i]) << lack.m_Logged[i];
    EXPECT_EQ(complaint, "");
}

INSTANTIATE_TEST_SUITE_P(ACopyOfTheSampleDataLacking, DataMissingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CMissingCase>& info)
                         { return info.param.m_Name; });

} // namespace
