/*
 * Quaternion arithmetic for rotations: building them from an axis and an angle in degrees,
 * combining them, converting to and from matrices, turning vectors and interpolating between two
 * keys. A quaternion q turns a vector v as q v q*, so in a product a b the rotation b acts first.
 * RtQuatSlerp works from a cache that RtQuatSetupSlerpCache fills, and makes a local one when it
 * is given none. Results go through RtQuatInit, mostly without renormalising, so unit inputs are
 * expected where a rotation is meant.
 */
#include "platform/kit/rw_math.h"

#include <cmath>

#include "platform/kit/rw_error.h"

namespace
{

constexpr RwReal kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// From this dot product on, keys are interpolated with plain linear weights.
constexpr RwReal kLinearThreshold = 0.999f;

// A quaternion holds the half angle: 90 degrees about z gives sin and cos of 45 degrees, so (0, 0,
// 0.7071) with real part 0.7071. An axis without length gives the identity.
void AxisAngle(RtQuat* q, const RwV3d* axis, RwReal angle)
{
    RwV3d u;
    if (RwV3dNormalize(&u, axis) == 0.0f)
    {
        RtQuatInit(q, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    RwReal half = angle * kDegreesToRadians * 0.5f;
    RwReal s = std::sin(half);
    RtQuatInit(q, u.x * s, u.y * s, u.z * s, std::cos(half));
}

void Blend(RtQuat* out, const RtQuat* a, RwReal wa, const RtQuat* b, RwReal wb)
{
    RtQuatInit(out, a->imag.x * wa + b->imag.x * wb, a->imag.y * wa + b->imag.y * wb,
               a->imag.z * wa + b->imag.z * wb, a->real * wa + b->real * wb);
}

} // namespace

RwReal RtQuatModulus(const RtQuat* q)
{
    return std::sqrt(RtQuatModulusSquared(q));
}

RtQuat* RtQuatNormalize(RtQuat* out, const RtQuat* q)
{
    RwReal modulus = RtQuatModulus(q);
    // Written as a negated test so that a NaN modulus takes the identity as well as a zero one.
    if (!(modulus > 0.0f))
        return RtQuatInit(out, 0.0f, 0.0f, 0.0f, 1.0f);
    RwReal inv = 1.0f / modulus;
    return RtQuatInit(out, q->imag.x * inv, q->imag.y * inv, q->imag.z * inv, q->real * inv);
}

// The conjugate is the inverse rotation; it equals the inverse quaternion only when q has unit
// length.
RtQuat* RtQuatConjugate(RtQuat* out, const RtQuat* q)
{
    return RtQuatInit(out, -q->imag.x, -q->imag.y, -q->imag.z, q->real);
}

RtQuat* RtQuatMultiply(RtQuat* out, const RtQuat* a, const RtQuat* b)
{
    const RwV3d& u = a->imag;
    const RwV3d& v = b->imag;
    // The four results go into locals before the store, because RtQuatRotate passes the same
    // quaternion as input and output.
    RwReal w = a->real * b->real - (u.x * v.x + u.y * v.y + u.z * v.z);
    RwReal x = a->real * v.x + b->real * u.x + (u.y * v.z - u.z * v.y);
    RwReal y = a->real * v.y + b->real * u.y + (u.z * v.x - u.x * v.z);
    RwReal z = a->real * v.z + b->real * u.z + (u.x * v.y - u.y * v.x);
    return RtQuatInit(out, x, y, z, w);
}

// Precombining yields q * rotation, so the new turn acts before q; postcombining yields rotation *
// q, so it acts after. An unknown combine value leaves q as it was and returns null.
RtQuat* RtQuatRotate(RtQuat* q, const RwV3d* axis, RwReal angle, RwOpCombineType combine)
{
    RtQuat rotation;
    AxisAngle(&rotation, axis, angle);
    switch (combine)
    {
    case rwCOMBINEREPLACE:
        *q = rotation;
        return q;
    case rwCOMBINEPRECONCAT:
        return RtQuatMultiply(q, q, &rotation);
    case rwCOMBINEPOSTCONCAT:
        return RtQuatMultiply(q, &rotation, q);
    }
    _rwErrorReport("RtQuatRotate", 0, E_RW_BADPARAM, "combine %d", static_cast<int>(combine));
    return nullptr;
}

const RtQuat* RtQuatQueryRotate(const RtQuat* q, RwV3d* axis, RwReal* angle)
{
    // Rounding can push the real part of a unit quaternion just past 1, where acos would return
    // NaN.
    RwReal w = std::fmax(-1.0f, std::fmin(1.0f, q->real));
    RwReal half = std::acos(w);
    RwReal s = std::sin(half);
    // With the sine near zero the axis cannot be recovered by division, so no rotation is
    // reported.
    if (std::fabs(s) < 1e-6f)
    {
        *axis = {0.0f, 0.0f, 0.0f};
        *angle = 0.0f;
        return q;
    }
    RwV3dScale(axis, &q->imag, 1.0f / s);
    *angle = 2.0f * half / kDegreesToRadians;
    return q;
}

RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* matrix)
{
    RwReal norm = RtQuatModulusSquared(q);
    // Dividing by the squared length lets a quaternion of other than unit length give a pure
    // rotation; a zero one gives s = 0 and identity axes. For 90 degrees about z, zz and wz become
    // 1, so right is (0, 1, 0) and up is (-1, 0, 0).
    RwReal s = norm > 0.0f ? 2.0f / norm : 0.0f;
    RwReal x = q->imag.x, y = q->imag.y, z = q->imag.z, w = q->real;
    RwReal xx = x * x * s, yy = y * y * s, zz = z * z * s;
    RwReal xy = x * y * s, xz = x * z * s, yz = y * z * s;
    RwReal wx = w * x * s, wy = w * y * s, wz = w * z * s;
    // Each row is a basis vector turned by q.
    matrix->right = {1.0f - (yy + zz), xy + wz, xz - wy};
    matrix->up = {xy - wz, 1.0f - (xx + zz), yz + wx};
    matrix->at = {xz + wy, yz - wx, 1.0f - (xx + yy)};
    // The identity mark must go, since the basis was just replaced.
    matrix->flags =
        (matrix->flags & ~(rwMATRIXTYPEMASK | rwMATRIXINTERNALIDENTITY)) | rwMATRIXTYPEORTHONORMAL;
    return matrix;
}

RtQuat* RtQuatConvertFromMatrix(RtQuat* q, const RwMatrix* matrix)
{
    // Element (row, column) of the rotation in column-vector form is the
    // column'th component of the row'th basis vector of the matrix.
    const RwV3d& r = matrix->right;
    const RwV3d& u = matrix->up;
    const RwV3d& a = matrix->at;
    // The trace of a rotation is 4w² - 1. When it is positive w is large enough to divide by;
    // otherwise the largest diagonal element picks the component to divide by. Half a turn about x
    // has the diagonal (1, -1, -1) and trace -1, so s is 4 and x is 1.
    RwReal trace = r.x + u.y + a.z;
    if (trace > 0.0f)
    {
        RwReal s = std::sqrt(trace + 1.0f) * 2.0f;
        RtQuatInit(q, (u.z - a.y) / s, (a.x - r.z) / s, (r.y - u.x) / s, 0.25f * s);
    }
    else if (r.x > u.y && r.x > a.z)
    {
        RwReal s = std::sqrt(1.0f + r.x - u.y - a.z) * 2.0f;
        RtQuatInit(q, 0.25f * s, (u.x + r.y) / s, (a.x + r.z) / s, (u.z - a.y) / s);
    }
    else if (u.y > a.z)
    {
        RwReal s = std::sqrt(1.0f + u.y - r.x - a.z) * 2.0f;
        RtQuatInit(q, (u.x + r.y) / s, 0.25f * s, (a.y + u.z) / s, (a.x - r.z) / s);
    }
    else
    {
        RwReal s = std::sqrt(1.0f + a.z - r.x - u.y) * 2.0f;
        RtQuatInit(q, (a.x + r.z) / s, (a.y + u.z) / s, 0.25f * s, (r.y - u.x) / s);
    }
    return RtQuatNormalize(q, q);
}

RwV3d* RtQuatTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 numVectors, const RtQuat* q)
{
    for (RwInt32 i = 0; i < numVectors; ++i)
    {
        // v' = v + w t + imag x t, with t = 2 (imag x v).
        RwV3d v = in[i];
        RwV3d t;
        RwV3dCrossProduct(&t, &q->imag, &v);
        RwV3dScale(&t, &t, 2.0f);
        RwV3d c;
        RwV3dCrossProduct(&c, &q->imag, &t);
        out[i] = {v.x + q->real * t.x + c.x, v.y + q->real * t.y + c.y, v.z + q->real * t.z + c.z};
    }
    return out;
}

void RtQuatSetupSlerpCache(const RtQuat* from, const RtQuat* to, RtQuatSlerpCache* cache)
{
    RwReal cosom = RtQuatDotProduct(from, to);
    cache->raFrom = *from;
    cache->raTo = *to;
    // q and -q are the same rotation; negating the target makes the path take the shorter arc.
    if (cosom < 0.0f)
    {
        cosom = -cosom;
        RtQuatInit(&cache->raTo, -to->imag.x, -to->imag.y, -to->imag.z, -to->real);
    }
    // Near omega = 0 the slerp weights divide by a vanishing sine. The threshold of 0.999
    // corresponds to an omega of about 2.6 degrees.
    cache->nearlyZeroOm = cosom >= kLinearThreshold;
    cache->omega = cache->nearlyZeroOm ? 0.0f : std::acos(std::fmin(cosom, 1.0f));
}

// When a cache is given, from and to are not read, so it must have been set up for the same pair
// of keys.
RtQuat* RtQuatSlerp(RtQuat* out, const RtQuat* from, const RtQuat* to, RwReal t,
                    const RtQuatSlerpCache* cache)
{
    RtQuatSlerpCache local;
    if (cache == nullptr)
    {
        RtQuatSetupSlerpCache(from, to, &local);
        cache = &local;
    }
    if (cache->nearlyZeroOm)
    {
        Blend(out, &cache->raFrom, 1.0f - t, &cache->raTo, t);
        return out;
    }
    RwReal sinom = std::sin(cache->omega);
    RwReal wFrom = std::sin((1.0f - t) * cache->omega) / sinom;
    RwReal wTo = std::sin(t * cache->omega) / sinom;
    Blend(out, &cache->raFrom, wFrom, &cache->raTo, wTo);
    return out;
}
