/*
 * Makes the small models of a match by computing their corners and handing the quads to
 * WriteModel(). The builders keep no state; each returns a list of quads with any shading already
 * worked into the corner colours, since the models are written without normals. WriteMatchModels()
 * runs them one after another and stops at the first failure, leaving the reason in the error
 * string and the earlier files in place.
 */
#include "tools/arena/match_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arena
{

namespace
{

RwUInt8 Shade(double value)
{
    // Clamping comes first because a value outside 0..255 would not fit the byte; 198.9 then
    // rounds to 199.
    return static_cast<RwUInt8>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

std::vector<Quad> BallQuads()
{
    constexpr int kRings = 10;
    constexpr int kSegments = 16;
    constexpr double kRadius = 0.05;
    // Felt lit from above and a little in front; the shadowed side keeps
    // half its colour.
    const double light[3] = {0.3, 0.8, 0.5};
    const double lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    const auto corner = [&](int ring, int segment)
    {
        // The polar angle runs from 0 at the top (+y) to pi at the bottom. The unit vector n
        // serves both as the direction of the corner and as its normal for the light.
        const double polar = std::numbers::pi * ring / kRings;
        const double around = 2.0 * std::numbers::pi * segment / kSegments;
        const double n[3] = {std::sin(polar) * std::cos(around), std::cos(polar),
                             std::sin(polar) * std::sin(around)};
        // max() stops corners turned away from the light from going below the half brightness. At
        // the top n is (0, 1, 0): lit = 0.8 / 0.99 = 0.81, shade = 0.90, and the red of 220
        // becomes 199.
        const double lit = std::max(0.0, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / lightLength);
        const double shade = 0.5 + 0.5 * lit;
        Vertex v;
        v.m_Position = {static_cast<RwReal>(n[0] * kRadius), static_cast<RwReal>(n[1] * kRadius),
                        static_cast<RwReal>(n[2] * kRadius)};
        v.m_Uv = {0.0f, 0.0f};
        v.m_Colour = {Shade(220 * shade), Shade(236 * shade), Shade(70 * shade), 255};
        return v;
    };
    std::vector<Quad> quads;
    for (int ring = 0; ring < kRings; ++ring)
    {
        for (int segment = 0; segment < kSegments; ++segment)
        {
            Quad quad;
            // This order is counter-clockwise from outside. In the first and last ring two corners
            // meet at the pole, so one of the quad's two triangles has no area and the other
            // closes the cap.
            quad.m_Corners[0] = corner(ring, segment);
            quad.m_Corners[1] = corner(ring, segment + 1);
            quad.m_Corners[2] = corner(ring + 1, segment + 1);
            quad.m_Corners[3] = corner(ring + 1, segment);
            quads.push_back(quad);
        }
    }
    return quads;
}

std::vector<Quad> NetPostQuads()
{
    constexpr float kHalf = 0.075f;
    constexpr float kTop = 1.067f;
    // The faces along the net are lit, its ends less so, the top most.
    const RwRGBA along = {200, 200, 200, 255};
    const RwRGBA end = {170, 170, 170, 255};
    const RwRGBA top = {225, 225, 225, 255};
    // Scales unit corners: -1 and 1 in x and z become 7.5 cm either side of the axis, 0 and 1 in y
    // the ground and the top.
    const auto at = [](float x, float y, float z) { return RwV3d{x * kHalf, y * kTop, z * kHalf}; };
    return {
        CornerQuad(at(-1, 0, 1), at(1, 0, 1), at(1, 1, 1), at(-1, 1, 1), "", along),
        CornerQuad(at(1, 0, -1), at(-1, 0, -1), at(-1, 1, -1), at(1, 1, -1), "", along),
        CornerQuad(at(1, 0, 1), at(1, 0, -1), at(1, 1, -1), at(1, 1, 1), "", end),
        CornerQuad(at(-1, 0, -1), at(-1, 0, 1), at(-1, 1, 1), at(-1, 1, -1), "", end),
        CornerQuad(at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1), "", top),
    };
}

std::vector<Quad> RingQuads(float radius, float height, int segments, RwRGBA colour)
{
    // The side away from the light keeps three quarters of its colour.
    const auto at = [&](int segment, float y)
    {
        const double around = 2.0 * std::numbers::pi * segment / segments;
        return RwV3d{static_cast<RwReal>(radius * std::cos(around)), y,
                     static_cast<RwReal>(radius * std::sin(around))};
    };
    std::vector<Quad> quads;
    for (int segment = 0; segment < segments; ++segment)
    {
        // Shading uses the middle of the segment, one tone per quad: close to 1 towards +x, 0.75 a
        // quarter turn away and close to 0.5 towards -x.
        const double middle = 2.0 * std::numbers::pi * (segment + 0.5) / segments;
        const double shade = 0.75 + 0.25 * std::cos(middle);
        const RwRGBA lit = {Shade(colour.red * shade), Shade(colour.green * shade),
                            Shade(colour.blue * shade), colour.alpha};
        const RwV3d a = at(segment, 0.0f);
        const RwV3d b = at(segment + 1, 0.0f);
        const RwV3d c = at(segment + 1, height);
        const RwV3d d = at(segment, height);
        // The first quad faces the axis; the second swaps the ends of each edge, which reverses
        // the winding, and faces outwards.
        quads.push_back(CornerQuad(a, b, c, d, "", lit));
        quads.push_back(CornerQuad(b, a, d, c, "", lit));
    }
    return quads;
}

std::vector<Quad> PlateQuads(float size, RwRGBA colour)
{
    const float half = size / 2.0f;
    return {CornerQuad({-half, 0.0f, half}, {half, 0.0f, half}, {half, 0.0f, -half}, {-half, 0.0f, -half}, "",
                       colour)};
}

bool WriteMatchModels(const std::filesystem::path& folder, std::string* error)
{
    constexpr float PLATE = 0.3f;
    constexpr int RING_SEGMENTS = 24;
    struct CPlate
    {
        const char* m_File;
        RwRGBA m_Colour;
    };
    constexpr CPlate PLATES[] = {
        {"power1p.dff", {255, 0, 0, 255}},      {"power2p.dff", {255, 255, 0, 255}},
        {"power3p.dff", {32, 192, 32, 255}},    {"power4p.dff", {0, 32, 192, 255}},
        {"powercom.dff", {160, 160, 160, 255}},
    };
    if (!WriteModel(folder / "ballm.dff", BallQuads(), error) ||
        !WriteModel(folder / "NETPOSTS.DFF", NetPostQuads(), error) ||
        !WriteModel(folder / "powercyl.dff", RingQuads(0.4f, 0.1f, RING_SEGMENTS, {255, 196, 48, 255}),
                    error) ||
        !WriteModel(folder / "powercy2.dff", RingQuads(0.45f, 0.05f, RING_SEGMENTS, {255, 255, 255, 255}),
                    error))
        return false;
    for (const CPlate& plate : PLATES)
    {
        if (!WriteModel(folder / plate.m_File, PlateQuads(PLATE, plate.m_Colour), error))
            return false;
    }
    return true;
}

} // namespace arena
