// WORLD chunks (.BSP arenas): the world record, the material list, the tree
// of PLANESECTOR (split) and WORLDSECTOR (leaf) chunks and the world's
// EXTENSION. The world, its sectors and their arrays are carved from one
// block sized from the record's totals; RpWorldDestroy releases it whole.
// Also the right-to-render sub-chunks of worlds and world sectors.
#pragma once

#include "platform/kit/world.h"

struct RwStream;

// Bytes of the records on file.
inline constexpr RwUInt32 rpWORLDCHUNKINFOSIZE = 52;
inline constexpr RwUInt32 rpPLANESECTORCHUNKINFOSIZE = 24;
inline constexpr RwUInt32 rpWORLDSECTORCHUNKINFOSIZE = 44;
// Bytes of a sector's collision block on file.
inline constexpr RwUInt32 rpWORLDSECTORCOLLISIONBLOCKSIZE = 384;

// The plane-sector record.
struct RpPlaneSectorChunkInfo
{
    RwInt32 type; // split axis 0, 4 or 8
    RwReal value;
    RwBool leftIsWorldSector;
    RwBool rightIsWorldSector;
    RwReal leftValue;
    RwReal rightValue;
};

// The world-sector record (the arrays follow it in the same STRUCT).
struct RpWorldSectorChunkInfo
{
    RwInt32 matListWindowBase;
    RwInt32 numPolygons;
    RwInt32 numVertices;
    RwV3d inf; // tight box
    RwV3d sup;
    RwBool collSectorPresent;
    RwBool unused;
};

// The world record.
struct RpWorldChunkInfo
{
    RwInt32 rootIsWorldSector; // non-zero: the root is a WORLDSECTOR
    RwV3d invWorldOrigin;      // the origin times -1
    RwSurfaceProperties surfaceProps;
    RwInt32 numPolygons; // totals over all world sectors
    RwInt32 numVertices;
    RwInt32 numPlaneSectors;
    RwInt32 numWorldSectors;
    RwInt32 colSectorSize; // the sectors' kept collision bytes
    RwUInt32 format;       // the world's flags
};

// Reads the payload of a WORLD chunk (the caller found the chunk). The
// record's totals must equal what the sectors hold: a sector asking for more
// vertices, polygons, sectors or collision bytes than remain fails the read
// before it is carved, and so does a tree that leaves any total unused or
// totals no tree could hold (plane sectors other than world sectors - 1,
// more than 65535 vertices or polygons or 384 collision bytes a sector). So
// do polygon material indices outside the material list, vertex
// indices outside the sector, more than 8 texture-coordinate sets, sector
// counts outside 0..65535, split axes other than 0, 4 and 8 and trees deeper
// than 1024 levels. A world record longer than 52 bytes, or a plane record
// longer than 24, has its rest skipped. Null on failure, with everything
// released.
RpWorld* RpWorldStreamRead(RwStream* stream);
// Writes the WORLD chunk with its header. The record's totals come from
// walking the tree; the flags always carry rpWORLDSECTORSOVERLAP and the
// texture-coordinate count in bits 16..23.
const RpWorld* RpWorldStreamWrite(const RpWorld* world, RwStream* stream);
// Payload bytes of the WORLD chunk.
RwInt32 RpWorldStreamGetSize(const RpWorld* world);

const RpPlaneSector* PlaneSectorStreamWrite(const RpPlaneSector* sector, const RpWorld* world,
                                            RwStream* stream);
RwInt32 PlaneSectorStreamGetSize(const RpPlaneSector* sector, const RpWorld* world);
const RpWorldSector* WorldSectorStreamWrite(const RpWorldSector* sector, const RpWorld* world,
                                            RwStream* stream);
// Payload bytes of the WORLDSECTOR chunk.
RwInt32 WorldSectorStreamGetSize(const RpWorldSector* sector, const RpWorld* world);
// Bytes of its STRUCT: record, arrays (non-native worlds) and collision block.
RwInt32 WorldSectorStreamGetSizeActual(const RpWorldSector* sector, const RpWorld* world);

// Read a record on its own: find its STRUCT (missing fields 0, the rest of
// a longer STRUCT skipped); bytesRead, when not null, gets the STRUCT's size
// + 12. A world-sector STRUCT shorter than its 44-byte record fails.
RpWorldChunkInfo* _rpWorldChunkInfoRead(RwStream* stream, RpWorldChunkInfo* info, RwInt32* bytesRead);
RpPlaneSectorChunkInfo* _rpPlaneSectorChunkInfoRead(RwStream* stream, RpPlaneSectorChunkInfo* info,
                                                    RwInt32* bytesRead);
RpWorldSectorChunkInfo* _rpWorldSectorChunkInfoRead(RwStream* stream, RpWorldSectorChunkInfo* info,
                                                    RwInt32* bytesRead);

// The right-to-render sub-chunk (rwID_RIGHTTORENDER) of worlds and world
// sectors: int32 plug-in ID, int32 extra data (absent in a 4-byte payload:
// 0). Each class keeps the pair in its plug-in data; a reader hands a
// non-zero ID to the class's rights callbacks afterwards. Written (8 bytes)
// only for a non-zero ID.
RwStream* _rpReadWorldRights(RwStream* stream, RwInt32 length, void* world, RwInt32 offset, RwInt32 size);
RwStream* _rpWriteWorldRights(RwStream* stream, RwInt32 length, const void* world, RwInt32 offset,
                              RwInt32 size);
RwInt32 _rpSizeWorldRights(const void* world, RwInt32 offset, RwInt32 size);
RwStream* _rpReadSectRights(RwStream* stream, RwInt32 length, void* sector, RwInt32 offset, RwInt32 size);
RwStream* _rpWriteSectRights(RwStream* stream, RwInt32 length, const void* sector, RwInt32 offset,
                             RwInt32 size);
RwInt32 _rpSizeSectRights(const void* sector, RwInt32 offset, RwInt32 size);

// Registers the right-to-render data (8 bytes) with worlds and world sectors
// unless the kit has, and the stream callbacks above. False on failure.
RwBool AttachWorldStream();
