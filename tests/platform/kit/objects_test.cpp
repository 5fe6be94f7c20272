/*
 * Exercises the kit's retained objects (geometries, materials, clumps, lights, worlds and
 * collision trees) through their public calls and some internal ones, and checks the draws they
 * cause. Small builders make the scenes: a two-atomic clump, a flat grid, and cubes and a
 * two-sector world from the shared fixture header. The tests lean on reference counts, so a
 * builder drops its own reference once another object holds one, and each test destroys what it
 * still owns. Drawing tests place a shared camera, render between begin and end update, then count
 * mesh entries in the null device's draw record. Iteration and render callbacks are plain
 * functions, so results travel through a void pointer or a static variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "platform/kit/rw_draw.h"
#include "tests/platform/kit/objects_fixture.h"

namespace
{

using objtest::MakeCube;
using objtest::ObjectsTest;

using KitObjectsGeometryTest = ObjectsTest;
using KitObjectsClumpTest = ObjectsTest;
using KitObjectsLightTest = ObjectsTest;
using KitObjectsWorldTest = ObjectsTest;
using KitObjectsCollisionTest = ObjectsTest;

// Draws through the null device into a camera at `eye` looking along +z
// (turned half a turn when `backwards`).
class KitObjectsDrawTest : public ObjectsTest
{
protected:
    // Runs before each drawing test, so every test gets a fresh camera. The base fixture goes
    // first because the objects below are created through the kit it prepares.
    void SetUp() override
    {
        ObjectsTest::SetUp();
        m_Raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
        m_Frame = RwFrameCreate();
        m_Camera = RwCameraCreate();
        RwCameraSetRaster(m_Camera, m_Raster);
        RwCameraSetFrame(m_Camera, m_Frame);
        // The culling case in AtomicsDrawEachMeshUnlessOutsideTheView depends on this value: a
        // cube 150 units ahead must fall beyond it.
        RwCameraSetFarClipPlane(m_Camera, 100.0f);
    }
    // Undoes SetUp in the opposite direction. The camera goes before the frame and raster it
    // refers to, and the base fixture comes last because it checks for objects left behind.
    void TearDown() override
    {
        RwCameraDestroy(m_Camera);
        RwFrameDestroy(m_Frame);
        RwRasterDestroy(m_Raster);
        ObjectsTest::TearDown();
    }
    void Place(RwV3d eye, bool backwards = false)
    {
        const RwV3d up{0, 1, 0};
        // REPLACE throws away the previous placement, so a test can call Place repeatedly. With
        // zero degrees it simply resets the frame.
        RwFrameRotate(m_Frame, &up, backwards ? 180.0f : 0.0f, rwCOMBINEREPLACE);
        // Concatenating after the rotation leaves the translation unrotated, so `eye` is the final
        // position even when the camera is turned round.
        RwFrameTranslate(m_Frame, &eye, rwCOMBINEPOSTCONCAT);
    }
    // Counts mesh entries only, since the record can hold other kinds of draw. A test that needs
    // the count of a single frame calls ClearDrawRecord before rendering it.
    int MeshDraws()
    {
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        return static_cast<int>(std::count_if(records, records + count,
                                              [](const kit::draw::DrawRecord& r)
                                              { return r.kind == kit::draw::DrawKind::Mesh; }));
    }

    RwRaster* m_Raster = nullptr;
    RwFrame* m_Frame = nullptr;
    RwCamera* m_Camera = nullptr;
};

using Tri = std::array<RwUInt16, 3>;

// A triangle rotated to start at its smallest index, so windings compare.
Tri Canonical(RwUInt16 a, RwUInt16 b, RwUInt16 c)
{
    Tri t{a, b, c};
    // Rotation keeps the cyclic order, which is the winding. (5, 2, 7) becomes (2, 7, 5), while
    // the reversed triangle (7, 2, 5) becomes (2, 5, 7), so the two still compare as different.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// The triangles a mesh draws; zero-area strip joins are dropped.
std::multiset<Tri> MeshTriangles(RwUInt32 headerFlags, const RpMesh& mesh)
{
    // A multiset rather than a set, so a triangle drawn twice does not pass for one drawn once.
    std::multiset<Tri> out;
    const bool strip = (headerFlags & rpMESHHEADERPRIMMASK) == rpMESHHEADERTRISTRIP;
    // A strip starts a triangle at each index and a list at every third one: six indices give four
    // strip candidates or two list triangles. Writing the test as i + 2 also avoids unsigned
    // wrap-around when a mesh has fewer than two indices.
    for (RwUInt32 i = 0; i + 2 < mesh.numIndices; i += strip ? 1 : 3)
    {
        RwUInt16 a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Odd strip positions have the opposite winding, and swapping the first two indices
        // restores it. The strip 0 1 2 3 yields (0, 1, 2) and then (2, 1, 3), not (1, 2, 3).
        if (strip && i % 2 == 1)
        {
            std::swap(a, b);
        }
        if (a != b && b != c && a != c)
        {
            out.insert(Canonical(a, b, c));
        }
    }
    return out;
}

// Vertices are addressed by 16-bit indices, so 65535 is the largest count accepted and 65536 is
// refused. Negative counts are refused too, but zero triangles are allowed, as the last case
// shows.
TEST_F(KitObjectsGeometryTest, CreationRefusesCountsOutOfRange)
{
    EXPECT_EQ(RpGeometryCreate(65536, 1, rpGEOMETRYPOSITIONS), nullptr);
    EXPECT_EQ(RpGeometryCreate(-1, 1, rpGEOMETRYPOSITIONS), nullptr);
    EXPECT_EQ(RpGeometryCreate(3, -1, rpGEOMETRYPOSITIONS), nullptr);
    // The number of texture coordinate sets sits in the format from bit 16 up, so this asks for
    // nine sets and must fail.
    EXPECT_EQ(RpGeometryCreate(3, 1, 9u << 16), nullptr);
    RpGeometry* largest = RpGeometryCreate(65535, 0, rpGEOMETRYPOSITIONS);
    ASSERT_NE(largest, nullptr);
    RpGeometryDestroy(largest);
}

// A set count in the upper half of the format decides when it is present; otherwise the textured
// flags do. The flags are then normalised to match the count: one set leaves only TEXTURED, two or
// more leave only TEXTURED2. Hence three sets requested together with TEXTURED come back flagged
// TEXTURED2.
TEST_F(KitObjectsGeometryTest, TextureCoordinateSetsFollowTheFormat)
{
    struct Case
    {
        RwUInt32 format;
        RwInt32 sets;
        RwUInt32 texturedBits;
    };
    const Case cases[] = {
        {1u << 16, 1, rpGEOMETRYTEXTURED},
        {0x84, 2, rpGEOMETRYTEXTURED2},
        {rpGEOMETRYTEXTURED, 1, rpGEOMETRYTEXTURED},
        {(3u << 16) | rpGEOMETRYTEXTURED, 3, rpGEOMETRYTEXTURED2},
        {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        RpGeometry* g = RpGeometryCreate(4, 2, c.format | rpGEOMETRYPOSITIONS);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(RpGeometryGetNumTexCoordSets(g), c.sets) << std::hex << c.format;
        EXPECT_EQ(RpGeometryGetFlags(g) & (rpGEOMETRYTEXTURED | rpGEOMETRYTEXTURED2), c.texturedBits);
        // Sets are numbered from 1, not 0. For the untextured case this loop does not run, and the
        // check after it confirms that set 1 is null.
        for (RwInt32 s = 1; s <= c.sets; ++s)
        {
            EXPECT_NE(RpGeometryGetVertexTexCoords(g, s), nullptr);
        }
        EXPECT_EQ(RpGeometryGetVertexTexCoords(g, c.sets + 1), nullptr);
        RpGeometryDestroy(g);
    }
}

TEST_F(KitObjectsGeometryTest, ArraysFollowTheFlags)
{
    RpGeometry* g = RpGeometryCreate(5, 3, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT);
    ASSERT_NE(g, nullptr);
    RpMorphTarget* t = RpGeometryGetMorphTarget(g, 0);
    ASSERT_NE(t->verts, nullptr);
    EXPECT_EQ(t->normals, t->verts + 5); // one read fills both
    EXPECT_NE(RpGeometryGetPreLightColors(g), nullptr);
    EXPECT_NE(RpGeometryGetTriangles(g), nullptr);
    RpGeometryDestroy(g);

    // The native flag overrides the array flags: prelit colours and normals are requested here,
    // yet no vertex, colour or triangle array is allocated. Unlock still succeeds, although it has
    // no triangles to build meshes from.
    RpGeometry* native = RpGeometryCreate(5, 3, rpGEOMETRYNATIVE | rpGEOMETRYPRELIT | rpGEOMETRYNORMALS);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(RpGeometryGetMorphTarget(native, 0)->verts, nullptr);
    EXPECT_EQ(RpGeometryGetPreLightColors(native), nullptr);
    EXPECT_EQ(RpGeometryGetTriangles(native), nullptr);
    EXPECT_NE(RpGeometryUnlock(native), nullptr);
    EXPECT_EQ(RpGeometryGetMesh(native), nullptr); // native meshes come only from the file
    RpGeometryDestroy(native);
}

TEST_F(KitObjectsGeometryTest, UnlockBuildsOneMeshPerMaterialInSlotOrder)
{
    for (bool strips : {false, true})
    {
        // Passing false gives a cube whose triangles are spread over three materials, which is
        // what makes the three expected meshes possible.
        RpGeometry* g = MakeCube(strips ? RwUInt32{rpGEOMETRYTRISTRIP} : 0u, false);
        ASSERT_NE(g, nullptr);
        const RpMeshHeader* header = RpGeometryGetMesh(g);
        ASSERT_NE(header, nullptr);
        // The primitive bits of the header must follow the geometry's strip flag, because
        // MeshTriangles reads those bits to decide how to walk the indices.
        EXPECT_EQ(header->flags & rpMESHHEADERPRIMMASK, strips ? 1u : 0u);
        ASSERT_EQ(header->numMeshes, 3);
        const RpMesh* meshes = RpMeshHeaderGetMeshes(header);
        RwUInt32 total = 0;
        for (int m = 0; m < 3; ++m)
        {
            EXPECT_EQ(meshes[m].material, RpGeometryGetMaterial(g, m));
            // The reference answer comes from the geometry's own triangle array, filtered by
            // material slot. Comparing sets of triangles accepts any index order the mesh builder
            // picks but still catches a lost, repeated or flipped triangle.
            std::multiset<Tri> expected;
            for (int t = 0; t < 12; ++t)
            {
                const RpTriangle& tri = RpGeometryGetTriangles(g)[t];
                if (tri.matIndex == m)
                {
                    expected.insert(Canonical(tri.vertIndex[0], tri.vertIndex[1], tri.vertIndex[2]));
                }
            }
            EXPECT_EQ(MeshTriangles(header->flags, meshes[m]), expected)
                << "material " << m << (strips ? " strips" : " lists");
            total += meshes[m].numIndices;
        }
        // The header total counts raw indices, including those that only join strips, so it is
        // summed from the meshes and not worked out from the twelve triangles.
        EXPECT_EQ(header->totalIndicesInMesh, total);
        RpGeometryDestroy(g);
    }
}

TEST_F(KitObjectsGeometryTest, MeshHeadersAreOneBlockWithRisingSerialNumbers)
{
    RpMeshHeader* first = _rpMeshHeaderCreate(2, 9);
    RpMeshHeader* second = _rpMeshHeaderCreate(0, 0);
    ASSERT_TRUE(first && second);
    // The cast matters: the addition is done in int, so without it a first serial of 65535 would
    // be compared with 65536 instead of the wrapped value 0.
    EXPECT_EQ(second->serialNum, static_cast<RwUInt16>(first->serialNum + 1));
    EXPECT_EQ(first->numMeshes, 2);
    EXPECT_EQ(first->totalIndicesInMesh, 9u);
    // Fixes the memory layout: header, then the mesh array, then the indices, in one allocation.
    // With two meshes the indices begin two RpMesh records after the header.
    EXPECT_EQ(reinterpret_cast<char*>(RpMeshHeaderGetIndices(first)),
              reinterpret_cast<char*>(first) + sizeof(RpMeshHeader) + 2 * sizeof(RpMesh));
    // A new header leaves its meshes without index pointers; whoever fills the header has to set
    // them.
    EXPECT_EQ(RpMeshHeaderGetMeshes(first)[1].indices, nullptr);
    // 65536 is the first mesh count that does not fit in 16 bits.
    EXPECT_EQ(_rpMeshHeaderCreate(65536, 0), nullptr);
    struct Case
    {
        RwUInt32 flags;
        RwInt32 primitive;
    };
    // The last case adds a bit above the primitive bits to flag value 1 and must still give
    // primitive 4, so unrelated header flags do not disturb the mapping.
    for (const Case& c :
         {Case{0, 3}, Case{1, 4}, Case{2, 5}, Case{4, 1}, Case{8, 2}, Case{0x10, 6}, Case{0x101, 4}})
    {
        EXPECT_EQ(_rpMeshHeaderGetPrimType(c.flags), c.primitive) << c.flags;
    }
    _rpMeshHeaderDestroy(first);
    _rpMeshHeaderDestroy(second);
}

TEST_F(KitObjectsGeometryTest, LockedArraysAreMarkedForUploadAndPolygonLocksRebuildMeshes)
{
    RpGeometry* g = MakeCube(rpGEOMETRYPRELIT);
    ASSERT_NE(g, nullptr);
    // MakeCube has already locked and unlocked the geometry, so the field is cleared to make sure
    // that only the locks taken below show up in it.
    g->lockedSinceLastInst = 0; // as after a draw
    const RwUInt16 serial = RpGeometryGetMesh(g)->serialNum;
    RpGeometryLock(g, rpGEOMETRYLOCKPRELIGHT | rpGEOMETRYLOCKVERTICES);
    RpGeometryGetPreLightColors(g)[0] = RwRGBA{1, 2, 3, 4};
    ASSERT_NE(RpGeometryUnlock(g), nullptr);
    EXPECT_EQ(g->lockedSinceLastInst, static_cast<RwUInt32>(rpGEOMETRYLOCKPRELIGHT | rpGEOMETRYLOCKVERTICES));
    // Each new mesh header takes a new serial number, so an unchanged serial proves that editing
    // colours or vertices kept the existing meshes.
    EXPECT_EQ(RpGeometryGetMesh(g)->serialNum, serial);

    // Locking the polygons means the triangles may have changed, so the unlock has to build a new
    // header, which shows as a different serial.
    RpGeometryLock(g, rpGEOMETRYLOCKPOLYGONS);
    ASSERT_NE(RpGeometryUnlock(g), nullptr);
    EXPECT_NE(RpGeometryGetMesh(g)->serialNum, serial);
    RpGeometryDestroy(g);
}

TEST_F(KitObjectsGeometryTest, SortingTestFindsOverlappingVertexRanges)
{
    struct Case
    {
        RwUInt16 firstEnd;    // material 0 uses vertices 0..firstEnd
        RwUInt16 secondStart; // material 1 uses secondStart..14
        bool sorted;
    };
    for (const Case& c : {Case{9, 10, true}, Case{9, 5, false}, Case{9, 9, false}})
    {
        RpGeometry* g = RpGeometryCreate(15, 2, rpGEOMETRYPOSITIONS);
        RpMaterial* a = RpMaterialCreate();
        RpMaterial* b = RpMaterialCreate();
        // The geometry is not unlocked in this test, so the answer has to come from the triangles
        // and their materials, not from built meshes.
        RpTriangle* t = RpGeometryGetTriangles(g);
        RpGeometryTriangleSetVertexIndices(g, &t[0], 0, 1, c.firstEnd);
        RpGeometryTriangleSetVertexIndices(g, &t[1], c.secondStart, 13, 14);
        RpGeometryTriangleSetMaterial(g, &t[0], a);
        RpGeometryTriangleSetMaterial(g, &t[1], b);
        // Starts out nonzero, so a result that was left unwritten would fail the two overlapping
        // cases.
        RwBool sorted = -1;
        ASSERT_NE(RpGeometryIsCorrectlySorted(g, &sorted), nullptr);
        EXPECT_EQ(sorted != 0, c.sorted) << c.firstEnd << " " << c.secondStart;
        // Drops the creator's references; the geometry's triangles keep the materials alive until
        // the geometry itself is destroyed.
        RpMaterialDestroy(a);
        RpMaterialDestroy(b);
        RpGeometryDestroy(g);
    }
}

TEST_F(KitObjectsGeometryTest, AddedMorphTargetsCopyTargetZero)
{
    RpGeometry* g = MakeCube(0);
    // The return value is the index of the first new target. One target existed, so adding two
    // returns 1 and leaves three.
    ASSERT_EQ(RpGeometryAddMorphTargets(g, 2), 1);
    ASSERT_EQ(RpGeometryGetNumMorphTargets(g), 3);
    const RpMorphTarget* zero = RpGeometryGetMorphTarget(g, 0);
    const RpMorphTarget* two = RpGeometryGetMorphTarget(g, 2);
    EXPECT_EQ(two->parentGeom, g);
    // The cube has 24 vertices, and an added target keeps its normals straight after its positions
    // just as target 0 does.
    EXPECT_EQ(two->normals, two->verts + 24);
    EXPECT_EQ(two->verts[5].x, zero->verts[5].x);
    EXPECT_EQ(two->normals[5].y, zero->normals[5].y);
    EXPECT_EQ(RpGeometryGetMorphTarget(g, 3), nullptr);
    // Adding zero targets is reported as a failure, not as a harmless no-op.
    EXPECT_EQ(RpGeometryAddMorphTargets(g, 0), -1);
    RpGeometryDestroy(g);
}

TEST_F(KitObjectsGeometryTest, MaterialsAreCountedByEveryHolder)
{
    RpMaterial* m = RpMaterialCreate();
    EXPECT_EQ(m->refCount, 1);
    EXPECT_EQ(m->color.alpha, 255);
    RpMaterialList list;
    _rpMaterialListInitialize(&list);
    // Appending returns the slot used and does not look for duplicates: the same material fills
    // slots 0 and 1 and gains a reference for each. With the creator's own reference that makes
    // three.
    EXPECT_EQ(_rpMaterialListAppendMaterial(&list, m), 0);
    EXPECT_EQ(_rpMaterialListAppendMaterial(&list, m), 1);
    EXPECT_EQ(m->refCount, 3);
    EXPECT_EQ(_rpMaterialListGetMaterial(&list, 1), m);
    EXPECT_EQ(_rpMaterialListGetMaterial(&list, 2), nullptr);
    EXPECT_EQ(_rpMaterialListGetMaterial(&list, -1), nullptr);
    RpMaterialDestroy(m); // the creator's reference
    // After the creator's reference is gone two remain, one per slot, and clearing the list must
    // release both or the material would leak.
    _rpMaterialListDeinitialize(&list);
    EXPECT_EQ(list.numMaterials, 0);

    const RwSurfaceProperties file{0.2f, 0.0f, 0.8f};
    // The defaults apply at creation time. `read` is made while they are set and keeps ambient 0.2
    // after the reset, while `later` gets the built-in 1.0.
    _rpMaterialSetDefaultSurfaceProperties(&file);
    RpMaterial* read = RpMaterialCreate();
    // Null restores the built-in defaults. The setting is shared by all materials, so leaving it
    // in place would affect whatever is created afterwards.
    _rpMaterialSetDefaultSurfaceProperties(nullptr);
    RpMaterial* later = RpMaterialCreate();
    EXPECT_FLOAT_EQ(RpMaterialGetSurfaceProperties(read)->ambient, 0.2f);
    EXPECT_FLOAT_EQ(RpMaterialGetSurfaceProperties(read)->diffuse, 0.8f);
    EXPECT_FLOAT_EQ(RpMaterialGetSurfaceProperties(later)->ambient, 1.0f);
    RpMaterialDestroy(read);
    RpMaterialDestroy(later);
}

TEST_F(KitObjectsGeometryTest, MaterialsHoldOneTextureReference)
{
    RwTexture* texture = RwTextureCreate(nullptr);
    RpMaterial* m = RpMaterialCreate();
    RpMaterialSetTexture(m, texture);
    // Setting the same texture again must leave the count alone. It stays at 2: one reference for
    // the creator and one for the material.
    RpMaterialSetTexture(m, texture);
    EXPECT_EQ(RwTextureGetRefCount(texture), 2);
    // The clone shares the texture and holds a reference of its own, so the count goes 2, 3, back
    // to 2 with the copy, and then 1 once the original is given a null texture.
    RpMaterial* copy = RpMaterialClone(m);
    EXPECT_EQ(RwTextureGetRefCount(texture), 3);
    RpMaterialDestroy(copy);
    RpMaterialSetTexture(m, nullptr);
    EXPECT_EQ(RwTextureGetRefCount(texture), 1);
    // Attached once more to show that destroying a material also releases its texture, not just
    // replacing it with null.
    RpMaterialSetTexture(m, texture);
    RpMaterialDestroy(m);
    EXPECT_EQ(RwTextureGetRefCount(texture), 1);
    RwTextureDestroy(texture);
}

// A clump of a root frame with two children, an atomic on each child
// sharing one geometry, and a light on the root.
RpClump* MakeClump()
{
    // The caller owns the result and needs only RpClumpDestroy, which takes the atomics, the light
    // and the frame hierarchy with it.
    RpClump* clump = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpClumpSetFrame(clump, root);
    RpGeometry* cube = MakeCube(0);
    // Different offsets make the two atomics distinguishable by world position, which the clone
    // test uses to match copies to originals.
    for (float x : {1.0f, 2.0f})
    {
        RwFrame* child = RwFrameCreate();
        const RwV3d offset{x, 0, 0};
        RwFrameTranslate(child, &offset, rwCOMBINEREPLACE);
        RwFrameAddChild(root, child);
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetFrame(atomic, child);
        RpAtomicSetGeometry(atomic, cube, 0);
        RpClumpAddAtomic(clump, atomic);
    }
    // Gives up the local reference. The two atomics now hold the only ones, so the geometry's
    // count is 2 and it disappears with the last atomic.
    RpGeometryDestroy(cube);
    RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
    RpLightSetFrame(light, root);
    RpClumpAddLight(clump, light);
    return clump;
}

TEST_F(KitObjectsClumpTest, CloneCopiesTheHierarchyAndSharesGeometry)
{
    RpClump* clump = MakeClump();
    RpClump* copy = RpClumpClone(clump);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(RpClumpGetFrame(copy), RpClumpGetFrame(clump));
    EXPECT_EQ(RpClumpGetNumAtomics(copy), 2);
    EXPECT_EQ(RpClumpGetNumLights(copy), 1);

    // Both lists are filled in iteration order, so entry i of one must correspond to entry i of
    // the other.
    std::vector<RpAtomic*> originals, copies;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* a, void* d)
        {
            static_cast<std::vector<RpAtomic*>*>(d)->push_back(a);
            return a;
        },
        &originals);
    RpClumpForAllAtomics(
        copy,
        [](RpAtomic* a, void* d)
        {
            static_cast<std::vector<RpAtomic*>*>(d)->push_back(a);
            return a;
        },
        &copies);
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        RwFrame* frame = RpAtomicGetFrame(copies[i]);
        EXPECT_NE(frame, RpAtomicGetFrame(originals[i]));
        EXPECT_EQ(RwFrameGetParent(frame), RpClumpGetFrame(copy));
        // The children sit at x = 1 and x = 2, so this fails if the copy's atomics come in another
        // order or hang on the wrong copied frames.
        EXPECT_FLOAT_EQ(RwFrameGetLTM(frame)->pos.x, RwFrameGetLTM(RpAtomicGetFrame(originals[i]))->pos.x);
        EXPECT_EQ(RpAtomicGetGeometry(copies[i]), RpAtomicGetGeometry(originals[i]));
        EXPECT_EQ(RpAtomicGetClump(copies[i]), copy);
    }
    // Two atomics in each of the two clumps share one geometry, which makes four references.
    // Destroying the original clump below brings that down to two.
    EXPECT_EQ(RpAtomicGetGeometry(copies[0])->refCount, 4);

    RpClumpDestroy(clump);
    EXPECT_EQ(RpAtomicGetGeometry(copies[0])->refCount, 2);
    RpClumpDestroy(copy); // the fixture checks that nothing is left
}

TEST_F(KitObjectsClumpTest, IteratorsStopAndSurviveRemoval)
{
    RpClump* clump = MakeClump();
    int visited = 0;
    // A null return ends the walk, so only one of the two atomics is visited.
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic*, void* d) -> RpAtomic*
        {
            ++*static_cast<int*>(d);
            return nullptr;
        },
        &visited);
    EXPECT_EQ(visited, 1);

    // Each call unlinks and frees the atomic it was handed, so the iterator has to know its next
    // element before it calls back.
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* a, void*) -> RpAtomic*
        {
            RpClumpRemoveAtomic(RpAtomicGetClump(a), a);
            RpAtomicDestroy(a);
            return a;
        },
        nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(clump), 0);

    RpAtomic* moved = RpAtomicCreate();
    RpClump* other = RpClumpCreate();
    RpClumpAddAtomic(clump, moved);
    // An atomic belongs to at most one clump, and adding it to another takes it out of the first
    // without an explicit removal.
    RpClumpAddAtomic(other, moved);
    EXPECT_EQ(RpClumpGetNumAtomics(clump), 0);
    EXPECT_EQ(RpAtomicGetClump(moved), other);
    // Removing an atomic from a clump that does not hold it returns null and must leave its real
    // membership intact, since destroying `other` is what frees it.
    EXPECT_EQ(RpClumpRemoveAtomic(clump, moved), nullptr);
    RpClumpDestroy(other);
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsClumpTest, AtomicsFollowTheirFrames)
{
    RpAtomic* atomic = RpAtomicCreate();
    EXPECT_EQ(RpAtomicGetFlags(atomic), static_cast<RwUInt32>(rpATOMICCOLLISIONTEST | rpATOMICRENDER));
    EXPECT_EQ(RpAtomicGetInterpolator(atomic)->time, 1.0f);
    RpGeometry* cube = MakeCube(0);
    RpAtomicSetGeometry(atomic, cube, 0);
    RpGeometryDestroy(cube);
    RwFrame* frame = RwFrameCreate();
    const RwV3d scale{2, 2, 2};
    const RwV3d offset{0, 3, 0};
    RwFrameScale(frame, &scale, rwCOMBINEREPLACE);
    // The translation is applied after the scale and so is not scaled itself: the centre ends at y
    // = 3, where the opposite order would give 6.
    RwFrameTranslate(frame, &offset, rwCOMBINEPOSTCONCAT);
    RpAtomicSetFrame(atomic, frame);
    const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
    EXPECT_NEAR(sphere->center.y, 3.0f, 1e-5f);
    // The unit cube's bounding sphere has radius sqrt(0.75), about 0.866, which is half its
    // diagonal. The frame's scale of 2 turns it into about 1.732.
    EXPECT_NEAR(sphere->radius, 2.0f * std::sqrt(0.75f), 1e-5f);

    RwFrameDestroy(frame); // the atomic lets go of a destroyed frame
    EXPECT_EQ(RpAtomicGetFrame(atomic), nullptr);
    RpAtomicDestroy(atomic);
}

TEST_F(KitObjectsLightTest, NewLightsTakeTheKitDefaults)
{
    for (RwInt32 type : {rpLIGHTDIRECTIONAL, rpLIGHTAMBIENT, rpLIGHTPOINT, rpLIGHTSPOT, rpLIGHTSPOTSOFT})
    {
        RpLight* light = RpLightCreate(type);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(RpLightGetType(light), type);
        EXPECT_EQ(RpLightGetFlags(light), static_cast<RwUInt32>(rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD));
        EXPECT_EQ(RpLightGetColor(light)->green, 1.0f);
        // The cone is stored as the negated cosine of its angle, so 1.0 corresponds to an angle of
        // pi.
        EXPECT_EQ(light->minusCosAngle, 1.0f);
        RpLightDestroy(light);
    }
}

TEST_F(KitObjectsLightTest, ColourConeAndGreyFlag)
{
    RpLight* light = RpLightCreate(rpLIGHTSPOT);
    const RwRGBAReal grey{0.5f, 0.5f, 0.5f, 0.25f};
    const RwRGBAReal tinted{0.5f, 0.5f, 0.6f, 1.0f};
    // Equal red, green and blue set the no-chroma flag. The alpha of 0.25 is not kept: the light
    // reports 1.0.
    RpLightSetColor(light, &grey);
    EXPECT_TRUE(light->object.object.privateFlags & rpLIGHTPRIVATENOCHROMA);
    EXPECT_EQ(RpLightGetColor(light)->alpha, 1.0f);
    // Only blue differs here, which is enough to clear the flag; it has to be worked out again on
    // each colour change.
    RpLightSetColor(light, &tinted);
    EXPECT_FALSE(light->object.object.privateFlags & rpLIGHTPRIVATENOCHROMA);
    RpLightSetConeAngle(light, 0.5f);
    // Checks the stored form, about -0.878 for 0.5 radians, while the next line checks that the
    // getter converts it back to the angle.
    EXPECT_NEAR(light->minusCosAngle, -std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(RpLightGetConeAngle(light), 0.5f, 1e-5f);
    RpLightDestroy(light);
}

TEST_F(KitObjectsWorldTest, EmptyWorldHasOneSectorWithTheGivenBox)
{
    // RwBBox lists the upper corner `sup` first and the lower corner `inf` second.
    RwBBox box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorldCreate(&box);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(RpWorldGetNumWorldSectors(world), 1);
    int sectors = 0;
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* s, void* d)
        {
            ++*static_cast<int*>(d);
            return s;
        },
        &sectors);
    EXPECT_EQ(sectors, 1);
    EXPECT_EQ(RpWorldGetBBox(world)->sup.x, 10.0f);
    EXPECT_EQ(RpWorldGetOrigin(world)->x, 0.0f);
    EXPECT_EQ(RpWorldGetSectorRenderCallBack(world), _rpWorldSectorDefaultRenderCallBack);
    // A world cannot be made without a box; null is refused instead of producing an unbounded
    // world.
    EXPECT_EQ(RpWorldCreate(nullptr), nullptr);
    RpWorldDestroy(world);
}

TEST_F(KitObjectsWorldTest, SectorsGetMeshesBoxesAndTreeOrder)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0);
    ASSERT_NE(world, nullptr);
    std::vector<RpWorldSector*> order;
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* s, void* d)
        {
            static_cast<std::vector<RpWorldSector*>*>(d)->push_back(s);
            return s;
        },
        &order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->vertices[0].x, -2.0f); // left (low) side first
    EXPECT_EQ(RpWorldSectorGetWorld(order[1]), world);

    const RwBBox* world_box = RpWorldGetBBox(world);
    // The world spans x = -2 to 2 and the sectors meet at x = 0, so each sector's box must cover
    // just its own half.
    EXPECT_EQ(world_box->inf.x, -2.0f);
    EXPECT_EQ(world_box->sup.x, 2.0f);
    EXPECT_EQ(RpWorldSectorGetBBox(order[0])->sup.x, 0.0f);
    EXPECT_EQ(RpWorldSectorGetBBox(order[0])->inf.x, -2.0f);
    EXPECT_EQ(RpWorldSectorGetBBox(order[1])->inf.x, 0.0f);

    for (int side = 0; side < 2; ++side)
    {
        const RpMeshHeader* mesh = order[side]->mesh;
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->numMeshes, 1);
        // Each sector has a single mesh of two triangles, and the second sector's must resolve to
        // the world's material 1, not to material 0 again.
        EXPECT_EQ(RpMeshHeaderGetMeshes(mesh)[0].material, RpWorldGetMaterial(world, side)); // window base
        EXPECT_EQ(RpMeshHeaderGetMeshes(mesh)[0].numIndices, 6u);
    }
    order[0]->pad = 7; // the spare number stays with the sector
    EXPECT_EQ(order[0]->pad, 7);
    EXPECT_EQ(_rpWorldBlockTake(world, 1), nullptr); // the block is used up
    RpWorldDestroy(world);
}

TEST_F(KitObjectsWorldTest, ObjectsMoveBetweenWorldsAndLeaveOnDestroy)
{
    RwBBox box{{1, 1, 1}, {-1, -1, -1}};
    RpWorld* a = RpWorldCreate(&box);
    RpWorld* b = RpWorldCreate(&box);
    RpLight* light = RpLightCreate(rpLIGHTAMBIENT);
    RpClump* clump = RpClumpCreate();
    RwCamera* camera = RwCameraCreate();
    RpWorldAddLight(a, light);
    // Adding to a second world moves the light instead of sharing it, so removing it from the
    // first world afterwards returns null.
    RpWorldAddLight(b, light);
    EXPECT_EQ(RpLightGetWorld(light), b);
    EXPECT_EQ(RpWorldRemoveLight(a, light), nullptr);
    RpWorldAddCamera(a, camera);
    EXPECT_EQ(RwCameraGetWorld(camera), a);
    RpWorldAddCamera(b, camera);
    EXPECT_EQ(RwCameraGetWorld(camera), b);
    RpWorldAddClump(a, clump);
    EXPECT_EQ(RpClumpGetWorld(clump), a);

    // Destroying a world detaches its light and camera but does not free them. Both lose their
    // world pointer here and are destroyed by the test at the end.
    RpWorldDestroy(b);
    EXPECT_EQ(RpLightGetWorld(light), nullptr);
    EXPECT_EQ(RwCameraGetWorld(camera), nullptr);
    // Destroyed while still in world a, so it must unlink itself first; otherwise destroying a
    // would reach a freed clump.
    RpClumpDestroy(clump); // leaves world a on its own
    RpWorldDestroy(a);
    RpLightDestroy(light);
    RwCameraDestroy(camera);
}

// A flat grid of n x n quads in the y = 0 plane from (0, 0) to (n, n).
RpGeometry* MakeGrid(int n)
{
    // For n = 8 this is 81 vertices and 128 triangles. An n above 254 needs at least 65536
    // vertices, which RpGeometryCreate refuses.
    const int verts = (n + 1) * (n + 1);
    RpGeometry* g = RpGeometryCreate(verts, 2 * n * n, rpGEOMETRYPOSITIONS);
    RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    for (int z = 0; z <= n; ++z)
    {
        for (int x = 0; x <= n; ++x)
        {
            v[z * (n + 1) + x] = RwV3d{static_cast<float>(x), 0.0f, static_cast<float>(z)};
        }
    }
    RpTriangle* t = RpGeometryGetTriangles(g);
    for (int z = 0; z < n; ++z)
    {
        for (int x = 0; x < n; ++x)
        {
            // `a` is the quad's corner at (x, z) and `b` the one a row further along z. With n =
            // 8, quad (2, 3) has a = 29 and b = 38, giving triangles (29, 38, 30) and (30, 38,
            // 39). Both wind so that their normals point up along +y.
            const RwUInt16 a = static_cast<RwUInt16>(z * (n + 1) + x);
            const RwUInt16 b = static_cast<RwUInt16>(a + n + 1);
            RpGeometryTriangleSetVertexIndices(g, t++, a, b, static_cast<RwUInt16>(a + 1));
            RpGeometryTriangleSetVertexIndices(g, t++, static_cast<RwUInt16>(a + 1), b,
                                               static_cast<RwUInt16>(b + 1));
        }
    }
    // Unlocking ends the edit, builds the meshes and hands the same geometry back to the caller.
    return RpGeometryUnlock(g);
}

using Hits = std::vector<std::pair<RwInt32, float>>;

RpCollisionTriangle* CollectHit(RpIntersection*, RpCollisionTriangle* triangle, RwReal distance, void* data)
{
    // Stores triangle index and distance together so that hit lists can be compared and sorted as
    // pairs. The non-null return keeps the query going, so all hits are gathered.
    static_cast<Hits*>(data)->emplace_back(triangle->index, distance);
    return triangle;
}

TEST_F(KitObjectsCollisionTest, LineAndSphereQueriesMatchWithAndWithoutTheTree)
{
    RpGeometry* grid = MakeGrid(8);
    RpIntersection line{};
    line.type = rpINTERSECTLINE;
    // The line falls from y = 1 to y = -3 and crosses the grid a quarter of the way down, so the
    // reported distance is the fraction 0.25 and not a length. Inside quad (2, 3) it lands at
    // offsets 0.25 and 0.5, whose sum is below 1, which puts it in the first triangle.
    line.t.line = RwLine{{2.25f, 1.0f, 3.5f}, {2.25f, -3.0f, 3.5f}};
    RpIntersection sphere{};
    sphere.type = rpINTERSECTSPHERE;
    // At height 0.5 a radius of 0.6 reaches sqrt(0.36 - 0.25), about 0.33, across the plane. That
    // stays inside quad (5, 5), whose centre lies on the shared diagonal, so just its two
    // triangles are touched.
    sphere.t.sphere = RwSphere{{5.5f, 0.5f, 5.5f}, 0.6f};

    Hits lineBrute, sphereBrute;
    // These queries have to run before the collision data is built, because building attaches a
    // tree to the grid and the same calls then use it.
    RpCollisionGeometryForAllIntersections(grid, &line, CollectHit, &lineBrute);
    RpCollisionGeometryForAllIntersections(grid, &sphere, CollectHit, &sphereBrute);
    ASSERT_EQ(lineBrute.size(), 1u);
    EXPECT_NEAR(lineBrute[0].second, 0.25f, 1e-5f);
    // Two triangles per quad and eight quads per row give index 2 * 26 = 52.
    EXPECT_EQ(lineBrute[0].first, 2 * (3 * 8 + 2)); // quad (2, 3), first triangle
    EXPECT_EQ(sphereBrute.size(), 2u);              // the two triangles of quad (5, 5)

    ASSERT_NE(RpCollisionGeometryBuildData(grid, nullptr), nullptr);
    EXPECT_TRUE(RpCollisionGeometryQueryData(grid));
    const RpCollisionData* data = _rpCollisionGeometryGetData(grid);
    // With a single leaf the tree would test every triangle as before, and the comparison below
    // would say nothing about traversal.
    EXPECT_GT(data->tree->numLeafNodes, 1);
    Hits lineTree, sphereTree;
    RpCollisionGeometryForAllIntersections(grid, &line, CollectHit, &lineTree);
    RpCollisionGeometryForAllIntersections(grid, &sphere, CollectHit, &sphereTree);
    // The tree may visit triangles in another order than the plain scan, so the hits are sorted
    // before comparing. The single line hit needs no sorting.
    std::sort(sphereBrute.begin(), sphereBrute.end());
    std::sort(sphereTree.begin(), sphereTree.end());
    EXPECT_EQ(lineTree, lineBrute);
    EXPECT_EQ(sphereTree, sphereBrute);

    RpIntersection box{};
    box.type = rpINTERSECTBOX;
    // Box intersections are not supported for geometry, and null tells this apart from a query
    // that merely found no hits.
    EXPECT_EQ(RpCollisionGeometryForAllIntersections(grid, &box, CollectHit, &lineTree), nullptr);
    RpGeometryDestroy(grid); // frees the tree through the plug-in
}

TEST_F(KitObjectsCollisionTest, SectorCollisionBlocksKeepTheReachableNodes)
{
    // Room for 128 nodes of 3 bytes each. Node 1 is the root, and the children of node k are 2k
    // and 2k + 1.
    RwUInt8 block[384] = {};
    EXPECT_EQ(_rpCollSectorFindSize(block), 8); // the root alone: 6 bytes, rounded
    block[3 * 1] = 0x80;                        // the root has nodes 2 and 3
    // Node 3 is now the highest reachable one, so nodes 0 to 3 are kept: 4 * 3 = 12 bytes, already
    // a multiple of 4.
    EXPECT_EQ(_rpCollSectorFindSize(block), 12);
    // Marks nodes 3, 7, 15, 31, 63 and 127 in turn. The children of node 127 would lie outside the
    // block, so the size must stop at 128 * 3 = 384.
    for (int node = 3; node < 128; node = 2 * node + 1)
    {
        block[3 * node] = 0x80; // down the right-hand side to node 127 and past it
    }
    EXPECT_EQ(_rpCollSectorFindSize(block), 384);
}

TEST_F(KitObjectsCollisionTest, TreeLayoutFollowsTheLeafCount)
{
    EXPECT_EQ(_rpCollBSPTreeMemGetSize(0), 0u);
    EXPECT_EQ(_rpCollBSPTreeMemGetSize(1), sizeof(RpCollTree) + sizeof(RpCollTreeLeaf));
    // Three leaves need two branches. The tree's memory is therefore two branch nodes, three
    // leaves and then the triangle map, with no gaps between them.
    RpCollisionData* data = _rpCollisionDataCreate(3, 7);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(data->tree->leafNodes),
              reinterpret_cast<char*>(data->tree->branchNodes + 2));
    EXPECT_EQ(reinterpret_cast<char*>(data->triangleMap), reinterpret_cast<char*>(data->tree->leafNodes + 3));
    // A tree needs at least one leaf and one triangle; zero of either is refused.
    EXPECT_EQ(_rpCollisionDataCreate(0, 7), nullptr);
    EXPECT_EQ(_rpCollisionDataCreate(1, 0), nullptr);
    RpCollisionData* single = _rpCollisionDataCreate(1, 3);
    // One leaf has nothing to split, so there are no branches and the pointer is null instead of
    // pointing at an empty array.
    EXPECT_EQ(single->tree->branchNodes, nullptr);
    _rpCollisionDataDestroy(single);
    _rpCollisionDataDestroy(data);
}

TEST_F(KitObjectsCollisionTest, WorldQueriesVisitTheSectorsTheLineReaches)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0);
    // Bundles both result lists because the callback receives a single data pointer and, as a
    // plain function, cannot capture locals.
    struct Found
    {
        std::vector<RpWorldSector*> sectors;
        std::vector<float> distances;
    } found;
    RpIntersection line{};
    line.type = rpINTERSECTLINE;
    // The line stays at x = 1, inside the right-hand sector, and drops from y = 2 to y = -2. It
    // meets the floor at y = 0 halfway down, hence one hit at distance 0.5.
    line.t.line = RwLine{{1.0f, 2.0f, 0.5f}, {1.0f, -2.0f, 0.5f}};
    RpCollisionWorldForAllIntersections(
        world, &line,
        [](RpIntersection*, RpWorldSector* s, RpCollisionTriangle* t, RwReal d, void* data)
        {
            static_cast<Found*>(data)->sectors.push_back(s);
            static_cast<Found*>(data)->distances.push_back(d);
            EXPECT_NEAR(t->normal.y, 1.0f, 1e-5f);
            return t;
        },
        &found);
    ASSERT_EQ(found.sectors.size(), 1u);
    EXPECT_EQ(found.sectors[0]->vertices[0].x, 0.0f); // the right-hand sector
    EXPECT_NEAR(found.distances[0], 0.5f, 1e-5f);
    RpWorldDestroy(world);
}

TEST_F(KitObjectsDrawTest, AtomicsDrawEachMeshUnlessOutsideTheView)
{
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpClumpSetFrame(clump, frame);
    RpAtomic* atomic = RpAtomicCreate();
    RpGeometry* cube = MakeCube(0, false);
    RpAtomicSetGeometry(atomic, cube, 0);
    RpGeometryDestroy(cube);
    RpAtomicSetFrame(atomic, frame);
    RpClumpAddAtomic(clump, atomic);

    struct Case
    {
        RwV3d eye;
        bool backwards;
        RwUInt32 flags;
        int draws;
    };
    // The cube sits at the origin, so an eye at z = -5 sees it and one at z = -150 has it past the
    // far plane of 100. Each row changes one thing from the first, so a failure points at that
    // condition.
    const Case cases[] = {
        {{0, 0, -5}, false, rpATOMICRENDER, 3},        // one draw per material
        {{0, 0, -5}, true, rpATOMICRENDER, 0},         // looking away
        {{0, 0, -5}, false, rpATOMICCOLLISIONTEST, 0}, // not flagged for drawing
        {{0, 0, -150}, false, rpATOMICRENDER, 0},      // beyond the far plane
    };
    for (const Case& c : cases)
    {
        Place(c.eye, c.backwards);
        RpAtomicSetFlags(atomic, c.flags);
        kit::draw::ClearDrawRecord();
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        // The clump is returned even when nothing is drawn; a culled or unflagged atomic is not an
        // error.
        EXPECT_NE(RpClumpRender(clump), nullptr);
        RwCameraEndUpdate(m_Camera);
        EXPECT_EQ(MeshDraws(), c.draws) << c.eye.z << (c.backwards ? " backwards" : "");
    }
    RpClumpDestroy(clump);
}

TEST_F(KitObjectsDrawTest, WorldRenderHandsVisibleSectorsToTheCallbackBackToFront)
{
    RpWorld* world = objtest::MakeTwoSectorWorld(0);
    // Static because the sector callback takes no user data and its lambda cannot capture. It is
    // cleared before each render so that earlier visits do not count.
    static std::vector<RpWorldSector*> s_Visited;
    RpWorldSetSectorRenderCallBack(world,
                                   [](RpWorldSector* sector)
                                   {
                                       // Records the sector before deciding whether to draw it, so
                                       // the visiting order covers both sectors although only one
                                       // produces a mesh draw. Returning the sector lets the
                                       // render go on to the next.
                                       s_Visited.push_back(sector);
                                       // Draws only the sector on the low side of the split.
                                       return sector->vertices[0].x < 0.0f
                                                  ? _rpWorldSectorDefaultRenderCallBack(sector)
                                                  : sector;
                                   });
    std::vector<RpWorldSector*> sectors;
    RpWorldForAllWorldSectors(
        world,
        [](RpWorldSector* s, void* d)
        {
            static_cast<std::vector<RpWorldSector*>*>(d)->push_back(s);
            return s;
        },
        &sectors);

    // From x = 5 the low-x sector is the farther one and must come first; from x = -5 further down
    // the order flips. This shows that it depends on the eye and is not just tree order.
    Place(RwV3d{5, 1, -10});
    s_Visited.clear();
    kit::draw::ClearDrawRecord();
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    EXPECT_EQ(RpWorldRender(world), world);
    RwCameraEndUpdate(m_Camera);
    ASSERT_EQ(s_Visited.size(), 2u);
    EXPECT_EQ(s_Visited[0], sectors[0]); // the far (low x) sector first
    EXPECT_EQ(MeshDraws(), 1);

    Place(RwV3d{-5, 1, -10});
    s_Visited.clear();
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RpWorldRender(world);
    RwCameraEndUpdate(m_Camera);
    ASSERT_EQ(s_Visited.size(), 2u);
    EXPECT_EQ(s_Visited[0], sectors[1]);

    Place(RwV3d{0, 1, -10}, true); // looking away: no sector reaches the callback
    s_Visited.clear();
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RpWorldRender(world);
    RwCameraEndUpdate(m_Camera);
    EXPECT_TRUE(s_Visited.empty());
    RpWorldDestroy(world);
}

TEST_F(KitObjectsDrawTest, RenderCallbacksWrapTheDefaultAndFollowClones)
{
    // Counts through a static for lack of user data in the render callback. The lambda then calls
    // the default, so the cubes are still drawn.
    static int s_Calls = 0;
    RpAtomic* atomic = RpAtomicCreate();
    RpGeometry* cube = MakeCube(0);
    RpAtomicSetGeometry(atomic, cube, 0);
    RpGeometryDestroy(cube);
    RpAtomicSetRenderCallBack(atomic,
                              [](RpAtomic* a)
                              {
                                  ++s_Calls;
                                  return AtomicDefaultRenderCallBack(a);
                              });
    // The clone takes over the callback and shares the geometry, so rendering both atomics gives
    // two calls and two draws, one mesh per cube.
    RpAtomic* copy = RpAtomicClone(atomic);
    EXPECT_EQ(RpAtomicGetRenderCallBack(copy), RpAtomicGetRenderCallBack(atomic));

    Place(RwV3d{0, 0, -5});
    kit::draw::ClearDrawRecord();
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    RpAtomicRender(atomic);
    RpAtomicRender(copy);
    RwCameraEndUpdate(m_Camera);
    EXPECT_EQ(s_Calls, 2);
    EXPECT_EQ(MeshDraws(), 2);

    // Null does not leave an atomic without a callback; it restores the default.
    RpAtomicSetRenderCallBack(copy, nullptr);
    EXPECT_EQ(RpAtomicGetRenderCallBack(copy), AtomicDefaultRenderCallBack);
    RpAtomicDestroy(copy);
    RpAtomicDestroy(atomic);
}

TEST_F(KitObjectsDrawTest, WorldRenderDrawsTheClumpsAndAtomicsAddedToIt)
{
    RwBBox box{{1, 1, 1}, {-1, -1, -1}};
    RpWorld* world = RpWorldCreate(&box);
    RpClump* clump = RpClumpCreate();
    RpAtomic* inClump = RpAtomicCreate();
    RpAtomic* alone = RpAtomicCreate();
    RpGeometry* cube = MakeCube(0);
    RpAtomicSetGeometry(inClump, cube, 0);
    RpAtomicSetGeometry(alone, cube, 0);
    RpGeometryDestroy(cube);
    RpClumpAddAtomic(clump, inClump);
    RpWorldAddClump(world, clump);
    RpWorldAddAtomic(world, alone);
    // The atomic was never added to the world directly; it gets its world through the clump that
    // holds it.
    EXPECT_EQ(RpAtomicGetWorld(inClump), world);

    Place(RwV3d{0, 0, -5});
    // Renders one frame from a cleared record and returns its mesh draws. EXPECT is used because
    // ASSERT returns without a value, which does not compile in a lambda that returns int.
    auto drawn = [&]
    {
        kit::draw::ClearDrawRecord();
        EXPECT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RpWorldRender(world);
        RwCameraEndUpdate(m_Camera);
        return MeshDraws();
    };
    // Each cube gives one draw, so the count falls from 2 to 1 to 0 as the atomic and then the
    // clump leave the world.
    EXPECT_EQ(drawn(), 2);
    RpWorldRemoveAtomic(world, alone);
    EXPECT_EQ(drawn(), 1);
    RpWorldRemoveClump(world, clump);
    EXPECT_EQ(drawn(), 0);

    // Removal only detaches, so the atomic and the clump still belong to the test and are
    // destroyed here, the atomic inside the clump going with it.
    RpAtomicDestroy(alone);
    RpClumpDestroy(clump);
    RpWorldDestroy(world);
}

} // namespace
