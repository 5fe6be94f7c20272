// Decoders of the image files the kit reads (BMP through SDL, PNG through
// libpng, TIFF through libtiff), over a whole file held in memory. Each checks
// its input, logs what it refuses and never reads past the bytes it is given.
// Private to the kit: the kit's readers fetch the bytes through the file
// functions and turn the result into an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit::codecs
{

// Images wider or higher than this are refused.
inline constexpr int kMaxImageExtent = 4096;

struct DecodedImage
{
    int width = 0;
    int height = 0;
    // 8: one palette index per pixel; 32: bytes R, G, B, A per pixel.
    int depth = 0;
    // Rows from the top, tightly packed (width * depth / 8 bytes a row).
    std::vector<uint8_t> pixels;
    // Depth 8 only: 256 entries of R, G, B, A (unused entries opaque black).
    std::vector<uint8_t> palette;
};

// `name` only labels the log lines. False, with a log line, for data that is
// not an image of the kind or whose sizes, depth or palette do not fit.
// Memory running out while the picture grows throws std::bad_alloc, with
// nothing of the codec libraries left behind.
bool DecodeBmp(const uint8_t* data, size_t size, const char* name, DecodedImage* out);
bool DecodePng(const uint8_t* data, size_t size, const char* name, DecodedImage* out);
bool DecodeTiff(const uint8_t* data, size_t size, const char* name, DecodedImage* out);

} // namespace kit::codecs
