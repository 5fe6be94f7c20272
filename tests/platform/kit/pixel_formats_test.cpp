/*
 * Checks the pixel layout functions against bytes worked out by hand: which layout a format word
 * names, how large a mip level is, and how stored pixels turn into RGBA and back. The tests pass
 * raw little-endian bytes to the decoder, which fills a caller-owned buffer with four bytes per
 * pixel in the order red, green, blue, alpha. At picks one pixel out of that buffer and ExpectNear
 * compares it channel by channel. The last test covers what the decoder refuses and that it stays
 * inside the output of a level smaller than a block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kit/pixel_formats.h"

using kit::pixels::Layout;

namespace
{

struct Rgba
{
    uint8_t r, g, b, a;
};

Rgba At(const std::vector<uint8_t>& rgba, int i)
{
    return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
}

// The tolerance applies to each channel separately. It is zero by default and is raised to 1 where
// a block colour comes from a division that may round either way.
void ExpectNear(Rgba got, Rgba want, int tolerance = 0)
{
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
}

} // namespace

TEST(KitPixelFormatsTest, FormatWordsNameTheStoredLayouts)
{
    // The compression number outranks the format word: 0x300 is A4R4G4B4 with 0, Dxt2 with 2 and
    // Dxt5 with 5. The palette bits outrank the pixel format in the same way, since 0x8500 gives
    // A8R8G8B8 while 0x2500 gives P8. An unknown pairing gives Invalid, with 0 bits.
    struct Case
    {
        uint32_t format;
        int compression;
        Layout layout;
        int bits;
    } cases[] = {
        {0x100, 0, Layout::A1R5G5B5, 16},  {0x200, 0, Layout::R5G6B5, 16},
        {0x300, 0, Layout::A4R4G4B4, 16},  {0x400, 0, Layout::L8, 8},
        {0x8500, 0, Layout::A8R8G8B8, 32}, {0x1600, 0, Layout::X8R8G8B8, 32},
        {0xA00, 0, Layout::X1R5G5B5, 16},  {0x2500, 0, Layout::P8, 8},
        {0x4600, 0, Layout::P4, 4},        {0x100, 1, Layout::Dxt1, 4},
        {0x300, 2, Layout::Dxt2, 8},       {0x300, 5, Layout::Dxt5, 8},
        {0x700, 0, Layout::Invalid, 0},    {0x500, 6, Layout::Invalid, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(kit::pixels::LayoutFromFormat(c.format, c.compression), c.layout) << std::hex << c.format;
        EXPECT_EQ(kit::pixels::BitsPerPixel(c.layout), c.bits) << std::hex << c.format;
    }
    EXPECT_EQ(kit::pixels::LevelSize(Layout::A8R8G8B8, 64, 64), 16384u);
    // Three 4-bit pixels take 12 bits, so a row fills 2 bytes and two rows take 4. Packing the
    // rows together would give 3.
    EXPECT_EQ(kit::pixels::LevelSize(Layout::P4, 3, 2), 4u); // rows of whole bytes
    // Block layouts round both sides up to 4 texels: 1 x 1 still costs a whole 8-byte block, and 8
    // x 6 below is 2 x 2 blocks of 16 bytes, 64 in all.
    EXPECT_EQ(kit::pixels::LevelSize(Layout::Dxt1, 1, 1), 8u);
    EXPECT_EQ(kit::pixels::LevelSize(Layout::Dxt5, 8, 6), 64u);
    // 64 shifted down 7 times would be 0, and the extent is held at 1.
    EXPECT_EQ(kit::pixels::LevelExtent(64, 7), 1);
    EXPECT_EQ(kit::pixels::LevelExtent(64, 2), 16);
}

TEST(KitPixelFormatsTest, UncompressedLayoutsDecodeTheirBitFields)
{
    std::vector<uint8_t> out(4);
    // Bytes are in memory order, low byte first. For A4R4G4B4, {0x5A, 0x8F} is the word 0x8F5A:
    // alpha 8, red F, green 5, blue A. Repeating each nibble widens it to 8 bits, so 8 becomes
    // 0x88 and F becomes 255.
    struct Case
    {
        Layout layout;
        std::vector<uint8_t> bytes;
        Rgba want;
    } cases[] = {
        {Layout::A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, {0x10, 0x20, 0x30, 0x80}},
        {Layout::X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, {0x10, 0x20, 0x30, 0xFF}},
        {Layout::R5G6B5, {0x00, 0xF8}, {255, 0, 0, 255}},
        {Layout::R5G6B5, {0xE0, 0x07}, {0, 255, 0, 255}},
        {Layout::A1R5G5B5, {0x1F, 0x00}, {0, 0, 255, 0}},
        {Layout::A1R5G5B5, {0x1F, 0x80}, {0, 0, 255, 255}},
        {Layout::X1R5G5B5, {0x00, 0x7C}, {255, 0, 0, 255}},
        {Layout::A4R4G4B4, {0x5A, 0x8F}, {255, 0x55, 0xAA, 0x88}},
        {Layout::L8, {0x42}, {0x42, 0x42, 0x42, 255}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(
            kit::pixels::DecodeToRgba(c.layout, c.bytes.data(), c.bytes.size(), 1, 1, nullptr, out.data()));
        ExpectNear(At(out, 0), c.want);

        // Encoding the decoded colour gives the stored bits back.
        std::vector<uint8_t> again(c.bytes.size());
        ASSERT_TRUE(kit::pixels::EncodeFromRgba(c.layout, out.data(), 1, 1, again.data(), again.size()));
        // The unused byte of X8R8G8B8 is stored here as 0 but decodes to alpha 0xFF, so its old
        // value cannot be recovered and the bytes need not match. X1R5G5B5 stays in the
        // comparison, so its unused bit must be encoded as 0.
        if (c.layout != Layout::X8R8G8B8)
        {
            EXPECT_EQ(again, c.bytes);
        }
    }
}

TEST(KitPixelFormatsTest, PalettisedLayoutsLookUpTheirPalette)
{
    // Entry i holds red i and alpha 255 - i, so both channels of a decoded pixel tell which entry
    // was used: index 200 must give alpha 55.
    std::vector<uint8_t> palette(256 * 4);
    for (int i = 0; i < 256; ++i)
    {
        palette[i * 4] = static_cast<uint8_t>(i);
        palette[i * 4 + 3] = static_cast<uint8_t>(255 - i);
    }
    const uint8_t p8[] = {3, 200};
    std::vector<uint8_t> out(8);
    ASSERT_TRUE(kit::pixels::DecodeToRgba(Layout::P8, p8, sizeof p8, 2, 1, palette.data(), out.data()));
    ExpectNear(At(out, 0), {3, 0, 0, 252});
    ExpectNear(At(out, 1), {200, 0, 0, 55});

    const uint8_t p4[] = {0x52}; // first pixel in the low nibble
    ASSERT_TRUE(kit::pixels::DecodeToRgba(Layout::P4, p4, sizeof p4, 2, 1, palette.data(), out.data()));
    ExpectNear(At(out, 0), {2, 0, 0, 253});
    ExpectNear(At(out, 1), {5, 0, 0, 250});

    // An indexed layout has no colours of its own, so a null palette is a failure and not a
    // default.
    EXPECT_FALSE(kit::pixels::DecodeToRgba(Layout::P8, p8, sizeof p8, 2, 1, nullptr, out.data()));
}

TEST(KitPixelFormatsTest, DxtBlocksDecodeAsS3tc)
{
    std::vector<uint8_t> out(16 * 4);
    // Four-colour mode: red, blue and the two thirds between them.
    const uint8_t dxt1[] = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    ASSERT_TRUE(kit::pixels::DecodeToRgba(Layout::Dxt1, dxt1, sizeof dxt1, 4, 4, nullptr, out.data()));
    ExpectNear(At(out, 0), {255, 0, 0, 255});
    ExpectNear(At(out, 1), {0, 0, 255, 255});
    ExpectNear(At(out, 2), {170, 0, 85, 255}, 1);
    ExpectNear(At(out, 3), {85, 0, 170, 255}, 1);
    // Texel 4 starts the second row, whose index byte is 0.
    ExpectNear(At(out, 4), {255, 0, 0, 255});

    // Three-colour mode (colour0 <= colour1): index 3 is transparent black.
    const uint8_t dxt1a[] = {0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};
    ASSERT_TRUE(kit::pixels::DecodeToRgba(Layout::Dxt1, dxt1a, sizeof dxt1a, 4, 4, nullptr, out.data()));
    ExpectNear(At(out, 2), {127, 0, 127, 255}, 1);
    ExpectNear(At(out, 3), {0, 0, 0, 0});

    // DXT3: explicit 4-bit alphas; DXT2 decodes the same way.
    uint8_t dxt3[16] = {0x0F, 0xF0};
    memcpy(dxt3 + 8, dxt1, 8);
    for (Layout layout : {Layout::Dxt3, Layout::Dxt2})
    {
        ASSERT_TRUE(kit::pixels::DecodeToRgba(layout, dxt3, sizeof dxt3, 4, 4, nullptr, out.data()));
        EXPECT_EQ(At(out, 0).a, 255);
        EXPECT_EQ(At(out, 1).a, 0);
        EXPECT_EQ(At(out, 3).a, 255);
        EXPECT_EQ(At(out, 0).r, 255);
    }

    // DXT5: interpolated alphas (eight-value mode); DXT4 decodes the same way.
    uint8_t dxt5[16] = {255, 0, 0b10001000, 0, 0, 0, 0, 0};
    memcpy(dxt5 + 8, dxt1, 8);
    for (Layout layout : {Layout::Dxt5, Layout::Dxt4})
    {
        ASSERT_TRUE(kit::pixels::DecodeToRgba(layout, dxt5, sizeof dxt5, 4, 4, nullptr, out.data()));
        EXPECT_EQ(At(out, 0).a, 255); // index 0: alpha0
        EXPECT_EQ(At(out, 1).a, 0);   // index 1: alpha1
        EXPECT_EQ(At(out, 2).a, 219); // index 2: (6 * 255 + 1 * 0 + 3) / 7
    }
}

TEST(KitPixelFormatsTest, DecodersRefuseShortInputAndCropPartialBlocks)
{
    std::vector<uint8_t> out(64 * 4);
    // A 2 x 4 level at 4 bytes a pixel needs 32 bytes, so 31 is one short. The Dxt5 call below is
    // likewise one byte short of its 16-byte block.
    const std::vector<uint8_t> bytes(31);
    EXPECT_FALSE(
        kit::pixels::DecodeToRgba(Layout::A8R8G8B8, bytes.data(), bytes.size(), 2, 4, nullptr, out.data()));
    EXPECT_FALSE(kit::pixels::DecodeToRgba(Layout::Dxt5, bytes.data(), 15, 4, 4, nullptr, out.data()));
    EXPECT_FALSE(
        kit::pixels::DecodeToRgba(Layout::Invalid, bytes.data(), bytes.size(), 1, 1, nullptr, out.data()));
    EXPECT_FALSE(
        kit::pixels::DecodeToRgba(Layout::L8, bytes.data(), bytes.size(), 0, 1, nullptr, out.data()));

    // A 2 x 2 DXT1 level is one block; only its top-left 2 x 2 texels land.
    std::vector<uint8_t> small(2 * 2 * 4 + 4, 0xEE);
    const uint8_t block[] = {0x00, 0xF8, 0x1F, 0x00, 0b00000101, 0, 0, 0};
    ASSERT_TRUE(kit::pixels::DecodeToRgba(Layout::Dxt1, block, sizeof block, 2, 2, nullptr, small.data()));
    ExpectNear(At(small, 0), {0, 0, 255, 255});
    ExpectNear(At(small, 1), {0, 0, 255, 255});
    // Pixel 2 is the first of the second row because the output is 2 wide. The second index byte
    // is 0, hence red.
    ExpectNear(At(small, 2), {255, 0, 0, 255});
    EXPECT_EQ(small[16], 0xEE); // nothing written past the level
}
