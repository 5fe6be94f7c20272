/*
 * Makes, copies, draws and frees atomics. Creation and cloning share one allocation step and then
 * construct the plug-in data; destruction undoes this in reverse, plug-ins first and memory last.
 * The atomic holds one counted reference to its geometry, and changing the geometry also repairs
 * the interpolator and the model sphere. Drawing goes through the render callback, whose default
 * hands over to the atomic's pipeline when there is one. Bounding spheres are worked out on
 * request and stored in the atomic, so the returned pointers refer to its own memory.
 */
#include "platform/kit/atomic.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/kit/atomic_pipeline.h"
#include "platform/kit/objects_internal.h"

namespace
{

// Leaves plug-in data unconstructed, so until InitPluginData has succeeded a caller must give the
// memory back with kitobj::Free; RpAtomicDestroy would tear down plug-in data that was never set
// up.
RpAtomic* AllocAtomic()
{
    auto* atomic = static_cast<RpAtomic*>(kitobj::AllocObject(kitobj::ObjectClass::Atomic));
    if (!atomic)
    {
        return nullptr;
    }
    // No sync callback is passed: the world sphere is recomputed on each request, so a moving
    // frame leaves nothing here to mark stale.
    _rwObjectHasFrameInitialize(&atomic->object, rpATOMIC, nullptr);
    rwLLLinkInitialize(&atomic->inClumpLink);
    rwLLLinkInitialize(&atomic->inWorldLink);
    atomic->interpolator.time = 1.0f;
    atomic->interpolator.recipTime = 1.0f;
    atomic->renderCallBack = AtomicDefaultRenderCallBack;
    return atomic;
}

// Smallest sphere around both. With a at x = 0, b at x = 4 and both radii 1, the distance is 4,
// the radius 3 and t = (3 - 1) / 4 = 0.5, so the centre is x = 2 and the span -1 to 5.
RwSphere Enclose(const RwSphere& a, const RwSphere& b)
{
    RwV3d d{b.center.x - a.center.x, b.center.y - a.center.y, b.center.z - a.center.z};
    RwReal distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // These two containment tests also cover equal centres: at distance 0 one of them holds, so
    // the division by distance below is not reached with zero.
    if (distance + b.radius <= a.radius)
    {
        return a;
    }
    if (distance + a.radius <= b.radius)
    {
        return b;
    }
    RwReal radius = (distance + a.radius + b.radius) * 0.5f;
    RwReal t = (radius - a.radius) / distance;
    return RwSphere{RwV3d{a.center.x + d.x * t, a.center.y + d.y * t, a.center.z + d.z * t}, radius};
}

} // namespace

RpAtomic* RpAtomicCreate()
{
    RpAtomic* atomic = AllocAtomic();
    if (!atomic)
    {
        return nullptr;
    }
    atomic->object.object.flags = rpATOMICCOLLISIONTEST | rpATOMICRENDER;
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Atomic, atomic))
    {
        kitobj::Free(atomic);
        return nullptr;
    }
    return atomic;
}

// Plug-in destructors run first, while the atomic still has its geometry, frame and clump. The
// lists and the frame must let go of it before the memory is freed, or they would keep links into
// freed memory.
RwBool RpAtomicDestroy(RpAtomic* atomic)
{
    assert(atomic);
    kitobj::DeinitPluginData(kitobj::ObjectClass::Atomic, atomic);
    kitobj::AtomicUnlinkAll(atomic);
    _rwObjectHasFrameSetFrame(&atomic->object, nullptr);
    if (atomic->geometry)
    {
        RpGeometryDestroy(atomic->geometry);
    }
    kitobj::Free(atomic);
    return true;
}

RpAtomic* RpAtomicClone(RpAtomic* atomic)
{
    RpAtomic* copy = AllocAtomic();
    if (!copy)
    {
        return nullptr;
    }
    copy->object.object.flags = atomic->object.object.flags;
    copy->interpolator = atomic->interpolator;
    copy->renderCallBack = atomic->renderCallBack;
    copy->pipeline = atomic->pipeline;
    // Nothing counted is held yet, so freeing the memory is enough here. Once the geometry is set,
    // failure has to go through RpAtomicDestroy to drop that reference too.
    if (!kitobj::InitPluginData(kitobj::ObjectClass::Atomic, copy))
    {
        kitobj::Free(copy);
        return nullptr;
    }
    if (atomic->geometry)
    {
        RpAtomicSetGeometry(copy, atomic->geometry, 0);
    }
    // RpAtomicSetGeometry has just stored morph target 0's sphere; the source's own sphere may
    // differ, so it is put back afterwards.
    copy->boundingSphere = atomic->boundingSphere;
    if (!kitobj::CopyPluginData(kitobj::ObjectClass::Atomic, copy, atomic))
    {
        RpAtomicDestroy(copy);
        return nullptr;
    }
    return copy;
}

RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame)
{
    _rwObjectHasFrameSetFrame(&atomic->object, frame);
    return atomic;
}

RwFrame* RpAtomicGetFrame(const RpAtomic* atomic)
{
    return _rwObjectHasFrameGetFrame(&atomic->object);
}

RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags)
{
    // Setting the geometry it already has leaves the reference count and the interpolator alone.
    if (geometry != atomic->geometry)
    {
        if (geometry)
        {
            RpGeometryAddRef(geometry);
        }
        if (atomic->geometry)
        {
            RpGeometryDestroy(atomic->geometry);
        }
        atomic->geometry = geometry;
        RpInterpolator& in = atomic->interpolator;
        // One target out of range resets both: targets 1 and 3 with a geometry of 3 morph targets
        // become 0 and 0, since 3 >= 3. The time scale is kept.
        if (geometry && (in.startMorphTarget >= geometry->numMorphTargets ||
                         in.endMorphTarget >= geometry->numMorphTargets))
        {
            in.startMorphTarget = 0;
            in.endMorphTarget = 0;
            in.position = 0.0f;
        }
    }
    // Stands outside the change test, so setting the same geometry again without the flag
    // refreshes the sphere. With a null geometry the last sphere stays.
    if (geometry && !(flags & rpATOMICSAMEBOUNDINGSPHERE))
    {
        atomic->boundingSphere = geometry->morphTarget[0].boundingSphere;
    }
    return atomic;
}

RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic)
{
    return atomic->geometry;
}

RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags)
{
    // Replaces the whole set and keeps the low 8 bits only: 0x104 is stored as 0x04.
    atomic->object.object.flags = static_cast<RwUInt8>(flags);
    return atomic;
}

RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic)
{
    return atomic->object.object.flags;
}
RpClump* RpAtomicGetClump(const RpAtomic* atomic)
{
    return atomic->clump;
}

// A world the atomic joined on its own wins over the world of its clump.
RpWorld* RpAtomicGetWorld(const RpAtomic* atomic)
{
    if (atomic->world)
    {
        return atomic->world;
    }
    return atomic->clump ? atomic->clump->world : nullptr;
}

RpInterpolator* RpAtomicGetInterpolator(RpAtomic* atomic)
{
    return &atomic->interpolator;
}

RpAtomic* RpAtomicRender(RpAtomic* atomic)
{
    return atomic->renderCallBack(atomic);
}

RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callBack)
{
    // Null is replaced here because RpAtomicRender calls the pointer without testing it.
    atomic->renderCallBack = callBack ? callBack : AtomicDefaultRenderCallBack;
    return atomic;
}

RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic)
{
    return atomic->renderCallBack;
}

RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic)
{
    if (atomic->pipeline)
    {
        // The public setter takes an untyped pointer, so whatever is stored there must really be a
        // kit::AtomicPipeline.
        return static_cast<const kit::AtomicPipeline*>(atomic->pipeline)->render(atomic);
    }
    return kitobj::DrawAtomic(atomic);
}

RpAtomic* RpAtomicSetPipeline(RpAtomic* atomic, void* pipeline)
{
    atomic->pipeline = pipeline;
    return atomic;
}

void* RpAtomicGetPipeline(const RpAtomic* atomic)
{
    return atomic->pipeline;
}

// With several morph targets the stored sphere is overwritten on each call, so a value written
// through the returned pointer lasts only for geometries with fewer than two. The sphere encloses
// both targets whole, so the interpolator's position does not matter.
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic)
{
    const RpGeometry* geometry = atomic->geometry;
    if (geometry && geometry->numMorphTargets > 1)
    {
        const RpInterpolator& in = atomic->interpolator;
        // The interpolator setters store targets unchecked, hence the clamp before indexing:
        // target 7 of 3 is read as 2. The interpolator itself is not changed.
        RwInt32 start = std::clamp<RwInt32>(in.startMorphTarget, 0, geometry->numMorphTargets - 1);
        RwInt32 end = std::clamp<RwInt32>(in.endMorphTarget, 0, geometry->numMorphTargets - 1);
        atomic->boundingSphere =
            Enclose(geometry->morphTarget[start].boundingSphere, geometry->morphTarget[end].boundingSphere);
    }
    return &atomic->boundingSphere;
}

const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic)
{
    const RwSphere* model = RpAtomicGetBoundingSphere(atomic);
    RwFrame* frame = RpAtomicGetFrame(atomic);
    if (!frame)
    {
        atomic->worldBoundingSphere = *model;
    }
    else
    {
        RwSphereTransform(&atomic->worldBoundingSphere, model, RwFrameGetLTM(frame));
    }
    return &atomic->worldBoundingSphere;
}

RpAtomic* RpAtomicSetMorphTarget(RpAtomic* atomic, RwInt32 target)
{
    // Needs the geometry set first, as the range comes from it. On failure the interpolator is
    // untouched.
    if (!atomic->geometry || target < 0 || target >= atomic->geometry->numMorphTargets)
    {
        return nullptr;
    }
    atomic->interpolator.startMorphTarget = static_cast<RwInt16>(target);
    atomic->interpolator.endMorphTarget = static_cast<RwInt16>(target);
    atomic->interpolator.position = 0.0f;
    return atomic;
}

RpInterpolator* RpInterpolatorSetStartMorphTarget(RpInterpolator* interpolator, RwInt32 target, RpAtomic*)
{
    interpolator->startMorphTarget = static_cast<RwInt16>(target);
    return interpolator;
}

RpInterpolator* RpInterpolatorSetEndMorphTarget(RpInterpolator* interpolator, RwInt32 target, RpAtomic*)
{
    interpolator->endMorphTarget = static_cast<RwInt16>(target);
    return interpolator;
}

RwInt32 RpInterpolatorGetStartMorphTarget(const RpInterpolator* interpolator)
{
    return interpolator->startMorphTarget;
}

RwInt32 RpInterpolatorGetEndMorphTarget(const RpInterpolator* interpolator)
{
    return interpolator->endMorphTarget;
}

RpInterpolator* RpInterpolatorSetValue(RpInterpolator* interpolator, RwReal value)
{
    interpolator->position = value;
    return interpolator;
}

RwReal RpInterpolatorGetValue(const RpInterpolator* interpolator)
{
    return interpolator->position;
}

RpInterpolator* RpInterpolatorSetScale(RpInterpolator* interpolator, RwReal scale)
{
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(scale > 0.0f))
    {
        return nullptr;
    }
    interpolator->time = scale;
    // Kept in step with time: a scale of 4 gives 0.25. The position is not rescaled.
    interpolator->recipTime = 1.0f / scale;
    return interpolator;
}

RwReal RpInterpolatorGetScale(const RpInterpolator* interpolator)
{
    return interpolator->time;
}

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                               RwPluginObjectDestructor destructor, RwPluginObjectCopy copy)
{
    return kitobj::RegisterPlugin(kitobj::ObjectClass::Atomic, size, pluginID, constructor, destructor, copy);
}

RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginID)
{
    return kitobj::GetPluginOffset(kitobj::ObjectClass::Atomic, pluginID);
}
