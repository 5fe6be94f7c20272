// Worlds: a static scene stored as a binary space partition (plane sectors
// splitting space, world sectors holding vertices and polygons), with the
// lights, cameras, clumps and atomics added to it. A world, all its sectors
// and their arrays live in one block; RpWorldDestroy releases it whole.
#pragma once

#include "platform/kit/light.h"

struct RpWorldSector;
struct RpWorldSectorInstance;
struct RpWorldInstance;

enum RpWorldFlag : RwUInt32
{
    rpWORLDTRISTRIP = 0x01, // meshes built by RpWorldUnlock are strips
    rpWORLDPOSITIONS = 0x02,
    rpWORLDTEXTURED = 0x04, // one texture-coordinate set
    rpWORLDPRELIT = 0x08,   // sectors store pre-lit colours
    rpWORLDNORMALS = 0x10,  // sectors store normals
    rpWORLDLIGHT = 0x20,    // sectors are lit by the world's lights
    rpWORLDMODULATEMATERIALCOLOR = 0x40,
    rpWORLDTEXTURED2 = 0x80, // two texture-coordinate sets
    rpWORLDTEXCOORDSETSMASK = 0x00FF0000,
    rpWORLDNATIVE = 0x01000000,
    rpWORLDSECTORSOVERLAP = 0x40000000, // plane sectors carry their own left and right values
};

// Order in which RpWorldRender visits the sectors, relative to the current
// camera's position.
enum RpWorldRenderOrder : RwInt32
{
    rpWORLDRENDERNARENDERORDER = 0, // tree order
    rpWORLDRENDERFRONT2BACK = 1,
    rpWORLDRENDERBACK2FRONT = 2,
};

// The split axis of a plane sector is a byte offset into an x, y, z vector.
inline constexpr RwInt32 rpSECTORATOMIC = -1; // type of a world sector
inline constexpr RwInt32 rpSECTORSPLITX = 0;
inline constexpr RwInt32 rpSECTORSPLITY = 4;
inline constexpr RwInt32 rpSECTORSPLITZ = 8;

struct RpSector
{
    RwInt32 type; // rpSECTORATOMIC or a split axis
};

struct RpPlaneSector
{
    RwInt32 type;           // split axis 0, 4 or 8
    RwReal value;           // the plane's position on that axis
    RpSector* leftSubTree;  // low side: its box ends at leftValue
    RpSector* rightSubTree; // high side: its box starts at rightValue
    RwReal leftValue;
    RwReal rightValue;
};

// Normal as signed bytes (component = value / 128) and one fill byte.
struct RpVertexNormal
{
    RwInt8 x;
    RwInt8 y;
    RwInt8 z;
    RwUInt8 pad;
};

// Material index (relative to the sector's window base) and three vertex
// indices into the sector's vertices.
struct RpPolygon
{
    RwUInt16 matIndex;
    RwUInt16 vertIndex[3];
};

struct RpWorldSector
{
    RwInt32 type; // rpSECTORATOMIC
    RpPolygon* polygons;
    RwV3d* vertices;
    RpVertexNormal* normals;
    RwTexCoords* texCoords[rwMAXTEXTURECOORDS];
    RwRGBA* preLitLum;
    RpNativeData* nativeData; // native worlds only
    RwBBox boundingBox;       // from the split planes
    RwBBox tightBoundingBox;  // around the vertices
    RwUInt8* collisionNodes;  // the used part of the file's collision block; null without
    RwUInt32 collisionSize;   // bytes at collisionNodes
    RpMeshHeader* mesh;       // its own allocation, built by RpWorldUnlock when none was read
    RwUInt16 matListWindowBase;
    RwUInt16 numVertices;
    RwUInt16 numPolygons;
    RwUInt16 pad; // spare: the game may keep a number of its own here
    RpWorld* world;
    RwUInt32 lockedSinceLastInst; // non-zero: the device re-uploads the arrays
    RpWorldSectorInstance* instance;
    RpWorldSector* nextInBlock; // every sector taken from the block, tree or not
    // plug-in data of the world-sector registry follows
};

using RpWorldSectorCallBackRender = RpWorldSector* (*)(RpWorldSector* sector);
using RpWorldSectorCallBack = RpWorldSector* (*)(RpWorldSector* sector, void* data);

struct RpWorld
{
    RwObject object; // type rpWORLD
    RwUInt32 flags;
    RwInt32 renderOrder;
    RpMaterialList matList;
    RpSector* rootSector;
    RwInt32 numTexCoordSets;
    RwV3d worldOrigin;
    RwBBox boundingBox;
    RwSurfaceProperties surfaceProps;
    RpWorldSectorCallBackRender renderCallBack;
    RwLinkList lightList;
    RwLinkList clumpList;
    RwLinkList atomicList;
    RwLinkList cameraList; // of kit-allocated camera links
    RwLLLink inRegistryLink;
    RwBool registered;
    RpWorldSector* firstInBlock; // chain of the sectors taken from the block
    RwInt32 numSectorsInBlock;
    RwUInt32 blockSize; // bytes of the block that starts with this world
    RwUInt32 blockUsed;
    RpWorldInstance* instance; // the device's batches of its sectors; null until drawn
    // plug-in data of the world registry follows
};

// An empty world (flags 0, render order back to front, origin 0) with one
// world sector without vertices or polygons whose boxes are the given box;
// registered. NULL when the box is null or allocation fails.
RpWorld* RpWorldCreate(RwBBox* boundingBox);
// Takes out every light, camera, clump and atomic still in the world (they
// are not destroyed), drops the material references, frees the sectors'
// meshes and device data and the block. Always true.
RwBool RpWorldDestroy(RpWorld* world);
// Editing sector arrays after the world was drawn: RpWorldLock, change the
// arrays, RpWorldUnlock, which marks every sector for re-upload.
RpWorld* RpWorldLock(RpWorld* world);
// Builds a mesh for every sector that has none from its polygons (material =
// world material at window base + polygon index; strips with
// rpWORLDTRISTRIP) and marks every sector for re-upload. NULL when building
// fails.
RpWorld* RpWorldUnlock(RpWorld* world);
// Draws the world as the current camera sees it: each sector whose box is
// not outside the camera's view goes to the sector render callback, in the
// world's render order; then the clumps and atomics in the world with
// rpATOMICRENDER. Lights from the world the current camera is in.
RpWorld* RpWorldRender(RpWorld* world);
// Null sets the kit's default, which draws the sector's meshes.
RpWorld* RpWorldSetSectorRenderCallBack(RpWorld* world, RpWorldSectorCallBackRender callBack);
RpWorldSectorCallBackRender RpWorldGetSectorRenderCallBack(const RpWorld* world);
// The kit's default sector drawing, for callbacks that wrap it.
RpWorldSector* _rpWorldSectorDefaultRenderCallBack(RpWorldSector* sector);
// Visits the world sectors depth first, left before right; stops at NULL.
RpWorld* RpWorldForAllWorldSectors(RpWorld* world, RpWorldSectorCallBack callBack, void* data);
RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world);
const RwV3d* RpWorldGetOrigin(const RpWorld* world);
const RwBBox* RpWorldGetBBox(const RpWorld* world);
RwUInt32 RpWorldGetFlags(const RpWorld* world);
RpWorld* RpWorldSetFlags(RpWorld* world, RwUInt32 flags);
RpWorld* RpWorldSetRenderOrder(RpWorld* world, RwInt32 renderOrder);
RwInt32 RpWorldGetRenderOrder(const RpWorld* world);
RwInt32 RpWorldGetNumMaterials(const RpWorld* world);
RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index);
RpWorld* _rpWorldSetSurfaceProperties(RpWorld* world, const RwSurfaceProperties* properties);
const RwSurfaceProperties* _rpWorldGetSurfaceProperties(const RpWorld* world);

RpWorld* RpWorldSectorGetWorld(const RpWorldSector* sector);
const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector);
const RwBBox* RpWorldSectorGetTightBBox(const RpWorldSector* sector);
RwInt32 RpWorldSectorGetNumVertices(const RpWorldSector* sector);
RwInt32 RpWorldSectorGetNumPolygons(const RpWorldSector* sector);

// Membership: an object is in at most one world; adding moves it. A clump
// added brings its atomics, lights and cameras along for drawing and
// lighting; RpWorldRender draws it.
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldAddAtomic(RpWorld* world, RpAtomic* atomic);
RpWorld* RpWorldRemoveAtomic(RpWorld* world, RpAtomic* atomic);
// Iterators stop at the first NULL; the callback may remove the object.
RpWorld* RpWorldForAllLights(RpWorld* world, RpLightCallBack callBack, void* data);
RpWorld* RpWorldForAllClumps(RpWorld* world, RpClumpCallBack callBack, void* data);
RpWorld* RpWorldForAllAtomics(RpWorld* world, RpAtomicCallBack callBack, void* data);
RpWorld* RpWorldForAllCameras(RpWorld* world, RwCameraCallBack callBack, void* data);
// The world the camera was added to, or NULL.
RpWorld* RwCameraGetWorld(const RwCamera* camera);

// Registers the world's plug-in data with the cameras and sets up the
// world's registries; part of the engine's plug-in attach. true on success.
RwBool RpWorldPluginAttach();
RwInt32 RpWorldRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpWorldGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with worlds
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpWorldRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpWorldSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
RwInt32 RpWorldSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB);
RwInt32 RpWorldSectorRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                                    RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpWorldSectorGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with worldsectors
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpWorldSectorRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                          RwPluginDataChunkWriteCallBack writeCB,
                                          RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpWorldSectorSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
RwInt32 RpWorldSectorSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB);

// The world reader's building blocks. The reader sizes the block from its
// record's totals with these piece sizes (every piece rounded up to
// rpWORLDBLOCKALIGN), creates it, takes the sectors and their arrays from
// it in reading order, then calls _rpWorldFindBBox,
// _rpWorldSetupSectorBoundingBoxes and RpWorldUnlock. On a failure at any
// point RpWorldDestroy releases what was built.
inline constexpr RwUInt32 rpWORLDBLOCKALIGN = 16;
RwUInt32 _rpWorldBlockPieceSize(RwUInt32 bytes);
RwUInt32 _rpWorldBlockWorldSize();  // the world with its plug-in data
RwUInt32 _rpWorldBlockSectorSize(); // a world sector with its plug-in data
RwUInt32 _rpWorldBlockPlaneSize();  // a plane sector
// A zeroed block of `size` bytes (at least the world's piece) with the world
// at its start: flags, render order back to front, surface 1, 1, 1, empty
// lists and material list, default sector callback, plug-in data made; not
// registered. NULL with E_RW_NOMEM when allocation fails.
RpWorld* _rpWorldCreateBlock(RwUInt32 size);
// The next `bytes` of the block (zeroed, aligned), or NULL (with an error)
// when they would pass its end.
void* _rpWorldBlockTake(RpWorld* world, RwUInt32 bytes);
// A world sector (type -1, plug-in data made) or plane sector from the block.
RpWorldSector* _rpWorldTakeWorldSector(RpWorld* world);
RpPlaneSector* _rpWorldTakePlaneSector(RpWorld* world);
// Registered worlds are the ones cameras can be found in.
RpWorld* _rpWorldRegisterWorld(RpWorld* world);
RpWorld* _rpWorldUnregisterWorld(RpWorld* world);
// The world's box: the union of its sectors' tight boxes (left alone when
// no sector has vertices).
RpWorld* _rpWorldFindBBox(RpWorld* world);
// Each sector's box from the world's box cut by the split planes above it.
RpWorld* _rpWorldSetupSectorBoundingBoxes(RpWorld* world);
