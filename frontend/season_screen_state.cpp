/*
 * Keeps the one record the season screens share and sets it at two moments: InitSeason puts the
 * roster, money, bracket and counters at their starting values, and GetTournamentMatchWinner turns
 * the result of the human's match into a bracket side.
 */
#include "frontend/season_screen_state.h"

#include <cstring>

#include "platform/rt/rt.h"
#include "assets/player_profile.h"
#include "frontend/menu_services.h"
#include "frontend/season_displays.h"
#include "match/game_state.h"
#include "match/tournament.h"

namespace
{
SeasonScreenState g_SeasonScreen;
} // namespace

SeasonScreenState& GetSeasonScreenState()
{
    return g_SeasonScreen;
}

void InitSeason()
{
    LookupSeasonTexts();
    CTournamentState& state = CTournament::GetState();
    for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
    {
        const CPlayerProfile& record = CTournament::GetEntrantRecord(i);
        CTournamentEntrant& entrant = CTournament::GetEntrant(i);
        rt::CopyBounded(entrant.m_Name, sizeof entrant.m_Name, record.m_Name);
        entrant.m_Rank = static_cast<uint16_t>(record.m_Rank);
        state.m_SeasonMoney[i] = 0;
        state.m_PrizeMoney[i] = 0;
    }
    memset(state.m_WinnerFlags, 0, sizeof state.m_WinnerFlags);
    InitTournament(0, false);
    CTournament::UpdateBracketNames();
    g_SeasonScreen.tournamentNumber = 1;
    CTournament::SetResultPending(0);
    g_SeasonScreen.countdown = 0;
    GetMenuServices().SetMenuReturnCode(-1);
}

bool GetTournamentMatchWinner()
{
    const CTournamentMatch& match = CTournament::GetCurrentMatchRecord();
    // The side bytes carry flags beside the entrant number, so they are masked before the
    // comparison.
    const int32_t entrantA = match.m_SideA & TOURNAMENT_ENTRANT_BITS;
    const int32_t entrantB = match.m_SideB & TOURNAMENT_ENTRANT_BITS;
    const bool humanIsA = entrantA == TOURNAMENT_HUMAN;
    // Team 0 is the human's team whichever bracket side he is on. A human on side A who wins gives
    // false; on side B, true.
    if (gc_GameState.GetWinningTeam() == 0)
    {
        g_SeasonScreen.shownEntrant = TOURNAMENT_HUMAN;
        return !humanIsA;
    }
    g_SeasonScreen.shownEntrant = humanIsA ? entrantB : entrantA;
    return humanIsA;
}
