/*
 * Moves a Direct3D 8 texture between a stream and a raster without converting pixels. The reader
 * takes a 72-byte head and a 16-byte tail, checks them against the STRUCT's size, creates a
 * raster, and accepts it only if its format and dimensions equal the stored ones. Palette and mip
 * levels are then copied into the locked raster, and the texture is created last. The writer emits
 * the same layout, but it puts the STRUCT's length first, so the size routine must run beforehand
 * on the same texture. Both sides measure a level by locking it and multiplying stride by rows.
 */
#include "assets/native_texture.h"

#include <cstdint>
#include <cstring>

#include "assets/chunk_stream.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_texture.h"

namespace
{

constexpr const char* kReadFunction = "_rwD3D8NativeTextureRead";
// Platform (4), packed filter and addressing (4), name (32) and mask name (32) make 72 bytes.
constexpr RwUInt32 kHeadSize = 72;
// Format (4), alpha (4), width (2), height (2), then depth, level count, raster type and
// compression in one byte each.
constexpr RwUInt32 kTailSize = 16;
constexpr RwUInt32 kNameSize = 32;
constexpr RwUInt32 kPal8Bytes = 1024;
constexpr RwUInt32 kPal4Bytes = 128;
// The kit keeps a 4-bit palette as 16 RGBA entries.
constexpr RwUInt32 kPal4KitBytes = 64;
constexpr RwInt32 kStoredLevelFlags = rwRASTERFORMATAUTOMIPMAP | rwRASTERFORMATMIPMAP;

bool s_ConversionEnabled = false;

// Halves once per level and stops at 1: a size of 64 gives 8 at level 3 and 1 at level 7, where
// the shift alone would give 0.
int LevelExtent(int size, int level)
{
    int extent = size >> level;
    return extent < 1 ? 1 : extent;
}

// Gives the palette's size in the stream, which for a 4-bit palette is twice what is copied to or
// from the raster.
RwUInt32 PaletteBytes(RwInt32 format)
{
    if (format & rwRASTERFORMATPAL4)
        return kPal4Bytes;
    if (format & rwRASTERFORMATPAL8)
        return kPal8Bytes;
    return 0;
}

// Bytes of level 0 of a stored texture, computed from its record (64-bit);
// 0 for a format the record cannot describe.
uint64_t StoredLevelBytes(RwInt32 format, int compression, int width, int height)
{
    // The record's 16-bit sizes can overflow 32 bits: 65535 x 65535 at 4 bytes per pixel is over
    // 17 billion.
    uint64_t w = static_cast<uint64_t>(width);
    uint64_t h = static_cast<uint64_t>(height);
    // Compressed levels are counted in whole 4x4 blocks of 8 bytes for compression 1 and 16 for
    // the rest. A 10x6 image of compression 1 takes 3 x 2 x 8 = 48 bytes.
    if (compression != 0)
        return ((w + 3) / 4) * ((h + 3) / 4) * (compression == 1 ? 8 : 16);
    // The palette flags are tested before the pixel format, which would otherwise count 2 or 4
    // bytes for each index. Two 4-bit indices share a byte and rows round up, so 5x3 takes 3 x 3 =
    // 9 bytes.
    if (format & rwRASTERFORMATPAL4)
        return ((w + 1) / 2) * h;
    if (format & rwRASTERFORMATPAL8)
        return w * h;
    switch (format & rwRASTERFORMATPIXELFORMATMASK)
    {
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT565:
    case rwRASTERFORMAT4444:
    case rwRASTERFORMAT555:
        return w * h * 2;
    case rwRASTERFORMATLUM8:
        return w * h;
    case rwRASTERFORMAT8888:
    case rwRASTERFORMAT888:
        return w * h * 4;
    default:
        return 0;
    }
}

// The byte size of one level of a raster as its lock lays it out; the raster
// must not be locked. 0 when the level cannot be locked.
RwUInt32 RasterLevelBytes(RwRaster* raster, int level)
{
    if (RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKREAD) == nullptr)
        return 0;
    int rows = LevelExtent(RwRasterGetHeight(raster), level);
    // A compressed level's stride covers a row of blocks, so rows are counted in fours, rounded
    // up: 8 pixel rows make 2, and a level 1 pixel high still makes 1.
    if (_rwD3D8RasterGetCompression(raster) != 0)
        rows = (rows + 3) / 4;
    RwUInt32 bytes = static_cast<RwUInt32>(RwRasterGetStride(raster)) * static_cast<RwUInt32>(rows);
    RwRasterUnlock(raster);
    return bytes;
}

// Accepts null, so that the reader can use it after a failed compression has already destroyed the
// raster. Returns FALSE for the caller to pass on.
RwBool FailRaster(RwRaster* raster)
{
    if (raster)
        RwRasterDestroy(raster);
    return 0;
}

// The record's fields after the first 72 and the next 16 bytes.
struct Record
{
    RwUInt32 platform;
    RwUInt32 filterAddressing;
    RwChar name[kNameSize];
    RwChar mask[kNameSize];
    RwInt32 format;
    // Consulted only for compressed textures; an uncompressed one relies on its format.
    RwUInt32 alpha;
    int width;
    int height;
    int depth;
    int numLevels;
    int type;
    int compression;
};

// Fills the raster from the stream: palette, then each level's size and
// pixels. remaining counts the STRUCT bytes still unread.
bool CopyLevels(RwStream* stream, RwRaster* raster, const Record& record, RwUInt32* remaining)
{
    RwUInt32 paletteBytes = PaletteBytes(record.format);
    if (paletteBytes > 0)
    {
        RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKWRITE);
        if (palette == nullptr)
            return false;
        // Sized for the larger palette. The stored palette is read here in full, so a 4-bit one
        // uses up its 128 bytes while only the first 64 reach the raster.
        RwUInt8 stored[kPal8Bytes];
        bool ok = ChunkReadBytes(kReadFunction, stream, stored, paletteBytes) != nullptr;
        if (ok)
            memcpy(palette, stored, paletteBytes == kPal4Bytes ? kPal4KitBytes : paletteBytes);
        // Unlocked before the result is tested, so a failed read does not leave the palette
        // locked.
        RwRasterUnlockPalette(raster);
        if (!ok)
            return false;
        *remaining -= paletteBytes;
    }

    // The stored levels are written as they are; none is regenerated.
    RwUInt8 automatic = static_cast<RwUInt8>(rwRASTERFORMATAUTOMIPMAP >> 8);
    // The flag is cleared before any level is locked, including the locks that only measure. The
    // loop leaves by break, never by return, so the saved value is restored on failure too.
    RwUInt8 savedFormat = raster->cFormat;
    raster->cFormat = static_cast<RwUInt8>(raster->cFormat & ~automatic);
    bool ok = true;
    for (int level = 0; level < record.numLevels && ok; ++level)
    {
        RwUInt32 size = 0;
        RwUInt32 expected = RasterLevelBytes(raster, level);
        ok = *remaining >= 4 && RwStreamReadUInt32(stream, &size, 4) != nullptr;
        if (!ok)
            break;
        *remaining -= 4;
        // An exact match keeps the read below within the locked level, and the second test keeps
        // it within the STRUCT, so the subtraction from remaining cannot wrap.
        if (size != expected || size > *remaining)
        {
            _rwErrorReport(kReadFunction, 0, E_RW_READ, "level %d of texture \"%s\" holds %u bytes, not %u",
                           level, record.name, static_cast<unsigned>(size), static_cast<unsigned>(expected));
            ok = false;
            break;
        }
        // The whole level is about to be overwritten, so its old contents need not be fetched. The
        // lock comes after the measuring call, which locks and unlocks the same level itself.
        RwUInt8* pixels =
            RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH);
        ok = pixels != nullptr && ChunkReadBytes(kReadFunction, stream, pixels, size) != nullptr;
        if (pixels)
            RwRasterUnlock(raster);
        *remaining -= size;
    }
    raster->cFormat = savedFormat;
    return ok;
}

} // namespace

void _rwD3D8TexDictionaryEnableRasterFormatConversion(RwBool enable)
{
    s_ConversionEnabled = enable != 0;
}

RwBool _rwD3D8NativeTextureRead(RwStream* stream, RwTexture** textureOut, RwInt32)
{
    *textureOut = nullptr;
    RwUInt32 structSize = 0;
    if (ChunkFindCheckedStruct(kReadFunction, stream, 0, &structSize) == nullptr)
        return 0;
    // Guarantees that the subtraction giving remaining cannot wrap below zero.
    if (structSize < kHeadSize + kTailSize)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "texture record of %u bytes",
                       static_cast<unsigned>(structSize));
        return 0;
    }
    RwUInt8 head[kHeadSize];
    if (ChunkReadBytes(kReadFunction, stream, head, kHeadSize) == nullptr)
        return 0;
    Record record{};
    record.platform = ChunkGetU32(head);
    if (record.platform != rwID_PCD3D8)
    {
        RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, kReadFunction,
                           "Texture is not for the Direct3D 8 platform.");
        return 0;
    }
    RwUInt8 tail[kTailSize];
    if (ChunkReadBytes(kReadFunction, stream, tail, kTailSize) == nullptr)
        return 0;
    record.filterAddressing = ChunkGetU32(head + 4);
    memcpy(record.name, head + 8, kNameSize);
    memcpy(record.mask, head + 40, kNameSize);
    // Stored names may fill all 32 bytes, so the last is forced to zero before the names are
    // printed or passed on as strings.
    record.name[kNameSize - 1] = '\0';
    record.mask[kNameSize - 1] = '\0';
    record.format = static_cast<RwInt32>(ChunkGetU32(tail));
    record.alpha = ChunkGetU32(tail + 4);
    record.width = ChunkGetU16(tail + 8);
    record.height = ChunkGetU16(tail + 10);
    record.depth = tail[12];
    record.numLevels = tail[13];
    record.type = tail[14];
    record.compression = tail[15];
    RwUInt32 remaining = structSize - kHeadSize - kTailSize;

    // The stored type is a raster type alone: a texture whose raster type
    // carries rwRASTERDONTALLOCATE would have no pixels to draw.
    if ((record.type & ~rwRASTERTYPEMASK) != 0)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "texture \"%s\" has raster type 0x%x", record.name,
                       static_cast<unsigned>(record.type));
        return 0;
    }
    if (record.compression > 5)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "texture \"%s\" has compression %d", record.name,
                       record.compression);
        return 0;
    }
    // A dictionary holds textures: a raster of another type (a camera's colour
    // or depth buffer, a plain raster) cannot be drawn, locked or written as
    // one.
    if (record.type != rwRASTERTYPETEXTURE)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "texture \"%s\" has raster type %d, not a texture's",
                       record.name, record.type);
        return 0;
    }
    // Rejects impossible sizes before a raster is allocated. Only the palette and level 0 are
    // counted here, which also ensures that the palette can be subtracted from remaining; later
    // levels are checked as they are read.
    uint64_t levelBytes = StoredLevelBytes(record.format, record.compression, record.width, record.height);
    uint64_t needed = PaletteBytes(record.format) + (record.numLevels > 0 ? 4 + levelBytes : 0);
    if (record.width == 0 || record.height == 0 || levelBytes == 0 || needed > remaining)
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ,
                       "texture \"%s\" of %dx%d, format 0x%x, does not fit in %u bytes", record.name,
                       record.width, record.height, static_cast<unsigned>(record.format),
                       static_cast<unsigned>(remaining));
        return 0;
    }

    RwRaster* raster = nullptr;
    bool unsupportedCompressed = false;
    if (record.compression == 0)
    {
        // The device may answer with another format. The mipmap flags are added from the record
        // because the comparison below needs the raster's format to equal the stored one in full.
        RwInt32 format = _rwD3D8FindCorrectRasterFormat(record.type, record.format);
        raster = RwRasterCreate(record.width, record.height, record.depth,
                                record.type | format | (record.format & kStoredLevelFlags));
        if (raster == nullptr)
            return 0;
    }
    else
    {
        // Created without pixel storage, since the compression is applied to the raster in the
        // next step.
        raster = RwRasterCreate(record.width, record.height, record.depth,
                                record.type | rwRASTERDONTALLOCATE | record.format);
        if (raster == nullptr)
            return 0;
        if (!_rwD3D8RasterMakeCompressed(raster, record.compression, record.alpha != 0))
        {
            RwRasterDestroy(raster);
            raster = nullptr;
            unsupportedCompressed = true;
        }
    }

    // The first test also protects the others: after an unsupported compression raster is null and
    // must not be queried.
    bool direct = !unsupportedCompressed && RwRasterGetFormat(raster) == record.format &&
                  RwRasterGetWidth(raster) == record.width && RwRasterGetHeight(raster) == record.height;
    if (!direct)
    {
        // Conversion to another format is not available: the texture fails
        // whichever way the switch stands.
        RwDebugMessageSend(rwDEBUGMESSAGE, nullptr, 0, kReadFunction,
                           unsupportedCompressed ? "Compressed texture format not supported."
                                                 : "Texture format or dimensions not supported.");
        return FailRaster(raster);
    }
    // Otherwise the copy would lock levels that the raster does not have.
    if (record.numLevels > RwRasterGetNumLevels(raster))
    {
        _rwErrorReport(kReadFunction, 0, E_RW_READ, "texture \"%s\" stores %d levels, its raster has %d",
                       record.name, record.numLevels, static_cast<int>(RwRasterGetNumLevels(raster)));
        return FailRaster(raster);
    }
    if (!CopyLevels(stream, raster, record, &remaining))
        return FailRaster(raster);
    // Passes over what is left of the STRUCT so that the stream stands at the chunk after it.
    if (remaining > 0 && RwStreamSkip(stream, remaining) == nullptr)
        return FailRaster(raster);

    // Created only once the pixels are complete, so until here a failure has just the raster to
    // destroy. Nothing after this step returns failure.
    RwTexture* texture = RwTextureCreate(raster);
    if (texture == nullptr)
        return FailRaster(raster);
    // The low byte is the filter, the next four bits U addressing and the four above them V:
    // 0x1106 gives filter 6, U 1 and V 1.
    RwTextureSetFilterMode(texture, static_cast<RwTextureFilterMode>(record.filterAddressing & 0xFF));
    RwTextureSetAddressingU(texture, static_cast<RwTextureAddressMode>((record.filterAddressing >> 8) & 0xF));
    RwTextureSetAddressingV(texture,
                            static_cast<RwTextureAddressMode>((record.filterAddressing >> 12) & 0xF));
    RwTextureSetName(texture, record.name);
    RwTextureSetMaskName(texture, record.mask);
    *textureOut = texture;
    return 1;
}

// Must agree with the writer byte for byte, as the result becomes the chunk's length. An 8-bit
// texture with one level of 64 bytes gives 100 + 1024 + 4 + 64 = 1192. Each level is locked to
// measure it, so the raster must be unlocked on entry.
RwBool _rwD3D8NativeTextureGetSize(RwInt32* sizeOut, RwTexture* texture)
{
    RwRaster* raster = RwTextureGetRaster(texture);
    if (raster == nullptr)
    {
        *sizeOut = static_cast<RwInt32>(rwCHUNKHEADERSIZE + kHeadSize);
        return 1;
    }
    RwInt32 size = static_cast<RwInt32>(rwCHUNKHEADERSIZE + kHeadSize + kTailSize);
    size += static_cast<RwInt32>(PaletteBytes(RwRasterGetFormat(raster)));
    RwInt32 levels = RwRasterGetNumLevels(raster);
    for (RwInt32 level = 0; level < levels; ++level)
        size += 4 + static_cast<RwInt32>(RasterLevelBytes(raster, level));
    *sizeOut = size;
    return 1;
}

RwStream* _rwD3D8NativeTextureWrite(RwStream* stream, RwTexture* texture, RwInt32 size)
{
    // The size passed in includes the chunk header, while the header records only the payload
    // after it.
    if (RwStreamWriteChunkHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(size) - rwCHUNKHEADERSIZE) ==
        nullptr)
        return nullptr;
    RwUInt8 head[kHeadSize] = {};
    ChunkPutU32(head, rwID_PCD3D8);
    ChunkPutU32(head + 4, static_cast<RwUInt32>(RwTextureGetFilterMode(texture)) |
                              static_cast<RwUInt32>(RwTextureGetAddressingU(texture)) << 8 |
                              static_cast<RwUInt32>(RwTextureGetAddressingV(texture)) << 12);
    // Copies at most 31 characters into a zeroed buffer, so the name stays terminated and the
    // unused bytes are written as zeros.
    strncpy(reinterpret_cast<char*>(head + 8), RwTextureGetName(texture), kNameSize - 1);
    strncpy(reinterpret_cast<char*>(head + 40), RwTextureGetMaskName(texture), kNameSize - 1);
    if (RwStreamWrite(stream, head, kHeadSize) == nullptr)
        return nullptr;
    RwRaster* raster = RwTextureGetRaster(texture);
    // Without a raster the record ends after the head, matching the 84 bytes reported by the size
    // routine.
    if (raster == nullptr)
        return stream;

    RwInt32 format = RwRasterGetFormat(raster);
    RwInt32 levels = RwRasterGetNumLevels(raster);
    RwUInt8 tail[kTailSize] = {};
    ChunkPutU32(tail, static_cast<RwUInt32>(format));
    ChunkPutU32(tail + 4, _rwD3D8RasterHasAlpha(raster) ? 1 : 0);
    ChunkPutU16(tail + 8, static_cast<RwUInt16>(RwRasterGetWidth(raster)));
    ChunkPutU16(tail + 10, static_cast<RwUInt16>(RwRasterGetHeight(raster)));
    tail[12] = static_cast<RwUInt8>(RwRasterGetDepth(raster));
    tail[13] = static_cast<RwUInt8>(levels);
    tail[14] = static_cast<RwUInt8>(RwRasterGetType(raster));
    tail[15] = static_cast<RwUInt8>(_rwD3D8RasterGetCompression(raster));
    if (RwStreamWrite(stream, tail, kTailSize) == nullptr)
        return nullptr;

    RwUInt32 paletteBytes = PaletteBytes(format);
    if (paletteBytes > 0)
    {
        // Zeroed because a 4-bit palette fills only 64 of the 128 bytes written.
        RwUInt8 stored[kPal8Bytes] = {};
        RwUInt8* palette = RwRasterLockPalette(raster, rwRASTERLOCKREAD);
        if (palette == nullptr)
            return nullptr;
        memcpy(stored, palette, paletteBytes == kPal4Bytes ? kPal4KitBytes : paletteBytes);
        RwRasterUnlockPalette(raster);
        if (RwStreamWrite(stream, stored, paletteBytes) == nullptr)
            return nullptr;
    }
    for (RwInt32 level = 0; level < levels; ++level)
    {
        // Measured before the lock below, because the measuring call needs the raster unlocked.
        RwUInt32 bytes = RasterLevelBytes(raster, level);
        RwUInt8* pixels = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKREAD);
        if (pixels == nullptr)
            return nullptr;
        bool ok = RwStreamWriteUInt32(stream, &bytes, 4) != nullptr;
        // Written in pieces of at most 1024 bytes: 2500 bytes go out as 1024, 1024 and 452. A
        // failed write ends the loop, and the raster is unlocked before the failure is returned.
        for (RwUInt32 done = 0; ok && done < bytes; done += 1024)
        {
            RwUInt32 piece = bytes - done < 1024 ? bytes - done : 1024;
            ok = RwStreamWrite(stream, pixels + done, piece) != nullptr;
        }
        RwRasterUnlock(raster);
        if (!ok)
            return nullptr;
    }
    return stream;
}
