// Camera support of the rules: where the television director places its
// views around the players and the ball, and how close the players come to
// the edges of the picture.
#include <algorithm>
#include <cmath>

#include "core/trace.h"
#include "camera/camera.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "player/player.h"
#include "match/team.h"

namespace
{
constexpr uint32_t TRACE_RULES = 0x800u;

// The perfect-camera kinds.
constexpr int32_t KIND_HIGH = 5;
constexpr int32_t KIND_LOW = 6;
constexpr int32_t KIND_FOV_ONLY = 7;
constexpr int32_t KIND_PRACTICE = 12;
constexpr int32_t KIND_SPLIT_PLAYER0 = 13;
constexpr int32_t KIND_SPLIT_PLAYER1 = 14;
constexpr int32_t KIND_SPLIT_TEAM0 = 15;
constexpr int32_t KIND_SPLIT_TEAM1 = 16;

// The low camera: height, distance behind its subject and field of view.
constexpr float LOW_HEIGHT = 3.115f;
constexpr float LOW_DEPTH = 5.482f;
constexpr float LOW_FOV = 0.3048f;

// The virtual screen and its inset frame (pixels), and the points of a
// player that must stay inside it (metres).
constexpr float SCREEN_WIDTH = 640.0f;
constexpr float SCREEN_HEIGHT = 448.0f;
constexpr float FRAME_LEFT = 15.0f;
constexpr float FRAME_RIGHT = 625.0f;
constexpr float FRAME_TOP = 15.0f;
constexpr float FRAME_BOTTOM = 433.0f;
constexpr float PLAYER_SIDE_REACH = 0.5f;
constexpr float PLAYER_HEAD_HEIGHT = 1.9f;

// A point of the court on the 640 x 448 virtual screen through the view
// matrix (camera space when it lies behind the camera).
RwV3d ScreenPosition(const RwMatrix& view, const RwV3d& point)
{
    RwV3d out;
    RwV3dTransformPoint(&out, &point, &view);
    if (out.z > 0.0f)
    {
        out.x = out.x / out.z * SCREEN_WIDTH;
        out.y = out.y / out.z * SCREEN_HEIGHT;
    }
    return out;
}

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

    // The low camera's rule behind a subject (a player or a team's centre)
    // at the subject's end: nothing without a subject.
    const auto lowCamera = [&](const RwV3d* subject, int32_t end, float* dolly)
    {
        if (!subject)
            return;
        *x = subject->x + (box.inf.x + box.sup.x) / 10.0f;
        *y = LOW_HEIGHT;
        *z = (end == 0) ? subject->z + LOW_DEPTH : subject->z - LOW_DEPTH;
        *b = LOW_FOV;
        if (dolly)
            *dolly = 0.0f;
    };

    if (kind == KIND_HIGH || kind == KIND_PRACTICE)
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
    else if (kind == KIND_LOW)
    {
        lowCamera(m_pTeams[0]->GetCentre(), GetTeamEnd(0), nullptr);
    }
    else if (kind == KIND_FOV_ONLY)
    {
        *b = 0.254f;
    }
    else if (kind == KIND_SPLIT_PLAYER0 || kind == KIND_SPLIT_PLAYER1)
    {
        const CPlayer* player = GetPlayer(kind - KIND_SPLIT_PLAYER0);
        if (player)
            lowCamera(&player->m_Position, GetTeamEnd(player->m_TeamIndex), a);
    }
    else if (kind == KIND_SPLIT_TEAM0 || kind == KIND_SPLIT_TEAM1)
    {
        const int32_t team = kind - KIND_SPLIT_TEAM0;
        lowCamera(m_pTeams[team]->GetCentre(), GetTeamEnd(team), a);
    }
}

float CGameState::GetPlayersScreenMargin(int32_t side) const
{
    const RwMatrix* view = gc_Camera.GetViewMatrix();
    if (!view)
        return 0.0f;
    bool any = false;
    float smallest = 0.0f;
    const auto take = [&](float margin)
    {
        smallest = any ? std::min(smallest, margin) : margin;
        any = true;
    };
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        const CPlayer* player = GetPlayer(slot);
        if (!player)
            continue;
        const RwV3d& p = player->m_Position;
        // A camera looking towards -z shows +x on the picture's right.
        const bool rightHalf = p.x >= 0.0f;
        const bool onRight = (side < 0) == rightHalf;
        const RwV3d outer = {p.x + (rightHalf ? PLAYER_SIDE_REACH : -PLAYER_SIDE_REACH), p.y, p.z};
        const float sx = ScreenPosition(*view, outer).x;
        take(onRight ? FRAME_RIGHT - sx : sx - FRAME_LEFT);
        // The camera stands at the end its view direction points away from.
        const bool near = (side < 0) == (p.z > 0.0f);
        if (near)
            take(FRAME_BOTTOM - ScreenPosition(*view, p).y);
        else
            take(ScreenPosition(*view, {p.x, p.y + PLAYER_HEAD_HEIGHT, p.z}).y - FRAME_TOP);
    }
    return smallest;
}
