// The arenas of the match courts, by the folder names under "ARENAS": the
// menus' court table, the demonstration's order and the data tools share it.
#pragma once

#include <cstdint>

// The demonstration's courts, in the order the court-load count picks them.
inline constexpr int32_t APP_NUM_COURTS = 14;
inline constexpr const char* APP_COURT_NAMES[APP_NUM_COURTS] = {
    "AUSIE",  "BELGIUM", "CANADA", "AFRICA",  "FRANCE", "GERMANY", "ITALY",
    "RUSSIA", "SPAIN",   "SWEDEN", "ENGLAND", "USA",    "EGYPT",   "BAHAMAS",
};
