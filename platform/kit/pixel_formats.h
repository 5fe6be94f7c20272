// Pixel layouts of the stored Direct3D 8 surfaces and their conversions to and
// from 8-bit RGBA (bytes R, G, B, A). Pure functions over byte buffers: every
// decoder checks the size of its input before it reads it. Private to the kit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::pixels
{

// One level's layout as a lock of the level returns it: rows from the top,
// tightly packed, little-endian pixels (A8R8G8B8 as the bytes B, G, R, A).
enum class Layout : uint8_t
{
    A1R5G5B5,
    R5G6B5,
    A4R4G4B4,
    L8,
    A8R8G8B8,
    X8R8G8B8,
    X1R5G5B5,
    P8, // 8-bit indices into 256 RGBA palette entries
    P4, // 4-bit indices, two per byte, the first pixel in the low nibble
    Dxt1,
    Dxt2,
    Dxt3,
    Dxt4,
    Dxt5,
    Invalid,
};

// The layout of a raster format word (pixel format in bits 8..11, palette
// flags 0x2000 and 0x4000) and a compression number (0 none, 1..5 DXT1..5).
// Invalid for a word or number that names no stored layout.
Layout LayoutFromFormat(uint32_t format, int compression);

bool IsCompressed(Layout layout);
bool IsPalettised(Layout layout);
// Bits per pixel of the stored layout (4 for P4 and DXT1, 8 for DXT2..5).
int BitsPerPixel(Layout layout);
// Palette entries of a palettised layout (256 or 16), else 0.
int PaletteEntries(Layout layout);

// Width or height of mip level `level` of a size: at least 1.
inline int LevelExtent(int size, int level)
{
    int v = size >> level;
    return v < 1 ? 1 : v;
}

// Bytes of one tightly packed level of w x h pixels (DXT: whole 4 x 4
// blocks; P4: rows of whole bytes). 0 for an invalid layout or size.
size_t LevelSize(Layout layout, int width, int height);
// Bytes in one row of pixels (DXT: one row of blocks).
size_t RowSize(Layout layout, int width);

// Decodes one level to RGBA8 (width * height * 4 bytes at dst). `palette`
// holds the RGBA entries of a palettised layout (1024 or 64 bytes) and may be
// null for the others. False, with dst untouched, when the input is shorter
// than the level or the layout needs a palette that is missing.
bool DecodeToRgba(Layout layout, const uint8_t* src, size_t srcSize, int width, int height,
                  const uint8_t* palette, uint8_t* dst);

// Encodes RGBA8 into an uncompressed, unpalettised layout (the X layouts
// store 0 in their unused bit, L8 the mean of R, G and B). False for other layouts
// or a short destination.
bool EncodeFromRgba(Layout layout, const uint8_t* rgba, int width, int height, uint8_t* dst, size_t dstSize);

// Standard S3TC block decoders: 16 pixels of RGBA8, rows from the top.
// DXT1 blocks with colour0 <= colour1 use the three-colour mode with
// transparent black; `block` holds 8 bytes for DXT1, 16 for DXT3 and DXT5.
void DecodeDxt1Block(const uint8_t* block, uint8_t* out);
void DecodeDxt3Block(const uint8_t* block, uint8_t* out);
void DecodeDxt5Block(const uint8_t* block, uint8_t* out);

} // namespace kit::pixels
