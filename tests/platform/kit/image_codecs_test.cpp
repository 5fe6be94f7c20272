#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <tiffio.h>

#include "platform/kit/image_codecs.h"

using kit::codecs::DecodedImage;

namespace
{

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bottom-up BMP with a 40-byte header; `pixels` are the stored rows.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> b = {'B', 'M'};
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    Put32(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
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
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

std::vector<uint8_t> MakePng(int width, int height, int colourType, const std::vector<uint8_t>& rows,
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
    png_write_info(png, info);
    const size_t rowBytes = rows.size() / height;
    for (int y = 0; y < height; ++y)
    {
        png_write_row(png, rows.data() + y * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> MakeTiff(int width, int height, const std::vector<uint8_t>& rgb)
{
    const std::string path = testing::TempDir() + "kit_codec_test.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    for (int y = 0; y < height; ++y)
    {
        TIFFWriteScanline(tif, const_cast<uint8_t*>(rgb.data() + y * width * 3), y, 0);
    }
    TIFFClose(tif);
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    int c;
    while ((c = fgetc(f)) != EOF)
    {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    fclose(f);
    remove(path.c_str());
    return bytes;
}

std::vector<uint8_t> Pixel(const DecodedImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(KitImageCodecsTest, BmpTrueColourAndPalettisedImagesDecode)
{
    // 2 x 2, 24 bits, rows bottom-up and padded to 4 bytes, pixels B, G, R.
    const std::vector<uint8_t> rows = {0,   0, 255, 0,   255, 0,   0, 0,  // bottom: red, green
                                       255, 0, 0,   255, 255, 255, 0, 0}; // top: blue, white
    DecodedImage image;
    const auto bmp = MakeBmp(2, 2, 24, {}, rows);
    ASSERT_TRUE(kit::codecs::DecodeBmp(bmp.data(), bmp.size(), "rgb.bmp", &image));
    EXPECT_EQ(image.depth, 32);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<uint8_t>{255, 0, 0, 255}));

    // 8 bits with a two-entry palette (B, G, R, 0 each).
    const auto pal = MakeBmp(2, 1, 8, {0, 0, 0, 0, 10, 20, 30, 0}, {1, 0, 0, 0});
    ASSERT_TRUE(kit::codecs::DecodeBmp(pal.data(), pal.size(), "pal.bmp", &image));
    EXPECT_EQ(image.depth, 8);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(image.palette[4], 30);
    EXPECT_EQ(image.palette[6], 10);
    EXPECT_EQ(image.palette[7], 255);
}

TEST(KitImageCodecsTest, PngTrueColourGreyAndPalettisedImagesDecode)
{
    DecodedImage image;
    const auto rgba = MakePng(2, 1, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(kit::codecs::DecodePng(rgba.data(), rgba.size(), "a.png", &image));
    EXPECT_EQ(image.depth, 32);
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{5, 6, 7, 8}));

    const auto grey = MakePng(1, 2, PNG_COLOR_TYPE_GRAY, {9, 200});
    ASSERT_TRUE(kit::codecs::DecodePng(grey.data(), grey.size(), "g.png", &image));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<uint8_t>{200, 200, 200, 255}));

    const auto pal = MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, {1, 0}, {{0, 0, 0}, {40, 50, 60}}, {255, 128});
    ASSERT_TRUE(kit::codecs::DecodePng(pal.data(), pal.size(), "p.png", &image));
    EXPECT_EQ(image.depth, 8);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(std::vector<uint8_t>(image.palette.begin() + 4, image.palette.begin() + 8),
              (std::vector<uint8_t>{40, 50, 60, 128}));
}

TEST(KitImageCodecsTest, TiffImagesDecodeTopRowFirst)
{
    DecodedImage image;
    const auto tif = MakeTiff(1, 2, {10, 20, 30, 40, 50, 60});
    ASSERT_TRUE(kit::codecs::DecodeTiff(tif.data(), tif.size(), "t.tif", &image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<uint8_t>{40, 50, 60, 255}));
}

TEST(KitImageCodecsTest, DamagedFilesFailWithoutReadingPastTheirBytes)
{
    DecodedImage image;
    const auto bmp = MakeBmp(2, 2, 24, {}, std::vector<uint8_t>(16, 7));
    const auto png = MakePng(4, 4, PNG_COLOR_TYPE_RGBA, std::vector<uint8_t>(64, 7));
    const auto tif = MakeTiff(4, 4, std::vector<uint8_t>(48, 7));

    // Every cut of each file fails or decodes; none reads past the cut
    // (the copies are exactly as long as the cut, so ASan sees any overrun).
    for (size_t cut = 0; cut < bmp.size(); ++cut)
    {
        const std::vector<uint8_t> part(bmp.begin(), bmp.begin() + cut);
        EXPECT_FALSE(kit::codecs::DecodeBmp(part.data(), part.size(), "cut.bmp", &image)) << cut;
    }
    for (size_t cut = 0; cut < png.size() - 12; ++cut) // the last chunk (IEND) is optional to libpng
    {
        const std::vector<uint8_t> part(png.begin(), png.begin() + cut);
        EXPECT_FALSE(kit::codecs::DecodePng(part.data(), part.size(), "cut.png", &image)) << cut;
    }
    for (size_t cut = 0; cut < tif.size(); cut += 7)
    {
        const std::vector<uint8_t> part(tif.begin(), tif.begin() + cut);
        kit::codecs::DecodeTiff(part.data(), part.size(), "cut.tif", &image);
    }

    // Header sizes that do not fit: a BMP claiming 100000 x 100000 pixels,
    // a palettised BMP whose index points past its palette.
    auto huge = MakeBmp(2, 2, 24, {}, std::vector<uint8_t>(16, 7));
    huge[18] = 0xA0, huge[19] = 0x86, huge[20] = 0x01; // width 100000
    EXPECT_FALSE(kit::codecs::DecodeBmp(huge.data(), huge.size(), "huge.bmp", &image));
    const auto badIndex = MakeBmp(2, 1, 8, {0, 0, 0, 0, 10, 20, 30, 0}, {5, 0, 0, 0});
    EXPECT_FALSE(kit::codecs::DecodeBmp(badIndex.data(), badIndex.size(), "index.bmp", &image));

    EXPECT_FALSE(kit::codecs::DecodePng(bmp.data(), bmp.size(), "wrong.png", &image));
    EXPECT_FALSE(kit::codecs::DecodeTiff(png.data(), png.size(), "wrong.tif", &image));
    EXPECT_FALSE(kit::codecs::DecodeBmp(nullptr, 0, "null.bmp", &image));
}
