/*
 * Paints on an in-memory grid of RGBA pixels and moves it to and from picture files. The
 * anti-aliased shapes and the text work out how much of each pixel they cover and hand that to
 * Blend, which does the mixing and drops pixels off the canvas, so shapes may hang over the edges.
 * Colour is stored unmultiplied by alpha throughout. The file functions work on whole pictures and
 * report failure by returning false.
 */
#include "tools/datamake/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace datamake
{

namespace
{

// Needs t in 0..1, or the result may leave the byte range. The difference is taken as int, so a
// falling ramp works too: from 10 to 20 at 0.25 gives 12.5, rounded to 13.
uint8_t Mix(uint8_t from, uint8_t to, double t)
{
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Projects the point onto the line through both ends and clamps the position t to 0..1, so beyond
// an end the distance is to that end point. A segment of no length uses t = 0 and measures to its
// single point instead of dividing by zero.
double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0.0;
    t = Clamp01(t);
    const double ex = px - (x0 + t * dx);
    const double ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Counts the edges crossed by a ray running from the point toward greater x: an odd count is
// inside. Overlapping areas of a self-crossing outline therefore cancel out.
bool InsidePolygon(const std::vector<double>& xy, double x, double y)
{
    bool inside = false;
    const size_t n = xy.size() / 2;
    // j trails i by one and starts at the last point, so the closing edge is tested without the
    // first point being repeated in the list.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const double xi = xy[2 * i], yi = xy[2 * i + 1];
        const double xj = xy[2 * j], yj = xy[2 * j + 1];
        // The comparison of the two sides lets an edge through only when its ends lie on different
        // sides of y. That skips horizontal edges, which would divide by zero, and counts a corner
        // shared by two edges correctly.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// Both FreeType handles are pointers to records, so one deleter with an overload for each serves
// both unique_ptr types.
struct FreeTypeDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

} // namespace

// Sizes below 1 become 1, so there is always at least one pixel. The pixel count reads m_Width and
// m_Height, which must stay declared ahead of m_Pixels because members are initialised in
// declaration order.
Canvas::Canvas(int width, int height, Rgba fill)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)),
      m_Pixels(static_cast<size_t>(m_Width) * m_Height, fill)
{
}

// Swaps blue and red into RGBA order and replaces the source's alpha with 255. The stride is
// separate from the width because source rows may carry padding.
Canvas Canvas::FromBgra(const uint8_t* pixels, int width, int height, int stride)
{
    Canvas picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            picture.Set(x, y, {p[2], p[1], p[0], 255});
        }
    return picture;
}

// Outside the canvas this reads as transparent black.
Rgba Canvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {0, 0, 0, 0};
    return m_Pixels[static_cast<size_t>(y) * m_Width + x];
}

void Canvas::Set(int x, int y, Rgba colour)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Pixels[static_cast<size_t>(y) * m_Width + x] = colour;
}

// Source-over for colours not multiplied by alpha: each side is weighted by its share of the final
// alpha, then divided by that alpha. Half coverage of an opaque colour on an empty pixel keeps the
// colour unchanged and gives alpha 128; on an opaque pixel it gives an even mix and alpha stays
// 255.
void Canvas::Blend(int x, int y, Rgba colour, double coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    Rgba& dst = m_Pixels[static_cast<size_t>(y) * m_Width + x];
    const double a = Clamp01(coverage) * colour.a / 255.0;
    if (a <= 0.0)
        return;
    const double outA = a + dst.a / 255.0 * (1.0 - a);
    if (outA <= 0.0)
        return;
    const double keep = dst.a / 255.0 * (1.0 - a);
    dst.r = static_cast<uint8_t>(std::lround((colour.r * a + dst.r * keep) / outA));
    dst.g = static_cast<uint8_t>(std::lround((colour.g * a + dst.g * keep) / outA));
    dst.b = static_cast<uint8_t>(std::lround((colour.b * a + dst.b * keep) / outA));
    dst.a = static_cast<uint8_t>(std::lround(outA * 255.0));
}

// Replaces what was there, alpha included, as it goes through Set and not Blend. Dividing by the
// height less one makes the last row exactly the bottom colour; a canvas one row high takes the
// top colour.
void Canvas::VerticalGradient(Rgba top, Rgba bottom)
{
    for (int y = 0; y < m_Height; ++y)
    {
        const double t = m_Height > 1 ? static_cast<double>(y) / (m_Height - 1) : 0.0;
        const Rgba c{Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t),
                     Mix(top.a, bottom.a, t)};
        for (int x = 0; x < m_Width; ++x)
            Set(x, y, c);
    }
}

void Canvas::RoundedRect(double x, double y, double w, double h, double radius, Rgba colour)
{
    // Corners cannot be larger than half the shorter side: a 10 x 4 box asked for radius 5 gets 2,
    // which makes its short ends half circles.
    radius = std::min({radius, w / 2.0, h / 2.0});
    for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py)
    {
        for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px)
        {
            const double cx = px + 0.5;
            const double cy = py + 0.5;
            // Distance outside the rounded box (negative inside).
            const double qx = std::abs(cx - (x + w / 2.0)) - (w / 2.0 - radius);
            const double qy = std::abs(cy - (y + h / 2.0)) - (h / 2.0 - radius);
            const double outside =
                std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
            // The distance is measured from the pixel's centre, so a centre right on the edge gets
            // half coverage, one half a pixel inside gets full and one half a pixel outside gets
            // none.
            Blend(px, py, colour, 0.5 - outside);
        }
    }
}

// Coverage falls from 1 to 0 across one pixel at the rim: with radius 2, a pixel centre at
// distance 1.5 is full, at 2 half and at 2.5 empty. The loops reach a pixel past the radius to
// take in that soft rim.
void Canvas::Disc(double cx, double cy, double radius, Rgba colour)
{
    for (int py = static_cast<int>(cy - radius - 1); py <= static_cast<int>(cy + radius + 1); ++py)
    {
        for (int px = static_cast<int>(cx - radius - 1); px <= static_cast<int>(cx + radius + 1); ++px)
        {
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
            Blend(px, py, colour, radius + 0.5 - d);
        }
    }
}

// Since the distance is to the segment and not to the endless line, the ends come out round, and
// two equal points draw a dot of the line's width.
void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgba colour)
{
    const double half = width / 2.0;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    for (int py = top; py <= bottom; ++py)
    {
        for (int px = left; px <= right; ++px)
        {
            const double d = DistanceToSegment(px + 0.5, py + 0.5, x0, y0, x1, y1);
            Blend(px, py, colour, half + 0.5 - d);
        }
    }
}

// The points are x, y pairs, and fewer than three of them draw nothing. The outline closes itself.
void Canvas::Polygon(const std::vector<double>& xy, Rgba colour)
{
    if (xy.size() < 6)
        return;
    double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        minX = std::min(minX, xy[i]);
        maxX = std::max(maxX, xy[i]);
        minY = std::min(minY, xy[i + 1]);
        maxY = std::max(maxY, xy[i + 1]);
    }
    // Only the part on the canvas is sampled.
    minX = std::max(minX, 0.0);
    minY = std::max(minY, 0.0);
    maxX = std::min(maxX, m_Width - 1.0);
    maxY = std::min(maxY, m_Height - 1.0);
    for (int py = static_cast<int>(std::floor(minY)); py <= static_cast<int>(std::ceil(maxY)); ++py)
    {
        for (int px = static_cast<int>(std::floor(minX)); px <= static_cast<int>(std::ceil(maxX)); ++px)
        {
            int hits = 0;
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way. With 8 of the 16 inside,
            // the pixel is blended at coverage 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += InsidePolygon(xy, px + (sx + 0.5) / 4.0, py + (sy + 0.5) / 4.0) ? 1 : 0;
            if (hits > 0)
                Blend(px, py, colour, hits / 16.0);
        }
    }
}

// Loads the font anew for each call. A glyph that fails to load ends the call with false; in the
// drawing pass, the glyphs before it are already on the canvas.
bool Canvas::Text(const std::string& face, int pixelSize, double x, double y, const std::string& text,
                  Rgba colour, bool centre)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), face.c_str(), 0, &rawFace) != 0)
        return false;
    // Declared after the library so that it is destroyed first: a face must be released before the
    // library that owns it.
    std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeDeleter> owned(rawFace);
    if (FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return false;
    // First pass measures the ink box, the second draws.
    int inkLeft = 1 << 30, inkRight = -(1 << 30), inkTop = 1 << 30;
    for (int pass = 0; pass < 2; ++pass)
    {
        int pen = 0;
        // The first pass computes these from the starting limits and does not use them. In the
        // second, ink from 2 to 42 centred on x = 100 gives 100 - 20 - 2 = 78, so the ink spans 80
        // to 120.
        const double originX = centre ? x - (inkRight - inkLeft) / 2.0 - inkLeft : x - inkLeft;
        const double originY = y - inkTop;
        // Each byte is looked up as one character code; unsigned char keeps bytes above 127 from
        // turning negative.
        for (unsigned char c : text)
        {
            if (FT_Load_Char(rawFace, c, FT_LOAD_RENDER) != 0)
                return false;
            const FT_GlyphSlot slot = rawFace->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = pen + slot->bitmap_left;
            // FreeType counts bitmap_top upward from the baseline, while canvas rows grow
            // downward.
            const int top = -slot->bitmap_top;
            if (pass == 0)
            {
                if (bitmap.width > 0)
                {
                    inkLeft = std::min(inkLeft, left);
                    inkRight = std::max(inkRight, left + static_cast<int>(bitmap.width));
                    inkTop = std::min(inkTop, top);
                }
            }
            else
            {
                for (unsigned row = 0; row < bitmap.rows; ++row)
                {
                    for (unsigned col = 0; col < bitmap.width; ++col)
                    {
                        // Rows are stepped by pitch because a glyph row may be longer than its
                        // width.
                        const uint8_t value = bitmap.buffer[row * bitmap.pitch + col];
                        Blend(static_cast<int>(std::lround(originX)) + left + static_cast<int>(col),
                              static_cast<int>(std::lround(originY)) + top + static_cast<int>(row), colour,
                              value / 255.0);
                    }
                }
            }
            // The advance is in 64ths of a pixel: 640 moves the pen by 10.
            pen += static_cast<int>(slot->advance.x >> 6);
        }
        // Text without ink, such as an empty string or blanks, leaves the starting limits in
        // place. It counts as drawn.
        if (inkRight < inkLeft)
            return true;
    }
    return true;
}

Canvas Canvas::AlphaAsGrey() const
{
    Canvas grey(m_Width, m_Height);
    for (size_t i = 0; i < m_Pixels.size(); ++i)
    {
        const uint8_t a = m_Pixels[i].a;
        grey.m_Pixels[i] = {a, a, a, 255};
    }
    return grey;
}

// An odd last column or row is left out, so a width of 5 becomes 2 and column 4 is not read. A
// side of 1 stays 1, and the clamped reads then use its only row or column twice. Adding 2 before
// dividing by 4 rounds to nearest: a sum of 6 gives 2.
Canvas Canvas::HalfSize() const
{
    Canvas half(std::max(1, m_Width / 2), std::max(1, m_Height / 2));
    for (int y = 0; y < half.m_Height; ++y)
    {
        for (int x = 0; x < half.m_Width; ++x)
        {
            int r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy)
            {
                for (int dx = 0; dx < 2; ++dx)
                {
                    const Rgba p = Get(std::min(2 * x + dx, m_Width - 1), std::min(2 * y + dy, m_Height - 1));
                    r += p.r;
                    g += p.g;
                    b += p.b;
                    a += p.a;
                }
            }
            half.Set(x, y,
                     {static_cast<uint8_t>((r + 2) / 4), static_cast<uint8_t>((g + 2) / 4),
                      static_cast<uint8_t>((b + 2) / 4), static_cast<uint8_t>((a + 2) / 4)});
        }
    }
    return half;
}

bool Canvas::WritePng(const std::filesystem::path& path) const
{
    FILE* file = fopen(path.string().c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back to this setjmp, so one clean-up serves both a
    // failed set-up and a failed write.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_Width), static_cast<png_uint_32>(m_Height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(m_Width) * 4);
    for (int y = 0; y < m_Height; ++y)
    {
        for (int x = 0; x < m_Width; ++x)
        {
            const Rgba p = m_Pixels[static_cast<size_t>(y) * m_Width + x];
            row[4 * x] = p.r;
            row[4 * x + 1] = p.g;
            row[4 * x + 2] = p.b;
            row[4 * x + 3] = p.a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so the result of fclose decides success.
    return fclose(file) == 0;
}

// Builds the whole file in memory and then writes it in one go. At width 5 a row has 15 bytes of
// colour and is padded to 16.
bool Canvas::WriteBmp(const std::filesystem::path& path) const
{
    // Rows are padded to four bytes and stored from the bottom up.
    const uint32_t rowBytes = (static_cast<uint32_t>(m_Width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(m_Height);
    std::vector<uint8_t> out;
    // BMP fields are little-endian whatever the host's byte order; put32 sends its low half first
    // for the same reason.
    auto put16 = [&out](uint32_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&put16](uint32_t v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(14 + 40 + pixelBytes);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(static_cast<uint32_t>(m_Width));
    put32(static_cast<uint32_t>(m_Height));
    put16(1);
    put16(24);
    put32(0); // no compression
    put32(pixelBytes);
    put32(2835); // 72 dots per inch
    put32(2835);
    put32(0);
    put32(0);
    for (int y = m_Height - 1; y >= 0; --y)
    {
        const size_t start = out.size();
        for (int x = 0; x < m_Width; ++x)
        {
            const Rgba p = m_Pixels[static_cast<size_t>(y) * m_Width + x];
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        // Fills the row's padding with zeros, counted from where the row began.
        out.resize(start + rowBytes, 0);
    }
    FILE* file = fopen(path.string().c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    return (fclose(file) == 0) && written;
}

bool Canvas::ReadPng(const std::filesystem::path& path, Canvas* out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return false;
    // Checked from the header before the pixels are allocated, which caps the buffer at 16384 x
    // 16384 x 4 bytes, or 1 GiB.
    constexpr png_uint_32 largest = 16384;
    if (image.width > largest || image.height > largest)
    {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    Canvas canvas(static_cast<int>(image.width), static_cast<int>(image.height));
    for (size_t i = 0; i < canvas.m_Pixels.size(); ++i)
        canvas.m_Pixels[i] = {pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]};
    *out = std::move(canvas);
    return true;
}

} // namespace datamake
