/*
 * Builds small RIFF images in byte vectors and checks what audio::WaveFile makes of them. The
 * helpers stack up: numbers go into chunk bodies, bodies into chunks, and chunks into the outer
 * RIFF header, so a test can bend one field and leave the rest sound. Opening comes before reading
 * in every test, and most images are opened straight from memory; the last test goes through a
 * temporary file instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "support/temp_path.h"

namespace
{

// Low byte first, as RIFF stores numbers: 22050 is 0x5622 and goes out as 0x22, 0x56. Bits above
// the sixteenth are dropped by the casts.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A negative `size` writes the body's real length; any other value is written as given, so a
// header can claim more than follows. The pad byte after an odd body is not counted in the size.
// `id` must hold at least four characters.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, int64_t size = -1)
{
    out.insert(out.end(), id, id + 4);
    Put32(out, size < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
}

std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align)
{
    std::vector<uint8_t> f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    // Bytes per second: 22050 frames of 4 bytes give 88200.
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    return f;
}

std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, const char* form = "WAVE")
{
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size counts the four bytes of the form type and the chunks, but not the eight bytes
    // of "RIFF" and the size itself.
    Put32(out, static_cast<uint32_t>(chunks.size() + 4));
    out.insert(out.end(), form, form + 4);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

std::vector<uint8_t> PcmWave(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 2, 22050, 16, 4));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

} // namespace

TEST(AudioWaveFileTest, ReadsPcmHeaderAndDataWithEvenPadding)
{
    std::vector<uint8_t> chunks;
    // A reader that skipped only the 3 counted bytes would land on the pad byte and miss the "fmt
    // " chunk.
    PutChunk(chunks, "LIST", {1, 2, 3}); // odd size, padded
    PutChunk(chunks, "fmt ", Fmt(1, 2, 22050, 16, 4));
    PutChunk(chunks, "data", std::vector<uint8_t>(100, 7));
    const auto bytes = Riff(chunks);

    audio::WaveFile wave;
    ASSERT_EQ(wave.OpenMemory(bytes.data(), bytes.size()), audio::WaveOpen::Ok);
    EXPECT_EQ(wave.GetFormat().formatTag, 1);
    EXPECT_EQ(wave.GetFormat().samplesPerSec, 22050u);
    EXPECT_EQ(wave.GetFormat().blockAlign, 4);
    EXPECT_TRUE(wave.GetFormat().extra.empty());
    EXPECT_TRUE(wave.GetFormat().IsPlayablePcm());
    EXPECT_EQ(wave.GetDataSize(), 100u);

    uint8_t buffer[100];
    EXPECT_EQ(wave.Read(buffer, 60), 60u);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(wave.Read(buffer, 100), 40u); // 40 left
    EXPECT_EQ(wave.Read(buffer, 100), 0u);
    // Reset goes back to the first data byte, so the whole 100 bytes can be read again after the
    // end was reached.
    EXPECT_TRUE(wave.Reset());
    EXPECT_EQ(wave.Read(buffer, 100), 100u);
}

TEST(AudioWaveFileTest, ClampsTheDataSizeToTheBytesPresent)
{
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 1, 11025, 8, 1));
    // The header claims 1000000 bytes while ten follow.
    PutChunk(chunks, "data", std::vector<uint8_t>(10, 0x80), 1000000);
    const auto bytes = Riff(chunks);
    audio::WaveFile wave;
    ASSERT_EQ(wave.OpenMemory(bytes.data(), bytes.size()), audio::WaveOpen::Ok);
    EXPECT_EQ(wave.GetDataSize(), 10u);
}

TEST(AudioWaveFileTest, RefusesBadHeaders)
{
    auto withFmt = [](const std::vector<uint8_t>& fmt)
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", fmt);
        PutChunk(chunks, "data", {0, 0, 0, 0});
        return Riff(chunks);
    };
    std::vector<uint8_t> shortFmt = Fmt(1, 2, 22050, 16, 4);
    // Cuts the format body off before its last field, the bits per sample.
    shortFmt.resize(14);
    std::vector<uint8_t> extraTooBig = Fmt(2, 2, 22050, 4, 2048);
    Put16(extraTooBig, 40); // says 40 extra bytes, gives 2
    Put16(extraTooBig, 0);
    std::vector<uint8_t> noData;
    PutChunk(noData, "fmt ", Fmt(1, 2, 22050, 16, 4));

    // Each image has one thing wrong; the last two are a RIFF of another form and a file that ends
    // inside its first tag.
    const std::vector<std::vector<uint8_t>> cases = {
        withFmt(shortFmt),    withFmt(Fmt(1, 2, 22050, 16, 0)), // block align 0
        withFmt(extraTooBig), Riff(noData),
        Riff({}, "AVI "),     {'R', 'I', 'F'},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        audio::WaveFile wave;
        EXPECT_EQ(wave.OpenMemory(cases[i].data(), cases[i].size()), audio::WaveOpen::NotAWave) << i;
        EXPECT_FALSE(wave.IsOpen());
    }
}

TEST(AudioWaveFileTest, KeepsTheExtraBytesOfOtherFormats)
{
    // The two-byte count that follows the sixteen fixed bytes is not part of `extra`, so extra[1]
    // is the second byte after it.
    std::vector<uint8_t> fmt = Fmt(2, 1, 22050, 4, 512);
    Put16(fmt, 2);
    fmt.push_back(0xAB);
    fmt.push_back(0xCD);
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", {1, 2});
    const auto bytes = Riff(chunks);
    audio::WaveFile wave;
    ASSERT_EQ(wave.OpenMemory(bytes.data(), bytes.size()), audio::WaveOpen::Ok);
    ASSERT_EQ(wave.GetFormat().extra.size(), 2u);
    EXPECT_EQ(wave.GetFormat().extra[1], 0xCD);
    EXPECT_FALSE(wave.GetFormat().IsPlayablePcm());
}

TEST(AudioWaveFileTest, OpensFilesThroughThePathResolver)
{
    audio::WaveFile wave;
    // The same object opens a real file further down, so a failed open must leave it usable.
    EXPECT_EQ(wave.OpenFile("no_such_folder\\nothing.wav"), audio::WaveOpen::CannotOpen);

    const auto bytes = PcmWave(std::vector<uint8_t>(40, 3));
    const std::string path = testsupport::UniqueTempPath("audio_wave", ".wav");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ASSERT_EQ(wave.OpenFile(path.c_str()), audio::WaveOpen::Ok);
    uint8_t buffer[64];
    // Asking for 64 bytes yields the 40 there are; buffer[39] is the last one filled.
    EXPECT_EQ(wave.Read(buffer, 64), 40u);
    EXPECT_EQ(buffer[39], 3);
    std::remove(path.c_str());
}
