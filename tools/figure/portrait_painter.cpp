/*
 * Paints head-and-shoulders pictures from plain shapes laid over one another, so the order of the
 * draw calls decides what hides what. Sizes are fractions of the cell side s, with a lower limit
 * for eyes and lines so that small cells stay readable. The sheet painter fills its cells row by
 * row, and that order matters: the shoulders reach down to 1.2 s, past the cell's edge, and the
 * ground of the cell below then covers the excess.
 */
#include "tools/figure/portrait_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace figure
{

namespace
{

using datamake::Canvas;
using datamake::Rgba;

// An ellipse as a polygon of 48 points.
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, Rgba colour)
{
    std::vector<double> points;
    for (int i = 0; i < 48; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / 48.0;
        points.push_back(cx + rx * std::cos(a));
        points.push_back(cy + ry * std::sin(a));
    }
    c.Polygon(points, colour);
}

// The part of an ellipse above the line through its ends at angle `from`
// (radians; 0 the right end); a negative ry gives the part below.
void EllipseCap(Canvas& c, double cx, double cy, double rx, double ry, double from, Rgba colour)
{
    std::vector<double> points;
    for (int i = 0; i <= 32; ++i)
    {
        // y grows downward, so negative angles lie above the centre. The sweep runs from -from to
        // from - pi with both ends included; for 0.15 that is -0.15 to about -2.99, and closing
        // the polygon draws the straight edge.
        const double a = -from - (std::numbers::pi - 2.0 * from) * i / 32.0;
        points.push_back(cx + rx * std::cos(a));
        points.push_back(cy + ry * std::sin(a));
    }
    c.Polygon(points, colour);
}

// Keeps alpha and scales the rest: 200 at 0.88 gives 176. The factor must stay within 0 to 1, or a
// channel could pass 255 and not fit its byte.
Rgba Darker(Rgba colour, double factor)
{
    return {static_cast<uint8_t>(std::lround(colour.r * factor)),
            static_cast<uint8_t>(std::lround(colour.g * factor)),
            static_cast<uint8_t>(std::lround(colour.b * factor)), colour.a};
}

} // namespace

void PaintPortrait(Canvas& c, const Look& look, double x0, double y0, double s)
{
    for (int y = 0; y < static_cast<int>(s); ++y)
    {
        const double t = y / s;
        const Rgba ground{static_cast<uint8_t>(std::lround(40 + 40 * t)),
                          static_cast<uint8_t>(std::lround(70 + 50 * t)),
                          static_cast<uint8_t>(std::lround(130 + 60 * t)), 255};
        for (int x = 0; x < static_cast<int>(s); ++x)
            c.Set(static_cast<int>(x0) + x, static_cast<int>(y0) + y, ground);
    }
    const bool female = look.m_Build == Build::kFemale;
    const double cx = x0 + s * 0.5;
    const double headY = y0 + s * 0.42;
    const double rx = s * (female ? 0.19 : 0.2);
    const double ry = s * 0.25;
    const Rgba& skin = look.m_Skin;
    const Rgba& hair = look.m_HairColour;
    // Hair behind the head for the long styles.
    if (look.m_Hair == HairStyle::kLong)
        c.RoundedRect(cx - rx * 1.2, headY - ry * 0.6, rx * 2.4, ry * 1.9, rx * 0.8, hair);
    // Painted before the head, which then hides the inner part of the tail.
    if (look.m_Hair == HairStyle::kPonytail)
        Ellipse(c, cx + rx * 1.05, headY + ry * 0.35, rx * 0.35, ry * 0.6, hair);
    // Shoulders in the shirt with its collar trim, and the neck.
    c.RoundedRect(x0 + s * 0.08, y0 + s * 0.8, s * 0.84, s * 0.4, s * 0.18, look.m_Shirt);
    // The trim triangle is wider and deeper than the skin triangle drawn over it below (0.94 s
    // against 0.9 s), so what stays visible is a V-shaped band.
    c.Polygon({cx - s * 0.14, y0 + s * 0.8, cx + s * 0.14, y0 + s * 0.8, cx, y0 + s * 0.94}, look.m_Trim);
    c.RoundedRect(cx - s * 0.08, headY + ry * 0.6, s * 0.16, s * 0.2, s * 0.04, Darker(skin, 0.88));
    c.Polygon({cx - s * 0.1, y0 + s * 0.8, cx + s * 0.1, y0 + s * 0.8, cx, y0 + s * 0.9}, Darker(skin, 0.88));
    // Ears, head, stubble or a beard.
    Ellipse(c, cx - rx, headY + ry * 0.05, rx * 0.16, ry * 0.2, Darker(skin, 0.92));
    Ellipse(c, cx + rx, headY + ry * 0.05, rx * 0.16, ry * 0.2, Darker(skin, 0.92));
    Ellipse(c, cx, headY, rx, ry, skin);
    if (look.m_Beard > 0)
    {
        // Level 1 is stubble, a darker skin tone; higher levels take the hair colour.
        const Rgba beard = look.m_Beard == 1 ? Darker(skin, 0.78) : Darker(hair, 0.9);
        // The negative ry turns the cap downward: it hangs from 0.42 ry below the head's centre to
        // 1.02 ry, just past the chin.
        EllipseCap(c, cx, headY + ry * 0.42, rx * 0.82, -ry * 0.6, 0.0, beard);
    }
    // Hair over the top of the head; a bun on top; a headband.
    EllipseCap(c, cx, headY - ry * 0.05, rx * 1.08, ry * 1.05, look.m_Hair == HairStyle::kShort ? 0.15 : 0.05,
               hair);
    if (look.m_Hair == HairStyle::kBun)
        Ellipse(c, cx, headY - ry * 1.05, rx * 0.45, ry * 0.32, hair);
    // A band with alpha 0 means none is worn.
    if (look.m_Band.a != 0)
        c.RoundedRect(cx - rx * 1.02, headY - ry * 0.62, rx * 2.04, ry * 0.2, ry * 0.05, look.m_Band);
    // Eyes, brows, nose, mouth.
    const double eyeY = headY + ry * 0.05;
    const double eye = std::max(0.8, s * 0.028);
    c.Disc(cx - rx * 0.42, eyeY, eye, Darker(look.m_Eyes, 0.6));
    c.Disc(cx + rx * 0.42, eyeY, eye, Darker(look.m_Eyes, 0.6));
    // The floor takes over below s = 32, where s / 40 would drop under 0.8.
    const double line = std::max(0.8, s / 40.0);
    c.Line(cx - rx * 0.62, eyeY - ry * 0.2, cx - rx * 0.22, eyeY - ry * 0.24, line, Darker(hair, 0.8));
    c.Line(cx + rx * 0.22, eyeY - ry * 0.24, cx + rx * 0.62, eyeY - ry * 0.2, line, Darker(hair, 0.8));
    c.Line(cx, eyeY + ry * 0.1, cx - rx * 0.08, eyeY + ry * 0.35, line * 0.8, Darker(skin, 0.75));
    c.Line(cx - rx * 0.3, headY + ry * 0.55, cx + rx * 0.3, headY + ry * 0.55, line, {150, 60, 60, 255});
}

Canvas PaintPortraitSheet(const std::vector<const Look*>& looks, int columns, int cell)
{
    // Rounds up, so 10 looks in 4 columns need 13 / 4 = 3 rows. columns must be at least 1.
    const int rows = (static_cast<int>(looks.size()) + columns - 1) / columns;
    Canvas sheet(columns * cell, rows * cell);
    for (size_t i = 0; i < looks.size(); ++i)
    {
        const int at = static_cast<int>(i);
        PaintPortrait(sheet, *looks[i], (at % columns) * cell, (at / columns) * cell, cell);
    }
    return sheet;
}

} // namespace figure
