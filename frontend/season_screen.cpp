/*
 * Runs the tournament season: one class starts and leaves the tour, the other advances its page
 * frame by frame. Each step of Update returns a FrameEnd that lets the next step run, goes
 * straight to Decorate or ends the frame undecorated. Progress lives in the shared season state,
 * the script variables and the menu return code: -1 while the globe flies, 0 while a match waits,
 * 1 once the human's match is handed over, 2 or 3 when a result is due. A tournament passes from
 * setup and flight to its draw, then repeats play, result and countdown until it is finished.
 */
#include "frontend/season_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_container.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_node.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_services.h"
#include "frontend/menu_tables.h"
#include "frontend/season_displays.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "match/tournament.h"

namespace
{

constexpr uint32_t TRACE_SEASON = 0x40000000u;
// AimGlobe divides the distance by this, so every flight takes about the same number of frames
// however far the globe has to turn.
constexpr int32_t kFlightFrames = 120;
// Has to stay above 15, the count at which CountDown reveals the winner's mark.
constexpr int32_t kResultFrames = 30;
constexpr int32_t kWinnerFrames = 300;
constexpr int32_t kTickerWidth = 250;

// Commentary after the human won a second-round match, by rand() & 7.
constexpr int32_t kSecondRoundLines[8] = {200, 206, 187, 188, 189, 190, 207, 193};
// The round captions' defines, by round.
constexpr const char* kRoundDefines[TOURNAMENT_LAST_ROUND + 1] = {"CROUND0", "CROUND1", "CQUARTER", "CSEMI",
                                                                  "CFINAL"};

// The match rules in force when the season started; put back when the tour
// is left.
struct CSavedRules
{
    bool m_Saved = false;
    int32_t m_SetsPerMatch = 0;
    int32_t m_GamesPerSet = 0;
};
// m_Saved stays false until a season has been started, which keeps the leave call from writing
// zeros into the match rules.
CSavedRules g_SavedRules;

// Yields "" for a missing define or value, so captions can format the result with %s.
const char* DefineValue(const char* name)
{
    const CMenuStringDefine* define = FindStringDefine(name);
    const char* value = define ? define->GetValue() : nullptr;
    return value ? value : "";
}

void ShowNamed(const char* name, bool on)
{
    if (CMenuObject* object = SeasonObject(name))
        object->SetVisible(on);
}

void Activate(const char* name)
{
    if (CMenuObject* object = SeasonObject(name))
        object->OnActivate();
}

void Place(const char* name, float x, float y, float z = 0.0f)
{
    if (CMenuObject* object = SeasonObject(name))
        object->SetPosition(x, y, z);
}

void Turn(const char* name, float x, float y, float z)
{
    if (CMenuObject* object = SeasonObject(name))
        object->SetRotation3D(x, y, z);
}

// The court row of the tournament being played; -1 outside the season.
int32_t TournamentCourt()
{
    // Tournament numbers start at 1 and court rows at 0. After the last tournament CountDown
    // leaves the number at TOURNAMENT_COUNT + 1, which gives -1 here.
    const int32_t number = GetSeasonScreenState().tournamentNumber;
    return number >= 1 && number <= TOURNAMENT_COUNT ? number - 1 : -1;
}

// m_A and m_B are entrant ids without their flag bits, and may be used only when m_Valid is true.
struct CCurrentMatch
{
    bool m_Valid = false;
    int32_t m_A = 0;
    int32_t m_B = 0;
    bool m_Computer = false;
};

CCurrentMatch CurrentMatch()
{
    const CTournamentState& state = CTournament::GetState();
    CCurrentMatch current;
    if (state.m_Tournament >= TOURNAMENT_COUNT || state.m_Match >= TOURNAMENT_MATCHES)
        return current;
    const CTournamentMatch& match = state.m_Matches[state.m_Tournament][state.m_Match];
    // The empty mark is compared with the whole byte, before the mask below strips the flag bits
    // from the entrant ids.
    if (match.m_SideA == TOURNAMENT_EMPTY || match.m_SideB == TOURNAMENT_EMPTY)
        return current;
    current.m_A = match.m_SideA & TOURNAMENT_ENTRANT_BITS;
    current.m_B = match.m_SideB & TOURNAMENT_ENTRANT_BITS;
    current.m_Valid = current.m_A < TOURNAMENT_ENTRANTS && current.m_B < TOURNAMENT_ENTRANTS;
    current.m_Computer = IsComputerMatch(match.m_SideA, match.m_SideB);
    return current;
}

} // namespace

// The flag has to be set on both sides. A single side without it clears the bit in the AND, and
// the match is then handed to the player.
bool IsComputerMatch(uint8_t sideA, uint8_t sideB)
{
    return (sideA & sideB & TOURNAMENT_COMPUTER) != 0;
}

void CSeasonStartScreen::Call(int32_t n)
{
    SeasonScreenState& season = GetSeasonScreenState();
    CMenuScriptHandler* handler = Handler();
    if (!handler)
        return;
    if (n == 0)
    {
        InitSeason();
        handler->SetVariableInt("INITTOURN", 0);
        season.seasonOver = 0;
        handler->SetVariableInt("SEASONOVER", 0);
        season.setupState = 1;
        season.tournamentNumber = 1;
        handler->SetVariableInt("COURTID", 0);
        // FlyGlobe opens the draw only on this code, once the globe has arrived and the continue
        // prompt is past.
        GetMenuServices().SetMenuReturnCode(-1);
        handler->SetVariableInt("CONTINUE", 1);
        season.continueState = 0;
        g_SavedRules = {true, gc_GameState.GetSetsPerMatch(), gc_GameState.GetGamesPerSet()};
        handler->SetVariableInt("INTOURN", 1);
    }
    else if (n == 1)
    {
        // Without a season started there is nothing to put back.
        if (g_SavedRules.m_Saved)
        {
            gc_GameState.SetSetsPerMatch(g_SavedRules.m_SetsPerMatch, true);
            gc_GameState.SetGamesPerSet(g_SavedRules.m_GamesPerSet, true);
        }
        handler->SetVariableInt("INTOURN", 0);
    }
}

void CSeasonScreen::Call(int32_t n)
{
    SeasonScreenState& season = GetSeasonScreenState();
    if (n == 6)
    {
        CTournament::GetSaveDescription(nullptr, nullptr);
        return;
    }
    // While a loaded season is pending, lastCall keeps its earlier value.
    if (season.loadedPending)
        return;
    // Later steps depend on this value: AwaitContinue ends the frame when it is 0, and CountDown
    // counts only when it is 1.
    season.lastCall = n;
    if (n != 1 || season.shownEntrant != TOURNAMENT_HUMAN)
        return;
    // Rounds count from 0, so round 1 is the second one. The mask keeps the random index within
    // the table's eight lines.
    const int32_t round = CTournament::GetCurrentRound();
    if (round == 2)
        GetMenuServices().PlayCommentary(211, -1, 31, 63);
    else if (round == 1)
        GetMenuServices().PlayCommentary(kSecondRoundLines[rt::Rand() & 7], -1, 31, 63);
}

void CSeasonScreen::Set(const char* variable, int32_t value)
{
    if (CMenuScriptHandler* handler = Handler())
        handler->SetVariableInt(variable, value);
}

// A page without a handler reads every variable as 0.
int32_t CSeasonScreen::Get(const char* variable)
{
    int32_t value = 0;
    if (CMenuScriptHandler* handler = Handler())
        handler->ReadVariableInt(variable, &value);
    return value;
}

void CSeasonScreen::Update()
{
    SeasonScreenState& season = GetSeasonScreenState();
    FrameEnd end = MayQuit();
    if (end == FrameEnd::GoOn)
    {
        // A loaded season only binds its objects here and skips EnterPage; SetUpTournament clears
        // the flag.
        if (season.loadedPending == 1)
        {
            season.tickerHeld = 1;
            BindSeasonObjects(&m_Owner);
        }
        else
        {
            end = EnterPage();
        }
    }
    // The order matters: MoneyList stores the list offset that SeasonOver passes on when it shows
    // the final list.
    for (FrameEnd (CSeasonScreen::*step)() : {&CSeasonScreen::MoneyList, &CSeasonScreen::SeasonOver})
    {
        if (end == FrameEnd::GoOn)
            end = (this->*step)();
    }
    if (end == FrameEnd::GoOn)
    {
        // SetUpTournament raises globePending, so the globe is aimed in the same frame and starts
        // to fly in the next.
        if (Get("SETUPTOURNAMENT") == 1)
            SetUpTournament();
        if (season.globePending == 1)
            AimGlobe();
        else
            end = FlyGlobe();
    }
    if (end == FrameEnd::GoOn)
    {
        const int32_t code = GetMenuServices().GetMenuReturnCode();
        if (code == 2 || code == 3)
            ShowResult();
        if (season.countdown > 0)
            CountDown();
        // The code is read again because ShowResult and CountDown may just have set it to 0; a
        // request for the next match is then taken up within this frame.
        if (GetMenuServices().GetMenuReturnCode() == 0)
            AwaitPlay();
        if (season.coinRunning)
            TossCoin();
        end = FrameEnd::Decorate;
    }
    if (end == FrameEnd::Decorate)
        Decorate();
}

CSeasonScreen::FrameEnd CSeasonScreen::MayQuit()
{
    SeasonScreenState& season = GetSeasonScreenState();
    // Set every frame before any lookup, since SeasonObject searches this page.
    season.ownerPage = Page();
    season.pointsButton = Get("POINTSBUT");
    // While the scripts ask about quitting, the frame is only decorated: no match, countdown or
    // flight moves on.
    if (Get("MAYQUIT") == 1)
    {
        season.tickerHeld = 1;
        return FrameEnd::Decorate;
    }
    return FrameEnd::GoOn;
}

void CSeasonScreen::ShowTickerLines()
{
    SeasonScreenState& season = GetSeasonScreenState();
    char text[128];
    rt::CopyBounded(text, sizeof text, SeasonCountryText(Get("COURTID")));
    rt::StrUpr(text);
    if (CMenuObject* line = SeasonObject("LINE1"))
        line->SetText(text);
    // The amount is the one ShowCourtInfo left in the season state, so that call has to come
    // first.
    rt::FormatBounded(text, sizeof text, "%s $%i", DefineValue("PRIZEMONEY"), season.prizeMoney);
    if (CMenuObject* line = SeasonObject("LINE2"))
        line->SetText(text);
}

CSeasonScreen::FrameEnd CSeasonScreen::EnterPage()
{
    SeasonScreenState& season = GetSeasonScreenState();
    // As long as MENUON is 0 the page is laid out anew every frame and nothing after this step
    // runs.
    if (Get("MENUON") == 0)
    {
        if (GetMenuServices().GetMenuReturnCode() == 2)
        {
            season.continueState = 0;
            season.tickerHeld = 1;
            Set("CONTINUE", 1);
        }
        // A draw under way (the page was left for the tour's menu, to save
        // the season, say) is shown again as it was left: its names and its
        // menu items, without the court's facts.
        const int32_t code = GetMenuServices().GetMenuReturnCode();
        const bool drawUnderWay = (code == 0 || code == 3) && !season.tournamentDone && !season.seasonOver;
        BindSeasonObjects(&m_Owner);
        season.bracketNamesVisible = drawUnderWay ? 1 : 0;
        ShowWinner(false);
        ShowMoneyList(60, 60, 0, false);
        for (const char* name : {"PRIZETEXTD", "PLAY"})
            ShowNamed(name, false);
        for (const char* name : {"MAINMENU", "POINTSBUTTON", "MAINMENUX", "POINTSX"})
            ShowNamed(name, drawUnderWay);
        Activate("DUMMY");
        ShowCourtInfo(!drawUnderWay);
        ShowTickerLines();
        const CCurrentMatch match = CurrentMatch();
        // The step also picks the colour in BlinkCurrentBar: 8 marks a match the player takes part
        // in, 2 one between computer players.
        season.blinkStep = match.m_Valid && !match.m_Computer ? 8.0f : 2.0f;
        season.blinkAlpha = 255.0f;
        return FrameEnd::Decorate;
    }
    return AwaitContinue();
}

// The state goes from 0 to 1 when the globe arrives and to 2 once CONTINUE is no longer 0. At 2
// FlyGlobe does not prompt again and can open the draw.
CSeasonScreen::FrameEnd CSeasonScreen::AwaitContinue()
{
    SeasonScreenState& season = GetSeasonScreenState();
    if (season.continueState == 1)
    {
        ShowNamed("XXX", true);
        ShowNamed("CONT", true);
        for (const char* name : {"MAINMENUX", "POINTSX", "PLAYX"})
            ShowNamed(name, false);
        if (Get("CONTINUE") == 0)
            return FrameEnd::Decorate;
        ShowNamed("XXX", false);
        ShowNamed("CONT", false);
        ShowNamed("MAINMENUX", !season.tournamentDone);
        ShowNamed("POINTSX", !season.tournamentDone);
        season.tickerHeld = 1;
        Activate("DUMMY");
        Set("GLOBESETUP", 0);
        season.continueState = 2;
    }
    if (season.lastCall == 0)
    {
        ShowNamed("XXX", false);
        ShowNamed("CONT", false);
        return FrameEnd::Decorate;
    }
    return FrameEnd::GoOn;
}

CSeasonScreen::FrameEnd CSeasonScreen::MoneyList()
{
    SeasonScreenState& season = GetSeasonScreenState();
    season.listOffset = Get("OFFSET");
    if (season.pointsButton != 0)
    {
        ShowMoneyList(60, 60, season.listOffset, true);
        // Plain skips Decorate, so the draw and the globe are not updated while the list is open.
        return FrameEnd::Plain;
    }
    ShowMoneyList(60, 60, season.listOffset, false);
    // Code 1 means HandOver has given the match away; until the code changes, the frame is only
    // decorated.
    return GetMenuServices().GetMenuReturnCode() == 1 ? FrameEnd::Decorate : FrameEnd::GoOn;
}

CSeasonScreen::FrameEnd CSeasonScreen::SeasonOver()
{
    SeasonScreenState& season = GetSeasonScreenState();
    // The script variable and the state's own flag differ: the variable returns the season to its
    // first tournament, while the flag, set by CountDown after the last one, keeps the final money
    // list on show.
    if (Get("SEASONOVER") == 1)
    {
        season.tournamentNumber = 1;
        Set("COURTID", 0);
        season.seasonOver = 0;
        Set("SEASONOVER", 0);
        if (Get("SETUPTOURNAMENT") != 1)
            LeaveTo("MAINMENU");
        season.setupState = 1;
        return FrameEnd::Decorate;
    }
    if (season.seasonOver == 1)
    {
        ShowMoneyList(60, 60, season.listOffset, true);
        return FrameEnd::Decorate;
    }
    return FrameEnd::GoOn;
}

void CSeasonScreen::SetUpTournament()
{
    SeasonScreenState& season = GetSeasonScreenState();
    season.countdown = 0;
    season.globePending = 1;
    season.seasonOver = 0;
    season.tournamentDone = 0;
    season.loadedPending = 0;
    season.setupState = 2;
    // Moves the request on from 1, so that Update does not set the tournament up again in the next
    // frame.
    Set("SETUPTOURNAMENT", 2);
    Set("POINTSBUT", 0);
    season.bracketNamesVisible = 0;
    for (const char* name : {"PLAY", "PLAYX", "MAINMENU", "POINTSBUTTON", "MAINMENUX", "POINTSX"})
        ShowNamed(name, false);
    ShowWinner(false);
    ShowMoneyList(60, 60, season.listOffset, false);
    Set("DOIT", 0);
}

void CSeasonScreen::AimGlobe()
{
    SeasonScreenState& season = GetSeasonScreenState();
    Set("GLOBESETUP", 1);
    Click(CLICK_SPIN);
    season.tickerHeld = 1;
    m_Globe.zoomTarget = m_Globe.zoom = 0.4f;
    m_Globe.cloudPhase = m_Globe.currentX = m_Globe.currentY = 0.0f;
    const int32_t court = TournamentCourt();
    if (court >= 0)
    {
        const int32_t item = MENU_TOURNAMENT_GLOBE_ITEM[court];
        CMenuObject* list = SeasonObject("COUNTRYSELECT");
        // The type is checked first because the static cast would accept any object of that name.
        if (list && list->GetType() == MenuNodeType::Selector)
            static_cast<CMenuSelector*>(list)->SetCurrentSelection(item);
        const MenuGlobeItem& spot = MENU_GLOBE_ITEMS[item];
        m_Globe.targetX = spot.restX + 3.0f;
        m_Globe.targetY = spot.restY - 20.0f;
        m_Globe.markerX = spot.markerX;
        m_Globe.markerY = spot.markerY;
    }
    else
    {
        Trace(0, TRACE_SEASON, "There is no tournament %d: the globe stays\n", season.tournamentNumber);
        // The target equals the start, so both steps come out as 0.
        m_Globe.targetX = m_Globe.targetY = 0.0f;
    }
    // A turn of 60 gives steps of 0.5 for the 120 frames.
    m_Globe.stepX = (m_Globe.targetX - m_Globe.currentX) / kFlightFrames;
    m_Globe.stepY = (m_Globe.targetY - m_Globe.currentY) / kFlightFrames;
    season.globePending = 0;
    GetMenuServices().SetMenuReturnCode(-1);
    // ShowCourtInfo reads COURTID, and the ticker and prize texts use the fund it stores, so these
    // calls have to keep their order.
    Set("COURTID", court >= 0 ? court : 0);
    ShowCourtInfo(true);
    ShowTickerLines();
    if (CMenuObject* prize = SeasonObject("PRIZETEXTD"))
    {
        char text[128];
        rt::FormatBounded(text, sizeof text, "%s $%i", DefineValue("CPRIZE"), season.prizeMoney / 2);
        prize->SetText(text);
        prize->SetVisible(false);
    }
    season.bracketNamesVisible = 0;
    ShowMatchPlayers(0, 0, false);
    ShowVersus(0, 0, false);
    for (const char* name : {"WHOSERVING", "AIFRAME", "THEWINNER"})
        ShowNamed(name, false);
    Place("AIFRAME", 650.0f, 0.0f);
    season.coinRunning = 0;
    for (const char* name : {"SEA", "CLOUDS", "GLOBE", "SELECTOR", "SELECTOR2"})
        ShowNamed(name, true);
    Set("DOIT", 0);
    Activate("DUMMY");
}

CSeasonScreen::FrameEnd CSeasonScreen::FlyGlobe()
{
    SeasonScreenState& season = GetSeasonScreenState();
    CMenuServices& services = GetMenuServices();
    ShowNamed("PLAY", false);
    ShowNamed("PLAYX", false);
    // Both axes are stepped before the results are combined; calling them inside the || would hold
    // Y back while X moves.
    const bool movedX = StepGlobeAxis(&m_Globe.currentX, m_Globe.targetX, &m_Globe.stepX);
    const bool movedY = StepGlobeAxis(&m_Globe.currentY, m_Globe.targetY, &m_Globe.stepY);
    if (movedX || movedY)
        services.SetBlurAmount(164);
    // The comparison is exact, so StepGlobeAxis has to end on the target value itself.
    if (m_Globe.currentX != m_Globe.targetX || m_Globe.currentY != m_Globe.targetY)
        return FrameEnd::GoOn;
    const int32_t code = services.GetMenuReturnCode();
    // The first arrival starts the ticker and puts up the continue prompt. Code 2, a match just
    // played, passes without it.
    if (code != 2 && season.continueState == 0)
    {
        Click(5);
        season.tickerHeld = 0;
        season.continueState = 1;
        Activate("CONT");
        return FrameEnd::Decorate;
    }
    services.SetBlurAmount(1);
    if (code == -1)
    {
        OpenTournament();
        return FrameEnd::Decorate;
    }
    return FrameEnd::GoOn;
}

void CSeasonScreen::OpenTournament()
{
    SeasonScreenState& season = GetSeasonScreenState();
    season.tickerHeld = 1;
    // With the code at 0, FlyGlobe no longer opens the draw and AwaitPlay takes over.
    GetMenuServices().SetMenuReturnCode(0);
    // Kept outside this object so that RestGlobe can put the globe back over the court later.
    season.globeX = m_Globe.currentX;
    season.globeY = m_Globe.currentY;
    ShowCourtInfo(false);
    ShowNamed("PRIZETEXTD", false);
    ShowNamed("MAINMENU", true);
    ShowNamed("POINTSBUTTON", true);
    ShowNamed("WHOSERVING", false);
    CTournament::DecideCurrentMatch();
    AnnounceMatch();
    season.bracketNamesVisible = 1;
}

// The current match announced: a computer match goes on by itself (when the
// scripts let the screen run); the human's starts the coin toss.
void CSeasonScreen::AnnounceMatch()
{
    SeasonScreenState& season = GetSeasonScreenState();
    const CCurrentMatch match = CurrentMatch();
    if (!match.m_Valid)
    {
        Trace(0, TRACE_SEASON, "The current match of the draw has no two entrants: nothing announced\n");
        return;
    }
    season.blinkAlpha = 255.0f;
    if (match.m_Computer)
    {
        season.blinkStep = 2.0f;
        ShowMatchPlayers(match.m_A, match.m_B, true);
        ShowVersus(0, 0, false);
        // DOIT is what AwaitPlay waits for, so setting it plays the match without a key press.
        if (season.lastCall == 1)
        {
            Click(0);
            Set("DOIT", 1);
        }
        return;
    }
    Click(5);
    season.blinkStep = 8.0f;
    ShowVersus(match.m_A, match.m_B, true);
}

// With current and target equal, FlyGlobe sees the globe as arrived and lets the match steps run.
void CSeasonScreen::RestGlobe()
{
    const SeasonScreenState& season = GetSeasonScreenState();
    m_Globe.currentX = m_Globe.targetX = season.globeX;
    m_Globe.currentY = m_Globe.targetY = season.globeY;
    m_Globe.stepX = m_Globe.stepY = 0.0f;
}

void CSeasonScreen::ShowResult()
{
    SeasonScreenState& season = GetSeasonScreenState();
    CMenuServices& services = GetMenuServices();
    season.tickerHeld = 1;
    const CCurrentMatch match = CurrentMatch();
    // This is the return from the human's match. The page's objects are rebuilt first, and the
    // prize money and bracket names are not worked out again below.
    const bool booked = services.GetMenuReturnCode() == 2 && season.lastCall == 1;
    if (booked)
    {
        RestGlobe();
        m_Globe.cloudPhase = 0.0f;
        LookupSeasonTexts();
        season.cycleStep = 4;
        season.cycleR = 127;
        season.cycleG = 166;
        season.cycleB = 234;
        season.blinkAlpha = 130.0f;
        ShowCourtInfo(false);
        for (const char* name : {"PRIZETEXTD", "PLAY", "PLAYX"})
            ShowNamed(name, false);
        for (const char* name : {"MAINMENU", "POINTSBUTTON", "MAINMENUX", "POINTSX"})
            ShowNamed(name, true);
        ShowVersus(match.m_A, match.m_B, match.m_Valid);
        // ShowVersus has just started a new toss for a match that is over, so the coin and the
        // card are taken away again.
        ShowNamed("COIN", false);
        ShowNamed("VERSUS", false);
        season.coinRunning = 0;
    }
    const bool sideB = CTournament::GetWinnerSide() == 1;
    Place("AIFRAME", sideB ? 190.0f : 24.0f, 70.0f);
    Place("THEWINNER", sideB ? 180.0f : 70.0f, 235.0f);
    if (CMenuObject* winner = SeasonObject("THEWINNER"))
        winner->m_TempValue = sideB ? 180 : 70;
    if (!booked)
    {
        CTournament::CalculatePrizeMoney();
        CTournament::UpdateBracketNames();
    }
    // ShowWinner and the commentary in Call read the winner from here.
    if (match.m_Valid)
        season.shownEntrant = sideB ? match.m_B : match.m_A;
    season.countdown = kResultFrames;
    services.SetMenuReturnCode(0);
    season.bracketNamesVisible = 1;

    season.tournamentDone = CTournament::IsFinished() ? 1 : 0;
    if (!season.tournamentDone)
        return;
    // Has to come before ShowWinner: it hides the object "1P", which ShowWinner then shows as the
    // winner's model.
    ShowVersus(0, 0, false);
    for (const char* name : {"WHOSERVING", "AIFRAME", "THEWINNER"})
        ShowNamed(name, false);
    ShowMatchPlayers(0, 0, false);
    season.countdown = kWinnerFrames;
    ShowNamed("PLAY", false);
    ShowNamed("PLAYX", false);
    ShowCourtInfo(true);
    ShowWinner(true);
    Set("DOIT", 0);
    season.bracketNamesVisible = 0;
    ShowNamed("MAINMENUX", false);
    ShowNamed("POINTSX", false);
}

void CSeasonScreen::CountDown()
{
    SeasonScreenState& season = GetSeasonScreenState();
    CMenuServices& services = GetMenuServices();
    if (season.countdown == 15 && !season.tournamentDone)
        ShowNamed("THEWINNER", true);
    // The count stands still until the scripts make call 1, so a result can stay on the page.
    if (season.lastCall != 1)
        return;
    if (--season.countdown > 0)
        return;
    RestGlobe();
    ShowWinner(false);
    Set("DOIT", 0);
    ShowCourtInfo(false);
    for (const char* name : {"PLAY", "PLAYX", "PRIZETEXTD"})
        ShowNamed(name, false);
    for (const char* name : {"MAINMENU", "POINTSBUTTON", "MAINMENUX", "POINTSX"})
        ShowNamed(name, true);
    services.SetMenuReturnCode(0);
    season.bracketNamesVisible = 1;

    if (season.tournamentDone)
    {
        ++season.tournamentNumber;
        // The number is held one past the last tournament, and the season's end is flagged in
        // place of another setup.
        if (season.tournamentNumber > TOURNAMENT_COUNT)
        {
            season.tournamentNumber = TOURNAMENT_COUNT + 1;
            Activate("POINTSBUTTONEND");
            season.seasonOver = 1;
            return;
        }
        season.setupState = 1;
        // Taken up by Update in the next frame, which then aims the globe at the new court.
        Set("SETUPTOURNAMENT", 1);
        CTournamentState& state = CTournament::GetState();
        // DrawBracket colours winners by these flags, so those of the finished tournament must not
        // carry over into the new draw.
        memset(state.m_WinnerFlags, 0, sizeof state.m_WinnerFlags);
        InitTournament(season.tournamentNumber - 1, false);
        CTournament::UpdateBracketNames();
        services.SetMenuReturnCode(-1);
        Set("CONTINUE", 0);
        season.continueState = 0;
        return;
    }
    CTournament::NextMatch();
    const CCurrentMatch match = CurrentMatch();
    if (match.m_Valid && match.m_Computer)
    {
        // The code is already 0, so AwaitPlay sees this in the same frame and sets code 3, and the
        // next frame shows the result. Computer matches thus follow one another every 30 frames
        // while call 1 stands.
        Set("DOIT", 1);
        season.blinkStep = 2.0f;
        season.blinkAlpha = 255.0f;
        ShowNamed("WHOSERVING", false);
        ShowVersus(0, 0, false);
        ShowMatchPlayers(match.m_A, match.m_B, true);
    }
    else if (match.m_Valid)
    {
        Click(5);
        ShowMatchPlayers(0, 0, false);
        for (const char* name : {"AIFRAME", "THEWINNER", "WHOSERVING"})
            ShowNamed(name, false);
        season.blinkStep = 8.0f;
        season.blinkAlpha = 255.0f;
        ShowVersus(match.m_A, match.m_B, true);
    }
}

void CSeasonScreen::AwaitPlay()
{
    CTournament::UpdateBracketNames();
    if (Get("DOIT") != 1)
        return;
    // The request is used up before it is acted on, so one request plays one match.
    Set("DOIT", 0);
    const CCurrentMatch match = CurrentMatch();
    if (!match.m_Valid)
        return;
    // Code 3 sends the next frame through ShowResult; a match with the human goes out to the game.
    if (match.m_Computer)
        GetMenuServices().SetMenuReturnCode(3);
    else
        HandOver();
}

void CSeasonScreen::HandOver()
{
    SeasonScreenState& season = GetSeasonScreenState();
    CMenuServices& services = GetMenuServices();
    CMenuScriptHandler* handler = Handler();
    const CCurrentMatch match = CurrentMatch();
    if (!handler || !match.m_Valid)
        return;
    services.SetSelectedPlayer(0, TOURNAMENT_HUMAN);
    int32_t serving = 0;
    if (match.m_A == TOURNAMENT_HUMAN)
    {
        services.SetSelectedPlayer(1, static_cast<int16_t>(match.m_B));
        Set("PLAYIMAGE", match.m_B);
        // The human is always team 0, on whichever side of the draw it stands, and coinSide 0
        // means side A serves. With the human on side B a coinSide of 0 therefore gives 1, the
        // opponent's serve.
        serving = season.coinSide == 0 ? 0 : 1;
        Trace(0, TRACE_SEASON,
              serving == 0 ? "win = 0 vantor on the left team 0 serving\n"
                           : "win = 1 vantor on the left team 1 serving\n");
    }
    else
    {
        services.SetSelectedPlayer(1, static_cast<int16_t>(match.m_A));
        Set("PLAYIMAGE", match.m_A);
        serving = season.coinSide == 1 ? 0 : 1;
        Trace(0, TRACE_SEASON,
              serving == 0 ? "win = 1 vantor on the right team 0 serving\n"
                           : "win = 0 vantor on the right team 1 serving\n");
    }
    Set("WHICHTEAMSERVING", serving);
    Set("NEXTTEAMTOSERVE", 1 - serving);
    services.SetGamePlayers(static_cast<int16_t>(LastEventPad()), 0, -1, 3, -1, -1, -1, -1);
    // The result step after the match books it.
    CTournament::SetResultPending(1);
    // From the next frame on, MoneyList stops at this code, so no further step touches the match.
    services.SetMenuReturnCode(1);
    Set("GAMEMODE", 4);
    const int32_t court = CTournament::GetState().m_Tournament;
    if (court >= 0 && court < TOURNAMENT_COUNT)
    {
        handler->SetVariableString("COURTNAME", MENU_COURTS[court].courtName);
        const CMenuStringDefine* country = FindStringDefineNode(MENU_COURTS[court].countryDefine);
        const char* text = country ? country->GetValue() : nullptr;
        // An empty country text leaves COURTCOUNTRY as it was.
        if (text && text[0] != '\0')
            handler->SetVariableString("COURTCOUNTRY", text);
    }
    handler->EndMenu(0);
}

void CSeasonScreen::TossCoin()
{
    SeasonScreenState& season = GetSeasonScreenState();
    if (season.coinHalfTurns > 0)
    {
        // A half turn takes ten frames. Multiples of 18 are exact in a float, so the comparison
        // with 180 below holds, and 360 falls under the first test and becomes 0. Five half turns
        // take 50 frames and end on side 1.
        season.coinAngle += 18.0f;
        bool halfTurn = false;
        if (season.coinAngle >= 359.0f)
        {
            season.coinAngle = 0.0f;
            halfTurn = true;
        }
        else if (season.coinAngle == 180.0f)
        {
            halfTurn = true;
        }
        if (halfTurn)
        {
            --season.coinHalfTurns;
            season.coinSide ^= 1;
        }
        Place("COIN", -8.25f, 0.9f, -15.0f);
        Turn("COIN", season.coinAngle, 1.0f, 0.0f);
        return;
    }
    // coinRunning stays set after the toss, so this part runs every frame. It has to: FlyGlobe
    // hides PLAY and PLAYX at the start of each frame, and they are shown again here.
    const float x = season.coinSide == 0 ? 70.0f : 175.0f;
    Place("WHOSERVING", x, 235.0f);
    if (CMenuObject* serving = SeasonObject("WHOSERVING"))
    {
        serving->m_TempValue = static_cast<int32_t>(x);
        serving->SetVisible(true);
    }
    ShowNamed("COIN", false);
    ShowNamed("PLAY", true);
    ShowNamed("PLAYX", true);
    Activate("PLAY");
}

void CSeasonScreen::Decorate()
{
    SeasonScreenState& season = GetSeasonScreenState();
    Place("SELECTOR", 3.5f, 1.0f, -5.9f);
    CourtGlobeShared& shared = GetCourtGlobeShared();
    Turn("SELECTOR", 90.0f, static_cast<float>(shared.selectorSpin), 0.0f);
    Place("SELECTOR2", 2.5f, 1.0f, -5.9f);
    // Runs from 0 to 356 in steps of 4, one turn in 90 frames.
    shared.selectorSpin += 4;
    if (shared.selectorSpin > 359)
        shared.selectorSpin = 0;

    m_Globe.cloudPhase += 0.1f;
    Place("GLOBE", 5.0f, 1.4f, -5.5f);
    Turn("GLOBE", m_Globe.currentX, m_Globe.currentY, 0.0f);
    Place("CLOUDS", 5.0f, 1.4f, -5.5f);
    // Half the phase is added to the globe's own angle, so the clouds drift over it by 0.05 a
    // frame even when it rests.
    Turn("CLOUDS", m_Globe.currentX, m_Globe.cloudPhase / 2.0f + m_Globe.currentY, 0.0f);

    DecorateTicker();
    DecorateCaptions();
    DrawBracket(season.bracketNamesVisible != 0);
    // Has to follow DrawBracket, which gives every bar its grey and would wipe out the blink.
    BlinkCurrentBar();

    StepColourCycle(&season.cycleStep, &season.cycleR, &season.cycleG, &season.cycleB);
    for (const char* name : {"AIFRAME", "THEWINNER", "WHOSERVING", "PLAY"})
    {
        if (CMenuObject* object = SeasonObject(name))
            object->SetColor(static_cast<uint8_t>(season.cycleR), static_cast<uint8_t>(season.cycleG),
                             static_cast<uint8_t>(season.cycleB), 255);
    }
}

void CSeasonScreen::DecorateTicker()
{
    SeasonScreenState& season = GetSeasonScreenState();
    char name[16];
    // Holding closes all three lines and restarts the ticker, so a release begins again with the
    // first line.
    if (season.tickerHeld == 1)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            rt::FormatBounded(name, sizeof name, "CLIPLINE%i", i);
            if (CMenuObject* line = SeasonObject(name))
                line->SetWidth(0.0f);
        }
        season.tickerX = 0;
        season.tickerLine = 0;
        Place("CURSOR", 650.0f, 0.0f);
        return;
    }
    // The 63rd step reaches 252 and moves on to the next line; the finished one keeps its last
    // width of 248.
    season.tickerX += 4;
    if (season.tickerX >= kTickerWidth)
    {
        season.tickerX = 0;
        ++season.tickerLine;
        if (season.tickerLine >= 3)
        {
            season.tickerLine = 0;
            // Only the second and third lines are closed here; the first gets its new width of 0
            // from the common code below.
            for (int32_t i = 1; i < 3; ++i)
            {
                rt::FormatBounded(name, sizeof name, "CLIPLINE%i", i);
                if (CMenuObject* line = SeasonObject(name))
                    line->SetWidth(0.0f);
            }
        }
    }
    rt::FormatBounded(name, sizeof name, "CLIPLINE%i", season.tickerLine);
    if (CMenuObject* line = SeasonObject(name))
        line->SetWidth(static_cast<float>(season.tickerX));
    if (CMenuObject* cursor = SeasonObject("CURSOR"))
    {
        cursor->SetVisible(true);
        cursor->SetPosition(static_cast<float>(season.tickerX + 305),
                            static_cast<float>(16 * season.tickerLine + 325), 0.0f);
    }
}

void CSeasonScreen::DecorateCaptions()
{
    SeasonScreenState& season = GetSeasonScreenState();
    if (CMenuObject* round = SeasonObject("ROUND"))
    {
        round->SetText(SeasonCountryText(TournamentCourt()));
        round->SetColor(255, 255, 0, 250);
    }
    const CTournamentState& state = CTournament::GetState();
    const int32_t roundNumber = state.m_Round;
    const int32_t match = state.m_Match;
    if (roundNumber > TOURNAMENT_LAST_ROUND || match > TOURNAMENT_FINAL)
    {
        // A state outside the draw has no caption.
        season.roundCaption[0] = '\0';
    }
    else if (match < TOURNAMENT_FINAL)
    {
        // The match is numbered within its round: match 18 is in round 1, which starts at 16, so
        // it is number 3. The final has a caption without a number.
        constexpr int32_t kRoundFirstMatch[TOURNAMENT_LAST_ROUND] = {0, 16, 24, 28};
        const int32_t first = kRoundFirstMatch[BracketRound(match)];
        season.matchInRound = match - first + 1;
        rt::FormatBounded(season.roundCaption, sizeof season.roundCaption, "%s%s %i",
                          DefineValue(kRoundDefines[roundNumber]), DefineValue("MATCH"), season.matchInRound);
    }
    else
    {
        rt::CopyBounded(season.roundCaption, sizeof season.roundCaption,
                        DefineValue(kRoundDefines[roundNumber]));
    }
    if (CMenuObject* info = SeasonObject("AIINFO"))
        info->SetText(season.roundCaption);
}

void CSeasonScreen::BlinkCurrentBar()
{
    SeasonScreenState& season = GetSeasonScreenState();
    season.blinkAlpha += season.blinkDelta;
    // At either end the direction turns and one step is taken back inside. With a step of 8 the
    // value falls from 255 to 127, turns and goes on at 135. A changed blinkStep counts only from
    // the next turn.
    if (season.blinkAlpha >= 255.0f || season.blinkAlpha <= 128.0f)
    {
        season.blinkDelta = season.blinkDelta <= 0.0f ? season.blinkStep : -season.blinkStep;
        season.blinkAlpha += season.blinkDelta;
    }
    const int32_t match = CTournament::GetCurrentMatch();
    char name[16];
    rt::FormatBounded(name, sizeof name, "TBar%i", match < TOURNAMENT_FINAL ? match : TOURNAMENT_FINAL);
    CMenuObject* bar = SeasonObject(name);
    if (!bar)
        return;
    // Clamped first, because converting a float outside the byte's range is undefined.
    const auto alpha = static_cast<uint8_t>(std::clamp(season.blinkAlpha, 0.0f, 255.0f));
    // Yellow for a match with the human, green for one between computer players.
    if (season.blinkStep == 8.0f)
        bar->SetColor(alpha, alpha, 0, 255);
    else
        bar->SetColor(0, alpha, 0, 255);
}
