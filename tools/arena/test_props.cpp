// The test arena "TESTPROPS": a clay court at night under four floodlight
// towers, with a cheering crowd, a dot-matrix scoreboard with its serve-speed
// board and animations, a display board, a flag on its pole, a banner of
// flags, worn ground, a passing cloud's shade and lights enough for the
// pre-lighting. Its singles and doubles folders differ in the BSP folder,
// the stands' doubles offsets and the speed board's units (doubles is
// metric).
//
// Also the court textures every arena reads from "TEXTURES\": the lens
// flare "lf", "camflash", "bsplat", "scuff2.bmp", "speed0.bmp" to
// "speed9.bmp", the scoreboard's pictures "SC_LEFTT" and "SC_RIGHTT" and
// "flagpole.bmp".
#include <algorithm>
#include <cmath>
#include <sstream>

#include "assets/scoreboard_fonts.h"
#include "tools/arena/arena_parts.h"
#include "tools/scoreani/score_ani_writer.h"

namespace arena
{
namespace
{

namespace fs = std::filesystem;
using datamake::Canvas;
using datamake::Rgba;

// Sector planes of the ground: three columns, four rows.
const std::vector<float> X_SPLITS = {-7.0f, 7.0f};
const std::vector<float> Z_SPLITS = {-15.0f, 0.0f, 15.0f};
// The ground's grid: lines just inside and just outside the doubles court
// (where the world's darkening begins) and at the sector planes.
const std::vector<float> GROUND_X = {-20.0f, -14.0f, -9.5f, -7.0f, -5.6f, -5.5f, -2.75f, 0.0f,
                                     2.75f,  5.5f,   5.6f,  7.0f,  9.5f,  14.0f, 20.0f};
const std::vector<float> GROUND_Z = {-30.0f, -24.0f, -19.0f, -15.0f, -12.05f, -11.95f, -6.0f, 0.0f,
                                     6.0f,   11.95f, 12.05f, 15.0f,  19.0f,   24.0f,   30.0f};
constexpr float GROUND_Y = -0.01f;
// The crowd's sections, each a crowd group of its own.
constexpr int CROWD_SECTIONS = 8;
// The clay reaches the walls behind the baselines and the stands.
constexpr float CLAY_X = 9.5f;
constexpr float CLAY_Z = 19.0f;

// The scoreboard's face: two 128-texel halves, 3 texels a dot, of which the
// dots fill 255 x 126 (the right half's last column and the two bottom rows
// stay dark).
constexpr float BOARD_HALF = 4.0f;   // metres of the left half's 128 texels
constexpr float BOARD_BOTTOM = 4.3f; // metres above the ground
constexpr float BOARD_TOP = BOARD_BOTTOM + BOARD_HALF * 126.0f / 128.0f;

// Lines wide enough to show from the broadcast camera.
constexpr float BROADCAST_LINE = 0.16f;

RwV3d V(float x, float y, float z)
{
    return {x, y, z};
}

// A quad through four corners counter-clockwise from its front (bottom-left
// first), with its texture's rectangle u0..u1, v0 (top)..v1 (bottom).
Quad FaceQuad(const RwV3d& bottomLeft, const RwV3d& bottomRight, const RwV3d& topRight, const RwV3d& topLeft,
              const std::string& texture, float u0, float v0, float u1, float v1)
{
    Quad quad = CornerQuad(bottomLeft, bottomRight, topRight, topLeft, texture, WHITE);
    quad.m_Corners[0].m_Uv = {u0, v1};
    quad.m_Corners[1].m_Uv = {u1, v1};
    quad.m_Corners[2].m_Uv = {u1, v0};
    quad.m_Corners[3].m_Uv = {u0, v0};
    return quad;
}

// A quad facing +z, x0..x1 wide, y0..y1 high, at depth z.
Quad FrontQuad(float x0, float y0, float x1, float y1, float z, const std::string& texture, float u0 = 0.0f,
               float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
{
    return FaceQuad(V(x0, y0, z), V(x1, y0, z), V(x1, y1, z), V(x0, y1, z), texture, u0, v0, u1, v1);
}

// ---- Pictures ----------------------------------------------------------

uint8_t Byte(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgba Grey(double value)
{
    const uint8_t v = Byte(value);
    return {v, v, v, 255};
}

// Packed red clay with a fine grain.
Canvas Clay()
{
    return Surface({178, 86, 52, 255}, 14, 11);
}

// Green canvas with a white band along its top.
Canvas Wall()
{
    Canvas canvas = Surface({28, 78, 52, 255}, 8, 12);
    for (int x = 0; x < 64; ++x)
        for (int y = 4; y < 7; ++y)
            canvas.Set(x, y, {225, 230, 225, 255});
    return canvas;
}

// Brushed grey metal.
Canvas Metal()
{
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint8_t v = Shade(150, Noise(x / 4, y, 13), 12);
            canvas.Set(x, y, {v, v, static_cast<uint8_t>(v + 6 > 255 ? 255 : v + 6), 255});
        }
    return canvas;
}

// A floodlight's face: a grid of lamps.
Canvas Lamps()
{
    Canvas canvas(64, 32, {40, 40, 44, 255});
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            canvas.Disc(8 + column * 16, 8 + row * 16, 6.5, {255, 248, 215, 255});
            canvas.Disc(8 + column * 16, 8 + row * 16, 3.0, {255, 255, 250, 255});
        }
    return canvas;
}

// A worn patch of pale, dusty clay whose alpha fades to its edges.
Canvas Wear()
{
    Canvas canvas(64, 64, {226, 186, 146, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const double dx = (x - 31.5) / 32.0;
            const double dy = (y - 31.5) / 32.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double grain = Noise(x, y, 14) / 255.0;
            canvas.Set(x, y, {226, 186, 146, Byte(std::max(0.0, 1.0 - d) * (150.0 + 105.0 * grain))});
        }
    return canvas;
}

// The board's dark dots, as the scoreboard's pictures show them unlit.
Canvas UnlitDots()
{
    Canvas canvas(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 126; ++y)
        for (int x = 0; x < 128; ++x)
            if (x % 3 < 2 && y % 3 < 2)
                canvas.Set(x, y, {64, 0, 0, 255});
    return canvas;
}

// Seven-segment digits: segments a to g as rectangles on a 24 x 40 face.
constexpr int SEGMENT_RECTS[7][4] = {{5, 3, 14, 4},  {18, 6, 4, 13}, {18, 21, 4, 13}, {5, 33, 14, 4},
                                     {2, 21, 4, 13}, {2, 6, 4, 13},  {5, 18, 14, 4}};
constexpr uint8_t DIGIT_SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A speed digit; -1 shows every segment unlit.
Canvas Digit(int digit)
{
    Canvas canvas(24, 40, {10, 10, 12, 255});
    for (int segment = 0; segment < 7; ++segment)
    {
        const bool lit = digit >= 0 && (DIGIT_SEGMENTS[digit] >> segment) & 1;
        const int* r = SEGMENT_RECTS[segment];
        canvas.RoundedRect(r[0], r[1], r[2], r[3], 1.5,
                           lit ? Rgba{255, 150, 40, 255} : Rgba{44, 22, 12, 255});
    }
    return canvas;
}

// The flag atlas: 20 flags of 50 x 52 texels, four a column.
Canvas FlagAtlas()
{
    Canvas canvas(256, 256, {0, 0, 0, 255});
    const Rgba colours[] = {{20, 60, 160, 255},   {250, 250, 250, 255}, {200, 30, 40, 255},
                            {250, 205, 30, 255},  {20, 130, 60, 255},   {20, 20, 20, 255},
                            {100, 170, 230, 255}, {240, 120, 20, 255}};
    // Three colours of each flag, by index into the colours.
    constexpr int schemes[20][3] = {{0, 3, 0}, {4, 1, 2}, {2, 1, 0}, {5, 3, 2}, {0, 1, 2},
                                    {2, 3, 4}, {6, 1, 0}, {7, 1, 4}, {4, 3, 5}, {1, 2, 0},
                                    {2, 1, 3}, {0, 7, 1}, {5, 1, 4}, {3, 0, 2}, {6, 3, 5},
                                    {2, 5, 3}, {7, 5, 1}, {6, 0, 1}, {3, 4, 2}, {1, 0, 6}};
    for (int cell = 0; cell < 20; ++cell)
    {
        const int x0 = (cell >> 2) * 50;
        const int y0 = (cell % 4) * 52;
        const Rgba a = colours[schemes[cell][0]];
        const Rgba b = colours[schemes[cell][1]];
        const Rgba c = colours[schemes[cell][2]];
        for (int y = 0; y < 52; ++y)
            for (int x = 0; x < 50; ++x)
            {
                Rgba p = a;
                switch (cell % 4)
                {
                case 0: // three bands across
                    p = y < 17 ? a : (y < 35 ? b : c);
                    break;
                case 1: // three bands down
                    p = x < 17 ? a : (x < 33 ? b : c);
                    break;
                case 2: // a cross
                    p = (std::abs(x - 18) < 5 || std::abs(y - 26) < 5) ? b : a;
                    break;
                default: // a field and a wedge at the hoist
                    p = x < 25 - std::abs(y - 26) ? c : (y < 26 ? a : b);
                    break;
                }
                canvas.Set(x0 + x, y0 + y, p);
            }
        if (cell == 0)
        {
            // The court's own flag: a yellow ball on blue.
            for (int y = 0; y < 52; ++y)
                for (int x = 0; x < 50; ++x)
                    canvas.Set(x0 + x, y0 + y, {25, 55, 150, 255});
            canvas.Disc(x0 + 25, y0 + 26, 14, {235, 225, 40, 255});
            canvas.Line(x0 + 14, y0 + 16, x0 + 36, y0 + 36, 2.0, {250, 250, 250, 255});
        }
    }
    return canvas;
}

// A row of four spectators on dark seats, 64 x 32: pose 0 seated with arms
// down, 1 clapping, 2 arms up, 3 waving. A mask is all white (opaque).
Canvas Spectators(int pose, bool mask)
{
    if (mask)
        return Canvas(64, 32, {255, 255, 255, 255});
    Canvas canvas(64, 32, {48, 52, 66, 255});
    const Rgba shirts[] = {{220, 220, 225, 255}, {200, 45, 50, 255}, {40, 90, 180, 255},
                           {240, 190, 40, 255},  {60, 150, 80, 255}, {250, 130, 170, 255}};
    const Rgba skins[] = {
        {235, 190, 150, 255}, {180, 120, 80, 255}, {120, 80, 55, 255}, {245, 205, 170, 255}};
    for (int person = 0; person < 4; ++person)
    {
        const double cx = 8 + person * 16;
        const Rgba shirt = shirts[(person * 5 + 1) % 6];
        const Rgba skin = skins[(person * 3) % 4];
        canvas.RoundedRect(cx - 5.5, 14, 11, 18, 3, shirt);
        const double shoulder = 15.5;
        const double reach = (person % 2) ? 1.0 : -1.0;
        for (double side : {-1.0, 1.0})
        {
            const double sx = cx + side * 5.0;
            double hx = sx + side * 1.5;
            double hy = 26.0;
            if (pose == 1)
            {
                hx = cx + side * 1.0;
                hy = 19.0;
            }
            else if (pose == 2)
            {
                hx = sx + side * 3.0;
                hy = 3.0;
            }
            else if (pose == 3)
            {
                hx = sx + side * 1.0 + reach * 3.0;
                hy = 2.0;
            }
            canvas.Line(sx, shoulder, hx, hy, 2.6, shirt);
            canvas.Disc(hx, hy, 1.6, skin);
        }
        canvas.Disc(cx, 9.5, 4.2, skin);
        canvas.Disc(cx, 7.0, 3.6, {static_cast<uint8_t>(60 + person * 30 % 90), 40, 30, 255}); // hair
        canvas.Disc(cx, 10.5, 3.2, skin);
    }
    return canvas;
}

// A soft puff of clay dust; its mask's grey is its alpha.
Canvas Dust(bool mask, uint32_t seed)
{
    Canvas canvas(32, 32, mask ? Rgba{0, 0, 0, 255} : Rgba{196, 150, 112, 255});
    if (!mask)
        return canvas;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const double dx = (x - 15.5) / 15.5;
            const double dy = (y - 17.0) / 15.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double wisp = 0.75 + 0.25 * Noise(x / 3, y / 3, seed) / 255.0;
            canvas.Set(x, y, Grey(std::max(0.0, 1.0 - d) * 255.0 * wisp));
        }
    return canvas;
}

// ---- Court textures ----------------------------------------------------

double Falloff(double d, double radius, double power)
{
    return d >= radius ? 0.0 : std::pow(1.0 - d / radius, power);
}

// The flare picture as the flare table reads it: a starburst (0, 0, 63,
// 63), a soft glow (64, 0, 63, 63; the light glows' quarter), a ring (0,
// 64, 63, 63), a small dot (64, 64, 15, 15) and a ghost disc (64, 82, 32,
// 32), white on black for additive drawing.
Canvas LensFlarePicture()
{
    Canvas canvas(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            double v = 0.0;
            if (x < 64 && y < 64)
            {
                const double dx = x - 31.5;
                const double dy = y - 31.5;
                const double d = std::sqrt(dx * dx + dy * dy);
                const double rays = std::pow(std::fabs(std::cos(4.0 * std::atan2(dy, dx))), 60.0);
                v = 255.0 * (Falloff(d, 12.0, 2.0) + rays * Falloff(d, 31.5, 1.0));
            }
            else if (x >= 64 && y < 64)
            {
                const double d = std::hypot(x - 95.5, y - 31.5);
                v = 255.0 * Falloff(d, 31.5, 2.0);
            }
            else if (x < 64)
            {
                const double d = std::hypot(x - 31.5, y - 95.5);
                v = 230.0 * std::exp(-std::pow((d - 24.0) / 3.0, 2.0));
            }
            else if (x < 80 && y < 80)
            {
                v = 255.0 * Falloff(std::hypot(x - 71.5, y - 71.5), 7.5, 1.5);
            }
            else if (x < 97 && y >= 82 && y < 115)
            {
                const double d = std::hypot(x - 80.0, y - 98.0);
                v = d < 13.0 ? 190.0 : (d < 15.5 ? 190.0 * (15.5 - d) / 2.5 : 0.0);
            }
            canvas.Set(x, y, Grey(v));
        }
    return canvas;
}

// A photographer's flash: a white star on black.
Canvas FlashPicture()
{
    Canvas canvas(32, 32, {0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const double dx = x - 15.5;
            const double dy = y - 15.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double rays = std::pow(std::fabs(std::cos(2.0 * std::atan2(dy, dx))), 40.0);
            canvas.Set(x, y, Grey(255.0 * (Falloff(d, 11.0, 1.0) + rays * Falloff(d, 15.5, 0.7))));
        }
    return canvas;
}

// A ball mark: a pale oval (the picture is its own mask).
Canvas BallMarkPicture()
{
    Canvas canvas(32, 32, {0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const double d = std::hypot((x - 15.5) / 15.0, (y - 15.5) / 10.0);
            const double k = Falloff(d, 1.0, 0.6);
            canvas.Set(x, y, {Byte(240 * k), Byte(228 * k), Byte(210 * k), 255});
        }
    return canvas;
}

// A scuff: a pale smear of scraped clay with streaks along it (the picture
// is its own mask, so its brightness is its opacity).
Canvas ScuffPicture()
{
    Canvas canvas(32, 32, {0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const double smear = Falloff(std::hypot((x - 15.5) / 15.5, (y - 15.5) / 11.0), 1.0, 0.5);
            const double streak = 0.65 + 0.35 * (Noise(0, y, 15) / 255.0);
            const double k = smear * streak;
            canvas.Set(x, y, {Byte(225 * k), Byte(212 * k), Byte(195 * k), 255});
        }
    return canvas;
}

// The flag pole: light grey metal with a highlight down its middle.
Canvas PolePicture()
{
    Canvas canvas(16, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const double highlight = std::exp(-std::pow((y % 32 - 16) / 7.0, 2.0));
            canvas.Set(x, y, Grey(150.0 + 90.0 * highlight));
        }
    return canvas;
}

// ---- Models ------------------------------------------------------------

// The ground: clay inside the walls and stands, dark green beyond, a
// centimetre below y = 0, where the court draws its ball marks, scuffs and
// ground marker, so that they never fight the ground for depth.
std::vector<Quad> Ground()
{
    std::vector<Quad> quads;
    for (size_t i = 0; i + 1 < GROUND_X.size(); ++i)
        for (size_t j = 0; j + 1 < GROUND_Z.size(); ++j)
        {
            const float cx = (GROUND_X[i] + GROUND_X[i + 1]) / 2.0f;
            const float cz = (GROUND_Z[j] + GROUND_Z[j + 1]) / 2.0f;
            const bool clay = std::fabs(cx) < CLAY_X && std::fabs(cz) < CLAY_Z;
            quads.push_back(GroundQuad(GROUND_X[i], GROUND_Z[j], GROUND_X[i + 1], GROUND_Z[j + 1], GROUND_Y,
                                       clay ? "clay" : "surround", 4.0f, WHITE));
        }
    return quads;
}

// A 2 m wall behind a baseline, facing -z, in boxes of 1 m so that the
// pre-lighting shades it along its length.
std::vector<Quad> WallModel()
{
    std::vector<Quad> quads;
    for (int i = 0; i < 19; ++i)
    {
        const float x0 = -9.5f + static_cast<float>(i);
        AddBox(&quads, x0, 0.0f, -0.1f, x0 + 1.0f, 2.0f, 0.1f, WHITE, "wall");
    }
    return quads;
}

// Five tiers like the stand, each with a row of spectators standing on its
// front edge; the four 7 m sections of the rows show the crowd textures
// "crowdt<first>" to "crowdt<first + 3>", whose rasters the crowd's cheer
// swaps.
std::vector<Quad> CrowdModel(int first)
{
    std::vector<Quad> quads;
    for (int tier = 0; tier < STAND_TIERS; ++tier)
    {
        AddTier(&quads, tier, WHITE);
        const float x = TierFront(tier) + 0.35f;
        const float y = TIER_RISE * static_cast<float>(tier + 1);
        for (int section = 0; section < 4; ++section)
        {
            const float z = -STAND_HALF_LENGTH + 7.0f * static_cast<float>(section);
            quads.push_back(FaceQuad(V(x, y, z), V(x, y, z + 7.0f), V(x, y + 0.9f, z + 7.0f),
                                     V(x, y + 0.9f, z), "crowdt" + std::to_string(first + section), 0.0f,
                                     0.0f, 3.5f, 1.0f));
        }
    }
    AddBox(&quads, 2.0f, 0.0f, -STAND_HALF_LENGTH, 2.3f, 4.0f, STAND_HALF_LENGTH, WHITE, "metal");
    return quads;
}

// The scoreboard on two posts, facing +z: its face in halves "SC_LEFT" and
// "SC_RIGHT" in a dark frame, and below it the serve-speed board's three
// digit faces "SPEEDBA", "SPEEDBB" and "SPEEDBC".
std::vector<Quad> BoardModel()
{
    std::vector<Quad> quads;
    const float face = 0.12f;
    quads.push_back(FrontQuad(-BOARD_HALF, BOARD_BOTTOM, 0.0f, BOARD_TOP, face, "SC_LEFT", 0.0f, 0.0f, 1.0f,
                              126.0f / 128.0f));
    quads.push_back(FrontQuad(0.0f, BOARD_BOTTOM, BOARD_HALF * 127.0f / 128.0f, BOARD_TOP, face, "SC_RIGHT",
                              0.0f, 0.0f, 127.0f / 128.0f, 126.0f / 128.0f));
    AddBox(&quads, -BOARD_HALF - 0.3f, BOARD_BOTTOM - 0.3f, -0.3f, BOARD_HALF + 0.3f, BOARD_TOP + 0.3f, 0.1f,
           WHITE, "black");
    const char* digits[3] = {"SPEEDBA", "SPEEDBB", "SPEEDBC"};
    for (int i = 0; i < 3; ++i)
    {
        const float x0 = -1.35f + 0.9f * static_cast<float>(i);
        quads.push_back(FrontQuad(x0, 2.3f, x0 + 0.8f, 3.63f, face, digits[i]));
    }
    AddBox(&quads, -1.55f, 2.1f, -0.3f, 1.55f, 3.83f, 0.1f, WHITE, "black");
    for (float x : {-3.6f, 3.6f})
        AddBox(&quads, x - 0.15f, 0.0f, -0.25f, x + 0.15f, BOARD_BOTTOM - 0.3f, 0.05f, WHITE, "metal");
    return quads;
}

// The display board's dark panel behind its 3D text (scale 3), on two posts.
std::vector<Quad> DisplayBoardModel()
{
    std::vector<Quad> quads;
    AddBox(&quads, -2.6f, -2.1f, -0.3f, 6.6f, 0.5f, -0.1f, WHITE, "black");
    for (float x : {-1.5f, 5.5f})
        AddBox(&quads, x - 0.12f, -7.5f, -0.3f, x + 0.12f, -2.1f, -0.1f, WHITE, "metal");
    return quads;
}

// The twenty flags of the atlas in a row on a rail, facing +z.
std::vector<Quad> BannerModel()
{
    std::vector<Quad> quads;
    for (int cell = 0; cell < 20; ++cell)
    {
        const float x0 = -14.0f + 1.4f * static_cast<float>(cell) + 0.1f;
        const float u0 = static_cast<float>(cell >> 2) * 50.0f / 256.0f;
        const float v0 = static_cast<float>(cell % 4) * 52.0f / 256.0f;
        quads.push_back(FrontQuad(x0, 2.6f, x0 + 1.2f, 3.4f, 0.05f, "flags", u0, v0, u0 + 50.0f / 256.0f,
                                  v0 + 52.0f / 256.0f));
    }
    AddBox(&quads, -14.0f, 3.4f, -0.05f, 14.0f, 3.5f, 0.0f, WHITE, "metal");
    return quads;
}

// Four floodlight towers at the corners, their lamps facing the court.
std::vector<Quad> LightsModel()
{
    std::vector<Quad> quads;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
        {
            const float x = 17.0f * sx;
            const float z = 27.0f * sz;
            AddBox(&quads, x - 0.3f, 0.0f, z - 0.3f, x + 0.3f, 17.0f, z + 0.3f, WHITE, "metal");
            AddBox(&quads, x - 1.6f, 17.0f, z - 0.4f, x + 1.6f, 18.6f, z + 0.4f, WHITE, "metal");
            // The lamps face the court's end they stand behind.
            const float face = z - sz * 0.45f;
            if (sz < 0.0f)
                quads.push_back(FrontQuad(x - 1.5f, 17.1f, x + 1.5f, 18.5f, face, "lamp"));
            else
                quads.push_back(FaceQuad(V(x + 1.5f, 17.1f, face), V(x - 1.5f, 17.1f, face),
                                         V(x - 1.5f, 18.5f, face), V(x + 1.5f, 18.5f, face), "lamp", 0.0f,
                                         0.0f, 1.0f, 1.0f));
        }
    return quads;
}

// The cloud layer's shade on the ground: black whose pre-lit red becomes its
// alpha (the court moves red into alpha as it loads the layer). Full from
// 49 to 67 m behind the model's origin, ramping to nothing over 5 m either
// side, which is where the court's shade band lies.
std::vector<Quad> CloudModel()
{
    std::vector<Quad> quads;
    const float zs[4] = {-72.0f, -67.0f, -49.0f, -44.0f};
    const uint8_t density[4] = {0, 110, 110, 0};
    for (int i = 0; i < 3; ++i)
    {
        Quad quad = GroundQuad(-20.0f, zs[i], 20.0f, zs[i + 1], 0.06f, "", 0.0f, WHITE);
        for (Vertex& corner : quad.m_Corners)
        {
            const uint8_t red = corner.m_Position.z == zs[i] ? density[i] : density[i + 1];
            corner.m_Colour = {red, 0, 0, 255};
        }
        quads.push_back(quad);
    }
    return quads;
}

// Worn ground behind both baselines and at the service lines' middles,
// pale dusty clay whose alpha the court raises as the match wears on.
std::vector<Quad> WearModel()
{
    std::vector<Quad> quads;
    for (float side : {-1.0f, 1.0f})
    {
        const float z = side * (BASELINE_Z + 0.6f);
        quads.push_back(GroundQuad(-3.0f, z - 1.6f, 3.0f, z + 1.6f, 0.005f, "wear", 0.0f, WHITE));
        const float t = side * SERVICE_Z;
        quads.push_back(GroundQuad(-1.2f, t - 1.2f, 1.2f, t + 1.2f, 0.005f, "wear", 0.0f, WHITE));
    }
    return quads;
}

// ---- Scoreboard animations ---------------------------------------------

// A dot picture drawn with characters, as the animation description takes
// it.
class CDots
{
public:
    CDots() { Clear(); }
    void Clear()
    {
        for (std::string& row : m_Rows)
            row.assign(SCOREBOARD_SHOWN_COLUMNS, '.');
    }
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < SCOREBOARD_SHOWN_COLUMNS && y < SCOREBOARD_ROWS)
            m_Rows[y][x] = '#';
    }
    void Disc(double cx, double cy, double r)
    {
        for (int y = 0; y < SCOREBOARD_ROWS; ++y)
            for (int x = 0; x < SCOREBOARD_SHOWN_COLUMNS; ++x)
                if (std::hypot(x - cx, y - cy) <= r)
                    Set(x, y);
    }
    void Ring(double cx, double cy, double r)
    {
        for (int y = 0; y < SCOREBOARD_ROWS; ++y)
            for (int x = 0; x < SCOREBOARD_SHOWN_COLUMNS; ++x)
                if (std::fabs(std::hypot(x - cx, (y - cy) * 1.0) - r) < 0.7)
                    Set(x, y);
    }
    void Border()
    {
        for (int x = 0; x < SCOREBOARD_SHOWN_COLUMNS; ++x)
        {
            Set(x, 0);
            Set(x, SCOREBOARD_ROWS - 1);
        }
        for (int y = 0; y < SCOREBOARD_ROWS; ++y)
        {
            Set(0, y);
            Set(SCOREBOARD_SHOWN_COLUMNS - 1, y);
        }
    }
    void Line(int x0, int y0, int x1, int y1)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
            Set(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1));
    }
    // The board's small font at `scale` dots a dot.
    void BigText(int x, int y, int scale, const std::string& text)
    {
        for (char c : text)
        {
            const CScoreboardGlyph* glyph = nullptr;
            for (const CScoreboardGlyph& g : SCOREBOARD_SMALL_FONT)
                if (g.m_Code == c)
                    glyph = &g;
            if (!glyph)
                return;
            for (int r = 0; r < SCOREBOARD_SMALL_HEIGHT; ++r)
                for (int b = 0; b < glyph->m_Width; ++b)
                    if (glyph->m_Rows[r] & (0x80 >> b))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Set(x + b * scale + dx, y + r * scale + dy);
            x += (glyph->m_Width + 1) * scale;
        }
    }
    std::string Frame() const
    {
        std::string text = "FRAME\n";
        for (const std::string& row : m_Rows)
            text += row + "\n";
        return text;
    }

private:
    std::string m_Rows[SCOREBOARD_ROWS];
};

// Four animations: 0 an ace (a ball flies across, then ACE flashes), 1 a
// good point (GREAT SHOT slides in), 2 a smash (a lightning bolt strikes,
// then SMASH), 3 applause (rings spread out, then WELL PLAYED). Each ends
// with a spare frame, which the score replaces.
std::string ScoreAnimations()
{
    std::ostringstream d;
    d << "// The scoreboard's animations of TESTPROPS.\n";
    d << "ANIM ace\n";
    for (int i = 0; i <= 8; ++i)
    {
        CDots dots;
        const double t = i / 8.0;
        dots.Disc(6 + 72 * t, 34 - 52 * t + 40 * t * t, 3.5);
        d << dots.Frame();
    }
    for (int i = 0; i < 3; ++i)
    {
        CDots dots;
        dots.BigText(20, 12, 3, "ACE");
        if (i % 2 == 0)
            dots.Border();
        d << dots.Frame() << "HOLD 2\n";
    }
    d << "FRAME\n";

    d << "ANIM point\n";
    for (int x = 90; x >= 6; x -= 12)
    {
        CDots dots;
        dots.BigText(x, 4, 2, "GREAT");
        dots.BigText(x + 10, 24, 2, "SHOT");
        d << dots.Frame();
    }
    d << "HOLD 8\nFRAME\n";

    d << "ANIM smash\n";
    const int bolt[][2] = {{52, 0}, {36, 16}, {50, 18}, {30, 41}};
    for (int segment = 1; segment <= 3; ++segment)
    {
        CDots dots;
        for (int k = 0; k < segment; ++k)
        {
            dots.Line(bolt[k][0], bolt[k][1], bolt[k + 1][0], bolt[k + 1][1]);
            dots.Line(bolt[k][0] + 1, bolt[k][1], bolt[k + 1][0] + 1, bolt[k + 1][1]);
        }
        d << dots.Frame();
    }
    {
        CDots dots;
        dots.BigText(3, 10, 3, "SMASH");
        d << dots.Frame() << "HOLD 10\nFRAME\n";
    }

    d << "ANIM applause\n";
    for (int r = 3; r <= 33; r += 6)
    {
        CDots dots;
        dots.Ring(42, 20, r);
        dots.Ring(42, 20, r - 3);
        d << dots.Frame();
    }
    d << "FRAME\nTEXT small 20 12 \"WELL\"\nTEXT small 20 22 \"PLAYED\"\nHOLD 10\nFRAME\n";
    return d.str();
}

// ---- Scripts -----------------------------------------------------------

std::string CourtScript(bool singles)
{
    std::ostringstream s;
    s << "// TESTPROPS" << (singles ? "" : " (doubles)")
      << ": a clay court at night with every prop of the court.\n"
         "LOADSIZE 900000\n"
         "BSPDIRECTORY TESTPROPS\n"
         "DFFDIRECTORY TESTPROPS\n"
         "SPLINEDIRECTORY TESTPROPS\n"
      << "TEXDIRECTORY \"ARENAS\\TESTPROPS" << (singles ? "" : ".DBL") << "\"\n"
      << "BSP TESTPROPS\n"
         "AMBIENT 0.45 0.45 0.5 1.0\n"
         "DIRECT SUN 0.9 0.85 0.8 1.0 50 30 0\n"
         "SPOT FLOOD 0 25 30 1.0 1.0 0.9 1.0 60 0.6\n"
         "BACKDROP 8 10 28 255\n"
         "COURTSURFACE CLAY\n"
         "BALLCOLOR 0.9 1.0 0.35\n"
      << "METRIC " << (singles ? 0 : 1) << "\n"
      << "ARENASIZE 2\n"
         "UMPIRE YES\n"
         "LINEJUDGES 4\n"
         "BALLBOYS 6\n"
         "LINEJUDGEMODEL lj\n"
         "LINEJUDGEMODEL2 lj2\n"
         "SCOREBOARD YES\n"
         "SERVESPEED YES\n"
         "SCUFFMARKS YES\n"
         "// Models: x y z and the doubles offset.\n"
         "DFF LINES 0 0 0 0\n"
         "DFF FLOOR2 0 0 0 0\n"
         "DFF CLOUDSV 0 0 0 0\n"
         "DFF WALL 0 0 19 0\n"
         "CLONEDFF WALL2 WALL 0 0 -19\n"
         "ROTATEDFF WALL2 180\n"
         "DFF CROWD 13 0 0 1.5\n"
         "DFF CROWDL -13 0 0 -1.5\n"
         "ROTATEDFF CROWDL 180\n"
         "DFF CHAIR -7.9 0 0 -1.3\n"
         "DFF BOARD 0 0 -23 0\n"
         "DFF ZBOARD 7.5 7.5 -23 0\n"
         "DFF BANNER 0 0 -26 0\n"
         "DFF LIGHTS 0 0 0 0\n"
         "LENSFLARE -17 17.8 -27\n"
         "LENSFLARE 17 17.8 -27\n"
         "LENSFLARE -17 17.8 27\n"
         "LENSFLARE 17 17.8 27\n"
         "LIGHTGLOW -17 17.8 -27 1\n"
         "LIGHTGLOW 17 17.8 -27 1\n"
         "LIGHTGLOW -17 17.8 27 1\n"
         "LIGHTGLOW 17 17.8 27 1\n"
         "// The display board's text stands in front of its panel.\n"
         "ZUDADEBOARD 7.5 7.5 -22.85 0 0 1 0 1 0 3\n"
         "DUSTTEXTURE dust dust_m\n"
         "DUSTTEXTURE dust2 dust2_m\n"
         "LOADCROWDTEXTURE crowdr\n"
         "LOADCROWDTEXTURE crowd1\n"
         "LOADCROWDTEXTURE crowd2\n"
         "LOADCROWDTEXTURE crowd3\n"
         "CROWDLODDISTANCE 40 80\n"
         "// The flag pole's picture lies in textures\\, the image path after the\n"
         "// crowd's textures; the flag's atlas came with the banner.\n"
         "FLAG -11 0 -21 0 4 1.5 8\n";
    for (int section = 1; section <= CROWD_SECTIONS; ++section)
        s << "CROWDSEQUENCE crowdt" << section << " crowdr crowd1 crowd2 crowd3\n";
    // Photographers in the crowd, on both sides, just in front of a row.
    for (int i = 0; i < 10; ++i)
    {
        const int tier = i / 2 % 5;
        s << "CAMFLASH " << (i % 2 ? -1 : 1) * (11.2f + 0.8f * static_cast<float>(tier)) << " "
          << 1.3f + 0.5f * static_cast<float>(tier) << " " << -12.0f + 2.6f * static_cast<float>(i) << "\n";
    }
    s << "// The render list, once per drawn frame.\n"
         "SNAPSHOTFORDOFBLUR\n"
         "RENDERBSP\n"
         "STATE ZWRITEOFF\n"
         "RENDERDFF FLOOR2\n"
         "RENDERDFF LINES\n"
         "RENDERDFF CLOUDSV\n"
         "STATE ZWRITEON\n"
         "RENDERSHADOWS\n"
         "RENDERDFF WALL\n"
         "RENDERDFF WALL2\n"
         "RENDERDFF CROWD\n"
         "RENDERDFF CROWDL\n"
         "RENDERDFF CHAIR\n"
         "RENDERDFF BOARD\n"
         "RENDERDFF ZBOARD\n"
         "RENDERDFF BANNER\n"
         "RENDERDFF LIGHTS\n"
         "RENDERPLAYERS\n"
         "RENDEROFFICIALS\n"
         "RENDERFLAGS\n"
         "ANIMATECOURTCLOUDS\n"
         "RENDERDOFBLUR\n";
    return s.str();
}

constexpr const char* CAMERA_SCRIPT = "// The views of TESTPROPS.\n"
                                      "STARTCAMERA TVCAM\n"
                                      "CAMERA\n"
                                      "    NAME TVCAM\n"
                                      "    MODE PLAYER\n"
                                      "    DEFAULT1\n"
                                      "    POSITION 0 0 0\n"
                                      "END\n"
                                      "CAMERA\n"
                                      "    NAME INTRO1\n"
                                      "    MODE PLAYER\n"
                                      "    FIXED\n"
                                      "    POSITION 0 14 40\n"
                                      "    DESTPOSITION 0 0 0\n"
                                      "END\n"
                                      "CAMERA\n"
                                      "    NAME FLOODLIGHTS\n"
                                      "    MODE PLAYER\n"
                                      "    FIXED\n"
                                      "    POSITION 0 3 8\n"
                                      "    DESTPOSITION -17 17.8 -27\n"
                                      "END\n";

bool WriteArenaFolder(const fs::path& folder, bool singles, std::string* error)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    std::vector<scoreani::CScoreAnimation> animations;
    if (!scoreani::ParseDescription(ScoreAnimations(), folder, &animations, error) ||
        !scoreani::WriteFile(folder / "SCORE.ANI", animations, error))
        return false;
    bool written = WriteText(folder / "COURT.INF", CourtScript(singles), error) &&
                   WriteText(folder / "CAMERA.INF", CAMERA_SCRIPT, error) &&
                   WriteWorld(folder / "TESTPROPS.BSP", Ground(), X_SPLITS, Z_SPLITS, error) &&
                   WriteModel(folder / "LINES.DFF", Lines(false, BROADCAST_LINE), error) &&
                   WriteModel(folder / "FLOOR2.DFF", WearModel(), error) &&
                   WriteModel(folder / "CLOUDSV.DFF", CloudModel(), error) &&
                   WriteModel(folder / "WALL.DFF", WallModel(), error) &&
                   WriteModel(folder / "CROWD.DFF", CrowdModel(1), error) &&
                   WriteModel(folder / "CROWDL.DFF", CrowdModel(5), error) &&
                   WriteModel(
                       folder / "CHAIR.DFF",
                       []
                       {
                           std::vector<Quad> quads;
                           AddBox(&quads, -0.4f, 0.0f, -0.4f, 0.4f, 2.2f, 0.4f, WHITE, "metal");
                           return quads;
                       }(),
                       error) &&
                   WriteModel(folder / "BOARD.DFF", BoardModel(), error) &&
                   WriteModel(folder / "ZBOARD.DFF", DisplayBoardModel(), error) &&
                   WriteModel(folder / "BANNER.DFF", BannerModel(), error) &&
                   WriteModel(folder / "LIGHTS.DFF", LightsModel(), error) &&
                   WritePicture(folder / "clay.png", Clay(), error) &&
                   WritePicture(folder / "surround.png", Surface({30, 52, 40, 255}, 10, 16), error) &&
                   WritePicture(folder / "wall.png", Wall(), error) &&
                   WritePicture(folder / "stand.png", Seats(), error) &&
                   WritePicture(folder / "metal.png", Metal(), error) &&
                   WritePicture(folder / "black.png", Surface({22, 22, 26, 255}, 4, 17), error) &&
                   WritePicture(folder / "lamp.png", Lamps(), error) &&
                   WritePicture(folder / "wear.png", Wear(), error) &&
                   WritePicture(folder / "flags.png", FlagAtlas(), error) &&
                   WritePicture(folder / "SC_LEFT.png", UnlitDots(), error) &&
                   WritePicture(folder / "SC_RIGHT.png", UnlitDots(), error) &&
                   WritePicture(folder / "dust.png", Dust(false, 18), error) &&
                   WritePicture(folder / "dust_m.png", Dust(true, 18), error) &&
                   WritePicture(folder / "dust2.png", Dust(false, 19), error) &&
                   WritePicture(folder / "dust2_m.png", Dust(true, 19), error);
    for (const char* face : {"SPEEDBA", "SPEEDBB", "SPEEDBC"})
        written = written && WritePicture(folder / (std::string(face) + ".png"), Digit(-1), error);
    for (int section = 1; written && section <= CROWD_SECTIONS; ++section)
        written =
            WritePicture(folder / ("crowdt" + std::to_string(section) + ".png"), Spectators(0, false), error);
    const char* poses[4] = {"crowdr", "crowd1", "crowd2", "crowd3"};
    for (int pose = 0; written && pose < 4; ++pose)
        written =
            WritePicture(folder / (std::string(poses[pose]) + ".png"), Spectators(pose, false), error) &&
            WritePicture(folder / (std::string(poses[pose]) + "_o.png"), Spectators(pose, true), error);
    return written;
}

} // namespace

bool WriteTestProps(const fs::path& folder, std::string* error)
{
    return WriteArenaFolder(folder / "ARENAS" / "TESTPROPS", true, error) &&
           WriteArenaFolder(folder / "ARENAS" / "TESTPROPS.DBL", false, error);
}

bool WriteCourtTextures(const fs::path& folder, std::string* error)
{
    const fs::path textures = folder / "TEXTURES";
    std::error_code ignored;
    fs::create_directories(textures, ignored);
    bool written = WritePicture(textures / "lf.png", LensFlarePicture(), error) &&
                   WritePicture(textures / "camflash.png", FlashPicture(), error) &&
                   WritePicture(textures / "bsplat.png", BallMarkPicture(), error) &&
                   WriteBmpPicture(textures / "scuff2.bmp", ScuffPicture(), error) &&
                   WritePicture(textures / "SC_LEFTT.png", Canvas(128, 128, {0, 0, 0, 255}), error) &&
                   WritePicture(textures / "SC_RIGHTT.png", Canvas(128, 128, {0, 0, 0, 255}), error) &&
                   WriteBmpPicture(textures / "flagpole.bmp", PolePicture(), error);
    for (int digit = 0; written && digit < 10; ++digit)
        written = WriteBmpPicture(textures / ("speed" + std::to_string(digit) + ".bmp"), Digit(digit), error);
    return written;
}

} // namespace arena
