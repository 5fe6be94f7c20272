// Skeletal animation data on file: HANIMANIMATION chunks (.ANM files: one
// keyframe animation of a bone hierarchy) and the hierarchy sub-chunk
// (rwID_HANIM) of a frame's EXTENSION, which gives the frame its node ID and,
// on the frame that roots a skeleton, the whole hierarchy.
//
// Animation payload: int32 version 0x100, int32 scheme ID, int32 key count,
// int32 flags, float32 duration (seconds), then the keys in the scheme's
// layout. A standard key (scheme 1) is 36 bytes: float32 time, quaternion
// x y z w, translation x y z, then the byte offset of the same node's
// previous key from the start of the key array (read as the key at offset /
// 36); 0xFFFFFFFF means none. A first key may also name itself, a later key
// or a key another first key names (files that store 0 there): the kit reads
// such a key as one without a previous key.
#pragma once

#include "platform/kit/rp_hanim.h"

struct RwStream;

// Bytes of a standard key on file.
inline constexpr RwUInt32 rpHANIMSTDKEYFRAMEFILESIZE = 36;
// The previous-key offset of a node's first key.
inline constexpr RwUInt32 rpHANIMNOPREVIOUSKEYFRAME = 0xFFFFFFFFu;

// Opens the file through the kit's file streams, finds its HANIMANIMATION
// chunk, reads it and closes the stream on every path. Null on failure.
RpHAnimAnimation* RpHAnimAnimationRead(const RwChar* filename);
// Reads the payload of a HANIMANIMATION chunk. Fails (null) for a version
// other than 0x100, an unregistered scheme (E_RP_HANIM_INTERP_IDUNKNOWN), a
// negative key count or one whose keys would not fit in 2 GB, a standard key
// whose previous-key offset names no key of the array (and is not
// 0xFFFFFFFF), a short read or no memory. The caller owns the result
// (RpHAnimAnimationDestroy).
RpHAnimAnimation* RpHAnimAnimationStreamRead(RwStream* stream);
// Writes the chunk with its header; false on failure.
RwBool RpHAnimAnimationWrite(const RpHAnimAnimation* animation, const RwChar* filename);
const RpHAnimAnimation* RpHAnimAnimationStreamWrite(const RpHAnimAnimation* animation, RwStream* stream);
// Payload bytes of the chunk: 20 + the keys.
RwInt32 RpHAnimAnimationStreamGetSize(const RpHAnimAnimation* animation);

// The frame's hierarchy sub-chunk: int32 version 0x100, int32 node ID, int32
// node count; with a count of 1 or more also int32 hierarchy flags, int32
// keyframe size and per node int32 ID, index and flags. A frame that roots a
// hierarchy made from the record gets it (owning it). Fails for a version
// other than 0x100, nodes that do not fit in length, a keyframe size below 36
// or above rpHANIMMAXKEYFRAMESIZE, a node index outside the hierarchy, a
// short read or no memory.
RwStream* HAnimRead(RwStream* stream, RwInt32 length, void* frame, RwInt32 offset, RwInt32 size);
// Writes the frame's node ID and, for a full hierarchy the frame owns, the
// hierarchy; a sub-hierarchy is stored with 0 nodes.
RwStream* HAnimWrite(RwStream* stream, RwInt32 length, const void* frame, RwInt32 offset, RwInt32 size);
// 12, or 20 + 12 per node; 0 for a frame with node ID -1 and no hierarchy.
RwInt32 HAnimSize(const void* frame, RwInt32 offset, RwInt32 size);

// The largest keyframe size a stored hierarchy may ask its pose buffers for.
inline constexpr RwInt32 rpHANIMMAXKEYFRAMESIZE = 4096;

// Registers the hierarchy sub-chunk's callbacks with frames when
// RpHAnimPluginAttach has run; false when the registration fails.
RwBool AttachHAnimStream();
