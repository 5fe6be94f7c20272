// GEOMETRY chunks: the record (format, counts, coefficients, pre-light
// colours, texture coordinates, triangles, morph targets), the material
// list and the extension (bin mesh, native data and other plug-ins).
#pragma once

#include "platform/kit/geometry.h"
#include "platform/kit/rw_types.h"

struct RwStream;

// The first 28 bytes of a geometry record.
struct RpGeometryChunkInfo
{
    RwUInt32 format;
    RwInt32 numTriangles;
    RwInt32 numVertices;
    RwInt32 numMorphTargets;
    RwSurfaceProperties surfaceProps;
};

// The most bytes of morph-target arrays a geometry read may be given beyond
// what its record stores.
inline constexpr RwUInt32 rpGEOMETRYMAXUNSTOREDMORPHBYTES = 16u << 20;

// Reads the payload of a GEOMETRY chunk into a new geometry with one
// reference. Every count is checked against the record's size before
// anything is made; a morph target may store no arrays (its positions and
// normals are then those of a new morph target), but the arrays that the file
// does not store may not exceed rpGEOMETRYMAXUNSTOREDMORPHBYTES. Present
// flags may only ask for arrays the format provides; triangle vertex indices
// and material slots must exist. A
// geometry whose materials' vertex ranges overlap still loads, with an error
// message. Null on failure, with everything released.
RpGeometry* RpGeometryStreamRead(RwStream* stream);
const RpGeometry* RpGeometryStreamWrite(const RpGeometry* geometry, RwStream* stream);
RwInt32 RpGeometryStreamGetSize(const RpGeometry* geometry);
// The record's size (the STRUCT payload).
RwInt32 GeometryStreamGetSizeActual(const RpGeometry* geometry);
RpGeometryChunkInfo* _rpGeometryChunkInfoRead(RwStream* stream, RpGeometryChunkInfo* info,
                                              RwInt32* bytesRead);
