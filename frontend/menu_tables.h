// Fixed tables of the front end's court, globe and season screens: the court
// rows, the globe's country items with their angles and close-ups, the corners
// of the court picture and its panel, the court and tournament to globe item
// maps, the court pictures, the bracket layout and the surface captions.
#pragma once

#include <cstdint>

// One court row. Row number = COURTID; a season plays tournament n on row n - 1.
// Texts are 8-bit Windows-1252 bytes ("D\xFCsseldorf").
struct MenuCourt
{
    const char* countryDefine; // string define naming the country
    const char* city;
    uint32_t seats;
    uint16_t surface;     // surface code: 1, 2, 4 or 8 (16 the practice hall)
    uint16_t rosterIndex; // roster index of the country's first player
    const char* unusedText0;
    const char* unusedText1;
    const char* courtName; // COURTNAME, the arena's folder name
    uint32_t prizeMoney;   // dollars
};

inline constexpr int32_t MENU_NUM_COURTS = 15;
inline constexpr MenuCourt MENU_COURTS[MENU_NUM_COURTS] = {
    {"DCCOUNTRY1", "Melbourne", 16000, 4, 0, "", "face1", "AUSIE", 770000},
    {"DCCOUNTRY2", "Antwerp", 13000, 1, 4, "", "face1", "BELGIUM", 380000},
    {"DCCOUNTRY3", "Vancouver", 9500, 2, 12, "", "face1", "CANADA", 350000},
    {"DCCOUNTRY4", "Cape Town", 5500, 1, 16, "", "face1", "AFRICA", 170000},
    {"DCCOUNTRY5", "Paris", 15000, 2, 20, "", "face1", "FRANCE", 680000},
    {"DCCOUNTRY6",
     "D\xFC"
     "sseldorf",
     12500, 1, 24, "", "face1", "GERMANY", 400000},
    {"DCCOUNTRY7", "Naples", 10500, 2, 28, "", "face1", "ITALY", 260000},
    {"DCCOUNTRY8", "St Petersburg", 14500, 8, 40, "", "face1", "RUSSIA", 550000},
    {"DCCOUNTRY9", "Seville", 14000, 8, 44, "", "face1", "SPAIN", 480000},
    {"DCCOUNTRY10", "Stockholm", 10000, 4, 48, "", "face1", "SWEDEN", 440000},
    {"DCCOUNTRY11", "London", 13500, 1, 56, "", "face1", "ENGLAND", 750000},
    {"DCCOUNTRY12", "New York", 22500, 4, 60, "", "face1", "USA", 800000},
    {"DCCOUNTRY13", "Cairo", 11000, 4, 56, "", "face1", "EGYPT", 300000},
    {"DCCOUNTRY14", "Nassau", 6000, 2, 60, "", "face1", "BAHAMAS", 140000},
    {"DCCOUNTRY15", "", 0, 16, 60, "", "face1", "GYM", 0},
};

// One country of the globe: item n is the n-th choice of COUNTRYSELECT and the
// object COUNTRYn+1. Angles in degrees about the globe model's x and y axes;
// zoom is the camera's field of view (0.4 the whole globe); marker on the
// 640 x 448 virtual screen; stadium x and y in model units; corners 1..4.
struct MenuGlobeItem
{
    float restX, restY;
    float closeX, closeY, closeZoom;
    float markerX, markerY;
    float stadiumX, stadiumY;
    int32_t pictureCorner, infoCorner;
};

inline constexpr int32_t MENU_NUM_GLOBE_ITEMS = 16;
inline constexpr MenuGlobeItem MENU_GLOBE_ITEMS[MENU_NUM_GLOBE_ITEMS] = {
    {-38.4f, 484.597f, -39.27f, 481.38f, 0.04f, 172, 87.5f, 0.07f, -0.09f, 2, 4},
    {50.1f, 265.2f, 51.09f, 266.78f, 0.018f, 444, 164.5f, 0, -0.07f, 1, 3},
    {-21.8f, 312.997f, -19.68f, 315.58f, 0.04f, 468, 147, 0.01f, -0.1f, 3, 1},
    {48.39f, 389.767f, 53.07f, 385.85f, 0.04f, 140, 304.5f, 0.14f, -0.07f, 4, 2},
    {-30, 250.197f, -2.39f, 346.17f, 0.03f, 124, 178.5f, -0.14f, -0.06f, 2, 4},
    {48, 268.8f, 48.59f, 268.68f, 0.012f, 472, 133, 0.13f, -0.09f, 1, 3},
    {50.4f, 259.598f, 50.89f, 263.97f, 0.022f, 416, 157.5f, 0.02f, -0.01f, 1, 3},
    {40.99f, 256.197f, 42.66f, 258.67f, 0.034f, 448, 311.5f, 0.22f, -0.09f, 3, 1},
    {24.99f, 240.197f, 32.06f, 278.97f, 0.032f, 432, 182, -0.1f, -0.08f, 1, 3},
    {53, 262.197f, 51.49f, 262.08f, 0.018f, 136, 87.5f, -0.03f, -0.2f, 2, 4},
    {54.39f, 238.397f, 58.48f, 241.98f, 0.03f, 400, 143.5f, -0.06f, 0.05f, 1, 3},
    {37.59f, 275.798f, 39.17f, 277.78f, 0.024f, 424, 346.5f, -0.02f, -0.08f, 3, 1},
    {57.2f, 255.797f, 56.29f, 253.58f, 0.01f, 220, 171.5f, 0.04f, -0.05f, 2, 4},
    {27.8f, 349.697f, 46.89f, 258.69f, 0.026f, 176, 189, 0.29f, 0.02f, 2, 4},
    {56.899f, 262.699f, 53.88f, 275.59f, 0.04f, 492, 283.5f, 0.23f, -0.14f, 3, 1},
    {38.39f, 345.799f, 39.18f, 343.07f, 0.032f, 164, 112, -0.15f, -0.03f, 2, 4},
};

// Where the court picture and its text panel stand, by corner 1..4 (index
// corner - 1), on the 640 x 448 virtual screen.
struct MenuCorner
{
    float x, y;
};
inline constexpr MenuCorner MENU_PICTURE_CORNERS[4] = {{30, 70}, {334, 70}, {30, 224}, {334, 224}};
inline constexpr MenuCorner MENU_INFO_CORNERS[4] = {{30, 70}, {334, 70}, {30, 276.5f}, {334, 276.5f}};

// The globe item showing court row c (COURTID 0..13; the practice hall, row
// 14, has no item).
inline constexpr int32_t MENU_NUM_GLOBE_COURTS = 14;
inline constexpr int32_t MENU_COURT_GLOBE_ITEM[MENU_NUM_GLOBE_COURTS] = {0,  1,  3,  4,  5,  6, 7,
                                                                         10, 11, 12, 14, 15, 8, 13};

// The court row chosen by globe item n on the country globe, -1 for an item
// without a court. This is the inverse of MENU_COURT_GLOBE_ITEM, not the item
// number itself: the items' rest angles, the globe texture, the court globe and
// the season all place each court at its item by that map (item 3 sits at
// Vancouver's latitude), and one texture cannot serve two readings. Reading the
// item as the row would send the player who picks Canada to Cape Town and read
// past the court table at item 15. Items 2 and 9 have no court, and the
// practice hall (row 14) has no item; item 14 is London. Nothing saved depends
// on this map.
inline constexpr int32_t MENU_GLOBE_ITEM_COURT[MENU_NUM_GLOBE_ITEMS] = {0,  1,  -1, 2, 3, 4,  5,  6,
                                                                        12, -1, 7,  8, 9, 13, 10, 11};

constexpr bool GlobeMapsAreInverse()
{
    for (int32_t court = 0; court < MENU_NUM_GLOBE_COURTS; ++court)
        if (MENU_GLOBE_ITEM_COURT[MENU_COURT_GLOBE_ITEM[court]] != court)
            return false;
    int32_t paired = 0;
    for (int32_t item = 0; item < MENU_NUM_GLOBE_ITEMS; ++item)
        if (MENU_GLOBE_ITEM_COURT[item] >= 0)
            ++paired;
    return paired == MENU_NUM_GLOBE_COURTS;
}
static_assert(GlobeMapsAreInverse());

// Court row by globe item, -1 for an item outside 0..15 or without a court.
constexpr int32_t GlobeItemCourt(int32_t item)
{
    return item >= 0 && item < MENU_NUM_GLOBE_ITEMS ? MENU_GLOBE_ITEM_COURT[item] : -1;
}
// Globe item by court row, -1 for a row outside 0..13.
constexpr int32_t CourtGlobeItem(int32_t court)
{
    return court >= 0 && court < MENU_NUM_GLOBE_COURTS ? MENU_COURT_GLOBE_ITEM[court] : -1;
}

// The globe item of season tournament n (index n - 1, n = 1..10): the item of
// the court the tournament is played on.
inline constexpr int32_t MENU_NUM_TOURNAMENTS = 10;
inline constexpr int32_t MENU_TOURNAMENT_GLOBE_ITEM[MENU_NUM_TOURNAMENTS] = {0, 1, 3, 4, 5, 6, 7, 10, 11, 12};

constexpr bool TournamentItemsFollowCourts()
{
    for (int32_t n = 0; n < MENU_NUM_TOURNAMENTS; ++n)
        if (MENU_TOURNAMENT_GLOBE_ITEM[n] != MENU_COURT_GLOBE_ITEM[n])
            return false;
    return true;
}
static_assert(TournamentItemsFollowCourts());

// Court picture index of court row c (0..13; the practice hall has none).
inline constexpr int32_t MENU_NUM_COURT_PICTURES = 14;
inline constexpr int32_t MENU_COURT_PICTURE[MENU_NUM_COURT_PICTURES] = {0,  8,  4, 11, 5, 10, 6,
                                                                        12, 13, 1, 9,  2, 3,  7};

// Picture p is a 128 x 128 cell of one of four 256 x 256 images.
struct MenuPictureCell
{
    const char* image;
    int32_t x, y, w, h;
};
constexpr MenuPictureCell CourtPictureCell(int32_t picture)
{
    const char* image = picture < 4 ? "hard" : picture < 8 ? "clay" : picture < 12 ? "grass" : "indoor";
    return {image, (picture & 1) * 128, (picture & 3) > 1 ? 128 : 0, 128, 128};
}
// Picture index of court row c, -1 outside 0..13.
constexpr int32_t CourtPicture(int32_t court)
{
    return court >= 0 && court < MENU_NUM_COURT_PICTURES ? MENU_COURT_PICTURE[court] : -1;
}

// Match slot positions of the season bracket, in draw units: matches 0..15 the
// first round, 16..23 the second, 24..27 the quarter-finals, 28 and 29 the
// semi-finals, 30 the final.
struct MenuBracketSlot
{
    int32_t x, y;
};
inline constexpr int32_t MENU_NUM_BRACKET_SLOTS = 31;
constexpr MenuBracketSlot BracketSlot(int32_t match)
{
    if (match < 16)
        return {15, 48 * match};
    if (match < 24)
        return {205, 23 + 96 * (match - 16)};
    if (match < 28)
        return {395, 71 + 192 * (match - 24)};
    if (match < 30)
        return {584, match == 28 ? 167 : 551};
    return {775, 359};
}
// The round of bracket match m: 0 first round .. 4 the final.
constexpr int32_t BracketRound(int32_t match)
{
    return match < 16 ? 0 : match < 24 ? 1 : match < 28 ? 2 : match < 30 ? 3 : 4;
}

// The string define captioning surface code `surface`.
constexpr const char* SurfaceCaption(uint32_t surface)
{
    switch (surface)
    {
    case 2:
        return "CSURFACE1";
    case 4:
        return "CSURFACE2";
    case 8:
        return "CSURFACE3";
    default:
        return "CSURFACE0";
    }
}
