// CLUMP chunks (.DFF models): frame list, geometry list, atomics, lights,
// cameras and the clump's extension; ATOMIC chunks with their right-to-render
// hand-over.
#pragma once

#include "platform/kit/atomic.h"
#include "platform/kit/rw_types.h"

struct RwStream;
struct rwFrameList;

// The distinct geometries of a clump, each holding one reference.
struct rpGeometryList
{
    RpGeometry** geometries;
    RwInt32 numGeoms;
};

// The unpacked STRUCT of a CLUMP chunk.
struct rpClumpChunkInfo
{
    RwInt32 numAtomics;
    RwInt32 numLights;
    RwInt32 numCameras;
};

// Reads the payload of a CLUMP chunk into a new clump that owns its frames,
// atomics (each holding its geometry) and lights. Frame 0 is the clump's
// frame; a further root of the frame list is put under it where the file
// places it (with a log line), so the clump owns every frame. Every frame and
// geometry index must exist. Cameras have no stored layout here: each CAMERA chunk is
// skipped with a log line. Null on failure, with everything released; a
// failure after the clump was made leaves E_RW_READ as the last error.
RpClump* RpClumpStreamRead(RwStream* stream);
// Reads the payload of an ATOMIC chunk. With an empty geometry list the
// atomic's own GEOMETRY chunk follows its STRUCT; with an empty frame list
// the atomic gets no frame. Null on failure, with the atomic released.
RpAtomic* ClumpAtomicStreamRead(RwStream* stream, const rwFrameList* frameList,
                                const rpGeometryList* geometryList);
// A stand-alone ATOMIC payload: no frame, its own geometry.
RpAtomic* RpAtomicStreamRead(RwStream* stream);
rpClumpChunkInfo* _rpClumpChunkInfoRead(RwStream* stream, rpClumpChunkInfo* info, RwInt32* bytesRead);

// Writers and sizes. The clump's frame hierarchy and the distinct geometries
// of its atomics (in atomic order) are written once each; a frame or
// geometry outside them fails the write, as does a clump without frame (its
// size is then 0).
RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream);
RwInt32 RpClumpStreamGetSize(RpClump* clump);
// A light's or camera's part of the clump: a 4-byte STRUCT with the index
// of its frame in the clump's frame list (0 without a frame; a frame not in
// the list fails the write), then its LIGHT or CAMERA chunk. The sizes count
// both chunks with their headers.
RwStream* ClumpLightStreamWrite(RpLight* light, const rwFrameList& frames, RwStream* stream);
RwInt32 ClumpLightAddSize(const RpLight* light);
RwStream* ClumpCameraStreamWrite(RwCamera* camera, const rwFrameList& frames, RwStream* stream);
RwInt32 ClumpCameraAddSize(const RwCamera* camera);
RpAtomic* RpAtomicStreamWrite(RpAtomic* atomic, RwStream* stream);
RwInt32 RpAtomicStreamGetSize(RpAtomic* atomic);

// The geometry list of a clump being written.
rpGeometryList* GeometryListInitialize(rpGeometryList* list, RpClump* clump);
RwBool GeometryListFindGeometry(const rpGeometryList* list, const RpGeometry* geometry, RwInt32* index);
RwInt32 GeometryListStreamGetSize(const rpGeometryList* list);
// Drops the references and frees the table.
rpGeometryList* GeometryListDeinitialize(rpGeometryList* list);
