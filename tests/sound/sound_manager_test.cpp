#include <gtest/gtest.h>

#include <string>

#include "sound/pc_sound.h"
#include "sound/pc_sound_buffer.h"
#include "sound/sound_manager.h"
#include "tests/sound/sound_test_support.h"
#include "tools/pak/pak_builder.h"

using soundtest::SoundFolderTest;

namespace
{

// 190 effect samples s0..s189 in one bank (the list has no "*"), each a
// short wave, and two crowd streams and the music as wave files.
class SoundManagerTest : public SoundFolderTest
{
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        std::string list;
        pak::PakBuilder sfx;
        for (int i = 0; i < 190; ++i)
        {
            const std::string name = "s" + std::to_string(i);
            list += name + "\n";
            sfx.AddFile("out_sfx\\" + name, soundtest::MakeWave(1, 22050, std::vector<int16_t>(200, 8000)));
        }
        soundtest::WriteText("VOZA/filelist.txt", list);
        ASSERT_TRUE(sfx.Write("VOZA/AUDIO_SFX.PAK"));
        soundtest::WriteFile("VOZA/crowds/nc1.wav", soundtest::RampWave(20000, 44100));
        soundtest::WriteFile("VOZA/music/music.wav", soundtest::RampWave(20000, 44100));
        for (const char* name :
             {"AUDIOMODE", "SFXVOLUME", "MUSICVOLUME", "SPEECHVOLUME", "CROWDVOLUME", "COMMENTARYVOLUME"})
            m_Context.variables[name] = 255;
        m_Context.variables["AUDIOMODE"] = 1;
        m_Sound.Initialize();
        m_Sound.LoadBanks();
    }

    SoundManager::CLevel LevelOf(int channel) { return m_Sound.GetCurrentLevel(channel); }

    SoundManager m_Sound;
};

} // namespace

TEST_F(SoundManagerTest, SampleLevelsFollowVolumeAndPan)
{
    struct Case
    {
        int32_t id;
        int32_t volume;
        float pan;
        int channel;
        int32_t left;
        int32_t right;
    };
    const Case cases[] = {
        {8, -1, -2.0f, 6, 16382, 16382},
        {19, 1, -2.0f, 6, 64, 64},
        {20, -1, 0.5f, 11, 8191, 16382},
        {92, -1, -0.5f, 11, 16382, 8191},
        {93, -1, -3.0f, 2, 16382, 0},
        {103, -1, 3.0f, 2, 0, 16382},
        {104, 300, 0.0f, 0, 16382, 16382},
        {7, -7, -2.0f, 0, 0, 0},
        // The umpire's name calls play on the speech channel.
        {116, -1, -2.0f, 0, 16382, 16382},
        {117, -1, -2.0f, 11, 16382, 16382},
        {180, -1, -2.0f, 11, 16382, 16382},
        {181, -1, -2.0f, 0, 16382, 16382},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(m_Sound.PlaySample(c.id, 0.0f, -1, c.volume, c.pan, -1));
        EXPECT_EQ(LevelOf(c.channel).m_Left, c.left) << c.id;
        EXPECT_EQ(LevelOf(c.channel).m_Right, c.right) << c.id;
        EXPECT_TRUE(m_Sound.IsChannelPlaying(c.channel)) << c.id;
    }
}

// The default pitch names the rate a sample is recorded at: the umpire's
// calls (20..92) of another language at 11025 Hz, the umpire and the effects
// (93..106) of an indoor arena at 18000 Hz, every other at 22050 Hz; the
// effects archive serves every language, so the effects keep the arena's
// rate. An explicit pitch in Hz plays at that rate. Every recording here is
// at 22050 Hz, so any other rate shows as the buffer's frequency.
TEST_F(SoundManagerTest, DefaultPitchIsTheRateOfTheLanguagesAndArenasRecordings)
{
    struct Case
    {
        int32_t language;
        int32_t arena;
        int32_t id;
        int32_t pitch;
        uint32_t frequency;
    };
    const Case cases[] = {
        {0, 2, 20, -1, 0},        {0, 2, 93, -1, 0},         {0, 2, 106, -1, 0},    {0, 1, 20, -1, 18000},
        {0, 1, 93, -1, 18000},    {0, 1, 106, -1, 18000},    {0, 1, 19, -1, 0},     {0, 1, 107, -1, 0},
        {0, 1, 117, -1, 0},       {1, 2, 20, -1, 11016},     {4, 2, 92, -1, 11016}, {1, 2, 93, -1, 0},
        {2, 1, 20, -1, 11016},    {2, 1, 93, -1, 18000},     {1, 2, 8, -1, 0},      {1, 2, 117, -1, 0},
        {0, 2, 95, 17000, 16992}, {1, 2, 107, 11025, 11016}, {0, 1, 93, 22050, 0},  {0, 2, 93, 1536, 18000},
    };
    for (const Case& c : cases)
    {
        m_Context.language = c.language;
        m_Context.arenaSize = c.arena;
        m_Sound.PlaySample(c.id, 0.0f, 12, 255, -2.0f, c.pitch);
        ASSERT_NE(SOUND_GetChannelSound(12), nullptr) << c.id;
        EXPECT_EQ(SOUND_GetChannelSound(12)->GetBuffer(0)->GetFrequency(), c.frequency)
            << "language " << c.language << ", arena " << c.arena << ", sample " << c.id << " at " << c.pitch;
    }
    // Menu samples play as recorded.
    m_Context.language = 1;
    m_Sound.PlayMenuSample(2, -1, -1);
    ASSERT_NE(SOUND_GetChannelSound(0), nullptr);
    EXPECT_EQ(SOUND_GetChannelSound(0)->GetBuffer(0)->GetFrequency(), 0u);
}

TEST_F(SoundManagerTest, ChannelVolumeScalesTheRequestedVolume)
{
    m_Context.variables["SPEECHVOLUME"] = 128;
    m_Sound.Update(0.0f);
    EXPECT_EQ(m_Sound.GetChannelVolume(11), 128);
    m_Sound.PlaySample(30, 0.0f, -1, 128, -2.0f, -1); // v = 128 x 128 / 255 = 64
    EXPECT_EQ(LevelOf(11).m_Left, 4111);
}

TEST_F(SoundManagerTest, DelayedSamplesWaitAndTheQueueHoldsThirtyTwo)
{
    for (int i = 0; i < 32; ++i)
        m_Sound.PlaySample(93, 0.5f, 2, 255, -2.0f, -1);
    m_Sound.PlaySample(20, 0.5f, 11, 255, -2.0f, -1); // the 33rd is dropped
    m_Sound.Update(0.25f);
    EXPECT_EQ(LevelOf(2).m_Left, 0);
    m_Sound.Update(0.25f);
    EXPECT_EQ(LevelOf(2).m_Left, 16382);
    EXPECT_EQ(LevelOf(11).m_Left, 0);

    m_Sound.PlaySample(20, 0.1f, 11, 0, -2.0f, -1); // volume 0 never plays
    m_Sound.Update(0.2f);
    EXPECT_FALSE(m_Sound.IsChannelPlaying(11));
}

TEST_F(SoundManagerTest, FadeStepsPerFrameAndStopsAtItsEnd)
{
    m_Sound.FadeChannel(12, SOUND_NO_LINKED_CHANNEL, 255, 1.0f, true); // 0 to 16382: 273 a frame
    m_Sound.Update(1.0f / 60);
    EXPECT_EQ(LevelOf(12).m_Left, 273);
    for (int i = 1; i < 60; ++i)
        m_Sound.Update(1.0f / 60);
    EXPECT_EQ(LevelOf(12).m_Left, 16380);
    m_Sound.Update(1.0f / 60); // arrives: nothing more is sent
    EXPECT_EQ(LevelOf(12).m_Left, 16380);

    // A difference of 300 over 10 s moves by at least 1 a frame.
    m_Sound.PlaySample(30, 0.0f, 13, 255, -2.0f, -1);
    m_Sound.FadeChannel(13, SOUND_NO_LINKED_CHANNEL, 250, 10.0f, false);
    m_Sound.Update(1.0f / 60);
    EXPECT_EQ(LevelOf(13).m_Left, 16381);
}

TEST_F(SoundManagerTest, FadeOutStopsTheCrowdStreamAndItsPair)
{
    ASSERT_TRUE(m_Sound.playcrowdstream(12, -1));
    ASSERT_TRUE(m_Sound.IsChannelPlaying(9));
    EXPECT_EQ(LevelOf(9).m_Left, 16382 * 2 / 3);
    m_Sound.FadeChannel(9, 10, 0, 1.0f, true);
    for (int i = 0; i < 61 && m_Sound.IsChannelPlaying(9); ++i)
        m_Sound.Update(1.0f / 60);
    EXPECT_FALSE(m_Sound.IsChannelPlaying(9));
    EXPECT_EQ(SOUND_GetChannelSound(9), nullptr);

    EXPECT_TRUE(m_Sound.playcrowdstream(-1, -1)); // no stream: nothing
    EXPECT_FALSE(m_Sound.IsChannelPlaying(9));
}

TEST_F(SoundManagerTest, FadeWithoutTimeSetsTheTargetAtOnce)
{
    m_Sound.PlaySample(30, 0.0f, 11, 255, -2.0f, -1);
    m_Sound.FadeChannel(11, SOUND_NO_LINKED_CHANNEL, 100, 0.0f, false);
    EXPECT_EQ(LevelOf(11).m_Left, 6424);
    EXPECT_TRUE(m_Sound.IsChannelPlaying(11));
    m_Sound.FadeChannel(11, SOUND_NO_LINKED_CHANNEL, 0, -1.0f, true);
    EXPECT_EQ(LevelOf(11).m_Left, 0);
    EXPECT_FALSE(m_Sound.IsChannelPlaying(11));
}

TEST_F(SoundManagerTest, SixteenSlidesAtOnceAndAFadeToTheCurrentLevelTakesNone)
{
    m_Sound.FadeChannel(40, SOUND_NO_LINKED_CHANNEL, 0, 1.0f, false); // already at 0
    for (int channel = 20; channel < 36; ++channel)
        m_Sound.FadeChannel(channel, SOUND_NO_LINKED_CHANNEL, 255, 1.0f, false);
    m_Sound.FadeChannel(36, SOUND_NO_LINKED_CHANNEL, 255, 1.0f, false); // no slot left
    m_Sound.Update(1.0f / 60);
    EXPECT_EQ(LevelOf(35).m_Left, 273);
    EXPECT_EQ(LevelOf(36).m_Left, 0);
}

TEST_F(SoundManagerTest, ThreeDimensionalSamplesPanByAngleAndFadeWithDistance)
{
    struct Case
    {
        float x, y, z;
        int32_t left;
        int32_t right;
    };
    // The camera stands at the origin looking along +z; +x is on its left.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 16382, 16382},                                // at the listener: centred, full
        {0.0f, 0.0f, 34.0f, 2457, 2457},                                 // 34 m ahead: 0.15
        {0.0f, 0.0f, 100.0f, 2457, 2457}, {10.0f, 0.0f, 0.0f, 12287, 0}, // left: 10 m away gives 0.75
        {-10.0f, 0.0f, 0.0f, 0, 12287},                                  // right
    };
    for (const Case& c : cases)
    {
        m_Sound.PlaySample3D(93, c.x, c.y, c.z, -1, 1.0f, -1);
        EXPECT_EQ(LevelOf(2).m_Left, c.left) << c.x << " " << c.z;
        EXPECT_EQ(LevelOf(2).m_Right, c.right) << c.x << " " << c.z;
    }
}

// No camera shows the court (the menus, the loading screen): a 3D sample
// far to one side plays flat, at full level, and in surround with the
// placing of a sample without an angle.
TEST_F(SoundManagerTest, WithoutACameraThreeDimensionalSamplesPlayFlat)
{
    m_Context.hasCamera = false;
    const struct
    {
        int32_t mode;
        int32_t left;
        int32_t right;
    } cases[] = {{1, 16382, 16382}, {0, 16382, 16382}, {2, 13106, 26214}};
    for (const auto& c : cases)
    {
        m_Sound.SetAudioMode(c.mode, false);
        m_Sound.PlaySample3D(93, 30.0f, 0.0f, 0.0f, -1, 1.0f, -1);
        EXPECT_EQ(LevelOf(2).m_Left, c.left) << c.mode;
        EXPECT_EQ(LevelOf(2).m_Right, c.right) << c.mode;
    }
}

TEST_F(SoundManagerTest, SettersStoreApplyAndMirror)
{
    m_Sound.SetSfxVolume(100, true);
    EXPECT_EQ(m_Sound.GetSfxVolume(), 100);
    EXPECT_EQ(m_Sound.GetChannelVolume(0), 100);
    EXPECT_EQ(LevelOf(1).m_Left, 6424);
    m_Sound.SetSfxVolume(100, true); // unchanged, yet mirrored again
    EXPECT_EQ(m_Context.writes["SFXVOLUME"], 2);
    EXPECT_EQ(m_Context.variables["SFXVOLUME"], 100);

    m_Sound.SetCommentaryVolume(50, false);
    EXPECT_EQ(LevelOf(7).m_Left, 3212);
    EXPECT_EQ(m_Context.writes.count("COMMENTARYVOLUME"), 0u);

    m_Sound.SetAudioMode(0, true);
    EXPECT_EQ(m_Sound.GetAudioMode(), 0);
    EXPECT_EQ(m_Context.variables["AUDIOMODE"], 0);
}

TEST_F(SoundManagerTest, UpdateReadsTheAudioVariablesEveryEighthFrame)
{
    m_Context.frameCount = 3;
    m_Context.variables["MUSICVOLUME"] = 10;
    m_Sound.Update(0.0f);
    EXPECT_EQ(m_Sound.GetMusicVolume(), 255);
    m_Context.frameCount = 16;
    m_Sound.Update(0.0f);
    EXPECT_EQ(m_Sound.GetMusicVolume(), 10);
    EXPECT_EQ(m_Sound.GetChannelVolume(4), 10);
    EXPECT_EQ(LevelOf(3).m_Left, 642);
}

TEST_F(SoundManagerTest, AmbientCrowdLoopsUntilStopped)
{
    m_Sound.PlayAmbientCrowd(true);
    ASSERT_TRUE(m_Sound.IsChannelPlaying(5));
    ASSERT_TRUE(m_Sound.IsChannelPlaying(8));
    EXPECT_EQ(LevelOf(5).m_Left, 8223); // the level 128 on the left
    EXPECT_EQ(LevelOf(5).m_Right, 0);
    m_Context.device->Mix(1000); // five times the sample's length
    EXPECT_EQ(SOUND_GetChannelSound(5)->GetBuffer(0)->GetStatus(),
              audio::kStatusPlaying | audio::kStatusLooping);

    m_Sound.SetAmbientCrowdLevel(255); // slides to the crowd volume in 1 s
    for (int i = 0; i < 61; ++i)
        m_Sound.Update(1.0f / 60);
    EXPECT_GT(LevelOf(5).m_Left, 16000);

    m_Sound.PlayAmbientCrowd(false);
    EXPECT_FALSE(m_Sound.IsChannelPlaying(5));
    EXPECT_FALSE(m_Sound.IsChannelPlaying(8));
}

TEST_F(SoundManagerTest, MusicPlaysLoopingAndStopAllSoundsEndsTheMatchSoundsAndTheWaitingOnes)
{
    ASSERT_TRUE(m_Sound.PlayMusic());
    EXPECT_TRUE(m_Sound.IsChannelPlaying(3));
    EXPECT_EQ(LevelOf(3).m_Left, 16382);
    m_Sound.PlaySample(93, 0.0f, -1, -1, -2.0f, -1);
    m_Sound.PlaySample(20, 0.5f, 11, 255, -2.0f, -1); // a call still waiting
    m_Sound.PlayAmbientCrowd(true);
    m_Sound.StopAllSounds();
    for (int channel : {2, 3, 5, 8})
        EXPECT_FALSE(m_Sound.IsChannelPlaying(channel)) << channel;
    m_Sound.Update(1.0f);
    EXPECT_FALSE(m_Sound.IsChannelPlaying(11)) << "the waiting call played after the stop";

    m_Sound.PlayMusic();
    m_Sound.StopMusic();
    EXPECT_FALSE(m_Sound.IsChannelPlaying(3));
    EXPECT_EQ(LevelOf(4).m_Left, 0);
}

TEST_F(SoundManagerTest, MenuSamplesPlayOnChannelZeroAtTheirChannelsVolume)
{
    m_Sound.SetSfxVolume(200, false);
    m_Sound.PlayMenuSample(0, -1, -1); // id 0 is sample 4, whose channel is 0
    EXPECT_TRUE(m_Sound.IsChannelPlaying(0));
    EXPECT_EQ(LevelOf(0).m_Left, 12849);
    m_Sound.PlayMenuSample(50, 11, -1); // id 50 stays 50; volume from channel 11
    EXPECT_EQ(LevelOf(11).m_Left, 16382);
    EXPECT_TRUE(m_Sound.IsChannelPlaying(0));
}
