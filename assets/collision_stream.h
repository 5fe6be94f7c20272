// The collision sub-chunk (rwID_COLLISION) of a geometry's or world sector's
// EXTENSION: the stored binary space partition over the object's triangles
// (or polygons) and its triangle index map, so that it need not be built at
// load time.
//
// Payload: int32 leaf count L, int32 triangle count T; L - 1 branch records
// of 16 bytes (u32 type << 16 | left type << 8 | right type, u32 left node
// << 16 | right node, float32 left value, float32 right value); L leaf words
// (u32 triangle count << 16 | first map entry); T int32 map entries. An empty
// payload means no collision data.
#pragma once

#include "platform/kit/rw_types.h"

struct RpCollTree;
struct RpCollisionData;
struct RwStream;

// Reads a tree laid out for its leaf count (_rpCollBSPTreeInit). Every branch
// must split along 0, 4 or 8 and name children of kind leaf or branch that
// exist; every leaf must lie inside a map of numTriangles entries. Null with
// E_RW_READ otherwise or on a short read.
RpCollTree* _rpCollBSPTreeStreamRead(RpCollTree* tree, RwStream* stream, RwInt32 numTriangles);
const RpCollTree* _rpCollBSPTreeStreamWrite(const RpCollTree* tree, RwStream* stream);
// 20L - 16 bytes.
RwInt32 _rpCollBSPTreeStreamGetSize(const RpCollTree* tree);

// Reads a collision payload of length bytes for an object of
// numObjectTriangles triangles (or polygons). *data gets the new collision
// data, or null for an empty payload. Fails (null, *data null, nothing kept)
// for L or T below 1 or above 65535, a payload shorter than the counts need,
// a tree that fails its checks, a map entry at or above numObjectTriangles,
// a short read or no memory.
RwStream* CollisionDataStreamRead(RwStream* stream, RwInt32 length, RwInt32 numObjectTriangles,
                                  RpCollisionData** data);
// Writes the payload of the data (nothing for null).
RwStream* CollisionDataStreamWrite(RwStream* stream, const RpCollisionData* data);
// 8 + 20L - 16 + 4T, 0 for null.
RwInt32 CollisionDataStreamGetSize(const RpCollisionData* data);

// Registers the stream callbacks of the collision data with geometries and
// world sectors when RpCollisionPluginAttach has run (else nothing: the
// sub-chunks are then skipped). False when a registration fails.
RwBool AttachCollisionStream();
