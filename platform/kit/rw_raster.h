// Rasters: rectangles of pixels that the device draws into or from. A camera
// raster is a picture the device renders (a GL framebuffer's colour texture),
// a Z raster its depth buffer, a texture raster pixels that textures sample.
// A texture raster's lock hands out a mip level in the stored Direct3D 8
// layout of its format (A8R8G8B8 as the bytes B, G, R, A; DXT as 4 x 4
// blocks; P8 and P4 as indices with an RGBA palette), and the unlock of a
// write lock uploads it to the device. Once uploaded, a level the device can
// give back byte for byte (A8R8G8B8, X8R8G8B8, DXT where the device holds it
// compressed) lives on the device alone and a lock fetches it again; other
// levels, and every level of a raster written again after its upload, keep a
// CPU copy.
//
// A sub-raster is a view of a rectangle of its parent: it owns no pixels; a
// camera drawing into it draws into that rectangle of the parent.
//
// A camera raster (and a camera-texture raster) keeps its picture in the
// top-left corner of storage whose width and height are the next powers of
// two (640 x 448 in 1024 x 512), as the Direct3D 8 device did; texture
// coordinates over it, or over a sub-raster of it used as a texture, are
// fractions of that storage. Texture rasters are stored at their own size.
//
// Rasters are reference counted so that several textures may share one
// (rw_texture.h): RwRasterCreate gives one reference, RwTextureCreate takes it
// over for the first texture and adds one for each further texture, and
// RwRasterDestroy drops one; the raster goes with the last.
#pragma once

#include "platform/kit/rw_types.h"

struct RwImage;

// Raster types (bits 0..2 of the create flags).
inline constexpr RwInt32 rwRASTERTYPENORMAL = 0x00;
inline constexpr RwInt32 rwRASTERTYPEZBUFFER = 0x01;
inline constexpr RwInt32 rwRASTERTYPECAMERA = 0x02;
inline constexpr RwInt32 rwRASTERTYPETEXTURE = 0x04;
inline constexpr RwInt32 rwRASTERTYPECAMERATEXTURE = 0x05;
inline constexpr RwInt32 rwRASTERTYPEMASK = 0x07;
// Flag: create the raster without pixels (for a sub-raster).
inline constexpr RwInt32 rwRASTERDONTALLOCATE = 0x80;

// Raster formats (bits 8..15 of the create flags). Bits 8..11 name the pixel
// format; the others are flags.
inline constexpr RwInt32 rwRASTERFORMATDEFAULT = 0x0000;
inline constexpr RwInt32 rwRASTERFORMAT1555 = 0x0100; // A1R5G5B5
inline constexpr RwInt32 rwRASTERFORMAT565 = 0x0200;  // R5G6B5
inline constexpr RwInt32 rwRASTERFORMAT4444 = 0x0300; // A4R4G4B4
inline constexpr RwInt32 rwRASTERFORMATLUM8 = 0x0400; // L8
inline constexpr RwInt32 rwRASTERFORMAT8888 = 0x0500; // A8R8G8B8
inline constexpr RwInt32 rwRASTERFORMAT888 = 0x0600;  // X8R8G8B8
inline constexpr RwInt32 rwRASTERFORMAT16 = 0x0700;
inline constexpr RwInt32 rwRASTERFORMAT24 = 0x0800;
inline constexpr RwInt32 rwRASTERFORMAT32 = 0x0900;
inline constexpr RwInt32 rwRASTERFORMAT555 = 0x0A00; // X1R5G5B5
inline constexpr RwInt32 rwRASTERFORMATAUTOMIPMAP = 0x1000;
inline constexpr RwInt32 rwRASTERFORMATPAL8 = 0x2000;
inline constexpr RwInt32 rwRASTERFORMATPAL4 = 0x4000;
inline constexpr RwInt32 rwRASTERFORMATMIPMAP = 0x8000;
inline constexpr RwInt32 rwRASTERFORMATPIXELFORMATMASK = 0x0F00;
inline constexpr RwInt32 rwRASTERFORMATMASK = 0xFF00;

// Lock modes; a lock is for reading, writing or both.
inline constexpr RwInt32 rwRASTERLOCKWRITE = 0x01;
inline constexpr RwInt32 rwRASTERLOCKREAD = 0x02;
inline constexpr RwInt32 rwRASTERLOCKNOFETCH = 0x04; // a write lock that need not fetch the current pixels
inline constexpr RwInt32 rwRASTERLOCKRAW = 0x08;
inline constexpr RwInt32 rwRASTERLOCKREADWRITE = 0x03;

// Pixel rectangle: x, y of the top-left corner, width and height.
struct RwRect
{
    RwInt32 x;
    RwInt32 y;
    RwInt32 w;
    RwInt32 h;
};

namespace kit
{
struct RasterStore;
}

// A raster. Read its fields through the functions below.
struct RwRaster
{
    RwRaster* parent;  // the raster that owns the pixels: itself for a raster with its own
    RwUInt8* cpPixels; // while locked: the locked level's pixels
    RwUInt8* palette;  // while the palette is locked: its RGBA entries
    RwInt32 width;     // pixels (of level 0)
    RwInt32 height;    // pixels
    RwInt32 depth;     // bits per pixel
    RwInt32 stride;    // bytes per row of the locked level
    RwInt16 nOffsetX;  // position in the owning raster (sub-rasters)
    RwInt16 nOffsetY;
    RwUInt8 cType;        // RwRasterType without flags
    RwUInt8 cFlags;       // the create flags' low byte (type and rwRASTERDONTALLOCATE)
    RwUInt8 privateFlags; // lock state
    RwUInt8 cFormat;      // format >> 8
    RwInt32 refCount;
    // The first texture to hold this raster took over the creator's
    // reference (owning rasters only; kept on the raster, not its store, as
    // a raster made with rwRASTERDONTALLOCATE may have no store).
    RwBool creatorReferenceTaken;
    kit::RasterStore* store; // the pixels and device objects (owning rasters only)
};

// Creates a raster of the type and format given in flags (type | format |
// rwRASTERDONTALLOCATE). The format word is kept as given; a format of 0
// takes the device's default for the type and depth (32-bit 8888 for cameras
// and 32-bit textures, 1555 for 16-bit, PAL8 for 8-bit textures). Depth 0
// takes the format's depth. Null (E_RW_INVRASTERSIZE / E_RW_INVRASTERFORMAT /
// E_RW_NOMEM) when the size or format cannot be made.
RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags);
// Drops one reference; the last frees the raster (and, for an owning raster,
// its pixels and device objects). Sub-rasters of a freed raster must not be
// used afterwards.
RwBool RwRasterDestroy(RwRaster* raster);
// Adds a reference.
RwRaster* RwRasterAddRef(RwRaster* raster);
// Makes raster a view of the rectangle of parent (clipped to it); raster
// must have been made with rwRASTERDONTALLOCATE. Null when the rectangle
// lies wholly outside the parent.
RwRaster* RwRasterSubRaster(RwRaster* raster, RwRaster* parent, RwRect* rect);
// The raster that owns the pixels (itself when it has its own).
RwRaster* RwRasterGetParent(const RwRaster* raster);

RwInt32 RwRasterGetWidth(const RwRaster* raster);
RwInt32 RwRasterGetHeight(const RwRaster* raster);
RwInt32 RwRasterGetDepth(const RwRaster* raster);
RwInt32 RwRasterGetStride(const RwRaster* raster);
RwInt32 RwRasterGetType(const RwRaster* raster);
// Format and flags (the create flags' bits 8..15).
RwInt32 RwRasterGetFormat(const RwRaster* raster);
// Mip levels: a full chain down to 1 x 1 for rwRASTERFORMATMIPMAP, else 1.
RwInt32 RwRasterGetNumLevels(RwRaster* raster);

// Locks one mip level and returns its pixels: rows from the top, tightly
// packed in the stored layout (RwRasterGetStride bytes a row). A camera
// raster's lock for reading fetches the picture from the device (as
// A8R8G8B8). A level the raster does not have, a raster without pixels or a
// second lock fail with null. The unlock of a lock with rwRASTERLOCKWRITE
// uploads the level; with rwRASTERFORMATAUTOMIPMAP the unlock of level 0 also
// makes the smaller levels.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode);
RwRaster* RwRasterUnlock(RwRaster* raster);
// The palette of a PAL8 (256 entries) or PAL4 (16 entries) raster, as RGBA
// bytes; null for other rasters. Unlocking a write lock uploads the levels
// again.
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode);
RwRaster* RwRasterUnlockPalette(RwRaster* raster);

// Writes the image into level 0 of the raster (converted to its layout; an
// 8-bit image into a palettised raster keeps its indices and palette). Fails
// for a size that differs, a compressed raster, or a 32-bit image for a
// palettised raster.
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image);

// The Direct3D 8 side of the native textures. Compressed textures: a raster
// made with rwRASTERDONTALLOCATE gets its levels in DXT layout (number 1..5)
// and records the alpha flag; false when the device cannot hold it.
RwBool _rwD3D8RasterMakeCompressed(RwRaster* raster, RwInt32 dxtNumber, RwBool alpha);
// 0 for an uncompressed raster, else its DXT number.
RwInt32 _rwD3D8RasterGetCompression(const RwRaster* raster);
// The alpha flag of a texture raster: set by a compressed raster's record,
// else true for formats with alpha.
RwBool _rwD3D8RasterHasAlpha(const RwRaster* raster);
// The device's nearest format to a stored one; this device holds every
// stored format, so the answer is the stored pixel format with its palette
// flags.
RwInt32 _rwD3D8FindCorrectRasterFormat(RwInt32 type, RwInt32 format);
