// libFuzzer target: any bytes as a movie in memory, played as the movie
// player plays it: pictures converted into a buffer of exactly the movie's
// size, sound read in blocks. Opening must refuse what it cannot read; what
// opens must end (or fail) without writing past the picture or looping.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/movie/movie.h"
#include "tests/fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    movie::Decoder decoder;
    if (decoder.OpenMemory(data, size, {22050, 2}) != movie::OpenResult::Ok)
        return 0;
    const int32_t width = decoder.GetWidth();
    const int32_t height = decoder.GetHeight();
    if (width < 1 || height < 1 || width > movie::kMaxPictureSide || height > movie::kMaxPictureSide)
        abort();
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
    std::vector<int16_t> sound(1024 * 2);
    // Every pass takes a picture or reads input; a movie this small cannot
    // need more.
    for (size_t pass = 0; pass < 64 + size * 64; ++pass)
    {
        if (!decoder.DecodeAhead(2, 1024))
            return 0;
        if (decoder.ReadSound(sound.data(), 1024) > 1024)
            abort();
        if (decoder.GetPictureCount() > 0)
            decoder.TakePicture(picture.data(), static_cast<size_t>(width) * 4);
        else if (decoder.IsAtEnd())
            return 0;
    }
    abort();
}
