// A person on the first pad's default keys, as the tests play one: at the
// serve a press starts the toss and a second one stops the meter half way;
// in a rally the arrow keys walk the player to a spot behind the ball's
// bounce (the far end's player walks the other way round, as the screen
// shows it) and X goes down as the ball comes close and stays down to the
// contact.
#pragma once

#include <cmath>
#include <cstdint>

#include "match/ball.h"
#include "platform/input/input.h"
#include "player/player.h"

namespace playertest
{

class CPersonOnKeys
{
public:
    // Sets this frame's keys on `keys` (all others released) for `person`
    // and the match ball; `frame` counts the frames of the match.
    void Press(input::FakeSystem& keys, const CPlayer& person, const CBall& ball, int32_t frame)
    {
        // Seconds before the ball reaches the person's depth that X goes down.
        constexpr float TAP_AHEAD = 0.5f;
        // Metres off the spot within which the person stands still, and the
        // spot's distance behind the ball's bounce.
        constexpr float STEER_ZONE = 1.0f;
        constexpr float BEHIND_BOUNCE = 3.0f;
        keys.ReleaseAllKeys();
        bool press = false;
        const bool coming = ball.m_InPlay && ball.m_Hitter != person.m_PlayerIndex;
        if (person.m_Mode == modeREADYTOSERVE)
            press = frame % 30 == 0;
        else if (person.m_Mode == modeSERVING)
            press = person.m_ServeMeter >= 40.0f;
        else if (person.m_Mode == modeRALLY && coming)
        {
            const float back = person.m_Position.z < 0.0f ? -BEHIND_BOUNCE : BEHIND_BOUNCE;
            const float dx = ball.m_BouncePoint.x - person.m_Position.x;
            const float dz = ball.m_BouncePoint.z + back - person.m_Position.z;
            const bool flip = person.bInvertControls;
            if (!m_Holding && std::fabs(dx) > STEER_ZONE)
                keys.SetKey((dx > 0.0f) != flip ? input::kKeyRight : input::kKeyLeft, true);
            if (!m_Holding && std::fabs(dz) > STEER_ZONE)
                keys.SetKey((dz > 0.0f) != flip ? input::kKeyDown : input::kKeyUp, true);
            m_Holding = m_Holding || ball.GetTimeToDepth(person.m_Position.z) < TAP_AHEAD;
        }
        m_Holding = m_Holding && coming;
        if (m_Holding || (press && !m_PressedLast))
            keys.SetKey(input::kKeyX, true);
        m_PressedLast = press && !m_PressedLast;
    }

private:
    bool m_PressedLast = false;
    bool m_Holding = false; // the stroke button, held from the press to the contact
};

} // namespace playertest
