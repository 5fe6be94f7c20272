// Skinning: a geometry's skin data binds every vertex to up to four bones
// with weights and gives each bone its inverse bind matrix; an atomic of a
// skinned geometry is drawn by linear blend skinning from the bone matrices
// of the animation hierarchy it is given. Bone i is node i of the hierarchy.
// The inverse bind matrices carry the geometry's vertices into each bone's
// space; the hierarchy's bone matrices carry them back out, into the space of
// its parent frame (local-space matrices, placed by the atomic's frame) or
// into world space (the atomic's frame is then not applied).
#pragma once

#include "platform/kit/atomic.h"
#include "platform/kit/rp_hanim.h"

// The bones a skinned atomic is drawn with at most.
inline constexpr RwInt32 rpSKINMAXBONES = 256;

// Skinned drawing pipelines: 1 plain, 2 with material effects, 3 a variant
// whose plug-in (0x12E) the kit does not have, drawn as 1.
enum RpSkinType : RwInt32
{
    rpNASKINTYPE = 0,
    rpSKINTYPEGENERIC = 1,
    rpSKINTYPEMATFX = 2,
    rpSKINTYPETOON = 3,
};

struct RwMatrixWeights
{
    RwReal w0;
    RwReal w1;
    RwReal w2;
    RwReal w3;
};

struct RpSkinBoneData
{
    RwUInt32 numBones;
    RwMatrix* invBoneToSkinMat; // numBones matrices, 16-byte aligned; null for native skin data
};

struct RpSkinVertexMaps
{
    RwUInt32* matrixIndices;        // per vertex: four bone indices, byte 0 (lowest) pairing with w0
    RwMatrixWeights* matrixWeights; // per vertex
};

// One allocation holds the skin and its arrays.
struct RpSkin
{
    RpSkinBoneData boneData;
    RpSkinVertexMaps vertexMaps;
    RwInt32 numVertices;
    // Drawing's view test: per bone drawn, the farthest distance from the
    // bone's origin (in its own space) of a bind-pose vertex it moves.
    // Made on the first draw (boneReachState 1; -1 when the weights of some
    // vertex do not sum to one, and the skin is then never culled).
    RwReal* boneReach;
    RwInt32 boneReachState;
};

// A zero-filled skin for numVertices vertices and numBones bones, copying
// whichever arrays are given (null: left zero). Null on a negative count or
// no memory.
RpSkin* SkinCreateSkinData(RwInt32 numVertices, RwInt32 numBones, const RwMatrixWeights* weights,
                           const RwUInt32* indices, const RwMatrix* matrices);
// Skin data holding only a bone count (for native geometry).
RpSkin* SkinCreateNativeSkinData(RwInt32 numBones);
RwBool RpSkinDestroy(RpSkin* skin);
RwUInt32 RpSkinGetNumBones(const RpSkin* skin);

// Hangs the skin on the geometry, which owns it from then on (a skin it had
// is destroyed).
RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin);
RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry);

// The hierarchy whose bone matrices draw the atomic (not owned).
RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic);
// Gives the atomic the skinned pipeline of the type: nothing unless its
// geometry has skin; 2 becomes 1 without the material-effects plug-in, 3
// always becomes 1. Returns the atomic.
RpAtomic* SkinAtomicSetup(RpAtomic* atomic, RwInt32 skinType);
// The type of the atomic's skinned pipeline, rpNASKINTYPE for none.
RwInt32 RpSkinAtomicGetType(const RpAtomic* atomic);

// Attaches the plug-in: engine, geometry and atomic data, and the atomic's
// always and right-to-render callbacks that choose its pipeline. Call
// between RwEngineInit and RwEngineOpen.
RwBool RpSkinPluginAttach();
