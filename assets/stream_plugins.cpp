/*
 * Ties stream callbacks to plug-in IDs on atomics, geometries and world sectors, then lets the
 * other asset readers attach theirs. For the IDs handled directly, EnsureData first makes the ID
 * known to the class, and the read, write and size callbacks are registered after that. The first
 * failure ends the sequence, and registrations made before it stay in place.
 */
#include "assets/stream_plugins.h"

#include "assets/anim_stream.h"
#include "assets/collision_stream.h"
#include "assets/extension_chunks.h"
#include "assets/lod_stream.h"
#include "assets/matfx_stream.h"
#include "assets/mesh_stream.h"
#include "assets/skin_stream.h"
#include "assets/world_stream.h"
#include "platform/kit/atomic.h"
#include "platform/kit/geometry.h"
#include "platform/kit/world.h"

namespace
{

// Registers size bytes of data for the plug-in with a class unless the kit
// already did; true when the plug-in is then known to the class.
bool EnsureData(RwInt32 (*getOffset)(RwUInt32),
                RwInt32 (*registerPlugin)(RwInt32, RwUInt32, RwPluginObjectConstructor,
                                          RwPluginObjectDestructor, RwPluginObjectCopy),
                RwUInt32 pluginID, RwInt32 size, RwPluginObjectCopy copy)
{
    // An offset of 0 or more means the class already knows the plug-in, so its data is not
    // registered a second time.
    if (getOffset(pluginID) >= 0)
        return true;
    // A size of 0 reserves no data and just makes the ID known. No constructor or destructor is
    // given, so the data is not initialised here.
    return registerPlugin(size, pluginID, nullptr, nullptr, copy) >= 0;
}

// Copies the right-to-render pair of an atomic into its clone.
void* CopyRights(void* dst, const void* src, RwInt32 offset, RwInt32 size)
{
    const RwUInt32* from = RWPLUGINOFFSETCONST(RwUInt32, src, offset);
    RwUInt32* to = RWPLUGINOFFSET(RwUInt32, dst, offset);
    // Copies whole 32-bit words: the 8 bytes registered for the rights give 2.
    for (RwInt32 i = 0; i < size / static_cast<RwInt32>(sizeof(RwUInt32)); ++i)
        to[i] = from[i];
    return dst;
}

} // namespace

RwBool AttachStreamPlugins()
{
    // The right-to-render is the one plug-in here with data of its own, hence the one that passes
    // a copy callback.
    if (!EnsureData(RpAtomicGetPluginOffset, RpAtomicRegisterPlugin, rwID_RIGHTTORENDER, 2 * sizeof(RwUInt32),
                    CopyRights) ||
        RpAtomicRegisterPluginStream(rwID_RIGHTTORENDER, _rpReadAtomicRights, _rpWriteAtomicRights,
                                     _rpSizeAtomicRights) < 0)
        return 0;
    if (!EnsureData(RpGeometryGetPluginOffset, RpGeometryRegisterPlugin, rwID_BINMESH, 0, nullptr) ||
        RpGeometryRegisterPluginStream(rwID_BINMESH, readGeometryMesh, writeGeometryMesh, sizeGeometryMesh) <
            0)
        return 0;
    if (!EnsureData(RpGeometryGetPluginOffset, RpGeometryRegisterPlugin, rwID_NATIVEDATA, 0, nullptr) ||
        RpGeometryRegisterPluginStream(rwID_NATIVEDATA, readGeometryNative, writeGeometryNative,
                                       sizeGeometryNative) < 0)
        return 0;
    // Offsets are kept per class, so sectors need their own registration of the IDs that
    // geometries already have.
    if (!EnsureData(RpWorldSectorGetPluginOffset, RpWorldSectorRegisterPlugin, rwID_BINMESH, 0, nullptr) ||
        RpWorldSectorRegisterPluginStream(rwID_BINMESH, readSectorMesh, writeSectorMesh, sizeSectorMesh) < 0)
        return 0;
    if (!EnsureData(RpWorldSectorGetPluginOffset, RpWorldSectorRegisterPlugin, rwID_NATIVEDATA, 0, nullptr) ||
        RpWorldSectorRegisterPluginStream(rwID_NATIVEDATA, readWorldSectorNative, writeWorldSectorNative,
                                          sizeWorldSectorNative) < 0)
        return 0;
    // Runs left to right and stops at the first reader that cannot attach.
    if (!AttachCollisionStream() || !AttachWorldStream() || !AttachHAnimStream() || !AttachSkinStream() ||
        !AttachMatFXStream() || !AttachLODStream())
        return 0;
    return 1;
}
