// The smaller hard-coded screens: the credits roll (screen 12), the season
// calendar (screen 7) and the quick match's line-up (screen 16).
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"

// Rows of the credits roll on screen at once, and the bytes each row keeps
// of its line (terminator included).
inline constexpr int32_t CREDITS_ROWS = 25;
inline constexpr int32_t CREDITS_ROW_SIZE = 80;
// Virtual units from one row to the next.
inline constexpr float CREDITS_ROW_HEIGHT = 22.0f;

// The credits, rolling up the screen for as long as the page is shown; any
// button goes back to "MainMenu". The roll's position is module-wide: it
// keeps its scroll across pages, and activation restarts it at line 0.
class CCreditsScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;
    void OnActivate() override;
    void Render() override;
    void OnSelect() override;
    void OnCircle() override;
    void OnSquare() override;
    void OnSpareEvent() override;
};

// The alpha 0..255 of a credits row at y virtual units: fading in over the
// top 128 units and out below 350.
int32_t CreditsRowAlpha(float y);
// The roll's first line shown and its scroll 0..22 (units).
int32_t GetCreditsFirstLine();
float GetCreditsScroll();

// Kinds of a calendar week.
inline constexpr uint8_t CALENDAR_NOTHING = 0;
inline constexpr uint8_t CALENDAR_EXHIBITION = 2;
inline constexpr uint8_t CALENDAR_TOURNAMENT = 3;
inline constexpr int32_t CALENDAR_ROWS = 10;
inline constexpr int32_t CALENDAR_WEEKS = 4;

// The season calendar: Call(0) starts a new season and draws a calendar of
// ten rows of four weeks (one tournament week a row, an exhibition week in
// four rows), shown by the objects "CALENDER0".."CALENDER9" through their
// corner colours; every Call shows the star player on "VANTOR".
class CCalendarScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;
    void Call(int32_t n) override;
};

// The kind of week 0..3 of calendar row 0..9; nothing outside.
uint8_t GetCalendarWeek(int32_t row, int32_t week);

// The quick match: on activation the line-up of pads 0 and 1 and computer
// players from INUMPLAYERS, IMATCHTYPE and IPLAYTYPE.
class CQuickMatchScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;
    void OnActivate() override;
};
