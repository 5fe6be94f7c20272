// The application object's frame, transitions, pause, clock and loading
// screen, driven frame by frame with fixed steps and the fake input source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/pak_file.h"
#include "app/tennis_app.h"
#include "assets/char_file.h"
#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "camera/camera_block.h"
#include "court/court.h"
#include "frontend/menu_script_handler.h"
#include "tests/controls/input_fixture.h"
#include "tests/core/log_capture.h"
#include "match/game_state.h"
#include "player/player.h"
#include "platform/kit/kit.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/boot_platform.h"
#include "tests/support/kit_session.h"

namespace
{
constexpr float STEP = 1.0f / 60.0f;
constexpr uint8_t KEY_P = 0x19;
constexpr uint8_t KEY_SPACE = 0x39;

// The variables the menu scripts declare and the frame reads or writes.
constexpr const char* kDeclarations =
    "INT GAMEMODE\nINT LANGUAGE_SELECT_DONE\nINT QUITCOURT\nINT TOTALBYTES\n"
    "INT CURRENTBYTEPOSITION\nINT COURTID\nINT ARCADEMODE\nINT ARCADEROUND\n"
    "STRING COURTNAME\nSTRING ARCADEPLAYERNAME1\n"
    // The pages the frame opens: a page no script defines ends the menus.
    "MENU MAINMENUPC\nEND\nMENU MAINMENU\nEND\nMENU PCPAUSEMENU\nEND\nMENU SOMEPAGE\nEND\nMENU "
    "LOADINGMENU\nEND\n";

size_t Count(const std::string& text, const std::string& line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++n;
    return n;
}
} // namespace

// The kit on the null device with the game's two cameras in gc_Camera, on
// rasters of their own, and the views a match switches between.
class CTestCameras
{
public:
    CTestCameras()
    {
        testsupport::StartKit(&m_Device);
        m_Colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(640, 448, 0, rwRASTERTYPEZBUFFER);
        gc_Camera.Create(m_Colour, m_Depth, 0);
        gc_Camera.Create(m_Colour, m_Depth, 1);
        for (const char* name : {"GAME", "PAUSECAM"})
        {
            CCameraBlock* view = gc_Camera.AddView();
            view->SetName(name);
            view->SetPositionMode(CAMSRC_FIXED);
            view->SetTargetMode(CAMSRC_FIXED);
            view->SetPosition(0.0f, 5.0f, 20.0f);
            view->SetFOV(0.4f, 0.4f, 1.0f, true);
        }
    }
    ~CTestCameras()
    {
        gc_Camera.ClearViews();
        gc_Camera.Destroy(1);
        gc_Camera.Destroy(0);
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
        testsupport::StopKit();
    }

private:
    kit::NullDevice m_Device;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
};

class AppObjectTest : public CFakeInputFixture
{
protected:
    void SetUp() override
    {
        CFakeInputFixture::SetUp();
        DeleteTennisApp();
        ResetGameState();
        gc_Court.m_NumCourtsLoaded = 0;
        gc_Frontend.RunScript(kDeclarations);
        gc_Frontend.ClearCurrentMenu(); // no page current or leaving
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        InitPads();
        m_App->m_Pads[0].SetBinding(9, {.m_Device = PAD_DEVICE_KEYBOARD, .m_Code = KEY_P});
        m_App->m_Pads[0].Enable();
        GetMainLoop().SetWindowActive(true);
    }

    void TearDown() override
    {
        DeleteTennisApp();
        GetMainLoop() = CMainLoop{};
        gc_Court.Reset();
        gc_Frontend.Free();
        ResetGameState();
        CFakeInputFixture::TearDown();
    }

    // A move set read without characters: the players have no model, and a
    // match runs on without drawing (a move set that cannot be read ends
    // the match at once).
    void GiveAnEmptyMoveSet() { m_App->m_MoveSetFile = new CCharFile(); }

    static void ResetGameState()
    {
        gc_GameState.SetInMatch(false);
        gc_GameState.SetMenuUp(true);
        gc_GameState.SetGameMode(0);
    }

    // One frame as the main loop runs it: input polled, then the frame.
    bool Frame(float seconds, std::initializer_list<uint8_t> keys = {})
    {
        Poll(keys);
        return m_App->Update(seconds);
    }

    // A match without players, as the menus hand it over.
    void EnterMatch()
    {
        gc_GameState.SetInMatch(true);
        gc_GameState.SetMenuUp(false);
    }

    const char* CurrentPage() const
    {
        const char* name = gc_Frontend.GetCurrentMenuName();
        return name ? name : "";
    }

    CTennisApp* m_App = nullptr;
};

TEST_F(AppObjectTest, TheFrameRunsItsStepsInOrder)
{
    EnterMatch();
    CCapturedTrace trace;
    ASSERT_TRUE(Frame(STEP));
    EXPECT_TRUE(InOrder(trace.Take(),
                        {"CTennisApp::ProcessModeChanges() Entered\n", "CTennisApp::ProcessPause() Entered\n",
                         "CTennisApp::FrameUpdate entered\n", "CTennisApp::UpdateWorld() Entered\n",
                         "CTennisApp::FrameUpdate exited\n", "CTennisApp::RenderGame() Entered\n",
                         "CTennisApp::ProcessLoadingQueue() Entered\n", "CTennisApp::Update() Exiting\n"}));

    // While frames are to be skipped nothing is drawn and the queue waits.
    m_App->m_FramesToSkip = 1;
    ASSERT_TRUE(Frame(STEP));
    const std::string skipped = trace.Take();
    EXPECT_NE(skipped.find("CTennisApp::FrameUpdate entered\n"), std::string::npos);
    EXPECT_EQ(skipped.find("CTennisApp::RenderGame() Entered\n"), std::string::npos);
    EXPECT_EQ(skipped.find("CTennisApp::ProcessLoadingQueue() Entered\n"), std::string::npos);
    EXPECT_EQ(m_App->m_FramesToSkip, 0);
}

TEST_F(AppObjectTest, NinetySecondsIdleOnTheMainPageStartADemonstration)
{
    GiveAnEmptyMoveSet();
    gc_GameState.SetInMatch(false);
    gc_Frontend.GotoMenu("MAINMENUPC", 0, false);
    gc_Court.m_NumCourtsLoaded = 15; // the row follows the court-load count: 15 % 14
    m_App->m_NumPlayerRecords = 32;  // a full roster: the two halves
    Frame(STEP);
    ASSERT_STREQ(CurrentPage(), "MAINMENUPC");

    // A key after 60 s sets the idle time back.
    for (int i = 0; i < 60; ++i)
        Frame(1.0f);
    Frame(1.0f, {KEY_SPACE});
    for (int i = 0; i < 89; ++i)
        Frame(1.0f);
    EXPECT_FALSE(m_App->m_DemoRunning);

    Frame(1.0f);
    Frame(1.0f);
    ASSERT_TRUE(m_App->m_DemoRunning);
    EXPECT_TRUE(m_App->m_DemoCaption);
    EXPECT_EQ(gc_Frontend.GetVariableInt("GAMEMODE"), 2);
    EXPECT_STREQ(gc_Frontend.GetVariableString("COURTNAME"), "BELGIUM");
    EXPECT_EQ(m_App->GetGamePlayerPad(0), -1);
    EXPECT_EQ(m_App->GetGamePlayerSlot(0), 0);
    EXPECT_EQ(m_App->GetGamePlayerSlot(1), 3);
    EXPECT_TRUE(m_App->m_Singles);
    EXPECT_GE(m_App->m_SelectedPlayers[0], 0);
    EXPECT_LT(m_App->m_SelectedPlayers[0], 16);
    EXPECT_GE(m_App->m_SelectedPlayers[1], 16);
    EXPECT_LT(m_App->m_SelectedPlayers[1], 32);
    // The ended front end starts the match at once.
    EXPECT_TRUE(gc_GameState.IsInMatch());
    EXPECT_EQ(gc_Frontend.GetVariableInt("COURTID"), 1);

    // A key in the demonstration's first frame ends it at the next frame, on
    // the main page (no result page: nobody played) without its caption.
    Frame(STEP, {KEY_SPACE});
    EXPECT_FALSE(m_App->m_DemoRunning);
    EXPECT_FALSE(m_App->m_DemoCaption);
    EXPECT_EQ(m_App->m_QuitCourtRequest, 1);
    EXPECT_FALSE(Frame(STEP));
    EXPECT_FALSE(gc_GameState.IsInMatch());
    Frame(STEP);
    EXPECT_STREQ(CurrentPage(), "MAINMENUPC");
    EXPECT_FALSE(m_App->m_DemoCaption);
}

// A joystick button (here the pause binding, moved to the joystick) ends the
// demonstration the same way: on the main page, the caption gone, and the
// main page's idle time starting again, so that no demonstration follows at
// once.
TEST_F(AppObjectTest, AJoystickButtonEndsTheDemonstrationOnTheMainPage)
{
    GiveAnEmptyMoveSet();
    input::FakeSystem::FakeJoystickDevice& stick = m_System.AddJoystick();
    ASSERT_TRUE(InitializeJoystick());
    constexpr int32_t kButton = 3;
    m_App->m_Pads[0].SetBinding(9, {.m_Device = PAD_DEVICE_JOYSTICK, .m_Code = kButton});
    m_App->m_NumPlayerRecords = 32;
    gc_Frontend.GotoMenu("MAINMENUPC", 0, false);
    for (int i = 0; i < 92 && !gc_GameState.IsInMatch(); ++i)
        Frame(1.0f);
    ASSERT_TRUE(m_App->m_DemoRunning);
    ASSERT_TRUE(m_App->m_DemoCaption);
    Frame(STEP);

    stick.buttons[kButton] = true;
    Frame(STEP);
    stick.buttons[kButton] = false;
    EXPECT_FALSE(m_App->m_DemoRunning);
    EXPECT_FALSE(m_App->m_DemoCaption);
    EXPECT_FALSE(m_App->IsPaused());
    for (int i = 0; i < 3; ++i)
        Frame(STEP);
    EXPECT_FALSE(gc_GameState.IsInMatch());
    EXPECT_STREQ(CurrentPage(), "MAINMENUPC");
    EXPECT_FALSE(m_App->m_DemoCaption);
    for (int i = 0; i < 60; ++i)
        Frame(STEP);
    EXPECT_FALSE(gc_GameState.IsInMatch()) << "a demonstration followed at once";
    m_App->m_NumPlayerRecords = 0;
}

// The page after a match waits ten seconds without a key (a key sets the
// wait back), then gives way to the main page, whose idle time starts the
// next demonstration: the attract loop goes round without a person.
TEST_F(AppObjectTest, ThePageAfterAMatchGivesWayToTheMainPageAfterTenIdleSeconds)
{
    gc_GameState.SetInMatch(false);
    gc_Frontend.GotoMenu("MainMenu", 0, false);
    Frame(STEP);
    ASSERT_STREQ(CurrentPage(), "MAINMENU");
    for (int i = 0; i < 8; ++i)
        Frame(1.0f);
    Frame(1.0f, {KEY_SPACE});
    for (int i = 0; i < 9; ++i)
        Frame(1.0f);
    EXPECT_STREQ(CurrentPage(), "MAINMENU");
    Frame(1.0f);
    Frame(1.0f);
    Frame(STEP);
    EXPECT_STREQ(CurrentPage(), "MAINMENUPC");
    EXPECT_FALSE(m_App->m_DemoRunning);
}

TEST_F(AppObjectTest, ASmallRosterIsDrawnFromWhole)
{
    GiveAnEmptyMoveSet();
    m_App->m_NumPlayerRecords = 5;
    gc_Frontend.GotoMenu("MAINMENUPC", 0, false);
    Frame(STEP);
    for (int i = 0; i < 92; ++i)
        Frame(1.0f);
    ASSERT_TRUE(gc_GameState.IsInMatch());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE(m_App->m_SelectedPlayers[i], 0);
        EXPECT_LT(m_App->m_SelectedPlayers[i], 5);
    }
    m_App->m_NumPlayerRecords = 0;
}

TEST_F(AppObjectTest, TheSoundBanksLoadOnceTheLanguageIsChosen)
{
    CLogCapture log;
    gc_TraceSettings.m_Level = 0;
    Frame(STEP);
    EXPECT_FALSE(m_App->m_SoundBanksLoaded);
    gc_Frontend.SetVariableInt("LANGUAGE_SELECT_DONE", 1);
    Frame(STEP);
    Frame(STEP);
    EXPECT_TRUE(m_App->m_SoundBanksLoaded);
    EXPECT_EQ(Count(log.Text(), "Loading Sound Banks\n"), 1u);
}

TEST_F(AppObjectTest, ModeChangesPendingTogetherRunInTheirOrder)
{
    EnterMatch();
    m_App->RequestReplay();
    m_App->RequestExitReplay();
    m_App->RequestCutScene();
    m_App->RequestEndCutScene();
    EXPECT_FALSE(m_App->ProcessModeChanges());
    // Begun then ended within the same frame, for replay and cut-scene alike.
    EXPECT_FALSE(m_App->IsReplayPlaying());
    EXPECT_FALSE(m_App->m_MatchStepSuspended);
    EXPECT_FALSE(m_App->IsCutSceneRunning());
    EXPECT_FALSE(m_App->m_ReplayRequested || m_App->m_ExitReplayRequested || m_App->m_CutSceneRequested ||
                 m_App->m_EndCutSceneRequested);

    // Without permission a cut-scene stays requested; an end request with no
    // cut-scene running waits too.
    m_App->m_CutScenesAllowed = false;
    m_App->RequestCutScene();
    m_App->RequestEndCutScene();
    m_App->ProcessModeChanges();
    EXPECT_FALSE(m_App->IsCutSceneRunning());
    EXPECT_TRUE(m_App->m_CutSceneRequested);
    EXPECT_TRUE(m_App->m_EndCutSceneRequested);

    // The end of the title page and a quit-court request: the title page's
    // step and then the court is left, and the frame ends.
    m_App->m_TitlePagePending = true;
    gc_GameState.SetMenuUp(true);
    gc_Frontend.EndMenu(0);
    m_App->m_QuitCourtRequest = 1;
    EXPECT_TRUE(m_App->ProcessModeChanges());
    EXPECT_FALSE(m_App->m_TitlePagePending);
    EXPECT_FALSE(gc_GameState.IsInMatch());
    EXPECT_EQ(m_App->m_QuitCourtRequest, 0);
    EXPECT_TRUE(m_App->m_JustLeftCourt);
}

TEST_F(AppObjectTest, ThePauseButtonOpensThePausePageAndFreezesTheClock)
{
    CTestCameras cameras;
    EnterMatch();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(m_App->GetGameTime(), 0.5f);

    Frame(STEP, {KEY_P});
    ASSERT_TRUE(m_App->IsPaused());
    EXPECT_TRUE(m_App->m_PauseButtonPressed);
    EXPECT_TRUE(gc_GameState.IsMenuUp());
    EXPECT_STREQ(CurrentPage(), "PCPAUSEMENU");
    // The game camera takes the pause view.
    ASSERT_NE(gc_Camera.GetCurrentView(0), nullptr);
    EXPECT_STREQ(gc_Camera.GetCurrentView(0)->GetName(), "PAUSECAM");
    const float paused = m_App->GetGameTime();
    for (int i = 0; i < 30; ++i)
        Frame(STEP, {KEY_P});
    EXPECT_FLOAT_EQ(m_App->GetGameTime(), paused);

    // Resuming with QUITCOURT 0 restores the view and lets the clock run.
    gc_Frontend.SetVariableInt("QUITCOURT", 0);
    m_App->QuitCourt();
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_FALSE(gc_GameState.IsMenuUp());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(m_App->GetGameTime(), paused + 0.25f);
}

TEST_F(AppObjectTest, NoPauseDuringADemonstrationOrOverAMenu)
{
    EnterMatch();
    m_App->m_DemoRunning = true;
    Poll({});
    Poll({KEY_P});
    m_App->ProcessPause(STEP, false);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_FALSE(m_App->m_PauseButtonPressed);

    m_App->m_DemoRunning = false;
    m_App->m_EndDemoKey = false;
    gc_Frontend.GotoMenu("SomePage", 0, false);
    Poll({});
    Poll({KEY_P});
    m_App->ProcessPause(STEP, false);
    EXPECT_FALSE(m_App->IsPaused());
    EXPECT_TRUE(m_App->m_PauseButtonPressed);
}

TEST_F(AppObjectTest, TheClockStepsByTheFrameWithinItsLimits)
{
    struct
    {
        const char* m_Name;
        float m_Step;
        bool m_CutScene;
        bool m_Replay;
        float m_Advance;
    } const cases[] = {
        {"plain frame", 0.05f, false, false, 0.05f},
        {"a 2 s stall gives 1/60 s", 2.0f, false, false, STEP},
        {"frozen in a cut-scene", 0.05f, true, false, 0.0f},
        {"frozen in a replay", 0.05f, false, true, 0.0f},
    };
    EnterMatch();
    m_App->m_CutScenesAllowed = true;
    for (const auto& c : cases)
    {
        if (c.m_CutScene)
            m_App->InitSplitScreen(100.0f);
        // (A replay without a match ball does not start: the flag stands for
        // one.)
        m_App->m_ReplayPlaying = c.m_Replay;
        const float before = m_App->GetGameTime();
        Frame(c.m_Step);
        EXPECT_FLOAT_EQ(m_App->GetGameTime() - before, c.m_Advance) << c.m_Name;
        m_App->EndSplitScreen();
        m_App->m_ReplayPlaying = false;
    }
}

TEST_F(AppObjectTest, TheBlurLevelEasesTowardATargetThatHoldsForOneFrame)
{
    // The frame hands the level to the motion-blur hook while it is not 0.
    EnterMatch();
    const struct
    {
        int32_t m_Target;
        int32_t m_Level;
    } frames[] = {{20, 8}, {20, 16}, {20, 20}, {0, 4}, {0, 0}, {64, 8}, {0, 0}};
    for (const auto& f : frames)
    {
        m_App->m_MotionBlurTarget = f.m_Target;
        ASSERT_TRUE(Frame(STEP));
        EXPECT_EQ(m_App->m_MotionBlur, f.m_Level) << f.m_Target;
        EXPECT_EQ(m_App->m_MotionBlurTarget, 0);
    }
}

TEST_F(AppObjectTest, GameMode5RunsNeitherReplayNorCutSceneStep)
{
    EnterMatch();
    gc_GameState.SetGameMode(5);
    m_App->InitSplitScreen(STEP / 2.0f);
    Frame(STEP);
    Frame(STEP);
    // The director never stepped, so it never asked for the end.
    EXPECT_FALSE(m_App->m_EndCutSceneRequested);
    gc_GameState.SetGameMode(2);
    Frame(STEP);
    EXPECT_TRUE(m_App->m_EndCutSceneRequested);
}

TEST_F(AppObjectTest, DifficultyProgressCountsAtLeastOneRoundAndSet)
{
    struct
    {
        int32_t m_Mode;
        int32_t m_Sets;
        float m_Expected;
    } const cases[] = {
        {2, 5, 0.0f}, {3, 5, 0.0f}, // arcade round 0 (unset) counts as round 1
    };
    for (const auto& c : cases)
    {
        gc_GameState.SetGameMode(c.m_Mode);
        gc_GameState.SetDifficultyLevel(1, false);
        gc_GameState.SetAIDifficultyLevel(1, false);
        gc_GameState.SetSetsPerMatch(c.m_Sets, false);
        const float progress = GetDifficultyProgress(false);
        EXPECT_FLOAT_EQ(progress, c.m_Expected) << c.m_Mode << " " << c.m_Sets;
    }
}

TEST_F(AppObjectTest, TheLoadingScreenCountsBytesAndRedrawsEvery20480)
{
    CTestCameras cameras;
    CTempFolder folder;
    pak::PakBuilder builder;
    builder.AddFile("BIG.BIN", PatternBytes(1 << 20, 1));
    builder.AddFile("SMALL.BIN", PatternBytes(50 * 1024, 2));
    const std::string path = (folder.Path() / "DATAPC.PAK").string();
    ASSERT_TRUE(builder.Write(path.c_str()));
    ASSERT_TRUE(gc_PakFile.Open(path.c_str()));

    m_App->BeginLoadingScreen(2000000);
    EXPECT_TRUE(m_App->IsLoadingScreenUp());
    EXPECT_EQ(gc_Frontend.GetVariableInt("TOTALBYTES"), 2000000);
    Frame(STEP);
    EXPECT_STREQ(CurrentPage(), "LOADINGMENU");

    CCapturedTrace trace;
    std::vector<uint8_t> buffer(1 << 20);
    const int32_t small = gc_PakFile.OpenFile("SMALL.BIN", "rb");
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(gc_PakFile.Read(buffer.data(), 1024, small), 1024u);
    gc_PakFile.CloseFile(small);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CURRENTBYTEPOSITION"), 50 * 1024);
    EXPECT_EQ(Count(trace.Take(), "Redrawing loading screen\n"), 2u);

    // One read of 1 MB: one redraw, not 51.
    const int32_t big = gc_PakFile.OpenFile("BIG.BIN", "rb");
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), 1 << 20, big), 1u << 20);
    EXPECT_EQ(Count(trace.Take(), "Redrawing loading screen\n"), 1u);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CURRENTBYTEPOSITION"), 50 * 1024 + (1 << 20));

    // No redraw in the middle of a frame's drawing.
    gc_PakFile.Seek(big, 0, 0);
    gc_Camera.BeginUpdate(false);
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), 30000, big), 30000u);
    gc_Camera.EndUpdate();
    EXPECT_EQ(Count(trace.Take(), "Redrawing loading screen\n"), 0u);

    // After the loading screen the count is no longer published.
    m_App->EndLoadingScreen();
    EXPECT_FALSE(m_App->IsLoadingScreenUp());
    EXPECT_EQ(gc_Frontend.GetCurrentMenuName(), nullptr);
    const int32_t published = gc_Frontend.GetVariableInt("CURRENTBYTEPOSITION");
    gc_PakFile.Seek(big, 0, 0);
    ASSERT_EQ(gc_PakFile.Read(buffer.data(), 1000, big), 1000u);
    EXPECT_EQ(gc_Frontend.GetVariableInt("CURRENTBYTEPOSITION"), published);
    gc_PakFile.CloseFile(big);
    gc_PakFile.Close();
}

class AppLoadQueueTest : public AppObjectTest
{
protected:
    void SetUp() override
    {
        AppObjectTest::SetUp();
        for (int i = 0; i < 20; ++i)
        {
            auto character = std::make_unique<CCharacterData>();
            character->m_Owner = &m_Moves;
            m_Moves.m_Characters.push_back(std::move(character));
        }
    }

    CCharFile m_Moves;   // the characters queued
    CCharFile m_MoveSet; // an empty move-set file: queuing from it would release characters
};

TEST_F(AppLoadQueueTest, TheQueueKeepsSixteenModelsInOrder)
{
    CLogCapture log;
    gc_TraceSettings.m_Level = 0;
    EXPECT_TRUE(m_App->QueueCharacterModel(&m_Moves, 0, -1));
    EXPECT_EQ(m_App->GetLoadQueueLength(), 0);
    for (int32_t i = 0; i < APP_LOAD_QUEUE_SIZE; ++i)
        EXPECT_TRUE(m_App->QueueCharacterModel(&m_Moves, 1, 15 - i));
    EXPECT_FALSE(m_App->QueueCharacterModel(&m_Moves, 1, 16));
    EXPECT_FALSE(m_App->QueueCharacterModel(&m_Moves, 1, 3)); // already queued
    ASSERT_EQ(m_App->GetLoadQueueLength(), APP_LOAD_QUEUE_SIZE);

    // Taking one out closes the gap.
    m_App->UnqueueCharacterModel(&m_Moves, 0, 10);
    ASSERT_EQ(m_App->GetLoadQueueLength(), APP_LOAD_QUEUE_SIZE - 1);
    EXPECT_EQ(m_App->GetLoadQueueEntry(4).m_Index, 11);
    EXPECT_EQ(m_App->GetLoadQueueEntry(5).m_Index, 9);
    EXPECT_TRUE(log.Contains("Unqueued character model 10\n"));

    // One step a frame, head first: a step loads the head's model (it has
    // no textures to make) and takes the next head.
    m_App->m_MoveSetFile = &m_MoveSet;
    m_App->m_LoadAtOnce = 1;
    for (int i = 0; i < 3; ++i)
        m_App->ProcessLoadingQueue(true);
    const std::string text = log.Text();
    EXPECT_TRUE(InOrder(text, {"**** Loaded player model 15", "**** Loaded player model 14"}));
    EXPECT_EQ(text.find("**** Loaded player model 13"), std::string::npos);

    // Drained at once, the rest of the queue goes in one call.
    m_App->ProcessLoadingQueue(false);
    EXPECT_EQ(m_App->GetLoadQueueLength(), 0);
    EXPECT_TRUE(InOrder(log.Text(), {"**** Loaded player model 1", "**** Loaded player model 0"}));
    m_App->m_MoveSetFile = nullptr;
}

TEST_F(AppLoadQueueTest, AHeadWhoseTexturesCannotLoadIsDropped)
{
    // A dictionary that stays unmade however often it is asked for.
    CCharTexDictionary never;
    never.m_RefCount = 1;
    m_Moves.m_Characters[0]->SetTexDictionary(&never, 0);
    m_App->m_MoveSetFile = &m_MoveSet;
    m_App->m_LoadAtOnce = 1;
    CLogCapture log;
    gc_TraceSettings.m_Level = 0;
    ASSERT_TRUE(m_App->QueueCharacterModel(&m_Moves, 0, 0));
    ASSERT_TRUE(m_App->QueueCharacterModel(&m_Moves, 0, 1));
    for (int i = 0; i < 4; ++i)
        m_App->ProcessLoadingQueue(true);
    EXPECT_TRUE(log.Contains("Couldn't load the textures of player 0 - dropped from the queue\n"));
    EXPECT_TRUE(log.Contains("**** Loaded player model 1"));
    EXPECT_EQ(m_App->GetLoadQueueLength(), 0);
    m_Moves.m_Characters[0]->SetTexDictionary(nullptr, 0);
    never.m_RefCount = 0;
    m_App->m_MoveSetFile = nullptr;
}

TEST(AppTexDictionaryTest, MissingFilesAndDictionariesGiveNull)
{
    CLogCapture log;
    EXPECT_EQ(LoadTexDictionary("NOSUCH.TXD"), nullptr);
    EXPECT_TRUE(log.Contains("Failed to open file\n"));
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->FindTexture("misc", nullptr), nullptr); // no common dictionary yet
    DeleteTennisApp();
}

TEST_F(AppObjectTest, EnterOnThePageSelectsItsCurrentObject)
{
    constexpr uint8_t KEY_ENTER = 0x1C;
    gc_Frontend.RunScript("MENU FIRSTPAGE\n"
                          "    OBJECT LABEL, GO\n"
                          "        TEXT \"Go\"\n"
                          "        ONSELECT\n"
                          "            GOTOMENU SECONDPAGE\n"
                          "        END\n"
                          "    END\n"
                          "    ONMENUENTER\n"
                          "        ACTIVATE GO\n"
                          "    END\n"
                          "END\n"
                          "MENU SECONDPAGE\n"
                          "    OBJECT LABEL, DONE\n"
                          "        TEXT \"Done\"\n"
                          "        ONSELECT\n"
                          "            ENDMENU 0\n"
                          "        END\n"
                          "    END\n"
                          "    ONMENUENTER\n"
                          "        ACTIVATE DONE\n"
                          "    END\n"
                          "END\n");
    gc_Frontend.GotoMenu("FIRSTPAGE", 0, false);
    Frame(STEP);
    ASSERT_STREQ(CurrentPage(), "FIRSTPAGE");
    Frame(STEP, {KEY_ENTER});
    Frame(STEP);
    ASSERT_STREQ(CurrentPage(), "SECONDPAGE");
    EXPECT_FALSE(gc_Frontend.IsMenuFinished(1));
    Frame(STEP, {KEY_ENTER});
    EXPECT_TRUE(gc_Frontend.IsMenuFinished(1));
}

TEST(AppStartUpTest, StartUpOpensTheTitlePageWithCamerasAndRoster)
{
    CTempFolder folder;
    pak::PakBuilder builder;
    builder.AddFile("SCRIPTS\\GLOBALS.SCR", std::string_view("INT GAMEMODE\nSTRING DATE\nINT SKY\n"));
    builder.AddFile("SCRIPTS\\TITLEPC.SCR", std::string_view("MENU TitleScreen\nEND\n"));
    // A chunk of another type (a clump, 0x10) where a dictionary is looked for.
    builder.AddFile("BAD.TXD", std::vector<uint8_t>{0x10, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x30, 0x03, 0x00});
    builder.AddFile("SCRIPTS\\PLAYERS.INF", std::string_view("WALKINGSPEED 2.0\nNUMPLAYERS 2\n"
                                                             "NEWPLAYER\nNAME \"A\"\nENDPLAYER\n"
                                                             "NEWPLAYER\nNAME \"B\"\nENDPLAYER\n"));
    ASSERT_TRUE(builder.Write(folder.Path() / "DATAPC.PAK"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);

    kit::NullDevice device;
    kit::SetDevice(&device);
    testsupport::CBootPlatform platform;
    DeleteTennisApp();
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);
    app->m_Platform = &platform;
    {
        CLogCapture log;
        gc_TraceSettings.m_Level = 0;
        ASSERT_TRUE(app->RwInitialise(nullptr));
        // The device selection chose the display size.
        const std::string rasters = "CTennisApp::Initialize() - going to create some camera rasters - w " +
                                    std::to_string(app->m_Width) + " h " + std::to_string(app->m_Height) +
                                    "\n";
        EXPECT_TRUE(InOrder(log.Text(), {"Opened PAK file.\n", rasters, "Main Camera Created\n",
                                         "CTennisApp::Initialize() - Going for gc_Camera.Create()...\n",
                                         "CTennisApp::Initialize() - Going for gc_Frontend.Initialize()...\n",
                                         "CTennisApp::Initialize() - Going for gc_2DRender.Init()...\n",
                                         "ERROR!!! Couldn't find texture 'miscpc' in frontend object.\n"}));
    }
    EXPECT_NE(app->m_pRasterA, nullptr);
    EXPECT_NE(app->m_pRasterB, nullptr);
    EXPECT_NE(app->m_pZRasterA, nullptr);
    EXPECT_NE(app->m_pZRasterB, nullptr);
    EXPECT_EQ(gc_Camera.Select(0), 1); // the front end's camera 1 was made last
    EXPECT_TRUE(app->m_TitlePagePending);
    EXPECT_EQ(app->GetNumPlayerRecords(), 2);
    EXPECT_FLOAT_EQ(app->m_PlayerSpeeds[0], 2.0f);

    // A file without a dictionary gives null and keeps no archive handle.
    {
        CLogCapture log;
        gc_TraceSettings.m_Level = 0;
        for (int i = 0; i < PAK_MAX_HANDLES + 1; ++i)
            EXPECT_EQ(LoadTexDictionary("BAD.TXD"), nullptr);
        EXPECT_TRUE(log.Contains("Failed to find dictionary BAD.TXD"));
    }
    const int32_t handle = gc_PakFile.OpenFile("BAD.TXD", "rb");
    EXPECT_NE(handle, 0);
    gc_PakFile.CloseFile(handle);

    gc_Frontend.Update(STEP);
    EXPECT_STREQ(gc_Frontend.GetCurrentMenuName(), "TITLESCREEN");
    app->Update(STEP);
    EXPECT_GT(platform.m_Presented, 0);

    DeleteTennisApp();
    gc_PakFile.Close();
    gc_Frontend.Free();
    gc_Frontend.GotoMenu("", 0, true);
    GetMainLoop() = CMainLoop{};
    kit::SetDevice(nullptr);
    EXPECT_EQ(chdir(previous), 0);
}

TEST_F(AppObjectTest, HumanPlayersAreTheGamePlayersWithAPad)
{
    m_App->SetGamePlayers(-1, 0, -1, 3, -1, -1, -1, -1);
    EXPECT_EQ(m_App->CountHumanPlayers(), 0);
    m_App->SetGamePlayers(0, 0, -1, 3, -1, -1, -1, -1);
    EXPECT_EQ(m_App->CountHumanPlayers(), 1);
    m_App->SetGamePlayers(0, 0, 1, 1, -1, 2, -1, 3);
    EXPECT_EQ(m_App->CountHumanPlayers(), 2);
}

TEST_F(AppObjectTest, PlayersNearTheCameraOrInACutSceneGetTheHighDetail)
{
    CPlayer near(nullptr, 0, nullptr, nullptr);
    CPlayer far(nullptr, 1, nullptr, nullptr);
    near.m_Position = {0.0f, 0.0f, 10.0f};
    far.m_Position = {0.0f, 0.0f, -10.0f};
    m_App->m_Players[0] = &near;
    m_App->m_Players[1] = &far;
    gc_Court.m_CourtCentre = {0.0f, 0.0f, 2.0f};
    // Squared distance times fov squared: 36 x 0.25 = 9 (below 10) and
    // 484 x 0.25 = 121.
    m_App->UpdatePlayersDetail({0.0f, 0.0f, 18.0f}, 0.5f);
    EXPECT_EQ(near.m_RosterDetail, 2);
    EXPECT_EQ(far.m_RosterDetail, 0);
    m_App->m_CutSceneRunning = true;
    m_App->UpdatePlayersDetail({0.0f, 0.0f, 18.0f}, 0.5f);
    EXPECT_EQ(far.m_RosterDetail, 2);
    m_App->m_CutSceneRunning = false;
    m_App->m_Players[0] = nullptr;
    m_App->m_Players[1] = nullptr;
    gc_Court.m_CourtCentre = {};

    EXPECT_EQ(m_App->SetNumCineCameras(2), 0);
    EXPECT_EQ(m_App->SetNumCineCameras(3), 2);
}
