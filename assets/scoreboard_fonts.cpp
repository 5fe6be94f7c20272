/*
 * Draws text into the scoreboard's bit matrix, one glyph after another from left to right. Each
 * glyph row is shifted to its pixel position and merged into two or three bytes, with everything
 * outside the matrix clipped.
 */
#include "assets/scoreboard_fonts.h"

#include "platform/rt/rt.h"

namespace
{

template <size_t N> const CScoreboardGlyph* FindGlyph(const CScoreboardGlyph (&font)[N], char code)
{
    for (const CScoreboardGlyph& glyph : font)
    {
        if (glyph.m_Code == code)
            return &glyph;
    }
    return nullptr;
}

} // namespace

void DrawScoreboardText(ScoreboardMatrix& matrix, EScoreboardFont font, int32_t x, int32_t y,
                        const char* text)
{
    if (!text)
        return;
    const bool large = font == EScoreboardFont::Large;
    const int32_t height = large ? SCOREBOARD_LARGE_HEIGHT : SCOREBOARD_SMALL_HEIGHT;
    // The glyph's rows sit at the top of a word of wordBits bits; the word
    // covers `bytes` matrix bytes from the glyph's first byte on.
    const int32_t wordBits = large ? 32 : 16;
    const int32_t bytes = large ? 3 : 2;
    for (const char* c = text; *c; ++c)
    {
        const char code = rt::ToUpper(*c);
        const CScoreboardGlyph* glyph =
            large ? FindGlyph(SCOREBOARD_LARGE_FONT, code) : FindGlyph(SCOREBOARD_SMALL_FONT, code);
        // A character the font lacks ends the text; what follows it is not drawn.
        if (!glyph)
            return;
        // Byte and shift, both rounded toward minus infinity.
        const int32_t first = x >> 3;
        // For x = -3 the byte is -1 and the shift 5, and -8 + 5 = -3.
        const int32_t shift = x & 7;
        if (first >= SCOREBOARD_ROW_BYTES - 1)
            return;
        // A mask of the glyph's full width. Small font, width 5, shift 3: 0xF8000000, then 0xF800,
        // then 0x1F00, so the first byte gets 0x1F and the second 0.
        const uint32_t cell = (0xFFFFFFFFu << (32 - glyph->m_Width)) >> (32 - wordBits) >> shift;
        for (int32_t r = 0; r < height; ++r)
        {
            const int32_t row = y + r;
            if (row < 0 || row > SCOREBOARD_LAST_TEXT_ROW)
                continue;
            const uint32_t bits = (uint32_t{glyph->m_Rows[r]} << (wordBits - 8)) >> shift;
            for (int32_t k = 0; k < bytes; ++k)
            {
                const int32_t index = first + k;
                if (index < 0 || index >= SCOREBOARD_ROW_BYTES)
                    continue;
                const int32_t down = wordBits - 8 * (k + 1);
                const auto maskPart = static_cast<uint8_t>(cell >> down);
                const auto bitsPart = static_cast<uint8_t>(bits >> down);
                // Clears the cell before setting its bits, so old pixels do not show through.
                matrix[row][index] = static_cast<uint8_t>((matrix[row][index] & ~maskPart) | bitsPart);
            }
        }
        // One column of spacing, which is left as it was.
        x += glyph->m_Width + 1;
    }
}
