// The player's reactions in the cut-scenes: the director's mood flags become
// a reaction sequence of the sequence definitions with its facial animation,
// and a speed factor for the scene.
#include "player/player.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "assets/player_profile.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player_sequences.h"

namespace
{
constexpr uint32_t TRACE_PLAYER = 0x40000u;
// The random rows of a mood are drawn from at most this many.
constexpr int32_t MAX_MOOD_ROWS = 100;
// The arcade's last round; before it a won match punches the air.
constexpr int32_t ARCADE_FINAL_ROUND = 5;
constexpr int32_t GAME_MODE_ARCADE = 3;
// The row whose animation punches the air.
constexpr int32_t SEQ_PUNCH_THE_AIR = 169;
// The star player, whose model has faces of its own.
constexpr const char* STAR_PLAYER = "Ferol Vantor";
// Faces 1..71 play; 0 keeps the face, anything else clears it.
constexpr int32_t LAST_FACIAL = 71;

// The moods whose row is drawn at random among the rows carrying a mood bit
// (and not `without`), with the scene speed they return.
struct CRandomMood
{
    uint32_t m_Mood;
    uint32_t m_RowBit;
    uint32_t m_Without;
    float m_Speed;
};
constexpr CRandomMood RANDOM_MOODS[] = {
    {moodWALKAWAY, moodHAPPY, 0, 1.0f},
    {moodDEJECTED, moodDEJECTED, 0, 1.0f},
    {moodHAPPY, moodHAPPY, 0, 1.0f},
    {moodCELEBRATE, moodCELEBRATE, 0, 0.75f},
    {moodELATED, moodELATED, 0, 1.0f},
    {moodPLEASED, moodPLEASED, 0, 1.0f},
    {moodWALKOFF, moodWALKOFF, moodDEJECTED, 1.0f},
    {moodFURIOUS, moodFURIOUS, 0, 1.0f},
    {moodDOWN, moodDOWN, 0, 1.0f},
    {moodCALM, moodCALM, moodDEJECTED, 1.0f},
};

// The lost match's reactions by rand() % 4, with their scene speeds.
constexpr int32_t LOST_MATCH_ROWS[4] = {seqDISGUST, seqRUBHEAD, seqLOST4, seqHEADINHANDS};
constexpr float LOST_MATCH_SPEEDS[4] = {0.65f, 0.25f, 0.7f, 0.7f};

// The last definition row of a sequence; null when it has none.
const CSequenceDefinition* LastRowOf(int32_t sequence)
{
    const std::span<CSequenceDefinition> rows = GetPlayerSequenceDefinitions();
    for (size_t i = rows.size(); i-- > 0;)
    {
        if (rows[i].m_Sequence == sequence)
            return &rows[i];
    }
    return nullptr;
}

// A row drawn among the rows with `bit` and without `without`, gathered from
// the last row down; null (and no draw) when there is none.
const CSequenceDefinition* RandomRowWith(uint32_t bit, uint32_t without)
{
    const CSequenceDefinition* found[MAX_MOOD_ROWS];
    int32_t count = 0;
    const std::span<CSequenceDefinition> rows = GetPlayerSequenceDefinitions();
    for (size_t i = rows.size(); i-- > 0 && count < MAX_MOOD_ROWS;)
    {
        if ((rows[i].m_MoodFlags & bit) && !(rows[i].m_MoodFlags & without))
            found[count++] = &rows[i];
    }
    return count > 0 ? found[rt::Rand() % count] : nullptr;
}
} // namespace

float CPlayer::ChooseReactionSequence(uint32_t mood, int32_t /*unused*/)
{
    Trace(10, TRACE_PLAYER, "Player %d has Current Direction set to %f\n", m_PlayerIndex, m_Direction);
    m_pSpline = nullptr;
    m_ReactionMood = mood;
    SetStaticBlend();
    m_LookMode = 0;
    float r = 1.0f;
    float speed = 1.0f;
    const CPlayer* partner = m_pTeam ? m_pTeam->GetPartner(this) : nullptr;
    const int32_t partnerPlays = partner ? partner->GetSeq() : seqNOTAPLAYERSEQUENCE;
    // Of two reactions, the one the partner is not playing; `first` when the
    // partner plays neither and the draw asks for it.
    const auto eitherOf = [partnerPlays](int32_t first, int32_t second, bool drawnFirst)
    {
        if (partnerPlays == first)
            return second;
        if (partnerPlays == second)
            return first;
        return drawnFirst ? first : second;
    };

    const CSequenceDefinition* row = nullptr;
    if ((mood & moodMATCHEND) && !(mood & moodMATCHOVER))
    {
        row = LastRowOf(seqWAVE1);
    }
    else if (mood & moodMATCHEND)
    {
        const int32_t c = rt::Rand() % 2;
        const int32_t round = CGameState::GetArcadeRound();
        int32_t sequence;
        if (gc_GameState.GetMatchResult() < 0)
        {
            sequence = seqWONMATCH;
            r = 0.75f;
        }
        else if (gc_GameState.GetGameMode() == GAME_MODE_ARCADE && round < ARCADE_FINAL_ROUND)
        {
            sequence = eitherOf(SEQ_PUNCH_THE_AIR, seqWONMATCH, c != 0);
            r = 0.6f;
        }
        else
        {
            sequence = eitherOf(seqWON2, seqWON1, c != 0);
            r = 0.35f;
        }
        row = LastRowOf(sequence);
    }
    else if (mood & moodLOSTMATCH)
    {
        const int32_t k = rt::Rand() % 4;
        int32_t sequence = LOST_MATCH_ROWS[k];
        if (partnerPlays == sequence)
            sequence = sequence == seqHEADINHANDS ? seqDISGUST : seqHEADINHANDS;
        r = LOST_MATCH_SPEEDS[k];
        row = LastRowOf(sequence);
    }
    else if (mood & moodTROPHY)
    {
        row = LastRowOf(seqRAISECUP);
        r = 0.75f;
    }
    else if (mood & moodCHAIRS)
    {
        row = RandomRowWith(moodCHAIRS, 0);
        if (row)
            speed = 0.95f + static_cast<float>(rt::Rand() % 1000) / 10000.0f;
    }
    else
    {
        for (const CRandomMood& random : RANDOM_MOODS)
        {
            if (!(mood & random.m_Mood))
                continue;
            r = random.m_Speed;
            row = RandomRowWith(random.m_RowBit, random.m_Without);
            if (row && random.m_Mood == moodCALM)
                speed = 0.7f + 0.05f * static_cast<float>(rt::Rand() % 8);
            break;
        }
    }

    if (!row)
    {
        Trace(10, TRACE_PLAYER, "Player %d has not chosen seq : Choosing default!\n", m_PlayerIndex);
        SetSeq(m_State == stateBOUNCEBALL ? seqBOUNCE : seqSWAY, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
        return r;
    }
    SetSeq(row->m_Sequence, 0.0f, speed, 0.0f, 0.0f, 0.0f);
    const bool star = m_pProfile && std::strcmp(m_pProfile->m_Name, STAR_PLAYER) == 0;
    const int32_t facial = star && row->m_StarFacial != 0 ? row->m_StarFacial : row->m_Facial;
    if (facial >= 1 && facial <= LAST_FACIAL)
    {
        // A face the move set lacks leaves the face as it is.
        const int32_t face = GetFacialSequenceIndex(facial);
        if (face >= 0)
            SetFacialAnim(face, 1.0f, 0.0f);
    }
    else if (facial != 0)
    {
        SetFacialAnim(-1, 1.0f, 0.0f);
    }
    return r;
}
