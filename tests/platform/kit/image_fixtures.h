// Image files for the kit's tests, written with the libraries' own writers
// (BMP by hand: its header is small).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include "support/temp_path.h"

namespace kit_test
{

// Appends the low 16 bits of the value, low byte first as BMP stores its integers: 0x1234 becomes
// 0x34, 0x12. Higher bits are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    // The low half goes first, so all four bytes come out little-endian whatever the host's byte
    // order.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bottom-up BMP with a 40-byte header; `pixels` are the stored rows.
inline std::vector<uint8_t> MakeBmp(int width, int height, int bits, const std::vector<uint8_t>& palette,
                                    const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> b = {'B', 'M'};
    // Pixel rows start after the 14-byte file header, the 40-byte info header and the palette: 54
    // without a palette, 62 with two entries.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    Put32(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    // Width lands at byte 18 and height at byte 22. Tests overwrite those bytes to forge sizes, so
    // the fields before them must keep their order and length.
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<uint32_t>(palette.size() / 4));
    Put32(b, 0);
    b.insert(b.end(), palette.begin(), palette.end());
    // Rows are copied as given: the caller pads each to a multiple of 4 bytes and puts the bottom
    // one first.
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Write callback for libpng: the io pointer is the output vector registered in MakePng, and each
// call appends to it.
inline void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but a null callback would select libpng's default flush, which treats
// the io pointer as a FILE*.
inline void PngFlush(png_structp) {}

inline std::vector<uint8_t> MakePng(int width, int height, int colourType, const std::vector<uint8_t>& rows,
                                    const std::vector<png_color>& palette = {},
                                    const std::vector<uint8_t>& alpha = {})
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
    {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!alpha.empty())
    {
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    // The palette and alpha must be set by now, because this call writes their chunks ahead of the
    // image data.
    png_write_info(png, info);
    // The row size follows from the data, so rows must be tightly packed and height non-zero: 8
    // bytes over 1 row gives 8.
    const size_t rowBytes = rows.size() / height;
    for (int y = 0; y < height; ++y)
    {
        png_write_row(png, rows.data() + y * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::vector<uint8_t> MakeTiff(int width, int height, const std::vector<uint8_t>& rgb)
{
    const std::string path = testsupport::UniqueTempPath("kit_codec", ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds the whole image.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    for (int y = 0; y < height; ++y)
    {
        TIFFWriteScanline(tif, const_cast<uint8_t*>(rgb.data() + y * width * 3), y, 0);
    }
    // Closing writes out the directory, so it must come before the file is read back.
    TIFFClose(tif);
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // An int keeps EOF distinct from a data byte of 0xFF.
    int c;
    while ((c = fgetc(f)) != EOF)
    {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    fclose(f);
    remove(path.c_str());
    return bytes;
}

} // namespace kit_test
