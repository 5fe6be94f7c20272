// A match without a person and without drawing, for the tests and the
// benchmarks: computer players of a move set (the players' test figure or
// the sample data's) with roster records, in the rules' teams, with the
// rules' one match ball and a net, on the court as it stands (no arena: no
// officials or obstacles). Each 1/60 s frame runs, in the application's
// order, the game clock, CGameState::Process, CGameState::UpdateTeams (the
// players' frame steps and decisions), CBall::Process and CNet::Update; a
// replay or cut-scene the rules ask for ends at once with
// CGameState::SkipToGame, as the application does when one ends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/player_profile.h"
#include "match/ball.h"
#include "match/net.h"
#include "player/player.h"
#include "tests/player/player_fixture.h"

namespace playertest
{

inline constexpr float MATCH_FRAME = 1.0f / 60.0f;

// The rules' one match ball, for the whole run (the rules keep the first
// ball they are given).
CBall& MatchBall();

// One frame of the match that stands in the rules (see above).
void StepMatchFrame(CNet& net);

struct CMatchSettings
{
    bool m_Singles = true;
    int32_t m_SetsPerMatch = 1;
    int32_t m_GamesPerSet = 2;
    bool m_TieBreak = true;
    int32_t m_Difficulty = 2; // DIFFICULTYLEVEL and AIDIFFICULTYLEVEL
    uint32_t m_Seed = 1;
    int32_t m_Human = -1; // the player on pad 0's keys, -1 for none
};

// What a match played. A point ends as the rules hear of it: unreturned
// serves in (aces, taking in the serves the receiver could not play) and out
// of their box (faults; a second one is a double fault), and after a return,
// a ball in that was not returned (a winner) or the last shot into the net
// (it came down on the hitter's own half) or out.
struct CMatchTally
{
    int32_t m_Frames = 0;
    int32_t m_Serves = 0;                  // launches of a serve (CPlayer::LaunchServe)
    int32_t m_Returns = 0;                 // launches of a return (CPlayer::ReturnBall)
    int32_t m_ReturnsBy[2] = {};           // of those, by team
    int32_t m_Points = 0;                  // points scored
    int32_t m_LongestRally = 0;            // returns in one point
    int32_t m_RallyReturns = 0;            // returns in the points scored, summed
    int32_t m_NotFinite = 0;               // frames with a player or the ball at a position not finite
    int32_t m_Strokes[NUM_SEQUENCES] = {}; // returns by the striking sequence
    int32_t m_Aces = 0;
    int32_t m_Faults = 0; // first serves missed
    int32_t m_DoubleFaults = 0;
    int32_t m_Winners = 0;
    int32_t m_NetErrors = 0;
    int32_t m_OutErrors = 0;
    int32_t m_PointsWon[2] = {}; // by team
    int32_t m_ServiceGames = 0;  // games played outside tie-breaks
    int32_t m_Breaks = 0;        // of those, games the receivers won
    float Seconds() const { return static_cast<float>(m_Frames) * MATCH_FRAME; }
    float AverageRally() const
    {
        return m_Points > 0 ? static_cast<float>(m_RallyReturns) / static_cast<float>(m_Points) : 0.0f;
    }
};

class CHeadlessMatch
{
public:
    // One roster record per player: two in singles (team 0, team 1), four
    // in doubles (team 0's two first). Team 0 serves first from end 0.
    CHeadlessMatch(CCharFile* moveSet, std::span<const CPlayerProfile* const> roster,
                   const CMatchSettings& settings);
    ~CHeadlessMatch();
    CHeadlessMatch(const CHeadlessMatch&) = delete;
    CHeadlessMatch& operator=(const CHeadlessMatch&) = delete;

    void Frame();
    // One frame with an input step first: the human player reads `pad`, as
    // the application's input step has it (the pad must have been read).
    void Frame(CPSXPad* pad);
    // Frames until the match has a result; false when `seconds` of match
    // time pass first.
    bool Play(float seconds);

    const CMatchTally& Tally() const { return m_Tally; }
    // The set and game records so far, one line each.
    std::string Records() const;
    // How the match went, for the logs.
    std::string Summary() const;
    CPlayer& Player(int32_t i) { return *m_Players[static_cast<size_t>(i)]; }
    int32_t NumPlayers() const { return static_cast<int32_t>(m_Players.size()); }

private:
    void Count();
    void CountPointEnd();

    std::vector<std::unique_ptr<CPlayer>> m_Players;
    CNet m_Net;
    CMatchTally m_Tally;
    // The last frame's ball and score, to see launches and points.
    bool m_WasInPlay = false;
    float m_LastLaunchAge = 0.0f;
    int32_t m_RallyReturns = 0;
    std::string m_LastScore;
    // The point that ended last: its serving team, its winner, whether it
    // was a tie-break's.
    float m_LastBallOutOfPlay = 0.0f;
    int32_t m_LastGame = 0;
    int32_t m_PointServer = -1;
    int32_t m_PointWinner = -1;
    bool m_PointInTieBreak = false;
};

// A roster record for the players' test figure: ratings 1.0, the figure's
// model at every detail, a name of its own.
void MakeFigureProfile(CPlayerProfile* profile, int32_t index);

// The players' test figure outside a test run.
class CFigureWorld : public CPlayerFigureTest
{
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Finish() { TearDown(); }
    CCharFile& MoveSet() { return m_File; }
    std::unique_ptr<CPlayer> Player() { return MakePlayer(0); }
};

} // namespace playertest
