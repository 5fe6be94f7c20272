// The device side of rasters, cameras and immediate drawing. The GL device
// supplies one; without it the kit uses the null backend, which keeps no
// device objects and records its draws. Private to the kit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit/pixel_formats.h"
#include "platform/kit/rw_camera.h"
#include "platform/kit/rw_im.h"
#include "platform/kit/rw_raster.h"

namespace kit
{

inline constexpr int kMaxRasterLevels = 16;
// Rasters wider or higher than this are refused.
inline constexpr int kMaxRasterExtent = 4096;

// What an owning raster holds. Texture rasters keep their CPU levels until
// the device holds them and can give them back (then the device's copy is
// the only one, fetched again for a lock); camera and Z rasters keep only
// device objects (and a read-back buffer while a camera raster is locked).
// Sampling last applied to a device texture (-1: none yet).
struct SamplerState
{
    int filter = -1;
    int addressU = -1;
    int addressV = -1;
};

struct RasterStore
{
    pixels::Layout layout = pixels::Layout::Invalid;
    int numLevels = 0;
    uint8_t* levels[kMaxRasterLevels] = {};
    size_t levelSizes[kMaxRasterLevels] = {};
    uint8_t* palette = nullptr; // RGBA entries (P8: 256, P4: 16)
    int compression = 0;        // 0, or DXT number 1..5
    bool alpha = false;
    uint32_t writtenLevels = 0; // bit per level written since creation
    // Bit per level whose pixels only the device holds (its CPU copy freed
    // after upload); a level locked again gets its copy back.
    uint32_t releasedLevels = 0;
    // Written again after an upload (a picture that changes): the CPU copy
    // stays, so each write need not fetch it from the device.
    bool keepLevels = false;
    bool lockRestored = false; // the locked level was fetched from the device
    int textureUsers = 0;      // textures holding the raster
    int lockedLevel = -1;
    int lockMode = 0;
    int paletteLockMode = 0;
    uint8_t* readBack = nullptr; // camera raster lock buffer (B, G, R, A rows)
    // Device objects (GL names; 0 for none) and the allocated texture size.
    unsigned deviceTexture = 0;
    unsigned deviceDepth = 0;
    unsigned deviceFramebuffer = 0;
    unsigned attachedDepth = 0;    // the depth buffer attached to deviceFramebuffer
    unsigned deviceGeneration = 0; // the device start that made the objects above
    int deviceWidth = 0;
    int deviceHeight = 0;
    // Sampling last applied to deviceTexture.
    SamplerState sampler;
    // A camera texture's picture as its cameras last left it, copied into a
    // texture that is never drawn into (0: none yet), which draws sample, and
    // the sampling applied to it. Stale while the camera texture has been
    // drawn into since the copy.
    unsigned deviceSampled = 0;
    bool sampledStale = false;
    SamplerState sampledSampler;
    // Whether every texel of level 0 is opaque: -1 not known yet (found when
    // asked, forgotten when the pixels change), 0 no, 1 yes.
    int8_t opaqueTexels = -1;
    // Names the pixels as they are: taken from one count for every raster
    // made in the run and taken anew whenever the pixels change, so that no
    // two pictures a raster held, nor two rasters, share one.
    uint64_t version = 0;
};

class DrawBackend
{
public:
    virtual ~DrawBackend() = default;

    // Device objects of an owning raster with pixels (after its store is set
    // up); false when the device cannot make them.
    virtual bool CreateRaster(RwRaster* raster) = 0;
    virtual void DestroyRaster(RwRaster* raster) = 0;
    // Uploads a texture raster's CPU level (and, after a palette change,
    // every written level).
    virtual bool UploadLevel(RwRaster* raster, int level) = 0;
    // Makes the smaller levels from level 0 (automatic mip-maps).
    virtual void GenerateMipmaps(RwRaster* raster) = 0;
    // Whether ReadLevel gives back levels of this layout exactly as they
    // were uploaded; the kit frees its copy of only such levels.
    virtual bool ReadsLevels(pixels::Layout layout) const = 0;
    // Reads an uploaded level of a texture raster back from the device in
    // its stored layout (RasterLevelSize bytes).
    virtual bool ReadLevel(RwRaster* raster, int level, uint8_t* out) = 0;
    // Reads the picture of a camera raster (the raster's own rectangle of its
    // owner) as B, G, R, A rows from the top, width * 4 bytes a row.
    virtual bool ReadCameraRaster(RwRaster* raster, uint8_t* bgra) = 0;
    // Writes such rows into a camera raster's rectangle.
    virtual bool WriteCameraRaster(RwRaster* raster, const uint8_t* bgra) = 0;

    virtual bool BeginCamera(RwCamera* camera) = 0;
    virtual void EndCamera(RwCamera* camera) = 0;
    virtual bool ClearCamera(RwCamera* camera, const RwRGBA& colour, RwInt32 mode) = 0;
    virtual bool ShowCamera(RwCamera* camera) = 0;

    // The camera in update is known from BeginCamera.
    virtual bool DrawIm2D(RwPrimitiveType primitive, const RwIm2DVertex* vertices, int numVertices,
                          const RwImVertexIndex* indices, int numIndices) = 0;
    // World-space vertices (already carried by their matrix).
    virtual bool DrawIm3D(RwPrimitiveType primitive, const RwIm3DVertex* vertices, int numVertices,
                          RwUInt32 flags, const RwImVertexIndex* indices, int numIndices) = 0;
};

// The installed device's backend, or the null backend.
DrawBackend& GetDrawBackend();
// The null backend, for the devices that draw nothing.
DrawBackend& GetNullDrawBackend();

// Raster internals shared by the kit's sources.
inline RasterStore* OwnerStore(const RwRaster* raster)
{
    return raster->parent->store;
}
// Level size of an owning texture raster's level, 0 when it has none.
size_t RasterLevelSize(const RwRaster* owner, int level);
// Whether a texture raster's top level holds only opaque texels (alpha 255);
// false when unknown (no pixels kept, or a compressed layout with alpha).
bool RasterTexelsOpaque(const RwRaster* raster);
// Level 0 of an owning texture raster as RGBA rows (width * 4 bytes a row),
// from its CPU copy or, when only the device holds it, from the device.
bool RasterTopLevelRgba(RwRaster* owner, uint8_t* rgba);
// Gives every texture level that only the device holds its CPU copy back
// (before the device and its textures go).
void RestoreReleasedLevels();

} // namespace kit
