/*
 * Checks the baked bitmap fonts: how many characters each holds, where chosen cells lie, that
 * cells hold ink and keep clear of each other, and how the glyph table is printed. A single bake
 * from the DejaVu faces in the system's font folder serves these checks; Baked() keeps it for the
 * whole run, and Find and Texture look up cells and pages in it. The expected numbers therefore
 * hold only with those faces installed at that path. The last test makes a bake of its own from a
 * folder that does not exist.
 */
#include "tools/fontbake/font_baker.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "tools/fontbake/font_set.h"

namespace
{

const fontbake::BakedFonts& Baked()
{
    // The lambda runs on the first call only, so a failed bake is reported in whichever test calls
    // first; later tests just see the incomplete result. Being static, it keeps the pointers and
    // references handed out by Find and Texture valid to the end of the run.
    static const fontbake::BakedFonts baked = []
    {
        fontbake::BakedFonts result;
        std::string error;
        EXPECT_TRUE(fontbake::BakeFonts("/usr/share/fonts/truetype/dejavu", &result, &error)) << error;
        return result;
    }();
    return baked;
}

const fontbake::BakedCell* Find(int font, int code)
{
    for (const fontbake::BakedCell& cell : Baked().cells)
    {
        if (cell.font == font && cell.code == code)
        {
            return &cell;
        }
    }
    return nullptr;
}

std::string TextureOf(int font)
{
    // Indexed by font number without a range check, so the font must be 0 to 6. Fonts 0, 5 and 6
    // share one texture and 1, 2 and 4 another, which is why overlap has to be checked across
    // fonts.
    static const char* const kTextures[] = {"scrfntm", "F1210",   "F1210",  "fontb",
                                            "F1210",   "scrfntm", "scrfntm"};
    return kTextures[font];
}

const fontbake::BakedTexture& Texture(const std::string& name)
{
    for (const fontbake::BakedTexture& texture : Baked().textures)
    {
        if (texture.name == name)
        {
            return texture;
        }
    }
    // An unknown name gives a default-made texture instead of a null, so callers must check its
    // size before they read pixels.
    static const fontbake::BakedTexture none;
    return none;
}

TEST(ToolsFontBakerTest, EveryFontHoldsItsCharacterSet)
{
    // Comparing whole maps also catches a font number that is not listed here. The counts add up
    // to the 595 cells checked below.
    const std::map<int, int> counts = {{0, 86}, {1, 106}, {2, 120}, {3, 108}, {4, 94}, {5, 64}, {6, 17}};
    std::map<int, int> found;
    for (const fontbake::BakedCell& cell : Baked().cells)
    {
        ++found[cell.font];
    }
    EXPECT_EQ(found, counts);
    EXPECT_EQ(Baked().cells.size(), 595u);
    EXPECT_NE(Find(2, 146), nullptr) << "the right single quote of Windows-1252";
    EXPECT_NE(Find(0, 176), nullptr);
    EXPECT_EQ(Find(0, '!'), nullptr);
}

TEST(ToolsFontBakerTest, TellingCellsKeepTheirPlaces)
{
    struct Case
    {
        int font, code, x, y, w, h, offset;
    };
    // In font 5 capitals and small letters share a cell: 'N' and 'n' both lie at 208,117, and
    // codes 201 and 233 both at 192,141. Its 'O' and '0' share one too, while in font 6 these two
    // are apart.
    const Case cases[] = {
        {0, '0', 236, 54, 14, 16, 0},  {0, 'A', 1, 1, 15, 17, 0},     {0, 'g', 75, 38, 13, 17, 2},
        {0, 'y', 31, 57, 11, 17, 4},   {0, 231, 111, 51, 12, 21, 1},  {0, 176, 11, 229, 5, 5, 0},
        {1, 'A', 0, 0, 21, 19, 0},     {1, 'M', 210, 0, 23, 19, 0},   {1, ',', 241, 65, 6, 7, 14},
        {1, '^', 81, 138, 13, 12, -1}, {1, 'g', 0, 96, 16, 20, 4},    {2, 'A', 0, 158, 14, 14, 0},
        {2, '0', 41, 188, 11, 15, -1}, {2, 'a', 0, 204, 11, 12, 2},   {2, '*', 194, 204, 8, 8, 0},
        {3, 'A', 0, 0, 16, 20, 0},     {3, '@', 120, 46, 19, 24, -1}, {3, 'y', 214, 117, 13, 23, 1},
        {3, '^', 173, 193, 48, 56, 0}, {5, 'A', 0, 117, 16, 22, 0},   {5, 'N', 208, 117, 16, 22, 0},
        {5, 'O', 0, 141, 16, 22, 0},   {5, 201, 192, 141, 16, 22, 0}, {5, '1', 0, 165, 16, 22, 0},
        {5, '9', 128, 165, 16, 22, 0}, {5, 'n', 208, 117, 16, 22, 0}, {5, 233, 192, 141, 16, 22, 0},
        {5, '0', 0, 141, 16, 22, 0},   {6, '1', 0, 192, 8, 12, 0},    {6, '2', 7, 192, 9, 12, 0},
        {6, '0', 72, 192, 8, 12, 0},   {6, 'C', 80, 192, 10, 12, 0},  {6, 'O', 90, 192, 11, 12, 0},
        {6, 'M', 101, 192, 11, 12, 0}, {6, 'P', 113, 192, 10, 12, 0}, {6, 'H', 123, 193, 10, 12, 0},
        {6, '@', 133, 193, 12, 12, 0}, {6, 'A', 146, 192, 8, 12, 0},
    };
    for (const Case& c : cases)
    {
        const fontbake::BakedCell* cell = Find(c.font, c.code);
        ASSERT_NE(cell, nullptr) << "font " << c.font << " code " << c.code;
        // The five numbers are compared as one array, so a failure shows the whole cell. The outer
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ((std::array{cell->x, cell->y, cell->width, cell->height, cell->yOffset}),
                  (std::array{c.x, c.y, c.w, c.h, c.offset}))
            << "font " << c.font << " code " << c.code;
    }
}

TEST(ToolsFontBakerTest, CellsLieInTheirTextureHoldInkAndDoNotOverlap)
{
    for (const fontbake::BakedCell& cell : Baked().cells)
    {
        const fontbake::BakedTexture& texture = Texture(TextureOf(cell.font));
        // These are ASSERTs because the loop below indexes the pixels by x and y; a cell outside
        // the page must end the test before anything is read.
        ASSERT_EQ(texture.width, 256);
        ASSERT_GE(cell.x, 0);
        ASSERT_GE(cell.y, 0);
        ASSERT_LE(cell.x + cell.width, 256);
        ASSERT_LE(cell.y + cell.height, 256);
        int ink = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
        {
            for (int x = cell.x; x < cell.x + cell.width; ++x)
            {
                // A texel counts as ink when it is above 128, so a cell with only faint edges
                // fails as an empty one does.
                ink += texture.pixels[y * texture.width + x] > 128;
            }
        }
        EXPECT_GT(ink, 0) << "font " << cell.font << " code " << int{cell.code};
    }
    // Distinct cells of one texture share no texel (the tvhud digits 1 and 2
    // are placed one texel into each other).
    const auto& cells = Baked().cells;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        for (size_t j = i + 1; j < cells.size(); ++j)
        {
            const auto& a = cells[i];
            const auto& b = cells[j];
            // Codes may share one glyph on purpose, as 'N' and 'n' do in font 5, so identical
            // rectangles are let through and only partial overlaps count.
            bool sameRect = a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
            // Digit 1 starts at x 0 and is 8 wide, digit 2 starts at x 7, so both cover column 7.
            bool tvhudPair = a.font == 6 && b.font == 6 &&
                             ((a.code == '1' && b.code == '2') || (a.code == '2' && b.code == '1'));
            if (TextureOf(a.font) != TextureOf(b.font) || sameRect || tvhudPair)
            {
                continue;
            }
            // Strict comparisons let cells touch: in font 6 'C' covers 80 to 89 and 'O' starts at
            // 90, and 90 < 90 is false, so they do not overlap.
            bool overlap =
                a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << "fonts " << a.font << "/" << b.font << " codes " << int{a.code} << "/"
                                  << int{b.code};
        }
    }
}

TEST(ToolsFontBakerTest, TheTableListsTheFontsAndEveryCell)
{
    // The rows are searched for as exact text, so spacing and the trailing comma matter too. The
    // last one is the 'A' of font 1, with the same numbers as in the cell test above.
    std::string table = fontbake::FormatGlyphTable(Baked());
    EXPECT_NE(table.find("{0, \"scoreboard\", \"scrfntm\", -1, 0, 10},"), std::string::npos);
    EXPECT_NE(table.find("{4, \"10 Point\", nullptr, 2, -2, 10},"), std::string::npos);
    EXPECT_NE(table.find("{6, \"tvhud\", nullptr, 0, 0, 11},"), std::string::npos);
    EXPECT_NE(table.find("{1, 65, 0, 0, 21, 19, 0},"), std::string::npos);
}

TEST(ToolsFontBakerTest, AMissingFaceFolderFails)
{
    // Uses its own result, so the failed bake leaves the shared one alone.
    fontbake::BakedFonts baked;
    std::string error;
    EXPECT_FALSE(fontbake::BakeFonts("/nonexistent", &baked, &error));
    EXPECT_NE(error.find("face"), std::string::npos) << error;
}

} // namespace
