// Screen 19, the pause information of the pause page. Its information view
// (Call 0) shows the court's flag, a title line (court, arcade round or
// tournament round), the difficulty and a score panel of the match drawn by
// the object itself; its pad check (Call 1) lists the human players with
// their pads and blinks a press-start prompt for the first whose pad is
// missing, until the pad is back.
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"

class CPlayer;

// Set by the application when it opens the pause page after a pad problem;
// the next frame of the pause information runs its pad check and clears it.
extern uint8_t pauseInfoRefresh;

class CPauseInfoScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    // 0: the information view; any other: the pad check.
    void Call(int32_t n) override;
    // The pad check asked for by the application, and the blinking prompt.
    void Update() override;
    // The score panel, in the information view.
    void Render() override;

    int16_t missingPlayer = -1; // the listed human player 0..3 whose pad is missing; -1 none
    int16_t missingPad = -1;    // that player's controller
    CPlayer* missingPlayerObject = nullptr;

private:
    void ShowInformation();
    void CheckPads();
};
