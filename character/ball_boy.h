// A ball boy: kneels at its post (at the net or behind a baseline) and gets
// up again after each point. Fetching the ball is not part of the game: a
// ball handed over is left where it is.
#pragma once

#include <cstdint>

#include "character/official.h"

class CBall;

// The ball boy's sequence list: entries of BALL_BOY_SEQUENCES.
enum EBallBoySequence : int32_t
{
    BB_SEQ_PICK_UP_BALL = 0,
    BB_SEQ_GET_UP,
    BB_SEQ_RUN,
    BB_NUM_SEQUENCES
};

inline constexpr const char* BALL_BOY_SEQUENCES[BB_NUM_SEQUENCES] = {
    "bb - pick up ball",
    "bb - get up",
    "bb - run",
};

// Ball-boy posts.
inline constexpr int32_t BALL_BOY_AT_NET = 0;
inline constexpr int32_t BALL_BOY_AT_BASELINE = 1;

class CBallBoy : public COfficial
{
public:
    CBallBoy() = default;

    // The list: BALL_BOY_SEQUENCES. Its sequences end without a
    // consequence (the base's OnEndOfSequence).
    void InitAnimList() override;

    // One step of dt seconds. Always true.
    bool Update(float dt);
    // Straight back home at the start of "bb - get up", idle (state 0); the
    // replay record emptied and one snapshot recorded.
    void Reset();
    // Does nothing.
    void FetchBall(CBall* /*ball*/) {}

    int32_t m_Post = BALL_BOY_AT_NET;
    int32_t m_State = 0; // 0 and 3 are idle
};
