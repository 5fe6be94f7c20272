/*
 * Exercises the sample and commentary side of the sound layer against archives built for each
 * test. A sample number is looked up in the list file, the stars in that list decide its folder,
 * and the arena size picks the indoor or outdoor variant when the sample is played. Recordings are
 * told apart by length, so buffer sizes show what was chosen. SOUND_Init has to come before any
 * playing, and the stream count has to be set before the speech archive is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "sound/pc_sound.h"
#include "sound/pc_sound_buffer.h"
#include "tests/core/pak_fixture.h"
#include "tests/sound/sound_test_support.h"
#include "tools/pak/pak_builder.h"

using soundtest::SoundFolderTest;

namespace
{

// A short 22050 Hz mono wave (100 frames unless asked, at 0.5 of full
// scale): its length tells which recording plays.
std::vector<uint8_t> ShortWave(size_t frames = 100)
{
    return soundtest::MakeWave(1, 22050, std::vector<int16_t>(frames, 16384));
}

// The frames of the indoor and outdoor recordings of the banked data.
constexpr size_t kIndoorFrames = 120;
// Both arena lengths differ from each other and from the default 100 frames, so a buffer size
// points to one kind of recording.
constexpr size_t kOutdoorFrames = 140;

// MakeBankedData has to run before Start and OpenSpeech, which read the list and the archives it
// writes.
class PcSoundTest : public SoundFolderTest
{
protected:
    // The sample list a, b, *, c, *, d, *, e, f, *, g with every sample
    // present in the folders of both arena sizes, the indoor recordings
    // kIndoorFrames long and the outdoor ones kOutdoorFrames.
    void MakeBankedData()
    {
        // Stars only divide the groups and take no number, and line breaks mean no more than
        // spaces: a is sample 0, c is 2 and g is 6.
        soundtest::WriteText("VOZA/filelist.txt", "a b\n* c *\nd * e f\n* g\n");
        pak::PakBuilder sfx;
        pak::PakBuilder speech;
        for (const char* prefix : {"in_", "out_"})
        {
            const std::vector<uint8_t> wave = ShortWave(prefix[0] == 'i' ? kIndoorFrames : kOutdoorFrames);
            sfx.AddFile(std::string(prefix) + "sfx\\e", wave);
            sfx.AddFile(std::string(prefix) + "sfx\\f", wave);
            speech.AddFile(std::string(prefix) + "line\\c", wave);
            speech.AddFile(std::string(prefix) + "ump\\d", wave);
            speech.AddFile(std::string(prefix) + "name\\g", wave);
        }
        sfx.AddFile("menu\\a", ShortWave());
        // The entry exists but is only four bytes long, so b is found in the archive and still
        // cannot be played.
        sfx.AddFile("menu\\b", std::vector<uint8_t>{'R', 'I', 'F', 'F'}); // not a wave
        speech.AddFile("comm\\hello.wav", ShortWave());
        ASSERT_TRUE(sfx.Write("VOZA/AUDIO_SFX.PAK"));
        ASSERT_TRUE(speech.Write("VOZA/AUDIO_FRENCH.PAK"));
    }

    void Start()
    {
        ASSERT_EQ(SOUND_Init(), 1);
        SOUND_CreateChannelEvents();
    }

    void OpenSpeech(int language)
    {
        m_Context.variables["LANGUAGE"] = language;
        // Commentary names are appended after the streams already counted, so setting 31 first
        // makes the commentary begin at stream 31.
        SOUND_SetStreamCount(31);
        SOUND_OpenVoiceOverPak();
    }
};

} // namespace

TEST_F(PcSoundTest, SampleListStarsSplitTheBanksIntoTheirFolders)
{
    MakeBankedData();
    for (int arena : {2, 1})
    {
        // Both rounds use the same archives; the shutdown at the end lets the second arena size
        // begin afresh.
        m_Context.arenaSize = arena;
        Start();
        OpenSpeech(1);
        // a: menu; c: line calls; d: umpire; e, f: effects; g: a name
        // call, from the arena's folders. b is no wave.
        const size_t room = arena < 2 ? kIndoorFrames : kOutdoorFrames;
        const size_t frames[] = {100, 0, room, room, room, room, room};
        for (int index = 0; index < 7; ++index)
        {
            SCOPED_TRACE("arena " + std::to_string(arena) + " sample " + std::to_string(index));
            // The one channel serves all seven samples, so b must also silence what a left playing
            // there.
            SOUND_PlaySample(index, 11, 16383, 16383, -1);
            EXPECT_EQ(SOUND_IsChannelPlaying(11), frames[index] != 0);
            if (frames[index] != 0)
                EXPECT_EQ(SOUND_GetChannelSound(11)->GetBufferSize(), frames[index] * 2);
        }
        SOUND_Shutdown();
    }
}

// An indoor arena plays a recording its folder lacks from the outdoor
// folder, logged once; an outdoor arena never plays an indoor recording.
TEST_F(PcSoundTest, AnIndoorRecordingTheArchiveLacksPlaysTheOutdoorOne)
{
    // Names in a list without stars are effects, so these two are looked up in the sfx folders.
    soundtest::WriteText("VOZA/filelist.txt", "e f\n");
    pak::PakBuilder sfx;
    sfx.AddFile("in_sfx\\e", ShortWave(kIndoorFrames));
    sfx.AddFile("out_sfx\\f", ShortWave(kOutdoorFrames));
    ASSERT_TRUE(sfx.Write("VOZA/AUDIO_SFX.PAK"));
    CCapturedTrace trace;
    Start();
    m_Context.arenaSize = 1;
    // Playing twice shows that the outdoor recording is used each time, while the log line appears
    // once.
    for (int twice = 0; twice < 2; ++twice)
    {
        SOUND_PlaySample(1, 2, 16383, 16383, -1);
        ASSERT_NE(SOUND_GetChannelSound(2), nullptr);
        EXPECT_EQ(SOUND_GetChannelSound(2)->GetBufferSize(), kOutdoorFrames * 2);
    }
    const std::string log = trace.Take();
    const std::string line = "Indoor sample in_sfx\\f is missing: out_sfx\\f plays instead\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and the last match are the same position only if the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged twice";

    m_Context.arenaSize = 2;
    // Sample e exists only in the indoor folder, so the outdoor arena has nothing to play and
    // reports the outdoor name.
    SOUND_PlaySample(0, 2, 16383, 16383, -1);
    EXPECT_FALSE(SOUND_IsChannelPlaying(2));
    EXPECT_NE(trace.Take().find("Failed to create and play sound: out_sfx\\e\n"), std::string::npos);
}

TEST_F(PcSoundTest, SampleIndexOutsideTheListLeavesTheChannelSilent)
{
    MakeBankedData();
    Start();
    // A sound is started first, so the silence below has to come from the bad index. The list has
    // seven names, which makes 7 the first number past its end.
    SOUND_PlaySample(0, 4, 100, 100, -1);
    ASSERT_TRUE(SOUND_IsChannelPlaying(4));
    for (int index : {-1, 7, 5000})
    {
        SOUND_PlaySample(index, 4, 100, 100, -1);
        EXPECT_FALSE(SOUND_IsChannelPlaying(4)) << index;
        EXPECT_EQ(SOUND_GetChannelSound(4), nullptr);
    }
}

TEST_F(PcSoundTest, MissingSampleListFailsInitButTheGameGoesOn)
{
    // Without the list SOUND_Init returns 0, but later calls still have to work and simply play
    // nothing.
    EXPECT_EQ(SOUND_Init(), 0);
    SOUND_CreateChannelEvents();
    SOUND_PlaySample(0, 0, 100, 100, -1);
    EXPECT_FALSE(SOUND_IsChannelPlaying(0));
}

TEST_F(PcSoundTest, OverlongNamesAreCutAndTheListStopsAtItsCapacity)
{
    // The overlong name is cut but keeps its place as sample 0, so a stays sample 1 and n0 becomes
    // sample 2.
    std::string list = std::string(70, 'x') + " a\n";
    // Name n followed by i gets number i + 2. The list holds 2048 names, so number 2047 is n2045.
    for (int i = 0; i < SOUND_MAX_SAMPLES; ++i)
        list += "n" + std::to_string(i) + "\n";
    soundtest::WriteText("VOZA/filelist.txt", list);
    pak::PakBuilder sfx;
    sfx.AddFile("out_sfx\\a", ShortWave());
    sfx.AddFile("out_sfx\\n2045", ShortWave());
    sfx.AddFile("out_sfx\\n2046", ShortWave());
    ASSERT_TRUE(sfx.Write("VOZA/AUDIO_SFX.PAK"));
    Start();
    SOUND_PlaySample(1, 0, 100, 100, -1); // "a" still comes second
    EXPECT_TRUE(SOUND_IsChannelPlaying(0));
    SOUND_PlaySample(2047, 0, 100, 100, -1); // the last that fits is "n2045"
    EXPECT_TRUE(SOUND_IsChannelPlaying(0));
    // The archive does have a recording for n2046, so silence here can only come from the list's
    // limit.
    SOUND_PlaySample(2048, 0, 100, 100, -1); // "n2046" was left out

    EXPECT_FALSE(SOUND_IsChannelPlaying(0));
}

TEST_F(PcSoundTest, OneShotEndsButTheChannelCountsAsPlayingUntilStopped)
{
    MakeBankedData();
    Start();
    SOUND_PlaySample(0, 2, 16383, 16383, -1);
    // The buffer belongs to the channel's sound, so this pointer must not be used after
    // SOUND_StopChannel below.
    const audio::Buffer* buffer = SOUND_GetChannelSound(2)->GetBuffer(0);
    EXPECT_EQ(buffer->GetStatus(), audio::kStatusPlaying);
    m_Context.device->Mix(50);
    // Positions count bytes: 50 frames of two bytes each.
    EXPECT_EQ(buffer->GetCurrentPosition(), 100u);
    // This brings the total to 110 frames, past the end of the 100-frame wave, so the buffer stops
    // by itself.
    m_Context.device->Mix(60);
    EXPECT_EQ(buffer->GetStatus(), 0u);
    EXPECT_TRUE(SOUND_IsChannelPlaying(2));

    // A channel may be given as its number or as 64 plus its number. Channels run from 0 to 47, so
    // 48 and 64 + 48 = 112 are both refused with -1.
    EXPECT_EQ(SOUND_StopChannel(66), 0); // 64 + 2
    EXPECT_FALSE(SOUND_IsChannelPlaying(2));
    EXPECT_EQ(SOUND_GetChannelSound(2), nullptr);
    EXPECT_EQ(SOUND_StopChannel(48), -1);
    EXPECT_EQ(SOUND_StopChannel(112), -1);
    EXPECT_EQ(SOUND_StopChannel(-1), -1);
}

TEST_F(PcSoundTest, LevelsBecomeVolumeAndPan)
{
    MakeBankedData();
    Start();
    struct Case
    {
        int left;
        int right;
        int32_t pan;
        int32_t volume;
    };
    // Pan is 10000 * (right - left) / (right + left), and volume is 2000 * log10 of the mean level
    // over 16383. For 8191 and 16382, pan is 8191 / 24573 of 10000, or 3333, and the mean 12286.5
    // gives -249.9, cut to -249. Two zero levels give a centred pan and -8428, the value for a
    // level of 1, so neither a division by zero nor the logarithm of zero arises.
    const Case cases[] = {
        {16383, 0, -10000, -602}, {0, 16383, 10000, -602},   {0, 0, 0, -8428},
        {16383, 16383, 0, 0},     {8191, 16382, 3333, -249}, // truncated toward 0
        {32767, 32767, 0, 0},                                // surround levels past the range clamp to full
    };
    for (const Case& c : cases)
    {
        SOUND_PlaySample(0, 1, c.left, c.right, -1);
        const audio::Buffer* buffer = SOUND_GetChannelSound(1)->GetBuffer(0);
        EXPECT_EQ(buffer->GetPan(), c.pan) << c.left << "," << c.right;
        EXPECT_EQ(buffer->GetVolume(), c.volume) << c.left << "," << c.right;
    }
}

TEST_F(PcSoundTest, VoiceOverPakFollowsLanguageAndAppendsCommentaryNames)
{
    MakeBankedData();
    Start();
    // The null entry is skipped and leaves no gap: two names follow the 31 streams, so the count
    // is 33 and "bye" is stream 32.
    m_Context.speech = {"hello", nullptr, "bye"};
    OpenSpeech(1);
    EXPECT_EQ(SOUND_GetCommentaryBase(), 31);
    EXPECT_EQ(SOUND_GetStreamCount(), 33);
    EXPECT_STREQ(SOUND_GetStreamName(31), "comm\\hello.wav");
    EXPECT_STREQ(SOUND_GetStreamName(32), "comm\\bye.wav");
    EXPECT_EQ(SOUND_GetStreamName(33), nullptr);

    // The first argument is the stream number with the base included, not the line's place in the
    // speech table.
    SOUND_PlayCommentaryLine(31, 0, 7, 16383, 16383, -1);
    EXPECT_TRUE(SOUND_IsChannelPlaying(7));
    // A line without a recording still ends the one playing on the channel.
    SOUND_PlayCommentaryLine(32, 0, 7, 16383, 16383, -1); // not in the archive
    EXPECT_FALSE(SOUND_IsChannelPlaying(7));
    EXPECT_EQ(SOUND_PlayCommentaryLine(600, 0, 7, 16383, 16383, -1), 0);

    // A language outside 0..4 is English, whose archive is missing here.
    SOUND_Shutdown();
    Start();
    OpenSpeech(9);
    SOUND_PlayCommentaryLine(31, 0, 7, 16383, 16383, -1);
    EXPECT_FALSE(SOUND_IsChannelPlaying(7));
}

TEST_F(PcSoundTest, PlayingOnABusyChannelReplacesTheFirstSound)
{
    MakeBankedData();
    Start();
    SOUND_PlaySample(0, 3, 16383, 16383, -1);
    // Ten frames move the first sound to byte 20, so a position of 0 afterwards can only belong to
    // the new one.
    m_Context.device->Mix(10);
    SOUND_PlaySample(4, 3, 16383, 16383, -1);
    ASSERT_NE(SOUND_GetChannelSound(3), nullptr);
    EXPECT_EQ(SOUND_GetChannelSound(3)->GetBuffer(0)->GetCurrentPosition(), 0u);
}
