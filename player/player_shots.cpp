// The shot search and selection. For now no stroke is ever found.
#include "player/player.h"

bool CPlayer::FindPerfectShot()
{
    return false;
}

bool CPlayer::MatchComputerContact(CShotCandidate* /*candidate*/, int32_t /*firstStep*/, int32_t /*endStep*/)
{
    return false;
}

bool CPlayer::MatchHumanContact(CShotCandidate* /*candidate*/, int32_t /*firstStep*/, int32_t /*endStep*/)
{
    return false;
}

bool CPlayer::PlaceRunningShot(CShotCandidate* /*candidate*/, int32_t /*steps*/,
                               const RwV3d* /*ballPosition*/, float* /*heading*/, RwV3d* /*destination*/,
                               float* /*distance*/, float* /*timeScale*/, float* /*timeOffset*/)
{
    return false;
}

bool CPlayer::FitRunningShotAlongPath(CSequenceData* /*sequence*/, int32_t /*steps*/, float* /*timeOffset*/,
                                      float* /*timeScale*/, float* /*heading*/, const RwV3d* /*offset*/)
{
    return false;
}

int32_t CPlayer::SelectShotSequence(CShotCandidate* /*candidate*/)
{
    return NUM_SEQUENCES;
}

bool CPlayer::FindLastDitchShot(int32_t /*shotType*/, int32_t /*unused*/)
{
    return false;
}

void CPlayer::MissTheBall() {}
