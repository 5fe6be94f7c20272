// Level-of-detail atomics: an atomic with up to 10 geometries of decreasing
// detail, one chosen each time it is drawn by its distance from the camera.
#pragma once

#include "platform/kit/atomic.h"

inline constexpr RwInt32 RPLODATOMICMAXLOD = 10;

// Chooses the level for an atomic as it is drawn: below 0 keeps the current
// level, above 9 is taken as 9.
typedef RwInt32 (*RpLODAtomicLODCallBack)(RpAtomic* atomic);

// The level-of-detail record of an atomic (owned by it).
struct RpLODAtomicCache
{
    RwInt32 hooked;                             // 1 once drawing goes through the selection
    RpAtomicCallBackRender atomicRender;        // the atomic's own render callback, called after selecting
    RpLODAtomicLODCallBack lodCallBack;         // the selection
    RwReal farRange;                            // distance at which the last level is reached; -1 unset
    RwReal scale;                               // levels per unit of distance: 10 / far range; -1 unset
    RwInt32 currentLOD;                         // -1 for none
    RpGeometry* lodGeometry[RPLODATOMICMAXLOD]; // one reference each; null for none
};

// The defaults: not hooked, no render callback, the default selection, far
// range and scale -1, no current level, no geometries.
RpLODAtomicCache* LODAtomicInitCache(RpLODAtomicCache* cache);
// The atomic's record, made with the defaults when it has none (null when
// the plug-in is not attached or memory runs out).
RpLODAtomicCache* RpLODAtomicGetCache(RpAtomic* atomic);
// Routes the atomic's drawing through the selection: saves its render
// callback in the record and installs the level-of-detail one.
RpAtomic* LODAtomicHookRender(RpAtomic* atomic);
// Puts the saved render callback back.
RpAtomic* RpLODAtomicUnHookRender(RpAtomic* atomic);

// Geometry of a level 0..9 (a reference is taken; null clears it).
RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 lodIndex, RpGeometry* geometry);
RpGeometry* RpLODAtomicGetGeometry(RpAtomic* atomic, RwInt32 lodIndex);
// Sets the far range and the scale (10 / far range; far range > 0).
RpAtomic* RpLODAtomicSetRange(RpAtomic* atomic, RwReal farRange);
RwReal RpLODAtomicGetRange(RpAtomic* atomic);
RpAtomic* RpLODAtomicSetLODCallBack(RpAtomic* atomic, RpLODAtomicLODCallBack callBack); // null: default
RwInt32 RpLODAtomicGetCurrentLOD(RpAtomic* atomic);
// The default selection: the distance of the atomic in front of the camera
// being drawn into (along its at axis), times the scale, rounded to the
// nearest level (halves to even) and held to 0..9. 0 without a camera.
RwInt32 RpLODAtomicDefaultSelectLOD(RpAtomic* atomic);

// Attaches the plug-in (engine and atomic data). Call between RwEngineInit
// and RwEngineOpen.
RwBool RpLODAtomicPluginAttach();
