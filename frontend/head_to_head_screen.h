// Screen 14, the head-to-head card of a match's players: for each of the
// two (singles) or four (doubles) chosen roster players a head picture, the
// speed value and the first two specialties, refreshed every frame from the
// application's selected players.
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"

class CHeadToHeadScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    // Fills the heads; the page becomes the season displays' page.
    void Update() override;
};

// Roster entry p's cell in its head picture "HEADS<p / 4 + 1>": each picture
// is a 128 x 128 sheet of four 64 x 64 heads.
struct CHeadCell
{
    int32_t m_Image; // the number after "HEADS"
    int32_t m_U;
    int32_t m_V;
};
CHeadCell GetHeadCell(int32_t entry);
