/*
 * Moves material effects and the on/off effects flag of atomics and world sectors between streams
 * and live objects. A material's data is an effect type followed by two typed slots; reading sets
 * the effect up first and then fills the slots through the matching helper, while writing walks
 * the slots as they stand. SlotSize and WriteSlot describe the same layout and must stay in step
 * with the read helpers. Textures pass through one shared field format, whose reader hands its
 * caller a reference to release or to store. AttachMatFXStream connects the callbacks to the
 * plug-in registries.
 */
#include "assets/matfx_stream.h"

#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_texture.h"

namespace
{

const char* const kMaterialFunction = "MatFXMaterialStreamRead";

// The slot types each effect type gives slot 0 and slot 1.
constexpr RwInt32 kSlotTypes[rpMATFXEFFECTMAX][2] = {
    {rpMATFXEFFECTNULL, rpMATFXEFFECTNULL},   {rpMATFXEFFECTBUMPMAP, rpMATFXEFFECTNULL},
    {rpMATFXEFFECTENVMAP, rpMATFXEFFECTNULL}, {rpMATFXEFFECTBUMPMAP, rpMATFXEFFECTENVMAP},
    {rpMATFXEFFECTDUAL, rpMATFXEFFECTNULL},
};

// The material's effect data as its plug-in keeps it.
using MatFXDataRef = RpMatFXMaterialData*;

// Releases one texture reference; null is accepted because texture fields may be empty.
void Drop(RwTexture* texture)
{
    if (texture)
        RwTextureDestroy(texture);
}

// Reads the bump-map fields into the slot: a present bumped texture is kept
// with its bump texture as read; a bump texture alone gets the material's own
// texture as the bumped one.
bool ReadBumpMap(RwStream* stream, RpMaterial* material, RpMatFXEffectSlot* slot)
{
    RwReal coefficient = 0.0f;
    RwTexture* bumped = nullptr;
    RwTexture* bump = nullptr;
    // Nothing is held yet if either of these reads fails: the texture reader leaves its output
    // null whenever it returns 0.
    if (RwStreamReadReal(stream, &coefficient, sizeof coefficient) == nullptr ||
        _rpMatFXStreamReadTexture(stream, &bumped) == 0)
        return false;
    if (_rpMatFXStreamReadTexture(stream, &bump) == 0)
    {
        // The first texture has been read but not stored anywhere, so its reference has to be
        // released here.
        Drop(bumped);
        return false;
    }
    // Written straight into the slot rather than through the setter, which would take the
    // material's own texture as the bumped one.
    if (bumped)
    {
        Drop(slot->bump.bumpedTexture);
        Drop(slot->bump.bumpTexture);
        // The slot takes over both references from the reader, so neither texture is dropped
        // afterwards, unlike in the other branch. bump may be null here.
        slot->bump.bumpedTexture = bumped;
        slot->bump.bumpTexture = bump;
        const RwRaster* raster = RwTextureGetRaster(bumped);
        const RwInt32 width = raster ? RwRasterGetWidth(raster) : 0;
        // One texel's width in texture coordinates: a raster 128 wide gives 0.0078125. A texture
        // without a raster, or with no width, gives 0 instead of a division by zero.
        slot->bump.invBumpWidth = width > 0 ? 1.0f / static_cast<RwReal>(width) : 0.0f;
    }
    else
    {
        RpMatFXMaterialSetBumpMapTexture(material, bump);
        // The slot's texture was set through the plug-in, so the reference from the read is given
        // up.
        Drop(bump);
    }
    RpMatFXMaterialSetBumpMapCoefficient(material, coefficient);
    return true;
}

// Reads the three fields into locals before touching the material, so a short read changes nothing
// on it. An empty texture field leaves the map as the effect setup made it, while the coefficient
// and the alpha flag are still applied.
bool ReadEnvMap(RwStream* stream, RpMaterial* material)
{
    RwReal coefficient = 0.0f;
    RwInt32 frameBufferAlpha = 0;
    RwTexture* texture = nullptr;
    if (RwStreamReadReal(stream, &coefficient, sizeof coefficient) == nullptr ||
        RwStreamReadInt32(stream, &frameBufferAlpha, sizeof frameBufferAlpha) == nullptr ||
        _rpMatFXStreamReadTexture(stream, &texture) == 0)
        return false;
    if (texture)
    {
        RpMatFXMaterialSetEnvMapTexture(material, texture);
        Drop(texture);
    }
    RpMatFXMaterialSetEnvMapCoefficient(material, coefficient);
    RpMatFXMaterialSetEnvMapFrameBufferAlpha(material, frameBufferAlpha);
    return true;
}

// Reads two blend modes, source then destination, as one 8-byte block, and then the texture. The
// material is changed only after both reads succeed; without a texture the modes are still set.
bool ReadDual(RwStream* stream, RpMaterial* material)
{
    RwInt32 modes[2] = {0, 0};
    RwTexture* texture = nullptr;
    if (RwStreamReadInt32(stream, modes, sizeof modes) == nullptr ||
        _rpMatFXStreamReadTexture(stream, &texture) == 0)
        return false;
    if (texture)
    {
        RpMatFXMaterialSetDualTexture(material, texture);
        Drop(texture);
    }
    RpMatFXMaterialSetDualBlendModes(material, modes[0], modes[1]);
    return true;
}

// Bytes that WriteSlot produces for the slot, its 4-byte type included. With empty texture fields
// the bump map, environment map and dual slots each come to 16, for example 4 + 4 + 4 + 4 for a
// bump map; a slot of another type is just the 4-byte type.
RwInt32 SlotSize(const RpMatFXEffectSlot& slot)
{
    switch (slot.effectType)
    {
    case rpMATFXEFFECTBUMPMAP:
        return 4 + 4 + _rpMatFXStreamSizeTexture(slot.bump.bumpedTexture) +
               _rpMatFXStreamSizeTexture(slot.bump.bumpTexture);
    case rpMATFXEFFECTENVMAP:
        return 4 + 8 + _rpMatFXStreamSizeTexture(slot.env.texture);
    case rpMATFXEFFECTDUAL:
        return 4 + 8 + _rpMatFXStreamSizeTexture(slot.dual.texture);
    default:
        return 4;
    }
}

// Writes the slot type and then the fields in the order the read helpers expect. Each && chain
// stops at the first failed write.
bool WriteSlot(RwStream* stream, const RpMatFXEffectSlot& slot)
{
    const RwInt32 type = slot.effectType;
    if (RwStreamWriteInt32(stream, &type, sizeof type) == nullptr)
        return false;
    switch (type)
    {
    case rpMATFXEFFECTBUMPMAP:
        return RwStreamWriteReal(stream, &slot.bump.coef, sizeof slot.bump.coef) != nullptr &&
               _rpMatFXStreamWriteTexture(stream, slot.bump.bumpedTexture) != nullptr &&
               _rpMatFXStreamWriteTexture(stream, slot.bump.bumpTexture) != nullptr;
    case rpMATFXEFFECTENVMAP:
    {
        // Stored as exactly 0 or 1, whatever non-zero value the slot holds.
        const RwInt32 frameBufferAlpha = slot.env.useFrameBufferAlpha ? 1 : 0;
        return RwStreamWriteReal(stream, &slot.env.coef, sizeof slot.env.coef) != nullptr &&
               RwStreamWriteInt32(stream, &frameBufferAlpha, sizeof frameBufferAlpha) != nullptr &&
               _rpMatFXStreamWriteTexture(stream, slot.env.texture) != nullptr;
    }
    case rpMATFXEFFECTDUAL:
    {
        const RwInt32 modes[2] = {slot.dual.srcBlendMode, slot.dual.dstBlendMode};
        return RwStreamWriteInt32(stream, modes, sizeof modes) != nullptr &&
               _rpMatFXStreamWriteTexture(stream, slot.dual.texture) != nullptr;
    }
    // Other types have no fields, so the type word alone is the slot, which matches the 4 bytes
    // counted by SlotSize.
    default:
        return true;
    }
}

// Reads the 4-byte flag that atomics and world sectors share; null means a short read.
RwStream* ReadFlag(RwStream* stream, RwInt32* flag)
{
    return RwStreamReadInt32(stream, flag, sizeof *flag);
}

// Counterpart of ReadFlag, storing 1 for on and 0 for off.
RwStream* WriteFlag(RwStream* stream, bool on)
{
    const RwInt32 flag = on ? 1 : 0;
    return RwStreamWriteInt32(stream, &flag, sizeof flag);
}

} // namespace

RwInt32 _rpMatFXStreamReadTexture(RwStream* stream, RwTexture** texture)
{
    *texture = nullptr;
    RwInt32 present = 0;
    if (RwStreamReadInt32(stream, &present, sizeof present) == nullptr)
        return 0;
    // An empty field succeeds with 4, the size of the flag, and a null texture. Callers tell
    // failure from emptiness by the return value, not by the texture.
    if (present == 0)
        return static_cast<RwInt32>(sizeof present);
    RwUInt32 length = 0;
    if (!RwStreamFindChunk(stream, rwID_TEXTURE, &length, nullptr))
        return 0;
    // Taken after the chunk header, so the difference below counts payload bytes and can be
    // compared with length.
    const RwUInt32 start = _rwStreamGetPosition(stream);
    *texture = RwTextureStreamRead(stream);
    const RwUInt32 consumed = _rwStreamGetPosition(stream) - start;
    // A texture that ran over its chunk has eaten into the next field, so it is thrown away and
    // the read fails, even though a texture was obtained.
    if (consumed > length)
    {
        _rwErrorReport("_rpMatFXStreamReadTexture", rwID_MATFX, E_RW_READ,
                       "texture read past its chunk of %u bytes", static_cast<unsigned>(length));
        Drop(*texture);
        *texture = nullptr;
        return 0;
    }
    // Also covers a texture that could not be read: what is left of its chunk is skipped and the
    // field counts as read, with a null texture.
    if (consumed < length && RwStreamSkip(stream, length - consumed) == nullptr)
    {
        Drop(*texture);
        *texture = nullptr;
        return 0;
    }
    // Flag, header and payload: a chunk of 100 bytes gives 4 + 12 + 100 = 116.
    return static_cast<RwInt32>(sizeof present + rwCHUNKHEADERSIZE + length);
}

RwStream* _rpMatFXStreamWriteTexture(RwStream* stream, const RwTexture* texture)
{
    const RwInt32 present = texture ? 1 : 0;
    if (RwStreamWriteInt32(stream, &present, sizeof present) == nullptr)
        return nullptr;
    // The cast only drops const for the texture writer's parameter type.
    if (texture && RwTextureStreamWrite(const_cast<RwTexture*>(texture), stream) == nullptr)
        return nullptr;
    return stream;
}

RwInt32 _rpMatFXStreamSizeTexture(const RwTexture* texture)
{
    if (texture == nullptr)
        return 4;
    return 4 + static_cast<RwInt32>(rwCHUNKHEADERSIZE) + RwTextureStreamGetSize(texture);
}

RwStream* MatFXMaterialStreamRead(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32)
{
    auto* material = static_cast<RpMaterial*>(object);
    RwInt32 effect = 0;
    if (RwStreamReadInt32(stream, &effect, sizeof effect) == nullptr)
        return nullptr;
    // Has to come before the effect is used as an index into kSlotTypes, which has
    // rpMATFXEFFECTMAX rows.
    if (effect <= rpMATFXEFFECTNULL || effect >= rpMATFXEFFECTMAX)
    {
        _rwErrorReport(kMaterialFunction, rwID_MATFX, E_RW_READ, "effect type %d", static_cast<int>(effect));
        return nullptr;
    }
    // Sets the slots up for this effect before anything is read into them; the data pointer is
    // fetched only afterwards, since the setup may put new data in place.
    if (RpMatFXMaterialSetEffects(material, effect) == nullptr)
        return nullptr;
    RpMatFXMaterialData* data = *RWPLUGINOFFSET(MatFXDataRef, material, offset);
    for (int index = 0; index < 2; ++index)
    {
        RwInt32 slotType = 0;
        if (RwStreamReadInt32(stream, &slotType, sizeof slotType) == nullptr)
            return nullptr;
        // A slot of type 0, or of a type no effect has, holds nothing; an
        // effect's slot where the effect type gives another would put its
        // fields in a slot set up for something else.
        const bool effectSlot = slotType == rpMATFXEFFECTBUMPMAP || slotType == rpMATFXEFFECTENVMAP ||
                                slotType == rpMATFXEFFECTDUAL;
        // An effect of type 3 takes a bump map in slot 0 and an environment map in slot 1. An
        // effect of type 1 whose slot 1 holds an environment map fails here, before its fields are
        // read.
        if (effectSlot && slotType != kSlotTypes[effect][index])
        {
            _rwErrorReport(kMaterialFunction, rwID_MATFX, E_RW_READ,
                           "slot %d of effect type %d holds type %d", index, static_cast<int>(effect),
                           static_cast<int>(slotType));
            return nullptr;
        }
        bool read = true;
        switch (slotType)
        {
        case rpMATFXEFFECTBUMPMAP:
            // Only the bump map reader needs the slot itself, because it stores the bumped texture
            // directly; the other two go through the material's setters.
            read = ReadBumpMap(stream, material, &data->slots[index]);
            break;
        case rpMATFXEFFECTENVMAP:
            read = ReadEnvMap(stream, material);
            break;
        case rpMATFXEFFECTDUAL:
            read = ReadDual(stream, material);
            break;
        // No fields are read for such a slot, so the next word in the stream is taken as the
        // following slot's type or ends the payload.
        default:
            break;
        }
        if (!read)
            return nullptr;
    }
    return stream;
}

// The effect type (4) plus both slots: a bump map without textures gives 4 + 16 + 4 = 24.
RwInt32 MatFXMaterialStreamGetSize(const void* object, RwInt32, RwInt32)
{
    const RpMatFXMaterialData* data = RpMatFXMaterialGetData(static_cast<const RpMaterial*>(object));
    if (data == nullptr || data->flags == rpMATFXEFFECTNULL)
        return 0;
    return 4 + SlotSize(data->slots[0]) + SlotSize(data->slots[1]);
}

// Writes the effect type from data->flags and then the two slots in order, the sequence
// MatFXMaterialStreamRead expects. Needs a material that has effect data.
RwStream* MatFXMaterialStreamWrite(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32)
{
    const RpMatFXMaterialData* data = RpMatFXMaterialGetData(static_cast<const RpMaterial*>(object));
    if (RwStreamWriteInt32(stream, &data->flags, sizeof data->flags) == nullptr ||
        !WriteSlot(stream, data->slots[0]) || !WriteSlot(stream, data->slots[1]))
        return nullptr;
    return stream;
}

// A zero flag leaves the atomic as it is; it does not turn effects off that were enabled before.
RwStream* MatFXAtomicStreamRead(RwStream* stream, RwInt32, void* atomic, RwInt32, RwInt32)
{
    RwInt32 flag = 0;
    if (ReadFlag(stream, &flag) == nullptr)
        return nullptr;
    if (flag != 0)
        RpMatFXAtomicEnableEffects(static_cast<RpAtomic*>(atomic));
    return stream;
}

RwStream* MatFXAtomicStreamWrite(RwStream* stream, RwInt32, const void* atomic, RwInt32, RwInt32)
{
    return WriteFlag(stream, RpMatFXAtomicQueryEffects(static_cast<const RpAtomic*>(atomic)));
}

// Does not depend on the atomic: the flag is written whether effects are on or off.
RwInt32 MatFXAtomicStreamGetSize(const void*, RwInt32, RwInt32)
{
    return 4;
}

// As for atomics, a non-zero flag enables the effects and zero changes nothing.
RwStream* MatFXWorldSectorStreamRead(RwStream* stream, RwInt32, void* sector, RwInt32, RwInt32)
{
    RwInt32 flag = 0;
    if (ReadFlag(stream, &flag) == nullptr)
        return nullptr;
    if (flag != 0)
        RpMatFXWorldSectorEnableEffects(static_cast<RpWorldSector*>(sector));
    return stream;
}

RwStream* MatFXWorldSectorStreamWrite(RwStream* stream, RwInt32, const void* sector, RwInt32, RwInt32)
{
    return WriteFlag(stream, RpMatFXWorldSectorQueryEffects(static_cast<const RpWorldSector*>(sector)));
}

RwInt32 MatFXWorldSectorStreamGetSize(const void*, RwInt32, RwInt32)
{
    return 4;
}

RwBool AttachMatFXStream()
{
    // A negative offset means the effects plug-in is not attached to materials. There is nothing
    // to connect then, and that counts as success.
    if (RpMaterialGetPluginOffset(rwID_MATFX) < 0)
        return 1;
    // The registrations run in this order and stop at the first that fails; the ones already made
    // are not undone here.
    return RpMaterialRegisterPluginStream(rwID_MATFX, MatFXMaterialStreamRead, MatFXMaterialStreamWrite,
                                          MatFXMaterialStreamGetSize) >= 0 &&
           RpAtomicRegisterPluginStream(rwID_MATFX, MatFXAtomicStreamRead, MatFXAtomicStreamWrite,
                                        MatFXAtomicStreamGetSize) >= 0 &&
           RpWorldSectorRegisterPluginStream(rwID_MATFX, MatFXWorldSectorStreamRead,
                                             MatFXWorldSectorStreamWrite, MatFXWorldSectorStreamGetSize) >= 0;
}
