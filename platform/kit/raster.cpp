/*
 * Creates, locks, fills and destroys rasters. The pixels belong to a RasterStore on the owning
 * raster; a sub-raster has no store and reaches its owner's through parent. For textures, a lock
 * returns a pointer into a CPU copy of a level, and the unlock after a write uploads it. The copy
 * may then be freed and its owner listed in ReleasedRasters, until a later lock or
 * RestoreReleasedLevels fetches it back. Camera rasters go through a temporary read-back buffer
 * instead. The store admits one level lock at a time, shared by the owner and its sub-rasters.
 */
#include "platform/kit/rw_raster.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_draw.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_image.h"

using kit::RasterStore;
namespace pixels = kit::pixels;

namespace
{

// Set in privateFlags of the raster that took the lock, so that RwRasterUnlock can tell it from
// other rasters on the same store.
constexpr RwUInt8 kLockedFlag = 0x01;

// Counts halvings of the longer side down to 1: 256 x 64 halves eight times and gives 9 levels, if
// kMaxRasterLevels allows as many. The shorter side stays at 1 once it gets there, as LevelExtent
// does.
int FullChainLevels(int width, int height)
{
    int levels = 1;
    int size = width > height ? width : height;
    while (size > 1 && levels < kit::kMaxRasterLevels)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

bool IsCameraType(int type)
{
    return type == rwRASTERTYPECAMERA || type == rwRASTERTYPECAMERATEXTURE;
}

// The stored layout a texture raster of this format and depth holds, and the
// format word's pixel format when it names none.
pixels::Layout TextureLayout(RwInt32* format, RwInt32 depth)
{
    RwInt32 pixelFormat = *format & rwRASTERFORMATPIXELFORMATMASK;
    // The depth decides only when the caller named neither a pixel format nor a palette. The
    // choice is written back to the caller's word, so the raster later reports the format it
    // really got; depth 16, for example, becomes 1555.
    if (pixelFormat == 0 && !(*format & (rwRASTERFORMATPAL8 | rwRASTERFORMATPAL4)))
    {
        switch (depth)
        {
        case 4:
            *format |= rwRASTERFORMATPAL4 | rwRASTERFORMAT8888;
            break;
        case 8:
            *format |= rwRASTERFORMATPAL8 | rwRASTERFORMAT8888;
            break;
        case 16:
            *format |= rwRASTERFORMAT1555;
            break;
        case 24:
            *format |= rwRASTERFORMAT888;
            break;
        default:
            *format |= rwRASTERFORMAT8888;
            break;
        }
    }
    // The formats named by size alone are mapped in a copy, for the layout lookup. The caller's
    // word keeps the name it came with.
    RwInt32 word = *format;
    switch (word & rwRASTERFORMATPIXELFORMATMASK)
    {
    case rwRASTERFORMAT16:
        word = (word & ~rwRASTERFORMATPIXELFORMATMASK) | rwRASTERFORMAT1555;
        break;
    case rwRASTERFORMAT24:
        word = (word & ~rwRASTERFORMATPIXELFORMATMASK) | rwRASTERFORMAT888;
        break;
    case rwRASTERFORMAT32:
        word = (word & ~rwRASTERFORMATPIXELFORMATMASK) | rwRASTERFORMAT8888;
        break;
    default:
        break;
    }
    return pixels::LayoutFromFormat(static_cast<uint32_t>(word), 0);
}

// The owning rasters with a level that only the device holds.
std::vector<RwRaster*>& ReleasedRasters()
{
    static std::vector<RwRaster*> s_Rasters;
    return s_Rasters;
}

// Moves the last element into the gap, so the order of the list is not kept. An owner that is not
// listed changes nothing.
void ForgetReleased(RwRaster* owner)
{
    std::vector<RwRaster*>& rasters = ReleasedRasters();
    for (size_t i = 0; i < rasters.size(); ++i)
    {
        if (rasters[i] == owner)
        {
            rasters[i] = rasters.back();
            rasters.pop_back();
            return;
        }
    }
}

// The store was built by placement new in RwCalloc memory, so its destructor is called by hand
// before RwFree. The raster's own store pointer is left for the caller to deal with.
void FreeStore(RasterStore* store)
{
    for (uint8_t*& level : store->levels)
    {
        RwFree(level);
        level = nullptr;
    }
    RwFree(store->palette);
    RwFree(store->readBack);
    store->~RasterStore();
    RwFree(store);
}

// Allocates the CPU levels and palette of an owning texture raster's store.
bool AllocateLevels(RwRaster* raster, RasterStore* store)
{
    for (int level = 0; level < store->numLevels; ++level)
    {
        store->levelSizes[level] = kit::RasterLevelSize(raster, level);
        store->levels[level] = static_cast<uint8_t*>(RwCalloc(1, store->levelSizes[level]));
        if (store->levels[level] == nullptr)
        {
            return false;
        }
    }
    const int entries = pixels::PaletteEntries(store->layout);
    if (entries > 0)
    {
        store->palette = static_cast<uint8_t*>(RwCalloc(static_cast<size_t>(entries), 4));
        if (store->palette == nullptr)
        {
            return false;
        }
        // The zeroed entries would be fully transparent; alpha 255 makes a fresh palette opaque
        // black.
        for (int i = 0; i < entries; ++i)
        {
            store->palette[i * 4 + 3] = 255;
        }
    }
    return true;
}

// The next version of any raster's pixels.
uint64_t NextVersion()
{
    static uint64_t s_Versions = 0;
    return ++s_Versions;
}

// Makes the store and device objects of an owning raster; false (with the
// raster left without a store) on failure.
bool MakeStore(RwRaster* raster, pixels::Layout layout, int numLevels, int compression)
{
    void* memory = RwCalloc(1, sizeof(RasterStore));
    if (memory == nullptr)
    {
        _rwErrorReport("RwRasterCreate", 0, E_RW_NOMEM, "%zu bytes", sizeof(RasterStore));
        return false;
    }
    auto* store = new (memory) RasterStore();
    store->version = NextVersion();
    store->layout = layout;
    store->numLevels = numLevels;
    store->compression = compression;
    // Set before the allocation, because RasterLevelSize reads the layout and level count through
    // raster->store. The device call below likewise gets a raster with its store in place.
    raster->store = store;
    const int type = raster->cType;
    bool ok = true;
    // Other types get no CPU levels: camera pixels are read back on demand and a Z raster cannot
    // be locked.
    if (type == rwRASTERTYPETEXTURE || type == rwRASTERTYPENORMAL)
    {
        ok = AllocateLevels(raster, store);
        if (!ok)
        {
            _rwErrorReport("RwRasterCreate", 0, E_RW_NOMEM, "pixels of %d x %d", raster->width,
                           raster->height);
        }
    }
    if (ok && !kit::GetDrawBackend().CreateRaster(raster))
    {
        _rwErrorReport("RwRasterCreate", 0, E_RW_DEVICEERROR, "%d x %d type %d", raster->width,
                       raster->height, type);
        ok = false;
    }
    if (!ok)
    {
        FreeStore(store);
        raster->store = nullptr;
    }
    return ok;
}

// Whether the texels of a level hold alpha 255 only; false for a layout
// whose alpha cannot be read cheaply.
bool TexelsOpaque(const RasterStore* store, int width, int height)
{
    const uint8_t* p = store->levels[0];
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (store->layout)
    {
    case pixels::Layout::X8R8G8B8:
    case pixels::Layout::R5G6B5:
    case pixels::Layout::X1R5G5B5:
    case pixels::Layout::L8:
        return true;
    // Opacity of DXT1 blocks is taken from the flag given to _rwD3D8RasterMakeCompressed; the
    // blocks are not decoded.
    case pixels::Layout::Dxt1:
        return !store->alpha;
    case pixels::Layout::A8R8G8B8:
        for (size_t i = 0; i < count; ++i)
        {
            if (p[i * 4 + 3] != 255)
            {
                return false;
            }
        }
        return true;
    case pixels::Layout::A1R5G5B5:
        for (size_t i = 0; i < count; ++i)
        {
            // Pixels are little-endian, so the alpha bit is the top bit of the second byte.
            if (!(p[i * 2 + 1] & 0x80))
            {
                return false;
            }
        }
        return true;
    case pixels::Layout::A4R4G4B4:
        for (size_t i = 0; i < count; ++i)
        {
            // Alpha is the high nibble of the second byte: the bytes 34 F2 hold alpha 15 and pass,
            // 34 E2 do not.
            if ((p[i * 2 + 1] & 0xF0) != 0xF0)
            {
                return false;
            }
        }
        return true;
    case pixels::Layout::P8:
    case pixels::Layout::P4:
        // Tests the palette and not the indices, so one translucent entry makes the answer false
        // even if no texel uses it.
        for (int i = 0; i < pixels::PaletteEntries(store->layout); ++i)
        {
            if (store->palette[i * 4 + 3] != 255)
            {
                return false;
            }
        }
        return true;
    default:
        return false;
    }
}

// Works out once, while level 0's copy is there, whether its texels are all
// opaque.
void NoteOpaqueTexels(const RwRaster* owner, RasterStore* store)
{
    // A negative opaqueTexels means not known yet; 1 and 0 are the stored answers. Without level
    // 0's copy the value stays unknown.
    if (store->opaqueTexels < 0 && store->levels[0] != nullptr)
    {
        store->opaqueTexels = TexelsOpaque(store, owner->width, owner->height) ? 1 : 0;
    }
}

// Frees the CPU copy of an uploaded level of a texture raster when the
// device can give it back (the opaque texels known first, as they are asked
// for while drawing). Palettised rasters keep theirs: the device holds their
// colours, not their indices.
void ReleaseLevel(RwRaster* owner, int level)
{
    RasterStore* store = owner->store;
    // The copy is kept unless the level has been written and the device can return this layout.
    // keepLevels rules it out for good once a released level has been locked for writing.
    if (store->keepLevels || owner->cType != rwRASTERTYPETEXTURE || store->levels[level] == nullptr ||
        !(store->writtenLevels & (1u << level)) || !kit::GetDrawBackend().ReadsLevels(store->layout))
    {
        return;
    }
    if (level == 0)
    {
        NoteOpaqueTexels(owner, store);
    }
    RwFree(store->levels[level]);
    store->levels[level] = nullptr;
    // Tested before the new bit is set, so an owner enters the list once, with its first released
    // level.
    if (store->releasedLevels == 0)
    {
        ReleasedRasters().push_back(owner);
    }
    store->releasedLevels |= 1u << level;
}

// Gives a released level its CPU copy again, fetched from the device unless
// the caller will write all of it; false (level still released) on failure.
bool RestoreLevel(RwRaster* owner, int level, bool fetch)
{
    RasterStore* store = owner->store;
    if (!(store->releasedLevels & (1u << level)))
    {
        return true;
    }
    // The copy is attached to the store only after a successful fetch, so a failure leaves both
    // the level pointer and the released bit as they were.
    auto* copy = static_cast<uint8_t*>(RwCalloc(1, store->levelSizes[level]));
    if (copy == nullptr)
    {
        return false;
    }
    if (fetch && !kit::GetDrawBackend().ReadLevel(owner, level, copy))
    {
        RwFree(copy);
        return false;
    }
    store->levels[level] = copy;
    store->releasedLevels &= ~(1u << level);
    // The owner leaves the list with its last released level, so a listed raster has at least one
    // bit set.
    if (store->releasedLevels == 0)
    {
        ForgetReleased(owner);
    }
    return true;
}

// Gives a level about to be locked its CPU copy back when only the device
// holds it. A raster written after its upload keeps its copy from then on.
bool RestoreForLock(RwRaster* owner, int level, RwInt32 lockMode)
{
    RasterStore* store = owner->store;
    store->lockRestored = false;
    if (!(store->releasedLevels & (1u << level)))
    {
        return true;
    }
    // A write lock still fetches unless the caller passes rwRASTERLOCKNOFETCH, since it may change
    // only part of the level. Write with no-fetch starts from a zeroed copy; a read request
    // overrides no-fetch.
    const bool fetch = (lockMode & rwRASTERLOCKREAD) || !(lockMode & rwRASTERLOCKNOFETCH);
    if (!RestoreLevel(owner, level, fetch))
    {
        _rwErrorReport("RwRasterLock", 0, E_RW_DEVICEERROR, "level %d back from the device", level);
        return false;
    }
    if (lockMode & rwRASTERLOCKWRITE)
    {
        store->keepLevels = true;
    }
    else
    {
        // Tells RwRasterUnlock that this copy exists just for the present read and can be released
        // again.
        store->lockRestored = true;
    }
    return true;
}

void UploadAfterWrite(RwRaster* owner, int level)
{
    RasterStore* store = owner->store;
    // Both this bit and the reset of opaqueTexels must precede ReleaseLevel: it refuses unwritten
    // levels, and for level 0 it works out the opacity anew before the copy goes.
    store->writtenLevels |= 1u << level;
    store->opaqueTexels = -1;
    store->version = NextVersion();
    kit::DrawBackend& backend = kit::GetDrawBackend();
    // If the upload fails the CPU copy stays, as it is then the sole holder of the new pixels.
    if (backend.UploadLevel(owner, level))
    {
        ReleaseLevel(owner, level);
    }
    // cFormat holds bits 8 to 15 of the format word, hence the shift. The smaller levels are
    // derived from level 0, so a write to another level does not trigger this.
    if (level == 0 && (owner->cFormat << 8) & rwRASTERFORMATAUTOMIPMAP && store->numLevels > 1 &&
        store->compression == 0)
    {
        backend.GenerateMipmaps(owner);
    }
}

} // namespace

// A sub-raster gets the answer for its whole owner. Unknown counts as not opaque, so false does
// not prove that there is a translucent texel.
bool kit::RasterTexelsOpaque(const RwRaster* raster)
{
    const RwRaster* owner = raster->parent;
    RasterStore* store = owner->store;
    if (store == nullptr || (owner->cType != rwRASTERTYPETEXTURE && owner->cType != rwRASTERTYPENORMAL))
    {
        return false;
    }
    NoteOpaqueTexels(owner, store);
    return store->opaqueTexels == 1;
}

// The owner must have a store, and rgba must hold width * height * 4 bytes. A level fetched for
// this call is released again afterwards, so the call does not leave a lasting CPU copy behind.
bool kit::RasterTopLevelRgba(RwRaster* owner, uint8_t* rgba)
{
    RasterStore* store = owner->store;
    const bool fetched = (store->releasedLevels & 1u) != 0;
    if (fetched && !RestoreLevel(owner, 0, true))
    {
        return false;
    }
    const bool ok = pixels::DecodeToRgba(store->layout, store->levels[0], store->levelSizes[0], owner->width,
                                         owner->height, store->palette, rgba);
    if (fetched)
    {
        ReleaseLevel(owner, 0);
    }
    return ok;
}

void kit::RestoreReleasedLevels()
{
    std::vector<RwRaster*>& rasters = ReleasedRasters();
    // Ends because each pass takes the last owner off the list, either through RestoreLevel when
    // its last bit clears or by the forced removal below.
    while (!rasters.empty())
    {
        RwRaster* owner = rasters.back();
        RasterStore* store = owner->store;
        for (int level = 0; level < store->numLevels; ++level)
        {
            if ((store->releasedLevels & (1u << level)) && !RestoreLevel(owner, level, true))
            {
                _rwErrorReport("RwRasterLock", 0, E_RW_DEVICEERROR, "level %d of %d x %d lost", level,
                               owner->width, owner->height);
            }
        }
        if (store->releasedLevels != 0)
        {
            // Lost with the device: such a level has no pixels from now on.
            store->releasedLevels = 0;
            ForgetReleased(owner);
        }
    }
}

// Sides shrink separately and stop at 1: level 5 of 64 x 16 is 2 x 1. In DXT1 that still takes a
// whole block of 8 bytes. A raster without a store, or a level outside the chain, gives 0.
size_t kit::RasterLevelSize(const RwRaster* owner, int level)
{
    const RasterStore* store = owner->store;
    if (store == nullptr || level < 0 || level >= store->numLevels)
    {
        return 0;
    }
    return pixels::LevelSize(store->layout, pixels::LevelExtent(owner->width, level),
                             pixels::LevelExtent(owner->height, level));
}

RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags)
{
    const int type = flags & rwRASTERTYPEMASK;
    const bool allocate = (flags & rwRASTERDONTALLOCATE) == 0;
    RwInt32 format = flags & rwRASTERFORMATMASK;
    if (type == 3 || type > rwRASTERTYPECAMERATEXTURE)
    {
        _rwErrorReport("RwRasterCreate", 0, E_RW_INVRASTERFORMAT, "type %d", type);
        return nullptr;
    }
    // A side of zero is accepted only with rwRASTERDONTALLOCATE; such a raster can get its size
    // later from RwRasterSubRaster.
    if (width < 0 || height < 0 || width > kit::kMaxRasterExtent || height > kit::kMaxRasterExtent ||
        (allocate && (width == 0 || height == 0)))
    {
        _rwErrorReport("RwRasterCreate", 0, E_RW_INVRASTERSIZE, "%d x %d", width, height);
        return nullptr;
    }

    pixels::Layout layout = pixels::Layout::A8R8G8B8;
    if (type == rwRASTERTYPEZBUFFER)
    {
        layout = pixels::Layout::Invalid;
        depth = depth != 0 ? depth : 24;
    }
    else if (IsCameraType(type))
    {
        if ((format & rwRASTERFORMATPIXELFORMATMASK) == 0)
        {
            format |= rwRASTERFORMAT8888;
        }
        // Camera rasters are handled as 32-bit pixels, whatever depth was asked for.
        depth = 32;
    }
    else
    {
        layout = TextureLayout(&format, depth);
        if (layout == pixels::Layout::Invalid)
        {
            _rwErrorReport("RwRasterCreate", 0, E_RW_INVRASTERFORMAT, "format 0x%x",
                           static_cast<unsigned>(format));
            return nullptr;
        }
        depth = pixels::BitsPerPixel(layout);
    }

    auto* raster = static_cast<RwRaster*>(RwCalloc(1, sizeof(RwRaster)));
    if (raster == nullptr)
    {
        _rwErrorReport("RwRasterCreate", 0, E_RW_NOMEM, "%zu bytes", sizeof(RwRaster));
        return nullptr;
    }
    // A raster starts as its own parent, so code that goes through parent to find the store needs
    // no special case for owners.
    raster->parent = raster;
    raster->width = width;
    raster->height = height;
    raster->depth = depth;
    raster->cType = static_cast<RwUInt8>(type);
    raster->cFlags = static_cast<RwUInt8>(flags & 0xFF);
    // Keeps the pixel format together with the palette and mipmap flags; RwRasterGetFormat shifts
    // them back.
    raster->cFormat = static_cast<RwUInt8>(format >> 8);
    raster->refCount = 1;
    // Without allocation the raster has neither store nor stride. It can then become a sub-raster
    // or be given DXT levels by _rwD3D8RasterMakeCompressed.
    if (allocate)
    {
        const int levels =
            (type == rwRASTERTYPETEXTURE || type == rwRASTERTYPENORMAL) && (format & rwRASTERFORMATMIPMAP)
                ? FullChainLevels(width, height)
                : 1;
        if (!MakeStore(raster, layout, levels, 0))
        {
            RwFree(raster);
            return nullptr;
        }
        raster->stride = static_cast<RwInt32>(pixels::RowSize(layout, width));
    }
    return raster;
}

RwRaster* RwRasterAddRef(RwRaster* raster)
{
    ++raster->refCount;
    return raster;
}

// Drops one reference and tears down at zero. A sub-raster holds a reference on its owner, so an
// owner whose creator has already destroyed it lives on until its last sub-raster goes.
RwBool RwRasterDestroy(RwRaster* raster)
{
    if (raster == nullptr)
    {
        return 0;
    }
    if (--raster->refCount > 0)
    {
        return 1;
    }
    // The texture raster state must not outlive its raster.
    if (kit::draw::GetRenderStates().textureRaster == raster)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    }
    if (raster->store != nullptr)
    {
        if (raster->store->releasedLevels != 0)
        {
            // The list holds plain pointers; an entry left behind would make RestoreReleasedLevels
            // follow a freed raster.
            ForgetReleased(raster);
        }
        // The backend is called while the raster still has its store, so this comes before
        // FreeStore.
        kit::GetDrawBackend().DestroyRaster(raster);
        FreeStore(raster->store);
    }
    if (raster->parent != raster)
    {
        // Gives back the reference that RwRasterSubRaster took, which may destroy the owner.
        RwRasterDestroy(raster->parent);
    }
    RwFree(raster);
    return 1;
}

// Turns a raster without pixels into a window on parent, clipped to parent's size. A rect with x =
// -10 and w = 100 yields offset 0 and width 90. A rect wholly outside is refused before anything
// changes. The same raster can be pointed elsewhere by another call.
RwRaster* RwRasterSubRaster(RwRaster* raster, RwRaster* parent, RwRect* rect)
{
    if (raster == nullptr || parent == nullptr || rect == nullptr || raster->store != nullptr ||
        raster == parent)
    {
        _rwErrorReport("RwRasterSubRaster", 0, E_RW_BADPARAM, nullptr);
        return nullptr;
    }
    const int64_t x0 = rect->x < 0 ? 0 : rect->x;
    const int64_t y0 = rect->y < 0 ? 0 : rect->y;
    // Summed in 64 bits, since x + w of two large 32-bit values could overflow.
    int64_t x1 = int64_t{rect->x} + rect->w;
    int64_t y1 = int64_t{rect->y} + rect->h;
    x1 = x1 > parent->width ? parent->width : x1;
    y1 = y1 > parent->height ? parent->height : y1;
    if (x1 <= x0 || y1 <= y0)
    {
        _rwErrorReport("RwRasterSubRaster", 0, E_RW_INVRASTERSIZE, "%d %d %d %d", rect->x, rect->y, rect->w,
                       rect->h);
        return nullptr;
    }
    // Linked to the parent's own parent, so a window on a window points at the raster with the
    // pixels. The offsets add up: x0 = 20 inside a parent at offset 100 gives 120.
    RwRaster* owner = parent->parent;
    // The new reference is taken before the old one is dropped; if both name the same owner, its
    // count cannot reach zero in between.
    RwRasterAddRef(owner);
    if (raster->parent != raster)
    {
        RwRasterDestroy(raster->parent);
    }
    raster->parent = owner;
    raster->nOffsetX = static_cast<RwInt16>(parent->nOffsetX + x0);
    raster->nOffsetY = static_cast<RwInt16>(parent->nOffsetY + y0);
    raster->width = static_cast<RwInt32>(x1 - x0);
    raster->height = static_cast<RwInt32>(y1 - y0);
    raster->depth = owner->depth;
    raster->cFormat = owner->cFormat;
    raster->stride = owner->stride;
    return raster;
}

RwRaster* RwRasterGetParent(const RwRaster* raster)
{
    return raster->parent;
}

RwInt32 RwRasterGetWidth(const RwRaster* raster)
{
    return raster->width;
}

RwInt32 RwRasterGetHeight(const RwRaster* raster)
{
    return raster->height;
}

RwInt32 RwRasterGetDepth(const RwRaster* raster)
{
    return raster->depth;
}

RwInt32 RwRasterGetStride(const RwRaster* raster)
{
    return raster->stride;
}

RwInt32 RwRasterGetType(const RwRaster* raster)
{
    return raster->cType;
}

RwInt32 RwRasterGetFormat(const RwRaster* raster)
{
    return static_cast<RwInt32>(raster->cFormat) << 8;
}

RwInt32 RwRasterGetNumLevels(RwRaster* raster)
{
    const RasterStore* store = kit::OwnerStore(raster);
    if (store != nullptr)
    {
        // A sub-raster reports one level, matching RwRasterLock, which gives it level 0 alone.
        return raster->parent == raster ? store->numLevels : 1;
    }
    // Without pixels the answer is the number of levels that an allocation with this format would
    // make.
    return (RwRasterGetFormat(raster) & rwRASTERFORMATMIPMAP) ? FullChainLevels(raster->width, raster->height)
                                                              : 1;
}

// Returns the first pixel and sets cpPixels and stride for the locked level, which can differ from
// the raster's normal stride. A second lock on the same owner fails until the first is undone,
// even through another sub-raster, as does a mode with neither read nor write.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode)
{
    RwRaster* owner = raster->parent;
    RasterStore* store = owner->store;
    if (store == nullptr || store->lockedLevel >= 0 || (lockMode & rwRASTERLOCKREADWRITE) == 0)
    {
        _rwErrorReport("RwRasterLock", 0, E_RW_BADPARAM, "raster without pixels or already locked");
        return nullptr;
    }
    if (IsCameraType(owner->cType))
    {
        if (level != 0)
        {
            _rwErrorReport("RwRasterLock", 0, E_RW_BADPARAM, "camera raster level %d", level);
            return nullptr;
        }
        // Sized by the raster itself and not its owner, so a sub-raster transfers just its
        // rectangle, with rows packed at 4 bytes per pixel.
        const size_t bytes = static_cast<size_t>(raster->width) * raster->height * 4;
        RwFree(store->readBack);
        store->readBack = static_cast<uint8_t*>(RwCalloc(1, bytes));
        if (store->readBack == nullptr)
        {
            _rwErrorReport("RwRasterLock", 0, E_RW_NOMEM, "%zu bytes", bytes);
            return nullptr;
        }
        // With no-fetch the caller gets zeros instead of the present picture, so it should write
        // the whole rectangle.
        if (!(lockMode & rwRASTERLOCKNOFETCH) &&
            !kit::GetDrawBackend().ReadCameraRaster(raster, store->readBack))
        {
            RwFree(store->readBack);
            store->readBack = nullptr;
            _rwErrorReport("RwRasterLock", 0, E_RW_DEVICEERROR, "read back");
            return nullptr;
        }
        raster->cpPixels = store->readBack;
        raster->stride = raster->width * 4;
    }
    else if (owner->cType == rwRASTERTYPEZBUFFER)
    {
        _rwErrorReport("RwRasterLock", 0, E_RW_INVRASTERFORMAT, "Z raster");
        return nullptr;
    }
    else if (raster != owner)
    {
        const int bits = pixels::BitsPerPixel(store->layout);
        // Two P4 pixels share a byte, so a rectangle starting at an odd x has no address of its
        // own. DXT blocks are refused for a sub-raster too.
        if (level != 0 || store->compression != 0 || (bits == 4 && (raster->nOffsetX & 1)))
        {
            _rwErrorReport("RwRasterLock", 0, E_RW_BADPARAM, "sub-raster level %d", level);
            return nullptr;
        }
        // A rectangle of the level: the rest of it must be there too.
        if (!RestoreForLock(owner, 0, lockMode | rwRASTERLOCKREAD))
        {
            return nullptr;
        }
        const size_t row = pixels::RowSize(store->layout, owner->width);
        // Rows are as wide as the owner's. In a 16-bit owner 64 pixels wide a row is 128 bytes, so
        // offset (10, 3) lies at 3 * 128 + 10 * 16 / 8 = 404.
        raster->cpPixels = store->levels[0] + static_cast<size_t>(raster->nOffsetY) * row +
                           static_cast<size_t>(raster->nOffsetX) * bits / 8;
        raster->stride = static_cast<RwInt32>(row);
    }
    else
    {
        if (level >= store->numLevels)
        {
            _rwErrorReport("RwRasterLock", 0, E_RW_BADPARAM, "level %d of %d", level, store->numLevels);
            return nullptr;
        }
        if (!RestoreForLock(owner, level, lockMode))
        {
            return nullptr;
        }
        raster->cpPixels = store->levels[level];
        raster->stride =
            static_cast<RwInt32>(pixels::RowSize(store->layout, pixels::LevelExtent(owner->width, level)));
    }
    // The lock is recorded last, so the failures above leave the raster unlocked.
    store->lockedLevel = level;
    store->lockMode = lockMode;
    raster->privateFlags |= kLockedFlag;
    return raster->cpPixels;
}

// Ends a lock; only the raster that took it can do so, others on the same store get null. What
// happens next depends on the mode kept in the store: a write is sent to the device, a mere read
// lets a restored copy go again.
RwRaster* RwRasterUnlock(RwRaster* raster)
{
    RwRaster* owner = raster->parent;
    RasterStore* store = owner->store;
    if (store == nullptr || store->lockedLevel < 0 || !(raster->privateFlags & kLockedFlag))
    {
        return nullptr;
    }
    const int level = store->lockedLevel;
    const bool wrote = (store->lockMode & rwRASTERLOCKWRITE) != 0;
    store->lockedLevel = -1;
    raster->privateFlags &= static_cast<RwUInt8>(~kLockedFlag);
    raster->cpPixels = nullptr;
    if (IsCameraType(owner->cType))
    {
        if (wrote)
        {
            kit::GetDrawBackend().WriteCameraRaster(raster, store->readBack);
        }
        // The buffer lasts for one lock; the next one reads the picture afresh.
        RwFree(store->readBack);
        store->readBack = nullptr;
        raster->stride = owner->stride;
        return raster;
    }
    if (wrote)
    {
        UploadAfterWrite(owner, level);
    }
    else if (store->lockRestored)
    {
        ReleaseLevel(owner, level);
    }
    store->lockRestored = false;
    return raster;
}

RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode)
{
    RasterStore* store = kit::OwnerStore(raster);
    if (store == nullptr || store->palette == nullptr || store->paletteLockMode != 0)
    {
        return nullptr;
    }
    // Zero in paletteLockMode means unlocked, so a caller's mode of 0 is stored as a read lock.
    // Otherwise the palette would not count as locked, and the unlock would fail.
    store->paletteLockMode = lockMode == 0 ? rwRASTERLOCKREAD : lockMode;
    raster->palette = store->palette;
    return store->palette;
}

RwRaster* RwRasterUnlockPalette(RwRaster* raster)
{
    RasterStore* store = kit::OwnerStore(raster);
    if (store == nullptr || store->paletteLockMode == 0)
    {
        return nullptr;
    }
    const bool wrote = (store->paletteLockMode & rwRASTERLOCKWRITE) != 0;
    store->paletteLockMode = 0;
    raster->palette = nullptr;
    if (wrote)
    {
        store->opaqueTexels = -1;
        store->version = NextVersion();
        // The device holds colours, not indices, so a new palette reaches the screen only by
        // uploading the levels again. Levels that were not written yet are left out.
        for (int level = 0; level < store->numLevels; ++level)
        {
            if (store->writtenLevels & (1u << level))
            {
                kit::GetDrawBackend().UploadLevel(raster->parent, level);
            }
        }
    }
    return raster;
}

// Copies an image of exactly the raster's size into level 0. Palettised rasters take indices and
// palette over directly; other layouts go through an RGBA buffer and are encoded. Refused for DXT
// rasters and while a level is locked.
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image)
{
    RwRaster* owner = raster->parent;
    RasterStore* store = owner->store;
    if (store == nullptr || image == nullptr || image->cpPixels == nullptr || image->width != raster->width ||
        image->height != raster->height || store->compression != 0 || store->lockedLevel >= 0)
    {
        _rwErrorReport("RwRasterSetFromImage", 0, E_RW_INVIMAGESIZE, "image does not fit the raster");
        return nullptr;
    }
    const int w = image->width;
    const int h = image->height;
    const bool imagePalettised = image->depth == 4 || image->depth == 8;
    if (imagePalettised && image->palette == nullptr)
    {
        _rwErrorReport("RwRasterSetFromImage", 0, E_RW_INVIMAGEDEPTH, "palettised image without palette");
        return nullptr;
    }

    if (pixels::IsPalettised(store->layout))
    {
        if (!imagePalettised)
        {
            _rwErrorReport("RwRasterSetFromImage", 0, E_RW_INVIMAGEDEPTH,
                           "%d-bit image into a palettised raster", image->depth);
            return nullptr;
        }
        const int entries = pixels::PaletteEntries(store->layout);
        const int imageEntries = image->depth == 4 ? 16 : 256;
        // The indices are checked before the palette is touched, so a refused image changes
        // nothing. An 8-bit image fits a 16-entry raster as long as its indices stay below 16.
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                if (image->cpPixels[static_cast<size_t>(y) * image->stride + x] >= entries)
                {
                    _rwErrorReport("RwRasterSetFromImage", 0, E_RW_INVIMAGEDEPTH, "index beyond the palette");
                    return nullptr;
                }
            }
        }
        // The palette goes in before the pixels, because the unlock below uploads level 0 with it.
        // A 4-bit image in a 256-entry raster fills 16 entries and leaves the other 240 zero.
        memset(store->palette, 0, static_cast<size_t>(entries) * 4);
        memcpy(store->palette, image->palette,
               static_cast<size_t>(entries < imageEntries ? entries : imageEntries) * 4);
        if (!RwRasterLock(raster, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH))
        {
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
        {
            const RwUInt8* src = image->cpPixels + static_cast<size_t>(y) * image->stride;
            RwUInt8* dst = raster->cpPixels + static_cast<size_t>(y) * raster->stride;
            if (store->layout == pixels::Layout::P8)
            {
                memcpy(dst, src, static_cast<size_t>(w));
            }
            else
            {
                for (int x = 0; x < w; ++x)
                {
                    // The image has one index per byte and P4 packs two, the even x in the low
                    // nibble: indices 3 and 10 become the byte A3. The other nibble is kept, which
                    // matters at the edge of a sub-raster.
                    const int shift = (x & 1) * 4;
                    dst[x / 2] = static_cast<RwUInt8>((dst[x / 2] & ~(15 << shift)) | (src[x] << shift));
                }
            }
        }
        RwRasterUnlock(raster);
        // The palette changed too: every written level goes up again.
        for (int level = 1; level < store->numLevels; ++level)
        {
            if (store->writtenLevels & (1u << level))
            {
                kit::GetDrawBackend().UploadLevel(owner, level);
            }
        }
        return raster;
    }

    // Gather RGBA rows, then encode them into the raster's layout.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    auto* rgba = static_cast<uint8_t*>(RwMalloc(rowBytes * h));
    if (rgba == nullptr)
    {
        _rwErrorReport("RwRasterSetFromImage", 0, E_RW_NOMEM, nullptr);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
    {
        const RwUInt8* src = image->cpPixels + static_cast<size_t>(y) * image->stride;
        uint8_t* dst = rgba + y * rowBytes;
        if (imagePalettised)
        {
            const int entries = image->depth == 4 ? 16 : 256;
            for (int x = 0; x < w; ++x)
            {
                // An index beyond a 4-bit image's 16 entries falls back to entry 0; for 8-bit
                // images a byte cannot exceed the range.
                const RwRGBA& c = image->palette[src[x] < entries ? src[x] : 0];
                dst[x * 4] = c.red;
                dst[x * 4 + 1] = c.green;
                dst[x * 4 + 2] = c.blue;
                dst[x * 4 + 3] = c.alpha;
            }
        }
        else
        {
            memcpy(dst, src, rowBytes);
        }
    }
    RwRaster* result = raster;
    if (IsCameraType(owner->cType))
    {
        // Camera pixels are stored as B, G, R, A, so red and blue change places: FF 80 00 FF
        // becomes 00 80 FF FF.
        for (size_t i = 0; i < rowBytes * h; i += 4)
        {
            const uint8_t r = rgba[i];
            rgba[i] = rgba[i + 2];
            rgba[i + 2] = r;
        }
        if (!kit::GetDrawBackend().WriteCameraRaster(raster, rgba))
        {
            result = nullptr;
        }
    }
    else if (RwRasterLock(raster, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH) != nullptr)
    {
        const size_t rowSize = pixels::RowSize(store->layout, w);
        // Encoded one row at a time because the stride of a sub-raster is that of its wider owner.
        // A failure ends the loop, but the raster is still unlocked.
        for (int y = 0; y < h && result != nullptr; ++y)
        {
            if (!pixels::EncodeFromRgba(store->layout, rgba + y * rowBytes, w, 1,
                                        raster->cpPixels + static_cast<size_t>(y) * raster->stride, rowSize))
            {
                result = nullptr;
            }
        }
        RwRasterUnlock(raster);
    }
    else
    {
        result = nullptr;
    }
    RwFree(rgba);
    return result;
}

// Gives DXT levels to a raster made with rwRASTERDONTALLOCATE; one that has a store or is a
// sub-raster is refused. The mipmap flag from its creation decides between one level and a full
// chain.
RwBool _rwD3D8RasterMakeCompressed(RwRaster* raster, RwInt32 dxtNumber, RwBool alpha)
{
    if (raster == nullptr || raster->store != nullptr || raster->parent != raster || dxtNumber < 1 ||
        dxtNumber > 5 || raster->width <= 0 || raster->height <= 0 ||
        (raster->cType != rwRASTERTYPETEXTURE && raster->cType != rwRASTERTYPENORMAL))
    {
        return 0;
    }
    const pixels::Layout layout = pixels::LayoutFromFormat(0, dxtNumber);
    const int levels = (RwRasterGetFormat(raster) & rwRASTERFORMATMIPMAP)
                           ? FullChainLevels(raster->width, raster->height)
                           : 1;
    if (!MakeStore(raster, layout, levels, dxtNumber))
    {
        return 0;
    }
    // Must come from the caller: _rwD3D8RasterHasAlpha and the opacity test for DXT1 both rely on
    // it.
    raster->store->alpha = alpha != 0;
    // One row of blocks: 64 pixels in DXT1 are 16 blocks of 8 bytes, so 128.
    raster->stride = static_cast<RwInt32>(pixels::RowSize(layout, raster->width));
    return 1;
}

RwInt32 _rwD3D8RasterGetCompression(const RwRaster* raster)
{
    const RasterStore* store = kit::OwnerStore(raster);
    return store != nullptr ? store->compression : 0;
}

// Tells whether the format can carry alpha, not whether a texel uses it; kit::RasterTexelsOpaque
// looks at the values. For DXT rasters the flag from creation answers.
RwBool _rwD3D8RasterHasAlpha(const RwRaster* raster)
{
    const RasterStore* store = kit::OwnerStore(raster);
    if (store != nullptr && store->compression != 0)
    {
        return store->alpha ? 1 : 0;
    }
    switch (RwRasterGetFormat(raster) & rwRASTERFORMATPIXELFORMATMASK)
    {
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT4444:
    case rwRASTERFORMAT8888:
        return 1;
    default:
        return 0;
    }
}

// The first argument has no effect. The result keeps the pixel format and palette bits and drops
// the rest, the mipmap flags among them.
RwInt32 _rwD3D8FindCorrectRasterFormat(RwInt32, RwInt32 format)
{
    return format & (rwRASTERFORMATPIXELFORMATMASK | rwRASTERFORMATPAL8 | rwRASTERFORMATPAL4);
}
