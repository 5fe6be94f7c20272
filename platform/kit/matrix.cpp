/*
 * Provides vector, matrix and bounding-volume maths with row vectors: a point becomes x*right +
 * y*up + z*at + pos. The rotate, translate and scale functions build a temporary matrix and hand
 * it to Combine, which replaces the target or multiplies on either side of it. The flags word
 * caches whether a matrix is known to be orthonormal or identity, and operations carry, set or
 * clear those bits. Code that writes matrix fields directly should call RwMatrixUpdate to drop the
 * bits, or RwMatrixOptimize to measure them again.
 */
#include "platform/kit/rw_math.h"

#include <cmath>

#include "platform/kit/detail/memory.h"
#include "platform/kit/rw_error.h"

namespace
{

constexpr RwReal kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// The flag bits that describe the matrix's contents. RwMatrixUpdate and RwMatrixOptimize leave the
// other bits alone.
constexpr RwUInt32 kTypeAndIdentity = rwMATRIXTYPEMASK | rwMATRIXINTERNALIDENTITY;

// Multiplies by the three basis rows without pos. Points add pos afterwards and directions do not,
// so both can share this.
RwV3d Combine3(RwReal x, RwReal y, RwReal z, const RwMatrix* m)
{
    return {x * m->right.x + y * m->up.x + z * m->at.x, x * m->right.y + y * m->up.y + z * m->at.y,
            x * m->right.z + y * m->up.z + z * m->at.z};
}

RwV3d Cross(const RwV3d& a, const RwV3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

RwReal Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Clears the whole struct first, because callers pass uninitialised stack matrices.
void SetIdentity(RwMatrix* m)
{
    *m = {};
    m->right.x = m->up.y = m->at.z = 1.0f;
    m->flags = rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY;
}

// The angle is in degrees and the axis need not be unit length; a zero axis leaves the identity.
// Turning 90 about (0, 0, 1) gives c = 0, s = 1 and t = 1, up to rounding, so right becomes (0, 1,
// 0) and up becomes (-1, 0, 0).
void MakeRotation(RwMatrix* m, const RwV3d* axis, RwReal angle)
{
    SetIdentity(m);
    RwV3d u;
    if (RwV3dNormalize(&u, axis) == 0.0f)
        return;
    RwReal radians = angle * kDegreesToRadians;
    RwReal c = std::cos(radians);
    RwReal s = std::sin(radians);
    RwReal t = 1.0f - c;
    // Each row is a basis vector turned about u: v c + (u x v) s + u (u . v) t.
    m->right = {c + u.x * u.x * t, u.z * s + u.y * u.x * t, -u.y * s + u.z * u.x * t};
    m->up = {-u.z * s + u.x * u.y * t, c + u.y * u.y * t, u.x * s + u.z * u.y * t};
    m->at = {u.y * s + u.x * u.z * t, -u.x * s + u.y * u.z * t, c + u.z * u.z * t};
    m->flags = rwMATRIXTYPEORTHONORMAL;
}

// PRECONCAT applies transform before what matrix already does, POSTCONCAT after it. If matrix
// moves by (1, 0, 0) and transform scales by 2, the origin ends at (1, 0, 0) with PRECONCAT and at
// (2, 0, 0) with POSTCONCAT. An unlisted value returns null and leaves matrix unchanged.
RwMatrix* Combine(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine)
{
    switch (combine)
    {
    case rwCOMBINEREPLACE:
        *matrix = *transform;
        return matrix;
    case rwCOMBINEPRECONCAT:
        return RwMatrixMultiply(matrix, transform, matrix);
    case rwCOMBINEPOSTCONCAT:
        return RwMatrixMultiply(matrix, matrix, transform);
    }
    _rwErrorReport("RwMatrixTransform", 0, E_RW_BADPARAM, "combine %d", static_cast<int>(combine));
    return nullptr;
}

} // namespace

// ---- Vectors ---------------------------------------------------------------

RwReal RwV2dLength(const RwV2d* in)
{
    return std::sqrt(in->x * in->x + in->y * in->y);
}

RwReal RwV2dNormalize(RwV2d* out, const RwV2d* in)
{
    RwReal length = RwV2dLength(in);
    if (length > 0.0f)
        RwV2dScale(out, in, 1.0f / length);
    else
        *out = {0.0f, 0.0f};
    return length;
}

RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    *out = Cross(*a, *b);
    return out;
}

RwReal RwV3dLength(const RwV3d* in)
{
    return std::sqrt(Dot(*in, *in));
}

// Returns the length before scaling. A zero vector gives a zero output and 0, which callers here
// test to detect a missing direction.
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in)
{
    RwReal length = RwV3dLength(in);
    if (length > 0.0f)
        RwV3dScale(out, in, 1.0f / length);
    else
        *out = {0.0f, 0.0f, 0.0f};
    return length;
}

RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 numPoints, const RwMatrix* matrix)
{
    for (RwInt32 i = 0; i < numPoints; ++i)
        RwV3dTransformPoint(&out[i], &in[i], matrix);
    return out;
}

RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 numPoints, const RwMatrix* matrix)
{
    for (RwInt32 i = 0; i < numPoints; ++i)
        RwV3dTransformVector(&out[i], &in[i], matrix);
    return out;
}

RwV3d* RwV3dTransformPoint(RwV3d* out, const RwV3d* in, const RwMatrix* matrix)
{
    // The sum is finished before out is written, so out and in may be the same vector.
    RwV3d result = Combine3(in->x, in->y, in->z, matrix);
    out->x = result.x + matrix->pos.x;
    out->y = result.y + matrix->pos.y;
    out->z = result.z + matrix->pos.z;
    return out;
}

RwV3d* RwV3dTransformVector(RwV3d* out, const RwV3d* in, const RwMatrix* matrix)
{
    *out = Combine3(in->x, in->y, in->z, matrix);
    return out;
}

// ---- Matrices ----------------------------------------------------------------

RwMatrix* RwMatrixCreate()
{
    auto* matrix = static_cast<RwMatrix*>(kit::AllocAligned(sizeof(RwMatrix)));
    if (matrix == nullptr)
    {
        _rwErrorReport("RwMatrixCreate", 0, E_RW_NOMEM, "%zu bytes", sizeof(RwMatrix));
        return nullptr;
    }
    SetIdentity(matrix);
    return matrix;
}

// Accepts only matrices from RwMatrixCreate, or null. FreeAligned reads the byte in front of the
// block to find where the allocation starts, and a stack or embedded matrix has no such byte.
RwBool RwMatrixDestroy(RwMatrix* matrix)
{
    kit::FreeAligned(matrix);
    return true;
}

RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src)
{
    *dst = *src;
    return dst;
}

RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix)
{
    SetIdentity(matrix);
    return matrix;
}

// The product applies a first, then b. It is built in a local because Combine passes the same
// matrix as dst and as one of the factors.
RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b)
{
    RwMatrix result;
    result.right = Combine3(a->right.x, a->right.y, a->right.z, b);
    result.up = Combine3(a->up.x, a->up.y, a->up.z, b);
    result.at = Combine3(a->at.x, a->at.y, a->at.z, b);
    RwV3d pos = Combine3(a->pos.x, a->pos.y, a->pos.z, b);
    result.pos = {pos.x + b->pos.x, pos.y + b->pos.y, pos.z + b->pos.z};
    // A property holds for the product only if both factors have it. Two orthonormal matrices stay
    // orthonormal, while one scaled factor clears the bit.
    result.flags = (a->flags & rwMATRIXTYPEMASK) & (b->flags & rwMATRIXTYPEMASK);
    if ((a->flags & rwMATRIXINTERNALIDENTITY) && (b->flags & rwMATRIXINTERNALIDENTITY))
        result.flags |= rwMATRIXINTERNALIDENTITY;
    result.pad1 = result.pad2 = result.pad3 = 0;
    *dst = result;
    return dst;
}

RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine)
{
    return Combine(matrix, transform, combine);
}

RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine)
{
    RwMatrix rotation;
    MakeRotation(&rotation, axis, angle);
    return Combine(matrix, &rotation, combine);
}

RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine)
{
    RwMatrix transform;
    SetIdentity(&transform);
    transform.pos = *translation;
    // SetIdentity marked this matrix as identity, which the translation makes untrue, so only the
    // orthonormal bit is kept.
    transform.flags = rwMATRIXTYPEORTHONORMAL;
    return Combine(matrix, &transform, combine);
}

RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine)
{
    RwMatrix transform;
    SetIdentity(&transform);
    transform.right.x = scale->x;
    transform.up.y = scale->y;
    transform.at.z = scale->z;
    bool unit = scale->x == 1.0f && scale->y == 1.0f && scale->z == 1.0f;
    // A scale such as (2, 2, 2) clears both bits because the rows are no longer unit length, and
    // the target then loses them through RwMatrixMultiply.
    transform.flags = unit ? (rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY) : 0;
    return Combine(matrix, &transform, combine);
}

RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src)
{
    RwV3d c0 = Cross(src->up, src->at);
    RwV3d c1 = Cross(src->at, src->right);
    RwV3d c2 = Cross(src->right, src->up);
    RwReal det = Dot(src->right, c0);
    // A uniform scale s has a determinant of s cubed, so 1e-6 gives 1e-18 and passes, while 1e-7
    // gives 1e-21 and is refused. On failure dst is not written.
    if (!std::isfinite(det) || std::fabs(det) < 1e-20f)
    {
        _rwErrorReport("RwMatrixInvert", 0, E_RW_BADPARAM, "singular matrix");
        return nullptr;
    }
    RwReal inv = 1.0f / det;
    RwMatrix result;
    // The inverse's columns are the cofactor vectors over the determinant.
    result.right = {c0.x * inv, c1.x * inv, c2.x * inv};
    result.up = {c0.y * inv, c1.y * inv, c2.y * inv};
    result.at = {c0.z * inv, c1.z * inv, c2.z * inv};
    // The old translation has to be undone in the inverted space, so it goes through the new rows
    // and is negated. A scale of 2 with pos (4, 0, 0) inverts to a scale of 0.5 with pos (-2, 0,
    // 0).
    RwV3d pos = Combine3(src->pos.x, src->pos.y, src->pos.z, &result);
    result.pos = {-pos.x, -pos.y, -pos.z};
    // The inverse of an orthonormal or identity matrix is of the same kind, so the bits carry
    // over. They are copied and not measured, so they must be right in src.
    result.flags = src->flags & kTypeAndIdentity;
    result.pad1 = result.pad2 = result.pad3 = 0;
    *dst = result;
    return dst;
}

// Keeps the direction of at, uses up to choose the plane, and rebuilds right from the two. The
// source's right matters only when up gives no direction. The result is right-handed even for a
// mirrored source, and pos is kept.
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src)
{
    RwV3d at;
    if (RwV3dNormalize(&at, &src->at) == 0.0f)
        at = {0.0f, 0.0f, 1.0f};
    RwV3d cross = Cross(src->up, at);
    RwV3d right;
    if (RwV3dNormalize(&right, &cross) == 0.0f)
    {
        // up lies along at: keep what of right is perpendicular to at.
        RwV3d rest = src->right;
        RwV3dIncrementScaled(&rest, &at, -Dot(rest, at));
        if (RwV3dNormalize(&right, &rest) == 0.0f)
        {
            // Neither up nor right helps, so a world axis well away from at is used, which keeps
            // the cross product far from zero. For at = (0, 0, 1) that is the x axis, giving right
            // = (0, -1, 0) and up = (1, 0, 0).
            RwV3d other = std::fabs(at.x) < 0.9f ? RwV3d{1.0f, 0.0f, 0.0f} : RwV3d{0.0f, 1.0f, 0.0f};
            cross = Cross(other, at);
            RwV3dNormalize(&right, &cross);
        }
    }
    RwV3d up = Cross(at, right);
    RwMatrix result = *src;
    result.right = right;
    result.up = up;
    result.at = at;
    result.flags = rwMATRIXTYPEORTHONORMAL;
    *dst = result;
    return dst;
}

RwMatrix* RwMatrixUpdate(RwMatrix* matrix)
{
    matrix->flags &= ~kTypeAndIdentity;
    return matrix;
}

RwMatrix* RwMatrixOptimize(RwMatrix* matrix, const RwMatrixTolerance* tolerance)
{
    static constexpr RwMatrixTolerance kDefault = {0.01f, 0.01f, 0.01f};
    const RwMatrixTolerance& t = tolerance ? *tolerance : kDefault;
    matrix->flags &= ~kTypeAndIdentity;
    // The determinant test turns away mirrored matrices, whose rows can be unit length and
    // perpendicular yet give -1. The default tolerance asks for at least 0.99.
    bool orthonormal = _rwMatrixNormalError(matrix) <= t.normal &&
                       _rwMatrixOrthogonalError(matrix) <= t.orthogonal &&
                       _rwMatrixDeterminant(matrix) >= 1.0f - t.normal;
    if (orthonormal)
    {
        matrix->flags |= rwMATRIXTYPEORTHONORMAL;
        if (_rwMatrixIdentityError(matrix) <= t.identity)
            matrix->flags |= rwMATRIXINTERNALIDENTITY;
    }
    return matrix;
}

// Sums the squared errors of the squared lengths. One row of length 1.04 scores about 0.0067 and
// passes the default 0.01, while 1.05 scores about 0.0105 and fails.
RwReal _rwMatrixNormalError(const RwMatrix* m)
{
    RwReal r = Dot(m->right, m->right) - 1.0f;
    RwReal u = Dot(m->up, m->up) - 1.0f;
    RwReal a = Dot(m->at, m->at) - 1.0f;
    return r * r + u * u + a * a;
}

RwReal _rwMatrixOrthogonalError(const RwMatrix* m)
{
    RwReal ru = Dot(m->right, m->up);
    RwReal ua = Dot(m->up, m->at);
    RwReal ar = Dot(m->at, m->right);
    return ru * ru + ua * ua + ar * ar;
}

// Includes pos, so an unrotated matrix moved by 0.2 along one axis scores 0.04 and misses the
// default tolerance.
RwReal _rwMatrixIdentityError(const RwMatrix* m)
{
    auto sq = [](RwReal v) { return v * v; };
    return sq(m->right.x - 1.0f) + sq(m->right.y) + sq(m->right.z) + sq(m->up.x) + sq(m->up.y - 1.0f) +
           sq(m->up.z) + sq(m->at.x) + sq(m->at.y) + sq(m->at.z - 1.0f) + sq(m->pos.x) + sq(m->pos.y) +
           sq(m->pos.z);
}

RwReal _rwMatrixDeterminant(const RwMatrix* m)
{
    return Dot(m->right, Cross(m->up, m->at));
}

// ---- Bounding volumes --------------------------------------------------------

RwBBox* RwBBoxInitialize(RwBBox* box, const RwV3d* point)
{
    box->sup = *point;
    box->inf = *point;
    return box;
}

RwBBox* RwBBoxAddPoint(RwBBox* box, const RwV3d* point)
{
    box->sup.x = std::fmax(box->sup.x, point->x);
    box->sup.y = std::fmax(box->sup.y, point->y);
    box->sup.z = std::fmax(box->sup.z, point->z);
    box->inf.x = std::fmin(box->inf.x, point->x);
    box->inf.y = std::fmin(box->inf.y, point->y);
    box->inf.z = std::fmin(box->inf.z, point->z);
    return box;
}

// Needs at least one point to start from; otherwise it returns null and leaves box untouched.
RwBBox* RwBBoxCalculate(RwBBox* box, const RwV3d* points, RwInt32 numPoints)
{
    if (numPoints < 1)
        return nullptr;
    RwBBoxInitialize(box, &points[0]);
    for (RwInt32 i = 1; i < numPoints; ++i)
        RwBBoxAddPoint(box, &points[i]);
    return box;
}

// The bounds are inclusive, so a box made from one point contains that point.
RwBool RwBBoxContainsPoint(const RwBBox* box, const RwV3d* point)
{
    return point->x >= box->inf.x && point->x <= box->sup.x && point->y >= box->inf.y &&
           point->y <= box->sup.y && point->z >= box->inf.z && point->z <= box->sup.z;
}

// Centres the sphere on the bounding box and reaches to the farthest point, which encloses the
// points but is not always the smallest fit. For (0, 0, 0), (2, 0, 0) and (1, 1, 0) the centre is
// (1, 0.5, 0) and the radius about 1.118, though a radius of 1 would do.
RwSphere* RwSphereCalculate(RwSphere* sphere, const RwV3d* points, RwInt32 numPoints)
{
    RwBBox box;
    if (RwBBoxCalculate(&box, points, numPoints) == nullptr)
        return nullptr;
    sphere->center = {(box.sup.x + box.inf.x) * 0.5f, (box.sup.y + box.inf.y) * 0.5f,
                      (box.sup.z + box.inf.z) * 0.5f};
    RwReal largest = 0.0f;
    for (RwInt32 i = 0; i < numPoints; ++i)
    {
        RwV3d offset;
        RwV3dSub(&offset, &points[i], &sphere->center);
        largest = std::fmax(largest, Dot(offset, offset));
    }
    sphere->radius = std::sqrt(largest);
    return sphere;
}

RwSphere* RwSphereTransform(RwSphere* out, const RwSphere* in, const RwMatrix* matrix)
{
    // The radius grows by the longest basis row. Rows of length 1, 3 and 2 give 9 here, so the
    // radius is tripled.
    RwReal scale = std::fmax(Dot(matrix->right, matrix->right),
                             std::fmax(Dot(matrix->up, matrix->up), Dot(matrix->at, matrix->at)));
    RwV3d center;
    RwV3dTransformPoint(&center, &in->center, matrix);
    out->center = center;
    out->radius = in->radius * std::sqrt(scale);
    return out;
}
