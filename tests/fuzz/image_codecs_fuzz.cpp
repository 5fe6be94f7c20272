#include <cstddef>
#include <cstdint>

#include "platform/kit/image_codecs.h"
#include "tests/fuzz/fuzz_quiet.h"

// Every decoder sees every input: each must refuse what it cannot read
// without reading past the bytes it is given.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kit::codecs::DecodedImage image;
    kit::codecs::DecodeBmp(data, size, "fuzz.bmp", &image);
    kit::codecs::DecodePng(data, size, "fuzz.png", &image);
    kit::codecs::DecodeTiff(data, size, "fuzz.tif", &image);
    return 0;
}
