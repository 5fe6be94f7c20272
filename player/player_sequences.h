// The player sequence tables: which animation of the move-set character file
// plays each player sequence (with its shot flags, mood flags, speed and
// facial animations), the facial animations by number and the shot
// parameters of the strokes. The program's tables are constant; loading the
// scripts "CHARS\PLSEQ.INF" and "CHARS\SHOTS.INF" edits one working copy of
// each, and binding copies the working rows into the move-set file's
// sequence records and builds the maps from player sequence and facial
// number to the file's sequence index, shared by every player.
#pragma once

#include <cstdint>
#include <span>

#include "core/inf_file.h"

class CCharFile;
class CSequenceData;

inline constexpr int32_t PLAYER_NUM_DEFINITIONS = 148;
inline constexpr int32_t PLAYER_NUM_FACIALS = 64;
// Facial numbers run below this.
inline constexpr int32_t PLAYER_FACIAL_MAP_SIZE = 72;
// The shot-parameter rows that a look-up can find, and the end row.
inline constexpr int32_t PLAYER_NUM_SHOT_PARAMETERS = 113;
inline constexpr int32_t PLAYER_NUM_KEYWORDS = 12;
// The facial numbers of the two cries whose end clears the face.
inline constexpr int32_t FACIAL_AAARGH1 = 70;
inline constexpr int32_t FACIAL_AAARGH2 = 71;

// One sequence definition: the player sequence, the animation's name in the
// move-set file, and what binding copies into its record.
struct CSequenceDefinition
{
    int32_t m_Sequence = -1;
    const char* m_Animation = "";
    uint32_t m_ShotFlags = 0; // EShotFlags
    uint32_t m_MoodFlags = 0; // EMoodFlags
    float m_Speed = 1.0f;     // the record's time scale
    int32_t m_Facial = 0;     // facial numbers of a reaction; 0 none
    int32_t m_StarFacial = 0; // the star player's model's own
    float m_MinSpeed = 0.0f;  // playback speeds the shot search may use, set by loading
    float m_MaxSpeed = 0.0f;
};

struct CFacialDefinition
{
    int32_t m_Facial;
    const char* m_Animation;
};

// A stroke's power and angle limits (their use is the stroke's).
struct CShotParameters
{
    int32_t m_Sequence; // -1 ends the table
    float m_PowerIncreaseBack;
    float m_PowerIncreaseFront;
    float m_MinimumSpeed;
    float m_MaximumSpeed;
    float m_MaximumVerticalAngle;
    float m_MinimumHorizontalAngle;
    float m_MaximumHorizontalAngle;
};

// The keyword ids of both scripts.
enum EPlayerSequenceKeyword : int32_t
{
    KEYWORD_SEQUENCE = 0,
    KEYWORD_SPEED,
    KEYWORD_MINSPEED,
    KEYWORD_MAXSPEED,
    KEYWORD_SHOT_SEQUENCE,
    KEYWORD_POWER_INCREASE_BACK,
    KEYWORD_POWER_INCREASE_FRONT,
    KEYWORD_MINIMUM_SPEED,
    KEYWORD_MAXIMUM_SPEED,
    KEYWORD_MAXIMUM_VERTICAL_ANGLE,
    KEYWORD_MINIMUM_HORIZONTAL_ANGLE,
    KEYWORD_MAXIMUM_HORIZONTAL_ANGLE,
};

// The program's tables, in their order (a name look-up finds the first row).
std::span<const CSequenceDefinition> GetSequenceDefinitionTable();
std::span<const CFacialDefinition> GetFacialDefinitionTable();
// Ends with the row of sequence -1.
std::span<const CShotParameters> GetShotParameterTable();
// The 12 keywords and the end of the table.
const CInfCommand* GetPlayerSequenceKeywords();
// The name of a named player sequence 0..218; null for any other number.
const char* FindPlayerSequenceName(int32_t sequence);

// The working copies that loading edits and binding reads.
std::span<CSequenceDefinition> GetPlayerSequenceDefinitions();
std::span<CShotParameters> GetPlayerShotParameters();
// The first working row of a sequence 0..218; null for one without a row and
// for any other number (the end row is never found).
CShotParameters* FindShotParameters(int32_t sequence);
// The first definition row of the sequence, null when it has none.
const CSequenceDefinition* FindSequenceDefinition(int32_t sequence);

// Minimum and maximum speeds from the speeds, then the two scripts; a
// missing script reads as empty. Called once while the shared match assets
// load (a second call applies the scripts again on the changed rows).
void LoadPlayerSequenceData();
// True when the name equals, ignoring case, a definition row's or a facial
// row's animation name: the loader loads only these animations.
bool IsPlayerSequenceName(const char* name);
// Binds the working rows to the move-set file once: the maps are built and
// each found record takes its row's shot flags, speed (its time scale) and
// minimum and maximum speeds. Later calls do nothing until the maps are
// freed. Nothing without a file.
void BindSequencesToAnimations(CCharFile* moveSet);
void FreePlayerSequenceMaps();
bool HavePlayerSequenceMaps();
// How many times the maps were built: what they bind may change with it.
uint32_t GetPlayerSequenceBindings();
// A time of a sequence record (an event or contact time) in seconds at the
// record's own speed: divided by its time scale when that is positive.
float SequenceSeconds(const CSequenceData& record, float time);
// The move-set file's sequence index of a player sequence or facial number;
// -1 when it is unbound, out of range, or there are no maps.
int32_t GetPlayerSequenceIndex(int32_t sequence);
int32_t GetFacialSequenceIndex(int32_t facial);
