/*
 * Paints the pictures procedurally into a canvas the caller has already sized, so each routine
 * reads or assumes its dimensions and none allocates. The globe map and the pole scale with the
 * canvas, the court sheet takes its cell size from the width but uses fixed insets, and the flag
 * atlas works in fixed texel cells. GlobeSpotUv turns a menu item's rest angles into map
 * coordinates, and the globe painter uses it for both land and spots, so the two agree. Shapes are
 * layered, later ones covering earlier ones, so the order of the drawing calls matters.
 */
#include "tools/datamake/menu_pictures.h"

#include <cmath>
#include <numbers>

#include "frontend/menu_tables.h"

namespace datamake
{

namespace
{

constexpr double kDegrees = std::numbers::pi / 180.0;

// Blends each channel, alpha included: t = 0 gives a and t = 1 gives b. Nothing clamps t, so
// callers keep it within 0..1 or a channel could leave the byte range. Going from 200 to 100 at t
// = 0.25 gives 175.
Rgba Mix(Rgba a, Rgba b, double t)
{
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Flags in stripes: up to three bands, across (horizontal) or upright.
struct FlagDesign
{
    bool upright;
    // Only the first count entries are painted, left to right when upright, otherwise top to
    // bottom.
    Rgba bands[3];
    int count;
};

constexpr Rgba kRed = {206, 32, 40, 255};
constexpr Rgba kWhite = {246, 246, 246, 255};
constexpr Rgba kBlue = {0, 56, 150, 255};
constexpr Rgba kGreen = {0, 140, 70, 255};
constexpr Rgba kYellow = {252, 210, 0, 255};
constexpr Rgba kBlack = {20, 20, 20, 255};
constexpr Rgba kNavy = {1, 33, 105, 255};
constexpr Rgba kAqua = {0, 160, 190, 255};

// By court row; the last one is the tour's own.
constexpr FlagDesign kFlags[] = {
    {false, {kNavy, kNavy, kNavy}, 1},    // Australia
    {true, {kBlack, kYellow, kRed}, 3},   // Belgium
    {true, {kRed, kWhite, kRed}, 3},      // Canada
    {false, {kRed, kGreen, kBlue}, 3},    // South Africa
    {true, {kBlue, kWhite, kRed}, 3},     // France
    {false, {kBlack, kRed, kYellow}, 3},  // Germany
    {true, {kGreen, kWhite, kRed}, 3},    // Italy
    {false, {kWhite, kBlue, kRed}, 3},    // Russia
    {false, {kRed, kYellow, kRed}, 3},    // Spain
    {false, {kBlue, kYellow, kBlue}, 3},  // Sweden
    {false, {kNavy, kNavy, kNavy}, 1},    // England
    {false, {kRed, kWhite, kRed}, 3},     // USA
    {false, {kRed, kWhite, kBlack}, 3},   // Egypt
    {false, {kAqua, kYellow, kAqua}, 3},  // Bahamas
    {false, {kGreen, kWhite, kGreen}, 3}, // the tour
};

} // namespace

void GlobeSpotUv(int item, double* u, double* v)
{
    // The index is not checked; it must be a valid row of MENU_GLOBE_ITEMS.
    const MenuGlobeItem& entry = MENU_GLOBE_ITEMS[item];
    // The point p with Rx(x) Ry(y) p = (0, 0, 1): latitude x, longitude -y
    // on a sphere whose longitude 0 faces +z.
    const double latitude = entry.restX;
    // fmod keeps the sign of its first operand, hence the correction below. A restY of 30 gives
    // -30, then 330, so u is about 0.917; a restX of 45 gives v = 0.25.
    double longitude = std::fmod(-entry.restY, 360.0);
    if (longitude < 0.0)
        longitude += 360.0;
    *u = longitude / 360.0;
    *v = 0.5 - latitude / 180.0;
}

void PaintGlobeMap(Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
    {
        // Sampled at the texel's centre, with row 0 at the north.
        const double lat = 90.0 - 180.0 * (y + 0.5) / h;
        for (int x = 0; x < w; ++x)
        {
            const double lon = 360.0 * (x + 0.5) / w;
            // Sea deepening toward the poles, with faint swell.
            const double swell = 0.5 + 0.5 * std::sin(lon * 7.0 * kDegrees) * std::cos(lat * 9.0 * kDegrees);
            Rgba sea = Mix({24, 92, 176, 255}, {10, 50, 120, 255}, std::fabs(lat) / 90.0);
            // swell stays within 0..1, so at most a quarter of the lighter blue is mixed in. Its
            // seven whole waves round the globe let the left and right edges meet without a seam.
            c.Set(x, y, Mix(sea, {40, 110, 196, 255}, 0.25 * swell));
        }
    }
    // Land: soft patches round each country, ice at the poles.
    for (int item = 0; item < MENU_NUM_GLOBE_ITEMS; ++item)
    {
        double u = 0.0, v = 0.0;
        GlobeSpotUv(item, &u, &v);
        for (double du : {-1.0, 0.0, 1.0})
        {
            // The map wraps in longitude, so each patch is drawn three times, one map width apart.
            // On a 512 wide map a spot at u = 0.99 is centred near 507 and its copy near -5, which
            // fills the part that crosses the seam.
            const double cx = (u + du) * w, cy = v * h;
            c.Disc(cx - w * 0.012, cy + h * 0.01, w * 0.03, {64, 140, 64, 255});
            c.Disc(cx + w * 0.015, cy - h * 0.015, w * 0.022, {92, 150, 70, 255});
        }
    }
    for (int y = 0; y < h; ++y)
    {
        const double lat = 90.0 - 180.0 * (y + 0.5) / h;
        // Painted after the land so that ice covers any patch reaching this far. At a height of
        // 256 this is 20 rows at each pole.
        if (std::fabs(lat) > 76.0)
        {
            for (int x = 0; x < w; ++x)
                c.Set(x, y, {232, 240, 248, 255});
        }
    }
    // Each country's spot.
    for (int item = 0; item < MENU_NUM_GLOBE_ITEMS; ++item)
    {
        double u = 0.0, v = 0.0;
        GlobeSpotUv(item, &u, &v);
        // Spots come last so that neither land nor ice hides them. They wrap like the land, and
        // the radius never drops below 2 texels on small maps.
        for (double du : {-1.0, 0.0, 1.0})
            c.Disc((u + du) * w, v * h, std::max(2.0, w / 128.0), GLOBE_SPOT_COLOUR);
    }
}

// The word must match exactly; an unknown one returns before anything is drawn, leaving the canvas
// as it was.
bool PaintCourtPictures(Canvas& c, const std::string& surface)
{
    Rgba ground, court, surround;
    if (surface == "hard")
        ground = {70, 110, 170, 255}, court = {40, 90, 160, 255}, surround = {60, 130, 80, 255};
    else if (surface == "clay")
        ground = {190, 100, 60, 255}, court = {200, 110, 66, 255}, surround = {150, 80, 50, 255};
    else if (surface == "grass")
        ground = {70, 150, 60, 255}, court = {90, 170, 70, 255}, surround = {60, 120, 50, 255};
    else if (surface == "indoor")
        ground = {60, 70, 90, 255}, court = {150, 60, 60, 255}, surround = {40, 46, 60, 255};
    else
        return false;
    // Taken from the width alone, so the two rows of cells need a height equal to the width.
    const int cell = c.Width() / 2;
    for (int n = 0; n < 4; ++n)
    {
        // Bit 0 of n picks the column and bit 1 the row, so n = 2 is the lower left picture.
        const double x0 = (n & 1) * cell, y0 = (n & 2) ? cell : 0;
        c.RoundedRect(x0, y0, cell, cell, 0.0, surround);
        // Stands on two sides, brighter for every picture of the sheet.
        const Rgba stand = Mix({90, 90, 100, 255}, {170, 160, 150, 255}, n / 3.0);
        c.RoundedRect(x0 + 4, y0 + 4, cell - 8, 14, 3.0, stand);
        c.RoundedRect(x0 + 4, y0 + cell - 18, cell - 8, 14, 3.0, stand);
        c.RoundedRect(x0 + 14, y0 + 24, cell - 28, cell - 48, 2.0, ground);
        // The court lies lengthwise along x. In a 128 cell it is 76 x 60, leaving 12 texels of
        // ground at each end and 10 along each side.
        const double cx0 = x0 + 26, cy0 = y0 + 34, cw = cell - 52, ch = cell - 68;
        c.RoundedRect(cx0, cy0, cw, ch, 0.0, court);
        const Rgba line = {240, 240, 240, 255};
        for (double x : {cx0, cx0 + cw})
            c.Line(x, cy0, x, cy0 + ch, 1.2, line);
        for (double y : {cy0, cy0 + ch})
            c.Line(cx0, y, cx0 + cw, y, 1.2, line);
        // The net, drawn across the middle and overhanging the sidelines by 3 texels.
        c.Line(cx0 + cw / 2, cy0 - 3, cx0 + cw / 2, cy0 + ch + 3, 2.0, {30, 30, 30, 255});
        // The centre line joins the two service lines drawn next, a quarter of the length in from
        // each end.
        c.Line(cx0 + cw * 0.25, cy0 + ch / 2, cx0 + cw * 0.75, cy0 + ch / 2, 1.0, line);
        for (double x : {cx0 + cw * 0.25, cx0 + cw * 0.75})
            c.Line(x, cy0, x, cy0 + ch, 1.0, line);
    }
    return true;
}

void PaintMenuFlags(Canvas& c)
{
    const int count = static_cast<int>(sizeof kFlags / sizeof kFlags[0]);
    for (int n = 0; n < 20; ++n)
    {
        // Cells past the end of the table repeat its last row, so 14 to 19 all show the tour's
        // flag.
        const FlagDesign& flag = kFlags[std::min(n, count - 1)];
        // Cells run down each column first: n = 6 is column 1, row 2, at (50, 104).
        const double x0 = (n >> 2) * 50.0, y0 = (n % 4) * 52.0;
        for (int b = 0; b < flag.count; ++b)
        {
            // Each band is half a texel too long so that no gap shows where thirds of a cell fall
            // between texels. The next band, or the neighbouring cell painted later, covers the
            // excess.
            if (flag.upright)
                c.RoundedRect(x0 + b * 50.0 / flag.count, y0, 50.0 / flag.count + 0.5, 52.0, 0.0,
                              flag.bands[b]);
            else
                c.RoundedRect(x0, y0 + b * 52.0 / flag.count, 50.0, 52.0 / flag.count + 0.5, 0.0,
                              flag.bands[b]);
        }
        // A single band also marks the flags that carry a canton, so a plain one-colour flag
        // cannot be expressed in the table.
        if (flag.count == 1)
        {
            // A canton of crossed bars and a star.
            c.RoundedRect(x0, y0, 25.0, 26.0, 0.0, kBlue);
            c.Line(x0, y0, x0 + 25.0, y0 + 26.0, 3.0, kWhite);
            c.Line(x0 + 25.0, y0, x0, y0 + 26.0, 3.0, kWhite);
            // The upright red cross goes over the white diagonals, so it stays unbroken at the
            // centre.
            c.Line(x0 + 12.5, y0, x0 + 12.5, y0 + 26.0, 3.0, kRed);
            c.Line(x0, y0 + 13.0, x0 + 25.0, y0 + 13.0, 3.0, kRed);
            c.Disc(x0 + 36.0, y0 + 36.0, 5.0, kWhite);
        }
    }
}

void PaintFlagPole(Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const double across = (x + 0.5) / w;
            // Half a sine wave across the width: brightness is 1 in the middle and falls toward
            // 0.55 at the sides, making grey run from 236 down to about 130. It does not depend on
            // y, so the rows are identical.
            const double shade = 0.55 + 0.45 * std::sin(across * std::numbers::pi);
            const uint8_t g = static_cast<uint8_t>(std::lround(236.0 * shade));
            c.Set(x, y, {g, g, static_cast<uint8_t>(std::min(255.0, g + 8.0)), 255});
        }
    }
}

} // namespace datamake
