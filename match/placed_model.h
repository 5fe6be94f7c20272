// A model placed on the court: a frame (from its clump) that follows a
// court-space position. The frame's arena position is always the position
// plus the court centre (the arena point of the court's origin). Without a
// frame the position is only stored.
#pragma once

#include "platform/kit/kit.h"

class CPlacedModel
{
public:
    // Takes the clump's frame; the position and direction become the
    // frame's position and at vector. Null leaves no frame.
    void SetClump(RpClump* clump);
    void SetCourtCentre(float x, float y, float z) { m_CourtCentre = {x, y, z}; }
    // Stores the position and moves the frame there (its matrix becomes a
    // plain translation).
    void SetPosition(float x, float y, float z);
    // Puts the frame at position + centre: with writeMatrix only the
    // matrix's position changes (rotation and scale stay), else the matrix
    // becomes a plain translation.
    void UpdateFrame(bool writeMatrix);

    RwFrame* m_pFrame = nullptr;
    RpClump* m_pClump = nullptr;
    RwV3d m_CourtCentre = {};
    RwV3d m_Position = {};
    RwV3d m_Direction = {0.0f, 0.0f, 1.0f}; // horizontal unit vector

private:
    RwV3d ArenaPosition() const;
};
