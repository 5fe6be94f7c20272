// A singles point on real objects: two players of the players' test figure
// (player_fixture.h) in the rules' two teams, the match ball and the net,
// stepped frame by frame as the headless match steps them
// (headless_match.h: the rules, the teams with their players and their
// decisions, the ball, the net).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "match/ball.h"
#include "match/net.h"
#include "player/player.h"
#include "tests/player/headless_match.h"
#include "tests/player/player_fixture.h"

namespace playertest
{

class CExchangeTest : public CPlayerFigureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Two computer players, team 0 (player 0) at end 0 serving first; the
    // rules in a match at the given difficulty. Both players at rest in
    // modeIDLE, the point not yet played.
    void StartMatch(int32_t difficulty = 2);
    // One frame of the match (game clock included).
    void Frame();
    // Frames until `done` holds (checked after each frame); false when
    // `frames` frames pass first.
    bool RunUntil(const std::function<bool()>& done, int32_t frames);
    CPlayer& Server() { return *m_Players[0]; }
    CPlayer& Receiver() { return *m_Players[1]; }

    std::unique_ptr<CPlayer> m_Players[2];
    CNet m_Net;
};

} // namespace playertest
