// Splines: interpolating uniform cubic B-splines through control points,
// open (from the first point to the last) or closed (back to the first).
// The curve is made of B-spline points chosen so that it passes through
// every control point; a parameter of 0..1 runs along the whole curve, the
// control points evenly spaced in it.
#pragma once

#include "platform/kit/rw_math.h"
#include "platform/kit/rw_types.h"

// Spline types.
inline constexpr RwInt32 rpSPLINETYPEOPENLOOPBSPLINE = 1;
inline constexpr RwInt32 rpSPLINETYPECLOSEDLOOPBSPLINE = 2;
// The path a parameter follows: even steps of the parameter between
// successive control points (the only kind of path).
inline constexpr RwInt32 rpSPLINEPATHSMOOTH = 10;
inline constexpr RwInt32 rpSPLINENAMELENGTH = 32;

// Error codes of the plug-in (rwID_SPLINEPLUGIN).
inline constexpr RwInt32 E_RP_SPLINE_INVTYPE = 1;

struct RpSpline
{
    RwObject object;                   // type rwID_SPLINE
    RwInt32 numCtrlPoints;             // the control points the spline passes through
    RwInt32 nSplineType;               // rpSPLINETYPE...
    RwV3d* ctrlPoints;                 // a copy of the control points
    RwInt32 numCurvePoints;            // control points + 2 (open) or + 3 (closed)
    RwV3d* curvePoints;                // the B-spline points that make the curve
    RwChar caName[rpSPLINENAMELENGTH]; // zero-padded, as read
};

// A spline through numCtrlPoints points (at least 2) of the type. Null with
// E_RP_SPLINE_INVTYPE ("Invalid Spline Type") for another type, or with
// E_RW_BADPARAM or E_RW_NOMEM.
RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints);
// Frees the spline. Null allowed.
RwBool RpSplineDestroy(RpSpline* spline);
// The point at `where` (0..1; an open spline holds it there, a closed one
// wraps it round) and, when tangent is not null, the curve's direction of
// travel there (per unit of the parameter). Returns pos (null for a null
// spline or pos).
RwV3d* RpSplineFindPosition(const RpSpline* spline, RwInt32 path, RwReal where, RwV3d* pos, RwV3d* tangent);
// A matrix at the point at `where`: at along the direction of travel,
// right = up x at and up = at x right (unit axes; a null up is (0, 1, 0)),
// pos the point. Returns matrix (null for a null spline or matrix).
RwMatrix* RpSplineFindMatrix(const RpSpline* spline, RwInt32 path, RwReal where, const RwV3d* up,
                             RwMatrix* matrix);

// Attaches the plug-in. Call between RwEngineInit and RwEngineOpen.
RwBool RpSplinePluginAttach();
