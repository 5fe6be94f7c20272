// Small movies the tests write with the movie maker's writer: by default
// 64 x 48 pictures at 30 a second for 1 s, red for the first half and blue
// for the second, with a 440 Hz tone at 44,100 Hz stereo.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/moviemake/movie_writer.h"

namespace movietest
{

struct TestMovie
{
    int32_t width = 64;
    int32_t height = 48;
    int32_t pictures = 30;
    bool sound = true;
    bool mpeg2 = false;
    // From picture `jumpAt` on the stamps run `jumpPictures` pictures late.
    int32_t jumpAt = -1;
    int32_t jumpPictures = 0;
};

// Red (255, 0, 0) before half the pictures, blue (0, 0, 255) from there.
inline bool WriteTestMovie(const std::string& path, const TestMovie& movie = {})
{
    moviemake::MovieSettings settings;
    settings.width = movie.width;
    settings.height = movie.height;
    settings.mpeg2Video = movie.mpeg2;
    settings.soundChannels = movie.sound ? 2 : 0;
    settings.timeJumpAt = movie.jumpAt;
    settings.timeJumpPictures = movie.jumpPictures;
    std::vector<int16_t> tone;
    if (movie.sound)
    {
        const int frames = settings.soundRate * movie.pictures / settings.framesPerSecond;
        for (int i = 0; i < frames; ++i)
        {
            const auto v = static_cast<int16_t>(
                std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / settings.soundRate)));
            tone.push_back(v);
            tone.push_back(v);
        }
    }
    const int32_t half = movie.pictures / 2;
    std::string error;
    const bool ok = moviemake::WriteMovie(
        path, settings, movie.pictures,
        [&](int32_t index, uint8_t* rgba)
        {
            const bool red = index < half;
            for (size_t p = 0; p < static_cast<size_t>(movie.width) * movie.height; ++p)
            {
                rgba[4 * p + 0] = red ? 255 : 0;
                rgba[4 * p + 1] = 0;
                rgba[4 * p + 2] = red ? 0 : 255;
                rgba[4 * p + 3] = 255;
            }
        },
        tone, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace movietest
