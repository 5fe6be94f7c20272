// A ball boy as far as the court drives it (see official.h): its post and
// its state.
#pragma once

#include <cstdint>

#include "character/official.h"

class CBall;

class CBallBoy : public COfficial
{
public:
    void Update(float /*seconds*/) { ++m_Updates; }
    void Reset()
    {
        m_Position = m_HomePosition;
        m_State = 0;
        ++m_Resets;
    }
    // Fetching the ball does nothing; the ball handed over is kept.
    void FetchBall(CBall* ball) { m_Fetched = ball; }

    int32_t m_Post = 0;  // 0 at the net, 1 behind a baseline
    int32_t m_State = 0; // 0 and 3 are idle
    CBall* m_Fetched = nullptr;
};
