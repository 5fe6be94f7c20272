// The player's options in "settings.cfg" and up to eight tournament save games
// "vantor1.sav" .. "vantor8.sav" in the folder "Saves", behind the console's
// memory-card interface that the menus' commands use: on the PC there is one
// card, always present and formatted. Both files are little-endian records
// written whole or not at all; a file that is short or holds a value the game
// never writes is refused with a log line and nothing of it is used.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t GAMESAVE_SLOTS = 8; // slots 1..8
inline constexpr int32_t GAMESAVE_NAME_SIZE = 64;
inline constexpr int32_t GAMESAVE_FILE_SIZE = 4252;
inline constexpr int32_t GAMESAVE_SETTINGS_SIZE = 38;
inline constexpr uint16_t GAMESAVE_VERSION = 12;

// What the last count found in a save slot.
enum class ESaveSlotState : uint8_t
{
    Empty,   // no file
    Good,    // a save of this version holding a sound tournament
    Damaged, // short, of another version, a sound header over a damaged
             // tournament, or a folder in the file's place
};

// A path of the saves' folder, kept in place: reading and writing a save
// allocates nothing, so memory running out cannot break them half way.
struct CSavePath
{
    char m_Text[4096] = {};
    const char* c_str() const { return m_Text; }
};

class CGameSaves
{
public:
    // The files lie in `folder` (with or without a final "/"); empty: the
    // current folder.
    explicit CGameSaves(const std::string& folder = std::string());
    CGameSaves(const CGameSaves&) = delete;
    CGameSaves& operator=(const CGameSaves&) = delete;

    // The memory-card questions, answered as the PC has it.
    int32_t GetAmountMemoryCards();                                                              // 1
    bool IsMemoryCardFormatted(int32_t card);                                                    // true
    int32_t FindMemoryCard(int32_t card);                                                        // card
    int32_t FormatMemoryCard(int32_t card);                                                      // 1
    int32_t FindMemoryCardContainingFile(int32_t card);                                          // 1
    int32_t GetAmountMemoryCardsContainingFile(const char* file, int32_t* count, uint8_t* flag); // 1, 1, 1
    bool HasMemoryCardAltered(int32_t port, int32_t slot);                                       // false

    // Writes "settings.cfg" from the sound, rule, camera and pad settings:
    // 1 written, 0 the write failed (the old file is kept), -1 the file
    // cannot be created.
    int32_t SaveGameSettings(int32_t which);
    // Reads "settings.cfg" (its first 38 bytes) and, for version 12, applies
    // it through the setters that also write the script variables. 1 when
    // read; -1 when missing, short or holding a value out of range (logged,
    // nothing applied). Another version is read and not applied.
    int32_t LoadGameSettings(int32_t which);
    // The start's reading of the settings (LoadGameSettings); when the file
    // gives nothing, a full-screen mode wider than 4:3 (width x height in
    // pixels) starts with widescreen on. The load's result.
    int32_t LoadSettingsAtStart(int32_t width, int32_t height, bool fullScreen);
    // Writes the current tournament with its description into slot 1..8 as
    // a whole new file (the old file stays whole when the write fails): 1 or
    // -1. A written slot counts as good with its new name.
    int32_t SaveGameSave(int32_t which, int32_t slot);
    // Restores the tournament of slot 1..8: 1, or -1 when the file is
    // missing, short, of another version or damaged (the tournament is then
    // unchanged).
    int32_t LoadGameSave(int32_t which, int32_t slot);
    // Looks at all eight slots and counts the good saves; keeps each slot's
    // state and each good save's name. A missing or damaged slot hides none
    // of the slots after it.
    int32_t GetTotalGameSaves(int32_t which);
    // The name kept for slot 1..8 ("" unless the slot was good); null
    // outside.
    const char* GetGameSaveDisplayName(int32_t slot);
    // The state kept for slot 1..8; empty outside.
    ESaveSlotState GetSaveSlotState(int32_t slot) const;

private:
    // The path of a file of the folder, in the game's notation.
    CSavePath PathOf(const char* name) const;
    // The save file of slot 1..8.
    CSavePath SavePath(int32_t slot) const;
    void ApplySettings(const uint8_t* record);
    // Reads slot 1..8's file for the count, keeping a good save's name.
    ESaveSlotState ReadSlot(int32_t slot);

    std::string m_Folder;
    char m_DisplayNames[GAMESAVE_SLOTS][GAMESAVE_NAME_SIZE] = {};
    ESaveSlotState m_SlotStates[GAMESAVE_SLOTS] = {};
    // The settings record both directions use: the bytes the game does not
    // use keep what the last accepted file held (0 before).
    uint8_t m_Settings[GAMESAVE_SETTINGS_SIZE] = {};
};

extern CGameSaves gc_GameSaves;
