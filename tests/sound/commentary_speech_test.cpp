/*
 * Follows the game's commentary table from line numbers to the recordings that play. The fixture
 * feeds the whole speech table to the sound context, writes an archive of three recordings with
 * different lengths, and only then starts the sound manager and loads its banks. One test compares
 * the stream names, counted from the commentary base, with the table; the other plays lines and
 * tells by buffer size which recording was chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/commentary_table.h"
#include "sound/pc_sound.h"
#include "sound/pc_sound_buffer.h"
#include "sound/sound_manager.h"
#include "tests/sound/sound_test_support.h"
#include "tools/pak/pak_builder.h"

using soundtest::SoundFolderTest;

namespace
{

constexpr int kCommentaryChannel = 7;

// A mono wave of `frames` frames: its length tells which recording plays.
std::vector<uint8_t> Recording(uint32_t frames)
{
    return soundtest::MakeWave(1, 22050, std::vector<int16_t>(frames, 12000));
}

// The game's own speech table, on the null audio device, with an English
// speech archive of three recordings.
class SoundCommentarySpeechTest : public SoundFolderTest
{
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        for (int32_t i = 0; i < SPEECH_ENTRIES; ++i)
            m_Context.speech.push_back(GetSpeechTableName(i));
        // Start-up reports failure without a sample list, so a list of one name is written.
        soundtest::WriteText("VOZA/filelist.txt", "a\n");
        pak::PakBuilder speech;
        speech.AddFile("comm\\KOB07A.wav", Recording(100));
        speech.AddFile("comm\\KOB64B.wav", Recording(200));
        speech.AddFile("comm\\foo.wav", Recording(300));
        ASSERT_TRUE(speech.Write("VOZA/AUDIO_ENGLISH.PAK"));
        m_Context.variables["LANGUAGE"] = 0;
        m_Context.variables["COMMENTARYVOLUME"] = 255;
        m_Sound.Initialize();
        m_Sound.LoadBanks();
    }

    SoundManager m_Sound;
};

} // namespace

TEST_F(SoundCommentarySpeechTest, EveryLineOfTheTableIsOneStreamInOrder)
{
    EXPECT_EQ(m_Context.speech.size(), static_cast<size_t>(SPEECH_ENTRIES));
    const int base = SOUND_GetCommentaryBase();
    // The count is held against COMMENTARY_LINES and not SPEECH_ENTRIES, since a null entry in the
    // speech table adds no stream.
    ASSERT_EQ(SOUND_GetStreamCount() - base, COMMENTARY_LINES);
    for (int line = 0; line < COMMENTARY_LINES; ++line)
    {
        const std::string expected = std::string("comm\\") + GetCommentaryLineName(line) + ".wav";
        EXPECT_STREQ(SOUND_GetStreamName(base + line), expected.c_str()) << line;
    }
}

TEST_F(SoundCommentarySpeechTest, LinesPlayTheirRecordings)
{
    struct Case
    {
        int32_t m_Line;
        uint32_t m_Frames; // 0: no recording in the archive
    };
    const Case cases[] = {{0, 100}, {94, 200}, {95, 200}, {205, 300}, {213, 300}, {1, 0}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(m_Sound.PlayCommentary(c.m_Line, -1, 31, 63));
        EXPECT_EQ(SOUND_IsChannelPlaying(kCommentaryChannel), c.m_Frames != 0) << c.m_Line;
        if (c.m_Frames != 0)
        {
            ASSERT_NE(SOUND_GetChannelSound(kCommentaryChannel), nullptr);
            EXPECT_EQ(SOUND_GetChannelSound(kCommentaryChannel)->GetBufferSize(), c.m_Frames * 2) << c.m_Line;
        }
    }
}
