// The player's frame step. For now it does nothing: the walk to the target,
// the stroke timing, the serve meter, the contact with the ball and the
// effects of the feet come with the frame step.
#include "player/player.h"

void CPlayer::Process(float /*dt*/) {}

void CPlayer::DoAIStuff(float /*dt*/) {}

void CPlayer::UpdateAIStuff() {}

const RwV3d* CPlayer::GetPlannedPosition() const
{
    return bDoneCalculation && bComputerControlled ? &m_AI_Destination : &m_Position;
}
