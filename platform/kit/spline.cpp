/*
 * Builds cubic B-splines that pass through their control points, and finds positions, tangents and
 * frames along them. RpSplineCreate does the costly part once, solving for curve points whose
 * blend hits each control point. RpSplineFindPosition then only blends four neighbouring curve
 * points, and RpSplineFindMatrix turns its result into a matrix. A spline is a single block that
 * the queries leave unchanged.
 */
#include "platform/kit/rp_spline.h"

#include <cmath>
#include <cstring>

#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_plugin.h"

namespace
{

const RwChar* const kErrorNames[] = {"E_RP_SPLINE_NOERROR", "E_RP_SPLINE_INVTYPE"};

// Sweeps of the closed spline's cyclic system; each shrinks the error at
// least by half (the diagonal 4 outweighs the two neighbours of 1).
constexpr int kClosedSweeps = 64;

void Combine(RwV3d* out, const RwV3d& a, RwReal wa, const RwV3d& b, RwReal wb)
{
    out->x = a.x * wa + b.x * wb;
    out->y = a.y * wa + b.y * wb;
    out->z = a.z * wa + b.z * wb;
}

// Open: B-spline points D0..DN+1 with (D[i] + 4 D[i+1] + D[i+2]) / 6 = P[i]
// and straight (natural) ends, so D1 = P0 and DN = P[N-1]. The inner ones
// come from the tridiagonal system, solved by elimination.
void BuildOpen(const RwV3d* p, RwInt32 n, RwV3d* d, RwReal* scratch)
{
    d[1] = p[0];
    d[n] = p[n - 1];
    // Unknowns D2..D[N-1]: D[i] + 4 D[i+1] + D[i+2] = 6 P[i] for i = 1..N-2.
    const RwInt32 m = n - 2;
    // With two control points m is 0 and both loops are skipped; the ends alone then give a
    // straight line. With P = 0, 3, 0 there is one unknown, 18 / 4 = 4.5, and the blend (0 + 4 *
    // 4.5 + 0) / 6 gives 3 again.
    RwReal* c = scratch;
    for (RwInt32 k = 0; k < m; ++k)
    {
        const RwInt32 i = k + 1;
        RwV3d rhs;
        // Only scales P[i] by 6; the second term has weight zero.
        Combine(&rhs, p[i], 6.0f, p[i], 0.0f);
        // The first and last rows each touch a known end point, which moves to the right-hand
        // side. With three control points both apply to the same row.
        if (k == 0)
        {
            RwV3dSub(&rhs, &rhs, &d[1]);
        }
        if (k == m - 1)
        {
            RwV3dSub(&rhs, &rhs, &d[n]);
        }
        // Runs 4, 3.75, 3.733 and so on, staying above 3, so the division cannot meet zero.
        const RwReal denominator = 4.0f - (k > 0 ? c[k - 1] : 0.0f);
        c[k] = 1.0f / denominator;
        if (k > 0)
        {
            // d[k + 1] holds the previous row's reduced value, which is why the rows must be taken
            // in rising order.
            RwV3dSub(&rhs, &rhs, &d[k + 1]);
        }
        RwV3dScale(&d[k + 2], &rhs, 1.0f / denominator);
    }
    // Back substitution from the end: the last unknown is already final, and each earlier one
    // needs the one after it.
    for (RwInt32 k = m - 2; k >= 0; --k)
    {
        RwV3dIncrementScaled(&d[k + 2], &d[k + 3], -c[k]);
    }
    // Mirroring the neighbour about the end point makes (D0 + 4 D1 + D2) / 6 come out as exactly
    // D1, the first control point.
    Combine(&d[0], d[1], 2.0f, d[2], -1.0f);
    Combine(&d[n + 1], d[n], 2.0f, d[n - 1], -1.0f);
}

// Closed: D[i-1] + 4 D[i] + D[i+1] = 6 P[i] round the loop; the curve's
// points are D[N-1], D0..D[N-1], D0, D1.
void BuildClosed(const RwV3d* p, RwInt32 n, RwV3d* curve)
{
    // Leaves curve[0] free for the wrapped copy of the last point.
    RwV3d* d = curve + 1;
    for (RwInt32 i = 0; i < n; ++i)
    {
        d[i] = p[i];
    }
    for (int sweep = 0; sweep < kClosedSweeps; ++sweep)
    {
        for (RwInt32 i = 0; i < n; ++i)
        {
            const RwV3d& before = d[(i + n - 1) % n];
            const RwV3d& after = d[(i + 1) % n];
            // Updates in place, so the later points of a sweep already use the new values of the
            // earlier ones.
            d[i] = RwV3d{(6.0f * p[i].x - before.x - after.x) * 0.25f,
                         (6.0f * p[i].y - before.y - after.y) * 0.25f,
                         (6.0f * p[i].z - before.z - after.z) * 0.25f};
        }
    }
    // Copied after the last sweep so that they match the final points; the segments next to the
    // seam read them.
    curve[0] = d[n - 1];
    curve[n + 1] = d[0];
    curve[n + 2] = d[1];
}

} // namespace

RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints)
{
    if (type != rpSPLINETYPEOPENLOOPBSPLINE && type != rpSPLINETYPECLOSEDLOOPBSPLINE)
    {
        _rwErrorReport("RpSplineCreate", rwID_SPLINEPLUGIN, E_RP_SPLINE_INVTYPE, "Invalid Spline Type");
        return nullptr;
    }
    if (numCtrlPoints < 2 || !ctrlPoints)
    {
        _rwErrorReport("RpSplineCreate", rwID_SPLINEPLUGIN, E_RW_BADPARAM, "%d control points",
                       numCtrlPoints);
        return nullptr;
    }
    // Each segment blends four points, so segments + 3 are needed. Five control points give 4 open
    // segments and 7 points, or 5 closed segments and 8 points.
    const RwInt32 numCurve = numCtrlPoints + (type == rpSPLINETYPEOPENLOOPBSPLINE ? 2 : 3);
    const size_t n = static_cast<size_t>(numCtrlPoints);
    // The spline, its control points, its curve points and the solver's
    // scratch in one block.
    const size_t size =
        sizeof(RpSpline) + sizeof(RwV3d) * (n + static_cast<size_t>(numCurve)) + sizeof(RwReal) * n;
    auto* spline = static_cast<RpSpline*>(RwCalloc(1, size));
    if (!spline)
    {
        _rwErrorReport("RpSplineCreate", rwID_SPLINEPLUGIN, E_RW_NOMEM, "%d control points", numCtrlPoints);
        return nullptr;
    }
    spline->object.type = static_cast<RwUInt8>(rwID_SPLINE);
    spline->numCtrlPoints = numCtrlPoints;
    spline->nSplineType = type;
    spline->ctrlPoints = reinterpret_cast<RwV3d*>(spline + 1);
    spline->numCurvePoints = numCurve;
    spline->curvePoints = spline->ctrlPoints + n;
    // The spline keeps its own copy, so the caller's array need not outlive this call.
    std::memcpy(spline->ctrlPoints, ctrlPoints, sizeof(RwV3d) * n);
    if (type == rpSPLINETYPEOPENLOOPBSPLINE)
    {
        BuildOpen(ctrlPoints, numCtrlPoints, spline->curvePoints,
                  reinterpret_cast<RwReal*>(spline->curvePoints + numCurve));
    }
    else
    {
        BuildClosed(ctrlPoints, numCtrlPoints, spline->curvePoints);
    }
    return spline;
}

RwBool RpSplineDestroy(RpSpline* spline)
{
    RwFree(spline);
    return true;
}

// pos is required and tangent optional; the path number is ignored.
RwV3d* RpSplineFindPosition(const RpSpline* spline, RwInt32, RwReal where, RwV3d* pos, RwV3d* tangent)
{
    if (!spline || !pos)
    {
        return nullptr;
    }
    const bool closed = spline->nSplineType == rpSPLINETYPECLOSEDLOOPBSPLINE;
    const RwInt32 segments = closed ? spline->numCtrlPoints : spline->numCtrlPoints - 1;
    // Must come before the conversion to an integer, which is undefined for NaN or infinity.
    if (!std::isfinite(where))
    {
        where = 0.0f;
    }
    // A closed spline wraps, so 1.25 means 0.25 and -0.25 means 0.75; an open one stops at its
    // ends.
    if (closed)
    {
        where -= std::floor(where);
    }
    else
    {
        where = where < 0.0f ? 0.0f : (where > 1.0f ? 1.0f : where);
    }
    const RwReal x = where * static_cast<RwReal>(segments);
    RwInt32 segment = static_cast<RwInt32>(x);
    // At where = 1, x equals the segment count; staying in the last segment with u = 1 avoids
    // reading past the curve points.
    segment = segment >= segments ? segments - 1 : segment;
    const RwReal u = x - static_cast<RwReal>(segment);
    const RwReal v = 1.0f - u;
    // The weights add up to 1. At u = 0 they are 1/6, 4/6, 1/6 and 0, the very blend the solvers
    // made equal to the control point.
    const RwReal weights[4] = {v * v * v / 6.0f, (3.0f * u * u * u - 6.0f * u * u + 4.0f) / 6.0f,
                               (-3.0f * u * u * u + 3.0f * u * u + 3.0f * u + 1.0f) / 6.0f, u * u * u / 6.0f};
    // Slopes per unit of u, scaled to the whole parameter.
    const RwReal slopes[4] = {-0.5f * v * v, 1.5f * u * u - 2.0f * u, -1.5f * u * u + u + 0.5f, 0.5f * u * u};
    const RwV3d* c = spline->curvePoints + segment;
    *pos = RwV3d{0.0f, 0.0f, 0.0f};
    RwV3d direction{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
    {
        RwV3dIncrementScaled(pos, &c[k], weights[k]);
        // The tangent is not of unit length: an open spline from 0 to 10 has slope 10 throughout.
        RwV3dIncrementScaled(&direction, &c[k], slopes[k] * static_cast<RwReal>(segments));
    }
    if (tangent)
    {
        *tangent = direction;
    }
    return pos;
}

RwMatrix* RpSplineFindMatrix(const RpSpline* spline, RwInt32 path, RwReal where, const RwV3d* up,
                             RwMatrix* matrix)
{
    RwV3d pos;
    RwV3d tangent;
    if (!matrix || !RpSplineFindPosition(spline, path, where, &pos, &tangent))
    {
        return nullptr;
    }
    const RwV3d vertical{0.0f, 1.0f, 0.0f};
    up = up ? up : &vertical;
    RwV3d at;
    // Coinciding points can leave no direction of travel, so the Z axis stands in.
    if (RwV3dNormalize(&at, &tangent) == 0.0f)
    {
        at = RwV3d{0.0f, 0.0f, 1.0f};
    }
    RwV3d right;
    RwV3dCrossProduct(&right, up, &at);
    if (RwV3dNormalize(&right, &right) == 0.0f)
    {
        // Travelling along up: any right across the path will do.
        const RwV3d across = std::fabs(at.x) < 0.9f ? RwV3d{1.0f, 0.0f, 0.0f} : RwV3d{0.0f, 0.0f, 1.0f};
        RwV3dCrossProduct(&right, &across, &at);
        RwV3dNormalize(&right, &right);
    }
    RwV3d trueUp;
    // at and right are perpendicular unit vectors, so their product needs no normalizing.
    RwV3dCrossProduct(&trueUp, &at, &right);
    RwMatrixSetIdentity(matrix);
    matrix->right = right;
    matrix->up = trueUp;
    matrix->at = at;
    matrix->pos = pos;
    // Set last, replacing the flags left by the identity call, because the rows have changed
    // since.
    matrix->flags = rwMATRIXTYPEORTHONORMAL;
    return matrix;
}

RwBool RpSplinePluginAttach()
{
    // The count must follow the length of kErrorNames.
    _rwErrorRegisterNames(rwID_SPLINEPLUGIN, kErrorNames, 2);
    return RwEngineRegisterPlugin(0, rwID_SPLINEPLUGIN, nullptr, nullptr) >= 0;
}
