/*
 * Ties skin data to geometries and bone hierarchies to atomics through plug-in slots, and chooses
 * the pipeline that draws a skinned atomic. RpSkinPluginAttach has to succeed first: while a slot
 * has no offset, the setters and getters here return null. The geometry's slot owns its skin and
 * destroys it, whereas the atomic's slot only borrows the hierarchy. The stream callbacks both end
 * in SkinAtomicSetup, which changes the pipeline only if the atomic's geometry already carries a
 * skin.
 */
#include "platform/kit/rp_skin.h"

#include <cstring>

#include "platform/kit/anim_internal.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"

namespace
{

// The skinned pipelines of types 1 and 2.
RpAtomic* DrawSkinned(RpAtomic* atomic)
{
    return kit::anim::DrawAtomic(atomic);
}

// SkinAtomicSetup indexes this by type minus one, so the order of the entries matters.
// RpSkinAtomicGetType recognises an entry by its address, so atomics must point at these very
// objects and not at copies.
const kit::AtomicPipeline kSkinPipelines[2] = {{rpSKINTYPEGENERIC, DrawSkinned},
                                               {rpSKINTYPEMATFX, DrawSkinned}};

// Null when the plug-in has no offset in geometries; callers must test the slot before following
// it.
RpSkin** GeometrySlot(const RpGeometry* geometry)
{
    const RwInt32 offset = RpGeometryGetPluginOffset(rwID_SKIN);
    return offset < 0 ? nullptr : RWPLUGINOFFSET(RpSkin*, const_cast<RpGeometry*>(geometry), offset);
}

RpHAnimHierarchy** AtomicSlot(const RpAtomic* atomic)
{
    const RwInt32 offset = RpAtomicGetPluginOffset(rwID_SKIN);
    return offset < 0 ? nullptr : RWPLUGINOFFSET(RpHAnimHierarchy*, const_cast<RpAtomic*>(atomic), offset);
}

// Null in a new slot means nothing is attached. RpSkinGeometrySetSkin and GeometryDestructor hand
// the slot's old value to RpSkinDestroy, so it may not start out undefined.
void* PointerConstructor(void* object, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(void*, object, offset) = nullptr;
    return object;
}

void* GeometryDestructor(void* object, RwInt32 offset, RwInt32)
{
    RpSkin*& skin = *RWPLUGINOFFSET(RpSkin*, object, offset);
    RpSkinDestroy(skin);
    skin = nullptr;
    return object;
}

// Copies only the pointer, so both atomics then refer to the same hierarchy.
void* AtomicCopy(void* dstObject, const void* srcObject, RwInt32 offset, RwInt32)
{
    std::memcpy(RWPLUGINOFFSET(RpHAnimHierarchy*, dstObject, offset),
                RWPLUGINOFFSETCONST(RwUInt8, srcObject, offset), sizeof(RpHAnimHierarchy*));
    return dstObject;
}

// After an atomic's extensions were read: type 2 when its effects are on.
RwBool AtomicAlways(void* object, RwInt32, RwInt32)
{
    auto* atomic = static_cast<RpAtomic*>(object);
    SkinAtomicSetup(atomic, RpMatFXAtomicQueryEffects(atomic) ? rpSKINTYPEMATFX : rpSKINTYPEGENERIC);
    return true;
}

// The extra data carries the skin type. As it becomes signed, 0xFFFFFFFF turns into -1, which
// SkinAtomicSetup treats as out of range and draws as generic.
RwBool AtomicRights(void* object, RwInt32, RwInt32, RwUInt32 extraData)
{
    SkinAtomicSetup(static_cast<RpAtomic*>(object), static_cast<RwInt32>(extraData));
    return true;
}

} // namespace

// Puts the header, matrices, weights and indices into one zeroed block, so a single free releases
// them. An array passed as null leaves its part zeroed, to be filled in later through the skin's
// pointers.
RpSkin* SkinCreateSkinData(RwInt32 numVertices, RwInt32 numBones, const RwMatrixWeights* weights,
                           const RwUInt32* indices, const RwMatrix* matrices)
{
    if (numVertices < 0 || numBones < 0)
    {
        return nullptr;
    }
    const size_t v = static_cast<size_t>(numVertices);
    const size_t b = static_cast<size_t>(numBones);
    // Rounds the header up to a multiple of 16; a size of 52 would become 64.
    const size_t head = (sizeof(RpSkin) + 15) & ~static_cast<size_t>(15);
    auto* block = static_cast<RwUInt8*>(
        RwCalloc(1, head + 15 + b * sizeof(RwMatrix) + v * (sizeof(RwUInt32) + sizeof(RwMatrixWeights))));
    if (!block)
    {
        _rwErrorReport("SkinCreateSkinData", rwID_SKIN, E_RW_NOMEM, "%d vertices, %d bones", numVertices,
                       numBones);
        return nullptr;
    }
    auto* skin = reinterpret_cast<RpSkin*>(block);
    // Moves the matrices up to a 16-byte boundary, at most 15 bytes on, which the spare 15 in the
    // allocation cover. An address ending in 0x48 becomes one ending in 0x50.
    const auto aligned = (reinterpret_cast<uintptr_t>(block + head) + 15) & ~static_cast<uintptr_t>(15);
    skin->boneData.numBones = static_cast<RwUInt32>(numBones);
    skin->boneData.invBoneToSkinMat = reinterpret_cast<RwMatrix*>(aligned);
    skin->vertexMaps.matrixWeights = reinterpret_cast<RwMatrixWeights*>(skin->boneData.invBoneToSkinMat + b);
    skin->vertexMaps.matrixIndices = reinterpret_cast<RwUInt32*>(skin->vertexMaps.matrixWeights + v);
    skin->numVertices = numVertices;
    if (matrices)
    {
        std::memcpy(skin->boneData.invBoneToSkinMat, matrices, b * sizeof(RwMatrix));
    }
    if (weights)
    {
        std::memcpy(skin->vertexMaps.matrixWeights, weights, v * sizeof(RwMatrixWeights));
    }
    if (indices)
    {
        std::memcpy(skin->vertexMaps.matrixIndices, indices, v * sizeof(RwUInt32));
    }
    return skin;
}

// Makes a bare header: the array pointers stay null and the vertex count stays 0, so only the bone
// count can be relied on.
RpSkin* SkinCreateNativeSkinData(RwInt32 numBones)
{
    if (numBones < 0)
    {
        return nullptr;
    }
    auto* skin = static_cast<RpSkin*>(RwCalloc(1, sizeof(RpSkin)));
    if (!skin)
    {
        _rwErrorReport("SkinCreateNativeSkinData", rwID_SKIN, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    skin->boneData.numBones = static_cast<RwUInt32>(numBones);
    return skin;
}

RwBool RpSkinDestroy(RpSkin* skin)
{
    // boneReach is a separate allocation and has to go before the header that points to it. The
    // other arrays lie inside the skin's own block.
    if (skin && skin->boneReach)
    {
        RwFree(skin->boneReach);
    }
    RwFree(skin);
    return true;
}

RwUInt32 RpSkinGetNumBones(const RpSkin* skin)
{
    return skin ? skin->boneData.numBones : 0;
}

// The geometry takes ownership, so one skin must not be set on two geometries. A null skin
// detaches and destroys the present one.
RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin)
{
    RpSkin** slot = geometry ? GeometrySlot(geometry) : nullptr;
    if (!slot)
    {
        return nullptr;
    }
    // Setting the same skin again must do nothing, or the skin being set would be destroyed.
    if (*slot != skin)
    {
        kit::anim::ReleaseGeometryData(geometry);
        RpSkinDestroy(*slot);
        *slot = skin;
    }
    return geometry;
}

RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry)
{
    RpSkin** slot = geometry ? GeometrySlot(geometry) : nullptr;
    return slot ? *slot : nullptr;
}

RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy)
{
    RpHAnimHierarchy** slot = atomic ? AtomicSlot(atomic) : nullptr;
    if (!slot)
    {
        return nullptr;
    }
    *slot = hierarchy;
    return atomic;
}

RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic)
{
    RpHAnimHierarchy** slot = atomic ? AtomicSlot(atomic) : nullptr;
    return slot ? *slot : nullptr;
}

RpAtomic* SkinAtomicSetup(RpAtomic* atomic, RwInt32 skinType)
{
    if (!atomic || !RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic)))
    {
        return atomic;
    }
    // Toon, unknown types and effects without their plug-in all become generic, which keeps the
    // table index below at 0 or 1.
    if ((skinType == rpSKINTYPEMATFX && RwEngineGetPluginOffset(rwID_MATFX) < 0) ||
        skinType == rpSKINTYPETOON || skinType < rpSKINTYPEGENERIC || skinType > rpSKINTYPETOON)
    {
        skinType = rpSKINTYPEGENERIC;
    }
    RpAtomicSetPipeline(atomic, const_cast<kit::AtomicPipeline*>(&kSkinPipelines[skinType - 1]));
    return atomic;
}

RwInt32 RpSkinAtomicGetType(const RpAtomic* atomic)
{
    const void* pipeline = atomic ? RpAtomicGetPipeline(atomic) : nullptr;
    for (const kit::AtomicPipeline& skinned : kSkinPipelines)
    {
        if (pipeline == &skinned)
        {
            return skinned.id;
        }
    }
    return rpNASKINTYPE;
}

RwBool RpSkinPluginAttach()
{
    // The chain stops at the first step that fails, and the stream callbacks are set only once the
    // atomic slot is registered.
    return kit::anim::AttachDrawData() && RwEngineRegisterPlugin(0, rwID_SKIN, nullptr, nullptr) >= 0 &&
           RpGeometryRegisterPlugin(sizeof(RpSkin*), rwID_SKIN, PointerConstructor, GeometryDestructor,
                                    nullptr) >= 0 &&
           RpAtomicRegisterPlugin(sizeof(RpHAnimHierarchy*), rwID_SKIN, PointerConstructor, nullptr,
                                  AtomicCopy) >= 0 &&
           RpAtomicSetStreamAlwaysCallBack(rwID_SKIN, AtomicAlways) >= 0 &&
           RpAtomicSetStreamRightsCallBack(rwID_SKIN, AtomicRights) >= 0;
}
