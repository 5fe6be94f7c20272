/*
 * Builds the font table that the baker reads: one function per font fills a FontSpec, and
 * GetFontSpecs gathers them into one list. Three fonts own a texture and the others reach one
 * through their source, so several fonts divide a sheet between them. The baker draws the fixed
 * cells of every font first, then settles the remaining characters font by font, so coordinates,
 * regions and list order depend on each other across fonts.
 */
#include "tools/fontbake/font_set.h"

#include <array>

namespace fontbake
{
namespace
{

// The baker keys its sheets by these names, so a font's texture string must match one exactly,
// case included.
constexpr TextureSpec kTextures[] = {
    {.name = "scrfntm", .width = 256, .height = 256},
    {.name = "F1210", .width = 256, .height = 256},
    {.name = "fontb", .width = 256, .height = 256},
};

// Every code from `first` to `last`, then the extra codes.
std::string Codes(int first, int last, std::initializer_list<int> extra)
{
    std::string text;
    // An empty range, such as 1 to 0, adds nothing and leaves only the extra codes.
    for (int code = first; code <= last; ++code)
    {
        text.push_back(static_cast<char>(code));
    }
    for (int code : extra)
    {
        text.push_back(static_cast<char>(code));
    }
    return text;
}

std::string Codes(std::initializer_list<int> codes)
{
    return Codes(1, 0, codes);
}

FontSpec Scoreboard()
{
    // The region is the whole sheet, yet fonts 5 and 6 draw here too; their fixed cells are
    // already held when this font's free cells look for room.
    FontSpec font{.index = 0,
                  .name = "scoreboard",
                  .texture = "scrfntm",
                  .source = -1,
                  .spacing = 0,
                  .spaceWidth = 10,
                  .face = "DejaVuSansCondensed-Bold.ttf",
                  .pixelSize = 22,
                  .baseline = 17,
                  .regionTop = 0,
                  .regionBottom = 256,
                  .cellsOf = -1};
    font.characters =
        "#&'+-0123456789:" + Codes('A', 'Z', {}) + Codes('a', 'z', {}) +
        Codes({176, 193, 196, 201, 205, 220, 224, 225, 228, 231, 232, 233, 236, 237, 241, 246, 250, 252});
    font.fixedCells = {
        {'0', 236, 54, 14, 16, 0}, {'A', 1, 1, 15, 17, 0},    {'g', 75, 38, 13, 17, 2},
        {'y', 31, 57, 11, 17, 4},  {231, 111, 51, 12, 21, 1}, {176, 11, 229, 5, 5, 0},
    };
    return font;
}

FontSpec TwelvePoint()
{
    // The region stops at row 158, where the fixed cells of font 2 begin on the same texture, so
    // this font's free cells stay above them.
    FontSpec font{.index = 1,
                  .name = "12 Point",
                  .texture = "F1210",
                  .source = -1,
                  .spacing = 0,
                  .spaceWidth = 10,
                  .face = "DejaVuSansCondensed-Bold.ttf",
                  .pixelSize = 24,
                  .baseline = 19,
                  .regionTop = 0,
                  .regionBottom = 158,
                  .cellsOf = -1};
    font.characters = Codes('!', '}', {174, 196, 223, 224, 225, 228, 232, 233, 234, 241, 246, 250, 252});
    font.fixedCells = {
        {'A', 0, 0, 21, 19, 0},     {'M', 210, 0, 23, 19, 0}, {',', 241, 65, 6, 7, 14},
        {'^', 81, 138, 13, 12, -1}, {'g', 0, 96, 16, 20, 4},
    };
    return font;
}

FontSpec TenPoint()
{
    // Negative spacing makes the baker widen each laid-out cell: an advance of 10 gives a cell at
    // least 12 wide, and 12 - 2 steps the pen by 10 again.
    FontSpec font{.index = 2,
                  .name = "10 Point",
                  .texture = nullptr,
                  .source = 1,
                  .spacing = -2,
                  .spaceWidth = 10,
                  .face = "DejaVuSansCondensed-Bold.ttf",
                  .pixelSize = 18,
                  .baseline = 14,
                  .regionTop = 0,
                  .regionBottom = 256,
                  .cellsOf = -1};
    font.characters = Codes('!', '~', {146, 174, 191, 192, 193, 196, 201, 204, 205, 209, 214, 220, 223,
                                       224, 225, 228, 231, 232, 233, 237, 241, 243, 244, 246, 250, 252});
    font.fixedCells = {
        {'A', 0, 158, 14, 14, 0},
        {'0', 41, 188, 11, 15, -1},
        {'a', 0, 204, 11, 12, 2},
        {'*', 194, 204, 8, 8, 0},
    };
    return font;
}

FontSpec QuibButton()
{
    FontSpec font{.index = 3,
                  .name = "Quib Button",
                  .texture = "fontb",
                  .source = -1,
                  .spacing = 0,
                  .spaceWidth = 10,
                  .face = "DejaVuSansMono-Bold.ttf",
                  .pixelSize = 27,
                  .baseline = 20,
                  .regionTop = 0,
                  .regionBottom = 256,
                  .cellsOf = -1};
    font.characters = Codes('!', '~', {176, 191, 196, 201, 204, 205, 228, 231, 232, 233, 243, 246, 250, 252});
    font.fixedCells = {
        {'A', 0, 0, 16, 20, 0},
        {'@', 120, 46, 19, 24, -1},
        {'y', 214, 117, 13, 23, 1},
        {'^', 173, 193, 48, 56, 0},
    };
    // The baker consults this list only for fixed cells, so '^' needs its entry above; the 48 x 56
    // cell gives a button radius of 48 / 2 - 1 = 23.
    font.art = {{'^', Art::Button}};
    return font;
}

FontSpec SecondTenPoint()
{
    // Nothing is drawn for this font: each code copies the cell of font 2, which must hold every
    // code listed here and come earlier in the list, or the bake fails. The texture is found by
    // following the sources, 4 to 2 to 1.
    return FontSpec{.index = 4,
                    .name = "10 Point",
                    .texture = nullptr,
                    .source = 2,
                    .spacing = -2,
                    .spaceWidth = 10,
                    .face = nullptr,
                    .pixelSize = 0,
                    .baseline = 0,
                    .regionTop = 0,
                    .regionBottom = 0,
                    .cellsOf = 2,
                    .characters = Codes('!', '~', {})};
}

// Every cell 16 x 22: the capitals in two rows, the digits 1 to 9 in a third.
FontSpec Digital()
{
    // The region is empty, so each character needs a fixed cell or an alias; one with neither
    // finds no room and fails the bake.
    FontSpec font{.index = 5,
                  .name = "Digital",
                  .texture = nullptr,
                  .source = 0,
                  .spacing = 0,
                  .spaceWidth = 10,
                  .face = "DejaVuSansMono-Bold.ttf",
                  .pixelSize = 26,
                  .baseline = 20,
                  .regionTop = 0,
                  .regionBottom = 0,
                  .cellsOf = -1};
    font.characters = Codes('A', 'Z', {}) + Codes('a', 'z', {201, 233}) + Codes('0', '9', {});
    for (int i = 0; i < 26; ++i)
    {
        // Fourteen capitals fit the first row: N (i = 13) sits at x 208, O (i = 14) restarts at x
        // 0 on row 141, and Z ends at 176 + 16 = 192, where code 201 follows.
        int x = 16 * (i < 14 ? i : i - 14);
        int y = i < 14 ? 117 : 141;
        font.fixedCells.push_back({static_cast<uint8_t>('A' + i), x, y, 16, 22, 0});
        font.aliases.push_back({static_cast<uint8_t>('a' + i), static_cast<uint8_t>('A' + i)});
    }
    font.fixedCells.push_back({201, 192, 141, 16, 22, 0});
    font.aliases.push_back({233, 201});
    for (int digit = 1; digit <= 9; ++digit)
    {
        font.fixedCells.push_back({static_cast<uint8_t>('0' + digit), 16 * (digit - 1), 165, 16, 22, 0});
    }
    // Zero has no cell of its own and shows the letter O.
    font.aliases.push_back({'0', 'O'});
    return font;
}

// Every cell 12 high: the digits, then the letters of the caption words.
FontSpec TvHud()
{
    FontSpec font{.index = 6,
                  .name = "tvhud",
                  .texture = nullptr,
                  .source = 0,
                  .spacing = 0,
                  .spaceWidth = 11,
                  .face = "DejaVuSansCondensed-Bold.ttf",
                  .pixelSize = 15,
                  .baseline = 12,
                  .regionTop = 0,
                  .regionBottom = 0,
                  .cellsOf = -1};
    font.characters = "0123456789COMPHA@";
    font.fixedCells = {
        {'1', 0, 192, 8, 12, 0},    {'2', 7, 192, 9, 12, 0},    {'0', 72, 192, 8, 12, 0},
        {'C', 80, 192, 10, 12, 0},  {'O', 90, 192, 11, 12, 0},  {'M', 101, 192, 11, 12, 0},
        {'P', 113, 192, 10, 12, 0}, {'H', 123, 193, 10, 12, 0}, {'@', 133, 193, 12, 12, 0},
        {'A', 146, 192, 8, 12, 0},
    };
    // These fill the gap between 2 and 0: digit 3 starts at x 16, and digit 9 starts at 64 and
    // ends at 72, where 0 begins.
    for (int digit = 3; digit <= 9; ++digit)
    {
        font.fixedCells.push_back({static_cast<uint8_t>('0' + digit), 16 + 8 * (digit - 3), 192, 8, 12, 0});
    }
    return font;
}

} // namespace

std::span<const TextureSpec> GetTextureSpecs()
{
    return kTextures;
}

const std::vector<FontSpec>& GetFontSpecs()
{
    // Built on the first call and kept until the program ends, so pointers into the list stay
    // valid. Earlier fonts claim free space first, and a font named by cellsOf must precede its
    // user.
    static const std::vector<FontSpec> fonts = {Scoreboard(),     TwelvePoint(), TenPoint(), QuibButton(),
                                                SecondTenPoint(), Digital(),     TvHud()};
    return fonts;
}

uint32_t Cp1252ToUnicode(uint8_t code)
{
    // Indexed by code - 0x80: code 146 gives entry 18, U+2019. A zero makes the baker report a
    // missing glyph and stop.
    static constexpr std::array<uint16_t, 32> kHigh = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code < 0xA0)
    {
        return kHigh[code - 0x80];
    }
    return code;
}

} // namespace fontbake
