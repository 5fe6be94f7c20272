// The description of the game's font set: which fonts exist, the textures
// their glyph art lives in, the characters each font holds, the DejaVu face
// and pixel size that draws them, and the cells whose place and size are
// fixed. The baker lays out every other cell and writes both the texture
// images and the glyph-cell table the game compiles in from this one
// description, so art and table always agree.
//
// Character codes are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fontbake
{

struct TextureSpec
{
    const char* name; // the texture's file name without extension
    int width;        // texels
    int height;       // texels
};

// A cell with a fixed place: x, y, width, height in texels of the font's
// texture; yOffset in virtual units below the line top.
struct FixedCell
{
    uint8_t code;
    int x;
    int y;
    int width;
    int height;
    int yOffset;
};

// A character that uses another character's cell of the same font.
struct CellAlias
{
    uint8_t code;
    uint8_t sameAs;
};

enum class Art : uint8_t
{
    Glyph,  // the character's outline in the face
    Button, // a round button picture filling the cell
};

struct ArtOverride
{
    uint8_t code;
    Art art;
};

struct FontSpec
{
    int index;           // the font slot the game gives it
    const char* name;    // the font's name
    const char* texture; // its own texture, or null for a font derived from another
    int source;          // the font whose texture it shares (-1 for its own)
    int spacing;         // virtual units added after every glyph
    int spaceWidth;      // advance of the space
    // Glyph art: the face file in the DejaVu folder and its pixel size.
    const char* face;
    int pixelSize;
    // Line top to baseline in texels: where the capitals' tops sit at y
    // offset 0.
    int baseline;
    // Rows of the texture in which the laid-out cells may go.
    int regionTop;
    int regionBottom;
    // -1, or the font whose cells this font takes for every character it
    // holds (a second set over the same art).
    int cellsOf;
    std::string characters = {}; // every code the font defines, in order
    std::vector<FixedCell> fixedCells = {};
    std::vector<CellAlias> aliases = {};
    std::vector<ArtOverride> art = {};
};

std::span<const TextureSpec> GetTextureSpecs();
// The fonts in the order the game creates them (index 0 to 6).
const std::vector<FontSpec>& GetFontSpecs();

// Unicode code point of a Windows-1252 byte; 0 for the five unassigned codes.
uint32_t Cp1252ToUnicode(uint8_t code);

} // namespace fontbake
