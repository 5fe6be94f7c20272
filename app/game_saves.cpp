/*
 * Keeps the settings and the tournament saves on disk as fixed-size byte records. Saving gathers
 * values from the sound, game state, camera and pads, or a block from the tournament; loading
 * checks a record before handing it on. m_Settings holds the last settings record, while
 * m_DisplayNames and m_SlotStates cache the slots for the two slot getters, which do not read the
 * disk. GetTotalGameSaves refreshes that cache and SaveGameSave updates one entry, so a scan must
 * come before the getters can tell what is on disk. Slots count from 1, the arrays from 0.
 */
#include "app/game_saves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/os.h"
#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_variable.h"
#include "match/game_state.h"
#include "match/tournament.h"
#include "sound/sound_manager.h"

namespace
{

// Written into bytes 2 and 3 of both kinds of file; the loading code here does not look at it.
constexpr uint16_t kSecondWord = 34;
// A save is the two header words (bytes 0 to 3), the display name from byte 4 and then the
// tournament block; the assertion below ties their sum to the file size.
constexpr int32_t kSaveNameOffset = 4;
constexpr int32_t kSaveBlockOffset = kSaveNameOffset + GAMESAVE_NAME_SIZE;
static_assert(kSaveBlockOffset + TOURNAMENT_BLOCK_SIZE == GAMESAVE_FILE_SIZE);

// Byte offsets of the settings record.
enum SettingsField : int32_t
{
    // Bytes 0 to 3 are the version and the second word. These numbers are the file format: moving
    // one makes existing files of the same version be misread. Bytes 23 to 28 belong to no field
    // here.
    SETTING_AUDIO_MODE = 4,
    SETTING_SFX_VOLUME = 5,
    SETTING_SPEECH_VOLUME = 6,
    SETTING_MUSIC_VOLUME = 7,
    SETTING_CROWD_VOLUME = 8,
    SETTING_COMMENTARY_VOLUME = 9,
    SETTING_GAME_SPEED = 10,
    SETTING_SETS_PER_MATCH = 11,
    SETTING_TIE_BREAK = 12,
    SETTING_DIFFICULTY = 13,
    SETTING_AI_DIFFICULTY = 14,
    SETTING_GAMES_PER_SET = 15,
    // 1 turns the automatic replays off; 0 (what older files hold in this
    // byte) leaves them on.
    SETTING_NO_AUTOREPLAY = 16,
    SETTING_WIDESCREEN = 17,
    SETTING_SCREEN_X = 18,
    SETTING_SCREEN_Y = 19,
    SETTING_GAMMA = 20,
    SETTING_LAYOUT_PAD0 = 21,
    SETTING_LAYOUT_PAD1 = 22,
    SETTING_VIBRATION_PAD0 = 29,
    SETTING_VIBRATION_PAD1 = 30,
};

// The values a settings record may hold, field by field; a record outside
// them was not written by the game and is refused whole.
struct CSettingRange
{
    SettingsField m_Field;
    const char* m_Name;
    uint8_t m_Low;
    uint8_t m_High;
};

// Fields left out take any byte: a volume uses the whole range 0 to 255, and the tie-break and
// vibration bytes are only tested for zero. A new field with a narrower range needs a row here, or
// ApplySettings passes on whatever the file holds.
constexpr CSettingRange kSettingRanges[] = {
    {.m_Field = SETTING_AUDIO_MODE, .m_Name = "audio mode", .m_Low = 0, .m_High = 2},
    {.m_Field = SETTING_GAME_SPEED, .m_Name = "game speed", .m_Low = 0, .m_High = 2},
    {.m_Field = SETTING_SETS_PER_MATCH, .m_Name = "sets per match", .m_Low = 1, .m_High = 5},
    {.m_Field = SETTING_DIFFICULTY, .m_Name = "difficulty", .m_Low = 0, .m_High = 3},
    {.m_Field = SETTING_AI_DIFFICULTY, .m_Name = "AI difficulty", .m_Low = 0, .m_High = 3},
    {.m_Field = SETTING_GAMES_PER_SET, .m_Name = "games per set", .m_Low = 1, .m_High = MAX_GAMES_PER_SET},
    {.m_Field = SETTING_NO_AUTOREPLAY, .m_Name = "replays-off flag", .m_Low = 0, .m_High = 1},
    {.m_Field = SETTING_WIDESCREEN, .m_Name = "wide screen", .m_Low = 0, .m_High = 1},
    {.m_Field = SETTING_SCREEN_X,
     .m_Name = "screen x",
     .m_Low = CAMERA_SCREEN_X - CAMERA_SCREEN_SHIFT,
     .m_High = CAMERA_SCREEN_X + CAMERA_SCREEN_SHIFT},
    {.m_Field = SETTING_SCREEN_Y,
     .m_Name = "screen y",
     .m_Low = CAMERA_SCREEN_Y - CAMERA_SCREEN_SHIFT,
     .m_High = CAMERA_SCREEN_Y + CAMERA_SCREEN_SHIFT},
    {.m_Field = SETTING_GAMMA, .m_Name = "gamma", .m_Low = CAMERA_GAMMA_LOW, .m_High = CAMERA_GAMMA_HIGH},
    {.m_Field = SETTING_LAYOUT_PAD0, .m_Name = "control layout of pad 0", .m_Low = 0, .m_High = 3},
    {.m_Field = SETTING_LAYOUT_PAD1, .m_Name = "control layout of pad 1", .m_Low = 0, .m_High = 3},
};

// Short is kept apart from Missing so that a slot with a truncated file shows as damaged, not as
// empty.
enum class FileStart
{
    Missing,
    Short,
    Read,
};

// Reads the first `size` bytes of a file; a longer file is read no further.
FileStart ReadFileStart(const CSavePath& path, uint8_t* out, size_t size)
{
    FILE* file = os::OpenFile(path.c_str(), "rb");
    if (!file)
        return FileStart::Missing;
    // With an element size of 1 the result counts bytes, so a read error partway also comes out as
    // Short; `out` is then only partly filled.
    const size_t got = fread(out, 1, size, file);
    fclose(file);
    return got == size ? FileStart::Read : FileStart::Short;
}

uint16_t GetU16(const uint8_t* p)
{
    // Low byte first whatever the processor's own order: 34 is stored as 0x22, 0x00 and read back
    // as 0x22 | (0x00 << 8).
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutU16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// Slots are 1..8; another is logged for the operation.
bool IsSaveSlot(const char* operation, int32_t slot)
{
    if (slot >= 1 && slot <= GAMESAVE_SLOTS)
        return true;
    Trace(-1, TRACE_GENERAL, "CGameSaves::%s() - slot %d is not 1 to %d\n", operation, slot, GAMESAVE_SLOTS);
    return false;
}

void LogSettings(const char* prefix, const uint8_t* record)
{
    Trace(0, TRACE_GENERAL, "%s   Version               = %d\n", prefix, GetU16(record));
    Trace(0, TRACE_GENERAL, "%s   Audio Mode            = %d\n", prefix, record[SETTING_AUDIO_MODE]);
    Trace(0, TRACE_GENERAL, "%s   Audio FX Volume       = %d\n", prefix, record[SETTING_SFX_VOLUME]);
    Trace(0, TRACE_GENERAL, "%s   Audio Music Volume    = %d\n", prefix, record[SETTING_MUSIC_VOLUME]);
    Trace(0, TRACE_GENERAL, "%s   Audio Speech Volume   = %d\n", prefix, record[SETTING_SPEECH_VOLUME]);
    Trace(0, TRACE_GENERAL, "%s   Audio Commentary Volume=%d\n", prefix, record[SETTING_COMMENTARY_VOLUME]);
    Trace(0, TRACE_GENERAL, "%s   Game Speed            = %d\n", prefix, record[SETTING_GAME_SPEED]);
    Trace(0, TRACE_GENERAL, "%s   Game Difficulty       = %d\n", prefix, record[SETTING_DIFFICULTY]);
    Trace(0, TRACE_GENERAL, "%s   Game AI Difficulty    = %d\n", prefix, record[SETTING_AI_DIFFICULTY]);
    Trace(0, TRACE_GENERAL, "%s   Game Number of sets   = %d\n", prefix, record[SETTING_SETS_PER_MATCH]);
    Trace(0, TRACE_GENERAL, "%s   Game Games per set\t = %d\n", prefix, record[SETTING_GAMES_PER_SET]);
    Trace(0, TRACE_GENERAL, "%s   Game Tie Breaks       = %d\n", prefix, record[SETTING_TIE_BREAK]);
    Trace(0, TRACE_GENERAL, "%s   Game Replays Off      = %d\n", prefix, record[SETTING_NO_AUTOREPLAY]);
    Trace(0, TRACE_GENERAL, "%s   Display Widescreen    = %d\n", prefix, record[SETTING_WIDESCREEN]);
    Trace(0, TRACE_GENERAL, "%s   Display Screen X, Y   = %d, %d\n", prefix, record[SETTING_SCREEN_X],
          record[SETTING_SCREEN_Y]);
    Trace(0, TRACE_GENERAL, "%s   Display Gamma         = %d\n", prefix, record[SETTING_GAMMA]);
}

// A sound setting as the player chose it, within low..high. The sound
// manager takes the settings up from their script variables only every
// eighth frame, and answers stereo for the audio mode once it has played
// anything (every play mixes in stereo on the PC): the declared variable
// holds the choice, the manager's value stands in without one.
uint8_t ChosenSoundSetting(const char* name, int32_t stored, int32_t low, int32_t high)
{
    int32_t value = stored;
    if (const CMenuVariable* variable = gc_Frontend.FindVariable(name))
        variable->GetInt(&value);
    // Clamped before the cast, since a byte would wrap: 300 becomes 255 here, but would be 44
    // without the clamp.
    return static_cast<uint8_t>(std::clamp(value, low, high));
}

} // namespace

CGameSaves::CGameSaves(const std::string& folder) : m_Folder(folder)
{
    // PathOf joins folder and name with nothing between them, so the slash is added here: "data"
    // gives "data/settings.cfg". An empty folder stays empty and leaves the bare name.
    if (!m_Folder.empty() && m_Folder.back() != '/')
        m_Folder += '/';
}

CSavePath CGameSaves::PathOf(const char* name) const
{
    CSavePath path;
    rt::FormatBounded(path.m_Text, sizeof path.m_Text, "%s%s", m_Folder.c_str(), name);
    return path;
}

CSavePath CGameSaves::SavePath(int32_t slot) const
{
    char name[32];
    rt::FormatBounded(name, sizeof name, "Saves\\vantor%d.sav", slot);
    return PathOf(name);
}

// This and the card calls below give fixed answers and touch no disk: there is one card, it is
// formatted and it does not change. FindMemoryCard hands back the number it was given, so any card
// counts as found.
int32_t CGameSaves::GetAmountMemoryCards()
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::GetAmountMemoryCards() - returning 1\n");
    return 1;
}

bool CGameSaves::IsMemoryCardFormatted(int32_t card)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::IsMemoryCardFormatted(which=%d)\n", card);
    return true;
}

int32_t CGameSaves::FindMemoryCard(int32_t card)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::FindMemoryCard(which=%d)\n", card);
    return card;
}

int32_t CGameSaves::FormatMemoryCard(int32_t card)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::FormatMemoryCard(which=%d)\n", card);
    return 1;
}

int32_t CGameSaves::FindMemoryCardContainingFile(int32_t card)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::FindMemoryCardContainingFile(which=%d)\n", card);
    return 1;
}

int32_t CGameSaves::GetAmountMemoryCardsContainingFile(const char* file, int32_t* count, uint8_t* flag)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::GetAmountMemoryCardsContainingFile(file=%s)\n", file ? file : "");
    *count = 1;
    *flag = 1;
    return 1;
}

bool CGameSaves::HasMemoryCardAltered(int32_t port, int32_t slot)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::HasMemoryCardAltered(port=%d, slot=%d)\n", port, slot);
    return false;
}

// Returns 1 when written, 0 when the write failed and -1 when the file could not be created. The
// record is built in m_Settings itself, so bytes not set below go out as they last were, and after
// a failed write m_Settings already holds the new values. `which` is only logged.
int32_t CGameSaves::SaveGameSettings(int32_t which)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::SaveGameSettings(which=%d)\n", which);
    uint8_t* record = m_Settings;
    PutU16(record, GAMESAVE_VERSION);
    PutU16(record + 2, kSecondWord);
    record[SETTING_AUDIO_MODE] = ChosenSoundSetting("AUDIOMODE", gc_Sound.GetAudioMode(), 0, 2);
    record[SETTING_SFX_VOLUME] = ChosenSoundSetting("SFXVOLUME", gc_Sound.GetSfxVolume(), 0, 255);
    record[SETTING_SPEECH_VOLUME] = ChosenSoundSetting("SPEECHVOLUME", gc_Sound.GetSpeechVolume(), 0, 255);
    record[SETTING_MUSIC_VOLUME] = ChosenSoundSetting("MUSICVOLUME", gc_Sound.GetMusicVolume(), 0, 255);
    record[SETTING_CROWD_VOLUME] = ChosenSoundSetting("CROWDVOLUME", gc_Sound.GetCrowdVolume(), 0, 255);
    record[SETTING_COMMENTARY_VOLUME] =
        ChosenSoundSetting("COMMENTARYVOLUME", gc_Sound.GetCommentaryVolume(), 0, 255);
    record[SETTING_GAME_SPEED] = static_cast<uint8_t>(gc_GameState.GetGameSpeed());
    record[SETTING_SETS_PER_MATCH] = static_cast<uint8_t>(gc_GameState.GetSetsPerMatch());
    record[SETTING_TIE_BREAK] = gc_GameState.GetTieBreak() ? 1 : 0;
    record[SETTING_DIFFICULTY] = static_cast<uint8_t>(gc_GameState.GetDifficultyLevel());
    record[SETTING_AI_DIFFICULTY] = static_cast<uint8_t>(gc_GameState.GetAIDifficultyLevel());
    record[SETTING_GAMES_PER_SET] = static_cast<uint8_t>(gc_GameState.GetGamesPerSet());
    record[SETTING_NO_AUTOREPLAY] = gc_GameState.GetAutoReplay() ? 0 : 1;
    record[SETTING_WIDESCREEN] = gc_Camera.IsWidescreen();
    record[SETTING_SCREEN_X] = static_cast<uint8_t>(gc_Camera.GetScreenX());
    record[SETTING_SCREEN_Y] = static_cast<uint8_t>(gc_Camera.GetScreenY());
    record[SETTING_GAMMA] = static_cast<uint8_t>(gc_Camera.GetGamma());
    // Without an application the four pad bytes keep the values m_Settings already had, such as
    // those of an earlier load.
    if (const CTennisApp* app = GetTennisApp())
    {
        record[SETTING_LAYOUT_PAD0] = static_cast<uint8_t>(app->m_Pads[0].GetControlLayout());
        record[SETTING_LAYOUT_PAD1] = static_cast<uint8_t>(app->m_Pads[1].GetControlLayout());
        record[SETTING_VIBRATION_PAD0] = app->m_Pads[0].GetVibration();
        record[SETTING_VIBRATION_PAD1] = app->m_Pads[1].GetVibration();
    }
    LogSettings("", record);

    const CSavePath path = PathOf("settings.cfg");
    switch (os::WriteFileAtomic(path.c_str(), record, GAMESAVE_SETTINGS_SIZE))
    {
    case os::WriteResult::Written:
        return 1;
    case os::WriteResult::WriteFailed:
        Trace(-1, TRACE_GENERAL, "CGameSaves::SaveGameSettings() - writing %s failed: the old file is kept\n",
              path.c_str());
        return 0;
    default:
        Trace(-1, TRACE_GENERAL, "CGameSaves::SaveGameSettings() - couldn't create %s\n", path.c_str());
        return -1;
    }
}

// Reads into a local record and copies it to m_Settings only after the checks, so a missing, short
// or out-of-range file gives -1 and changes neither m_Settings nor the game.
int32_t CGameSaves::LoadGameSettings(int32_t which)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSettings(which=%d)\n", which);
    Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSettings() - loading config file\n");
    uint8_t record[GAMESAVE_SETTINGS_SIZE];
    const CSavePath path = PathOf("settings.cfg");
    const FileStart start = ReadFileStart(path, record, sizeof record);
    if (start != FileStart::Read)
    {
        Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSettings() - %s is %s\n", path.c_str(),
              start == FileStart::Missing ? "missing" : "short");
        return -1;
    }
    const uint16_t version = GetU16(record);
    // A record of another version skips both the range checks and ApplySettings, but is kept in
    // m_Settings and answers 1; LoadSettingsAtStart therefore does not take it for missing
    // settings.
    if (version != GAMESAVE_VERSION)
    {
        Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSettings() - version %d: nothing applied\n", version);
        memcpy(m_Settings, record, sizeof m_Settings);
        return 1;
    }
    // The whole table is checked before anything is applied, so one bad byte, such as a game speed
    // of 3 where 0 to 2 is allowed, cannot leave the game half set.
    for (const CSettingRange& range : kSettingRanges)
    {
        const uint8_t value = record[range.m_Field];
        if (value < range.m_Low || value > range.m_High)
        {
            Trace(-1, TRACE_GENERAL,
                  "CGameSaves::LoadGameSettings() - the %s is %d, not %d to %d: the settings are refused\n",
                  range.m_Name, value, range.m_Low, range.m_High);
            return -1;
        }
    }
    memcpy(m_Settings, record, sizeof m_Settings);
    LogSettings("LOADING SETTINGS -    ", record);
    ApplySettings(record);
    return 1;
}

// Expects a record whose ranges were already checked; nothing is checked again here. Control
// layouts go through the application while vibration is set on the pad itself, and without an
// application the pad bytes are not applied at all.
void CGameSaves::ApplySettings(const uint8_t* record)
{
    gc_Sound.SetAudioMode(record[SETTING_AUDIO_MODE], true);
    gc_Sound.SetSfxVolume(record[SETTING_SFX_VOLUME], true);
    gc_Sound.SetMusicVolume(record[SETTING_MUSIC_VOLUME], true);
    gc_Sound.SetSpeechVolume(record[SETTING_SPEECH_VOLUME], true);
    gc_Sound.SetCrowdVolume(record[SETTING_CROWD_VOLUME], true);
    gc_Sound.SetCommentaryVolume(record[SETTING_COMMENTARY_VOLUME], true);
    gc_Camera.SetScreenPosition(record[SETTING_SCREEN_X], record[SETTING_SCREEN_Y], true);
    gc_Camera.SetWidescreen(record[SETTING_WIDESCREEN] != 0, 0, true);
    gc_Camera.SetGamma(record[SETTING_GAMMA], true);
    gc_GameState.SetGameSpeed(record[SETTING_GAME_SPEED], true);
    gc_GameState.SetDifficultyLevel(record[SETTING_DIFFICULTY], true);
    gc_GameState.SetAIDifficultyLevel(record[SETTING_AI_DIFFICULTY], true);
    gc_GameState.SetSetsPerMatch(record[SETTING_SETS_PER_MATCH], true);
    gc_GameState.SetGamesPerSet(record[SETTING_GAMES_PER_SET], true);
    gc_GameState.SetTieBreak(record[SETTING_TIE_BREAK] != 0, true);
    gc_GameState.SetAutoReplay(record[SETTING_NO_AUTOREPLAY] == 0, true);
    if (CTennisApp* app = GetTennisApp())
    {
        app->SetPadControlLayout(0, record[SETTING_LAYOUT_PAD0]);
        app->m_Pads[0].SetVibration(record[SETTING_VIBRATION_PAD0] != 0);
        app->SetPadControlLayout(1, record[SETTING_LAYOUT_PAD1]);
        app->m_Pads[1].SetVibration(record[SETTING_VIBRATION_PAD1] != 0);
    }
}

// Builds the whole file in memory, writes it in one call and returns 1, or -1 for a bad slot or a
// failed write. The cached name and state change only after the write has succeeded, so a failure
// leaves the slot list as it was.
int32_t CGameSaves::SaveGameSave(int32_t which, int32_t slot)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::SaveGameSave(which=%d, saveslot=%d)\n", which, slot);
    if (!IsSaveSlot("SaveGameSave", slot))
        return -1;
    // Zeroed so that bytes the tournament leaves unset go into the file as zeros rather than as
    // stale stack contents.
    uint8_t file[GAMESAVE_FILE_SIZE] = {};
    PutU16(file, GAMESAVE_VERSION);
    PutU16(file + 2, kSecondWord);
    char name[GAMESAVE_NAME_SIZE] = {};
    CTournament::GetSaveDescription(name, file + kSaveBlockOffset);
    memcpy(file + kSaveNameOffset, name, sizeof name);
    const CSavePath path = SavePath(slot);
    if (os::WriteFileAtomic(path.c_str(), file, sizeof file) != os::WriteResult::Written)
    {
        Trace(-1, TRACE_GENERAL, "CGameSaves::SaveGameSave() - couldn't write %s\n", path.c_str());
        return -1;
    }
    // Slot 3, for example, is entry 2. With its name and state renewed here, the slot getters are
    // right without another GetTotalGameSaves.
    memcpy(m_DisplayNames[slot - 1], name, sizeof name);
    m_SlotStates[slot - 1] = ESaveSlotState::Good;
    return 1;
}

// Reads the slot's file afresh and does not consult the cached state, so it needs no scan before
// it. The name in the file is ignored; only the block goes to tournamentLoaded, and a false answer
// from it becomes -1.
int32_t CGameSaves::LoadGameSave(int32_t which, int32_t slot)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSave(which=%d, saveslot=%d)\n", which, slot);
    if (!IsSaveSlot("LoadGameSave", slot))
        return -1;
    uint8_t file[GAMESAVE_FILE_SIZE];
    const CSavePath path = SavePath(slot);
    if (ReadFileStart(path, file, sizeof file) != FileStart::Read)
    {
        Trace(-1, TRACE_GENERAL, "CGameSaves::LoadGameSave() - couldn't read %s\n", path.c_str());
        return -1;
    }
    const uint16_t version = GetU16(file);
    if (version != GAMESAVE_VERSION)
    {
        DebugPrintf("INCORRECT GAME SAVE FILE VERSION (%d)\n", version);
        return -1;
    }
    return tournamentLoaded(file + kSaveBlockOffset) ? 1 : -1;
}

// Rebuilds the slot cache from disk and counts only good saves: with slots 1 and 3 good and slot 2
// damaged it returns 2, and GetSaveSlotState still reports slot 2 as damaged. The count is thus
// not the number of occupied slots.
int32_t CGameSaves::GetTotalGameSaves(int32_t which)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::GetTotalGameSaves(which=%d)\n", which);
    memset(m_DisplayNames, 0, sizeof m_DisplayNames);
    for (ESaveSlotState& state : m_SlotStates)
        state = ESaveSlotState::Empty;
    if (!os::FolderExists(PathOf("Saves").c_str()))
    {
        Trace(-1, TRACE_GENERAL, "CGameSaves::GetTotalGameSaves() - there is no folder Saves\n");
        return 0;
    }
    int32_t count = 0;
    for (int32_t slot = 1; slot <= GAMESAVE_SLOTS; ++slot)
    {
        const ESaveSlotState state = ReadSlot(slot);
        m_SlotStates[slot - 1] = state;
        count += state == ESaveSlotState::Good ? 1 : 0;
    }
    return count;
}

// Tests in order: file present, long enough, right version, readable tournament block. Only a file
// that passes all four puts its name into m_DisplayNames; otherwise the entry stays as
// GetTotalGameSaves cleared it. The slot is not checked here, so the caller must pass 1 to 8.
ESaveSlotState CGameSaves::ReadSlot(int32_t slot)
{
    char name[16];
    rt::FormatBounded(name, sizeof name, "vantor%d.sav", slot);
    Trace(-1, TRACE_GENERAL, "Looking for save slot %s...\n", name);
    uint8_t file[GAMESAVE_FILE_SIZE];
    const FileStart start = ReadFileStart(SavePath(slot), file, sizeof file);
    if (start == FileStart::Missing)
    {
        Trace(-1, TRACE_GENERAL, "Couldn't find save slot %s\n", name);
        return ESaveSlotState::Empty;
    }
    Trace(-1, TRACE_GENERAL, "found it...\n");
    if (start == FileStart::Short)
    {
        Trace(-1, TRACE_GENERAL, "Had issues reading from save slot %s\n", name);
        return ESaveSlotState::Damaged;
    }
    Trace(-1, TRACE_GENERAL, "read in save data okay... checking header version...\n");
    const uint16_t version = GetU16(file);
    if (version != GAMESAVE_VERSION)
    {
        Trace(-1, TRACE_GENERAL, "Save slot %s has incorrect file version (%d)\n", name, version);
        return ESaveSlotState::Damaged;
    }
    // Only a target for ReadBlock's check; the parsed state is dropped when the method returns.
    CTournamentState state;
    if (!CTournament::ReadBlock(file + kSaveBlockOffset, &state))
    {
        Trace(-1, TRACE_GENERAL, "Save slot %s holds a damaged tournament\n", name);
        return ESaveSlotState::Damaged;
    }
    Trace(-1, TRACE_GENERAL, "version is okay...\n");
    char* displayName = m_DisplayNames[slot - 1];
    memcpy(displayName, file + kSaveNameOffset, GAMESAVE_NAME_SIZE);
    // The name comes from the file and may lack a terminator; one that fills the field loses its
    // last character here.
    displayName[GAMESAVE_NAME_SIZE - 1] = '\0';
    Trace(-1, TRACE_GENERAL, "saved game's name is: %s.\n", displayName);
    return ESaveSlotState::Good;
}

// Gives a pointer into the cache, not a copy: the next scan or a save to the slot changes the text
// behind it. After a scan a slot without a good save gives "", while a number outside 1 to 8 gives
// null.
const char* CGameSaves::GetGameSaveDisplayName(int32_t slot)
{
    Trace(-1, TRACE_GENERAL, "CGameSaves::GetGameSaveDisplayName(slot=%d)\n", slot);
    if (slot < 1 || slot > GAMESAVE_SLOTS)
        return nullptr;
    return m_DisplayNames[slot - 1];
}

ESaveSlotState CGameSaves::GetSaveSlotState(int32_t slot) const
{
    if (slot < 1 || slot > GAMESAVE_SLOTS)
        return ESaveSlotState::Empty;
    return m_SlotStates[slot - 1];
}

int32_t CGameSaves::LoadSettingsAtStart(int32_t width, int32_t height, bool fullScreen)
{
    const int32_t result = LoadGameSettings(0);
    // Compares width / height with 4 / 3 in whole numbers: 1920 x 1080 gives 5760 > 4320 and turns
    // widescreen on, while 1024 x 768 gives 3072 on both sides and does not. Settings that loaded
    // keep their own choice. The negative result is still returned, so the caller can tell that
    // none were read.
    if (result < 0 && fullScreen && width * 3 > height * 4)
    {
        Trace(-1, TRACE_GENERAL, "No settings: the %d x %d screen starts with widescreen on\n", width,
              height);
        gc_Camera.SetWidescreen(1, 0, true);
    }
    return result;
}
