/*
 * Builds two pre-lit models, a ball and a net post, as RenderWare clumps and writes them to disk.
 * The makers fill plain vertex and triangle lists, with the shading already worked into the vertex
 * colours, and hand them to BuildClump, which copies them into kit objects. WriteMatchModels runs
 * the makers in turn, writes the clump it gets and destroys it. A null clump means failure and
 * becomes a message there.
 */
#include "tools/datamake/models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/kit/kit.h"
#include "tools/chunkdump/chunk_files.h"

namespace datamake
{

namespace
{

struct Vertex
{
    RwV3d m_Position;
    RwV3d m_Normal;
    RwRGBA m_Colour;
};

// One clump of one atomic on one frame, holding a pre-lit geometry of the
// vertices and triangles with one white material.
RpClump* BuildClump(const std::vector<Vertex>& vertices, const std::vector<RpTriangle>& triangles)
{
    RpGeometry* geometry =
        RpGeometryCreate(static_cast<RwInt32>(vertices.size()), static_cast<RwInt32>(triangles.size()),
                         rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT);
    RpMaterial* material = geometry ? RpMaterialCreate() : nullptr;
    if (!material)
    {
        if (geometry)
            RpGeometryDestroy(geometry);
        return nullptr;
    }
    // The list takes its own reference to the material, so the destroy that follows drops just the
    // local one. Material index 0 in the triangles refers to this entry.
    _rpMaterialListAppendMaterial(&geometry->matList, material);
    RpMaterialDestroy(material);
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
    RwV3d* positions = RpMorphTargetGetVertices(target);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    RwRGBA* colours = RpGeometryGetPreLightColors(geometry);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        positions[i] = vertices[i].m_Position;
        normals[i] = vertices[i].m_Normal;
        colours[i] = vertices[i].m_Colour;
    }
    RpTriangle* out = RpGeometryGetTriangles(geometry);
    for (size_t i = 0; i < triangles.size(); ++i)
        out[i] = triangles[i];
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
    // A new geometry is locked, and unlocking it sorts the triangles into meshes, so vertices and
    // triangles must be in place before this.
    if (!RpGeometryUnlock(geometry))
    {
        RpGeometryDestroy(geometry);
        return nullptr;
    }

    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpAtomic* atomic = RpAtomicCreate();
    // Nothing is linked yet, so whichever objects were made are destroyed one by one.
    if (!clump || !frame || !atomic)
    {
        if (clump)
            RpClumpDestroy(clump);
        if (frame)
            RwFrameDestroy(frame);
        if (atomic)
            RpAtomicDestroy(atomic);
        RpGeometryDestroy(geometry);
        return nullptr;
    }
    RpClumpSetFrame(clump, frame);
    RpAtomicSetFrame(atomic, frame);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // The atomic holds its own reference to the geometry by now, so this gives up the local one
    // and the geometry goes with the clump.
    RpGeometryDestroy(geometry);
    RpClumpAddAtomic(clump, atomic);
    return clump;
}

// Clamps before the cast, because 8 bits would lose the high part of a larger number: 300 gives
// 255 here, not 44.
RwUInt8 Shade(double value)
{
    return static_cast<RwUInt8>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

RpClump* MakeBallClump()
{
    constexpr int kRings = 10;
    constexpr int kSegments = 16;
    constexpr double kRadius = 0.05;
    // Felt lit from above and a little in front; the shadowed side keeps
    // half its colour.
    const double light[3] = {0.3, 0.8, 0.5};
    const double lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    std::vector<Vertex> vertices;
    for (int ring = 0; ring <= kRings; ++ring)
    {
        const double polar = std::numbers::pi * ring / kRings;
        // The last segment repeats the position of the first, so that segment + 1 needs no
        // wrapping in the triangle loop: 11 rings of 17 make 187 vertices.
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const double around = 2.0 * std::numbers::pi * segment / kSegments;
            const double n[3] = {std::sin(polar) * std::cos(around), std::cos(polar),
                                 std::sin(polar) * std::sin(around)};
            // Sides turned away from the light count as 0, so the shade runs from 0.5 to 1. The
            // top pole gets 0.8 / 0.99 = 0.81, shade 0.90 and the colour (199, 213, 63); the
            // bottom pole gets (110, 118, 35).
            const double lit =
                std::max(0.0, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / lightLength);
            const double shade = 0.5 + 0.5 * lit;
            Vertex v;
            v.m_Position = {static_cast<RwReal>(n[0] * kRadius), static_cast<RwReal>(n[1] * kRadius),
                            static_cast<RwReal>(n[2] * kRadius)};
            v.m_Normal = {static_cast<RwReal>(n[0]), static_cast<RwReal>(n[1]), static_cast<RwReal>(n[2])};
            v.m_Colour = {Shade(220 * shade), Shade(236 * shade), Shade(70 * shade), 255};
            vertices.push_back(v);
        }
    }
    std::vector<RpTriangle> triangles;
    const auto at = [](int ring, int segment)
    { return static_cast<RwUInt16>(ring * (kSegments + 1) + segment); };
    for (int ring = 0; ring < kRings; ++ring)
    {
        for (int segment = 0; segment < kSegments; ++segment)
        {
            triangles.push_back({{at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1)}, 0});
            triangles.push_back({{at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1)}, 0});
        }
    }
    return BuildClump(vertices, triangles);
}

RpClump* MakeNetPostClump()
{
    constexpr float kHalf = 0.075f;
    constexpr float kTop = 1.067f;
    struct Face
    {
        RwV3d m_Normal;
        RwUInt8 m_Grey; // the faces along the net are lit, its ends less so
    };
    const Face faces[] = {{{0, 0, 1}, 200},  {{0, 0, -1}, 200}, {{1, 0, 0}, 170},
                          {{-1, 0, 0}, 170}, {{0, 1, 0}, 225},  {{0, -1, 0}, 120}};
    std::vector<Vertex> vertices;
    std::vector<RpTriangle> triangles;
    // Faces do not share corners, so that a face keeps one normal and one grey: 24 vertices and 12
    // triangles.
    for (const Face& face : faces)
    {
        const RwV3d& n = face.m_Normal;
        // Two axes across the face.
        const RwV3d a = n.y != 0.0f ? RwV3d{1, 0, 0} : RwV3d{0, 1, 0};
        // The cross product n x a. With it a x b points back along n, which the corner order below
        // relies on to wind the triangles outwards.
        const RwV3d b = {n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x};
        const RwUInt16 first = static_cast<RwUInt16>(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            const float s = (corner & 1) ? 1.0f : -1.0f;
            const float t = (corner & 2) ? 1.0f : -1.0f;
            const RwV3d unit = {n.x + a.x * s + b.x * t, n.y + a.y * s + b.y * t, n.z + a.z * s + b.z * t};
            Vertex v;
            // Turns a corner of a -1..1 cube into metres with the foot at 0: the first corner of
            // the +z face, (1, -1, 1), becomes (0.075, 0, 0.075), and y = 1 becomes 1.067.
            v.m_Position = {unit.x * kHalf, (unit.y + 1.0f) * 0.5f * kTop, unit.z * kHalf};
            v.m_Normal = n;
            v.m_Colour = {face.m_Grey, face.m_Grey, face.m_Grey, 255};
            vertices.push_back(v);
        }
        triangles.push_back({{first, static_cast<RwUInt16>(first + 1), static_cast<RwUInt16>(first + 3)}, 0});
        triangles.push_back({{first, static_cast<RwUInt16>(first + 3), static_cast<RwUInt16>(first + 2)}, 0});
    }
    return BuildClump(vertices, triangles);
}

bool WriteMatchModels(const std::filesystem::path& folder, std::string* error)
{
    struct Model
    {
        const char* m_Name;
        RpClump* (*m_Make)();
    };
    for (const Model& model : {Model{"ballm.dff", MakeBallClump}, Model{"NETPOSTS.DFF", MakeNetPostClump}})
    {
        RpClump* clump = model.m_Make();
        if (!clump)
        {
            *error = std::string("cannot make ") + model.m_Name;
            return false;
        }
        const std::string path = (folder / model.m_Name).string();
        const bool written = WriteClumpFile(path.c_str(), clump);
        // Destroyed before the result is looked at, so that a failed write does not leak the
        // clump.
        RpClumpDestroy(clump);
        if (!written)
        {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace datamake
