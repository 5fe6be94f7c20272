/*
 * Creates, edits and destroys reference-counted geometry: vertex arrays, triangles, a material
 * list, morph targets and the meshes derived from them. Edits are bracketed by RpGeometryLock and
 * RpGeometryUnlock; the lock bits tell the unlock whether to rebuild the meshes, and they collect
 * in lockedSinceLastInst as a record of what changed. Native geometries carry no plain arrays here
 * and skip the mesh build. RpGeometryCreate and RpGeometryDestroy share FreeArrays, which
 * therefore copes with a partly built geometry.
 */
#include "platform/kit/geometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/kit/objects_internal.h"
#include "platform/rt/rt.h"

namespace
{

RwInt32 TexCoordSetsOf(RwUInt32 format)
{
    // An explicit count in the format wins over the texture flags. With a count of 0,
    // rpGEOMETRYTEXTURED2 means two sets, rpGEOMETRYTEXTURED one, and neither flag none.
    RwInt32 sets = static_cast<RwInt32>((format & rpGEOMETRYTEXCOORDSETSMASK) >> 16);
    if (sets != 0)
    {
        return sets;
    }
    if (format & rpGEOMETRYTEXTURED2)
    {
        return 2;
    }
    return (format & rpGEOMETRYTEXTURED) ? 1 : 0;
}

// Positions and normals of one morph target in one array, the normals after
// the positions.
bool AllocMorphArrays(RpGeometry* geometry, RpMorphTarget* target)
{
    target->parentGeom = geometry;
    // Succeeds without allocating, so null verts are normal for native or empty geometry. The
    // pointers are left as they arrived, so the target must come in zeroed.
    if ((geometry->flags & rpGEOMETRYNATIVE) || geometry->numVertices == 0)
    {
        return true;
    }
    size_t count =
        static_cast<size_t>(geometry->numVertices) * ((geometry->flags & rpGEOMETRYNORMALS) ? 2 : 1);
    target->verts = static_cast<RwV3d*>(kitobj::Alloc(sizeof(RwV3d) * count));
    if (!target->verts)
    {
        return false;
    }
    if (geometry->flags & rpGEOMETRYNORMALS)
    {
        // Normals point into the same block: 100 vertices with normals take 200 vectors, and the
        // normals start at element 100. Only verts may be passed to Free.
        target->normals = target->verts + geometry->numVertices;
    }
    return true;
}

void FreeArrays(RpGeometry* geometry)
{
    // numMorphTargets stays 0 until the target array exists, so the loop does not touch a missing
    // array when creation fails early.
    for (RwInt32 i = 0; i < geometry->numMorphTargets; ++i)
    {
        if (geometry->morphTarget[i].verts)
        {
            kitobj::Free(geometry->morphTarget[i].verts);
        }
    }
    if (geometry->morphTarget)
    {
        kitobj::Free(geometry->morphTarget);
    }
    for (RwTexCoords* set : geometry->texCoords)
    {
        if (set)
        {
            kitobj::Free(set);
        }
    }
    if (geometry->preLitLum)
    {
        kitobj::Free(geometry->preLitLum);
    }
    if (geometry->triangles)
    {
        kitobj::Free(geometry->triangles);
    }
    _rpNativeDataDestroy(geometry->nativeData);
    _rpMeshHeaderDestroy(geometry->mesh);
    _rpMaterialListDeinitialize(&geometry->matList);
}

} // namespace

RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format)
{
    // The vertex limit is exclusive: rpGEOMETRYMAXVERTICES itself is refused.
    if (numVerts < 0 || numVerts >= rpGEOMETRYMAXVERTICES || numTriangles < 0)
    {
        rt::PlatformLog("RpGeometryCreate: %d vertices, %d triangles out of range\n", numVerts, numTriangles);
        return nullptr;
    }
    RwInt32 sets = TexCoordSetsOf(format);
    if (sets > rwMAXTEXTURECOORDS)
    {
        rt::PlatformLog("RpGeometryCreate: %d texture coordinate sets\n", sets);
        return nullptr;
    }
    auto* geometry = static_cast<RpGeometry*>(kitobj::AllocObject(kitobj::ObjectClass::Geometry));
    if (!geometry)
    {
        return nullptr;
    }
    // Format bits not listed are dropped, including the set count and both texture flags. The
    // flags are then set again from the resolved count, so exactly one of them is present when
    // there are texture coordinates. Three sets, for example, give rpGEOMETRYTEXTURED2.
    geometry->flags =
        format & (rpGEOMETRYTRISTRIP | rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYNORMALS |
                  rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR | 0x0F000000u);
    if (sets == 1)
    {
        geometry->flags |= rpGEOMETRYTEXTURED;
    }
    else if (sets >= 2)
    {
        geometry->flags |= rpGEOMETRYTEXTURED2;
    }
    geometry->refCount = 1;
    geometry->numVertices = numVerts;
    geometry->numTriangles = numTriangles;
    geometry->numTexCoordSets = sets;
    geometry->surfaceProps = RwSurfaceProperties{1.0f, 1.0f, 1.0f};
    // Starts fully locked, so the caller can fill the arrays at once and the first
    // RpGeometryUnlock marks everything as changed.
    geometry->locked = rpGEOMETRYLOCKALL;
    geometry->lockedSinceLastInst = rpGEOMETRYLOCKALL;
    _rpMaterialListInitialize(&geometry->matList);

    bool ok = true;
    const bool native = (geometry->flags & rpGEOMETRYNATIVE) != 0;
    const size_t nv = static_cast<size_t>(numVerts);
    // Native or vertexless geometry gets no vertex arrays, but it still receives its one morph
    // target entry below, which holds the bounding sphere.
    if (!native && numVerts > 0)
    {
        if (geometry->flags & rpGEOMETRYPRELIT)
        {
            geometry->preLitLum = static_cast<RwRGBA*>(kitobj::Alloc(sizeof(RwRGBA) * nv));
            ok = ok && geometry->preLitLum;
        }
        for (RwInt32 s = 0; s < sets && ok; ++s)
        {
            geometry->texCoords[s] = static_cast<RwTexCoords*>(kitobj::Alloc(sizeof(RwTexCoords) * nv));
            ok = geometry->texCoords[s] != nullptr;
        }
    }
    if (!native && numTriangles > 0 && ok)
    {
        geometry->triangles =
            static_cast<RpTriangle*>(kitobj::Alloc(sizeof(RpTriangle) * static_cast<size_t>(numTriangles)));
        ok = geometry->triangles != nullptr;
    }
    if (ok)
    {
        geometry->morphTarget = static_cast<RpMorphTarget*>(kitobj::Alloc(sizeof(RpMorphTarget)));
        ok = geometry->morphTarget != nullptr;
        if (ok)
        {
            // Set before the vertex block is requested, so that FreeArrays covers target 0 if a
            // later step fails.
            geometry->numMorphTargets = 1;
            ok = AllocMorphArrays(geometry, &geometry->morphTarget[0]);
        }
    }
    // Plug-in data is set up last, when all arrays are in place. Any failure up to here releases
    // what was allocated and returns null.
    if (!ok || !kitobj::InitPluginData(kitobj::ObjectClass::Geometry, geometry))
    {
        FreeArrays(geometry);
        kitobj::Free(geometry);
        return nullptr;
    }
    return geometry;
}

RwBool RpGeometryDestroy(RpGeometry* geometry)
{
    assert(geometry && geometry->refCount > 0);
    // Only the last reference frees anything; dropping an earlier one also returns true.
    if (--geometry->refCount > 0)
    {
        return true;
    }
    // Plug-in data is torn down while the arrays still exist, in the reverse of the order used at
    // creation.
    kitobj::DeinitPluginData(kitobj::ObjectClass::Geometry, geometry);
    kitobj::ReleaseGeometryInstance(geometry);
    FreeArrays(geometry);
    kitobj::Free(geometry);
    return true;
}

RpGeometry* RpGeometryAddRef(RpGeometry* geometry)
{
    ++geometry->refCount;
    return geometry;
}

void _rpGeometryAddRef(RpGeometry* geometry)
{
    ++geometry->refCount;
}

RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode)
{
    // Lock bits add up over several calls and are not counted, so a single unlock ends them all.
    geometry->locked |= static_cast<RwInt32>(lockMode);
    return geometry;
}

RpGeometry* RpGeometryUnlock(RpGeometry* geometry)
{
    const bool native = (geometry->flags & rpGEOMETRYNATIVE) != 0;
    // Meshes depend on the triangles and their materials, so a change to vertices alone keeps the
    // existing ones. A geometry that has no mesh yet gets one whatever the lock bits say.
    if (!native && (geometry->mesh == nullptr || (geometry->locked & rpGEOMETRYLOCKPOLYGONS)))
    {
        RpMeshHeader* mesh =
            _rpMeshHeaderBuild(geometry->triangles, geometry->triangles ? geometry->numTriangles : 0,
                               &geometry->matList, 0, (geometry->flags & rpGEOMETRYTRISTRIP) ? 1 : 0);
        if (!mesh)
        {
            // The old mesh and the lock bits are still untouched here, so the geometry stays
            // usable and the unlock can be tried again.
            return nullptr;
        }
        _rpMeshHeaderDestroy(geometry->mesh);
        geometry->mesh = mesh;
        // Recorded explicitly because the mesh may have been built only for being missing, without
        // the polygon bit in locked.
        geometry->lockedSinceLastInst |= rpGEOMETRYLOCKPOLYGONS;
    }
    // Added to the earlier bits instead of replacing them, so changes from several lock cycles are
    // not lost.
    geometry->lockedSinceLastInst |= static_cast<RwUInt32>(geometry->locked);
    geometry->locked = 0;
    return geometry;
}

RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry)
{
    return geometry->flags;
}

RpGeometry* RpGeometrySetFlags(RpGeometry* geometry, RwUInt32 flags)
{
    // Replaces the flag word only. No array is allocated or released to match, so the caller must
    // keep the flags in line with the data the geometry has.
    geometry->flags = flags;
    return geometry;
}

RwInt32 RpGeometryAddMorphTargets(RpGeometry* geometry, RwInt32 count)
{
    // The total may not exceed 0x7FFF. A refused or failed call returns -1 and leaves the geometry
    // unchanged.
    if (count < 1 || geometry->numMorphTargets + count > 0x7FFF)
    {
        return -1;
    }
    // Returned as the index of the first new target: adding 2 to a geometry with 1 makes 3 and
    // returns 1.
    const RwInt32 first = geometry->numMorphTargets;
    const RwInt32 total = first + count;
    auto* targets =
        static_cast<RpMorphTarget*>(kitobj::Alloc(sizeof(RpMorphTarget) * static_cast<size_t>(total)));
    if (!targets)
    {
        return -1;
    }
    // Existing targets move over with their vertex pointers, so only the old array is freed later,
    // not the blocks it refers to. Pointers from RpGeometryGetMorphTarget become invalid after
    // success.
    std::memcpy(targets, geometry->morphTarget, sizeof(RpMorphTarget) * static_cast<size_t>(first));
    for (RwInt32 i = first; i < total; ++i)
    {
        if (!AllocMorphArrays(geometry, &targets[i]))
        {
            // Undoes only the blocks made in this call. Targets before first still belong to the
            // geometry.
            for (RwInt32 j = first; j < i; ++j)
            {
                kitobj::Free(targets[j].verts);
            }
            kitobj::Free(targets);
            return -1;
        }
        // New targets begin as copies of target 0, with the same bounding sphere and vertex data.
        targets[i].boundingSphere = targets[0].boundingSphere;
        if (targets[i].verts && targets[0].verts)
        {
            size_t count3 = static_cast<size_t>(geometry->numVertices) * ((targets[0].normals) ? 2 : 1);
            std::memcpy(targets[i].verts, targets[0].verts, sizeof(RwV3d) * count3);
        }
    }
    kitobj::Free(geometry->morphTarget);
    geometry->morphTarget = targets;
    geometry->numMorphTargets = total;
    // Vertex data changed without a lock call, so the change is recorded here directly.
    geometry->lockedSinceLastInst |= rpGEOMETRYLOCKVERTICES | rpGEOMETRYLOCKNORMALS;
    return first;
}

RwInt32 RpGeometryAddMorphTarget(RpGeometry* geometry)
{
    return RpGeometryAddMorphTargets(geometry, 1);
}

RpMorphTarget* RpGeometryGetMorphTarget(const RpGeometry* geometry, RwInt32 index)
{
    if (index < 0 || index >= geometry->numMorphTargets)
    {
        return nullptr;
    }
    return &geometry->morphTarget[index];
}

RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry)
{
    return geometry->numMorphTargets;
}
RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry)
{
    return geometry->numVertices;
}
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry)
{
    return geometry->numTriangles;
}
RwInt32 RpGeometryGetNumTexCoordSets(const RpGeometry* geometry)
{
    return geometry->numTexCoordSets;
}
RpTriangle* RpGeometryGetTriangles(const RpGeometry* geometry)
{
    // Null if the geometry was created native or with no triangles. Edits made through this
    // pointer reach an existing mesh only after an unlock with rpGEOMETRYLOCKPOLYGONS set.
    return geometry->triangles;
}
RwRGBA* RpGeometryGetPreLightColors(const RpGeometry* geometry)
{
    return geometry->preLitLum;
}

RwTexCoords* RpGeometryGetVertexTexCoords(const RpGeometry* geometry, RwInt32 index)
{
    // Sets are numbered from 1: index 1 returns texCoords[0], and index 0 gives null.
    if (index < 1 || index > geometry->numTexCoordSets)
    {
        return nullptr;
    }
    return geometry->texCoords[index - 1];
}

RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry)
{
    return geometry->matList.numMaterials;
}

RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index)
{
    return _rpMaterialListGetMaterial(&geometry->matList, index);
}

const RwSurfaceProperties* RpGeometryGetSurfaceProperties(const RpGeometry* geometry)
{
    return &geometry->surfaceProps;
}

RpGeometry* RpGeometrySetSurfaceProperties(RpGeometry* geometry, const RwSurfaceProperties* properties)
{
    geometry->surfaceProps = *properties;
    return geometry;
}

RpMeshHeader* RpGeometryGetMesh(const RpGeometry* geometry)
{
    return geometry->mesh;
}

RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack callBack, void* data)
{
    // The count and array are read afresh on each turn, so a material appended by the callback is
    // visited too. A null return stops the loop.
    for (RwInt32 i = 0; i < geometry->matList.numMaterials; ++i)
    {
        if (!callBack(geometry->matList.materials[i], data))
        {
            break;
        }
    }
    return geometry;
}

RpGeometry* RpGeometryForAllMeshes(RpGeometry* geometry, RpMeshCallBack callBack, void* data)
{
    // There is no mesh before the first successful unlock, so the callback does not run at all
    // then.
    if (!geometry->mesh)
    {
        return geometry;
    }
    // Taken once before the loop, so the callback must not cause a mesh rebuild.
    RpMesh* mesh = RpMeshHeaderGetMeshes(geometry->mesh);
    for (RwUInt32 i = 0; i < geometry->mesh->numMeshes; ++i)
    {
        if (!callBack(&mesh[i], geometry->mesh, data))
        {
            break;
        }
    }
    return geometry;
}

const RpGeometry* RpGeometryIsCorrectlySorted(const RpGeometry* geometry, RwBool* result)
{
    *result = true;
    // Checks that no two materials use overlapping vertex index ranges. A geometry without
    // triangles passes.
    if (!geometry->triangles || geometry->numTriangles == 0)
    {
        return geometry;
    }
    RwInt32 numSlots = 0;
    for (RwInt32 t = 0; t < geometry->numTriangles; ++t)
    {
        // Slots run up to the highest material index in use, not to the length of the material
        // list.
        numSlots = std::max<RwInt32>(numSlots, geometry->triangles[t].matIndex + 1);
    }
    auto* range = static_cast<RwInt32*>(kitobj::Alloc(sizeof(RwInt32) * 2 * static_cast<size_t>(numSlots)));
    if (!range)
    {
        // The result is still true at this point, so a caller has to check the return value before
        // relying on it.
        return nullptr;
    }
    for (RwInt32 s = 0; s < numSlots; ++s)
    {
        range[2 * s] = 0x7FFFFFFF; // lowest
        range[2 * s + 1] = -1;     // highest
    }
    for (RwInt32 t = 0; t < geometry->numTriangles; ++t)
    {
        const RpTriangle& tri = geometry->triangles[t];
        for (RwUInt16 v : tri.vertIndex)
        {
            range[2 * tri.matIndex] = std::min<RwInt32>(range[2 * tri.matIndex], v);
            range[2 * tri.matIndex + 1] = std::max<RwInt32>(range[2 * tri.matIndex + 1], v);
        }
    }
    for (RwInt32 a = 0; a < numSlots && *result; ++a)
    {
        // No triangle uses this material; its highest index is still the initial -1.
        if (range[2 * a + 1] < 0)
        {
            continue;
        }
        for (RwInt32 b = a + 1; b < numSlots; ++b)
        {
            if (range[2 * b + 1] < 0)
            {
                continue;
            }
            // Closed ranges overlap when each starts no later than the other ends. Material 0 on
            // vertices 0 to 9 and material 1 on 10 to 19 pass; with 5 to 14 instead, 0 <= 14 and 5
            // <= 9 hold and the result is false. One shared vertex is enough.
            if (range[2 * a] <= range[2 * b + 1] && range[2 * b] <= range[2 * a + 1])
            {
                *result = false;
                break;
            }
        }
    }
    kitobj::Free(range);
    return geometry;
}

const RpGeometry* RpGeometryTriangleSetMaterial(RpGeometry* geometry, RpTriangle* triangle,
                                                RpMaterial* material)
{
    // A material already in the list keeps its slot, so repeated calls do not add duplicates. The
    // meshes are not touched; lock the polygons and unlock to have them regrouped.
    RwInt32 slot = _rpMaterialListFindMaterialIndex(&geometry->matList, material);
    if (slot < 0)
    {
        slot = _rpMaterialListAppendMaterial(&geometry->matList, material);
        // matIndex holds 16 bits, so a slot above 0xFFFF cannot be stored and the triangle keeps
        // its old material.
        if (slot < 0 || slot > 0xFFFF)
        {
            return nullptr;
        }
    }
    triangle->matIndex = static_cast<RwUInt16>(slot);
    return geometry;
}

RpMaterial* RpGeometryTriangleGetMaterial(const RpGeometry* geometry, const RpTriangle* triangle)
{
    return _rpMaterialListGetMaterial(&geometry->matList, triangle->matIndex);
}

void RpGeometryTriangleSetVertexIndices(const RpGeometry*, RpTriangle* triangle, RwUInt16 v1, RwUInt16 v2,
                                        RwUInt16 v3)
{
    triangle->vertIndex[0] = v1;
    triangle->vertIndex[1] = v2;
    triangle->vertIndex[2] = v3;
}

RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* morphTarget, const RwSphere* sphere)
{
    morphTarget->boundingSphere = *sphere;
    return morphTarget;
}

const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget)
{
    return &morphTarget->boundingSphere;
}

const RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* morphTarget, RwSphere* sphere)
{
    const RpGeometry* geometry = morphTarget->parentGeom;
    if (!morphTarget->verts || geometry->numVertices == 0)
    {
        // The sphere is left unwritten when there are no vertices to measure.
        return nullptr;
    }
    RwV3d lo = morphTarget->verts[0];
    RwV3d hi = lo;
    for (RwInt32 i = 1; i < geometry->numVertices; ++i)
    {
        const RwV3d& v = morphTarget->verts[i];
        lo = RwV3d{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = RwV3d{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // The centre is the middle of the bounding box, and the radius reaches the farthest vertex, so
    // the sphere encloses all vertices but need not be the smallest. For (0,0,0), (4,0,0) and
    // (0,2,0) the centre is (2,1,0) and the radius is the square root of 5.
    RwV3d centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    RwReal radius2 = 0.0f;
    for (RwInt32 i = 0; i < geometry->numVertices; ++i)
    {
        const RwV3d& v = morphTarget->verts[i];
        RwReal dx = v.x - centre.x, dy = v.y - centre.y, dz = v.z - centre.z;
        radius2 = std::max(radius2, dx * dx + dy * dy + dz * dz);
    }
    // Goes to the caller's sphere only; RpMorphTargetSetBoundingSphere is needed to store it in
    // the target.
    sphere->center = centre;
    sphere->radius = std::sqrt(radius2);
    return morphTarget;
}

RwV3d* RpMorphTargetGetVertices(const RpMorphTarget* morphTarget)
{
    return morphTarget->verts;
}
RwV3d* RpMorphTargetGetVertexNormals(const RpMorphTarget* morphTarget)
{
    // Points into the block that starts at verts, so it must not be freed on its own.
    return morphTarget->normals;
}

RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                 RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    // Uses the same object class that RpGeometryCreate and RpGeometryDestroy pass when they set up
    // and tear down plug-in data.
    return kitobj::RegisterPlugin(kitobj::ObjectClass::Geometry, size, pluginID, constructor, destructor,
                                  copy);
}

RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::Geometry, pluginID);
}
