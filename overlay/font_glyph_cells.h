// The game's font set and the cells of its glyphs, made by the font baker
// (tools/fontbake) together with the font textures, so that the cells always
// match the art. COnscreen::CreateFonts builds the fonts from these.
#pragma once

#include <cstdint>
#include <span>

// One font of the set, in creation order.
struct CFontDefinition
{
    int32_t m_Index; // the slot the font is meant to take
    const char* m_Name;
    const char* m_Texture; // the font's own texture, or null for a derived font
    int32_t m_Source;      // the font whose texture a derived font shares; -1 otherwise
    int32_t m_Spacing;     // virtual units after every glyph
    int32_t m_SpaceWidth;  // advance of the space
};

// One glyph cell, as COnscreen::DefineGlyph takes it: texels of the font's
// texture, y offset below the line top.
struct CGlyphCell
{
    int32_t m_Font;
    int32_t m_Code; // Windows-1252 byte, 33..255
    int32_t m_X;
    int32_t m_Y;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_YOffset;
};

std::span<const CFontDefinition> GetFontDefinitions();
// Every cell of every font, by font, in the font's character order.
std::span<const CGlyphCell> GetFontGlyphCells();
