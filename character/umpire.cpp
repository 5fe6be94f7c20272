/*
 * Re-aims the chair umpire at its rotation offset before every step, and empties its replay only
 * while recording.
 */
#include "character/umpire.h"

#include "match/replay.h"

void CUmpire::InitAnimList()
{
    ResolveSequences(UMPIRE_SEQUENCES, "CUmpire");
}

bool CUmpire::Update(float dt)
{
    SetTargetRotation(m_RotationOffset, 0.0f);
    Step(dt);
    return true;
}

void CUmpire::Reset()
{
    m_LookMode = OFFICIAL_LOOK_AT_BALL;
    if (m_Recording && m_pReplay)
        m_pReplay->Reset();
}
