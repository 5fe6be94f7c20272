/*
 * Keeps a RenderWare frame in step with a court-space position. Taking a clump reads the placement
 * from its frame; later moves write position plus court centre back. A new court centre reaches
 * the frame only with the next SetPosition or UpdateFrame.
 */
#include "match/placed_model.h"

void CPlacedModel::SetClump(RpClump* clump)
{
    m_pClump = clump;
    m_pFrame = clump ? RpClumpGetFrame(clump) : nullptr;
    // Without a frame the earlier position and direction are kept.
    if (!m_pFrame)
        return;
    const RwMatrix* matrix = RwFrameGetMatrix(m_pFrame);
    m_Position = matrix->pos;
    m_Direction = matrix->at;
}

RwV3d CPlacedModel::ArenaPosition() const
{
    return {m_Position.x + m_CourtCentre.x, m_Position.y + m_CourtCentre.y, m_Position.z + m_CourtCentre.z};
}

void CPlacedModel::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    if (!m_pFrame)
        return;
    const RwV3d place = ArenaPosition();
    RwFrameTranslate(m_pFrame, &place, rwCOMBINEREPLACE);
    RwFrameUpdateObjects(m_pFrame);
}

void CPlacedModel::UpdateFrame(bool writeMatrix)
{
    if (!m_pFrame)
        return;
    const RwV3d place = ArenaPosition();
    if (writeMatrix)
    {
        RwMatrix* matrix = RwFrameGetMatrix(m_pFrame);
        matrix->pos = place;
        RwMatrixUpdate(matrix);
    }
    else
    {
        RwFrameTranslate(m_pFrame, &place, rwCOMBINEREPLACE);
    }
    RwFrameUpdateObjects(m_pFrame);
}
