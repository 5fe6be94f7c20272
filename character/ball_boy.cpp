/*
 * Puts the ball boy on the shared official step and, on a reset, plays a tiny stretch of its
 * get-up sequence so the start pose is worked out before it stops.
 */
#include "character/ball_boy.h"

#include "match/replay.h"

namespace
{
constexpr float RESET_STEP = 0.0001f; // seconds
} // namespace

void CBallBoy::InitAnimList()
{
    ResolveSequences(BALL_BOY_SEQUENCES, "CBallBoy");
}

bool CBallBoy::Update(float dt)
{
    Step(dt);
    return true;
}

void CBallBoy::Reset()
{
    Stop();
    m_LookMode = OFFICIAL_LOOK_AT_BALL;
    GoHome();
    ReplaceAnim(ListSequence(BB_SEQ_GET_UP));
    SetCurrentTime(0.0f);
    Play(EAnimPlayMode::Forward);
    Update(RESET_STEP);
    Stop();
    UpdatePosition();
    m_State = 0;
    if (m_Recording && m_pReplay)
    {
        // Emptied first, so the snapshot of the start pose follows nothing older.
        m_pReplay->Reset();
        RecordSnapshot();
    }
}
