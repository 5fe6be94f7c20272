#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/pc_sound.h"
#include "sound/pc_wave_reader.h"
#include "tests/data/data_fixture.h"
#include "tests/sound/sound_test_support.h"

namespace
{

// The sound back end run in the data folder, as the game runs it.
class DataSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = std::filesystem::current_path();
        std::filesystem::current_path(DataDir());
    }
    void TearDown() override
    {
        SOUND_Shutdown();
        std::filesystem::current_path(m_Old);
    }

    // The names of the sample list (the "*" bank marks left out).
    static std::vector<std::string> SampleNames()
    {
        std::ifstream list("VOZA/filelist.txt");
        std::vector<std::string> names;
        std::string word;
        while (list >> word)
        {
            if (word[0] != '*')
                names.push_back(word);
        }
        return names;
    }

    soundtest::FakeSoundContext m_Context;
    CCapturedTrace m_Trace;
    std::filesystem::path m_Old;
};

TEST_F(DataSoundTest, EverySampleOfTheListPlaysInEveryArenaAndLanguage)
{
    const std::vector<std::string> names = SampleNames();
    ASSERT_GE(names.size(), 8u); // the eight menu samples at least
    for (int arena : {1, 2})
    {
        for (int language = 0; language < 5; ++language)
        {
            SCOPED_TRACE("arena " + std::to_string(arena) + " language " + std::to_string(language));
            m_Context.arenaSize = arena;
            m_Context.variables["LANGUAGE"] = language;
            ASSERT_EQ(SOUND_Init(), 1);
            SOUND_CreateChannelEvents();
            SOUND_OpenVoiceOverPak();
            for (int index = 0; index < static_cast<int>(names.size()); ++index)
            {
                SOUND_PlaySample(index, 11, 16383, 16383, -1);
                EXPECT_TRUE(SOUND_IsChannelPlaying(11)) << names[index];
            }
            SOUND_Shutdown();
            EXPECT_EQ(m_Trace.Take().find("Failed"), std::string::npos);
        }
    }
}

// The streamed files: the menus' music, the match-end music and the crowd.
TEST_F(DataSoundTest, EveryStreamIsAWaveOfSeveralSeconds)
{
    struct Stream
    {
        std::string path;
        uint16_t channels;
    };
    std::vector<Stream> streams = {{"VOZA/music/music.wav", 2},      {"VOZA/music/end_qmc.wav", 2},
                                   {"VOZA/music/end_ar1to4.wav", 2}, {"VOZA/music/end_arlost.wav", 2},
                                   {"VOZA/music/end_tourn.wav", 2},  {"VOZA/crowds/ambient.wav", 1}};
    for (int n = 1; n <= 15; ++n)
        streams.push_back({"VOZA/crowds/nc" + std::to_string(n) + ".wav", 1});
    for (const Stream& stream : streams)
    {
        SCOPED_TRACE(stream.path);
        CPCWaveReader reader;
        ASSERT_EQ(reader.Open(stream.path.c_str()), S_OK);
        const audio::WaveFormat* format = reader.GetFormat();
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->channels, stream.channels);
        EXPECT_EQ(format->samplesPerSec, 22050u);
        EXPECT_EQ(format->bitsPerSample, 16);
        EXPECT_GE(reader.GetSize(), 22050u * 2 * stream.channels * 3);
        reader.Close();
    }
}

} // namespace
