#include "tools/arena/arena_cameras.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kit/kit.h"

namespace arena
{
namespace
{

constexpr float MARGIN = 0.8f;

std::string Describe(const RwV3d& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// The flight along the points as the game flies it: every 1/200 of it
// clear of the arena.
bool CheckFlight(const ArenaLayout& layout, const std::vector<RwV3d>& points, bool closed, const char* name,
                 std::string* error)
{
    RpSpline* spline =
        RpSplineCreate(static_cast<RwInt32>(points.size()),
                       closed ? rpSPLINETYPECLOSEDLOOPBSPLINE : rpSPLINETYPEOPENLOOPBSPLINE, points.data());
    if (!spline)
    {
        *error = std::string("the kit cannot make the spline ") + name;
        return false;
    }
    bool clear = true;
    for (int32_t i = 0; i <= 200 && clear; ++i)
    {
        RwV3d p;
        RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, static_cast<RwReal>(i) / 200.0f, &p, nullptr);
        if (!layout.IsClear(p, MARGIN))
        {
            *error =
                std::string("the camera's flight ") + name + " passes through the arena at " + Describe(p);
            clear = false;
        }
    }
    RpSplineDestroy(spline);
    return clear;
}

// Whether both baselines' ends and middles are in sight from the point.
bool SeesCourt(const ArenaLayout& layout, const RwV3d& from)
{
    for (const float z : {-BASELINE, BASELINE})
    {
        for (const float x : {-DOUBLES_SIDELINE, 0.0f, DOUBLES_SIDELINE})
        {
            if (!layout.SeesClear(from, {x, 0.3f, z}, 0.3f))
                return false;
        }
    }
    return true;
}

bool CheckPoint(const ArenaLayout& layout, const RwV3d& p, const char* name, std::string* error)
{
    if (layout.IsClear(p, MARGIN))
        return true;
    *error = std::string("the view ") + name + " stands inside the arena at " + Describe(p);
    return false;
}

} // namespace

bool FitCameras(const ArenaLayout& layout, camscript::ArenaCameras* cameras, std::string* error)
{
    const ArenaSource& source = layout.Source();
    const float wx = layout.WallX();
    const float wz = layout.WallZ();
    const bool closed = source.m_Roof == ERoof::Closed;
    // Under a hall's roof the cameras keep 2.5 m below it.
    auto ceiling = [&](float y) { return closed ? std::min(y, source.m_RoofHeight - 2.5f) : y; };
    cameras->m_Arena = source.m_Name;
    cameras->m_Doubles = !layout.Singles();

    // The pause view circles inside the walls, 8 m up.
    cameras->m_Orbit.clear();
    for (int32_t i = 0; i < 8; ++i)
    {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 8.0f;
        cameras->m_Orbit.push_back(
            {(wx - 1.6f) * std::sin(angle), ceiling(8.0f), (wz - 1.8f) * std::cos(angle)});
    }
    // The score view sweeps down the -x side from high behind the far end
    // to low beside the near one.
    cameras->m_Flyby = {{-(wx - 1.6f), ceiling(11.0f), -(wz - 1.8f)},
                        {-(wx - 1.4f), ceiling(8.5f), -wz * 0.5f},
                        {-(wx - 1.4f), ceiling(6.5f), 0.0f},
                        {-(wx - 1.6f), 5.0f, wz * 0.45f},
                        {-wx * 0.6f, 4.0f, wz - 2.2f},
                        {-1.5f, 3.5f, wz - 1.8f}};

    // The high view over the +z end: the first place, from 14.5 m up 31 m
    // back, that stands clear and sees both baselines.
    bool found = false;
    for (const float z : {31.0f, 29.0f, 27.0f, 25.0f})
    {
        for (const float y : {14.5f, 13.5f, 12.5f, 11.5f, 15.5f, 16.5f, 17.5f, 18.5f, 19.5f, 20.5f})
        {
            const RwV3d at = {0.0f, ceiling(y), z};
            if (found || !layout.IsClear(at, MARGIN) || !SeesCourt(layout, at))
                continue;
            cameras->m_HighCam = at;
            found = true;
        }
    }
    if (!found)
    {
        *error = "no place for the high view over the +z end";
        return false;
    }
    cameras->m_HighCamAt = {0.0f, 0.0f, 1.5f};
    cameras->m_BallCam = {0.0f, ceiling(6.5f), wz - 1.2f};
    cameras->m_ReplayCam = {wx - 1.2f, 5.0f, wz - 1.2f};

    // The intro: from high over the far +x corner (the corners are open),
    // down into the bowl along the +x side and round to the broadcast
    // camera's place behind the +z end; in a hall, from under its roof in
    // that corner. The last point is the broadcast camera's, outside a
    // hall, whose end wall faces inward and is not drawn from behind.
    cameras->m_Intro.clear();
    if (source.Has("intro"))
    {
        const float top = std::max(layout.Sides().Top(), layout.Ends().Top());
        const float above = std::max(top, layout.RoofHeight() + 1.5f) + 6.0f;
        if (closed)
        {
            // From high over the -z end's stand, down the hall.
            cameras->m_Intro = {{wx * 0.3f, ceiling(17.0f), -(wz + layout.Ends().Depth() * 0.6f)},
                                {wx - 1.2f, ceiling(14.5f), -wz * 0.3f},
                                {wx * 0.6f, ceiling(13.0f), wz * 0.5f},
                                {0.0f, 12.6177f, 36.717f}};
        }
        else
        {
            cameras->m_Intro = {{layout.OuterX() + 14.0f, above + 8.0f, -(layout.OuterZ() + 14.0f)},
                                {wx + 3.0f, above + 4.0f, -(wz + 3.0f)},
                                {wx - 1.5f, 9.0f, -wz * 0.3f},
                                {wx * 0.6f, 11.0f, wz * 0.6f},
                                {0.0f, 12.6177f, 36.717f}};
        }
    }

    std::string reason;
    if (!layout.CheckBroadcastSight(&reason))
    {
        *error = reason;
        return false;
    }
    return CheckPoint(layout, cameras->m_HighCam, "HIGHCAM", error) &&
           CheckPoint(layout, cameras->m_BallCam, "BALLCAM", error) &&
           CheckPoint(layout, cameras->m_ReplayCam, "Replay Cam", error) &&
           CheckFlight(layout, cameras->m_Orbit, true, "ORBIT", error) &&
           CheckFlight(layout, cameras->m_Flyby, false, "FLYBY", error) &&
           (cameras->m_Intro.empty() || CheckFlight(layout, cameras->m_Intro, false, "INTRO", error));
}

} // namespace arena
