// Collision data and queries: a binary space partition over the triangles
// of a geometry or the polygons of a world sector, and the line and sphere
// queries against them.
#pragma once

#include "platform/kit/rw_camera.h"
#include "platform/kit/world.h"

// Child kinds of a branch node.
inline constexpr RwUInt8 rpCOLLTREELEAF = 1;
inline constexpr RwUInt8 rpCOLLTREEBRANCH = 2;

struct RpCollTreeBranch
{
    RwUInt16 type; // split axis as a byte offset: 0 x, 4 y, 8 z
    RwUInt8 leftType;
    RwUInt8 rightType;
    RwUInt16 leftNode;
    RwUInt16 rightNode;
    RwReal leftValue;  // the left child holds what lies at or below this value
    RwReal rightValue; // the right child holds what lies at or above this value
};

struct RpCollTreeLeaf
{
    RwUInt16 numTriangles;
    RwUInt16 firstTriangle; // index into the triangle map
};

// numLeafNodes leaves and numLeafNodes - 1 branches; the root is branch 0,
// or leaf 0 when there is a single leaf.
struct RpCollTree
{
    RwInt32 numLeafNodes;
    RpCollTreeBranch* branchNodes; // null with one leaf
    RpCollTreeLeaf* leafNodes;
};

// The collision data of a geometry or world sector, in one allocation.
struct RpCollisionData
{
    RpCollTree* tree;
    RwInt32 numTriangles;
    RwUInt16* triangleMap; // triangle (or polygon) indices, each leaf's together
};

// Bytes of a tree of numLeafNodes leaves (its header, the branches and the
// leaves) as laid out by _rpCollBSPTreeInit; 0 for fewer than 1 leaf.
RwUInt32 _rpCollBSPTreeMemGetSize(RwInt32 numLeafNodes);
// Lays out a tree of numLeafNodes leaves in memory of
// _rpCollBSPTreeMemGetSize bytes starting at the tree: the branch array
// follows the header, the leaf array the branches.
RpCollTree* _rpCollBSPTreeInit(RpCollTree* tree, RwInt32 numLeafNodes);

// The part of a world sector's 384-byte collision block that the sector
// keeps: nodes 0 to the highest index reachable from node 1 (3 bytes each;
// node i has children 2i and 2i + 1 when bit 7 of its first byte is set),
// rounded up to a multiple of 4. Children past the block's 128 nodes are
// not followed.
RwInt32 _rpCollSectorFindSize(const RwUInt8* block);

// One allocation laid out for the given counts (all fields zero, arrays in
// place); NULL with an out-of-memory error under the collision plug-in, or
// for counts below 1 or above 65535.
RpCollisionData* _rpCollisionDataCreate(RwInt32 numLeafNodes, RwInt32 numTriangles);
void _rpCollisionDataDestroy(RpCollisionData* data);
// The data an object holds (NULL for none); setting replaces and frees the
// old data. Require RpCollisionPluginAttach.
RpCollisionData* _rpCollisionGeometryGetData(const RpGeometry* geometry);
void _rpCollisionGeometrySetData(RpGeometry* geometry, RpCollisionData* data);
RpCollisionData* _rpCollisionWorldSectorGetData(const RpWorldSector* sector);
void _rpCollisionWorldSectorSetData(RpWorldSector* sector, RpCollisionData* data);
// The plug-in data offsets (-1 before attach), for the stream callbacks.
RwInt32 _rpCollisionGeometryDataOffset();
RwInt32 _rpCollisionWorldSectorDataOffset();

// Registers the collision data with geometries and world sectors (and an
// engine and atomic extension); true on success.
RwBool RpCollisionPluginAttach();

struct RpCollisionBuildParam
{
    RwInt32 dummy;
};

// Builds the tree over the geometry's triangles (morph target 0) at run time,
// replacing any it had. NULL when the geometry has no triangles or
// allocation fails.
RpGeometry* RpCollisionGeometryBuildData(RpGeometry* geometry, RpCollisionBuildParam* param);
RpGeometry* RpCollisionGeometryDestroyData(RpGeometry* geometry);
RwBool RpCollisionGeometryQueryData(const RpGeometry* geometry);

// Builds the tree over the world sector's polygons, replacing any it had.
// NULL when the sector has no polygons, more than 65535, or allocation
// fails.
RpWorldSector* RpCollisionWorldSectorBuildData(RpWorldSector* sector, RpCollisionBuildParam* param);
RwBool RpCollisionWorldSectorQueryData(const RpWorldSector* sector);

enum RpIntersectType : RwInt32
{
    rpINTERSECTNONE = 0,
    rpINTERSECTLINE = 1,
    rpINTERSECTPOINT = 2,
    rpINTERSECTSPHERE = 3,
    rpINTERSECTBOX = 4,
    rpINTERSECTATOMIC = 5,
};

struct RpIntersection
{
    RwInt32 type; // rpINTERSECTLINE or rpINTERSECTSPHERE are answered
    union
    {
        RwLine line;
        RwV3d point;
        RwSphere sphere;
        RwBBox box;
    } t;
};

struct RpCollisionTriangle
{
    RwV3d normal;       // unit normal: (v1 - v0) x (v2 - v0), normalised
    RwV3d point;        // lines: where the line meets it; spheres: the nearest point to the centre
    RwInt32 index;      // triangle (geometry) or polygon (sector) index
    RwV3d* vertices[3]; // the triangle's positions
};

// distance: for a line, the fraction 0..1 along it where it meets the
// triangle; for a sphere, the distance of the nearest point from the centre
// divided by the radius (0..1). Returning NULL stops the query.
using RpIntersectionCallBackGeometryTriangle = RpCollisionTriangle* (*)(RpIntersection* intersection,
                                                                        RpCollisionTriangle* triangle,
                                                                        RwReal distance, void* data);
using RpIntersectionCallBackWorldTriangle = RpCollisionTriangle* (*)(RpIntersection* intersection,
                                                                     RpWorldSector* sector,
                                                                     RpCollisionTriangle* triangle,
                                                                     RwReal distance, void* data);

// Every triangle of morph target 0 that the line or sphere (in the
// geometry's own space) meets, through the tree when the geometry has one.
// NULL for an intersection type other than line or sphere.
RpGeometry* RpCollisionGeometryForAllIntersections(RpGeometry* geometry, RpIntersection* intersection,
                                                   RpIntersectionCallBackGeometryTriangle callBack,
                                                   void* data);
// Every polygon of every world sector whose box the line or sphere reaches
// (world space). NULL for an intersection type other than line or sphere.
RpWorld* RpCollisionWorldForAllIntersections(RpWorld* world, RpIntersection* intersection,
                                             RpIntersectionCallBackWorldTriangle callBack, void* data);
