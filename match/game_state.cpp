/*
 * Runs the rules of a match: who serves, how points become games, sets and a result, and what
 * umpire, crowd, court and commentator are told about it. PointFinished records the outcome and
 * starts a countdown; Process runs it down and calls PointFinishedNow, from which PointWon or
 * PointLost leads through TeamWonPoint to NewGame, NewSet and the end of the match. AnnouncePoint
 * comes after the scoring and reads the score already moved on, and PlayPoint opens the next
 * point. NewMatch resets the server and the sets won, Start the records and indices, in that
 * order.
 */
#include "match/game_state.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/rt/rt.h"

#include "controls/psx_pad.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "core/trace.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/ball.h"
#include "match/commentator.h"
#include "match/team.h"
#include "match/tournament.h"
#include "player/player.h"
#include "sound/sound_manager.h"

namespace
{
constexpr uint32_t TRACE_RULES = 0x800u;

constexpr float SINGLES_SIDELINE = 4.192f;
constexpr float DOUBLES_SIDELINE = 5.5325f;
constexpr float SERVICE_LINE = 6.54f;
constexpr float BASELINE = 11.98f;
constexpr float MODE5_CENTRE_REACH = 0.08f;
// Every announcer id has its two name calls in the sample list.
static_assert(SOUND_NAME_CALL_COUNT == 2 * PLAYER_ANNOUNCER_IDS);

// m_Level places a cheer in the bands below, an m_Tag other than 0 keeps it out of them, and
// m_Length is in seconds: CrowdCheer turns 8.0 into 480 frames.
constexpr CCrowdCheer CROWD_CHEERS[] = {
    {.m_Length = 6.7f, .m_Level = 2, .m_Tag = 0, .m_Stream = 21},
    {.m_Length = 6.8f, .m_Level = 3, .m_Tag = 0, .m_Stream = 22},
    {.m_Length = 8.0f, .m_Level = 3, .m_Tag = 0, .m_Stream = 24},
    {.m_Length = 7.1f, .m_Level = 4, .m_Tag = 0, .m_Stream = 23},
    {.m_Length = 5.0f, .m_Level = 5, .m_Tag = 2, .m_Stream = 20},
    {.m_Length = 4.8f, .m_Level = 6, .m_Tag = 0, .m_Stream = 25},
    {.m_Length = 7.8f, .m_Level = 7, .m_Tag = 0, .m_Stream = 12},
    {.m_Length = 9.1f, .m_Level = 8, .m_Tag = 0, .m_Stream = 13},
    {.m_Length = 7.6f, .m_Level = 8, .m_Tag = 0, .m_Stream = 19},
    {.m_Length = 9.1f, .m_Level = 8, .m_Tag = 1, .m_Stream = 14},
    {.m_Length = 10.5f, .m_Level = 9, .m_Tag = 0, .m_Stream = 15},
    {.m_Length = 14.6f, .m_Level = 9, .m_Tag = 1, .m_Stream = 16},
    {.m_Length = 7.9f, .m_Level = 10, .m_Tag = 0, .m_Stream = 17},
};
constexpr int32_t NUM_CROWD_CHEERS = static_cast<int32_t>(sizeof(CROWD_CHEERS) / sizeof(CROWD_CHEERS[0]));

struct CCheerBand
{
    uint8_t m_Low;
    uint8_t m_High;
};
// Both ends are included and the last two bands share level 7, so the cheer of stream 12 can be
// drawn from either.
constexpr CCheerBand CHEER_BANDS[] = {
    {.m_Low = 0, .m_High = 3}, {.m_Low = 4, .m_High = 7}, {.m_Low = 7, .m_High = 10}};

bool CheerMatches(const CCrowdCheer& cheer, int32_t band, int32_t tag)
{
    if (tag != 0)
        return cheer.m_Tag == tag;
    return cheer.m_Tag == 0 && cheer.m_Level >= CHEER_BANDS[band].m_Low &&
           cheer.m_Level <= CHEER_BANDS[band].m_High;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

int32_t ChooseCrowdCheer(int32_t band, int32_t tag)
{
    // The band indexes CHEER_BANDS, so it is checked wherever the tag lets it count.
    if (tag == 0 && (band < 0 || band > 2))
        return -1;
    int32_t candidates[NUM_CROWD_CHEERS];
    int32_t count = 0;
    for (int32_t i = 0; i < NUM_CROWD_CHEERS; ++i)
    {
        if (CheerMatches(CROWD_CHEERS[i], band, tag))
            candidates[count++] = i;
    }
    if (count == 0)
        return -1;
    // Band 1 with tag 0 leaves entries 3, 5 and 6; level 5 falls in the band but carries tag 2.
    return candidates[rt::Rand() % count];
}

const CCrowdCheer& GetCrowdCheer(int32_t entry)
{
    return CROWD_CHEERS[Clamp(entry, 0, NUM_CROWD_CHEERS - 1)];
}

CGameState::CGameState()
{
    // The defaults go into the variables, not the members; ReloadSettings copies them over while
    // no match runs.
    WriteVariable("SETSPERMATCH", 5);
    WriteVariable("GAMESPERSET", 6);
    m_pTeams[0] = std::make_unique<CTeam>();
    m_pTeams[1] = std::make_unique<CTeam>();
}

CGameState::~CGameState()
{
    Trace(0, TRACE_RULES, "CGameState destructor\n!");
    Trace(10, TRACE_RULES, "CGameState::~CGameState() Called\n");
}

void CGameState::ClearTeams()
{
    m_pTeams[0]->Clear();
    m_pTeams[1]->Clear();
}

void CGameState::SetTeamPlayer(int32_t team, CPlayer* player)
{
    if (team < 0 || team > 1 || !player)
        return;
    // The index on the player must agree with the team holding it, since the commentator finds a
    // player's team through it.
    m_pTeams[team]->AddPlayer(player);
    player->m_TeamIndex = team;
}

void CGameState::AddBall(CBall* ball)
{
    if (!ball || m_BallCount >= 1)
        return;
    m_pBalls[m_BallCount++] = ball;
    if (m_CurrentBall < 0)
        m_CurrentBall = 0;
}

void CGameState::ClearBalls()
{
    m_pBalls[0] = nullptr;
    m_BallCount = 0;
    m_CurrentBall = -1;
}

void CGameState::RegisterTeamsWithBalls()
{
    for (int32_t i = 0; i < m_BallCount; ++i)
    {
        m_pBalls[i]->AddTeam(m_pTeams[0].get());
        m_pBalls[i]->AddTeam(m_pTeams[1].get());
    }
}

void CGameState::LinkOpponents()
{
    if (m_GameMode == 1)
        return;
    // Players are paired by their place in the team, first with first; where one side has nobody,
    // the other player gets no opponent here.
    for (int32_t i = 0; i < 2; ++i)
    {
        CPlayer* a = m_pTeams[0]->GetPlayer(i);
        CPlayer* b = m_pTeams[1]->GetPlayer(i);
        if (a && b)
        {
            a->SetOpponent(b);
            b->SetOpponent(a);
        }
    }
}

void CGameState::SetFirstServer(int32_t end)
{
    m_Team0End = end;
    // The team at end 0 serves first: with team 0 at end 1, team 1 stands at end 0 and serves.
    m_ServingTeam = (end == 0) ? 0 : 1;
    m_NextTeamToServe = OtherTeam(m_ServingTeam);
}

void CGameState::NewMatch(bool singles)
{
    if (!IsScoringMode())
        return;
    m_Singles = singles;
    m_InTieBreak = false;
    m_pTeams[0]->SetOpponent(m_pTeams[1].get());
    m_pTeams[1]->SetOpponent(m_pTeams[0].get());
    // -1 means that no end has been chosen yet; team 0 then takes end 0 and serves.
    if (m_Team0End == -1)
        m_Team0End = 0;
    m_ServingTeam = (m_Team0End == 0) ? 0 : 1;
    m_NextTeamToServe = OtherTeam(m_ServingTeam);
    if (m_GameMode == 4)
    {
        // Mode 4 overrules the end and server worked out above; its first server and the next one
        // come from two separate variables.
        m_Team0End = 0;
        m_ServingTeam = ReadVariable("WHICHTEAMSERVING") != 0 ? 1 : 0;
        m_NextTeamToServe = ReadVariable("NEXTTEAMTOSERVE") != 0 ? 1 : 0;
    }
    for (const std::unique_ptr<CTeam>& team : m_pTeams)
        team->m_MatchPoints = 0;
    // One before the first, as NewSet below raises the set index to 0. The game index stays at -1
    // until Start.
    m_SetIndex = -1;
    m_GameIndex = -1;
    m_FirstGameOfSet = 0;
    m_SetsWon[0] = 0;
    m_SetsWon[1] = 0;
    m_CurrentBall = 0;
    m_SecondServe = false;
    m_ShotsPlayed = 0;
    m_Halted = false;
    m_MatchStarted = false;
    m_PointRunning = false;
    m_BallOutOfPlay = 0.0f;
    m_SkipToGameCalled = false;
    m_LastPointPlayer = 0;
    m_LastPointWon = false;
    m_MatchResult = 0;
    m_GameRecordsFull = false;
    for (CGameRecord& game : m_Games)
        game = {};
    NewSet();
}

void CGameState::Start()
{
    if (!IsScoringMode())
        return;
    m_MatchStarted = true;
    m_pTeams[0]->SetCourtEnd(m_Team0End);
    m_pTeams[1]->SetCourtEnd(m_Team0End == 0 ? 1 : 0);
    m_PointRunning = false;
    m_SecondServe = false;
    m_InTieBreak = false;
    m_SetIndex = 0;
    m_GameIndex = 0;
    m_FirstGameOfSet = 0;
    m_Halted = false;
    m_ShotsPlayed = 0;
    m_LetPending = false;
    for (CSetRecord& set : m_Sets)
        set = {};
    for (CGameRecord& game : m_Games)
        game = {};
    m_BallOutOfPlay = 0.0f;
    gc_Court.ResetLineJudges();
    StartAmbientCrowd();
    SetCrowdLevel(164);
}

void CGameState::ReloadSettings()
{
    m_Indicators = ReadVariable("INDICATORS") != 0;
    m_AutoReplay = ReadVariable("AUTOREPLAY") != 0;
    SetGameSpeed(ReadVariable("GAMESPEED"), false);
    m_TieBreak = ReadVariable("TIEBREAK") != 0;
    SetSetsPerMatch(ReadVariable("SETSPERMATCH"), false);
    SetGamesPerSet(ReadVariable("GAMESPERSET"), false);
    m_DifficultyLevel = ReadVariable("DIFFICULTYLEVEL");
    m_AIDifficultyLevel = ReadVariable("AIDIFFICULTYLEVEL");
}

void CGameState::Process(float dt)
{
    if (!m_InMatch)
    {
        // Settings follow the variables only outside a match; once m_InMatch is set, a changed
        // variable waits until it is cleared.
        ReloadSettings();
        return;
    }
    if (!IsScoringMode() || !m_MatchStarted || m_Halted || !m_pTeams[0] || !m_pTeams[1])
        return;

    if (m_BallOutOfPlay > 0.0f)
    {
        m_BallOutOfPlay -= dt;
        if (m_BallOutOfPlay <= 0.0f)
        {
            if (IsMatchMode())
                DebugPrintf("Point finished now, balloutofplay time is zero\n");
            // May already start the next serve, so the timer is set back to exactly 0 afterwards:
            // PointFinished and ShotPlayed test for equality with 0, and a negative rest would
            // block them.
            PointFinishedNow();
            m_BallOutOfPlay = 0.0f;
            return;
        }
    }

    // PlayPoint may refuse while players are not yet in match mode; the condition then still holds
    // and it is tried again next frame.
    if (!m_PointRunning && (m_GameMode == 5 || m_SkipToGameCalled))
        PlayPoint();

    // Serve and rally begin only when both teams and the ball boys are in place. The ready marks
    // are taken back below so that this happens once per point.
    if (m_pTeams[0]->ArePlayersReady() && m_pTeams[1]->ArePlayersReady() && gc_Court.BallBoysReady())
    {
        for (int32_t t = 0; t < 2; ++t)
        {
            if (t == m_ServingTeam)
                m_pTeams[t]->StartServe();
            else
                m_pTeams[t]->EnterRally();
        }
        m_pTeams[0]->SetPlayersReady(false);
        m_pTeams[1]->SetPlayersReady(false);
        StartCrowdAmbience();
        gc_Court.LineJudgesGetReady();
    }

    m_CameraSide = gc_Camera.GetViewDirectionSign(0) != -1;
    m_pTeams[0]->SetCameraSide(m_CameraSide);
    m_pTeams[1]->SetCameraSide(m_CameraSide);
}

void CGameState::UpdateTeams(float dt)
{
    m_pTeams[0]->Update(dt);
    m_pTeams[1]->Update(dt);
}

bool CGameState::IsPlayerReady(const CPlayer* player) const
{
    const int32_t slot = GetPlayerIndex(player);
    return slot >= 0 && m_PlayerReady[slot];
}

void CGameState::SetPlayerReady(const CPlayer* player, bool ready)
{
    if (!player)
        return;
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        if (GetPlayer(slot) == player)
            m_PlayerReady[slot] = ready;
    }
}

bool CGameState::PlayPoint()
{
    m_EndsChanged = false;
    if (!IsScoringMode() || m_PointRunning)
        return true;
    m_pTeams[0]->SetActiveBall(GetBall());
    m_pTeams[1]->SetActiveBall(GetBall());
    // False asks the caller to try again; the early true above also covers a point that is already
    // running.
    if (!m_pTeams[0]->AllInMatchMode() || !m_pTeams[1]->AllInMatchMode())
        return false;
    if (IsMatchMode())
    {
        m_SkipToGameCalled = false;
        DebugPrintf("\nPlaying New Point %s:%s\n", GetPoints(0), GetPoints(1));
    }
    gc_Commentator.NewPoint();
    if (gc_Camera.GetViewMode() == 2)
        gc_Camera.RestoreView();
    for (bool& ready : m_PlayerReady)
        ready = false;
    CTeam* serving = m_pTeams[m_ServingTeam].get();
    CTeam* receiving = m_pTeams[OtherTeam(m_ServingTeam)].get();
    serving->GetReadyToServe(m_ServiceBox);
    // A second serve or a let repeats the point for the same receiver, so only a fresh point moves
    // on to the next one.
    if (!m_SecondServe && !m_LetPending)
        receiving->NextReceiver();
    m_LetPending = false;
    receiving->GetReadyToReceive(m_ServiceBox);
    SetCrowdLevel(128);
    m_PointRunning = true;
    gc_Court.LineJudgesPointOver();
    return true;
}

void CGameState::PointFinished(int32_t player, int32_t won, float delay)
{
    // The first report of a point wins; later ones are ignored until the countdown has run out and
    // been zeroed.
    if (m_BallOutOfPlay != 0.0f)
        return;
    DebugPrintf("Point Finished, lph %d, bbi %d, delay %f\n", player, m_CurrentBall,
                static_cast<double>(delay));
    CBall* ball = GetBall();
    if (ball)
        ball->PointOver();
    // -1 leaves the question to the ball: its m_Hitter is the player, who won if the line call was
    // in.
    m_LastPointPlayer = (player != -1) ? player : (ball ? ball->m_Hitter : -1);
    m_LastPointWon = (won != -1) ? (won != 0) : (ball && ball->m_LineCall == LINE_CALL_IN);
    // Without a delay given the wait is random, 0.85 to 1.099 seconds.
    m_BallOutOfPlay = (delay > 0.0f) ? delay : 0.85f + static_cast<float>(rt::Rand() % 250) / 1000.0f;

    const int32_t team = GetPlayerTeam(GetPlayer(m_LastPointPlayer));
    if (team < 0)
        return;
    // Only players of the side that lost the point are stopped, and only if they are just starting
    // to run.
    const int32_t losing = m_LastPointWon ? OtherTeam(team) : team;
    for (int32_t i = 0; i < m_pTeams[losing]->GetNumPlayers(); ++i)
    {
        CPlayer* p = m_pTeams[losing]->GetPlayer(i);
        if (p->m_State == stateSTARTRUN)
        {
            p->SetState(stateSTOPPING);
            DebugPrintf("Calling STOPPING\n");
        }
    }
}

void CGameState::ClearBallAway()
{
    CBall* ball = GetBall();
    // When a ball boy takes the job nothing else is done here; otherwise the ball leaves play at
    // once, and with no ball the flight table is cleared.
    if (gc_Court.SendBallBoyForBall(ball))
        return;
    if (ball)
        ball->RemoveFromPlay();
    else
        CBall::ClearFlightTable();
}

void CGameState::PointFinishedNow()
{
    ClearBallAway();
    if (m_LastPointWon)
        PointWon(m_LastPointPlayer);
    else
        PointLost(m_LastPointPlayer);
    // After a first-serve fault PointLost has normally started the second serve, and the ball must
    // stay in play for it.
    if (!m_PointRunning)
    {
        m_pTeams[0]->BallOutOfPlay();
        m_pTeams[1]->BallOutOfPlay();
        RemoveCurrentBall();
    }
}

void CGameState::AdvanceBall()
{
    if (m_BallCount > 0)
        m_CurrentBall = (m_CurrentBall + 1) % m_BallCount;
}

void CGameState::RemoveCurrentBall()
{
    CBall* ball = GetBall();
    if (ball)
        ball->m_InPlay = false;
}

void CGameState::PointWon(int32_t player)
{
    // Comes before the scoring, because the commentator's GameWon reads the flags this sets.
    gc_Commentator.PointWon(player);
    const int32_t team = GetPlayerTeam(GetPlayer(player));
    if (m_GameMode == 5)
    {
        TeamWonPoint(team);
        AnnouncePoint();
        return;
    }
    if (!IsMatchMode())
        return;
    // No counted shot means that the serve was not returned.
    if (m_ShotsPlayed == 0)
        gc_Commentator.PlayerAced(player);
    AdvanceBall();
    gc_Court.LineJudgesPointOver();
    // Scoring goes first: AnnouncePoint calls the score as it stands after the point.
    TeamWonPoint(team);
    AnnouncePoint();
}

void CGameState::PointLost(int32_t player)
{
    gc_Commentator.PointLost(player);
    if (m_GameMode == 5)
    {
        AnnouncePoint();
        m_SecondServe = false;
        // Nobody scores, but the point is over all the same: the next one
        // starts on the next frame.
        m_PointRunning = false;
        return;
    }
    if (!IsMatchMode())
        return;
    AdvanceBall();
    SetCrowdLevel(255);
    gc_Court.LineJudgesPointOver();
    // A fault on the first serve: nobody scores, and everything is put back for a second try. With
    // m_SecondServe set the same fault falls through and costs the point.
    if (m_ShotsPlayed == 0 && !m_SecondServe)
    {
        RemoveCurrentBall();
        m_pTeams[0]->PrepareNextServe();
        m_pTeams[1]->PrepareNextServe();
        gc_Court.PlaceBallBoys();
        gc_Court.PlaceLineJudges();
        gc_Court.ResetUmpire();
        if (m_BallOutOfPlay > 0.0f)
        {
            Trace(0, TRACE_RULES, "Reseting (2) m_BallOutOfPlay (was %.02f)\n",
                  static_cast<double>(m_BallOutOfPlay));
            m_BallOutOfPlay = 0.0f;
        }
        // This and the next line must precede PlayPoint: it does nothing while a point runs, and
        // without m_SecondServe it would move on to the next receiver.
        m_PointRunning = false;
        m_SecondServe = true;
        gc_Camera.StartScreenEffect(true, rt::Rand() % 7 + 1, 1.0f);
        PlayPoint();
        return;
    }
    const int32_t team = GetPlayerTeam(GetPlayer(player));
    if (team >= 0)
        TeamWonPoint(OtherTeam(team));
    AnnouncePoint();
    m_SecondServe = false;
}

void CGameState::Let()
{
    ClearBallAway();
    m_pTeams[0]->BallOutOfPlay();
    m_pTeams[1]->BallOutOfPlay();
    AdvanceBall();
    RemoveCurrentBall();
    const float delay = static_cast<float>(rt::Rand() % 10 + 30) * 0.02f;
    // 68 is the "set" of "Game and set"; the umpire's two lets follow it.
    PlayCall(69 + rt::Rand() % 2, delay);
    // First-serve lets use calls 62 and 63, second-serve lets 64 and 65, both 0.9 seconds after
    // the call before.
    PlayCall((m_SecondServe ? 64 : 62) + rt::Rand() % 2, delay + 0.9f);
    m_pTeams[0]->PrepareNextServe();
    m_pTeams[1]->PrepareNextServe();
    gc_Court.PlaceBallBoys();
    gc_Court.PlaceLineJudges();
    gc_Court.ResetUmpire();
    if (m_BallOutOfPlay > 0.0f)
    {
        Trace(0, TRACE_RULES, "Reseting m_BallOutOfPlay (was %.02f)\n", static_cast<double>(m_BallOutOfPlay));
        m_BallOutOfPlay = 0.0f;
    }
    // Tells PlayPoint to keep the receiver. m_SecondServe and the service box are left alone, so
    // the same serve is repeated.
    m_LetPending = true;
    m_PointRunning = false;
    gc_Camera.StartScreenEffect(true, rt::Rand() % 7 + 1, 1.0f);
    PlayPoint();
}

bool CGameState::IsMatchOver() const
{
    return GetTennisApp()->GetMatchOverCode() != 0;
}

CGameRecord& CGameState::CurrentGame()
{
    // Clamping lets index -1, which stands before Start, use the first record.
    return m_Games[Clamp(m_GameIndex, 0, MAX_MATCH_GAMES - 1)];
}

CSetRecord& CGameState::CurrentSet()
{
    return m_Sets[Clamp(m_SetIndex, 0, MAX_MATCH_SETS - 1)];
}

void CGameState::TeamWonPoint(int32_t team)
{
    if (!IsScoringMode() || team < 0 || team > 1)
        return;
    DebugPrintf("TEAM WON POINT %d\n", team);
    CGameRecord& game = CurrentGame();
    SetCrowdLevel(255);
    m_SecondServe = false;
    // Serves alternate between the two boxes point by point; NewGame starts each game at box 0.
    m_ServiceBox = m_ServiceBox == 0 ? 1 : 0;

    // References into the record, so the ladder below writes the score directly. The winning point
    // itself is not stored: a game won from 40:30 stays at 40:30, and the higher side is the
    // winner.
    uint8_t& winner = game.m_Points[team];
    uint8_t& loser = game.m_Points[OtherTeam(team)];
    bool gameWon = false;
    if (!m_InTieBreak)
    {
        if (winner == 0)
            winner = 15;
        else if (winner == 15)
            winner = 30;
        else if (winner == 30)
            winner = 40;
        else if (winner == 40 && loser == 40)
            winner = ADVANTAGE_POINTS;
        else if (winner == 40 && loser == ADVANTAGE_POINTS)
            loser = 40;
        else
            gameWon = true;
        if (gameWon)
        {
            // Before NewGame, which ends in the commentator's own NewGame and would put its line
            // ahead of this one.
            gc_Commentator.GameWon();
            NewGame();
        }
    }
    else
    {
        // The counter is a byte; it stops at 255 instead of falling back to 0.
        if (winner < 255)
            ++winner;
        const int32_t total = winner + loser;
        if (winner >= 7 && winner - loser >= 2)
        {
            gameWon = true;
            NewGame();
        }
        else
        {
            // The serve changes after points 1, 3, 5 and so on: one serve for the first server,
            // then two each.
            if (total % 2 == 1)
            {
                m_ServingTeam = OtherTeam(m_ServingTeam);
                if (IsMatchMode())
                    m_pTeams[m_ServingTeam]->NextServer();
            }
            if (total % 6 == 0 && !IsMatchOver())
                ChangeEnds();
        }
    }

    m_PointRunning = false;
    if (!IsMatchOver() && !gameWon)
        CrowdCheer(0);
    if (IsMatchOver() && IsMatchMode())
        SetMatchResult();
}

void CGameState::SetMatchResult()
{
    const int32_t bySets = (m_SetsWon[0] >= m_SetsWon[1]) ? 1 : -1;
    // Modes 3 and 4 give 2 in round 5 or match 30; otherwise 1 or -1 tells whether team 0 is ahead
    // in sets. The remaining modes give 1.
    if (m_GameMode == 3)
        m_MatchResult = (GetArcadeRound() == 5) ? 2 : bySets;
    else if (m_GameMode == 4)
        m_MatchResult = (CTournament::GetCurrentMatch() == 30) ? 2 : bySets;
    else
        m_MatchResult = 1;
}

void CGameState::NewGame()
{
    if (!IsScoringMode())
        return;
    for (const std::unique_ptr<CTeam>& team : m_pTeams)
    {
        team->m_BreakPoints = 0;
        team->m_Advantages = 0;
    }
    m_DeuceCount = 0;
    // A tie-break swaps m_ServingTeam point by point but leaves m_NextTeamToServe alone, so the
    // order of whole games goes on undisturbed here.
    m_ServingTeam = m_NextTeamToServe;
    m_NextTeamToServe = OtherTeam(m_ServingTeam);
    m_pTeams[m_ServingTeam]->NextServer();

    // Read before m_GameIndex moves on. The scoring leaves the winner's points as the higher ones.
    const CGameRecord& finished = CurrentGame();
    const int32_t gameWinner = finished.m_Points[0] > finished.m_Points[1] ? 0 : 1;
    CSetRecord& set = CurrentSet();
    if (set.m_GamesPlayed < INT8_MAX)
        ++set.m_GamesPlayed;
    if (set.m_Games[gameWinner] < INT8_MAX)
        ++set.m_Games[gameWinner];
    if (m_GameIndex + 1 < MAX_MATCH_GAMES)
    {
        // The finished game stays at the index before, where AnnouncePoint looks it up.
        ++m_GameIndex;
    }
    else if (!m_GameRecordsFull)
    {
        m_GameRecordsFull = true;
        Trace(0, TRACE_RULES, "CGameState::NewGame: all %d game records used, scoring goes on in the last\n",
              MAX_MATCH_GAMES);
    }
    m_ServiceBox = 0;
    CurrentGame() = {};
    m_InTieBreak = false;

    // Copied now: NewSet below moves on to another set, while the change of ends still needs the
    // count of this one.
    const int32_t g0 = set.m_Games[0];
    const int32_t g1 = set.m_Games[1];
    const int32_t gamesInSet = set.m_GamesPlayed;
    const int32_t g = m_GamesPerSet;
    // The last possible set is played without a tie-break, except in a one-set match of a match
    // mode.
    const bool finalSet = m_SetIndex == m_SetsPerMatch - 1 && (!IsMatchMode() || m_SetsPerMatch > 1);
    int32_t setWinner = -1;
    bool tieBreakStarted = false;
    if (!m_TieBreak || finalSet)
    {
        // With one game per set that game decides; otherwise a lead of two is needed, so with 6
        // games 6:4 and 7:5 win and 6:5 plays on.
        if (g == 1)
            setWinner = gameWinner;
        else if (g0 >= g && g0 - g1 >= 2)
            setWinner = 0;
        else if (g1 >= g && g1 - g0 >= 2)
            setWinner = 1;
        else
            CrowdCheer(1);
    }
    else
    {
        // With 6 games a set, 6:6 starts the tie-break, 6:4 or 7:5 wins, 6:5 plays on, and 7:6 is
        // the score after a tie-break.
        if (g0 == g && g1 == g)
        {
            m_InTieBreak = true;
            tieBreakStarted = true;
            ScoreMessage(0, SCORE_TIE_BREAK, 0, 0, 300, 1.5f);
        }
        else if ((g0 == g && g1 < g - 1) || g0 == g + 1)
            setWinner = 0;
        else if ((g1 == g && g0 < g - 1) || g1 == g + 1)
            setWinner = 1;
        else
            CrowdCheer(1);
    }
    if (setWinner >= 0)
    {
        // Counted first, since NewSet compares the sets won to see whether the match is over.
        ++m_SetsWon[setWinner];
        NewSet();
    }
    // Ends change after odd numbers of games, which mode 5 counts over the whole match. A
    // tie-break begins after an even number, 12 at 6:6, so it needs its own condition.
    const int32_t gamesForEnds = (m_GameMode == 5) ? m_GameIndex : gamesInSet;
    if (!IsMatchOver() && (gamesForEnds % 2 == 1 || tieBreakStarted))
        ChangeEnds();
    // After NewSet, so that the commentator finds the new set index.
    if (!IsMatchOver())
        gc_Commentator.NewGame();
}

void CGameState::NewSet()
{
    if (!IsScoringMode())
        return;
    const int32_t firstGame = m_GameIndex < 0 ? 0 : m_GameIndex;
    if (IsMatchMode())
    {
        for (const std::unique_ptr<CTeam>& team : m_pTeams)
            team->m_SetPoints = 0;
        m_FirstGameOfSet = firstGame;
    }
    // Goes up even when the match has ended: GetSetsWon counts the records below the index and
    // would miss the last set otherwise.
    ++m_SetIndex;
    // More than half the sets: 3 of 5, 2 of 3.
    const int32_t needed = (m_SetsPerMatch + 1) / 2;
    if (m_SetsWon[0] < needed && m_SetsWon[1] < needed)
    {
        if (m_SetIndex < MAX_MATCH_SETS)
            m_Sets[m_SetIndex] = {
                .m_FirstGame = firstGame, .m_GamesPlayed = 0, .m_Games = {0, 0}, .m_Spare = 0};
        else
            Trace(0, TRACE_RULES, "CGameState::NewSet: no record for set %d\n", m_SetIndex + 1);
        m_ServiceBox = 0;
        // False at the start of a match, so no set is cheered then; mode 5 asks for its own
        // opening cheer.
        const bool gamesPlayed = m_GameIndex > 0;
        if (gamesPlayed)
            CrowdCheer(2);
        else if (m_GameMode == 5)
            CrowdCheer(4);
    }
    else
    {
        GetTennisApp()->OnMatchOver(true);
    }
}

void CGameState::ChangeEnds()
{
    Trace(10, TRACE_RULES, "CGameState::ChangeEnds() Entered\n");
    m_Team0End = (m_Team0End == 0) ? 1 : 0;
    m_pTeams[0]->SetCourtEnd(m_Team0End);
    m_pTeams[1]->SetCourtEnd(OtherTeam(m_Team0End));
    gc_Court.ResetLineJudges();
    SetCrowdLevel(164);
    m_EndsChanged = true;
    ScoreMessage(0, SCORE_CHANGE_ENDS, 0, 0, 200, 1.5f);
    if (m_InTieBreak)
        m_PointRunning = false;
}

int32_t CGameState::ShotPlayed()
{
    // Shots hit while the countdown runs do not count, yet the commentator is told again, with the
    // same number.
    if (m_BallOutOfPlay == 0.0f)
        ++m_ShotsPlayed;
    gc_Commentator.ShotPlayed(m_ShotsPlayed);
    return m_ShotsPlayed;
}

void CGameState::SkipToGame()
{
    if (m_SkipToGameCalled)
    {
        DebugPrintf("Skip to game already called, ignoring\n");
        return;
    }
    // Turns away further requests until PlayPoint takes the flag back, and makes Process start the
    // next point by itself.
    m_SkipToGameCalled = true;
    DebugPrintf("Skip to game called\n");
    if (GetTennisApp()->IsReplayPlaying())
        GetTennisApp()->RequestExitReplay();
    if (m_BallOutOfPlay > 0.0f)
    {
        DebugPrintf("Point finished now called from skiptogame\n");
        // Scores the waiting point at once, so that skipping does not drop it.
        PointFinishedNow();
        m_BallOutOfPlay = 0.0f;
    }
    m_pTeams[0]->SkipToGame();
    m_pTeams[1]->SkipToGame();
    gc_Court.PlaceBallBoys();
    gc_Court.PlaceLineJudges();
    gc_Court.ResetUmpire();
}

bool CGameState::CheckSkipToGamePad(CPSXPad* pad)
{
    // A press counts only between points and before the end of the match.
    if (!pad || !pad->GetButton0080(true) || m_PointRunning || IsMatchOver())
        return false;
    DebugPrintf("PAD: SKIP TO GAME!!!!!!!!!\n");
    gc_Camera.ReturnToGameView();
    SkipToGame();
    return true;
}

void CGameState::HushCrowd()
{
    if (IsScoringMode())
        SetCrowdLevel(32);
}

void CGameState::RenderCourtLines() const
{
    // The doubles outline, the singles sidelines, the service lines and the
    // centre service line, as (x, z) on the court.
    constexpr float D = DOUBLES_SIDELINE;
    constexpr float S = SINGLES_SIDELINE;
    constexpr float B = BASELINE;
    constexpr float L = SERVICE_LINE;
    // Points 0 to 3 are the doubles outline, 4 to 7 the singles sidelines, 8 to 11 the service
    // lines, 12 and 13 the centre line; LINES below joins them by index.
    constexpr float POINTS[][2] = {{-D, -B}, {D, -B},  {D, B},  {-D, B}, {-S, -B}, {-S, B}, {S, -B},
                                   {S, B},   {-S, -L}, {S, -L}, {-S, L}, {S, L},   {0, -L}, {0, L}};
    constexpr int32_t LINES[][2] = {{0, 1}, {1, 2}, {2, 3},   {3, 0},  {4, 5},
                                    {6, 7}, {8, 9}, {10, 11}, {12, 13}};
    constexpr float LINE_HEIGHT = 0.001f;
    const RwV3d& centre = gc_Court.GetCourtCentre();
    RwIm3DVertex vertices[std::size(POINTS)] = {};
    for (size_t i = 0; i < std::size(POINTS); ++i)
    {
        RwIm3DVertexSetPos(&vertices[i], centre.x + POINTS[i][0], centre.y + LINE_HEIGHT,
                           centre.z + POINTS[i][1]);
        RwIm3DVertexSetRGBA(&vertices[i], 0, 0, 0, 255);
    }
    if (!RwIm3DTransform(vertices, static_cast<RwUInt32>(std::size(vertices)), nullptr,
                         rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_ALLOPAQUE))
        return;
    // An arena paints its own lines a little above the ground, exactly where
    // these lie: they are drawn over everything so that they show.
    RwInt32 zTest = 1;
    RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, nullptr);
    for (const auto& line : LINES)
        RwIm3DRenderLine(line[0], line[1]);
    RwIm3DEnd();
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<intptr_t>(zTest)));
}

bool CGameState::WasBallIn(const RwV3d& p, int32_t targetEnd, int32_t serviceBox, int32_t /*flag*/,
                           float margin)
{
    Trace(10, TRACE_RULES, "CGameState::WasBallIn(%x, %d, %d) Entered\n",
          static_cast<unsigned>(reinterpret_cast<uintptr_t>(&p)), targetEnd, serviceBox);
    if (m_GameMode == 1 || m_GameMode > 5)
        return true;
    const float s = (targetEnd == 1) ? -1.0f : 1.0f;
    // The rectangle grows from the court centre, so one far corner is enough for a service box and
    // two for the full half. Service box 0 at end 1 becomes x -4.192..0, z -6.54..0.
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    auto add = [&](float x, float z)
    {
        minX = std::fmin(minX, x);
        maxX = std::fmax(maxX, x);
        minZ = std::fmin(minZ, z);
        maxZ = std::fmax(maxZ, z);
    };
    // In mode 5 singles a serve may land 0.08 past the centre line.
    const bool reachPastCentre = m_GameMode == 5 && m_Singles;
    if (serviceBox == -1)
    {
        const float side = m_Singles ? SINGLES_SIDELINE : DOUBLES_SIDELINE;
        add(-side, s * BASELINE);
        add(side, s * BASELINE);
    }
    else if (serviceBox == 0 || serviceBox == 1)
    {
        // Box 0 lies at x < 0 in the half z < 0 and at x > 0 in the half
        // z > 0; box 1 the other way.
        const float side = (serviceBox == 0) ? -s : s;
        add(-side * SINGLES_SIDELINE, s * SERVICE_LINE);
        if (reachPastCentre)
            add(side * MODE5_CENTRE_REACH, 0.0f);
    }
    const bool in =
        p.x >= minX - margin && p.x <= maxX + margin && p.z >= minZ - margin && p.z <= maxZ + margin;
    // Only a call without margin updates the distance, which AnnouncePoint uses to spot a close
    // call. The 0.2 lets a ball just past a corner still count as near that line.
    if (margin == 0.0f)
    {
        float nearest = 100.0f;
        if (p.x >= minX - 0.2f && p.x <= maxX + 0.2f)
            nearest = std::fmin(nearest, std::fmin(std::fabs(minZ - p.z), std::fabs(maxZ - p.z)));
        if (p.z >= minZ - 0.2f && p.z <= maxZ + 0.2f)
            nearest = std::fmin(nearest, std::fmin(std::fabs(minX - p.x), std::fabs(maxX - p.x)));
        m_NearestLineDistance = nearest;
    }
    return in;
}

int32_t CGameState::SetOrMatchPointKind(int32_t team) const
{
    const CSetRecord& set = m_Sets[Clamp(m_SetIndex, 0, MAX_MATCH_SETS - 1)];
    const int32_t mine = set.m_Games[team];
    const int32_t theirs = set.m_Games[OtherTeam(team)];
    const int32_t g = m_GamesPerSet;
    // Asks whether one more game would win the set: with 6 games, 5:4 and 6:5 say yes, 5:5 no. The
    // caller must know that the team stands one point from the game.
    if (mine < g - 1 || !(g == 1 || theirs < mine))
        return 0;
    // One set short of enough: 2 won in a match of 5, or 1 in a match of 3, makes it a match
    // point.
    return m_SetsWon[team] >= (m_SetsPerMatch - 1) / 2 ? SCORE_MATCH_POINT : SCORE_SET_POINT;
}

void CGameState::ScoreMessage(int32_t team, int32_t code, int32_t second, int32_t kind, int32_t y, float hold)
{
    GetTennisApp()->AddScoreMessage(team, code, second, 0.0f, kind, y, hold);
}

void CGameState::CallTieBreakCount(int32_t count, float* delay)
{
    // Count n uses call 18 + 2n or the one after: 1 is 20 or 21, 15 is 48 or 49. Zero has its own
    // pair, 50 and 51, so counts above 15 would run into it and must not be passed. The delay is
    // moved on by the time allowed for the call, so the next one follows it.
    if (count == 0)
    {
        PlayCall(50 + rt::Rand() % 2, *delay);
        *delay += 0.47f;
    }
    else
    {
        PlayCall(18 + 2 * count + rt::Rand() % 2, *delay);
        *delay += 0.76f;
    }
}

void CGameState::AnnouncePoint()
{
    CTennisApp* app = GetTennisApp();
    // The end of the match has its own call and messages, and skips replay and score.
    if (IsMatchOver())
    {
        const int32_t winner = GetWinningTeam();
        PlayCall(77 + rt::Rand() % 2, 0.0f);
        AnnounceTeamName(winner, 1.1f);
        Trace(0, TRACE_RULES, "Match over: team %d has won, sets %d : %d\n", winner, m_SetsWon[0],
              m_SetsWon[1]);
        if (m_GameMode == 3)
        {
            ScoreMessage(winner, SCORE_WINNER, 0, 0, 440, 20.0f);
            if (winner == 0)
                ScoreMessage(0, SCORE_GAME_OVER, 0, 0, 340, 1.5f);
        }
        else
        {
            ScoreMessage(winner, SCORE_GAME_SET_AND_MATCH, 0, 0, 440, 20.0f);
        }
        gc_Court.StartScoreboardAnim();
        app->RequestCutScene();
        return;
    }

    // In a tie-break TeamWonPoint may have changed the server already, so the score is called from
    // the next server's side.
    const int32_t server = m_ServingTeam;
    const int32_t receiver = OtherTeam(server);
    const CGameRecord& game = CurrentGame();
    const int32_t sv = game.m_Points[server];
    const int32_t rv = game.m_Points[receiver];
    float d = static_cast<float>(rt::Rand() % 10 + 20) * 0.02f;

    const bool longRally = m_ShotsPlayed >= 10;
    const bool ace = m_ShotsPlayed == 0;
    const bool smash = (m_LastShotFlags & SHOT_FLAG_SMASH) != 0;
    const bool closeCall = std::fabs(m_NearestLineDistance) < 0.3f;
    // After a scored point 0:0 can only mean that NewGame has opened a fresh record.
    const bool lastPointOfGame = sv == 0 && rv == 0;
    bool replay = false;
    if (m_AutoReplay)
    {
        // A forced replay wins over the setting; setting 0 picks the notable points, setting 1
        // replays each point.
        if (m_LastShotFlags & SHOT_FLAG_FORCE_REPLAY)
        {
            replay = true;
        }
        else if (app->GetReplaySetting() == 0)
        {
            replay = longRally || ace || smash || closeCall || lastPointOfGame;
            if (replay)
                Trace(0, TRACE_RULES, "Starting replay due to: %s%s%s%s%s\n", longRally ? "long rally, " : "",
                      ace ? "ace, " : "", smash ? "smash, " : "", closeCall ? "close line call, " : "",
                      lastPointOfGame ? "last point of game." : "");
        }
        else if (app->GetReplaySetting() == 1)
        {
            replay = true;
        }
    }
    // One of the three follows, never two: mode 5 asks for neither a replay nor a cut-scene here.
    if (m_GameMode == 5)
        gc_Court.StartScoreboardAnim();
    else if (replay)
        app->RequestReplay();
    else
        app->RequestCutScene();

    if (m_InTieBreak)
    {
        if (sv > 15 || rv > 15)
            return;
        CallTieBreakCount(sv, &d);
        CallTieBreakCount(rv, &d);
        if (sv > 0 && rv > 0)
        {
            const int32_t leader = sv > rv ? server : (rv > sv ? receiver : -1);
            const int32_t kind = (leader >= 0 && (sv > rv ? sv : rv) >= 6) ? SetOrMatchPointKind(leader) : 0;
            ScoreMessage(server, sv, rv, kind, 440, -1.0f);
        }
        return;
    }

    if (lastPointOfGame)
    {
        // The point just scored ended the previous game, so its winner comes from the record
        // before the current one.
        const CGameRecord& finished = m_Games[Clamp(m_GameIndex - 1, 0, MAX_MATCH_GAMES - 1)];
        const int32_t winner = finished.m_Points[0] > finished.m_Points[1] ? 0 : 1;
        DebugPrintf("winning team %d: points_Team1=%d, points_Team2=%d\n", winner, finished.m_Points[0],
                    finished.m_Points[1]);
        const int32_t needed = (m_SetsPerMatch + 1) / 2;
        // A new set without games, other than the first, means that the last game also closed a
        // set.
        if (CurrentSet().m_GamesPlayed == 0 && m_SetIndex > 0)
        {
            if (m_SetsWon[winner] < needed)
            {
                Trace(0, TRACE_RULES, "G&S: team1 sets %d, team2 sets %d, max sets %d\n", m_SetsWon[0],
                      m_SetsWon[1], m_SetsPerMatch);
                PlayCall(76, d);
                PlayCall(67, d + 0.25f);
                PlayCall(68, d + 0.5f);
                ScoreMessage(winner, SCORE_GAME_AND_SET, 0, 0);
                d += 0.75f;
            }
            else
            {
                Trace(0, TRACE_RULES, "GSM: team1 sets %d, team2 sets %d, max sets %d\n", m_SetsWon[0],
                      m_SetsWon[1], m_SetsPerMatch);
                PlayCall(77 + rt::Rand() % 2, d);
                ScoreMessage(winner, SCORE_GAME_SET_AND_MATCH, 0, 0);
                d += 1.1f;
            }
        }
        else
        {
            PlayCall(73 + rt::Rand() % 3, d);
            ScoreMessage(winner, SCORE_GAME, 0, 0);
            d += 0.6f;
        }
        AnnounceTeamName(winner, d);
        return;
    }

    // From here the server's score is called first, then the receiver's. Level scores are complete
    // in the first switch and return; messageShown stops a second message for the same point.
    bool messageShown = false;
    switch (sv)
    {
    case 0:
        PlayCall(51, d);
        d += 0.47f;
        break;
    case 15:
        PlayCall(48, d);
        d += 0.67f;
        if (rv == 15)
        {
            PlayCall(52, d);
            ScoreMessage(server, 15, 15, 0);
            return;
        }
        break;
    case 30:
        PlayCall(55, d);
        d += 0.66f;
        if (rv == 30)
        {
            PlayCall(52, d);
            ScoreMessage(server, 30, 30, 0);
            return;
        }
        break;
    case 40:
        if (rv == 40)
        {
            PlayCall(59, d);
            ScoreMessage(server, SCORE_DEUCE, 0, 0);
            return;
        }
        // At 40 against advantage nothing is called here; the receiver's switch does it all.
        if (rv != ADVANTAGE_POINTS)
        {
            const int32_t kind = SetOrMatchPointKind(server);
            if (kind != 0)
            {
                ScoreMessage(server, 40, rv, kind);
                messageShown = true;
            }
            else
            {
                PlayCall(57, d);
                d += 0.69f;
            }
        }
        break;
    case ADVANTAGE_POINTS:
    {
        const int32_t kind = SetOrMatchPointKind(server);
        if (kind != 0)
        {
            ScoreMessage(server, SCORE_ADVANTAGE, 0, kind);
        }
        else
        {
            PlayCall(60 + rt::Rand() % 2, d);
            d += 0.75f;
            ScoreMessage(server, SCORE_ADVANTAGE, 0, 0);
            AnnounceTeamName(server, d);
        }
        return;
    }
    default:
        return;
    }

    const int32_t receiverKind = SetOrMatchPointKind(receiver);
    switch (rv)
    {
    case 0:
    case 15:
    case 30:
        // The receiver's 15 and 30 have calls of their own, 49 and 56, where the server's are 48
        // and 55.
        PlayCall(rv == 0 ? 51 : (rv == 15 ? 49 : 56), d);
        if (!messageShown)
            ScoreMessage(server, sv, rv, 0);
        break;
    case 40:
        PlayCall(58, d);
        // The server is below 40 here, so the receiver is one point from the game: a break point,
        // unless it is worth a set or the match.
        ScoreMessage(server, sv, 40, receiverKind != 0 ? receiverKind : SCORE_BREAK_POINT);
        break;
    case ADVANTAGE_POINTS:
        PlayCall(60 + rt::Rand() % 2, d);
        d += 0.75f;
        AnnounceTeamName(receiver, d);
        ScoreMessage(receiver, SCORE_ADVANTAGE, 1, receiverKind != 0 ? receiverKind : SCORE_BREAK_POINT);
        break;
    default:
        break;
    }
}

void CGameState::AnnounceTeamName(int32_t team, float delay)
{
    if (team < 0 || team > 1)
        return;
    DebugPrintf("STN: team = %d\n", team);
    const CTeam* t = m_pTeams[team].get();
    // In singles only the first player is named; in doubles the second name follows 0.75 seconds
    // after the first.
    const int32_t count = m_Singles ? 1 : 2;
    for (int32_t i = 0; i < count; ++i)
    {
        const CPlayer* p = t->GetPlayer(i);
        if (!p)
            break;
        const CPlayerProfile* record = p->GetRosterRecord();
        const int32_t id = record ? record->m_AnnouncerId : -1;
        const bool computer = p->IsComputerControlled();
        DebugPrintf(computer ? "STN: Computer ID = %d\n" : "STN: Player ID = %d\n", id);
        if (id < 0 || id >= PLAYER_ANNOUNCER_IDS)
        {
            Trace(0, TRACE_RULES, "Player %s has no announcer id; the umpire calls no name\n", p->GetName());
            continue;
        }
        // Each id has two calls in a row, the second for a computer player: id 3 gives offsets 6
        // and 7.
        PlayCall(SOUND_NAME_CALL_FIRST + 2 * id + (computer ? 1 : 0), delay + 0.75f * static_cast<float>(i));
    }
}

void CGameState::CrowdCheer(int32_t status)
{
    // After the end only the closing cheer, status 3, may start.
    if (IsMatchOver() && status != 3)
        return;
    Trace(0, TRACE_RULES, "At Crowd Cheer, GO=%d, status=%d\n", GetTennisApp()->GetMatchOverCode(), status);
    m_CrowdCalmed = false;
    int32_t stream = -1;
    int32_t frames = 0;
    switch (status)
    {
    case 0:
    case 1:
    case 2:
    case 5:
    {
        // Status 0, a plain point, draws from band 1; 1, 2 and 5 draw from band 2, levels 7 to 10.
        const int32_t entry = ChooseCrowdCheer(status == 0 ? 1 : 2, 0);
        if (entry >= 0)
        {
            stream = CROWD_CHEERS[entry].m_Stream;
            frames = rt::TruncateToInt(CROWD_CHEERS[entry].m_Length * 60.0f);
        }
        break;
    }
    case 3:
        // A negative result, a match lost by team 0, is tested first; 600 frames are 10 seconds at
        // 60 a second.
        if (m_MatchResult < 0)
        {
            stream = 29;
            frames = 600;
        }
        else if (m_GameMode == 3 && GetArcadeRound() != 5)
        {
            stream = 28;
            frames = 300;
        }
        else
        {
            stream = 27;
            frames = 900;
        }
        break;
    case 4:
        frames = 1200;
        break;
    default:
        break;
    }
    if (stream >= 0)
        PlayCrowdStream(stream);
    if (frames > 0)
        gc_Court.StartCrowdCheer(frames);
    SetCrowdLevel(164);
}

void CGameState::StartCrowdAmbience()
{
    // m_CrowdCalmed makes the fade happen once per cheer; CrowdCheer clears it.
    if (IsCrowdStreamPlaying() && !m_CrowdCalmed)
    {
        gc_Court.CalmCrowd();
        FadeCrowdStream();
        m_CrowdCalmed = true;
    }
}

void CGameState::SetArcadeWinnerVariables()
{
    if (m_GameMode != 3)
        return;
    const int32_t winner = GetWinningTeam();
    const CTeam* team = m_pTeams[winner].get();
    WriteVariableText("ARCADEWINNINGTEAM", team->GetDisplayName());
    if (const CPlayer* first = team->GetPlayer(0))
    {
        WriteVariableText("ARCADEWINNERPLAYER1", first->GetName());
        WriteVariable("ARCADEWINNERPLAYER1CAPTION", winner);
    }
    if (!m_Singles)
    {
        if (const CPlayer* second = team->GetPlayer(1))
        {
            WriteVariableText("ARCADEWINNERPLAYER2", second->GetName());
            WriteVariable("ARCADEWINNERPLAYER2CAPTION", winner);
        }
    }
}

int32_t CGameState::GetArcadeRound()
{
    return ReadVariable("ARCADEROUND");
}

const char* CGameState::GetPoints(int32_t team) const
{
    // One buffer per team, so both scores can stand in one print call, as in PlayPoint. A text
    // lasts until the next call for that team.
    static char s_Text[2][8];
    if (team < 0 || team > 1)
        return "";
    char* text = s_Text[team];
    text[0] = '\0';
    if (!IsScoringMode())
        return text;
    const int32_t value = GetPointValue(team);
    if (!m_InTieBreak && value == ADVANTAGE_POINTS)
        rt::CopyBounded(text, sizeof(s_Text[team]), "Av");
    else
        rt::FormatBounded(text, sizeof(s_Text[team]), "%d", value);
    return text;
}

int32_t CGameState::GetPointValue(int32_t team) const
{
    if (!IsScoringMode() || team < 0 || team > 1)
        return 0;
    return m_Games[Clamp(m_GameIndex, 0, MAX_MATCH_GAMES - 1)].m_Points[team];
}

const char* CGameState::GetGames(int32_t team, int32_t set) const
{
    // One buffer for both teams: a second call overwrites the first text, so copy it before asking
    // again.
    static char s_Text[8];
    if (m_GameMode == 1)
        return "-";
    rt::FormatBounded(s_Text, sizeof(s_Text), "%d", GetGamesInSet(team, set));
    return s_Text;
}

int32_t CGameState::GetGamesInSet(int32_t team, int32_t set) const
{
    if (set == -1)
        set = m_SetIndex;
    if (team < 0 || team > 1 || set < 0 || set >= MAX_MATCH_SETS)
        return 0;
    return m_Sets[set].m_Games[team];
}

const char* CGameState::GetSetsWonText(int32_t team) const
{
    static char s_Text[8];
    rt::FormatBounded(s_Text, sizeof(s_Text), "%d", GetSetsWon(team));
    return s_Text;
}

int32_t CGameState::GetSetsWon(int32_t team) const
{
    if (team < 0 || team > 1)
        return 0;
    int32_t won = 0;
    // Counts finished sets from their games; the set being played lies at m_SetIndex and is left
    // out.
    for (int32_t set = 0; set < m_SetIndex && set < MAX_MATCH_SETS; ++set)
    {
        if (m_Sets[set].m_Games[team] > m_Sets[set].m_Games[OtherTeam(team)])
            ++won;
    }
    return won;
}

int32_t CGameState::GetWinningTeam() const
{
    // Sets decide only once the match is over; before that modes 3 and 4 name team 1, the others
    // team 0.
    if (IsMatchOver())
        return m_SetsWon[0] < m_SetsWon[1] ? 1 : 0;
    return (m_GameMode == 3 || m_GameMode == 4) ? 1 : 0;
}

CTeam* CGameState::GetTeam(int32_t team) const
{
    return (team == 0 || team == 1) ? m_pTeams[team].get() : nullptr;
}

CPlayer* CGameState::GetTeamPlayer(int32_t team, int32_t i) const
{
    const CTeam* t = GetTeam(team);
    return t ? t->GetPlayer(i) : nullptr;
}

CPlayer* CGameState::GetPlayer(int32_t slot) const
{
    if (slot < 0 || slot > 3)
        return nullptr;
    // In singles slots 0 and 1 are the two teams; in doubles slot 3 is team 1, second player.
    if (m_Singles)
        return slot < 2 ? GetTeamPlayer(slot, 0) : nullptr;
    return GetTeamPlayer(slot / 2, slot % 2);
}

int32_t CGameState::GetPlayerIndex(const CPlayer* player) const
{
    // Without this a null would match the first empty slot and return its number.
    if (!player)
        return -1;
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        if (GetPlayer(slot) == player)
            return slot;
    }
    return -1;
}

int32_t CGameState::GetPlayerTeam(const CPlayer* player) const
{
    if (!player)
        return -1;
    for (int32_t team = 0; team < 2; ++team)
    {
        // Searches the teams rather than the slots, so the answer does not depend on m_Singles.
        for (int32_t i = 0; i < m_pTeams[team]->GetNumPlayers(); ++i)
        {
            if (m_pTeams[team]->GetPlayer(i) == player)
                return team;
        }
    }
    return -1;
}

CPlayer* CGameState::GetPartnerOf(const CPlayer* player) const
{
    const int32_t team = GetPlayerTeam(player);
    return team >= 0 ? m_pTeams[team]->GetPartner(player) : nullptr;
}

CPlayer* CGameState::GetServer() const
{
    return m_pTeams[m_ServingTeam]->GetServer();
}

CPlayer* CGameState::GetReceiver() const
{
    return m_pTeams[OtherTeam(m_ServingTeam)]->GetReceiver();
}

int32_t CGameState::GetTeamEnd(int32_t team) const
{
    if (team == 0 || m_Team0End < 0)
        return m_Team0End;
    return team == 1 ? OtherTeam(m_Team0End) : -1;
}

CBall* CGameState::GetBall() const
{
    // Covers the time with no ball, when the index is -1; callers must expect null.
    if (m_CurrentBall < 0 || m_CurrentBall >= m_BallCount)
        return nullptr;
    return m_pBalls[m_CurrentBall];
}

const char* CGameState::GetTeamShortName(int32_t team) const
{
    const CTeam* t = GetTeam(team);
    return t ? t->GetShortName() : "";
}

const CGameRecord& CGameState::GetGameRecord(int32_t game) const
{
    return m_Games[Clamp(game, 0, MAX_MATCH_GAMES - 1)];
}

const CSetRecord& CGameState::GetSetRecord(int32_t set) const
{
    return m_Sets[Clamp(set, 0, MAX_MATCH_SETS - 1)];
}

float CGameState::GetSpeedFactor() const
{
    // Doubles run slower: 0.94 becomes about 0.827.
    return m_Singles ? m_SpeedFactor : m_SpeedFactor * 0.88f;
}

void CGameState::SetGameSpeed(int32_t speed, bool mirror)
{
    if (speed == 0)
    {
        m_GameSpeed = 0;
        m_SpeedFactor = 0.81f;
    }
    else if (speed == 2)
    {
        m_GameSpeed = 2;
        m_SpeedFactor = 0.94f;
    }
    else
    {
        // Any speed but 0 and 2 ends up as 1, and it is this corrected value that the variable
        // gets below.
        m_GameSpeed = 1;
        m_SpeedFactor = 0.88f;
    }
    if (mirror)
        WriteVariable("GAMESPEED", m_GameSpeed);
}

void CGameState::SetIndicators(bool on, bool mirror)
{
    m_Indicators = on;
    if (mirror)
        WriteVariable("INDICATORS", on ? 1 : 0);
}

void CGameState::SetAutoReplay(bool on, bool mirror)
{
    m_AutoReplay = on;
    if (mirror)
        WriteVariable("AUTOREPLAY", on ? 1 : 0);
}

void CGameState::SetTieBreak(bool on, bool mirror)
{
    m_TieBreak = on;
    if (mirror)
        WriteVariable("TIEBREAK", on ? 1 : 0);
}

void CGameState::SetSetsPerMatch(int32_t sets, bool mirror)
{
    // Clamped before it is mirrored, so variable and member agree; 0 becomes 1.
    m_SetsPerMatch = Clamp(sets, 1, MAX_MATCH_SETS);
    if (mirror)
        WriteVariable("SETSPERMATCH", m_SetsPerMatch);
}

void CGameState::SetGamesPerSet(int32_t games, bool mirror)
{
    m_GamesPerSet = Clamp(games, 1, MAX_GAMES_PER_SET);
    if (mirror)
        WriteVariable("GAMESPERSET", m_GamesPerSet);
}

void CGameState::SetDifficultyLevel(int32_t level, bool mirror)
{
    // Stored as given; unlike sets and games, the two difficulty levels have no range here.
    m_DifficultyLevel = level;
    if (mirror)
        WriteVariable("DIFFICULTYLEVEL", level);
}

void CGameState::SetAIDifficultyLevel(int32_t level, bool mirror)
{
    m_AIDifficultyLevel = level;
    if (mirror)
        WriteVariable("AIDIFFICULTYLEVEL", level);
}
