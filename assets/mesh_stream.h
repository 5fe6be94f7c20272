// Extension sub-chunks of geometries and world sectors: the bin mesh
// (rwID_BINMESH: the meshes, one index list per material) and the Direct3D 8
// native data (rwID_NATIVEDATA: pre-built vertex and index buffers of native
// geometries and world sectors). Native data is validated and kept as it was
// stored: a u32 instance-block size B, the instance block, then each mesh's
// indices and vertices; the kit draws it (RpNativeData).
#pragma once

#include "platform/kit/rw_types.h"

struct RwStream;
struct RpGeometry;
struct RpMaterialList;
struct RpMeshHeader;
struct RpWorldSector;

// Reads a bin mesh of length bytes for an owner with the material list; for
// a native owner the index lists are not stored. Mesh counts and indices
// above 65535, material indices outside the list, index totals that differ
// from the header's and sizes beyond length are refused. Null on failure.
RpMeshHeader* _rpMeshRead(RwStream* stream, RwInt32 length, bool native, const RpMaterialList* materials,
                          RwInt32 numVertices);
RwStream* _rpMeshWrite(const RpMeshHeader* mesh, bool native, const RpMaterialList* materials,
                       RwStream* stream);
// 12 + 8 per mesh + 4 per index (not for a native owner); 0 without meshes.
RwInt32 _rpMeshSize(const RpMeshHeader* mesh, bool native);

// The geometry plug-in callbacks (rw_plugin.h). The bin mesh read replaces
// the geometry's meshes, which its unlock then keeps.
RwStream* readGeometryMesh(RwStream* stream, RwInt32 length, void* geometry, RwInt32 offset, RwInt32 size);
RwStream* writeGeometryMesh(RwStream* stream, RwInt32 length, const void* geometry, RwInt32 offset,
                            RwInt32 size);
RwInt32 sizeGeometryMesh(const void* geometry, RwInt32 offset, RwInt32 size);

// The same for world sectors: the indices number the sector's vertices, the
// materials are the world's (a sector of a native world stores no index
// lists). The read replaces the sector's meshes, which the world's unlock
// then keeps.
RwStream* readSectorMesh(RwStream* stream, RwInt32 length, void* sector, RwInt32 offset, RwInt32 size);
RwStream* writeSectorMesh(RwStream* stream, RwInt32 length, const void* sector, RwInt32 offset, RwInt32 size);
RwInt32 sizeSectorMesh(const void* sector, RwInt32 offset, RwInt32 size);

RwStream* _rpGeometryNativeRead(RwStream* stream, RpGeometry* geometry);
// The sub-chunk's payload: 12 + 4 + the kept data; 0 for a geometry without
// native data.
RwInt32 _rpGeometryNativeSize(const RpGeometry* geometry);
RwStream* _rpGeometryNativeWrite(RwStream* stream, const RpGeometry* geometry);
RwStream* readGeometryNative(RwStream* stream, RwInt32 length, void* geometry, RwInt32 offset, RwInt32 size);
RwStream* writeGeometryNative(RwStream* stream, RwInt32 length, const void* geometry, RwInt32 offset,
                              RwInt32 size);
RwInt32 sizeGeometryNative(const void* geometry, RwInt32 offset, RwInt32 size);

// The same for the world sectors of a native world (rpWORLDNATIVE): the
// native data is checked against the world's material list and kept on the
// sector; a sector of a world that is not native writes none.
RwStream* _rpWorldSectorNativeRead(RwStream* stream, RpWorldSector* sector);
RwInt32 _rpWorldSectorNativeSize(const RpWorldSector* sector);
RwStream* _rpWorldSectorNativeWrite(RwStream* stream, const RpWorldSector* sector);
RwStream* readWorldSectorNative(RwStream* stream, RwInt32 length, void* sector, RwInt32 offset, RwInt32 size);
RwStream* writeWorldSectorNative(RwStream* stream, RwInt32 length, const void* sector, RwInt32 offset,
                                 RwInt32 size);
RwInt32 sizeWorldSectorNative(const void* sector, RwInt32 offset, RwInt32 size);
