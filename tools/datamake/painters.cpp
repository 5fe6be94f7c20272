/*
 * Turns lines of a picture table into specs and paints a spec onto a canvas. ParsePictureTable
 * fills the specs; Paint makes a canvas of the size asked for and PaintRecipe picks the painter by
 * the recipe's name. Painters draw back to front, so the order of their calls decides what covers
 * what. Some scale with the canvas, while others use fixed pixel positions and fit one picture
 * size. Those that need words or a font can fail with a message, and Paint then leaves the
 * caller's canvas as it was.
 */
#include "tools/datamake/painters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <sstream>

#include "tools/datamake/menu_pictures.h"

namespace datamake
{

namespace
{

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBallYellow{214, 232, 64, 255};
// Misc writes this same blue out as numbers with an alpha of 90, so a change of tone has to be
// made there too.
constexpr Rgba kPanelBlue{74, 142, 214, 255};

// Just joins the names. A face that is missing shows up later, when Canvas::Text returns false and
// the painter reports this path.
std::string Face(const std::string& fontDir, const char* file)
{
    return fontDir + "/" + file;
}

// A tennis court seen from behind one baseline, drawn into the box.
void CourtInPerspective(Canvas& c, double top, double bottom, Rgba surface, Rgba lines)
{
    const double w = c.Width();
    // Half the court's width at the near and the far baseline. On a canvas 256 wide these are
    // 117.8 and 43.5 pixels.
    const double nearHalf = w * 0.46;
    const double farHalf = w * 0.17;
    const double cx = w / 2.0;
    // Both X and Y are linear in along, so sidelines stay straight and two end points are enough
    // for them. The depth is not foreshortened: the net at 0.5 lies halfway between top and
    // bottom. At a width of 256, the right sideline runs from x 245.8 to 171.5.
    auto X = [&](double across, double along) // across -1..1, along 0 (near) .. 1 (far)
    {
        const double half = nearHalf + (farHalf - nearHalf) * along;
        return cx + across * half;
    };
    auto Y = [&](double along) { return bottom - (bottom - top) * along; };
    // The surface reaches 15 % past the sidelines. At the near end that is 0.529 of the width from
    // the centre, so it runs off both sides of the canvas and leaves no gap in the corners.
    c.Polygon({X(-1.15, 0), Y(0), X(1.15, 0), Y(0), X(1.15, 1), Y(1), X(-1.15, 1), Y(1)}, surface);
    // Lines grow with the picture but do not get thinner than a pixel: 2 at a width of 512, 1 at
    // 256 and below.
    const double lw = std::max(1.0, w / 256.0);
    for (double across : {-1.0, -0.75, 0.75, 1.0})
        c.Line(X(across, 0), Y(0), X(across, 1), Y(1), lw, lines);
    for (double along : {0.0, 1.0})
        c.Line(X(-1, along), Y(along), X(1, along), Y(along), lw * 1.5, lines);
    for (double along : {0.23, 0.77})
        c.Line(X(-0.75, along), Y(along), X(0.75, along), Y(along), lw, lines);
    c.Line(X(0, 0.23), Y(0.23), X(0, 0.77), Y(0.77), lw, lines);
    // The net, a little raised.
    const double netY = Y(0.5);
    c.Line(X(-1.1, 0.5), netY - w * 0.03, X(1.1, 0.5), netY - w * 0.03, lw * 2.0, {235, 235, 235, 255});
    for (double across = -1.1; across <= 1.1; across += 0.1)
        c.Line(X(across, 0.5), netY, X(across, 0.5), netY - w * 0.03, 1.0, {30, 30, 30, 200});
}

void Ball(Canvas& c, double cx, double cy, double radius)
{
    // The shadow goes first, a little right and down, so that the ball covers most of it and a rim
    // stays visible.
    c.Disc(cx + radius * 0.15, cy + radius * 0.2, radius, {0, 0, 0, 90});
    c.Disc(cx, cy, radius, kBallYellow);
    const double lw = std::max(1.0, radius / 7.0);
    // The seam: two arcs bulging towards the middle, kept inside the ball.
    for (int side = -1; side <= 1; side += 2)
    {
        // The arc's circle has its centre outside the ball. With radius 10 the right one sits at
        // cx + 13 and has a radius of 9.5, so the seam comes as near to the middle as cx + 3.5.
        const double centreX = cx + side * radius * 1.3;
        double lastX = 0.0, lastY = 0.0;
        bool lastInside = false;
        for (int i = 0; i <= 32; ++i)
        {
            // Runs from 90 to 270 degrees, where the cosine is zero or negative; side mirrors it,
            // so both arcs open outwards.
            const double a = std::numbers::pi * (0.5 + i / 32.0);
            const double x = centreX + side * radius * 0.95 * std::cos(a);
            const double y = cy + radius * 0.95 * std::sin(a);
            const bool inside = std::hypot(x - cx, y - cy) < radius * 0.9;
            // A piece is drawn when both its ends lie within 0.9 of the radius. As lastInside
            // starts false, the first point draws nothing and the zeros in lastX and lastY are not
            // used.
            if (inside && lastInside)
                c.Line(lastX, lastY, x, y, lw, kWhite);
            lastX = x;
            lastY = y;
            lastInside = inside;
        }
    }
}

void Star(Canvas& c, double cx, double cy, double outer, Rgba colour)
{
    std::vector<double> points;
    for (int i = 0; i < 10; ++i)
    {
        // Ten corners 36 degrees apart, outer and inner in turn. The start at -90 degrees puts the
        // first tip at the top, since y grows downwards.
        const double r = i % 2 == 0 ? outer : outer * 0.42;
        const double a = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5.0;
        points.push_back(cx + r * std::cos(a));
        points.push_back(cy + r * std::sin(a));
    }
    c.Polygon(points, colour);
}

// A person (human) or a screen with a chip (cpu) on a round plate.
bool UserIcon(Canvas& c, const PictureSpec& spec, std::string* error)
{
    // With no words the kind is empty, matches neither name and ends in the error below.
    const std::string kind = spec.m_Words.empty() ? "" : spec.m_Words[0];
    // The width serves for both axes, so the drawing fits a square picture.
    const double s = c.Width();
    if (kind == "human")
    {
        c.RoundedRect(1, 1, s - 2, s - 2, s * 0.25, {40, 100, 200, 255});
        c.Disc(s * 0.5, s * 0.36, s * 0.17, kWhite);
        c.RoundedRect(s * 0.22, s * 0.58, s * 0.56, s * 0.34, s * 0.16, kWhite);
        return true;
    }
    if (kind == "cpu")
    {
        c.RoundedRect(1, 1, s - 2, s - 2, s * 0.25, {170, 50, 50, 255});
        c.RoundedRect(s * 0.22, s * 0.22, s * 0.56, s * 0.56, s * 0.06, kWhite);
        c.RoundedRect(s * 0.32, s * 0.32, s * 0.36, s * 0.36, s * 0.04, {170, 50, 50, 255});
        // Three pins on each of the four sides, at 0.34, 0.5 and 0.66 of the size. They end at
        // 0.22 and start at 0.78, where the white body has its edges.
        for (int i = 0; i < 3; ++i)
        {
            const double at = s * (0.34 + 0.16 * i);
            c.Line(at, s * 0.1, at, s * 0.22, s / 16.0, kWhite);
            c.Line(at, s * 0.78, at, s * 0.9, s / 16.0, kWhite);
            c.Line(s * 0.1, at, s * 0.22, at, s / 16.0, kWhite);
            c.Line(s * 0.78, at, s * 0.9, at, s / 16.0, kWhite);
        }
        return true;
    }
    *error = spec.m_Name + ": usericon needs human or cpu";
    return false;
}

// The highlight around a face: a bright square ring.
void FaceFrame(Canvas& c)
{
    const double s = c.Width();
    // Three nested outlines a pixel wide, with alpha 255, 185 and 115 from the outside in. The
    // half pixel puts a line's middle on the middle of its pixel row. The inside is left
    // untouched.
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t alpha = static_cast<uint8_t>(255 - i * 70);
        c.Line(i + 0.5, i + 0.5, s - i - 0.5, i + 0.5, 1.0, {255, 255, 255, alpha});
        c.Line(i + 0.5, s - i - 0.5, s - i - 0.5, s - i - 0.5, 1.0, {255, 255, 255, alpha});
        c.Line(i + 0.5, i + 0.5, i + 0.5, s - i - 0.5, 1.0, {255, 255, 255, alpha});
        c.Line(s - i - 0.5, i + 0.5, s - i - 0.5, s - i - 0.5, 1.0, {255, 255, 255, alpha});
    }
}

// The start screen's court: seen from behind the near baseline in true
// perspective, drawn 1:1 over the screen box (84, 136) to (340, 392), so
// that the near baseline lies at y 372, the net at 222 and the far baseline
// at 158 (screen), centred on x 212.
void JoinCourt(Canvas& c)
{
    // Positions are pixels of a 256 x 256 picture and do not scale with the canvas.
    constexpr double kCentre = 128.0;
    constexpr double kHorizon = -137.2;
    constexpr double kFocal = 277.7;
    constexpr double kNear = 0.744;
    constexpr double kHalfWidth = 89.0;
    // Dividing by the depth along + kNear gives the perspective: Y(0) = 277.7 / 0.744 - 137.2 =
    // 236, Y(0.5) = 86 and Y(1) = 22, which plus 136 are the screen rows named above. along must
    // stay above -0.744, where the depth reaches zero. X divides by the same depth, so straight
    // court lines stay straight and need just their end points.
    auto Y = [](double along) { return kHorizon + kFocal / (along + kNear); };
    auto X = [](double across, double along) { return kCentre + across * kHalfWidth / (along + kNear); };
    // Fractions of the court's half width and of its length: 0.758 for the singles sidelines, and
    // 0.546 for the stretch between the service lines, which puts them at 0.227 and 0.773.
    const double singles = 4.192 / 5.5325;
    const double service = 6.54 / 11.98;
    // The surround starts at along -0.06, which is y 268.8 and so below the picture's edge; the
    // near corners are cut off by the canvas and the bottom is filled.
    c.Polygon({X(-1.18, -0.06), Y(-0.06), X(1.18, -0.06), Y(-0.06), X(1.18, 1.06), Y(1.06), X(-1.18, 1.06),
               Y(1.06)},
              {28, 96, 70, 235});
    c.Polygon({X(-1, 0), Y(0), X(1, 0), Y(0), X(1, 1), Y(1), X(-1, 1), Y(1)}, {40, 120, 200, 255});
    const Rgba line{245, 245, 245, 255};
    for (double across : {-1.0, -singles, singles, 1.0})
        c.Line(X(across, 0), Y(0), X(across, 1), Y(1), 1.5, line);
    for (double along : {0.0, 1.0})
        c.Line(X(-1, along), Y(along), X(1, along), Y(along), 2.0, line);
    for (double along : {0.5 - service / 2.0, 0.5 + service / 2.0})
        c.Line(X(-singles, along), Y(along), X(singles, along), Y(along), 1.5, line);
    c.Line(X(0, 0.5 - service / 2.0), Y(0.5 - service / 2.0), X(0, 0.5 + service / 2.0),
           Y(0.5 + service / 2.0), 1.5, line);
    // The net: a band above its line, its posts at the doubles sidelines.
    const double netY = Y(0.5);
    // The band is drawn after the court lines so that they show dimmed through its alpha of 160.
    c.Polygon({X(-1.05, 0.5), netY - 12, X(1.05, 0.5), netY - 12, X(1.05, 0.5), netY, X(-1.05, 0.5), netY},
              {20, 20, 24, 160});
    c.Line(X(-1.05, 0.5), netY - 12, X(1.05, 0.5), netY - 12, 2.0, line);
    c.Line(X(-1.05, 0.5), netY - 13, X(-1.05, 0.5), netY + 1, 2.0, {200, 200, 200, 255});
    c.Line(X(1.05, 0.5), netY - 13, X(1.05, 0.5), netY + 1, 2.0, {200, 200, 200, 255});
}

void Backdrop(Canvas& c)
{
    c.VerticalGradient({18, 34, 78, 255}, {4, 8, 24, 255});
    // The bottom lies at 1.05 of the height, so the near baseline falls outside the picture and
    // the court seems to go on below it.
    CourtInPerspective(c, c.Height() * 0.45, c.Height() * 1.05, {22, 60, 120, 255}, {90, 140, 210, 255});
    // Soft light from the top left.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            // Distance from the light in picture widths. The strength is 0.25 at its centre and
            // reaches 0 at 0.83 widths; the max keeps it from going negative beyond that.
            const double d = std::hypot(x - c.Width() * 0.2, y - c.Height() * 0.1) / c.Width();
            c.Blend(x, y, {120, 170, 255, 255}, std::max(0.0, 0.25 - d * 0.3));
        }
}

void TitleBack(Canvas& c)
{
    c.VerticalGradient({40, 110, 190, 255}, {250, 190, 120, 255});
    CourtInPerspective(c, c.Height() * 0.5, c.Height() * 1.02, {46, 126, 70, 255}, kWhite);
    Ball(c, c.Width() * 0.88, c.Height() * 0.44, c.Width() * 0.05);
}

bool Logo(Canvas& c, const PictureSpec& spec, const std::string& fontDir, std::string* error)
{
    std::string words;
    for (const std::string& word : spec.m_Words)
        words += (words.empty() ? "" : " ") + word;
    // The words are joined with single spaces, so their length below counts the spaces too.
    const std::string face = Face(fontDir, "DejaVuSans-Bold.ttf");
    // As large as the height allows, but narrow enough for the width (capitals
    // of the bold face advance about 0.75 of the size).
    const int size = static_cast<int>(
        std::min(c.Height() * 0.55, 0.9 * c.Width() / (0.75 * std::max<size_t>(1, words.size()))));
    // On a 512 x 128 canvas, 8 characters allow 70 by height and 76 by width, so 70 is taken; 12
    // characters allow just 51 by width. The max with 1 avoids a division by zero when there are
    // no words.
    const double cx = c.Width() / 2.0;
    const double top = (c.Height() - size * 1.2) / 2.0;
    // A dark outline by drawing offset copies, then the letters.
    bool ok = true;
    // Nine copies at offsets of -3, 0 and 3 pixels; the lighter letters drawn later cover the
    // middle. ok in both loop conditions ends the work at the first text that fails.
    for (int dy = -3; dy <= 3 && ok; dy += 3)
        for (int dx = -3; dx <= 3 && ok; dx += 3)
            ok = c.Text(face, size, cx + dx, top + dy, words, {10, 30, 70, 255}, true);
    ok = ok && c.Text(face, size, cx, top, words, {255, 236, 120, 255}, true);
    if (!ok)
        *error = "cannot read " + face;
    c.Line(c.Width() * 0.12, top + size * 1.15, c.Width() * 0.88, top + size * 1.15, c.Height() / 24.0,
           {255, 236, 120, 220});
    return ok;
}

// The front end's atlas: a highlight bar (0, 0, 128, 32), left and right
// arrows (0, 32) and (32, 32), a ball (64, 32), a check mark (96, 32), and a
// framed panel (0, 64, 128, 64); coordinates for a 128 x 128 picture.
void Misc(Canvas& c)
{
    // One scale for both axes, taken from the width, so the height has to match the width for the
    // atlas coordinates to hold.
    const double s = c.Width() / 128.0;
    // Eight nested bars, each a unit smaller on every side, with alpha rising from 30 to 170
    // towards the middle, which gives a soft edge.
    for (int i = 0; i < 8; ++i)
        c.RoundedRect((2 + i) * s, (2 + i) * s, (124 - 2 * i) * s, (28 - 2 * i) * s, (12 - i) * s,
                      {255, 255, 255, static_cast<uint8_t>(30 + i * 20)});
    c.Polygon({22 * s, 38 * s, 22 * s, 58 * s, 8 * s, 48 * s}, kWhite);
    c.Polygon({42 * s, 38 * s, 42 * s, 58 * s, 56 * s, 48 * s}, kWhite);
    Ball(c, 80 * s, 48 * s, 12 * s);
    c.Line(100 * s, 48 * s, 108 * s, 56 * s, 4 * s, {120, 230, 120, 255});
    c.Line(108 * s, 56 * s, 122 * s, 38 * s, 4 * s, {120, 230, 120, 255});
    // Three layers make the frame: a light plate, a dark one 3 units smaller that leaves the light
    // rim, and a thin blue wash over the dark.
    c.RoundedRect(2 * s, 66 * s, 124 * s, 60 * s, 10 * s, {200, 220, 255, 255});
    c.RoundedRect(5 * s, 69 * s, 118 * s, 54 * s, 8 * s, {10, 20, 50, 255});
    c.RoundedRect(5 * s, 69 * s, 118 * s, 54 * s, 8 * s, {74, 142, 214, 90});
}

// Eight 32 x 32 cells of two-colour pennants (five are used for the
// languages), in few colours so they fit a palette.
void Badges(Canvas& c)
{
    constexpr Rgba kColours[8][2] = {
        {{30, 60, 160, 255}, {230, 230, 230, 255}}, {{40, 90, 200, 255}, {220, 40, 50, 255}},
        {{20, 20, 20, 255}, {240, 200, 30, 255}},   {{30, 140, 60, 255}, {240, 240, 240, 255}},
        {{200, 30, 40, 255}, {250, 210, 40, 255}},  {{90, 40, 140, 255}, {240, 240, 240, 255}},
        {{20, 120, 140, 255}, {250, 150, 40, 255}}, {{120, 120, 120, 255}, {30, 30, 30, 255}}};
    // A cell is as wide as the picture is high, so eight cells need a picture eight times as wide
    // as high, such as 256 x 32.
    const int cell = c.Height();
    for (int i = 0; i < 8; ++i)
    {
        const int x0 = i * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
            {
                // The integer division picks the middle third: rows 11 to 21 of a 32 pixel cell.
                // Odd cells add the middle columns, which makes a cross instead of a stripe.
                // Setting whole pixels keeps a cell to its two colours.
                const bool band = (y * 3 / cell) == 1 || (i % 2 == 1 && (x * 3 / cell) == 1);
                c.Set(x0 + x, y, kColours[i][band ? 1 : 0]);
            }
    }
}

// The serve power bar: a frame and a green-to-red fill, white outline.
void Pows(Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Runs from 0 at the left to 1 at the right column, and the fill goes from (60, 220,
            // 40) to (255, 50, 40). The max keeps a picture one pixel wide from dividing by zero.
            const double t = static_cast<double>(x) / std::max(1, w - 1);
            const Rgba fill{static_cast<uint8_t>(std::lround(60 + 195 * t)),
                            static_cast<uint8_t>(std::lround(220 - 170 * t)), 40, 255};
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            c.Set(x, y, edge ? kWhite : fill);
        }
}

// The score display's pieces: panel corners and bars, and the serve ball at
// texels (107, 37, 20, 21).
void Hud(Canvas& c)
{
    // Fixed texel positions, which do not scale with the canvas.
    c.RoundedRect(2, 2, 100, 30, 6, kPanelBlue);
    c.RoundedRect(2, 36, 100, 24, 6, {20, 20, 30, 220});
    c.RoundedRect(104, 2, 22, 30, 4, {255, 255, 255, 200});
    // The ball itself spans x 107.5 to 126.5 and y 38 to 57, inside the texels named above.
    Ball(c, 117, 47.5, 9.5);
}

// Number plates: cells of 96 x 32, "1P".."4P" at (0, 32 (n - 1)) and
// "COM1".."COM4" at (96, 32 (n - 1)); player marks of 32 x 16 at u 192,
// v 0..48 for 1..4 and 64..96 for the computer players 1..3.
bool Captions(Canvas& c, const std::string& fontDir, std::string* error)
{
    const std::string face = Face(fontDir, "DejaVuSans-Bold.ttf");
    constexpr Rgba kHuman{40, 100, 200, 255};
    constexpr Rgba kComputer{170, 50, 50, 255};
    bool ok = true;
    for (int n = 0; n < 4 && ok; ++n)
    {
        // Plates are inset 2 pixels in their 96 x 32 cells and the marks 1 pixel in theirs, so
        // neighbours do not touch. The text is centred on the cell: x 48, 144 and 208.
        c.RoundedRect(2, 32.0 * n + 2, 92, 28, 8, kHuman);
        c.RoundedRect(98, 32.0 * n + 2, 92, 28, 8, kComputer);
        ok = c.Text(face, 18, 48, 32.0 * n + 8, std::to_string(n + 1) + "P", kWhite, true) &&
             c.Text(face, 18, 144, 32.0 * n + 8, "COM" + std::to_string(n + 1), kWhite, true);
        c.RoundedRect(193, 16.0 * n + 1, 30, 14, 5, kHuman);
        ok = ok && c.Text(face, 10, 208, 16.0 * n + 4, std::to_string(n + 1), kWhite, true);
        // Computer marks exist for the first three players, so the fourth turn skips this.
        if (n < 3)
        {
            c.RoundedRect(193, 64 + 16.0 * n + 1, 30, 14, 5, kComputer);
            ok = ok && c.Text(face, 10, 208, 64 + 16.0 * n + 4, "C" + std::to_string(n + 1), kWhite, true);
        }
    }
    if (!ok)
        *error = "cannot read " + face;
    return ok;
}

// Two shoe prints, white on black.
void Footprint(Canvas& c)
{
    c.VerticalGradient({0, 0, 0, 255}, {0, 0, 0, 255});
    const double w = c.Width(), h = c.Height();
    for (int side = 0; side < 2; ++side)
    {
        // The left print sits higher than the right one, like a step. The sole ends 0.06 of the
        // height below y and the heel starts at 0.1, which leaves the gap of the arch.
        const double x = w * (side == 0 ? 0.32 : 0.68);
        const double y = h * (side == 0 ? 0.42 : 0.58);
        c.RoundedRect(x - w * 0.12, y - h * 0.3, w * 0.24, h * 0.36, w * 0.1, {200, 200, 200, 255});
        c.RoundedRect(x - w * 0.1, y + h * 0.1, w * 0.2, h * 0.16, w * 0.08, {200, 200, 200, 255});
    }
}

void StarPicture(Canvas& c)
{
    // The centre is below the middle because the lower tips reach down just 0.81 of the radius. In
    // a square picture the star then spans from 0.06 to 0.93 of the height.
    Star(c, c.Width() / 2.0, c.Height() * 0.54, c.Width() * 0.48, {255, 230, 90, 255});
    Star(c, c.Width() / 2.0, c.Height() * 0.54, c.Width() * 0.28, {255, 250, 200, 255});
}

// The net's shadow: dark in the middle row, fading up and down.
void NetShadow(Canvas& c)
{
    for (int y = 0; y < c.Height(); ++y)
    {
        // t is 1 in the middle and falls to 0 at the top and bottom edges; squaring it softens the
        // fade. With 32 rows, row 0 gets alpha 0 and rows 15 and 16 get 188.
        const double t = 1.0 - std::abs((y + 0.5) / c.Height() * 2.0 - 1.0);
        for (int x = 0; x < c.Width(); ++x)
            c.Set(x, y, {0, 0, 0, static_cast<uint8_t>(std::lround(200 * t * t))});
    }
}

// One tile of the net's mesh at a level of detail 1 (near) .. 5 (far): dark
// cords on nothing, fewer and relatively thicker at each level; the two
// farthest levels are an even veil. The tile repeats, so its edge lines are
// halves of one cord.
bool NetMesh(Canvas& c, const PictureSpec& spec, std::string* error)
{
    // The level is the last word, so it is also found in "mask netmesh 2", where the recipe's name
    // comes first. A missing word or one that is no number gives 0 and is refused below.
    const int level = spec.m_Words.empty() ? 0 : std::atoi(spec.m_Words.back().c_str());
    if (level < 1 || level > 5)
    {
        *error = spec.m_Name + ": netmesh needs a level 1..5";
        return false;
    }
    constexpr Rgba kCord{28, 32, 30, 235};
    if (level >= 4)
    {
        const Rgba veil{kCord.r, kCord.g, kCord.b, static_cast<uint8_t>(level == 4 ? 120 : 90)};
        // A gradient between two equal colours is a flat fill.
        c.VerticalGradient(veil, veil);
        return true;
    }
    const int across = level == 3 ? 3 : 6;
    const int down = level == 3 ? 2 : 4;
    const double w = c.Width(), h = c.Height();
    const double width = level == 1 ? 1.6 : 1.4;
    // The first and last cords lie on the picture's edges, and the ends run a pixel past it, so
    // that no cord ends inside the tile.
    for (int i = 0; i <= across; ++i)
        c.Line(w * i / across, -1.0, w * i / across, h + 1.0, width, kCord);
    for (int j = 0; j <= down; ++j)
        c.Line(-1.0, h * j / down, w + 1.0, h * j / down, width, kCord);
    return true;
}

// The white band over the net's top cord, with a stitched grey hem at its
// lower edge (v = 1).
void NetBand(Canvas& c)
{
    c.VerticalGradient({250, 250, 246, 255}, {236, 236, 232, 255});
    const double w = c.Width(), h = c.Height();
    // The hem is an eighth of the height, at least a pixel: in 16 rows it is 2 thick and covers
    // the last two.
    c.Line(-1.0, h - 1.0, w + 1.0, h - 1.0, std::max(1.0, h / 8.0), {150, 152, 150, 255});
    // Stitches of 2 pixels with gaps of 2, whatever the width.
    for (double x = 1.0; x < w; x += 4.0)
        c.Line(x, h * 0.7, x + 2.0, h * 0.7, 0.8, {200, 200, 196, 255});
}

// The centre strap: white webbing with grey edges.
void NetStrap(Canvas& c)
{
    c.VerticalGradient({246, 246, 242, 255}, {232, 232, 228, 255});
    const double w = c.Width(), h = c.Height();
    for (double x : {0.5, w - 0.5})
        c.Line(x, -1.0, x, h + 1.0, 1.0, {140, 142, 140, 255});
}

// The ball's shadow: black, a soft disc in its alpha.
void BallShadow(Canvas& c)
{
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    for (int y = 0; y < c.Height(); ++y)
    {
        for (int x = 0; x < c.Width(); ++x)
        {
            // Distance from the middle in half sizes, so a picture that is not square gets an
            // ellipse. Full black up to 0.3, clear from 1.0 on, which leaves the corners empty;
            // halfway, at 0.65, the alpha is 64.
            const double r = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy);
            const double t = std::clamp((r - 0.3) / 0.7, 0.0, 1.0);
            const double a = (1.0 - t) * (1.0 - t);
            c.Set(x, y, {0, 0, 0, static_cast<uint8_t>(std::lround(255.0 * a))});
        }
    }
}

// Painters that can fail return their own result, the rest fall through to the true at the end. A
// new recipe needs a branch here. "mask" has none, as Paint handles it, so a mask of a mask is an
// unknown recipe.
bool PaintRecipe(const std::string& recipe, const PictureSpec& spec, const std::string& fontDir, Canvas& c,
                 std::string* error)
{
    if (recipe == "backdrop")
        Backdrop(c);
    else if (recipe == "title")
        TitleBack(c);
    else if (recipe == "logo")
        return Logo(c, spec, fontDir, error);
    else if (recipe == "misc")
        Misc(c);
    else if (recipe == "badges")
        Badges(c);
    else if (recipe == "pows")
        Pows(c);
    else if (recipe == "hud")
        Hud(c);
    else if (recipe == "captions")
        return Captions(c, fontDir, error);
    else if (recipe == "footprint")
        Footprint(c);
    else if (recipe == "star")
        StarPicture(c);
    else if (recipe == "netshad")
        NetShadow(c);
    else if (recipe == "netmesh")
        return NetMesh(c, spec, error);
    else if (recipe == "netband")
        NetBand(c);
    else if (recipe == "netstrap")
        NetStrap(c);
    else if (recipe == "ballshadow")
        BallShadow(c);
    else if (recipe == "usericon")
        return UserIcon(c, spec, error);
    else if (recipe == "faceframe")
        FaceFrame(c);
    else if (recipe == "joincourt")
        JoinCourt(c);
    else if (recipe == "globe")
        PaintGlobeMap(c);
    else if (recipe == "courts")
    {
        if (spec.m_Words.empty() || !PaintCourtPictures(c, spec.m_Words[0]))
        {
            *error = spec.m_Name + ": courts needs hard, clay, grass or indoor";
            return false;
        }
    }
    else if (recipe == "flags")
        PaintMenuFlags(c);
    else if (recipe == "flagpole")
        PaintFlagPole(c);
    else
    {
        *error = spec.m_Name + ": unknown recipe " + recipe;
        return false;
    }
    return true;
}

} // namespace

// Appends to specs without clearing it, so after a bad line the specs of the lines before it are
// still there. The format and recipe words are not checked here but when they are used.
bool ParsePictureTable(const std::string& text, bool withFormat, std::vector<PictureSpec>* specs,
                       std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counts skipped lines too, so that the number in the message matches the text.
        ++number;
        std::istringstream words(line);
        PictureSpec spec;
        if (!(words >> spec.m_Name) || spec.m_Name[0] == '#')
            continue;
        // Reading stops at the first word that does not fit, and the later reads depend on ok. "t
        // 512 128 logo A B" gives the recipe logo and the words A and B.
        bool ok = static_cast<bool>(words >> spec.m_Width >> spec.m_Height);
        if (ok && withFormat)
            ok = static_cast<bool>(words >> spec.m_Format);
        ok = ok && static_cast<bool>(words >> spec.m_Recipe);
        if (!ok || spec.m_Width <= 0 || spec.m_Height <= 0 || spec.m_Width > 4096 || spec.m_Height > 4096)
        {
            *error = "line " + std::to_string(number) + ": expected <name> <width> <height> " +
                     (withFormat ? "<format> " : "") + "<recipe>";
            return false;
        }
        std::string word;
        while (words >> word)
            spec.m_Words.push_back(word);
        specs->push_back(std::move(spec));
    }
    return true;
}

bool Paint(const PictureSpec& spec, const std::string& fontDir, Canvas* out, std::string* error)
{
    // Painted on a local canvas and handed over at the end, so a painter that fails halfway leaves
    // *out unchanged.
    Canvas c(spec.m_Width, spec.m_Height);
    if (spec.m_Recipe == "mask")
    {
        if (spec.m_Words.empty())
        {
            *error = spec.m_Name + ": mask needs a recipe";
            return false;
        }
        // The recipe is the first word here, while the painter still gets the whole spec with that
        // word in it.
        if (!PaintRecipe(spec.m_Words[0], spec, fontDir, c, error))
            return false;
        *out = c.AlphaAsGrey();
        return true;
    }
    if (!PaintRecipe(spec.m_Recipe, spec, fontDir, c, error))
        return false;
    *out = std::move(c);
    return true;
}

} // namespace datamake
