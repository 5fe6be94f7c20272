// The kit's math: 2D and 3D vectors, 4x3 affine matrices stored as 16 words,
// quaternions, bounding boxes and spheres.
//
// Conventions: vectors are rows and a matrix maps a point p to
// p.x * right + p.y * up + p.z * at + pos, so M1 * M2 means "M1, then M2".
// Angles are in degrees; a positive angle turns counter-clockwise when
// looking down the axis toward the origin (right-handed).
#pragma once

#include "platform/kit/rw_types.h"

struct RwV2d
{
    RwReal x;
    RwReal y;
};

struct RwV3d
{
    RwReal x;
    RwReal y;
    RwReal z;
};

// 64 bytes: right, flags, up, pad, at, pad, pos, pad (16 32-bit words), the
// layout the game copies matrices in and out of.
struct RwMatrix
{
    RwV3d right;
    RwUInt32 flags;
    RwV3d up;
    RwUInt32 pad1;
    RwV3d at;
    RwUInt32 pad2;
    RwV3d pos;
    RwUInt32 pad3;
};
static_assert(sizeof(RwMatrix) == 64, "RwMatrix is 16 words");

// Matrix flags. The type bits say what is known of the 3x3 part: normal
// (unit axes), orthogonal (perpendicular axes), both (orthonormal). No type
// bit means a general matrix. The identity flag marks an exact identity.
enum RwMatrixType : RwUInt32
{
    rwMATRIXTYPENORMAL = 0x1,
    rwMATRIXTYPEORTHOGONAL = 0x2,
    rwMATRIXTYPEORTHONORMAL = 0x3,
    rwMATRIXTYPEMASK = 0x3,
};
inline constexpr RwUInt32 rwMATRIXINTERNALIDENTITY = 0x20000;

// How a transform combines with what a matrix (or frame, or quaternion)
// holds: replace it; pre-concatenate (transform first, in the object's own
// axes: M = T * M); post-concatenate (transform after, in the parent's axes:
// M = M * T).
enum RwOpCombineType : RwInt32
{
    rwCOMBINEREPLACE = 0,
    rwCOMBINEPRECONCAT = 1,
    rwCOMBINEPOSTCONCAT = 2,
};

// Thresholds for RwMatrixOptimize: a matrix is orthonormal when its normal
// and orthogonal errors are at most these and its determinant is at least
// 1 - normal; identity when additionally its identity error is at most
// identity.
struct RwMatrixTolerance
{
    RwReal normal;
    RwReal orthogonal;
    RwReal identity;
};

// ---- Vectors ---------------------------------------------------------------

inline RwV2d* RwV2dAssign(RwV2d* out, const RwV2d* in)
{
    *out = *in;
    return out;
}
inline RwV2d* RwV2dAdd(RwV2d* out, const RwV2d* a, const RwV2d* b)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    return out;
}
inline RwV2d* RwV2dSub(RwV2d* out, const RwV2d* a, const RwV2d* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    return out;
}
inline RwV2d* RwV2dScale(RwV2d* out, const RwV2d* in, RwReal scale)
{
    out->x = in->x * scale;
    out->y = in->y * scale;
    return out;
}
inline RwReal RwV2dDotProduct(const RwV2d* a, const RwV2d* b)
{
    return a->x * b->x + a->y * b->y;
}
RwReal RwV2dLength(const RwV2d* in);
// out = in / |in|; returns |in|. A zero vector gives (0, 0) and 0.
RwReal RwV2dNormalize(RwV2d* out, const RwV2d* in);

inline RwV3d* RwV3dAssign(RwV3d* out, const RwV3d* in)
{
    *out = *in;
    return out;
}
inline RwV3d* RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    return out;
}
inline RwV3d* RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    return out;
}
inline RwV3d* RwV3dScale(RwV3d* out, const RwV3d* in, RwReal scale)
{
    out->x = in->x * scale;
    out->y = in->y * scale;
    out->z = in->z * scale;
    return out;
}
// out += in * scale.
inline RwV3d* RwV3dIncrementScaled(RwV3d* out, const RwV3d* in, RwReal scale)
{
    out->x += in->x * scale;
    out->y += in->y * scale;
    out->z += in->z * scale;
    return out;
}
inline RwV3d* RwV3dNegate(RwV3d* out, const RwV3d* in)
{
    out->x = -in->x;
    out->y = -in->y;
    out->z = -in->z;
    return out;
}
inline RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
// out = a x b; out may alias a or b.
RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwReal RwV3dLength(const RwV3d* in);
// out = in / |in|; returns |in|. A zero vector gives (0, 0, 0) and 0.
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in);
// Points through the whole matrix, vectors through its 3x3 part only. out may
// equal in; numPoints < 0 is treated as 0.
RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 numPoints, const RwMatrix* matrix);
RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 numPoints, const RwMatrix* matrix);
RwV3d* RwV3dTransformPoint(RwV3d* out, const RwV3d* in, const RwMatrix* matrix);
RwV3d* RwV3dTransformVector(RwV3d* out, const RwV3d* in, const RwMatrix* matrix);

// ---- Matrices ----------------------------------------------------------------

// A matrix from the kit's memory functions, 16-byte aligned, set to the
// identity. Null when memory runs out (E_RW_NOMEM).
RwMatrix* RwMatrixCreate();
RwBool RwMatrixDestroy(RwMatrix* matrix);
RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src);
// Identity, flagged orthonormal and identity.
RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix);
// dst = a * b (a first, then b). dst may alias a or b.
RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b);
RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine);
// Rotation about an axis through the origin; the axis need not be unit length.
RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine);
RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine);
// dst = inverse of src (dst may equal src). Null, dst untouched, when src
// is singular.
RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src);
// dst = src with its axes made unit length and perpendicular, keeping the
// direction of at, then of up; position kept; flagged orthonormal.
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src);
// Tells the kit the matrix was written by hand: its type and identity flags
// are cleared, so it counts as general until classified again.
RwMatrix* RwMatrixUpdate(RwMatrix* matrix);
// Classifies the matrix and sets its type and identity flags; a null
// tolerance uses 0.01 for all three thresholds.
RwMatrix* RwMatrixOptimize(RwMatrix* matrix, const RwMatrixTolerance* tolerance);
inline RwV3d* RwMatrixGetRight(RwMatrix* matrix)
{
    return &matrix->right;
}
inline RwV3d* RwMatrixGetUp(RwMatrix* matrix)
{
    return &matrix->up;
}
inline RwV3d* RwMatrixGetAt(RwMatrix* matrix)
{
    return &matrix->at;
}
inline RwV3d* RwMatrixGetPos(RwMatrix* matrix)
{
    return &matrix->pos;
}
inline RwUInt32 RwMatrixGetFlags(const RwMatrix* matrix)
{
    return matrix->flags;
}
inline void RwMatrixSetFlags(RwMatrix* matrix, RwUInt32 flags)
{
    matrix->flags = flags;
}

// Classification measures of the 3x3 part. Normal error: the sum over the
// three axes of (|axis|^2 - 1)^2. Orthogonal error: the sum of the squared
// dot products of the three pairs of axes. Identity error: the sum of the
// squared differences of all twelve values from the identity. Determinant:
// right . (up x at). NaN in any value gives NaN.
RwReal _rwMatrixNormalError(const RwMatrix* matrix);
RwReal _rwMatrixOrthogonalError(const RwMatrix* matrix);
RwReal _rwMatrixIdentityError(const RwMatrix* matrix);
RwReal _rwMatrixDeterminant(const RwMatrix* matrix);

// ---- Quaternions -------------------------------------------------------------

// Rotation quaternion: imag = axis * sin(angle / 2), real = cos(angle / 2).
struct RtQuat
{
    RwV3d imag;
    RwReal real;
};

// Precomputed weights for interpolating between two keys.
struct RtQuatSlerpCache
{
    RtQuat raFrom;
    RtQuat raTo;
    RwReal omega;        // angle between the keys, radians
    RwBool nearlyZeroOm; // keys so close that linear weights are used
};

inline RtQuat* RtQuatInit(RtQuat* q, RwReal x, RwReal y, RwReal z, RwReal w)
{
    q->imag.x = x;
    q->imag.y = y;
    q->imag.z = z;
    q->real = w;
    return q;
}
inline RtQuat* RtQuatAssign(RtQuat* out, const RtQuat* in)
{
    *out = *in;
    return out;
}
inline RwReal RtQuatDotProduct(const RtQuat* a, const RtQuat* b)
{
    return a->imag.x * b->imag.x + a->imag.y * b->imag.y + a->imag.z * b->imag.z + a->real * b->real;
}
inline RwReal RtQuatModulusSquared(const RtQuat* q)
{
    return RtQuatDotProduct(q, q);
}
RwReal RtQuatModulus(const RtQuat* q);
// out = q / |q|; a zero quaternion gives the identity rotation.
RtQuat* RtQuatNormalize(RtQuat* out, const RtQuat* q);
RtQuat* RtQuatConjugate(RtQuat* out, const RtQuat* q);
// out = a b (Hamilton product): the rotation b, then the rotation a. out may
// alias a or b.
RtQuat* RtQuatMultiply(RtQuat* out, const RtQuat* a, const RtQuat* b);
// Rotation about an axis (need not be unit length) by an angle in degrees,
// combined with what q holds: replace, pre-concatenate (the new rotation
// first: q = q r) or post-concatenate (after: q = r q).
RtQuat* RtQuatRotate(RtQuat* q, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
// The axis (unit length, or (0, 0, 0) for no rotation) and angle in degrees
// of a unit quaternion.
const RtQuat* RtQuatQueryRotate(const RtQuat* q, RwV3d* axis, RwReal* angle);
// The rotation matrix of a unit quaternion; the position is left alone and
// the matrix flagged orthonormal.
RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* matrix);
// The unit quaternion of the rotation part of an orthonormal matrix.
RtQuat* RtQuatConvertFromMatrix(RtQuat* q, const RwMatrix* matrix);
// Rotates vectors by a unit quaternion.
RwV3d* RtQuatTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 numVectors, const RtQuat* q);
// Prepares interpolation from one unit quaternion to another along the
// shorter way (the second is negated when their dot product is negative).
// Once the dot product reaches 0.999 the plain linear weights (1 - t, t)
// are used instead of spherical ones.
void RtQuatSetupSlerpCache(const RtQuat* from, const RtQuat* to, RtQuatSlerpCache* cache);
// out = the rotation at t (0 gives from, 1 gives to). With a cache (set up
// for from and to) its pair and weights are used; without one (null) they
// are worked out here.
RtQuat* RtQuatSlerp(RtQuat* out, const RtQuat* from, const RtQuat* to, RwReal t,
                    const RtQuatSlerpCache* cache);

// ---- Bounding volumes --------------------------------------------------------

// An axis-aligned box: sup holds the largest, inf the smallest coordinates.
struct RwBBox
{
    RwV3d sup;
    RwV3d inf;
};

struct RwSphere
{
    RwV3d center;
    RwReal radius;
};

// A box of zero size at the point.
RwBBox* RwBBoxInitialize(RwBBox* box, const RwV3d* point);
// Grows the box to hold the point.
RwBBox* RwBBoxAddPoint(RwBBox* box, const RwV3d* point);
// The smallest box around the points; numPoints must be at least 1.
RwBBox* RwBBoxCalculate(RwBBox* box, const RwV3d* points, RwInt32 numPoints);
// True when the point lies inside or on the box.
RwBool RwBBoxContainsPoint(const RwBBox* box, const RwV3d* point);
// A sphere around the points: centre of their box, radius to the farthest
// point. numPoints must be at least 1.
RwSphere* RwSphereCalculate(RwSphere* sphere, const RwV3d* points, RwInt32 numPoints);
// The sphere carried by a matrix: the centre transformed as a point, the
// radius scaled by the longest axis of the 3x3 part.
RwSphere* RwSphereTransform(RwSphere* out, const RwSphere* in, const RwMatrix* matrix);
