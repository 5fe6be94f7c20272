// Screen 8, the tournament season page: every frame the globe flies to the
// next tournament's country, the draw is shown, each match is announced,
// computer matches are decided on the spot and the human's match waits for
// the coin toss and PLAY before it is handed to the game; after the final
// the winner is shown, after the tenth tournament the season's money list.
// The application's menu return code carries the step across frames and
// across the match (see CMenuServices::GetMenuReturnCode).
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"
#include "frontend/globe_screen.h"

class CSeasonScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    // The whole screen, one menu frame.
    void Update() override;
    // 6 books the human's match (the tournament's result step); another n,
    // unless a loaded save is pending, becomes lastCall, and 1 after the
    // human won lets the commentator speak of it.
    void Call(int32_t n) override;

    const GlobeState& GetGlobe() const { return m_Globe; }

private:
    enum class FrameEnd
    {
        GoOn,     // the next step of the frame runs
        Decorate, // the frame ends with the decoration
        Plain,    // the frame ends as it is
    };

    FrameEnd MayQuit();
    FrameEnd EnterPage();
    FrameEnd AwaitContinue();
    FrameEnd MoneyList();
    FrameEnd SeasonOver();
    void SetUpTournament();
    void AimGlobe();
    FrameEnd FlyGlobe();
    void OpenTournament();
    // The globe back at its rest angles of the tournament (kept across the
    // match), with nothing left to fly.
    void RestGlobe();
    void ShowResult();
    void CountDown();
    void AnnounceMatch();
    void AwaitPlay();
    void HandOver();
    void TossCoin();
    void Decorate();
    void DecorateTicker();
    void DecorateCaptions();
    void BlinkCurrentBar();

    // LINE1 (the country in capitals) and LINE2 (the prize fund).
    void ShowTickerLines();
    void Set(const char* variable, int32_t value);
    int32_t Get(const char* variable);

    GlobeState m_Globe;
};

// Screen 17: starts a season (Call 0) and restores the match rules in force
// before it when the tour is left (Call 1).
class CSeasonStartScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;
    void Call(int32_t n) override;
};

// A computer-only match: both sides carry the computer flag.
bool IsComputerMatch(uint8_t sideA, uint8_t sideB);
