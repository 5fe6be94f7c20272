// The arena and its court, as far as the match code reaches it: the
// officials' moves between points, the ball boys and the crowd. The arena
// itself (world, models, lights, officials, scoreboards) is built with the
// court; until then a court has no officials and no ball boys.
#pragma once

#include <cstdint>

class CBall;

class CCourt
{
public:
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

    int32_t m_CrowdCheerFrames = 0;
};

extern CCourt gc_Court;
