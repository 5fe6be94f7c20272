// A season set up for tournament tests: a roster of 32 entrants in the
// application ("Entrant 0" .. "Entrant 31", ranks 1..32, equal ratings unless
// a test changes them), the string defines the tournament reads, the script
// variables it and the settings write, a prize fund of 100000 and a fixed
// random seed. The rules' settings go back to their defaults afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/rt.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "frontend/menu_node.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "match/tournament.h"
#include "tests/frontend/frontend_fixture.h"

class CTournamentTest : public CFrontendScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadText("INT COURTID\nINT CONTINUE\nSET CONTINUE, 1\nINT MENUON\nSET MENUON, 1\n"
                             "INT INITTOURN\nSET INITTOURN, 1\nINT SETUPTOURNAMENT\nSET SETUPTOURNAMENT, 1\n"
                             "INT SETSPERMATCH\nINT GAMESPERSET\nINT AUDIOMODE\nINT SFXVOLUME\n"
                             "INT MUSICVOLUME\nINT SPEECHVOLUME\nINT CROWDVOLUME\nINT COMMENTARYVOLUME\n"
                             "INT GAMESPEED\nINT TIEBREAK\nINT DIFFICULTYLEVEL\nINT AIDIFFICULTYLEVEL\n"
                             "INT WIDESCREEN\nINT SCREENX\nINT SCREENY\nINT GAMMA\nINT AUTOREPLAY\n"));
        const char* defines[][2] = {
            {"CDECIDE", "To be decided"},   {"CROUND0", "First round "}, {"CROUND1", "Second round "},
            {"CQUARTER", "Quarter-final "}, {"CSEMI", "Semi-final "},    {"CFINAL", "Final"},
        };
        for (const auto& [name, text] : defines)
            AddStringDefine(name)->SetValue(text);
        for (int i = 1; i <= TOURNAMENT_COUNT; ++i)
            AddStringDefine(("DCCOUNTRY" + std::to_string(i)).c_str())
                ->SetValue(("Country " + std::to_string(i)).c_str());

        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_PlayerRecords = new CPlayerProfile[TOURNAMENT_ENTRANTS];
        m_App->m_NumPlayerRecords = TOURNAMENT_ENTRANTS;
        for (int i = 0; i < TOURNAMENT_ENTRANTS; ++i)
        {
            CPlayerProfile& record = Record(i);
            rt::FormatBounded(record.m_Name, sizeof record.m_Name, "Entrant %d", i);
            record.m_Rank = i + 1;
            record.m_Stamina = 1.0f;
        }
        gc_GameState.SetSetsPerMatch(3, false);
        gc_GameState.SetGamesPerSet(6, false);
        gc_GameState.SetGameMode(0);
        rt::SeedRand(7);
        InitSeason();
        GetSeasonScreenState().prizeMoney = 100000;
    }

    void TearDown() override
    {
        delete[] m_App->m_PlayerRecords;
        m_App->m_PlayerRecords = nullptr;
        m_App->m_NumPlayerRecords = 0;
        DeleteTennisApp();
        GetSeasonScreenState() = SeasonScreenState{};
        gc_GameState.SetSetsPerMatch(5, false);
        gc_GameState.SetGamesPerSet(6, false);
        gc_GameState.SetGameMode(0);
        CFrontendScriptTest::TearDown();
    }

    CPlayerProfile& Record(int i) { return m_App->m_PlayerRecords[i]; }
    static CTournamentState& State() { return CTournament::GetState(); }
    static CTournamentMatch& Match(int m) { return State().m_Matches[State().m_Tournament][m]; }

    // Books the current match for side `side` and moves on.
    static void Decide(int side)
    {
        CTournament::SetWinnerSide(side);
        CTournament::CalculatePrizeMoney();
        CTournament::NextMatch();
    }

    CTennisApp* m_App = nullptr;
};
