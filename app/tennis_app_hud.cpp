// The score display: the ring of score messages with the point statistics
// they quote, the score panel at the top left (singles or doubles), the
// messages in the middle of the screen, the court map at the right, the
// blinking marker and the cut-scene caption. Everything is drawn on the
// 640 x 448 virtual screen through the overlay; each frame composes the
// texts and emits the quads afresh.
#include "app/tennis_app.h"

#include <algorithm>

#include "assets/player_profile.h"
#include "camera/camera.h"
#include "court/court.h"
#include "overlay/onscreen.h"
#include "frontend/menu_node.h"
#include "match/ball.h"
#include "match/game_state.h"
#include "match/team.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

namespace
{
// Message timing, per call of UpdateScoreMessages.
constexpr float MESSAGE_DELAY_STEP = 0.02f;
// From the starting 0.05, ten of these steps take a message to full opacity.
constexpr float MESSAGE_FADE_STEP = 0.1f;
constexpr float MESSAGE_HOLD_STEP = 0.02f;
constexpr float MESSAGE_START_ALPHA = 0.05f;
// Must not be zero: a hold of zero marks a message that is still fading in.
constexpr float MESSAGE_HOLD_START = 0.1f;
constexpr float MESSAGE_Y_SCALE = 0.875f;
constexpr int32_t MESSAGE_Y_NOW = 270;     // y -1 with no delay
constexpr int32_t MESSAGE_Y_LATER = 340;   // y -1 with a delay
// Compared with the scaled y, not with the value given to AddScoreMessage.
constexpr float MESSAGE_LOW_LINE = 440.0f; // boxes from here down print their text higher

constexpr float METRIC_FACTOR = 1.6f;
// Added to the speed before the metric factor is applied.
constexpr float SERVE_SPEED_OFFSET = 20.0f;

// Fonts and images of the overlay.
constexpr int32_t FONT_SCOREBOARD = 0;
constexpr int32_t FONT_TEN_POINT = 2;
constexpr int32_t FONT_BUTTONS = 3;
constexpr int32_t FONT_CAPTION = 4;
constexpr int32_t FONT_TV = 6;
constexpr int32_t IMAGE_HUD = 1;
constexpr int32_t IMAGE_CAPTIONS = 4;

// Carries no alpha, because the opacity comes from the panel, map or message fade at the time of
// drawing.
struct CColour
{
    uint8_t m_R;
    uint8_t m_G;
    uint8_t m_B;
};
constexpr CColour WHITE = {255, 255, 255};
constexpr CColour YELLOW = {255, 255, 0};
constexpr CColour LINE_BLUE = {127, 166, 234};
constexpr CColour PANEL_BLUE = {74, 142, 214};
constexpr CColour MESSAGE_LINE = {63, 83, 117};
constexpr CColour SET_WINNER = {255, 128, 32};
constexpr CColour DOUBLES_SET_WINNER = {255, 128, 128};
constexpr CColour SET_LOSER = {192, 192, 192};
constexpr CColour MARKER_RED = {255, 0, 0};
constexpr CColour MAP_BALL = {255, 255, 32};

// The panel: its fades move by this much a frame between 0.1 and 1.
constexpr float FADE_STEP = 0.07f;
// The panel never goes out entirely. From 1 it takes thirteen frames to get here: twelve reach
// 0.16, and the last is cut short at 0.1.
constexpr float FADE_LOW = 0.1f;
// The width of one set's column, by which the panel grows with each further set.
constexpr int32_t SET_COLUMN = 11;
constexpr float PANEL_ROWS[2] = {32.0f, 48.0f};

// How a message's text is made from its define.
enum class EMessageText
{
    Plain,      // the define's text
    WithTeam,   // "%s %s": the define and the team's name
    CountTeam,  // "%s %d %s" from a count of 2 on, else "%s %s"
    DeuceCount, // "%s %d" from the second deuce on, else "%s"
    Score,      // "%d - %d" of the two point values
};

// How one message code is shown. m_Define is a key for GetStringDefine, not the text itself.
struct CMessageStyle
{
    int32_t m_Code;
    const char* m_Define;
    EMessageText m_Text;
    int32_t m_Font;
    int32_t m_Width; // 0: by the text
};

// StyleOf searches this table by code. A code without a row counts as a point value and is printed
// as a score, so a new message needs a row here, and its code must not equal a point value.
constexpr CMessageStyle MESSAGE_STYLES[] = {
    {SCORE_GAME_OVER, "GAMEOVER", EMessageText::Plain, FONT_SCOREBOARD, 240},
    {SCORE_FAULT, "sFAULT", EMessageText::Plain, FONT_TEN_POINT, 0},
    {SCORE_TIE_BREAK, "sTIEBREAK", EMessageText::Plain, FONT_SCOREBOARD, 640},
    {SCORE_WINNER, "WINNER", EMessageText::WithTeam, FONT_SCOREBOARD, 640},
    {SCORE_CHANGE_ENDS, "sCHANGEENDS", EMessageText::Plain, FONT_SCOREBOARD, 640},
    {SCORE_SECOND_SERVE, "s2SERVE", EMessageText::Plain, FONT_SCOREBOARD, 640},
    {SCORE_FIRST_SERVE, "s1SERVE", EMessageText::Plain, FONT_SCOREBOARD, 640},
    {SCORE_NET, "sNET", EMessageText::Plain, FONT_TEN_POINT, 0},
    {SCORE_OUT, "sOUT", EMessageText::Plain, FONT_TEN_POINT, 0},
    {SCORE_MATCH_POINT, "sMATCHPOINT", EMessageText::CountTeam, FONT_SCOREBOARD, 640},
    {SCORE_GAME_SET_AND_MATCH, "sGAMESETMATCH", EMessageText::WithTeam, FONT_SCOREBOARD, 640},
    {SCORE_GAME_AND_SET, "sGAMESET", EMessageText::WithTeam, FONT_SCOREBOARD, 640},
    {SCORE_GAME, "sGAME", EMessageText::WithTeam, FONT_SCOREBOARD, 640},
    {SCORE_DEUCE, "sDEUCE", EMessageText::DeuceCount, FONT_SCOREBOARD, 640},
    {SCORE_ADVANTAGE, "sADVANTAGE", EMessageText::CountTeam, FONT_SCOREBOARD, 640},
};
// The fallback for point scores. It has no define, and its code of 0 is not compared with
// anything.
constexpr CMessageStyle SCORE_STYLE = {0, nullptr, EMessageText::Score, FONT_SCOREBOARD, 640};

// Boxes: 72 high, or 40 when the text sets the width, which is then the
// text's width + 60 and at least 180.
constexpr float MESSAGE_HEIGHT = 72.0f;
constexpr float TEXT_BOX_HEIGHT = 40.0f;
constexpr float TEXT_BOX_MARGIN = 60.0f;
constexpr float TEXT_BOX_MIN = 180.0f;

// The point captions under a message, by kind.
struct CPointCaption
{
    int32_t m_Kind;
    const char* m_Define;
    // A pointer to a member, so that the table can name the counter to quote and the drawing loop
    // needs no case for each kind.
    int32_t CScoreCounts::*m_Count;
};
// A message whose kind is not listed gets no caption.
constexpr CPointCaption POINT_CAPTIONS[] = {
    {SCORE_BREAK_POINT, "sBREAKPOINT", &CScoreCounts::m_BreakPoint},
    {SCORE_MATCH_POINT, "sMATCHPOINT", &CScoreCounts::m_MatchPoint},
    {SCORE_SET_POINT, "sSETPOINT", &CScoreCounts::m_SetPoint},
};

// The court map: metres to virtual-screen units, its centre and box.
constexpr float MAP_SCALE = 3.3890646f;
constexpr float MAP_X = 580.0f;
constexpr float MAP_Y = 196.0f;
// Left, top, width and height. The court's centre at (580, 196) is the middle of the box. At the
// map's scale the court is about 37.5 by 81 units, which leaves room for players behind the
// baselines.
constexpr float MAP_BOX[4] = {550.0f, 136.0f, 60.0f, 120.0f};

// One line of the court map: x = x0 + xk k, y = y0 + yk k, width w0 + wk k,
// height h0 + hk k, with k the signed scale.
struct CMapLine
{
    // The constant parts give a line its thickness of about one unit, which must not grow with the
    // scale; the k parts give its place and length.
    float m_X0, m_Xk, m_Y0, m_Yk, m_W0, m_Wk, m_H0, m_Hk;
};
// A negative k turns the court round, and the signed widths make up for it. The far baseline
// starts at 561.25 with width 37.5 for a positive k, and at 598.75 with width -37.5 for a negative
// one: the same span, on the other side of the net.
constexpr CMapLine MAP_LINES[] = {
    {580.0f, -5.5325f, 196.0f, -11.98f, 0.0f, 11.065f, 1.0f, 0.0f}, // far baseline
    {580.0f, -5.5325f, 196.0f, 11.98f, 0.0f, 11.065f, 1.0f, 0.0f},  // near baseline
    {580.0f, -5.5325f, 197.0f, -11.98f, 1.0f, 0.0f, 0.0f, 23.96f},  // doubles sideline
    {579.0f, 5.5325f, 197.0f, -11.98f, 1.0f, 0.0f, 0.0f, 23.96f},   // doubles sideline
    {580.0f, -4.192f, 196.0f, -11.98f, 1.0f, 0.0f, 0.0f, 23.96f},   // singles sideline
    {580.0f, 4.192f, 196.0f, -11.98f, 1.0f, 0.0f, 0.0f, 23.96f},    // singles sideline
    {580.0f, 0.0f, 197.0f, -6.54f, 1.0f, 0.0f, 0.0f, 13.08f},       // centre service line
    {580.0f, -4.192f, 196.0f, 0.0f, 0.0f, 8.384f, 1.0f, 0.0f},      // net
    {581.0f, -4.192f, 197.0f, -6.54f, -2.0f, 8.384f, 1.0f, 0.0f},   // service line
    {581.0f, -4.192f, 197.0f, 6.54f, -2.0f, 8.384f, 1.0f, 0.0f},    // service line
};

// The ball's square on the map grows with its height (metres).
struct CMapBallSize
{
    float m_Above;
    float m_Side;
};
// Must run from the highest to the lowest, because the first height exceeded decides. A ball at
// 2.8 m fails 3.5, passes 2.5 and gets side 4; at 1.25 m or below it keeps the default of 2.
constexpr CMapBallSize MAP_BALL_SIZES[] = {{3.5f, 5.0f}, {2.5f, 4.0f}, {1.25f, 3.0f}};
constexpr float MAP_BALL_SIDE = 2.0f;

// The heights above a player (metres) that the occupancy test projects.
constexpr float PROBE_HEIGHTS[] = {0.0f, 0.0f, 0.25f, 0.65f, 0.9f, 1.1f, 1.45f, 1.75f};

// The score icons' rows by player number.
struct CIconRow
{
    int32_t m_Number;
    int32_t m_V;
};
// Positive and negative player numbers have rows of their own, 16 units apart.
constexpr CIconRow ICON_ROWS[] = {{1, 0}, {2, 16}, {3, 32}, {4, 48}, {-1, 64}, {-2, 80}, {-3, 96}};
constexpr int32_t ICON_U = 192;
constexpr int32_t ICON_WIDTH = 32;
constexpr int32_t ICON_HEIGHT = 16;

// The cut-scene caption's number plates: 96 x 32 cells, humans in the left
// column, computer players in the right.
constexpr float PLATE_WIDTH = 96.0f;
constexpr float PLATE_HEIGHT = 32.0f;

// Cuts off the fraction and holds the result within a byte: 255 at a fade of 0.1 is 25.5 and gives
// 25.
uint8_t Alpha(float value)
{
    return static_cast<uint8_t>(std::clamp(rt::TruncateToInt(value), 0, 255));
}

// The four corner vertices are shared by all drawing and keep their last colour, so each quad
// needs its colours set before it is added.
void SetCorners(const CColour& colour, uint8_t alpha)
{
    for (RwIm2DVertex* corner : gc_2DRender.m_Corner)
        RwIm2DVertexSetIntRGBA(corner, colour.m_R, colour.m_G, colour.m_B, alpha);
}

// An untextured rectangle in one colour.
void DrawRect(float x, float y, float w, float h, const CColour& colour, uint8_t alpha)
{
    gc_2DRender.SetQuad(x, y, w, h);
    SetCorners(colour, alpha);
    gc_2DRender.AddQuad();
}

// A box: black, its top-left corner in the panel blue.
void DrawBox(float x, float y, float w, float h, uint8_t alpha)
{
    gc_2DRender.SetQuad(x, y, w, h);
    SetCorners({0, 0, 0}, alpha);
    // Has to come after SetCorners, which would turn this corner black again.
    RwIm2DVertexSetIntRGBA(gc_2DRender.m_Corner[COnscreen::TOP_LEFT], PANEL_BLUE.m_R, PANEL_BLUE.m_G,
                           PANEL_BLUE.m_B, alpha);
    gc_2DRender.AddQuad();
}

void Print(int32_t font, float x, float y, const char* text, const CColour& colour, uint8_t alpha)
{
    gc_2DRender.PrintText(font, x, y, text, colour.m_R, colour.m_G, colour.m_B, alpha, 0);
}

// A text's width in virtual-screen units.
float TextWidth(int32_t font, const char* text)
{
    // The overlay measures in scaled units. Dividing by the scale brings the width back to the
    // 640-wide layout: 200 at a scale of 2 is 100.
    return static_cast<float>(gc_2DRender.GetTextWidth(font, text)) / gc_2DRender.m_ScaleX;
}

const CMessageStyle& StyleOf(int32_t code)
{
    for (const CMessageStyle& style : MESSAGE_STYLES)
    {
        if (style.m_Code == code)
            return style;
    }
    // Point values such as those of a running game end up here.
    return SCORE_STYLE;
}

// "%s %d" from a count of 2 on, else the text alone.
void WithCount(char* out, size_t size, const char* text, int32_t count)
{
    if (count > 1)
        rt::FormatBounded(out, size, "%s %d", text, count);
    else
        rt::CopyBounded(out, size, text);
}

} // namespace

// The array is taken by reference, so sizeof text is the size of the whole buffer and the bounded
// calls cut a long text to fit.
void CTennisApp::ComposeScoreMessage(const CScoreMessage& message, char (&text)[APP_MESSAGE_TEXT_SIZE]) const
{
    const CMessageStyle& style = StyleOf(message.m_Code);
    // These are the latest counts, not copies made with the message: an older message still on the
    // screen quotes the newest number.
    const CScoreCounts& counts = m_ScoreCounts;
    // The score style has no define and must not reach the lookup with a null key.
    const char* define = style.m_Define ? GetStringDefine(style.m_Define) : "";
    const char* team = gc_GameState.GetTeamShortName(message.m_Team);
    switch (style.m_Text)
    {
    case EMessageText::Plain:
        rt::CopyBounded(text, sizeof text, define);
        break;
    case EMessageText::WithTeam:
        rt::FormatBounded(text, sizeof text, "%s %s", define, team);
        break;
    case EMessageText::CountTeam:
    {
        // Two styles use this form, advantage and match point, so whatever is not an advantage
        // quotes the match points.
        const int32_t count = style.m_Code == SCORE_ADVANTAGE ? counts.m_Advantage : counts.m_MatchPoint;
        if (count > 1)
            rt::FormatBounded(text, sizeof text, "%s %d %s", define, count, team);
        else
            rt::FormatBounded(text, sizeof text, "%s %s", define, team);
        break;
    }
    case EMessageText::DeuceCount:
        WithCount(text, sizeof text, define, gc_GameState.GetDeuceCount());
        break;
    case EMessageText::Score:
        // For a score the code is itself the first number: code 15 and second 30 give "15 - 30".
        rt::FormatBounded(text, sizeof text, "%d - %d", message.m_Code, message.m_Second);
        break;
    }
}

namespace
{

// The panel's and the map's fade: down while a player stands over it, up
// otherwise.
void StepFade(float* fade, bool covered)
{
    *fade = covered ? std::max(*fade - FADE_STEP, FADE_LOW) : std::min(*fade + FADE_STEP, 1.0f);
}

// A rally needs a ball that is in play with a line call above zero; no ball means no rally. It
// narrows the score panel and puts the ball on the map.
bool IsRallyOn()
{
    const CBall* ball = gc_GameState.GetBall();
    return ball && ball->m_InPlay && ball->m_LineCall > 0;
}
} // namespace

// The u, width and height are the same for every icon. For a number not in the table *v is left as
// it was, so the caller has to give it a value first.
void GetScoreIconRect(int32_t number, int32_t* u, int32_t* v, int32_t* width, int32_t* height)
{
    *u = ICON_U;
    *width = ICON_WIDTH;
    *height = ICON_HEIGHT;
    for (const CIconRow& row : ICON_ROWS)
    {
        if (row.m_Number == number)
            *v = row.m_V;
    }
}

// Updates the counters the message will quote, then writes it into the ring. The code is a message
// code or the team's points, and second is the opponent's side of the score. A y of -1 picks the
// usual place.
void CTennisApp::AddScoreMessage(int32_t team, int32_t code, int32_t second, float delay, int32_t kind,
                                 int32_t y, float hold)
{
    CTeam* mine = gc_GameState.GetTeam(team);
    CTeam* other = gc_GameState.GetTeam(team == 0 ? 1 : 0);
    // Counted here, once per message, because the drawing runs every frame.
    if (code == SCORE_DEUCE)
    {
        gc_GameState.RaiseDeuceCount();
    }
    else if (code == SCORE_ADVANTAGE && mine)
    {
        m_ScoreCounts.m_Advantage = ++mine->m_Advantages;
    }
    // An advantage in the second value belongs to the opponent, so the opponent's count rises.
    if (second == SCORE_ADVANTAGE && other)
        m_ScoreCounts.m_Advantage = ++other->m_Advantages;

    // The point belongs to the side with the higher value. With code 30, second 40 and a break
    // point, the other team's count goes up. Equal values also go to the other team.
    CTeam* leader = code > second ? mine : other;
    if (leader)
    {
        if (kind == SCORE_BREAK_POINT)
            m_ScoreCounts.m_BreakPoint = ++leader->m_BreakPoints;
        else if (kind == SCORE_SET_POINT)
            m_ScoreCounts.m_SetPoint = ++leader->m_SetPoints;
        else if (kind == SCORE_MATCH_POINT)
            m_ScoreCounts.m_MatchPoint = ++leader->m_MatchPoints;
    }

    // Without a given y an immediate message lands at 270 * 0.875 = 236.25 and a delayed one at
    // 340 * 0.875 = 297.5, so the later one appears below the first. A given y is scaled in the
    // same way.
    const int32_t top = y != -1 ? y : (delay == 0.0f ? MESSAGE_Y_NOW : MESSAGE_Y_LATER);
    // The slot may hold a message that is still on the screen; when the ring is full, the oldest
    // gives way.
    m_ScoreMessages[m_NextScoreMessage] = {.m_Active = 1,
                                           .m_Team = static_cast<int16_t>(team),
                                           .m_Code = static_cast<int16_t>(code),
                                           .m_Second = static_cast<int16_t>(second),
                                           .m_Kind = static_cast<int16_t>(kind),
                                           .m_Delay = delay,
                                           .m_Y = static_cast<float>(top) * MESSAGE_Y_SCALE,
                                           .m_Alpha = MESSAGE_START_ALPHA,
                                           .m_Hold = 0.0f,
                                           .m_HoldTime = hold};
    m_NextScoreMessage = (m_NextScoreMessage + 1) % NUM_SCORE_MESSAGES;
}

// Empties the ring and forgets both serve speeds. The counts in m_ScoreCounts are left alone.
void CTennisApp::ClearScoreMessages()
{
    for (CScoreMessage& message : m_ScoreMessages)
        message = {};
    m_NextScoreMessage = 0;
    m_LastServeSpeeds[0] = 0.0f;
    m_LastServeSpeeds[1] = 0.0f;
}

// Takes each active message through delay, fade-in, hold and fade-out, with m_Delay and m_Hold
// telling which phase it is in. The steps are per call and take no account of the seconds.
// UpdateWorld makes the call, so a pause freezes the messages.
void CTennisApp::UpdateScoreMessages(float /*seconds*/)
{
    for (CScoreMessage& message : m_ScoreMessages)
    {
        if (!message.m_Active)
            continue;
        // A delay of 1 lasts about fifty calls, and RenderScoreMessages skips the message
        // meanwhile.
        if (message.m_Delay > 0.0f)
        {
            message.m_Delay -= MESSAGE_DELAY_STEP;
            continue;
        }
        // The exact comparison works because the hold is either set to 0 or counts up from 0.1.
        if (message.m_Hold == 0.0f)
        {
            message.m_Alpha += MESSAGE_FADE_STEP;
            if (message.m_Alpha > 1.0f)
            {
                message.m_Alpha = 1.0f;
                message.m_Hold = MESSAGE_HOLD_START;
            }
            continue;
        }
        // The hold keeps counting after its time is up, which keeps the message in the fade-out
        // below. A hold time of 1.1 gives about fifty calls at full opacity.
        message.m_Hold += MESSAGE_HOLD_STEP;
        if (message.m_Hold <= message.m_HoldTime)
            continue;
        message.m_Alpha -= MESSAGE_FADE_STEP;
        if (message.m_Alpha < 0.0f)
        {
            message.m_Alpha = 0.0f;
            message.m_Hold = 0.0f;
            // Once inactive, the slot is passed over by the update and the drawing until a new
            // message takes it.
            message.m_Active = 0;
        }
    }
}

// Stores the figure for one team and draws nothing; a team other than 0 or 1 is ignored. A speed
// of 100 becomes 120, or 192 on the metric setting.
void CTennisApp::ShowServeSpeed(float speed, int32_t team)
{
    if (team < 0 || team > 1)
        return;
    m_LastServeSpeeds[team] = (speed + SERVE_SPEED_OFFSET) * (gc_Court.m_Metric ? METRIC_FACTOR : 1.0f);
}

// The flag governs the score panel and the court map alone. The marker, the messages and the
// caption have their own conditions, so messages still appear in a cut-scene while the panel is
// hidden.
void CTennisApp::RenderHud(bool shown)
{
    gc_2DRender.Begin2D();
    // The pulse moves the alpha between 127 and 255, so the marker dims but does not vanish.
    if (m_ReplayPlaying || m_ShowMarker)
        Print(FONT_BUTTONS, 540.0f, 20.0f, "^", MARKER_RED, Alpha(m_PulseValue * 128.0f + 127.0f));
    if (!m_ReplayPlaying && m_ScoreHud)
    {
        const int32_t mode = gc_GameState.GetGameMode();
        // Panel and messages belong to game modes 2 to 4; the map further down appears in any mode
        // but 5.
        if (mode >= 2 && mode <= 4)
        {
            if (gc_GameState.IsSingles())
            {
                // The first player of team 0 has to exist before a singles score is drawn. Doubles
                // asks for that team's second player instead.
                if (gc_GameState.GetTeamPlayer(0, 0))
                {
                    if (shown)
                        RenderSinglesScorePanel();
                    RenderSinglesScoreMessages();
                }
            }
            else if (gc_GameState.GetTeamPlayer(0, 1))
            {
                if (shown)
                    RenderDoublesScorePanel();
                RenderDoublesScoreMessages();
            }
        }
        if (mode != 5 && shown)
            RenderCourtMap();
    }
    if (m_CutSceneRunning && m_ViewPlayers[0])
        RenderCutSceneCaption();
    gc_2DRender.End2D();
}

bool CTennisApp::IsPlayerInScreenRect(bool both, float x0, float y0, float x1, float y1) const
{
    // The display lies over the match picture, while the front end's camera
    // is current: the players are projected through the match camera.
    const int32_t previous = gc_Camera.Select(0);
    const bool inside = IsPlayerInRect(both, x0, y0, x1, y1);
    // The drawing that follows needs its own camera back. A negative number gives no camera to
    // return to.
    if (previous >= 0)
        gc_Camera.Select(previous);
    return inside;
}

// Stands in for a body by points at several heights, and is true as soon as one of them falls in
// the rectangle, edges included. A player whose feet are outside still counts when the head is
// inside.
bool CTennisApp::IsPlayerInRect(bool both, float x0, float y0, float x1, float y1) const
{
    const int32_t probes = both ? 4 : 2;
    for (const float height : PROBE_HEIGHTS)
    {
        for (int32_t n = 0; n < probes; ++n)
        {
            // Runs through the teams first and the partners after: n of 0 and 1 are the first
            // players of both teams, 2 and 3 the second ones.
            const CPlayer* player = gc_GameState.GetTeamPlayer(n % 2, n / 2);
            if (!player)
            {
                // A missing first player ends the pass for this height; a missing partner is
                // merely passed over.
                if (n < 2)
                    break;
                continue;
            }
            RwV3d at = {};
            player->GetScreenPosition(&at, 0.0f, height, 0.0f);
            if (at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1)
                return true;
        }
    }
    return false;
}

void CTennisApp::RenderSinglesScorePanel()
{
    RenderScorePanel(false);
}

void CTennisApp::RenderDoublesScorePanel()
{
    RenderScorePanel(true);
}

// Draws box and frame, the server's mark, the names or numbers, the games of each set and the
// points. In a rally the panel slides together to uncover the court, and it fades while a player
// stands behind it.
void CTennisApp::RenderScorePanel(bool doubles)
{
    const int32_t s = std::max(gc_GameState.GetSetIndex(), 0);
    // A reference to a member, so the slide carries on from frame to frame, one unit at a time.
    // Singles and doubles keep separate values.
    int32_t& k = doubles ? m_DoublesNarrowing : m_SinglesNarrowing;
    // Singles hides the finished sets and keeps the current one; doubles hides the current one
    // too. In the third set, s = 2, that is 22 units against 33.
    const int32_t narrowest = SET_COLUMN * (doubles ? s + 1 : s);
    k = IsRallyOn() ? std::min(k + 1, narrowest) : std::max(k - 1, 0);
    // In the third set a singles panel is 128 wide and shrinks to 106 in a rally; a doubles panel
    // goes from 138 to 105.
    const float width = static_cast<float>((doubles ? 116 : 106) + SET_COLUMN * s - k);

    // Tests from the screen's corner to the panel's right and bottom edges, so a player just above
    // or left of the panel dims it as well.
    StepFade(&m_PanelFade, IsPlayerInScreenRect(doubles, 0.0f, 0.0f, width + 30.0f, 65.0f));
    const float f = m_PanelFade;
    const uint8_t full = Alpha(255.0f * f);

    gc_2DRender.ClearTexture();
    DrawBox(30.0f, 30.0f, width, 35.0f, Alpha(224.0f * f));
    DrawRect(30.0f, 30.0f, width, 1.0f, LINE_BLUE, full);
    DrawRect(30.0f, 64.0f, width, 1.0f, LINE_BLUE, full);
    DrawRect(30.0f, 31.0f, 1.0f, 33.0f, LINE_BLUE, full);
    DrawRect(width + 29.0f, 31.0f, 1.0f, 33.0f, LINE_BLUE, full);
    DrawRect(31.0f, 47.0f, width - 1.0f, 1.0f, LINE_BLUE, full);

    gc_2DRender.SetImage(IMAGE_HUD);
    // The mark stands in the upper row when team 0 serves, in the lower row otherwise.
    gc_2DRender.SetQuad(34.0f, gc_GameState.GetServingTeam() == 0 ? 33.0f : 50.0f, 11.0f, 12.0f);
    gc_2DRender.SetTexCoords(107.0f, 37.0f, 20.0f, 21.0f);
    SetCorners(WHITE, full);
    gc_2DRender.AddTexturedQuad();
    gc_2DRender.ClearTexture();

    for (int32_t team = 0; team < 2; ++team)
    {
        const float row = PANEL_ROWS[team];
        if (!doubles)
        {
            if (const CPlayer* player = gc_GameState.GetTeamPlayer(team, 0))
                Print(FONT_TV, 48.0f, row, player->m_DefaultName, WHITE, full);
            continue;
        }
        // Each player's number with "@" before it for a computer player or
        // "H" after it for a human.
        constexpr float NUMBER_X[2][2] = {{58.0f, 48.0f}, {87.0f, 76.0f}};
        // Both tables are indexed by the player's place in the team, then by the human flag. The
        // first player's number is at 58 after the sign at 48 for a computer player, and at 48
        // before the sign at 57 for a human.
        constexpr float SIGN_X[2][2] = {{48.0f, 57.0f}, {76.0f, 86.0f}};
        for (int32_t i = 0; i < 2; ++i)
        {
            const CPlayer* player = gc_GameState.GetTeamPlayer(team, i);
            if (!player)
                continue;
            const int32_t human = player->IsComputerControlled() ? 0 : 1;
            // Twelve characters hold the longest 32-bit number with its minus sign and the
            // terminating zero.
            char number[12];
            rt::FormatBounded(number, sizeof number, "%d", player->m_DefaultNumber);
            Print(FONT_TV, NUMBER_X[i][human], row, number, WHITE, full);
            Print(FONT_TV, SIGN_X[i][human], row, human ? "H" : "@", WHITE, full);
        }
    }

    const float first = doubles ? 104.0f : 94.0f;
    // Columns that slide left during a rally must vanish at this edge instead of running over the
    // names.
    gc_2DRender.SetClipRect(first, 0.0f, width, 448.0f);
    for (int32_t set = 0; set <= s; ++set)
    {
        // In the second set of a singles match, fully narrowed, k is 11: the first set moves to
        // 83, left of the edge at 94, and the current set takes its place at 94.
        const float x = first - static_cast<float>(k) + static_cast<float>(SET_COLUMN * set);
        const int32_t games[2] = {gc_GameState.GetGamesInSet(0, set), gc_GameState.GetGamesInSet(1, set)};
        const int32_t winner = games[0] > games[1] ? 0 : 1;
        for (int32_t team = 0; team < 2; ++team)
        {
            CColour colour = WHITE;
            // Finished sets are coloured by their result. The current set stays white, since it
            // has no winner yet.
            if (set < s)
                colour = team == winner ? (doubles ? DOUBLES_SET_WINNER : SET_WINNER) : SET_LOSER;
            Print(FONT_TV, x, PANEL_ROWS[team], gc_GameState.GetGames(team, set), colour, full);
        }
    }
    gc_2DRender.ResetClipRect();
    // The points follow the current set's column after a gap of 8, and so slide along with it. In
    // the first set of a singles match that is 94 + 11 + 8 = 113.
    const float points = first - static_cast<float>(k) + static_cast<float>(SET_COLUMN * (s + 1)) + 8.0f;
    for (int32_t team = 0; team < 2; ++team)
        Print(FONT_TV, points, PANEL_ROWS[team], gc_GameState.GetPoints(team), YELLOW, full);
}

void CTennisApp::RenderSinglesScoreMessages()
{
    RenderScoreMessages(false);
}

void CTennisApp::RenderDoublesScoreMessages()
{
    RenderScoreMessages(true);
}

// Draws the active messages whose delay is over, each as a box with a line on top, a centred text
// and perhaps a point caption.
void CTennisApp::RenderScoreMessages(bool doubles)
{
    for (int32_t n = 1; n <= NUM_SCORE_MESSAGES; ++n)
    {
        // Goes from the newest message back to the oldest. Adding the ring's length keeps the
        // index from going negative: with the next slot at 0, the first one read is the last slot.
        const CScoreMessage& message =
            m_ScoreMessages[(m_NextScoreMessage - n + NUM_SCORE_MESSAGES) % NUM_SCORE_MESSAGES];
        if (!message.m_Active || message.m_Delay > 0.0f)
            continue;
        const float a = message.m_Alpha;
        const CMessageStyle& style = StyleOf(message.m_Code);
        char text[APP_MESSAGE_TEXT_SIZE];
        ComposeScoreMessage(message, text);

        float width = static_cast<float>(style.m_Width);
        float height = MESSAGE_HEIGHT;
        if (style.m_Width == 0)
        {
            // A text 150 wide gets a box of 210, while one of 90 would need 150 and gets the
            // minimum of 180. The styles with no width of their own print in this same font, so
            // the measure fits the text.
            width = std::max(TextWidth(FONT_TEN_POINT, text) + TEXT_BOX_MARGIN, TEXT_BOX_MIN);
            height = TEXT_BOX_HEIGHT;
            if (doubles)
                width = std::max(width,
                                 static_cast<float>(rt::TruncateToInt(TEXT_BOX_MIN * gc_2DRender.m_ScaleX)));
        }
        // Centres the box on the 640-wide screen: a width of 240 starts at 200, and a width of 640
        // at the left edge.
        const float x = static_cast<float>(320 - rt::TruncateToInt(width) / 2);
        const float y = message.m_Y;
        gc_2DRender.ClearTexture();
        DrawBox(x, y, width, height, Alpha(192.0f * a));
        DrawRect(x, y, width, 1.0f, MESSAGE_LINE, Alpha(255.0f * a));

        // The text sits lowest for the game over message, and nearest to the top line in boxes far
        // down the screen.
        const float offset =
            message.m_Code == SCORE_GAME_OVER ? 20.0f : (y < MESSAGE_LOW_LINE ? 11.0f : 7.0f);
        Print(style.m_Font, 320.0f - TextWidth(style.m_Font, text) / 2.0f, y + offset, text, WHITE,
              Alpha(255.0f * a));

        // The caption goes 30 units below the top of the box. It adds the count from the second
        // such point on.
        for (const CPointCaption& caption : POINT_CAPTIONS)
        {
            if (caption.m_Kind != message.m_Kind)
                continue;
            char line[APP_MESSAGE_TEXT_SIZE];
            WithCount(line, sizeof line, GetStringDefine(caption.m_Define), m_ScoreCounts.*caption.m_Count);
            Print(FONT_CAPTION, 320.0f - TextWidth(FONT_CAPTION, line) / 2.0f, y + 30.0f, line, YELLOW,
                  Alpha(255.0f * a));
        }
    }
}

// Draws the court from above with its players, and with the ball during a rally. In a cut-scene it
// returns before the fade is stepped, so the map comes back as bright as it was.
void CTennisApp::RenderCourtMap()
{
    if (m_CutSceneRunning)
        return;
    // The tested area reaches further right and down than the drawn box, so the map dims before a
    // player is fully behind it.
    StepFade(&m_CourtMapFade,
             IsPlayerInScreenRect(!gc_GameState.IsSingles(), 550.0f, 136.0f, 640.0f, 316.0f));
    const float f = m_CourtMapFade;
    const uint8_t full = Alpha(255.0f * f);

    float k = MAP_SCALE;
    if (RwCamera* camera = gc_Camera.GetCamera(0))
    {
        // The half of the court nearer the game camera belongs at the bottom of the map. When the
        // camera stands at negative z, the sign turns both axes, which is a half turn and not a
        // mirror image.
        if (RwMatrixGetPos(RwFrameGetMatrix(RwCameraGetFrame(camera)))->z < 0.0f)
            k = -MAP_SCALE;
    }
    // Court x runs across the map and court z down it; height is left out. A point at x 2, z 5
    // lands near (586.8, 212.9), or near (573.2, 179.1) when the map is turned.
    auto map = [k](const RwV3d& at) { return RwV2d{MAP_X + k * at.x, MAP_Y + k * at.z}; };

    gc_2DRender.ClearTexture();
    // The small icons are drawn without smoothing. The linear filter is put back at the end for
    // whatever is drawn next.
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, reinterpret_cast<void*>(rwFILTERNEAREST));
    DrawBox(MAP_BOX[0], MAP_BOX[1], MAP_BOX[2], MAP_BOX[3], Alpha(128.0f * f));
    DrawRect(550.0f, 136.0f, 60.0f, 1.0f, LINE_BLUE, full);
    DrawRect(550.0f, 256.0f, 60.0f, 1.0f, LINE_BLUE, full);
    DrawRect(550.0f, 136.0f, 1.0f, 120.0f, LINE_BLUE, full);
    DrawRect(610.0f, 136.0f, 1.0f, 120.0f, LINE_BLUE, full);
    // Players and ball can leave the area the map shows; the clip keeps them from being drawn
    // outside the frame.
    gc_2DRender.SetClipRect(551.0f, 137.0f, 608.0f, 254.0f);

    for (const CMapLine& line : MAP_LINES)
        DrawRect(line.m_X0 + line.m_Xk * k, line.m_Y0 + line.m_Yk * k, line.m_W0 + line.m_Wk * k,
                 line.m_H0 + line.m_Hk * k, WHITE, full);

    // Decides two things: the ball is drawn in a rally, and the server's icon blinks outside one.
    const bool rally = IsRallyOn();
    if (rally)
    {
        const CBall* ball = gc_GameState.GetBall();
        float side = MAP_BALL_SIDE;
        for (const CMapBallSize& size : MAP_BALL_SIZES)
        {
            if (ball->m_Position.y > size.m_Above)
            {
                side = size.m_Side;
                break;
            }
        }
        const RwV2d at = map(ball->m_Position);
        DrawRect(at.x - 1.0f, at.y - 1.0f, side, side, MAP_BALL, Alpha(224.0f * f));
    }

    gc_2DRender.SetImage(IMAGE_CAPTIONS);
    const float pulse = 2.0f * m_PulseValue;
    // Folds the pulse into a triangle: 0 gives 0, 0.5 gives 1 and 1 gives 0 again. The icon
    // therefore swells and fades once for each pass of the pulse in either direction.
    const float blink = pulse <= 1.0f ? pulse : 2.0f - pulse;
    const CPlayer* server = gc_GameState.GetServer();
    for (int32_t team = 0; team < 2; ++team)
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            const CPlayer* player = gc_GameState.GetTeamPlayer(team, i);
            if (!player)
                continue;
            // Zeroed because GetScoreIconRect leaves v untouched for a number it does not list;
            // such a player gets the first row.
            int32_t u = 0;
            int32_t v = 0;
            int32_t w = 0;
            int32_t h = 0;
            GetScoreIconRect(player->m_PlayerNumber, &u, &v, &w, &h);
            const RwV2d at = map(player->m_Position);
            // Half the icon's size is taken off, so that its middle lies on the player's position.
            gc_2DRender.SetQuad(at.x - 16.0f, at.y - 8.0f, 32.0f, 16.0f);
            gc_2DRender.SetTexCoords(static_cast<float>(u), static_cast<float>(v), static_cast<float>(w),
                                     static_cast<float>(h));
            const float alpha = 192.0f * f * (!rally && player == server ? blink : 1.0f);
            SetCorners(WHITE, Alpha(alpha));
            gc_2DRender.AddTexturedQuad();
        }
    }
    gc_2DRender.ClearTexture();
    // The clip has to be lifted before the cut-scene caption or later drawing, which lies outside
    // the map.
    gc_2DRender.ResetClipRect();
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, reinterpret_cast<void*>(rwFILTERLINEAR));
}

// Shows the name and number plate of the first view player. Its opacity is fixed: it takes no part
// in the panel and map fades.
void CTennisApp::RenderCutSceneCaption()
{
    const CPlayer* player = m_ViewPlayers[0];
    if (!player)
        return;
    const CPlayerProfile* record = player->GetRosterRecord();
    // A player without a roster record gets an empty name, and the box shrinks to its fixed part.
    const char* name = record ? record->m_Name : "";
    const float w = TextWidth(FONT_TEN_POINT, name);

    gc_2DRender.ClearTexture();
    // The box grows to the left with the name, while its right edge stays at the screen's edge,
    // 640. A name 100 wide gives a box from 486 and a text from 504 to 604.
    DrawBox(586.0f - w, 0.0f, w + 54.0f, 92.0f, 224);
    DrawRect(586.0f - w, 0.0f, 1.0f, 92.0f, LINE_BLUE, 255);
    DrawRect(587.0f - w, 92.0f, w + 54.0f, 1.0f, LINE_BLUE, 255);

    gc_2DRender.SetImage(IMAGE_CAPTIONS);
    gc_2DRender.SetQuad(514.0f, 30.0f, PLATE_WIDTH, PLATE_HEIGHT);
    const int32_t n = player->m_PlayerNumber;
    // Number 2 takes the left column at v 32, and number -3 the right column at u 96, v 64.
    if (n >= 1 && n <= 4)
        gc_2DRender.SetTexCoords(0.0f, PLATE_HEIGHT * static_cast<float>(n - 1), PLATE_WIDTH, PLATE_HEIGHT);
    else if (n <= -1 && n >= -4)
        gc_2DRender.SetTexCoords(PLATE_WIDTH, PLATE_HEIGHT * static_cast<float>(-n - 1), PLATE_WIDTH,
                                 PLATE_HEIGHT);
    SetCorners(WHITE, 192);
    gc_2DRender.AddTexturedQuad();
    gc_2DRender.ClearTexture();
    Print(FONT_TEN_POINT, 604.0f - w, 66.0f, name, YELLOW, 192);
}
