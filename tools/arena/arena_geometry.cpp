/*
 * Turns an arena layout into textured quads with their lighting baked into the vertex colours. The
 * constructor derives the sun's direction and the light levels once; the later methods are const
 * and read that state, so they can be called in any order. World gathers the fixed scene, while
 * the other model methods build separate models, many around their own origin with a companion
 * method that gives the place in the court's space. Nearly all quads pass through Rect or Floor
 * into Face, which settles the winding, and take their colour from Lit or LitGrey. Court space has
 * y up, the ground at 0 and the net's middle at the origin, with x across the court and z along
 * it.
 */
#include "tools/arena/arena_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arena
{
namespace
{

constexpr float PI = std::numbers::pi_v<float>;
// The flat layers are kept apart by height so that they don't fight for the same depth: the court
// at 0, the worn floor at 0.005, the lines at 0.01 and the cloud shadow at 0.03. A change here
// must keep that order.
constexpr float LINE_Y = 0.01f;
// The soft fringe on each side of a line (its pictures' profile).
constexpr float LINE_FRINGE = 0.07f;
// The crowd's pictures cover this much of a row across.
constexpr float CROWD_TILE = 8.0f;
// Height in metres of the upright sheet that carries one row of spectators, measured from the
// row's tread.
constexpr float CROWD_SHEET = 1.3f;
// Width of the gap between two blocks of seats. StandBank, SideCrowd and EndCrowd all divide a
// stand with it, so the crowd's sheets leave the aisles free.
constexpr float AISLE = 1.0f;
// Horizon's land reaches 5 m past this radius, so the ring of pictures stands on land and not at
// its edge.
constexpr float HORIZON_RADIUS = 105.0f;
constexpr float HORIZON_HEIGHT = 22.0f;
// The facade picture's height in metres (its width is 8 m).
constexpr float FACADE_HEIGHT = 16.0f;

RwV3d V(float x, float y, float z)
{
    return {x, y, z};
}
RwV3d Add(const RwV3d& a, const RwV3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
RwV3d Scale(const RwV3d& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector of zero length comes back unchanged instead of being divided by zero, so a caller can't
// count on a unit result for such input.
RwV3d Normalised(const RwV3d& a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Scale(a, 1.0f / length) : a;
}

Rgb Mix(Rgb a, Rgb b, float t)
{
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A quad through the corners, wound so that it faces along the normal; the
// texture coordinates follow their corners.
Quad Face(const RwV3d (&corners)[4], const RwTexCoords (&uvs)[4], const RwV3d& normal,
          const std::string& texture, RwRGBA colour, const std::string& mask = "")
{
    // The facing that the given order would have, taken from the first three corners; the fourth
    // is assumed to lie in their plane. If two of the three coincide the product is zero, the test
    // below is false and the caller's order stands.
    const RwV3d wound = Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0]));
    // Just the sign is used, so the normal needn't have unit length.
    const bool reverse = Dot(wound, normal) < 0.0f;
    Quad quad;
    quad.m_Texture = texture;
    quad.m_Mask = mask;
    for (int i = 0; i < 4; ++i)
    {
        // Reversing reads the corners as 0, 3, 2, 1. Corner 0 keeps its place either way, which is
        // what lets the model methods colour m_Corners[0] of their first quad without knowing how
        // it was wound. The modulo turns the index 4 at i = 0 into 0.
        const int from = reverse ? (4 - i) % 4 : i;
        quad.m_Corners[i] = {corners[from], uvs[from], colour};
    }
    return quad;
}

// A rectangle from `origin` along `across` and `up` (texture: u across from
// u0 to u1, v from v0 at the top edge to v1 at the bottom).
Quad Rect(const RwV3d& origin, const RwV3d& across, const RwV3d& up, const RwV3d& normal,
          const std::string& texture, RwRGBA colour, float u0 = 0.0f, float u1 = 1.0f, float v0 = 0.0f,
          float v1 = 1.0f, const std::string& mask = "")
{
    // Starts at the origin and goes round by way of `across` and then `up`. Neither has to be
    // horizontal or vertical: a wall's top passes a horizontal step as `up`, and the canopy passes
    // its slope.
    const RwV3d corners[4] = {origin, Add(origin, across), Add(Add(origin, across), up), Add(origin, up)};
    const RwTexCoords uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    return Face(corners, uvs, normal, texture, colour, mask);
}

// A floor rectangle over x0..x1, z0..z1 at height y, facing up; the texture
// repeats every `tile` metres, or spans the rectangle (u0..u1, v0..v1 by
// x and z) when tile is 0.
Quad Floor(float x0, float z0, float x1, float z1, float y, const std::string& texture, RwRGBA colour,
           float tile, float u0 = 0.0f, float u1 = 1.0f, float v0 = 0.0f, float v1 = 1.0f)
{
    const RwV3d corners[4] = {V(x0, y, z0), V(x0, y, z1), V(x1, y, z1), V(x1, y, z0)};
    RwTexCoords uvs[4];
    for (int i = 0; i < 4; ++i)
    {
        // With a tile size the coordinates come from the position in the court, not from the
        // rectangle, so neighbouring pieces join without a seam: at 4 m a tile, x = 6 gives u =
        // 1.5 in both pieces that meet there. Without one, the exact float comparison is sound
        // because the corners are copies of x0 and z0.
        uvs[i] = tile > 0.0f ? RwTexCoords{corners[i].x / tile, corners[i].z / tile}
                             : RwTexCoords{corners[i].x == x0 ? u0 : u1, corners[i].z == z0 ? v0 : v1};
    }
    return Face(corners, uvs, V(0.0f, 1.0f, 0.0f), texture, colour);
}

// Whether a picture laid along `along` on a face looking along `normal`
// would read backward to someone facing it (their right is
// -normal x up).
bool Backward(const RwV3d& along, const RwV3d& normal)
{
    // For the +x wall, whose normal is (-1, 0, 0), the viewer's right works out as (0, 0, 1), so a
    // picture laid along +z reads correctly. For the -x wall the right is (0, 0, -1) and the same
    // picture would be mirrored. Callers then swap u0 and u1 and leave the geometry as it is.
    return Dot(along, Cross(Scale(normal, -1.0f), V(0.0f, 1.0f, 0.0f))) < 0.0f;
}

} // namespace

// Group 0 gives "crowdA", 1 gives "crowdB". A single character is added, so the group must stay
// within the alphabet; the crowd models keep it below CROWD_GROUPS, and add "_o" to the same name
// for the mask.
std::string CrowdTexture(int32_t group)
{
    return std::string("crowd") + static_cast<char>('A' + group);
}

ArenaGeometry::ArenaGeometry(const ArenaLayout& layout) : m_Layout(layout), m_Source(layout.Source())
{
    const float azimuth = m_Source.m_SunAzimuth * PI / 180.0f;
    const float elevation = m_Source.m_SunElevation * PI / 180.0f;
    // Unit vector from the court toward the sun. Azimuth is measured from +z toward +x and
    // elevation up from the horizon: azimuth 90 with elevation 0 gives (1, 0, 0).
    m_Sun = {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
             std::cos(elevation) * std::cos(azimuth)};
    // Ambient is the share that reaches a face whichever way it looks, diffuse the share that
    // depends on its angle to the sun. They needn't add up to 1, because Light divides by what an
    // upward face receives. Night and indoor scenes lean on ambient, so their faces differ less
    // from one another.
    switch (m_Source.m_Lighting)
    {
    case ELighting::Day:
        m_Ambient = 0.5f;
        m_Diffuse = 0.6f;
        break;
    case ELighting::Night:
        m_Ambient = 0.7f;
        m_Diffuse = 0.35f;
        break;
    case ELighting::Indoor:
        m_Ambient = 0.75f;
        m_Diffuse = 0.3f;
        break;
    }
    // World reads this flag to brighten what lies outside the court.
    m_DarkenedBeyond = m_Source.LightCount() > 1;
}

// Brightness of a face relative to one that looks straight up, so level ground always comes out as
// 1 and the colours in the source appear there unchanged. By day with m_Sun.y at 0.8, the ground
// gets 0.5 + 0.6 * 0.8 = 0.98, and a face turned away from the sun 0.5 / 0.98, about 0.51.
float ArenaGeometry::Light(const RwV3d& normal) const
{
    const float up = m_Ambient + m_Diffuse * std::max(0.0f, m_Sun.y);
    const float lit = m_Ambient + m_Diffuse * std::max(0.0f, Dot(Normalised(normal), m_Sun));
    // With a low sun a wall can receive much more than the ground: at an elevation of 30 degrees
    // by day, a face square to the sun reaches 1.1 / 0.8 = 1.375. The upper limit holds it at 1.1,
    // the lower one keeps shaded faces from going black.
    return std::clamp(lit / up, 0.3f, 1.1f);
}

RwRGBA ArenaGeometry::Lit(const RwV3d& normal, Rgb colour) const
{
    const float light = Light(normal);
    auto channel = [light](uint8_t c) { return static_cast<uint8_t>(std::min(255.0f, c * light)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), 255};
}

// The colour for faces whose picture brings its own hue. The base of 232 leaves headroom for
// Light's maximum, since 232 * 1.1 is about 255; level ground gets 232.
RwRGBA ArenaGeometry::LitGrey(const RwV3d& normal) const
{
    const uint8_t grey = static_cast<uint8_t>(std::min(255.0f, 232.0f * Light(normal)));
    return {grey, grey, grey, 255};
}

// Cut positions across the court in ascending order. Ground and a hall's ceiling have edges at
// these same places, so their quads don't straddle a cut; keep the lists there in step with this
// one.
std::vector<float> ArenaGeometry::XSplits() const
{
    return {-m_Layout.WallX(), 0.0f, m_Layout.WallX()};
}

// The cuts along the court, under the same agreement with Ground and the hall's ceiling as
// XSplits.
std::vector<float> ArenaGeometry::ZSplits() const
{
    return {-m_Layout.WallZ(), -BASELINE, 0.0f, BASELINE, m_Layout.WallZ()};
}

std::vector<Quad> ArenaGeometry::World() const
{
    std::vector<Quad> quads;
    Ground(&quads);
    Walls(&quads);
    Stands(&quads);
    Roof(&quads);
    Furniture(&quads);
    Masts(&quads);
    if (m_DarkenedBeyond)
    {
        // The court halves the colours of every vertex outside the doubles
        // court when it is lit by more than one light: double them here
        // (what was brighter than half stays at full).
        for (Quad& quad : quads)
        {
            for (Vertex& corner : quad.m_Corners)
            {
                const RwV3d& p = corner.m_Position;
                // Decided vertex by vertex and not by quad. A vertex exactly on the court's edge
                // counts as inside, so a run-off quad beside the court keeps its plain colour
                // along that edge and is doubled at its outer one.
                if (std::fabs(p.x) > DOUBLES_SIDELINE || std::fabs(p.z) > BASELINE)
                {
                    // A channel of 116 becomes 232 and shows as 116 again after the halving; one
                    // of 232 would need 464, stops at 255 and shows as about 127. Alpha is left
                    // alone. The separate models don't pass through here.
                    auto twice = [](RwUInt8 c) { return static_cast<RwUInt8>(std::min(255, 2 * c)); };
                    corner.m_Colour = {twice(corner.m_Colour.red), twice(corner.m_Colour.green),
                                       twice(corner.m_Colour.blue), corner.m_Colour.alpha};
                }
            }
        }
    }
    return quads;
}

// Lays the ground as a grid of cells between cut lines and picks the texture of each cell by where
// its centre falls. That works because every boundary that matters is itself a cut, so no cell is
// part court and part run-off.
void ArenaGeometry::Ground(std::vector<Quad>* quads) const
{
    const float wx = m_Layout.WallX();
    const float wz = m_Layout.WallZ();
    const float ox = m_Layout.OuterX();
    const float oz = m_Layout.OuterZ();
    // Edges at the lines, the walls and the stands' backs (nothing is
    // drawn under a stand).
    const float sx = wx + m_Layout.Sides().Depth();
    const float sz = wz + m_Layout.Ends().Depth();
    // Both lists must stay in ascending order, since neighbouring entries become the two edges of
    // a cell.
    std::vector<float> xs = {-ox, -wx, -DOUBLES_SIDELINE, 0.0f, DOUBLES_SIDELINE, wx, ox};
    std::vector<float> zs = {-oz, -wz, -BASELINE, -SERVICE_LINE, 0.0f, SERVICE_LINE, BASELINE, wz, oz};
    if (m_Layout.Sides().Present())
    {
        // The stands' backs go between the outer edge and the wall at either end, which keeps the
        // order as long as the outer edge lies beyond the back. After the first insertion the list
        // has grown, so the second place is counted from its end.
        xs.insert(xs.begin() + 1, -sx);
        xs.insert(xs.end() - 1, sx);
    }
    if (m_Layout.Ends().Present())
    {
        zs.insert(zs.begin() + 1, -sz);
        zs.insert(zs.end() - 1, sz);
    }
    const RwRGBA white = LitGrey(V(0.0f, 1.0f, 0.0f));
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        for (size_t j = 0; j + 1 < zs.size(); ++j)
        {
            // Testing the centre avoids deciding on which side of a boundary a cell's own edge
            // belongs.
            const float cx = (xs[i] + xs[i + 1]) / 2.0f;
            const float cz = (zs[j] + zs[j + 1]) / 2.0f;
            const bool court = std::fabs(cx) < DOUBLES_SIDELINE && std::fabs(cz) < BASELINE;
            const bool inside = std::fabs(cx) < wx && std::fabs(cz) < wz;
            // Under a stand nothing shows.
            const bool underSide =
                m_Layout.Sides().Present() && std::fabs(cx) > wx && std::fabs(cx) < sx && std::fabs(cz) < wz;
            // The strips end at the walls' corners, so the four corner areas between a side stand
            // and an end stand are still drawn as surround.
            const bool underEnd =
                m_Layout.Ends().Present() && std::fabs(cz) > wz && std::fabs(cz) < sz && std::fabs(cx) < wx;
            if (underSide || underEnd)
                continue;
            if (court)
            {
                // The court picture spans the doubles court.
                const auto u = [](float x) { return (x + DOUBLES_SIDELINE) / (2.0f * DOUBLES_SIDELINE); };
                // Texture position from court position: the far baseline (-z) is the picture's top
                // edge, 0, and the near one its bottom, 1. Since u and v follow from the position,
                // the picture runs unbroken over all the cells of the court; x = 0 gives u = 0.5.
                const auto v = [](float z) { return (z + BASELINE) / (2.0f * BASELINE); };
                quads->push_back(Floor(xs[i], zs[j], xs[i + 1], zs[j + 1], 0.0f, "court", white, 0.0f,
                                       u(xs[i]), u(xs[i + 1]), v(zs[j]), v(zs[j + 1])));
            }
            else
            {
                quads->push_back(Floor(xs[i], zs[j], xs[i + 1], zs[j + 1], 0.0f,
                                       inside ? "runoff" : "surround", white, 4.0f));
                // A polished run-off lets a little of the crowd's
                // reflection, drawn under the floor first, through.
                if (inside && m_Source.Has("reflect"))
                    quads->back().m_Mask = "runoff_o";
            }
        }
    }
}

void ArenaGeometry::Walls(std::vector<Quad>* quads) const
{
    const float wx = m_Layout.WallX();
    const float wz = m_Layout.WallZ();
    const float height = m_Source.m_WallHeight;
    // The advertising boards take the lowest metre. A wall lower than that is all boards, and the
    // plain part above is left out.
    const float boards = std::min(1.0f, height);
    // The source must name at least one advert, because the panel counter is taken modulo this
    // number.
    const int32_t adverts = static_cast<int32_t>(m_Source.m_Adverts.size());
    // Counts on across all four walls, so the adverts carry on round the arena and don't start
    // again at each corner.
    int32_t next = 0;
    // side: 0 +x, 1 -x, 2 +z, 3 -z. Panels of about 4 m along each wall.
    for (int32_t side = 0; side < 4; ++side)
    {
        const bool alongZ = side < 2;
        const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
        const float half = alongZ ? wz : wx;
        const RwV3d inward = alongZ ? V(-sign, 0.0f, 0.0f) : V(0.0f, 0.0f, -sign);
        const RwV3d along = alongZ ? V(0.0f, 0.0f, 1.0f) : V(1.0f, 0.0f, 0.0f);
        const RwV3d base = alongZ ? V(sign * wx, 0.0f, 0.0f) : V(0.0f, 0.0f, sign * wz);
        const StandProfile& stand = alongZ ? m_Layout.Sides() : m_Layout.Ends();
        // Rounded to whole panels that then share the length exactly. Half a wall of 18 m gives 36
        // / 4 = 9 panels of 4 m; half of 9 m gives 4.5, rounded to 5 panels of 3.6 m. At least one
        // panel keeps the division below valid.
        const int32_t panels = std::max(1, static_cast<int32_t>(std::lround(2.0f * half / 4.0f)));
        const float width = 2.0f * half / static_cast<float>(panels);
        const RwRGBA board = LitGrey(inward);
        const RwRGBA wall = Lit(inward, m_Source.m_Wall);
        for (int32_t p = 0; p < panels; ++p)
        {
            const RwV3d start = Add(base, Scale(along, -half + width * static_cast<float>(p)));
            const std::string texture = "ad" + std::to_string(next++ % adverts);
            const bool backward = Backward(along, inward);
            // The panels run toward +z or +x on all four walls, which would mirror the adverts on
            // two of them; there u goes from 1 to 0.
            quads->push_back(Rect(start, Scale(along, width), V(0.0f, boards, 0.0f), inward, texture, board,
                                  backward ? 1.0f : 0.0f, backward ? 0.0f : 1.0f));
            if (height > boards)
                quads->push_back(Rect(Add(start, V(0.0f, boards, 0.0f)), Scale(along, width),
                                      V(0.0f, height - boards, 0.0f), inward, "", wall));
        }
        // The wall's top, and its back where no stand hides it.
        const RwV3d corner = Add(base, Scale(along, -half));
        // The wall is 0.25 m thick, and the thickness is laid away from the court so that the
        // inner face stays exactly at WallX or WallZ.
        quads->push_back(Rect(Add(corner, V(0.0f, height, 0.0f)), Scale(along, 2.0f * half),
                              Scale(inward, -0.25f), V(0.0f, 1.0f, 0.0f), "",
                              Lit(V(0.0f, 1.0f, 0.0f), m_Source.m_Wall)));
        if (!stand.Present())
        {
            const RwV3d back = Add(corner, Scale(inward, -0.25f));
            quads->push_back(Rect(back, Scale(along, 2.0f * half), V(0.0f, height, 0.0f),
                                  Scale(inward, -1.0f), "", Lit(Scale(inward, -1.0f), m_Source.m_Wall)));
        }
    }
}

void ArenaGeometry::Stands(std::vector<Quad>* quads) const
{
    for (int32_t side = 0; side < 4; ++side)
        StandBank(quads, side);
}

// Builds the bank behind one wall, with `side` numbered as in Walls. All of it is worked out in
// the bank's own terms (distance behind the wall, distance along it, height) and `at` carries that
// to court space, so the four sides share one piece of code. A side without a stand adds nothing.
void ArenaGeometry::StandBank(std::vector<Quad>* quads, int32_t side) const
{
    const bool alongZ = side < 2;
    const StandProfile& stand = alongZ ? m_Layout.Sides() : m_Layout.Ends();
    if (!stand.Present())
        return;
    const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
    const float wall = alongZ ? m_Layout.WallX() : m_Layout.WallZ();
    const float half = alongZ ? m_Layout.WallZ() : m_Layout.WallX();
    // Court space of a point u behind the wall, v along the stand, height y.
    const RwV3d back = alongZ ? V(sign, 0.0f, 0.0f) : V(0.0f, 0.0f, sign);
    const RwV3d along = alongZ ? V(0.0f, 0.0f, 1.0f) : V(1.0f, 0.0f, 0.0f);
    // On side 1 (-x), at(2, 5, 3) gives (-(wall + 2), 3, 5).
    auto at = [&](float u, float v, float y)
    { return Add(Add(Scale(back, wall + u), Scale(along, v)), V(0.0f, y, 0.0f)); };
    const RwV3d towardCourt = Scale(back, -1.0f);
    const RwV3d up = V(0.0f, 1.0f, 0.0f);

    const int32_t tiers = stand.m_Spec.m_Tiers;
    // Blocks of roughly 9 m with an aisle between neighbours. For a half length of 18 m that is 36
    // / 9 = 4 blocks and 3 aisles, each block (36 - 3) / 4 = 8.25 m wide. SideCrowd and EndCrowd
    // repeat this sum, and a change made in one place would put spectators in the aisles.
    const int32_t blocks = std::max(1, static_cast<int32_t>(std::lround(2.0f * half / 9.0f)));
    const float blockWidth =
        (2.0f * half - AISLE * static_cast<float>(blocks - 1)) / static_cast<float>(blocks);
    const Rgb concrete = Mix(m_Source.m_Wall, Rgb{150, 150, 150}, 0.6f);
    const RwRGBA riserLit = LitGrey(towardCourt);
    const RwRGBA treadLit = LitGrey(up);

    // Even steps are blocks, odd ones the aisle that follows, so n blocks need 2n - 1 steps and
    // the bank ends with a block.
    for (int32_t b = 0; b < blocks * 2 - 1; ++b)
    {
        const bool aisle = b % 2 == 1;
        const int32_t block = b / 2;
        // With the 8.25 m blocks above, step 3 is the aisle after block 1: -18 + 9.25 + 8.25 =
        // -0.5, so it runs from -0.5 to 0.5, where block 2 begins.
        const float v0 =
            -half + static_cast<float>(block) * (blockWidth + AISLE) + (aisle ? blockWidth : 0.0f);
        const float width = aisle ? AISLE : blockWidth;
        // Neighbouring blocks alternate between the A and B pictures of seats and treads.
        const char seat = static_cast<char>('A' + block % 2);
        for (int32_t k = 0; k < tiers; ++k)
        {
            // The first riser climbs from the top of the wall, the later ones from the tread in
            // front of them.
            const float y0 = k == 0 ? m_Source.m_WallHeight : stand.Tread(k - 1);
            const float y1 = stand.Tread(k);
            // A first tread level with the wall's top has no riser, and an empty quad would give
            // Face no winding to go by.
            if (y1 > y0)
            {
                // The first riser can differ in height from a full row. Its picture is then cut
                // from the top and not squeezed: with a rise of 0.4 m and a first step of 0.1 m, v
                // runs from 0.75 to 1, the lowest quarter. Across, the picture repeats every 4 m
                // along the stand.
                quads->push_back(
                    aisle ? Rect(at(stand.Back(k), v0, y0), Scale(along, width), V(0.0f, y1 - y0, 0.0f),
                                 towardCourt, "", Lit(towardCourt, concrete))
                          : Rect(at(stand.Back(k), v0, y0), Scale(along, width), V(0.0f, y1 - y0, 0.0f),
                                 towardCourt, std::string("seats") + seat, riserLit, v0 / 4.0f,
                                 (v0 + width) / 4.0f, k == 0 ? 1.0f - (y1 - y0) / stand.m_Spec.m_Rise : 0.0f,
                                 1.0f));
            }
            quads->push_back(aisle ? Rect(at(stand.Back(k), v0, y1), Scale(along, width),
                                          Scale(back, stand.m_Spec.m_Depth), up, "", Lit(up, concrete))
                                   : Rect(at(stand.Back(k), v0, y1), Scale(along, width),
                                          Scale(back, stand.m_Spec.m_Depth), up, std::string("tread") + seat,
                                          treadLit, v0 / 4.0f, (v0 + width) / 4.0f, 0.0f, 1.0f));
        }
    }
    // The ends of the bank, stepped, and its back with the rail.
    const Rgb structure = Mix(m_Source.m_Wall, Rgb{120, 120, 125}, 0.5f);
    for (const float end : {-1.0f, 1.0f})
    {
        const RwV3d outward = Scale(along, end);
        for (int32_t k = 0; k < tiers; ++k)
        {
            // Every tier gets its own panel from the ground up to its tread, and side by side they
            // make the stepped outline.
            quads->push_back(Rect(at(stand.Back(k), end * half, 0.0f), Scale(back, stand.m_Spec.m_Depth),
                                  V(0.0f, stand.Tread(k), 0.0f), outward, "", Lit(outward, structure)));
        }
    }
    const float top = stand.Top();
    // The back wall rises 1.2 m above the last tread. Roof stands its columns on this height and
    // VanePosition uses it too, both with the 1.2 written out again, so change them together.
    const float rail = top + 1.2f;
    // The stand's outside: its facade, the picture 8 m across and standing
    // on the ground.
    const bool backward = Backward(along, back);
    // The full length divided by 8 m is half / 4 repeats. The bottom of the picture (v = 1) stays
    // on the ground and the height decides how much of it shows: a rail at 8 m gives v from 0.5 to
    // 1.
    quads->push_back(Rect(at(stand.Depth(), -half, 0.0f), Scale(along, 2.0f * half), V(0.0f, rail, 0.0f),
                          back, "facade", LitGrey(back), backward ? half / 4.0f : 0.0f,
                          backward ? 0.0f : half / 4.0f, 1.0f - rail / FACADE_HEIGHT, 1.0f));
    // The inside of the rail, seen from the court above the last row, and then its 0.3 m wide top.
    quads->push_back(Rect(at(stand.Depth(), -half, top), Scale(along, 2.0f * half), V(0.0f, rail - top, 0.0f),
                          towardCourt, "", Lit(towardCourt, structure)));
    quads->push_back(Rect(at(stand.Depth(), -half, rail), Scale(along, 2.0f * half), Scale(back, 0.3f), up,
                          "", Lit(up, structure)));
}

// Handles three cases: a closed hall, which returns early; a canopy over each stand; and any other
// kind of roof, for which nothing is drawn.
void ArenaGeometry::Roof(std::vector<Quad>* quads) const
{
    const float roof = m_Layout.RoofHeight();
    const Rgb colour = m_Source.m_RoofColour;
    const RwV3d down = V(0.0f, -1.0f, 0.0f);
    const RwV3d up = V(0.0f, 1.0f, 0.0f);
    if (m_Source.m_Roof == ERoof::Closed)
    {
        // A hall: the ceiling over the stands' backs, its outer walls, and
        // two rows of lamps over the court.
        const float hx = m_Layout.HallX();
        const float hz = m_Layout.HallZ();
        const float xs[] = {-hx, -m_Layout.WallX(), 0.0f, m_Layout.WallX(), hx};
        const float zs[] = {-hz, -m_Layout.WallZ(), -BASELINE, 0.0f, BASELINE, m_Layout.WallZ(), hz};
        // The ceiling faces down but is lit as if it faced up, so it takes the full roof colour.
        // By its true normal it would get ambient light alone.
        const RwRGBA ceiling = Lit(V(0.0f, 0.4f, 0.0f), colour);
        for (size_t i = 0; i + 1 < std::size(xs); ++i)
            for (size_t j = 0; j + 1 < std::size(zs); ++j)
            {
                // Floor supplies the corners and the 6 m tiling, but winds the quad to face up. It
                // is passed through Face again with the downward normal, which reverses the
                // corners together with their texture coordinates.
                Quad q = Floor(xs[i], zs[j], xs[i + 1], zs[j + 1], roof, "ceiling", ceiling, 6.0f);
                quads->push_back(
                    Face({q.m_Corners[0].m_Position, q.m_Corners[1].m_Position, q.m_Corners[2].m_Position,
                          q.m_Corners[3].m_Position},
                         {q.m_Corners[0].m_Uv, q.m_Corners[1].m_Uv, q.m_Corners[2].m_Uv, q.m_Corners[3].m_Uv},
                         down, "ceiling", ceiling));
            }
        const Rgb hall = Mix(colour, Rgb{90, 90, 95}, 0.4f);
        for (int32_t side = 0; side < 4; ++side)
        {
            const bool alongZ = side < 2;
            const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
            const RwV3d inward = alongZ ? V(-sign, 0.0f, 0.0f) : V(0.0f, 0.0f, -sign);
            const RwV3d along = alongZ ? V(0.0f, 0.0f, 1.0f) : V(1.0f, 0.0f, 0.0f);
            const float half = alongZ ? hz : hx;
            // Unlike in Walls, this is a corner of the hall and not the middle of the side, so the
            // full length is laid from it. The wall goes from the ground to the roof, with the
            // picture repeated every 8 m both ways.
            const RwV3d base = alongZ ? V(sign * hx, 0.0f, -hz) : V(-hx, 0.0f, sign * hz);
            quads->push_back(Rect(base, Scale(along, 2.0f * half), V(0.0f, roof, 0.0f), inward, "hallwall",
                                  Lit(inward, hall), 0.0f, 2.0f * half / 8.0f, 0.0f, roof / 8.0f));
        }
        const RwRGBA lamp = {255, 255, 250, 255};
        for (const float x : {-3.5f, 3.5f})
        {
            for (int32_t i = 0; i < 5; ++i)
            {
                // Five lamps to a row, at z = -12, -6, 0, 6 and 12. Glows places its lights by the
                // same numbers and has to follow a change here.
                const float z = -12.0f + 6.0f * static_cast<float>(i);
                const RwV3d corners[4] = {
                    V(x - 0.6f, roof - 0.4f, z - 1.6f), V(x + 0.6f, roof - 0.4f, z - 1.6f),
                    V(x + 0.6f, roof - 0.4f, z + 1.6f), V(x - 0.6f, roof - 0.4f, z + 1.6f)};
                quads->push_back(Face(corners, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, down, "lamp", lamp));
            }
        }
        return;
    }
    if (m_Source.m_Roof != ERoof::Canopy)
        return;
    // A canopy over the back of each stand, rising outward, with its
    // fascia, on columns at the back.
    for (int32_t side = 0; side < 4; ++side)
    {
        const bool alongZ = side < 2;
        const StandProfile& stand = alongZ ? m_Layout.Sides() : m_Layout.Ends();
        if (!stand.Present())
            continue;
        const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
        const float wall = alongZ ? m_Layout.WallX() : m_Layout.WallZ();
        const float half = (alongZ ? m_Layout.WallZ() : m_Layout.WallX()) + 0.5f;
        const RwV3d back = alongZ ? V(sign, 0.0f, 0.0f) : V(0.0f, 0.0f, sign);
        const RwV3d along = alongZ ? V(0.0f, 0.0f, 1.0f) : V(1.0f, 0.0f, 0.0f);
        auto at = [&](float u, float v, float y)
        { return Add(Add(Scale(back, wall + u), Scale(along, v)), V(0.0f, y, 0.0f)); };
        // The canopy begins 30 % of the way back, leaving the front rows open to the sky, and ends
        // half a metre behind the stand. Across it also overhangs the bank by half a metre at both
        // ends.
        const float front = stand.Depth() * 0.3f;
        const float rear = stand.Depth() + 0.5f;
        const RwV3d frontLow = at(front, -half, roof);
        const RwV3d rearHigh = at(rear, -half, roof + 1.5f);
        const RwV3d span = Scale(along, 2.0f * half);
        const RwV3d slope = Sub(rearHigh, frontLow);
        // Two quads in the same place, one for each side of the roof, since a quad faces one way.
        // The underside is lit like an upward face, as the hall's ceiling is, and gets its darker
        // look from the grey mixed into the colour.
        quads->push_back(Rect(frontLow, span, slope, down, "",
                              Lit(V(0.0f, 0.3f, 0.0f), Mix(colour, Rgb{40, 40, 45}, 0.35f))));
        // The picture is tiled by the length of the slope and not by its shorter horizontal reach,
        // so the roofing isn't stretched.
        const float slopeLength = std::sqrt(Dot(slope, slope));
        quads->push_back(Rect(frontLow, span, slope, up, "roofing", LitGrey(up), 0.0f, 2.0f * half / 4.0f,
                              0.0f, slopeLength / 4.0f));
        const float repeats = 2.0f * half / 8.0f;
        const bool backward = Backward(along, Scale(back, -1.0f));
        // A band 0.8 m high hanging from the canopy's front edge and facing the court, its picture
        // turned round on the sides where it would read backward.
        quads->push_back(Rect(Add(frontLow, V(0.0f, -0.8f, 0.0f)), span, V(0.0f, 0.8f, 0.0f),
                              Scale(back, -1.0f), "fascia", LitGrey(Scale(back, -1.0f)),
                              backward ? repeats : 0.0f, backward ? 0.0f : repeats));
        // Columns at the ends; along the sides every 12 m or so too. The
        // ends' middle stays open for the broadcast camera behind them.
        const int32_t columns = alongZ ? std::max(2, static_cast<int32_t>(2.0f * half / 12.0f) + 1) : 2;
        // At least two columns keeps the divisor below from being zero. A side with a half length
        // of 18.5 m gets 37 / 12 = 3 and one more, so 4 columns about 12.3 m apart, the first and
        // last exactly at the canopy's ends.
        for (int32_t c = 0; c < columns; ++c)
        {
            const float v = -half + 2.0f * half * static_cast<float>(c) / static_cast<float>(columns - 1);
            const RwV3d base = at(stand.Depth() + 0.1f, v, stand.Top() + 1.2f);
            // A column stands on top of the stand's rail and reaches the height of the canopy's
            // rear edge, 1.5 m above the front one.
            const float h = roof + 1.5f - (stand.Top() + 1.2f);
            quads->push_back(Rect(Sub(base, Scale(along, 0.15f)), Scale(along, 0.3f), V(0.0f, h, 0.0f),
                                  Scale(back, -1.0f), "",
                                  Lit(Scale(back, -1.0f), Mix(colour, Rgb{60, 60, 60}, 0.5f))));
        }
    }
}

void ArenaGeometry::Furniture(std::vector<Quad>* quads) const
{
    const Rgb frame = Mix(m_Source.m_Wall, Rgb{30, 30, 30}, 0.35f);
    // Builds a box from its lowest and highest corners. Each coordinate of the second must exceed
    // that of the first: the face normals are fixed, so swapped values would leave faces turned
    // inward.
    auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1, Rgb colour)
    {
        const RwV3d normals[6] = {V(0, 1, 0), V(0, -1, 0), V(1, 0, 0), V(-1, 0, 0), V(0, 0, 1), V(0, 0, -1)};
        const RwV3d lo = V(x0, y0, z0);
        const RwV3d dx = V(x1 - x0, 0, 0), dy = V(0, y1 - y0, 0), dz = V(0, 0, z1 - z0);
        quads->push_back(Rect(V(x0, y1, z0), dx, dz, normals[0], "", Lit(normals[0], colour)));
        quads->push_back(Rect(lo, dx, dz, normals[1], "", Lit(normals[1], colour)));
        quads->push_back(Rect(V(x1, y0, z0), dz, dy, normals[2], "", Lit(normals[2], colour)));
        quads->push_back(Rect(lo, dz, dy, normals[3], "", Lit(normals[3], colour)));
        quads->push_back(Rect(V(x0, y0, z1), dx, dy, normals[4], "", Lit(normals[4], colour)));
        quads->push_back(Rect(lo, dx, dy, normals[5], "", Lit(normals[5], colour)));
    };
    if (m_Source.m_Umpire)
    {
        // The umpire's chair: four legs, a platform under the seat, the
        // seat's back and a ladder's rails behind.
        const float x = m_Layout.UmpireX();
        const float seat = UMPIRE_SEAT;
        // These offsets are the low edges of legs 0.07 m thick, so the legs span -0.45 to 0.47 in
        // both directions, under the platform that reaches 0.5.
        for (const float dx : {-0.45f, 0.4f})
            for (const float dz : {-0.45f, 0.4f})
                box(x + dx, 0.0f, dz, x + dx + 0.07f, seat - 0.05f, dz + 0.07f, frame);
        box(x - 0.5f, seat - 0.12f, -0.5f, x + 0.5f, seat, 0.5f, m_Source.m_Wall);
        box(x - 0.55f, seat, -0.4f, x - 0.45f, seat + 0.9f, 0.4f, m_Source.m_Wall);
        box(x - 0.5f, seat + 0.35f, -0.5f, x + 0.3f, seat + 0.42f, -0.44f, frame);
        box(x - 0.5f, seat + 0.35f, 0.44f, x + 0.3f, seat + 0.42f, 0.5f, frame);
        box(x + 0.35f, 0.9f, -0.52f, x + 0.5f, 1.35f, 0.52f, m_Source.m_Wall);
    }
    if (!m_Source.Practice())
    {
        // The players' chairs and a table between them, beside the chair.
        for (const float side : {-1.0f, 1.0f})
        {
            const float z = side * CHAIRS_Z;
            box(CHAIRS_X - 0.25f, 0.0f, z - 0.3f, CHAIRS_X + 0.25f, 0.45f, z + 0.3f, m_Source.m_Wall);
            box(CHAIRS_X - 0.3f, 0.45f, z - 0.3f, CHAIRS_X - 0.22f, 1.0f, z + 0.3f, m_Source.m_Wall);
        }
        box(CHAIRS_X - 0.3f, 0.0f, -1.2f, CHAIRS_X + 0.3f, 0.7f, -0.6f, Rgb{235, 235, 235});
    }
}

// Sets a mast at each of the layout's four lamp positions, if the source asks for floodlights.
// LensFlares and Glows use the same positions, so the light effects sit on the panels built here.
void ArenaGeometry::Masts(std::vector<Quad>* quads) const
{
    if (!m_Source.Has("floodlights"))
        return;
    const Rgb steel = {150, 155, 160};
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const RwV3d lamp = m_Layout.FloodlightLamp(corner);
        // The horizontal direction to the court's centre; `across` completes it to a frame, so
        // every mast is turned square to the court whatever its corner.
        const RwV3d toCourt = Normalised(V(-lamp.x, 0.0f, -lamp.z));
        const RwV3d across = Normalised(Cross(V(0.0f, 1.0f, 0.0f), toCourt));
        // The mast, a square column.
        for (int32_t face = 0; face < 4; ++face)
        {
            const RwV3d n = face == 0   ? toCourt
                            : face == 1 ? Scale(toCourt, -1.0f)
                            : face == 2 ? across
                                        : Scale(across, -1.0f);
            const RwV3d side = Cross(V(0.0f, 1.0f, 0.0f), n);
            const RwV3d centre = Add(V(lamp.x, 0.0f, lamp.z), Scale(n, 0.35f));
            // The faces lie 0.35 m out from the axis and are 0.7 m wide, so they close to a
            // square. The column stops 1 m below the lamp's centre, and the panel's lower edge
            // hangs about 1.07 m below it, so no gap shows between them.
            quads->push_back(Rect(Sub(centre, Scale(side, 0.35f)), Scale(side, 0.7f),
                                  V(0.0f, lamp.y - 1.0f, 0.0f), n, "", Lit(n, steel)));
        }
        // The lamp panel, tilted down toward the court, and its back.
        const RwV3d tilt = Normalised(Add(toCourt, V(0.0f, -0.5f, 0.0f)));
        // The order of this product matters: tilt x across points up, and the other order would
        // turn the panel's picture upside down. The tilt is half a metre down for each metre
        // toward the court, about 27 degrees.
        const RwV3d panelUp = Normalised(Cross(tilt, across));
        const RwV3d origin = Sub(Sub(lamp, Scale(across, 2.0f)), Scale(panelUp, 1.2f));
        // The panel is 4 m by 2.4 m around the lamp, with the lamp picture twice side by side. It
        // stays at full white because it is itself a light; its back, 0.3 m behind, is lit like
        // the steel.
        quads->push_back(Rect(origin, Scale(across, 4.0f), Scale(panelUp, 2.4f), tilt, "lamp",
                              {255, 255, 255, 255}, 0.0f, 2.0f, 0.0f, 1.0f));
        quads->push_back(Rect(Sub(origin, Scale(tilt, 0.3f)), Scale(across, 4.0f), Scale(panelUp, 2.4f),
                              Scale(tilt, -1.0f), "", Lit(Scale(tilt, -1.0f), steel)));
    }
}

ArenaModel ArenaGeometry::Lines() const
{
    // Each line is a strip of its own width with a soft fringe on both
    // sides ("line10" for the baselines' 10 cm, "line5" for the 5 cm
    // lines): however thin a far line falls on the picture, the fringe
    // makes it cover a row of pixels, so it never drops out between them.
    ArenaModel model{"LINES", {}};
    const RwRGBA white = {255, 255, 255, 255};
    // Takes the strip's true edges, with x0 below x1 and z0 below z1. The longer side decides
    // which way it runs, and the fringe is added across it, not at its ends.
    auto line = [&](float x0, float z0, float x1, float z1)
    {
        const bool alongX = (x1 - x0) > (z1 - z0);
        const float width = alongX ? z1 - z0 : x1 - x0;
        // The limit of 0.07 m lies between the two widths in use, so a small rounding error in the
        // subtraction can't pick the wrong picture.
        const std::string texture = width > 0.07f ? "line10" : "line5";
        const float f = LINE_FRINGE;
        // A 5 cm line becomes a strip 0.05 + 2 * 0.07 = 0.19 m wide, a 10 cm one 0.24 m. The
        // pictures have to hold the line's solid part in that same proportion.
        const float a0 = alongX ? z0 - f : x0 - f;
        const float a1 = alongX ? z1 + f : x1 + f;
        // v runs across the line, u along it.
        const RwV3d corners[4] = {
            alongX ? V(x0, LINE_Y, a0) : V(a0, LINE_Y, z0), alongX ? V(x1, LINE_Y, a0) : V(a0, LINE_Y, z1),
            alongX ? V(x1, LINE_Y, a1) : V(a1, LINE_Y, z1), alongX ? V(x0, LINE_Y, a1) : V(a1, LINE_Y, z0)};
        const RwTexCoords uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        model.m_Quads.push_back(Face(corners, uvs, V(0.0f, 1.0f, 0.0f), texture, white, texture + "_o"));
    };
    for (const float s : {-1.0f, 1.0f})
    {
        // Baselines (outer edge at the rules' baseline), the sidelines and
        // the service lines, each with its outer edge where the rules judge.
        line(-DOUBLES_SIDELINE, s > 0 ? BASELINE - BASELINE_WIDTH : -BASELINE, DOUBLES_SIDELINE,
             s > 0 ? BASELINE : -BASELINE + BASELINE_WIDTH);
        // The sidelines stop at the baselines' inner edges, so two solid lines don't lie on the
        // same spot at the same height. The service lines end at the singles sidelines in the same
        // way.
        line(s > 0 ? DOUBLES_SIDELINE - LINE_WIDTH : -DOUBLES_SIDELINE, -BASELINE + BASELINE_WIDTH,
             s > 0 ? DOUBLES_SIDELINE : -DOUBLES_SIDELINE + LINE_WIDTH, BASELINE - BASELINE_WIDTH);
        line(s > 0 ? SINGLES_SIDELINE - LINE_WIDTH : -SINGLES_SIDELINE, -BASELINE + BASELINE_WIDTH,
             s > 0 ? SINGLES_SIDELINE : -SINGLES_SIDELINE + LINE_WIDTH, BASELINE - BASELINE_WIDTH);
        line(-SINGLES_SIDELINE + LINE_WIDTH, s > 0 ? SERVICE_LINE - LINE_WIDTH : -SERVICE_LINE,
             SINGLES_SIDELINE - LINE_WIDTH, s > 0 ? SERVICE_LINE : -SERVICE_LINE + LINE_WIDTH);
        // The centre mark, 10 cm into the court from the baseline.
        line(-LINE_WIDTH / 2.0f, s > 0 ? BASELINE - BASELINE_WIDTH - 0.1f : -BASELINE + BASELINE_WIDTH,
             LINE_WIDTH / 2.0f, s > 0 ? BASELINE - BASELINE_WIDTH : -BASELINE + BASELINE_WIDTH + 0.1f);
    }
    // The centre line joins the inner edges of the two service lines and is drawn once, being
    // shared by both halves.
    line(-LINE_WIDTH / 2.0f, -SERVICE_LINE + LINE_WIDTH, LINE_WIDTH / 2.0f, SERVICE_LINE - LINE_WIDTH);
    // The arena's name painted behind the far baseline, read from this end:
    // the court turns the model round for a camera at the other end.
    const float far = -BASELINE - 1.6f;
    // The name covers 8 m by 1.4 m. Its top edge (v = 0) is the one farther from the court, so
    // someone looking toward -z sees it upright, with +x on their right.
    model.m_Quads.push_back(Face({V(-4.0f, LINE_Y, far - 1.4f), V(4.0f, LINE_Y, far - 1.4f),
                                  V(4.0f, LINE_Y, far), V(-4.0f, LINE_Y, far)},
                                 {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}},
                                 V(0.0f, 1.0f, 0.0f), "courtname", white, "courtname_o"));
    return model;
}

// Places one upright sheet of spectators on each row and block of the +x stand, facing the court.
// The model is empty when there is no side stand or the crowd density is zero or less.
ArenaModel ArenaGeometry::SideCrowd() const
{
    ArenaModel model{"CROWDS", {}};
    const StandProfile& stand = m_Layout.Sides();
    if (!stand.Present() || m_Source.m_CrowdDensity <= 0.0f)
        return model;
    // The singles walls: the doubles script moves the model out.
    const float wall = m_Source.m_WallX;
    const float half = m_Layout.WallZ();
    const int32_t blocks = std::max(1, static_cast<int32_t>(std::lround(2.0f * half / 9.0f)));
    const float blockWidth =
        (2.0f * half - AISLE * static_cast<float>(blocks - 1)) / static_cast<float>(blocks);
    const RwV3d toCourt = V(-1.0f, 0.0f, 0.0f);
    // A normal halfway between up and toward the court, so the crowd's brightness lies between
    // that of the treads and the risers and the sheets don't stand out from the stand.
    const RwRGBA lit = LitGrey(V(-0.5f, 0.5f, 0.0f));
    for (int32_t k = 0; k < stand.m_Spec.m_Tiers; ++k)
    {
        // The sheet stands 0.3 m in front of the next row's riser. For the last tier this asks
        // Back for one index past the tiers, which is the back of the stand.
        const float x = wall + stand.Back(k + 1) - 0.3f;
        for (int32_t b = 0; b < blocks; ++b)
        {
            const float z0 = -half + static_cast<float>(b) * (blockWidth + AISLE);
            // The group moves on by one from block to block and again after every three rows:
            // block 0 shows group 0 in rows 0 to 2 and group 1 in rows 3 to 5. That keeps the same
            // picture from filling a whole column or row.
            const std::string texture = CrowdTexture((b + k / 3) % CROWD_GROUPS);
            // u comes from the position along the stand and not from the block's edge, so
            // successive blocks show different stretches of the 8 m picture. It is negative on the
            // -z half, which needs a texture that wraps.
            model.m_Quads.push_back(Rect(V(x, stand.Tread(k), z0), V(0.0f, 0.0f, blockWidth),
                                         V(0.0f, CROWD_SHEET, 0.0f), toCourt, texture, lit, z0 / CROWD_TILE,
                                         (z0 + blockWidth) / CROWD_TILE, 0.0f, 1.0f, texture + "_o"));
        }
    }
    return model;
}

// The counterpart of SideCrowd for the stand behind the -z end, with the rows going back along -z
// and the sheets facing +z.
ArenaModel ArenaGeometry::EndCrowd() const
{
    ArenaModel model{"CROWDE", {}};
    const StandProfile& stand = m_Layout.Ends();
    if (!stand.Present() || m_Source.m_CrowdDensity <= 0.0f)
        return model;
    const float wall = m_Layout.WallZ();
    // The end stands are as wide as the singles walls: the doubles script
    // leaves them where they are.
    const float half = m_Source.m_WallX;
    const int32_t blocks = std::max(1, static_cast<int32_t>(std::lround(2.0f * half / 9.0f)));
    const float blockWidth =
        (2.0f * half - AISLE * static_cast<float>(blocks - 1)) / static_cast<float>(blocks);
    const RwV3d toCourt = V(0.0f, 0.0f, 1.0f);
    const RwRGBA lit = LitGrey(V(0.0f, 0.5f, 0.5f));
    for (int32_t k = 0; k < stand.m_Spec.m_Tiers; ++k)
    {
        const float z = -(wall + stand.Back(k + 1) - 0.3f);
        for (int32_t b = 0; b < blocks; ++b)
        {
            const float x0 = -half + static_cast<float>(b) * (blockWidth + AISLE);
            // Starts one group later than SideCrowd, so the first blocks of the two stands don't
            // begin with the same group.
            const std::string texture = CrowdTexture((b + 1 + k / 3) % CROWD_GROUPS);
            model.m_Quads.push_back(Rect(V(x0, stand.Tread(k), z), V(blockWidth, 0.0f, 0.0f),
                                         V(0.0f, CROWD_SHEET, 0.0f), toCourt, texture, lit, x0 / CROWD_TILE,
                                         (x0 + blockWidth) / CROWD_TILE, 0.0f, 1.0f, texture + "_o"));
        }
    }
    return model;
}

// Builds the board, its casing and its mast around the centre of the screen, turned toward the
// middle of the court. All points are relative to that centre, so the model has to be placed at
// the layout's ScoreboardCentre.
ArenaModel ArenaGeometry::Scoreboard() const
{
    ArenaModel model{"SCOREBRD", {}};
    const RwV3d centre = m_Layout.ScoreboardCentre();
    const RwV3d facing = Normalised(V(-centre.x, 0.0f, -centre.z));
    // The right of someone who looks at the board, by the same rule as in Backward. Laying the
    // pictures along it means none of them needs its u reversed.
    const RwV3d right = Normalised(Cross(Scale(facing, -1.0f), V(0.0f, 1.0f, 0.0f)));
    const float w = ArenaLayout::SCOREBOARD_WIDTH;
    const float h = ArenaLayout::SCOREBOARD_HEIGHT;
    const RwV3d up = V(0.0f, 1.0f, 0.0f);
    const Rgb frame = {40, 42, 48};
    // Model space: the origin is the board's centre.
    const RwV3d leftBottom = Add(Scale(right, -w / 2.0f), V(0.0f, -h / 2.0f, 0.0f));
    // The pictures float 5 cm in front of the frame, which would otherwise share their plane.
    const RwV3d front = Scale(facing, 0.05f);
    // The frame stands out 0.3 m at the sides and below. Its height of h + 1.3 leaves 1 m over the
    // screen, which holds a 0.1 m gap, the 0.8 m name and another 0.1 m.
    model.m_Quads.push_back(Rect(Add(Sub(leftBottom, Scale(right, 0.3f)), V(0.0f, -0.3f, 0.0f)),
                                 Scale(right, w + 0.6f), V(0.0f, h + 1.3f, 0.0f), facing, "",
                                 Lit(facing, frame)));
    // The dot matrix fills 255 of the two pictures' 256 columns and 126 of
    // their 128 rows.
    constexpr float ROWS = 126.0f / 128.0f;
    model.m_Quads.push_back(Rect(Add(leftBottom, front), Scale(right, w / 2.0f), Scale(up, h), facing,
                                 "SC_LEFT", {255, 255, 255, 255}, 0.0f, 1.0f, 0.0f, ROWS));
    // The left half shows all 128 columns of its picture and this half 127 of its 128, which makes
    // the 255.
    model.m_Quads.push_back(Rect(Add(Add(leftBottom, Scale(right, w / 2.0f)), front), Scale(right, w / 2.0f),
                                 Scale(up, h), facing, "SC_RIGHT", {255, 255, 255, 255}, 0.0f,
                                 127.0f / 128.0f, 0.0f, ROWS));
    // The arena's name over the screen.
    model.m_Quads.push_back(Rect(Add(Add(leftBottom, V(0.0f, h + 0.1f, 0.0f)), front), Scale(right, w),
                                 V(0.0f, 0.8f, 0.0f), facing, "boardname", {255, 255, 255, 255}));
    // Back and sides of the box in the arena's colour, and the mast to the
    // ground.
    const Rgb casing = m_Source.m_Wall;
    const RwV3d depth = Scale(facing, -0.6f);
    // The same corner as the frame's, so the back, sides and top meet its edges; the casing is 0.6
    // m deep.
    const RwV3d boxBottom = Add(Sub(leftBottom, Scale(right, 0.3f)), V(0.0f, -0.3f, 0.0f));
    model.m_Quads.push_back(Rect(Add(boxBottom, depth), Scale(right, w + 0.6f), V(0.0f, h + 1.3f, 0.0f),
                                 Scale(facing, -1.0f), "", Lit(Scale(facing, -1.0f), casing)));
    model.m_Quads.push_back(Rect(boxBottom, depth, V(0.0f, h + 1.3f, 0.0f), Scale(right, -1.0f), "",
                                 Lit(Scale(right, -1.0f), casing)));
    model.m_Quads.push_back(Rect(Add(boxBottom, Scale(right, w + 0.6f)), depth, V(0.0f, h + 1.3f, 0.0f),
                                 right, "", Lit(right, casing)));
    model.m_Quads.push_back(Rect(Add(boxBottom, V(0.0f, h + 1.3f, 0.0f)), Scale(right, w + 0.6f), depth, up,
                                 "", Lit(up, casing)));
    // The ground's height in model space, the board's centre being the origin.
    const float ground = -centre.y;
    for (int32_t face = 0; face < 4; ++face)
    {
        const RwV3d n = face == 0   ? facing
                        : face == 1 ? Scale(facing, -1.0f)
                        : face == 2 ? right
                                    : Scale(right, -1.0f);
        const RwV3d side = Cross(up, n);
        // The mast's axis lies 0.3 m behind the frame, the middle of the 0.6 m casing. The mast is
        // 0.6 m square and ends at the casing's underside, h / 2 + 0.3 below the centre.
        const RwV3d base = Add(V(0.0f, ground, 0.0f), Add(Scale(n, 0.3f), Scale(facing, -0.3f)));
        model.m_Quads.push_back(Rect(Sub(base, Scale(side, 0.3f)), Scale(side, 0.6f),
                                     V(0.0f, -ground - h / 2.0f - 0.3f, 0.0f), n, "",
                                     Lit(n, Rgb{90, 92, 98})));
    }
    return model;
}

// The board's origin, 0.3 m in front of the far wall. SpeedBoard's top reaches 0.25 m back from
// it, so the board stays clear of the wall.
RwV3d ArenaGeometry::SpeedBoardPosition() const
{
    return {0.0f, 0.0f, -m_Layout.WallZ() + 0.3f};
}

ArenaModel ArenaGeometry::SpeedBoard() const
{
    // Standing in front of the far end's wall, facing the court: the label,
    // three digits and the unit.
    ArenaModel model{"SPEEDBRD", {}};
    const RwV3d facing = V(0.0f, 0.0f, 1.0f);
    const RwV3d right = V(1.0f, 0.0f, 0.0f);
    const RwV3d up = V(0.0f, 1.0f, 0.0f);
    const Rgb frame = {28, 30, 34};
    const float bottom = 0.15f;
    const float height = 0.8f;
    // The frame spans x from -2.05 to 2.05 and y from 0.05 to 1.05, a margin of 0.1 m round the
    // pictures, which are set 2 cm in front of it.
    model.m_Quads.push_back(Rect(V(-2.05f, bottom - 0.1f, 0.0f), Scale(right, 4.1f),
                                 V(0.0f, height + 0.2f, 0.0f), facing, "", Lit(facing, frame)));
    const float front = 0.02f;
    model.m_Quads.push_back(Rect(V(-1.95f, bottom, front), Scale(right, 1.6f), Scale(up, height), facing,
                                 "speedlbl", {255, 255, 255, 255}));
    const char* faces[3] = {"SPEEDBA", "SPEEDBB", "SPEEDBC"};
    // The digits start at -0.3, 0.25 and 0.8, each 0.5 m wide. The label ends at -0.35 and the
    // unit runs from 1.4 to 1.95, so the row is centred on the board. Each digit has a texture of
    // its own.
    for (int i = 0; i < 3; ++i)
        model.m_Quads.push_back(Rect(V(-0.3f + 0.55f * static_cast<float>(i), bottom, front),
                                     Scale(right, 0.5f), Scale(up, height), facing, faces[i],
                                     {255, 255, 255, 255}));
    model.m_Quads.push_back(Rect(V(1.4f, bottom, front), Scale(right, 0.55f), Scale(up, height), facing,
                                 "speedunit", {255, 255, 255, 255}));
    model.m_Quads.push_back(Rect(V(-2.05f, bottom + height + 0.1f, 0.0f), Scale(right, 4.1f),
                                 V(0.0f, 0.0f, -0.25f), up, "", Lit(up, frame)));
    return model;
}

ArenaModel ArenaGeometry::Horizon() const
{
    // A ring of pictures far beyond the stands, its sky matching the
    // backdrop at the top, and the land up to it. The script scales its
    // height.
    ArenaModel model{"HORIZON", {}};
    const RwRGBA white = {255, 255, 255, 255};
    constexpr int32_t SEGMENTS = 32;
    // By the sea the land is the beach.
    const Rgb land =
        m_Source.m_Horizon == EHorizon::Palms
            ? m_Source.m_Surround
            : Mix(Mix(m_Source.m_HorizonColours[1], m_Source.m_Surround, 0.5f), Rgb{200, 200, 190}, 0.2f);
    // The land reaches half a metre under the ground's outer edge and lies 2 cm lower, so the
    // joint shows neither a gap nor flicker.
    const float ox = m_Layout.OuterX() - 0.5f;
    const float oz = m_Layout.OuterZ() - 0.5f;
    const float far = HORIZON_RADIUS + 5.0f;
    const RwRGBA ground = Lit(V(0.0f, 1.0f, 0.0f), land);
    // Four rectangles leave a hole for the arena: two strips over the full width beyond its ends,
    // and two between them at the sides. One large floor would run beneath the whole arena.
    model.m_Quads.push_back(Floor(-far, -far, far, -oz, -0.02f, "land", ground, 8.0f));
    model.m_Quads.push_back(Floor(-far, oz, far, far, -0.02f, "land", ground, 8.0f));
    model.m_Quads.push_back(Floor(-far, -oz, -ox, oz, -0.02f, "land", ground, 8.0f));
    model.m_Quads.push_back(Floor(ox, -oz, far, oz, -0.02f, "land", ground, 8.0f));
    for (int32_t i = 0; i < SEGMENTS; ++i)
    {
        const float a0 = 2.0f * PI * static_cast<float>(i) / SEGMENTS;
        const float a1 = 2.0f * PI * static_cast<float>(i + 1) / SEGMENTS;
        const RwV3d p0 = V(HORIZON_RADIUS * std::sin(a0), 0.0f, HORIZON_RADIUS * std::cos(a0));
        const RwV3d p1 = V(HORIZON_RADIUS * std::sin(a1), 0.0f, HORIZON_RADIUS * std::cos(a1));
        const RwV3d inward = Normalised(V(-(p0.x + p1.x), 0.0f, -(p0.z + p1.z)));
        // The picture repeats four times round the ring.
        const float u0 = static_cast<float>(i % 8) / 8.0f;
        // Eight of the 32 segments make up one picture. Taking i modulo 8 keeps u between 0 and 1,
        // so segment 7 ends at 1 and segment 8 starts again at 0.
        const float u1 = u0 + 1.0f / 8.0f;
        // The ring begins 1 m below the ground, so its lower edge is hidden by the land.
        const RwV3d corners[4] = {Add(p0, V(0.0f, -1.0f, 0.0f)), Add(p1, V(0.0f, -1.0f, 0.0f)),
                                  Add(p1, V(0.0f, HORIZON_HEIGHT, 0.0f)),
                                  Add(p0, V(0.0f, HORIZON_HEIGHT, 0.0f))};
        const RwTexCoords uvs[4] = {{u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, {u0, 0.0f}};
        model.m_Quads.push_back(Face(corners, uvs, inward, "horizon", white));
    }
    return model;
}

ArenaModel ArenaGeometry::Clouds() const
{
    // The shadow of a band of cloud: black, its red (which the court turns
    // into alpha) rising from the edges to the full shade. The court moves
    // it along z; in the model the full shade lies 49 to 67 m behind its
    // origin, fading over 5 m on each side.
    ArenaModel model{"CLOUDSV", {}};
    constexpr uint8_t SHADE = 96;
    // Four edges with the shade at each; neighbouring pairs make three strips that fade in, stay
    // full and fade out. Both arrays must keep the same length.
    const float zs[] = {-72.0f, -67.0f, -49.0f, -44.0f};
    const uint8_t alpha[] = {0, SHADE, SHADE, 0};
    const float half = 60.0f;
    for (int32_t strip = 0; strip < 3; ++strip)
    {
        for (int32_t piece = 0; piece < 4; ++piece)
        {
            const float x0 = -half + 30.0f * static_cast<float>(piece);
            const float x1 = x0 + 30.0f;
            const float z0 = zs[strip];
            const float z1 = zs[strip + 1];
            // Above the painted lines, so the shadow darkens them as well as the court. Four
            // pieces of 30 m cover x from -60 to 60.
            Quad q = Floor(x0, z0, x1, z1, 0.03f, "", {0, 0, 0, 255}, 0.0f);
            // Floor copies z0 into its corners, so the exact comparison tells a strip's two edges
            // apart. The very first corner lies on the outer edge at z = -72, where the shade is 0
            // anyway, so the colour set after the loops costs nothing.
            for (Vertex& corner : q.m_Corners)
                corner.m_Colour = {corner.m_Position.z == z0 ? alpha[strip] : alpha[strip + 1], 0, 0, 255};
            model.m_Quads.push_back(q);
        }
    }
    // The model's first vertex sets its hue when the court pre-lights it.
    model.m_Quads.front().m_Corners[0].m_Colour = {0, 0, 0, 255};
    return model;
}

ArenaModel ArenaGeometry::WornFloor() const
{
    // Worn patches over the court that show as the match goes on (the court
    // raises the model's alpha).
    ArenaModel model{"FLOOR2", {}};
    // Between the court and the lines in height, so wear covers the surface but not the paint. One
    // picture spans the court with 1.5 m beside it and 3 m behind each baseline.
    model.m_Quads.push_back(Floor(-DOUBLES_SIDELINE - 1.5f, -BASELINE - 3.0f, DOUBLES_SIDELINE + 1.5f,
                                  BASELINE + 3.0f, 0.005f, "floor2", {255, 255, 255, 255}, 0.0f));
    model.m_Quads.back().m_Mask = "floor2_o";
    return model;
}

ArenaModel ArenaGeometry::Bunting() const
{
    // Small flags of the countries along the top of both end walls: the
    // cells of the "flags" picture (cell n at column n / 4, row n % 4).
    ArenaModel model{"BUNTING", {}};
    const float half = m_Source.m_WallX - 1.0f;
    const float y = m_Source.m_WallHeight + 0.05f;
    constexpr float CELL_U = 0.1953125f;
    constexpr float CELL_V = 0.203125f;
    int32_t cell = 0;
    for (const float end : {-1.0f, 1.0f})
    {
        // The flags stand 2 cm behind the wall's inner face, over its 0.25 m thick top, and 5 cm
        // above it.
        const float z = end * (m_Layout.WallZ() + 0.02f);
        const RwV3d facing = V(0.0f, 0.0f, -end);
        // Flags 0.7 m wide every 1.3 m, so 0.6 m is left between them. The condition looks at a
        // flag's far edge, so none sticks out past `half`.
        for (float x = -half; x + 0.7f <= half; x += 1.3f)
        {
            // The count runs on from the far wall to the near one, which therefore continues with
            // the next flags; after 16 it starts again. Cell 6 is column 6 >> 2 = 1, row 6 & 3 =
            // 2.
            const int32_t n = cell++ % 16;
            const float u0 = static_cast<float>(n >> 2) * CELL_U;
            const float v0 = static_cast<float>(n & 3) * CELL_V;
            // On the near wall the viewer's left is +x, so the row is laid from +x down: the first
            // flag starts at half - 0.7. The flags then follow one another from left to right at
            // both ends, and the swapped u keeps each from being mirrored.
            const float x0 = end < 0.0f ? x : -x - 0.7f;
            const RwV3d across = V(end < 0.0f ? 0.7f : 0.7f, 0.0f, 0.0f);
            model.m_Quads.push_back(Rect(V(x0, y, z), across, V(0.0f, 0.47f, 0.0f), facing, "flags",
                                         {255, 255, 255, 255}, end < 0.0f ? u0 : u0 + CELL_U,
                                         end < 0.0f ? u0 + CELL_U : u0, v0, v0 + CELL_V));
        }
    }
    return model;
}

ArenaModel ArenaGeometry::Cup() const
{
    // The trophy: a silver cup turned from a profile (radius, height), its
    // shine baked in; 0.55 m tall.
    ArenaModel model{"SLVCUP", {}};
    const float profile[][2] = {{0.0f, 0.0f},   {0.10f, 0.0f},  {0.10f, 0.04f}, {0.04f, 0.07f},
                                {0.03f, 0.20f}, {0.07f, 0.26f}, {0.12f, 0.36f}, {0.14f, 0.48f},
                                {0.13f, 0.55f}, {0.0f, 0.55f}};
    constexpr int32_t AROUND = 12;
    // Each pair of profile points becomes a band of 12 quads. The radius is 0 at both ends of the
    // profile, which closes the base and the top; there two corners of a quad fall together and it
    // shows as a triangle.
    for (size_t p = 0; p + 1 < std::size(profile); ++p)
    {
        for (int32_t i = 0; i < AROUND; ++i)
        {
            const float a0 = 2.0f * PI * static_cast<float>(i) / AROUND;
            const float a1 = 2.0f * PI * static_cast<float>(i + 1) / AROUND;
            auto at = [&](size_t row, float a)
            { return V(profile[row][0] * std::sin(a), profile[row][1], profile[row][0] * std::cos(a)); };
            const RwV3d corners[4] = {at(p, a0), at(p, a1), at(p + 1, a1), at(p + 1, a0)};
            // The vertical part follows the profile: a cup that narrows upward tips the normal up,
            // one that widens tips it down. Where two points have the same height the divisor is
            // 0.01, so the flat base gets 0.3 * -0.10 / 0.01 = -3 and faces down, and the rim gets
            // 3.9 and faces up.
            const RwV3d outward = Normalised(V(std::sin((a0 + a1) / 2.0f),
                                               0.3f * (profile[p][0] - profile[p + 1][0]) /
                                                   std::max(0.01f, profile[p + 1][1] - profile[p][1] + 0.01f),
                                               std::cos((a0 + a1) / 2.0f)));
            // Between 0.55 and 1 by the angle round the cup alone, giving two bright bands on
            // opposite sides. Light isn't used, so the cup looks the same in all arenas.
            const float shine = 0.55f + 0.45f * std::fabs(std::sin((a0 + a1) / 2.0f + 0.6f));
            const uint8_t grey = static_cast<uint8_t>(std::min(255.0f, 235.0f * shine));
            const RwTexCoords uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            model.m_Quads.push_back(Face(corners, uvs, outward, "",
                                         {grey, grey, static_cast<uint8_t>(std::min(255, grey + 8)), 255}));
        }
    }
    // A neutral hue for the pre-lighting that Clouds describes, in which the model's first vertex
    // counts. The models below give their first vertex a plain grey or near-white for the same
    // reason.
    model.m_Quads.front().m_Corners[0].m_Colour = {200, 200, 200, 255};
    return model;
}

RwV3d ArenaGeometry::GatePosition() const
{
    // 5 cm outside the back of the side stand, so the gate's outer panel doesn't share a plane
    // with the facade.
    return {-(m_Layout.WallX() + m_Layout.Sides().Depth() + 0.05f), 0.0f, 0.0f};
}

ArenaModel ArenaGeometry::Gate() const
{
    // The players' gate in the back of the -x side: a panel hinged at its
    // edge (the model's origin), 3 m wide and 2.6 m tall, facing out.
    ArenaModel model{"GATE", {}};
    const Rgb colour = Mix(m_Source.m_Wall, Rgb{20, 20, 20}, 0.3f);
    const RwV3d out = V(-1.0f, 0.0f, 0.0f);
    model.m_Quads.push_back(
        Rect(V(0.0f, 0.0f, -1.5f), V(0.0f, 0.0f, 3.0f), V(0.0f, 2.6f, 0.0f), out, "", Lit(out, colour)));
    // The inner face, 5 cm nearer the court than the outer one and turned toward it. A single quad
    // would show from one side only.
    model.m_Quads.push_back(Rect(V(0.05f, 0.0f, -1.5f), V(0.0f, 0.0f, 3.0f), V(0.0f, 2.6f, 0.0f),
                                 Scale(out, -1.0f), "", Lit(Scale(out, -1.0f), colour)));
    model.m_Quads.front().m_Corners[0].m_Colour = {128, 128, 128, 255};
    return model;
}

RwV3d ArenaGeometry::VanePosition() const
{
    return {m_Layout.WallX() + m_Layout.Sides().Depth() - 1.0f, m_Layout.Sides().Top() + 1.2f,
            m_Layout.WallZ() - 1.0f};
}

ArenaModel ArenaGeometry::Vane() const
{
    // A weather vane on a short pole: the arrow turns about the pole.
    ArenaModel model{"VANE", {}};
    const Rgb metal = {60, 62, 66};
    // The pole is two flat strips back to back. The front one comes first in the model, so it
    // carries a plain grey instead of a lit colour.
    model.m_Quads.push_back(Rect(V(-0.05f, 0.0f, 0.0f), V(0.1f, 0.0f, 0.0f), V(0.0f, 3.0f, 0.0f),
                                 V(0.0f, 0.0f, 1.0f), "", {100, 100, 100, 255}));
    model.m_Quads.push_back(Rect(V(0.05f, 0.0f, 0.0f), V(-0.1f, 0.0f, 0.0f), V(0.0f, 3.0f, 0.0f),
                                 V(0.0f, 0.0f, -1.0f), "", Lit(V(0.0f, 0.0f, -1.0f), metal)));
    // The shaft, 1.8 m long, and the red fin at its -z end lie in the plane x = 0 through the
    // pole, so turning the model about its y axis swings them round it. Both are drawn once for
    // each side.
    for (const float side : {-1.0f, 1.0f})
    {
        const RwV3d n = V(side, 0.0f, 0.0f);
        model.m_Quads.push_back(
            Rect(V(0.0f, 2.8f, -0.9f), V(0.0f, 0.0f, 1.8f), V(0.0f, 0.12f, 0.0f), n, "", Lit(n, metal)));
        model.m_Quads.push_back(Rect(V(0.0f, 2.6f, -0.9f), V(0.0f, 0.0f, 0.35f), V(0.0f, 0.5f, 0.0f), n, "",
                                     Lit(n, Rgb{170, 40, 36})));
    }
    return model;
}

RwV3d ArenaGeometry::TurbinePosition() const
{
    return {-70.0f, 0.0f, -62.0f};
}

ArenaModel ArenaGeometry::Turbine() const
{
    // A wind turbine far off: its tower (the model "TURBINE") and its rotor
    // ("TURBROT", three blades round its own z axis, the script spins it),
    // the rotor's hub 40 m up.
    ArenaModel model{"TURBINE", {}};
    const Rgb white = {228, 230, 232};
    for (int32_t face = 0; face < 4; ++face)
    {
        const float a = PI / 2.0f * static_cast<float>(face);
        const RwV3d n = V(std::sin(a), 0.0f, std::cos(a));
        const RwV3d side = Cross(V(0.0f, 1.0f, 0.0f), n);
        // The tower tapers from 2.4 m square at the ground to 1.2 m at 40 m. Each face passes the
        // horizontal normal n, which is close enough to settle the winding and the light for so
        // slight a slope.
        model.m_Quads.push_back(
            Face({Add(Scale(n, 1.2f), Scale(side, -1.2f)), Add(Scale(n, 1.2f), Scale(side, 1.2f)),
                  Add(Add(Scale(n, 0.6f), Scale(side, 0.6f)), V(0.0f, 40.0f, 0.0f)),
                  Add(Add(Scale(n, 0.6f), Scale(side, -0.6f)), V(0.0f, 40.0f, 0.0f))},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, n, "", Lit(n, white)));
    }
    return model;
}

RwV3d ArenaGeometry::TurbineHub() const
{
    const RwV3d tower = TurbinePosition();
    // The hub sits at the tower's top height and 1.2 m in front of its axis. The tower is 0.6 m
    // thick from axis to face up there, so the blades turn clear of it. A new tower height has to
    // be entered here too.
    return {tower.x, 40.0f, tower.z + 1.2f};
}

ArenaModel ArenaGeometry::TurbineRotor() const
{
    ArenaModel model{"TURBROT", {}};
    const RwV3d facing = V(0.0f, 0.0f, 1.0f);
    for (int32_t blade = 0; blade < 3; ++blade)
    {
        const float a = 2.0f * PI * static_cast<float>(blade) / 3.0f;
        // The blade's direction at 120 degree steps, starting straight up, with `side` at right
        // angles to it in the plane of the rotor. Each blade is 22 m long, 1.6 m wide at the hub
        // and 0.6 m at the tip, so the tips pass 18 m above the ground.
        const RwV3d out = V(std::sin(a), std::cos(a), 0.0f);
        const RwV3d side = V(std::cos(a), -std::sin(a), 0.0f);
        const RwV3d corners[4] = {Scale(side, -0.8f), Scale(side, 0.8f),
                                  Add(Scale(out, 22.0f), Scale(side, 0.3f)),
                                  Add(Scale(out, 22.0f), Scale(side, -0.3f))};
        // The blade is flat, so it needs a quad for each side; Face turns the second one round.
        for (const float face : {1.0f, -1.0f})
            model.m_Quads.push_back(Face(corners, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Scale(facing, face), "",
                                         Lit(Scale(facing, face), Rgb{232, 234, 236})));
    }
    model.m_Quads.front().m_Corners[0].m_Colour = {230, 230, 230, 255};
    return model;
}

RwV3d ArenaGeometry::BlimpPropPosition() const
{
    const RwV3d blimp = BlimpPosition();
    // The hull is 36 m long around its centre, so the tail lies at -18, and the propeller turns
    // 0.4 m behind it. It must be moved along with the airship to stay there.
    return {blimp.x - 18.4f, blimp.y, blimp.z};
}

ArenaModel ArenaGeometry::BlimpProp() const
{
    // The airship's propeller behind its tail, turning about x.
    ArenaModel model{"BLIMPPRP", {}};
    const RwV3d facing = V(1.0f, 0.0f, 0.0f);
    for (int32_t blade = 0; blade < 2; ++blade)
    {
        const float sign = blade == 0 ? 1.0f : -1.0f;
        // Two blades of 2.6 m, up and down. The negative sign turns the corner order round for the
        // lower one, which Face sets right from the normal.
        const RwV3d corners[4] = {V(0.0f, 0.0f, -0.25f), V(0.0f, 0.0f, 0.25f), V(0.0f, sign * 2.6f, 0.15f),
                                  V(0.0f, sign * 2.6f, -0.15f)};
        for (const float face : {1.0f, -1.0f})
            model.m_Quads.push_back(Face(corners, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Scale(facing, face), "",
                                         Lit(Scale(facing, face), Rgb{70, 70, 74})));
    }
    model.m_Quads.front().m_Corners[0].m_Colour = {90, 90, 90, 255};
    return model;
}

ArenaModel ArenaGeometry::Blimp() const
{
    // An airship: a long hull of eight sides along x, its name on both
    // flanks. The script drifts it across the sky.
    ArenaModel model{"BLIMP", {}};
    const float length = 36.0f;
    const float radius = 5.0f;
    constexpr int32_t AROUND = 8;
    // Places along the hull as fractions of its length, and below them the hull's radius there as
    // a fraction of the greatest. The two arrays are read by the same index. A radius of 0 at both
    // ends closes the nose and the tail.
    const float stations[] = {-0.5f, -0.42f, -0.25f, 0.2f, 0.38f, 0.5f};
    const float radii[] = {0.0f, 0.62f, 0.95f, 1.0f, 0.8f, 0.0f};
    for (size_t s = 0; s + 1 < std::size(stations); ++s)
    {
        for (int32_t i = 0; i < AROUND; ++i)
        {
            const float a0 = 2.0f * PI * static_cast<float>(i) / AROUND;
            const float a1 = 2.0f * PI * static_cast<float>(i + 1) / AROUND;
            auto at = [&](size_t st, float a) {
                return V(stations[st] * length, radius * radii[st] * std::cos(a),
                         radius * radii[st] * std::sin(a));
            };
            const RwV3d n = Normalised(V(0.0f, std::cos((a0 + a1) / 2.0f), std::sin((a0 + a1) / 2.0f)));
            // The name on both flanks, read from either side.
            const bool flank = (i == 1 || i == 2 || i == 5 || i == 6) && s == 2;
            // Sides 0 to 3 face +z and 4 to 7 face -z. Someone on the +z side has +x on their
            // right and someone on the other side has -x there, so u runs the opposite way on the
            // second flank.
            const float u0 = i < 4 ? 0.0f : 1.0f;
            const float u1 = 1.0f - u0;
            const float v0 = (i == 1 || i == 5) ? 0.0f : 0.5f;
            model.m_Quads.push_back(Face({at(s, a0), at(s + 1, a0), at(s + 1, a1), at(s, a1)},
                                         {{u0, v0 + 0.5f}, {u1, v0 + 0.5f}, {u1, v0}, {u0, v0}}, n,
                                         flank ? "blimp" : "",
                                         flank ? LitGrey(n) : Lit(n, Rgb{226, 226, 222})));
        }
    }
    model.m_Quads.front().m_Corners[0].m_Colour = {210, 210, 210, 255};
    return model;
}

RwV3d ArenaGeometry::BlimpPosition() const
{
    return {-120.0f, 48.0f, -70.0f};
}

ArenaModel ArenaGeometry::Balloon() const
{
    // A hot-air balloon rising slowly far off: envelope in coloured gores.
    ArenaModel model{"BALLOON", {}};
    constexpr int32_t AROUND = 10;
    const float rings[][2] = {{0.0f, 0.0f},  {2.0f, 1.0f},  {5.5f, 6.0f},
                              {6.5f, 11.0f}, {5.0f, 15.5f}, {0.0f, 17.0f}};
    // The gores take the two colours in turn, so AROUND has to be even or two of the same colour
    // would meet where the ring closes.
    const Rgb gores[2] = {{214, 48, 40}, {246, 206, 56}};
    for (size_t r = 0; r + 1 < std::size(rings); ++r)
    {
        for (int32_t i = 0; i < AROUND; ++i)
        {
            const float a0 = 2.0f * PI * static_cast<float>(i) / AROUND;
            const float a1 = 2.0f * PI * static_cast<float>(i + 1) / AROUND;
            auto at = [&](size_t ring, float a)
            { return V(rings[ring][0] * std::sin(a), rings[ring][1], rings[ring][0] * std::cos(a)); };
            // All rings share one slight upward slant, so the shade changes from gore to gore but
            // not up the height of the envelope.
            const RwV3d n = Normalised(V(std::sin((a0 + a1) / 2.0f), 0.2f, std::cos((a0 + a1) / 2.0f)));
            model.m_Quads.push_back(Face({at(r, a0), at(r, a1), at(r + 1, a1), at(r + 1, a0)},
                                         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, n, "", Lit(n, gores[i % 2])));
        }
    }
    model.m_Quads.front().m_Corners[0].m_Colour = {128, 128, 128, 255};
    return model;
}

RwV3d ArenaGeometry::BalloonPosition() const
{
    return {80.0f, 20.0f, -75.0f};
}

ArenaModel ArenaGeometry::BoardPanels() const
{
    // The backs of the display boards: dark panels on masts, behind where
    // the court writes the score.
    ArenaModel model{"BOARDS", {}};
    const float s = DISPLAY_BOARD_SCALE;
    for (const Placement& board : DisplayBoards())
    {
        const RwV3d facing = board.m_Facing;
        const RwV3d right = Cross(V(0.0f, 1.0f, 0.0f), facing);
        // The panel's lower left corner. It lies 1.45 units left of the board's position and the
        // panel is 3.85 wide, so it reaches 2.4 to the right: the position is a point within the
        // panel and not its middle.
        const RwV3d origin = Add(Add(board.m_Position, Scale(right, -1.45f * s)), V(0.0f, -0.62f * s, 0.0f));
        // The front panel is set 5 cm behind the board's position and the back panel 30 cm, so
        // whatever is drawn at the position itself appears in front of both.
        const RwV3d back = Scale(facing, -0.05f);
        model.m_Quads.push_back(Rect(Add(origin, back), Scale(right, 3.85f * s), V(0.0f, 0.9f * s, 0.0f),
                                     facing, "dispboard", {255, 255, 255, 255}));
        model.m_Quads.push_back(Rect(Add(origin, Scale(facing, -0.3f)), Scale(right, 3.85f * s),
                                     V(0.0f, 0.9f * s, 0.0f), Scale(facing, -1.0f), "",
                                     Lit(Scale(facing, -1.0f), Rgb{40, 40, 44})));
        const RwV3d foot = V(board.m_Position.x, 0.0f, board.m_Position.z);
        // The mast goes from the ground to the panel's lower edge and lies between the front and
        // back panels in depth. It has a single face, toward the court.
        model.m_Quads.push_back(Rect(Add(Add(foot, Scale(right, -0.2f)), Scale(facing, -0.2f)),
                                     Scale(right, 0.4f), V(0.0f, origin.y, 0.0f), facing, "",
                                     Lit(facing, Rgb{80, 80, 86})));
    }
    // Calling front on an empty list isn't allowed, so a change that makes DisplayBoards return
    // none stays harmless here.
    if (!model.m_Quads.empty())
        model.m_Quads.front().m_Corners[0].m_Colour = {255, 255, 255, 255};
    return model;
}

std::vector<Placement> ArenaGeometry::DisplayBoards() const
{
    // In the two other corners, facing the court's centre, above the walls.
    std::vector<Placement> boards;
    for (const float side : {1.0f, -1.0f})
    {
        // The two signs are opposite, which puts one board at the +x, -z corner and the other
        // diagonally across from it. Both stand 3 m beyond the walls.
        const RwV3d at = V(side * (m_Layout.WallX() + 3.0f), 4.2f, -side * (m_Layout.WallZ() + 3.0f));
        boards.push_back({at, Normalised(V(-at.x, 0.0f, -at.z))});
    }
    return boards;
}

RwV3d ArenaGeometry::FlagBase() const
{
    // Beside the scoreboard's mast.
    const RwV3d board = m_Layout.ScoreboardCentre();
    return {board.x - 1.5f, 0.0f, board.z + 3.0f};
}

float ArenaGeometry::FlagPoleHeight() const
{
    // The scoreboard's casing rises 1 m above the screen, so the pole's top ends 1.5 m over the
    // casing.
    return m_Layout.ScoreboardCentre().y + ArenaLayout::SCOREBOARD_HEIGHT / 2.0f + 2.5f;
}

// The first case that fits wins: floodlights come before the sun, so a day arena that has them
// flares at the lamps alone. An open night arena without floodlights gets none.
std::vector<RwV3d> ArenaGeometry::LensFlares() const
{
    std::vector<RwV3d> flares;
    if (m_Source.Has("floodlights"))
    {
        for (int32_t corner = 0; corner < 4; ++corner)
            flares.push_back(m_Layout.FloodlightLamp(corner));
    }
    else if (m_Source.m_Lighting == ELighting::Day)
    {
        // The sun, far out along its direction.
        flares.push_back(Scale(m_Sun, 150.0f));
    }
    else if (m_Source.m_Roof == ERoof::Closed)
    {
        // In a hall two flares stand for the ten lamps, one in the middle of each row, just below
        // the lamp panels.
        flares.push_back(V(-3.5f, m_Layout.RoofHeight() - 0.5f, 0.0f));
        flares.push_back(V(3.5f, m_Layout.RoofHeight() - 0.5f, 0.0f));
    }
    return flares;
}

// Unlike LensFlares, the two cases here add up. The hall's ten points match the lamps that Roof
// makes, 0.2 m below their panels, and daylight alone gives no glow.
std::vector<RwV3d> ArenaGeometry::Glows() const
{
    std::vector<RwV3d> glows;
    if (m_Source.Has("floodlights"))
    {
        for (int32_t corner = 0; corner < 4; ++corner)
            glows.push_back(m_Layout.FloodlightLamp(corner));
    }
    if (m_Source.m_Roof == ERoof::Closed)
    {
        for (const float x : {-3.5f, 3.5f})
            for (int32_t i = 0; i < 5; ++i)
                glows.push_back(V(x, m_Layout.RoofHeight() - 0.6f, -12.0f + 6.0f * static_cast<float>(i)));
    }
    return glows;
}

std::vector<RwV3d> ArenaGeometry::CameraFlashes() const
{
    // Photographers among the crowd: spread over the rows of every stand.
    std::vector<RwV3d> flashes;
    const StandProfile& sides = m_Layout.Sides();
    const StandProfile& ends = m_Layout.Ends();
    if (m_Source.m_CrowdDensity <= 0.0f)
        return flashes;
    // The places come from the counter and not from random numbers, so the same arena always gets
    // the same flashes. Even counts go to the +x stand, odd ones to the -x stand.
    for (int32_t i = 0; sides.Present() && i < 36; ++i)
    {
        // Steps of 7 jump about the rows: with 10 tiers the first four flashes land in rows 0, 7,
        // 4 and 1.
        const int32_t row = (i * 7) % sides.m_Spec.m_Tiers;
        const float x = (i % 2 == 0 ? 1.0f : -1.0f) * (m_Layout.WallX() + sides.Back(row) + 0.5f);
        // The remainder keeps z from 1 m inside one end of the wall to 1 m inside the other. With
        // WallZ at 18 the range is 34 m, so flash 7 goes from 37.1 to 3.1 and lands at z = -13.9.
        const float z = -m_Layout.WallZ() + 1.0f +
                        std::fmod(static_cast<float>(i) * 5.3f, 2.0f * m_Layout.WallZ() - 2.0f);
        flashes.push_back(V(x, sides.Tread(row) + 1.0f, z));
    }
    // The end stands get fewer flashes, with different steps for row and place so that the pattern
    // doesn't repeat that of the sides.
    for (int32_t i = 0; ends.Present() && i < 24; ++i)
    {
        const int32_t row = (i * 5) % ends.m_Spec.m_Tiers;
        const float z = (i % 2 == 0 ? 1.0f : -1.0f) * (m_Layout.WallZ() + ends.Back(row) + 0.5f);
        const float x = -m_Source.m_WallX + 1.0f +
                        std::fmod(static_cast<float>(i) * 3.7f, 2.0f * m_Source.m_WallX - 2.0f);
        flashes.push_back(V(x, ends.Tread(row) + 1.0f, z));
    }
    return flashes;
}

} // namespace arena
