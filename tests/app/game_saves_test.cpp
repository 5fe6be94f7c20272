#include "app/game_saves.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "app/game_services.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "match/game_state.h"
#include "sound/sound_manager.h"
#include "tests/match/tournament_fixture.h"

namespace
{

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The settings and saves of a folder of their own, with a season under way.
class CGameSavesTest : public CTournamentTest
{
protected:
    void SetUp() override
    {
        CTournamentTest::SetUp();
        // The sound mirrors its settings into the script variables through
        // the game's own context, as in the running game.
        InstallGameServices();
        fs::create_directory(Folder() / "Saves");
    }

    void TearDown() override
    {
        gc_Camera.SetWidescreen(false, 0, false);
        gc_Camera.SetScreenPosition(96, 145, false);
        gc_Camera.SetGamma(128, false);
        gc_Sound.SetAudioMode(1, false);
        gc_GameState.SetAutoReplay(true, false);
        CTournamentTest::TearDown();
    }

    fs::path Folder() const { return m_Folder.Path(); }
    fs::path SettingsFile() const { return Folder() / "settings.cfg"; }
    fs::path SaveFile(int slot) const
    {
        return Folder() / "Saves" / ("vantor" + std::to_string(slot) + ".sav");
    }

    // Options that differ from every default. The sound settings are
    // mirrored into their variables, as the game keeps them.
    void SetOptions()
    {
        gc_Sound.SetAudioMode(2, true);
        gc_Sound.SetSfxVolume(11, true);
        gc_Sound.SetSpeechVolume(22, true);
        gc_Sound.SetMusicVolume(33, true);
        gc_Sound.SetCrowdVolume(44, true);
        gc_Sound.SetCommentaryVolume(55, true);
        gc_GameState.SetGameSpeed(2, false);
        gc_GameState.SetSetsPerMatch(5, false);
        gc_GameState.SetTieBreak(false, false);
        gc_GameState.SetDifficultyLevel(3, false);
        gc_GameState.SetAIDifficultyLevel(1, false);
        gc_GameState.SetGamesPerSet(9, false);
        gc_GameState.SetAutoReplay(false, false);
        gc_Camera.SetWidescreen(true, 0, false);
        gc_Camera.SetScreenPosition(101, 170, false);
        gc_Camera.SetGamma(180, false);
        m_App->m_Pads[0].SetControlLayout(2);
        m_App->m_Pads[1].SetControlLayout(3);
        m_App->m_Pads[0].SetVibration(true);
    }

    // Other options, all within range.
    void ChangeOptions()
    {
        gc_Sound.SetAudioMode(0, false);
        gc_Sound.SetMusicVolume(200, false);
        gc_GameState.SetGameSpeed(0, false);
        gc_GameState.SetSetsPerMatch(1, false);
        gc_GameState.SetTieBreak(true, false);
        gc_GameState.SetAutoReplay(true, false);
        gc_Camera.SetWidescreen(false, 0, false);
        gc_Camera.SetGamma(72, false);
        m_App->m_Pads[0].SetControlLayout(0);
        m_App->m_Pads[0].SetVibration(false);
    }

    // The record SetOptions gives.
    static Bytes OptionsRecord()
    {
        Bytes record(GAMESAVE_SETTINGS_SIZE, 0);
        const uint8_t fields[][2] = {{0, 12},   {2, 34}, {4, 2},  {5, 11}, {6, 22},   {7, 33},
                                     {8, 44},   {9, 55}, {10, 2}, {11, 5}, {12, 0},   {13, 3},
                                     {14, 1},   {15, 9}, {16, 1}, {17, 1}, {18, 101}, {19, 170},
                                     {20, 180}, {21, 2}, {22, 3}, {29, 1}};
        for (const auto& [offset, value] : fields)
            record[offset] = value;
        return record;
    }

    CGameSaves m_Saves{m_Folder.Path().string()};
};

TEST_F(CGameSavesTest, SettingsRoundTripThroughTheSubsystemsAndTheirVariables)
{
    SetOptions();
    EXPECT_EQ(m_Saves.SaveGameSettings(0), 1);
    EXPECT_EQ(ReadBytes(SettingsFile()), OptionsRecord());

    ChangeOptions();
    m_Trace.Take();
    EXPECT_EQ(m_Saves.LoadGameSettings(0), 1);
    EXPECT_EQ(gc_Sound.GetAudioMode(), 2);
    EXPECT_EQ(gc_Sound.GetMusicVolume(), 33);
    EXPECT_EQ(gc_Sound.GetCommentaryVolume(), 55);
    EXPECT_EQ(gc_GameState.GetGameSpeed(), 2);
    EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 5);
    EXPECT_FALSE(gc_GameState.GetTieBreak());
    EXPECT_EQ(gc_GameState.GetGamesPerSet(), 9);
    EXPECT_FALSE(gc_GameState.GetAutoReplay());
    EXPECT_EQ(gc_Camera.IsWidescreen(), 1);
    EXPECT_EQ(gc_Camera.GetScreenX(), 101);
    EXPECT_EQ(gc_Camera.GetScreenY(), 170);
    EXPECT_EQ(gc_Camera.GetGamma(), 180);
    EXPECT_EQ(m_App->m_Pads[0].GetControlLayout(), 2);
    EXPECT_EQ(m_App->m_Pads[1].GetControlLayout(), 3);
    EXPECT_EQ(m_App->m_Pads[0].GetVibration(), 1);
    EXPECT_EQ(m_App->m_Pads[1].GetVibration(), 0);
    const struct
    {
        const char* name;
        int32_t value;
    } variables[] = {{"AUDIOMODE", 2},       {"SFXVOLUME", 11},        {"SPEECHVOLUME", 22},
                     {"MUSICVOLUME", 33},    {"CROWDVOLUME", 44},      {"COMMENTARYVOLUME", 55},
                     {"GAMESPEED", 2},       {"SETSPERMATCH", 5},      {"TIEBREAK", 0},
                     {"DIFFICULTYLEVEL", 3}, {"AIDIFFICULTYLEVEL", 1}, {"GAMESPERSET", 9},
                     {"WIDESCREEN", 1},      {"SCREENX", 101},         {"SCREENY", 170},
                     {"GAMMA", 180},         {"AUTOREPLAY", 0}};
    for (const auto& v : variables)
        EXPECT_EQ(Int(v.name), v.value) << v.name;

    // The loaded fields are logged in the file's order after the version.
    const std::string log = m_Trace.Take();
    size_t at = 0;
    for (const char* line : {"LOADING SETTINGS -       Version               = 12\n",
                             "LOADING SETTINGS -       Audio Music Volume    = 33\n",
                             "LOADING SETTINGS -       Game Games per set\t = 9\n",
                             "LOADING SETTINGS -       Game Tie Breaks       = 0\n"})
    {
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
}

// A file of another version is read and changes nothing; a short one or
// one holding a value the game never writes is refused with the field
// named, and nothing of it is applied.
TEST_F(CGameSavesTest, OtherVersionsShortFilesAndDamagedFieldsChangeNothing)
{
    const struct
    {
        size_t offset;
        uint8_t value;
        size_t size;
        int32_t result;
        const char* logged;
    } cases[] = {
        {0, 11, 38, 1, "version 11: nothing applied"},
        {0, 12, 37, -1, "is short"},
        {4, 3, 38, -1, "the audio mode is 3"},
        {10, 3, 38, -1, "the game speed is 3"},
        {11, 0, 38, -1, "the sets per match is 0"},
        {11, 6, 38, -1, "the sets per match is 6"},
        {13, 4, 38, -1, "the difficulty is 4"},
        {14, 200, 38, -1, "the AI difficulty is 200"},
        {15, 0, 38, -1, "the games per set is 0"},
        {15, 21, 38, -1, "the games per set is 21"},
        {21, 4, 38, -1, "the control layout of pad 0 is 4"},
        {22, 9, 38, -1, "the control layout of pad 1 is 9"},
        {16, 2, 38, -1, "the replays-off flag is 2"},
        {17, 2, 38, -1, "the wide screen is 2"},
        {18, 63, 38, -1, "the screen x is 63"},
        {18, 129, 38, -1, "the screen x is 129"},
        {19, 112, 38, -1, "the screen y is 112"},
        {19, 178, 38, -1, "the screen y is 178"},
        {20, 63, 38, -1, "the gamma is 63"},
        {20, 193, 38, -1, "the gamma is 193"},
    };
    for (const auto& c : cases)
    {
        Bytes record = OptionsRecord();
        record[c.offset] = c.value;
        record.resize(c.size);
        WriteBytes(SettingsFile(), record);
        ChangeOptions();
        m_Trace.Take();
        EXPECT_EQ(m_Saves.LoadGameSettings(0), c.result) << c.offset;
        EXPECT_EQ(gc_Sound.GetMusicVolume(), 200) << c.offset;
        EXPECT_EQ(gc_GameState.GetSetsPerMatch(), 1) << c.offset;
        EXPECT_EQ(gc_Camera.GetGamma(), 72) << c.offset;
        EXPECT_TRUE(gc_GameState.GetAutoReplay()) << c.offset;
        EXPECT_NE(m_Trace.Take().find(c.logged), std::string::npos) << c.logged;
    }
    fs::remove(SettingsFile());
    EXPECT_EQ(m_Saves.LoadGameSettings(0), -1);
}

// A longer file is read for its first 38 bytes, and the bytes the game does
// not use carry over into the next save.
TEST_F(CGameSavesTest, UnusedBytesOfALoadedFileCarryOverIntoTheNextSave)
{
    Bytes record = OptionsRecord();
    record[23] = 0x23;
    record[25] = 0x25;
    record[37] = 0x37;
    record.push_back(0xEE);
    WriteBytes(SettingsFile(), record);
    ASSERT_EQ(m_Saves.LoadGameSettings(0), 1);
    EXPECT_EQ(gc_GameState.GetGamesPerSet(), 9);
    ASSERT_EQ(m_Saves.SaveGameSettings(0), 1);
    record.pop_back();
    EXPECT_EQ(ReadBytes(SettingsFile()), record);
}

TEST_F(CGameSavesTest, ASettingsWriteThatFailsKeepsTheOldFile)
{
    WriteBytes(SettingsFile(), {1, 2, 3});
    os::FileWriteCalls calls = os::GetSystemFileWriteCalls();
    calls.m_Sync = [](int) { return -1; };
    os::SetFileWriteCalls(&calls);
    EXPECT_EQ(m_Saves.SaveGameSettings(0), 0);
    os::SetFileWriteCalls(nullptr);
    EXPECT_EQ(ReadBytes(SettingsFile()), (Bytes{1, 2, 3}));

    CGameSaves nowhere((Folder() / "missing").string());
    EXPECT_EQ(nowhere.SaveGameSettings(0), -1);
}

// The sound manager takes a volume up from its variable only every eighth
// frame, and says stereo once it has played anything: the settings saved
// right after a choice on the options page hold the choice.
TEST_F(CGameSavesTest, TheSoundSettingsSavedAreThePlayersChoiceNotTheManagersLag)
{
    SetOptions();
    gc_Sound.SetAudioMode(0, true);
    // As after any sound played: the manager answers stereo.
    gc_Sound.SetAudioMode(1, false);
    gc_Frontend.SetVariableInt("SFXVOLUME", 140);
    gc_Frontend.SetVariableInt("CROWDVOLUME", 300);
    ASSERT_EQ(m_Saves.SaveGameSettings(0), 1);
    const Bytes record = ReadBytes(SettingsFile());
    ASSERT_EQ(record.size(), static_cast<size_t>(GAMESAVE_SETTINGS_SIZE));
    EXPECT_EQ(record[4], 0);
    EXPECT_EQ(record[5], 140);
    EXPECT_EQ(record[8], 255);
    EXPECT_EQ(record[7], 33);
}

// No settings yet: a full-screen mode wider than 4:3 starts in widescreen;
// a 4:3 mode, a window or a settings file keep it off.
TEST_F(CGameSavesTest, WithoutSettingsAWideFullScreenModeStartsInWidescreen)
{
    const struct
    {
        int32_t width, height;
        bool fullScreen, file;
        uint8_t widescreen;
    } cases[] = {
        {1280, 720, true, false, 1},  {1920, 1200, true, false, 1}, {1024, 768, true, false, 0},
        {1280, 720, false, false, 0}, {1280, 720, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + (c.fullScreen ? " full" : " window") +
                     (c.file ? " file" : ""));
        fs::remove(SettingsFile());
        if (c.file)
        {
            Bytes record = OptionsRecord();
            record[17] = 0;
            WriteBytes(SettingsFile(), record);
        }
        gc_Camera.SetWidescreen(0, 0, true);
        EXPECT_EQ(m_Saves.LoadSettingsAtStart(c.width, c.height, c.fullScreen), c.file ? 1 : -1);
        EXPECT_EQ(gc_Camera.IsWidescreen(), c.widescreen);
        EXPECT_EQ(Int("WIDESCREEN"), c.widescreen);
    }
}

// Every slot is looked at: a gap hides none of the saves after it.
TEST_F(CGameSavesTest, SavesAreCountedInEverySlot)
{
    for (int slot : {1, 2, 4})
        ASSERT_EQ(m_Saves.SaveGameSave(0, slot), 1) << slot;
    EXPECT_EQ(fs::file_size(SaveFile(1)), static_cast<uintmax_t>(GAMESAVE_FILE_SIZE));
    EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 3);
    EXPECT_STREQ(m_Saves.GetGameSaveDisplayName(1), "Country 1, First round MATCH 0, $0");
    EXPECT_STREQ(m_Saves.GetGameSaveDisplayName(4), "Country 1, First round MATCH 0, $0");
    EXPECT_STREQ(m_Saves.GetGameSaveDisplayName(3), "");
    EXPECT_EQ(m_Saves.GetSaveSlotState(3), ESaveSlotState::Empty);
    EXPECT_EQ(m_Saves.GetSaveSlotState(4), ESaveSlotState::Good);
    for (int slot : {0, 9, -1})
    {
        EXPECT_EQ(m_Saves.GetGameSaveDisplayName(slot), nullptr) << slot;
        EXPECT_EQ(m_Saves.GetSaveSlotState(slot), ESaveSlotState::Empty) << slot;
    }

    // The count looks again: a save gone is an empty slot.
    fs::remove(SaveFile(1));
    EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 2);
    EXPECT_STREQ(m_Saves.GetGameSaveDisplayName(1), "");
    EXPECT_EQ(m_Saves.GetSaveSlotState(1), ESaveSlotState::Empty);
}

// Slot 2 of another version, short, holding a damaged tournament or a folder
// in the file's place counts as damaged, refuses to load and hides nothing
// else; a save over it writes a whole new file.
TEST_F(CGameSavesTest, ADamagedSlotIsShownAndSavedOverWithoutLosingTheOthers)
{
    ASSERT_EQ(m_Saves.SaveGameSave(0, 1), 1);
    ASSERT_EQ(m_Saves.SaveGameSave(0, 2), 1);
    ASSERT_EQ(m_Saves.SaveGameSave(0, 3), 1);
    const Bytes good = ReadBytes(SaveFile(2));
    const struct
    {
        size_t offset;
        uint8_t value;
        size_t size;
        const char* logged;
    } cases[] = {{0, 13, GAMESAVE_FILE_SIZE, "has incorrect file version (13)"},
                 {0, 12, GAMESAVE_FILE_SIZE - 1, "Had issues reading from save slot vantor2.sav"},
                 {68 + 2, 9, GAMESAVE_FILE_SIZE, "holds a damaged tournament"},
                 {0, 12, 0, "Had issues reading from save slot vantor2.sav"}}; // a folder
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.logged);
        fs::remove_all(SaveFile(2));
        if (c.size == 0)
        {
            fs::create_directories(SaveFile(2) / "inside");
        }
        else
        {
            Bytes bad = good;
            bad[c.offset] = c.value;
            bad.resize(c.size);
            WriteBytes(SaveFile(2), bad);
        }
        m_Trace.Take();
        EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 2);
        EXPECT_NE(m_Trace.Take().find(c.logged), std::string::npos);
        EXPECT_EQ(m_Saves.GetSaveSlotState(2), ESaveSlotState::Damaged);
        EXPECT_EQ(m_Saves.GetSaveSlotState(3), ESaveSlotState::Good);
        EXPECT_STREQ(m_Saves.GetGameSaveDisplayName(2), "");
        InitTournament(6, false);
        EXPECT_EQ(m_Saves.LoadGameSave(0, 2), -1);
        EXPECT_EQ(CTournament::GetState().m_Tournament, 6) << "the season in play was touched";
        if (c.size == 0)
        {
            // A folder is never removed to make room: the save fails.
            EXPECT_EQ(m_Saves.SaveGameSave(0, 2), -1);
            EXPECT_TRUE(fs::is_directory(SaveFile(2)));
            continue;
        }
        ASSERT_EQ(m_Saves.SaveGameSave(0, 2), 1);
        EXPECT_EQ(m_Saves.GetSaveSlotState(2), ESaveSlotState::Good);
        EXPECT_EQ(fs::file_size(SaveFile(2)), static_cast<uintmax_t>(GAMESAVE_FILE_SIZE));
        EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 3);
        EXPECT_EQ(m_Saves.LoadGameSave(0, 2), 1);
    }
}

// A full disk or a folder that takes no new file: the save fails and the
// old save stays whole.
TEST_F(CGameSavesTest, ASaveThatCannotBeWrittenKeepsTheOldSave)
{
    ASSERT_EQ(m_Saves.SaveGameSave(0, 1), 1);
    ASSERT_EQ(m_Saves.GetTotalGameSaves(0), 1);
    const Bytes old = ReadBytes(SaveFile(1));
    const std::string oldName = m_Saves.GetGameSaveDisplayName(1);
    Decide(0);
    os::FileWriteCalls full = os::GetSystemFileWriteCalls();
    full.m_Write = [](int, const void*, size_t) -> long
    {
        errno = ENOSPC;
        return -1;
    };
    os::FileWriteCalls readOnly = os::GetSystemFileWriteCalls();
    readOnly.m_MakeTemp = [](char*)
    {
        errno = EROFS;
        return -1;
    };
    for (const os::FileWriteCalls* calls : {&full, &readOnly})
    {
        os::SetFileWriteCalls(calls);
        EXPECT_EQ(m_Saves.SaveGameSave(0, 1), -1);
        os::SetFileWriteCalls(nullptr);
        EXPECT_EQ(ReadBytes(SaveFile(1)), old);
        EXPECT_EQ(m_Saves.GetGameSaveDisplayName(1), oldName);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder() / "Saves"), fs::directory_iterator()), 1)
        << "a temporary file was left";
}

TEST_F(CGameSavesTest, ASavedTournamentLoadsBackAsItWas)
{
    Decide(0);
    Decide(1);
    ASSERT_EQ(m_Saves.SaveGameSave(0, 3), 1);
    const Bytes file = ReadBytes(SaveFile(3));
    const Bytes saved(file.begin() + 68, file.end());

    InitTournament(6, false);
    ASSERT_EQ(m_Saves.LoadGameSave(0, 3), 1);
    Bytes state(TOURNAMENT_BLOCK_SIZE);
    CTournament::WriteBlock(CTournament::GetState(), state.data());
    EXPECT_EQ(state, saved);
    EXPECT_EQ(CTournament::GetCurrentMatch(), 2);
}

TEST_F(CGameSavesTest, SlotsOutsideOneToEightAreRefused)
{
    for (int slot : {0, 9, -3})
    {
        m_Trace.Take();
        EXPECT_EQ(m_Saves.SaveGameSave(0, slot), -1);
        EXPECT_EQ(m_Saves.LoadGameSave(0, slot), -1);
        EXPECT_NE(m_Trace.Take().find("is not 1 to 8"), std::string::npos);
    }
    EXPECT_EQ(fs::directory_iterator(Folder() / "Saves"), fs::directory_iterator());
}

TEST_F(CGameSavesTest, TheSavesFolderIsFoundInAnyCase)
{
    fs::remove(Folder() / "Saves");
    fs::create_directory(Folder() / "SAVES");
    ASSERT_EQ(m_Saves.SaveGameSave(0, 1), 1);
    EXPECT_TRUE(fs::exists(Folder() / "SAVES" / "vantor1.sav"));
    EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 1);
    EXPECT_EQ(m_Saves.LoadGameSave(0, 1), 1);

    fs::remove_all(Folder() / "SAVES");
    EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 0);
    EXPECT_EQ(m_Saves.SaveGameSave(0, 1), -1);
}

// A temporary file left by a killed save is not a save; a name that fills
// its 64 bytes is cut at 63.
TEST_F(CGameSavesTest, StaleTemporaryFilesAreIgnoredAndNamesEndAtByte63)
{
    ASSERT_EQ(m_Saves.SaveGameSave(0, 1), 1);
    Bytes file = ReadBytes(SaveFile(1));
    memset(file.data() + 4, 'z', GAMESAVE_NAME_SIZE);
    WriteBytes(SaveFile(1), file);
    WriteBytes(Folder() / "Saves" / ".vantor2.sav.Ab12Cd", Bytes(GAMESAVE_FILE_SIZE, 0));
    WriteBytes(Folder() / "Saves" / ".vantor1.sav.Xy34Zw", Bytes(100, 0));
    EXPECT_EQ(m_Saves.GetTotalGameSaves(0), 1);
    EXPECT_EQ(std::string(m_Saves.GetGameSaveDisplayName(1)), std::string(63, 'z'));
    EXPECT_EQ(m_Saves.LoadGameSave(0, 1), 1);
    EXPECT_EQ(m_Saves.LoadGameSave(0, 2), -1);
}

// The menus' services pass slots 1..8 through; a slot without a good save
// is named by the menus' text for it.
TEST_F(CGameSavesTest, TheMenusNameEachSlot)
{
    gc_Frontend.RunScript("SDEFINE MSLOTEMPTY, \"Empty\"\nSDEFINE MSLOTDAMAGED, \"Damaged\"\n");
    // The game's own saves lie in the current folder.
    const fs::path previous = fs::current_path();
    fs::current_path(Folder());
    ASSERT_EQ(gc_GameSaves.SaveGameSave(0, 2), 1);
    fs::create_directories(SaveFile(3));
    EXPECT_EQ(gc_GameSaves.GetTotalGameSaves(0), 1);
    EXPECT_STREQ(GetMenuServices().GetGameSaveDisplayName(1), "Empty");
    EXPECT_STREQ(GetMenuServices().GetGameSaveDisplayName(2), "Country 1, First round MATCH 0, $0");
    EXPECT_STREQ(GetMenuServices().GetGameSaveDisplayName(3), "Damaged");
    EXPECT_STREQ(GetMenuServices().GetGameSaveDisplayName(8), "Empty");
    EXPECT_EQ(GetMenuServices().GetGameSaveDisplayName(0), nullptr);
    EXPECT_EQ(GetMenuServices().GetGameSaveDisplayName(9), nullptr);
    EXPECT_EQ(GetMenuServices().GetAmountMemoryCards(), 1);
    fs::current_path(previous);
}

} // namespace
