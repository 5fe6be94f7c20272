// The tournament season screens' state: one module-wide record that lives for
// the whole run and is never saved, and the season's start. The screens set
// each field in the step that needs it; the tournament reads the prize fund
// and sets the record up again when a saved tournament is loaded.
#pragma once

#include <cstdint>

class CMenuContainer;

inline constexpr int32_t SEASON_ROUND_CAPTION_SIZE = 64;

struct SeasonScreenState
{
    // The page in which the season displays find their objects; null while
    // none (or once that page went).
    CMenuContainer* ownerPage = nullptr;
    int32_t pointsButton = 0;     // POINTSBUT as last read
    int32_t listOffset = 0;       // OFFSET as last read: the money list's scroll in pixels
    int32_t tickerHeld = 0;       // 1 holds the three ticker lines at their start
    int32_t loadedPending = 0;    // 1 after a saved tournament past its final was loaded
    int32_t lastCall = 0;         // the last argument of the season screen's Call other than 6 (0 or 1)
    int32_t shownEntrant = 0;     // entrant whose result is shown; 31 the human player
    int32_t countdown = 0;        // frames left before the next step
    int32_t tournamentNumber = 0; // 1..10 during a season, 11 when all ten are played
    int32_t setupState = 0;       // 1 the next tournament must be set up, 2 set up
    int32_t seasonOver = 0;       // 1 once the tenth tournament is over
    int32_t globePending = 0;     // 1 when the globe must be aimed at the next country
    int32_t continueState = 0;    // 0 none, 1 waiting for CONTINUE, 2 continued
    int32_t tournamentDone = 0;   // 1 once the current tournament's final is decided
    int32_t prizeMoney = 0;       // the prize fund of the current court, in dollars
    int32_t coinRunning = 0;      // 1 while the coin toss turns
    int32_t coinHalfTurns = 0;    // half turns left in the coin toss
    int32_t coinSide = 0;         // 0 or 1: the side the coin shows, which decides who serves
    float coinAngle = 0.0f;       // degrees
    float blinkStep = 2.0f;       // 2 while a computer match is announced, 8 while the human's is
    float blinkAlpha = 255.0f;    // 128..255: the current match's bar
    float blinkDelta = 0.0f;      // its change per frame
    uint8_t bracketNamesVisible = 0;
    int32_t cycleStep = 4; // colour cycle of the highlighted captions
    int32_t cycleR = 21;
    int32_t cycleG = 60;
    int32_t cycleB = 128;
    int32_t tickerX = 0; // the cursor sweeping the three ticker lines, 0..250 each
    int32_t tickerLine = 0;
    int32_t scrollX = 0; // the bracket view's scroll, draw units
    int32_t scrollY = 34;
    int32_t matchInRound = 0; // 1-based number of the current match within its round
    // The round of the current tournament match, as the pause panel shows it.
    char roundCaption[SEASON_ROUND_CAPTION_SIZE] = {};
    float globeX = 0.0f; // the globe's resting angles, kept across a match
    float globeY = 0.0f;
};

SeasonScreenState& GetSeasonScreenState();

// Starts a season: the season's texts looked up, entrants 0..31 from the
// roster with their names and ranks, every entrant's money and the bracket's
// winner flags cleared, tournament 0 drawn with its bracket names,
// tournament number 1, no result pending, the countdown 0 and the menu
// return code -1.
void InitSeason();
// After the human player's tournament match: the winner's entrant number
// (31 for the human) becomes shownEntrant; true when the winner is on side B
// of the current match.
bool GetTournamentMatchWinner();
