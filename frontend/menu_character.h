// The tennis player a menu player model shows: a full match player on the
// shared move set that stands in place, sways and, with idle variety on,
// plays random strokes between its idles.
#pragma once

#include <array>
#include <cstdint>

#include "player/player.h"

// The strokes drawn for idle variety, each with equal chance.
inline constexpr std::array<int32_t, 29> MENU_IDLE_VARIETY = {
    seqSTEPFORELOW,
    seqBACKHIGH,
    seqBACKMID,
    seqBACKLOW,
    seqBACKSLICELOW,
    seqBACKSLICEMID,
    seqBACKSLICEHIGH,
    seqDOUBLEBACKLOW,
    seqDOUBLEBACKMID,
    seqDOUBLEBACKHIGH,
    seqFORELOW,
    seqFOREMID,
    seqFOREHIGH,
    seqSTEPFORELOW,
    seqSERVE,
    seqFOREMID,
    seqSTEPFOREMID,
    seqSTEPFOREHIGH,
    seqSTRETCHFORELOW,
    seqSTRETCHFORELOWTOP,
    seqSTRETCHFOREMID,
    seqSTRETCHFOREHIGH,
    seqSTEPBACKLOW,
    seqSTRETCHBACKLOW,
    seqSTRETCHBACKMID,
    seqSTRETCHBACKHIGH,
    seqSTEPDOUBLEBACKLOW,
    seqSTEPDOUBLEBACKMID,
    seqSTEPDOUBLEBACKHIGH,
};
// The longest part of a stroke idle variety plays (seconds): the middle.
inline constexpr float MENU_IDLE_LONGEST = 1.5f;

class CMenuCharacter : public CPlayer
{
public:
    // On the move set (null: none), as player 0 without ball or record.
    explicit CMenuCharacter(CCharFile* moveSet);

    // Idle variety off: on the tour page a sway ends back on the start
    // position. On: the next stroke of the table whose animation is loaded
    // (after every entry was tried once without one, the current sequence
    // plays on). Always true.
    bool OnEndOfSequence(int32_t animIndex) override;
    // The timer: back to waiting.
    bool OnAnimTrigger(float time) override;
    // The base reaction, then back to waiting.
    void ReachedTarget() override;

    bool m_IdleVariety = false; // a copy of the menu object's flag

private:
    // The loaded record of a player sequence in the move set, else null.
    CSequenceData* LoadedRecord(int32_t sequence) const;
};
