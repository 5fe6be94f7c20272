// Bakes the font set: draws each font's glyphs with FreeType into its
// texture and lays out the cells, then writes the textures as palettised
// PNG images (a grey ramp: the glyph art is white on black and its
// brightness is its opacity) and the glyph-cell table as C++ source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontbake
{

// One laid-out cell: place and size in texels of the font's texture, y
// offset below the line top.
struct BakedCell
{
    int font;
    uint8_t code;
    int x;
    int y;
    int width;
    int height;
    int yOffset;
};

struct BakedTexture
{
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // one intensity 0..255 per texel, rows from the top
};

struct BakedFonts
{
    std::vector<BakedTexture> textures;
    std::vector<BakedCell> cells; // by font, then in the font's character order
};

// Bakes the whole set with the faces of faceFolder. False with a reason in
// error when a face cannot be read or the cells do not fit their textures.
bool BakeFonts(const std::string& faceFolder, BakedFonts* baked, std::string* error);

// Writes an 8-bit palettised PNG whose palette entry i is grey (i, i, i).
bool WriteGreyPalettePng(const std::string& path, const BakedTexture& texture, std::string* error);

// The C++ source of the glyph-cell table and the font list.
std::string FormatGlyphTable(const BakedFonts& baked);

} // namespace fontbake
