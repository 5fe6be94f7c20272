// The game library started on the sample data and driven frame by frame with
// fixed steps and the fake keyboard: the title page, the language page,
// English, the main page, and Quit. Each page is saved as a picture beside
// the test program and must show its text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/credits.h"
#include "app/game_saves.h"
#include "controls/input_devices.h"
#include "app/main_loop.h"
#include "core/pak_file.h"
#include "court/court.h"
#include "app/tennis_app.h"
#include "assets/player_profile.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "frontend/face_select_screen.h"
#include "frontend/globe_screen.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_tables.h"
#include "frontend/menu_variable.h"
#include "frontend/season_screen_state.h"
#include "match/tournament.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/rt/rt.h"
#include "overlay/onscreen.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"
#include "sound/pc_sound.h"
#include "sound/sound_manager.h"
#include "tests/data/data_boot_fixture.h"
#include "tests/data/data_fixture.h"
#include "tests/support/boot_platform.h"
#include "tools/datamake/canvas.h"
#include "platform/kit/detail/plugin_registry.h"
#include "platform/kit/rw_plugin.h"

namespace
{

using namespace datatest;

TEST_F(DataBootGlTest, TheGameBootsThroughTheTitleAndLanguagePagesToTheMainMenuAndQuits)
{
    CCapturedTrace trace;
    ASSERT_TRUE(m_App->RwInitialise(nullptr));
    EXPECT_EQ(m_App->GetNumPlayerRecords(), 32);
    gc_Sound.Initialize();

    RunUntilPage("TITLESCREEN", 10, 90);
    // "Press Enter" pulses: the picture is taken while it is bright.
    CMenuVariable* blink = gc_Frontend.FindPage("TitleScreen")->FindVariable("BLINK");
    ASSERT_NE(blink, nullptr);
    auto bright = [blink]
    {
        int32_t value = 0;
        blink->GetInt(&value);
        return value >= 5 && value < 25;
    };
    for (int i = 0; i < 60 && !bright(); ++i)
        Frame();
    Screenshot("boot_1_title");
    EXPECT_GT(Count(240, 355, 400, 385, White), 40) << "no \"Press Enter\"";

    Frame({KEY_ENTER});
    RunUntilPage("LANGUAGESELECTIONMENU", 600, 90);
    Screenshot("boot_2_language");
    EXPECT_GT(Count(100, 66, 540, 92, Gold), 40) << "no heading";
    EXPECT_GT(Count(270, 130, 420, 360, [](datamake::Rgba p) { return p.r > 150 && p.g > 150 && p.b > 150; }),
              100)
        << "no language names";

    Frame({KEY_ENTER});
    RunUntilPage("MAINMENUPC", 600, 90);
    EXPECT_EQ(gc_Frontend.GetVariableInt("LANGUAGE"), 0);
    EXPECT_EQ(gc_Frontend.GetVariableInt("LANGUAGE_SELECT_DONE"), 1);
    Screenshot("boot_3_main");
    EXPECT_GT(Count(200, 44, 440, 76, Gold), 40) << "no heading";
    EXPECT_GT(Count(200, 120, 440, 360, White), 100) << "no items";

    // Up from the first item reaches Quit; selecting it ends the program.
    Frame({KEY_UP});
    Frame();
    Frame({KEY_ENTER});
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 9);
    Frame();
    EXPECT_TRUE(GetMainLoop().IsQuitPosted());

    // Everything the pages use is in the data: scripts that parse, pictures,
    // fonts and menu sounds. (The match's models are not there yet.)
    const std::string log = trace.Take();
    for (const char* fault : {"UNKNOWN", "FAILED to load menu texture", "FAILED to get menu texture",
                              "Failed to load font texture", "Failed to create and play sound",
                              "Failed to load texture dictionary", "Failed to open text script",
                              "Failed to open component file", "Failed to open string define file"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

// The view of the game camera, "" for none.
std::string GameView()
{
    const CCameraBlock* view = gc_Camera.GetCurrentView(0);
    return view && view->GetName() ? view->GetName() : "";
}

// Whether the game camera still flies the arena's intro.
bool IsIntroFlying()
{
    return GameView() == "INTRO1";
}

// Ninety seconds without a key on the main page start a demonstration
// between two computer players; its points end in replays and cut-scenes
// (the players of the sample data do not strike yet, so the rules are told
// of each point); a key ends it on the main page.
TEST_F(DataBootGlTest, NinetySecondsIdlePlayADemonstrationThatAKeyEnds)
{
    BootToTheMainPage();
    for (int i = 0; i < 88; ++i)
        Frame({}, 1.0f);
    EXPECT_FALSE(gc_GameState.IsInMatch());
    for (int i = 0; i < 4 && !gc_GameState.IsInMatch(); ++i)
        Frame({}, 1.0f);
    ASSERT_TRUE(gc_GameState.IsInMatch());
    ASSERT_TRUE(m_App->m_DemoRunning);
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 2);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "AUSIE");
    ASSERT_NE(m_App->m_Players[1], nullptr);
    EXPECT_TRUE(m_App->m_Players[0]->IsComputerControlled());
    EXPECT_TRUE(m_App->m_Players[1]->IsComputerControlled());
    // The match opens with the arena's intro, a flight over the stands
    // without the score; the broadcast view and the score follow it.
    for (int i = 0; i < 30; ++i)
        Frame();
    Screenshot("demo_0_intro");
    for (int i = 0; i < 900 && IsIntroFlying(); ++i)
        Frame();
    EXPECT_FALSE(IsIntroFlying());
    // (Past the change of view's screen effect.)
    for (int i = 0; i < 90; ++i)
        Frame();
    Screenshot("demo_1_match");
    EXPECT_GT(Count(270, 18, 370, 40, White), 20) << "no \"D E M O\"";
    EXPECT_GT(Count(40, 32, 130, 62, White), 20) << "no score panel";

    int scenes = 0;
    for (int point = 0; point < 3; ++point)
    {
        gc_GameState.PointFinished(point % 2, 1, 0.2f);
        bool seen = false;
        bool ended = false;
        for (int i = 0; i < 600 && !ended; ++i)
        {
            Frame();
            if (m_App->IsCutSceneRunning())
            {
                if (!seen && point == 1)
                    Screenshot("demo_2_cut_scene");
                seen = true;
            }
            ended = seen && !m_App->IsCutSceneRunning();
        }
        scenes += ended ? 1 : 0;
    }
    EXPECT_EQ(scenes, 3);
    EXPECT_EQ(gc_GameState.GetPointValue(0) + gc_GameState.GetPointValue(1), 45) << "15 - 30 or 30 - 15";
    EXPECT_TRUE(m_App->m_DemoRunning);

    Frame({KEY_SPACE});
    RunUntilPage("MAINMENUPC", 120, 30);
    EXPECT_FALSE(gc_GameState.IsInMatch());
    EXPECT_FALSE(m_App->m_DemoRunning);
    Screenshot("demo_3_main_menu");
    EXPECT_LT(Count(270, 18, 370, 40, White), 5) << "\"D E M O\" over the menus";
}

// A cut-scene's close-up between points frames its player's head and
// shoulders: the head in the upper half of the picture, not above it.
TEST_F(DataBootGlTest, ACutScenesCloseUpShowsThePlayersHead)
{
    ASSERT_TRUE(m_App->RwInitialise(nullptr));
    gc_Sound.Initialize();
    InitPads();
    RunUntilPage("TITLESCREEN", 10, 10);
    m_App->m_TitlePagePending = false;
    m_App->SetGamePlayers(-1, 0, -1, 3, -1, -1, -1, -1);
    m_App->SetSelectedPlayer(0, 3);
    m_App->SetSelectedPlayer(1, 20);
    gc_Frontend.SetVariableString("COURTNAME", "SWEDEN");
    gc_Frontend.SetVariableInt("GAMEMODE", 2);
    gc_Frontend.EndMenu(0);
    for (int i = 0; i < 3 && !gc_GameState.IsInMatch(); ++i)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    for (int i = 0; i < 900 && IsIntroFlying(); ++i)
        Frame();

    bool framed = false;
    for (int point = 0; point < 8 && !framed; ++point)
    {
        gc_GameState.PointFinished(point % 2, 1, 0.2f);
        int close = 0;
        for (int i = 0; i < 600 && close < 60; ++i)
        {
            Frame();
            const bool closeUp = m_App->IsCutSceneRunning() && GameView() == "CINEMATIC1";
            close = closeUp ? close + 1 : (close > 0 ? 1000 : 0);
        }
        if (close != 60 || !m_App->m_ViewPlayers[0])
            continue;
        // The player's head bone through the game camera, in pixels.
        RwFrame* head = m_App->m_ViewPlayers[0]->GetAttachFrame(ATTACH_HEAD);
        ASSERT_NE(head, nullptr);
        RwV3d world;
        CAnimChar::GetBoneFramePos(&world, head);
        RwCamera* camera = gc_Camera.GetCamera(0);
        ASSERT_NE(camera, nullptr);
        RwV3d view;
        RwV3dTransformPoint(&view, &world, RwCameraGetViewMatrix(camera));
        ASSERT_GT(view.z, 0.0f) << "the head behind the camera";
        Screenshot("cut_scene_close_up");
        const float x = view.x / view.z * static_cast<float>(m_Width);
        const float y = view.y / view.z * static_cast<float>(m_Height);
        EXPECT_GT(x, 0.1f * static_cast<float>(m_Width));
        EXPECT_LT(x, 0.9f * static_cast<float>(m_Width));
        EXPECT_GT(y, 0.05f * static_cast<float>(m_Height)) << "the head above the picture";
        EXPECT_LT(y, 0.5f * static_cast<float>(m_Height)) << "the head in the lower half";
        framed = true;
    }
    EXPECT_TRUE(framed) << "no close-up in eight points";
}

// A line-up handed over as the menu screens make it: a human on pad 0
// against the computer on ENGLAND. The pause key opens "PCPauseMenu" over
// an orbiting camera; its first item plays on, its second leaves the court for
// "MainMenu".
TEST_F(DataBootGlTest, AHandedOverMatchIsLeftThroughThePausePage)
{
    BootToTheMainPage();
    m_App->SetGamePlayers(0, 0, -1, 3, -1, -1, -1, -1);
    m_App->SetSelectedPlayer(0, 3);
    m_App->SetSelectedPlayer(1, 20);
    gc_Frontend.SetVariableString("COURTNAME", "ENGLAND");
    gc_Frontend.SetVariableInt("GAMEMODE", 2);
    gc_Frontend.EndMenu(0);
    Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(gc_Frontend.GetVariableInt("COURTID"), 10);
    ASSERT_NE(m_App->m_Players[0], nullptr);
    EXPECT_FALSE(m_App->m_Players[0]->IsComputerControlled());
    EXPECT_EQ(m_App->m_Players[0]->GetController(), 0);
    EXPECT_STREQ(m_App->m_Players[0]->m_DefaultName, "1P");
    for (int i = 0; i < 30; ++i)
        Frame();
    Screenshot("handover_1_match");

    const std::string playView = GameView();
    Frame({KEY_ESCAPE});
    EXPECT_TRUE(m_App->IsPaused());
    RunUntilPage("PCPAUSEMENU", 60, 30);
    Screenshot("handover_2_pause");
    EXPECT_GT(Count(200, 44, 440, 76, Gold), 40) << "no heading";
    // The court shows round the page's panels: the margins and the band
    // between the information and the score are not the menus' blue
    // backdrop.
    auto backdropBlue = [](datamake::Rgba p) { return p.b > p.r + 40 && p.b > p.g + 20; };
    auto any = [](datamake::Rgba) { return true; };
    const int open = Count(0, 90, 60, 400, any) + Count(60, 152, 580, 170, any);
    const int blue = Count(0, 90, 60, 400, backdropBlue) + Count(60, 152, 580, 170, backdropBlue);
    EXPECT_LT(blue, open / 4) << "the page hides the court";

    // Behind the page the game camera circles the court, at about one
    // distance from its centre.
    EXPECT_EQ(GameView(), "PAUSECAM");
    const RwV3d& centre = gc_Court.GetCourtCentre();
    float nearest = 1e9f;
    float farthest = 0.0f;
    float travelled = 0.0f;
    RwV3d last = {};
    for (int frame = 0; frame < 120; ++frame)
    {
        Frame();
        const RwV3d at = RwFrameGetLTM(RwCameraGetFrame(gc_Camera.GetCamera(0)))->pos;
        const float across = std::hypot(at.x - centre.x, at.z - centre.z);
        nearest = std::min(nearest, across);
        farthest = std::max(farthest, across);
        if (frame > 0)
            travelled += std::hypot(at.x - last.x, at.z - last.z);
        last = at;
    }
    EXPECT_TRUE(m_App->IsPaused());
    EXPECT_GT(travelled, 1.0f) << "the pause view stands still";
    EXPECT_GT(nearest, 5.0f);
    EXPECT_LT(farthest, 2.0f * nearest) << "the pause view does not circle the court";

    // Continue plays on in the view the match had; the pause key pauses
    // again.
    Frame({KEY_ENTER});
    for (int i = 0; i < 60 && m_App->IsPaused(); ++i)
        Frame();
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_EQ(GameView(), playView);
    Frame({KEY_ESCAPE});
    EXPECT_TRUE(m_App->IsPaused());
    RunUntilPage("PCPAUSEMENU", 60, 30);
    Frame({KEY_DOWN});
    Frame();
    Frame({KEY_ENTER});
    RunUntilPage("MAINMENU", 120, 30);
    EXPECT_FALSE(gc_GameState.IsInMatch());
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_EQ(gc_Frontend.GetVariableInt("QUITCOURT"), 1);
    Screenshot("handover_3_main_menu");
}

// The credits list fits the screen: each line in the font the credits roll
// prints it in (a heading in font 2, other lines in font 0).
TEST_F(DataBootGlTest, EveryCreditsLineFitsTheScreenInItsFont)
{
    ASSERT_TRUE(m_App->RwInitialise(nullptr));
    const float scale = static_cast<float>(m_App->m_Width) / 640.0f;
    float widest = 0.0f;
    for (int32_t i = 0; i < GetCreditsLineCount(); ++i)
    {
        const char* line = GetCreditsLine(i);
        ASSERT_NE(line, nullptr);
        const bool heading = line[0] == '\n';
        const float width =
            static_cast<float>(gc_2DRender.GetTextWidth(heading ? 2 : 0, heading ? line + 1 : line)) / scale;
        EXPECT_LE(width, 600.0f) << i << ": " << line;
        widest = std::max(widest, width);
    }
    EXPECT_GT(widest, 200.0f) << "the fonts measure nothing";
}

// The game in a copy of the sample data, so that what it writes (the
// settings, saves) stays with this test.
class DataRestartGlTest : public DataBootGlTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(DataDir(), m_Copy.Path() / "data", std::filesystem::copy_options::recursive);
        std::filesystem::remove(m_Copy.Path() / "data" / "settings.cfg");
        DataBootGlTest::SetUp();
    }

    std::filesystem::path DataFolder() override { return m_Copy.Path() / "data"; }

    // Starts the game as WinMain does, as far as a settings test needs: the
    // engine and the front end, sound, then the settings file.
    int32_t Start()
    {
        EXPECT_TRUE(m_App->RwInitialise(nullptr));
        gc_Sound.Initialize();
        return gc_GameSaves.LoadGameSettings(0);
    }

    void Press(uint8_t key)
    {
        Frame({key});
        Frame();
    }

    CTempFolder m_Copy;
};

// A music volume changed on the options page is saved when the page is left
// and is in force again after a restart.
TEST_F(DataRestartGlTest, AMusicVolumeSetOnTheOptionsPageSurvivesARestart)
{
    EXPECT_EQ(Start(), -1); // no settings file yet
    RunUntilPage("TITLESCREEN", 10, 30);
    Frame({KEY_ENTER});
    RunUntilPage("LANGUAGESELECTIONMENU", 600, 60);
    Frame({KEY_ENTER});
    RunUntilPage("MAINMENUPC", 600, 60);
    Press(KEY_UP); // Quit
    Press(KEY_UP); // Options
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 600, 60);
    Press(KEY_ENTER); // Sound
    RunUntilPage("SOUNDOPTIONSMENU", 120, 30);
    const int32_t volume = gc_Frontend.GetVariableInt("MUSICVOLUME");
    Press(KEY_RIGHT); // the music row is the first
    EXPECT_EQ(gc_Frontend.GetVariableInt("MUSICVOLUME"), volume + 15);
    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_EQ(gc_Sound.GetMusicVolume(), volume + 15);
    Press(KEY_UP); // Back keeps the change (Esc would undo it)
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 120, 30);
    Press(KEY_UP); // Back
    Press(KEY_ENTER);
    RunUntilPage("MAINMENUPC", 600, 10);
    ASSERT_TRUE(std::filesystem::exists(DataFolder() / "settings.cfg"));
    EndApp();

    gc_Sound.SetMusicVolume(volume, false);
    NewApp();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(gc_Sound.GetMusicVolume(), volume + 15);
    EXPECT_EQ(gc_Frontend.GetVariableInt("MUSICVOLUME"), volume + 15);
    RunUntilPage("TITLESCREEN", 10, 30);
    EXPECT_EQ(gc_Sound.GetMusicVolume(), volume + 15);
}

// The controls pages in a copy of the sample data: the pad page zooms its
// pad and applies the layout, the keys page binds one key and puts the
// defaults back, leaving the first player's record of "Bindings.DAT" as it
// was found; the defaults take their keys from the same entries of the
// second player's record (its joystick defaults share the camera and pause
// keys), which is kept so too.
TEST_F(DataRestartGlTest, TheControlsPagesBindAKeyAndRestoreTheDefaults)
{
    CCapturedTrace trace;
    Start();
    // As the game's start does: the bindings file made when missing, then read.
    m_App->m_Pads[0].CheckBindingsFile();
    m_App->m_Pads[0].LoadBindings(0);
    m_App->m_Pads[1].LoadBindings(1);
    m_App->m_Pads[0].Enable();
    RunUntilPage("TITLESCREEN", 10, 30);
    Frame({KEY_ENTER});
    RunUntilPage("LANGUAGESELECTIONMENU", 600, 60);
    Frame({KEY_ENTER});
    RunUntilPage("MAINMENUPC", 600, 60);
    const std::filesystem::path bindings = DataFolder() / "Bindings.DAT";
    std::string found;
    ASSERT_TRUE(os::ReadWholeFile(bindings.string().c_str(), &found));

    Press(KEY_UP); // Quit
    Press(KEY_UP); // Options
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 600, 30);
    Screenshot("controls_1_options");
    for (int i = 0; i < 3; ++i)
        Press(KEY_DOWN); // Controls
    Press(KEY_ENTER);
    RunUntilPage("CONTROLSMENU", 120, 60);
    Screenshot("controls_2_pad");
    EXPECT_GT(Count(200, 120, 440, 320, [](datamake::Rgba p) { return p.r > 80 && p.r < 200 && p.b > 90; }),
              500)
        << "no pad";
    Press(KEY_RIGHT); // layout 2
    Press(KEY_ENTER);
    RunUntilPage("OPTIONSMENU", 120, 30);
    EXPECT_EQ(m_App->m_Pads[0].GetControlLayout(), 1);

    for (int i = 0; i < 4; ++i)
        Press(KEY_DOWN); // PC controls
    Press(KEY_ENTER);
    RunUntilPage("PCDEVICEMENU", 120, 30);
    Screenshot("controls_3_device");
    Press(KEY_ENTER); // Keyboard
    RunUntilPage("PCCONTROLMENU", 120, 30);
    Screenshot("controls_4_keys");
    Press(KEY_ENTER); // move left: waits for a key
    EXPECT_EQ(gc_Frontend.GetVariableInt("GETKEY"), 1);
    for (int i = 0; i < 5; ++i)
        Frame();
    Frame({KEY_Q});
    Frame();
    EXPECT_EQ(gc_Frontend.GetVariableInt("GETKEY"), 0);
    EXPECT_EQ(m_App->m_Pads[0].GetBinding(0).m_Code, KEY_Q);
    Screenshot("controls_5_bound");
    std::string bound;
    ASSERT_TRUE(os::ReadWholeFile(bindings.string().c_str(), &bound));
    EXPECT_NE(bound, found);

    Press(KEY_UP); // back
    Press(KEY_UP); // default keys
    Press(KEY_ENTER);
    EXPECT_NE(m_App->m_Pads[0].GetBinding(0).m_Code, KEY_Q);
    std::string restored;
    ASSERT_TRUE(os::ReadWholeFile(bindings.string().c_str(), &restored));
    ASSERT_EQ(restored.size(), static_cast<size_t>(PAD_BINDINGS_FILE_SIZE));
    ASSERT_EQ(found.size(), restored.size());
    // The first record as found; the second as the second pad holds it, its
    // first eight entries as found and its camera and pause entries free.
    const size_t kept = PAD_BINDINGS_RECORD_SIZE + 8 * 8; // eight entries of 8 bytes
    EXPECT_EQ(restored.substr(0, kept), found.substr(0, kept));
    CPSXPad second;
    ASSERT_TRUE(second.LoadBindings(1));
    for (int32_t i = 0; i < PAD_BINDING_COUNT; ++i)
        EXPECT_EQ(second.GetBinding(i).m_Code, m_App->m_Pads[1].GetBinding(i).m_Code) << i;
    EXPECT_EQ(second.GetBinding(8).m_Code, PAD_CODE_NONE);
    EXPECT_EQ(second.GetBinding(9).m_Code, PAD_CODE_NONE);
    const std::string log = trace.Take();
    for (const char* fault : {"UNKNOWN", "FAILED to load menu texture", "Failed to load DFF file FRONTEND",
                              "not found", "MISSING", "is not a 3D model"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
}

// A window that is gone once the loop destroys it.
class CClosedWindow final : public CWindowEventSource
{
public:
    bool TakeEvent(int32_t, CWindowEvent*) override { return false; }
    void DestroyWindow() override { m_Destroyed = true; }
    bool m_Destroyed = false;
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two people, the second on a joystick: the joystick is pulled out in the
// middle of a rally and the match goes on on the keyboard's pad; then the
// window is closed mid-match. The game ends as the loop ends it, with the
// match still built, and the settings and the save game written before are
// as they were; nothing of the match outlives it, so the engine starts again.
TEST_F(DataRestartGlTest, APulledJoystickAndAClosedWindowMidMatchEndCleanlyAndKeepWhatWasSaved)
{
    input::FakeSystem::FakeJoystickDevice& joystick = m_Input.AddJoystick();
    ASSERT_TRUE(InitializeJoystick());
    Start();
    InitPads();
    m_App->m_Pads[0].SetDefaultBindings(0, false);
    m_App->m_Pads[0].Enable();
    m_App->m_Pads[1].SetDefaultBindings(1, true);
    m_App->m_Pads[1].Enable();
    RunUntilPage("TITLESCREEN", 10, 10);
    ASSERT_EQ(gc_GameSaves.SaveGameSettings(0), 1);
    ASSERT_EQ(gc_GameSaves.SaveGameSave(0, 1), 1);
    const std::filesystem::path settings = DataFolder() / "settings.cfg";
    const std::filesystem::path save = DataFolder() / "Saves" / "vantor1.sav";
    const std::vector<uint8_t> settingsBytes = FileBytes(settings);
    const std::vector<uint8_t> saveBytes = FileBytes(save);
    ASSERT_FALSE(settingsBytes.empty());
    ASSERT_FALSE(saveBytes.empty());

    m_App->m_TitlePagePending = false;
    m_App->SetGamePlayers(0, 0, 1, 3, -1, -1, -1, -1);
    m_App->SetSelectedPlayer(0, 3);
    m_App->SetSelectedPlayer(1, 20);
    gc_Frontend.SetVariableString("COURTNAME", "SWEDEN");
    gc_Frontend.SetVariableInt("GAMEMODE", 2);
    gc_Frontend.EndMenu(0);
    for (int i = 0; i < 3 && !gc_GameState.IsInMatch(); ++i)
        Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    for (int i = 0; i < 300; ++i)
    {
        joystick.rawAxes[0] = i % 120 < 60 ? 32767 : -32768;
        Frame({}, STEP);
    }

    joystick.attached = false;
    joystick.inputLost = true;
    for (int i = 0; i < 300; ++i)
    {
        if (i % 90 == 0)
            Frame({KEY_ENTER});
        else
            Frame();
    }
    EXPECT_TRUE(gc_GameState.IsInMatch());

    CClosedWindow window;
    GetMainLoop().WndProc({EWindowEvent::Close, 0, 0}, window, m_App);
    EXPECT_TRUE(window.m_Destroyed);
    EXPECT_TRUE(GetMainLoop().IsQuitPosted());
    EXPECT_TRUE(gc_GameState.IsInMatch());
    // As the game ends after its loop: the application goes with its match.
    EndApp();
    m_App = nullptr;

    EXPECT_EQ(FileBytes(settings), settingsBytes);
    EXPECT_EQ(FileBytes(save), saveBytes);

    // Nothing of the match outlives its application: the kit counts no
    // object of any class, and the engine starts again in this process.
    for (int kind = 0; kind < rwPLUGINCLASSCOUNT; ++kind)
        EXPECT_EQ(_rwPluginRegistryGet(static_cast<RwPluginClass>(kind))->liveObjects, 0) << "class " << kind;
    NewApp();
    EXPECT_TRUE(m_App->RwInitialise(nullptr));
}

TEST_F(DataSetUpGlTest, ASingleMatchIsSetUpFromTheMainPageToTheHandOver)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    Press(KEY_ENTER); // Single Match, the first item
    RunUntilPage("MATCHMENU", 120, 90);
    Screenshot("setup_1_match");
    EXPECT_GT(Count(150, 110, 490, 260, White), 100) << "no rule rows";
    EXPECT_GT(Count(520, 240, 640, 360, Gold), 30) << "no cup";

    for (int row = 0; row < 4; ++row)
        Press(KEY_DOWN); // Start
    Press(KEY_ENTER);
    RunUntilPage("STARTSCREEN", 120, 60);
    Screenshot("setup_2_places");
    EXPECT_GT(Count(84, 136, 340, 392, [](datamake::Rgba p) { return p.b > 150 && p.r < 100; }), 1000)
        << "no court";

    Press(KEY_ENTER); // confirms place 1
    RunUntilPage("PLAYERSELECTSINGLES", 120, 30);
    Screenshot("setup_3_faces");
    // The 32 portraits: skin and shirts over their blue ground.
    EXPECT_GT(Count(60, 339, 572, 407, [](datamake::Rgba p) { return p.r > p.b + 30; }), 1000) << "no faces";
    if (!ChooseFaces("setup_4_faces", {"1P", "2P"}, "SELECTCOURTMENU"))
    {
        ExpectCleanLog(trace.Take());
        return;
    }
    // The globe turns to the highlighted country (London) in 30 frames.
    RunUntilPage("SELECTCOURTMENU", 10, 40);
    Screenshot("setup_5_globe");
    EXPECT_GT(Count(220, 120, 420, 330, [](datamake::Rgba p) { return p.b > 120 && p.b > p.r + 40; }), 2000)
        << "no globe";
    Press(KEY_ENTER);
    EXPECT_EQ(gc_Frontend.GetVariableString("COURTNAME"), std::string("ENGLAND"));
    EXPECT_EQ(gc_Frontend.GetVariableString("COURTCOUNTRY"), std::string("England"));
    RunUntilPage("MATCHVERSUS", 60, 30);
    Screenshot("setup_6_versus");
    EXPECT_GT(Count(96, 110, 224, 238, [](datamake::Rgba p) { return p.r > 60 || p.g > 60; }), 1000)
        << "no first head";

    Frame({KEY_ENTER});
    ExpectHandOver(2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE(m_App->m_SelectedPlayers[i], 0);
        EXPECT_LT(m_App->m_SelectedPlayers[i], 32);
    }
    EXPECT_NE(m_App->m_SelectedPlayers[0], m_App->m_SelectedPlayers[1]);
    ExpectCleanLog(trace.Take());

    // The next frame starts the match of that line-up with those players.
    Frame();
    ASSERT_TRUE(gc_GameState.IsInMatch());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(m_App->m_Players[i], nullptr);
        EXPECT_EQ(m_App->m_Players[i]->GetRosterRecord(),
                  &m_App->GetPlayerRecord(m_App->m_SelectedPlayers[i]));
    }
    EXPECT_FALSE(m_App->m_Players[0]->IsComputerControlled());
    EXPECT_TRUE(m_App->m_Players[1]->IsComputerControlled());
    for (int i = 0; i < 30; ++i)
        Frame();
    Screenshot("setup_7_match");
}

// The court globe on its own: the highlight moves between the columns, F1
// shows the country's court close up and Esc takes the globe back; Enter
// hands the court of the item's country over.
TEST_F(DataSetUpGlTest, TheGlobeShowsACloseUpAndHandsTheChosenCourtOver)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    gc_Frontend.GotoMenu("SELECTCOURTMENU", 0, false);
    RunUntilPage("SELECTCOURTMENU", 10, 40);
    Screenshot("globe_1_world");
    // The waving flag of the page (London's) beside the heading.
    EXPECT_GT(Count(420, 5, 500, 110, [](datamake::Rgba p) { return p.r > 170 && p.g < 90 && p.b < 90; }), 20)
        << "no flag";
    EXPECT_GT(Count(220, 120, 420, 330, [](datamake::Rgba p) { return p.b > 120 && p.b > p.r + 40; }), 2000)
        << "no globe";
    Press(KEY_UP); // item 13: Nassau
    Press(KEY_UP);
    Press(KEY_UP); // item 11: Seville
    for (int i = 0; i < 40; ++i)
        Frame();
    Frame({KEY_F1});
    for (int i = 0; i < 60; ++i)
        Frame();
    Screenshot("globe_2_closeup");
    EXPECT_GT(Count(60, 100, 580, 400, [](datamake::Rgba p) { return p.g > p.b + 20 && p.g > 80; }), 500)
        << "no land in the close-up";
    Press(KEY_ESCAPE);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(CurrentPage(), "SELECTCOURTMENU");
    Press(KEY_ENTER);
    EXPECT_EQ(gc_Frontend.GetVariableString("COURTNAME"), std::string("SPAIN"));
    EXPECT_EQ(gc_Frontend.GetVariableString("COURTCOUNTRY"), std::string("Spain"));
    ExpectCleanLog(trace.Take());
}

TEST_F(DataSetUpGlTest, PracticeHandsOverInGameModeOne)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    Press(KEY_DOWN); // Practice
    Press(KEY_ENTER);
    RunUntilPage("PRACTICEMENU", 120, 60);
    Screenshot("setup_practice");
    Press(KEY_ENTER); // Start
    RunUntilPage("STARTSCREEN", 120, 10);
    Press(KEY_ENTER);
    RunUntilPage("PLAYERSELECTSINGLES", 120, 10);
    // Faces act in the single match's mode; practice is set at the hand-over.
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 2);
    if (!ChooseFaces("setup_practice_faces", {"1P", "2P"}, "MATCHVERSUS"))
    {
        ExpectCleanLog(trace.Take());
        return;
    }
    Frame({KEY_ENTER});
    ExpectHandOver(1);
    ExpectCleanLog(trace.Take());
}

// The court globe of an arcade introduction page aims at the court: the
// globe's turn and the country selector at the court's globe item.
void ExpectIntroGlobeAt(const char* page, const char* courtName)
{
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), courtName);
    const int32_t court = gc_Frontend.GetVariableInt("COURTID");
    ASSERT_GE(court, 0);
    EXPECT_STREQ(MENU_COURTS[court].courtName, courtName);
    CMenuPage* intro = gc_Frontend.FindPage(page);
    ASSERT_NE(intro, nullptr);
    auto* globe = static_cast<CMenuCustom*>(intro->FindChild("COURTGLOBE"));
    ASSERT_NE(globe, nullptr);
    ASSERT_EQ(globe->GetScreenId(), 11); // the court globe
    const auto* screen = static_cast<const CCourtGlobeScreen*>(globe->GetScreen());
    ASSERT_NE(screen, nullptr);
    const int32_t item = CourtGlobeItem(court);
    ASSERT_GE(item, 0);
    EXPECT_FLOAT_EQ(screen->GetState().targetX, MENU_GLOBE_ITEMS[item].restX + 3.0f);
    EXPECT_FLOAT_EQ(screen->GetState().targetY, MENU_GLOBE_ITEMS[item].restY - 20.0f);
    const auto* select = static_cast<CMenuSelector*>(intro->FindChild("COUNTRYSELECT"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetCurrentSelection(), item);
}

TEST_F(DataSetUpGlTest, ArcadeSinglesSetsItsOwnLineUpAndChoosesOneFace)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    Press(KEY_DOWN);
    Press(KEY_DOWN); // Arcade
    Press(KEY_ENTER);
    RunUntilPage("ARCADEMENU", 120, 60);
    Screenshot("setup_arcade");
    Press(KEY_ENTER); // Arcade Singles
    RunUntilPage("PLAYERSELECTSINGLES", 120, 30);
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 3);
    EXPECT_EQ(m_App->GetGamePlayerSlot(1), 3); // the screen's own line-up
    if (!ChooseFaces("setup_arcade_faces", {"1P"}, "ARCADEREADY"))
    {
        ExpectCleanLog(trace.Take());
        return;
    }
    Screenshot("setup_arcade_ready");
    Frame({KEY_ENTER});
    ExpectHandOver(3);
    EXPECT_EQ(m_App->m_SelectedPlayers[1], -1); // the rounds draw the opponents

    // The first round's introduction, up while the match loads: its court
    // globe turned to the round's court.
    Frame();
    EXPECT_TRUE(gc_GameState.IsInMatch());
    ExpectIntroGlobeAt("ARCADMENUSINGLES", "ENGLAND");
    ExpectCleanLog(trace.Take());
}

// The arcade introductions, singles and doubles, as a round's load shows
// them: the court globe turned to the round's court, the names beside it.
TEST_F(DataSetUpGlTest, TheArcadeIntroductionsTurnTheCourtGlobeToTheRoundsCourt)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    struct Case
    {
        int32_t doubles, round;
        const char* page;
        const char* court;
    };
    for (const Case& c : {Case{0, 4, "ARCADMENUSINGLES", "AUSIE"}, Case{1, 2, "ARCADEMENUDOUBLES", "USA"}})
    {
        SCOPED_TRACE(c.page);
        gc_Frontend.SetVariableInt("GAMEMODE", 3);
        gc_Frontend.SetVariableInt("ARCADEMODE", c.doubles);
        gc_Frontend.SetVariableInt("ARCADEROUND", c.round);
        m_App->SetGamePlayers(0, 0, c.doubles ? 0 : -1, c.doubles ? 1 : 3, -1, 2, -1, 3);
        m_App->m_LoadingScreenUp = false;
        m_App->SetupArcadeIntro(0);
        RunUntilPage(c.page, 10, 60);
        Screenshot(std::string("setup_arcade_intro_") + c.court);
        ExpectIntroGlobeAt(c.page, c.court);
        // The globe, blue and lit, right of the middle.
        EXPECT_GT(Count(430, 150, 580, 300, [](datamake::Rgba p) { return p.b > 60 && p.b > p.r + 30; }),
                  6000)
            << "no globe";
        // The names keep clear of it.
        EXPECT_EQ(Count(240, 150, 420, 300, [](datamake::Rgba p) { return p.b > 60 && p.b > p.r + 30; }), 0);
    }
    m_App->m_LoadingScreenUp = false;
    ExpectCleanLog(trace.Take());
}

// The arcade's cup turns in the middle of its page, lit by a light of its
// own: gold, brighter on its lit side.
TEST_F(DataSetUpGlTest, TheArcadeCupIsALitModel)
{
    BootToTheMainPage();
    gc_Frontend.GotoMenu("ARCADEREADY", 0, false);
    RunUntilPage("ARCADEREADY", 10, 90);
    Screenshot("setup_lit_cup");
    auto gold = [](datamake::Rgba p) { return p.r > 120 && p.g > 80 && p.b < p.g && p.r > p.b + 60; };
    auto bright = [](datamake::Rgba p) { return p.r > 220 && p.g > 170 && p.b < 140; };
    EXPECT_GT(Count(240, 120, 400, 360, gold), 2000) << "no cup";
    EXPECT_GT(Count(240, 120, 400, 360, bright), 50) << "the cup is not lit";
    EXPECT_GT(Count(240, 300, 400, 360, [](datamake::Rgba p) { return p.r < 60 && p.g < 60 && p.b < 60; }),
              500)
        << "no plinth";
}

// The pause page's panel in a five-set match: 30 x 5 + 295 = 445 wide, the
// points column right of the last set's.
TEST_F(DataSetUpGlTest, ThePausePanelOfAFiveSetMatchIs445Wide)
{
    BootToTheMainPage();
    // The score display's images in their first slots: the serve marker is
    // in slot 1.
    for (const char* image : {"pows", "ighud1"})
        gc_2DRender.LoadImage(image, nullptr);
    CPlayerProfile records[2];
    rt::CopyBounded(records[0].m_Name, sizeof records[0].m_Name, "Dario Quelle");
    rt::CopyBounded(records[1].m_Name, sizeof records[1].m_Name, "Anouk Breslin");
    CPlayer first(nullptr, 0, nullptr, &records[0]);
    CPlayer second(nullptr, 1, nullptr, &records[1]);
    first.SetDefaultName(1);
    second.SetComputerControlled(true);
    second.SetDefaultName(1);
    gc_GameState.SetGameMode(2);
    gc_Frontend.SetVariableInt("SETSPERMATCH", 5);
    gc_GameState.SetSetsPerMatch(5, false);
    gc_GameState.SetTeamPlayer(0, &first);
    gc_GameState.SetTeamPlayer(1, &second);
    gc_GameState.NewMatch(true);
    for (int point = 0; point < 24; ++point) // team 0 takes the first set 6-0
        gc_GameState.TeamWonPoint(0);
    for (int point = 0; point < 6; ++point)
        gc_GameState.TeamWonPoint(point % 2 == 0 ? 1 : 0);

    gc_Frontend.GotoMenu("PCPAUSEMENU", 0, false);
    RunUntilPage("PCPAUSEMENU", 10, 60);
    Screenshot("setup_pause_panel");
    gc_GameState.ClearTeams();

    // The top line runs from x 96 to 540 at y 290 (the object at -24, 220).
    auto lineBlue = [](datamake::Rgba p) { return p.r > 110 && p.r < 145 && p.g > 150 && p.b > 215; };
    EXPECT_GT(Count(96, 290, 541, 291, lineBlue), 400);
    EXPECT_EQ(Count(545, 290, 600, 291, lineBlue), 0);
    // The names in orange, the points in yellow right of the last column.
    EXPECT_GT(Count(186, 296, 330, 320, Orange), 30) << "no name";
    EXPECT_GT(Count(496, 296, 541, 360, [](datamake::Rgba p) { return p.r > 200 && p.g > 200 && p.b < 80; }),
              20)
        << "no points";
}

// The credits roll from the main page; a key leads to the results page.
TEST_F(DataSetUpGlTest, TheCreditsRollUpAndAKeyLeaves)
{
    CCapturedTrace trace;
    BootToTheMainPage();
    for (int row = 0; row < 6; ++row)
        Press(KEY_DOWN); // Credits, below Quit
    Press(KEY_ENTER);
    RunUntilPage("CREDITS", 120, 200);
    Screenshot("tour_credits");
    EXPECT_GT(Count(100, 60, 540, 400, White), 300) << "no credit lines";
    Press(KEY_ENTER);
    RunUntilPage("MAINMENU", 120, 10);
    ExpectCleanLog(trace.Take());
}

// The calendar from the tour's page: ten rows of four weeks, one tournament
// in each row and exhibitions in four.
TEST_F(DataSetUpGlTest, TheCalendarShowsTenRowsOfFourWeeks)
{
    CCapturedTrace trace;
    BootToTheTourPage();
    Press(KEY_DOWN);
    Press(KEY_DOWN); // Calendar
    Press(KEY_ENTER);
    RunUntilPage("CALENDARMENU", 120, 60);
    Screenshot("tour_calendar");
    int exhibitions = 0;
    for (int r = 0; r < 10; ++r)
    {
        const CMenuObject* row =
            gc_Frontend.GetCurrentPage()->FindChild(("CALENDER" + std::to_string(r)).c_str());
        ASSERT_NE(row, nullptr) << r;
        int tournaments = 0;
        for (int w = 0; w < 4; ++w)
        {
            tournaments += row->m_Red[w] == 2 ? 1 : 0;
            exhibitions += row->m_Red[w] == 1 ? 1 : 0;
        }
        EXPECT_EQ(tournaments, 1) << r;
    }
    EXPECT_EQ(exhibitions, 4);
    // Gold tournament weeks in the rows' cells.
    EXPECT_GT(Count(300, 106, 460, 366, [](datamake::Rgba p) { return p.r > 150 && p.g > 110 && p.b < 80; }),
              200)
        << "no tournament weeks";
    Press(KEY_ESCAPE);
    RunUntilPage("VANTORMAINMENU", 120, 10);
    ExpectCleanLog(trace.Take());
}

// A new season from the tour's page to the human's first match: the globe's
// flight, CONT, the draw, the computer matches going on by themselves, the
// coin, PLAY and the hand-over of a singles match on the first court.
TEST_F(DataSetUpGlTest, ANewSeasonRunsFromTheFlightToTheHumansFirstMatch)
{
    CCapturedTrace trace;
    BootToTheTourPage();
    Screenshot("tour_main");
    Press(KEY_ENTER); // New season
    RunUntilPage("VANTORTOURNAMENTMENU", 120, 0);
    EXPECT_EQ(gc_Frontend.GetVariableInt("INTOURN"), 1);
    const SeasonScreenState& season = GetSeasonScreenState();
    for (int i = 0; i < 300 && season.continueState != 1; ++i)
        Frame();
    ASSERT_EQ(season.continueState, 1) << "the globe never arrived";
    EXPECT_EQ(m_App->m_MenuReturnCode, -1);
    for (int i = 0; i < 70; ++i)
        Frame(); // the ticker writes its lines
    Screenshot("tour_flight");
    EXPECT_GT(Count(320, 84, 620, 180, White), 100) << "no court facts";

    Press(KEY_ENTER); // CONT: the draw, whose first match goes on by itself
    EXPECT_GE(m_App->m_MenuReturnCode, 0);
    for (int i = 0; i < 10; ++i)
        Frame();
    Screenshot("tour_draw");
    EXPECT_GT(Count(360, 280, 640, 440, White), 100) << "no draw";
    // The money list (as its button shows it), and back.
    gc_Frontend.SetVariableInt("POINTSBUT", 1);
    Frame();
    Frame();
    Screenshot("tour_money");
    EXPECT_GT(Count(215, 90, 400, 380, [](datamake::Rgba p) { return p.g > 200 && p.r < 80 && p.b < 80; }),
              200)
        << "no names in the money list";
    gc_Frontend.SetVariableInt("POINTSBUT", 0);

    // The computer matches before the human's go on by themselves.
    for (int i = 0; i < 3000 && !(season.coinRunning && season.coinHalfTurns == 0); ++i)
        Frame();
    ASSERT_TRUE(season.coinRunning && season.coinHalfTurns == 0) << "the coin never landed";
    const CTournamentState& draw = CTournament::GetState();
    for (int m = 0; m < draw.m_Match; ++m)
        EXPECT_NE((draw.m_Matches[0][m].m_SideA | draw.m_Matches[0][m].m_SideB) & TOURNAMENT_WON, 0)
            << "match " << m << " was not decided";
    Frame();
    Screenshot("tour_coin");
    EXPECT_GT(Count(24, 70, 350, 230, [](datamake::Rgba p) { return p.r > 60 || p.g > 60; }), 1000)
        << "no players";

    Frame({KEY_ENTER}); // PLAY
    EXPECT_TRUE(gc_Frontend.IsMenuFinished(true));
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 4);
    EXPECT_EQ(m_App->m_MenuReturnCode, 1);
    EXPECT_EQ(m_App->m_SelectedPlayers[0], 31);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "AUSIE");
    EXPECT_EQ(m_App->GetGamePlayerPad(0), 0);
    EXPECT_EQ(m_App->GetGamePlayerSlot(0), 0);
    EXPECT_EQ(m_App->GetGamePlayerPad(1), -1);
    EXPECT_EQ(m_App->GetGamePlayerSlot(1), 3);
    ExpectCleanLog(trace.Take());
}

} // namespace
