// The tournament, as far as the match rules and the difficulty read it. The
// draw, the bracket, the prizes and the saved state are built with the
// tournament; until then the first match of the first round is current.
#pragma once

#include <cstdint>

class CTournament
{
public:
    // Current round: 0 first round .. 4 final. Current match: 0 .. 30, 30
    // the final.
    static int32_t GetCurrentRound() { return s_CurrentRound; }
    static int32_t GetCurrentMatch() { return s_CurrentMatch; }
    static void SetCurrent(int32_t round, int32_t match)
    {
        s_CurrentRound = round;
        s_CurrentMatch = match;
    }

private:
    static inline int32_t s_CurrentRound = 0;
    static inline int32_t s_CurrentMatch = 0;
};
