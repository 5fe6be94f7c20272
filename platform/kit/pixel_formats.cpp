/*
 * Converts texture levels between packed pixel layouts and 8-bit RGBA bytes, red first. A raster
 * format word and compression number are first turned into a layout, which sets the size
 * arithmetic and the branch taken by the decoder and encoder. Both converters check their input
 * against the computed level size before they touch a pixel, so the size functions and the pixel
 * loops must agree. Decoding covers block-compressed and palettised data; encoding handles
 * neither. Nothing is kept between calls.
 */
#include "platform/kit/pixel_formats.h"

#include <cstring>

namespace kit::pixels
{
namespace
{

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255
// and 16 gives 132. The input must already be masked to 5 bits.
uint8_t Expand5(uint32_t v)
{
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
uint8_t Expand6(uint32_t v)
{
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}
uint8_t Expand4(uint32_t v)
{
    return static_cast<uint8_t>((v << 4) | v);
}

// Reads low byte first, one byte at a time, so the result depends neither on the host's byte order
// nor on the alignment of `p`.
uint16_t Load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Store16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The four colours of a DXT colour block; `threeColour` allows the DXT1 mode
// with transparent black when colour0 <= colour1.
void BlockColours(const uint8_t* block, bool threeColour, uint8_t colours[4][4])
{
    const uint32_t c0 = Load16(block);
    const uint32_t c1 = Load16(block + 2);
    // Both end colours are 5-6-5, widened to 8 bits before blending so that the blends below are
    // made at full precision.
    const uint32_t rgb[2][3] = {{Expand5(c0 >> 11), Expand6((c0 >> 5) & 63), Expand5(c0 & 31)},
                                {Expand5(c1 >> 11), Expand6((c1 >> 5) & 63), Expand5(c1 & 31)}};
    for (int k = 0; k < 3; ++k)
    {
        colours[0][k] = static_cast<uint8_t>(rgb[0][k]);
        colours[1][k] = static_cast<uint8_t>(rgb[1][k]);
        // The mode hangs on the raw 16-bit values, not on brightness. With reds 255 and 0,
        // four-colour mode gives 170 and 85 in between; three-colour mode gives 127 and then
        // black.
        if (c0 > c1 || !threeColour)
        {
            colours[2][k] = static_cast<uint8_t>((2 * rgb[0][k] + rgb[1][k] + 1) / 3);
            colours[3][k] = static_cast<uint8_t>((rgb[0][k] + 2 * rgb[1][k] + 1) / 3);
        }
        else
        {
            colours[2][k] = static_cast<uint8_t>((rgb[0][k] + rgb[1][k]) / 2);
            colours[3][k] = 0;
        }
    }
    colours[0][3] = colours[1][3] = colours[2][3] = 255;
    colours[3][3] = (c0 > c1 || !threeColour) ? 255 : 0;
}

void ColourIndices(const uint8_t* block, const uint8_t colours[4][4], uint8_t* out)
{
    // Sixteen 2-bit indices, the first texel in the lowest bits. The last byte is widened before
    // its shift because `<< 24` on a signed int could reach the sign bit.
    const uint32_t bits = static_cast<uint32_t>(block[4] | (block[5] << 8) | (block[6] << 16)) |
                          (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        // Copies alpha too, so the DXT3 and DXT5 decoders must write their own alpha after this
        // call.
        memcpy(out + i * 4, colours[(bits >> (2 * i)) & 3], 4);
    }
}

} // namespace

// A non-zero compression number decides alone and the format word is ignored. Otherwise the
// palette bits win over the colour field: 0x2500 is P8, not A8R8G8B8.
Layout LayoutFromFormat(uint32_t format, int compression)
{
    switch (compression)
    {
    case 0:
        break;
    case 1:
        return Layout::Dxt1;
    case 2:
        return Layout::Dxt2;
    case 3:
        return Layout::Dxt3;
    case 4:
        return Layout::Dxt4;
    case 5:
        return Layout::Dxt5;
    default:
        return Layout::Invalid;
    }
    if (format & 0x2000)
    {
        return Layout::P8;
    }
    if (format & 0x4000)
    {
        return Layout::P4;
    }
    switch (format & 0xF00)
    {
    case 0x100:
        return Layout::A1R5G5B5;
    case 0x200:
        return Layout::R5G6B5;
    case 0x300:
        return Layout::A4R4G4B4;
    case 0x400:
        return Layout::L8;
    case 0x500:
        return Layout::A8R8G8B8;
    case 0x600:
        return Layout::X8R8G8B8;
    case 0xA00:
        return Layout::X1R5G5B5;
    default:
        return Layout::Invalid;
    }
}

bool IsCompressed(Layout layout)
{
    // Relies on the DXT layouts being declared in one unbroken run, from Dxt1 to Dxt5.
    return layout >= Layout::Dxt1 && layout <= Layout::Dxt5;
}

bool IsPalettised(Layout layout)
{
    return layout == Layout::P8 || layout == Layout::P4;
}

int BitsPerPixel(Layout layout)
{
    switch (layout)
    {
    case Layout::A1R5G5B5:
    case Layout::R5G6B5:
    case Layout::A4R4G4B4:
    case Layout::X1R5G5B5:
        return 16;
    case Layout::L8:
    case Layout::P8:
    // For DXT this is the average over a block: 16 bytes for 16 texels is 8 bits, and the 8 bytes
    // of Dxt1 make 4.
    case Layout::Dxt2:
    case Layout::Dxt3:
    case Layout::Dxt4:
    case Layout::Dxt5:
        return 8;
    case Layout::A8R8G8B8:
    case Layout::X8R8G8B8:
        return 32;
    case Layout::P4:
    case Layout::Dxt1:
        return 4;
    case Layout::Invalid:
        break;
    }
    return 0;
}

int PaletteEntries(Layout layout)
{
    if (layout == Layout::P8)
    {
        return 256;
    }
    return layout == Layout::P4 ? 16 : 0;
}

// Bytes in one row of pixels, or in one row of 4x4 blocks when compressed. Partial units round up:
// 5 pixels take 3 bytes in P4 and two blocks, 16 bytes, in Dxt1.
size_t RowSize(Layout layout, int width)
{
    if (width <= 0 || layout == Layout::Invalid)
    {
        return 0;
    }
    const size_t w = static_cast<size_t>(width);
    if (IsCompressed(layout))
    {
        return ((w + 3) / 4) * (layout == Layout::Dxt1 ? 8 : 16);
    }
    return (w * static_cast<size_t>(BitsPerPixel(layout)) + 7) / 8;
}

// Zero means an invalid layout or an empty size, which both converters treat as failure. A 5x5
// Dxt1 level has two block rows of 16 bytes, so 32.
size_t LevelSize(Layout layout, int width, int height)
{
    if (height <= 0)
    {
        return 0;
    }
    const size_t rows =
        IsCompressed(layout) ? (static_cast<size_t>(height) + 3) / 4 : static_cast<size_t>(height);
    return RowSize(layout, width) * rows;
}

void DecodeDxt1Block(const uint8_t* block, uint8_t* out)
{
    uint8_t colours[4][4];
    BlockColours(block, true, colours);
    ColourIndices(block, colours, out);
}

// The first 8 bytes hold a 4-bit alpha per texel and the colour block follows. Colour is always
// read in four-colour mode, whatever the order of its end colours.
void DecodeDxt3Block(const uint8_t* block, uint8_t* out)
{
    uint8_t colours[4][4];
    BlockColours(block + 8, false, colours);
    ColourIndices(block + 8, colours, out);
    for (int i = 0; i < 16; ++i)
    {
        // Low nibble first: texel 5 is the high nibble of byte 2.
        const uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        out[i * 4 + 3] = Expand4(nibble);
    }
}

void DecodeDxt5Block(const uint8_t* block, uint8_t* out)
{
    uint8_t colours[4][4];
    BlockColours(block + 8, false, colours);
    ColourIndices(block + 8, colours, out);
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint8_t alphas[8];
    alphas[0] = static_cast<uint8_t>(a0);
    alphas[1] = static_cast<uint8_t>(a1);
    // The order of the two end alphas picks the mode. With 255 and 0, six steps are blended
    // between them, from 219 down to 36; with 0 and 255, four steps from 51 to 204, plus fixed 0
    // and 255. The added 3 or 2 rounds to nearest.
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
        {
            alphas[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
        }
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
        {
            alphas[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        }
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 5 uses bits 15 to 17), so all 48 bits are
    // gathered into one value first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
    {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i)
    {
        out[i * 4 + 3] = alphas[(bits >> (3 * i)) & 7];
    }
}

// `dst` must hold width * height * 4 bytes, as its size is not passed in. A palettised layout
// needs a palette with four bytes for each index the data uses. When the opening checks fail,
// `dst` is left untouched.
bool DecodeToRgba(Layout layout, const uint8_t* src, size_t srcSize, int width, int height,
                  const uint8_t* palette, uint8_t* dst)
{
    const size_t need = LevelSize(layout, width, height);
    if (need == 0 || src == nullptr || srcSize < need || (IsPalettised(layout) && palette == nullptr))
    {
        return false;
    }
    if (IsCompressed(layout))
    {
        const size_t blockBytes = layout == Layout::Dxt1 ? 8 : 16;
        const int blocksX = (width + 3) / 4;
        const int blocksY = (height + 3) / 4;
        uint8_t texels[64];
        for (int by = 0; by < blocksY; ++by)
        {
            for (int bx = 0; bx < blocksX; ++bx)
            {
                const uint8_t* block = src + (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
                switch (layout)
                {
                case Layout::Dxt1:
                    DecodeDxt1Block(block, texels);
                    break;
                case Layout::Dxt2:
                case Layout::Dxt3:
                    // Dxt2 shares the Dxt3 path and Dxt4 the Dxt5 one; colours come out as stored,
                    // with no division by alpha.
                    DecodeDxt3Block(block, texels);
                    break;
                default:
                    DecodeDxt5Block(block, texels);
                    break;
                }
                // Blocks on the right and bottom edges may reach past the image, and their surplus
                // texels are dropped. At width 5 the second block gives one column; without this
                // test it would spill into the next row.
                for (int y = 0; y < 4 && by * 4 + y < height; ++y)
                {
                    for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                    {
                        const size_t at = (static_cast<size_t>(by * 4 + y) * width + bx * 4 + x) * 4;
                        memcpy(dst + at, texels + (y * 4 + x) * 4, 4);
                    }
                }
            }
        }
        return true;
    }

    const size_t row = RowSize(layout, width);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + static_cast<size_t>(y) * row;
        uint8_t* d = dst + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, d += 4)
        {
            uint32_t v = 0;
            switch (layout)
            {
            case Layout::A1R5G5B5:
            case Layout::X1R5G5B5:
                v = Load16(s + x * 2);
                d[0] = Expand5((v >> 10) & 31);
                d[1] = Expand5((v >> 5) & 31);
                d[2] = Expand5(v & 31);
                d[3] = (layout == Layout::X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
                break;
            case Layout::R5G6B5:
                v = Load16(s + x * 2);
                d[0] = Expand5(v >> 11);
                d[1] = Expand6((v >> 5) & 63);
                d[2] = Expand5(v & 31);
                d[3] = 255;
                break;
            case Layout::A4R4G4B4:
                v = Load16(s + x * 2);
                d[0] = Expand4((v >> 8) & 15);
                d[1] = Expand4((v >> 4) & 15);
                d[2] = Expand4(v & 15);
                d[3] = Expand4(v >> 12);
                break;
            case Layout::L8:
                d[0] = d[1] = d[2] = s[x];
                d[3] = 255;
                break;
            case Layout::A8R8G8B8:
            case Layout::X8R8G8B8:
                // These layouts store blue first, so red and blue swap places here.
                d[0] = s[x * 4 + 2];
                d[1] = s[x * 4 + 1];
                d[2] = s[x * 4 + 0];
                d[3] = layout == Layout::X8R8G8B8 ? 255 : s[x * 4 + 3];
                break;
            case Layout::P8:
                // Entries are copied as they are, so the palette must already be in RGBA order.
                memcpy(d, palette + s[x] * 4, 4);
                break;
            case Layout::P4:
                memcpy(d, palette + ((s[x / 2] >> ((x & 1) * 4)) & 15) * 4, 4);
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

// Takes tightly packed RGBA and fails, writing nothing, for compressed or palettised layouts or a
// short `dst`. Low bits are cut, not rounded: 100 becomes 12 in 5 bits and decodes to 99.
bool EncodeFromRgba(Layout layout, const uint8_t* rgba, int width, int height, uint8_t* dst, size_t dstSize)
{
    const size_t need = LevelSize(layout, width, height);
    if (need == 0 || dstSize < need || IsCompressed(layout) || IsPalettised(layout))
    {
        return false;
    }
    // One running index can cross rows because the layouts accepted here use whole bytes per pixel
    // and so have no row padding.
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        switch (layout)
        {
        case Layout::A1R5G5B5:
            // The single alpha bit is set from 128 upwards.
            Store16(dst + i * 2, ((a >= 128) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case Layout::X1R5G5B5:
            Store16(dst + i * 2, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case Layout::R5G6B5:
            Store16(dst + i * 2, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case Layout::A4R4G4B4:
            Store16(dst + i * 2, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        case Layout::L8:
            // A plain mean with equal weights, and alpha is lost: 10, 20, 40 gives 23.
            dst[i] = static_cast<uint8_t>((r + g + b) / 3);
            break;
        case Layout::A8R8G8B8:
        case Layout::X8R8G8B8:
            dst[i * 4 + 0] = static_cast<uint8_t>(b);
            dst[i * 4 + 1] = static_cast<uint8_t>(g);
            dst[i * 4 + 2] = static_cast<uint8_t>(r);
            dst[i * 4 + 3] = layout == Layout::X8R8G8B8 ? 255 : static_cast<uint8_t>(a);
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace kit::pixels
