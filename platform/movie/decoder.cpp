/*
 * Turns an MPEG program stream, from a file or a block of memory, into a queue of timed pictures
 * and a buffer of interleaved 16-bit sound in the caller's format. Opening sets up the demuxer and
 * a codec context per stream; DecodeAhead then moves packets through ReadAndDecode and Drain,
 * which hand frames to TakeVideoFrame or TakeAudioFrame. The caller empties the results with
 * TakePicture, DropPicture and ReadSound. All of this shares one State, and a null State means
 * closed. A decode error sets a flag that stops further decoding but leaves queued pictures and
 * sound readable.
 */
#include "platform/movie/movie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/input_source.h"
#include "platform/rt/rt.h"

namespace movie
{
namespace
{
// The stream probe reads at most this many bytes and this much time.
constexpr int64_t kProbeBytes = 2 * 1024 * 1024;
constexpr int64_t kProbeMicroseconds = 5 * 1000000;
// Waiting pictures are held decoded, unconverted; they stop the reading at
// either limit.
constexpr size_t kMaxWaitingPictures = 120;
// In 8-bit 4:2:0 a 640 x 480 picture takes 460800 bytes, so the count of 120 is reached first, at
// about 55 MB. A 1280 x 720 picture takes 1382400 bytes, and the byte limit is reached with the
// 73rd.
constexpr uint64_t kMaxWaitingPictureBytes = 96ull * 1024 * 1024;
// Seconds of sound kept for a reader that falls behind.
constexpr uint32_t kMaxWaitingSoundSeconds = 4;
// Sound inputs outside these are an odd layout.
constexpr int kMaxSoundChannels = 8;
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 384000;
constexpr double kDefaultFrameRate = 25.0;
// A picture stamped further than this past the one before it is a broken
// stamp, not a pause in the movie.
constexpr double kMaxTimeJumpSeconds = 1.0;
constexpr double kMaxFrameRate = 240.0;

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Has no destructor: whoever removes a Picture from the queue must free its frame and take its
// bytes off pictureBytes.
struct Picture
{
    AVFrame* frame = nullptr;
    double seconds = 0.0;
    uint64_t bytes = 0;
};
} // namespace

struct Decoder::State
{
    // The body runs before the members are destroyed, so the demuxer closes while source, which
    // supplies its I/O context, still exists. The free functions accept null, which lets a State
    // that Open filled only partly be destroyed the same way.
    ~State()
    {
        for (Picture& picture : pictures)
            av_frame_free(&picture.frame);
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    bool OpenAudio();
    bool ReadAndDecode();
    bool Drain(AVCodecContext* context);
    bool TakeVideoFrame();
    void TakeAudioFrame();
    bool MakeResampler(const AVFrame& input);
    void DropSound(const char* why);
    void AppendSound(const int16_t* samples, int frames);

    std::string name;
    InputSource source;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVPacket* packet = nullptr;
    // Shared by both codecs and emptied after each received frame, so a picture that is to stay
    // needs its own reference.
    AVFrame* frame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwsContext* scaler = nullptr;

    // Sound out: the caller's format.
    SoundFormat soundFormat;
    SwrContext* resampler = nullptr;
    // What the resampler was made for.
    AVChannelLayout resamplerLayout = {};
    int resamplerRate = 0;
    int resamplerSampleFormat = -1;
    std::vector<int16_t> sound; // interleaved; frames from soundRead on wait
    size_t soundRead = 0;       // samples
    // Scratch output for swr_convert, a member so that its storage is reused from block to block.
    std::vector<int16_t> converted;
    uint64_t soundDecoded = 0;

    int32_t width = 0;
    int32_t height = 0;
    double frameRate = kDefaultFrameRate;
    AVRational videoTimeBase = {1, 1};
    int64_t startTime = 0; // in the video stream's time base
    std::deque<Picture> pictures;
    // Sum of bytes over the queued pictures; it changes together with the queue.
    uint64_t pictureBytes = 0;
    uint64_t picturesDecoded = 0;
    // Time given to the newest picture; the next one never gets an earlier time.
    double lastSeconds = 0.0;
    double stampShift = 0.0; // seconds taken off the stamps since they jumped ahead
    bool jumpLogged = false;

    bool inputEnded = false;
    bool videoDrained = false;
    // A movie without playable sound counts as drained, so IsAtEnd needs no separate case for it.
    bool audioDrained = true;
    bool failed = false;
};

Decoder::Decoder() = default;

Decoder::~Decoder() = default;

OpenResult Decoder::OpenFile(const char* gamePath, const SoundFormat& sound)
{
    Close();
    const char* name = gamePath ? gamePath : "";
    m_State = std::make_unique<State>();
    if (!m_State->source.OpenFile(name))
    {
        rt::PlatformLog("movie: %s cannot be opened\n", name);
        m_State.reset();
        return OpenResult::CannotOpen;
    }
    return Open(name, sound);
}

// The block is not copied: InputSource keeps the pointer, so the data must stay valid until the
// decoder is closed.
OpenResult Decoder::OpenMemory(const void* data, size_t size, const SoundFormat& sound)
{
    Close();
    char name[64];
    rt::FormatBounded(name, sizeof name, "a movie in memory (%zu bytes)", size);
    m_State = std::make_unique<State>();
    if (!m_State->source.OpenMemory(data, size))
    {
        rt::PlatformLog("movie: %s cannot be opened\n", name);
        m_State.reset();
        return OpenResult::CannotOpen;
    }
    return Open(name, sound);
}

// Expects m_State with an opened source. On failure it destroys the State, so the decoder is
// closed again and only the result tells why. The log level it sets holds for the whole process,
// not just this decoder.
OpenResult Decoder::Open(const char* name, const SoundFormat& sound)
{
    // FFmpeg's own messages about damaged input would flood the log; the
    // decoder reports what matters itself.
    av_log_set_level(AV_LOG_QUIET);
    State& s = *m_State;
    s.name = name;
    // The reset destroys what s refers to, so callers return its result at once.
    auto notAMovie = [this, name](const char* why)
    {
        rt::PlatformLog("movie: %s is not a movie (%s)\n", name, why);
        m_State.reset();
        return OpenResult::NotAMovie;
    };

    s.format = avformat_alloc_context();
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.format || !s.packet || !s.frame)
        return notAMovie("out of memory");
    // The I/O context must be in place before avformat_open_input, which then reads through it
    // instead of opening a path. The custom flag leaves its ownership with source.
    s.format->pb = s.source.Context();
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->probesize = kProbeBytes;
    s.format->max_analyze_duration = kProbeMicroseconds;
    // The movies are MPEG program streams: no other container's reader
    // ever sees the bytes.
    const AVInputFormat* mpeg = av_find_input_format("mpeg");
    if (!mpeg)
        return notAMovie("no MPEG demuxer");
    // On failure the context is freed and set to null.
    if (avformat_open_input(&s.format, nullptr, mpeg, nullptr) < 0)
        return notAMovie("unreadable header");
    if (avformat_find_stream_info(s.format, nullptr) < 0)
        return notAMovie("no stream information");
    s.videoStream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.videoStream < 0)
        return notAMovie("no picture stream");
    AVStream* videoStream = s.format->streams[s.videoStream];
    const AVCodecParameters* videoParameters = videoStream->codecpar;
    if (videoParameters->width <= 0 || videoParameters->height <= 0)
        return notAMovie("no picture size");
    // Tested before the codec is opened, so an oversized picture costs no decoder memory and gets
    // its own result.
    if (videoParameters->width > kMaxPictureSide || videoParameters->height > kMaxPictureSide)
    {
        rt::PlatformLog("movie: %s has a picture of %d x %d, larger than %d x %d\n", name,
                        videoParameters->width, videoParameters->height, kMaxPictureSide, kMaxPictureSide);
        m_State.reset();
        return OpenResult::TooLarge;
    }
    const AVCodec* videoCodec = avcodec_find_decoder(videoParameters->codec_id);
    s.video = videoCodec ? avcodec_alloc_context3(videoCodec) : nullptr;
    if (!s.video || avcodec_parameters_to_context(s.video, videoParameters) < 0)
        return notAMovie("no picture decoder");
    s.video->thread_count = 1;
    if (avcodec_open2(s.video, videoCodec, nullptr) < 0)
        return notAMovie("the picture decoder refuses the stream");
    s.width = videoParameters->width;
    s.height = videoParameters->height;
    s.videoTimeBase = videoStream->time_base;
    // A zero or negative time base would spoil each conversion of stamps to seconds; 1/90000 is
    // the 90 kHz clock of MPEG time stamps.
    if (s.videoTimeBase.num <= 0 || s.videoTimeBase.den <= 0)
        s.videoTimeBase = {1, 90000};
    const AVRational rate = av_guess_frame_rate(s.format, videoStream, nullptr);
    // A rate of 30000/1001 is taken as about 29.97, while 1000/1 is refused and the default of 25
    // stays. The rate is later used as a divisor, so it must be positive.
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1.0 && av_q2d(rate) <= kMaxFrameRate)
        s.frameRate = av_q2d(rate);
    // The container's start is in microseconds and is converted to the picture stream's units:
    // 500000 becomes 45000 at 1/90000. Without either start time, stamps count from zero.
    if (s.format->start_time != AV_NOPTS_VALUE)
        s.startTime = av_rescale_q(s.format->start_time, AV_TIME_BASE_Q, s.videoTimeBase);
    else if (videoStream->start_time != AV_NOPTS_VALUE)
        s.startTime = videoStream->start_time;
    s.videoDrained = false;

    s.soundFormat = sound;
    // An output format outside these bounds, such as zero channels, opens the movie with its
    // picture only.
    const bool wantSound =
        (sound.channels == 1 || sound.channels == 2) && sound.rate >= 1000 && sound.rate <= 192000;
    if (wantSound)
    {
        s.audioStream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoStream, nullptr, 0);
        if (s.audioStream < 0)
        {
            rt::PlatformLog("movie: %s has no sound; picture only\n", name);
        }
        else if (!s.OpenAudio())
        {
            rt::PlatformLog("movie: %s has sound that cannot be played; picture only\n", name);
            avcodec_free_context(&s.audio);
            s.audioStream = -1;
        }
    }
    s.audioDrained = s.audio == nullptr;
    // The demuxer is told to discard streams that are not decoded, such as a second sound track,
    // so their packets need not pass through ReadAndDecode.
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
    {
        if (static_cast<int>(i) != s.videoStream && static_cast<int>(i) != s.audioStream)
            s.format->streams[i]->discard = AVDISCARD_ALL;
    }
    return OpenResult::Ok;
}

// May leave an allocated codec context behind when it returns false; Open frees it.
bool Decoder::State::OpenAudio()
{
    const AVCodecParameters* parameters = format->streams[audioStream]->codecpar;
    if (parameters->ch_layout.nb_channels <= 0 || parameters->ch_layout.nb_channels > kMaxSoundChannels ||
        parameters->sample_rate < kMinSoundRate || parameters->sample_rate > kMaxSoundRate)
        return false;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    audio = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!audio || avcodec_parameters_to_context(audio, parameters) < 0)
        return false;
    audio->thread_count = 1;
    return avcodec_open2(audio, codec, nullptr) >= 0;
}

void Decoder::Close()
{
    m_State.reset();
}

bool Decoder::IsOpen() const
{
    return m_State != nullptr;
}

int32_t Decoder::GetWidth() const
{
    return m_State ? m_State->width : 0;
}

int32_t Decoder::GetHeight() const
{
    return m_State ? m_State->height : 0;
}

// Gives the default rate when closed, so the result can be used as a divisor.
double Decoder::GetFrameRate() const
{
    return m_State ? m_State->frameRate : kDefaultFrameRate;
}

bool Decoder::HasSound() const
{
    return m_State && m_State->audio != nullptr;
}

// The two arguments are amounts to have waiting, not amounts to add. Returns false when nothing is
// open or decoding has failed; the end of the movie or a full queue still gives true, possibly
// with less than was asked for.
bool Decoder::DecodeAhead(size_t pictures, uint32_t soundFrames)
{
    if (!m_State)
        return false;
    State& s = *m_State;
    while (!s.failed && !IsAtEnd())
    {
        const bool needPictures = s.pictures.size() < pictures;
        const bool needSound = s.audio && GetSoundFrameCount() < soundFrames;
        if (!needPictures && !needSound)
            break;
        // Comes after the test of need, so it can end a call that is still short of sound. With
        // 120 pictures waiting, the caller must take or drop some before more sound is decoded.
        if (s.pictures.size() >= kMaxWaitingPictures || s.pictureBytes >= kMaxWaitingPictureBytes)
            break;
        if (!s.ReadAndDecode())
        {
            s.failed = true;
            break;
        }
    }
    return !s.failed;
}

// Does one step: a single packet while input lasts, then the flush. The call that meets the end of
// the input goes straight on to the flush. A packet may yield no frame at all, so DecodeAhead
// calls this in a loop.
bool Decoder::State::ReadAndDecode()
{
    if (!inputEnded)
    {
        const int read = av_read_frame(format, packet);
        if (read < 0)
        {
            // The end of the input, or input too damaged to go on: what was
            // read plays.
            inputEnded = true;
        }
        else
        {
            AVCodecContext* context = nullptr;
            if (packet->stream_index == videoStream)
                context = video;
            else if (audio && packet->stream_index == audioStream)
                context = audio;
            int sent = 0;
            // Drain took every ready frame after the previous packet, so the codec has room for
            // this one and a negative result is a real error.
            if (context)
                sent = avcodec_send_packet(context, packet);
            // Released before the result is looked at, so the error path does not leak the packet.
            av_packet_unref(packet);
            if (sent < 0)
            {
                rt::PlatformLog("movie: %s: decode error (%s)\n", name.c_str(), ErrorText(sent).c_str());
                return false;
            }
            return !context || Drain(context);
        }
    }
    // Flush both decoders for their last frames.
    if (!videoDrained)
    {
        // A null packet puts the codec into draining mode: it gives out the frames it held back
        // for reordering, then reports its end, which Drain accepts as success.
        avcodec_send_packet(video, nullptr);
        if (!Drain(video))
            return false;
        videoDrained = true;
    }
    if (!audioDrained)
    {
        if (audio)
        {
            avcodec_send_packet(audio, nullptr);
            if (!Drain(audio))
                return false;
        }
        if (resampler && audio)
        {
            // A rate conversion holds some samples back until more input comes. Null input makes
            // swr_convert release them; otherwise the last moments of sound would be lost.
            const int frames = swr_get_out_samples(resampler, 0);
            if (frames > 0)
            {
                converted.resize(static_cast<size_t>(frames) * soundFormat.channels);
                uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
                const int got = swr_convert(resampler, out, frames, nullptr, 0);
                if (got > 0)
                    AppendSound(converted.data(), got);
            }
        }
        audioDrained = true;
    }
    return true;
}

// Takes frames until the codec asks for more input or reports its end; both count as success. One
// packet can give none, one or several frames.
bool Decoder::State::Drain(AVCodecContext* context)
{
    for (;;)
    {
        const int received = avcodec_receive_frame(context, frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
        {
            rt::PlatformLog("movie: %s: decode error (%s)\n", name.c_str(), ErrorText(received).c_str());
            return false;
        }
        bool ok = true;
        if (context == video)
            ok = TakeVideoFrame();
        else
            TakeAudioFrame();
        av_frame_unref(frame);
        if (!ok)
            return false;
    }
}

// Queues the frame with a time in seconds from the start of the movie. A usable stamp gives the
// time; otherwise the number of pictures so far divided by the frame rate does, so picture 50 at
// 25 per second falls at 2.0.
bool Decoder::State::TakeVideoFrame()
{
    // The stream can change its picture size after the header, so each frame is checked again.
    // TakePicture scales it to the size found at opening.
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxPictureSide ||
        frame->height > kMaxPictureSide || frame->format < 0)
    {
        rt::PlatformLog("movie: %s: decode error (a picture of %d x %d)\n", name.c_str(), frame->width,
                        frame->height);
        return false;
    }
    const double byCount = static_cast<double>(picturesDecoded) / frameRate;
    double seconds = byCount;
    const int64_t stamp = frame->best_effort_timestamp;
    if (stamp != AV_NOPTS_VALUE)
    {
        // Stamp 135000 with a start of 45000 and a time base of 1/90000 gives 1.0 second, before
        // any shift.
        double stamped =
            (static_cast<double>(stamp) - static_cast<double>(startTime)) * av_q2d(videoTimeBase) -
            stampShift;
        // At 25 pictures per second with the last at 2.00, 2.04 is expected. A stamp of 3.00 is
        // kept as a pause; 10.04 adds 8.0 to the shift and becomes 2.04, and a following 10.08
        // becomes 2.08.
        const double expected = picturesDecoded == 0 ? 0.0 : lastSeconds + 1.0 / frameRate;
        if (std::isfinite(stamped) && stamped > expected + kMaxTimeJumpSeconds)
        {
            // A player waiting for such a picture would stand still: the
            // gap is dropped and the stamps after it keep their spacing.
            if (!jumpLogged)
                rt::PlatformLog("movie: %s: picture times jump %.1f s ahead; played without the gap\n",
                                name.c_str(), stamped - expected);
            jumpLogged = true;
            stampShift += stamped - expected;
            stamped = expected;
        }
        // A stamp that repeats or goes back is not used, and the time by count stands in for it.
        // The first picture has no predecessor and only needs a stamp that is not negative.
        if (std::isfinite(stamped) && stamped >= 0.0 && (picturesDecoded == 0 || stamped > lastSeconds))
            seconds = stamped;
    }
    ++picturesDecoded;
    // A replaced time must not run backwards either.
    if (seconds < lastSeconds)
        seconds = lastSeconds;
    lastSeconds = seconds;

    const int bytes =
        av_image_get_buffer_size(static_cast<AVPixelFormat>(frame->format), frame->width, frame->height, 1);
    // The clone is a new reference to the same picture buffers, not a copy of the pixels, so it
    // survives the unref in Drain.
    AVFrame* kept = av_frame_clone(frame);
    if (!kept || bytes < 0)
    {
        av_frame_free(&kept);
        rt::PlatformLog("movie: %s: decode error (a picture that cannot be kept)\n", name.c_str());
        return false;
    }
    pictures.push_back({kept, seconds, static_cast<uint64_t>(bytes)});
    pictureBytes += static_cast<uint64_t>(bytes);
    return true;
}

void Decoder::State::TakeAudioFrame()
{
    if (!audio || frame->nb_samples <= 0)
        return;
    if (frame->ch_layout.nb_channels <= 0 || frame->ch_layout.nb_channels > kMaxSoundChannels ||
        frame->sample_rate < kMinSoundRate || frame->sample_rate > kMaxSoundRate)
    {
        DropSound("an odd channel layout or rate");
        return;
    }
    // The resampler carries samples over from one block to the next, so it is kept while the input
    // format stays the same. Making it anew for each block would break the sound at the joins.
    const bool sameInput = resampler && frame->sample_rate == resamplerRate &&
                           frame->format == resamplerSampleFormat &&
                           av_channel_layout_compare(&frame->ch_layout, &resamplerLayout) == 0;
    if (!sameInput && !MakeResampler(*frame))
    {
        DropSound("the resampler cannot be made");
        return;
    }
    // This is an upper bound that includes samples held back earlier; swr_convert returns the real
    // number. For example, 1152 frames from 44100 to 48000 Hz come to about 1254.
    const int frames = swr_get_out_samples(resampler, frame->nb_samples);
    if (frames <= 0)
        return;
    converted.resize(static_cast<size_t>(frames) * soundFormat.channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    // Planar input has one pointer per channel, which extended_data holds. The output is
    // interleaved and needs a single one.
    const int got = swr_convert(resampler, out, frames, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0)
    {
        DropSound("the resampler fails");
        return;
    }
    AppendSound(converted.data(), got);
}

// The layout is copied because the input frame is released soon after. On failure the resampler is
// left null, so the next comparison in TakeAudioFrame cannot match.
bool Decoder::State::MakeResampler(const AVFrame& input)
{
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    if (av_channel_layout_copy(&resamplerLayout, &input.ch_layout) < 0)
        return false;
    AVChannelLayout outLayout = {};
    av_channel_layout_default(&outLayout, soundFormat.channels);
    const int made = swr_alloc_set_opts2(
        &resampler, &outLayout, AV_SAMPLE_FMT_S16, static_cast<int>(soundFormat.rate), &resamplerLayout,
        static_cast<AVSampleFormat>(input.format), input.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || !resampler || swr_init(resampler) < 0)
    {
        swr_free(&resampler);
        return false;
    }
    resamplerRate = input.sample_rate;
    resamplerSampleFormat = input.format;
    return true;
}

// Sound already converted stays readable. Marking the sound as drained makes IsAtEnd depend on the
// picture alone.
void Decoder::State::DropSound(const char* why)
{
    rt::PlatformLog("movie: %s: sound stops (%s); picture only\n", name.c_str(), why);
    avcodec_free_context(&audio);
    swr_free(&resampler);
    audioStream = -1;
    audioDrained = true;
}

void Decoder::State::AppendSound(const int16_t* samples, int frames)
{
    if (frames <= 0)
        return;
    const size_t channels = soundFormat.channels;
    // Read samples are removed before the block grows.
    if (soundRead > 0 && soundRead >= sound.size() / 2)
    {
        // Waiting until at least half is read keeps the move cheap: of 1000 samples with 500 read,
        // 500 move down, while with 400 read nothing moves.
        sound.erase(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(soundRead));
        soundRead = 0;
    }
    sound.insert(sound.end(), samples, samples + static_cast<size_t>(frames) * channels);
    soundDecoded += static_cast<uint64_t>(frames);
    // In samples, not frames: stereo at 48000 Hz gives 4 * 48000 * 2 = 384000. Beyond that the
    // oldest samples are skipped by moving soundRead, which stays on a frame boundary because the
    // size and the limit are both multiples of the channel count.
    const size_t limit = static_cast<size_t>(kMaxWaitingSoundSeconds) * soundFormat.rate * channels;
    if (sound.size() - soundRead > limit)
        soundRead = sound.size() - limit;
}

size_t Decoder::GetPictureCount() const
{
    return m_State ? m_State->pictures.size() : 0;
}

// Index 0 is the picture TakePicture would give next. On false, the output is left untouched.
bool Decoder::PeekPictureTime(size_t index, double* seconds) const
{
    if (!m_State || index >= m_State->pictures.size())
        return false;
    *seconds = m_State->pictures[index].seconds;
    return true;
}

// Writes the oldest picture as BGRA, scaled to GetWidth by GetHeight. The picture leaves the queue
// even when conversion fails or the arguments are refused, so a bad one cannot block those behind
// it.
bool Decoder::TakePicture(uint8_t* pixels, size_t stride)
{
    if (!m_State || m_State->pictures.empty())
        return false;
    State& s = *m_State;
    const AVFrame* picture = s.pictures.front().frame;
    // A row needs four bytes per pixel, so a width of 640 needs a stride of at least 2560. The
    // upper bound is there because swscale takes strides as int.
    bool ok =
        pixels && stride >= static_cast<size_t>(s.width) * 4 && stride <= static_cast<size_t>(INT32_MAX);
    if (ok)
    {
        // Returns the same context while sizes and formats match; otherwise it frees the old one,
        // so the result must replace the stored pointer.
        s.scaler = sws_getCachedContext(s.scaler, picture->width, picture->height,
                                        static_cast<AVPixelFormat>(picture->format), s.width, s.height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* out[4] = {pixels, nullptr, nullptr, nullptr};
        const int outStride[4] = {static_cast<int>(stride), 0, 0, 0};
        ok = s.scaler && sws_scale(s.scaler, picture->data, picture->linesize, 0, picture->height, out,
                                   outStride) == s.height;
    }
    if (!ok)
        rt::PlatformLog("movie: %s: a picture cannot be converted\n", s.name.c_str());
    DropPicture();
    return ok;
}

void Decoder::DropPicture()
{
    if (!m_State || m_State->pictures.empty())
        return;
    State& s = *m_State;
    s.pictureBytes -= s.pictures.front().bytes;
    av_frame_free(&s.pictures.front().frame);
    s.pictures.pop_front();
}

// One frame is a sample for each channel, so 9600 waiting stereo samples are 4800 frames. The
// format is stored as the caller gave it, so zero channels must be ruled out before the division.
uint32_t Decoder::GetSoundFrameCount() const
{
    if (!m_State || m_State->soundFormat.channels == 0)
        return 0;
    return static_cast<uint32_t>((m_State->sound.size() - m_State->soundRead) /
                                 m_State->soundFormat.channels);
}

uint32_t Decoder::ReadSound(int16_t* out, uint32_t frames)
{
    const uint32_t count = std::min(frames, GetSoundFrameCount());
    if (count == 0 || !out)
        return 0;
    State& s = *m_State;
    const size_t samples = static_cast<size_t>(count) * s.soundFormat.channels;
    memcpy(out, s.sound.data() + s.soundRead, samples * sizeof(int16_t));
    // Only the read mark moves; AppendSound reclaims the space later.
    s.soundRead += samples;
    return count;
}

// Includes frames that were skipped because the reader fell behind, so it can exceed what
// ReadSound has delivered.
uint64_t Decoder::GetSoundFramesDecoded() const
{
    return m_State ? m_State->soundDecoded : 0;
}

// Tells that decoding is over, not playback: pictures and sound may still be waiting. A closed
// decoder counts as at its end.
bool Decoder::IsAtEnd() const
{
    if (!m_State)
        return true;
    const State& s = *m_State;
    return s.failed || (s.inputEnded && s.videoDrained && s.audioDrained);
}

bool Decoder::HasFailed() const
{
    return m_State && m_State->failed;
}

} // namespace movie
