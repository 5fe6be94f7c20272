/*
 * Holds the constant table of commentary sample names and turns a table entry or a commentary line
 * number into one of them. Line numbers are stored nowhere: they come from walking the table row
 * by row and counting the slots that hold a name, so a name added or removed shifts the number of
 * every later line. Compile-time checks stop the build when the table no longer matches the
 * declared line count or has a gap in a row.
 */
#include "match/commentary_table.h"

namespace
{

// Row n is category n. A name may stand twice ("KOB64B" in category 12):
// each slot is a line of its own.
constexpr const char* SPEECH_TABLE[SPEECH_CATEGORIES][SPEECH_SLOTS] = {
    {"KOB07A", "KOB07B", "KOB23A", "KOB70A", "KOB70B", "KOB71A", "KOB71B", "KOB78A", "KOB79A", "KOB79B"},
    {"KOB24A", "KOB25A", "KOB26A", "KOB27A", "KOB13B"},
    {"KOB04A", "KOB04B", "KOB06A", "KOB08B", "KOB09B", "KOB09A", "KOB10A", "KOB10B", "KOB11A", "KOB11B",
     "KOB12A", "KOB19A", "KOB19B", "KOB21A", "KOB28B", "KOB18A"},
    {"KOB05A", "KOB05B", "KOB18B", "KOB22A", "KOB28A", "ahwell"},
    {"KOB17A", "KOB17B", "KOB20A", "KOB20B", "KOB51C", "KOB49A", "KOB49C", "KOB52A", "KOB52B", "KOB52C",
     "KOB144A", "KOB144B", "KOB144C", "KOB144D"},
    {"KOB58A", "KOB55A"},
    {"KOB55B", "KOB101A", "KOB101B", "KOB54", "crackin", "excell", "fantas01", "fantas02", "fantas03",
     "fantas04", "fantas05", "fantas06", "goodstuf"},
    {"KOB33A", "KOB33B", "KOB32A", "KOB32B"},
    {"KOB34A", "KOB34B"},
    {"KOB35B", "KOB36B", "KOB37A", "KOB37B", "KOB39A"},
    {"KOB41A", "KOB41B", "KOB42A", "KOB42B", "KOB43B"},
    {"KOB48A", "KOB48B", "KOB50A", "KOB50B", "KOB51A", "KOB143C"},
    {"KOB56A",  "KOB56B",  "KOB57B",  "KOB102A", "KOB99A",  "KOB112A", "KOB64B",  "KOB64B",
     "KOB148A", "KOB148B", "KOB148C", "KOB148D", "KOB148E", "KOB148F", "KOB149A", "KOB149B",
     "KOB81A",  "KOB81B",  "KOB89B",  "KOB90A",  "KOB90B",  "KOB84B"},
    {"KOB59A", "KOB59B", "KOB60A", "KOB60B", "KOB61A", "KOB61B", "KOB62A", "KOB62B", "KOB63A", "KOB63B",
     "KOB65A", "KOB65A", "KOB66B", "KOB66A", "KOB67B", "KOB68A", "KOB68B", "KOB69B", "KOB40A", "KOB40B"},
    {"KOB75A", "KOB76A", "KOB77A", "KOB80B"},
    {"KOB85A", "KOB85B", "KOB86B", "KOB87A", "KOB87B", "KOB88A", "KOB88B", "KOB89A", "KOB91A", "KOB91B",
     "KOB91C", "KOB92A", "KOB92C", "KOB93B"},
    {"KOB97A", "KOB97B", "KOB98A", "KOB98B", "KOB100A", "KOB100B", "KOB103A", "KOB104A"},
    {"KOB108A", "KOB108B", "KOB109A", "KOB109B", "KOB110A", "KOB110B", "KOB111A", "KOB111B"},
    {"KOB112A", "KOB112B", "KOB113A", "KOB113B", "KOB114A", "KOB114B", "KOB115A", "KOB116A", "KOB116B",
     "KOB117B", "KOB118A", "KOB118B", "KOB119A", "KOB120B"},
    {"KOB126A", "KOB126B", "KOB127A", "KOB127B", "KOB128A", "KOB129A"},
    {"KOB136B", "KOB137B", "KOB138A"},
    {"KOB139A", "KOB139B", "KOB139C", "KOB139D", "KOB140A", "KOB140B", "KOB142A", "KOB142C", "KOB142F",
     "KOB142G", "KOB130A", "KOB131B", "KOB132B", "KOB133B", "KOB134B", "KOB135A"},
    {"KOB143A", "KOB143B"},
    {"foo"},
    {"KOB145A", "KOB145B", "KOB146A", "KOB146B", "KOB147A", "KOB147B", "KOB147C"},
    {"foo"},
    {"KOB150A", "KOB150B", "KOB151A", "KOB151B", "KOB151C", "KOB151D", "KOB152A", "KOB152B", "KOB153B",
     "KOB153D", "KOB153E", "KOB153F"},
};

// Slots a row does not spell out are null pointers through aggregate initialisation, so counting
// the non-null ones counts the lines.
constexpr int32_t CountLines()
{
    int32_t lines = 0;
    for (const auto& category : SPEECH_TABLE)
    {
        for (const char* name : category)
        {
            if (name != nullptr)
                ++lines;
        }
    }
    return lines;
}

// Every category's names fill its first slots.
constexpr bool NamesComeFirst()
{
    for (const auto& category : SPEECH_TABLE)
    {
        // Starts afresh for each row: a null marks the end of that row's names, and a name found
        // after it fails the check.
        bool empty = false;
        for (const char* name : category)
        {
            if (name == nullptr)
                empty = true;
            else if (empty)
                return false;
        }
    }
    return true;
}

static_assert(CountLines() == COMMENTARY_LINES);
static_assert(NamesComeFirst());

} // namespace

const char* GetSpeechTableName(int32_t entry)
{
    if (entry < 0 || entry >= SPEECH_ENTRIES)
        return nullptr;
    // Division gives the row, the remainder the slot: entry 32 is row 1, slot 2, "KOB26A".
    return SPEECH_TABLE[entry / SPEECH_SLOTS][entry % SPEECH_SLOTS];
}

const char* GetCommentaryLineName(int32_t line)
{
    if (line < 0)
        return nullptr;
    for (int32_t entry = 0; entry < SPEECH_ENTRIES; ++entry)
    {
        const char* name = GetSpeechTableName(entry);
        if (name != nullptr && line-- == 0)
            return name;
    }
    return nullptr;
}
