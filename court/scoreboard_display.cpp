/*
 * Draws the stored board placements as 3D text, reading names and score from gc_GameState on every
 * draw. AddBoard fills parallel arrays that share one index, and Render hands their entries to
 * DrawBoard. DrawBoard turns a placement into a matrix and draws three groups: the names on the
 * board itself, then the points, then the sets and games, the last two on panels shifted by
 * PanelMatrix. A group's texts are added before the RenderText3D call that supplies their matrix,
 * so groups must not be mixed.
 */
#include "court/scoreboard_display.h"

#include "platform/rt/rt.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "player/player.h"
#include "overlay/onscreen.h"

namespace
{

// Names are copied into a buffer of this size (longer ones are cut).
constexpr size_t NAME_SIZE = 32;

// The panel matrix: the offset (board units) first, then the board.
RwMatrix PanelMatrix(const RwMatrix& board, float x, float y)
{
    RwMatrix offset;
    RwMatrixSetIdentity(&offset);
    const RwV3d translation = {x, y, 0.0f};
    RwMatrixTranslate(&offset, &translation, rwCOMBINEREPLACE);
    RwMatrix panel;
    // With the offset as the first factor, the shift follows the board's own axes: at s = 2 the
    // points panel lies 1.8 back along right and 0.06 down along up.
    RwMatrixMultiply(&panel, &offset, &board);
    return panel;
}

// Team 0 on the top row, team 1 below, each text centred on x.
void AddRows(float x, float size, float rowStep, const char* const texts[2])
{
    for (int32_t team = 0; team < 2; ++team)
        gc_2DRender.AddText3D(x, -rowStep * static_cast<float>(team), 0.0f, size, texts[team], 1);
}

} // namespace

void CScoreboardDisplay::AddBoard(const RwV3d& position, const RwV3d& facing, const RwV3d& up, float scale)
{
    if (m_Count >= SCOREBOARD_DISPLAY_MAX_BOARDS)
        return;
    m_Positions[m_Count] = position;
    m_Facings[m_Count] = facing;
    m_Ups[m_Count] = up;
    m_Scales[m_Count] = scale;
    ++m_Count;
}

void CScoreboardDisplay::Render()
{
    for (int32_t i = 0; i < m_Count; ++i)
        DrawBoard(m_Positions[i], m_Facings[i], m_Ups[i], m_Scales[i]);
}

void CScoreboardDisplay::DrawBoard(const RwV3d& position, const RwV3d& facing, const RwV3d& up, float scale)
{
    if (gc_Camera.IsDefaultView(1))
        return;
    const float s = scale;
    RwMatrix board;
    RwMatrixSetIdentity(&board);
    RwV3dCrossProduct(&board.right, &up, &facing);
    board.up = up;
    board.at = facing;
    board.pos = position;
    // The vectors were written straight into the matrix, so its flags need refreshing; it would
    // otherwise still count as the identity set above.
    RwMatrixUpdate(&board);

    // Names: two in singles, four in doubles, with "VS" between the teams.
    const CTennisApp* app = GetTennisApp();
    const bool singles = !app || app->m_Singles;
    const int32_t players = singles ? 2 : 4;
    const float singlesRows[2] = {0.0f, -0.48f};
    const float doublesRows[4] = {0.0f, -0.12f, -0.36f, -0.48f};
    for (int32_t i = 0; i < players; ++i)
    {
        const CPlayer* player = gc_GameState.GetPlayer(i);
        const char* name = player ? player->GetName() : nullptr;
        // The row depends on the player's index, so a missing name leaves its row blank and moves
        // no other.
        if (!name)
            continue;
        char upper[NAME_SIZE];
        rt::CopyBounded(upper, sizeof upper, name);
        rt::StrUpr(upper);
        const float row = singles ? singlesRows[i] : doublesRows[i];
        gc_2DRender.AddText3D(0.6f * s, row * s, 0.0f, 0.36f * s, upper, 1);
    }
    gc_2DRender.AddText3D(0.6f * s, -0.24f * s, 0.0f, 0.36f * s, "VS", 1);
    gc_2DRender.RenderText3D(&board);

    // Points: a two-character text splits into its first character and the
    // rest.
    RwMatrix points = PanelMatrix(board, -0.9f * s, -0.03f * s);
    for (int32_t team = 0; team < 2; ++team)
    {
        const char* text = gc_GameState.GetPoints(team);
        const float y = -0.33f * s * static_cast<float>(team);
        // "40" puts the 4 at 0.27 s and the 0 at 0.48 s; a lone "0" also goes to 0.48 s, so last
        // characters line up. An empty text stops the test before text[1] is read.
        if (text[0] && text[1])
        {
            const char first[2] = {text[0], '\0'};
            gc_2DRender.AddText3D(0.27f * s, y, 0.0f, 0.864f * s, first, 1);
            gc_2DRender.AddText3D(0.48f * s, y, 0.0f, 0.864f * s, text + 1, 1);
        }
        else
        {
            gc_2DRender.AddText3D(0.48f * s, y, 0.0f, 0.864f * s, text, 1);
        }
    }
    gc_2DRender.RenderText3D(&points);

    // Sets won, then the games of the current set.
    RwMatrix games = PanelMatrix(board, 1.4f * s, -0.03f * s);
    char sets[2][12];
    char current[2][12];
    for (int32_t team = 0; team < 2; ++team)
    {
        rt::FormatBounded(sets[team], sizeof sets[team], "%d", gc_GameState.GetSetsWon(team));
        rt::FormatBounded(current[team], sizeof current[team], "%d", gc_GameState.GetGamesInSet(team, -1));
    }
    const char* setTexts[2] = {sets[0], sets[1]};
    const char* gameTexts[2] = {current[0], current[1]};
    // The row step and the panel's -0.03 s match those of the points, which keeps each team's
    // figures on one line.
    AddRows(0.19f * s, 0.864f * s, 0.33f * s, setTexts);
    AddRows(0.59f * s, 0.864f * s, 0.33f * s, gameTexts);
    gc_2DRender.RenderText3D(&games);
}
