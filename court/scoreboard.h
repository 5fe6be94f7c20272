// The arena's dot-matrix scoreboard: 42 rows of 96 dots (85 columns shown)
// that show the player names and the score in the board's two dot fonts, or
// short animations read from the arena's "SCORE.ANI". The matrix becomes two
// 128 x 128 pictures whose rasters go to the arena textures "SC_LEFT" and
// "SC_RIGHT" (the two halves of the board's face) through the court
// textures "SC_LEFTT" and "SC_RIGHTT".
//
// The court owns the one board: it makes it for an arena with SCOREBOARD,
// advances it every frame of a match or cut-scene (Update, then
// UploadTextures) and starts an animation when a point is announced. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/kit.h"
#include "assets/score_ani_format.h"
#include "assets/scoreboard_fonts.h"

inline constexpr uint32_t TRACE_SCOREBOARD = 0x400000u;
// The board's pictures: 128 x 128, 32 bits a pixel.
inline constexpr int32_t SCOREBOARD_IMAGE_SIZE = 128;
inline constexpr int32_t SCOREBOARD_IMAGE_STRIDE = SCOREBOARD_IMAGE_SIZE * 4;

class CScoreboard
{
public:
    // Nothing loaded, no images, the matrix clear.
    CScoreboard() = default;
    // Releases what Release has not.
    ~CScoreboard();
    CScoreboard(const CScoreboard&) = delete;
    CScoreboard& operator=(const CScoreboard&) = delete;

    // Two 128 x 128 images of 32 bits with zeroed pixels of their own (the
    // game's allocator); an image that cannot be made is logged and stays
    // null, and then nothing is ever built or uploaded.
    void CreateImages();
    // Frees the frames, the images and their pixels and forgets the textures.
    void Release();
    // Reads every animation of the file from the main archive. False, with
    // no frames kept, when the file is missing, damaged or does not fit
    // memory: every start then shows the score.
    bool LoadAnim(const char* path);
    // Starts animation `index`, showing its first frame unless the pacing
    // holds it back. Without frames or with an index outside the file's
    // count the score is drawn instead.
    void StartAnim(int32_t index);
    // The frame step: a running animation advances one frame every third
    // call; its last step draws the score.
    void Update();
    // Two phases on successive calls: when the matrix changed, it is drawn
    // into the images and they go to "SC_LEFTT" and "SC_RIGHTT"; the next
    // call puts those rasters on "SC_LEFT" and "SC_RIGHT".
    void UploadTextures();
    // Clears the matrix, then the names and the score of the match.
    void DrawScores();
    // Text at dot column x, row y (see DrawScoreboardText); the matrix
    // counts as changed even for an empty text.
    void DrawLargeText(int32_t x, int32_t y, const char* text);
    void DrawSmallText(int32_t x, int32_t y, const char* text);
    void ClearMatrix();

    // Inspection.
    const ScoreboardMatrix& GetMatrix() const { return m_Matrix; }
    bool IsDirty() const { return m_Dirty != 0; }
    bool IsUploadPending() const { return m_UploadPending != 0; }
    RwImage* GetImage(int32_t side) const { return side == 0 ? m_LeftImage : m_RightImage; }
    int32_t GetAnimCount() const { return m_AnimCount; }
    int32_t GetAnimStart(int32_t index) const { return m_AnimStart[index]; }
    int32_t GetAnimLength(int32_t index) const { return m_AnimLength[index]; }
    const int32_t* GetSecondTable() const { return m_SecondTable; }
    int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    int32_t GetEndFrame() const { return m_EndFrame; }
    int32_t GetFrameDivider() const { return m_FrameDivider; }
    // Every frame of the file, SCORE_ANI_FRAME_SIZE bytes each; null when no
    // file was loaded.
    const uint8_t* GetAnimFrames() const { return m_pAnimFrames.get(); }

private:
    // The next frame of the running animation into the matrix; at the
    // animation's end (also a zero-length one) the score instead.
    void ShowNextFrame();
    // Builds both pictures from the matrix.
    void PaintImages();
    void ReleaseImage(RwImage** image, uint8_t** pixels);

    uint8_t m_Dirty = 0;
    RwImage* m_LeftImage = nullptr;
    RwImage* m_RightImage = nullptr;
    uint8_t* m_LeftPixels = nullptr;
    uint8_t* m_RightPixels = nullptr;
    int32_t m_Stride = 0;
    uint8_t m_UploadPending = 0;
    RwTexture* m_LeftTexture = nullptr; // "SC_LEFTT", looked up at the first upload
    RwTexture* m_RightTexture = nullptr;
    ScoreboardMatrix m_Matrix = {};
    int32_t m_AnimCount = 0;
    int32_t m_AnimStart[SCORE_ANI_MAX_ANIMATIONS] = {};
    int32_t m_AnimLength[SCORE_ANI_MAX_ANIMATIONS] = {};
    int32_t m_SecondTable[SCORE_ANI_MAX_ANIMATIONS] = {};
    int32_t m_CurrentFrame = -1; // -1: no animation runs
    int32_t m_EndFrame = 0;      // one past the running animation's last frame
    std::unique_ptr<uint8_t[]> m_pAnimFrames;
    // Paces the animations: a frame shows when it is 0, then it counts 1, 2
    // and back to 0 on the following steps.
    int32_t m_FrameDivider = 0;
};
