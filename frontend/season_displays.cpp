/*
 * Fills the season page's objects from the tournament state, the menu tables and the player
 * records. Lookups go through SeasonObject, which searches the owner page held in the season
 * state, so that page has to be set before a display can show anything. The small helpers accept a
 * null object and do nothing, which lets callers chain a lookup and a change without a test.
 * LookupSeasonTexts has to run before the country and surface texts are read, since their table
 * starts out empty. ShowVersus builds on ShowMatchPlayers and leaves the coin's start values in
 * the season state for the page's frame code.
 */
#include "frontend/season_displays.h"

#include <cstdarg>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "frontend/head_to_head_screen.h"
#include "frontend/menu_character.h"
#include "frontend/menu_container.h"
#include "frontend/menu_node.h"
#include "frontend/menu_object.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/menu_tables.h"
#include "frontend/season_screen_state.h"
#include "match/tournament.h"

namespace
{

constexpr size_t kSeasonTextSize = 64;

// One bit of a player's strength mask and the define that captions it.
struct CSpecialty
{
    uint32_t m_Bit;
    const char* m_Define;
};
// The order is the captions' priority and not the order of the bits: SetSpecialtyCaption takes the
// first entry whose bit is set, so 0x80 comes before 0x1.
constexpr CSpecialty kSpecialties[] = {
    {0x80, "CSERVEVOLLEY"}, {0x1, "CALLROUNDER"}, {0x2, "CBASELINER"}, {0x4, "CSERVE"},
    {0x8, "CVOLLEY"},       {0x10, "CFOREHAND"},  {0x20, "CBACKHAND"}, {0x40, "CDOUBLES"},
};

// The defines of the season's text table, in its order.
constexpr const char* kSeasonDefines[] = {
    "CSURFACE0",   "CSURFACE1",   "CSURFACE2",   "CSURFACE3",  "CSURFACE4",  "CSURFACE20",  "CSURFACE21",
    "CSURFACE22",  "CSURFACE23",  "CSURFACE24",  "DCCOUNTRY1", "DCCOUNTRY2", "DCCOUNTRY3",  "DCCOUNTRY4",
    "DCCOUNTRY5",  "DCCOUNTRY6",  "DCCOUNTRY7",  "DCCOUNTRY8", "DCCOUNTRY9", "DCCOUNTRY10", "DCCOUNTRY11",
    "DCCOUNTRY12", "DCCOUNTRY13", "DCCOUNTRY14", "CDAYS0",     "CDAYS1",     "CDAYS2",      "CDAYS3",
    "CDAYS4",      "CDAYS5",      "CDAYS6",      "CMONTH0",    "CMONTH1",    "CMONTH2",     "CMONTH3",
    "CMONTH4",     "CMONTH5",     "CMONTH6",     "CMONTH7",    "CMONTH8",    "CMONTH9",     "CMONTH10",
    "CMONTH11",
};
constexpr int32_t kSeasonTextCount = static_cast<int32_t>(std::size(kSeasonDefines));
// The index of DCCOUNTRY1 in kSeasonDefines: ten surface defines stand before it, so court row 0
// reads text 10 and row 13 reads text 23. A define inserted ahead of the countries has to move
// this number too.
constexpr int32_t kFirstCountryText = 10;
constexpr int32_t kCountryTexts = 14;

// The bracket's names "R<round>_<i>": the first match of the round, the
// count of names, and the x and first y of the rounds after the first with
// the step from one pair to the next (a pair's names stand 15 apart).
struct CBracketNames
{
    int32_t m_FirstMatch;
    int32_t m_Count;
    int32_t m_X;
    int32_t m_Y;
    int32_t m_PairGap;
};
// Indexed by round. Each count is twice the round's matches, two names to a match: 16 names from
// match 16 cover matches 16 to 23. The first row has no positions because DrawBracket places those
// names by their bars, and the last has a single pair and so needs no gap.
constexpr CBracketNames kBracketNames[] = {
    {0, 32, 0, 0, 0},       {16, 16, 224, 35, 81}, {24, 8, 415, 83, 177},
    {28, 4, 605, 180, 367}, {30, 2, 790, 370, 0},
};

// What the displays keep between calls, in one instance for the whole page.
struct CSeasonDisplays
{
    char m_Texts[kSeasonTextCount][kSeasonTextSize] = {};
    // The money list's own colour cycle.
    int32_t m_CycleStep = 4;
    // The same values StepColourCycle starts its upward half from. The money list has its own set,
    // so that stepping it does not disturb the cycle in the season state.
    int32_t m_CycleR = 21;
    int32_t m_CycleG = 60;
    int32_t m_CycleB = 128;
};

CSeasonDisplays g_Displays;

// A missing define and a define without a value both read as "", so the result can go straight
// into a %s or a copy.
const char* DefineValue(const char* name)
{
    const CMenuStringDefine* define = FindStringDefine(name);
    const char* value = define ? define->GetValue() : nullptr;
    return value ? value : "";
}

// Builds an indexed object name such as "R2_5" and looks it up on the owner page. The attribute
// has the compiler check the arguments against the format.
__attribute__((format(printf, 1, 2))) CMenuObject* FindFormatted(const char* format, ...)
{
    char name[MENU_WORD_SIZE];
    va_list args;
    va_start(args, format);
    rt::FormatBoundedV(name, sizeof name, format, args);
    va_end(args);
    return SeasonObject(name);
}

void Show(CMenuObject* object, bool on)
{
    if (object)
        object->SetVisible(on);
}

void Place(CMenuObject* object, float x, float y)
{
    if (object)
        object->SetPosition(x, y, 0.0f);
}

void Colour(CMenuObject* object, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (object)
        object->SetColor(r, g, b, a);
}

void Text(CMenuObject* object, const char* text)
{
    if (object)
        object->SetText(text);
}

bool IsEntrant(int32_t entrant)
{
    return entrant >= 0 && entrant < TOURNAMENT_ENTRANTS;
}

// Clamps before narrowing, because a bare cast would wrap: 300 gives 255 here and not 44.
uint8_t Byte(int32_t value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

void StepColourCycle(int32_t* step, int32_t* r, int32_t* g, int32_t* b)
{
    *r += *step;
    *g += *step;
    *b += *step;
    // Only b decides when to turn; r and g just follow, so the three have to start together. Going
    // up from 128, the 27th call brings b to 236, which becomes 234 with the step at -4; 27 more
    // calls bring it to 126, which becomes 128 again. A full cycle takes 54 calls.
    if (*b >= 235)
    {
        *step = -4;
        *r = 127;
        *g = 166;
        *b = 234;
    }
    else if (*b < 128)
    {
        *step = 4;
        *r = 21;
        *g = 60;
        *b = 128;
    }
}

// The texts are copied, so a define whose value changes later shows up here only after another
// call.
void LookupSeasonTexts()
{
    for (int32_t i = 0; i < kSeasonTextCount; ++i)
        rt::CopyBounded(g_Displays.m_Texts[i], kSeasonTextSize, DefineValue(kSeasonDefines[i]));
}

const char* SeasonCountryText(int32_t court)
{
    return court >= 0 && court < kCountryTexts ? g_Displays.m_Texts[kFirstCountryText + court] : "";
}

// Matches the caption's define against the first four entries, CSURFACE0 to CSURFACE3, and returns
// the copied text at the same index. Any other caption falls back to the text of CSURFACE0.
const char* SeasonSurfaceText(uint32_t surface)
{
    const char* define = SurfaceCaption(surface);
    for (int32_t i = 0; i < 4; ++i)
    {
        if (strcmp(kSeasonDefines[i], define) == 0)
            return g_Displays.m_Texts[i];
    }
    return g_Displays.m_Texts[0];
}

// Nothing is cached: every call searches the page again, so a new owner page counts at once.
CMenuObject* SeasonObject(const char* name)
{
    CMenuContainer* page = GetSeasonScreenState().ownerPage;
    return page ? page->FindChild(name) : nullptr;
}

// A null owner leaves the state without a page, after which SeasonObject returns null for every
// name.
void BindSeasonObjects(CMenuObject* owner)
{
    SeasonScreenState& season = GetSeasonScreenState();
    season.ownerPage = owner ? owner->GetParent() : nullptr;
    season.scrollX = 0;
    season.scrollY = 34;
    if (CMenuScriptHandler* handler = owner ? owner->GetHandler() : nullptr)
        handler->m_TrophyFlag = false;
}

// The blank is written first and stays if no bit matches. Feeding the returned mask into a second
// call gives the next caption: 0x14 shows CSERVE and returns 0x10, which then shows CFOREHAND and
// returns 0. Bits outside the table come back unchanged.
uint32_t SetSpecialtyCaption(CMenuObject* object, uint32_t mask)
{
    Text(object, " ");
    for (const CSpecialty& specialty : kSpecialties)
    {
        if (mask & specialty.m_Bit)
        {
            Text(object, DefineValue(specialty.m_Define));
            return mask & ~specialty.m_Bit;
        }
    }
    return mask;
}

void ShowCourtInfo(bool visible)
{
    SeasonScreenState& season = GetSeasonScreenState();
    int32_t court = -1;
    gc_Frontend.ReadVariableInt("COURTID", &court);
    const int32_t picture = CourtPicture(court);
    const bool known = picture >= 0;
    for (const char* name :
         {"BIGPICFRAME", "BIGPIC", "SeatingTextD", "CountryTextD", "PlaceTextD", "GroundTextD"})
        Show(SeasonObject(name), visible && known);
    // The seat count is part of the SeatingTextD text below, so the separate number stays hidden.
    Show(SeasonObject("SeatingNumD"), false);
    // Leaves before the court table is indexed, with the prize fund as it was. For a known court
    // the texts and the fund are set even when visible is false, so a hiding call still refreshes
    // season.prizeMoney.
    if (!known)
        return;
    const MenuCourt& row = MENU_COURTS[court];
    char text[128];
    rt::FormatBounded(text, sizeof text, "%s %i", DefineValue("SEATING"), static_cast<int32_t>(row.seats));
    Text(SeasonObject("SeatingTextD"), text);
    Text(SeasonObject("CountryTextD"), DefineValue(row.countryDefine));
    Text(SeasonObject("PlaceTextD"), row.city);
    Text(SeasonObject("GroundTextD"), SeasonSurfaceText(row.surface));
    season.prizeMoney = static_cast<int32_t>(row.prizeMoney);
    if (CMenuObject* big = SeasonObject("BIGPIC"))
    {
        const MenuPictureCell cell = CourtPictureCell(picture);
        const char* shown = big->GetImageName();
        // The image is set only when another one is shown; the clip rectangle alone picks the
        // court's cell within it.
        if (!shown || rt::StrICmp(shown, cell.image) != 0)
            big->SetImage(cell.image);
        big->SetClipRect(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                         static_cast<float>(cell.h));
    }
}

void DrawBracket(bool visible)
{
    SeasonScreenState& season = GetSeasonScreenState();
    const CTournamentState& state = CTournament::GetState();
    if (state.m_Tournament >= TOURNAMENT_COUNT)
        return;
    // A match number past the draw is treated as the final, so the view has a bar to move to.
    const int32_t current = state.m_Match < TOURNAMENT_MATCHES ? state.m_Match : TOURNAMENT_FINAL;
    const int32_t round = state.m_Round;
    const MenuBracketSlot at = BracketSlot(current);
    // The distance of the current bar from the point (360, 150). Beyond 8 pixels the scroll closes
    // an eighth of it plus one each call: a dx of 100 moves the view by 13 and leaves 87. This
    // also happens while the draw is hidden.
    const int32_t dx = at.x + season.scrollX - 360;
    const int32_t dy = at.y + season.scrollY - 150;
    if (dx > 8 || dx < -8)
        season.scrollX -= dx > 0 ? dx / 8 + 1 : -(-dx / 8 + 1);
    if (dy > 8 || dy < -8)
        season.scrollY -= dy > 0 ? dy / 8 + 1 : -(-dy / 8 + 1);

    for (int32_t m = 0; m < TOURNAMENT_MATCHES; ++m)
    {
        CMenuObject* bar = FindFormatted("TBar%i", m);
        if (!bar)
            continue;
        const MenuBracketSlot slot = BracketSlot(m);
        Colour(bar, 128, 128, 128, BracketRound(m) == round ? 128 : 64);
        Place(bar, static_cast<float>(slot.x + season.scrollX), static_cast<float>(slot.y + season.scrollY));
        bar->SetVisible(visible);
    }
    for (int32_t r = 0; r <= TOURNAMENT_LAST_ROUND; ++r)
    {
        const CBracketNames& names = kBracketNames[r];
        for (int32_t i = 0; i < names.m_Count; ++i)
        {
            CMenuObject* name = FindFormatted("R%i_%i", r, i);
            if (!name)
                continue;
            // Names come in pairs, one pair to a match. In round 1, i = 5 is side 1 of match 16 +
            // 2 = 18, and its y is 35 + 96 * 2 + 15 = 242 before scrolling.
            const int32_t match = names.m_FirstMatch + i / 2;
            const int32_t side = i & 1;
            int32_t x = 0;
            int32_t y = 0;
            if (r == 0)
            {
                const MenuBracketSlot slot = BracketSlot(match);
                x = slot.x + 15;
                y = slot.y + 15 * side + 10;
            }
            else
            {
                x = names.m_X;
                y = names.m_Y + (15 + names.m_PairGap) * (i / 2) + 15 * side;
            }
            Place(name, static_cast<float>(x + season.scrollX), static_cast<float>(y + season.scrollY));
            name->SetText(state.m_BracketNames[match][side]);
            const uint8_t alpha = r == round ? 255 : 64;
            // A side flagged as winner is green and any other white; names outside the current
            // round are dimmed to alpha 64.
            if (state.m_WinnerFlags[match][side])
                Colour(name, 0, 255, 0, alpha);
            else
                Colour(name, 255, 255, 255, alpha);
            name->SetVisible(visible);
        }
    }
}

// The entrants are read only when visible is true, so callers that hide the panel pass 0, 0.
void ShowMatchPlayers(int32_t a, int32_t b, bool visible)
{
    for (const char* name : {"AIINFO", "AIHEAD0", "AIPLAYER0NAME", "AISSPEED0", "AISPEED0", "AISTRENGTHTEXT0",
                             "AISTRENGTH0", "AISTRENGTH00", "AIHEAD1", "AIPLAYER1NAME", "AISSPEED1",
                             "AISPEED1", "AISTRENGTHTEXT1", "AISTRENGTH1", "AISTRENGTH11"})
        Show(SeasonObject(name), visible);
    if (!visible)
        return;
    const int32_t entrants[2] = {a, b};
    for (int32_t n = 0; n < 2; ++n)
    {
        const int32_t entrant = entrants[n];
        const CPlayerProfile* record =
            IsEntrant(entrant) ? GetMenuServices().FindPlayerRecord(entrant) : nullptr;
        if (!record)
            continue;
        if (CMenuObject* head = FindFormatted("AIHEAD%i", n))
        {
            const CHeadCell cell = GetHeadCell(entrant);
            char image[16];
            rt::FormatBounded(image, sizeof image, "HEADS%i", cell.m_Image);
            const char* shown = head->GetImageName();
            if (!shown || rt::StrICmp(shown, image) != 0)
                head->SetImage(image);
            head->SetClipRect(static_cast<float>(cell.m_U), static_cast<float>(cell.m_V), 64.0f, 64.0f);
        }
        Text(FindFormatted("AIPLAYER%iNAME", n), record->m_ShortName);
        char speed[16];
        rt::FormatBounded(speed, sizeof speed, "%i", record->m_ServeSpeed);
        Text(FindFormatted("AISPEED%i", n), speed);
        // The first caption takes its specialty out of the mask and the second shows the next one.
        // A strength of 0x81 gives CSERVEVOLLEY and CALLROUNDER; one of 0x2 gives CBASELINER and a
        // blank.
        const uint32_t rest = SetSpecialtyCaption(FindFormatted("AISTRENGTH%i", n), record->m_Strength);
        SetSpecialtyCaption(FindFormatted("AISTRENGTH%i%i", n, n), rest);
    }
}

// The card and the coin are reset on every call, also before they are shown. Hiding leaves the
// players' panel alone, so a caller that wants it gone calls ShowMatchPlayers as well.
void ShowVersus(int32_t a, int32_t b, bool visible)
{
    SeasonScreenState& season = GetSeasonScreenState();
    for (const char* name : {"INFO", "1P", "2P", "COIN", "HUPLAYER0NAME", "HUPLAYER1NAME", "VERSUS"})
        Show(SeasonObject(name), false);
    season.coinAngle = 0.0f;
    season.coinRunning = 0;
    if (!visible)
        return;
    ShowMatchPlayers(a, b, true);
    Show(SeasonObject("COIN"), true);
    Show(SeasonObject("VERSUS"), true);
    // Gives 5 to 12 half turns. The side starts at 0 and flips with each one, so an odd count ends
    // on side 1 and an even count on side 0; the toss is settled here.
    season.coinHalfTurns = (rt::Rand() & 7) + 5;
    season.coinSide = 0;
    season.blinkStep = 8.0f;
    season.coinRunning = 1;
}

// Each visible call with a valid winner starts the crowd stream again, so it belongs at the moment
// the tournament ends and not in every frame.
void ShowWinner(bool visible)
{
    SeasonScreenState& season = GetSeasonScreenState();
    Show(SeasonObject("WINNERFRAME"), visible);
    Show(SeasonObject("WINNERNAME"), visible);
    CMenuObject* model = SeasonObject("1P");
    Show(model, visible);
    CMenuContainer* page = season.ownerPage;
    if (CMenuScriptHandler* handler = page ? page->GetHandler() : nullptr)
        handler->m_TrophyFlag = visible;
    const int32_t winner = season.shownEntrant;
    if (!visible || !IsEntrant(winner))
        return;
    CMenuServices& services = GetMenuServices();
    if (const CPlayerProfile* record = services.FindPlayerRecord(winner))
        Text(SeasonObject("WINNERNAME"), record->m_Name);
    if (CMenuPlayer* player = AsMenuPlayer(model))
    {
        player->Update(0.0f);
        player->SetPlayerId(winner);
        player->SetDebugPass(false);
        player->SetPosition(0.5f, -1.2f, 8.0f);
        player->SetRotation3D(0.0f, 0.0f, 0.0f);
        if (CMenuCharacter* character = player->GetCharacter())
            character->SetSeq(1, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    }
    services.PlayCrowdStream(21, -1);
    if (winner == TOURNAMENT_HUMAN)
        services.PlayCommentary(187 + (rt::Rand() & 1), -1, 31, 63);
}

void ShowMoneyList(int32_t x, int32_t y, int32_t offset, bool visible)
{
    CMenuObject* clip = SeasonObject("POINTSCLIP");
    CMenuObject* score = SeasonObject("CLIPSCORE");
    // The list is hidden by closing its clip objects to width 0; the rows keep their texts and
    // positions until the next visible call.
    const float width = visible ? 640.0f : 0.0f;
    if (clip)
        clip->SetWidth(width);
    if (score)
        score->SetWidth(width);
    if (!visible)
        return;

    const CTournamentState& state = CTournament::GetState();
    int32_t sums[TOURNAMENT_ENTRANTS];
    int32_t order[TOURNAMENT_ENTRANTS];
    for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
    {
        // Added as unsigned, because signed overflow would be undefined.
        sums[i] = static_cast<int32_t>(static_cast<uint32_t>(state.m_SeasonMoney[i]) +
                                       static_cast<uint32_t>(state.m_PrizeMoney[i]));
        order[i] = i;
    }
    // Sorts the entrant numbers by falling sum and leaves sums in entrant order. The >= also swaps
    // equal sums: three entrants 0, 1, 2 with the same money come out as 2, 1, 0.
    for (int32_t i = 0; i < TOURNAMENT_ENTRANTS; ++i)
        for (int32_t j = i + 1; j < TOURNAMENT_ENTRANTS; ++j)
            if (sums[order[j]] >= sums[order[i]])
                std::swap(order[i], order[j]);

    Place(SeasonObject("POINTSREC"), static_cast<float>(x + 70), static_cast<float>(y));
    Place(SeasonObject("POINTSFRAME"), static_cast<float>(x + 75), static_cast<float>(y + 5));
    Place(SeasonObject("POINTSHEADING"), static_cast<float>(x + 80), static_cast<float>(y + 10));

    int32_t placeOffset = 0;
    gc_Frontend.ReadVariableInt("MOFFSET", &placeOffset);
    StepColourCycle(&g_Displays.m_CycleStep, &g_Displays.m_CycleR, &g_Displays.m_CycleG,
                    &g_Displays.m_CycleB);
    const uint8_t cr = Byte(g_Displays.m_CycleR);
    const uint8_t cg = Byte(g_Displays.m_CycleG);
    const uint8_t cb = Byte(g_Displays.m_CycleB);
    CMenuServices& services = GetMenuServices();
    for (int32_t i = 0; i < SEASON_MONEY_ROWS; ++i)
    {
        // Place and row positions in 64-bit: OFFSET and MOFFSET are the
        // scripts' to set.
        const int64_t place = static_cast<int64_t>(placeOffset) + i;
        // With y 60 and offset 10, row 2 lands at 60 + 30 + 64 - 10 = 144; the head sits 8 higher.
        const auto ry = static_cast<float>(static_cast<int64_t>(y) + 30 + 32 * i - offset);
        CMenuObject* pos = FindFormatted("POS%i", i);
        CMenuObject* head = FindFormatted("PHEAD%i", i);
        CMenuObject* name = FindFormatted("PNAME%i", i);
        CMenuObject* money = FindFormatted("POINTS%i", i);
        Place(pos, static_cast<float>(x + 90), ry);
        Place(head, static_cast<float>(x + 129), ry - 8.0f);
        Place(name, static_cast<float>(x + 155), ry);
        Place(money, static_cast<float>(x + 347), ry);
        // Checked before order is indexed. A row scrolled past either end is blanked and its head
        // made fully transparent.
        if (place < 0 || place >= TOURNAMENT_ENTRANTS)
        {
            for (CMenuObject* object : {pos, name, money})
                Text(object, " ");
            Colour(head, 255, 255, 255, 0);
            continue;
        }
        const int32_t entrant = order[place];
        char text[32];
        rt::FormatBounded(text, sizeof text, "%i", static_cast<int32_t>(place + 1));
        Text(pos, text);
        if (head)
        {
            // Each image holds 16 heads in a 4 by 4 grid of 32-pixel cells. Entrant 22 is in
            // heads1d at column 2, row 1, so its clip starts at (64, 32).
            const char* image = entrant < 16 ? "heads1c" : "heads1d";
            const char* shown = head->GetImageName();
            if (!shown || rt::StrICmp(shown, image) != 0)
                head->SetImage(image);
            head->SetClipRect(static_cast<float>((entrant & 3) * 32),
                              static_cast<float>(((entrant / 4) & 3) * 32), 32.0f, 32.0f);
            head->SetColor(255, 255, 255, 255);
        }
        const CPlayerProfile* record = services.FindPlayerRecord(entrant);
        // Without a player record the name comes from the tournament's own entrant table.
        Text(name, record ? record->m_Name : CTournament::GetEntrant(entrant).m_Name);
        rt::FormatBounded(text, sizeof text, "$%i", sums[entrant]);
        Text(money, text);
        if (entrant == TOURNAMENT_HUMAN)
        {
            for (CMenuObject* object : {pos, name, money})
                Colour(object, cr, cg, cb, 255);
        }
        else
        {
            Colour(pos, 255, 255, 255, 255);
            Colour(name, 0, 255, 0, 255);
            Colour(money, 0, 255, 0, 255);
        }
    }
}
