// The arena scoreboard: its dot fonts, the score's layout, the animation
// file and its pacing, and the two-phase upload to the arena textures.
#include "court/scoreboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/court/court_props_fixture.h"
#include "tools/scoreani/score_ani_writer.h"

namespace courttest
{
namespace
{

// Row y of the matrix as 96 characters, '#' for a lit dot.
std::string Row(const ScoreboardMatrix& matrix, int y)
{
    std::string row;
    // Eight columns share a byte, the leftmost in its top bit: column 10 is byte 1 with mask 0x80
    // >> 2 = 0x20.
    for (int x = 0; x < SCOREBOARD_COLUMNS; ++x)
        row += (matrix[y][x >> 3] & (0x80 >> (x & 7))) ? '#' : '.';
    return row;
}

// The lit columns of a row.
std::vector<int> Lit(const ScoreboardMatrix& matrix, int y)
{
    // The columns come out in ascending order. The tests rely on this when they take front() as
    // the leftmost dot or run a binary search over the result.
    std::vector<int> columns;
    const std::string row = Row(matrix, y);
    for (int x = 0; x < SCOREBOARD_COLUMNS; ++x)
        if (row[x] == '#')
            columns.push_back(x);
    return columns;
}

bool Clear(const ScoreboardMatrix& matrix)
{
    for (int y = 0; y < SCOREBOARD_ROWS; ++y)
        if (!Lit(matrix, y).empty())
            return false;
    return true;
}

// Animations of these lengths whose frame n (counted over the file) has
// byte 0 of row 0 set to n + 1.
std::vector<uint8_t> NumberedFile(const std::vector<int>& lengths)
{
    std::vector<scoreani::CScoreAnimation> animations;
    // The counter runs on across animations, so lengths {4, 10, 6} give the numbers 1-4, 5-14 and
    // 15-20. Starting at 1 keeps 0 free to mean that no numbered frame shows. A file of more than
    // 255 frames would wrap the byte and repeat numbers.
    uint8_t n = 1;
    for (int length : lengths)
    {
        scoreani::CScoreAnimation animation;
        for (int i = 0; i < length; ++i)
        {
            scoreani::CScoreFrame frame;
            frame.m_Dots[0][0] = n++;
            animation.m_Frames.push_back(frame);
        }
        animations.push_back(animation);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // A function that returns a value cannot use ASSERT_TRUE, so a failed encoding is reported
    // here and the caller still goes on with whatever bytes there are.
    EXPECT_TRUE(scoreani::Encode(animations, &bytes, &error)) << error;
    return bytes;
}

// Overwrites four bytes in place, lowest byte first, so 129 becomes 81 00 00 00. The buffer must
// already reach at + 3, because nothing is grown here.
void PutInt32(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Two frames with every dot lit.
std::vector<uint8_t> FullFile()
{
    std::vector<scoreani::CScoreAnimation> animations(1);
    scoreani::CScoreFrame lit;
    // This also sets the columns to the right of the visible ones, which lets the upload test show
    // that they never reach an image.
    memset(lit.m_Dots, 0xFF, sizeof lit.m_Dots);
    animations[0].m_Frames = {lit, lit};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(scoreani::Encode(animations, &bytes, &error)) << error;
    return bytes;
}

class CourtScoreboardTest : public CCourtPropsFixture
{
protected:
    // The tests add their files before OpenArchive() or LoadProps(). A failed assertion leaves
    // only this helper, not the test that called it.
    void AddAnimations(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string error;
        ASSERT_TRUE(m_Archive.AddFile(name, bytes, &error)) << error;
    }

    // Belongs to the test alone and is separate from gc_Court.m_Scoreboard, which the court
    // creates on loading and which the upload test uses.
    CScoreboard m_Board;
};

TEST_F(CourtScoreboardTest, TextReplacesItsGlyphsColumnsAndStopsWhereTheFontOrTheBoardEnds)
{
    struct Case
    {
        const char* m_Name;
        EScoreboardFont m_Font;
        int m_X;
        int m_Y;
        const char* m_Text;
        // A row of the matrix, not of the glyph: the large "A" drawn at y 9 is checked on row 17,
        // its glyph row 8.
        int m_Row;
        std::vector<int> m_Lit;
    };
    const Case cases[] = {
        // "1" top row 0x18, "5" top row 0xFF: 66-73 and 75-82.
        {"a large 15 at 66",
         EScoreboardFont::Large,
         66,
         1,
         "15",
         1,
         {69, 70, 75, 76, 77, 78, 79, 80, 81, 82}},
        {"a large 0 at 71", EScoreboardFont::Large, 71, 29, "0", 29, {73, 74, 75, 76}},
        {"a large A then v, which the font lacks",
         EScoreboardFont::Large,
         66,
         9,
         "Av",
         17,
         {66, 67, 68, 69, 70, 71, 72, 73}},
        {"T at -3 shows its last two columns", EScoreboardFont::Small, -3, 0, "T", 0, {0, 1}},
        {"lower case is upper case", EScoreboardFont::Small, 0, 0, "lit", 4, {0, 1, 2, 3, 5, 9}},
        {"a hyphen ends a name", EScoreboardFont::Small, 0, 0, "AB-C", 0, {2, 6, 7, 8}},
        {"byte 10 still draws", EScoreboardFont::Small, 87, 0, "I", 0, {87}},
        {"byte 11 draws nothing", EScoreboardFont::Small, 88, 0, "I", 0, {}},
        {"row 41 is never written", EScoreboardFont::Small, 0, 36, "Q", 41, {}},
        {"row 40 is", EScoreboardFont::Small, 0, 36, "Q", 40, {1, 2, 3}},
        {"an empty text", EScoreboardFont::Large, 0, 0, "", 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // A new board for each case, so no dots of an earlier text can satisfy or spoil the
        // comparison.
        CScoreboard board;
        if (c.m_Font == EScoreboardFont::Large)
            board.DrawLargeText(c.m_X, c.m_Y, c.m_Text);
        else
            board.DrawSmallText(c.m_X, c.m_Y, c.m_Text);
        EXPECT_EQ(Lit(board.GetMatrix(), c.m_Row), c.m_Lit);
        // The flag must be set even when no dot was lit, as with the empty text or the one that
        // starts in byte 11.
        EXPECT_TRUE(board.IsDirty());
    }
}

TEST_F(CourtScoreboardTest, AGlyphLeavesTheColumnAfterItAsItWas)
{
    AddAnimations("FULL.ANI", FullFile());
    OpenArchive();
    ASSERT_TRUE(m_Board.LoadAnim("FULL.ANI"));
    // The start copies the first frame at once, so the space is drawn on a fully lit row. Its
    // single column, 10, goes dark, while column 11, the gap before a next glyph, must stay lit.
    m_Board.StartAnim(0);
    m_Board.DrawSmallText(10, 0, " ");
    const std::string row = Row(m_Board.GetMatrix(), 0);
    EXPECT_EQ(row.substr(9, 3), "#.#");
}

TEST_F(CourtScoreboardTest, TheScoreShowsNamesPointsAndEverySetsGames)
{
    OpenArchive();
    SeatPlayers({"ALBA", "VERA"});
    m_Board.DrawScores();
    // Bound once and read again after later draws, so the test depends on GetMatrix() giving a
    // reference to the live matrix.
    const ScoreboardMatrix& m = m_Board.GetMatrix();
    EXPECT_EQ(Lit(m, 2).front(), 4) << "ALBA at (2, 2): A's top dot";
    // Each space takes one column and one gap, so three of them move the pen from 2 to 2 + 3 * 2 =
    // 8.
    EXPECT_EQ(Lit(m, 15).front(), 8) << "   VS at (2, 15): V after three spaces";
    EXPECT_FALSE(Lit(m, 28).empty()) << "VERA at (2, 28)";
    // Points "0" at 71 on rows 1 and 29; the first set's games "0" at 78 on
    // rows 15 and 22.
    // The dots of a row from column 60 on.
    auto right = [&m](int y)
    {
        std::vector<int> lit = Lit(m, y);
        // Drops the names and "VS" on the left, so the expected lists hold only points and games.
        // The binary search is valid because Lit() returns sorted columns.
        lit.erase(lit.begin(), std::lower_bound(lit.begin(), lit.end(), 60));
        return lit;
    };
    EXPECT_EQ(right(1), (std::vector<int>{73, 74, 75, 76}));
    EXPECT_EQ(right(29), (std::vector<int>{73, 74, 75, 76}));
    EXPECT_EQ(right(15), (std::vector<int>{79, 80, 81}));
    EXPECT_EQ(right(22), (std::vector<int>{79, 80, 81}));

    gc_GameState.TeamWonPoint(0);
    m_Board.DrawScores();
    // The whole row can be compared because the names start on row 2. Columns 73 and 74, lit by
    // the earlier "0", are missing from the list, so the old points have to be gone.
    EXPECT_EQ(Lit(m, 1), (std::vector<int>{69, 70, 75, 76, 77, 78, 79, 80, 81, 82})) << "15 at 66";

    // Doubles: four names, "VS" in the middle.
    SeatPlayers({"AL", "BO", "CY", "DI"});
    m_Board.DrawScores();
    for (int row : {2, 8, 19, 30, 36})
        EXPECT_FALSE(Lit(m, row).empty()) << row;
    EXPECT_EQ(Lit(m, 19).front(), 12) << "V of \"   VS\" at (6, 19)";
}

TEST_F(CourtScoreboardTest, AnimationsStartWhereTheFileSaysAndBadIndicesShowTheScore)
{
    AddAnimations("A.ANI", NumberedFile({4, 10, 6}));
    OpenArchive();
    ASSERT_TRUE(m_Board.LoadAnim("A.ANI"));
    EXPECT_EQ(m_Board.GetAnimCount(), 3);
    // Starts are running sums of the lengths: 4 + 10 = 14.
    EXPECT_EQ(m_Board.GetAnimStart(2), 14);
    EXPECT_EQ(m_Board.GetCurrentFrame(), -1);
    m_Board.StartAnim(2);
    EXPECT_EQ(m_Board.GetMatrix()[0][0], 15) << "frame 14";
    // The current frame is the next one to copy, and the end frame is one past the last: frame 14
    // is already showing, 15 comes next, and the end is 14 + 6 = 20.
    EXPECT_EQ(m_Board.GetCurrentFrame(), 15);
    EXPECT_EQ(m_Board.GetEndFrame(), 20);

    // A new start replaces the running animation.
    for (int i = 0; i < 2; ++i)
        m_Board.Update();
    // The start and the two updates make up one cycle of three steps, so this start falls on a
    // step that copies a frame again.
    m_Board.StartAnim(1);
    EXPECT_EQ(m_Board.GetEndFrame(), 14);
    m_Board.Update();
    EXPECT_EQ(m_Board.GetMatrix()[0][0], 5) << "frame 4, the first of animation 1";

    // One past the last valid index, and one below the first.
    for (int index : {3, -1})
    {
        SeatPlayers({"ALBA", "VERA"});
        // Emptied first, so dots on row 1, where the points are drawn, can only come from
        // StartAnim().
        m_Board.ClearMatrix();
        m_Board.StartAnim(index);
        EXPECT_FALSE(Lit(m_Board.GetMatrix(), 1).empty()) << "the score instead of animation " << index;
    }
}

TEST_F(CourtScoreboardTest, AnAnimationShowsAFrameEveryThirdStepAndTheScoreInPlaceOfItsLast)
{
    AddAnimations("A.ANI", NumberedFile({4, 0}));
    OpenArchive();
    ASSERT_TRUE(m_Board.LoadAnim("A.ANI"));
    SeatPlayers({"ALBA", "VERA"});
    // The divider decides which updates copy a frame, so the expected sequence below holds only
    // from this phase.
    ASSERT_EQ(m_Board.GetFrameDivider(), 0);
    m_Board.StartAnim(0);
    std::vector<int> shown = {m_Board.GetMatrix()[0][0]};
    for (int update = 1; update <= 9; ++update)
    {
        m_Board.Update();
        // This byte carries the frame's number while a frame shows. The score lights nothing in
        // it, so a final 0 rather than 4 tells the score from the last frame.
        shown.push_back(m_Board.GetMatrix()[0][0]);
    }
    // Frames 1, 2, 3 show on updates 3 and 6; the ninth copies frame 4 and
    // draws the score over it.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));
    EXPECT_EQ(m_Board.GetCurrentFrame(), -1);
    EXPECT_FALSE(Lit(m_Board.GetMatrix(), 1).empty()) << "the points";

    // While nothing runs and the divider is back at 0, nothing changes.
    for (int update = 0; update < 2; ++update)
        m_Board.Update();
    // The ninth update was a copying step, and two more complete its cycle. The next update is
    // therefore one on which a running animation would draw, which makes the check on the emptied
    // matrix meaningful.
    ASSERT_EQ(m_Board.GetFrameDivider(), 0);
    m_Board.ClearMatrix();
    m_Board.Update();
    EXPECT_TRUE(Clear(m_Board.GetMatrix()));

    // A zero-length animation copies nothing and shows the score at once.
    m_Board.StartAnim(1);
    EXPECT_EQ(m_Board.GetCurrentFrame(), -1);
    EXPECT_FALSE(Lit(m_Board.GetMatrix(), 1).empty());
}

TEST_F(CourtScoreboardTest, TheToolsFileReadsBackFrameForFrame)
{
    std::vector<scoreani::CScoreAnimation> animations;
    std::string error;
    ASSERT_TRUE(scoreani::ParseDescription("ANIM one\nFRAME\n#.#\n..#\nTEXT large 10 20 \"42\"\nHOLD 2\n"
                                           "ANIM two\nFRAME\nTEXT small 0 0 \"WELL\"\n",
                                           ".", &animations, &error))
        << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scoreani::Encode(animations, &bytes, &error));
    // Patched into the encoded bytes at entry 1 of the second table, to see that the loader hands
    // the value through unchanged.
    PutInt32(&bytes, SCORE_ANI_SECOND_OFFSET + 4, 77);
    AddAnimations("T.ANI", bytes);
    OpenArchive();
    ASSERT_TRUE(m_Board.LoadAnim("T.ANI"));
    ASSERT_EQ(m_Board.GetAnimCount(), 2);
    // The drawn frame and HOLD 2 together make three frames.
    EXPECT_EQ(m_Board.GetAnimLength(0), 3);
    EXPECT_EQ(m_Board.GetAnimLength(1), 1);
    EXPECT_EQ(m_Board.GetSecondTable()[1], 77) << "kept as read";
    const uint8_t* frames = m_Board.GetAnimFrames();
    // Counts across both animations, since their frames lie back to back in one block.
    int frame = 0;
    for (const scoreani::CScoreAnimation& animation : animations)
        for (const scoreani::CScoreFrame& f : animation.m_Frames)
            EXPECT_EQ(memcmp(frames + SCORE_ANI_FRAME_SIZE * frame++, f.m_Dots, SCORE_ANI_FRAME_SIZE), 0);

    // The test arena's four animations come with its load.
    ASSERT_TRUE(gc_Court.Load("TESTPROPS", 1));
    ASSERT_NE(gc_Court.m_Scoreboard, nullptr);
    EXPECT_EQ(gc_Court.m_Scoreboard->GetAnimCount(), 4);
    // Loading through the court replaces the board's four animations with the two of this file.
    EXPECT_TRUE(gc_Court.LoadScoreboardAnim("T.ANI"));
    EXPECT_EQ(gc_Court.m_Scoreboard->GetAnimCount(), 2);
}

TEST_F(CourtScoreboardTest, DamagedFilesAreRefusedAndTheScoreShows)
{
    // Five frames in all. Raising the second length from 3 to 4 below therefore claims six and
    // runs past the end.
    const std::vector<uint8_t> good = NumberedFile({2, 3});
    struct Case
    {
        const char* m_Name;
        std::vector<uint8_t> m_Bytes;
    };
    std::vector<Case> cases;
    auto with = [&good](size_t at, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutInt32(&bytes, at, value);
        return bytes;
    };
    cases.push_back({"a short header", std::vector<uint8_t>(good.begin(), good.begin() + 1000)});
    cases.push_back({"a negative count", with(0, 0xFFFFFFFFu)});
    // One more than the 128 entries that the overflow case fills.
    cases.push_back({"129 animations", with(0, 129)});
    cases.push_back({"a negative length", with(SCORE_ANI_LENGTHS_OFFSET, 0xFFFFFFFFu)});
    cases.push_back({"frames past the end", with(SCORE_ANI_LENGTHS_OFFSET + 4, 4)});
    cases.push_back({"a huge length", with(SCORE_ANI_LENGTHS_OFFSET, 0x7FFFFFFFu)});
    cases.push_back({"a short last frame", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    {
        // The sum is 128 * (2^31 - 1) = 2^38 - 128, which wraps to -128 in 32 bits. A size check
        // on the wrapped total would not notice that the frames run past the end.
        std::vector<uint8_t> overflow = with(0, 128);
        for (int i = 0; i < 128; ++i)
            PutInt32(&overflow, SCORE_ANI_LENGTHS_OFFSET + 4 * i, 0x7FFFFFFFu);
        cases.push_back({"lengths that overflow", overflow});
    }
    for (size_t i = 0; i < cases.size(); ++i)
        AddAnimations("BAD" + std::to_string(i) + ".ANI", cases[i].m_Bytes);
    AddAnimations("GOOD.ANI", good);
    OpenArchive();
    SeatPlayers({"ALBA", "VERA"});
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].m_Name);
        // A valid file is loaded before each damaged one, so the null frames and zero count below
        // show that a refusal also drops what was loaded before.
        ASSERT_TRUE(m_Board.LoadAnim("GOOD.ANI"));
        // Discards earlier output, so the message found next belongs to the damaged file.
        m_Trace.Take();
        EXPECT_FALSE(m_Board.LoadAnim(("BAD" + std::to_string(i) + ".ANI").c_str()));
        EXPECT_NE(m_Trace.Take().find("Bad ANIM file"), std::string::npos);
        EXPECT_EQ(m_Board.GetAnimFrames(), nullptr);
        EXPECT_EQ(m_Board.GetAnimCount(), 0);
        m_Board.ClearMatrix();
        m_Board.StartAnim(0);
        EXPECT_FALSE(Lit(m_Board.GetMatrix(), 1).empty()) << "the score";
    }
    EXPECT_FALSE(m_Board.LoadAnim("MISSING.ANI"));
    EXPECT_NE(m_Trace.Take().find("Failed to open ANIM file MISSING.ANI. Error = 0\n"), std::string::npos);
}

TEST_F(CourtScoreboardTest, TheImagesAreBuiltThenSwitchedOnTheNextCall)
{
    AddAnimations("FULL.ANI", FullFile());
    LoadProps();
    SeatPlayers({"ALBA", "VERA"});
    CScoreboard* board = gc_Court.m_Scoreboard.get();
    ASSERT_NE(board, nullptr);
    RwTexture* left = gc_Court.FindCourtTexture("SC_LEFT");
    RwTexture* leftTarget = gc_Court.FindCourtTexture("SC_LEFTT");
    RwTexture* right = gc_Court.FindCourtTexture("SC_RIGHT");
    ASSERT_TRUE(left && leftTarget && right);
    // Remembered to tell the two phases apart: building leaves this raster on the visible texture,
    // and switching gives it the raster of its target texture.
    RwRaster* own = RwTextureGetRaster(left);
    gc_Court.UpdateScoreboard();
    EXPECT_EQ(RwTextureGetRaster(left), own) << "a clean matrix builds nothing";
    EXPECT_FALSE(board->IsUploadPending());

    board->DrawScores();
    board->UploadTextures();
    EXPECT_TRUE(board->IsUploadPending());
    EXPECT_FALSE(board->IsDirty());
    EXPECT_EQ(RwTextureGetRaster(left), own) << "built, not yet switched";
    board->UploadTextures();
    EXPECT_FALSE(board->IsUploadPending());
    EXPECT_EQ(RwTextureGetRaster(left), RwTextureGetRaster(leftTarget));
    EXPECT_EQ(RwTextureGetRaster(right), RwTextureGetRaster(gc_Court.FindCourtTexture("SC_RIGHTT")));

    // A dot is 2 x 2 pixels of its colour and a black border; yellow lit,
    // dark red unlit. The points' "0" lights dot (73, 1).
    auto pixel = [board](int side, int x, int y)
    {
        // Rows are a stride apart and pixels four bytes, in the order red, green, blue, alpha.
        const uint8_t* p = RwImageGetPixels(board->GetImage(side)) + y * SCOREBOARD_IMAGE_STRIDE + x * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0, 0), (std::vector<int>{64, 0, 0, 255}));
    EXPECT_EQ(pixel(0, 2, 0), (std::vector<int>{0, 0, 0, 255}));
    // Dots repeat every 3 pixels and the right image begins at pixel 128, so dot (73, 1) starts at
    // x = 219 - 128 = 91, y = 3. It covers 91-92, and 93 is its border.
    EXPECT_EQ(pixel(1, 73 * 3 - 128, 3), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(pixel(1, 73 * 3 + 1 - 128, 4), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(pixel(1, 73 * 3 + 2 - 128, 4), (std::vector<int>{0, 0, 0, 255}));
    // Column 84 is the last shown: the right image's last column and the two
    // bottom rows stay empty, whatever the matrix holds.
    ASSERT_TRUE(gc_Court.LoadScoreboardAnim("FULL.ANI"));
    board->StartAnim(0);
    // Nothing is pending after the switch above, so this single call builds the images, which is
    // all the pixel checks need.
    board->UploadTextures();
    // Column 84 starts at 84 * 3 - 128 = 124 and its border is 126, leaving 127 untouched.
    // Downwards, row 41 ends with its border at 41 * 3 + 2 = 125, leaving 126 and 127.
    EXPECT_EQ(pixel(1, 124, 0), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(pixel(1, 127, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(0, 5, 126), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(0, 5, 125), (std::vector<int>{0, 0, 0, 255}));
}

} // namespace
} // namespace courttest
