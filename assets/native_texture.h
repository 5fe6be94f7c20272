// The Direct3D 8 native texture of a texture dictionary: a STRUCT with the
// raster's stored format, size, palette and every mip level's pixels as the
// device holds them, so that loading is a copy into a new raster.
#pragma once

#include "platform/kit/rw_types.h"

struct RwStream;
struct RwTexture;

// Reads the STRUCT at the start of a NATIVETEXTURE payload (the texture's
// EXTENSION that follows is the caller's) into a new texture with its
// raster. The raster must come out in the stored format and size, and every
// stored level must exist in it with exactly its expected byte size; the
// stored names are cut to 31 characters. With format conversion off (the
// default) a texture the device cannot hold as stored fails with "Texture
// format or dimensions not supported." or "Compressed texture format not
// supported.". FALSE on failure, with nothing left allocated. length is
// unused.
RwBool _rwD3D8NativeTextureRead(RwStream* stream, RwTexture** textureOut, RwInt32 length);
// Writes the STRUCT (header included) of size - 12 payload bytes.
RwStream* _rwD3D8NativeTextureWrite(RwStream* stream, RwTexture* texture, RwInt32 size);
// The STRUCT's size with its header: 84 without raster, else 100 + palette
// (128 for 4-bit, 1024 for 8-bit) + 4 + the bytes of each level.
RwBool _rwD3D8NativeTextureGetSize(RwInt32* sizeOut, RwTexture* texture);
// The format conversion switch, off at start. Conversion of textures the
// device cannot hold as stored is not available: with the switch on such a
// texture still fails, with the same messages.
void _rwD3D8TexDictionaryEnableRasterFormatConversion(RwBool enable);
