/*
 * Paints the pictures a sample arena needs, from the source's colours, words and options, and puts
 * them by name into the caller's map. PaintArena is the entry: it runs top to bottom from floor to
 * dust, calls the helpers for larger pictures, and stops with false and a reason when a text
 * cannot be drawn. No random state is kept: variation comes from a hash of position and seed, so
 * the same source paints the same pictures again. A name ending in "_o" holds the grey mask of the
 * picture it is named after. PaintFlag stands apart and draws one flag into a box of a given
 * canvas.
 */
#include "tools/arena/arena_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "assets/court_names.h"

namespace arena
{
namespace
{

using datamake::Canvas;
using datamake::Rgba;

constexpr double PI = std::numbers::pi;

// A deterministic value 0..255 for (x, y) and a seed.
uint8_t Noise(int x, int y, uint32_t seed)
{
    // Hashes in 32-bit unsigned arithmetic, where overflow wraps by definition. A negative x or y
    // converts to a large unsigned value and works as well as a positive one.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    // The shifts fold high bits down into low ones. Without them the low byte returned below would
    // depend only on the low bytes of x, y and seed, and would repeat every 256 pixels.
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 0xFF);
}

// 0..1, smooth over cells of the given size.
double Smooth(double x, double y, double cell, uint32_t seed)
{
    // Value noise: the four corners of the cell round (x, y) get a Noise value each and the point
    // is blended between them. The cell must not be 0. It is in the caller's units, metres in some
    // calls and pixels in others.
    const double fx = x / cell;
    const double fy = y / cell;
    // The floor comes before the cast because a cast alone rounds toward zero, which would put
    // -0.5 into cell 0 and make tx negative.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix;
    const double ty = fy - iy;
    auto at = [&](int a, int b) { return Noise(a, b, seed) / 255.0; };
    // Eases the fraction so that the slope is 0 at the cell's borders and neighbouring cells join
    // without a crease: 0.25 becomes 0.0625 * 2.5 = 0.156, 0.5 stays 0.5.
    const double sx = tx * tx * (3.0 - 2.0 * tx);
    const double sy = ty * ty * (3.0 - 2.0 * ty);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Rounds to the nearest whole number and limits to 0..255, so colour sums may overshoot either
// way. The limits are long because std::lround returns long and std::clamp needs one type.
uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Rgba ToRgba(Rgb c, uint8_t alpha = 255)
{
    return {c.r, c.g, c.b, alpha};
}

// Multiplies the colour and leaves alpha alone. A factor above 1 brightens until a channel stops
// at 255, which can shift the hue of bright colours.
Rgba Scale(Rgba c, double s)
{
    return {Clamp(c.r * s), Clamp(c.g * s), Clamp(c.b * s), c.a};
}

// t = 0 gives a, t = 1 gives b, alpha included. t is not limited here: beyond 1 the result runs
// past b, so callers cap it where it could get there.
Rgba Mix(Rgba a, Rgba b, double t)
{
    return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t),
            Clamp(a.a + (b.a - a.a) * t)};
}

// Perceived brightness on a scale of 0..255: the weights add up to 1000. Pure green gives 255 *
// 587 / 1000 = 149.7.
double Luma(Rgba c)
{
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000.0;
}

// Paints each pixel the box touches, even partly, with no soft edge: x = 3.2 and w = 4 paint
// columns 3 to 7. Boxes that meet at a fraction therefore overlap by a pixel, and the later one
// wins. The colour replaces what was there, alpha included.
void Fill(Canvas* canvas, double x, double y, double w, double h, Rgba colour)
{
    for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py)
        for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px)
            canvas->Set(px, py, colour);
}

// Varies every pixel by up to +-spread (grain), seeded.
void Grain(Canvas* canvas, int spread, uint32_t seed)
{
    for (int y = 0; y < canvas->Height(); ++y)
        for (int x = 0; x < canvas->Width(); ++x)
        {
            const Rgba c = canvas->Get(x, y);
            // Whole-number arithmetic: a spread of 7 gives -7 to +6. One n serves the three
            // channels, so grain changes brightness rather than hue, and alpha passes through,
            // which lets it run over pictures with a faded alpha.
            const int n = (Noise(x, y, seed) - 128) * spread / 128;
            canvas->Set(x, y, {Clamp(c.r + n), Clamp(c.g + n), Clamp(c.b + n), c.a});
        }
}

// The face file of the DejaVu folder.
std::string Face(const std::string& fontDir, const char* file)
{
    return fontDir + "/" + file;
}

// Writes the text centred in the box, as large as fits.
bool FitText(Canvas* canvas, const std::string& face, const std::string& text, double x, double y, double w,
             double h, Rgba colour, std::string* error)
{
    // Tries sizes from the box's height downward and takes the first that fits both ways. If none
    // from there to 7 fits, the text is drawn at size 6 and may spill over the box. The box should
    // be more than 6 high, or nothing is measured and the vertical centring has no text height to
    // work with.
    int size = static_cast<int>(h);
    int width = 0;
    int height = 0;
    for (; size > 6; --size)
    {
        if (!Canvas::MeasureText(face, size, text, &width, &height))
        {
            *error = "cannot read the face " + face;
            return false;
        }
        if (width <= w && height <= h)
            break;
    }
    if (!canvas->Text(face, size, x + w / 2.0, y + (h - height) / 2.0, text, colour, true))
    {
        *error = "cannot read the face " + face;
        return false;
    }
    return true;
}

// The mask of a picture: its alpha as grey, cut to fully on or off (the
// crowd's edges then never leave half-drawn depth behind them).
Canvas HardMask(const Canvas& picture)
{
    Canvas mask(picture.Width(), picture.Height(), {0, 0, 0, 255});
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            // The threshold of 110 must be the same as in Opaque. CrowdFrame has already cut its
            // alpha to 0 or 255, so for crowd pictures this step merely turns that alpha into
            // grey.
            const uint8_t v = picture.Get(x, y).a >= 110 ? 255 : 0;
            mask.Set(x, y, {v, v, v, 255});
        }
    return mask;
}

// Makes the picture opaque where its mask keeps it, so the colours under
// the hard mask's edge are the figure's own.
Canvas Opaque(const Canvas& picture)
{
    Canvas out(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            Rgba c = picture.Get(x, y);
            c.a = c.a >= 110 ? 255 : 0;
            out.Set(x, y, c);
        }
    return out;
}

// --- The court's surface --------------------------------------------------

Canvas Surface(const ArenaSource& source, Rgb base, int width, int height, double metresWide, bool court,
               uint32_t seed)
{
    Canvas canvas(width, height, ToRgba(base));
    // Pixels per metre, the same in both directions. For the runoff it is 128 / 4 = 32. The noise
    // below is sampled in metres, so a pattern keeps its real size whatever the picture's
    // resolution.
    const double perMetre = width / metresWide;
    const Rgba colour = ToRgba(base);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double mx = x / perMetre;
            const double mz = y / perMetre;
            double shade = 1.0;
            // Each surface sets a brightness factor round 1 for the base colour. Clay, for
            // example, runs from 0.94 to 1.07, its streaks being noise cells of about 0.17 m in x
            // by 1.4 m in z.
            switch (source.m_Surface)
            {
            case ESurface::Clay:
                // Brushed: faint streaks across, and soft patches.
                shade = 0.94 + 0.08 * Smooth(mx * 6.0, mz * 0.7, 1.0, seed) +
                        0.05 * Smooth(mx, mz, 1.5, seed + 1);
                break;
            case ESurface::Grass:
                // Mown in bands across the court, a little patchy.
                shade = (static_cast<int>(std::floor(mz / 2.0)) % 2 == 0 ? 1.04 : 0.93) +
                        0.06 * (Smooth(mx, mz, 0.6, seed) - 0.5);
                break;
            case ESurface::Concrete:
                shade = 0.98 + 0.04 * Smooth(mx, mz, 2.0, seed);
                break;
            case ESurface::Carpet:
                // Alternate pixels form a checkerboard for the weave, with soft patches over it.
                shade = ((x + y) % 2 == 0 ? 1.02 : 0.97) + 0.03 * Smooth(mx, mz, 1.0, seed);
                break;
            }
            canvas.Set(x, y, Scale(colour, shade));
        }
    }
    if (court)
    {
        // Wear where the players stand most: behind the baselines' middle
        // and on the service lines' T.
        const double length = 2.0 * 11.98;
        struct Patch
        {
            // An ellipse of wear: centre x from the court's middle line and z from the picture's
            // first row, radii rx and rz, all in metres, and a strength of 0..1.
            double x, z, rx, rz, strength;
        };
        // The T lies 5.44 m in from the baseline: BASELINE 11.98 less SERVICE_LINE 6.54. These
        // numbers are written out here, so a change to the court's lines has to be repeated.
        const Patch patches[] = {{0.0, 0.6, 2.6, 1.1, 1.0},  {0.0, length - 0.6, 2.6, 1.1, 1.0},
                                 {0.0, 5.44, 1.0, 0.8, 0.5}, {0.0, length - 5.44, 1.0, 0.8, 0.5},
                                 {-2.2, 1.2, 1.2, 0.8, 0.6}, {2.2, length - 1.2, 1.2, 0.8, 0.6}};
        // Grass wears to a fixed earth colour, clay to a darker shade of itself, and the hard
        // floors to a lighter one.
        Rgba worn;
        switch (source.m_Surface)
        {
        case ESurface::Grass:
            worn = {172, 150, 102, 255};
            break;
        case ESurface::Clay:
            worn = Scale(colour, 0.86);
            break;
        default:
            worn = Scale(colour, 1.12);
            break;
        }
        const double wear = source.m_Surface == ESurface::Grass ? 0.75 : 0.35;
        const double centreX = metresWide / 2.0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const double mx = x / perMetre - centreX;
                const double mz = y / perMetre;
                double amount = 0.0;
                for (const Patch& p : patches)
                {
                    // Distance in units of the ellipse's own radii: 0 at its centre, 1 on its rim,
                    // where the wear has faded to nothing. Where patches overlap the strongest
                    // counts, so overlaps do not add up to a dark spot.
                    const double d = std::hypot((mx - p.x) / p.rx, (mz - p.z) / p.rz);
                    amount = std::max(amount, p.strength * std::clamp(1.0 - d, 0.0, 1.0));
                }
                // Breaks up the smooth ellipses with blotches 6 pixels wide. The factor runs from
                // 0.6 to 1.4, so on grass the mix can reach 1.4 * 0.75 = 1.05, and the cap at 1.0
                // below stops Mix from overshooting the worn colour.
                amount *= 0.6 + 0.8 * Smooth(x, y, 6.0, seed + 7);
                if (amount > 0.0)
                    canvas.Set(x, y, Mix(canvas.Get(x, y), worn, std::min(1.0, amount * wear)));
            }
        }
    }
    // Grain goes on last so that it covers worn and fresh parts alike; put on earlier, the wear
    // would blur it away in patches.
    Grain(&canvas, source.m_Surface == ESurface::Clay ? 7 : 4, seed + 3);
    return canvas;
}

Canvas Concourse(Rgb base, uint32_t seed)
{
    // Paving slabs, 1 m a slab (4 m a picture).
    Canvas canvas(128, 128, ToRgba(base));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // The joint is drawn on the first row and column of each 32-pixel slab only. When the
            // picture repeats, its last slab meets the next copy's joint, so the border shows one
            // line like the others.
            const bool joint = x % 32 == 0 || y % 32 == 0;
            // Dividing by 32 gives all pixels of a slab the same noise value, hence one shade a
            // slab, from 0.94 to 1.04.
            const double slab = 0.94 + 0.1 * (Noise(x / 32, y / 32, seed) / 255.0);
            canvas.Set(x, y, Scale(ToRgba(base), joint ? 0.78 : slab));
        }
    Grain(&canvas, 6, seed + 1);
    return canvas;
}

// --- Boards and signs -------------------------------------------------------

bool Advert(const ArenaSource& source, size_t index, const std::string& fontDir, Canvas* out,
            std::string* error)
{
    // 4 m x 1 m. Each board has its own ground: the walls' colour, then
    // darker and lighter turns of it and of the ink.
    const Rgba wall = ToRgba(source.m_Wall);
    const Rgba ink = ToRgba(source.m_AdvertInk);
    Rgba ground;
    Rgba text = ink;
    // The ground cycles by index, so neighbouring boards differ and board 3 looks like board 0
    // again. index must be below the number of adverts.
    switch (index % 3)
    {
    case 0:
        ground = wall;
        break;
    case 1:
        ground = Scale(wall, 0.55);
        break;
    default:
        ground = ink;
        // On the ink-coloured ground the text takes the wall's colour if that is dark, otherwise a
        // near black. A wall of {0, 80, 60} has a brightness of 53.8, under 140, and is used.
        text = Luma(wall) < 140 ? wall : Rgba{20, 24, 30, 255};
        break;
    }
    Canvas canvas(256, 64, ground);
    Fill(&canvas, 0, 0, 256, 3, Scale(ground, 0.7));
    Fill(&canvas, 0, 61, 256, 3, Scale(ground, 0.7));
    Fill(&canvas, 0, 0, 2, 64, Scale(ground, 0.6));
    if (!FitText(&canvas, Face(fontDir, "DejaVuSans-Bold.ttf"), source.m_Adverts[index], 12, 12, 232, 40,
                 text, error))
        return false;
    *out = canvas;
    return true;
}

// --- Stands -----------------------------------------------------------------

// Seat backs along a row's riser: 4 m wide, a seat every half metre.
Canvas SeatBacks(Rgb seat, Rgb concrete)
{
    // 128 pixels over 4 m are 32 a metre, so a seat has 16: a back of 13 with 1.5 free on either
    // side. The grain comes before the seats and leaves them plain.
    Canvas canvas(128, 32, ToRgba(concrete));
    Grain(&canvas, 5, 11);
    for (int s = 0; s < 8; ++s)
        canvas.RoundedRect(s * 16 + 1.5, 2, 13, 20, 3, ToRgba(seat));
    for (int s = 0; s < 8; ++s)
        Fill(&canvas, s * 16 + 3, 4, 10, 2, Scale(ToRgba(seat), 1.18));
    return canvas;
}

// A row's tread seen from above: the seat pans at the back, concrete in
// front (v = 0 at the front edge).
Canvas Treads(Rgb seat, Rgb concrete)
{
    Canvas canvas(128, 32, ToRgba(concrete));
    Grain(&canvas, 5, 13);
    // A dark strip two pixels deep marks the step's front edge. The pans start at row 14 and are a
    // little darker than the backs in SeatBacks.
    Fill(&canvas, 0, 0, 128, 2, Scale(ToRgba(concrete), 0.8));
    for (int s = 0; s < 8; ++s)
        canvas.RoundedRect(s * 16 + 1.5, 14, 13, 16, 3, Scale(ToRgba(seat), 0.9));
    return canvas;
}

// One spectator of a crowd group.
struct Person
{
    // False leaves the seat empty: CrowdFrame then draws nobody, whatever the other fields hold.
    bool m_Seated = false; // a seat with someone on it
    Rgba m_Shirt;
    Rgba m_Skin;
    Rgba m_Hair;
    Rgba m_Legs;
    bool m_Hat = false;
    Rgba m_HatColour;
    // Sets the person's part in the cheer. DrawPerson compares it with the frame number; at 0 the
    // person stays at rest in all frames.
    int m_Excitement = 0; // 0..3: how soon the person stands and waves
};

// The crowd's pictures cover 8 m across and 1.8 m up (64 px a metre
// across, 62 up): 16 seats.
constexpr int CROWD_W = 512;
constexpr int CROWD_H = 112;
constexpr int SEATS = 16;
// 512 / 16 = 32 pixels a seat, half a metre as on the stands' seat pictures, so people line up
// with seats when both pictures start at the same place.
constexpr double SEAT_PX = CROWD_W / static_cast<double>(SEATS);
// 112 / 1.8 = 62.2. DrawPerson uses it for widths too, which is close enough to the 64 pixels a
// metre across.
constexpr double PX_PER_M = CROWD_H / 1.8;

std::vector<Person> Population(const ArenaSource& source, int32_t group)
{
    static const Rgba skins[] = {{241, 200, 168, 255}, {224, 176, 138, 255}, {198, 142, 106, 255},
                                 {160, 108, 78, 255},  {110, 72, 52, 255},   {232, 190, 150, 255}};
    static const Rgba hairs[] = {{40, 30, 24, 255}, {92, 62, 40, 255},    {200, 160, 88, 255},
                                 {22, 18, 16, 255}, {150, 150, 150, 255}, {120, 60, 30, 255}};
    static const Rgba others[] = {{240, 240, 236, 255}, {40, 44, 60, 255},   {200, 60, 50, 255},
                                  {60, 120, 190, 255},  {240, 200, 60, 255}, {70, 150, 90, 255},
                                  {230, 130, 60, 255},  {150, 90, 160, 255}};
    std::vector<Person> people(SEATS);
    // The group keeps the four pictures different within one arena. From the name only its length
    // and first letter count.
    const uint32_t seed = static_cast<uint32_t>(group) * 97u +
                          static_cast<uint32_t>(source.m_Name.size()) * 13u +
                          static_cast<uint32_t>(source.m_Name[0]);
    for (int s = 0; s < SEATS; ++s)
    {
        Person& p = people[s];
        // The second argument of Noise numbers the trait, 1 to 11 here, so one seat's traits are
        // drawn independently. A new trait needs a number of its own or it will follow an old one.
        // With a density of 0.5 the values 0 to 127 count as seated, which is half of them; with 0
        // nobody is.
        p.m_Seated = Noise(s, 1, seed) < source.m_CrowdDensity * 255.0;
        // About 59 in 100 people (150 of 256 values) take a home colour. The test for an empty
        // list comes first because the remainder by its size would otherwise divide by zero.
        const uint8_t pick = Noise(s, 2, seed);
        // Most wear the home colours, the rest anything.
        if (!source.m_CrowdColours.empty() && pick < 150)
            p.m_Shirt = ToRgba(source.m_CrowdColours[Noise(s, 3, seed) % source.m_CrowdColours.size()]);
        else
            p.m_Shirt = others[Noise(s, 4, seed) % std::size(others)];
        // Shades each shirt between 0.88 and 1.08 times its colour, so that people in the same
        // colour can still be told apart.
        p.m_Shirt = Scale(p.m_Shirt, 0.88 + Noise(s, 5, seed) / 255.0 * 0.2);
        p.m_Skin = skins[Noise(s, 6, seed) % std::size(skins)];
        p.m_Hair = hairs[Noise(s, 7, seed) % std::size(hairs)];
        p.m_Legs = Noise(s, 8, seed) < 170 ? Rgba{48, 54, 72, 255} : Rgba{200, 190, 170, 255};
        p.m_Hat = Noise(s, 9, seed) < 50;
        p.m_HatColour = others[Noise(s, 10, seed) % std::size(others)];
        p.m_Excitement = Noise(s, 11, seed) % 4;
    }
    return people;
}

// Draws one person at seat s. frame 0 is the rest; 1 to 3 the cheer:
// arms up, standing, standing and clapping; the more excited stand first.
void DrawPerson(Canvas* canvas, const Person& p, int s, int frame)
{
    // Shifts the person by -2 to +2 pixels from the seat's middle so the row looks less regular.
    // The shift depends on the seat alone, not on the frame, so nobody jumps sideways while the
    // animation runs.
    const double cx = (s + 0.5) * SEAT_PX + (static_cast<int>(Noise(s, 12, 5)) % 5 - 2);
    // Over frames 1, 2 and 3 excitement 1 raises the arms, stands, then sits again; 2 raises the
    // arms, stands with arms up, then stands clapping; 3 keeps the arms up throughout and stands
    // from frame 2.
    const bool standing = (frame == 2 && p.m_Excitement >= 1) || (frame == 3 && p.m_Excitement >= 2);
    const bool armsUp = (frame == 1 && p.m_Excitement >= 1) || (frame == 2 && p.m_Excitement >= 2) ||
                        (frame == 3 && p.m_Excitement == 3);
    const bool clapping = frame == 3 && !armsUp && standing;
    // Turns metres above the picture's foot into a row, since rows count downward: 0 m is row 112,
    // just below the last one, and 1.8 m is row 0.
    auto y = [](double metres) { return CROWD_H - metres * PX_PER_M; };
    // Standing raises body, arms and head together by half a metre. The legs then reach 0.95 m,
    // exactly where the raised body begins (0.45 + 0.5), so no gap opens between them.
    const double lift = standing ? 0.5 : 0.0;
    // Legs (knees to the seat's front) when seated, whole legs standing.
    const double legTop = standing ? 0.95 : 0.5;
    // Legs, body, arms and head are drawn in that order, each over the one before, so the shirt
    // hides the top of the legs and the sleeves lie on the shirt.
    canvas->RoundedRect(cx - 0.15 * PX_PER_M, y(legTop), 0.3 * PX_PER_M, legTop * PX_PER_M - 2, 4, p.m_Legs);
    // The body and the shoulders.
    const double bodyBottom = 0.45 + lift;
    const double bodyTop = 1.0 + lift;
    canvas->RoundedRect(cx - 0.2 * PX_PER_M, y(bodyTop), 0.4 * PX_PER_M, (bodyTop - bodyBottom) * PX_PER_M, 7,
                        p.m_Shirt);
    // Arms.
    const double shoulder = bodyTop - 0.06;
    const double arm = 0.075 * PX_PER_M;
    for (const double side : {-1.0, 1.0})
    {
        const double sx = cx + side * 0.17 * PX_PER_M;
        if (armsUp)
        {
            const double hx = sx + side * 0.14 * PX_PER_M;
            canvas->Line(sx, y(shoulder), hx, y(shoulder + 0.55), arm, p.m_Shirt);
            canvas->Disc(hx, y(shoulder + 0.58), 0.05 * PX_PER_M, p.m_Skin);
        }
        else if (clapping)
        {
            canvas->Line(sx, y(shoulder), cx + side * 0.05 * PX_PER_M, y(shoulder - 0.12), arm, p.m_Shirt);
            canvas->Disc(cx + side * 0.02 * PX_PER_M, y(shoulder - 0.1), 0.045 * PX_PER_M, p.m_Skin);
        }
        else
        {
            canvas->Line(sx, y(shoulder), sx + side * 0.02 * PX_PER_M, y(bodyBottom + 0.05), arm, p.m_Shirt);
            canvas->Disc(sx + side * 0.02 * PX_PER_M, y(bodyBottom + 0.03), 0.045 * PX_PER_M, p.m_Skin);
        }
    }
    // Head and hair (or a hat).
    const double headY = bodyTop + 0.13;
    canvas->Disc(cx, y(headY), 0.105 * PX_PER_M, p.m_Skin);
    if (p.m_Hat)
    {
        // The highest point of a standing person with the arms down: 1.5 + 0.13 + 0.14 = 1.77 m,
        // just inside the picture's 1.8 m.
        canvas->RoundedRect(cx - 0.12 * PX_PER_M, y(headY + 0.14), 0.24 * PX_PER_M, 0.1 * PX_PER_M, 3,
                            p.m_HatColour);
        canvas->RoundedRect(cx - 0.16 * PX_PER_M, y(headY + 0.06), 0.32 * PX_PER_M, 0.03 * PX_PER_M, 1,
                            Scale(p.m_HatColour, 0.8));
    }
    else
    {
        canvas->RoundedRect(cx - 0.1 * PX_PER_M, y(headY + 0.12), 0.2 * PX_PER_M, 0.08 * PX_PER_M, 4,
                            p.m_Hair);
    }
}

Canvas CrowdFrame(const std::vector<Person>& people, int frame)
{
    Canvas canvas(CROWD_W, CROWD_H);
    for (int s = 0; s < SEATS; ++s)
    {
        if (people[s].m_Seated)
            DrawPerson(&canvas, people[s], s, frame);
    }
    // The shapes are drawn first and their alpha is cut once at the end, so the outline of the
    // whole group gets hard edges.
    return Opaque(canvas);
}

// --- Flags ------------------------------------------------------------------

void Stripes(Canvas* c, double x, double y, double w, double h, std::initializer_list<Rgba> colours,
             bool vertical)
{
    const double n = static_cast<double>(colours.size());
    int i = 0;
    for (const Rgba& colour : colours)
    {
        // The extra half pixel closes gaps between stripes of fractional width; the next stripe
        // then paints over it. The last stripe has no successor and can reach a pixel beyond the
        // box. A colour listed twice in a row gives a stripe of double width.
        if (vertical)
            Fill(c, x + w * i / n, y, w / n + 0.5, h, colour);
        else
            Fill(c, x, y + h * i / n, w, h / n + 0.5, colour);
        ++i;
    }
}

void Star(Canvas* c, double cx, double cy, double r, Rgba colour)
{
    std::vector<double> points;
    for (int i = 0; i < 10; ++i)
    {
        // Starts straight up, as rows count downward, and goes round in steps of 36 degrees,
        // switching between the outer radius and 0.45 of it: five tips and five notches.
        const double a = -PI / 2.0 + i * PI / 5.0;
        const double radius = i % 2 == 0 ? r : r * 0.45;
        points.push_back(cx + radius * std::cos(a));
        points.push_back(cy + radius * std::sin(a));
    }
    c->Polygon(points, colour);
}

// --- The horizon ------------------------------------------------------------

void Silhouette(Canvas* c, const std::vector<double>& heights, int ground, Rgba colour)
{
    // heights: one value a column, in pixels above the ground row.
    for (int x = 0; x < c->Width(); ++x)
    {
        // heights needs an entry for each column of the canvas. A height of 0 fills no rows.
        const double h = heights[static_cast<size_t>(x)];
        for (int y = static_cast<int>(ground - h); y < ground; ++y)
            c->Set(x, y, colour);
        c->Blend(x, static_cast<int>(ground - h) - 1, colour, ground - h - std::floor(ground - h));
    }
}

Canvas HorizonPicture(const ArenaSource& source)
{
    constexpr int W = 1024;
    constexpr int H = 128;
    // The ring is 23 m tall from 1 m below the floor: its top row is the
    // backdrop's colour, lighter toward the ground as haze.
    Canvas canvas(W, H);
    const Rgba sky = ToRgba(source.m_Sky);
    // Anything but daylight counts as night here, indoor lighting included.
    const bool night = source.m_Lighting != ELighting::Day;
    const Rgba haze = night ? Scale(sky, 1.25) : Mix(sky, Rgba{236, 238, 240, 255}, 0.45);
    canvas.VerticalGradient(sky, haze);
    const Rgba far = ToRgba(source.m_HorizonColours[0]);
    const Rgba near = ToRgba(source.m_HorizonColours[1]);
    // Six rows stay below the ground line. At 23 m over 128 rows they are 1.08 m, about the 1 m by
    // which the ring reaches below the floor.
    const int ground = H - 6;
    const uint32_t seed =
        static_cast<uint32_t>(source.m_Name[0]) * 31u + static_cast<uint32_t>(source.m_Name.size());
    // Two skylines in pixels above the ground: back is the distant one, front the near one. The
    // cases below fill them and the drawing comes afterwards; None leaves both flat.
    std::vector<double> back(W, 0.0);
    std::vector<double> front(W, 0.0);
    // Periodic in x so the four repeats round the ring meet.
    auto wave = [&](int x, double scale, uint32_t s) { return Smooth(std::fmod(x, W) * scale, 0.0, 1.0, s); };
    switch (source.m_Horizon)
    {
    case EHorizon::None:
        break;
    case EHorizon::City:
    case EHorizon::Tower:
    case EHorizon::Domes:
    {
        // Blocks of buildings; the tower and the domes stand among them.
        int x = 0;
        int i = 0;
        while (x < W)
        {
            // Buildings are 14 to 43 pixels wide with a gap of two, where back keeps its 0. In a
            // city they are 20 to 82 pixels high, beside a tower or domes only 10 to 33, so that
            // those stand out.
            const int w = 14 + Noise(i, 0, seed) % 30;
            const double h = (source.m_Horizon == EHorizon::City ? 20.0 : 10.0) +
                             Noise(i, 1, seed) % 40 * (source.m_Horizon == EHorizon::City ? 1.6 : 0.6);
            // The last building usually runs past the picture; the limit at W keeps the writes
            // inside the vector.
            for (int k = x; k < std::min(W, x + w); ++k)
                back[k] = h;
            x += w + 2;
            ++i;
        }
        for (int k = 0; k < W; ++k)
            front[k] = 6.0 + 8.0 * wave(k, 0.02, seed + 3);
        break;
    }
    case EHorizon::Mountains:
        for (int k = 0; k < W; ++k)
        {
            // The power of 1.6 pushes middle values down and leaves the peaks: 0.5 becomes 0.33,
            // so a half-high wave adds 18 pixels instead of 27. Valleys widen and summits get
            // sharper.
            back[k] = 30.0 + 55.0 * std::pow(wave(k, 0.012, seed), 1.6) + 10.0 * wave(k, 0.06, seed + 1);
            front[k] = 10.0 + 22.0 * wave(k, 0.02, seed + 2);
        }
        break;
    case EHorizon::Table:
        for (int k = 0; k < W; ++k)
        {
            const double t = std::fmod(k, 512.0) / 512.0;
            // Flat at 62 between 0.2 and 0.7 of each half picture, with slopes that reach 0 within
            // 0.2 on either side: at t = 0.1 the height is 62 * 0.5 = 31. The max below keeps at
            // least 12 pixels of plain.
            const double mesa =
                t > 0.2 && t < 0.7
                    ? 62.0
                    : 62.0 * std::max(0.0, 1.0 - std::min(std::fabs(t - 0.2), std::fabs(t - 0.7)) * 5.0);
            back[k] = std::max(12.0, mesa) + 3.0 * wave(k, 0.08, seed);
            front[k] = 8.0 + 10.0 * wave(k, 0.03, seed + 2);
        }
        break;
    case EHorizon::Pyramids:
        for (int k = 0; k < W; ++k)
        {
            const double t = std::fmod(k, 512.0);
            // A triangle 58 high that loses 0.85 a column, so it meets the ground 68 columns from
            // its peak. The max of all three and the plain makes one outline, twice a picture
            // because t restarts at 512.
            const double p1 = std::max(0.0, 58.0 - std::fabs(t - 150.0) * 0.85);
            const double p2 = std::max(0.0, 44.0 - std::fabs(t - 250.0) * 0.85);
            const double p3 = std::max(0.0, 26.0 - std::fabs(t - 330.0) * 0.85);
            back[k] = std::max({p1, p2, p3, 4.0 + 3.0 * wave(k, 0.05, seed)});
            front[k] = 3.0 + 4.0 * wave(k, 0.02, seed + 2);
        }
        break;
    case EHorizon::Palms:
        for (int k = 0; k < W; ++k)
        {
            back[k] = 10.0; // the sea
            front[k] = 4.0 + 3.0 * wave(k, 0.05, seed + 2);
        }
        break;
    case EHorizon::Volcano:
        for (int k = 0; k < W; ++k)
        {
            const double t = std::fmod(k, 1024.0);
            const double cone = std::max(0.0, 70.0 - std::fabs(t - 400.0) * 0.32);
            // The cone would peak at 70 but is cut at 64, which leaves a flat crater about 37
            // columns wide (6 / 0.32 on either side of 400). Lower hills take over where they are
            // higher than its slope.
            back[k] = std::max(std::min(cone, 64.0), 12.0 + 14.0 * wave(k, 0.015, seed));
            front[k] = 8.0 + 12.0 * wave(k, 0.025, seed + 2);
        }
        break;
    case EHorizon::Hills:
        for (int k = 0; k < W; ++k)
        {
            back[k] = 18.0 + 24.0 * wave(k, 0.01, seed);
            front[k] = 8.0 + 16.0 * wave(k, 0.02, seed + 2);
        }
        break;
    }
    if (source.m_Horizon == EHorizon::Palms)
    {
        Fill(&canvas, 0, ground - 10, W, 10, far);
        Silhouette(&canvas, front, ground, near);
        for (int i = 0; i < 14; ++i)
        {
            // Palms stand 73 pixels apart with up to 29 added. The last crown with its leaves ends
            // near column 1019, still inside the 1024.
            const double x = 20.0 + i * 73.0 + Noise(i, 0, seed) % 30;
            const double h = 40.0 + Noise(i, 1, seed) % 30;
            const double lean = (Noise(i, 2, seed) % 20 - 10) * 0.5;
            canvas.Line(x, ground - 4, x + lean, ground - h, 3.0, Scale(near, 0.8));
            for (int f = 0; f < 6; ++f)
            {
                // Six leaves fan from the right over the middle to the left. The outer ones end
                // about 5 pixels above the crown, the middle ones up to 4 below it.
                const double a = f * PI / 5.0 + 0.1;
                canvas.Line(x + lean, ground - h, x + lean + 16 * std::cos(a),
                            ground - h + 10 * std::sin(a) - 6, 2.5, Scale(near, 0.8));
            }
        }
    }
    else
    {
        // Painted from far to near: the back skyline, then what belongs to it, then the front one.
        // The haze mixed into the back makes it look more distant.
        Silhouette(&canvas, back, ground, Mix(far, haze, 0.25));
        if (source.m_Horizon == EHorizon::City || source.m_Horizon == EHorizon::Tower ||
            source.m_Horizon == EHorizon::Domes)
        {
            // Windows: lit at night, glinting by day.
            const Rgba window = night ? Rgba{255, 226, 150, 255} : Scale(Mix(far, haze, 0.25), 1.25);
            // Starts just above the ground and stops below the roof line in back, so windows stay
            // on buildings and the gaps get none. About 43 in 100 are lit at night, 23 by day.
            for (int x = 2; x < W; x += 4)
                for (int y = ground - 2; y > ground - back[x]; y -= 5)
                    if (Noise(x, y, seed + 9) < (night ? 110 : 60))
                        canvas.Set(x, y, window);
        }
        if (source.m_Horizon == EHorizon::Tower)
        {
            for (const double cx : {300.0, 812.0})
            {
                // One outline with the feet 44 pixels apart and a notch 30 high between them,
                // which leaves two legs. The mast above ends at 112 pixels, under the picture's
                // 122 above ground.
                canvas.Polygon({cx - 22, double(ground), cx - 3, ground - 98.0, cx + 3, ground - 98.0,
                                cx + 22, double(ground), cx + 12, double(ground), cx, ground - 30.0, cx - 12,
                                double(ground)},
                               Scale(far, 0.85));
                canvas.Line(cx, ground - 98.0, cx, ground - 112.0, 1.5, Scale(far, 0.85));
            }
        }
        if (source.m_Horizon == EHorizon::Domes)
        {
            for (const double cx : {180.0, 220.0, 700.0, 760.0, 800.0})
            {
                // The shaft's top, 40 pixels up. The dome is drawn after the shaft and overlaps
                // it; the pointed cap and the thin spire go on top of that and end 80 pixels above
                // the ground.
                const double base = ground - 40.0;
                Fill(&canvas, cx - 9, base, 18, 40, Scale(far, 0.9));
                canvas.Disc(cx, base - 6, 11, Scale(near, 1.3));
                canvas.Polygon({cx - 7, base - 12, cx, base - 30, cx + 7, base - 12}, Scale(near, 1.3));
                canvas.Line(cx, base - 30, cx, base - 40, 1.5, Rgba{230, 200, 90, 255});
            }
        }
        if (source.m_Horizon == EHorizon::Volcano)
        {
            // Six puffs of smoke above the crater at 64 pixels: the first is 72 up, and each
            // further one is 6 higher, 7 to the right and 1.5 larger in radius.
            for (int i = 0; i < 6; ++i)
                canvas.Disc(400 + i * 7.0 + 4096 % 3, ground - 72 - i * 6.0, 6 + i * 1.5,
                            Mix(Rgba{210, 210, 214, 150}, haze, 0.3));
        }
        // The front skyline goes last of the shapes so that it hides the feet of buildings, towers
        // and smoke alike.
        Silhouette(&canvas, front, ground, near);
    }
    Fill(&canvas, 0, ground, W, H - ground, Scale(near, 0.8));
    return canvas;
}

// --- The scoreboard's resting face ------------------------------------------

// Dots of the board's face: 85 x 42, 3 px a dot, lit where the text is.
Canvas DotFace(const std::string& text, const std::string& line2, const std::string& fontDir, bool right,
               std::string* error)
{
    // Twice as many columns as the board has dots. The words are drawn here at normal width and
    // squeezed to half when sampled, so longer ones fit.
    Canvas lit(85 * 2, 42, {0, 0, 0, 0});
    if (!FitText(&lit, Face(fontDir, "DejaVuSans-Bold.ttf"), text, 4, 3, 162, 18, {255, 255, 255, 255},
                 error) ||
        !FitText(&lit, Face(fontDir, "DejaVuSans-Bold.ttf"), line2, 10, 24, 150, 14, {255, 255, 255, 255},
                 error))
        return Canvas(1, 1);
    Canvas face(128, 128, {0, 0, 0, 255});
    for (int row = 0; row < 42; ++row)
    {
        // A dot covers two pixels and leaves the third dark. Column 42 takes pixels 126 and 127,
        // column 43 starts at 129, so the split at 128 falls in a gap and cuts no dot. Both calls
        // go through all the columns; those of the other half land outside 0..127.
        for (int column = 0; column < 85; ++column)
        {
            // The two pictures split the board's 255 pixel columns at 128.
            const int px = column * 3 - (right ? 128 : 0);
            // A dot lights if either of its two source pixels is covered, so thin upright strokes
            // survive the squeeze.
            const bool on = lit.Get(column * 2, row).a > 100 || lit.Get(column * 2 + 1, row).a > 100;
            const Rgba dot = on ? Rgba{255, 255, 0, 255} : Rgba{64, 0, 0, 255};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    face.Set(px + dx, row * 3 + dy, dot);
        }
    }
    return face;
}

} // namespace

// Draws into the box at (x, y), sized w by h in pixels, and scales the shapes with it. Names are
// compared exactly; one that is not listed gets the flag of the last branch, which is how
// PaintArena fills the spare places of its atlas.
void PaintFlag(Canvas* c, const std::string& country, double x, double y, double w, double h)
{
    const Rgba red = {206, 32, 40, 255};
    const Rgba white = {246, 246, 246, 255};
    const Rgba blue = {0, 56, 150, 255};
    const Rgba navy = {20, 36, 100, 255};
    const Rgba black = {24, 24, 24, 255};
    const Rgba yellow = {252, 210, 20, 255};
    const Rgba green = {0, 122, 70, 255};
    if (country == "FRANCE")
        Stripes(c, x, y, w, h, {blue, white, red}, true);
    else if (country == "BELGIUM")
        Stripes(c, x, y, w, h, {black, yellow, red}, true);
    else if (country == "ITALY")
        Stripes(c, x, y, w, h, {green, white, red}, true);
    else if (country == "GERMANY")
        Stripes(c, x, y, w, h, {black, red, {255, 204, 0, 255}}, false);
    else if (country == "RUSSIA")
        Stripes(c, x, y, w, h, {white, blue, red}, false);
    else if (country == "SPAIN")
    {
        // Yellow listed twice gives bands of a quarter, a half and a quarter of the height.
        Stripes(c, x, y, w, h, {red, yellow, yellow, red}, false);
    }
    else if (country == "EGYPT")
    {
        Stripes(c, x, y, w, h, {red, white, black}, false);
        c->Disc(x + w / 2, y + h / 2, h * 0.1, {192, 150, 40, 255});
    }
    else if (country == "SWEDEN")
    {
        Fill(c, x, y, w, h, {0, 106, 167, 255});
        Fill(c, x + w * 0.31, y, w * 0.125, h, {254, 204, 0, 255});
        Fill(c, x, y + h * 0.4, w, h * 0.2, {254, 204, 0, 255});
    }
    else if (country == "ENGLAND")
    {
        Fill(c, x, y, w, h, white);
        Fill(c, x + w * 0.44, y, w * 0.12, h, red);
        Fill(c, x, y + h * 0.41, w, h * 0.18, red);
    }
    else if (country == "CANADA")
    {
        Stripes(c, x, y, w, h, {red, white, white, red}, true);
        const double cx = x + w / 2;
        const double cy = y + h / 2;
        const double s = h * 0.32;
        // The leaf's outline runs clockwise from its top tip and mirrors about cx, so a point
        // changed on one side needs the same change on the other.
        c->Polygon({cx,
                    cy - s,
                    cx + s * 0.25,
                    cy - s * 0.45,
                    cx + s * 0.8,
                    cy - s * 0.6,
                    cx + s * 0.55,
                    cy - s * 0.05,
                    cx + s * 0.85,
                    cy + s * 0.15,
                    cx + s * 0.1,
                    cy + s * 0.55,
                    cx + s * 0.08,
                    cy + s,
                    cx - s * 0.08,
                    cy + s,
                    cx - s * 0.1,
                    cy + s * 0.55,
                    cx - s * 0.85,
                    cy + s * 0.15,
                    cx - s * 0.55,
                    cy - s * 0.05,
                    cx - s * 0.8,
                    cy - s * 0.6,
                    cx - s * 0.25,
                    cy - s * 0.45},
                   red);
    }
    else if (country == "USA")
    {
        // Thirteen stripes starting and ending in red. The blue field is 7/13 high, so its lower
        // edge falls on the border between two stripes.
        for (int i = 0; i < 13; ++i)
            Fill(c, x, y + h * i / 13.0, w, h / 13.0 + 0.5, i % 2 == 0 ? red : white);
        Fill(c, x, y, w * 0.4, h * 7 / 13.0, navy);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 5; ++k)
                c->Disc(x + w * 0.04 + k * w * 0.08, y + h * 0.06 + r * h * 0.12, std::max(0.6, h * 0.025),
                        white);
    }
    else if (country == "AUSIE")
    {
        Fill(c, x, y, w, h, navy);
        // The quarter with its crosses, and the stars.
        const double qw = w / 2;
        const double qh = h / 2;
        // Diagonals first, then the white upright cross, then the red one at half the white's
        // width, which leaves a white rim on both sides. Another order would cover the rims.
        c->Line(x, y, x + qw, y + qh, h * 0.08, white);
        c->Line(x + qw, y, x, y + qh, h * 0.08, white);
        Fill(c, x + qw * 0.42, y, qw * 0.16, qh, white);
        Fill(c, x, y + qh * 0.4, qw, qh * 0.2, white);
        Fill(c, x + qw * 0.46, y, qw * 0.08, qh, red);
        Fill(c, x, y + qh * 0.45, qw, qh * 0.1, red);
        Star(c, x + w * 0.25, y + h * 0.75, h * 0.13, white);
        Star(c, x + w * 0.75, y + h * 0.2, h * 0.06, white);
        Star(c, x + w * 0.65, y + h * 0.45, h * 0.06, white);
        Star(c, x + w * 0.85, y + h * 0.4, h * 0.06, white);
        Star(c, x + w * 0.75, y + h * 0.8, h * 0.06, white);
    }
    else if (country == "AFRICA")
    {
        Fill(c, x, y, w, h / 2, {222, 56, 49, 255});
        Fill(c, x, y + h / 2, w, h / 2, {0, 35, 149, 255});
        // The lying Y: white edges, then green, the black triangle edged in gold.
        const double t = h * 0.2;
        // Each layer is smaller than the one below and leaves a rim: white reaches 0.2 h from the
        // middle and green 0.12 h, so at 52 pixels high about 4 pixels of white show on each side.
        // Gold and black follow the same way.
        c->Polygon({x, y - 0.01, x + w * 0.33, y + h / 2 - t, x + w, y + h / 2 - t, x + w, y + h / 2 + t,
                    x + w * 0.33, y + h / 2 + t, x, y + h},
                   white);
        const double g = h * 0.12;
        c->Polygon({x, y + h * 0.06, x + w * 0.36, y + h / 2 - g, x + w, y + h / 2 - g, x + w, y + h / 2 + g,
                    x + w * 0.36, y + h / 2 + g, x, y + h * 0.94},
                   {0, 122, 77, 255});
        c->Polygon({x, y + h * 0.2, x + w * 0.3, y + h / 2, x, y + h * 0.8}, {255, 182, 18, 255});
        c->Polygon({x, y + h * 0.27, x + w * 0.24, y + h / 2, x, y + h * 0.73}, black);
    }
    else if (country == "BAHAMAS")
    {
        Stripes(c, x, y, w, h, {{0, 171, 201, 255}, {255, 199, 44, 255}, {0, 171, 201, 255}}, false);
        c->Polygon({x, y, x + w * 0.42, y + h / 2, x, y + h}, black);
    }
    else
    {
        // The tour's own: a white ball on green.
        Fill(c, x, y, w, h, {20, 110, 70, 255});
        c->Disc(x + w / 2, y + h / 2, h * 0.28, {230, 240, 90, 255});
        c->Line(x + w / 2 - h * 0.2, y + h * 0.3, x + w / 2 + h * 0.2, y + h * 0.7, h * 0.05, white);
    }
}

// Returns false with the reason at the first text that fails; the map then holds the pictures
// finished so far. emplace does not replace an existing name, so the map should come in empty.
bool PaintArena(const ArenaSource& source, const std::string& fontDir,
                std::map<std::string, Canvas>* pictures, std::string* error)
{
    auto& out = *pictures;
    // Takes the first and last letters of the name, which must not be empty. The small numbers
    // added to the seed below give each picture a pattern of its own.
    const uint32_t seed =
        static_cast<uint32_t>(source.m_Name[0]) * 7919u + static_cast<uint32_t>(source.m_Name.back());
    const std::string bold = Face(fontDir, "DejaVuSans-Bold.ttf");

    // The floor.
    out.emplace("court", Surface(source, source.m_Court, 256, 512, 2.0 * 5.5325, true, seed));
    out.emplace("runoff", Surface(source, source.m_Runoff, 128, 128, 4.0, false, seed + 1));
    out.emplace("surround", Concourse(source.m_Surround, seed + 2));
    // An even grey mask for the runoff, 222 of 255 or about 87 percent opaque, made only with the
    // reflect option.
    if (source.Has("reflect"))
        out.emplace("runoff_o", Canvas(128, 128, {222, 222, 222, 255}));
    {
        Canvas land(64, 64, ToRgba(source.m_Surround));
        // The land takes the near skyline's colour, so it matches the foot of the horizon. With no
        // skyline, or with palms, it keeps the colour of the surround.
        const Rgba colour = ToRgba(source.m_Horizon == EHorizon::None || source.m_Horizon == EHorizon::Palms
                                       ? source.m_Surround
                                       : source.m_HorizonColours[1]);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                land.Set(x, y, Scale(colour, 0.85 + 0.2 * Smooth(x, y, 16.0, seed + 3)));
        Grain(&land, 6, seed + 4);
        out.emplace("land", land);
    }

    // The lines: white across, their cores opaque, their fringes (7 cm each
    // side, see the lines' model) fading out.
    {
        const Rgba white =
            source.m_Surface == ESurface::Clay ? Rgba{246, 244, 236, 255} : Rgba{250, 250, 250, 255};
        for (const auto& [name, core] : {std::pair{"line10", 0.10}, std::pair{"line5", 0.05}})
        {
            constexpr int ACROSS = 32;
            // The fringes are added to the core on both sides: a 10 cm line gives 0.24 m over 32
            // texels, 7.5 mm each. The model's quads must be this much wider than the line for the
            // core to come out at its true width.
            const double total = core + 2.0 * 0.07;
            Canvas line(4, ACROSS, white);
            Canvas mask(4, ACROSS, {0, 0, 0, 255});
            for (int v = 0; v < ACROSS; ++v)
            {
                // Distance of the texel's middle outside the core, metres.
                const double at = (v + 0.5) / ACROSS * total;
                // Inside the core both differences are negative and the 0.0 wins, giving full
                // opacity. On the 10 cm line texel 4 lies at 0.034 m, 0.036 outside the core: t is
                // 0.48 and the squared fade gives 59 of 255.
                const double outside = std::max({0.0, 0.07 - at, at - 0.07 - core});
                const double t = std::clamp(1.0 - outside / 0.07, 0.0, 1.0);
                const uint8_t alpha = Clamp(255.0 * t * t);
                for (int u = 0; u < 4; ++u)
                    mask.Set(u, v, {alpha, alpha, alpha, 255});
            }
            out.emplace(name, line);
            out.emplace(std::string(name) + "_o", mask);
        }
    }

    // The name behind the far baseline (white on nothing).
    {
        Canvas name(512, 96);
        const std::string text = source.Practice() ? "PRACTICE" : source.m_Title;
        if (!FitText(&name, bold, text, 8, 10, 496, 76, {255, 255, 255, 255}, error))
            return false;
        Canvas faded = name;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 512; ++x)
            {
                // Sets all pixels to pure white and keeps only the alpha, lowered from 255 to 217
                // at most, so filtering at the letters' edges brings in no dark rim.
                Rgba c = faded.Get(x, y);
                c.a = Clamp(c.a * 0.85);
                faded.Set(x, y, {255, 255, 255, c.a});
            }
        out.emplace("courtname", faded);
        out.emplace("courtname_o", faded.AlphaAsGrey());
    }

    // Boards round the walls.
    for (size_t i = 0; i < source.m_Adverts.size(); ++i)
    {
        Canvas board(1, 1);
        if (!Advert(source, i, fontDir, &board, error))
            return false;
        out.emplace("ad" + std::to_string(i), board);
    }

    // Seats, rows and the crowd.
    const Rgb concrete = {150, 150, 146};
    out.emplace("seatsA", SeatBacks(source.m_Seats[0], concrete));
    out.emplace("seatsB", SeatBacks(source.m_Seats[1], concrete));
    out.emplace("treadA", Treads(source.m_Seats[0], concrete));
    out.emplace("treadB", Treads(source.m_Seats[1], concrete));
    // Without people or without any stand no crowd pictures exist, in step with the crowd models,
    // which are empty then.
    if (source.m_CrowdDensity > 0.0f && (source.m_Sides.m_Tiers > 0 || source.m_Ends.m_Tiers > 0))
    {
        // The 4 repeats CROWD_GROUPS of arena_geometry.h and has to change with it.
        for (int32_t group = 0; group < 4; ++group)
        {
            const std::string name = std::string("crowd") + static_cast<char>('A' + group);
            // Drawn up once a group and shared by all its frames, so the same people sit in the
            // same seats throughout the cheer.
            const std::vector<Person> people = Population(source, group);
            for (int frame = 0; frame < CROWD_FRAMES; ++frame)
            {
                const Canvas picture = CrowdFrame(people, frame);
                out.emplace(name + std::to_string(frame), picture);
                out.emplace(name + std::to_string(frame) + "_o", HardMask(picture));
                // The resting frame is stored twice, as crowdA and as crowdA0 for the first group,
                // so it can be found by the plain name as well as by its frame number.
                if (frame == 0)
                {
                    out.emplace(name, picture);
                    out.emplace(name + "_o", HardMask(picture));
                }
            }
        }
    }

    // The flags: this arena's country first, then the others of the tour.
    {
        Canvas atlas(256, 256, {0, 0, 0, 255});
        std::vector<std::string> countries = {source.m_Name};
        for (int32_t i = 0; i < APP_NUM_COURTS; ++i)
        {
            if (APP_COURT_NAMES[i] != source.m_Name)
                countries.push_back(APP_COURT_NAMES[i]);
        }
        // Makes the list exactly 20 long, cutting or filling as needed, for a grid of five columns
        // by four rows.
        countries.resize(20, "TOUR");
        // Fills the atlas column by column: flag 5 goes to column 1, row 1, at (50, 52). Flags to
        // the right and below come later and cover any pixel a stripe ran over its box.
        for (size_t n = 0; n < countries.size(); ++n)
            PaintFlag(&atlas, countries[n], static_cast<double>((n >> 2) * 50),
                      static_cast<double>((n % 4) * 52), 50, 52);
        out.emplace("flags", atlas);
    }

    // The scoreboard: its resting face and its name plate.
    {
        const std::string welcome = source.Practice() ? "PRACTICE" : "WELCOME";
        Canvas left = DotFace(welcome, source.m_Title, fontDir, false, error);
        Canvas right = DotFace(welcome, source.m_Title, fontDir, true, error);
        // A width of 1 is DotFace's sign of failure; a finished face is 128 wide.
        if (left.Width() == 1 || right.Width() == 1)
            return false;
        out.emplace("SC_LEFT", left);
        out.emplace("SC_RIGHT", right);
        Canvas plate(512, 64, {24, 26, 32, 255});
        Fill(&plate, 0, 58, 512, 6, ToRgba(source.m_Wall));
        if (!FitText(&plate, bold, source.m_Title, 16, 8, 480, 44, {240, 240, 240, 255}, error))
            return false;
        out.emplace("boardname", plate);
    }

    // The serve-speed board.
    {
        const Rgba amber = {255, 176, 32, 255};
        Canvas label(256, 128, {16, 16, 18, 255});
        if (!FitText(&label, bold, "SERVE", 12, 14, 232, 44, {230, 230, 230, 255}, error) ||
            !FitText(&label, bold, "SPEED", 12, 68, 232, 44, {230, 230, 230, 255}, error))
            return false;
        out.emplace("speedlbl", label);
        Canvas unit(64, 128, {16, 16, 18, 255});
        if (!FitText(&unit, bold, source.Has("speedmph") ? "MPH" : "KM/H", 2, 50, 60, 28, amber, error))
            return false;
        out.emplace("speedunit", unit);
        // Three digit places, each resting on a dim 0 at 35 percent of the amber, like a lamp that
        // is off.
        for (const char* face : {"SPEEDBA", "SPEEDBB", "SPEEDBC"})
        {
            Canvas digit(64, 128, {10, 10, 10, 255});
            if (!FitText(&digit, bold, "0", 6, 12, 52, 104, Scale(amber, 0.35), error))
                return false;
            out.emplace(face, digit);
        }
    }

    // The display boards' dark faces.
    {
        Canvas board(512, 128, {18, 20, 26, 255});
        for (int x = 0; x < 512; x += 16)
            Fill(&board, x, 0, 1, 128, {26, 28, 36, 255});
        for (int y = 0; y < 128; y += 16)
            Fill(&board, 0, y, 512, 1, {26, 28, 36, 255});
        Fill(&board, 0, 0, 512, 4, ToRgba(source.m_Wall));
        Fill(&board, 0, 124, 512, 4, ToRgba(source.m_Wall));
        out.emplace("dispboard", board);
    }

    // Roof, hall and lamps.
    {
        Canvas lamp(64, 32, {255, 255, 246, 255});
        for (int i = 0; i < 8; ++i)
            lamp.Disc(4 + i * 8, 16, 3.2, {255, 250, 226, 255});
        Fill(&lamp, 0, 0, 64, 2, {180, 180, 180, 255});
        Fill(&lamp, 0, 30, 64, 2, {180, 180, 180, 255});
        out.emplace("lamp", lamp);
        Canvas ceiling(128, 128, ToRgba(source.m_RoofColour));
        for (int i = 0; i < 128; i += 32)
        {
            ceiling.Line(i, 0, i, 128, 3, Scale(ToRgba(source.m_RoofColour), 0.7));
            ceiling.Line(0, i, 128, i, 3, Scale(ToRgba(source.m_RoofColour), 0.7));
            ceiling.Line(i, 0, i + 32, 32, 1.5, Scale(ToRgba(source.m_RoofColour), 0.8));
        }
        Grain(&ceiling, 4, seed + 5);
        out.emplace("ceiling", ceiling);
        // Ribs come first and the windows cover them in rows 8 to 27. The panes are bright under
        // indoor lighting and dark otherwise.
        Canvas hall(128, 128, Scale(ToRgba(source.m_RoofColour), 0.8));
        for (int y = 0; y < 128; y += 8)
            Fill(&hall, 0, y, 128, 1, Scale(ToRgba(source.m_RoofColour), 0.65));
        // A band of windows high on the wall.
        for (int x = 4; x < 128; x += 32)
            Fill(&hall, x, 8, 24, 20,
                 source.m_Lighting == ELighting::Indoor ? Rgba{140, 170, 200, 255} : Rgba{40, 50, 70, 255});
        out.emplace("hallwall", hall);
        Canvas fascia(256, 32, ToRgba(source.m_RoofColour));
        Fill(&fascia, 0, 22, 256, 4, ToRgba(source.m_Wall));
        if (!FitText(&fascia, bold, source.m_Title, 8, 3, 240, 16, {240, 240, 240, 255}, error))
            return false;
        out.emplace("fascia", fascia);
    }

    out.emplace("horizon", HorizonPicture(source));

    // The stands' outside (8 m across, 16 m up, standing on the ground):
    // panels of the walls' colour over a darker plinth, a band of vents,
    // the title above the entrances.
    {
        const Rgba wall = Mix(ToRgba(source.m_Wall), Rgba{150, 150, 150, 255}, 0.35);
        // 32 pixels a metre both ways, with row 512 on the ground: the plinth's 64 rows are 2 m.
        Canvas facade(256, 512, wall);
        for (int x = 0; x < 256; x += 32)
            Fill(&facade, x, 0, 3, 512, Scale(wall, 0.75));
        for (int y = 0; y < 512; y += 64)
            Fill(&facade, 0, y, 256, 2, Scale(wall, 0.82));
        Fill(&facade, 0, 448, 256, 64, Scale(wall, 0.6));
        for (int x = 6; x < 256; x += 32)
        {
            // An entrance at the foot of every other bay, vents above.
            if ((x / 32) % 2 == 0)
                Fill(&facade, x + 4, 464, 14, 48, Rgba{30, 30, 34, 255});
            for (int y = 352; y < 432; y += 12)
                Fill(&facade, x + 2, y, 20, 5, Scale(wall, 0.55));
        }
        if (!FitText(&facade, bold, source.m_Title, 8, 300, 240, 36, Scale(wall, 1.45), error))
            return false;
        Grain(&facade, 4, seed + 11);
        out.emplace("facade", facade);
        Canvas roofing(128, 128, ToRgba(source.m_RoofColour));
        // Seams every metre, soft enough not to shimmer far off.
        for (int x = 0; x < 128; x += 32)
        {
            Fill(&roofing, x, 0, 4, 128, Scale(ToRgba(source.m_RoofColour), 0.92));
            Fill(&roofing, x + 4, 0, 2, 128, Scale(ToRgba(source.m_RoofColour), 1.04));
        }
        Fill(&roofing, 0, 0, 128, 2, Scale(ToRgba(source.m_RoofColour), 0.8));
        out.emplace("roofing", roofing);
    }

    // The airship's flank.
    {
        Canvas blimp(256, 64, {232, 232, 228, 255});
        // no
        Fill(&blimp, 0, 0, 256, 8, ToRgba(source.m_Wall));
        Fill(&blimp, 0, 56, 256, 8, ToRgba(source.m_Wall));
        if (!FitText(&blimp, bold, source.m_Adverts.front(), 10, 12, 236, 40, ToRgba(source.m_Wall), error))
            return false;
        out.emplace("blimp", blimp);
    }

    // Dust, and the clay's worn floor.
    {
        Canvas dust(32, 32, {214, 190, 160, 0});
        const Rgba puff =
            source.m_Surface == ESurface::Clay ? Rgba{200, 120, 84, 255} : Rgba{214, 200, 176, 255};
        // Centres lie from 10 to 21 and radii from 6 to 9, so the puffs stay within 1 to 30 and
        // the picture's border remains clear.
        for (int i = 0; i < 6; ++i)
            dust.Disc(10 + (Noise(i, 0, seed) % 12), 10 + (Noise(i, 1, seed) % 12), 6 + Noise(i, 2, seed) % 4,
                      Rgba{puff.r, puff.g, puff.b, 140});
        out.emplace("dust", dust);
        out.emplace("dust_o", dust.AlphaAsGrey());
        Canvas floor(256, 512, Scale(ToRgba(source.m_Court), 0.8));
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // Scuffed where the players run: behind the baselines and
                // along them.
                const double mz = y / 512.0 * 29.96 - 3.0;
                const double near = std::min(std::fabs(mz), std::fabs(mz - 23.96));
                const double amount =
                    std::clamp(1.0 - near / 3.5, 0.0, 1.0) * (0.4 + 0.8 * Smooth(x, y, 10.0, seed + 8));
                Rgba c = floor.Get(x, y);
                // Scuffing is stored as alpha, strongest at a baseline and gone 3.5 m away, so
                // midcourt stays clear. The largest amount is 1.2, giving 240, which stays below
                // the limit of 255.
                c.a = Clamp(amount * 200.0);
                floor.Set(x, y, c);
            }
        Grain(&floor, 10, seed + 9);
        out.emplace("floor2", floor);
        out.emplace("floor2_o", floor.AlphaAsGrey());
    }
    return true;
}

} // namespace arena
