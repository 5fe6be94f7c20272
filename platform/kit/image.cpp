/*
 * Creates and edits in-memory pictures of 4, 8 or 32 bits per pixel and loads them from image
 * files. A file read runs from RwImageRead through the registered format table and the folder
 * search to a reader callback; the three Rt readers load the whole file, decode it and copy the
 * result into a new RwImage. The format table and search path are globals used without a lock, and
 * a format has to be registered before RwImageRead can find it. Each image carries flags that say
 * which of its buffers it must free, so the functions that replace a buffer have to keep pointer
 * and flag in step.
 */
#include "platform/kit/rw_image.h"

#include <cstring>
#include <new>

#include "platform/kit/draw_backend.h"
#include "platform/kit/image_codecs.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_stream.h"
#include "platform/rt/rt.h"

namespace pixels = kit::pixels;

namespace
{

// Ownership bits in RwImage::flags. A buffer is freed by the image only while its bit is set;
// buffers handed in by a caller have the bit clear.
constexpr RwInt32 kOwnsPixels = 1;
constexpr RwInt32 kOwnsPalette = 2;
constexpr int kMaxFormats = 16;
constexpr size_t kMaxPath = 256;
// Image files larger than this are refused.
constexpr size_t kMaxImageFile = 64u << 20;

struct ImageFormat
{
    char extension[16];
    RwImageCallBackRead read;
    RwImageCallBackWrite write;
};

// Entries 0 to g_NumFormats - 1 are in use, in order of registration, which is also the order in
// which names without an extension are tried.
ImageFormat g_Formats[kMaxFormats];
int g_NumFormats = 0;
// Folders separated by semicolons. Empty means that names are looked up only as given.
char g_ImagePath[kMaxPath] = "";

// Bytes per row, rounded up to a multiple of 4. A 4-bit image still takes one byte per pixel, so
// only depth 32 is counted differently. Width 5 gives (5 + 3) & ~3 = 8 bytes at depth 4 or 8, and
// 20 at depth 32.
RwInt32 StrideFor(RwInt32 width, RwInt32 depth)
{
    const RwInt32 bytes = depth == 32 ? 4 : 1;
    return (width * bytes + 3) & ~3;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Returns the text after the last dot of the final path component, or null. A separator cancels
// dots seen before it, so "maps.v2/wall" has no extension, "wall.old.png" gives "png", and a
// trailing dot as in "wall." counts as none.
const char* FindExtension(const char* name)
{
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p)
    {
        if (*p == '.')
        {
            dot = p;
        }
        else if (IsSeparator(*p))
        {
            dot = nullptr;
        }
    }
    return dot != nullptr && dot[1] != '\0' ? dot + 1 : nullptr;
}

// Reads a whole file through the kit's file functions into memory from the
// kit's allocator; null when it cannot be opened or read.
uint8_t* ReadWholeFile(const char* name, size_t* size)
{
    RwFileFunctions* files = RwOsGetFileInterface();
    void* file = files->rwfopen != nullptr ? files->rwfopen(name, "rb") : nullptr;
    if (file == nullptr)
    {
        return nullptr;
    }
    // The file size is not asked for in advance, so the buffer starts at 64 KB and doubles when
    // full. Ten doublings land exactly on kMaxImageFile, so the capacity never goes beyond it.
    size_t capacity = 64 * 1024;
    size_t used = 0;
    auto* data = static_cast<uint8_t*>(RwMalloc(capacity));
    while (data != nullptr)
    {
        if (used == capacity)
        {
            if (capacity >= kMaxImageFile)
            {
                RwDebugMessageSend(rwDEBUGERROR, __FILE__, __LINE__, "RwImageRead", "image file too large");
                RwFree(data);
                data = nullptr;
                break;
            }
            // The result goes into its own pointer because a failed reallocation leaves the old
            // block allocated, and it still has to be freed.
            auto* bigger = static_cast<uint8_t*>(RwRealloc(data, capacity * 2));
            if (bigger == nullptr)
            {
                RwFree(data);
                data = nullptr;
                break;
            }
            data = bigger;
            capacity *= 2;
        }
        // A short read alone does not end the loop; it takes a read of zero bytes or the
        // end-of-file function, which is optional. An empty file therefore returns a valid buffer
        // with size 0.
        const size_t got = files->rwfread(data + used, 1, capacity - used, file);
        used += got;
        if (got == 0 || (files->rwfeof != nullptr && files->rwfeof(file)))
        {
            break;
        }
    }
    // Every way out of the loop passes here, so the file is closed after failures too.
    files->rwfclose(file);
    *size = used;
    return data;
}

using Decoder = bool (*)(const uint8_t*, size_t, const char*, kit::codecs::DecodedImage*);

// Shared body of the format readers: loads the file, runs the decoder and moves the picture into a
// new image that the caller must destroy. Returns null on any failure, with nothing left
// allocated.
RwImage* ReadWith(const RwChar* imageName, Decoder decode)
{
    size_t size = 0;
    uint8_t* data = ReadWholeFile(imageName, &size);
    if (data == nullptr)
    {
        return nullptr;
    }
    kit::codecs::DecodedImage decoded;
    bool ok = false;
    // The decoders grow their pictures in containers: memory running out
    // there fails the read like any other damage.
    try
    {
        ok = decode(data, size, imageName, &decoded);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    // The file bytes are freed whether or not decoding worked. The decoded picture is used
    // afterwards, so a decoder must not leave pointers into this buffer in it.
    RwFree(data);
    if (!ok)
    {
        char text[300];
        rt::FormatBounded(text, sizeof text, "cannot read image %s", imageName);
        RwDebugMessageSend(rwDEBUGERROR, __FILE__, __LINE__, "RwImageRead", text);
        return nullptr;
    }
    RwImage* image = RwImageCreate(decoded.width, decoded.height, decoded.depth);
    if (image == nullptr || RwImageAllocatePixels(image) == nullptr)
    {
        // RwImageDestroy accepts null, so this one branch serves both a failed creation and a
        // failed pixel allocation.
        RwImageDestroy(image);
        return nullptr;
    }
    // Decoded rows are packed while image rows are padded, so they are copied one at a time. For
    // width 5 at depth 8, row y goes from offset 5 * y to offset 8 * y.
    const size_t row = static_cast<size_t>(decoded.width) * (decoded.depth / 8);
    for (int y = 0; y < decoded.height; ++y)
    {
        memcpy(image->cpPixels + static_cast<size_t>(y) * image->stride, &decoded.pixels[y * row], row);
    }
    // All 256 entries are copied, so the decoder must supply a full palette even when the picture
    // uses fewer colours.
    if (decoded.depth == 8)
    {
        memcpy(image->palette, decoded.palette.data(), 256 * 4);
    }
    return image;
}

// Builds one candidate file name and hands it to the reader. The folder is a slice of the search
// path without its own terminator, hence the length. Folder "textures", name "wall" and extension
// "png" give "textures\wall.png"; a null extension leaves the name unchanged.
RwImage* TryRead(const char* folder, size_t folderLength, const char* name, const char* extension,
                 RwImageCallBackRead read)
{
    char full[kMaxPath * 2];
    size_t n = 0;
    for (size_t i = 0; i < folderLength && n + 1 < sizeof full; ++i)
    {
        full[n++] = folder[i];
    }
    // An empty folder gets no separator, which would otherwise turn a relative name into a rooted
    // one.
    if (n > 0 && !IsSeparator(full[n - 1]) && n + 1 < sizeof full)
    {
        full[n++] = '\\';
    }
    full[n] = '\0';
    if (extension != nullptr)
    {
        rt::FormatBounded(full + n, sizeof full - n, "%s.%s", name, extension);
    }
    else
    {
        rt::CopyBounded(full + n, sizeof full - n, name);
    }
    RwFileFunctions* files = RwOsGetFileInterface();
    // Skips missing files before the reader is called. If no existence function is installed, the
    // reader's own failure to open the file does that job.
    if (files->rwfexist != nullptr && !files->rwfexist(full))
    {
        return nullptr;
    }
    return read(full);
}

// Tries the name (with the extension when given) in each folder of the path,
// then as given.
RwImage* ReadThroughPath(const char* name, const char* extension, RwImageCallBackRead read)
{
    const char* folder = g_ImagePath;
    while (*folder)
    {
        const char* end = strchr(folder, ';');
        const size_t length = end ? static_cast<size_t>(end - folder) : strlen(folder);
        // Empty entries are skipped: "a;;b" tries a, then b, then the name alone.
        if (length > 0)
        {
            // A null result only moves the search on, so a file that exists but cannot be decoded
            // does not hide a readable one in a later folder.
            if (RwImage* image = TryRead(folder, length, name, extension, read))
            {
                return image;
            }
        }
        // Steps over the semicolon only if there was one; after the last folder the pointer must
        // stop on the terminator.
        folder += length + (end ? 1 : 0);
    }
    return TryRead("", 0, name, extension, read);
}

const ImageFormat* FindFormat(const char* extension)
{
    for (int i = 0; i < g_NumFormats; ++i)
    {
        if (rt::StrICmp(g_Formats[i].extension, extension) == 0)
        {
            return &g_Formats[i];
        }
    }
    return nullptr;
}

} // namespace

// Makes only the header. Pixels and palette stay null and no ownership bit is set until
// RwImageAllocatePixels runs or the caller attaches its own buffers.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth)
{
    if (width < 1 || height < 1 || width > kit::codecs::kMaxImageExtent ||
        height > kit::codecs::kMaxImageExtent || (depth != 4 && depth != 8 && depth != 32))
    {
        _rwErrorReport("RwImageCreate", 0, E_RW_INVIMAGESIZE, "%d x %d x %d", width, height, depth);
        return nullptr;
    }
    auto* image = static_cast<RwImage*>(RwCalloc(1, sizeof(RwImage)));
    if (image == nullptr)
    {
        _rwErrorReport("RwImageCreate", 0, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->depth = depth;
    image->stride = StrideFor(width, depth);
    return image;
}

// Frees the header and whichever buffers the image owns. Buffers attached by the caller are left
// for the caller to free. Returns 0 for null.
RwBool RwImageDestroy(RwImage* image)
{
    if (image == nullptr)
    {
        return 0;
    }
    RwImageFreePixels(image);
    RwFree(image);
    return 1;
}

// Gives the image zeroed pixels and, below 32 bits, a palette of 16 or 256 entries. Buffers it
// already owned are freed first, and the stride is computed afresh, replacing one set with
// RwImageSetStride. On failure the image is left with no buffers.
RwImage* RwImageAllocatePixels(RwImage* image)
{
    RwImageFreePixels(image);
    image->stride = StrideFor(image->width, image->depth);
    image->cpPixels = static_cast<RwUInt8*>(RwCalloc(static_cast<size_t>(image->stride), image->height));
    if (image->cpPixels == nullptr)
    {
        _rwErrorReport("RwImageAllocatePixels", 0, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    if (image->depth != 32)
    {
        const int entries = image->depth == 4 ? 16 : 256;
        image->palette = static_cast<RwRGBA*>(RwCalloc(static_cast<size_t>(entries), sizeof(RwRGBA)));
        if (image->palette == nullptr)
        {
            // The ownership bits are still clear at this point, so the pixel block must be freed
            // and its pointer reset by hand; nothing later would release it.
            RwFree(image->cpPixels);
            image->cpPixels = nullptr;
            _rwErrorReport("RwImageAllocatePixels", 0, E_RW_NOMEM, nullptr);
            return nullptr;
        }
        for (int i = 0; i < entries; ++i)
        {
            // The zeroed palette would otherwise start out fully transparent.
            image->palette[i].alpha = 255;
        }
    }
    // Both bits are set at depth 32 as well, where the palette is null.
    image->flags |= kOwnsPixels | kOwnsPalette;
    return image;
}

// Detaches both buffers and frees those the image owns. Resetting the pointers and bits together
// makes a second call harmless, which RwImageAllocatePixels and RwImageDestroy rely on.
RwImage* RwImageFreePixels(RwImage* image)
{
    if (image->flags & kOwnsPixels)
    {
        RwFree(image->cpPixels);
    }
    if (image->flags & kOwnsPalette)
    {
        RwFree(image->palette);
    }
    image->cpPixels = nullptr;
    image->palette = nullptr;
    image->flags &= ~(kOwnsPixels | kOwnsPalette);
    return image;
}

RwInt32 RwImageGetWidth(const RwImage* image)
{
    return image->width;
}

RwInt32 RwImageGetHeight(const RwImage* image)
{
    return image->height;
}

RwInt32 RwImageGetDepth(const RwImage* image)
{
    return image->depth;
}

// In bytes, not pixels, and including any row padding.
RwInt32 RwImageGetStride(const RwImage* image)
{
    return image->stride;
}

RwUInt8* RwImageGetPixels(const RwImage* image)
{
    return image->cpPixels;
}

RwRGBA* RwImageGetPalette(const RwImage* image)
{
    return image->palette;
}

// Attaches a buffer that stays the caller's: it must outlive its use here and is not freed with
// the image. Its rows must match the current stride, or RwImageSetStride must be called too.
RwImage* RwImageSetPixels(RwImage* image, RwUInt8* pixels)
{
    if (image->flags & kOwnsPixels)
    {
        RwFree(image->cpPixels);
        image->flags &= ~kOwnsPixels;
    }
    image->cpPixels = pixels;
    return image;
}

// Same ownership rule as RwImageSetPixels. The palette needs 16 entries at depth 4 and 256 at
// depth 8, since copying and masking go through that many.
RwImage* RwImageSetPalette(RwImage* image, RwRGBA* palette)
{
    if (image->flags & kOwnsPalette)
    {
        RwFree(image->palette);
        image->flags &= ~kOwnsPalette;
    }
    image->palette = palette;
    return image;
}

// Only records the value; existing pixels are not rearranged.
RwImage* RwImageSetStride(RwImage* image, RwInt32 stride)
{
    image->stride = stride;
    return image;
}

// Copies pixels and palette between images of equal width, height and depth, and returns null if
// they differ. A destination without pixels gets its own buffers first.
RwImage* RwImageCopy(RwImage* destImage, const RwImage* sourceImage)
{
    if (destImage == nullptr || sourceImage == nullptr || sourceImage->cpPixels == nullptr ||
        destImage->width != sourceImage->width || destImage->height != sourceImage->height ||
        destImage->depth != sourceImage->depth)
    {
        return nullptr;
    }
    if (destImage->cpPixels == nullptr && RwImageAllocatePixels(destImage) == nullptr)
    {
        return nullptr;
    }
    // Padding is left out of the row length because the two strides may differ.
    const size_t row = static_cast<size_t>(sourceImage->width) * (sourceImage->depth == 32 ? 4 : 1);
    for (int y = 0; y < sourceImage->height; ++y)
    {
        memcpy(destImage->cpPixels + static_cast<size_t>(y) * destImage->stride,
               sourceImage->cpPixels + static_cast<size_t>(y) * sourceImage->stride, row);
    }
    if (sourceImage->palette != nullptr && destImage->palette != nullptr)
    {
        memcpy(destImage->palette, sourceImage->palette,
               static_cast<size_t>(sourceImage->depth == 4 ? 16 : 256) * sizeof(RwRGBA));
    }
    return destImage;
}

// Scales in place by picking the nearest source pixel towards the top left, without blending.
// Palette indices therefore stay valid and the palette needs no change. If the call fails, the
// image is as it was.
RwImage* RwImageResize(RwImage* image, RwInt32 width, RwInt32 height)
{
    if (image == nullptr || image->cpPixels == nullptr || width < 1 || height < 1 ||
        width > kit::codecs::kMaxImageExtent || height > kit::codecs::kMaxImageExtent)
    {
        return nullptr;
    }
    const RwInt32 bytes = image->depth == 32 ? 4 : 1;
    const RwInt32 stride = StrideFor(width, image->depth);
    auto* scaled = static_cast<RwUInt8*>(RwCalloc(static_cast<size_t>(stride), height));
    if (scaled == nullptr)
    {
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
    {
        const int sy = static_cast<int>((static_cast<int64_t>(y) * image->height) / height);
        for (int x = 0; x < width; ++x)
        {
            // Widening from 2 to 4 pixels reads columns 0, 0, 1, 1; narrowing from 4 to 2 reads 0
            // and 2. Division rounds down, so the result stays below the source width. The product
            // is formed in 64 bits so that it cannot overflow.
            const int sx = static_cast<int>((static_cast<int64_t>(x) * image->width) / width);
            memcpy(scaled + static_cast<size_t>(y) * stride + x * bytes,
                   image->cpPixels + static_cast<size_t>(sy) * image->stride + sx * bytes,
                   static_cast<size_t>(bytes));
        }
    }
    // A caller's buffer is dropped without being freed, but the scaled one belongs to the image,
    // so the bit is set below in either case.
    if (image->flags & kOwnsPixels)
    {
        RwFree(image->cpPixels);
    }
    image->cpPixels = scaled;
    image->width = width;
    image->height = height;
    image->stride = stride;
    image->flags |= kOwnsPixels;
    return image;
}

// Fills an image that already has pixels and the raster's exact size. There are three routes:
// indices and palette for an 8-bit image, a locked copy for camera rasters, and a decoded top
// level for other rasters. Format and storage are taken from the parent, size and offset from the
// raster itself.
RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster)
{
    RwRaster* owner = raster->parent;
    kit::RasterStore* store = owner->store;
    if (image == nullptr || image->cpPixels == nullptr || store == nullptr || image->width != raster->width ||
        image->height != raster->height)
    {
        _rwErrorReport("RwImageSetFromRaster", 0, E_RW_INVIMAGESIZE, "image does not fit the raster");
        return nullptr;
    }
    const int w = image->width;
    const int h = image->height;
    if (image->depth != 32)
    {
        // Indices can be copied only from an uncompressed P8 raster into an 8-bit image; 4-bit
        // images are refused.
        if (store->layout != pixels::Layout::P8 || image->depth != 8 || store->compression != 0)
        {
            _rwErrorReport("RwImageSetFromRaster", 0, E_RW_INVIMAGEDEPTH, "%d-bit image", image->depth);
            return nullptr;
        }
        // Each successful lock is matched by one unlock, and a failed lock returns without
        // unlocking.
        const RwUInt8* src = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        if (src == nullptr)
        {
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
        {
            memcpy(image->cpPixels + static_cast<size_t>(y) * image->stride,
                   src + static_cast<size_t>(y) * raster->stride, static_cast<size_t>(w));
        }
        memcpy(image->palette, store->palette, 256 * 4);
        RwRasterUnlock(raster);
        return image;
    }

    const RwInt32 type = owner->cType;
    if (type == rwRASTERTYPECAMERA || type == rwRASTERTYPECAMERATEXTURE)
    {
        const RwUInt8* src = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        if (src == nullptr)
        {
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
        {
            const RwUInt8* s = src + static_cast<size_t>(y) * raster->stride;
            RwUInt8* d = image->cpPixels + static_cast<size_t>(y) * image->stride;
            for (int x = 0; x < w; ++x)
            {
                // Swaps the first and third bytes of each pixel, as the two sides store red and
                // blue in opposite order. Bytes 10, 20, 30, 40 become 30, 20, 10, 40.
                d[x * 4] = s[x * 4 + 2];
                d[x * 4 + 1] = s[x * 4 + 1];
                d[x * 4 + 2] = s[x * 4];
                d[x * 4 + 3] = s[x * 4 + 3];
            }
        }
        RwRasterUnlock(raster);
        return image;
    }

    // A texture raster: decode its level 0 (a sub-raster: the whole level of
    // its owner, then the rectangle).
    const int ow = owner->width;
    const int oh = owner->height;
    // Sized for the whole parent, not the sub-raster, because decoding yields the complete level.
    auto* rgba = static_cast<uint8_t*>(RwMalloc(static_cast<size_t>(ow) * oh * 4));
    if (rgba == nullptr)
    {
        return nullptr;
    }
    // Holds the outcome so that success and failure both reach the single RwFree below.
    RwImage* result = image;
    if (!kit::RasterTopLevelRgba(owner, rgba))
    {
        result = nullptr;
    }
    else
    {
        for (int y = 0; y < h; ++y)
        {
            // Rows in the buffer are the parent's width. With a parent 8 pixels wide and an offset
            // of (2, 1), row 0 starts at (1 * 8 + 2) * 4 = byte 40.
            memcpy(image->cpPixels + static_cast<size_t>(y) * image->stride,
                   rgba + ((static_cast<size_t>(y) + raster->nOffsetY) * ow + raster->nOffsetX) * 4,
                   static_cast<size_t>(w) * 4);
        }
    }
    RwFree(rgba);
    return result;
}

// Turns the mask's brightness into the image's alpha, in place. An image with a palette either
// gets new palette alphas or is converted to 32 bits, so callers must read depth, stride and
// pixels again afterwards. Returns null if sizes differ or a needed buffer is absent.
RwImage* RwImageApplyMask(RwImage* image, const RwImage* mask)
{
    if (image == nullptr || mask == nullptr || image->cpPixels == nullptr || mask->cpPixels == nullptr ||
        image->width != mask->width || image->height != mask->height ||
        (mask->depth != 32 && mask->palette == nullptr) || (image->depth != 32 && image->palette == nullptr))
    {
        _rwErrorReport("RwImageApplyMask", 0, E_RW_INVIMAGESIZE, "mask does not fit the image");
        return nullptr;
    }
    const int w = image->width;
    const int h = image->height;
    // Plain average of red, green and blue, rounded down; the mask's own alpha is ignored. (255,
    // 255, 0) gives 510 / 3 = 170.
    auto intensity = [&](int x, int y) -> RwUInt8
    {
        const RwUInt8* p = mask->cpPixels + static_cast<size_t>(y) * mask->stride;
        if (mask->depth == 32)
        {
            return static_cast<RwUInt8>((p[x * 4] + p[x * 4 + 1] + p[x * 4 + 2]) / 3);
        }
        const RwRGBA& c = mask->palette[p[x]];
        return static_cast<RwUInt8>((c.red + c.green + c.blue) / 3);
    };

    if (image->depth != 32)
    {
        // Same indices in both: the alpha goes into the palette.
        bool sameIndices = mask->depth == image->depth;
        // If every pixel has the same index in both images, each image index has exactly one mask
        // colour and the palette can hold the alpha. Otherwise one index might need several
        // alphas. Only the visible width is compared, since padding may differ.
        for (int y = 0; y < h && sameIndices; ++y)
        {
            sameIndices =
                memcmp(image->cpPixels + static_cast<size_t>(y) * image->stride,
                       mask->cpPixels + static_cast<size_t>(y) * mask->stride, static_cast<size_t>(w)) == 0;
        }
        if (sameIndices)
        {
            const int entries = image->depth == 4 ? 16 : 256;
            for (int i = 0; i < entries; ++i)
            {
                // If index 7 is grey 128 in the mask, entry 7 of the image gets alpha 128, and the
                // pixels are not touched.
                const RwRGBA& c = mask->palette[i];
                image->palette[i].alpha = static_cast<RwUInt8>((c.red + c.green + c.blue) / 3);
            }
            return image;
        }
        // Otherwise the image becomes 32 bits deep.
        RwImage* full = RwImageCreate(w, h, 32);
        // The image has not been changed yet, so running out of memory here leaves it intact.
        if (full == nullptr || RwImageAllocatePixels(full) == nullptr)
        {
            RwImageDestroy(full);
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const RwRGBA& c = image->palette[image->cpPixels[static_cast<size_t>(y) * image->stride + x]];
                RwUInt8* d = full->cpPixels + static_cast<size_t>(y) * full->stride + x * 4;
                d[0] = c.red;
                d[1] = c.green;
                d[2] = c.blue;
                // The mask loop at the end replaces this alpha.
                d[3] = c.alpha;
            }
        }
        // The old pixels and palette could not go earlier, as the loop above reads them. This also
        // clears the ownership bits, so kOwnsPixels has to be set again for the new block.
        RwImageFreePixels(image);
        image->depth = 32;
        image->stride = full->stride;
        image->cpPixels = full->cpPixels;
        image->flags |= kOwnsPixels;
        // The pixel block now belongs to the image. Without clearing the bit and pointer here,
        // destroying the temporary header would free it.
        full->flags &= ~kOwnsPixels;
        full->cpPixels = nullptr;
        RwImageDestroy(full);
    }
    // Reached by images that were 32 bits deep from the start and by those just converted.
    // Existing alpha is overwritten, not combined.
    for (int y = 0; y < h; ++y)
    {
        RwUInt8* row = image->cpPixels + static_cast<size_t>(y) * image->stride;
        for (int x = 0; x < w; ++x)
        {
            row[x * 4 + 3] = intensity(x, y);
        }
    }
    return image;
}

// Stores a cleaned copy of the path. Runs of separators shrink to their first one, so
// "textures//ui" becomes "textures/ui", and this applies at the start of the path as well. Text
// beyond 255 characters is cut off, and null clears the path.
const RwChar* RwImageSetPath(const RwChar* path)
{
    size_t n = 0;
    for (const char* p = path ? path : ""; *p && n + 1 < kMaxPath; ++p)
    {
        if (IsSeparator(*p) && n > 0 && IsSeparator(g_ImagePath[n - 1]))
        {
            continue;
        }
        g_ImagePath[n++] = *p;
    }
    g_ImagePath[n] = '\0';
    return g_ImagePath;
}

// Points at the shared buffer, so its contents change with the next RwImageSetPath.
const RwChar* RwImageGetPath()
{
    return g_ImagePath;
}

// Adds a format or replaces the callbacks of one already registered, which keeps its place in the
// search order. The extension is given without a dot, as FindExtension returns it, and may have at
// most 15 characters.
RwBool RwImageRegisterImageFormat(const RwChar* imageFormat, RwImageCallBackRead imageRead,
                                  RwImageCallBackWrite imageWrite)
{
    if (imageFormat == nullptr || imageFormat[0] == '\0' ||
        strlen(imageFormat) >= sizeof g_Formats[0].extension)
    {
        return 0;
    }
    for (int i = 0; i < g_NumFormats; ++i)
    {
        if (rt::StrICmp(g_Formats[i].extension, imageFormat) == 0)
        {
            g_Formats[i].read = imageRead;
            g_Formats[i].write = imageWrite;
            return 1;
        }
    }
    // Checked after the search for an existing entry, so a full table still accepts replacements.
    if (g_NumFormats == kMaxFormats)
    {
        return 0;
    }
    ImageFormat& format = g_Formats[g_NumFormats++];
    rt::CopyBounded(format.extension, sizeof format.extension, imageFormat);
    format.read = imageRead;
    format.write = imageWrite;
    return 1;
}

// A name with an extension uses only the matching format. A name without one is tried with each
// readable format in turn. The caller owns the returned image.
RwImage* RwImageRead(const RwChar* imageName)
{
    if (imageName == nullptr || imageName[0] == '\0')
    {
        return nullptr;
    }
    if (const char* extension = FindExtension(imageName))
    {
        const ImageFormat* format = FindFormat(extension);
        if (format == nullptr || format->read == nullptr)
        {
            char text[300];
            rt::FormatBounded(text, sizeof text, "no reader for %s", imageName);
            RwDebugMessageSend(rwDEBUGERROR, __FILE__, __LINE__, "RwImageRead", text);
            return nullptr;
        }
        // The name already ends in its extension, so null is passed to keep a second one from
        // being added.
        return ReadThroughPath(imageName, nullptr, format->read);
    }
    for (int i = 0; i < g_NumFormats; ++i)
    {
        if (g_Formats[i].read == nullptr)
        {
            continue;
        }
        // The whole path is searched for one format before the next is tried. With png then bmp
        // registered and path "a;b", "wall" is tried as a\wall.png, b\wall.png and wall.png before
        // a\wall.bmp.
        if (RwImage* image = ReadThroughPath(imageName, g_Formats[i].extension, g_Formats[i].read))
        {
            return image;
        }
    }
    return nullptr;
}

// Null means that the image itself could not be read. A mask that is missing or does not fit is
// not an error for the caller, who then gets the image unmasked.
RwImage* RwImageReadMaskedImage(const RwChar* imageName, const RwChar* maskName)
{
    RwImage* image = RwImageRead(imageName);
    if (image == nullptr || maskName == nullptr || maskName[0] == '\0')
    {
        return image;
    }
    RwImage* mask = RwImageRead(maskName);
    if (mask == nullptr)
    {
        char text[300];
        rt::FormatBounded(text, sizeof text, "mask %s of %s not found", maskName, imageName);
        RwDebugMessageSend(rwDEBUGMESSAGE, __FILE__, __LINE__, "RwImageReadMaskedImage", text);
        return image;
    }
    // The result can be ignored because masking works on the same RwImage, whose pointer stays
    // valid even when it is converted to 32 bits.
    RwImageApplyMask(image, mask);
    RwImageDestroy(mask);
    return image;
}

// Opens the name exactly as passed. The search path applies only when the reader is registered and
// reached through RwImageRead.
RwImage* RtBMPImageRead(const RwChar* imageName)
{
    return ReadWith(imageName, kit::codecs::DecodeBmp);
}

RwImage* RtPNGImageRead(const RwChar* imageName)
{
    return ReadWith(imageName, kit::codecs::DecodePng);
}

RwImage* RtTIFFImageRead(const RwChar* imageName)
{
    return ReadWith(imageName, kit::codecs::DecodeTiff);
}
