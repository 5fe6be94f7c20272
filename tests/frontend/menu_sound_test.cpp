// The front end's sound commands reaching the game's sound manager.
#include <gtest/gtest.h>

#include <string>

#include "frontend/menu_script_handler.h"
#include "sound/sound_manager.h"
#include "tests/sound/sound_test_support.h"
#include "tools/pak/pak_builder.h"

namespace
{

// 106 effect samples in the effects archive, run through gc_Sound.
class FrontendSoundTest : public soundtest::SoundFolderTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the files and variables below are written into
        // what it sets up.
        SoundFolderTest::SetUp();
        std::string list;
        pak::PakBuilder sfx;
        for (int i = 0; i < 106; ++i)
        {
            const std::string name = "s" + std::to_string(i);
            list += name + "\n";
            // 20000 samples at 22050 a second last about 0.9 s, long enough for a started sound to
            // be still playing when the test looks.
            sfx.AddFile("out_sfx\\" + name, soundtest::MakeWave(1, 22050, std::vector<int16_t>(20000, 8000)));
        }
        soundtest::WriteText("VOZA/filelist.txt", list);
        ASSERT_TRUE(sfx.Write("VOZA/AUDIO_SFX.PAK"));
        for (const char* name :
             {"AUDIOMODE", "SFXVOLUME", "MUSICVOLUME", "SPEECHVOLUME", "CROWDVOLUME", "COMMENTARYVOLUME"})
            m_Context.variables[name] = 255;
        // This replaces the 255 the loop has just given AUDIOMODE along with the volumes, so it
        // must come after the loop.
        m_Context.variables["AUDIOMODE"] = 1;
        // The list, the archive and the variables have to be in place before the manager starts
        // and loads its banks.
        gc_Sound.Initialize();
        gc_Sound.LoadBanks();
    }

    void TearDown() override
    {
        gc_Sound.StopAllSounds();
        gc_Frontend.Free();
        SoundFolderTest::TearDown();
    }
};

TEST_F(FrontendSoundTest, SfxPlaysTheMenuSampleOnChannelZero)
{
    gc_Frontend.RunScript("MENU P\nOBJECT TEXT CLICK\nONSELECT\nSFX 0\nEND\nEND\nEND\n");
    // Reading the script only stores the ONSELECT block; SFX 0 runs when the object is selected.
    EXPECT_FALSE(gc_Sound.IsChannelPlaying(0));
    gc_Frontend.FindPage("P")->FindChild("CLICK")->OnSelect();
    EXPECT_TRUE(gc_Sound.IsChannelPlaying(0));
}

} // namespace
