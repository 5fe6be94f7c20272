#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/player_profile.h"
#include "core/pak_file.h"
#include "match/commentary_table.h"
#include "sound/pc_sound.h"
#include "sound/pc_sound_buffer.h"
#include "sound/pc_wave_reader.h"
#include "sound/sample_rates.h"
#include "sound/sound_manager.h"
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
        std::vector<std::string> names;
        for (const Sample& sample : Samples())
            names.push_back(sample.name);
        return names;
    }

    struct Sample
    {
        std::string name;
        int bank; // 1..5
    };
    static std::vector<Sample> Samples()
    {
        std::ifstream list("VOZA/filelist.txt");
        std::vector<Sample> samples;
        int bank = 1;
        std::string word;
        while (list >> word)
        {
            if (word[0] == '*')
                ++bank;
            else
                samples.push_back({word, bank});
        }
        return samples;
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

// What a player hears: every sample of the list, played through the sound
// manager as the game plays it in every language and arena, runs at the
// rate it was recorded at (a buffer frequency of 0), and so does every
// commentary line. The game plays the strokes and the shoe's squeak at
// pitches around 22050 Hz, the efforts at 11025 Hz and the stand's murmur
// at 11025 Hz indoors and 22050 Hz outdoors; every other sample at its
// default pitch.
TEST_F(DataSoundTest, EverySampleAndCommentaryLinePlaysAtTheRateItWasRecordedAt)
{
    const std::vector<std::string> names = SampleNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(SOUND_NAME_CALL_FIRST + SOUND_NAME_CALL_COUNT));
    for (const char* variable :
         {"AUDIOMODE", "SFXVOLUME", "MUSICVOLUME", "SPEECHVOLUME", "CROWDVOLUME", "COMMENTARYVOLUME"})
        m_Context.variables[variable] = 255;
    m_Context.variables["AUDIOMODE"] = 1;
    for (int32_t i = 0; i < SPEECH_ENTRIES; ++i)
        m_Context.speech.push_back(GetSpeechTableName(i));
    for (int arena : {1, 2})
    {
        for (int language = 0; language < 5; ++language)
        {
            SCOPED_TRACE("arena " + std::to_string(arena) + " language " + std::to_string(language));
            m_Context.arenaSize = arena;
            m_Context.language = language;
            m_Context.variables["LANGUAGE"] = language;
            auto sound = std::make_unique<SoundManager>();
            sound->Initialize();
            sound->LoadBanks();
            auto heardAsRecorded = [](int channel, const std::string& what)
            {
                const CPCSoundBuffer* played = SOUND_GetChannelSound(channel);
                ASSERT_NE(played, nullptr) << what;
                const audio::Buffer* buffer = played->GetBuffer(0);
                EXPECT_EQ(buffer->GetFrequency(), 0u)
                    << what << " recorded at " << buffer->GetFormat().samplesPerSec << " Hz";
            };
            for (int32_t id = 0; id < static_cast<int32_t>(names.size()); ++id)
            {
                int32_t pitch = -1;
                if ((id >= 95 && id <= 103) || id == 106)
                    pitch = 22050;
                else if (id >= 107 && id <= 116)
                    pitch = 11025;
                if (id == 104 || id == 105)
                    continue; // the murmur, below
                sound->PlaySample(id, 0.0f, 11, 255, -2.0f, pitch);
                heardAsRecorded(11, std::to_string(id) + " " + names[static_cast<size_t>(id)]);
            }
            sound->PlayAmbientCrowd(true);
            heardAsRecorded(5, "the murmur, left");
            heardAsRecorded(8, "the murmur, right");
            for (int32_t line = 0; line < COMMENTARY_LINES; ++line)
            {
                sound->PlayCommentary(line, -1, 0, 0);
                heardAsRecorded(7, std::string("comm\\") + GetCommentaryLineName(line));
            }
            SOUND_Shutdown();
        }
    }
}

namespace
{

constexpr const char* kLanguages[] = {"ENGLISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH"};
constexpr int kQuietestPeak = 1036; // -30 dBFS

// What a recording must be: a mono 16-bit wave at one of the rates the
// game plays its recordings at, louder than -30 dBFS at its peak, lasting
// `shortest` to `longest` seconds. (Which rate each must have is checked by
// playing it.)
void CheckRecording(CPakFile& pak, const std::string& path, double shortest, double longest)
{
    SCOPED_TRACE(path);
    const int32_t handle = pak.OpenFile(path.c_str(), "rb");
    ASSERT_NE(handle, 0) << "missing";
    std::vector<uint8_t> bytes(pak.GetSize(handle));
    ASSERT_EQ(pak.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), handle), bytes.size());
    pak.CloseFile(handle);
    CPCWaveReader reader;
    ASSERT_EQ(reader.OpenFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
    const audio::WaveFormat* format = reader.GetFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->channels, 1);
    const uint32_t rate = format->samplesPerSec;
    EXPECT_TRUE(rate == SOUND_RATE_FULL || rate == SOUND_RATE_INDOOR || rate == SOUND_RATE_HALF) << rate;
    EXPECT_EQ(format->bitsPerSample, 16);
    std::vector<uint8_t> data(reader.GetSize());
    uint32_t read = 0;
    ASSERT_EQ(reader.Read(data.data(), static_cast<uint32_t>(data.size()), &read), S_OK);
    ASSERT_EQ(read, data.size());
    int peak = 0;
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(data[i] | data[i + 1] << 8))));
    EXPECT_GT(peak, kQuietestPeak);
    const double seconds = static_cast<double>(data.size()) / 2.0 / rate;
    EXPECT_GE(seconds, shortest);
    EXPECT_LE(seconds, longest);
}

} // namespace

// Every sample of the list in every language and in both arenas' folders:
// the menu's, the effects and the line judges', umpire's and name calls.
TEST_F(DataSoundTest, EveryRecordingIsAWaveLoudEnoughAndOfASensibleLength)
{
    const std::vector<Sample> samples = Samples();
    CPakFile sfx;
    ASSERT_TRUE(sfx.Open("VOZA/AUDIO_SFX.PAK"));
    for (const char* language : kLanguages)
    {
        CPakFile speech;
        ASSERT_TRUE(speech.Open(("VOZA/AUDIO_" + std::string(language) + ".PAK").c_str())) << language;
        for (const char* room : {"in_", "out_"})
        {
            for (const Sample& sample : samples)
            {
                SCOPED_TRACE(language);
                switch (sample.bank)
                {
                case 1:
                    CheckRecording(sfx, "menu\\" + sample.name, 0.03, 1.0);
                    break;
                case 2:
                    CheckRecording(speech, std::string(room) + "line\\" + sample.name, 0.2, 3.0);
                    break;
                case 3:
                    CheckRecording(speech, std::string(room) + "ump\\" + sample.name, 0.2, 3.0);
                    break;
                case 4:
                    CheckRecording(sfx, std::string(room) + "sfx\\" + sample.name, 0.1, 10.0);
                    break;
                default:
                    CheckRecording(speech, std::string(room) + "name\\" + sample.name, 0.2, 3.0);
                    break;
                }
            }
        }
    }
}

// Every line of the commentator's speech table in every language.
TEST_F(DataSoundTest, EveryCommentaryLineIsRecordedInEveryLanguage)
{
    for (const char* language : kLanguages)
    {
        SCOPED_TRACE(language);
        CPakFile speech;
        ASSERT_TRUE(speech.Open(("VOZA/AUDIO_" + std::string(language) + ".PAK").c_str()));
        for (int32_t line = 0; line < COMMENTARY_LINES; ++line)
            CheckRecording(speech, std::string("comm\\") + GetCommentaryLineName(line) + ".wav", 0.5, 6.0);
    }
}

// The banks sit where the game's sample ids expect them, and every roster
// player has its two name calls in the name bank.
TEST_F(DataSoundTest, TheListHoldsEveryIdTheGamePlaysAndEveryPlayersName)
{
    const std::vector<Sample> samples = Samples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(SOUND_NAME_CALL_FIRST + SOUND_NAME_CALL_COUNT));
    auto bank = [&samples](int id) { return samples[static_cast<size_t>(id)].bank; };
    EXPECT_EQ(bank(7), 1); // the last menu sample
    EXPECT_EQ(bank(8), 2); // line calls 8..19
    EXPECT_EQ(bank(19), 2);
    EXPECT_EQ(bank(20), 3); // umpire 20..92
    EXPECT_EQ(bank(92), 3);
    EXPECT_EQ(bank(93), 4); // effects 93..116
    EXPECT_EQ(bank(116), 4);
    EXPECT_EQ(bank(SOUND_NAME_CALL_FIRST), 5);

    ASSERT_TRUE(gc_PakFile.Open("DATAPC.PAK"));
    CPlayerProfile* roster = nullptr;
    float speeds[3];
    const int32_t players =
        LoadPlayersInf("SCRIPTS/PLAYERS.INF", &roster, &speeds[0], &speeds[1], &speeds[2]);
    gc_PakFile.Close();
    ASSERT_EQ(players, 32);
    std::vector<bool> taken(PLAYER_ANNOUNCER_IDS, false);
    for (int32_t i = 0; i < players; ++i)
    {
        const int32_t id = roster[i].m_AnnouncerId;
        ASSERT_GE(id, 0) << roster[i].m_Name;
        ASSERT_LT(id, PLAYER_ANNOUNCER_IDS) << roster[i].m_Name;
        EXPECT_FALSE(taken[static_cast<size_t>(id)]) << roster[i].m_Name;
        taken[static_cast<size_t>(id)] = true;
        for (int32_t form = 0; form < 2; ++form)
            EXPECT_EQ(bank(SOUND_NAME_CALL_FIRST + 2 * id + form), 5) << roster[i].m_Name;
    }
    delete[] roster;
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
