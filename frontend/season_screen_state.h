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
    int32_t lastCall = 0;         // the last argument of the season screen's Call other than 6 (0 or 1)
    int32_t shownEntrant = 0;     // entrant whose result is shown; 31 the human player
    int32_t countdown = 0;        // frames left before the next step
    int32_t tournamentNumber = 0; // 1..10 during a season, 11 when all ten are played
    int32_t setupState = 0;       // 1 the next tournament must be set up, 2 set up
    int32_t globePending = 0;     // 1 when the globe must be aimed at the next country
    int32_t tournamentDone = 0;   // 1 once the current tournament's final is decided
    int32_t loadedPending = 0;    // 1 after a saved tournament past its final was loaded
    int32_t prizeMoney = 0;       // the prize fund of the current court, in dollars
    // The page in which the season displays find their objects; null while
    // none (or once that page went).
    CMenuContainer* ownerPage = nullptr;
    // The round of the current tournament match, as the pause panel shows it.
    char roundCaption[SEASON_ROUND_CAPTION_SIZE] = {};
};

SeasonScreenState& GetSeasonScreenState();

// Starts a season: entrants 0..31 from the roster with their names and
// ranks, every entrant's money and the bracket's winner flags cleared,
// tournament 0 drawn with its bracket names, tournament number 1, no result
// pending, the countdown 0 and the menu return code -1.
void InitSeason();
// After the human player's tournament match: the winner's entrant number
// (31 for the human) becomes shownEntrant; true when the winner is on side B
// of the current match.
bool GetTournamentMatchWinner();
