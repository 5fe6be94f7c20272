// The scoreboard animation writer: descriptions into frames, frames into
// the file and back, and its faults; and the canvas's PNG reader it uses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/core/pak_fixture.h"
#include "tools/datamake/canvas.h"
#include "tools/scoreani/score_ani_writer.h"

namespace
{

// Eight dots share a byte, the leftmost in the highest bit: x = 10 reads byte 1 with mask 0x20.
// Nothing checks the range, so x must stay within 0..95 and y within 0..41.
bool Dot(const scoreani::CScoreFrame& frame, int x, int y)
{
    return (frame.m_Dots[y][x >> 3] & (0x80 >> (x & 7))) != 0;
}

// Opens in binary so that no byte is translated. A file that can't be opened gives an empty
// vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ToolsScoreAniTest, ADescriptionBecomesAnimationsOfFrames)
{
    CTempFolder folder;
    // One pixel is lighter than mid-grey and one darker, so the picture tests where the line
    // between lit and dark falls.
    datamake::Canvas picture(3, 2, {0, 0, 0, 255});
    picture.Set(1, 0, {200, 200, 200, 255});
    picture.Set(2, 1, {100, 100, 100, 255});
    ASSERT_TRUE(picture.WritePng(folder.Path() / "dots.png"));
    // Besides the commands, this covers a comment line, an indented command and a space used as a
    // dark dot like '.'.
    const std::string description = "// two animations\n"
                                    "ANIM first\n"
                                    "FRAME\n"
                                    "#..#\n"
                                    ". .#\n"
                                    "TEXT small 10 20 \"hi\"\n"
                                    "HOLD 2\n"
                                    "  ANIM second\n"
                                    "PNG dots.png\n"
                                    "FRAME\n"
                                    "TEXT large 0 0 \"1\"\n";
    std::vector<scoreani::CScoreAnimation> animations;
    std::string error;
    // The folder is where the parser looks for dots.png.
    ASSERT_TRUE(scoreani::ParseDescription(description, folder.Path(), &animations, &error)) << error;
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0].m_Name, "first");
    ASSERT_EQ(animations[0].m_Frames.size(), 3u) << "a frame held twice more";
    // The last held copy is checked, which shows that the rows and the text drawn before HOLD are
    // carried into the copies.
    const scoreani::CScoreFrame& f = animations[0].m_Frames[2];
    EXPECT_TRUE(Dot(f, 0, 0) && Dot(f, 3, 0) && Dot(f, 3, 1));
    EXPECT_FALSE(Dot(f, 1, 0) || Dot(f, 1, 1));
    // The small letter is drawn as a capital H, whose two uprights stand at x = 10 and x = 13.
    EXPECT_TRUE(Dot(f, 10, 20) && Dot(f, 13, 20)) << "H's top row";
    // PNG makes a frame by itself and the FRAME after it starts another.
    ASSERT_EQ(animations[1].m_Frames.size(), 2u);
    EXPECT_TRUE(Dot(animations[1].m_Frames[0], 1, 0));
    EXPECT_FALSE(Dot(animations[1].m_Frames[0], 2, 1)) << "darker than mid-grey";
    EXPECT_TRUE(Dot(animations[1].m_Frames[1], 3, 0)) << "a large 1";

    // Into the file and back.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scoreani::Encode(animations, &bytes, &error));
    // Three frames of the first animation and two of the second make five.
    EXPECT_EQ(bytes.size(), SCORE_ANI_HEADER_SIZE + 5 * SCORE_ANI_FRAME_SIZE);
    EXPECT_EQ(bytes[0], 2);
    // The lengths count the held copies too, and stand four bytes apart in the order of the
    // animations.
    EXPECT_EQ(bytes[SCORE_ANI_LENGTHS_OFFSET], 3);
    EXPECT_EQ(bytes[SCORE_ANI_LENGTHS_OFFSET + 4], 2);
    EXPECT_EQ(bytes[SCORE_ANI_SECOND_OFFSET], 0);
    ASSERT_TRUE(scoreani::WriteFile(folder.Path() / "SCORE.ANI", animations, &error));
    EXPECT_EQ(ReadAll(folder.Path() / "SCORE.ANI"), bytes);
    std::vector<scoreani::CScoreAnimation> back;
    ASSERT_TRUE(scoreani::Decode(bytes, &back, &error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(memcmp(back[0].m_Frames[2].m_Dots, f.m_Dots, SCORE_ANI_FRAME_SIZE), 0);
    // With one byte gone the last frame is incomplete, and Decode must refuse it rather than
    // return a short frame.
    bytes.pop_back();
    EXPECT_FALSE(scoreani::Decode(bytes, &back, &error));
    EXPECT_EQ(error, "the frames run past the end of the file");
}

TEST(ToolsScoreAniTest, FaultyDescriptionsAreRefusedWithTheirLine)
{
    // Each text has a single fault and the message is compared whole, so a change of wording in
    // the parser has to be made here too.
    const struct
    {
        std::string m_Text;
        const char* m_Error;
    } cases[] = {
        {"FRAME\n", "line 1: FRAME before the first ANIM"},
        {"ANIM a\n#\n", "line 2: a row before any FRAME"},
        {"ANIM a\nHOLD 2\n", "line 2: HOLD before the first FRAME or PNG"},
        {"ANIM a\nFRAME\nHOLD 0\n", "line 3: HOLD needs a count of 1..1000"},
        {"ANIM a\nFRAME\n#x#\n", "line 3: a row holds 'x'"},
        {"ANIM a\nFRAME\n" + std::string(97, '#') + "\n", "line 3: a row of more than 96 dots"},
        {"ANIM a\nFRAME\nTEXT huge 0 0 \"1\"\n", "line 3: TEXT needs large or small, x, y and a quoted text"},
        {"ANIM a\nFRAME\nTEXT small 0 0 hi\n", "line 3: TEXT needs its text in double quotes"},
        {"ANIM a\nPNG missing.png\n", "line 2: cannot read missing.png"},
        {"ANIM\n", "line 1: ANIM needs a name"},
        {"ANIM a\nSPIN\n", "line 2: unknown command SPIN"},
    };
    for (const auto& c : cases)
    {
        std::vector<scoreani::CScoreAnimation> animations;
        std::string error;
        EXPECT_FALSE(scoreani::ParseDescription(c.m_Text, ".", &animations, &error)) << c.m_Text;
        EXPECT_EQ(error, c.m_Error);
    }
    std::string rows = "ANIM a\nFRAME\n";
    for (int i = 0; i < 43; ++i)
        rows += ".\n";
    std::string error;
    std::vector<scoreani::CScoreAnimation> animations;
    EXPECT_FALSE(scoreani::ParseDescription(rows, ".", &animations, &error));
    EXPECT_EQ(error, "line 45: a row outside a FRAME's 42 rows");
    std::string many;
    for (int i = 0; i < 129; ++i)
        many += "ANIM a" + std::to_string(i) + "\n";
    EXPECT_FALSE(scoreani::ParseDescription(many, ".", &animations, &error));
    EXPECT_EQ(error, "line 129: more than 128 animations");

    CTempFolder folder;
    // One dot too wide and only one high, so the width alone is at fault.
    ASSERT_TRUE(datamake::Canvas(97, 1).WritePng(folder.Path() / "wide.png"));
    EXPECT_FALSE(scoreani::ParseDescription("ANIM a\nPNG wide.png\n", folder.Path(), &animations, &error));
    EXPECT_EQ(error, "line 2: wide.png is larger than 96 x 42");
}

TEST(ToolsDataMakeTest, PngPicturesReadBackAsRgba)
{
    CTempFolder folder;
    datamake::Canvas picture(3, 2, {10, 20, 30, 255});
    picture.Set(0, 0, {200, 100, 50, 128});
    // Starts at another size than the picture, so that a failed read can be seen to leave it alone
    // and a good one to resize it.
    datamake::Canvas back(1, 1);
    EXPECT_FALSE(datamake::Canvas::ReadPng(folder.Path() / "missing.png", &back));
    EXPECT_EQ(back.Width(), 1) << "untouched";
    ASSERT_TRUE(picture.WritePng(folder.Path() / "p.png"));
    ASSERT_TRUE(datamake::Canvas::ReadPng(folder.Path() / "p.png", &back));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.Get(0, 0).r, 200);
    // The half-transparent alpha must come back as written, not blended or made opaque.
    EXPECT_EQ(back.Get(0, 0).a, 128);
    EXPECT_EQ(back.Get(2, 1).g, 20);
}

} // namespace
