// The displays of the tournament season page: the court's facts, the draw,
// the two players of a match, the coin toss's versus card, the tournament's
// winner and the season's money list. Each finds its objects by name in the
// season state's owner page (case-blind) and skips an object the page lacks;
// entrant ids, rounds, matches and court rows outside their tables are
// skipped or hidden, never read. Main thread only.
#pragma once

#include <cstdint>

class CMenuObject;

// Places of the money list and its rows.
inline constexpr int32_t SEASON_MONEY_ROWS = 9;

// Looks the season's texts up once into a table (the surface captions, the
// fourteen countries, the day and month names), each cut to 63 bytes.
void LookupSeasonTexts();
// A text of that table: the country of court row 0..13 ("" outside), the
// caption of a surface code (any code has one).
const char* SeasonCountryText(int32_t court);
const char* SeasonSurfaceText(uint32_t surface);

// The season state's owner page becomes the page that holds `owner`; the
// bracket view's scroll goes back to (0, 34) and the trophy flag is cleared.
void BindSeasonObjects(CMenuObject* owner);
// One frame of a highlight colour cycle: r, g and b change by *step; once
// b reaches 235 the cycle turns down from (127, 166, 234), once it falls
// below 128 it turns up from (21, 60, 128).
void StepColourCycle(int32_t* step, int32_t* r, int32_t* g, int32_t* b);
// The season page's object of that name; null without a page or object.
CMenuObject* SeasonObject(const char* name);

// The facts of the court COURTID: its picture and frame, seats, country,
// city and surface, and the prize fund into the season state. A COURTID
// outside the court table hides them.
void ShowCourtInfo(bool visible);
// The draw: bars and names of the current tournament, the view scrolled
// toward the current match.
void DrawBracket(bool visible);
// The two players' panel (heads, names, speeds, specialties).
void ShowMatchPlayers(int32_t a, int32_t b, bool visible);
// The versus card; visible starts the coin toss.
void ShowVersus(int32_t a, int32_t b, bool visible);
// The tournament's winner (the season state's shownEntrant) with the cup.
void ShowWinner(bool visible);
// The money list at (x, y), scrolled by OFFSET pixels and MOFFSET places.
void ShowMoneyList(int32_t x, int32_t y, int32_t offset, bool visible);

// The object's text becomes the first specialty of the mask in the order
// serve and volley (128), all-rounder (1), baseliner (2), serve (4), volley
// (8), forehand (16), backhand (32), doubles (64), or " " for an empty mask;
// returns the mask without that specialty. A null object only takes the
// specialty away.
uint32_t SetSpecialtyCaption(CMenuObject* object, uint32_t mask);
