/*
 * Makes small tiling textures and lists of coloured quads for an arena's props, and writes text
 * and images to disk. The pictures rest on a seeded hash instead of a random generator, so a rerun
 * gives the same pixels. Geometry is appended to a caller's quad list or returned as a new one,
 * with y as height and the ground at 0. The writers return false and fill the caller's error
 * string on failure.
 */
#include "tools/arena/arena_parts.h"

#include <fstream>

namespace arena
{

uint8_t Noise(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates still
    // hash predictably.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 0xFF);
}

uint8_t Shade(int base, int noise, int spread)
{
    // Noise 128 leaves the base unchanged: base 100 with spread 20 gives 80 at noise 0 and 119 at
    // noise 255. Without the clamp below, the cast would wrap a bright 256 round to black.
    const int value = base + (noise - 128) * spread / 128;
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

datamake::Canvas Surface(datamake::Rgba colour, int spread, uint32_t seed)
{
    datamake::Canvas canvas(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // One noise value serves all three channels, so the grain varies brightness rather
            // than hue.
            const int n = Noise(x, y, seed);
            canvas.Set(
                x, y,
                {Shade(colour.r, n, spread), Shade(colour.g, n, spread), Shade(colour.b, n, spread), 255});
        }
    return canvas;
}

datamake::Canvas Seats()
{
    datamake::Canvas canvas(64, 64, {150, 45, 30, 255});
    for (int row = 0; row < 4; ++row)
    {
        const int top = row * 16;
        canvas.RoundedRect(1, top + 8, 62, 7, 2, {215, 85, 40, 255});
        for (int seat = 0; seat < 8; ++seat)
        {
            // Values under 90 leave the seat empty, so the crowd has fixed gaps.
            const uint8_t n = Noise(seat, row, 7);
            if (n < 90)
                continue;
            // The remainders keep each channel within a byte; n = 100 gives 110, 140, 70.
            const datamake::Rgba shirt = {static_cast<uint8_t>(60 + n / 2),
                                          static_cast<uint8_t>(40 + (n * 7) % 150),
                                          static_cast<uint8_t>(50 + (n * 13) % 160), 255};
            const double cx = seat * 8 + 4;
            canvas.RoundedRect(cx - 3, top + 5, 6, 7, 2, shirt);
            canvas.Disc(cx, top + 3.5, 2.5, {225, 180, 140, 255});
        }
    }
    return canvas;
}

// Needs x0 < x1, y0 < y1 and z0 < z1: the side and bottom corners run counter-clockwise seen from
// outside, and swapping one pair would turn them inward.
void AddBox(std::vector<Quad>* quads, float x0, float y0, float z0, float x1, float y1, float z1,
            RwRGBA colour, const std::string& texture)
{
    auto v = [](float x, float y, float z) { return RwV3d{x, y, z}; };
    quads->push_back(GroundQuad(x0, z0, x1, z1, y1, texture, 0.0f, colour));
    quads->push_back(CornerQuad(v(x0, y0, z0), v(x1, y0, z0), v(x1, y0, z1), v(x0, y0, z1), texture, colour));
    quads->push_back(CornerQuad(v(x1, y0, z1), v(x1, y0, z0), v(x1, y1, z0), v(x1, y1, z1), texture, colour));
    quads->push_back(CornerQuad(v(x0, y0, z0), v(x0, y0, z1), v(x0, y1, z1), v(x0, y1, z0), texture, colour));
    quads->push_back(CornerQuad(v(x0, y0, z1), v(x1, y0, z1), v(x1, y1, z1), v(x0, y1, z1), texture, colour));
    quads->push_back(CornerQuad(v(x1, y0, z0), v(x0, y0, z0), v(x0, y1, z0), v(x1, y1, z0), texture, colour));
}

Quad Repeated(Quad quad, float repeat)
{
    for (Vertex& corner : quad.m_Corners)
        corner.m_Uv.u *= repeat;
    return quad;
}

// Centres the box on x and z with its base at height 0, so it stands on the point where it is
// placed.
std::vector<Quad> BoxModel(float width, float height, float depth, RwRGBA colour)
{
    std::vector<Quad> quads;
    AddBox(&quads, -width / 2.0f, 0.0f, -depth / 2.0f, width / 2.0f, height, depth / 2.0f, colour);
    return quads;
}

std::vector<Quad> Lines(bool mark, float width)
{
    std::vector<Quad> quads;
    const float h = width / 2.0f;
    // Lifts the lines just off the ground, since surfaces at equal height would flicker through
    // each other.
    const float y = 0.01f;
    auto line = [&](float x0, float z0, float x1, float z1)
    { quads.push_back(GroundQuad(x0, z0, x1, z1, y, "", 0.0f, WHITE)); };
    for (float side : {-1.0f, 1.0f})
    {
        // Running h past the sidelines' centres fills the outer corners of the court.
        line(-DOUBLES_X - h, side * BASELINE_Z - h, DOUBLES_X + h, side * BASELINE_Z + h);
        line(side * DOUBLES_X - h, -BASELINE_Z, side * DOUBLES_X + h, BASELINE_Z);
        line(side * SINGLES_X - h, -BASELINE_Z, side * SINGLES_X + h, BASELINE_Z);
        line(-SINGLES_X, side * SERVICE_Z - h, SINGLES_X, side * SERVICE_Z + h);
        // The centre mark reaches 0.2 inward from either baseline; the choices keep the smaller z
        // first.
        line(-h, side > 0 ? BASELINE_Z - 0.2f : -BASELINE_Z, h, side > 0 ? BASELINE_Z : -BASELINE_Z + 0.2f);
    }
    line(-h, -SERVICE_Z, h, SERVICE_Z);
    if (mark)
        quads.push_back(
            GroundQuad(-0.4f, BASELINE_Z + 0.4f, 0.4f, BASELINE_Z + 0.8f, y, "", 0.0f, {220, 30, 30, 255}));
    return quads;
}

// A tier is a riser facing lower x plus a tread at y1, which is the next tier's y0, so the steps
// join without gaps.
void AddTier(std::vector<Quad>* quads, int tier, RwRGBA seatColour)
{
    auto v = [](float x, float y, float z) { return RwV3d{x, y, z}; };
    const float x0 = TierFront(tier);
    const float x1 = x0 + TIER_DEPTH;
    const float y0 = TIER_RISE * static_cast<float>(tier);
    const float y1 = y0 + TIER_RISE;
    const float z0 = -STAND_HALF_LENGTH;
    const float z1 = STAND_HALF_LENGTH;
    quads->push_back(
        Repeated(CornerQuad(v(x0, y0, z0), v(x0, y0, z1), v(x0, y1, z1), v(x0, y1, z0), "stand", WHITE),
                 STAND_HALF_LENGTH));
    Quad seat = GroundQuad(x0, z0, x1, z1, y1, "stand", 0.0f, seatColour);
    // Texture u advances once per 2 units of length, and v covers a quarter of the picture, the
    // height of one row in a four-row image like that of Seats. The exact comparison relies on the
    // corners keeping x0 unchanged.
    for (Vertex& corner : seat.m_Corners)
        corner.m_Uv = {corner.m_Position.z / 2.0f, corner.m_Position.x == x0 ? 0.0f : 0.25f};
    quads->push_back(seat);
}

std::vector<Quad> Stand()
{
    std::vector<Quad> quads;
    for (int tier = 0; tier < STAND_TIERS; ++tier)
        AddTier(&quads, tier, {170, 160, 160, 255});
    AddBox(&quads, 2.0f, 0.0f, -STAND_HALF_LENGTH, 2.3f, 4.0f, STAND_HALF_LENGTH, {90, 90, 100, 255});
    return quads;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string* error)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing before the test exposes errors still held in the buffer; a failed open is caught
    // here too.
    if (!out.flush())
    {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WritePicture(const std::filesystem::path& path, const datamake::Canvas& canvas, std::string* error)
{
    if (canvas.WritePng(path))
        return true;
    *error = "cannot write " + path.string();
    return false;
}

bool WriteBmpPicture(const std::filesystem::path& path, const datamake::Canvas& canvas, std::string* error)
{
    if (canvas.WriteBmp(path))
        return true;
    *error = "cannot write " + path.string();
    return false;
}

} // namespace arena
