/*
 * Turns pictures drawn by a callback and a vector of samples into one multiplexed file through
 * FFmpeg. WriteMovie drives a single Writer: Open sets up muxer, coders and picture converter and
 * writes the header, pictures and sound blocks are then fed in by time, and Finish drains the
 * coders and closes the file. Both kinds of data go through Encode, which shares one packet
 * between the two coders. A failing step leaves its reason in the Writer and returns false, which
 * stops the loop; the Writer's destructor then releases whatever had been set up.
 */
#include "tools/moviemake/movie_writer.h"

#include <algorithm>
#include <cstring>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace moviemake
{
namespace
{

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// One movie being written: the muxer, the two coders and their frames.
class Writer
{
public:
    // Also runs after an Open that stopped halfway: the pointers start null, and FFmpeg's free
    // functions accept null. The file is closed first because its handle lives inside the format
    // context freed next. After a successful Finish the handle is already null, so it is not
    // closed twice.
    ~Writer()
    {
        if (m_Format && m_Format->pb)
            avio_closep(&m_Format->pb);
        avformat_free_context(m_Format);
        avcodec_free_context(&m_Video);
        avcodec_free_context(&m_Audio);
        av_frame_free(&m_Picture);
        av_frame_free(&m_SoundBlock);
        av_packet_free(&m_Packet);
        sws_freeContext(m_Scaler);
    }

    bool Open(const std::string& path, const MovieSettings& settings, std::string* error);
    bool WritePicture(int32_t index, const uint8_t* rgba);
    // Writes block `index` of the sound (the coder's block size), silence
    // past the sound's end.
    bool WriteSoundBlock(int64_t index, const std::vector<int16_t>& sound);
    bool Finish();

    // 0 means there is no sound coder, from which WriteMovie derives that there are no blocks to
    // write.
    int32_t SoundBlockFrames() const { return m_Audio ? m_Audio->frame_size : 0; }
    const std::string& Error() const { return m_Error; }

private:
    // Always returns false, so a caller can store the reason and leave in one statement. FFmpeg's
    // own text is added only for a negative code; pass 0 when there is none.
    bool Fail(const std::string& what, int code)
    {
        m_Error = what + (code < 0 ? " (" + ErrorText(code) + ")" : std::string());
        return false;
    }
    AVCodecContext* OpenCoder(const char* name, AVStream** stream);
    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* coder, AVStream* stream, AVFrame* frame);

    MovieSettings m_Settings;
    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Video = nullptr;
    AVCodecContext* m_Audio = nullptr;
    // The streams belong to m_Format and go with it, so the destructor does not free them
    // separately.
    AVStream* m_VideoStream = nullptr;
    AVStream* m_AudioStream = nullptr;
    AVFrame* m_Picture = nullptr;
    AVFrame* m_SoundBlock = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    std::string m_Error;
};

bool Writer::Open(const std::string& path, const MovieSettings& settings, std::string* error)
{
    m_Settings = settings;
    av_log_set_level(AV_LOG_ERROR);
    // The steps sit in a lambda so that each can return early while the reason is copied to the
    // caller in one place below.
    const bool ok = [&]
    {
        if (settings.width <= 0 || settings.height <= 0 || settings.framesPerSecond <= 0 ||
            settings.gopSize <= 0)
            return Fail("a movie needs a picture size, a rate and a key picture interval", 0);
        // The format is chosen by its short name, so the extension of the path has no say in it.
        int r = avformat_alloc_output_context2(&m_Format, nullptr, "mpeg", path.c_str());
        if (r < 0 || !m_Format)
            return Fail("no MPEG-1 system stream muxer", r);
        m_Format->flags |= AVFMT_FLAG_BITEXACT;
        m_Packet = av_packet_alloc();
        m_Picture = av_frame_alloc();
        if (!m_Packet || !m_Picture)
            return Fail("out of memory", 0);

        // The stream is created along with the coder, so the picture stream comes first and the
        // sound stream second. Both have to exist before the header is written.
        m_Video = OpenCoder(settings.mpeg2Video ? "mpeg2video" : "mpeg1video", &m_VideoStream);
        if (!m_Video)
            return false;
        m_Video->width = settings.width;
        m_Video->height = settings.height;
        m_Video->time_base = {1, settings.framesPerSecond};
        m_Video->framerate = {settings.framesPerSecond, 1};
        m_Video->gop_size = settings.gopSize;
        // Without B pictures the coder never has to reorder, so packets leave in the order the
        // pictures went in.
        m_Video->max_b_frames = 0;
        m_Video->pix_fmt = AV_PIX_FMT_YUV420P;
        // This flag makes the coder keep a fixed quantiser instead of aiming at a bit rate. FFmpeg
        // expects the value in lambda units, 118 to a quantiser step, so quality 4 becomes 472.
        m_Video->flags |= AV_CODEC_FLAG_QSCALE;
        m_Video->global_quality = FF_QP2LAMBDA * std::clamp(settings.quality, 1, 31);
        m_Video->rc_max_rate = 4000000;
        // The buffer size is in bits: 224 KiB is 1,835,008 bits.
        m_Video->rc_buffer_size = 224 * 1024 * 8;
        r = avcodec_open2(m_Video, m_Video->codec, nullptr);
        if (r < 0)
            return Fail("the picture coder refuses the settings", r);
        m_VideoStream->time_base = m_Video->time_base;
        // Copied only after avcodec_open2, since opening may still fill in parameters that the
        // muxer needs.
        avcodec_parameters_from_context(m_VideoStream->codecpar, m_Video);
        // The muxer paces the stream by the picture coder's buffer model.
        for (int i = 0; i < m_Video->nb_coded_side_data; ++i)
        {
            const AVPacketSideData& side = m_Video->coded_side_data[i];
            uint8_t* copy = av_stream_new_side_data(m_VideoStream, side.type, side.size);
            if (copy)
                memcpy(copy, side.data, side.size);
        }

        if (settings.soundChannels > 0)
        {
            m_Audio = OpenCoder("mp2fixed", &m_AudioStream);
            if (!m_Audio)
                return false;
            m_Audio->sample_fmt = AV_SAMPLE_FMT_S16;
            m_Audio->sample_rate = settings.soundRate;
            m_Audio->bit_rate = settings.soundBitRate;
            av_channel_layout_default(&m_Audio->ch_layout, settings.soundChannels);
            m_Audio->time_base = {1, settings.soundRate};
            r = avcodec_open2(m_Audio, m_Audio->codec, nullptr);
            // The block size is known only once the coder is open. It sizes the sound frame below
            // and the block count in WriteMovie, so it must be positive.
            if (r < 0 || m_Audio->frame_size <= 0)
                return Fail("the sound coder refuses the settings", r);
            m_AudioStream->time_base = m_Audio->time_base;
            avcodec_parameters_from_context(m_AudioStream->codecpar, m_Audio);
            m_SoundBlock = av_frame_alloc();
            if (!m_SoundBlock)
                return Fail("out of memory", 0);
            m_SoundBlock->format = AV_SAMPLE_FMT_S16;
            m_SoundBlock->sample_rate = settings.soundRate;
            m_SoundBlock->nb_samples = m_Audio->frame_size;
            av_channel_layout_copy(&m_SoundBlock->ch_layout, &m_Audio->ch_layout);
            r = av_frame_get_buffer(m_SoundBlock, 0);
            if (r < 0)
                return Fail("out of memory", r);
        }

        m_Picture->format = AV_PIX_FMT_YUV420P;
        m_Picture->width = settings.width;
        m_Picture->height = settings.height;
        r = av_frame_get_buffer(m_Picture, 0);
        if (r < 0)
            return Fail("out of memory", r);
        m_Scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                                  settings.height, AV_PIX_FMT_YUV420P,
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!m_Scaler)
            return Fail("no picture converter", 0);

        // The file is opened after the coders and the converter are ready, so refused settings
        // neither create a file nor truncate an existing one.
        r = avio_open(&m_Format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (r < 0)
            return Fail("cannot write " + path, r);
        r = avformat_write_header(m_Format, nullptr);
        if (r < 0)
            return Fail("cannot write the stream header", r);
        return true;
    }();
    if (!ok && error)
        *error = m_Error;
    return ok;
}

// Returns a coder that is not yet open: the caller fills in its settings, calls avcodec_open2 and
// keeps the pointer in a member so that the destructor frees it. On null the reason is already
// stored, so the caller just returns false.
AVCodecContext* Writer::OpenCoder(const char* name, AVStream** stream)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
    {
        Fail(std::string("no coder ") + name, 0);
        return nullptr;
    }
    AVCodecContext* coder = avcodec_alloc_context3(codec);
    *stream = avformat_new_stream(m_Format, nullptr);
    if (!coder || !*stream)
    {
        avcodec_free_context(&coder);
        Fail("out of memory", 0);
        return nullptr;
    }
    coder->thread_count = 1;
    coder->flags |= AV_CODEC_FLAG_BITEXACT;
    return coder;
}

bool Writer::WritePicture(int32_t index, const uint8_t* rgba)
{
    // The coder may still hold a reference to the previous picture's buffer. This call gives the
    // frame a fresh buffer in that case, so the conversion below cannot overwrite it.
    int r = av_frame_make_writable(m_Picture);
    if (r < 0)
        return Fail("out of memory", r);
    const uint8_t* in[4] = {rgba, nullptr, nullptr, nullptr};
    const int inStride[4] = {m_Settings.width * 4, 0, 0, 0};
    sws_scale(m_Scaler, in, inStride, 0, m_Settings.height, m_Picture->data, m_Picture->linesize);
    // With timeJumpAt 60 and timeJumpPictures 30, picture 59 is stamped 59 and picture 60 is
    // stamped 90. The stamp counts in units of the coder's time base, one picture each.
    const bool jumped = m_Settings.timeJumpAt >= 0 && index >= m_Settings.timeJumpAt;
    m_Picture->pts = index + (jumped ? m_Settings.timeJumpPictures : 0);
    // In fixed quantiser mode the scale is taken from the frame, so it is set on each one. Leaving
    // the picture type open lets the coder place key pictures by gop_size.
    m_Picture->quality = m_Video->global_quality;
    m_Picture->pict_type = AV_PICTURE_TYPE_NONE;
    return Encode(m_Video, m_VideoStream, m_Picture);
}

bool Writer::WriteSoundBlock(int64_t index, const std::vector<int16_t>& sound)
{
    int r = av_frame_make_writable(m_SoundBlock);
    if (r < 0)
        return Fail("out of memory", r);
    const size_t channels = static_cast<size_t>(m_Settings.soundChannels);
    const size_t samples = static_cast<size_t>(m_Audio->frame_size) * channels;
    const size_t from = static_cast<size_t>(index) * samples;
    auto* out = reinterpret_cast<int16_t*>(m_SoundBlock->data[0]);
    // Counts single samples, not frames. With 1,152-frame stereo blocks a block is 2,304 samples,
    // so 3,000 samples leave 696 for block 1 and 1,608 zeros after them. Testing `from` first
    // keeps the unsigned subtraction from wrapping.
    const size_t have = from < sound.size() ? std::min(samples, sound.size() - from) : 0;
    if (have > 0)
        memcpy(out, sound.data() + from, have * sizeof(int16_t));
    std::fill(out + have, out + samples, int16_t{0});
    // Stamped in frames, as the time base is one over the sound rate: block 2 of 1,152 frames
    // starts at 2,304.
    m_SoundBlock->pts = index * m_Audio->frame_size;
    return Encode(m_Audio, m_AudioStream, m_SoundBlock);
}

bool Writer::Encode(AVCodecContext* coder, AVStream* stream, AVFrame* frame)
{
    int r = avcodec_send_frame(coder, frame);
    if (r < 0)
        return Fail("a coder refuses a frame", r);
    for (;;)
    {
        r = avcodec_receive_packet(coder, m_Packet);
        // Neither code is a failure: the first means the coder wants another frame, the second
        // that it is drained after the null frame. One frame may yield no packet or several, hence
        // the loop.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return Fail("a coder fails", r);
        // Writing the header may have changed the stream's time base; MPEG system streams use
        // 1/90,000 s, so picture 30 at 30 a second becomes 90,000.
        av_packet_rescale_ts(m_Packet, coder->time_base, stream->time_base);
        m_Packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves m_Packet blank, ready for the next
        // receive without an unref here.
        r = av_interleaved_write_frame(m_Format, m_Packet);
        if (r < 0)
            return Fail("cannot write a packet", r);
    }
}

// Call once, after the last picture and block, because a drained coder takes no more frames. The
// trailer comes after both drains, as it flushes the packets the muxer still holds for
// interleaving. Closing is checked too, since buffered bytes may be written only then.
bool Writer::Finish()
{
    if (!Encode(m_Video, m_VideoStream, nullptr))
        return false;
    if (m_Audio && !Encode(m_Audio, m_AudioStream, nullptr))
        return false;
    const int r = av_write_trailer(m_Format);
    if (r < 0)
        return Fail("cannot finish the stream", r);
    if (avio_closep(&m_Format->pb) < 0)
        return Fail("cannot close the file", 0);
    return true;
}

} // namespace

bool WriteMovie(const std::string& path, const MovieSettings& settings, int32_t pictureCount,
                const DrawPicture& draw, const std::vector<int16_t>& sound, std::string* error)
{
    Writer writer;
    if (!writer.Open(path, settings, error))
        return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(settings.width) * settings.height * 4);
    const int32_t blockFrames = writer.SoundBlockFrames();
    const int64_t soundFrames =
        settings.soundChannels > 0 ? static_cast<int64_t>(sound.size()) / settings.soundChannels : 0;
    // Rounds up so that a partly filled last block is written: 1,500 frames in blocks of 1,152
    // make 2.
    const int64_t blocks = blockFrames > 0 ? (soundFrames + blockFrames - 1) / blockFrames : 0;
    int32_t picture = 0;
    int64_t block = 0;
    bool ok = true;
    // In time order, so the muxer holds little: a picture at index / fps, a
    // sound block at block x size / rate.
    while (ok && (picture < pictureCount || block < blocks))
    {
        // Compares picture / fps with block x size / rate, multiplied out in 64 bits to avoid
        // rounding. At 30 fps, 44,100 Hz and 1,152 frames, picture 1 gives 44,100: block 1
        // (34,560) goes before it, block 2 (69,120) after it. A tie goes to the picture, and once
        // one kind runs out the other continues alone.
        const bool pictureFirst = block >= blocks || (picture < pictureCount &&
                                                      static_cast<int64_t>(picture) * settings.soundRate <=
                                                          block * blockFrames * settings.framesPerSecond);
        if (pictureFirst)
        {
            // The buffer is reused, so it is cleared to keep the previous picture from showing
            // where `draw` leaves pixels untouched.
            std::fill(rgba.begin(), rgba.end(), uint8_t{0});
            draw(picture, rgba.data());
            ok = writer.WritePicture(picture++, rgba.data());
        }
        else
        {
            ok = writer.WriteSoundBlock(block++, sound);
        }
    }
    ok = ok && writer.Finish();
    if (!ok && error)
        *error = writer.Error();
    return ok;
}

} // namespace moviemake
