// The commentator, as far as the match rules report to it. Its line choice,
// the speech queue and the players' moods are built with the commentary;
// until then the reports are taken and nothing is said.
#pragma once

#include <cstdint>

class CCommentator
{
public:
    // Slots are the application's player slots 0..3.
    void PlayerAced(int32_t /*slot*/) {}
    void PointWon(int32_t /*slot*/) {}
    void PointLost(int32_t /*slot*/) {}
    void ShotPlayed(int32_t /*shots*/) {}
    void GameWon() {}
    void NewGame() {}
    void NewPoint() {}
    // The per-frame step of the speech queue.
    void Update() {}
};

extern CCommentator gc_Commentator;
