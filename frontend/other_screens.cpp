/*
 * Runs the credits roll, deals the season calendar and hands the quick match's line-up to the menu
 * services. The roll and the calendar live in module-wide state, so the free getters work without
 * a screen object. The roll moves one step per Render, which ties its speed to the number of
 * draws. The calendar is dealt by Call(0) alone and reads as empty weeks until then. The quick
 * match keeps nothing here: it reads three script variables and passes the outcome on.
 */
#include "frontend/other_screens.h"

#include <algorithm>
#include <utility>

#include "platform/rt/rt.h"

#include "app/credits.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_object.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/season_screen_state.h"
#include "match/tournament.h"
#include "overlay/onscreen.h"

namespace
{

// The roll's position and the text of the rows on screen; Render refills every row on each draw.
struct CCreditsRoll
{
    int32_t m_FirstLine = 0;
    float m_Scroll = 0.0f;
    char m_Rows[CREDITS_ROWS][CREDITS_ROW_SIZE] = {};
};
CCreditsRoll g_Credits;

uint8_t g_Calendar[CALENDAR_ROWS][CALENDAR_WEEKS] = {};

} // namespace

// Two units of alpha per unit of y: y = 64 gives 128, y = 400 gives 2 * (128 - 50) = 156, and from
// y = 478 down the row is gone.
int32_t CreditsRowAlpha(float y)
{
    if (y < 128.0f)
        return y <= 0.0f ? 0 : rt::TruncateToInt(2.0f * y);
    if (y > 350.0f)
        return 2 * std::max(0, rt::TruncateToInt(128.0f - (y - 350.0f)));
    return 255;
}

int32_t GetCreditsFirstLine()
{
    return g_Credits.m_FirstLine;
}

float GetCreditsScroll()
{
    return g_Credits.m_Scroll;
}

void CCreditsScreen::OnActivate()
{
    g_Credits.m_FirstLine = 0;
}

void CCreditsScreen::Render()
{
    const CMenuObject* dummy = Find("dummy");
    // The rows follow the fade of the object "dummy"; without that object they are drawn at full
    // strength.
    const float fade = dummy ? std::clamp(dummy->m_RenderAlpha, 0.0f, 1.0f) : 1.0f;
    const int32_t baseAlpha = rt::TruncateToInt(fade * 255.0f);
    const int32_t count = GetCreditsLineCount();
    for (int32_t i = 0; i < CREDITS_ROWS; ++i)
    {
        const int32_t line = g_Credits.m_FirstLine + i;
        char* row = g_Credits.m_Rows[i];
        // Rows past the last line are blank, which lets the end of the text roll off the top.
        rt::CopyBounded(row, CREDITS_ROW_SIZE, line < count ? GetCreditsLine(line) : "");
        const float y = CREDITS_ROW_HEIGHT * static_cast<float>(i) - g_Credits.m_Scroll;
        const int32_t alpha = CreditsRowAlpha(y) * baseAlpha / 256;
        // A line starting with a newline is a heading: it takes font 2, and the mark itself is not
        // printed.
        const bool heading = row[0] == '\n';
        gc_2DRender.PrintText(heading ? 2 : 0, 320.0f, y, heading ? row + 1 : row, 255, 255, 255,
                              static_cast<uint8_t>(alpha), 1);
    }
    // At half a unit per draw a row takes 44 draws. Moving to the next line just as the scroll
    // returns to 0 keeps every line where it was, so the roll shows no jump.
    g_Credits.m_Scroll += 0.5f;
    if (g_Credits.m_Scroll >= CREDITS_ROW_HEIGHT)
    {
        g_Credits.m_Scroll = 0.0f;
        ++g_Credits.m_FirstLine;
        // With 100 lines the roll runs on blank until the first line reaches 126, then starts
        // again at 0.
        if (g_Credits.m_FirstLine > count + CREDITS_ROWS)
            g_Credits.m_FirstLine = 0;
    }
}

void CCreditsScreen::OnSelect()
{
    LeaveTo("MainMenu");
}

void CCreditsScreen::OnCircle()
{
    LeaveTo("MainMenu");
}

void CCreditsScreen::OnSquare()
{
    LeaveTo("MainMenu");
}

void CCreditsScreen::OnSpareEvent()
{
    LeaveTo("MainMenu");
}

uint8_t GetCalendarWeek(int32_t row, int32_t week)
{
    return row >= 0 && row < CALENDAR_ROWS && week >= 0 && week < CALENDAR_WEEKS ? g_Calendar[row][week]
                                                                                 : CALENDAR_NOTHING;
}

void CCalendarScreen::Call(int32_t n)
{
    if (n == 0)
    {
        InitSeason();
        for (auto& row : g_Calendar)
            std::fill(std::begin(row), std::end(row), CALENDAR_NOTHING);
        int32_t order[CALENDAR_ROWS];
        for (int32_t r = 0; r < CALENDAR_ROWS; ++r)
            order[r] = r;
        for (int32_t i = 0; i < 1000; ++i)
        {
            const int32_t a = rt::Rand() % CALENDAR_ROWS;
            const int32_t b = rt::Rand() % CALENDAR_ROWS;
            std::swap(order[a], order[b]);
            // The exhibitions' own order, which the calendar does not show.
            rt::Rand();
            rt::Rand();
        }
        for (int32_t r = 0; r < CALENDAR_ROWS; ++r)
        {
            const int32_t tournamentWeek = rt::Rand() & 3;
            g_Calendar[r][tournamentWeek] = CALENDAR_TOURNAMENT;
            // The order is a permutation, so its first four entries are four different rows and
            // exactly four rows get an exhibition.
            if (std::find(order, order + 4, r) != order + 4)
            {
                int32_t week = rt::Rand() & 3;
                // Drawn again until it differs, since the exhibition would otherwise overwrite the
                // row's tournament.
                while (week == tournamentWeek)
                    week = rt::Rand() & 3;
                g_Calendar[r][week] = CALENDAR_EXHIBITION;
            }
            CMenuObject* row = FindF("CALENDER%i", r);
            if (!row)
                continue;
            for (int32_t w = 0; w < CALENDAR_WEEKS; ++w)
            {
                // Each corner carries its week's kind less one as a byte: 255
                // an empty week, 2 a tournament, 1 an exhibition.
                const auto value = static_cast<uint8_t>(g_Calendar[r][w] - 1);
                row->m_Red[w] = row->m_Green[w] = row->m_Blue[w] = row->m_Alpha[w] = value;
            }
        }
    }
    if (CMenuPlayer* star = AsMenuPlayer(Find("VANTOR")))
    {
        star->SetPlayerId(TOURNAMENT_HUMAN);
        star->SetDebugPass(false);
    }
}

void CQuickMatchScreen::OnActivate()
{
    CMenuScriptHandler* handler = Handler();
    if (!handler)
        return;
    const bool onePlayer = handler->GetVariableInt("INUMPLAYERS") == 1;
    const bool singles = handler->GetVariableInt("IMATCHTYPE") == 1;
    const bool sameTeam = handler->GetVariableInt("IPLAYTYPE") == 1;
    constexpr int16_t kComputer = -1;
    CMenuServices& services = GetMenuServices();
    // The arguments go in pairs, a pad number or -1 for the computer first. In doubles the second
    // pad is paired with 1 when both humans share a team and with 2 when they do not. Each
    // variable is tested against 1 only, so any other value takes the other branch.
    if (singles)
        services.SetGamePlayers(0, 0, onePlayer ? kComputer : int16_t{1}, 3, -1, -1, -1, -1);
    else if (onePlayer)
        services.SetGamePlayers(0, 0, kComputer, 1, kComputer, 2, kComputer, 3);
    else if (sameTeam)
        services.SetGamePlayers(0, 0, 1, 1, kComputer, 2, kComputer, 3);
    else
        services.SetGamePlayers(0, 0, 1, 2, kComputer, 1, kComputer, 3);
}
