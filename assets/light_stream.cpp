/*
 * Saves and restores a light as a 24-byte record followed by its plug-in data. Reading decodes the
 * record, creates a light of the recorded type, applies the values and then lets the plug-ins read
 * their part; writing packs the same six words behind headers sized in advance. Reader and writer
 * use the same offsets, so a change to one needs the other.
 */
#include "assets/light_stream.h"

#include "assets/chunk_stream.h"
#include "assets/extension_chunks.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_stream.h"

namespace
{

constexpr RwUInt32 kRecordSize = 24;

// structSize receives the stored size, which may differ from the 24 bytes decoded; info is left
// alone when the read fails.
bool ReadRecord(const RwChar* function, RwStream* stream, RpLightChunkInfo* info, RwUInt32* structSize)
{
    RwUInt8 record[kRecordSize];
    if (ChunkReadStruct(function, stream, record, kRecordSize, structSize) == nullptr)
        return false;
    info->radius = ChunkGetReal(record);
    info->red = ChunkGetReal(record + 4);
    info->green = ChunkGetReal(record + 8);
    info->blue = ChunkGetReal(record + 12);
    info->minusCosAngle = ChunkGetReal(record + 16);
    info->typeAndFlags = ChunkGetU32(record + 20);
    return true;
}

} // namespace

RpLightChunkInfo* _rpLightChunkInfoRead(RwStream* stream, RpLightChunkInfo* info, RwInt32* bytesRead)
{
    RwUInt32 structSize = 0;
    if (!ReadRecord("_rpLightChunkInfoRead", stream, info, &structSize))
        return nullptr;
    // Built from the stored size, not kRecordSize, so it stays right for a longer or shorter
    // STRUCT.
    if (bytesRead)
        *bytesRead = static_cast<RwInt32>(structSize + rwCHUNKHEADERSIZE);
    return info;
}

RpLight* RpLightStreamRead(RwStream* stream)
{
    RpLightChunkInfo info{};
    RwUInt32 structSize = 0;
    if (!ReadRecord("RpLightStreamRead", stream, &info, &structSize))
        return nullptr;
    // The type is needed to create the light, the flags are applied later: 0x00020001 gives type 2
    // and flags 1.
    RpLight* light = RpLightCreate(static_cast<RwInt32>((info.typeAndFlags >> 16) & 0xFF));
    if (light == nullptr)
        return nullptr;
    RpLightSetRadius(light, info.radius);
    // The record has no alpha, so 1 is supplied.
    RwRGBAReal color = {info.red, info.green, info.blue, 1.0f};
    RpLightSetColor(light, &color);
    light->minusCosAngle = info.minusCosAngle;
    RpLightSetFlags(light, info.typeAndFlags & 0xFF);
    if (_rwPluginRegistryReadDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSLIGHT), stream, light) == nullptr)
    {
        RpLightDestroy(light);
        return nullptr;
    }
    return light;
}

RwInt32 RpLightStreamGetSize(const RpLight* light)
{
    // Leaves out the LIGHT header itself; the second header counted is the EXTENSION's.
    return static_cast<RwInt32>(rwCHUNKHEADERSIZE + kRecordSize + rwCHUNKHEADERSIZE) +
           _rwPluginRegistryGetSize(_rwPluginRegistryGet(rwPLUGINCLASSLIGHT), light);
}

const RpLight* RpLightStreamWrite(const RpLight* light, RwStream* stream)
{
    const RwRGBAReal* color = RpLightGetColor(light);
    RwUInt8 record[kRecordSize];
    ChunkPutReal(record, RpLightGetRadius(light));
    ChunkPutReal(record + 4, color->red);
    ChunkPutReal(record + 8, color->green);
    ChunkPutReal(record + 12, color->blue);
    ChunkPutReal(record + 16, light->minusCosAngle);
    // Each part is cut to 8 bits so that neither spills into the other.
    ChunkPutU32(record + 20, (RpLightGetFlags(light) & 0xFF) |
                                 (static_cast<RwUInt32>(RpLightGetType(light)) & 0xFF) << 16);
    if (RwStreamWriteChunkHeader(stream, rwID_LIGHT, static_cast<RwUInt32>(RpLightStreamGetSize(light))) ==
            nullptr ||
        RwStreamWriteChunkHeader(stream, rwID_STRUCT, kRecordSize) == nullptr ||
        RwStreamWrite(stream, record, kRecordSize) == nullptr ||
        _rwPluginRegistryWriteDataChunks(_rwPluginRegistryGet(rwPLUGINCLASSLIGHT), stream, light) == nullptr)
        return nullptr;
    return light;
}
