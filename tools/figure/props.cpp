#include "tools/figure/props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/kit/kit.h"

#include "tools/figure/figure_clump.h"
#include "tools/figure/rig_math.h"

namespace figure
{
namespace
{

using rig::Vec3;

struct PropVertex
{
    Vec3 m_Position;
    Vec3 m_Normal;
    double m_U = 0.0;
    double m_V = 0.0;
    RwRGBA m_Colour = {255, 255, 255, 255};
};

struct PropMaterial
{
    RwRGBA m_Colour = {255, 255, 255, 255};
    const char* m_Texture = nullptr; // none for untextured
};

// An unskinned mesh with flat-shaded pieces: every face gets its own
// vertices unless a piece shares them on purpose.
class PropMesh
{
public:
    int Add(const PropVertex& v)
    {
        m_Vertices.push_back(v);
        return static_cast<int>(m_Vertices.size()) - 1;
    }
    // A triangle whose front faces the side `outward` points to.
    void Triangle(int a, int b, int c, int material, Vec3 outward)
    {
        const Vec3 n = rig::Cross(m_Vertices[b].m_Position - m_Vertices[a].m_Position,
                                  m_Vertices[c].m_Position - m_Vertices[a].m_Position);
        // The kit's front faces turn clockwise on the picture: the right-hand
        // normal of the stored order points away from the viewer.
        if (rig::Dot(n, outward) >= 0.0)
            m_Triangles.push_back({a, c, b, material});
        else
            m_Triangles.push_back({a, b, c, material});
    }
    // A flat quad a-b-c-d facing `outward`, with its own vertices.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, int material)
    {
        const Vec3 n = rig::Normalize(outward);
        const int ia = Add({a, n, 0, 0}), ib = Add({b, n, 1, 0}), ic = Add({c, n, 1, 1}),
                  id = Add({d, n, 0, 1});
        Triangle(ia, ib, ic, material, n);
        Triangle(ia, ic, id, material, n);
    }

    struct Tri
    {
        int m_A, m_B, m_C, m_Material;
    };
    std::vector<PropVertex> m_Vertices;
    std::vector<Tri> m_Triangles;
};

RwV3d V(Vec3 v)
{
    return {static_cast<RwReal>(v.x), static_cast<RwReal>(v.y), static_cast<RwReal>(v.z)};
}

// The mesh with each material's vertices together, in material order: a
// vertex that triangles of two materials share is copied for the second.
// The model reader wants the vertex ranges of different materials apart.
PropMesh ByMaterial(const PropMesh& mesh)
{
    int materials = 0;
    for (const PropMesh::Tri& t : mesh.m_Triangles)
        materials = std::max(materials, t.m_Material + 1);
    PropMesh sorted;
    std::vector<int> moved(mesh.m_Vertices.size());
    for (int material = 0; material < materials; ++material)
    {
        std::fill(moved.begin(), moved.end(), -1);
        auto to = [&](int v)
        {
            if (moved[static_cast<size_t>(v)] < 0)
                moved[static_cast<size_t>(v)] = sorted.Add(mesh.m_Vertices[static_cast<size_t>(v)]);
            return moved[static_cast<size_t>(v)];
        };
        for (const PropMesh::Tri& t : mesh.m_Triangles)
        {
            if (t.m_Material != material)
                continue;
            const int a = to(t.m_A), b = to(t.m_B), c = to(t.m_C);
            sorted.m_Triangles.push_back({a, b, c, material});
        }
    }
    return sorted;
}

// A clump of one atomic on one frame. lit: lit by the world's lights
// (material colours modulate); otherwise drawn in its vertex colours.
RpClump* MakeClump(const PropMesh& unsorted, const std::vector<PropMaterial>& materials, bool lit)
{
    const PropMesh mesh = ByMaterial(unsorted);
    RwUInt32 flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED;
    flags |= lit ? (rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR) : rpGEOMETRYPRELIT;
    RpGeometry* geometry = RpGeometryCreate(static_cast<RwInt32>(mesh.m_Vertices.size()),
                                            static_cast<RwInt32>(mesh.m_Triangles.size()), flags);
    if (!geometry)
        return nullptr;
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    RwV3d* positions = RpMorphTargetGetVertices(target);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    RwTexCoords* uv = RpGeometryGetVertexTexCoords(geometry, 1);
    RwRGBA* colours = lit ? nullptr : RpGeometryGetPreLightColors(geometry);
    for (size_t i = 0; i < mesh.m_Vertices.size(); ++i)
    {
        const PropVertex& v = mesh.m_Vertices[i];
        positions[i] = V(v.m_Position);
        normals[i] = V(v.m_Normal);
        uv[i] = {static_cast<RwReal>(v.m_U), static_cast<RwReal>(v.m_V)};
        if (colours)
            colours[i] = v.m_Colour;
    }
    std::vector<RpMaterial*> made;
    bool ok = true;
    for (const PropMaterial& m : materials)
    {
        RpMaterial* material = RpMaterialCreate();
        ok = ok && material;
        if (!material)
            continue;
        RpMaterialSetColor(material, &m.m_Colour);
        const RwSurfaceProperties surface{1.0f, 0.0f, 1.0f};
        RpMaterialSetSurfaceProperties(material, &surface);
        if (m.m_Texture)
        {
            RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
            RwTexture* texture = raster ? RwTextureCreate(raster) : nullptr;
            if (texture)
            {
                RwTextureSetName(texture, m.m_Texture);
                RwTextureSetFilterMode(texture, rwFILTERLINEAR);
                RpMaterialSetTexture(material, texture);
                RwTextureDestroy(texture);
            }
            else if (raster)
                RwRasterDestroy(raster);
        }
        made.push_back(material);
    }
    RpTriangle* tris = RpGeometryGetTriangles(geometry);
    for (size_t i = 0; ok && i < mesh.m_Triangles.size(); ++i)
    {
        const PropMesh::Tri& t = mesh.m_Triangles[i];
        RpGeometryTriangleSetVertexIndices(geometry, &tris[i], static_cast<RwUInt16>(t.m_A),
                                           static_cast<RwUInt16>(t.m_B), static_cast<RwUInt16>(t.m_C));
        RpGeometryTriangleSetMaterial(geometry, &tris[i], made[static_cast<size_t>(t.m_Material)]);
    }
    for (RpMaterial* material : made)
        RpMaterialDestroy(material);
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
    if (!ok || !RpGeometryUnlock(geometry))
    {
        RpGeometryDestroy(geometry);
        return nullptr;
    }
    return ClumpOfGeometry(geometry);
}

// A closed box-section tube through the points of a path, its cross-section
// w wide in the plane and t thick across it (along `across`).
void Beam(PropMesh* mesh, const std::vector<Vec3>& path, Vec3 across, double w, double t, int material,
          bool closed)
{
    const size_t n = path.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
    {
        const Vec3 a = path[i], b = path[(i + 1) % n];
        const Vec3 along = rig::Normalize(b - a);
        const Vec3 side = rig::Normalize(rig::Cross(along, across));
        const Vec3 up = rig::Normalize(across);
        const Vec3 hs = side * (0.5 * w), hu = up * (0.5 * t);
        mesh->Quad(a + hs + hu, b + hs + hu, b + hs - hu, a + hs - hu, side, material);
        mesh->Quad(a - hs + hu, b - hs + hu, b - hs - hu, a - hs - hu, -side, material);
        mesh->Quad(a + hs + hu, b + hs + hu, b - hs + hu, a - hs + hu, up, material);
        mesh->Quad(a + hs - hu, b + hs - hu, b - hs - hu, a - hs - hu, -up, material);
    }
}

// The racket's place (model space): the middle of the fist, the racket's
// axis through it (in the plane of the strings), the axis across the
// strings and the strings' normal; the middle of the strings lies
// kHeadDistance along the axis.
constexpr Vec3 kGrip{-0.085, -0.045, -0.01};
constexpr Vec3 kAlong{-0.5, 0.0, 0.8660254};
constexpr Vec3 kAcross{0.8660254, 0.0, 0.5};
constexpr Vec3 kNormal{0.0, 1.0, 0.0};
constexpr double kHeadDistance = 0.41088;
constexpr double kHeadHalfLength = 0.165;
constexpr double kHeadHalfWidth = 0.124;

// A point given along, across and out of the strings from the fist.
Vec3 RacketPoint(double along, double across, double out)
{
    return kGrip + kAlong * along + kAcross * across + kNormal * out;
}

Vec3 HeadPoint(double angle, double shrink)
{
    return RacketPoint(kHeadDistance + (kHeadHalfLength - shrink) * std::cos(angle),
                       (kHeadHalfWidth - shrink) * std::sin(angle), 0.0);
}

void RacketBody(PropMesh* mesh, int frameMaterial, int gripMaterial)
{
    // The handle: an octagonal prism with an end cap.
    const int sides = 8;
    const double bottom = -0.075, top = 0.1, radius = 0.0155;
    for (int i = 0; i < sides; ++i)
    {
        const double a0 = 2.0 * rig::kPi * i / sides, a1 = 2.0 * rig::kPi * (i + 1) / sides;
        auto at = [&](double a, double along)
        { return RacketPoint(along, radius * std::cos(a), radius * std::sin(a)); };
        const Vec3 out = kAcross * std::cos(0.5 * (a0 + a1)) + kNormal * std::sin(0.5 * (a0 + a1));
        mesh->Quad(at(a0, bottom), at(a1, bottom), at(a1, top), at(a0, top), out, gripMaterial);
        const int c = mesh->Add({RacketPoint(bottom, 0.0, 0.0), -kAlong});
        const int i0 = mesh->Add({at(a0, bottom), -kAlong});
        const int i1 = mesh->Add({at(a1, bottom), -kAlong});
        mesh->Triangle(c, i0, i1, frameMaterial, -kAlong);
    }
    // The throat: two arms from the handle to the head.
    for (int side = -1; side <= 1; side += 2)
    {
        const double a = rig::kPi - side * 0.62;
        Beam(mesh, {RacketPoint(top - 0.01, side * 0.008, 0.0), HeadPoint(a, 0.0)}, kNormal, 0.012, 0.02,
             frameMaterial, false);
    }
    // The head's frame round the strings.
    std::vector<Vec3> ring;
    for (int i = 0; i < 24; ++i)
        ring.push_back(HeadPoint(2.0 * rig::kPi * i / 24, 0.0));
    Beam(mesh, ring, kNormal, 0.012, 0.022, frameMaterial, true);
}

// The string bed (or the solid head) as a disc, facing both ways.
void StringBed(PropMesh* mesh, int material)
{
    const int n = 24;
    for (int face = -1; face <= 1; face += 2)
    {
        const Vec3 normal = kNormal * face;
        const Vec3 centre = RacketPoint(kHeadDistance, 0.0, face * 0.0005);
        const int c = mesh->Add({centre, normal, 0.5, 0.5});
        std::vector<int> edge;
        for (int i = 0; i <= n; ++i)
        {
            const double a = 2.0 * rig::kPi * i / n;
            const Vec3 p = HeadPoint(a, 0.004) + normal * 0.0005;
            edge.push_back(mesh->Add({p, normal, 0.5 + 0.5 * std::sin(a), 0.5 + 0.5 * std::cos(a)}));
        }
        for (int i = 0; i < n; ++i)
            mesh->Triangle(c, edge[i], edge[i + 1], material, normal);
    }
}

} // namespace

RpClump* MakeRacket()
{
    PropMesh mesh;
    const std::vector<PropMaterial> materials = {{{46, 48, 58, 255}, nullptr},
                                                 {{236, 236, 230, 255}, nullptr},
                                                 {{255, 255, 255, 255}, kRacketStringTexture}};
    RacketBody(&mesh, 0, 1);
    StringBed(&mesh, 2);
    return MakeClump(mesh, materials, true);
}

RpClump* MakeRacketShadow()
{
    PropMesh mesh;
    const std::vector<PropMaterial> materials = {{{20, 20, 20, 255}, nullptr}};
    RacketBody(&mesh, 0, 0);
    StringBed(&mesh, 0);
    return MakeClump(mesh, materials, true);
}

RpClump* MakeMarker(int32_t number)
{
    static constexpr RwRGBA kColours[4] = {
        {70, 140, 255, 220}, {255, 80, 70, 220}, {80, 220, 100, 220}, {255, 220, 60, 220}};
    const RwRGBA colour = kColours[(number - 1) & 3];
    PropMesh mesh;
    const Vec3 up{0, 1, 0};
    const int n = 32;
    const double inner = 0.42, outer = 0.5, y = 0.01;
    auto at = [&](double r, double a) { return Vec3{r * std::sin(a), y, r * std::cos(a)}; };
    for (int i = 0; i < n; ++i)
    {
        const double a0 = 2.0 * rig::kPi * i / n, a1 = 2.0 * rig::kPi * (i + 1) / n;
        const int v0 = mesh.Add({at(inner, a0), up, 0, 0, colour}),
                  v1 = mesh.Add({at(outer, a0), up, 0, 0, colour});
        const int v2 = mesh.Add({at(outer, a1), up, 0, 0, colour}),
                  v3 = mesh.Add({at(inner, a1), up, 0, 0, colour});
        mesh.Triangle(v0, v1, v2, 0, up);
        mesh.Triangle(v0, v2, v3, 0, up);
    }
    // Three arrows pointing out, and the player's number as dots inside.
    for (int k = 0; k < 3; ++k)
    {
        const double a = 2.0 * rig::kPi * k / 3.0;
        const int tip = mesh.Add({at(0.62, a), up, 0, 0, colour});
        const int l = mesh.Add({at(outer - 0.01, a - 0.16), up, 0, 0, colour});
        const int r = mesh.Add({at(outer - 0.01, a + 0.16), up, 0, 0, colour});
        mesh.Triangle(tip, l, r, 0, up);
    }
    const RwRGBA white{255, 255, 255, 230};
    for (int k = 0; k < number; ++k)
    {
        const double a = rig::kPi + (k - 0.5 * (number - 1)) * 0.22;
        const Vec3 centre = at(0.34, a);
        const int c = mesh.Add({centre, up, 0, 0, white});
        for (int i = 0; i < 10; ++i)
        {
            const double b0 = 2.0 * rig::kPi * i / 10, b1 = 2.0 * rig::kPi * (i + 1) / 10;
            const int p0 =
                mesh.Add({centre + Vec3{0.03 * std::sin(b0), 0, 0.03 * std::cos(b0)}, up, 0, 0, white});
            const int p1 =
                mesh.Add({centre + Vec3{0.03 * std::sin(b1), 0, 0.03 * std::cos(b1)}, up, 0, 0, white});
            mesh.Triangle(c, p0, p1, 0, up);
        }
    }
    return MakeClump(mesh, {{{255, 255, 255, 255}, nullptr}}, false);
}

} // namespace figure
