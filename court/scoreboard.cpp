/*
 * Runs a dot-matrix scoreboard whose bit matrix holds either the current score or a frame of a
 * loaded animation. LoadAnim reads the frames, StartAnim selects a run of them, and Update paces
 * them into the matrix until the run ends and DrawScores takes over. Drawing text or showing a
 * frame sets m_Dirty; UploadTextures then paints the dots into two images, which CreateImages must
 * have made, copies them into court textures, and finishes the swap on its following call.
 */
#include "court/scoreboard.h"

#include <cstring>
#include <new>

#include "core/pak_file.h"
#include "core/trace.h"
#include "court/court.h"
#include "match/game_state.h"
#include "player/player.h"

namespace
{

constexpr int32_t IMAGE_BYTES = SCOREBOARD_IMAGE_STRIDE * SCOREBOARD_IMAGE_SIZE;
// A dot is a 3 x 3 cell: 2 x 2 pixels of its colour, then a black column
// and row.
constexpr int32_t DOT_PIXELS = 3;
constexpr uint8_t LIT[4] = {255, 255, 0, 255};
constexpr uint8_t UNLIT[4] = {64, 0, 0, 255};
constexpr uint8_t GAP[4] = {0, 0, 0, 255};
// The pacing: a frame every third step.
constexpr int32_t DIVIDER_STEPS = 3;

const char* PlayerName(int32_t team, int32_t index)
{
    const CPlayer* player = gc_GameState.GetTeamPlayer(team, index);
    return player ? player->GetName() : nullptr;
}

} // namespace

CScoreboard::~CScoreboard()
{
    Release();
}

// Expects no images to be held, since the pointers are overwritten. A side that fails is logged
// and skipped, and UploadTextures paints nothing until both exist.
void CScoreboard::CreateImages()
{
    m_Stride = SCOREBOARD_IMAGE_STRIDE;
    RwImage** images[2] = {&m_LeftImage, &m_RightImage};
    uint8_t** pixels[2] = {&m_LeftPixels, &m_RightPixels};
    const char* failures[2] = {"Failed to create left image\n", "Failed to create right image\n"};
    for (int side = 0; side < 2; ++side)
    {
        RwImage* image = RwImageCreate(SCOREBOARD_IMAGE_SIZE, SCOREBOARD_IMAGE_SIZE, 32);
        auto* bytes = image ? static_cast<uint8_t*>(RwMalloc(IMAGE_BYTES)) : nullptr;
        if (!bytes)
        {
            Trace(0, TRACE_SCOREBOARD, "%s", failures[side]);
            if (image)
                RwImageDestroy(image);
            continue;
        }
        memset(bytes, 0, IMAGE_BYTES);
        RwImageSetPixels(image, bytes);
        RwImageSetStride(image, m_Stride);
        *images[side] = image;
        *pixels[side] = bytes;
    }
}

void CScoreboard::ReleaseImage(RwImage** image, uint8_t** pixels)
{
    if (*image)
        RwImageDestroy(*image);
    // The pixels were attached with RwImageSetPixels, so RwImageDestroy leaves them alone and they
    // need a free of their own.
    RwFree(*pixels);
    *image = nullptr;
    *pixels = nullptr;
}

void CScoreboard::Release()
{
    m_pAnimFrames.reset();
    m_AnimCount = 0;
    m_CurrentFrame = -1;
    ReleaseImage(&m_LeftImage, &m_LeftPixels);
    ReleaseImage(&m_RightImage, &m_RightPixels);
    // Found in the court rather than created here, so they are just forgotten; UploadTextures
    // looks them up again.
    m_LeftTexture = nullptr;
    m_RightTexture = nullptr;
}

bool CScoreboard::LoadAnim(const char* path)
{
    // The old animation goes first, so after any failure below none is loaded and StartAnim falls
    // back to the score.
    m_pAnimFrames.reset();
    m_AnimCount = 0;
    m_CurrentFrame = -1;
    const int32_t handle = gc_PakFile.OpenFile(path, "rb");
    if (handle == 0)
    {
        Trace(0, TRACE_SCOREBOARD, "Failed to open ANIM file %s. Error = %d\n", path, handle);
        return false;
    }
    uint8_t bytes[SCORE_ANI_HEADER_SIZE];
    CScoreAniHeader header;
    const char* reason = "the header is incomplete";
    if (gc_PakFile.Read(bytes, SCORE_ANI_HEADER_SIZE, handle) != SCORE_ANI_HEADER_SIZE ||
        !DecodeScoreAniHeader(bytes, gc_PakFile.GetSize(handle), &header, &reason))
    {
        Trace(0, TRACE_SCOREBOARD, "Bad ANIM file %s: %s\n", path, reason);
        gc_PakFile.CloseFile(handle);
        return false;
    }
    const uint32_t size = header.m_TotalFrames * SCORE_ANI_FRAME_SIZE;
    std::unique_ptr<uint8_t[]> frames(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!frames)
    {
        Trace(0, TRACE_SCOREBOARD, "Failed to allocate anim buffer\n");
        gc_PakFile.CloseFile(handle);
        return false;
    }
    const uint32_t read = size > 0 ? gc_PakFile.Read(frames.get(), size, handle) : 0;
    gc_PakFile.CloseFile(handle);
    if (read != size)
    {
        Trace(0, TRACE_SCOREBOARD, "Bad ANIM file %s: the frames are incomplete\n", path);
        return false;
    }
    // Starts are running sums of the lengths: lengths 10, 5 and 8 give starts 0, 10 and 15.
    int32_t start = 0;
    for (int32_t i = 0; i < header.m_Count; ++i)
    {
        m_AnimStart[i] = start;
        m_AnimLength[i] = header.m_Lengths[i];
        start += header.m_Lengths[i];
    }
    memcpy(m_SecondTable, header.m_SecondTable, sizeof m_SecondTable);
    m_AnimCount = header.m_Count;
    m_pAnimFrames = std::move(frames);
    return true;
}

void CScoreboard::StartAnim(int32_t index)
{
    if (!m_pAnimFrames)
    {
        DebugPrintf("Trying to run scoreboard anim #%d; !m_pAnimFrames\n", index);
        DrawScores();
        return;
    }
    if (index < 0 || index >= m_AnimCount)
    {
        DebugPrintf("Trying to run invalid scoreboard anim #%d\n", index);
        DrawScores();
        return;
    }
    m_CurrentFrame = m_AnimStart[index];
    m_EndFrame = m_AnimStart[index] + m_AnimLength[index];
    // The pause after the last shown frame is still running: this call counts as one step of it,
    // and Update shows the new first frame once the divider is back at 0.
    if (m_FrameDivider > 0)
    {
        if (++m_FrameDivider >= DIVIDER_STEPS)
            m_FrameDivider = 0;
        return;
    }
    ShowNextFrame();
}

void CScoreboard::Update()
{
    if (!m_pAnimFrames)
        return;
    // ShowNextFrame leaves the divider at 1; the next two updates take it to 2 and then 0, and the
    // third shows a frame. It also runs down after an animation has ended, when m_CurrentFrame is
    // -1.
    if (m_FrameDivider < 1)
    {
        if (m_CurrentFrame != -1)
            ShowNextFrame();
        return;
    }
    if (++m_FrameDivider >= DIVIDER_STEPS)
        m_FrameDivider = 0;
}

void CScoreboard::ShowNextFrame()
{
    // A run starting at 10 with length 3 has m_EndFrame 13: three steps copy frames 10, 11 and 12,
    // and the third goes on to DrawScores. With length 0 nothing is copied and the score comes at
    // once.
    if (m_CurrentFrame < m_EndFrame)
    {
        memcpy(m_Matrix, m_pAnimFrames.get() + static_cast<size_t>(m_CurrentFrame) * SCORE_ANI_FRAME_SIZE,
               SCORE_ANI_FRAME_SIZE);
        ++m_CurrentFrame;
    }
    // The step that copies the last frame draws the score over it.
    if (m_CurrentFrame >= m_EndFrame)
    {
        m_CurrentFrame = -1;
        DrawScores();
    }
    m_Dirty = 1;
    m_FrameDivider = 1;
}

void CScoreboard::UploadTextures()
{
    // Second half of an upload: the court's SC_LEFT and SC_RIGHT take the rasters that the call
    // before filled. Returning here leaves a newer change marked in m_Dirty for the next call.
    if (m_UploadPending)
    {
        RwTexture* left = gc_Court.FindCourtTexture("SC_LEFT");
        RwTexture* right = gc_Court.FindCourtTexture("SC_RIGHT");
        if (!left || !RwTextureSetRaster(left, RwTextureGetRaster(m_LeftTexture)))
            Trace(0, TRACE_SCOREBOARD, "FAILED TO SET LEFT TEXTURE RASTER\n");
        if (!right || !RwTextureSetRaster(right, RwTextureGetRaster(m_RightTexture)))
            Trace(0, TRACE_SCOREBOARD, "FAILED TO SET RIGHT TEXTURE RASTER\n");
        m_UploadPending = 0;
        return;
    }
    if (!m_Dirty || !m_LeftImage || !m_RightImage)
        return;
    PaintImages();
    m_Dirty = 0;
    if (!m_LeftTexture)
        m_LeftTexture = gc_Court.FindCourtTexture("SC_LEFTT");
    if (!m_RightTexture)
        m_RightTexture = gc_Court.FindCourtTexture("SC_RIGHTT");
    if (!m_LeftTexture || !m_RightTexture)
        return;
    RwRaster* leftRaster = RwTextureGetRaster(m_LeftTexture);
    RwRaster* rightRaster = RwTextureGetRaster(m_RightTexture);
    if (!leftRaster || !RwRasterSetFromImage(leftRaster, m_LeftImage))
        Trace(0, TRACE_SCOREBOARD, "FAILED TO SET LEFT IMAGE\n");
    if (!rightRaster || !RwRasterSetFromImage(rightRaster, m_RightImage))
        Trace(0, TRACE_SCOREBOARD, "FAILED TO SET RIGHT IMAGE\n");
    m_UploadPending = 1;
}

void CScoreboard::PaintImages()
{
    for (int32_t row = 0; row < SCOREBOARD_ROWS; ++row)
    {
        for (int32_t column = 0; column < SCOREBOARD_SHOWN_COLUMNS; ++column)
        {
            // Bits run from the left with the highest first: column 10 is byte 1, mask 0x80 >> 2 =
            // 0x20.
            const bool lit = (m_Matrix[row][column >> 3] & (0x80 >> (column & 7))) != 0;
            for (int32_t dy = 0; dy < DOT_PIXELS; ++dy)
            {
                for (int32_t dx = 0; dx < DOT_PIXELS; ++dx)
                {
                    const int32_t x = column * DOT_PIXELS + dx;
                    const int32_t y = row * DOT_PIXELS + dy;
                    // The side is chosen per pixel, so a dot may straddle the seam between the
                    // images. Both buffers must exist, which UploadTextures checks through the
                    // images.
                    uint8_t* image = x < SCOREBOARD_IMAGE_SIZE ? m_LeftPixels : m_RightPixels;
                    const int32_t imageX = x < SCOREBOARD_IMAGE_SIZE ? x : x - SCOREBOARD_IMAGE_SIZE;
                    const uint8_t* colour =
                        (dx < DOT_PIXELS - 1 && dy < DOT_PIXELS - 1) ? (lit ? LIT : UNLIT) : GAP;
                    memcpy(image + y * m_Stride + imageX * 4, colour, 4);
                }
            }
        }
    }
}

void CScoreboard::DrawScores()
{
    ClearMatrix();
    if (gc_GameState.IsSingles())
    {
        DrawSmallText(2, 2, PlayerName(0, 0));
        DrawSmallText(2, 15, "   VS");
        DrawSmallText(2, 28, PlayerName(1, 0));
    }
    else
    {
        DrawSmallText(2, 2, PlayerName(0, 0));
        DrawSmallText(6, 8, PlayerName(0, 1));
        DrawSmallText(6, 19, "   VS");
        DrawSmallText(2, 30, PlayerName(1, 0));
        DrawSmallText(6, 36, PlayerName(1, 1));
    }
    for (int32_t team = 0; team < 2; ++team)
    {
        const char* points = gc_GameState.GetPoints(team);
        // A single character starts 5 columns further right than longer text. The points string
        // must not be null, since strlen reads it.
        DrawLargeText(strlen(points) == 1 ? 71 : 66, team == 0 ? 1 : 29, points);
    }
    const int32_t current = gc_GameState.GetSetIndex();
    for (int32_t set = 0; set <= current; ++set)
    {
        // The current set stays at column 78 and earlier sets go 8 columns to the left apiece:
        // with current 2 the columns are 62, 70 and 78.
        const int32_t x = 78 - 8 * current + 8 * set;
        DrawSmallText(x, 15, gc_GameState.GetGames(0, set));
        DrawSmallText(x, 22, gc_GameState.GetGames(1, set));
    }
}

void CScoreboard::DrawLargeText(int32_t x, int32_t y, const char* text)
{
    m_Dirty = 1;
    DrawScoreboardText(m_Matrix, EScoreboardFont::Large, x, y, text);
}

void CScoreboard::DrawSmallText(int32_t x, int32_t y, const char* text)
{
    m_Dirty = 1;
    DrawScoreboardText(m_Matrix, EScoreboardFont::Small, x, y, text);
}

// Leaves m_Dirty alone; in DrawScores the text calls that follow set it.
void CScoreboard::ClearMatrix()
{
    memset(m_Matrix, 0, sizeof m_Matrix);
}
