// The material-effects sub-chunks (rwID_MATFX): a material's effect and its
// parameters, and the effects flag of atomics and world sectors.
//
// Material payload: int32 effect type (1..4), then slot 0 and slot 1, each
// an int32 slot type and its fields: bump map (1) float32 coefficient and two
// texture fields (bumped texture, bump texture); environment map (2) float32
// coefficient, int32 frame-buffer alpha flag and a texture field; dual
// texture (4) int32 source and destination blend modes and a texture field;
// none (0) nothing. A texture field is an int32 present flag followed, when
// set, by a TEXTURE chunk. Atomic and sector payload: the int32 flag.
#pragma once

#include "platform/kit/rp_matfx.h"

struct RwStream;

// Reads a texture field: *texture gets the texture with one reference for
// the caller, or null when the field is empty or the texture cannot be found
// or read (the rest of its chunk is then passed over). Returns the bytes the
// field took, 0 on failure.
RwInt32 _rpMatFXStreamReadTexture(RwStream* stream, RwTexture** texture);
RwStream* _rpMatFXStreamWriteTexture(RwStream* stream, const RwTexture* texture);
// 4, or 4 + 12 + the TEXTURE chunk's payload.
RwInt32 _rpMatFXStreamSizeTexture(const RwTexture* texture);

// Reads a material's effect. Fails (and so fails the material) for an effect
// type of 0 or above 4, an effect's slot type (bump map 1, environment map 2,
// dual texture 4) other than the one the effect type gives that slot (bump
// map then none, environment map then none, bump map then environment map,
// dual texture then none), or a short read. A slot of type 0 or of a type no
// effect has holds nothing: it is read as such and the slot keeps what the
// effect type set up. A missing texture leaves its field empty.
RwStream* MatFXMaterialStreamRead(RwStream* stream, RwInt32 length, void* material, RwInt32 offset,
                                  RwInt32 size);
RwStream* MatFXMaterialStreamWrite(RwStream* stream, RwInt32 length, const void* material, RwInt32 offset,
                                   RwInt32 size);
// 0 for a material without an effect.
RwInt32 MatFXMaterialStreamGetSize(const void* material, RwInt32 offset, RwInt32 size);
// The effects flag: non-zero turns the effects on.
RwStream* MatFXAtomicStreamRead(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset, RwInt32 size);
RwStream* MatFXAtomicStreamWrite(RwStream* stream, RwInt32 length, const void* atomic, RwInt32 offset,
                                 RwInt32 size);
RwInt32 MatFXAtomicStreamGetSize(const void* atomic, RwInt32 offset, RwInt32 size);
RwStream* MatFXWorldSectorStreamRead(RwStream* stream, RwInt32 length, void* sector, RwInt32 offset,
                                     RwInt32 size);
RwStream* MatFXWorldSectorStreamWrite(RwStream* stream, RwInt32 length, const void* sector, RwInt32 offset,
                                      RwInt32 size);
RwInt32 MatFXWorldSectorStreamGetSize(const void* sector, RwInt32 offset, RwInt32 size);

// Registers the callbacks with materials, atomics and world sectors when
// RpMatFXPluginAttach has run; false when a registration fails.
RwBool AttachMatFXStream();
