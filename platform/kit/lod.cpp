/*
 * Lets an atomic switch between several geometries by its depth in front of the camera. Each
 * atomic has a plug-in slot holding a pointer to a record, which is allocated when a setter or the
 * hook first needs it. Hooking saves the atomic's render callback in that record and installs
 * LODAtomicRender, which picks a level, swaps in that level's geometry and calls the saved
 * callback. RpLODAtomicPluginAttach has to succeed first, because without the slot no record can
 * be found or made. The record owns one reference to each geometry it lists.
 */
#include "platform/kit/rp_lod.h"

#include <cmath>

#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

namespace
{

// Address of the atomic's record pointer, or null when the plug-in is not registered with atomics.
RpLODAtomicCache** Slot(RpAtomic* atomic)
{
    const RwInt32 offset = RpAtomicGetPluginOffset(rwID_LODATOMIC);
    return offset < 0 ? nullptr : RWPLUGINOFFSET(RpLODAtomicCache*, atomic, offset);
}

// Looks the record up without creating one, so the getters and the render path allocate nothing.
// RpLODAtomicGetCache is the variant that creates it.
RpLODAtomicCache* Existing(RpAtomic* atomic)
{
    RpLODAtomicCache** slot = Slot(atomic);
    return slot ? *slot : nullptr;
}

// Drops the record's geometry references and frees it. The caller must clear the slot that pointed
// here.
void ReleaseCache(RpLODAtomicCache* cache)
{
    for (RpGeometry*& geometry : cache->lodGeometry)
    {
        if (geometry)
        {
            RpGeometryDestroy(geometry);
            geometry = nullptr;
        }
    }
    RwFree(cache);
}

// Draws the level the selection picks through the saved render callback.
RpAtomic* LODAtomicRender(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = Existing(atomic);
    if (!cache || !cache->atomicRender)
    {
        return atomic;
    }
    // A selection callback may return a negative level to keep the one used last. Before the first
    // selection that is -1, which leads to no geometry and so to no drawing.
    RwInt32 level = (cache->lodCallBack ? cache->lodCallBack : RpLODAtomicDefaultSelectLOD)(atomic);
    if (level < 0)
    {
        level = cache->currentLOD;
    }
    // Keeps a callback's result inside the geometry table; a level past the end draws the last
    // slot.
    if (level > RPLODATOMICMAXLOD - 1)
    {
        level = RPLODATOMICMAXLOD - 1;
    }
    // Stored before the geometry is looked up, so RpLODAtomicGetCurrentLOD reports the chosen
    // level even when its slot is empty and nothing is drawn.
    cache->currentLOD = level;
    RpGeometry* geometry = level >= 0 ? cache->lodGeometry[level] : nullptr;
    if (!geometry)
    {
        return atomic;
    }
    // The geometry is changed only when the level's geometry differs from the present one, which
    // spares the call on frames where the level stays the same.
    if (geometry != RpAtomicGetGeometry(atomic))
    {
        RpAtomicSetGeometry(atomic, geometry, 0);
    }
    return cache->atomicRender(atomic);
}

// Starts the slot at null, which the other functions read as "no record yet".
void* AtomicConstructor(void* object, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(RpLODAtomicCache*, object, offset) = nullptr;
    return object;
}

void* AtomicDestructor(void* object, RwInt32 offset, RwInt32)
{
    RpLODAtomicCache*& cache = *RWPLUGINOFFSET(RpLODAtomicCache*, object, offset);
    if (cache)
    {
        ReleaseCache(cache);
        cache = nullptr;
    }
    return object;
}

// A clone gets its own record with its own geometry references.
void* AtomicCopy(void* dstObject, const void* srcObject, RwInt32 offset, RwInt32)
{
    const RpLODAtomicCache* source = *RWPLUGINOFFSETCONST(RpLODAtomicCache* const, srcObject, offset);
    RpLODAtomicCache*& cache = *RWPLUGINOFFSET(RpLODAtomicCache*, dstObject, offset);
    if (!source)
    {
        // The source never had a record, so the clone needs none and the copy counts as
        // successful.
        return dstObject;
    }
    cache = static_cast<RpLODAtomicCache*>(RwMalloc(sizeof(RpLODAtomicCache)));
    if (!cache)
    {
        _rwErrorReport("RpAtomicClone", rwID_LODATOMIC, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    *cache = *source;
    // The structure copy duplicated the geometry pointers, so each one needs a reference of its
    // own; otherwise destroying both atomics would release the same reference twice. The saved
    // callback, hooked state, range and current level are copied as well.
    for (RpGeometry* geometry : cache->lodGeometry)
    {
        if (geometry)
        {
            RpGeometryAddRef(geometry);
        }
    }
    return dstObject;
}

} // namespace

// Puts a raw block into the starting state: no geometries, not hooked, default selection. The
// range of -1 means none was set, and the scale of -1 turns a positive depth into a negative
// level, which the default selection reports as 0.
RpLODAtomicCache* LODAtomicInitCache(RpLODAtomicCache* cache)
{
    *cache = RpLODAtomicCache{};
    cache->lodCallBack = RpLODAtomicDefaultSelectLOD;
    cache->farRange = -1.0f;
    cache->scale = -1.0f;
    cache->currentLOD = -1;
    return cache;
}

// Returns the record, creating it on first use. Null for a null atomic, an unregistered plug-in or
// a failed allocation; after a failed allocation the slot stays null, so a later call can try
// again.
RpLODAtomicCache* RpLODAtomicGetCache(RpAtomic* atomic)
{
    RpLODAtomicCache** slot = atomic ? Slot(atomic) : nullptr;
    if (!slot)
    {
        return nullptr;
    }
    if (!*slot)
    {
        auto* cache = static_cast<RpLODAtomicCache*>(RwMalloc(sizeof(RpLODAtomicCache)));
        if (!cache)
        {
            _rwErrorReport("RpLODAtomicGetCache", rwID_LODATOMIC, E_RW_NOMEM, nullptr);
            return nullptr;
        }
        *slot = LODAtomicInitCache(cache);
    }
    return *slot;
}

RpAtomic* LODAtomicHookRender(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = RpLODAtomicGetCache(atomic);
    if (!cache)
    {
        return nullptr;
    }
    // Hooking twice must not save the callback twice: the second time it would be LODAtomicRender
    // itself, which would then call itself without end.
    if (!cache->hooked)
    {
        cache->atomicRender = RpAtomicGetRenderCallBack(atomic);
        RpAtomicSetRenderCallBack(atomic, LODAtomicRender);
        cache->hooked = 1;
    }
    return atomic;
}

// Puts the saved callback back and keeps the record, so geometries and range are still there if
// the atomic is hooked again. An atomic with a record that is not hooked is returned unchanged;
// one without a record gives null.
RpAtomic* RpLODAtomicUnHookRender(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = atomic ? Existing(atomic) : nullptr;
    if (!cache)
    {
        return nullptr;
    }
    if (cache->hooked)
    {
        RpAtomicSetRenderCallBack(atomic, cache->atomicRender);
        cache->atomicRender = nullptr;
        cache->hooked = 0;
    }
    return atomic;
}

RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 lodIndex, RpGeometry* geometry)
{
    // The index is tested first, so a bad one does not create a record.
    RpLODAtomicCache* cache =
        (lodIndex >= 0 && lodIndex < RPLODATOMICMAXLOD) ? RpLODAtomicGetCache(atomic) : nullptr;
    if (!cache)
    {
        return nullptr;
    }
    // The new reference is taken before the old one is dropped. When the same geometry is set
    // again, its count therefore cannot reach zero in between. A null geometry empties the slot.
    if (geometry)
    {
        RpGeometryAddRef(geometry);
    }
    if (cache->lodGeometry[lodIndex])
    {
        RpGeometryDestroy(cache->lodGeometry[lodIndex]);
    }
    cache->lodGeometry[lodIndex] = geometry;
    return atomic;
}

// The pointer is lent without an added reference. Null for an empty slot, a bad index or an atomic
// without a record.
RpGeometry* RpLODAtomicGetGeometry(RpAtomic* atomic, RwInt32 lodIndex)
{
    RpLODAtomicCache* cache = atomic ? Existing(atomic) : nullptr;
    return (cache && lodIndex >= 0 && lodIndex < RPLODATOMICMAXLOD) ? cache->lodGeometry[lodIndex] : nullptr;
}

RpAtomic* RpLODAtomicSetRange(RpAtomic* atomic, RwReal farRange)
{
    // Zero, negative and NaN ranges all fail this comparison and leave the atomic as it was.
    RpLODAtomicCache* cache = farRange > 0.0f ? RpLODAtomicGetCache(atomic) : nullptr;
    if (!cache)
    {
        return nullptr;
    }
    cache->farRange = farRange;
    // Levels per unit of depth, worked out once so that selection needs just a multiplication.
    // With a range of 100, a depth of 50 gives half of RPLODATOMICMAXLOD.
    cache->scale = static_cast<RwReal>(RPLODATOMICMAXLOD) / farRange;
    return atomic;
}

RwReal RpLODAtomicGetRange(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = atomic ? Existing(atomic) : nullptr;
    return cache ? cache->farRange : -1.0f;
}

RpAtomic* RpLODAtomicSetLODCallBack(RpAtomic* atomic, RpLODAtomicLODCallBack callBack)
{
    RpLODAtomicCache* cache = RpLODAtomicGetCache(atomic);
    if (!cache)
    {
        return nullptr;
    }
    cache->lodCallBack = callBack ? callBack : RpLODAtomicDefaultSelectLOD;
    return atomic;
}

RwInt32 RpLODAtomicGetCurrentLOD(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = atomic ? Existing(atomic) : nullptr;
    return cache ? cache->currentLOD : -1;
}

// Picks the level from the atomic's depth along the camera's at axis, not from its straight-line
// distance, so moving sideways across the view does not change the level. Without a record or a
// camera with a frame it answers 0.
RwInt32 RpLODAtomicDefaultSelectLOD(RpAtomic* atomic)
{
    RpLODAtomicCache* cache = Existing(atomic);
    RwCamera* camera = RwCameraGetCurrentCamera();
    RwFrame* cameraFrame = camera ? RwCameraGetFrame(camera) : nullptr;
    if (!cache || !cameraFrame)
    {
        return 0;
    }
    const RwMatrix* view = RwFrameGetLTM(cameraFrame);
    RwFrame* frame = RpAtomicGetFrame(atomic);
    // An atomic without a frame is taken to stand at the world origin.
    const RwV3d position = frame ? RwFrameGetLTM(frame)->pos : RwV3d{0.0f, 0.0f, 0.0f};
    RwV3d offset;
    RwV3dSub(&offset, &position, &view->pos);
    const RwReal level = std::nearbyint(RwV3dDotProduct(&offset, &view->at) * cache->scale);
    // Written as a negated test so that NaN also ends up at level 0 and never reaches the integer
    // conversion below.
    if (!(level > 0.0f))
    {
        return 0;
    }
    // The limit is applied while the value is still floating point, since converting one too large
    // for the integer type is undefined.
    return level > static_cast<RwReal>(RPLODATOMICMAXLOD - 1) ? RPLODATOMICMAXLOD - 1
                                                              : static_cast<RwInt32>(level);
}

RwBool RpLODAtomicPluginAttach()
{
    // The atomic slot is registered only after the engine registration succeeded. The slot holds
    // just a pointer, so atomics that never use levels pay for no more than that.
    return RwEngineRegisterPlugin(0, rwID_LODATOMIC, nullptr, nullptr) >= 0 &&
           RpAtomicRegisterPlugin(sizeof(RpLODAtomicCache*), rwID_LODATOMIC, AtomicConstructor,
                                  AtomicDestructor, AtomicCopy) >= 0;
}
