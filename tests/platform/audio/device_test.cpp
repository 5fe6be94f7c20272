/*
 * Checks the software audio device by mixing a chosen number of frames and reading back the
 * samples, cursors, states and events. Time passes for a buffer only when Mix runs, so the tests
 * can stop at an exact frame without sound hardware or waiting. Mix counts output frames, while
 * cursors, locks and notification positions count bytes in the buffer. Most buffers come from
 * MakeBuffer, where a frame is two bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio.h"

namespace
{

// Output and buffers share this rate unless a test says otherwise, so one mixed frame consumes one
// buffer frame.
constexpr uint32_t kRate = 22050;

// A 16-bit mono buffer at `rate` whose every sample is `value`.
std::unique_ptr<audio::Buffer> MakeBuffer(audio::Device& device, uint32_t frames, int16_t value,
                                          uint32_t rate = kRate)
{
    audio::PcmFormat format{1, rate, 16};
    auto buffer = device.CreateBuffer(format, frames * 2);
    audio::LockedRegion first, second;
    // Locking the whole buffer from byte 0 can't wrap, so the first region holds all the samples
    // and the second needs no filling. The samples take effect at Unlock.
    EXPECT_TRUE(buffer->Lock(0, frames * 2, &first, &second));
    auto* samples = static_cast<int16_t*>(first.data);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = value;
    EXPECT_TRUE(buffer->Unlock());
    return buffer;
}

} // namespace

TEST(AudioDeviceTest, OneShotPlaysToItsEndThenStopsAtCursorZero)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 100, 16384);
    buffer->Play(false);
    EXPECT_EQ(buffer->GetStatus(), audio::kStatusPlaying);

    std::vector<int16_t> out(2 * 60);
    device.Mix(60, out.data());
    // 60 frames of two bytes put the cursor at byte 120.
    EXPECT_EQ(buffer->GetCurrentPosition(), 120u);
    EXPECT_NEAR(out[0], 16384, 2);
    EXPECT_NEAR(out[1], 16384, 2);

    // Only 40 of these 60 frames still have data. The output is stereo, so index 2 * 39 is the
    // left sample of the last of them.
    device.Mix(60, out.data());
    EXPECT_EQ(buffer->GetStatus(), 0u);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    EXPECT_NEAR(out[2 * 39], 16384, 2); // frame 99 of the buffer
    EXPECT_EQ(out[2 * 40], 0);          // past its end: silence
}

TEST(AudioDeviceTest, LoopingBufferWrapsAndStopKeepsTheCursor)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 100, 1000);
    buffer->Play(true);
    EXPECT_EQ(buffer->GetStatus(), audio::kStatusPlaying | audio::kStatusLooping);
    device.Mix(250);
    // 250 frames in a buffer of 100 end at frame 50, which is byte 100.
    EXPECT_EQ(buffer->GetCurrentPosition(), 100u); // 2.5 times round: frame 50
    buffer->Stop();
    // Mixing after Stop shows that a stopped buffer's cursor stays put and does not return to 0 as
    // it does at the end of a one-shot.
    device.Mix(10);
    EXPECT_EQ(buffer->GetCurrentPosition(), 100u);
    EXPECT_TRUE(buffer->SetCurrentPosition(31));
    EXPECT_EQ(buffer->GetCurrentPosition(), 30u); // rounded down to a frame
    // The buffer has 200 bytes, so 199 is the last position inside it.
    EXPECT_FALSE(buffer->SetCurrentPosition(200));
}

TEST(AudioDeviceTest, NotificationsFireAsTheCursorPassesEachPosition)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 100, 0);
    os::AutoResetEvent first, last;
    const audio::Notification positions[] = {{49, &first}, {199, &last}}; // frames 24 and 99
    ASSERT_TRUE(buffer->SetNotificationPositions(positions, 2));
    buffer->Play(true);

    device.Mix(24);
    // After 24 frames the cursor is at byte 48, short of position 49. One more frame takes it to
    // 50 and past the position.
    EXPECT_FALSE(first.WaitFor(0)); // frame 24 is being played, not passed
    device.Mix(1);
    EXPECT_TRUE(first.WaitFor(0));
    EXPECT_FALSE(last.WaitFor(0));
    device.Mix(75);
    EXPECT_TRUE(last.WaitFor(0));
    device.Mix(100); // once more round
    // A successful wait resets these events, so the second success proves that the loop signalled
    // them again.
    EXPECT_TRUE(first.WaitFor(0));
    EXPECT_TRUE(last.WaitFor(0));

    const audio::Notification bad[] = {{200, &first}};
    EXPECT_FALSE(buffer->SetNotificationPositions(bad, 1));
}

TEST(AudioDeviceTest, CursorMovesByTheRatioOfRates)
{
    struct Case
    {
        uint32_t rate;
        uint32_t expectedBytes;
    };
    for (const Case c : {Case{11025, 100}, Case{22050, 200}, Case{44100, 400}})
    {
        // 100 output frames move the cursor by 100 * rate / 22050 frames. At 11025 that is 50
        // frames or 100 bytes, at 44100 it is 200 frames or 400 bytes.
        audio::NullDevice device(kRate, 2);
        auto buffer = MakeBuffer(device, 1000, 0, c.rate);
        buffer->Play(false);
        device.Mix(100);
        EXPECT_EQ(buffer->GetCurrentPosition(), c.expectedBytes) << c.rate;
    }
}

// A buffer's playback frequency replaces its format's rate: at twice the
// rate a one-shot ends in half the output frames, passing every
// notification on the way; 0 restores the format's rate.
TEST(AudioDeviceTest, PlaybackFrequencySetsTheCursorsSpeed)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 100, 1000);
    EXPECT_EQ(buffer->GetFrequency(), 0u);
    ASSERT_TRUE(buffer->SetFrequency(2 * kRate));
    EXPECT_EQ(buffer->GetFrequency(), 2 * kRate);
    os::AutoResetEvent middle, end;
    const audio::Notification positions[] = {{99, &middle}, {199, &end}}; // frames 49 and 99
    ASSERT_TRUE(buffer->SetNotificationPositions(positions, 2));
    buffer->Play(false);

    // At double speed 25 output frames consume 50 buffer frames. The cursor reaches byte 100 and
    // passes 99.
    device.Mix(25);
    EXPECT_TRUE(middle.WaitFor(0));
    EXPECT_FALSE(end.WaitFor(0));
    device.Mix(24);
    EXPECT_EQ(buffer->GetStatus(), audio::kStatusPlaying); // frame 98 of 100
    device.Mix(1);
    EXPECT_EQ(buffer->GetStatus(), 0u);
    // The position on the last byte is signalled even though the buffer stops and its cursor goes
    // back to 0 in the same step.
    EXPECT_TRUE(end.WaitFor(0));

    ASSERT_TRUE(buffer->SetFrequency(0));
    buffer->Play(false);
    device.Mix(50);
    EXPECT_EQ(buffer->GetCurrentPosition(), 100u);
}

TEST(AudioDeviceTest, PlaybackFrequencyOutsideTheSaneRangeIsRefused)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 10, 0);
    // A valid frequency is set first so that the loop can show a refused value leaves the old one
    // in force.
    ASSERT_TRUE(buffer->SetFrequency(11025));
    for (uint32_t hz : {1u, 99u, 200001u, 4000000000u})
    {
        EXPECT_FALSE(buffer->SetFrequency(hz)) << hz;
        EXPECT_EQ(buffer->GetFrequency(), 11025u) << hz;
    }
    // Both limits belong to the accepted range.
    EXPECT_TRUE(buffer->SetFrequency(audio::kFrequencyMin));
    EXPECT_TRUE(buffer->SetFrequency(audio::kFrequencyMax));
}

TEST(AudioDeviceTest, VolumeAndPanFollowTheDecibelLaws)
{
    struct Case
    {
        int32_t volume;
        int32_t pan;
        double left;
        double right;
    };
    // Volume and pan are in hundredths of a decibel, so the factor is 10 to the power of value /
    // 2000: -600 gives about 0.5. Pan never amplifies: a positive value attenuates the left side,
    // 1000 giving about 0.32, and a negative one the right side, -2000 giving 0.1.
    const Case cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {0, 1000, std::pow(10.0, -0.5), 1.0},
        {0, -2000, 1.0, 0.1},
        {-20000, 0, 1e-5, 1e-5}, // clamped to -10000
    };
    for (const Case& c : cases)
    {
        audio::NullDevice device(kRate, 2);
        auto buffer = MakeBuffer(device, 100, 16384);
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(true);
        int16_t out[2];
        device.Mix(1, out);
        EXPECT_NEAR(out[0], 16384 * c.left, 1.5) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], 16384 * c.right, 1.5) << c.volume << " " << c.pan;
    }
}

TEST(AudioDeviceTest, EightBitStereoMixesAndClipsToTheOutputRange)
{
    audio::NullDevice device(kRate, 2);
    audio::PcmFormat format{2, kRate, 8};
    auto buffer = device.CreateBuffer(format, 8);
    ASSERT_NE(buffer, nullptr);
    audio::LockedRegion first, second;
    ASSERT_TRUE(buffer->Lock(0, 8, &first, &second));
    // 8-bit samples are unsigned with silence at 0x80, so 0xC0 is (192 - 128) / 128 = 0.5 of full
    // scale.
    std::memset(first.data, 0xC0, 8); // +0.5 on both sides
    ASSERT_TRUE(buffer->Unlock());
    auto loud = MakeBuffer(device, 4, 32767);
    buffer->Play(true);
    loud->Play(true);
    int16_t out[2];
    // The sum is 32767 + 16384 = 49151, beyond the 16-bit range. It has to stop at 32767, since
    // wrapping round would turn it negative.
    device.Mix(1, out);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    loud->Stop();
    device.Mix(1, out);
    EXPECT_NEAR(out[0], 16384, 2);
}

TEST(AudioDeviceTest, LockWrapsIntoASecondRegionAndWritesBackAtUnlock)
{
    audio::NullDevice device(kRate, 2);
    auto buffer = MakeBuffer(device, 100, 0);
    audio::LockedRegion first, second;
    // From byte 150 only 50 bytes remain of 200, so the other 50 come from the start of the buffer
    // in the second region.
    ASSERT_TRUE(buffer->Lock(150, 100, &first, &second));
    EXPECT_EQ(first.bytes, 50u);
    EXPECT_EQ(second.bytes, 50u);
    audio::LockedRegion other, otherSecond;
    EXPECT_FALSE(buffer->Lock(0, 2, &other, &otherSecond)); // one lock at a time
    std::memset(first.data, 0x11, first.bytes);
    std::memset(second.data, 0x22, second.bytes);
    ASSERT_TRUE(buffer->Unlock());
    // The first Unlock ended the lock, so there is nothing left to release.
    EXPECT_FALSE(buffer->Unlock());

    ASSERT_TRUE(buffer->Lock(0, 200, &first, &second));
    const auto* bytes = static_cast<const uint8_t*>(first.data);
    // The second region was written to bytes 0 to 49 and the first to 150 to 199. The bytes
    // between were not locked and stay 0.
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[49], 0x22);
    EXPECT_EQ(bytes[50], 0x00);
    EXPECT_EQ(bytes[150], 0x11);
    EXPECT_EQ(second.bytes, 0u);
    ASSERT_TRUE(buffer->Unlock());

    // An offset equal to the buffer's size is already outside, and a length above the size is
    // refused even though regions may wrap.
    EXPECT_FALSE(buffer->Lock(200, 1, &first, &second));
    EXPECT_FALSE(buffer->Lock(0, 201, &first, &second));
}

TEST(AudioDeviceTest, RefusesUnsupportedFormatsAndSizes)
{
    audio::NullDevice device(kRate, 2);
    // 600 bytes are whole frames for three 16-bit channels and for two 24-bit ones, six bytes
    // each. The refusals are thus due to the channel count and the sample depth and not to the
    // size.
    EXPECT_EQ(device.CreateBuffer(audio::PcmFormat{3, kRate, 16}, 600), nullptr);
    EXPECT_EQ(device.CreateBuffer(audio::PcmFormat{2, kRate, 24}, 600), nullptr);
    EXPECT_EQ(device.CreateBuffer(audio::PcmFormat{2, kRate, 16}, 0), nullptr);
    EXPECT_EQ(device.CreateBuffer(audio::PcmFormat{2, kRate, 16}, 6), nullptr); // not whole frames
    EXPECT_NE(device.CreateBuffer(audio::PcmFormat{2, kRate, 16}, 8), nullptr);
}

TEST(AudioDeviceTest, BufferOutlivesItsDevice)
{
    auto device = std::make_unique<audio::NullDevice>(kRate, 2);
    auto buffer = MakeBuffer(*device, 10, 0);
    // The buffer must not depend on the device object for its own state: playing and reading the
    // status still work once the device is gone.
    device.reset();
    buffer->Play(false);
    EXPECT_EQ(buffer->GetStatus(), audio::kStatusPlaying);
}
