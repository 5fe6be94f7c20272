/*
 * Builds the front end's models from simple shapes and writes them, with one spline, as chunk
 * files. Each model is put together as a list of parts in plain vectors: generators make the
 * parts, Scale and Shift place them, and BuildLitModel copies them into one kit geometry with a
 * material per part. The kit must be running before a builder is called. A builder returns a clump
 * that its caller must destroy, or null with the error text set; Write takes over the clump it is
 * given.
 */
#include "tools/datamake/menu_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rp_spline.h"

#include "assets/spline_stream.h"
#include "tools/datamake/kit_clump.h"
#include "tools/chunkdump/chunk_files.h"

namespace datamake
{

namespace
{

struct MeshVertex
{
    RwV3d m_Position;
    RwV3d m_Normal;
};

// One material's share of a model: vertices (one set per morph target) and
// triangles indexing them.
struct MeshPart
{
    // Every target must hold as many vertices as the first, in the same order, since the triangles
    // and texture coordinates are shared between them.
    std::vector<std::vector<MeshVertex>> m_Targets;
    // Indices count from the part's own first vertex; BuildLitModel moves them to the part's place
    // in the geometry.
    std::vector<std::array<RwUInt16, 3>> m_Triangles;
    RwRGBA m_Colour;
    RwSurfaceProperties m_Surface;
    // A textured part: one texture coordinate pair per vertex and the name
    // of the texture in the front end's dictionary.
    std::vector<RwTexCoords> m_Uvs;
    // Null leaves the part plain, even in a model where another part is textured.
    const char* m_Texture = nullptr;
};

// A vector without length becomes straight up, so callers always get a unit vector and no division
// by zero.
RwV3d Normalised(RwV3d v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0)
        return {0.0f, 1.0f, 0.0f};
    return {static_cast<RwReal>(v.x / length), static_cast<RwReal>(v.y / length),
            static_cast<RwReal>(v.z / length)};
}

// The order of the arguments decides the direction: x crossed with y gives z, and swapped it gives
// -z.
RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A surface of revolution about y: profile points (radius, height) from
// bottom to top, `around` segments. Normals come from the profile's slope.
MeshPart Lathe(const std::vector<std::array<double, 2>>& profile, int around, RwRGBA colour,
               RwSurfaceProperties surface)
{
    MeshPart part;
    part.m_Colour = colour;
    part.m_Surface = surface;
    std::vector<MeshVertex> vertices;
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i)
    {
        // The slope is taken between the neighbouring points, which smooths the shading across
        // bends. The first and last rows have one neighbour only and use the point itself for the
        // other.
        const auto& before = profile[static_cast<size_t>(std::max(i - 1, 0))];
        const auto& after = profile[static_cast<size_t>(std::min(i + 1, rows - 1))];
        // The outward normal of the profile: its slope turned a quarter.
        const double dr = after[0] - before[0];
        // With height rising and radius constant, the normal points straight out from the axis;
        // where the radius shrinks at constant height, as on a lid, it points up. A profile listed
        // from top to bottom would turn normals and faces inward.
        const double dh = after[1] - before[1];
        // Runs to around inclusive, so the last column repeats the first one's positions and a row
        // holds around + 1 vertices.
        for (int j = 0; j <= around; ++j)
        {
            const double a = 2.0 * std::numbers::pi * j / around;
            const double c = std::cos(a), s = std::sin(a);
            const double r = profile[static_cast<size_t>(i)][0];
            MeshVertex v;
            v.m_Position = {static_cast<RwReal>(r * c),
                            static_cast<RwReal>(profile[static_cast<size_t>(i)][1]),
                            static_cast<RwReal>(r * s)};
            v.m_Normal = Normalised(
                {static_cast<RwReal>(dh * c), static_cast<RwReal>(-dr), static_cast<RwReal>(dh * s)});
            vertices.push_back(v);
        }
    }
    for (int i = 0; i + 1 < rows; ++i)
    {
        for (int j = 0; j < around; ++j)
        {
            // With 24 segments a row has 25 vertices, so row 1, column 0 is index 25.
            const auto at = [&](int row, int column)
            { return static_cast<RwUInt16>(row * (around + 1) + column); };
            // Both triangles of a quad run counter-clockwise when seen from the side the normals
            // point to. Changing the order would turn the surface inside out.
            part.m_Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            part.m_Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    part.m_Targets.push_back(std::move(vertices));
    return part;
}

// A tube of radius `thickness` along the points, `around` segments.
MeshPart Tube(const std::vector<RwV3d>& path, double thickness, int around, RwRGBA colour,
              RwSurfaceProperties surface)
{
    MeshPart part;
    part.m_Colour = colour;
    part.m_Surface = surface;
    std::vector<MeshVertex> vertices;
    const int count = static_cast<int>(path.size());
    for (int i = 0; i < count; ++i)
    {
        // The direction at a point is taken from its neighbours on both sides, or from one side at
        // the ends, so the rings tilt evenly round a bend.
        const RwV3d& a = path[static_cast<size_t>(std::max(i - 1, 0))];
        const RwV3d& b = path[static_cast<size_t>(std::min(i + 1, count - 1))];
        const RwV3d tangent = Normalised({b.x - a.x, b.y - a.y, b.z - a.z});
        // For a path in the xy plane, such as a cup handle, side lies in that plane and other is
        // always -z, so the rings do not twist along the tube. A path running exactly along z
        // gives a zero cross product, and Normalised then supplies y, which is still at right
        // angles to it.
        const RwV3d side = Normalised(Cross(tangent, {0.0f, 0.0f, 1.0f}));
        const RwV3d other = Normalised(Cross(tangent, side));
        for (int j = 0; j <= around; ++j)
        {
            const double t = 2.0 * std::numbers::pi * j / around;
            const RwV3d n = Normalised({static_cast<RwReal>(side.x * std::cos(t) + other.x * std::sin(t)),
                                        static_cast<RwReal>(side.y * std::cos(t) + other.y * std::sin(t)),
                                        static_cast<RwReal>(side.z * std::cos(t) + other.z * std::sin(t))});
            const RwV3d& p = path[static_cast<size_t>(i)];
            vertices.push_back(
                {{static_cast<RwReal>(p.x + n.x * thickness), static_cast<RwReal>(p.y + n.y * thickness),
                  static_cast<RwReal>(p.z + n.z * thickness)},
                 n});
        }
    }
    for (int i = 0; i + 1 < count; ++i)
    {
        for (int j = 0; j < around; ++j)
        {
            const auto at = [&](int row, int column)
            { return static_cast<RwUInt16>(row * (around + 1) + column); };
            // The ring's angle turns the other way about its axis than in Lathe, so the corners
            // are listed in the other order to keep the faces outward.
            part.m_Triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            part.m_Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
    part.m_Targets.push_back(std::move(vertices));
    return part;
}

// A model of one lit atomic, a material per part; every part holds the same
// number of morph targets.
RpClump* BuildLitModel(const std::vector<MeshPart>& parts, std::string* error)
{
    size_t vertexCount = 0;
    size_t triangleCount = 0;
    // The first part sets the number of targets that the rest must match. An empty list gives 0
    // and is turned down below.
    const size_t targets = parts.empty() ? 0 : parts[0].m_Targets.size();
    for (const MeshPart& part : parts)
    {
        if (part.m_Targets.size() != targets)
        {
            *error = "the parts of a model differ in morph targets";
            return nullptr;
        }
        vertexCount += part.m_Targets[0].size();
        triangleCount += part.m_Triangles.size();
    }
    // Triangles store 16-bit vertex indices, so the parts together must stay within that range; a
    // larger model would wrap round to wrong vertices.
    if (targets == 0 || vertexCount > 65535)
    {
        *error = "a menu model holds 1 to 65535 vertices";
        return nullptr;
    }
    const bool textured = std::any_of(parts.begin(), parts.end(),
                                      [](const MeshPart& part) { return part.m_Texture != nullptr; });
    RpGeometry* geometry = RpGeometryCreate(
        static_cast<RwInt32>(vertexCount), static_cast<RwInt32>(triangleCount),
        rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR |
            (textured ? static_cast<RwUInt32>(rpGEOMETRYTEXTURED) : 0u));
    // A new geometry already has one morph target, so only the remaining ones are added; a
    // negative result means failure.
    if (!geometry ||
        (targets > 1 && RpGeometryAddMorphTargets(geometry, static_cast<RwInt32>(targets - 1)) < 0))
    {
        if (geometry)
            RpGeometryDestroy(geometry);
        *error = "the kit cannot make a geometry";
        return nullptr;
    }
    RpTriangle* triangles = RpGeometryGetTriangles(geometry);
    std::vector<RpMaterial*> materials;
    size_t base = 0;
    size_t next = 0;
    for (const MeshPart& part : parts)
    {
        RpMaterial* material = RpMaterialCreate();
        // A null is recorded as well. Its part is skipped here, and the check after the loop then
        // throws the partly filled geometry away.
        materials.push_back(material);
        if (!material)
            continue;
        RpMaterialSetColor(material, &part.m_Colour);
        RpMaterialSetSurfaceProperties(material, &part.m_Surface);
        if (textured)
        {
            // The geometry has one coordinate set for all its vertices, so once one part is
            // textured the plain parts need values too and get zeros.
            RwTexCoords* uvs = RpGeometryGetVertexTexCoords(geometry, 1);
            for (size_t v = 0; v < part.m_Targets[0].size(); ++v)
                uvs[base + v] = v < part.m_Uvs.size() ? part.m_Uvs[v] : RwTexCoords{0.0f, 0.0f};
        }
        if (part.m_Texture)
        {
            // The model names its texture; the game finds it in the front
            // end's dictionary when the model loads.
            RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
            RwTexture* texture = raster ? RwTextureCreate(raster) : nullptr;
            if (texture)
            {
                RwTextureSetName(texture, part.m_Texture);
                RwTextureSetFilterMode(texture, rwFILTERLINEAR);
                RpMaterialSetTexture(material, texture);
                // The material keeps its own reference, so this gives up only the local one. The
                // texture owns the raster once it exists, which is why the raster is destroyed
                // directly only when no texture could be made.
                RwTextureDestroy(texture);
            }
            else if (raster)
                RwRasterDestroy(raster);
        }
        // A part occupies the same range of vertices, starting at base, in every morph target.
        for (size_t t = 0; t < targets; ++t)
        {
            RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, static_cast<RwInt32>(t));
            RwV3d* positions = RpMorphTargetGetVertices(target);
            RwV3d* normals = RpMorphTargetGetVertexNormals(target);
            for (size_t v = 0; v < part.m_Targets[t].size(); ++v)
            {
                positions[base + v] = part.m_Targets[t][v].m_Position;
                normals[base + v] = part.m_Targets[t][v].m_Normal;
            }
        }
        for (const auto& triangle : part.m_Triangles)
        {
            // next runs on across the parts, while base shifts the indices. In the cup the plinth
            // has 6 rows of 25 vertices, so index 0 of the second part becomes 150.
            RpTriangle* out = &triangles[next++];
            RpGeometryTriangleSetVertexIndices(geometry, out, static_cast<RwUInt16>(base + triangle[0]),
                                               static_cast<RwUInt16>(base + triangle[1]),
                                               static_cast<RwUInt16>(base + triangle[2]));
            RpGeometryTriangleSetMaterial(geometry, out, material);
        }
        base += part.m_Targets[0].size();
    }
    const bool made =
        std::all_of(materials.begin(), materials.end(), [](RpMaterial* m) { return m != nullptr; });
    // The triangles hold references to their materials by now, so letting go of these leaves the
    // materials alive with the geometry.
    for (RpMaterial* material : materials)
    {
        if (material)
            RpMaterialDestroy(material);
    }
    // Needs the final positions, so it follows the copying. Each target gets its own sphere
    // because its vertices may reach further than another's.
    for (size_t t = 0; t < targets; ++t)
    {
        RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, static_cast<RwInt32>(t));
        RwSphere sphere;
        RpMorphTargetCalcBoundingSphere(target, &sphere);
        RpMorphTargetSetBoundingSphere(target, &sphere);
    }
    // Unlocking turns the triangles into the meshes used for drawing, so it comes after all the
    // filling in, and it is not tried when a material is lacking.
    if (!made || !RpGeometryUnlock(geometry))
    {
        RpGeometryDestroy(geometry);
        *error = "the kit cannot make the model's materials";
        return nullptr;
    }
    // The geometry belongs to ClumpOfGeometry from here on, even when that fails, so it must not
    // be destroyed again.
    RpClump* clump = datamake::ClumpOfGeometry(geometry);
    if (!clump)
        *error = "the kit cannot make a model";
    return clump;
}

// The values are ambient, specular and diffuse, in that order; the matt surface has no specular
// share at all.
constexpr RwSurfaceProperties kShiny = {0.35f, 0.4f, 0.9f};
constexpr RwSurfaceProperties kMatt = {0.4f, 0.0f, 0.8f};

// Takes over the clump and destroys it whether or not the file was written. A null clump returns
// at once and leaves the builder's error text as it was.
bool Write(const std::filesystem::path& path, RpClump* clump, std::string* error)
{
    if (!clump)
        return false;
    const bool written = WriteClumpFile(path.string().c_str(), clump);
    RpClumpDestroy(clump);
    if (!written)
        *error = "cannot write " + path.string();
    return written;
}

} // namespace

// The bowl's profile climbs to the lip at height 1.1 and then comes back down at a smaller radius.
// On that way down the height falls, so Lathe turns the normals toward the axis and the same part
// forms the inside of the bowl.
RpClump* BuildCup(std::string* error)
{
    constexpr RwRGBA kGold = {236, 182, 52, 255};
    constexpr RwRGBA kPlinth = {34, 30, 36, 255};
    std::vector<MeshPart> parts;
    // The plinth: a low drum.
    parts.push_back(Lathe({{0.0, 0.0}, {0.32, 0.0}, {0.32, 0.02}, {0.32, 0.16}, {0.3, 0.18}, {0.0, 0.18}}, 24,
                          kPlinth, kMatt));
    // Foot, stem, knot and the bowl flaring to its lip.
    parts.push_back(Lathe({{0.0, 0.18},
                           {0.22, 0.18},
                           {0.2, 0.22},
                           {0.09, 0.28},
                           {0.06, 0.38},
                           {0.09, 0.44},
                           {0.06, 0.5},
                           {0.08, 0.56},
                           {0.18, 0.62},
                           {0.26, 0.72},
                           {0.3, 0.86},
                           {0.33, 1.0},
                           {0.36, 1.08},
                           {0.34, 1.1},
                           {0.31, 1.06},
                           {0.27, 0.9},
                           {0.0, 0.86}},
                          32, kGold, kShiny));
    // Two handles: loops from under the lip down to the bowl's waist.
    for (int side = -1; side <= 1; side += 2)
    {
        // Each handle is an arc from -81 to 81 degrees about a point 0.3 from the axis at height
        // 0.86; side mirrors it. Its middle step, i = 8, has angle 0 and lies furthest out, at
        // 0.46.
        std::vector<RwV3d> path;
        for (int i = 0; i <= 16; ++i)
        {
            const double a = std::numbers::pi * (-0.45 + 0.9 * i / 16.0);
            path.push_back({static_cast<RwReal>(side * (0.3 + 0.16 * std::cos(a))),
                            static_cast<RwReal>(0.86 + 0.16 * std::sin(a)), 0.0f});
        }
        parts.push_back(Tube(path, 0.025, 10, kGold, kShiny));
    }
    return BuildLitModel(parts, error);
}

RpClump* BuildPennant(std::string* error)
{
    constexpr RwRGBA kPole = {236, 236, 236, 255};
    constexpr RwRGBA kCloth = {200, 36, 44, 255};
    constexpr int kColumns = 12;
    constexpr int kRows = 6;
    constexpr double kLength = 1.2;
    constexpr double kTop = 1.5;
    constexpr double kHeight = 0.7;
    std::vector<MeshPart> parts;
    MeshPart pole =
        Lathe({{0.0, 0.0}, {0.03, 0.0}, {0.03, 1.56}, {0.05, 1.58}, {0.0, 1.62}}, 10, kPole, kMatt);
    // The pole stands still in every target.
    pole.m_Targets.assign(PENNANT_MORPH_TARGETS, pole.m_Targets[0]);
    // The pole needs as many copies of its target as the cloth has targets, or BuildLitModel would
    // refuse the model.
    parts.push_back(std::move(pole));

    // The cloth: a triangle tapering to its tip, waving along its length;
    // the wave moves a quarter cycle per target. Its rows of a gold band
    // are a separate part so that both share the same wave.
    auto cloth = [&](int rowFrom, int rowTo, RwRGBA colour)
    {
        MeshPart part;
        part.m_Colour = colour;
        part.m_Surface = kMatt;
        for (int target = 0; target < PENNANT_MORPH_TARGETS; ++target)
        {
            // Target 1 is a quarter cycle on from target 0 and target 2 half a cycle; a fifth
            // would look like the first again.
            const double phase = std::numbers::pi / 2.0 * target;
            // The factor u makes the wave grow from nothing at the pole to 0.12 at most toward the
            // tip, so the cloth stays attached while it moves.
            auto wave = [&](double u)
            { return 0.12 * u * std::sin(2.0 * std::numbers::pi * u * 1.2 - phase); };
            // The derivative of wave by u, from the product rule. It must be changed together with
            // wave, or the shading no longer fits the shape.
            auto slope = [&](double u)
            {
                const double k = 2.0 * std::numbers::pi * 1.2;
                return 0.12 * std::sin(k * u - phase) + 0.12 * u * k * std::cos(k * u - phase);
            };
            std::vector<MeshVertex> vertices;
            for (int row = rowFrom; row <= rowTo; ++row)
            {
                for (int column = 0; column <= kColumns; ++column)
                {
                    const double u = static_cast<double>(column) / kColumns;
                    const double v = static_cast<double>(row) / kRows;
                    // The cloth narrows to a point: its half height shrinks along u.
                    const double half = kHeight / 2.0 * (1.0 - u);
                    // At the pole half is 0.35 and y runs from 0.8 to 1.5; at the tip half is 0
                    // and every row meets at 1.15.
                    const double y = kTop - kHeight / 2.0 + (v - 0.5) * 2.0 * half;
                    const double x = 0.03 + u * kLength;
                    // The normal is at right angles to the wave's slope along x. Dividing by
                    // kLength turns a slope per unit of u into one per unit of x, as x grows by
                    // kLength while u goes from 0 to 1.
                    vertices.push_back(
                        {{static_cast<RwReal>(x), static_cast<RwReal>(y), static_cast<RwReal>(wave(u))},
                         Normalised({static_cast<RwReal>(-slope(u) / kLength), 0.0f, 1.0f})});
                }
            }
            part.m_Targets.push_back(std::move(vertices));
        }
        // Rows count from 0 here even when the band starts higher up, because the indices refer to
        // this part's own vertices.
        for (int row = 0; row < rowTo - rowFrom; ++row)
        {
            for (int column = 0; column < kColumns; ++column)
            {
                const auto at = [&](int r, int c) { return static_cast<RwUInt16>(r * (kColumns + 1) + c); };
                part.m_Triangles.push_back({at(row, column), at(row, column + 1), at(row + 1, column + 1)});
                part.m_Triangles.push_back({at(row, column), at(row + 1, column + 1), at(row + 1, column)});
            }
        }
        return part;
    };
    // Neighbouring bands both include the row between them, 2 or 4. Its vertices are computed from
    // the same u and v in both parts, so the bands meet without a gap.
    parts.push_back(cloth(0, 2, kCloth));
    parts.push_back(cloth(2, 4, {244, 196, 60, 255}));
    parts.push_back(cloth(4, kRows, kCloth));
    return BuildLitModel(parts, error);
}

RpClump* BuildMenuBall(std::string* error)
{
    std::vector<std::array<double, 2>> profile;
    constexpr int kRings = 12;
    for (int i = 0; i <= kRings; ++i)
    {
        // Half a circle from the bottom, -90 degrees, to the top, which Lathe spins into a ball of
        // radius 0.2. At i = 6 the angle is 0, giving radius 0.2 at height 0.
        const double a = std::numbers::pi * (-0.5 + static_cast<double>(i) / kRings);
        profile.push_back({0.2 * std::cos(a), 0.2 * std::sin(a)});
    }
    return BuildLitModel({Lathe(profile, 20, {214, 232, 64, 255}, kMatt)}, error);
}

namespace
{

// A sphere of radius r about the origin: longitude 0 faces +z and grows
// toward +x, so that a turn of the model by y about its up axis brings
// longitude -y to the front; texture u is longitude / 360, v 0 the north pole.
MeshPart Sphere(double r, int rings, int around, RwRGBA colour, RwSurfaceProperties surface)
{
    MeshPart part;
    part.m_Colour = colour;
    part.m_Surface = surface;
    std::vector<MeshVertex> vertices;
    for (int i = 0; i <= rings; ++i)
    {
        const double latitude = std::numbers::pi * (0.5 - static_cast<double>(i) / rings);
        // The column at 360 degrees repeats the positions of the one at 0 but has u = 1 instead of
        // 0. Sharing the vertices would squeeze the whole texture backwards into the last strip.
        for (int j = 0; j <= around; ++j)
        {
            const double longitude = 2.0 * std::numbers::pi * j / around;
            // On a unit sphere the position is also the normal, so n serves for both. With 48
            // segments, j = 12 is 90 degrees: n points along +x and u is 0.25.
            const RwV3d n = {static_cast<RwReal>(std::cos(latitude) * std::sin(longitude)),
                             static_cast<RwReal>(std::sin(latitude)),
                             static_cast<RwReal>(std::cos(latitude) * std::cos(longitude))};
            vertices.push_back(
                {{static_cast<RwReal>(n.x * r), static_cast<RwReal>(n.y * r), static_cast<RwReal>(n.z * r)},
                 n});
            part.m_Uvs.push_back({static_cast<RwReal>(static_cast<double>(j) / around),
                                  static_cast<RwReal>(static_cast<double>(i) / rings)});
        }
    }
    for (int i = 0; i < rings; ++i)
    {
        for (int j = 0; j < around; ++j)
        {
            const auto at = [&](int row, int column)
            { return static_cast<RwUInt16>(row * (around + 1) + column); };
            // Rows run downward here and the angle turns from +z toward +x, so the same corner
            // order as in Lathe again faces outward.
            part.m_Triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            part.m_Triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    part.m_Targets.push_back(std::move(vertices));
    return part;
}

// Moves every vertex of the part.
void Shift(MeshPart& part, double x, double y, double z)
{
    for (auto& target : part.m_Targets)
        for (MeshVertex& v : target)
            v.m_Position = {static_cast<RwReal>(v.m_Position.x + x), static_cast<RwReal>(v.m_Position.y + y),
                            static_cast<RwReal>(v.m_Position.z + z)};
}

// Scales every vertex of the part (normals are kept).
void Scale(MeshPart& part, double x, double y, double z)
{
    // Scaling is about the origin, so a part is stretched first and shifted into place afterwards;
    // the other way round, its offset would be scaled too.
    for (auto& target : part.m_Targets)
        for (MeshVertex& v : target)
            v.m_Position = {static_cast<RwReal>(v.m_Position.x * x), static_cast<RwReal>(v.m_Position.y * y),
                            static_cast<RwReal>(v.m_Position.z * z)};
}

} // namespace

RpClump* BuildGlobe(std::string* error)
{
    MeshPart globe = Sphere(GLOBE_RADIUS, 24, 48, {255, 255, 255, 255}, kMatt);
    // White leaves the texture's colours as they are when they are multiplied by the material's
    // colour.
    globe.m_Texture = "globe";
    return BuildLitModel({globe}, error);
}

RpClump* BuildClouds(std::string* error)
{
    // Wisps over the sea: flat white patches lying on the globe's surface.
    std::vector<MeshPart> parts;
    // The places and sizes follow from i alone, so each run makes the same clouds.
    for (int i = 0; i < 9; ++i)
    {
        MeshPart wisp = Sphere(1.0, 6, 10, {250, 250, 255, 150}, kMatt);
        // Steps of 40 degrees spread the nine patches right round the globe, while the sine
        // scatters them within 0.6 radians, about 34 degrees, of the equator.
        const double longitude = 2.0 * std::numbers::pi * i / 9.0 + 0.3;
        const double latitude = 0.6 * std::sin(i * 2.1);
        const RwV3d n = {static_cast<RwReal>(std::cos(latitude) * std::sin(longitude)),
                         static_cast<RwReal>(std::sin(latitude)),
                         static_cast<RwReal>(std::cos(latitude) * std::cos(longitude))};
        // t1 points east and t2 north along the surface. The latitudes stay well away from the
        // poles, where up and n would be parallel and east undefined. As n and t1 are unit vectors
        // at right angles, t2 needs no normalising.
        const RwV3d t1 = Normalised(Cross({0.0f, 1.0f, 0.0f}, n));
        const RwV3d t2 = Cross(n, t1);
        const double along = 0.5 + 0.15 * (i % 3), across = 0.22, high = 0.03;
        // Two per cent above the globe, so that a patch's centre does not lie in the globe's own
        // surface.
        const double r = GLOBE_RADIUS * 1.02;
        for (MeshVertex& v : wisp.m_Targets[0])
        {
            // Copied because all three new coordinates need the old ones. The sphere's x becomes
            // the length eastward, 0.5 to 0.8, its y the width northward and its z a thickness of
            // only 0.03.
            const RwV3d p = v.m_Position;
            v.m_Position = {
                static_cast<RwReal>(n.x * r + t1.x * along * p.x + t2.x * across * p.y + n.x * high * p.z),
                static_cast<RwReal>(n.y * r + t1.y * along * p.x + t2.y * across * p.y + n.y * high * p.z),
                static_cast<RwReal>(n.z * r + t1.z * along * p.x + t2.z * across * p.y + n.z * high * p.z)};
            // One normal for the whole patch lights it evenly, like a flat sheet facing away from
            // the globe.
            v.m_Normal = n;
        }
        parts.push_back(std::move(wisp));
    }
    return BuildLitModel(parts, error);
}

RpClump* BuildPlane(std::string* error)
{
    // A small white aeroplane flying over the globe's front.
    MeshPart body =
        Lathe({{0.0, -0.09}, {0.018, -0.07}, {0.02, 0.06}, {0.0, 0.09}}, 8, {240, 240, 244, 255}, kShiny);
    MeshPart wings = Sphere(0.02, 4, 8, {200, 40, 40, 255}, kShiny);
    // Turns a ball of radius 0.02 into a flat blade reaching 0.12 to either side, 0.012 along the
    // body and 0.006 in thickness.
    Scale(wings, 6.0, 0.6, 0.3);
    // The body lies along y. Both parts move by the same amount toward +z, which puts them above
    // longitude 0 of the globe at a tenth of its radius.
    Shift(body, 0.0, 0.0, GLOBE_RADIUS * 1.1);
    Shift(wings, 0.0, 0.0, GLOBE_RADIUS * 1.1);
    return BuildLitModel({body, wings}, error);
}

RpClump* BuildStadium(std::string* error)
{
    // A bowl of stands round a green floor, seen from above in the close-up.
    MeshPart stands =
        Lathe({{0.05, 0.0}, {0.07, 0.0}, {0.1, 0.03}, {0.1, 0.035}}, 24, {200, 200, 210, 255}, kMatt);
    // The floor reaches radius 0.06, past the inner edge of the stands at 0.05, so the two overlap
    // as seen from above.
    MeshPart floor = Lathe({{0.0, 0.002}, {0.06, 0.002}}, 24, {60, 150, 70, 255}, kMatt);
    return BuildLitModel({stands, floor}, error);
}

RpClump* BuildSelectorRing(std::string* error)
{
    std::vector<std::array<double, 2>> profile;
    for (int i = 0; i <= 12; ++i)
    {
        // A full circle of radius 0.12 around a point 0.9 from the axis, so the spun ring reaches
        // from 0.78 to 1.02. It starts at the outer side and goes up first, which makes Lathe's
        // normals face out of the ring.
        const double a = 2.0 * std::numbers::pi * i / 12;
        profile.push_back({0.9 + 0.12 * std::cos(a), 0.12 * std::sin(a)});
    }
    return BuildLitModel({Lathe(profile, 24, {244, 196, 60, 255}, kShiny)}, error);
}

RpClump* BuildPad(std::string* error)
{
    // A grey pad: a flattened body, two handles and coloured buttons.
    MeshPart body = Sphere(0.5, 10, 20, {120, 124, 132, 255}, kShiny);
    // Leaves the body with half sizes of 0.75, 0.35 and 0.175.
    Scale(body, 1.5, 0.7, 0.35);
    MeshPart left = Sphere(0.28, 8, 12, {110, 114, 122, 255}, kShiny);
    Shift(left, -0.55, -0.3, 0.0);
    MeshPart right = Sphere(0.28, 8, 12, {110, 114, 122, 255}, kShiny);
    Shift(right, 0.55, -0.3, 0.0);
    std::vector<MeshPart> parts = {body, left, right};
    const RwRGBA buttons[] = {
        {40, 170, 90, 255}, {210, 60, 60, 255}, {70, 110, 220, 255}, {220, 120, 200, 255}};
    for (int i = 0; i < 4; ++i)
    {
        MeshPart button = Sphere(0.06, 4, 8, buttons[i], kShiny);
        const double a = std::numbers::pi / 2.0 * i;
        // The four buttons sit right, up, left and down of the point (0.45, 0.05), in the order of
        // their colours. Their centres at z = 0.17 are close to the body's front, so they stand
        // out of it.
        Shift(button, 0.45 + 0.12 * std::cos(a), 0.05 + 0.12 * std::sin(a), 0.17);
        parts.push_back(std::move(button));
    }
    MeshPart cross = Sphere(0.06, 4, 8, {40, 40, 44, 255}, kMatt);
    Scale(cross, 2.4, 0.8, 1.0);
    Shift(cross, -0.45, 0.05, 0.17);
    parts.push_back(std::move(cross));
    // Enlarges the finished pad after its parts are placed, so their offsets grow with them. The
    // factor is the same on each axis, so the normals still fit.
    for (MeshPart& part : parts)
        Scale(part, 2.5, 2.5, 2.5);
    return BuildLitModel(parts, error);
}

RpSpline* BuildBallLoop()
{
    // Three hops from left to right above the cup's place at the right of
    // the single match page, then one high arc back.
    const std::vector<RwV3d> points = {
        {4.4f, 0.0f, -7.0f}, {5.1f, 2.0f, -7.0f}, {5.8f, 0.0f, -7.0f},
        {6.5f, 2.0f, -7.0f}, {7.2f, 0.0f, -7.0f}, {5.8f, 3.2f, -7.0f},
    };
    // A B-spline bends toward its points rather than through each of them. The closed type joins
    // the last point back to the first, so the first is not repeated in the list.
    return RpSplineCreate(static_cast<RwInt32>(points.size()), rpSPLINETYPECLOSEDLOOPBSPLINE, points.data());
}

bool WriteMenuModels(const std::filesystem::path& pakFolder, std::string* error)
{
    const std::filesystem::path models = pakFolder / "FRONTEND" / "MODELS";
    const std::filesystem::path splines = pakFolder / "FRONTEND" / "SPLINES";
    // The result is not looked at: a folder that could not be made shows up as a failed write of
    // the first file that goes into it.
    std::error_code made;
    std::filesystem::create_directories(models, made);
    std::filesystem::create_directories(splines, made);
    // Stops at the first model that cannot be built or written, with the reason in error; files
    // written before it stay in place.
    if (!Write(models / "CUP.DFF", BuildCup(error), error) ||
        !Write(models / "PENNANT.DFF", BuildPennant(error), error) ||
        !Write(models / "MENUBALL.DFF", BuildMenuBall(error), error) ||
        !Write(models / "GLOBE.DFF", BuildGlobe(error), error) ||
        !Write(models / "CLOUDS.DFF", BuildClouds(error), error) ||
        !Write(models / "PLANE.DFF", BuildPlane(error), error) ||
        !Write(models / "STADIUM.DFF", BuildStadium(error), error) ||
        !Write(models / "SELRING.DFF", BuildSelectorRing(error), error) ||
        !Write(models / "PAD.DFF", BuildPad(error), error))
        return false;
    RpSpline* loop = BuildBallLoop();
    const std::string path = (splines / "BALLLOOP.SPL").string();
    const bool written = loop && RpSplineWrite(loop, path.c_str());
    RpSplineDestroy(loop);
    if (!written)
        *error = "cannot write " + path;
    return written;
}

} // namespace datamake
