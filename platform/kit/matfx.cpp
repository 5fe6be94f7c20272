/*
 * Keeps bump, environment and dual-texture settings for materials, and an enable flag for atomics
 * and world sectors, in plugin data reached through a registered offset. RpMatFXPluginAttach must
 * succeed first, since a negative offset is treated as unavailable. A material starts with a null
 * pointer; RpMatFXMaterialSetEffects allocates the block and marks the slots in use, and the
 * setters and getters then find their slot by effect type. A setter for an effect that is not
 * selected returns null and changes nothing, so the effect is chosen before its textures, frames
 * and coefficients.
 */
#include "platform/kit/rp_matfx.h"

#include <initializer_list>

#include "platform/kit/anim_internal.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_render_state.h"
#include "platform/kit/rw_texture.h"

namespace
{

// Returns the address of the plugin pointer, so a caller can install a block as well as read one.
// The material must be non-null, which Data and RpMatFXMaterialSetEffects check beforehand.
RpMatFXMaterialData** MaterialSlot(const RpMaterial* material)
{
    const RwInt32 offset = RpMaterialGetPluginOffset(rwID_MATFX);
    return offset < 0 ? nullptr
                      : RWPLUGINOFFSET(RpMatFXMaterialData*, const_cast<RpMaterial*>(material), offset);
}

// Null covers three cases: no material, no registered plugin, and a material that has never been
// given effects.
RpMatFXMaterialData* Data(const RpMaterial* material)
{
    RpMatFXMaterialData** slot = material ? MaterialSlot(material) : nullptr;
    return slot ? *slot : nullptr;
}

// The slot of the given type, or null.
RpMatFXEffectSlot* FindSlot(const RpMaterial* material, RwInt32 type)
{
    RpMatFXMaterialData* data = Data(material);
    if (!data)
    {
        return nullptr;
    }
    // BUMPENVMAP fills two slots, so an environment lookup may match slots[1]. Matching the slot's
    // own type instead of data->flags lets the same setters serve the single and the combined
    // effects.
    for (RpMatFXEffectSlot& slot : data->slots)
    {
        if (slot.effectType == type)
        {
            return &slot;
        }
    }
    return nullptr;
}

// Drops one reference and nulls the field, so releasing the same field again does nothing.
void Release(RwTexture*& texture)
{
    if (texture)
    {
        RwTextureDestroy(texture);
        texture = nullptr;
    }
}

void Hold(RwTexture*& field, RwTexture* texture)
{
    // The new reference is taken before the old one goes. If field already holds this texture with
    // its last reference, releasing first could destroy it just before it is stored again.
    if (texture)
    {
        RwTextureAddRef(texture);
    }
    Release(field);
    field = texture;
}

// Resets the slots in place and leaves the block allocated. The references must go before a slot
// is overwritten, because the assignment would lose the pointers without releasing them.
void ClearData(RpMatFXMaterialData* data)
{
    for (RpMatFXEffectSlot& slot : data->slots)
    {
        Release(slot.bump.bumpedTexture);
        Release(slot.bump.bumpTexture);
        Release(slot.env.texture);
        Release(slot.dual.texture);
        slot = RpMatFXEffectSlot{};
    }
    data->flags = rpMATFXEFFECTNULL;
}

void* MaterialConstructor(void* object, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(RpMatFXMaterialData*, object, offset) = nullptr;
    return object;
}

// Frees the block with RwFree, matching the RwCalloc in RpMatFXMaterialSetEffects and the RwMalloc
// in MaterialCopy.
void* MaterialDestructor(void* object, RwInt32 offset, RwInt32)
{
    RpMatFXMaterialData*& data = *RWPLUGINOFFSET(RpMatFXMaterialData*, object, offset);
    if (data)
    {
        ClearData(data);
        RwFree(data);
        data = nullptr;
    }
    return object;
}

// A cloned material gets its own copy of the effects, with its own texture
// references.
void* MaterialCopy(void* dstObject, const void* srcObject, RwInt32 offset, RwInt32)
{
    const RpMatFXMaterialData* source = *RWPLUGINOFFSETCONST(RpMatFXMaterialData* const, srcObject, offset);
    RpMatFXMaterialData*& data = *RWPLUGINOFFSET(RpMatFXMaterialData*, dstObject, offset);
    if (!source)
    {
        return dstObject;
    }
    // RwMalloc is enough because the assignment below overwrites the whole block.
    data = static_cast<RpMatFXMaterialData*>(RwMalloc(sizeof(RpMatFXMaterialData)));
    if (!data)
    {
        _rwErrorReport("RpMaterialClone", rwID_MATFX, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    *data = *source;
    // The assignment copied bare texture pointers. Without a reference for each non-null one,
    // destroying both materials would release the same reference twice.
    for (RpMatFXEffectSlot& slot : data->slots)
    {
        for (RwTexture* texture :
             {slot.bump.bumpedTexture, slot.bump.bumpTexture, slot.env.texture, slot.dual.texture})
        {
            if (texture)
            {
                RwTextureAddRef(texture);
            }
        }
    }
    return dstObject;
}

// Shared by atomics and world sectors, which both store one RwInt32 that starts as disabled.
void* FlagConstructor(void* object, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(RwInt32, object, offset) = 0;
    return object;
}

void* FlagCopy(void* dstObject, const void* srcObject, RwInt32 offset, RwInt32)
{
    *RWPLUGINOFFSET(RwInt32, dstObject, offset) = *RWPLUGINOFFSETCONST(RwInt32, srcObject, offset);
    return dstObject;
}

} // namespace

// Selects an effect and prepares its slots. Selecting the current effect again keeps its settings,
// while moving to another one, or to rpMATFXEFFECTNULL, drops them all. Going from BUMPMAP to
// BUMPENVMAP, for example, loses the bump texture, so it must be set again. A null material, a
// missing plugin, an out-of-range value or a failed allocation returns null.
RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RwInt32 flags)
{
    RpMatFXMaterialData** slot = material ? MaterialSlot(material) : nullptr;
    if (!slot || flags < rpMATFXEFFECTNULL || flags >= rpMATFXEFFECTMAX)
    {
        return nullptr;
    }
    // The block must be zeroed, since ClearData can run on it straight away and would release any
    // non-null texture pointer it found.
    if (!*slot)
    {
        *slot = static_cast<RpMatFXMaterialData*>(RwCalloc(1, sizeof(RpMatFXMaterialData)));
        if (!*slot)
        {
            _rwErrorReport("RpMatFXMaterialSetEffects", rwID_MATFX, E_RW_NOMEM, nullptr);
            return nullptr;
        }
    }
    RpMatFXMaterialData* data = *slot;
    if (flags == rpMATFXEFFECTNULL || flags != data->flags)
    {
        ClearData(data);
    }
    switch (flags)
    {
    case rpMATFXEFFECTBUMPMAP:
        data->slots[0].effectType = rpMATFXEFFECTBUMPMAP;
        break;
    case rpMATFXEFFECTENVMAP:
        data->slots[0].effectType = rpMATFXEFFECTENVMAP;
        break;
    case rpMATFXEFFECTBUMPENVMAP:
        data->slots[0].effectType = rpMATFXEFFECTBUMPMAP;
        data->slots[1].effectType = rpMATFXEFFECTENVMAP;
        break;
    case rpMATFXEFFECTDUAL:
        // The default modes go in only when the slot was not already dual, so selecting DUAL again
        // keeps the modes set through RpMatFXMaterialSetDualBlendModes.
        if (data->slots[0].effectType != rpMATFXEFFECTDUAL)
        {
            data->slots[0].dual.srcBlendMode = rwBLENDSRCALPHA;
            data->slots[0].dual.dstBlendMode = rwBLENDINVSRCALPHA;
        }
        data->slots[0].effectType = rpMATFXEFFECTDUAL;
        break;
    default:
        break;
    }
    data->flags = flags;
    return material;
}

RwInt32 RpMatFXMaterialGetEffects(const RpMaterial* material)
{
    const RpMatFXMaterialData* data = Data(material);
    return data ? data->flags : rpMATFXEFFECTNULL;
}

// The block stays owned by the material and is null until effects are first set. The pointer
// survives a change of effect, because ClearData resets the block without reallocating it.
const RpMatFXMaterialData* RpMatFXMaterialGetData(const RpMaterial* material)
{
    return Data(material);
}

RpMatFXMaterialData* RpMatFXMaterialGetData(RpMaterial* material)
{
    return Data(material);
}

// Stores the bump texture together with the material's base texture as it is now. If the base
// texture changes later, this must be called again to pick it up. A null texture releases both
// references and sets invBumpWidth to 0.
RpMaterial* RpMatFXMaterialSetBumpMapTexture(RpMaterial* material, RwTexture* texture)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    if (!slot)
    {
        return nullptr;
    }
    RwTexture* bumped = RpMaterialGetTexture(material);
    Hold(slot->bump.bumpedTexture, texture ? bumped : nullptr);
    Hold(slot->bump.bumpTexture, texture);
    RwRaster* raster = slot->bump.bumpedTexture ? RwTextureGetRaster(slot->bump.bumpedTexture) : nullptr;
    const RwInt32 width = raster ? RwRasterGetWidth(raster) : 0;
    // The width is that of the bumped (base) texture, not of the bump texture: 256 texels give
    // 0.00390625. A missing texture, a missing raster or a zero width gives 0 and avoids the
    // division.
    slot->bump.invBumpWidth = width > 0 ? 1.0f / static_cast<RwReal>(width) : 0.0f;
    return material;
}

// Only the pointer is stored, with no reference taken, and a cloned material points at the same
// frame.
RpMaterial* RpMatFXMaterialSetBumpMapFrame(RpMaterial* material, RwFrame* frame)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    if (!slot)
    {
        return nullptr;
    }
    slot->bump.frame = frame;
    return material;
}

RpMaterial* RpMatFXMaterialSetBumpMapCoefficient(RpMaterial* material, RwReal coef)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    if (!slot)
    {
        return nullptr;
    }
    slot->bump.coef = coef;
    return material;
}

// No reference is added for the caller, so the pointer is borrowed from the slot.
RwTexture* RpMatFXMaterialGetBumpMapTexture(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    return slot ? slot->bump.bumpTexture : nullptr;
}

RwTexture* RpMatFXMaterialGetBumpMapBumpedTexture(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    return slot ? slot->bump.bumpedTexture : nullptr;
}

// A result of 0 can mean either a coefficient of 0 or no bump slot.
RwReal RpMatFXMaterialGetBumpMapCoefficient(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTBUMPMAP);
    return slot ? slot->bump.coef : 0.0f;
}

// A null texture releases the current one but leaves the effect selected.
RpMaterial* RpMatFXMaterialSetEnvMapTexture(RpMaterial* material, RwTexture* texture)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    if (!slot)
    {
        return nullptr;
    }
    Hold(slot->env.texture, texture);
    return material;
}

RpMaterial* RpMatFXMaterialSetEnvMapFrame(RpMaterial* material, RwFrame* frame)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    if (!slot)
    {
        return nullptr;
    }
    slot->env.frame = frame;
    return material;
}

RpMaterial* RpMatFXMaterialSetEnvMapCoefficient(RpMaterial* material, RwReal coef)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    if (!slot)
    {
        return nullptr;
    }
    slot->env.coef = coef;
    return material;
}

RpMaterial* RpMatFXMaterialSetEnvMapFrameBufferAlpha(RpMaterial* material, RwBool useFrameBufferAlpha)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    if (!slot)
    {
        return nullptr;
    }
    slot->env.useFrameBufferAlpha = useFrameBufferAlpha;
    return material;
}

RwTexture* RpMatFXMaterialGetEnvMapTexture(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    return slot ? slot->env.texture : nullptr;
}

RwFrame* RpMatFXMaterialGetEnvMapFrame(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    return slot ? slot->env.frame : nullptr;
}

RwReal RpMatFXMaterialGetEnvMapCoefficient(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    return slot ? slot->env.coef : 0.0f;
}

RwBool RpMatFXMaterialGetEnvMapFrameBufferAlpha(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTENVMAP);
    return slot ? slot->env.useFrameBufferAlpha : 0;
}

RpMaterial* RpMatFXMaterialSetDualTexture(RpMaterial* material, RwTexture* texture)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTDUAL);
    if (!slot)
    {
        return nullptr;
    }
    Hold(slot->dual.texture, texture);
    return material;
}

// Replaces the source-alpha and inverse-source-alpha pair that RpMatFXMaterialSetEffects put in.
// Changing to another effect and back to DUAL restores that pair.
RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlendMode, RwInt32 dstBlendMode)
{
    RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTDUAL);
    if (!slot)
    {
        return nullptr;
    }
    slot->dual.srcBlendMode = srcBlendMode;
    slot->dual.dstBlendMode = dstBlendMode;
    return material;
}

RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* material)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTDUAL);
    return slot ? slot->dual.texture : nullptr;
}

// Without a dual slot this returns null and leaves both outputs unwritten, so test the result
// before reading them. Both output pointers must be non-null.
const RpMaterial* RpMatFXMaterialGetDualBlendModes(const RpMaterial* material, RwInt32* srcBlendMode,
                                                   RwInt32* dstBlendMode)
{
    const RpMatFXEffectSlot* slot = FindSlot(material, rpMATFXEFFECTDUAL);
    if (!slot)
    {
        return nullptr;
    }
    *srcBlendMode = slot->dual.srcBlendMode;
    *dstBlendMode = slot->dual.dstBlendMode;
    return material;
}

RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic)
{
    const RwInt32 offset = RpAtomicGetPluginOffset(rwID_MATFX);
    if (!atomic || offset < 0)
    {
        return nullptr;
    }
    *RWPLUGINOFFSET(RwInt32, atomic, offset) = 1;
    // A pipeline already set on the atomic is kept; kMatFXPipeline goes only to atomics without
    // one. The flag is set in both cases.
    if (!RpAtomicGetPipeline(atomic))
    {
        RpAtomicSetPipeline(atomic, const_cast<kit::AtomicPipeline*>(&kit::anim::kMatFXPipeline));
    }
    return atomic;
}

RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic)
{
    const RwInt32 offset = RpAtomicGetPluginOffset(rwID_MATFX);
    return atomic && offset >= 0 && *RWPLUGINOFFSETCONST(RwInt32, atomic, offset) != 0;
}

// Sets only the flag; unlike the atomic version, it does not touch a pipeline.
RpWorldSector* RpMatFXWorldSectorEnableEffects(RpWorldSector* sector)
{
    const RwInt32 offset = RpWorldSectorGetPluginOffset(rwID_MATFX);
    if (!sector || offset < 0)
    {
        return nullptr;
    }
    *RWPLUGINOFFSET(RwInt32, sector, offset) = 1;
    return sector;
}

RwBool RpMatFXWorldSectorQueryEffects(const RpWorldSector* sector)
{
    const RwInt32 offset = RpWorldSectorGetPluginOffset(rwID_MATFX);
    return sector && offset >= 0 && *RWPLUGINOFFSETCONST(RwInt32, sector, offset) != 0;
}

// The chain stops at the first failing step, and earlier registrations are not undone here.
// Material data needs a destructor because it owns a heap block, while the atomic and sector flags
// own nothing and pass null.
RwBool RpMatFXPluginAttach()
{
    return kit::anim::AttachDrawData() && RwEngineRegisterPlugin(0, rwID_MATFX, nullptr, nullptr) >= 0 &&
           RpMaterialRegisterPlugin(sizeof(RpMatFXMaterialData*), rwID_MATFX, MaterialConstructor,
                                    MaterialDestructor, MaterialCopy) >= 0 &&
           RpAtomicRegisterPlugin(sizeof(RwInt32), rwID_MATFX, FlagConstructor, nullptr, FlagCopy) >= 0 &&
           RpWorldSectorRegisterPlugin(sizeof(RwInt32), rwID_MATFX, FlagConstructor, nullptr, FlagCopy) >=
               0 &&
           kit::anim::AttachSectorDrawData();
}
