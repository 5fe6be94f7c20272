#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/datamake/canvas.h"
#include "tools/datamake/painters.h"
#include "tools/datamake/texture_dictionary.h"
#include "tools/sfxsynth/synth.h"

namespace
{

datamake::Rgba Decode565(uint16_t v)
{
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

// Decodes one DXT1 block in the four-colour mode.
std::vector<datamake::Rgba> DecodeBlock(const uint8_t block[8])
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
    const datamake::Rgba e0 = Decode565(c0), e1 = Decode565(c1);
    const datamake::Rgba colours[4] = {
        e0,
        e1,
        {static_cast<uint8_t>((2 * e0.r + e1.r) / 3), static_cast<uint8_t>((2 * e0.g + e1.g) / 3),
         static_cast<uint8_t>((2 * e0.b + e1.b) / 3), 255},
        {static_cast<uint8_t>((e0.r + 2 * e1.r) / 3), static_cast<uint8_t>((e0.g + 2 * e1.g) / 3),
         static_cast<uint8_t>((e0.b + 2 * e1.b) / 3), 255}};
    const uint32_t bits = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
    std::vector<datamake::Rgba> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(colours[(bits >> (2 * i)) & 3]);
    return out;
}

TEST(ToolsDataMakeTest, Dxt1BlocksKeepTwoColoursExactlyAndStayInFourColourMode)
{
    // Black and white survive 5-6-5 exactly: each pixel comes back as it was.
    const datamake::Rgba dark{0, 0, 0, 255}, light{255, 255, 255, 255};
    datamake::Rgba pixels[16];
    for (int i = 0; i < 16; ++i)
        pixels[i] = (i % 3 == 0) ? light : dark;
    uint8_t block[8];
    datamake::EncodeDxt1Block(pixels, block);
    const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
    EXPECT_GT(c0, c1); // four colours, no transparent index
    const std::vector<datamake::Rgba> back = DecodeBlock(block);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(back[i].r, pixels[i].r) << i;
        EXPECT_EQ(back[i].g, pixels[i].g) << i;
        EXPECT_EQ(back[i].b, pixels[i].b) << i;
    }
    // A flat block decodes to its one colour everywhere.
    for (datamake::Rgba& p : pixels)
        p = {64, 128, 32, 255};
    datamake::EncodeDxt1Block(pixels, block);
    for (const datamake::Rgba& p : DecodeBlock(block))
        EXPECT_TRUE(p.r == 66 && p.g == 130 && p.b == 33) << int(p.r) << " " << int(p.g) << " " << int(p.b);
}

TEST(ToolsDataMakeTest, PictureTablesRejectMalformedLines)
{
    std::vector<datamake::PictureSpec> specs;
    std::string error;
    ASSERT_TRUE(datamake::ParsePictureTable("# a comment\n\nstar 32 16 mask star\n", false, &specs, &error));
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].m_Name, "star");
    EXPECT_EQ(specs[0].m_Width, 32);
    EXPECT_EQ(specs[0].m_Height, 16);
    EXPECT_EQ(specs[0].m_Recipe, "mask");
    EXPECT_EQ(specs[0].m_Words, std::vector<std::string>{"star"});
    for (const char* bad : {"star 32\n", "star x 16 star\n", "star 0 16 star\n", "star 32 99999 star\n"})
    {
        specs.clear();
        EXPECT_FALSE(datamake::ParsePictureTable(bad, false, &specs, &error)) << bad;
    }
    specs.clear();
    EXPECT_FALSE(datamake::ParsePictureTable("logo 64 32 argb\n", true, &specs, &error)); // no recipe
}

TEST(ToolsDataMakeTest, BmpFilesStoreBottomUpPaddedRows)
{
    datamake::Canvas canvas(3, 2);
    canvas.Set(0, 0, {10, 20, 30, 255});
    canvas.Set(2, 1, {40, 50, 60, 0});
    const std::string path = ::testing::TempDir() + "vantor_datamake_" + std::to_string(getpid()) + ".bmp";
    ASSERT_TRUE(canvas.WriteBmp(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // Rows of 3 x 3 bytes padded to 12; header 54 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    const auto u32 = [&bytes](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(bytes[28], 24);
    // The bottom row first, blue-green-red: (2, 1) is the first row's third.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 60, bytes.begin() + 63),
              (std::vector<uint8_t>{60, 50, 40}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 66, bytes.begin() + 69),
              (std::vector<uint8_t>{30, 20, 10}));
}

TEST(ToolsDataMakeTest, NetMeshLevelsGoFromCordsToAVeil)
{
    datamake::PictureSpec spec;
    spec.m_Name = "netnew";
    spec.m_Recipe = "netmesh";
    datamake::Canvas picture(1, 1);
    std::string error;
    spec.m_Width = spec.m_Height = 16;
    for (const char* level : {"0", "6"})
    {
        spec.m_Words = {level};
        EXPECT_FALSE(datamake::Paint(spec, "", &picture, &error)) << level;
    }
    // At the sample data's sizes (64 x 64 halved at each level) near levels
    // are cords with holes between them; far levels an even veil, thinner at
    // the farthest.
    int previousVeil = 256;
    for (int level = 1; level <= 5; ++level)
    {
        spec.m_Width = spec.m_Height = 64 >> (level - 1);
        spec.m_Words = {std::to_string(level)};
        ASSERT_TRUE(datamake::Paint(spec, "", &picture, &error)) << error;
        int lowest = 255, highest = 0;
        for (const datamake::Rgba& p : picture.Pixels())
        {
            lowest = std::min<int>(lowest, p.a);
            highest = std::max<int>(highest, p.a);
        }
        if (level <= 3)
        {
            EXPECT_EQ(lowest, 0) << level;
            EXPECT_GT(highest, 200) << level;
        }
        else
        {
            EXPECT_EQ(lowest, highest) << level;
            EXPECT_LT(highest, previousVeil) << level;
            previousVeil = highest;
        }
    }
}

TEST(ToolsSfxSynthTest, RecipesMakeTheSameWaveEveryTime)
{
    std::vector<sfxsynth::Recipe> recipes;
    std::string error;
    ASSERT_TRUE(sfxsynth::ParseRecipes("# menu\nmenu/a.wav click 1000 0.1\nmusic/m.wav song 0 2 120 0 5\n"
                                       "in/a.wav room menu/a.wav 0.3 0.5\n",
                                       &recipes, &error));
    ASSERT_EQ(recipes.size(), 3u);
    std::map<std::string, sfxsynth::Sound> made;
    sfxsynth::Sound first, second;
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[0], made, &first, &error));
    EXPECT_EQ(first.m_Channels, 1);
    EXPECT_EQ(first.m_Samples.size(), static_cast<size_t>(sfxsynth::kSampleRate / 10));
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[0], made, &second, &error));
    EXPECT_EQ(first.m_Samples, second.m_Samples);
    made["menu/a.wav"] = first;
    // The room rings on after the sound, at the same peak.
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[2], made, &second, &error)) << error;
    EXPECT_EQ(second.m_Samples.size(), first.m_Samples.size() + sfxsynth::kSampleRate / 2);
    auto peak = [](const std::vector<int16_t>& s) { return *std::max_element(s.begin(), s.end()); };
    EXPECT_NEAR(peak(second.m_Samples), peak(first.m_Samples), 2);
    // The music is stereo and made of whole bars (two bars of four beats at
    // 120 beats a minute last four seconds).
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[1], made, &first, &error));
    EXPECT_EQ(first.m_Channels, 2);
    EXPECT_EQ(first.m_Samples.size(), static_cast<size_t>(2 * 4 * sfxsynth::kSampleRate));

    const std::vector<uint8_t> wave = sfxsynth::MakeWave({1, -1}, 1);
    ASSERT_EQ(wave.size(), 48u);
    EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wave.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(wave[44], 1);
    EXPECT_EQ(wave[46], 0xFF);
    EXPECT_EQ(wave[47], 0xFF);
}

// A looping piece ends where it begins: its last samples run into its
// first without a step, as a loop of the murmur does.
TEST(ToolsSfxSynthTest, LoopsCloseWithoutAStep)
{
    std::vector<sfxsynth::Recipe> recipes;
    std::string error;
    ASSERT_TRUE(sfxsynth::ParseRecipes("m.wav song 0 2 120 0 5\nc.wav ambient 2 0.5 3\n", &recipes, &error));
    for (const sfxsynth::Recipe& recipe : recipes)
    {
        sfxsynth::Sound sound;
        ASSERT_TRUE(sfxsynth::Synthesise(recipe, {}, &sound, &error)) << error;
        const std::vector<int16_t>& s = sound.m_Samples;
        const size_t c = static_cast<size_t>(sound.m_Channels);
        int largestStep = 0;
        for (size_t i = c; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - c]));
        const int seam = std::abs(s[0] - s[s.size() - c]);
        EXPECT_LE(seam, largestStep) << recipe.m_Path;
        EXPECT_GT(largestStep, 0) << recipe.m_Path;
    }
}

// The peak of a sound's samples away from its ends (the tenth at each end
// is left out: a tone cut off there rings), in magnitude.
int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (size_t i = samples.size() / 10; i < samples.size() - samples.size() / 10; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

// A sound written at another rate lasts as long, keeps what the lower rate
// can carry and loses what it cannot; a loop stays seamless; the wave says
// its rate.
TEST(ToolsSfxSynthTest, RateRecipesResampleKeepingWhatTheLowerRateCarries)
{
    // A second of a cosine, at its peak at the start.
    auto tone = [](double hz)
    {
        sfxsynth::Sound sound;
        for (int i = 0; i < sfxsynth::kSampleRate; ++i)
            sound.m_Samples.push_back(static_cast<int16_t>(
                std::lround(16000.0 * std::cos(2.0 * 3.14159265358979 * hz * i / sfxsynth::kSampleRate))));
        return sound;
    };
    std::vector<sfxsynth::Recipe> recipes;
    std::string error;
    ASSERT_TRUE(sfxsynth::ParseRecipes("low.wav rate low 11025 0\nhigh.wav rate high 11025 0\n"
                                       "loop.wav rate low 18000 1\nroom.wav room low.wav 0.3 0.5\n"
                                       "up.wav rate low 44100 0\n",
                                       &recipes, &error))
        << error;
    std::map<std::string, sfxsynth::Sound> made = {{"low", tone(441.0)}, {"high", tone(8000.0)}};
    sfxsynth::Sound low, high, loop, room;
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[0], made, &low, &error)) << error;
    EXPECT_EQ(low.m_Rate, 11025);
    EXPECT_EQ(low.m_Samples.size(), 11025u);
    EXPECT_NEAR(Peak(low.m_Samples), 16000, 300);
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[1], made, &high, &error)) << error;
    EXPECT_LT(Peak(high.m_Samples), 800); // above 5512 Hz: filtered out, not folded down

    // 441 Hz repeats every 50 frames at 22050 Hz, so a second of it loops;
    // taken as a loop, its end at 18000 Hz runs on into its start.
    ASSERT_TRUE(sfxsynth::Synthesise(recipes[2], made, &loop, &error)) << error;
    ASSERT_EQ(loop.m_Samples.size(), 18000u);
    int largestStep = 0;
    for (size_t i = 1; i < loop.m_Samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(loop.m_Samples[i] - loop.m_Samples[i - 1]));
    EXPECT_LE(std::abs(loop.m_Samples.front() - loop.m_Samples.back()), largestStep);
    EXPECT_NEAR(loop.m_Samples.front(), 16000, 300); // not faded by silence before it

    // The room works at the synthesiser's own rate only.
    made["low.wav"] = low;
    EXPECT_FALSE(sfxsynth::Synthesise(recipes[3], made, &room, &error));
    EXPECT_NE(error.find("not at 22050"), std::string::npos) << error;
    EXPECT_FALSE(sfxsynth::Synthesise(recipes[4], made, &room, &error)); // only down to lower rates

    const std::vector<uint8_t> wave = sfxsynth::MakeWave(low.m_Samples, 1, low.m_Rate);
    EXPECT_EQ(wave[24] | wave[25] << 8 | wave[26] << 16, 11025);
    EXPECT_EQ(wave[28] | wave[29] << 8 | wave[30] << 16, 22050); // bytes a second
}

TEST(ToolsSfxSynthTest, BadRecipesAreRefusedWithAReason)
{
    std::vector<sfxsynth::Recipe> recipes;
    std::string error;
    EXPECT_FALSE(sfxsynth::ParseRecipes("a.wav click 10x 0.1\n", &recipes, &error));
    EXPECT_FALSE(sfxsynth::ParseRecipes("a.wav\n", &recipes, &error));
    EXPECT_FALSE(sfxsynth::ParseRecipes("a.wav room\n", &recipes, &error));
    sfxsynth::Sound sound;
    EXPECT_FALSE(sfxsynth::ParseRecipes("a.wav rate\n", &recipes, &error));
    for (const char* line : {"a.wav click 1000\n", "a.wav whistle 1 2\n", "a.wav click 1000 0\n",
                             "a.wav room none.wav 0.3 0.5\n", "a.wav rate none.wav 11025 0\n"})
    {
        recipes.clear();
        ASSERT_TRUE(sfxsynth::ParseRecipes(line, &recipes, &error)) << line;
        EXPECT_FALSE(sfxsynth::Synthesise(recipes[0], {}, &sound, &error)) << line;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
