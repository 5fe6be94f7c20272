#include "tools/fontbake/font_baker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include "tools/fontbake/font_set.h"

namespace fontbake
{
namespace
{

// A rendered glyph: intensity rows and its metrics in pixels.
struct GlyphImage
{
    int width = 0;
    int rows = 0;
    int left = 0;    // pen to the ink's left edge
    int top = 0;     // baseline to the ink's top edge (up)
    int advance = 0; // pen advance
    std::vector<uint8_t> pixels;
};

struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;

bool RenderGlyph(FT_Face face, int pixelSize, uint8_t code, GlyphImage* glyph)
{
    uint32_t unicode = Cp1252ToUnicode(code);
    if (unicode == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        return false;
    }
    FT_UInt index = FT_Get_Char_Index(face, unicode);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
    {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        return false;
    }
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = static_cast<int>(slot->advance.x >> 6);
    glyph->pixels.assign(static_cast<size_t>(glyph->width) * glyph->rows, 0);
    for (int y = 0; y < glyph->rows; ++y)
    {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + glyph->width, glyph->pixels.begin() + static_cast<ptrdiff_t>(y) * glyph->width);
    }
    return true;
}

// The texture being baked: its intensities and which texels cells hold.
class Sheet
{
public:
    explicit Sheet(const TextureSpec& spec)
    {
        m_Texture.name = spec.name;
        m_Texture.width = spec.width;
        m_Texture.height = spec.height;
        m_Texture.pixels.assign(static_cast<size_t>(spec.width) * spec.height, 0);
        m_Used.assign(m_Texture.pixels.size(), 0);
    }

    int Width() const { return m_Texture.width; }
    int Height() const { return m_Texture.height; }
    BakedTexture& Texture() { return m_Texture; }

    // Marks the rectangle (clipped to the sheet) as held.
    void Hold(int x, int y, int w, int h)
    {
        for (int row = std::max(y, 0); row < std::min(y + h, Height()); ++row)
        {
            for (int col = std::max(x, 0); col < std::min(x + w, Width()); ++col)
            {
                m_Used[Index(col, row)] = 1;
            }
        }
    }

    // The first free w x h place (top to bottom, left to right) in rows
    // top..bottom; false when none.
    bool FindPlace(int w, int h, int top, int bottom, int* x, int* y) const
    {
        // Summed counts of held texels, (Width + 1) x (Height + 1).
        const int stride = Width() + 1;
        std::vector<int> sums(static_cast<size_t>(stride) * (Height() + 1), 0);
        for (int row = 0; row < Height(); ++row)
        {
            for (int col = 0; col < Width(); ++col)
            {
                sums[(row + 1) * stride + col + 1] = m_Used[Index(col, row)] + sums[row * stride + col + 1] +
                                                     sums[(row + 1) * stride + col] -
                                                     sums[row * stride + col];
            }
        }
        for (int row = top; row + h <= bottom; ++row)
        {
            for (int col = 0; col + w <= Width(); ++col)
            {
                int held = sums[(row + h) * stride + col + w] - sums[row * stride + col + w] -
                           sums[(row + h) * stride + col] + sums[row * stride + col];
                if (held == 0)
                {
                    *x = col;
                    *y = row;
                    return true;
                }
            }
        }
        return false;
    }

    // Copies the glyph's ink into the cell with its top-left at (inkX, inkY)
    // relative to the cell, clipped to the cell.
    void Draw(const GlyphImage& glyph, int cellX, int cellY, int cellW, int cellH, int inkX, int inkY)
    {
        for (int gy = 0; gy < glyph.rows; ++gy)
        {
            int y = inkY + gy;
            if (y < 0 || y >= cellH || cellY + y >= Height())
            {
                continue;
            }
            for (int gx = 0; gx < glyph.width; ++gx)
            {
                int x = inkX + gx;
                if (x < 0 || x >= cellW || cellX + x >= Width())
                {
                    continue;
                }
                uint8_t& texel = m_Texture.pixels[Index(cellX + x, cellY + y)];
                texel = std::max(texel, glyph.pixels[static_cast<size_t>(gy) * glyph.width + gx]);
            }
        }
    }

    // A round button filling the cell: a bright rim around a dimmer face.
    void DrawButton(int cellX, int cellY, int cellW, int cellH)
    {
        const float cx = cellW / 2.0f;
        const float cy = cellH / 2.0f;
        const float radius = std::min(cellW, cellH) / 2.0f - 1.0f;
        for (int y = 0; y < cellH; ++y)
        {
            for (int x = 0; x < cellW; ++x)
            {
                float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                int value = 0;
                if (distance <= radius - 4.0f)
                {
                    value = 112;
                }
                else if (distance <= radius)
                {
                    value = 255;
                }
                else if (distance <= radius + 1.0f)
                {
                    value = static_cast<int>(255.0f * (radius + 1.0f - distance));
                }
                m_Texture.pixels[Index(cellX + x, cellY + y)] = static_cast<uint8_t>(value);
            }
        }
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * Width() + x; }

    BakedTexture m_Texture;
    std::vector<uint8_t> m_Used;
};

const FontSpec* FindFont(int index)
{
    for (const FontSpec& font : GetFontSpecs())
    {
        if (font.index == index)
        {
            return &font;
        }
    }
    return nullptr;
}

// The texture a font's cells live in: its own, or its source's.
const char* TextureOf(const FontSpec& font)
{
    const FontSpec* owner = &font;
    for (int hops = 0; owner && !owner->texture && hops < 8; ++hops)
    {
        owner = FindFont(owner->source);
    }
    return owner ? owner->texture : nullptr;
}

class Baker
{
public:
    Baker(const std::string& faceFolder, std::string* error) : m_FaceFolder(faceFolder), m_Error(error) {}

    bool Bake(BakedFonts* baked)
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
        {
            return Fail("FreeType cannot start");
        }
        m_Library.reset(library);
        for (const TextureSpec& spec : GetTextureSpecs())
        {
            m_Sheets.emplace(spec.name, Sheet(spec));
        }
        // Fixed cells first, so that the laid-out ones go around them.
        for (const FontSpec& font : GetFontSpecs())
        {
            if (!PlaceFixedCells(font))
            {
                return false;
            }
        }
        for (const FontSpec& font : GetFontSpecs())
        {
            if (!PlaceFreeCells(font))
            {
                return false;
            }
        }
        for (const FontSpec& font : GetFontSpecs())
        {
            for (char c : font.characters)
            {
                auto code = static_cast<uint8_t>(c);
                auto cell = m_Cells.find({font.index, code});
                if (cell == m_Cells.end())
                {
                    return Fail("font " + std::to_string(font.index) + " has no cell for code " +
                                std::to_string(code));
                }
                baked->cells.push_back(cell->second);
            }
        }
        for (const TextureSpec& spec : GetTextureSpecs())
        {
            baked->textures.push_back(std::move(m_Sheets.at(spec.name).Texture()));
        }
        return true;
    }

private:
    bool Fail(const std::string& reason)
    {
        *m_Error = reason;
        return false;
    }

    FT_Face Face(const char* file)
    {
        auto found = m_Faces.find(file);
        if (found != m_Faces.end())
        {
            return found->second.get();
        }
        FT_Face face = nullptr;
        std::string path = m_FaceFolder + "/" + file;
        if (FT_New_Face(m_Library.get(), path.c_str(), 0, &face) != 0)
        {
            return nullptr;
        }
        m_Faces.emplace(file, FacePtr(face));
        return face;
    }

    Sheet* SheetOf(const FontSpec& font)
    {
        const char* texture = TextureOf(font);
        auto sheet = texture ? m_Sheets.find(texture) : m_Sheets.end();
        return sheet == m_Sheets.end() ? nullptr : &sheet->second;
    }

    // Draws the art of one character into a fixed cell: the glyph on the
    // font's baseline (or raised to the cell's bottom), centred across; a
    // glyph too big for the cell is drawn smaller.
    bool DrawFixed(const FontSpec& font, Sheet* sheet, const FixedCell& cell)
    {
        for (const ArtOverride& art : font.art)
        {
            if (art.code == cell.code && art.art == Art::Button)
            {
                sheet->DrawButton(cell.x, cell.y, cell.width, cell.height);
                return true;
            }
        }
        FT_Face face = Face(font.face);
        if (!face)
        {
            return Fail(std::string("cannot read the face ") + font.face);
        }
        GlyphImage glyph;
        for (int size = font.pixelSize; size >= font.pixelSize / 2; --size)
        {
            if (!RenderGlyph(face, size, cell.code, &glyph))
            {
                return Fail("no glyph for code " + std::to_string(cell.code) + " in " + font.face);
            }
            if (glyph.width <= cell.width && glyph.rows <= cell.height)
            {
                break;
            }
        }
        int inkX = (cell.width - glyph.width) / 2;
        int inkY = std::max(font.baseline - glyph.top - cell.yOffset, 0);
        if (inkY + glyph.rows > cell.height)
        {
            inkY = cell.height - glyph.rows;
        }
        sheet->Draw(glyph, cell.x, cell.y, cell.width, cell.height, inkX, inkY);
        return true;
    }

    bool PlaceFixedCells(const FontSpec& font)
    {
        if (font.fixedCells.empty())
        {
            return true;
        }
        Sheet* sheet = SheetOf(font);
        if (!sheet)
        {
            return Fail("font " + std::to_string(font.index) + " has no texture");
        }
        for (const FixedCell& cell : font.fixedCells)
        {
            if (cell.x < 0 || cell.y < 0 || cell.x + cell.width > sheet->Width() ||
                cell.y + cell.height > sheet->Height())
            {
                return Fail("a fixed cell of font " + std::to_string(font.index) + " leaves its texture");
            }
            // The column right of a cell is sampled too: keep it clear.
            sheet->Hold(cell.x, cell.y, cell.width + 1, cell.height + 1);
            if (!DrawFixed(font, sheet, cell))
            {
                return false;
            }
            m_Cells[{font.index, cell.code}] = {font.index, cell.code,   cell.x,      cell.y,
                                                cell.width, cell.height, cell.yOffset};
        }
        return true;
    }

    bool PlaceFreeCells(const FontSpec& font)
    {
        Sheet* sheet = SheetOf(font);
        for (char c : font.characters)
        {
            auto code = static_cast<uint8_t>(c);
            if (m_Cells.contains({font.index, code}))
            {
                continue;
            }
            if (font.cellsOf >= 0)
            {
                auto same = m_Cells.find({font.cellsOf, code});
                if (same == m_Cells.end())
                {
                    return Fail("font " + std::to_string(font.cellsOf) + " lacks code " +
                                std::to_string(code));
                }
                BakedCell cell = same->second;
                cell.font = font.index;
                m_Cells[{font.index, code}] = cell;
                continue;
            }
            auto alias = std::find_if(font.aliases.begin(), font.aliases.end(),
                                      [code](const CellAlias& a) { return a.code == code; });
            if (alias != font.aliases.end())
            {
                auto same = m_Cells.find({font.index, alias->sameAs});
                if (same == m_Cells.end())
                {
                    return Fail("an alias of font " + std::to_string(font.index) + " names no cell");
                }
                BakedCell cell = same->second;
                cell.code = code;
                m_Cells[{font.index, code}] = cell;
                continue;
            }
            if (!sheet)
            {
                return Fail("font " + std::to_string(font.index) + " has no texture");
            }
            if (!PlaceFreeCell(font, sheet, code))
            {
                return false;
            }
        }
        return true;
    }

    // A laid-out cell spans the glyph's advance (or its ink, when wider) and
    // its ink rows; its y offset puts the ink on the font's baseline.
    bool PlaceFreeCell(const FontSpec& font, Sheet* sheet, uint8_t code)
    {
        FT_Face face = Face(font.face);
        if (!face)
        {
            return Fail(std::string("cannot read the face ") + font.face);
        }
        GlyphImage glyph;
        if (!RenderGlyph(face, font.pixelSize, code, &glyph) || glyph.rows == 0)
        {
            return Fail("no glyph for code " + std::to_string(code) + " in " + font.face);
        }
        // A font with negative spacing steps by less than the cell: widen
        // the cell by as much, so that the glyphs step by their advance.
        int inkX = std::max(glyph.left, 0);
        int width = std::max(glyph.advance - std::min(font.spacing, 0), inkX + glyph.width);
        int height = glyph.rows;
        int x = 0;
        int y = 0;
        if (!sheet->FindPlace(width + 1, height + 1, font.regionTop, font.regionBottom, &x, &y))
        {
            return Fail("the cells of font " + std::to_string(font.index) + " do not fit; code " +
                        std::to_string(code) + " has no room");
        }
        sheet->Hold(x, y, width + 1, height + 1);
        sheet->Draw(glyph, x, y, width, height, inkX, 0);
        m_Cells[{font.index, code}] = {font.index, code, x, y, width, height, font.baseline - glyph.top};
        return true;
    }

    std::string m_FaceFolder;
    std::string* m_Error;
    LibraryPtr m_Library;
    std::map<std::string, FacePtr> m_Faces;
    std::map<std::string, Sheet> m_Sheets;
    std::map<std::pair<int, uint8_t>, BakedCell> m_Cells;
};

} // namespace

bool BakeFonts(const std::string& faceFolder, BakedFonts* baked, std::string* error)
{
    Baker baker(faceFolder, error);
    return baker.Bake(baked);
}

bool WriteGreyPalettePng(const std::string& path, const BakedTexture& texture, std::string* error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        *error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width), static_cast<png_uint_32>(texture.height),
                 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
    {
        palette[i].red = palette[i].green = palette[i].blue = static_cast<png_byte>(i);
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < texture.height; ++y)
    {
        png_write_row(png, texture.pixels.data() + static_cast<size_t>(y) * texture.width);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
    {
        *error = "cannot finish " + path;
        return false;
    }
    return true;
}

namespace
{

std::string CString(const char* text)
{
    if (!text)
    {
        return "nullptr";
    }
    std::string quoted = "\"";
    for (const char* c = text; *c; ++c)
    {
        if (*c == '"' || *c == '\\')
        {
            quoted.push_back('\\');
        }
        quoted.push_back(*c);
    }
    return quoted + "\"";
}

} // namespace

std::string FormatGlyphTable(const BakedFonts& baked)
{
    std::string text =
        "// Made by fontbake from its font set, together with the font textures. Do not edit.\n"
        "#include \"overlay/font_glyph_cells.h\"\n\nnamespace\n{\n\n"
        "constexpr CFontDefinition kFonts[] = {\n";
    char line[160];
    for (const FontSpec& font : GetFontSpecs())
    {
        std::snprintf(line, sizeof(line), "    {%d, %s, %s, %d, %d, %d},\n", font.index,
                      CString(font.name).c_str(), CString(font.texture).c_str(), font.source, font.spacing,
                      font.spaceWidth);
        text += line;
    }
    text += "};\n\nconstexpr CGlyphCell kCells[] = {\n";
    for (const BakedCell& cell : baked.cells)
    {
        std::snprintf(line, sizeof(line), "    {%d, %d, %d, %d, %d, %d, %d},\n", cell.font, cell.code, cell.x,
                      cell.y, cell.width, cell.height, cell.yOffset);
        text += line;
    }
    text += "};\n\n} // namespace\n\n"
            "std::span<const CFontDefinition> GetFontDefinitions()\n{\n    return kFonts;\n}\n\n"
            "std::span<const CGlyphCell> GetFontGlyphCells()\n{\n    return kCells;\n}\n";
    return text;
}

} // namespace fontbake
