/*
 * Wraps a geometry in a clump with one frame and one atomic, joined so that destroying the clump
 * frees them together.
 */
#include "tools/datamake/kit_clump.h"

#include "platform/kit/kit.h"

namespace datamake
{

RpClump* ClumpOfGeometry(RpGeometry* geometry, RpAtomic** atomicOut)
{
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpAtomic* atomic = RpAtomicCreate();
    if (!clump || !frame || !atomic)
    {
        if (clump)
            RpClumpDestroy(clump);
        if (frame)
            RwFrameDestroy(frame);
        if (atomic)
            RpAtomicDestroy(atomic);
        RpGeometryDestroy(geometry);
        return nullptr;
    }
    RpClumpSetFrame(clump, frame);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // The atomic holds its own reference by now, so this drops only the caller's; done earlier, it
    // could free the geometry.
    RpGeometryDestroy(geometry);
    RpAtomicSetFrame(atomic, frame);
    RpClumpAddAtomic(clump, atomic);
    if (atomicOut)
        *atomicOut = atomic;
    return clump;
}

} // namespace datamake
