/*
 * Plays small movies written by the fixture through movie::Decoder and checks the pictures, their
 * times, the sound and the log. The fixture class gives each test a temporary path and routes log
 * text into g_Log, where tests look for expected lines or expect silence. PlayAll drives an opened
 * decoder to its end and gathers what came out in a Played, whose times and colours ColourAt,
 * IsRed and IsBlue then judge. Tests about refusals, dropped pictures and unread sound call the
 * decoder directly instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/movie/movie.h"
#include "platform/rt/rt.h"
#include "support/temp_path.h"
#include "tests/platform/movie/movie_fixture.h"

namespace
{

// Global because the log sink is a lambda that captures nothing. Tests that open several movies
// clear it in between, so that a search sees only the lines of the current case.
std::string g_Log;

struct Played
{
    // Runs in step with `centres`: entry i of both belongs to the same picture.
    std::vector<double> times;
    std::vector<uint32_t> centres; // 0xRRGGBB of each picture's centre pixel
    // Interleaved samples, so its size is frames times channels.
    std::vector<int16_t> sound;
    // Turns false when a DecodeAhead or a TakePicture fails, and stays false.
    bool ok = true;
};

// Decodes the whole movie the way a player would: a picture and a block of
// sound at a time.
Played PlayAll(movie::Decoder& decoder, uint16_t channels)
{
    Played played;
    const size_t stride = static_cast<size_t>(decoder.GetWidth()) * 4;
    std::vector<uint8_t> pixels(stride * decoder.GetHeight());
    // Room for 4096 frames of two channels; a higher channel count would overrun it.
    std::vector<int16_t> block(4096 * 2);
    // The limit keeps a decoder that never reports its end from hanging the tests.
    for (int pass = 0; pass < 100000; ++pass)
    {
        if (!decoder.DecodeAhead(1, 4096))
        {
            played.ok = false;
            break;
        }
        if (channels > 0)
        {
            // The count returned is in frames, hence the multiplication by the channels below.
            const uint32_t got = decoder.ReadSound(block.data(), 4096);
            played.sound.insert(played.sound.end(), block.begin(), block.begin() + got * channels);
        }
        double seconds = 0.0;
        // The time is read first, because taking a picture removes it from the queue.
        if (decoder.PeekPictureTime(0, &seconds))
        {
            played.ok = played.ok && decoder.TakePicture(pixels.data(), stride);
            // Four bytes a pixel, blue first. For 64 x 48 the stride is 256, so the centre starts
            // at byte 24 * 256 + 32 * 4 = 6272.
            const uint8_t* p = &pixels[(decoder.GetHeight() / 2) * stride + (decoder.GetWidth() / 2) * 4];
            played.times.push_back(seconds);
            played.centres.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        }
        else if (decoder.IsAtEnd() && decoder.GetSoundFrameCount() == 0)
        {
            // Having no picture is not enough to stop: sound may still be waiting after the last
            // picture, and leaving it would make the frame counts fall short.
            break;
        }
    }
    return played;
}

// Lossy coding shifts the pure colours a little, so some distance from 255 and 0 is allowed.
bool IsRed(uint32_t rgb)
{
    return (rgb >> 16) > 230 && ((rgb >> 8) & 0xFF) < 30 && (rgb & 0xFF) < 30;
}

bool IsBlue(uint32_t rgb)
{
    return (rgb >> 16) < 30 && ((rgb >> 8) & 0xFF) < 30 && (rgb & 0xFF) > 230;
}

// The colour of the picture on screen at `seconds`: the last one due.
uint32_t ColourAt(const Played& played, double seconds)
{
    // Black, which is neither red nor blue, is the answer when no picture is due yet.
    uint32_t colour = 0;
    // Stops at the first later picture, so the times must be in ascending order. With times 0,
    // 0.033 and 0.067, asking for 0.05 gives the second picture.
    for (size_t i = 0; i < played.times.size() && played.times[i] <= seconds; ++i)
        colour = played.centres[i];
    return colour;
}

class MovieDecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        rt::SetLogSink([](const char* text) { g_Log += text; });
        m_Path = testsupport::UniqueTempPath("movie", ".mpg");
    }
    void TearDown() override
    {
        rt::SetLogSink(nullptr);
        // The result is ignored, as a test may end before it has written the file.
        std::remove(m_Path.c_str());
    }

    std::string m_Path;
};

} // namespace

TEST_F(MovieDecoderTest, PicturesComeRedThenBlueAtTheirTimesFromAFileOrMemory)
{
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    const std::vector<uint8_t> bytes = movietest::ReadBytes(m_Path);
    for (const bool fromMemory : {false, true})
    {
        SCOPED_TRACE(fromMemory ? "memory" : "file");
        movie::Decoder decoder;
        const movie::OpenResult result = fromMemory
                                             ? decoder.OpenMemory(bytes.data(), bytes.size(), {22050, 2})
                                             : decoder.OpenFile(m_Path.c_str(), {22050, 2});
        ASSERT_EQ(result, movie::OpenResult::Ok) << g_Log;
        EXPECT_EQ(decoder.GetWidth(), 64);
        EXPECT_EQ(decoder.GetHeight(), 48);
        EXPECT_DOUBLE_EQ(decoder.GetFrameRate(), 30.0);
        EXPECT_TRUE(decoder.HasSound());
        const Played played = PlayAll(decoder, 2);
        EXPECT_TRUE(played.ok) << g_Log;
        ASSERT_EQ(played.times.size(), 30u);
        // Pictures are 1 / 30 s apart, so the last of 30 comes 29 / 30 = 0.967 s after the first.
        // The bounds leave room for rounding in the stamps.
        EXPECT_LT(played.times.front(), 0.05);
        EXPECT_GT(played.times.back(), 0.9);
        EXPECT_LT(played.times.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(played.times.begin(), played.times.end()));
        // The colour changes at picture 15, about 0.5 s in; both moments lie well inside their
        // halves.
        EXPECT_TRUE(IsRed(ColourAt(played, 0.25))) << std::hex << ColourAt(played, 0.25);
        EXPECT_TRUE(IsBlue(ColourAt(played, 0.75))) << std::hex << ColourAt(played, 0.75);
        EXPECT_TRUE(decoder.IsAtEnd());
        EXPECT_FALSE(decoder.HasFailed());
    }
    // Checked after both rounds: a good movie logs nothing, whichever way it is opened.
    EXPECT_EQ(g_Log, "");
}

// Stamps that leap a quarter of an hour ahead halfway through: the blue
// half follows the red one a picture later, with one log line. (The
// pictures are large enough for the stream to carry the leap.)
TEST_F(MovieDecoderTest, PictureTimesThatJumpAheadKeepTheirSpacingWithoutTheGap)
{
    // 30 * 900 pictures are 900 s, so picture 15 is stamped near 900.5 s instead of 0.5 s.
    ASSERT_TRUE(movietest::WriteTestMovie(
        m_Path, {.width = 352, .height = 240, .jumpAt = 15, .jumpPictures = 30 * 900}));
    movie::Decoder decoder;
    ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), {22050, 2}), movie::OpenResult::Ok) << g_Log;
    const Played played = PlayAll(decoder, 2);
    EXPECT_TRUE(played.ok) << g_Log;
    ASSERT_EQ(played.times.size(), 30u);
    // The end still falls near 0.967 s; with the gap kept it would be past 900 s.
    EXPECT_GT(played.times.back(), 0.9);
    EXPECT_LT(played.times.back(), 1.0);
    // (The last picture has no stamp of its own: it is timed by its number.)
    for (size_t i = 1; i + 1 < played.times.size(); ++i)
        EXPECT_NEAR(played.times[i] - played.times[i - 1], 1.0 / 30.0, 0.002) << i;
    EXPECT_TRUE(IsBlue(ColourAt(played, 0.75))) << std::hex << ColourAt(played, 0.75);
    EXPECT_NE(g_Log.find("picture times jump"), std::string::npos) << g_Log;
    // The first and the last match are the same one, so the line was logged exactly once.
    EXPECT_EQ(g_Log.find("picture times jump"), g_Log.rfind("picture times jump")) << g_Log;
}

TEST_F(MovieDecoderTest, SoundComesAsTheToneAtTheRateAndChannelsAsked)
{
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    // The movie holds 44,100 Hz stereo, so these cover a halved and a quartered rate as well as
    // two channels brought down to one.
    const movie::SoundFormat formats[] = {{22050, 2}, {44100, 1}, {11025, 2}};
    for (const movie::SoundFormat& format : formats)
    {
        SCOPED_TRACE(std::to_string(format.rate) + " Hz x " + std::to_string(format.channels));
        movie::Decoder decoder;
        ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), format), movie::OpenResult::Ok);
        const Played played = PlayAll(decoder, format.channels);
        const size_t frames = played.sound.size() / format.channels;
        // PlayAll reads the sound as it goes, so none of the decoded frames may be missing from
        // what it collected.
        EXPECT_EQ(frames, decoder.GetSoundFramesDecoded());
        // 1 s of tone, the coder's last block padded.
        EXPECT_GE(frames, format.rate * 0.98);
        // For 22,050 Hz the two bounds are 21,609 and 23,152 frames.
        EXPECT_LE(frames, format.rate * 1.05);
        // Sign changes between swings past +-3000, so coding noise near zero
        // does not count.
        int crossings = 0;
        int peak = 0;
        // Stays 0 until the first swing past the threshold, so that the start of the tone is not
        // counted as a crossing.
        int sign = 0;
        for (size_t i = 0; i < frames; ++i)
        {
            const int v = played.sound[i * format.channels];
            // A sample within +-3000 keeps the sign before it: 3500, 200, -200, 100, -3400 make
            // one crossing, not three.
            const int now = v > 3000 ? 1 : (v < -3000 ? -1 : sign);
            crossings += (sign != 0 && now != sign) ? 1 : 0;
            sign = now;
            peak = std::max(peak, std::abs(v));
            // The fixture writes the same value to both channels; the margin allows for coding
            // losses.
            if (format.channels == 2)
                EXPECT_NEAR(v, played.sound[i * 2 + 1], 400) << i;
        }
        // 440 Hz crosses zero 880 times a second.
        EXPECT_NEAR(crossings, 880, 10);
        // The tone is written with an amplitude of 12000.
        EXPECT_NEAR(peak, 12000, 1500);
    }
}

TEST_F(MovieDecoderTest, WithoutSoundOrWithoutAskingForItOnlyPicturesCome)
{
    // A movie without sound still opens as Ok although two channels were asked for; the log line
    // is the only notice.
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path, {.sound = false}));
    movie::Decoder decoder;
    ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), {22050, 2}), movie::OpenResult::Ok);
    EXPECT_FALSE(decoder.HasSound());
    EXPECT_NE(g_Log.find("has no sound; picture only"), std::string::npos) << g_Log;
    EXPECT_EQ(PlayAll(decoder, 2).times.size(), 30u);

    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    // Removes the line of the first opening, which would otherwise break the check for an empty
    // log below.
    g_Log.clear();
    // Zero channels means that sound is not wanted, so the tone in this movie is passed over
    // without a log line. The same decoder is opened again without any closing call.
    ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), {22050, 0}), movie::OpenResult::Ok);
    EXPECT_FALSE(decoder.HasSound());
    EXPECT_EQ(g_Log, "");
    const Played played = PlayAll(decoder, 0);
    EXPECT_EQ(played.times.size(), 30u);
    EXPECT_EQ(decoder.GetSoundFramesDecoded(), 0u);
}

TEST_F(MovieDecoderTest, WhatIsNoMovieIsRefusedWithALogLine)
{
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    const std::vector<uint8_t> movieBytes = movietest::ReadBytes(m_Path);
    // A fixed seed gives the same noise on every run.
    std::mt19937 generator(27);
    std::vector<uint8_t> noise(64 * 1024);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(generator());
    const std::string text = "This is a text file, not a movie.\n";
    // The start of a real movie, too short to hold a picture.
    const std::vector<uint8_t> header(movieBytes.begin(), movieBytes.begin() + 16);
    const std::string large = testsupport::UniqueTempPath("movie_large", ".mpg");
    // Only the width is over the limit, by 16. MPEG-1 has 12 bits for the width, at most 4095, so
    // this movie has to be MPEG-2.
    ASSERT_TRUE(movietest::WriteTestMovie(
        large, {.width = 4112, .height = 16, .pictures = 2, .sound = false, .mpeg2 = true}));
    struct Case
    {
        const char* name;
        // Null selects OpenMemory with `data`, even when `data` is empty.
        const char* path;          // a file, or
        std::vector<uint8_t> data; // bytes in memory
        movie::OpenResult result;
        const char* line;
    } cases[] = {
        {"missing file",
         "no_such_folder/zorb-352.mpg",
         {},
         movie::OpenResult::CannotOpen,
         "cannot be opened"},
        {"no bytes", nullptr, {}, movie::OpenResult::CannotOpen, "cannot be opened"},
        {"noise", nullptr, noise, movie::OpenResult::NotAMovie, "is not a movie"},
        {"text", nullptr, {text.begin(), text.end()}, movie::OpenResult::NotAMovie, "is not a movie"},
        {"the first 16 bytes", nullptr, header, movie::OpenResult::NotAMovie, "is not a movie"},
        {"4112 x 16 pictures", large.c_str(), {}, movie::OpenResult::TooLarge, "larger than 4096 x 4096"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Log.clear();
        movie::Decoder decoder;
        const movie::OpenResult result = c.path
                                             ? decoder.OpenFile(c.path, {22050, 2})
                                             : decoder.OpenMemory(c.data.data(), c.data.size(), {22050, 2});
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_NE(g_Log.find(c.line), std::string::npos) << g_Log;
        // Each log line ends in a newline, so counting them shows that a refusal is reported once
        // and not again by a deeper layer.
        EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), '\n'), 1) << g_Log;
        // After a refused opening the decoder can still be called: it decodes nothing and reports
        // its end, so a playing loop stops.
        EXPECT_FALSE(decoder.DecodeAhead(1, 1));
        EXPECT_TRUE(decoder.IsAtEnd());
    }
    std::remove(large.c_str());
}

TEST_F(MovieDecoderTest, AMovieCutShortPlaysWhatItHolds)
{
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    std::vector<uint8_t> bytes = movietest::ReadBytes(m_Path);
    // Cuts the stream at an arbitrary byte, most likely in the middle of a picture or sound block.
    bytes.resize(bytes.size() / 2);
    movie::Decoder decoder;
    ASSERT_EQ(decoder.OpenMemory(bytes.data(), bytes.size(), {22050, 2}), movie::OpenResult::Ok);
    const Played played = PlayAll(decoder, 2);
    // Running out of data counts as the end and not as a failure, so no DecodeAhead may return
    // false.
    EXPECT_TRUE(played.ok) << g_Log;
    EXPECT_GT(played.times.size(), 0u);
    EXPECT_TRUE(std::is_sorted(played.times.begin(), played.times.end()));
    EXPECT_TRUE(decoder.IsAtEnd());
}

TEST_F(MovieDecoderTest, APictureNeedsWholeRowsAndIsDroppedEitherWay)
{
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path));
    movie::Decoder decoder;
    ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), {22050, 2}), movie::OpenResult::Ok);
    // Asks for pictures only. Three are needed: one to be refused, one to drop and one to take.
    ASSERT_TRUE(decoder.DecodeAhead(3, 0));
    ASSERT_GE(decoder.GetPictureCount(), 3u);
    const size_t waiting = decoder.GetPictureCount();
    std::vector<uint8_t> pixels(64 * 48 * 4);
    // A row is 64 * 4 = 256 bytes, and a stride of 252 would make rows overlap.
    EXPECT_FALSE(decoder.TakePicture(pixels.data(), 63 * 4));
    EXPECT_NE(g_Log.find("cannot be converted"), std::string::npos) << g_Log;
    // The refused picture is gone too, so a caller that keeps passing a bad stride does not get
    // stuck on one picture.
    EXPECT_EQ(decoder.GetPictureCount(), waiting - 1);
    decoder.DropPicture();
    EXPECT_EQ(decoder.GetPictureCount(), waiting - 2);
    EXPECT_TRUE(decoder.TakePicture(pixels.data(), 64 * 4));
}

TEST_F(MovieDecoderTest, SoundNobodyReadsIsKeptForFourSecondsAtMost)
{
    // 180 pictures at 30 a second make 6 s of sound, two more than are kept.
    ASSERT_TRUE(movietest::WriteTestMovie(m_Path, {.pictures = 180}));
    movie::Decoder decoder;
    ASSERT_EQ(decoder.OpenFile(m_Path.c_str(), {22050, 2}), movie::OpenResult::Ok);
    std::vector<uint8_t> pixels(64 * 48 * 4);
    // Goes through all pictures without ever calling ReadSound.
    while (!decoder.IsAtEnd() || decoder.GetPictureCount() > 0)
    {
        ASSERT_TRUE(decoder.DecodeAhead(1, 0));
        decoder.DropPicture();
    }
    // At least 5.9 s, or 130,095 frames, were decoded, so the limit applies to what is kept and
    // not to what is decoded.
    EXPECT_GT(decoder.GetSoundFramesDecoded(), 22050u * 59 / 10);
    EXPECT_EQ(decoder.GetSoundFrameCount(), 22050u * 4);
}
