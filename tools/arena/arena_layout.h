// Where everything of an arena stands, singles or doubles, from its source:
// the court's lines, the walls, the stands, the roof, the officials' chair,
// and the space the cameras may fly through. Metres, court space (y up, the
// net along z = 0, the broadcast camera's end at +z).
#pragma once

#include <string>

#include "platform/kit/rw_math.h"
#include "tools/arena/arena_source.h"

namespace arena
{

// The court's lines where the rules judge them: the outer edges of the
// sidelines, the service lines and the baselines.
inline constexpr float SINGLES_SIDELINE = 4.192f;
inline constexpr float DOUBLES_SIDELINE = 5.5325f;
inline constexpr float SERVICE_LINE = 6.54f;
inline constexpr float BASELINE = 11.98f;
inline constexpr float BASELINE_WIDTH = 0.10f;
inline constexpr float LINE_WIDTH = 0.05f;
// Doubles moves what stands beside the court this much further out.
inline constexpr float DOUBLES_OFFSET = 1.3f;
// The umpire's seat (where the court puts the umpire) and the players' chairs.
inline constexpr float UMPIRE_X_SINGLES = -7.885f;
inline constexpr float UMPIRE_X_DOUBLES = -9.185f;
inline constexpr float UMPIRE_SEAT = 2.253f;
inline constexpr float CHAIRS_X = -7.8f;
inline constexpr float CHAIRS_Z = 2.8f;

// One bank of rows seen from the court: row k's tread lies at height
// Tread(k) from Back(k) to Back(k + 1) away from the wall.
struct StandProfile
{
    StandSpec m_Spec;

    bool Present() const { return m_Spec.m_Tiers > 0; }
    float Tread(int32_t row) const { return m_Spec.m_Front + static_cast<float>(row) * m_Spec.m_Rise; }
    float Back(int32_t row) const { return static_cast<float>(row) * m_Spec.m_Depth; }
    float Depth() const { return Back(m_Spec.m_Tiers); }
    float Top() const { return Present() ? Tread(m_Spec.m_Tiers - 1) : 0.0f; }
    // Height of the stand (its people included) at distance u behind the
    // wall; 0 outside it.
    float HeightAt(float u) const;
};

class ArenaLayout
{
public:
    ArenaLayout(const ArenaSource& source, bool singles);

    const ArenaSource& Source() const { return m_Source; }
    bool Singles() const { return m_Singles; }
    float WallX() const { return m_WallX; }
    float WallZ() const { return m_WallZ; }
    const StandProfile& Sides() const { return m_Sides; }
    const StandProfile& Ends() const { return m_Ends; }
    // How far the floor reaches (beyond the stands' backs).
    float OuterX() const;
    float OuterZ() const;
    float UmpireX() const { return m_Singles ? UMPIRE_X_SINGLES : UMPIRE_X_DOUBLES; }
    // The closed roof's or canopy's height; 0 when open.
    float RoofHeight() const;
    // A hall's walls (closed roof): just behind the stands' backs.
    float HallX() const;
    float HallZ() const;
    // The scoreboard's face: its centre, facing +z over the -z end.
    RwV3d ScoreboardCentre() const;
    static constexpr float SCOREBOARD_WIDTH = 8.0f;
    static constexpr float SCOREBOARD_HEIGHT = 4.0f;
    // The floodlight masts' lamps (floodlights option): four corners.
    RwV3d FloodlightLamp(int32_t corner) const;
    float FloodlightMastHeight() const;

    // Whether a camera at the point sees out clear: above everything solid
    // under it by the margin, off a canopy and under a closed roof by the
    // margin, inside the horizon.
    bool IsClear(const RwV3d& point, float margin) const;
    // Whether the point lies in something solid (or within the margin of
    // it): the stands and their people, the walls, the masts, the
    // scoreboard, a canopy, above a closed roof.
    bool Blocked(const RwV3d& point, float margin) const;
    // Height of the solid arena at (x, z): stands with their crowd, walls,
    // masts, the scoreboard; 0 on the floor.
    float SolidHeight(float x, float z) const;
    // Whether the straight line between the points passes clear of
    // everything solid by the margin (sampled every half metre).
    bool SeesClear(const RwV3d& from, const RwV3d& to, float margin) const;

    // Checks that the broadcast cameras see the court: the high camera
    // behind the +z end (at its three dolly distances) sees both baselines
    // over the stand and the roof. False with the reason.
    bool CheckBroadcastSight(std::string* reason) const;

private:
    const ArenaSource& m_Source;
    bool m_Singles;
    float m_WallX;
    float m_WallZ;
    StandProfile m_Sides;
    StandProfile m_Ends;
};

} // namespace arena
