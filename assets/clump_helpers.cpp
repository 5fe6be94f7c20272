/*
 * Moves, turns, morphs and recolours a whole clump through kit calls. The placement functions work
 * on the clump's own frame, fetched by FrameOf, while the others gather the atomics with AtomicsOf
 * and hand each morphing atomic, material or vertex colour to a small visitor. A null clump passed
 * to one of the Clump functions changes nothing. Geometries and materials can be shared in the
 * kit, so a colour change also shows on another clump that uses the same ones.
 */
#include "assets/clump_helpers.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rp_matfx.h"

namespace
{

std::vector<RpAtomic*> AtomicsOf(RpClump* clump)
{
    std::vector<RpAtomic*> atomics;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data)
        {
            static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
            return atomic;
        },
        &atomics);
    return atomics;
}

RwFrame* FrameOf(RpClump* clump)
{
    return clump ? RpClumpGetFrame(clump) : nullptr;
}

enum class EAxis
{
    Right,
    Up,
    At
};

void RotateAboutOwnAxis(RpClump* clump, EAxis which, float angle, uint8_t replace)
{
    RwFrame* frame = FrameOf(clump);
    if (!frame)
        return;
    const RwMatrix* matrix = RwFrameGetMatrix(frame);
    // Axis and position are copied because matrix points at the frame's live matrix, which the
    // calls below change. A clump at (5, 0, 0) is taken to the origin, turned and taken back;
    // without the two moves the turn would swing it around its parent's origin. With replace the
    // old rotation is dropped, but the axis is still the one from before.
    const RwV3d axis = which == EAxis::Right ? matrix->right : which == EAxis::Up ? matrix->up : matrix->at;
    const RwV3d position = matrix->pos;
    const RwV3d back = {-position.x, -position.y, -position.z};
    RwFrameTranslate(frame, &back, rwCOMBINEPOSTCONCAT);
    RwFrameRotate(frame, &axis, angle, replace ? rwCOMBINEREPLACE : rwCOMBINEPOSTCONCAT);
    RwFrameTranslate(frame, &position, rwCOMBINEPOSTCONCAT);
}

// Geometries of the clump's atomics with at least two morph targets, with
// their atomics.
template <class F> void ForMorphingAtomics(RpClump* clump, F&& visit)
{
    if (!clump)
        return;
    for (RpAtomic* atomic : AtomicsOf(clump))
    {
        const RpGeometry* geometry = RpAtomicGetGeometry(atomic);
        if (geometry && RpGeometryGetNumMorphTargets(geometry) >= 2)
            visit(atomic, RpGeometryGetNumMorphTargets(geometry));
    }
}

// Materials are visited once per use, so one shared by two atomics comes up twice and a visitor
// must give the same result when repeated.
template <class F> void ForAllMaterials(RpClump* clump, F&& visit)
{
    if (!clump)
        return;
    for (RpAtomic* atomic : AtomicsOf(clump))
    {
        RpGeometry* geometry = RpAtomicGetGeometry(atomic);
        if (!geometry)
            continue;
        for (RwInt32 i = 0; i < RpGeometryGetNumMaterials(geometry); ++i)
            visit(atomic, geometry, RpGeometryGetMaterial(geometry, i));
    }
}

template <class F> void ForAllPrelitColours(RpClump* clump, F&& visit)
{
    if (!clump)
        return;
    for (RpAtomic* atomic : AtomicsOf(clump))
    {
        RpGeometry* geometry = RpAtomicGetGeometry(atomic);
        if (!geometry || !RpGeometryLock(geometry, rpGEOMETRYLOCKPRELIGHT))
            continue;
        if (RwRGBA* colours = RpGeometryGetPreLightColors(geometry))
            for (RwInt32 v = 0; v < RpGeometryGetNumVertices(geometry); ++v)
                visit(colours[v]);
        // Reached even when the geometry has no prelight colours, to match the lock taken above.
        RpGeometryUnlock(geometry);
    }
}

} // namespace

void ClumpMove(RpClump* clump, float x, float y, float z)
{
    if (RwFrame* frame = FrameOf(clump))
    {
        const RwV3d by = {x, y, z};
        // Applied after the frame's current transform, so the step is along the parent's axes and
        // ignores how the clump is turned or scaled.
        RwFrameTranslate(frame, &by, rwCOMBINEPOSTCONCAT);
    }
}

void ClumpSetPosition(RpClump* clump, float x, float y, float z)
{
    if (RwFrame* frame = FrameOf(clump))
    {
        const RwV3d to = {x, y, z};
        // Replacing sets the whole matrix to a plain translation, so rotation and scale are lost
        // as well; ClumpResetRotation relies on the same effect.
        RwFrameTranslate(frame, &to, rwCOMBINEREPLACE);
    }
}

void ClumpSetPositionV(RpClump* clump, const RwV3d* position)
{
    if (position)
        ClumpSetPosition(clump, position->x, position->y, position->z);
}

void ClumpScale(RpClump* clump, float x, float y, float z)
{
    if (RwFrame* frame = FrameOf(clump))
    {
        const RwV3d scale = {x, y, z};
        // Applied before the current transform: the clump grows along its own axes and its
        // position stays put. Repeated calls multiply, so 2 and then 2 again gives 4.
        RwFrameScale(frame, &scale, rwCOMBINEPRECONCAT);
    }
}

void ClumpSetMatrix(RpClump* clump, const float* matrix)
{
    RwFrame* frame = FrameOf(clump);
    if (!frame || !matrix)
        return;
    RwMatrix* target = RwFrameGetMatrix(frame);
    // The source must hold sizeof(RwMatrix) bytes laid out as an RwMatrix. The kit cannot notice a
    // raw copy, so the next two calls bring the matrix's flags up to date and mark the frame for
    // its dependent matrices to be recomputed.
    memcpy(target, matrix, sizeof(RwMatrix));
    RwMatrixUpdate(target);
    RwFrameUpdateObjects(frame);
}

const RwV3d* ClumpGetPosition(RpClump* clump)
{
    // One buffer serves every call, so a result lasts only until the next call that finds a frame;
    // copy it to compare two clumps.
    static RwV3d s_Position;
    RwFrame* frame = FrameOf(clump);
    if (!frame)
        return nullptr;
    s_Position = RwFrameGetMatrix(frame)->pos;
    return &s_Position;
}

void ClumpResetRotation(RpClump* clump)
{
    if (RwFrame* frame = FrameOf(clump))
    {
        const RwV3d position = RwFrameGetMatrix(frame)->pos;
        RwFrameTranslate(frame, &position, rwCOMBINEREPLACE);
    }
}

void FrameLookAlong(RwFrame* frame, const RwV3d& position, const RwV3d& direction)
{
    RwMatrix* matrix = RwFrameGetMatrix(frame);
    const RwV3d up = {0.0f, 1.0f, 0.0f};
    RwV3dNormalize(&matrix->at, &direction);
    RwV3d right;
    RwV3dCrossProduct(&right, &up, &matrix->at);
    // A vertical direction is parallel to up and gives a zero length. The x axis then stands in:
    // for at (0, 1, 0), right becomes (0, 0, 1) and up (1, 0, 0).
    if (RwV3dNormalize(&matrix->right, &right) == 0.0f)
    {
        const RwV3d across = {1.0f, 0.0f, 0.0f};
        RwV3dCrossProduct(&right, &across, &matrix->at);
        RwV3dNormalize(&matrix->right, &right);
    }
    RwV3d trueUp;
    RwV3dCrossProduct(&trueUp, &matrix->at, &matrix->right);
    RwV3dNormalize(&matrix->up, &trueUp);
    matrix->pos = position;
    RwMatrixUpdate(matrix);
    RwFrameUpdateObjects(frame);
}

void ClumpRotateX(RpClump* clump, float angle, uint8_t replace)
{
    RotateAboutOwnAxis(clump, EAxis::Right, angle, replace);
}

void ClumpRotateY(RpClump* clump, float angle, uint8_t replace)
{
    RotateAboutOwnAxis(clump, EAxis::Up, angle, replace);
}

void ClumpRotateZ(RpClump* clump, float angle, uint8_t replace)
{
    RotateAboutOwnAxis(clump, EAxis::At, angle, replace);
}

void ClumpAdvanceMorph(RpClump* clump, float time, float rate)
{
    ForMorphingAtomics(clump,
                       [time, rate](RpAtomic* atomic, RwInt32 targets)
                       {
                           RpInterpolator* interpolator = RpAtomicGetInterpolator(atomic);
                           const float scale = RpInterpolatorGetScale(interpolator);
                           float value = RpInterpolatorGetValue(interpolator) + time * rate;
                           // Written as a negated test so that a NaN scale is refused along with
                           // zero and negative ones; the interpolator is then left as it was.
                           if (!(scale > 0.0f) || !std::isfinite(value))
                               return;
                           // Whole scales passed, forward or back, in one step.
                           const double steps = std::floor(static_cast<double>(value) / scale);
                           value -= static_cast<float>(steps * scale);
                           if (value >= scale)
                               value -= scale;
                           else if (value < 0.0f)
                               value += scale;
                           // fmod brings the count below targets in size before the cast, so a
                           // huge time step cannot overflow the integer; the sign is kept.
                           const int32_t step =
                               static_cast<int32_t>(std::fmod(steps, static_cast<double>(targets)));
                           // With 4 targets and scale 1, value 0.25 moved by 2.5 gives 2 steps and
                           // value 0.75, and targets 0 and 1 become 2 and 3. Moved by -0.5 it
                           // gives step -1, value 0.75 and targets 3 and 0; adding targets before
                           // the second remainder lifts -1 to 3.
                           auto wrap = [targets, step](RwInt32 target)
                           { return ((target + step) % targets + targets) % targets; };
                           const RwInt32 start = wrap(RpInterpolatorGetStartMorphTarget(interpolator));
                           const RwInt32 end = wrap(RpInterpolatorGetEndMorphTarget(interpolator));
                           RpInterpolatorSetStartMorphTarget(interpolator, start, atomic);
                           RpInterpolatorSetEndMorphTarget(interpolator, end, atomic);
                           RpInterpolatorSetValue(interpolator, value);
                       });
}

void ClumpResetMorph(RpClump* clump)
{
    ForMorphingAtomics(clump,
                       [](RpAtomic* atomic, RwInt32)
                       {
                           RpInterpolator* interpolator = RpAtomicGetInterpolator(atomic);
                           // Targets 0 and 1 exist here, since only geometries with two or more
                           // are visited.
                           RpInterpolatorSetStartMorphTarget(interpolator, 0, atomic);
                           RpInterpolatorSetEndMorphTarget(interpolator, 1, atomic);
                           RpInterpolatorSetValue(interpolator, 0.0f);
                       });
}

void ClumpSetMaterialColour(RpClump* clump, RwRGBA colour)
{
    ForAllMaterials(clump,
                    [&colour](RpAtomic*, RpGeometry* geometry, RpMaterial* material)
                    {
                        RpMaterialSetColor(material, &colour);
                        // Without this flag the kit leaves the material colour out when drawing.
                        RpGeometrySetFlags(geometry,
                                           RpGeometryGetFlags(geometry) | rpGEOMETRYMODULATEMATERIALCOLOR);
                    });
}

void ClumpSetPrelightColour(RpClump* clump, uint8_t r, uint8_t g, uint8_t b)
{
    ForAllPrelitColours(clump,
                        [r, g, b](RwRGBA& colour)
                        {
                            colour.alpha = colour.red;
                            colour.red = r;
                            colour.green = g;
                            colour.blue = b;
                        });
}

void ClumpSetPrelightAlpha(RpClump* clump, uint8_t alpha)
{
    ForAllPrelitColours(clump, [alpha](RwRGBA& colour) { colour.alpha = alpha; });
}

void ClumpSetEnvMapFrame(RpClump* clump, RwFrame* frame)
{
    ForAllMaterials(clump,
                    [frame](RpAtomic* atomic, RpGeometry*, RpMaterial* material)
                    {
                        // Effects are enabled per atomic, so the materials of an atomic without
                        // them are passed over.
                        if (RpMatFXAtomicQueryEffects(atomic))
                            RpMatFXMaterialSetEnvMapFrame(material, frame);
                    });
}
