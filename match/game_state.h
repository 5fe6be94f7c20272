// The rules, the score and the game mode of a match: the rule settings shared
// with the menus' script variables, the life of a point (start, end-of-point
// countdown, won, lost, fault, let), the scoring of points, games, sets and
// tie-breaks, serving and receiving sides and the change of ends, the line
// judgement of a landing point, the umpire's calls and score messages, the
// choice between a replay and a cut-scene after each point, and the crowd.
// Main thread only.
//
// Game modes: 1 practice (everything is in, nothing is counted), 2 single
// match, 3 arcade, 4 tournament, 5 a mode that counts only the points a team
// wins with its own shot; scoring runs in modes 2 to 5.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/kit.h"

class CBall;
class CPSXPad;
class CPlayer;
class CTeam;

inline constexpr int32_t MAX_MATCH_SETS = 5;
inline constexpr int32_t MAX_MATCH_GAMES = 127;
inline constexpr int32_t MAX_GAMES_PER_SET = 20;
inline constexpr int32_t ADVANTAGE_POINTS = 41; // a point value: advantage

// Shot flags of the last stroke that the rules read.
inline constexpr uint32_t SHOT_FLAG_SERVE = 0x800u;
inline constexpr uint32_t SHOT_FLAG_SMASH = 0x80u;
inline constexpr uint32_t SHOT_FLAG_FORCE_REPLAY = 0x40000u;

// Score-message codes (a code of 0 or more is a point value) and kinds.
enum EScoreMessage : int32_t
{
    SCORE_ADVANTAGE = -1,
    SCORE_BREAK_POINT = -2,
    SCORE_DEUCE = -3,
    SCORE_GAME = -4,
    SCORE_GAME_AND_SET = -5,
    SCORE_GAME_SET_AND_MATCH = -6,
    SCORE_MATCH_POINT = -7,
    SCORE_OUT = -8,
    SCORE_NET = -9,
    SCORE_FIRST_SERVE = -10,
    SCORE_SECOND_SERVE = -11,
    SCORE_CHANGE_ENDS = -12,
    SCORE_WINNER = -13,
    SCORE_SET_POINT = -14,
    SCORE_TIE_BREAK = -15,
    SCORE_FAULT = -16,
    SCORE_GAME_OVER = -17,
};

struct CGameRecord
{
    uint8_t m_Points[2]; // 0, 15, 30, 40 or 41 (advantage); the plain count in a tie-break
    uint16_t m_Spare;
};

struct CSetRecord
{
    int32_t m_FirstGame; // index of the set's first game record
    int8_t m_GamesPlayed;
    int8_t m_Games[2];
    uint8_t m_Spare;
};

// One entry of the crowd cheer table.
struct CCrowdCheer
{
    float m_Length;  // seconds
    uint8_t m_Level; // 0..10
    uint8_t m_Tag;
    int16_t m_Stream; // crowd stream number
};

// The entry of the crowd cheer table a cheer plays: with a non-zero tag any
// entry of that tag, else an entry of the band's levels (band 0 levels 0-3,
// band 1 levels 4-7, band 2 levels 7-10) with tag 0, drawn at random among
// the candidates. -1 when there is none (no random number is drawn then).
int32_t ChooseCrowdCheer(int32_t band, int32_t tag);
const CCrowdCheer& GetCrowdCheer(int32_t entry);

class CGameState
{
public:
    CGameState();
    ~CGameState();
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // Match set-up, by the application.
    void SetGameMode(int32_t mode) { m_GameMode = mode; }
    int32_t GetGameMode() const { return m_GameMode; }
    void ClearTeams();
    void SetTeamPlayer(int32_t team, CPlayer* player);
    void AddBall(CBall* ball);
    // Empties the ball list (the ball's owner is about to delete it).
    void ClearBalls();
    void RegisterTeamsWithBalls();
    void LinkOpponents();
    void SetFirstServer(int32_t end);
    void NewMatch(bool singles);
    void Start();
    // While clear, the rule settings are reloaded from the script variables
    // every frame.
    void SetInMatch(bool inMatch) { m_InMatch = inMatch; }
    bool IsInMatch() const { return m_InMatch; }
    // Set while a front-end page (the menus, the pause page) is up; set at
    // construction.
    void SetMenuUp(bool up) { m_MenuUp = up; }
    bool IsMenuUp() const { return m_MenuUp; }

    void Process(float dt);
    void UpdateTeams(float dt);

    // The point.
    bool IsPlayerReady(const CPlayer* player) const;
    void SetPlayerReady(const CPlayer* player, bool ready);
    bool PlayPoint();
    // player: application slot, -1 for the ball's hitter; won: 1, 0, or -1
    // for the ball's line call; delay: seconds, 0 or less for a random one.
    void PointFinished(int32_t player, int32_t won, float delay);
    void PointFinishedNow();
    void PointWon(int32_t player);
    void PointLost(int32_t player);
    void Let();
    void TeamWonPoint(int32_t team);
    void NewGame();
    void NewSet();
    void ChangeEnds();
    int32_t ShotPlayed();
    void SkipToGame();
    // A press of the pad's button 0x80 between points skips to the next
    // point; true when it did.
    bool CheckSkipToGamePad(CPSXPad* pad);
    void HushCrowd();
    void AnnouncePoint();
    void AnnounceTeamName(int32_t team, float delay);
    // The stroke tells the rules its shot flags; a serve also restarts the
    // count of shots.
    void SetLastShotFlags(uint32_t flags) { m_LastShotFlags = flags; }
    uint32_t GetLastShotFlags() const { return m_LastShotFlags; }
    void SetShotsPlayed(int32_t shots) { m_ShotsPlayed = shots; }

    // Whether a landing point is in: targetEnd 0 is the half z > 0, 1 the
    // half z < 0; serviceBox -1 for a rally shot, 0 the deuce court, 1 the
    // advantage court; margin widens the box (metres). The flag has no
    // effect. With margin 0 the distance to the nearest line is kept
    // (GetNearestLineDistance).
    bool WasBallIn(const RwV3d& position, int32_t targetEnd, int32_t serviceBox, int32_t flag, float margin);
    float GetNearestLineDistance() const { return m_NearestLineDistance; }
    // The court-lines debug view: the lines the calls judge by, drawn in
    // black just above the court while a camera is in update.
    void RenderCourtLines() const;

    // Queries. Texts live in shared buffers until the next call.
    const char* GetPoints(int32_t team) const;
    int32_t GetPointValue(int32_t team) const;
    const char* GetGames(int32_t team, int32_t set) const;
    int32_t GetGamesInSet(int32_t team, int32_t set) const;
    const char* GetSetsWonText(int32_t team) const;
    int32_t GetSetsWon(int32_t team) const;
    int32_t GetWinningTeam() const;
    CTeam* GetTeam(int32_t team) const;
    CPlayer* GetTeamPlayer(int32_t team, int32_t i) const;
    CPlayer* GetPlayer(int32_t slot) const;
    int32_t GetPlayerIndex(const CPlayer* player) const;
    int32_t GetPlayerTeam(const CPlayer* player) const;
    CPlayer* GetPartnerOf(const CPlayer* player) const;
    CPlayer* GetServer() const;
    CPlayer* GetReceiver() const;
    int32_t GetTeamEnd(int32_t team) const;
    int32_t GetLastPointPlayer() const { return m_LastPointPlayer; }
    bool GetLastPointWon() const { return m_LastPointWon; }
    CBall* GetBall() const;
    const char* GetTeamShortName(int32_t team) const;
    int32_t GetServingTeam() const { return m_ServingTeam; }
    int32_t GetNextTeamToServe() const { return m_NextTeamToServe; }
    int32_t GetServiceBox() const { return m_ServiceBox; }
    int32_t GetSetIndex() const { return m_SetIndex; }
    int32_t GetGameIndex() const { return m_GameIndex; }
    int32_t GetShotsPlayed() const { return m_ShotsPlayed; }
    int32_t GetDeuceCount() const { return m_DeuceCount; }
    void RaiseDeuceCount() { ++m_DeuceCount; }
    int32_t GetMatchResult() const { return m_MatchResult; }
    // The end-of-match cut-scene sets the result back to 0.
    void ClearMatchResult() { m_MatchResult = 0; }
    float GetBallOutOfPlay() const { return m_BallOutOfPlay; }
    bool IsPointRunning() const { return m_PointRunning; }
    bool IsSecondServe() const { return m_SecondServe; }
    bool IsTieBreakGame() const { return m_InTieBreak; }
    bool IsLetPending() const { return m_LetPending; }
    bool HaveEndsChanged() const { return m_EndsChanged; }
    bool IsSingles() const { return m_Singles; }
    // The match start hands over the line-up's flag before it makes the
    // players, whose help and speeds read it; NewMatch sets it again.
    void SetSingles(bool singles) { m_Singles = singles; }
    bool IsMatchStarted() const { return m_MatchStarted; }
    // Leaving the court clears it (NewMatch does too).
    void ClearMatchStarted() { m_MatchStarted = false; }
    // Two switches the replays and cut-scenes read, off unless set: a
    // cinematic replay first shows the last stroke under "CINEMATIC1"; with
    // the ball-boys flag the ball boys hide during cut-scenes.
    void SetCinematicReplay(bool on) { m_CinematicReplay = on; }
    bool IsCinematicReplay() const { return m_CinematicReplay; }
    void SetBallBoysFlag(bool on) { m_BallBoysFlag = on; }
    bool GetBallBoysFlag() const { return m_BallBoysFlag; }
    void SetHalted(bool halted) { m_Halted = halted; }
    const CGameRecord& GetGameRecord(int32_t game) const;
    const CSetRecord& GetSetRecord(int32_t set) const;

    // Rule settings; each setter stores the value and, with mirror, writes
    // its script variable.
    int32_t GetDifficultyLevel() const { return m_DifficultyLevel; }
    int32_t GetAIDifficultyLevel() const { return m_AIDifficultyLevel; }
    int32_t GetSetsPerMatch() const { return m_SetsPerMatch; }
    int32_t GetGamesPerSet() const { return m_GamesPerSet; }
    bool GetTieBreak() const { return m_TieBreak; }
    bool GetAutoReplay() const { return m_AutoReplay; }
    bool GetIndicators() const { return m_Indicators; }
    int32_t GetGameSpeed() const { return m_GameSpeed; }
    // The ball's and the players' speed factor: 0.81, 0.88 or 0.94, times
    // 0.88 in doubles.
    float GetSpeedFactor() const;
    void SetGameSpeed(int32_t speed, bool mirror);
    void SetIndicators(bool on, bool mirror);
    void SetAutoReplay(bool on, bool mirror);
    void SetTieBreak(bool on, bool mirror);
    // Clamped to 1..5.
    void SetSetsPerMatch(int32_t sets, bool mirror);
    // Clamped to 1..MAX_GAMES_PER_SET.
    void SetGamesPerSet(int32_t games, bool mirror);
    void SetDifficultyLevel(int32_t level, bool mirror);
    void SetAIDifficultyLevel(int32_t level, bool mirror);

    // Crowd: status 0 a small cheer, 1, 2 and 5 a big one, 3 the end of the
    // match, 4 the crowd animation alone.
    void CrowdCheer(int32_t status);
    void StartCrowdAmbience();

    void SetCameraSide(bool side) { m_CameraSide = side; }
    // A camera placement for the television director around the players and
    // the ball: kind 5 the wide view (position, tilt a, field of view b),
    // kind 6 the view behind team 0 (position and b), kind 7 only b. Other
    // kinds change nothing.
    // Kind 12 (practice) is kind 5; kinds 13 and 14 are kind 6's rule for
    // players 0 and 1, 15 and 16 for team 0's and team 1's centre (dolly
    // 0); a missing subject changes nothing.
    void GetPerfectCameraPosition(int32_t kind, float* x, float* y, float* z, float* a, float* b) const;
    // For the camera looking along z with the sign `side` (-1 or +1): the
    // smallest margin in pixels between the players and the edges of the
    // 640 x 448 picture inset by 15 pixels (x 15..625, y 15..433), negative
    // when a player is outside it. Each player gives a horizontal margin
    // from a point 0.5 m to its outer side and a vertical one from its feet
    // (near the camera) or a point 1.9 m up (far from it). 0 without players
    // or camera.
    float GetPlayersScreenMargin(int32_t side) const;
    void SetArcadeWinnerVariables();
    // ARCADEROUND: the arcade match number 1..5.
    static int32_t GetArcadeRound();

private:
    void ReloadSettings();
    bool IsScoringMode() const { return m_GameMode >= 2 && m_GameMode <= 5; }
    bool IsMatchMode() const { return m_GameMode >= 2 && m_GameMode <= 4; }
    bool IsMatchOver() const;
    CGameRecord& CurrentGame();
    CSetRecord& CurrentSet();
    int32_t OtherTeam(int32_t team) const { return team == 0 ? 1 : 0; }
    void AdvanceBall();
    void RemoveCurrentBall();
    void ClearBallAway();
    void SetMatchResult();
    // The score-message kind for a set or match point of `team`, 0 when it
    // has none.
    int32_t SetOrMatchPointKind(int32_t team) const;
    void ScoreMessage(int32_t team, int32_t code, int32_t second, int32_t kind, int32_t y = 440,
                      float hold = 1.5f);
    void CallTieBreakCount(int32_t count, float* delay);

    // Sound and script-variable services.
    static void PlayCall(int32_t sample, float delay);
    static void SetCrowdLevel(int32_t level);
    static void StartAmbientCrowd();
    static bool IsCrowdStreamPlaying();
    static void FadeCrowdStream();
    static void PlayCrowdStream(int32_t stream);
    static int32_t ReadVariable(const char* name);
    static void WriteVariable(const char* name, int32_t value);
    static void WriteVariableText(const char* name, const char* text);

    bool m_MatchStarted = false;
    int32_t m_GameSpeed = 1;
    float m_SpeedFactor = 0.88f;
    float m_NearestLineDistance = 100.0f;
    int32_t m_Team0End = -1;
    uint32_t m_LastShotFlags = 0;
    int32_t m_LastPointPlayer = 0;
    bool m_LastPointWon = false;
    float m_BallOutOfPlay = 0.0f; // seconds of the end-of-point countdown
    bool m_CameraSide = false;
    int32_t m_ShotsPlayed = 0;
    bool m_LetPending = false;
    bool m_SecondServe = false;
    bool m_InTieBreak = false;
    bool m_Halted = false;
    int32_t m_DeuceCount = 0;
    int32_t m_ServingTeam = 0;
    int32_t m_NextTeamToServe = 1;
    int32_t m_ServiceBox = 0;
    bool m_Singles = true;
    std::unique_ptr<CTeam> m_pTeams[2];
    bool m_PointRunning = false;
    bool m_InMatch = false;
    bool m_MenuUp = true;
    bool m_PlayerReady[4] = {};
    CBall* m_pBalls[1] = {};
    int32_t m_BallCount = 0;
    int32_t m_CurrentBall = -1;
    int32_t m_SetIndex = 0;
    int32_t m_GameIndex = 0;
    int32_t m_FirstGameOfSet = 0;
    CSetRecord m_Sets[MAX_MATCH_SETS] = {};
    CGameRecord m_Games[MAX_MATCH_GAMES] = {};
    int32_t m_SetsWon[2] = {};
    bool m_EndsChanged = false;
    int32_t m_MatchResult = 0; // 1, 2 or -1 once the match is over
    bool m_Indicators = false;
    int32_t m_SetsPerMatch = 5;
    int32_t m_GamesPerSet = 6;
    bool m_AutoReplay = true;
    bool m_TieBreak = true;
    int32_t m_DifficultyLevel = 0;
    int32_t m_AIDifficultyLevel = 0;
    int32_t m_GameMode = 2;
    bool m_CrowdCalmed = false;
    bool m_SkipToGameCalled = false;
    bool m_GameRecordsFull = false; // logged once when a match passes the last game record
    bool m_CinematicReplay = false;
    bool m_BallBoysFlag = false;
};

extern CGameState gc_GameState;
