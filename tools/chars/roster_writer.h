// Writes the roster script "PLAYERS.INF" from a table of players, and makes
// the sample roster of the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/char_tex_dictionary.h"
#include "assets/player_profile.h"

namespace chars
{

// One player as the script states it. m_Values.m_Speed is the script's SPEED
// value (the reader stores (value + 1.2) / 2); texts hold no double quote.
struct RosterEntry
{
    CPlayerProfileData m_Values;
    std::string m_TexDict;                        // at most 9 characters
    std::string m_Textures[CHARTEX_NUM_TEXTURES]; // by ECharTexturePart
};

struct RosterScript
{
    float m_WalkingSpeed = 0.0f; // metres per second
    float m_RunningSpeed = 0.0f;
    float m_MaximumSpeed = 0.0f;
    std::vector<RosterEntry> m_Players;
};

// The script text: the three speeds, NUMPLAYERS, then one NEWPLAYER ...
// ENDPLAYER block per player that states every value (one STRENGTH or
// SURFACE line per set flag). Numbers are written with four decimals and
// must not be negative.
std::string WriteRosterScript(const RosterScript& script);

// Player `index` of the sample roster: invented names, values and texture
// names made from the index alone, so the sample data is the same each time.
RosterEntry SampleRosterEntry(int32_t index);

} // namespace chars
