/*
 * Plays wave files as streams on the null audio device and compares the mixed output with the
 * source, frame by frame. A stream's buffer holds 16 blocks; after each played block a
 * notification wakes a worker, which writes the next one and raises the channel's refill count.
 * The fixture's PlayBlocks keeps mixing and refilling in step by waiting for that count. The tests
 * cover block sizes, the end of a stream played once, looping, stopping, replacing and failing to
 * start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound/pc_sound.h"
#include "sound/pc_stream_buffer.h"
#include "tests/sound/sound_test_support.h"

using soundtest::SoundFolderTest;

namespace
{

// 3/16 s of 22050 Hz 16-bit mono: 8268 bytes.
constexpr uint32_t kBlockFrames = 4134;

class PcSoundStreamTest : public SoundFolderTest
{
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        // The result is not checked: no sample list is written here, so SOUND_Init reports
        // failure, but streams opened by file name play without one.
        SOUND_Init();
        SOUND_CreateChannelEvents();
    }

    const CPCStreamBuffer* Stream(int channel)
    {
        // Gives null both for a silent channel and for one whose sound is not a stream.
        return dynamic_cast<const CPCStreamBuffer*>(SOUND_GetChannelSound(channel));
    }

    // Plays `blocks` blocks, each followed by the refill its notification
    // asks for; appends the left output samples to `heard`.
    void PlayBlocks(int channel, int blocks, std::vector<int16_t>* heard)
    {
        std::vector<int16_t> out(kBlockFrames * 2);
        for (int i = 0; i < blocks; ++i)
        {
            // The count is read before mixing, because the worker may finish its refill before Mix
            // returns.
            const uint32_t before = SOUND_GetStreamRefillCount(channel);
            // A buffer that has stopped sends no more notifications, so waiting for a refill would
            // only run into the time limit. The status is taken before the mix, which may itself
            // stop the buffer.
            const bool playing = (Stream(channel)->GetBuffer(0)->GetStatus() & audio::kStatusPlaying) != 0;
            m_Context.device->Mix(kBlockFrames, out.data());
            if (playing)
            {
                ASSERT_TRUE(
                    soundtest::WaitUntil([&] { return SOUND_GetStreamRefillCount(channel) > before; }))
                    << "block " << i;
            }
            for (uint32_t f = 0; f < kBlockFrames; ++f)
                heard->push_back(out[f * 2]);
        }
    }
};

} // namespace

// A block is rate * 3 / 16 rounded down to whole frames, times the frame size. For 22050 Hz stereo
// that is 4134.375, cut to 4134 frames of 4 bytes, or 16536 bytes; for 11025 Hz mono, 2067 frames
// of 2 bytes, or 4134.
TEST_F(PcSoundStreamTest, BlockSizeIsThreeSixteenthsOfASecondInWholeFrames)
{
    struct Case
    {
        uint16_t channels;
        uint32_t rate;
        uint32_t notifySize;
    };
    for (const Case c :
         {Case{2, 22050, 16536}, Case{2, 44100, 33072}, Case{1, 22050, 8268}, Case{1, 11025, 4134}})
    {
        soundtest::WriteFile("wave.wav",
                             soundtest::MakeWave(c.channels, c.rate, std::vector<int16_t>(4000, 1)));
        ASSERT_EQ(SOUND_PlayStreamFromFile("wave.wav", 3, 16383, 16383, SOUND_STREAM_PITCH, false), 1);
        ASSERT_NE(Stream(3), nullptr);
        EXPECT_EQ(Stream(3)->GetNotifySize(), c.notifySize) << c.rate;
        EXPECT_EQ(Stream(3)->GetBufferSize(), 16 * c.notifySize) << c.rate;
        EXPECT_EQ(Stream(3)->GetBuffer(0)->GetFrequency(), 0u) << "a stream plays at its file's rate";
        SOUND_StopChannel(3);
    }
}

TEST_F(PcSoundStreamTest, OnceStreamIsRefilledBlockByBlockAndStopsAfterItsEnd)
{
    // This makes 82780 frames against 66144 in the buffer, so the last part can only be heard if
    // refills bring it.
    const uint32_t frames = 20 * kBlockFrames + 100; // longer than the 16-block buffer
    soundtest::WriteFile("VOZA/crowds/long.wav", soundtest::RampWave(frames));
    // The last argument true plays the file once; the looping tests pass false.
    ASSERT_EQ(SOUND_PlayStreamFromFile("VOZA\\crowds\\long.wav", 9, 16383, 16383, SOUND_STREAM_PITCH, true),
              1);
    EXPECT_TRUE(SOUND_IsChannelPlaying(9));

    std::vector<int16_t> heard;
    // Twenty-five blocks are 103350 frames, enough to run past the wave's end and into the silence
    // written after it.
    PlayBlocks(9, 25, &heard);
    for (uint32_t i = 0; i < heard.size(); ++i)
    {
        // The ramp starts again at 0 after 29999, hence the remainder.
        const int expected = i < frames ? static_cast<int>(i % 30000) : 0;
        ASSERT_LE(std::abs(heard[i] - expected), 1) << "frame " << i;
    }
    EXPECT_TRUE(Stream(9)->IsFillingWithSilence());
    EXPECT_EQ(Stream(9)->GetBuffer(0)->GetStatus(), 0u);
    EXPECT_TRUE(SOUND_IsChannelPlaying(9)); // until the channel is stopped
    EXPECT_EQ(SOUND_StopChannel(9), 0);
    EXPECT_FALSE(SOUND_IsChannelPlaying(9));
}

TEST_F(PcSoundStreamTest, LoopingStreamStartsAgainAfterItsEnd)
{
    // The 20677 frames are no whole number of blocks, so the jump back to the start falls inside a
    // refill.
    const uint32_t frames = 5 * kBlockFrames + 7;
    soundtest::WriteFile("loop.wav", soundtest::RampWave(frames));
    ASSERT_EQ(SOUND_PlayStreamFromFile("loop.wav", 3, 16383, 16383, SOUND_STREAM_PITCH, false), 1);

    std::vector<int16_t> heard;
    // The 10 blocks after the first pass hold 41340 frames. They begin with frame 0 of the wave at
    // output frame 66144 and reach its start again at 86821.
    PlayBlocks(3, 26, &heard);
    // The first pass of the buffer holds the wave once, then silence; every
    // refill after that goes on through the wave round and round.
    for (uint32_t i = 0; i < heard.size(); ++i)
    {
        int expected = 0;
        if (i < frames)
            expected = static_cast<int>(i);
        else if (i >= 16 * kBlockFrames)
            expected = static_cast<int>((i - 16 * kBlockFrames) % frames);
        ASSERT_LE(std::abs(heard[i] - expected), 1) << "frame " << i;
    }
    EXPECT_NE(Stream(3)->GetBuffer(0)->GetStatus() & audio::kStatusPlaying, 0u);
}

TEST_F(PcSoundStreamTest, StoppingMidStreamEndsTheWorkerBeforeTheBufferGoes)
{
    soundtest::WriteFile("loop.wav", soundtest::RampWave(3 * kBlockFrames));
    // Repeated rounds show that a stopped channel can take a new stream, whose refill count starts
    // from zero again.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(SOUND_PlayStreamFromFile("loop.wav", 3, 16383, 16383, SOUND_STREAM_PITCH, false), 1);
        std::vector<int16_t> heard;
        PlayBlocks(3, 2, &heard);
        EXPECT_EQ(SOUND_GetStreamRefillCount(3), 2u);
        EXPECT_EQ(SOUND_StopChannel(3), 0);
        EXPECT_EQ(SOUND_GetChannelSound(3), nullptr);
        EXPECT_EQ(SOUND_GetStreamRefillCount(3), 0u);
        m_Context.device->Mix(3 * kBlockFrames); // nothing left to wake
    }
}

TEST_F(PcSoundStreamTest, NewStreamOnABusyChannelReplacesTheOld)
{
    // Each file holds one constant level, so a single output sample tells which of them is
    // playing.
    soundtest::WriteFile("a.wav", soundtest::MakeWave(1, 22050, std::vector<int16_t>(30000, 1000)));
    soundtest::WriteFile("b.wav", soundtest::MakeWave(1, 22050, std::vector<int16_t>(30000, 2000)));
    ASSERT_EQ(SOUND_PlayStreamFromFile("a.wav", 3, 16383, 16383, SOUND_STREAM_PITCH, false), 1);
    std::vector<int16_t> heard;
    PlayBlocks(3, 1, &heard);
    // The new stream starts without a SOUND_StopChannel before it; the refill count falls back to
    // 0 with the change.
    ASSERT_EQ(SOUND_PlayStreamFromFile("b.wav", 3, 16383, 16383, SOUND_STREAM_PITCH, false), 1);
    EXPECT_EQ(SOUND_GetStreamRefillCount(3), 0u);
    heard.clear();
    PlayBlocks(3, 1, &heard);
    // The very first frame is already at the new level, so nothing of the old stream is left to be
    // heard.
    EXPECT_NEAR(heard.front(), 2000, 1);
    EXPECT_EQ(SOUND_GetStreamRefillCount(3), 1u);
}

TEST_F(PcSoundStreamTest, MissingInvalidOrUnknownStreamsFail)
{
    soundtest::WriteText("text.wav", "not a wave at all");
    soundtest::WriteFile("adpcm.wav",
                         []
                         {
                             auto wave = soundtest::MakeWave(1, 22050, std::vector<int16_t>(100, 0));
                             wave[20] = 2; // format tag 2 without its extra bytes
                             return wave;
                         }());
    EXPECT_EQ(SOUND_PlayStreamFromFile("missing.wav", 9, 100, 100, SOUND_STREAM_PITCH, true), 0);
    EXPECT_EQ(SOUND_PlayStreamFromFile("text.wav", 9, 100, 100, SOUND_STREAM_PITCH, true), 0);
    EXPECT_EQ(SOUND_PlayStreamFromFile("adpcm.wav", 9, 100, 100, SOUND_STREAM_PITCH, true), 0);
    EXPECT_EQ(SOUND_PlayStreamFromFile("", 9, 100, 100, SOUND_STREAM_PITCH, true), 0);
    // The count makes room for 31 entries without naming them, so entry 5 is inside the table but
    // has no file to open.
    SOUND_SetStreamCount(31);
    EXPECT_EQ(SOUND_PlayStream(5, 0, 9, 100, 100, SOUND_STREAM_PITCH, true), 0);   // an empty entry
    EXPECT_EQ(SOUND_PlayStream(600, 0, 9, 100, 100, SOUND_STREAM_PITCH, true), 0); // past the table
    EXPECT_EQ(SOUND_PlayStream(-1, 0, 9, 100, 100, SOUND_STREAM_PITCH, true), 0);
    // A failed start leaves neither a playing channel nor a sound object behind.
    EXPECT_FALSE(SOUND_IsChannelPlaying(9));
    EXPECT_EQ(SOUND_GetChannelSound(9), nullptr);
}
