// COnscreen's bitmap fonts: text printed as one textured quad per character
// into the overlay's batch, and flat 3D text for the arena's boards.
#include "overlay/onscreen.h"

#include <algorithm>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "overlay/font_glyph_cells.h"

namespace
{

// The cell of this code has two uses: GlyphOrAsterisk returns it for a code without a cell of its
// own, and PrintText takes its height as the line height.
constexpr uint8_t kAsterisk = 42;
// AddText3D stores texture coordinates from this font's cells and RenderText3D binds this font's
// texture, so both must use the same index.
constexpr int32_t kText3DFont = 5;
constexpr RwUInt32 kText3DColour = 0xFFFFFF00u; // opaque yellow
constexpr RwUInt32 kText3DFlags = rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA;

bool IsFontIndex(int32_t font)
{
    return font >= 0 && font < COnscreen::kNumFonts;
}

// RwRenderStateSet takes its value as a void pointer, so plain integers and enum values travel in
// the pointer's bits.
void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Alpha = (red + green + blue) / 3 in every palette entry of an 8-bit
// raster, so that white-on-black art becomes opaque where it is bright.
void AddAlphaFromBrightness(RwRaster* raster)
{
    // The palette is edited in an image copy of the raster and then written back. If the copy
    // can't be made or filled, the raster keeps its old palette.
    RwImage* image =
        RwImageCreate(RwRasterGetWidth(raster), RwRasterGetHeight(raster), RwRasterGetDepth(raster));
    if (!image)
    {
        return;
    }
    if (RwImageAllocatePixels(image) && RwImageSetFromRaster(image, raster))
    {
        RwRGBA* palette = RwImageGetPalette(image);
        if (palette)
        {
            // Assumes the 256 entries of an 8-bit palette, so callers check the depth first. The
            // sum is taken in int and can't overflow a byte: red 30, green 60, blue 90 gives alpha
            // 60, and pure white gives 255.
            for (int entry = 0; entry < 256; ++entry)
            {
                RwRGBA& colour = palette[entry];
                colour.alpha = static_cast<RwUInt8>((colour.red + colour.green + colour.blue) / 3);
            }
            RwRasterSetFromImage(raster, image);
        }
    }
    RwImageDestroy(image);
}

} // namespace

// A non-empty name is what marks a slot as taken, so an empty name is refused here. With a null
// textureName the font still gets its slot, but its texture size stays 0 and DefineGlyph then
// stores sizes without texture coordinates.
int32_t COnscreen::CreateFont(const char* name, int32_t spacing, int32_t spaceWidth, const char* textureName,
                              int32_t /*unused*/)
{
    if (!name || name[0] == '\0')
    {
        return -1;
    }
    int32_t slot = 0;
    while (slot < kNumFonts && m_Fonts[slot].m_Name[0] != '\0')
    {
        ++slot;
    }
    if (slot == kNumFonts)
    {
        return -1;
    }
    COnscreenFont& font = m_Fonts[slot];
    font = {};
    rt::CopyBounded(font.m_Name, sizeof(font.m_Name), name);
    font.m_Spacing = spacing;
    font.m_SpaceWidth = spaceWidth;
    if (!textureName)
    {
        return slot;
    }
    RwTexture* texture = RwTextureRead(textureName, textureName);
    if (!texture)
    {
        Trace(0, TRACE_ONSCREEN, "Failed to load font texture %s,%s\n", textureName, textureName);
        // Clearing the record also clears the name, which frees the slot again. CreateFonts relies
        // on this when it retries without a texture and expects the same slot.
        font = {};
        return -1;
    }
    font.m_Texture = texture;
    RwRaster* raster = RwTextureGetRaster(texture);
    if (raster)
    {
        font.m_TextureWidth = RwRasterGetWidth(raster);
        font.m_TextureHeight = RwRasterGetHeight(raster);
        if (RwRasterGetDepth(raster) == 8)
        {
            Trace(0, TRACE_ONSCREEN, "Font %s is in 8BIT, auto adding alpha\n", textureName);
            // The raster is changed in place, so fonts derived from this one later show the same
            // alpha.
            AddAlphaFromBrightness(raster);
            Trace(0, TRACE_ONSCREEN, "New Font Depth = %d\n", RwRasterGetDepth(raster));
        }
        else
        {
            Trace(0, TRACE_ONSCREEN, "Font %s is not 8 bit, it's %d\n", textureName,
                  RwRasterGetDepth(raster));
        }
    }
    return slot;
}

// Shares the source's texture pointer and size, not its cells; DefineGlyph needs the size to turn
// texels into coordinates. The source must therefore exist before the derived font is made.
int32_t COnscreen::DeriveFont(const char* name, int32_t spacing, int32_t spaceWidth, int32_t source)
{
    if (!name || name[0] == '\0')
    {
        return -1;
    }
    int32_t slot = 0;
    while (slot < kNumFonts && m_Fonts[slot].m_Name[0] != '\0')
    {
        ++slot;
    }
    if (slot == kNumFonts)
    {
        return -1;
    }
    COnscreenFont& font = m_Fonts[slot];
    font = {};
    rt::CopyBounded(font.m_Name, sizeof(font.m_Name), name);
    font.m_Spacing = spacing;
    font.m_SpaceWidth = spaceWidth;
    // The new slot already carries its name at this point, so the name test alone would accept the
    // font as its own source.
    if (IsFontIndex(source) && source != slot && m_Fonts[source].m_Name[0] != '\0')
    {
        font.m_Texture = m_Fonts[source].m_Texture;
        font.m_TextureWidth = m_Fonts[source].m_TextureWidth;
        font.m_TextureHeight = m_Fonts[source].m_TextureHeight;
    }
    return slot;
}

// Redefining a code replaces its cell completely. A width of 0 leaves the cell counting as
// undefined, because GlyphOrAsterisk and AddText3D test the width alone. Codes below 32 would
// index before the array and are ignored.
void COnscreen::DefineGlyph(int32_t font, uint8_t code, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t yOffset)
{
    if (!IsFontIndex(font) || code < 32)
    {
        return;
    }
    const COnscreenFont& record = m_Fonts[font];
    COnscreenGlyph& glyph = m_Fonts[font].m_Glyphs[code - 32];
    glyph = {};
    // A font without texture keeps its cells' sizes for measuring only.
    if (record.m_TextureWidth > 0 && record.m_TextureHeight > 0)
    {
        const float width = static_cast<float>(record.m_TextureWidth);
        const float height = static_cast<float>(record.m_TextureHeight);
        const float left = static_cast<float>(x) / width;
        // The right edge lies one texel beyond x + w, while the bottom edge gets no such extra.
        // With a texture 256 wide, x = 10 and w = 20 give left 10/256 and right 31/256.
        const float right = static_cast<float>(x + w + 1) / width;
        const float top = static_cast<float>(y) / height;
        const float bottom = static_cast<float>(y + h) / height;
        const float coords[8] = {left, top, right, top, right, bottom, left, bottom};
        std::copy(coords, coords + 8, glyph.m_TexCoords);
    }
    glyph.m_Width = static_cast<float>(w);
    glyph.m_Height = static_cast<float>(h);
    glyph.m_Advance = w;
    glyph.m_YOffset = yOffset;
}

// Slots are handed out lowest free first, so the fonts land on their intended indices only if the
// slots are free beforehand and the definitions come in index order. A mismatch is traced but
// doesn't stop the loop.
void COnscreen::CreateFonts()
{
    for (const CFontDefinition& definition : GetFontDefinitions())
    {
        int32_t font = -1;
        if (definition.m_Texture)
        {
            font = CreateFont(definition.m_Name, definition.m_Spacing, definition.m_SpaceWidth,
                              definition.m_Texture, 0);
            // A font whose texture is missing still takes its slot, so that
            // every later font keeps the index callers address it by.
            if (font < 0)
            {
                font =
                    CreateFont(definition.m_Name, definition.m_Spacing, definition.m_SpaceWidth, nullptr, 0);
            }
        }
        else
        {
            font = DeriveFont(definition.m_Name, definition.m_Spacing, definition.m_SpaceWidth,
                              definition.m_Source);
        }
        if (font != definition.m_Index)
        {
            Trace(0, TRACE_ONSCREEN, "Font %s made in slot %d, not %d\n", definition.m_Name, font,
                  definition.m_Index);
        }
        for (const CGlyphCell& cell : GetFontGlyphCells())
        {
            if (cell.m_Font == definition.m_Index)
            {
                // Cells are selected by the intended index but written to the slot really
                // obtained. If no slot was left, font is -1 and DefineGlyph ignores the call.
                DefineGlyph(font, static_cast<uint8_t>(cell.m_Code), cell.m_X, cell.m_Y, cell.m_Width,
                            cell.m_Height, cell.m_YOffset);
            }
        }
    }
}

// The code must be at least 32. If the asterisk has no cell either, the result is an all-zero
// glyph, which has no size and no advance.
const COnscreenGlyph& COnscreen::GlyphOrAsterisk(const COnscreenFont& font, uint8_t code) const
{
    const COnscreenGlyph& glyph = font.m_Glyphs[code - 32];
    return glyph.m_Width == 0.0f ? font.m_Glyphs[kAsterisk - 32] : glyph;
}

// Sums advances in virtual units per line and scales the widest line at the end. With advances 10
// and 12, spacing 2, space width 6 and scale 1.5, "A B" measures (12 + 6 + 14) * 1.5 = 48 pixels.
// The spacing after the last glyph counts too.
int32_t COnscreen::GetTextWidth(int32_t font, const char* text) const
{
    if (!IsFontIndex(font) || !text)
    {
        return 0;
    }
    const COnscreenFont& record = m_Fonts[font];
    float widest = 0.0f;
    float line = 0.0f;
    for (const char* c = text; *c; ++c)
    {
        // Plain char may be signed; without the cast, bytes from 128 up would turn negative and
        // fail the range tests below.
        const auto code = static_cast<uint8_t>(*c);
        if (code == '\n')
        {
            widest = std::max(widest, line);
            line = 0.0f;
        }
        else if (code == ' ')
        {
            line += static_cast<float>(record.m_SpaceWidth);
        }
        else if (code >= 33)
        {
            line += static_cast<float>(record.m_Glyphs[code - 32].m_Advance + record.m_Spacing);
        }
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, line);
    return rt::TruncateToInt(widest * m_ScaleX);
}

void COnscreen::PrintText(int32_t font, float x, float y, const char* text, uint8_t r, uint8_t g, uint8_t b,
                          uint8_t a, uint8_t centre)
{
    if (!IsFontIndex(font) || !text || !m_Fonts[font].m_Texture)
    {
        return;
    }
    const COnscreenFont& record = m_Fonts[font];
    RwRaster* raster = RwTextureGetRaster(record.m_Texture);
    if (!raster)
    {
        return;
    }
    // This comes before the colour is set: a raster change can flush the batch, and the quad
    // opened after that starts out white.
    SetRaster(raster);
    // Packed with alpha in the top byte, then red, green and blue: alpha 255, red 16, green 32,
    // blue 48 gives 0xFF102030. Setting it on the first quad is enough, since each commit hands
    // the colour on to the next.
    const RwUInt32 colour = (RwUInt32{a} << 24) | (RwUInt32{r} << 16) | (RwUInt32{g} << 8) | RwUInt32{b};
    for (RwIm2DVertex* corner : m_Corner)
    {
        corner->emissiveColor = colour;
    }
    if (centre)
    {
        // GetTextWidth answers in raster pixels while x is in virtual units, hence the division:
        // 96 pixels at scale 1.5 are 64 units, so x = 320 becomes 288. The widest line is centred
        // and the other lines start at the same left edge.
        x -= (static_cast<float>(GetTextWidth(font, text)) / m_ScaleX) / 2.0f;
    }
    const float lineStart = x;
    for (const char* c = text; *c; ++c)
    {
        const auto code = static_cast<uint8_t>(*c);
        if (code == '\n')
        {
            // The step is the same for every line whatever glyphs it holds: an asterisk cell 18
            // high moves y down by 23 units.
            y += record.m_Glyphs[kAsterisk - 32].m_Height + 5.0f;
            x = lineStart;
        }
        else if (code < 32)
        {
            continue;
        }
        else if (code == ' ')
        {
            x += static_cast<float>(record.m_SpaceWidth - 2);
        }
        else
        {
            const COnscreenGlyph& glyph = GlyphOrAsterisk(record, code);
            SetQuad(x, y + static_cast<float>(glyph.m_YOffset), glyph.m_Width, glyph.m_Height);
            const float* t = glyph.m_TexCoords;
            // m_Corner is read afresh for each glyph, because a commit moves it to the next four
            // vertex slots.
            m_Corner[TOP_LEFT]->u = t[0];
            m_Corner[TOP_LEFT]->v = t[1];
            // Both right corners are pulled in by the same 0.01 of the texture's width, which
            // keeps the glyph's right edge upright in the texture. AddText3D uses the stored
            // coordinates unchanged.
            m_Corner[TOP_RIGHT]->u = t[2] - 0.01f;
            m_Corner[TOP_RIGHT]->v = t[3];
            m_Corner[BOTTOM_RIGHT]->u = t[4] - 0.01f;
            m_Corner[BOTTOM_RIGHT]->v = t[5];
            m_Corner[BOTTOM_LEFT]->u = t[6];
            m_Corner[BOTTOM_LEFT]->v = t[7];
            AddTexturedQuad();
            // The position moves on even when the quad was dropped outside the clip rectangle, so
            // the glyphs after it keep their places.
            x += static_cast<float>(record.m_Spacing + glyph.m_Advance);
        }
    }
}

// Aligns in raster pixels, the unit of both the open quad and GetTextWidth, and converts to
// virtual units only for PrintText. Aligning overwrites the quad's left corner, even when nothing
// is printed. Text of several lines is aligned as one block by its widest line.
void COnscreen::DrawText(const char* text)
{
    RwIm2DVertex* topLeft = m_Corner[TOP_LEFT];
    const int32_t left = rt::TruncateToInt(topLeft->x);
    const int32_t right = rt::TruncateToInt(m_Corner[TOP_RIGHT]->x);
    const int32_t width = GetTextWidth(m_CurrentFont, text);
    if (m_TextAlign == 1)
    {
        // With left 100, right 300 and width 80 the text starts at 160; right alignment would
        // start it at 220.
        topLeft->x = static_cast<float>((right + left - width) >> 1);
    }
    else if (m_TextAlign == 2)
    {
        topLeft->x = static_cast<float>(right - width);
    }
    // Read out before PrintText, which may flush and open a new quad with another colour.
    const RwUInt32 colour = topLeft->emissiveColor;
    // The centre argument is 0 because x already includes the alignment.
    PrintText(m_CurrentFont, ToVirtualX(topLeft->x), ToVirtualY(topLeft->y), text,
              static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
              static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24), 0);
}

// Only collects vertices; nothing is drawn until RenderText3D, and several calls can add to the
// same buffer. Text stays on one line, as codes below 32, newline included, and codes from 160 up
// are skipped. A code without a cell is left out, not shown as an asterisk.
void COnscreen::AddText3D(float x, float y, float z, float size, const char* text, uint8_t centre)
{
    const COnscreenFont& font = m_Fonts[kText3DFont];
    if (!text || !font.m_Texture)
    {
        return;
    }
    const float s = size * 0.01f;
    SetRaster(RwTextureGetRaster(font.m_Texture));
    if (centre)
    {
        float width = 0.0f;
        for (const char* c = text; *c; ++c)
        {
            const auto code = static_cast<uint8_t>(*c);
            if (code < 32 || code >= 160)
            {
                continue;
            }
            if (code == ' ')
            {
                width += s * static_cast<float>(font.m_SpaceWidth);
            }
            else
            {
                width += s * font.m_Glyphs[code - 32].m_Width + s * static_cast<float>(font.m_Spacing);
            }
        }
        x -= width / 2.0f;
    }
    for (const char* c = text; *c; ++c)
    {
        const auto code = static_cast<uint8_t>(*c);
        if (code < 32 || code >= 160)
        {
            continue;
        }
        if (code == ' ')
        {
            x += static_cast<float>(font.m_SpaceWidth) * s;
            continue;
        }
        const COnscreenGlyph& glyph = font.m_Glyphs[code - 32];
        if (glyph.m_Width == 0.0f)
        {
            continue;
        }
        // Each glyph takes six vertices, two unindexed triangles, so 85 glyphs (510 vertices) fit.
        // Testing before writing keeps a glyph from being stored in part.
        if (m_Text3DVertexCount + 6 > kMaxText3DVertices)
        {
            break;
        }
        const float left = x;
        const float right = x + glyph.m_Width * s;
        // The y axis points up here, so the offset and the height are subtracted. With y = 2, s =
        // 0.01, offset 3 and height 20, top is 1.97 and bottom 1.77.
        const float top = y - static_cast<float>(glyph.m_YOffset) * s;
        const float bottom = top - glyph.m_Height * s;
        const float* t = glyph.m_TexCoords;
        // x, y, u, v of the top-left, top-right, bottom-right, bottom-right,
        // bottom-left and top-left corners.
        const float corners[6][4] = {{left, top, t[0], t[1]},     {right, top, t[2], t[3]},
                                     {right, bottom, t[4], t[5]}, {right, bottom, t[4], t[5]},
                                     {left, bottom, t[6], t[7]},  {left, top, t[0], t[1]}};
        for (const float* corner : corners)
        {
            RwIm3DVertex& vertex = m_Text3DVertices[m_Text3DVertexCount++];
            vertex = {};
            vertex.objVertex = {corner[0], corner[1], z};
            vertex.color = kText3DColour;
            vertex.u = corner[2];
            vertex.v = corner[3];
        }
        x += glyph.m_Width * s + static_cast<float>(font.m_Spacing) * s;
    }
}

// Needs a camera in update, like other immediate-mode drawing. It sets the kit's render states
// directly and leaves the pending 2D batch alone. Filtering returns to linear afterwards, but the
// texture raster and vertex alpha stay as set here.
void COnscreen::RenderText3D(RwMatrix* matrix)
{
    const COnscreenFont& font = m_Fonts[kText3DFont];
    RwRaster* raster = font.m_Texture ? RwTextureGetRaster(font.m_Texture) : nullptr;
    if (raster)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(1));
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERNEAREST));
        // RwIm3DEnd belongs to a successful transform only, so a failed one skips both the drawing
        // and the end call.
        if (RwIm3DTransform(m_Text3DVertices, static_cast<RwUInt32>(m_Text3DVertexCount), matrix,
                            kText3DFlags))
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
            RwIm3DEnd();
        }
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
    }
    // Emptied even when nothing could be drawn; otherwise old text would pile up until the buffer
    // had no room for new glyphs.
    m_Text3DVertexCount = 0;
}
