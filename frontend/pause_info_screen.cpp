/*
 * Runs the pause page, which shows the match information, a finished result or a check for missing
 * pads, and draws the score panel. Call chooses the view: 0 the information, 2 the information
 * with the result, anything else the pad check. The check records the first missing pad, Update
 * pulses its prompt and checks again once the pad is back, and a check that finds nothing missing
 * returns to Call(0). While layoutDirty is set, Render draws no panel. ReadScorePanel takes a
 * snapshot of the match, and the drawing and formatting helpers work from that alone.
 */
#include "frontend/pause_info_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "controls/psx_pad.h"
#include "overlay/onscreen.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/season_screen_state.h"
#include "match/game_state.h"
#include "player/player.h"

// Nonzero asks the next Update for a pad check. Call clears it first, so one request gives one
// check.
uint8_t pauseInfoRefresh = 0;

// The panel's set arrays are filled by the match's set index, so both limits have to agree.
static_assert(SCORE_PANEL_SETS == MAX_MATCH_SETS);

namespace
{

constexpr int32_t kTitleSize = 128;
// The most of a joystick's name the pad check's title shows.
constexpr int kDeviceNameShown = 32;
constexpr RwRGBA kLineBlue = {127, 166, 234, 255};
constexpr RwRGBA kNameOrange = {247, 133, 12, 255};
constexpr RwRGBA kSetWinner = {255, 128, 32, 255};
constexpr RwRGBA kSetLoser = {192, 192, 192, 255};
constexpr RwRGBA kPoints = {255, 255, 0, 255};
constexpr RwRGBA kWhite = {255, 255, 255, 255};
constexpr const char* kDifficulties[3] = {"EASY", "MEDIUM", "HARD"};

// Draws a plain bar and expects the texture to be cleared already. The corner vertices are shared
// with other drawing, such as the white serve marker, so they are coloured anew for each bar.
void Line(float x, float y, float w, float h)
{
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
    {
        RwIm2DVertexSetIntRGBA(corner, kLineBlue.red, kLineBlue.green, kLineBlue.blue, kLineBlue.alpha);
    }
    gc_2DRender.SetQuad(x, y, w, h);
    gc_2DRender.AddQuad();
}

void Print(int32_t font, float x, float y, const char* text, RwRGBA colour)
{
    gc_2DRender.PrintText(font, x, y, text ? text : "", colour.red, colour.green, colour.blue, colour.alpha,
                          0);
}

// A player's number label and roster name at the label's row (the name one
// unit higher); nothing for a place without a player.
void PrintPlayer(const CScorePanel& panel, int32_t team, int32_t i, float x, float labelY)
{
    if (!panel.m_Labels[team][i][0] && !panel.m_Names[team][i][0])
    {
        return;
    }
    Print(6, x + 20.0f, labelY, panel.m_Labels[team][i], kWhite);
    Print(2, x + 70.0f, labelY - 1.0f, panel.m_Names[team][i], kNameOrange);
}

// "Name" in singles, "Name / Name" in doubles.
void FormatTeamName(const CScorePanel& panel, int32_t team, char* text, size_t size)
{
    // In doubles an empty second name also gives the first name alone, so no dangling " / "
    // appears.
    if (panel.m_Singles || !panel.m_Names[team][1][0])
    {
        rt::CopyBounded(text, size, panel.m_Names[team][0]);
    }
    else
    {
        rt::FormatBounded(text, size, "%s / %s", panel.m_Names[team][0], panel.m_Names[team][1]);
    }
}

// The panel at (x, y) on the virtual screen: the frame, the serve marker,
// the players, the games of each set and the points of the game under way.
void DrawScorePanel(const CScorePanel& panel, float x, float y)
{
    const int32_t sets = panel.m_SetsPerMatch;
    // 245 units for the players, 30 for each set and 50 for the points: three sets make 385.
    const float w = static_cast<float>(30 * sets + 295);
    // The top of the second team's row. It is cut to a whole unit while y is not: y = 70.5 gives
    // 105.
    const float yb = static_cast<float>(rt::TruncateToInt(y) + 35);

    gc_2DRender.ClearTexture();
    Line(x, y, w, 1.0f);
    Line(x, y + 69.0f, w, 1.0f);
    Line(x, y + 1.0f, 1.0f, 68.0f);
    Line(x + w - 1.0f, y + 1.0f, 1.0f, 68.0f);
    Line(x + 1.0f, yb, w - 2.0f, 1.0f);
    // One divider more than there are sets: the last one closes the final set column and opens the
    // points column. For three sets they stand at 245, 275, 305 and 335.
    for (int32_t i = 0; i <= sets; ++i)
    {
        Line(x + 245.0f + 30.0f * static_cast<float>(i), y + 1.0f, 1.0f, 68.0f);
    }

    // Any other serving team draws no marker.
    if (panel.m_ServingTeam == 0 || panel.m_ServingTeam == 1)
    {
        float markerY = panel.m_ServingTeam == 0 ? y + 12.0f : yb + 12.0f;
        if (!panel.m_Singles)
        {
            // In doubles the marker stands beside the serving player: 5 and 20 units down match
            // the labels at 4 and 19. In singles it sits at 12, next to the one label at 11.
            markerY = (panel.m_ServingTeam == 0 ? y : yb) + (panel.m_Server == 1 ? 20.0f : 5.0f);
        }
        gc_2DRender.SetImage(1);
        for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        {
            RwIm2DVertexSetIntRGBA(corner, 255, 255, 255, 255);
        }
        gc_2DRender.SetQuad(x + 5.0f, markerY, 11.0f, 12.0f);
        gc_2DRender.SetTexCoords(107.0f, 37.0f, 20.0f, 20.0f);
        gc_2DRender.AddTexturedQuad();
        gc_2DRender.ClearTexture();
    }

    if (panel.m_Singles)
    {
        PrintPlayer(panel, 0, 0, x, y + 11.0f);
        PrintPlayer(panel, 1, 0, x, yb + 11.0f);
    }
    else
    {
        PrintPlayer(panel, 0, 0, x, y + 4.0f);
        PrintPlayer(panel, 0, 1, x, y + 19.0f);
        PrintPlayer(panel, 1, 0, x, yb + 4.0f);
        PrintPlayer(panel, 1, 1, x, yb + 19.0f);
    }

    // Nine units right of the first divider at 245, cut to a whole unit; each further set adds 30.
    const float x0 = static_cast<float>(rt::TruncateToInt(x) + 254);
    for (int32_t set = 0; set < panel.m_SetsShown; ++set)
    {
        const float column = x0 + 30.0f * static_cast<float>(set);
        for (int32_t team = 0; team < 2; ++team)
        {
            RwRGBA colour = kWhite;
            // The set under way stays white. A finished set is coloured by who took more games: at
            // 6-4 the 6 gets the winner's colour and the 4 the loser's. A current set of -1
            // matches no column, so all sets of a decided match count as finished.
            if (set != panel.m_CurrentSet)
            {
                colour = panel.m_Games[set][team] > panel.m_Games[set][1 - team] ? kSetWinner : kSetLoser;
            }
            Print(0, column, (team == 0 ? y : yb) + 8.0f, panel.m_GamesText[set][team], colour);
        }
    }
    // 13 units into the points column, which begins at 245 + 30 * sets.
    const float pointsX =
        static_cast<float>(rt::TruncateToInt(x + 30.0f * static_cast<float>(sets) + 258.0f));
    Print(0, pointsX, y + 8.0f, panel.m_Points[0], kPoints);
    Print(0, pointsX, yb + 8.0f, panel.m_Points[1], kPoints);
}

} // namespace

// Copies the match into a panel that no longer depends on the game state, so a result can still be
// shown later. With `over` it takes the winner and leaves out points and server; otherwise it does
// the reverse.
CScorePanel ReadScorePanel(bool over)
{
    CScorePanel panel;
    panel.m_Singles = gc_GameState.IsSingles();
    panel.m_SetsPerMatch = gc_GameState.GetSetsPerMatch();
    // A decided match has moved past its last set.
    const int32_t current = gc_GameState.GetSetIndex();
    // In play, set index 2 shows sets 0 to 2 with set 2 as the current one. Over with index 2, it
    // shows sets 0 and 1 and has no current set.
    panel.m_CurrentSet = over ? -1 : current;
    panel.m_SetsShown = std::clamp(over ? current : current + 1, 0, SCORE_PANEL_SETS);
    for (int32_t set = 0; set < panel.m_SetsShown; ++set)
    {
        for (int32_t team = 0; team < 2; ++team)
        {
            // The games are kept twice: as numbers to compare and to format the result line, and
            // as text for the panel to print.
            panel.m_Games[set][team] = gc_GameState.GetGamesInSet(team, set);
            rt::CopyBounded(panel.m_GamesText[set][team], sizeof panel.m_GamesText[set][team],
                            gc_GameState.GetGames(team, set));
        }
    }
    for (int32_t team = 0; team < 2; ++team)
    {
        if (!over)
        {
            rt::CopyBounded(panel.m_Points[team], sizeof panel.m_Points[team], gc_GameState.GetPoints(team));
        }
        for (int32_t i = 0; i < 2; ++i)
        {
            const CPlayer* player = gc_GameState.GetTeamPlayer(team, i);
            // The place keeps the panel's initial label and name, and PrintPlayer draws nothing
            // where both are empty.
            if (!player)
            {
                continue;
            }
            rt::CopyBounded(panel.m_Labels[team][i], sizeof panel.m_Labels[team][i], player->m_DefaultName);
            if (const CPlayerProfile* record = player->GetRosterRecord())
            {
                rt::CopyBounded(panel.m_Names[team][i], sizeof panel.m_Names[team][i], record->m_Name);
            }
        }
    }
    if (over)
    {
        panel.m_Winner = gc_GameState.GetWinningTeam();
    }
    else
    {
        panel.m_ServingTeam = gc_GameState.GetServingTeam();
        const CPlayer* server = gc_GameState.GetServer();
        // 1 only when the server is the team's second player; an unknown server counts as the
        // first. The serving team has to be read before this line, which looks the player up by
        // it.
        panel.m_Server = server && server == gc_GameState.GetTeamPlayer(panel.m_ServingTeam, 1) ? 1 : 0;
    }
    return panel;
}

// Writes the sets from one team's side: the same match reads "6-4 3-6" for team 0 and "4-6 6-3"
// for team 1. Any team but 1 is taken as 0. The size must be at least 1, since the terminator is
// written before anything else.
void FormatSetScores(const CScorePanel& panel, int32_t team, char* text, size_t size)
{
    const int32_t own = team == 1 ? 1 : 0;
    size_t length = 0;
    text[0] = '\0';
    for (int32_t set = 0; set < panel.m_SetsShown && length < size; ++set)
    {
        rt::FormatBounded(text + length, size - length, "%s%d-%d", set == 0 ? "" : " ",
                          panel.m_Games[set][own], panel.m_Games[set][1 - own]);
        // Counts what really stands in the buffer, not what was asked for, so a cut text cannot
        // push the next write past the end.
        length += std::strlen(text + length);
    }
}

void CPauseInfoScreen::Call(int32_t n)
{
    pauseInfoRefresh = 0;
    // Set for the pad check and, for now, for the result view. ShowResult clears it once it has a
    // result; without one it stays set and no panel is drawn.
    m_Owner.layoutDirty = n != 0 ? 1 : 0;
    m_ResultView = false;
    missingPlayer = -1;
    // The wish to resume survives only the pad check, which may run many times before the pad is
    // back.
    if (n == 0 || n == 2)
    {
        m_ResumeWhenBack = false;
    }
    // Hides the prompts of all four places and gives them back full alpha, since Update may have
    // left them half faded.
    for (int32_t p = 1; p <= 4; ++p)
    {
        for (CMenuObject* object :
             {FindF("CAPTION%dP", p), FindF("STARTICON%dP", p), FindF("STARTTEXT%dP", p)})
        {
            Show(object, false);
            SetColour(object, 255, 255, 255, 255);
        }
        Show(FindF("CONTROLLER%dP", p), false);
        Show(FindF("MISSING%dP", p), false);
    }
    if (n == 0)
    {
        ShowInformation();
    }
    else if (n == 2)
    {
        ShowInformation();
        ShowResult();
    }
    else
    {
        CheckPads();
    }
}

void CPauseInfoScreen::ShowResult()
{
    CMenuObject* line = Find("RESULTTEXT");
    // Hidden first, so that without a new result no old line stays on the page.
    Show(line, false);
    if (!GetMenuServices().TakeMatchResult(&m_Result))
    {
        return;
    }
    // Set before the line is looked at: the panel shows the result even on a page that has no
    // "RESULTTEXT".
    m_ResultView = true;
    m_Owner.layoutDirty = 0;
    if (!line)
    {
        return;
    }
    // "Winner: Name   6-4 3-6", the winner's games first; a match left
    // undecided shows its score so far, the first team's games first.
    const bool decided = m_Result.m_Winner == 0 || m_Result.m_Winner == 1;
    char label[CUSTOM_DEFINE_TEXT_SIZE];
    rt::CopyBounded(label, sizeof label, DefineText(decided ? "MWINNER" : "MSCORE"));
    char scores[64];
    FormatSetScores(m_Result, decided ? m_Result.m_Winner : 0, scores, sizeof scores);
    char text[kTitleSize * 2];
    if (decided)
    {
        // Room for two names, the three characters between them and the terminator.
        char name[2 * PLAYER_NAME_SIZE + 4];
        FormatTeamName(m_Result, m_Result.m_Winner, name, sizeof name);
        rt::FormatBounded(text, sizeof text, "%s: %s   %s", label, name, scores);
    }
    else
    {
        rt::FormatBounded(text, sizeof text, "%s: %s", label, scores);
    }
    line->SetText(text);
    line->SetVisible(true);
}

void CPauseInfoScreen::ShowInformation()
{
    CMenuScriptHandler* handler = Handler();
    // Without a handler the page shows court 0.
    const int32_t courtId = handler ? handler->GetVariableInt("COURTID") : 0;
    if (CMenuObject* flag = Find("COUNTRYFLAG"))
    {
        char image[16];
        rt::FormatBounded(image, sizeof image, "%d", courtId);
        flag->SetImage(image);
        flag->SetVisible(true);
    }
    if (CMenuObject* title = Find("BOTTOMTITLETEXT"))
    {
        char text[kTitleSize];
        char first[CUSTOM_DEFINE_TEXT_SIZE];
        char name[32];
        switch (gc_GameState.GetGameMode())
        {
        case 3:
        {
            const int32_t round = handler ? handler->GetVariableInt("ARCADEROUND") : 0;
            // The arcade title joins two texts, the first numbered one below the round: round 3
            // gives "CROUND2" followed by "ARCRND3". The first is copied out before DefineText
            // runs again, so the title does not rely on the earlier pointer still holding its
            // text.
            rt::FormatBounded(name, sizeof name, "CROUND%d", round - 1);
            rt::CopyBounded(first, sizeof first, DefineText(name));
            rt::FormatBounded(name, sizeof name, "ARCRND%d", round);
            rt::FormatBounded(text, sizeof text, "%s%s", first, DefineText(name));
            title->SetText(text);
            break;
        }
        case 4:
            // Courts count from 0 and the country texts from 1: court 0 uses "DCCOUNTRY1".
            rt::FormatBounded(name, sizeof name, "DCCOUNTRY%d", courtId + 1);
            rt::FormatBounded(text, sizeof text, "%s   %s", GetSeasonScreenState().roundCaption,
                              DefineText(name));
            title->SetText(text);
            break;
        default:
            rt::FormatBounded(name, sizeof name, "DCCOUNTRY%d", courtId + 1);
            // A court without a text of its own leaves the title as it was, though still made
            // visible.
            if (const CMenuStringDefine* define = FindStringDefineNode(name); define && define->GetValue())
            {
                title->SetText(DefineText(name));
            }
            break;
        }
        title->SetVisible(true);
    }
    if (CMenuObject* difficulty = Find("BOTTOMTITLETEXT2"))
    {
        const int32_t level = gc_GameState.GetDifficultyLevel();
        // Levels up to 1 read as easy, 2 as medium, and 3 and above as hard, so no level can index
        // outside the three words.
        const char* word = kDifficulties[level <= 1 ? 0 : level >= 3 ? 2 : 1];
        char label[CUSTOM_DEFINE_TEXT_SIZE];
        rt::CopyBounded(label, sizeof label, DefineText("DIFFICULTY"));
        char text[kTitleSize];
        rt::FormatBounded(text, sizeof text, "%s: %s", label, DefineText(word));
        difficulty->SetText(text);
        difficulty->SetVisible(true);
    }
    // Call does not touch the pad names, so a page coming back from the pad check has to hide them
    // here.
    for (int32_t p = 1; p <= 4; ++p)
    {
        Show(FindF("CONTROLLER%dP", p), false);
        Show(FindF("MISSING%dP", p), false);
        Show(FindF("PADNAME%d", p), false);
    }
}

// Gives each human player a place on the page, marks the places whose pad is missing and records
// the first of them for Update and OnSelect. When nothing is missing it leaves the check by itself
// and may resume the match, so after this call the page can be in another view.
void CPauseInfoScreen::CheckPads()
{
    CMenuServices& services = GetMenuServices();
    Show(Find("COUNTRYFLAG"), false);
    if (CMenuObject* title = Find("BOTTOMTITLETEXT"))
    {
        title->SetText(DefineText("PADERROR"));
        title->SetVisible(true);
    }
    // The human match players in team order; missing players are passed
    // over.
    CPlayer* listed[4] = {};
    int32_t count = 0;
    for (int32_t team = 0; team < 2; ++team)
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            CPlayer* player = gc_GameState.GetTeamPlayer(team, i);
            // Players with controller -1 are left out and the rest close up: humans in the first
            // place of each team fill places 1 and 2, not 1 and 3.
            if (player && player->GetController() != -1)
            {
                listed[count++] = player;
            }
        }
    }
    bool missing = false;
    for (int32_t p = 1; p <= 4; ++p)
    {
        const bool inList = p <= count;
        Show(FindF("CAPTION%dP", p), inList);
        Show(FindF("CONTROLLER%dP", p), inList);
        CMenuObject* missingObject = FindF("MISSING%dP", p);
        // A place without its "MISSING" object is passed over before its pad is tested.
        if (!missingObject)
        {
            continue;
        }
        missingObject->SetVisible(false);
        CMenuObject* padName = FindF("PADNAME%d", p);
        Show(padName, inList);
        if (!inList)
        {
            continue;
        }
        CPlayer* player = listed[p - 1];
        const int32_t controller = player->GetController();
        // Both pads of the PC stand on port 0, so a pad is named by its
        // number ("PAD1", "PAD2").
        const bool isPad = controller == 0 || controller == 1;
        char padText[CUSTOM_DEFINE_TEXT_SIZE] = {};
        if (isPad)
        {
            char name[16];
            rt::FormatBounded(name, sizeof name, "PAD%d", controller + 1);
            rt::CopyBounded(padText, sizeof padText, DefineText(name));
        }
        if (padName)
        {
            padName->SetText(padText);
        }
        // Only pads 0 and 1 exist; any other controller counts as missing.
        if (services.GetPadStatus(controller) != PAD_STATUS_CONNECTED)
        {
            Show(padName, false);
            // The missing pad by its number.
            missingObject->SetText(isPad ? padText : DefineText("PADERROR"));
            missingObject->SetVisible(true);
            // Only the first missing pad is recorded, though every missing one is shown. Once it
            // is back, the next check records the one after it.
            if (!missing)
            {
                missing = true;
                missingPlayer = static_cast<int16_t>(p - 1);
                missingPad = static_cast<int16_t>(controller);
                missingPlayerObject = player;
            }
        }
    }
    if (missing && (missingPad == 0 || missingPad == 1))
    {
        // The title names the first missing pad's joystick; the line below
        // tells what to do.
        const char* device = services.GetPadDeviceName(missingPad);
        CMenuObject* title = Find("BOTTOMTITLETEXT");
        // A joystick without a name leaves the plain "PADERROR" title set above.
        if (title && device[0] != '\0')
        {
            char error[CUSTOM_DEFINE_TEXT_SIZE];
            rt::CopyBounded(error, sizeof error, DefineText("PADERROR"));
            char text[CUSTOM_DEFINE_TEXT_SIZE];
            rt::FormatBounded(text, sizeof text, "%s (%.*s)", error, kDeviceNameShown, device);
            title->SetText(text);
        }
        if (CMenuObject* hint = Find("BOTTOMTITLETEXT2"))
        {
            hint->SetText(DefineText("PADRETURN"));
            hint->SetVisible(true);
        }
    }
    if (!missing)
    {
        // Read before Call(0), which clears the flag along with missingPlayer and layoutDirty.
        const bool resume = m_ResumeWhenBack;
        Call(0);
        if (CMenuObject* next = Find("CONTINUE"))
        {
            // The item is activated before it is selected, and activated even when the match is
            // not to resume.
            next->OnActivate();
            // The application stopped the match for the pad: it goes on as
            // the page's own resume item would have it.
            if (resume)
            {
                next->OnSelect();
            }
        }
    }
}

void CPauseInfoScreen::OnSelect()
{
    // Select does something only during a pad check whose missing pad is 0 or 1; missingPad means
    // nothing while missingPlayer is -1.
    if (!m_Owner.layoutDirty || missingPlayer == -1 || (missingPad != 0 && missingPad != 1))
    {
        return;
    }
    GetMenuServices().PlayPadOnKeyboard(missingPad);
    Click(CLICK_CONFIRM);
    // Checks again after the pad's player has moved to the keyboard, so the page shows what is
    // still missing or leaves the check.
    Call(1);
}

void CPauseInfoScreen::Update()
{
    if (pauseInfoRefresh)
    {
        // Set ahead of the check, because a check that finds every pad working resumes the match
        // within that same call.
        m_ResumeWhenBack = true;
        Call(1);
        // Unless every pad already works and the match has gone on.
        if (missingPlayer != -1)
        {
            m_Owner.OnActivate();
        }
    }
    if (missingPlayer == -1)
    {
        return;
    }
    CMenuServices& services = GetMenuServices();
    // Maps the pulse to an alpha: -1 gives 0, 0 gives 127 and 1 gives 255.
    const uint8_t alpha =
        static_cast<uint8_t>(rt::TruncateToInt(255.0f * (0.5f * services.GetPulseValue() + 0.5f)) & 0xFF);
    if (services.GetPadStatus(missingPad) == PAD_STATUS_CONNECTED)
    {
        Call(1);
        // The check has hidden the prompts and may have set missingPlayer to -1 or to another
        // place, so the pulse waits for the next Update.
        return;
    }
    // missingPlayer counts from 0, the page's object names from 1.
    const int32_t p = missingPlayer + 1;
    SetColour(FindF("CAPTION%dP", p), 255, 255, 255, alpha);
    for (CMenuObject* object : {FindF("STARTICON%dP", p), FindF("STARTTEXT%dP", p)})
    {
        // Call hides the icon and text on each check; they come up here, for the missing place
        // alone.
        Show(object, true);
        SetColour(object, 255, 255, 255, alpha);
    }
}

void CPauseInfoScreen::Render()
{
    if (m_Owner.layoutDirty)
    {
        return;
    }
    const float x = static_cast<float>(m_Owner.GetParentX()) + m_Owner.m_ShownX + 120.0f;
    const float y = static_cast<float>(m_Owner.GetParentY()) + m_Owner.m_ShownY + 70.0f;
    // m_Result is drawn only once ShowResult has filled it. Otherwise the panel is read from the
    // running match on every draw, so it follows the score.
    DrawScorePanel(m_ResultView ? m_Result : ReadScorePanel(false), x, y);
}
