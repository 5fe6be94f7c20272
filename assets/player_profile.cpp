/*
 * Reads the roster script into a heap array of player entries and hands that array to the caller.
 * One parser object serves one load: its loop takes a command at a time and puts the value in a
 * working record, and ENDPLAYER copies that record into the slot NEWPLAYER opened. Since
 * NUMPLAYERS is the command that makes the array, it has to come before the players it makes room
 * for. Lookups afterwards go through a range-checked accessor that falls back to a shared default
 * entry.
 */
#include "assets/player_profile.h"

#include <iterator>
#include <new>
#include <utility>

#include "platform/rt/rt.h"

#include "core/inf_file.h"
#include "core/trace.h"

namespace
{
constexpr uint32_t TRACE_ROSTER = 0x800000u;

// The numbers serve as more than labels: Parse subtracts PC_FIRST_VALUE or PC_FIRST_TEXTURE to
// index the field tables, and uses a texture command directly as a row index into s_Commands. A
// command inserted in the middle therefore shifts the literal rows and both ranges with it.
enum EPlayersCommand : int32_t
{
    PC_WALKINGSPEED = 0,
    PC_RUNNINGSPEED,
    PC_MAXIMUMSPEED,
    PC_NUMPLAYERS,
    PC_NEWPLAYER,
    PC_ENDPLAYER,
    PC_NAME,
    PC_SHORTNAME,
    PC_COUNTRY,
    PC_HOMETOWN,
    PC_YEAR,
    PC_SERVESPEED,
    PC_HEIGHT,
    PC_SURFACE,
    PC_RANK,
    PC_STRENGTH,
    PC_MODELLOW,
    PC_MODELMED,
    PC_MODELHIGH,
    PC_TEXDICT,
    PC_FIRST_VALUE,        // 20..41: one float each, in the order of s_ValueFields
    PC_FIRST_TEXTURE = 42, // 42..53: one texture name each, in the order of s_TextureParts
    PC_ANNOUNCER = 54,
    PC_NUM_COMMANDS = 55,
    PC_SPEED = 24 // stored as (value + 1.2) / 2
};

// Row n must hold command n, because the message for a bad texture statement takes its keyword
// from s_Commands[command]; row 42, for example, has to be FSHORTS.
const CInfCommand s_Commands[] = {
    {PC_WALKINGSPEED, "WALKINGSPEED"},
    {PC_RUNNINGSPEED, "RUNNINGSPEED"},
    {PC_MAXIMUMSPEED, "MAXIMUMSPEED"},
    {PC_NUMPLAYERS, "NUMPLAYERS"},
    {PC_NEWPLAYER, "NEWPLAYER"},
    {PC_ENDPLAYER, "ENDPLAYER"},
    {PC_NAME, "NAME"},
    {PC_SHORTNAME, "SHORTNAME"},
    {PC_COUNTRY, "COUNTRY"},
    {PC_HOMETOWN, "HOMETOWN"},
    {PC_YEAR, "YEAR"},
    {PC_SERVESPEED, "SERVESPEED"},
    {PC_HEIGHT, "HEIGHT"},
    {PC_SURFACE, "SURFACE"},
    {PC_RANK, "RANK"},
    {PC_STRENGTH, "STRENGTH"},
    {PC_MODELLOW, "MODELLOW"},
    {PC_MODELMED, "MODELMED"},
    {PC_MODELHIGH, "MODELHIGH"},
    {PC_TEXDICT, "TEXDICT"},
    {20, "VSCALE"},
    {21, "HSCALE"},
    {22, "STAMINA"},
    {23, "POWER"},
    {24, "SPEED"},
    {25, "TEMPER"},
    {26, "DOUBLES"},
    {27, "SERVE"},
    {28, "SMASH"},
    {29, "LOB"},
    {30, "TOPSPIN"},
    {31, "SLICE"},
    {32, "VOLLEY"},
    {33, "DROPSHOT"},
    {34, "FLAT"},
    {35, "FOREHAND"},
    {36, "BACKHAND"},
    {37, "DOUBLEBACK"},
    {38, "CLAY"},
    {39, "GRASS"},
    {40, "HARD"},
    {41, "CARPET"},
    {42, "FSHORTS"},
    {43, "BSHORTS"},
    {44, "ARM"},
    {45, "LEG"},
    {46, "HAND"},
    {47, "SHOE"},
    {48, "BSHIRT"},
    {49, "FSHIRT"},
    {50, "HAIR"},
    {51, "FACE"},
    {52, "TEETH"},
    {53, "TUFT"},
    {PC_ANNOUNCER, "ANNOUNCER"},
    {INF_END_OF_TABLE, nullptr},
};

// The float set by each of the commands 20..41.
constexpr float CPlayerProfileData::*s_ValueFields[] = {
    &CPlayerProfileData::m_VScale,   &CPlayerProfileData::m_HScale,   &CPlayerProfileData::m_Stamina,
    &CPlayerProfileData::m_Power,    &CPlayerProfileData::m_Speed,    &CPlayerProfileData::m_Temper,
    &CPlayerProfileData::m_Doubles,  &CPlayerProfileData::m_Serve,    &CPlayerProfileData::m_Smash,
    &CPlayerProfileData::m_Lob,      &CPlayerProfileData::m_TopSpin,  &CPlayerProfileData::m_Slice,
    &CPlayerProfileData::m_Volley,   &CPlayerProfileData::m_DropShot, &CPlayerProfileData::m_Flat,
    &CPlayerProfileData::m_Forehand, &CPlayerProfileData::m_Backhand, &CPlayerProfileData::m_DoubleBack,
    &CPlayerProfileData::m_Clay,     &CPlayerProfileData::m_Grass,    &CPlayerProfileData::m_Hard,
    &CPlayerProfileData::m_Carpet,
};
// This checks the length only (42 - 20 = 22 floats). The order must be kept by hand, and it
// follows the command numbers, not the struct, where m_Hard stands before m_Grass.
static_assert(std::size(s_ValueFields) == PC_FIRST_TEXTURE - PC_FIRST_VALUE);

// The texture slot named by each of the commands 42..53.
constexpr ECharTexturePart s_TextureParts[] = {
    CHARTEX_FSHORTS, CHARTEX_BSHORTS, CHARTEX_ARM,  CHARTEX_LEG,  CHARTEX_HAND,  CHARTEX_SHOE,
    CHARTEX_BSHIRT,  CHARTEX_FSHIRT,  CHARTEX_HAIR, CHARTEX_FACE, CHARTEX_TEETH, CHARTEX_TUFT,
};
// 54 - 42 = 12 names. As above, two swapped entries would still compile and put textures in each
// other's slots.
static_assert(std::size(s_TextureParts) == PC_ANNOUNCER - PC_FIRST_TEXTURE);

// One script word and the bit it stands for. The flag must not be 0, since FindFlag returns 0 for
// a word it does not find.
struct CFlagWord
{
    const char* m_Word;
    uint32_t m_Flag;
};

constexpr CFlagWord s_StrengthWords[] = {
    {"ALLROUNDER", PLAYER_STRENGTH_ALLROUNDER}, {"BASELINER", PLAYER_STRENGTH_BASELINER},
    {"SERVE", PLAYER_STRENGTH_SERVE},           {"VOLLEY", PLAYER_STRENGTH_VOLLEY},
    {"FOREHAND", PLAYER_STRENGTH_FOREHAND},     {"BACKHAND", PLAYER_STRENGTH_BACKHAND},
    {"DOUBLES", PLAYER_STRENGTH_DOUBLES},       {"DOUBLEBACKHAND", PLAYER_STRENGTH_DOUBLEBACKHAND},
};

constexpr CFlagWord s_SurfaceWords[] = {
    {"GRASS", PLAYER_SURFACE_GRASS},   {"CLAY", PLAYER_SURFACE_CLAY},     {"HARD", PLAYER_SURFACE_HARD},
    {"CARPET", PLAYER_SURFACE_CARPET}, {"INDOOR", PLAYER_SURFACE_INDOOR},
};

// The flag of `word` (ignoring case), or 0.
template <size_t N> uint32_t FindFlag(const CFlagWord (&table)[N], const char* word)
{
    for (const CFlagWord& row : table)
        if (rt::StrICmp(row.m_Word, word) == 0)
            return row.m_Flag;
    return 0;
}

// What the script has set so far; values carry over from one player to the
// next unless a command sets them again.
struct CWorkingRecord
{
    // Never cleared as a whole between players; NEWPLAYER resets just the strength and surface
    // flags and the announcer id.
    CPlayerProfileData m_Values;
    char m_TexDictName[INF_TOKEN_SIZE] = {};
    char m_TextureNames[CHARTEX_NUM_TEXTURES][CHARTEX_NAME_SIZE] = {};
};

// Holds the state of a single parse. The count and capacity are not reset by Parse, so each load
// needs a fresh object. The array is reached through the caller's own pointer and is never owned
// here, which means the caller sees every replacement of it and the parser has no destructor to
// free it.
class CPlayersInfParser
{
public:
    CPlayersInfParser(CPlayerProfile** roster, float* walkingSpeed, float* runningSpeed, float* maximumSpeed)
        : m_Roster(roster), m_WalkingSpeed(walkingSpeed), m_RunningSpeed(runningSpeed),
          m_MaximumSpeed(maximumSpeed)
    {
    }

    int32_t Parse(const char* path);

private:
    // Reads one quoted text into `out` (cut to `size`); an unquoted one is
    // stored all the same and reported with `badMessage`.
    void ReadText(char* out, size_t size, const char* badMessage);
    // Reads one word and adds its flag from `table` to `flags`; an unknown
    // word is reported as an unknown `what`.
    template <size_t N> void ReadFlag(const CFlagWord (&table)[N], uint32_t* flags, const char* what);
    // False, with the roster as it was, when memory runs out.
    bool Grow(int32_t capacity);
    void EndPlayer();

    CInfFile m_Inf;
    CPlayerProfile** m_Roster;
    float* m_WalkingSpeed;
    float* m_RunningSpeed;
    float* m_MaximumSpeed;
    // Number of constructed entries in *m_Roster. m_Count never exceeds it, and slots 0..m_Count-1
    // are those that NEWPLAYER has opened.
    int32_t m_Capacity = 0;
    int32_t m_Count = 0;
    // The slot the last NEWPLAYER opened, until its ENDPLAYER; -1 for none.
    int32_t m_OpenSlot = -1;
    // Set while inside a player that found no free slot, so that its ENDPLAYER stores nothing.
    bool m_Skipping = false;
    CWorkingRecord m_Working;
};

void CPlayersInfParser::ReadText(char* out, size_t size, const char* badMessage)
{
    // The token is read at full size first and cut only on the copy, so an overlong text is
    // consumed whole even when its field is as short as the 12-byte model names.
    char token[INF_TOKEN_SIZE];
    const bool quoted = m_Inf.GetToken(token);
    if (!quoted)
        Trace(0, TRACE_ROSTER, "%s", badMessage);
    rt::CopyBounded(out, size, token);
}

template <size_t N>
void CPlayersInfParser::ReadFlag(const CFlagWord (&table)[N], uint32_t* flags, const char* what)
{
    char word[INF_TOKEN_SIZE];
    // The result is ignored here, so a word counts the same with or without quotes.
    m_Inf.GetToken(word);
    const uint32_t flag = FindFlag(table, word);
    // Flags add up over several statements: SERVE (0x4) followed by VOLLEY (0x8) leaves 0xC. An
    // unknown word leaves the flags unchanged.
    if (flag)
        *flags |= flag;
    else
        Trace(0, TRACE_ROSTER, "Unknown %s %s\n", what, word);
}

// Replaces the array with a larger one. The capacity must be at least m_Count, which the caller
// ensures by growing only beyond m_Capacity. An open player survives the move because it is
// remembered as an index and not as a pointer.
bool CPlayersInfParser::Grow(int32_t capacity)
{
    CPlayerProfile* grown = nullptr;
    // The entries' constructors allocate their dictionaries, so the exception may come from any of
    // them as well as from the array itself. The language then destroys the entries already built
    // and releases the array, which leaves nothing to undo here.
    try
    {
        grown = new CPlayerProfile[capacity];
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Entries hold unique_ptrs and can only be moved. Each move gives the new entry the old
    // dictionaries and frees the ones its constructor had just made; entries from m_Count on keep
    // their fresh ones.
    for (int32_t i = 0; i < m_Count; ++i)
        grown[i] = std::move((*m_Roster)[i]);
    // On the first growth this is null, which delete[] accepts. It must come after the moves,
    // since they read the old array.
    delete[] * m_Roster;
    *m_Roster = grown;
    m_Capacity = capacity;
    return true;
}

// Closes the current player. The working record is copied, not emptied, which is what lets its
// values carry over to the next player.
void CPlayersInfParser::EndPlayer()
{
    if (m_Skipping)
    {
        m_Skipping = false;
        return;
    }
    // An ENDPLAYER without an open player is ignored; otherwise it would index the array with -1.
    if (m_OpenSlot < 0)
        return;
    CPlayerProfile& slot = (*m_Roster)[m_OpenSlot];
    m_OpenSlot = -1;
    // Assigns the base part alone. The entry's two dictionary pointers are not touched, so the
    // loop below can fill the objects they already own.
    static_cast<CPlayerProfileData&>(slot) = m_Working.m_Values;
    // Both detail levels get the same file path and the same texture names. With TEXDICT "abc"
    // each path becomes chars\abc.txd.
    for (CCharTexDictionary* dictionary : {slot.m_LowDictionary.get(), slot.m_HighDictionary.get()})
    {
        rt::FormatBounded(dictionary->m_Path, sizeof dictionary->m_Path, "chars\\%s.txd",
                          m_Working.m_TexDictName);
        for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
            rt::CopyBounded(dictionary->m_TextureNames[part], CHARTEX_NAME_SIZE,
                            m_Working.m_TextureNames[part]);
    }
}

// Runs the script from start to end and returns how many slots were opened. The caller's pointer
// is overwritten with null before the first command and is not deleted, so it must not be the last
// reference to an older array.
int32_t CPlayersInfParser::Parse(const char* path)
{
    Trace(5, TRACE_ROSTER, "Loading file PLAYERS.INF\n");
    m_Inf.Load(path);
    *m_Roster = nullptr;
    Trace(5, TRACE_ROSTER, "Parsing PLAYERS.INF\n");

    CPlayerProfileData& values = m_Working.m_Values;
    for (;;)
    {
        const int32_t command = m_Inf.GetCommand(s_Commands);
        if (command == INF_END_OF_FILE)
            break;
        switch (command)
        {
        case INF_UNKNOWN_COMMAND:
            break;
        case PC_WALKINGSPEED:
            // The three speeds go straight to the caller's variables, outside any player, so they
            // are legal anywhere in the script and the last one read wins.
            m_Inf.ReadNumber(m_WalkingSpeed);
            break;
        case PC_RUNNINGSPEED:
            m_Inf.ReadNumber(m_RunningSpeed);
            break;
        case PC_MAXIMUMSPEED:
            m_Inf.ReadNumber(m_MaximumSpeed);
            break;
        case PC_NUMPLAYERS:
        {
            int32_t capacity = 0;
            if (!m_Inf.ReadInteger(&capacity))
                break;
            // The limit is tested before anything is allocated. A number not above the present
            // capacity changes nothing, so 8 followed by 4 keeps 8 slots; the roster never
            // shrinks.
            if (capacity > PLAYER_MAX_ROSTER)
                Trace(0, TRACE_ROSTER, "Bad NUMPLAYERS statement in PLAYERS.INF\n");
            else if (capacity > m_Capacity && !Grow(capacity))
            {
                // No roster rather than part of one.
                Trace(0, TRACE_ROSTER, "Out of memory for %d players in PLAYERS.INF\n", capacity);
                // Drops the players read so far as well, so that the null pointer and the returned
                // 0 agree.
                delete[] * m_Roster;
                *m_Roster = nullptr;
                return 0;
            }
            break;
        }
        case PC_NEWPLAYER:
            // The capacity starts at 0, so a player before any accepted NUMPLAYERS is refused too.
            if (m_Count >= m_Capacity)
            {
                Trace(0, TRACE_ROSTER, "Too many players in PLAYERS.INF\n");
                // The refused player's commands are still parsed into the working record, which
                // keeps the reading in step with the script.
                m_Skipping = true;
                m_OpenSlot = -1;
            }
            else
            {
                m_Skipping = false;
                // The slot is the old count: the first player gets 0 and the count becomes 1. It
                // counts from here on, not from ENDPLAYER.
                m_OpenSlot = m_Count++;
                // ReadFlag only ever adds bits, so without these resets a player would inherit the
                // strengths and surfaces of the one before.
                values.m_Strength = 0;
                values.m_Surface = 0;
                values.m_AnnouncerId = -1;
            }
            break;
        case PC_ENDPLAYER:
            EndPlayer();
            break;
        case PC_NAME:
            ReadText(values.m_Name, sizeof values.m_Name, "Bad NAME statement\n");
            break;
        case PC_SHORTNAME:
            ReadText(values.m_ShortName, sizeof values.m_ShortName, "Bad SHORTNAME statement\n");
            break;
        case PC_COUNTRY:
            ReadText(values.m_Country, sizeof values.m_Country, "Bad COUNTRY statement\n");
            break;
        case PC_HOMETOWN:
            ReadText(values.m_HomeTown, sizeof values.m_HomeTown, "Bad HOMETOWN statement\n");
            break;
        case PC_YEAR:
            m_Inf.ReadInteger(&values.m_Year);
            break;
        case PC_SERVESPEED:
            m_Inf.ReadInteger(&values.m_ServeSpeed);
            break;
        case PC_HEIGHT:
        {
            // Feet come first, then inches. Two separate statements fix that order, which the
            // operands of a single sum would not.
            const int32_t feet = rt::TruncateToInt(m_Inf.GetValue());
            const int32_t inches = rt::TruncateToInt(m_Inf.GetValue());
            // Checked before the assignment, so a refused height leaves the carried-over one in
            // place.
            if (m_Inf.NumberRefused())
                break;
            // 6 feet 2 gives 6 * 12 + 2 = 74 inches. Each part has already lost its fraction, so 6
            // and 1.5 make 73. Working in double keeps the product from overflowing an int32.
            values.m_Height = rt::TruncateToInt(static_cast<double>(feet) * 12.0 + inches);
            break;
        }
        case PC_SURFACE:
            ReadFlag(s_SurfaceWords, &values.m_Surface, "surface type");
            break;
        case PC_RANK:
            m_Inf.ReadInteger(&values.m_Rank);
            break;
        case PC_STRENGTH:
            ReadFlag(s_StrengthWords, &values.m_Strength, "strength");
            break;
        case PC_MODELLOW:
            ReadText(values.m_ModelLow, sizeof values.m_ModelLow, "Bad MODELLOW statement in PLAYERS.INF\n");
            break;
        case PC_MODELMED:
            ReadText(values.m_ModelMed, sizeof values.m_ModelMed, "Bad MODELMED statement in PLAYERS.INF\n");
            break;
        case PC_MODELHIGH:
            ReadText(values.m_ModelHigh, sizeof values.m_ModelHigh,
                     "Bad MODELHIGH statement in PLAYERS.INF\n");
            break;
        case PC_TEXDICT:
            ReadText(m_Working.m_TexDictName, sizeof m_Working.m_TexDictName,
                     "Bad TEXDICT statement in PLAYERS.INF\n");
            break;
        case PC_ANNOUNCER:
        {
            int32_t id = 0;
            if (!m_Inf.ReadInteger(&id))
                break;
            // Tested while still 32 bits wide; narrowing to int16_t first could turn a large bad
            // number into a valid id. Ids 0 to 31 pass and 32 does not.
            if (id < 0 || id >= PLAYER_ANNOUNCER_IDS)
            {
                Trace(0, TRACE_ROSTER,
                      "Bad ANNOUNCER %d in PLAYERS.INF: the umpire will not call this name\n", id);
                values.m_AnnouncerId = -1;
            }
            else
            {
                values.m_AnnouncerId = static_cast<int16_t>(id);
            }
            break;
        }
        default:
            if (command >= PC_FIRST_VALUE && command < PC_FIRST_TEXTURE)
            {
                float value = 0.0f;
                // Read into a local so that a refused number keeps the earlier value and the SPEED
                // conversion sees only accepted ones.
                if (!m_Inf.ReadNumber(&value))
                    break;
                // The stored speed lies halfway between the script's value and 1.2: 1.0 becomes
                // 1.1, and 0.8 becomes 1.0.
                if (command == PC_SPEED)
                    value = (value + 1.2f) / 2.0f;
                // Command 24, for example, picks entry 4, which is m_Speed.
                values.*s_ValueFields[command - PC_FIRST_VALUE] = value;
            }
            else if (command >= PC_FIRST_TEXTURE && command < PC_ANNOUNCER)
            {
                char message[64];
                rt::FormatBounded(message, sizeof message, "Bad %s statement in PLAYERS.INF\n",
                                  s_Commands[command].m_Keyword);
                // The name is filed under the texture part, not the command's position, because
                // EndPlayer copies the names by part number.
                const ECharTexturePart part = s_TextureParts[command - PC_FIRST_TEXTURE];
                ReadText(m_Working.m_TextureNames[part], CHARTEX_NAME_SIZE, message);
            }
            break;
        }
    }
    Trace(5, TRACE_ROSTER, "Finished parsing PLAYERS.INF\n");
    return m_Count;
}
} // namespace

// Every entry has both dictionaries from the start, and EndPlayer dereferences them without a
// test. This also makes a roster costly: 1024 entries allocate 2048 dictionaries.
CPlayerProfile::CPlayerProfile()
    : m_LowDictionary(std::make_unique<CCharTexDictionary>()),
      m_HighDictionary(std::make_unique<CCharTexDictionary>())
{
}

int32_t LoadPlayersInf(const char* path, CPlayerProfile** roster, float* walkingSpeed, float* runningSpeed,
                       float* maximumSpeed)
{
    CPlayersInfParser parser(roster, walkingSpeed, runningSpeed, maximumSpeed);
    return parser.Parse(path);
}

const CPlayerProfile& GetRosterRecord(const CPlayerProfile* roster, int32_t count, int32_t index)
{
    // A returned roster entry is a reference into the array and lasts only until the caller
    // deletes it.
    if (roster && index >= 0 && index < count)
        return roster[index];
    Trace(0, TRACE_ROSTER, "No player record %d (the roster holds %d)\n", index, count);
    // Built on the first failed lookup and shared by all later ones, so the reference stays valid
    // for the rest of the run.
    static const CPlayerProfile s_Default;
    return s_Default;
}
