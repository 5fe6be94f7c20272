// Skeletal animation: keyframe animations, the interpolation schemes that
// play them, and animation hierarchies (the bone tree of a skinned model,
// with the pose the animations give it and the bone matrices made from it).
//
// A hierarchy lists its nodes depth-first. A node's push flag saves the
// parent matrix before the node; its pop flag brings the saved one back
// after it (a leaf pops), so the node after a leaf hangs on the matrix saved
// last. Each node's pose is its interpolated keyframe (the scheme's layout),
// relative to its parent node.
//
// Playing an animation: the keyframes of an animation of N nodes are ordered
// as playback takes them: first one key of every node (time 0) in node order,
// then the second key of every node in node order, then each further key in
// the order it is needed (the node whose newest key so far has the earliest
// time, the lowest node winning a tie). Every key after the first of its node
// names the previous key of the same node by its index in the array.
#pragma once

#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_math.h"
#include "platform/kit/rw_types.h"

struct RwStream;
struct RpHAnimAnimation;

// The standard keyframe scheme and the version of the hierarchy formats.
inline constexpr RwInt32 rpHANIMSTDKEYFRAMETYPEID = 1;
inline constexpr RwInt32 rpHANIMSTREAMCURRENTVERSION = 0x100;

// Error codes of the plug-in (rwID_HANIM).
inline constexpr RwInt32 E_RP_HANIM_INTERP_IDUNKNOWN = 1;

// Every scheme's keyframe starts with this header.
struct RpHAnimKeyFrameHeader
{
    RwInt32 prevFrame; // index of the same node's previous key in the array; -1 for none
    RwReal time;       // seconds from the animation's start
};

// A keyframe of the standard scheme (36 bytes, as on file).
struct RpHAnimStdKeyFrame
{
    RwInt32 prevFrame; // as RpHAnimKeyFrameHeader
    RwReal time;
    RtQuat q; // rotation relative to the parent node
    RwV3d t;  // translation relative to the parent node
};
static_assert(sizeof(RpHAnimStdKeyFrame) == 36, "standard keyframes are 36 bytes");

// A scheme's operations on its keyframes (all of its own layout).
// Matrix: the node's local matrix from a keyframe. Blend: out = in1 and in2
// mixed by alpha (0 gives in1, 1 gives in2). Interpolate: out = the pose at
// `time` between two keys of one node. Add: out = in1 followed by in2.
// MulRecip: frame = frame with the start frame taken off. Stream read fills
// the keys of an animation whose key count is set (returns it, null on
// failure); write returns true on success; size gives the bytes written.
typedef void (*RpHAnimKeyFrameToMatrixCallBack)(RwMatrix* matrix, const void* frame);
typedef void (*RpHAnimKeyFrameBlendCallBack)(void* out, const void* in1, const void* in2, RwReal alpha);
typedef void (*RpHAnimKeyFrameInterpolateCallBack)(void* out, const void* in1, const void* in2, RwReal time);
typedef void (*RpHAnimKeyFrameAddCallBack)(void* out, const void* in1, const void* in2);
typedef void (*RpHAnimKeyFrameMulRecipCallBack)(void* frame, const void* start);
typedef RpHAnimAnimation* (*RpHAnimKeyFrameStreamReadCallBack)(RwStream* stream, RpHAnimAnimation* animation);
typedef RwBool (*RpHAnimKeyFrameStreamWriteCallBack)(const RpHAnimAnimation* animation, RwStream* stream);
typedef RwInt32 (*RpHAnimKeyFrameStreamGetSizeCallBack)(const RpHAnimAnimation* animation);

// An interpolation scheme: its ID, the bytes of one keyframe in memory and
// its operations, in this order.
struct RpHAnimInterpolatorInfo
{
    RwInt32 typeID;
    RwInt32 keyFrameSize;
    RpHAnimKeyFrameToMatrixCallBack keyFrameToMatrixCB;
    RpHAnimKeyFrameBlendCallBack keyFrameBlendCB;
    RpHAnimKeyFrameInterpolateCallBack keyFrameInterpolateCB;
    RpHAnimKeyFrameAddCallBack keyFrameAddCB;
    RpHAnimKeyFrameMulRecipCallBack keyFrameMulRecipCB;
    RpHAnimKeyFrameStreamReadCallBack keyFrameStreamReadCB;
    RpHAnimKeyFrameStreamWriteCallBack keyFrameStreamWriteCB;
    RpHAnimKeyFrameStreamGetSizeCallBack keyFrameStreamGetSizeCB;
};

// Registers a scheme (copied; at most 8). False when its ID is taken, the
// table is full or its keyframe is smaller than the header.
RwBool RpHAnimRegisterInterpolationScheme(const RpHAnimInterpolatorInfo* info);
// The registered scheme of an ID, or null.
RpHAnimInterpolatorInfo* RpHAnimGetInterpolatorInfo(RwInt32 typeID);

// A keyframe animation.
struct RpHAnimAnimation
{
    RpHAnimInterpolatorInfo* interpInfo; // the scheme of its keys
    RwInt32 numFrames;
    RwInt32 flags;   // kept as given
    RwReal duration; // seconds
    void* pFrames;   // numFrames keys of interpInfo->keyFrameSize bytes; owned, null when none
};

// A new animation of a registered scheme with numFrames zeroed keys (none
// for 0). Null for an unknown scheme (E_RP_HANIM_INTERP_IDUNKNOWN), a
// negative count or no memory.
RpHAnimAnimation* RpHAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration);
// Frees the keys and the animation. Null allowed.
RwBool RpHAnimAnimationDestroy(RpHAnimAnimation* animation);

// The standard scheme's stream operations. Read: numFrames records of
// 36 bytes (time, quaternion x y z w, translation x y z, then the byte
// offset of the previous key from the array's start) into a new key array
// that replaces the animation's; an offset naming no earlier key of the
// array (not below the key's own position) reads as none, and so does one
// naming a key that a later key names too (first keys stored with offset
// 0). Write stores none as 0xFFFFFFFF.
RpHAnimAnimation* RpHAnimStdKeyFrameStreamRead(RwStream* stream, RpHAnimAnimation* animation);
RwBool RpHAnimStdKeyFrameStreamWrite(const RpHAnimAnimation* animation, RwStream* stream);
RwInt32 RpHAnimStdKeyFrameStreamGetSize(const RpHAnimAnimation* animation);

// The standard scheme's keyframe operations (slerp with plain linear weights
// once the rotations' dot product reaches 0.999; translations linear).
void RpHAnimStdKeyFrameToMatrix(RwMatrix* matrix, const void* frame);
void RpHAnimStdKeyFrameBlend(void* out, const void* in1, const void* in2, RwReal alpha);
void RpHAnimStdKeyFrameInterpolate(void* out, const void* in1, const void* in2, RwReal time);
void RpHAnimStdKeyFrameAdd(void* out, const void* in1, const void* in2);
void RpHAnimStdKeyFrameMulRecip(void* frame, const void* start);

// Hierarchy flags.
enum RpHAnimHierarchyFlag : RwInt32
{
    rpHANIMHIERARCHYSUBHIERARCHY = 0x01, // shares the nodes and matrices of its parent hierarchy
    rpHANIMHIERARCHYNOMATRICES = 0x02,   // keeps no bone matrices
    // UpdateMatrices also writes each attached bone frame's modelling matrix
    // (the node's pose relative to its parent node) and marks it moved.
    rpHANIMHIERARCHYUPDATEMODELLINGMATRICES = 0x1000,
    // Bone matrices are relative to the hierarchy's parent frame rather than
    // world space.
    rpHANIMHIERARCHYLOCALSPACEMATRICES = 0x4000,
};

// Node flags.
enum RpHAnimNodeFlag : RwInt32
{
    rpHANIMPOPPARENTMATRIX = 0x01,
    rpHANIMPUSHPARENTMATRIX = 0x02,
};

struct RpHAnimNodeInfo
{
    RwInt32 nodeID;    // the bone ID animations and attachments find the node by
    RwInt32 nodeIndex; // as stored
    RwInt32 flags;     // RpHAnimNodeFlag bits
    RwFrame* pFrame;   // the bone frame, null until attached
};

// Playback state of a hierarchy and its current pose.
struct RpHAnimInterpolator
{
    RpHAnimAnimation* pCurrentAnim; // not owned; null when none
    RwReal currentTime;             // seconds
    RwInt32 nextFrame;              // the next key of the animation playback takes
    RwInt32 maxKeyFrameSize;        // bytes of a pose entry the buffers hold
    RwInt32 currentKeyFrameSize;    // bytes of a pose entry of the current scheme
    RpHAnimKeyFrameToMatrixCallBack keyFrameApplyCB;
    RpHAnimKeyFrameBlendCallBack keyFrameBlendCB;
    RpHAnimKeyFrameInterpolateCallBack keyFrameInterpolateCB;
    RpHAnimKeyFrameAddCallBack keyFrameAddCB;
    void* interpFrames; // numNodes pose entries, currentKeyFrameSize bytes apart
    RwInt32* keyPairs;  // per node: the key at or before the current time, then the one after
    RwInt32* keyNodes;  // per key of the current animation: its node, -1 when unusable
    RwInt32 keyNodesSpace;
};

struct RpHAnimHierarchy
{
    RwInt32 flags; // RpHAnimHierarchyFlag bits
    RwInt32 numNodes;
    RwMatrix* pMatrixArray; // numNodes bone matrices (16-byte aligned); null with no matrices
    RpHAnimNodeInfo* pNodeInfo;
    RwFrame* parentFrame; // the frame the hierarchy hangs on (and, for one read from a file, its owner)
    RpHAnimHierarchy* parentHierarchy; // itself unless a sub-hierarchy
    RwInt32 rootParentOffset;          // a sub-hierarchy's first node in its parent
    RwInt32 rootParentNode;            // the parent's node above that one, -1 for none
    RpHAnimInterpolator currentAnim;
    RwFrame* extensionFrame; // the frame whose extension holds the hierarchy, null for none
    const RwMatrix** stack;  // numNodes entries of scratch for UpdateMatrices
};

// The pose entry (interpolated keyframe) of a node.
inline void* rpHANIMHIERARCHYGETINTERPFRAME(RpHAnimHierarchy* hierarchy, RwInt32 nodeIndex)
{
    return static_cast<RwUInt8*>(hierarchy->currentAnim.interpFrames) +
           static_cast<size_t>(nodeIndex) * static_cast<size_t>(hierarchy->currentAnim.currentKeyFrameSize);
}

// A hierarchy of numNodes nodes (at least 1) with the given node flags and
// IDs (either may be null: 0 and ID = index then), the flags and the largest
// keyframe size it will play; the pose starts as the identity (standard
// scheme set). Null on a bad count or no memory.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize);
// A new full hierarchy with the nodes (IDs, indices, flags; no frames) of
// another, its own flags and keyframe size; the parent frame is not set.
RpHAnimHierarchy* RpHAnimHierarchyCreateFromHierarchy(RpHAnimHierarchy* hierarchy, RwInt32 flags,
                                                      RwInt32 maxKeyFrameSize);
// A sub-hierarchy of the nodes under and including startNode (an index in
// parent): it shares parent's node records and matrices and has its own pose.
// flags and maxKeyFrameSize of -1 take the parent's. Null when the node does
// not exist.
RpHAnimHierarchy* RpHAnimHierarchyCreateSubHierarchy(RpHAnimHierarchy* parent, RwInt32 startNode,
                                                     RwInt32 flags = -1, RwInt32 maxKeyFrameSize = -1);
// Frees the hierarchy (a sub-hierarchy leaves its parent's shared arrays)
// and takes it out of the frame extension holding it. Null allowed.
RpHAnimHierarchy* RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy);

// The index of the node with the ID, or -1.
RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 ID);
// Finds, below and including the parent frame, the frame whose node ID is
// each node's and makes it the node's bone frame (none found: null).
RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy);
// The same for one node; null for an index outside the hierarchy.
RpHAnimHierarchy* RpHAnimHierarchyAttachFrameIndex(RpHAnimHierarchy* hierarchy, RwInt32 nodeIndex);

// Takes the operations of a registered scheme; null for an unknown ID or a
// keyframe larger than the hierarchy's largest.
RpHAnimHierarchy* RpHAnimHierarchySetKeyFrameCallBacks(RpHAnimHierarchy* hierarchy, RwInt32 keyFrameTypeID);
// Makes the animation current (not owned), at time 0, with its scheme's
// operations. Null when its keys are larger than the hierarchy takes, or it
// has fewer than two keys for every node, or its second keys are not in node
// order; the hierarchy then has no current animation (as after null) and
// keeps its pose.
RpHAnimHierarchy* RpHAnimHierarchySetCurrentAnim(RpHAnimHierarchy* hierarchy, RpHAnimAnimation* animation);
// Poses the hierarchy at the time (seconds; below 0 is 0; past the duration
// wraps as AddAnimTime does). Null without a current animation.
RpHAnimHierarchy* RpHAnimHierarchySetCurrentAnimTime(RpHAnimHierarchy* hierarchy, RwReal time);
// Advances the current time by time seconds (0 or more) and poses the
// hierarchy; passing the duration starts the animation again from its
// beginning with what is left. Null without a current animation.
RpHAnimHierarchy* RpHAnimHierarchyAddAnimTime(RpHAnimHierarchy* hierarchy, RwReal time);
// out's pose = in1's and in2's mixed by alpha (0 gives in1, 1 gives in2;
// held to 0..1), node by node; all three have the same nodes. Null
// otherwise.
RpHAnimHierarchy* RpHAnimHierarchyBlend(RpHAnimHierarchy* out, RpHAnimHierarchy* in1, RpHAnimHierarchy* in2,
                                        RwReal alpha);
// out's pose = in's, node by node. Null when their node counts differ.
RpHAnimHierarchy* RpHAnimHierarchyCopy(RpHAnimHierarchy* out, RpHAnimHierarchy* in);
// out's pose = in1's followed by in2's, node by node.
RpHAnimHierarchy* RpHAnimHierarchyAddTogether(RpHAnimHierarchy* out, RpHAnimHierarchy* in1,
                                              RpHAnimHierarchy* in2);
// Builds the bone matrices from the pose (and the bone frames' modelling
// matrices as the flags ask; without bone matrices only those). A full hierarchy starts from the identity
// (local-space matrices) or its parent frame's world matrix; a sub-hierarchy from its parent's matrix of the
// node above its first.
RpHAnimHierarchy* RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* hierarchy);
// The bone matrices, null when the hierarchy keeps none.
RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy);

// The hierarchy extension every frame carries: a node ID (-1 when none) and
// the hierarchy the frame roots (owned when the hierarchy's parent frame is
// the frame; destroyed with it).
RwFrame* RpHAnimFrameSetID(RwFrame* frame, RwInt32 id);
RwInt32 RpHAnimFrameGetID(const RwFrame* frame);
RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame);

// Attaches the plug-in (frame extension, scheme registry with the standard
// scheme). Call between RwEngineInit and RwEngineOpen.
RwBool RpHAnimPluginAttach();
