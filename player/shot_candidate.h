// One stroke sequence fitted to one step of the ball's predicted flight, as
// the shot search keeps it.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CSequenceData;

struct CShotCandidate
{
    int32_t m_Sequence = -1;
    CSequenceData* m_pSequence = nullptr;
    float m_SpareTime = 0.0f;  // seconds earlier than needed the stroke can start
    float m_TimeOffset = 0.0f; // seconds into the sequence it starts (running strokes)
    float m_TimeScale = 1.0f;  // playback speed that makes the contact meet the ball
    float m_Heading = 0.0f;    // degrees to face during the stroke
    int32_t m_FlightStep = -1; // the matched step of the flight table, -1 none
    // Computer: metres to move; human: the miss between racket and ball.
    float m_Distance = 100.0f;
    float m_DX = 0.0f; // human: racket to ball in x and z
    float m_DZ = 0.0f;
    float m_HeightError = 0.0f; // contact height minus ball height
    RwV3d m_Destination = {};   // where the player must stand
    RwV3d m_ContactPoint = {};  // computer: the ball at the step; human: the racket
    int32_t m_Score = 0;
};

// The shot search's shared tables: for each player index 0..3 and each of
// the four categories, up to six tied candidates with the category's best
// score and the one chosen among them when the search completed.
inline constexpr int32_t SHOT_PLAYERS = 4;
inline constexpr int32_t SHOT_CATEGORIES = 4;
inline constexpr int32_t SHOT_TIES = 6;

// The chosen candidate of a player's category; null when it is not
// available (and for a player or category outside the tables).
const CShotCandidate* GetChosenShot(int32_t player, int32_t category);
// The SHOT_TIES tied candidates of a player's category (the player's
// m_CandidateCount says how many hold one); null outside the tables.
const CShotCandidate* GetTiedShots(int32_t player, int32_t category);
// The contact point of the last stroke selected by any player.
const RwV3d& GetLastShotContactPoint();
