/*
 * Runs a match on the game's global rules state and keeps a tally of it. The constructor sets up
 * the globals, adds the players and skips to the first point; each Frame steps the game once, then
 * Count compares the ball and score with the previous frame's to notice launches, point ends and
 * score changes. CountPointEnd notes who won, and Count uses that once the score moves. The rules,
 * ball, commentator and random generator are shared by the process, so one match can stand at a
 * time, and the destructor detaches it.
 */
#include "tests/player/headless_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "platform/rt/rt.h"

#include "app/tennis_app.h"
#include "match/commentator.h"
#include "match/game_state.h"

namespace playertest
{

namespace
{
bool IsFinite(const RwV3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The score as it stands: sets, games and the current game's points.
std::string Score()
{
    const int32_t game = gc_GameState.GetGameIndex();
    const CGameRecord& record = gc_GameState.GetGameRecord(game);
    char text[64];
    // The set and game indices are part of the text, so the point that ends a game changes it
    // whatever the next game's record holds.
    std::snprintf(text, sizeof text, "%d %d %d-%d %d %d", gc_GameState.GetSetIndex(), game,
                  record.m_Points[0], record.m_Points[1], gc_GameState.GetSetsWon(0),
                  gc_GameState.GetSetsWon(1));
    return text;
}
} // namespace

CBall& MatchBall()
{
    // Built on first use and kept to the end of the run, so the pointer given to the rules
    // outlives each match.
    static CBall s_Ball(false, false);
    return s_Ball;
}

void StepMatchFrame(CNet& net)
{
    CTennisApp* app = GetTennisApp();
    app->m_GameTime += MATCH_FRAME;
    gc_GameState.Process(MATCH_FRAME);
    gc_GameState.UpdateTeams(MATCH_FRAME);
    MatchBall().Process(MATCH_FRAME);
    net.Update(MATCH_FRAME);
    if (app->m_ReplayRequested || app->m_CutSceneRequested)
    {
        // Nothing here plays a replay or cut-scene, so the requests are cleared by hand; left set,
        // they would make every later frame skip again.
        app->m_ReplayRequested = false;
        app->m_CutSceneRequested = false;
        gc_GameState.SkipToGame();
    }
}

CHeadlessMatch::CHeadlessMatch(CCharFile* moveSet, std::span<const CPlayerProfile* const> roster,
                               const CMatchSettings& settings)
{
    rt::SeedRand(settings.m_Seed);
    // The commentary's memory of earlier matches draws differently: a match
    // starts from a new commentator, as a new run of the game has it.
    gc_Commentator.~CCommentator();
    // Rebuilt in place, so the global keeps its address. A constructor must follow the destructor
    // call above, because the program destroys the global once more at exit.
    new (&gc_Commentator) CCommentator();
    CTennisApp* app = GetTennisApp();
    app->m_MatchOverCode = 0;
    app->m_ReplayRequested = false;
    app->m_CutSceneRequested = false;
    // The clock starts again: its rounding would otherwise differ from the
    // previous match's.
    app->m_GameTime = 0.0f;
    CBall& ball = MatchBall();
    ball.Reset();
    ball.SetNet(&m_Net);
    gc_GameState.AddBall(&ball);
    gc_GameState.SetInMatch(true);
    gc_GameState.SetGameMode(2);
    gc_GameState.SetDifficultyLevel(settings.m_Difficulty, false);
    gc_GameState.SetAIDifficultyLevel(settings.m_Difficulty, false);
    gc_GameState.SetSetsPerMatch(settings.m_SetsPerMatch, false);
    gc_GameState.SetGamesPerSet(settings.m_GamesPerSet, false);
    gc_GameState.SetTieBreak(settings.m_TieBreak, false);
    gc_GameState.SetAutoReplay(false, false);
    gc_GameState.SetLastShotFlags(0);
    gc_GameState.ClearTeams();
    const size_t count = settings.m_Singles ? 2 : 4;
    // The roster's length limits the players, not its contents: null records still make players,
    // but two records in a doubles match would fill only team 0.
    for (size_t i = 0; i < count && i < roster.size(); ++i)
    {
        const auto index = static_cast<int32_t>(i);
        auto player = std::make_unique<CPlayer>(moveSet, index, nullptr, roster[i]);
        player->Init(0, seqSWAY);
        player->SetComputerControlled(true);
        player->SetDefaultName(index + 1);
        // In doubles, halving the index puts players 0 and 1 in team 0, and 2 and 3 in team 1. The
        // rules get a bare pointer; m_Players owns the player.
        gc_GameState.SetTeamPlayer(settings.m_Singles ? index : index / 2, player.get());
        m_Players.push_back(std::move(player));
    }
    gc_GameState.RegisterTeamsWithBalls();
    gc_GameState.LinkOpponents();
    gc_GameState.SetFirstServer(0);
    gc_GameState.NewMatch(settings.m_Singles);
    // The human's help depends on the rules' singles flag, which the new
    // match has set.
    if (settings.m_Human >= 0 && settings.m_Human < NumPlayers())
    {
        Player(settings.m_Human).SetComputerControlled(false);
        Player(settings.m_Human).SetController(0);
    }
    gc_GameState.Start();
    // Straight to the first point: the walks to the ends are finished.
    gc_GameState.SkipToGame();
    // Taken after the skip, so that the setup does not count as a scored point.
    m_LastScore = Score();
}

CHeadlessMatch::~CHeadlessMatch()
{
    // The rules and the ball let go first: the teams were given bare pointers to the players, and
    // the ball one to m_Net, all of which die with this object.
    gc_GameState.ClearTeams();
    gc_GameState.SetInMatch(false);
    CBall& ball = MatchBall();
    ball.Reset();
    ball.SetNet(nullptr);
    ball.m_Visible = false;
    CBall::ClearFlightTable();
    m_Players.clear();
    CTennisApp* app = GetTennisApp();
    app->m_MatchOverCode = 0;
    app->m_ReplayRequested = false;
    app->m_CutSceneRequested = false;
}

void CHeadlessMatch::Frame()
{
    StepMatchFrame(m_Net);
    // As the application's frame ends: a human's power follows its button.
    for (const std::unique_ptr<CPlayer>& player : m_Players)
        player->UpdatePowerMeter();
    Count();
}

void CHeadlessMatch::Frame(CPSXPad* pad)
{
    for (const std::unique_ptr<CPlayer>& player : m_Players)
    {
        if (!player->IsComputerControlled() && player->GetController() == 0)
            player->ProcessInput(MATCH_FRAME, pad);
    }
    Frame();
}

bool CHeadlessMatch::Play(float seconds)
{
    const auto frames = static_cast<int32_t>(seconds / MATCH_FRAME);
    for (int32_t i = 0; i < frames; ++i)
    {
        if (gc_GameState.GetMatchResult() != 0)
            return true;
        Frame();
    }
    // The loop looks before each frame, so a result brought by the last frame is seen only here.
    return gc_GameState.GetMatchResult() != 0;
}

void CHeadlessMatch::Count()
{
    ++m_Tally.m_Frames;
    const CBall& ball = MatchBall();
    bool finite = IsFinite(ball.m_Position);
    for (const std::unique_ptr<CPlayer>& player : m_Players)
        finite = finite && IsFinite(player->m_Position);
    if (!finite)
        ++m_Tally.m_NotFinite;

    // A launch restarts the ball's age: a serve or a return.
    if (ball.m_InPlay && (!m_WasInPlay || ball.m_TimeSinceLaunch < m_LastLaunchAge))
    {
        // An age of 0.8 s in the last frame and 0.01 s in this one marks a launch though the ball
        // stayed in play. A serve starts the rally count again.
        if (ball.m_LaunchKind == LAUNCH_KIND_SERVE)
        {
            ++m_Tally.m_Serves;
            m_RallyReturns = 0;
        }
        else
        {
            ++m_Tally.m_Returns;
            const int32_t team = gc_GameState.GetPlayerTeam(gc_GameState.GetPlayer(ball.m_Hitter));
            if (team == 0 || team == 1)
                ++m_Tally.m_ReturnsBy[team];
            m_Tally.m_LongestRally = std::max(m_Tally.m_LongestRally, ++m_RallyReturns);
            for (const std::unique_ptr<CPlayer>& player : m_Players)
            {
                const int32_t stroke = player->GetSeq();
                if (player->m_PlayerIndex == ball.m_Hitter && stroke >= 0 && stroke < NUM_SEQUENCES)
                    ++m_Tally.m_Strokes[stroke];
            }
        }
    }
    m_WasInPlay = ball.m_InPlay;
    m_LastLaunchAge = ball.m_TimeSinceLaunch;

    const float outOfPlay = gc_GameState.GetBallOutOfPlay();
    // Only the rise above zero counts, or a value that stays positive would end the same point
    // again each frame. This comes before the score check, which needs the winner noted here.
    if (outOfPlay > 0.0f && m_LastBallOutOfPlay <= 0.0f)
        CountPointEnd();
    m_LastBallOutOfPlay = outOfPlay;

    const std::string score = Score();
    if (score != m_LastScore)
    {
        // Points are counted from the score, not from CountPointEnd, which also runs for a
        // first-serve fault that scores nothing.
        ++m_Tally.m_Points;
        m_Tally.m_RallyReturns += m_RallyReturns;
        if (m_PointWinner >= 0)
            ++m_Tally.m_PointsWon[m_PointWinner];
        const int32_t game = gc_GameState.GetGameIndex();
        // The tie-break flag and the server were noted at the point's end, because by now the
        // rules may have moved on to the next game and its server.
        if (game != m_LastGame && !m_PointInTieBreak)
        {
            ++m_Tally.m_ServiceGames;
            if (m_PointWinner >= 0 && m_PointWinner != m_PointServer)
                ++m_Tally.m_Breaks;
        }
        m_LastGame = game;
    }
    m_LastScore = score;
}

void CHeadlessMatch::CountPointEnd()
{
    const int32_t hitter = gc_GameState.GetLastPointPlayer();
    const int32_t team = gc_GameState.GetPlayerTeam(gc_GameState.GetPlayer(hitter));
    const bool won = gc_GameState.GetLastPointWon();
    // A point not won goes to the other team: team 0 with won false gives 1 - 0 = 1. A hitter
    // without a team leaves no winner, -1.
    m_PointWinner = team < 0 ? -1 : (won ? team : 1 - team);
    m_PointServer = gc_GameState.GetServingTeam();
    m_PointInTieBreak = gc_GameState.IsTieBreakGame();
    // With no shot played, the serve itself ended the point. A missed second serve adds a double
    // fault and is not counted among the faults as well.
    if (gc_GameState.GetShotsPlayed() == 0)
    {
        if (won)
            ++m_Tally.m_Aces;
        else if (gc_GameState.IsSecondServe())
            ++m_Tally.m_DoubleFaults;
        else
            ++m_Tally.m_Faults;
        return;
    }
    if (won)
    {
        ++m_Tally.m_Winners;
        return;
    }
    // A ball into the net comes down on the hitter's half, or stays there.
    const CBall& ball = MatchBall();
    const RwV3d& at = ball.m_BounceCount > 0 ? ball.m_BouncePoint : ball.m_Position;
    // The hitter's half lies opposite the target end. End 1 is at negative z, so for a ball aimed
    // there z = 2 is a net error and z = -13 is out; exactly 0 counts as the hitter's half.
    const bool ownHalf = ball.m_TargetEnd == 1 ? at.z >= 0.0f : at.z <= 0.0f;
    if (ownHalf)
        ++m_Tally.m_NetErrors;
    else
        ++m_Tally.m_OutErrors;
}

std::string CHeadlessMatch::Records() const
{
    std::string text;
    char line[96];
    for (int32_t set = 0; set <= gc_GameState.GetSetIndex(); ++set)
    {
        const CSetRecord& record = gc_GameState.GetSetRecord(set);
        std::snprintf(line, sizeof line, "set %d: games %d-%d of %d from %d\n", set, record.m_Games[0],
                      record.m_Games[1], record.m_GamesPlayed, record.m_FirstGame);
        text += line;
    }
    for (int32_t game = 0; game <= gc_GameState.GetGameIndex(); ++game)
    {
        const CGameRecord& record = gc_GameState.GetGameRecord(game);
        std::snprintf(line, sizeof line, "game %d: %d-%d\n", game, record.m_Points[0], record.m_Points[1]);
        text += line;
    }
    return text;
}

std::string CHeadlessMatch::Summary() const
{
    char line[256];
    const CMatchTally& t = m_Tally;
    // The result here and the lines from Records come from the global rules, not from the tally,
    // so they describe this match only while it stands there.
    std::snprintf(line, sizeof line,
                  "%.1f s of play: result %d, %d points (%d-%d), %d serves, %d returns, rallies %.1f returns "
                  "on average, %d at most\n",
                  static_cast<double>(t.Seconds()), gc_GameState.GetMatchResult(), t.m_Points, t.m_PointsWon[0],
                  t.m_PointsWon[1], t.m_Serves, t.m_Returns, static_cast<double>(t.AverageRally()),
                  t.m_LongestRally);
    std::string text = line;
    std::snprintf(line, sizeof line,
                  "  %d aces, %d faults, %d double faults, %d winners, %d into the net, %d out; %d breaks "
                  "in %d service games\n",
                  t.m_Aces, t.m_Faults, t.m_DoubleFaults, t.m_Winners, t.m_NetErrors, t.m_OutErrors, t.m_Breaks,
                  t.m_ServiceGames);
    text += line;
    for (int32_t stroke = 0; stroke < NUM_SEQUENCES; ++stroke)
    {
        if (m_Tally.m_Strokes[stroke] == 0)
            continue;
        std::snprintf(line, sizeof line, "  %s x %d\n", CPlayer::GetSequenceName(stroke),
                      m_Tally.m_Strokes[stroke]);
        text += line;
    }
    return text + Records();
}

void MakeFigureProfile(CPlayerProfile* profile, int32_t index)
{
    std::snprintf(profile->m_Name, sizeof profile->m_Name, "Figure %d", index + 1);
    std::snprintf(profile->m_ShortName, sizeof profile->m_ShortName, "FIG%d", index + 1);
    // The arrays have become pointers in this list, so sizeof would give a pointer's size; the
    // named constant bounds the write instead.
    for (char* model : {profile->m_ModelLow, profile->m_ModelMed, profile->m_ModelHigh})
        std::snprintf(model, PLAYER_MODEL_NAME_SIZE, "FIGURE");
    profile->m_ServeSpeed = 120;
    profile->m_VScale = 1.0f;
    profile->m_HScale = 1.0f;
    profile->m_Speed = 1.0f;
    for (float* rating :
         {&profile->m_Stamina, &profile->m_Power, &profile->m_Doubles, &profile->m_Serve, &profile->m_Smash,
          &profile->m_Lob, &profile->m_TopSpin, &profile->m_Slice, &profile->m_Volley, &profile->m_DropShot,
          &profile->m_Flat, &profile->m_Forehand, &profile->m_Backhand, &profile->m_DoubleBack})
        *rating = 0.8f;
}

} // namespace playertest
