// The options pages walked on the keys, as a new player finds them, in a
// copy of the sample data on the null devices in a 1280 x 720 full-screen
// mode: every setting is changed, the game is torn down and started again,
// and each setting is found kept in "settings.cfg" and in force (the sound
// manager's volumes, the cameras' proportions and the overlay's layout, the
// picture's place and gamma, the rules' speed and replays).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_saves.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"
#include "platform/kit/kit.h"
#include "sound/sound_manager.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_boot_fixture.h"

namespace
{
using namespace datatest;

constexpr uint8_t KEY_LEFT = 0xCB;

class DataOptionsTest : public DataBootGlTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(DataDir(), m_Copy.Path() / "data", std::filesystem::copy_options::recursive);
        std::filesystem::remove(m_Copy.Path() / "data" / "settings.cfg");
        DataBootGlTest::SetUp();
    }

    void TearDown() override
    {
        DataBootGlTest::TearDown();
        ResetSettings();
    }

    std::filesystem::path DataFolder() override { return m_Copy.Path() / "data"; }

    // A desktop of 1280 x 720, in a window or full screen: the display
    // choice takes the full-screen mode.
    std::unique_ptr<kit::Device> MakeDevice() override
    {
        const RwVideoMode modes[] = {{1280, 720, 32, 0, 60, 0}, {1280, 720, 32, rwVIDEOMODEEXCLUSIVE, 60, 0}};
        return std::make_unique<kit::NullDevice>(modes, 2);
    }

    // The settings a new process starts with (the global objects outlive
    // the application object a restart makes again).
    static void ResetSettings()
    {
        gc_Sound.SetAudioMode(1, false);
        for (auto set :
             {&SoundManager::SetSfxVolume, &SoundManager::SetSpeechVolume, &SoundManager::SetMusicVolume,
              &SoundManager::SetCrowdVolume, &SoundManager::SetCommentaryVolume})
            (gc_Sound.*set)(255, false);
        gc_Camera.SetWidescreen(0, 0, false);
        gc_Camera.SetScreenPosition(CAMERA_SCREEN_X, CAMERA_SCREEN_Y, false);
        gc_Camera.SetGamma(CAMERA_GAMMA, false);
        gc_GameState.SetGameSpeed(1, false);
        gc_GameState.SetAutoReplay(true, false);
    }

    // Starts the game on the main page with the settings read as WinMain
    // reads them.
    void Start()
    {
        BootToTheMainPage();
        m_Loaded = gc_GameSaves.LoadSettingsAtStart(m_App->m_Width, m_App->m_Height,
                                                    m_Platform.m_PlatformPC.m_FullScreen != 0);
    }

    void Press(uint8_t key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            Frame({key});
            Frame();
        }
    }

    void Open(uint8_t key, int downs, const char* page)
    {
        Press(KEY_DOWN, downs);
        Press(key);
        RunUntilPage(page, 120, 30);
    }

    int32_t Int(const char* name) { return gc_Frontend.GetVariableInt(name); }

    // The view window of a camera slot as the kit has it.
    static RwV2d ViewWindow(int32_t slot) { return *RwCameraGetViewWindow(gc_Camera.GetCamera(slot)); }

    std::vector<uint8_t> SettingsBytes()
    {
        std::ifstream in(DataFolder() / "settings.cfg", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CTempFolder m_Copy;
    int32_t m_Loaded = 0;
};

TEST_F(DataOptionsTest, EverySettingOfTheOptionsPagesIsKeptAndInForceAfterARestart)
{
    Start();
    ASSERT_EQ(m_App->m_Width, 1280);
    ASSERT_EQ(m_App->m_Height, 720);
    // No settings file yet: a 16:9 full screen starts in widescreen, the
    // menus' layout in the middle 960 x 720 and the pictures in proportion.
    EXPECT_EQ(m_Loaded, -1);
    EXPECT_EQ(gc_Camera.IsWidescreen(), 1);
    EXPECT_TRUE(gc_2DRender.IsCentredLayout());
    EXPECT_NEAR(ViewWindow(1).x / ViewWindow(1).y, 16.0f / 9.0f, 1e-3f);
    const int32_t music = Int("MUSICVOLUME");
    const int32_t sfx = Int("SFXVOLUME");
    const int32_t commentary = Int("COMMENTARYVOLUME");
    const int32_t speech = Int("SPEECHVOLUME");
    const int32_t crowd = Int("CROWDVOLUME");

    Press(KEY_UP, 2); // Quit, then Options
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 600, 30);

    // The sound: each volume heard at its new level within a few frames.
    Open(KEY_ENTER, 0, "SOUNDOPTIONSMENU");
    Press(KEY_RIGHT); // music
    Press(KEY_DOWN);
    Press(KEY_LEFT, 2); // effects
    Press(KEY_DOWN);
    Press(KEY_LEFT); // commentary
    Press(KEY_DOWN);
    Press(KEY_RIGHT); // the umpire's calls
    Press(KEY_DOWN);
    Press(KEY_LEFT, 3); // crowd
    Press(KEY_DOWN);
    Press(KEY_LEFT); // mono
    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_EQ(gc_Sound.GetMusicVolume(), music + 15);
    EXPECT_EQ(gc_Sound.GetSfxVolume(), sfx - 30);
    EXPECT_EQ(gc_Sound.GetCommentaryVolume(), commentary - 15);
    EXPECT_EQ(gc_Sound.GetSpeechVolume(), speech + 15);
    EXPECT_EQ(gc_Sound.GetCrowdVolume(), crowd - 45);
    EXPECT_EQ(Int("AUDIOMODE"), 0);
    Press(KEY_DOWN);
    Press(KEY_ENTER); // back
    RunUntilPage("OPTIONSMENU", 120, 30);

    // The display: each change seen at once.
    Open(KEY_ENTER, 1, "DISPLAYOPTIONSMENU");
    Press(KEY_RIGHT); // widescreen off
    EXPECT_EQ(gc_Camera.IsWidescreen(), 0);
    EXPECT_FALSE(gc_2DRender.IsCentredLayout());
    EXPECT_NEAR(ViewWindow(1).x / ViewWindow(1).y, 4.0f / 3.0f, 1e-3f);
    Press(KEY_DOWN);
    Press(KEY_RIGHT, 2); // the picture 8 units right
    Press(KEY_DOWN);
    Press(KEY_LEFT); // and 4 up
    Press(KEY_DOWN);
    Press(KEY_RIGHT, 3); // brighter
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().shiftX, 8.0f / 640.0f);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().shiftY, -4.0f / 448.0f);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().gamma, 152.0f / 128.0f);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 120, 30);

    // The game: Esc puts back what the page changed.
    Open(KEY_ENTER, 2, "GAMEOPTIONSMENU");
    Press(KEY_RIGHT); // fast
    Press(KEY_DOWN);
    Press(KEY_RIGHT); // no replays
    EXPECT_EQ(Int("GAMESPEED"), 2);
    EXPECT_EQ(Int("AUTOREPLAY"), 0);
    Press(KEY_ESCAPE);
    RunUntilPage("OPTIONSMENU", 120, 30);
    EXPECT_EQ(Int("GAMESPEED"), 1);
    EXPECT_EQ(Int("AUTOREPLAY"), 1);
    EXPECT_TRUE(gc_GameState.GetAutoReplay());
    Open(KEY_ENTER, 2, "GAMEOPTIONSMENU");
    Press(KEY_LEFT); // slow
    Press(KEY_DOWN);
    Press(KEY_RIGHT); // no replays
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 120, 30);
    EXPECT_FALSE(gc_GameState.GetAutoReplay());
    Press(KEY_UP); // Back
    Press(KEY_ENTER);
    RunUntilPage("MAINMENUPC", 600, 10);

    std::vector<uint8_t> want(GAMESAVE_SETTINGS_SIZE, 0);
    const std::vector<std::pair<size_t, int32_t>> fields = {{0, 12},
                                                            {2, 34},
                                                            {4, 0},
                                                            {5, sfx - 30},
                                                            {6, speech + 15},
                                                            {7, music + 15},
                                                            {8, crowd - 45},
                                                            {9, commentary - 15},
                                                            {10, 0},
                                                            {11, Int("SETSPERMATCH")},
                                                            {12, Int("TIEBREAK")},
                                                            {13, Int("DIFFICULTYLEVEL")},
                                                            {14, Int("AIDIFFICULTYLEVEL")},
                                                            {15, Int("GAMESPERSET")},
                                                            {16, 1},
                                                            {17, 0},
                                                            {18, 104},
                                                            {19, 141},
                                                            {20, 152}};
    for (const auto& [offset, value] : fields)
        want[offset] = static_cast<uint8_t>(value);
    const std::vector<uint8_t> saved = SettingsBytes();
    ASSERT_EQ(saved.size(), want.size());
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ(saved[i], want[i]) << "byte " << i;

    // A new start: the settings come back from the file and are in force.
    EndApp();
    ResetSettings();
    NewApp();
    Start();
    EXPECT_EQ(m_Loaded, 1);
    EXPECT_EQ(gc_Sound.GetMusicVolume(), music + 15);
    EXPECT_EQ(gc_Sound.GetSfxVolume(), sfx - 30);
    EXPECT_EQ(gc_Sound.GetCommentaryVolume(), commentary - 15);
    EXPECT_EQ(gc_Sound.GetSpeechVolume(), speech + 15);
    EXPECT_EQ(gc_Sound.GetCrowdVolume(), crowd - 45);
    EXPECT_EQ(gc_Sound.GetAudioMode(), 0);
    EXPECT_EQ(Int("AUDIOMODE"), 0);
    EXPECT_EQ(gc_Camera.IsWidescreen(), 0);
    EXPECT_FALSE(gc_2DRender.IsCentredLayout());
    EXPECT_NEAR(ViewWindow(0).x / ViewWindow(0).y, 4.0f / 3.0f, 1e-3f);
    EXPECT_EQ(gc_Camera.GetScreenX(), 104);
    EXPECT_EQ(gc_Camera.GetScreenY(), 141);
    EXPECT_EQ(gc_Camera.GetGamma(), 152);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().shiftX, 8.0f / 640.0f);
    EXPECT_FLOAT_EQ(kit::GetPresentAdjust().gamma, 152.0f / 128.0f);
    EXPECT_EQ(gc_GameState.GetGameSpeed(), 0);
    EXPECT_FALSE(gc_GameState.GetAutoReplay());
    EXPECT_EQ(Int("AUTOREPLAY"), 0);
}

} // namespace
