// Geometries: the vertices, triangles, morph targets and material list that
// an atomic draws, and the meshes (one index list per material) they are
// drawn as. Geometries are reference counted: every atomic that uses one
// holds a reference, and RpGeometryDestroy drops one.
#pragma once

#include "platform/kit/material.h"

struct RpGeometry;

// Geometry format flags.
enum RpGeometryFlag : RwUInt32
{
    rpGEOMETRYTRISTRIP = 0x01,
    rpGEOMETRYPOSITIONS = 0x02,
    rpGEOMETRYTEXTURED = 0x04, // one texture-coordinate set
    rpGEOMETRYPRELIT = 0x08,   // one colour per vertex
    rpGEOMETRYNORMALS = 0x10,
    rpGEOMETRYLIGHT = 0x20, // lit by the lights of the world being drawn
    rpGEOMETRYMODULATEMATERIALCOLOR = 0x40,
    rpGEOMETRYTEXTURED2 = 0x80, // two texture-coordinate sets
    rpGEOMETRYNATIVE = 0x01000000,
    rpGEOMETRYTEXCOORDSETSMASK = 0x00FF0000, // number of sets in bits 16..23
};

// Lock modes: which arrays the caller means to change. Unlocking re-uploads
// what was locked; locking the polygons rebuilds the meshes from the
// triangles.
enum RpGeometryLockMode : RwInt32
{
    rpGEOMETRYLOCKPOLYGONS = 0x01,
    rpGEOMETRYLOCKVERTICES = 0x02,
    rpGEOMETRYLOCKNORMALS = 0x04,
    rpGEOMETRYLOCKPRELIGHT = 0x08,
    rpGEOMETRYLOCKTEXCOORDS = 0x10,
    rpGEOMETRYLOCKTEXCOORDS1 = 0x10,
    rpGEOMETRYLOCKTEXCOORDS2 = 0x20,
    rpGEOMETRYLOCKTEXCOORDSALL = 0xFF0,
    rpGEOMETRYLOCKALL = 0xFFF,
};

inline constexpr RwInt32 rwMAXTEXTURECOORDS = 8;
// Vertex counts must stay below this: triangles index vertices with 16 bits.
inline constexpr RwInt32 rpGEOMETRYMAXVERTICES = 65536;

struct RwTexCoords
{
    RwReal u;
    RwReal v;
};

// Three vertex indices and the slot of the triangle's material in the
// geometry's material list. The vertex order decides which faces the cull
// modes drop (rw_render_state.h).
struct RpTriangle
{
    RwUInt16 vertIndex[3];
    RwUInt16 matIndex;
};

// One key shape: positions and (when the geometry has normals) normals of
// every vertex. The normals lie directly after the positions in one array.
struct RpMorphTarget
{
    RpGeometry* parentGeom;
    RwSphere boundingSphere; // model space
    RwV3d* verts;
    RwV3d* normals; // null without rpGEOMETRYNORMALS
};

// Primitive type of a mesh header, in the low byte of its flags.
enum RpMeshHeaderFlags : RwUInt32
{
    rpMESHHEADERTRILIST = 0x00,
    rpMESHHEADERTRISTRIP = 0x01,
    rpMESHHEADERTRIFAN = 0x02,
    rpMESHHEADERLINELIST = 0x04,
    rpMESHHEADERPOLYLINE = 0x08,
    rpMESHHEADERPOINTLIST = 0x10,
    rpMESHHEADERPRIMMASK = 0xFF,
    rpMESHHEADERUNINDEXED = 0x100, // drawn without the index lists
};

// One material's index list into the owner's vertices.
struct RpMesh
{
    RwUInt16* indices; // null for a native owner
    RwUInt32 numIndices;
    RpMaterial* material; // not a reference: the owner's material list holds it
};

// The meshes of a geometry or world sector, in one allocation: the header,
// then numMeshes RpMesh, then all index lists back to back.
struct RpMeshHeader
{
    RwUInt32 flags;
    RwUInt16 numMeshes;
    RwUInt16 serialNum; // from a kit counter starting at 1
    RwUInt32 totalIndicesInMesh;
    RwUInt32 firstMeshOffset; // always 0
};

inline RpMesh* RpMeshHeaderGetMeshes(RpMeshHeader* header)
{
    return reinterpret_cast<RpMesh*>(header + 1);
}
inline const RpMesh* RpMeshHeaderGetMeshes(const RpMeshHeader* header)
{
    return reinterpret_cast<const RpMesh*>(header + 1);
}
// The index area after the meshes, where the meshes' lists lie back to back.
inline RwUInt16* RpMeshHeaderGetIndices(RpMeshHeader* header)
{
    return reinterpret_cast<RwUInt16*>(RpMeshHeaderGetMeshes(header) + header->numMeshes);
}
// A mesh header with room for the meshes and (when numIndices > 0) the
// indices, zeroed, with the next serial number, numMeshes and
// totalIndicesInMesh set and each mesh's index pointer left null (a reader
// points them into RpMeshHeaderGetIndices); NULL when allocation fails or
// numMeshes exceeds 65535.
RpMeshHeader* _rpMeshHeaderCreate(RwUInt32 numMeshes, RwUInt32 numIndices);
void _rpMeshHeaderDestroy(RpMeshHeader* header);
// The kit primitive type of a mesh header's flags: 3 list, 4 strip, 5 fan,
// 1 line list, 2 polyline, 6 point list; 0 for anything else.
RwInt32 _rpMeshHeaderGetPrimType(RwUInt32 flags);
// Builds the meshes of `numTriangles` triangles, one mesh per material slot
// used, in slot order (triangle lists, or degenerate-stitched strips when
// `strips`); `materials` resolves a triangle's slot (base added). Empty
// triangles yield a header with no meshes. NULL when allocation fails.
RpMeshHeader* _rpMeshHeaderBuild(const RpTriangle* triangles, RwInt32 numTriangles,
                                 const RpMaterialList* materials, RwInt32 materialBase, RwBool strips);

struct RpNativeInstance; // device data of native data, made when first drawn

// Raw data of a native owner: the pre-built Direct3D 8 vertex and index
// buffers its file carried, as the file stored them. `size` bytes follow the
// struct: u32 size B of the instance block; the block (u16 serial number of
// the owner's mesh header, u16 mesh count M, M records of 44 bytes: lowest
// vertex index used, vertex stride, vertex count, index count, material
// index in the owner's material list, vertex format (a flexible vertex format
// code), Direct3D 8 primitive type, two buffer words, base index, vertex
// alpha, managed, flags, fill); then, per mesh, its 16-bit indices (numbering
// the owner's vertices) and its vertices from the lowest one used, each
// `stride` bytes in the format's layout. All little-endian.
struct RpNativeData
{
    RwUInt32 size;
    RpNativeInstance* instance;
    // `size` bytes follow
};

// Native data of `size` bytes (uninitialised) with no device data; NULL
// with E_RW_NOMEM when memory runs out.
RpNativeData* _rpNativeDataCreate(RwUInt32 size);
// Frees the data and its device data; null allowed.
void _rpNativeDataDestroy(RpNativeData* data);
inline RwUInt8* _rpNativeDataGetBytes(RpNativeData* data)
{
    return reinterpret_cast<RwUInt8*>(data + 1);
}
inline const RwUInt8* _rpNativeDataGetBytes(const RpNativeData* data)
{
    return reinterpret_cast<const RwUInt8*>(data + 1);
}

struct RpGeometryInstance; // device data of one geometry

struct RpGeometry
{
    RwUInt32 flags;
    RwUInt32 lockedSinceLastInst; // lock modes since the device last uploaded
    RwInt32 refCount;
    RwInt32 numTriangles;
    RwInt32 numVertices;
    RwInt32 numMorphTargets;
    RwInt32 numTexCoordSets;
    RwSurfaceProperties surfaceProps; // the file's coefficients
    RpMaterialList matList;
    RpTriangle* triangles;                      // numTriangles; null when none or native
    RwRGBA* preLitLum;                          // numVertices; only with rpGEOMETRYPRELIT
    RwTexCoords* texCoords[rwMAXTEXTURECOORDS]; // numTexCoordSets arrays of numVertices
    RpMeshHeader* mesh;                         // null until read or built by unlock
    RpNativeData* nativeData;                   // native geometries only
    RpMorphTarget* morphTarget;                 // numMorphTargets
    RpGeometryInstance* instance;               // the device's buffers, made when first drawn
    RwInt32 locked;                             // lock modes of the lock in progress, 0 when unlocked
    // plug-in data of the geometry registry follows
};

// nv vertices (0..65535), nt triangles (0 or more), format flags (above; the
// set count in bits 16..23 or the textured bits). Morph target 0 has
// positions and, with rpGEOMETRYNORMALS, normals; a native geometry gets no
// arrays. The new geometry has one reference and is locked with
// rpGEOMETRYLOCKALL (unlock it when filled). NULL on a count out of range.
RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format);
// Drops one reference; the last frees the arrays, meshes, device data,
// material references and plug-in data. Always true.
RwBool RpGeometryDestroy(RpGeometry* geometry);
RpGeometry* RpGeometryAddRef(RpGeometry* geometry);
void _rpGeometryAddRef(RpGeometry* geometry);
RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode);
// Ends a lock. Builds the meshes from the triangles when the geometry has
// none (or the polygons were locked) and is not native, computes no bounding
// spheres (readers set them; RpMorphTargetCalcBoundingSphere computes one),
// and marks what was locked for re-upload. NULL when mesh building fails.
RpGeometry* RpGeometryUnlock(RpGeometry* geometry);
RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry);
RpGeometry* RpGeometrySetFlags(RpGeometry* geometry, RwUInt32 flags);
// Adds count morph targets with the same arrays as target 0 (positions
// copied from target 0); the index of the first new one, or -1.
RwInt32 RpGeometryAddMorphTargets(RpGeometry* geometry, RwInt32 count);
RwInt32 RpGeometryAddMorphTarget(RpGeometry* geometry);
RpMorphTarget* RpGeometryGetMorphTarget(const RpGeometry* geometry, RwInt32 index); // NULL outside
RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTexCoordSets(const RpGeometry* geometry);
RpTriangle* RpGeometryGetTriangles(const RpGeometry* geometry);
RwRGBA* RpGeometryGetPreLightColors(const RpGeometry* geometry);
// Texture coordinates of set `index` counted from 1; NULL outside.
RwTexCoords* RpGeometryGetVertexTexCoords(const RpGeometry* geometry, RwInt32 index);
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry);
RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index);
const RwSurfaceProperties* RpGeometryGetSurfaceProperties(const RpGeometry* geometry);
RpGeometry* RpGeometrySetSurfaceProperties(RpGeometry* geometry, const RwSurfaceProperties* properties);
RpMeshHeader* RpGeometryGetMesh(const RpGeometry* geometry);
using RpMaterialCallBack = RpMaterial* (*)(RpMaterial* material, void* data);
// Visits every material slot in order until a callback returns NULL.
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack callBack, void* data);
using RpMeshCallBack = RpMesh* (*)(RpMesh* mesh, RpMeshHeader* header, void* data);
RpGeometry* RpGeometryForAllMeshes(RpGeometry* geometry, RpMeshCallBack callBack, void* data);
// Sets *result to false when the vertex index ranges used by the triangles of
// two different materials overlap, else true.
const RpGeometry* RpGeometryIsCorrectlySorted(const RpGeometry* geometry, RwBool* result);
// Puts the material in the triangle's slot: its existing slot, or a new one.
const RpGeometry* RpGeometryTriangleSetMaterial(RpGeometry* geometry, RpTriangle* triangle,
                                                RpMaterial* material);
RpMaterial* RpGeometryTriangleGetMaterial(const RpGeometry* geometry, const RpTriangle* triangle);
void RpGeometryTriangleSetVertexIndices(const RpGeometry* geometry, RpTriangle* triangle, RwUInt16 v1,
                                        RwUInt16 v2, RwUInt16 v3);

RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* morphTarget, const RwSphere* sphere);
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget);
// The sphere around the box of the target's positions; NULL when the target
// has no positions.
const RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* morphTarget, RwSphere* sphere);
RwV3d* RpMorphTargetGetVertices(const RpMorphTarget* morphTarget);
RwV3d* RpMorphTargetGetVertexNormals(const RpMorphTarget* morphTarget);

RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                 RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with geometrys
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                       RwPluginDataChunkWriteCallBack writeCB,
                                       RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpGeometrySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
