// The skin sub-chunk (rwID_SKIN) of a geometry's EXTENSION, and of an
// atomic's in older files: every vertex bound to up to four bones with
// weights, and each bone's inverse bind matrix.
//
// Geometry payload: int32 bone count B; per vertex four one-byte bone
// indices (byte 0 pairs with weight 0); per vertex four float32 weights; per
// bone 4 skipped bytes (written 0xDEADDEAD) and the 64-byte matrix (16 words:
// right, flags, up, fill, at, fill, pos, fill). A native geometry stores a
// STRUCT chunk holding int32 platform 8 and int32 B instead. The atomic form
// has 4 skipped bytes after B and 12 before each matrix.
#pragma once

#include "platform/kit/rp_skin.h"

struct RwStream;

// Reads the skin of the geometry (vertex count from it). Fails for a payload
// shorter than the counts need (computed in 64 bits), a negative bone count,
// a bone index at or above the bone count with a non-zero weight, native
// data for a platform other than 8, a short read or no memory. A weightless
// index beyond the bones is kept as stored: it moves nothing.
RwStream* SkinGeometryRead(RwStream* stream, RwInt32 length, void* geometry, RwInt32 offset, RwInt32 size);
RwStream* SkinGeometryWrite(RwStream* stream, RwInt32 length, const void* geometry, RwInt32 offset,
                            RwInt32 size);
// 4 + 20V + 68B, 20 for native geometry, 0 without skin.
RwInt32 SkinGeometrySize(const void* geometry, RwInt32 offset, RwInt32 size);
RwStream* _rpSkinGeometryNativeRead(RwStream* stream, RpGeometry* geometry);
RwStream* _rpSkinGeometryNativeWrite(RwStream* stream, const RpGeometry* geometry);
RwInt32 _rpSkinGeometryNativeSize(const RpGeometry* geometry);

// Reads the older atomic form into the atomic's geometry, unless it already
// has skin data or the atomic has no geometry (the sub-chunk is then skipped
// whole). Checks as for geometries.
RwStream* SkinAtomicRead(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset, RwInt32 size);
// No atomic skin sub-chunk is written.
RwStream* SkinAtomicWrite(RwStream* stream, RwInt32 length, const void* atomic, RwInt32 offset, RwInt32 size);
RwInt32 SkinAtomicGetSize(const void* atomic, RwInt32 offset, RwInt32 size);

// Registers the callbacks with geometries and atomics when RpSkinPluginAttach
// has run; false when a registration fails.
RwBool AttachSkinStream();
