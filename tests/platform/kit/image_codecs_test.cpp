#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/image_codecs.h"
#include "platform/rt/rt.h"
#include "image_fixtures.h"

using kit::codecs::DecodedImage;
using kit_test::MakeBmp;
using kit_test::MakePng;
using kit_test::MakeTiff;

namespace
{

std::vector<uint8_t> Pixel(const DecodedImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A little-endian TIFF of one image file directory holding the given short
// and long tags (tag, value), followed by 12 bytes of strip data at offset 8.
std::vector<uint8_t> TiffOfTags(const std::vector<std::pair<uint16_t, uint32_t>>& tags)
{
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 20, 0, 0, 0};
    bytes.resize(20, 7);
    auto put = [&bytes](uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(tags.size()), 2);
    for (const auto& [tag, value] : tags)
    {
        put(tag, 2);
        put(4, 2); // LONG
        put(1, 4);
        put(value, 4);
    }
    put(0, 4);
    return bytes;
}

} // namespace

TEST(KitImageCodecsTest, TiffSampleCountsBeyondAnyImageAreRefusedBeforeTheyAreReserved)
{
    static std::string s_Log;
    s_Log.clear();
    rt::SetLogSink([](const char* text) { s_Log += text; });
    // 58 x 378 pixels of 65533 samples in one strip of an unknown scheme:
    // the strip would take 1.4 GB.
    const auto tif =
        TiffOfTags({{256, 58}, {257, 378}, {258, 8}, {259, 82}, {273, 8}, {277, 65533}, {279, 12}});
    DecodedImage image;
    EXPECT_FALSE(kit::codecs::DecodeTiff(tif.data(), tif.size(), "wide.tif", &image));
    rt::SetLogSink(nullptr);
    EXPECT_NE(s_Log.find("TIFF image wide.tif"), std::string::npos) << s_Log;
    EXPECT_NE(s_Log.find("limit"), std::string::npos) << s_Log;
}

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
    // Sizes within the limits whose pixels the file does not hold.
    auto claims = MakeBmp(2, 2, 24, {}, std::vector<uint8_t>(16, 7));
    claims[18] = 0xA0, claims[19] = 0x0F, claims[22] = 0xA0, claims[23] = 0x0F; // 4000 x 4000
    EXPECT_FALSE(kit::codecs::DecodeBmp(claims.data(), claims.size(), "claims.bmp", &image));
    const auto badIndex = MakeBmp(2, 1, 8, {0, 0, 0, 0, 10, 20, 30, 0}, {5, 0, 0, 0});
    EXPECT_FALSE(kit::codecs::DecodeBmp(badIndex.data(), badIndex.size(), "index.bmp", &image));

    EXPECT_FALSE(kit::codecs::DecodePng(bmp.data(), bmp.size(), "wrong.png", &image));
    EXPECT_FALSE(kit::codecs::DecodeTiff(png.data(), png.size(), "wrong.tif", &image));
    EXPECT_FALSE(kit::codecs::DecodeBmp(nullptr, 0, "null.bmp", &image));
}
