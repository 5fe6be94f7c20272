// Loading the two scripts into the working rows, binding them to the move-set
// file, the shared maps, and playing player sequences.
#include "player/player_sequences.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "character/anim_channel.h"
#include "player/player.h"

namespace
{
// Turns two text scripts into edits of the working tables, copies those rows into the records of
// one move-set file, and keeps the index maps that lead from a player sequence number to an
// animation. Loading has to come before binding, because binding copies the values the rows hold
// at that moment; later edits reach the records only after the maps are freed and bound again. One
// set of maps serves all players, so SetSeq starts no animation while it does not exist, and it
// looks each index up in the player's own character file.
constexpr uint32_t TRACE_PLAYER = 0x40000u;
constexpr const char* SEQUENCE_SCRIPT = "CHARS\\PLSEQ.INF";
constexpr const char* SHOT_SCRIPT = "CHARS\\SHOTS.INF";
// The playback speeds the shot search may use, around a row's speed.
constexpr float MIN_SPEED_FACTOR = 0.8f;
constexpr float MAX_SPEED_FACTOR = 1.25f;
constexpr size_t SEQUENCE_TEXT_SIZE = 32;

// Player sequence and facial number to the move-set file's sequence index,
// -1 when unbound. They exist from the first binding until freed.
struct CPlayerSequenceMaps
{
    std::array<int32_t, NUM_SEQUENCES> m_Sequences;
    std::array<int32_t, PLAYER_FACIAL_MAP_SIZE> m_Facials;
};
std::unique_ptr<CPlayerSequenceMaps> s_pMaps;
// Counts builds of the maps, not frees. The shot search compares it with the number it last saw to
// learn that its count of strokes is stale.
uint32_t s_Bindings = 0;

// The sequence's name into a buffer of the caller's, so that two names may
// stand in one line.
const char* SequenceText(int32_t sequence, char (&buffer)[SEQUENCE_TEXT_SIZE])
{
    if (const char* name = FindPlayerSequenceName(sequence))
        return name;
    if (sequence == seqNOTAPLAYERSEQUENCE)
        return "seqNOTAPLAYERSEQUENCE";
    if (sequence == NUM_SEQUENCES)
        return "NUM_SEQUENCES";
    // The longest result, for -2147483648, is 22 characters and its terminator, so it fits the 32
    // bytes. The other returns point at fixed text and leave the buffer alone.
    rt::FormatBounded(buffer, sizeof buffer, "<unknown: %d>", sequence);
    return buffer;
}

// A sequence keyword picks the current row, and the speed keywords after it edit that row. The
// name must match a row's animation exactly, case included. The first matching row is taken, so a
// later row with the same animation keeps its values.
void ReadSequenceScript()
{
    CInfFile inf;
    inf.Load(SEQUENCE_SCRIPT);
    CSequenceDefinition* row = nullptr;
    for (int32_t command = inf.GetCommand(GetPlayerSequenceKeywords()); command != INF_END_OF_FILE;
         command = inf.GetCommand(GetPlayerSequenceKeywords()))
    {
        if (command == KEYWORD_SEQUENCE)
        {
            char name[INF_TOKEN_SIZE];
            inf.GetToken(name);
            // The old row is dropped before the search, or the speeds that follow an unknown name
            // would be written to the previous sequence.
            row = nullptr;
            for (CSequenceDefinition& definition : GetPlayerSequenceDefinitions())
            {
                if (std::strcmp(definition.m_Animation, name) == 0)
                {
                    row = &definition;
                    break;
                }
            }
            if (!row)
                Trace(0, TRACE_PLAYER, "Unknown sequence '%s'\n", name);
            continue;
        }
        // Without a current row the value is left to be read as a keyword.
        if (!row || command < KEYWORD_SPEED || command > KEYWORD_MAXSPEED)
            continue;
        const float value = inf.GetValue();
        // A refused number leaves the row's value as it was.
        if (inf.NumberRefused())
            continue;
        switch (command)
        {
        // Zero, negative, infinite and NaN speeds are refused and the old speed stays. Accepting a
        // new speed does not move the row's minimum and maximum; those change by their own
        // keywords.
        case KEYWORD_SPEED:
            // The speed becomes the record's time scale, which divides.
            if (value > 0.0f && std::isfinite(value))
                row->m_Speed = value;
            else
                Trace(0, TRACE_PLAYER, "Refused speed %f of sequence '%s'\n", value, row->m_Animation);
            break;
        case KEYWORD_MINSPEED:
            // A limit written equal to the row's speed is widened to the default factor: with
            // speed 2.0, a minimum of 2.0 becomes 1.6, while 1.5 is stored as it is. The
            // comparison uses the speed held now, so a script must give the speed before its
            // limits.
            row->m_MinSpeed = value == row->m_Speed ? value * MIN_SPEED_FACTOR : value;
            break;
        case KEYWORD_MAXSPEED:
            // Widened in the same way: speed 2.0 and maximum 2.0 give 2.5.
            row->m_MaxSpeed = value == row->m_Speed ? value * MAX_SPEED_FACTOR : value;
            break;
        default:
            break;
        }
    }
    inf.Unload();
}

// Works like the sequence script, but the name is that of the player sequence, not of its
// animation. A known name without a shot-parameter row is reported as unknown too. Values are
// stored as read, without a range check.
void ReadShotScript()
{
    CInfFile inf;
    inf.Load(SHOT_SCRIPT);
    CShotParameters* row = nullptr;
    for (int32_t command = inf.GetCommand(GetPlayerSequenceKeywords()); command != INF_END_OF_FILE;
         command = inf.GetCommand(GetPlayerSequenceKeywords()))
    {
        if (command == KEYWORD_SHOT_SEQUENCE)
        {
            char name[INF_TOKEN_SIZE];
            inf.GetToken(name);
            row = nullptr;
            for (int32_t sequence = 0; sequence < NUM_SEQUENCES && !row; ++sequence)
            {
                const char* known = FindPlayerSequenceName(sequence);
                if (known && std::strcmp(known, name) == 0)
                    row = FindShotParameters(sequence);
            }
            if (row)
                DebugPrintf("\nShot sequence %s: \n", name);
            else
                DebugPrintf("\nUnknown Shot sequence '%s'???\n", name);
            continue;
        }
        // Relies on the order of the keyword enum: the shot values start at this id, so the speed
        // keywords of the other script are passed over here.
        if (!row || command < KEYWORD_POWER_INCREASE_BACK)
            continue;
        const float value = inf.GetValue();
        if (inf.NumberRefused())
            continue;
        switch (command)
        {
        case KEYWORD_POWER_INCREASE_BACK:
            row->m_PowerIncreaseBack = value;
            DebugPrintf(" Power Increase Back %f\n", value);
            break;
        case KEYWORD_POWER_INCREASE_FRONT:
            row->m_PowerIncreaseFront = value;
            DebugPrintf(" Power Increase Front %f\n", value);
            break;
        case KEYWORD_MINIMUM_SPEED:
            row->m_MinimumSpeed = value;
            DebugPrintf(" Min Speed %f\n", value);
            break;
        case KEYWORD_MAXIMUM_SPEED:
            row->m_MaximumSpeed = value;
            DebugPrintf(" Max Speed %f\n", value);
            break;
        case KEYWORD_MAXIMUM_VERTICAL_ANGLE:
            row->m_MaximumVerticalAngle = value;
            DebugPrintf(" Max Vert Angle %f\n", value);
            break;
        case KEYWORD_MINIMUM_HORIZONTAL_ANGLE:
            row->m_MinimumHorizontalAngle = value;
            DebugPrintf(" Min Horizontal Angle %f\n", value);
            break;
        case KEYWORD_MAXIMUM_HORIZONTAL_ANGLE:
            row->m_MaximumHorizontalAngle = value;
            DebugPrintf(" Max Horizontal Angle %f\n", value);
            break;
        default:
            break;
        }
    }
    inf.Unload();
}
} // namespace

// The default limits are set first so that the script's own limits can replace them. A row of
// speed 1.0 starts with 0.8 to 1.25.
void LoadPlayerSequenceData()
{
    for (CSequenceDefinition& row : GetPlayerSequenceDefinitions())
    {
        row.m_MinSpeed = row.m_Speed * MIN_SPEED_FACTOR;
        row.m_MaxSpeed = row.m_Speed * MAX_SPEED_FACTOR;
    }
    ReadSequenceScript();
    ReadShotScript();
}

// Reads the constant tables rather than the working copies, so the answer does not depend on
// whether the scripts have been loaded.
bool IsPlayerSequenceName(const char* name)
{
    if (!name)
        return false;
    for (const CSequenceDefinition& row : GetSequenceDefinitionTable())
    {
        if (rt::StrICmp(row.m_Animation, name) == 0)
            return true;
    }
    for (const CFacialDefinition& row : GetFacialDefinitionTable())
    {
        if (rt::StrICmp(row.m_Animation, name) == 0)
            return true;
    }
    return false;
}

void BindSequencesToAnimations(CCharFile* moveSet)
{
    if (s_pMaps || !moveSet)
        return;
    s_pMaps = std::make_unique<CPlayerSequenceMaps>();
    ++s_Bindings;
    // Index 0 is a valid animation, so unbound entries need -1 before any row is bound.
    s_pMaps->m_Sequences.fill(-1);
    s_pMaps->m_Facials.fill(-1);
    for (const CFacialDefinition& row : GetFacialDefinitionTable())
    {
        const int32_t index = moveSet->FindSequence(row.m_Animation);
        // A facial number outside 0 to 71 has no place in the map and is skipped. When several
        // rows carry the same number, the last one found in the file wins.
        if (index >= 0 && row.m_Facial >= 0 && row.m_Facial < PLAYER_FACIAL_MAP_SIZE)
            s_pMaps->m_Facials[static_cast<size_t>(row.m_Facial)] = index;
    }
    for (const CSequenceDefinition& row : GetPlayerSequenceDefinitions())
    {
        const int32_t index = moveSet->FindSequence(row.m_Animation);
        if (index < 0)
        {
            if (row.m_Animation[0] != '\0')
                Trace(0, TRACE_PLAYER, "Cannot find sequence '%s' for %s\n", row.m_Animation,
                      CPlayer::GetSequenceName(row.m_Sequence));
            continue;
        }
        // The values go into the file's own record. Two player sequences bound to the same record
        // therefore share it, and the later row's flags and speeds stand for both.
        CSequenceData& record = *moveSet->m_Sequences[static_cast<size_t>(index)];
        record.m_ShotFlags = row.m_ShotFlags;
        record.m_TimeScale = row.m_Speed;
        record.m_MinSpeed = row.m_MinSpeed;
        record.m_MaxSpeed = row.m_MaxSpeed;
        s_pMaps->m_Sequences[static_cast<size_t>(row.m_Sequence)] = index;
    }
}

// Look-ups give -1 from here on and the next bind builds new maps. Values already copied into the
// file's records stay there.
void FreePlayerSequenceMaps()
{
    s_pMaps.reset();
}

bool HavePlayerSequenceMaps()
{
    return s_pMaps != nullptr;
}

uint32_t GetPlayerSequenceBindings()
{
    return s_Bindings;
}

int32_t GetPlayerSequenceIndex(int32_t sequence)
{
    if (!s_pMaps || sequence < 0 || sequence >= NUM_SEQUENCES)
        return -1;
    return s_pMaps->m_Sequences[static_cast<size_t>(sequence)];
}

int32_t GetFacialSequenceIndex(int32_t facial)
{
    if (!s_pMaps || facial < 0 || facial >= PLAYER_FACIAL_MAP_SIZE)
        return -1;
    return s_pMaps->m_Facials[static_cast<size_t>(facial)];
}

// A time of 0.6 at scale 1.5 is 0.4 seconds. The test also keeps a scale of zero from dividing.
float SequenceSeconds(const CSequenceData& record, float time)
{
    return record.m_TimeScale > 0.0f ? time / record.m_TimeScale : time;
}

// Unknown numbers share one static buffer, so a second such call overwrites the text of the first.
// SetSeq names two sequences in one trace line and uses local buffers for that reason.
const char* CPlayer::GetSequenceName(int32_t sequence)
{
    static char s_Unknown[SEQUENCE_TEXT_SIZE];
    return SequenceText(sequence, s_Unknown);
}

CSequenceData* CPlayer::SequenceRecord(int32_t sequence) const
{
    return GetSequenceRecord(m_pCharFile, GetPlayerSequenceIndex(sequence));
}

// Returns true only when an animation was started. False also covers a request spent on ending a
// cut scene, missing maps and a repeat of the sequence still running.
bool CPlayer::SetSeq(int32_t sequence, float startTime, float speed, float blendTime, float rangeStart,
                     float rangeEnd)
{
    CTennisApp* app = GetTennisApp();
    if (app && app->IsCutSceneRunning() && m_State == stateWAITING)
    {
        app->RequestEndCutScene();
        return false;
    }
    char text[SEQUENCE_TEXT_SIZE];
    Trace(10, TRACE_PLAYER, "CPlayer::SetSeq(%s, %.2f, %.2f, %.2f, %.2f, %.2f) Entered\n",
          SequenceText(sequence, text), startTime, speed, blendTime, rangeStart, rangeEnd);
    if (!HavePlayerSequenceMaps())
        return false;
    if (speed == 0.0f)
        speed = 1.0f;
    // This comes before the test for a repeat, so asking again for the current sequence still sets
    // a stopped model playing.
    if (HasModel() && !m_Playing)
        Play(EAnimPlayMode::Forward);

    if (sequence == m_Seq)
    {
        const CAnimChannel* channel = CurrentChannel();
        // The channel's time counts from the start of its range: a range of 0.5 to 2.0 is over at
        // time 1.5.
        const bool atEnd =
            channel && (channel->m_Frozen || channel->m_Time >= channel->m_RangeEnd - channel->m_RangeStart);
        // A bound of 0 means none was given and does not count as a change. The current sequence
        // restarts only for a different nonzero bound or when it has ended.
        const bool newRange = (rangeStart != 0.0f && rangeStart != m_SeqRangeStart) ||
                              (rangeEnd != 0.0f && rangeEnd != m_SeqRangeEnd);
        if (!channel || !(newRange || atEnd))
        {
            Trace(10, TRACE_PLAYER, "CPlayer::SetSeq() Exiting\n");
            return false;
        }
    }

    char previous[SEQUENCE_TEXT_SIZE];
    Trace(1, TRACE_PLAYER, "CPlayer::SetSeq(%s, %f) setting sequence for %s (previous sequence %s)\n",
          SequenceText(sequence, text), startTime, GetName(), SequenceText(m_Seq, previous));
    // Stored before the animation is tried, so GetSeq reports the sequence asked for even when it
    // could not start.
    m_Seq = sequence;
    m_SeqRangeStart = rangeStart;
    m_SeqRangeEnd = rangeEnd;
    const int32_t index = GetPlayerSequenceIndex(sequence);
    // A map made from another file than the player's plays nothing.
    const bool started = GetSequenceRecord(m_pCharFile, index) &&
                         SetAnim(index, startTime, speed, blendTime, rangeStart, rangeEnd);
    const CSequenceData* record = GetSequenceData();
    // Without a current record the flags are cleared, so those of the previous stroke do not
    // linger.
    m_ShotFlags = record ? record->m_ShotFlags : 0;
    Trace(10, TRACE_PLAYER, "CPlayer::SetSeq() Exiting\n");
    return started;
}

int32_t CPlayer::GetSeq() const
{
    Trace(10, TRACE_PLAYER, "CPlayer::GetSeq() Entered\n");
    Trace(10, TRACE_PLAYER, "CPlayer::GetSeq() Exiting\n");
    return m_Seq;
}
