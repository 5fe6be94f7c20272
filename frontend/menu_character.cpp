/*
 * Keeps a menu player busy between its idles. When a sequence ends, random table entries are drawn
 * until one differs from the current sequence and has its animation loaded, and that stroke is
 * started. Timer triggers and reached targets put the player back into the waiting state.
 */
#include "frontend/menu_character.h"

#include <cstdint>

#include "platform/rt/rt.h"

#include "assets/char_file.h"
#include "assets/sequence_data.h"
#include "frontend/menu_script_handler.h"
#include "player/player_sequences.h"

CMenuCharacter::CMenuCharacter(CCharFile* moveSet) : CPlayer(moveSet, 0, nullptr, nullptr) {}

CSequenceData* CMenuCharacter::LoadedRecord(int32_t sequence) const
{
    const int32_t index = GetPlayerSequenceIndex(sequence);
    // The player may have no move set, or one with fewer records than the index asks for.
    if (!m_pCharFile || index < 0 || index >= static_cast<int32_t>(m_pCharFile->m_Sequences.size()))
    {
        return nullptr;
    }
    CSequenceData* record = m_pCharFile->m_Sequences[static_cast<size_t>(index)].get();
    return record && record->m_Animation ? record : nullptr;
}

bool CMenuCharacter::OnEndOfSequence(int32_t /*animIndex*/)
{
    if (!m_IdleVariety)
    {
        const char* page = gc_Frontend.GetCurrentMenuName();
        if (page && rt::StrICmp(page, "VantorTournamentMenu") == 0 &&
            (m_Seq == seqSWAY || m_Seq == seqSWAYINRALLY))
        {
            SetPosition(m_StartPosition);
        }
        return true;
    }
    // Random entries until one plays; every entry is tried at most once.
    constexpr uint32_t ALL_TRIED = (1u << MENU_IDLE_VARIETY.size()) - 1u;
    // One bit per table entry. A repeated draw sets no new bit, so only fresh entries bring the
    // loop nearer its end.
    uint32_t tried = 0;
    while (tried != ALL_TRIED)
    {
        const int32_t entry = rt::Rand() % static_cast<int32_t>(MENU_IDLE_VARIETY.size());
        tried |= 1u << entry;
        const int32_t sequence = MENU_IDLE_VARIETY[static_cast<size_t>(entry)];
        const CSequenceData* record = sequence != m_Seq ? LoadedRecord(sequence) : nullptr;
        if (!record)
        {
            continue;
        }
        SetStaticBlend();
        float start = record->m_StartTime;
        float end = record->m_EndTime;
        // A stroke from 0.5 to 3.5 s is 1.5 s too long: 0.75 s comes off each end and 1.25 to 2.75
        // s plays.
        if (end - start > MENU_IDLE_LONGEST)
        {
            const float trim = (end - start - MENU_IDLE_LONGEST) / 2.0f;
            start += trim;
            end -= trim;
        }
        SetSeq(sequence, 0.0f, 1.2f, 0.2f, start, end);
        break;
    }
    return true;
}

bool CMenuCharacter::OnAnimTrigger(float /*time*/)
{
    SetState(stateWAITING);
    return false;
}

void CMenuCharacter::ReachedTarget()
{
    CPlayer::ReachedTarget();
    SetState(stateWAITING);
}
