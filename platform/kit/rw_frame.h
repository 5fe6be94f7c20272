// Frames: the kit's transform hierarchy. Each frame holds a modelling matrix
// relative to its parent and a world matrix (LTM) computed from it on demand.
// Children hang in a list headed by their parent's first child; a new child
// goes to the head. Objects that sit on a frame (atomics, lights, cameras)
// embed an RwObjectHasFrame and learn through its sync callback when their
// frame, or any frame above it, moved.
#pragma once

#include "platform/kit/rw_math.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_types.h"

struct RwFrame;
struct RwObjectHasFrame;

// Called when the object's frame (or one above it) is marked as moved: the
// object must treat whatever it derived from the frame's world matrix as
// stale (read it again with RwFrameGetLTM when needed). It must not change
// the hierarchy. Returns the object.
typedef RwObjectHasFrame* (*RwObjectHasFrameSyncFunction)(RwObjectHasFrame* object);

// The part of an object that hangs on a frame; object.parent is the frame.
struct RwObjectHasFrame
{
    RwObject object;
    RwLLLink lFrame; // link in the frame's object list
    RwObjectHasFrameSyncFunction sync;
};

// Frame private flags.
enum RwFrameFlag : RwUInt8
{
    rwFRAMEPRIVATEHIERARCHYSYNCLTM = 0x01, // the world matrix is stale
};

// A frame; plug-in data follows it in the same block. Read the fields through
// the functions below.
struct RwFrame
{
    RwObject object;       // type rwFRAME; privateFlags hold RwFrameFlag bits
    RwLinkList objectList; // RwObjectHasFrame::lFrame links
    RwMatrix modelling;    // relative to the parent
    RwMatrix ltm;          // world matrix, valid when not flagged stale
    RwFrame* parent;
    RwFrame* child; // first child
    RwFrame* next;  // next sibling
    RwFrame* clone; // while the hierarchy is being cloned: this frame's copy
    RwFrame* walk;  // private scratch link of the world-matrix update
};

typedef RwFrame* (*RwFrameCallBack)(RwFrame* frame, void* data);
typedef RwObject* (*RwObjectCallBack)(RwObject* object, void* data);

// A new root frame: identity matrix flagged orthonormal and identity, plug-in
// data constructed. Null on failure (E_RW_NOMEM, or a failed constructor).
RwFrame* RwFrameCreate();
// Removes the frame from its parent, turns its children into roots, lets go
// of its objects (their frame becomes null), runs the plug-in destructors and
// frees it.
RwBool RwFrameDestroy(RwFrame* frame);
// Destroys the frame and every frame below it (not their objects, which let
// go of their frames).
RwBool RwFrameDestroyHierarchy(RwFrame* frame);
// Puts child at the head of parent's child list, first removing it from any
// parent it had; its modelling matrix is kept (now relative to parent). Null
// (E_RW_FRAMECYCLE) when parent is child or lies below it.
RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child);
// Takes the frame off its parent; it becomes a root with the same modelling
// matrix.
RwFrame* RwFrameRemoveChild(RwFrame* child);
RwFrame* RwFrameGetParent(const RwFrame* frame);
// The top frame of the hierarchy the frame belongs to.
RwFrame* RwFrameGetRoot(const RwFrame* frame);
// The modelling matrix, to read or change; after changing it by hand call
// RwMatrixUpdate and RwFrameUpdateObjects.
RwMatrix* RwFrameGetMatrix(RwFrame* frame);
// The world matrix (modelling matrix times the parent's world matrix),
// recomputed first when the frame or one above it moved.
RwMatrix* RwFrameGetLTM(RwFrame* frame);

// Transforms of the modelling matrix, combined as RwMatrixTransform does
// (angles in degrees); each marks the frame as moved.
RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* translation, RwOpCombineType combine);
RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* scale, RwOpCombineType combine);
RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* matrix, RwOpCombineType combine);
RwFrame* RwFrameSetIdentity(RwFrame* frame);
RwFrame* RwFrameOrthoNormalize(RwFrame* frame);
// Marks the frame and everything below it as moved: their world matrices go
// stale and the sync callbacks of their objects run (once per move: frames
// already stale are not visited again).
RwFrame* RwFrameUpdateObjects(RwFrame* frame);
// True when the frame's world matrix is stale.
RwBool RwFrameDirty(const RwFrame* frame);

// Calls the callback for each direct child in list order until it returns
// null; the callback may remove or destroy the child it gets.
RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data);
// Calls the callback for each object on the frame until it returns null; the
// callback may take the object it gets off the frame.
RwFrame* RwFrameForAllObjects(RwFrame* frame, RwObjectCallBack callBack, void* data);
// The number of frames in the hierarchy below and including the frame.
RwInt32 RwFrameCount(RwFrame* frame);
// Copies the frame and every frame below it (matrices, child order, plug-in
// data through the copy callbacks), not their objects; the copy is a root.
// All frames are made before any copy callback runs, so a callback may look
// up the copy of any frame of the hierarchy with _rwFrameGetClone. Null on
// failure, with nothing left behind.
RwFrame* RwFrameCloneHierarchy(RwFrame* root);
// During the copy callbacks of RwFrameCloneHierarchy: the copy of a frame of
// the hierarchy being cloned. Null otherwise.
RwFrame* _rwFrameGetClone(const RwFrame* source);

// Frame plug-ins (rw_plugin.h).
RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor constructCB,
                              RwPluginObjectDestructor destructCB, RwPluginObjectCopy copyCB);
RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginID);
RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack readCB,
                                    RwPluginDataChunkWriteCallBack writeCB,
                                    RwPluginDataChunkGetSizeCallBack getSizeCB);
RwInt32 RwFrameSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack alwaysCB);

// The hook for objects on frames. SetFrame moves the object to the frame (off
// its previous one; a null frame just takes it off) and runs its sync
// callback; the object's lFrame link and sync must have been initialised
// (_rwObjectHasFrameInitialize).
void _rwObjectHasFrameInitialize(RwObjectHasFrame* object, RwUInt8 type, RwObjectHasFrameSyncFunction sync);
void _rwObjectHasFrameSetFrame(RwObjectHasFrame* object, RwFrame* frame);
inline RwFrame* _rwObjectHasFrameGetFrame(const RwObjectHasFrame* object)
{
    return static_cast<RwFrame*>(object->object.parent);
}
