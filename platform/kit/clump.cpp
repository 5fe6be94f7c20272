/*
 * Builds, clones, renders and tears down clumps, which group atomics, lights and cameras under one
 * frame hierarchy. Atomics and lights carry their own list link and a pointer back to the clump,
 * while a camera is held through a separately allocated CameraLink, so adding one can fail. The
 * list walks share one convention: a callback that returns false ends the walk. The clump owns
 * what it holds, so destroying it destroys the members and the frames, and cloning leans on that
 * to undo a half-made copy.
 */
#include <cassert>
#include <cstddef>
#include <vector>

#include "platform/kit/atomic.h"
#include "platform/kit/light.h"
#include "platform/kit/objects_internal.h"
#include "platform/kit/rw_camera.h"

namespace
{

constexpr size_t kAtomicLink = offsetof(RpAtomic, inClumpLink);
constexpr size_t kLightLink = offsetof(RpLight, inClumpLink);
constexpr size_t kCameraLink = offsetof(kitobj::CameraLink, link);

// Returns the record that holds the camera, or null if the clump has none. Adding uses it to avoid
// duplicates and removing uses it to find what to unlink, so a camera has at most one record per
// clump.
kitobj::CameraLink* FindCamera(RpClump* clump, RwCamera* camera)
{
    kitobj::CameraLink* found = nullptr;
    kitobj::ListForEach<kitobj::CameraLink>(&clump->cameraList, kCameraLink,
                                            [&](kitobj::CameraLink* link)
                                            {
                                                if (link->camera == camera)
                                                {
                                                    found = link;
                                                    return false;
                                                }
                                                return true;
                                            });
    return found;
}

// Frames of two hierarchies of the same shape, paired in depth-first order.
void CollectFrames(RwFrame* frame, std::vector<RwFrame*>& out)
{
    out.push_back(frame);
    RwFrameForAllChildren(
        frame,
        [](RwFrame* child, void* data) -> RwFrame*
        {
            CollectFrames(child, *static_cast<std::vector<RwFrame*>*>(data));
            return child;
        },
        &out);
}

// Maps a frame of the source hierarchy to its twin by position: a frame found at from[2] yields
// to[2]. Null means that no frame was given or that the frame lies outside the hierarchy.
RwFrame* MatchFrame(RwFrame* frame, const std::vector<RwFrame*>& from, const std::vector<RwFrame*>& to)
{
    if (!frame)
    {
        return nullptr;
    }
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
    {
        if (from[i] == frame)
        {
            return to[i];
        }
    }
    return nullptr;
}

} // namespace

RpClump* RpClumpCreate()
{
    auto* clump = static_cast<RpClump*>(kitobj::AllocObject(kitobj::ObjectClass::Clump));
    if (!clump)
    {
        return nullptr;
    }
    clump->object.type = rpCLUMP;
    // The lists and the world link are set up before InitPluginData, so plugin constructors see a
    // clump with valid, empty lists.
    rwLinkListInitialize(&clump->atomicList);
    rwLinkListInitialize(&clump->lightList);
    rwLinkListInitialize(&clump->cameraList);
    rwLLLinkInitialize(&clump->inWorldLink);
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Clump, clump))
    {
        // No members or frame have been attached yet, so the bare object is freed here instead of
        // going through RpClumpDestroy.
        kitobj::Free(clump);
        return nullptr;
    }
    return clump;
}

RwBool RpClumpDestroy(RpClump* clump)
{
    // A null clump is a caller error, caught only in builds without NDEBUG.
    assert(clump);
    // Plugin destructors run first, while the lists and the frame are still in place.
    kitobj::DeinitPluginData(kitobj::ObjectClass::Clump, clump);
    kitobj::WorldDetachClump(clump);
    // The callback destroys the entry it is given, so the walk must not read that entry again
    // after the call returns.
    kitobj::ListForEach<RpAtomic>(&clump->atomicList, kAtomicLink,
                                  [](RpAtomic* atomic)
                                  {
                                      RpAtomicDestroy(atomic);
                                      return true;
                                  });
    kitobj::ListForEach<RpLight>(&clump->lightList, kLightLink,
                                 [](RpLight* light)
                                 {
                                     RpLightDestroy(light);
                                     return true;
                                 });
    kitobj::ListForEach<kitobj::CameraLink>(&clump->cameraList, kCameraLink,
                                            [](kitobj::CameraLink* link)
                                            {
                                                kitobj::LinkRemove(&link->link);
                                                RwCameraDestroy(link->camera);
                                                kitobj::Free(link);
                                                return true;
                                            });
    // The frames go after the objects that may be attached to them.
    if (RwFrame* frame = RpClumpGetFrame(clump))
    {
        RwFrameDestroyHierarchy(frame);
    }
    kitobj::Free(clump);
    return true;
}

// Clones the frame hierarchy first, then each atomic and light, and attaches those copies to the
// matching new frames. A failure at any step returns null after RpClumpDestroy has released what
// was made so far. The camera list of the copy starts out empty.
RpClump* RpClumpClone(RpClump* clump)
{
    RpClump* copy = RpClumpCreate();
    if (!copy)
    {
        return nullptr;
    }
    std::vector<RwFrame*> from;
    std::vector<RwFrame*> to;
    if (RwFrame* frame = RpClumpGetFrame(clump))
    {
        RwFrame* root = RwFrameCloneHierarchy(frame);
        if (!root)
        {
            RpClumpDestroy(copy);
            return nullptr;
        }
        // From here the copy holds the cloned hierarchy, so a later RpClumpDestroy(copy) releases
        // it too.
        RpClumpSetFrame(copy, root);
        // Both vectors are filled by the same traversal, which is what lets MatchFrame pair
        // entries by index.
        CollectFrames(frame, from);
        CollectFrames(root, to);
    }
    bool ok = true;
    kitobj::ListForEach<RpAtomic>(&clump->atomicList, kAtomicLink,
                                  [&](RpAtomic* atomic)
                                  {
                                      RpAtomic* atomicCopy = RpAtomicClone(atomic);
                                      if (!atomicCopy)
                                      {
                                          ok = false;
                                          return false;
                                      }
                                      RwFrame* original = RpAtomicGetFrame(atomic);
                                      RwFrame* frame = MatchFrame(original, from, to);
                                      // An atomic attached to a frame outside the hierarchy has no
                                      // twin, so its copy shares the original frame. An atomic
                                      // with no frame gets null.
                                      RpAtomicSetFrame(atomicCopy, frame ? frame : original);
                                      // Joining at once puts the new atomic under the copy's
                                      // ownership before the next clone can fail.
                                      RpClumpAddAtomic(copy, atomicCopy);
                                      return true;
                                  });
    kitobj::ListForEach<RpLight>(&clump->lightList, kLightLink,
                                 [&](RpLight* light)
                                 {
                                     // The light walk starts even if the atomic walk gave up, so
                                     // it checks the shared flag first.
                                     if (!ok)
                                     {
                                         return false;
                                     }
                                     RpLight* lightCopy = RpLightClone(light);
                                     if (!lightCopy)
                                     {
                                         ok = false;
                                         return false;
                                     }
                                     RwFrame* original = RpLightGetFrame(light);
                                     RwFrame* frame = MatchFrame(original, from, to);
                                     RpLightSetFrame(lightCopy, frame ? frame : original);
                                     RpClumpAddLight(copy, lightCopy);
                                     return true;
                                 });
    if (!ok || !kitobj::CopyPluginData(kitobj::ObjectClass::Clump, copy, clump))
    {
        RpClumpDestroy(copy);
        return nullptr;
    }
    return copy;
}

// Only stores the pointer: a frame set earlier is not destroyed here. RpClumpDestroy later takes
// down the hierarchy of whichever frame is held at that time.
RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame)
{
    clump->object.parent = frame;
    return clump;
}

RwFrame* RpClumpGetFrame(const RpClump* clump)
{
    return static_cast<RwFrame*>(clump->object.parent);
}

RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic)
{
    kitobj::JoinOwner(clump, &RpClump::atomicList, atomic, &RpAtomic::clump, &RpAtomic::inClumpLink);
    return clump;
}

RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic)
{
    return kitobj::LeaveOwner(clump, atomic, &RpAtomic::clump, &RpAtomic::inClumpLink) ? clump : nullptr;
}

RpClump* RpClumpAddLight(RpClump* clump, RpLight* light)
{
    kitobj::JoinOwner(clump, &RpClump::lightList, light, &RpLight::clump, &RpLight::inClumpLink);
    return clump;
}

RpClump* RpClumpRemoveLight(RpClump* clump, RpLight* light)
{
    return kitobj::LeaveOwner(clump, light, &RpLight::clump, &RpLight::inClumpLink) ? clump : nullptr;
}

// A camera already present counts as success and gets no second record. Null means the record
// could not be allocated, and the list is then unchanged.
RpClump* RpClumpAddCamera(RpClump* clump, RwCamera* camera)
{
    if (FindCamera(clump, camera))
    {
        return clump;
    }
    auto* link = static_cast<kitobj::CameraLink*>(kitobj::Alloc(sizeof(kitobj::CameraLink)));
    if (!link)
    {
        return nullptr;
    }
    link->camera = camera;
    kitobj::ListAddTail(&clump->cameraList, &link->link);
    return clump;
}

// Drops the clump's record and leaves the camera itself alive. Null means the camera was not in
// this clump.
RpClump* RpClumpRemoveCamera(RpClump* clump, RwCamera* camera)
{
    kitobj::CameraLink* link = FindCamera(clump, camera);
    if (!link)
    {
        return nullptr;
    }
    kitobj::LinkRemove(&link->link);
    kitobj::Free(link);
    return clump;
}

RwInt32 RpClumpGetNumAtomics(const RpClump* clump)
{
    return kitobj::ListCount(&clump->atomicList);
}
RwInt32 RpClumpGetNumLights(const RpClump* clump)
{
    return kitobj::ListCount(&clump->lightList);
}
RwInt32 RpClumpGetNumCameras(const RpClump* clump)
{
    return kitobj::ListCount(&clump->cameraList);
}
RpWorld* RpClumpGetWorld(const RpClump* clump)
{
    return clump->world;
}

// A null from the callback ends the walk early, but the clump is returned either way, so the
// result does not tell the two cases apart.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callBack, void* data)
{
    kitobj::ListForEach<RpAtomic>(&clump->atomicList, kAtomicLink,
                                  [&](RpAtomic* atomic) { return callBack(atomic, data) != nullptr; });
    return clump;
}

RpClump* RpClumpForAllLights(RpClump* clump, RpLightCallBack callBack, void* data)
{
    kitobj::ListForEach<RpLight>(&clump->lightList, kLightLink,
                                 [&](RpLight* light) { return callBack(light, data) != nullptr; });
    return clump;
}

RpClump* RpClumpForAllCameras(RpClump* clump, RwCameraCallBack callBack, void* data)
{
    kitobj::ListForEach<kitobj::CameraLink>(&clump->cameraList, kCameraLink,
                                            [&](kitobj::CameraLink* link)
                                            { return callBack(link->camera, data) != nullptr; });
    return clump;
}

// Draws the atomics whose rpATOMICRENDER flag is set. A failed draw makes the result null but does
// not stop the others, since the walk callback keeps returning true.
RpClump* RpClumpRender(RpClump* clump)
{
    RpClump* result = clump;
    kitobj::ListForEach<RpAtomic>(&clump->atomicList, kAtomicLink,
                                  [&](RpAtomic* atomic)
                                  {
                                      if ((RpAtomicGetFlags(atomic) & rpATOMICRENDER) &&
                                          !RpAtomicRender(atomic))
                                      {
                                          result = nullptr;
                                      }
                                      return true;
                                  });
    return result;
}

RwInt32 RpClumpRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::Clump, size, pluginID, constructor, destructor, copy);
}

RwInt32 RpClumpGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::Clump, pluginID);
}
