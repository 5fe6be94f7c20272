/*
 * Keeps static worlds: a tree of plane sectors over leaf world sectors, plus lists of the lights,
 * clumps, atomics and cameras joined to each world. One block holds the world and its sectors;
 * pieces are taken from it in order, and each world sector taken also goes on a chain that
 * unlocking, box finding and destruction walk, while rendering and sector visits walk the tree. A
 * built world needs its own box before the sector boxes can be cut from it, and an unlock before
 * its sectors have meshes. Cameras are tied to a world by separately allocated links, and a
 * camera's world is found by searching the registered worlds.
 */
#include "platform/kit/world.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "platform/kit/anim_internal.h"
#include "platform/kit/objects_internal.h"
#include "platform/rt/rt.h"

namespace
{

// Byte offsets of the link inside each object. The lists hold bare links, so every list walk below
// passes the offset that matches its object type; a wrong one would yield a pointer to the wrong
// place.
constexpr size_t kLightLink = offsetof(RpLight, inWorldLink);
constexpr size_t kClumpLink = offsetof(RpClump, inWorldLink);
constexpr size_t kAtomicLink = offsetof(RpAtomic, inWorldLink);
constexpr size_t kCameraLink = offsetof(kitobj::CameraLink, link);
constexpr size_t kRegistryLink = offsetof(RpWorld, inRegistryLink);

// The registered worlds, for finding a camera's world.
RwLinkList g_Worlds = {{&g_Worlds.link, &g_Worlds.link}};

// The world keeps link records rather than cameras on its list, so membership is tested by
// comparing the camera pointer in each record. Null means the camera is not in this world.
kitobj::CameraLink* FindCamera(const RpWorld* world, const RwCamera* camera)
{
    kitobj::CameraLink* found = nullptr;
    // The const_cast only satisfies the walker's parameter type; the lambda changes nothing on the
    // list.
    kitobj::ListForEach<kitobj::CameraLink>(const_cast<RwLinkList*>(&world->cameraList), kCameraLink,
                                            [&](kitobj::CameraLink* link)
                                            {
                                                if (link->camera == camera)
                                                {
                                                    found = link;
                                                    // Returning false ends the walk at the first match.
                                                    return false;
                                                }
                                                return true;
                                            });
    return found;
}

// Reads the component a plane splits on: type 0 gives x, 4 gives y, and anything else gives z.
// Callers pass only plane sector types, since negative types are handled as leaves beforehand.
RwReal Axis(const RwV3d& v, RwInt32 type)
{
    switch (type)
    {
    case rpSECTORSPLITX:
        return v.x;
    case rpSECTORSPLITY:
        return v.y;
    default:
        return v.z;
    }
}

// The writable twin, used by SetupBoxes to move one face of a box.
RwReal& Axis(RwV3d& v, RwInt32 type)
{
    switch (type)
    {
    case rpSECTORSPLITX:
        return v.x;
    case rpSECTORSPLITY:
        return v.y;
    default:
        return v.z;
    }
}

// Depth first, left before right; false when the callback stopped.
bool ForAllSectors(RpSector* sector, RpWorldSectorCallBack callBack, void* data)
{
    // An empty subtree counts as finished, not as stopped, so the walk goes on with its sibling.
    if (!sector)
    {
        return true;
    }
    // A negative type marks a leaf. Both sector structs begin with the type field, which is why it
    // can be read through RpSector before choosing the cast.
    if (sector->type < 0)
    {
        return callBack(reinterpret_cast<RpWorldSector*>(sector), data) != nullptr;
    }
    auto* plane = reinterpret_cast<RpPlaneSector*>(sector);
    // The && skips the right subtree once the left one reports a stop, and the false passes up
    // through all callers.
    return ForAllSectors(plane->leftSubTree, callBack, data) &&
           ForAllSectors(plane->rightSubTree, callBack, data);
}

// Hands each subtree its parent's box with one face moved to the split. With x from 0 to 100,
// leftValue 60 and rightValue 40, the left box gets x 0 to 60 and the right 40 to 100, so they
// overlap; equal values make them meet exactly. Leaves store the box that reaches them.
void SetupBoxes(RpSector* sector, const RwBBox& box)
{
    if (!sector)
    {
        return;
    }
    if (sector->type < 0)
    {
        reinterpret_cast<RpWorldSector*>(sector)->boundingBox = box;
        return;
    }
    auto* plane = reinterpret_cast<RpPlaneSector*>(sector);
    RwBBox left = box;
    Axis(left.sup, plane->type) = plane->leftValue;
    RwBBox right = box;
    Axis(right.inf, plane->type) = plane->rightValue;
    SetupBoxes(plane->leftSubTree, left);
    SetupBoxes(plane->rightSubTree, right);
}

// Visits the leaves in the world's render order and gives those the camera sees to the sector
// callback. The callback's result is ignored, so a null does not stop drawing. Planes are not
// culled; the box test happens only at leaves.
void RenderSectors(RpWorld* world, RpSector* sector, const RwV3d* eye)
{
    if (!sector)
    {
        return;
    }
    if (sector->type < 0)
    {
        auto* worldSector = reinterpret_cast<RpWorldSector*>(sector);
        if (kitobj::CameraSeesBox(&worldSector->boundingBox))
        {
            world->renderCallBack(worldSector);
        }
        return;
    }
    auto* plane = reinterpret_cast<RpPlaneSector*>(sector);
    RpSector* first = plane->leftSubTree;
    RpSector* second = plane->rightSubTree;
    // Without an eye position or a wanted order, the children stay in tree order, left then right.
    if (eye && world->renderOrder != rpWORLDRENDERNARENDERORDER)
    {
        // The side holding the eye is the nearer one. With the plane at x = 10 and the eye at x =
        // 4, eyeLow is true: front to back visits left first, back to front swaps so that right
        // comes first. An eye exactly on the plane counts as the high side. Any order value other
        // than the two named ones behaves as back to front.
        bool eyeLow = Axis(*eye, plane->type) < plane->value;
        bool lowFirst = (world->renderOrder == rpWORLDRENDERFRONT2BACK) ? eyeLow : !eyeLow;
        if (!lowFirst)
        {
            std::swap(first, second);
        }
    }
    RenderSectors(world, first, eye);
    RenderSectors(world, second, eye);
}

// Marks one sector for re-upload and gives it a mesh if it lacks one. Failure is reported through
// the bool behind data as well as by the null result; RpWorldUnlock reads the bool.
RpWorldSector* UnlockSector(RpWorldSector* sector, void* data)
{
    auto* failed = static_cast<bool*>(data);
    RpWorld* world = sector->world;
    // Set before the early return below, so sectors that keep their mesh are marked too.
    sector->lockedSinceLastInst = 1;
    // An existing mesh is kept even if the polygons have changed since it was built. Native worlds
    // get no mesh built from polygons.
    if (sector->mesh || (world->flags & rpWORLDNATIVE))
    {
        return sector;
    }
    RpTriangle* triangles = nullptr;
    if (sector->numPolygons > 0 && sector->polygons)
    {
        // A temporary copy, because the mesh builder takes triangles with the vertex indices first
        // while RpPolygon stores the material index first. It is freed below whether or not the
        // build succeeds.
        triangles = static_cast<RpTriangle*>(kitobj::Alloc(sizeof(RpTriangle) * sector->numPolygons));
        if (!triangles)
        {
            *failed = true;
            return nullptr;
        }
        for (RwInt32 i = 0; i < sector->numPolygons; ++i)
        {
            const RpPolygon& polygon = sector->polygons[i];
            triangles[i] = RpTriangle{{polygon.vertIndex[0], polygon.vertIndex[1], polygon.vertIndex[2]},
                                      polygon.matIndex};
        }
    }
    // A sector without polygons still goes through the builder, with a null array and a count of
    // 0, so it too ends up with a mesh header. Material indices stay relative to the sector; the
    // window base is passed beside them, so base 5 and index 2 mean world material 7.
    sector->mesh = _rpMeshHeaderBuild(triangles, triangles ? sector->numPolygons : 0, &world->matList,
                                      sector->matListWindowBase, (world->flags & rpWORLDTRISTRIP) ? 1 : 0);
    if (triangles)
    {
        kitobj::Free(triangles);
    }
    if (!sector->mesh)
    {
        *failed = true;
        return nullptr;
    }
    return sector;
}

RwUInt32 WorldPiece()
{
    return _rpWorldBlockPieceSize(static_cast<RwUInt32>(kitobj::ObjectSize(kitobj::ObjectClass::World)));
}

} // namespace

namespace kitobj
{

// An atomic can have a clump and a world of its own at once, so both ties are tested and cut
// separately.
void AtomicUnlinkAll(RpAtomic* atomic)
{
    if (atomic->clump)
    {
        RpClumpRemoveAtomic(atomic->clump, atomic);
    }
    if (atomic->world)
    {
        RpWorldRemoveAtomic(atomic->world, atomic);
    }
}

void LightUnlinkAll(RpLight* light)
{
    if (light->clump)
    {
        RpClumpRemoveLight(light->clump, light);
    }
    if (light->world)
    {
        RpWorldRemoveLight(light->world, light);
    }
}

// Goes through the public removal call so that the clump's world pointer and the list link are
// handled together.
void WorldDetachClump(RpClump* clump)
{
    if (clump->world)
    {
        RpWorldRemoveClump(clump->world, clump);
    }
}

} // namespace kitobj

// Rounds up to the next multiple of 16: 20 becomes 35 and then 32 once the low bits are cleared,
// 32 stays 32, and 0 stays 0. Sizes within 15 of the 32-bit maximum wrap to 0, which
// _rpWorldBlockTake detects.
RwUInt32 _rpWorldBlockPieceSize(RwUInt32 bytes)
{
    return (bytes + rpWORLDBLOCKALIGN - 1) & ~(rpWORLDBLOCKALIGN - 1);
}

RwUInt32 _rpWorldBlockWorldSize()
{
    return WorldPiece();
}

RwUInt32 _rpWorldBlockSectorSize()
{
    return _rpWorldBlockPieceSize(
        static_cast<RwUInt32>(kitobj::ObjectSize(kitobj::ObjectClass::WorldSector)));
}

// Uses the plain struct size, as plane sectors carry no plug-in data.
RwUInt32 _rpWorldBlockPlaneSize()
{
    return _rpWorldBlockPieceSize(sizeof(RpPlaneSector));
}

// Relies on the block arriving zeroed for each field not set here, such as flags, rootSector,
// firstInBlock and registered.
RpWorld* _rpWorldCreateBlock(RwUInt32 size)
{
    const RwUInt32 piece = WorldPiece();
    // A size too small for the world itself is raised, so that the world and its plug-in data
    // always fit and blockUsed starts no higher than blockSize.
    size = std::max(size, piece);
    auto* world = static_cast<RpWorld*>(kitobj::Alloc(size));
    if (!world)
    {
        return nullptr;
    }
    world->object.type = rpWORLD;
    world->blockSize = size;
    // The world's own piece counts as used, so the first piece taken starts right behind it.
    world->blockUsed = piece;
    world->renderOrder = rpWORLDRENDERBACK2FRONT;
    world->surfaceProps = RwSurfaceProperties{1.0f, 1.0f, 1.0f};
    world->renderCallBack = _rpWorldSectorDefaultRenderCallBack;
    _rpMaterialListInitialize(&world->matList);
    rwLinkListInitialize(&world->lightList);
    rwLinkListInitialize(&world->clumpList);
    rwLinkListInitialize(&world->atomicList);
    rwLinkListInitialize(&world->cameraList);
    rwLLLinkInitialize(&world->inRegistryLink);
    if (!kitobj::InitPluginData(kitobj::ObjectClass::World, world))
    {
        // The world is not registered and has no sectors yet, so freeing the block is enough;
        // RpWorldDestroy is not used here.
        kitobj::Free(world);
        return nullptr;
    }
    return world;
}

// Advances blockUsed through the block. Pieces cannot be given back one at a time; they go when
// the block is freed.
void* _rpWorldBlockTake(RpWorld* world, RwUInt32 bytes)
{
    const RwUInt32 piece = _rpWorldBlockPieceSize(bytes);
    // The first test catches a size that wrapped while being rounded. The second subtracts instead
    // of adding to blockUsed, so it cannot overflow. With 64 bytes and 48 used, a request for 10
    // rounds to 16 and fits exactly, while 17 rounds to 32 and is refused.
    if (piece < bytes || piece > world->blockSize - world->blockUsed)
    {
        rt::PlatformLog("World block of %u bytes has no room for %u more\n", world->blockSize, bytes);
        return nullptr;
    }
    void* memory = reinterpret_cast<char*>(world) + world->blockUsed;
    world->blockUsed += piece;
    return memory;
}

RpWorldSector* _rpWorldTakeWorldSector(RpWorld* world)
{
    void* memory =
        _rpWorldBlockTake(world, static_cast<RwUInt32>(kitobj::ObjectSize(kitobj::ObjectClass::WorldSector)));
    if (!memory)
    {
        return nullptr;
    }
    auto* sector = static_cast<RpWorldSector*>(memory);
    sector->type = rpSECTORATOMIC;
    sector->world = world;
    // The sector joins the chain only after its plug-in data is made, because RpWorldDestroy tears
    // down plug-in data for every chained sector. If this fails, the bytes stay used but no
    // teardown will touch them.
    if (!kitobj::InitPluginData(kitobj::ObjectClass::WorldSector, sector))
    {
        return nullptr;
    }
    // Pushed at the front, so the chain runs from the newest sector to the oldest.
    sector->nextInBlock = world->firstInBlock;
    world->firstInBlock = sector;
    ++world->numSectorsInBlock;
    return sector;
}

// Plane sectors are not chained, since they own nothing to release. The type, values and subtrees
// are left for the caller to fill.
RpPlaneSector* _rpWorldTakePlaneSector(RpWorld* world)
{
    return static_cast<RpPlaneSector*>(_rpWorldBlockTake(world, sizeof(RpPlaneSector)));
}

RpWorld* _rpWorldRegisterWorld(RpWorld* world)
{
    // The flag keeps a second call from linking the same node twice, which would corrupt the list.
    if (!world->registered)
    {
        kitobj::ListAddTail(&g_Worlds, &world->inRegistryLink);
        world->registered = true;
    }
    return world;
}

RpWorld* _rpWorldUnregisterWorld(RpWorld* world)
{
    // Lets RpWorldDestroy call this for a world that failed while being built and was never
    // registered.
    if (world->registered)
    {
        kitobj::LinkRemove(&world->inRegistryLink);
        world->registered = false;
    }
    return world;
}

RpWorld* _rpWorldFindBBox(RpWorld* world)
{
    bool any = false;
    RwBBox box{};
    for (RpWorldSector* s = world->firstInBlock; s; s = s->nextInBlock)
    {
        // A sector without vertices has no meaningful tight box; including a zeroed one would
        // stretch the union to the origin.
        if (s->numVertices == 0)
        {
            continue;
        }
        // The first usable box seeds the union instead of a zero box. Sectors spanning x 5 to 8
        // and 10 to 20 give 5 to 20, where a zero seed would give 0 to 20.
        if (!any)
        {
            box = s->tightBoundingBox;
            any = true;
            continue;
        }
        box.inf.x = std::min(box.inf.x, s->tightBoundingBox.inf.x);
        box.inf.y = std::min(box.inf.y, s->tightBoundingBox.inf.y);
        box.inf.z = std::min(box.inf.z, s->tightBoundingBox.inf.z);
        box.sup.x = std::max(box.sup.x, s->tightBoundingBox.sup.x);
        box.sup.y = std::max(box.sup.y, s->tightBoundingBox.sup.y);
        box.sup.z = std::max(box.sup.z, s->tightBoundingBox.sup.z);
    }
    if (any)
    {
        world->boundingBox = box;
    }
    return world;
}

// Starts from the world's box, so that box must be final before this call; changing it later
// leaves the sector boxes stale until this runs again.
RpWorld* _rpWorldSetupSectorBoundingBoxes(RpWorld* world)
{
    SetupBoxes(world->rootSector, world->boundingBox);
    return world;
}

RpWorld* RpWorldCreate(RwBBox* boundingBox)
{
    if (!boundingBox)
    {
        return nullptr;
    }
    // Exactly one world piece and one sector piece, so the block is full once the sector is taken.
    RpWorld* world = _rpWorldCreateBlock(WorldPiece() + _rpWorldBlockSectorSize());
    if (!world)
    {
        return nullptr;
    }
    RpWorldSector* sector = _rpWorldTakeWorldSector(world);
    if (!sector)
    {
        RpWorldDestroy(world);
        return nullptr;
    }
    RwBBox box;
    // Orders the corners axis by axis, so the caller may pass them swapped: inf.x = 10 and sup.x =
    // -10 become -10 and 10.
    box.inf = RwV3d{std::min(boundingBox->inf.x, boundingBox->sup.x),
                    std::min(boundingBox->inf.y, boundingBox->sup.y),
                    std::min(boundingBox->inf.z, boundingBox->sup.z)};
    box.sup = RwV3d{std::max(boundingBox->inf.x, boundingBox->sup.x),
                    std::max(boundingBox->inf.y, boundingBox->sup.y),
                    std::max(boundingBox->inf.z, boundingBox->sup.z)};
    world->rootSector = reinterpret_cast<RpSector*>(sector);
    world->boundingBox = box;
    // Set by hand because the sector has no vertices from which a tight box could be worked out.
    sector->tightBoundingBox = box;
    _rpWorldSetupSectorBoundingBoxes(world);
    _rpWorldRegisterWorld(world);
    // Gives the empty sector its mesh header. RpWorldDestroy takes the world out of the registry
    // again if this fails.
    if (!RpWorldUnlock(world))
    {
        RpWorldDestroy(world);
        return nullptr;
    }
    return world;
}

RwBool RpWorldDestroy(RpWorld* world)
{
    assert(world);
    // Members are taken out through the usual removal calls, so none keeps a pointer to the world
    // or a link into its lists after the block is freed.
    kitobj::ListForEach<RpLight>(&world->lightList, kLightLink,
                                 [&](RpLight* light)
                                 {
                                     RpWorldRemoveLight(world, light);
                                     return true;
                                 });
    kitobj::ListForEach<RpClump>(&world->clumpList, kClumpLink,
                                 [&](RpClump* clump)
                                 {
                                     RpWorldRemoveClump(world, clump);
                                     return true;
                                 });
    kitobj::ListForEach<RpAtomic>(&world->atomicList, kAtomicLink,
                                  [&](RpAtomic* atomic)
                                  {
                                      RpWorldRemoveAtomic(world, atomic);
                                      return true;
                                  });
    kitobj::ListForEach<kitobj::CameraLink>(&world->cameraList, kCameraLink,
                                            [](kitobj::CameraLink* link)
                                            {
                                                kitobj::LinkRemove(&link->link);
                                                // Only the link record belongs to the world; the
                                                // camera itself is left alone.
                                                kitobj::Free(link);
                                                return true;
                                            });
    // Must come before the block is freed, because the registry link lies inside it and camera
    // searches would otherwise walk into freed memory.
    _rpWorldUnregisterWorld(world);
    // Releases what sectors hold outside the block. The sector memory stays valid until the block
    // is freed, so nextInBlock can still be read after the teardown. Going by the chain also
    // reaches sectors that were never attached to the tree.
    for (RpWorldSector* s = world->firstInBlock; s; s = s->nextInBlock)
    {
        kitobj::DeinitPluginData(kitobj::ObjectClass::WorldSector, s);
        kitobj::ReleaseSectorInstance(s);
        _rpMeshHeaderDestroy(s->mesh);
        _rpNativeDataDestroy(s->nativeData);
    }
    kitobj::ReleaseWorldInstance(world);
    kitobj::DeinitPluginData(kitobj::ObjectClass::World, world);
    _rpMaterialListDeinitialize(&world->matList);
    kitobj::Free(world);
    return true;
}

// Does nothing to the world; all the work of an edit is done by RpWorldUnlock.
RpWorld* RpWorldLock(RpWorld* world)
{
    return world;
}

// Walks the block chain, so sectors need not be in the tree yet. It stops at the first failure,
// leaving later sectors as they were, while meshes already built remain and are released by
// RpWorldDestroy.
RpWorld* RpWorldUnlock(RpWorld* world)
{
    kitobj::WorldChanged(world);
    bool failed = false;
    for (RpWorldSector* s = world->firstInBlock; s && !failed; s = s->nextInBlock)
    {
        UnlockSector(s, &failed);
    }
    return failed ? nullptr : world;
}

RpWorld* RpWorldRender(RpWorld* world)
{
    RwV3d eye;
    const bool haveEye = kitobj::CurrentCameraPosition(&eye);
    const bool batched = kitobj::BeginWorldBatch(world);
    // The eye is filled in only when a camera position was available, so a null pointer stands for
    // no position and the uninitialised value is not read.
    RenderSectors(world, world->rootSector, haveEye ? &eye : nullptr);
    // Ended before the clumps and atomics, and only if the batch was begun.
    if (batched)
    {
        kitobj::EndWorldBatch(world);
    }
    kitobj::ListForEach<RpClump>(&world->clumpList, kClumpLink,
                                 [](RpClump* clump)
                                 {
                                     RpClumpRender(clump);
                                     return true;
                                 });
    kitobj::ListForEach<RpAtomic>(&world->atomicList, kAtomicLink,
                                  [](RpAtomic* atomic)
                                  {
                                      // The flag is tested here for atomics placed directly in the
                                      // world; clumps are handed over whole to RpClumpRender.
                                      if (RpAtomicGetFlags(atomic) & rpATOMICRENDER)
                                      {
                                          RpAtomicRender(atomic);
                                      }
                                      return true;
                                  });
    return world;
}

RpWorld* RpWorldSetSectorRenderCallBack(RpWorld* world, RpWorldSectorCallBackRender callBack)
{
    // Replacing null with the default keeps the pointer callable, so RenderSectors can use it
    // without a check.
    world->renderCallBack = callBack ? callBack : _rpWorldSectorDefaultRenderCallBack;
    return world;
}

RpWorldSectorCallBackRender RpWorldGetSectorRenderCallBack(const RpWorld* world)
{
    return world->renderCallBack;
}

RpWorldSector* _rpWorldSectorDefaultRenderCallBack(RpWorldSector* sector)
{
    // A queued sector is finished as far as this callback goes: neither the direct draw nor the
    // effects call below runs for it.
    if (kitobj::QueueWorldSector(sector))
    {
        return sector;
    }
    RpWorldSector* drawn = kitobj::DrawWorldSector(sector);
    return drawn ? kit::anim::DrawSectorEffects(drawn) : nullptr;
}

RpWorld* RpWorldForAllWorldSectors(RpWorld* world, RpWorldSectorCallBack callBack, void* data)
{
    // The stop result is dropped, so the caller gets the world back whether or not the walk was
    // cut short.
    ForAllSectors(world->rootSector, callBack, data);
    return world;
}

RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world)
{
    // Counts sectors taken from the block, which can exceed the number a tree walk visits while
    // some are not attached.
    return world->numSectorsInBlock;
}
// The pointer leads into the world's block and is valid only until the world is destroyed; the
// same goes for the box and surface getters.
const RwV3d* RpWorldGetOrigin(const RpWorld* world)
{
    return &world->worldOrigin;
}
const RwBBox* RpWorldGetBBox(const RpWorld* world)
{
    return &world->boundingBox;
}
RwUInt32 RpWorldGetFlags(const RpWorld* world)
{
    return world->flags;
}

RpWorld* RpWorldSetFlags(RpWorld* world, RwUInt32 flags)
{
    // Replaces the whole set of flags, so read them first to change just one. Existing meshes are
    // not rebuilt: rpWORLDTRISTRIP affects only meshes built by a later unlock.
    world->flags = flags;
    return world;
}

RpWorld* RpWorldSetRenderOrder(RpWorld* world, RwInt32 renderOrder)
{
    world->renderOrder = renderOrder;
    return world;
}

RwInt32 RpWorldGetRenderOrder(const RpWorld* world)
{
    return world->renderOrder;
}
RwInt32 RpWorldGetNumMaterials(const RpWorld* world)
{
    return world->matList.numMaterials;
}

RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index)
{
    return _rpMaterialListGetMaterial(&world->matList, index);
}

RpWorld* _rpWorldSetSurfaceProperties(RpWorld* world, const RwSurfaceProperties* properties)
{
    world->surfaceProps = *properties;
    return world;
}

const RwSurfaceProperties* _rpWorldGetSurfaceProperties(const RpWorld* world)
{
    return &world->surfaceProps;
}

RpWorld* RpWorldSectorGetWorld(const RpWorldSector* sector)
{
    return sector->world;
}
const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector)
{
    return &sector->boundingBox;
}
const RwBBox* RpWorldSectorGetTightBBox(const RpWorldSector* sector)
{
    return &sector->tightBoundingBox;
}
RwInt32 RpWorldSectorGetNumVertices(const RpWorldSector* sector)
{
    return sector->numVertices;
}
RwInt32 RpWorldSectorGetNumPolygons(const RpWorldSector* sector)
{
    return sector->numPolygons;
}

RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light)
{
    kitobj::JoinOwner(world, &RpWorld::lightList, light, &RpLight::world, &RpLight::inWorldLink);
    return world;
}

// Gives null when the leave step reports that nothing was removed; clump and atomic removal follow
// the same pattern.
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light)
{
    return kitobj::LeaveOwner(world, light, &RpLight::world, &RpLight::inWorldLink) ? world : nullptr;
}

// Searches the camera list of each registered world in turn, so the cost grows with the number of
// worlds and cameras. A camera in an unregistered world is not found.
RpWorld* RwCameraGetWorld(const RwCamera* camera)
{
    RpWorld* found = nullptr;
    kitobj::ListForEach<RpWorld>(&g_Worlds, kRegistryLink,
                                 [&](RpWorld* world)
                                 {
                                     if (FindCamera(world, camera))
                                     {
                                         found = world;
                                         return false;
                                     }
                                     return true;
                                 });
    return found;
}

RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera)
{
    if (RpWorld* previous = RwCameraGetWorld(camera))
    {
        // Adding a camera again to its registered world succeeds without making a second link.
        if (previous == world)
        {
            return world;
        }
        // The old link goes before the new one is allocated, so if the allocation fails the camera
        // is left in no registered world.
        RpWorldRemoveCamera(previous, camera);
    }
    auto* link = static_cast<kitobj::CameraLink*>(kitobj::Alloc(sizeof(kitobj::CameraLink)));
    if (!link)
    {
        return nullptr;
    }
    link->camera = camera;
    kitobj::ListAddTail(&world->cameraList, &link->link);
    return world;
}

RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera)
{
    kitobj::CameraLink* link = FindCamera(world, camera);
    if (!link)
    {
        return nullptr;
    }
    // Unlinked before being freed, so that its neighbours no longer point at it.
    kitobj::LinkRemove(&link->link);
    kitobj::Free(link);
    return world;
}

RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump)
{
    kitobj::JoinOwner(world, &RpWorld::clumpList, clump, &RpClump::world, &RpClump::inWorldLink);
    return world;
}

RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump)
{
    return kitobj::LeaveOwner(world, clump, &RpClump::world, &RpClump::inWorldLink) ? world : nullptr;
}

RpWorld* RpWorldAddAtomic(RpWorld* world, RpAtomic* atomic)
{
    kitobj::JoinOwner(world, &RpWorld::atomicList, atomic, &RpAtomic::world, &RpAtomic::inWorldLink);
    return world;
}

RpWorld* RpWorldRemoveAtomic(RpWorld* world, RpAtomic* atomic)
{
    return kitobj::LeaveOwner(world, atomic, &RpAtomic::world, &RpAtomic::inWorldLink) ? world : nullptr;
}

RpWorld* RpWorldForAllLights(RpWorld* world, RpLightCallBack callBack, void* data)
{
    // Turns the callback's null into the false that ends the walk; the other iterators below do
    // the same.
    kitobj::ListForEach<RpLight>(&world->lightList, kLightLink,
                                 [&](RpLight* light) { return callBack(light, data) != nullptr; });
    return world;
}

RpWorld* RpWorldForAllClumps(RpWorld* world, RpClumpCallBack callBack, void* data)
{
    kitobj::ListForEach<RpClump>(&world->clumpList, kClumpLink,
                                 [&](RpClump* clump) { return callBack(clump, data) != nullptr; });
    return world;
}

RpWorld* RpWorldForAllAtomics(RpWorld* world, RpAtomicCallBack callBack, void* data)
{
    kitobj::ListForEach<RpAtomic>(&world->atomicList, kAtomicLink,
                                  [&](RpAtomic* atomic) { return callBack(atomic, data) != nullptr; });
    return world;
}

RpWorld* RpWorldForAllCameras(RpWorld* world, RwCameraCallBack callBack, void* data)
{
    // The callback receives the camera, not the link record that ties it to the world.
    kitobj::ListForEach<kitobj::CameraLink>(&world->cameraList, kCameraLink,
                                            [&](kitobj::CameraLink* link)
                                            { return callBack(link->camera, data) != nullptr; });
    return world;
}

// World blocks are sized from the registered object size, so plug-ins must be registered before
// any world is created or sized; the same holds for world sectors.
RwInt32 RpWorldRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::World, size, pluginID, constructor, destructor, copy);
}

RwInt32 RpWorldGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::World, pluginID);
}

RwInt32 RpWorldSectorRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                    RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::WorldSector, size, pluginID, constructor, destructor,
                                  copy);
}

RwInt32 RpWorldSectorGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::WorldSector, pluginID);
}

RwBool RpWorldPluginAttach()
{
    return true;
}
