// The match commentary and the players' temper. The rules report the match
// events (an unreturned serve, every point, every shot of a rally, every
// game); some are answered with a line drawn at random from the speech table
// (match/commentary_table.h), played on the sound manager's commentary
// channel. Each team keeps a form (its standing in sets and games, nudged by
// points) and a mood, from which the cut-scene director chooses the players'
// reactions; before each cut-scene between points the commentator decides
// which team the scene looks at and may say a line about it. Once the rules'
// match result is set nothing is said at all.
//
// Slots are the application's player slots 0..3: in singles slot 0 is team
// 0 and slot 1 team 1; in doubles slots 0-1 are team 0 and 2-3 team 1. Forms
// and moods lie in -1..1 (clamped at each mood update). Nothing is reset
// between matches. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "match/commentary_table.h"

// Categories are numbered 0..26 as in the speech table; this one says
// nothing.
inline constexpr int32_t COMMENTARY_NO_CATEGORY = 28;
// The per-category first lines, counts and last lines cover 0..27.
inline constexpr int32_t COMMENTARY_CATEGORY_RECORDS = 28;

// Cut-scene flag bits, as the cut-scene director reads them.
inline constexpr uint32_t CUTSCENE_SPLIT = 0x4u;     // both teams at once
inline constexpr uint32_t CUTSCENE_ONE_TEAM = 0x10u; // a scene on one team
inline constexpr uint32_t CUTSCENE_TEAM0 = 0x200u;   // team 0's player
inline constexpr uint32_t CUTSCENE_TEAM1 = 0x400u;   // team 1's player

// What the cut-scene director asks of one player: the slot goes in, the rest
// comes out. A slot outside 0..3 gets zeros.
struct CPlayerMoodRecord
{
    int32_t m_Slot;
    float m_Mood; // the team's mood times the player's temper, about -1..1
    uint8_t m_AceWinner;
    uint8_t m_AceLoser;
    uint8_t m_PointWon;
    uint8_t m_PointLost;
};

class CCommentator
{
public:
    CCommentator();
    // Frees every pending line.
    virtual ~CCommentator();
    CCommentator(const CCommentator&) = delete;
    CCommentator& operator=(const CCommentator&) = delete;

    // Every frame of a running match: plays the pending lines that are due
    // by the system clock's milliseconds (unplayed once the result is set).
    void Update();
    void PlayerAced(int32_t slot);
    void PointWon(int32_t slot);
    void PointLost(int32_t slot);
    // The rally's shot count so far; the same count may come again.
    void ShotPlayed(int32_t shots);
    // A game other than a tie-break was won (before the rules' new game).
    void GameWon();
    // A new game has been set up while the match goes on.
    void NewGame();
    void NewPoint() {}
    void OnSceneEnd() {}
    // Before every cut-scene: chooses the scene's team and flags, and may say
    // a line about that team.
    void CommentBetweenPoints();
    uint32_t GetFlags() const { return m_Flags; }
    // Fills the record for its slot (folding the point's flags into the
    // forms and moods first when they are stale) and clears that slot's
    // ace flags and its team's point flags.
    void GetPlayerMood(CPlayerMoodRecord* record);
    void UpdateMood();
    // A random line of category 0..27 other than the one played last there;
    // nothing for category 28, an empty category, or once the result is set.
    void PlayCategory(int32_t category);
    // Adds a line due `delay` milliseconds from now, after every pending line
    // due no later.
    void QueueLine(uint32_t line, uint32_t delay);

    int32_t GetFirstLine(int32_t category) const;
    int32_t GetLineCount(int32_t category) const;
    // The number of lines waiting in the queue.
    int32_t GetPendingCount() const;

    int32_t m_LastSet = 0;
    bool m_AceWinner[4] = {};
    bool m_AceLoser[4] = {};
    bool m_PointWon[2] = {};
    bool m_PointLost[2] = {};
    float m_Form[2] = {};
    float m_Mood[2] = {};
    int32_t m_SceneTeam = 0;
    uint32_t m_Flags = CUTSCENE_ONE_TEAM;
    int32_t m_GameEffort = 0; // shot counts reported since the last game won
    bool m_MoodStale = true;

private:
    struct CPendingLine
    {
        uint32_t m_Line;
        uint32_t m_Due; // milliseconds of the system clock
        std::unique_ptr<CPendingLine> m_Next;
    };

    // The team 0..1 a slot's events count for, -1 (logged) for none.
    int32_t TeamOfSlot(int32_t slot, const char* caller) const;
    bool IsTournament() const;
    // Whether the player in application slot 0..3 is steered by a person.
    static bool IsHuman(int32_t slot);

    std::unique_ptr<CPendingLine> m_Pending; // earliest due first
    int32_t m_FirstLine[COMMENTARY_CATEGORY_RECORDS] = {};
    int32_t m_LineCount[COMMENTARY_CATEGORY_RECORDS] = {};
    int32_t m_LastPlayed[COMMENTARY_CATEGORY_RECORDS] = {};
};

extern CCommentator gc_Commentator;
