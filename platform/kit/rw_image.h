// Images: pixels in memory, 8 bits deep (palette indices) or 32 bits (bytes
// R, G, B, A), rows from the top. Readers for image files are registered by
// file extension; the kit reads every image byte through its file functions
// (RwOsGetFileInterface), so the game's archive serves them.
#pragma once

#include "platform/kit/rw_types.h"

struct RwRaster;

struct RwImage
{
    RwInt32 flags;     // bit 0: the image owns its pixels; bit 1: it owns its palette
    RwInt32 width;     // pixels
    RwInt32 height;    // pixels
    RwInt32 depth;     // 4, 8 or 32 bits per pixel (4-bit images hold one index per byte)
    RwInt32 stride;    // bytes per row
    RwUInt8* cpPixels; // null until allocated or set
    RwRGBA* palette;   // 16 or 256 entries for depth 4 or 8, else null
};

// An image without pixels; null for a size below 1 or a depth other than 4, 8
// or 32.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth);
RwBool RwImageDestroy(RwImage* image);
// Allocates pixels (zeroed; stride = width * bytes per pixel rounded up to 4)
// and, for 4 and 8 bits, a palette of opaque black entries.
RwImage* RwImageAllocatePixels(RwImage* image);
RwImage* RwImageFreePixels(RwImage* image);

RwInt32 RwImageGetWidth(const RwImage* image);
RwInt32 RwImageGetHeight(const RwImage* image);
RwInt32 RwImageGetDepth(const RwImage* image);
RwInt32 RwImageGetStride(const RwImage* image);
RwUInt8* RwImageGetPixels(const RwImage* image);
RwRGBA* RwImageGetPalette(const RwImage* image);
// Points the image at pixels and a palette owned by the caller.
RwImage* RwImageSetPixels(RwImage* image, RwUInt8* pixels);
RwImage* RwImageSetPalette(RwImage* image, RwRGBA* palette);
RwImage* RwImageSetStride(RwImage* image, RwInt32 stride);

// A copy with its own pixels; null on failure.
RwImage* RwImageCopy(RwImage* destImage, const RwImage* sourceImage);
// Scales the picture to the new size (nearest texel); a palettised image
// keeps its palette.
RwImage* RwImageResize(RwImage* image, RwInt32 width, RwInt32 height);
// Reads level 0 of the raster into the image, which must have its size and
// pixels: a 32-bit image takes every raster (camera rasters are read from the
// device); an 8-bit image needs a PAL8 raster and takes indices and palette.
RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster);
// The mask's intensity ((r + g + b) / 3) becomes the image's alpha. A 32-bit
// image takes it pixel by pixel; an 8-bit image whose mask holds the same
// indices takes it per palette entry, otherwise it becomes a 32-bit image.
// Null when the sizes differ.
RwImage* RwImageApplyMask(RwImage* image, const RwImage* mask);

// The image search path: folders separated by ";", each ending in "\" or
// "/". "\" and "/" are both accepted, doubled separators count once, and the
// text is kept as given otherwise (file lookup is case-blind). The path is
// cut at 255 characters.
const RwChar* RwImageSetPath(const RwChar* path);
const RwChar* RwImageGetPath();

typedef RwImage* (*RwImageCallBackRead)(const RwChar* imageName);
typedef RwImage* (*RwImageCallBackWrite)(RwImage* image, const RwChar* imageName);
// Registers a reader (and writer, may be null) for a file extension without
// the dot ("bmp", "png", "tif"; compared case-blind). At most 16 formats; a
// second registration of an extension replaces the first.
RwBool RwImageRegisterImageFormat(const RwChar* imageFormat, RwImageCallBackRead imageRead,
                                  RwImageCallBackWrite imageWrite);
// Reads an image: a name with an extension through that extension's reader;
// without one, through each registered extension in registration order. Each
// folder of the image path is tried in turn, then the name as given. Null
// when no reader finds it.
RwImage* RwImageRead(const RwChar* imageName);
// RwImageRead, then RwImageApplyMask with the mask image when maskName is
// neither null nor empty.
RwImage* RwImageReadMaskedImage(const RwChar* imageName, const RwChar* maskName);

// The readers. Each reads the whole file through the kit's file functions
// and returns a new image (8-bit with palette for palettised files, else 32
// bits), or null with a debug message when the file is missing or damaged.
RwImage* RtBMPImageRead(const RwChar* imageName);
RwImage* RtPNGImageRead(const RwChar* imageName);
RwImage* RtTIFFImageRead(const RwChar* imageName);
