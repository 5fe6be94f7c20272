/*
 * Provides drawing without a device: a backend that accepts the calls and draws nothing, the
 * choice between it and the device's own backend, and a bounded log of draws in memory.
 * GetDrawBackend asks the current device on each call and falls back to the null backend, so its
 * callers need no null check. The log does not depend on which backend is in use: RecordDraw
 * appends to it, GetDrawRecord exposes it and ClearDrawRecord empties it.
 */
#include <cstring>

#include "platform/kit/draw_backend.h"
#include "platform/kit/rw_device.h"
#include "platform/kit/rw_draw.h"

namespace
{

// Keeps nothing on a device: texture rasters live in their CPU levels, camera
// rasters read back as black, and every draw succeeds without drawing.
class NullDrawBackend final : public kit::DrawBackend
{
public:
    bool CreateRaster(RwRaster*) override { return true; }
    void DestroyRaster(RwRaster*) override {}
    bool UploadLevel(RwRaster*, int) override { return true; }
    void GenerateMipmaps(RwRaster*) override {}
    bool ReadsLevels(kit::pixels::Layout) const override { return false; }
    bool ReadLevel(RwRaster*, int, uint8_t*) override { return false; }
    bool ReadCameraRaster(RwRaster* raster, uint8_t* bgra) override
    {
        // Four bytes a pixel with no row padding, so the caller's buffer must hold width * height
        // * 4 bytes. Alpha is cleared too.
        memset(bgra, 0, static_cast<size_t>(raster->width) * raster->height * 4);
        return true;
    }
    bool WriteCameraRaster(RwRaster*, const uint8_t*) override { return true; }
    bool BeginCamera(RwCamera*) override { return true; }
    void EndCamera(RwCamera*) override {}
    bool ClearCamera(RwCamera*, const RwRGBA&, RwInt32) override { return true; }
    bool ShowCamera(RwCamera*) override { return true; }
    bool DrawIm2D(RwPrimitiveType, const RwIm2DVertex*, int, const RwImVertexIndex*, int) override
    {
        return true;
    }
    bool DrawIm3D(RwPrimitiveType, const RwIm3DVertex*, int, RwUInt32, const RwImVertexIndex*, int) override
    {
        return true;
    }
};

constexpr int kRecordCapacity = 4096;
kit::draw::DrawRecord g_Records[kRecordCapacity];
int g_RecordCount = 0;

} // namespace

kit::DrawBackend& kit::GetNullDrawBackend()
{
    static NullDrawBackend backend;
    return backend;
}

kit::DrawBackend& kit::GetDrawBackend()
{
    if (DrawBackend* backend = GetDevice().GetDrawBackend())
    {
        return *backend;
    }
    return GetNullDrawBackend();
}

void kit::draw::RecordDraw(const DrawRecord& record)
{
    if (g_RecordCount == kRecordCapacity)
    {
        // Drop the older half at once, so a long run costs one move per half.
        constexpr int kKeep = kRecordCapacity / 2;
        // With 4096 records held, entries 2048 to 4095 move to 0 to 2047 and the new one lands at
        // 2048.
        memmove(g_Records, g_Records + kKeep, sizeof(DrawRecord) * kKeep);
        g_RecordCount = kKeep;
    }
    g_Records[g_RecordCount++] = record;
}

const kit::draw::DrawRecord* kit::draw::GetDrawRecord(int* count)
{
    *count = g_RecordCount;
    // This is the live array, not a copy: a later RecordDraw may shift its entries.
    return g_Records;
}

void kit::draw::ClearDrawRecord()
{
    g_RecordCount = 0;
}
