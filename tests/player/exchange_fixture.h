// A singles point on real objects: two computer players of the players' test
// figure (player_fixture.h) without roster records, in a headless match
// (headless_match.h: the rules, the teams with their players and their
// decisions, the match ball and the net), stepped frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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

    // Team 0 (player 0) at end 0 serving first, in a match of three sets at
    // the given difficulty; both players at rest, the point not yet played.
    void StartMatch(int32_t difficulty = 2);
    // The match over again.
    void EndMatch() { m_Match.reset(); }
    // One frame of the match (game clock included).
    void Frame() { m_Match->Frame(); }
    // Frames until `done` holds (checked after each frame); false when
    // `frames` frames pass first.
    bool RunUntil(const std::function<bool()>& done, int32_t frames);

    CPlayer& Server() { return m_Match->Player(0); }
    CPlayer& Receiver() { return m_Match->Player(1); }

    std::unique_ptr<CHeadlessMatch> m_Match;
};

} // namespace playertest
