#include "character/umpire.h"

#include "match/replay.h"

void CUmpire::InitAnimList()
{
    ResolveSequences(UMPIRE_SEQUENCES, "CUmpire");
}

void CUmpire::PlaySequence(int32_t entry, float startTime, float speedFactor, float blendTime)
{
    SetAnim(ListSequence(entry), startTime, speedFactor, blendTime, 0.0f, 0.0f);
}

bool CUmpire::OnEndOfSequence(int32_t /*sequence*/)
{
    return false;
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
