// An RGBA picture the data tools paint the sample data's images on, with the
// few shapes they need, text drawn with a DejaVu face, and PNG and BMP
// output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datamake
{

struct Rgba
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

class Canvas
{
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});
    // An opaque picture of rows of B, G, R, A bytes, `stride` bytes a row (a
    // camera raster's read-back).
    static Canvas FromBgra(const uint8_t* pixels, int width, int height, int stride);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba colour);
    // Draws colour over the pixel with the given coverage (0..1), blending
    // by the colour's alpha.
    void Blend(int x, int y, Rgba colour, double coverage);

    // Vertical gradient over the whole canvas from top to bottom.
    void VerticalGradient(Rgba top, Rgba bottom);
    // A filled rectangle with rounded corners (radius in pixels), edges
    // anti-aliased.
    void RoundedRect(double x, double y, double w, double h, double radius, Rgba colour);
    void Disc(double cx, double cy, double radius, Rgba colour);
    // A line of the given width between two points.
    void Line(double x0, double y0, double x1, double y1, double width, Rgba colour);
    // A filled polygon (even-odd), sampled 4 x 4 per pixel.
    void Polygon(const std::vector<double>& xy, Rgba colour);
    // Text with the face at the pixel size, its top-left ink box at (x, y);
    // with centre, x is the centre. False when the face cannot be read.
    bool Text(const std::string& face, int pixelSize, double x, double y, const std::string& text,
              Rgba colour, bool centre);
    // The alpha channel as an opaque grey picture (a mask).
    Canvas AlphaAsGrey() const;
    // Half the size by 2 x 2 averaging (at least 1 x 1).
    Canvas HalfSize() const;

    const std::vector<Rgba>& Pixels() const { return m_Pixels; }

    // 8-bit RGBA PNG; false when the file cannot be written.
    bool WritePng(const std::filesystem::path& path) const;
    // 24-bit BMP (the alpha is left out); false when the file cannot be
    // written.
    bool WriteBmp(const std::filesystem::path& path) const;
    // Reads any PNG of up to 16384 x 16384 as 8-bit RGBA; false (out
    // untouched) when it cannot be read.
    static bool ReadPng(const std::filesystem::path& path, Canvas* out);

private:
    int m_Width;
    int m_Height;
    std::vector<Rgba> m_Pixels;
};

} // namespace datamake
