// Camera support of the rules: where the television director places its
// views around the players and the ball.
#include <cmath>

#include "core/trace.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"

namespace
{
constexpr uint32_t TRACE_RULES = 0x800u;

void AddToBox(RwBBox* box, bool* empty, const RwV3d& point)
{
    if (*empty)
        RwBBoxInitialize(box, &point);
    else
        RwBBoxAddPoint(box, &point);
    *empty = false;
}
} // namespace

void CGameState::GetPerfectCameraPosition(int32_t kind, float* x, float* y, float* z, float* a,
                                          float* b) const
{
    Trace(10, TRACE_RULES, "CGameState::GetPerfectCameraPosition() Entered\n");
    RwBBox box = {};
    bool empty = true;
    for (const std::unique_ptr<CTeam>& team : m_pTeams)
    {
        RwBBox teamBox;
        if (team->GetBounds(&teamBox))
        {
            AddToBox(&box, &empty, teamBox.inf);
            AddToBox(&box, &empty, teamBox.sup);
        }
    }
    if (const CBall* ball = GetBall())
        AddToBox(&box, &empty, ball->m_Position);

    if (kind == 5)
    {
        *x = (box.inf.x + box.sup.x) * 0.5f;
        *y = 12.6177f;
        *z = 36.717f;
        float t = box.sup.z - 13.0f;
        if (t >= -1.0f && t < 3.0f)
        {
            const float overhang = std::fmax(0.0f, std::fmax(box.sup.x - 6.5f, -6.5f - box.inf.x));
            t += (5.0f - (t + 1.0f)) / 1.5f * overhang;
        }
        t = (t <= 0.0f) ? t / 6.0f : t / 3.0f;
        t = std::fmin(1.0f, std::fmax(-1.0f, t));
        float u = -box.inf.z - 12.0f;
        u = (u <= 0.0f) ? std::fmax(-1.0f, u / 3.0f) : 0.0f;
        *a = -std::fmax(t, u);
        *b = 0.19377f;
    }
    else if (kind == 6)
    {
        const RwV3d* centre = m_pTeams[0]->GetCentre();
        if (!centre)
            return;
        const RwV3d c = *centre;
        *x = c.x + (box.inf.x + box.sup.x) / 10.0f;
        *y = 3.115f;
        *z = (GetTeamEnd(0) == 0) ? c.z + 5.482f : c.z - 5.482f;
        *b = 0.3048f;
    }
    else if (kind == 7)
    {
        *b = 0.254f;
    }
}
