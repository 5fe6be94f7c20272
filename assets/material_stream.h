// MATERIAL chunks (colour, lighting coefficients, optional texture
// reference, extension) and MATERIALLIST chunks (slots that each hold a
// material or refer back to an earlier slot's).
#pragma once

#include "platform/kit/material.h"
#include "platform/kit/rw_types.h"

struct RwStream;

// The unpacked STRUCT of a MATERIAL chunk.
struct RpMaterialChunkInfo
{
    RwInt32 flags;
    RwRGBA color;
    RwInt32 unused;
    RwInt32 textured;
    RwSurfaceProperties surfaceProps;
};

// Reads the payload of a MATERIAL chunk into a new material with one
// reference. A STRUCT of 16 bytes or less gives the current default
// coefficients. A texture that cannot be read leaves the material untextured;
// the rest of its TEXTURE chunk is passed over. Null on failure, with the
// material released.
RpMaterial* RpMaterialStreamRead(RwStream* stream);
const RpMaterial* RpMaterialStreamWrite(const RpMaterial* material, RwStream* stream);
RwInt32 RpMaterialStreamGetSize(const RpMaterial* material);
// Reads a MATERIAL's STRUCT on its own (coefficients 1, 1, 1 when the STRUCT
// has none); bytesRead gets its size + 12.
RpMaterialChunkInfo* _rpMaterialChunkInfoRead(RwStream* stream, RpMaterialChunkInfo* info,
                                              RwInt32* bytesRead);

// Reads the payload of a MATERIALLIST chunk (the caller found it) into the
// list, which is initialised here. Every back reference must name an earlier
// slot. Null on failure, with the list empty and every material released.
RpMaterialList* _rpMaterialListStreamRead(RwStream* stream, RpMaterialList* list);
// Writes the MATERIALLIST chunk with its header: each slot names the nearest
// earlier slot with the same material, or -1 with the material written.
const RpMaterialList* _rpMaterialListStreamWrite(const RpMaterialList* list, RwStream* stream);
RwInt32 _rpMaterialListStreamGetSize(const RpMaterialList* list);
