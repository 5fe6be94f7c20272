// Atomics and clumps. An atomic pairs a frame with a geometry and draws it;
// a clump is a model: a frame hierarchy with atomics, lights and cameras,
// which it owns and destroys with itself.
#pragma once

#include "platform/kit/geometry.h"
#include "platform/kit/rw_frame.h"

struct RpAtomic;
struct RpClump;
struct RpLight;
struct RpWorld;
struct RwCamera;

enum RpAtomicFlag : RwUInt32
{
    rpATOMICCOLLISIONTEST = 0x01,
    rpATOMICRENDER = 0x04, // drawn when its clump or world is rendered
};

// Flags of RpAtomicSetGeometry.
enum RpAtomicSetGeomFlag : RwUInt32
{
    rpATOMICSAMEBOUNDINGSPHERE = 0x01, // keep the atomic's bounding sphere
};

// Where the atomic stands between two morph targets: position runs from 0
// (start target) to time (end target); recipTime is 1 / time.
struct RpInterpolator
{
    RwInt32 flags;
    RwInt16 startMorphTarget;
    RwInt16 endMorphTarget;
    RwReal time;
    RwReal recipTime;
    RwReal position;
};

using RpAtomicCallBackRender = RpAtomic* (*)(RpAtomic* atomic);
using RpAtomicCallBack = RpAtomic* (*)(RpAtomic* atomic, void* data);
using RpLightCallBack = RpLight* (*)(RpLight* light, void* data);
using RwCameraCallBack = RwCamera* (*)(RwCamera* camera, void* data);
using RpClumpCallBack = RpClump* (*)(RpClump* clump, void* data);

struct RpAtomic
{
    RwObjectHasFrame object;      // type rpATOMIC; flags (RpAtomicFlag) in object.flags
    RpGeometry* geometry;         // one reference held
    RwSphere boundingSphere;      // model space
    RwSphere worldBoundingSphere; // kept by RpAtomicGetWorldBoundingSphere
    RpInterpolator interpolator;
    RpAtomicCallBackRender renderCallBack;
    void* pipeline; // the device pipeline a plug-in chose; null for the default
    RpClump* clump;
    RwLLLink inClumpLink;
    RpWorld* world; // the world the atomic was added to on its own
    RwLLLink inWorldLink;
    // plug-in data of the atomic registry follows
};

struct RpClump
{
    RwObject object; // type rpCLUMP; parent is the clump's frame
    RwLinkList atomicList;
    RwLinkList lightList;
    RwLinkList cameraList; // of kit-allocated camera links
    RpWorld* world;
    RwLLLink inWorldLink;
    // plug-in data of the clump registry follows
};

// New atomic with flags collision test and render (0x05), no frame, no
// geometry, the default render callback.
RpAtomic* RpAtomicCreate();
// Leaves its clump and world, releases the geometry reference and the
// device data; the frame is not destroyed. Always true.
RwBool RpAtomicDestroy(RpAtomic* atomic);
// A copy sharing the geometry (one more reference), with the same flags,
// interpolator, render callback, pipeline and plug-in data; no frame, clump
// or world.
RpAtomic* RpAtomicClone(RpAtomic* atomic);
RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame); // null detaches
RwFrame* RpAtomicGetFrame(const RpAtomic* atomic);
// Takes a reference to the geometry (null allowed) and drops the old one;
// the bounding sphere becomes morph target 0's unless flags hold
// rpATOMICSAMEBOUNDINGSPHERE.
RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags);
RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags);
RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic);
RpClump* RpAtomicGetClump(const RpAtomic* atomic);
RpWorld* RpAtomicGetWorld(const RpAtomic* atomic);
RpInterpolator* RpAtomicGetInterpolator(RpAtomic* atomic);
// Draws through the atomic's render callback. NULL when it failed.
RpAtomic* RpAtomicRender(RpAtomic* atomic);
RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callBack); // null: default
RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic);
// The kit's own drawing of an atomic, for render callbacks that wrap it.
RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic);
RpAtomic* RpAtomicSetPipeline(RpAtomic* atomic, void* pipeline);
void* RpAtomicGetPipeline(const RpAtomic* atomic);
// Model-space sphere of the geometry's current morph targets.
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic);
// The model sphere through the frame's world matrix (radius scaled by the
// matrix's longest axis); the model sphere itself without a frame. The
// result lives in the atomic until the next call.
const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic);
// Sets both interpolator targets to `target` (clamped use: NULL outside).
RpAtomic* RpAtomicSetMorphTarget(RpAtomic* atomic, RwInt32 target);

RpInterpolator* RpInterpolatorSetStartMorphTarget(RpInterpolator* interpolator, RwInt32 target,
                                                  RpAtomic* atomic);
RpInterpolator* RpInterpolatorSetEndMorphTarget(RpInterpolator* interpolator, RwInt32 target,
                                                RpAtomic* atomic);
RwInt32 RpInterpolatorGetStartMorphTarget(const RpInterpolator* interpolator);
RwInt32 RpInterpolatorGetEndMorphTarget(const RpInterpolator* interpolator);
RpInterpolator* RpInterpolatorSetValue(RpInterpolator* interpolator, RwReal value);
RwReal RpInterpolatorGetValue(const RpInterpolator* interpolator);
RpInterpolator* RpInterpolatorSetScale(RpInterpolator* interpolator, RwReal scale); // scale > 0
RwReal RpInterpolatorGetScale(const RpInterpolator* interpolator);

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                               RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with atomics
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                     RwPluginDataChunkWriteCallBack writeCB,
                                     RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpAtomicSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
RwInt32 RpAtomicSetStreamRightsCallBack(RwUInt32 pluginID, RwPluginDataChunkRightsCallBack rightsCB);

// New empty clump without frame.
RpClump* RpClumpCreate();
// Leaves its world; destroys its atomics, lights and cameras and its frame
// hierarchy (every frame below the clump's frame). Always true.
RwBool RpClumpDestroy(RpClump* clump);
// A copy: the frame hierarchy cloned, each atomic cloned onto the matching
// cloned frame (sharing geometries), each light cloned likewise; cameras are
// not copied. Not in any world. NULL when anything cannot be made.
RpClump* RpClumpClone(RpClump* clump);
RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame);
RwFrame* RpClumpGetFrame(const RpClump* clump);
// Add and remove: an object is in at most one clump; adding moves it.
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpAddLight(RpClump* clump, RpLight* light);
RpClump* RpClumpRemoveLight(RpClump* clump, RpLight* light);
RpClump* RpClumpAddCamera(RpClump* clump, RwCamera* camera);
RpClump* RpClumpRemoveCamera(RpClump* clump, RwCamera* camera);
RwInt32 RpClumpGetNumAtomics(const RpClump* clump);
RwInt32 RpClumpGetNumLights(const RpClump* clump);
RwInt32 RpClumpGetNumCameras(const RpClump* clump);
RpWorld* RpClumpGetWorld(const RpClump* clump);
// Iterators visit in the order the objects were added and stop at the first
// NULL from the callback; the callback may remove or destroy the object it
// is given.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callBack, void* data);
RpClump* RpClumpForAllLights(RpClump* clump, RpLightCallBack callBack, void* data);
RpClump* RpClumpForAllCameras(RpClump* clump, RwCameraCallBack callBack, void* data);
// Draws every atomic with rpATOMICRENDER; NULL when one failed.
RpClump* RpClumpRender(RpClump* clump);

RwInt32 RpClumpRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructor,
                              RwPluginObjectDestructor destructor, RwPluginObjectCopy copy);
RwInt32 RpClumpGetPluginOffset(RwUInt32 pluginID);
// Stream callbacks for a plug-in already registered with clumps
// (the plug-in's data offset, or -1 when it is not registered).
RwInt32 RpClumpRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RpClumpSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);
