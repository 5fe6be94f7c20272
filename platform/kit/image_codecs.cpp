/*
 * Turns BMP, PNG and TIFF files held in memory into one DecodedImage layout: either 8-bit palette
 * indices with a 256-entry RGBA palette, or 32-bit RGBA pixels with an empty palette. A decoder
 * checks the signature, holds the dimensions against kMaxImageExtent before pixel memory is taken,
 * and leaves the decompression to SDL, libpng or libtiff. StartImage then shapes the output, and
 * the rows are copied or decoded into it. PngSource and TiffSource carry the read position through
 * the library callbacks; they live on the decoder's stack and only borrow the caller's bytes. A
 * refusal returns false, and the output may already have been overwritten by then.
 */
#include "platform/kit/image_codecs.h"

#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <png.h>
#include <tiffio.h>

#include "platform/rt/rt.h"

namespace kit::codecs
{
namespace
{

// Callers go on to multiply these extents into buffer sizes, so zero and negative values are
// refused along with large ones. The kind and name serve only the log line.
bool ExtentsFit(int width, int height, const char* kind, const char* name)
{
    if (width <= 0 || height <= 0 || width > kMaxImageExtent || height > kMaxImageExtent)
    {
        rt::PlatformLog("%s image %s: bad size %d x %d\n", kind, name, width, height);
        return false;
    }
    return true;
}

// Replaces whatever the image held before. Depth is in bits: 100 x 50 at 32 gives 20000 zeroed
// bytes and no palette, while at 8 it gives 5000 index bytes and a 1024-byte palette.
void StartImage(DecodedImage* out, int width, int height, int depth)
{
    out->width = width;
    out->height = height;
    out->depth = depth;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    out->pixels.assign(static_cast<size_t>(width) * height * (depth / 8), 0);
    out->palette.clear();
    if (depth == 8)
    {
        out->palette.assign(256 * 4, 0);
        // Entries start as opaque black, so an index beyond the colours a file supplies still has
        // a defined colour.
        for (int i = 0; i < 256; ++i)
        {
            out->palette[i * 4 + 3] = 255;
        }
    }
}

// ---- BMP --------------------------------------------------------------------

uint32_t Le16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}

// Low half first: the bytes 78 56 34 12 give 0x12345678. The halves are unsigned, so the shift
// cannot run into a sign bit.
uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | (Le16(p + 2) << 16);
}

// Checks the header's sizes against the image limits and the file before SDL
// allocates for them: SDL trusts the header's width and height.
bool BmpHeaderFits(const uint8_t* data, size_t size, const char* name)
{
    // 26 bytes reach the end of the last field read for the 12-byte header, the bit count at
    // offset 24.
    if (size < 26)
    {
        rt::PlatformLog("BMP image %s: file ends early\n", name);
        return false;
    }
    const uint32_t headerSize = Le32(data + 14);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    // The 12-byte header stores 16-bit unsigned extents and has no compression field, so
    // compression stays 0 and the pixel check below applies.
    if (headerSize == 12)
    {
        width = Le16(data + 18);
        height = Le16(data + 20);
        bits = Le16(data + 24);
    }
    else
    {
        // The longer headers are read up to the compression field, which occupies bytes 30 to 33.
        if (size < 34)
        {
            rt::PlatformLog("BMP image %s: file ends early\n", name);
            return false;
        }
        width = static_cast<int32_t>(Le32(data + 18));
        height = static_cast<int32_t>(Le32(data + 22));
        // A negative height marks rows stored top to bottom; only its magnitude matters here.
        // Negating in 64 bits keeps even the lowest 32-bit value valid, and the limit below then
        // refuses it.
        height = height < 0 ? -height : height;
        bits = Le16(data + 28);
        compression = Le32(data + 30);
    }
    if (width <= 0 || height <= 0 || width > kMaxImageExtent || height > kMaxImageExtent)
    {
        rt::PlatformLog("BMP image %s: bad size %lld x %lld\n", name, static_cast<long long>(width),
                        static_cast<long long>(height));
        return false;
    }
    // Uncompressed pixels (plain or with bit fields) must all be there.
    if (compression == 0 || compression == 3)
    {
        // Rows are padded to whole 32-bit words. Ten pixels at 24 bits are 240 bits, (240 + 31) /
        // 32 = 8 words, so 32 bytes; four such rows starting at offset 54 end at 182. The sum is
        // done in 64 bits so that header values cannot wrap it.
        const uint64_t row = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
        const uint64_t end = static_cast<uint64_t>(Le32(data + 10)) + row * static_cast<uint64_t>(height);
        if (end > size)
        {
            rt::PlatformLog("BMP image %s: pixels end beyond the file\n", name);
            return false;
        }
    }
    return true;
}

// Lets unique_ptr own SDL surfaces, so the early returns in DecodeBmp release them.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, const char* name, DecodedImage* out)
{
    // The upper bound on size is there because SDL_RWFromConstMem takes its length as an int.
    if (data == nullptr || size < 2 || size > 0x7FFFFFFF || data[0] != 'B' || data[1] != 'M')
    {
        rt::PlatformLog("BMP image %s: not a BMP file\n", name);
        return false;
    }
    if (!BmpHeaderFits(data, size, name))
    {
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr)
    {
        rt::PlatformLog("BMP image %s: %s\n", name, SDL_GetError());
        return false;
    }
    // The 1 makes SDL close rw itself, on failure too, so rw must not be touched after this call.
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (loaded == nullptr)
    {
        rt::PlatformLog("BMP image %s: %s\n", name, SDL_GetError());
        return false;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(loaded);
    if (!ExtentsFit(surface->w, surface->h, "BMP", name))
    {
        return false;
    }
    const SDL_PixelFormat* format = surface->format;
    // Indexed images keep their indices and colours; the other formats are converted to 32 bits
    // further down.
    if (format->BitsPerPixel == 8 && format->palette != nullptr)
    {
        StartImage(out, surface->w, surface->h, 8);
        const SDL_Palette* pal = format->palette;
        // With a 16-colour palette, entries 16 to 255 keep the opaque black from StartImage.
        for (int i = 0; i < pal->ncolors && i < 256; ++i)
        {
            out->palette[i * 4 + 0] = pal->colors[i].r;
            out->palette[i * 4 + 1] = pal->colors[i].g;
            out->palette[i * 4 + 2] = pal->colors[i].b;
            out->palette[i * 4 + 3] = 255;
        }
        // Rows are copied one at a time because the surface's pitch may include padding, while the
        // output is packed tightly.
        for (int y = 0; y < surface->h; ++y)
        {
            memcpy(&out->pixels[static_cast<size_t>(y) * surface->w],
                   static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                   static_cast<size_t>(surface->w));
        }
        return true;
    }
    // On a little-endian machine this format lies in memory as R, G, B, A, the order of the
    // output.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ABGR8888, 0);
    if (converted == nullptr)
    {
        rt::PlatformLog("BMP image %s: %s\n", name, SDL_GetError());
        return false;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> rgba(converted);
    StartImage(out, rgba->w, rgba->h, 32);
    for (int y = 0; y < rgba->h; ++y)
    {
        memcpy(&out->pixels[static_cast<size_t>(y) * rgba->w * 4],
               static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
               static_cast<size_t>(rgba->w) * 4);
    }
    // Here format still describes the loaded surface, not the converted one. A source without an
    // alpha mask is made fully opaque.
    if (format->Amask == 0)
    {
        for (size_t i = 3; i < out->pixels.size(); i += 4)
        {
            out->pixels[i] = 255;
        }
    }
    return true;
}

// ---- PNG --------------------------------------------------------------------

namespace
{

// Serves as both the I/O pointer and the error pointer of libpng, so PngRead finds the bytes and
// PngError the name.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t offset;
    const char* name;
};

// Copies exactly the length asked for or fails; libpng does not accept a short read. Since offset
// never passes size, the subtraction cannot wrap. png_error does not return, so the copy is not
// reached after it.
void PngRead(png_structp png, png_bytep dest, png_size_t length)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->offset)
    {
        png_error(png, "file ends early");
    }
    memcpy(dest, src->data + src->offset, length);
    src->offset += length;
}

// libpng requires its error handler not to return. The jump lands at the setjmp in DecodePng,
// which must have run before the first call that can end up here.
void PngError(png_structp png, png_const_charp message)
{
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    rt::PlatformLog("PNG image %s: %s\n", src->name, message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void PngWarning(png_structp, png_const_charp) {}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, const char* name, DecodedImage* out)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        rt::PlatformLog("PNG image %s: not a PNG file\n", name);
        return false;
    }
    // The offset starts at 0, not 8, because libpng reads and checks the signature again itself.
    PngSource src{data, size, 0, name};
    // What libpng holds and the row table, released on every way out: a
    // return, libpng's longjmp back here, or memory running out (the table
    // and the pixels grow between libpng's calls).
    struct PngState
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        std::vector<png_bytep>* rows = nullptr;
        ~PngState()
        {
            delete rows;
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    } read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, PngError, PngWarning);
    if (read.png == nullptr)
    {
        return false;
    }
    read.info = png_create_info_struct(read.png);
    if (read.info == nullptr)
    {
        return false;
    }
    // Everything that libpng may leave by longjmp lives outside this frame's
    // automatic variables that change after setjmp.
    read.rows = new std::vector<png_bytep>();
    png_structp png = read.png;
    png_infop info = read.info;
    // A jump from PngError arrives here with a nonzero value. The return then runs the destructor
    // of read, which frees the row table and the libpng structures.
    if (setjmp(png_jmpbuf(png)))
    {
        return false;
    }
    png_set_read_fn(png, &src, PngRead);
    // Has to precede png_read_info, which applies these limits while reading the header.
    png_set_user_limits(png, kMaxImageExtent, kMaxImageExtent);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (!ExtentsFit(width, height, "PNG", name))
    {
        return false;
    }
    const bool palettised = colourType == PNG_COLOR_TYPE_PALETTE;
    if (palettised)
    {
        // Packing spreads 1-, 2- and 4-bit indices to one byte each, matching the 8-bit layout.
        if (bitDepth < 8)
        {
            png_set_packing(png);
        }
        StartImage(out, width, height, 8);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0)
        {
            for (int i = 0; i < count && i < 256; ++i)
            {
                out->palette[i * 4 + 0] = entries[i].red;
                out->palette[i * 4 + 1] = entries[i].green;
                out->palette[i * 4 + 2] = entries[i].blue;
            }
        }
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        // The transparency chunk may cover only the first entries; the rest keep the alpha of 255
        // set by StartImage.
        if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr)
        {
            for (int i = 0; i < alphaCount && i < 256; ++i)
            {
                out->palette[i * 4 + 3] = alpha[i];
            }
        }
    }
    else
    {
        // These transforms bring the remaining colour types to four 8-bit channels: low-depth grey
        // is widened, a transparent colour becomes alpha, 16-bit samples are cut to 8, and grey is
        // tripled. The 0xFF filler is added only where no alpha exists.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        StartImage(out, width, height, 32);
    }
    png_set_interlace_handling(png);
    // Comes after the transforms so that png_get_rowbytes reports the transformed row size.
    png_read_update_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * (palettised ? 1 : 4);
    // The row pointers below step by rowBytes, so a longer row from libpng would write past its
    // place in the pixel buffer. A 100-pixel row must be 100 bytes with a palette and 400 without.
    if (png_get_rowbytes(png, info) != rowBytes)
    {
        rt::PlatformLog("PNG image %s: unexpected row size\n", name);
        return false;
    }
    read.rows->resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        (*read.rows)[y] = &out->pixels[static_cast<size_t>(y) * rowBytes];
    }
    // Writes straight into out->pixels through the row table, so the pixel vector must not be
    // resized between building the table and this call.
    png_read_image(png, read.rows->data());
    // Reads on to the closing chunk. A file cut off before it still fails, although the pixels are
    // already decoded.
    png_read_end(png, nullptr);
    return true;
}

// ---- TIFF -------------------------------------------------------------------

namespace
{

struct TiffSource
{
    const uint8_t* data;
    toff_t size;
    toff_t offset;
};

// Returns a short count near the end: asked for 16 bytes with 10 left, it copies 10. At the end it
// returns 0.
tmsize_t TiffRead(thandle_t handle, void* dest, tmsize_t length)
{
    auto* src = static_cast<TiffSource*>(handle);
    if (length <= 0 || src->offset >= src->size)
    {
        return 0;
    }
    const toff_t left = src->size - src->offset;
    const toff_t n = static_cast<toff_t>(length) < left ? static_cast<toff_t>(length) : left;
    memcpy(dest, src->data + src->offset, static_cast<size_t>(n));
    src->offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

// Keeps offset within 0 to size, which TiffRead relies on. With size 100 and offset 40, SEEK_CUR
// by 30 gives 70, while by 70 it fails and leaves 40. A target below the base means the unsigned
// sum wrapped, so that is refused as well.
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* src = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
    {
        base = src->offset;
    }
    else if (whence == SEEK_END)
    {
        base = src->size;
    }
    const toff_t target = base + offset;
    if (target > src->size || target < base)
    {
        return static_cast<toff_t>(-1);
    }
    src->offset = target;
    return target;
}

// Nothing to release: the bytes belong to the caller and the TiffSource to DecodeTiff.
int TiffClose(thandle_t)
{
    return 0;
}

toff_t TiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->size;
}

// Returning 0 declines memory mapping, so the library fetches its data through TiffRead.
int TiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

// The user pointer is the image name set in DecodeTiff. The text is formatted into a fixed buffer,
// and returning 1 tells libtiff the message is handled, so its global handler is not called.
__attribute__((format(printf, 4, 0))) int TiffError(TIFF*, void* user, const char* module, const char* format,
                                                    va_list args)
{
    char text[256];
    rt::FormatBoundedV(text, sizeof text, format, args);
    rt::PlatformLog("TIFF image %s: %s: %s\n", static_cast<const char*>(user), module ? module : "", text);
    return 1;
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

} // namespace

bool DecodeTiff(const uint8_t* data, size_t size, const char* name, DecodedImage* out)
{
    // Only the byte-order mark is tested, II for little-endian or MM for big-endian; libtiff
    // checks the rest of the header.
    if (data == nullptr || size < 8 ||
        !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
    {
        rt::PlatformLog("TIFF image %s: not a TIFF file\n", name);
        return false;
    }
    // Declared before tif so that it outlives the handle, whose callbacks use its address.
    TiffSource src{data, static_cast<toff_t>(size), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffError, const_cast<char*>(name));
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarning, nullptr);
    // No buffer of the library may outgrow the largest image taken at 64 bits
    // a pixel, whatever sample counts or strip sizes the file claims.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options,
                                        static_cast<tmsize_t>(kMaxImageExtent) * kMaxImageExtent * 8);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(
        name, "rm", &src, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap, options));
    // The options are needed only during the open call, so they are freed before its result is
    // tested.
    TIFFOpenOptionsFree(options);
    if (tif == nullptr)
    {
        rt::PlatformLog("TIFF image %s: cannot open\n", name);
        return false;
    }
    // Starting at zero means a file without these tags is turned down by ExtentsFit.
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    // The unsigned comparison runs first, so the casts to int only see values that fit.
    if (width > static_cast<uint32_t>(kMaxImageExtent) || height > static_cast<uint32_t>(kMaxImageExtent) ||
        !ExtentsFit(static_cast<int>(width), static_cast<int>(height), "TIFF", name))
    {
        return false;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The top-left orientation delivers rows in output order, so no flip is needed. The final 0
    // asks libtiff to carry on past data errors where it can.
    if (TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 0)
    {
        rt::PlatformLog("TIFF image %s: cannot decode\n", name);
        return false;
    }
    // The raster is a separate buffer, so the library's memory can go before the output pixels are
    // allocated.
    tif.reset();
    StartImage(out, static_cast<int>(width), static_cast<int>(height), 32);
    for (size_t i = 0; i < raster.size(); ++i)
    {
        // Each raster value packs red in the lowest byte: 0xFF332211 becomes 0x11, 0x22, 0x33,
        // 0xFF. Unpacking by shifts keeps the result independent of the machine's byte order.
        const uint32_t v = raster[i];
        out->pixels[i * 4 + 0] = static_cast<uint8_t>(TIFFGetR(v));
        out->pixels[i * 4 + 1] = static_cast<uint8_t>(TIFFGetG(v));
        out->pixels[i * 4 + 2] = static_cast<uint8_t>(TIFFGetB(v));
        out->pixels[i * 4 + 3] = static_cast<uint8_t>(TIFFGetA(v));
    }
    return true;
}

} // namespace kit::codecs
