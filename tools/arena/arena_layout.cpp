#include "tools/arena/arena_layout.h"

#include <algorithm>
#include <cmath>

namespace arena
{
namespace
{
// Seated and standing spectators reach this far above their row.
constexpr float CROWD_HEIGHT = 1.3f;
// A stand's back wall and rail rise this far above its top row.
constexpr float BACK_RAIL = 1.2f;
// The camera end's high broadcast camera: height and distance from the
// court's centre, and the direction it looks along (its dolly moves it
// 10 m along that direction either way).
constexpr float BROADCAST_Y = 12.6177f;
constexpr float BROADCAST_Z = 36.717f;
constexpr RwV3d BROADCAST_DIRECTION = {0.0f, -0.33542839f, -0.935058f};
// The horizon's ring (its inside) and the concourse beyond the stands.
constexpr float HORIZON_RADIUS = 110.0f;
constexpr float CONCOURSE = 4.0f;
} // namespace

float StandProfile::HeightAt(float u) const
{
    if (!Present() || u < 0.0f || u > Depth())
        return 0.0f;
    const int32_t row = std::min(m_Spec.m_Tiers - 1, static_cast<int32_t>(u / m_Spec.m_Depth));
    // The back row carries the back wall's rail.
    const float extra = row == m_Spec.m_Tiers - 1 ? std::max(CROWD_HEIGHT, BACK_RAIL) : CROWD_HEIGHT;
    return Tread(row) + extra;
}

ArenaLayout::ArenaLayout(const ArenaSource& source, bool singles)
    : m_Source(source), m_Singles(singles), m_WallX(source.m_WallX + (singles ? 0.0f : DOUBLES_OFFSET)),
      m_WallZ(source.m_WallZ), m_Sides{source.m_Sides}, m_Ends{source.m_Ends}
{
}

float ArenaLayout::OuterX() const
{
    return m_WallX + m_Sides.Depth() + CONCOURSE;
}

float ArenaLayout::OuterZ() const
{
    return m_WallZ + m_Ends.Depth() + CONCOURSE;
}

float ArenaLayout::RoofHeight() const
{
    return m_Source.m_Roof == ERoof::Open ? 0.0f : m_Source.m_RoofHeight;
}

float ArenaLayout::HallX() const
{
    return m_WallX + std::max(2.0f, m_Sides.Depth());
}

float ArenaLayout::HallZ() const
{
    return m_WallZ + std::max(2.0f, m_Ends.Depth());
}

RwV3d ArenaLayout::ScoreboardCentre() const
{
    // On a mast in the corner beyond the -x side and the -z end, its lower
    // edge at 5 m (under a roof: as high as the roof lets it).
    float y = 5.0f + SCOREBOARD_HEIGHT / 2.0f;
    if (m_Source.m_Roof == ERoof::Closed)
        y = std::min(y, m_Source.m_RoofHeight - 1.0f - SCOREBOARD_HEIGHT / 2.0f);
    return {-(m_WallX + 3.5f), y, -(m_WallZ + 3.5f)};
}

float ArenaLayout::FloodlightMastHeight() const
{
    return std::max(m_Sides.Top(), m_Ends.Top()) + 14.0f;
}

RwV3d ArenaLayout::FloodlightLamp(int32_t corner) const
{
    const float x = (corner & 1) ? 1.0f : -1.0f;
    const float z = (corner & 2) ? 1.0f : -1.0f;
    return {x * (m_WallX + m_Sides.Depth() + 1.5f), FloodlightMastHeight(), z * m_WallZ * 0.6f};
}

float ArenaLayout::SolidHeight(float x, float z) const
{
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    float height = 0.0f;
    if (az <= m_WallZ && ax >= m_WallX)
        height = std::max(height, m_Sides.Present() ? m_Sides.HeightAt(ax - m_WallX) : 0.0f);
    if (ax <= m_WallX && az >= m_WallZ)
        height = std::max(height, m_Ends.Present() ? m_Ends.HeightAt(az - m_WallZ) : 0.0f);
    // The walls.
    if ((std::fabs(ax - m_WallX) < 0.3f && az <= m_WallZ + 0.3f) ||
        (std::fabs(az - m_WallZ) < 0.3f && ax <= m_WallX + 0.3f))
        height = std::max(height, m_Source.m_WallHeight);
    // The scoreboard's mast and face.
    const RwV3d board = ScoreboardCentre();
    if (m_Source.Has("scoreboard") && std::fabs(x - board.x) < SCOREBOARD_WIDTH / 2.0f + 0.5f &&
        std::fabs(z - board.z) < SCOREBOARD_WIDTH / 2.0f + 0.5f)
        height = std::max(height, board.y + SCOREBOARD_HEIGHT / 2.0f + 0.5f);
    if (m_Source.Has("floodlights"))
    {
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const RwV3d lamp = FloodlightLamp(corner);
            if (std::fabs(x - lamp.x) < 2.5f && std::fabs(z - lamp.z) < 2.5f)
                height = std::max(height, lamp.y + 2.0f);
        }
    }
    return height;
}

bool ArenaLayout::Blocked(const RwV3d& point, float margin) const
{
    if (point.y < SolidHeight(point.x, point.z) + margin)
        return true;
    const float ax = std::fabs(point.x);
    const float az = std::fabs(point.z);
    switch (m_Source.m_Roof)
    {
    case ERoof::Closed:
        // Over the hall only: a camera outside looks in through the hall's
        // walls, which face inward and are not drawn from behind.
        return ax < HallX() + margin && az < HallZ() + margin && point.y > m_Source.m_RoofHeight - margin;
    case ERoof::Canopy:
    {
        // Each canopy covers its stand from 0.3 of its depth back, a slab
        // 1.5 m thick rising outward, with its fascia below the front edge.
        const float roof = m_Source.m_RoofHeight;
        auto under = [&](const StandProfile& stand, float u)
        {
            return stand.Present() && u >= stand.Depth() * 0.3f - margin &&
                   u <= stand.Depth() + 0.5f + margin && point.y > roof - 0.8f - margin &&
                   point.y < roof + 1.5f + margin;
        };
        return (az <= m_WallZ && under(m_Sides, ax - m_WallX)) ||
               (ax <= m_WallX && under(m_Ends, az - m_WallZ));
    }
    case ERoof::Open:
        break;
    }
    return false;
}

bool ArenaLayout::IsClear(const RwV3d& point, float margin) const
{
    return !Blocked(point, margin) && std::hypot(point.x, point.z) < HORIZON_RADIUS - margin;
}

bool ArenaLayout::SeesClear(const RwV3d& from, const RwV3d& to, float margin) const
{
    const float length = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y) +
                                   (to.z - from.z) * (to.z - from.z));
    const int32_t steps = std::max(1, static_cast<int32_t>(length / 0.5f));
    // The ends themselves may touch what they look at, and the floor under
    // the target is no obstacle.
    for (int32_t i = 1; i < steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const RwV3d p = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                         from.z + (to.z - from.z) * t};
        if (p.y > margin && Blocked(p, margin))
            return false;
    }
    return true;
}

bool ArenaLayout::CheckBroadcastSight(std::string* reason) const
{
    for (const float dolly : {-1.0f, 0.0f, 1.0f})
    {
        const RwV3d camera = {0.0f, BROADCAST_Y + 10.0f * dolly * BROADCAST_DIRECTION.y,
                              BROADCAST_Z + 10.0f * dolly * BROADCAST_DIRECTION.z};
        if (!IsClear(camera, 0.5f))
        {
            *reason = "the broadcast camera at dolly " + std::to_string(dolly) + " stands inside the arena";
            return false;
        }
        for (const float z : {BASELINE + 0.5f, -BASELINE})
        {
            for (const float x : {-DOUBLES_SIDELINE, 0.0f, DOUBLES_SIDELINE})
            {
                if (!SeesClear(camera, {x, 0.3f, z}, 0.3f))
                {
                    *reason = "the +z end's stand hides the court from the broadcast camera (dolly " +
                              std::to_string(dolly) + ")";
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace arena
