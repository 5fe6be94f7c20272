/*
 * Drives a streaming sound buffer by hand and checks what each refill leaves in it. A test writes
 * a wave whose samples count upwards, opens it as a ring of 16 blocks, advances playback with the
 * null device's Mix, and calls HandleNotification itself. Because a sample's value tells its place
 * in the wave, reading one back shows whether a block was refilled, kept or silenced. Play and Mix
 * must come before the notification, since refills follow the play cursor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "sound/pc_sound_device.h"
#include "sound/pc_stream_buffer.h"
#include "tests/sound/sound_test_support.h"

using soundtest::SoundFolderTest;

namespace
{

constexpr uint32_t kBlockFrames = 4134; // 3/16 s at 22050 Hz
constexpr uint32_t kBlockBytes = kBlockFrames * 2;

// The refills driven by hand on the test's thread, without a worker.
class PcStreamBufferTest : public SoundFolderTest
{
protected:
    std::unique_ptr<CPCStreamBuffer> Open(const char* name)
    {
        m_Device.Open(2, 22050, 16);
        std::unique_ptr<CPCStreamBuffer> stream;
        // This is EXPECT because ASSERT cannot be used in a function that returns a value; callers
        // assert that the result is not null.
        EXPECT_EQ(m_Device.CreateStreaming(&stream, name, 16, kBlockBytes, &m_Event), S_OK);
        return stream;
    }

    // Sample `frame` of the buffer's contents.
    static int16_t SampleAt(CPCStreamBuffer& stream, uint32_t frame)
    {
        // A locked range can wrap at the buffer's end into a second region, but one aligned 2-byte
        // sample always fits in the first.
        audio::LockedRegion first, second;
        EXPECT_TRUE(stream.GetBuffer(0)->Lock(frame * 2, 2, &first, &second));
        const int16_t value = *static_cast<const int16_t*>(first.data);
        stream.GetBuffer(0)->Unlock();
        return value;
    }

    CPCSoundDevice m_Device;
    os::AutoResetEvent m_Event;
};

} // namespace

TEST_F(PcStreamBufferTest, CoalescedNotificationsRefillEveryBlockThePlayCursorPassed)
{
    soundtest::WriteFile("long.wav", soundtest::RampWave(40 * kBlockFrames));
    auto stream = Open("long.wav");
    ASSERT_NE(stream, nullptr);
    stream->Play(0, DSBPLAY_LOOPING);
    m_Context.device->Mix(3 * kBlockFrames + 10); // three block ends passed, one wake
    // The event holds a single signal however many block ends set it, so one wake has to serve all
    // three blocks.
    EXPECT_TRUE(m_Event.WaitFor(0));
    ASSERT_EQ(stream->HandleNotification(false), S_OK);
    // The first fill took wave blocks 0 to 15, so ring block 0 now holds block 16, whose first
    // sample is 66144 % 30000 = 6144.
    for (uint32_t block = 0; block < 3; ++block)
        EXPECT_EQ(SampleAt(*stream, block * kBlockFrames),
                  static_cast<int16_t>((16 + block) * kBlockFrames % 30000));
    EXPECT_EQ(SampleAt(*stream, 3 * kBlockFrames), static_cast<int16_t>(3 * kBlockFrames)); // still to play
    EXPECT_EQ(stream->GetPlayProgress(), (3 * kBlockFrames + 10) * 2);

    ASSERT_EQ(stream->HandleNotification(false), S_OK); // a late wake refills nothing more
    EXPECT_EQ(SampleAt(*stream, 3 * kBlockFrames), static_cast<int16_t>(3 * kBlockFrames));
}

TEST_F(PcStreamBufferTest, ShortOnceStreamTurnsToSilenceAndStopsAfterItsLastByte)
{
    const uint32_t frames = 2 * kBlockFrames + 5;
    soundtest::WriteFile("short.wav", soundtest::RampWave(frames));
    auto stream = Open("short.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SampleAt(*stream, frames), 0); // the first fill pads with silence
    stream->Play(0, DSBPLAY_LOOPING);

    m_Context.device->Mix(kBlockFrames);
    ASSERT_EQ(stream->HandleNotification(false), S_OK);
    // The whole wave fitted in the first fill, so this refill finds no data left, yet 4134 of 8273
    // frames are played and the buffer must keep running.
    EXPECT_TRUE(stream->IsFillingWithSilence());
    EXPECT_NE(stream->GetBuffer(0)->GetStatus(), 0u);
    m_Context.device->Mix(kBlockFrames);
    ASSERT_EQ(stream->HandleNotification(false), S_OK);
    // At 8268 frames played, five are still to be heard.
    EXPECT_NE(stream->GetBuffer(0)->GetStatus(), 0u);
    m_Context.device->Mix(kBlockFrames);
    ASSERT_EQ(stream->HandleNotification(false), S_OK); // 3 blocks played >= the wave
    EXPECT_EQ(stream->GetBuffer(0)->GetStatus(), 0u);
}

TEST_F(PcStreamBufferTest, LoopingRefillOfAWaveThatReadsNothingFillsSilence)
{
    // One block more than the ring holds, so the first refill would still have data to read if the
    // file stayed whole.
    soundtest::WriteFile("gone.wav", soundtest::RampWave(17 * kBlockFrames));
    auto stream = Open("gone.wav");
    ASSERT_NE(stream, nullptr);
    std::filesystem::resize_file("gone.wav", 44); // the data vanishes under the stream
    stream->Play(0, DSBPLAY_LOOPING);
    m_Context.device->Mix(kBlockFrames);
    ASSERT_EQ(stream->HandleNotification(true), S_OK);
    EXPECT_EQ(SampleAt(*stream, 5), 0);
    // Block 1 has not been played yet and keeps its samples from the first fill.
    EXPECT_EQ(SampleAt(*stream, kBlockFrames + 5), static_cast<int16_t>(kBlockFrames + 5));
}

TEST_F(PcStreamBufferTest, StreamingIsRefusedWithoutAUsableSetUp)
{
    soundtest::WriteFile("ok.wav", soundtest::RampWave(100));
    std::unique_ptr<CPCStreamBuffer> stream;
    EXPECT_EQ(m_Device.CreateStreaming(&stream, "ok.wav", 16, kBlockBytes, &m_Event), CO_E_NOTINITIALIZED);
    m_Device.Open(2, 22050, 16);
    EXPECT_EQ(m_Device.CreateStreaming(&stream, nullptr, 16, kBlockBytes, &m_Event), E_INVALIDARG);
    EXPECT_EQ(m_Device.CreateStreaming(&stream, "ok.wav", 16, 0, &m_Event), E_INVALIDARG);
    EXPECT_EQ(m_Device.CreateStreaming(&stream, "ok.wav", 16, 3, &m_Event), E_INVALIDARG); // not whole frames
    EXPECT_EQ(m_Device.CreateStreaming(&stream, "ok.wav", 16, kBlockBytes, nullptr), E_INVALIDARG);
    EXPECT_EQ(m_Device.CreateStreaming(&stream, "none.wav", 16, kBlockBytes, &m_Event), E_FAIL);
    EXPECT_EQ(stream, nullptr);
}
