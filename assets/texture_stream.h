// TEXTURE chunks (a material's texture reference: filtering and addressing,
// name and mask name) and TEXDICTIONARY chunks (a .TXD file: Direct3D 8
// native textures, each followed by its EXTENSION).
#pragma once

#include "platform/kit/rw_types.h"

struct RwStream;
struct RwTexture;
struct RwTexDictionary;

// The unpacked STRUCT of a TEXTURE chunk.
struct textureChunkInfo
{
    RwInt32 filtering;   // bits 0..7
    RwInt32 addressingU; // bits 8..11
    RwInt32 addressingV; // bits 12..15 (the U mode when stored as 0)
};

// Reads the payload of a TEXTURE chunk: the texture comes from RwTextureRead
// (current dictionary, else the image files) with one reference for the
// caller; a texture made by this read takes the stored filtering and
// addressing, one already known keeps its own. The kit's mip-mapping switches
// are set from the filter mode for the look-up and restored after. Null when
// the texture cannot be found (its EXTENSION is then skipped) or on failure.
RwTexture* RwTextureStreamRead(RwStream* stream);
RwTexture* RwTextureStreamWrite(RwTexture* texture, RwStream* stream);
RwInt32 RwTextureStreamGetSize(const RwTexture* texture);
// Finds and reads a TEXTURE's STRUCT on its own; bytesRead gets its size
// + 12.
textureChunkInfo* _rwTextureChunkInfoRead(RwStream* stream, textureChunkInfo* info, RwInt32* bytesRead);

// Reads the payload of a TEXDICTIONARY chunk into a new dictionary (not made
// current). Each NATIVETEXTURE chunk must be consumed exactly by its texture
// and EXTENSION. Null on failure, with every texture read so far destroyed.
RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream);
// Writes the TEXDICTIONARY chunk with its header; the textures go oldest
// first, so a dictionary read back lists them in the same order.
RwTexDictionary* RwTexDictionaryStreamWrite(RwTexDictionary* dict, RwStream* stream);
// Payload bytes of the TEXDICTIONARY chunk.
RwInt32 RwTexDictionaryStreamGetSize(const RwTexDictionary* dict);
