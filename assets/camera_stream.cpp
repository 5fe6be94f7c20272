/*
 * Converts between a live camera and its chunk form. One private reader decodes the 32-byte record
 * for both public readers: one hands the raw values back unchecked, the other validates them
 * before it creates a camera, applies them and lets the camera plug-ins read what follows. Both
 * readers start behind the CAMERA header, while the writer puts that header out itself. The byte
 * offsets appear once in the reader and once in the writer, so a change to one needs the same
 * change in the other.
 */
#include "assets/camera_stream.h"

#include <cmath>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_error.h"
#include "assets/extension_chunks.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr RwUInt32 kRecordSize = 32;

// On failure `info` is left as it was, because the fields are filled only after the whole record
// has arrived. `structSize` receives the size stored in the file, which may exceed kRecordSize.
bool ReadRecord(const RwChar* function, RwStream* stream, RwCameraChunkInfo* info, RwUInt32* structSize)
{
    RwUInt8 record[kRecordSize];
    if (ChunkFindCheckedStruct(function, stream, kRecordSize, structSize) == nullptr ||
        ChunkReadStructRecord(function, stream, record, kRecordSize, *structSize) == nullptr)
        return false;
    info->viewWindow = {ChunkGetReal(record), ChunkGetReal(record + 4)};
    info->viewOffset = {ChunkGetReal(record + 8), ChunkGetReal(record + 12)};
    info->nearPlane = ChunkGetReal(record + 16);
    info->farPlane = ChunkGetReal(record + 20);
    info->fogPlane = ChunkGetReal(record + 24);
    info->projection = ChunkGetU32(record + 28);
    return true;
}

bool ViewFits(const RwCameraChunkInfo& info)
{
    // Finiteness is tested separately because the comparisons below would let an infinite far
    // plane through and do not look at the offset or the fog distance at all.
    const RwReal values[] = {info.viewWindow.x, info.viewWindow.y, info.viewOffset.x, info.viewOffset.y,
                             info.nearPlane,    info.farPlane,     info.fogPlane};
    for (RwReal value : values)
    {
        if (!std::isfinite(value))
            return false;
    }
    return info.viewWindow.x > 0 && info.viewWindow.y > 0 && info.nearPlane > 0 &&
           info.farPlane > info.nearPlane &&
           (info.projection == rwPERSPECTIVE || info.projection == rwPARALLEL);
}

} // namespace

RwCameraChunkInfo* RwCameraChunkInfoRead(RwStream* stream, RwCameraChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 structSize = 0;
    if (!ReadRecord("RwCameraChunkInfoRead", stream, info, &structSize))
        return nullptr;
    // Counts the STRUCT as stored plus its header, so a record of 40 bytes reports 40 and not 32,
    // and the caller's position in the CAMERA chunk stays right.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RwCamera* RwCameraStreamRead(RwStream* stream)
{
    RwCameraChunkInfo info{};
    RwUInt32 structSize = 0;
    if (!ReadRecord("RwCameraStreamRead", stream, &info, &structSize))
        return nullptr;
    if (!ViewFits(info))
    {
        _rwErrorReport("RwCameraStreamRead", 0, E_RW_READ,
                       "view window %g x %g, planes %g, %g and fog %g, projection %u", info.viewWindow.x,
                       info.viewWindow.y, info.nearPlane, info.farPlane, info.fogPlane,
                       static_cast<unsigned>(info.projection));
        return nullptr;
    }
    RwCamera* camera = RwCameraCreate();
    if (camera == nullptr)
        return nullptr;
    RwCameraSetViewWindow(camera, &info.viewWindow);
    RwCameraSetViewOffset(camera, &info.viewOffset);
    RwCameraSetNearClipPlane(camera, info.nearPlane);
    RwCameraSetFarClipPlane(camera, info.farPlane);
    RwCameraSetFogDistance(camera, info.fogPlane);
    RwCameraSetProjection(camera, static_cast<RwCameraProjection>(info.projection));
    // The plug-ins read straight into the camera, so it must exist with its view set by now; if
    // they fail, it is destroyed here because the caller gets only null.
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSCAMERA), stream, camera) == nullptr)
    {
        RwCameraDestroy(camera);
        return nullptr;
    }
    return camera;
}

RwInt32 RwCameraStreamGetSize(const RwCamera* camera)
{
    // Two headers are counted, one for the STRUCT and one for the EXTENSION; the CAMERA header
    // itself is not part of the size.
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE + kRecordSize + rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSCAMERA), camera);
}

const RwCamera* RwCameraStreamWrite(const RwCamera* camera, RwStream* stream)
{
    const RwV2d* window = RwCameraGetViewWindow(camera);
    const RwV2d* offset = RwCameraGetViewOffset(camera);
    RwUInt8 record[kRecordSize];
    ChunkPutReal(record, window->x);
    ChunkPutReal(record + 4, window->y);
    ChunkPutReal(record + 8, offset->x);
    ChunkPutReal(record + 12, offset->y);
    ChunkPutReal(record + 16, RwCameraGetNearClipPlane(camera));
    ChunkPutReal(record + 20, RwCameraGetFarClipPlane(camera));
    ChunkPutReal(record + 24, RwCameraGetFogDistance(camera));
    ChunkPutU32(record + 28, static_cast<RwUInt32>(RwCameraGetProjection(camera)));
    // The CAMERA header carries the full payload size up front, so RwCameraStreamGetSize must
    // agree with what the following calls write.
    if (RwStreamWriteChunkHeader(stream, rwID_CAMERA, static_cast<RwUInt32>(RwCameraStreamGetSize(camera))) ==
            nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, kRecordSize) == nullptr ||
        RwStreamWrite(stream, record, kRecordSize) == nullptr ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSCAMERA), stream, camera) ==
            nullptr)
        return nullptr;
    return camera;
}
