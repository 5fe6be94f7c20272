// Where the computer aims and stands: each player owns a strategy map that
// picks the target of a computer return and the spot to walk to between
// strokes, and the serve target of a computer server. All three grow
// stronger with the difficulty and the shots played in a rally through the
// map's scale.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

class CPlayer;
class CTeam;
struct CShotParameters;

class CStrategyMap
{
public:
    CStrategyMap() = default;
    CStrategyMap(const CStrategyMap&) = delete;
    CStrategyMap& operator=(const CStrategyMap&) = delete;

    // Sets the scale from the difficulty and the rally's shots.
    void UpdateDifficultyScale();
    // Where a computer return should go; *lob is cleared, and set when the
    // target asks for a lob. The vector lives until the next call.
    const RwV3d* GetReturnTarget(CPlayer* player, uint32_t shotFlags, const CShotParameters* shot,
                                 CTeam* opposingTeam, bool* lob);
    // Where the player should walk to; null when there is nowhere new. The
    // vector lives until the next call.
    const RwV3d* GetMovePosition(CPlayer* player);

    int32_t m_LastFormation = -1; // the doubles answer's formation, -1 before the first
    float m_LastCentreX = 0.0f;
    float m_ActiveDifficultyScale = 0.0f; // 1..2 once set
};

// The aim point (x, z) of a computer serve in the server's frame (the serve
// mirrors it to the court).
void ChooseAIServeTarget(float target[2], CPlayer* server, CTeam* receivingTeam);
