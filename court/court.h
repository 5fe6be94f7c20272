// The arena and its court, as far as the match code reaches it: the
// officials' moves between points, the ball boys and the crowd. The arena
// itself (world, models, lights, officials, scoreboards) is built with the
// court; until then a court has no officials and no ball boys.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CBall;
class CPlayer;
class CPSXPad;

// An upright cylinder of the arena that the ball can hit.
struct CCourtObstacle
{
    float m_Radius;
    float m_X;
    float m_Bottom;
    float m_Z;
    float m_Top;
    int32_t m_Inside; // non-zero for an obstacle inside the playing area
};

inline constexpr int32_t MAX_COURT_OBSTACLES = 16;

// Court surface kinds.
inline constexpr int32_t SURFACE_CLAY = 1;
inline constexpr int32_t SURFACE_GRASS = 2;
inline constexpr int32_t SURFACE_CONCRETE = 4;
inline constexpr int32_t SURFACE_CARPET = 8;

class CCourt
{
public:
    // Releases the camera lights (at shutdown); there are none yet.
    void DestroyCameraLights() {}
    void Destroy() {}
    void DestroyOfficials() {}
    // Attach the arena's world to a camera and detach it.
    void SetCamera(RwCamera* /*camera*/) {}
    void RemoveCamera() {}
    // Draws the arena, the officials, the players and the court objects.
    void Render(int32_t /*flag*/, bool /*replaying*/) {}
    void SetCameraLights() {}
    void AddCourtLights() {}
    void RenderLensFlares() {}
    int32_t GetNumLights() const { return 0; }
    // The court's per-frame steps.
    void UpdateOfficials(float /*seconds*/, CBall* /*ball*/, CPlayer* const* /*players*/) {}
    void UpdateOfficialShadows() {}
    void UpdateDust() {}
    void UpdateScuffMarks() {}
    void UpdateBallSplats() {}
    void FadeGroundMarker() {}
    void UpdateCrowd() {}
    void UpdateScoreboard() {}
    void AdjustFiddleOffset(CPSXPad* /*pad*/) {}
    void ResetLineJudges() {}
    void LineJudgesGetReady() {}
    void LineJudgesPointOver() {}
    void PlaceLineJudges() {}
    void PlaceBallBoys() {}
    void ResetUmpire() {}
    // True when every ball boy is idle or there are none.
    bool BallBoysReady() const { return true; }
    // Sends a ball boy to fetch the ball; false without ball boys or ball.
    bool SendBallBoyForBall(CBall* /*ball*/) { return false; }
    // The crowd models cheer for that many frames; CalmCrowd shortens a
    // running cheer.
    void StartCrowdCheer(int32_t frames) { m_CrowdCheerFrames = frames; }
    void CalmCrowd() { m_CrowdCheerFrames = 0; }
    void StartScoreboardAnim() {}

    // Marks and signs of the ball's flight; nothing is shown yet.
    void CallBallOut(const RwV3d& /*point*/) {}
    void SetGroundMarker(float /*x*/, float /*z*/, bool /*in*/) {}
    void ShowServeSpeed(int32_t /*speed*/) {}
    void AddDust(float /*x*/, float /*y*/, float /*z*/, float /*size*/) {}
    void AddBallSplat(float /*x*/, float /*z*/) {}
    void AddScuffMark(const RwV3d& /*point*/, int32_t /*kind*/) {}

    // The arena position of the court's origin; zero until a court loads.
    const RwV3d& GetCourtCentre() const { return m_CourtCentre; }

    RwV3d m_CourtCentre = {};
    int32_t m_CrowdCheerFrames = 0;
    int32_t m_NumCourtsLoaded = 0;            // raised by every court load
    uint8_t m_MenuReady = 0;                  // cleared when the court is left
    float m_BallScale = 1.0f;                 // size factor of a launched ball
    int32_t m_SurfaceKind = SURFACE_CONCRETE; // how the ball bounces
    float m_ArenaWidth = 36.0f;               // the ball rebounds from walls at x = +-width / 2
    float m_ArenaLength = 60.0f;              // and z = +-length / 2
    CCourtObstacle m_Obstacles[MAX_COURT_OBSTACLES] = {};
    int32_t m_NumObstacles = 0;
};

extern CCourt gc_Court;
