// libFuzzer target: any bytes as a model file (".DFF"), read as the game
// reads one: the first chunk of the file decides whether it holds a clump
// (frames, geometries, atomics, lights), a stand-alone atomic or a light.
// A file the readers cannot use must be refused without reading or writing
// out of bounds, leaking or hanging; a clump they take must clone, be posed
// as the characters pose a model (a hierarchy made from the one it carries,
// its bones attached, its skinned atomics on it), be drawn on the null
// device, write out at the size it states and read back from what it wrote.
#include <cstdlib>

#include "platform/kit/kit.h"
#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/light_stream.h"
#include "assets/stream_plugins.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/fuzz_round_trip.h"

namespace
{
bool StartEngine()
{
    return RwEngineInit(nullptr, 0, 0) && RpWorldPluginAttach() && RpSkinPluginAttach() &&
           RpSplinePluginAttach() && RpCollisionPluginAttach() && RpMatFXPluginAttach() &&
           RpHAnimPluginAttach() && RpLODAtomicPluginAttach() && AttachStreamPlugins() &&
           RwEngineOpen(nullptr) && RwEngineStart();
}

RwCamera* MakeCamera()
{
    RwCamera* camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    RwRaster* colour = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwRaster* depth = RwRasterCreate(64, 64, 0, rwRASTERTYPEZBUFFER);
    if (!camera || !frame || !colour || !depth)
        abort();
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, colour);
    RwCameraSetZRaster(camera, depth);
    RwCameraSetNearClipPlane(camera, 0.05f);
    RwCameraSetFarClipPlane(camera, 1000.0f);
    const RwV3d back = {0.0f, 0.0f, -20.0f};
    RwFrameTranslate(frame, &back, rwCOMBINEREPLACE);
    return camera;
}

// The hierarchy of the frame or of the first frame below it that has one.
RpHAnimHierarchy* FindHierarchy(RwFrame* frame)
{
    if (RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(frame))
        return hierarchy;
    RpHAnimHierarchy* found = nullptr;
    RwFrameForAllChildren(
        frame,
        [](RwFrame* child, void* data) -> RwFrame*
        {
            *static_cast<RpHAnimHierarchy**>(data) = FindHierarchy(child);
            return *static_cast<RpHAnimHierarchy**>(data) ? nullptr : child;
        },
        &found);
    return found;
}

// Poses the clump on a hierarchy of its own and draws it; everything made
// here is gone afterwards.
void PoseAndDraw(RpClump* clump, RwCamera* camera)
{
    RwFrame* root = RpClumpGetFrame(clump);
    RpHAnimHierarchy* stored = root ? FindHierarchy(root) : nullptr;
    RpHAnimHierarchy* made = nullptr;
    if (stored)
    {
        made = RpHAnimHierarchyCreateFromHierarchy(stored, stored->flags | 0x5000,
                                                   stored->currentAnim.maxKeyFrameSize);
        if (made)
        {
            RpHAnimHierarchySetKeyFrameCallBacks(made, rpHANIMSTDKEYFRAMETYPEID);
            made->parentFrame = root;
            RpHAnimHierarchyAttach(made);
            RpHAnimHierarchyUpdateMatrices(made);
            RpHAnimHierarchyAttachFrameIndex(stored, 1);
            if (RpHAnimHierarchy* sub = RpHAnimHierarchyCreateSubHierarchy(made, made->numNodes - 1))
            {
                RpHAnimHierarchyUpdateMatrices(sub);
                RpHAnimHierarchyDestroy(sub);
            }
        }
    }
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* hierarchy) -> RpAtomic*
        {
            if (RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic)))
                RpSkinAtomicSetHAnimHierarchy(atomic, static_cast<RpHAnimHierarchy*>(hierarchy));
            return atomic;
        },
        made);
    if (RwCameraBeginUpdate(camera))
    {
        RpClumpRender(clump);
        RwCameraEndUpdate(camera);
    }
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void*) -> RpAtomic*
        {
            if (RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic)))
                RpSkinAtomicSetHAnimHierarchy(atomic, nullptr);
            return atomic;
        },
        nullptr);
    RpHAnimHierarchyDestroy(made);
}

// Writes the clump to memory, checks the stated size and reads the copy
// back; aborts on any disagreement.
void RoundTrip(RpClump* clump)
{
    const RwInt32 size = RpClumpStreamGetSize(clump);
    if (size <= 0)
        return; // a clump without frame has no stored form
    RpClump* copy = WriteAndReadBack(
        rwID_CLUMP, size, [clump](RwStream* out) { return RpClumpStreamWrite(clump, out) != nullptr; },
        RpClumpStreamRead);
    if (RpClumpGetNumAtomics(copy) != RpClumpGetNumAtomics(clump))
        abort();
    RpClumpDestroy(copy);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    if (!StartEngine())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RwCamera* const s_Camera = MakeCamera();
    RwMemory memory = {const_cast<RwUInt8*>(data), static_cast<RwUInt32>(size)};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    if (!stream)
        abort();
    RwChunkHeaderInfo header;
    if (RwStreamReadChunkHeaderInfo(stream, &header) && ChunkVersionAccepted(header.version))
    {
        switch (header.type)
        {
        case rwID_CLUMP:
            if (RpClump* clump = RpClumpStreamRead(stream))
            {
                if (RpClump* clone = RpClumpClone(clump))
                    RpClumpDestroy(clone);
                PoseAndDraw(clump, s_Camera);
                RoundTrip(clump);
                RpClumpDestroy(clump);
            }
            break;
        case rwID_ATOMIC:
            if (RpAtomic* atomic = RpAtomicStreamRead(stream))
                RpAtomicDestroy(atomic);
            break;
        case rwID_LIGHT:
            if (RpLight* light = RpLightStreamRead(stream))
                RpLightDestroy(light);
            break;
        default:
            break;
        }
    }
    RwStreamClose(stream, nullptr);
    return 0;
}
