// Shared by the object tests: an engine started on a memory table that
// counts live allocations, and small geometries built in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kit/kit.h"

namespace objtest
{

// Net number of live blocks, shared by the four allocation hooks below and by the test fixture.
// Successful allocations add one and frees of non-null pointers take one away, so equal readings
// at two moments mean that as many blocks were freed as were made between them.
inline int g_Live = 0;

inline void* CountingMalloc(size_t size)
{
    void* p = std::malloc(size);
    g_Live += p ? 1 : 0;
    return p;
}
// Freeing null is legal and must not move the count, because no allocation was counted for it.
inline void CountingFree(void* p)
{
    g_Live -= p ? 1 : 0;
    std::free(p);
}
// Only a call with a null pointer creates a block, so only that adds one. Resizing keeps the count
// even if the block moves, and a failed resize leaves the old block alive and still counted.
inline void* CountingRealloc(void* p, size_t size)
{
    void* q = std::realloc(p, size);
    g_Live += (p == nullptr && q != nullptr) ? 1 : 0;
    return q;
}
inline void* CountingCalloc(size_t count, size_t size)
{
    void* p = std::calloc(count, size);
    g_Live += p ? 1 : 0;
    return p;
}

// The entries are positional: allocate, free, resize, then cleared allocate.
inline constexpr RwMemoryFunctions kCountingMemory = {CountingMalloc, CountingFree, CountingRealloc,
                                                      CountingCalloc};

// Starts the engine with the world and collision plug-ins on the counting
// table; every test must leave as many allocations as it found.
class ObjectsTest : public ::testing::Test
{
protected:
    // Plug-ins extend the engine's object types, so they must attach after the engine is
    // initialised and before it is opened.
    void SetUp() override
    {
        ASSERT_TRUE(RwEngineInit(&kCountingMemory, 0, 0));
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
        // Read after the start, so that blocks the engine and its plug-ins hold while running are
        // not taken for leaks of the test.
        m_Baseline = g_Live;
    }

    void TearDown() override
    {
        // Compared before the engine stops, since blocks released by the shutdown would lower the
        // count. EXPECT rather than ASSERT lets the shutdown run even when the counts differ.
        EXPECT_EQ(g_Live, m_Baseline) << "allocations left behind";
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }

    int m_Baseline = 0;
};

// A unit cube centred on the origin: 24 vertices (4 per face, each face with
// its own normal, pre-lit colour and texture coordinates), 12 triangles
// wound counter-clockwise seen from outside, one material per face pair
// unless `oneMaterial`. Returned unlocked with its bounding sphere set.
inline RpGeometry* MakeCube(RwUInt32 extraFlags, bool oneMaterial = true)
{
    const RwUInt32 flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED | extraFlags;
    RpGeometry* g = RpGeometryCreate(24, 12, flags);
    if (!g)
    {
        return nullptr;
    }
    struct Face
    {
        // u and v span the face, and u x v equals the normal in each row of the table. The winding
        // of the triangles relies on that, so a new row must keep it.
        RwV3d normal, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    RpMorphTarget* target = RpGeometryGetMorphTarget(g, 0);
    RwV3d* verts = RpMorphTargetGetVertices(target);
    RwV3d* normals = RpMorphTargetGetVertexNormals(target);
    // Texture coordinate sets are numbered from 1, so this is the first set.
    RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, 1);
    RpTriangle* tris = RpGeometryGetTriangles(g);
    RpMaterial* materials[3] = {RpMaterialCreate(), oneMaterial ? nullptr : RpMaterialCreate(),
                                oneMaterial ? nullptr : RpMaterialCreate()};
    for (int f = 0; f < 6; ++f)
    {
        const Face& face = faces[f];
        // The corners run around the face in the order (-,-), (+,-), (+,+), (-,+) along u and v.
        // For the -z face, corner 0 gives x = -1 x -0.5 = 0.5, y = -0.5, z = -0.5.
        const float su[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
        const float sv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int c = 0; c < 4; ++c)
        {
            const int i = f * 4 + c;
            verts[i] = RwV3d{face.normal.x * 0.5f + face.u.x * su[c] + face.v.x * sv[c],
                             face.normal.y * 0.5f + face.u.y * su[c] + face.v.y * sv[c],
                             face.normal.z * 0.5f + face.u.z * su[c] + face.v.z * sv[c]};
            normals[i] = face.normal;
            // Shifts -0.5..0.5 to 0..1 and flips the second coordinate, so the edge at +v gets 0.
            uv[i] = RwTexCoords{su[c] + 0.5f, 0.5f - sv[c]};
            if (RwRGBA* prelit = RpGeometryGetPreLightColors(g))
            {
                prelit[i] = RwRGBA{255, 255, 255, 255};
            }
        }
        // Each face owns four consecutive vertices and two triangles. Face 2 starts at vertex 8,
        // and its triangles 4 and 5 are (8, 9, 10) and (8, 10, 11).
        const RwUInt16 b = static_cast<RwUInt16>(f * 4);
        RpGeometryTriangleSetVertexIndices(g, &tris[2 * f], b, static_cast<RwUInt16>(b + 1),
                                           static_cast<RwUInt16>(b + 2));
        RpGeometryTriangleSetVertexIndices(g, &tris[2 * f + 1], b, static_cast<RwUInt16>(b + 2),
                                           static_cast<RwUInt16>(b + 3));
        // Opposite faces are neighbours in the table, so f / 2 maps faces 0 and 1 to material 0, 2
        // and 3 to 1, and 4 and 5 to 2.
        RpMaterial* m = materials[oneMaterial ? 0 : f / 2];
        RpGeometryTriangleSetMaterial(g, &tris[2 * f], m);
        RpGeometryTriangleSetMaterial(g, &tris[2 * f + 1], m);
    }
    for (RpMaterial* m : materials)
    {
        if (m)
        {
            // The geometry keeps its own reference to each material its triangles use, so this
            // gives up only the one from creation.
            RpMaterialDestroy(m);
        }
    }
    RwSphere sphere;
    RpMorphTargetCalcBoundingSphere(target, &sphere);
    RpMorphTargetSetBoundingSphere(target, &sphere);
    return RpGeometryUnlock(g);
}

// A world of two sectors split at x = 0 built as the world reader builds
// one: a quad on each side, polygons naming materials relative to each
// sector's window base; pre-lit colours `left` (x < 0) and `right`;
// normals facing up with rpWORLDNORMALS.
inline RpWorld* MakeTwoSectorWorld(RwUInt32 flags, RwRGBA left = {200, 100, 50, 255},
                                   RwRGBA right = {200, 100, 50, 255})
{
    const RwUInt32 sector = _rpWorldBlockSectorSize();
    const bool normals = (flags & rpWORLDNORMALS) != 0;
    // Must add up the same arrays that each sector takes from the block below; an array added
    // there needs its size added here, under the same condition.
    const RwUInt32 arrays = _rpWorldBlockPieceSize(sizeof(RwV3d) * 4) +
                            _rpWorldBlockPieceSize(sizeof(RwRGBA) * 4) +
                            _rpWorldBlockPieceSize(sizeof(RpPolygon) * 2) +
                            (normals ? _rpWorldBlockPieceSize(sizeof(RpVertexNormal) * 4) : 0);
    RpWorld* world =
        _rpWorldCreateBlock(_rpWorldBlockWorldSize() + _rpWorldBlockPlaneSize() + 2 * (sector + arrays));
    if (!world)
    {
        return nullptr;
    }
    RpWorldSetFlags(world, flags | rpWORLDPRELIT);
    for (int m = 0; m < 2; ++m)
    {
        RpMaterial* material = RpMaterialCreate();
        _rpMaterialListAppendMaterial(&world->matList, material);
        // The world's list holds the material from here on, so the creation reference is dropped.
        RpMaterialDestroy(material);
    }
    RpPlaneSector* plane = _rpWorldTakePlaneSector(world);
    plane->type = rpSECTORSPLITX;
    // All three values are equal, so the two halves meet exactly at x = 0 without overlapping.
    plane->leftValue = plane->rightValue = plane->value = 0.0f;
    world->rootSector = reinterpret_cast<RpSector*>(plane);
    for (int side = 0; side < 2; ++side)
    {
        RpWorldSector* s = _rpWorldTakeWorldSector(world);
        s->numVertices = 4;
        s->numPolygons = 2;
        // Both polygons store material index 0; with base 0 the left sector uses material 0, and
        // with base 1 the right one uses material 1.
        s->matListWindowBase = static_cast<RwUInt16>(side);
        s->vertices = static_cast<RwV3d*>(_rpWorldBlockTake(world, sizeof(RwV3d) * 4));
        s->preLitLum = static_cast<RwRGBA*>(_rpWorldBlockTake(world, sizeof(RwRGBA) * 4));
        s->polygons = static_cast<RpPolygon*>(_rpWorldBlockTake(world, sizeof(RpPolygon) * 2));
        if (normals)
        {
            s->normals = static_cast<RpVertexNormal*>(_rpWorldBlockTake(world, sizeof(RpVertexNormal) * 4));
        }
        const float x0 = side == 0 ? -2.0f : 0.0f;
        const RwV3d corners[4] = {{x0, 0, -1}, {x0 + 2, 0, -1}, {x0 + 2, 0, 1}, {x0, 0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            s->vertices[i] = corners[i];
            s->preLitLum[i] = side == 0 ? left : right;
            if (normals)
            {
                s->normals[i] = RpVertexNormal{0, 127, 0, 0}; // up
            }
        }
        // Facing up (+y): counter-clockwise seen from above.
        s->polygons[0] = RpPolygon{0, {0, 3, 2}};
        // Shares the diagonal from corner 0 to corner 2 with the first polygon, and its winding
        // also gives a normal along +y.
        s->polygons[1] = RpPolygon{0, {0, 2, 1}};
        RwBBoxCalculate(&s->tightBoundingBox, s->vertices, 4);
        (side == 0 ? plane->leftSubTree : plane->rightSubTree) = reinterpret_cast<RpSector*>(s);
    }
    _rpWorldRegisterWorld(world);
    _rpWorldFindBBox(world);
    _rpWorldSetupSectorBoundingBoxes(world);
    if (!RpWorldUnlock(world))
    {
        // The caller receives only null on failure, so the half-made world has to be released
        // here.
        RpWorldDestroy(world);
        return nullptr;
    }
    return world;
}

} // namespace objtest
