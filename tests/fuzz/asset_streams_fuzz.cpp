// libFuzzer target: any bytes as one of the game's chunk payloads, chosen by
// the first byte: a world, an animation, a spline, a frame list (with the
// hierarchy extension), a geometry (skin and collision extensions), a
// material (material effects) or an atomic's extension (skin, effects, level
// of detail). Each reader must refuse what it cannot read without reading
// out of bounds, leaking or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/anim_stream.h"
#include "assets/extension_chunks.h"
#include "assets/frame_list_stream.h"
#include "assets/geometry_stream.h"
#include "assets/material_stream.h"
#include "assets/spline_stream.h"
#include "assets/stream_plugins.h"
#include "assets/world_stream.h"
#include "platform/kit/kit.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{

bool StartEngine()
{
    return RwEngineInit(nullptr, 0, 0) && RpWorldPluginAttach() && RpSkinPluginAttach() &&
           RpSplinePluginAttach() && RpCollisionPluginAttach() && RpMatFXPluginAttach() &&
           RpHAnimPluginAttach() && RpLODAtomicPluginAttach() && AttachStreamPlugins() &&
           RwEngineOpen(nullptr) && RwEngineStart();
}

void ReadOne(uint8_t kind, RwStream* stream)
{
    switch (kind % 7)
    {
    case 0:
        if (RpWorld* world = RpWorldStreamRead(stream))
            RpWorldDestroy(world);
        break;
    case 1:
        RpHAnimAnimationDestroy(RpHAnimAnimationStreamRead(stream));
        break;
    case 2:
        RpSplineDestroy(RpSplineStreamRead(stream));
        break;
    case 3:
    {
        rwFrameList list;
        if (_rwFrameListStreamRead(stream, &list))
        {
            for (RwInt32 i = list.numFrames - 1; i >= 0; --i)
            {
                if (RwFrameGetParent(list.frames[i]) == nullptr)
                    RwFrameDestroyHierarchy(list.frames[i]);
            }
            _rwFrameListDeinitialize(&list);
        }
        break;
    }
    case 4:
        if (RpGeometry* geometry = RpGeometryStreamRead(stream))
            RpGeometryDestroy(geometry);
        break;
    case 5:
        if (RpMaterial* material = RpMaterialStreamRead(stream))
            RpMaterialDestroy(material);
        break;
    default:
    {
        RpAtomic* atomic = RpAtomicCreate();
        RpGeometry* geometry = RpGeometryCreate(4, 0, rpGEOMETRYPOSITIONS);
        RpAtomicSetGeometry(atomic, geometry, 0);
        RpGeometryDestroy(geometry);
        _rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSATOMIC), stream, atomic);
        RpAtomicDestroy(atomic);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartEngine();
    if (!started)
        abort();
    if (size < 1)
        return 0;
    RwMemory memory{const_cast<RwUInt8*>(data + 1), static_cast<RwUInt32>(size - 1)};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    if (stream == nullptr)
        abort();
    ReadOne(data[0], stream);
    RwStreamClose(stream, nullptr);
    return 0;
}
