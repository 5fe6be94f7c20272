// The chair umpire: sits in the chair, keeps facing the way the court turned
// it (its rotation offset) and plays its idle sequence.
#pragma once

#include <cstdint>

#include "character/official.h"

// The umpire's sequence list: entries of UMPIRE_SEQUENCES.
enum EUmpireSequence : int32_t
{
    UMP_SEQ_QUIET_PLEASE = 0,
    UMP_SEQ_READ_SCORE,
    UMP_SEQ_RIGHT_TO_LEFT,
    UMP_SEQ_WHINGE_LEFT,
    UMP_SEQ_WHINGE_RIGHT,
    UMP_NUM_SEQUENCES
};

inline constexpr const char* UMPIRE_SEQUENCES[UMP_NUM_SEQUENCES] = {
    "quietplease", "readscrore", "right2left", "whingeleft", "whingeright",
};

class CUmpire : public COfficial
{
public:
    CUmpire() = default;

    // The list: UMPIRE_SEQUENCES. Its sequences end without a consequence
    // (the base's OnEndOfSequence).
    void InitAnimList() override;

    // Turns toward the rotation offset, then one step of dt seconds. Always
    // true.
    bool Update(float dt);
    // Looks at the ball; the replay record emptied.
    void Reset();
};
