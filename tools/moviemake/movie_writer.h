// Writes MPEG-1 system streams with FFmpeg: pictures given as RGBA rows are
// converted to YUV 4:2:0 and coded as MPEG-1 video (MPEG-2 video when asked,
// for sizes MPEG-1 cannot hold), sound given as interleaved signed 16-bit is
// coded as MPEG-1 layer II. One coding thread and FFmpeg's bit-exact modes:
// the same pictures and sound always give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace moviemake
{

struct MovieSettings
{
    int32_t width = 352; // pixels
    int32_t height = 240;
    int32_t framesPerSecond = 30;
    int32_t gopSize = 15; // pictures from one key picture to the next
    // Fixed quantiser scale of the pictures, 1 (best) .. 31.
    int32_t quality = 4;
    bool mpeg2Video = false;
    // Sound: rate in Hz and 1 or 2 channels; 0 channels writes a movie
    // without sound.
    int32_t soundRate = 44100;
    int32_t soundChannels = 2;
    int32_t soundBitRate = 192000; // bits per second
    // From picture `timeJumpAt` on, every picture is stamped `timeJumpPictures`
    // pictures later than its place (a damaged stream, for the players'
    // tests); -1 stamps every picture at its place.
    int32_t timeJumpAt = -1;
    int32_t timeJumpPictures = 0;
};

// Fills picture `index` (0-based) as width x height RGBA pixels, rows from
// the top, width x 4 bytes a row.
using DrawPicture = std::function<void(int32_t index, uint8_t* rgba)>;

// Writes `pictureCount` pictures and all of the sound (frames x channels
// samples, its last block padded with silence) to `path`. False with a
// reason when a coder, the file or a write fails.
bool WriteMovie(const std::string& path, const MovieSettings& settings, int32_t pictureCount,
                const DrawPicture& draw, const std::vector<int16_t>& sound, std::string* error);

} // namespace moviemake
