/*
 * Paints the square texture of one body part from a Look. PaintPart picks the size and the
 * painter; a painter first sets all pixels with Paint, then lays details over them with Fill, so
 * the order of calls is the order of layers and later ones cover earlier ones. Shapes are
 * functions from picture coordinates to coverage, which lets the same code serve both texture
 * levels. Noise comes from fixed seeds and nothing is kept between calls, so equal inputs give
 * equal pictures. The face is laid out by angle and height through FaceLayout and HairlineY.
 */
#include "tools/figure/texture_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/figure/body_builder.h"

namespace figure
{
namespace
{

using datamake::Canvas;
using datamake::Rgba;

// Coverage of a shape at a point of the picture (u right, v down, 0..1).
using Shape = std::function<double(double u, double v)>;

Rgba Mix(Rgba a, Rgba b, double t)
{
    // A t outside 0..1 gives one of the end colours, and the result is opaque whatever the two
    // alphas were. A channel going from 200 to 100 at t 0.25 becomes 175.
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

Rgba Scale(Rgba c, double s)
{
    // Clamped before it is narrowed to a byte: 240 scaled by 1.1 is 264 and must become 255, where
    // a bare cast would wrap it to 8.
    auto m = [s](uint8_t x) { return static_cast<uint8_t>(std::clamp(std::lround(x * s), 0L, 255L)); };
    return {m(c.r), m(c.g), m(c.b), 255};
}

double Smooth(double edge0, double edge1, double x)
{
    // The edges may run downwards but must differ. Smooth(1.64, 1.6, y) rises as y falls: at y
    // 1.62, t is -0.02 / -0.04 = 0.5.
    double t = (x - edge0) / (edge1 - edge0);
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A repeatable value noise in 0..1.
double Hash(int x, int y, int seed)
{
    // Unsigned on purpose of the wrap: the products overflow, which is well defined for uint32_t,
    // and negative grid coordinates convert without trouble.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Blends the hashes of the four grid corners round the point with smoothed weights, so
// neighbouring cells join without creases. The caller sets the grain by scaling: u * 48 puts 48
// cells across the picture.
double Noise(double x, double y, int seed)
{
    // floor, not a plain cast, keeps fx and fy in 0..1 for negative coordinates too.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Blends colour over the box (u0, v0)-(u1, v1) where the shape covers it,
// sampled 3 x 3 per pixel.
void Fill(Canvas& canvas, Rgba colour, const Shape& shape, double u0 = 0.0, double v0 = 0.0, double u1 = 1.0,
          double v1 = 1.0)
{
    const int w = canvas.Width(), h = canvas.Height();
    // The box only limits which pixels are tried; the shape decides what is painted. It must hold
    // the whole shape, or the rest is cut off. One more pixel is tried on each side: on 64 pixels,
    // u0 0.48 is 30.72, floored to 30, and the loop starts at 29. Shapes are called only before
    // Fill returns, so they may hold references to the caller's locals.
    const int x0 = std::max(0, static_cast<int>(std::floor(u0 * w)) - 1);
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(u1 * w)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(v0 * h)) - 1);
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(v1 * h)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // The mean of nine samples softens the edges of yes-or-no shapes: a pixel with three
            // samples inside gets a weight of 1/3. Shapes that return fractions, such as the
            // blush, pass through the same mean.
            double sum = 0.0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    sum +=
                        std::clamp(shape((x + (sx + 0.5) / 3.0) / w, (y + (sy + 0.5) / 3.0) / h), 0.0, 1.0);
            if (sum > 0.0)
                canvas.Blend(x, y, colour, sum / 9.0);
        }
}

// Sets every pixel from a function of its centre.
void Paint(Canvas& canvas, const std::function<Rgba(double u, double v)>& colour)
{
    // One sample per pixel, at its centre, so a colour change inside the function gives a hard
    // step, unlike the edges Fill draws.
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas.Set(x, y, colour((x + 0.5) / w, (y + 0.5) / h));
}

Shape Box(double u0, double v0, double u1, double v1)
{
    // The first corner must have the smaller u and v, or nothing is covered. As v grows downwards,
    // a box given by face heights takes the higher one first.
    return [=](double u, double v) { return (u >= u0 && u < u1 && v >= v0 && v < v1) ? 1.0 : 0.0; };
}

// Blends colour over an ellipse (centre and radii in picture units).
void FillEllipse(Canvas& canvas, Rgba colour, double cu, double cv, double ru, double rv);

Shape Ellipse(double cu, double cv, double ru, double rv)
{
    return [=](double u, double v)
    {
        // Both radii must be nonzero. They are set apart because a picture's u and v may stand for
        // different lengths on the body.
        const double du = (u - cu) / ru, dv = (v - cv) / rv;
        return du * du + dv * dv <= 1.0 ? 1.0 : 0.0;
    };
}

void FillEllipse(Canvas& canvas, Rgba colour, double cu, double cv, double ru, double rv)
{
    Fill(canvas, colour, Ellipse(cu, cv, ru, rv), cu - ru, cv - rv, cu + ru, cv + rv);
}

double SegmentDistance(double u, double v, double u0, double v0, double u1, double v1)
{
    const double du = u1 - u0, dv = v1 - v0;
    const double l2 = du * du + dv * dv;
    // The nearest point is held between the two ends, which gives a Band round ends. A segment of
    // no length counts as a point instead of dividing by zero.
    const double t = l2 > 0 ? std::clamp(((u - u0) * du + (v - v0) * dv) / l2, 0.0, 1.0) : 0.0;
    const double eu = u - (u0 + t * du), ev = v - (v0 + t * dv);
    return std::sqrt(eu * eu + ev * ev);
}

Shape Band(double u0, double v0, double u1, double v1, double halfWidth)
{
    return [=](double u, double v) { return SegmentDistance(u, v, u0, v0, u1, v1) <= halfWidth ? 1.0 : 0.0; };
}

// Cloth with a faint weave.
Rgba Cloth(Rgba base, double u, double v, int seed)
{
    // The noise becomes -0.03..0.03, so the cloth varies by at most 3 percent in brightness. The
    // painters pass different seeds so that the parts don't repeat one weave.
    const double n = Noise(u * 48.0, v * 48.0, seed) * 0.06 - 0.03;
    return Scale(base, 1.0 + n);
}

bool Dark(Rgba c)
{
    // The weights add up to 1000, so the limit is a brightness of 110 out of 255: a grey of 109 is
    // dark, one of 110 is not.
    return c.r * 299 + c.g * 587 + c.b * 114 < 110000;
}

// ---- Kit ----------------------------------------------------------------------

// The shirt's pattern in the trim colour; front tells the two halves apart.
void ShirtPattern(Canvas& c, const Look& look, bool front)
{
    const Rgba trim = look.m_Trim;
    switch (look.m_Pattern)
    {
    case Pattern::kPlain:
        break;
    case Pattern::kStripes:
        // Stripes 0.06 wide, 0.2 apart. The shift of 0.03 centres them on u 0, 0.2, 0.4 and so on,
        // which leaves half a stripe at each side edge, where u is below 0.03 or above 0.97.
        Fill(c, trim, [](double u, double) { return std::fmod(u + 0.03, 0.2) < 0.06 ? 1.0 : 0.0; });
        break;
    case Pattern::kHoops:
        Fill(c, trim,
             [](double, double v) { return (v > 0.34 && v < 0.46) || (v > 0.62 && v < 0.74) ? 1.0 : 0.0; });
        break;
    case Pattern::kPanel:
        Fill(c, trim, [](double u, double) { return u < 0.16 || u > 0.84 ? 1.0 : 0.0; });
        break;
    case Pattern::kSash:
        // The back starts at the mirrored place (0.78 for 0.22) and slants the other way, with a
        // narrower strip. The ends lie outside the picture so the sash reaches its top and bottom.
        if (front)
            Fill(c, trim, Band(0.22, -0.05, 0.95, 1.05, 0.07));
        else
            Fill(c, trim, Band(0.78, -0.05, 0.05, 1.05, 0.05));
        break;
    case Pattern::kYoke:
        // The lower edge is curved: about v 0.20 at the sides, 0.25 in the middle.
        Fill(c, trim,
             [](double u, double v) { return v < 0.2 + 0.05 * std::cos((u - 0.5) * 3.0) ? 1.0 : 0.0; });
        break;
    case Pattern::kChevron:
        Fill(c, trim,
             [](double u, double v)
             {
                 // The smaller of the two distances joins both arms into one V with its point at
                 // (0.5, 0.52).
                 return std::min(SegmentDistance(u, v, 0.0, 0.18, 0.5, 0.52),
                                 SegmentDistance(u, v, 1.0, 0.18, 0.5, 0.52)) < 0.06
                            ? 1.0
                            : 0.0;
             });
        break;
    }
}

Canvas Shirt(const Look& look, bool front, int size)
{
    Canvas c(size, size);
    Paint(c, [&](double u, double v) { return Cloth(look.m_Shirt, u, v, front ? 11 : 12); });
    // The pattern goes on before collar, seams and mark, so those stay visible on top of it.
    ShirtPattern(c, look, front);
    const Rgba trim = look.m_Trim;
    const bool jacket = look.m_Outfit == Outfit::kTrousers;
    // The collar round the neck, a placket in front; a jacket's lapels over
    // a white shirt and tie.
    if (jacket && front)
    {
        // The white V is 0.2 to each side of the middle at the top and closes at v 0.55; halfway,
        // at v 0.275, it is 0.1. Further down the bound is negative and nothing is covered.
        Fill(c, {240, 240, 240, 255},
             [](double u, double v) { return std::fabs(u - 0.5) < 0.2 * (1.0 - v / 0.55) ? 1.0 : 0.0; });
        Fill(c, trim,
             [](double u, double v) { return v < 0.5 && std::fabs(u - 0.5) < 0.03 + 0.02 * v ? 1.0 : 0.0; });
        Fill(c, Scale(look.m_Shirt, 0.8),
             [](double u, double v) {
                 // The lapels follow the V's edge, so the 0.2 and 0.55 here must match the white
                 // shirt's above. The test on v stops a small blot that the distance alone would
                 // leave under the V's tip.
                 return std::fabs(std::fabs(u - 0.5) - 0.2 * (1.0 - v / 0.55)) < 0.015 && v < 0.55 ? 1.0
                                                                                                   : 0.0;
             });
        for (int i = 0; i < 2; ++i)
            FillEllipse(c, {200, 190, 120, 255}, 0.5 + 0.04, 0.62 + 0.12 * i, 0.012, 0.012);
    }
    else
    {
        Fill(
            c, trim, [](double u, double v) { return v < 0.055 && std::fabs(u - 0.5) < 0.42 ? 1.0 : 0.0; },
            0.0, 0.0, 1.0, 0.06);
        if (front)
        {
            Fill(c, Scale(look.m_Shirt, 0.82), Box(0.485, 0.05, 0.515, 0.2), 0.48, 0.05, 0.52, 0.2);
            for (int i = 0; i < 2; ++i)
                FillEllipse(c, Scale(look.m_Shirt, 0.7), 0.5, 0.09 + 0.06 * i, 0.008, 0.008);
        }
    }
    // Side seams and the hem.
    Fill(c, Scale(look.m_Shirt, 0.85), Box(0.0, 0.0, 0.012, 1.0), 0.0, 0.0, 0.02, 1.0);
    Fill(c, Scale(look.m_Shirt, 0.85), Box(0.988, 0.0, 1.0, 1.0), 0.98, 0.0, 1.0, 1.0);
    Fill(c, Scale(look.m_Shirt, 0.9), Box(0.0, 0.965, 1.0, 1.0), 0.0, 0.96, 1.0, 1.0);
    // A maker's mark on the left of the chest.
    if (front && look.m_Logo && !jacket)
    {
        const Rgba mark = Dark(look.m_Shirt) ? Rgba{235, 235, 235, 255} : Scale(trim, 0.9);
        Fill(
            c, mark,
            [](double u, double v)
            {
                const double du = u - 0.7, dv = v - 0.3;
                // A ring between radii 0.03 and 0.05, stretched a little in v by the factor 0.8
                // and left open at the top, where dv is -0.02 or less.
                const double r = std::sqrt(du * du + dv * dv * 0.8);
                return r < 0.05 && r > 0.03 && dv > -0.02 ? 1.0 : 0.0;
            },
            0.64, 0.24, 0.76, 0.36);
        FillEllipse(c, mark, 0.7, 0.3, 0.014, 0.014);
    }
    return c;
}

Canvas Shorts(const Look& look, bool front, int size)
{
    Canvas c(size, size);
    // This test differs from the one in Shirt and Arm, which ask for kTrousers: an outfit that is
    // neither kPlayer nor kTrousers would get long legs here, but short sleeves and no jacket.
    const bool trousers = look.m_Outfit != Outfit::kPlayer;
    Paint(c, [&](double u, double v) { return Cloth(look.m_Shorts, u, v, front ? 13 : 14); });
    const Rgba trim = look.m_ShortsTrim;
    Fill(c, Scale(look.m_Shorts, 0.82), Box(0.0, 0.0, 1.0, 0.05));
    if (front)
    {
        Fill(c, Scale(look.m_Shorts, 0.8), Box(0.492, 0.05, 0.508, 0.32));
        // The belt lies inside the waistband, which ends at v 0.05, so it has to come after it.
        if (trousers)
            Fill(c, {40, 35, 30, 255}, Box(0.0, 0.01, 1.0, 0.04));
    }
    else
    {
        // Pockets.
        Fill(c, Scale(look.m_Shorts, 0.85), Box(0.18, 0.12, 0.36, 0.14));
        Fill(c, Scale(look.m_Shorts, 0.85), Box(0.64, 0.12, 0.82, 0.14));
    }
    if (!trousers)
    {
        // Side stripes down both legs and a band round the hems.
        Fill(c, trim, [](double u, double) { return u < 0.035 || u > 0.965 ? 1.0 : 0.0; });
        Fill(c, trim, [](double u, double v) { return v > 0.55 && std::fabs(u - 0.5) < 0.02 ? 1.0 : 0.0; });
        Fill(c, trim, Box(0.0, 0.93, 1.0, 0.965));
    }
    return c;
}

Canvas Arm(const Look& look, int size)
{
    Canvas c(size, size);
    const bool longSleeve = look.m_Outfit == Outfit::kTrousers;
    // The v at which cloth gives way to skin. Paint leaves a hard step there; the white cuff (0.9
    // to 0.96) lies across it on a long sleeve, and the trim (0.235 to 0.27) ends at it on a short
    // one.
    const double sleeve = longSleeve ? 0.93 : 0.27;
    Paint(c,
          [&](double u, double v)
          {
              if (v < sleeve)
                  return Cloth(look.m_Shirt, u, v, 15);
              // Skin, a little lighter on the inside of the arm.
              return Scale(look.m_Skin, 1.0 + 0.04 * std::cos((u - 0.5) * 2.0 * 3.14159));
          });
    if (longSleeve)
        Fill(c, {240, 240, 240, 255}, Box(0.0, 0.9, 1.0, 0.96));
    else
    {
        Fill(c, look.m_Trim, Box(0.0, sleeve - 0.035, 1.0, sleeve));
        // Carries the yoke or side panel of the shirt on over the top of the sleeve.
        if (look.m_Pattern == Pattern::kYoke || look.m_Pattern == Pattern::kPanel)
            Fill(c, look.m_Trim, Box(0.0, 0.0, 1.0, 0.12));
        // An alpha of 0 means no wristband; Hair reads m_Band the same way.
        if (look.m_Band.a != 0)
            Fill(c, look.m_Band, Box(0.0, 0.86, 1.0, 0.95));
    }
    return c;
}

Canvas Leg(const Look& look, int size)
{
    Canvas c(size, size);
    // Long trousers cover the whole leg, so neither skin nor socks are painted for them.
    if (look.m_Outfit != Outfit::kPlayer)
    {
        Paint(c, [&](double u, double v) { return Cloth(look.m_Shorts, u, v, 16); });
        // Creases down the front and back.
        Fill(c, Scale(look.m_Shorts, 0.88),
             [](double u, double)
             { return std::fabs(u - 0.25) < 0.008 || std::fabs(u - 0.75) < 0.008 ? 1.0 : 0.0; });
        return c;
    }
    Paint(c,
          [&](double u, double v)
          {
              if (v > 0.83)
                  return Cloth(look.m_Socks, u, v, 17);
              // The factor goes round in one full wave, 1.035 at u 0.25 and 0.965 at u 0.75, so it
              // is equal at u 0 and 1 and the skin shows no seam there.
              return Scale(look.m_Skin, 1.0 + 0.035 * std::cos((u - 0.25) * 2.0 * 3.14159));
          });
    // Both rings lie within the sock. This one is 0.013 tall, less than a pixel even at size 64
    // (0.83), so it shows as a blended tint, not a solid line.
    Fill(c, look.m_ShoeTrim, Box(0.0, 0.855, 1.0, 0.868));
    Fill(c, look.m_ShoeTrim, Box(0.0, 0.878, 1.0, 0.89));
    return c;
}

Canvas Hand(const Look& look, int size)
{
    Canvas c(size, size);
    // u 0.5 is the palm, 0 and 1 the back of the hand.
    Paint(c, [&](double u, double)
          { return Scale(look.m_Skin, 1.0 + 0.025 * (1.0 + std::cos((u - 0.5) * 6.283))); });
    // Knuckles and nails on the back.
    Fill(c, Scale(look.m_Skin, 0.9),
         [](double u, double v)
         { return std::fabs(v - 0.55) < 0.012 && (u < 0.15 || u > 0.85) ? 1.0 : 0.0; });
    // The back of the hand lies across the picture's side edges, so a detail on it needs both ends
    // of u, here and for the knuckles.
    Fill(c, Mix(look.m_Skin, {250, 225, 225, 255}, 0.45),
         [](double u, double v) { return v > 0.92 && (u < 0.1 || u > 0.9) ? 1.0 : 0.0; });
    return c;
}

Canvas Shoe(const Look& look, int size)
{
    Canvas c(size, size);
    Paint(c, [&](double u, double v) { return Cloth(look.m_Shoes, u, v, 18); });
    // The sole round the bottom (u 0.75), the toe cap and the heel.
    Fill(c, {200, 196, 186, 255}, [](double u, double) { return std::fabs(u - 0.75) < 0.14 ? 1.0 : 0.0; });
    // Laid over the middle of the lighter sole, this leaves a light rim 0.07 wide on either side.
    Fill(c, {120, 116, 110, 255}, [](double u, double) { return std::fabs(u - 0.75) < 0.07 ? 1.0 : 0.0; });
    Fill(c, Scale(look.m_Shoes, 0.9),
         [](double u, double v) { return v > 0.88 && std::fabs(u - 0.75) > 0.14 ? 1.0 : 0.0; });
    // Unlike the toe cap, this trim doesn't spare the sole: it comes later and covers all of v
    // below 0.1.
    Fill(c, look.m_ShoeTrim, Box(0.0, 0.0, 1.0, 0.1));
    // A swoop down each side.
    for (double side : {0.0, 0.5})
        Fill(c, look.m_ShoeTrim,
             [side](double u, double v)
             {
                 // The swoop at side 0 lies across the seam of u. Wrapping makes u 0.98 count as
                 // -0.02, so both halves form one shape; for side 0.5 du never exceeds 0.5.
                 double du = u - side;
                 if (du > 0.5)
                     du -= 1.0;
                 const double curve = 0.03 * std::sin((v - 0.3) * 7.0);
                 // The half width shrinks from 0.035 at v 0.25 to about 0.008 at v 0.72, round a
                 // centre line bent by the sine.
                 return v > 0.25 && v < 0.72 && std::fabs(du - curve) < 0.035 * (1.0 - (v - 0.25) / 0.6)
                            ? 1.0
                            : 0.0;
             });
    // Laces on top (u 0.25).
    for (int i = 0; i < 5; ++i)
    {
        const double v = 0.46 + 0.075 * i;
        Fill(c, {235, 235, 235, 255}, Band(0.2, v, 0.3, v + 0.02, 0.012));
    }
    return c;
}

// ---- Head ---------------------------------------------------------------------

// The face's point (angle in degrees, height) in texture space.
double FU(double angle)
{
    // Face also goes the other way, from u and v to angle and height, with formulas of its own;
    // those must stay the inverse of FU and FV, or features drawn by the two ways drift apart.
    return FaceLayout::U(angle);
}
double FV(double y)
{
    return FaceLayout::V(y);
}

Canvas Face(const Look& look, int size)
{
    // The order of layers matters: the beard comes before the lips so that they stay clear of it,
    // and each eye is built from the white outwards to the lash line.
    Canvas c(size, size);
    const Rgba skin = look.m_Skin;
    const Rgba hairColour = look.m_HairColour;
    const bool female = look.m_Build == Build::kFemale;
    // Skin, a shade darker under the jaw and down the neck; the scalp under
    // the hair in the hair's colour.
    Paint(c,
          [&](double u, double v)
          {
              // The picture wraps once round the head: u 0.5 is straight ahead (0 degrees) and the
              // side edges are -180 and 180, the back. Height falls as v grows.
              const double angle = (u - 0.5) * 360.0;
              const double y = FaceLayout::kTopY - v * (FaceLayout::kTopY - FaceLayout::kBottomY);
              // The scalp colour starts 0.004 above the hairline. The sideburns use the same
              // offset for their top, so the two meet.
              if (y > HairlineY(look.m_Hair, angle) + 0.004)
                  return Scale(hairColour, 0.9);
              double shade = 1.0;
              // The shade deepens from none at height 1.64 to 0.9 at 1.6, then recovers to 0.96 by
              // 1.52, so the darkest place is right under the jaw.
              if (y < 1.64)
                  shade -= 0.1 * Smooth(1.64, 1.6, y) * (1.0 - 0.6 * Smooth(1.6, 1.52, y));
              return Scale(skin, shade);
          });
    // Cheeks and lips.
    const Rgba blush = Mix(skin, {230, 120, 120, 255}, female ? 0.18 : 0.1);
    for (int side = -1; side <= 1; side += 2)
        Fill(
            c, blush,
            [=](double u, double v)
            {
                // A soft spot, half covering at its centre. It has no edge of its own, but at the
                // box's border, 0.1 away, it has faded to under 0.0001, so the cut can't be seen.
                const double du = (u - FU(side * 34.0)) / 0.045, dv = (v - FV(1.708)) / 0.045;
                return 0.5 * std::exp(-(du * du + dv * dv) * 2.0);
            },
            FU(side * 34.0) - 0.1, FV(1.708) - 0.1, FU(side * 34.0) + 0.1, FV(1.708) + 0.1);
    // Stubble or a beard over the jaw and the upper lip.
    if (look.m_Beard > 0)
    {
        // 1 is stubble; any higher value gives the full beard.
        const double strength = look.m_Beard == 1 ? 0.22 : 0.8;
        Fill(
            c, Scale(hairColour, 0.85),
            [=](double u, double v)
            {
                const double angle = (u - 0.5) * 360.0;
                const double y = FaceLayout::kTopY - v * (FaceLayout::kTopY - FaceLayout::kBottomY);
                const double a = std::fabs(angle);
                if (a > 85.0 || y < 1.6)
                    return 0.0;
                // The beard's upper limit climbs toward the ears: 1.658 up to 20 degrees from the
                // front, 1.683 at 47.5 and 1.708 from 75 on.
                const double jaw = y < 1.658 + 0.05 * Smooth(20.0, 75.0, a) ? 1.0 : 0.0;
                const double lip = (y > 1.668 && y < 1.68 && a < 18.0) ? 1.0 : 0.0;
                // Reaches 0 at height 1.6 and at 85 degrees, the limits of the early return above,
                // so the beard has no hard border there.
                const double fade = Smooth(1.6, 1.625, y) * Smooth(85.0, 70.0, a);
                return strength * std::max(jaw, lip) * fade;
            },
            FU(-90.0), FV(1.72), FU(90.0), FV(1.6));
    }
    // Ears: a darker rim and hollow.
    for (int side = -1; side <= 1; side += 2)
    {
        FillEllipse(c, Scale(skin, 0.88), FU(side * 90.0), FV(FaceLayout::kEarY), 0.02, 0.06);
        FillEllipse(c, Scale(skin, 0.78), FU(side * 90.0), FV(FaceLayout::kEarY - 0.002), 0.008, 0.03);
        // Sideburns: short, soft strips down from the hairline in front of
        // the ears, thinning toward the bottom.
        if (!female && look.m_Hair != HairStyle::kLong)
            Fill(
                c, Scale(hairColour, 0.9),
                [=, &look](double u, double v)
                {
                    const double angle = (u - 0.5) * 360.0;
                    const double y = FaceLayout::kTopY - v * (FaceLayout::kTopY - FaceLayout::kBottomY);
                    // Mirrors the angle so that one formula serves both sides. The box below needs
                    // min and max because the two angles swap order with side, and Fill wants the
                    // smaller u first.
                    const double a = angle * side;
                    const double top = HairlineY(look.m_Hair, angle) + 0.004;
                    if (y > top || y < 1.722)
                        return 0.0;
                    // From hairline to lower end, the half width goes from 4 to 2 degrees and the
                    // coverage from 0.75 to 0.45. Where the hairline is lower than 1.722 the test
                    // above lets no height through, so the divisor isn't negative.
                    const double t = (top - y) / (top - 1.722); // 0 at the hairline
                    const double half = 4.0 * (1.0 - 0.5 * t);
                    return std::fabs(a - 80.0) < half ? 0.75 * (1.0 - 0.4 * t) : 0.0;
                },
                std::min(FU(side * 74.0), FU(side * 86.0)), FV(1.8),
                std::max(FU(side * 74.0), FU(side * 86.0)), FV(1.72));
    }
    // Brows.
    const Rgba brow = Scale(hairColour, 0.75);
    for (int side = -1; side <= 1; side += 2)
        Fill(
            c, brow,
            [=](double u, double v)
            {
                const double a = (u - 0.5) * 360.0 * side;
                if (a < 7.0 || a > 32.0)
                    return 0.0;
                // 0 at the brow's inner end (7 degrees), 1 at the outer (32). The sine arches the
                // middle, the last term lowers the outer end, and the brow thins by 40 percent on
                // the way.
                const double t = (a - 7.0) / 25.0;
                const double y = FaceLayout::kBrowY + 0.004 * std::sin(t * 3.14159) - 0.002 * t;
                const double thick = (female ? 0.0032 : 0.0042) * (1.0 - 0.4 * t);
                const double vy = FV(y);
                // Turns a height difference into v. It is measured from the middle line to one
                // edge, so the brow is twice thick from top to bottom.
                const double half = thick / (FaceLayout::kTopY - FaceLayout::kBottomY);
                return std::fabs(v - vy) < half ? 1.0 : 0.0;
            },
            std::min(FU(side * 5.0), FU(side * 34.0)), FV(1.785), std::max(FU(side * 5.0), FU(side * 34.0)),
            FV(1.76));
    // Eyes between the lid rows: white, iris, pupil, the lash line on top.
    const double eyeTop = FV(FaceLayout::kEyeY + FaceLayout::kEyeHalfHeight);
    const double eyeBottom = FV(FaceLayout::kEyeY - FaceLayout::kEyeHalfHeight);
    const double eyeMid = 0.5 * (eyeTop + eyeBottom);
    // Positive, because v grows downwards and eyeTop is the smaller of the two.
    const double halfV = 0.5 * (eyeBottom - eyeTop);
    const double halfU = FaceLayout::kEyeHalfAngle / 360.0;
    for (int side = -1; side <= 1; side += 2)
    {
        const double cu = FU(side * FaceLayout::kEyeAngle);
        auto almond = [=](double u, double v)
        {
            // du runs from -1 to 1 between the corners, and both lids are parabolas that meet
            // there. At du 0.5 the upper lid is 0.75 halfV above the middle and the lower 0.64
            // below. Iris and pupil are cut by this same shape so they don't spill over the lids.
            const double du = (u - cu) / halfU;
            if (std::fabs(du) >= 1.0)
                return 0.0;
            const double top = eyeMid - halfV * (1.0 - du * du);
            const double bottom = eyeMid + halfV * 0.85 * (1.0 - du * du);
            return v >= top && v <= bottom ? 1.0 : 0.0;
        };
        // Wider than the eye because the lash line runs on to 1.08 halfU, and with spare height
        // for the lashes above and the shadow below.
        const double u0 = cu - halfU * 1.2, u1 = cu + halfU * 1.2;
        const double v0 = eyeTop - halfV, v1 = eyeBottom + halfV;
        Fill(c, {236, 234, 228, 255}, almond, u0, v0, u1, v1);
        Fill(
            c, look.m_Eyes,
            [=](double u, double v)
            {
                // The iris reaches 0.95 halfV down but the lower lid only 0.85, so the lid hides
                // its foot.
                const double du = (u - cu) / (halfU * 0.42), dv = (v - eyeMid) / (halfV * 0.95);
                return du * du + dv * dv <= 1.0 ? almond(u, v) : 0.0;
            },
            u0, v0, u1, v1);
        Fill(
            c, {20, 18, 18, 255},
            [=](double u, double v)
            {
                const double du = (u - cu) / (halfU * 0.18), dv = (v - eyeMid) / (halfV * 0.45);
                return du * du + dv * dv <= 1.0 ? almond(u, v) : 0.0;
            },
            u0, v0, u1, v1);
        const double lash = female ? 0.3 : 0.2;
        Fill(
            c, {35, 28, 25, 255},
            [=](double u, double v)
            {
                const double du = (u - cu) / halfU;
                if (std::fabs(du) >= 1.08)
                    return 0.0;
                // Follows the upper lid. The min holds the line level past the corners, where the
                // parabola would go on downwards.
                const double top = eyeMid - halfV * (1.0 - std::min(1.0, du * du));
                return v >= top - halfV * lash && v <= top + halfV * 0.35 ? 1.0 : 0.0;
            },
            u0, v0, u1, v1);
        Fill(
            c, Scale(skin, 0.84),
            [=](double u, double v)
            {
                const double du = (u - cu) / halfU;
                if (std::fabs(du) >= 1.0)
                    return 0.0;
                // The same curve as the lower lid in almond; change both together, or a gap or
                // overlap appears under the eye.
                const double bottom = eyeMid + halfV * 0.85 * (1.0 - du * du);
                return v >= bottom && v <= bottom + halfV * 0.3 ? 1.0 : 0.0;
            },
            u0, v0, u1, v1);
    }
    // The nose: shade down its side and the nostrils.
    Fill(c, Scale(skin, 0.92), Band(FU(-4.5), FV(1.742), FU(-6.0), FV(1.708), 0.004), FU(-8.0), FV(1.745),
         FU(-3.0), FV(1.705));
    for (int side = -1; side <= 1; side += 2)
        FillEllipse(c, Scale(skin, 0.62), FU(side * 4.0), FV(1.7035), 0.006, 0.005);
    Fill(c, Scale(skin, 0.9), Box(FU(-7.0), FV(1.701), FU(7.0), FV(1.697)), FU(-7.0), FV(1.701), FU(7.0),
         FV(1.697));
    // Lips: the upper with its bow, the lower fuller; the line between.
    const Rgba lips =
        Mix(skin, female ? Rgba{190, 70, 80, 255} : Rgba{170, 95, 90, 255}, female ? 0.55 : 0.38);
    const double mu = FaceLayout::kMouthHalfAngle / 360.0;
    Fill(
        c, lips,
        [=](double u, double v)
        {
            const double du = (u - 0.5) / mu;
            if (std::fabs(du) >= 1.0)
                return 0.0;
            // Makes the bow: 0 in the middle, highest a third of the way to each corner, 0 again
            // at two thirds. There the upper edge stands at about 1.675, against 1.6715 in the
            // middle.
            const double bow = 0.004 * std::fabs(std::sin(du * 3.14159 * 1.5));
            const double top = FV(1.6715 + bow - 0.003 * du * du);
            const double bottom = FV(1.6565 + 0.004 * du * du);
            return v >= top && v <= bottom ? 1.0 : 0.0;
        },
        0.5 - mu, FV(1.68), 0.5 + mu, FV(1.65));
    Fill(
        c, Mix(lips, {60, 20, 25, 255}, 0.6),
        [=](double u, double v)
        {
            const double du = (u - 0.5) / mu;
            // The 0.0035 is in v, not height: the line is 1.8 pixels tall at size 256 and under
            // half a pixel, so fainter, at 64.
            return std::fabs(du) < 1.0 && std::fabs(v - FV(FaceLayout::kMouthY)) < 0.0035 ? 1.0 : 0.0;
        },
        0.5 - mu, FV(1.675), 0.5 + mu, FV(1.655));
    return c;
}

Canvas Hair(const Look& look, int size, bool tuft)
{
    Canvas c(size, size);
    const Rgba base = look.m_HairColour;
    Paint(c,
          [&](double u, double v)
          {
              // Streaks along the hair's fall.
              const double streak = tuft ? Noise(u * 40.0, v * 3.0, 21) : Noise(u * 70.0, v * 4.0, 22);
              const double fine = tuft ? Noise(u * 110.0, v * 6.0, 23) : Noise(u * 160.0, v * 8.0, 24);
              return Scale(base, 0.82 + 0.22 * streak + 0.1 * fine);
          });
    if (tuft && look.m_Hair == HairStyle::kPonytail)
        Fill(c, look.m_Band.a != 0 ? look.m_Band : Rgba{40, 40, 40, 255}, Box(0.0, 0.1, 1.0, 0.17));
    return c;
}

Canvas Tooth(int size)
{
    Canvas c(size, size);
    Paint(c,
          [](double u, double v)
          {
              const bool upper = v<0.2, lower = v> 0.8;
              if (upper || lower)
              {
                  // Teeth, with the gaps between them.
                  const double k = std::fmod(u * 8.0, 1.0);
                  const bool gap = k < 0.08;
                  // 0 at the picture's border and 1 at the biting edge, so the teeth darken to
                  // 0.85 toward the gums.
                  const double edge = upper ? v / 0.2 : (1.0 - v) / 0.2;
                  return gap ? Rgba{150, 140, 130, 255} : Scale(Rgba{236, 232, 220, 255}, 0.85 + 0.15 * edge);
              }
              // 1 at the middle of the picture. Next to the teeth, at v 0.2, it is already 0.4, so
              // the mouth starts partly dark there.
              const double depth = 1.0 - std::fabs(v - 0.5) * 2.0;
              return Mix(Rgba{120, 40, 45, 255}, Rgba{30, 8, 10, 255}, depth);
          });
    return c;
}

} // namespace

int PartTextureSize(Part part, TextureLevel level)
{
    // Any level other than kHigh gets the small size.
    const bool high = level == TextureLevel::kHigh;
    switch (part)
    {
    case Part::kFace:
        return high ? 256 : 64;
    case Part::kFShirt:
    case Part::kBShirt:
        return high ? 128 : 32;
    case Part::kTooth:
        return high ? 32 : 16;
    default:
        // Also what a newly added part gets until it has a case of its own.
        return high ? 64 : 32;
    }
}

Canvas PaintPart(const Look& look, Part part, TextureLevel level)
{
    const int size = PartTextureSize(part, level);
    switch (part)
    {
    case Part::kFShirt:
        return Shirt(look, true, size);
    case Part::kBShirt:
        return Shirt(look, false, size);
    case Part::kFShorts:
        return Shorts(look, true, size);
    case Part::kBShorts:
        return Shorts(look, false, size);
    case Part::kArm:
        return Arm(look, size);
    case Part::kLeg:
        return Leg(look, size);
    case Part::kHand:
        return Hand(look, size);
    case Part::kShoe:
        return Shoe(look, size);
    case Part::kFace:
        return Face(look, size);
    case Part::kHair:
        return Hair(look, size, false);
    case Part::kTuft:
        return Hair(look, size, true);
    // kCount is no real part but still gets a painted picture, as would a part without a case:
    // both end at Tooth.
    case Part::kTooth:
    case Part::kCount:
        break;
    }
    return Tooth(size);
}

} // namespace figure
