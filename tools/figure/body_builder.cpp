/*
 * Builds the triangle mesh of a standing figure with its arms held out sideways, giving each
 * vertex a texture position, a group number and bone weights. BuildFigure runs a Builder, whose
 * Build adds torso, neck, head, ears, hair and then the limbs of each side to one shared mesh.
 * Apart from the head and hair grids and the mouth lining, the surfaces are stacks of Ring
 * cross-sections that Tube joins into quads and closes with caps where asked. Shapes and weights
 * come from the same unscaled coordinates, so tables of radii and tables of joints must be changed
 * together. Scaling, normals and weight normalising run last, over the finished mesh.
 */
#include "tools/figure/body_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "tools/figure/skeleton.h"

namespace figure
{
namespace
{

using rig::Vec3;

double Smooth(double edge0, double edge1, double x)
{
    // Equal edges would divide by zero below; they give a hard step instead, with x on the edge
    // counted as past it.
    if (edge0 == edge1)
        return x < edge0 ? 0.0 : 1.0;
    double t = (x - edge0) / (edge1 - edge0);
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Indices 0, step, 2 step, ... of a list of count items, the last always in.
std::vector<size_t> Thin(size_t count, int step)
{
    std::vector<size_t> out;
    // The step must be at least 1, or i would stay at 0 and the loop would not end. Twelve items
    // at step 3 give 0, 3, 6, 9, and the line after the loop adds 11.
    for (size_t i = 0; i < count; i += static_cast<size_t>(step))
        out.push_back(i);
    // The last row is the end of a surface (hem, wrist, toe), so thinning must not drop it. The
    // comparison avoids a double entry: five items at step 2 already end in 4. An empty list stays
    // empty.
    if (!out.empty() && out.back() != count - 1)
        out.push_back(count - 1);
    return out;
}

// Bell curve with peak 1 at x = 0. There is no factor of one half in the exponent, so the value is
// about 0.37 at x = sigma and 0.02 at twice sigma.
double Gauss(double x, double sigma)
{
    return std::exp(-(x * x) / (sigma * sigma));
}

// Weights along a chain: bone j owns the stretch from joint j to joint j + 1
// (joint 0 lies before every stretch); at joint j (j >= 1) the weight passes
// from bone j - 1 to bone j over +-width[j].
std::vector<Influence> ChainWeights(const std::vector<int>& bones, const std::vector<double>& joints,
                                    const std::vector<double>& widths, double s)
{
    const size_t n = bones.size();
    // step[j] is the share that has passed joint j. With step[0] = 1 and step[n] left at 0, the
    // differences taken below add up to 1 whatever s is.
    std::vector<double> step(n + 1, 0.0);
    step[0] = 1.0;
    // Starts at 1, so joints[0] and widths[0] are placeholders that are not read. On the torso's
    // spine at s = 1.085, joint 1 (1.06 +- 0.05) gives t = 0.75 and a step of 0.84, while joint 2
    // is still 0: bone 0 gets 0.16 and bone 1 gets 0.84.
    for (size_t j = 1; j < n; ++j)
        step[j] = Smooth(joints[j] - widths[j], joints[j] + widths[j], s);
    std::vector<Influence> out;
    for (size_t j = 0; j < n; ++j)
    {
        const double w = step[j] - step[j + 1];
        // Bones without a real share are left out to keep the lists short. The tiny loss is made
        // up by NormalizeWeights in Build. Joints must rise, with ramps that do not cross, or a
        // difference turns negative and is dropped here too.
        if (w > 1e-4)
            out.push_back({bones[j], w});
    }
    return out;
}

// Pulls a vertex's weights toward other bones near a point: within radius the
// share (falling off to 0 at the radius) goes to the bones by their parts.
void Attract(Vertex* v, Vec3 centre, double radius, std::initializer_list<Influence> bones, double strength)
{
    // Measured on the unscaled position, which is why Build applies the scale only after all
    // surfaces exist.
    const double d = rig::Length(v->m_Position - centre);
    if (d >= radius)
        return;
    // The share equals strength at the centre and falls to 0 at the radius, so no crease appears
    // at the border. Half way out it is strength * 0.35.
    const double f = strength * std::pow(1.0 - d / radius, 1.5);
    // The old weights shrink by exactly what the new ones add, so the total is kept provided the
    // parts in bones add up to 1, as 0.55 and 0.45 do for the shoulder. A bone already listed gets
    // a second entry rather than a larger one.
    for (Influence& i : v->m_Weights)
        i.m_Weight *= 1.0 - f;
    for (const Influence& b : bones)
        v->m_Weights.push_back({b.m_Bone, b.m_Weight * f});
}

// Gives one bone the stated share and scales all earlier weights down to make room, so the total
// stays 1. The order of calls matters: a later Blend dilutes the earlier ones, and a share of 1
// leaves them at zero.
void Blend(std::vector<Influence>* weights, int bone, double share)
{
    if (share <= 0.0)
        return;
    share = std::min(share, 1.0);
    for (Influence& i : *weights)
        i.m_Weight *= 1.0 - share;
    weights->push_back({bone, share});
}

// One cross-section of a loft: a superellipse about its centre, in the plane
// of `side` (angle 0) and `front` (angle 90 degrees); the radius toward
// `front` is frontRadius on its side and backRadius on the other.
struct Ring
{
    Vec3 m_Centre;
    Vec3 m_Side = {1, 0, 0};
    Vec3 m_Front = {0, 0, 1};
    double m_SideRadius = 0.05;
    double m_FrontRadius = 0.05;
    double m_BackRadius = 0.05;
    // Exponent of the superellipse: 2 is a plain ellipse, larger values push the outline toward a
    // rounded box, as for the palm (3.0) and the shoe (3.2).
    double m_Power = 2.0;
    // One v for the whole ring; u comes from the angle through the UOf function handed to Tube.
    double m_V = 0.0;
    std::vector<Influence> m_Weights;
};

// Point at parameter theta of the outline. For powers other than 2 theta is not the true
// direction, but the quarter points 0, 90, 180 and 270 degrees stay on the axes, which the front
// and back split of the clothes depends on.
Vec3 RingPoint(const Ring& r, double theta)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double e = 2.0 / r.m_Power;
    // The sign is put back separately because pow of a negative base with a fractional exponent is
    // not a number. At 45 degrees the factor is 0.71 for power 2 and 0.79 for power 3, which fills
    // out the corners.
    const double cx = (c < 0 ? -1.0 : 1.0) * std::pow(std::fabs(c), e);
    const double sy = (s < 0 ? -1.0 : 1.0) * std::pow(std::fabs(s), e);
    const double b = s >= 0.0 ? r.m_FrontRadius : r.m_BackRadius;
    return r.m_Centre + r.m_Side * (r.m_SideRadius * cx) + r.m_Front * (b * sy);
}

// Collects one figure in m_Mesh. The mesh and the group counter only grow, so Build is meant to be
// called once per object: a second call would add all surfaces again and scale the first ones
// twice.
class Builder
{
public:
    explicit Builder(const FigureSpec& spec) : m_Spec(spec) {}

    Mesh Build();

private:
    using PartOf = std::function<Part(double theta)>;
    using UOf = std::function<double(Part part, double theta)>;
    using Adjust = std::function<void(Vertex*)>;

    // Picks a count or a row step by detail. For row steps the numbers run the other way, Level(3,
    // 2, 1), since a larger step keeps fewer rows.
    int Level(int low, int medium, int high) const
    {
        switch (m_Spec.m_Detail)
        {
        case Detail::kLow:
            return low;
        case Detail::kMedium:
            return medium;
        case Detail::kHigh:
            break;
        }
        return high;
    }
    bool Female() const { return m_Spec.m_Build == Build::kFemale; }

    // Adds the quad with the winding that faces `outward`.
    void QuadFacing(int a, int b, int c, int d, Vec3 outward, Part part);
    void Tube(const std::vector<Ring>& rings, int around, const PartOf& partOf, const UOf& uOf, bool capStart,
              bool capEnd, const Adjust& adjust = {});

    void Torso();
    void Neck();
    void Head();
    void Ears();
    void Hair();
    void Tuft();
    void Arm(bool left);
    void Hand(bool left);
    void Leg(bool left);
    void Shoe(bool left);

    Vec3 HeadPoint(double thetaDeg, double y) const;
    std::vector<Influence> HeadWeights(double thetaDeg, double y, int slitSide) const;

    FigureSpec m_Spec;
    Mesh m_Mesh;
    // Raised before each new surface and stored in m_Smooth, so vertices of different surfaces
    // carry different numbers even where they touch.
    int m_Group = 0;
};

// Adds up the normals of triangles a-b-c and a-c-d and compares the sum with outward; if it points
// the other way the corners are given as a, d, c, b. Only the sign counts, so a rough outward
// direction is enough. Because of this, left and right limbs can share one table although
// mirroring reverses their winding.
void Builder::QuadFacing(int a, int b, int c, int d, Vec3 outward, Part part)
{
    const auto& v = m_Mesh.Vertices();
    const Vec3 n = rig::Cross(v[b].m_Position - v[a].m_Position, v[c].m_Position - v[a].m_Position) +
                   rig::Cross(v[c].m_Position - v[a].m_Position, v[d].m_Position - v[a].m_Position);
    if (rig::Dot(n, outward) >= 0.0)
        m_Mesh.AddQuad(a, b, c, d, part);
    else
        m_Mesh.AddQuad(a, d, c, b, part);
}

// Joins neighbouring rings with quads, around of them per pair, and optionally closes the ends.
// partOf picks the part of a slice from its middle angle, uOf gives u for a part and angle, and
// adjust may change a vertex just before it is stored. Fewer than two rings add nothing to the
// mesh.
void Builder::Tube(const std::vector<Ring>& rings, int around, const PartOf& partOf, const UOf& uOf,
                   bool capStart, bool capEnd, const Adjust& adjust)
{
    const int group = ++m_Group;
    // Vertices by (ring, angle index, part): parts meet on duplicated vertices.
    std::map<std::tuple<int, int, int>, int> made;
    auto vertex = [&](int r, int k, Part part)
    {
        // The angle index is not wrapped: k = around sits on the same spot as k = 0 but is its own
        // vertex. The seam needs this, since u is 0 at one and 1 at the other for uses that map
        // theta over a full turn.
        const auto key = std::make_tuple(r, k, static_cast<int>(part));
        auto found = made.find(key);
        if (found != made.end())
            return found->second;
        const double theta = 2.0 * rig::kPi * k / around;
        Vertex v;
        v.m_Position = RingPoint(rings[r], theta);
        v.m_U = uOf(part, theta);
        v.m_V = rings[r].m_V;
        v.m_Weights = rings[r].m_Weights;
        v.m_Smooth = group;
        // Runs once per stored vertex, after position and weights are set, so Attract sees both.
        // The stored result is then shared by all quads that use the key.
        if (adjust)
            adjust(&v);
        const int index = m_Mesh.AddVertex(v);
        made[key] = index;
        return index;
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r)
    {
        for (int k = 0; k < around; ++k)
        {
            // The middle of the slice is tested rather than an edge, because an edge at 0 or 180
            // degrees lies exactly on the border between a front and a back part.
            const double mid = 2.0 * rig::kPi * (k + 0.5) / around;
            const Part part = partOf(mid);
            const int ri = static_cast<int>(r);
            const int a = vertex(ri, k, part), b = vertex(ri, k + 1, part);
            const int c = vertex(ri + 1, k + 1, part), d = vertex(ri + 1, k, part);
            const Ring& ring = rings[r];
            const Vec3 outward = ring.m_Side * std::cos(mid) + ring.m_Front * std::sin(mid);
            QuadFacing(a, b, c, d, outward, part);
        }
    }
    // Closes an end with a fan. Each slice gets its own centre vertex, all at one point, because u
    // and the part can differ from slice to slice.
    auto cap = [&](int r, Vec3 outward)
    {
        const Ring& ring = rings[r];
        for (int k = 0; k < around; ++k)
        {
            const double mid = 2.0 * rig::kPi * (k + 0.5) / around;
            const Part part = partOf(mid);
            Vertex centre;
            // The centre is pushed out by 0.35 of the smaller radius, so the end is a low dome
            // rather than a flat disc.
            centre.m_Position =
                ring.m_Centre + outward * (0.35 * std::min(ring.m_SideRadius, ring.m_FrontRadius));
            centre.m_U = uOf(part, mid);
            centre.m_V = ring.m_V;
            centre.m_Weights = ring.m_Weights;
            centre.m_Smooth = group;
            if (adjust)
                adjust(&centre);
            const int c = m_Mesh.AddVertex(centre);
            const int a = vertex(r, k, part), b = vertex(r, k + 1, part);
            const auto& v = m_Mesh.Vertices();
            const Vec3 n = rig::Cross(v[a].m_Position - v[c].m_Position, v[b].m_Position - v[c].m_Position);
            if (rig::Dot(n, outward) >= 0.0)
                m_Mesh.AddTriangle(c, a, b, part);
            else
                m_Mesh.AddTriangle(c, b, a, part);
        }
    };
    // The outward direction is taken from the last two centres at that end, so it needs two rings,
    // and these must not share a centre.
    if (capStart && rings.size() >= 2)
        cap(0, rig::Normalize(rings[0].m_Centre - rings[1].m_Centre));
    if (capEnd && rings.size() >= 2)
    {
        const int last = static_cast<int>(rings.size()) - 1;
        cap(last, rig::Normalize(rings[last].m_Centre - rings[last - 1].m_Centre));
    }
}

// ---- Torso --------------------------------------------------------------------

struct TorsoRow
{
    double m_Y;
    double m_Width; // half width
    double m_Front; // depth in front of the centre
    double m_Back;  // depth behind it
    double m_CentreZ;
};

// Two overlapping tubes: the seat up to 1.06 and the shirt from 0.985. The shirt's hem is wider
// than the seat at that height, so the seat's open top stays hidden inside. The crotch and the top
// of the shirt are capped.
void Builder::Torso()
{
    const bool f = Female();
    // Shorts (or the trousers' seat) from the crotch to under the shirt.
    std::vector<TorsoRow> seat = {
        {0.845, 0.118, 0.075, 0.085, 0.0},          {0.88, f ? 0.16 : 0.155, 0.09, 0.11, 0.0},
        {0.93, f ? 0.178 : 0.17, 0.1, 0.122, 0.0},  {0.99, f ? 0.168 : 0.165, 0.1, 0.115, 0.0},
        {1.06, f ? 0.148 : 0.155, 0.098, 0.1, 0.0},
    };
    // The shirt from its hem (over the shorts) to the base of the neck.
    std::vector<TorsoRow> shirt = {
        {0.985, f ? 0.175 : 0.172, 0.108, 0.122, 0.0},
        {1.05, f ? 0.152 : 0.162, 0.102, 0.106, 0.0},
        {1.12, f ? 0.138 : 0.155, 0.098, 0.098, 0.0},
        {1.19, f ? 0.142 : 0.158, f ? 0.102 : 0.1, 0.1, -0.002},
        {1.26, f ? 0.15 : 0.166, f ? 0.122 : 0.11, 0.108, -0.005},
        {1.32, f ? 0.152 : 0.172, f ? 0.13 : 0.12, 0.112, -0.008},
        {1.38, f ? 0.153 : 0.176, f ? 0.112 : 0.118, 0.112, -0.012},
        {1.435, f ? 0.158 : 0.18, 0.1, 0.106, -0.018},
        {1.48, f ? 0.14 : 0.16, 0.082, 0.09, -0.022},
        {1.515, f ? 0.1 : 0.115, 0.068, 0.075, -0.024},
        {1.545, 0.066, 0.058, 0.064, -0.022},
    };
    const int around = Level(8, 10, 16);
    const std::vector<int> spine = {rig::kHips,  rig::kAbdomen,    rig::kSpine,
                                    rig::kChest, rig::kUpperChest, rig::kNeck};
    // Heights of the spine joints. The last one, 1.545, is also the neck joint in Neck, so the
    // collar and the neck skin follow the same bones at the same height; move both together.
    const std::vector<double> joints = {0.0, 1.06, 1.16, 1.27, 1.39, 1.545};
    const std::vector<double> widths = {0.0, 0.05, 0.05, 0.055, 0.06, 0.03};

    auto makeRings = [&](const std::vector<TorsoRow>& rows, int step, double vTop, double vBottom)
    {
        std::vector<Ring> rings;
        for (size_t i : Thin(rows.size(), step))
        {
            const TorsoRow& row = rows[i];
            Ring ring;
            ring.m_Centre = {0.0, row.m_Y, row.m_CentreZ};
            ring.m_SideRadius = row.m_Width;
            ring.m_FrontRadius = row.m_Front;
            ring.m_BackRadius = row.m_Back;
            ring.m_Power = 2.6;
            // 0 at the first row and 1 at the last. Rows run from bottom to top while v grows
            // downward, so the lowest ring gets vBottom and the highest vTop.
            const double t = (row.m_Y - rows.front().m_Y) / (rows.back().m_Y - rows.front().m_Y);
            ring.m_V = vBottom + (vTop - vBottom) * t;
            ring.m_Weights = ChainWeights(spine, joints, widths, row.m_Y);
            rings.push_back(ring);
        }
        return rings;
    };
    // ChainWeights knows only the height, so it cannot tell shoulder from breastbone. This adds
    // the sideways part: near each shoulder up to 0.9 of the weight moves to the collarbone and
    // upper arm, 0.495 and 0.405 at the centre.
    auto adjust = [](Vertex* v)
    {
        for (int side = -1; side <= 1; side += 2)
        {
            const bool left = side > 0;
            Attract(v, {0.17 * side, 1.455, -0.015}, 0.14,
                    {{left ? rig::kClavicleL : rig::kClavicleR, 0.55},
                     {left ? rig::kUpperArmL : rig::kUpperArmR, 0.45}},
                    0.9);
            // Lets the seat and the shirt's hem follow the thighs, by at most 0.55 each, so that a
            // lifted leg does not push through. The height test spares the rows above, which the
            // radius would otherwise still reach (0.9 + 0.13).
            if (v->m_Position.y < 1.0)
                Attract(v, {0.1 * side, 0.9, 0.02}, 0.13, {{left ? rig::kThighL : rig::kThighR, 1.0}}, 0.55);
        }
    };
    // Front half (angles 0..180) and back half.
    auto frontBack = [](Part front, Part back)
    { return [front, back](double theta) { return std::sin(theta) >= 0.0 ? front : back; }; };
    // Both pictures read left to right for someone looking at that side. In front, u falls from 1
    // at the figure's left (0 degrees) to 0 at its right (180); behind, it falls from 1 at the
    // right (180) to 0 at the left (360).
    auto uOf = [](Part part, double theta)
    {
        const double deg = rig::Degrees(theta);
        if (part == Part::kFShirt || part == Part::kFShorts)
            return 1.0 - deg / 180.0;
        return (360.0 - deg) / 180.0;
    };
    const int step = Level(3, 2, 1);
    // The seat stops at v = 0.55 because the shorts' legs in Leg continue the same pictures from
    // 0.55 to 1.
    Tube(makeRings(seat, step, 0.0, 0.55), around, frontBack(Part::kFShorts, Part::kBShorts), uOf, true,
         false, adjust);
    Tube(makeRings(shirt, step, 0.0, 1.0), around, frontBack(Part::kFShirt, Part::kBShirt), uOf, false, true,
         adjust);
}

// ---- Neck and head ------------------------------------------------------------

void Builder::Neck()
{
    // The neck is an open tube whose ends are out of sight: the lower one (1.49) inside the shirt,
    // which reaches 1.545, and the upper one (1.7) inside the head, whose lowest row is below that
    // at each detail level.
    const int around = Level(6, 8, 12);
    std::vector<Ring> rings;
    std::vector<double> ys = {1.49, 1.55, 1.61, 1.67, 1.7};
    if (m_Spec.m_Detail == Detail::kLow)
        ys = {1.49, 1.7};
    const std::vector<int> bones = {rig::kUpperChest, rig::kNeck, rig::kHead};
    for (double y : ys)
    {
        Ring r;
        const double t = (y - 1.49) / 0.21;
        r.m_Centre = {0.0, y, -0.028 + 0.02 * t};
        r.m_SideRadius = (Female() ? 0.05 : 0.058) - 0.006 * t;
        r.m_FrontRadius = (Female() ? 0.052 : 0.06) - 0.006 * t;
        r.m_BackRadius = r.m_FrontRadius;
        // The neck is painted in the face picture, so its v comes from the same height mapping as
        // the head's.
        r.m_V = FaceLayout::V(y);
        r.m_Weights = ChainWeights(bones, {0.0, 1.545, 1.64}, {0.0, 0.035, 0.04}, y);
        rings.push_back(r);
    }
    Tube(
        rings, around, [](double) { return Part::kFace; },
        [](Part, double theta)
        {
            // Angle 0 is the figure's left (+x), 90 the front: the face map's
            // angle runs from the front toward +x.
            double a = 90.0 - rig::Degrees(theta);
            if (a < -180.0)
                a += 360.0;
            return FaceLayout::U(a);
        },
        false, false);
}

// Skin point at an angle (0 is the front, 90 is +x) and height. It starts from an ellipsoid,
// narrows the jaw, flattens the face and then adds bumps along z. The height is returned
// unchanged, so a row asked for at an eye or mouth height lands exactly on it. Hair calls it too
// and so follows the same skull.
Vec3 Builder::HeadPoint(double thetaDeg, double y) const
{
    const bool f = Female();
    const Vec3 c{0.0, 1.735, 0.012};
    const double ry = 0.118, rx = f ? 0.075 : 0.079, rzf = f ? 0.1 : 0.104, rzb = 0.1;
    // Heights beyond the ellipsoid are clamped, which makes g 0 and puts the point on the vertical
    // axis instead of taking the root of a negative number.
    const double t = std::clamp((y - c.y) / ry, -1.0, 1.0);
    const double g = std::sqrt(std::max(0.0, 1.0 - t * t));
    const double th = rig::Radians(thetaDeg);
    const double s = std::sin(th), co = std::cos(th);
    double x = rx * g * s;
    double z = (co >= 0.0 ? rzf : rzb) * g * co;
    // The jaw narrows toward the chin; the back of the skull turns into the neck.
    const double low = Smooth(1.7, 1.63, y);
    // Full effect at 1.63, none from 1.7 upward. The max with co limits it to the front half and
    // fades it out toward the ears, so there is no step at 90 degrees.
    x *= 1.0 - (f ? 0.2 : 0.16) * low * std::max(0.0, co);
    if (co < 0.0)
        z *= 1.0 - 0.28 * Smooth(1.7, 1.63, y);
    // A flatter face than the sphere.
    if (co > 0.0)
        z *= 1.0 - 0.06 * co * Smooth(1.62, 1.66, y) * Smooth(1.82, 1.79, y);
    // Sum of the features, each a bell in angle times a bell in height: nose, brow ridge, eye
    // hollows (the one negative term), lips, chin and cheekbones. The nose is cut off below 1.708
    // by the extra Smooth, which gives it an underside. Using fabs(a) makes pairs from one term.
    double front = 0.0;
    const double a = thetaDeg;
    front += (f ? 0.016 : 0.021) * Gauss(a, 8.0) * Gauss(y - 1.717, 0.018) * Smooth(1.698, 1.708, y);
    front += 0.006 * Gauss(y - FaceLayout::kBrowY, 0.009) * Smooth(45.0, 30.0, std::fabs(a));
    front -= 0.005 * Gauss(std::fabs(a) - FaceLayout::kEyeAngle, 9.0) * Gauss(y - FaceLayout::kEyeY, 0.011);
    front += (f ? 0.005 : 0.004) * Gauss(a, 13.0) * Gauss(y - FaceLayout::kMouthY, 0.01);
    front += 0.008 * Gauss(a, 18.0) * Gauss(y - 1.634, 0.012);
    front += 0.004 * Gauss(std::fabs(a) - 40.0, 12.0) * Gauss(y - 1.714, 0.014);
    // Scaled by co so that the relief dies away toward the sides and does not touch the back half.
    z += front * std::max(0.0, co);
    return c + Vec3{x, y - c.y, z};
}

// Weights of a head vertex, built by successive Blend calls on a vertex that first belongs wholly
// to the head bone. slitSide is -1 for the lower edge of the parted mouth, 1 for the upper edge
// and 0 elsewhere. Since later calls dilute earlier ones, the order from large bones to small ones
// must stay.
std::vector<Influence> Builder::HeadWeights(double thetaDeg, double y, int slitSide) const
{
    const double a = thetaDeg;
    const double co = std::cos(rig::Radians(a));
    std::vector<Influence> w = {{rig::kHead, 1.0}};
    // The neck takes the underside at the back.
    Blend(&w, rig::kNeck, 0.5 * Smooth(1.67, 1.635, y) * Smooth(0.4, -0.2, co));
    // The jaw: the front of the face below the mouth.
    const bool below = y < FaceLayout::kMouthY - 1e-6 || slitSide < 0;
    if (below)
    {
        // The lower edge follows the jaw fully, so that the mouth opens cleanly. Other points ease
        // in from the mouth line down to 1.645. The second factor is full up to about 70 degrees
        // from the front and gone by about 117.
        const double depth = slitSide < 0 ? 1.0 : Smooth(FaceLayout::kMouthY, 1.645, y);
        Blend(&w, rig::kJaw, depth * Smooth(-0.45, 0.35, co));
    }
    const double mouthSpan = FaceLayout::kMouthHalfAngle;
    if (std::fabs(a) < mouthSpan - 1e-6)
    {
        // The literals 1.654 and 1.676 are the rows beside the mouth in Head's high table. They
        // are matched by value, so changing a row there without changing it here silently takes
        // the lip bones off it.
        if (slitSide < 0 || std::fabs(y - 1.654) < 1e-4)
            Blend(&w, rig::kLowerLip, 0.6 * Smooth(mouthSpan, mouthSpan - 6.0, std::fabs(a)));
        if (slitSide > 0 || std::fabs(y - 1.676) < 1e-4)
            Blend(&w, rig::kUpperLip, 0.6 * Smooth(mouthSpan, mouthSpan - 6.0, std::fabs(a)));
    }
    for (int side = -1; side <= 1; side += 2)
    {
        const bool left = side > 0;
        // Distance from this side's mouth corner. The weight falls off linearly in angle and
        // height, like a tent, with 0.8 at the corner itself; cheeks and brows below use the same
        // shape.
        const double da = a - side * mouthSpan;
        const double dy = y - FaceLayout::kMouthY;
        if (std::fabs(da) < 9.0 && std::fabs(dy) < 0.014)
            Blend(&w, left ? rig::kMouthL : rig::kMouthR,
                  0.8 * (1.0 - std::fabs(da) / 9.0) * (1.0 - std::fabs(dy) / 0.014));
        const double dc = a - side * 40.0;
        if (std::fabs(dc) < 16.0 && std::fabs(y - 1.705) < 0.018)
            Blend(&w, left ? rig::kCheekL : rig::kCheekR,
                  0.6 * (1.0 - std::fabs(dc) / 16.0) * (1.0 - std::fabs(y - 1.705) / 0.018));
        const double db = a - side * 20.0;
        if (std::fabs(db) < 17.0 && std::fabs(y - FaceLayout::kBrowY) < 0.014)
            Blend(&w, left ? rig::kBrowL : rig::kBrowR,
                  0.85 * (1.0 - std::fabs(db) / 17.0) * (1.0 - std::fabs(y - FaceLayout::kBrowY) / 0.014));
        // The lids: the rows at the top and bottom edges of the painted eye.
        const double de = std::fabs(a - side * FaceLayout::kEyeAngle);
        const double span = FaceLayout::kEyeHalfAngle + 3.0;
        if (de <= span)
        {
            // Full share inside the eye, half on the margin next to it. With a full share the lid
            // bone takes over the edge vertex completely, whatever the blends before it gave.
            const double across = de <= FaceLayout::kEyeHalfAngle - 1.0 ? 1.0 : 0.5;
            // The lid edges are matched by height as well, so the rows eyeTop and eyeBottom must
            // stay in the medium and high tables. The row at 1.762, found in the high table,
            // follows the upper lid by 0.3 to soften the fold.
            if (std::fabs(y - (FaceLayout::kEyeY + FaceLayout::kEyeHalfHeight)) < 1e-4)
                Blend(&w, left ? rig::kUpperLidL : rig::kUpperLidR, across);
            if (std::fabs(y - 1.762) < 1e-4)
                Blend(&w, left ? rig::kUpperLidL : rig::kUpperLidR, 0.3 * across);
            if (std::fabs(y - (FaceLayout::kEyeY - FaceLayout::kEyeHalfHeight)) < 1e-4)
                Blend(&w, left ? rig::kLowerLidL : rig::kLowerLidR, across);
        }
    }
    return w;
}

// Lays a grid of angle columns and height rows over HeadPoint, closes the crown with a fan and, at
// high detail, parts the mouth and lines it. The columns include both -180 and 180, so the seam at
// the back has two sets of vertices with their own u. The bottom stays open around the neck.
void Builder::Head()
{
    std::vector<double> columns;
    std::vector<double> rows;
    const bool slit = m_Spec.m_Detail == Detail::kHigh;
    const double eyeTop = FaceLayout::kEyeY + FaceLayout::kEyeHalfHeight;
    const double eyeBottom = FaceLayout::kEyeY - FaceLayout::kEyeHalfHeight;
    switch (m_Spec.m_Detail)
    {
    case Detail::kLow:
        columns = {-180, -135, -90, -45, 0, 45, 90, 135, 180};
        rows = {1.83, 1.775, 1.715, 1.655};
        break;
    case Detail::kMedium:
        columns = {-180, -140, -100, -65, -35, -16, 0, 16, 35, 65, 100, 140, 180};
        rows = {1.842, 1.815, 1.785, eyeTop, eyeBottom, 1.716, 1.69, FaceLayout::kMouthY, 1.645, 1.632};
        break;
    case Detail::kHigh:
        columns = {-180, -140, -110, -88, -68, -52, -40, -30, -22, -16, -10, -5, 0,
                   5,    10,   16,   22,  30,  40,  52,  68,  88,  110, 140, 180};
        rows = {1.85,      1.842, 1.828, 1.811, 1.795, 1.782, FaceLayout::kBrowY,  1.762, eyeTop,
                eyeBottom, 1.728, 1.716, 1.702, 1.688, 1.676, FaceLayout::kMouthY, 1.654, 1.643,
                1.633};
        break;
    }
    const int group = ++m_Group;
    const int nc = static_cast<int>(columns.size());
    const int nr = static_cast<int>(rows.size());
    // The exact comparison works because the table holds the very same constant. The high table
    // must keep that row: without it the index would be one past the end and the mouth code below
    // would read outside the grid. At other details -1 matches no row.
    const int mouthRow =
        slit ? static_cast<int>(std::find(rows.begin(), rows.end(), FaceLayout::kMouthY) - rows.begin()) : -1;
    auto make = [&](int r, int c, int slitSide)
    {
        Vertex v;
        v.m_Position = HeadPoint(columns[c], rows[r]);
        v.m_U = FaceLayout::U(columns[c]);
        v.m_V = FaceLayout::V(rows[r]);
        v.m_Weights = HeadWeights(columns[c], rows[r], slitSide);
        v.m_Smooth = group;
        return m_Mesh.AddVertex(v);
    };
    // grid[r][c]: the vertex the quads below row r use; upper[c]: the one the
    // quads above the mouth row use where the mouth splits the row.
    std::vector<std::vector<int>> below(nr, std::vector<int>(nc));
    std::vector<int> above(nc, -1);
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c)
        {
            // Columns at the corners themselves are not split, so the opening closes to a point
            // there.
            const bool split = r == mouthRow && std::fabs(columns[c]) < FaceLayout::kMouthHalfAngle - 1e-6;
            below[r][c] = make(r, c, split ? -1 : 0);
            if (r == mouthRow)
                above[c] = split ? make(r, c, 1) : below[r][c];
        }
    auto vertexAbove = [&](int r, int c) { return r == mouthRow ? above[c] : below[r][c]; };
    const Vec3 centre{0.0, 1.735, 0.012};
    for (int r = 0; r + 1 < nr; ++r)
        for (int c = 0; c + 1 < nc; ++c)
        {
            // Rows run downward. The upper edge of a quad uses the vertices meant for quads below
            // their row, the lower edge those meant for quads above theirs. The two sets differ
            // only in the mouth row, which is what leaves the slit between the lips.
            const int a = below[r][c], b = below[r][c + 1];
            const int cc = vertexAbove(r + 1, c + 1), d = vertexAbove(r + 1, c);
            const Vec3 mid = HeadPoint(0.5 * (columns[c] + columns[c + 1]), 0.5 * (rows[r] + rows[r + 1]));
            QuadFacing(a, b, cc, d, mid - centre, Part::kFace);
        }
    // The crown: a fan to the top.
    Vertex top;
    top.m_Position = {0.0, centre.y + 0.118, centre.z};
    top.m_U = 0.5;
    top.m_V = FaceLayout::V(top.m_Position.y);
    top.m_Weights = {{rig::kHead, 1.0}};
    top.m_Smooth = group;
    const int t = m_Mesh.AddVertex(top);
    for (int c = 0; c + 1 < nc; ++c)
    {
        const int a = below[0][c], b = below[0][c + 1];
        const auto& v = m_Mesh.Vertices();
        // The crown faces up, so the sign of the normal's y decides the winding.
        const Vec3 n = rig::Cross(v[a].m_Position - v[t].m_Position, v[b].m_Position - v[t].m_Position);
        if (n.y >= 0.0)
            m_Mesh.AddTriangle(t, a, b, Part::kFace);
        else
            m_Mesh.AddTriangle(t, b, a, Part::kFace);
    }
    if (!slit)
        return;
    // The inside of the mouth, from the upper lip's edge back and down to the
    // lower lip's: dark, with the teeth near the lips (TOOTH).
    std::vector<int> cols;
    for (int c = 0; c < nc; ++c)
        if (std::fabs(columns[c]) <= FaceLayout::kMouthHalfAngle + 1e-6)
            cols.push_back(c);
    const int group2 = ++m_Group;
    std::vector<int> up, back, low;
    for (int c : cols)
    {
        const double u = (columns[c] + FaceLayout::kMouthHalfAngle) / (2.0 * FaceLayout::kMouthHalfAngle);
        // Copies of the lip vertices with their position and weights, so the lining's edges move
        // exactly with the lips. Only u, v and the group change.
        Vertex v = m_Mesh.Vertices()[above[c]];
        v.m_U = u;
        v.m_V = 0.0;
        v.m_Smooth = group2;
        up.push_back(m_Mesh.AddVertex(v));
        Vertex l = m_Mesh.Vertices()[below[mouthRow][c]];
        l.m_U = u;
        l.m_V = 1.0;
        l.m_Smooth = group2;
        low.push_back(m_Mesh.AddVertex(l));
        Vertex m = l;
        // The back edge lies 0.022 behind the lips and is drawn in to three quarters of their
        // width. Half head and half jaw keeps it midway when the jaw drops.
        m.m_Position = {l.m_Position.x * 0.75, FaceLayout::kMouthY - 0.004, l.m_Position.z - 0.022};
        m.m_V = 0.5;
        m.m_Weights = {{rig::kHead, 0.5}, {rig::kJaw, 0.5}};
        back.push_back(m_Mesh.AddVertex(m));
    }
    for (size_t i = 0; i + 1 < cols.size(); ++i)
    {
        // The directions point forward, out of the mouth, since the lining is seen from the front;
        // the upper sheet also faces a little down and the lower one a little up.
        QuadFacing(up[i], up[i + 1], back[i + 1], back[i], {0.0, -0.3, 1.0}, Part::kTooth);
        QuadFacing(back[i], back[i + 1], low[i + 1], low[i], {0.0, 0.3, 1.0}, Part::kTooth);
    }
}

// Each ear is a small upright tube closed at both ends and fixed to the head bone. Low detail has
// none.
void Builder::Ears()
{
    if (m_Spec.m_Detail == Detail::kLow)
        return;
    const int around = Level(4, 4, 6);
    for (int side = -1; side <= 1; side += 2)
    {
        std::vector<Ring> rings;
        const double ys[] = {1.708, 1.716, 1.73, 1.745, 1.756, 1.761};
        const double half[] = {0.004, 0.01, 0.013, 0.013, 0.009, 0.003};
        for (int i = 0; i < 6; ++i)
        {
            // Entries 1 and 4 are left out at both remaining details; medium also drops 3. That
            // gives four rings at high detail (0, 2, 3, 5) and three at medium (0, 2, 5).
            if ((i == 1 || i == 4) || (m_Spec.m_Detail == Detail::kMedium && i == 3))
                continue;
            Ring r;
            r.m_Centre = {side * (Female() ? 0.073 : 0.077), ys[i], -0.004};
            r.m_Side = {side * 1.0, 0.0, 0.0};
            r.m_Front = {0.0, 0.0, 1.0};
            r.m_SideRadius = 0.009 * (half[i] / 0.013);
            r.m_FrontRadius = half[i];
            r.m_BackRadius = half[i] * 1.2;
            r.m_V = FaceLayout::V(ys[i]);
            r.m_Weights = {{rig::kHead, 1.0}};
            rings.push_back(r);
        }
        Tube(
            rings, around, [](double) { return Part::kFace; },
            [side](Part, double) { return FaceLayout::U(side * 90.0); }, true, true);
    }
}

// ---- Hair ---------------------------------------------------------------------

void Builder::Hair()
{
    const HairStyle style = m_Spec.m_Hair;
    // Height of the hair above the skin near the crown, before the thinning toward the hairline.
    const double thick = style == HairStyle::kShort ? 0.005 : (style == HairStyle::kLong ? 0.016 : 0.009);
    auto hairline = [style](double a) { return HairlineY(style, a); };
    std::vector<double> columns;
    const int nc = Level(8, 10, 20);
    for (int i = 0; i <= nc; ++i)
        columns.push_back(-180.0 + 360.0 * i / nc);
    const int nr = Level(2, 3, 6);
    const int group = ++m_Group;
    const Vec3 centre{0.0, 1.735, 0.012};
    std::vector<std::vector<int>> grid(nr + 1, std::vector<int>(columns.size()));
    for (int r = 0; r <= nr; ++r)
        for (size_t c = 0; c < columns.size(); ++c)
        {
            // From just off the crown (row 0) down to the hairline.
            const double yLine = hairline(columns[c]);
            // Rows are spaced by angle from the vertical, not by height, so they stay even over
            // the round skull. Short hair at the front ends at 1.8: 0.065 / 0.118 gives about 57
            // degrees, and the rows divide the stretch from 6 to 57.
            const double phiLine = std::acos(std::clamp((yLine - centre.y) / 0.118, -1.0, 1.0));
            const double phi = rig::Radians(6.0) + (phiLine - rig::Radians(6.0)) * r / nr;
            const double y = centre.y + 0.118 * std::cos(phi);
            const Vec3 p = HeadPoint(columns[c], y);
            const Vec3 out = rig::Normalize(p - Vec3{0.0, 1.725, 0.0});
            // Thinner toward the hairline, its edge tucked under the skin so
            // that no gap shows beneath it from the side.
            const double edge = 1.0 - 0.6 * std::pow(static_cast<double>(r) / nr, 3.0);
            Vertex v;
            v.m_Position = r == nr ? p - out * 0.004 : p + out * (thick * edge + 0.002);
            v.m_U = FaceLayout::U(columns[c]);
            v.m_V = FaceLayout::V(y);
            v.m_Weights = {{rig::kHead, 1.0}};
            v.m_Smooth = group;
            grid[r][c] = m_Mesh.AddVertex(v);
        }
    for (int r = 0; r < nr; ++r)
        for (size_t c = 0; c + 1 < columns.size(); ++c)
        {
            const auto& v = m_Mesh.Vertices();
            const Vec3 mid = v[grid[r][c]].m_Position;
            QuadFacing(grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c], mid - centre,
                       Part::kHair);
        }
    Vertex top;
    top.m_Position = {0.0, centre.y + 0.118 + thick + 0.002, centre.z};
    top.m_U = 0.5;
    top.m_V = 0.0;
    top.m_Weights = {{rig::kHead, 1.0}};
    top.m_Smooth = group;
    const int t = m_Mesh.AddVertex(top);
    for (size_t c = 0; c + 1 < columns.size(); ++c)
    {
        const auto& v = m_Mesh.Vertices();
        const int a = grid[0][c], b = grid[0][c + 1];
        const Vec3 n = rig::Cross(v[a].m_Position - v[t].m_Position, v[b].m_Position - v[t].m_Position);
        if (n.y >= 0.0)
            m_Mesh.AddTriangle(t, a, b, Part::kHair);
        else
            m_Mesh.AddTriangle(t, b, a, Part::kHair);
    }
}

// The hair hanging or sitting behind the head, as a closed tube. kShort has none and leaves at
// once.
void Builder::Tuft()
{
    const HairStyle style = m_Spec.m_Hair;
    if (style == HairStyle::kShort)
        return;
    const int around = Level(5, 6, 10);
    std::vector<Ring> rings;
    auto ring = [&](Vec3 centre, double side, double front, double back, double v, double tail)
    {
        Ring r;
        r.m_Centre = centre;
        r.m_Side = {1.0, 0.0, 0.0};
        r.m_Front = {0.0, 0.0, 1.0};
        r.m_SideRadius = side;
        r.m_FrontRadius = front;
        r.m_BackRadius = back;
        r.m_V = v;
        // tail is the share that goes to the tail bone, the rest to the back bone. It rises from 0
        // to 1 along the ponytail and the long hair, so the free end swings most; the bun keeps 0
        // throughout and moves as one piece.
        r.m_Weights = {{rig::kHairBack, 1.0 - tail}, {rig::kHairTail, tail}};
        rings.push_back(r);
    };
    auto around01 = [](Part, double theta) { return theta / (2.0 * rig::kPi); };
    auto part = [](double) { return Part::kTuft; };
    switch (style)
    {
    case HairStyle::kPonytail:
        ring({0.0, 1.745, -0.085}, 0.022, 0.018, 0.022, 0.0, 0.0);
        ring({0.0, 1.735, -0.112}, 0.026, 0.022, 0.026, 0.12, 0.0);
        ring({0.0, 1.705, -0.13}, 0.027, 0.024, 0.026, 0.3, 0.3);
        ring({0.0, 1.655, -0.14}, 0.025, 0.022, 0.024, 0.55, 0.7);
        ring({0.0, 1.6, -0.142}, 0.019, 0.017, 0.018, 0.8, 1.0);
        ring({0.0, 1.555, -0.138}, 0.008, 0.008, 0.008, 1.0, 1.0);
        // Along -y: the rings' own axes lie across it.
        for (Ring& r : rings)
            r.m_Front = {0.0, 0.0, 1.0};
        Tube(rings, around, part, around01, true, true);
        break;
    case HairStyle::kBun:
        ring({0.0, 1.8, -0.1}, 0.012, 0.012, 0.012, 0.0, 0.0);
        ring({0.0, 1.79, -0.112}, 0.034, 0.03, 0.034, 0.25, 0.0);
        ring({0.0, 1.77, -0.122}, 0.042, 0.036, 0.04, 0.5, 0.0);
        ring({0.0, 1.75, -0.122}, 0.036, 0.03, 0.034, 0.75, 0.0);
        ring({0.0, 1.738, -0.112}, 0.012, 0.012, 0.012, 1.0, 0.0);
        Tube(rings, around, part, around01, true, true);
        break;
    case HairStyle::kLong:
        ring({0.0, 1.72, -0.085}, 0.072, 0.02, 0.03, 0.0, 0.0);
        ring({0.0, 1.68, -0.1}, 0.07, 0.02, 0.032, 0.3, 0.2);
        ring({0.0, 1.635, -0.108}, 0.068, 0.018, 0.03, 0.65, 0.6);
        ring({0.0, 1.6, -0.11}, 0.062, 0.014, 0.022, 1.0, 1.0);
        Tube(rings, around, part, around01, true, true);
        break;
    case HairStyle::kShort:
        break;
    }
}

// ---- Arms and hands -----------------------------------------------------------

void Builder::Arm(bool left)
{
    const double side = left ? 1.0 : -1.0;
    const double k = Female() ? 0.88 : 1.0;
    struct Row
    {
        double m_X, m_Up, m_Front;
    };
    // Both arms use this table; x is the distance from the middle and side mirrors it. Row 6
    // (0.485) lies next to the elbow joint at 0.495 and survives steps of 2 and 3, so inserting a
    // row before it would lose the elbow ring at lower detail.
    const std::vector<Row> rows = {{0.115, 0.058, 0.062}, {0.165, 0.062, 0.066}, {0.215, 0.056, 0.06},
                                   {0.28, 0.047, 0.051},  {0.35, 0.044, 0.048},  {0.42, 0.041, 0.044},
                                   {0.485, 0.036, 0.039}, {0.53, 0.038, 0.042},  {0.6, 0.035, 0.039},
                                   {0.675, 0.028, 0.034}, {0.745, 0.022, 0.031}, {0.785, 0.02, 0.029}};
    const int step = Level(3, 2, 1);
    const int around = Level(5, 8, 10);
    const std::vector<int> bones =
        left ? std::vector<int>{rig::kClavicleL, rig::kUpperArmL,     rig::kUpperArmTwistL,
                                rig::kForearmL,  rig::kForearmTwistL, rig::kHandL}
             : std::vector<int>{rig::kClavicleR, rig::kUpperArmR,     rig::kUpperArmTwistR,
                                rig::kForearmR,  rig::kForearmTwistR, rig::kHandR};
    const std::vector<double> joints = {0.0, 0.185, 0.34, 0.495, 0.63, 0.765};
    const std::vector<double> widths = {0.0, 0.05, 0.07, 0.035, 0.07, 0.02};
    std::vector<Ring> rings;
    for (size_t i : Thin(rows.size(), step))
    {
        const Row& row = rows[i];
        Ring r;
        r.m_Centre = {side * row.m_X, 1.474 - (row.m_X > 0.7 ? 0.002 : 0.0), -0.02};
        // Angle 0 points up and 90 degrees forward, so m_SideRadius is the upward radius here.
        r.m_Side = {0.0, 1.0, 0.0};
        r.m_Front = {0.0, 0.0, 1.0};
        r.m_SideRadius = row.m_Up * k;
        r.m_FrontRadius = row.m_Front * k;
        r.m_BackRadius = row.m_Front * k;
        r.m_Power = 2.1;
        r.m_V = (row.m_X - 0.115) / (0.785 - 0.115);
        // Uses the unmirrored distance, so both arms get equal weights. The first ring is all
        // collarbone (0.115 is below 0.185 - 0.05) and the last all hand (0.785 is 0.765 + 0.02).
        r.m_Weights = ChainWeights(bones, joints, widths, row.m_X);
        rings.push_back(r);
    }
    // Both ends stay open: the inner one is inside the shirt, and the outer one overlaps the palm,
    // which begins at 0.75.
    Tube(
        rings, around, [](double) { return Part::kArm; },
        [](Part, double theta) { return theta / (2.0 * rig::kPi); }, false, false);
}

// Three tubes that overlap without being joined: palm, fingers as one piece, and thumb. Where they
// overlap, matching bone weights keep them together.
void Builder::Hand(bool left)
{
    const double side = left ? 1.0 : -1.0;
    const double k = Female() ? 0.92 : 1.0;
    const int hand = left ? rig::kHandL : rig::kHandR;
    const int fingers = left ? rig::kFingersL : rig::kFingersR;
    const int tips = left ? rig::kFingerTipsL : rig::kFingerTipsR;
    const int thumb = left ? rig::kThumbL : rig::kThumbR;
    const int thumbTip = left ? rig::kThumbTipL : rig::kThumbTipR;
    const int around = Level(4, 5, 8);
    auto u01 = [](Part, double theta) { return theta / (2.0 * rig::kPi); };
    auto part = [](double) { return Part::kHand; };
    // Palm and back of the hand: wrist to knuckles.
    {
        std::vector<Ring> rings;
        const double xs[] = {0.75, 0.79, 0.83, 0.868};
        const double front[] = {0.032, 0.04, 0.044, 0.043};
        const double up[] = {0.019, 0.016, 0.015, 0.013};
        for (int i = 0; i < 4; ++i)
        {
            if (m_Spec.m_Detail != Detail::kHigh && (i == 1 || i == 2))
                continue;
            Ring r;
            r.m_Centre = {side * xs[i], 1.47, -0.018};
            r.m_Side = {0.0, 1.0, 0.0};
            r.m_Front = {0.0, 0.0, 1.0};
            r.m_SideRadius = up[i] * k;
            r.m_FrontRadius = front[i] * k;
            r.m_BackRadius = front[i] * k;
            r.m_Power = 3.0;
            r.m_V = (xs[i] - 0.75) / 0.215 * 0.55;
            r.m_Weights = ChainWeights({hand, fingers}, {0.0, 0.862}, {0.0, 0.012}, xs[i]);
            rings.push_back(r);
        }
        Tube(rings, around, part, u01, false, false);
    }
    // The fingers as one mitten, bending at the knuckles and half way.
    {
        std::vector<Ring> rings;
        const double xs[] = {0.855, 0.885, 0.905, 0.93, 0.952, 0.962};
        const double front[] = {0.041, 0.04, 0.039, 0.036, 0.03, 0.018};
        const double up[] = {0.012, 0.011, 0.0105, 0.0095, 0.008, 0.005};
        for (int i = 0; i < 6; ++i)
        {
            // Entry 2 (0.905) is the middle finger joint and is kept at each detail level, so the
            // fingers can still bend there. Low keeps 0, 2 and 5, medium 0, 2, 4 and 5.
            if ((m_Spec.m_Detail == Detail::kLow && i != 0 && i != 2 && i != 5) ||
                (m_Spec.m_Detail == Detail::kMedium && (i == 1 || i == 3)))
                continue;
            Ring r;
            r.m_Centre = {side * xs[i], 1.47, -0.018};
            r.m_Side = {0.0, 1.0, 0.0};
            r.m_Front = {0.0, 0.0, 1.0};
            r.m_SideRadius = up[i] * k;
            r.m_FrontRadius = front[i] * k;
            r.m_BackRadius = front[i] * k;
            r.m_Power = 3.0;
            r.m_V = 0.55 + (xs[i] - 0.855) / 0.107 * 0.45;
            r.m_Weights = ChainWeights({fingers, tips}, {0.0, 0.905}, {0.0, 0.012}, xs[i]);
            rings.push_back(r);
        }
        Tube(rings, around, part, u01, false, true);
    }
    // The thumb, from the heel of the hand forward and out.
    if (m_Spec.m_Detail != Detail::kLow)
    {
        std::vector<Ring> rings;
        const Vec3 base{side * 0.77, 1.465, 0.0};
        const Vec3 tip{side * 0.83, 1.458, 0.052};
        const Vec3 axis = rig::Normalize(tip - base);
        // Builds two axes at right angles to the slanting thumb. The axis must not be vertical, or
        // the cross product would be zero. s comes out level and fr points mostly upward for
        // either hand.
        const Vec3 s = rig::Normalize(rig::Cross(axis, {0.0, 1.0, 0.0}));
        const Vec3 fr = rig::Cross(s, axis);
        const double ts[] = {0.0, 0.4, 0.7, 1.0};
        const double rad[] = {0.014, 0.012, 0.011, 0.006};
        for (int i = 0; i < 4; ++i)
        {
            Ring r;
            r.m_Centre = rig::Lerp(base, tip, ts[i]);
            r.m_Side = s;
            r.m_Front = fr;
            r.m_SideRadius = rad[i] * k;
            r.m_FrontRadius = rad[i] * 0.85 * k;
            r.m_BackRadius = rad[i] * 0.85 * k;
            r.m_V = 0.3 + 0.2 * ts[i];
            r.m_Weights = ts[i] < 0.45 ? std::vector<Influence>{{thumb, 1.0}}
                                       : std::vector<Influence>{{thumb, 0.3}, {thumbTip, 0.7}};
            // The root ring is shared with the hand so that the thumb does not tear away from the
            // palm when it turns.
            if (ts[i] == 0.0)
                r.m_Weights = {{hand, 0.6}, {thumb, 0.4}};
            rings.push_back(r);
        }
        if (m_Spec.m_Detail == Detail::kMedium)
            rings.erase(rings.begin() + 1);
        Tube(rings, Level(4, 4, 6), part, u01, false, true);
    }
}

// ---- Legs and shoes -----------------------------------------------------------

void Builder::Leg(bool left)
{
    const double side = left ? 1.0 : -1.0;
    const bool trousers = m_Spec.m_Outfit != Outfit::kPlayer;
    const double k = Female() ? 0.93 : 1.0;
    struct Row
    {
        double m_Y, m_Side, m_Front, m_Back;
    };
    std::vector<Row> rows = {
        {0.985, 0.09, 0.092, 0.098}, {0.9, 0.088, 0.09, 0.096},  {0.8, 0.08, 0.082, 0.086},
        {0.7, 0.071, 0.074, 0.076},  {0.6, 0.062, 0.064, 0.064}, {0.52, 0.051, 0.054, 0.054},
        {0.45, 0.052, 0.054, 0.066}, {0.36, 0.05, 0.05, 0.062},  {0.26, 0.041, 0.042, 0.046},
        {0.17, 0.033, 0.034, 0.036}, {0.11, 0.03, 0.034, 0.036}, {0.07, 0.03, 0.034, 0.036}};
    // Trouser legs hang straight instead of following the calf: each radius gets a lower limit, so
    // the ankle widens from 0.03 to 0.056 at the side while the thigh keeps its size.
    if (trousers)
        for (Row& r : rows)
        {
            r.m_Side = std::max(r.m_Side, 0.056);
            r.m_Front = std::max(r.m_Front, 0.06);
            r.m_Back = std::max(r.m_Back, 0.062);
        }
    const int thigh = left ? rig::kThighL : rig::kThighR;
    const int calf = left ? rig::kCalfL : rig::kCalfR;
    const int foot = left ? rig::kFootL : rig::kFootR;
    const std::vector<int> bones = {rig::kHips, thigh, calf, foot};
    // ChainWeights needs positions that rise along the chain, but a leg runs downward, so heights
    // are turned into 2 - y here and in weights. At the knee, y = 0.505 becomes 1.495 and thigh
    // and calf share it equally.
    const std::vector<double> joints = {2.0 - 0.99, 2.0 - 0.925, 2.0 - 0.505, 2.0 - 0.088};
    const std::vector<double> widths = {0.0, 0.06, 0.04, 0.03};
    auto weights = [&](double y) { return ChainWeights(bones, joints, widths, 2.0 - y); };
    auto centre = [&](double y)
    {
        // Along the leg's joints: hip, knee, ankle.
        if (y > 0.505)
        {
            // Each stretch is a straight line, and both give x 0.1 and z 0.012 at the knee, so
            // there is no jump. Above the hip t is negative and the thigh's line simply runs on.
            const double t = (0.925 - y) / 0.42;
            return Vec3{side * (0.095 + 0.005 * t), y, 0.012 * t};
        }
        const double t = (0.505 - y) / 0.417;
        return Vec3{side * (0.1 + 0.004 * t), y, 0.012 - 0.03 * t};
    };
    const double hem = Female() ? 0.78 : 0.72;
    const int around = Level(5, 8, 10);
    const int step = Level(3, 2, 1);
    auto u01 = [](Part, double theta) { return theta / (2.0 * rig::kPi); };
    // The leg (skin and sock, or the trouser leg) from under the shorts.
    {
        std::vector<Ring> rings;
        // Bare legs begin 0.05 above the shorts' hem, so their open top stays hidden inside the
        // cloth.
        const double top = trousers ? 0.985 : hem + 0.05;
        std::vector<Row> used;
        for (const Row& r : rows)
            if (r.m_Y <= top + 1e-9)
                used.push_back(r);
        if (!trousers)
        {
            // The table has no row at this height, so the ring is added with the radii of the 0.8
            // row. With the higher hem top is 0.83 and the 0.8 row follows it; with the lower one
            // top is 0.77 and the 0.7 row is next.
            Row first = rows[2];
            first.m_Y = top;
            used.insert(used.begin(), first);
        }
        for (size_t i : Thin(used.size(), step))
        {
            const Row& row = used[i];
            Ring r;
            r.m_Centre = centre(row.m_Y);
            r.m_Side = {side, 0.0, 0.0};
            r.m_Front = {0.0, 0.0, 1.0};
            r.m_SideRadius = row.m_Side * k;
            r.m_FrontRadius = row.m_Front * k;
            r.m_BackRadius = row.m_Back * k;
            r.m_V = (top - row.m_Y) / (top - 0.07);
            r.m_Weights = weights(row.m_Y);
            rings.push_back(r);
        }
        Tube(
            rings, around, [](double) { return Part::kLeg; }, u01, false, false);
    }
    if (trousers)
        return;
    // The shorts' leg, a little wider than the thigh, front and back halves.
    std::vector<Ring> rings;
    std::vector<double> ys = {0.985, 0.9, 0.8, hem};
    if (m_Spec.m_Detail != Detail::kHigh)
        ys = {0.985, hem};
    for (double y : ys)
    {
        Ring r;
        r.m_Centre = centre(y);
        // The axis is mirrored along with the leg, so angle 0 is the outer side and 180 degrees
        // the inner side on both legs.
        r.m_Side = {side, 0.0, 0.0};
        r.m_Front = {0.0, 0.0, 1.0};
        const double grow = y < 0.75 ? 0.016 : 0.012;
        const double s = 0.08 + (y - 0.8) * 0.08;
        r.m_SideRadius = (s + grow) * k;
        r.m_FrontRadius = (s + 0.003 + grow) * k;
        r.m_BackRadius = (s + 0.008 + grow) * k;
        // Carries on from the seat's 0.55 and reaches 1 at the hem.
        r.m_V = 0.55 + 0.45 * (0.985 - y) / (0.985 - hem);
        r.m_Weights = weights(y);
        rings.push_back(r);
    }
    // Left leg: angle 0 is its outside (+x); right leg: its inside.
    Tube(
        rings, around, [](double theta) { return std::sin(theta) >= 0.0 ? Part::kFShorts : Part::kBShorts; },
        [left](Part part, double theta)
        {
            // Each leg takes its own half of the shorts picture, below the
            // matching half of the seat.
            const double deg = rig::Degrees(theta);
            // Worked example for the front: the left leg's outside (0 degrees) gives across 1 and
            // u 1, its inside 0 and u 0.5. On the right leg across is turned round, so the outside
            // gives u 0 and the inside 0.5. The two legs thus meet in the middle of the picture,
            // and their outer edges agree with the seat's.
            double across = part == Part::kFShorts ? 1.0 - deg / 180.0 : (360.0 - deg) / 180.0;
            if (!left)
                across = 1.0 - across;
            const bool firstHalf = (part == Part::kFShorts) != left;
            return firstHalf ? 0.5 * across : 0.5 + 0.5 * across;
        },
        false, false);
}

// Rings stand upright and follow one another from heel to toe along z. Both ends are capped.
void Builder::Shoe(bool left)
{
    const double side = left ? 1.0 : -1.0;
    const double k = Female() ? 0.93 : 1.0;
    struct Row
    {
        double m_Z, m_Half, m_Top;
    };
    const std::vector<Row> rows = {{-0.105, 0.028, 0.06}, {-0.095, 0.038, 0.1}, {-0.06, 0.044, 0.118},
                                   {0.0, 0.047, 0.106},   {0.06, 0.05, 0.08},   {0.12, 0.052, 0.062},
                                   {0.17, 0.046, 0.05},   {0.2, 0.036, 0.04},   {0.215, 0.018, 0.026}};
    const int foot = left ? rig::kFootL : rig::kFootR;
    const int toe = left ? rig::kToeL : rig::kToeR;
    const int around = Level(4, 6, 8);
    const int step = Level(3, 2, 1);
    std::vector<Ring> rings;
    for (size_t i : Thin(rows.size(), step))
    {
        const Row& row = rows[i];
        Ring r;
        const double half = row.m_Top * 0.5;
        // Centre height and vertical radius are both half of m_Top, so each ring touches y = 0 and
        // the sole is level however high the shoe is there.
        r.m_Centre = {side * 0.105, half, row.m_Z * k};
        r.m_Side = {side, 0.0, 0.0};
        r.m_Front = {0.0, 1.0, 0.0};
        r.m_SideRadius = row.m_Half * k;
        r.m_FrontRadius = half;
        r.m_BackRadius = half;
        r.m_Power = 3.2;
        r.m_V = (row.m_Z + 0.105) / 0.32;
        // Weights and v use the table's z, not the one scaled by k, so the toe joint keeps its
        // place relative to the shoe for both builds. At 0.12 the toe has about 0.8.
        r.m_Weights = ChainWeights({foot, toe}, {0.0, 0.105}, {0.0, 0.035}, row.m_Z);
        rings.push_back(r);
    }
    // u: 0 at the outside, 0.25 on top, 0.5 inside, 0.75 under the sole.
    Tube(
        rings, around, [](double) { return Part::kShoe; },
        [](Part, double theta) { return theta / (2.0 * rig::kPi); }, true, true);
}

// Order of the last steps matters: the scale has to wait until no surface needs the unscaled
// heights any more, the normals need final positions, and the weights are normalised after all
// blending has ended.
Mesh Builder::Build()
{
    Torso();
    Neck();
    Head();
    Ears();
    Hair();
    Tuft();
    for (bool left : {true, false})
    {
        Arm(left);
        Hand(left);
        Leg(left);
        Shoe(left);
    }
    if (m_Spec.m_Scale != 1.0)
        for (Vertex& v : m_Mesh.Vertices())
            v.m_Position = v.m_Position * m_Spec.m_Scale;
    m_Mesh.ComputeNormals();
    m_Mesh.NormalizeWeights();
    return m_Mesh;
}

} // namespace

// Height of the hair's lower edge at an angle from the front, equal on both sides. Three eased
// pieces meet at 40 and 95 degrees with equal values, so the edge has no jumps. It is level within
// 10 degrees of the front and beyond 150. For short hair at 25 degrees the ramp is half way: 1.8 -
// 0.0125 = 1.7875.
double HairlineY(HairStyle style, double angleDegrees)
{
    const double x = std::fabs(angleDegrees);
    const bool full = style == HairStyle::kLong;
    const double front = full ? 1.792 : 1.8;
    const double temple = full ? 1.745 : 1.775;
    const double side = full ? 1.69 : 1.752;
    const double back = full ? 1.635 : 1.668;
    if (x < 40.0)
        return front + (temple - front) * Smooth(10.0, 40.0, x);
    if (x < 95.0)
        return temple + (side - temple) * Smooth(40.0, 95.0, x);
    return side + (back - side) * Smooth(95.0, 150.0, x);
}

// Uses a fresh Builder for each call, so no state passes from one figure to the next.
Mesh BuildFigure(const FigureSpec& spec)
{
    return Builder(spec).Build();
}

} // namespace figure
