// Screen 19, the pause information of the pause page. Its information view
// (Call 0) shows the court's flag, a title line (court, arcade round or
// tournament round), the difficulty and a score panel of the match drawn by
// the object itself; its pad check (Call 1) lists the human players with
// their pads, names the pad that is missing (and in the title its
// joystick) and blinks a press-start prompt for the first whose pad is
// missing, until the pad is back or Enter puts it on its keyboard keys.
// When the application asked for the check, the match resumes once every
// pad works. On the page after a match its result view (Call 2) is the
// information view with the panel of the match just left and, in
// "RESULTTEXT", the winner and the score by sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/player_profile.h"
#include "frontend/custom_screen.h"

class CPlayer;

// The sets a panel holds: the most a match has.
inline constexpr int32_t SCORE_PANEL_SETS = 5;

// A match as the score panel shows it, kept apart from the players so that
// it outlives them.
struct CScorePanel
{
    bool m_Singles = true;
    int32_t m_SetsPerMatch = 1;
    int32_t m_SetsShown = 0;   // sets with games, 0..SCORE_PANEL_SETS
    int32_t m_CurrentSet = -1; // the set under way, -1 once the match is over
    int32_t m_Games[SCORE_PANEL_SETS][2] = {};
    char m_GamesText[SCORE_PANEL_SETS][2][8] = {}; // "-" in practice
    char m_Points[2][8] = {};                      // the game under way; empty once over
    int32_t m_ServingTeam = -1;                    // -1: no serve marker
    int32_t m_Server = 0;                          // the server's place in its team, 0 or 1
    int32_t m_Winner = -1;                         // the winning team; -1 while undecided
    char m_Labels[2][2][8] = {};                   // "1P", "COM1"; empty without the player
    char m_Names[2][2][PLAYER_NAME_SIZE] = {};     // roster names
};

// The panel of the match the game state holds; over: the match has been
// decided (no game or serve under way, a winner).
CScorePanel ReadScorePanel(bool over);
// "6-4 3-6 7-5": the games of every set shown, the team's first.
void FormatSetScores(const CScorePanel& panel, int32_t team, char* text, size_t size);

// Set by the application when it opens the pause page after a pad problem;
// the next frame of the pause information runs its pad check and clears it.
extern uint8_t pauseInfoRefresh;

class CPauseInfoScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    // 0: the information view; 2: the result view; any other: the pad
    // check.
    void Call(int32_t n) override;
    // The pad check asked for by the application, and the blinking prompt.
    void Update() override;
    // In the pad check: the missing pad plays on its keyboard keys.
    void OnSelect() override;
    // The score panel, in the information view.
    void Render() override;

    int16_t missingPlayer = -1; // the listed human player 0..3 whose pad is missing; -1 none
    int16_t missingPad = -1;    // that player's controller
    CPlayer* missingPlayerObject = nullptr;

private:
    void ShowInformation();
    void ShowResult();
    void CheckPads();

    bool m_ResultView = false;
    CScorePanel m_Result;          // the result view's match
    bool m_ResumeWhenBack = false; // the application's check: resume once every pad works
};
