// The player roster: one CPlayerProfile per playable tennis player, read once
// at start-up from the INF script "PLAYERS.INF".
#pragma once

#include <cstdint>
#include <memory>

#include "assets/char_tex_dictionary.h"

// STRENGTH words.
inline constexpr uint32_t PLAYER_STRENGTH_ALLROUNDER = 0x1;
inline constexpr uint32_t PLAYER_STRENGTH_BASELINER = 0x2;
inline constexpr uint32_t PLAYER_STRENGTH_SERVE = 0x4;
inline constexpr uint32_t PLAYER_STRENGTH_VOLLEY = 0x8;
inline constexpr uint32_t PLAYER_STRENGTH_FOREHAND = 0x10;
inline constexpr uint32_t PLAYER_STRENGTH_BACKHAND = 0x20;
inline constexpr uint32_t PLAYER_STRENGTH_DOUBLES = 0x40;
inline constexpr uint32_t PLAYER_STRENGTH_DOUBLEBACKHAND = 0x100;
// SURFACE words.
inline constexpr uint32_t PLAYER_SURFACE_GRASS = 0x1;
inline constexpr uint32_t PLAYER_SURFACE_CLAY = 0x2;
inline constexpr uint32_t PLAYER_SURFACE_HARD = 0x4;
inline constexpr uint32_t PLAYER_SURFACE_CARPET = 0x8;
inline constexpr uint32_t PLAYER_SURFACE_INDOOR = 0x10;

inline constexpr int32_t PLAYER_NAME_SIZE = 64;
inline constexpr int32_t PLAYER_SHORT_NAME_SIZE = 32;
inline constexpr int32_t PLAYER_MODEL_NAME_SIZE = 12;
// Largest NUMPLAYERS accepted; a larger one is refused with a log line.
inline constexpr int32_t PLAYER_MAX_ROSTER = 1024;
// Announcer ids run 0..PLAYER_ANNOUNCER_IDS-1: the umpire has that many
// names to call (two recordings each, data/sound/samples.txt).
inline constexpr int32_t PLAYER_ANNOUNCER_IDS = 32;

// The values of one roster entry: what PLAYERS.INF sets, copied as a whole.
// Texts are NUL-terminated and cut to their fields.
struct CPlayerProfileData
{
    char m_Name[PLAYER_NAME_SIZE] = {};
    char m_ShortName[PLAYER_SHORT_NAME_SIZE] = {};
    char m_Country[PLAYER_NAME_SIZE] = {}; // the home country's define name
    char m_HomeTown[PLAYER_NAME_SIZE] = {};
    int32_t m_Year = 0;
    int32_t m_Height = 0; // inches
    int32_t m_Rank = 0;
    int32_t m_ServeSpeed = 0;
    uint32_t m_Strength = 0; // PLAYER_STRENGTH_ flags
    uint32_t m_Surface = 0;  // PLAYER_SURFACE_ flags
    float m_Temper = 0.0f;
    char m_ModelLow[PLAYER_MODEL_NAME_SIZE] = {}; // character names in the players' character file
    char m_ModelMed[PLAYER_MODEL_NAME_SIZE] = {};
    char m_ModelHigh[PLAYER_MODEL_NAME_SIZE] = {};
    float m_VScale = 0.0f;
    float m_HScale = 0.0f;
    float m_Stamina = 0.0f;
    float m_Power = 0.0f;
    float m_Speed = 0.0f; // (SPEED value + 1.2) / 2
    float m_Doubles = 0.0f;
    float m_Serve = 0.0f;
    float m_Smash = 0.0f;
    float m_Lob = 0.0f;
    float m_TopSpin = 0.0f;
    float m_Slice = 0.0f;
    float m_Volley = 0.0f;
    float m_DropShot = 0.0f;
    float m_Flat = 0.0f;
    float m_Forehand = 0.0f;
    float m_Backhand = 0.0f;
    float m_DoubleBack = 0.0f;
    float m_Clay = 0.0f;
    float m_Hard = 0.0f;
    float m_Grass = 0.0f;
    float m_Carpet = 0.0f;
    // ANNOUNCER: which name the umpire calls, 0..PLAYER_ANNOUNCER_IDS-1;
    // -1 (a player without one, or a bad value) calls no name. Unlike the
    // other values it does not carry over to the next player.
    int16_t m_AnnouncerId = -1;
};

// One roster entry with its two texture dictionaries (low and high detail),
// which it owns; characters that use them hold references on them.
class CPlayerProfile : public CPlayerProfileData
{
public:
    CPlayerProfile();

    std::unique_ptr<CCharTexDictionary> m_LowDictionary;
    std::unique_ptr<CCharTexDictionary> m_HighDictionary;
};

// Parses the roster script at `path` (read from the main archive). *roster
// receives an array made with new[] (null when no NUMPLAYERS came; the
// caller deletes it with delete[]); the three speeds receive WALKINGSPEED,
// RUNNINGSPEED and MAXIMUMSPEED when the script sets them. Returns the
// number of players; 0, with no roster, for a missing file or when memory
// runs out.
int32_t LoadPlayersInf(const char* path, CPlayerProfile** roster, float* walkingSpeed, float* runningSpeed,
                       float* maximumSpeed);

// Roster entry `index`; for an index outside 0..count-1 (or no roster) a
// default entry, with a log line.
const CPlayerProfile& GetRosterRecord(const CPlayerProfile* roster, int32_t count, int32_t index);
