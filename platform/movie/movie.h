// Movie playback on FFmpeg: a decoder of MPEG program streams (MPEG-1/2
// video, MPEG audio) from a file or a memory block. It hands out the
// pictures as B,G,R,A bytes (the A8R8G8B8 layout of the kit's rasters) with
// their times, and the sound converted to interleaved signed 16-bit at the
// rate and channel count the caller asks for. It knows neither the rendering
// kit nor the audio device: the caller joins them.
//
// Everything read is untrusted: picture sizes are checked before anything is
// made for them, the probe of the stream is bounded, times that are missing
// or run backwards are replaced, and a decode error ends the movie with one
// log line (through rt::PlatformLog).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace movie
{

// The largest picture width or height accepted, in pixels.
inline constexpr int32_t kMaxPictureSide = 4096;

enum class OpenResult
{
    Ok,
    CannotOpen, // no such file, or no data given
    NotAMovie,  // not an MPEG program stream with a picture stream that decodes
    TooLarge,   // the picture is wider or taller than kMaxPictureSide
};

// The sound the caller wants: interleaved signed 16-bit samples at `rate`
// Hz (1000..192000) with `channels` channels (1 or 2). Channels 0: no sound.
struct SoundFormat
{
    uint32_t rate = 22050;
    uint16_t channels = 2;
};

class Decoder
{
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Opens a movie at a game path (resolved by os::ResolvePath), or in a
    // memory block the caller keeps alive until Close. Anything open before
    // is closed first. Every result but Ok comes with a log line and leaves
    // the decoder closed. A movie without sound, or whose sound cannot be
    // turned into `sound` (odd channel layout, resampler failure), opens
    // with picture only and a log line.
    OpenResult OpenFile(const char* gamePath, const SoundFormat& sound);
    OpenResult OpenMemory(const void* data, size_t size, const SoundFormat& sound);
    void Close();
    bool IsOpen() const;

    // The picture size in pixels (1..kMaxPictureSide) and the pictures per
    // second (25 when the stream does not say).
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    double GetFrameRate() const;
    // True while sound is being delivered.
    bool HasSound() const;

    // Reads and decodes until at least `pictures` pictures and `soundFrames`
    // frames of sound wait, the input has ended, or the waiting pictures
    // reach their limit (a few seconds of them). Sound beyond four seconds
    // that nobody reads is dropped from its oldest end. False after a decode
    // error (logged once; nothing more is delivered).
    bool DecodeAhead(size_t pictures, uint32_t soundFrames);

    size_t GetPictureCount() const;
    // The time of waiting picture `index` (0 is the next) in seconds from
    // the movie's start; false when fewer pictures wait. Times never run
    // backwards: a picture without a usable time is given its number in the
    // stream times the frame duration, and a time more than a second past
    // the picture before it is pulled back to follow that picture (logged
    // once), the later pictures keeping their spacing.
    bool PeekPictureTime(size_t index, double* seconds) const;
    // Converts the next picture to B,G,R,A rows of `stride` bytes (at least
    // width x 4) at `pixels`, width x height of them, and drops it. False
    // (logged) when no picture waits, the stride is short or the conversion
    // fails.
    bool TakePicture(uint8_t* pixels, size_t stride);
    // Drops the next picture unconverted (a late one).
    void DropPicture();

    // Frames of sound waiting.
    uint32_t GetSoundFrameCount() const;
    // Moves up to `frames` frames of sound to `out` (frames x channels
    // samples); returns how many.
    uint32_t ReadSound(int16_t* out, uint32_t frames);
    // Every frame of sound delivered so far (read, waiting or dropped).
    uint64_t GetSoundFramesDecoded() const;

    // True when the input has ended and the decoders have given their last
    // picture and sound (some may still wait to be taken), or after a decode
    // error.
    bool IsAtEnd() const;
    bool HasFailed() const;

private:
    struct State;
    OpenResult Open(const char* name, const SoundFormat& sound);

    std::unique_ptr<State> m_State;
};

} // namespace movie
