// A camera raster's picture read back by a drawing test: its pixels by
// position, and a copy saved as PNG through the data tools' canvas (the test
// links vantor_datamake).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "tools/datamake/canvas.h"

namespace testsupport
{

struct CPixel
{
    int r, g, b;
};

class CRasterPicture
{
public:
    // Copies the raster's rows (32-bit, blue green red alpha); false when it
    // cannot be locked.
    bool Read(RwRaster* raster)
    {
        const RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
        if (!pixels)
            return false;
        m_Width = RwRasterGetWidth(raster);
        m_Height = RwRasterGetHeight(raster);
        m_Stride = RwRasterGetStride(raster);
        m_Pixels.assign(pixels, pixels + static_cast<size_t>(m_Stride) * static_cast<size_t>(m_Height));
        RwRasterUnlock(raster);
        return true;
    }

    // The pixel in column x of row y (row 0 the top).
    CPixel At(int x, int y) const
    {
        const uint8_t* p =
            &m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Stride) + static_cast<size_t>(x) * 4];
        return {p[2], p[1], p[0]};
    }

    // An opaque PNG of the picture; false when it cannot be written.
    bool WritePng(const std::string& path) const
    {
        return datamake::Canvas::FromBgra(m_Pixels.data(), m_Width, m_Height, m_Stride).WritePng(path);
    }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    std::vector<uint8_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
    int m_Stride = 0;
};

} // namespace testsupport
